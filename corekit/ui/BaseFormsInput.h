// Input rules shared by every form: showing a failed check, key filters for
// number boxes, Enter moving the focus, F1 opening the help page.
#pragma once

#include "corekit/base/FieldProblem.h"
#include "corekit/base/NumberInput.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariant>

#include <functional>
#include <optional>

class QAbstractItemView;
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

// Makes `edit` a number box of `kind`: Integer takes whole numbers without
// a sign, Float numbers of four decimals with a sign (see makeNumberBox).
void installDigitFilter(QLineEdit *edit, DigitFilter kind);

// Makes `edit` a number box of `rule` (right-aligned). What is typed stays as
// typed, nothing is dropped or changed; checkNumberBox() refuses a text the
// rule does not take with a message naming the field and what it takes.
void makeNumberBox(QLineEdit *edit, const NumberRule &rule);
// The same with the rule of column `column` of `table` (decimals and digits
// from the table definitions; a minus only when `negative`).
void makeNumberBox(QLineEdit *edit, const QString &table, const QString &column, bool negative = false);
// The rule of a number box; nullopt for any other widget.
std::optional<NumberRule> numberRuleOf(const QWidget *edit);
// What names a control in messages: the text of the label whose buddy it
// is, else its accessible name, else its object name.
QString fieldCaptionOf(const QWidget *control);
// The message for the text of number box `edit`; empty when the box takes
// it (an empty box included: whether a value is required is the form's).
QString numberBoxProblem(const QLineEdit *edit);
// Checks `edit`: true when it takes its text; otherwise shows the message,
// selects the text, gives the box the focus and returns false.
bool checkNumberBox(QLineEdit *edit);
// checkNumberBox() for every enabled, writable number box under `root`, in
// the order of the focus chain; false at the first refused. Forms call it
// before they read their boxes to save.
bool checkNumberBoxes(QWidget *root);

// Makes column `column` of the grid `view` take numbers of `rule`: its
// editor is a number box, and a text the rule does not take is refused with
// the message naming the column (by its header) as the editor closes; the
// cell keeps what it held.
void setNumberColumn(QAbstractItemView *view, int column, const NumberRule &rule);

// --- text boxes -----------------------------------------------------------------

// Limits `edit` to `characters` characters as a user counts them (a pair of
// surrogates, an emoji, is one; one is never cut in two). 0: no limit.
void limitText(QLineEdit *edit, int characters);
// The limit set by limitText(); 0 when none.
int textLimitOf(const QLineEdit *edit);
// Fits a bound box to its column: a text box is limited to the column's
// characters, a number box takes no more decimals and digits than the
// column keeps (keeping its own sign rule), a plain box of a number column becomes a number box
// that takes a sign. Nothing for other widgets or unknown columns. A box of
// a known column carries it as property "veColumn" ("TABLE.COLUMN").
void fitToColumn(QWidget *editor, const QString &table, const QString &column);

// --- keyboard -----------------------------------------------------------------

// Makes every line edit and spin box reached by the keyboard (Tab, Backtab,
// a shortcut, a grid moving to its cell) select its content, so typing
// replaces it, and turns every box's length limit into one that counts
// characters (limitText()); installed once for the application by the base
// forms.
void installSelectOnKeyboardFocus();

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
