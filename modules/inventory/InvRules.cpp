/*
 * Keeps the rules for inventory parameters, operation types, warehouses and locations, and reads
 * who may use which type or warehouse. A save collects its problems and writes nothing while there
 * are any; a delete returns the first reason against it. Both write inside a transaction, with the
 * early returns placed before the first write. The scope table SYS500C is shared: kind WHT holds
 * types by id, kind WHS holds warehouses by negated id and locations by plain id, so the
 * statements that fill, clear and read it must agree on the sign.
 */
#include "InvRules.h"

#include "InvTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Commfun.h"

#include <QtCore/QRegularExpression>

namespace inv {

namespace {

QString invParam(ck::Connection &db, const char *key)
{
    return Commfun::GetSysParams(db, QString::fromLatin1(key));
}

// A share as typed: digits only, 0..100 ("080" is 80).
std::optional<int> shareValue(const QString &text)
{
    // Five digits at most keep toInt clear of overflow; a sign, a decimal point or an empty text
    // fails the match. "00100" gives 100, while "101" fits the pattern and is refused by the limit
    // below.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,5}$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    const int v = t.toInt();
    if (v > 100)
        return std::nullopt;
    return v;
}

// A row alone grants nothing: S500C_004 must be 1, and the rows added by completeTypeScope and
// completePlaceScope carry 0. A missing row means no as well.
bool granted(ck::Connection &db, qint64 userId, bool super, const char *kind, qint64 object)
{
    if (super)
        return true;
    return db.exists(QStringLiteral("select 1 from SYS500C where S500C_001=? and S500C_003=? and S500C_002=?"
                                    " and S500C_004=1"),
                     {userId, QString::fromLatin1(kind), object});
}

} // namespace

// --- parameters --------------------------------------------------------------------

Params loadParams(ck::Connection &db)
{
    Params p;
    // An empty parameter leaves the default that Params came with.
    const auto share = [&db](const char *key, QString &out) {
        const QString v = invParam(db, key);
        if (!v.isEmpty())
            out = v;
    };
    share("INV0001", p.shareA);
    share("INV0002", p.shareB);
    share("INV0003", p.shareC);
    // The exact text "True" means on, anything else off; saveParams writes the same spelling.
    p.printQuantity = invParam(db, "INV0004") == QLatin1String("True");
    p.noNegative = invParam(db, "INV0005") == QLatin1String("True");
    return p;
}

Problems saveParams(ck::Connection &db, const Params &p)
{
    Problems problems;
    const QString *shares[] = {&p.shareA, &p.shareB, &p.shareC};
    const char *fields[] = {"edtValueA", "edtValueB", "edtValueC"};
    int sum = 0;
    for (int i = 0; i < 3; ++i) {
        if (const std::optional<int> v = shareValue(*shares[i]))
            sum += *v;
        else
            problems << Problem{QString::fromLatin1(fields[i]), QString::fromLatin1(texts::kShareEmpty)};
    }
    // The sum is judged once the three shares are valid, so a bad entry does not raise a second
    // message. 70, 20 and 10 pass; 70, 20 and 20 make 110 and give one problem at the first box.
    if (problems.isEmpty() && sum != 100)
        problems << Problem{QStringLiteral("edtValueA"), QString::fromLatin1(texts::kShareSum)};
    if (!problems.isEmpty())
        return problems;
    const auto flag = [](bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); };
    // The shares are valid as a set, so they are written together; a partly stored set could miss
    // 100.
    ck::Transaction tx(db);
    // Stored as typed apart from outer blanks: " 080 " is kept as "080", not as 80.
    Commfun::SetSysParams(db, QStringLiteral("INV0001"), p.shareA.trimmed());
    Commfun::SetSysParams(db, QStringLiteral("INV0002"), p.shareB.trimmed());
    Commfun::SetSysParams(db, QStringLiteral("INV0003"), p.shareC.trimmed());
    Commfun::SetSysParams(db, QStringLiteral("INV0004"), flag(p.printQuantity));
    Commfun::SetSysParams(db, QStringLiteral("INV0005"), flag(p.noNegative));
    tx.commit();
    return {};
}

bool noNegativeStock(ck::Connection &db)
{
    return invParam(db, "INV0005") == QLatin1String("True");
}

// --- operation types -------------------------------------------------------------

