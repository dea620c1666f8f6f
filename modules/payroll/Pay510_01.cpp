/*
 * Shows the employees, the salary structures of the current employee and the items of the current
 * structure, and lets one structure be entered, changed, deleted or printed. Data flows down a
 * chain of signals: a new row or a reset in qryHrm150 runs employeeChanged, which reopens
 * qryPay510A, whose signals run structureChanged, which fills the in-memory qryPay510B. m_editing
 * splits browsing from entry: while it is set, the chain stands still and the second page holds
 * the input. startEditing sets it, and ActSaveExecute or ActCancelExecute must clear it before
 * they switch the page or reload the lists.
 */
#include "Pay510_01.h"

#include "Pay510_02.h"
#include "PayForms.h"
#include "PayPrint.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Format.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/HrRules.h"
#include "corekit/report/ReportCommfun.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/ComboIds.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/FilterDialog.h"
#include "corekit/ui/HrWidgets.h"
#include "corekit/ui/ModalRunner.h"

#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TPay510_01Form);

namespace {

// Pads the number to three digits, so id510(5) gives PAY51001005 and id510(16) gives PAY51001016.
QString id510(int n)
{
    return QStringLiteral("PAY51001%1").arg(n, 3, 10, QLatin1Char('0'));
}

// Structure amounts show with two decimals and are typed the same way.
const QString kStructureAmountFormat = QStringLiteral("0.00");

// Report variables: column codes and their caption texts.
const std::pair<const char *, int> kStructureReportColumns[] = {
    {"H150_002", 5},  {"H150_003", 16}, {"P160A_003", 10}, {"P510A_004", 8}, {"P150_009", 11},
    {"P150_002", 12}, {"P150_003", 13}, {"P510B_003", 14}, {"P510B_004", 15}};

} // namespace

