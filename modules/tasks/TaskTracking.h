// The tracking views' machinery: read-only grids bound level under level by
// the key of the current row (projects > tasks > work orders > progress
// reports), so moving in one grid refreshes every grid below it; the open
// action views the focused grid's record in its entry dialog; printing
// prints the top set with the levels below as detail bands.
#pragma once

#include "TaskForms.h"

#include "corekit/data/Query.h"
#include "corekit/ui/BrowseGrid.h"

#include <QtCore/QHash>

class QSplitter;

namespace tas {

class TrackingForm : public TBas100_01Form
{
    Q_OBJECT

public:
    TrackingForm(const QString &programCode, QWidget *parent);
    ~TrackingForm() override;

    QToolBar *ToolBar1;
    QWidget *Panel1;
    QHBoxLayout *Panel1Layout;
    QPushButton *sbSearch;
    QAction *ActOpen;
    QAction *ActRefresh;
    QAction *ActPrint;
    QAction *ActExit;

    // The level's grid and query, in order top first.
    ck::BrowseGrid *levelGrid(int level) const;
    ck::Query &levelQuery(int level);
    int levelCount() const;

    virtual void sbSearchClick() = 0;
    void ActOpenExecute();
    void ActPrintExecute();

protected:
    enum class Entry { Project, Task, WorkOrder, Report };
    // Adds a level below the last. `sql` selects the rows; a level with a
    // master has one "?" for `masterKey` of the master's current row.
    // `key` is the level's own key field, opened in `entry`'s dialog.
    void addLevel(QWidget *place, const QString &sql, const QString &key, Entry entry,
                  const QList<ck::GridColumn> &columns, const QString &masterKey = QString(),
                  const QString &detailField = QString());
    // Opens the top level with `params` (the levels below follow).
    void openTop(const QString &sql, const QVariantList &params);
    // Executor names of a bracketed id list, from the employees of the last search.
    QString executorNames(const QString &list) const;
    void loadEmployees();

private:
    struct Level
    {
        ck::BrowseGrid *grid;
        ck::Query *query;
        QString sql;
        QString key;
        Entry entry;
        QString masterKey;
        QString detailField;
    };
    void requery(int level);
    QList<Level> m_levels;
    QHash<qint64, QString> m_employees;
};

} // namespace tas
