// Text ids of the formula engine's messages (texts in lang/corekit-formula.tsv).
#pragma once

#include <QtCore/QString>

namespace ck::formula::texts {

// Compiling.
inline const QString kBadChar = QStringLiteral("CKF00001001");
inline const QString kOpenText = QStringLiteral("CKF00001002");
inline const QString kOpenComment = QStringLiteral("CKF00001003");
// Takes the number as written for its argument; "12abc" and "3." both end here.
inline const QString kBadNumber = QStringLiteral("CKF00001004");
// Used where another token stands in the place of the expected one; the AtEnd form is for a text
// that stops too early, as in "begin Result := 1".
inline const QString kExpected = QStringLiteral("CKF00001005");
inline const QString kExpectedAtEnd = QStringLiteral("CKF00001006");
inline const QString kUnknownName = QStringLiteral("CKF00001007");
inline const QString kUnknownItem = QStringLiteral("CKF00001008");
inline const QString kSelfReference = QStringLiteral("CKF00001009");
inline const QString kLaterItem = QStringLiteral("CKF00001010");   // a warning
// For a bare name where a quoted code belongs, as in Trans(BASIC).
inline const QString kQuotedCode = QStringLiteral("CKF00001011");
inline const QString kArgCount = QStringLiteral("CKF00001012");
inline const QString kArgRange = QStringLiteral("CKF00001013");
inline const QString kArgAtLeast = QStringLiteral("CKF00001014");
inline const QString kCannotAssign = QStringLiteral("CKF00001015");
// Not confined to compiling: a variable's kind may show only when the formula runs, so "x := 1; if
// x then Result := 1" compiles and then stops with this id.
inline const QString kNeedBool = QStringLiteral("CKF00001016");
inline const QString kNeedNumber = QStringLiteral("CKF00001017");
inline const QString kAddKinds = QStringLiteral("CKF00001018");
inline const QString kSubtractKinds = QStringLiteral("CKF00001019");
inline const QString kCompareKinds = QStringLiteral("CKF00001020");
// Also met by "[BASIC] > 1 and [BONUS] < 2", because "and" binds tighter than a comparison; each
// side needs parentheses.
inline const QString kChainedCompare = QStringLiteral("CKF00001021");
inline const QString kSemicolonElse = QStringLiteral("CKF00001022");
inline const QString kLoopVariable = QStringLiteral("CKF00001023");
inline const QString kTooDeep = QStringLiteral("CKF00001024");
// The lexer uses it for an unclosed bracket as well as an empty one.
inline const QString kEmptyCode = QStringLiteral("CKF00001025");
inline const QString kNoResult = QStringLiteral("CKF00001026");   // a warning
inline const QString kNeedsArguments = QStringLiteral("CKF00001027");
inline const QString kBadParameter = QStringLiteral("CKF00001028");
inline const QString kEndExpected = QStringLiteral("CKF00001029");
inline const QString kValueExpected = QStringLiteral("CKF00001030");
inline const QString kValueExpectedAtEnd = QStringLiteral("CKF00001031");
inline const QString kStatementExpected = QStringLiteral("CKF00001032");
inline const QString kBadFunctionName = QStringLiteral("CKF00001033");
inline const QString kLoopNameExpected = QStringLiteral("CKF00001034");

// Evaluating.
inline const QString kDivisionByZero = QStringLiteral("CKF00002001");
// Its argument is the limit that was reached.
inline const QString kStepLimit = QStringLiteral("CKF00002002");
inline const QString kCallDepth = QStringLiteral("CKF00002003");
inline const QString kTextResult = QStringLiteral("CKF00002004");
inline const QString kDateResult = QStringLiteral("CKF00002005");
inline const QString kNotFinite = QStringLiteral("CKF00002006");
inline const QString kWholeDays = QStringLiteral("CKF00002007");

// Where a message happened.
inline const QString kAtLine = QStringLiteral("CKF00003001");
// The function's name comes first, so the line, column and message move on to %2, %3 and %4.
inline const QString kAtFunctionLine = QStringLiteral("CKF00003002");
inline const QString kAtFunction = QStringLiteral("CKF00003003");
inline const QString kAtItemLine = QStringLiteral("CKF00003004");
inline const QString kAtItemFunctionLine = QStringLiteral("CKF00003005");
// For evaluation errors without a line, such as a text result.
inline const QString kAtItem = QStringLiteral("CKF00003006");

} // namespace ck::formula::texts
