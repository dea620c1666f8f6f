#include "corekit/report/ChartView.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Format.h"
#include "corekit/core/Session.h"
#include "corekit/report/Report.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsLayout>
#include <QtWidgets/QGraphicsSimpleTextItem>
#include <QtWidgets/QGraphicsTextItem>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ck {

namespace {

QString number(double v)
{
    return QString::number(v, 'f', v == std::floor(v) ? 0 : 2);
}

QString percent(double part, double total)
{
    return QString::number(total == 0 ? 0.0 : part / total * 100.0, 'f', 1) + QLatin1Char('%');
}

// 1, 2 or 5 times a power of ten, the smallest of them not below `raw`.
double niceStep(double raw)
{
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double residual = raw / magnitude;
    const double nice = residual <= 1 ? 1 : residual <= 2 ? 2 : residual <= 5 ? 5 : 10;
    return nice * magnitude;
}

} // namespace

AxisScale axisScale(double minValue, double maxValue, ChartValues kind, int intervals)
{
    // Room above the highest bar (and below the lowest) for the value marks.
    const double headroom = 1.1;
    const double top = std::max(maxValue, 0.0) * headroom;
    const double bottom = std::min(minValue, 0.0) * headroom;
    const double span = top - bottom > 0 ? top - bottom : 1.0;
    double step = niceStep(span / std::max(1, intervals));
    step = std::max(step, kind == ChartValues::Count ? 1.0 : 0.01);
    if (kind == ChartValues::Count)
        step = std::round(step);
    AxisScale scale;
    scale.step = step;
    scale.high = std::max(step, std::ceil(top / step - 1e-9) * step);
    scale.low = std::min(0.0, std::floor(bottom / step + 1e-9) * step);
    return scale;
}

ChartView::ChartView(QWidget *parent) : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    resetChart();
}

ChartView::~ChartView() = default;

void ChartView::resetChart()
{
    m_pending = nullptr;
    auto *c = new QChart();
    c->setTitle(m_title);
    c->legend()->setVisible(m_legend);
    c->setBackgroundRoundness(0);
    QFont font(reportFontFamily());
    font.setPointSize(9);
    c->setFont(font);
    c->setTitleFont(font);
    c->legend()->setFont(font);
    QChart *old = chart();
    setChart(c);
    delete old;
    m_marks.clear();
    m_markItems.clear();
    m_markSeries = nullptr;
    m_axisLabels.clear();
    connect(c, &QChart::plotAreaChanged, this, &ChartView::fitAxisLabels);
    connect(c, &QChart::plotAreaChanged, this, &ChartView::placeMarks);
}

void ChartView::setTitle(const QString &title)
{
    m_title = title;
    chart()->setTitle(title);
}

void ChartView::setLegendVisible(bool visible)
{
    m_legend = visible;
    chart()->legend()->setVisible(visible);
}

void ChartView::setValues(ChartValues kind, const QString &amountFormat)
{
    m_values = kind;
    m_amountFormat = amountFormat;
}

QStringList ChartView::axisLabels() const
{
    const_cast<ChartView *>(this)->build();
    return m_axisLabels;
}

void ChartView::build()
{
    // A draw run here may ask for bars, which wait again while hidden.
    while (m_pending) {
        const std::function<void()> pending = std::move(m_pending);
        m_pending = nullptr;
        pending();
    }
}

void ChartView::drawLater(std::function<void()> draw)
{
    m_pending = std::move(draw);
    if (isVisible())
        build();
}

QString ChartView::valueText(double v) const
{
    if (m_values == ChartValues::Amount)
        return formatFloat(m_amountFormat.isEmpty() ? amountFormat() : m_amountFormat, v);
    return number(v);
}

QAbstractAxis *ChartView::valueAxis(double minValue, double maxValue)
{
    const AxisScale scale = axisScale(minValue, maxValue, m_values);
    // A category axis labels each tick with a text of ours: Qt's value axis
    // knows printf formats only, and rounds 0.25 steps to repeated labels.
    auto *axis = new QCategoryAxis();
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // The first category ends at the lowest tick, so that tick is labelled too.
    axis->setStartValue(scale.low - scale.step);
    m_axisLabels.clear();
    const int ticks = int(std::lround((scale.high - scale.low) / scale.step));
    for (int i = 0; i <= ticks; ++i) {
        const double v = scale.low + i * scale.step;
        QString label = m_values == ChartValues::Count ? formatFloat(QStringLiteral("#,##0"), v) : valueText(v);
        // Labels must differ; an amount format may print two ticks alike.
        while (m_axisLabels.contains(label))
            label += QLatin1Char(' ');
        axis->append(label, v);
        m_axisLabels << label.trimmed();
    }
    axis->setRange(scale.low, scale.high);
    return axis;
}

