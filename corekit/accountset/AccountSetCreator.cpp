/*
 * Creates, checks and deletes account sets, each an SQLite file or a PostgreSQL database with a
 * row in the catalogue. A Creation object takes one request through fixed stages: validate, make
 * the database, fill it in a single transaction, then list it in the catalogue. Until the end an
 * SQLite set has a temporary name and a PostgreSQL one carries a mark, so leftovers of a killed
 * process can be recognised. If a stage throws, cleanUp() removes what this run made, guided by
 * flags set just after each step, and the error reaches the caller as an AccountSetError where its
 * type is known.
 */
#include "corekit/accountset/AccountSetCreator.h"

#include "corekit/accountset/Catalogue.h"
#include "corekit/accountset/SchemaBuilder.h"
#include "corekit/base/Dialect.h"
#include "corekit/base/Money.h"
#include "corekit/base/PasswordHash.h"
#include "corekit/base/Secrets.h"
#include "corekit/base/TextStore.h"
#include "corekit/data/OperationLog.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ck {

namespace {

// Text ids of this unit.
const QString kSetNameEmpty = QStringLiteral("UMS10000016");
const QString kDateEmpty = QStringLiteral("UMS10000017");
const QString kCurrencyCodeEmpty = QStringLiteral("UMS10000019");
const QString kCurrencyNameEmpty = QStringLiteral("UMS10000020");
const QString kAdminEmpty = QStringLiteral("UMS10000021");
const QString kAdminPasswordEmpty = QStringLiteral("UMS10000022");
const QString kCannotCreateDatabase = QStringLiteral("UMS10000024");
const QString kServerEmpty = QStringLiteral("UMS10000125");
const QString kServerUserEmpty = QStringLiteral("UMS10000126");
const QString kDatabaseExists = QStringLiteral("UMS10000628");
const QString kNameUsed = QStringLiteral("UMS10000630");
const QString kNoCurrentRecord = QStringLiteral("UMS10000002");
const QString kBadDatabaseName = QStringLiteral("CKA00001001");
const QString kNoVersionFolder = QStringLiteral("CKA00001002");
const QString kCreateFailed = QStringLiteral("CKA00001003");
const QString kTooLong = QStringLiteral("CKA00001004");
const QString kNoDataFolder = QStringLiteral("CKA00001006");
const QString kDeleteFailed = QStringLiteral("CKA00001007");

// The server's own database, to create and drop account-set databases from.
const QString kMaintenanceDatabase = QStringLiteral("postgres");

// Reads catalogue.ddm alone, without the template tables, which is enough to look up the column
// sizes of VeDatabase.
const SchemaModel &catalogueTables()
{
    static const SchemaModel model = [] {
        SchemaModel m;
        m.loadFile(QDir(AccountSchema::defaultFolder()).filePath(QStringLiteral("catalogue.ddm")));
        return m;
    }();
    return model;
}

// One letter or underscore and up to 47 more characters, so 48 at most. CREATE and DROP DATABASE
// take no bound parameters and the name is joined into their text unquoted, so quotes, blanks and
// a leading digit must not get through: veerp_7 passes, 7veerp does not.
bool isDatabaseName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,47}$"));
    return re.match(name).hasMatch();
}

// 0 means no limit: the column is unknown, is not a text column or has no size.
// validateNewAccountSet() then skips the length test.
int columnSize(const SchemaModel &model, const QString &table, const QString &column)
{
    const SchemaTable *t = model.table(table);
    const SchemaColumn *c = t ? t->column(column) : nullptr;
    return c && (c->type == ColumnType::String || c->type == ColumnType::Char) ? c->size : 0;
}

// The absolute folder of a new SQLite account set.
QString sqliteFolder(const NewAccountSet &in, const QString &home)
{
    // A relative folder is taken from the home folder and an absolute one stays as it is. With
    // home /srv/app, a blank entry gives /srv/app/Data.
    const QString folder = in.dataFolder.trimmed().isEmpty() ? QStringLiteral("Data") : in.dataFolder.trimmed();
    return QDir::cleanPath(QDir(home).absoluteFilePath(folder));
}

void openServer(Connection &server, const NewAccountSet &in)
{
    // A failed connection is reported against the host field, with the database's own message as
    // detail.
    try {
        server.open(DbKind::Server, in.host.trimmed(), kMaintenanceDatabase, in.user.trimmed(), in.password);
    } catch (const DbError &e) {
        throw AccountSetError(kCannotCreateDatabase, QStringLiteral("host"), e.message());
    }
}

// An empty column name asks for the table alone. The steps below use this to skip parts that a
// smaller schema, passed in the options, does not define.
bool has(const SchemaModel &model, const QString &table, const QString &column = QString())
{
    const SchemaTable *t = model.table(table);
    return t && (column.isEmpty() || t->column(column));
}

// The side files must go with the main file: SQLite would find a left -wal or -journal beside a
// new database of the same name. A file that does not exist is no error here.
void removeSqliteFiles(const QString &file)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
}

// Hidden temporary files of creations whose process has died.
void removeStaleTemporaries(const QString &folder)
{
    // Matches the names validate() makes, with SQLite's side files: .VEERP_7.db.4711.tmp-wal gives
    // process 4711.
    static const QRegularExpression re(QStringLiteral("^\\..+\\.(\\d+)\\.tmp(-wal|-shm|-journal)?$"));
    const QDir dir(folder);
    for (const QString &f : dir.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = re.match(f);
        if (!m.hasMatch())
            continue;
        const pid_t pid = pid_t(m.captured(1).toLongLong());
        // Signal 0 tests for the process without disturbing it. ESRCH alone proves that it is
        // gone; EPERM means it runs under another user, so its file stays. Zero is left out
        // because kill() would take it as the caller's own process group.
        if (pid > 0 && ::kill(pid, 0) == -1 && errno == ESRCH)
            QFile::remove(dir.filePath(f));
    }
}

