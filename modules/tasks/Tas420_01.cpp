#include "Tas420_01.h"

#include "TaskForms.h"

#include "corekit/core/FormRegistry.h"

VE_REGISTER_FORM(TTas420_01Form);

using namespace tas;

TTas420_01Form::TTas420_01Form(QWidget *parent)
    : MonthGridAnalysis(QStringLiteral("TAS420"),
                        {&projectYears,
                         [](ck::Connection &db, int grouping, int year) {
                             return projectsPerMonth(db, ProjectGrouping(grouping), year);
                         },
                         &projectMonthChart, false},
                        parent)
{
    setObjectName(QStringLiteral("Tas420_01Form"));
}

TTas420_01Form::~TTas420_01Form() = default;

void TTas420_01Form::ActOpenExecute()
{
    if (!ADODataSet1.isActive() || ADODataSet1.isEmpty() || ADODataSet1.row() < 0 || m_year <= 0)
        return;
    DrillDown list(QStringLiteral("TTas500_01Form"));
    list.search();
    filterYear(list, QStringLiteral("T500_026"));
    switch (ProjectGrouping(m_grouping)) {
    case ProjectGrouping::Item:
        filterGroup(list, QStringLiteral("I150_002"), true);
        break;
    case ProjectGrouping::ItemClass:
        filterGroup(list, QStringLiteral("I120_003"), false);
        break;
    case ProjectGrouping::Customer:
        // The customer code is the row's key; names may repeat.
        filterGroup(list, QStringLiteral("O150_002"), true);
        break;
    }
    list.show();
}
