// Rules of the user dialog and of deleting a user, without widgets. Passwords
// are kept only as hashes; nothing here ever returns a stored password.
#pragma once

#include "corekit/base/Connection.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace ck {

struct UserInput
{
    QString name;
    // New user: required. Existing user: empty keeps the stored password.
    // Stored as typed (a password may begin with blanks).
    QString password;
    QString email;
    QString sms;
    bool active = true;
    bool super = false;
};

struct UserProblem
{
    QString field;      // member of UserInput
    QString textId;
};

// The user as the dialog shows it (no password).
struct UserRecord
{
    int id = 0;
    QString name;
    QString email;
    QString sms;
    bool active = true;
    bool super = false;
    bool hasPassword = false;
};
// Throws DbError; id 0 or an unknown id gives a record with id 0.
UserRecord loadUser(Connection &db, int userId);

// Why an editor who is a super user or not (`editorIsSuper`) may not change
// user `userId`: "SYS50003004" when the user is a super user and the editor
// is not (a super user's name, password and flags are his own and other
// super users' business: whoever set them could log in as him). Empty when
// he may.
QString userEditRefusal(Connection &db, int userId, bool editorIsSuper);

// The checks of the dialog for user `userId` (0 new): a super user's row
// edited by `editorIsSuper` false (userEditRefusal, alone); then in field
// order: name empty or too long, name used by another user, password empty
// (new user) or only blanks, the super-user flag set or cleared by
// `editorIsSuper` false ("SYS50003003": only a super user gives or takes
// it), and taking the super-user flag or the active flag from the last
// active super user.
QList<UserProblem> checkUser(Connection &db, int userId, const UserInput &input, bool editorIsSuper);

// Saves the user in one transaction: a new user (userId 0) also gets a
// rights row for every program and a scope row for every object, all off.
// An editor who is not a super user (`editorIsSuper` false) can neither
// give the super-user flag nor write a super user's row: the write itself
// refuses them (DbError "SYS50003003" or "SYS50003004"), whatever the
// caller checked before. Returns the user's id. Throws DbError (nothing
// saved then).
int saveUser(Connection &db, int userId, const UserInput &input, bool editorIsSuper);

// Why user `userId` cannot be deleted by `currentUserId`: "UMS10000002" no
// such user, "UMS10000034" logged in (a session row, or the current user),
// "UMS10000035" a super user (the flag is taken away first); empty when it
// can.
QString userDeleteRefusal(Connection &db, int userId, int currentUserId);

// Deletes the user with its rights, scopes, alert recipients and operation
// log in one transaction. A super user's row is never deleted (DbError
// "UMS10000035": the flag is taken away first). Throws DbError (nothing
// deleted then).
void deleteUser(Connection &db, int userId);

} // namespace ck
