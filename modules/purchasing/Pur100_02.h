// TPur100_02Form: adds or changes one purchase type: its unique name, six
// flags and remark. Only the type list creates it; shown read-only it lets
// a user without the update right look at a type.
#pragma once

#include "PurMasters.h"

#include "corekit/ui/Bas200_16.h"

#include <array>

class QCheckBox;
class QLineEdit;

class TPur100_02Form : public TBas200_16Form
{
    Q_OBJECT

public:
    explicit TPur100_02Form(QWidget *parent = nullptr);

    QLineEdit *edtName;
    QCheckBox *cbInv;
    QCheckBox *cbOrd;
    QCheckBox *cbAcr;
    QCheckBox *cbReturn;
    QCheckBox *cbConsignee;
    QCheckBox *cbConsign;
    QLineEdit *edtRemark;

    // Opens type `id` for change, or an empty new type for 0.
    void OpenData(qint64 id);
    // Shows the type without letting it be changed.
    void setViewOnly();
    // The id of the type saved last; 0 when none.
    qint64 savedId() const { return m_savedId; }

    void SetInterface() override;
    void GetDataInfo() override;
    void SetEmptyInit() override;
    void InsertInit() override;
    void TableBeforePost() override;

private:
    std::array<QCheckBox *, 6> flagBoxes() const;

    pur::TypeRow m_loaded;
    qint64 m_savedId = 0;
};
