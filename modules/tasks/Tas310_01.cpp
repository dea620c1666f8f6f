/*
 * Searches tasks by declaration date and category and shows the current one with its dependants in
 * three levels. The constructor adds the levels, sets the date boxes and runs the first search; a
 * change of category runs sbSearchClick again. That method checks the dates, builds the statement
 * with its parameters and hands both to openTop. SetInterface and the combo's handler share
 * m_filling, so that refilling the list does not count as a choice.
 */
#include "Tas310_01.h"

#include "corekit/analysis/AnalysisRules.h"
#include "corekit/base/Connection.h"
#include "corekit/base/Dialect.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TTas310_01Form);

namespace tas {


} // namespace tas

using namespace tas;

TTas310_01Form::TTas310_01Form(QWidget *parent) : TrackingForm(QStringLiteral("TAS310"), parent)
{
    setObjectName(QStringLiteral("Tas310_01Form"));
    lblClass = new QLabel(Panel1);
    lblClass->setObjectName(QStringLiteral("lblClass"));
    cbClass = makeCombo(Panel1, "cbClass");
    lblClass->setBuddy(cbClass);
    lblDate = new QLabel(Panel1);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    edtFromDate = makeDate(Panel1, "edtFromDate");
    edtToDate = makeDate(Panel1, "edtToDate");
    lblDate->setBuddy(edtFromDate);
    for (QWidget *w : std::initializer_list<QWidget *>{lblClass, cbClass, lblDate, edtFromDate, edtToDate, sbSearch})
        Panel1Layout->addWidget(w);
    Panel1Layout->addStretch(1);

    // Left: the tasks; right: the current task with its work orders and
    // their reports.
    auto *body = new QSplitter(Qt::Horizontal, this);
    body->setObjectName(QStringLiteral("splBody"));
    static_cast<QVBoxLayout *>(layout())->addWidget(body, 1);
    auto *left = new QWidget(body);
    auto *ll = new QVBoxLayout(left);
    ll->setContentsMargins(0, 0, 0, 0);
    auto *right = new QWidget(body);
    body->addWidget(left);
    body->addWidget(right);
    body->setStretchFactor(0, 3);
    body->setStretchFactor(1, 2);
    // The tasks are the top level here, so the numbers run tasks 0, work orders 1, reports 2. The
    // levelGrid calls and useStateColours below depend on that order.
    addLevel(left, "dbgTas510", QString(), QStringLiteral("T510_001"), Entry::Task, trackedTaskColumns());
    buildRightPane(right, trackedWorkOrdersSql(), trackedReportsSql());
    // Printing: the work orders of the task and the reports of all of them.
    setPrintSets(trackedWorkOrdersSql(), trackedTaskReportsSql(), QStringLiteral("T510_001"));
    dbgTas510 = levelGrid(0);
    dbgTas520 = levelGrid(1);
    dbgTas530 = levelGrid(2);
    // SetInterface has to fill the combo and setServerMonth the date boxes before sbSearchClick
    // reads them. The combo's handler is connected only afterwards, so this first fill cannot
    // start a search of its own.
    runAction([this] {
        useStateColours({0});
        SetInterface();
        SetButtonState(false);
        ck::setServerMonth(edtFromDate, edtToDate, db());
        sbSearchClick();
    });
    // Any change of the category searches at once.
    connect(cbClass, &QComboBox::currentIndexChanged, this, [this] {
        // currentIndexChanged also fires when code moves the index. Without this test, refilling
        // the combo could start searches against a half-filled list.
        if (!m_filling)
            runAction([this] { sbSearchClick(); });
    });
}

void TTas310_01Form::SetInterface()
{
    TrackingForm::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("TAS31001001"), 1));
    lblClass->setText(Commfun::GetDBString(QStringLiteral("TAS31001046"), 1));
    lblDate->setText(Commfun::GetDBString(QStringLiteral("TAS31001044"), 1));
    // Stays set until the index rests on 0 again. A later call therefore drops the chosen category
    // without searching, and FClassList still describes the last search.
    m_filling = true;
    fillCombo(cbClass, choiceSql(Choice::Categories),
              Commfun::GetDBString(QStringLiteral("TAS31001045"), 1));
    cbClass->setCurrentIndex(0);
    m_filling = false;
}

void TTas310_01Form::sbSearchClick()
{
    // A rejected range leaves before anything changes, so the grid and FClassList keep belonging
    // to the last search.
    if (!ck::checkDateRange(edtFromDate, edtToDate))
        return;
    QVariantList params;
    // trackedTaskSelect has to stop just before its where clause and call the task table B.
    // dateRange returns the condition and puts its values into params, which is why openTop gets
    // params only after this.
    QString sql = trackedTaskSelect() + QStringLiteral("where ") +
                  ck::analysis::dateRange(QStringLiteral("B.T510_006"), edtFromDate->date(), edtToDate->date(), params);
    // The category by name, with every category below it; the first entry
    // (no category of that name) lists them all.
    FClassList = cbClass->currentIndex() > 0 ? categorySubtree(db(), cbClass->currentText()) : QList<qint64>();
    // Index 0, or -1 for an empty combo, gives an empty list and no condition, since "in ()" is
    // not valid standard SQL. Ids 3 and 7 would give B.T510_004 in (3,7), written into the text
    // instead of bound as parameters.
    if (!FClassList.isEmpty())
        sql += QStringLiteral(" and B.T510_004 in (%1)").arg(ck::Dialect::integerList(FClassList));
    openTop(sql + QStringLiteral(" order by B.T510_001"), params);
}

void TTas310_01Form::FilterDialogSelectField(const QString &field, QStringList &values)
{
    if (field.compare(QLatin1String("T120_003"), Qt::CaseInsensitive) == 0)
        values << tas::stateNames(db());
}
