#include "shell/Welcome.h"

#include "corekit/base/IniFile.h"
#include "corekit/core/AppStatus.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/PackageLoader.h"
#include "corekit/core/Session.h"

#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtGui/QScreen>

VE_REGISTER_FORM(TWelcomeForm);

namespace ck {

namespace {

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
    return {"Enterprise Management", "Tasks \xc2\xb7 Service \xc2\xb7 Sales \xc2\xb7 Purchasing \xc2\xb7 Inventory \xc2\xb7 Personnel"};
}

} // namespace

QString splashResourceName(int languageId)
{
    switch (languageId) {
    case 2052: return QStringLiteral("VEERP_GB");
    case 1028: return QStringLiteral("VEERP_BIG");
    default: return QStringLiteral("VEERP_ENG");
    }
}

QPixmap shellBitmap(const QString &resourceName)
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
    p.fillRect(pic.rect(), g);
    // A few rising bars: the suite's mark.
    const QColor bar(255, 255, 255, 70);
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

bool isOpenableLink(const QString &link)
{
    const QUrl url(link.trimmed());
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool openLink(const QString &link)
{
    if (!isOpenableLink(link))
        return false;
    return QDesktopServices::openUrl(QUrl(link.trimmed()));
}

} // namespace ck

TWelcomeForm::TWelcomeForm(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("WelcomeForm"));
    setWindowTitle(QApplication::applicationDisplayName());
    setFixedSize(430, 300);

    ck::Session &s = ck::session();
    // VeSYS.ini of the home folder, else the one shipped with the program.
    QString ini = s.ASystemPath + QStringLiteral("VeSYS.ini");
    if (!QFileInfo::exists(ini))
        ini = ck::PackageLoader::programFolder() + QStringLiteral("/VeSYS.ini");
    ck::IniFile file(ini);
    s.AVersion = file.readString(QStringLiteral("General"), QStringLiteral("Version"));
    s.AHome = file.readString(QStringLiteral("General"), QStringLiteral("Home"));
    s.AEmail = file.readString(QStringLiteral("General"), QStringLiteral("Email"));
    if (s.AVerPath.isEmpty())
        s.AVerPath = s.ASystemPath;

    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 430, 300);
    Image1->setScaledContents(true);
    const QString oem = s.ASystemPath + QStringLiteral("Welcome.bmp");
    QPixmap picture;
    if (QFileInfo::exists(oem) && picture.load(oem)) {
        s.AOEM = true;
    } else {
        s.AOEM = false;
        picture = ck::shellBitmap(ck::splashResourceName(s.ALanguageID));
    }
    Image1->setPixmap(picture);
    Image1->installEventFilter(this);

    lblVer = new QLabel(QStringLiteral("Ver ") + s.AVersion, this);
    QFont bold(QStringLiteral("Tahoma"));
    bold.setBold(true);
    lblVer->setFont(bold);
    lblVer->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    lblVer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblVer->setGeometry(200, 210, 210, 20);

    const QString linkStyle = QStringLiteral("color: white; background: transparent; font-weight: bold; text-decoration: underline;");
    lblHome = new QLabel(s.AHome, this);
    lblHome->setStyleSheet(linkStyle);
    lblHome->setCursor(Qt::PointingHandCursor);
    lblHome->setGeometry(16, 270, 200, 20);
    lblHome->installEventFilter(this);
    lblEmail = new QLabel(s.AEmail, this);
    lblEmail->setStyleSheet(linkStyle);
    lblEmail->setCursor(Qt::PointingHandCursor);
    lblEmail->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblEmail->setGeometry(214, 270, 200, 20);
    lblEmail->installEventFilter(this);

    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TWelcomeForm::Image1Click()
{
    if (m_about)
        accept();
}

void TWelcomeForm::lblHomeClick()
{
    lblHome->setStyleSheet(lblHome->styleSheet().replace(QStringLiteral("color: white"), QStringLiteral("color: yellow")));
    ck::openLink(lblHome->text());
}

void TWelcomeForm::lblEmailClick()
{
    lblEmail->setStyleSheet(lblEmail->styleSheet().replace(QStringLiteral("color: white"), QStringLiteral("color: yellow")));
    ck::WaitCursor wait;
    if (!ck::session().AEmail.isEmpty())
        ck::openLink(QStringLiteral("mailto:") + ck::session().AEmail);
}

bool TWelcomeForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Image1)
            Image1Click();
        else if (watched == lblHome)
            lblHomeClick();
        else if (watched == lblEmail)
            lblEmailClick();
    }
    return QDialog::eventFilter(watched, event);
}
