// Text ids of the special price rules.
#pragma once

namespace ord::texts {

// Each constant holds a message id, not the words shown. The values are plain char arrays, so code
// that needs a QString converts them, as Ordcomm.cpp does with QString::fromLatin1 for the ids of
// OrdTexts.h. Both headers fill ord::texts, so a name added here must not repeat one there, or a
// source that includes both fails to compile.
inline constexpr char kRuleCodeEmpty[] = "UMS10000570";
inline constexpr char kRuleCodeTaken[] = "UMS10000571";
inline constexpr char kRuleNameEmpty[] = "UMS10000572";
// The same id as kPriceNoDate in OrdTexts.h, so rewording the text behind it changes both
// messages.
inline constexpr char kRuleFromEmpty[] = "UMS10000235";
inline constexpr char kRuleToEmpty[] = "UMS10000573";
inline constexpr char kRuleFromAfterTo[] = "UMS10000574";
inline constexpr char kRulePriorityEmpty[] = "UMS10000575";
inline constexpr char kRulePriorityTaken[] = "UMS10000576";
inline constexpr char kRuleNoBreak[] = "UMS10000583";
inline constexpr char kRuleSaved[] = "UMS10000591";
inline constexpr char kRuleBreakTwice[] = "UMS10000592";
inline constexpr char kRulesRenumbered[] = "UMS10000593";
// A ticked condition that names no master row, in dimension order.
inline constexpr const char *kConditionMissing[] = {"UMS10000498", "UMS10000577", "UMS10000497", "UMS10000578",
                                                    "UMS10000579", "UMS10000580", "UMS10000581", "UMS10000582"};

// The rules' own.
inline constexpr char kRulePriorityNotNumber[] = "ORD14002060";
// The ids here run on from ORD14002060; dimensionTextId uses ORD14002030 to ORD14002037 of the
// same series for the dimension names.
inline constexpr char kRuleConditionsInGroup[] = "ORD14002061";
inline constexpr char kRuleRangeInConditionGroup[] = "ORD14002062";
inline constexpr char kRuleTotalNeedsAmountType[] = "ORD14002063";
inline constexpr char kRuleTotalItemRange[] = "ORD14002064";
inline constexpr char kRuleBasis[] = "ORD14002065";
inline constexpr char kRuleOrderNotTotal[] = "ORD14002066";
inline constexpr char kRuleBreakMember[] = "ORD14002067";
inline constexpr char kRuleMembersNoDimension[] = "ORD14002068";
inline constexpr char kRuleBreakNeedsMember[] = "ORD14002069";
inline constexpr char kRuleCodeTooLong[] = "ORD14002070";
inline constexpr char kRuleNameTooLong[] = "ORD14002071";
inline constexpr char kRuleType[] = "ORD14002072";
inline constexpr char kRuleGone[] = "ORD14002073";

} // namespace ord::texts
