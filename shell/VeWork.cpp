/*
 * Builds the common workbench screen, runs its searches and opens package dialogs by class name.
 * The base constructor creates widgets and standard actions; a derived constructor adds its module
 * through declareModule and then calls FormCreate, which fills the lists and searches. A search
 * goes through sbSearchClick, which calls the derived QueryData, waits for a background fetch and
 * updates the record count. Open, insert, update and delete call a virtual method and then
 * refresh, which returns to the same row where it can. The class list feeds both the combo box and
 * the tree, so the two must be rebuilt together.
 */
#include "shell/VeWork.h"

#include "shell/AlertList.h"
#include "shell/ErpMain.h"
#include "shell/ShellRules.h"
#include "shell/Welcome.h"

#include "corekit/base/DbError.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/AppStatus.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/report/ReportCommfun.h"
#include "corekit/report/VeExportForm.h"
#include "corekit/ui/ActionTable.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/FilterDialog.h"
#include "corekit/ui/FormRegistryUi.h"
#include "corekit/ui/Icons.h"
#include "corekit/ui/WaitForm.h"

#include <QtCore/QTimerEvent>
#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

using Commfun::GetDBString;

// --- animation -------------------------------------------------------------------

TAnimate::TAnimate(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Animate1"));
    setFixedSize(44, 36);
}

// A timer id of 0 means that nothing is playing, so a second call keeps the running timer instead
// of starting another. At 80 ms a step, the 100 frames take 8 seconds.
void TAnimate::play()
{
    if (!m_timer)
        m_timer = startTimer(80);
}

// The id goes back to 0 so that play() can start again. The frame is kept, so the animation goes
// on where it stopped.
void TAnimate::stop()
{
    if (m_timer)
        killTimer(m_timer);
    m_timer = 0;
}

bool TAnimate::isPlaying() const
{
    return m_timer != 0;
}

void TAnimate::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timer) {
        // Frames 1 to 100, repeating.
        m_frame = m_frame % 100 + 1;
        update();
    }
}

void TAnimate::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::black);
    const QPointF c = QRectF(rect()).center();
    for (int i = 0; i < 8; ++i) {
        // The ages of the eight dots are spread over the 100 frames, so the brightness travels
        // round the circle as m_frame grows. At frame 50, dot 0 has age 50 and alpha 60 + 97 =
        // 157, while dot 4 has age (50 + 50) % 100 = 0 and alpha 60.
        const int age = (i * 100 / 8 + m_frame) % 100;
        QColor dot(0x6f, 0xa8, 0xdc);
        dot.setAlpha(60 + age * 195 / 100);
        // Each dot is turned from the untouched painter state. Without save and restore, the
        // shifts and rotations would add up from dot to dot.
        p.save();
        p.translate(c);
        p.rotate(i * 45.0);
        p.setBrush(dot);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(0, -11), 3, 3);
        p.restore();
    }
}

// --- workbench base ----------------------------------------------------------------

TVeWorkForm::TVeWorkForm(const QString &workbenchCode, QWidget *parent)
    : QWidget(parent)
    , qryMaster(ck::SYSDM() ? &ck::SYSDM()->ADOC : nullptr)
    , m_code(workbenchCode.toUpper())
{
    // m_code is in upper case from here on; the text ids and the module code are built from it.
    setProperty(ck::kWorkbenchCodeProperty, m_code);
    // Opened by class name (a code typed into the go-to box), a workbench
    // joins the others in the main window rather than a window of its own.
    setProperty(ck::kMdiChildProperty, true);
    // Closing destroys the workbench, so code that keeps a pointer to one must expect it to
    // vanish.
    setAttribute(Qt::WA_DeleteOnClose, true);
    // The field order is what LoadClassList overrides rely on when they append a row as number,
    // name and parent.
    adsLists.setFields({{QStringLiteral("Num"), ck::FieldType::Integer},
                        {QStringLiteral("Name"), ck::FieldType::String, 100},
                        {QStringLiteral("Parent"), ck::FieldType::Integer}});
    adsReports.setFields({{QStringLiteral("Code"), ck::FieldType::String, 20},
                          {QStringLiteral("Name"), ck::FieldType::String, 100}});
    // This runs before the body of the derived constructor, while m_module is still empty. The
    // menus therefore hold only the standard entries until declareModule fills them again.
    buildScreen();
}

TVeWorkForm::~TVeWorkForm() = default;

QString TVeWorkForm::moduleCode() const
{
    return ck::moduleOf(m_code);
}

QString TVeWorkForm::exportProgram() const
{
    return m_code;
}

QAction *TVeWorkForm::action(const QString &name) const
{
    return ck::findAction(this, name);
}

// Puts "01" and three digits after the workbench code: "TASW00" and 71 give "TASW0001071".
QString TVeWorkForm::textId(int number) const
{
    return m_code + QStringLiteral("01%1").arg(number, 3, 10, QLatin1Char('0'));
}

