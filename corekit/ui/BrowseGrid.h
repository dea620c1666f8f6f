// The browse grid of every list form (dxDBGrid1, dbgMaster): a read-mostly
// view over a ck::DataSet with declared columns, summary footers, a record
// count footer, a group panel (drag a column header onto it to group the
// rows), per-row and per-cell styles, fixed columns on the left, bands (a
// caption row over groups of columns) and a column layout kept per form in
// the user's settings.
//
// The grid shows a model over the data set; it never copies rows into item
// widgets, so 100,000 rows scroll as smoothly as ten. The grid's current row
// follows the data set's current row and the other way round.
//
//     dxDBGrid1->setDataSet(&ADOQuery1);
//     dxDBGrid1->setColumns({{"T510_001", "TAS51001002", 90},
//                            {"T510_012", "TAS51001012", 70, Qt::AlignRight, "0.00"}});
//     dxDBGrid1->setSummary("T510_012", ck::SummaryKind::Sum, ",0.00");
//     dxDBGrid1->setRecordCountFooter("T510_001");
#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

class QTreeView;
class QModelIndex;

namespace ck {

class DataSet;

// One column as a form declares it. An empty textId keeps the field's own
// display label; width 0 lets the grid choose.
struct GridColumn
{
    GridColumn(const QString &field = QString(), const QString &textId = QString(), int width = 0,
               Qt::Alignment alignment = {}, const QString &format = QString(), bool visible = true)
        : field(field), textId(textId), width(width), alignment(alignment), format(format), visible(visible)
    {
    }

    QString field;
    QString textId;
    int width = 0;
    Qt::Alignment alignment = {};
    QString format;          // number format (ck::formatFloat) or date pattern
    bool visible = true;
};

// A band: one caption in a row above the column headers, spanning `fields`
// (they are moved next to each other, in this order). The caption is the
// kind 1 text of `textId`, or `caption` when textId is empty. The columns of
// a fixed band go to the left and stay there while the rest scroll.
//
//     grid->setBands({{"TAS41001020", {"FTotal1", "FDone1", "FRate1"}},
//                     {"TAS41001021", {"FTotal2", "FDone2", "FRate2"}}});
struct GridBand
{
    GridBand(const QString &textId = QString(), const QStringList &fields = QStringList(), bool fixed = false)
        : textId(textId), fields(fields), fixed(fixed)
    {
    }

    QString textId;
    QStringList fields;
    bool fixed = false;
    QString caption;
};

// A column format that shows a check box for a flag (1/0, true/false)
// in place of the value.
inline const QString kCheckBoxFormat = QStringLiteral("[x]");

enum class SummaryKind { None, Sum, Count, Average, Min, Max, Custom };

// How one cell is drawn; the style hook fills what it wants to change.
// Group rows never reach the hook; selected cells keep the selection colours.
struct CellStyle
{
    std::optional<QColor> textColor;
    std::optional<QColor> background;
    bool bold = false;
};

// Formats `value` of a field of type `type` with a display format: numbers
// through ck::formatFloat, dates and date-times through the date pattern;
// an empty format gives the plain text.
QString formatGridValue(const QVariant &value, int fieldType, const QString &format);

class BrowseGrid : public QWidget
{
    Q_OBJECT

public:
    explicit BrowseGrid(QWidget *parent = nullptr);
    ~BrowseGrid() override;

    void setDataSet(DataSet *dataSet);
    DataSet *dataSet() const;
    // The grid that shows `dataSet` (the last one set on it), or nullptr.
    static BrowseGrid *showing(const DataSet *dataSet);
    // (field, caption) of every shown column, in the order shown: what the
    // filter and locate dialogs offer, named as the user sees them.
    QList<std::pair<QString, QString>> fieldCaptions() const;

