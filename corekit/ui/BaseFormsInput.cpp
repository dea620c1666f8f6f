/*
 * Adds input behaviour to ordinary Qt widgets from outside, without subclassing them. A number box
 * is a line edit with a child object holding its rule; the text is read against that rule only
 * when a check runs or a grid editor commits. Character limits sit in a validator that wraps the
 * one the box had before. Enter handling and selecting on focus are event filters on the
 * application object, which must exist by then. Key-field styling, the help page and the key
 * filters of Commfun stand apart from these.
 */
#include "corekit/ui/BaseFormsInput.h"

#include "corekit/base/Colour.h"
#include "corekit/base/DecimalColumns.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QDesktopServices>
#include <QtGui/QKeyEvent>
#include <QtGui/QValidator>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTextEdit>

#include <limits>

namespace ck {

void showProblem(const FieldProblem &problem, QWidget *widget)
{
    Commfun::ShowMsg(problem.textId, 0);
    // A disabled widget cannot take the focus, so it only gets the message.
    if (widget && widget->isEnabled())
        widget->setFocus(Qt::OtherFocusReason);
}

bool acceptsKey(DigitFilter kind, const QString &text, int cursor, int selected, QChar key)
{
    // Control codes are editing keys, not text: backspace arrives as 0x08 and Ctrl+C as 0x03.
    if (key.isNull() || key.unicode() < 0x20 || key.unicode() == 0x7f)
        return true;
    // isDigit() is also true for the digits of other scripts; the second test keeps to 0 to 9.
    if (key.isDigit() && key.unicode() < 0x80)
        return true;
    if (kind == DigitFilter::Integer)
        return false;
    // What the text keeps of itself once the typed key replaces the selection.
    const QString kept = text.left(cursor) + text.mid(cursor + selected);
    // Judged on what remains after the replacement: in "1.5" with ".5" selected only "1" is kept,
    // so a new point may be typed. With the cursor in front of "-5" a point is refused, as it
    // would give ".-5".
    if (key == QLatin1Char('.'))
        return !kept.contains(QLatin1Char('.')) && !(cursor == 0 && kept.startsWith(QLatin1Char('-')));
    if (key == QLatin1Char('-'))
        return cursor == 0 && !kept.startsWith(QLatin1Char('-'));
    return false;
}

namespace {

// Sees the key presses of the whole application but acts only on those for widgets whose window is
// its form, so the form must be a top-level window. Returning true swallows the key; returning
// false lets the control handle it as usual.
class EnterFilter : public QObject
{
public:
    // The form owns the filter, so m_form stays valid for as long as the filter exists, and Qt
    // drops a destroyed filter from the application by itself.
    explicit EnterFilter(QWidget *form) : QObject(form), m_form(form) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter on the number pad carries KeypadModifier, which is therefore ignored; with Shift,
        // Ctrl or Alt the key keeps its usual meaning.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || w->window() != m_form)
            return false;
        // Has to come before the test for QAbstractItemView below, which a table view would also
        // meet and so keep its Enter.
        if (auto *grid = qobject_cast<QTableView *>(w))
            return moveOnInGrid(grid);
        if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)
            || qobject_cast<QAbstractItemView *>(w))
            return false;
        // The box will not see this key, so the signal it would send on Return is sent here,
        // before the focus moves.
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            Q_EMIT edit->editingFinished();
        // Walks the focus chain, which is a ring, until a control that Tab could reach turns up or
        // the walk is back at the start.
        QWidget *next = w->nextInFocusChain();
        while (next && next != w
               && (!next->isVisible() || !next->isEnabled() || !(next->focusPolicy() & Qt::TabFocus)
                   || next->window() != m_form))
            next = next->nextInFocusChain();
        if (next && next != w)
            next->setFocus(Qt::TabFocusReason);
        // Swallowed even when no other control can take the focus, so Enter does not go on to a
        // default button.
        return true;
    }