// A PostgreSQL database being created carries this comment, followed by the
// server's time (seconds since the epoch) when it was made, until its set is
// complete. A process killed meanwhile leaves it behind, unlisted.
const QString kCreatingMark = QStringLiteral("veerp:creating:");
// How long a marked database without connections is left to the process
// that is making it (the moment between CREATE DATABASE and its first
// connection).
constexpr qint64 kCreatingGraceSeconds = 60;

// Both the mark and its age come from the server's clock, so a wrong clock on this machine cannot
// make a fresh database look old.
qint64 serverEpoch(Connection &server)
{
    return server.value(QStringLiteral("SELECT CAST(EXTRACT(EPOCH FROM now()) AS BIGINT)")).toLongLong();
}

// Drops the databases that a killed creation left: marked, older than the
// grace time, nobody connected, and not listed in the catalogue. A database
// that cannot be dropped (someone connected meanwhile) stays for next time.
void removeAbandonedDatabases(Connection &server, Connection &catalogue)
{
    const qint64 now = serverEpoch(server);
    // Comments on databases are in the shared catalogue pg_shdescription, so one connection sees
    // those of every database on the server.
    const auto cursor = server.select(QStringLiteral(
        "SELECT d.datname, s.description FROM pg_database d "
        "JOIN pg_shdescription s ON s.objoid = d.oid AND s.classoid = 'pg_database'::regclass "
        "WHERE s.description LIKE ?"), {QVariant(kCreatingMark + QLatin1Char('%'))});
    QStringList abandoned;
    while (cursor->next()) {
        const QString name = cursor->value(0).toString();
        bool ok = false;
        // The digits after the mark are the creation time. A database marked 1700000000 is left
        // alone at 1700000059 and considered from 1700000060 on. A comment with something other
        // than a number after the mark is passed over.
        const qint64 made = cursor->value(1).toString().mid(kCreatingMark.size()).toLongLong(&ok);
        if (ok && now - made >= kCreatingGraceSeconds && isDatabaseName(name))
            abandoned << name;
    }
    for (const QString &name : std::as_const(abandoned)) {
        // A session in the database means its creation may still be running. The value 1 for FType
        // has to agree with int(DbKind::Server), which writeCatalogueRow() stores.
        if (server.exists(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE datname = ?"), {name})
            || catalogue.exists(QStringLiteral("SELECT 1 FROM VeDatabase WHERE FType = 1 AND lower(FPath) = ?"), {name}))
            continue;
        try {
            // The name is one pg_database lists and isDatabaseName() accepted.
            server.exec(QStringLiteral("DROP DATABASE ") + name);
        } catch (const DbError &) {
        }
    }
}

// Renames without replacing an existing file. False with errno EEXIST when
// the target exists.
bool renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL and ENOSYS mean that the flag or the call is not supported. Other errors, EEXIST
    // among them, go back to the caller in errno.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without RENAME_NOREPLACE: a hard link fails when the
    // target exists, as the rename should.
    if (::link(a.constData(), b.constData()) != 0)
        return false;
    ::unlink(a.constData());
    // Between the link and the unlink the file has both names, so at no moment is it without one.
    return true;
}


// One template table with its names resolved to the definition's spelling.
struct TemplateTable
{
    QString table;   // spelled as in the account-set definition
    QString key1;    // column of caption ids, may be empty
    QString key2;    // column of hint ids, may be empty
};