TPay510_01Form::TPay510_01Form(QWidget *parent) : TBas100_01Form(QStringLiteral("PAY510"), parent)
{
    setObjectName(QStringLiteral("Pay510_01Form"));
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The tool bar, in order; a null member is a separator.
    using Form = TPay510_01Form;
    // Each entry pairs a member pointer with the action's object name and text id. The members are
    // filled from this table, so no action may be used before addToolActions has run.
    static const pay::ToolEntry<Form> actions[] = {
        {&Form::ActFirst, "ActFirst", "COM00005001"},   {&Form::ActPrior, "ActPrior", "COM00005002"},
        {&Form::ActNext, "ActNext", "COM00005003"},     {&Form::ActLast, "ActLast", "COM00005004"},
        {nullptr, "", ""},                              {&Form::ActInsert, "ActInsert", "COM00005005"},
        {&Form::ActUpdate, "ActUpdate", "COM00005006"}, {&Form::ActDelete, "ActDelete", "COM00005007"},
        {&Form::ActSave, "ActSave", "CKU10001004"},     {&Form::ActCancel, "ActCancel", "CKU10001005"},
        {nullptr, "", ""},                              {&Form::ActRefresh, "ActRefresh", "COM00005010"},
        {&Form::ActLocate, "ActLocate", "COM00005011"}, {&Form::ActSearch, "ActSearch", "COM00005012"},
        {&Form::ActPrint, "ActPrint", "COM00005013"},   {&Form::ActExport, "ActExport", "COM00005014"},
        {&Form::ActSet, "ActSet", "PAY51001002"},       {nullptr, "", ""},
        {&Form::ActExit, "ActExit", "COM00005015"},
    };
    pay::addToolActions(this, ToolBar1, actions);
    ActSet->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));

    qryHrm150.setConnection(&ck::accountSetConnection());
    qryPay510A.setConnection(&ck::accountSetConnection());
    dxDBGrid1 = new ck::BrowseGrid(this);
    dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
    dxDBGrid1->setDataSet(&qryHrm150);
    dxDBGrid1->setColumns({{"H150_002", id510(5), 90}, {"H150_003", id510(16), 110}});
    dxDBGrid3 = new ck::BrowseGrid(this);
    dxDBGrid3->setObjectName(QStringLiteral("dxDBGrid3"));
    dxDBGrid3->setDataSet(&qryPay510A);
    dxDBGrid3->setColumns({{"P510A_004", id510(8), 100}, {"P160A_002", id510(9), 90}, {"P160A_003", id510(10), 140}});
    dxDBGrid2 = new ck::BrowseGrid(this);
    dxDBGrid2->setObjectName(QStringLiteral("dxDBGrid2"));
    // This data set has no query behind it: its fields are declared here, and structureChanged
    // appends the rows. The values given to appendRecord must keep this field order.
    qryPay510B.setFields({{QStringLiteral("P150_009"), ck::FieldType::String, 10},
                          {QStringLiteral("P150_002"), ck::FieldType::String, 6},
                          {QStringLiteral("P150_003"), ck::FieldType::String, 50},
                          {.name = QStringLiteral("P510B_003"), .type = ck::FieldType::Float, .amount = true},
                          {QStringLiteral("P510B_004"), ck::FieldType::Integer}});
    qryPay510B.createDataSet();
    dxDBGrid2->setDataSet(&qryPay510B);
    dxDBGrid2->setColumns({{"P150_009", id510(11), 70},
                           {"P150_002", id510(12), 80},
                           {"P150_003", id510(13), 140},
                           {"P510B_003", id510(14), 100, Qt::AlignRight, ",0.00"},
                           {"P510B_004", id510(15), 60, {}, ck::kCheckBoxFormat}});

    // Parent of the three entry boxes, so that SetButtonState can switch them all with one call.
    ScrollBox5 = new QWidget(this);
    ScrollBox5->setObjectName(QStringLiteral("ScrollBox5"));
    edtEmpID = new ck::CodeLookupBox(ScrollBox5);
    edtEmpID->setObjectName(QStringLiteral("edtEmpID"));
    edtEmpID->setMaxLength(10);
    edtEmpID->setSource(ck::scopedEmployeeCodes(), id510(5), id510(16));
    cbClass = new QComboBox(ScrollBox5);
    cbClass->setObjectName(QStringLiteral("cbClass"));
    cbClass->setMinimumWidth(160);
    edtDate = new ck::DateEdit(ScrollBox5);
    edtDate->setObjectName(QStringLiteral("edtDate"));
    auto *entry = new QFormLayout(ScrollBox5);
    entry->addRow(pay::addCaptionLabel(ScrollBox5, id510(5), edtEmpID), edtEmpID);
    entry->addRow(pay::addCaptionLabel(ScrollBox5, id510(6), cbClass), cbClass);
    entry->addRow(pay::addCaptionLabel(ScrollBox5, id510(7), edtDate), edtDate);
    dxDBGrid4 = new QTableWidget(this);
    dxDBGrid4->setObjectName(QStringLiteral("dxDBGrid4"));
    dxDBGrid4->setColumnCount(5);
    dxDBGrid4->verticalHeader()->hide();
    dxDBGrid4->setSelectionBehavior(QAbstractItemView::SelectRows);
    // These triggers open an editor only in cells flagged editable, which showItems grants to the
    // amount column alone.
    dxDBGrid4->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed);
    for (const auto &[column, width] : {std::pair{ColKind, 70}, {ColCode, 80}, {ColName, 150}, {ColAmount, 100},
                                         {ColSelected, 60}})
        dxDBGrid4->setColumnWidth(column, width);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet1->setProperty("textId", id510(3));
    auto *page1 = new QVBoxLayout(TabSheet1);
    auto *split = new QSplitter(Qt::Vertical, TabSheet1);
    split->addWidget(dxDBGrid3);
    split->addWidget(dxDBGrid2);
    page1->addWidget(split);
    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet2->setProperty("textId", id510(4));
    auto *page2 = new QVBoxLayout(TabSheet2);
    page2->addWidget(ScrollBox5);
    page2->addWidget(dxDBGrid4, 1);
    // The tabs get no caption here; each page carries the id of its text in the textId property.
    PageControl1->addTab(TabSheet1, QString());
    PageControl1->addTab(TabSheet2, QString());

    auto *body = new QSplitter(this);
    body->addWidget(dxDBGrid1);
    body->addWidget(PageControl1);
    // Extra width is shared two to five between the employee list and the pages.
    body->setStretchFactor(0, 2);
    body->setStretchFactor(1, 5);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar1);
    layout->addWidget(body, 1);
    resize(980, 600);

    connect(ActFirst, &QAction::triggered, this, [this] { qryHrm150.first(); });
    connect(ActPrior, &QAction::triggered, this, [this] { qryHrm150.prior(); });
    connect(ActNext, &QAction::triggered, this, [this] { qryHrm150.next(); });
    connect(ActLast, &QAction::triggered, this, [this] { qryHrm150.last(); });
    connect(ActInsert, &QAction::triggered, this, &TPay510_01Form::ActInsertExecute);
    connect(ActUpdate, &QAction::triggered, this, &TPay510_01Form::ActUpdateExecute);
    connect(ActDelete, &QAction::triggered, this, &TPay510_01Form::ActDeleteExecute);
    connect(ActSave, &QAction::triggered, this, &TPay510_01Form::ActSaveExecute);
    connect(ActCancel, &QAction::triggered, this, &TPay510_01Form::ActCancelExecute);
    connect(ActRefresh, &QAction::triggered, this, &TPay510_01Form::ActRefreshExecute);
    connect(ActLocate, &QAction::triggered, this, &TPay510_01Form::ActLocateExecute);
    connect(ActSearch, &QAction::triggered, this, &TPay510_01Form::ActSearchExecute);
    connect(ActPrint, &QAction::triggered, this, &TPay510_01Form::ActPrintExecute);
    connect(ActExport, &QAction::triggered, this, &TPay510_01Form::ActExportExecute);
    connect(ActSet, &QAction::triggered, this, &TPay510_01Form::ActSetExecute);
    connect(ActExit, &QAction::triggered, this, &QDialog::close);
    // Both signals are needed: moving within the list changes the row, while reopening the query
    // resets the data set. qryPay510A is wired the same way.
    connect(&qryHrm150, &ck::DataSet::currentRowChanged, this, [this] { employeeChanged(); });
    connect(&qryHrm150, &ck::DataSet::resetDone, this, [this] { employeeChanged(); });
    connect(&qryPay510A, &ck::DataSet::currentRowChanged, this, [this] { structureChanged(); });
    connect(&qryPay510A, &ck::DataSet::resetDone, this, [this] { structureChanged(); });
    // activated fires only on a pick by the user. Setting the category from code, as
    // ActUpdateExecute does, therefore does not replace the structure's own items with the
    // template.
    connect(cbClass, &QComboBox::activated, this, [this] { cbClassChange(); });
    // The code is checked only during entry, because structureChanged also writes to this box
    // while browsing.
    connect(edtEmpID, &ck::CodeBox::left, this, [this] {
        if (m_editing && !edtEmpID->code().trimmed().isEmpty())
            edtEmpID->check(QStringLiteral("UMS10000042"));
    });
    // While a structure is entered the page stays.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        // Going back to page 1 fires currentChanged once more, now with page 1, and the condition
        // ends the round there.
        if (m_editing && page != 1)
            PageControl1->setCurrentIndex(1);
    });

    // Needs the finished grids and table, whose captions it loads. Called from the constructor, it
    // runs this class's version even if a derived class overrides it.
    SetInterface();
    // The categories are filled first, then the employee query is opened, which starts the chain
    // of lists.
    runAction([this] {
        ck::fillIdCombo(ck::accountSetConnection(), cbClass,
                        QStringLiteral("select P160A_001,P160A_003 from PAY160A order by P160A_002"));
        ActRefreshExecute();
    });
    PageControl1->setCurrentIndex(0);
    SetButtonState(false);
}

