// The cashier's own master tables on the shared master-data form: business
// categories and cash projects, both trees whose parent may not lie below
// the row, and not deleted while an entry, a fund account or a child uses
// them.
#include "corekit/masterdata/GuardedMasterForm.h"

VE_REGISTER_GUARDED_MASTER(TCsh140_01Form, (ck::MasterGuards{.parentField = "C140_004"}),
    ck::MasterTable{
        .className = "TCsh140_01Form", .programCode = "CSH140", .table = "CSH140", .keyField = "C140_001",
        .captionId = "CSH14001001", .orderBy = "C140_003,C140_002",
        .fields = {{.field = "C140_002", .textId = "CSH14001002", .required = true, .unique = true, .width = 200,
                    .maxLength = 50},
                   // Checked: an expense category (type 1); else income (0).
                   {.field = "C140_003", .textId = "CSH14001003", .kind = ck::MasterField::Check, .width = 80,
                    .defaultValue = 0},
                   {.field = "C140_004", .textId = "CSH14001004", .kind = ck::MasterField::Lookup, .width = 200,
                    .lookupSql = "select K,N from (select 0 as K,'-' as N,0 as S union all"
                                 " select C140_001,C140_002,1 from CSH140) X order by S,N",
                    .defaultValue = 0}},
        .references = {{.table = "CSH140", .column = "C140_004"}, {.table = "CSH500", .column = "C500_006"}}});

VE_REGISTER_GUARDED_MASTER(TCsh150_01Form, (ck::MasterGuards{.parentField = "C150_003"}),
    ck::MasterTable{
        .className = "TCsh150_01Form", .programCode = "CSH150", .table = "CSH150", .keyField = "C150_001",
        .captionId = "CSH15001001", .orderBy = "C150_002",
        .fields = {{.field = "C150_002", .textId = "CSH15001002", .required = true, .unique = true, .width = 200,
                    .maxLength = 50},
                   {.field = "C150_003", .textId = "CSH15001003", .kind = ck::MasterField::Lookup, .width = 200,
                    .lookupSql = "select K,N from (select 0 as K,'-' as N,0 as S union all"
                                 " select C150_001,C150_002,1 from CSH150) X order by S,N",
                    .defaultValue = 0}},
        .references = {{.table = "CSH150", .column = "C150_003"}, {.table = "CSH500", .column = "C500_011"}}});
