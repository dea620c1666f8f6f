/*
 * Builds document numbers from a token rule and draws the next one from a row of SYS900. splitRule
 * checks and cuts the pattern, stemOf fills in everything but the serial, and startOf gives the
 * first serial and its width; composeAutoCode and nextAutoCode join these parts. GetAutoCode adds
 * the database side: it reads the row, checks the rule, composes the number and stores it, all in
 * one transaction. The rule has to be checked before composing, because stemOf turns an invalid
 * one into empty text without an error.
 */
#include "corekit/data/AutoCode.h"

#include "corekit/base/Connection.h"
#include "corekit/base/DbError.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"

#include <QtCore/QRegularExpression>

namespace ck {

namespace {

const QStringList &tokens()
{
    static const QStringList list{QStringLiteral("[YYYY]"), QStringLiteral("[YY]"),  QStringLiteral("[MM]"),
                                  QStringLiteral("[DD]"),   QStringLiteral("[LINK]"), QStringLiteral("[PRE]"),
                                  QStringLiteral("[POST]"), QStringLiteral("[NUM]")};
    return list;
}

// The rule split into its tokens (upper case); empty when a part is no token.
QStringList splitRule(const QString &rule)
{
    QStringList parts;
    int pos = 0;
    while (pos < rule.size()) {
        if (rule.at(pos) != QLatin1Char('['))
            return {};
        const int close = rule.indexOf(QLatin1Char(']'), pos);
        if (close < 0)
            return {};
        // Both brackets belong to the token, and upper case lets "[yy]" match "[YY]".
        const QString token = rule.mid(pos, close - pos + 1).toUpper();
        if (!tokens().contains(token))
            return {};
        parts.append(token);
        pos = close + 1;
    }
    return parts;
}

// The number with the serial left out: the text before and after [NUM].
struct Stem
{
    QString head;
    QString tail;
};

// With prefix PJ and pattern [PRE][YYYY][MM][NUM], a date in January 2025 gives the head
// "PJ202501" and an empty tail. Tokens after [NUM] go to the tail.
Stem stemOf(const NumberingRule &rule, const QDate &date)
{
    Stem stem;
    bool afterNum = false;
    for (const QString &t : splitRule(rule.pattern)) {
        QString part;
        if (t == QLatin1String("[NUM]")) {
            afterNum = true;
            continue;
        }
        if (t == QLatin1String("[YYYY]"))
            part = QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
        else if (t == QLatin1String("[YY]"))
            part = QString::number(date.year() % 100).rightJustified(2, QLatin1Char('0'));
        else if (t == QLatin1String("[MM]"))
            part = QString::number(date.month()).rightJustified(2, QLatin1Char('0'));
        else if (t == QLatin1String("[DD]"))
            part = QString::number(date.day()).rightJustified(2, QLatin1Char('0'));
        else if (t == QLatin1String("[LINK]"))
            part = rule.link.trimmed();
        else if (t == QLatin1String("[PRE]"))
            part = rule.prefix.trimmed();
        else if (t == QLatin1String("[POST]"))
            part = rule.suffix.trimmed();
        (afterNum ? stem.tail : stem.head) += part;
    }
    return stem;
}

// Start value and width of the serial.
std::pair<qint64, int> startOf(const NumberingRule &rule)
{
    // "0001" gives value 1 and width 4. Empty, negative or non-numeric text gives 1 and 1.
    const QString start = rule.startNumber.trimmed();
    bool ok = false;
    const qint64 value = start.toLongLong(&ok);
    if (!ok || value < 0)
        return {1, 1};
    return {value, int(start.size())};
}

} // namespace

QStringList autoCodeTokens()
{
    return tokens();
}

QString composeAutoCode(const NumberingRule &rule, const QDate &date, qint64 serial)
{
    const Stem stem = stemOf(rule, date);
    const int width = startOf(rule).second;
    // The width is a minimum: with width 4, serial 12 becomes 0012, while 10000 keeps its five
    // digits.
    return stem.head + QString::number(serial).rightJustified(width, QLatin1Char('0')) + stem.tail;
}

QString nextAutoCode(const NumberingRule &rule, const QDate &date, const QString &latest)
{
    const Stem stem = stemOf(rule, date);
    const auto [start, width] = startOf(rule);
    qint64 serial = start;
    const QString last = latest.trimmed();
    // The latest number must be longer than head and tail together, which leaves at least one
    // character for the serial and keeps the two from overlapping. If the head has changed, say
    // from PJ202501 to PJ202502, the test fails and the serial restarts.
    if (last.size() > stem.head.size() + stem.tail.size() && last.startsWith(stem.head) && last.endsWith(stem.tail)) {
        const QString digits = last.mid(stem.head.size(), last.size() - stem.head.size() - stem.tail.size());
        // toLongLong also accepts a sign, so the pattern makes sure that there are digits only.
        static const QRegularExpression allDigits(QStringLiteral("^[0-9]+$"));
        bool ok = false;
        const qint64 previous = digits.toLongLong(&ok);
        // PJ2025010007 under head PJ202501 leaves 0007, so the serial becomes 8. A previous serial
        // below the start number is ignored, so raising the start to 100 takes effect at once.
        // Digits too large for 64 bits also lead back to the start.
        if (ok && allDigits.match(digits).hasMatch() && previous >= start)
            serial = previous + 1;
    }
    return stem.head + QString::number(serial).rightJustified(width, QLatin1Char('0')) + stem.tail;
}

} // namespace ck

