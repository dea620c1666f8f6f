// Currencies and payment terms, shared by sales, purchasing and the cashier.
#include "corekit/masterdata/MasterTable.h"
#include "corekit/ui/MasterDataForm.h"

// The base currency is chosen when the account set is created; its flag is
// shown, not edited, so no set ever gets a second one.
VE_REGISTER_MASTER_TABLE(TGld100_01Form, ck::MasterTable{
    .className = "TGld100_01Form", .programCode = "GLD100", .table = "GLD100", .keyField = "G100_001",
    .captionId = "GLD10001001", .orderBy = "G100_002",
    .fields = {{.field = "G100_002", .textId = "GLD10001002", .required = true, .unique = true, .width = 80,
                .maxLength = 10},
               {.field = "G100_003", .textId = "GLD10001003", .required = true, .width = 160, .maxLength = 30},
               {.field = "G100_006", .textId = "GLD10001004", .width = 60, .maxLength = 10},
               {.field = "G100_005", .textId = "GLD10001005", .kind = ck::MasterField::Float, .required = true,
                .width = 100, .format = ",0.000000", .defaultValue = 1},
               {.field = "G100_004", .textId = "GLD10001006", .kind = ck::MasterField::Check, .width = 70,
                .inEdit = false, .defaultValue = 0}},
    .references = {{.table = "ORD130", .column = "O130_002"},
                   {.table = "ORD500A", .column = "O500A_007"},
                   {.table = "ORD510A", .column = "O510A_007"},
                   {.table = "PUR510A", .column = "P510A_007"},
                   {.table = "CSH550", .column = "C550_005"}}});

// The single field is the caption, the sort order and the unique value at once. Texts are trimmed
// before the unique search, so "30 days " collides with a stored "30 days", while saving a row
// under its unchanged name passes because its own id is left out of the search. The three document
// tables hold G110_001, not the text: renaming a term is allowed while documents use it, and they
// then lead to the new name. Deleting it is refused as soon as one of them has a row with that id,
// ORD500A being asked first.
VE_REGISTER_MASTER_TABLE(TGld110_01Form, ck::MasterTable{
    .className = "TGld110_01Form", .programCode = "GLD110", .table = "GLD110", .keyField = "G110_001",
    .captionId = "GLD11001001", .orderBy = "G110_002",
    .fields = {{.field = "G110_002", .textId = "GLD11001002", .required = true, .unique = true, .width = 240,
                .maxLength = 50}},
    .references = {{.table = "ORD500A", .column = "O500A_009"},
                   {.table = "ORD510A", .column = "O510A_009"},
                   {.table = "PUR510A", .column = "P510A_009"}}});

// Sales and quotation types.
VE_REGISTER_MASTER_TABLE(TOrd100_01Form, ck::MasterTable{
    .className = "TOrd100_01Form", .programCode = "ORD100", .table = "ORD100", .keyField = "O100_001",
    .captionId = "ORD10001001", .orderBy = "O100_002",
    .fields = {{.field = "O100_002", .textId = "ORD10001002", .required = true, .unique = true, .width = 240,
                .maxLength = 50}},
    .references = {{.table = "ORD500A", .column = "O500A_002"}, {.table = "ORD510A", .column = "O510A_002"}}});
