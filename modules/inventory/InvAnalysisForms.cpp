/*
 * Describes three analysis windows on top of ck::GridAnalysis: usage, turnover and shortage. Each
 * constructor fills a spec with captions, groupings, columns and a read function, and passes it to
 * describe(). The read function takes the user's selection and returns a job that calls the
 * matching inv function on the connection it is given and copies the rows into the grid result.
 * Jobs capture their inputs by value and touch no widget. The values of a result row are matched
 * to the columns by position, so both lists must change together.
 */
#include "InvAnalysisForms.h"

#include "InvAnalysis.h"
#include "InvForms.h"
#include "InvTexts.h"

#include "corekit/core/FormRegistry.h"

#include <QtWidgets/QComboBox>

VE_REGISTER_FORM(TInv400_01Form);
VE_REGISTER_FORM(TInv410_01Form);
VE_REGISTER_FORM(TInv200_01Form);

using Footer = ck::AnalysisColumn::Footer;

namespace {

// An absent figure becomes an invalid QVariant, which keeps "no figure" distinct from a computed
// 0.
QVariant optionalNumber(const std::optional<double> &v)
{
    return v ? QVariant(*v) : QVariant();
}

ck::AnalysisColumn textColumn(const QString &field, const QString &textId, int width)
{
    // Codes and names keep their whole length.
    return {.field = field, .type = ck::FieldType::String, .textId = textId, .width = width, .size = 60};
}

// The footer defaults to None, so a column is totalled only where its caller passes Sum.
ck::AnalysisColumn numberColumn(const QString &field, const QString &textId, Footer footer = Footer::None)
{
    return {.field = field, .type = ck::FieldType::Float, .textId = textId, .width = 100,
            .format = QStringLiteral(",0.00"), .footer = footer, .footerFormat = QStringLiteral(",0.00")};
}

} // namespace

TInv400_01Form::TInv400_01Form(QWidget *parent) : ck::GridAnalysis(QStringLiteral("INV400"), parent)
{
    setObjectName(QStringLiteral("Inv400_01Form"));
    ck::AnalysisSpec spec;
    spec.periodLabel = textId(2);
    spec.groupingLabel = textId(3);
    // The order of the entries carries meaning: the read function below treats grouping 1 as by
    // class and any other value as by item.
    spec.groupings = ck::textIds(QStringLiteral("INV40001"), 9, 2);
    spec.searchText = textId(4);
    spec.openText = textId(11);
    spec.keyed = false;
    spec.columns = {textColumn(QStringLiteral("FNo"), textId(5), 120), textColumn(QStringLiteral("FName"), textId(6), 220),
                    numberColumn(QStringLiteral("FUse"), textId(7), Footer::Sum),
                    numberColumn(QStringLiteral("FAve"), textId(8), Footer::Sum)};
    spec.read = [](const ck::AnalysisSelection &s) -> ck::AnalysisJob {
        return [s](ck::Connection &c) {
            ck::AnalysisResult out;
            for (const inv::UsageRow &r : inv::usage(c, s.from, s.to, s.grouping == 1))
                out.rows.append({0, 0, {r.code, r.name, r.used.toDouble(), optionalNumber(r.perDay)}});
            return out;
        };
    };
    describe(std::move(spec));
}

TInv410_01Form::TInv410_01Form(QWidget *parent) : ck::GridAnalysis(QStringLiteral("INV410"), parent)
{
    setObjectName(QStringLiteral("Inv410_01Form"));
    ck::AnalysisSpec spec;
    spec.periodLabel = textId(2);
    spec.groupingLabel = textId(3);
    spec.groupings = ck::textIds(QStringLiteral("INV41001"), 10, 2);
    spec.searchText = textId(4);
    spec.openText = textId(12);
    spec.keyed = false;
    // On hand comes before issued here, the reverse of their order in TurnoverRow, and the append
    // below follows this column order. The turnover ratio gets no total, since a sum of ratios
    // says nothing.
    spec.columns = {textColumn(QStringLiteral("Fno"), textId(5), 120), textColumn(QStringLiteral("FName"), textId(6), 220),
                    numberColumn(QStringLiteral("FNum"), textId(7)), numberColumn(QStringLiteral("FOut"), textId(8), Footer::Sum),
                    numberColumn(QStringLiteral("FTimes"), textId(9))};
    spec.read = [](const ck::AnalysisSelection &s) -> ck::AnalysisJob {
        return [s](ck::Connection &c) {
            ck::AnalysisResult out;
            // By class, both onHand and times are empty, so those two cells carry no value.
            for (const inv::TurnoverRow &r : inv::turnover(c, s.from, s.to, s.grouping == 1))
                out.rows.append({0, 0,
                                 {r.code, r.name, r.onHand ? QVariant(r.onHand->toDouble()) : QVariant(),
                                  r.issued.toDouble(), optionalNumber(r.times)}});
            return out;
        };
    };
    describe(std::move(spec));
}

