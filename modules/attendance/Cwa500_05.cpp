/*
 * Edits one attendance transaction and writes it through cwa::saveTrans. OpenData sets FKey and
 * FRefused, and bbtnOkClick relies on both: an empty key saves without an id, a filled one passes
 * the id of the row to write. The constructor already prepares a new row, so a caller that wants
 * an existing one calls OpenData(id) afterwards and checks FRefused before showing the dialog.
 */
#include "Cwa500_05.h"

#include "CwaEntry.h"
#include "CwaTrans.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/CodeBox.h"
#include "corekit/ui/DialogButtons.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TCwa500_05Form);

TCwa500_05Form::TCwa500_05Form(QWidget *parent) : TBas100_01Form(QStringLiteral("CWA500"), parent)
{
    setObjectName(QStringLiteral("Cwa500_05Form"));
    auto *layout = new QVBoxLayout(this);
    fields = new cwa::TransFields(this);
    layout->addWidget(fields);
    layout->addStretch(1);
    const ck::DialogButtons buttons = ck::addDialogButtons(this, layout);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
    setEnterMovesFocus(true);
    SetInterface();
    OpenData(QString());
    resize(460, 380);
}

void TCwa500_05Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(ck::textOf(QStringLiteral("CWA50005001")));
    fields->reloadTexts();
    bbtnOk->setText(ck::textOf(QStringLiteral("CWA50005002")));
    bbtnExit->setText(ck::textOf(QStringLiteral("CWA50005003")));
}

void TCwa500_05Form::OpenData(const QString &id, const QString &)
{
    // Cleared before each load, so a refusal of an earlier row does not block saving the next one.
    FRefused = false;
    FKey = id.trimmed();
    runAction([&] {
        ck::Connection &db = ck::accountSetConnection();
        if (FKey.isEmpty()) {
            cwa::Trans fresh;
            fresh.day = Commfun::GetServerDate(db).date();
            fresh.value = QStringLiteral("0");
            fields->setTrans(fresh);
            fields->edtItemID->setFocus(Qt::OtherFocusReason);
            return;
        }
        bool approved = false;
        const std::optional<cwa::Trans> trans = cwa::loadTrans(db, FKey.toLongLong(), &approved);
        // A missing row and an approved one are both refused here, and trans then picks the
        // message. The boxes are not touched, so they still hold what was set before.
        if (!trans || approved) {
            FRefused = true;
            Commfun::ShowMsg(trans ? QStringLiteral("UMS10000248") : QStringLiteral("CKD00001003"), 0);
            return;
        }
        fields->setTrans(*trans);
        fields->edtItemID->setFocus(Qt::OtherFocusReason);
    });
}

void TCwa500_05Form::ActInsertExecute()
{
    OpenData(QString());
}

bool TCwa500_05Form::bbtnOkClick()
{
    if (FRefused)
        return false;
    bool saved = false;
    runAction([&] {
        std::optional<qint64> id;
        if (!FKey.isEmpty())
            id = FKey.toLongLong();
        const cwa::TransResult r = cwa::saveTrans(ck::accountSetConnection(), fields->trans(), id);
        if (!r.ok()) {
            // The return leaves just the lambda. saved stays false, so the dialog remains open.
            fields->showFirst(r.problems);
            return;
        }
        // FKey takes the written id before the dialog closes, so the opener can read which row it
        // was, a new one included.
        FKey = QString::number(r.id);
        saved = true;
    });
    if (saved) {
        setQueryAgain(true);
        accept();
    }
    return saved;
}
