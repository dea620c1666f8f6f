/*
 * Opens registered forms by class name and finds open MDI workbenches by their code. An opening
 * passes from the registry lookup through the optional right check to creation inside a try block,
 * and ends either as a subwindow of the MDI area or in a modal run whose outcome becomes 1 or 0.
 * The modal run must learn the form's query-again property before the form is gone, so an event
 * filter copies it on closing. Static initialisation also hooks the right check into the form
 * registry.
 */
#include "corekit/ui/FormRegistryUi.h"

#include "corekit/base/DbError.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/NotInstalled.h"
#include "corekit/core/Session.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/ClickGuard.h"

#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

namespace ck {

namespace {

// "TTas510_01Form" -> "TAS510": the text between the leading 'T' and the
// first '_'.
QString programCodeOf(const QString &className)
{
    QString code = className;
    if (code.startsWith(QLatin1Char('T'), Qt::CaseInsensitive))
        code.remove(0, 1);
    const qsizetype underscore = code.indexOf(QLatin1Char('_'));
    if (underscore >= 0)
        code.truncate(underscore);
    return code.toUpper();
}

QString workbenchCodeOf(const QWidget *w)
{
    // The property takes precedence, even when it holds an empty text; without it the first six
    // characters of the object name serve as the code.
    const QVariant code = w->property(kWorkbenchCodeProperty);
    if (code.isValid())
        return code.toString();
    return w->objectName().left(6);
}

QMdiArea *findMdiArea(QWidget *preferred)
{
    // With no active window `preferred` is null and the search goes straight to the application's
    // top-level windows.
    if (preferred) {
        QWidget *window = preferred->window();
        if (auto *area = window->findChild<QMdiArea *>())
            return area;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (auto *area = w->findChild<QMdiArea *>())
            return area;
    }
    return nullptr;
}

// Records what a form says about querying again when it closes, in case it
// deletes itself on the way.
class CloseWatcher : public QObject
{
public:
    CloseWatcher(QWidget *form, QEventLoop *loop) : m_loop(loop) { form->installEventFilter(this); }
    QVariant queryAgain;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A hide from the window system (minimising) is no close.
        const bool closing = event->type() == QEvent::Close
            || (event->type() == QEvent::Hide && !event->spontaneous());
        if (closing) {
            queryAgain = watched->property(kQueryAgainProperty);
            // A Close event can still be refused by the form, so the loop ends on the hide that
            // follows an accepted one. Dialogs pass no loop, as exec() runs its own.
            if (m_loop && event->type() == QEvent::Hide)
                m_loop->quit();
        }
        return false;
    }

private:
    QEventLoop *m_loop;
};

int runModal(QWidget *form)
{
    QPointer<QWidget> guard(form);
    // The form must outlive its closing so that its property can be read; the delete further down
    // frees it instead. A form that deletes itself all the same is noticed through `guard`.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    guardOpeningClick(form);

    bool accepted = false;
    QVariant queryAgain;
    if (auto *dialog = qobject_cast<QDialog *>(form)) {
        CloseWatcher watcher(form, nullptr);
        QObject::connect(dialog, &QDialog::finished, dialog,
                         [&](int) { queryAgain = dialog->property(kQueryAgainProperty); });
        accepted = dialog->exec() == QDialog::Accepted;
        if (!queryAgain.isValid())
            queryAgain = watcher.queryAgain;
    } else {
        QEventLoop loop;
        CloseWatcher watcher(form, &loop);
        QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
        form->setWindowFlag(Qt::Window, true);
        form->setWindowModality(Qt::ApplicationModal);
        form->show();
        // A form that closed or deleted itself during show() is not waited for, since nothing
        // would be left to end the loop.
        if (guard && form->isVisible())
            loop.exec(QEventLoop::DialogExec);
        queryAgain = guard ? form->property(kQueryAgainProperty) : watcher.queryAgain;
        if (guard)
            form->removeEventFilter(&watcher);
    }
    delete guard.data();

    // An explicit property outranks the dialog result: a dialog accepted with the property set to
    // false gives 0.
    if (queryAgain.isValid())
        return queryAgain.toBool() ? 1 : 0;
    return accepted ? 1 : 0;
}

// Every form made by class name passes the right check.
[[maybe_unused]] const bool kOpenCheckInstalled = [] {
    FormRegistry::instance().setOpenCheck(&checkFormRight);
    return true;
}();

} // namespace