TPay510_01Form::~TPay510_01Form() = default;

void TPay510_01Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(id510(1), 1));
    pay::applyTexts(this);
    dxDBGrid1->reloadCaptions();
    dxDBGrid2->reloadCaptions();
    dxDBGrid3->reloadCaptions();
    QStringList headers;
    // Headers are set by position, so these text numbers must follow the column order of
    // dxDBGrid4.
    for (int n : {11, 12, 13, 14, 15})
        headers << Commfun::GetDBString(id510(n), 1);
    dxDBGrid4->setHorizontalHeaderLabels(headers);
}

// Passes the present mode on, so that applying rights during an entry does not unlock the browsing
// buttons.
void TPay510_01Form::applyRights()
{
    SetButtonState(m_editing);
}

// Sets all actions and input areas from three things: the mode, the user's rights and the place in
// the employee list. It has to run again whenever one of them changes, which is why
// employeeChanged calls it on each move.
void TPay510_01Form::SetButtonState(bool editing)
{
    // Without its first action the tool bar is not built yet, and there is nothing to switch.
    if (!ActFirst)
        return;
    const bool hasEmployees = qryHrm150.recordCount() > 0;
    const int row = qryHrm150.row();
    // With five employees, row 0 disables First and Prior and row 4 disables Next and Last (4 < 4
    // is false); rows 1 to 3 leave all four enabled.
    for (QAction *a : {ActFirst, ActPrior})
        a->setEnabled(!editing && hasEmployees && row > 0);
    for (QAction *a : {ActNext, ActLast})
        a->setEnabled(!editing && hasEmployees && row < qryHrm150.recordCount() - 1);
    for (QAction *a : {ActRefresh, ActLocate, ActSearch, ActExport})
        a->setEnabled(!editing);
    ActInsert->setEnabled(!editing && hasRight(1));
    ActUpdate->setEnabled(!editing && hasRight(2));
    ActDelete->setEnabled(!editing && hasRight(3));
    ActPrint->setEnabled(!editing && hasRight(4));
    ActSet->setEnabled(!editing && hasRight(1));
    ActSave->setEnabled(editing);
    ActCancel->setEnabled(editing);
    ActExit->setEnabled(true);
    // The employee list and the first page are locked during entry, so the current employee and
    // structure cannot be changed by hand under the open input.
    dxDBGrid1->setEnabled(!editing);
    ScrollBox5->setEnabled(editing);
    dxDBGrid4->setEnabled(editing);
    TabSheet1->setEnabled(!editing);
}

