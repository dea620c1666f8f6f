#include "ScreenInspector.h"

#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/TreeList.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidgetAction>

namespace ck::test {

namespace {

// "TAS51001002", "VEERP100001", "Tasks.TAS510003": ids that never became a text.
bool isBareId(const QString &token)
{
    static const QRegularExpression id(QStringLiteral("^(?:[A-Za-z]+\\.)?[A-Z]{3}[A-Z0-9]{1,4}[0-9]{4,6}$"));
    static const QRegularExpression field(QStringLiteral("^[A-Z][0-9]{3}[A-Z]?_[0-9]{3}$"));
    return id.match(token).hasMatch() || field.match(token).hasMatch();
}

// "TTas510_01Form", "TVeExportForm": the name of a form class.
bool isClassName(const QString &token)
{
    static const QRegularExpression name(QStringLiteral("^T[A-Z][A-Za-z0-9_]*Form$"));
    return name.match(token).hasMatch();
}

} // namespace

QString bareIdIn(const QString &text)
{
    static const QRegularExpression split(QStringLiteral("[^A-Za-z0-9_.]+"));
    for (QString token : text.split(split, Qt::SkipEmptyParts)) {
        while (token.endsWith(QLatin1Char('.')))
            token.chop(1);
        if (isBareId(token) || isClassName(token))
            return token;
    }
    return QString();
}

namespace {

// "&User", "用户名称(&U)": a marker only buttons, labels and menus turn into
// an underline.
bool hasMnemonic(const QString &text)
{
    static const QRegularExpression marker(QStringLiteral("&[^&\\s]"));
    return marker.match(QString(text).replace(QLatin1String("&&"), QString())).hasMatch();
}

} // namespace

QString describeObject(const QObject *o)
{
    const QString name = o->objectName().isEmpty() ? QStringLiteral("?") : o->objectName();
    return QStringLiteral("%1 %2").arg(QLatin1String(o->metaObject()->className()), name);
}

namespace {

// Controls whose children the check leaves alone: they lay out their own insides.
bool isWhole(const QWidget *w)
{
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
           || qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const ck::BrowseGrid *>(w)
           || qobject_cast<const ck::TreeList *>(w) || qobject_cast<const ck::DateEdit *>(w)
           || qobject_cast<const ck::TreeCombo *>(w) || qobject_cast<const QPlainTextEdit *>(w)
           || qobject_cast<const QTextEdit *>(w);
}

bool insideWhole(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (isWhole(p))
            return true;
    return false;
}

enum class ControlKind { None, Field, Box, Memo, View };

ControlKind kindOf(const QWidget *w)
{
    if (qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const ck::BrowseGrid *>(w)
        || qobject_cast<const ck::TreeList *>(w))
        return ControlKind::View;
    if (qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w))
        return ControlKind::Memo;
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const ck::DateEdit *>(w)
        || qobject_cast<const ck::TreeCombo *>(w))
        return ControlKind::Field;
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w))
        return ControlKind::Box;
    return ControlKind::None;
}

// The part of a grid or tree that shows rows.
const QWidget *rowsOf(const QWidget *w)
{
    if (auto *g = qobject_cast<const ck::BrowseGrid *>(w))
        return g->view()->viewport();
    if (auto *t = qobject_cast<const ck::TreeList *>(w))
        return t->view()->viewport();
    if (auto *v = qobject_cast<const QAbstractItemView *>(w))
        return v->viewport();
    return w;
}

class Inspector
{
public:
    Inspector(QWidget *window, const QRect &screen) : m_window(window), m_screen(screen) {}

    QStringList run()
    {
        checkWindow();
        checkTexts();
        for (QWidget *w : m_window->findChildren<QWidget *>()) {
            if (!w->isVisible() || w->isWindow() || insideWhole(w, m_window))
                continue;
            const ControlKind kind = kindOf(w);
            if (kind != ControlKind::None) {
                checkSize(w, kind);
                checkPlace(w);
            }
            if (auto *label = qobject_cast<QLabel *>(w))
                checkLabel(label);
            if (auto *button = qobject_cast<QAbstractButton *>(w))
                checkButton(button);
            if (auto *bar = qobject_cast<QToolBar *>(w))
                checkToolBar(bar);
        }
        m_faults.removeDuplicates();
        return m_faults;
    }

private:
    void fault(const QString &text) { m_faults << text; }

    void checkText(const QString &where, const QString &text)
    {
        const QString id = bareIdIn(text);
        if (!id.isEmpty())
            fault(QStringLiteral("bare id %1 in %2").arg(id, where));
    }

