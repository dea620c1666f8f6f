// A drill-down from an analysis into one of the module's lists: the list is
// made with its form variable pointing at it, searched, narrowed through the
// shared filter dialog, shown modally with the count of the rows it shows,
// and freed with the variable cleared.
#pragma once

#include "TaskAnalysis.h"
#include "TaskForms.h"

#include "corekit/core/AppStatus.h"
#include "corekit/ui/FilterDialog.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

namespace tas {

// The finished states of the session as one filter value ("3 or 5").
inline QString finishedStatesFilter()
{
    QStringList states;
    for (int s : CountSettings::fromSession(db(), QVariant()).finishedStates)
        states << QString::number(s);
    return states.join(QStringLiteral(" or "));
}

template <class List>
class DrillDown
{
public:
    explicit DrillDown(List *&formVariable) : m_variable(formVariable), m_list(new List(nullptr))
    {
        m_variable = m_list.get();
    }
    ~DrillDown()
    {
        if (ck::filterDialog().dataSet() == &m_list->ADOQuery1)
            ck::filterDialog().bind(nullptr);
        m_variable = nullptr;
    }
    DrillDown(const DrillDown &) = delete;
    DrillDown &operator=(const DrillDown &) = delete;

    List *operator->() const { return m_list.get(); }

    // The list's date range and the column it applies to.
    void setRange(const QDate &from, const QDate &to, const QString &dateColumn)
    {
        m_list->edtFromDate->setDate(from);
        m_list->edtToDate->setDate(to);
        m_list->FDateColumn = dateColumn;
    }
    void search() { m_list->sbSearchClick(); }

    // One condition of the filter dialog, bound to the list at the first.
    void filter(const QString &field, int matchType, const QString &value, bool negate = false)
    {
        ck::FieldFilter f = condition(field, matchType);
        f.filterValue = value;
        f.negate = negate;
        ck::filterDialog().addFieldInfo(f);
    }
    // A range condition; an empty bound is open.
    void filterRange(const QString &field, const QString &min, const QString &max)
    {
        ck::FieldFilter f = condition(field, ck::MatchRange);
        f.minValue = min;
        f.maxValue = max;
        ck::filterDialog().addFieldInfo(f);
    }

    // Applies the conditions and shows the list modally.
    void show()
    {
        if (m_filtered)
            ck::filterDialog().ApplyFilter();
        m_list->takeRecordCount();
        m_wait.reset();
        runDialog(*m_list);
    }

private:
    ck::FieldFilter condition(const QString &field, int matchType)
    {
        if (!m_filtered) {
            Commfun::FilterDialog(&m_list->ADOQuery1, false);
            m_filtered = true;
        }
        ck::FieldFilter f;
        f.fieldName = field;
        f.displayLabel = m_list->ADOQuery1.hasField(field) ? m_list->ADOQuery1.field(field).displayLabel : QString();
        f.matchType = matchType;
        return f;
    }

    std::optional<ck::WaitCursor> m_wait{std::in_place};
    List *&m_variable;
    std::unique_ptr<List> m_list;
    bool m_filtered = false;
};

} // namespace tas
