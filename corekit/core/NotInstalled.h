// How a form class is named to the user when it cannot be opened: by the
// program it belongs to, never by the class name.
#pragma once

#include <QtCore/QString>

namespace ck {

// The program of form class "T" + code + "_nnForm" as the user knows it: its
// caption and code ("Tasks (TAS510)"), the code alone when it has no
// caption; empty for a class name that carries no code.
QString programOfClass(const QString &className);

// True for a program code ("RES500") that the workbenches name but whose form
// only a package that is not part of this system registers.
bool isOutsideSystem(const QString &program);

// Says that no loaded package registers the form class `className`: that the
// program is not part of this system ("CKC10002004") for a program of
// isOutsideSystem, else that it is not installed or its module not loaded
// ("CKC10002001"). The second line names the program as the user knows it,
// its caption and code ("T" + code + "_01Form"); the class name itself goes
// into the folded-away detail.
void showNotInstalled(const QString &className);

} // namespace ck
