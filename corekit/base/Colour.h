// Colours are stored the Windows way: an integer 0x00BBGGRR, red in the low
// byte. System colours (high byte 0x80 or 0xFF, the low byte a COLOR_ index)
// map to the application palette.
#pragma once

#include <QtGui/QColor>

namespace ck {

QColor colorFromWin(qint64 value);
qint64 colorToWin(const QColor &color);

} // namespace ck
