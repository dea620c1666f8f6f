// Text ids of the purchasing rules and forms.
#pragma once

namespace pur::texts {

// The constants hold ids, not wording; the tests compare these ids literally.
inline constexpr char kEmptyList[] = "UMS10000002";
inline constexpr char kChangedMeanwhile[] = "CKD00001003";
inline constexpr char kSaved[] = "UMS10000051";

// Edit and delete refused outside state 0.
inline constexpr char kOrderEditRefused[] = "UMS10000532";
inline constexpr char kOrderDeleteRefused[] = "UMS10000551";
inline constexpr char kRequisitionEditRefused[] = "PURR0001003";
inline constexpr char kRequisitionDeleteRefused[] = "UMS10000564";

// Purchase types.
inline constexpr char kTypeNoName[] = "UMS10000432";
// Blanks around a name do not make it different: " Stock " is refused beside "Stock".
inline constexpr char kTypeNameTaken[] = "UMS10000496";
inline constexpr char kTypeInUse[] = "PURR0001001";
inline constexpr char kTypeGone[] = "PURR0001002";

// The price dialog.
inline constexpr char kPriceNoSupplier[] = "UMS10000542";
inline constexpr char kNoSuchSupplier[] = "UMS10000543";
inline constexpr char kPriceNoItem[] = "UMS10000274";
inline constexpr char kNoSuchItem[] = "UMS10000267";
inline constexpr char kPriceNoCurrency[] = "UMS10000020";
inline constexpr char kNoSuchCurrency[] = "UMS10000412";
inline constexpr char kPriceNoDate[] = "UMS10000235";
inline constexpr char kPriceNoPrice[] = "UMS10000544";
inline constexpr char kPriceNotANumber[] = "PURR0001008";
inline constexpr char kPriceTaken[] = "UMS10000414";

// The entry dialogs' checks.
inline constexpr char kRequired[] = "CKU10003001";
// A new document typed with an existing number is refused, not written over the old one.
inline constexpr char kTaken[] = "CKU10003002";
// For a value that is given but has no row; an id of 0 counts as missing and gets kRequired.
inline constexpr char kNotFound[] = "PURR0001010";
inline constexpr char kTooLong[] = "PURR0001011";
inline constexpr char kNotANumber[] = "PURR0001012";
inline constexpr char kNegative[] = "PURR0001013";
// Zero is refused as well as a negative quantity.
inline constexpr char kQuantityNotPositive[] = "PURR0001014";
inline constexpr char kRateNotPositive[] = "PURR0001015";
// Methods run from 0 to 4, so 5 is refused.
inline constexpr char kMethodOutOfRange[] = "PURR0001016";
// Only a price other than the proposed one is refused; typing the proposed price again passes.
inline constexpr char kPriceFixed[] = "PURR0001017";
inline constexpr char kDiscountFixed[] = "PURR0001018";
// A discount of 37 on an amount of 36 is refused.
inline constexpr char kDiscountTooLarge[] = "PURR0001019";
// Also the answer for a requisition that has already become an order.
inline constexpr char kSourceNotApproved[] = "PURR0001009";

// Parameters.
inline constexpr char kNoSuchPartner[] = "UMS10000264";

} // namespace pur::texts