// The SYSTEM list of the catalogue, checked against the account-set tables:
// a name from the catalogue is used only when it is one of our tables.
QList<TemplateTable> templateTables(Connection &catalogue, const SchemaModel &model)
{
    QList<TemplateTable> out;
    // A catalogue without a SYSTEM table has no templates, and the new set then has just its
    // default rows.
    if (!catalogue.tableExists(QStringLiteral("SYSTEM")))
        return out;
    auto cur = catalogue.select(QStringLiteral("SELECT FTable, FKey1, FKey2 FROM SYSTEM ORDER BY FTable"));
    while (cur->next()) {
        const QString name = cur->value(0).toString().trimmed();
        // These belong to the catalogue itself and are not copied, even if SYSTEM lists them.
        if (name.compare(QLatin1String("VeData"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("VeDatabase"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0)
            continue;
        const SchemaTable *t = model.table(name);
        if (!t)
            throw AccountSetError(kCreateFailed, QString(),
                                  QStringLiteral("The catalogue lists table %1, which an account set does not have.").arg(name));
        TemplateTable tt{t->name, QString(), QString()};
        for (int k = 1; k <= 2; ++k) {
            const QString col = cur->value(k).toString().trimmed();
            if (col.isEmpty())
                continue;
            // The definition's spelling is kept because copyTemplates() looks the key columns up
            // with a case-sensitive indexOf().
            const SchemaColumn *c = t->column(col);
            if (!c)
                throw AccountSetError(kCreateFailed, QString(),
                                      QStringLiteral("The catalogue names column %1 of table %2, which it does not have.").arg(col, name));
            (k == 1 ? tt.key1 : tt.key2) = c->name;
        }
        out << tt;
    }
    return out;
}

// Carries one creation from start to end; run() is meant to be called once. The catalogue, the
// request and the options are held by reference and must outlive the object.
class Creation
{
public:
    // opts.schema is dereferenced here, so it must not be null; CreateAccountSet() fills it in
    // beforehand.
    Creation(Connection &catalogue, const QString &home, const NewAccountSet &in, const CreateOptions &opts)
        : m_catalogue(catalogue)
        , m_home(home)
        , m_in(in)
        , m_opts(opts)
        , m_schema(*opts.schema)
        , m_db(QString())
    {
    }

    CreatedAccountSet run();

private:
    void stage(CreateStage s)
    {
        m_stage = s;
        if (m_opts.progress)
            m_opts.progress(s, 0, 0, QString());
    }
    // Called when the work of a stage is done, so an injected failure leaves cleanUp() the most to
    // undo. It throws DbError to take the same path as a real database error.
    void endOfStage()
    {
        if (m_opts.failAtStage == int(m_stage))
            throw DbError(QStringLiteral("injected failure at stage %1").arg(int(m_stage)));
    }
    // Without a progress callback the result is an empty function. The other one captures this and
    // must not be kept beyond the run.
    SchemaProgress progressOf(CreateStage s)
    {
        if (!m_opts.progress)
            return {};
        return [this, s](int done, int total, const QString &table) { m_opts.progress(s, done, total, table); };
    }
    // Kind 1 asks for the caption of an id and kind 2 for its hint, matching key1 and key2 of a
    // template table.
    QString text(const QString &id, int kind) const
    {
        return m_opts.text ? m_opts.text(id, kind) : Commfun::GetDBString(id, kind);
    }

    void validate();
    void createDatabase();
    void copyTemplates();
    void setBaseCurrency();
    void grantRights();
    void applyInstalledModules();
    void writeCatalogueRow();
    void cleanUp();

    Connection &m_catalogue;
    const QString m_home;
    const NewAccountSet &m_in;
    const CreateOptions &m_opts;
    const AccountSchema &m_schema;
    CreateStage m_stage = CreateStage::Validate;

    // Open from the database stage until writeCatalogueRow() or cleanUp() closes it.
    Connection m_db;
    // Proposed by validate(); final once writeCatalogueRow() has inserted the row.
    int m_number = 0;
    QString m_databaseName;      // SQLite: file name without folder; PostgreSQL: the name, lower case
    QString m_finalFile;         // SQLite
    // In the same folder as m_finalFile, since a rename cannot cross file systems.
    QString m_tempFile;          // SQLite
    bool m_renamed = false;      // SQLite: the file is in place
    bool m_databaseCreated = false;   // PostgreSQL
    // Set by the administrator stage; the rights rows and the log entry need it.
    int m_adminId = 0;
};

void Creation::validate()
{
    // The caller of a creation gets the first problem alone; a form that wants the whole list
    // calls validateNewAccountSet() itself.
    const QList<AccountSetProblem> problems = validateNewAccountSet(m_in, m_home, m_schema);
    if (!problems.isEmpty())
        throw AccountSetError(problems.first().textId, problems.first().field);

    if (accountSetNameUsed(m_catalogue, m_in.name))
        throw AccountSetError(kNameUsed, QStringLiteral("name"));
    if (databaseNameTaken(m_in, m_home))
        throw AccountSetError(kDatabaseExists, QStringLiteral("databaseName"));

    // The highest number in use is not enough on SQLite: sqlite_sequence also remembers numbers
    // whose rows are gone. If set 5 was the last and has been deleted, MAX gives 4 and seq gives
    // 5, so the next number is 6 and the old one does not come back.
    qint64 last = m_catalogue.value(QStringLiteral("SELECT COALESCE(MAX(FNo), 0) FROM VeDatabase")).toLongLong();
    if (m_catalogue.tableExists(QStringLiteral("sqlite_sequence")))
        last = std::max(last, m_catalogue.value(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'VeDatabase'")).toLongLong());
    m_number = int(last + 1);

    // A default name is made from the catalogue number; a file or database
    // of that name left by someone else moves it on to the next number.
    const bool named = !m_in.databaseName.trimmed().isEmpty();
    if (m_in.kind == DbKind::Embedded) {
        const QString folder = sqliteFolder(m_in, m_home);
        // A name that was typed in leaves the loop at once, because databaseNameTaken() has
        // already ruled on it. A default name counts up: if VEERP_6.db exists, number 7 is tried
        // next.
        for (;;) {
            m_databaseName = (named ? m_in.databaseName.trimmed() : QStringLiteral("VEERP_%1").arg(m_number)) + QStringLiteral(".db");
            m_finalFile = QDir(folder).filePath(m_databaseName);
            if (named || !QFileInfo::exists(m_finalFile))
                break;
            ++m_number;
        }
        // The leading dot hides the file, and the process id both separates parallel creations and
        // tells removeStaleTemporaries() whose file it is.
        m_tempFile = QDir(folder).filePath(QStringLiteral(".%1.%2.tmp").arg(m_databaseName).arg(::getpid()));
    } else {
        Connection server;
        openServer(server, m_in);
        for (;;) {
            // PostgreSQL folds unquoted names to lower case, so the name is lowered here to match
            // what pg_database will list.
            m_databaseName = (named ? m_in.databaseName.trimmed() : QStringLiteral("veerp_%1").arg(m_number)).toLower();
            if (named || !server.exists(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {m_databaseName}))
                break;
            ++m_number;
        }
    }
    endOfStage();
}

void Creation::createDatabase()
{
    if (m_in.kind == DbKind::Embedded) {
        const QString folder = QFileInfo(m_finalFile).absolutePath();
        if (!QDir().mkpath(folder))
            throw AccountSetError(kNoDataFolder, QStringLiteral("dataFolder"), folder);
        removeStaleTemporaries(folder);
        // An earlier process may have had the same id and left a file of this very name.
        removeSqliteFiles(m_tempFile);
        // The file has to exist before its mode can be narrowed to reading and writing by the
        // owner, so it is opened first.
        m_db.open(DbKind::Embedded, QString(), m_tempFile, QString(), QString(), Connection::CreateIfMissing);
        ::chmod(QFile::encodeName(m_tempFile).constData(), S_IRUSR | S_IWUSR);
    } else {
        Connection server;
        openServer(server, m_in);
        // The name was chosen in validate(), before this removal: if veerp_7 was a leftover, this
        // set is already veerp_8 and stays so.
        removeAbandonedDatabases(server, m_catalogue);
        // The name passed isDatabaseName(): letters, digits and '_' only.
        // CREATE DATABASE cannot run inside a transaction, so a failure later
        // on drops the database again (cleanUp), and a killed process leaves
        // the mark that lets the next creation remove it.
        server.exec(QStringLiteral("CREATE DATABASE ") + m_databaseName + QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
        // Set directly after CREATE DATABASE, so a failure of the next statement still drops the
        // database. If CREATE itself fails, the flag stays false and cleanUp() cannot drop a
        // database of that name made by someone else.
        m_databaseCreated = true;
        // COMMENT takes a literal, not a bound value. What goes into it is the checked name, a
        // constant and a number.
        server.exec(QStringLiteral("COMMENT ON DATABASE %1 IS '%2%3'")
                        .arg(m_databaseName, kCreatingMark, QString::number(serverEpoch(server))));
        server.close();
        m_db.open(DbKind::Server, m_in.host.trimmed(), m_databaseName, m_in.user.trimmed(), m_in.password);
    }
    endOfStage();
}

// Fills the tables listed in SYSTEM from the catalogue's copies, translating text ids and
// converting currency rates on the way. Runs inside the transaction that run() has opened on m_db.
void Creation::copyTemplates()
{
    const SchemaModel &model = m_schema.model();
    const QList<TemplateTable> list = templateTables(m_catalogue, model);
    int done = 0;
    for (const TemplateTable &tt : list) {
        if (m_opts.progress)
            m_opts.progress(CreateStage::Templates, done, int(list.size()), tt.table);
        const SchemaTable &t = *model.table(tt.table);
        const TableInfo info = m_catalogue.tableInfo(t.name);
        if (!info.exists)
            throw AccountSetError(kCreateFailed, QString(),
                                  QStringLiteral("The catalogue has no template of table %1.").arg(t.name));
        // Columns by name, the auto-increment id left to the database.
        QStringList cols;
        // Takes the columns that both sides have, so a catalogue with an older copy of a table
        // still serves; the columns it lacks are left out of the INSERT.
        for (const SchemaColumn &c : t.columns)
            if (c.type != ColumnType::AutoInc && info.columns.contains(c.name, Qt::CaseInsensitive))
                cols << c.name;
        if (cols.isEmpty())
            continue;
        // New ids are handed out in the order of the inserts, so reading by the old id keeps the
        // rows in their old sequence.
        const SchemaColumn *id = t.autoIncColumn();
        // A clustered table has no rowid; its key orders the rows as stored.
        const QString order = id && info.columns.contains(id->name, Qt::CaseInsensitive) ? id->name
            : t.clustered                                                               ? t.primaryKey.join(QStringLiteral(", "))
                                                                                        : QStringLiteral("rowid");

        // Rates are converted just for GLD100, and only when both the code and the rate column are
        // copied. The base flag may be missing; baseCol is then -1.
        const bool currencies = t.name.compare(QLatin1String("GLD100"), Qt::CaseInsensitive) == 0
                                && cols.contains(QLatin1String("G100_002")) && cols.contains(QLatin1String("G100_005"));
        const int codeCol = int(cols.indexOf(QLatin1String("G100_002")));
        const int rateCol = int(cols.indexOf(QLatin1String("G100_005")));
        const int baseCol = int(cols.indexOf(QLatin1String("G100_004")));
        const int key1 = tt.key1.isEmpty() ? -1 : int(cols.indexOf(tt.key1));
        const int key2 = tt.key2.isEmpty() ? -1 : int(cols.indexOf(tt.key2));

        // The rows are collected first because the base rate has to be known before the first one
        // is written, and it may stand in the last.
        std::vector<QVariantList> rows;
        auto cur = m_catalogue.select(QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                                      + t.name + QStringLiteral(" ORDER BY ") + order);
        while (cur->next()) {
            QVariantList row(cols.size());
            cur->readRow(row.data());
            rows.push_back(std::move(row));
        }
        // Ends the read on the catalogue before the inserts begin.
        cur.reset();

        // Rates of the template are relative to its own base; the new set's
        // base currency gets 1 and every other rate is divided by its rate.
        double baseRate = 1.0;
        // If the template has USD at 1 and EUR at 1.25 and the new base is EUR, baseRate is 1.25:
        // EUR becomes 1 and USD becomes 0.8. A code that is not in the template, or has no rate or
        // a zero rate, leaves baseRate at 1 and so the rates as they were.
        if (currencies) {
            for (const QVariantList &r : rows)
                if (r.at(codeCol).toString() == m_in.currencyCode.trimmed() && r.at(rateCol).isValid() && r.at(rateCol).toDouble() != 0.0)
                    baseRate = r.at(rateCol).toDouble();
        }
        const QString insert = QStringLiteral("INSERT INTO ") + t.name + QStringLiteral(" (") + cols.join(QStringLiteral(", "))
                               + QStringLiteral(") VALUES (") + QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", "))
                               + QLatin1Char(')');
        for (QVariantList &r : rows) {
            // The template stores text ids; the new set gets the texts themselves. Cells without a
            // value are left alone.
            if (key1 >= 0 && r.at(key1).isValid())
                r[key1] = text(r.at(key1).toString(), 1);
            if (key2 >= 0 && r.at(key2).isValid())
                r[key2] = text(r.at(key2).toString(), 2);
            if (currencies) {
                // The division can give endless decimals, so the result is cut to the places the
                // column holds: with four places, 1 / 3 is stored as 0.3333.
                if (r.at(rateCol).isValid())
                    r[rateCol] = roundToPlaces(r.at(rateCol).toDouble() / baseRate,
                                               t.column(QStringLiteral("G100_005"))->decimalPlaces());
                if (baseCol >= 0)
                    r[baseCol] = r.at(codeCol).toString() == m_in.currencyCode.trimmed() ? 1 : 0;
            }
            m_db.exec(insert, r);
        }
        ++done;
    }
    // Outside the loop, so the base currency is set up even when GLD100 is not among the
    // templates.
    setBaseCurrency();
    endOfStage();
}

// The chosen base currency exists in the new set and is its only base.
void Creation::setBaseCurrency()
{
    const SchemaModel &model = m_schema.model();
    if (!has(model, QStringLiteral("GLD100"), QStringLiteral("G100_002")))
        return;
    const QString code = m_in.currencyCode.trimmed();
    // A code that neither the default rows nor the template brought is added from the request,
    // with rate 1.
    if (!m_db.exists(QStringLiteral("SELECT 1 FROM GLD100 WHERE G100_002 = ?"), {code})) {
        QStringList cols{QStringLiteral("G100_002")};
        QVariantList values{code};
        const struct { const char *column; QVariant value; } extra[] = {
            {"G100_003", m_in.currencyName.trimmed()}, {"G100_004", 1}, {"G100_005", 1.0}, {"G100_006", m_in.currencySymbol.trimmed()},
        };
        for (const auto &e : extra) {
            // Columns that the schema lacks are dropped together with their values, which keeps
            // names and placeholders equal in number.
            if (has(model, QStringLiteral("GLD100"), QLatin1String(e.column))) {
                cols << QLatin1String(e.column);
                values << e.value;
            }
        }
        m_db.exec(QStringLiteral("INSERT INTO GLD100 (") + cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                      + QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')'),
                  values);
    }
    // Sets the flag on every row, so a base carried over from elsewhere is cleared in the same
    // statement.
    if (has(model, QStringLiteral("GLD100"), QStringLiteral("G100_004")))
        m_db.exec(QStringLiteral("UPDATE GLD100 SET G100_004 = CASE WHEN G100_002 = ? THEN 1 ELSE 0 END"), {code});
}

// The program list arrives with every module switched off; the modules the
// catalogue has installed already are switched on, so a second account set
// shows the workbenches the first one does.
void Creation::applyInstalledModules()
{
    if (!has(m_schema.model(), QStringLiteral("SYS500D"), QStringLiteral("S500D_006")))
        return;
    const TableInfo modules = m_catalogue.tableInfo(QStringLiteral("VeSystem"));
    if (!modules.exists)
        return;
    // Needs the rows of SYS500D to be there, which is why run() calls this after
    // loadDefaultRows(). Each code switches on the programs that begin with it.
    for (const QVariant &code : m_catalogue.column(QStringLiteral("SELECT FCode FROM VeSystem WHERE FInstall <> 0 ORDER BY FNo")))
        setModuleInstalled(m_db, code.toString(), true);
}

// The administrator gets a rights row for every program and a scope row for
// every object, all granted: he is a super user, and the rows stay right
// should the flag ever be taken from him.
void Creation::grantRights()
{
    const SchemaModel &model = m_schema.model();
    if (has(model, QStringLiteral("SYS500B")) && has(model, QStringLiteral("SYS500D"))) {
        if (m_opts.progress)
            m_opts.progress(CreateStage::Rights, 0, 2, QStringLiteral("SYS500B"));
        // One row for each program in SYS500D at this moment, with seven permissions set to 1.
        // Programs added to the table later get none from here.
        m_db.exec(QStringLiteral("INSERT INTO SYS500B (S500B_001, S500B_002, S500B_004, S500B_005, S500B_006, S500B_007,"
                                 " S500B_008, S500B_009, S500B_010, S500B_011, S500B_012)"
                                 " SELECT ?, S500D_011, 1, 1, 1, 1, 1, 1, 1, S500D_010, S500D_005 FROM SYS500D"),
                  {m_adminId});
    }
    if (has(model, QStringLiteral("SYS500C"))) {
        if (m_opts.progress)
            m_opts.progress(CreateStage::Rights, 1, 2, QStringLiteral("SYS500C"));
        // Scope kinds and the objects they cover; a warehouse's id is negated
        // so that it never meets a storage location's id.
        const struct { const char *kind, *table, *idColumn; bool negate; } scopes[] = {
            {"ACC", "CSH550", "C550_001", false}, {"DEP", "HRM100", "H100_001", false},
            {"WHS", "INV100", "I100_001", true},  {"WHS", "INV110", "I110_001", false},
            {"WHT", "INV550", "I550_001", false}, {"ICS", "INV120", "I120_001", false},
            {"CUS", "ORD110", "O110_001", false}, {"GLD", "GLD150", "G150_001", false},
        };
        // The SELECT reads the rows of the new set, so this has to follow the default rows and the
        // templates. Table and column names are constants from the list above.
        for (const auto &s : scopes) {
            const QString table = QLatin1String(s.table), idColumn = QLatin1String(s.idColumn);
            if (!has(model, table, idColumn))
                continue;
            // Warehouse 5 is stored as -5 and storage location 5 as 5, both under kind WHS.
            m_db.exec(QStringLiteral("INSERT INTO SYS500C (S500C_001, S500C_002, S500C_003, S500C_004) SELECT ?, ")
                          + (s.negate ? QStringLiteral("-") : QString()) + idColumn + QStringLiteral(", ?, 1 FROM ") + table,
                      {m_adminId, QLatin1String(s.kind)});
        }
    }
    endOfStage();
}

// Makes the finished database known: an SQLite file gets its real name first, then the row is
// written. The data is committed by now, so a failure here is undone by cleanUp() and not by a
// rollback of m_db.
void Creation::writeCatalogueRow()
{
    QString path;
    if (m_in.kind == DbKind::Embedded) {
        // SQLite folds the write-ahead log into the main file when the last connection closes.
        // Renaming while it is open would leave the side files under the temporary name.
        m_db.close();
        // validate() checked the name some time ago; a file that appeared since then is reported
        // as existing and not overwritten.
        if (!renameNoReplace(m_tempFile, m_finalFile)) {
            if (errno == EEXIST)
                throw AccountSetError(kDatabaseExists, QStringLiteral("databaseName"));
            throw AccountSetError(kCreateFailed, QString(), QString::fromLocal8Bit(std::strerror(errno)));
        }
        // Set only after the rename has succeeded, since cleanUp() deletes m_finalFile on the
        // strength of it.
        m_renamed = true;
        // A file below the home folder is stored relative to it, as in Data/VEERP_7.db, so that
        // the whole folder can be moved. A path that would begin with .. is stored in full.
        const QString rel = QDir(m_home).relativeFilePath(m_finalFile);
        path = rel.startsWith(QLatin1String("..")) ? m_finalFile : rel;
    } else {
        m_db.close();
        path = m_databaseName;
    }

    QString storedPassword;
    // The password is encrypted before it goes into the catalogue, and a failed encryption ends
    // the creation. SQLite sets and empty passwords store an empty text.
    if (m_in.kind == DbKind::Server && !m_in.password.isEmpty()) {
        bool ok = false;
        storedPassword = Secrets::encrypt(m_in.password, &ok);
        if (!ok)
            throw AccountSetError(kCreateFailed, QStringLiteral("password"), QStringLiteral("The server password cannot be encrypted."));
    }
    const bool server = m_in.kind == DbKind::Server;
    // The order must match the column list below; both INSERT statements use the two together.
    const QVariantList values{
        m_in.name.trimmed(), m_in.company.trimmed(), m_in.date, path, int(m_in.kind),
        server ? m_in.host.trimmed() : QString(), server ? m_in.user.trimmed() : QString(), storedPassword,
        m_in.version.trimmed().isEmpty() ? QString() : QStringLiteral("Versions/") + m_in.version.trimmed() + QLatin1Char('/'),
    };
    const QString columns = QStringLiteral("FName, FCompany, FDate, FPath, FType, FHost, FUser, FPass, FVersion");

    // The new row and the changes to the currency template are committed together. If number 7 was
    // taken meanwhile and the database hands out 9, the set is number 9 but its file is still
    // VEERP_7.db.
    Transaction t(m_catalogue);
    // The set keeps the number its default name was made from, unless
    // someone took it meanwhile.
    if (!m_catalogue.exists(QStringLiteral("SELECT 1 FROM VeDatabase WHERE FNo = ?"), {m_number}))
        m_catalogue.exec(QStringLiteral("INSERT INTO VeDatabase (FNo, ") + columns + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         QVariantList{m_number} + values);
    else
        m_number = int(m_catalogue.insert(QStringLiteral("INSERT INTO VeDatabase (") + columns + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                          values, QStringLiteral("FNo")));

    // The template remembers the last base currency (the wizard's default
    // next time) and a currency added here.
    const TableInfo gld = m_catalogue.tableInfo(QStringLiteral("GLD100"));
    if (gld.exists && gld.columns.contains(QLatin1String("G100_004"), Qt::CaseInsensitive)) {
        const QString code = m_in.currencyCode.trimmed();
        if (!m_catalogue.exists(QStringLiteral("SELECT 1 FROM GLD100 WHERE G100_002 = ?"), {code}))
            m_catalogue.exec(QStringLiteral("INSERT INTO GLD100 (G100_002, G100_003, G100_004, G100_005, G100_006) VALUES (?, ?, 1, 1, ?)"),
                             {code, m_in.currencyName.trimmed(), m_in.currencySymbol.trimmed()});
        // Moves just the flag. The template's rates stay relative to one another, and
        // copyTemplates() divides by the chosen currency's rate next time.
        m_catalogue.exec(QStringLiteral("UPDATE GLD100 SET G100_004 = CASE WHEN G100_002 = ? THEN 1 ELSE 0 END"), {code});
    }
    endOfStage();
    t.commit();
}

// Undoes what this run made, from whichever stage it had reached. It must not replace the error
// that led here.
void Creation::cleanUp()
{
    m_db.close();
    if (m_in.kind == DbKind::Embedded) {
        // If validation failed, no name has been chosen yet, and removal would then try files
        // called just -wal or -shm in the current folder.
        if (!m_tempFile.isEmpty())
            removeSqliteFiles(m_tempFile);
        if (m_renamed)
            removeSqliteFiles(m_finalFile);
        return;
    }
    if (!m_databaseCreated)
        return;
    try {
        Connection server;
        // Opened directly and not through openServer(), whose AccountSetError would slip past the
        // handler below and hide the first error.
        server.open(DbKind::Server, m_in.host.trimmed(), kMaintenanceDatabase, m_in.user.trimmed(), m_in.password);
        // FORCE ends sessions still connected to the database; without it the drop would be
        // refused.
        server.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_databaseName + QStringLiteral(" WITH (FORCE)"));
    } catch (const DbError &) {
        // Nothing lists the database; the original failure is what matters.
    }
}

// The stages depend on this order: rights need the administrator's id and the copied objects, and
// the catalogue must not list a set before its data is committed.
CreatedAccountSet Creation::run()
{
    try {
        stage(CreateStage::Validate);
        validate();

        stage(CreateStage::Database);
        // Gives database errors of this stage their own text id and field. An AccountSetError
        // thrown inside passes through unchanged.
        try {
            createDatabase();
        } catch (const DbError &e) {
            throw AccountSetError(kCannotCreateDatabase, QStringLiteral("databaseName"), e.message());
        }

        stage(CreateStage::Functions);
        m_db.installSqlFunctions();
        endOfStage();

        // Tables to rights in one transaction: fast on SQLite, and on
        // PostgreSQL nothing half-done is visible before the end.
        Transaction t(m_db);
        const SchemaModel &model = m_schema.model();

        stage(CreateStage::Tables);
        SchemaBuilder::createTables(m_db, model, progressOf(CreateStage::Tables));
        // Records the schema's checksum in the new database, within the same transaction as its
        // tables.
        SchemaBuilder::CreateSysVersion(m_db, m_schema.version());
        endOfStage();

        stage(CreateStage::DefaultData);
        // The tables named in SYSTEM are passed along because copyTemplates() fills them later in
        // this run.
        QStringList templates;
        for (const TemplateTable &tt : templateTables(m_catalogue, model))
            templates << tt.table;
        SchemaBuilder::loadDefaultRows(m_db, model, m_schema.data(), false, templates, progressOf(CreateStage::DefaultData),
                                       [this](const QString &id) { return text(id, 1); });
        applyInstalledModules();
        endOfStage();

        stage(CreateStage::Administrator);
        if (!has(model, QStringLiteral("SYS500A"), QStringLiteral("S500A_002")))
            throw SchemaError(QStringLiteral("The table definitions have no user table SYS500A."));
        // An empty hash means failure and must not be stored as a password.
        const QString hash = PasswordHash::hash(m_in.adminPassword);
        if (hash.isEmpty())
            throw AccountSetError(kCreateFailed, QStringLiteral("adminPassword"), QStringLiteral("The password could not be hashed."));
        QStringList cols{QStringLiteral("S500A_002"), QStringLiteral("S500A_003")};
        QVariantList values{m_in.adminName.trimmed(), hash};
        const struct { const char *column; int value; } flags[] = {{"S500A_004", 0}, {"S500A_005", 1}, {"S500A_006", 1}};
        for (const auto &f : flags) {
            if (has(model, QStringLiteral("SYS500A"), QLatin1String(f.column))) {
                cols << QLatin1String(f.column);
                values << f.value;
            }
        }
        // The id given by the database is kept for the rights rows and the first log entry.
        m_adminId = int(m_db.insert(QStringLiteral("INSERT INTO SYS500A (") + cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                                        + QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')'),
                                    values, QStringLiteral("S500A_001")));
        endOfStage();

        stage(CreateStage::Templates);
        copyTemplates();

        stage(CreateStage::Rights);
        grantRights();
        // The set's own history starts with its creation.
        if (has(model, QStringLiteral("SYS300")) && has(model, QStringLiteral("SYS500D")))
            WriteOperationLog(m_db, m_adminId, LogAction::AccountSetCreated, m_in.name);
        // The mark goes with the data, in one commit: a database that is
        // whole is never taken for a leftover (only a kill between this
        // commit and the catalogue row leaves it unlisted, and then unmarked).
        if (m_in.kind == DbKind::Server)
            m_db.exec(QStringLiteral("COMMENT ON DATABASE %1 IS NULL").arg(m_databaseName));
        // From here on the set is complete and without its mark, but not yet listed. A later
        // exception still removes it through cleanUp().
        t.commit();

        stage(CreateStage::Catalogue);
        writeCatalogueRow();
        if (m_opts.progress)
            m_opts.progress(CreateStage::Catalogue, 1, 1, QString());

        CreatedAccountSet out;
        out.number = m_number;
        // Follows the same rule as the path in the catalogue row, so the caller sees what was
        // stored.
        out.path = m_in.kind == DbKind::Embedded ? QDir(m_home).relativeFilePath(m_finalFile) : m_databaseName;
        if (out.path.startsWith(QLatin1String("..")))
            out.path = m_finalFile;
        out.adminId = m_adminId;
        return out;
    } catch (const AccountSetError &) {
        // The try block has been left by now, so its transaction object is destroyed before
        // cleanUp() closes m_db. The other handlers rely on the same order.
        cleanUp();
        throw;
    } catch (const DbError &e) {
        cleanUp();
        throw AccountSetError(kCreateFailed, QString(), e.message());
    } catch (const SchemaError &e) {
        cleanUp();
        throw AccountSetError(kCreateFailed, QString(), e.text());
    } catch (...) {
        cleanUp();
        throw;
    }
}

} // namespace

