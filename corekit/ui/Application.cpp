#include "corekit/ui/Application.h"

#include "corekit/base/DbError.h"
#include "corekit/core/Messages.h"
#include "corekit/ui/BaseFormsInput.h"

namespace ck {

namespace {

constexpr char kActionFailed[] = "CKU10006001";

} // namespace

void showActionFailure()
{
    try {
        throw;
    } catch (const Abort &) {
    } catch (const DbError &e) {
        Commfun::ShowError(e);
    } catch (...) {
        Commfun::ShowError(QString::fromLatin1(kActionFailed), describeCurrentException());
    }
}

Application::Application(int &argc, char **argv) : GuardedApplication<QApplication>(argc, argv, &showActionFailure)
{
}

} // namespace ck
