#include "CwaImport.h"

#include "corekit/base/Connection.h"

namespace cwa {

namespace {

// Two digits within 0..max, else none.
std::optional<int> twoDigits(const QString &text, int max)
{
    if (text.size() != 2 || !text.at(0).isDigit() || !text.at(1).isDigit())
        return std::nullopt;
    const int v = text.toInt();
    return v <= max ? std::optional<int>(v) : std::nullopt;
}

QDate punchDate(QString text)
{
    if (text.size() == 6)
        text.prepend(QStringLiteral("20"));
    if (text.size() != 8)
        return {};
    for (const QChar c : text)
        if (!c.isDigit())
            return {};
    return QDate(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
}

} // namespace

std::optional<RecordLayout> recordLayout(const ck::TimeRecorderBoxes &boxes)
{
    const ck::TimeRecorderLayout checked = ck::encodeTimeRecorderLayout(boxes);
    if (!checked.ok())
        return std::nullopt;
    const auto segment = [](const QString &box) { return box.trimmed().size() == 1 ? box.trimmed().toInt() : 0; };
    RecordLayout layout;
    layout.recordLength = boxes.recordLength.trimmed().toInt();
    layout.widths = checked.segmentWidths;
    layout.card = segment(boxes.cardSegment);
    layout.date = segment(boxes.dateSegment);
    layout.hour = segment(boxes.hourSegment);
    layout.minute = segment(boxes.minuteSegment);
    layout.inOut = segment(boxes.inOutSegment);
    layout.clockType = boxes.clockType;
    return layout;
}

QList<RawRecord> splitRecords(const QString &text, int length)
{
    QList<RawRecord> records;
    if (length <= 0)
        return records;
    RawRecord current;
    int line = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF is one line break.
            if (!(c == QLatin1Char('\n') && i > 0 && text.at(i - 1) == QLatin1Char('\r')))
                ++line;
            continue;
        }
        if (current.text.isEmpty())
            current.line = line;
        current.text.append(c);
        if (current.text.size() == length) {
            current.number = int(records.size()) + 1;
            records.append(current);
            current = RawRecord();
        }
    }
    if (!current.text.isEmpty()) {
        current.number = int(records.size()) + 1;
        records.append(current);
    }
    return records;
}

CutRecord cutRecord(const QString &record, const RecordLayout &layout)
{
    CutRecord out;
    QString text = record;
    if (layout.clockType != 0) {
        bool ok = false;
        const qulonglong number = record.trimmed().toULongLong(&ok, 16);
        text = QString::number(number);
        if (!ok || text.size() != layout.recordLength) {
            out.problem = QStringLiteral("CWA51002003");
            return out;
        }
    }
    int total = 0;
    for (int w : layout.widths)
        total += w;
    if (text.size() < total) {
        out.problem = QStringLiteral("CWA51002005");
        return out;
    }
    QString dateText, hourText, minuteText;
    int position = 0;
    for (int k = 1; k <= layout.widths.size(); ++k) {
        const QString segment = text.mid(position, layout.widths.at(k - 1));
        position += layout.widths.at(k - 1);
        if (k == layout.card)
            out.punch.card = segment;
        if (k == layout.date)
            dateText = segment;
        if (k == layout.hour)
            hourText = segment.trimmed();
        if (k == layout.minute)
            minuteText = segment;
        if (k == layout.inOut)
            out.punch.mark = segment;
    }
    out.punch.day = punchDate(dateText);
    const std::optional<int> hour = twoDigits(hourText, 23);
    const std::optional<int> minute = twoDigits(minuteText, 59);
    if (out.punch.card.trimmed().isEmpty())
        out.problem = QStringLiteral("CWA51002004");
    else if (!out.punch.day.isValid())
        out.problem = QStringLiteral("UMS10000078");
    else if (!hour)
        out.problem = QStringLiteral("CWA51002001");
    else if (!minute)
        out.problem = QStringLiteral("CWA51002002");
    if (!out.problem.isEmpty())
        return out;
    out.punch.time = hourText + QLatin1Char(':') + minuteText;
    out.punch.minute = *hour * 60 + *minute;
    return out;
}

ImportResult importPunches(ck::Connection &db, const QString &text, const RecordLayout &layout)
{
    ImportResult result;
    QList<Punch> punches;
    for (const RawRecord &r : splitRecords(text, layout.recordLength)) {
        const CutRecord cut = cutRecord(r.text, layout);
        if (!cut.problem.isEmpty())
            result.bad.append({r.number, r.line, cut.problem});
        else
            punches.append(cut.punch);
    }
    if (!result.ok())
        return result;
    ck::Transaction t(db);
    for (const Punch &p : punches) {
        // The key (card, day, minute) refuses a punch stored already.
        if (db.exec(QStringLiteral("insert into CWA510 (C510_001,C510_002,C510_003,C510_004,C510_005) "
                                   "values (?,?,?,?,?) on conflict do nothing"),
                    {p.card, p.day, p.time, p.mark, p.minute})
            == 1)
            ++result.imported;
        else
            ++result.skipped;
    }
    t.commit();
    return result;
}

} // namespace cwa
