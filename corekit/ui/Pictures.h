// The program's own pictures: the splash in each language ("VEERP_GB",
// "VEERP_BIG", "VEERP_ENG") and the banner of system dialogs ("TOPTITL"),
// painted by the program, so nothing outside it is needed.
#pragma once

#include <QtCore/QString>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>

namespace ck {

QPixmap pictureBitmap(const QString &resourceName);

// The "TOPTITL" banner as the title picture of a form.
QLabel *makeTitleBanner(QWidget *parent);

} // namespace ck
