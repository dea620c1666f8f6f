// The look at one screen that the screen check and the program walk share:
// the faults a user meets on a window as it shows now.
//
// Faults: a bare text id (or field name), an internal form class name or an
// empty text where a caption belongs; an input control, grid or tree too
// small to use, outside its window or covered by a sibling; a label or
// button whose text is cut off; a tool bar hiding buttons; a window larger
// than the screen.
#pragma once

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QObject;
class QWidget;

namespace ck::test {

// The first word of `text` that is a text id never turned into a text
// ("TAS51001002", "Tasks.TAS510003", a field name "T510_001") or a form's
// class name ("TTas510_01Form"); empty when there is none.
QString bareIdIn(const QString &text);

// "<class> <object name>", for fault texts.
QString describeObject(const QObject *o);

// The faults of `window` as it shows now on a screen of `screen`'s size.
QStringList inspectScreen(QWidget *window, const QRect &screen);

} // namespace ck::test
