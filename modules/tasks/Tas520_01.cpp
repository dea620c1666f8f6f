/*
 * Lists work orders for a date range and an optional task, opens the entry dialog on them and
 * prints the sheet of the current one. The constructor sets up columns and texts but runs no
 * query; sbSearchClick checks the inputs, builds the query and opens ADOQuery1. The other actions
 * then work on the current row of that query, identified by T520_001. Printing reads the same row:
 * the report asks ReportGetValue for each name, which tries captions first, then the search boxes,
 * then the customer and machine data in sheetValue.
 */
#include "Tas520_01.h"

#include "Tas520_02.h"
#include "TaskQueries.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/core/SessionSettings.h"
#include "corekit/data/Commfun.h"
#include "corekit/masterdata/CustomerInfo.h"
#include "corekit/report/ReportCommfun.h"

#include <QtGui/QAction>

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

VE_REGISTER_FORM(TTas520_01Form);

TTas520_01Form *Tas520_01Form = nullptr;

using namespace tas;

TTas520_01Form::TTas520_01Form(QWidget *parent) : TaskListForm(QStringLiteral("TAS520"), parent)
{
    // A second list overwrites the pointer, so it names the list made last and not necessarily the
    // one in use.
    Tas520_01Form = this;
    FDateColumn = QStringLiteral("T520_006");
    addTaskBox(QStringLiteral("TAS52001003"));
    addDateRange(QStringLiteral("TAS52001041"));
    addSearchButton(QStringLiteral("TAS52001040"));
    const QString date = QStringLiteral("yyyy-mm-dd");
    setTaskColumns({{"T520_001", "TAS52001002", 100},
                    {"T520_002", "TAS52001003", 100},
                    {"T510_002", "TAS52001004", 150},
                    {"T100_002", "TAS52001005", 90},
                    {"T510_005", "TAS52001006", 50, Qt::AlignRight},
                    {"T520_019", "TAS52001007", 120},
                    {"T520_005", "TAS52001008", 70, Qt::AlignRight, "0.00"},
                    {"T520_006", "TAS52001009", 90, {}, date},
                    {"T520_007", "TAS52001010", 90, {}, date},
                    {"FUnit", "TAS52001011", 50},
                    {"T520_008", "TAS52001012", 70, Qt::AlignRight, "0.00"},
                    {"T520_009", "TAS52001013", 90, {}, date},
                    {"T520_010", "TAS52001014", 90, {}, date},
                    {"T120_003", "TAS52001015", 70},
                    {"O150_002", "TAS52001016", 80},
                    {"O150_003", "TAS52001017", 140},
                    {"I150_002", "TAS52001023", 80},
                    {"I150_003", "TAS52001024", 120},
                    {"T510_018", "TAS52001025", 90},
                    {"T520_012", "TAS52001032", 120},
                    {"T520_013", "TAS52001033", 70},
                    {"T520_014", "TAS52001034", 120},
                    {"T520_015", "TAS52001035", 70}});
    addCalcField(QStringLiteral("FUnit"), 5, QStringLiteral("TAS52001011"));
    // FUnit is worked out per row from the code in T520_004. The handler reads m_unitTexts when it
    // runs, not when it is set, so the texts may be loaded later but must be there before a list
    // is opened.
    ADOQuery1.setOnCalcFields([this](ck::CalcRecord &r) {
        r.setValue(QStringLiteral("FUnit"), codeText(m_unitTexts, r.value(QStringLiteral("T520_004"))));
    });
    // During construction a virtual call reaches this class's own SetInterface, even if the object
    // is of a derived class.
    runAction([this] { SetInterface(); });
    FReportFile.clear();
    // The work-order sheet replaces the list print of the base.
    disconnect(ActPrint, &QAction::triggered, this, nullptr);
    // Must follow the disconnect, which drops every triggered connection from ActPrint to this
    // form and would take this one away too.
    connect(ActPrint, &QAction::triggered, this, &TTas520_01Form::ActPrintExecute);
    // No search at creation: the caller or the user starts the first one.
}

