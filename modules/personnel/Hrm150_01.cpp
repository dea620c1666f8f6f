/*
 * Keeps the employee list and edits one employee at a time, with three detail grids that follow
 * the current row. The constructor builds the editors and pages, then fills the combos before it
 * opens the list. While browsing, a move to another row reaches loadDetails, which reopens the
 * detail queries with that row's H150_001. On saving, employee() gathers the editors into one
 * record, hrm::saveEmployee stores it, and the list row is read again by its id. The overrides
 * extend the base form's steps and rely on its mode and on the current row of ADOQuery1.
 */
#include "Hrm150_01.h"

#include "HrmForms.h"
#include "HrmHistory.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/ModuleSetup.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/HrRules.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/HrWidgets.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(THrm150_01Form);

namespace {

// The number is padded to three digits: 2 gives HRM15001002 and 15 gives HRM15001015. It is
// independent of the column suffix, so H150_007 is captioned by text 5.
QString id150(int n)
{
    return QStringLiteral("HRM15001%1").arg(n, 3, 10, QLatin1Char('0'));
}

QLineEdit *textBox(QWidget *parent, const char *name, int maxLength)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}

// A read-only page of one grid.
QWidget *detailPage(ck::BrowseGrid **grid, ck::Query *query, const char *name)
{
    // The page starts without a parent; addTab in the constructor hands it to PageControl1, and
    // the grid goes with it as its child.
    auto *page = new QWidget;
    page->setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    *grid = new ck::BrowseGrid(page);
    (*grid)->setObjectName(QLatin1String(name) + QStringLiteral("Grid"));
    (*grid)->setDataSet(query);
    layout->addWidget(*grid);
    // The connection is set once here, so loadDetails only has to open and close the query.
    query->setConnection(&ck::accountSetConnection());
    return page;
}

} // namespace

