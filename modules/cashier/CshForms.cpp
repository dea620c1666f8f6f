/*
 * Ties the cashier's forms to the session and turns rule results into messages. The account box
 * helpers store each account's id as item data, so a choice outlives a refill. The refuse
 * functions return when nothing is wrong; otherwise they show one message and abort the action, so
 * a form calls them before it goes on.
 */
#include "CshForms.h"

#include "CshTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/DateEdit.h"

#include <QtWidgets/QComboBox>

namespace csh {

QString text(const QString &id)
{
    return Commfun::GetDBString(id, 1);
}

ck::Connection &db()
{
    return ck::accountSetConnection();
}

User sessionUser()
{
    return User{ck::session().AUserID, ck::session().ASuper};
}

void fillAccountBox(QComboBox *box, const QString &firstText)
{
    // Read before the clear, which would drop the item that holds the id.
    const qint64 chosen = accountOf(box);
    box->clear();
    if (!firstText.isEmpty())
        box->addItem(firstText, qint64(0));
    for (const Account &a : userAccounts(db(), sessionUser()))
        box->addItem(a.name, a.id);
    const int at = box->findData(chosen);
    // An id of 0 or one no longer listed falls back to the first entry; an empty box gets -1.
    box->setCurrentIndex(chosen != 0 && at >= 0 ? at : (box->count() > 0 ? 0 : -1));
}

qint64 accountOf(const QComboBox *box)
{
    return box->currentIndex() < 0 ? 0 : box->currentData().toLongLong();
}

void refuseOn(const QList<ck::FieldProblem> &problems, const QHash<QString, QWidget *> &controls)
{
    if (problems.isEmpty())
        return;
    // Only the first problem is shown; a field without an entry in the hash yields a null control.
    const ck::FieldProblem &p = problems.first();
    ck::showProblem(p, controls.value(p.field));
    ck::abortAction();
}

void refuseEntry(const EntryResult &result, const QHash<QString, QWidget *> &controls)
{
    if (result.ok())
        return;
    // The balance refusal comes first because its text needs the account and date, which the
    // problem list is not asked for.
    if (!result.negativeAccount.isEmpty()) {
        ck::showAbout(ck::Message::Kind::Info, QString::fromLatin1(texts::kNegativeBalance),
                      result.negativeAccount + QStringLiteral(", ") + result.negativeDate.toString(Qt::ISODate));
        ck::abortAction();
    }
    refuseOn(result.problems, controls);
}

bool checkRange(ck::DateEdit *from, ck::DateEdit *to)
{
    if (!from->date().isValid() || !to->date().isValid()) {
        Commfun::ShowMsg(QString::fromLatin1(texts::kDatesMissing), 0);
        (from->date().isValid() ? to : from)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (from->date() > to->date()) {
        Commfun::ShowMsg(QString::fromLatin1(texts::kDatesReversed), 0);
        from->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

} // namespace csh
