// A report template: page, bands and the objects on them.
//
// Units: report units of 1/96 inch; an A4 page is 794 x 1123. An object's x
// is measured from the page's left edge, its y from the top of its band;
// the band's `top` is where
// the designer draws it on the page, so an object placed at a page position
// belongs to the band whose range [top, top + height) holds its y.
//
// File format (".frf", UTF-8 JSON, written by save()):
//   { "format": "veerp-report", "version": 1,
//     "title": "...", "pageWidth": 794, "pageHeight": 1123,
//     "margins": [left, top, right, bottom], "font": "", "fontSize": 9,
//     "keyField": "",
//     "bands": [ { "kind": "masterData", "level": 0, "top": 200, "height": 20,
//                  "condition": "",
//                  "objects": [ { "kind": "text", "name": "Memo1",
//                                 "rect": [x, y, w, h], "text": "[USENM]",
//                                 "field": "", "function": "", "format": "",
//                                 "font": "", "fontSize": 0, "bold": false,
//                                 "italic": false, "underline": false,
//                                 "color": "#000000", "fill": "",
//                                 "align": "left|vcenter", "frame": 15,
//                                 "frameWidth": 1, "wordWrap": true,
//                                 "stretch": false, "picture": "<base64 PNG>" } ] } ] }
// Band kinds: title, pageHeader, columnHeader, groupHeader, masterData,
// detailData, detailFooter, groupFooter, summary, pageFooter; detail bands
// carry their level 1..3. Object kinds: text, field, aggregate, picture,
// line, frame. Unknown keys are ignored; missing keys take the defaults.
//
// Text objects hold literal text with expressions in square brackets:
//   [USENM]             a report variable: the form's value callback, or a
//                       built-in (PAGE, PAGES, DATE, TIME, LINE, REPNM)
//   ["FTotal"]          the field FTotal of the band's data set (or of an
//                       outer one); Master."FTotal" and Detail1."FName" too
//   [SUM(["FTotal"])/2] aggregates SUM AVG COUNT MIN MAX over the band's
//                       rows (summary: all master rows; group footer: the
//                       group; detail footer: the details of the master row;
//                       page footer: the master rows of the page)
//   'text' is a literal, + - * / and parentheses work on numbers, + joins texts.
// A bare name that the callback leaves unanswered falls back to a field of
// that name. A bracket that does not parse is printed as it is.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMarginsF>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <optional>

namespace ck {

class DataSet;

enum class BandKind {
    Title,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    MasterData,
    DetailData,
    DetailFooter,
    GroupFooter,
    Summary,
    PageFooter,
};

enum class ObjectKind { Text, Field, Aggregate, Picture, Line, Frame };

// Frame sides of an object.
enum FrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct ReportObject
{
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF rect;                // relative to the band's top
    QString text;               // text objects
    QString field;              // field and aggregate objects
    QString function;           // aggregate objects: SUM, AVG, COUNT, MIN, MAX
    QString format;             // number or date format; the field's display format when empty
    QString fontFamily;         // the template's font when empty
    double fontSize = 0;        // points; the template's size when 0
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    QColor fill;                // invalid: transparent
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int frame = 0;              // FrameSide bits
    double frameWidth = 1;
    bool wordWrap = true;
    bool stretch = false;       // grows with its text; the band grows with it
    QImage picture;             // picture objects (loaded at run time or kept in the file)

    // The expression text a text, field or aggregate object prints.
    QString expression() const;
};

struct ReportBand
{
    BandKind kind = BandKind::MasterData;
    int level = 0;              // detail bands: 1..3
    double top = 0;             // design position on the page
    double height = 20;
    QString condition;          // group headers: the expression whose change starts a group
    QList<ReportObject> objects;
};

struct ReportTemplate
{
    QString title;
    QSizeF pageSize{794, 1123};
    QMarginsF margins{38, 38, 38, 38};
    QString fontFamily;         // the language's CJK font when empty
    double fontSize = 9;
    QString keyField;           // field compared with the key of SelectReport; the first field when empty
    QList<ReportBand> bands;