namespace {

// The axis below the points or bars of a chart. One category per point
// while the captions are distinct and few enough to read; else (an analysis
// repeating a member once per date, or hundreds of members) the captions of
// evenly spread points, as many as fit, with equal captions told apart by
// invisible marks: the category axis keeps one of equal captions, moving
// the later points off the chart, and compares each caption with all before.
QAbstractAxis *spreadCategoryAxis(const QStringList &categories)
{
    constexpr qsizetype kMaxCategories = 60;
    constexpr qsizetype kSpreadLabels = 8;
    const qsizetype n = categories.size();
    if (n <= kMaxCategories && QSet<QString>(categories.begin(), categories.end()).size() == n) {
        auto *x = new QBarCategoryAxis();
        x->append(categories);
        return x;
    }
    auto *x = new QCategoryAxis();
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    x->setRange(-0.5, double(n) - 0.5);
    const qsizetype step = std::max<qsizetype>(1, (n + kSpreadLabels - 1) / kSpreadLabels);
    QSet<QString> used;
    for (qsizetype i = 0; i < n; i += step) {
        QString label = categories.at(i);
        while (used.contains(label))
            label += QChar(0x200B);
        used.insert(label);
        x->append(label, double(i));
    }
    return x;
}

// The points of a line drawn the same at any width the chart is shown or
// printed at: of each run of points over one of `buckets` slots the
// first, the lowest, the highest and the last. Stroking a path of every
// point of a long analysis (100,000 and more) costs seconds and shows
// nothing more.
QList<QPointF> drawnLinePoints(const QList<double> &values)
{
    constexpr qsizetype kBuckets = 2000;
    const qsizetype n = values.size();
    QList<QPointF> points;
    if (n <= 4 * kBuckets) {
        points.reserve(n);
        for (qsizetype i = 0; i < n; ++i)
            points.append(QPointF(double(i), values[i]));
        return points;
    }
    points.reserve(4 * kBuckets);
    for (qsizetype b = 0; b < kBuckets; ++b) {
        const qsizetype first = n * b / kBuckets, last = n * (b + 1) / kBuckets - 1;
        qsizetype low = first, high = first;
        for (qsizetype i = first + 1; i <= last; ++i) {
            if (values[i] < values[low])
                low = i;
            if (values[i] > values[high])
                high = i;
        }
        for (const qsizetype i : {first, std::min(low, high), std::max(low, high), last})
            if (points.isEmpty() || points.constLast().x() < double(i))
                points.append(QPointF(double(i), values[i]));
    }
    return points;
}

} // namespace

void ChartView::clearChart()
{
    resetChart();
}

void ChartView::showBars(const QStringList &categories, const QList<ChartSeries> &series, ChartMarks marks,
                         double barWidth)
{
    m_pending = [this, categories, series, marks, barWidth] { drawBars(categories, series, marks, barWidth); };
    if (isVisible())
        build();
}

void ChartView::drawBars(const QStringList &categories, const QList<ChartSeries> &series, ChartMarks marks,
                         double barWidth)
{
    resetChart();
    auto *bars = new QBarSeries();
    bars->setBarWidth(barWidth);
    double maxValue = 0;
    double minValue = 0;
    for (const ChartSeries &s : series) {
        auto *set = new QBarSet(s.title);
        if (s.color.isValid())
            set->setColor(s.color);
        for (int i = 0; i < categories.size(); ++i) {
            const double v = i < s.values.size() ? s.values[i] : 0.0;
            set->append(v);
            maxValue = std::max(maxValue, v);
            minValue = std::min(minValue, v);
        }
        bars->append(set);
    }
    chart()->addSeries(bars);
    QAbstractAxis *x = spreadCategoryAxis(categories);
    QAbstractAxis *y = valueAxis(minValue, maxValue);
    chart()->addAxis(x, Qt::AlignBottom);
    chart()->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(x);
    bars->attachAxis(y);

    // Marks are placed by hand: Qt's bar labels know the value only, not the share.
    if (marks != ChartMarks::None) {
        const int n = int(series.size());
        for (int si = 0; si < n; ++si) {
            const ChartSeries &s = series[si];
            const double total = std::accumulate(s.values.begin(), s.values.end(), 0.0);
            for (int i = 0; i < categories.size(); ++i) {
                const double v = i < s.values.size() ? s.values[i] : 0.0;
                const double offset = -barWidth / 2 + (si + 0.5) * barWidth / n;
                QString text;
                switch (marks) {
                case ChartMarks::Percent:
                    text = percent(v, total);
                    break;
                case ChartMarks::LabelPercent:
                    text = categories[i] + QLatin1Char(' ') + percent(v, total);
                    break;
                case ChartMarks::LabelValue:
                    text = categories[i] + QLatin1Char(' ') + valueText(v);
                    break;
                default:
                    text = valueText(v);
                    break;
                }
                m_marks << Mark{i + offset, v, text, si};
            }
        }
        m_markSeries = bars;
    }
    placeMarks();
}

