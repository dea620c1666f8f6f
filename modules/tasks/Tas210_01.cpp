/*
 * Shows planned work in a date range as rows held in an in-memory data set, seen by employee or by
 * customer. The two combo boxes and the two dates feed workAssignments, and each search rebuilds
 * the data set's fields and rows from its result. The field labels depend on the chosen view, and
 * both the grid captions and the report titles are taken from them. A double click opens the task
 * of the current row.
 */
#include "Tas210_01.h"

#include "Tas510_02.h"
#include "TaskForms.h"

#include "corekit/analysis/AnalysisForm.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/AppStatus.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"
#include "corekit/ui/FilterDialog.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

VE_REGISTER_FORM(TTas210_01Form);

using namespace tas;

TTas210_01Form::TTas210_01Form(QWidget *parent) : TBas200_11Form(QStringLiteral("TAS210"), parent)
{
    setObjectName(QStringLiteral("Tas210_01Form"));
    lblType = new QLabel(Panel1);
    cbType = makeCombo(Panel1, "cbType");
    lblType->setBuddy(cbType);
    lblOption = new QLabel(Panel1);
    cbOption = makeCombo(Panel1, "cbOption");
    lblOption->setBuddy(cbOption);
    lblDate = new QLabel(Panel1);
    edtFromDate = makeDate(Panel1, "edtFromDate");
    edtToDate = makeDate(Panel1, "edtToDate");
    lblDate->setBuddy(edtFromDate);
    sbSearch = new QPushButton(Panel1);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    // The order of this list is the order on the panel, from left to right.
    for (QWidget *w : std::initializer_list<QWidget *>{lblType, cbType, lblOption, cbOption, lblDate, edtFromDate,
                                                        edtToDate, sbSearch})
        Panel1Layout->addWidget(w);
    Panel1Layout->addStretch(1);
    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });
    const QString date = QStringLiteral("yyyy-mm-dd");
    // The captions stay empty here because three of them change with the chosen view;
    // sbSearchClick fills them in from the field labels. The names must match the fields added
    // there.
    dxDBGrid1->setColumns({{"FCode", QString(), 90},
                           {"FName", QString(), 120},
                           {"FType", QString(), 120},
                           {"FStartDate", QString(), 90, {}, date},
                           {"FEndDate", QString(), 90, {}, date},
                           {"FTaskCode", QString(), 100},
                           {"FTaskName", QString(), 180}});
    // SetInterface must precede the search, since it fills the combo boxes, and the dates must be
    // set before it too. The week is taken from the server's date, not from this computer's clock.
    runAction([this] {
        SetInterface();
        const auto [from, to] = weekOf(Commfun::GetServerDate(db()).date());
        edtFromDate->setDate(from);
        edtToDate->setDate(to);
        sbSearchClick();
    });
}

void TTas210_01Form::SetInterface()
{
    TBas200_11Form::SetInterface();
    setWindowTitle(text("TAS21001001"));
    lblType->setText(text("TAS21001002"));
    lblOption->setText(text("TAS21001003"));
    lblDate->setText(text("TAS21001004"));
    sbSearch->setText(text("TAS21001005"));
    // Clearing a combo box resets its index to -1, so the choices are saved first and restored
    // after the refill. On the first call the boxes are still empty and max turns -1 into 0, which
    // selects the first entry.
    const int type = std::max(0, cbType->currentIndex());
    const int option = std::max(0, cbOption->currentIndex());
    cbType->clear();
    cbType->addItems({text("TAS21001006"), text("TAS21001007")});
    cbType->setCurrentIndex(type);
    cbOption->clear();
    cbOption->addItems({text("TAS21001008"), text("TAS21001009"), text("TAS21001010")});
    cbOption->setCurrentIndex(option);
}

void TTas210_01Form::RefreshEvent()
{
    TBas200_11Form::RefreshEvent();
    sbSearchClick();
}

