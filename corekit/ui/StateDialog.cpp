/*
 * Runs the add and edit cycle of one state, while a derived dialog supplies the reading, the
 * writing and the name column. OpenData picks the mode in FMode and fills the boxes; bbtnOkClick
 * gathers them into a State, hands it to saveState and then closes or stays open by that mode. The
 * colour lives in m_colour, and the button merely displays it, so changes have to go through
 * setColor.
 */
#include "corekit/ui/StateDialog.h"

#include "corekit/base/Colour.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/DialogButtons.h"

#include <QtWidgets/QColorDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace ck {

TStateDialog::TStateDialog(const QString &programCode, const QString &captionId, QWidget *parent)
    : TBas100_01Form(programCode, parent), m_captionId(captionId)
{
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    outer->addLayout(form);
    auto text = [this](int length, const char *name) {
        auto *e = new QLineEdit(this);
        e->setMaxLength(length);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    edtCode = text(10, "edtCode");
    edtName = text(50, "edtName");
    edtRemark = text(100, "edtRemark");
    cbColor = new QToolButton(this);
    cbColor->setObjectName(QStringLiteral("cbColor"));
    cbColor->setMinimumWidth(80);
    const char *const ids[] = {"CKU10007001", "CKU10007002", "CKU10007003", "CKU10007004"};
    const char *const names[] = {"lblCode", "lblName", "lblColor", "lblRemark"};
    QWidget *editors[] = {edtCode, edtName, cbColor, edtRemark};
    // The three arrays run in parallel, one index per row. The "textId" property set here is what
    // SetInterface later uses to find each label's caption.
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(names[i]));
        label->setProperty("textId", QLatin1String(ids[i]));
        label->setBuddy(editors[i]);
        form->addRow(label, editors[i]);
    }
    const DialogButtons buttons = addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
    connect(cbColor, &QToolButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(colorFromWin(m_colour), this);
        // A cancelled colour dialog returns an invalid colour, and the old one then stays.
        if (c.isValid())
            setColor(colorToWin(c));
    });
    setEnterMovesFocus(true);
    // Called from the constructor, this runs this class's version even if a derived one overrides
    // it. It needs the labels and both buttons, so it comes after they are made.
    SetInterface();
    clearBoxes();
}

void TStateDialog::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(m_captionId, 1));
    for (QLabel *l : findChildren<QLabel *>()) {
        const QString id = l->property("textId").toString();
        if (!id.isEmpty())
            l->setText(Commfun::GetDBString(id, 1));
    }
    bbtnOk->setText(Commfun::GetDBString(QStringLiteral("CKU10007005"), 1));
    bbtnExit->setText(Commfun::GetDBString(QStringLiteral("CKU10007006"), 1));
}

void TStateDialog::setColor(qint64 winColour)
{
    m_colour = winColour;
    const QColor c = colorFromWin(winColour);
    cbColor->setStyleSheet(QStringLiteral("background-color: %1").arg(c.name()));
    cbColor->setAccessibleName(c.name());
}

void TStateDialog::clearBoxes()
{
    edtCode->clear();
    edtName->clear();
    edtRemark->clear();
    setColor(0);
}

void TStateDialog::OpenData(const QString &code)
{
    // Starts as a new state, and changes to "UPD" only once a state was really loaded. An empty
    // code, an unknown code and a failed load all end with "ADD", an empty FCode and blank boxes.
    FMode = QStringLiteral("ADD");
    FCode.clear();
    clearBoxes();
    if (code.isEmpty())
        return;
    std::optional<State> s;
    runAction([&] { s = loadState(code); });
    if (!s)
        return;
    FMode = QStringLiteral("UPD");
    FCode = s->code;
    edtCode->setText(s->code);
    edtName->setText(s->name);
    edtRemark->setText(s->remark);
    setColor(s->colour);
}

bool TStateDialog::bbtnOkClick()
{
    const State typed{edtCode->text(), edtName->text(), edtRemark->text(), m_colour};
    std::optional<FieldProblem> problem;
    // False means the write broke off with an error, which is different from a refusal: that comes
    // back in `problem`.
    if (!runAction([&] { problem = saveState(typed); }))
        return false;
    if (problem) {
        // Any field other than the name column sends the user to the code box.
        showProblem(*problem, problem->field == nameField() ? edtName : edtCode);
        return false;
    }
    setQueryAgain(true);
    if (FMode == QLatin1String("UPD")) {
        accept();
        return true;
    }
    // The state is already written here, so the result is true whatever the answer. FMode stays
    // "ADD" for the next one.
    if (Commfun::ShowDialog(QStringLiteral("UMS10000309"), 0, 0) == kAnswerYes) {
        clearBoxes();
        FCode.clear();
        edtCode->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

} // namespace ck
