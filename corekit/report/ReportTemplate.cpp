/*
 * Turns report templates into JSON and back, and builds templates for plain lists from columns or
 * from a data set. A data set is first reduced to columns and band captions, taken from a grid
 * that shows it or else from its visible fields, and these are then laid out as title, column
 * header, data, summary and page footer bands. An object's x is measured on the page but its y
 * from the top of its band, and the layout, lookup and totals code all depend on that. A list too
 * wide for one page is shrunk within limits or split over several templates. Totals can be added
 * to a finished template afterwards.
 */
#include "corekit/report/ReportTemplate.h"

#include "corekit/base/TextStore.h"
#include "corekit/data/DataSet.h"
#include "corekit/report/GridContent.h"
#include "corekit/report/Report.h"
#include "corekit/ui/BrowseGrid.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace ck {

namespace {

struct KindName
{
    BandKind kind;
    const char *name;
};

// These names are what a template file stores. Changing one makes fromJson skip that band in files
// already saved, together with its objects, because an unknown band kind is passed over.
constexpr KindName kBandNames[] = {
    {BandKind::Title, "title"},
    {BandKind::PageHeader, "pageHeader"},
    {BandKind::ColumnHeader, "columnHeader"},
    {BandKind::GroupHeader, "groupHeader"},
    {BandKind::MasterData, "masterData"},
    {BandKind::DetailData, "detailData"},
    {BandKind::DetailFooter, "detailFooter"},
    {BandKind::GroupFooter, "groupFooter"},
    {BandKind::Summary, "summary"},
    {BandKind::PageFooter, "pageFooter"},
};

// Also stored in files. An object whose name is not found here is read as Text, so unlike a band
// it is kept.
constexpr std::pair<ObjectKind, const char *> kObjectNames[] = {
    {ObjectKind::Text, "text"},           {ObjectKind::Field, "field"},
    {ObjectKind::Aggregate, "aggregate"}, {ObjectKind::Picture, "picture"},
    {ObjectKind::Line, "line"},           {ObjectKind::Frame, "frame"},
};

constexpr std::pair<Qt::AlignmentFlag, const char *> kAlignNames[] = {
    {Qt::AlignLeft, "left"},   {Qt::AlignRight, "right"},     {Qt::AlignHCenter, "hcenter"},
    {Qt::AlignTop, "top"},     {Qt::AlignBottom, "bottom"},   {Qt::AlignVCenter, "vcenter"},
    {Qt::AlignJustify, "justify"},
};

// Writes one word per flag in table order, joined by a bar: right and vertically centred gives
// "right|vcenter".
QString alignToText(Qt::Alignment a)
{
    QStringList parts;
    for (const auto &[flag, name] : kAlignNames)
        if (a & flag)
            parts << QLatin1String(name);
    return parts.join(QLatin1Char('|'));
}

// Unknown words are ignored, and each direction that ends up without a flag gets a default, so the
// result has both a horizontal and a vertical part. "right" gives right and vertically centred; an
// empty text gives left and vertically centred.
Qt::Alignment alignFromText(const QString &text)
{
    Qt::Alignment a;
    for (const QString &part : text.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        for (const auto &[flag, name] : kAlignNames)
            if (part.trimmed() == QLatin1String(name))
                a |= flag;
    if (!(a & Qt::AlignHorizontal_Mask))
        a |= Qt::AlignLeft;
    if (!(a & Qt::AlignVertical_Mask))
        a |= Qt::AlignVCenter;
    return a;
}

QJsonArray rectToJson(const QRectF &r)
{
    return QJsonArray{r.x(), r.y(), r.width(), r.height()};
}

// The array holds x, y, width and height. With any other number of entries the object gets an 80
// by 18 box at the band's corner, so it still has a size.
QRectF rectFromJson(const QJsonValue &v)
{
    const QJsonArray a = v.toArray();
    if (a.size() != 4)
        return QRectF(0, 0, 80, 18);
    return QRectF(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble());
}

// Empty texts, a font size of zero, an invalid fill and a null picture are left out;
// objectFromJson restores the same empty state when the key is absent. The keys must match those
// read there.
QJsonObject objectToJson(const ReportObject &o)
{
    QJsonObject j;
    j[QStringLiteral("kind")] = objectKindName(o.kind);
    j[QStringLiteral("name")] = o.name;
    j[QStringLiteral("rect")] = rectToJson(o.rect);
    if (!o.text.isEmpty())
        j[QStringLiteral("text")] = o.text;
    if (!o.field.isEmpty())
        j[QStringLiteral("field")] = o.field;
    if (!o.function.isEmpty())
        j[QStringLiteral("function")] = o.function;
    if (!o.format.isEmpty())
        j[QStringLiteral("format")] = o.format;
    if (!o.fontFamily.isEmpty())
        j[QStringLiteral("font")] = o.fontFamily;
    if (o.fontSize > 0)
        j[QStringLiteral("fontSize")] = o.fontSize;
    j[QStringLiteral("bold")] = o.bold;
    j[QStringLiteral("italic")] = o.italic;
    j[QStringLiteral("underline")] = o.underline;
    j[QStringLiteral("color")] = o.color.name();
    if (o.fill.isValid())
        j[QStringLiteral("fill")] = o.fill.name();
    j[QStringLiteral("align")] = alignToText(o.alignment);
    j[QStringLiteral("frame")] = o.frame;
    j[QStringLiteral("frameWidth")] = o.frameWidth;
    j[QStringLiteral("wordWrap")] = o.wordWrap;
    j[QStringLiteral("stretch")] = o.stretch;
    // JSON has no binary type, so the picture is encoded as PNG in memory and stored as base64
    // text.
    if (!o.picture.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        o.picture.save(&buffer, "PNG");
        j[QStringLiteral("picture")] = QString::fromLatin1(png.toBase64());
    }
    return j;
}

// Every key may be missing: the object then becomes a black, unframed text that wraps and does not
// stretch, with frame width 1. This reader does not report errors.
ReportObject objectFromJson(const QJsonObject &j)
{
    ReportObject o;
    o.kind = objectKindFromName(j.value(QStringLiteral("kind")).toString()).value_or(ObjectKind::Text);
    o.name = j.value(QStringLiteral("name")).toString();
    o.rect = rectFromJson(j.value(QStringLiteral("rect")));
    o.text = j.value(QStringLiteral("text")).toString();
    o.field = j.value(QStringLiteral("field")).toString();
    o.function = j.value(QStringLiteral("function")).toString();
    o.format = j.value(QStringLiteral("format")).toString();
    o.fontFamily = j.value(QStringLiteral("font")).toString();
    o.fontSize = j.value(QStringLiteral("fontSize")).toDouble(0);
    o.bold = j.value(QStringLiteral("bold")).toBool();
    o.italic = j.value(QStringLiteral("italic")).toBool();
    o.underline = j.value(QStringLiteral("underline")).toBool();
    const QString color = j.value(QStringLiteral("color")).toString();
    o.color = color.isEmpty() ? QColor(Qt::black) : QColor(color);
    // Without the key the fill keeps its initial value, so no colour is set for an object that was
    // saved without one.
    const QString fill = j.value(QStringLiteral("fill")).toString();
    if (!fill.isEmpty())
        o.fill = QColor(fill);
    o.alignment = alignFromText(j.value(QStringLiteral("align")).toString());
    o.frame = j.value(QStringLiteral("frame")).toInt(0);
    o.frameWidth = j.value(QStringLiteral("frameWidth")).toDouble(1);
    o.wordWrap = j.value(QStringLiteral("wordWrap")).toBool(true);
    o.stretch = j.value(QStringLiteral("stretch")).toBool(false);
    const QString picture = j.value(QStringLiteral("picture")).toString();
    if (!picture.isEmpty())
        o.picture.loadFromData(QByteArray::fromBase64(picture.toLatin1()), "PNG");
    return o;
}

} // namespace

// Gives text, field and aggregate objects one common form. A field AMOUNT becomes ["AMOUNT"], and
// an aggregate on it without a function becomes [SUM("AMOUNT")]. Pictures, lines and frames give
// an empty string.
QString ReportObject::expression() const
{
    switch (kind) {
    case ObjectKind::Text:
        return text;
    case ObjectKind::Field:
        return field.isEmpty() ? QString() : QStringLiteral("[\"%1\"]").arg(field);
    case ObjectKind::Aggregate: {
        const QString fn = function.isEmpty() ? QStringLiteral("SUM") : function.toUpper();
        // COUNT is the one function handled without a field, because it counts records and needs
        // no value from them.
        if (fn == QLatin1String("COUNT") && field.isEmpty())
            return QStringLiteral("[COUNT()]");
        return QStringLiteral("[%1(\"%2\")]").arg(fn, field);
    }
    default:
        return QString();
    }
}

QString bandKindName(BandKind kind)
{
    for (const auto &k : kBandNames)
        if (k.kind == kind)
            return QLatin1String(k.name);
    return QString();
}

// Ignores case, so "MasterData" and "masterdata" both find the band. The empty optional lets the
// caller tell an unknown name from a real kind.
std::optional<BandKind> bandKindFromName(const QString &name)
{
    for (const auto &k : kBandNames)
        if (name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return k.kind;
    return std::nullopt;
}

QString objectKindName(ObjectKind kind)
{
    for (const auto &[k, name] : kObjectNames)
        if (k == kind)
            return QLatin1String(name);
    return QString();
}

std::optional<ObjectKind> objectKindFromName(const QString &name)
{
    for (const auto &[k, n] : kObjectNames)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return k;
    return std::nullopt;
}

// Bands and their objects are written in list order, and fromJson appends them in the same order,
// so the order survives saving and loading.
QByteArray ReportTemplate::toJson() const
{
    QJsonObject root;
    root[QStringLiteral("format")] = QStringLiteral("veerp-report");
    root[QStringLiteral("version")] = 1;
    root[QStringLiteral("title")] = title;
    root[QStringLiteral("pageWidth")] = pageSize.width();
    root[QStringLiteral("pageHeight")] = pageSize.height();
    root[QStringLiteral("margins")] =
        QJsonArray{margins.left(), margins.top(), margins.right(), margins.bottom()};
    root[QStringLiteral("font")] = fontFamily;
    root[QStringLiteral("fontSize")] = fontSize;
    root[QStringLiteral("keyField")] = keyField;
    QJsonArray bandArray;
    for (const ReportBand &b : bands) {
        QJsonObject jb;
        jb[QStringLiteral("kind")] = bandKindName(b.kind);
        jb[QStringLiteral("level")] = b.level;
        jb[QStringLiteral("top")] = b.top;
        jb[QStringLiteral("height")] = b.height;
        if (!b.condition.isEmpty())
            jb[QStringLiteral("condition")] = b.condition;
        QJsonArray objects;
        for (const ReportObject &o : b.objects)
            objects.append(objectToJson(o));
        jb[QStringLiteral("objects")] = objects;
        bandArray.append(jb);
    }
    root[QStringLiteral("bands")] = bandArray;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Fails only when the text is not valid JSON, is not an object or lacks the format marker. Within
// an accepted file, missing values get defaults. error may be null, and it is written only on
// failure.
std::optional<ReportTemplate> ReportTemplate::fromJson(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (doc.isNull() || !doc.isObject()
        || doc.object().value(QStringLiteral("format")).toString() != QLatin1String("veerp-report")) {
        // A null document means the parser failed and has a message of its own; otherwise the JSON
        // was readable but is something else.
        if (error)
            *error = doc.isNull() ? parseError.errorString() : QStringLiteral("not a report template");
        return std::nullopt;
    }
    const QJsonObject root = doc.object();
    ReportTemplate t;
    t.title = root.value(QStringLiteral("title")).toString();
    t.pageSize = QSizeF(root.value(QStringLiteral("pageWidth")).toDouble(794),
                        root.value(QStringLiteral("pageHeight")).toDouble(1123));
    const QJsonArray m = root.value(QStringLiteral("margins")).toArray();
    // The order is left, top, right, bottom, as toJson writes it. Any other length keeps the
    // margins a new template starts with.
    if (m.size() == 4)
        t.margins = QMarginsF(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
    t.fontFamily = root.value(QStringLiteral("font")).toString();
    t.fontSize = root.value(QStringLiteral("fontSize")).toDouble(9);
    t.keyField = root.value(QStringLiteral("keyField")).toString();
    for (const QJsonValue &vb : root.value(QStringLiteral("bands")).toArray()) {
        const QJsonObject jb = vb.toObject();
        const auto kind = bandKindFromName(jb.value(QStringLiteral("kind")).toString());
        if (!kind)
            continue;
        ReportBand b;
        b.kind = *kind;
        // Levels stay within 0 to 3, so a stored 7 becomes 3. Detail bands must have a level of at
        // least 1, since band() takes level 0 as a request for any level; a detail band stored
        // with 0 becomes level 1.
        b.level = std::clamp(jb.value(QStringLiteral("level")).toInt(0), 0, 3);
        if ((b.kind == BandKind::DetailData || b.kind == BandKind::DetailFooter) && b.level == 0)
            b.level = 1;
        b.top = jb.value(QStringLiteral("top")).toDouble(0);
        // A missing height gives 20 and a negative one gives 0. A band of height 0 is kept, but
        // bandAt can never find it.
        b.height = std::max(0.0, jb.value(QStringLiteral("height")).toDouble(20));
        b.condition = jb.value(QStringLiteral("condition")).toString();
        for (const QJsonValue &vo : jb.value(QStringLiteral("objects")).toArray())
            b.objects.append(objectFromJson(vo.toObject()));
        t.bands.append(b);
    }
    return t;
}

// A file that cannot be opened and one that cannot be parsed both return an empty optional; the
// text in error tells them apart.
std::optional<ReportTemplate> ReportTemplate::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    return fromJson(file.readAll(), error);
}

// Creates missing folders first. QSaveFile writes to a temporary file and replaces the target only
// in commit, so a failed write leaves an earlier template as it was.
bool ReportTemplate::save(const QString &path, QString *error) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(toJson()) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

// Level 0 matches a band of any level, and the first in list order wins. The pointer leads into
// the bands list, so adding or removing bands makes it invalid.
ReportBand *ReportTemplate::band(BandKind kind, int level)
{
    for (ReportBand &b : bands)
        if (b.kind == kind && (level == 0 || b.level == level))
            return &b;
    return nullptr;
}

// Shares the search of the other overload, which changes nothing in the template.
const ReportBand *ReportTemplate::band(BandKind kind, int level) const
{
    return const_cast<ReportTemplate *>(this)->band(kind, level);
}

// A band includes its top edge but not its bottom one. With bands at 40 to 60 and 60 to 80, y = 60
// belongs to the second, so touching bands never both claim a point.
ReportBand *ReportTemplate::bandAt(double y)
{
    for (ReportBand &b : bands)
        if (y >= b.top && y < b.top + b.height)
            return &b;
    return nullptr;
}

ReportObject *ReportTemplate::findObject(const QString &name)
{
    for (ReportBand &b : bands)
        for (ReportObject &o : b.objects)
            if (o.name.compare(name, Qt::CaseInsensitive) == 0)
                return &o;
    return nullptr;
}

// Expects the rectangle in page coordinates and stores it relative to its band: a top of 112 in a
// band starting at 100 becomes 12. The object's top edge alone chooses the band. When no band lies
// there, nothing is added and the result is false.
bool ReportTemplate::addObject(ReportObject object)
{
    ReportBand *b = bandAt(object.rect.top());
    if (!b)
        return false;
    object.rect.translate(0, -b->top);
    if (object.name.isEmpty())
        object.name = uniqueName(QStringLiteral("Memo"));
    b->objects.append(object);
    return true;
}

// Tries numbers from 1 upwards, so gaps are filled: with Memo1 and Memo3 present the next is
// Memo2. Case is ignored because findObject ignores it too, and names differing only in case could
// not be told apart there.
QString ReportTemplate::uniqueName(const QString &prefix) const
{
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        bool used = false;
        for (const ReportBand &b : bands)
            for (const ReportObject &o : b.objects)
                used = used || o.name.compare(name, Qt::CaseInsensitive) == 0;
        if (!used)
            return name;
    }
}

// Swaps width and height only when the orientation really changes, so repeated calls do not turn
// the page back. The margins stay on their sides.
void ReportTemplate::setLandscape(bool landscape)
{
    if (landscape != isLandscape())
        pageSize.transpose();
}

namespace {

// The font of the column captions.
QFont captionFont()
{
    // Pixels instead of points make the measured widths independent of the screen's resolution: 9
    // points at 96 per inch give 12 pixels.
    QFont font(reportFontFamily());
    font.setPixelSize(int(std::lround(9 * 96.0 / 72.0)));
    font.setBold(true);
    return font;
}

// The narrowest a column may print with its caption still whole in the two
// lines of the caption row: its longest word (a Chinese caption breaks
// between any two characters) and half the caption, with the padding.
double legibleCaptionWidth(const QString &caption, const QFontMetricsF &metrics)
{
    // Words are collected and measured one at a time. From 0x2E80 upwards each character counts as
    // a word of its own, as a line may break on either side of it.
    double longest = 0;
    QString word;
    const auto endWord = [&] {
        longest = std::max(longest, metrics.horizontalAdvance(word));
        word.clear();
    };
    for (const QChar ch : caption) {
        if (ch.isSpace()) {
            endWord();
        } else if (ch.unicode() >= 0x2E80) {
            endWord();
            word = ch;
            endWord();
        } else {
            word += ch;
        }
    }
    // The last word has no space after it, so it must be closed here or it would not be measured.
    endWord();
    return std::max(longest, metrics.horizontalAdvance(caption) / 2) + 8;
}

// The band cells over the printed columns `shown` (indexes into the band
// row's columns): each run of adjacent printed columns of one band.
QList<ColumnBand> bandsOver(const QList<int> &shown, const QList<ColumnBand> &bands)
{
    // The result is given in positions within shown, not in original column numbers. With columns
    // 0, 4 and 5 printed and a band over 0 to 5, the band yields two cells: one at position 0
    // spanning one column, and one at position 1 spanning two. The gap between 0 and 4 ends the
    // first run.
    QList<ColumnBand> out;
    for (const ColumnBand &b : bands) {
        for (int i = 0; i < shown.size();) {
            if (shown[i] < b.first || shown[i] >= b.first + b.count) {
                ++i;
                continue;
            }
            int n = 1;
            while (i + n < shown.size() && shown[i + n] == shown[i + n - 1] + 1 && shown[i + n] < b.first + b.count)
                ++n;
            out << ColumnBand{b.caption, i, n};
            i += n;
        }
    }
    std::sort(out.begin(), out.end(), [](const ColumnBand &a, const ColumnBand &b) { return a.first < b.first; });
    return out;
}

// Lays the bands out from the top margin down, with top as the running position. Object rectangles
// include the left margin in x but start again at 0 in y for each band.
ReportTemplate buildListTemplate(const QString &title, const QList<ReportColumn> &columns,
                                 const QList<ColumnBand> &bands, bool landscape)
{
    ReportTemplate t;
    t.title = title;
    double natural = 0;
    for (const ReportColumn &c : columns)
        natural += c.width;
    // Reads the page size at each call, so after the switch to landscape below it gives the new
    // width. The scale must therefore be worked out after that switch.
    auto printable = [&t] { return t.pageSize.width() - t.margins.left() - t.margins.right(); };
    if (landscape || natural > printable())
        t.setLandscape(true);
    // Columns are only ever shrunk, never stretched. With a natural width of 1500 and 1000
    // printable, a column of 150 prints at 100; a list that fits keeps its widths.
    const double scale = natural > printable() ? printable() / natural : 1.0;
    const double left = t.margins.left();
    const double width = printable();

    auto text = [&t](const QString &s, QRectF r, Qt::Alignment a, bool bold = false, int frame = 0) {
        ReportObject o;
        o.kind = ObjectKind::Text;
        o.text = s;
        o.rect = r;
        o.alignment = a;
        o.bold = bold;
        o.frame = frame;
        return o;
    };

    double top = t.margins.top();
    ReportBand titleBand{BandKind::Title, 0, top, 40, {}, {}};
    ReportObject titleText = text(QStringLiteral("[REPNM]"), QRectF(left, 4, width, 30),
                                  Qt::AlignHCenter | Qt::AlignVCenter, true);
    titleText.fontSize = 16;
    titleText.name = QStringLiteral("Title1");
    titleBand.objects << titleText;
    top += titleBand.height;

    // The band row sits in the column header, so it repeats with it on every page.
    const double bandRow = bands.isEmpty() ? 0 : 22;
    // A caption wider than its column wraps: the caption row then holds two lines.
    double captionRow = 22;
    {
        // Captions are compared with the scaled width, since that is the width they print in, with
        // 6 units kept for padding. One caption that is too wide raises the row for all columns.
        const QFontMetricsF metrics(captionFont());
        for (const ReportColumn &c : columns)
            if (metrics.horizontalAdvance(c.caption) + 6 > c.width * scale)
                captionRow = 36;
    }
    ReportBand header{BandKind::ColumnHeader, 0, top, captionRow + bandRow, {}, {}};
    ReportBand data{BandKind::MasterData, 0, 0, 20, {}, {}};
    ReportBand summary{BandKind::Summary, 0, 0, 22, {}, {}};
    // Holds one entry more than there are columns, the last being the right edge of the table, so
    // a band ending at the last column can still look up where it stops.
    QList<double> lefts;
    {
        double at = left;
        for (const ReportColumn &c : columns) {
            lefts << at;
            at += c.width * scale;
        }
        lefts << at;
    }
    QList<ReportObject> bandCells;
    for (int col = 0; !bands.isEmpty() && col < columns.size();) {
        // A column outside every band gets an empty cell, as the grid draws it.
        auto band = std::find_if(bands.begin(), bands.end(), [col](const ColumnBand &b) { return b.first == col; });
        // The span is at least 1, so the loop always moves on, and it never passes the last
        // column, so lefts is not read beyond its end.
        const int span = band == bands.end() ? 1 : std::clamp(band->count, 1, int(columns.size()) - col);
        ReportObject cell = text(band == bands.end() ? QString() : band->caption,
                                 QRectF(lefts[col], 0, lefts[col + span] - lefts[col], bandRow),
                                 Qt::AlignHCenter | Qt::AlignVCenter, true, FrameAll);
        cell.fill = QColor(0xEE, 0xEE, 0xEE);
        cell.wordWrap = false;
        cell.name = QStringLiteral("Band") + QString::number(bandCells.size() + 1);
        bandCells << cell;
        col += span;
    }
    bool anyFooter = false;
    double x = left;
    for (const ReportColumn &c : columns) {
        const double w = c.width * scale;
        ReportObject h = text(c.caption, QRectF(x, bandRow, w, captionRow), Qt::AlignHCenter | Qt::AlignVCenter,
                              true, FrameAll);
        h.fill = QColor(0xEE, 0xEE, 0xEE);
        header.objects << h;
        ReportObject v;
        v.kind = ObjectKind::Field;
        v.field = c.field;
        v.format = c.format;
        v.rect = QRectF(x, 0, w, 20);
        v.alignment = c.alignment | Qt::AlignVCenter;
        v.frame = FrameAll;
        v.stretch = true;
        v.name = QStringLiteral("Data") + QString::number(data.objects.size() + 1);
        data.objects << v;
        // Only columns with a footer text get a cell here. Whether there was any decides later
        // where the record count goes.
        if (!c.footer.isEmpty()) {
            anyFooter = true;
            ReportObject f = text(c.footer, QRectF(x, 0, w, 22), c.alignment | Qt::AlignVCenter,
                                  true, FrameAll);
            f.name = QStringLiteral("Footer") + QString::number(summary.objects.size() + 1);
            summary.objects << f;
        }
        x += w;
    }
    // Numbered before the band cells join the list, so Header3 is the caption of the third column
    // whether or not there is a band row.
    for (int i = 0; i < header.objects.size(); ++i)
        header.objects[i].name = QStringLiteral("Header") + QString::number(i + 1);
    header.objects += bandCells;
    top += header.height;
    data.top = top;
    top += data.height;
    summary.top = top;
    // With footer cells, which fill 0 to 22, the count moves below them to 24 and the band grows
    // to 44. Without them it sits at 2 in a band of 22. It spans the full width, which is how
    // addTotalsRow tells it from a column total.
    ReportObject count = text(Commfun::GetDBString(QStringLiteral("COM00004002"))
                                  + QStringLiteral("[COUNT()]"),
                              QRectF(left, anyFooter ? 24 : 2, width, 18), Qt::AlignLeft | Qt::AlignVCenter);
    count.name = QStringLiteral("RecordCount");
    summary.objects << count;
    summary.height = anyFooter ? 44 : 22;
    top += summary.height;

    ReportBand footer{BandKind::PageFooter, 0, top + 20, 24, {}, {}};
    ReportObject printed = text(QStringLiteral("[PRNNM]: [USENM]    [PRNDT]: [DATE]"),
                                QRectF(left, 4, width / 2, 18), Qt::AlignLeft | Qt::AlignVCenter);
    printed.name = QStringLiteral("PrintInfo");
    ReportObject page = text(Commfun::GetDBString(QStringLiteral("COM00004003"))
                                 + QStringLiteral(" [PAGE]/[PAGES]"),
                             QRectF(left + width / 2, 4, width / 2, 18), Qt::AlignRight | Qt::AlignVCenter);
    page.name = QStringLiteral("PageNo");
    ReportObject rule;
    rule.kind = ObjectKind::Line;
    rule.name = QStringLiteral("Line1");
    rule.rect = QRectF(left, 1, width, 0);
    footer.objects << rule << printed << page;

    t.bands << titleBand << header << data << summary << footer;
    return t;
}

} // namespace

// Returns one template whatever the width: columns that do not fit even in landscape are scaled
// down without a lower limit. listTemplates is the variant that splits instead.
ReportTemplate listTemplate(const QString &title, const QList<ReportColumn> &columns, const QList<ColumnBand> &bands)
{
    return buildListTemplate(title, columns, bands, false);
}

// Tries three layouts in turn: the columns as they are, then shrunk onto one landscape page, then
// spread over several templates. The templates of a split come in page order from left to right.
QList<ReportTemplate> listTemplates(const QString &title, const QList<ReportColumn> &columns,
                                    const QList<ColumnBand> &bands, bool landscape)
{
    const ReportTemplate portrait;
    const double portraitWidth = portrait.pageSize.width() - portrait.margins.left() - portrait.margins.right();
    // The printable width in landscape: the portrait height becomes the width, while the left and
    // right margins stay the same.
    const double page = portrait.pageSize.height() - portrait.margins.left() - portrait.margins.right();
    double natural = 0;
    for (const ReportColumn &c : columns)
        natural += c.width;
    if (natural <= (landscape ? page : portraitWidth))
        return {buildListTemplate(title, columns, bands, landscape)};

    // Wider than a portrait page: landscape, each column no narrower than
    // its caption needs and than most of its own width.
    constexpr double kLeast = 0.85;
    const QFontMetricsF metrics(captionFont());
    QList<double> least, wide;
    double leastSum = 0;
    for (const ReportColumn &c : columns) {
        const double caption = legibleCaptionWidth(c.caption, metrics);
        // A column 100 wide whose caption needs 92 may shrink to 92, not to 85, because the
        // caption outweighs the 0.85 share. Neither width goes below 24, and least never exceeds
        // wide.
        least << std::max({24.0, c.width * kLeast, caption});
        wide << std::max({24.0, c.width, caption});
        leastSum += least.last();
    }
    if (leastSum <= page) {
        // One page wide: shrink the columns evenly, none below its least.
        QList<double> widths = wide;
        // Columns that reach their least width are fixed and the others share what is left, which
        // may take several rounds. With a page of 1000, widths 800 and 300 and least widths 680
        // and 290, the first round gives about 727 and 290, the second 710 and 290, which fits.
        // Any small excess left after eight rounds is removed by the scaling in buildListTemplate.
        for (int round = 0; round < 8; ++round) {
            double fixed = 0, free = 0;
            for (int i = 0; i < widths.size(); ++i) {
                if (widths[i] <= least[i])
                    fixed += least[i];
                else
                    free += widths[i];
            }
            if (fixed + free <= page || free <= 0)
                break;
            const double scale = (page - fixed) / free;
            for (int i = 0; i < widths.size(); ++i)
                if (widths[i] > least[i])
                    widths[i] = std::max(least[i], widths[i] * scale);
        }
        QList<ReportColumn> fitted = columns;
        for (int i = 0; i < fitted.size(); ++i)
            fitted[i].width = widths[i];
        return {buildListTemplate(title, fitted, bands, true)};
    }

    // Too many for one page: the columns at their own width, as many as fit
    // on a page, the rest on the pages after; a narrow first column (the
    // row's code or name) repeats at the left so each row can be found.
    const bool repeatFirst = wide.value(0) <= page / 4;
    QList<QList<int>> parts;
    QList<int> part;
    qsizetype repeated = 0;   // columns of the part that repeat an earlier page's
    double used = 0;
    for (int i = 0; i < columns.size(); ++i) {
        // A part is closed only if it holds a column of its own besides the repeated one, so no
        // page shows just the repeated column. With a page of 1000 and widths 200, 500, 400 and
        // 300, the parts are columns 0, 1 and then 0, 2, 3. A column wider than the page is still
        // placed and is scaled down later.
        if (part.size() > repeated && used + wide[i] > page) {
            parts << part;
            part.clear();
            used = 0;
            repeated = 0;
            if (repeatFirst) {
                part << 0;
                used = wide[0];
                repeated = 1;
            }
        }
        part << i;
        used += wide[i];
    }
    if (!part.isEmpty())
        parts << part;
    QList<ReportTemplate> out;
    for (const QList<int> &p : std::as_const(parts)) {
        QList<ReportColumn> printed;
        for (int i : p) {
            ReportColumn c = columns[i];
            c.width = wide[i];
            printed << c;
        }
        // The band ranges refer to the full column list, so they are converted to positions within
        // this part first.
        out << buildListTemplate(title, printed, bandsOver(p, bands), true);
    }
    return out;
}

namespace {

// The columns and band row a data set prints with when no template is made
// for it.
QList<ReportColumn> defaultColumns(const DataSet &dataSet, QList<ColumnBand> *bands)
{
    // A grid that shows the data set gives its columns, captions and order;
    // one with bands comes first.
    const QAbstractItemView *view = bandViewOf(dataSet);
    if (!view)
        view = gridViewOf(dataSet);
    if (view) {
        const GridContent shown = gridLayout(view);
        QList<ReportColumn> columns;
        QHash<int, int> columnOf;   // shown column -> printed column
        for (int i = 0; i < shown.columns.size(); ++i) {
            const GridContentColumn &g = shown.columns[i];
            // Grid columns without a field in the data set have no value to print. Skipping them
            // shifts the later columns, which is why columnOf records where each one went.
            if (!dataSet.hasField(g.field))
                continue;
            const FieldDef &f = dataSet.field(g.field);
            ReportColumn c;
            c.field = f.name;
            c.caption = g.caption;
            c.format = g.format.isEmpty() ? f.displayFormat : g.format;
            c.width = std::max(24, g.width);
            const bool number = f.type == FieldType::Integer || f.type == FieldType::Float;
            // Numbers are aligned right whatever the grid does, except those shown as check boxes,
            // which get the grid's alignment back below.
            c.alignment = number ? Qt::Alignment(Qt::AlignRight) : g.alignment;
            // A number the grid shows as a check box prints as yes or no.
            if (g.type == FieldType::Boolean && f.type != FieldType::Boolean) {
                c.format = kCheckBoxFormat;
                c.alignment = g.alignment;
            }
            columnOf.insert(i, int(columns.size()));
            columns << c;
        }
        for (const ColumnBand &b : shown.bands) {
            // Columns of no data field are left out; a band keeps the rest.
            int first = -1, count = 0;
            // If a band covers shown columns 2 to 4 and column 3 has no field, columns 2 and 4
            // become printed columns 2 and 3, and the band starts at 2 with a count of 2. A band
            // that loses all its columns is dropped.
            for (int i = b.first; i < b.first + b.count; ++i)
                if (columnOf.contains(i)) {
                    if (first < 0)
                        first = columnOf.value(i);
                    ++count;
                }
            if (count > 0)
                *bands << ColumnBand{b.caption, first, count};
        }
        return columns;
    }
    QList<ReportColumn> columns;
    for (const FieldDef &f : dataSet.fields()) {
        if (!f.visible)
            continue;
        ReportColumn c;
        c.field = f.name;
        c.caption = f.label();
        c.format = f.displayFormat;
        switch (f.type) {
        case FieldType::Integer:
        case FieldType::Float:
            c.width = 70;
            c.alignment = Qt::AlignRight;
            break;
        case FieldType::Boolean:
            c.width = 40;
            c.alignment = Qt::AlignHCenter;
            break;
        case FieldType::Date:
            c.width = 80;
            break;
        case FieldType::DateTime:
            c.width = 120;
            break;
        default:
            // Six units for each character, within 50 and 220: size 5 gives 50, size 20 gives 120
            // and size 100 gives 220. A field without a size gets 120.
            c.width = std::clamp(f.size > 0 ? f.size * 6.0 : 120.0, 50.0, 220.0);
            break;
        }
        columns << c;
    }
    return columns;
}

} // namespace

ReportTemplate defaultTemplate(const DataSet &dataSet, const QString &title)
{
    QList<ColumnBand> bands;
    const QList<ReportColumn> columns = defaultColumns(dataSet, &bands);
    return listTemplate(title, columns, bands);
}

// Takes the same columns as defaultTemplate but may return several templates when they do not fit
// on one page.
QList<ReportTemplate> defaultTemplates(const DataSet &dataSet, const QString &title)
{
    QList<ColumnBand> bands;
    const QList<ReportColumn> columns = defaultColumns(dataSet, &bands);
    return listTemplates(title, columns, bands);
}

// Finds the field of an object that prints nothing else. [AMOUNT] and ["AMOUNT"] both give AMOUNT,
// while "Total [AMOUNT]" and [COUNT()] give an empty string because the whole text must be a
// single bracketed name.
QString printedField(const ReportObject &object)
{
    if (object.kind == ObjectKind::Field)
        return object.field;
    if (object.kind != ObjectKind::Text)
        return QString();
    static const QRegularExpression whole(QStringLiteral(R"re(^\s*\[\s*"?([A-Za-z_][A-Za-z0-9_]*)"?\s*\]\s*$)re"));
    const QRegularExpressionMatch m = whole.match(object.text);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Puts a row of totals at the top of the summary band, each under the data column of its field.
// The template is left unchanged when there is no data band, when no total belongs to a printed
// column, or when the summary already has cells of this kind.
void addTotalsRow(ReportTemplate &t, const QHash<QString, QString> &totals)
{
    const ReportBand *data = t.band(BandKind::MasterData);
    if (totals.isEmpty() || !data)
        return;
    // Keys are lowered here and again at each lookup, so field names match regardless of case.
    QHash<QString, QString> byField;
    for (auto it = totals.cbegin(); it != totals.cend(); ++it)
        byField.insert(it.key().toLower(), it.value());
    // A copy, because inserting a summary band below can move the bands in memory and make data
    // invalid; the cells are built from these objects after that.
    QList<ReportObject> columns = data->objects;
    columns.removeIf([](const ReportObject &o) { return printedField(o).isEmpty(); });
    // Objects may be stored in any order. Sorting by left edge makes the first entry the leftmost
    // column, which is where the row's caption may go.
    std::sort(columns.begin(), columns.end(),
              [](const ReportObject &a, const ReportObject &b) { return a.rect.left() < b.rect.left(); });
    bool any = false;
    for (const ReportObject &c : columns)
        any = any || byField.contains(printedField(c).toLower());
    if (!any)
        return;

    constexpr double kRow = 22;
    const double width = t.pageSize.width() - t.margins.left() - t.margins.right();
    ReportBand *summary = t.band(BandKind::Summary);
    if (summary) {
        for (const ReportObject &o : summary->objects) {
            const bool cell = o.kind == ObjectKind::Text || o.kind == ObjectKind::Field || o.kind == ObjectKind::Aggregate;
            // A cell in the first 22 units and narrower than 60 per cent of the page counts as a
            // column total. The full-width record count does not, so a list without footers still
            // gets its totals.
            if (cell && o.rect.top() < kRow && o.rect.width() < width * 0.6)
                return;   // the designer's own totals
        }
    } else {
        ReportBand made;
        made.kind = BandKind::Summary;
        made.top = data->top + data->height;
        // Starts at zero because the height of the new row is added below for new and existing
        // bands alike.
        made.height = 0;
        // After the data bands and footers, before the page footer.
        qsizetype at = t.bands.size();
        for (qsizetype i = 0; i < t.bands.size(); ++i)
            if (t.bands[i].kind == BandKind::PageFooter) {
                at = i;
                break;
            }
        t.bands.insert(at, made);
        // Taken after the insertion, as pointers obtained before it no longer hold.
        summary = &t.bands[at];
    }
    // Existing content moves down by 24, the row and a gap of 2: a record count at 2 goes to 26,
    // and a band 22 high becomes 46.
    for (ReportObject &o : summary->objects)
        o.rect.translate(0, kRow + 2);
    summary->height += kRow + 2;

    QList<ReportObject> row;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const ReportObject &c = columns[i];
        const auto total = byField.constFind(printedField(c).toLower());
        // The leftmost column carries the caption only when it has no total itself; if it has one,
        // the row prints without a caption.
        const bool caption = i == 0 && total == byField.cend();
        if (total == byField.cend() && !caption)
            continue;
        ReportObject cell;
        cell.kind = ObjectKind::Text;
        cell.text = caption ? Commfun::GetDBString(QStringLiteral("CKR00001111"), 1) : *total;
        cell.rect = QRectF(c.rect.left(), 0, c.rect.width(), kRow);
        cell.alignment = caption ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter) : c.alignment;
        cell.frame = FrameAll;
        cell.bold = true;
        cell.wordWrap = false;
        row << cell;
    }
    for (qsizetype i = 0; i < row.size(); ++i) {
        // Each cell is named and inserted before the next one is named, because uniqueName sees
        // only objects already in the template; naming them all first would give them the same
        // name. Inserting at i keeps the row in column order ahead of the older objects.
        row[i].name = t.uniqueName(QStringLiteral("Total"));
        summary->objects.insert(i, row[i]);
    }
}

} // namespace ck
