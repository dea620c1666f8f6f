// The footer row under a grid or tree list: one cell per visible column,
// aligned with the header sections. Internal to corekit/ui.
#pragma once

#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QWidget>

#include <functional>

namespace ck {

class FooterBar : public QWidget
{
public:
    FooterBar(QWidget *parent, QTreeView *view) : QWidget(parent), m_view(view)
    {
        setFixedHeight(fontMetrics().height() + 8);
    }

    std::function<QString(int logical)> text;
    std::function<Qt::Alignment(int logical)> alignment;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        QHeaderView *h = m_view->header();
        const int x0 = m_view->frameWidth();
        for (int v = 0; v < h->count(); ++v) {
            const int logical = h->logicalIndex(v);
            if (h->isSectionHidden(logical))
                continue;
            const QString t = text ? text(logical) : QString();
            const QRect r(x0 + h->sectionViewportPosition(logical), 1, h->sectionSize(logical), height() - 2);
            if (r.right() < 0 || r.left() > width())
                continue;
            if (t.isEmpty())
                continue;
            p.fillRect(r.adjusted(1, 1, -1, -1), QColor(Qt::white));
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(r.adjusted(1, 1, -2, -2));
            p.setPen(palette().color(QPalette::Text));
            p.drawText(r.adjusted(4, 0, -4, 0), int(alignment(logical) | Qt::AlignVCenter), t);
        }
    }

private:
    QTreeView *m_view;
};

} // namespace ck