// Creates and connects the parts but gives them no texts and no rows; SetCaptions and FormCreate
// do that later. The object names set here are the keys by which menus, caption tables and derived
// classes find the parts, so a renamed part needs the same change in those tables.
void TVeWorkForm::buildScreen()
{
    using F = TVeWorkForm;
    const ck::FormAction<F> actions[] = {
        {&F::ActOpen, {"ActOpen", {}, QKeySequence(Qt::CTRL | Qt::Key_Return)}, &F::ActOpenExecute},
        {&F::ActInsert, {"ActInsert", {}, QKeySequence(Qt::ALT | Qt::Key_A)}, &F::ActInsertExecute},
        {&F::ActUpdate, {"ActUpdate", {}, QKeySequence(Qt::ALT | Qt::Key_E)}, &F::ActUpdateExecute},
        {&F::ActDelete, {"ActDelete", {}, QKeySequence(Qt::ALT | Qt::Key_D)}, &F::ActDeleteExecute},
        {&F::ActRefresh, {"ActRefresh", {}, QKeySequence(Qt::ALT | Qt::Key_R)}, &F::ActRefreshExecute},
        {&F::ActLocate, {"ActLocate", {}, QKeySequence(Qt::ALT | Qt::Key_F)}, &F::ActLocateExecute},
        {&F::ActSearch, {"ActSearch", {}, QKeySequence(Qt::ALT | Qt::Key_S)}, &F::ActSearchExecute},
        {&F::ActPrint, {"ActPrint", {}, QKeySequence(Qt::ALT | Qt::Key_P)}, &F::ActPrintExecute},
        {&F::ActExport, {"ActExport", {}, QKeySequence(Qt::ALT | Qt::Key_X)}, &F::ActExportExecute},
        {&F::ActPass, {"ActPass"}, &F::ActPassExecute},
        {&F::ActLongin, {"ActLongin"}, &F::ActLonginExecute},
        {&F::ActExit, {"ActExit", {}, QKeySequence(Qt::ALT | Qt::Key_F4)}, &F::ActExitExecute},
        {&F::ActContents, {"ActContents", {}, QKeySequence(Qt::Key_F1)}, &F::ActContentsExecute},
        {&F::ActEmail, {"ActEmail"}, &F::ActEmailExecute},
        {&F::ActHomePage, {"ActHomePage"}, &F::ActHomePageExecute},
        {&F::ActAbout, {"ActAbout"}, &F::ActAboutExecute},
    };
    ck::makeActions(this, actions, Qt::WidgetWithChildrenShortcut);
    mmiReaded = new QAction(this);
    mmiReaded->setObjectName(QStringLiteral("mmiReaded"));
    connect(mmiReaded, &QAction::triggered, this, &TVeWorkForm::mmiReadedClick);

    // Menus open from the buttons of the first tool bar.
    mmiFile = new QMenu(this);
    mmiFile->setObjectName(QStringLiteral("mmiFile"));
    mmiEdit = new QMenu(this);
    mmiEdit->setObjectName(QStringLiteral("mmiEdit"));
    mmiReport = new QMenu(this);
    mmiReport->setObjectName(QStringLiteral("mmiReport"));
    mmiHelp = new QMenu(this);
    mmiHelp->setObjectName(QStringLiteral("mmiHelp"));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ck::addMenuButtons(ToolBar1, {{"tlbFile", mmiFile}, {"tlbEdit", mmiEdit}, {"tlbReport", mmiReport}, {"tlbHelp", mmiHelp}});
    Animate1 = new TAnimate(this);
    ToolBar2 = new QToolBar(this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar2->setIconSize(QSize(32, 32));
    fillMenus();
    auto *bars = new QHBoxLayout;
    bars->setContentsMargins(0, 0, 0, 0);
    bars->addWidget(ToolBar1);
    bars->addStretch();
    bars->addWidget(Animate1);

    // Left: class tree over report tree.
    pnLists = new QLabel(this);
    pnLists->setObjectName(QStringLiteral("pnLists"));
    tvLists = new QTreeWidget(this);
    tvLists->setObjectName(QStringLiteral("tvLists"));
    tvLists->setHeaderHidden(true);
    pnReports = new QLabel(this);
    pnReports->setObjectName(QStringLiteral("pnReports"));
    tvReports = new QTreeWidget(this);
    tvReports->setObjectName(QStringLiteral("tvReports"));
    tvReports->setHeaderHidden(true);
    tvReports->setRootIsDecorated(false);
    for (QLabel *caption : {pnLists, pnReports}) {
        caption->setStyleSheet(QStringLiteral("background: #2e75b6; color: white; padding: 3px; font-weight: bold;"));
    }
    auto *listsBox = new QWidget(this);
    auto *listsLayout = new QVBoxLayout(listsBox);
    listsLayout->setContentsMargins(0, 0, 0, 0);
    listsLayout->setSpacing(0);
    listsLayout->addWidget(pnLists);
    listsLayout->addWidget(tvLists);
    auto *reportsBox = new QWidget(this);
    auto *reportsLayout = new QVBoxLayout(reportsBox);
    reportsLayout->setContentsMargins(0, 0, 0, 0);
    reportsLayout->setSpacing(0);
    reportsLayout->addWidget(pnReports);
    reportsLayout->addWidget(tvReports);
    auto *left = new QSplitter(Qt::Vertical, this);
    left->addWidget(listsBox);
    left->addWidget(reportsBox);
    left->setSizes({300, 232});

    // Browse page.
    lblClass = new QLabel(this);
    lblClass->setObjectName(QStringLiteral("lblClass"));
    cbClass = new QComboBox(this);
    cbClass->setObjectName(QStringLiteral("cbClass"));
    cbClass->setMinimumWidth(160);
    lblClass->setBuddy(cbClass);
    lblDate = new QLabel(this);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    edtFromDate = new ck::DateEdit(this);
    edtFromDate->setObjectName(QStringLiteral("edtFromDate"));
    edtToDate = new ck::DateEdit(this);
    edtToDate->setObjectName(QStringLiteral("edtToDate"));
    lblDate->setBuddy(edtFromDate);
    sbSearch = new QPushButton(this);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    auto *filter = new QHBoxLayout;
    filter->setObjectName(QStringLiteral("FilterBar"));
    m_filterBar = filter;
    filter->addWidget(lblClass);
    filter->addWidget(cbClass);
    filter->addSpacing(8);
    filter->addWidget(lblDate);
    filter->addWidget(edtFromDate);
    filter->addWidget(edtToDate);
    filter->addWidget(sbSearch);
    filter->addStretch();

    dbgMaster = new ck::BrowseGrid(this);
    dbgMaster->setObjectName(QStringLiteral("dbgMaster"));
    dbgMaster->setGroupPanelVisible(true);
    dbgMaster->setFooterVisible(true);
    dbgMaster->setHeaderColor(QColor(217, 225, 232));
    popInsert = new QMenu(this);
    // The default menu of the grid. A workbench with more commands replaces it by calling
    // setBrowseMenu again.
    setBrowseMenu({"ActOpen", "ActInsert", "ActUpdate", "ActDelete"});
    dbgMaster->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgMaster, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { popInsert->exec(dbgMaster->mapToGlobal(pos)); });
    connect(dbgMaster, &ck::BrowseGrid::doubleClicked, this, &TVeWorkForm::ActOpenExecute);
    // A search fetched in the background: the count and the busy mark follow its rows.
    connect(&qryMaster, &ck::Query::fetchProgress, this, [this](int rows) {
        dbgMaster->setBusy(qryMaster.isFetching());
        m_recordCount = rows;
        dbgMaster->setRecordCount(rows);
    });
    connect(&qryMaster, &ck::Query::fetchFinished, this, [this] { dbgMaster->setBusy(false); });

    auto *buttonBar = new QToolBar(this);
    buttonBar->setObjectName(QStringLiteral("ButtonBar"));
    buttonBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    buttonBar->setIconSize(QSize(16, 16));
    ck::addActions(buttonBar, this,
                   {"ActInsert", "ActUpdate", "ActDelete", "ActRefresh", "ActLocate", "ActSearch", "ActPrint", "ActExport"});

    auto *browse = new QWidget(this);
    browse->setObjectName(QStringLiteral("TabSheet1"));
    auto *browseLayout = new QVBoxLayout(browse);
    browseLayout->addLayout(filter);
    browseLayout->addWidget(dbgMaster, 1);
    browseLayout->addWidget(buttonBar);

    // Alert page.
    dxDBGrid1 = new ck::BrowseGrid(this);
    dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
    ck::AlertList &alerts = ck::AlertList::instance();
    // The alert list is one object shared by the open workbenches, so its rows and read marks are
    // the same in each of them.
    dxDBGrid1->setDataSet(&alerts.dataSet());
    dxDBGrid1->setColumns({{QStringLiteral("S910_002"), QStringLiteral("VEERP100055"), 145},
                           {QStringLiteral("S910_003"), QStringLiteral("VEERP100056"), 344},
                           {QStringLiteral("S910_004"), QStringLiteral("VEERP100057"), 91}});
    // The bold type is worked out while a row is drawn, not stored with it. A change of the read
    // mark therefore shows only after a repaint.
    dxDBGrid1->setStyleHook([](int row, const QString &, ck::CellStyle &style) {
        style.bold = ck::AlertList::instance().isUnread(row);
    });
    PopupMenu5 = new QMenu(this);
    PopupMenu5->addAction(mmiReaded);
    dxDBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dxDBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu5->exec(dxDBGrid1->mapToGlobal(pos)); });
    auto *alertPage = new QWidget(this);
    alertPage->setObjectName(QStringLiteral("TabSheet2"));
    auto *alertLayout = new QVBoxLayout(alertPage);
    alertLayout->addWidget(dxDBGrid1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The tabs stay without text until applyCaptions finds the pages by their object names
    // "TabSheet1" and "TabSheet2".
    PageControl1->addTab(browse, QString());
    PageControl1->addTab(alertPage, QString());

    auto *body = new QSplitter(Qt::Horizontal, this);
    body->addWidget(left);
    body->addWidget(PageControl1);
    // Extra width goes to the pages, while the trees on the left keep theirs when the window
    // grows.
    body->setStretchFactor(1, 1);
    body->setSizes({169, 800});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(bars);
    layout->addWidget(ToolBar2);
    layout->addWidget(body, 1);

    connect(sbSearch, &QPushButton::clicked, this, [this] { sbSearchClick(); });
    // Qt sends activated only for a choice made by the user. Filling the combo box or calling
    // setCurrentIndex starts no search, so code that wants one has to ask for it.
    connect(cbClass, &QComboBox::activated, this, [this] { cbClassChange(); });
    connect(tvLists, &QTreeWidget::itemDoubleClicked, this, [this] { tvListsDblClick(); });
    connect(tvReports, &QTreeWidget::itemDoubleClicked, this, [this] { tvReportsDblClick(); });
}

