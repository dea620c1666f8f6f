// Engine kinds and value types shared by the connection, the data sets and
// the controller program.
#pragma once

namespace ck {

// Engine kinds keep the numbers stored in the catalogue.
enum class DbKind : int { Embedded = 0, Server = 1 };

// Type of a result column or data-set field, and the C++ type its values
// take in a QVariant:
//   String   QString          Integer  qlonglong       Float  double
//   Boolean  bool             Date     QDate           DateTime QDateTime
//   Blob     QByteArray       Unknown  whatever the engine gave
// A NULL is an invalid QVariant whatever the type.
enum class FieldType : int {
    Unknown = 0,
    String,
    Integer,
    Float,
    Boolean,
    Date,
    DateTime,
    Blob,
};

} // namespace ck
