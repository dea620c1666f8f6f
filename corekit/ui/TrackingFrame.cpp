/*
 * Keeps a tree of grids in step, each over its own query: when the current row of a master level
 * moves, the levels under it are reopened with that row's key as their one parameter. addLevel
 * creates a level and wires its signals, openTop replaces the rows of level 0, and requery reopens
 * any level below. The flags m_frozen and m_requerying silence the following while the code itself
 * reopens sets. Three sets of navigator actions are mapped to levels by number. Levels have to be
 * added before openTop is called, masters before their details.
 */
#include "corekit/ui/TrackingFrame.h"

#include "corekit/base/Colour.h"
#include "corekit/base/Registry.h"
#include "corekit/core/AppStatus.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/FilterDialog.h"
#include "corekit/ui/Icons.h"
#include "corekit/ui/Pictures.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

namespace ck {

// nullopt means the row keeps its normal colour. Blank text and text that isn't a whole number,
// such as "12a", count as no colour, while "0" is a real colour value.
std::optional<QColor> trackingRowColour(bool colouring, const QVariant &stateColour)
{
    if (!colouring || !stateColour.isValid() || stateColour.isNull() || stateColour.toString().trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 value = stateColour.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return colorFromWin(value);
}

// After a jump to either end the answer comes from the move itself; after a single step, or with
// no move, it comes from bof and eof. nullopt for a closed or empty set tells the caller to leave
// the actions as they are.
std::optional<NavEnabled> navigatorState(const DataSet &data, std::optional<NavMove> move)
{
    if (!data.isActive() || data.isEmpty())
        return std::nullopt;
    if (move == NavMove::First)
        return NavEnabled{false, true};
    if (move == NavMove::Last)
        return NavEnabled{true, false};
    return NavEnabled{!data.bof(), !data.eof()};
}

QLineEdit *trackingBox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

QPlainTextEdit *trackingMemo(QWidget *parent, const char *name)
{
    auto *e = new QPlainTextEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

// Gives empty text when there is no current row or the set lacks the field, so a detail box can be
// filled without checking first.
QString trackingText(const DataSet &ds, const QString &field, const QString &format)
{
    if (!ds.isActive() || ds.isEmpty() || ds.row() < 0 || !ds.hasField(field))
        return QString();
    return formatGridValue(ds.value(field), int(ds.field(field).type), format);
}

namespace {

// The class name is that of the actual derived form, so two forms whose splitters share an object
// name keep separate sizes.
QString trackingSplitterKey(const QWidget *form, const QSplitter *splitter)
{
    return QStringLiteral("Forms/%1/%2").arg(QString::fromLatin1(form->metaObject()->className()), splitter->objectName());
}

Connection &trackingDb()
{
    return SYSDM()->ADOC;
}

} // namespace

TrackingFrame::TrackingFrame(const QString &programCode, QWidget *parent) : TBas100_01Form(programCode, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Panel1 = new QWidget(this);
    Panel1Layout = new QHBoxLayout(Panel1);
    Panel1Layout->addWidget(makeTitleBanner(Panel1));
    Panel1Layout->setContentsMargins(6, 4, 6, 4);
    Panel1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(ToolBar1);
    layout->addWidget(Panel1);

    struct Spec
    {
        // A pointer to member lets the loop below store each new action in its own field, so an
        // action and its name stay together in one table row.
        QAction *TrackingFrame::*member;
        const char *name;
        QKeySequence key;
    };
    const Spec specs[] = {
        {&TrackingFrame::ActFirst, "ActFirst", QKeySequence(Qt::ALT | Qt::Key_F)},
        {&TrackingFrame::ActPrior, "ActPrior", QKeySequence(Qt::ALT | Qt::Key_B)},
        {&TrackingFrame::ActNext, "ActNext", QKeySequence(Qt::ALT | Qt::Key_N)},
        {&TrackingFrame::ActLast, "ActLast", QKeySequence(Qt::ALT | Qt::Key_L)},
        {&TrackingFrame::ActRefresh, "ActRefresh", QKeySequence(Qt::ALT | Qt::Key_R)},
        {&TrackingFrame::ActLocate, "ActLocate", QKeySequence(Qt::ALT | Qt::Key_O)},
        {&TrackingFrame::ActSearch, "ActSearch", QKeySequence(Qt::ALT | Qt::Key_Q)},
        {&TrackingFrame::ActOpen, "ActOpen", QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {&TrackingFrame::ActPrint, "ActPrint", QKeySequence(Qt::ALT | Qt::Key_P)},
        {&TrackingFrame::ActExit, "ActExit", QKeySequence(Qt::ALT | Qt::Key_X)},
        {&TrackingFrame::ActFirst2, "ActFirst2", {}},
        {&TrackingFrame::ActPrior2, "ActPrior2", {}},
        {&TrackingFrame::ActNext2, "ActNext2", {}},
        {&TrackingFrame::ActLast2, "ActLast2", {}},
        {&TrackingFrame::ActLocate2, "ActLocate2", {}},
        {&TrackingFrame::ActFirst3, "ActFirst3", {}},
        {&TrackingFrame::ActPrior3, "ActPrior3", {}},
        {&TrackingFrame::ActNext3, "ActNext3", {}},
        {&TrackingFrame::ActLast3, "ActLast3", {}},
        {&TrackingFrame::ActLocate3, "ActLocate3", {}},
    };
    for (const Spec &s : specs) {
        QString name = QString::fromLatin1(s.name);
        // The lower sets' moves look like the first set's.
        auto *a = new QAction(actionIcon(name.back().isDigit() ? name.chopped(1) : name), QString(), this);
        a->setObjectName(name);
        // Qt reacts to a shortcut only when its action belongs to a widget, hence addAction on the
        // form itself. The lower sets have no keys and are reached through their navigator bars.
        if (!s.key.isEmpty()) {
            a->setShortcut(s.key);
            a->setShortcutContext(Qt::WindowShortcut);
            addAction(a);
        }
        this->*(s.member) = a;
    }
    for (QAction *a : {ActFirst, ActPrior, ActNext, ActLast})
        ToolBar1->addAction(a);
    ToolBar1->addSeparator();
    for (QAction *a : {ActRefresh, ActLocate, ActSearch, ActOpen, ActPrint})
        ToolBar1->addAction(a);
    ToolBar1->addSeparator();
    ToolBar1->addAction(ActExit);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(ActOpen);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(ActRefresh);
    PopupMenu1->addAction(ActLocate);
    PopupMenu1->addAction(ActSearch);

    sbSearch = new QPushButton(Panel1);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));

    // Wraps a handler so that it runs inside runAction. The handler is copied into the connection,
    // so it must not capture locals of this constructor by reference.
    const auto run = [this](auto f) { return [this, f] { runAction(f); }; };
    const NavMove moves[] = {NavMove::First, NavMove::Prior, NavMove::Next, NavMove::Last};
    const QAction *const navs[3][4] = {{ActFirst, ActPrior, ActNext, ActLast},
                                       {ActFirst2, ActPrior2, ActNext2, ActLast2},
                                       {ActFirst3, ActPrior3, ActNext3, ActLast3}};
    // Sets are numbered from 1, as in navigate and setNavigatorLevel, while the array counts from
    // 0. Both values are captured by copy because the loop variables are gone when an action
    // fires.
    for (int set = 1; set <= 3; ++set)
        for (int m = 0; m < 4; ++m) {
            const NavMove move = moves[m];
            connect(navs[set - 1][m], &QAction::triggered, this, run([this, set, move] { navigate(set, move); }));
        }
    connect(ActLocate, &QAction::triggered, this, run([this] { ActLocateExecute(1); }));
    connect(ActLocate2, &QAction::triggered, this, run([this] { ActLocateExecute(2); }));
    connect(ActLocate3, &QAction::triggered, this, run([this] { ActLocateExecute(3); }));
    connect(ActSearch, &QAction::triggered, this, run([this] { ActSearchExecute(); }));
    connect(ActOpen, &QAction::triggered, this, run([this] { ActOpenExecute(); }));
    connect(ActRefresh, &QAction::triggered, this, run([this] { sbSearchClick(); }));
    connect(ActPrint, &QAction::triggered, this, run([this] { ActPrintExecute(); }));
    connect(ActExit, &QAction::triggered, this, &QDialog::close);
    connect(sbSearch, &QPushButton::clicked, this, run([this] { sbSearchClick(); }));
    // Three lists and the details of the current rows want room.
    resize(1000, 640);
}

// The grids are child widgets and outlive this body, so each is detached from its query before any
// query is deleted. Otherwise a grid would be left pointing at a deleted set.
TrackingFrame::~TrackingFrame()
{
    for (Level &l : m_levels)
        l.grid->setDataSet(nullptr);
    for (Level &l : m_levels)
        delete l.query;
}

void TrackingFrame::showEvent(QShowEvent *event)
{
    TBas100_01Form::showEvent(event);
    // A form can be shown many times, for instance after being minimised. Restoring again would
    // throw away what the user has dragged since the first time.
    if (m_splittersLoaded)
        return;
    m_splittersLoaded = true;
    // The panes keep the sizes the user gave them, like the grids' columns.
    for (QSplitter *s : findChildren<QSplitter *>(QRegularExpression(QStringLiteral("^spl")))) {
        // The splitter state is binary, so it is stored as base64 text; an empty string means
        // nothing was stored and the layout's own sizes stay.
        const QString stored = Commfun::ReadReg(trackingSplitterKey(this, s), QString()).toString();
        if (!stored.isEmpty())
            s->restoreState(QByteArray::fromBase64(stored.toLatin1()));
    }
}

void TrackingFrame::done(int result)
{
    // A form that was never shown has not read its stored sizes, and writing here would replace
    // them with sizes the user never chose.
    if (m_splittersLoaded)
        for (const QSplitter *s : findChildren<QSplitter *>(QRegularExpression(QStringLiteral("^spl"))))
            Commfun::WriteReg(trackingSplitterKey(this, s), QString::fromLatin1(s->saveState().toBase64()));
    TBas100_01Form::done(result);
    // Closed sets stay closed: nothing follows them any more.
    m_frozen = true;
    // m_frozen has to be set before this loop, or a signal from a closing master could reopen the
    // levels below it.
    for (Level &l : m_levels)
        l.query->close();
}

BrowseGrid *TrackingFrame::levelGrid(int level) const
{
    return m_levels.at(level).grid;
}

Query &TrackingFrame::levelQuery(int level)
{
    return *m_levels[level].query;
}

int TrackingFrame::levelCount() const
{
    return int(m_levels.size());
}

// Focus may sit on the grid or on the view inside it, so both are asked. -1 means no grid has it,
// and ActOpenExecute then does nothing.
int TrackingFrame::focusedLevel() const
{
    for (int i = 0; i < m_levels.size(); ++i)
        if (m_levels.at(i).grid->hasFocus() || m_levels.at(i).grid->view()->hasFocus())
            return i;
    return -1;
}

void TrackingFrame::SetInterface()
{
    TBas100_01Form::SetInterface();
    const struct
    {
        QAction *action;
        QString textId;
    } captions[] = {{ActFirst, QStringLiteral("COM00005001")}, {ActPrior, QStringLiteral("COM00005002")},
                    {ActNext, QStringLiteral("COM00005003")},  {ActLast, QStringLiteral("COM00005004")},
                    {ActRefresh, m_refreshTextId},             {ActLocate, QStringLiteral("COM00005011")},
                    {ActSearch, QStringLiteral("COM00005012")}, {ActPrint, QStringLiteral("COM00005013")},
                    {ActExit, QStringLiteral("COM00005015")},  {ActOpen, m_openTextId}};
    for (const auto &c : captions) {
        // The refresh and open captions come from members that may be empty; such an action keeps
        // the text it has.
        if (c.textId.isEmpty())
            continue;
        c.action->setText(Commfun::GetDBString(c.textId, 1));
        const QString hint = Commfun::GetDBString(c.textId, 2);
        if (hint != c.textId) {
            c.action->setToolTip(hint);
            c.action->setStatusTip(hint);
        }
    }
    // The lower navigators take what their set-1 twins received.
    const QList<QList<QAction *>> twins{{ActFirst, ActFirst2, ActFirst3},
                                        {ActPrior, ActPrior2, ActPrior3},
                                        {ActNext, ActNext2, ActNext3},
                                        {ActLast, ActLast2, ActLast3},
                                        {ActLocate, ActLocate2, ActLocate3}};
    // Has to follow the caption loop, since it copies what the first action of each list has just
    // received.
    for (const QList<QAction *> &t : twins)
        for (int i = 1; i < t.size(); ++i) {
            t[i]->setText(t[0]->text());
            t[i]->setToolTip(t[0]->toolTip());
            t[i]->setStatusTip(t[0]->statusTip());
        }
    for (Level &l : m_levels)
        l.grid->reloadCaptions();
}

// Busy turns off the first set's moves, locating and searching. Printing also needs its right, so
// ending the busy state doesn't enable it for a user without one. Leaving stays possible
// throughout.
void TrackingFrame::SetButtonState(bool busy)
{
    for (QAction *a : {ActFirst, ActPrior, ActNext, ActLast, ActLocate, ActSearch})
        a->setEnabled(!busy);
    ActPrint->setEnabled(!busy && hasRight(4));
    ActExit->setEnabled(true);
}

// Offers no values of its own: ActSearchExecute passes the list in by reference, and here it stays
// as it came.
void TrackingFrame::FilterDialogSelectField(int, const QString &, QStringList &) {}

// Returns the level's index, the number by which the other methods address it. A detail level's
// `sql` takes one parameter, the value of `masterKey` in the master's current row.
int TrackingFrame::addLevel(QWidget *place, const char *gridName, const QString &sql, const QString &key,
                            const QList<GridColumn> &columns, const QString &masterKey, const QString &detailField,
                            int masterLevel)
{
    auto *grid = new BrowseGrid(place);
    grid->setObjectName(QString::fromLatin1(gridName));
    if (place && place->layout())
        place->layout()->addWidget(grid);
    auto *query = new Query(&trackingDb());
    const int index = int(m_levels.size());
    // A negative masterLevel means the level added just before: for index 2 that is level 1, while
    // passing 0 makes it a second detail of the top. The first level has no master, whatever is
    // passed.
    const int master = index == 0 ? -1 : masterLevel < 0 ? index - 1 : masterLevel;
    m_levels.append(Level{grid, query, sql, key, masterKey, detailField, master, QVariant()});
    grid->setDataSet(query);
    grid->setColumns(columns);
    grid->setFooterVisible(false);
    grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid->view(), &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint &at) { PopupMenu1->popup(grid->view()->viewport()->mapToGlobal(at)); });
    connect(grid, &BrowseGrid::doubleClicked, this, [this] { runAction([this] { ActOpenExecute(); }); });
    if (master >= 0) {
        Query *masterQuery = m_levels.at(master).query;
        // Captures the index and not a Level reference, because a later append may move the
        // elements of m_levels.
        const auto follow = [this, index] {
            if (!m_frozen && !m_requerying)
                runAction([this, index] { requery(index, false); });
        };
        connect(masterQuery, &DataSet::currentRowChanged, this, follow);
        connect(masterQuery, &DataSet::resetDone, this, follow);
    } else {
        // The top level has nothing to follow; its row changes update the first navigator instead.
        connect(query, &DataSet::currentRowChanged, this, [this] { topScrolled(); });
    }
    // Qt calls slots in the order they were connected, so levelChanged for this level runs before
    // the detail levels added later follow its new row.
    const auto changed = [this, index] { levelChanged(index); };
    connect(query, &DataSet::currentRowChanged, this, changed);
    connect(query, &DataSet::resetDone, this, changed);
    return index;
}

