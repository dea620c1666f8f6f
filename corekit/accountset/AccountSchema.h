// Everything a database is built from: the table definitions, the default
// rows and the version of the two.
//
// The version is a checksum (SHA-256, hex) of the normalised definitions and
// rows, so every change of a table or of a default row gives a new version
// without anyone counting, while comments and layout do not count.
//
// The standard schemas are compiled into CoreKit as Qt resources (built from
// schema/ by schema/CMakeLists.txt):
//   :/schema/tables/*.ddm, :/schema/data/*.tsv          an account set
//   :/schema/catalogue.ddm, :/schema/catalogue-data/*.tsv   the catalogue
#pragma once

#include "corekit/accountset/DefaultData.h"
#include "corekit/accountset/SchemaModel.h"

#include <QtCore/QString>

#include <vector>

namespace ck {

class AccountSchema
{
public:
    // ":/schema"
    static QString defaultFolder();

    // The account-set schema of a folder: <folder>/tables/*.ddm and
    // <folder>/data/*.tsv. Throws SchemaError.
    static AccountSchema load(const QString &folder);
    // The catalogue schema of a folder: <folder>/catalogue.ddm, a template
    // copy of every account-set table that <folder>/catalogue-data/SYSTEM.tsv
    // lists (taken from `accountSchema`), and <folder>/catalogue-data/*.tsv.
    static AccountSchema loadCatalogue(const QString &folder, const AccountSchema &accountSchema);

    // The schemas of defaultFolder(), read once per process. Throws
    // SchemaError when the compiled-in files are faulty (a build fault).
    static const AccountSchema &standard();
    static const AccountSchema &standardCatalogue();

    // Built from parts (tests).
    AccountSchema(SchemaModel model, std::vector<DefaultRows> data);
    AccountSchema() = default;

    const SchemaModel &model() const { return m_model; }
    const std::vector<DefaultRows> &data() const { return m_data; }
    const DefaultRows *dataOf(const QString &table) const;
    QString version() const { return m_version; }

private:
    SchemaModel m_model;
    std::vector<DefaultRows> m_data;
    QString m_version;
};

// The table that records the version in every database built here:
//   VeVersion (FSchema string(64) key, FProgram string(20), FDate datetime)
SchemaTable versionTable();

} // namespace ck
