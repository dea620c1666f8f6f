/*
 * Shows a report's prepared pages in a scrolling view with zoom, printing, refresh and design, and
 * wraps that view in a dialog with a toolbar and PDF export. Zoom mode and percentage live in
 * ReportPreview; scale() derives the drawing factor from them, and PageCanvas asks for it whenever
 * it lays out or paints. Changes to the report, zoom or viewport go through updateCanvas, which
 * resizes the canvas first and then emits zoomChanged. The dialog listens to that signal to keep
 * its zoom box in step with the context menu.
 */
#include "corekit/report/ReportPreview.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/report/Report.h"
#include "corekit/ui/Icons.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QActionGroup>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace ck {

namespace {

// Menu actions are created in this order, so an index into this array is also the index into
// Private::zooms. setZoom and zoomAction depend on that match.
constexpr int kZoomSteps[] = {200, 100, 75, 50, 25};
constexpr int kGap = 12;


// Paints the pages of the report at the preview's scale.
class PageCanvas : public QWidget
{
public:
    explicit PageCanvas(ReportPreview *preview) : QWidget(), m_preview(preview)
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        setPalette(p);
    }

    // Must use the same rounding and gaps as paintEvent, or the last page would not end where the
    // canvas does. One page of 794 x 1123 at scale 1 gives 794 + 24 = 818 wide and 12 + 1123 + 12
    // = 1147 high.
    void relayout()
    {
        const Report *report = m_preview->report();
        const double s = m_preview->scale();
        int width = kGap * 2, height = kGap;
        if (report)
            for (const PreparedPage &page : report->pages()) {
                width = std::max(width, int(page.size.width() * s) + kGap * 2);
                height += int(page.size.height() * s) + kGap;
            }
        resize(width, height);
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const Report *report = m_preview->report();
        if (!report)
            return;
        QPainter painter(this);
        const double s = m_preview->scale();
        int y = kGap;
        const QList<PreparedPage> &pages = report->pages();
        for (int i = 0; i < pages.size(); ++i) {
            const QSize size(int(pages[i].size.width() * s), int(pages[i].size.height() * s));
            // Pages are centred one by one, so narrower pages sit in the middle of a canvas sized
            // for the widest.
            const QRect pageRect(QPoint((width() - size.width()) / 2, y), size);
            // Only pages touching the exposed area are drawn, which keeps scrolling through a long
            // report cheap. y must still advance for the skipped ones.
            if (pageRect.intersects(event->rect())) {
                painter.fillRect(pageRect.translated(3, 3), QColor(0x40, 0x40, 0x40));
                painter.fillRect(pageRect, Qt::white);
                // The shift and clip apply to one page only. Without save and restore the next
                // page would be drawn relative to this one and cut to its area.
                painter.save();
                painter.translate(pageRect.topLeft());
                painter.setClipRect(QRect(QPoint(0, 0), size));
                report->paintPage(painter, i, s);
                painter.restore();
            }
            y += size.height() + kGap;
        }
    }

private:
    ReportPreview *m_preview;
};

} // namespace

struct ReportPreview::Private
{
    // The report is not owned here. QPointer becomes null when it is deleted elsewhere, which is
    // why each use checks it first.
    QPointer<Report> report;
    ZoomMode mode = ZoomMode::PageWidth;
    int percent = 100;
    QScrollArea *scroll = nullptr;
    PageCanvas *canvas = nullptr;
    QMenu *menu = nullptr;
    QAction *print = nullptr, *pageWidth = nullptr, *wholePage = nullptr, *refresh = nullptr,
            *design = nullptr;
    QList<QAction *> zooms;
};

ReportPreview::ReportPreview(QWidget *parent) : QWidget(parent), d(std::make_unique<Private>())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d->scroll = new QScrollArea(this);
    d->scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    d->canvas = new PageCanvas(this);
    d->scroll->setWidget(d->canvas);
    // The canvas sets its own size in relayout; a resizable scroll area would override it.
    d->scroll->setWidgetResizable(false);
    // The fitting zooms follow the viewport, which gets its size after this
    // widget's own resize when the dialog is first shown.
    d->scroll->viewport()->installEventFilter(this);
    layout->addWidget(d->scroll);

    d->menu = new QMenu(this);
    // The group is exclusive and holds the percentages as well as both fitting modes, so checking
    // one entry unchecks the previous one.
    auto *group = new QActionGroup(this);
    d->print = d->menu->addAction(textOf("CKR00001003"), this, &ReportPreview::print);
    d->menu->addSeparator();
    for (int percent : kZoomSteps) {
        QAction *a = d->menu->addAction(QStringLiteral("%1%").arg(percent), this,
                                        [this, percent] { setZoom(percent); });
        a->setCheckable(true);
        group->addAction(a);
        d->zooms << a;
    }
    d->pageWidth = d->menu->addAction(textOf("CKR00001004"), this, &ReportPreview::setPageWidth);
    d->wholePage = d->menu->addAction(textOf("CKR00001005"), this, &ReportPreview::setWholePage);
    for (QAction *a : {d->pageWidth, d->wholePage}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    // Matches the initial mode in Private; the two must be changed together.
    d->pageWidth->setChecked(true);
    d->menu->addSeparator();
    d->refresh = d->menu->addAction(textOf("CKR00001006"), this, &ReportPreview::refresh);
    d->design = d->menu->addAction(textOf("CKR00001007"), this, &ReportPreview::design);
}