// Sets outside 1 to 3 are ignored here and read back as -1 by navigatorLevel, so a wrong number
// can't reach the array.
void TrackingFrame::setNavigatorLevel(int set, int level)
{
    if (set >= 1 && set <= 3)
        m_navLevel[set] = level;
}

int TrackingFrame::navigatorLevel(int set) const
{
    return set >= 1 && set <= 3 ? m_navLevel[set] : -1;
}

// Set 2 gets the second group of actions; any other number gets the third. The first group is on
// ToolBar1.
QToolBar *TrackingFrame::navigatorBar(QWidget *parent, int set)
{
    auto *bar = new QToolBar(parent);
    bar->setOrientation(Qt::Vertical);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const QList<QAction *> actions = set == 2 ? QList<QAction *>{ActFirst2, ActPrior2, ActNext2, ActLast2, ActLocate2}
                                              : QList<QAction *>{ActFirst3, ActPrior3, ActNext3, ActLast3, ActLocate3};
    bar->addActions(actions);
    return bar;
}

// Reopens a detail level for its master's current row. Without `force`, an open level whose key
// hasn't changed is left alone, so moving between two master rows with the same key costs no query
// and keeps the detail's position. `force` is for when the data may have changed behind an equal
// key.
void TrackingFrame::requery(int level, bool force, bool cascade)
{
    Level &l = m_levels[level];
    // The level must have a master: level 0 stores -1 here, which is no valid index.
    const Level &master = m_levels.at(l.master);
    const bool hasRow = master.query->isActive() && !master.query->isEmpty() && master.query->row() >= 0;
    // No master row: an impossible key keeps the level empty.
    QVariant key = hasRow ? master.query->value(l.masterKey) : QVariant();
    // A master row whose key is null is treated like no row at all. The replacement also becomes
    // lastKey, so moving on to another row without a key doesn't reopen the level.
    if (!key.isValid() || key.isNull())
        key = QStringLiteral("\x01");
    if (!force && l.query->isActive() && key == l.lastKey)
        return;
    l.lastKey = key;
    // The levels below are requeried once, here, not by every signal of the reopening.
    const FlagScope busy(m_requerying);
    l.query->close();
    l.query->open(l.sql, {key});
    if (!l.query->isEmpty())
        l.query->first();
    // The flag above keeps the details from following by signal, so they are reopened by hand.
    // With levels 0, 1 and 2 in a chain, a move in level 0 reopens 1, and with `cascade` that call
    // then reopens 2. Only higher indexes are searched, so a master has to be added before its
    // details.
    if (cascade)
        for (int i = level + 1; i < m_levels.size(); ++i)
            if (m_levels.at(i).master == level)
                requery(i, true);
}

