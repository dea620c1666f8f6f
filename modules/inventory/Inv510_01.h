// TInv510_01Form: the transfers of a date range. It opens the entry dialog
// to add, change or view a transfer, refuses changes to posted ones and
// deletes unposted ones through the rules.
#pragma once

#include "InvForms.h"

class TInv510_01Form : public inv::InvDocumentList
{
    Q_OBJECT

public:
    explicit TInv510_01Form(QWidget *parent = nullptr);

    void SetInterface() override;

protected:
    inv::DocKind kind() const override { return inv::DocKind::Transfer; }
    QString searchSql(QVariantList &params) override;
    QString currentNumber() const override;
    bool runEntryDialog(const QString &number, const QString &mode) override;
};
