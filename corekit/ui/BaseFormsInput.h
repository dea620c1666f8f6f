// Input rules shared by every form: showing a failed check, key filters for
// number boxes, Enter moving the focus, F1 opening the help page.
#pragma once

#include "corekit/base/FieldProblem.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariant>

#include <functional>

class QLabel;
class QLineEdit;
class QWidget;

namespace ck {

// Shows the message of `problem` (a text id) and gives the focus to `widget`.
void showProblem(const FieldProblem &problem, QWidget *widget);

// --- number boxes -------------------------------------------------------------

enum class DigitFilter { Integer, Float };

// Whether `key` may be typed into a box holding `text` with the cursor at
// `cursor` and `selected` characters selected from there. Integer: digits;
// Float: digits, one decimal point and a leading minus. Control characters
// (backspace) always pass.
bool acceptsKey(DigitFilter kind, const QString &text, int cursor, int selected, QChar key);

// Filters the keys typed into `edit` (pasted text is checked as a whole).
void installDigitFilter(QLineEdit *edit, DigitFilter kind);

// --- key fields -----------------------------------------------------------------

// Marks `label` as naming a key field (one a record cannot be saved without)
// and draws it in the session's key-field style: bold, italic and underline
// exactly as AKeyStyle says, in the colour AKeyColor.
void markKeyField(QLabel *label);
// Draws every key-field label under `root` in the session's current style,
// after the system parameters changed it.
void applyKeyFieldStyle(QWidget *root);

// --- Enter and F1 -----------------------------------------------------------------

// Enter in `form` moves the focus to the next control, except on buttons and
// in multi-line editors, where it keeps its usual meaning.
void installEnterMovesFocus(QWidget *form);

// Opens help/<programCode>.htm of the home folder in the desktop's browser
// when the file exists. False when there is no such page.
bool openHelp(const QString &programCode);
// The page openHelp() looks for.
QString helpFile(const QString &programCode);
// Replaces the call that opens a URL (tests record it); nullptr restores the
// desktop's browser.
void setUrlOpener(std::function<bool(const QUrl &)> opener);

} // namespace ck

namespace Commfun {

// Key filters of entry boxes (the KeyPress handlers of the forms): `key`
// becomes a null character when it may not be typed into `sender` (a
// QLineEdit; any other sender is judged on an empty text).
void ValidInteger(QObject *sender, QChar &key);
void ValidFloat(QObject *sender, QChar &key);

} // namespace Commfun