void ChartView::showLines(const QStringList &categories, const QList<ChartSeries> &series, ChartMarks marks,
                          const QString &averageTitle, const QColor &averageColor)
{
    resetChart();
    QAbstractAxis *x = spreadCategoryAxis(categories);
    double maxValue = 0;
    double minValue = 0;
    QList<ChartSeries> all = series;
    if (!averageTitle.isEmpty() && !series.isEmpty()) {
        const QList<double> &first = series.first().values;
        const double mean = first.isEmpty() ? 0.0
                                            : std::accumulate(first.begin(), first.end(), 0.0) / first.size();
        all << ChartSeries{averageTitle, averageColor, QList<double>(std::max<qsizetype>(1, categories.size()), mean)};
    }
    for (int si = 0; si < all.size(); ++si) {
        const ChartSeries &s = all[si];
        auto *line = new QLineSeries();
        line->setName(s.title);
        if (s.color.isValid()) {
            QPen pen(s.color);
            pen.setWidth(2);
            line->setPen(pen);
        }
        // A line of one point (one month with sales) would draw nothing.
        line->setPointsVisible(s.values.size() == 1);
        for (const double v : s.values) {
            maxValue = std::max(maxValue, v);
            minValue = std::min(minValue, v);
        }
        line->replace(drawnLinePoints(s.values));
        const bool average = si >= series.size();
        if (marks != ChartMarks::None && !average)
            for (int i = 0; i < s.values.size(); ++i)
                m_marks << Mark{double(i), s.values[i], valueText(s.values[i]), si};
        chart()->addSeries(line);
    }
    QAbstractAxis *y = valueAxis(minValue, maxValue);
    chart()->addAxis(x, Qt::AlignBottom);
    chart()->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries *line : chart()->series()) {
        line->attachAxis(x);
        line->attachAxis(y);
    }
    // Marks are placed by hand as on bars, in the chart's value format.
    m_markSeries = m_marks.isEmpty() ? nullptr : chart()->series().constFirst();
}

void ChartView::showPie(const QStringList &labels, const QList<double> &values, ChartMarks marks)
{
    resetChart();
    auto *pie = new QPieSeries();
    const double total = std::accumulate(values.begin(), values.end(), 0.0);
    for (int i = 0; i < labels.size(); ++i) {
        const double v = i < values.size() ? values[i] : 0.0;
        QPieSlice *slice = pie->append(labels[i], v);
        QString text = labels[i];
        if (marks == ChartMarks::LabelPercent || marks == ChartMarks::Percent)
            text = (marks == ChartMarks::Percent ? QString() : labels[i] + QLatin1Char(' ')) + percent(v, total);
        else if (marks == ChartMarks::LabelValue || marks == ChartMarks::Value)
            text = (marks == ChartMarks::Value ? QString() : labels[i] + QLatin1Char(' ')) + valueText(v);
        slice->setLabel(text);
        slice->setLabelVisible(marks != ChartMarks::None && v > 0);
        m_marks << Mark{double(i), v, text, 0};
    }
    chart()->addSeries(pie);
    chart()->legend()->setVisible(m_legend);
    m_markSeries = nullptr;
}

QStringList ChartView::markTexts() const
{
    const_cast<ChartView *>(this)->build();
    QStringList texts;
    for (const Mark &m : m_marks)
        texts << m.text;
    return texts;
}

void ChartView::placeMarks()
{
    qDeleteAll(m_markItems);
    m_markItems.clear();
    // Values over thousands of points overlap into one dark band, and each
    // is an item of the scene to lay out: they are written while they can
    // be read.
    constexpr qsizetype kMaxPlacedMarks = 120;
    if (!m_markSeries || m_marks.size() > kMaxPlacedMarks)
        return;
    for (const Mark &m : m_marks) {
        auto *item = new QGraphicsSimpleTextItem(m.text, chart());
        QFont f = chart()->font();
        f.setPointSize(8);
        item->setFont(f);
        const QPointF p = chart()->mapToPosition(QPointF(m.x, m.y), m_markSeries);
        const QRectF br = item->boundingRect();
        item->setPos(p.x() - br.width() / 2, p.y() - br.height() - 1);
        m_markItems << item;
    }
}

