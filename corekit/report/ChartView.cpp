#include "corekit/report/ChartView.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Session.h"
#include "corekit/report/Report.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QValueAxis>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsLayout>
#include <QtWidgets/QGraphicsSimpleTextItem>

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

} // namespace

ChartView::ChartView(QWidget *parent) : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    resetChart();
}

ChartView::~ChartView() = default;

void ChartView::resetChart()
{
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

void ChartView::clearChart()
{
    resetChart();
}

void ChartView::showBars(const QStringList &categories, const QList<ChartSeries> &series, ChartMarks marks,
                         double barWidth)
{
    resetChart();
    auto *bars = new QBarSeries();
    bars->setBarWidth(barWidth);
    double maxValue = 0;
    for (const ChartSeries &s : series) {
        auto *set = new QBarSet(s.title);
        if (s.color.isValid())
            set->setColor(s.color);
        for (int i = 0; i < categories.size(); ++i) {
            const double v = i < s.values.size() ? s.values[i] : 0.0;
            set->append(v);
            maxValue = std::max(maxValue, v);
        }
        bars->append(set);
    }
    chart()->addSeries(bars);
    auto *x = new QBarCategoryAxis();
    x->append(categories);
    auto *y = new QValueAxis();
    y->setRange(0, maxValue <= 0 ? 1 : maxValue * 1.15);
    y->setLabelFormat(QStringLiteral("%.0f"));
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
                    text = categories[i] + QLatin1Char(' ') + number(v);
                    break;
                default:
                    text = number(v);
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
    auto *x = new QBarCategoryAxis();
    x->append(categories);
    auto *y = new QValueAxis();
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart()->addAxis(x, Qt::AlignBottom);
    chart()->addAxis(y, Qt::AlignLeft);
    double maxValue = 0;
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
        line->setPointsVisible(false);
        for (int i = 0; i < s.values.size(); ++i) {
            line->append(i, s.values[i]);
            maxValue = std::max(maxValue, s.values[i]);
        }
        const bool average = si >= series.size();
        if (marks != ChartMarks::None && !average) {
            line->setPointLabelsVisible(true);
            line->setPointLabelsFormat(QStringLiteral("@yPoint"));
            line->setPointLabelsClipping(false);
            for (int i = 0; i < s.values.size(); ++i)
                m_marks << Mark{double(i), s.values[i], number(s.values[i]), si};
        }
        chart()->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
    }
    y->setRange(0, maxValue <= 0 ? 1 : maxValue * 1.15);
    // Qt draws the point labels itself; the marks list only records them.
    m_markSeries = nullptr;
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
            text = (marks == ChartMarks::Value ? QString() : labels[i] + QLatin1Char(' ')) + number(v);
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
    QStringList texts;
    for (const Mark &m : m_marks)
        texts << m.text;
    return texts;
}

void ChartView::placeMarks()
{
    qDeleteAll(m_markItems);
    m_markItems.clear();
    if (!m_markSeries)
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

QImage ChartView::toImage(const QSize &size)
{
    const QSize target = size.isValid() ? size : (this->size().isValid() && width() > 50 ? this->size()
                                                                                          : QSize(640, 400));
    const QSize old = this->size();
    if (this->size() != target) {
        resize(target);
        chart()->resize(target);
    }
    // Lay the chart out before drawing it off screen.
    if (chart()->layout())
        chart()->layout()->activate();
    QCoreApplication::processEvents();
    placeMarks();
    QImage image(target, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene()->render(&painter, QRectF(QPointF(0, 0), target), chart()->geometry());
    }
    if (old != target && old.width() > 50) {
        resize(old);
        chart()->resize(old);
    }
    return image;
}

bool ChartView::saveImage(const QString &path, const QSize &size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return toImage(size).save(path);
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

bool ChartPictures::add(ChartView &chart, const QString &name, const QString &pictureObject, const QSize &size)
{
    const QString file = session().ASystemPath + QStringLiteral("Report/") + name + QStringLiteral(".png");
    if (!chart.saveImage(file, size))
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
}

} // namespace ck
