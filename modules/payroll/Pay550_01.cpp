/*
 * Shows the pay slip of one employee for one period and is the starting point for the period-wide
 * payroll dialogs. The employee query drives the form: a row change, a reset of the query or the
 * OK button all lead to sbOkClick, which reads the period combos, loads the slip and refills the
 * in-memory set behind the item grid. It also stores the period in m_year and m_number, which
 * printing and some of the dialogs use afterwards. Dialogs started through showPeriodDialog end
 * with the same reload, so the slip on screen follows what they changed.
 */
#include "Pay550_01.h"

#include "Pay550_02.h"
#include "Pay550_03.h"
#include "Pay550_04.h"
#include "Pay550_05.h"
#include "Pay550_06.h"
#include "PayForms.h"
#include "PayPrint.h"
#include "PayRun.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Format.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/Periods.h"
#include "corekit/report/ReportCommfun.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/FilterDialog.h"
#include "corekit/ui/ModalRunner.h"

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TPay550_01Form);

namespace {

// Gives ids with a three-digit number: 2 becomes PAY55001002, which the tool bar table spells out
// for ActRun.
QString id5501(int n)
{
    return QStringLiteral("PAY55001%1").arg(n, 3, 10, QLatin1Char('0'));
}

// The part after the semicolon formats negative sums, putting the minus sign before the currency
// sign: 1234.5 shows as ￥1,234.50 and -5 as -￥5.00.
const QString kSlipSumFormat = QStringLiteral("￥,0.00;-￥,0.00");

// Report variables: codes and their caption texts.
const std::pair<const char *, int> kPayrollReportColumns[] = {
    {"P550_001", 10}, {"P550_002", 11}, {"H150_002", 16}, {"H150_003", 17}, {"H100_002", 13}, {"P550_004A", 18},
    {"P550_004B", 19}, {"P550_005A", 18}, {"P550_005B", 19}, {"TOTA_001", 22}, {"TOTA_002", 23}, {"TOTA_003", 14}};

} // namespace

