/*
 * Shows a tree of program categories beside the programs of the selected one, with the alerts on a
 * second tab. A change of the tree's current item drives the rest: it sets the session's module,
 * records the visit and reloads the program list. Programs open along one path that checks the
 * right, stamps the use, creates the form and then refreshes whatever its result affects.
 * m_navigating is set while a reload or a history step moves the tree, so that such moves are not
 * recorded as visits. Actions are created before the menus and buttons that refer to them, and
 * captions are filled in last.
 */
#include "shell/SysW00_01.h"

#include "shell/AlertList.h"
#include "shell/ErpMain.h"
#include "shell/InstanceGuard.h"
#include "shell/VeWork.h"
#include "shell/Welcome.h"
#include "sysadmin/AdminForms.h"
#include "sysadmin/LoginRules.h"

#include "corekit/base/DbError.h"
#include "corekit/base/Registry.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/AppStatus.h"
#include "corekit/core/CloseVeTSC.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/core/SessionSettings.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/ActionTable.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/FormRegistryUi.h"
#include "corekit/ui/Icons.h"

#include <QtCore/QSortFilterProxyModel>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TSysW00_01Form);

using Commfun::GetDBString;

namespace {
// Pads the number to three digits: 6 gives "VEERP100006" and 61 gives "VEERP100061".
QString vid(int n)
{
    return QStringLiteral("VEERP100") + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}
} // namespace

TSysW00_01Form::TSysW00_01Form(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SysW00_01Form"));
    setProperty(ck::kWorkbenchCodeProperty, QStringLiteral("SYSW00"));
    // Closing deletes the form, so the view settings are written in the destructor.
    setAttribute(Qt::WA_DeleteOnClose, true);
    // Has to come first: the lines below use the actions and widgets it creates.
    buildScreen();
    // The ten administration actions are the super user's.
    for (QAction *a : {ActNew, ActManager, ActBackup, ActRestore, ActCompress, ActRights, ActLog, ActSetup, ActOptions,
                       ActAlter})
        a->setEnabled(ck::session().ASuper);
    m_history.reset(QString());
    ActBack->setEnabled(false);
    ActForward->setEnabled(false);
    loadCaptions();
    dxDBGrid1->loadLayout(QStringLiteral("SysW00_01Form/Alerts"));
    LoadProgramTree();
    // A tree of up to 25 categories opens fully; from 26 on it starts collapsed.
    if (m_nodes.size() <= 25)
        TreeView1->expandAll();
    // A stored style outside 0 to 3 falls back to the table: 7 becomes 3, just as a missing value
    // does.
    const int style = Commfun::ReadReg(QStringLiteral("ListViewStyle"), 3, Commfun::RegInteger).toInt();
    setViewStyle(style >= 0 && style <= 3 ? style : 3);
    for (int c = 0; c < 4; ++c) {
        // A width of 0 means nothing was stored, and the column keeps the width buildScreen gave
        // it.
        const int w = Commfun::ReadReg(QStringLiteral("ListViewColumns%1").arg(c), 0, Commfun::RegInteger).toInt();
        if (w != 0)
            ListView1->setColumnWidth(c, w);
    }
}

// The child widgets still exist here, because Qt deletes them in the base class destructor after
// this body has run. That is why widths and layout can still be read.
TSysW00_01Form::~TSysW00_01Form()
{
    // Kept however the window goes: closed, or freed by a rebuild.
    Commfun::WriteReg(QStringLiteral("ListViewStyle"), m_viewStyle, Commfun::RegInteger);
    for (int c = 0; c < 4; ++c)
        Commfun::WriteReg(QStringLiteral("ListViewColumns%1").arg(c), ListView1->columnWidth(c), Commfun::RegInteger);
    dxDBGrid1->saveLayout(QStringLiteral("SysW00_01Form/Alerts"));
}

