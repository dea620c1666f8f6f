/*
 * Lays banded templates out into pages of placed objects with finished texts, then paints those
 * pages to a PDF or a printer. prepare() runs one ReportLayout per template, each adding to the
 * pages of the one before, and fills in the page count at the end. Setters that affect the content
 * clear the prepared flag, and saving, printing or previewing lays out again when it is not set.
 * During layout, ReportLayout also answers the names and aggregates in expressions, from the
 * level, rows and scope that printBand has set. Positions are in units of 1/96 inch, scaled to the
 * device when painted.
 */
#include "corekit/report/Report.h"

#include "corekit/base/Money.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Session.h"
#include "corekit/data/DataSet.h"
#include "corekit/report/GridContent.h"
#include "corekit/report/ReportDesigner.h"
#include "corekit/report/ReportExpression.h"
#include "corekit/report/ReportPreview.h"
#include "corekit/ui/BrowseGrid.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QPointer>
#include <QtGui/QFontDatabase>
#include <QtGui/QRawFont>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>

#include <algorithm>
#include <array>
#include <cmath>

namespace ck {

namespace {

// Stands for the page count until the last page is known.
const QString kPagesMarker = QStringLiteral("\u0001PAGES\u0001");

// One detail level. masterFields and detailFields are matched pairwise by position. The data set
// is not owned, and the QPointer turns null when it is destroyed.
struct Binding
{
    QPointer<DataSet> dataSet;
    QStringList masterFields;
    QStringList detailFields;
    Report::Event onParentRow;
};

// Sum, least and greatest of the values added.
template <typename T>
struct Totals
{
    // The zero start of least and greatest must not count as a value. With `any` false the first
    // value replaces it, so adding 5 and then 3 gives a least of 3, not 0.
    T sum{}, least{}, greatest{};
    bool any = false;

    void add(T x)
    {
        least = any ? std::min(least, x) : x;
        greatest = any ? std::max(greatest, x) : x;
        sum += x;
        any = true;
    }
};

QString valueText(const report::Value &v, const QString &objectFormat)
{
    const QVariant &value = v.value;
    // The object's own format wins over the one that came with the value. With the check-box
    // format a valid value of another type is read as on or off too.
    const bool checkBox = (objectFormat.isEmpty() ? v.format : objectFormat) == kCheckBoxFormat;
    if (value.typeId() == QMetaType::Bool || (checkBox && value.isValid())) {
        // A check-box column may hold 0/1 or "Y"/"N", as the grid reads it.
        const bool on = value.typeId() == QMetaType::QString
                            ? value.toString() == QLatin1String("Y") || value.toString() == QLatin1String("1")
                            : value.toBool();
        return Commfun::GetDBString(on ? QStringLiteral("CKR00001001") : QStringLiteral("CKR00001002"));
    }
    // Everything else prints the way grids show it.
    return gridValueText(value, objectFormat.isEmpty() ? v.format : objectFormat);
}

// The family is taken from the object, then the template, then the report default, and the size
// likewise, ending at 9 points. Nine points are 9 * 96 / 72 = 12 units.
QFont objectFont(const ReportObject &o, const ReportTemplate &t)
{
    QFont font(!o.fontFamily.isEmpty() ? o.fontFamily
               : !t.fontFamily.isEmpty() ? t.fontFamily
                                         : reportFontFamily());
    const double points = o.fontSize > 0 ? o.fontSize : (t.fontSize > 0 ? t.fontSize : 9);
    // Pixel sizes are in report units, so the text scales with the page.
    font.setPixelSize(std::max(1, int(std::lround(points * 96.0 / 72.0))));
    font.setBold(o.bold);
    font.setItalic(o.italic);
    font.setUnderline(o.underline);
    // Shaped glyphs (alternates after Latin letters) get no ToUnicode entry in
    // Qt's PDF output, so their text could not be copied or searched.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// evaluateBand measures with these flags and paintPage draws with them. If the two differed,
// stretched objects would get a height that does not fit their text.
int textFlags(const ReportObject &o)
{
    return int(o.alignment) | (o.wordWrap ? int(Qt::TextWordWrap) : 0);
}

// Blank space in report units between an object's left and right edges and its text. Measuring
// takes it off the width on both sides, as painting does.
constexpr double kPadding = 2;

} // namespace

// A change to the report clears `prepared` but leaves `pages` as they were, so until the next
// prepare() they show the former state.
struct Report::Private
{
    ReportTemplate templ;
    QString fileName;
    QPointer<DataSet> master;
    // Indexed by level to save converting; entry 0 is not used, as level 0 is the master.
    std::array<Binding, 4> details;   // [1..3]
    QVariant key;
    ValueCallback callback;
    Event onPrint;
    QString title;
    QList<ReportTemplate> continuations;
    QList<PreparedPage> pages;
    bool prepared = false;
};

// Lays a template out into pages.
class ReportLayout : public report::ExprContext
{
public:
    // Lays `t` out after the pages `before` (a continuation starts a page
    // of its own; page numbers count on).
    ReportLayout(Report::Private &d, const ReportTemplate &t, QList<PreparedPage> before = {})
        : d(d), t(t), m_pages(std::move(before)), m_firstPage(int(m_pages.size()))
    {
    }