THrm150_01Form::THrm150_01Form(QWidget *parent) : TBas200_01Form(QStringLiteral("HRM150"), parent)
{
    setObjectName(QStringLiteral("Hrm150_01Form"));
    const QString day = QStringLiteral("yyyy-mm-dd");
    // GetDataInfo also reads H100_002 and H150_025 from the list row, so the list query must go on
    // delivering them even if their columns are dropped here.
    setListColumns({{"H150_002", id150(2), 105},  {"H150_003", id150(3), 80},   {"H150_004", id150(4), 100},
                    {"H100_002", id150(6), 100}, {"H150_007", id150(5), 40},   {"H120_003", id150(7), 90},
                    {"H130_003", id150(8), 70},  {"H150_011", id150(9), 90, {}, day}, {"H150_013", id150(10), 90, {}, day},
                    {"H150_009", id150(17), 80}, {"H150_010", id150(11), 140}, {"H150_022", id150(12), 70},
                    {"H150_017", id150(13), 100}, {"H150_020", id150(15), 50, Qt::AlignCenter, ck::kCheckBoxFormat},
                    {"H150_025", id150(20), 120}});

    edtNumber = textBox(this, "edtNumber", 10);
    edtName = textBox(this, "edtName", 30);
    edtEnglish = textBox(this, "edtEnglish", 50);
    edtSex = textBox(this, "edtSex", 2);
    cbDept = new QComboBox(this);
    cbDept->setObjectName(QStringLiteral("cbDept"));
    cbPost = new QComboBox(this);
    cbPost->setObjectName(QStringLiteral("cbPost"));
    cbState = new QComboBox(this);
    cbState->setObjectName(QStringLiteral("cbState"));
    dtpJoined = new ck::DateEdit(this);
    dtpJoined->setObjectName(QStringLiteral("dtpJoined"));
    dtpBorn = new ck::DateEdit(this);
    dtpBorn->setObjectName(QStringLiteral("dtpBorn"));
    chkPayroll = new QCheckBox(this);
    chkPayroll->setObjectName(QStringLiteral("chkPayroll"));
    edtNative = textBox(this, "edtNative", 50);
    edtIdCard = textBox(this, "edtIdCard", 18);
    edtFile = textBox(this, "edtFile", 20);
    edtAddress = textBox(this, "edtAddress", 30);
    edtMarital = textBox(this, "edtMarital", 10);
    edtPhone = textBox(this, "edtPhone", 20);
    edtEducation = textBox(this, "edtEducation", 20);
    edtRemark = textBox(this, "edtRemark", 30);
    edtPermit = textBox(this, "edtPermit", 20);
    edtPermit->setReadOnly(true);

    // Two columns on the edit page: the first is the base's layout.
    auto *outer = static_cast<QVBoxLayout *>(TabSheet2->layout());
    // A layout can have only one parent, so EditLayout leaves the outer layout before it joins the
    // columns.
    outer->removeItem(EditLayout);
    auto *columns = new QHBoxLayout;
    columns->addLayout(EditLayout, 1);
    auto *right = new QFormLayout;
    columns->addSpacing(16);
    columns->addLayout(right, 1);
    outer->insertLayout(0, columns);
    const struct
    {
        int textId;
        QWidget *editor;
        const char *field;
        bool key;
    } left[] = {{2, edtNumber, "H150_002", true}, {3, edtName, "H150_003", true}, {4, edtEnglish, "H150_004", false},
                {5, edtSex, "H150_007", false},   {6, cbDept, "H150_005", true},  {7, cbPost, "H150_008", true},
                {8, cbState, "H150_012", true},   {9, dtpJoined, "H150_011", false}, {10, dtpBorn, "H150_013", false}};
    // The five key rows are the same fields whose problems TableBeforePost can lead back to an
    // editor, so a new key field belongs in both places.
    for (const auto &row : left) {
        QLabel *label = addEditRow(id150(row.textId), row.editor, QLatin1String(row.field));
        if (row.key)
            ck::markKeyField(label);
    }
    const struct
    {
        int textId;
        QWidget *editor;
        const char *field;
    } second[] = {{17, edtNative, "H150_009"},  {11, edtIdCard, "H150_010"}, {18, edtFile, "H150_014"},
                  {14, edtAddress, "H150_015"}, {19, edtMarital, "H150_016"}, {13, edtPhone, "H150_017"},
                  {12, edtEducation, "H150_022"}, {16, edtRemark, "H150_023"}, {15, chkPayroll, "H150_020"},
                  {20, edtPermit, nullptr}};
    // These rows go into the right-hand layout, so label, buddy and binding are set up here
    // instead of through addEditRow. The permit row has a null field and stays unbound;
    // GetDataInfo fills it.
    for (const auto &row : second) {
        auto *label = new QLabel(Commfun::GetDBString(id150(row.textId), 1), TabSheet2);
        label->setProperty("textId", id150(row.textId));
        label->setBuddy(row.editor);
        row.editor->setParent(TabSheet2);
        right->addRow(label, row.editor);
        if (row.field)
            bindField(row.editor, QLatin1String(row.field));
    }

    tsPermits = detailPage(&dbgPermits, &qryPermits, "tsPermits");
    tsTransfers = detailPage(&dbgTransfers, &qryTransfers, "tsTransfers");
    tsStates = detailPage(&dbgStates, &qryStates, "tsStates");
    // The tabs start untitled. SetInterface titles them by position, so this order and the indexes
    // 2 to 4 there must change together.
    PageControl1->addTab(tsPermits, QString());
    PageControl1->addTab(tsTransfers, QString());
    PageControl1->addTab(tsStates, QString());
    // The captions use the text ids of the permit form: HRM15201004 for H152_002 is the id that
    // form gives the same column.
    dbgPermits->setColumns({{"FCurrent", id150(24), 50, Qt::AlignCenter, ck::kCheckBoxFormat},
                            {"H152_002", QStringLiteral("HRM15201004"), 130},
                            {"H152_003", QStringLiteral("HRM15201005"), 90, {}, day},
                            {"H152_004", QStringLiteral("HRM15201006"), 90, {}, day},
                            {"H152_005", QStringLiteral("HRM15201007"), 80, Qt::AlignRight, QStringLiteral("0.00")},
                            {"H152_006", QStringLiteral("HRM15201008"), 200}});
    dbgTransfers->setColumns({{"H500_002", QStringLiteral("HRM50001004"), 90, {}, day},
                              {"H100_002A", QStringLiteral("HRM50001005"), 110},
                              {"H120_003A", QStringLiteral("HRM50001008"), 100},
                              {"H100_002B", QStringLiteral("HRM50001006"), 110},
                              {"H120_003B", QStringLiteral("HRM50001010"), 100},
                              {"H500_008", QStringLiteral("HRM50001011"), 160}});
    dbgStates->setColumns({{"H510_002", QStringLiteral("HRM51001004"), 90, {}, day},
                           {"H130_003", QStringLiteral("HRM51001011"), 100},
                           {"H130_003A", QStringLiteral("HRM51001008"), 100},
                           {"H510_005", QStringLiteral("HRM51001009"), 200}});

    // During an insert or update the details stay as they are; only browsing reloads them.
    connect(&ADOQuery1, &ck::DataSet::currentRowChanged, this, [this] {
        if (mode() == EditMode::Browse)
            runAction([this] { loadDetails(); });
    });

    // Virtual calls made in the base constructor can't reach the overrides of this class, so both
    // are called here, once the editors and grids they touch exist.
    SetInterface();
    applyRights();
    // The combos need their items before the list opens, because the post and state of a row are
    // picked from them. The closing loadDetails fills the grids for the first row without relying
    // on a row change signal.
    runAction([this] {
        loadChoices();
        const ck::SqlFragment list = hrm::employeeListQuery();
        openList(list.sql, list.params);
        loadDetails();
    });
    resize(960, 600);
}

