/*
 * Runs the search, display, print and drill-down cycle of an analysis form, over a grid or a tree,
 * from an AnalysisSpec. describe() builds the panel, charts and actions and ends with the first
 * search, so it comes before the other operations. sbSearchClick() turns the panel into a
 * selection, has a background job read the figures and rebuilds the data set's fields and rows
 * from the result. Charts, footers, report values and the drill-down then work from that stored
 * result and selection, not from a new read. m_filling keeps row changes made by the code itself
 * from redrawing the charts.
 */
#include "corekit/analysis/AnalysisForm.h"

#include "corekit/analysis/AnalysisRules.h"
#include "corekit/analysis/DrillDown.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Format.h"
#include "corekit/data/BackgroundReader.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/DataSet.h"
#include "corekit/data/Sysdata.h"
#include "corekit/report/ChartView.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/FilterDialog.h"
#include "corekit/ui/Icons.h"
#include "corekit/ui/WaitForm.h"

#include <QtGui/QAction>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>

#include <algorithm>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace ck {

namespace {

// The start of a search without a range to check: the hourglass and a
// cleared filter dialog.
std::optional<WaitCursor> beginSearch()
{
    // A dialog that was never bound has no filter to clear.
    if (filterDialog().isBound())
        filterDialog().ClearFilter();
    return std::optional<WaitCursor>(std::in_place);
}

} // namespace

// An empty result means the range was refused: the caller must stop and leave the figures on
// screen as they are. Otherwise the caller has to hold the returned cursor for the length of the
// search.
std::optional<WaitCursor> beginRangeSearch(DateEdit *from, DateEdit *to)
{
    if (!checkDateRange(from, to))
        return std::nullopt;
    return beginSearch();
}

// Consecutive text ids with the number padded to three digits: first 8 and count 3 give the prefix
// followed by 008, 009 and 010. A count of 0 gives an empty list.
QStringList textIds(const QString &prefix, int first, int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids << prefix + QStringLiteral("%1").arg(first + i, 3, 10, QLatin1Char('0'));
    return ids;
}

// Values come in the order of the columns: the name first, then `count` figures as whole numbers.
// A figure the group does not have becomes 0, so rows of one result have the same width.
AnalysisRow countRow(const analysis::TreeFigures &group, int count)
{
    QVariantList values{group.name};
    for (int i = 0; i < count; ++i)
        values << qint64(group.values.value(i));
    return {group.id, group.parent, values};
}

ChartView *makeChart(QWidget *form, const char *name, bool legend)
{
    auto *chart = new ChartView(form);
    chart->setObjectName(QLatin1String(name));
    chart->setLegendVisible(legend);
    return chart;
}

// Compares the current row with the rows under the same parent, total against finished. Rows are
// read by index, so the current row does not move and no row change is signalled.
void drawSiblingBars(ChartView &chart, const DataSet &data, const QString &totalSeries, const QString &finishSeries,
                     const QString &totalField, const QString &finishField)
{
    const QVariant parent = data.value(QStringLiteral("FParent"));
    const QVariant self = data.value(QStringLiteral("FNo"));
    // A row that is its own parent stands alone: with FNo 1 and FParent 1 only the rows with FNo 1
    // are drawn. With FNo 5 and FParent 2 it is every row whose FParent is 2. Parents are compared
    // as numbers, so NULL and 0 count as the same parent.
    const bool flat = parent == self;
    QStringList names;
    QList<double> totals, finished;
    for (int r = 0; r < data.recordCount(); ++r) {
        const bool sibling = flat ? data.value(r, QStringLiteral("FNo")) == self
                                  : data.value(r, QStringLiteral("FParent")).toLongLong() == parent.toLongLong();
        if (!sibling)
            continue;
        names << data.value(r, QStringLiteral("FName")).toString();
        totals << data.value(r, totalField).toDouble();
        finished << data.value(r, finishField).toDouble();
    }
    chart.showBars(names, {{totalSeries, Qt::red, totals}, {finishSeries, Qt::green, finished}});
}

