// The session settings that the login derives from the system parameters:
// key-field style and colour, the twelve date patterns, the number format
// lists, the negative colour, the application's short date pattern, the
// alert refresh interval and the task buckets.
#pragma once

#include <QtCore/QString>

#include <array>
#include <functional>

namespace ck {

struct Session;

// A system parameter by key; empty when unset.
using ParamLookup = std::function<QString(const QString &key)>;

struct SessionSettingsResult
{
    int alertIntervalSeconds = 60;   // "SYS0011"; the caller restarts the alert timer
    bool shortDateChanged = false;   // the application's short date pattern changed
};

// The twelve date patterns for separator parameter "SYS0001" ("0" '-', "1"
// '/', "2" '.', another text is the separator itself; empty gives '-').
std::array<QString, 12> datePatterns(const QString &separatorParam);

// Applies the parameters to `session` (the process session by default).
// Parameters that hold no usable value keep what the session had: "SYS0002"
// outside 0..11, "SYS0007" other than "0"/"1", "SYS0008" not a number.
SessionSettingsResult applySessionSettings(const ParamLookup &param);
SessionSettingsResult applySessionSettings(const ParamLookup &param, Session &session);

// The application's short date pattern (a Qt pattern): the one the system
// parameters set at login, the system locale's before.
QString shortDatePattern();

// How dates are shown where no format of their own is given (grids, the
// status bar, the operation log, date boxes): the session's short date
// after login, yyyy-MM-dd before. Date-times add the time of day.
QString displayDatePattern();
QString displayDateTimePattern();

} // namespace ck
