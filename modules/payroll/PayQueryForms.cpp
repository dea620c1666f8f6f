/*
 * Builds the employee part of a query form's selection panel and routes the OK button, a refresh
 * and F4 to sbOkClick, which the derived form implements. The constructor only creates and
 * connects the controls; a derived form lays them out with addPanelField, one call per control,
 * and ends with finishPanel. Leaving the box, choosing from the picker and takeFirstEmployee each
 * bring the name label in step with the code.
 */
#include "PayQueryForms.h"

#include "PayForms.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/HrRules.h"
#include "corekit/ui/HrWidgets.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace pay {

EmployeeQueryForm::EmployeeQueryForm(const QString &programCode, QWidget *parent)
    : TBas200_03Form(programCode, parent)
{
    edtEmpID = scopedEmployeeBox(Panel1, QStringLiteral("edtEmpID"));
    edtEmpID->button()->setObjectName(QStringLiteral("SpeedButton2"));
    // Installed after the box's own filter, so it sees F4 first.
    edtEmpID->edit()->installEventFilter(this);
    lblEmpName = new QLabel(Panel1);
    lblEmpName->setObjectName(QStringLiteral("lblEmpName"));
    lblEmpName->setMinimumWidth(80);
    sbOk = new QPushButton(Panel1);
    sbOk->setObjectName(QStringLiteral("sbOk"));
    ActBrowse->setVisible(false);
    dxDBGrid1->setGroupPanelVisible(true);
    dxDBGrid1->setFooterVisible(true);
    // The lambda runs on the click, not during construction, so the virtual call reaches the
    // derived form's sbOkClick.
    connect(sbOk, &QPushButton::clicked, this, [this] { runAction([this] { sbOkClick(); }); });
    connect(edtEmpID, &ck::CodeBox::left, this, [this] { runAction([this] { edtEmpIDExit(); }); });
    connect(edtEmpID, &ck::CodeLookupBox::chosen, lblEmpName,
            [this](const ck::CodeMatch &match) { lblEmpName->setText(match.name); });
}

void EmployeeQueryForm::addPanelField(const QString &textId, QWidget *buddy)
{
    Panel1Layout->addWidget(addCaptionLabel(Panel1, textId, buddy));
    Panel1Layout->addWidget(buddy);
    if (buddy == edtEmpID)
        Panel1Layout->addWidget(lblEmpName);
}

void EmployeeQueryForm::finishPanel(const QString &okTextId)
{
    sbOk->setProperty("textId", okTextId);
    Panel1Layout->addWidget(sbOk);
    Panel1Layout->addStretch(1);
}

void EmployeeQueryForm::RefreshEvent()
{
    sbOkClick();
}

bool EmployeeQueryForm::edtEmpIDExit()
{
    // When nothing is found the name is cleared, and only an empty or blank box then returns true.
    // A found code is written back in the form the lookup returned.
    const std::optional<ck::CodeMatch> found = edtEmpID->check(QStringLiteral("UMS10000042"), true);
    if (!found) {
        lblEmpName->clear();
        return edtEmpID->code().trimmed().isEmpty();
    }
    edtEmpID->setCode(found->code);
    lblEmpName->setText(found->name);
    return true;
}

void EmployeeQueryForm::takeFirstEmployee()
{
    const ck::SqlFragment scope = ck::departmentScope(QStringLiteral("H150_005"));
    const QVariantList first = ck::accountSetConnection().row(
        QStringLiteral("select H150_002,H150_003 from HRM150 where ") + scope.sql + QStringLiteral(" order by H150_002"),
        scope.params);
    // Two values mean that a row was found; otherwise the box and the label stay as they are.
    if (first.size() == 2) {
        edtEmpID->setCode(first.at(0).toString().trimmed());
        lblEmpName->setText(first.at(1).toString());
    }
}

bool EmployeeQueryForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtEmpID->edit() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F4) {
        runAction([this] { sbOkClick(); });
        // Returning true ends the event here, so the box's own filter never gets the F4 that would
        // open its picker.
        return true;
    }
    return TBas200_03Form::eventFilter(watched, event);
}

} // namespace pay
