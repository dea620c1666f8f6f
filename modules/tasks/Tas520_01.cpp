#include "Tas520_01.h"

#include "Tas520_02.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/report/ReportCommfun.h"

#include <QtGui/QAction>

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

VE_REGISTER_FORM(TTas520_01Form);

TTas520_01Form *Tas520_01Form = nullptr;

using namespace tas;

TTas520_01Form::TTas520_01Form(QWidget *parent) : TaskListForm(QStringLiteral("TAS520"), parent)
{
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
    ADOQuery1.setOnCalcFields([this](ck::CalcRecord &r) {
        r.setValue(QStringLiteral("FUnit"), codeText(m_unitTexts, r.value(QStringLiteral("T520_004"))));
    });
    runAction([this] { SetInterface(); });
    FReportFile.clear();
    // The work-order sheet replaces the list print of the base.
    disconnect(ActPrint, &QAction::triggered, this, nullptr);
    connect(ActPrint, &QAction::triggered, this, &TTas520_01Form::ActPrintExecute);
    // No search at creation: the caller or the user starts the first one.
}

void TTas520_01Form::SetInterface()
{
    TaskListForm::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("TAS52001001"), 1));
    m_unitTexts = unitTexts();
}

bool TTas520_01Form::isDateColumn(const QString &column)
{
    static const QStringList own{QStringLiteral("T520_006"), QStringLiteral("T520_007"), QStringLiteral("T520_009"),
                                 QStringLiteral("T520_010"), QStringLiteral("T520_012")};
    return own.contains(column, Qt::CaseInsensitive) || isTaskDateColumn(column);
}

bool TTas520_01Form::taskHasRows(const QString &taskNo)
{
    return db().exists(QStringLiteral("select 1 from TAS520 where T520_002=?"), {taskNo});
}

void TTas520_01Form::sbSearchClick()
{
    if (!checkTaskBox() || !checkRange())
        return;
    if (!isDateColumn(FDateColumn))
        FDateColumn = QStringLiteral("T520_006");
    const QString alias = FDateColumn.startsWith(QLatin1String("T510"), Qt::CaseInsensitive) ? QStringLiteral("B")
                                                                                              : QStringLiteral("A");
    QString sql = QStringLiteral(
        "select A.*,B.*,C.T100_001,C.T100_002,C.T100_003,D.T120_003,G.O150_001,G.O150_002,G.O150_003,"
        "P.I150_002,P.I150_003,P.I150_004,Q.I120_003 "
        "from TAS520 A inner join TAS510 B on A.T520_002=B.T510_001 "
        "inner join TAS100 C on B.T510_004=C.T100_001 inner join TAS120 D on B.T510_003=D.T120_001 "
        "inner join ORD150 G on B.T510_016=G.O150_001 "
        "left join INV150 P on B.T510_017=P.I150_001 left join INV120 Q on P.I150_005=Q.I120_001 where ");
    QVariantList params;
    if (!edtTasks->text().trimmed().isEmpty()) {
        sql += QStringLiteral("A.T520_002=? and ");
        params.append(edtTasks->text().trimmed());
    }
    sql += QStringLiteral("%1.%2>=? and %1.%2<?").arg(alias, FDateColumn);
    params.append(edtFromDate->date().startOfDay());
    params.append(edtToDate->date().addDays(1).startOfDay());
    openList(sql, params, QStringLiteral("T520_001"));
}

void TTas520_01Form::ActPrintExecute()
{
    if (!hasRight(4) || !checkCurrentRecord())
        return;
    FReportFile.clear();
    runAction([this] {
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
    if (db().exists(QStringLiteral("select 1 from TAS530 where T530_002=?"), {work})) {
        Commfun::ShowMsg(QStringLiteral("UMS10000303"), 0);
        ck::abortAction();
    }
    TTas520_02Form dialog(this);
    dialog.OpenData(work);
    dialog.ActUpdateExecute();
    runDialog(dialog);
}

void TTas520_01Form::InsertEvent()
{
    TaskListForm::InsertEvent();
    TTas520_02Form dialog(this);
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
    const QString work = ADOQuery1.value(QStringLiteral("T520_001")).toString();
    if (db().exists(QStringLiteral("select 1 from TAS530 where T530_002=?"), {work})) {
        Commfun::ShowMsg(QStringLiteral("UMS10000282"), 0);
        ck::abortAction();
    }
    TaskListForm::DeleteEvent();
    if (!showResult(deleteWorkOrder(db(), work)))
        ck::abortAction();
}

void TTas520_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    TaskListForm::ReportGetValue(name, value);
    static const QHash<QString, QString> fixed{
        {QStringLiteral("Summary"), QStringLiteral("TAS52001107")},  {QStringLiteral("Operation"), QStringLiteral("TAS52001110")},
        {QStringLiteral("Manager"), QStringLiteral("TAS52001111")},  {QStringLiteral("Customer"), QStringLiteral("TAS52001112")},
        {QStringLiteral("T520_006"), QStringLiteral("TAS52001120")}, {QStringLiteral("T520_007"), QStringLiteral("TAS52001121")},
        {QStringLiteral("O150_005"), QStringLiteral("TAS52001018")}, {QStringLiteral("O150_012"), QStringLiteral("TAS52001019")},
        {QStringLiteral("O151_002"), QStringLiteral("TAS52001020")}, {QStringLiteral("O151_004"), QStringLiteral("TAS52001021")},
        {QStringLiteral("O150_007"), QStringLiteral("TAS52001022")},
    };
    static const QStringList reportFields{"T530_004", "T530_005", "T530_006", "T530_003", "T530_016", "T530_017",
                                          "T530_018", "T530_008", "T530_009", "T530_010", "T530_015"};
    if (fixed.contains(name)) {
        value = Commfun::GetDBString(fixed.value(name), 1);
        return;
    }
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
    else if (name == QLatin1String("ADays") || name == QLatin1String("Phone") || name == QLatin1String("Email")
             || name == QLatin1String("Address") || name == QLatin1String("Contact")) {
        // The customer's contact data of the printed work order.
        const QVariant customer = ADOQuery1.value(QStringLiteral("T510_016"));
        if (name == QLatin1String("ADays")) {
            const QVariant unit = customer.toInt() != 0 ? ADOQuery1.value(QStringLiteral("T520_004"))
                                                        : QVariant(taskParam(db(), QStringLiteral("TAS0001")));
            value = codeText(m_unitTexts, unit);
        } else if (customer.toInt() == 0) {
            value = QString();
        } else {
            const QVariantList c = db().row(
                QStringLiteral("select O150_005,O150_007,O150_012 from ORD150 where O150_001=?"), {customer});
            value = name == QLatin1String("Phone")     ? c.value(0)
                    : name == QLatin1String("Email")   ? c.value(1)
                    : name == QLatin1String("Address") ? c.value(2)
                                                       : QVariant(QString());
        }
    }
}
