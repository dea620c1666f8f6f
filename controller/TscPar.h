// The settings dialog: pass interval, idle limit and the mail server.
// Values are checked before anything is written; a bad one shows its
// message, gets the focus, and the file is left as it was.
#pragma once

#include "controller/TscSettings.h"

#include <QtWidgets/QDialog>

class QLineEdit;

namespace ck {

class TTSCDM;

class TTscParForm : public QDialog
{
    Q_OBJECT
public:
    TTscParForm(TTSCDM &data, const QString &iniPath, QWidget *parent = nullptr);

    // The settings written by the last successful OK.
    const TscSettings &settings() const { return m_settings; }

    QLineEdit *edtAlterTime = nullptr;
    QLineEdit *edtOnline = nullptr;
    QLineEdit *edtAddress = nullptr;
    QLineEdit *edtSmtp = nullptr;
    QLineEdit *edtPort = nullptr;
    QLineEdit *edtUser = nullptr;
    QLineEdit *edtPass = nullptr;

    void FormCreate();
    void bbtnOkClick();
    void bbtnExitClick();

private:
    TTSCDM &m_data;
    QString m_iniPath;
    TscSettings m_settings;
};

} // namespace ck