namespace Commfun {

bool CheckAutoCode(const QString &rule)
{
    const QStringList parts = ck::splitRule(rule.trimmed());
    // splitRule returns an empty list for an empty rule as well as for a malformed one, so both
    // are refused here.
    return !parts.isEmpty() && parts.count(QStringLiteral("[NUM]")) == 1;
}

bool GetAutoCoding(const QString &programCode)
{
    return GetAutoCoding(ck::SYSDM()->ADOC, programCode);
}

bool GetAutoCoding(ck::Connection &db, const QString &programCode)
{
    const QVariant v = db.value(QStringLiteral("select S900_008 from SYS900 where S900_001=?"), {programCode});
    // A missing row, a null and a zero all mean that numbers are not issued automatically.
    return v.isValid() && v.toInt() != 0;
}

QString GetAutoCode(const QString &programCode)
{
    return GetAutoCode(ck::SYSDM()->ADOC, programCode);
}

QString GetAutoCode(ck::Connection &db, const QString &programCode)
{
    ck::Transaction tx(db);
    // The row lock makes concurrent sessions queue here; SQLite's BEGIN
    // IMMEDIATE already holds the write lock.
    QString sql = QStringLiteral("select S900_003,S900_004,S900_005,S900_006,S900_007,S900_014 from SYS900 "
                                 "where S900_001=?");
    // SQLite has no such clause, so it is added for the server only.
    if (db.kind() == ck::DbKind::Server)
        sql += QStringLiteral(" for update");
    const QVariantList row = db.row(sql, {programCode});
    if (row.isEmpty())
        throw ck::DbError::fromTextId(QStringLiteral("CKD00009001"), {programCode});
    // The values follow the field order of NumberingRule, so the column order in the select must
    // match it. The sixth column, the latest number, is used separately below.
    ck::NumberingRule rule{row.at(0).toString(), row.at(1).toString(), row.at(2).toString(),
                           row.at(3).toString(), row.at(4).toString()};
    if (!CheckAutoCode(rule.pattern))
        throw ck::DbError::fromTextId(QStringLiteral("CKD00009002"), {programCode, rule.pattern});
    // The date comes from the database, so sessions with different local clocks share one date.
    const QDate today = GetServerDate(db).date();
    const QString number = ck::nextAutoCode(rule, today, row.at(5).toString());
    // All checks stand before the update, so a refused number leaves S900_014 as it was.
    if (number.size() > ck::kAutoCodeLength)
        throw ck::DbError::fromTextId(QStringLiteral("CKD00009003"),
                                      {programCode, number, QString::number(ck::kAutoCodeLength)});
    db.exec(QStringLiteral("update SYS900 set S900_014=? where S900_001=?"), {number, programCode});
    tx.commit();
    return number;
}

} // namespace Commfun