void ChartView::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    placeMarks();
}

namespace {

// `label` on two lines, broken at the space nearest its middle (between two
// characters for a text without spaces).
QString onTwoLines(const QString &label)
{
    const int middle = int(label.size()) / 2;
    int at = -1;
    for (int i = 0; i < label.size(); ++i)
        if (label.at(i).isSpace() && (at < 0 || std::abs(i - middle) < std::abs(at - middle)))
            at = i;
    if (at >= 0)
        return label.left(at) + QStringLiteral("<br>") + label.mid(at + 1);
    if (label.size() < 2 || label.at(0).script() != QChar::Script_Han)
        return label;
    return label.left(middle) + QStringLiteral("<br>") + label.mid(middle);
}

} // namespace

void ChartView::fitAxisLabels()
{
    // Qt lays the labels out after the plot area: look at them then.
    QTimer::singleShot(0, this, [this] {
        bool cut = false;
        for (QGraphicsItem *item : scene()->items()) {
            if (item->type() != QGraphicsTextItem::Type || !item->isVisible())
                continue;
            const QString text = static_cast<QGraphicsTextItem *>(item)->toPlainText();
            cut = cut || text.contains(QChar(0x2026)) || text.endsWith(QLatin1String("..."));
        }
        if (!cut)
            return;
        // Captions cut below the chart go on two lines, then stand upright.
        for (QAbstractAxis *axis : chart()->axes(Qt::Horizontal)) {
            auto *bars = qobject_cast<QBarCategoryAxis *>(axis);
            auto *spread = qobject_cast<QCategoryAxis *>(axis);
            if (!bars && !spread)
                continue;
            const int step = axis->property("ckFitStep").toInt();
            if (step >= 2)
                continue;
            axis->setProperty("ckFitStep", step + 1);
            if (step == 0 && bars) {
                const QStringList labels = bars->categories();
                for (const QString &label : labels)
                    if (const QString two = onTwoLines(label); two != label)
                        bars->replace(label, two);
            } else {
                axis->setLabelsAngle(-90);
            }
        }
    });
}

void ChartView::showEvent(QShowEvent *event)
{
    build();
    QChartView::showEvent(event);
}

QImage ChartView::toImage(const QSize &size, qreal scale)
{
    build();
    const QSize target = size.isValid() ? size : (this->size().isValid() && width() > 50 ? this->size()
                                                                                          : QSize(640, 400));
    // Only the chart is laid out at the target size: the widget keeps its
    // place, so its layout cannot size the chart back while it is drawn.
    QChart *c = chart();
    const QSizeF old = c->size();
    const auto layOut = [this, c](const QSizeF &to) {
        c->resize(to);
        if (c->layout())
            c->layout()->activate();
        QCoreApplication::processEvents();
        placeMarks();
    };
    layOut(target);
    const QSize pixels = (QSizeF(target) * std::max<qreal>(scale, 0.1)).toSize();
    QImage image(pixels, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene()->render(&painter, QRectF(QPointF(0, 0), pixels), c->geometry());
    }
    if (old != QSizeF(target) && !old.isEmpty())
        layOut(old);
    return image;
}

bool ChartView::saveImage(const QString &path, const QSize &size, qreal scale)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return toImage(size, scale).save(path);
}

QStringList monthLabels()
{
    QStringList labels;
    for (int m = 1; m <= 12; ++m)
        labels << Commfun::GetDBString(QStringLiteral("CKR0000%1").arg(1150 + m - 1));
    return labels;
}

ChartPictures::~ChartPictures()
{
    removeFiles();
}

bool ChartPictures::add(ChartView &chart, const QString &name, const QString &pictureObject, const QSize &size,
                        qreal scale)
{
    if (!m_folder)
        m_folder = std::make_unique<QTemporaryDir>();
    if (!m_folder->isValid())
        return false;
    const QString file = m_folder->filePath(name + QStringLiteral(".png"));
    if (!chart.saveImage(file, size, scale))
        return false;
    m_entries << Entry{file, pictureObject};
    return true;
}

bool ChartPictures::loadInto(Report &report) const
{
    bool all = true;
    for (const Entry &e : m_entries)
        all = report.loadPicture(e.object, e.file) && all;
    return all;
}

QStringList ChartPictures::files() const
{
    QStringList files;
    for (const Entry &e : m_entries)
        files << e.file;
    return files;
}

void ChartPictures::removeFiles()
{
    for (const Entry &e : m_entries)
        if (QFile::exists(e.file))
            QFile::remove(e.file);
    m_entries.clear();
    m_folder.reset();
}

} // namespace ck
