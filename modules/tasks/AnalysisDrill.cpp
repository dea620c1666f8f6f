/*
 * Opens another list narrowed to what an analysis row counted. The list is reached through its
 * driving interface: range and selection go to it directly, while filter conditions gather in the
 * shared filter dialog until show applies them, has the rows counted and runs the list modally. If
 * no drivable list was made, the steps do nothing and show reports it with a message.
 */
#include "AnalysisDrill.h"

#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/DataSet.h"

#include <QtWidgets/QDialog>

namespace tas {

DrillDown::DrillDown(const QString &listClass) : m_class(listClass)
{
    m_list.reset(ck::createDrivenList(listClass, nullptr, m_drive));
}

DrillDown::~DrillDown()
{
    // The filter dialog is shared and would keep pointing at this list's data after it is freed; a
    // dialog bound to other data is left alone.
    if (m_drive && ck::filterDialog().dataSet() == &m_drive->driveData())
        ck::filterDialog().bind(nullptr);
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
    ck::FieldFilter f = condition(field, matchType);
    f.filterValue = value;
    f.negate = negate;
    ck::filterDialog().addFieldInfo(f);
}

void DrillDown::filterRange(const QString &field, const QString &min, const QString &max)
{
    if (!m_drive)
        return;
    ck::FieldFilter f = condition(field, ck::MatchRange);
    f.minValue = min;
    f.maxValue = max;
    ck::filterDialog().addFieldInfo(f);
}

void DrillDown::show()
{
    // The wait cursor ends first, so that neither the message nor the list appears under it.
    m_wait.reset();
    auto *dialog = qobject_cast<QDialog *>(m_list.get());
    if (!m_drive || !dialog) {
        ck::showAbout(ck::Message::Kind::Info, QStringLiteral("CKC10002001"), m_class);
        return;
    }
    if (m_filtered)
        ck::filterDialog().ApplyFilter();
    // Comes after the filter, so that the count is that of the narrowed rows.
    m_drive->driveCount();
    runDialog(*dialog);
}

ck::FieldFilter DrillDown::condition(const QString &field, int matchType)
{
    ck::DataSet &data = m_drive->driveData();
    // The dialog is bound at the first condition and later ones join it; a drill-down without
    // conditions leaves it untouched.
    if (!m_filtered) {
        Commfun::FilterDialog(&data, false);
        m_filtered = true;
    }
    ck::FieldFilter f;
    f.fieldName = field;
    f.displayLabel = data.hasField(field) ? data.field(field).displayLabel : QString();
    f.matchType = matchType;
    return f;
}

} // namespace tas
