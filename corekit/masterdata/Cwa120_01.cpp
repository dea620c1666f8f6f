/*
 * Shows, edits and generates employees' day schedules. The list form builds its query from the
 * department and date range, and its edit page passes each change to saveSchedule() or
 * deleteSchedule() with the employee's id and the day as key. The generate dialog, opened from
 * Action1, collects its boxes into one ScheduleGeneration, runs generateSchedules() and closes
 * only on success, after which the list is searched again. Both forms build their time boxes with
 * the same helper, and box i belongs to entry i of scheduleTimeColumns() throughout.
 */
#include "corekit/masterdata/Cwa120_01.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/HrRules.h"
#include "corekit/ui/CodeBox.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/DialogButtons.h"
#include "corekit/ui/ModalRunner.h"

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM_AS(ck::TCwa120_01Form, TCwa120_01Form);

namespace ck {

namespace {

const QString kEmpNumber = QStringLiteral("CWA12001002");
const QString kEmpName = QStringLiteral("CWA12001003");
const QString kDay = QStringLiteral("CWA12001004");
// The order counts: entry i captions the column scheduleTimeColumns().at(i), and entries 0 and 1,
// 2 and 3, 4 and 5 form the three in/out pairs.
const QStringList kTimeIds{QStringLiteral("CWA12001005"), QStringLiteral("CWA12001006"), QStringLiteral("CWA12001007"),
                           QStringLiteral("CWA12001008"), QStringLiteral("CWA12001009"), QStringLiteral("CWA12001010")};
const QString kDepartment = QStringLiteral("CWA12001011");
const QString kFrom = QStringLiteral("CWA12001012");
const QString kTo = QStringLiteral("CWA12001013");
const QString kSearch = QStringLiteral("CWA12001014");
const QString kGenerate = QStringLiteral("CWA12001015");
const QString kWeekday = QStringLiteral("CWA12001016");
const QStringList kPairIds{QStringLiteral("CWA12001017"), QStringLiteral("CWA12001018"),
                           QStringLiteral("CWA12001019")};
// Monday .. Sunday.
const QStringList kDayIds{QStringLiteral("CWA12001021"), QStringLiteral("CWA12001022"), QStringLiteral("CWA12001023"),
                          QStringLiteral("CWA12001024"), QStringLiteral("CWA12001025"), QStringLiteral("CWA12001026"),
                          QStringLiteral("CWA12001027")};

QLabel *idLabel(QWidget *parent, const QString &id, QWidget *buddy)
{
    auto *label = new QLabel(textOf(id), parent);
    // The id is kept on the label so that loadLabels() can fetch the text again later without a
    // table of labels.
    label->setProperty("textId", id);
    label->setBuddy(buddy);
    return label;
}

void loadLabels(QWidget *form)
{
    for (QLabel *label : form->findChildren<QLabel *>()) {
        const QString id = label->property("textId").toString();
        // Labels without a textId, such as the dash between two times, keep their text.
        if (!id.isEmpty())
            label->setText(textOf(id));
    }
}

// The three pairs of time boxes, each in a row "in - out".
QList<QLineEdit *> addTimeRows(QWidget *parent, QFormLayout *form, const std::function<void(QLineEdit *, int)> &bind)
{
    QList<QLineEdit *> edits;
    for (int pair = 0; pair < 3; ++pair) {
        auto *row = new QWidget(parent);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        for (int k = 0; k < 2; ++k) {
            auto *edit = new QLineEdit(row);
            // The boxes are numbered across the rows: the second box of the second pair has pair 1
            // and k 1, so index 3, and is named edtTime4.
            const int index = pair * 2 + k;
            edit->setObjectName(QStringLiteral("edtTime%1").arg(index + 1));
            edit->setMaxLength(5);
            edit->setPlaceholderText(QStringLiteral("hh:mm"));
            edit->setMaximumWidth(80);
            edit->setAccessibleName(textOf(kTimeIds.at(index)));
            edit->setToolTip(textOf(kTimeIds.at(index)));
            if (k == 1)
                layout->addWidget(new QLabel(QStringLiteral("-"), row));
            layout->addWidget(edit);
            edits.append(edit);
            // The list form binds each box to its column here; the generate dialog passes an empty
            // function, since its boxes belong to no row.
            if (bind)
                bind(edit, index);
        }
        layout->addStretch(1);
        form->addRow(idLabel(parent, kPairIds.at(pair), edits.at(pair * 2)), row);
    }
    return edits;
}

// Returns one entry per box, in box order. A blank box gives an empty string instead of being
// skipped, so a time keeps its position and therefore its column.
QStringList timesOf(const QList<QLineEdit *> &edits)
{
    QStringList out;
    for (QLineEdit *e : edits)
        out.append(e->text().trimmed());
    return out;
}

QList<GridColumn> pickerColumns()
{
    return {{"H150_002", kEmpNumber, 90}, {"H150_003", kEmpName, 120}};
}

} // namespace

void fillDepartments(QComboBox *box)
{
    box->clear();
    // The data value 0 means no department filter; sbSearchClick() tests for exactly this. Ids
    // from HRM100 follow as data of the other entries.
    box->addItem(textOf(QStringLiteral("COM00004007")), 0);
    const auto cursor =
        accountSetConnection().select(QStringLiteral("select H100_001,H100_002 from HRM100 where H100_004=1 order by H100_002"));
    while (cursor->next())
        box->addItem(cursor->value(1).toString(), cursor->value(0));
    box->setCurrentIndex(0);
}

TCwa120_01Form::TCwa120_01Form(QWidget *parent)
    : TBas200_01Form(QStringLiteral("CWA120"), parent), m_employees(&accountSetConnection())
{
    setObjectName(QStringLiteral("Cwa120_01Form"));
    // Selection: department and days.
    cbDepart = new QComboBox(Panel1);
    cbDepart->setObjectName(QStringLiteral("cbDepart"));
    cbDepart->setMinimumWidth(140);
    edtFromDate = new DateEdit(Panel1);
    edtFromDate->setObjectName(QStringLiteral("edtFromDate"));
    edtToDate = new DateEdit(Panel1);
    edtToDate->setObjectName(QStringLiteral("edtToDate"));
    sbSearch = new QPushButton(Panel1);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    Panel1Layout->addWidget(idLabel(Panel1, kDepartment, cbDepart));
    Panel1Layout->addWidget(cbDepart);
    Panel1Layout->addWidget(idLabel(Panel1, kFrom, edtFromDate));
    Panel1Layout->addWidget(edtFromDate);
    Panel1Layout->addWidget(idLabel(Panel1, kTo, edtToDate));
    Panel1Layout->addWidget(edtToDate);
    Panel1Layout->addWidget(sbSearch);
    Panel1Layout->addStretch(1);
    connect(sbSearch, &QPushButton::clicked, this, &TCwa120_01Form::sbSearchClick);

    // FWeekday is not in the select of sbSearchClick(); the callback below works it out from
    // C120_003 for each row.
    ADOQuery1.declareField(FieldDef{QStringLiteral("FWeekday"), FieldType::String, 10, {}, {}, true, false, true, true});
    ADOQuery1.setOnCalcFields([](CalcRecord &r) {
        const QVariant day = r.value(QStringLiteral("C120_003"));
        // The day may arrive as a date-time or as a plain date, so both are reduced to a QDate.
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday: a Wednesday gives 3 and takes
        // kDayIds entry 2. An invalid date would give 0 and index -1, hence the isValid() test.
        const QDate d = day.typeId() == QMetaType::QDateTime ? day.toDateTime().date() : day.toDate();
        r.setValue(QStringLiteral("FWeekday"), d.isValid() ? textOf(kDayIds.at(d.dayOfWeek() - 1)) : QString());
    });
    QList<GridColumn> columns{{"H150_002", kEmpNumber, 80},
                              {"H150_003", kEmpName, 90},
                              {"C120_003", kDay, 90, {}, QStringLiteral("yyyy-mm-dd")},
                              {"FWeekday", kWeekday, 50}};
    // Adds the six time columns, pairing column i with caption i, after the fixed columns above.
    for (int i = 0; i < 6; ++i)
        columns.append({scheduleTimeColumns().at(i), kTimeIds.at(i), 60, Qt::AlignCenter});
    setListColumns(columns);

    // Edit page.
    edtEmpID = new CodeBox(this);
    edtEmpID->setObjectName(QStringLiteral("edtEmpID"));
    edtEmpID->setMaxLength(10);
    m_employees.setSQL(codePickerQuery(employeeCodes()).sql);
    edtEmpID->setLookup(&m_employees, QStringLiteral("H150_002"), pickerColumns());
    addEditRow(kEmpNumber, edtEmpID, QStringLiteral("H150_002"), true);
    lblEmpName = new QLabel(this);
    lblEmpName->setObjectName(QStringLiteral("lblEmpName"));
    // This row names no field, so the label is filled by hand: in GetDataInfo(), InsertInit(),
    // edtEmpIDExit() and TableBeforePost().
    addEditRow(kEmpName, lblEmpName);
    edtDay = new DateEdit(this);
    edtDay->setObjectName(QStringLiteral("edtDay"));
    addEditRow(kDay, edtDay, QStringLiteral("C120_003"), true);
    edtTimes = addTimeRows(TabSheet2, EditLayout, [this](QLineEdit *edit, int index) {
        bindField(edit, scheduleTimeColumns().at(index));
    });
    // Typing a code and picking one from the lookup both end in the same check, so the name
    // follows either way. The lambdas drop the bool result, which a signal has no use for.
    connect(edtEmpID, &CodeBox::left, this, [this] { edtEmpIDExit(); });
    connect(edtEmpID, &CodeBox::picked, this, [this] { edtEmpIDExit(); });

    Action1->setVisible(true);
    Action1->setProperty("textId", kGenerate);
    Action1->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    connect(Action1, &QAction::triggered, this, &TCwa120_01Form::Action1Execute);
    resize(1000, 600);
    // Has to come after the widgets are built, because it sets texts on sbSearch and Action1 and
    // walks the labels.
    SetInterface();
    applyRights();
    // The department list and the date range must be filled before the first search below, which
    // reads all three boxes.
    runAction([this] {
        fillDepartments(cbDepart);
        setServerMonth(edtFromDate, edtToDate, accountSetConnection());
    });
    sbSearchClick();
}

void TCwa120_01Form::SetInterface()
{
    TBas200_01Form::SetInterface();
    loadLabels(this);
    sbSearch->setText(textOf(kSearch));
    Action1->setText(textOf(kGenerate));
    const QString hint = Commfun::GetDBString(kGenerate, 2);
    // GetDBString() giving back the id itself is taken as no hint text, and the tooltip is then
    // left alone.
    if (hint != kGenerate)
        Action1->setToolTip(hint);
}

void TCwa120_01Form::applyRights()
{
    TBas200_01Form::applyRights();
    // Generating needs right 1 and no edit in progress. Action1Execute() tests the same two
    // conditions again.
    Action1->setEnabled(hasRight(1) && mode() == EditMode::Browse);
    // The name is only shown, never greyed; a new search would drop the edit.
    if (lblEmpName)
        lblEmpName->setEnabled(true);
    Panel1->setEnabled(mode() == EditMode::Browse);
}

void TCwa120_01Form::sbSearchClick()
{
    if (!checkDateRange(edtFromDate, edtToDate))
        return;
    // C120_001 is selected although no list column shows it: TableBeforePost() and DeleteEvent()
    // read it from the row as half of the key. Both ends of the date range are included, and the
    // inner join leaves out schedules whose employee has no HRM150 row.
    QString sql = QStringLiteral("select C120_001,C120_003,C120_004,C120_005,C120_006,C120_007,C120_008,C120_009,"
                                 "H150_002,H150_003 from CWA120 inner join HRM150 on H150_001=C120_001 "
                                 "where C120_003>=? and C120_003<=?");
    QVariantList params{edtFromDate->date(), edtToDate->date()};
    const qint64 department = cbDepart->currentData().toLongLong();
    if (department != 0) {
        sql += QStringLiteral(" and H150_005=?");
        params.append(department);
    }
    // The scope condition is added whatever department is chosen. Parameters are matched by
    // position, so they must be appended in the order of their question marks: from, to, the
    // department if one is chosen, then those of the scope.
    const SqlFragment scope = departmentScope(QStringLiteral("H150_005"));
    sql += QStringLiteral(" and ") + scope.sql;
    params += scope.params;
    // The sort order goes on last, since conditions can no longer be appended after it.
    runAction([&] { openList(sql + QStringLiteral(" order by H150_002,C120_003"), params); });
}

void TCwa120_01Form::GetDataInfo()
{
    TBas200_01Form::GetDataInfo();
    // A negative row means there is no current row, and the name is then cleared so that the
    // previous employee's does not linger.
    lblEmpName->setText(ADOQuery1.row() >= 0 ? ADOQuery1.value(QStringLiteral("H150_003")).toString() : QString());
}

void TCwa120_01Form::InsertInit()
{
    TBas200_01Form::InsertInit();
    lblEmpName->clear();
    // A new schedule starts on the first day of the searched range, so it falls inside the list
    // unless the day is changed.
    edtDay->setDate(edtFromDate->date());
}

bool TCwa120_01Form::edtEmpIDExit()
{
    // Looks the code up in the database each time instead of trusting the picker's rows. An
    // unknown code clears the name, so the label cannot show an employee who does not match the
    // box.
    const std::optional<CodeMatch> employee = findByCode(accountSetConnection(), employeeCodes(), edtEmpID->code());
    if (!employee) {
        lblEmpName->clear();
        showProblem({QStringLiteral("H150_002"), QStringLiteral("UMS10000042")}, edtEmpID);
        return false;
    }
    lblEmpName->setText(employee->name);
    return true;
}

// Resolves the employee, saves through saveSchedule(), then brings the boxes and the list row in
// line with what was saved. The code is looked up again here because edtEmpIDExit() reports an
// unknown code but keeps no result. The lines below dereference employee, so they rely on
// abortAction() not returning.
void TCwa120_01Form::TableBeforePost()
{
    Connection &db = accountSetConnection();
    const std::optional<CodeMatch> employee = findByCode(db, employeeCodes(), edtEmpID->code());
    if (!employee) {
        showProblem({QStringLiteral("H150_002"), QStringLiteral("UMS10000042")}, edtEmpID);
        abortAction();
    }
    // An edit may move the schedule to another employee or day, so the old key is taken from the
    // row, not from the boxes. It must be read before the setValue() calls below overwrite
    // C120_001. For a new schedule it stays empty.
    std::optional<ScheduleKey> original;
    if (mode() == EditMode::Update) {
        const QVariant day = ADOQuery1.value(QStringLiteral("C120_003"));
        original = ScheduleKey{ADOQuery1.value(QStringLiteral("C120_001")).toLongLong(),
                               day.typeId() == QMetaType::QDateTime ? day.toDateTime().date() : day.toDate()};
    }
    const Schedule schedule{employee->id, edtDay->date(), timesOf(edtTimes)};
    const QList<FieldProblem> problems = saveSchedule(db, schedule, original);
    if (!problems.isEmpty()) {
        const FieldProblem &p = problems.first();
        // The employee box was registered under H150_002, so a problem on C120_001 has to be
        // directed to it by hand; other fields go through editorOf().
        showProblem(p, p.field == QLatin1String("C120_001") ? static_cast<QWidget *>(edtEmpID) : editorOf(p.field));
        abortAction();
    }
    // The boxes receive the normalised times before the base class method runs, so it meets the
    // same form in them as the user sees afterwards.
    const QStringList stored = normalScheduleTimes(timesOf(edtTimes));
    for (int i = 0; i < edtTimes.size(); ++i)
        edtTimes.at(i)->setText(stored.at(i));
    TBas200_01Form::TableBeforePost();
    // The edit page has no box bound to the id and shows the name in a plain label, so these
    // values are put into the row here. Without this a changed employee would leave the old id in
    // the row, and a later edit or delete would build its key from it.
    ADOQuery1.setValue(QStringLiteral("C120_001"), employee->id);
    ADOQuery1.setValue(QStringLiteral("H150_002"), employee->code);
    ADOQuery1.setValue(QStringLiteral("H150_003"), employee->name);
    lblEmpName->setText(employee->name);
}

void TCwa120_01Form::DeleteEvent()
{
    TBas200_01Form::DeleteEvent();
    const QVariant day = ADOQuery1.value(QStringLiteral("C120_003"));
    // The key comes from the current list row, with the day reduced to a plain date as in
    // TableBeforePost().
    const ScheduleKey key{ADOQuery1.value(QStringLiteral("C120_001")).toLongLong(),
                          day.typeId() == QMetaType::QDateTime ? day.toDateTime().date() : day.toDate()};
    // When deleteSchedule() returns false, a message is shown and the action is aborted.
    if (!deleteSchedule(accountSetConnection(), key)) {
        Commfun::ShowMsg(QStringLiteral("CKD00001003"), 0);
        abortAction();
    }
}

void TCwa120_01Form::Action1Execute()
{
    if (!hasRight(1) || mode() != EditMode::Browse)
        return;
    TCwa120_02Form dialog(this);
    if (runModal(dialog) != QDialog::Accepted)
        return;
    // Reached only after the dialog was accepted; searching again with the unchanged selection
    // brings generated schedules within it into the list.
    setQueryAgain(true);
    sbSearchClick();
}

// --- generating --------------------------------------------------------------------------

TCwa120_02Form::TCwa120_02Form(QWidget *parent)
    : TBas100_01Form(QStringLiteral("CWA120"), parent), m_employees(&accountSetConnection())
{
    setObjectName(QStringLiteral("Cwa120_02Form"));
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    outer->addLayout(form);
    cbDepart = new QComboBox(this);
    cbDepart->setObjectName(QStringLiteral("cbDepart"));
    form->addRow(idLabel(this, QStringLiteral("CWA12002002"), cbDepart), cbDepart);
    m_employees.setSQL(codePickerQuery(employeeCodes()).sql);
    // Both ends of the employee range are built alike and share the one m_employees query for
    // their lookup.
    auto makeBox = [this](const char *name) {
        auto *box = new CodeBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setMaxLength(10);
        box->setLookup(&m_employees, QStringLiteral("H150_002"), pickerColumns());
        return box;
    };
    edtFromEmpID = makeBox("edtFromEmpID");
    edtToEmpID = makeBox("edtToEmpID");
    form->addRow(idLabel(this, QStringLiteral("CWA12002003"), edtFromEmpID), edtFromEmpID);
    form->addRow(idLabel(this, QStringLiteral("CWA12002004"), edtToEmpID), edtToEmpID);
    edtFirst = new DateEdit(this);
    edtFirst->setObjectName(QStringLiteral("edtFirst"));
    edtLast = new DateEdit(this);
    edtLast->setObjectName(QStringLiteral("edtLast"));
    form->addRow(idLabel(this, QStringLiteral("CWA12002005"), edtFirst), edtFirst);
    form->addRow(idLabel(this, QStringLiteral("CWA12002006"), edtLast), edtLast);
    auto *days = new QWidget(this);
    auto *daysLayout = new QHBoxLayout(days);
    daysLayout->setContentsMargins(0, 0, 0, 0);
    for (int d = 0; d < 7; ++d) {
        auto *box = new QCheckBox(days);
        box->setObjectName(QStringLiteral("cbDay%1").arg(d + 1));
        // Monday to Friday start checked: d runs from 0 for Monday, so d 4 is Friday and 5 and 6,
        // the weekend, stay clear.
        box->setChecked(d < 5);
        daysLayout->addWidget(box);
        cbWeekdays.append(box);
    }
    daysLayout->addStretch(1);
    form->addRow(idLabel(this, QStringLiteral("CWA12002007"), cbWeekdays.first()), days);
    edtTimes = addTimeRows(this, form, {});
    // Four defaults fill the first two pairs, 08:00 - 12:00 and 13:00 - 17:00; the third pair
    // stays blank.
    const QStringList defaults{QStringLiteral("08:00"), QStringLiteral("12:00"), QStringLiteral("13:00"),
                               QStringLiteral("17:00")};
    for (int i = 0; i < defaults.size(); ++i)
        edtTimes.at(i)->setText(defaults.at(i));
    auto *note = new QLabel(this);
    note->setProperty("textId", QStringLiteral("CWA12002012"));
    note->setWordWrap(true);
    outer->addWidget(note);
    outer->addStretch(1);
    const DialogButtons buttons = addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
    setEnterMovesFocus(true);
    // Needs the seven check boxes and both buttons to exist, as it sets their texts.
    SetInterface();
    runAction([this] {
        fillDepartments(cbDepart);
        setServerMonth(edtFirst, edtLast, accountSetConnection());
    });
    resize(480, 420);
}

void TCwa120_02Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(textOf(QStringLiteral("CWA12002001")));
    loadLabels(this);
    // loadLabels() reaches QLabel children only, so the check boxes get their day names here.
    for (int d = 0; d < 7; ++d)
        cbWeekdays.at(d)->setText(textOf(kDayIds.at(d)));
    bbtnOk->setText(textOf(QStringLiteral("CWA12002009")));
    bbtnExit->setText(textOf(QStringLiteral("CWA12002010")));
}

