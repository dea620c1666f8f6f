/*
 * Shows the calculated attendance of one employee for one period: the list on the left picks the
 * employee, and the three pages on the right show period results, daily results and punches.
 * Choosing a year or month just stores the period's dates and number; sbOkClick combines them with
 * the current list row and reopens the three queries. It runs on the button, on a change of row
 * and after a reload. Signing and approval go through afterDialog, which reloads the list as well,
 * while a calculation reloads the pages alone.
 */
#include "Cwa550_01.h"

#include "Cwa550_02.h"
#include "Cwa550_03.h"
#include "Cwa550_04.h"
#include "CwaRunForms.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/PeriodCombos.h"
#include "corekit/masterdata/Periods.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/ModalRunner.h"
#include "corekit/ui/Icons.h"

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

VE_REGISTER_FORM(TCwa550_01Form);

namespace {

// The object name also selects the icon, so it must be set before actionIcon is asked.
QAction *resultViewAction(QWidget *owner, const char *name)
{
    auto *a = new QAction(owner);
    a->setObjectName(QString::fromLatin1(name));
    a->setIcon(ck::actionIcon(a->objectName()));
    return a;
}

} // namespace

TCwa550_01Form::TCwa550_01Form(QWidget *parent)
    : TBas200_03Form(QStringLiteral("CWA550"), parent), qryPeriod(&ck::accountSetConnection()),
      qryDaily(&ck::accountSetConnection()), qryPunch(&ck::accountSetConnection())
{
    setObjectName(QStringLiteral("Cwa550_01Form"));
    lblYear = new QLabel(Panel1);
    cbYear = new QComboBox(Panel1);
    cbYear->setObjectName(QStringLiteral("cbYear"));
    lblMonth = new QLabel(Panel1);
    cbMonth = new QComboBox(Panel1);
    cbMonth->setObjectName(QStringLiteral("cbMonth"));
    cbMonth->setMinimumWidth(120);
    sbOk = new QToolButton(Panel1);
    sbOk->setObjectName(QStringLiteral("sbOk"));
    sbOk->setToolButtonStyle(Qt::ToolButtonTextOnly);
    lblYear->setBuddy(cbYear);
    lblMonth->setBuddy(cbMonth);
    for (QWidget *w : std::initializer_list<QWidget *>{lblYear, cbYear, lblMonth, cbMonth, sbOk})
        Panel1Layout->addWidget(w);
    Panel1Layout->addStretch(1);

    // Employees on the left, the three pages on the right.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Takes the grid pointer by reference and so fills the form's own member. Tabs are added
    // without a caption; SetInterface names them by index, so the order of the three calls below
    // must match the indexes there.
    const auto page = [this](ck::BrowseGrid *&grid, ck::Query &query, const char *name) {
        grid = new ck::BrowseGrid(PageControl1);
        grid->setObjectName(QString::fromLatin1(name));
        grid->setDataSet(&query);
        PageControl1->addTab(grid, QString());
    };
    page(dbgPeriod, qryPeriod, "dbgPeriod");
    page(dbgDaily, qryDaily, "dbgDaily");
    page(dbgPunch, qryPunch, "dbgPunch");
    auto *splitter = new QSplitter(this);
    // replaceWidget hands back the layout item that held the grid, and the caller has to delete
    // it. The grid itself survives and moves into the splitter.
    delete layout()->replaceWidget(dxDBGrid1, splitter);
    splitter->addWidget(dxDBGrid1);
    splitter->addWidget(PageControl1);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({300, 700});

    cwa::addUnitField(qryPeriod, QStringLiteral("C150_005"));
    cwa::addUnitField(qryDaily, QStringLiteral("C150_005"));
    setListColumns({{"H150_002", "CWA55001008", 110}, {"H150_003", "CWA55001009", 120}});
    dbgPeriod->setColumns({{"C150_002", "CWA55001010", 80},
                           {"C150_003", "CWA55001011", 140},
                           {"C550A_005", "CWA55001012", 90, Qt::AlignRight, cwa::kResultNumberFormat},
                           {"FUnit", "CWA55001013", 70},
                           {"C550A_006", "CWA55001014", 60, Qt::AlignCenter, ck::kCheckBoxFormat}});
    dbgDaily->setColumns({{"C550B_001", "CWA55001017", 90, {}, cwa::kResultDateFormat},
                          {"C150_003", "CWA55001011", 140},
                          {"C550B_004", "CWA55001012", 90, Qt::AlignRight, cwa::kResultNumberFormat},
                          {"FUnit", "CWA55001013", 70},
                          {"C550B_005", "CWA55001015", 60, Qt::AlignCenter, ck::kCheckBoxFormat},
                          {"C550B_006", "CWA55001016", 90},
                          {"C550B_007", "CWA55001014", 60, Qt::AlignCenter, ck::kCheckBoxFormat}});
    dbgPunch->setColumns({{"C510_001", "CWA55001021", 100},
                          {"C510_002", "CWA55001017", 90, {}, cwa::kResultDateFormat},
                          {"FTime", "CWA55001022", 70}});
    // The time from the minute of the day, whatever the record's own text.
    const QString time = QStringLiteral("FTime");
    qryPunch.declareField({.name = time, .type = ck::FieldType::String, .size = 5, .calculated = true});
    qryPunch.setOnCalcFields([time](ck::CalcRecord &r) {
        // C510_005 counts minutes from midnight: 485 gives 485 / 60 = 8 and 485 % 60 = 5, shown as
        // "08:05". The padding to two digits keeps the text at the declared size of 5.
        const int minute = r.value(QStringLiteral("C510_005")).toInt();
        r.setValue(time, QStringLiteral("%1:%2").arg(minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10,
                                                                                               QLatin1Char('0')));
    });

    ActFirst = resultViewAction(this, "ActFirst");
    ActPrior = resultViewAction(this, "ActPrior");
    ActNext = resultViewAction(this, "ActNext");
    ActLast = resultViewAction(this, "ActLast");
    ActCalc = resultViewAction(this, "ActCalc");
    // Looked up before anything is inserted, so the four moving actions land in front of the
    // buttons the toolbar already has.
    QAction *before = ToolBar1->actions().first();
    ToolBar1->insertActions(before, {ActFirst, ActPrior, ActNext, ActLast});
    ToolBar1->insertAction(ActExit, ActCalc);
    Action1->setVisible(true);
    Action1->setIcon(ck::actionIcon(QStringLiteral("ActSignCards")));
    Action2->setVisible(true);
    Action2->setIcon(ck::actionIcon(QStringLiteral("ActApprove")));
    ActRefresh->setVisible(false);
    ActBrowse->setVisible(false);
    // These just move the list. The pages follow through the currentRowChanged connection below.
    connect(ActFirst, &QAction::triggered, this, [this] { ADOQuery1.first(); });
    connect(ActPrior, &QAction::triggered, this, [this] { ADOQuery1.prior(); });
    connect(ActNext, &QAction::triggered, this, [this] { ADOQuery1.next(); });
    connect(ActLast, &QAction::triggered, this, [this] { ADOQuery1.last(); });
    connect(Action1, &QAction::triggered, this, [this] { runAction([this] { ActSignExecute(); }); });
    connect(Action2, &QAction::triggered, this, [this] { runAction([this] { ActCheckExecute(); }); });
    connect(ActCalc, &QAction::triggered, this, [this] { runAction([this] { ActCalcExecute(); }); });
    connect(sbOk, &QToolButton::clicked, this, [this] { runAction([this] { sbOkClick(); }); });
    connect(&ADOQuery1, &ck::DataSet::currentRowChanged, this, [this] { runAction([this] { sbOkClick(); }); });
    // A new year or month does not reload the pages by itself; they keep the former period until
    // the button is pressed or the row changes.
    connect(cbYear, &QComboBox::currentIndexChanged, this, [this] { runAction([this] { cbYearChange(); }); });
    connect(cbMonth, &QComboBox::currentIndexChanged, this, [this] { runAction([this] { cbMonthChange(); }); });

    resize(1000, 620);
    SetInterface();
    applyRights();
    runAction([this] {
        {
            // Filling the years would otherwise run the handler while the box is incomplete. With
            // its signals held back, the handler is called once by hand when all years are in.
            const QSignalBlocker blocker(cbYear);
            Commfun::GetYears(cbYear);
            cbYearChange();
        }
        // The order matters: sbOkClick needs the period stored above and the current row of the
        // list opened here.
        openEmployees();
        sbOkClick();
    });
}

