// The send time of one alert recipient.
#pragma once

#include "sysadmin/AlertRules.h"

#include <QtWidgets/QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class TSys910_03Form : public QDialog
{
    Q_OBJECT

public:
    // Edits `recipient` in place when confirmed.
    TSys910_03Form(ck::AlertRecipient &recipient, QWidget *parent = nullptr);

    QLineEdit *edtUser;
    QComboBox *cbType;
    QLineEdit *edtTime;     // "hh:mm" of a daily send
    QComboBox *cbList;      // weekday or month day
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    void typeChanged(int type);
    // Checks and writes the recipient's schedule; false keeps the dialog.
    bool bbtnOkClick();

private:
    ck::AlertRecipient &m_recipient;
};
