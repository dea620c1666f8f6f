// First, prior, next and last over a list form's data, enabled by where
// the current row stands (first and prior off on the first row, next and
// last off on the last, all off on an empty list).
#pragma once

class QAction;

namespace ck {

class TBas200_GridForm;

struct NavigationActions
{
    QAction *first = nullptr;
    QAction *prior = nullptr;
    QAction *next = nullptr;
    QAction *last = nullptr;
};

// Adds the four actions to `form` ("ActFirst" .. "ActLast", captions
// "COM00005001" .. "COM00005004") before `before` on its tool bar and keeps
// them enabled as the current row moves.
NavigationActions addNavigationActions(TBas200_GridForm &form, QAction *before);
// Enables the actions for the current row of the form's list data (all off
// when `editing`).
void updateNavigationActions(const NavigationActions &actions, TBas200_GridForm &form, bool editing = false);

} // namespace ck
