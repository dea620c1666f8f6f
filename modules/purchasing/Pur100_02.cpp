/*
 * Edits one purchase type. OpenData picks the mode and fills m_loaded, GetDataInfo copies that row
 * into the widgets, and TableBeforePost builds a new row from the widgets and hands it to
 * pur::saveType. The id of a successful save is kept for the list that opened the dialog.
 */
#include "Pur100_02.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/BaseFormsInput.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

TPur100_02Form::TPur100_02Form(QWidget *parent) : TBas200_16Form(QStringLiteral("PUR100"), parent)
{
    edtName = new QLineEdit(Panel1);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(50);
    addEditRow(QStringLiteral("PUR10002002"), edtName, QString(), true);
    cbInv = new QCheckBox(Panel1);
    cbOrd = new QCheckBox(Panel1);
    cbAcr = new QCheckBox(Panel1);
    cbReturn = new QCheckBox(Panel1);
    cbConsignee = new QCheckBox(Panel1);
    cbConsign = new QCheckBox(Panel1);
    for (QCheckBox *box : flagBoxes())
        EditLayout->addRow(box);
    edtRemark = new QLineEdit(Panel1);
    edtRemark->setObjectName(QStringLiteral("edtRemark"));
    edtRemark->setMaxLength(100);
    addEditRow(QStringLiteral("PUR10002009"), edtRemark);
    // Called last because the captions are set on the boxes created above.
    SetInterface();
}

// The order is a contract: position i is flags[i] of pur::TypeRow as well as the i-th caption and
// layout row. Swapping two boxes here would load and save their flags under the wrong meaning.
std::array<QCheckBox *, 6> TPur100_02Form::flagBoxes() const
{
    return {cbInv, cbOrd, cbAcr, cbReturn, cbConsignee, cbConsign};
}

void TPur100_02Form::SetInterface()
{
    TBas200_16Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("PUR10002001"), 1));
    if (!cbInv)
        return;
    const std::array<QCheckBox *, 6> boxes = flagBoxes();
    // The captions run from PUR10002003 for i = 0 to PUR10002008 for i = 5.
    for (int i = 0; i < 6; ++i)
        boxes[i]->setText(Commfun::GetDBString(QStringLiteral("PUR1000200%1").arg(i + 3), 1));
}

void TPur100_02Form::OpenData(qint64 id)
{
    // TableBeforePost reads this mode again to choose between changing the loaded type and adding
    // one.
    FMode = id != 0 ? QStringLiteral("UPD") : QStringLiteral("ADD");
    runAction([&] {
        // Reset first, so a new type starts from defaults and an id that is not found leaves no
        // values of an earlier type behind.
        m_loaded = pur::TypeRow{};
        if (id != 0) {
            const std::optional<pur::TypeRow> t = pur::loadType(ck::accountSetConnection(), id);
            if (!t) {
                Commfun::ShowMsg(QStringLiteral("PURR0001002"), 0);
                ck::abortAction();
            }
            m_loaded = *t;
        }
    });
    ADOQuery1AfterScroll();
}

void TPur100_02Form::setViewOnly()
{
    // Read-only line edits still let their text be selected and copied. A check box has no such
    // mode, so the boxes are disabled instead, and hiding the OK button takes away the way to
    // save.
    for (QWidget *w : std::initializer_list<QWidget *>{edtName, edtRemark})
        static_cast<QLineEdit *>(w)->setReadOnly(true);
    for (QCheckBox *box : flagBoxes())
        box->setEnabled(false);
    bbtnOk->setVisible(false);
}

void TPur100_02Form::GetDataInfo()
{
    TBas200_16Form::GetDataInfo();
    edtName->setText(m_loaded.name);
    const std::array<QCheckBox *, 6> boxes = flagBoxes();
    for (int i = 0; i < 6; ++i)
        boxes[i]->setChecked(m_loaded.flags[i]);
    edtRemark->setText(m_loaded.remark);
}

void TPur100_02Form::InsertInit()
{
    TBas200_16Form::InsertInit();
    SetEmptyInit();
}

void TPur100_02Form::SetEmptyInit()
{
    TBas200_16Form::SetEmptyInit();
    edtName->clear();
    edtRemark->clear();
    for (QCheckBox *box : flagBoxes())
        box->setChecked(false);
}

void TPur100_02Form::TableBeforePost()
{
    TBas200_16Form::TableBeforePost();
    pur::TypeRow type;
    // An added type goes in with id 0; a changed one keeps the id it was loaded with.
    type.id = FMode == QLatin1String("UPD") ? m_loaded.id : 0;
    type.name = edtName->text();
    const std::array<QCheckBox *, 6> boxes = flagBoxes();
    for (int i = 0; i < 6; ++i)
        type.flags[i] = boxes[i]->isChecked();
    type.remark = edtRemark->text();
    qint64 id = 0;
    const QList<ck::FieldProblem> problems = pur::saveType(ck::accountSetConnection(), type, &id);
    if (!problems.isEmpty()) {
        // Only the first problem is shown. The abort then leaves before m_savedId is set, so a
        // refused save is not reported to the list as saved.
        ck::showProblem(problems.first(), edtName);
        ck::abortAction();
    }
    m_savedId = id;
}