TInv200_01Form::TInv200_01Form(QWidget *parent) : ck::GridAnalysis(QStringLiteral("INV200"), parent)
{
    setObjectName(QStringLiteral("Inv200_01Form"));
    ck::AnalysisSpec spec;
    // Shortage looks at present stock only, so there is no period to choose; the place list takes
    // the role of the filter.
    spec.period = ck::AnalysisPeriod::None;
    // The three functions give the filter's caption, fill its box and read the chosen place number
    // from it.
    spec.filter = ck::AnalysisFilter{
        [this] { return textOf(2); },
        [](QComboBox *box) {
            // Remembers the chosen place by its number, as its position may change when the list
            // is filled again. A box without a selection counts as 0.
            const qint64 keep = box->currentIndex() >= 0 ? box->currentData().toLongLong() : 0;
            // Refilling changes the current index; without the blocker that would trigger the
            // handler connected at the end of the constructor and run the report.
            const QSignalBlocker block(box);
            const inv::Worker w = inv::worker();
            // The list depends on the current worker's user id and super flag, so it is built from
            // the worker at each fill.
            inv::fillPlaceBox(box, inv::GetAllWhs(inv::db(), inv::text(inv::texts::kAllPlaces), true, w.userId, w.super));
            // findData gives -1 when the remembered place is no longer listed; max turns that into
            // 0, the first entry.
            box->setCurrentIndex(std::max(box->findData(keep), 0));
        },
        [](const QComboBox *box) { return QVariant(inv::placeOf(box)); }};
    spec.groupingLabel = textId(3);
    // The first entry applies no basis: every on-hand row of the place.
    spec.groupings = ck::textIds(QStringLiteral("INV20001"), 15, 3);
    spec.searchText = textId(4);
    spec.openText = textId(18);
    spec.columns = {textColumn(QStringLiteral("FItem"), textId(5), 110),
                    textColumn(QStringLiteral("FName"), textId(6), 200),
                    textColumn(QStringLiteral("FSize"), textId(7), 140),
                    textColumn(QStringLiteral("FUnit"), textId(8), 70),
                    numberColumn(QStringLiteral("FSave"), textId(9)),
                    numberColumn(QStringLiteral("FNum"), textId(10)),
                    {.field = QStringLiteral("FAhead"), .type = ck::FieldType::Integer, .textId = textId(11), .width = 70},
                    numberColumn(QStringLiteral("FAve"), textId(12)),
                    numberColumn(QStringLiteral("FDot"), textId(13)),
                    numberColumn(QStringLiteral("FWant"), textId(14), Footer::Sum)};
    spec.keyed = false;
    spec.read = [](const ck::AnalysisSelection &s) -> ck::AnalysisJob {
        const qint64 place = s.filter.toLongLong();
        // The cast relies on the groupings standing in the order of ShortageBasis: 0 None, 1
        // ReorderPoint, 2 SafetyStock. Clamping comes first so that an index such as -1 becomes
        // None instead of a value outside the enum.
        const auto basis = static_cast<inv::ShortageBasis>(std::clamp(s.grouping, 0, 2));
        return [place, basis](ck::Connection &c) {
            ck::AnalysisResult out;
            // The ten values follow the ten columns above; shortage comes last and is empty when
            // no basis is applied.
            for (const inv::ShortageRow &r : inv::shortage(c, place, basis))
                out.rows.append({0, 0,
                                 {r.code, r.name, r.spec, r.unit, r.safety, r.onHand.toDouble(), r.leadDays, r.daily,
                                  r.reorderPoint, optionalNumber(r.shortage)}});
            return out;
        };
    };
    describe(std::move(spec));
    // Choosing another place runs the report again.
    connect(cbClass, &QComboBox::currentIndexChanged, this, [this] { runAction([this] { sbSearchClick(); }); });
}
