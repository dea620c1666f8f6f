/*
 * Takes its whole description from monthGridAnalysis, giving it the sources of years, figures and
 * chart, and adds only the drill-down into the project list. The figures and the drill-down cast
 * the same grouping index to ProjectGrouping, so the two must agree on what each value means.
 */
#include "Tas420_01.h"

#include "AnalysisForms.h"
#include "TaskForms.h"

#include "corekit/core/FormRegistry.h"

VE_REGISTER_FORM(TTas420_01Form);

using namespace tas;

TTas420_01Form::TTas420_01Form(QWidget *parent) : ck::GridAnalysis(QStringLiteral("TAS420"), parent)
{
    setObjectName(QStringLiteral("Tas420_01Form"));
    ck::AnalysisSpec spec = monthGridAnalysis(*this, {&projectYears,
                                                      [](ck::Connection &db, int grouping, int year) {
                                                          return projectsPerMonth(db, ProjectGrouping(grouping), year);
                                                      },
                                                      &projectMonthChart, false});
    // The target form is named by a string, which the compiler does not check. The callback reads
    // selection() when it runs, not when the form is built.
    spec.drill = {QStringLiteral("TTas500_01Form"), {}, {}, [this](ck::DrillDown &list) {
                      filterYear(list, QStringLiteral("T500_026"), selection().year);
                      // The year filter applies to each grouping, and the switch adds one for the
                      // current row's group on the field that fits it.
                      switch (ProjectGrouping(selection().grouping)) {
                      case ProjectGrouping::Item:
                          filterGroup(list, QStringLiteral("I150_002"), true, ADODataSet1);
                          break;
                      case ProjectGrouping::ItemClass:
                          filterGroup(list, QStringLiteral("I120_003"), false, ADODataSet1);
                          break;
                      case ProjectGrouping::Customer:
                          // The customer code is the row's key; names may repeat.
                          filterGroup(list, QStringLiteral("O150_002"), true, ADODataSet1);
                          break;
                      }
                  }};
    describe(std::move(spec));
}

TTas420_01Form::~TTas420_01Form() = default;