// The description is kept because fillMenus, SetCaptions and moduleActionExecute read it again
// later. The actions are created before the menus are filled, since the menus look them up by
// name. They share one handler, and the captured name tells it which form to open.
void TVeWorkForm::declareModule(const ModuleScreen &screen)
{
    m_module = screen;
    for (const ModuleAction &m : screen.actions) {
        QAction *a = ck::makeAction(this, {m.name, textId(m.text)}, Qt::WidgetWithChildrenShortcut);
        const QString name = QLatin1String(m.name);
        connect(a, &QAction::triggered, this, [this, name] { moduleActionExecute(name); });
    }
    fillMenus();
}

// Runs once for the bare screen and again when the module is known, so the menus and the tool bar
// are emptied first to avoid double entries. The actions belong to the form and survive the
// clearing. The module's entries come before the standard ones.
void TVeWorkForm::fillMenus()
{
    for (QMenu *menu : {mmiFile, mmiEdit, mmiReport, mmiHelp})
        menu->clear();
    ToolBar2->clear();
    ck::addActions(mmiFile, this, m_module.file);
    ck::addActions(mmiFile, this, {"-", "ActPass", "ActLongin", "-", "ActExit"});
    ck::addActions(mmiEdit, this, m_module.edit);
    ck::addActions(mmiReport, this, m_module.report);
    ck::addActions(mmiHelp, this, {"ActContents", "ActEmail", "ActHomePage", "-", "ActAbout"});
    ck::addActions(ToolBar2, this, m_module.tools);
    ck::addActions(ToolBar2, this, {"-", "ActExit"});
}

