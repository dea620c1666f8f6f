/*
 * Shows one user at a time and writes ticks in the program table and the scope trees straight to
 * the database. A change of the current row leads to userChanged, which refills the program table
 * through categoryChanged and then the scope trees; a tick goes the other way, through
 * programItemChanged or scopeItemChanged. Since itemChanged does not tell a tick from a change
 * made by code, the methods that fill or correct these views block signals first. The scope views
 * follow the order of ck::scopeKinds(), and their tabs come one later because the program table is
 * tab 0.
 */
#include "sysadmin/Sys500_01.h"

#include "sysadmin/AdminForms.h"
#include "sysadmin/RightsRules.h"
#include "sysadmin/Sys500_02.h"
#include "sysadmin/UserRules.h"

#include "corekit/base/DbError.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Query.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/FilterDialog.h"
#include "corekit/ui/Icons.h"
#include "corekit/ui/Pictures.h"

#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TSys500_01Form);

using Commfun::GetDBString;
using ck::admin::kAskDelete;
using ck::admin::kNoRecord;

namespace {

const QString kDeleteFailed = QStringLiteral("UMS10000116");

// More categories than this keep the tree collapsed.
constexpr int kExpandLimit = 25;

// Pads the item to two digits to form the text id, so 7 gives SYS50001007 and 26 gives
// SYS50001026.
QString listCaption(int item)
{
    return GetDBString(QStringLiteral("SYS500010%1").arg(item, 2, 10, QLatin1Char('0')), 1);
}

// Column captions of each scope page: code (0: none), name, flag.
struct ScopeCaptions { int code, name, flag; };
// The numbers are items for listCaption. A kind that is not in the table gets three zeros from
// QHash::value, so a new scope kind needs an entry here as well as in ck::scopeKinds().
ScopeCaptions scopeCaptions(const QString &kind)
{
    static const QHash<QString, ScopeCaptions> c{
        {QStringLiteral("ACC"), {0, 26, 23}}, {QStringLiteral("DEP"), {0, 22, 23}}, {QStringLiteral("WHS"), {27, 28, 29}},
        {QStringLiteral("WHT"), {30, 31, 32}}, {QStringLiteral("ICS"), {33, 34, 35}}, {QStringLiteral("CUS"), {0, 36, 37}},
        {QStringLiteral("GLD"), {38, 39, 40}},
    };
    return c.value(kind);
}

ck::Connection &db()
{
    return ck::SYSDM()->ADOC;
}

} // namespace