void TrackingFrame::openTop(const QString &sql, const QVariantList &params)
{
    // A filter the dialog left on a level would hide rows of the new search.
    for (const Level &l : std::as_const(m_levels))
        if (filterDialog().isBound() && filterDialog().dataSet() == l.query)
            filterDialog().ClearFilter();
    // Needs at least one level. The new text is stored in the level as well, so that it matches
    // the rows shown.
    Level &top = m_levels[0];
    top.sql = sql;
    {
        // No following while the top set is replaced; the levels below are
        // requeried once afterwards.
        const FlagScope freeze(m_frozen);
        top.query->disableControls();
        top.query->close();
        top.query->open(sql, params);
        if (!top.query->isEmpty())
            top.query->first();
        top.query->enableControls();
    }
    // Forced, because the new first row may carry the key the level already has while the rows
    // behind it have changed.
    for (int i = 1; i < m_levels.size(); ++i)
        if (m_levels.at(i).master == 0)
            requery(i, true);
    // A last call for each level once the sets are reopened, so details drawn from more than one
    // level see the final rows.
    for (int i = 0; i < m_levels.size(); ++i)
        levelChanged(i);
}

void TrackingFrame::useStateColours(const QList<int> &levels, const QString &colourField)
{
    // Only a stored "Y" colours the rows.
    m_colouring = Commfun::GetSysParams(trackingDb(), QStringLiteral("TAS0010")) == QLatin1String("Y");
    m_colourField = colourField;
    for (int level : levels) {
        BrowseGrid *grid = m_levels.at(level).grid;
        // Clears the hook explicitly, so a second call after the setting was turned off also
        // removes the colours. Levels not in the list keep what they had.
        if (!m_colouring) {
            grid->setStyleHook(nullptr);
            continue;
        }
        // The hook looks its level up by number each time a cell is styled, and without a colour
        // it leaves the style untouched.
        grid->setStyleHook([this, level](int row, const QString &, CellStyle &style) {
            if (const std::optional<QColor> c = rowColour(level, row))
                style.textColor = *c;
        });
    }
}