// An empty table for a job to fill off the form, laid out exactly as buildFields() lays out a
// tree: columns A, B, C become FNo, A, FParent, B, C. sbSearchClick() checks width and kinds
// before taking the rows over, so the two layouts have to change together.
std::unique_ptr<RowSegment> treeTable(const QList<AnalysisColumn> &columns, qsizetype reserve)
{
    QList<FieldDef> fields;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        fields.append(FieldDef{columns.at(i).field, columns.at(i).type, columns.at(i).size});
        if (i == 0)
            fields.append(FieldDef{QStringLiteral("FParent"), FieldType::Integer});
    }
    // Put in front only after the loop, so that index 0 in the loop still means the caption
    // column.
    fields.prepend(FieldDef{QStringLiteral("FNo"), FieldType::Integer});
    return std::make_unique<RowSegment>(fields, reserve);
}

void printAnalysisForm(TBas100_01Form &form, DataSet &data, const QList<PrintedChart> &charts)
{
    if (!form.hasRight(4) || !data.isActive())
        return;
    // The action holds references to the data set and the chart list, which belong to the caller,
    // so both have to live until it has run.
    form.runAction([&form, &data, &charts] {
        PrintedTree tree;
        // Tree order applies only when the form is a tree and the data printed is that tree's own;
        // otherwise the PrintedTree stays empty. The order and the footers come from the tree as
        // shown, and its first column tells the printout which field is the caption.
        if (auto *treeForm = dynamic_cast<TBas200_09Form *>(&form); treeForm && &treeForm->ADODataSet1 == &data) {
            const TreeModel *model = treeForm->dxDBTreeList1->model();
            tree = {model->rowsInTreeOrder(), model->fieldOfColumn(0), treeForm->dxDBTreeList1->footerTexts()};
        }
        printAnalysis(
            data, form.FReportFile, charts,
            [&form](const QString &name, QVariant &value) { form.ReportGetValue(name, value); }, tree);
    });
}

namespace {

QString text(const QString &id)
{
    return Commfun::GetDBString(id, 1);
}

// Decided at compile time. Members that only a tree form has must stand under `if constexpr`; a
// plain `if` on this value is compiled for both kinds of form.
template <class View>
constexpr bool isTree = std::is_base_of_v<TBas200_09Form, View>;

QLabel *makeLabel(QWidget *panel, const char *name)
{
    auto *label = new QLabel(panel);
    label->setObjectName(QLatin1String(name));
    return label;
}

QComboBox *makeBox(QWidget *panel, const char *name, QLabel *label)
{
    auto *box = new QComboBox(panel);
    box->setObjectName(QLatin1String(name));
    // The buddy lets the label's mnemonic key move the focus to the box.
    label->setBuddy(box);
    return box;
}

// Fills the box with the texts of `ids`; the choice is kept when the texts
// are loaded again.
void fillTextBox(QComboBox *box, const QStringList &ids)
{
    // The choice is kept by position, since the texts themselves may read differently after a
    // reload. An empty box reports -1, which becomes 0. If position 2 was chosen and only two
    // texts remain, the first is chosen.
    const int current = std::max(0, box->currentIndex());
    box->clear();
    for (const QString &id : ids)
        box->addItem(text(id));
    box->setCurrentIndex(current < box->count() ? current : 0);
}

// The years offered, keeping the chosen year when it still is, else `current`.
void fillYearBox(QComboBox *box, const QList<int> &years, int current)
{
    const QString chosen = box->currentText();
    box->clear();
    for (int y : years)
        box->addItem(QString::number(y));
    // On the first fill nothing is chosen and the current year is taken. A chosen year no longer
    // offered is not found, and the next step falls back to the current year. If that is not
    // offered either, the box stays without a choice and sbSearchClick() reads the year as 0.
    box->setCurrentIndex(box->findText(chosen.isEmpty() ? QString::number(current) : chosen));
    if (box->currentIndex() < 0)
        box->setCurrentIndex(box->findText(QString::number(current)));
}

// The fields that hold the tree's structure rather than figures; ReportGetValue() gives out no
// heading for them.
bool isKey(const QString &field)
{
    return field.compare(QLatin1String("FNo"), Qt::CaseInsensitive) == 0
        || field.compare(QLatin1String("FParent"), Qt::CaseInsensitive) == 0;
}

Connection &accountSet()
{
    return SYSDM()->ADOC;
}

} // namespace

// Only the reader is created here, as a child of the form. The panel stays empty until describe()
// is called.
template <class View>
AnalysisForm<View>::AnalysisForm(const QString &programCode, QWidget *parent)
    : View(programCode, parent), m_reader(new BackgroundReader(this))
{
}

