/*
 * Writes a grid's contents to an .xlsx workbook through libxlsxwriter, keeping numbers, dates and
 * booleans as typed cells that Excel can calculate with. SaveToExcel settles the file path, hands
 * the content to writeXlsx and reports the result to the user. writeXlsx fills the sheet from the
 * top down: an optional band row, the captions, the data rows, then the footers, all shifted down
 * by one when the band row is there. excelNumberFormat translates the columns' display formats,
 * while shownNumber reads numbers back from text already formatted for the screen.
 */
#include "corekit/report/ExcelExport.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include <xlsxwriter.h>

#include <algorithm>
#include <optional>

namespace ck {

namespace {

QString quoteLiteral(const QString &text)
{
    // An empty literal yields nothing rather than a pair of quotes, so callers can join prefix,
    // number and suffix without testing each.
    if (text.isEmpty())
        return QString();
    QString escaped = text;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// Converts one section of a display format by counting its placeholders and collecting everything
// else as literal text before or after the number, then building the Excel section anew. So
// "$#,##0.0#" gives prefix "$", grouping, one integer zero, one fixed and one optional decimal,
// and comes out as "$" in quotes followed by #,##0.0#.
QString convertSection(const QString &section)
{
    QString prefix, suffix;
    int minInt = 0, zeroDec = 0, hashDec = 0;
    bool grouping = false, point = false, digits = false, afterDigits = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = section.indexOf(c, i + 1);
            // A quote that is not closed takes the rest of the section as its text; setting i to
            // the section's size then ends the loop.
            const QString lit = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
            (digits ? suffix : prefix) += lit;
            i = end < 0 ? section.size() : end;
            continue;
        }
        const bool placeholder = c == QLatin1Char('0') || c == QLatin1Char('#');
        // Once literal text has followed the number, later 0 and # characters are plain text too
        // and go to the suffix.
        if (placeholder && !afterDigits) {
            digits = true;
            if (point)
                (c == QLatin1Char('0') ? zeroDec : hashDec)++;
            else if (c == QLatin1Char('0'))
                ++minInt;
        } else if (c == QLatin1Char('.') && !point && !afterDigits) {
            point = true;
        } else if (c == QLatin1Char(',') && !point && !afterDigits) {
            grouping = true;
            // A comma may open the number: in ",0.00" it turns grouping on before any digit is
            // seen, and the result is #,##0.00.
            digits = true;
        } else {
            // Any other character is literal and gets quoted at the end. That matters for "%":
            // unquoted, Excel would multiply the value by 100 before showing it.
            if (digits)
                afterDigits = true;
            (digits ? suffix : prefix) += c;
        }
    }
    // A section without placeholders shows fixed text in place of the number; an empty section
    // stays empty.
    if (!digits)
        return quoteLiteral(prefix);
    // With grouping it matters only whether an integer zero was present, not how many; without it
    // each zero is kept, so "000" still pads 7 to 007.
    QString number = grouping ? (minInt > 0 ? QStringLiteral("#,##0") : QStringLiteral("#,###"))
                              : (minInt > 0 ? QString(minInt, QLatin1Char('0')) : QStringLiteral("#"));
    if (zeroDec + hashDec > 0)
        number += QLatin1Char('.') + QString(zeroDec, QLatin1Char('0')) + QString(hashDec, QLatin1Char('#'));
    return quoteLiteral(prefix) + number + quoteLiteral(suffix);
}

// Tests the type the column declares; isNumberValue below tests what a single cell holds. The two
// can differ, as when a number column carries its values as text.
bool isNumberType(FieldType t)
{
    return t == FieldType::Integer || t == FieldType::Float;
}

bool isNumberValue(const QVariant &v)
{
    // Bool is left out on purpose of the cell kinds: writeXlsx writes it as a boolean cell before
    // asking here.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A number as a grid shows it ("1,234.50", "(12.00)", "-3", "75.00%"):
// its value and the Excel format that shows it so; nullopt for any other
// text (a sum of several currencies, a caption).
struct ShownNumber
{
    double value = 0;
    QString format;
};

std::optional<ShownNumber> shownNumber(const QString &text)
{
    // Groups must be complete, so "1,234" matches but "1,23" does not and stays text. The pattern
    // object is static, to be compiled once and not for each cell.
    static const QRegularExpression pattern(
        QStringLiteral(R"re(^\s*(\()?\s*(-)?\s*(\d{1,3}(?:,\d{3})+|\d+)(?:\.(\d+))?\s*(%)?\s*(\))?\s*$)re"));
    const QRegularExpressionMatch m = pattern.match(text);
    // The pattern makes each bracket optional by itself, so "(12" gets past it; comparing the two
    // captures rejects a lone bracket.
    if (!m.hasMatch() || m.hasCaptured(1) != m.hasCaptured(6))
        return std::nullopt;
    const QString whole = m.captured(3);
    const QString decimals = m.captured(4);
    bool ok = false;
    double value = QString(QString(whole).remove(QLatin1Char(',')) + QLatin1Char('.') + (decimals.isEmpty() ? QStringLiteral("0") : decimals))
                       .toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // Brackets and a minus sign both mean negative and do not cancel out: "(-5)" gives -5.
    const bool negative = m.hasCaptured(1) || m.hasCaptured(2);
    if (negative)
        value = -value;
    QString format = whole.contains(QLatin1Char(',')) ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (!decimals.isEmpty())
        format += QLatin1Char('.') + QString(decimals.size(), QLatin1Char('0'));
    // The value of a percent column already is the percent number.
    if (m.hasCaptured(5))
        format += QStringLiteral("\"%\"");
    // Bracketed numbers need a second section for negatives, or Excel would show a minus sign
    // instead. "(12.00)" gives -12 with 0.00 for positive values and the same shape between quoted
    // brackets for negative ones.
    if (m.hasCaptured(1))
        format += QStringLiteral(";\"(\"") + format + QStringLiteral("\")\"");
    return ShownNumber{value, format};
}

// Vertical flags are ignored, and whatever is neither right nor centred, justified text included,
// becomes left.
uint8_t alignOf(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return LXW_ALIGN_RIGHT;
    if (a & Qt::AlignHCenter)
        return LXW_ALIGN_CENTER;
    return LXW_ALIGN_LEFT;
}

// Excel allows 31 characters in a sheet name and forbids the ones removed here. Trimming comes
// after the cut, since the cut itself may leave a space at the end, and a title made up of
// forbidden characters falls back to the default name.
QString sheetName(const QString &title)
{
    QString name = title.isEmpty() ? QStringLiteral("Sheet1") : title;
    for (const QChar c : QStringLiteral("[]:*?/\\"))
        name.remove(c);
    name = name.left(31).trimmed();
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

} // namespace

// Splits the format at semicolons outside quotes and converts each section by itself, keeping
// their number and order because Excel gives them meaning by position (positive, negative, zero).
// "0.00;(0.00)" thus keeps its first section and gets quoted brackets in the second. A blank
// format returns an empty string, which writeXlsx takes as no number format.
QString excelNumberFormat(const QString &format)
{
    if (format.trimmed().isEmpty())
        return QString();
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
            continue;
        }
        // The quote characters stay in the section, as convertSection needs them to recognise the
        // literals.
        current += c;
    }
    sections << current;
    QStringList out;
    for (const QString &s : sections)
        out << convertSection(s);
    return out.join(QLatin1Char(';'));
}

