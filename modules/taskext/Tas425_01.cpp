/*
 * Sets up the monthly installation form by filling the shared months grid with the installation
 * queries and its own drill-down. The shared specification calls the functions passed here for
 * years, rows and chart points, while the drill-down rebuilds a row's conditions as filters on the
 * task list. Counting and filtering must therefore change together, or a row would open other
 * tasks than it counted.
 */
#include "Tas425_01.h"

#include "InstallAnalysis.h"

#include "modules/tasks/AnalysisForms.h"
#include "modules/tasks/TaskForms.h"

#include "corekit/core/FormRegistry.h"

VE_REGISTER_FORM(TTas425_01Form);

using namespace tas;

TTas425_01Form::TTas425_01Form(QWidget *parent) : ck::GridAnalysis(QStringLiteral("TAS425"), parent)
{
    setObjectName(QStringLiteral("Tas425_01Form"));
    ck::AnalysisSpec spec = monthGridAnalysis(*this, {&qrtas::installationYears,
                                                      [](ck::Connection &db, int grouping, int year) {
                                                          // The grouping arrives as a plain number from 0 to 2
                                                          // and takes its meaning from the order of
                                                          // InstallGrouping.
                                                          return qrtas::installationsPerMonth(db, qrtas::InstallGrouping(grouping), year);
                                                      },
                                                      &qrtas::installationChart, true});
    spec.drill = {QStringLiteral("TTas510_01Form"), [] { return QStringLiteral("T510_027"); }, {},
                  [this](ck::DrillDown &list) {
                      // The installation category alone (not those below it): what was counted.
                      list.filter(QStringLiteral("T510_004"), ck::MatchCodeEqual, QString::number(qrtas::kInstallCategory));
                      filterYear(list, QStringLiteral("T510_027"), selection().year);
                      switch (qrtas::InstallGrouping(selection().grouping)) {
                      case qrtas::InstallGrouping::Product:
                          // The product code is what the rows are grouped by.
                          filterGroup(list, QStringLiteral("I150_002"), true, ADODataSet1);
                          break;
                      case qrtas::InstallGrouping::ProductClass:
                          filterGroup(list, QStringLiteral("I120_003"), false, ADODataSet1);
                          break;
                      case qrtas::InstallGrouping::Customer:
                          // The customer code is the row's key; names may repeat.
                          filterGroup(list, QStringLiteral("O150_002"), true, ADODataSet1);
                          break;
                      }
                  }};
    // The drill-down has to be set by now, as the specification is moved away here.
    describe(std::move(spec));
}

TTas425_01Form::~TTas425_01Form() = default;