TCwa550_01Form::~TCwa550_01Form()
{
    // The list's query must not call sbOkClick any more while this form's members are being
    // destroyed.
    disconnect(&ADOQuery1, nullptr, this, nullptr);
    // The grids are child widgets and are deleted by the base destructor, after the query members
    // have gone. Detaching them here keeps them from using a destroyed query.
    for (ck::BrowseGrid *g : {dbgPeriod, dbgDaily, dbgPunch})
        g->setDataSet(nullptr);
}

void TCwa550_01Form::SetInterface()
{
    // The base class sets its own texts first, so the captions given below are the ones that stay.
    TBas200_03Form::SetInterface();
    setWindowTitle(ck::textOf(QStringLiteral("CWA55001001")));
    lblYear->setText(ck::textOf(QStringLiteral("CWA55001002")));
    lblMonth->setText(ck::textOf(QStringLiteral("CWA55001003")));
    sbOk->setText(ck::textOf(QStringLiteral("CWA55001004")));
    PageControl1->setTabText(0, ck::textOf(QStringLiteral("CWA55001018")));
    PageControl1->setTabText(1, ck::textOf(QStringLiteral("CWA55001019")));
    PageControl1->setTabText(2, ck::textOf(QStringLiteral("CWA55001020")));
    const QList<std::pair<QAction *, const char *>> captions{
        {ActFirst, "COM00005001"}, {ActPrior, "COM00005002"}, {ActNext, "COM00005003"}, {ActLast, "COM00005004"},
        {Action1, "CWA55001023"},  {Action2, "CWA55001024"},  {ActCalc, "CWA55001007"}};
    for (const auto &[action, id] : captions) {
        action->setText(ck::textOf(QString::fromLatin1(id)));
        action->setToolTip(Commfun::GetDBString(QString::fromLatin1(id), 2));
    }
    for (ck::BrowseGrid *g : {dbgPeriod, dbgDaily, dbgPunch})
        g->reloadCaptions();
}

