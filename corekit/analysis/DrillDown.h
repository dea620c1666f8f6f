// A drill-down from an analysis into a list of a module: the list is made by
// its registered class name and driven through ck::DrivenList (range,
// selections, search), narrowed through the shared filter dialog, shown
// modally (ck::runModal) with the count of the rows it shows, and freed.
#pragma once

#include "corekit/core/AppStatus.h"
#include "corekit/ui/DrivenList.h"
#include "corekit/ui/FilterDialog.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

namespace ck {

class DrillDown
{
public:
    // The list registered as `listClass` ("TTas510_01Form"); a class that
    // is not there or cannot be driven leaves the drill-down empty, and
    // show() says so. A list the user has no right to open is refused here
    // (said at once) and show() then does nothing.
    explicit DrillDown(const QString &listClass);
    ~DrillDown();
    DrillDown(const DrillDown &) = delete;
    DrillDown &operator=(const DrillDown &) = delete;

    // The list's date range and the column it applies to.
    void setRange(const QDate &from, const QDate &to, const QString &dateColumn);
    // One of the list's selections, by the column it stands for.
    void select(const QString &column, const QVariant &value);
    void search();

    // One condition of the filter dialog, bound to the list at the first.
    void filter(const QString &field, int matchType, const QString &value, bool negate = false);
    // A range condition; an empty bound is open.
    void filterRange(const QString &field, const QString &min, const QString &max);

    // Applies the conditions and shows the list modally.
    void show();

private:
    FieldFilter condition(const QString &field, int matchType);

    std::optional<WaitCursor> m_wait{std::in_place};
    QString m_class;
    std::unique_ptr<QWidget> m_list;
    DrivenList *m_drive = nullptr;
    bool m_refused = false;
    bool m_filtered = false;
};

} // namespace ck
