#include "corekit/ui/WindowPolish.h"

#include "corekit/data/Commfun.h"
#include "corekit/ui/CodeBox.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/TreeList.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyleOptionHeader>
#include <QtWidgets/QTextEdit>

namespace ck {

namespace {

const char *const kKeeper = "ckCaptionKeeper";

// Widens the columns of one header to their captions, on every change of
// its columns or captions, leaving alone the columns sized on purpose.
class CaptionKeeper : public QObject
{
public:
    explicit CaptionKeeper(QHeaderView *header) : QObject(header), m_header(header)
    {
        header->setProperty(kKeeper, QVariant::fromValue(static_cast<QObject *>(this)));
        connect(header, &QHeaderView::sectionCountChanged, this, &CaptionKeeper::schedule);
        connect(header, &QHeaderView::sectionResized, this, [this](int logical, int oldSize, int newSize) {
            // Narrowed by hand: the user's width stands.
            if (m_dragging && !m_fitting && newSize < oldSize)
                mark(logical);
        });
        header->viewport()->installEventFilter(this);
        header->installEventFilter(this);
        watchModel();
        fit();
    }

    void mark(int logical)
    {
        if (QAbstractItemModel *model = m_header->model())
            m_sized.insert(model->headerData(logical, Qt::Horizontal).toString());
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress: m_dragging = true; break;
        case QEvent::MouseButtonRelease: m_dragging = false; break;
        case QEvent::FontChange:
        case QEvent::StyleChange: schedule(); break;
        default: break;
        }
        return false;
    }

private:
    void watchModel()
    {
        QAbstractItemModel *model = m_header->model();
        if (model == m_model)
            return;
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = model;
        if (!model)
            return;
        connect(model, &QAbstractItemModel::headerDataChanged, this, &CaptionKeeper::schedule);
        connect(model, &QAbstractItemModel::modelReset, this, &CaptionKeeper::schedule);
        connect(model, &QAbstractItemModel::layoutChanged, this, &CaptionKeeper::schedule);
        connect(model, &QAbstractItemModel::columnsInserted, this, &CaptionKeeper::schedule);
    }

    void schedule()
    {
        // Now, for a look at the window right after the change, and once the
        // change is through (a reset that brings its captions later).
        if (!m_fitting)
            fit();
        if (m_pending)
            return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            fit();
        });
    }

    void fit()
    {
        watchModel();
        QAbstractItemModel *model = m_header->model();
        if (!model || m_header->orientation() != Qt::Horizontal)
            return;
        m_fitting = true;
        for (int logical = 0; logical < m_header->count(); ++logical) {
            if (m_header->isSectionHidden(logical))
                continue;
            const QHeaderView::ResizeMode mode = m_header->sectionResizeMode(logical);
            if (mode == QHeaderView::Stretch || mode == QHeaderView::ResizeToContents)
                continue;
            if (m_sized.contains(model->headerData(logical, Qt::Horizontal).toString()))
                continue;
            const int need = captionWidth(m_header, logical);
            if (m_header->sectionSize(logical) < need)
                m_header->resizeSection(logical, need);
        }
        m_fitting = false;
    }

    QHeaderView *m_header;
    QPointer<QAbstractItemModel> m_model;
    QSet<QString> m_sized;   // captions of the columns sized on purpose
    bool m_pending = false;
    bool m_dragging = false;
    bool m_fitting = false;
};

CaptionKeeper *keeperOf(QHeaderView *header)
{
    return static_cast<CaptionKeeper *>(header->property(kKeeper).value<QObject *>());
}

// --- accessible names --------------------------------------------------------------------------

// A control a user types into or picks with, named as a whole.
bool isInput(const QWidget *w)
{
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w))
        return static_cast<const QAbstractButton *>(w)->text().trimmed().isEmpty();
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QPlainTextEdit *>(w)
           || qobject_cast<const QTextEdit *>(w) || qobject_cast<const DateEdit *>(w)
           || qobject_cast<const TreeCombo *>(w) || qobject_cast<const CodeBox *>(w);
}

// Names a control, and the line edit inside a composite one (a code box, a
// date box): that is where the focus lands.
void setName(QWidget *w, const QString &name)
{
    w->setAccessibleName(name);
    if (qobject_cast<const DateEdit *>(w) || qobject_cast<const CodeBox *>(w) || qobject_cast<const TreeCombo *>(w))
        for (QLineEdit *inner : w->findChildren<QLineEdit *>())
            if (inner->accessibleName().isEmpty())
                inner->setAccessibleName(name);
}