bool writeXlsx(const GridContent &content, const QString &path, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *workbook = workbook_new(file.constData());
    if (!workbook) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(path);
        return false;
    }
    const QByteArray name = sheetName(content.title).toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, name.constData());
    // libxlsxwriter still refuses some names, such as one beginning with an apostrophe; a null
    // name lets it choose its own.
    if (!sheet)
        sheet = workbook_add_worksheet(workbook, nullptr);

    lxw_format *header = workbook_add_format(workbook);
    format_set_bold(header);
    format_set_align(header, LXW_ALIGN_CENTER);
    format_set_border(header, LXW_BORDER_THIN);
    format_set_bg_color(header, 0xEEEEEE);
    lxw_format *footer = workbook_add_format(workbook);
    format_set_bold(footer);
    format_set_top(footer, LXW_BORDER_THIN);

    // With captioned bands, their row comes first and the captions move down
    // one row; bands without captions only arrange the screen's columns.
    const bool banded = !content.columns.isEmpty()
                        && std::any_of(content.bands.begin(), content.bands.end(),
                                       [](const ColumnBand &b) { return !b.caption.trimmed().isEmpty(); });
    const lxw_row_t headerRow = banded ? 1 : 0;
    if (banded) {
        // At least 1 here, as a banded sheet requires columns; the clamps below rely on it for
        // valid bounds.
        const int columns = int(content.columns.size());
        // Every cell of the band row is styled first, so columns outside a captioned band do not
        // leave gaps; the captions then overwrite their cells.
        for (int c = 0; c < columns; ++c)
            worksheet_write_blank(sheet, 0, lxw_col_t(c), header);
        for (const ColumnBand &b : content.bands) {
            if (b.caption.trimmed().isEmpty())
                continue;
            // Bands reaching past the columns are cut to fit: with 5 columns, a band at 3 covering
            // 4 ends at column 4.
            const int first = std::clamp(b.first, 0, columns - 1);
            const int last = std::clamp(b.first + b.count - 1, first, columns - 1);
            const QByteArray caption = b.caption.toUtf8();
            // worksheet_merge_range rejects a range of a single cell, hence the plain write for a
            // band one column wide.
            if (last > first)
                worksheet_merge_range(sheet, 0, lxw_col_t(first), 0, lxw_col_t(last), caption.constData(), header);
            else
                worksheet_write_string(sheet, 0, lxw_col_t(first), caption.constData(), header);
        }
    }

    // A cell takes one format holding both its alignment and its number format, so each column
    // gets one per kind of value. They are made once per column, not per cell, and belong to the
    // workbook.
    struct ColumnFormats
    {
        lxw_format *number = nullptr;
        lxw_format *date = nullptr;
        lxw_format *dateTime = nullptr;
        lxw_format *text = nullptr;
    };
    QList<ColumnFormats> formats;
    for (int c = 0; c < content.columns.size(); ++c) {
        const GridContentColumn &col = content.columns[c];
        ColumnFormats f;
        f.number = workbook_add_format(workbook);
        const QByteArray numFormat = excelNumberFormat(col.format).toUtf8();
        if (!numFormat.isEmpty())
            format_set_num_format(f.number, numFormat.constData());
        // Numbers go to the right unless the column names a horizontal alignment of its own.
        format_set_align(f.number, col.alignment & Qt::AlignHorizontal_Mask ? alignOf(col.alignment) : uint8_t(LXW_ALIGN_RIGHT));
        f.date = workbook_add_format(workbook);
        format_set_num_format(f.date, "yyyy-mm-dd");
        f.dateTime = workbook_add_format(workbook);
        format_set_num_format(f.dateTime, "yyyy-mm-dd hh:mm:ss");
        f.text = workbook_add_format(workbook);
        format_set_align(f.text, alignOf(col.alignment));
        formats << f;
        const QByteArray caption = col.caption.toUtf8();
        worksheet_write_string(sheet, headerRow, lxw_col_t(c), caption.constData(), header);
        // Excel measures widths in characters, so the grid's width is divided by 7 and kept in
        // bounds: 100 gives about 14.3, 20 is raised to 6 and 1000 lowered to 80.
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::clamp(col.width / 7.0, 6.0, 80.0), nullptr);
    }

    // A tree's rows: the caption indented by level, and Excel's outline
    // groups each node's children under it (the node above them).
    QList<lxw_format *> indents;
    // Formats are added up to the level asked for and shared by all rows of that level; entry 0
    // holds indent 1. A first row at level 3 therefore creates three. Deeper levels share indent
    // 15.
    const auto indented = [&](int level) {
        level = std::clamp(level, 1, 15);
        while (indents.size() < level) {
            lxw_format *f = workbook_add_format(workbook);
            format_set_indent(f, uint8_t(indents.size() + 1));
            format_set_align(f, LXW_ALIGN_LEFT);
            indents << f;
        }
        return indents[level - 1];
    };
    if (!content.levels.isEmpty())
        worksheet_outline_settings(sheet, LXW_TRUE, LXW_FALSE, LXW_TRUE, LXW_FALSE);

    for (int r = 0; r < content.rowCount(); ++r) {
        const lxw_row_t row = lxw_row_t(r + 1) + headerRow;
        const int level = content.level(r);
        if (level > 0) {
            lxw_row_col_options outline{};
            // Excel knows 7 outline levels, so deeper rows join the seventh group, though their
            // indent may go further.
            outline.level = uint8_t(std::min(level, 7));
            worksheet_set_row_opt(sheet, row, LXW_DEF_ROW_HEIGHT, nullptr, &outline);
        }
        for (int c = 0; c < content.columns.size(); ++c) {
            // Values may have fewer rows or cells than the grid; a missing one counts as invalid,
            // and the shown text is written instead. The texts need an entry for every row.
            const QVariant v = r < content.values.size() && c < content.values[r].size() ? content.values[r][c]
                                                                                          : QVariant();
            const QString text = c < content.texts[r].size() ? content.texts[r][c] : QString();
            // A copy, so that the indent set for this row's first cell does not stay in the
            // column's formats.
            ColumnFormats f = formats[c];
            if (c == 0 && level > 0)
                f.text = indented(level);
            const lxw_col_t col = lxw_col_t(c);
            if (!v.isValid() || v.isNull()) {
                if (!text.isEmpty())
                    worksheet_write_string(sheet, row, col, text.toUtf8().constData(), f.text);
                continue;
            }
            if (v.typeId() == QMetaType::Bool) {
                worksheet_write_boolean(sheet, row, col, v.toBool() ? 1 : 0, f.text);
            } else if (isNumberValue(v)) {
                worksheet_write_number(sheet, row, col, v.toDouble(), f.number);
            } else if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) {
                const QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
                lxw_datetime x{dt.date().year(), dt.date().month(), dt.date().day(),
                               dt.time().hour(), dt.time().minute(), double(dt.time().second())};
                // A date-time at exactly midnight is shown as a date alone.
                const bool dateOnly = v.typeId() == QMetaType::QDate || dt.time() == QTime(0, 0);
                worksheet_write_datetime(sheet, row, col, &x, dateOnly ? f.date : f.dateTime);
            } else if (isNumberType(content.columns[c].type)) {
                bool ok = false;
                const double d = v.toString().toDouble(&ok);
                // Numbers held as text: plain ones like "1234.5" parse directly, formatted ones
                // like "1,234.50" go through shownNumber. Just its value is used, as the column's
                // own format gives the shape. Text that is neither is written as the grid shows
                // it.
                const std::optional<ShownNumber> shown = ok ? std::nullopt : shownNumber(v.toString());
                if (ok)
                    worksheet_write_number(sheet, row, col, d, f.number);
                else if (shown)
                    worksheet_write_number(sheet, row, col, shown->value, f.number);
                else
                    worksheet_write_string(sheet, row, col, text.toUtf8().constData(), f.text);
            } else {
                const QString s = text.isEmpty() ? v.toString() : text;
                worksheet_write_string(sheet, row, col, s.toUtf8().constData(), f.text);
            }
        }
    }
    if (content.hasFooters()) {
        // A total the grid shows as a number is a number cell, in the shape
        // the footer shows it; other footers (captions, several currencies)
        // stay text.
        const lxw_row_t row = lxw_row_t(content.rowCount() + 1) + headerRow;
        for (int c = 0; c < content.columns.size(); ++c) {
            const QString &text = content.columns[c].footer;
            const std::optional<ShownNumber> shown = shownNumber(text);
            if (!shown) {
                // Empty footers come here too, so the line above the totals runs across all
                // columns.
                worksheet_write_string(sheet, row, lxw_col_t(c), text.toUtf8().constData(), footer);
                continue;
            }
            // Each total needs a format of its own, since its shape comes from the footer's text
            // and not from the column.
            lxw_format *number = workbook_add_format(workbook);
            format_set_bold(number);
            format_set_top(number, LXW_BORDER_THIN);
            format_set_align(number, LXW_ALIGN_RIGHT);
            const QByteArray shape = shown->format.toUtf8();
            format_set_num_format(number, shape.constData());
            worksheet_write_number(sheet, row, lxw_col_t(c), shown->value, number);
        }
    }
    // Keeps the captions, and the band row if there is one, in view while scrolling.
    worksheet_freeze_panes(sheet, headerRow + 1, 0);
    // Closing writes the file and frees the workbook with its sheet and formats, also on failure,
    // so none of them may be used afterwards. A path that cannot be written shows up here, not at
    // workbook_new.
    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}

} // namespace ck