// The queries are members and die right after this body, while the grids are child widgets that
// the QWidget base deletes later. Detaching them first keeps a grid from holding a query that no
// longer exists.
THrm150_01Form::~THrm150_01Form()
{
    for (ck::BrowseGrid *g : {dbgPermits, dbgTransfers, dbgStates})
        g->setDataSet(nullptr);
}

void THrm150_01Form::SetInterface()
{
    TBas200_01Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(id150(1), 1));
    PageControl1->setTabText(2, Commfun::GetDBString(id150(21), 1));
    PageControl1->setTabText(3, Commfun::GetDBString(id150(22), 1));
    PageControl1->setTabText(4, Commfun::GetDBString(id150(23), 1));
    for (ck::BrowseGrid *g : {dbgPermits, dbgTransfers, dbgStates})
        g->reloadCaptions();
}

// Each post and state item shows the name and carries the record id as its data, which is how
// employee() gets back the id to save. Posts begin with a blank entry of id 0; states have none.
void THrm150_01Form::loadChoices()
{
    ck::Connection &db = ck::accountSetConnection();
    ck::fillDepartmentCombo(cbDept, db);
    cbPost->clear();
    cbPost->addItem(QString(), qint64(0));
    auto posts = db.select(QStringLiteral("select H120_001,H120_003 from HRM120 order by H120_002,H120_003"));
    while (posts->next())
        cbPost->addItem(posts->value(1).toString(), posts->value(0));
    cbState->clear();
    auto states = db.select(QStringLiteral("select H130_001,H130_003 from HRM130 order by H130_001"));
    while (states->next())
        cbState->addItem(states->value(1).toString(), states->value(0));
}

