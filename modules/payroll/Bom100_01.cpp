// The piece-work masters on CoreKit's master-data form: production
// processes (BOM100) and routing rates (BOM110), one rate per item and
// process. A process that rates or piece work name is not deleted; a rate's
// item and process are its key.
#include "corekit/ui/MasterDataForm.h"

VE_REGISTER_MASTER_TABLE(TBom100_01Form, ck::MasterTable{
    .className = "TBom100_01Form", .programCode = "BOM100", .table = "BOM100", .keyField = "B100_001",
    .captionId = "BOM10001001", .orderBy = "B100_002",
    .fields = {{.field = "B100_002", .textId = "BOM10001002", .required = true, .unique = true, .width = 100,
                .maxLength = 10},
               {.field = "B100_003", .textId = "BOM10001003", .required = true, .width = 220, .maxLength = 50}},
    .references = {{.table = "BOM110", .column = "B110_002"}, {.table = "PAY520", .column = "P520_005"}}});

VE_REGISTER_MASTER_TABLE(TBom110_01Form, ck::MasterTable{
    .className = "TBom110_01Form", .programCode = "BOM110", .table = "BOM110",
    .keyFields = {"B110_001", "B110_002"}, .captionId = "BOM11001001", .orderBy = "B110_001,B110_002",
    .fields = {{.field = "B110_001", .textId = "BOM11001002", .kind = ck::MasterField::Lookup, .width = 220,
                .lookupSql = "select I150_001,I150_002||' '||I150_003 from INV150 order by I150_002"},
               {.field = "B110_002", .textId = "BOM11001003", .kind = ck::MasterField::Lookup, .width = 180,
                .lookupSql = "select B100_001,B100_002||' '||B100_003 from BOM100 order by B100_002"},
               {.field = "B110_003", .textId = "BOM11001004", .kind = ck::MasterField::Float, .width = 200,
                .format = ",0.00", .defaultValue = 0},
               {.field = "B110_004", .textId = "BOM11001005", .kind = ck::MasterField::Float, .width = 130,
                .format = ",0.00", .defaultValue = 0}}});
