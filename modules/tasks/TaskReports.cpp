#include "TaskReports.h"

#include "corekit/data/DataSet.h"
#include "corekit/report/ReportCommfun.h"
#include "corekit/report/ReportTemplate.h"

namespace tas {

namespace {

const QString kPrefix = QStringLiteral("State");
constexpr double kWidth = 64;
constexpr double kHeight = 18;

// A name or caption printed as it is: a bracket would start an expression.
QString literal(const QString &text)
{
    QString t = text;
    return t.replace(QLatin1Char('['), QLatin1Char('(')).replace(QLatin1Char(']'), QLatin1Char(')'));
}

ck::ReportObject cell(const QString &name, double x, const QString &text, bool bold, Qt::Alignment align)
{
    ck::ReportObject o;
    o.name = name;
    o.rect = QRectF(x, 0, kWidth, kHeight);
    o.text = text;
    o.bold = bold;
    o.alignment = align | Qt::AlignVCenter;
    o.frame = ck::FrameAll;
    // Header and row cells grow with the tallest cell of their band; the
    // summary band also holds the charts, so its cells keep their height.
    o.stretch = true;
    return o;
}

} // namespace

void addStateColumns(ck::ReportTemplate &t, const ck::DataSet &data)
{
    for (ck::ReportBand &band : t.bands)
        band.objects.removeIf([](const ck::ReportObject &o) { return o.name.startsWith(kPrefix, Qt::CaseInsensitive); });
    ck::ReportBand *header = t.band(ck::BandKind::ColumnHeader);
    ck::ReportBand *rows = t.band(ck::BandKind::MasterData);
    ck::ReportBand *summary = t.band(ck::BandKind::Summary);
    if (!header || !rows || !data.isActive())
        return;
    const QStringList fields = data.fieldNames();
    const qsizetype first = fields.indexOf(QStringLiteral("FParent"), 0) + 1;
    const qsizetype total = fields.indexOf(QStringLiteral("FTotal"), 0);
    if (first <= 0 || total < first)
        return;

    double x = t.margins.left();
    for (const ck::ReportObject &o : std::as_const(header->objects))
        x = std::max(x, o.rect.right());
    const double needed = x + kWidth * double(total - first + 1) + t.margins.right();
    if (needed > t.pageSize.width() && !t.isLandscape())
        t.setLandscape(true);
    for (qsizetype i = first; i <= total; ++i) {
        const QString field = fields.at(i);
        const bool isTotal = i == total;
        const QString n = QString::number(i - first + 1);
        header->objects << cell(kPrefix + QStringLiteral("Head") + n, x, literal(data.field(field).label()), true,
                                Qt::AlignHCenter);
        rows->objects << cell(kPrefix + QStringLiteral("Value") + n, x, QStringLiteral("[\"%1\"]").arg(field), isTotal,
                              Qt::AlignRight);
        if (summary) {
            // Each task once: the top rows hold their sub-categories' counts
            // (x / 0 is 0 in a report, so FParent/FParent marks the child rows).
            ck::ReportObject sum = cell(kPrefix + QStringLiteral("Sum") + n, x,
                                        QStringLiteral("[SUM([\"%1\"] * (1 - [\"FParent\"] / [\"FParent\"]))]").arg(field),
                                        true, Qt::AlignRight);
            sum.format = QStringLiteral(",0");
            sum.stretch = false;
            summary->objects << sum;
        }
        x += kWidth;
    }
}

namespace {

const QString kPackage = QStringLiteral("VeTAS");

// The templates (reports/ as resources) and the completer count while the
// package is loaded; the completer's code leaves with the library.
const struct TemplatesRegistrar
{
    TemplatesRegistrar()
    {
        ck::registerPackageTemplates(kPackage);
        ck::setTemplateCompleter(QStringLiteral("TAS440"), kPackage, [](ck::ReportTemplate &t, const ck::DataSet *data) {
            if (data)
                addStateColumns(t, *data);
        });
    }
    ~TemplatesRegistrar() { ck::setTemplateCompleter(QStringLiteral("TAS440"), kPackage, {}); }
} registrar;

} // namespace

} // namespace tas
