// TCwa160_01Form: the transaction reasons of attendance and payroll (CWA160)
// on CoreKit's master-data form. Codes are what users type and pick, so they
// stay unique; a reason that transactions carry is not deleted.
#include "corekit/ui/MasterDataForm.h"

VE_REGISTER_MASTER_TABLE(TCwa160_01Form, ck::MasterTable{
    .className = "TCwa160_01Form", .programCode = "CWA160", .table = "CWA160", .keyField = "C160_001",
    .captionId = "CWA16001001", .orderBy = "C160_002",
    .fields = {{.field = "C160_002", .textId = "CWA16001002", .required = true, .unique = true, .width = 90,
                .maxLength = 6},
               {.field = "C160_003", .textId = "CWA16001003", .width = 220, .maxLength = 30},
               {.field = "C160_005", .textId = "CWA16001004", .kind = ck::MasterField::Float, .width = 100,
                .format = ",0.00"}},
    .references = {{.table = "CWA500", .column = "C500_002"}, {.table = "PAY500", .column = "P500_002"}}});
