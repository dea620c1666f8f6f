// How CoreKit's forms show the dialogs they open (a wizard from a list, the
// formula editor from a wizard): modally, through one runner that tests
// replace to fill in and answer the dialog instead of showing it.
#pragma once

#include <functional>

class QDialog;

namespace ck {

using ModalRunner = std::function<int(QDialog &dialog)>;

// Shows `dialog` modally and returns its result (the installed runner's
// answer when one is installed).
int runModal(QDialog &dialog);
// Installs `runner` (nullptr: QDialog::exec) and returns the one before.
ModalRunner setModalRunner(ModalRunner runner);

// Installs a runner for its lifetime.
class ScriptedModals
{
public:
    explicit ScriptedModals(ModalRunner runner) : m_previous(setModalRunner(std::move(runner))) {}
    ~ScriptedModals() { setModalRunner(std::move(m_previous)); }
    ScriptedModals(const ScriptedModals &) = delete;
    ScriptedModals &operator=(const ScriptedModals &) = delete;

private:
    ModalRunner m_previous;
};

} // namespace ck