void THrm150_01Form::showDepartment(const QVariant &id, const QString &name)
{
    // The item of an unlisted department lives only while it is shown.
    for (int i = cbDept->count() - 1; i >= 0; --i) {
        // The flag in UserRole + 1 marks items added by this method; an item without it reads as
        // false. The loop runs downwards because removeItem shifts the items behind the removed
        // one.
        if (cbDept->itemData(i, Qt::UserRole + 1).toBool())
            cbDept->removeItem(i);
    }
    // The cleanup above comes before this return, so a new employee isn't offered the previous
    // one's unlisted department.
    if (!id.isValid() || id.isNull()) {
        cbDept->setCurrentIndex(-1);
        return;
    }
    // If id 7 is not listed, findData gives -1, the name is appended with data 7, and the new last
    // index is flagged and selected. When 7 is shown again it is removed first and added anew, so
    // it can't appear twice.
    int i = cbDept->findData(id.toLongLong());
    if (i < 0) {
        cbDept->addItem(name, id.toLongLong());
        i = cbDept->count() - 1;
        cbDept->setItemData(i, true, Qt::UserRole + 1);
    }
    cbDept->setCurrentIndex(i);
}

void THrm150_01Form::GetDataInfo()
{
    TBas200_01Form::GetDataInfo();
    const bool hasRow = ADOQuery1.isActive() && ADOQuery1.row() >= 0;
    // The department is set after the base has run, since its id may have no item in the combo and
    // then needs the name from the row. Without a current row both the combo and the permit box
    // are emptied.
    showDepartment(hasRow ? ADOQuery1.value(QStringLiteral("H150_005")) : QVariant(),
                   hasRow ? ADOQuery1.value(QStringLiteral("H100_002")).toString() : QString());
    edtPermit->setText(hasRow ? ADOQuery1.value(QStringLiteral("H150_025")).toString() : QString());
}

void THrm150_01Form::InsertInit()
{
    TBas200_01Form::InsertInit();
    showDepartment(QVariant(), QString());
    // Index 0 is the blank entry from loadChoices, so the post id stays 0 until one is chosen.
    cbPost->setCurrentIndex(0);
    // A new employee starts employed and on the payroll.
    cbState->setCurrentIndex(cbState->findData(qint64(hrm::kStateEmployed)));
    chkPayroll->setChecked(true);
    edtPermit->clear();
}

// Modes other than Update are passed on as a new employee. applyRights uses the answer to enable
// the combos and TableBeforePost hands it to saveEmployee, so screen and save follow one rule.
bool THrm150_01Form::placementEditable() const
{
    return hrm::placementEditable(mode() != EditMode::Update, Commfun::GetSetup(QStringLiteral("HRM")));
}

void THrm150_01Form::applyRights()
{
    TBas200_01Form::applyRights();
    if (!cbDept || mode() == EditMode::Browse)
        return;
    // Set after the base has applied its rights, so this answer has the last word on the three
    // combos.
    const bool placement = placementEditable();
    for (QWidget *w : std::initializer_list<QWidget *>{cbDept, cbPost, cbState})
        w->setEnabled(placement);
}

// A combo without a selection gives id 0, the same as the blank post entry, so saveEmployee meets
// a single value for no choice. Texts are passed as typed, untrimmed, and the employee's own id
// travels separately.
hrm::Employee THrm150_01Form::employee() const
{
    hrm::Employee e;
    e.number = edtNumber->text();
    e.name = edtName->text();
    e.englishName = edtEnglish->text();
    e.department = cbDept->currentIndex() >= 0 ? cbDept->currentData().toLongLong() : 0;
    e.sex = edtSex->text();
    e.post = cbPost->currentIndex() >= 0 ? cbPost->currentData().toLongLong() : 0;
    e.nativePlace = edtNative->text();
    e.idCard = edtIdCard->text();
    e.joined = dtpJoined->date();
    e.state = cbState->currentIndex() >= 0 ? cbState->currentData().toLongLong() : 0;
    e.born = dtpBorn->date();
    e.fileNumber = edtFile->text();
    e.address = edtAddress->text();
    e.maritalStatus = edtMarital->text();
    e.phone = edtPhone->text();
    e.payroll = chkPayroll->isChecked();
    e.education = edtEducation->text();
    e.remark = edtRemark->text();
    return e;
}

