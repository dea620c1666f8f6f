/*
 * Builds the schema that an account set or the catalogue is created from, and stamps it with a
 * version computed from its content. Table definitions are read first, because the default rows
 * are parsed against them; the constructor then hashes both. The catalogue schema also needs a
 * finished account-set schema, from which it takes its template tables. The two standard schemas
 * are built on first use and kept for the process, and a lookup over their columns is registered
 * with the data layer while the program starts.
 */
#include "corekit/accountset/AccountSchema.h"

#include "corekit/base/DecimalColumns.h"
#include "corekit/base/NumberInput.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace ck {

namespace {

QString checksum(const SchemaModel &model, const std::vector<DefaultRows> &data)
{
    // Definitions go in before rows, and that order is part of the version: swapping the calls
    // would give a new version to an unchanged schema. The hex form has 64 characters, the size of
    // FSchema in versionTable().
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(model.canonicalText());
    h.addData(DefaultData::canonicalText(data));
    return QString::fromLatin1(h.result().toHex());
}

// What the data layer and the boxes need of one column.
DecimalColumn columnFacts(const SchemaColumn &c)
{
    DecimalColumn d;
    d.places = c.decimalPlaces();
    d.amount = c.type == ColumnType::Amount;
    d.integral = c.isIntegral() && c.type != ColumnType::Bool;
    d.real = c.type == ColumnType::Float;
    d.known = true;
    // Digits left before the decimal point. Size 10 with scale 2 gives 8, unless kExactDigits - 2
    // is smaller.
    if (c.type == ColumnType::Decimal)
        d.integerDigits = std::min(c.size - c.scale, kExactDigits - c.scale);
    else if (c.type == ColumnType::Amount)
        d.integerDigits = kExactDigits - d.places;
    // A text column without a size keeps the default textLength.
    if ((c.type == ColumnType::String || c.type == ColumnType::Char) && c.size > 0)
        d.textLength = c.size;
    return d;
}

// The decimal columns of the standard account-set and catalogue tables, for
// the data layer's rounding of writes and its amount columns.
DecimalColumn standardDecimalColumn(const QString &table, const QString &column)
{
    // Filled on the first lookup, which loads both standard schemas and so can throw SchemaError.
    // Keys are upper case, such as GLD100.G100_005, so the spelling of a query does not matter.
    // The catalogue comes second, so its entry replaces that of an account-set column with the
    // same key.
    static const QHash<QString, DecimalColumn> columns = [] {
        QHash<QString, DecimalColumn> out;
        for (const AccountSchema *schema : {&AccountSchema::standard(), &AccountSchema::standardCatalogue()})
            for (const SchemaTable &t : schema->model().tables())
                for (const SchemaColumn &c : t.columns)
                    out.insert(t.name.toUpper() + QLatin1Char('.') + c.name.toUpper(), columnFacts(c));
        return out;
    }();
    // An unlisted column gives a default DecimalColumn, without the known flag that columnFacts()
    // sets.
    return columns.value(table.toUpper() + QLatin1Char('.') + column.toUpper());
}

// Runs during static initialisation and hands over just a function pointer; the schemas are not
// parsed until a lookup needs them.
const bool s_decimalColumnsInstalled = [] {
    DecimalColumns::install(&standardDecimalColumn);
    return true;
}();

} // namespace

SchemaTable versionTable()
{
    SchemaModel m;
    m.parse(QStringLiteral("table VeVersion\n"
                           "  FSchema  string(64) key\n"
                           "  FProgram string(20)\n"
                           "  FDate    datetime\n"),
            QStringLiteral("<version table>"));
    return m.tables().front();
}

// The hash reads the members, since the parameters have been moved from by then. This relies on
// m_version being declared after m_model and m_data.
AccountSchema::AccountSchema(SchemaModel model, std::vector<DefaultRows> data)
    : m_model(std::move(model))
    , m_data(std::move(data))
    , m_version(checksum(m_model, m_data))
{
}