ReportPreview::~ReportPreview() = default;

// Shows the pages the report already has and does not prepare it. Null is allowed and leaves an
// empty canvas.
void ReportPreview::setReport(Report *report)
{
    d->report = report;
    updateCanvas();
}

Report *ReportPreview::report() const
{
    return d->report;
}

void ReportPreview::setZoom(int percent)
{
    d->mode = ZoomMode::Percent;
    // Values outside 10 to 400 are pulled to the nearest limit, so 500 becomes 400. Percentages
    // between the menu steps are valid too.
    d->percent = std::clamp(percent, 10, 400);
    for (int i = 0; i < d->zooms.size(); ++i)
        if (kZoomSteps[i] == d->percent)
            d->zooms[i]->setChecked(true);
    updateCanvas();
}

void ReportPreview::setPageWidth()
{
    d->mode = ZoomMode::PageWidth;
    d->pageWidth->setChecked(true);
    updateCanvas();
}

void ReportPreview::setWholePage()
{
    d->mode = ZoomMode::WholePage;
    d->wholePage->setChecked(true);
    updateCanvas();
}

ReportPreview::ZoomMode ReportPreview::zoomMode() const
{
    return d->mode;
}

int ReportPreview::zoomPercent() const
{
    // Undoes the screen factor that scale() applies. At 144 dpi a zoom of 100 gives scale 1.5, and
    // 1.5 * 96 / 144 * 100 is 100 again. In the fitting modes it returns the percentage that
    // results from the viewport.
    return int(std::lround(scale() * 96.0 / std::max(1, logicalDpiX()) * 100.0));
}

double ReportPreview::scale() const
{
    const double screen = logicalDpiX() / 96.0;
    // Used while there is no report or it has no pages, so the fitting modes still have a size to
    // divide by. Otherwise the first page decides for the whole report, and a wider later page may
    // need horizontal scrolling.
    QSizeF page(794, 1123);
    if (d->report && !d->report->pages().isEmpty())
        page = d->report->pages().first().size;
    const QSize view = d->scroll->viewport()->size();
    switch (d->mode) {
    case ZoomMode::Percent:
        return d->percent / 100.0 * screen;
    case ZoomMode::PageWidth:
        // A gap is taken off on both sides: a viewport of 900 and a page of 794 give (900 - 24) /
        // 794, about 1.10. The lower limit keeps the scale positive when the viewport is narrower
        // than the gaps.
        return std::max(0.05, (view.width() - 2.0 * kGap) / page.width());
    case ZoomMode::WholePage:
        return std::max(0.05, std::min((view.width() - 2.0 * kGap) / page.width(),
                                       (view.height() - 2.0 * kGap) / page.height()));
    }
    return screen;
}

int ReportPreview::pageCount() const
{
    return d->report ? int(d->report->pages().size()) : 0;
}

// The report is prepared before the canvas update, so that the layout measures the new pages. A
// chosen zoom is lost, since the view returns to page width.
void ReportPreview::refresh()
{
    if (d->report)
        d->report->prepare();
    d->pageWidth->setChecked(true);
    d->mode = ZoomMode::PageWidth;
    updateCanvas();
}

QMenu *ReportPreview::menu() const
{
    return d->menu;
}

QAction *ReportPreview::printAction() const
{
    return d->print;
}

QAction *ReportPreview::designAction() const
{
    return d->design;
}

QAction *ReportPreview::refreshAction() const
{
    return d->refresh;
}

QAction *ReportPreview::zoomAction(int percent) const
{
    for (int i = 0; i < d->zooms.size(); ++i)
        if (kZoomSteps[i] == percent)
            return d->zooms[i];
    return nullptr;
}

QAction *ReportPreview::pageWidthAction() const
{
    return d->pageWidth;
}

QAction *ReportPreview::wholePageAction() const
{
    return d->wholePage;
}

void ReportPreview::print()
{
    if (d->report)
        d->report->print(nullptr, this);
}

void ReportPreview::design()
{
    if (!d->report)
        return;
    // The pages are prepared again whatever happened in the designer, because its result is not
    // examined here. This also resets the zoom through refresh.
    d->report->design(this);
    refresh();
}

