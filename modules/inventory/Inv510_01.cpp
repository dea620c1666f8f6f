/*
 * Lists transfers for a date range, starting with the database server's month and searching as
 * soon as the form is built. The inherited document list drives the work and calls the overrides
 * here for the query, the number of the current row and the entry dialog to run.
 */
#include "Inv510_01.h"

#include "Inv510_02.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/ui/DateEdit.h"

VE_REGISTER_FORM(TInv510_01Form);

using namespace inv;

TInv510_01Form::TInv510_01Form(QWidget *parent) : InvDocumentList(QStringLiteral("INV510"), parent)
{
    setListColumns({{"I510A_001", "INV51001005", 130},
                    {"I550_002", "INV51001006", 70},
                    {"I550_003", "INV51001007", 110},
                    {"I510A_003", "INV51001008", 160},
                    {"I510A_004", "INV51001009", 90, {}, QStringLiteral("yyyy-MM-dd")},
                    {"FOutWhsID", "INV51001010", 80},
                    {"FOutWhsName", "INV51001011", 110},
                    {"FInWhsID", "INV51001012", 80},
                    {"FInWhsName", "INV51001013", 110},
                    {"I510A_010", "INV51001015", 130, {}, QStringLiteral("yyyy-MM-dd hh:mm")},
                    {"I510A_011", "INV51001016", 80},
                    {"I510A_012", "INV51001017", 130, {}, QStringLiteral("yyyy-MM-dd hh:mm")},
                    {"I510A_013", "INV51001018", 80},
                    {"I510A_014", "INV51001019", 50, Qt::AlignCenter, ck::kCheckBoxFormat}});
    // During construction this call resolves to this class's own SetInterface, which runs the
    // inherited one first and then sets the title and range labels.
    SetInterface();
    runAction([this] {
        // The dates have to be set before the search, which would otherwise run without the
        // intended month.
        ck::setServerMonth(edtFromDate, edtToDate, db());
        sbSearchClick();
    });
}

void TInv510_01Form::SetInterface()
{
    InvDocumentList::SetInterface();
    setWindowTitle(text("INV51001001"));
    setRangeTexts("INV51001003", "INV51001004");
}

// The statement comes ready from transferListSql; no parameters are added here.
QString TInv510_01Form::searchSql(QVariantList &)
{
    return transferListSql();
}

// The number is read from the query's current row, so I510A_001 has to stay in the list query.
QString TInv510_01Form::currentNumber() const
{
    return ADOQuery1.value(QStringLiteral("I510A_001")).toString();
}

bool TInv510_01Form::runEntryDialog(const QString &number, const QString &mode)
{
    return runEntry<TInv510_02Form>(this, number, mode);
}
