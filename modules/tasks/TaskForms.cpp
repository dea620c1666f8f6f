/*
 * Supplies the shared behaviour of the task module's list windows and entry dialogs, plus small
 * helpers for texts, messages and controls. A list window is put together by calls that add
 * columns, a date range, a task box and a search button to one panel; the button and the task box
 * both end in sbSearchClick, and the rows are read from ADOQuery1. An entry dialog collects its
 * editors row by row, becomes editable when an insert or update action sets FMode, and on OK runs
 * save(), then either shows the problems or closes. Both kinds work on the one connection that
 * db() returns.
 */
#include "TaskForms.h"

#include "TaskQueries.h"

#include "corekit/base/Colour.h"
#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/ModalRunner.h"
#include "corekit/ui/VeSelData.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace tas {

QString text(const QString &id)
{
    return Commfun::GetDBString(id, 1);
}

// Numbers are padded to three digits, so prefix "TAS51001" with first 39 and count 4 loads
// TAS51001039 to TAS51001042. The position in the list is the code that codeText looks up.
QStringList loadTexts(const QString &prefix, int first, int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts.append(Commfun::GetDBString(prefix + QStringLiteral("%1").arg(first + i, 3, 10, QLatin1Char('0')), 1));
    return texts;
}

// The code is an index from 0 into the texts. With four texts, " 2 " gives the third, while 4, -1,
// "abc" and null all give an empty string.
QString codeText(const QStringList &texts, const QVariant &code)
{
    if (!code.isValid() || code.isNull())
        return QString();
    bool ok = false;
    const int i = code.toString().trimmed().toInt(&ok);
    return ok && i >= 0 && i < texts.size() ? texts.at(i) : QString();
}

bool showResult(const Result &result)
{
    if (result.ok())
        return true;
    Commfun::ShowMsg(result.textId, 0);
    return false;
}

// Shows all problems in one message but sends the user to the first one only. As the problems come
// in the order of the dialog's fields, that is the topmost field to correct.
void showProblems(const QList<Problem> &problems, const std::function<QWidget *(const Problem &)> &controlOf)
{
    if (problems.isEmpty())
        return;
    QStringList lines;
    for (const Problem &p : problems) {
        const QString line = Commfun::GetDBString(p.textId, 1);
        // Several fields can fail with the same text; it is listed once, at its first place.
        if (!lines.contains(line))
            lines << line;
    }
    ck::Message m;
    m.id = problems.first().textId;
    m.text = lines.join(QLatin1Char('\n'));
    ck::messageService().inform(m);
    QWidget *w = controlOf ? controlOf(problems.first()) : nullptr;
    // A disabled control cannot take the focus, so it is left where it was.
    if (w && w->isEnabled())
        w->setFocus(Qt::OtherFocusReason);
}

ck::Connection &db()
{
    return ck::SYSDM()->ADOC;
}

// --- lists ---------------------------------------------------------------------

TaskListForm::TaskListForm(const QString &programCode, QWidget *parent) : TBas200_10Form(programCode, parent) {}

void TaskListForm::setTaskColumns(const QList<ck::GridColumn> &columns)
{
    setListColumns(columns);
    for (const ck::GridColumn &c : columns) {
        // A column without a text id still reaches the grid through setListColumns, but gets no
        // field definition of its own here.
        if (c.textId.isEmpty())
            continue;
        ck::FieldDef def{c.field, ck::FieldType::Unknown};
        def.displayLabel = Commfun::GetDBString(c.textId, 1);
        def.displayFormat = c.format;
        def.readOnly = true;
        ADOQuery1.declareField(def);
    }
}

void TaskListForm::addCalcField(const QString &name, int size, const QString &textId)
{
    ck::FieldDef def{name, ck::FieldType::String, size};
    def.calculated = true;
    def.readOnly = true;
    def.displayLabel = Commfun::GetDBString(textId, 1);
    ADOQuery1.declareField(def);
}

void TaskListForm::addDateRange(const QString &labelId)
{
    // The text id is kept beside the label, as the label itself holds only the translated text.
    m_dateTextId = labelId;
    lblDate = new QLabel(Commfun::GetDBString(labelId, 1), Panel1);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    edtFromDate = new ck::DateEdit(Panel1);
    edtFromDate->setObjectName(QStringLiteral("edtFromDate"));
    edtToDate = new ck::DateEdit(Panel1);
    edtToDate->setObjectName(QStringLiteral("edtToDate"));
    lblDate->setBuddy(edtFromDate);
    Panel1Layout->addWidget(lblDate);
    Panel1Layout->addWidget(edtFromDate);
    Panel1Layout->addWidget(new QLabel(QStringLiteral("-"), Panel1));
    Panel1Layout->addWidget(edtToDate);
    ck::setServerMonth(edtFromDate, edtToDate, db());
}

void TaskListForm::addSearchButton(const QString &textId)
{
    m_searchTextId = textId;
    sbSearch = new QPushButton(Commfun::GetDBString(textId, 1), Panel1);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    Panel1Layout->addWidget(sbSearch);
    // The stretch takes up the rest of the panel, so call this after addDateRange and addTaskBox;
    // a control added later would land to the right of the gap.
    Panel1Layout->addStretch(1);
    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });
}