TPay550_01Form::TPay550_01Form(QWidget *parent) : TBas100_01Form(QStringLiteral("PAY550"), parent)
{
    setObjectName(QStringLiteral("Pay550_01Form"));
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The tool bar, in order; a null member is a separator.
    using Form = TPay550_01Form;
    // The table holds pointers to members, not to actions, so one static copy serves every
    // instance of the form.
    static const pay::ToolEntry<Form> actions[] = {
        {&Form::ActFirst, "ActFirst", "COM00005001"},     {&Form::ActPrior, "ActPrior", "COM00005002"},
        {&Form::ActNext, "ActNext", "COM00005003"},       {&Form::ActLast, "ActLast", "COM00005004"},
        {nullptr, "", ""},                                {&Form::ActRefresh, "ActRefresh", "COM00005010"},
        {&Form::ActLocate, "ActLocate", "COM00005011"},   {&Form::ActSearch, "ActSearch", "COM00005012"},
        {&Form::ActPrint, "ActPrint", "COM00005013"},     {&Form::ActExport, "ActExport", "COM00005014"},
        {nullptr, "", ""},                                {&Form::ActRun, "ActRun", "PAY55001002"},
        {&Form::ActCheck, "ActCheck", "PAY55001003"},     {&Form::ActCurr, "ActCurr", "PAY55001004"},
        {&Form::ActTrans, "ActTrans", "PAY55001005"},     {&Form::ActCut, "ActCut", "PAY55001006"},
        {nullptr, "", ""},
        {&Form::ActExit, "ActExit", "COM00005015"},
    };
    // This call creates the actions, so icons, visibility and connections can only be set after
    // it.
    pay::addToolActions(this, ToolBar1, actions);
    ActRun->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    ActCheck->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));

    cbYear = new QComboBox(this);
    cbYear->setObjectName(QStringLiteral("cbYear"));
    cbMonth = new QComboBox(this);
    cbMonth->setObjectName(QStringLiteral("cbMonth"));
    cbMonth->setMinimumWidth(120);
    sbOk = new QToolButton(this);
    sbOk->setObjectName(QStringLiteral("sbOk"));
    sbOk->setProperty("textId", id5501(9));
    auto *periodBar = new QHBoxLayout;
    periodBar->addWidget(pay::addCaptionLabel(this, id5501(10), cbYear));
    periodBar->addWidget(cbYear);
    periodBar->addWidget(pay::addCaptionLabel(this, id5501(11), cbMonth));
    periodBar->addWidget(cbMonth);
    periodBar->addWidget(sbOk);
    periodBar->addStretch(1);

    // The connection is set here, but the query is opened at the end of the constructor, when the
    // grids and handlers that depend on it exist.
    qryHrm150.setConnection(&ck::accountSetConnection());
    dxDBGrid1 = new ck::BrowseGrid(this);
    dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
    dxDBGrid1->setDataSet(&qryHrm150);
    dxDBGrid1->setColumns({{"H150_002", id5501(16), 90}, {"H150_003", id5501(17), 100}, {"H100_002", id5501(13), 110}});

    const auto readOnly = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        return e;
    };
    edtYear = readOnly("edtYear");
    edtMonth = readOnly("edtMonth");
    edtEmpID = readOnly("edtEmpID");
    edtEmpName = readOnly("edtEmpName");
    edtDeptName = readOnly("edtDeptName");
    edtAmount = readOnly("edtAmount");
    edtAmount->setAlignment(Qt::AlignRight);
    edtAmount->setStyleSheet(QStringLiteral("QLineEdit { color: blue; }"));
    cbCheck = new QCheckBox(this);
    cbCheck->setObjectName(QStringLiteral("cbCheck"));
    // The box only displays the approval state of the slip; sbOkClick sets it, and the user
    // cannot.
    cbCheck->setEnabled(false);
    auto *header = new QFormLayout;
    auto *periodRow = new QHBoxLayout;
    periodRow->addWidget(edtYear);
    periodRow->addWidget(pay::addCaptionLabel(this, id5501(11), edtMonth));
    periodRow->addWidget(edtMonth);
    header->addRow(pay::addCaptionLabel(this, id5501(10), edtYear), periodRow);
    auto *employeeRow = new QHBoxLayout;
    employeeRow->addWidget(edtEmpID);
    employeeRow->addWidget(edtEmpName);
    header->addRow(pay::addCaptionLabel(this, id5501(12), edtEmpID), employeeRow);
    header->addRow(pay::addCaptionLabel(this, id5501(13), edtDeptName), edtDeptName);
    auto *netRow = new QHBoxLayout;
    netRow->addWidget(edtAmount);
    netRow->addWidget(pay::addCaptionLabel(this, id5501(15), cbCheck));
    netRow->addWidget(cbCheck);
    netRow->addStretch(1);
    header->addRow(pay::addCaptionLabel(this, id5501(14), edtAmount), netRow);

    // The field order is a contract with sbOkClick, which appends records by position: name and
    // amount of the left side, then name and amount of the right side.
    adsPay550.setFields({{QStringLiteral("ItemName1"), ck::FieldType::String, 30},
                         {.name = QStringLiteral("Amount1"), .type = ck::FieldType::Float, .amount = true},
                         {QStringLiteral("ItemName2"), ck::FieldType::String, 30},
                         {.name = QStringLiteral("Amount2"), .type = ck::FieldType::Float, .amount = true}});
    adsPay550.createDataSet();
    dxDBGrid2 = new ck::BrowseGrid(this);
    dxDBGrid2->setObjectName(QStringLiteral("dxDBGrid2"));
    dxDBGrid2->setDataSet(&adsPay550);
    dxDBGrid2->setColumns({{"ItemName1", id5501(18), 140},
                           {"Amount1", id5501(20), 100, Qt::AlignRight, QStringLiteral("0.00")},
                           {"ItemName2", id5501(19), 140},
                           {"Amount2", id5501(20), 100, Qt::AlignRight, QStringLiteral("0.00")}});
    dxDBGrid2->setFooterVisible(true);
    // Each amount column has its own footer sum, so the two sides of the slip are totalled
    // separately.
    dxDBGrid2->setSummary(QStringLiteral("Amount1"), ck::SummaryKind::Sum, kSlipSumFormat);
    dxDBGrid2->setSummary(QStringLiteral("Amount2"), ck::SummaryKind::Sum, kSlipSumFormat);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(header);
    rightLayout->addWidget(dxDBGrid2, 1);
    auto *body = new QSplitter(this);
    body->addWidget(dxDBGrid1);
    body->addWidget(right);
    // Extra width is shared 2 to 3 between the employee list and the slip.
    body->setStretchFactor(0, 2);
    body->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar1);
    auto *panel = new QVBoxLayout;
    panel->setContentsMargins(8, 4, 8, 8);
    panel->addLayout(periodBar);
    panel->addWidget(body, 1);
    layout->addLayout(panel, 1);
    resize(960, 600);

    connect(ActFirst, &QAction::triggered, this, [this] { qryHrm150.first(); });
    connect(ActPrior, &QAction::triggered, this, [this] { qryHrm150.prior(); });
    connect(ActNext, &QAction::triggered, this, [this] { qryHrm150.next(); });
    connect(ActLast, &QAction::triggered, this, [this] { qryHrm150.last(); });
    connect(ActLocate, &QAction::triggered, this, &TPay550_01Form::ActLocateExecute);
    connect(ActSearch, &QAction::triggered, this, [this] { Commfun::FilterDialog(&qryHrm150, true); });
    connect(ActPrint, &QAction::triggered, this, &TPay550_01Form::ActPrintExecute);
    connect(ActExport, &QAction::triggered, this, &TPay550_01Form::ActExportExecute);
    connect(ActRun, &QAction::triggered, this, &TPay550_01Form::ActRunExecute);
    connect(ActCheck, &QAction::triggered, this, &TPay550_01Form::ActCheckExecute);
    // The three actions are hidden but connected below all the same, so showing one needs no
    // further wiring.
    for (QAction *hidden : {ActCurr, ActTrans, ActCut})
        hidden->setVisible(false);
    connect(ActCurr, &QAction::triggered, this, &TPay550_01Form::ActCurrExecute);
    connect(ActTrans, &QAction::triggered, this, &TPay550_01Form::ActTransExecute);
    connect(ActCut, &QAction::triggered, this, &TPay550_01Form::ActCutExecute);
    connect(ActExit, &QAction::triggered, this, &QDialog::close);
    connect(sbOk, &QToolButton::clicked, this, [this] { sbOkClick(); });
    // Both signals are needed: one covers moving within the list, the other a reloaded list, where
    // the slip shown may belong to a row that is no longer current.
    connect(&qryHrm150, &ck::DataSet::currentRowChanged, this, [this] { sbOkClick(); });
    connect(&qryHrm150, &ck::DataSet::resetDone, this, [this] { sbOkClick(); });

    SetInterface();
    runAction([this] {
        // The combos are filled before the query opens, because the query's signals lead to
        // sbOkClick, which reads the period from them.
        pay::setUpPeriodCombos(cbYear, cbMonth);
        const ck::SqlFragment scope = ck::departmentScope(QStringLiteral("H150_005"));
        // The scope condition is appended directly after "and", and its parameters are the only
        // ones in the statement. The inner join leaves out employees whose department has no row
        // in HRM100.
        qryHrm150.open(QStringLiteral("select H150_001,H150_002,H150_003,H100_002 from HRM150 "
                                      "inner join HRM100 on H100_001=H150_005 where H150_020=1 and ")
                           + scope.sql + QStringLiteral(" order by H150_002"),
                       scope.params);
    });
    // Applied after the query is open, since it also sets the navigation buttons from the row
    // count.
    applyRights();
}