std::optional<QColor> TrackingFrame::rowColour(int level, int row)
{
    const Query &q = *m_levels.at(level).query;
    // The grid may ask about a row while the set is closed or shorter than before, hence the range
    // check. A level whose query lacks the colour field simply stays uncoloured.
    if (m_colourField.isEmpty() || !q.isActive() || row < 0 || row >= q.recordCount() || !q.hasField(m_colourField))
        return std::nullopt;
    return trackingRowColour(m_colouring, q.value(row, m_colourField));
}

// `set` isn't checked here and must be 1 to 3: topScrolled passes 1, and navigate has already
// dropped bad numbers through navigatorLevel.
void TrackingFrame::setNavEnabled(int set, const NavEnabled &state)
{
    QAction *const actions[3][4] = {{ActFirst, ActPrior, ActNext, ActLast},
                                    {ActFirst2, ActPrior2, ActNext2, ActLast2},
                                    {ActFirst3, ActPrior3, ActNext3, ActLast3}};
    QAction *const *a = actions[set - 1];
    a[0]->setEnabled(state.back);
    a[1]->setEnabled(state.back);
    a[2]->setEnabled(state.forward);
    a[3]->setEnabled(state.forward);
}

void TrackingFrame::navigate(int set, NavMove move)
{
    const int index = navigatorLevel(set);
    // Catches a bad set number as well as a set mapped to a level that hasn't been added.
    if (index < 0 || index >= m_levels.size())
        return;
    Query &q = *m_levels[index].query;
    if (!q.isActive() || q.isEmpty())
        return;
    switch (move) {
    case NavMove::First:
        q.first();
        break;
    case NavMove::Prior:
        q.prior();
        break;
    case NavMove::Next:
        q.next();
        break;
    case NavMove::Last:
        q.last();
        break;
    }
    m_levels[index].grid->syncToDataSet();
    // If set 1 drives the top level, topScrolled may have set these actions from bof and eof
    // during the move. This later call has the last word: after First, back is off and forward on.
    if (const std::optional<NavEnabled> state = navigatorState(q, move))
        setNavEnabled(set, *state);
}