    // The pages so far; "[PAGES]" is left as a marker for replacePageCount.
    QList<PreparedPage> run()
    {
        // Layout moves the current record of each data set, so the positions are kept here and
        // restored at the end. -1 means there is nothing to restore.
        std::array<Bookmark, 4> saved{-1, -1, -1, -1};
        if (d.master)
            saved[0] = d.master->bookmark();
        for (int l = 1; l <= 3; ++l)
            if (d.details[l].dataSet)
                saved[l] = d.details[l].dataSet->bookmark();

        // A page has to exist before any band prints, because printBand adds to the last page.
        startPage();
        const ReportBand *masterBand = t.band(BandKind::MasterData);
        // Groups nest in template order, the first header being the outermost. Header and footer
        // belong together by position: the second footer closes the second header's group.
        QList<const ReportBand *> groupHeaders, groupFooters;
        for (const ReportBand &b : t.bands) {
            if (b.kind == BandKind::GroupHeader)
                groupHeaders << &b;
            else if (b.kind == BandKind::GroupFooter)
                groupFooters << &b;
        }
        m_groupRows.resize(groupHeaders.size());
        QStringList groupValues(groupHeaders.size());

        const QList<int> rows = masterRows();
        bool first = true;
        for (int r : rows) {
            // Moves the data set's own current record for callbacks that read it, while m_rows is
            // what fieldValue uses. Both must name the same row.
            d.master->setRow(r);
            m_rows[0] = r;
            // A change in an outer group closes the inner ones too.
            for (int g = 0; g < groupHeaders.size(); ++g) {
                const QString value = evaluateText(groupHeaders[g]->condition);
                // Groups are compared from the outside in, and the first change decides. With
                // region outside city, a new region closes city, then region, then opens region
                // and city again; a new city alone leaves the region open.
                if (first || value != groupValues[g]) {
                    for (int h = groupHeaders.size() - 1; h >= g && !first; --h)
                        closeGroup(h, groupFooters);
                    for (int h = g; h < groupHeaders.size(); ++h) {
                        // Cleared only after the old group's footer has printed, since the
                        // footer's aggregates run over these rows.
                        m_groupRows[h].clear();
                        groupValues[h] = evaluateText(groupHeaders[h]->condition);
                        printBand(*groupHeaders[h], 0, 0, nullptr);
                    }
                    break;
                }
            }
            first = false;
            // The row joins the lists before its band prints, so running totals in the master band
            // include it and LINE is 1 on the first row.
            m_allRows << r;
            for (QList<int> &g : m_groupRows)
                g << r;
            if (masterBand)
                printBand(*masterBand, 0, 0, &m_allRows);
            // After the band: a page break in it leaves the row to the new page.
            m_pageRows << r;
            printDetails(1);
        }
        // Without a master data set the master band prints once, which suits a form filled by the
        // callback. A master with no matching rows prints no master band.
        if (!d.master && masterBand)
            printBand(*masterBand, 0, 0, nullptr);
        // Closes what is still open, innermost first. With no rows no group was opened, so no
        // footer may print.
        if (!rows.isEmpty())
            for (int h = groupHeaders.size() - 1; h >= 0; --h)
                closeGroup(h, groupFooters);
        if (const ReportBand *summary = t.band(BandKind::Summary))
            printBand(*summary, 0, 0, &m_allRows);
        // newPage closes the pages before; the last one gets its footer here.
        finishPage();

        if (d.master && saved[0] >= 0)
            d.master->gotoBookmark(saved[0]);
        for (int l = 1; l <= 3; ++l)
            if (d.details[l].dataSet && saved[l] >= 0)
                d.details[l].dataSet->gotoBookmark(saved[l]);
        return m_pages;
    }

    // --- ExprContext --------------------------------------------------------------
    report::Value resolve(const QString &name, bool field) override
    {
        // A field reference tries the data sets first, a plain name tries them last. With a data
        // field called DATE, the field reference gives the field and the plain name gives today's
        // date.
        if (field) {
            if (auto v = fieldValue(name))
                return *v;
        }
        QVariant value = builtin(name);
        // The callback receives the built-in value, or an invalid one for an unknown name, and may
        // replace it.
        if (d.callback)
            d.callback(name, value);
        if (!field && !value.isValid())
            if (auto v = fieldValue(name))
                return *v;
        return {value, {}};
    }

