// Rules of the new account set wizard without its widgets: the checks of
// its two input pages, the version folders it offers. The creation itself is
// ck::CreateAccountSet.
#pragma once

#include "corekit/accountset/AccountSetCreator.h"

#include <QtCore/QStringList>

namespace ck {

// Fields of NewAccountSet on the account page and on the database page.
bool isAccountPageField(const QString &field);

// The account page: name (empty, too long, used already), company, date,
// currency code and name, symbol, version folder. Every problem, in field
// order. Throws DbError when the catalogue cannot be read.
QList<AccountSetProblem> checkAccountPage(Connection &catalogue, const NewAccountSet &input, const QString &homeFolder);

// The database page: administrator, password and its confirmation
// (`confirmation` must equal the password: "UMS10000023"), database name,
// server and login; then whether the database exists ("UMS10000628"). A
// server that cannot be reached gives "UMS10000024" with the server's text.
QList<AccountSetProblem> checkDatabasePage(const NewAccountSet &input, const QString &confirmation, const QString &homeFolder,
                                           QString *detail = nullptr);

// The folders under <home>/Versions/, sorted.
QStringList versionFolders(const QString &homeFolder);

} // namespace ck
