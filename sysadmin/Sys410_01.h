// Restore of the current account set from a backup file.
#pragma once

#include <QtWidgets/QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TSys410_01Form : public QDialog
{
    Q_OBJECT

public:
    explicit TSys410_01Form(QWidget *parent = nullptr);

    QLabel *Label5;
    QLabel *Label4;
    QLineEdit *edtPath;
    QToolButton *SpeedButton1;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    void SpeedButton1Click();
    // Asks, checks the file, closes the controller and restores; the
    // account set is replaced only by a whole backup. True when restored.
    bool bbtnOkClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