// Inside another input control (the line edit of a combo box or date box).
bool insideInput(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (isInput(p) || qobject_cast<const QAbstractItemView *>(p))
            return true;
    return false;
}

QString labelCaption(QString text)
{
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    // "(A)" left by a Chinese mnemonic "(&A)", and the colon after a caption.
    static const QRegularExpression tail(QStringLiteral("\\s*\\([A-Za-z0-9]\\)\\s*$|[:：]\\s*$"));
    return text.remove(tail).trimmed();
}

// The layout that holds `w` directly, searched from its parent's layout.
QLayout *layoutHolding(QLayout *layout, const QWidget *w)
{
    if (!layout)
        return nullptr;
    if (layout->indexOf(const_cast<QWidget *>(w)) >= 0)
        return layout;
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout *inner = layout->itemAt(i)->layout())
            if (QLayout *found = layoutHolding(inner, w))
                return found;
    return nullptr;
}

// A label that only joins two fields: "-", "~", "至".
bool isJoiner(const QLabel *label)
{
    static const QRegularExpression joiner(QStringLiteral("^\\s*[-~–—至到]\\s*$"));
    return joiner.match(label->text()).hasMatch();
}

struct Beside
{
    QLabel *label = nullptr;    // the label that names the control
    QString caption;            // else the text of the check box or option that leads its row
    QWidget *field = nullptr;   // else the field before it in its row
    bool joined = false;        // the two with a joiner between: a range
};

// The layout that holds `inner` as one of its items.
QLayout *layoutAround(QLayout *layout, const QLayout *inner)
{
    if (!layout)
        return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayout *child = layout->itemAt(i)->layout();
        if (child == inner)
            return layout;
        if (QLayout *found = layoutAround(child, inner))
            return found;
    }
    return nullptr;
}

// A check box or an option that leads a row names the fields after it.
QString leadingCaption(const QWidget *w)
{
    auto *button = qobject_cast<const QAbstractButton *>(w);
    return button && (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) ? button->text()
                                                                                                 : QString();
}

// What a layout puts before `w`: its form row's label, the grid cell to its
// left, the box item before it; else the field it follows in its row (the
// end of a range, the name beside a code).
Beside besideOf(const QWidget *w)
{
    Beside b;
    if (!w->parentWidget())
        return b;
    QLayout *layout = layoutHolding(w->parentWidget()->layout(), w);
    if (!layout)
        return b;
    const int index = layout->indexOf(const_cast<QWidget *>(w));
    if (auto *form = qobject_cast<QFormLayout *>(layout)) {
        auto *label = qobject_cast<QLabel *>(form->labelForField(const_cast<QWidget *>(w)));
        b.label = label && !label->buddy() ? label : nullptr;
        return b;
    }
    QList<QLayoutItem *> before;
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        for (int c = column - 1; c >= 0; --c)
            if (QLayoutItem *item = grid->itemAtPosition(row, c))
                before << item;
    } else if (auto *box = qobject_cast<QBoxLayout *>(layout)) {
        if (box->direction() != QBoxLayout::LeftToRight && box->direction() != QBoxLayout::RightToLeft)
            return b;
        for (int i = index - 1; i >= 0; --i)
            before << box->itemAt(i);
    }
    for (QLayoutItem *item : std::as_const(before)) {
        if (item->spacerItem() || !item->widget() || item->widget()->isHidden())
            continue;
        QWidget *widget = item->widget();
        if (const QString caption = leadingCaption(widget); !caption.trimmed().isEmpty()) {
            b.caption = caption;
            return b;
        }
        if (qobject_cast<QAbstractButton *>(widget))
            continue;   // a field's picker button
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (isJoiner(label)) {
                b.joined = true;
                continue;
            }
            b.label = !label->buddy() && !label->text().trimmed().isEmpty() && label->pixmap().isNull() ? label
                                                                                                     : nullptr;
            return b;
        }
        if (isInput(widget))
            b.field = widget;
        return b;
    }
    // First in a row of a form: the row's label names it.
    if (auto *form = qobject_cast<QFormLayout *>(layoutAround(w->parentWidget()->layout(), layout))) {
        QWidget *lead = form->labelForField(layout);
        if (auto *label = qobject_cast<QLabel *>(lead); label && !label->buddy())
            b.label = label;
        else if (lead)
            b.caption = leadingCaption(lead);
    }
    return b;
}

} // namespace

