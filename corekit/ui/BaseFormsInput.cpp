#include "corekit/ui/BaseFormsInput.h"

#include "corekit/base/Colour.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"

#include <QtCore/QFileInfo>
#include <QtGui/QDesktopServices>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>

namespace ck {

void showProblem(const FieldProblem &problem, QWidget *widget)
{
    Commfun::ShowMsg(problem.textId, 0);
    if (widget && widget->isEnabled())
        widget->setFocus(Qt::OtherFocusReason);
}

bool acceptsKey(DigitFilter kind, const QString &text, int cursor, int selected, QChar key)
{
    if (key.isNull() || key.unicode() < 0x20 || key.unicode() == 0x7f)
        return true;
    if (key.isDigit() && key.unicode() < 0x80)
        return true;
    if (kind == DigitFilter::Integer)
        return false;
    // What the text keeps of itself once the typed key replaces the selection.
    const QString kept = text.left(cursor) + text.mid(cursor + selected);
    if (key == QLatin1Char('.'))
        return !kept.contains(QLatin1Char('.')) && !(cursor == 0 && kept.startsWith(QLatin1Char('-')));
    if (key == QLatin1Char('-'))
        return cursor == 0 && !kept.startsWith(QLatin1Char('-'));
    return false;
}

namespace {

class DigitKeyFilter : public QObject
{
public:
    DigitKeyFilter(QLineEdit *edit, DigitFilter kind) : QObject(edit), m_kind(kind) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *edit = static_cast<QLineEdit *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        const QString t = key->text();
        if (t.isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        const int len = edit->hasSelectedText() ? int(edit->selectedText().size()) : 0;
        for (const QChar c : t)
            if (!acceptsKey(m_kind, edit->text(), start, len, c))
                return true;
        return false;
    }

private:
    DigitFilter m_kind;
};

bool acceptsText(DigitFilter kind, const QString &text)
{
    QString built;
    for (const QChar c : text) {
        if (!acceptsKey(kind, built, int(built.size()), 0, c))
            return false;
        built.append(c);
    }
    return true;
}

class EnterFilter : public QObject
{
public:
    explicit EnterFilter(QWidget *form) : QObject(form), m_form(form) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || w->window() != m_form)
            return false;
        if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)
            || qobject_cast<QAbstractItemView *>(w))
            return false;
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            Q_EMIT edit->editingFinished();
        QWidget *next = w->nextInFocusChain();
        while (next && next != w
               && (!next->isVisible() || !next->isEnabled() || !(next->focusPolicy() & Qt::TabFocus)
                   || next->window() != m_form))
            next = next->nextInFocusChain();
        if (next && next != w)
            next->setFocus(Qt::TabFocusReason);
        return true;
    }

private:
    QWidget *m_form;
};

std::function<bool(const QUrl &)> &urlOpener()
{
    static std::function<bool(const QUrl &)> opener;
    return opener;
}

} // namespace

void installDigitFilter(QLineEdit *edit, DigitFilter kind)
{
    edit->installEventFilter(new DigitKeyFilter(edit, kind));
    // Pasted or dropped text: the whole text must pass, or the edit is undone.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, kind](const QString &text) {
        if (!acceptsText(kind, text))
            edit->undo();
    });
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
    return session().ASystemPath + QStringLiteral("help/") + programCode + QStringLiteral(".htm");
}

namespace {

const char kKeyFieldProperty[] = "veKeyField";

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
