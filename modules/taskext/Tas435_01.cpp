/*
 * Builds the work-order completion form from the shared completion analysis, with work orders as
 * the source, and adds a drill-down that turns the current row back into list filters.
 */
#include "Tas435_01.h"

#include "modules/tasks/AnalysisForms.h"
#include "modules/tasks/TaskForms.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/core/Session.h"

VE_REGISTER_FORM(TTas435_01Form);

using namespace tas;

TTas435_01Form::TTas435_01Form(QWidget *parent) : ck::TreeAnalysis(QStringLiteral("TAS435"), parent)
{
    setObjectName(QStringLiteral("Tas435_01Form"));
    ck::AnalysisSpec spec = completionAnalysis(*this, CompletionSource::WorkOrders);
    // By ids, not names: the category with everything below it, and every
    // finished state.
    spec.drill = {QStringLiteral("TTas520_01Form"), [] { return ck::session().AByFinish; }, {},
                  [this](ck::DrillDown &list) {
                      // A row's counts include the categories below it, so their ids become one
                      // filter value: Repair (2) with Install (3) below it gives "2 or 3".
                      QStringList categories;
                      for (qint64 id : categoryAndBelow(db(), ADODataSet1.value(QStringLiteral("FNo")).toLongLong()))
                          categories << QString::number(id);
                      list.filter(QStringLiteral("T100_001"), ck::MatchCodeEqual, categories.join(QStringLiteral(" or ")));
                      list.filter(QStringLiteral("T510_003"), ck::MatchCodeEqual, finishedStatesFilter());
                  }};
    describe(std::move(spec));
}

TTas435_01Form::~TTas435_01Form() = default;
