// TInv600_01Form: the stock-taking plans whose planned start lies in a date
// range: generate (TInv600_03Form), new, edit, view and delete through the
// plan editor, and the count sheets of the current plan.
#pragma once

#include "InvForms.h"

#include "corekit/data/Query.h"

class TInv600_01Form : public inv::InvDocumentList
{
    Q_OBJECT

public:
    explicit TInv600_01Form(QWidget *parent = nullptr);

    ck::Query qryInv600B;   // the count sheet's cards of the current plan

    void SetInterface() override;
    void InsertEvent() override;
    void UpdateEvent() override;
    void DeleteEvent() override;
    void BrowseEvent() override;
    void PrintEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;

    void Action1Execute();
    void ADOQuery1AfterScroll();

protected:
    inv::DocKind kind() const override { return inv::DocKind::InOut; }   // unused: the events are the plans'
    QString searchSql(QVariantList &params) override;
    QString currentNumber() const override;
    bool runEntryDialog(const QString &number, const QString &mode) override;

private:
    QStringList m_stateTexts;
};
