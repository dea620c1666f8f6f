// Text ids of the sales rules.
#pragma once

namespace ord::texts {

inline constexpr char kEmptyList[] = "UMS10000002";
// CreateOrder returns this with Outcome::Gone when documentState yields no state for the
// quotation.
inline constexpr char kChangedMeanwhile[] = "CKD00001003";
inline constexpr char kRequired[] = "CKU10003001";
inline constexpr char kTaken[] = "CKU10003002";

// Edit and delete refused outside state 0.
inline constexpr char kQuotationEditRefused[] = "UMS10000530";
// CreateOrder's refusal of a quotation outside state 2 has no constant here: its id, UMS10000536,
// is written out in Ordcomm.cpp.
inline constexpr char kQuotationDeleteRefused[] = "UMS10000531";
inline constexpr char kOrderEditRefused[] = "UMS10000532";
inline constexpr char kOrderDeleteRefused[] = "UMS10000533";

// The price dialog.
inline constexpr char kPriceNoItem[] = "UMS10000274";
// OrdAnalysisFormsTest.cpp expects this id as a literal when the item field is left with an
// unknown code.
inline constexpr char kNoSuchItem[] = "UMS10000267";
inline constexpr char kPriceNoCurrency[] = "UMS10000020";
inline constexpr char kNoSuchCurrency[] = "UMS10000412";
inline constexpr char kPriceNoDate[] = "UMS10000235";
inline constexpr char kPriceNoPrice[] = "UMS10000413";
inline constexpr char kPriceTaken[] = "UMS10000414";

// The rules' own.
inline constexpr char kNotFound[] = "ORDR0001001";
inline constexpr char kRateNotPositive[] = "ORDR0001002";
inline constexpr char kAddressTooLong[] = "ORDR0001003";
inline constexpr char kAddressNotCustomers[] = "ORDR0001004";
inline constexpr char kMethodOutOfRange[] = "ORDR0001005";
inline constexpr char kQuantityNotPositive[] = "ORDR0001006";
inline constexpr char kNotANumber[] = "ORDR0001007";
inline constexpr char kPriceFixed[] = "ORDR0001008";
inline constexpr char kDiscountFixed[] = "ORDR0001009";
inline constexpr char kChargesFixed[] = "ORDR0001010";
inline constexpr char kOrderNeedsLine[] = "ORDR0001011";
// CreateOrder refuses with this when the quotation is in state 2 but an order row with source type
// 1 already carries its number.
inline constexpr char kAlreadyOrdered[] = "ORDR0001012";
inline constexpr char kNoPurchasing[] = "ORDR0001013";
inline constexpr char kNegative[] = "ORDR0001014";
inline constexpr char kDiscountTooLarge[] = "ORDR0001015";

} // namespace ord::texts