ScheduleGeneration TCwa120_02Form::input() const
{
    ScheduleGeneration in;
    in.department = cbDepart->currentData().toLongLong();
    in.fromEmployee = edtFromEmpID->code();
    in.toEmployee = edtToEmpID->code();
    in.first = edtFirst->date();
    in.last = edtLast->date();
    // Days are passed as numbers from 1 for Monday to 7 for Sunday. With the initial checks the
    // list is 1, 2, 3, 4, 5; with no box checked it is empty.
    for (int d = 0; d < 7; ++d)
        if (cbWeekdays.at(d)->isChecked())
            in.weekdays.append(d + 1);
    in.times = timesOf(edtTimes);
    return in;
}

bool TCwa120_02Form::bbtnOkClick()
{
    // Cleared first, so that result() does not return the outcome of an earlier click when this
    // run fails.
    m_result = {};
    const bool ran = runAction([this] { m_result = generateSchedules(accountSetConnection(), input()); });
    // If the action did not run through, the dialog stays open with its input intact.
    if (!ran)
        return false;
    if (!m_result.ok()) {
        const FieldProblem &p = m_result.problems.first();
        // Moves the focus to the box behind the first problem. Time problems carry a column name,
        // whose position in scheduleTimeColumns() is also the box index: the third column gives 2
        // and so edtTime3. Any other field falls back to the first employee box.
        QWidget *focus = edtFromEmpID;
        if (p.field == QLatin1String("FirstDay"))
            focus = edtFirst;
        else if (p.field == QLatin1String("LastDay"))
            focus = edtLast;
        else if (p.field == QLatin1String("Weekdays"))
            focus = cbWeekdays.first();
        else if (const qsizetype i = scheduleTimeColumns().indexOf(p.field); i >= 0)
            focus = edtTimes.at(i);
        showProblem(p, focus);
        return false;
    }
    // Each arg() fills the lowest numbered place left in the text, so employees, days and rows
    // must stay in this order.
    Commfun::ShowMsg(textOf(QStringLiteral("CWA12002011"))
                         .arg(m_result.employees)
                         .arg(m_result.days)
                         .arg(m_result.rows),
                     1);
    setQueryAgain(true);
    // Closing with Accepted is what makes Action1Execute() search again; the failure paths above
    // return without it.
    accept();
    return true;
}

} // namespace ck
