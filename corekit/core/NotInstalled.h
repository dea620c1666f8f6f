// How a form class is named to the user when it cannot be opened: by the
// program it belongs to, never by the class name.
#pragma once

#include <QtCore/QString>

namespace ck {

// The program of form class "T" + code + "_nnForm" as the user knows it: its
// caption and code ("Tasks (TAS510)"), the code alone when it has no
// caption; empty for a class name that carries no code.
QString programOfClass(const QString &className);

// Says that no loaded package registers the form class `className`
// ("CKC10002001"): the second line names the program as the user knows it,
// its caption and code ("T" + code + "_01Form"); the class name itself goes
// into the folded-away detail.
void showNotInstalled(const QString &className);

} // namespace ck