private:
    // Return on a cell of an entry grid that is not being edited moves to
    // the next cell, so it never reaches the dialog's default button; the
    // last cell passes the focus on. Browse lists (no editing) keep Return.
    static bool moveOnInGrid(QTableView *grid)
    {
        // The key reached the grid itself, so no cell editor has the focus.
        if (grid->editTriggers() == QAbstractItemView::NoEditTriggers || !grid->model())
            return false;
        const QAbstractItemModel *m = grid->model();
        const QModelIndex at = grid->currentIndex();
        // Without a current cell the column starts at -1, so the first step below lands on row 0,
        // column 0.
        int row = at.isValid() ? at.row() : 0, column = at.isValid() ? at.column() : -1;
        // Steps at least once, wraps at the row end and passes over hidden columns. With three
        // visible columns, row 0 column 2 goes to row 1 column 0. A row equal to the row count
        // means there is no cell left.
        do {
            if (++column >= m->columnCount(grid->rootIndex())) {
                column = 0;
                ++row;
            }
        } while (row < m->rowCount(grid->rootIndex()) && grid->isColumnHidden(column));
        if (row < m->rowCount(grid->rootIndex())) {
            grid->setCurrentIndex(m->index(row, column, grid->rootIndex()));
            return true;
        }
        if (QWidget *next = grid->nextInFocusChain(); next && next != grid)
            next->setFocus(Qt::TabFocusReason);
        return true;
    }

    QWidget *m_form;
};

// Returned by reference so that setUrlOpener() can assign to it. While it is empty, openHelp()
// uses the desktop's browser.
std::function<bool(const QUrl &)> &urlOpener()
{
    static std::function<bool(const QUrl &)> opener;
    return opener;
}

} // namespace

void installDigitFilter(QLineEdit *edit, DigitFilter kind)
{
    makeNumberBox(edit, kind == DigitFilter::Integer ? NumberRule::integer() : NumberRule::decimal(4, true));
}

namespace {

// The rule a number box carries, as a child object of the box.
class NumberBoxTag : public QObject
{
public:
    NumberBoxTag(QLineEdit *edit, const NumberRule &rule) : QObject(edit), rule(rule)
    {
        setObjectName(QStringLiteral("veNumberRule"));
    }
    NumberRule rule;
};

// NumberBoxTag has no Q_OBJECT macro, so findChild() cannot search for its type: the object name
// finds it and dynamic_cast confirms it. Gives null for a null widget and for one that is not a
// number box.
NumberBoxTag *tagOf(const QWidget *edit)
{
    return edit ? dynamic_cast<NumberBoxTag *>(
                      edit->findChild<QObject *>(QStringLiteral("veNumberRule"), Qt::FindDirectChildrenOnly))
                : nullptr;
}

// Counts a surrogate pair once by leaving out its low half: a letter followed by one emoji is
// three UTF-16 units but two characters.
qsizetype characters(QStringView text)
{
    qsizetype n = text.size();
    for (const QChar c : text)
        if (c.isLowSurrogate())
            --n;
    return n;
}

// Keeps a text to a number of characters, cutting between characters only;
// a validator the box had before still decides the rest.
class CharacterLimit : public QValidator
{
public:
    CharacterLimit(QLineEdit *edit, int limit, const QValidator *before)
        : QValidator(edit), limit(limit), m_before(before)
    {
        setObjectName(QStringLiteral("veTextLimit"));
    }

    State validate(QString &input, int &pos) const override
    {
        // Counts off `limit` characters in units, taking a pair as two. With a limit of 2, a
        // letter, an emoji and a letter (4 units) are cut to 3 units, and a cursor at 4 moves back
        // to 3.
        if (characters(input) > limit) {
            qsizetype units = 0;
            for (int kept = 0; kept < limit && units < input.size(); ++kept)
                units += input.at(units).isHighSurrogate() && units + 1 < input.size()
                                 && input.at(units + 1).isLowSurrogate()
                             ? 2
                             : 1;
            input.truncate(units);
            pos = std::min(pos, int(units));
        }
        return m_before ? m_before->validate(input, pos) : Acceptable;
    }