// what() gives the id alone, or the id, a colon and the detail. The parts are also kept
// separately, so that a form can translate the id and go to the field.
AccountSetError::AccountSetError(const QString &textId, const QString &field, const QString &detail)
    : std::runtime_error((detail.isEmpty() ? textId : textId + QStringLiteral(": ") + detail).toStdString())
    , m_textId(textId)
    , m_field(field)
    , m_detail(detail)
{
}

// Collects the problems in the order of the checks and throws none of them. It looks at the values
// and the version folder but not at the catalogue's rows or the server; name clashes are for the
// two functions below.
QList<AccountSetProblem> validateNewAccountSet(const NewAccountSet &in, const QString &homeFolder, const AccountSchema &schema)
{
    QList<AccountSetProblem> out;
    const SchemaModel &cat = catalogueTables();
    const SchemaModel &model = schema.model();
    // An empty emptyId marks an optional field. Lengths are measured after trimming, as the values
    // are stored: with a limit of 3, a padded " abc " passes. One field gives at most one problem.
    auto check = [&](const QString &field, const QString &value, const QString &emptyId, int size) {
        if (!emptyId.isEmpty() && value.trimmed().isEmpty())
            out << AccountSetProblem{field, emptyId};
        else if (size > 0 && value.trimmed().size() > size)
            out << AccountSetProblem{field, kTooLong};
    };
    check(QStringLiteral("name"), in.name, kSetNameEmpty, columnSize(cat, QStringLiteral("VeDatabase"), QStringLiteral("FName")));
    check(QStringLiteral("company"), in.company, QString(), columnSize(cat, QStringLiteral("VeDatabase"), QStringLiteral("FCompany")));
    if (!in.date.isValid())
        out << AccountSetProblem{QStringLiteral("date"), kDateEmpty};
    check(QStringLiteral("currencyCode"), in.currencyCode, kCurrencyCodeEmpty, columnSize(model, QStringLiteral("GLD100"), QStringLiteral("G100_002")));
    check(QStringLiteral("currencyName"), in.currencyName, kCurrencyNameEmpty, columnSize(model, QStringLiteral("GLD100"), QStringLiteral("G100_003")));
    check(QStringLiteral("currencySymbol"), in.currencySymbol, QString(), columnSize(model, QStringLiteral("GLD100"), QStringLiteral("G100_006")));
    check(QStringLiteral("adminName"), in.adminName, kAdminEmpty, columnSize(model, QStringLiteral("SYS500A"), QStringLiteral("S500A_002")));
    // Not trimmed, unlike the names: blanks count as part of the password, as they do when it is
    // hashed.
    if (in.adminPassword.isEmpty())
        out << AccountSetProblem{QStringLiteral("adminPassword"), kAdminPasswordEmpty};
    // An empty name is allowed and means that validate() picks the default.
    if (!in.databaseName.trimmed().isEmpty() && !isDatabaseName(in.databaseName.trimmed()))
        out << AccountSetProblem{QStringLiteral("databaseName"), kBadDatabaseName};
    if (in.kind == DbKind::Server) {
        check(QStringLiteral("host"), in.host, kServerEmpty, columnSize(cat, QStringLiteral("VeDatabase"), QStringLiteral("FHost")));
        check(QStringLiteral("user"), in.user, kServerUserEmpty, columnSize(cat, QStringLiteral("VeDatabase"), QStringLiteral("FUser")));
    }
    const QString version = in.version.trimmed();
    if (!version.isEmpty()) {
        // The version must be a single folder name directly below Versions, so separators and the
        // two dot names are refused before the disk is asked.
        const bool plain = !version.contains(QLatin1Char('/')) && !version.contains(QLatin1Char('\\')) && version != QLatin1String("..")
                           && version != QLatin1String(".");
        if (!plain || !QFileInfo(QDir(homeFolder).filePath(QStringLiteral("Versions/") + version)).isDir())
            out << AccountSetProblem{QStringLiteral("version"), kNoVersionFolder};
    }
    return out;
}

