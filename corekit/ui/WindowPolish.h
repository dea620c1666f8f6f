// What every window of the programs gets as it shows, however its form
// built it, so no form has to remember it:
//
// - Column captions show whole: a column of a grid, list or tree is made at
//   least as wide as its caption (with room for the sort mark where the
//   header shows one) whenever its captions or columns change. A column the
//   user narrowed by hand, or one a saved grid layout gave its width, keeps
//   the width it was given.
// - Input controls carry a name for screen readers and UI automation: a
//   control that has none takes the text of the label that stands for it
//   (the label beside it in its form or grid layout becomes its buddy, so its
//   mnemonic works too).
#pragma once

#include <QtCore/QString>

class QApplication;
class QHeaderView;
class QWidget;

namespace ck {

// Applies the above to every window `app` shows from now on. Called once by
// the programs' application object and by the widget tests' main().
void installWindowPolish(QApplication *app);

// Keeps the captions of `header` whole from now on (done for every header
// of a window that shows; for a header shown outside of one).
void keepCaptionsWhole(QHeaderView *header);

// Marks the column `logical` of `header` as sized on purpose (by the user or
// a saved layout): it keeps its width even when narrower than its caption.
void markColumnSized(QHeaderView *header, int logical);

// The least width that shows the caption of column `logical` whole.
int captionWidth(const QHeaderView *header, int logical);

// Gives every input control of `window` without an accessible name the text
// of its label (done for every window that shows).
void nameControls(QWidget *window);

} // namespace ck