    // Open to limitText(), which changes it in an installed validator; the largest int stands for
    // no limit.
    int limit;

private:
    // A guarded pointer, as this object does not own the earlier validator: if that is deleted,
    // validate() accepts what is within the limit.
    QPointer<const QValidator> m_before;
};

} // namespace

void makeNumberBox(QLineEdit *edit, const NumberRule &rule)
{
    // A box has one tag at most: a repeated call replaces the rule in the existing one, so tagOf()
    // cannot meet an outdated rule.
    if (NumberBoxTag *tag = tagOf(edit)) {
        tag->rule = rule;
        return;
    }
    // The box is the parent and owner of the tag, so the pointer need not be kept.
    new NumberBoxTag(edit, rule);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void makeNumberBox(QLineEdit *edit, const QString &table, const QString &column, bool negative)
{
    makeNumberBox(edit, NumberRule::ofColumn(table, column, negative));
}

std::optional<NumberRule> numberRuleOf(const QWidget *edit)
{
    if (const NumberBoxTag *tag = tagOf(edit))
        return tag->rule;
    return std::nullopt;
}

namespace {

// Searches nested layouts, but does not look inside widgets: a control within a container widget
// that the layout holds is not found.
bool layoutHolds(QLayoutItem *item, const QWidget *control)
{
    if (item->widget())
        return item->widget() == control;
    if (QLayout *layout = item->layout())
        for (int i = 0; i < layout->count(); ++i)
            if (layoutHolds(layout->itemAt(i), control))
                return true;
    return false;
}

} // namespace

// Tries the label whose buddy leads to the control, then the label of its form layout row, then
// the header of its grid column, then its accessible name and last its object name. A source that
// gives an empty text passes on to the next, so the result is empty only when the object name is
// too, or for a null control.
QString fieldCaptionOf(const QWidget *control)
{
    if (!control)
        return QString();
    const QWidget *root = control->window();
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        const QWidget *buddy = label->buddy();
        // A label may name a composite instead of the control itself: the line edit inside a spin
        // box is found through the spin box's label.
        if (buddy && (buddy == control || buddy->focusProxy() == control || buddy->isAncestorOf(control))) {
            QString text = label->text().remove(QLatin1Char('&')).trimmed();
            // Strips ASCII and full-width colons, so "&Price:" reads "Price" within a message.
            while (text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xff1a)))
                text.chop(1);
            if (!text.isEmpty())
                return text;
        }
    }
    // A row of a form layout named by a radio button or a check box.
    for (const QFormLayout *form : root->findChildren<QFormLayout *>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
            QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole);
            if (!field || !label || !label->widget() || !layoutHolds(field, control))
                continue;
            QString text;
            if (auto *l = qobject_cast<const QLabel *>(label->widget()))
                text = l->text();
            else if (auto *b = qobject_cast<const QAbstractButton *>(label->widget()))
                text = b->text();
            text = text.remove(QLatin1Char('&')).trimmed();
            while (text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xff1a)))
                text.chop(1);
            if (!text.isEmpty())
                return text;
        }
    }
    // A cell editor of a grid: the caption of its column.
    for (const QWidget *w = control->parentWidget(); w; w = w->parentWidget()) {
        auto *view = qobject_cast<const QAbstractItemView *>(w);
        if (!view || !view->model())
            continue;
        QModelIndex index;
        // A widget set into a table cell may contain the control deeper down, so the cells are
        // searched for the one that holds it.
        if (auto *table = qobject_cast<const QTableWidget *>(view)) {
            for (int r = 0; r < table->rowCount() && !index.isValid(); ++r)
                for (int c = 0; c < table->columnCount() && !index.isValid(); ++c)
                    if (QWidget *cell = table->cellWidget(r, c); cell && (cell == control || cell->isAncestorOf(control)))
                        index = table->model()->index(r, c);
        }
        // An open editor lies over its cell, so the point at its centre leads to the index.
        if (!index.isValid())
            index = view->indexAt(control->mapTo(view->viewport(), control->rect().center()));
        if (index.isValid()) {
            const QString header = view->model()->headerData(index.column(), Qt::Horizontal).toString();
            if (!header.isEmpty())
                return header;
        }
        // Only the nearest enclosing view with a model is asked, even if its column has no header.
        break;
    }
    if (!control->accessibleName().isEmpty())
        return control->accessibleName();
    return control->objectName();
}