void TCwa550_01Form::applyRights()
{
    TBas200_03Form::applyRights();
    // Signing and approval need the approval right.
    if (Action1) {
        Action1->setEnabled(hasRight(6));
        Action2->setEnabled(hasRight(6));
    }
}

void TCwa550_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    // The base class answers first. A name found in the list below, in upper or lower case, then
    // gets its caption instead; other names keep the base's value.
    TBas200_03Form::ReportGetValue(name, value);
    static const QList<std::pair<const char *, const char *>> captions{
        {"C550A_001", "CWA55001005"}, {"C550A_002", "CWA55001006"}, {"C550A_006", "CWA55001014"},
        {"C550A_007", "CWA55001015"}, {"C550A_008", "CWA55001016"}, {"C550A_009", "CWA55001017"},
        {"H150_002", "CWA55001008"},  {"H150_003", "CWA55001009"}};
    for (const auto &[field, id] : captions)
        if (name.compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
            value = ck::textOf(QString::fromLatin1(id));
}

void TCwa550_01Form::RefreshEvent()
{
    openEmployees();
    sbOkClick();
}

void TCwa550_01Form::openEmployees()
{
    // The scope on H150_005 goes into the query itself, so an employee outside it never reaches
    // the list or, through it, the pages.
    const ck::SqlFragment q = cwa::employeeListQuery(ck::departmentScope(QStringLiteral("H150_005")));
    openList(q.sql, q.params);
}

void TCwa550_01Form::cbYearChange()
{
    // The months belong to the year, so they are refilled first. The direct call then makes sure
    // that the stored dates are renewed even when the month box ends on the same index and sends
    // no signal.
    cwa::refillPeriods(cbYear, cbMonth);
    cbMonthChange();
}

void TCwa550_01Form::cbMonthChange()
{
    // The three values come from one choice and must change together: the daily and punch pages
    // use the dates, the period page uses the number. A number of 0 makes sbOkClick do nothing.
    const cwa::ChosenPeriod p = cwa::chosenPeriod(cbYear, cbMonth);
    FStartDate = p.first;
    FEndDate = p.last;
    FPeriod = p.number;
}

qint64 TCwa550_01Form::currentEmployee() const
{
    // Gives 0 when the list is closed or empty. sbOkClick does not stop at that and opens its
    // queries with employee 0.
    return ADOQuery1.isActive() && !ADOQuery1.isEmpty() ? ADOQuery1.value(QStringLiteral("H150_001")).toLongLong() : 0;
}

void TCwa550_01Form::sbOkClick()
{
    // Without a complete choice the pages keep what they show; they are not cleared.
    if (cbYear->currentText().isEmpty() || cbMonth->currentText().isEmpty() || FPeriod == 0)
        return;
    const qint64 employee = currentEmployee();
    const ck::SqlFragment period = cwa::periodResultsQuery(employee, cbYear->currentText().toInt(), FPeriod);
    const ck::SqlFragment daily = cwa::dailyResultsQuery(employee, FStartDate, FEndDate);
    const ck::SqlFragment punches = cwa::punchesQuery(employee, FStartDate, FEndDate);
    qryPeriod.open(period.sql, period.params);
    qryDaily.open(daily.sql, daily.params);
    qryPunch.open(punches.sql, punches.params);
}

void TCwa550_01Form::afterDialog(QDialog &dialog)
{
    // A dialog that was not accepted leaves the list, its current row and the pages as they are.
    if (ck::runModal(dialog) != QDialog::Accepted)
        return;
    // Read before the reload, because openEmployees replaces the rows and with them the position.
    // The id, unlike a row number, still finds the employee when the list has become longer or
    // shorter.
    const QVariant current = currentEmployee();
    openEmployees();
    ADOQuery1.locate(QStringLiteral("H150_001"), current);
    // Called directly so that changed results show even when the same employee is current again
    // and the row has not moved.
    sbOkClick();
}

void TCwa550_01Form::ActSignExecute()
{
    // The check comes before the dialog is built, so nothing opens when there is no record to
    // start from.
    if (!checkCurrentRecord())
        return;
    TCwa550_03Form dialog(this);
    afterDialog(dialog);
}

void TCwa550_01Form::ActCheckExecute()
{
    if (!checkCurrentRecord())
        return;
    TCwa550_04Form dialog(this);
    afterDialog(dialog);
}

void TCwa550_01Form::ActCalcExecute()
{
    // Needs no current employee, unlike signing and approval. The list is not reloaded, so its
    // position stays and just the pages are read again.
    TCwa550_02Form dialog(this);
    if (ck::runModal(dialog) == QDialog::Accepted)
        sbOkClick();
}