    void checkWindow()
    {
        if (m_window->windowTitle().trimmed().isEmpty())
            fault(QStringLiteral("empty window title"));
        checkText(QStringLiteral("the window title"), m_window->windowTitle());
        const QRect frame = m_window->frameGeometry();
        if (frame.width() > m_screen.width() + 1 || frame.height() > m_screen.height() + 1)
            fault(QStringLiteral("window %1x%2 larger than the screen").arg(frame.width()).arg(frame.height()));
    }

    void checkTexts()
    {
        for (QWidget *w : m_window->findChildren<QWidget *>()) {
            // Texts on a page not in front yet are read too: only what is
            // hidden for good is left out.
            if (isHiddenForGood(w))
                continue;
            if (auto *label = qobject_cast<QLabel *>(w))
                checkText(describeObject(label), label->text());
            if (auto *button = qobject_cast<QAbstractButton *>(w))
                checkText(describeObject(button), button->text());
            if (!w->toolTip().isEmpty())
                checkText(QStringLiteral("the tool tip of ") + describeObject(w), w->toolTip());
            if (auto *box = qobject_cast<QGroupBox *>(w))
                checkText(describeObject(box), box->title());
            if (auto *tabs = qobject_cast<QTabBar *>(w)) {
                for (int i = 0; i < tabs->count(); ++i) {
                    if (!tabs->isTabVisible(i))
                        continue;
                    if (tabs->tabText(i).trimmed().isEmpty() && tabs->tabIcon(i).isNull())
                        fault(QStringLiteral("empty tab %1 of %2").arg(i).arg(describeObject(tabs)));
                    checkText(QStringLiteral("a tab of ") + describeObject(tabs), tabs->tabText(i));
                }
            }
            if (auto *header = qobject_cast<QHeaderView *>(w)) {
                QAbstractItemModel *model = header->model();
                for (int i = 0; model && i < header->count(); ++i) {
                    if (header->isSectionHidden(i) || header->sectionSize(i) == 0)
                        continue;
                    const QString text = model->headerData(i, header->orientation()).toString();
                    checkText(QStringLiteral("a column header of ") + describeObject(header->parentWidget()), text);
                    if (hasMnemonic(text))
                        fault(QStringLiteral("mnemonic shown in the column header \"%1\" of %2")
                                  .arg(text, describeObject(header->parentWidget())));
                }
            }
            if (auto *combo = qobject_cast<QComboBox *>(w)) {
                for (int i = 0; i < combo->count(); ++i)
                    checkText(QStringLiteral("an item of ") + describeObject(combo), combo->itemText(i));
            }
            if (auto *list = qobject_cast<QListWidget *>(w)) {
                for (int i = 0; i < list->count(); ++i)
                    checkText(QStringLiteral("an item of ") + describeObject(list), list->item(i)->text());
            }
        }
        // Actions a user can reach: on a visible button or in a menu of the window.
        for (QAction *a : m_window->findChildren<QAction *>()) {
            if (a->isSeparator() || !a->isVisible() || qobject_cast<QWidgetAction *>(a))
                continue;
            // The own actions of a menu and a tool bar are not shown as such.
            if (auto *menu = qobject_cast<QMenu *>(a->parent()); menu && menu->menuAction() == a)
                continue;
            if (auto *bar = qobject_cast<QToolBar *>(a->parent()); bar && bar->toggleViewAction() == a)
                continue;
            bool shown = false;
            for (QObject *o : a->associatedObjects()) {
                auto *w = qobject_cast<QWidget *>(o);
                shown = shown || (w && (w->isVisible() || qobject_cast<QMenu *>(w)));
            }
            if (!shown)
                continue;
            if (a->text().trimmed().isEmpty() && a->icon().isNull())
                fault(QStringLiteral("action %1 of %2 without text").arg(a->objectName(), describeObject(a->parent())));
            checkText(QStringLiteral("action ") + a->objectName(), a->text());
            checkText(QStringLiteral("the tool tip of action ") + a->objectName(), a->toolTip());
        }
        for (QMenu *menu : m_window->findChildren<QMenu *>())
            checkText(describeObject(menu), menu->title());
    }

