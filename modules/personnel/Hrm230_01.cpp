/*
 * Counts the staff by one chosen dimension and draws the groups as a chart. A choice in the first
 * box runs ComboBox1Change, which queries, rebuilds ADODataSet1 and ends in showChart; a choice in
 * the other two boxes calls showChart alone, which redraws from the records already held.
 * ADODataSet1 thus links counting, drawing and printing. The constructor has to fill the boxes
 * through SetInterface before the first count, because the count reads the chosen index.
 */
#include "Hrm230_01.h"

#include "corekit/analysis/AnalysisForm.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Session.h"
#include "corekit/data/Sysdata.h"
#include "corekit/report/ChartView.h"
#include "corekit/ui/Icons.h"
#include "corekit/ui/WaitForm.h"

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(THrm230_01Form);

namespace {

// Pads the number to three digits behind the form's prefix: 5 gives HRM23001005, 29 gives
// HRM23001029.
QString id230(int n)
{
    return QStringLiteral("HRM23001%1").arg(n, 3, 10, QLatin1Char('0'));
}

// Refills a box from count consecutive text ids and keeps the choice by position, so that
// SetInterface can run again without resetting what the user chose.
void fillItems(QComboBox *box, int firstId, int count)
{
    // Has to be read before clear(), which drops the index to -1. A box not yet filled also has
    // -1, which becomes 0 and selects the first item.
    const int current = std::max(0, box->currentIndex());
    box->clear();
    for (int i = 0; i < count; ++i)
        box->addItem(Commfun::GetDBString(id230(firstId + i), 1));
    box->setCurrentIndex(current < box->count() ? current : 0);
}

} // namespace

THrm230_01Form::THrm230_01Form(QWidget *parent) : TBas100_01Form(QStringLiteral("HRM230"), parent)
{
    setObjectName(QStringLiteral("Hrm230_01Form"));
    // Taken once, so the counts of every dimension in one open form refer to the same day, even
    // past midnight.
    m_today = QDate::currentDate();
    ADODataSet1.setObjectName(QStringLiteral("ADODataSet1"));
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ActPrint = ToolBar1->addAction(ck::actionIcon(QStringLiteral("ActPrint")), QString());
    ActPrint->setObjectName(QStringLiteral("ActPrint"));
    ActPrint->setShortcut(QKeySequence(Qt::ALT | Qt::Key_P));
    ActExit = ToolBar1->addAction(ck::actionIcon(QStringLiteral("ActExit")), QString());
    ActExit->setObjectName(QStringLiteral("ActExit"));
    connect(ActPrint, &QAction::triggered, this, &THrm230_01Form::ActPrintExecute);
    connect(ActExit, &QAction::triggered, this, &QDialog::close);

    auto *bar = new QHBoxLayout;
    // Object name and caption number of the boxes. The order matters: the members below are
    // assigned by position.
    const std::pair<const char *, int> boxes[] = {{"ComboBox1", 2}, {"ComboBox2", 3}, {"ComboBox3", 4}};
    QList<QComboBox *> combos;
    for (const auto &[name, label] : boxes) {
        auto *l = new QLabel(this);
        // The label carries its text id itself, so SetInterface can caption it without a member
        // for it.
        l->setProperty("textId", id230(label));
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setMinimumWidth(120);
        l->setBuddy(c);
        bar->addWidget(l);
        bar->addWidget(c);
        combos << c;
    }
    bar->addStretch(1);
    ComboBox1 = combos.at(0);
    ComboBox2 = combos.at(1);
    ComboBox3 = combos.at(2);
    DBChart1 = ck::makeChart(this, "DBChart1", true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar1);
    auto *panel = new QVBoxLayout;
    panel->setContentsMargins(8, 4, 8, 8);
    panel->addLayout(bar);
    panel->addWidget(DBChart1, 1);
    layout->addLayout(panel, 1);
    resize(820, 560);

    // activated follows a user's choice and not a change made by code, so the refilling in
    // SetInterface starts no query.
    connect(ComboBox1, &QComboBox::activated, this, [this] { runAction([this] { ComboBox1Change(); }); });
    connect(ComboBox2, &QComboBox::activated, this, [this] { showChart(); });
    connect(ComboBox3, &QComboBox::activated, this, [this] { showChart(); });
    SetInterface();
    applyRights();
    runAction([this] { ComboBox1Change(); });
}

