/*
 * Makes a registered form and hands it out both as a widget and as a DrivenList, or deletes it
 * when it cannot be driven.
 */
#include "corekit/ui/DrivenList.h"

#include "corekit/core/FormRegistry.h"

#include <QtWidgets/QWidget>

namespace ck {

DrivenList::~DrivenList() = default;

QWidget *createDrivenList(const QString &className, QWidget *parent, DrivenList *&drive, bool *refused)
{
    drive = nullptr;
    QWidget *form = FormRegistry::instance().create(className, parent, refused);
    // A null form also casts to null, and deleting null does nothing.
    drive = dynamic_cast<DrivenList *>(form);
    if (!drive) {
        delete form;
        return nullptr;
    }
    return form;
}

} // namespace ck