void TVeWorkForm::setBrowseMenu(const QList<const char *> &layout)
{
    popInsert->clear();
    ck::addActions(popInsert, this, layout);
}

// The flag also switches off the range check in sbSearchClick. The two go together, because a user
// could not correct a range that is hidden.
void TVeWorkForm::setUsesDates(bool uses)
{
    m_usesDates = uses;
    lblDate->setVisible(uses);
    edtFromDate->setVisible(uses);
    edtToDate->setVisible(uses);
}

// The numbers under which a module keeps its own wording for the standard parts. "ActOpen" and
// "lblDate" are not among them, so they keep the base's caption unless the module adds them.
const TVeWorkForm::Captions &TVeWorkForm::standardCaptions()
{
    static const Captions captions = {
        {"title", 1},        {"tlbFile", 2},      {"tlbEdit", 3},       {"tlbReport", 4},   {"tlbHelp", 5},
        {"ActPass", 21},     {"ActLongin", 22},   {"ActExit", 23},      {"ActContents", 42}, {"ActEmail", 43},
        {"ActHomePage", 44}, {"ActAbout", 45},    {"pnLists", 56},      {"pnReports", 57},  {"TabSheet1", 58},
        {"TabSheet2", 59},   {"lblClass", 60},    {"sbSearch", 62},     {"ActInsert", 63},  {"ActUpdate", 64},
        {"ActDelete", 65},   {"ActRefresh", 66},  {"ActLocate", 67},    {"ActSearch", 68},  {"ActPrint", 69},
        {"ActExport", 70},
    };
    return captions;
}