THrm230_01Form::~THrm230_01Form() = default;

void THrm230_01Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(id230(1), 1));
    ActPrint->setText(Commfun::GetDBString(QStringLiteral("COM00005013"), 1));
    ActExit->setText(Commfun::GetDBString(QStringLiteral("COM00005015"), 1));
    for (QLabel *l : findChildren<QLabel *>()) {
        const QString id = l->property("textId").toString();
        if (!id.isEmpty())
            l->setText(Commfun::GetDBString(id, 1));
    }
    // The positions carry meaning. Texts 5 to 9 become indexes 0 to 4, which ComboBox1Change casts
    // to hrm::Dimension; in the other two boxes index 1 stands for pie and for percentages. A new
    // order of the texts needs the same change there.
    fillItems(ComboBox1, 5, 5);
    fillItems(ComboBox2, 10, 2);
    fillItems(ComboBox3, 12, 2);
}

void THrm230_01Form::applyRights()
{
    ActPrint->setEnabled(hasRight(4));
}

void THrm230_01Form::ComboBox1Change()
{
    ck::WaitScope wait(QStringLiteral("HRM23001032"));
    const QList<hrm::StructureRow> rows =
        hrm::staffStructure(ck::accountSetConnection(), hrm::Dimension(ComboBox1->currentIndex()), m_today);
    ADODataSet1.close();
    // The fields stand in the order in which appendRecord gives the values: label, count, share.
    // The count is stored as a Float, hence the cast to double.
    ADODataSet1.setFields({{QStringLiteral("R130_001"), ck::FieldType::String, 30, id230(29)},
                           {QStringLiteral("R130_002"), ck::FieldType::Float, 0, id230(30)},
                           {QStringLiteral("R130_003"), ck::FieldType::Float, 0, id230(31)}});
    ADODataSet1.createDataSet();
    for (const hrm::StructureRow &r : rows)
        ADODataSet1.appendRecord({r.label, double(r.count), r.share});
    ADODataSet1.first();
    showChart();
}

void THrm230_01Form::showChart()
{
    QStringList labels;
    QList<double> counts;
    for (int r = 0; r < ADODataSet1.recordCount(); ++r) {
        labels << ADODataSet1.value(r, QStringLiteral("R130_001")).toString();
        counts << ADODataSet1.value(r, QStringLiteral("R130_002")).toDouble();
    }
    // This changes the marks only: the chart gets the counts in both cases, and the stored share
    // R130_003 is not read here.
    const bool percent = ComboBox3->currentIndex() == 1;
    DBChart1->setTitle(ComboBox1->currentText());
    if (ComboBox2->currentIndex() == 1)
        DBChart1->showPie(labels, counts, percent ? ck::ChartMarks::LabelPercent : ck::ChartMarks::LabelValue);
    else
        DBChart1->showBars(labels, {{ComboBox1->currentText(), Qt::red, counts}},
                           percent ? ck::ChartMarks::Percent : ck::ChartMarks::Value);
}

void THrm230_01Form::ActPrintExecute()
{
    ck::printAnalysisForm(*this, ADODataSet1, {{DBChart1, QStringLiteral("REP230"), QStringLiteral("Picture1")}});
}

// The base answers first, so a column heading set here replaces its value. Names match in any
// case: r130_002 gets text 30, the caption that field has in ADODataSet1.
void THrm230_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    TBas100_01Form::ReportGetValue(name, value);
    static const std::pair<const char *, int> columns[] = {{"R130_001", 29}, {"R130_002", 30}, {"R130_003", 31}};
    for (const auto &[column, number] : columns) {
        if (name.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
            value = Commfun::GetDBString(id230(number), 1);
    }
}
