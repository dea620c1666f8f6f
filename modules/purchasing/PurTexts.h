// Text ids of the purchasing rules and forms.
#pragma once

namespace pur::texts {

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
inline constexpr char kTypeNameTaken[] = "UMS10000496";
inline constexpr char kTypeInUse[] = "PURR0001001";
inline constexpr char kTypeGone[] = "PURR0001002";

// Parameters.
inline constexpr char kNoSuchPartner[] = "UMS10000264";

} // namespace pur::texts
