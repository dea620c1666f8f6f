// Business partners (customers and suppliers alike), their classes,
// regions, contacts and the machines installed at customers.
#include "corekit/masterdata/GuardedMasterForm.h"

// Classes form a tree through O110_003, the column that both the guard and the lookup use. The '-'
// choice stores 0 for a class at the top, which is also the default for a new row, and S keeps it
// first whatever the class names are. The name is unique in the whole table, not per parent, so
// two branches cannot both have a class of the same name. The first reference keeps a class that
// still has children, the second one that partners carry in O150_010. If 4 lies under 2, choosing
// 4 as the parent of 2 is refused on O110_003 with CKM10000001.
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

// Regions use the same tree pattern as the classes above, but have one more user: delivery
// addresses keep a region in O152_003 besides the partners in O150_011. Both must stay listed,
// because a region no partner carries can still be named by an address. Moving a region under
// another parent changes just its own O120_003; its children follow since they point at its id. To
// delete a branch, the lowest regions have to go first, as each parent is held by the reference of
// ORD120 to itself.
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
        .references = {{.table = "ORD120", .column = "O120_003"},
                       {.table = "ORD150", .column = "O150_011"},
                       {.table = "ORD152", .column = "O152_003"}}});

// Grades of customers (kind 0) and salesmen (kind 1), which special price
// rules take as conditions and ranges. The partners and employees that
// carry a grade, and the rules naming one, keep it.
VE_REGISTER_MASTER_TABLE(TOrd142_01Form, ck::MasterTable{
    .className = "TOrd142_01Form", .programCode = "ORD142", .table = "SYS100", .keyField = "S100_001",
    .captionId = "ORD14201001", .orderBy = "S100_004,S100_002",
    .fields = {{.field = "S100_004", .textId = "ORD14201004", .kind = ck::MasterField::Lookup, .required = true,
                .width = 120, .choiceTextIds = {"ORD14201005", "ORD14201006"}, .defaultValue = 0},
               {.field = "S100_002", .textId = "ORD14201002", .required = true, .unique = true, .width = 100,
                .maxLength = 20},
               {.field = "S100_003", .textId = "ORD14201003", .width = 200, .maxLength = 50}},
    .references = {{.table = "ORD150", .column = "O150_090"},
                   {.table = "HRM150", .column = "H150_090"},
                   {.table = "ORD140A", .column = "O140A_015"},
                   {.table = "ORD140A", .column = "O140A_017"}}});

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
               {.field = "O150_012", .textId = "ORD15001010", .width = 250, .maxLength = 100},
               {.field = "O150_090", .textId = "ORD15001011", .kind = ck::MasterField::Lookup, .width = 90,
                .lookupSql = "select S100_001,S100_002||' '||S100_003 from SYS100 where S100_004=0"
                             " order by S100_002"}},
    .references = {{.table = "TAS500", .column = "T500_015"},
                   {.table = "TAS510", .column = "T510_016"},
                   {.table = "TAS530", .column = "T530_016"},
                   {.table = "ORD152", .column = "O152_001"},
                   {.table = "ORD153", .column = "O153_001"},
                   {.table = "ORD500A", .column = "O500A_017"},
                   {.table = "ORD510A", .column = "O510A_017"},
                   {.table = "PUR120", .column = "P120_001"},
                   {.table = "PUR510A", .column = "P510A_017"},
                   {.table = "SER500", .column = "S500_017"},
                   {.table = "SER523", .column = "S523_004"},
                   {.table = "INV150", .column = "I150_010"}}});

