// TInv500_01Form: the in/out documents of a date range and warehouse. It
// opens the entry dialog to add, change or view a document, refuses changes
// to posted, stock-taking and referenced documents, and deletes unposted
// ones through the rules.
#pragma once

#include "InvForms.h"

class QComboBox;
class QLabel;

class TInv500_01Form : public inv::InvDocumentList
{
    Q_OBJECT

public:
    explicit TInv500_01Form(QWidget *parent = nullptr);

    QLabel *lblWhs;
    QComboBox *cbWhs;

    void SetInterface() override;

protected:
    inv::DocKind kind() const override { return inv::DocKind::InOut; }
    QString searchSql(QVariantList &params) override;
    QString currentNumber() const override;
    bool runEntryDialog(const QString &number, const QString &mode) override;
};
