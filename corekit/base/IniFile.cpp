/*
 * Serves ini reads and writes straight from the file's text lines, with no parsed map: a lookup
 * scans the lines, and a write edits them and puts the whole file back on disk. Reads and writes
 * first go through reload(), which rereads the file only when its stamp has changed, and a
 * successful save() takes a new stamp so that the object's own write is not read again. The typed
 * readers and writers convert text and go through readString() and writeString(). One
 * non-recursive mutex guards the lines, so the methods of Private expect it to be held, and a
 * public method that calls another public one must not hold it.
 */
#include "corekit/base/IniFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QSaveFile>

#include <sys/stat.h>

#include <limits>
#include <optional>

namespace ck {

namespace {

// What tells one state of the file from another. A file renamed over the old one, as save() does
// it, shows in the inode, and an edit in place shows in the size or the time. All missing files
// have equal stamps.
struct Stamp
{
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    qint64 mtimeNs = 0;

    bool operator==(const Stamp &o) const
    {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size && mtimeNs == o.mtimeNs;
    }
};

Stamp stampOf(const QString &path)
{
    Stamp s;
    struct stat st {};
    // A stat that fails for whatever reason counts as a missing file, which reload() turns into no
    // lines.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

bool isComment(const QString &trimmed)
{
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// The section name of a "[name]" line; a null string for any other line.
QString headerName(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return {};
    // The first ']' ends the name and the text after it is ignored, so "[Mail] old" opens Mail.
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return {};
    QString name = t.mid(1, close - 1).trimmed();
    // "[]" is a section with an empty name. It must not come out null, because sections() takes
    // null to mean that the line is no header.
    if (name.isNull())
        name = QLatin1String("");
    return name;
}

// Splits a "key=value" line; false for comments, blank lines, headers and
// lines without '=' or with an empty key.
bool splitKeyLine(const QString &line, QString *key, QString *value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || isComment(t) || t.startsWith(QLatin1Char('[')))
        return false;
    // The first '=' splits the line, so "a=b=c" is key a with the value b=c.
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    const QString k = t.left(eq).trimmed();
    if (k.isEmpty())
        return false;
    if (key)
        *key = k;
    if (value) {
        QString v = t.mid(eq + 1).trimmed();
        // The size test keeps a single quote character from counting as both ends of a pair. Just
        // one pair is taken off, and blanks inside it stay.
        if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\''))
            && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return true;
}

// The text written after '=' so that readString gives `value` back.
QString encodeValue(QString value)
{
    // The pair goes first, so that a Windows line break becomes one blank and not two.
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Tested after the replacement: a value ending in a line break now ends in a blank, which
    // would be trimmed on reading without quotes around it.
    const bool padded = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
    // splitKeyLine() takes off one pair, so a value that has its own quotes needs a second: 'x' is
    // written as "'x'" and reads back as 'x'.
    const bool quoted = value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front();
    if (padded || quoted)
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

// Takes a sign, then an optional hexadecimal prefix, then digits, so "-$1F" gives -31. *out is
// left alone on failure.
bool parseInteger(const QString &text, int *out)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.front() == QLatin1Char('-');
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    } else if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t.remove(0, 1);
    }
    // toLongLong() would accept another sign or leading blanks here; this test refuses "--5" and
    // "- 5".
    if (t.isEmpty() || !t.front().isLetterOrNumber())
        return false;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, base);
    if (!ok)
        return false;
    // v cannot be negative, as a second sign was refused, so negating it cannot overflow. Checking
    // the range after the sign is applied lets -2147483648 through.
    const qlonglong signedValue = negative ? -v : v;
    if (signedValue < std::numeric_limits<int>::min() || signedValue > std::numeric_limits<int>::max())
        return false;
    *out = int(signedValue);
    return true;
}

// A range of line indexes, valid only until lines are inserted or removed; it is computed anew for
// each lookup.
struct Section
{
    QString name;
    int header = 0; // line index of "[name]"
    int end = 0;    // one past its last line
};

} // namespace

struct IniFile::Private
{
    QString fileName;
    // The lines without their line endings; save() adds one ending after each.
    QStringList lines;
    bool crlf = false;
    bool bom = false;
    Stamp stamp;
    // Needed for the first call, since the initial stamp equals that of a missing file.
    bool loaded = false;
    QString lastError;
    QMutex mutex;

