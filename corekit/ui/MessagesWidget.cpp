// The message service shown on screen: Qt message boxes over the active
// window, captioned with the application title.
#include "corekit/ui/MessagesWidget.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

namespace ck {

namespace {

// One title shared by the setter and the boxes. It is read as each box is made, so a change shows
// from the next box on.
QString &boxTitle()
{
    static QString title;
    return title;
}

// Message boxes need a QApplication, so each method hands over to the console service when the
// program has none.
class WidgetMessageService final : public MessageService
{
public:
    void inform(const Message &message) override
    {
        if (!hasWidgets())
            return consoleMessageService().inform(message);
        QMessageBox box(QMessageBox::Information, title(), message.text, QMessageBox::Ok, parentWindow());
        // Otherwise Qt would guess the format, and a text with tags in it could be drawn as rich
        // text.
        box.setTextFormat(Qt::PlainText);
        if (!message.detail.isEmpty())
            box.setDetailedText(message.detail);
        box.exec();
    }

    int ask(const Message &message) override
    {
        if (!hasWidgets())
            return consoleMessageService().ask(message);
        QMessageBox box(QMessageBox::Question, title(), message.text, QMessageBox::Yes | QMessageBox::No,
                        parentWindow());
        box.setTextFormat(Qt::PlainText);
        // Decides what Enter answers; Escape answers No either way.
        box.setDefaultButton(message.defaultNo ? QMessageBox::No : QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        box.exec();
        // Only a click on Yes counts as yes, and every other way out is a no.
        return box.clickedButton() == box.button(QMessageBox::Yes) ? kAnswerYes : kAnswerNo;
    }

    void error(const Message &message) override
    {
        if (!hasWidgets())
            return consoleMessageService().error(message);
        QMessageBox box(QMessageBox::Critical, title(), message.text, QMessageBox::Ok, parentWindow());
        box.setTextFormat(Qt::PlainText);
        if (!message.detail.isEmpty())
            box.setDetailedText(message.detail);
        box.exec();
    }

private:
    // Also false before the application object exists, as the cast of a null pointer is null.
    static bool hasWidgets() { return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr; }

    static QString title()
    {
        // The title that was set comes first, then the display name, then the plain application
        // name.
        if (!boxTitle().isEmpty())
            return boxTitle();
        QString t = QGuiApplication::applicationDisplayName();
        return t.isEmpty() ? QCoreApplication::applicationName() : t;
    }

    static QWidget *parentWindow()
    {
        // An open modal dialog goes first, so the box lies over it and not behind. With no active
        // window the result is null and the box stands alone.
        if (QWidget *w = QApplication::activeModalWidget())
            return w;
        return QApplication::activeWindow();
    }
};

} // namespace

MessageService &widgetMessageService()
{
    static WidgetMessageService service;
    return service;
}

void setMessageBoxTitle(const QString &title)
{
    boxTitle() = title;
}

} // namespace ck
