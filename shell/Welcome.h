// The splash and about form: one borderless picture with the version and
// the contact addresses. Creating it sets the session's program folders,
// version and addresses from VeSYS.ini.
#pragma once

#include <QtGui/QPixmap>
#include <QtWidgets/QDialog>

class QLabel;

namespace ck {

// The splash picture's resource name of a language id (English for others).
QString splashResourceName(int languageId);
// Whether a link may be handed to the desktop: http, https or mailto only.
bool isOpenableLink(const QString &link);
// Opens an address with the desktop's handler when isOpenableLink allows it.
bool openLink(const QString &link);

} // namespace ck

class TWelcomeForm : public QDialog
{
    Q_OBJECT
public:
    explicit TWelcomeForm(QWidget *parent = nullptr);

    // About mode: a click on the picture closes the form.
    void setAboutMode(bool about) { m_about = about; }
    bool aboutMode() const { return m_about; }

    QLabel *Image1;
    QLabel *lblVer;
    QLabel *lblHome;
    QLabel *lblEmail;

    void Image1Click();
    void lblHomeClick();
    void lblEmailClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_about = false;
};
