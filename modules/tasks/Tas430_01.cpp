#include "Tas430_01.h"

#include "TaskForms.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/core/Session.h"

VE_REGISTER_FORM(TTas430_01Form);

using namespace tas;

TTas430_01Form::TTas430_01Form(QWidget *parent) : CompletionAnalysis(QStringLiteral("TAS430"), CompletionSource::Tasks, parent)
{
    setObjectName(QStringLiteral("Tas430_01Form"));
}

TTas430_01Form::~TTas430_01Form() = default;

void TTas430_01Form::ActOpenExecute()
{
    if (!ADODataSet1.isActive() || ADODataSet1.isEmpty() || ADODataSet1.row() < 0)
        return;
    DrillDown list(QStringLiteral("TTas510_01Form"));
    list.setRange(m_from, m_to, ck::session().AByFinish);
    list.select(QStringLiteral("T510_004"), ADODataSet1.value(QStringLiteral("FNo")));
    list.search();
    list.filter(QStringLiteral("T510_003"), ck::MatchCodeEqual, finishedStatesFilter());
    list.show();
}
