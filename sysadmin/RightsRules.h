// Rules of the rights form without its widgets: the program rights of a user
// with their cascades, the category roll-up, and the data scopes of the seven
// kinds. Everything runs on the account-set connection passed in; failures
// throw ck::DbError.
#pragma once

#include "corekit/base/Connection.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <array>

namespace ck {

// The seven rights of a SYS500B row, in column order S500B_004 to S500B_010:
// 0 open and search, 1 insert, 2 update, 3 delete, 4 print and export,
// 5 view cost, 6 approve.
inline constexpr int kRightCount = 7;
QString rightColumn(int index);

using ProgramRights = std::array<bool, kRightCount>;
bool anyRight(const ProgramRights &rights);

// The cascades after right `changed` was set to the value it now holds in
// `rights`: taking the open right takes every other right; giving any other
// right gives the open right too.
ProgramRights applyRightRules(ProgramRights rights, int changed);

// A category of the program list (installed rows only).
struct RightsCategory
{
    QString code;       // S500D_001
    QString parent;     // S500D_002, empty at the top
    int key = 0;        // S500D_011
};
QList<RightsCategory> rightsCategories(Connection &db);

// A program or workbench row of a category with the user's rights.
struct ProgramRightsRow
{
    int key = 0;        // S500D_011
    QString code;       // S500D_001 (also the text id of its caption)
    ProgramRights rights{};
};
QList<ProgramRightsRow> categoryPrograms(Connection &db, int userId, const QString &categoryCode);

// Writes the rights of one program of the user and rolls them up: the
// program's category and each of its ancestors is shown (S500B_004) exactly
// when some program below it keeps a right. One transaction.
void writeProgramRights(Connection &db, int userId, int programKey, const ProgramRights &rights);

// Adds the SYS500B rows (all rights off) that users lack for programs added
// to the list later (a module installed, an upgrade); `onlyUser` 0 for every
// user. Returns the rows added.
int addMissingProgramRights(Connection &db, int onlyUser = 0);

// Data scopes.
struct ScopeKind
{
    const char *kind;       // "ACC", "DEP", "WHS", "WHT", "ICS", "CUS", "GLD"
    const char *pageId;     // caption of its page
    bool tree;              // shown as a tree by parent
    bool hasCode;           // objects have a code column besides the name
};
// The seven kinds in their page order.
const QList<ScopeKind> &scopeKinds();

struct ScopeRow
{
    qint64 id = 0;          // object id as SYS500C stores it (warehouses negated)
    qint64 parent = 0;      // parent object id, 0 at the top
    QString code;
    QString name;
    bool allowed = false;
};
// The objects of `kind` with the user's flags, ordered by code (by name
// when the kind has no code). Objects without a scope row are left out:
// addMissingScopes() adds them first.
QList<ScopeRow> scopeRows(Connection &db, const QString &kind, int userId);
void setScopeAllowed(Connection &db, int userId, const QString &kind, qint64 objectId, bool allowed);

// Adds a scope row (not allowed) for every pair of user and object of every
// kind that has none; `onlyUser` 0 for every user. Returns the rows added.
int addMissingScopes(Connection &db, int onlyUser = 0);

} // namespace ck
