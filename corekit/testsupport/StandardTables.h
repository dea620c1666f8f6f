// Some tables of a standard account set in a scratch database: tests that
// need a few tables create just those, with their default rows.
//
//   ck::test::createStandardTables(conn(), {"HRM150", "CWA150", "CWA500"});
#pragma once

#include <QtCore/QStringList>

namespace ck {
class Connection;
}

namespace ck::test {

// Creates `tables` as the standard table definitions declare them and fills
// in their default rows (CWA150's system items, ...).
void createStandardTables(Connection &db, const QStringList &tables);

} // namespace ck::test
