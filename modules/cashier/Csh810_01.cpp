/*
 * Compares two date ranges in one tree. Choosing a comparison type fills the four date boxes
 * through cbTypeChange, and the user may still edit them before searching. sbSearchClick reads
 * both ranges into one input list, tagged 0 and 1, lets csh::buildTree turn them into rows with
 * two amounts each, and adds the change and its rate. The combo boxes are read by position, so the
 * order in which SetInterface fills them is part of the logic.
 */
#include "Csh810_01.h"

#include "CshForms.h"

#include "corekit/analysis/DrillDown.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/report/ReportCommfun.h"
#include "corekit/ui/DateEdit.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TCsh810_01Form);

namespace {

// Pads the number to three digits, so id810(7) gives "CSH81001007".
QString id810(int n)
{
    return QStringLiteral("CSH81001%1").arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace

TCsh810_01Form::TCsh810_01Form(QWidget *parent) : TBas200_09Form(QStringLiteral("CSH810"), parent)
{
    setObjectName(QStringLiteral("Csh810_01Form"));
    lblItem = new QLabel(Panel1);
    cbItem = new QComboBox(Panel1);
    cbItem->setObjectName(QStringLiteral("cbItem"));
    lblItem->setBuddy(cbItem);
    lblType = new QLabel(Panel1);
    cbType = new QComboBox(Panel1);
    cbType->setObjectName(QStringLiteral("cbType"));
    lblType->setBuddy(cbType);
    lblDate1 = new QLabel(Panel1);
    dtpStart1 = new ck::DateEdit(Panel1);
    dtpEnd1 = new ck::DateEdit(Panel1);
    lblDate1->setBuddy(dtpStart1);
    lblDate2 = new QLabel(Panel1);
    dtpStart2 = new ck::DateEdit(Panel1);
    dtpEnd2 = new ck::DateEdit(Panel1);
    lblDate2->setBuddy(dtpStart2);
    sbSearch = new QPushButton(Panel1);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    // Two rows: the choices, then the two periods.
    auto *rows = new QVBoxLayout;
    for (const auto &row : {std::initializer_list<QWidget *>{lblItem, cbItem, lblType, cbType, sbSearch},
                            std::initializer_list<QWidget *>{lblDate1, dtpStart1, dtpEnd1, lblDate2, dtpStart2, dtpEnd2}}) {
        auto *line = new QHBoxLayout;
        for (QWidget *w : row)
            line->addWidget(w);
        line->addStretch(1);
        rows->addLayout(line);
    }
    Panel1Layout->addLayout(rows, 1);
    const QString amount = QStringLiteral(",0.00");
    setTreeColumns({{"FName", id810(8), 220},
                    {"FCurNm", id810(7), 80},
                    {"FDate1", id810(3), 110, Qt::AlignRight, amount},
                    {"FDate2", id810(5), 110, Qt::AlignRight, amount},
                    {"FAmount", id810(9), 110, Qt::AlignRight, amount},
                    {"FPercent", id810(10), 80, Qt::AlignRight, QStringLiteral("0.00")}});
    ActBrowse->setVisible(true);
    // The activated signal comes only from a choice made by the user. Refilling the box in
    // SetInterface therefore leaves edited dates alone, and the constructor has to call
    // cbTypeChange itself.
    connect(cbType, &QComboBox::activated, this, [this] { cbTypeChange(); });
    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });
    // The boxes are empty until SetInterface fills them, so it must run before an index is set and
    // before the first search, which returns early on an index of -1.
    SetInterface();
    cbItem->setCurrentIndex(0);
    cbType->setCurrentIndex(0);
    cbTypeChange();
    runAction([this] { sbSearchClick(); });
}

void TCsh810_01Form::SetInterface()
{
    TBas200_09Form::SetInterface();
    setWindowTitle(csh::text(id810(1)));
    lblItem->setText(csh::text(id810(2)));
    lblDate1->setText(csh::text(id810(3)));
    lblType->setText(csh::text(id810(4)));
    lblDate2->setText(csh::text(id810(5)));
    sbSearch->setText(csh::text(id810(6)));
    ActBrowse->setText(csh::text("CSH51001001"));
    // Clearing a box drops its selection, so both positions are remembered and put back after the
    // refill. On the first call the boxes are empty and report -1, which becomes 0, the first
    // item.
    const int item = std::max(0, cbItem->currentIndex()), type = std::max(0, cbType->currentIndex());
    cbItem->clear();
    // An item's position is cast to csh::Dimension in sbSearchClick, so these texts must stay in
    // the order of that enumeration.
    for (int n = 11; n <= 14; ++n)
        cbItem->addItem(csh::text(id810(n)));
    cbType->clear();
    // The texts are not numbered in sequence. What counts is the position (0 to 3), which
    // cbTypeChange passes to csh::comparisonPeriods, so text 23 is choice 0 and text 24 is choice
    // 3.
    for (int n : {23, 15, 16, 24})
        cbType->addItem(csh::text(id810(n)));
    cbItem->setCurrentIndex(item);
    cbType->setCurrentIndex(type);
}

void TCsh810_01Form::cbTypeChange()
{
    // The periods are worked out from today's date, not from the dates in the boxes, so picking a
    // type again discards any edits to them.
    const auto [p1, p2] = csh::comparisonPeriods(cbType->currentIndex(), QDate::currentDate());
    dtpStart1->setDate(p1.from);
    dtpEnd1->setDate(p1.to);
    dtpStart2->setDate(p2.from);
    dtpEnd2->setDate(p2.to);
}