void TrackingFrame::topScrolled()
{
    // Only the active form's first navigator follows the scrolling.
    if (m_frozen || !isActiveWindow() || m_levels.isEmpty())
        return;
    // Fixed to set 1 and the first level, whatever setNavigatorLevel says. An empty set gives
    // nullopt, and the actions keep their last state.
    if (const std::optional<NavEnabled> state = navigatorState(*m_levels.first().query, std::nullopt))
        setNavEnabled(1, *state);
}

void TrackingFrame::ActLocateExecute(int set)
{
    // Set 1 locates in the level that searchLevel names, which may differ from the one its arrows
    // move; the lower sets use their navigator's level.
    const int index = set == 1 ? searchLevel() : navigatorLevel(set);
    if (index < 0 || index >= m_levels.size())
        return;
    Query &q = *m_levels[index].query;
    if (!q.isActive() || q.isEmpty()) {
        Commfun::ShowMsg(QStringLiteral("UMS10000002"), 0);
        return;
    }
    Commfun::LocateDialog(&q);
    m_levels[index].grid->syncToDataSet();
}

void TrackingFrame::ActSearchExecute()
{
    const int index = searchLevel();
    if (index < 0 || index >= m_levels.size())
        return;
    TFilterDialog &dialog = filterDialog();
    // `index` is copied, since the dialog calls the hook later. `values` is passed on by
    // reference, so what FilterDialogSelectField puts in reaches the dialog.
    dialog.setOnSelectField([this, index](const QString &field, QStringList &values) {
        runAction([&] { FilterDialogSelectField(index, field, values); });
    });
    // The hook goes away again, also when the dialog fails.
    struct ClearHook
    {
        TFilterDialog &d;
        ~ClearHook() { d.setOnSelectField(nullptr); }
    } clear{dialog};
    Commfun::FilterDialog(m_levels[index].query, true);
}