template <class View>
AnalysisForm<View>::~AnalysisForm() = default;

// Call it once: a second call would add the controls, charts and actions again.
template <class View>
void AnalysisForm<View>::describe(AnalysisSpec spec)
{
    m_spec = std::move(spec);
    QWidget *panel = this->Panel1;
    QList<QWidget *> controls;
    // Only the controls the spec asks for are created. The rest of the class tests these pointers
    // to learn whether the form has a range, a year, a filter or a grouping. The list order is
    // their order on the panel.
    if (m_spec.period == AnalysisPeriod::Range) {
        lblDate = makeLabel(panel, "lblDate");
        edtFromDate = new DateEdit(panel);
        edtFromDate->setObjectName(QStringLiteral("edtFromDate"));
        edtToDate = new DateEdit(panel);
        edtToDate->setObjectName(QStringLiteral("edtToDate"));
        lblDate->setBuddy(edtFromDate);
        controls << lblDate << edtFromDate << edtToDate;
    } else if (m_spec.period == AnalysisPeriod::Year) {
        lblYear = makeLabel(panel, "lblYear");
        cbYear = makeBox(panel, "cbYear", lblYear);
        controls << lblYear << cbYear;
    }
    if (m_spec.filter) {
        lblClass = makeLabel(panel, "lblClass");
        cbClass = makeBox(panel, "cbClass", lblClass);
        controls << lblClass << cbClass;
    }
    if (!m_spec.groupings.isEmpty()) {
        lblType = makeLabel(panel, "lblType");
        cbType = makeBox(panel, "cbType", lblType);
        controls << lblType << cbType;
    }
    sbSearch = new QPushButton(panel);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    controls << sbSearch;
    for (QWidget *w : controls)
        this->Panel1Layout->addWidget(w);
    this->Panel1Layout->addStretch(1);
    QObject::connect(sbSearch, &QPushButton::clicked, this, [this] { this->runAction([this] { sbSearchClick(); }); });

    if (!m_spec.charts.isEmpty()) {
        auto *chartPanel = new QWidget(this);
        auto *row = new QHBoxLayout(chartPanel);
        row->setContentsMargins(0, 0, 0, 0);
        // m_charts runs parallel to m_spec.charts: SetInterface() and drawCharts() pair the two by
        // index.
        for (const AnalysisChart &c : m_spec.charts) {
            ChartView *chart = makeChart(this, c.name, c.legend);
            row->addWidget(chart, c.stretch);
            m_charts << chart;
        }
        chartPanel->setMinimumHeight(220);
        this->layout()->addWidget(chartPanel);
    }
    // Charts that follow the row are drawn again as the user moves. While rows are filled or
    // printed the current row changes too, and drawing each time would be wasted work.
    QObject::connect(&this->ADODataSet1, &DataSet::currentRowChanged, this, [this] {
        if (!m_filling)
            drawCharts(true);
    });

    // The open action (Ctrl+Enter) on the tool bar before locate, and the
    // pop-up menu of the view: open, a separator, locate, search.
    ActOpen = new QAction(this);
    ActOpen->setObjectName(QStringLiteral("ActOpen"));
    ActOpen->setIcon(actionIcon(ActOpen->objectName()));
    ActOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    ActOpen->setShortcutContext(Qt::WindowShortcut);
    this->addAction(ActOpen);
    this->ToolBar1->insertAction(this->ActLocate, ActOpen);
    QObject::connect(ActOpen, &QAction::triggered, this, [this] { this->runAction([this] { ActOpenExecute(); }); });
    QAbstractItemView *view;
    // The choice has to be made at compile time, because the branch not taken names a member its
    // form need not have.
    if constexpr (isTree<View>)
        view = this->dxDBTreeList1->view();
    else
        view = this->dxDBGrid1->view();
    auto *menu = new QMenu(this);
    menu->addAction(ActOpen);
    menu->addSeparator();
    menu->addAction(this->ActLocate);
    menu->addAction(this->ActSearch);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // An item view reports the position relative to its viewport, not to the widget with its
    // headers, so the viewport has to map it to the screen.
    QObject::connect(view, &QWidget::customContextMenuRequested, menu,
                     [view, menu](const QPoint &p) { menu->popup(view->viewport()->mapToGlobal(p)); });

    if constexpr (!isTree<View>)
        this->dxDBGrid1->setFooterVisible(true);
    // No result exists yet, so these are the spec's columns alone; a search may add more.
    showColumns(shownColumns());
    // The order matters: SetInterface() fills the boxes, then the dates get their starting range,
    // and only then does the search read both.
    this->runAction([this] {
        SetInterface();
        if (edtFromDate)
            setServerMonth(edtFromDate, edtToDate, accountSet());
        sbSearchClick();
    });
}