    // Evaluates the argument once per row of the scope that printBand set, so what SUM covers
    // depends on the band it stands in. Outside any scope the result is 0.
    report::Value aggregate(const QString &function, const report::Expr *argument) override
    {
        if (!m_scope || m_scopeLevel < 0)
            return {0, {}};
        DataSet *ds = dataSetOf(m_scopeLevel);
        Totals<double> numbers;
        // Amounts add up as Money; one value that is no amount makes it all
        // doubles.
        Totals<Money> money;
        bool amounts = argument != nullptr;
        qlonglong count = 0;
        QString format;
        // The override makes field lookups at the scope level read row r instead of the current
        // one. It is saved and put back so that an aggregate inside another does not disturb the
        // outer one.
        const auto savedOverride = m_override;
        for (int r : *m_scope) {
            m_override = {m_scopeLevel, r};
            // An aggregate without an argument, such as a plain COUNT, counts rows and evaluates
            // nothing.
            if (!argument) {
                ++count;
                continue;
            }
            const report::Value v = report::evaluate(*argument, *this);
            if (format.isEmpty())
                format = v.format;
            // Nulls are left out of everything except COUNT. For 10, null and 20, SUM gives 30,
            // AVG gives 15 and COUNT gives 3.
            if (!v.value.isValid() || v.value.isNull()) {
                if (function == QLatin1String("COUNT"))
                    ++count;
                continue;
            }
            numbers.add(report::toNumber(v.value));
            // Once a value is no amount this stays false and `money` stops growing. `numbers`
            // takes each value regardless, so it is complete when it has to be used instead.
            amounts = amounts && v.amount;
            if (amounts)
                money.add(Money::fromValue(v.value));
            ++count;
        }
        m_override = savedOverride;
        Q_UNUSED(ds);
        if (function == QLatin1String("COUNT"))
            return {count, {}};
        // Amounts keep the Money result and are marked as amounts again, so an expression around
        // the aggregate can still tell. The average is rounded half away from zero.
        if (amounts && count > 0) {
            const Money m = function == QLatin1String("AVG")
                ? money.sum.divided(count, Rounding::HalfAwayFromZero)
                : function == QLatin1String("MIN") ? money.least
                : function == QLatin1String("MAX") ? money.greatest
                                                   : money.sum;
            return {m.toValue(), format, true};
        }
        const double sum = numbers.sum, minV = numbers.least, maxV = numbers.greatest;
        // With nothing counted the average is 0 and not a division by zero.
        if (function == QLatin1String("AVG"))
            return {count ? sum / double(count) : 0.0, format};
        if (function == QLatin1String("MIN"))
            return {minV, format};
        if (function == QLatin1String("MAX"))
            return {maxV, format};
        return {sum, format};
    }

private:
    DataSet *dataSetOf(int level) const
    {
        return level == 0 ? d.master.data() : d.details[level].dataSet.data();
    }

    int rowOf(int level) const
    {
        // The override touches its own level only: while a detail level is summed, master fields
        // still come from the current master row. A result of -1 means no row.
        if (m_override.first == level)
            return m_override.second;
        return m_rows[level];
    }

    std::optional<report::Value> fieldValue(const QString &name)
    {
        // Searches from the band's own level outwards, so a detail field hides a master field of
        // the same name, and a master band never sees detail fields.
        for (int level = m_level; level >= 0; --level) {
            DataSet *ds = dataSetOf(level);
            if (!ds || !ds->isActive())
                continue;
            const int index = ds->fieldIndex(name);
            if (index < 0)
                continue;
            const int row = rowOf(level);
            const FieldDef &def = ds->field(index);
            // The field exists but has no row, so the value is empty yet found. An unknown field
            // gives nullopt instead, which lets resolve try other sources.
            if (row < 0)
                return report::Value{QVariant(), def.displayFormat, def.amount};
            const QVariant value = ds->value(row, index);
            // Amounts pass through Money, which lets aggregate add them without the rounding noise
            // of doubles.
            if (def.amount && value.isValid())
                return report::Value{Money::fromValue(value).toValue(), def.displayFormat, true};
            return report::Value{value, def.displayFormat, def.amount};
        }
        return std::nullopt;
    }

    // Names are compared without case. An unknown name gives an invalid value, which tells resolve
    // to look further. PAGE counts the pages begun so far, those of earlier templates included.
    QVariant builtin(const QString &name) const
    {
        const QString n = name.toUpper();
        if (n == QLatin1String("PAGE") || n == QLatin1String("PAGE#"))
            return m_pages.size();
        if (n == QLatin1String("PAGES") || n == QLatin1String("TOTALPAGES"))
            return kPagesMarker;
        if (n == QLatin1String("DATE"))
            return QDate::currentDate();
        if (n == QLatin1String("TIME"))
            return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
        if (n == QLatin1String("LINE") || n == QLatin1String("LINE#"))
            return qlonglong(m_lineNo);
        if (n == QLatin1String("USENM"))
            return session().AUserName;
        if (n == QLatin1String("PRNDT"))
            return Commfun::GetDBString(QStringLiteral("COM00006006"));
        if (n == QLatin1String("PRNNM"))
            return Commfun::GetDBString(QStringLiteral("COM00006007"));
        if (n == QLatin1String("REPNM")) {
            if (!d.title.isEmpty())
                return d.title;
            if (!t.title.isEmpty())
                return t.title;
            return session().AReportTitle;
        }
        return QVariant();
    }

    // Used for group conditions. No object format applies here, so each value is shown in the
    // format it brings along.
    QString evaluateText(const QString &text)
    {
        QString out;
        for (const report::TextPart &part : report::splitText(text))
            out += part.expr ? valueText(report::evaluate(*part.expr, *this), QString()) : part.literal;
        return out;
    }

    // The object's format applies to each expression in the text, while the literal parts between
    // them stay as written.
    QString objectText(const ReportObject &o)
    {
        QString out;
        for (const report::TextPart &part : report::splitText(o.expression()))
            out += part.expr ? valueText(report::evaluate(*part.expr, *this), o.format) : part.literal;
        return out;
    }

    QList<int> masterRows() const
    {
        QList<int> rows;
        if (!d.master || !d.master->isActive())
            return rows;
        const int n = d.master->recordCount();
        int keyIndex = -1;
        // An empty key means no filter. Otherwise the key field is compared as text, so the number
        // 5 matches "5". Without a key field, or with one the data set does not have, the first
        // field is used.
        if (d.key.isValid() && !d.key.toString().isEmpty() && d.master->fieldCount() > 0) {
            keyIndex = t.keyField.isEmpty() ? 0 : d.master->fieldIndex(t.keyField);
            if (keyIndex < 0)
                keyIndex = 0;
        }
        for (int r = 0; r < n; ++r)
            if (keyIndex < 0 || d.master->value(r, keyIndex).toString() == d.key.toString())
                rows << r;
        return rows;
    }