TTas520_01Form::~TTas520_01Form()
{
    // Another list may have taken the pointer since. With A made before B, destroying A leaves it
    // on B; destroying B clears it even while A still lives.
    if (Tas520_01Form == this)
        Tas520_01Form = nullptr;
}

void TTas520_01Form::SetInterface()
{
    TaskListForm::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("TAS52001001"), 1));
    // Loaded here and not in the constructor, so that a further call of SetInterface fetches the
    // unit texts again along with the title.
    m_unitTexts = unitTexts();
}

bool TTas520_01Form::isDateColumn(const QString &column)
{
    return isWorkOrderDateColumn(column);
}

bool TTas520_01Form::taskHasRows(const QString &taskNo)
{
    // Answers for work orders, where the progress-report list answers the same question for
    // reports.
    return taskHasWorkOrders(db(), taskNo);
}

void TTas520_01Form::sbSearchClick()
{
    // The task box is checked first; if it fails, the range is not checked and the list stays as
    // it was.
    if (!checkTaskBox() || !checkRange())
        return;
    // A caller can set FDateColumn to anything, and it goes into the query as a column name. A
    // name that is not accepted gives way to the planned start, and the field keeps that value for
    // later searches too.
    if (!isDateColumn(FDateColumn))
        FDateColumn = QStringLiteral("T520_006");
    const ck::SqlFragment q =
        workOrderListQuery(edtTasks->text().trimmed(), FDateColumn, edtFromDate->date(), edtToDate->date());
    openList(q.sql, q.params, kWorkOrderListOrder);
}

void TTas520_01Form::ActPrintExecute()
{
    if (!hasRight(4) || !checkCurrentRecord())
        return;
    // Every print starts without a file name, so the template of the print before is not handed to
    // SelectReport.
    FReportFile.clear();
    runAction([this] {
        // The callback reads ADOQuery1 at the moment a name is asked for, so the current row must
        // not move until the sheet is done; otherwise values of two work orders would mix.
        Commfun::SelectReport(&ADOQuery1, FProgramID, FReportFile,
                              [this](const QString &name, QVariant &value) { ReportGetValue(name, value); },
                              ADOQuery1.value(QStringLiteral("T520_001")));
    });
    ActRefreshExecute();
}

void TTas520_01Form::UpdateEvent()
{
    TaskListForm::UpdateEvent();
    const QString work = ADOQuery1.value(QStringLiteral("T520_001")).toString();
    // Relies on abortAction not returning: the dialog code below has no check of its own and would
    // open a work order that already has reports.
    if (workOrderHasReports(db(), work)) {
        Commfun::ShowMsg(QStringLiteral("UMS10000303"), 0);
        ck::abortAction();
    }
    TTas520_02Form dialog(this);
    dialog.OpenData(work);
    // Follows OpenData, because the update applies to the work order loaded there. BrowseEvent
    // leaves this call out and so only shows the record.
    dialog.ActUpdateExecute();
    runDialog(dialog);
}

void TTas520_01Form::InsertEvent()
{
    TaskListForm::InsertEvent();
    TTas520_02Form dialog(this);
    // The empty number asks for a new work order; the task box supplies its task, and an empty box
    // means none is given.
    dialog.OpenData(QString(), edtTasks->text().trimmed());
    dialog.ActInsertExecute();
    runDialog(dialog);
}

void TTas520_01Form::BrowseEvent()
{
    TaskListForm::BrowseEvent();
    TTas520_02Form dialog(this);
    dialog.OpenData(ADOQuery1.value(QStringLiteral("T520_001")).toString());
    runDialog(dialog);
}