template <class View>
void AnalysisForm<View>::SetInterface()
{
    View::SetInterface();
    // The base form can ask for its texts before describe() has built the controls used below.
    if (!sbSearch)
        return;   // not described yet
    this->setWindowTitle(textOf(1));
    // A form has a range or a year, never both, so at most one of the two labels exists.
    if (QLabel *period = lblDate ? lblDate : lblYear)
        period->setText(text(m_spec.periodLabel));
    if (lblType)
        lblType->setText(text(m_spec.groupingLabel));
    sbSearch->setText(text(m_spec.searchText));
    if (lblClass)
        lblClass->setText(m_spec.filter->label());
    ActOpen->setText(text(m_spec.openText));
    // A chart without a title id keeps the title it already has.
    for (int i = 0; i < m_charts.size(); ++i) {
        if (!m_spec.charts.at(i).titleId.isEmpty())
            m_charts.at(i)->setTitle(text(m_spec.charts.at(i).titleId));
    }
    applyBands();
    if (cbType)
        fillTextBox(cbType, m_spec.groupings);
    if (cbClass)
        m_spec.filter->fill(cbClass);
    if (cbYear) {
        // The year comes from the server's date, so a wrong clock on the workstation does not
        // shift the years offered.
        const int current = Commfun::GetServerDate(accountSet()).date().year();
        fillYearBox(cbYear, m_spec.years(accountSet(), current), current);
    }
}

template <class View>
void AnalysisForm<View>::done(int result)
{
    // A read still running ends with the form.
    m_reader->cancel();
    View::done(result);
}

template <class View>
void AnalysisForm<View>::closeEvent(QCloseEvent *event)
{
    // Also when the form closes without being shown (done() runs only then).
    m_reader->cancel();
    View::closeEvent(event);
}

// After the base refresh the search runs again with what the panel shows now, which need not be
// the selection of the figures on screen.
template <class View>
void AnalysisForm<View>::RefreshEvent()
{
    View::RefreshEvent();
    sbSearchClick();
}

template <class View>
std::optional<AnalysisResult> AnalysisForm<View>::readFigures(AnalysisJob job)
{
    // A new search cancels the read in flight, whose caller then returns
    // without touching the result.
    const BusyWait busy(this);
    return m_reader->run<AnalysisResult>(accountSet(), std::move(job));
}