QString numberBoxProblem(const QLineEdit *edit)
{
    const NumberBoxTag *tag = tagOf(edit);
    if (!tag)
        return QString();
    const NumberReading r = readNumber(edit->text(), tag->rule);
    if (r.ok() || r.verdict == NumberVerdict::Empty)
        return QString();
    return numberProblemText(r.verdict, tag->rule, fieldCaptionOf(edit));
}

bool checkNumberBox(QLineEdit *edit)
{
    const NumberBoxTag *tag = tagOf(edit);
    if (!tag)
        return true;
    const NumberReading r = readNumber(edit->text(), tag->rule);
    if (r.ok() || r.verdict == NumberVerdict::Empty)
        return true;
    Message m;
    m.kind = Message::Kind::Info;
    m.id = numberProblemTextId(r.verdict);
    m.text = numberProblemText(r.verdict, tag->rule, fieldCaptionOf(edit));
    // Message first, then focus and selection, so that the next thing typed replaces the refused
    // text.
    messageService().inform(m);
    if (edit->isEnabled()) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    }
    return false;
}

bool checkNumberBoxes(QWidget *root)
{
    if (!root)
        return true;
    // Focus order where the boxes are in the chain, then any others.
    QList<QLineEdit *> boxes;
    QWidget *w = root;
    // The focus chain runs through the whole window, hence the isAncestorOf() test. The loop ends
    // when it is back at root.
    do {
        if (auto *edit = qobject_cast<QLineEdit *>(w); edit && tagOf(edit) && root->isAncestorOf(edit))
            boxes << edit;
        w = w->nextInFocusChain();
    } while (w && w != root);
    // Adds the boxes the chain did not reach; contains() keeps each box from being checked twice.
    for (QLineEdit *edit : root->findChildren<QLineEdit *>())
        if (tagOf(edit) && !boxes.contains(edit))
            boxes << edit;
    // Disabled and read-only boxes are passed over, as the user could not correct them. Stopping
    // at the first refusal shows one message, with the focus left on that box.
    for (QLineEdit *edit : std::as_const(boxes))
        if (edit->isEnabled() && !edit->isReadOnly() && !checkNumberBox(edit))
            return false;
    return true;
}

namespace {

// Gives the cell's line edit the rule when it opens and reads the text against the same rule when
// it commits. A refused text returns before setData(), so the model is not touched.
class NumberCellDelegate : public QStyledItemDelegate
{
public:
    NumberCellDelegate(const NumberRule &rule, QObject *parent) : QStyledItemDelegate(parent), m_rule(rule) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            makeNumberBox(edit, m_rule);
        return w;
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Editors that are not line edits, such as the spin box Qt creates for an integer value,
        // commit in the standard way without the rule.
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (!edit) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        const NumberReading r = readNumber(edit->text(), m_rule);
        if (!r.ok() && r.verdict != NumberVerdict::Empty) {
            // Filled in now, while the editor's text and the column are at hand, and copied into
            // the queued call. That call is dropped if the delegate is destroyed first.
            Message m;
            m.id = numberProblemTextId(r.verdict);
            m.text = numberProblemText(r.verdict, m_rule,
                                       model->headerData(index.column(), Qt::Horizontal).toString());
            // After the editor has closed: a message box must not take the
            // focus from an editor that is being committed.
            QMetaObject::invokeMethod(
                const_cast<NumberCellDelegate *>(this), [m] { messageService().inform(m); }, Qt::QueuedConnection);
            return;
        }
        // The model receives the trimmed text, not a number; an emptied editor writes an empty
        // string.
        model->setData(index, edit->text().trimmed(), Qt::EditRole);
    }

private:
    NumberRule m_rule;
};

} // namespace

