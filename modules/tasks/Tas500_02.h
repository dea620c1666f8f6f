// TTas500_02Form: the entry dialog of a project. OpenData(project number):
// an empty number prepares a new project in state plan.
#pragma once

#include "TaskDocumentDialog.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

class TTas500_02Form : public tas::TaskDocumentDialog
{
    Q_OBJECT

public:
    explicit TTas500_02Form(QWidget *parent = nullptr);

    QLineEdit *edtName;
    QComboBox *cbClass;
    QSpinBox *edtPriority;
    ck::DateEdit *edtDate;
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

    Q_INVOKABLE void OpenData(const QString &projectNo, const QString &unused = QString());

protected:
    void prepareNew() override;
    tas::SaveResult save() override;
};
