/*
 * Copies the named tables out of the standard schema into a model of their own, creates them
 * through the given connection, then loads the default rows belonging to them.
 */
#include "corekit/testsupport/StandardTables.h"

#include "corekit/accountset/AccountSchema.h"
#include "corekit/accountset/SchemaBuilder.h"

namespace ck::test {

void createStandardTables(Connection &db, const QStringList &tables)
{
    const AccountSchema &standard = AccountSchema::standard();
    SchemaModel model;
    // Each name has to be a table of the standard schema.
    for (const QString &t : tables)
        model.addTable(*standard.model().table(t));
    SchemaBuilder::createTables(db, model);
    std::vector<DefaultRows> rows;
    for (const DefaultRows &r : standard.data())
        if (tables.contains(r.table, Qt::CaseInsensitive))
            rows.push_back(r);
    SchemaBuilder::loadDefaultRows(db, model, rows, false);
}

} // namespace ck::test
