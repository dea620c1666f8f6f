// TTas310_01Form: task tracking. The tasks declared in a date range, of any
// source, optionally for a category and everything below it, with the work
// orders of the current task and the progress reports of the current work
// order; read-only, each record viewable in its entry dialog.
#pragma once

#include "TaskTracking.h"

#include "corekit/ui/DateEdit.h"

class QComboBox;
class QLabel;

class TTas310_01Form : public tas::TrackingForm
{
    Q_OBJECT

public:
    explicit TTas310_01Form(QWidget *parent = nullptr);

    QLabel *lblClass;
    QComboBox *cbClass;
    QLabel *lblDate;
    ck::DateEdit *edtFromDate;
    ck::DateEdit *edtToDate;
    ck::BrowseGrid *dbgTas510;
    ck::BrowseGrid *dbgTas520;
    ck::BrowseGrid *dbgTas530;
    // The category ids of the last search (empty: every category).
    QList<qint64> FClassList;

    void SetInterface() override;
    void sbSearchClick() override;
    // The state column offers the names of every state.
    void FilterDialogSelectField(const QString &field, QStringList &values) override;

private:
    bool m_filling = false;
};

