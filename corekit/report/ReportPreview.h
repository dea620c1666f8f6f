// The preview of a prepared report: pages one under the other, zoom 200,
// 100, 75, 50 and 25 per cent, page width and whole page. Its popup menu
// prints, zooms, refreshes (prepares again) and opens the designer, so a
// form can embed it as its report page.
#pragma once

#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include <memory>

class QAction;
class QComboBox;
class QMenu;
class QScrollArea;

namespace ck {

class Report;

class ReportPreview : public QWidget
{
    Q_OBJECT

public:
    enum class ZoomMode { Percent, PageWidth, WholePage };

    explicit ReportPreview(QWidget *parent = nullptr);
    ~ReportPreview() override;

    void setReport(Report *report);
    Report *report() const;

    void setZoom(int percent);
    void setPageWidth();
    void setWholePage();
    ZoomMode zoomMode() const;
    int zoomPercent() const;
    // Device pixels per report unit at the current zoom.
    double scale() const;
    int pageCount() const;

    // Prepares the report again and shows the new pages.
    void refresh();
    // The popup menu: print, zoom steps, page width, whole page, refresh, design.
    QMenu *menu() const;
    QAction *printAction() const;
    QAction *designAction() const;
    QAction *refreshAction() const;
    QAction *zoomAction(int percent) const;
    QAction *pageWidthAction() const;
    QAction *wholePageAction() const;

    // Prints through the print dialog (the report's print event runs).
    void print();
    // Opens the designer on the report's template, then refreshes.
    void design();

Q_SIGNALS:
    void zoomChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void updateCanvas();
    struct Private;
    std::unique_ptr<Private> d;
};

// The modal preview window: tool bar with print, save as PDF, zoom, close.
class ReportPreviewDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ReportPreviewDialog(Report *report, QWidget *parent = nullptr);
    ~ReportPreviewDialog() override;

    ReportPreview *preview() const { return m_preview; }
    QComboBox *zoomBox() const { return m_zoom; }
    // Asks for a file name and writes the PDF; false when cancelled or failed.
    bool savePdf(const QString &fileName = QString());

private:
    void syncZoomBox();
    Report *m_report;
    ReportPreview *m_preview;
    QComboBox *m_zoom;
};

} // namespace ck