int captionWidth(const QHeaderView *header, int logical)
{
    const QAbstractItemModel *model = header->model();
    if (!model)
        return 0;
    const QString text = model->headerData(logical, header->orientation()).toString();
    QStyleOptionHeader opt;
    opt.initFrom(header);
    opt.state |= QStyle::State_Horizontal;
    opt.orientation = Qt::Horizontal;
    constexpr int probe = 1000;
    opt.rect = QRect(0, 0, probe, qMax(header->height(), header->sizeHint().height()));
    opt.section = logical;
    opt.text = text;
    // The sort mark may come to any column the user clicks.
    if (header->isSortIndicatorShown())
        opt.sortIndicator = QStyleOptionHeader::SortDown;
    const int frame = probe - header->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, header).width();
    // A highlighted section draws its caption in bold.
    QFont font = header->font();
    if (header->highlightSections())
        font.setBold(true);
    const QFontMetrics fm(font);
    int width = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        width = qMax(width, fm.horizontalAdvance(line));
    const QVariant icon = model->headerData(logical, header->orientation(), Qt::DecorationRole);
    if (icon.isValid() && !icon.isNull())
        width += header->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, header)
                 + header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    return width == 0 ? 0 : width + frame + 2;
}

void keepCaptionsWhole(QHeaderView *header)
{
    if (header->orientation() == Qt::Horizontal && !keeperOf(header))
        new CaptionKeeper(header);
}

void markColumnSized(QHeaderView *header, int logical)
{
    keepCaptionsWhole(header);
    if (CaptionKeeper *keeper = keeperOf(header))
        keeper->mark(logical);
}

void nameControls(QWidget *window)
{
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    QHash<const QWidget *, QLabel *> buddies;
    for (QWidget *w : children)
        if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy())
            buddies.insert(label->buddy(), label);
    // Screen readers on some desktops take a combo box's text for its name
    // and look for the label elsewhere: every control gets its name set.
    // The label of a control, also when it is the buddy of the line edit
    // inside a composite one.
    const auto labelFor = [&buddies](QWidget *w) -> QLabel * {
        if (QLabel *label = buddies.value(w))
            return label;
        if (qobject_cast<CodeBox *>(w) || qobject_cast<DateEdit *>(w) || qobject_cast<TreeCombo *>(w))
            for (QLineEdit *inner : w->findChildren<QLineEdit *>())
                if (QLabel *label = buddies.value(inner))
                    return label;
        return nullptr;
    };
    for (QWidget *w : children) {
        if (!isInput(w) || insideInput(w, window) || !w->accessibleName().isEmpty())
            continue;
        QLabel *label = labelFor(w);
        Beside beside;
        if (!label) {
            beside = besideOf(w);
            label = beside.label;
            if (label)
                label->setBuddy(w);
        }
        QString name = label ? labelCaption(label->text()) : labelCaption(beside.caption);
        if (name.isEmpty() && beside.field) {
            if (beside.field->accessibleName().isEmpty())
                if (QLabel *fieldLabel = labelFor(beside.field))
                    setName(beside.field, labelCaption(fieldLabel->text()));
            name = beside.field->accessibleName();
            const QString rangeEnd = Commfun::GetDBString(QStringLiteral("CKU10008001"), 1);
            if (!name.isEmpty() && beside.joined && rangeEnd.contains(QLatin1String("%1")))
                name = rangeEnd.arg(name);
        }
        if (name.isEmpty())
            if (auto *edit = qobject_cast<QLineEdit *>(w))
                name = edit->placeholderText();
        if (name.isEmpty())
            name = w->toolTip();
        if (!name.isEmpty())
            setName(w, name);
    }
}

namespace {

class PolishFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        if (auto *header = qobject_cast<QHeaderView *>(w))
            keepCaptionsWhole(header);
        else if (w->isWindow() || qobject_cast<QMdiSubWindow *>(w))
            nameControls(w);
        return false;
    }
};

} // namespace

void installWindowPolish(QApplication *app)
{
    app->installEventFilter(new PolishFilter(app));
}

} // namespace ck
