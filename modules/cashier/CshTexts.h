// Text ids of the cashier rules and forms.
#pragma once

namespace csh::texts {

// The values are ids, not wording: bbtnOkClick, for one, hands kParamsSaved to ShowMsg as an id.
// Keep them plain ASCII, since that call converts with fromLatin1. Being inline, each constant is
// one object shared by all files that include this header.
inline constexpr char kEmptyList[] = "UMS10000002";
inline constexpr char kAskDelete[] = "UMS10000008";
inline constexpr char kChangedMeanwhile[] = "CKD00001003";
inline constexpr char kDatesMissing[] = "UMS10000156";
inline constexpr char kDatesReversed[] = "UMS10000044";
inline constexpr char kDateMissing[] = "UMS10000163";
inline constexpr char kAccountMissing[] = "UMS10000157";
inline constexpr char kParamsSaved[] = "UMS10000051";

// Fund accounts.
inline constexpr char kAccountUsed[] = "UMS10000175";
inline constexpr char kAccountNameEmpty[] = "UMS10000176";
inline constexpr char kAccountNameTaken[] = "UMS10000255";
inline constexpr char kCurrencyEmpty[] = "UMS10000020";
inline constexpr char kOpeningDateEmpty[] = "UMS10000017";
inline constexpr char kOpeningBalanceEmpty[] = "UMS10000256";
inline constexpr char kOpeningMemo[] = "CSH55001012";

// Cash entries: the rules' own.
inline constexpr char kNoAccount[] = "CSHR0001001";
inline constexpr char kNotYourAccount[] = "CSHR0001002";
inline constexpr char kDateEmpty[] = "CSHR0001003";
inline constexpr char kBeforeOpening[] = "CSHR0001004";
inline constexpr char kAmountNotNumber[] = "CSHR0001005";
inline constexpr char kAmountDecimals[] = "CSHR0001006";
inline constexpr char kAmountNotPositive[] = "CSHR0001007";
inline constexpr char kAmountZero[] = "CSHR0001008";
inline constexpr char kCategoryKind[] = "CSHR0001009";
inline constexpr char kNoCounterparty[] = "CSHR0001010";
inline constexpr char kNoProject[] = "CSHR0001011";
inline constexpr char kNoDepartment[] = "CSHR0001012";
inline constexpr char kSameAccount[] = "CSHR0001013";
inline constexpr char kCurrencyDiffers[] = "CSHR0001014";
inline constexpr char kNegativeBalance[] = "CSHR0001015";
inline constexpr char kBillType[] = "CSHR0001016";
inline constexpr char kOpeningEntry[] = "CSHR0001017";
// Ends a run that goes from CSHR0001001 to CSHR0001018 in order of declaration. No id in this
// header is used twice; a new constant needs a number of its own, or two conditions would show the
// same text.
inline constexpr char kNoCategory[] = "CSHR0001018";

} // namespace csh::texts
