// Text ids of the dormitory module's messages, one place for all of them.
// Captions are named where they are declared (the column and edit tables of
// each form).
#pragma once

namespace rab::texts {

inline constexpr char kRequired[] = "CKU10003001";        // field must be filled in (with its caption)
inline constexpr char kCodeTaken[] = "CKU10003002";       // another record uses the value (with its caption)
inline constexpr char kInUse[] = "CKU10003003";           // other records use this record
inline constexpr char kChangedByOthers[] = "CKD00001003"; // the row was changed or deleted meanwhile
inline constexpr char kNoEmployee[] = "UMS10000042";
inline constexpr char kEmployeeEmpty[] = "UMS10000071";
inline constexpr char kNoDormitory[] = "UMS10000100";
inline constexpr char kNoRoom[] = "UMS10000101";
inline constexpr char kNoKind[] = "UMS10000102";
inline constexpr char kNoCost[] = "UMS10000103";
inline constexpr char kNoAmount[] = "UMS10000104";
inline constexpr char kDormitoryEmpty[] = "UMS10000105";
inline constexpr char kRoomEmpty[] = "UMS10000106";
inline constexpr char kRoomFull[] = "UMS10000107";
inline constexpr char kCheckOutRefused[] = "UMS10000108";
inline constexpr char kNotANumber[] = "RAB00001001";      // with the field's caption
inline constexpr char kTooLarge[] = "RAB00001002";        // with the field's caption
inline constexpr char kNegative[] = "RAB00001003";        // with the field's caption
inline constexpr char kNotWhole[] = "RAB00001004";        // with the field's caption

} // namespace rab::texts
