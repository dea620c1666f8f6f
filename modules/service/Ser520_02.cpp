/*
 * Edits one solution together with four grids of lines and moves it through its states. Each grid
 * cell is a live widget: addLine builds a row, showLines fills rows from the stored lines, and
 * readLines collects them for save. The four grids are known by an index 0 to 3 that ties together
 * kLineTables, lineColumns, grdLines and the tabs. step saves what is typed, advances the state in
 * the database and reloads; m_state then decides which step button is visible and whether the
 * dialog can still be edited.
 */
#include "Ser520_02.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/ui/BaseFormsInput.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

using namespace ser;

VE_REGISTER_FORM(TSer520_02Form);

namespace {

// The position is the grid's kind. The names also serve as the problem fields that controlOf
// compares with, so order and spelling must both stay in step with the grids.
const char *const kLineTables[] = {"SER521", "SER522", "SER523", "SER524"};

// Column captions of the four grids.
const QList<QStringList> &lineColumns()
{
    // The length of each list sets the grid's column count, here 5, 3, 3 and 5, and has to equal
    // the number of cells addLine builds for that kind.
    static const QList<QStringList> columns{
        {"SER52002050", "SER52002051", "SER52002052", "SER52002053", "SER52002054"},
        {"SER52002055", "SER52002056", "SER52002057"},
        {"SER52002055", "SER52002058", "SER52002059"},
        {"SER52002055", "SER52002060", "SER52002061", "SER52002062", "SER52002063"}};
    return columns;
}

// Fines, compensations and prices are never negative: a minus is refused
// with the field's message, not dropped.
QLineEdit *moneyBox(QWidget *parent, const char *table, const char *column)
{
    auto *e = new QLineEdit(parent);
    ck::makeNumberBox(e, QString::fromLatin1(table), QString::fromLatin1(column));
    return e;
}

// Text that cannot be parsed, or a widget that is not a line edit, gives a default Money instead
// of an error. Bad input therefore has to be caught earlier, as step does with checkNumberBoxes.
ck::Money moneyOf(const QWidget *w)
{
    const auto *e = qobject_cast<const QLineEdit *>(w);
    const auto m = e ? ck::Money::parse(e->text()) : std::nullopt;
    return m.value_or(ck::Money());
}

QString moneyText(ck::Money m)
{
    return QString::number(m.toDouble(), 'f', 2);
}

QComboBox *choiceBox(QWidget *parent, const QList<std::pair<QVariant, QString>> &choices)
{
    auto *c = new QComboBox(parent);
    for (const auto &[id, text] : choices)
        c->addItem(text, id);
    // Adding the first entry to an empty combo box selects it, so the selection is cleared here.
    // Without this a new line would silently carry the first employee, customer or item.
    c->setCurrentIndex(-1);
    return c;
}

QDoubleSpinBox *numberBox(QWidget *parent, double max)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setDecimals(2);
    // The spin box clamps to this range, so a negative stored value would be shown as 0.
    s->setRange(0, max);
    return s;
}

// Returns a null QDateTime for an empty date or another kind of widget. The time of day is not
// kept: a value of 14:30 on some day reads back as the start of that day.
QDateTime dateTimeOf(QWidget *w)
{
    const auto *d = qobject_cast<ck::DateEdit *>(w);
    return d && d->date().isValid() ? d->date().startOfDay() : QDateTime();
}

void setDate(QWidget *w, const QDateTime &d)
{
    if (auto *box = qobject_cast<ck::DateEdit *>(w))
        showDate(box, d.isValid() ? QVariant(d) : QVariant());
}

// The query must select the id first and the caption second. The rows keep the order of the query,
// which becomes the order in the combo boxes.
QList<std::pair<QVariant, QString>> choices(const QString &sql)
{
    QList<std::pair<QVariant, QString>> out;
    const auto c = db().select(sql);
    while (c->next())
        out.append({c->value(0), c->value(1).toString()});
    return out;
}

