// Items, item classes and units of measure.
#include "corekit/masterdata/GuardedMasterForm.h"

// Rows form a tree through I120_004, and .parentField must name that same column for the loop
// check to run on it. The lookup lists the table's own rows, the edited row and its descendants
// included, so the pick list does not keep a loop out; checkMasterParent does. The union adds a
// '-' choice stored as 0, the top of the tree, and S=0 sorts it ahead of the real rows, which
// carry S=1. The outer select drops S because a lookup takes two columns. INV120 is among its own
// references, so a row with children cannot be deleted from under them.
VE_REGISTER_GUARDED_MASTER(TInv120_01Form, (ck::MasterGuards{.parentField = "I120_004"}),
    ck::MasterTable{
        .className = "TInv120_01Form", .programCode = "INV120", .table = "INV120", .keyField = "I120_001",
        .captionId = "INV12001001", .orderBy = "I120_002",
        .fields = {{.field = "I120_002", .textId = "INV12001002", .required = true, .unique = true, .width = 100,
                    .maxLength = 20},
                   {.field = "I120_003", .textId = "INV12001003", .required = true, .width = 200, .maxLength = 50},
                   {.field = "I120_004", .textId = "INV12001004", .kind = ck::MasterField::Lookup, .width = 200,
                    .lookupSql = "select K,N from (select 0 as K,'-' as N,0 as S union all"
                                 " select I120_001,I120_003,1 from INV120) X order by S,N",
                    .defaultValue = 0}},
        .references = {{.table = "INV120", .column = "I120_004"}, {.table = "INV150", .column = "I150_005"}}});

// The referring tables hold the id I140_001, so the code and caption can be changed freely while
// rows elsewhere use the unit. Deletion is stopped by the first of the six references that has a
// matching row, and since none gives a textId the message is CKU10003003. A new table that stores
// this id needs its own entry here, otherwise checkMasterDelete does not look at it.
VE_REGISTER_MASTER_TABLE(TInv140_01Form, ck::MasterTable{
    .className = "TInv140_01Form", .programCode = "INV140", .table = "INV140", .keyField = "I140_001",
    .captionId = "INV14001001", .orderBy = "I140_002",
    .fields = {{.field = "I140_002", .textId = "INV14001002", .required = true, .unique = true, .width = 100,
                .maxLength = 10},
               {.field = "I140_003", .textId = "INV14001003", .required = true, .width = 200, .maxLength = 50}},
    .references = {{.table = "INV150", .column = "I150_011"},
                   {.table = "INV500B", .column = "I500B_004"},
                   {.table = "INV510B", .column = "I510B_004"},
                   {.table = "INV501", .column = "I501_004"},
                   {.table = "ORD500B", .column = "O500B_004"},
                   {.table = "ORD510B", .column = "O510B_004"}}});

// The choices of I150_037 are stored by position: INV15001012 is 0, INV15001013 is 1 and
// INV15001014 is 2. Reordering them would change what saved rows mean, so a new choice belongs at
// the end. The three lookups with SQL are not required and their lists have no '-' row. Each
// reference names one column because the key is a single id. For ORD153 that column, O153_002, is
// just one part of that table's own three-part key, so a single machine of the item, whatever its
// customer or serial number, is enough to block the delete.
VE_REGISTER_MASTER_TABLE(TInv150_01Form, ck::MasterTable{
    .className = "TInv150_01Form", .programCode = "INV150", .table = "INV150", .keyField = "I150_001",
    .captionId = "INV15001001", .orderBy = "I150_002",
    .fields = {{.field = "I150_002", .textId = "INV15001002", .required = true, .unique = true, .width = 120,
                .maxLength = 30},
               {.field = "I150_003", .textId = "INV15001003", .required = true, .width = 200, .maxLength = 60},
               {.field = "I150_004", .textId = "INV15001004", .width = 150, .maxLength = 60},
               {.field = "I150_005", .textId = "INV15001005", .kind = ck::MasterField::Lookup, .width = 120,
                .lookupSql = "select I120_001,I120_003 from INV120 order by I120_002"},
               {.field = "I150_011", .textId = "INV15001006", .kind = ck::MasterField::Lookup, .width = 80,
                .lookupSql = "select I140_001,I140_003 from INV140 order by I140_002"},
               {.field = "I150_010", .textId = "INV15001007", .kind = ck::MasterField::Lookup, .width = 150,
                .lookupSql = "select O150_001,O150_003 from ORD150 order by O150_002"},
               {.field = "I150_032", .textId = "INV15001008", .kind = ck::MasterField::Float, .width = 90,
                .format = ",0.00"},
               {.field = "I150_047", .textId = "INV15001009", .kind = ck::MasterField::Integer, .width = 80},
               {.field = "I150_036", .textId = "INV15001010", .kind = ck::MasterField::Integer, .width = 80},
               {.field = "I150_037", .textId = "INV15001011", .kind = ck::MasterField::Lookup, .width = 80,
                .choiceTextIds = {"INV15001012", "INV15001013", "INV15001014"}, .defaultValue = 0},
               {.field = "I150_038", .textId = "INV15001015", .kind = ck::MasterField::Date, .width = 100}},
    .references = {{.table = "TAS500", .column = "T500_016"},
                   {.table = "TAS510", .column = "T510_017"},
                   {.table = "TAS532", .column = "T532_003"},
                   {.table = "INV500", .column = "I500_009"},
                   {.table = "INV501", .column = "I501_003"},
                   {.table = "INV500B", .column = "I500B_003"},
                   {.table = "INV510B", .column = "I510B_003"},
                   {.table = "INV600B", .column = "I600B_003"},
                   {.table = "ORD130", .column = "O130_001"},
                   {.table = "ORD153", .column = "O153_002"},
                   {.table = "ORD500B", .column = "O500B_003"},
                   {.table = "ORD510B", .column = "O510B_003"},
                   {.table = "PUR120", .column = "P120_002"},
                   {.table = "SER500", .column = "S500_018"},
                   {.table = "SER524", .column = "S524_004"}}});
