/*
 * Shows one call in a dialog and collects what was entered. The constructor creates the controls,
 * lays them out and fills the boxes that do not depend on the call. showValues() then spreads a
 * record over the controls, and readValues() gathers them into the same S500 columns for saving.
 * The machine box depends on the customer box, so it is refilled whenever a user picks a customer
 * or a record is shown. What is shown only is left out of readValues(), so the dialog does not
 * hand it on as input.
 */
#include "Ser500_02.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTimeEdit>

using namespace ser;

// The lists and the service workbench open the dialog by class name.
VE_REGISTER_FORM(TSer500_02Form);

namespace {

// Makes a box that code can fill but the user cannot type in or reach with the Tab key or a click.
QLineEdit *shownOnly(QWidget *parent, const char *name)
{
    QLineEdit *e = makeText(parent, 0, name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Drops the time of day: 5 March 2024 14:30 gives "2024-03-05". A missing value gives an empty
// text.
QString dayText(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? v.toDateTime().date().toString(Qt::ISODate) : QString();
}

} // namespace

TSer500_02Form::TSer500_02Form(QWidget *parent)
    : SerEntryDialog(Document::Call, QStringLiteral("SER50002001"), parent)
{
    makeCodeBox();
    edtName = makeText(this, 50, "edtName");
    cbClass = makeCombo(this, "cbClass");
    edtPriority = new QSpinBox(this);
    edtPriority->setObjectName(QStringLiteral("edtPriority"));
    // The spin box cuts any value to this range: a priority of 150 would be shown, and then read
    // back, as 100.
    edtPriority->setRange(0, 100);
    cbType = makeCombo(this, "cbType");
    // The position in the box is the code stored in S500_006, so the order of these texts must not
    // change. The call list turns codes into text with the same list. The same holds for cbKind
    // and S500_015.
    cbType->addItems(loadTexts(QStringLiteral("SER50001"), 47, 4));
    edtDate = makeDate(this, "edtDate");
    edtTime = new QTimeEdit(this);
    edtTime->setObjectName(QStringLiteral("edtTime"));
    edtTime->setDisplayFormat(QStringLiteral("HH:mm"));
    edtAnswer = new QDoubleSpinBox(this);
    edtAnswer->setObjectName(QStringLiteral("edtAnswer"));
    edtAnswer->setDecimals(2);
    edtAnswer->setRange(0, 999999.99);
    cbEmployee = makeCombo(this, "cbEmployee");
    edtCaller = makeText(this, 20, "edtCaller");
    edtDept = makeText(this, 20, "edtDept");
    edtPosition = makeText(this, 20, "edtPosition");
    edtPhone = makeText(this, 20, "edtPhone");
    cbKind = makeCombo(this, "cbKind");
    cbKind->addItems(loadTexts(QStringLiteral("SER50001"), 44, 3));
    edtDocument = makeText(this, 30, "edtDocument");
    cbCustomer = makeCombo(this, "cbCustomer");
    cbMachine = makeCombo(this, "cbMachine");
    edtMaintFrom = makeDate(this, "edtMaintFrom");
    edtMaintTo = makeDate(this, "edtMaintTo");
    edtRenewFrom = makeDate(this, "edtRenewFrom");
    edtRenewTo = makeDate(this, "edtRenewTo");
    cbQuoted = new QCheckBox(this);
    cbQuoted->setObjectName(QStringLiteral("cbQuoted"));
    edtSource = new QSpinBox(this);
    edtSource->setObjectName(QStringLiteral("edtSource"));
    edtSource->setRange(0, 32767);
    mmContent = new QPlainTextEdit(this);
    mmContent->setObjectName(QStringLiteral("mmContent"));
    edtState = shownOnly(this, "edtState");
    edtStart = shownOnly(this, "edtStart");
    edtFinish = shownOnly(this, "edtFinish");
    cbDispatched = new QCheckBox(this);
    cbDispatched->setObjectName(QStringLiteral("cbDispatched"));
    cbDispatched->setEnabled(false);
    addRows({{"SER50001002", edtCode, true},
             {"SER50001003", edtName},
             {"SER50001005", cbClass, true},
             {"SER50001006", edtPriority},
             {"SER50001007", cbType, true},
             {"SER50001008", edtDate, true},
             {"SER50001009", edtTime, true},
             {"SER50001010", edtAnswer},
             {"SER50001059", cbEmployee, true},
             {"SER50001012", edtCaller},
             {"SER50001013", edtDept},
             {"SER50001014", edtPosition},
             {"SER50001015", edtPhone}});
    addColumn();
    addRows({{"SER50001016", cbKind},
             {"SER50001017", edtDocument},
             {"SER50001019", cbCustomer, true},
             {"SER50002002", cbMachine},
             {"SER50001034", edtMaintFrom},
             {"SER50001035", edtMaintTo},
             {"SER50001036", edtRenewFrom},
             {"SER50001037", edtRenewTo},
             {"SER50001038", edtSource},
             {"SER50001033", cbQuoted},
             {"SER50001004", edtState},
             {"SER50001026", cbDispatched},
             {"SER50002003", edtStart},
             {"SER50002004", edtFinish}});
    // These four are laid out with addRows() like the rest but must not stay among the controls
    // that can be edited.
    m_editors.removeAll(edtState);
    m_editors.removeAll(edtStart);
    m_editors.removeAll(edtFinish);
    m_editors.removeAll(cbDispatched);
    auto *content = new QWidget(this);
    auto *contentRows = new QFormLayout(content);
    contentRows->setContentsMargins(0, 0, 0, 0);
    auto *contentLabel = new QLabel(Commfun::GetDBString(QStringLiteral("SER50002005"), 1), content);
    contentLabel->setBuddy(mmContent);
    contentRows->addRow(contentLabel, mmContent);
    mmContent->setMinimumHeight(60);
    addBelow(content, 1);
    // The content box is placed without addRows(), so it has to be entered among the editable
    // controls by hand.
    m_editors.append(mmContent);
    // The machine box is not filled here, as it needs a customer first. In the category query the
    // last condition ignores a category that is its own parent: category 5 with parent 5 still
    // counts as having nothing below it, but drops out once a category 6 names 5 as its parent.
    runAction([this] {
        // Calls are filed in categories without sub-categories.
        fillCombo(cbClass, QStringLiteral("select A.S100_001,A.S100_002 from SER100 A where not exists "
                                          "(select 1 from SER100 B where B.S100_003=A.S100_001 and "
                                          "B.S100_001<>A.S100_001) order by A.S100_002"));
        fillEmployeeBox(cbEmployee);
        fillCustomerBox(cbCustomer);
    });
    // The former machine belongs to the former customer, so nothing is passed on and the blank
    // entry is chosen. The signal comes only from a user's choice; showValues() therefore has to
    // call fillMachines() itself.
    connect(cbCustomer, &QComboBox::activated, this, [this] { runAction([this] { fillMachines({}, {}); }); });
    connect(cbClass, &QComboBox::activated, this, [this] {
        if (FMode != QLatin1String("ADD"))
            return;
        // A new call takes its category's priority.
        runAction([this] {
            const QVariant p =
                db().value(QStringLiteral("select S100_006 from SER100 where S100_001=?"), {comboId(cbClass)});
            // If the category has no priority, or no category is chosen, the box keeps the number
            // it holds.
            if (p.isValid() && !p.isNull())
                edtPriority->setValue(p.toInt());
        });
    });
    setEditable(false);
}

// Rebuilds the box for the customer now chosen in cbCustomer, so that box must be set beforehand.
// Product and serial number name the entry to select; an invalid product selects the blank one.
// Each machine entry carries both as its data, from which readValues() takes them.
void TSer500_02Form::fillMachines(const QVariant &product, const QString &serial)
{
    cbMachine->clear();
    cbMachine->addItem(QString());
    // Entry 0 is the blank one and machines start at 1, so 0 can also mean that the stored product
    // was not found.
    int chosen = 0;
    for (const Machine &m : customerMachines(db(), comboId(cbCustomer))) {
        cbMachine->addItem(m.serial.isEmpty() ? m.itemText : m.itemText + QStringLiteral(" / ") + m.serial,
                           QVariantList{m.item, m.serial});
        // Both parts must match, since a customer may have the same product twice: product 7 with
        // serial A1 must not select product 7 with serial A2.
        if (product.isValid() && !product.isNull() && m.item == product.toLongLong() && m.serial == serial)
            chosen = cbMachine->count() - 1;
    }
    // A stored product that is no longer among the machines is still shown.
    if (chosen == 0 && product.isValid() && !product.isNull()) {
        // Without coalesce a missing I150_003 would make the whole text null and hide the part
        // that is there.
        const QString item = db().value(QStringLiteral("select I150_002 || ' ' || coalesce(I150_003,'') from INV150 "
                                                       "where I150_001=?"),
                                         {product})
                                 .toString();
        // The entry carries the stored pair as its data, so saving the call without touching the
        // box keeps product and serial number.
        cbMachine->addItem(serial.isEmpty() ? item : item + QStringLiteral(" / ") + serial, QVariantList{product, serial});
        chosen = cbMachine->count() - 1;
    }
    cbMachine->setCurrentIndex(chosen);
}

void TSer500_02Form::showValues(const Values &v)
{
    const auto dateBox = [&](ck::DateEdit *box, const char *column) { showDate(box, v.value(QLatin1String(column))); };
    edtName->setText(v.value(QStringLiteral("S500_002")).toString());
    selectComboId(cbClass, v.value(QStringLiteral("S500_004")));
    edtPriority->setValue(v.value(QStringLiteral("S500_005")).toInt());
    // The null test matters because toInt() turns null into 0, which would select the first type;
    // -1 leaves the box without a choice.
    cbType->setCurrentIndex(v.value(QStringLiteral("S500_006")).isNull() ? -1 : v.value(QStringLiteral("S500_006")).toInt());
    dateBox(edtDate, "S500_007");
    // The time is stored as minutes since midnight: 870 gives 14:30. The upper bound of 1439 is
    // 23:59, as 1440 would make hour 24, which QTime does not accept.
    const int minutes = qBound(0, v.value(QStringLiteral("S500_008")).toInt(), 1439);
    edtTime->setTime(QTime(minutes / 60, minutes % 60));
    edtAnswer->setValue(v.value(QStringLiteral("S500_009")).toDouble());
    selectComboId(cbEmployee, v.value(QStringLiteral("S500_010")));
    edtCaller->setText(v.value(QStringLiteral("S500_011")).toString());
    edtDept->setText(v.value(QStringLiteral("S500_012")).toString());
    edtPosition->setText(v.value(QStringLiteral("S500_013")).toString());
    edtPhone->setText(v.value(QStringLiteral("S500_014")).toString());
    cbKind->setCurrentIndex(v.value(QStringLiteral("S500_015")).isNull() ? -1 : v.value(QStringLiteral("S500_015")).toInt());
    edtDocument->setText(v.value(QStringLiteral("S500_016")).toString());
    // Must come before fillMachines(), which asks for the machines of the customer selected here.
    selectComboId(cbCustomer, v.value(QStringLiteral("S500_017")));
    fillMachines(v.value(QStringLiteral("S500_018")), v.value(QStringLiteral("S500_019")).toString());
    dateBox(edtMaintFrom, "S500_028");
    dateBox(edtMaintTo, "S500_029");
    dateBox(edtRenewFrom, "S500_030");
    dateBox(edtRenewTo, "S500_031");
    cbQuoted->setChecked(v.value(QStringLiteral("S500_027")).toInt() != 0);
    edtSource->setValue(v.value(QStringLiteral("S500_032")).toInt());
    mmContent->setPlainText(v.value(QStringLiteral("S500_033")).toString());
    // Only a record without the column, such as a new call, is shown as kStateNew; a column that
    // is present but null is passed on as it is.
    const QVariant state = v.contains(QStringLiteral("S500_003")) ? v.value(QStringLiteral("S500_003")) : QVariant(kStateNew);
    edtState->setText(db().value(QStringLiteral("select S110_003 from SER110 where S110_001=?"), {state}).toString());
    cbDispatched->setChecked(v.value(QStringLiteral("S500_020")).toInt() != 0);
    edtStart->setText(dayText(v.value(QStringLiteral("S500_025"))));
    edtFinish->setText(dayText(v.value(QStringLiteral("S500_026"))));
}

Values TSer500_02Form::readValues()
{
    // The blank entry has no data, so the list is empty; value() then gives an invalid product and
    // an empty serial number instead of failing on the index.
    const QVariantList machine = cbMachine->currentData().toList();
    // The counterpart of showValues(), so a column added to one belongs in the other. A type or
    // kind box without a choice gives null instead of -1, and the time goes back to minutes: 14:30
    // is 14 * 60 + 30 = 870. State, dispatched mark, start and finish (S500_003, S500_020,
    // S500_025, S500_026) are left out on purpose, since they are not entered here.
    return {{QStringLiteral("S500_002"), edtName->text()},
            {QStringLiteral("S500_004"), comboId(cbClass)},
            {QStringLiteral("S500_005"), edtPriority->value()},
            {QStringLiteral("S500_006"), cbType->currentIndex() < 0 ? QVariant() : QVariant(cbType->currentIndex())},
            {QStringLiteral("S500_007"), dateOf(edtDate)},
            {QStringLiteral("S500_008"), edtTime->time().hour() * 60 + edtTime->time().minute()},
            {QStringLiteral("S500_009"), edtAnswer->value()},
            {QStringLiteral("S500_010"), comboId(cbEmployee)},
            {QStringLiteral("S500_011"), edtCaller->text()},
            {QStringLiteral("S500_012"), edtDept->text()},
            {QStringLiteral("S500_013"), edtPosition->text()},
            {QStringLiteral("S500_014"), edtPhone->text()},
            {QStringLiteral("S500_015"), cbKind->currentIndex() < 0 ? QVariant() : QVariant(cbKind->currentIndex())},
            {QStringLiteral("S500_016"), edtDocument->text()},
            {QStringLiteral("S500_017"), comboId(cbCustomer)},
            {QStringLiteral("S500_018"), machine.value(0)},
            {QStringLiteral("S500_019"), machine.value(1).toString()},
            {QStringLiteral("S500_027"), cbQuoted->isChecked() ? 1 : 0},
            {QStringLiteral("S500_028"), dateOf(edtMaintFrom)},
            {QStringLiteral("S500_029"), dateOf(edtMaintTo)},
            {QStringLiteral("S500_030"), dateOf(edtRenewFrom)},
            {QStringLiteral("S500_031"), dateOf(edtRenewTo)},
            {QStringLiteral("S500_032"), edtSource->value()},
            {QStringLiteral("S500_033"), mmContent->toPlainText()}};
}

SaveResult TSer500_02Form::save(const DocumentInput &input)
{
    return saveCall(db(), input);
}

QWidget *TSer500_02Form::controlOf(const Problem &problem)
{
    // Maps the column a problem names to the control that holds it. S500_018 and S500_019 lead to
    // the same box, because one machine entry holds both product and serial number.
    const QHash<QString, QWidget *> controls{
        {QStringLiteral("S500_001"), edtCode},     {QStringLiteral("S500_002"), edtName},
        {QStringLiteral("S500_004"), cbClass},     {QStringLiteral("S500_005"), edtPriority},
        {QStringLiteral("S500_006"), cbType},      {QStringLiteral("S500_007"), edtDate},
        {QStringLiteral("S500_008"), edtTime},     {QStringLiteral("S500_009"), edtAnswer},
        {QStringLiteral("S500_010"), cbEmployee},  {QStringLiteral("S500_011"), edtCaller},
        {QStringLiteral("S500_012"), edtDept},     {QStringLiteral("S500_013"), edtPosition},
        {QStringLiteral("S500_014"), edtPhone},    {QStringLiteral("S500_015"), cbKind},
        {QStringLiteral("S500_016"), edtDocument}, {QStringLiteral("S500_017"), cbCustomer},
        {QStringLiteral("S500_018"), cbMachine},   {QStringLiteral("S500_019"), cbMachine},
        {QStringLiteral("S500_029"), edtMaintTo},  {QStringLiteral("S500_031"), edtRenewTo}};
    // A column without an entry above, such as S500_028 or S500_033, leads to the name box, so the
    // caller gets a control in every case.
    return controls.value(problem.field, edtName);
}
