// TSer500_02Form: the entry dialog of an incoming call. The state, the
// dispatched mark and the actual start and completion are shown, never
// typed: the documents of the call and its tasks set them.
#pragma once

#include "SerForms.h"

class QCheckBox;
class QDoubleSpinBox;
class QPlainTextEdit;
class QSpinBox;
class QTimeEdit;

class TSer500_02Form : public ser::SerEntryDialog
{
    Q_OBJECT

public:
    explicit TSer500_02Form(QWidget *parent = nullptr);

    QLineEdit *edtName;
    QComboBox *cbClass;
    QSpinBox *edtPriority;
    QComboBox *cbType;
    ck::DateEdit *edtDate;
    QTimeEdit *edtTime;
    QDoubleSpinBox *edtAnswer;
    QComboBox *cbEmployee;
    QLineEdit *edtCaller, *edtDept, *edtPosition, *edtPhone;
    QComboBox *cbKind;
    QLineEdit *edtDocument;
    QComboBox *cbCustomer;
    QComboBox *cbMachine;
    ck::DateEdit *edtMaintFrom, *edtMaintTo, *edtRenewFrom, *edtRenewTo;
    QCheckBox *cbQuoted;
    QSpinBox *edtSource;
    QPlainTextEdit *mmContent;
    // Shown only.
    QLineEdit *edtState, *edtStart, *edtFinish;
    QCheckBox *cbDispatched;

protected:
    void showValues(const ser::Values &values) override;
    ser::Values readValues() override;
    ser::SaveResult save(const ser::DocumentInput &input) override;
    QWidget *controlOf(const ser::Problem &problem) override;

private:
    void fillMachines(const QVariant &product, const QString &serial);
};
