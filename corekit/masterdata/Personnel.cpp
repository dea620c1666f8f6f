// Departments, posts, employee states and employees.
#include "corekit/masterdata/GuardedMasterForm.h"

VE_REGISTER_GUARDED_MASTER(THrm100_01Form, (ck::MasterGuards{.parentField = "H100_003"}),
    ck::MasterTable{
        .className = "THrm100_01Form", .programCode = "HRM100", .table = "HRM100", .keyField = "H100_001",
        .captionId = "HRM10001001", .orderBy = "H100_002",
        // Combos find a department by its name, so names stay unique.
        .fields = {{.field = "H100_002", .textId = "HRM10001002", .required = true, .unique = true, .width = 200,
                    .maxLength = 50},
                   {.field = "H100_003", .textId = "HRM10001003", .kind = ck::MasterField::Lookup, .width = 200,
                    .lookupSql = "select K,N from (select 0 as K,'-' as N,0 as S union all"
                                 " select H100_001,H100_002,1 from HRM100) X order by S,N",
                    .defaultValue = 0},
                   {.field = "H100_004", .textId = "HRM10001004", .kind = ck::MasterField::Check, .width = 60,
                    .defaultValue = 1}},
        .references = {{.table = "HRM100", .column = "H100_003"},
                       {.table = "HRM150", .column = "H150_005"},
                       {.table = "PUR500A", .column = "P500A_008"},
                       {.table = "CSH500", .column = "C500_012"}}});

VE_REGISTER_MASTER_TABLE(THrm120_01Form, ck::MasterTable{
    .className = "THrm120_01Form", .programCode = "HRM120", .table = "HRM120", .keyField = "H120_001",
    .captionId = "HRM12001001", .orderBy = "H120_002",
    .fields = {{.field = "H120_002", .textId = "HRM12001002", .unique = true, .width = 100, .maxLength = 10},
               {.field = "H120_003", .textId = "HRM12001003", .required = true, .width = 200, .maxLength = 50}},
    .references = {{.table = "HRM150", .column = "H150_008"}}});

// States 1 (employed) and 2 (left) are what the personnel rules test for.
VE_REGISTER_GUARDED_MASTER(THrm130_01Form, (ck::MasterGuards{.fixedIds = {1, 2}}),
    ck::MasterTable{
        .className = "THrm130_01Form", .programCode = "HRM130", .table = "HRM130", .keyField = "H130_001",
        .captionId = "HRM13001001", .orderBy = "H130_002",
        .fields = {{.field = "H130_002", .textId = "HRM13001002", .unique = true, .width = 100, .maxLength = 10},
                   {.field = "H130_003", .textId = "HRM13001003", .required = true, .width = 200, .maxLength = 50}},
        .references = {{.table = "HRM150", .column = "H150_012"}}});

// Work orders name their executors in a bracketed id list.
VE_REGISTER_GUARDED_MASTER(THrm150_01Form, (ck::MasterGuards{.idLists = {{.table = "TAS520", .column = "T520_003"}}}),
    ck::MasterTable{
        .className = "THrm150_01Form", .programCode = "HRM150", .table = "HRM150", .keyField = "H150_001",
        .captionId = "HRM15001001", .orderBy = "H150_002",
        .fields = {{.field = "H150_002", .textId = "HRM15001002", .required = true, .unique = true, .width = 80,
                    .maxLength = 10},
                   {.field = "H150_003", .textId = "HRM15001003", .required = true, .width = 100, .maxLength = 30},
                   {.field = "H150_004", .textId = "HRM15001004", .width = 120, .maxLength = 50},
                   {.field = "H150_007", .textId = "HRM15001005", .width = 50, .maxLength = 2},
                   {.field = "H150_005", .textId = "HRM15001006", .kind = ck::MasterField::Lookup, .required = true,
                    .width = 120, .lookupSql = "select H100_001,H100_002 from HRM100 order by H100_002"},
                   {.field = "H150_008", .textId = "HRM15001007", .kind = ck::MasterField::Lookup, .width = 100,
                    .lookupSql = "select H120_001,H120_003 from HRM120 order by H120_002,H120_003"},
                   {.field = "H150_012", .textId = "HRM15001008", .kind = ck::MasterField::Lookup, .required = true,
                    .width = 80, .lookupSql = "select H130_001,H130_003 from HRM130 order by H130_001",
                    .defaultValue = 1},
                   {.field = "H150_011", .textId = "HRM15001009", .kind = ck::MasterField::Date, .width = 90,
                    .format = "yyyy-mm-dd"},
                   {.field = "H150_013", .textId = "HRM15001010", .kind = ck::MasterField::Date, .width = 90,
                    .format = "yyyy-mm-dd"},
                   {.field = "H150_010", .textId = "HRM15001011", .width = 150, .maxLength = 18},
                   {.field = "H150_022", .textId = "HRM15001012", .width = 80, .maxLength = 20},
                   {.field = "H150_017", .textId = "HRM15001013", .width = 110, .maxLength = 20},
                   {.field = "H150_015", .textId = "HRM15001014", .width = 200, .maxLength = 30},
                   {.field = "H150_020", .textId = "HRM15001015", .kind = ck::MasterField::Check, .width = 60,
                    .defaultValue = 1},
                   {.field = "H150_023", .textId = "HRM15001016", .width = 200, .maxLength = 30}},
        .references = {{.table = "TAS500", .column = "T500_023"},
                       {.table = "TAS510", .column = "T510_024"},
                       {.table = "TAS531", .column = "T531_003"},
                       {.table = "ORD500A", .column = "O500A_005"},
                       {.table = "ORD510A", .column = "O510A_005"},
                       {.table = "PUR500A", .column = "P500A_007"},
                       {.table = "PUR510A", .column = "P510A_005"},
                       {.table = "SER500", .column = "S500_010"},
                       {.table = "SER510", .column = "S510_004"},
                       {.table = "SER522", .column = "S522_004"},
                       {.table = "CWA500", .column = "C500_004"},
                       {.table = "PAY500", .column = "P500_004"},
                       {.table = "CSH500", .column = "C500_013"},
                       {.table = "CSH550", .column = "C550_006"},
                       {.table = "HRM151", .column = "H151_001"},
                       {.table = "HRM152", .column = "H152_001"},
                       {.table = "HRM153", .column = "H153_001"},
                       {.table = "HRM154", .column = "H154_001"},
                       {.table = "HRM155", .column = "H155_001"},
                       {.table = "HRM156", .column = "H156_001"},
                       {.table = "HRM157", .column = "H157_001"},
                       {.table = "HRM158", .column = "H158_001"},
                       {.table = "HRM159", .column = "H159_001"}}});