    // Prints the rows of one level that belong to the current parent row and, after each of them,
    // its own details one level down. A level without a data set or band stops here, and with it
    // all deeper levels.
    void printDetails(int level)
    {
        if (level > 3)
            return;
        Binding &b = d.details[level];
        const ReportBand *band = t.band(BandKind::DetailData, level);
        if (!b.dataSet || !band)
            return;
        // Runs before the detail rows are counted, so the callback can load the rows for this
        // parent first.
        if (b.onParentRow)
            b.onParentRow();
        DataSet *parent = dataSetOf(level - 1);
        DataSet *ds = b.dataSet;
        // Stays empty when no master fields are set; then no comparison takes place and all rows
        // of the detail set print under each parent row.
        QVariantList parentValues;
        if (parent && !b.masterFields.isEmpty())
            for (const QString &f : b.masterFields)
                parentValues << parent->value(m_rows[level - 1], f);
        QList<int> rows;
        const int n = ds->isActive() ? ds->recordCount() : 0;
        for (int r = 0; r < n; ++r) {
            bool match = true;
            // Pairs are compared as text, so keys of different types still match. If the lists
            // differ in length, the surplus names are ignored.
            for (int i = 0; i < parentValues.size() && i < b.detailFields.size() && match; ++i)
                match = ds->value(r, b.detailFields[i]).toString() == parentValues[i].toString();
            if (match)
                rows << r;
        }
        // Grows row by row, which makes aggregates in the detail band running totals: rows of 10
        // and 20 show 10, then 30. The footer sees the full list.
        QList<int> printed;
        for (int r : rows) {
            ds->setRow(r);
            m_rows[level] = r;
            printed << r;
            printBand(*band, level, level, &printed);
            printDetails(level + 1);
        }
        // Between loops the level has no current row, so its fields read as empty and not as left
        // over from the former parent.
        m_rows[level] = -1;
        if (const ReportBand *footer = t.band(BandKind::DetailFooter, level)) {
            if (!rows.isEmpty()) {
                // The footer prints after the loop, so the last row is made current again for its
                // plain fields. A parent without details gets no footer.
                m_rows[level] = rows.last();
                printBand(*footer, level, level, &printed);
                m_rows[level] = -1;
            }
        }
    }

    void closeGroup(int g, const QList<const ReportBand *> &footers)
    {
        // A template may have fewer group footers than headers; a group without one closes
        // silently.
        if (g < footers.size())
            printBand(*footers[g], 0, 0, &m_groupRows[g]);
    }

    // An object with its finished text and the height that text needs. `object` points into the
    // template's band, which must not change during layout.
    struct Placed
    {
        const ReportObject *object;
        QString text;
        double needed;
    };

    // Fills in the texts and finds the band's real height, which is never less than designed. In a
    // band 20 high, a stretching object at y 2 whose text measures 36 needs 40, so the band
    // becomes 42.
    QList<Placed> evaluateBand(const ReportBand &band, double *height)
    {
        QList<Placed> placed;
        double h = band.height;
        for (const ReportObject &o : band.objects) {
            Placed p{&o, QString(), o.rect.height()};
            if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Field || o.kind == ObjectKind::Aggregate) {
                p.text = objectText(o);
                if (o.stretch && !p.text.isEmpty()) {
                    const QFontMetricsF fm(objectFont(o, t));
                    // The height given is practically unlimited, so with word wrap on only the
                    // width limits the text and the result shows how tall it gets.
                    const QRectF br = fm.boundingRect(
                        QRectF(0, 0, std::max(1.0, o.rect.width() - 2 * kPadding), 1e6), textFlags(o), p.text);
                    p.needed = std::max(o.rect.height(), br.height() + 2 * kPadding);
                    h = std::max(h, o.rect.y() + p.needed);
                }
            }
            placed << p;
        }
        *height = h;
        return placed;
    }

    // Sets the level and scope for expressions, evaluates the texts, breaks the page if needed,
    // and places the objects. Everything printed goes through here, so no band may be evaluated
    // without this setup.
    void printBand(const ReportBand &band, int level, int scopeLevel, const QList<int> *scope)
    {
        m_level = level;
        m_scope = scope ? scope : &m_allRows;
        m_scopeLevel = scope ? scopeLevel : 0;
        // Whatever the caller passed, a page footer totals the master rows of its own page.
        if (band.kind == BandKind::PageFooter) {
            m_scope = &m_pageRows;
            m_scopeLevel = 0;
        }
        m_lineNo = level == 0 ? m_allRows.size() : (scope ? scope->size() : 0);
        double height = 0;
        QList<Placed> placed = evaluateBand(band, &height);
        const bool flowing = band.kind != BandKind::PageHeader && band.kind != BandKind::PageFooter
                             && band.kind != BandKind::Title && band.kind != BandKind::ColumnHeader;
        // At y 1000 with a bottom of 1020, a band 40 high goes to a new page. Header bands are
        // exempt because startPage prints them and would call itself without end. The test against
        // m_bodyTop lets a band taller than a page print on a fresh one instead of breaking again.
        if (flowing && !m_inHeaders && m_y + height > m_bottom && m_y > m_bodyTop) {
            newPage();
            // newPage has printed a footer and headers through this same method, which changed
            // level and scope. The texts are evaluated again too, as values such as PAGE now
            // differ.
            m_level = level;
            m_scope = scope ? scope : &m_allRows;
            m_scopeLevel = scope ? scopeLevel : 0;
            placed = evaluateBand(band, &height);
        }
        // The page footer sits at its fixed place above the bottom margin, however far the page is
        // filled.
        const double top = band.kind == BandKind::PageFooter ? m_footerTop : m_y;
        PreparedPage &page = m_pages.last();
        for (const Placed &p : placed) {
            PreparedItem item;
            // The item holds its own copy of the object, moved from band to page coordinates, so
            // the template stays unchanged and the pages do not depend on it for positions.
            item.object = *p.object;
            item.object.rect.translate(0, top);
            // Stretching objects reach down to the band's bottom edge even if their own text is
            // short, so the frames of neighbouring cells end on one line.
            if (p.object->stretch)
                item.object.rect.setHeight(std::max(p.needed, height - p.object->rect.y()));
            item.text = p.text;
            page.items << item;
        }
        // The page footer lies outside the flow and must not push the position on.
        if (band.kind != BandKind::PageFooter)
            m_y += height;
    }

