// TInv500_02Form: the entry dialog of an in/out document (receipts, issues,
// opening stock, adjustments): header and lines, saved and posted through
// the rules. The in/out list opens it.
#pragma once

#include "InvEntry.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace ck {
class DateEdit;
}

class TInv500_02Form : public inv::InvEntryDialog
{
    Q_OBJECT

public:
    explicit TInv500_02Form(QWidget *parent = nullptr);

    QComboBox *cbType;
    QLineEdit *edtSummary;
    ck::DateEdit *edtDate;
    QComboBox *cbObject;
    QLineEdit *edtRelated;
    QComboBox *cbCurrency;
    QLineEdit *edtRate;
    QComboBox *cbWhs;
    QPlainTextEdit *edtRemark;

protected:
    inv::DocKind kind() const override { return inv::DocKind::InOut; }
    void loadRecord() override;
    void clearRecord() override;
    inv::SaveResult save() override;
    QWidget *headerControl(const QString &field) override;
    int lineColumn(const QString &field) const override;

private:
    // Fills the object picker for the chosen type's object kind.
    void typeChanged();
    void fillChoices(bool all);
};
