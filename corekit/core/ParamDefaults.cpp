/*
 * Looks up a parameter's fallback text by scanning a constant table, so it changes no shared
 * state.
 */
#include "corekit/core/ParamDefaults.h"

namespace ck {

namespace {

// Both pointers refer to string literals, so the whole table is a compile-time constant and a
// lookup never waits for set-up.
struct ParamDefault
{
    const char *key;
    const char *value;
};

// System administration (SYS0001 to SYS0018) and the task module (TAS0001
// to TAS0017). Free texts (proxy, upgrade site) have no default.
constexpr ParamDefault kDefaults[] = {
    {"SYS0001", "0"},     {"SYS0002", "0"},        {"SYS0003", "2"},   {"SYS0004", "2"},   {"SYS0005", "2"},
    {"SYS0006", "2"},     {"SYS0007", "0"},        {"SYS0008", "255"}, {"SYS0009", "000"}, {"SYS0010", "16711680"},
    {"SYS0011", "60"},    {"SYS0012", "Y"},        {"SYS0016", "Y"},   {"SYS0018", "Y"},
    {"TAS0001", "1"},     {"TAS0002", "8"},        {"TAS0003", "5"},   {"TAS0004", "22"},  {"TAS0005", "N"},
    {"TAS0006", "1"},     {"TAS0007", "100"},      {"TAS0008", "50"},  {"TAS0009", "Y"},   {"TAS0010", "Y"},
    {"TAS0011", "[3]"},   {"TAS0012", "0"},        {"TAS0013", "5"},   {"TAS0014", "N"},   {"TAS0015", "N"},
    {"TAS0016", "N"},     {"TAS0017", "-1"},
};

} // namespace

QString sysParamDefault(const QString &key)
{
    const QString wanted = key.trimmed();
    // The first match wins, so a repeated key would hide its later row; " tas0002 " is trimmed and
    // yields "8".
    for (const ParamDefault &d : kDefaults) {
        if (wanted.compare(QLatin1String(d.key), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(d.value);
    }
    // A key without a row, such as SYS0013, gives a null string.
    return QString();
}

} // namespace ck
