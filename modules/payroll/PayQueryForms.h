// What the two pay queries (TPay210_01Form, TPay200_01Form) share: the
// employee code box edtEmpID with its picker SpeedButton2 over the
// employees of the user's "DEP" scope, the name beside it, and sbOk. Leaving
// the box finds the code (case ignored) and shows it as stored, or says
// "UMS10000042" and keeps the focus; F4 in the box runs the query rather
// than the picker. An empty grid says " " + "NOT10001012" in its group panel.
#pragma once

#include "corekit/ui/Bas200_Grid.h"

class QLabel;
class QPushButton;

namespace ck {
class CodeLookupBox;
}

namespace pay {

class EmployeeQueryForm : public TBas200_03Form
{
    Q_OBJECT

public:
    EmployeeQueryForm(const QString &programCode, QWidget *parent = nullptr);

    ck::CodeLookupBox *edtEmpID;
    QLabel *lblEmpName;
    QPushButton *sbOk;

    // Runs the query with the controls' values.
    virtual void sbOkClick() = 0;
    void RefreshEvent() override;
    // True when the box may be left (empty, or a code found).
    bool edtEmpIDExit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Puts the first employee of the list into the box (on creation).
    void takeFirstEmployee();
    // Adds a caption label for `buddy` and `buddy` to the selection panel.
    void addPanelField(const QString &textId, QWidget *buddy);
    // Closes the selection panel with sbOk (caption `okTextId`).
    void finishPanel(const QString &okTextId);
};

} // namespace pay