TPay550_01Form::~TPay550_01Form() = default;

// Both grids reload their captions here because column headings are given as text ids and are not
// widgets of their own.
void TPay550_01Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(id5501(1), 1));
    pay::applyTexts(this);
    dxDBGrid1->reloadCaptions();
    dxDBGrid2->reloadCaptions();
}

void TPay550_01Form::applyRights()
{
    // Without the tool bar actions there is nothing to enable, so an early call returns here.
    if (!ActPrint)
        return;
    ActPrint->setEnabled(hasRight(4));
    ActExport->setEnabled(hasRight(4));
    // Running and approving a period change everybody's pay.
    ActRun->setEnabled(hasRight(1) && hasRight(6));
    ActCheck->setEnabled(hasRight(1) && hasRight(6));
    updateNavigation();
}

// With five rows, row 0 enables only next and last, and row 4 only first and prior. An empty list
// disables all four, as each test also requires a count above 0.
void TPay550_01Form::updateNavigation()
{
    const int row = qryHrm150.row();
    const int count = qryHrm150.recordCount();
    ActFirst->setEnabled(count > 0 && row > 0);
    ActPrior->setEnabled(count > 0 && row > 0);
    ActNext->setEnabled(count > 0 && row < count - 1);
    ActLast->setEnabled(count > 0 && row < count - 1);
}

void TPay550_01Form::sbOkClick()
{
    // The row signals can call this method, so it returns while the actions that updateNavigation
    // touches do not exist.
    if (!ActFirst)
        return;
    updateNavigation();
    runAction([this] {
        // Emptied before anything is read, so the lines of the previous employee do not remain if
        // there is no period or the loading fails.
        adsPay550.emptyDataSet();
        std::optional<ck::Period> period = pay::comboPeriod(cbYear, cbMonth);
        // Without a valid period both members become 0, so a later print or dialog does not work
        // with the period shown before.
        m_year = period ? period->year : 0;
        m_number = period ? period->number : 0;
        pay::PaySlip slip;
        if (qryHrm150.row() >= 0 && period)
            slip = pay::paySlip(ck::accountSetConnection(), m_year, m_number,
                                qryHrm150.value(QStringLiteral("H150_001")).toLongLong());
        // A missing amount becomes a null value and not 0, so a line with an entry on one side
        // only does not show an amount on the other.
        const auto amount = [](const std::optional<ck::Money> &m) { return m ? QVariant(m->toDouble()) : QVariant(); };
        for (const pay::SlipLine &line : slip.lines)
            adsPay550.appendRecord({line.name1, amount(line.amount1), line.name2, amount(line.amount2)});
        adsPay550.first();
        edtAmount->setText(ck::formatFloat(QStringLiteral("0.00"), slip.net()));
        if (!slip.lines.isEmpty()) {
            edtYear->setText(cbYear->currentText());
            edtMonth->setText(cbMonth->currentText());
            edtEmpID->setText(qryHrm150.value(QStringLiteral("H150_002")).toString());
            edtEmpName->setText(qryHrm150.value(QStringLiteral("H150_003")).toString());
            edtDeptName->setText(qryHrm150.value(QStringLiteral("H100_002")).toString());
            cbCheck->setChecked(slip.approved);
        }
    });
}