// Creates everything without its texts, which loadCaptions adds and can replace later. Meant for
// one call per form, since a second one would create another set of actions and widgets.
void TSysW00_01Form::buildScreen()
{
    // The actions: the caption's text is "VEERP100" + three digits.
    const struct
    {
        // The pointer to member lets one loop create each action and store it in its own field.
        QAction *TSysW00_01Form::*member;
        const char *name;
        int text;
        QKeySequence shortcut;
        // Left empty for the actions that work by their check mark; these are connected through
        // toggled at the end.
        std::function<void()> run;
    } actions[] = {
        {&TSysW00_01Form::ActNew, "ActNew", 6, {}, [this] { ActNewExecute(); }},
        {&TSysW00_01Form::ActManager, "ActManager", 7, {}, [this] { openDialog(QStringLiteral("TSys100_01Form"), false); }},
        {&TSysW00_01Form::ActBackup, "ActBackup", 8, {},
         [this] {
             // Backup, restore and compress each call CloseVeTSC before their work starts; keep
             // this order.
             Commfun::CloseVeTSC();
             openDialog(QStringLiteral("TSys400_01Form"), true);
         }},
        {&TSysW00_01Form::ActRestore, "ActRestore", 9, {},
         [this] {
             Commfun::CloseVeTSC();
             openDialog(QStringLiteral("TSys410_01Form"), true, [this](int r) {
                 // A restore can replace the data the tree was read from, so result 1 reads
                 // captions and tree again. With another result the screen stays as it was.
                 if (r == 1) {
                     loadCaptions();
                     LoadProgramTree();
                 }
             });
         }},
        {&TSysW00_01Form::ActCompress, "ActCompress", 10, {}, [this] { ActCompressExecute(); }},
        {&TSysW00_01Form::ActExit, "ActExit", 11, QKeySequence(Qt::ALT | Qt::Key_F4),
         [] {
             // Closes the main window rather than this form, which would leave the program
             // running.
             if (TErpMainForm *m = TErpMainForm::instance())
                 m->close();
         }},
        {&TSysW00_01Form::ActBack, "ActBack", 12, QKeySequence(Qt::ALT | Qt::Key_B), [this] { ActBackExecute(); }},
        {&TSysW00_01Form::ActForward, "ActForward", 13, QKeySequence(Qt::ALT | Qt::Key_F), [this] { ActForwardExecute(); }},
        {&TSysW00_01Form::ActUp, "ActUp", 14, {}, [this] { ActUpExecute(); }},
        // Shown or hidden by their check marks (below).
        {&TSysW00_01Form::ActTool, "ActTool", 15, {}, nullptr},
        {&TSysW00_01Form::ActSate, "ActSate", 16, {}, nullptr},
        {&TSysW00_01Form::ActModule, "ActModule", 17, {}, nullptr},
        {&TSysW00_01Form::ActLarge, "ActLarge", 18, {}, [this] { setViewStyle(0); }},
        {&TSysW00_01Form::ActSmall, "ActSmall", 19, {}, [this] { setViewStyle(1); }},
        {&TSysW00_01Form::ActList, "ActList", 20, {}, [this] { setViewStyle(2); }},
        {&TSysW00_01Form::ActDetail, "ActDetail", 21, {}, [this] { setViewStyle(3); }},
        {&TSysW00_01Form::ActLongin, "ActLongin", 22, {},
         [] {
             if (TErpMainForm *m = TErpMainForm::instance())
                 m->ChangeOperator();
         }},
        {&TSysW00_01Form::ActPass, "ActPass", 23, {}, [this] { openDialog(QStringLiteral("TSys600_01Form"), false); }},
        {&TSysW00_01Form::ActRights, "ActRights", 24, {}, [this] { openDialog(QStringLiteral("TSys500_01Form"), true); }},
        {&TSysW00_01Form::ActLog, "ActLog", 25, {}, [this] { openDialog(QStringLiteral("TSys300_01Form"), true); }},
        {&TSysW00_01Form::ActSetup, "ActSetup", 26, {},
         [this] {
             openDialog(QStringLiteral("TSys800_01Form"), true, [](int r) {
                 if (r == 1) {
                     if (TErpMainForm *m = TErpMainForm::instance())
                         m->endWithoutClosePath();
                 }
             });
         }},
        {&TSysW00_01Form::ActContents, "ActContents", 27, QKeySequence(Qt::Key_F1),
         [] {
             ck::WaitCursor wait;
             TErpMainForm::openHelp(QStringLiteral("SYSW00"));
         }},
        {&TSysW00_01Form::ActEmail, "ActEmail", 28, {},
         [] {
             if (!ck::session().AEmail.isEmpty())
                 ck::openLink(QStringLiteral("mailto:") + ck::session().AEmail);
         }},
        {&TSysW00_01Form::ActAbout, "ActAbout", 29, {},
         [] {
             TWelcomeForm about(QApplication::activeWindow());
             about.setAboutMode(true);
             about.exec();
         }},
        {&TSysW00_01Form::ActOptions, "ActOptions", 48, {}, [this] { openDialog(QStringLiteral("TSys900_01Form"), true); }},
        {&TSysW00_01Form::ActHomePage, "ActHomePage", 49, {}, [] { ck::openLink(ck::session().AHome); }},
        {&TSysW00_01Form::ActRefresh, "ActRefresh", 51, QKeySequence(Qt::Key_F5), [this] { loadProgramList(); }},
        {&TSysW00_01Form::ActAlter, "ActAlter", 52, {}, [this] { openDialog(QStringLiteral("TSys910_01Form"), true); }},
    };
    for (const auto &row : actions) {
        // The shortcut context limits the keys to the time the focus is inside this form, so
        // another form can use F5 or F1 for itself.
        QAction *a = ck::makeAction(this, {row.name, vid(row.text), row.shortcut}, Qt::WidgetWithChildrenShortcut);
        this->*(row.member) = a;
        // With this form as context, the connection ends when the form is deleted and the captured
        // pointer is not used afterwards.
        if (row.run)
            connect(a, &QAction::triggered, this, row.run);
    }
    // Created outside the table because its text id does not have the prefix that vid adds.
    mmiReaded = ck::makeAction(this, {"mmiReaded", QStringLiteral("COM00006008")}, Qt::WidgetWithChildrenShortcut);
    connect(mmiReaded, &QAction::triggered, this, &TSysW00_01Form::mmiReadedClick);
    for (QAction *a : {ActTool, ActSate, ActModule}) {
        // The toggled signals are connected only at the end of this method, so these marks just
        // match the bars and the panel that start out visible.
        a->setCheckable(true);
        a->setChecked(true);
    }
    // These four have no exclusive group. A click toggles one mark, then setViewStyle sets all
    // four, so clicking the active style leaves it checked.
    for (QAction *a : {ActLarge, ActSmall, ActList, ActDetail})
        a->setCheckable(true);

    mmiFile = new QMenu(this);
    // Actions are given by object name and "-" separates groups, so a renamed action has to be
    // renamed here too.
    ck::addActions(mmiFile, this, {"ActNew", "ActManager", "-", "ActBackup", "ActRestore", "ActCompress", "-", "ActLongin",
                                   "ActPass", "-", "ActExit"});
    mmiView = new QMenu(this);
    ck::addActions(mmiView, this, {"ActBack", "ActForward", "ActUp", "-", "ActTool", "ActSate", "ActModule", "-", "ActLarge",
                                   "ActSmall", "ActList", "ActDetail", "-", "ActRefresh"});
    mmiTools = new QMenu(this);
    ck::addActions(mmiTools, this, {"ActRights", "ActLog", "-", "ActSetup", "ActOptions", "ActAlter"});
    mmiHelp = new QMenu(this);
    mmiHelp->setObjectName(QStringLiteral("mmiHelp"));
    ck::addActions(mmiHelp, this, {"ActContents", "ActEmail", "ActHomePage", "-", "ActAbout"});

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ck::addMenuButtons(ToolBar1, {{"tlbFile", mmiFile}, {"tlbViews", mmiView}, {"tlbTools", mmiTools}, {"tlbHelp", mmiHelp}});
    Animate1 = new TAnimate(this);

    ToolBar2 = new QToolBar(this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar2->setIconSize(QSize(32, 32));
    PopupMenu2 = new QMenu(this);
    PopupMenu3 = new QMenu(this);
    m_viewMenu = new QMenu(this);
    ck::addActions(m_viewMenu, this, {"ActLarge", "ActSmall", "ActList", "ActDetail"});
    // The large buttons: an action each, back and forward with the history
    // below them; the view button steps through the view styles.
    const struct
    {
        const char *name;
        QAction *action;
        QMenu *menu;
    } buttons[] = {{"tlbBack", ActBack, PopupMenu2}, {"tlbForword", ActForward, PopupMenu3}, {"tlbUp", ActUp, nullptr},
                   {"tlbView", nullptr, m_viewMenu}, {"tlbLogin", ActLongin, nullptr}, {"tlbExit", ActExit, nullptr}};
    for (const auto &[name, action, menu] : buttons) {
        auto *b = new QToolButton(ToolBar2);
        b->setObjectName(QLatin1String(name));
        // With a default action the button follows that action's icon and enabled state, which is
        // how Back and Forward turn grey. The view button has no action and gets its own icon and
        // click handler.
        if (action)
            b->setDefaultAction(action);
        else
            b->setIcon(ck::actionIcon(QLatin1String(name)));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        if (menu) {
            b->setMenu(menu);
            // The arrow part opens the menu while the button itself still triggers its action or
            // the style change.
            b->setPopupMode(QToolButton::MenuButtonPopup);
        }
        ToolBar2->addWidget(b);
        // Steps through the four styles and wraps round: from the table, (3 + 1) % 4 gives 0, the
        // large icons.
        if (!action)
            connect(b, &QToolButton::clicked, this, [this] { setViewStyle((m_viewStyle + 1) % 4); });
    }

    Panel1 = new QLabel(this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setMaxVisibleItems(15);
    ComboBox1->setMinimumWidth(220);
    // Without this, pressing Return would add the typed text to the list of lines.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    Panel1->setBuddy(ComboBox1);
    // textEdited reports typing but not text set by code, so the setText below does not call this
    // again, and category captions that TreeView1Change puts here keep their case.
    connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &t) {
        // Letters typed become upper case (program codes).
        const QString upper = t.toUpper();
        if (upper != t) {
            // setText moves the cursor to the end; restoring it allows typing in the middle of a
            // code.
            const int pos = ComboBox1->lineEdit()->cursorPosition();
            ComboBox1->lineEdit()->setText(upper);
            ComboBox1->lineEdit()->setCursorPosition(pos);
        }
    });
    connect(ComboBox1->lineEdit(), &QLineEdit::returnPressed, this, &TSysW00_01Form::spbGoToClick);
    spbGoTo = new QToolButton(this);
    spbGoTo->setObjectName(QStringLiteral("spbGoTo"));
    connect(spbGoTo, &QToolButton::clicked, this, &TSysW00_01Form::spbGoToClick);

    auto *bars = new QHBoxLayout;
    bars->setContentsMargins(0, 0, 0, 0);
    bars->addWidget(ToolBar1);
    bars->addStretch();
    bars->addWidget(Animate1);
    auto *goTo = new QHBoxLayout;
    goTo->addWidget(ToolBar2);
    goTo->addStretch();
    goTo->addWidget(Panel1);
    goTo->addWidget(ComboBox1);
    goTo->addWidget(spbGoTo);

    Panel2 = new QWidget(this);
    Panel2->setMinimumWidth(121);
    Panel3 = new QLabel(Panel2);
    Panel3->setStyleSheet(QStringLiteral("background: #2e75b6; color: white; padding: 3px; font-weight: bold;"));
    TreeView1 = new QTreeWidget(Panel2);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    auto *leftLayout = new QVBoxLayout(Panel2);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    leftLayout->addWidget(Panel3);
    leftLayout->addWidget(TreeView1);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { TreeView1Change(); });

    // The columns are caption, code, last use and last user. openProgram and listedCodes depend on
    // the code staying in column 1.
    m_programs = new QStandardItemModel(0, 4, this);
    // Both views share this proxy, so a sort chosen in the table's header also orders the icons.
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_programs);
    m_sorted->setSortCaseSensitivity(Qt::CaseInsensitive);
    ListView1 = new QTreeView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setModel(m_sorted);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSortingEnabled(true);
    // Enabling sorting sorts at once; column -1 returns to the order the rows were loaded in until
    // a header is clicked.
    ListView1->sortByColumn(-1, Qt::AscendingOrder);
    ListView1->header()->setSortIndicatorShown(true);
    ListView1->setColumnWidth(0, 220);
    ListView1Icons = new QListView(this);
    ListView1Icons->setModel(m_sorted);
    ListView1Icons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1Icons->setResizeMode(QListView::Adjust);
    for (QAbstractItemView *v : {static_cast<QAbstractItemView *>(ListView1), static_cast<QAbstractItemView *>(ListView1Icons)}) {
        connect(v, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
            // The view's index counts sorted rows, the model's rows are unsorted. After a sort,
            // row 0 on screen may be row 4 of the model, and without the mapping the wrong program
            // would open.
            const QModelIndex source = m_sorted->mapToSource(index);
            openProgram(m_programs->item(source.row(), 1)->text());
        });
    }
    m_views = new QStackedWidget(this);
    m_views->addWidget(ListView1Icons);
    m_views->addWidget(ListView1);

    dxDBGrid1 = new ck::BrowseGrid(this);
    dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
    dxDBGrid1->setDataSet(&ck::AlertList::instance().dataSet());
    dxDBGrid1->setColumns({{QStringLiteral("S910_002"), QStringLiteral("VEERP100055"), 145},
                           {QStringLiteral("S910_003"), QStringLiteral("VEERP100056"), 344},
                           {QStringLiteral("S910_004"), QStringLiteral("VEERP100057"), 91}});
    // Asks for the unread state by row when a cell is styled, so a repaint is enough after an
    // alert has been marked read.
    dxDBGrid1->setStyleHook([](int row, const QString &, ck::CellStyle &style) {
        style.bold = ck::AlertList::instance().isUnread(row);
    });
    auto *alertMenu = new QMenu(this);
    alertMenu->addAction(mmiReaded);
    dxDBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dxDBGrid1, &QWidget::customContextMenuRequested, this,
            [this, alertMenu](const QPoint &pos) { alertMenu->exec(dxDBGrid1->mapToGlobal(pos)); });

    PageControl1 = new QTabWidget(this);
    // The tab order is fixed by number in loadCaptions: 0 for the programs, 1 for the alerts.
    PageControl1->addTab(m_views, QString());
    PageControl1->addTab(dxDBGrid1, QString());

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(Panel2);
    splitter->addWidget(PageControl1);
    // Extra width goes to the right side, and the tree keeps its size when the window grows.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 800});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(bars);
    layout->addLayout(goTo);
    layout->addWidget(splitter, 1);

    connect(ActTool, &QAction::toggled, ToolBar2, &QWidget::setVisible);
    // The status bar belongs to the main window, which is looked up at each toggle and may be
    // absent.
    connect(ActSate, &QAction::toggled, this, [](bool on) {
        if (TErpMainForm *m = TErpMainForm::instance())
            m->statusBar()->setVisible(on);
    });
    connect(ActModule, &QAction::toggled, Panel2, &QWidget::setVisible);
}

