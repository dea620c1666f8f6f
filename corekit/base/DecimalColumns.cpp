/*
 * Holds one lookup for the process in a function-local static, created on first use; without one,
 * find() returns a default DecimalColumn.
 */
#include "corekit/base/DecimalColumns.h"

namespace ck::DecimalColumns {

namespace {

Lookup &installed()
{
    static Lookup lookup;
    return lookup;
}

} // namespace

void install(Lookup lookup)
{
    installed() = std::move(lookup);
}

DecimalColumn find(const QString &table, const QString &column)
{
    const Lookup &lookup = installed();
    return lookup ? lookup(table, column) : DecimalColumn();
}

} // namespace ck::DecimalColumns