// With `always` set the parameter TAS0010 is not read at all.
void TaskListForm::useStateColours(bool always)
{
    // Only a stored "Y" colours the lists; an account set that never saved
    // its task parameters shows plain rows.
    if (!always && Commfun::GetSysParams(db(), QStringLiteral("TAS0010")) != QLatin1String("Y")) {
        // Removes a hook set by an earlier call, so that switching the parameter off takes effect
        // on the next call.
        dxDBGrid1->setStyleHook(nullptr);
        return;
    }
    // The hook looks the colour up by row in ADOQuery1 at drawing time, so the query must supply
    // T120_005. A row with a null colour keeps the grid's own text colour.
    dxDBGrid1->setStyleHook([this](int row, const QString &, ck::CellStyle &style) {
        const QVariant colour = ADOQuery1.value(row, QStringLiteral("T120_005"));
        if (colour.isValid() && !colour.isNull())
            style.textColor = ck::colorFromWin(colour.toLongLong());
    });
}

void TaskListForm::addTaskBox(const QString &labelId)
{
    lblTasks = new QLabel(Commfun::GetDBString(labelId, 1), Panel1);
    lblTasks->setObjectName(QStringLiteral("lblTasks"));
    edtTasks = new QLineEdit(Panel1);
    edtTasks->setObjectName(QStringLiteral("edtTasks"));
    edtTasks->setMaxLength(30);
    sbTasks = new QToolButton(Panel1);
    sbTasks->setObjectName(QStringLiteral("sbTasks"));
    sbTasks->setText(QStringLiteral("..."));
    // The button shows only "...", so it borrows the label's text for screen readers.
    sbTasks->setAccessibleName(lblTasks->text());
    lblTasks->setBuddy(edtTasks);
    Panel1Layout->addWidget(lblTasks);
    Panel1Layout->addWidget(edtTasks);
    Panel1Layout->addWidget(sbTasks);
    qryTas510.setConnection(&db());
    qryTas510.setSQL(taskPickerSql());
    runAction([this] { qryTas510.open(); });
    connect(edtTasks, &QLineEdit::editingFinished, this, [this] { runAction([this] { edtTasksExit(); }); });
    connect(sbTasks, &QToolButton::clicked, this, [this] { runAction([this] { sbTasksClick(); }); });
}

// True when the window has no task box, when the box is empty, or when taskHasRows accepts the
// number; otherwise the problem is shown at the box.
bool TaskListForm::checkTaskBox()
{
    const QString task = edtTasks ? edtTasks->text().trimmed() : QString();
    if (task.isEmpty() || taskHasRows(task))
        return true;
    ck::showProblem({QStringLiteral("T510_001"), QStringLiteral("UMS10000285")}, edtTasks);
    return false;
}

// Runs when Enter is pressed in the box or the focus leaves it. An empty box searches straight
// away; a number that fails the check stops here, so the list is not searched for it.
void TaskListForm::edtTasksExit()
{
    const QString typed = edtTasks->text().trimmed();
    if (!typed.isEmpty()) {
        // Typed in any case, shown as stored.
        const QString stored = storedTaskNo(db(), typed);
        if (!stored.isEmpty())
            edtTasks->setText(stored);
        // Must follow the replacement above, because checkTaskBox reads the box again and so tests
        // the stored spelling.
        if (!checkTaskBox())
            return;
        qryTas510.locate(QStringLiteral("T510_001"), edtTasks->text(), ck::DataSet::CaseInsensitive);
    }
    sbSearchClick();
}

void TaskListForm::sbTasksClick()
{
    if (!edtTasks->hasFocus())
        edtTasks->setFocus(Qt::OtherFocusReason);
    // The picker's rows were loaded once in addTaskBox; reading them again brings in tasks saved
    // since then.
    qryTas510.requery();
    ck::TVeSelDataForm picker(this);
    picker.OpenSelData(&qryTas510);
    // Any other result leaves the typed number as it was. Setting the text from code does not emit
    // editingFinished, so this line starts no search by itself.
    if (picker.ShowModal() == 1)
        edtTasks->setText(qryTas510.value(QStringLiteral("T510_001")).toString());
}

// Only sets the range and the date column; driveSearch has to follow to fill the list. Without a
// date range the whole call is ignored, the column included.
void TaskListForm::driveRange(const QDate &from, const QDate &to, const QString &dateColumn)
{
    if (!edtFromDate)
        return;
    edtFromDate->setDate(from);
    edtToDate->setDate(to);
    FDateColumn = dateColumn;
}

// The default selects nothing and reports that by returning false, whatever it is given.
bool TaskListForm::driveSelect(const QString &, const QVariant &)
{
    return false;
}

void TaskListForm::driveSearch()
{
    sbSearchClick();
}

ck::DataSet &TaskListForm::driveData()
{
    return ADOQuery1;
}

void TaskListForm::driveCount()
{
    takeRecordCount();
}

