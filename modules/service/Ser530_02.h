// TSer530_02Form: the entry dialog of a progress report on a call; its
// follow-up state becomes the call's state while it is the latest report.
#pragma once

#include "SerForms.h"

class QPlainTextEdit;

class TSer530_02Form : public ser::SerEntryDialog
{
    Q_OBJECT

public:
    explicit TSer530_02Form(QWidget *parent = nullptr);

    QComboBox *cbCall;
    QLineEdit *edtReporter;
    ck::DateEdit *edtDate;
    QComboBox *cbState;
    QPlainTextEdit *mmContent;

protected:
    void showValues(const ser::Values &values) override;
    ser::Values readValues() override;
    ser::SaveResult save(const ser::DocumentInput &input) override;
    QWidget *controlOf(const ser::Problem &problem) override;
};
