// Backup of the current account set to a file.
#pragma once

#include <QtWidgets/QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TSys400_01Form : public QDialog
{
    Q_OBJECT

public:
    explicit TSys400_01Form(QWidget *parent = nullptr);

    QLabel *Label5;          // explanation
    QLabel *Label4;          // path label
    QLineEdit *edtPath;
    QToolButton *SpeedButton1;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    void SpeedButton1Click();
    // Asks before replacing a file, closes the controller, writes the
    // backup and logs it. False when nothing was written.
    bool bbtnOkClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
