// A window opened by a click must not take that click's own events. A form
// opened inside a mouse handler (a double click on a row, the release on
// Open) appears under the pointer while the events of the same click are
// still to come: the release of the press that opened it, the second press
// of a double click. Landing on whatever button of the new window lies at
// that spot, they would press it (Delete, Locate, ...).
//
// Every way CoreKit opens a form or dialog (ck::runModal, the forms opened
// by class name) guards the new window: within the double-click interval of
// the opening click, a mouse press or double click near the spot of that
// click is dropped, and so is a release whose press the window never saw.
// A click anywhere else, or after the interval, reaches the window as usual.
#pragma once

class QWidget;

namespace ck {

// Guards `window` (a top-level form or dialog about to be shown) when the
// last mouse button event lies within the double-click interval or a
// button is held; otherwise nothing. The guard ends with the window.
void guardOpeningClick(QWidget *window);

} // namespace ck