void setNumberColumn(QAbstractItemView *view, int column, const NumberRule &rule)
{
    // A view does not take ownership of its delegates, so the view is made the parent.
    view->setItemDelegateForColumn(column, new NumberCellDelegate(rule, view));
}

void limitText(QLineEdit *edit, int limit)
{
    auto *current = dynamic_cast<const CharacterLimit *>(edit->validator());
    // 32767 is the default maximum length of a line edit. An installed limiter stays in place with
    // its limit opened wide, since it still passes the text to the validator it wraps.
    if (limit <= 0) {
        edit->setMaxLength(32767);
        if (current)
            const_cast<CharacterLimit *>(current)->limit = std::numeric_limits<int>::max();
        return;
    }
    // A text of n characters has at most 2n UTF-16 units; the validator cuts
    // by characters.
    edit->setMaxLength(2 * limit);
    // Changed in place: wrapping a second limiter around the first would leave the old limit in
    // force, and a box raised from 5 to 10 would still be cut at 5.
    if (current) {
        const_cast<CharacterLimit *>(current)->limit = limit;
        return;
    }
    // The box's earlier validator becomes the inner one; setValidator() does not delete it.
    edit->setValidator(new CharacterLimit(edit, limit, edit->validator()));
}

int textLimitOf(const QLineEdit *edit)
{
    auto *v = dynamic_cast<const CharacterLimit *>(edit ? edit->validator() : nullptr);
    // The largest int is what limitText() leaves behind when a limit is lifted, so it is reported
    // as 0.
    return v && v->limit < std::numeric_limits<int>::max() ? v->limit : 0;
}

void fitToColumn(QWidget *editor, const QString &table, const QString &column)
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit || table.isEmpty() || column.isEmpty())
        return;
    const DecimalColumn c = DecimalColumns::find(table, column);
    if (c.known)
        edit->setProperty("veColumn", QString(table.toUpper() + QLatin1Char('.') + column.toUpper()));
    if (c.textLength > 0) {
        // Only ever tightens: a limit of 20 stays for a column of 50 characters and becomes 10 for
        // a column of 10. A number box keeps its rule even on a text column.
        if (!tagOf(edit) && (textLimitOf(edit) == 0 || textLimitOf(edit) > c.textLength))
            limitText(edit, c.textLength);
        return;
    }
    // A column that is not known as whole, decimal or real number leaves the box as it is.
    if (!c.known || (!c.integral && c.places < 0 && !c.real))
        return;
    if (NumberBoxTag *tag = tagOf(edit)) {
        // The column bounds what the box takes; a box may keep less (cents).
        const NumberRule columnRule = NumberRule::ofColumn(table, column, tag->rule.negative);
        // The stricter side wins: a box of 2 decimals on a column of 4 keeps 2, and a box of 4 on
        // a column of 2 goes down to 2.
        tag->rule.decimals = std::min(tag->rule.decimals, columnRule.decimals);
        tag->rule.integerDigits = std::min(tag->rule.integerDigits, columnRule.integerDigits);
    } else {
        makeNumberBox(edit, table, column, true);
    }
}

