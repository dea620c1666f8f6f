#include "Ser420_01.h"

#include "SerAnalysisForms.h"

#include "corekit/analysis/DrillDown.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/ui/FilterDialog.h"

VE_REGISTER_FORM(TSer420_01Form);

using namespace ser;

TSer420_01Form::TSer420_01Form(QWidget *parent) : ck::TreeAnalysis(QStringLiteral("SER420"), parent)
{
    setObjectName(QStringLiteral("Ser420_01Form"));
    ck::AnalysisSpec spec;
    spec.periodLabel = textId(2);
    spec.groupingLabel = textId(3);
    spec.groupings = ck::textIds(QStringLiteral("SER42001"), 9, 3);
    spec.searchText = textId(4);
    spec.openText = textId(16);
    spec.columns = figureColumns(*this, 5);
    spec.variables = grandSumVariables();
    spec.read = [](const ck::AnalysisSelection &s) -> ck::AnalysisJob {
        return [s](ck::Connection &c) {
            const AnswerTimeResult r = answeringTimes(c, kTimeGroupings[s.grouping], s.from, s.to);
            ck::AnalysisResult out;
            for (const AnswerTimeRow &row : r.rows)
                out.rows.append({row.id, row.parent, {row.name, row.minutes, row.daily, row.percent}});
            // The footer's share is the daily average's share of a day, as on the rows.
            out.footers = grandFooters(r.grandMinutes, r.grandDaily, r.grandPercent());
            return out;
        };
    };
    // Both charts show minutes and daily averages, under the same series names.
    const auto series = [this] { return QStringList{textOf(12), textOf(13)}; };
    spec.charts = {grandTotalChart(*this, textId(14), [this] { return textOf(14); }, series),
                   siblingChart(*this, textId(15), series)};
    // The row's calls by its key: a category with those below it, the
    // answering employee or the customer by id (two of one name stay apart).
    // The call list selects by call date, as the figures do.
    spec.drill = ck::AnalysisDrill{
        QStringLiteral("TSer500_01Form"), [] { return QStringLiteral("S500_007"); },
        [this](ck::DrillDown &list) {
            if (kTimeGroupings[selection().grouping] == CallGrouping::Category)
                list.select(QStringLiteral("S500_004"), ADODataSet1.value(QStringLiteral("FNo")));
        },
        [this](ck::DrillDown &list) {
            const CallGrouping g = kTimeGroupings[selection().grouping];
            const QString id = ADODataSet1.value(QStringLiteral("FNo")).toString();
            if (g == CallGrouping::Employee)
                list.filter(QStringLiteral("S500_010"), ck::MatchCodeEqual, id);
            else if (g == CallGrouping::Customer)
                list.filter(QStringLiteral("S500_017"), ck::MatchCodeEqual, id);
        }};
    describe(std::move(spec));
}

TSer420_01Form::~TSer420_01Form() = default;
