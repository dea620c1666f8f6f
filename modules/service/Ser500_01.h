// TSer500_01Form: the incoming calls of a date range, of one category and
// every category below it, with their category, state, taking employee and
// customer; calls are added, edited, viewed and deleted from here. An
// analysis drives it to show the calls behind a figure.
#pragma once

#include "SerForms.h"

#include "corekit/ui/DrivenList.h"

class QComboBox;

class TSer500_01Form : public ser::SerListForm, public ck::DrivenList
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

    // --- driven by another form (an analysis opening the calls of a row) ---
    // The range applies to the call date whatever column is named.
    void driveRange(const QDate &from, const QDate &to, const QString &dateColumn) override;
    // "S500_004": the category (by id) with every category below it.
    bool driveSelect(const QString &column, const QVariant &value) override;
    void driveSearch() override;
    ck::DataSet &driveData() override;
    void driveCount() override;

private:
    QStringList m_typeTexts, m_kindTexts;
};
