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
    std::optional<ck::FieldProblem> check() override;
    void write() override;
    QWidget *controlOf(const QString &field) override;

private:
    void fillReasons();
    QString m_work;
    bool m_withHours = false;
    bool m_withItems = false;
    // Detail rows resolved by check(): (employee id, date, hours), (item id, quantity).
    QList<std::tuple<qint64, QDate, double>> m_hours;
    QList<std::pair<qint64, double>> m_items;
};