// Gives 0 when no structure is current. Callers take 0 as "nothing to change, delete or export",
// and m_editId uses the same value for a new structure.
qint64 TPay510_01Form::currentStructure() const
{
    return qryPay510A.row() >= 0 ? qryPay510A.value(QStringLiteral("P510A_001")).toLongLong() : 0;
}

// Reopens the employee list; the lists below follow through the signals of qryHrm150. The reset
// can move the current row, so a caller that wants to keep the employee has to locate it again, as
// ActSetExecute does.
void TPay510_01Form::ActRefreshExecute()
{
    runAction([this] {
        const ck::SqlFragment q = pay::structureEmployeesQuery();
        qryHrm150.open(q.sql, q.params);
    });
}

// Reloads the structures of the current employee, newest date first. It does nothing during entry,
// so code that ends an entry has to clear m_editing before calling it.
void TPay510_01Form::employeeChanged()
{
    if (m_editing)
        return;
    SetButtonState(false);
    // Without a current employee the query is still opened, with 0 as the id, so that the former
    // employee's structures do not stay on show.
    const QVariant employee = qryHrm150.row() >= 0 ? qryHrm150.value(QStringLiteral("H150_001")) : QVariant(0);
    runAction([&] {
        qryPay510A.open(QStringLiteral("select P510A_001,P510A_002,P510A_003,P510A_004,P160A_002,P160A_003,"
                                       "H150_002,H150_003 from PAY510A left join PAY160A on P160A_001=P510A_003 "
                                       "left join HRM150 on H150_001=P510A_002 "
                                       "where P510A_002=? order by P510A_004 desc"),
                        {employee});
    });
}

