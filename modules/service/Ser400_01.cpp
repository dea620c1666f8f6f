/*
 * Describes a call count analysis to its base class: the constructor fills one specification and
 * hands it to describe(). Its read function takes the selection and returns a job that, given a
 * connection, counts the calls and fills rows and footers.
 */
#include "Ser400_01.h"

#include "SerAnalysisForms.h"

#include "corekit/core/FormRegistry.h"

VE_REGISTER_FORM(TSer400_01Form);

using namespace ser;

TSer400_01Form::TSer400_01Form(QWidget *parent) : ck::TreeAnalysis(QStringLiteral("SER400"), parent)
{
    setObjectName(QStringLiteral("Ser400_01Form"));
    ck::AnalysisSpec spec;
    spec.periodLabel = textId(2);
    spec.groupingLabel = textId(3);
    spec.groupings = ck::textIds(QStringLiteral("SER40001"), 9, 3);
    spec.searchText = textId(4);
    spec.openText = textId(16);
    spec.columns = figureColumns(*this, 5);
    spec.variables = grandSumVariables();
    spec.read = [](const ck::AnalysisSelection &s) -> ck::AnalysisJob {
        // Fetched before the job is made and copied into it with the selection, so the job itself
        // never touches the form.
        const QStringList types = callTypeNames();
        return [s, types](ck::Connection &c) {
            const CallCountResult r = countCalls(c, kCountGroupings[s.grouping], s.from, s.to, types);
            ck::AnalysisResult out;
            for (const CallCountRow &row : r.rows)
                out.rows.append({row.id, row.parent, {row.name, row.total, row.finished, row.percent}});
            // The share comes from the two grand sums; the rows' shares are not added up.
            out.footers = grandFooters(r.grandTotal, r.grandFinished, ck::analysis::percent(r.grandFinished, r.grandTotal));
            return out;
        };
    };
    const auto series = [this] { return QStringList{textOf(12), textOf(13)}; };
    spec.charts = {grandTotalChart(*this, textId(14), [this] { return textOf(14); }, series),
                   siblingChart(*this, textId(15), series)};
    describe(std::move(spec));
}

TSer400_01Form::~TSer400_01Form() = default;