void THrm150_01Form::TableBeforePost()
{
    ck::Connection &db = ck::accountSetConnection();
    // An empty id stands for a new employee. In Update it comes from the current row, so that row
    // must still be the one being edited.
    std::optional<qint64> id;
    if (mode() == EditMode::Update)
        id = ADOQuery1.value(QStringLiteral("H150_001")).toLongLong();
    const hrm::EmployeeResult r = hrm::saveEmployee(db, employee(), id, placementEditable());
    // Problems are reported by field name, and this map leads from the name to the editor
    // concerned. They are dealt with before refreshRow, which needs the id of a stored employee.
    QHash<QString, QWidget *> controls;
    for (const char *field : {"H150_002", "H150_003", "H150_005", "H150_008", "H150_012"})
        controls.insert(QLatin1String(field), editorOf(QLatin1String(field)));
    hrm::refuseOnProblems(r.problems, controls);
    const ck::SqlFragment list = hrm::employeeListQuery();
    // Reading the row again through the list query brings looked-up names such as H100_002 in line
    // with the saved ids. The id goes last in the parameters because its condition is added to the
    // list's own.
    hrm::refreshRow(ADOQuery1, db, list.sql, QStringLiteral("X.H150_001=?"), list.params + QVariantList{r.id});
}

void THrm150_01Form::DeleteEvent()
{
    ck::Connection &db = ck::accountSetConnection();
    const qint64 id = ADOQuery1.value(QStringLiteral("H150_001")).toLongLong();
    // The code after each refusal relies on abortAction leaving the handler.
    auto refuse = [](const ck::FieldProblem &p) {
        ck::showEmployeeInUse(p);
        ck::abortAction();
    };
    // This check refuses before the base does its part. deleteEmployee can still report a problem
    // later, for instance when the employee has been put to use in between, so its answer is
    // tested too.
    if (const auto problem = ck::checkEmployeeDelete(db, id))
        refuse(*problem);
    TBas200_01Form::DeleteEvent();
    if (const auto problem = ck::deleteEmployee(db, id))
        refuse(*problem);
    // Comes last, so a refused delete leaves the row in the list.
    ADOQuery1.removeLocal();
}

void THrm150_01Form::RefreshEvent()
{
    // The choices are renewed ahead of the list, and the details follow it because the reload may
    // change the current row.
    loadChoices();
    TBas200_01Form::RefreshEvent();
    loadDetails();
}

void THrm150_01Form::loadDetails()
{
    const bool hasRow = ADOQuery1.isActive() && ADOQuery1.row() >= 0;
    const QVariant id = hasRow ? ADOQuery1.value(QStringLiteral("H150_001")) : QVariant();
    const std::pair<ck::Query *, QString> details[] = {{&qryPermits, hrm::employeePermitsSql()},
                                                       {&qryTransfers, hrm::employeeTransfersSql()},
                                                       {&qryStates, hrm::employeeStateChangesSql()}};
    // The three statements each take the employee id as their one parameter. Without a current row
    // the queries are closed, so the grids don't go on showing an earlier employee.
    for (const auto &[query, sql] : details) {
        if (id.isValid())
            query->open(sql, {id});
        else
            query->close();
    }
}

bool THrm150_01Form::OpenData(const QString &number)
{
    // The search covers the loaded list and does not query the database itself. Outer blanks are
    // dropped, so a01 with a trailing space finds A01; a list that isn't open counts as not found.
    if (!ADOQuery1.isActive()
        || !ADOQuery1.locate(QStringLiteral("H150_002"), number.trimmed(), ck::DataSet::CaseInsensitive))
        return false;
    ActBrowseExecute();
    return true;
}

// This and ActUpdateExecute add no steps of their own; declared Q_INVOKABLE in this class, they
// can be called by name through the meta-object.
void THrm150_01Form::ActInsertExecute()
{
    TBas200_01Form::ActInsertExecute();
}

void THrm150_01Form::ActUpdateExecute()
{
    TBas200_01Form::ActUpdateExecute();
}
