#include "Tas425_01.h"

#include "modules/tasks/TaskForms.h"

#include "corekit/core/FormRegistry.h"

VE_REGISTER_FORM(TTas425_01Form);

using namespace tas;

TTas425_01Form::TTas425_01Form(QWidget *parent)
    : MonthGridAnalysis(QStringLiteral("TAS425"),
                        {&qrtas::installationYears,
                         [](ck::Connection &db, int grouping, int year) {
                             return qrtas::installationsPerMonth(db, qrtas::InstallGrouping(grouping), year);
                         },
                         &qrtas::installationChart, true},
                        parent)
{
    setObjectName(QStringLiteral("Tas425_01Form"));
}

TTas425_01Form::~TTas425_01Form() = default;

void TTas425_01Form::ActOpenExecute()
{
    if (!ADODataSet1.isActive() || ADODataSet1.isEmpty() || ADODataSet1.row() < 0 || m_year <= 0)
        return;
    DrillDown list(QStringLiteral("TTas510_01Form"));
    list.setRange(QDate(m_year, 1, 1), QDate(m_year, 12, 31), QStringLiteral("T510_027"));
    list.search();
    // The installation category alone (not those below it): what was counted.
    list.filter(QStringLiteral("T510_004"), ck::MatchCodeEqual, QString::number(qrtas::kInstallCategory));
    filterYear(list, QStringLiteral("T510_027"));
    switch (qrtas::InstallGrouping(m_grouping)) {
    case qrtas::InstallGrouping::Product:
        filterGroup(list, QStringLiteral("I150_002"), true);
        break;
    case qrtas::InstallGrouping::ProductClass:
        filterGroup(list, QStringLiteral("I120_003"), false);
        break;
    case qrtas::InstallGrouping::Customer:
        // The customer code is the row's key; names may repeat.
        filterGroup(list, QStringLiteral("O150_002"), true);
        break;
    }
    list.show();
}