// Can run again on a built screen, as it does after a restore. It finds the buttons by object name
// and skips a name that is not there.
void TSysW00_01Form::loadCaptions()
{
    setWindowTitle(GetDBString(vid(61)));
    ck::loadActionTexts(this);
    const std::pair<const char *, int> buttons[] = {{"tlbFile", 2}, {"tlbViews", 3}, {"tlbTools", 4}, {"tlbHelp", 5},
                                                    {"tlbBack", 30}, {"tlbForword", 31}, {"tlbUp", 32}, {"tlbView", 33},
                                                    {"tlbLogin", 34}, {"tlbExit", 35}};
    for (const auto &[name, n] : buttons) {
        if (auto *b = findChild<QToolButton *>(QLatin1String(name))) {
            // A tool button copies its action's icon text again whenever the action changes, for
            // example when Back is enabled. Setting just the button's text would lose the short
            // caption at that moment.
            if (b->defaultAction())
                b->defaultAction()->setIconText(GetDBString(vid(n)));
            b->setText(GetDBString(vid(n)));
            b->setAccessibleName(b->text());
        }
    }
    Panel1->setText(GetDBString(vid(36)));
    spbGoTo->setText(GetDBString(vid(37)));
    spbGoTo->setAccessibleName(spbGoTo->text());
    Panel3->setText(GetDBString(vid(38)));
    m_programs->setHorizontalHeaderLabels({GetDBString(vid(39)), GetDBString(vid(40)), GetDBString(vid(41)), GetDBString(vid(42))});
    PageControl1->setTabText(0, GetDBString(vid(53)));
    PageControl1->setTabText(1, GetDBString(vid(54)));
    PageControl1->setCurrentIndex(0);
}

