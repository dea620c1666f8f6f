/*
 * Links the inventory windows to the rules: it shows their problems and refusals, and drives the
 * list events through guard, question, dialog and delete. A guard's text is wrapped in a Result,
 * so an empty text passes showResult as success. The event methods rely on ck::abortAction not
 * returning, since the steps after it assume the check has passed.
 */
#include "InvForms.h"

#include "corekit/ui/BaseFormsInput.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/DateEdit.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace inv {

QString text(const char *id)
{
    return Commfun::GetDBString(QString::fromLatin1(id), 1);
}

ck::Connection &db()
{
    return ck::accountSetConnection();
}

Worker worker()
{
    const ck::Session &s = ck::session();
    return {s.AUserID, s.AUserName, s.ASuper};
}

// Problems come in the order of the dialog's fields, so the first one is shown and the others
// appear on later tries. controlOf runs before the message because the caption comes from its
// control; if it gives null, the message has no caption and the focus stays.
void showProblems(const Problems &problems, const std::function<QWidget *(const Problem &)> &controlOf)
{
    if (problems.isEmpty())
        return;
    const Problem &p = problems.first();
    QWidget *w = controlOf(p);
    // The message names the field, a grid cell by its column.
    ck::showAbout(ck::Message::Kind::Info, p.textId, w ? ck::fieldCaptionOf(w) : QString());
    if (w)
        w->setFocus(Qt::OtherFocusReason);
}

bool showResult(const Result &result)
{
    if (result.ok())
        return true;
    if (result.detail.isEmpty())
        Commfun::ShowMsg(result.textId, 0);
    else
        ck::showAbout(ck::Message::Kind::Info, result.textId, result.detail);
    return false;
}

// An empty list leaves nothing selected, and placeOf then gives 0.
void fillPlaceBox(QComboBox *box, const QList<Place> &places)
{
    box->clear();
    for (const Place &p : places)
        box->addItem(p.name, p.no);
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

qint64 placeOf(const QComboBox *box)
{
    return box->currentIndex() < 0 ? 0 : box->currentData().toLongLong();
}

InvDocumentList::InvDocumentList(const QString &programCode, QWidget *parent) : TBas200_10Form(programCode, parent)
{
    lblDate = new QLabel(Panel1);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    edtFromDate = new ck::DateEdit(Panel1);
    edtFromDate->setObjectName(QStringLiteral("edtFromDate"));
    edtToDate = new ck::DateEdit(Panel1);
    edtToDate->setObjectName(QStringLiteral("edtToDate"));
    lblDate->setBuddy(edtFromDate);
    sbSearch = new QPushButton(Panel1);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    Panel1Layout->addWidget(lblDate);
    Panel1Layout->addWidget(edtFromDate);
    Panel1Layout->addWidget(edtToDate);
    Panel1Layout->addWidget(sbSearch);
    Panel1Layout->addStretch(1);
    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });
}

void InvDocumentList::setRangeTexts(const char *dateLabel, const char *searchText)
{
    lblDate->setText(text(dateLabel));
    sbSearch->setText(text(searchText));
}

void InvDocumentList::sbSearchClick()
{
    if (!ck::checkDateRange(edtFromDate, edtToDate))
        ck::abortAction();
    QVariantList params = rangeParams(edtFromDate->date(), edtToDate->date());
    // searchSql may append to params, for instance a warehouse after the two dates. It has its own
    // statement because the order in which call arguments are evaluated is not fixed, and openList
    // could otherwise get params without the addition.
    const QString sql = searchSql(params);
    openList(sql, params);
}

void InvDocumentList::ReportGetValue(const QString &name, QVariant &value)
{
    // The base answers first, so the three names below override whatever it gave.
    TBas200_10Form::ReportGetValue(name, value);
    if (name == QLatin1String("ADate"))
        value = lblDate->text();
    else if (name == QLatin1String("AFromDate"))
        value = edtFromDate->date().toString(QStringLiteral("yyyy-MM-dd"));
    else if (name == QLatin1String("AToDate"))
        value = edtToDate->date().toString(QStringLiteral("yyyy-MM-dd"));
}

void InvDocumentList::InsertEvent()
{
    TBas200_10Form::InsertEvent();
    if (runEntryDialog(QString(), QStringLiteral("ADD")))
        setQueryAgain(true);
}

void InvDocumentList::UpdateEvent()
{
    TBas200_10Form::UpdateEvent();
    // Tested before the dialog opens, so that nobody types changes into a document that can no
    // longer take them.
    if (!showResult({editRefusal(db(), kind(), currentNumber()), {}}))
        ck::abortAction();
    if (runEntryDialog(currentNumber(), QStringLiteral("UPD")))
        setQueryAgain(true);
}

void InvDocumentList::BrowseEvent()
{
    TBas200_10Form::BrowseEvent();
    // A document posted from the view changes the list.
    if (runEntryDialog(currentNumber(), QString())) {
        setQueryAgain(true);
        runAction([this] { sbSearchClick(); });
    }
}

// The number is read once, so the question and the delete concern the same document. The guard
// runs here to spare a pointless question, and again inside deleteDocument, because the document
// may be posted while the question is open.
void InvDocumentList::DeleteEvent()
{
    const QString number = currentNumber();
    if (!showResult({deleteRefusal(db(), kind(), number), {}}))
        ck::abortAction();
    if (Commfun::ShowDialog(QStringLiteral("UMS10000008"), 0, ck::kDefaultNo) != ck::kAnswerYes)
        ck::abortAction();
    if (!showResult(deleteDocument(db(), kind(), number)))
        ck::abortAction();
}

} // namespace inv