// Fills the item list and remembers the employee and date of the current structure.
// ActUpdateExecute and ActSaveExecute rely on those values, and on the code placed in edtEmpID
// here.
void TPay510_01Form::structureChanged()
{
    if (m_editing)
        return;
    const qint64 id = currentStructure();
    // Emptied before anything is read, so items of the former structure cannot remain when there
    // is no structure or the read fails.
    qryPay510B.emptyDataSet();
    if (id == 0) {
        edtEmpID->setCode(QString());
        m_startEmployee = 0;
        m_startDate = QDate();
        return;
    }
    m_startEmployee = qryPay510A.value(QStringLiteral("P510A_002")).toLongLong();
    m_startDate = qryPay510A.value(QStringLiteral("P510A_004")).toDate();
    edtEmpID->setCode(qryHrm150.value(QStringLiteral("H150_002")).toString());
    runAction([&] {
        // Values go in by position, in the field order declared in the constructor. The amount
        // becomes a double and the selected flag 0 or 1 for the check box column.
        for (const pay::StructureItem &i : pay::structureItems(ck::accountSetConnection(), id))
            qryPay510B.appendRecord({pay::kindText(i.kind), i.code, i.name, i.amount.toDouble(), int(i.selected)});
    });
    qryPay510B.first();
}

// Shows the items for entry and keeps a copy in m_items, where grid row r is item r. readItems
// depends on that match, so the rows must not be sorted or removed on their own.
void TPay510_01Form::showItems(const QList<pay::StructureItem> &items)
{
    m_items = items;
    dxDBGrid4->setRowCount(int(items.size()));
    for (int r = 0; r < items.size(); ++r) {
        const pay::StructureItem &i = items.at(r);
        // Makes a cell that can be selected but not edited. The table takes ownership of each cell
        // and deletes the one it replaces.
        const auto fixed = [](const QString &text) {
            auto *cell = new QTableWidgetItem(text);
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            return cell;
        };
        dxDBGrid4->setItem(r, ColKind, fixed(pay::kindText(i.kind)));
        dxDBGrid4->setItem(r, ColCode, fixed(i.code));
        dxDBGrid4->setItem(r, ColName, fixed(i.name));
        auto *amount = new QTableWidgetItem(ck::formatFloat(kStructureAmountFormat, i.amount));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        amount->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        dxDBGrid4->setItem(r, ColAmount, amount);
        // The box shows the flag but cannot be toggled, since the cell lacks the user-checkable
        // flag. That is why readItems takes only the amounts back from the grid.
        auto *selected = fixed(QString());
        selected->setCheckState(i.selected ? Qt::Checked : Qt::Unchecked);
        dxDBGrid4->setItem(r, ColSelected, selected);
    }
}

bool TPay510_01Form::readItems(QList<pay::StructureItem> &items)
{
    // Starts from the shown items, so that everything but the amount is carried over unchanged.
    items = m_items;
    for (int r = 0; r < items.size(); ++r) {
        const std::optional<ck::Money> amount =
            ck::parseMoney(kStructureAmountFormat, dxDBGrid4->item(r, ColAmount)->text());
        // Stops at the first amount that cannot be parsed and puts the cursor there. By then the
        // rows above have been copied to the output, so the caller must drop the list when this
        // returns false.
        if (!amount) {
            Commfun::ShowMsg(QStringLiteral("PAY16003001"), 0);
            dxDBGrid4->setCurrentCell(r, ColAmount);
            dxDBGrid4->setFocus();
            return false;
        }
        items[r].amount = *amount;
    }
    return true;
}

// Switches to entry. m_editing is set first, so that the chain of lists already stands still when
// the page changes; m_editId 0 marks a new structure.
void TPay510_01Form::startEditing(bool insert)
{
    m_editing = true;
    m_editId = insert ? 0 : currentStructure();
    PageControl1->setCurrentIndex(1);
    SetButtonState(true);
    edtEmpID->setFocus();
}

void TPay510_01Form::ActInsertExecute()
{
    // The same test as in SetButtonState, made again so that a direct call cannot start a second
    // entry or pass over the right.
    if (m_editing || !hasRight(1))
        return;
    runAction([this] {
        // Takes the first category only when none is chosen; otherwise the last choice stays for
        // the next new structure.
        if (cbClass->count() > 0 && cbClass->currentIndex() < 0)
            cbClass->setCurrentIndex(0);
        edtEmpID->setCode(qryHrm150.value(QStringLiteral("H150_002")).toString());
        edtDate->setDate(QDate::currentDate());
        const QVariant category = ck::comboId(cbClass);
        showItems(category.isValid() ? pay::categoryTemplate(ck::accountSetConnection(), category.toLongLong())
                                     : QList<pay::StructureItem>());
        // Comes last, so that an exception while the template is read leaves the form in browsing
        // mode.
        startEditing(true);
    });
}