void TSysW00_01Form::LoadProgramTree()
{
    // Clearing and refilling can change the current item; the flag keeps those changes out of the
    // history.
    m_navigating = true;
    TreeView1->clear();
    m_nodes.clear();
    ck::TSYSDM *dm = ck::SYSDM();
    // A missing data module, a closed connection or a database error leaves m_nodes empty, and the
    // code below then shows an empty tree.
    if (dm && dm->ADOC.isOpen()) {
        try {
            const ck::Session &s = ck::session();
            m_nodes = ck::categoryRows(dm->ADOC, s.AUserID, s.ASuper);
        } catch (const ck::DbError &e) {
            Commfun::ShowError(e);
        }
    }
    // Items are created in a first pass and linked in a second, so a category may come before its
    // parent in the rows.
    QHash<QString, QTreeWidgetItem *> items;
    for (const ck::ProgramNode &n : m_nodes) {
        auto *item = new QTreeWidgetItem({n.caption});
        item->setData(0, Qt::UserRole, n.code);
        item->setIcon(0, ck::programIcon(n.code));
        items.insert(n.code, item);
    }
    for (const ck::ProgramNode &n : m_nodes) {
        QTreeWidgetItem *parent = items.value(n.parent);
        // A category whose parent is unknown, or is the category itself, goes to the top level, so
        // it stays visible and no item becomes its own child.
        if (parent && parent != items.value(n.code))
            parent->addChild(items.value(n.code));
        else
            TreeView1->addTopLevelItem(items.value(n.code));
    }
    ComboBox1->clear();
    ComboBox1->addItems(ck::goToLines(m_nodes));
    if (ComboBox1->count() > 0)
        ComboBox1->setCurrentIndex(0);
    // Cleared before the first category is selected. The visit this may record does not matter,
    // because the reset that follows starts the history at that category.
    m_navigating = false;
    if (TreeView1->topLevelItemCount() > 0) {
        if (!TreeView1->currentItem())
            TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
        m_history.reset(TreeView1->currentItem()->text(0));
    } else {
        m_history.reset(QString());
    }
    updateHistoryMenus();
    // Covers the case where no selection change has loaded the list. With an empty tree it removes
    // the programs of the previous one.
    loadProgramList();
}

