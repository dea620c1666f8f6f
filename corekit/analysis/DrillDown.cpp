/*
 * Makes a list by its class name, hands it the caller's range, selections and search, gathers
 * conditions in the shared filter dialog and finally shows it modally. Without a list to drive,
 * the steps before show() do nothing, so callers need no check.
 */
#include "corekit/analysis/DrillDown.h"

#include "corekit/core/Messages.h"
#include "corekit/core/NotInstalled.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/DataSet.h"
#include "corekit/ui/ModalRunner.h"

#include <QtWidgets/QDialog>

namespace ck {

DrillDown::DrillDown(const QString &listClass) : m_class(listClass)
{
    m_list.reset(createDrivenList(listClass, nullptr, m_drive, &m_refused));
}

DrillDown::~DrillDown()
{
    // The shared dialog outlives this list, so it must let go of the data before m_list is freed;
    // a binding to other data is left alone.
    if (m_drive && filterDialog().dataSet() == &m_drive->driveData())
        filterDialog().bind(nullptr);
}

void DrillDown::setRange(const QDate &from, const QDate &to, const QString &dateColumn)
{
    if (m_drive)
        m_drive->driveRange(from, to, dateColumn);
}

void DrillDown::select(const QString &column, const QVariant &value)
{
    if (m_drive)
        m_drive->driveSelect(column, value);
}

void DrillDown::search()
{
    if (m_drive)
        m_drive->driveSearch();
}

void DrillDown::filter(const QString &field, int matchType, const QString &value, bool negate)
{
    if (!m_drive)
        return;
    FieldFilter f = condition(field, matchType);
    f.filterValue = value;
    f.negate = negate;
    filterDialog().addFieldInfo(f);
}

void DrillDown::filterRange(const QString &field, const QString &min, const QString &max)
{
    if (!m_drive)
        return;
    FieldFilter f = condition(field, MatchRange);
    f.minValue = min;
    f.maxValue = max;
    filterDialog().addFieldInfo(f);
}

void DrillDown::show()
{
    m_wait.reset();
    auto *dialog = qobject_cast<QDialog *>(m_list.get());
    // Tested before m_drive, so a refused list is not also reported as not installed.
    if (m_refused)
        return;
    if (!m_drive || !dialog) {
        showNotInstalled(m_class);
        return;
    }
    // Filtering comes before driveCount(), so that the count covers the narrowed rows.
    if (m_filtered)
        filterDialog().ApplyFilter();
    m_drive->driveCount();
    runModal(*dialog);
}

FieldFilter DrillDown::condition(const QString &field, int matchType)
{
    DataSet &data = m_drive->driveData();
    // Only the first condition binds the dialog; the flag also tells show() to apply the filter.
    if (!m_filtered) {
        Commfun::FilterDialog(&data, false);
        m_filtered = true;
    }
    FieldFilter f;
    f.fieldName = field;
    f.displayLabel = data.hasField(field) ? data.field(field).displayLabel : QString();
    f.matchType = matchType;
    return f;
}

} // namespace ck
