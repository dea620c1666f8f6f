/*
 * Checks, saves, deletes and looks up clock cards, and describes the attendance items to the
 * shared item rules. saveCard runs checkCard inside its own transaction and writes only when no
 * problem came back, so the check and the write belong together. The employee number typed by the
 * user is resolved to an id, and that id with the first day identifies the row from then on.
 * Problems go back as a list of fields with text ids, while a row that vanished during an update
 * is thrown as an error.
 */
#include "CwaRules.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Rights.h"
#include "corekit/masterdata/HrRules.h"

namespace cwa {

namespace {

const QString kNoCard = QStringLiteral("CWA13003001");
const QString kNoStart = QStringLiteral("CWA13003002");
const QString kStartTaken = QStringLiteral("CWA13003003");
const QString kNoEmployee = QStringLiteral("UMS10000042");

} // namespace

const ck::FormulaItemTable &itemTable()
{
    // Built on the first call and shared afterwards. `uses` names the columns that hold item ids:
    // those of the transactions, of the period results and of the daily results.
    static const ck::FormulaItemTable table{
        .module = ck::formula::Module::Attendance,
        .table = QStringLiteral("CWA150"),
        .prefix = QStringLiteral("C150"),
        .codeLength = 6,
        .nameLength = 30,
        .unitCount = 6,
        .hasKind = false,
        .firstSystemId = 1,
        .lastSystemId = 5,
        .uses = {{QStringLiteral("CWA500"), QStringLiteral("C500_001")},
                 {QStringLiteral("CWA550A"), QStringLiteral("C550A_004")},
                 {QStringLiteral("CWA550B"), QStringLiteral("C550B_003")}},
    };
    return table;
}

QList<ck::FieldProblem> checkCard(ck::Connection &db, const Card &card, const std::optional<CardKey> &original)
{
    QList<ck::FieldProblem> problems;
    if (card.card.trimmed().isEmpty())
        problems.append({QStringLiteral("C130_001"), kNoCard});
    // The lookup result is kept because the test for a taken start day needs the employee's id and
    // is left out when there is none.
    const std::optional<ck::CodeMatch> employee = ck::findByCode(db, ck::employeeCodes(), card.employeeNumber);
    if (!employee)
        problems.append({QStringLiteral("C130_002"), kNoEmployee});
    if (!card.start.isValid())
        problems.append({QStringLiteral("C130_003"), kNoStart});
    if (employee && card.start.isValid()) {
        // An unchanged key would find the very row being edited, so the table is asked only for a
        // new card or when the employee or first day differs from `original`.
        const bool keyChanged = !original || original->employee != employee->id || original->start != card.start;
        if (keyChanged && db.exists(QStringLiteral("select 1 from CWA130 where C130_002=? and C130_003=?"),
                                    {employee->id, card.start}))
            problems.append({QStringLiteral("C130_003"), kStartTaken});
    }
    return problems;
}

QList<ck::FieldProblem> saveCard(ck::Connection &db, const Card &card, const std::optional<CardKey> &original,
                                 CardKey *written)
{
    ck::Transaction t(db);
    const QList<ck::FieldProblem> problems = checkCard(db, card, original);
    if (!problems.isEmpty())
        return problems;
    // The employee can be dereferenced without a test because checkCard has just reported no
    // problem for the same number.
    const CardKey key{ck::findByCode(db, ck::employeeCodes(), card.employeeNumber)->id, card.start};
    const QVariantList values{card.card.trimmed(), key.employee, key.start};
    if (original) {
        // The row is found by its old key while all three columns take new values, so a card can
        // move to another employee or day. Any count but 1 means the row is no longer there under
        // that key, and the throw comes before the commit.
        if (db.exec(QStringLiteral("update CWA130 set C130_001=?,C130_002=?,C130_003=? where C130_002=? and C130_003=?"),
                    values + QVariantList{original->employee, original->start})
            != 1)
            throw ck::DbError::fromTextId(QStringLiteral("CKD00001003"));
    } else {
        db.exec(QStringLiteral("insert into CWA130 (C130_001,C130_002,C130_003) values (?,?,?)"), values);
    }
    t.commit();
    // Filled only after the commit, so a refused or failed save leaves the caller's key untouched.
    if (written)
        *written = key;
    return problems;
}

ck::SqlFragment cardListQuery()
{
    // The scope brings both its condition and its parameters; no other placeholders are in the
    // statement, so they can be passed on as they are.
    const ck::SqlFragment scope = ck::employeeScope(QStringLiteral("C130_002"));
    return {QStringLiteral("select C130_001,C130_002,C130_003,H150_002,H150_003 from CWA130 "
                           "left join HRM150 on H150_001=C130_002 where ")
                + scope.sql + QStringLiteral(" order by H150_002,C130_003"),
            scope.params};
}

bool deleteCard(ck::Connection &db, const CardKey &key)
{
    return db.exec(QStringLiteral("delete from CWA130 where C130_002=? and C130_003=?"), {key.employee, key.start}) == 1;
}

std::optional<QString> cardInForce(ck::Connection &db, qint64 employee, const QDate &day)
{
    // Sorting by first day downwards puts the wanted card in front. With cards from the 1st and
    // the 10th, the 9th gives the first card and the 10th the second.
    const QVariant card = db.value(QStringLiteral("select C130_001 from CWA130 where C130_002=? and C130_003<=? "
                                                  "order by C130_003 desc"),
                                   {employee, day});
    if (!card.isValid())
        return std::nullopt;
    return card.toString();
}

} // namespace cwa
