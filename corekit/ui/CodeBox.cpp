/*
 * Joins a line edit and a picker button into one field for a record code. The button and F4 both
 * end in pick(), which runs the picker over the lookup set by setLookup and copies the code from
 * the lookup's current row. An event filter on the line edit catches F4 and turns focus changes
 * made by the user into left().
 */
#include "corekit/ui/CodeBox.h"

#include "corekit/data/DataSet.h"
#include "corekit/ui/VeSelData.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

namespace ck {

CodeBox::CodeBox(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_edit = new QLineEdit(this);
    m_button = new QToolButton(this);
    m_button->setText(QStringLiteral("..."));
    m_button->setAccessibleName(QStringLiteral("..."));
    // Clicking the button keeps the focus in the edit, so opening the picker does not count as
    // leaving the box.
    m_button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    setFocusProxy(m_edit);
    m_edit->installEventFilter(this);
    connect(m_button, &QToolButton::clicked, this, [this] { pick(); });
}

void CodeBox::setLookup(DataSet *lookup, const QString &codeField, const QList<GridColumn> &columns)
{
    // Only the pointer is kept, so the data set must outlive its use here. Until it is set, pick()
    // does nothing and returns false.
    m_lookup = lookup;
    m_codeField = codeField;
    m_columns = columns;
}

QString CodeBox::code() const
{
    return m_edit->text().trimmed();
}

void CodeBox::setCode(const QString &code)
{
    m_edit->setText(code);
}

void CodeBox::setMaxLength(int length)
{
    m_edit->setMaxLength(length);
}

bool CodeBox::pick()
{
    if (!m_lookup)
        return false;
    m_edit->setFocus(Qt::OtherFocusReason);
    TVeSelDataForm picker(window());
    picker.OpenSelData(m_lookup, nullptr, m_columns);
    if (picker.ShowModal() != kModalOk)
        return false;
    // The text is set before picked() is emitted, so receivers already find the new code in the
    // box and the chosen row current in the lookup.
    m_edit->setText(m_lookup->value(m_codeField).toString().trimmed());
    Q_EMIT picked();
    return true;
}

bool CodeBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F4) {
            pick();
            return true;
        }
        // Focus moved by the user only: a message box or the form placing
        // the focus is no leaving.
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason)
                Q_EMIT left();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ck
