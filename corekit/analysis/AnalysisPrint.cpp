/*
 * Prints a data set through a report template, with charts as pictures. One call prepares the
 * shared report object, makes room in the template for charts it has no object for, renders the
 * charts, prepares the pages and hands them to the output function set beforehand, or else to the
 * report's own display. The report and the picture files last for that one call, so the output
 * must finish with them before it returns.
 */
#include "corekit/analysis/AnalysisPrint.h"

#include "corekit/core/Session.h"
#include "corekit/data/DataSet.h"
#include "corekit/report/ChartView.h"
#include "corekit/report/ReportCommfun.h"

#include <QtCore/QDir>

namespace ck {

namespace {

AnalysisOutput &output()
{
    // Being local, it is built on the first call, whatever the order of static initialisation; it
    // stays empty until one is set.
    static AnalysisOutput out;
    return out;
}

// Adds a picture object for `name` below the last band of a summary band
// (made when the template has none).
void ensurePicture(Report &report, const QString &name, const QSize &size)
{
    // An object the template already has keeps its place and size.
    if (report.findObject(name))
        return;
    ReportTemplate &t = report.reportTemplate();
    ReportBand *band = t.band(BandKind::Summary);
    if (!band) {
        ReportBand summary;
        summary.kind = BandKind::Summary;
        double bottom = t.margins.top();
        for (const ReportBand &b : t.bands)
            bottom = std::max(bottom, b.top + b.height);
        // The new band starts at the lowest edge of the existing ones, or at the top margin
        // without any.
        summary.top = bottom;
        summary.height = 0;
        t.bands.append(summary);
        band = &t.bands.last();
    }
    const double width = t.pageSize.width() - t.margins.left() - t.margins.right();
    // Keeps the chart's proportions within the margins, at most 360 high: at a width of 700,
    // 640x320 becomes 700x350, while 640x640 becomes 360x360.
    const double height = size.width() > 0 ? std::min(width * size.height() / size.width(), 360.0) : 240.0;
    ReportObject o;
    o.kind = ObjectKind::Picture;
    o.name = name;
    o.rect = QRectF(t.margins.left(), band->height, std::min(width, height * size.width() / std::max(1, size.height())),
                    height);
    band->objects.append(o);
    // The next picture goes below this one, with a gap of 4.
    band->height += height + 4;
}

} // namespace

void setAnalysisOutput(AnalysisOutput out)
{
    output() = std::move(out);
}

void showAnalysisReport(Report &report)
{
    if (output())
        output()(report);
    else
        report.showPreparedReport();
}

bool printAnalysis(DataSet &data, const QString &templateFile, const QList<PrintedChart> &charts,
                   const Report::ValueCallback &values, const PrintedTree &tree)
{
    DataSet ordered;
    // Unless the tree lists exactly as many rows as the data holds, the data prints in its own
    // order.
    const bool reorder = !tree.rows.isEmpty() && data.isActive() && tree.rows.size() == data.recordCount();
    if (reorder)
        copyInTreeOrder(data, tree.rows, tree.captionField, ordered);
    DataSet &printed = reorder ? ordered : data;

    Report &report = reportObject();
    ChartPictures pictures;
    // Runs on every way out, the early return included, and before `ordered`, declared earlier, is
    // destroyed.
    struct Cleanup
    {
        Report &report;
        ChartPictures &pictures;
        ~Cleanup()
        {
            report.clear();
            pictures.removeFiles();
        }
    } cleanup{report, pictures};

    QDir().mkpath(session().ASystemPath + QStringLiteral("Report"));
    Commfun::PreparedReport(&printed, templateFile, &report, false);
    addTotalsRow(report.reportTemplate(), tree.totals);
    for (const PrintedChart &c : charts) {
        // A chart without a size or narrower than 200 counts as 640x320.
        const QSize shown = c.chart->size().isEmpty() || c.chart->width() < 200 ? QSize(640, 320) : c.chart->size();
        ensurePicture(report, c.pictureObject, shown);
        // Drawn at the object's own size, each chart fills the share of the
        // page the template gives it, whatever its size on the screen.
        const ReportObject *object = report.findObject(c.pictureObject);
        const QSize size = object && !object->rect.isEmpty() ? object->rect.size().toSize() : shown;
        pictures.add(*c.chart, c.fileName, c.pictureObject, size, 2);
    }
    pictures.loadInto(report);
    report.setValueCallback(values);
    {
        // Preparing walks the rows; the grids stay still meanwhile.
        struct ControlsOff
        {
            DataSet &data;
            explicit ControlsOff(DataSet &d) : data(d) { data.disableControls(); }
            ~ControlsOff() { data.enableControls(); }
        } off(data);
        if (!report.prepare() || report.pages().isEmpty())
            return false;
    }
    // The controls are on again by now, so the grids work while the report shows.
    showAnalysisReport(report);
    return true;
}

} // namespace ck
