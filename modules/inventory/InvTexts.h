// Text ids of the inventory rules and forms.
#pragma once

namespace inv::texts {

// Character arrays rather than QString objects, so including the header costs no start-up
// construction, and inline gives each array one definition across the program. Callers turn an id
// into text with QString::fromLatin1(), so the ids must stay plain Latin-1.
inline constexpr char kEmptyList[] = "UMS10000002";
// The parameter form's message after an accepted save; kShareEmpty and kShareSum stand for the two
// refusals of the same button.
inline constexpr char kSaved[] = "UMS10000051";
inline constexpr char kDateEmpty[] = "UMS10000319";
inline constexpr char kDateOrder[] = "UMS10000320";
inline constexpr char kRequired[] = "CKU10003001";
// For a location the code is judged within its warehouse: L1 may exist in both W1 and W2, but a
// second L1 in W1 is refused.
inline constexpr char kTaken[] = "CKU10003002";

// Parameters.
inline constexpr char kShareEmpty[] = "INVR0001001";
// For shares that are filled in but do not go together: with the first share at 80, a third share
// of 20 is refused and one of 5 is accepted. An emptied share is reported as kShareEmpty instead.
inline constexpr char kShareSum[] = "INVR0001002";

// Operation types.
inline constexpr char kTypeInUse[] = "UMS10000429";
inline constexpr char kTypeCodeEmpty[] = "UMS10000430";
inline constexpr char kTypeCodeTaken[] = "UMS10000431";
inline constexpr char kTypeNameEmpty[] = "UMS10000432";
inline constexpr char kTypeContraEmpty[] = "UMS10000433";
inline constexpr char kTypeInOutBad[] = "UMS10000458";
// A question, not a refusal: it is asked once the new type is stored, and No ends the entry.
inline constexpr char kTypeAddAnother[] = "INVR0001003";
inline constexpr char kTypeFixed[] = "INVR0001004";
inline constexpr char kTypeNamedByDocuments[] = "INVR0001005";
inline constexpr char kTypeContraUnknown[] = "INVR0001006";
inline constexpr char kTypeGone[] = "INVR0001007";

// Documents: the list guards.
inline constexpr char kInOutEditPosted[] = "UMS10000612";
// Editing and deleting have ids of their own, so a list guard must use the one that belongs to its
// action.
inline constexpr char kInOutDeletePosted[] = "UMS10000605";
inline constexpr char kInOutEditAdjust[] = "UMS10000613";
inline constexpr char kInOutDeleteAdjust[] = "UMS10000615";
inline constexpr char kInOutEditReferenced[] = "UMS10000614";
inline constexpr char kInOutDeleteReferenced[] = "UMS10000616";
inline constexpr char kTransferEditPosted[] = "UMS10000621";
inline constexpr char kTransferDeletePosted[] = "UMS10000617";

// Documents: the entry checks and posting.
inline constexpr char kDocumentGone[] = "INVR0002001";
inline constexpr char kNumberTooLong[] = "INVR0002002";
inline constexpr char kTypeNotGranted[] = "INVR0002003";
// Posting an in/out document also ends here when its type has no INV550 row or has effect 4, the
// effect that postTransfer() writes.
inline constexpr char kTypeWrongEffect[] = "INVR0002004";
inline constexpr char kWarehouseNotGranted[] = "INVR0002005";
inline constexpr char kSameWarehouse[] = "INVR0002006";
inline constexpr char kRateNotPositive[] = "INVR0002007";
inline constexpr char kObjectWrongKind[] = "INVR0002008";
inline constexpr char kObjectMissing[] = "INVR0002009";
inline constexpr char kNoLines[] = "INVR0002010";
inline constexpr char kFactorNotPositive[] = "INVR0002011";
inline constexpr char kLocationNotOfWarehouse[] = "INVR0002012";
inline constexpr char kQuantityZero[] = "INVR0002013";
inline constexpr char kQuantityNotPositive[] = "INVR0002014";
inline constexpr char kNotANumber[] = "INVR0002015";
inline constexpr char kNotFound[] = "INVR0002016";
// Means that the header was found but the conditional update of its posted flag matched no row; an
// unknown number gives kDocumentGone.
inline constexpr char kAlreadyPosted[] = "INVR0002017";
// Comes with a detail naming the item and the place, for example when 9 are issued from a stock of
// 5.
inline constexpr char kBelowZero[] = "INVR0002018";
inline constexpr char kPosted[] = "INVR0002019";
// Asked before posting starts. A Yes can still end in a refusal such as kBelowZero, so kPosted is
// shown only after success.
inline constexpr char kPostAsk[] = "INVR0002020";
inline constexpr char kAdjustmentType[] = "INVR0002021";
inline constexpr char kTooLong[] = "INVR0002022";

// Warehouses and locations.
inline constexpr char kWarehouseHasLocations[] = "INVR0003001";
inline constexpr char kPlaceHasStock[] = "INVR0003002";
inline constexpr char kPlaceInLedger[] = "INVR0003003";
inline constexpr char kPlaceInDocuments[] = "INVR0003004";
inline constexpr char kPlaceInPlans[] = "INVR0003005";

// Stock taking: the generator's fixed messages, plans, reports, approval.
inline constexpr char kPlanInvalidCode[] = "INV60003001";
// Also covers a range with a lower bound and no upper one; no plan is written then.
inline constexpr char kPlanRangeError[] = "INV60003002";
inline constexpr char kNothingToCount[] = "INV60003003";
inline constexpr char kPlansGenerated[] = "INV60003004";
// Cancelling one number prompt gives up the whole run, the plans already numbered in it included.
inline constexpr char kRunCancelled[] = "INVR0006001";
inline constexpr char kNumberEmpty[] = "INVR0006002";
inline constexpr char kCardTwice[] = "INVR0006003";
inline constexpr char kCardNotInPlan[] = "INVR0006004";
inline constexpr char kApprovedMeanwhile[] = "INVR0006005";
// The INVR0006 numbers are not in order here: 6009 stands between 6005 and 6006, and 6008 follows
// further down. Look through the whole block before taking a new number.
inline constexpr char kGeneratedPlanName[] = "INVR0006009";
inline constexpr char kAdjustmentPosted[] = "INVR0006006";
inline constexpr char kCountersTooLong[] = "INVR0006007";
inline constexpr char kPlanEditFinished[] = "UMS10000434";
inline constexpr char kPlanDeleteFinished[] = "UMS10000435";
inline constexpr char kPlanDeleteReported[] = "UMS10000514";
inline constexpr char kPlanPrintFinished[] = "UMS10000515";
inline constexpr char kPlanEditPrinted[] = "UMS10000516";
inline constexpr char kPlanNoName[] = "UMS10000438";
inline constexpr char kPlanNoWarehouse[] = "UMS10000439";
inline constexpr char kPlanWarehouseUnknown[] = "UMS10000440";
inline constexpr char kPlanNoStart[] = "UMS10000441";
inline constexpr char kPlanNoFinish[] = "UMS10000442";
inline constexpr char kPlanDateOrder[] = "UMS10000443";
inline constexpr char kPlanNoCards[] = "UMS10000444";
inline constexpr char kPlanPickNoWarehouse[] = "UMS10000445";
inline constexpr char kPlanCardNoStock[] = "UMS10000446";
inline constexpr char kReportPickNoPlan[] = "UMS10000454";
inline constexpr char kReportLinesDropped[] = "INVR0006008";
inline constexpr char kCardDeleteAsk[] = "UMS10000008";
inline constexpr char kReportEditApproved[] = "UMS10000447";
inline constexpr char kReportDeleteApproved[] = "UMS10000448";
inline constexpr char kReportNoPlan[] = "UMS10000449";
inline constexpr char kReportPlanNotOpen[] = "UMS10000450";
inline constexpr char kReportNoStart[] = "UMS10000155";
inline constexpr char kReportNoEnd[] = "UMS10000451";
inline constexpr char kReportDateOrder[] = "UMS10000452";
inline constexpr char kReportNoCounters[] = "UMS10000453";
inline constexpr char kReportCounterTwice[] = "UMS10000456";
inline constexpr char kReportCounterUnknown[] = "UMS10000457";
inline constexpr char kReportNoLines[] = "UMS10000505";
inline constexpr char kApproveNothing[] = "UMS10000517";
inline constexpr char kWithdrawNothing[] = "UMS10000518";
inline constexpr char kRunDone[] = "UMS10000519";

// The place list's first entry.
inline constexpr char kAllPlaces[] = "INVW0001033";

} // namespace inv::texts
