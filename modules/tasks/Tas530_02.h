// TTas530_02Form: the entry dialog of a progress report. OpenData(report
// number, work-order number). The reasons of the report are ticked among
// the reasons of its task's category and kept as a bracketed id list; the
// work-hour and part details are shown when parameters "TAS0015" and
// "TAS0016" ask for them and are written with the report.
#pragma once

#include "TaskDocumentDialog.h"

class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTableWidget;

class TTas530_02Form : public tas::TaskDocumentDialog
{
    Q_OBJECT

public:
    explicit TTas530_02Form(QWidget *parent = nullptr);

    QComboBox *cbWork;
    QDoubleSpinBox *edtRatio;
    QDoubleSpinBox *edtWork;
    ck::DateEdit *edtStart;
    ck::DateEdit *edtEnd;
    QComboBox *cbState;
    QListWidget *lstReasons;
    QLineEdit *edtDelay;
    QComboBox *cbCompany;
    QLineEdit *edtPersons;
    QDoubleSpinBox *edtPersonWork;
    QPlainTextEdit *mmReport;
    // Work hours: employee number, date (yyyy-MM-dd), hours.
    QTableWidget *grdHours;
    // Parts: item code, quantity.
    QTableWidget *grdItems;
    // Their boxes, shown when the parameters ask for the details.
    QGroupBox *gbHours;
    QGroupBox *gbItems;

    Q_INVOKABLE void OpenData(const QString &reportNo, const QString &workNo = QString());
    void setReasons(const QList<qint64> &ids);
    QList<qint64> reasons() const;

protected:
    void loadRecord() override;
    void prepareNew() override;
    tas::SaveResult save() override;
    QWidget *controlOf(const tas::Problem &problem) override;

private:
    void fillReasons();
    void showDetails(const QList<tas::HourLine> &hours, const QList<tas::PartLine> &parts);
    QString m_work;
    bool m_withHours = false;
    bool m_withItems = false;
};