// Compares the trimmed name, which is the form writeCatalogueRow() stores: " Main" clashes with an
// existing "main".
bool accountSetNameUsed(Connection &catalogue, const QString &name)
{
    return catalogue.exists(QStringLiteral("SELECT 1 FROM VeDatabase WHERE lower(FName) = lower(?)"), {name.trimmed()});
}

bool databaseNameTaken(const NewAccountSet &input, const QString &homeFolder)
{
    const QString name = input.databaseName.trimmed();
    // A default name cannot be taken, because Creation::validate() moves on to a free number.
    if (name.isEmpty())
        return false;
    if (input.kind == DbKind::Embedded)
        return QFileInfo::exists(QDir(sqliteFolder(input, homeFolder)).filePath(name + QStringLiteral(".db")));
    // Opens a connection of its own on every call, and throws AccountSetError when the server
    // cannot be reached.
    Connection server;
    openServer(server, input);
    return server.exists(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name.toLower()});
}

CreatedAccountSet CreateAccountSet(Connection &catalogue, const QString &homeFolder, const NewAccountSet &input,
                                   const CreateOptions &options)
{
    const AccountSchema *schema = options.schema;
    if (!schema) {
        // The first use of the standard schema may fail, and this happens before Creation::run()
        // and its handlers, so the error is translated here.
        try {
            schema = &AccountSchema::standard();
        } catch (const SchemaError &e) {
            throw AccountSetError(kCreateFailed, QString(), e.text());
        }
    }
    // A copy, because the caller's options are const and the schema has to be filled in. Creation
    // refers to it, so it is declared first and destroyed last.
    CreateOptions opts = options;
    opts.schema = schema;
    Creation c(catalogue, homeFolder, input, opts);
    return c.run();
}