TSys500_01Form::TSys500_01Form(QWidget *parent)
    : TBas100_01Form(QStringLiteral("SYS500"), parent)
{
    setObjectName(QStringLiteral("Sys500_01Form"));
    ck::session().AProgramID = FProgramID;

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Each row carries the address of the member to fill, so one loop can create the actions and
    // store them. A key of 0 means no shortcut; the others are combined with Alt.
    const struct { QAction **action; const char *name; const char *id; int key; } actions[] = {
        {&ActFirst, "ActFirst", "COM00005001", Qt::Key_F}, {&ActPrior, "ActPrior", "COM00005002", Qt::Key_P},
        {&ActNext, "ActNext", "COM00005003", Qt::Key_N},
        {&ActLast, "ActLast", "COM00005004", Qt::Key_L}, {&ActInsert, "ActInsert", "COM00005005", Qt::Key_A},
        {&ActUpdate, "ActUpdate", "COM00005006", Qt::Key_E},
        {&ActDelete, "ActDelete", "COM00005007", Qt::Key_D}, {&ActRefresh, "ActRefresh", "COM00005010", Qt::Key_R},
        {&ActLocate, "ActLocate", "COM00005011", Qt::Key_O},
        {&ActSearch, "ActSearch", "COM00005012", Qt::Key_Q}, {&ActPrint, "ActPrint", "COM00005013", 0},
        {&ActExit, "ActExit", "COM00005015", Qt::Key_X},
    };
    for (const auto &a : actions) {
        *a.action = bar->addAction(GetDBString(QLatin1String(a.id), 1));
        (*a.action)->setObjectName(QLatin1String(a.name));
        (*a.action)->setIcon(ck::actionIcon(QLatin1String(a.name)));
        if (a.key)
            (*a.action)->setShortcut(QKeySequence(Qt::ALT | Qt::Key(a.key)));
        // The form gets the action besides the toolbar, so its shortcut does not depend on the
        // toolbar being visible.
        addAction(*a.action);
    }

    auto *userLabel = new QLabel(this);
    userLabel->setObjectName(QStringLiteral("lblUser"));
    edtUser = new QLineEdit(this);
    edtUser->setReadOnly(true);
    userLabel->setBuddy(edtUser);
    auto *title = new QHBoxLayout;
    title->addWidget(makeTitleBanner(this));
    title->addWidget(userLabel);
    title->addWidget(edtUser, 1);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    PageControl1 = new QTabWidget(this);
    // Column 0 holds the program's name and column 1 + i the right with index i. SetInterface,
    // categoryChanged and programItemChanged rely on this layout.
    dbgProgram = new QTableWidget(0, 1 + ck::kRightCount, PageControl1);
    dbgProgram->setObjectName(QStringLiteral("dbgProgram"));
    dbgProgram->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgProgram->verticalHeader()->hide();
    dbgProgram->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    dbgProgram->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    PageControl1->addTab(dbgProgram, QString());
    for (const ck::ScopeKind &k : ck::scopeKinds()) {
        auto *view = new QTreeWidget(PageControl1);
        view->setObjectName(QStringLiteral("dbg") + QLatin1String(k.kind));
        view->setRootIsDecorated(k.tree);
        view->setColumnCount(k.hasCode ? 3 : 2);
        view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        PageControl1->addTab(view, QString());
        scopeViews << view;
        // The index is captured by value, so the handler can find both the view and its scope
        // kind. It stays valid because views are only appended here.
        const int page = int(scopeViews.size()) - 1;
        connect(view, &QTreeWidget::itemChanged, this, [this, page](QTreeWidgetItem *item, int column) { scopeItemChanged(page, item, column); });
    }
    auto *split = new QSplitter(this);
    split->addWidget(TreeView1);
    split->addWidget(PageControl1);
    split->setStretchFactor(1, 3);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(title);
    layout->addWidget(split, 1);
    resize(900, 560);

    // The query must exist before the connections below, which take its address. It is opened
    // later, by openLists.
    m_users = std::make_unique<ck::Query>(&db());
    m_users->setSQL(QStringLiteral("SELECT S500A_001, S500A_002, S500A_005, S500A_006, S500A_007, S500A_008 FROM SYS500A ORDER BY S500A_001"));

    connect(ActFirst, &QAction::triggered, this, [this] { m_users->first(); });
    connect(ActPrior, &QAction::triggered, this, [this] { m_users->prior(); });
    connect(ActNext, &QAction::triggered, this, [this] { m_users->next(); });
    connect(ActLast, &QAction::triggered, this, [this] { m_users->last(); });
    connect(ActInsert, &QAction::triggered, this, &TSys500_01Form::ActInsertExecute);
    connect(ActUpdate, &QAction::triggered, this, &TSys500_01Form::ActUpdateExecute);
    connect(ActDelete, &QAction::triggered, this, &TSys500_01Form::ActDeleteExecute);
    connect(ActRefresh, &QAction::triggered, this, &TSys500_01Form::ActRefreshExecute);
    connect(ActLocate, &QAction::triggered, this, [this] {
        if (m_users->isEmpty())
            Commfun::ShowMsg(kNoRecord, 0);
        else
            Commfun::LocateDialog(m_users.get());
    });
    connect(ActSearch, &QAction::triggered, this, [this] { Commfun::FilterDialog(m_users.get(), true); });
    connect(ActPrint, &QAction::triggered, this, &TSys500_01Form::ActPrintExecute);
    connect(ActExit, &QAction::triggered, this, &QDialog::reject);
    // This one connection serves the move actions, the locate dialog and the moves made in code:
    // whatever changes the row refreshes the pages.
    connect(m_users.get(), &ck::DataSet::currentRowChanged, this, [this] { userChanged(); });
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { categoryChanged(); });
    connect(dbgProgram, &QTableWidget::itemChanged, this, &TSys500_01Form::programItemChanged);

    // FormCreate
    SetInterface();
    // The rights are loaded before the lists are filled, because userChanged and categoryChanged
    // ask hasRight whether the boxes may be ticked.
    loadRights();
    // The rows are added before openLists reads them, so the first user shown already has them.
    // The commit is reached only when both calls have returned without an exception.
    runAction([this] {
        ck::Transaction t(db());
        ck::addMissingProgramRights(db());
        ck::addMissingScopes(db());
        t.commit();
    });
    openLists();
}

