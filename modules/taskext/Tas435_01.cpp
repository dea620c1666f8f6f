#include "Tas435_01.h"

#include "modules/tasks/TaskForms.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/core/Session.h"

VE_REGISTER_FORM(TTas435_01Form);

using namespace tas;

TTas435_01Form::TTas435_01Form(QWidget *parent) : CompletionAnalysis(QStringLiteral("TAS435"), CompletionSource::WorkOrders, parent)
{
    setObjectName(QStringLiteral("Tas435_01Form"));
}

TTas435_01Form::~TTas435_01Form() = default;

void TTas435_01Form::ActOpenExecute()
{
    if (!ADODataSet1.isActive() || ADODataSet1.isEmpty() || ADODataSet1.row() < 0)
        return;
    DrillDown list(QStringLiteral("TTas520_01Form"));
    list.setRange(m_from, m_to, ck::session().AByFinish);
    list.search();
    // By ids, not names: the category with everything below it, and every
    // finished state.
    QStringList categories;
    for (qint64 id : categoryAndBelow(db(), ADODataSet1.value(QStringLiteral("FNo")).toLongLong()))
        categories << QString::number(id);
    list.filter(QStringLiteral("T100_001"), ck::MatchCodeEqual, categories.join(QStringLiteral(" or ")));
    list.filter(QStringLiteral("T510_003"), ck::MatchCodeEqual, finishedStatesFilter());
    list.show();
}