void TTas520_01Form::DeleteEvent()
{
    // The number is read and checked for reports before the base event runs, so a work order with
    // reports is refused first. UpdateEvent does it the other way round.
    const QString work = ADOQuery1.value(QStringLiteral("T520_001")).toString();
    if (workOrderHasReports(db(), work)) {
        Commfun::ShowMsg(QStringLiteral("UMS10000282"), 0);
        ck::abortAction();
    }
    TaskListForm::DeleteEvent();
    // A failed deletion is shown by showResult and then ends the action, so that the caller does
    // not carry on as if the row were gone.
    if (!showResult(deleteWorkOrder(db(), work)))
        ck::abortAction();
}

void TTas520_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    // The base goes first, so a name known here replaces its value, and a name unknown to both
    // keeps whatever the base left.
    TaskListForm::ReportGetValue(name, value);
    // Captions of the sheet: its fixed texts, the labels of the list
    // columns (also those the grid does not show) and of the report fields.
    static const QHash<QString, QString> captions{
        {QStringLiteral("Summary"), QStringLiteral("TAS52001107")},  {QStringLiteral("Operation"), QStringLiteral("TAS52001110")},
        {QStringLiteral("Manager"), QStringLiteral("TAS52001111")},  {QStringLiteral("Customer"), QStringLiteral("TAS52001112")},
        {QStringLiteral("T520_006"), QStringLiteral("TAS52001120")}, {QStringLiteral("T520_007"), QStringLiteral("TAS52001121")},
        {QStringLiteral("O150_005"), QStringLiteral("TAS52001018")}, {QStringLiteral("O150_012"), QStringLiteral("TAS52001019")},
        {QStringLiteral("O151_002"), QStringLiteral("TAS52001020")}, {QStringLiteral("O151_004"), QStringLiteral("TAS52001021")},
        {QStringLiteral("O150_007"), QStringLiteral("TAS52001022")},
        {QStringLiteral("T520_001"), QStringLiteral("TAS52001002")}, {QStringLiteral("T520_002"), QStringLiteral("TAS52001003")},
        {QStringLiteral("T510_002"), QStringLiteral("TAS52001004")}, {QStringLiteral("T100_002"), QStringLiteral("TAS52001005")},
        {QStringLiteral("T510_005"), QStringLiteral("TAS52001006")}, {QStringLiteral("T520_019"), QStringLiteral("TAS52001007")},
        {QStringLiteral("T520_005"), QStringLiteral("TAS52001008")}, {QStringLiteral("T520_004"), QStringLiteral("TAS52001011")},
        {QStringLiteral("T520_008"), QStringLiteral("TAS52001012")}, {QStringLiteral("T520_009"), QStringLiteral("TAS52001013")},
        {QStringLiteral("T520_010"), QStringLiteral("TAS52001014")}, {QStringLiteral("T120_003"), QStringLiteral("TAS52001015")},
        {QStringLiteral("O150_002"), QStringLiteral("TAS52001016")}, {QStringLiteral("O150_003"), QStringLiteral("TAS52001017")},
        {QStringLiteral("I150_002"), QStringLiteral("TAS52001023")}, {QStringLiteral("T510_018"), QStringLiteral("TAS52001025")},
        {QStringLiteral("I150_004"), QStringLiteral("TAS52001026")}, {QStringLiteral("I120_003"), QStringLiteral("TAS52001027")},
        {QStringLiteral("M150_002"), QStringLiteral("TAS52001028")}, {QStringLiteral("T510_019"), QStringLiteral("TAS52001030")},
        {QStringLiteral("LReference"), QStringLiteral("TAS52001150")},   {QStringLiteral("LInstallDate"), QStringLiteral("TAS52001151")},
        {QStringLiteral("LStartDate"), QStringLiteral("TAS52001152")},   {QStringLiteral("LEndDate"), QStringLiteral("TAS52001153")},
        {QStringLiteral("LFromDate"), QStringLiteral("TAS52001154")},    {QStringLiteral("LToDate"), QStringLiteral("TAS52001155")},
        {QStringLiteral("LProduct"), QStringLiteral("TAS52001024")},     {QStringLiteral("LMaker"), QStringLiteral("TAS52001029")},
    };
    // The position in this list decides the caption number, so a field inserted in the middle
    // shifts the captions of all those after it.
    static const QStringList reportFields{"T530_004", "T530_005", "T530_006", "T530_003", "T530_016", "T530_017",
                                          "T530_018", "T530_008", "T530_009", "T530_010", "T530_015"};
    // The table holds text numbers, not texts. It is built once, while the text itself is fetched
    // on each request.
    if (const auto it = captions.constFind(name); it != captions.cend()) {
        value = Commfun::GetDBString(*it, 1);
        return;
    }
    // Captions run on from 135 in list order: T530_004 at position 0 gives TAS52001135, T530_006
    // at position 2 gives TAS52001137 and T530_015 at position 10 gives TAS52001145.
    if (const qsizetype i = reportFields.indexOf(name); i >= 0) {
        value = Commfun::GetDBString(QStringLiteral("TAS52001%1").arg(135 + i, 3, 10, QLatin1Char('0')), 1);
        return;
    }
    if (name == QLatin1String("ATask"))
        value = lblTasks->text();
    else if (name == QLatin1String("ATaskValue"))
        value = edtTasks->text();
    else if (name == QLatin1String("ADate"))
        value = lblDate->text();
    else if (name == QLatin1String("AFromDate"))
        value = edtFromDate->text();
    else if (name == QLatin1String("AToDate"))
        value = edtToDate->text();
    else
        sheetValue(name, value);
}

