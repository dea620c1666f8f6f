// TInv610_01Form: the count reports whose count started in a date range:
// new, edit, view and delete through the report editor, and the approval
// dialog (TInv610_03Form) on the current report.
#pragma once

#include "InvForms.h"

class TInv610_01Form : public inv::InvDocumentList
{
    Q_OBJECT

public:
    explicit TInv610_01Form(QWidget *parent = nullptr);

    void SetInterface() override;
    void InsertEvent() override;
    void UpdateEvent() override;
    void DeleteEvent() override;
    void BrowseEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    void Action1Execute();

protected:
    inv::DocKind kind() const override { return inv::DocKind::InOut; }   // unused: the events are the reports'
    QString searchSql(QVariantList &params) override;
    QString currentNumber() const override;
    bool runEntryDialog(const QString &number, const QString &mode) override;
};
