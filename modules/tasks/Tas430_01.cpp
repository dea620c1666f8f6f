/*
 * Uses the shared completionAnalysis description with tasks as its source and adds the drill-down:
 * the row's category is selected by its FNo, and a filter keeps the finished states.
 */
#include "Tas430_01.h"

#include "AnalysisForms.h"
#include "TaskForms.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/core/Session.h"

VE_REGISTER_FORM(TTas430_01Form);

using namespace tas;

TTas430_01Form::TTas430_01Form(QWidget *parent) : ck::TreeAnalysis(QStringLiteral("TAS430"), parent)
{
    setObjectName(QStringLiteral("Tas430_01Form"));
    ck::AnalysisSpec spec = completionAnalysis(*this, CompletionSource::Tasks);
    // The session setting is read inside a callback, so each call sees its present value.
    spec.drill = {QStringLiteral("TTas510_01Form"), [] { return ck::session().AByFinish; },
                  [this](ck::DrillDown &list) {
                      list.select(QStringLiteral("T510_004"), ADODataSet1.value(QStringLiteral("FNo")));
                  },
                  [](ck::DrillDown &list) {
                      list.filter(QStringLiteral("T510_003"), ck::MatchCodeEqual, finishedStatesFilter());
                  }};
    describe(std::move(spec));
}

TTas430_01Form::~TTas430_01Form() = default;