// Serves the menu, the shortcut and the double click alike, so the record opened depends on which
// grid has the focus, not on which one sent the call.
void TrackingFrame::ActOpenExecute()
{
    const int level = focusedLevel();
    if (level < 0)
        return;
    const Level &l = m_levels.at(level);
    if (!l.query->isActive() || l.query->isEmpty() || l.query->row() < 0)
        return;
    openRecord(level, l.query->value(l.key).toString());
}

void TrackingFrame::ActPrintExecute()
{
    // Checks the right again although SetButtonState greys the action by it, so a direct call is
    // covered as well. The top set must be open, but it may be empty.
    if (!hasRight(4) || m_levels.isEmpty() || !m_levels.first().query->isActive())
        return;
    const ReportPrinter printer = reportPrinter();
    if (!printer) {
        Commfun::ShowMsg(QStringLiteral("CKU10001010"), 0);
        return;
    }
    {
        // If the printer steps through the top set's rows, the frozen flag keeps each step from
        // reopening the levels below and from touching the navigator.
        const FlagScope freeze(m_frozen);
        printer(*m_levels.first().query, FProgramID, FReportFile,
                [this](const QString &name, QVariant &value) { ReportGetValue(name, value); });
    }
    // Searches again after the flag is released: the levels below did not follow during printing
    // and may no longer match the top row.
    sbSearchClick();
}

} // namespace ck
