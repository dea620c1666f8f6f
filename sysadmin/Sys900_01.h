// System parameters (page 1), numbering rules (page 2), maintenance jobs
// (page 3) and the report format page (page 4).
#pragma once

#include "corekit/data/Query.h"
#include "sysadmin/SysParamRules.h"

#include <QtWidgets/QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTableWidget;
class QToolButton;
class QWidget;

namespace ck {
class DataSetModel;
class Report;
class ReportPreview;
} // namespace ck

class TSys900_01Form : public QDialog
{
    Q_OBJECT

public:
    explicit TSys900_01Form(QWidget *parent = nullptr);
    ~TSys900_01Form() override;

    QTabWidget *PageControl1;
    // Page 1
    QComboBox *cbSeparator, *cbDateFormat, *cbQtyFormat, *cbPriceFormat, *cbAmountFormat, *cbRateFormat;
    QComboBox *cbNegative, *cbNegaColor, *cbKeyColor, *cbLanguage;
    QLabel *lblDate, *lblQty, *lblQtyNeg, *lblPrice, *lblPriceNeg, *lblAmount, *lblAmountNeg, *lblRate, *lblRateNeg;
    QLabel *lblKey;
    QCheckBox *cbBold, *cbItalic, *cbUnderline, *cbAlter, *cbAutoBackupData, *cbUpdate;
    QSpinBox *dxSpinEdit1;
    QLineEdit *edtAddress, *edtPort, *edtUrl, *edtPath;
    QToolButton *sbPath;
    QPushButton *bbtnOk, *bbtnExit;
    // Page 2
    ck::Query qrySys900;
    QTableView *dxDBGrid1;
    QPushButton *btnRule;
    // Page 3
    QTableWidget *dbgJobs;
    QPlainTextEdit *mmoJob;
    QWidget *Panel1;
    QLabel *Label1, *Label2;
    QProgressBar *ProgressBar1;
    QPushButton *bbtnRefresh;
    // Page 4
    ck::ReportPreview *frPreview1;

    // The parameters as the controls of page 1 show them.
    ck::SystemParameters controlValues() const;
    // Stores page 1 and closes; false (form open) when a value is refused.
    bool bbtnOkClick();
    // Sets the rule of the current numbering row through the picker.
    void btnRuleClick();
    // Stores `rule` in the current numbering row (what the picker's OK does).
    bool setCurrentRule(const QString &rule);
    // Runs the ticked jobs.
    bool bbtnRefreshClick();
    void ReportGetValue(const QString &name, QVariant &value);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildParameterPage();
    QWidget *buildNumberingPage();
    QWidget *buildJobPage();
    QWidget *buildReportPage();
    void showParameters(const ck::SystemParameters &p);
    void refreshSamples();
    void loadJobs();
    void setRunning(bool running);

    ck::DataSetModel *m_numberModel = nullptr;
    std::unique_ptr<ck::Report> m_report;
    QList<int> m_languages;
    bool m_running = false;
};
