/*
 * Lists the staff and narrows the list by department, post and state. A choice in a combo runs
 * cbChange, which opens the whole staff query again and then filters the rows by the chosen names.
 * The combos are filled before the first call, and their entry 0 stands for no restriction.
 */
#include "Hrm200_01.h"

#include "HrmReports.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/HrWidgets.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>

VE_REGISTER_FORM(THrm200_01Form);

namespace {

void fillNames(QComboBox *combo, const QString &allTextId, const QString &sql)
{
    combo->clear();
    // This entry must stay first, because cbChange recognises it by index 0 and not by its text.
    combo->addItem(Commfun::GetDBString(allTextId, 1));
    for (const QVariant &name : ck::accountSetConnection().column(sql))
        combo->addItem(name.toString());
    combo->setCurrentIndex(0);
}

} // namespace

THrm200_01Form::THrm200_01Form(QWidget *parent)
    : THrmEnquiryForm(QStringLiteral("HRM200"), QStringLiteral("HRM20001"), parent)
{
    setObjectName(QStringLiteral("Hrm200_01Form"));
    cbDept = new QComboBox(this);
    cbDept->setObjectName(QStringLiteral("cbDept"));
    cbPosit = new QComboBox(this);
    cbPosit->setObjectName(QStringLiteral("cbPosit"));
    cbStatus = new QComboBox(this);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    addSelection(2, cbDept);
    addSelection(3, cbPosit);
    addSelection(4, cbStatus);
    Panel1Layout->addStretch(1);
    for (QComboBox *c : {cbDept, cbPosit, cbStatus}) {
        c->setMinimumWidth(130);
        // The activated signal comes from user choices only, so filling the combos doesn't reload
        // the list and the constructor calls cbChange itself.
        connect(c, &QComboBox::activated, this, [this] { cbChange(); });
    }
    SetInterface();
    runAction([this] {
        fillCombos();
        cbChange();
    });
}

void THrm200_01Form::SetInterface()
{
    THrmEnquiryForm::SetInterface();
}

void THrm200_01Form::fillCombos()
{
    ck::fillDepartmentCombo(cbDept, ck::accountSetConnection(), QStringLiteral("COM00004007"));
    fillNames(cbPosit, QStringLiteral("COM00004029"), QStringLiteral("select H120_003 from HRM120 order by H120_001"));
    fillNames(cbStatus, QStringLiteral("COM00004030"), QStringLiteral("select H130_003 from HRM130 order by H130_001"));
}

void THrm200_01Form::cbChange()
{
    runAction([this] {
        const ck::SqlFragment q = hrm::staffQuery();
        // The old filter goes before the query opens, so it can't hide rows of the new result.
        ADOQuery1.setFilter({});
        openList(q.sql, q.params);
        // Names compare exactly, case and blanks included.
        const QString dept = cbDept->currentIndex() > 0 ? cbDept->currentText() : QString();
        const QString post = cbPosit->currentIndex() > 0 ? cbPosit->currentText() : QString();
        const QString state = cbStatus->currentIndex() > 0 ? cbStatus->currentText() : QString();
        if (!dept.isEmpty() || !post.isEmpty() || !state.isEmpty()) {
            // The names are captured by value because the filter outlives this call. With only
            // department Sales chosen, the other two tests pass on their empty names, and a row
            // stays if its H100_002 is exactly Sales.
            ADOQuery1.setFilter([dept, post, state](const ck::RecordRef &r) {
                return (dept.isEmpty() || r.value(QStringLiteral("H100_002")).toString() == dept)
                    && (post.isEmpty() || r.value(QStringLiteral("H120_003")).toString() == post)
                    && (state.isEmpty() || r.value(QStringLiteral("H130_003")).toString() == state);
            });
        }
        // Taken last, when the filter is already in force.
        takeRecordCount();
    });
}

void THrm200_01Form::RefreshEvent()
{
    // The combos are not refilled, so the current selection survives a refresh.
    cbChange();
}
