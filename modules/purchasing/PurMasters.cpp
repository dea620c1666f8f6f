/*
 * Reads and writes purchase types and the four purchasing parameters, and looks up the partners
 * those parameters refer to. The functions keep no state between calls; each works on the
 * connection it is given. Writes open a transaction and commit only at the end, so a refusal
 * returned on the way commits nothing. A refusal comes back as a text id, with a field name where
 * a form has to point at the box. The parameter functions share one key array, whose order ties
 * each key to its value.
 */
#include "PurMasters.h"

#include "PurTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Commfun.h"

namespace pur {

namespace {

// The field named in all three problems saveType can report, including the one for a type that has
// gone.
const QString kTypeName = QStringLiteral("P100_002");

QString typeColumn(int n)
{
    return QStringLiteral("P100_%1").arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace

// Values are read by position, so the select list and the indexes below have to change together.
std::optional<TypeRow> loadType(ck::Connection &db, qint64 id)
{
    auto rows = db.select(QStringLiteral("select P100_001,P100_002,P100_003,P100_004,P100_005,P100_006,P100_007,"
                                         "P100_008,P100_009 from PUR100 where P100_001=?"),
                          {id});
    if (!rows->next())
        return std::nullopt;
    TypeRow t;
    t.id = rows->value(0).toLongLong();
    t.name = rows->value(1).toString();
    // flags[0] comes from result column 2, P100_003, and flags[5] from column 7, P100_008. A
    // number other than 0 counts as set; null reads as 0 and so as not set.
    for (int i = 0; i < 6; ++i)
        t.flags[i] = rows->value(2 + i).toInt() != 0;
    t.remark = rows->value(8).toString();
    return t;
}

// Validates the name, then inserts when the id is 0 and otherwise updates all eight data columns.
// An empty list means success, and savedId is written only in that case.
QList<ck::FieldProblem> saveType(ck::Connection &db, const TypeRow &type, qint64 *savedId)
{
    const QString name = type.name.trimmed();
    if (name.isEmpty())
        return {{kTypeName, QString::fromLatin1(texts::kTypeNoName)}};
    // Opened before the name check so that the check and the write belong to the same transaction.
    ck::Transaction tx(db);
    // Another type of the same name; the type itself keeping its name is no clash.
    if (db.value(QStringLiteral("select count(*) from PUR100 where P100_002=? and P100_001<>?"), {name, type.id}).toInt() > 0)
        return {{kTypeName, QString::fromLatin1(texts::kTypeNameTaken)}};
    // Holds name, six flags and remark in the order P100_002 to P100_009; the insert's column list
    // and the update's loop both rely on that order.
    QVariantList values{name};
    for (bool f : type.flags)
        values << (f ? 1 : 0);
    values << type.remark;
    qint64 id = type.id;
    if (id == 0) {
        id = db.insert(QStringLiteral("insert into PUR100 (P100_002,P100_003,P100_004,P100_005,P100_006,P100_007,"
                                      "P100_008,P100_009) values (?,?,?,?,?,?,?,?)"),
                       values, QStringLiteral("P100_001"));
    } else {
        // Builds P100_002=?,P100_003=? and so on up to P100_009=?, one placeholder for each of the
        // eight values.
        QStringList sets;
        for (int n = 2; n <= 9; ++n)
            sets << typeColumn(n) + QStringLiteral("=?");
        // The id is appended as the ninth value, for the where clause. An affected count other
        // than 1 means the row is no longer there, and the function leaves without committing.
        if (db.exec(QStringLiteral("update PUR100 set %1 where P100_001=?").arg(sets.join(QLatin1Char(','))),
                    values << id) != 1)
            return {{kTypeName, QString::fromLatin1(texts::kTypeGone)}};
    }
    tx.commit();
    if (savedId)
        *savedId = id;
    return {};
}

QString deleteType(ck::Connection &db, qint64 id)
{
    ck::Transaction tx(db);
    // Adds the requisitions and orders that name the type; a single one in either table is enough
    // to refuse.
    const int users = db.value(QStringLiteral("select count(*) from PUR500A where P500A_002=?"), {id}).toInt()
                      + db.value(QStringLiteral("select count(*) from PUR510A where P510A_002=?"), {id}).toInt();
    if (users > 0)
        return QString::fromLatin1(texts::kTypeInUse);
    // The affected count is not looked at, so a type that was already gone also ends in the empty
    // string.
    db.exec(QStringLiteral("delete from PUR100 where P100_001=?"), {id});
    tx.commit();
    return QString();
}

qint64 firstPurchasingType(ck::Connection &db)
{
    // With no matching type, min yields null, which converts to 0. P100_004 is the column loadType
    // puts in flags[1].
    return db.value(QStringLiteral("select min(P100_001) from PUR100 where P100_004<>0")).toLongLong();
}

namespace {

// The position matters: 0 to 2 are the switches and 3 is the partner, in loading, in storing and
// in the field name of a refused partner code.
const char *const kParamKeys[] = {"PUR0001", "PUR0002", "PUR0003", "PUR0004"};

// The condition becomes part of the SQL text and must hold exactly one placeholder for value, so
// pass only fixed strings and bind what a user typed. Of several matches the lowest id is
// returned.
std::optional<PartnerRow> purPartnerWhere(ck::Connection &db, const QString &condition, const QVariant &value)
{
    auto rows = db.select(QStringLiteral("select O150_001,O150_002,O150_003,O150_012 from ORD150 where %1"
                                         " order by O150_001")
                              .arg(condition),
                          {value});
    if (!rows->next())
        return std::nullopt;
    return PartnerRow{rows->value(0).toLongLong(), rows->value(1).toString(), rows->value(2).toString(),
                      rows->value(3).toString()};
}

} // namespace

PurchaseParams loadPurchaseParams(ck::Connection &db)
{
    // The comparison is exact, so a lowercase y or a missing value leaves the switch off.
    const auto yes = [&db](int i) {
        return Commfun::GetSysParams(db, QLatin1String(kParamKeys[i])) == QLatin1String("Y");
    };
    PurchaseParams p{yes(0), yes(1), yes(2), 0};
    bool isNumber = false;
    const qint64 partner = Commfun::GetSysParams(db, QLatin1String(kParamKeys[3])).trimmed().toLongLong(&isNumber);
    p.partner = isNumber ? partner : 0;
    return p;
}

std::optional<PartnerRow> partnerById(ck::Connection &db, qint64 id)
{
    // 0 stands for no partner in the parameters, so it is answered without a query.
    if (id == 0)
        return std::nullopt;
    return purPartnerWhere(db, QStringLiteral("O150_001=?"), id);
}

std::optional<PartnerRow> partnerByCode(ck::Connection &db, const QString &code)
{
    if (code.trimmed().isEmpty())
        return std::nullopt;
    // Both sides are put in upper case and the code is trimmed, so " ab1 " finds AB1.
    return purPartnerWhere(db, QStringLiteral("upper(O150_002)=upper(?)"), code.trimmed());
}

// K picks the alphabetically first default contact of a partner: with Bob and Ann it yields Ann. B
// groups by partner and name, so two default contacts of the same name still give one row. The
// left joins keep partners that have no default contact or no region.
ck::SqlFragment partnerPickerQuery()
{
    // One default contact per partner (the first by name), so a partner with
    // several default contacts is offered once.
    return {QStringLiteral("select A.O150_001,A.O150_002,A.O150_003,A.O150_004,A.O150_005,A.O150_006,A.O150_012,"
                           "A.O150_011,B.O151_002,B.O151_003,B.O151_004,C.O120_002"
                           " from ORD150 A"
                           " left join (select O151_001 as KP,min(O151_002) as KN from ORD151 where O151_011<>0"
                           " group by O151_001) K on K.KP=A.O150_001"
                           " left join (select O151_001,O151_002,min(O151_003) as O151_003,min(O151_004) as O151_004"
                           " from ORD151 where O151_011<>0 group by O151_001,O151_002) B"
                           " on B.O151_001=A.O150_001 and B.O151_002=K.KN"
                           " left join ORD120 C on A.O150_011=C.O120_001"
                           " order by A.O150_001"),
            {}};
}

QList<ck::FieldProblem> storePurchaseParams(ck::Connection &db, const PurchaseParams &switches,
                                            const QString &partnerCode)
{
    // Stays 0 for a blank code and is then stored as "0", which loads again as no partner.
    qint64 partner = 0;
    if (!partnerCode.trimmed().isEmpty()) {
        // Resolved before the transaction opens, so an unknown code returns before a parameter is
        // touched. What gets stored is the partner's id, not the code.
        const std::optional<PartnerRow> found = partnerByCode(db, partnerCode);
        if (!found)
            return {{QLatin1String(kParamKeys[3]), QString::fromLatin1(texts::kNoSuchPartner)}};
        partner = found->id;
    }
    // Must follow the order of the first three entries in kParamKeys.
    const bool values[] = {switches.priceByHand, switches.discountByHand, switches.severalAddresses};
    ck::Transaction tx(db);
    for (int i = 0; i < 3; ++i)
        Commfun::SetSysParams(db, QLatin1String(kParamKeys[i]), values[i] ? QStringLiteral("Y") : QStringLiteral("N"));
    Commfun::SetSysParams(db, QLatin1String(kParamKeys[3]), QString::number(partner));
    tx.commit();
    return {};
}

} // namespace pur