bool checkFormRight(const QString &className)
{
    TSYSDM *dm = SYSDM();
    if (!dm || !dm->ADOC.isOpen())
        return true;
    try {
        if (mayOpenForm(dm->ADOC, className))
            return true;
    } catch (const DbError &e) {
        // A failed lookup of the right counts as a refusal, with the database error shown in place
        // of the usual message.
        Commfun::ShowError(e);
        return false;
    }
    showAbout(Message::Kind::Info, QStringLiteral("CKC10002003"), programOfClass(className), className);
    return false;
}

QWidget *findWorkbench(const QString &code)
{
    // A blank code is refused at once, as it would otherwise match a widget that has neither the
    // property nor an object name.
    const QString wanted = code.trimmed();
    if (wanted.isEmpty())
        return nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        const QList<QMdiArea *> areas = window->findChildren<QMdiArea *>();
        for (QMdiArea *area : areas) {
            const QList<QMdiSubWindow *> subs = area->subWindowList();
            for (QMdiSubWindow *sub : subs) {
                QWidget *w = sub->widget() ? sub->widget() : sub;
                if (workbenchCodeOf(w).compare(wanted, Qt::CaseInsensitive) == 0)
                    return w;
            }
        }
    }
    return nullptr;
}

} // namespace ck

namespace Commfun {

int CreateFormInPackage(const QString &className, bool flag)
{
    ck::FormRegistry &registry = ck::FormRegistry::instance();
    if (!registry.contains(className)) {
        ck::showNotInstalled(className);
        return 0;
    }
    if (flag) {
        if (!ck::checkFormRight(className))
            return 0;
        // Set before the form is created, so a constructor can already read it; it stays set when
        // the creation then fails.
        ck::session().AProgramID = ck::programCodeOf(className);
    }

    QWidget *parent = QApplication::activeWindow();
    QWidget *form = nullptr;
    // Forms read their data when they are created; a failure there ends here
    // with a message instead of unwinding through the caller's event handler.
    try {
        form = registry.createUnchecked(className, parent);
    } catch (const ck::DbError &e) {
        Commfun::ShowError(e);
        return 0;
    } catch (const std::exception &e) {
        ck::showAbout(ck::Message::Kind::Error, QStringLiteral("CKC10002002"), ck::programOfClass(className),
                      className + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        return 0;
    }
    if (!form) {
        ck::showNotInstalled(className);
        return 0;
    }

    if (form->property(ck::kMdiChildProperty).toBool()) {
        if (QMdiArea *area = ck::findMdiArea(parent)) {
            // Nothing waits for an MDI form, so it is told to delete itself when closed.
            form->setAttribute(Qt::WA_DeleteOnClose, true);
            QMdiSubWindow *sub = area->addSubWindow(form);
            sub->show();
            area->setActiveSubWindow(sub);
            return 0;
        }
        // No main window to hold it: show it like any other form.
    }
    return ck::runModal(form);
}

bool IsWorkBench(const QString &code)
{
    QWidget *w = ck::findWorkbench(code);
    if (!w)
        return false;
    // findWorkbench returns the inner widget, or the subwindow itself when that holds none, so
    // both cases are resolved here.
    auto *sub = qobject_cast<QMdiSubWindow *>(w);
    if (!sub)
        sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    if (sub) {
        if (sub->isMinimized())
            sub->showMaximized();
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        sub->raise();
    }
    QWidget *window = w->window();
    window->raise();
    window->activateWindow();
    return true;
}

} // namespace Commfun
