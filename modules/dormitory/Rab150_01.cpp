/*
 * Shows and edits meal records, joining the shared list form to the meal rules. The constructor
 * ties each box to its R150 or H150 column, wires the signals and loads the list. On leaving the
 * employee box the typed number is looked up and the name filled in; leaving the count or price
 * box recomputes the amount through mealAmount. Saving packs the boxes into one Meal and passes it
 * to saveMeal, so the database work happens there and not in the form.
 */
#include "Rab150_01.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/ui/DateEdit.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

VE_REGISTER_FORM(TRab150_01Form);

using namespace rab;

namespace {

// Pairs each caption id with the number kept in R150_002. Both the combo box and the list column
// read this table, so changing a number here changes what existing rows are shown as.
const QList<std::pair<const char *, int>> kKinds{
    {"RAB15001012", 1}, {"RAB15001013", 2}, {"RAB15001014", 3}, {"RAB15001015", 4}};
const QString kKindText = QStringLiteral("FKindName");

} // namespace

TRab150_01Form::TRab150_01Form(QWidget *parent) : RecordListForm(QStringLiteral("RAB150"), parent), qryEmployees(&db())
{
    setObjectName(QStringLiteral("Rab150_01Form"));
    m_keyField = QStringLiteral("R150_009");
    ADOQuery1.declareField({.name = kKindText, .type = ck::FieldType::String, .size = 20, .calculated = true});
    // The rows hold only the number, so the text is looked up for each record: a stored 3 gives
    // the caption of RAB15001014, and a number missing from kKinds gives an empty cell.
    ADOQuery1.setOnCalcFields([](ck::CalcRecord &r) { r.setValue(kKindText, captionOf(kKinds, r.value("R150_002"))); });
    setListColumns({{"H150_002", "RAB15001002", 80},
                    {"H150_003", "RAB15001003", 100},
                    {kKindText, "RAB15001004", 70},
                    {"R150_003", "RAB15001005", 60, Qt::AlignRight},
                    {"R150_004", "RAB15001006", 90, {}, kDateFormat},
                    {"R150_005", "RAB15001007", 90, {}, kDateFormat},
                    {"R150_006", "RAB15001008", 80, Qt::AlignRight, kPriceFormat},
                    {"R150_007", "RAB15001009", 90, Qt::AlignRight, kMoneyFormat},
                    {"R150_008", "RAB15001010", 180}});

    CodeBox employee = addCodeBox("RAB15001002", "Edit1", "SpeedButton1", "H150_002", "H150_003", 10);
    Edit1 = employee.edit;
    SpeedButton1 = employee.button;
    edtName = employee.name;
    cbKind = addRow("RAB15001004", new QComboBox, "R150_002");
    cbKind->setObjectName(QStringLiteral("cbKind"));
    edtCount = addRow("RAB15001005", makeInteger("edtCount"), "R150_003");
    edtPrice = addRow("RAB15001008", makeNumber("edtPrice"), "R150_006");
    dtpStart = addRow("RAB15001006", new ck::DateEdit, "R150_004");
    dtpEnd = addRow("RAB15001007", new ck::DateEdit, "R150_005");
    edtAmount = addRow("RAB15001009", makeMoney("edtAmount"), "R150_007");
    edtRemark = addRow("RAB15001010", makeText("edtRemark", 30), "R150_008");
    m_reportVariables = {{"H150_002", "RAB15001002"}, {"H150_003", "RAB15001003"}, {"R150_002", "RAB15001004"},
                         {"R150_003", "RAB15001005"}, {"R150_004", "RAB15001006"}, {"R150_005", "RAB15001007"},
                         {"R150_006", "RAB15001008"}, {"R150_007", "RAB15001009"}, {"R150_008", "RAB15001010"}};

    connect(Edit1, &QLineEdit::editingFinished, this, whileEditing(this, &TRab150_01Form::Edit1Exit));
    connect(SpeedButton1, &QToolButton::clicked, this, whileEditing(this, &TRab150_01Form::SpeedButton1Click));
    connect(edtCount, &QLineEdit::editingFinished, this, whileEditing(this, &TRab150_01Form::computeAmount));
    connect(edtPrice, &QLineEdit::editingFinished, this, whileEditing(this, &TRab150_01Form::computeAmount));

    resize(1000, 640);
    SetInterface();
    // SetInterface has already filled cbKind, so GetDataInfo meets a combo box that has its items.
    runAction([this] {
        const ck::SqlFragment list = rab::mealListQuery();
        openList(list.sql, list.params);
        GetDataInfo();
    });
}

void TRab150_01Form::SetInterface()
{
    RecordListForm::SetInterface();
    // Filling again is harmless to the choice made, because fillCaptions restores the selected
    // index.
    fillCaptions(cbKind, kKinds);
}

bool TRab150_01Form::Edit1Exit()
{
    return leaveEmployee(Edit1, edtName);
}

void TRab150_01Form::SpeedButton1Click()
{
    pickEmployee(this, qryEmployees, Edit1, edtName, "RAB15001002", "RAB15001003");
}

void TRab150_01Form::computeAmount()
{
    // A blank count or price leaves the amount as it stands, and so does a mealAmount without a
    // result; an amount typed by hand survives both.
    if (edtCount->text().trimmed().isEmpty() || edtPrice->text().trimmed().isEmpty())
        return;
    if (const auto amount = mealAmount(edtCount->text(), edtPrice->text()))
        edtAmount->setText(amountText(*amount));
}

SaveResult TRab150_01Form::saveRecord()
{
    // With no kind selected comboValue hands over 0, which lies outside the stored range 1 to 4.
    // The numbers go over as text, so no precision is lost in a double on the way.
    return saveMeal(db(), Meal{editedId(), Edit1->text(), comboValue(cbKind, 0), edtCount->text(), dtpStart->date(),
                               dtpEnd->date(), edtPrice->text(), edtAmount->text(), edtRemark->text()});
}

Problems TRab150_01Form::deleteRecord(qint64 id)
{
    return deleteMeal(db(), id);
}
