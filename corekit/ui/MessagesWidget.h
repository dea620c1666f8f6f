// The message service on screen: Qt message boxes over the active window.
// A widget program makes it its default service at start-up
// (ck::setDefaultMessageService; ck::Application does so).
#pragma once

#include "corekit/core/Messages.h"

namespace ck {

MessageService &widgetMessageService();

// The caption of the boxes; empty (the default) gives the application's
// display name, else its name.
void setMessageBoxTitle(const QString &title);

} // namespace ck