// Nothing of the shown result is changed until new figures have arrived, so a refused range or a
// cancelled read leaves the form as it was.
template <class View>
void AnalysisForm<View>::sbSearchClick()
{
    const std::optional<WaitCursor> wait = edtFromDate ? beginRangeSearch(edtFromDate, edtToDate) : beginSearch();
    if (!wait)
        return;
    AnalysisSelection selection;
    if (edtFromDate) {
        selection.from = edtFromDate->date();
        selection.to = edtToDate->date();
    } else if (cbYear) {
        // A year becomes its full range: 2024 gives 1 January to 31 December 2024. Without a
        // chosen year the number is 0, which gives invalid dates.
        selection.year = cbYear->currentText().toInt();
        selection.from = QDate(selection.year, 1, 1);
        selection.to = QDate(selection.year, 12, 31);
    }
    // No choice is -1 and becomes grouping 0. The box exists only when there are groupings, so the
    // upper bound is at least 0.
    if (cbType)
        selection.grouping = std::clamp(cbType->currentIndex(), 0, int(m_spec.groupings.size()) - 1);
    if (cbClass)
        selection.filter = m_spec.filter->value(cbClass);
    std::optional<AnalysisResult> figures = readFigures(m_spec.read(selection));
    if (!figures)
        return;
    m_result = std::move(*figures);
    // Stored together with the result: the drill-down opens the range these figures were read for,
    // even if the dates on the panel have been changed since.
    m_selection = selection;

    DataSet &data = this->ADODataSet1;
    // Set before the data set is touched, because closing, filling and moving to the first row can
    // all change the current row.
    m_filling = true;
    data.disableControls();
    data.close();
    // The result may bring its own columns, so the fields are defined anew for each search, and
    // they must be complete before createDataSet().
    data.clearFields();
    buildFields();
    data.createDataSet();
    showColumns(shownColumns());
    applyBands();
    if (m_result.table) {
        // Filled by the job in the data set's own form: handed over whole.
        RowSegment &table = *m_result.table;
        // Compares the number of columns and then each storage kind. A mismatch means the job and
        // buildFields() disagree on the layout, a programming error, and taking the rows over
        // would put values under the wrong fields.
        bool fits = table.width() == data.fieldCount();
        for (int f = 0; fits && f < table.width(); ++f)
            fits = table.kind(f) == RowSegment::kindOf(data.field(f).type);
        if (!fits)
            throw std::logic_error("an analysis table that does not fit its fields");
        // The table leaves m_result here, so the reference to it must not be used afterwards.
        data.appendRows(std::move(m_result.table));
    }
    // Else filled as posted records: a result of 100,000s of rows would
    // spend most of its time in the edit cycle of each.
    const int fieldCount = data.fieldCount();
    // The types are looked up once, not for each value of each row.
    QList<FieldType> types;
    for (int f = 0; f < fieldCount; ++f)
        types << data.field(f).type;
    // One buffer serves all rows, so each row has to write every place in it.
    std::vector<QVariant> filled(static_cast<size_t>(fieldCount));
    data.reserve(m_result.rows.size());
    for (const AnalysisRow &r : std::as_const(m_result.rows)) {
        int f = 0;
        // Writes the next field in its type. Values beyond the last field are dropped, which keeps
        // the index inside the buffer.
        const auto put = [&](const QVariant &value) {
            if (f < fieldCount) {
                filled[size_t(f)] = convertToFieldType(value, types.at(f));
                ++f;
            }
        };
        // Keys go in where buildFields() put them. In a tree, id 7 under parent 3 with the values
        // X and 5 is written as 7, X, 3, 5; in a keyed grid it is 7, X, 5.
        const bool keyed = isTree<View> || m_spec.keyed;
        if (keyed)
            put(r.id);
        for (qsizetype v = 0; v < r.values.size(); ++v) {
            put(r.values.at(v));
            if (isTree<View> && v == 0)
                put(r.parent);
        }
        if (isTree<View> && r.values.isEmpty())
            put(r.parent);
        // A row with too few values gets NULL in the rest; otherwise the values of the row before
        // would still stand there.
        while (f < fieldCount)
            filled[size_t(f++)] = QVariant();
        data.appendRaw(filled.data());
    }
    data.first();
    data.enableControls();
    if constexpr (isTree<View>)
        this->dxDBTreeList1->expandAll();
    this->takeRecordCount();
    // Charts of the whole result come first, then those that follow the row, once for the first
    // record. That single drawing replaces the ones held back during the fill.
    drawCharts(false);
    m_filling = false;
    drawCharts(true);
    // Called last, so the spec's hook finds rows, footers and charts already in place.
    if (m_spec.shown)
        m_spec.shown();
}

// The spec's fixed columns come first, then those the last result added. Fields, grid columns and
// footers are all built from this one list and so keep the same order.
template <class View>
QList<AnalysisColumn> AnalysisForm<View>::shownColumns() const
{
    return m_spec.columns + m_result.columns;
}

// The number is padded to three digits: 1 gives the program id followed by 01001, the text used as
// the window title.
template <class View>
QString AnalysisForm<View>::textId(int number) const
{
    return this->FProgramID + QStringLiteral("01%1").arg(number, 3, 10, QLatin1Char('0'));
}

template <class View>
QString AnalysisForm<View>::textOf(int number) const
{
    return text(textId(number));
}

// A text id wins over a label function; with neither the heading is empty.
template <class View>
QString AnalysisForm<View>::columnLabel(const AnalysisColumn &column) const
{
    return column.textId.isEmpty() ? (column.label ? column.label() : QString()) : text(column.textId);
}

