// TCwa550_01Form: the attendance result view. The employees the user may see
// on the left; for the current one and a chosen period, the period results,
// the daily results and the clock punches of every card he has held. The run,
// card signing and approval are started here.
#pragma once

#include "corekit/data/Query.h"
#include "corekit/ui/Bas200_Grid.h"

#include <QtCore/QDate>

class QComboBox;
class QLabel;
class QTabWidget;
class QToolButton;

class TCwa550_01Form : public TBas200_03Form
{
    Q_OBJECT

public:
    explicit TCwa550_01Form(QWidget *parent = nullptr);
    ~TCwa550_01Form() override;

    QLabel *lblYear;
    QComboBox *cbYear;
    QLabel *lblMonth;
    QComboBox *cbMonth;
    QToolButton *sbOk;
    QTabWidget *PageControl1;
    ck::BrowseGrid *dbgPeriod;
    ck::BrowseGrid *dbgDaily;
    ck::BrowseGrid *dbgPunch;
    ck::Query qryPeriod;
    ck::Query qryDaily;
    ck::Query qryPunch;
    QAction *ActFirst;
    QAction *ActPrior;
    QAction *ActNext;
    QAction *ActLast;
    QAction *ActCalc;     // the run
    // Action1 signs cards, Action2 approves.

    QDate FStartDate;
    QDate FEndDate;
    int FPeriod = 0;

    void SetInterface() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    void RefreshEvent() override;

    void cbYearChange();
    void cbMonthChange();
    // Queries the three pages for the current employee (id 0 when none).
    void sbOkClick();
    void ActSignExecute();
    void ActCheckExecute();
    void ActCalcExecute();
    qint64 currentEmployee() const;

protected:
    void applyRights() override;

private:
    void openEmployees();
    // The dialog closed with OK: employees, period and daily results again.
    void afterDialog(QDialog &dialog);
};
