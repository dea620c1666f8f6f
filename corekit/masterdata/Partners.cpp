// Business partners (customers and suppliers alike), their classes and
// regions.
#include "corekit/masterdata/GuardedMasterForm.h"

VE_REGISTER_GUARDED_MASTER(TOrd110_01Form, (ck::MasterGuards{.parentField = "O110_003"}),
    ck::MasterTable{
        .className = "TOrd110_01Form", .programCode = "ORD110", .table = "ORD110", .keyField = "O110_001",
        .captionId = "ORD11001001", .orderBy = "O110_002",
        .fields = {{.field = "O110_002", .textId = "ORD11001002", .required = true, .unique = true, .width = 200,
                    .maxLength = 50},
                   {.field = "O110_003", .textId = "ORD11001003", .kind = ck::MasterField::Lookup, .width = 200,
                    .lookupSql = "select K,N from (select 0 as K,'-' as N,0 as S union all"
                                 " select O110_001,O110_002,1 from ORD110) X order by S,N",
                    .defaultValue = 0}},
        .references = {{.table = "ORD110", .column = "O110_003"}, {.table = "ORD150", .column = "O150_010"}}});

VE_REGISTER_GUARDED_MASTER(TOrd120_01Form, (ck::MasterGuards{.parentField = "O120_003"}),
    ck::MasterTable{
        .className = "TOrd120_01Form", .programCode = "ORD120", .table = "ORD120", .keyField = "O120_001",
        .captionId = "ORD12001001", .orderBy = "O120_002",
        .fields = {{.field = "O120_002", .textId = "ORD12001002", .required = true, .unique = true, .width = 200,
                    .maxLength = 50},
                   {.field = "O120_003", .textId = "ORD12001003", .kind = ck::MasterField::Lookup, .width = 200,
                    .lookupSql = "select K,N from (select 0 as K,'-' as N,0 as S union all"
                                 " select O120_001,O120_002,1 from ORD120) X order by S,N",
                    .defaultValue = 0}},
        .references = {{.table = "ORD120", .column = "O120_003"}, {.table = "ORD150", .column = "O150_011"}}});

// Every document that names a partner keeps it. The cash book's counterparty
// column holds partners and employees alike, so it is not a reference here.
VE_REGISTER_MASTER_TABLE(TOrd150_01Form, ck::MasterTable{
    .className = "TOrd150_01Form", .programCode = "ORD150", .table = "ORD150", .keyField = "O150_001",
    .captionId = "ORD15001001", .orderBy = "O150_002",
    .fields = {{.field = "O150_002", .textId = "ORD15001002", .required = true, .unique = true, .width = 100,
                .maxLength = 20},
               {.field = "O150_003", .textId = "ORD15001003", .required = true, .width = 200, .maxLength = 60},
               {.field = "O150_004", .textId = "ORD15001004", .width = 100, .maxLength = 20},
               {.field = "O150_010", .textId = "ORD15001005", .kind = ck::MasterField::Lookup, .width = 100,
                .lookupSql = "select O110_001,O110_002 from ORD110 order by O110_002"},
               {.field = "O150_011", .textId = "ORD15001006", .kind = ck::MasterField::Lookup, .width = 100,
                .lookupSql = "select O120_001,O120_002 from ORD120 order by O120_002"},
               {.field = "O150_005", .textId = "ORD15001007", .width = 110, .maxLength = 50},
               {.field = "O150_006", .textId = "ORD15001008", .width = 110, .maxLength = 50},
               {.field = "O150_007", .textId = "ORD15001009", .width = 150, .maxLength = 50},
               {.field = "O150_012", .textId = "ORD15001010", .width = 250, .maxLength = 100}},
    .references = {{.table = "TAS500", .column = "T500_015"},
                   {.table = "TAS510", .column = "T510_016"},
                   {.table = "TAS530", .column = "T530_016"},
                   {.table = "ORD153", .column = "O153_001"},
                   {.table = "ORD500A", .column = "O500A_017"},
                   {.table = "ORD510A", .column = "O510A_017"},
                   {.table = "PUR120", .column = "P120_001"},
                   {.table = "PUR510A", .column = "P510A_017"},
                   {.table = "SER500", .column = "S500_017"},
                   {.table = "SER523", .column = "S523_004"},
                   {.table = "INV150", .column = "I150_010"}}});
