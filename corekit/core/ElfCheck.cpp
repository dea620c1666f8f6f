/*
 * Decides from ordinary file reads whether a shared library is whole and fits this process, and
 * lists the libraries it needs. checkSharedObject goes from the ELF header to the program headers,
 * then to the dynamic section and its string table, and each step relies on the bounds checked
 * before it. The first failure ends the check with a text in the result. Outside Linux nothing is
 * examined and each file passes.
 */
#include "corekit/core/ElfCheck.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cstring>
#include <optional>

#ifdef Q_OS_LINUX
#include <elf.h>
#include <link.h>
#endif

namespace ck {

#ifdef Q_OS_LINUX

namespace {

using Ehdr = ElfW(Ehdr);
using Phdr = ElfW(Phdr);
using Dyn = ElfW(Dyn);

// `count` items of T at `offset`, when the file holds them all.
template <typename T>
std::optional<QList<T>> readItems(QFile &file, quint64 offset, quint64 count)
{
    // Subtracting only after the offset check and dividing instead of multiplying keeps huge
    // values from a damaged header from wrapping around. With 100 bytes, offset 40 and 8-byte
    // items, at most 60 / 8 = 7 items are accepted.
    const quint64 size = quint64(file.size());
    if (offset > size || count > (size - offset) / sizeof(T))
        return std::nullopt;
    QList<T> items(static_cast<qsizetype>(count));
    if (!file.seek(qint64(offset))
        || file.read(reinterpret_cast<char *>(items.data()), qint64(count * sizeof(T))) != qint64(count * sizeof(T)))
        return std::nullopt;
    return items;
}

// The header of the running program: packages must match its class, byte
// order and machine.
const Ehdr *ownHeader()
{
    // Read once per process; a failure is remembered as well, and the caller then skips the
    // machine comparison.
    static const std::optional<Ehdr> header = []() -> std::optional<Ehdr> {
        QFile self(QStringLiteral("/proc/self/exe"));
        if (!self.open(QIODevice::ReadOnly))
            return std::nullopt;
        const auto h = readItems<Ehdr>(self, 0, 1);
        return h ? std::optional<Ehdr>(h->first()) : std::nullopt;
    }();
    return header ? &*header : nullptr;
}

// The file offset of the virtual address `address`, through the loadable
// segment that holds it.
std::optional<quint64> fileOffset(const QList<Phdr> &segments, quint64 address)
{
    // Compares with p_filesz, not the size in memory, because the zero-filled tail of a segment
    // has no bytes in the file. For a segment at address 0x2000, file offset 0x1000 and file size
    // 0x500, address 0x2100 gives 0x1100, while 0x2500 gives nothing.
    for (const Phdr &p : segments) {
        if (p.p_type == PT_LOAD && address >= p.p_vaddr && address - p.p_vaddr < p.p_filesz)
            return p.p_offset + (address - p.p_vaddr);
    }
    return std::nullopt;
}

} // namespace

ElfCheck checkSharedObject(const QString &path)
{
    ElfCheck result;
    const QString name = QFileInfo(path).fileName();
    // Returns the result as filled so far: ok stays false, and elf tells whether the magic number
    // had already matched.
    const auto fail = [&](const QString &why) {
        result.problem = name + QStringLiteral(": ") + why;
        return result;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const quint64 size = quint64(file.size());
    char magic[SELFMAG] = {};
    if (file.read(magic, SELFMAG) != SELFMAG || std::memcmp(magic, ELFMAG, SELFMAG) != 0)
        return fail(QStringLiteral("no ELF file"));
    result.elf = true;
    const auto header = readItems<Ehdr>(file, 0, 1);
    if (!header)
        return fail(QStringLiteral("cut short: %1 bytes, less than its header").arg(size));
    const Ehdr &h = header->first();
    if (const Ehdr *own = ownHeader()) {
        if (h.e_ident[EI_CLASS] != own->e_ident[EI_CLASS] || h.e_ident[EI_DATA] != own->e_ident[EI_DATA]
            || h.e_machine != own->e_machine)
            return fail(QStringLiteral("built for another machine (ELF class %1, machine %2)")
                            .arg(h.e_ident[EI_CLASS])
                            .arg(h.e_machine));
    }
    if (h.e_type != ET_DYN)
        return fail(QStringLiteral("no shared library (ELF type %1)").arg(h.e_type));
    // The table is read as an array of Phdr, so a different entry size would misplace each entry
    // after the first.
    if (h.e_phentsize != sizeof(Phdr) || h.e_phnum == 0)
        return fail(QStringLiteral("damaged program header table"));
    const auto segments = readItems<Phdr>(file, h.e_phoff, h.e_phnum);
    if (!segments)
        return fail(QStringLiteral("cut short: %1 bytes, the program headers end beyond them").arg(size));

    // Everything the linker maps must be there.
    quint64 needed = 0;
    std::optional<Phdr> dynamic;
    for (const Phdr &p : *segments) {
        if (p.p_type != PT_LOAD && p.p_type != PT_DYNAMIC)
            continue;
        if (p.p_offset > size || p.p_filesz > size - p.p_offset)
            needed = qMax<quint64>(needed, p.p_offset + p.p_filesz);
        if (p.p_type == PT_DYNAMIC)
            dynamic = p;
    }
    if (needed > 0)
        return fail(QStringLiteral("cut short: %1 bytes, its segments need %2").arg(size).arg(needed));
    // A copy that stopped after the segments still lost the section table at
    // the end; what the build wrote is not there whole.
    if (h.e_shoff != 0) {
        // With e_shoff 9000 and 30 headers of 64 bytes, the file must hold at least 10920 bytes.
        // An e_shoff of 0 means there is no section table, which is accepted.
        const quint64 end = h.e_shoff + quint64(h.e_shnum) * h.e_shentsize;
        if (h.e_shoff > size || end > size)
            return fail(QStringLiteral("cut short: %1 bytes, its section headers end at %2").arg(size).arg(end));
    }
    if (!dynamic)
        return fail(QStringLiteral("no dynamic section"));

    // The division drops an incomplete entry at the end of the section.
    const auto entries = readItems<Dyn>(file, dynamic->p_offset, dynamic->p_filesz / sizeof(Dyn));
    if (!entries)
        return fail(QStringLiteral("damaged dynamic section"));
    quint64 strtab = 0, strsz = 0;
    // DT_NEEDED holds offsets into the string table, whose entry may come later in the section, so
    // the offsets are collected first and resolved after the loop.
    QList<quint64> neededAt;
    for (const Dyn &d : *entries) {
        if (d.d_tag == DT_NULL)
            break;
        if (d.d_tag == DT_STRTAB)
            strtab = d.d_un.d_ptr;
        else if (d.d_tag == DT_STRSZ)
            strsz = d.d_un.d_val;
        else if (d.d_tag == DT_NEEDED)
            neededAt.append(d.d_un.d_val);
    }
    if (!neededAt.isEmpty()) {
        // DT_STRTAB is a virtual address, not a file offset, and must be translated before
        // reading.
        const std::optional<quint64> at = fileOffset(*segments, strtab);
        const auto strings = at ? readItems<char>(file, *at, strsz) : std::nullopt;
        if (!strings)
            return fail(QStringLiteral("damaged dynamic string table"));
        for (const quint64 offset : std::as_const(neededAt)) {
            // Without a DT_STRSZ entry strsz is still 0, so the first name is refused here.
            if (offset >= strsz)
                return fail(QStringLiteral("damaged dynamic section"));
            const char *begin = strings->constData() + offset;
            // Searches only the rest of the table; a name without its terminating zero would
            // otherwise be read past the buffer.
            const void *end = std::memchr(begin, 0, size_t(strsz - offset));
            if (!end)
                return fail(QStringLiteral("damaged dynamic string table"));
            result.needed.append(QString::fromLocal8Bit(begin, static_cast<const char *>(end) - begin));
        }
    }
    result.ok = true;
    return result;
}

#else

ElfCheck checkSharedObject(const QString &)
{
    // Elsewhere the system's loader reports a damaged file itself.
    ElfCheck result;
    result.elf = true;
    result.ok = true;
    return result;
}

#endif

} // namespace ck