std::optional<OperationType> loadType(ck::Connection &db, const QString &code)
{
    // The table is joined to itself because I550_009 holds the id of the in/out type while
    // inOutCode carries its code; the left join keeps types that name none. The values are read by
    // position, so the select list and the r.at() indexes must change together.
    const QVariantList r = db.row(QStringLiteral("select T.I550_001,T.I550_002,T.I550_003,T.I550_004,T.I550_005,"
                                                 "T.I550_006,T.I550_007,T.I550_008,C.I550_002,T.I550_010,T.I550_011"
                                                 " from INV550 T left join INV550 C on C.I550_001=T.I550_009"
                                                 " where T.I550_002=?"),
                                  {code});
    if (r.isEmpty())
        return std::nullopt;
    OperationType t;
    t.id = r.at(0).toLongLong();
    t.code = r.at(1).toString();
    t.name = r.at(2).toString();
    t.effect = r.at(3).toInt();
    t.related = r.at(4).toInt();
    t.post = r.at(5).toInt() != 0;
    t.accountSource = r.at(6).toInt();
    t.contraAccount = r.at(7).toString();
    t.inOutCode = r.at(8).toString();
    t.objectKind = r.at(9).toInt();
    t.refLabel = r.at(10).toString();
    return t;
}

// In use means that the ledger has an entry under the type; documents that merely name it are
// tested in deleteType.
bool typeInUse(ck::Connection &db, qint64 id)
{
    return db.exists(QStringLiteral("select 1 from INV500 where I500_003=?"), {id});
}

// Has to match the condition in saveType, which accepts an in/out type with effect 1 or 2.
QString inOutCandidatesSql()
{
    return QStringLiteral("select I550_001,I550_002,I550_003 from INV550 where I550_004 in (1,2) order by I550_002");
}

QString contraAccountsSql()
{
    return QStringLiteral("select G150_001,G150_002,G150_004 from GLD150 order by G150_002");
}

// rememberedCode is the code under which the type was loaded, and in.id 0 marks a new type. The
// checks on the entry collect their problems first; then the transaction reads the stored type
// again and inserts or updates. out.id is set only when the write was reached.
TypeSave saveType(ck::Connection &db, const QString &rememberedCode, const OperationType &in)
{
    TypeSave out;
    const auto problem = [&out](const char *field, const char *textId) {
        out.problems << Problem{QString::fromLatin1(field), QString::fromLatin1(textId)};
    };
    // An unchanged code skips the lookup. A changed one is compared with the other types, its own
    // row left out by id.
    if (in.code.trimmed().isEmpty())
        problem("I550_002", texts::kTypeCodeEmpty);
    else if (in.code.size() > 10)
        problem("I550_002", texts::kTooLong);
    else if (in.code != rememberedCode
             && db.exists(QStringLiteral("select 1 from INV550 where I550_002=? and I550_001<>?"), {in.code, in.id}))
        problem("I550_002", texts::kTypeCodeTaken);
    if (in.name.trimmed().isEmpty())
        problem("I550_003", texts::kTypeNameEmpty);
    else if (in.name.size() > 30)
        problem("I550_003", texts::kTooLong);
    const QString contra = in.contraAccount.trimmed();
    // A type that posts with account source 0 needs an account. Otherwise it may be empty, but one
    // that is typed must exist in GLD150 in either case.
    if (in.post && in.accountSource == 0 && contra.isEmpty())
        problem("I550_008", texts::kTypeContraEmpty);
    else if (!contra.isEmpty() && !db.exists(QStringLiteral("select 1 from GLD150 where G150_002=?"), {contra}))
        problem("I550_008", texts::kTypeContraUnknown);
    QVariant inOutId;
    // For related 4 the code is turned into the id of a type with effect 1 or 2. For other values
    // inOutId stays invalid, which inserts null but leaves the stored value alone on an update.
    if (in.related == 4) {
        const QVariant id = db.value(QStringLiteral("select I550_001 from INV550 where I550_002=? and I550_004 in (1,2)"),
                                     {in.inOutCode});
        if (!id.isValid())
            problem("I550_009", texts::kTypeInOutBad);
        inOutId = id;
    }
    if (in.refLabel.size() > 30)
        problem("I550_011", texts::kTooLong);
    if (!out.problems.isEmpty())
        return out;

    ck::Transaction tx(db);
    OperationType t = in;
    if (t.id != 0) {
        // Found by the remembered code and compared by id: if the type was renamed or deleted
        // since loading, or its code now belongs to another type, the save stops here.
        const std::optional<OperationType> stored = loadType(db, rememberedCode);
        if (!stored || stored->id != t.id) {
            problem("I550_002", texts::kTypeGone);
            return out;
        }
        // What the ledger already recorded under a type stays as it was.
        if (typeInUse(db, t.id)) {
            // These fields fall back to their stored values without a message; code, name, posting
            // flag, account source and contra account can still change.
            t.effect = stored->effect;
            t.related = stored->related;
            t.objectKind = stored->objectKind;
            t.refLabel = stored->refLabel;
            inOutId = db.value(QStringLiteral("select I550_009 from INV550 where I550_001=?"), {t.id});
        }
    }
    // The order counts: these eight values fill the first placeholders of both statements below,
    // which is why I550_010 stands before I550_009 in the insert.
    const QVariantList values{t.code, t.name, t.effect, t.related, t.post, t.accountSource,
                              contra.isEmpty() ? QVariant() : QVariant(contra), t.objectKind};
    if (t.id == 0) {
        out.id = db.insert(QStringLiteral("insert into INV550 (I550_002,I550_003,I550_004,I550_005,I550_006,I550_007,"
                                          "I550_008,I550_010,I550_009,I550_011) values (?,?,?,?,?,?,?,?,?,?)"),
                           values + QVariantList{inOutId, t.refLabel.isEmpty() ? QVariant() : QVariant(t.refLabel)},
                           QStringLiteral("I550_001"));
    } else {
        db.exec(QStringLiteral("update INV550 set I550_002=?,I550_003=?,I550_004=?,I550_005=?,I550_006=?,I550_007=?,"
                               "I550_008=?,I550_010=? where I550_001=?"),
                values + QVariantList{t.id});
        // The in/out type and the label keep their values when left empty.
        if (inOutId.isValid())
            db.exec(QStringLiteral("update INV550 set I550_009=? where I550_001=?"), {inOutId, t.id});
        if (!t.refLabel.isEmpty())
            db.exec(QStringLiteral("update INV550 set I550_011=? where I550_001=?"), {t.refLabel, t.id});
        out.id = t.id;
    }
    // Part of the same transaction, so a new type appears together with its scope rows, not yet
    // granted to anyone.
    completeTypeScope(db);
    tx.commit();
    return out;
}