    // Opens a page and prints its fixed top bands. The flag m_inHeaders stays set while they
    // print, so they cannot start another page.
    void startPage()
    {
        PreparedPage page;
        page.size = t.pageSize;
        m_pages << page;
        // Has to come after the former page's footer, whose totals run over this list.
        m_pageRows.clear();
        m_y = t.margins.top();
        const ReportBand *footer = t.band(BandKind::PageFooter);
        const double footerHeight = footer ? footer->height : 0;
        // For a page 1123 high with a bottom margin of 40 and a footer of 30, the footer starts at
        // 1053, and flowing bands must end there.
        m_footerTop = t.pageSize.height() - t.margins.bottom() - footerHeight;
        m_bottom = m_footerTop;
        m_inHeaders = true;
        // True for the first page of this template, even when earlier templates have pages
        // already, so a continuation prints its own title.
        if (m_pages.size() == m_firstPage + 1)
            if (const ReportBand *b = t.band(BandKind::Title))
                printBand(*b, 0, 0, nullptr);
        if (const ReportBand *b = t.band(BandKind::PageHeader))
            printBand(*b, 0, 0, nullptr);
        if (const ReportBand *b = t.band(BandKind::ColumnHeader))
            printBand(*b, 0, 0, nullptr);
        m_inHeaders = false;
        // Where the body begins on this page. As long as m_y stands here, no flowing band has
        // taken up space.
        m_bodyTop = m_y;
    }

    void finishPage()
    {
        if (const ReportBand *b = t.band(BandKind::PageFooter))
            printBand(*b, 0, 0, nullptr);
    }

    void newPage()
    {
        // The order matters: the footer goes to the last page in the list and reads m_pageRows,
        // and startPage changes both.
        finishPage();
        startPage();
    }

