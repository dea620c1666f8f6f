/*
 * Paints the program's pictures with QPainter instead of loading them. pictureBitmap draws the
 * narrow banner for "TOPTITL" and a splash for every other name, taking the splash's two text
 * lines from splashText. makeTitleBanner puts the banner into a label that a form can lay out.
 * Both work on pixmaps, so the GUI application object must exist first.
 */
#include "corekit/ui/Pictures.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QLabel>

namespace ck {

namespace {

// Holds pointers to UTF-8 literals, which last as long as the program; whoever draws them has to
// decode them with fromUtf8.
struct SplashText
{
    const char *title;
    const char *subtitle;
};

SplashText splashText(const QString &name)
{
    if (name == QLatin1String("VEERP_GB"))
        return {"\xe4\xbc\x81\xe4\xb8\x9a\xe7\xae\xa1\xe7\x90\x86\xe7\xb3\xbb\xe7\xbb\x9f",
                "\xe4\xbb\xbb\xe5\x8a\xa1 \xc2\xb7 \xe6\x9c\x8d\xe5\x8a\xa1 \xc2\xb7 \xe9\x94\x80\xe5\x94\xae \xc2\xb7 "
                "\xe9\x87\x87\xe8\xb4\xad \xc2\xb7 \xe5\xba\x93\xe5\xad\x98 \xc2\xb7 \xe4\xba\xba\xe4\xba\x8b"};
    if (name == QLatin1String("VEERP_BIG"))
        return {"\xe4\xbc\x81\xe6\xa5\xad\xe7\xae\xa1\xe7\x90\x86\xe7\xb3\xbb\xe7\xb5\xb1",
                "\xe4\xbb\xbb\xe5\x8b\x99 \xc2\xb7 \xe6\x9c\x8d\xe5\x8b\x99 \xc2\xb7 \xe9\x8a\xb7\xe5\x94\xae \xc2\xb7 "
                "\xe6\x8e\xa1\xe8\xb3\xbc \xc2\xb7 \xe5\xba\xab\xe5\xad\x98 \xc2\xb7 \xe4\xba\xba\xe4\xba\x8b"};
    // The fallback for every name not matched above, so an unknown name still gives a complete
    // splash.
    return {"Enterprise Management", "Tasks \xc2\xb7 Service \xc2\xb7 Sales \xc2\xb7 Purchasing \xc2\xb7 Inventory \xc2\xb7 Personnel"};
}

} // namespace

QPixmap pictureBitmap(const QString &resourceName)
{
    if (resourceName == QLatin1String("TOPTITL")) {
        QPixmap banner(480, 56);
        QPainter p(&banner);
        QLinearGradient g(0, 0, 480, 0);
        g.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
        g.setColorAt(1, QColor(0x6f, 0xa8, 0xdc));
        p.fillRect(banner.rect(), g);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPointSize(16);
        f.setBold(true);
        p.setFont(f);
        p.drawText(banner.rect().adjusted(16, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("VeERP"));
        return banner;
    }
    QPixmap pic(430, 300);
    QPainter p(&pic);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 300);
    g.setColorAt(0, QColor(0x17, 0x3f, 0x66));
    g.setColorAt(0.65, QColor(0x2e, 0x75, 0xb6));
    g.setColorAt(1, QColor(0xde, 0xeb, 0xf7));
    // A new QPixmap starts with undefined content, so the gradient has to cover all of it before
    // anything else is drawn.
    p.fillRect(pic.rect(), g);
    // A few rising bars: the suite's mark.
    const QColor bar(255, 255, 255, 70);
    // Top and height change by the same 16, so all bars stand on y = 190: bar 0 is 150 + 40, bar 5
    // is 70 + 120.
    for (int i = 0; i < 6; ++i)
        p.fillRect(QRect(300 + i * 18, 150 - i * 16, 12, 40 + i * 16), bar);
    QPainterPath arc;
    arc.moveTo(20, 190);
    arc.quadTo(215, 120, 410, 170);
    p.setPen(QPen(QColor(255, 255, 255, 120), 3));
    p.drawPath(arc);
    const SplashText text = splashText(resourceName);
    p.setPen(Qt::white);
    QFont big = p.font();
    big.setPointSize(11);
    big.setBold(true);
    p.setFont(big);
    p.drawText(QRect(28, 28, 380, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quorant VeERP"));
    // The painter keeps its own copy of a font, so a change to `big` takes effect only after
    // another setFont.
    big.setPointSize(24);
    p.setFont(big);
    p.drawText(QRect(28, 60, 380, 50), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(text.title));
    QFont small = p.font();
    small.setPointSize(9);
    small.setBold(false);
    p.setFont(small);
    p.drawText(QRect(28, 110, 390, 24), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(text.subtitle));
    return pic;
}

QLabel *makeTitleBanner(QWidget *parent)
{
    auto *banner = new QLabel(parent);
    banner->setObjectName(QStringLiteral("Image1"));
    banner->setPixmap(pictureBitmap(QStringLiteral("TOPTITL")));
    // It gives way to the controls beside it in a narrow window, showing its left part.
    banner->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // An explicit minimum replaces the pixmap's full 480 pixels as the least width, which lets a
    // layout squeeze the label down to 120.
    banner->setMinimumWidth(120);
    banner->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return banner;
}

} // namespace ck
