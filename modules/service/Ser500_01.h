// TSer500_01Form: the incoming calls of a date range, of one category and
// every category below it, with their category, state, taking employee and
// customer; calls are added, edited, viewed and deleted from here.
#pragma once

#include "SerForms.h"

class QComboBox;

class TSer500_01Form : public ser::SerListForm
{
    Q_OBJECT

public:
    explicit TSer500_01Form(QWidget *parent = nullptr);

    QLabel *lblClass;
    QComboBox *cbClass;
    // The ids of the chosen category and all below it; empty for all.
    QList<qint64> FClassIds;

    void SetInterface() override;
    void sbSearchClick() override;
    void UpdateEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    void FilterDialogSelectField(const QString &field, QStringList &values) override;

private:
    QStringList m_typeTexts, m_kindTexts;
};