// Pairs each user with each type and adds the missing pairs, so existing grants stay and a
// repeated run adds nothing. With 3 users, 5 types and 12 of the 15 pairs present, 3 rows are
// added.
int completeTypeScope(ck::Connection &db)
{
    return db.exec(QStringLiteral(
        "insert into SYS500C (S500C_001,S500C_002,S500C_003,S500C_004)"
        " select U.S500A_001,T.I550_001,'WHT',0 from SYS500A U,INV550 T where not exists"
        " (select 1 from SYS500C C where C.S500C_001=U.S500A_001 and C.S500C_003='WHT' and C.S500C_002=T.I550_001)"));
}

Result deleteType(ck::Connection &db, qint64 id)
{
    if (id == kAdjustmentType)
        return {QString::fromLatin1(texts::kTypeFixed), {}};
    ck::Transaction tx(db);
    if (!db.exists(QStringLiteral("select 1 from INV550 where I550_001=?"), {id}))
        return {QString::fromLatin1(texts::kTypeGone), {}};
    if (typeInUse(db, id))
        return {QString::fromLatin1(texts::kTypeInUse), {}};
    // A document can name the type without having a ledger entry, so the test above is not enough.
    if (db.exists(QStringLiteral("select 1 from INV500A where I500A_002=?"), {id})
        || db.exists(QStringLiteral("select 1 from INV510A where I510A_002=?"), {id}))
        return {QString::fromLatin1(texts::kTypeNamedByDocuments), {}};
    // completeTypeScope just adds rows, so those of a deleted type have to be removed here.
    db.exec(QStringLiteral("delete from SYS500C where S500C_003='WHT' and S500C_002=?"), {id});
    // A type another one names as its in/out type no longer exists for it.
    db.exec(QStringLiteral("update INV550 set I550_009=null where I550_009=?"), {id});
    db.exec(QStringLiteral("delete from INV550 where I550_001=?"), {id});
    tx.commit();
    return {};
}

// --- warehouses and locations ------------------------------------------------------

int completePlaceScope(ck::Connection &db)
{
    // %1 takes the key expression of the outer select, and U is that select's user alias. The
    // expression must equal the one inserted, sign included, or existing rows would not be
    // recognised.
    const QString missing = QStringLiteral(
        " where not exists (select 1 from SYS500C C where C.S500C_001=U.S500A_001 and C.S500C_003='WHS'"
        " and C.S500C_002=%1)");
    // Warehouses and locations share kind WHS and are told apart by sign: warehouse 7 is stored as
    // -7, location 7 as 7.
    int added = db.exec(QStringLiteral("insert into SYS500C (S500C_001,S500C_002,S500C_003,S500C_004)"
                                       " select U.S500A_001,-W.I100_001,'WHS',0 from SYS500A U,INV100 W")
                        + missing.arg(QStringLiteral("-W.I100_001")));
    added += db.exec(QStringLiteral("insert into SYS500C (S500C_001,S500C_002,S500C_003,S500C_004)"
                                    " select U.S500A_001,L.I110_001,'WHS',0 from SYS500A U,INV110 L")
                     + missing.arg(QStringLiteral("L.I110_001")));
    return added;
}

