/*
 * Edits a category's code and name and saves them through pay::saveCategory(). The dialog starts
 * in add mode; OpenData() must be called before it is shown to change an existing category. OK
 * closes it only after a successful save, and the caller then reads savedId() to find the row.
 */
#include "Pay160_02.h"

#include "PayRules.h"

#include "corekit/base/TextStore.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/DialogButtons.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TPay160_02Form::TPay160_02Form(QWidget *parent) : TBas100_01Form(QStringLiteral("PAY160"), parent)
{
    setObjectName(QStringLiteral("Pay160_02Form"));
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    outer->addLayout(form);
    edtClassID = new QLineEdit(this);
    edtClassID->setObjectName(QStringLiteral("edtClassID"));
    edtClassID->setMaxLength(10);
    edtClassName = new QLineEdit(this);
    edtClassName->setObjectName(QStringLiteral("edtClassName"));
    edtClassName->setMaxLength(50);
    const std::pair<const char *, QLineEdit *> rows[] = {{"PAY16002002", edtClassID}, {"PAY16002003", edtClassName}};
    for (const auto &[id, edit] : rows) {
        auto *label = new QLabel(this);
        // The text id travels with the label, and SetInterface() looks it up there; a label added
        // to this dialog needs the property too.
        label->setProperty("textId", QString::fromLatin1(id));
        label->setBuddy(edit);
        form->addRow(label, edit);
    }
    const ck::DialogButtons buttons = ck::addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
    setEnterMovesFocus(true);
    resize(360, 140);
    SetInterface();
}

void TPay160_02Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("PAY16002001"), 1));
    for (QLabel *label : findChildren<QLabel *>())
        label->setText(Commfun::GetDBString(label->property("textId").toString(), 1));
    bbtnOk->setText(Commfun::GetDBString(QStringLiteral("PAY16002004"), 1));
    bbtnExit->setText(Commfun::GetDBString(QStringLiteral("PAY16002005"), 1));
}

void TPay160_02Form::OpenData(qint64 id, const QString &code, const QString &name)
{
    FMode = QStringLiteral("UPD");
    FClassID = id;
    // Kept apart from the edit field so that the save receives both the code as it was and the
    // code as typed.
    FStartCode = code.trimmed();
    edtClassID->setText(code.trimmed());
    edtClassName->setText(name);
}

// A failed action or a reported problem returns false with the dialog still open and m_savedId
// unchanged.
bool TPay160_02Form::bbtnOkClick()
{
    const bool update = FMode == QLatin1String("UPD");
    // Adding passes id 0 and an empty start code, whatever the fields hold.
    const pay::Category category{update ? FClassID : 0, update ? FStartCode : QString(), edtClassID->text(),
                                 edtClassName->text()};
    pay::CategorySave saved;
    if (!runAction([&] { saved = pay::saveCategory(ck::accountSetConnection(), category); }))
        return false;
    if (!saved.ok()) {
        // Only the first problem is shown, at the name field for P160A_003 and at the code field
        // for any other.
        const ck::FieldProblem &p = saved.problems.first();
        ck::showProblem(p, p.field == QLatin1String("P160A_003") ? edtClassName : edtClassID);
        return false;
    }
    m_savedId = saved.id;
    setQueryAgain(true);
    accept();
    return true;
}
