// TRab110_01Form: the rooms of each dormitory. The dormitory list on the
// left, the rooms of the current dormitory with their edit page on the
// right; a room is always saved under the current dormitory. The occupants
// are the housing records' and are shown, never edited.
#pragma once

#include "RabForms.h"

class TRab110_01Form : public rab::RecordDetailForm
{
    Q_OBJECT

public:
    explicit TRab110_01Form(QWidget *parent = nullptr);

    QLabel *lblDormCode;
    QLineEdit *edtDormCode;       // the current dormitory, read-only
    QLabel *lblDormName;
    QLineEdit *edtDormName;
    QLineEdit *edtCode;
    QLineEdit *edtSpec;
    QLineEdit *edtArea;
    QLineEdit *edtCapacity;
    QLineEdit *edtPersons;        // occupants, never edited
    QLineEdit *edtCost;
    QLineEdit *edtCostPerHead;
    QLineEdit *edtRemark;

    void SetInterface() override;
    void OpenDetail() override;
    void RefreshEvent() override;

protected:
    void applyRights() override;
    rab::SaveResult saveRecord() override;
    rab::Problems deleteRecord(qint64 id) override;

private:
    qint64 currentDormitory() const;
};