// Rebuilds the data set from scratch on each search. The rows are fetched before the old data set
// is closed, and a date range that beginRangeSearch turns down leaves the old rows in place.
void TTas210_01Form::sbSearchClick()
{
    // The returned object is also held in a named variable, so it lives until the method ends and
    // spans the query and the refill.
    const auto wait = ck::beginRangeSearch(edtFromDate, edtToDate);
    if (!wait)
        return;
    // Only index 1 gives the customer view; index 0 and an empty selection (-1) both give the
    // employee view.
    const bool byEmployee = cbType->currentIndex() != 1;
    // The clamp keeps the cast within the three scopes: an index of -1 becomes 0.
    const QList<AssignmentRow> rows =
        workAssignments(db(), byEmployee, AssignmentScope(std::clamp(cbOption->currentIndex(), 0, 2)),
                        edtFromDate->date(), edtToDate->date());
    // The controls stay detached until the new rows are in and the cursor is on the first one, so
    // the grid does not follow each appended record.
    ADODataSet1.disableControls();
    ADODataSet1.close();
    ADODataSet1.clearFields();
    // Fields can only be laid out anew after close and clearFields. FCode, FName and FType keep
    // their names in both views, so the grid columns stay bound while their labels change.
    ADODataSet1.addField(QStringLiteral("FCode"), ck::FieldType::String, 30,
                         text(byEmployee ? "TAS21001018" : "TAS21001020"));
    ADODataSet1.addField(QStringLiteral("FName"), ck::FieldType::String, 50,
                         text(byEmployee ? "TAS21001019" : "TAS21001021"));
    ADODataSet1.addField(QStringLiteral("FType"), ck::FieldType::String, 30,
                         text(byEmployee ? "TAS21001024" : "TAS21001025"));
    ADODataSet1.addField(QStringLiteral("FStartDate"), ck::FieldType::DateTime, 0, text("TAS21001026"));
    ADODataSet1.addField(QStringLiteral("FEndDate"), ck::FieldType::DateTime, 0, text("TAS21001027"));
    ADODataSet1.addField(QStringLiteral("FTaskCode"), ck::FieldType::String, 30, text("TAS21001022"));
    ADODataSet1.addField(QStringLiteral("FTaskName"), ck::FieldType::String, 50, text("TAS21001023"));
    ADODataSet1.createDataSet();
    // The values are positional and must follow the order of the addField calls above.
    for (const AssignmentRow &r : rows)
        ADODataSet1.appendRecord({r.code, r.name, r.type, r.startDate, r.endDate, r.taskCode, r.taskName});
    // Carries the labels just chosen over to the grid; without this the columns would keep the
    // captions of the previous view.
    for (const QString &f : ADODataSet1.fieldNames())
        dxDBGrid1->setColumnCaption(f, ADODataSet1.field(f).displayLabel);
    ADODataSet1.first();
    ADODataSet1.enableControls();
    takeRecordCount();
}

// A row may have no task code, and then there is nothing to open. The code is copied into the
// action, so it does not depend on the cursor staying on this row while the dialog is open.
void TTas210_01Form::dxDBGrid1DblClick()
{
    TBas200_11Form::dxDBGrid1DblClick();
    if (!ADODataSet1.isActive() || ADODataSet1.isEmpty() || ADODataSet1.row() < 0)
        return;
    const QString task = ADODataSet1.value(QStringLiteral("FTaskCode")).toString();
    if (task.isEmpty())
        return;
    runAction([this, task] {
        TTas510_02Form dialog(this);
        dialog.OpenData(task);
        runDialog(dialog);
    });
}

// The fixed names give the filter labels and values. Any other name that matches a field gives
// that field's label and not its data, so the report's column titles follow the view last
// searched, even if the combo box has been changed since.
void TTas210_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    TBas200_11Form::ReportGetValue(name, value);
    if (name == QLatin1String("AType"))
        value = lblType->text();
    else if (name == QLatin1String("ATypeValue"))
        value = cbType->currentText();
    else if (name == QLatin1String("AOption"))
        value = lblOption->text();
    else if (name == QLatin1String("AOptionValue"))
        value = cbOption->currentText();
    else if (name == QLatin1String("ADate"))
        value = lblDate->text();
    else if (name == QLatin1String("AFromDate"))
        value = edtFromDate->text();
    else if (name == QLatin1String("AToDate"))
        value = edtToDate->text();
    else if (ADODataSet1.hasField(name))
        value = ADODataSet1.field(name).displayLabel;
}