    // --- columns ----------------------------------------------------------
    // Shows these columns in this order; an empty list shows every visible
    // field of the data set. Captions come from the text ids (kind 1).
    void setColumns(const QList<GridColumn> &columns);
    QList<GridColumn> columns() const;
    // Field names of the shown columns in visual order (after moves and
    // hidden columns left out).
    QStringList visibleFields() const;
    void setColumnVisible(const QString &field, bool visible);
    void setColumnCaption(const QString &field, const QString &caption);
    QString columnCaption(const QString &field) const;
    void setColumnFormat(const QString &field, const QString &format);
    // Reloads captions from the text ids (after a change of language).
    void reloadCaptions();
    // The text a cell shows (visual row of the flat list, field).
    QString cellText(int row, const QString &field) const;

    // --- footers ------------------------------------------------------------
    void setFooterVisible(bool visible);
    bool isFooterVisible() const;
    // Sum, Count, Average, Min or Max over the shown rows, formatted with
    // `format` (ck::formatFloat; plain text when empty). Amount fields
    // (FieldDef::amount) add up exactly as ck::Money; their average rounds
    // half away from zero.
    void setSummary(const QString &field, SummaryKind kind, const QString &format = QString());
    // A footer whose text the form supplies (asked again at every refresh).
    void setSummaryText(const QString &field, std::function<QString()> text);
    // The footer of `field` shows "COM00004002" followed by the record count:
    // recordCount() of the data set unless setRecordCount() gave one.
    void setRecordCountFooter(const QString &field);
    void setRecordCount(int count);
    void clearRecordCount();
    // The busy mark while rows are still arriving: the record count footer
    // says the search goes on ("CKU10001012").
    void setBusy(bool busy);
    bool isBusy() const;
    int recordCount() const;
    // The footer text of a column as it is drawn.
    QString footerText(const QString &field) const;
    // The computed summary value (before formatting; a ck::Money for amount
    // fields); invalid when none.
    QVariant summaryValue(const QString &field) const;

    // --- grouping -------------------------------------------------------------
    void setGroupPanelVisible(bool visible);
    bool isGroupPanelVisible() const;
    void groupBy(const QString &field);
    void ungroup(const QString &field);
    void clearGrouping();
    QStringList groupedFields() const;
    // Number of top-level group rows (0 when not grouped).
    int groupCount() const;

    // --- styles -----------------------------------------------------------------
    using StyleHook = std::function<void(int dataSetRow, const QString &field, CellStyle &style)>;
    // Called for every data cell drawn; nullptr removes it.
    void setStyleHook(StyleHook hook);
    // Header background (the workbenches' header colour).
    void setHeaderColor(const QColor &color);

    // --- fixed columns ------------------------------------------------------------
    // The first `count` visible columns stay in place while the rest scroll.
    void setFixedColumns(int count);
    int fixedColumns() const;

    // --- bands ------------------------------------------------------------------------
    // Shows the band row above the column headers. Columns in no band get an
    // empty band cell; a field named by several bands belongs to the first.
    // When fixed bands are given, the fixed columns become exactly their
    // visible columns; clearing the bands restores the count set before.
    void setBands(const QList<GridBand> &bands);
    void clearBands();
    QList<GridBand> bands() const;
    // The band row (hidden while no bands are set).
    QWidget *bandHeader() const;

    // --- layout ---------------------------------------------------------------------
    // Column order, widths and visibility under `key` of the user settings.
    void saveLayout(const QString &key) const;
    bool loadLayout(const QString &key);

    // --- navigation -------------------------------------------------------------------
    QTreeView *view() const;
    // The data-set row of a view index; -1 for group rows.
    int dataSetRow(const QModelIndex &index) const;
    // Selects the data set's current row in the view.
    void syncToDataSet();
    // The notice the group panel shows (" " + text of "NOT10001012"), empty
    // when columns are grouped or the panel is hidden. It is said once: the
    // grid's own area stays blank when the grid is empty.
    QString groupPanelNotice() const;

Q_SIGNALS:
    void doubleClicked();
    void groupingChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Gives the model's sections the declared widths and hidden state.
    void applyDeclaredColumns();
    friend class GroupPanel;
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace ck