// Defined here and not in the header, where ck::Query is only declared: std::unique_ptr needs the
// complete type to delete it.
TSys500_01Form::~TSys500_01Form() = default;

ck::Query &TSys500_01Form::qryUser()
{
    return *m_users;
}

void TSys500_01Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(listCaption(1));
    if (auto *label = findChild<QLabel *>(QStringLiteral("lblUser")))
        label->setText(listCaption(3));
    PageControl1->setTabText(0, listCaption(7));
    QStringList headers{listCaption(14)};
    // The right with index i takes caption 15 + i, so the first is 15 and the next 16; caption 14
    // heads the name column.
    for (int i = 0; i < ck::kRightCount; ++i)
        headers << listCaption(15 + i);
    dbgProgram->setHorizontalHeaderLabels(headers);
    for (int p = 0; p < scopeViews.size(); ++p) {
        const ck::ScopeKind &k = ck::scopeKinds().at(p);
        PageControl1->setTabText(p + 1, GetDBString(QLatin1String(k.pageId), 1));
        const ScopeCaptions c = scopeCaptions(QLatin1String(k.kind));
        QStringList h;
        if (k.hasCode)
            h << listCaption(c.code);
        h << listCaption(c.name) << listCaption(c.flag);
        scopeViews.at(p)->setHeaderLabels(h);
    }
    // The constructor calls this before the query is open, so the label is set here only for a
    // later call; openLists sets it after each opening.
    if (m_users && m_users->isActive())
        m_users->setDisplayLabel(QStringLiteral("S500A_002"), listCaption(3));
}

// A super user passes without a look at the single rights. Right 2 governs more than ActUpdate:
// userChanged and categoryChanged also use it to decide whether the boxes can be ticked.
void TSys500_01Form::applyRights()
{
    const bool super = ck::session().ASuper;
    ActInsert->setEnabled(super || hasRight(1));
    ActUpdate->setEnabled(super || hasRight(2));
    ActDelete->setEnabled(super || hasRight(3));
    ActPrint->setEnabled(super || hasRight(4));
}

// Opening the query can move the current row, and each move would reload all the pages. m_loading
// holds those calls back, so that the pages are filled once, by the call at the end.
void TSys500_01Form::openLists()
{
    runAction([this] {
        m_loading = true;
        m_users->open();
        m_users->setDisplayLabel(QStringLiteral("S500A_002"), listCaption(3));
        m_loading = false;
        loadCategories();
    });
    // Repeated outside the action, because a failed opening skips the reset inside it and
    // userChanged would then return at once from there on.
    m_loading = false;
    userChanged();
}

