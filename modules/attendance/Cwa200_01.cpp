/*
 * Shows daily results for an employee number, a range of days and an item. The constructor fills
 * the boxes and runs the first search; later searches come from the button or from refresh. Each
 * of them ends in sbSearchClick, which reads the boxes, checks the days and opens the list with
 * cwa::dailyQuery.
 */
#include "Cwa200_01.h"

#include "CwaRunForms.h"
#include "CwaViews.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/HrRules.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/CodeBox.h"
#include "corekit/ui/DateEdit.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

VE_REGISTER_FORM(TCwa200_01Form);

TCwa200_01Form::TCwa200_01Form(QWidget *parent)
    : TBas200_03Form(QStringLiteral("CWA200"), parent), m_employees(&ck::accountSetConnection())
{
    setObjectName(QStringLiteral("Cwa200_01Form"));
    const ck::SqlFragment employees = cwa::employeeListQuery(ck::departmentScope(QStringLiteral("H150_005")));
    m_employees.setSQL(employees.sql);
    m_employees.setParams(employees.params);
    edtEmpID = cwa::employeeBox(Panel1, &m_employees, "edtEmpID");
    dtpStartDate = new ck::DateEdit(Panel1);
    dtpStartDate->setObjectName(QStringLiteral("dtpStartDate"));
    dtpEndDate = new ck::DateEdit(Panel1);
    dtpEndDate->setObjectName(QStringLiteral("dtpEndDate"));
    cbItem = new QComboBox(Panel1);
    cbItem->setObjectName(QStringLiteral("cbItem"));
    cbItem->setMinimumWidth(120);
    const QList<std::pair<const char *, QWidget *>> fields{{"CWA20001002", edtEmpID},
                                                           {"CWA20001003", dtpStartDate},
                                                           {"CWA20001004", dtpEndDate},
                                                           {"CWA20001005", cbItem}};
    // The labels are kept in m_labels, so that SetInterface can set their texts again from each
    // label's textId property.
    for (const auto &[id, w] : fields) {
        QLabel *label = cwa::runLabel(Panel1, QString::fromLatin1(id), w);
        m_labels.append(label);
        Panel1Layout->addWidget(label);
        Panel1Layout->addWidget(w);
    }
    sbSearch = new QPushButton(Panel1);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    Panel1Layout->addWidget(sbSearch);
    Panel1Layout->addStretch(1);

    cwa::addUnitField(ADOQuery1, QStringLiteral("C150_005"));
    setListColumns({{"H150_002", "CWA20001007", 110},
                    {"H150_003", "CWA20001008", 90},
                    {"C550B_001", "CWA20001009", 90, {}, cwa::kResultDateFormat},
                    {"C150_003", "CWA20001010", 120},
                    {"FUnit", "CWA20001011", 60},
                    {"C550B_004", "CWA20001012", 80, Qt::AlignRight, cwa::kResultNumberFormat},
                    {"C550B_005", "CWA20001013", 60, Qt::AlignCenter, ck::kCheckBoxFormat},
                    {"C550B_006", "CWA20001014", 90},
                    {"C550B_007", "CWA550B007", 60, Qt::AlignCenter, ck::kCheckBoxFormat}});
    ActBrowse->setVisible(false);
    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });
    // An unknown number is reported here, but the result is not passed on: sbSearchClick sends the
    // number to the query as it stands in the box.
    connect(edtEmpID, &ck::CodeBox::left, this, [this] { runAction([this] { edtEmpIDExit(); }); });
    SetInterface();
    // The boxes are filled before the closing search, because sbSearchClick reads its conditions
    // from them.
    runAction([this] {
        ck::Connection &db = ck::accountSetConnection();
        const ck::SqlFragment scope = ck::departmentScope(QStringLiteral("H150_005"));
        // The form opens on the lowest employee number within the department scope. When the scope
        // holds nobody, min gives null and the box receives an empty number.
        edtEmpID->setCode(
            db.value(QStringLiteral("select min(H150_002) from HRM150 where ") + scope.sql, scope.params).toString());
        const QDateTime today = Commfun::GetServerDate(db);
        // The range starts as the whole month of the server's date: a server date of 17 May gives
        // 1 May to 31 May.
        dtpStartDate->setDate(Commfun::GetMonthFirstDate(today.date()));
        dtpEndDate->setDate(Commfun::GetMonthEndDate(today.date()));
        // This entry must stay at index 0, which sbSearchClick reads as no restriction to one
        // item.
        cbItem->addItem(ck::textOf(QStringLiteral("COM00004008")));
        for (const QVariant &name : db.column(QStringLiteral("select C150_003 from CWA150 order by C150_002")))
            cbItem->addItem(name.toString());
        sbSearchClick();
    });
}

void TCwa200_01Form::SetInterface()
{
    TBas200_03Form::SetInterface();
    setWindowTitle(ck::textOf(QStringLiteral("CWA20001001")));
    // as_const keeps the loop from detaching the shared list, which would copy it.
    for (QLabel *label : std::as_const(m_labels))
        label->setText(ck::textOf(label->property("textId").toString()));
    sbSearch->setText(ck::textOf(QStringLiteral("CWA20001006")));
}

bool TCwa200_01Form::edtEmpIDExit()
{
    const QString number = edtEmpID->code().trimmed();
    // An empty box is accepted, since it stands for all employees; a number has to be found among
    // the scoped ones.
    if (number.isEmpty() || ck::findByCode(ck::accountSetConnection(), ck::scopedEmployeeCodes(), number))
        return true;
    ck::showProblem({QStringLiteral("H150_002"), QStringLiteral("UMS10000042")}, edtEmpID->edit());
    return false;
}

void TCwa200_01Form::sbSearchClick()
{
    // Index 0 is the entry for all items and -1 means no choice; both pass an empty item. From
    // index 1 on, the item goes to the query by its name.
    const QString item = cbItem->currentIndex() > 0 ? cbItem->currentText() : QString();
    const QDate first = dtpStartDate->date();
    const QDate last = dtpEndDate->date();
    // A single day is a valid range, as first may equal last. With a missing day or a reversed
    // range the list keeps its present rows.
    if (!first.isValid() || !last.isValid() || first > last) {
        ck::showProblem({QStringLiteral("Days"), QStringLiteral("UMS10000044")}, dtpStartDate);
        return;
    }
    const ck::SqlFragment q = cwa::dailyQuery(edtEmpID->code(), first, last, item);
    openList(q.sql, q.params);
}

void TCwa200_01Form::RefreshEvent()
{
    // Refresh reads the boxes again, so conditions changed since the last search take effect.
    sbSearchClick();
}