bool TaskListForm::checkRange()
{
    return ck::checkDateRange(edtFromDate, edtToDate);
}

// --- entry dialogs -------------------------------------------------------------------

TaskEntryDialog::TaskEntryDialog(const QString &programCode, QWidget *parent) : TBas100_01Form(programCode, parent)
{
    m_body = new QVBoxLayout(this);
    m_columns = new QHBoxLayout;
    m_body->addLayout(m_columns);
    m_layout = new QFormLayout;
    m_columns->addLayout(m_layout, 1);
    m_info = new QLabel(this);
    m_body->addWidget(m_info);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bbtnOk = new QPushButton(Commfun::GetDBString(QStringLiteral("TAS00000002"), 1), this);
    bbtnOk->setObjectName(QStringLiteral("bbtnOk"));
    bbtnExit = new QPushButton(Commfun::GetDBString(QStringLiteral("TAS00000003"), 1), this);
    bbtnExit->setObjectName(QStringLiteral("bbtnExit"));
    buttons->addWidget(bbtnOk);
    buttons->addWidget(bbtnExit);
    m_body->addLayout(buttons);
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
    connect(bbtnExit, &QPushButton::clicked, this, &QDialog::reject);
    setEnterMovesFocus(true);
    // OK stays hidden until setEditable(true), so a dialog opened just for viewing offers only the
    // exit button.
    bbtnOk->setVisible(false);
}

// Goes into the current column and registers the editor, which is how setEditable later reaches
// it.
QLabel *TaskEntryDialog::addRow(const QString &textId, QWidget *editor)
{
    auto *label = new QLabel(Commfun::GetDBString(textId, 1), this);
    label->setBuddy(editor);
    m_layout->addRow(label, editor);
    m_editors.append(editor);
    return label;
}

// Rows added from now on go into the new column; the earlier one can no longer be extended through
// addRow.
void TaskEntryDialog::addColumn()
{
    m_layout = new QFormLayout;
    m_columns->addSpacing(12);
    m_columns->addLayout(m_layout, 1);
}

void TaskEntryDialog::addBelow(QWidget *widget, int stretch)
{
    // Inserting at the index of m_info pushes that label down, so widgets stand between the
    // columns and the label in the order they were added.
    m_body->insertWidget(m_body->indexOf(m_info), widget, stretch);
}

// Switches only editors added through addRow. Widgets placed with addBelow have to be handled in
// editableChanged, which runs last.
void TaskEntryDialog::setEditable(bool editable)
{
    for (QWidget *w : std::as_const(m_editors))
        w->setEnabled(editable);
    bbtnOk->setVisible(editable);
    editableChanged(editable);
}

void TaskEntryDialog::ActInsertExecute()
{
    FMode = QStringLiteral("ADD");
    setEditable(true);
}

void TaskEntryDialog::ActUpdateExecute()
{
    // Without a key there is no document to change, so an update then counts as an insert.
    FMode = FKey.isEmpty() ? QStringLiteral("ADD") : QStringLiteral("UPD");
    setEditable(true);
}

bool TaskEntryDialog::bbtnOkClick()
{
    // FMode is empty until an insert or update action has run, and nothing may be saved before
    // that.
    if (FMode.isEmpty())
        return false;
    SaveResult r;
    // A default SaveResult has no problems and would pass as a success, so a save that did not
    // complete must return here, before r is looked at. The dialog stays open with its input.
    if (!runAction([&] { r = save(); }))
        return false;
    if (!r.ok()) {
        showProblems(r.problems, [this](const Problem &p) { return controlOf(p); });
        return false;
    }
    // The derived dialog gets the saved number first, and the query-again mark is set before
    // accept() ends the dialog, so both are in place when the caller continues.
    saved(r.key);
    setQueryAgain(true);
    accept();
    return true;
}

// --- dialogs and widgets ---------------------------------------------------------------

int runDialog(QDialog &dialog)
{
    return ck::runModal(dialog);
}

void setDialogRunner(DialogRunner r)
{
    ck::setModalRunner(std::move(r));
}

QLineEdit *makeText(QWidget *parent, int maxLength, const char *name)
{
    auto *e = new QLineEdit(parent);
    // A length of 0 or less keeps Qt's own default limit.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QDoubleSpinBox *makeNumber(QWidget *parent, double max, const char *name)
{
    auto *e = new QDoubleSpinBox(parent);
    // Set before the range, because QDoubleSpinBox rounds the limits to the decimals in force.
    e->setDecimals(2);
    e->setRange(0, max);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QComboBox *makeCombo(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

ck::DateEdit *makeDate(QWidget *parent, const char *name)
{
    auto *d = new ck::DateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    return d;
}

QStringList unitTexts()
{
    return loadTexts(QStringLiteral("TAS51001"), 39, 4);
}

QDateTime nowStamp()
{
    return Commfun::GetServerDate(db());
}

QString userStamp()
{
    // Cut to 20 characters: a name of 25 loses its last five.
    return ck::session().AUserName.left(20);
}

} // namespace tas