// The order here is a contract with treeTable() and with the fill in sbSearchClick(), both of
// which place values by position.
template <class View>
void AnalysisForm<View>::buildFields()
{
    // A tree's keys: FNo first, FParent after the caption column.
    const QList<AnalysisColumn> columns = shownColumns();
    DataSet &data = this->ADODataSet1;
    const auto key = [&data](const char *name) {
        FieldDef def{QLatin1String(name), FieldType::Integer};
        def.visible = false;
        data.addField(def);
    };
    // A keyed grid gets FNo but no FParent. The key stays hidden and lets rowKey() find the record
    // behind a row.
    if (isTree<View> || m_spec.keyed)
        key("FNo");
    for (int i = 0; i < columns.size(); ++i) {
        const AnalysisColumn &c = columns.at(i);
        FieldDef def{c.field, c.type, c.size, columnLabel(c), c.format};
        data.addField(def);
        if (isTree<View> && i == 0)
            key("FParent");
    }
}

template <class View>
void AnalysisForm<View>::showColumns(const QList<AnalysisColumn> &columns)
{
    QList<GridColumn> shown;
    for (const AnalysisColumn &c : columns) {
        const bool number = c.type == FieldType::Integer || c.type == FieldType::Float;
        shown << GridColumn(c.field, c.textId, c.width, number ? Qt::AlignRight : Qt::Alignment{}, c.format);
    }
    if constexpr (isTree<View>)
        this->setTreeColumns(shown);
    else
        this->dxDBGrid1->setColumns(shown);
    for (const AnalysisColumn &c : columns) {
        switch (c.footer) {
        case AnalysisColumn::Footer::None:
            break;
        case AnalysisColumn::Footer::Figure: {
            const QString field = c.field;
            // The field name is copied into the function, since the column belongs to a list this
            // function may not outlive. The text is worked out when asked for, so it follows the
            // latest result.
            const auto footer = [this, field] { return footerText(field); };
            if constexpr (isTree<View>)
                this->dxDBTreeList1->setSummaryText(field, footer);
            else
                this->dxDBGrid1->setSummaryText(field, footer);
            break;
        }
        case AnalysisColumn::Footer::Sum:
        case AnalysisColumn::Footer::Average:
            // These two are computed by the grid from its rows; a Figure footer comes from the
            // result.
            this->dxDBGrid1->setSummary(c.field, c.footer == AnalysisColumn::Footer::Sum ? SummaryKind::Sum : SummaryKind::Average,
                                        c.footerFormat);
            break;
        }
    }
}

template <class View>
void AnalysisForm<View>::applyBands()
{
    if (!m_spec.bands)
        return;
    const QList<GridBand> bands = m_spec.bands();
    // The tree's bands are the grid's too: print and export read the grid.
    if constexpr (isTree<View>)
        this->dxDBTreeList1->setBands(bands);
    this->dxDBGrid1->setBands(bands);
}

// A text delivered with the result wins. Otherwise the footer value is formatted as the column
// asks, and a field that is not a shown column gives an empty text.
template <class View>
QString AnalysisForm<View>::footerText(const QString &field) const
{
    if (const auto text = m_result.footerTexts.constFind(field); text != m_result.footerTexts.cend())
        return *text;
    for (const AnalysisColumn &c : shownColumns()) {
        if (c.field == field)
            return formatFloat(c.footerFormat, footer(field));
    }
    return QString();
}

// Finds the key the job attached to the current record by matching FNo against the result's rows;
// the first match counts. Without a current row, an FNo field or a match the variant is invalid.
// The search is linear, so it suits one row and not a loop over all of them.
template <class View>
QVariant AnalysisForm<View>::rowKey() const
{
    const DataSet &data = this->ADODataSet1;
    if (!data.isActive() || data.row() < 0 || !data.hasField(QStringLiteral("FNo")))
        return QVariant();
    const qint64 id = data.value(QStringLiteral("FNo")).toLongLong();
    for (const AnalysisRow &r : m_result.rows) {
        if (r.id == id)
            return r.key;
    }
    return QVariant();
}

// Draws one of two groups: charts of the whole result, or charts that follow the current row. The
// second group needs a current row, while the first is drawn for an empty result as well.
template <class View>
void AnalysisForm<View>::drawCharts(bool rowCharts)
{
    const DataSet &data = this->ADODataSet1;
    if (rowCharts && (!data.isActive() || data.isEmpty() || data.row() < 0))
        return;
    for (int i = 0; i < m_charts.size(); ++i) {
        const AnalysisChart &c = m_spec.charts.at(i);
        if (c.followsRow != rowCharts || !c.draw)
            continue;
        ChartView *chart = m_charts.at(i);
        // A delayed drawing runs after this loop has ended, so it keeps its own copy of the draw
        // function and the chart's pointer instead of a reference to the loop's variables.
        if (c.waits)
            chart->drawLater([draw = c.draw, chart] { draw(*chart); });
        else
            c.draw(*chart);
    }
}

