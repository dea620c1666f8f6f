// TInv510_02Form: the entry dialog of a transfer from one warehouse to
// another: header and lines (item, unit, quantity, factor, both locations),
// saved and posted through the rules. The transfer list opens it.
#pragma once

#include "InvEntry.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace ck {
class DateEdit;
}

class TInv510_02Form : public inv::InvEntryDialog
{
    Q_OBJECT

public:
    explicit TInv510_02Form(QWidget *parent = nullptr);

    QComboBox *cbType;
    QLineEdit *edtSummary;
    ck::DateEdit *edtDate;
    QComboBox *cbOutWhs;
    QComboBox *cbSender;
    QComboBox *cbInWhs;
    QComboBox *cbReceiver;
    QPlainTextEdit *edtRemark;

protected:
    inv::DocKind kind() const override { return inv::DocKind::Transfer; }
    void loadRecord() override;
    void clearRecord() override;
    inv::SaveResult save() override;
    QWidget *headerControl(const QString &field) override;
    int lineColumn(const QString &field) const override;

private:
    void fillChoices(bool all);
};
