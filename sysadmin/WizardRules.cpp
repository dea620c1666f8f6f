/*
 * Splits the findings of validateNewAccountSet between the two input pages by the field each one
 * names, and adds the checks that need the catalogue, the confirmation or a look at the database.
 * A field outside accountFields counts as one of the database page, so no finding falls between
 * the pages.
 */
#include "sysadmin/WizardRules.h"

#include <QtCore/QDir>

namespace ck {

namespace {

const QString kConfirmationDiffers = QStringLiteral("UMS10000023");
const QString kAccountNameUsed = QStringLiteral("UMS10000630");
const QString kDatabaseExists = QStringLiteral("UMS10000628");

const QStringList &accountFields()
{
    static const QStringList fields{QStringLiteral("name"), QStringLiteral("company"), QStringLiteral("date"),
                                    QStringLiteral("dataFolder"), QStringLiteral("currencyCode"), QStringLiteral("currencyName"),
                                    QStringLiteral("currencySymbol"), QStringLiteral("version")};
    return fields;
}

} // namespace

bool isAccountPageField(const QString &field)
{
    return accountFields().contains(field);
}

QList<AccountSetProblem> checkAccountPage(Connection &catalogue, const NewAccountSet &input, const QString &homeFolder)
{
    QList<AccountSetProblem> out;
    bool nameProblem = false;
    for (const AccountSetProblem &p : validateNewAccountSet(input, homeFolder)) {
        if (!isAccountPageField(p.field))
            continue;
        nameProblem = nameProblem || p.field == QLatin1String("name");
        out << p;
    }
    // The catalogue is asked only about a name that passed the plain checks; its finding goes to
    // the front because the name is the first field.
    if (!nameProblem && accountSetNameUsed(catalogue, input.name))
        out.prepend(AccountSetProblem{QStringLiteral("name"), kAccountNameUsed});
    return out;
}

QList<AccountSetProblem> checkDatabasePage(const NewAccountSet &input, const QString &confirmation, const QString &homeFolder,
                                           QString *detail)
{
    // Administrator, password, its confirmation, then the database.
    QList<AccountSetProblem> out, database;
    for (const AccountSetProblem &p : validateNewAccountSet(input, homeFolder)) {
        if (isAccountPageField(p.field))
            continue;
        (p.field == QLatin1String("adminName") || p.field == QLatin1String("adminPassword") ? out : database) << p;
    }
    // An empty password is not compared, so it does not bring a second finding about the
    // confirmation.
    if (!input.adminPassword.isEmpty() && confirmation != input.adminPassword)
        out << AccountSetProblem{QStringLiteral("confirmation"), kConfirmationDiffers};
    out << database;
    // The look at the database may need a server connection, so it waits until the entries
    // themselves are in order.
    if (!out.isEmpty())
        return out;
    try {
        if (databaseNameTaken(input, homeFolder))
            out << AccountSetProblem{QStringLiteral("databaseName"), kDatabaseExists};
    } catch (const AccountSetError &e) {
        // A failed look becomes a finding as well; detail is written only in this case.
        out << AccountSetProblem{e.field(), e.textId()};
        if (detail)
            *detail = e.detail();
    }
    return out;
}

QStringList versionFolders(const QString &homeFolder)
{
    // A missing Versions folder gives an empty list.
    return QDir(QDir(homeFolder).filePath(QStringLiteral("Versions"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace ck