    Report::Private &d;
    const ReportTemplate &t;
    QList<PreparedPage> m_pages;
    int m_firstPage = 0;
    double m_y = 0, m_bottom = 0, m_footerTop = 0, m_bodyTop = 0;
    bool m_inHeaders = false;
    int m_level = 0;
    // The current row per level, 0 for the master and 1 to 3 for the details; -1 when the level
    // has none.
    std::array<int, 4> m_rows{-1, -1, -1, -1};
    // Level and row that replace m_rows while an aggregate runs. Level -1 matches no real level,
    // so it switches the override off.
    std::pair<int, int> m_override{-1, -1};
    QList<int> m_allRows, m_pageRows;
    QList<QList<int>> m_groupRows;
    // Not owned. It may point at a local list of printDetails, so printBand sets it anew for each
    // band.
    const QList<int> *m_scope = nullptr;
    int m_scopeLevel = 0;
    int m_lineNo = 0;
};

QString reportFontFamily()
{
    const QString family = session().ALanguageID == 1028 ? QStringLiteral("Noto Sans CJK TC")
                                                         : QStringLiteral("Noto Sans CJK SC");
    static const bool present = QFontDatabase::families().contains(family);
    // When the wanted family is not installed, the application's default font takes its place.
    return present ? family : QFont().family();
}

Report::Report(QObject *parent) : QObject(parent), d(std::make_unique<Private>()) {}

Report::~Report() = default;

// The caller may change the template through this reference, so the layout counts as out of date
// from here on. Do not keep the reference past a prepare(): later changes through it go unnoticed.
// Reading through the const overload leaves the layout valid.
ReportTemplate &Report::reportTemplate()
{
    d->prepared = false;
    return d->templ;
}

const ReportTemplate &Report::reportTemplate() const
{
    return d->templ;
}

void Report::setTemplate(const ReportTemplate &t)
{
    d->templ = t;
    // A single template replaces the whole set, so parts from an earlier setTemplates must not
    // print after it.
    d->continuations.clear();
    d->prepared = false;
}

void Report::setTemplates(const QList<ReportTemplate> &parts)
{
    // An empty list gives an empty template here, and prepare() then fails unless bands are added.
    d->templ = parts.value(0);
    d->continuations = parts.mid(1);
    d->prepared = false;
}

int Report::templateCount() const
{
    return 1 + int(d->continuations.size());
}

bool Report::loadFromFile(const QString &path, QString *error)
{
    // The template is read in full before anything is replaced, so a failed load leaves the report
    // and its file name as they were.
    auto t = ReportTemplate::load(path, error);
    if (!t)
        return false;
    setTemplate(*t);
    d->fileName = path;
    return true;
}

QString Report::fileName() const
{
    return d->fileName;
}

void Report::setFileName(const QString &path)
{
    d->fileName = path;
}

bool Report::saveToFile(const QString &path, QString *error)
{
    const QString target = path.isEmpty() ? d->fileName : path;
    if (target.isEmpty()) {
        if (error)
            *error = QStringLiteral("no file name");
        return false;
    }
    if (!d->templ.save(target, error))
        return false;
    // The report takes on the new name only after a successful save; later saves without a path
    // then go there.
    d->fileName = target;
    return true;
}

ReportObject *Report::findObject(const QString &name)
{
    d->prepared = false;
    return d->templ.findObject(name);
}

bool Report::loadPicture(const QString &objectName, const QString &path)
{
    QImage image(path);
    // A file that cannot be read as an image gives a null image, and the object keeps the picture
    // it had.
    return !image.isNull() && setPicture(objectName, image);
}

bool Report::setPicture(const QString &objectName, const QImage &image)
{
    ReportObject *o = findObject(objectName);
    if (!o)
        return false;
    o->picture = image;
    return true;
}

bool Report::addObject(const ReportObject &object)
{
    d->prepared = false;
    return d->templ.addObject(object);
}

void Report::setMasterDataSet(DataSet *dataSet)
{
    // The report does not own the data set. If it is destroyed, the pointer turns null and the
    // layout runs as if no master were set.
    d->master = dataSet;
    d->prepared = false;
}

DataSet *Report::masterDataSet() const
{
    return d->master;
}

void Report::setDetailDataSet(int level, DataSet *dataSet, const QStringList &masterFields,
                              const QStringList &detailFields, Event onParentRow)
{
    // Other levels are ignored without a message, which also keeps the index inside the array. A
    // call for a valid level replaces its whole binding.
    if (level < 1 || level > 3)
        return;
    d->details[level] = Binding{dataSet, masterFields, detailFields, std::move(onParentRow)};
    d->prepared = false;
}

DataSet *Report::detailDataSet(int level) const
{
    return level >= 1 && level <= 3 ? d->details[level].dataSet.data() : nullptr;
}

void Report::setKey(const QVariant &key)
{
    d->key = key;
    d->prepared = false;
}

void Report::setValueCallback(ValueCallback callback)
{
    d->callback = std::move(callback);
    d->prepared = false;
}

void Report::setOnPrint(Event event)
{
    // Leaves the prepared flag alone, since the event runs after printing and has no part in the
    // layout.
    d->onPrint = std::move(event);
}

void Report::setTitle(const QString &title)
{
    d->title = title;
    d->prepared = false;
}

QString Report::title() const
{
    return d->title;
}

bool Report::prepare()
{
    // A first template without bands drops the old pages and fails, even if continuations exist. A
    // continuation without bands is just passed over.
    if (d->templ.bands.isEmpty()) {
        d->pages.clear();
        d->prepared = false;
        return false;
    }
    QList<PreparedPage> pages = ReportLayout(*d, d->templ).run();
    for (const ReportTemplate &more : std::as_const(d->continuations))
        if (!more.bands.isEmpty())
            pages = ReportLayout(*d, more, std::move(pages)).run();
    // The total is known only after the last template. Three pages from the first and two from a
    // continuation make every marker read 5.
    const QString count = QString::number(pages.size());
    for (PreparedPage &p : pages)
        for (PreparedItem &item : p.items)
            item.text.replace(kPagesMarker, count);
    // The pages are stored and marked as prepared before the signal goes out, so a slot that reads
    // them gets the new ones.
    d->pages = std::move(pages);
    d->prepared = true;
    Q_EMIT prepared();
    return true;
}

bool Report::isPrepared() const
{
    return d->prepared;
}

const QList<PreparedPage> &Report::pages() const
{
    return d->pages;
}

QStringList Report::preparedTexts() const
{
    QStringList texts;
    for (const PreparedPage &p : d->pages)
        for (const PreparedItem &item : p.items)
            if (!item.text.isEmpty())
                texts << item.text;
    return texts;
}

// `scale` is device pixels per report unit: 600 dots per inch give 600 / 96 = 6.25. An index out
// of range paints nothing, and the painter's state is restored at the end.
void Report::paintPage(QPainter &painter, int pageIndex, double scale) const
{
    if (pageIndex < 0 || pageIndex >= d->pages.size())
        return;
    const PreparedPage &page = d->pages[pageIndex];
    painter.save();
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PreparedItem &item : page.items) {
        const ReportObject &o = item.object;
        const QRectF r = o.rect;
        if (o.fill.isValid() && o.kind != ObjectKind::Line)
            painter.fillRect(r, o.fill);
        // The minimum keeps the width above zero, because Qt draws a pen of width 0 one pixel wide
        // whatever the scale.
        QPen pen(o.color, std::max(0.1, o.frameWidth));
        switch (o.kind) {
        case ObjectKind::Line:
            painter.setPen(pen);
            painter.drawLine(r.topLeft(), r.bottomRight());
            // Skips the edge lines below, which are meant for objects with a frame setting. The
            // Frame case does the same after drawing its whole border.
            continue;
        case ObjectKind::Frame:
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
            continue;
        case ObjectKind::Picture:
            if (!o.picture.isNull()) {
                // The picture is fitted inside the object and centred: 200 by 100 in a square of
                // 50 becomes 50 by 25 with equal space above and below.
                QSizeF size = QSizeF(o.picture.size()).scaled(r.size(), Qt::KeepAspectRatio);
                QRectF target(QPointF(0, 0), size);
                target.moveCenter(r.center());
                painter.drawImage(target, o.picture);
            }
            break;
        default:
            if (!item.text.isEmpty()) {
                painter.setFont(objectFont(o, d->templ));
                painter.setPen(o.color);
                // The side padding equals the one used for measuring, so lines wrap at the same
                // places. Above and below only half is taken, which leaves a stretched text some
                // spare height.
                painter.drawText(r.adjusted(kPadding, kPadding / 2, -kPadding, -kPadding / 2), textFlags(o),
                                 item.text);
            }
            break;
        }
        // A set of bits, one per edge, so any combination of sides can be drawn.
        if (o.frame) {
            painter.setPen(pen);
            if (o.frame & FrameLeft)
                painter.drawLine(r.topLeft(), r.bottomLeft());
            if (o.frame & FrameTop)
                painter.drawLine(r.topLeft(), r.topRight());
            if (o.frame & FrameRight)
                painter.drawLine(r.topRight(), r.bottomRight());
            if (o.frame & FrameBottom)
                painter.drawLine(r.bottomLeft(), r.bottomRight());
        }
    }
    painter.restore();
}