QString AccountSchema::defaultFolder()
{
    return QStringLiteral(":/schema");
}

AccountSchema AccountSchema::load(const QString &folder)
{
    SchemaModel model;
    const QString tables = QDir(folder).filePath(QStringLiteral("tables"));
    if (!QFileInfo(tables).isDir())
        throw SchemaError(tables, 0, QStringLiteral("the table definition folder is missing"));
    model.loadFolder(tables);
    // Each database gets this table from versionTable(), so a definition in the folder would clash
    // with it.
    if (model.table(QStringLiteral("VeVersion")))
        throw SchemaError(model.table(QStringLiteral("VeVersion"))->file, model.table(QStringLiteral("VeVersion"))->line,
                          QStringLiteral("VeVersion is the version record and cannot be defined"));
    std::vector<DefaultRows> data = DefaultData::readFolder(QDir(folder).filePath(QStringLiteral("data")), model);
    return AccountSchema(std::move(model), std::move(data));
}

AccountSchema AccountSchema::loadCatalogue(const QString &folder, const AccountSchema &accountSchema)
{
    SchemaModel model;
    model.loadFile(QDir(folder).filePath(QStringLiteral("catalogue.ddm")));
    const QString dataFolder = QDir(folder).filePath(QStringLiteral("catalogue-data"));

    // Template tables first, so their data files can be read against them.
    const QString systemFile = QDir(dataFolder).filePath(QStringLiteral("SYSTEM.tsv"));
    if (QFileInfo::exists(systemFile)) {
        // At this point the model holds just the tables of catalogue.ddm, so SYSTEM itself must be
        // defined there.
        const DefaultRows list = DefaultData::readFile(systemFile, model);
        const int tableCol = list.columns.indexOf(QStringLiteral("FTable"));
        if (tableCol < 0)
            throw SchemaError(systemFile, 1, QStringLiteral("the column FTable is missing"));
        for (size_t r = 0; r < list.rows.size(); ++r) {
            const QString name = list.rows[r].at(tableCol).toString();
            const SchemaTable *t = accountSchema.model().table(name);
            if (!t)
                throw SchemaError(systemFile, list.lines[r], QStringLiteral("%1 is not an account-set table").arg(name));
            // Also stops a table that SYSTEM.tsv lists twice, because the first row has already
            // added it.
            if (model.table(name))
                throw SchemaError(systemFile, list.lines[r], QStringLiteral("%1 is a catalogue table").arg(name));
            // Both key columns are optional: a missing column and an empty cell alike mean that no
            // texts are translated.
            for (const QString &keyCol : {QStringLiteral("FKey1"), QStringLiteral("FKey2")}) {
                const int i = list.columns.indexOf(keyCol);
                const QString col = i < 0 ? QString() : list.rows[r].at(i).toString();
                if (!col.isEmpty() && !t->column(col))
                    throw SchemaError(systemFile, list.lines[r], QStringLiteral("%1 is not a column of %2").arg(col, name));
            }
            model.addTable(*t);
        }
    }
    std::vector<DefaultRows> data = DefaultData::readFolder(dataFolder, model);
    return AccountSchema(std::move(model), std::move(data));
}

const AccountSchema &AccountSchema::standard()
{
    // If loading throws, the static stays uninitialised and the next call tries again.
    static const AccountSchema schema = load(defaultFolder());
    return schema;
}

const AccountSchema &AccountSchema::standardCatalogue()
{
    static const AccountSchema schema = loadCatalogue(defaultFolder(), standard());
    return schema;
}

// The pointer leads into m_data, so it lives no longer than this schema. Null means the table has
// no default rows.
const DefaultRows *AccountSchema::dataOf(const QString &table) const
{
    for (const DefaultRows &d : m_data)
        if (d.table.compare(table, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

} // namespace ck
