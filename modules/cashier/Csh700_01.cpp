/*
 * Lists account balances at a single date in a grid, with per-currency totals in the footer and an
 * optional bar chart. The constructor builds the controls, then sets today's date and runs
 * sbSearchClick once, so the form opens filled. Each search rebuilds ADODataSet1 from
 * csh::balanceRows and in the same loop gathers FTotal and the chart's bars, so grid, footer and
 * chart describe the same rows. Refreshing repeats the search, and browsing passes the current
 * row's account on to TCsh510_01Form.
 */
#include "Csh700_01.h"

#include "CshReports.h"
#include "CshTexts.h"

#include "corekit/analysis/AnalysisForm.h"
#include "corekit/analysis/DrillDown.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/report/ChartView.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/Icons.h"

#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>

VE_REGISTER_FORM(TCsh700_01Form);

namespace {

// Pads the number to three digits, so id700(6) gives "CSH70001006".
QString id700(int n)
{
    return QStringLiteral("CSH70001%1").arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace

TCsh700_01Form::TCsh700_01Form(QWidget *parent) : TBas200_08Form(QStringLiteral("CSH700"), parent)
{
    setObjectName(QStringLiteral("Csh700_01Form"));
    ADODataSet1.setObjectName(QStringLiteral("ADODataSet1"));
    dxDBGrid1->setDataSet(&ADODataSet1);
    for (QAction *a : {ActInsert, ActUpdate, ActDelete})
        a->setVisible(false);
    lblDate = new QLabel(Panel1);
    dtpDate = new ck::DateEdit(Panel1);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    lblDate->setBuddy(dtpDate);
    sbSearch = new QPushButton(Panel1);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    for (QWidget *w : std::initializer_list<QWidget *>{lblDate, dtpDate, sbSearch})
        Panel1Layout->addWidget(w);
    Panel1Layout->addStretch(1);
    // The chart stays hidden until the user asks for it (the chart action).
    DBChart1 = ck::makeChart(this, "DBChart1", false);
    DBChart1->hide();
    layout()->addWidget(DBChart1);
    Action1->setVisible(true);
    Action1->setIcon(ck::actionIcon(QStringLiteral("ActChart")));
    Action1->setCheckable(true);
    connect(Action1, &QAction::toggled, DBChart1, &QWidget::setVisible);
    setListColumns({{"CURNM", id700(6), 80},
                           {"ACCNM", id700(5), 200},
                           {"AMOUNT", id700(7), 130, Qt::AlignRight, QStringLiteral(",0.00")}});
    dxDBGrid1->setFooterVisible(true);
    // The footer text is worked out from FTotal when the grid asks for it, so a search has only to
    // refill FTotal.
    dxDBGrid1->setSummaryText(QStringLiteral("AMOUNT"), [this] { return csh::currencyTotalsText(FTotal); });
    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });
    SetInterface();
    runAction([this] {
        dtpDate->setDate(QDate::currentDate());
        sbSearchClick();
    });
}

TCsh700_01Form::~TCsh700_01Form()
{
    // ADODataSet1 is a member and is destroyed before the base class part that dxDBGrid1 belongs
    // to. Detaching it here keeps the grid from pointing at a dead dataset.
    dxDBGrid1->setDataSet(nullptr);
}

ck::DataSet &TCsh700_01Form::listData()
{
    return ADODataSet1;
}

void TCsh700_01Form::SetInterface()
{
    TBas200_08Form::SetInterface();
    setWindowTitle(csh::text(id700(1)));
    lblDate->setText(csh::text(id700(2)));
    sbSearch->setText(csh::text(id700(3)));
    Action1->setText(csh::text(id700(8)));
    ActBrowse->setText(csh::text("CSH51001001"));
}

void TCsh700_01Form::sbSearchClick()
{
    // An invalid date ends the search before anything is cleared, so the earlier list and totals
    // stay on screen.
    if (!dtpDate->date().isValid()) {
        Commfun::ShowMsg(QString::fromLatin1(csh::texts::kDateMissing), 0);
        dtpDate->setFocus(Qt::OtherFocusReason);
        return;
    }
    FTotal.clear();
    ADODataSet1.disableControls();
    ADODataSet1.close();
    ADODataSet1.clearFields();
    // ACCNO has no grid column; it is carried along so that BrowseEvent can tell which account the
    // row stands for.
    ADODataSet1.addField(QStringLiteral("ACCNO"), ck::FieldType::Integer);
    ADODataSet1.addField(QStringLiteral("ACCNM"), ck::FieldType::String, 50);
    ADODataSet1.addField(QStringLiteral("CURNM"), ck::FieldType::String, 30);
    ck::FieldDef amount{QStringLiteral("AMOUNT"), ck::FieldType::Float};
    amount.amount = true;
    ADODataSet1.addField(amount);
    ADODataSet1.createDataSet();
    QStringList names;
    QList<double> values;
    for (const csh::BalanceRow &r : csh::balanceRows(csh::db(), csh::sessionUser(), dtpDate->date())) {
        // Values go in the order of the addField calls (number, name, currency, amount), not in
        // the order of the grid columns.
        ADODataSet1.appendRecord({r.account, r.name, r.currency, r.balance.toValue()});
        // A currency's entry starts at zero on first use: balances of 100 and 50 in one currency
        // give 150, while another currency keeps its own sum.
        FTotal[r.currency] += r.balance;
        names << r.name;
        values << r.balance.toDouble();
    }
    ADODataSet1.first();
    ADODataSet1.enableControls();
    takeRecordCount();
    DBChart1->showBars(names, {{csh::text(id700(7)), Qt::darkCyan, values}});
}

void TCsh700_01Form::RefreshEvent()
{
    TBas200_08Form::RefreshEvent();
    sbSearchClick();
}

void TCsh700_01Form::BrowseEvent()
{
    if (ADODataSet1.isEmpty() || ADODataSet1.row() < 0)
        return;
    // The range starts at the first of the month, so a date on the 17th opens the 1st to the 17th.
    // The date is read from the box as it stands, even if it was changed after the last search.
    const QDate date = dtpDate->date();
    ck::DrillDown list(QStringLiteral("TCsh510_01Form"));
    list.setRange(Commfun::GetMonthFirstDate(date), date, QStringLiteral("C500_003"));
    list.select(QStringLiteral("C500_001"), ADODataSet1.value(QStringLiteral("ACCNO")));
    list.search();
    list.show();
}

void TCsh700_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    // The base class answers first, so a name matched below replaces whatever it supplied.
    TBas200_08Form::ReportGetValue(name, value);
    static const std::pair<const char *, int> captions[] = {{"CURNM", 6}, {"ACCNM", 5}, {"AMOUNT", 7}};
    for (const auto &[var, n] : captions)
        if (name.compare(QLatin1String(var), Qt::CaseInsensitive) == 0)
            value = csh::text(id700(n));
    if (name.compare(QLatin1String("DATE1"), Qt::CaseInsensitive) == 0)
        value = QString(csh::text(id700(9)) + dtpDate->text());
}