bool ReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    // A fixed percentage does not depend on the viewport, so it needs no new layout. The event is
    // passed on afterwards, as the scroll area still has to handle it.
    if (watched == d->scroll->viewport() && event->type() == QEvent::Resize && d->mode != ZoomMode::Percent)
        updateCanvas();
    return QWidget::eventFilter(watched, event);
}

void ReportPreview::contextMenuEvent(QContextMenuEvent *event)
{
    d->menu->popup(event->globalPos());
}

void ReportPreview::updateCanvas()
{
    d->canvas->relayout();
    Q_EMIT zoomChanged();
}

ReportPreviewDialog::ReportPreviewDialog(Report *report, QWidget *parent)
    : QDialog(parent), m_report(report), m_preview(new ReportPreview(this)), m_zoom(new QComboBox(this))
{
    setWindowTitle(report && !report->title().isEmpty() ? report->title()
                                                        : Commfun::GetDBString(QStringLiteral("CKR00001008")));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(900, 700);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *print = bar->addAction(textOf("CKR00001003"), m_preview, &ReportPreview::print);
    print->setIcon(actionIcon(QStringLiteral("ActPrint")));
    print->setObjectName(QStringLiteral("actPrint"));
    QAction *pdf = bar->addAction(textOf("CKR00001009"), this, [this] { savePdf(); });
    pdf->setObjectName(QStringLiteral("actPdf"));
    pdf->setIcon(actionIcon(QStringLiteral("ActExport")));
    QAction *design = bar->addAction(textOf("CKR00001007"), m_preview, &ReportPreview::design);
    design->setObjectName(QStringLiteral("actDesign"));
    design->setIcon(actionIcon(QStringLiteral("ActUpdate")));
    bar->addSeparator();
    m_zoom->setObjectName(QStringLiteral("cbZoom"));
    m_zoom->setAccessibleName(textOf("CKR00001012"));
    m_zoom->setToolTip(m_zoom->accessibleName());
    for (int percent : kZoomSteps)
        m_zoom->addItem(QStringLiteral("%1%").arg(percent), percent);
    // Negative data marks the fitting modes and cannot clash with a percentage. The activated
    // handler and syncZoomBox both rely on -1 for page width and -2 for whole page.
    m_zoom->addItem(textOf("CKR00001004"), -1);
    m_zoom->addItem(textOf("CKR00001005"), -2);
    m_zoom->setCurrentIndex(m_zoom->findData(-1));
    bar->addWidget(m_zoom);
    bar->addSeparator();
    QAction *close = bar->addAction(textOf("CKR00001010"), this, &QDialog::accept);
    close->setObjectName(QStringLiteral("actClose"));
    close->setIcon(actionIcon(QStringLiteral("ActExit")));
    layout->addWidget(bar);
    layout->addWidget(m_preview, 1);
    m_preview->setReport(report);
    // activated fires only for a choice by the user, not for setCurrentIndex. syncZoomBox can
    // therefore change the box without starting another zoom.
    connect(m_zoom, &QComboBox::activated, this, [this](int index) {
        const int v = m_zoom->itemData(index).toInt();
        if (v == -1)
            m_preview->setPageWidth();
        else if (v == -2)
            m_preview->setWholePage();
        else
            m_preview->setZoom(v);
    });
    connect(m_preview, &ReportPreview::zoomChanged, this, &ReportPreviewDialog::syncZoomBox);
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

void ReportPreviewDialog::syncZoomBox()
{
    int data = m_preview->zoomPercent();
    if (m_preview->zoomMode() == ReportPreview::ZoomMode::PageWidth)
        data = -1;
    else if (m_preview->zoomMode() == ReportPreview::ZoomMode::WholePage)
        data = -2;
    // A percentage that is not in the list, such as 150, finds no entry and leaves the selection
    // unchanged.
    const int index = m_zoom->findData(data);
    if (index >= 0)
        m_zoom->setCurrentIndex(index);
}

// With an empty name the user is asked for one, and the report's title is suggested. False covers
// a missing report, a cancelled dialog and a failed write, but only the failed write shows a
// message.
bool ReportPreviewDialog::savePdf(const QString &fileName)
{
    if (!m_report)
        return false;
    QString path = fileName;
    if (path.isEmpty()) {
        QString suggested = m_report->title().isEmpty() ? QStringLiteral("report") : m_report->title();
        path = QFileDialog::getSaveFileName(this, textOf("CKR00001009"), suggested + QStringLiteral(".pdf"),
                                            QStringLiteral("PDF (*.pdf)"));
        if (path.isEmpty())
            return false;
    }
    QString error;
    if (!m_report->savePdf(path, &error)) {
        showAbout(Message::Kind::Error, QStringLiteral("CKR00001011"), path, error);
        return false;
    }
    return true;
}

} // namespace ck
