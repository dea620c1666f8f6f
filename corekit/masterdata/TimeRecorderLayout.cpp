/*
 * Converts the typed boxes to the stored value and back. Encoding gathers the problems of every
 * box first and builds the value only when there are none. Decoding cuts by position and tests
 * nothing but the leading "2" and the clock type, so its boxes are known to be valid only after
 * encoding them again.
 */
#include "corekit/masterdata/TimeRecorderLayout.h"

namespace ck {

namespace {

// One digit, or nothing (blanks and any other character count as nothing).
QString digitOf(const QString &box)
{
    const QString t = box.trimmed();
    return t.size() == 1 && t.at(0).isDigit() ? t : QString();
}

} // namespace

TimeRecorderLayout encodeTimeRecorderLayout(const TimeRecorderBoxes &boxes)
{
    TimeRecorderLayout out;

    const QString lengthText = boxes.recordLength.trimmed();
    bool lengthOk = false;
    const int length = lengthText.size() <= 2 ? lengthText.toInt(&lengthOk) : 0;
    // toInt() accepts a sign, so "+5" converts; the digit test is what refuses it.
    lengthOk = lengthOk && length > 0 && std::all_of(lengthText.cbegin(), lengthText.cend(),
                                                     [](QChar c) { return c.isDigit(); });
    if (!lengthOk)
        out.problems.append({QLatin1String(kLayoutLength), QStringLiteral("UMS10000046")});

    // Widths at characters 1, 3, 5, 7 and 9 of the mask text.
    QStringList widths;
    bool ended = false;
    int sum = 0;
    for (int i = 0; i < 5; ++i) {
        // Steps over characters 2, 4, 6 and 8, so what separates the widths is not checked.
        const QString w = digitOf(boxes.widths.mid(i * 2, 1));
        // Once the list has ended, later digits are dropped: "4.6. .2.1" gives "4.6.0.0.0" and a
        // sum of 10.
        if (ended || w.isEmpty() || w == QLatin1String("0")) {
            ended = true;
            widths << QStringLiteral("0");
            continue;
        }
        widths << w;
        out.segmentWidths << w.toInt();
        sum += w.toInt();
    }
    out.widths = widths.join(QLatin1Char('.'));
    // The sum is compared only with a usable length, so a bad length is reported once, on its own
    // box.
    if (out.segmentWidths.isEmpty())
        out.problems.append({QLatin1String(kLayoutWidths), QStringLiteral("UMS10000045")});
    else if (lengthOk && sum != length)
        out.problems.append({QLatin1String(kLayoutWidths), QStringLiteral("UMS10000046")});

    // The row order sets both the order of the problems and the digits at positions 13 to 16.
    const struct
    {
        const QString &box;
        const char *field;
        const char *textId;
    } segments[] = {{boxes.cardSegment, kLayoutCard, "UMS10000047"},
                    {boxes.dateSegment, kLayoutDate, "UMS10000048"},
                    {boxes.hourSegment, kLayoutHour, "UMS10000049"},
                    {boxes.minuteSegment, kLayoutMinute, "UMS10000050"}};
    QString numbers;
    for (const auto &s : segments) {
        const QString d = digitOf(s.box);
        if (d.isEmpty())
            out.problems.append({QLatin1String(s.field), QLatin1String(s.textId)});
        numbers += d;
    }
    if (!out.ok())
        return out;

    const QString inOut = digitOf(boxes.inOutSegment);
    const int clock = boxes.clockType >= 0 && boxes.clockType <= 2 ? boxes.clockType : 0;
    // 1 + 2 + 9 + 4 + 1 + 1 characters make the fixed 18.
    out.stored = QStringLiteral("2") + QStringLiteral("%1").arg(length, 2, 10, QLatin1Char('0')) + out.widths
        + numbers + (inOut.isEmpty() ? QStringLiteral("0") : inOut) + QString::number(clock);
    return out;
}

std::optional<TimeRecorderBoxes> decodeTimeRecorderLayout(const QString &stored)
{
    if (!stored.startsWith(QLatin1Char('2')))
        return std::nullopt;
    // mid() past the end gives shorter or empty text, so a value cut short yields empty boxes, not
    // nullopt.
    TimeRecorderBoxes b;
    b.recordLength = stored.mid(1, 2);
    b.widths = stored.mid(3, 9);
    b.cardSegment = stored.mid(12, 1);
    b.dateSegment = stored.mid(13, 1);
    b.hourSegment = stored.mid(14, 1);
    b.minuteSegment = stored.mid(15, 1);
    b.inOutSegment = stored.mid(16, 1);
    if (b.inOutSegment == QLatin1String("0"))
        b.inOutSegment.clear();
    const QString clock = stored.mid(17, 1);
    // The size is tested first because at(0) needs a character.
    b.clockType = clock.size() == 1 && clock.at(0) >= QLatin1Char('0') && clock.at(0) <= QLatin1Char('2')
        ? clock.toInt()
        : 0;
    return b;
}

} // namespace ck