    void reload()
    {
        // The stamp is taken before the content is read. A change that falls in between makes the
        // next stamp differ, so the file is read again.
        const Stamp now = stampOf(fileName);
        if (loaded && now == stamp)
            return;
        lines.clear();
        crlf = false;
        bom = false;
        stamp = now;
        loaded = true;
        if (!now.exists)
            return;
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            lastError = file.errorString();
            return;
        }
        QByteArray bytes = file.readAll();
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            bom = true;
            bytes.remove(0, 3);
        }
        const qsizetype firstNl = bytes.indexOf('\n');
        // The first line break decides which ending save() writes for all lines.
        crlf = firstNl > 0 && bytes.at(firstNl - 1) == '\r';
        QString text = QString::fromUtf8(bytes);
        // The last line break ends a line and does not start another. Left in, split() would give
        // an extra empty line, and the file would grow by one at each save.
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        // Splitting an empty text would give one empty line, so an empty file stops here with
        // none. A file holding a single line break goes on and keeps its blank line.
        if (text.isEmpty() && bytes.isEmpty())
            return;
        lines = text.split(QLatin1Char('\n'));
        for (QString &line : lines) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
        }
    }

    bool save()
    {
        const QFileInfo info(fileName);
        if (!QDir().mkpath(info.absolutePath())) {
            lastError = QStringLiteral("cannot create folder %1").arg(info.absolutePath());
            return false;
        }
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly)) {
            lastError = file.errorString();
            return false;
        }
        QByteArray bytes;
        if (bom)
            bytes += "\xEF\xBB\xBF";
        const QByteArray nl = crlf ? QByteArray("\r\n") : QByteArray("\n");
        for (const QString &line : std::as_const(lines))
            bytes += line.toUtf8() + nl;
        file.write(bytes);
        // Settings files may hold secrets (VeTSC.ini's SMTP password): the
        // user's alone, like the account-set files.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // QSaveFile remembers a failed write and reports it here; the old file then stays in
        // place.
        if (!file.commit()) {
            lastError = file.errorString();
            return false;
        }
        stamp = stampOf(fileName);
        lastError.clear();
        return true;
    }

    // A section first reaches to the end of the file and is cut short when the next header turns
    // up. With headers at 0 and 4 in nine lines, the ranges are 0 to 4 and 4 to 9, ends excluded.
    QList<Section> sections() const
    {
        QList<Section> result;
        for (int i = 0; i < lines.size(); ++i) {
            const QString name = headerName(lines.at(i));
            if (name.isNull())
                continue;
            if (!result.isEmpty())
                result.last().end = i;
            result.append({name, i, int(lines.size())});
        }
        return result;
    }

    std::optional<Section> findSection(const QString &name) const
    {
        const QList<Section> all = sections();
        for (const Section &s : all) {
            if (s.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                return s;
        }
        return std::nullopt;
    }

    // Line index of the key in the first section of that name, or -1.
    int findKey(const QString &section, const QString &key, QString *value = nullptr) const
    {
        // Only the first section of that name is searched; a key that stands only in a later one
        // is not found.
        const auto s = findSection(section);
        if (!s)
            return -1;
        const QString wanted = key.trimmed();
        for (int i = s->header + 1; i < s->end; ++i) {
            QString k;
            // *value is overwritten by each key line passed on the way, so it means something only
            // when an index is returned.
            if (splitKeyLine(lines.at(i), &k, value) && k.compare(wanted, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    bool write(const QString &section, const QString &key, const QString &value)
    {
        // Picks up what other processes wrote, so that saving all the lines does not undo their
        // changes.
        reload();
        const QString sec = section.trimmed();
        const QString k = key.trimmed();
        // Names that would read back as something else are refused.
        const bool badKey = k.isEmpty() || k.contains(QLatin1Char('=')) || k.startsWith(QLatin1Char('['))
            || isComment(k) || k.contains(QLatin1Char('\n'));
        const bool badSection = sec.isEmpty() || sec.contains(QLatin1Char(']')) || sec.contains(QLatin1Char('\n'));
        if (badKey || badSection) {
            lastError = QStringLiteral("invalid section or key name");
            return false;
        }
        const QString encoded = encodeValue(value);
        const int at = findKey(sec, k);
        if (at >= 0) {
            // The line is built again from its own key: the stored spelling survives, while blanks
            // around '=' go.
            QString stored;
            splitKeyLine(lines.at(at), &stored, nullptr);
            lines[at] = stored + QLatin1Char('=') + encoded;
        } else if (const auto s = findSection(sec)) {
            // A new key goes after the last key line, not at the section's end, so blank lines and
            // comments before the next header stay where they are. In a section without keys it
            // goes right below the header.
            int insertAt = s->header + 1;
            for (int i = s->header + 1; i < s->end; ++i) {
                if (splitKeyLine(lines.at(i), nullptr, nullptr))
                    insertAt = i + 1;
            }
            lines.insert(insertAt, k + QLatin1Char('=') + encoded);
        } else {
            // Sets a new section off with a blank line, unless the file is empty or already ends
            // in one.
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines.append(QString());
            lines.append(QLatin1Char('[') + sec + QLatin1Char(']'));
            lines.append(k + QLatin1Char('=') + encoded);
        }
        return save();
    }
};

IniFile::IniFile(const QString &fileName) : d(std::make_unique<Private>())
{
    d->fileName = fileName;
}

// Defined here, where Private is complete, because unique_ptr needs the full type to delete it.
IniFile::~IniFile() = default;

QString IniFile::fileName() const
{
    return d->fileName;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    QMutexLocker lock(&d->mutex);
    d->reload();
    QString value;
    // The default is for a missing key only; a key with nothing after '=' gives an empty string.
    if (d->findKey(section, key, &value) < 0)
        return defaultValue;
    return value;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    int value = defaultValue;
    // A missing key reads as an empty text, which is no integer, so both cases end in the default.
    if (!parseInteger(readString(section, key), &value))
        return defaultValue;
    return value;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    const QString text = readString(section, key).trimmed();
    int n = 0;
    if (parseInteger(text, &n))
        return n != 0;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0
        || text.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
        return false;
    return defaultValue;
}

QDateTime IniFile::readDateTime(const QString &section, const QString &key, const QDateTime &defaultValue) const
{
    const QString text = readString(section, key).trimmed();
    if (text.isEmpty())
        return defaultValue;
    static const char *const formats[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm"};
    for (const char *f : formats) {
        // The whole text must match a format, so one with seconds fails the last format and one
        // without them fails the first two.
        const QDateTime dt = QDateTime::fromString(text, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (date.isValid())
        return date.startOfDay();
    return defaultValue;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    QMutexLocker lock(&d->mutex);
    return d->write(section, key, value);
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Fractions of a second are dropped. An invalid time is written as an empty value, which
// readDateTime() answers with its default.
bool IniFile::writeDateTime(const QString &section, const QString &key, const QDateTime &value)
{
    return writeString(section, key, value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

bool IniFile::deleteKey(const QString &section, const QString &key)
{
    QMutexLocker lock(&d->mutex);
    d->reload();
    bool changed = false;
    // Searched again after each removal, because the indexes shift and a second line with the same
    // key would otherwise come into effect.
    for (int at = d->findKey(section, key); at >= 0; at = d->findKey(section, key)) {
        d->lines.removeAt(at);
        changed = true;
    }
    // When nothing was removed the file is not touched, and the call counts as a success.
    return changed ? d->save() : true;
}

bool IniFile::eraseSection(const QString &section)
{
    QMutexLocker lock(&d->mutex);
    d->reload();
    bool changed = false;
    // The ranges are found anew each time round, since removing one section moves those behind it.
    // Comments inside a section go with it.
    while (const auto s = d->findSection(section)) {
        d->lines.remove(s->header, s->end - s->header);
        changed = true;
    }
    return changed ? d->save() : true;
}

bool IniFile::sectionExists(const QString &section) const
{
    QMutexLocker lock(&d->mutex);
    d->reload();
    return d->findSection(section).has_value();
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    QMutexLocker lock(&d->mutex);
    d->reload();
    return d->findKey(section, key) >= 0;
}

QStringList IniFile::readSections() const
{
    QMutexLocker lock(&d->mutex);
    d->reload();
    QStringList names;
    const QList<Section> all = d->sections();
    for (const Section &s : all) {
        if (!names.contains(s.name, Qt::CaseInsensitive))
            names.append(s.name);
    }
    return names;
}

QStringList IniFile::readSection(const QString &section) const
{
    QMutexLocker lock(&d->mutex);
    d->reload();
    QStringList keys;
    const auto s = d->findSection(section);
    if (!s)
        return keys;
    for (int i = s->header + 1; i < s->end; ++i) {
        QString k;
        if (splitKeyLine(d->lines.at(i), &k, nullptr) && !keys.contains(k, Qt::CaseInsensitive))
            keys.append(k);
    }
    return keys;
}

QStringList IniFile::readSectionValues(const QString &section) const
{
    QStringList result;
    // The lock is taken and released inside each call; holding it here would deadlock.
    const QStringList keys = readSection(section);
    for (const QString &k : keys)
        result.append(k + QLatin1Char('=') + readString(section, k));
    return result;
}

QString IniFile::lastError() const
{
    QMutexLocker lock(&d->mutex);
    // A message stays until the next successful save clears it.
    return d->lastError;
}

} // namespace ck