void TTas520_01Form::sheetValue(const QString &name, QVariant &value)
{
    static const QStringList customerNames{"ADays", "Phone", "Email", "Address", "Contact", "Posit"};
    static const QStringList machineNames{"Reference", "InstallDate", "StartDate", "EndDate", "FromDate", "ToDate"};
    // Leaves before any lookup for a name that is not listed, and value stays untouched.
    if (!customerNames.contains(name) && !machineNames.contains(name))
        return;
    // The customer and machine of the work order being printed.
    const qint64 customer = ADOQuery1.value(QStringLiteral("T510_016")).toLongLong();
    const qint64 product = ADOQuery1.value(QStringLiteral("T510_017")).toLongLong();
    const QString serial = ADOQuery1.value(QStringLiteral("T510_018")).toString();
    if (name == QLatin1String("ADays")) {
        // Without a customer (a null T510_016 also reads as 0) the unit code comes from the system
        // parameter TAS0001 instead of the work order.
        const QVariant unit = customer != 0 ? ADOQuery1.value(QStringLiteral("T520_004"))
                                            : QVariant(Commfun::GetSysParams(db(), QStringLiteral("TAS0001")));
        value = codeText(m_unitTexts, unit);
        return;
    }
    if (customerNames.contains(name)) {
        const ck::CustomerInfo c = Commfun::GetCustomerInfo(db(), customer, product, serial);
        // The order must match customerNames. The empty first entry stands in for ADays, answered
        // above, and keeps the rest aligned: Email is at position 2 and picks c.email.
        const QString texts[] = {QString(), c.phone, c.email, c.address, c.contact, c.position};
        value = texts[customerNames.indexOf(name)];
        return;
    }
    const ck::CustomerItemInfo m = Commfun::GetCustItemInfo(db(), customer, product, serial);
    // Same order as machineNames: EndDate at position 3 picks m.endDate. A name added to one list
    // has to be added to the other at the same place.
    const QVariant values[] = {m.reference, m.installDate, m.startDate, m.endDate, m.fromDate, m.toDate};
    const QVariant v = values[machineNames.indexOf(name)];
    // Dates in the session's format; a missing one prints empty.
    value = v.typeId() == QMetaType::QDateTime ? QVariant(v.toDate().toString(ck::displayDatePattern()))
                                               : QVariant(v.toString());
}
