// TPur120_02Form: one dated purchase price: supplier, item, currency,
// effective date and price, checked and written by the purchasing rules
// (pur::savePurchasePrice).
#pragma once

#include "corekit/ui/DatedPriceForms.h"

class QLineEdit;

namespace ck {
class CodeLookupBox;
}

class TPur120_02Form : public TDatedPriceDialog
{
    Q_OBJECT

public:
    explicit TPur120_02Form(QWidget *parent = nullptr);

    ck::CodeLookupBox *edtCust;
    QLineEdit *edtCustName;

    void SetInterface() override;
    // The supplier code left: a code not found empties the supplier and
    // shows "UMS10000543" (false).
    bool edtCustExit();

protected:
    void showOwnKeys(const QList<qint64> &keys) override;
    void clearOwnKeys() override;
    QList<qint64> ownKeys() const override;

private:
    qint64 m_supplier = 0;
};