void TSys500_01Form::loadCategories()
{
    // The chosen category is noted before the tree is cleared, so that a refresh can return to it.
    const QString keep = currentCategory();
    // Clearing the tree and setting its current item would otherwise run categoryChanged for
    // half-built states.
    QSignalBlocker block(TreeView1);
    TreeView1->clear();
    const QList<ck::RightsCategory> categories = ck::rightsCategories(db());
    // All items are created first and linked in a second pass, so a parent can be looked up by its
    // code whatever its place in the list.
    QHash<QString, QTreeWidgetItem *> items;
    for (const ck::RightsCategory &c : categories) {
        auto *item = new QTreeWidgetItem(QStringList{GetDBString(c.code, 3)});
        item->setData(0, Qt::UserRole, c.code);
        items.insert(c.code, item);
    }
    // Categories come parents first (display order runs depth first); an
    // orphan goes to the top.
    for (const ck::RightsCategory &c : categories) {
        QTreeWidgetItem *parent = items.value(c.parent);
        // A category that names itself as parent is put at the top, since an item cannot be its
        // own child.
        if (parent && parent != items.value(c.code))
            parent->addChild(items.value(c.code));
        else
            TreeView1->addTopLevelItem(items.value(c.code));
    }
    if (categories.size() <= kExpandLimit)
        TreeView1->expandAll();
    // On the first opening there is nothing to keep, and after a refresh the category may be gone;
    // both fall back to the first top item. Its programs are loaded by the userChanged call that
    // ends openLists.
    if (!selectCategory(keep) && TreeView1->topLevelItemCount() > 0)
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
}

bool TSys500_01Form::selectCategory(const QString &code)
{
    if (code.isEmpty())
        return false;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == code) {
            TreeView1->setCurrentItem(*it);
            // Called directly because loadCategories gets here with the tree's signals blocked,
            // and a category that is already current raises no signal either.
            categoryChanged();
            return true;
        }
    }
    return false;
}

// Gives 0 for a query that is missing, closed, empty or not on a row. The callers take 0 as no
// user, so they need no checks of their own on the query.
int TSys500_01Form::currentUserId() const
{
    if (!m_users || !m_users->isActive() || m_users->isEmpty() || m_users->row() < 0)
        return 0;
    return m_users->value(QStringLiteral("S500A_001")).toInt();
}

