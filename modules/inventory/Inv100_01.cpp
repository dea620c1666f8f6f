/*
 * Maintains warehouses and storage locations with one form class that differs only by a table
 * description and a flag. The descriptions tell the shared master-data form which fields to show
 * and check. Saving passes through TableBeforePost, which adds the one check the description
 * cannot express, and then TableAfterPost, which fills in the scope rows. Deleting runs its own
 * sequence in DeleteEvent. A step that refuses ends the action through ck::abortAction, so nothing
 * after it runs.
 */
#include "Inv100_01.h"

#include "InvForms.h"
#include "InvRules.h"
#include "InvTexts.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"

VE_REGISTER_FORM(TInv100_01Form);
VE_REGISTER_FORM(TInv110_01Form);

namespace {

const ck::MasterTable &warehouseTable()
{
    // Built on the first call and kept until the program ends, so the reference handed to the form
    // outlives every form.
    static const ck::MasterTable table{
        .className = "TInv100_01Form", .programCode = "INV100", .table = "INV100", .keyField = "I100_001",
        .captionId = "INV10001001", .orderBy = "I100_002",
        .fields = {{.field = "I100_002", .textId = "INV100002", .required = true, .unique = true, .width = 100,
                    .maxLength = 20},
                   {.field = "I100_003", .textId = "INV100003", .required = true, .width = 220, .maxLength = 50}},
        .references = {}};
    return table;
}

// The code field I110_003 is not marked unique here, because R1 may exist in two warehouses at
// once. The check on the pair of warehouse and code is made in TableBeforePost instead.
const ck::MasterTable &locationTable()
{
    static const ck::MasterTable table{
        .className = "TInv110_01Form", .programCode = "INV110", .table = "INV110", .keyField = "I110_001",
        .captionId = "INV11001001", .orderBy = "I110_002,I110_003",
        .fields = {{.field = "I110_002", .textId = "INV110002", .kind = ck::MasterField::Lookup, .required = true,
                    .width = 160, .lookupSql = "select I100_001,I100_003 from INV100 order by I100_002"},
                   {.field = "I110_003", .textId = "INV110003", .required = true, .width = 100, .maxLength = 20},
                   {.field = "I110_004", .textId = "INV110004", .required = true, .width = 220, .maxLength = 50}},
        .references = {}};
    return table;
}

} // namespace

namespace inv {

InvPlaceForm::InvPlaceForm(const ck::MasterTable &table, bool warehouse, QWidget *parent)
    : ck::TMasterDataForm(table, parent), m_warehouse(warehouse)
{
}

void InvPlaceForm::TableBeforePost()
{
    ck::TMasterDataForm::TableBeforePost();
    if (m_warehouse)
        return;
    // On an update the row's own key goes along, so that saving a location with its code unchanged
    // need not clash with itself. A new row has no key yet and passes a null one.
    const QVariant key = mode() == EditMode::Update ? currentKey() : QVariant();
    if (locationCodeTaken(db(), ADOQuery1.value(QStringLiteral("I110_002")).toLongLong(),
                          ADOQuery1.value(QStringLiteral("I110_003")).toString(), key)) {
        ck::showAbout(ck::Message::Kind::Info, QString::fromLatin1(texts::kTaken), text("INV110003"));
        if (QWidget *w = editorOf(QStringLiteral("I110_003")))
            w->setFocus(Qt::OtherFocusReason);
        ck::abortAction();
    }
}

void InvPlaceForm::TableAfterPost()
{
    ck::TMasterDataForm::TableAfterPost();
    // In the save's transaction: a place is never without its scope rows.
    completePlaceScope(db());
}

void InvPlaceForm::DeleteEvent()
{
    // Use is checked before the question, so nobody is asked to confirm a delete that is already
    // known to be refused. The result of deletePlace is tested as well, since the database may
    // change while the dialog is open. Any answer but yes ends the action, and no is the default.
    const qint64 id = currentKey().toLongLong();
    if (!showResult({placeInUse(db(), m_warehouse, id), {}}))
        ck::abortAction();
    if (Commfun::ShowDialog(QStringLiteral("UMS10000008"), 0, ck::kDefaultNo) != ck::kAnswerYes)
        ck::abortAction();
    if (!showResult(deletePlace(db(), m_warehouse, id)))
        ck::abortAction();
}

} // namespace inv

TInv100_01Form::TInv100_01Form(QWidget *parent) : InvPlaceForm(warehouseTable(), true, parent) {}

TInv110_01Form::TInv110_01Form(QWidget *parent) : InvPlaceForm(locationTable(), false, parent) {}
