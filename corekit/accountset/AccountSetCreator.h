// Creation and deletion of account sets: the work behind the new account
// set wizard and the account-set list, without screens.
//
// CreateAccountSet is atomic: it fails with nothing left behind (no
// catalogue row, no file, no database), and the catalogue row is written
// last, so a killed process never leaves a listed half account set. An
// SQLite set is built in a hidden temporary file in the target folder and
// renamed into place at the end; a PostgreSQL database is dropped again when
// a later stage fails.
#pragma once

#include "corekit/accountset/AccountSchema.h"
#include "corekit/base/Connection.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <stdexcept>

namespace ck {

// What the wizard collects.
struct NewAccountSet
{
    QString name;              // account-set name (unique in the catalogue, ignoring case)
    QString company;
    QDate date;                // date of creation of the books
    DbKind kind = DbKind::Embedded;
    // PostgreSQL server: host ("host" or "host:port"), login and password.
    QString host;
    QString user;
    QString password;
    // Database name: letters, digits and underscores, starting with a letter
    // or underscore, at most 48 characters. Empty: VEERP_<n> (SQLite file
    // VEERP_<n>.db) or veerp_<n> (PostgreSQL), n the next catalogue number.
    QString databaseName;
    // SQLite: folder of the file, relative to the home folder or absolute;
    // empty: "Data".
    QString dataFolder;
    // Version: a folder name under <home>/Versions/, empty for the standard.
    QString version;
    QString adminName;
    QString adminPassword;
    // Base currency: a code of the catalogue's template GLD100, or a new
    // currency (then name and symbol are used for it).
    QString currencyCode;
    QString currencyName;
    QString currencySymbol;
};

// Stages, in order; progress reports them and failAtStage names one.
enum class CreateStage : int {
    Validate = 1,    // inputs, name, existing file or database
    Database,        // the file or the database
    Functions,       // SQL functions (PostgreSQL)
    Tables,          // every table, with the version record
    DefaultData,     // default rows with their fixed ids, installed modules switched on
    Administrator,   // SYS500A
    Templates,       // tables copied from the catalogue, currencies rebased
    Rights,          // SYS500B and SYS500C of the administrator
    Catalogue,       // file renamed into place, VeDatabase row
};
constexpr int kCreateStageCount = 9;

struct CreateOptions
{
    // Called at the start of each stage (done 0) and as work advances
    // (tables, rows); `detail` names the table being worked on.
    std::function<void(CreateStage stage, int done, int total, const QString &detail)> progress;
    // Text of a text id (kind 1 caption, 2 hint) for the template columns
    // that hold text ids; Commfun::GetDBString when empty.
    std::function<QString(const QString &id, int kind)> text;
    // Tests: fail at the end of this stage's work, before anything of it is
    // kept (0: never).
    int failAtStage = 0;
    // The account-set schema to build from; AccountSchema::standard() when null.
    const AccountSchema *schema = nullptr;
};

// A refusal or failure, with the text id to show, the field it concerns
// (a member name of NewAccountSet; empty when none) and the database's
// error text, if any, for the details.
class AccountSetError : public std::runtime_error
{
public:
    AccountSetError(const QString &textId, const QString &field, const QString &detail = QString());

    QString textId() const { return m_textId; }
    QString field() const { return m_field; }
    QString detail() const { return m_detail; }

private:
    QString m_textId;
    QString m_field;
    QString m_detail;
};

struct AccountSetProblem
{
    QString field;
    QString textId;
};

// The checks of the inputs that need no database: empty or too long values,
// database name, version folder. Every problem, in the order of the fields.
QList<AccountSetProblem> validateNewAccountSet(const NewAccountSet &input, const QString &homeFolder,
                                               const AccountSchema &schema = AccountSchema::standard());

// Whether the catalogue lists an account set of this name (ignoring case).
bool accountSetNameUsed(Connection &catalogue, const QString &name);

// Whether the database that the input names exists already: the SQLite file
// <dataFolder>/<databaseName>.db or the PostgreSQL database (names ignore
// case there). False when no name is given: the default name is chosen free.
// Throws AccountSetError "UMS10000024" when the server cannot be reached.
bool databaseNameTaken(const NewAccountSet &input, const QString &homeFolder);

struct CreatedAccountSet
{
    int number = 0;            // FNo
    QString path;              // FPath as stored
    int adminId = 0;           // S500A_001 of the administrator
};

// Creates an account set and lists it in `catalogue` (open on the home
// folder's VeSys.ves). Throws AccountSetError: the input problems of
// validateNewAccountSet, "UMS10000630" name already used, "UMS10000628" file
// or database exists, "UMS10000024" database cannot be created or reached
// (detail: the server's text), "CKA00001003" any later failure (detail: the
// first database error).
CreatedAccountSet CreateAccountSet(Connection &catalogue, const QString &homeFolder, const NewAccountSet &input,
                                   const CreateOptions &options = CreateOptions());

// Switches the programs of module `moduleCode` ("TAS") in the program list
// SYS500D of `db` on or off (S500D_006). A row belongs to the module when its
// parent code begins with the code, or it is a top-level category whose own
// code begins with it; the shared basic-data programs stay as they are.
// Returns the rows changed. Throws DbError.
int setModuleInstalled(Connection &db, const QString &moduleCode, bool installed);

// Removes account set `number` from the catalogue; with removeDatabase also
// deletes its SQLite file or drops its PostgreSQL database (refused while
// others are connected to it; the catalogue row then stays). Throws
// AccountSetError ("UMS10000002" no such account set, "CKA00001007" failure).
void DeleteAccountSet(Connection &catalogue, const QString &homeFolder, int number, bool removeDatabase);

} // namespace ck
