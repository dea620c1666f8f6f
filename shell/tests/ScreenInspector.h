// The look at one screen that the screen check and the program walk share:
// the faults a user meets on a window as it shows now.
//
// Faults: a bare text id (or field name), an internal form class name or an
// empty text where a caption belongs; an input control, grid or tree too
// small to use, outside its window or covered by a sibling; a label or
// button whose text is cut off; a tool bar hiding buttons; a window larger
// than the screen; a column header or chart label narrower than its text;
// text in the other script than the session's language (CJK in English,
// Latin words in Chinese) unless it is data, a code or an allowed word; a
// tool button without an icon of its own; an input control without an
// accessible name.
#pragma once

#include <QtCore/QRect>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QObject;
class QWidget;

namespace ck {
class Connection;
}

namespace ck::test {

// The first word of `text` that is a text id never turned into a text
// ("TAS51001002", "Tasks.TAS510003", a field name "T510_001") or a form's
// class name ("TTas510_01Form"); empty when there is none.
QString bareIdIn(const QString &text);

// The texts that are data and may show in any language: every text of the
// account set's rows and the names of its company and user. The language
// check leaves words found in them alone.
void setDataTexts(const QSet<QString> &texts);
QSet<QString> dataTextsOf(ck::Connection &db);

// The words of `text` in the wrong script for `language` (a ck::Lang... id),
// leaving data, codes and the allowed words alone; empty when there is none.
QString foreignWordIn(const QString &text, int language);

// "<class> <object name>", for fault texts.
QString describeObject(const QObject *o);

// The faults of `window` as it shows now on a screen of `screen`'s size, in
// `language` (0: the session's).
QStringList inspectScreen(QWidget *window, const QRect &screen, int language = 0);

} // namespace ck::test