namespace Commfun {

bool SaveToExcel(const QAbstractItemView *grid, const QString &fileName, const QStringList &footers)
{
    // The window's title becomes both the sheet name and the suggested file name; it is empty
    // without a grid.
    const QString title = grid && grid->window() ? grid->window()->windowTitle() : QString();
    return SaveToExcel(ck::gridContent(grid, title, footers), fileName);
}

bool SaveToExcel(const ck::GridContent &content, const QString &fileName)
{
    // A given file name is used as it stands; an empty one asks the user, suggesting the title,
    // then the program ID, then "export".
    QString path = fileName;
    if (path.isEmpty()) {
        QString suggested = content.title.isEmpty() ? ck::session().AProgramID : content.title;
        if (suggested.isEmpty())
            suggested = QStringLiteral("export");
        path = QFileDialog::getSaveFileName(QApplication::activeWindow(), GetDBString(QStringLiteral("CKR00001100")),
                                            suggested + QStringLiteral(".xlsx"),
                                            GetDBString(QStringLiteral("CKR00001110")));
        // Cancelling the dialog returns false without a message, so callers cannot tell it from a
        // failed write by the result alone.
        if (path.isEmpty())
            return false;
        if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
            path += QStringLiteral(".xlsx");
    }
    QString error;
    if (!ck::writeXlsx(content, path, &error)) {
        ck::showAbout(ck::Message::Kind::Error, QStringLiteral("CKR00001109"), path, error);
        return false;
    }
    ck::showAbout(ck::Message::Kind::Info, QStringLiteral("CKR00001107"), QDir::toNativeSeparators(path));
    return true;
}

} // namespace Commfun