namespace {

QPageLayout pageLayoutOf(const ReportTemplate &t)
{
    // A width of 794 units is 794 * 25.4 / 96 = 210.08 mm. The fuzzy match accepts this as the
    // standard 210 mm size despite the rounding.
    const QSizeF mm(t.pageSize.width() * 25.4 / 96.0, t.pageSize.height() * 25.4 / 96.0);
    const bool landscape = mm.width() > mm.height();
    // Page sizes are given upright and the orientation is set separately, so a landscape page is
    // turned first. Margins are zero because the layout has already allowed for the template's.
    const QPageSize size(landscape ? mm.transposed() : mm, QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// Qt writes the ToUnicode map of a font by taking the lowest code point that
// maps to each glyph. CJK fonts share glyphs between code points (the Kangxi
// radical "⼯" and "工", "戶" and "户"), so text copied out of the PDF could
// come out as the wrong character. The map's targets are set back to the
// characters the report really printed; the maps are written uncompressed
// and a replacement has the same length, so the file is mended in place.
void mendToUnicode(const QString &path, const QString &printed, const QStringList &families)
{
    QFile file(path);
    // If the file cannot be opened again the PDF stays as written: it looks right, and only copied
    // text may be wrong.
    if (!file.open(QIODevice::ReadWrite))
        return;
    QByteArray data = file.readAll();
    bool changed = false;
    // glyph -> printed character, per font
    QList<QRawFont> fonts;
    QList<QHash<quint32, char16_t>> printedGlyphs;
    // The map entries handled here have four hex digits, one UTF-16 unit, so characters stored as
    // surrogate pairs are left out.
    QSet<char16_t> used;
    for (const QChar c : printed)
        if (!c.isSurrogate())
            used.insert(c.unicode());
    for (const QString &family : families) {
        QFont font(family);
        font.setPixelSize(12);
        QRawFont raw = QRawFont::fromFont(font);
        if (!raw.isValid())
            continue;
        // Glyph 0 is the font's sign for a missing character. Leaving it out keeps all unknown
        // characters from being taken for one another.
        QHash<quint32, char16_t> glyphs;
        for (char16_t c : used) {
            const QList<quint32> g = raw.glyphIndexesForString(QString(QChar(c)));
            if (!g.isEmpty() && g.first() != 0)
                glyphs.insert(g.first(), c);
        }
        fonts << raw;
        printedGlyphs << glyphs;
    }
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]{4})>"));
    auto mendTargets = [&](qsizetype from, qsizetype to) {
        // Targets only: the third token of a range (or its array), the second of a char line.
        qsizetype lineStart = from;
        while (lineStart < to) {
            qsizetype lineEnd = data.indexOf('\n', lineStart);
            if (lineEnd < 0 || lineEnd > to)
                lineEnd = to;
            const QString line = QString::fromLatin1(data.mid(lineStart, lineEnd - lineStart));
            auto it = hex.globalMatch(line);
            int token = 0;
            // A range line such as <0001> <0005> <5DE5> has its target third, a char line such as
            // <0001> <5DE5> second. A bracket marks a range with a list of targets, each of them
            // from the third token on.
            const bool range = line.count(QLatin1Char('<')) >= 3 || line.contains(QLatin1Char('['));
            while (it.hasNext()) {
                const auto m = it.next();
                ++token;
                if (token < (range ? 3 : 2))
                    continue;
                const char16_t code = char16_t(m.captured(1).toUInt(nullptr, 16));
                // Characters that really were printed are right already, and codes below the CJK
                // radicals are not touched.
                if (code < 0x2E80 || used.contains(code))
                    continue;
                char16_t better = 0;
                // Looks for a font where this code and a printed character share a glyph. If 2F2F
                // was written and 5DE5 printed, both give the same glyph and 5DE5 is taken.
                // Without a match the entry stays.
                for (int f = 0; f < fonts.size() && !better; ++f) {
                    const QList<quint32> g = fonts[f].glyphIndexesForString(QString(QChar(code)));
                    if (!g.isEmpty())
                        better = printedGlyphs[f].value(g.first(), 0);
                }
                if (!better)
                    continue;
                // Padded to four digits so the length stays the same. A PDF finds its objects by
                // byte offset, and a shift would break the file.
                const QByteArray replacement = QByteArray::number(uint(better), 16).toUpper().rightJustified(4, '0');
                // The line was decoded as Latin-1, one character per byte, so a position in it is
                // also a byte position in the data.
                data.replace(lineStart + m.capturedStart(1), 4, replacement);
                changed = true;
            }
            lineStart = lineEnd + 1;
        }
    };
    for (const char *begin : {"beginbfrange", "beginbfchar"}) {
        const QByteArray end = QByteArray(begin).replace("begin", "end");
        qsizetype at = 0;
        while ((at = data.indexOf(begin, at)) >= 0) {
            // A section without its end mark stops the search, so nothing beyond the map can be
            // changed.
            const qsizetype stop = data.indexOf(end, at);
            if (stop < 0)
                break;
            mendTargets(at, stop);
            at = stop;
        }
    }
    if (changed) {
        // The data has kept its length, so writing from the start covers the whole file and leaves
        // no old bytes behind.
        file.seek(0);
        file.write(data);
    }
}

} // namespace

