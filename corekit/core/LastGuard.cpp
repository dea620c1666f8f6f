/*
 * Describes the exception being handled by its demangled type name and, for a std::exception, its
 * what() text.
 */
#include "corekit/core/LastGuard.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

namespace ck {

QString describeCurrentException()
{
    const std::type_info *type = abi::__cxa_current_exception_type();
    QString name = QStringLiteral("unknown exception");
    if (type) {
        int status = 0;
        std::unique_ptr<char, void (*)(void *)> demangled(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                                           std::free);
        name = QString::fromUtf8(status == 0 && demangled ? demangled.get() : type->name());
    }
    try {
        // Needs an exception that is being handled: a bare throw outside a catch handler calls
        // std::terminate.
        throw;
    } catch (const std::exception &e) {
        return name + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (...) {
        return name;
    }
}

} // namespace ck
