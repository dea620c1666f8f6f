// Per-user settings: what the programs keep under the registry key
// \Software\VeERP5. Both programs (VeERP and VeTsc) use one INI file,
// <config folder>/VeERP5.ini, so they always agree on the language id and
// never depend on how a key was spelt.
//
// The config folder is $XDG_CONFIG_HOME/VeERP5 (~/.config/VeERP5 when unset),
// unless setConfigFolder() chose another one; it also holds the secret key
// file (Secrets.h). Tests point XDG_CONFIG_HOME or setConfigFolder() at a
// temporary folder.
//
// Value names ignore case as registry value names do: reading "languageid"
// finds "LanguageID", and writing it again keeps the stored spelling. A name
// may contain "/" to keep a component's values in a group of their own
// ("Grids/TTas510_01Form/Columns").
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

namespace ck {

// Folder of the per-user settings file and secret key, without trailing '/'.
QString configFolder();
// Overrides the config folder for this process; an empty path restores the
// default.
void setConfigFolder(const QString &folder);
// Full path of the settings file.
QString settingsFilePath();

// The settings store. Every call reads or writes the file at once, so the
// two programs see each other's changes; writes are atomic (temporary file
// and rename, with a lock file against a simultaneous writer).
class Registry
{
public:
    static bool contains(const QString &name);
    // The stored text, or defaultValue when the name is missing.
    static QString readString(const QString &name, const QString &defaultValue = {});
    // The stored integer; defaultValue when missing or not a whole number.
    static int readInteger(const QString &name, int defaultValue = 0);
    // false when the file could not be written.
    static bool writeString(const QString &name, const QString &value);
    static bool writeInteger(const QString &name, int value);
    static bool remove(const QString &name);
    // Names directly inside a group ("" for the top level), as stored.
    static QStringList names(const QString &group = {});
};

// The language id both programs start with: the value "LanguageID"; when it
// is missing, the system's default language (defaultLanguageId(), TextStore.h)
// is written first, so the next start reads the same id.
int startupLanguageId();

} // namespace ck

namespace Commfun {

// Value kinds of ReadReg/WriteReg: 1 text, 2 integer.
enum RegKind { RegText = 1, RegInteger = 2 };

// Reads the value `name`; `defaultValue` when it is missing. Kind 1 gives
// the stored text (a QString), kind 2 the stored integer (an int; the
// default also when the stored text is not a whole number).
QVariant ReadReg(const QString &name, const QVariant &defaultValue, int kind = RegText);
// Writes the value `name`: kind 1 as text, kind 2 as an integer (a value
// that is not a whole number is refused). false when nothing was written.
bool WriteReg(const QString &name, const QVariant &value, int kind = RegText);

} // namespace Commfun
