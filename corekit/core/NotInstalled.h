// The message for a form class that no loaded package registers.
#pragma once

#include <QtCore/QString>

namespace ck {

// Says that no loaded package registers the form class `className`
// ("CKC10002001"): the second line names the program as the user knows it,
// its caption and code ("T" + code + "_01Form"); the class name itself goes
// into the folded-away detail.
void showNotInstalled(const QString &className);

} // namespace ck