template <class View>
void AnalysisForm<View>::ActOpenExecute()
{
    const DataSet &data = this->ADODataSet1;
    if (!data.isActive() || data.isEmpty() || data.row() < 0)
        return;
    // Year 0 means the figures were read without a chosen year, so there is no range to open.
    if (cbYear && m_selection.year <= 0)
        return;
    if (!m_spec.drill)
        return;
    const AnalysisDrill &drill = *m_spec.drill;
    DrillDown list(drill.listClass);
    // The range and the selection have to be set before the search, the filter is applied to what
    // the search found, and the list is shown last.
    if (drill.rangeColumn)
        list.setRange(m_selection.from, m_selection.to, drill.rangeColumn());
    if (drill.select)
        drill.select(list);
    list.search();
    if (drill.filter)
        drill.filter(list);
    list.show();
}

template <class View>
void AnalysisForm<View>::BrowseEvent()
{
    ActOpenExecute();
}

template <class View>
void AnalysisForm<View>::PrintEvent()
{
    if (m_charts.isEmpty()) {
        View::PrintEvent();
        return;
    }
    // The rows are walked while printing; the charts keep the result shown.
    m_filling = true;
    // Clears the flag on every way out, an exception included. Left set, the charts would no
    // longer follow the row.
    const struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_filling};
    QList<PrintedChart> pictures;
    for (int i = 0; i < m_charts.size(); ++i) {
        // One chart goes by the program id alone; two get A and B behind it. The picture names
        // start at 2: Picture2, Picture3.
        const QString suffix = m_charts.size() > 1 ? QString(QLatin1Char('A' + i)) : QString();
        pictures.append({m_charts.at(i), this->FProgramID + suffix, QStringLiteral("Picture%1").arg(i + 2)});
    }
    printAnalysisForm(*this, this->ADODataSet1, pictures);
}

// An empty optional means the name is not a panel variable or the form lacks that control. It
// differs from an empty text, which is a valid answer and ends the lookup in ReportGetValue().
template <class View>
std::optional<QString> AnalysisForm<View>::panelValue(const QString &name) const
{
    if (lblDate && name == QLatin1String("ADate"))
        return lblDate->text();
    if (edtFromDate && name == QLatin1String("AFromDate"))
        return edtFromDate->text();
    if (edtToDate && name == QLatin1String("AToDate"))
        return edtToDate->text();
    if (lblYear && name == QLatin1String("AYear"))
        return lblYear->text();
    if (cbYear && name == QLatin1String("AYearValue"))
        return cbYear->currentText();
    if (lblType && name == QLatin1String("AType"))
        return lblType->text();
    if (cbType && name == QLatin1String("ATypeValue"))
        return cbType->currentText();
    return std::nullopt;
}

// The base form answers first and may be overruled, by the panel, then by the spec's variables,
// then by a column heading. A name none of them knows keeps the base form's value.
template <class View>
void AnalysisForm<View>::ReportGetValue(const QString &name, QVariant &value)
{
    View::ReportGetValue(name, value);
    if (const std::optional<QString> shown = panelValue(name)) {
        value = *shown;
        return;
    }
    for (const AnalysisVariable &v : std::as_const(m_spec.variables)) {
        if (name != v.name)
            continue;
        // A text id comes first, then a footer value in the variable's own format, and last the
        // footer just as the form shows it.
        if (!v.textId.isEmpty())
            value = text(v.textId);
        else if (!v.format.isEmpty())
            value = formatFloat(v.format, footer(v.footerOf));
        else
            value = footerText(v.footerOf);
        return;
    }
    const DataSet &data = this->ADODataSet1;
    // A report naming a field here gets the column's heading, not its value.
    if (data.hasField(name) && !isKey(name))
        value = data.field(name).displayLabel;
}

// The member bodies are in this source file, so a form on another base would fail to link until it
// is listed here. The lines stay at the end, after the definitions they instantiate.
template class AnalysisForm<TBas200_12Form>;
template class AnalysisForm<TBas200_11Form>;

} // namespace ck
