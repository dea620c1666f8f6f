// The message service shown on screen: Qt message boxes over the active
// window, captioned with the application title.
#include "corekit/core/Messages.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <cstdio>

namespace ck {

namespace {

class WidgetMessageService final : public MessageService
{
public:
    void inform(const Message &message) override
    {
        if (!hasWidgets()) {
            printFallback("information", message);
            return;
        }
        QMessageBox box(QMessageBox::Information, title(), message.text, QMessageBox::Ok, parentWindow());
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }

    int ask(const Message &message) override
    {
        if (!hasWidgets()) {
            printFallback("question", message);
            return kAnswerNo;
        }
        QMessageBox box(QMessageBox::Question, title(), message.text, QMessageBox::Yes | QMessageBox::No,
                        parentWindow());
        box.setTextFormat(Qt::PlainText);
        box.setDefaultButton(message.defaultNo ? QMessageBox::No : QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        box.exec();
        return box.clickedButton() == box.button(QMessageBox::Yes) ? kAnswerYes : kAnswerNo;
    }

    void error(const Message &message) override
    {
        if (!hasWidgets()) {
            printFallback("error", message);
            return;
        }
        QMessageBox box(QMessageBox::Critical, title(), message.text, QMessageBox::Ok, parentWindow());
        box.setTextFormat(Qt::PlainText);
        if (!message.detail.isEmpty())
            box.setDetailedText(message.detail);
        box.exec();
    }

private:
    static bool hasWidgets() { return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr; }

    static QString title()
    {
        QString t = QGuiApplication::applicationDisplayName();
        return t.isEmpty() ? QCoreApplication::applicationName() : t;
    }

    static QWidget *parentWindow()
    {
        if (QWidget *w = QApplication::activeModalWidget())
            return w;
        return QApplication::activeWindow();
    }

    // Without a widget application there is no one to click: say it on
    // stderr so the text is not lost.
    static void printFallback(const char *what, const Message &message)
    {
        std::fprintf(stderr, "%s: %s\n", what, qPrintable(message.text));
        if (!message.detail.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(message.detail));
    }
};

} // namespace

MessageService &detail::widgetMessageService()
{
    static WidgetMessageService service;
    return service;
}

} // namespace ck