QString TSysW00_01Form::currentCategory() const
{
    QTreeWidgetItem *item = TreeView1->currentItem();
    // The empty result for no selection makes loadProgramList show no programs.
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

void TSysW00_01Form::loadProgramList()
{
    // Holds back repainting of the table while rows are replaced. Database errors are caught
    // below, so the matching call at the end is reached after them too.
    ListView1->setUpdatesEnabled(false);
    // Removing rows keeps the header captions, which clear() would drop.
    m_programs->removeRows(0, m_programs->rowCount());
    ck::TSYSDM *dm = ck::SYSDM();
    const QString category = currentCategory();
    if (dm && dm->ADOC.isOpen() && !category.isEmpty()) {
        try {
            const ck::Session &s = ck::session();
            const QString pattern = ck::shortDatePattern() + QStringLiteral(" hh:mm:ss");
            // The rows are fetched completely before the first is added, so a database error
            // leaves the list empty rather than half filled. A program without a valid last use
            // gets an empty cell.
            for (const ck::ProgramItem &p : ck::programRows(dm->ADOC, category, s.AUserID, s.ASuper)) {
                auto *caption = new QStandardItem(ck::programIcon(p.code), p.caption);
                m_programs->appendRow({caption, new QStandardItem(p.code),
                                       new QStandardItem(p.lastUse.isValid() ? p.lastUse.toString(pattern) : QString()),
                                       new QStandardItem(p.lastUser)});
            }
        } catch (const ck::DbError &e) {
            Commfun::ShowError(e);
        }
    }
    ListView1->setUpdatesEnabled(true);
}

QStringList TSysW00_01Form::listedCodes() const
{
    QStringList codes;
    // Reads through the proxy, so the codes come in the order shown on screen.
    for (int r = 0; r < m_sorted->rowCount(); ++r)
        codes << m_sorted->index(r, 1).data().toString();
    return codes;
}

void TSysW00_01Form::TreeView1Change()
{
    QTreeWidgetItem *item = TreeView1->currentItem();
    // There is no current item while the tree is being emptied.
    if (!item)
        return;
    ComboBox1->setEditText(item->text(0));
    ActUp->setEnabled(item->parent() != nullptr);
    // The module is the first three characters of the category's code: "CSHW00" would give "CSH".
    ck::session().AModule = item->data(0, Qt::UserRole).toString().left(3);
    // Back and forward have already moved the position in m_history; recording the visit again
    // would disturb it.
    if (!m_navigating) {
        m_history.selected(item->text(0));
        updateHistoryMenus();
    }
    loadProgramList();
}

// The history stores captions, not codes, so the tree is searched by caption at every depth. If
// two categories share one, the first found is selected; false means the caption is not in the
// tree.
bool TSysW00_01Form::selectCategoryByCaption(const QString &caption)
{
    const QList<QTreeWidgetItem *> found = TreeView1->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return false;
    TreeView1->setCurrentItem(found.first());
    return true;
}

// The menus and the two actions do not follow m_history by themselves, so call this after changing
// it.
void TSysW00_01Form::updateHistoryMenus()
{
    PopupMenu2->clear();
    PopupMenu3->clear();
    for (const QString &c : m_history.backList())
        PopupMenu2->addAction(c);
    for (const QString &c : m_history.forwardList())
        PopupMenu3->addAction(c);
    ActBack->setEnabled(m_history.canBack());
    ActForward->setEnabled(m_history.canForward());
}

void TSysW00_01Form::ActBackExecute()
{
    // The history moves first and the tree follows. An empty target means there was nothing to go
    // back to.
    const QString target = m_history.back();
    if (target.isEmpty())
        return;
    m_navigating = true;
    selectCategoryByCaption(target);
    // Cleared only now, because setCurrentItem runs TreeView1Change before it returns, and that
    // call has to see the flag.
    m_navigating = false;
    updateHistoryMenus();
}

void TSysW00_01Form::ActForwardExecute()
{
    // Mirrors ActBackExecute, with the same need for the flag around the selection.
    const QString target = m_history.forward();
    if (target.isEmpty())
        return;
    m_navigating = true;
    selectCategoryByCaption(target);
    m_navigating = false;
    updateHistoryMenus();
}

void TSysW00_01Form::ActUpExecute()
{
    // Going up counts as a new visit, since m_navigating is not set, so Back returns to the child
    // category.
    if (QTreeWidgetItem *item = TreeView1->currentItem(); item && item->parent())
        TreeView1->setCurrentItem(item->parent());
}

// Styles are 0 large icons, 1 small icons, 2 list and 3 table. The value is not checked here;
// callers keep it in that range, and the destructor stores it.
void TSysW00_01Form::setViewStyle(int style)
{
    m_viewStyle = style;
    QAction *checked[] = {ActLarge, ActSmall, ActList, ActDetail};
    for (int i = 0; i < 4; ++i)
        checked[i]->setChecked(i == style);
    if (style == 3) {
        m_views->setCurrentWidget(ListView1);
        return;
    }
    m_views->setCurrentWidget(ListView1Icons);
    // The view mode brings its own defaults, and list mode would not wrap, so flow and wrapping
    // are set explicitly after it.
    ListView1Icons->setViewMode(style == 2 ? QListView::ListMode : QListView::IconMode);
    ListView1Icons->setIconSize(style == 0 ? QSize(32, 32) : QSize(16, 16));
    // The empty size for style 2 turns the fixed grid off, and each entry takes the space its text
    // needs.
    ListView1Icons->setGridSize(style == 0 ? QSize(110, 70) : style == 1 ? QSize(160, 24) : QSize());
    ListView1Icons->setFlow(style == 2 ? QListView::TopToBottom : QListView::LeftToRight);
    ListView1Icons->setWrapping(true);
}

// Creates the form by class name and hands its result to the callback last, after the run time has
// been shown, so a callback may reload the screen or end the main window.
void TSysW00_01Form::openDialog(const QString &className, bool flag, const std::function<void(int)> &after)
{
    // Has to be taken before the form is created, so that the start time covers its creation.
    ck::session().AStartTime = ck::tickCount();
    const int result = Commfun::CreateFormInPackage(className, flag);
    Commfun::ShowRunTime();
    if (after)
        after(result);
}

void TSysW00_01Form::ActNewExecute()
{
    ck::AlertList &alerts = ck::AlertList::instance();
    // The alert timer rests while the dialog is open and resumes whatever the result.
    alerts.pauseTimer();
    openDialog(QStringLiteral("TSys000_01Form"), true, [](int r) {
        if (r == 1) {
            Commfun::ShowMsg(QStringLiteral("UMS10000258"), 0);
            ck::session().AIsExit = true;
            // The close is queued, so it runs from the event loop after this method has returned
            // and the timer call at the end is done before the main window closes.
            if (TErpMainForm *m = TErpMainForm::instance())
                QMetaObject::invokeMethod(m, &QWidget::close, Qt::QueuedConnection);
        }
    });
    alerts.resumeTimer();
}

// Takes the result of a program just closed and updates what depends on it. Result 1 means there
// is something to refresh; others are ignored except for a cancelled login that left no active
// session.
void TSysW00_01Form::refreshAfter(const QString &code, int result)
{
    const QString upper = code.toUpper();
    if (upper == QLatin1String("SYS700") && result != 1 && !ck::SessionKeeper::instance().isActive()) {
        // The login left the session's account set and was then cancelled:
        // nobody is logged in, as after a cancelled change of operator.
        if (TErpMainForm *m = TErpMainForm::instance())
            m->endWithoutClosePath();
        return;
    }
    if (result != 1)
        return;
    if (upper == QLatin1String("SYS700")) {
        if (TErpMainForm *m = TErpMainForm::instance()) {
            m->RefreshMainCaption();
            // Starts the alerts again with the user and interval that the login has put into the
            // session. openProgram has already checked that the data module exists.
            ck::AlertList::instance().start(&ck::SYSDM()->ADOC, ck::session().AUserID, ck::session().AAlertInterval);
            // Rebuilding the workbenches frees this form while openProgram is still running in it.
            // The zero timer delays that until the call has returned.
            QTimer::singleShot(0, m, &TErpMainForm::BuildWorkbenches);
        }
        return;
    }
    // Pairs a program with the workbench and method that reload its data. The method is called by
    // name, so this file needs no header of that workbench, but the name must match an invokable
    // method there.
    const std::pair<const char *, const char *> reloads[] = {
        {"CSH550", "CSHW00:ReloadAccounts"}, {"CWA150", "CWAW00:ReloadItems"}, {"PAY150", "PAYW00:ReloadItems"},
        {"HRM100", "HRMW00:ReloadFilters"}, {"HRM120", "HRMW00:ReloadFilters"}, {"HRM130", "HRMW00:ReloadFilters"}};
    for (const auto &[program, target] : reloads) {
        if (upper == QLatin1String(program)) {
            // For HRM120 the target splits into "HRMW00" and "ReloadFilters".
            const QStringList parts = QString::fromLatin1(target).split(QLatin1Char(':'));
            // A workbench that is not found is skipped.
            if (QWidget *w = ck::findWorkbench(parts.at(0)))
                QMetaObject::invokeMethod(w, parts.at(1).toLatin1().constData());
        }
    }
}

void TSysW00_01Form::openProgram(const QString &code, bool lookForWorkbench)
{
    ck::TSYSDM *dm = ck::SYSDM();
    if (!dm || code.trimmed().isEmpty())
        return;
    const ck::Session &s = ck::session();
    // Typed codes may vary in case and spacing: " hrm100 " becomes "HRM100", which leads to the
    // class THRM100_01Form below.
    const QString upper = code.trimmed().toUpper();
    try {
        // The right is checked before the stamp, so a refused attempt does not change the last
        // use. A database error in either step keeps the program from opening.
        if (!ck::hasProgramRight(dm->ADOC, upper, s.AUserID, s.ASuper)) {
            Commfun::ShowMsg(QStringLiteral("UMS10000027"), 0);
            return;
        }
        ck::stampProgram(dm->ADOC, upper, s.AUserName);
    } catch (const ck::DbError &e) {
        Commfun::ShowError(e);
        return;
    }
    // When this is true no form is created and nothing is refreshed. The Go to box passes false
    // and skips the test.
    if (lookForWorkbench && Commfun::IsWorkBench(upper))
        return;
    const int result = Commfun::CreateFormInPackage(QStringLiteral("T") + upper + QStringLiteral("_01Form"),
                                                    ck::programFlag(upper));
    refreshAfter(upper, result);
    // The reload brings the new stamp into the list. After SYS700 it is left out, since
    // refreshAfter may have queued a rebuild of the workbenches or ended the main window.
    if (upper != QLatin1String("SYS700"))
        loadProgramList();
}

void TSysW00_01Form::spbGoToClick()
{
    const ck::GoToTarget target = ck::resolveGoTo(ComboBox1->currentText(), m_nodes);
    if (target.kind == ck::GoToTarget::None)
        return;
    if (target.kind == ck::GoToTarget::Category) {
        // A category is only selected in the tree, which records it in the history like a click.
        selectCategoryByCaption(ComboBox1->currentText().trimmed());
        return;
    }
    // Replaces the typed or chosen line with the bare code it resolved to.
    ComboBox1->setEditText(target.code);
    openProgram(target.code, false);
}

void TSysW00_01Form::ActCompressExecute()
{
    ck::TSYSDM *dm = ck::SYSDM();
    // This test stands before CloseVeTSC, so a refusal leaves everything as it was.
    if (!dm || !ck::admin::aloneOnAccountSet(dm->ADOC))
        return;
    ck::WaitCursor wait;
    Commfun::CloseVeTSC();
    ck::session().AStartTime = ck::tickCount();
    try {
        // VACUUM rebuilds the SQLite file (and the catalogue) or reclaims a
        // PostgreSQL database's space; neither runs inside a transaction.
        dm->ADOC.exec(QStringLiteral("VACUUM"));
        // The catalogue is compacted only when the account set is an embedded database; otherwise
        // just the account set's database is.
        if (dm->ADOC.kind() == ck::DbKind::Embedded && dm->SYSADOC.isOpen())
            dm->SYSADOC.exec(QStringLiteral("VACUUM"));
    } catch (const ck::DbError &e) {
        Commfun::ShowError(QStringLiteral("UMS10000028"), e.message());
        // The tree is read again after a failure as well, as it is after success.
        LoadProgramTree();
        return;
    }
    LoadProgramTree();
    Commfun::ShowRunTime();
    Commfun::ShowMsg(QStringLiteral("UMS10000029"), 0);
}

void TSysW00_01Form::mmiReadedClick()
{
    try {
        ck::AlertList::instance().markCurrentRead();
    } catch (const ck::DbError &e) {
        Commfun::ShowError(e);
    }
    // The style hook then reads the unread state again and drops the bold type.
    dxDBGrid1->update();
}

void TSysW00_01Form::FormActivate()
{
    Animate1->play();
    // Puts the focus in the Go to box, so a program code can be typed at once.
    ComboBox1->setFocus();
}

void TSysW00_01Form::closeEvent(QCloseEvent *event)
{
    // A pending update is just logged and does not stop the close; the event goes on to the base
    // class.
    if (ck::session().AUpdateMain)
        qWarning("a program update is pending; it is applied by the installer");
    QWidget::closeEvent(event);
}
