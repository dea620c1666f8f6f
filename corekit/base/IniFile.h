// Ini files read and written the Windows way (VeSYS.ini, VeERP.ini,
// VeTSC.ini): the programs rely on a missing key giving the caller's default
// and on section and key names ignoring case.
//
// Semantics:
// - A file is UTF-8 text; "[Section]" lines open a section, "key=value" lines
//   inside a section are values; names and values are trimmed of blanks.
//   A value wrapped in a matching pair of quotes ("..." or '...') reads
//   without them.
// - Sections and keys compare without regard to case; when a name occurs
//   twice, the first occurrence counts for reading and writing.
// - Values are kept as text. readInteger accepts decimal and hexadecimal
//   ("0x1F", "$1F") numbers; anything else (also an empty value) gives the
//   default. readBool reads an integer (non-zero is true) or the words
//   true/false/yes/no; writeBool writes "1" or "0".
// - Every other line (comments, blank lines, text before the first section)
//   is kept unchanged when the file is written; a write changes only the line
//   of its key. The spelling of an existing key or section is kept.
// - Each write goes to disk at once, through a temporary file renamed over
//   the old one, so a crash never leaves a half-written file. Reads see
//   changes other processes made to the file since the last read.
// - A missing file reads as empty; the first write creates it (and its
//   folder). A written file is readable and writable by its owner only.
#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

namespace ck {

class IniFile
{
public:
    explicit IniFile(const QString &fileName);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    QString fileName() const;

    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    int readInteger(const QString &section, const QString &key, int defaultValue = 0) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue = false) const;
    // "yyyy-MM-dd HH:mm:ss" (a date alone is read too); the default otherwise.
    QDateTime readDateTime(const QString &section, const QString &key, const QDateTime &defaultValue = {}) const;

    // Each returns false when the file could not be written; the error text
    // is then in lastError(). Line breaks in a value are written as blanks.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);
    bool writeDateTime(const QString &section, const QString &key, const QDateTime &value);
    bool deleteKey(const QString &section, const QString &key);
    // Removes the section with all its lines (every section of that name).
    bool eraseSection(const QString &section);

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    // Section names in file order, each once.
    QStringList readSections() const;
    // Key names of a section in file order, each once.
    QStringList readSection(const QString &section) const;
    // "key=value" lines of a section (values as readString gives them).
    QStringList readSectionValues(const QString &section) const;

    QString lastError() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace ck
