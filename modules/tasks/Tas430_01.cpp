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
    describe(completionAnalysis(*this, CompletionSource::Tasks));
}

TTas430_01Form::~TTas430_01Form() = default;

void TTas430_01Form::OpenEvent()
{
    DrillDown list(QStringLiteral("TTas510_01Form"));
    list.setRange(selection().from, selection().to, ck::session().AByFinish);
    list.select(QStringLiteral("T510_004"), ADODataSet1.value(QStringLiteral("FNo")));
    list.search();
    list.filter(QStringLiteral("T510_003"), ck::MatchCodeEqual, finishedStatesFilter());
    list.show();
}