// A partner's contacts, named by partner and contact name.
VE_REGISTER_MASTER_TABLE(TOrd151_01Form, ck::MasterTable{
    .className = "TOrd151_01Form", .programCode = "ORD151", .table = "ORD151",
    .keyFields = {"O151_001", "O151_002"}, .captionId = "ORD15101001", .orderBy = "O151_001,O151_002",
    .fields = {{.field = "O151_001", .textId = "ORD15101002", .kind = ck::MasterField::Lookup, .width = 220,
                .lookupSql = "select O150_001,O150_002||' '||O150_003 from ORD150 order by O150_002"},
               {.field = "O151_002", .textId = "ORD15101003", .width = 120, .maxLength = 50},
               {.field = "O151_003", .textId = "ORD15101004", .width = 120, .maxLength = 50},
               {.field = "O151_004", .textId = "ORD15101005", .width = 120, .maxLength = 50},
               {.field = "O151_011", .textId = "ORD15101006", .kind = ck::MasterField::Check, .width = 90,
                .defaultValue = 0}}});

// A partner's delivery addresses, named by partner and address: the
// documents carry the address as text, so it is offered, not referred to.
VE_REGISTER_MASTER_TABLE(TOrd152_01Form, ck::MasterTable{
    .className = "TOrd152_01Form", .programCode = "ORD152", .table = "ORD152",
    .keyFields = {"O152_001", "O152_002"}, .captionId = "ORD15201001", .orderBy = "O152_001,O152_002",
    .fields = {{.field = "O152_001", .textId = "ORD15201002", .kind = ck::MasterField::Lookup, .width = 220,
                .lookupSql = "select O150_001,O150_002||' '||O150_003 from ORD150 order by O150_002"},
               {.field = "O152_002", .textId = "ORD15201003", .width = 160, .maxLength = 20},
               {.field = "O152_003", .textId = "ORD15201004", .kind = ck::MasterField::Lookup, .width = 140,
                .lookupSql = "select O120_001,O120_002 from ORD120 order by O120_002"}}});

// The machines installed at customers, one row per machine, named by
// customer, item and serial number. Calls and tasks that name a machine keep
// it, and its key with it.
VE_REGISTER_MASTER_TABLE(TOrd153_01Form, ck::MasterTable{
    .className = "TOrd153_01Form", .programCode = "ORD153", .table = "ORD153",
    .keyFields = {"O153_001", "O153_002", "O153_003"}, .captionId = "ORD15301001",
    .orderBy = "O153_001,O153_002,O153_003",
    .fields = {{.field = "O153_001", .textId = "ORD15301002", .kind = ck::MasterField::Lookup, .width = 200,
                .lookupSql = "select O150_001,O150_002||' '||O150_003 from ORD150 order by O150_002"},
               {.field = "O153_002", .textId = "ORD15301003", .kind = ck::MasterField::Lookup, .width = 200,
                .lookupSql = "select I150_001,I150_002||' '||I150_003 from INV150 order by I150_002"},
               {.field = "O153_003", .textId = "ORD15301004", .width = 130, .maxLength = 30},
               {.field = "O153_004", .textId = "ORD15301005", .width = 110, .maxLength = 30},
               {.field = "O153_005", .textId = "ORD15301006", .kind = ck::MasterField::Date, .width = 90,
                .format = "yyyy-mm-dd"},
               {.field = "O153_006", .textId = "ORD15301007", .kind = ck::MasterField::Date, .width = 90,
                .format = "yyyy-mm-dd"},
               {.field = "O153_007", .textId = "ORD15301008", .kind = ck::MasterField::Date, .width = 90,
                .format = "yyyy-mm-dd", .notBefore = "O153_006"},
               {.field = "O153_008", .textId = "ORD15301009", .kind = ck::MasterField::Date, .width = 90,
                .format = "yyyy-mm-dd"},
               {.field = "O153_009", .textId = "ORD15301010", .kind = ck::MasterField::Date, .width = 90,
                .format = "yyyy-mm-dd", .notBefore = "O153_008"},
               {.field = "O153_011", .textId = "ORD15301011", .width = 220, .maxLength = 100}},
    .references = {{.table = "SER500", .columns = {"S500_017", "S500_018", "S500_019"}},
                   {.table = "TAS500", .columns = {"T500_015", "T500_016", "T500_017"}},
                   {.table = "TAS510", .columns = {"T510_016", "T510_017", "T510_018"}}}});
