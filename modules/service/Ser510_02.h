// TSer510_02Form: the entry dialog of an investigation of a call.
#pragma once

#include "SerForms.h"

class QPlainTextEdit;

class TSer510_02Form : public ser::SerEntryDialog
{
    Q_OBJECT

public:
    explicit TSer510_02Form(QWidget *parent = nullptr);

    // The constructor creates these controls; they are not valid before it has run.
    QComboBox *cbCall;
    ck::DateEdit *edtDate;
    QComboBox *cbEmployee;
    QLineEdit *edtPerson, *edtDept, *edtPosition, *edtPhone;
    QPlainTextEdit *mmFindings;

protected:
    // showValues and readValues must cover the same fields: one that is only shown would not be
    // passed on when saving.
    void showValues(const ser::Values &values) override;
    ser::Values readValues() override;
    ser::SaveResult save(const ser::DocumentInput &input) override;
    QWidget *controlOf(const ser::Problem &problem) override;
};