void TCsh810_01Form::sbSearchClick()
{
    if (cbItem->currentIndex() < 0 || cbType->currentIndex() < 0)
        return;
    // Both ranges are checked before anything is read or cleared, so a refused range leaves the
    // earlier result in place.
    if (!csh::checkRange(dtpStart1, dtpEnd1) || !csh::checkRange(dtpStart2, dtpEnd2))
        return;
    ck::Connection &db = csh::db();
    const csh::User user = csh::sessionUser();
    const auto dimension = csh::Dimension(cbItem->currentIndex());
    QList<csh::TreeInput> inputs;
    // Both calls add to the same list; the 0 or 1 after the dates says which of a row's two
    // amounts the input counts towards. The -1 stands where CshTreeReport passes 0 for sources or
    // 1 for uses, so neither side is singled out here.
    csh::readTreeInputs(db, user, dimension, dtpStart1->date(), dtpEnd1->date(), 0, -1, inputs);
    csh::readTreeInputs(db, user, dimension, dtpStart2->date(), dtpEnd2->date(), 1, -1, inputs);
    // Only categories and projects have a master tree to load. For the other dimensions buildTree
    // gets a null pointer instead of the empty tree.
    const bool tree = dimension == csh::Dimension::Category || dimension == csh::Dimension::Project;
    const csh::MasterTree master = tree ? csh::loadMasterTree(db, dimension) : csh::MasterTree();
    const csh::TreeRoots roots =
        dimension == csh::Dimension::Project ? csh::TreeRoots::Total : csh::TreeRoots::IncomeExpense;
    const QList<csh::TreeRow> rows =
        csh::buildTree(inputs, roots, tree ? &master : nullptr,
                       {csh::text("CSH80001017"), csh::text("CSH80001018"), csh::text("CSH80001019"),
                        csh::text("COM00004008")});
    ADODataSet1.disableControls();
    ADODataSet1.close();
    ADODataSet1.clearFields();
    // FNo and FParent are each row's own number and its parent's, which tie the flat records
    // together as a tree.
    ADODataSet1.addField(QStringLiteral("FNo"), ck::FieldType::Integer);
    ADODataSet1.addField(QStringLiteral("FParent"), ck::FieldType::Integer);
    ADODataSet1.addField(QStringLiteral("FName"), ck::FieldType::String, 50);
    ADODataSet1.addField(QStringLiteral("FCurNm"), ck::FieldType::String, 30);
    for (const char *f : {"FDate1", "FDate2", "FAmount"}) {
        ck::FieldDef def{QLatin1String(f), ck::FieldType::Float};
        def.amount = true;
        ADODataSet1.addField(def);
    }
    ADODataSet1.addField(QStringLiteral("FPercent"), ck::FieldType::Float);
    ADODataSet1.addField(QStringLiteral("FLevel"), ck::FieldType::Integer);
    ADODataSet1.createDataSet();
    for (const csh::TreeRow &r : rows) {
        // Amounts of 200 in period 1 and 250 in period 2 give a change of 50, measured against the
        // 200. The order of the arguments matters: swapped, the change would be -50 against 250.
        const auto [change, rate] = csh::periodChange(r.amounts[0], r.amounts[1]);
        // The values must follow the order of the addField calls above, with FPercent after the
        // three amounts and FLevel last.
        ADODataSet1.appendRecord({r.row, r.parentRow, r.name, r.currency, r.amounts[0].toValue(),
                                  r.amounts[1].toValue(), change.toValue(), rate, r.level});
    }
    ADODataSet1.first();
    ADODataSet1.enableControls();
    takeRecordCount();
}

void TCsh810_01Form::RefreshEvent()
{
    TBas200_09Form::RefreshEvent();
    sbSearchClick();
}

void TCsh810_01Form::BrowseEvent()
{
    // Without rows there is nothing to open. Otherwise no account or tree entry is selected, so
    // the list opened does not depend on the current row.
    if (ADODataSet1.isEmpty())
        return;
    ck::DrillDown list(QStringLiteral("TCsh510_01Form"));
    list.setRange(dtpStart1->date(), dtpEnd1->date(), QStringLiteral("C500_003"));
    list.search();
    list.show();
}

void TCsh810_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    TBas200_09Form::ReportGetValue(name, value);
    // These names give the column headings. The names tested further down give the user's choices
    // and dates, so FRDAT is the heading of the first amount column while DATE1 is the first day
    // of period 1.
    static const std::pair<const char *, int> captions[] = {{"CURNM", 7}, {"TYPNM", 8},  {"FRDAT", 3},
                                                             {"TODAT", 5}, {"AMOUNT", 9}, {"PERCENT", 10}};
    for (const auto &[var, n] : captions)
        if (name.compare(QLatin1String(var), Qt::CaseInsensitive) == 0)
            value = csh::text(id810(n));
    const auto is = [&](const char *var) { return name.compare(QLatin1String(var), Qt::CaseInsensitive) == 0; };
    if (is("ITEM"))
        value = ck::captioned(csh::text(id810(18)), cbItem->currentText());
    else if (is("TYPE"))
        value = ck::captioned(csh::text(id810(19)), cbType->currentText());
    else if (is("DATE1"))
        value = ck::captioned(csh::text(id810(20)), dtpStart1->text());
    else if (is("DATE2"))
        value = ck::captioned(csh::text(id810(21)), dtpEnd1->text());
    else if (is("DATE3"))
        value = ck::captioned(csh::text(id810(22)), dtpStart2->text());
    else if (is("DATE4"))
        value = ck::captioned(csh::text(id810(21)), dtpEnd2->text());
}
