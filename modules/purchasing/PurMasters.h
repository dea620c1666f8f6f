// The purchasing master rules apart from any window: purchase types (PUR100)
// and the four purchasing parameters.
//
// Saving a type checks and writes it in one transaction and returns the
// problems found (field, text id); a type that a requisition or an order
// names is not deleted, since the lists join the type and would lose those
// documents. The parameters are checked first and then stored together, so
// a refused partner code leaves all four as they were. Database failures
// throw ck::DbError after the transaction is rolled back.
#pragma once

#include "corekit/base/Dialect.h"
#include "corekit/base/FieldProblem.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <array>
#include <optional>

namespace ck {
class Connection;
}

namespace pur {

// One purchase type.
struct TypeRow
{
    qint64 id = 0;                  // 0 for a new type
    QString name;
    std::array<bool, 6> flags{};    // P100_003 .. P100_008
    QString remark;
};

// The type of `id`; nullopt when there is none.
std::optional<TypeRow> loadType(ck::Connection &db, qint64 id);

// Checks and writes `type` (a new one when its id is 0). The name is stored
// trimmed and must be unique: empty "UMS10000432", taken "UMS10000496"
// (field "P100_002"); a type edited meanwhile away gives "PURR0001002".
// On success `savedId` (when given) takes the type's id.
QList<ck::FieldProblem> saveType(ck::Connection &db, const TypeRow &type, qint64 *savedId = nullptr);

// Deletes type `id`; the text id of the refusal ("PURR0001001" while a
// requisition or an order names it), empty when deleted or already gone.
QString deleteType(ck::Connection &db, qint64 id);

// The first type flagged as affecting purchasing, by id; 0 when none.
qint64 firstPurchasingType(ck::Connection &db);

// The purchasing parameters PUR0001 .. PUR0004.
struct PurchaseParams
{
    bool priceByHand = false;       // PUR0001
    bool discountByHand = false;    // PUR0002
    bool severalAddresses = false;  // PUR0003
    qint64 partner = 0;             // PUR0004: the default delivery partner, 0 for none
};

// The stored parameters: a switch is on only for "Y"; a partner that is no
// number counts as 0.
PurchaseParams loadPurchaseParams(ck::Connection &db);

// The default delivery partner a parameter form shows.
struct PartnerRow
{
    qint64 id = 0;
    QString code;
    QString name;
    QString address;
};
std::optional<PartnerRow> partnerById(ck::Connection &db, qint64 id);
// The partner with code `code` (case and surrounding blanks ignored; of
// several, the first by id); none for an empty code or no match.
std::optional<PartnerRow> partnerByCode(ck::Connection &db, const QString &code);

// The partner picker's rows: every partner once, with one default contact's
// name, department and position and its region's name, by id.
ck::SqlFragment partnerPickerQuery();

// Stores the switches and the partner of code `partnerCode` (empty for
// none) in one transaction. An unknown code is refused with "UMS10000264"
// (field "PUR0004") and nothing is written.
QList<ck::FieldProblem> storePurchaseParams(ck::Connection &db, const PurchaseParams &switches,
                                            const QString &partnerCode);

} // namespace pur