QString Report::printedText() const
{
    // Joined without separators, as mendToUnicode takes it as a set of characters and not as
    // readable text.
    return preparedTexts().join(QString());
}

QStringList Report::usedFamilies() const
{
    // The order counts: mendToUnicode asks the fonts in this order and takes the first match.
    QStringList families{reportFontFamily()};
    if (!d->templ.fontFamily.isEmpty())
        families << d->templ.fontFamily;
    for (const PreparedPage &p : d->pages)
        for (const PreparedItem &item : p.items)
            if (!item.object.fontFamily.isEmpty() && !families.contains(item.object.fontFamily))
                families << item.object.fontFamily;
    return families;
}

bool Report::savePdf(const QString &path, QString *error)
{
    // An existing layout is used as it is, so repeated saves give the same pages. Data that
    // changed inside a data set does not clear the flag.
    if (!d->prepared && !prepare()) {
        if (error)
            *error = QStringLiteral("empty template");
        return false;
    }
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageLayout(pageLayoutOf(d->templ));
    writer.setTitle(d->title.isEmpty() ? d->templ.title : d->title);
    writer.setCreator(QStringLiteral("VeERP"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    const double scale = writer.resolution() / 96.0;
    for (int i = 0; i < d->pages.size(); ++i) {
        // The first page is open as soon as the painter begins, so a new one is started only
        // between pages.
        if (i > 0)
            writer.newPage();
        paintPage(painter, i, scale);
    }
    // The file is complete only after end(), and mendToUnicode reads it back from disk, so the
    // order must stay.
    if (!painter.end())
        return false;
    mendToUnicode(path, printedText(), usedFamilies());
    return true;
}

// Without a printer it asks the user for one and returns false when cancelled. A printer passed in
// stays the caller's, but its page layout is replaced by the template's.
bool Report::print(QPrinter *printer, QWidget *parent)
{
    if (!d->prepared && !prepare())
        return false;
    std::unique_ptr<QPrinter> own;
    if (!printer) {
        own = std::make_unique<QPrinter>(QPrinter::HighResolution);
        own->setPageLayout(pageLayoutOf(d->templ));
        QPrintDialog dialog(own.get(), parent);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        printer = own.get();
    } else {
        printer->setPageLayout(pageLayoutOf(d->templ));
    }
    // Puts the origin at the paper's edge. Otherwise the printer's own margins would be added to
    // those already in the layout.
    printer->setFullPage(true);
    printer->setDocName(d->title.isEmpty() ? d->templ.title : d->title);
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const double scale = printer->resolution() / 96.0;
    for (int i = 0; i < d->pages.size(); ++i) {
        if (i > 0)
            printer->newPage();
        paintPage(painter, i, scale);
    }
    if (!painter.end())
        return false;
    // Printing to a PDF file brings the same wrong character maps as savePdf, so the file is
    // mended here as well.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
        mendToUnicode(printer->outputFileName(), printedText(), usedFamilies());
    // Reached only when all pages went out, so the event and the signal never report a cancelled
    // or failed print.
    if (d->onPrint)
        d->onPrint();
    Q_EMIT printed();
    return true;
}

// Shows the existing layout if there is one, while showReport lays out anew each time and so picks
// up changed data. The call returns when the dialog is closed.
void Report::showPreparedReport(QWidget *parent)
{
    if (!d->prepared)
        prepare();
    ReportPreviewDialog dialog(this, parent);
    dialog.exec();
}

void Report::showReport(QWidget *parent)
{
    prepare();
    showPreparedReport(parent);
}

bool Report::design(QWidget *parent)
{
    ReportDesigner designer(this, parent);
    designer.exec();
    // The designer may have changed the template even if nothing was saved, so the layout is
    // dropped either way.
    d->prepared = false;
    return designer.wasSaved();
}

// Returns the report to its initial state for reuse. The data sets are only let go, not closed or
// deleted, and no signal is sent.
void Report::clear()
{
    d->templ = ReportTemplate();
    d->continuations.clear();
    d->fileName.clear();
    d->master = nullptr;
    for (Binding &b : d->details)
        b = Binding();
    d->key = QVariant();
    d->callback = nullptr;
    d->onPrint = nullptr;
    d->title.clear();
    d->pages.clear();
    d->prepared = false;
}

Report &reportObject()
{
    // Created on the first call and shared by all callers, so template, data sets and callbacks
    // stay set from one use to the next until clear() or new values replace them.
    static Report report;
    return report;
}

} // namespace ck
