/*
 * Checks, stores and reads the service documents held in SER500, SER510, SER520 and SER530. A
 * static Spec per document names its table and columns, so numbering, width checks and header
 * writes are shared code. Each save runs in one transaction and keeps an order: stop if the row is
 * gone, collect the problems, return without a commit if there are some, then write the header,
 * any lines and the calls affected, and commit. The solution's progress is moved apart from its
 * save, by advanceSolution, which fills the columns the save leaves alone.
 */
#include "SerEntryRules.h"

#include "SerRules.h"
#include "Sercomm.h"

#include "corekit/base/Connection.h"
#include "corekit/base/DbError.h"
#include "corekit/data/AutoCode.h"
#include "corekit/data/Commfun.h"

#include <QtCore/QTime>

namespace ser {

namespace {

const QString kTooLong = QStringLiteral("SER00000002");

// What the saves share about each document: its table, key and call columns,
// the columns a dialog writes (with the text widths) and the stamp columns.
struct Spec
{
    // `call` is empty for SER500 itself, which belongs to no other document, so checkCall and
    // storedCall are meant for the other three Specs.
    QString program, key, call;
    QStringList columns;
    // The limits count QString characters; a column without an entry here gets no width check.
    QHash<QString, int> widths;
    QString created, createdBy, changed, changedBy;
    // The text ids checkNumber reports for an absent number and for one already in use.
    QString emptyId, takenId;
};

// Both ends are included and the numbers are padded to three digits: range("S500_", 4, 6) gives
// S500_004, S500_005 and S500_006.
QStringList range(const QString &prefix, int first, int last)
{
    QStringList out;
    for (int i = first; i <= last; ++i)
        out << prefix + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
    return out;
}

// The Specs are local statics, built on first use, so the returned reference stays valid for
// callers to keep. The order of `columns` decides the order in which columnValues delivers the
// values to bind.
const Spec &specOf(Document d)
{
    // S500_021 to S500_026 are not in the list either, so writeHeader leaves them as stored when a
    // call is changed.
    static const Spec call{QStringLiteral("SER500"), QStringLiteral("S500_001"), QString(),
                           // The state (003) and the dispatched mark (020) are never typed.
                           QStringList{QStringLiteral("S500_002")} + range(QStringLiteral("S500_"), 4, 19)
                               + range(QStringLiteral("S500_"), 27, 33),
                           {{QStringLiteral("S500_002"), 50}, {QStringLiteral("S500_011"), 20},
                            {QStringLiteral("S500_012"), 20}, {QStringLiteral("S500_013"), 20},
                            {QStringLiteral("S500_014"), 20}, {QStringLiteral("S500_016"), 30},
                            {QStringLiteral("S500_019"), 30}},
                           QStringLiteral("S500_034"), QStringLiteral("S500_035"), QStringLiteral("S500_036"),
                           QStringLiteral("S500_037"), QStringLiteral("SER50002010"), QStringLiteral("SER50002011")};
    static const Spec investigation{QStringLiteral("SER510"), QStringLiteral("S510_001"), QStringLiteral("S510_002"),
                                    range(QStringLiteral("S510_"), 2, 9),
                                    {{QStringLiteral("S510_005"), 20}, {QStringLiteral("S510_006"), 20},
                                     {QStringLiteral("S510_007"), 20}, {QStringLiteral("S510_008"), 20}},
                                    QStringLiteral("S510_010"), QStringLiteral("S510_011"), QStringLiteral("S510_012"),
                                    QStringLiteral("S510_013"), QStringLiteral("SER51002010"),
                                    QStringLiteral("SER51002011")};
    // The state S520_003 and the step stamps S520_004 to S520_009 are kept out of the list:
    // advanceSolution moves them, and an ordinary save must not overwrite them.
    static const Spec solution{QStringLiteral("SER520"), QStringLiteral("S520_001"), QStringLiteral("S520_002"),
                               {QStringLiteral("S520_002"), QStringLiteral("S520_010"), QStringLiteral("S520_011")},
                               {},
                               QStringLiteral("S520_012"), QStringLiteral("S520_013"), QStringLiteral("S520_014"),
                               QStringLiteral("S520_015"), QStringLiteral("SER52002010"), QStringLiteral("SER52002011")};
    static const Spec report{QStringLiteral("SER530"), QStringLiteral("S530_001"), QStringLiteral("S530_002"),
                             range(QStringLiteral("S530_"), 2, 6), {{QStringLiteral("S530_003"), 20}},
                             QStringLiteral("S530_007"), QStringLiteral("S530_008"), QStringLiteral("S530_009"),
                             QStringLiteral("S530_010"), QStringLiteral("SER53002010"), QStringLiteral("SER53002011")};
    switch (d) {
    case Document::Call: return call;
    case Document::Investigation: return investigation;
    case Document::Solution: return solution;
    case Document::Report: return report;
    }
    return call;
}

// A column that is not in the map comes back as an invalid QVariant, which isEmpty treats as empty
// and columnValues writes as null.
QVariant valueOf(const Values &v, const QString &column)
{
    return v.value(column);
}

// Blanks alone count as empty in a string, but a number 0 is a value. The choices whose first id
// is 0 depend on that difference.
bool isEmpty(const QVariant &v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// A date column's value as a date-time; null when empty.
QVariant dateValue(const QVariant &v)
{
    if (isEmpty(v))
        return QVariant();
    // A plain date becomes the start of its day, the same form newDocument gives its default
    // dates.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    return v.toDateTime();
}

// An integer typed into a box; nullopt when empty or no whole number.
std::optional<qint64> intValue(const QVariant &v)
{
    if (isEmpty(v))
        return std::nullopt;
    // Going through text treats integers and typed strings alike: 5 and " 5 " both give 5, while
    // "5.0" and "abc" give nullopt. Callers that accept an empty value have to test for it
    // themselves, since it gives nullopt too.
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// An empty id counts as not found, without a query, so one call covers both "required" and "must
// exist". The statement has to take exactly one parameter.
bool exists(ck::Connection &db, const QString &sql, const QVariant &id)
{
    return !isEmpty(id) && db.exists(sql, {id});
}

// The header dates that get normalised, on writing by columnValues and on reading by readDocument.
// A new date column of a dialog belongs in this list, or it passes through unconverted.
bool isDateColumn(const QString &c)
{
    static const QStringList dates{QStringLiteral("S500_007"), QStringLiteral("S500_028"), QStringLiteral("S500_029"),
                                   QStringLiteral("S500_030"), QStringLiteral("S500_031"), QStringLiteral("S510_003"),
                                   QStringLiteral("S530_004")};
    return dates.contains(c);
}

// The values to write, normalised: dates as date-times, blank texts kept as typed.
QVariantList columnValues(const Spec &s, const Values &values)
{
    QVariantList out;
    // One value per column, in the Spec's order, because writeHeader binds by position.
    for (const QString &c : s.columns) {
        const QVariant v = valueOf(values, c);
        // A column absent from `values` is bound as null, so an update clears what was stored: a
        // dialog has to hand over each column of its Spec, changed or not.
        out << (isDateColumn(c) ? dateValue(v) : (v.isValid() ? v : QVariant()));
    }
    return out;
}

void checkWidths(const Spec &s, const Values &values, QList<Problem> &problems)
{
    for (auto it = s.widths.constBegin(); it != s.widths.constEnd(); ++it) {
        // The limit itself still fits: with a width of 20, a text of 20 characters passes and one
        // of 21 is reported. The text is measured untrimmed because it is written untrimmed.
        if (valueOf(values, it.key()).toString().size() > it.value())
            problems.append({it.key(), kTooLong});
    }
}

// The number: typed for a new document while the rule is manual (required,
// unique); nothing to check otherwise.
void checkNumber(ck::Connection &db, Document d, const DocumentInput &input, QList<Problem> &problems)
{
    const Spec &s = specOf(d);
    // A filled key means a stored document, whose number cannot change; an automatic number is
    // drawn later, in writeHeader.
    if (!input.key.isEmpty() || autoNumbering(db, d))
        return;
    // Trimmed as in writeHeader, so the text checked here is the text inserted there.
    const QString code = input.code.trimmed();
    if (code.isEmpty())
        problems.append({s.key, s.emptyId});
    else if (code.size() > 30)
        problems.append({s.key, kTooLong});
    else if (db.exists(QStringLiteral("select 1 from %1 where %2=?").arg(s.program, s.key), {code}))
        problems.append({s.key, s.takenId});
}

// The call a document belongs to: required, and there.
void checkCall(ck::Connection &db, const Spec &s, const Values &values, QList<Problem> &problems)
{
    const QVariant call = valueOf(values, s.call);
    if (isEmpty(call))
        problems.append({s.call, QStringLiteral("SER00000003")});
    else if (!db.exists(QStringLiteral("select 1 from SER500 where S500_001=?"), {call.toString().trimmed()}))
        problems.append({s.call, QStringLiteral("SER00000004")});
}

QString nextNumber(ck::Connection &db, const Spec &s)
{
    // A number already used (typed while the rule was manual) is passed over;
    // bounded, so a rule whose numbers are all taken ends in an error.
    for (int attempt = 0; attempt < 10000; ++attempt) {
        // A taken number is skipped by asking again, which makes headway as long as GetAutoCode
        // moves on to another number.
        const QString number = Commfun::GetAutoCode(db, s.program);
        if (!db.exists(QStringLiteral("select 1 from %1 where %2=?").arg(s.program, s.key), {number}))
            return number;
    }
    // The exception leaves the save before its commit.
    throw ck::DbError::fromTextId(QStringLiteral("CKD00009003"), {s.program});
}

// Inserts or updates the header; returns its key. Throws when the row to
// change is gone.
QString writeHeader(ck::Connection &db, Document d, const DocumentInput &input, const QVariantList &extraValues = {},
                    const QStringList &extraColumns = {})
{
    const Spec &s = specOf(d);
    // The stamps come from the server's clock, so entries made on different workstations stay
    // comparable.
    const QDateTime now = Commfun::GetServerDate(db);
    // The extra columns and values are appended in parallel and must match in number and order;
    // the key and stamps follow them in both lists.
    QStringList columns = s.columns + extraColumns;
    QVariantList values = columnValues(s, input.values) + extraValues;
    if (input.key.isEmpty()) {
        // The number is drawn here, after the checks have passed, so a refused save asks for none.
        const QString key = autoNumbering(db, d) ? nextNumber(db, s) : input.code.trimmed();
        columns << s.key << s.created << s.createdBy;
        values << key << now << input.user.left(20);
        QStringList marks;
        // One placeholder per column: the insert works only while `columns` and `values` have
        // grown by the same amount.
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        db.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(s.program, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                values);
        return key;
    }
    columns << s.changed << s.changedBy;
    // The key is bound last because its placeholder stands in the where clause, after the whole
    // set list.
    values << now << input.user.left(20) << input.key;
    QStringList sets;
    for (const QString &c : std::as_const(columns))
        sets << c + QStringLiteral("=?");
    // Exactly one row has to be hit. The save has already looked with rowGone, but the row may be
    // removed between that look and this update, and then an exception ends the save.
    if (db.exec(QStringLiteral("update %1 set %2 where %3=?").arg(s.program, sets.join(QLatin1Char(',')), s.key),
                values)
        != 1)
        throw ck::DbError::fromTextId(kGone);
    return input.key;
}

// The call a stored document belongs to; empty for a new one.
QString storedCall(ck::Connection &db, const Spec &s, const QString &key)
{
    // A new document has left no call behind, and updateCalls skips an empty old call.
    if (key.isEmpty())
        return QString();
    return db.value(QStringLiteral("select %1 from %2 where %3=?").arg(s.call, s.program, s.key), {key}).toString();
}

// Brings the call (and the call the document left) up to date.
void updateCalls(ck::Connection &db, const QString &call, const QString &oldCall)
{
    Sercomm::UpdateReport(db, call);
    // A document moved from call A to call B changes both: B is updated first, then A. If the call
    // stayed the same, it is updated once.
    if (!oldCall.isEmpty() && oldCall != call)
        Sercomm::UpdateReport(db, oldCall);
}

// Rounds to a multiple of 100 units, a half going away from zero: 12349 gives 12300, 12350 gives
// 12400 and -12350 gives -12400. Integer division cuts towards zero, which is why the 50 takes the
// sign of the amount.
ck::Money toCents(ck::Money m)
{
    const qint64 u = m.units();
    const qint64 cents = (u >= 0 ? u + 50 : u - 50) / 100;
    return ck::Money::fromUnits(cents * 100);
}

// A new document has an empty key and is not reported as gone; the query runs for stored ones.
bool rowGone(ck::Connection &db, Document d, const QString &key)
{
    const Spec &s = specOf(d);
    return !key.isEmpty()
        && !db.exists(QStringLiteral("select 1 from %1 where %2=?").arg(s.program, s.key), {key});
}

} // namespace

QString programOf(Document document)
{
    return specOf(document).program;
}

bool autoNumbering(ck::Connection &db, Document document)
{
    return Commfun::GetAutoCoding(db, specOf(document).program);
}

// The price keeps its own precision and the product is rounded, first to whole units by
// multiplied, then to a multiple of 100 units by toCents.
ck::Money ReturnLine::amount() const
{
    return toCents(price.multiplied(quantity, ck::Rounding::HalfAwayFromZero));
}

// --- call -------------------------------------------------------------------------------

SaveResult saveCall(ck::Connection &db, const DocumentInput &input)
{
    const Values &v = input.values;
    SaveResult r;
    QList<Problem> &p = r.problems;
    // Checks and write share this transaction, and each return before the commit leaves nothing
    // committed.
    ck::Transaction t(db);
    // Nothing else about a row that no longer exists is worth reporting, so this problem is
    // returned alone.
    if (rowGone(db, Document::Call, input.key)) {
        p.append({QStringLiteral("S500_001"), kGone});
        return r;
    }
    checkNumber(db, Document::Call, input, p);
    // The category has to be a leaf: one that has children of its own is refused. The id is
    // converted to a number only after the lookup has found it.
    const QVariant category = valueOf(v, QStringLiteral("S500_004"));
    if (!exists(db, QStringLiteral("select 1 from SER100 where S100_001=?"), category))
        p.append({QStringLiteral("S500_004"), QStringLiteral("SER50002012")});
    else if (categoryHasChildren(db, category.toLongLong()))
        p.append({QStringLiteral("S500_004"), QStringLiteral("SER50002013")});
    // An empty priority, one that is no whole number and one outside 0 to 100 all end in the same
    // problem. The type below follows the same pattern with 0 to 3.
    const auto priority = intValue(valueOf(v, QStringLiteral("S500_005")));
    if (!priority || *priority < 0 || *priority > 100)
        p.append({QStringLiteral("S500_005"), QStringLiteral("SER50002024")});
    const auto type = intValue(valueOf(v, QStringLiteral("S500_006")));
    if (!type || *type < 0 || *type > 3)
        p.append({QStringLiteral("S500_006"), QStringLiteral("SER50002016")});
    if (!dateValue(valueOf(v, QStringLiteral("S500_007"))).isValid())
        p.append({QStringLiteral("S500_007"), QStringLiteral("SER50002014")});
    // A time of day in minutes since midnight, so the last one allowed is 23 * 60 + 59 = 1439.
    const auto time = intValue(valueOf(v, QStringLiteral("S500_008")));
    if (!time || *time < 0 || *time > 1439)
        p.append({QStringLiteral("S500_008"), QStringLiteral("SER50002015")});
    const QVariant answer = valueOf(v, QStringLiteral("S500_009"));
    bool answerOk = true;
    const double minutes = isEmpty(answer) ? 0.0 : answer.toString().toDouble(&answerOk);
    if (!answerOk || minutes < 0 || minutes > 999999.99)
        p.append({QStringLiteral("S500_009"), QStringLiteral("SER50002019")});
    if (!exists(db, QStringLiteral("select 1 from HRM150 where H150_001=?"), valueOf(v, QStringLiteral("S500_010"))))
        p.append({QStringLiteral("S500_010"), QStringLiteral("SER50002017")});
    const QVariant kindValue = valueOf(v, QStringLiteral("S500_015"));
    const auto kind = intValue(kindValue);
    // The kind is optional. The raw value is tested first, since intValue returns nullopt both for
    // an empty box, which is fine, and for text that is no number, which is not.
    if (!isEmpty(kindValue) && (!kind || *kind < 0 || *kind > 2))
        p.append({QStringLiteral("S500_015"), QStringLiteral("SER50002020")});
    const QVariant customer = valueOf(v, QStringLiteral("S500_017"));
    if (!exists(db, QStringLiteral("select 1 from ORD150 where O150_001=?"), customer))
        p.append({QStringLiteral("S500_017"), QStringLiteral("SER50002018")});
    // A product and serial are one of the customer's installed machines.
    const QVariant product = valueOf(v, QStringLiteral("S500_018"));
    const QString serial = valueOf(v, QStringLiteral("S500_019")).toString().trimmed();
    // Either of the two is enough to start the check. Without a serial, one machine of that
    // product at the customer suffices; with one, the serial has to match as well.
    if (!isEmpty(product) || !serial.isEmpty()) {
        QString sql = QStringLiteral("select 1 from ORD153 where O153_001=? and O153_002=?");
        QVariantList params{customer, product};
        if (!serial.isEmpty()) {
            sql += QStringLiteral(" and O153_003=?");
            params << serial;
        }
        // The empty tests come first: a serial without a product, or a machine without a customer,
        // is refused without running the query.
        if (isEmpty(product) || isEmpty(customer) || !db.exists(sql, params))
            p.append({QStringLiteral("S500_018"), QStringLiteral("SER50002021")});
    }
    // A pair with an empty date is accepted, and so are two equal dates; otherwise the first must
    // not be later than the second. The problem is reported on the second date.
    const auto reversed = [&](const char *from, const char *to) {
        const QVariant a = dateValue(valueOf(v, QLatin1String(from))), b = dateValue(valueOf(v, QLatin1String(to)));
        return a.isValid() && b.isValid() && a.toDateTime() > b.toDateTime();
    };
    if (reversed("S500_028", "S500_029"))
        p.append({QStringLiteral("S500_029"), QStringLiteral("SER50002022")});
    if (reversed("S500_030", "S500_031"))
        p.append({QStringLiteral("S500_031"), QStringLiteral("SER50002023")});
    checkWidths(specOf(Document::Call), v, p);
    // The checks do not stop at the first failure, so the user gets the whole list at once.
    if (!r.ok())
        return r;
    Values clean = input.values;
    // The empty answering time that was read as 0 in the check is also stored as 0, not as null.
    if (isEmpty(answer))
        clean.insert(QStringLiteral("S500_009"), 0.0);
    DocumentInput in = input;
    in.values = clean;
    // A new call starts in the state kStateNew and with S500_020 at 0. On a change neither column
    // is passed, so editing a call does not set it back to its beginning.
    if (input.key.isEmpty())
        r.key = writeHeader(db, Document::Call, in, {kStateNew, 0}, {QStringLiteral("S500_003"), QStringLiteral("S500_020")});
    else
        r.key = writeHeader(db, Document::Call, in);
    // Runs before the commit, so the call and what the update derives for it are stored together
    // or not at all.
    Sercomm::UpdateReport(db, r.key);
    t.commit();
    return r;
}

// --- investigation ----------------------------------------------------------------------

SaveResult saveInvestigation(ck::Connection &db, const DocumentInput &input)
{
    const Spec &s = specOf(Document::Investigation);
    const Values &v = input.values;
    SaveResult r;
    QList<Problem> &p = r.problems;
    ck::Transaction t(db);
    if (rowGone(db, Document::Investigation, input.key)) {
        p.append({s.key, kGone});
        return r;
    }
    checkNumber(db, Document::Investigation, input, p);
    checkCall(db, s, v, p);
    if (!dateValue(valueOf(v, QStringLiteral("S510_003"))).isValid())
        p.append({QStringLiteral("S510_003"), QStringLiteral("SER51002012")});
    // The employee is required as well as checked, since the lookup refuses an empty id.
    if (!exists(db, QStringLiteral("select 1 from HRM150 where H150_001=?"), valueOf(v, QStringLiteral("S510_004"))))
        p.append({QStringLiteral("S510_004"), QStringLiteral("SER51002013")});
    checkWidths(s, v, p);
    if (!r.ok())
        return r;
    // Read while the row still holds it: writeHeader may replace the call column, and then the
    // call the investigation leaves could no longer be found.
    const QString oldCall = storedCall(db, s, input.key);
    r.key = writeHeader(db, Document::Investigation, input);
    updateCalls(db, valueOf(v, s.call).toString().trimmed(), oldCall);
    t.commit();
    return r;
}

// --- solution ---------------------------------------------------------------------------

SaveResult saveSolution(ck::Connection &db, const SolutionInput &input)
{
    const Spec &s = specOf(Document::Solution);
    const Values &v = input.values;
    SaveResult r;
    QList<Problem> &p = r.problems;
    ck::Transaction t(db);
    if (rowGone(db, Document::Solution, input.key)) {
        p.append({s.key, kGone});
        return r;
    }
    // State 3 is what the last of the three steps in advanceSolution writes; from then on the
    // solution is closed to changes. A null state converts to 0 and can still be edited.
    if (!input.key.isEmpty()
        && db.value(QStringLiteral("select S520_003 from SER520 where S520_001=?"), {input.key}).toInt() >= 3) {
        p.append({s.key, QStringLiteral("SER52002013")});
        return r;
    }
    checkNumber(db, Document::Solution, input, p);
    checkCall(db, s, v, p);
    if (isEmpty(valueOf(v, QStringLiteral("S520_011"))))
        p.append({QStringLiteral("S520_011"), QStringLiteral("SER52002012")});
    // Line problems carry the table name instead of a column, plus the index of the line. The
    // index counts from 0, whereas the stored line numbers start at 1.
    for (int i = 0; i < input.dispatch.size(); ++i) {
        const DispatchLine &l = input.dispatch.at(i);
        if (l.executors.trimmed().isEmpty())
            p.append({QStringLiteral("SER521"), QStringLiteral("SER52002014"), i});
        else if (l.executors.size() > 50)
            p.append({QStringLiteral("SER521"), kTooLong, i});
        if (l.work < 0 || l.work > 999999.99)
            p.append({QStringLiteral("SER521"), QStringLiteral("SER52002015"), i});
        if (l.unit < 0 || l.unit > 3)
            p.append({QStringLiteral("SER521"), QStringLiteral("SER52002016"), i});
        // A line may lack its start, its finish or both; with both present, the start must not be
        // later.
        if (l.start.isValid() && l.finish.isValid() && l.start > l.finish)
            p.append({QStringLiteral("SER521"), QStringLiteral("SER52002017"), i});
    }
    for (int i = 0; i < input.penalties.size(); ++i) {
        const PenaltyLine &l = input.penalties.at(i);
        if (!exists(db, QStringLiteral("select 1 from HRM150 where H150_001=?"), l.employee))
            p.append({QStringLiteral("SER522"), QStringLiteral("SER52002018"), i});
        // A fine of zero is allowed, as is a compensation of zero further down.
        if (l.fine.isNegative())
            p.append({QStringLiteral("SER522"), QStringLiteral("SER52002019"), i});
    }
    for (int i = 0; i < input.compensations.size(); ++i) {
        const CompensationLine &l = input.compensations.at(i);
        if (!exists(db, QStringLiteral("select 1 from ORD150 where O150_001=?"), l.customer))
            p.append({QStringLiteral("SER523"), QStringLiteral("SER52002021"), i});
        if (l.amount.isNegative())
            p.append({QStringLiteral("SER523"), QStringLiteral("SER52002022"), i});
    }
    for (int i = 0; i < input.returns.size(); ++i) {
        const ReturnLine &l = input.returns.at(i);
        if (!exists(db, QStringLiteral("select 1 from INV150 where I150_001=?"), l.item))
            p.append({QStringLiteral("SER524"), QStringLiteral("SER52002023"), i});
        // Written as a negation so that a quantity that is not a number is refused too, along with
        // zero and negative ones.
        if (!(l.quantity > 0))
            p.append({QStringLiteral("SER524"), QStringLiteral("SER52002024"), i});
        if (l.price.isNegative())
            p.append({QStringLiteral("SER524"), QStringLiteral("SER52002025"), i});
    }
    if (!r.ok())
        return r;
    const QString oldCall = storedCall(db, s, input.key);
    // Only a new solution gets its state, 0, from here. A change leaves S520_003 alone, so steps
    // already taken survive an edit.
    if (input.key.isEmpty())
        r.key = writeHeader(db, Document::Solution, input, {0}, {QStringLiteral("S520_003")});
    else
        r.key = writeHeader(db, Document::Solution, input);
    // The lines are written again, numbered 1..n in the order shown.
    for (const char *table : {"SER521", "SER522", "SER523", "SER524"}) {
        // The column prefix comes from the table name: mid(3) of "SER521" is "521", which gives
        // S521_001. For a new solution the delete simply finds no rows.
        const QString name = QLatin1String(table);
        db.exec(QStringLiteral("delete from %1 where S%2_001=?").arg(name, name.mid(3)), {r.key});
    }
    // A date left open is stored as null; readSolutionLines turns it back into an invalid
    // QDateTime.
    const auto date = [](const QDateTime &d) { return d.isValid() ? QVariant(d) : QVariant(); };
    int n = 0;
    // The counter is raised before use, so the first line gets 1. An empty task is stored as null
    // and reads back as an empty text.
    for (const DispatchLine &l : input.dispatch)
        db.exec(QStringLiteral("insert into SER521 (S521_001,S521_002,S521_003,S521_004,S521_005,S521_006,S521_007,"
                               "S521_008) values (?,?,?,?,?,?,?,?)"),
                {r.key, ++n, l.task.isEmpty() ? QVariant() : QVariant(l.task), l.executors, l.work, l.unit,
                 date(l.start), date(l.finish)});
    // Each of the four tables numbers its own lines, so the counter starts again before each loop.
    n = 0;
    for (const PenaltyLine &l : input.penalties)
        db.exec(QStringLiteral("insert into SER522 (S522_001,S522_002,S522_003,S522_004,S522_005) values (?,?,?,?,?)"),
                {r.key, ++n, date(l.date), l.employee, toCents(l.fine).toValue()});
    n = 0;
    for (const CompensationLine &l : input.compensations)
        db.exec(QStringLiteral("insert into SER523 (S523_001,S523_002,S523_003,S523_004,S523_005) values (?,?,?,?,?)"),
                {r.key, ++n, date(l.date), l.customer, toCents(l.amount).toValue()});
    n = 0;
    // The price is stored as entered and the amount is worked out from it here, so the stored
    // amount follows price and quantity on each save.
    for (const ReturnLine &l : input.returns)
        db.exec(QStringLiteral("insert into SER524 (S524_001,S524_002,S524_003,S524_004,S524_005,S524_006,S524_007) "
                               "values (?,?,?,?,?,?,?)"),
                {r.key, ++n, date(l.date), l.item, l.quantity, l.price.toValue(), l.amount().toValue()});
    // The calls are updated after the lines are in place and before the commit, inside the same
    // transaction.
    updateCalls(db, valueOf(v, s.call).toString().trimmed(), oldCall);
    t.commit();
    return r;
}

// Returns an empty string on success and otherwise the text id of the reason.
QString advanceSolution(ck::Connection &db, const QString &number, SolutionStep step, const QString &user)
{
    // For each step, the column of its date and the column of its user.
    static const char *const columns[][2] = {{"S520_004", "S520_005"}, {"S520_006", "S520_007"},
                                             {"S520_008", "S520_009"}};
    // The step's number serves both as the state expected and as the row of `columns`, so it has
    // to lie between 0 and 2. Step 1, for example, requires state 1, writes state 2 and fills
    // S520_006 and S520_007. If two users take the same step, the second update matches no row and
    // gets SER52002020.
    const int from = int(step);
    ck::Transaction t(db);
    // Read first to tell a solution that does not exist from one that is in another state, which
    // the update's row count alone could not do.
    const QVariant call = db.value(QStringLiteral("select S520_002 from SER520 where S520_001=?"), {number});
    if (!call.isValid())
        return kGone;
    // The state is checked in the statement that moves it.
    if (db.exec(QStringLiteral("update SER520 set S520_003=?,%1=?,%2=? where S520_001=? and coalesce(S520_003,0)=?")
                    .arg(QLatin1String(columns[from][0]), QLatin1String(columns[from][1])),
                {from + 1, Commfun::GetServerDate(db), user.left(20), number, from})
        != 1)
        return QStringLiteral("SER52002020");
    // Reached only when the step was really taken, and still inside the transaction, so step and
    // call go together.
    Sercomm::UpdateSolution(db, call.toString());
    t.commit();
    return QString();
}

// --- report -----------------------------------------------------------------------------

SaveResult saveReport(ck::Connection &db, const DocumentInput &input)
{
    const Spec &s = specOf(Document::Report);
    const Values &v = input.values;
    SaveResult r;
    QList<Problem> &p = r.problems;
    ck::Transaction t(db);
    if (rowGone(db, Document::Report, input.key)) {
        p.append({s.key, kGone});
        return r;
    }
    checkNumber(db, Document::Report, input, p);
    checkCall(db, s, v, p);
    // The reporter is free text: it has to be filled in, but is not looked up among the employees.
    if (isEmpty(valueOf(v, QStringLiteral("S530_003"))))
        p.append({QStringLiteral("S530_003"), QStringLiteral("SER53002013")});
    if (!dateValue(valueOf(v, QStringLiteral("S530_004"))).isValid())
        p.append({QStringLiteral("S530_004"), QStringLiteral("SER53002012")});
    // The follow-up state is required and has to be one of the states in SER110.
    if (!exists(db, QStringLiteral("select 1 from SER110 where S110_001=?"), valueOf(v, QStringLiteral("S530_006"))))
        p.append({QStringLiteral("S530_006"), QStringLiteral("SER53002014")});
    checkWidths(s, v, p);
    if (!r.ok())
        return r;
    const QString oldCall = storedCall(db, s, input.key);
    r.key = writeHeader(db, Document::Report, input);
    // The report is written by now, so the update of its call can take the new row into account.
    updateCalls(db, valueOf(v, s.call).toString().trimmed(), oldCall);
    t.commit();
    return r;
}

// --- reading ----------------------------------------------------------------------------

std::optional<Values> readDocument(ck::Connection &db, Document document, const QString &key)
{
    const Spec &s = specOf(document);
    // All columns are read, including the state and stamps that no dialog writes. Handing them
    // back to a save does no harm, because columnValues picks out the Spec's columns.
    const auto cursor = db.select(QStringLiteral("select * from %1 where %2=?").arg(s.program, s.key), {key});
    // An unknown key gives nullopt, which is different from a document whose columns are empty.
    if (!cursor->next())
        return std::nullopt;
    Values v;
    for (int i = 0; i < cursor->columnCount(); ++i) {
        // Databases differ in the case they report column names in; the rest of the code looks
        // values up in capitals.
        const QString column = cursor->columnNames().at(i).toUpper();
        v.insert(column, isDateColumn(column) ? dateValue(cursor->value(i)) : cursor->value(i));
    }
    return v;
}

SolutionInput readSolutionLines(ck::Connection &db, const QString &number)
{
    // Only the four lists of lines are filled in; key, code and header values remain for the
    // caller to set.
    SolutionInput in;
    const auto dt = [](const QVariant &v) { return isEmpty(v) ? QDateTime() : v.toDateTime(); };
    // Sorted by line number, so reading and saving again keeps the order. The columns are selected
    // in the order of the fields they fill.
    auto c = db.select(QStringLiteral("select S521_003,S521_004,S521_005,S521_006,S521_007,S521_008 from SER521 "
                                      "where S521_001=? order by S521_002"),
                       {number});
    while (c->next())
        in.dispatch.append({c->value(0).toString(), c->value(1).toString(), c->value(2).toDouble(),
                            c->value(3).toInt(), dt(c->value(4)), dt(c->value(5))});
    c = db.select(QStringLiteral("select S522_003,S522_004,S522_005 from SER522 where S522_001=? order by S522_002"),
                  {number});
    while (c->next())
        in.penalties.append({dt(c->value(0)), c->value(1), ck::Money::fromValue(c->value(2))});
    c = db.select(QStringLiteral("select S523_003,S523_004,S523_005 from SER523 where S523_001=? order by S523_002"),
                  {number});
    while (c->next())
        in.compensations.append({dt(c->value(0)), c->value(1), ck::Money::fromValue(c->value(2))});
    // The stored amount S524_007 is not read, since ReturnLine::amount works it out from quantity
    // and price.
    c = db.select(QStringLiteral("select S524_003,S524_004,S524_005,S524_006 from SER524 where S524_001=? "
                                 "order by S524_002"),
                  {number});
    while (c->next())
        in.returns.append({dt(c->value(0)), c->value(1), c->value(2).toDouble(), ck::Money::fromValue(c->value(3))});
    return in;
}

// Only supplies starting values: nothing is written and no number is drawn.
Values newDocument(ck::Connection &db, Document document, const QString &callNo)
{
    // One reading of the server's clock serves both date and time, so around midnight the two
    // cannot belong to different days.
    const QDateTime now = Commfun::GetServerDate(db);
    const QDateTime today = now.date().startOfDay();
    switch (document) {
    case Document::Call:
        // The defaults lie within the ranges saveCall accepts; category, employee and customer
        // have none and must be chosen. At 09:35 the time becomes 9 * 60 + 35 = 575.
        return {{QStringLiteral("S500_005"), 50},
                {QStringLiteral("S500_006"), 0},
                {QStringLiteral("S500_007"), today},
                {QStringLiteral("S500_008"), now.time().hour() * 60 + now.time().minute()},
                {QStringLiteral("S500_009"), 0.0},
                {QStringLiteral("S500_015"), 0}};
    case Document::Investigation:
        return {{QStringLiteral("S510_002"), callNo}, {QStringLiteral("S510_003"), today}};
    // The state here is just for the dialog: it is not among the Spec's columns, and saveSolution
    // inserts its own 0.
    case Document::Solution:
        return {{QStringLiteral("S520_002"), callNo}, {QStringLiteral("S520_003"), 0}};
    case Document::Report:
        return {{QStringLiteral("S530_002"), callNo}, {QStringLiteral("S530_004"), today}};
    }
    return {};
}

QList<Machine> customerMachines(ck::Connection &db, const QVariant &customer)
{
    QList<Machine> machines;
    // No customer means no machines, and the query is spared.
    if (isEmpty(customer))
        return machines;
    // Reads the same table against which saveCall checks product and serial. A machine whose
    // product is not in INV150 drops out through the inner join.
    const auto c = db.select(QStringLiteral("select A.O153_002,B.I150_002,B.I150_003,A.O153_003 from ORD153 A "
                                            "inner join INV150 B on A.O153_002=B.I150_001 where A.O153_001=? "
                                            "order by B.I150_002,A.O153_003"),
                             {customer});
    while (c->next())
        machines.append({c->value(0).toLongLong(), c->value(1).toString() + QLatin1Char(' ') + c->value(2).toString(),
                         c->value(3).toString()});
    return machines;
}

} // namespace ser
