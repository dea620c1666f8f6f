// The footer row under a grid or tree list and the band row above its
// header: cells aligned with the header sections. Internal to corekit/ui.
#pragma once

#include "corekit/base/TextStore.h"
#include "corekit/ui/BrowseGrid.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QWidget>

#include <functional>
#include <limits>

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
        struct Cell
        {
            QRect rect;
            QString text;
            int logical;
        };
        QList<Cell> cells;
        for (int v = 0; v < h->count(); ++v) {
            const int logical = h->logicalIndex(v);
            if (h->isSectionHidden(logical))
                continue;
            cells.append({QRect(x0 + h->sectionViewportPosition(logical), 1, h->sectionSize(logical), height() - 2),
                          text ? text(logical) : QString(), logical});
        }
        for (qsizetype i = 0; i < cells.size(); ++i) {
            QRect r = cells[i].rect;
            const QString t = cells[i].text;
            const int logical = cells[i].logical;
            if (t.isEmpty())
                continue;
            // A text wider than its cell (the record count with the busy
            // mark) runs on over the empty cells beside it.
            const int needed = fontMetrics().horizontalAdvance(t) + 10;
            while (r.width() < needed && i + 1 < cells.size() && cells[i + 1].text.isEmpty())
                r.setRight(cells[++i].rect.right());
            if (r.right() < 0 || r.left() > width())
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

// The row of band captions above the header of `view`. Cells are worked
// out from the header at each paint, so widths, moves, hidden sections and
// horizontal scrolling need only an update().
class BandBar : public QWidget
{
public:
    struct Cell
    {
        QRect rect;
        QString caption;
        int band = -1;   // index into bands(); -1 for a column in no band
        bool fixed = false;
    };

    BandBar(QWidget *parent, QTreeView *view) : QWidget(parent), m_view(view)
    {
        setFixedHeight(fontMetrics().height() + 8);
        hide();
    }

    // The field of a logical section.
    std::function<QString(int logical)> fieldOf;
    // Leading visible columns drawn by a frozen view (they do not scroll).
    std::function<int()> frozenCount;

    void setBands(const QList<GridBand> &bands)
    {
        m_bands = bands;
        m_bandOf.clear();
        for (int b = 0; b < bands.size(); ++b)
            for (const QString &f : bands[b].fields)
                if (!m_bandOf.contains(f.toLower()))
                    m_bandOf.insert(f.toLower(), b);
        reloadCaptions();
        setVisible(!bands.isEmpty());
    }
    const QList<GridBand> &bands() const { return m_bands; }
    int bandOf(const QString &field) const { return m_bandOf.value(field.toLower(), -1); }

    void reloadCaptions()
    {
        m_captions.clear();
        for (const GridBand &b : std::as_const(m_bands))
            m_captions.append(b.textId.isEmpty() ? b.caption : Commfun::GetDBString(b.textId, 1));
        update();
    }

    void setColor(const QColor &color)
    {
        m_color = color;
        update();
    }

    // The cells as drawn, in widget coordinates: one per run of adjacent
    // visible columns of the same band, one per column outside any band.
    // Scrolling cells are clipped where the frozen columns cover them; cells
    // outside the widget are kept (the painter clips them).
    QList<Cell> cells() const
    {
        QList<Cell> out;
        QHeaderView *h = m_view->header();
        const int x0 = m_view->frameWidth();
        const int frozen = frozenCount ? frozenCount() : 0;
        int frozenRight = std::numeric_limits<int>::min();
        int shown = 0;
        for (int v = 0; v < h->count(); ++v) {
            const int logical = h->logicalIndex(v);
            if (h->isSectionHidden(logical) || h->sectionSize(logical) <= 0)
                continue;
            const bool fixed = shown++ < frozen;
            const int left = x0 + (fixed ? h->sectionPosition(logical) : h->sectionViewportPosition(logical));
            const int size = h->sectionSize(logical);
            if (fixed)
                frozenRight = std::max(frozenRight, left + size);
            const int band = fieldOf ? bandOf(fieldOf(logical)) : -1;
            if (band >= 0 && !out.isEmpty()) {
                Cell &last = out.last();
                if (last.band == band && last.fixed == fixed && last.rect.right() + 1 == left) {
                    last.rect.setRight(left + size - 1);
                    continue;
                }
            }
            out.append({QRect(left, 0, size, height()), band >= 0 ? m_captions.value(band) : QString(), band, fixed});
        }
        QList<Cell> clipped;
        for (Cell c : out) {
            if (!c.fixed && c.rect.left() < frozenRight)
                c.rect.setLeft(frozenRight);
            if (c.rect.width() > 0)
                clipped.append(c);
        }
        return clipped;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        const QColor fill = m_color.isValid() ? m_color : palette().color(QPalette::Button);
        for (const Cell &c : cells()) {
            p.fillRect(c.rect, fill);
            p.setPen(palette().color(QPalette::Mid));
            p.drawLine(c.rect.topRight(), c.rect.bottomRight());
            p.drawLine(c.rect.bottomLeft(), c.rect.bottomRight());
            if (c.caption.isEmpty())
                continue;
            const QRect textRect = c.rect.adjusted(4, 0, -4, 0);
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(textRect, Qt::AlignCenter,
                       fontMetrics().elidedText(c.caption, Qt::ElideRight, textRect.width()));
        }
    }

private:
    QTreeView *m_view;
    QList<GridBand> m_bands;
    QStringList m_captions;
    QHash<QString, int> m_bandOf;   // key: field in lower case
    QColor m_color;
};

// Moves the sections of `header` so that the columns of each band stand
// together in the band's order, where the band's first column stood; the
// columns of fixed bands go first. Returns the number of visible columns
// in fixed bands.
inline int arrangeBands(QHeaderView *header, const QList<GridBand> &bands,
                        const std::function<int(const QString &)> &logicalOf)
{
    QList<QList<int>> members(bands.size());
    QHash<int, int> bandOfLogical;
    for (int b = 0; b < bands.size(); ++b) {
        for (const QString &f : bands[b].fields) {
            const int logical = logicalOf(f);
            if (logical < 0 || bandOfLogical.contains(logical))
                continue;
            bandOfLogical.insert(logical, b);
            members[b].append(logical);
        }
    }
    QList<int> target;
    int fixedShown = 0;
    for (int b = 0; b < bands.size(); ++b) {
        if (!bands[b].fixed)
            continue;
        target += members[b];
        for (int logical : std::as_const(members[b]))
            if (!header->isSectionHidden(logical))
                ++fixedShown;
    }
    QSet<int> placed;
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        const int b = bandOfLogical.value(logical, -1);
        if (b < 0)
            target.append(logical);
        else if (!bands[b].fixed && !placed.contains(b)) {
            placed.insert(b);
            target += members[b];
        }
    }
    for (int v = 0; v < target.size(); ++v) {
        const int from = header->visualIndex(target[v]);
        if (from != v)
            header->moveSection(from, v);
    }
    return fixedShown;
}

} // namespace ck
