// TTas510_02Form: the entry dialog of a task. OpenData(task number, source)
// loads a task or, with an empty number, prepares a new one (a project
// number as `source` makes it a task of that project).
#pragma once

#include "TaskDocumentDialog.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

class TTas510_02Form : public tas::TaskDocumentDialog
{
    Q_OBJECT

public:
    explicit TTas510_02Form(QWidget *parent = nullptr);

    QLineEdit *edtName;
    QComboBox *cbClass;
    QSpinBox *edtPriority;
    ck::DateEdit *edtDate;
    ck::DateEdit *edtRequire;
    QComboBox *cbSource;
    QLineEdit *edtSource;
    QDoubleSpinBox *edtWork;
    QComboBox *cbCustomer;
    QComboBox *cbProduct;
    QLineEdit *edtSerial;
    QComboBox *cbManager;
    ck::DateEdit *edtPlanStart;
    ck::DateEdit *edtPlanEnd;
    QPlainTextEdit *mmDesc;

    Q_INVOKABLE void OpenData(const QString &taskNo, const QString &source = QString());
    // A new task of a service call: name, category (by name), source,
    // customer, product, serial, planned dates and description from the
    // call's columns (S500_001, S500_002, S100_002, S500_007, S500_017 to
    // S500_019, S500_033).
    Q_INVOKABLE void PrefillFromCall(const QVariantMap &call);

protected:
    void prepareNew() override;
    tas::SaveResult save() override;

private:
    QString m_source;
};