void TPay550_01Form::ActLocateExecute()
{
    if (qryHrm150.recordCount() == 0) {
        Commfun::ShowMsg(QStringLiteral("UMS10000002"), 0);
        return;
    }
    Commfun::LocateDialog(&qryHrm150);
}

void TPay550_01Form::ActPrintExecute()
{
    // The right is tested again here, so the method holds to it even when it is called other than
    // through the disabled action.
    if (!hasRight(4))
        return;
    runAction([this] {
        // The pay slips of the period shown, one under each listed employee
        // who has results in it.
        ck::DataSet employees;
        // The employees are taken from the current list into a separate set, so the report moves
        // through its own rows and the form's current row is not the report's cursor.
        pay::paySlipEmployees(qryHrm150, employees, m_year, m_number);
        ck::DataSet lines;
        Commfun::SelectReport(&employees, FProgramID, FReportFile,
                              [this](const QString &name, QVariant &value) { ReportGetValue(name, value); }, {},
                              [&](ck::Report &report) {
                                  // The callback captures the line set by reference. It is
                                  // declared outside the callback, so it stays alive while
                                  // SelectReport works with the report.
                                  pay::bindPaySlips(report, lines, m_year, m_number, cbMonth->currentText());
                              });
    });
}

void TPay550_01Form::ActExportExecute()
{
    if (qryHrm150.recordCount() == 0) {
        Commfun::ShowMsg(QStringLiteral("UMS10000002"), 0);
        return;
    }
    // The exporter may be unset, in which case nothing happens. What is exported is the employee
    // list, not the slip.
    const ck::GridExporter exporter = ck::gridExporter();
    if (exporter)
        runAction([&] { exporter(*dxDBGrid1, FProgramID); });
}

// Guards the run and approval dialogs. A missing right returns false without a message, while an
// empty employee list is reported; the rights tested are the same pair that applyRights uses for
// the two actions.
bool TPay550_01Form::mayChangePeriod()
{
    if (!(hasRight(1) && hasRight(6)))
        return false;
    if (qryHrm150.recordCount() == 0) {
        Commfun::ShowMsg(QStringLiteral("UMS10000002"), 0);
        return false;
    }
    return true;
}

// Only an accepted dialog marks the query for reloading, but the slip is read again in either
// case. The dialog is passed by reference and stays owned by the caller, which keeps it on its
// stack until this returns.
void TPay550_01Form::showPeriodDialog(QDialog &dialog)
{
    if (ck::runModal(dialog) == QDialog::Accepted)
        setQueryAgain(true);
    sbOkClick();
}

void TPay550_01Form::ActRunExecute()
{
    if (!mayChangePeriod())
        return;
    TPay550_02Form dialog(this);
    showPeriodDialog(dialog);
}

void TPay550_01Form::ActCheckExecute()
{
    if (!mayChangePeriod())
        return;
    TPay550_03Form dialog(this);
    showPeriodDialog(dialog);
}

// Runs the dialog directly and does not reload the slip afterwards, unlike the ones that go
// through showPeriodDialog.
void TPay550_01Form::ActCurrExecute()
{
    TPay550_04Form dialog(this);
    ck::runModal(dialog);
}

void TPay550_01Form::ActTransExecute()
{
    TPay550_05Form dialog(this);
    dialog.setPeriod(cbYear->currentText(), m_number);
    ck::runModal(dialog);
}

void TPay550_01Form::ActCutExecute()
{
    TPay550_06Form dialog(this);
    // The period must be set before the dialog runs, as showPeriodDialog returns only after it has
    // closed.
    dialog.setPeriod(m_year, m_number);
    showPeriodDialog(dialog);
}

// The base class answers first, then a matching code replaces its value with a caption, ignoring
// case: TOTA_003 maps to 14 and yields PAY55001014. Several codes may share a caption, as
// P550_004A and P550_005A both do with 18.
void TPay550_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    TBas100_01Form::ReportGetValue(name, value);
    for (const auto &[code, number] : kPayrollReportColumns)
        if (name.compare(QLatin1String(code), Qt::CaseInsensitive) == 0)
            value = Commfun::GetDBString(id5501(number), 1);
}