QString TSys500_01Form::currentCategory() const
{
    QTreeWidgetItem *item = TreeView1->currentItem();
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

// A closed list counts as row -1 of 0, which disables all four moves. With three users and the
// last one current, row is 2: First and Prior are enabled, while 2 + 1 < 3 fails and disables Next
// and Last.
void TSys500_01Form::updateMoves()
{
    const int row = m_users && m_users->isActive() ? m_users->row() : -1;
    const int count = m_users && m_users->isActive() ? m_users->recordCount() : 0;
    ActFirst->setEnabled(row > 0);
    ActPrior->setEnabled(row > 0);
    ActNext->setEnabled(row >= 0 && row + 1 < count);
    ActLast->setEnabled(row >= 0 && row + 1 < count);
}

// Does nothing while the list is loading or a row is being edited. The program table is refilled
// first, then each scope view on its own, so a failed read leaves one page empty and disabled and
// the others still load.
void TSys500_01Form::userChanged()
{
    if (m_loading || (m_users->isActive() && m_users->isEditing()))
        return;
    updateMoves();
    const int user = currentUserId();
    edtUser->setText(user ? m_users->value(QStringLiteral("S500A_002")).toString() : QString());
    categoryChanged();
    const bool mayEdit = ck::session().ASuper || hasRight(2);
    for (int p = 0; p < scopeViews.size(); ++p) {
        QTreeWidget *view = scopeViews.at(p);
        const ck::ScopeKind &k = ck::scopeKinds().at(p);
        QSignalBlocker block(view);
        view->clear();
        // Disabled until rows have arrived: without a user, after a failed read or with no rows
        // the view stays so.
        view->setEnabled(false);
        if (!user)
            continue;
        QList<ck::ScopeRow> rows;
        if (!runAction([&] { rows = ck::scopeRows(db(), QLatin1String(k.kind), user); }))
            continue;
        // The columns are code, name, flag or just name, flag, so the check box is in column 2 or
        // 1. scopeItemChanged works it out in the same way.
        const int flagColumn = k.hasCode ? 2 : 1;
        QHash<qint64, QTreeWidgetItem *> items;
        for (const ck::ScopeRow &r : rows) {
            QStringList cells;
            if (k.hasCode)
                cells << r.code;
            cells << r.name << QString();
            auto *item = new QTreeWidgetItem(cells);
            item->setData(0, Qt::UserRole, r.id);
            // Without the right to edit, the boxes still show their state but cannot be ticked.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (mayEdit ? Qt::ItemIsUserCheckable : Qt::NoItemFlags));
            item->setCheckState(flagColumn, r.allowed ? Qt::Checked : Qt::Unchecked);
            items.insert(r.id, item);
        }
        for (const ck::ScopeRow &r : rows) {
            // Only tree kinds use the parent, and 0 means none. A row whose parent is not in the
            // list, or is the row itself, goes to the top so that it stays visible.
            QTreeWidgetItem *parent = k.tree && r.parent != 0 ? items.value(r.parent) : nullptr;
            if (parent && parent != items.value(r.id))
                parent->addChild(items.value(r.id));
            else
                view->addTopLevelItem(items.value(r.id));
        }
        view->expandAll();
        view->setEnabled(!rows.isEmpty());
    }
}

// The table is emptied and disabled before the checks, so an early return never leaves the
// previous user's rights on screen.
void TSys500_01Form::categoryChanged()
{
    // setItem raises itemChanged too. Unblocked, programItemChanged would run in the middle of
    // filling and read cells of the row that do not exist yet.
    QSignalBlocker block(dbgProgram);
    dbgProgram->setRowCount(0);
    dbgProgram->setEnabled(false);
    const int user = currentUserId();
    const QString category = currentCategory();
    if (!user || category.isEmpty())
        return;
    QList<ck::ProgramRightsRow> rows;
    if (!runAction([&] { rows = ck::categoryPrograms(db(), user, category); }))
        return;
    const bool mayEdit = ck::session().ASuper || hasRight(2);
    dbgProgram->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        auto *name = new QTableWidgetItem(GetDBString(rows.at(r).code, 3));
        // The key travels with the name cell; programItemChanged reads it there to know which
        // program to write.
        name->setData(Qt::UserRole, rows.at(r).key);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        dbgProgram->setItem(r, 0, name);
        for (int i = 0; i < ck::kRightCount; ++i) {
            auto *cell = new QTableWidgetItem;
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (mayEdit ? Qt::ItemIsUserCheckable : Qt::NoItemFlags));
            cell->setCheckState(rows.at(r).rights[i] ? Qt::Checked : Qt::Unchecked);
            dbgProgram->setItem(r, 1 + i, cell);
        }
    }
    dbgProgram->setEnabled(!rows.isEmpty());
}

// Gathers the whole row, not just the ticked cell, because the rules may change other rights of
// the same program and the row is written as one set.
void TSys500_01Form::programItemChanged(QTableWidgetItem *item)
{
    const int user = currentUserId();
    if (!item || item->column() < 1 || !user)
        return;
    const int row = item->row();
    ck::ProgramRights rights{};
    for (int i = 0; i < ck::kRightCount; ++i)
        rights[i] = dbgProgram->item(row, 1 + i)->checkState() == Qt::Checked;
    // The rules are told which right was changed: column 0 is the name, so a tick in column 3 is
    // passed as index 2.
    rights = ck::applyRightRules(rights, item->column() - 1);
    const int key = dbgProgram->item(row, 0)->data(Qt::UserRole).toInt();
    const bool written = runAction([&] { ck::writeProgramRights(db(), user, key, rights); });
    if (!written) {
        categoryChanged();   // show what the table holds
        return;
    }
    // Shows the rights as written, including those set or cleared by the rules. Unblocked, each
    // corrected box would call this method again and write once more.
    QSignalBlocker block(dbgProgram);
    for (int i = 0; i < ck::kRightCount; ++i)
        dbgProgram->item(row, 1 + i)->setCheckState(rights[i] ? Qt::Checked : Qt::Unchecked);
}

