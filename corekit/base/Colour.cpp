/*
 * Converts between stored Windows colour integers and QColor. A system colour is resolved through
 * the palette when read and written back as plain red, green and blue, so a round trip fixes it at
 * its current shade.
 */
#include "corekit/base/Colour.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

namespace ck {

namespace {

QColor systemColor(int index)
{
    // Windows COLOR_* indexes that stored values use.
    const QPalette pal = qGuiApp ? QGuiApplication::palette() : QPalette();
    switch (index) {
    case 5:  return pal.color(QPalette::Base);            // COLOR_WINDOW
    case 8:  return pal.color(QPalette::Text);            // COLOR_WINDOWTEXT
    case 15: return pal.color(QPalette::Button);          // COLOR_BTNFACE
    case 18: return pal.color(QPalette::ButtonText);      // COLOR_BTNTEXT
    case 13: return pal.color(QPalette::Highlight);       // COLOR_HIGHLIGHT
    case 14: return pal.color(QPalette::HighlightedText); // COLOR_HIGHLIGHTTEXT
    case 17: return pal.color(QPalette::Disabled, QPalette::Text); // COLOR_GRAYTEXT
    case 24: return pal.color(QPalette::ToolTipBase);     // COLOR_INFOBK
    default: return pal.color(QPalette::Window);
    }
}

} // namespace

QColor colorFromWin(qint64 value)
{
    // The cast keeps the low 32 bits, so a negative value such as -2147483643 becomes 0x80000005
    // and is read as system colour 5.
    const quint32 v = static_cast<quint32>(value);
    const quint32 high = v >> 24;
    if (high == 0x80 || high == 0xFF)
        return systemColor(int(v & 0xFF));
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

qint64 colorToWin(const QColor &color)
{
    // Red 255, green 128, blue 0 gives 255 + 32768 = 33023.
    return qint64(color.red()) | (qint64(color.green()) << 8) | (qint64(color.blue()) << 16);
}

} // namespace ck