    QByteArray toJson() const;
    // nullopt and *error set when the text is no template.
    static std::optional<ReportTemplate> fromJson(const QByteArray &json, QString *error = nullptr);
    static std::optional<ReportTemplate> load(const QString &path, QString *error = nullptr);
    bool save(const QString &path, QString *error = nullptr) const;

    // First band of that kind (and level for detail bands); nullptr when none.
    ReportBand *band(BandKind kind, int level = 0);
    const ReportBand *band(BandKind kind, int level = 0) const;
    // The band whose design range holds the page position y; nullptr when none.
    ReportBand *bandAt(double y);
    // The object of that name in any band (case ignored); nullptr when none.
    ReportObject *findObject(const QString &name);
    // Adds `object` whose rect is in page coordinates to the band at its top
    // edge; false (nothing added) when no band lies there.
    bool addObject(ReportObject object);
    // A name "<prefix><n>" no object has yet.
    QString uniqueName(const QString &prefix) const;

    bool isLandscape() const { return pageSize.width() > pageSize.height(); }
    void setLandscape(bool landscape);
};

// One printed column of a generated template.
struct ReportColumn
{
    QString field;
    QString caption;
    double width = 80;          // report units; scaled to the page when too wide
    Qt::Alignment alignment = Qt::AlignLeft;
    QString format;
    QString footer;             // literal footer text; empty for none
};

// A caption over `count` adjacent columns starting at column `first` (a
// band of a grid). Columns that no band covers get an empty cell.
struct ColumnBand
{
    QString caption;
    int first = 0;
    int count = 1;
};

// A list template: title, column captions, one framed row per record,
// footers, record count, print date and page numbers. Landscape when the
// columns do not fit a portrait page. With `bands`, a row of band captions
// stands above the column captions; both repeat on every page.
ReportTemplate listTemplate(const QString &title, const QList<ReportColumn> &columns,
                            const QList<ColumnBand> &bands = {});
// The list of `columns` in as many templates as it needs to stay readable:
// one portrait page wide when it fits (landscape when `landscape`); else
// landscape, the columns shrunk at most a little and never below their
// caption's longest word; else the columns at their own width as many as fit
// a landscape page, the rest in the next templates, each repeating a narrow
// first column, its captions and band row on every page (Report::setTemplates).
QList<ReportTemplate> listTemplates(const QString &title, const QList<ReportColumn> &columns,
                                    const QList<ColumnBand> &bands = {}, bool landscape = false);
// listTemplate over the visible fields of `dataSet` (widths from field
// sizes). When a grid or tree list shows `dataSet` (ck::BrowseGrid,
// ck::TreeList; one with bands first), its visible columns are printed in
// its order, with its captions and under its band row, so a form printed
// without a template of its own looks like its grid.
ReportTemplate defaultTemplate(const DataSet &dataSet, const QString &title);
// The same columns in the templates listTemplates makes of them.
QList<ReportTemplate> defaultTemplates(const DataSet &dataSet, const QString &title);

// The field a master-data object prints (a field object, or a text that is
// just ["Field"] or [Field]); empty for anything else.
QString printedField(const ReportObject &object);

// Adds the totals of a printed tree as the first row of the summary band
// (made when the template has none): each text of `totals` (field -> the
// footer text the screen shows) under the master-data object that prints
// that field, "Total" under the first column when it has none. A template
// whose summary band already starts with cells of column width keeps its
// own totals; nothing is added then, nor when `totals` is empty.
void addTotalsRow(ReportTemplate &t, const QHash<QString, QString> &totals);

QString bandKindName(BandKind kind);
std::optional<BandKind> bandKindFromName(const QString &name);
QString objectKindName(ObjectKind kind);
std::optional<ObjectKind> objectKindFromName(const QString &name);

} // namespace ck