void TPay510_01Form::ActUpdateExecute()
{
    if (m_editing || !hasRight(2))
        return;
    if (currentStructure() == 0) {
        Commfun::ShowMsg(QStringLiteral("UMS10000002"), 0);
        return;
    }
    // Sets category, date and items from the stored structure. The employee box is not touched,
    // because structureChanged has already put the employee's code there.
    runAction([this] {
        ck::selectComboId(cbClass, qryPay510A.value(QStringLiteral("P510A_003")));
        edtDate->setDate(m_startDate);
        showItems(pay::structureItems(ck::accountSetConnection(), currentStructure()));
        startEditing(false);
    });
}

// Replaces the whole item table with the template of the picked category, and amounts typed before
// go with it. Without a valid category the table becomes empty.
void TPay510_01Form::cbClassChange()
{
    if (!m_editing)
        return;
    const QVariant category = ck::comboId(cbClass);
    runAction([&] {
        showItems(category.isValid() ? pay::categoryTemplate(ck::accountSetConnection(), category.toLongLong())
                                     : QList<pay::StructureItem>());
    });
}

// Collects the entry, saves it and returns to browsing on the saved row. True means that nothing
// is left to save, which also holds when no entry was open; closeEvent relies on this. On false
// the entry stays open with its input.
bool TPay510_01Form::ActSaveExecute()
{
    if (!m_editing)
        return true;
    pay::Structure s;
    s.id = m_editId;
    // For a change, the employee and date as loaded travel beside the new ones: moving a structure
    // from 1 January to 1 February sends startDate 1 January and date 1 February. A new structure
    // has no former values.
    s.startEmployee = m_editId == 0 ? 0 : m_startEmployee;
    s.startDate = m_editId == 0 ? QDate() : m_startDate;
    // An empty code is not reported here but leaves the employee unset for saveStructure; a code
    // that fails the check ends the save at once.
    if (!edtEmpID->code().trimmed().isEmpty()) {
        const std::optional<ck::CodeMatch> employee = edtEmpID->check(QStringLiteral("UMS10000042"));
        if (!employee)
            return false;
        s.employee = employee->id;
    }
    s.date = edtDate->isEmpty() ? QDate() : edtDate->date();
    const QVariant category = ck::comboId(cbClass);
    s.category = category.isValid() ? category.toLongLong() : 0;
    // Amounts are read only when employee, date and category are all present. Otherwise the
    // structure goes on without items, and no message about an amount comes ahead of one about a
    // missing key field.
    if (s.employee != 0 && s.date.isValid() && s.category != 0 && !readItems(s.items))
        return false;
    pay::StructureSave saved;
    if (!runAction([&] { saved = pay::saveStructure(ck::accountSetConnection(), s); }))
        return false;
    if (!saved.ok()) {
        const ck::FieldProblem &p = saved.problems.first();
        // A problem with the date or category goes to its own box, and one with any other field to
        // the employee box.
        QWidget *focus = p.field == QLatin1String("P510A_004") ? static_cast<QWidget *>(edtDate)
            : p.field == QLatin1String("P510A_003")            ? static_cast<QWidget *>(cbClass)
                                                                : static_cast<QWidget *>(edtEmpID);
        ck::showProblem(p, focus);
        return false;
    }
    // Must come before the reload and the page change: employeeChanged returns early while it is
    // set, and the tab handler would jump back to page 1.
    m_editing = false;
    setQueryAgain(true);
    runAction([&] {
        qryHrm150.locate(QStringLiteral("H150_001"), s.employee);
        // Called directly because locating the employee who is already current need not signal a
        // change. It reloads the structures, so that the saved id can be found in the next step.
        employeeChanged();
        qryPay510A.locate(QStringLiteral("P510A_001"), saved.id);
    });
    PageControl1->setCurrentIndex(0);
    SetButtonState(false);
    return true;
}