int setModuleInstalled(Connection &db, const QString &moduleCode, bool installed)
{
    const QString code = moduleCode.trimmed();
    // A prefix of length 0 would match programs regardless of their code, so an empty code changes
    // nothing.
    if (code.isEmpty())
        return 0;
    // substr on both engines; the code is bound, its length is a number.
    const QString len = QString::number(code.size());
    // Matches by prefix: code GL has length 2 and takes in GL01 and GL02. S500D_002 decides where
    // it is filled; rows without it are matched by S500D_001.
    return db.exec(QStringLiteral("UPDATE SYS500D SET S500D_006 = ? WHERE substr(S500D_002, 1, ") + len
                       + QStringLiteral(") = ? OR ((S500D_002 IS NULL OR S500D_002 = '') AND substr(S500D_001, 1, ") + len
                       + QStringLiteral(") = ?)"),
                   {installed ? 1 : 0, code, code});
}

// Removes the catalogue entry and, if asked, the database behind it. Without removeDatabase the
// file or database stays and is merely no longer listed.
void DeleteAccountSet(Connection &catalogue, const QString &homeFolder, int number, bool removeDatabase)
{
    const std::optional<AccountSetEntry> entry = findAccountSet(catalogue, number);
    if (!entry)
        throw AccountSetError(kNoCurrentRecord, QString());
    try {
        // The row goes only when the database went too (or was to stay).
        Transaction t(catalogue);
        // Deleted first but committed last: an error while removing the database leaves before
        // commit() is reached.
        catalogue.exec(QStringLiteral("DELETE FROM VeDatabase WHERE FNo = ?"), {number});
        if (removeDatabase) {
            if (entry->kind == DbKind::Embedded) {
                const QString file = accountSetFile(*entry, homeFolder);
                // A file that is already gone is accepted, so the entry of a lost set can still be
                // removed. One that exists but cannot be deleted stops the deletion.
                if (QFileInfo::exists(file) && !QFile::remove(file))
                    throw AccountSetError(kDeleteFailed, QString(), file);
                removeSqliteFiles(file);
            } else {
                // The path comes from the catalogue and is joined into the statement, so it has to
                // be a plain identifier.
                if (!Dialect::isIdentifier(entry->path))
                    throw AccountSetError(kDeleteFailed, QString(), entry->path);
                Connection server;
                server.open(DbKind::Server, entry->host, kMaintenanceDatabase, entry->user, entry->password);
                // Without FORCE, unlike cleanUp(): PostgreSQL refuses while someone is connected,
                // and the error keeps the set listed.
                server.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + entry->path);
            }
        }
        t.commit();
    } catch (const DbError &e) {
        throw AccountSetError(kDeleteFailed, QString(), e.message());
    }
}

} // namespace ck
