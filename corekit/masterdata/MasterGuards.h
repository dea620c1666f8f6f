// Rules some master tables need beyond the shared master-data form: trees
// whose parent may not be the row itself or one of its descendants, rows with
// fixed ids that stay, and references held in bracketed id lists ("[12][15]").
// The form that applies them is corekit/masterdata/GuardedMasterForm.h.
#pragma once

#include "corekit/masterdata/MasterTable.h"

namespace ck {

struct MasterGuards
{
    QString parentField;                // tree: the column naming the parent row (0 at the top)
    QList<qint64> fixedIds;             // rows that are never deleted ("CKM10000002")
    QList<MasterReference> idLists;     // columns holding bracketed id lists that use the row
};

// A save of `key` (invalid for a new row) with parent `parent`: refused with
// "CKM10000001" on the parent field when the parent is the row itself or lies
// below it.
std::optional<FieldProblem> checkMasterParent(Connection &connection, const MasterTable &table,
                                              const MasterGuards &guards, const QVariant &key,
                                              const QVariant &parent);
// A delete of `key`: the fixed ids, then the id-list references, then the
// plain references of the table.
std::optional<FieldProblem> checkGuardedDelete(Connection &connection, const MasterTable &table,
                                               const MasterGuards &guards, const QVariant &key);

} // namespace ck