void TSys500_01Form::scopeItemChanged(int page, QTreeWidgetItem *item, int column)
{
    const ck::ScopeKind &k = ck::scopeKinds().at(page);
    const int flagColumn = k.hasCode ? 2 : 1;
    const int user = currentUserId();
    // Changes in the code or name column are not ticks, and without a user there is nobody to
    // write for.
    if (!item || column != flagColumn || !user)
        return;
    const bool allowed = item->checkState(flagColumn) == Qt::Checked;
    const qint64 id = item->data(0, Qt::UserRole).toLongLong();
    if (!runAction([&] { ck::setScopeAllowed(db(), user, QLatin1String(k.kind), id, allowed); })) {
        // The write failed, so the box goes back to its former state. The signal is blocked, or
        // the reversal would count as a new tick and be written.
        QSignalBlocker block(scopeViews.at(page));
        item->setCheckState(flagColumn, allowed ? Qt::Unchecked : Qt::Checked);
    }
}

void TSys500_01Form::ActInsertExecute()
{
    TSys500_02Form dialog(this);
    dialog.OpenData(0);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ActRefreshExecute();
    // The refresh returns to the user who was current before; this moves on to the one just added.
    m_users->locate(QStringLiteral("S500A_001"), dialog.userId());
}

void TSys500_01Form::ActUpdateExecute()
{
    const int user = currentUserId();
    if (!user) {
        Commfun::ShowMsg(kNoRecord, 0);
        return;
    }
    // Said before anything is typed; the dialog's save refuses it too.
    QString refusal;
    // A false result means the check itself failed, so the dialog is not opened on an unknown
    // answer; an empty refusal means that editing is allowed.
    if (!runAction([&] { refusal = ck::userEditRefusal(db(), user, ck::session().ASuper); }))
        return;
    if (!refusal.isEmpty()) {
        Commfun::ShowMsg(refusal, 0);
        return;
    }
    TSys500_02Form dialog(this);
    dialog.OpenData(user);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ActRefreshExecute();
    m_users->locate(QStringLiteral("S500A_001"), user);
}

void TSys500_01Form::ActDeleteExecute()
{
    const int user = currentUserId();
    QString refusal;
    // Having no current user is treated as one more refusal, so both cases share the message
    // below. The signed-in user's id is passed so that the rule can take it into account.
    if (!runAction([&] { refusal = user ? ck::userDeleteRefusal(db(), user, ck::session().AUserID) : kNoRecord; }))
        return;
    if (!refusal.isEmpty()) {
        Commfun::ShowMsg(refusal, 0);
        return;
    }
    if (Commfun::ShowDialog(kAskDelete, 0, ck::kDefaultNo) != ck::kAnswerYes)
        return;
    // Handled here and not by runAction, so that the error is shown together with the text for a
    // failed deletion.
    try {
        ck::deleteUser(db(), user);
    } catch (const ck::DbError &e) {
        Commfun::ShowError(e, kDeleteFailed);
        return;
    }
    ActRefreshExecute();
}

void TSys500_01Form::ActRefreshExecute()
{
    // Read before openLists, since reopening the query can change the current row.
    const int keep = currentUserId();
    openLists();
    if (keep && m_users->isActive())
        m_users->locate(QStringLiteral("S500A_001"), keep);
    // Repeated after the search, so the pages match the final row even if locate raised no row
    // change.
    userChanged();
}

// Does nothing when no report printer is set or the list is closed. The printer gets the form's
// own query, not a copy, and asks ReportGetValue for values by name.
void TSys500_01Form::ActPrintExecute()
{
    const ck::ReportPrinter printer = ck::reportPrinter();
    if (!printer || !m_users->isActive())
        return;
    runAction([&] {
        printer(*m_users, FProgramID, FReportFile, [this](const QString &name, QVariant &value) { ReportGetValue(name, value); });
    });
}

void TSys500_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    // The base class answers first; the form then replaces the value for S500A_002, in any letter
    // case, with the caption.
    TBas100_01Form::ReportGetValue(name, value);
    if (name.compare(QLatin1String("S500A_002"), Qt::CaseInsensitive) == 0)
        value = listCaption(3);
}
