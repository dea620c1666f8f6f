/*
 * Builds a fixed-size, frameless dialog from what the session and VeSYS.ini supply, and opens the
 * web or mail address shown on it. The constructor reads the session's folder and language, writes
 * the version, addresses and picture state back to it, then lays text labels over one picture. A
 * QLabel has no click signal, so eventFilter turns mouse releases into calls of the click methods,
 * which pass the addresses to openLink. The session's ASystemPath and ALanguageID have to be set
 * before the form is created.
 */
#include "shell/Welcome.h"

#include "corekit/base/IniFile.h"
#include "corekit/core/AppStatus.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/PackageLoader.h"
#include "corekit/core/Session.h"
#include "corekit/ui/Pictures.h"

#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtGui/QScreen>

VE_REGISTER_FORM(TWelcomeForm);

namespace ck {


QString splashResourceName(int languageId)
{
    switch (languageId) {
    case 2052: return QStringLiteral("VEERP_GB");
    case 1028: return QStringLiteral("VEERP_BIG");
    default: return QStringLiteral("VEERP_ENG");
    }
}


// The scheme decides which part must be filled: mailto needs a path, http and https need a host. A
// bare "mailto:" is refused, and so is text without a scheme.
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
    // ASystemPath is joined without a separator, so it must already end in a slash; the program
    // folder gets its slash here.
    if (!QFileInfo::exists(ini))
        ini = ck::PackageLoader::programFolder() + QStringLiteral("/VeSYS.ini");
    ck::IniFile file(ini);
    s.AVersion = file.readString(QStringLiteral("General"), QStringLiteral("Version"));
    s.AHome = file.readString(QStringLiteral("General"), QStringLiteral("Home"));
    s.AEmail = file.readString(QStringLiteral("General"), QStringLiteral("Email"));
    if (s.AVerPath.isEmpty())
        s.AVerPath = s.ASystemPath;

    // Sibling widgets stack in the order of their creation, so the picture comes first and the
    // text labels lie above it.
    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 430, 300);
    Image1->setScaledContents(true);
    const QString oem = s.ASystemPath + QStringLiteral("Welcome.bmp");
    QPixmap picture;
    // A file that exists but cannot be loaded counts as absent: AOEM becomes false and the picture
    // of the session's language is used.
    if (QFileInfo::exists(oem) && picture.load(oem)) {
        s.AOEM = true;
    } else {
        s.AOEM = false;
        picture = ck::pictureBitmap(ck::splashResourceName(s.ALanguageID));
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

    // On a 1920 by 1080 screen at the origin the two centres are (959, 539) and (214, 149), so the
    // form moves to (745, 390).
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TWelcomeForm::Image1Click()
{
    // Outside about mode the click has no effect, so the splash cannot be dismissed by it during
    // startup.
    if (m_about)
        accept();
}

void TWelcomeForm::lblHomeClick()
{
    // The link turns yellow whether or not it opens; a later click finds no white left to replace.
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
