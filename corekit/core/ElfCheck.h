// Checks a shared library file before the dynamic linker maps it. The linker
// maps the segments the program headers name and trusts the file to hold
// them; a file cut short (an interrupted copy) then kills the process with
// SIGBUS the moment a missing page is touched, at every start. Reading the
// headers with ordinary reads turns that into a refusal.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace ck {

struct ElfCheck
{
    // The file starts as an ELF file does (else the linker refuses it itself).
    bool elf = false;
    bool ok = false;
    // What is wrong, in plain words with the numbers (empty when ok).
    QString problem;
    // The DT_NEEDED names of the dynamic section, in file order.
    QStringList needed;
};

// Whether `path` is a whole ELF shared object for this machine: header of
// the running program's class, byte order and machine; program header
// table, every loadable segment, the dynamic section and the section header
// table inside the file. Never maps the file.
ElfCheck checkSharedObject(const QString &path);

} // namespace ck
