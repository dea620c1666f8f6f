// TTas300_01Form: project tracking. The projects (all, or those in plan,
// execute or complete), the tasks raised for the current project, the work
// orders of the current task and the progress reports of the current work
// order; read-only, each record viewable in its entry dialog.
#pragma once

#include "TaskTracking.h"

class QComboBox;
class QLabel;

class TTas300_01Form : public tas::TrackingForm
{
    Q_OBJECT

public:
    explicit TTas300_01Form(QWidget *parent = nullptr);

    QLabel *lblStatus;
    QComboBox *cbStatus;
    ck::BrowseGrid *dbgTas500;
    ck::BrowseGrid *dbgTas510;
    ck::BrowseGrid *dbgTas520;
    ck::BrowseGrid *dbgTas530;

    void SetInterface() override;
    void sbSearchClick() override;
    // The state column offers the names of plan, execute and complete.
    void FilterDialogSelectField(const QString &field, QStringList &values) override;
};