void TPay510_01Form::ActCancelExecute()
{
    if (!m_editing)
        return;
    // Cleared first, or the tab handler would hold the page and structureChanged would return
    // without doing anything.
    m_editing = false;
    PageControl1->setCurrentIndex(0);
    SetButtonState(false);
    // Puts back the employee code and items of the current structure, since the entry may have
    // changed the box.
    structureChanged();
}

void TPay510_01Form::ActDeleteExecute()
{
    if (m_editing || !hasRight(3))
        return;
    const qint64 id = currentStructure();
    if (id == 0) {
        Commfun::ShowMsg(QStringLiteral("UMS10000002"), 0);
        return;
    }
    if (Commfun::ShowDialog(QStringLiteral("UMS10000008"), 0) != ck::kAnswerYes)
        return;
    // A false result brings a message, but the list is reloaded either way, so that it shows what
    // is stored now.
    runAction([&] {
        if (!pay::deleteStructure(ck::accountSetConnection(), id))
            Commfun::ShowMsg(QStringLiteral("CKD00001003"), 0);
        setQueryAgain(true);
        employeeChanged();
    });
}

void TPay510_01Form::ActLocateExecute()
{
    if (qryHrm150.recordCount() == 0) {
        Commfun::ShowMsg(QStringLiteral("UMS10000002"), 0);
        return;
    }
    // Searches the employee list only; the structures follow through its row signal.
    Commfun::LocateDialog(&qryHrm150);
}

void TPay510_01Form::ActSearchExecute()
{
    Commfun::FilterDialog(&qryHrm150, true);
}

void TPay510_01Form::ActPrintExecute()
{
    if (!hasRight(4))
        return;
    runAction([this] {
        // The report's item rows live in this local data set, which the binding lambda holds by
        // reference. It has to exist until SelectReport returns.
        ck::DataSet items;
        Commfun::SelectReport(&qryPay510A, FProgramID, FReportFile,
                              [this](const QString &name, QVariant &value) { ReportGetValue(name, value); }, {},
                              [&items](ck::Report &report) { pay::bindStructureItems(report, items); });
    });
    ActRefreshExecute();
}

void TPay510_01Form::ActExportExecute()
{
    if (currentStructure() == 0) {
        Commfun::ShowMsg(QStringLiteral("UMS10000002"), 0);
        return;
    }
    // The exporter can be empty, and then the command does nothing. What is exported is the item
    // list of the current structure, not the employee list.
    const ck::GridExporter exporter = ck::gridExporter();
    if (exporter)
        runAction([&] { exporter(*dxDBGrid2, FProgramID); });
}

void TPay510_01Form::ActSetExecute()
{
    if (m_editing || !hasRight(1))
        return;
    TPay510_02Form dialog(this);
    if (ck::runModal(dialog) == QDialog::Accepted)
        setQueryAgain(true);
    // The id is noted before the refresh, because reopening the query loses the current row;
    // locate then returns to the same employee. This happens whether or not the dialog was
    // accepted.
    const QVariant employee = qryHrm150.value(QStringLiteral("H150_001"));
    ActRefreshExecute();
    qryHrm150.locate(QStringLiteral("H150_001"), employee);
}

void TPay510_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    // The base class answers first, then a column code from the table overrides it with its
    // caption. The name is matched without regard to case, so "p150_009" gives the text
    // PAY51001011.
    TBas100_01Form::ReportGetValue(name, value);
    for (const auto &[column, number] : kStructureReportColumns)
        if (name.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
            value = Commfun::GetDBString(id510(number), 1);
}

void TPay510_01Form::closeEvent(QCloseEvent *event)
{
    if (m_editing) {
        // Yes saves, and a failed save keeps the window open with the input. Any other answer
        // drops the entry and lets the window close.
        if (Commfun::ShowDialog(QStringLiteral("UMS10000007"), 0) == ck::kAnswerYes) {
            if (!ActSaveExecute()) {
                event->ignore();
                return;
            }
        } else {
            ActCancelExecute();
        }
    }
    TBas100_01Form::closeEvent(event);
}