// Returns the text of the first use found, or an empty string. The order of the tests therefore
// decides which reason is reported when several apply.
QString placeInUse(ck::Connection &db, bool warehouse, qint64 id)
{
    // Binds the id once; a statement with two placeholders has to call db.exists itself.
    const auto any = [&db, id](const char *sql) { return db.exists(QString::fromLatin1(sql), {id}); };
    if (warehouse) {
        if (any("select 1 from INV110 where I110_002=?"))
            return QString::fromLatin1(texts::kWarehouseHasLocations);
        if (any("select 1 from INV501 where I501_001=?"))
            return QString::fromLatin1(texts::kPlaceHasStock);
        if (any("select 1 from INV500 where I500_007=?"))
            return QString::fromLatin1(texts::kPlaceInLedger);
        if (any("select 1 from INV500A where I500A_010=?") || any("select 1 from INV500B where I500B_008=?")
            || db.exists(QStringLiteral("select 1 from INV510A where I510A_005=? or I510A_007=?"), {id, id}))
            return QString::fromLatin1(texts::kPlaceInDocuments);
        // The plan table may be absent from a database; the test on the left keeps the select from
        // running against a missing table.
        if (db.tableExists(QStringLiteral("INV600A")) && any("select 1 from INV600A where I600A_004=?"))
            return QString::fromLatin1(texts::kPlaceInPlans);
        return {};
    }
    // From here on the id is a location's and is compared with location columns; a warehouse may
    // have the same number.
    if (any("select 1 from INV501 where I501_002=?"))
        return QString::fromLatin1(texts::kPlaceHasStock);
    if (any("select 1 from INV500 where I500_008=?"))
        return QString::fromLatin1(texts::kPlaceInLedger);
    if (any("select 1 from INV500B where I500B_009=?")
        || db.exists(QStringLiteral("select 1 from INV510B where I510B_007=? or I510B_008=?"), {id, id}))
        return QString::fromLatin1(texts::kPlaceInDocuments);
    if (db.tableExists(QStringLiteral("INV600B")) && any("select 1 from INV600B where I600B_004=?"))
        return QString::fromLatin1(texts::kPlaceInPlans);
    return {};
}

// The use is tested inside the transaction that deletes, so the answer and the delete belong
// together.
Result deletePlace(ck::Connection &db, bool warehouse, qint64 id)
{
    ck::Transaction tx(db);
    if (const QString used = placeInUse(db, warehouse, id); !used.isEmpty())
        return {used, {}};
    // Uses the sign completePlaceScope stored. With a plain id, deleting warehouse 7 would strip
    // the scope rows of location 7 and leave its own behind.
    db.exec(QStringLiteral("delete from SYS500C where S500C_003='WHS' and S500C_002=?"), {warehouse ? -id : id});
    if (warehouse)
        db.exec(QStringLiteral("delete from INV100 where I100_001=?"), {id});
    else
        db.exec(QStringLiteral("delete from INV110 where I110_001=?"), {id});
    tx.commit();
    return {};
}

// A code is unique within its warehouse, so two warehouses can both have an "A1". ownId leaves out
// the location being edited; an invalid one is compared as 0.
bool locationCodeTaken(ck::Connection &db, qint64 warehouse, const QString &code, const QVariant &ownId)
{
    return db.exists(QStringLiteral("select 1 from INV110 where I110_002=? and I110_003=? and I110_001<>?"),
                     {warehouse, code.trimmed(), ownId.isValid() ? ownId.toLongLong() : qint64(0)});
}

// --- data scope readers ----------------------------------------------------------

bool typeGranted(ck::Connection &db, qint64 userId, bool super, qint64 typeId)
{
    return granted(db, userId, super, "WHT", typeId);
}

// The id is negated here, so callers pass the plain warehouse id; passing -7 would ask about
// location 7.
bool warehouseGranted(ck::Connection &db, qint64 userId, bool super, qint64 warehouseId)
{
    return granted(db, userId, super, "WHS", -warehouseId);
}

} // namespace inv