// A step not yet taken has no date and gives an empty text, even if a user is present. Otherwise
// the result is date, space, user, for example 2024-05-03 U7.
QString stampText(const QVariant &date, const QVariant &user)
{
    if (!date.isValid() || date.isNull())
        return QString();
    return date.toDateTime().date().toString(Qt::ISODate) + QLatin1Char(' ') + user.toString();
}

} // namespace

TSer520_02Form::TSer520_02Form(QWidget *parent)
    : SerEntryDialog(Document::Solution, QStringLiteral("SER52002001"), parent)
{
    makeCodeBox();
    cbCall = makeCombo(this, "cbCall");
    // Builds a box that only displays: it takes no typing and is skipped by the Tab key.
    const auto shown = [this](const char *name) {
        QLineEdit *e = makeText(this, 0, name);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    edtState = shown("edtState");
    edtSubmitted = shown("edtSubmitted");
    edtReviewed = shown("edtReviewed");
    edtConfirmed = shown("edtConfirmed");
    mmSolution = new QPlainTextEdit(this);
    mmSolution->setObjectName(QStringLiteral("mmSolution"));
    mmSolution->setMinimumHeight(50);
    mmRemark = new QPlainTextEdit(this);
    mmRemark->setObjectName(QStringLiteral("mmRemark"));
    mmRemark->setMinimumHeight(40);
    addRows({{"SER52001002", edtCode, true}, {"SER52001003", cbCall, true}, {"SER52002002", mmSolution, true}});
    addColumn();
    addRows({{"SER52001023", edtState},
             {"SER52002003", edtSubmitted},
             {"SER52002004", edtReviewed},
             {"SER52002005", edtConfirmed},
             {"SER52001030", mmRemark}});
    // State and stamps are not user input and readValues does not return them, so these boxes are
    // taken out of m_editors. The line buttons are added to it further down.
    for (QWidget *w : {static_cast<QWidget *>(edtState), static_cast<QWidget *>(edtSubmitted),
                       static_cast<QWidget *>(edtReviewed), static_cast<QWidget *>(edtConfirmed)})
        m_editors.removeAll(w);

    pcLines = new QTabWidget(this);
    pcLines->setObjectName(QStringLiteral("pcLines"));
    for (int k = 0; k < 4; ++k) {
        auto *grid = new QTableWidget(0, int(lineColumns().at(k).size()), pcLines);
        grid->setObjectName(QStringLiteral("grd") + QLatin1String(kLineTables[k]));
        QStringList captions;
        for (const QString &id : lineColumns().at(k))
            captions << Commfun::GetDBString(id, 1);
        grid->setHorizontalHeaderLabels(captions);
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        grid->verticalHeader()->setDefaultSectionSize(28);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grdLines[k] = grid;
        // The number works out to 40 + k, so the tabs use the texts SER52002040 to SER52002043.
        pcLines->addTab(grid, Commfun::GetDBString(QStringLiteral("SER520020%1").arg(10 + k + 30), 1));
    }
    auto *linePanel = new QWidget(this);
    auto *lineLayout = new QVBoxLayout(linePanel);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    lineLayout->addWidget(pcLines, 1);
    auto *lineButtons = new QHBoxLayout;
    bbtnAddLine = new QPushButton(Commfun::GetDBString(QStringLiteral("SER52002044"), 1), linePanel);
    bbtnAddLine->setObjectName(QStringLiteral("bbtnAddLine"));
    bbtnDeleteLine = new QPushButton(Commfun::GetDBString(QStringLiteral("SER52002045"), 1), linePanel);
    bbtnDeleteLine->setObjectName(QStringLiteral("bbtnDeleteLine"));
    lineButtons->addWidget(bbtnAddLine);
    lineButtons->addWidget(bbtnDeleteLine);
    lineButtons->addStretch(1);
    lineLayout->addLayout(lineButtons);
    addBelow(linePanel, 1);
    m_editors << bbtnAddLine << bbtnDeleteLine;

    bbtnSubmit = new QPushButton(Commfun::GetDBString(QStringLiteral("SER52002006"), 1), this);
    bbtnSubmit->setObjectName(QStringLiteral("bbtnSubmit"));
    bbtnReview = new QPushButton(Commfun::GetDBString(QStringLiteral("SER52002007"), 1), this);
    bbtnReview->setObjectName(QStringLiteral("bbtnReview"));
    bbtnConfirm = new QPushButton(Commfun::GetDBString(QStringLiteral("SER52002008"), 1), this);
    bbtnConfirm->setObjectName(QStringLiteral("bbtnConfirm"));
    addButton(bbtnConfirm);
    addButton(bbtnReview);
    addButton(bbtnSubmit);
    connect(bbtnSubmit, &QPushButton::clicked, this, [this] { step(SolutionStep::Submit); });
    connect(bbtnReview, &QPushButton::clicked, this, [this] { step(SolutionStep::Review); });
    connect(bbtnConfirm, &QPushButton::clicked, this, [this] { step(SolutionStep::Confirm); });
    connect(bbtnAddLine, &QPushButton::clicked, this, [this] {
        const int k = pcLines->currentIndex();
        const int row = addLine(k);
        grdLines[k]->setCurrentCell(row, 0);
        // Puts the cursor into the first cell, so typing can start at once.
        if (QWidget *w = grdLines[k]->cellWidget(row, 0))
            w->setFocus(Qt::OtherFocusReason);
    });
    connect(bbtnDeleteLine, &QPushButton::clicked, this, [this] {
        QTableWidget *grid = grdLines[pcLines->currentIndex()];
        // With no current row currentRow is -1 and nothing happens. Removing the row also deletes
        // its cell widgets; the database is not touched here.
        if (grid->currentRow() >= 0)
            grid->removeRow(grid->currentRow());
    });
    m_stateTexts = loadTexts(QStringLiteral("SER52002"), 30, 4);
    // The position in this list is the stored unit code, so the four texts must stay in the order
    // of the codes 0 to 3.
    m_unitTexts = loadTexts(QStringLiteral("SER52002"), 46, 4);
    // The lists are read once and kept, so that adding a line needs no query of its own. They have
    // to be loaded before showLines runs, since a combo box is filled only when its line is
    // created.
    runAction([this] {
        fillCallBox(cbCall);
        m_employees = choices(QStringLiteral("select H150_001,H150_002 || ' ' || H150_003 from HRM150 order by H150_002"));
        // Joining text with a null gives null in standard SQL, so coalesce keeps the number
        // visible for a customer without a name.
        m_customers = choices(QStringLiteral("select O150_001,O150_002 || ' ' || coalesce(O150_003,'') from ORD150 "
                                             "order by O150_002"));
        m_items = choices(QStringLiteral("select I150_001,I150_002 || ' ' || coalesce(I150_003,'') from INV150 "
                                         "order by I150_002"));
    });
    resize(860, 620);
    setEditable(false);
}

// The order of the cells is a contract: showLines, readLines and updateAmount reach them by column
// number and use the cast result without a null test. Changing a column or its widget type means
// changing those methods and lineColumns too.
int TSer520_02Form::addLine(int kind)
{
    QTableWidget *grid = grdLines[kind];
    const int row = grid->rowCount();
    grid->insertRow(row);
    QList<QWidget *> cells;
    switch (kind) {
    case 0: {
        auto *executors = new QLineEdit(grid);
        executors->setMaxLength(50);
        auto *unit = new QComboBox(grid);
        unit->addItems(m_unitTexts);
        unit->setCurrentIndex(0);
        cells = {executors, numberBox(grid, 999999.99), unit, new ck::DateEdit(grid), new ck::DateEdit(grid)};
        break;
    }
    case 1: cells = {new ck::DateEdit(grid), choiceBox(grid, m_employees), moneyBox(grid, "SER522", "S522_005")}; break;
    case 2: cells = {new ck::DateEdit(grid), choiceBox(grid, m_customers), moneyBox(grid, "SER523", "S523_005")}; break;
    default: {
        auto *quantity = new QDoubleSpinBox(grid);
        // The decimals are set before the range because setRange rounds its bounds to the current
        // decimals. With the default of two, 9999999.999 would become 10000000.
        quantity->setDecimals(3);
        quantity->setRange(0, 9999999.999);
        QLineEdit *price = moneyBox(grid, "SER524", "S524_006");
        QLineEdit *amount = moneyBox(grid, "SER524", "S524_007");
        // The amount is always calculated from quantity and price, so it cannot be typed or
        // focused.
        amount->setReadOnly(true);
        amount->setFocusPolicy(Qt::NoFocus);
        cells = {new ck::DateEdit(grid), choiceBox(grid, m_items), quantity, price, amount};
        // The row is searched by widget at each change because row numbers shift. After row 0 is
        // deleted, the line built as row 2 sits in row 1, and a captured number would update the
        // wrong line.
        connect(quantity, &QDoubleSpinBox::valueChanged, this, [this, grid, quantity] {
            for (int r = 0; r < grid->rowCount(); ++r)
                if (grid->cellWidget(r, 2) == quantity)
                    updateAmount(r);
        });
        connect(price, &QLineEdit::textChanged, this, [this, grid, price] {
            for (int r = 0; r < grid->rowCount(); ++r)
                if (grid->cellWidget(r, 3) == price)
                    updateAmount(r);
        });
        break;
    }
    }
    for (int c = 0; c < cells.size(); ++c) {
        // A line can be created while the dialog is only showing a record, so each new cell takes
        // over the present edit state.
        cells.at(c)->setEnabled(editable());
        grid->setCellWidget(row, c, cells.at(c));
    }
    // Comes after the loop because updateAmount reads the cells from the grid, where they must
    // already be in place.
    if (kind == 3)
        updateAmount(row);
    return row;
}

// Lets ReturnLine calculate the amount, so the screen uses the same rule as the line type. Writing
// the amount box triggers no further update, as only quantity and price are connected.
void TSer520_02Form::updateAmount(int row)
{
    QTableWidget *grid = grdLines[3];
    ReturnLine line;
    line.quantity = qobject_cast<QDoubleSpinBox *>(grid->cellWidget(row, 2))->value();
    line.price = moneyOf(grid->cellWidget(row, 3));
    qobject_cast<QLineEdit *>(grid->cellWidget(row, 4))->setText(moneyText(line.amount()));
}

void TSer520_02Form::showLines(const SolutionInput &lines)
{
    // Setting the row count to 0 drops the old rows with their widgets; otherwise the lines of the
    // previous record would stay above the new ones.
    for (QTableWidget *grid : grdLines)
        grid->setRowCount(0);
    for (const DispatchLine &l : lines.dispatch) {
        const int r = addLine(0);
        QTableWidget *g = grdLines[0];
        qobject_cast<QLineEdit *>(g->cellWidget(r, 0))->setText(l.executors);
        // The task has no column of its own, so it travels as a property of the executors box.
        // readLines takes it from there; without it a shown line would lose its task on saving. A
        // line added by hand has no property and yields an empty task.
        g->cellWidget(r, 0)->setProperty("task", l.task);
        qobject_cast<QDoubleSpinBox *>(g->cellWidget(r, 1))->setValue(l.work);
        // A code outside 0 to 3 selects nothing: 7 becomes index -1, and readLines then returns
        // -1.
        qobject_cast<QComboBox *>(g->cellWidget(r, 2))->setCurrentIndex(l.unit >= 0 && l.unit <= 3 ? l.unit : -1);
        setDate(g->cellWidget(r, 3), l.start);
        setDate(g->cellWidget(r, 4), l.finish);
    }
    // Penalties and compensations have the same three cells (date, party, money), so one helper
    // fills both and only the kind differs.
    const auto showParty = [this](int kind, const QDateTime &date, const QVariant &id, ck::Money m) {
        const int r = addLine(kind);
        QTableWidget *g = grdLines[kind];
        setDate(g->cellWidget(r, 0), date);
        selectComboId(qobject_cast<QComboBox *>(g->cellWidget(r, 1)), id);
        qobject_cast<QLineEdit *>(g->cellWidget(r, 2))->setText(moneyText(m));
    };
    for (const PenaltyLine &l : lines.penalties)
        showParty(1, l.date, l.employee, l.fine);
    for (const CompensationLine &l : lines.compensations)
        showParty(2, l.date, l.customer, l.amount);
    for (const ReturnLine &l : lines.returns) {
        const int r = addLine(3);
        QTableWidget *g = grdLines[3];
        setDate(g->cellWidget(r, 0), l.date);
        selectComboId(qobject_cast<QComboBox *>(g->cellWidget(r, 1)), l.item);
        qobject_cast<QDoubleSpinBox *>(g->cellWidget(r, 2))->setValue(l.quantity);
        qobject_cast<QLineEdit *>(g->cellWidget(r, 3))->setText(moneyText(l.price));
        updateAmount(r);
    }
}

// Takes over each row in grid order, blank ones included, and checks nothing. This keeps list
// positions equal to row numbers, which controlOf relies on when it uses problem.line as a row;
// skipping blank rows here would point at the wrong line.
SolutionInput TSer520_02Form::readLines() const
{
    SolutionInput in;
    const QTableWidget *g = grdLines[0];
    for (int r = 0; r < g->rowCount(); ++r) {
        DispatchLine l;
        l.executors = qobject_cast<QLineEdit *>(g->cellWidget(r, 0))->text();
        l.task = g->cellWidget(r, 0)->property("task").toString();
        l.work = qobject_cast<QDoubleSpinBox *>(g->cellWidget(r, 1))->value();
        l.unit = qobject_cast<QComboBox *>(g->cellWidget(r, 2))->currentIndex();
        l.start = dateTimeOf(g->cellWidget(r, 3));
        l.finish = dateTimeOf(g->cellWidget(r, 4));
        in.dispatch.append(l);
    }
    for (int kind : {1, 2}) {
        g = grdLines[kind];
        for (int r = 0; r < g->rowCount(); ++r) {
            const QDateTime date = dateTimeOf(g->cellWidget(r, 0));
            const QVariant id = comboId(qobject_cast<QComboBox *>(g->cellWidget(r, 1)));
            const ck::Money m = moneyOf(g->cellWidget(r, 2));
            if (kind == 1)
                in.penalties.append({date, id, m});
            else
                in.compensations.append({date, id, m});
        }
    }
    g = grdLines[3];
    // The amount in column 4 is not read, because it follows from quantity and price.
    for (int r = 0; r < g->rowCount(); ++r)
        in.returns.append({dateTimeOf(g->cellWidget(r, 0)), comboId(qobject_cast<QComboBox *>(g->cellWidget(r, 1))),
                           qobject_cast<QDoubleSpinBox *>(g->cellWidget(r, 2))->value(), moneyOf(g->cellWidget(r, 3))});
    return in;
}

void TSer520_02Form::showValues(const Values &v)
{
    selectCall(cbCall, v.value(QStringLiteral("S520_002")).toString());
    // Absent or null values give 0, so a new solution starts as a draft.
    m_state = v.value(QStringLiteral("S520_003")).toInt();
    edtState->setText(codeText(m_stateTexts, m_state));
    edtSubmitted->setText(stampText(v.value(QStringLiteral("S520_004")), v.value(QStringLiteral("S520_005"))));
    edtReviewed->setText(stampText(v.value(QStringLiteral("S520_006")), v.value(QStringLiteral("S520_007"))));
    edtConfirmed->setText(stampText(v.value(QStringLiteral("S520_008")), v.value(QStringLiteral("S520_009"))));
    mmRemark->setPlainText(v.value(QStringLiteral("S520_010")).toString());
    mmSolution->setPlainText(v.value(QStringLiteral("S520_011")).toString());
    // Without a key there is nothing stored to read, and the empty input simply clears the four
    // grids.
    showLines(FKey.isEmpty() ? SolutionInput() : readSolutionLines(db(), FKey));
    // Called last because the step buttons depend on the m_state set above and the cells on the
    // lines just built.
    editableChanged();
}

// State and stamps are left out, so an ordinary save does not pass them on; they change through
// advanceSolution. The lines are added in save.
Values TSer520_02Form::readValues()
{
    return {{QStringLiteral("S520_002"), comboId(cbCall)},
            {QStringLiteral("S520_010"), mmRemark->toPlainText()},
            {QStringLiteral("S520_011"), mmSolution->toPlainText()}};
}

SaveResult TSer520_02Form::save(const DocumentInput &input)
{
    SolutionInput in = readLines();
    // Assigns only the base part of the input and leaves the four line lists just read untouched.
    // The reference in the cast matters: without it the assignment would go to a temporary copy.
    static_cast<DocumentInput &>(in) = input;
    return saveSolution(db(), in);
}

QWidget *TSer520_02Form::controlOf(const Problem &problem)
{
    for (int k = 0; k < 4; ++k) {
        if (problem.field == QLatin1String(kLineTables[k])) {
            pcLines->setCurrentIndex(k);
            grdLines[k]->setCurrentCell(problem.line, 0);
            return grdLines[k]->cellWidget(problem.line, 0);
        }
    }
    if (problem.field == QLatin1String("S520_001"))
        return edtCode;
    if (problem.field == QLatin1String("S520_002"))
        return cbCall;
    // Any other field, S520_011 included, ends at the solution text.
    return mmSolution;
}

bool TSer520_02Form::changeable() const
{
    // States 0 to 2 can still be edited; 3 is the confirmed state.
    return m_state < 3;
}

// Cell widgets are created per line, so they are enabled or disabled here one by one. The method
// needs the grids in grdLines, which the constructor creates before its setEditable call.
void TSer520_02Form::editableChanged()
{
    for (QTableWidget *grid : grdLines) {
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                if (QWidget *w = grid->cellWidget(r, c))
                    w->setEnabled(editable());
    }
    // A step is offered on a stored solution in the state before it.
    const bool stored = !FKey.isEmpty() && !FMode.isEmpty();
    // At most one of the three buttons is visible: state 1 shows only Review, and state 3 shows
    // none.
    bbtnSubmit->setVisible(stored && m_state == 0);
    bbtnReview->setVisible(stored && m_state == 1);
    bbtnConfirm->setVisible(stored && m_state == 2);
}

// Returns true only if the state was advanced. Saving and advancing are separate calls, and
// nothing here takes the save back, so typed values can already be stored when the step itself is
// refused.
bool TSer520_02Form::step(SolutionStep s)
{
    if (FKey.isEmpty() || FMode.isEmpty())
        return false;
    // What is typed is saved with the step.
    if (editable()) {
        // Must run before the values are read, because moneyOf turns unreadable text into a
        // default amount without a message.
        if (!ck::checkNumberBoxes(this))
            return false;
        DocumentInput input;
        input.key = FKey;
        input.user = userStamp();
        SaveResult result;
        if (!runAction([&] {
                input.values = readValues();
                result = save(input);
            }))
            return false;
        if (!result.ok()) {
            // Only the first problem is shown, with its control. A result that is not ok must hold
            // at least one problem, since first() needs a list that is not empty.
            const Problem &p = result.problems.first();
            ck::showProblem({p.field, p.textId}, controlOf(p));
            return false;
        }
    }
    QString refused;
    // Two outcomes stop the step: a failed action ends it here, while a refusal comes back as a
    // message id and is shown below.
    if (!runAction([&] { refused = advanceSolution(db(), FKey, s, userStamp()); }))
        return false;
    if (!refused.isEmpty()) {
        Commfun::ShowMsg(refused, 0);
        return false;
    }
    setQueryAgain(true);
    // The reload has to come before changeable() is asked, because m_state changes only in
    // showValues. With the old value 2, a solution just confirmed would still count as editable.
    runAction([this] { reload(); });
    // A confirmed solution is only shown from now on.
    setEditable(changeable());
    if (!changeable())
        FMode = QStringLiteral("UPD");
    return true;
}
