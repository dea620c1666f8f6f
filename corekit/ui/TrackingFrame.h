// The frame of the read-only tracking views (projects, tasks, calls,
// complaints): grids bound level under level by the key of the current row,
// so moving in one grid refreshes every grid below it; up to three
// navigator sets (first, previous, next, last, locate), each moving one
// level; locate and the filter dialog on the level a form chooses (the
// focused grid, say), with the form's value lists hooked into the filter
// dialog only while it is open; state colours by a colour column; the
// pane sizes kept per user; printing of the top set by the print right.
//
// A form adds its levels (addLevel), names which level each navigator set
// moves (setNavigatorLevel), opens the top level at each search (openTop)
// and shows its detail panes when a level's current row changes
// (levelChanged).
#pragma once

#include "corekit/data/Query.h"
#include "corekit/ui/Bas100_01.h"
#include "corekit/ui/BrowseGrid.h"

#include <QtGui/QColor>

#include <optional>

class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolBar;

namespace ck {

// The colour a row of a tracking grid is written in: the state colour (a
// Windows colour) when colouring is on and the value is set.
std::optional<QColor> trackingRowColour(bool colouring, const QVariant &stateColour);

// Navigator moves of one set.
enum class NavMove { First, Prior, Next, Last };

// Which of First/Prior (back) and Next/Last (forward) a navigator enables
// after `move` on `data`: First disables back and enables forward, Last the
// opposite; Prior and Next (and any scroll) follow the set's beginning and
// end. Nothing changes on an empty set (nullopt).
struct NavEnabled
{
    bool back = false;
    bool forward = false;
};
std::optional<NavEnabled> navigatorState(const DataSet &data, std::optional<NavMove> move);

// Sets a flag for its lifetime, restoring the value it had (a frame's
// "frozen" or "busy" mark around work that must not be followed).
class FlagScope
{
public:
    explicit FlagScope(bool &flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~FlagScope() { m_flag = m_was; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
    bool m_was;
};

// A read-only line and memo showing a value of the current row.
QLineEdit *trackingBox(QWidget *parent, const char *name);
QPlainTextEdit *trackingMemo(QWidget *parent, const char *name);
// The current row's `field` of `data` as the grids show it; empty without a row.
QString trackingText(const DataSet &data, const QString &field, const QString &format = QString());

class TrackingFrame : public TBas100_01Form
{
    Q_OBJECT

public:
    TrackingFrame(const QString &programCode, QWidget *parent);
    ~TrackingFrame() override;

    QToolBar *ToolBar1;
    QWidget *Panel1;
    QHBoxLayout *Panel1Layout;
    QPushButton *sbSearch;
    // Navigator set 1 and the form's own actions.
    QAction *ActFirst;
    QAction *ActPrior;
    QAction *ActNext;
    QAction *ActLast;
    QAction *ActRefresh;
    QAction *ActLocate;
    QAction *ActSearch;
    QAction *ActPrint;
    QAction *ActExit;
    QAction *ActOpen;
    // Navigator sets 2 and 3.
    QAction *ActFirst2;
    QAction *ActPrior2;
    QAction *ActNext2;
    QAction *ActLast2;
    QAction *ActLocate2;
    QAction *ActFirst3;
    QAction *ActPrior3;
    QAction *ActNext3;
    QAction *ActLast3;
    QAction *ActLocate3;
    QMenu *PopupMenu1;

    // The level's grid and query, top first.
    BrowseGrid *levelGrid(int level) const;
    Query &levelQuery(int level);
    int levelCount() const;
    // A level's own key field, and the master's field and its own field that bind it.
    QString levelKey(int level) const { return m_levels.at(level).key; }
    QString levelMasterKey(int level) const { return m_levels.at(level).masterKey; }
    QString levelDetailField(int level) const { return m_levels.at(level).detailField; }
    // The level whose grid (or its view) has the focus; -1 for none.
    int focusedLevel() const;

    virtual void sbSearchClick() = 0;
    // Opens the focused level's current record (openRecord); nothing
    // without a focused grid or on an empty level.
    void ActOpenExecute();
    // With the print right (the fourth), the top level's rows with the
    // form's template; then a new search.
    virtual void ActPrintExecute();
    // Navigator `set` 1..3; nothing on an empty level or a set without one.
    void navigate(int set, NavMove move);
    // The find dialog on a set's level (set 1: searchLevel()); "UMS10000002"
    // when it is empty.
    void ActLocateExecute(int set);
    // The filter dialog on searchLevel(), with the form's value lists.
    void ActSearchExecute();
    bool stateColouring() const { return m_colouring; }
    // The colour of a row of `level` (nullopt: the grid's own colour).
    std::optional<QColor> rowColour(int level, int row);

    void SetButtonState(bool busy);
    void SetInterface() override;
    // The values the filter dialog offers for `field` of `level`'s rows.
    virtual void FilterDialogSelectField(int level, const QString &field, QStringList &values);

protected:
    // Adds a level, its grid in `place`. `sql` selects the rows; a level
    // with a master (`masterLevel`, by default the level added before) has
    // one "?" for `masterKey` of the master's current row. `key` is the
    // level's own key field. Returns the level's index.
    int addLevel(QWidget *place, const char *gridName, const QString &sql, const QString &key,
                 const QList<GridColumn> &columns, const QString &masterKey = QString(),
                 const QString &detailField = QString(), int masterLevel = -1);
    // The level navigator set 2 or 3 moves (set 1 moves the top level).
    void setNavigatorLevel(int set, int level);
    int navigatorLevel(int set) const;
    // A vertical bar of a set's five actions, for a detail page.
    QToolBar *navigatorBar(QWidget *parent, int set);
    // Opens the top level with `params`; the levels below follow.
    void openTop(const QString &sql, const QVariantList &params);
    // Requeries `level` for its master's current row (`force`: even when
    // the key stayed), and with `cascade` the levels it is master of.
    void requery(int level, bool force, bool cascade = true);
    // Switches the state colours ("TAS0010" is "Y") on these levels' grids,
    // by the Windows colour in `colourField`.
    void useStateColours(const QList<int> &levels, const QString &colourField);
    // The level locate and search of set 1 work on: the top one unless a
    // form says otherwise (the focused grid, say).
    virtual int searchLevel() const { return 0; }
    // A level's current row changed (or its rows were replaced).
    virtual void levelChanged(int level) { Q_UNUSED(level); }
    // Opens `key` of `level` in its entry dialog; nothing by default.
    virtual void openRecord(int level, const QString &key) { Q_UNUSED(level); Q_UNUSED(key); }
    // Text ids of the refresh and open actions' captions.
    QString m_refreshTextId;
    QString m_openTextId;
    // Set while the frame replaces rows: nothing follows them then.
    bool m_frozen = false;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    struct Level
    {
        BrowseGrid *grid;
        Query *query;
        QString sql;
        QString key;
        QString masterKey;
        QString detailField;
        int master;
        QVariant lastKey;
    };
    void topScrolled();
    void setNavEnabled(int set, const NavEnabled &state);
    QList<Level> m_levels;
    int m_navLevel[4] = {0, 0, -1, -1};
    QString m_colourField;
    bool m_colouring = false;
    bool m_splittersLoaded = false;
    bool m_requerying = false;
};

} // namespace ck