namespace {

bool inItemView(const QWidget *w)
{
    for (const QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(p))
            return true;
    return false;
}

// Selects the content of an editor the keyboard moved into.
class SelectOnFocus : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt sends Polish before a widget is first shown, so a length limit set while the form was
        // built is already there.
        if (event->type() == QEvent::Polish) {
            // A length limit of Qt's counts UTF-16 units and may cut an
            // emoji in two: every limited box counts characters instead.
            auto *edit = qobject_cast<QLineEdit *>(watched);
            // The test for an existing limit matters: limitText() sets maxLength to twice the
            // limit, so 10 becomes 20, and a second Polish would otherwise take 20 as the limit.
            // The inner edit of a spin box is left alone.
            if (edit && edit->maxLength() < 32767 && textLimitOf(edit) == 0
                && !qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
                limitText(edit, edit->maxLength());
            return false;
        }
        if (event->type() != QEvent::FocusIn)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // A mouse click is not among these reasons, so the cursor stays where the user clicked.
        const bool keyboard =
            reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
        // A grid hands the focus to a cell's editor itself as its current
        // cell moves.
        if (!keyboard && !(reason == Qt::OtherFocusReason && inItemView(qobject_cast<QWidget *>(watched))))
            return false;
        if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
            // The filter runs before the box handles the event itself; the queued call selects
            // after that, so the box cannot undo it. With an input mask Qt's own cursor placement
            // is kept.
            if (edit->inputMask().isEmpty())
                QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
        } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(watched)) {
            QMetaObject::invokeMethod(spin, &QAbstractSpinBox::selectAll, Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

void installSelectOnKeyboardFocus()
{
    // One filter serves the whole application. The guarded pointer turns null when the application
    // object deletes the filter, and a call made before that object exists does nothing, so a
    // later one can still install it.
    static QPointer<SelectOnFocus> filter;
    if (filter || !qApp)
        return;
    filter = new SelectOnFocus;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

void installEnterMovesFocus(QWidget *form)
{
    auto *filter = new EnterFilter(form);
    // Key presses reach the focused control first; an application filter
    // sees them before any control acts on Enter.
    qApp->installEventFilter(filter);
}

QString helpFile(const QString &programCode)
{
    // ASystemPath has to end with a separator, as none is added here.
    return session().ASystemPath + QStringLiteral("help/") + programCode + QStringLiteral(".htm");
}

namespace {

const char kKeyFieldProperty[] = "veKeyField";

// Bit 1 of AKeyStyle is bold, 2 italic and 4 underline, so 5 gives bold and underlined. Each
// attribute is set on or off, so a former style leaves no trace when the label is drawn again.
void drawKeyField(QLabel *label)
{
    const Session &s = session();
    QFont f = label->font();
    f.setBold(s.AKeyStyle & 1);
    f.setItalic(s.AKeyStyle & 2);
    f.setUnderline(s.AKeyStyle & 4);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colorFromWin(s.AKeyColor));
    label->setPalette(p);
}

} // namespace

void markKeyField(QLabel *label)
{
    // The property is how applyKeyFieldStyle() finds the label again after the style has changed.
    label->setProperty(kKeyFieldProperty, true);
    drawKeyField(label);
}

void applyKeyFieldStyle(QWidget *root)
{
    for (QLabel *label : root->findChildren<QLabel *>())
        if (label->property(kKeyFieldProperty).toBool())
            drawKeyField(label);
}

bool openHelp(const QString &programCode)
{
    if (programCode.isEmpty())
        return false;
    const QString file = helpFile(programCode);
    if (!QFileInfo::exists(file))
        return false;
    // The path is made absolute because a relative one would give a URL without a full location.
    const QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    if (urlOpener())
        return urlOpener()(url);
    return QDesktopServices::openUrl(url);
}

void setUrlOpener(std::function<bool(const QUrl &)> opener)
{
    urlOpener() = std::move(opener);
}

} // namespace ck

namespace Commfun {

namespace {
void filterKey(ck::DigitFilter kind, QObject *sender, QChar &key)
{
    QString text;
    int cursor = 0, selected = 0;
    if (auto *edit = qobject_cast<QLineEdit *>(sender)) {
        text = edit->text();
        // acceptsKey() counts the selection from the cursor, but the real cursor may be at its far
        // end. With all of "-12" selected it can be at 3; taking the start, 0, lets a new minus
        // replace the text.
        cursor = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        selected = edit->hasSelectedText() ? int(edit->selectedText().size()) : 0;
    }
    if (!ck::acceptsKey(kind, text, cursor, selected, key))
        key = QChar();
}
} // namespace

void ValidInteger(QObject *sender, QChar &key)
{
    filterKey(ck::DigitFilter::Integer, sender, key);
}

void ValidFloat(QObject *sender, QChar &key)
{
    filterKey(ck::DigitFilter::Float, sender, key);
}

} // namespace Commfun
