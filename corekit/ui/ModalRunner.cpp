#include "corekit/ui/ModalRunner.h"

#include "corekit/ui/ClickGuard.h"

#include <QtWidgets/QDialog>

namespace ck {

namespace {
ModalRunner &runnerSlot()
{
    static ModalRunner runner;
    return runner;
}
} // namespace

int runModal(QDialog &dialog)
{
    // A copy: the runner may open a dialog of its own that installs another.
    const ModalRunner runner = runnerSlot();
    guardOpeningClick(&dialog);
    return runner ? runner(dialog) : dialog.exec();
}

ModalRunner setModalRunner(ModalRunner runner)
{
    ModalRunner previous = std::move(runnerSlot());
    runnerSlot() = std::move(runner);
    return previous;
}

} // namespace ck