    void checkSize(QWidget *w, ControlKind kind)
    {
        const QFontMetrics fm = w->fontMetrics();
        const QWidget *rows = rowsOf(w);
        const QSize size = rows->size();
        QSize least;
        switch (kind) {
        case ControlKind::Field: least = QSize(qMax(40, fm.averageCharWidth() * 5), fm.height() + 4); break;
        case ControlKind::Box: least = QSize(w->minimumSizeHint().width() - 1, fm.height()); break;
        case ControlKind::Memo: least = QSize(100, 2 * fm.height() + 4); break;
        case ControlKind::View: least = QSize(100, 3 * (fm.height() + 2)); break;
        case ControlKind::None: return;
        }
        if (size.width() < least.width() || size.height() < least.height())
            fault(QStringLiteral("%1 is %2x%3, less than %4x%5")
                      .arg(describeObject(w))
                      .arg(size.width())
                      .arg(size.height())
                      .arg(least.width())
                      .arg(least.height()));
        // A date or a number must show whole.
        if (qobject_cast<ck::DateEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w)) {
            const QLineEdit *edit = w->findChild<QLineEdit *>();
            const int margins = edit && edit->hasFrame() ? 8 : 2;
            if (edit && edit->isVisible() && fm.horizontalAdvance(edit->text()) + margins > edit->width())
                fault(QStringLiteral("%1 cuts \"%2\" to %3 pixels").arg(describeObject(w), edit->text()).arg(edit->width()));
        }
    }

    void checkToolBar(QToolBar *bar)
    {
        for (QWidget *child : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->inherits("QToolBarExtension") && child->isVisible())
                fault(QStringLiteral("%1 hides some of its buttons behind its extension").arg(describeObject(bar)));
        }
    }

    // Inside its window and every parent (a scroll area's content may scroll),
    // and no visible sibling above it or above one of its parents.
    void checkPlace(QWidget *w)
    {
        for (QWidget *c = w; c && c != m_window; c = c->parentWidget()) {
            QWidget *parent = c->parentWidget();
            if (!parent)
                break;
            const QRect inParent = c->geometry();
            if (!parent->rect().adjusted(-1, -1, 1, 1).contains(inParent)) {
                fault(QStringLiteral("%1 reaches outside %2").arg(describeObject(w), parent == m_window ? QStringLiteral("the window") : describeObject(parent)));
                return;
            }
            const QObjectList &siblings = parent->children();
            for (qsizetype i = siblings.indexOf(c) + 1; i < siblings.size(); ++i) {
                auto *s = qobject_cast<QWidget *>(siblings.at(i));
                if (!s || !s->isVisible() || s->isWindow())
                    continue;
                const QRect both = s->geometry().intersected(inParent);
                if (both.width() > 2 && both.height() > 2) {
                    fault(QStringLiteral("%1 covered by %2").arg(describeObject(w), describeObject(s)));
                    return;
                }
            }
            if (qobject_cast<QAbstractScrollArea *>(parent->parentWidget()))
                return;   // the viewport of a scroll area: its content may scroll
        }
    }

    // Hidden by the form itself (or inside something that is), not merely
    // on a page or in a window not shown yet.
    bool isHiddenForGood(const QWidget *w) const
    {
        for (const QWidget *p = w; p && p != m_window; p = p->parentWidget()) {
            if (p->isHidden() && !qobject_cast<const QStackedWidget *>(p->parentWidget()))
                return true;
        }
        return false;
    }

    void checkLabel(QLabel *label)
    {
        const QString text = label->text();
        if (label->buddy() && text.trimmed().isEmpty())
            fault(QStringLiteral("%1 names %2 with an empty text").arg(describeObject(label), describeObject(label->buddy())));
        if (text.isEmpty() || !label->pixmap().isNull())
            return;
        const QSize hint = label->sizeHint();
        const bool cutWidth = !label->wordWrap() && hint.width() > label->width() + 1;
        const bool cutHeight = label->wordWrap() ? label->heightForWidth(label->width()) > label->height() + 1
                                                 : hint.height() > label->height() + 1;
        if (cutWidth || cutHeight)
            fault(QStringLiteral("%1 \"%2\" cut off: %3x%4 for %5x%6")
                      .arg(describeObject(label), text.left(40))
                      .arg(label->width())
                      .arg(label->height())
                      .arg(hint.width())
                      .arg(hint.height()));
    }

    void checkButton(QAbstractButton *button)
    {
        if (qobject_cast<QToolButton *>(button) && button->parentWidget()
            && button->parentWidget()->inherits("QToolBarExtension"))
            return;
        auto *tool = qobject_cast<QToolButton *>(button);
        if (button->text().trimmed().isEmpty() && button->icon().isNull() && button->accessibleName().isEmpty()
            && !qobject_cast<QCheckBox *>(button) && !qobject_cast<QRadioButton *>(button)
            && !(tool && tool->arrowType() != Qt::NoArrow) && !button->inherits("QToolBarExtension"))
            fault(QStringLiteral("%1 with neither text nor icon").arg(describeObject(button)));
        if (qobject_cast<QPushButton *>(button) && button->sizeHint().width() > button->width() + 1)
            fault(QStringLiteral("%1 \"%2\" cut off").arg(describeObject(button), button->text()));
    }

    QWidget *m_window;
    QRect m_screen;
    QStringList m_faults;
};

} // namespace

QStringList inspectScreen(QWidget *window, const QRect &screen)
{
    return Inspector(window, screen).run();
}

} // namespace ck::test
