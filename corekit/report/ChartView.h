// The charts of the analyses (Qt Charts): bar charts with several series
// side by side and marks showing each bar's value or its share of the
// series in per cent; line charts without point markers, with month labels
// and an average line; pie charts with label and value or per cent. Each
// renders to an image for the report's picture objects.
//
//     chart->showBars({"A", "B"}, {{title, Qt::red, {3, 5}}}, ck::ChartMarks::Value);
//     ck::ChartPictures pictures;                      // files removed when it goes
//     pictures.add(*DBChart1, "TAS400A", "Picture2");
//     pictures.loadInto(ck::reportObject());
#pragma once

#include <QtCharts/QChartView>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <functional>
#include <memory>

namespace ck {

class Report;

enum class ChartMarks { None, Value, Percent, LabelValue, LabelPercent };

// What a chart's value axis measures: counts tick at whole numbers only
// (0, 1, 2 or 0, 5, 10, never 0.5 or a label repeated); amounts are labelled
// and marked in an amount format, the session's unless the chart names one.
enum class ChartValues { Count, Amount };

// A value axis from `low` to `high`, one tick every `step`; every tick is a
// multiple of the step, so 0 is one whenever the range holds it.
struct AxisScale
{
    double low = 0;
    double high = 1;
    double step = 1;
};
// The scale over values from `minValue` to `maxValue` (0 always inside) with
// room above the highest bar for its mark: steps of 1, 2 or 5 times a power
// of ten, about `intervals` of them; whole steps of at least 1 for counts,
// of at least 0.01 for amounts.
AxisScale axisScale(double minValue, double maxValue, ChartValues kind, int intervals = 5);

struct ChartSeries
{
    QString title;
    QColor color;
    QList<double> values;
};

class ChartView : public QChartView
{
    Q_OBJECT

public:
    explicit ChartView(QWidget *parent = nullptr);
    ~ChartView() override;

    void setTitle(const QString &title);
    void setLegendVisible(bool visible);
    // Counts by default; applies from the next show.
    void setValues(ChartValues kind, const QString &amountFormat = QString());
    // The texts of the value axis's ticks, bottom up (for checks and tests).
    QStringList axisLabels() const;

    // Bars of every series side by side per category; `barWidth` is the
    // share of a category's slot the bars take. A chart not on the screen
    // builds them when it shows, is drawn to an image or its marks or axis
    // are asked for.
    void showBars(const QStringList &categories, const QList<ChartSeries> &series,
                  ChartMarks marks = ChartMarks::Value, double barWidth = 0.5);
    // Lines without point markers; `marks` Value writes the values at the
    // points. With an average title, a level line at the mean of the first
    // series' points is added in `averageColor`.
    void showLines(const QStringList &categories, const QList<ChartSeries> &series,
                   ChartMarks marks = ChartMarks::None, const QString &averageTitle = QString(),
                   const QColor &averageColor = Qt::green);
    // One slice per label; marks LabelPercent ("name 25.0%") or LabelValue.
    void showPie(const QStringList &labels, const QList<double> &values,
                 ChartMarks marks = ChartMarks::LabelPercent);
    // Runs `draw` (which shows bars, lines or a pie) at once on the screen;
    // off it, when the chart shows, is drawn to an image or its marks or
    // axis are asked for, as bars wait. The last draw asked for wins.
    void drawLater(std::function<void()> draw);
    void clearChart();

    // The texts of the marks currently shown (for checks and tests).
    QStringList markTexts() const;

    // The chart laid out at `size` (the widget's size when empty) and drawn
    // `scale` times as many pixels each way, sharp when printed at `size`.
    QImage toImage(const QSize &size = QSize(), qreal scale = 1);
    bool saveImage(const QString &path, const QSize &size = QSize(), qreal scale = 1);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void drawBars(const QStringList &categories, const QList<ChartSeries> &series, ChartMarks marks, double barWidth);
    // Builds the bars or draw asked for last, if they wait.
    void build();
    void placeMarks();
    // Stands the captions below the chart upright when they would be cut.
    void fitAxisLabels();
    void resetChart();
    // A value axis over `minValue`..`maxValue` in this chart's kind.
    class QAbstractAxis *valueAxis(double minValue, double maxValue);
    QString valueText(double v) const;

    struct Mark
    {
        double x;         // category position
        double y;
        QString text;
        int seriesIndex;
    };
    QList<Mark> m_marks;
    QList<class QGraphicsSimpleTextItem *> m_markItems;
    class QAbstractSeries *m_markSeries = nullptr;
    QString m_title;
    bool m_legend = true;
    ChartValues m_values = ChartValues::Count;
    QString m_amountFormat;
    QStringList m_axisLabels;
    // The bars or draw to build: thousands of bars are as many scene items,
    // and the points of a long analysis cost to gather, which a search of a
    // form not yet shown would do for nothing.
    std::function<void()> m_pending;
};

// Month captions 1..12 in the session's language.
QStringList monthLabels();

// Chart pictures for a report: saved as "<name>.png" in a temporary folder
// of their own (two prints at once, or a home folder that cannot be
// written, do not meet there), loaded into picture objects, and deleted with
// the folder when this object goes, also after an error.
class ChartPictures
{
public:
    ChartPictures() = default;
    ~ChartPictures();
    ChartPictures(const ChartPictures &) = delete;
    ChartPictures &operator=(const ChartPictures &) = delete;

    // Saves the chart; false when it could not be written.
    bool add(ChartView &chart, const QString &name, const QString &pictureObject,
             const QSize &size = QSize(), qreal scale = 1);
    // Loads every saved picture into its object; false when an object is missing.
    bool loadInto(Report &report) const;
    QStringList files() const;
    void removeFiles();

private:
    struct Entry
    {
        QString file;
        QString object;
    };
    QList<Entry> m_entries;
    std::unique_ptr<QTemporaryDir> m_folder;
};

} // namespace ck
