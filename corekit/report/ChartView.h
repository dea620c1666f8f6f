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
#include <QtGui/QColor>
#include <QtGui/QImage>

namespace ck {

class Report;

enum class ChartMarks { None, Value, Percent, LabelValue, LabelPercent };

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

    // Bars of every series side by side per category; `barWidth` is the
    // share of a category's slot the bars take.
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
    void clearChart();

    // The texts of the marks currently shown (for checks and tests).
    QStringList markTexts() const;

    // The chart drawn at `size` (the widget's size when empty).
    QImage toImage(const QSize &size = QSize());
    bool saveImage(const QString &path, const QSize &size = QSize());

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeMarks();
    void resetChart();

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
};

// Month captions 1..12 in the session's language.
QStringList monthLabels();

// Chart pictures for a report: saved under the home folder's Report/ as
// "<name>.png", loaded into picture objects, and deleted when this object
// goes, also after an error.
class ChartPictures
{
public:
    ChartPictures() = default;
    ~ChartPictures();
    ChartPictures(const ChartPictures &) = delete;
    ChartPictures &operator=(const ChartPictures &) = delete;

    // Saves the chart; false when it could not be written.
    bool add(ChartView &chart, const QString &name, const QString &pictureObject,
             const QSize &size = QSize());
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
};

} // namespace ck