// One table serves several kinds of parts. A name is tried as an action, a button, a label and
// last a tab page; the first match gets the text, and a name that matches nothing is passed over.
// With the prefix "WOK10001", number 21 reads the text "WOK10001021".
void TVeWorkForm::applyCaptions(const Captions &captions, const QString &prefix)
{
    for (const auto &[part, number] : captions) {
        const QString text = GetDBString(prefix + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')));
        const QString name = QLatin1String(part);
        if (name == QLatin1String("title"))
            setWindowTitle(text);
        else if (QAction *a = action(name))
            a->setText(text);
        else if (auto *b = findChild<QAbstractButton *>(name))
            b->setText(text);
        else if (auto *l = findChild<QLabel *>(name))
            l->setText(text);
        else if (QWidget *page = PageControl1->findChild<QWidget *>(name); page && PageControl1->indexOf(page) >= 0)
            PageControl1->setTabText(PageControl1->indexOf(page), text);
    }
}

void TVeWorkForm::SetCaptions()
{
    // The base's captions ("WOK10001" + three digits), then the module's own.
    static const Captions base = {
        {"title", 1},        {"tlbFile", 1},      {"tlbEdit", 2},       {"tlbReport", 3},   {"tlbHelp", 4},
        {"ActPass", 5},      {"ActLongin", 6},    {"ActExit", 7},       {"ActContents", 8}, {"ActEmail", 9},
        {"ActHomePage", 10}, {"ActAbout", 11},    {"pnLists", 14},      {"pnReports", 15},  {"TabSheet1", 16},
        {"TabSheet2", 17},   {"lblClass", 18},    {"lblDate", 19},      {"sbSearch", 20},   {"ActInsert", 21},
        {"ActUpdate", 22},   {"ActDelete", 23},   {"ActRefresh", 24},   {"ActLocate", 25},  {"ActSearch", 26},
        {"ActPrint", 27},    {"ActExport", 28},   {"ActOpen", 29},
    };
    // The base's texts must be set first. The module's then replace those it names, and the other
    // parts keep the base's wording.
    applyCaptions(base, QStringLiteral("WOK10001"));
    applyCaptions(m_module.captions, m_code + QStringLiteral("01"));
    mmiReaded->setText(GetDBString(QStringLiteral("COM00006008")));
    // The module's actions, and their shorter captions on its tool bar.
    ck::loadActionTexts(this);
    // The shorter caption is optional. Without one, Qt derives the button's text from the action's
    // normal text.
    for (const ModuleAction &m : std::as_const(m_module.actions)) {
        if (m.toolText > 0)
            action(QLatin1String(m.name))->setIconText(GetDBString(textId(m.toolText)));
    }
    if (m_module.exitToolText > 0)
        ActExit->setIconText(GetDBString(textId(m_module.exitToolText)));
    PageControl1->setCurrentIndex(0);
}

// Meant as the last step of a derived constructor. From the base constructor, virtual calls such
// as LoadClassList and QueryData would not reach the derived class. The dates and the class list
// are set before the search because the search reads them.
void TVeWorkForm::FormCreate()
{
    SetCaptions();
    QDate today = QDate::currentDate();
    // The PC's date is only the fallback: it stays in use when no account set is open or the
    // server's date cannot be read. The date fields are filled in either case.
    try {
        if (ck::SYSDM() && ck::SYSDM()->ADOC.isOpen())
            today = Commfun::GetServerDate().date();
    } catch (const ck::DbError &) {
    }
    edtFromDate->setDate(Commfun::GetMonthFirstDate(today));
    edtToDate->setDate(Commfun::GetMonthEndDate(today));
    fillReportList();
    // LoadClassList needs an open, empty data set, because an override may do no more than append
    // its rows.
    adsLists.close();
    adsLists.createDataSet();
    LoadClassList(adsLists, cbClass);
    rebuildClassTree();
    sbSearchClick();
    ApplyRights();
}

// Fills the tree and adsReports side by side from the reports of this module and user. The item
// carries the report code, from which tvReportsDblClick builds the class name. Both lists are
// emptied first, so without an open account set they stay empty.
void TVeWorkForm::fillReportList()
{
    adsReports.close();
    adsReports.createDataSet();
    tvReports->clear();
    ck::TSYSDM *dm = ck::SYSDM();
    if (!dm || !dm->ADOC.isOpen())
        return;
    try {
        const ck::Session &s = ck::session();
        for (const ck::ReportEntry &r : ck::moduleReports(dm->ADOC, moduleCode(), s.AUserID, s.ASuper)) {
            adsReports.appendRecord({r.code, r.caption});
            auto *item = new QTreeWidgetItem(tvReports, {r.caption});
            item->setData(0, Qt::UserRole, r.code);
            item->setIcon(0, ck::programIcon(r.code));
            item->setToolTip(0, r.caption);   // the narrow tree may cut a long name
        }
    } catch (const ck::DbError &e) {
        Commfun::ShowError(e);
    }
}

// The base version only shows the rows already in `lists`; a derived class appends its own and
// then calls it. Selecting the first entry gives the next search a class to work with.
void TVeWorkForm::LoadClassList(ck::DataSet &lists, QComboBox *combo)
{
    combo->clear();
    for (int r = 0; r < lists.recordCount(); ++r)
        combo->addItem(lists.value(r, QStringLiteral("Name")).toString());
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

// Works in two passes, because a row may come before its parent. For the (number, parent) rows (0,
// 0), (7, 5) and (5, 0), the first pass creates the items; the second puts 0 at the top, 7 under 5
// and 5 under 0. An item whose parent is not listed, or which names itself as parent, goes to the
// top.
void TVeWorkForm::rebuildClassTree()
{
    tvLists->setUpdatesEnabled(false);
    tvLists->clear();
    QHash<int, QTreeWidgetItem *> items;
    QList<std::pair<int, int>> pending;   // (row, parent)
    for (int r = 0; r < adsLists.recordCount(); ++r) {
        const int num = adsLists.value(r, QStringLiteral("Num")).toInt();
        // Created without a parent, because its place is known only in the second pass. The tree
        // takes ownership when the item is attached.
        auto *item = new QTreeWidgetItem({adsLists.value(r, QStringLiteral("Name")).toString()});
        item->setData(0, Qt::UserRole, num);
        item->setData(0, Qt::UserRole + 1, r);
        items.insert(num, item);
        pending << std::pair{num, adsLists.value(r, QStringLiteral("Parent")).toInt()};
    }
    // The root row (Num 0) holds everything at the top; others hang under their parent.
    for (const auto &[num, parent] : pending) {
        QTreeWidgetItem *item = items.value(num);
        QTreeWidgetItem *under = (num != 0) ? items.value(parent) : nullptr;
        if (under && under != item)
            under->addChild(item);
        else
            tvLists->addTopLevelItem(item);
    }
    // Icons: a node with children 0, a leaf 1.
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon leaf = style()->standardIcon(QStyle::SP_FileIcon);
    // Must run after the items are attached, because the number of children decides the icon. It
    // is a std::function so that it can call itself for the levels below.
    std::function<void(QTreeWidgetItem *)> paint = [&](QTreeWidgetItem *i) {
        i->setIcon(0, i->childCount() > 0 ? folder : leaf);
        for (int c = 0; c < i->childCount(); ++c)
            paint(i->child(c));
    };
    for (int t = 0; t < tvLists->topLevelItemCount(); ++t)
        paint(tvLists->topLevelItem(t));
    if (tvLists->topLevelItemCount() > 0)
        tvLists->topLevelItem(0)->setExpanded(true), tvLists->expandAll();
    tvLists->setUpdatesEnabled(true);
}

// Returns false when the date range is refused, the database reports an error or the fetch does
// not complete. Callers use that to leave the current row alone, so an override of QueryData
// should let database errors pass up to here.
bool TVeWorkForm::sbSearchClick()
{
    if (m_usesDates && !ck::checkDateRange(edtFromDate, edtToDate))
        return false;
    ck::DataSet *ds = browseDataSet();
    bool complete = true;
    try {
        {
            // The wait cursor covers only the start of the query. Its block ends before the wait
            // below, so it is gone while the rows arrive.
            ck::WaitCursor wait;
            QueryData();
        }
        // A workbench whose QueryData started a background fetch stays usable
        // while the rows arrive.
        if (ds == &qryMaster && qryMaster.isFetching()) {
            dbgMaster->setBusy(true);
            ck::BusyWait busy(this);
            complete = qryMaster.waitForFetch();
        }
        // Replaces the running count from the progress handler with the count of the data set as
        // it stands after the wait.
        m_recordCount = ds ? Commfun::GetDataSetCount(*ds) : 0;
        dbgMaster->setRecordCount(m_recordCount);
    } catch (const ck::DbError &e) {
        // The busy mark goes and the count is brought up to date before the message, so the screen
        // is right while the user reads it.
        dbgMaster->setBusy(false);
        m_recordCount = ds ? Commfun::GetDataSetCount(*ds) : 0;
        dbgMaster->setRecordCount(m_recordCount);
        Commfun::ShowError(e);
        return false;
    }
    return complete;
}

// Printing and exporting work on the full list and so wait here first. With no fetch running it
// returns true at once; after an error or an incomplete fetch it returns false and the caller
// stops.
bool TVeWorkForm::waitForSearch()
{
    if (!qryMaster.isFetching())
        return true;
    ck::BusyWait busy(this);
    try {
        return qryMaster.waitForFetch();
    } catch (const ck::DbError &e) {
        Commfun::ShowError(e);
        return false;
    }
}

void TVeWorkForm::closeEvent(QCloseEvent *event)
{
    // A search still running ends with the workbench.
    qryMaster.cancelFetch();
    QWidget::closeEvent(event);
}

void TVeWorkForm::cbClassChange()
{
    sbSearchClick();
}

// LoadClassList selects the first entry again, so the search at the end covers that class and not
// the one chosen before.
void TVeWorkForm::reloadClasses()
{
    tvLists->setUpdatesEnabled(false);
    adsLists.close();
    adsLists.createDataSet();
    LoadClassList(adsLists, cbClass);
    rebuildClassTree();
    tvLists->setUpdatesEnabled(true);
    sbSearchClick();
}

// The combo box holds only names, so the number is found through the row with the same name.
// Without a match the result is 0, which is also the number of the root row.
qint64 TVeWorkForm::selectedClassId() const
{
    const int row = adsLists.findRow({QStringLiteral("Name")}, {cbClass->currentText()});
    return row >= 0 ? adsLists.value(row, QStringLiteral("Num")).toLongLong() : 0;
}

// Returns as soon as the fetch has started, before the rows are there. It is meant to be called
// from QueryData, so that sbSearchClick does the waiting and shows the errors.
void TVeWorkForm::openBrowse(const ck::SqlFragment &query, const QString &orderBy)
{
    qryMaster.setSQL(query.sql);
    qryMaster.setParams(query.params);
    qryMaster.setOrderBy(orderBy);
    qryMaster.startFetch();
}

namespace {
// A static inside a function is created on first use, so the runner can be set at any time. One
// runner serves all workbenches; while it is empty, dialogs run through exec().
TVeWorkForm::DialogRunner &workDialogRunner()
{
    static TVeWorkForm::DialogRunner runner;
    return runner;
}
} // namespace

void TVeWorkForm::setDialogRunner(DialogRunner runner)
{
    workDialogRunner() = std::move(runner);
}

// The dialog is reached only by class name and invokable members, so the shell needs no header of
// the package. OpenData, the action and `prepare` run in this order before it is shown. If one of
// them is missing or fails, the dialog is not shown and the result is -1, apart from Rejected (0)
// and Accepted (1).
int TVeWorkForm::runPackageDialog(const QString &className, const QString &key, const QString &extra,
                                  const char *action, const DialogStep &prepare,
                                  const std::function<void(QDialog &)> &done)
{
    const DialogRunner &runner = workDialogRunner();
    bool refused = false;
    // The guarded pointer becomes null if the dialog is deleted while it runs. `done` is then
    // skipped, and the delete at the end does nothing.
    QPointer<QWidget> w = ck::FormRegistry::instance().create(className, this, &refused);
    // The user has been told that he may not open it.
    if (refused)
        return QDialog::Rejected;
    auto *dialog = qobject_cast<QDialog *>(w.data());
    // invokeMethod returns false when the form has no such member. The direct connection finishes
    // the call before returning, so the dialog is filled before the next step.
    bool ready = dialog
        && QMetaObject::invokeMethod(dialog, "OpenData", Qt::DirectConnection, Q_ARG(QString, key),
                                     Q_ARG(QString, extra));
    if (ready && action)
        ready = QMetaObject::invokeMethod(dialog, action, Qt::DirectConnection);
    if (ready && prepare)
        ready = prepare(*dialog);
    int result = -1;
    if (ready) {
        dialog->setWindowModality(Qt::ApplicationModal);
        result = runner ? runner(*dialog) : dialog->exec();
        if (done && w)
            done(*dialog);
    }
    delete w.data();
    return result;
}

// Null stands both for no SYSDM and for a closed connection, so callers have one pointer to test.
ck::Connection *TVeWorkForm::openAccountSet()
{
    ck::TSYSDM *dm = ck::SYSDM();
    return dm && dm->ADOC.isOpen() ? &dm->ADOC : nullptr;
}

int TVeWorkForm::runDocumentDialog(const QString &className, const QString &number, DocumentEntry entry,
                                   const QString &missingTextId, QString *saved)
{
    // Indexed by DocumentEntry, so the order of the two must match. The first entry only loads the
    // document and runs no action.
    static const char *const actions[] = {nullptr, "ActInsertExecute", "ActUpdateExecute"};
    // The key is read after the dialog has run, since a new document has none to pass in. It is
    // also read after a cancel, so callers must look at the result first; if the dialog never ran,
    // `saved` keeps its old value.
    const int result = runPackageDialog(className, number, QString(), actions[int(entry)], {},
                                        [saved](QDialog &dialog) {
                                            if (saved)
                                                *saved = dialog.property("FKey").toString();
                                        });
    if (result < 0)
        Commfun::ShowMsg(missingTextId, 0);
    return result;
}

// The list is searched only when the dialog was accepted and reported a number. If either is
// missing, this method changes neither the list nor the current row.
void TVeWorkForm::insertDocument(const QString &className, const QString &keyField, const QString &missingTextId)
{
    QString number;
    if (runDocumentDialog(className, QString(), DocumentEntry::Insert, missingTextId, &number) != QDialog::Accepted
        || number.isEmpty())
        return;
    // The refresh that follows keeps the current row: the new document.
    if (sbSearchClick())
        qryMaster.locate(keyField, number);
}

// Shows the message itself, so a caller only has to return. It tests qryMaster and not
// browseDataSet().
bool TVeWorkForm::hasRows()
{
    if (qryMaster.isActive() && !qryMaster.isEmpty())
        return true;
    Commfun::ShowMsg(QStringLiteral("UMS10000002"), 0);
    return false;
}

void TVeWorkForm::tvListsDblClick()
{
    if (tvLists->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem *current = tvLists->currentItem();
    // With no current item, or on the first one, a double click reads the classes afresh. That
    // already includes a search, hence the early return.
    if (!current || current == tvLists->topLevelItem(0)) {
        reloadClasses();
        return;
    }
    tvLists->expandAll();
    // The whole name must match, including case, so that a class with a similar name is not taken.
    // setCurrentIndex sends no activated signal, which is why cbClassChange is called by hand
    // below.
    const int index = cbClass->findText(current->text(0), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index >= 0)
        cbClass->setCurrentIndex(index);
    cbClassChange();
}

// The report code becomes a class name: a code "Tas200" would open TTas200_01Form.
void TVeWorkForm::tvReportsDblClick()
{
    if (adsReports.recordCount() == 0 || !tvReports->currentItem())
        return;
    const QString code = tvReports->currentItem()->data(0, Qt::UserRole).toString();
    Commfun::CreateFormInPackage(QStringLiteral("T") + code + QStringLiteral("_01Form"), true);
}

void TVeWorkForm::moduleActionExecute(const QString &actionName)
{
    // "ActRes530" -> "TRes530_01Form"
    const QString className = QStringLiteral("T") + actionName.mid(3, 6) + QStringLiteral("_01Form");
    const int changed = Commfun::CreateFormInPackage(className, true);
    // The table decides what follows once the form is closed. ReloadClasses reloads every time,
    // ReloadClassesOnChange only when the form returned 1, and Search only repeats the query.
    // Reloading includes a search, so one of the two is enough.
    for (const ModuleAction &m : std::as_const(m_module.actions)) {
        if (actionName != QLatin1String(m.name))
            continue;
        if (m.after == ModuleAction::ReloadClasses || (m.after == ModuleAction::ReloadClassesOnChange && changed == 1))
            reloadClasses();
        else if (m.after == ModuleAction::Search)
            sbSearchClick();
    }
}

// Reached by the menu, the shortcut and a double click on the grid. An empty list is ignored
// without a message, unlike in update and delete. The refresh follows because the opened dialog
// may have changed the row.
void TVeWorkForm::ActOpenExecute()
{
    ck::DataSet *ds = browseDataSet();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    {
        ck::WaitCursor wait;
        ViewData();
    }
    ActRefreshExecute();
}

// Needs no current row, so the first document can be entered while the list is empty.
void TVeWorkForm::ActInsertExecute()
{
    {
        ck::WaitCursor wait;
        InsertData();
    }
    ActRefreshExecute();
}

void TVeWorkForm::ActUpdateExecute()
{
    ck::DataSet *ds = browseDataSet();
    if (!ds || !ds->isActive() || ds->isEmpty()) {
        Commfun::ShowMsg(QStringLiteral("UMS10000002"), 0);
        return;
    }
    {
        ck::WaitCursor wait;
        EditData();
    }
    ActRefreshExecute();
}

void TVeWorkForm::ActDeleteExecute()
{
    ck::DataSet *ds = browseDataSet();
    if (!ds || !ds->isActive() || ds->isEmpty()) {
        Commfun::ShowMsg(QStringLiteral("UMS10000002"), 0);
        return;
    }
    // No is the preset answer, so confirming without reading deletes nothing.
    if (Commfun::ShowDialog(QStringLiteral("UMS10000008"), 0, ck::kDefaultNo) != ck::kAnswerYes)
        return;
    try {
        ck::WaitCursor wait;
        DeleteData();
    } catch (const ck::DbError &e) {
        Commfun::ShowError(e);
        return;
    }
    ActRefreshExecute();
}

// Keeps the user's place across a search, which replaces the rows: it notes the key of the current
// row, searches and looks for that key again. If the row is gone, for example after a deletion,
// the first row becomes current. If the list was empty before, there is no key to look for and the
// row stays where the search left it.
void TVeWorkForm::ActRefreshExecute()
{
    ck::DataSet *ds = browseDataSet();
    // The key field, else the first field, stands for the row.
    QString key = browseKeyField();
    QVariant mark;
    if (ds && ds->isActive() && !ds->isEmpty() && ds->fieldCount() > 0) {
        if (key.isEmpty())
            key = ds->field(0).name;
        mark = ds->value(key);
    }
    if (!sbSearchClick() || !ds)
        return;
    if (mark.isValid() && ds->isActive() && ds->fieldCount() > 0) {
        if (!ds->locate(key, mark))
            ds->first();
    }
    dbgMaster->syncToDataSet();
}

void TVeWorkForm::ActLocateExecute()
{
    ck::DataSet *ds = browseDataSet();
    if (!ds || !ds->isActive() || ds->isEmpty()) {
        Commfun::ShowMsg(QStringLiteral("UMS10000002"), 0);
        return;
    }
    Commfun::LocateDialog(ds);
}

void TVeWorkForm::ActSearchExecute()
{
    ck::DataSet *ds = browseDataSet();
    if (!ds)
        return;
    // The filter dialog is shared: the value lists are this workbench's
    // while it is open.
    ck::TFilterDialog &dialog = ck::filterDialog();
    dialog.setOnSelectField([this](const QString &field, QStringList &values) { FilterDialogSelectField(field, values); });
    // The destructor removes the hook on every way out, including an exception. The hook holds
    // `this`, and the shared dialog would otherwise keep it after the workbench is closed.
    struct ClearHook
    {
        ck::TFilterDialog &d;
        ~ClearHook() { d.setOnSelectField(nullptr); }
    } clear{dialog};
    Commfun::FilterDialog(ds, true);
    // No new search runs here, so the count has to be taken again after the filter.
    m_recordCount = Commfun::GetDataSetCount(*ds);
    dbgMaster->setRecordCount(m_recordCount);
}

// Values the report asks for by name go through the virtual ReportGetValue, so a derived class can
// answer with its own captions and filter values.
void TVeWorkForm::ActPrintExecute()
{
    if (!waitForSearch())
        return;
    ck::DataSet *ds = browseDataSet();
    {
        ck::WaitCursor wait;
        // The workbench's own code: the report's title is the workbench's,
        // whatever form was opened last.
        Commfun::SelectReport(ds, m_code, reportFile(),
                              [this](const QString &n, QVariant &v) { ReportGetValue(n, v); });
    }
    ActRefreshExecute();
}

void TVeWorkForm::ActExportExecute()
{
    if (!waitForSearch())
        return;
    ck::DataSet *ds = browseDataSet();
    if (!ds || !ds->isActive() || ds->isEmpty()) {
        Commfun::ShowMsg(QStringLiteral("UMS10000002"), 0);
        return;
    }
    ck::TVeExportForm form(QApplication::activeWindow());
    // The export is listed under exportProgram(), which need not be the workbench's own code: the
    // task workbench gives "TAS510".
    form.GetDataFields(exportProgram(), *ds);
    form.exec();
}

void TVeWorkForm::ActPassExecute()
{
    ck::session().AStartTime = ck::tickCount();
    Commfun::CreateFormInPackage(QStringLiteral("TSys600_01Form"), false);
}

void TVeWorkForm::ActLonginExecute()
{
    if (TErpMainForm *main = TErpMainForm::instance())
        main->ChangeOperator();
}

// Closes the main window and with it the program's screen, not just this workbench.
void TVeWorkForm::ActExitExecute()
{
    if (TErpMainForm *main = TErpMainForm::instance())
        main->close();
}

void TVeWorkForm::ActContentsExecute()
{
    ck::WaitCursor wait;
    TErpMainForm::openHelp(m_code);
}

void TVeWorkForm::ActEmailExecute()
{
    ck::WaitCursor wait;
    if (!ck::session().AEmail.isEmpty())
        ck::openLink(QStringLiteral("mailto:") + ck::session().AEmail);
}

void TVeWorkForm::ActHomePageExecute()
{
    ck::WaitCursor wait;
    ck::openLink(ck::session().AHome);
}

void TVeWorkForm::ActAboutExecute()
{
    TWelcomeForm *about = nullptr;
    {
        // The wait cursor ends with this block, before exec(), so the open dialog has the normal
        // one.
        ck::WaitCursor wait;
        about = new TWelcomeForm(QApplication::activeWindow());
        about->setAboutMode(true);
    }
    about->exec();
    delete about;
}

void TVeWorkForm::mmiReadedClick()
{
    try {
        ck::AlertList::instance().markCurrentRead();
    } catch (const ck::DbError &e) {
        Commfun::ShowError(e);
    }
    dxDBGrid1->update();
    // The rows are drawn on the viewport of the inner view, which an update of the outer widget
    // does not repaint. Without this line the alert could stay bold.
    dxDBGrid1->view()->viewport()->update();
}

// Names are compared in upper case. An unknown name leaves `value` untouched, so a derived class
// can call this first and then add its own names.
void TVeWorkForm::ReportGetValue(const QString &name, QVariant &value)
{
    const QString n = name.toUpper();
    if (n == QLatin1String("USENM"))
        value = ck::session().AUserName;
    else if (n == QLatin1String("PRNDT"))
        value = GetDBString(QStringLiteral("COM00006006"));
    else if (n == QLatin1String("PRNNM"))
        value = GetDBString(QStringLiteral("COM00006007"));
    else if (n == QLatin1String("REPNM"))
        value = ck::session().AReportTitle;
}

// The session has one current module, so it is set again each time a workbench is activated.
void TVeWorkForm::ActivateModule()
{
    ck::session().AModule = moduleCode();
}

// Position 1 governs looking and searching, 2 inserting, 3 changing, 4 deleting, and 5 both
// printing and exporting. "YYNNY" allows all but changing and deleting. A string that is too short
// counts as no, so an empty one disables all of these actions.
void TVeWorkForm::applyBrowseRights(const QString &rights)
{
    auto at = [&rights](int position) { return rights.size() >= position && rights.at(position - 1) == QLatin1Char('Y'); };
    for (QAction *a : {ActOpen, ActRefresh, ActLocate, ActSearch})
        a->setEnabled(at(1));
    ActInsert->setEnabled(at(2));
    ActUpdate->setEnabled(at(3));
    ActDelete->setEnabled(at(4));
    ActPrint->setEnabled(at(5));
    ActExport->setEnabled(at(5));
}

// Without an open account set the rights stay empty and the actions are disabled.
void TVeWorkForm::applyDocumentRights(const QString &program, const QString &module)
{
    QString rights;
    if (ck::Connection *db = openAccountSet())
        rights = Commfun::GetRights(*db, program, module);
    applyBrowseRights(rights);
    // Here exporting has a position of its own, the sixth. This must follow applyBrowseRights,
    // which sets it from the fifth: "YYYYYN" leaves printing on and exporting off.
    ActExport->setEnabled(rights.size() >= 6 && rights.at(5) == QLatin1Char('Y'));
}

// Several groups of texts can share one list: `offset` is where a group starts and `count` how
// many it has. With offset 4 and count 3, the value 2 gives texts[6], while 3 gives an empty
// string instead of the next group's first text. Null gives an empty string too.
QString TVeWorkForm::valueText(const QStringList &texts, const QVariant &value, int offset, int count)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const int v = value.toInt();
    return v >= 0 && v < count && offset + v < texts.size() ? texts.at(offset + v) : QString();
}

// May run several times in a row: play() keeps a running timer, and the module is set to the same
// value again.
void TVeWorkForm::FormActivate()
{
    Animate1->play();
    ActivateModule();
}

bool TVeWorkForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

// Being shown counts as activation too, so the animation and the session's module do not depend on
// a WindowActivate event.
void TVeWorkForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormActivate();
}
