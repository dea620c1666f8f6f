/*
 * Asks for an account set, a user and a password, and closes with Accepted once a session has
 * started. Choosing an account set connects the shared connection SYSDM()->ADOC at once, which
 * lets the user list be filled before the login. A server set that still needs its password takes
 * a detour: extra fields appear, and OK first connects with what is typed there. OK then checks
 * the login on the open connection and starts the session. m_accounts holds the catalogue entries
 * behind the names in the combo box.
 */
#include "sysadmin/Sys700_01.h"

#include "sysadmin/LoginRules.h"

#include "corekit/base/DbError.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/AppStatus.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/FormRegistryUi.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TSys700_01Form);

using Commfun::GetDBString;

TSys700_01Form::TSys700_01Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Sys700_01Form"));
    setWindowTitle(GetDBString(QStringLiteral("SYS70001001")));
    if (!ck::session().AFontName.isEmpty())
        setFont(QFont(ck::session().AFontName));

    cbAccount = new QComboBox(this);
    cbAccount->setEditable(false);
    cbUser = new QComboBox(this);
    cbUser->setEditable(true);
    edtPassword = new QLineEdit(this);
    edtPassword->setEchoMode(QLineEdit::Password);
    edtServerPass = new QLineEdit(this);
    edtServerPass->setObjectName(QStringLiteral("edtServerPass"));
    edtServerPass->setEchoMode(QLineEdit::Password);
    lblServerNote = new QLabel(this);
    lblServerNote->setWordWrap(true);
    cbSavePass = new QCheckBox(GetDBString(QStringLiteral("SYS70001005")), this);
    bbtnNew = new QPushButton(GetDBString(QStringLiteral("SYS70001006")), this);
    bbtnOk = new QPushButton(GetDBString(QStringLiteral("SYS70001007")), this);
    bbtnExit = new QPushButton(GetDBString(QStringLiteral("SYS70001008")), this);
    bbtnOk->setDefault(true);
    cbAccount->setMinimumWidth(220);

    m_lblAccount = new QLabel(GetDBString(QStringLiteral("SYS70001002")), this);
    m_lblUser = new QLabel(GetDBString(QStringLiteral("SYS70001003")), this);
    m_lblPassword = new QLabel(GetDBString(QStringLiteral("SYS70001004")), this);
    m_lblAccount->setBuddy(cbAccount);
    m_lblUser->setBuddy(cbUser);
    m_lblPassword->setBuddy(edtPassword);
    m_lblServerPass = new QLabel(GetDBString(QStringLiteral("SYS70001009")), this);
    m_lblServerPass->setBuddy(edtServerPass);

    auto *form = new QFormLayout;
    form->addRow(m_lblAccount, cbAccount);
    form->addRow(lblServerNote);
    form->addRow(m_lblServerPass, edtServerPass);
    form->addRow(m_lblUser, cbUser);
    form->addRow(m_lblPassword, edtPassword);
    form->addRow(QString(), cbSavePass);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bbtnNew);
    buttons->addStretch();
    buttons->addWidget(bbtnOk);
    buttons->addWidget(bbtnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(bbtnOk, &QPushButton::clicked, this, &TSys700_01Form::bbtnOkClick);
    connect(bbtnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbtnNew, &QPushButton::clicked, this, &TSys700_01Form::bbtnNewClick);

    lblServerNote->hide();
    m_lblServerPass->hide();
    edtServerPass->hide();
    loadAccounts();
    const ck::RememberedLogin remembered = ck::readRememberedLogin();
    if (remembered.savePassword) {
        edtPassword->setText(remembered.password);
        cbSavePass->setChecked(true);
    }
    // MatchFixedString ignores case, as chosenEntry does. A remembered set that is not in the list
    // gives -1, which leaves nothing selected and tries no connection.
    const int index = cbAccount->findText(remembered.companyName, Qt::MatchFixedString);
    cbAccount->setCurrentIndex(index);
    if (index >= 0)
        cbAccountChange();
    // Connected only now, so that setting the index above does not run cbAccountChange a second
    // time.
    connect(cbAccount, &QComboBox::currentIndexChanged, this, [this] { cbAccountChange(); });
    // Set last, because fillUsers selects the first user of the set and would replace the
    // remembered name.
    cbUser->setEditText(remembered.userName);
}

void TSys700_01Form::loadAccounts()
{
    // Refilling moves the current index, for instance from -1 to 0 with the first item, and
    // without the block that would run cbAccountChange and connect.
    QSignalBlocker block(cbAccount);
    cbAccount->clear();
    m_accounts.clear();
    ck::TSYSDM *dm = ck::SYSDM();
    // Without an open catalogue the list stays empty and no message is shown.
    if (!dm || !dm->SYSADOC.isOpen())
        return;
    try {
        m_accounts = ck::listAccountSets(dm->SYSADOC);
    } catch (const ck::DbError &e) {
        Commfun::ShowError(e);
    }
    for (const ck::AccountSetEntry &e : m_accounts)
        cbAccount->addItem(e.name);
}

// Finds the entry by its name, ignoring case; the first match wins. The pointer refers into
// m_accounts, so it holds only until loadAccounts refills that list. Null means that no entry has
// the current text.
ck::AccountSetEntry *TSys700_01Form::chosenEntry()
{
    const QString text = cbAccount->currentText();
    for (ck::AccountSetEntry &e : m_accounts) {
        if (e.name.compare(text, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

bool TSys700_01Form::cbAccountChange()
{
    // The server password fields belong to the previous choice, so they are hidden and emptied
    // before any of the early returns below.
    lblServerNote->hide();
    m_lblServerPass->hide();
    edtServerPass->hide();
    edtServerPass->clear();
    ck::AccountSetEntry *entry = chosenEntry();
    if (!entry || !ck::SYSDM())
        return false;
    ck::Connection &db = ck::SYSDM()->ADOC;
    // A login from the control panel that moves to another account set ends
    // the session held on this one first: its row must not stay behind.
    if (ck::SessionKeeper::instance().isActive() && entry->name != ck::session().ACompanyName)
        ck::endHeldSession(db);
    // No connection is tried without the server password. Closing the old one keeps the previous
    // set from staying open behind the new choice; OK connects later through
    // connectWithServerPassword.
    if (entry->passwordNeeded) {
        db.close();
        ck::session().AFileName = entry->path;
        askServerPassword(*entry);
        return false;
    }
    try {
        ck::WaitCursor wait;
        ck::chooseAccountSet(db, *entry, ck::session().ASystemPath);
    } catch (const std::exception &e) {
        // A failed switch must not leave a connection open, because bbtnOkClick takes an open
        // connection to mean that the chosen set is ready.
        db.close();
        // Null when the exception is not a DbError; the branches below then do without the
        // engine's own text.
        const auto *dbError = dynamic_cast<const ck::DbError *>(&e);
        if (entry->kind == ck::DbKind::Server) {
            // The password this profile kept may be out of date: the note
            // asks for it and says why, so no failure box comes first.
            if (!entry->passwordReadable) {
                askServerPassword(*entry);
                return false;
            }
            showServerFailure(*entry, dbError);
            return false;
        }
        // A file locked, damaged or in a folder that cannot be written is
        // named with what to do; other failures keep the general sentence.
        if (dbError && !dbError->engineText().isEmpty())
            Commfun::ShowError(*dbError);
        else
            Commfun::ShowMsg(ck::session().AFileName + GetDBString(QStringLiteral("UMS10000041")), 1);
        return false;
    }
    fillUsers();
    return true;
}

void TSys700_01Form::showServerFailure(const ck::AccountSetEntry &entry, const ck::DbError *error)
{
    // A server set has no database file to check: name the server, the
    // database and the server user, and keep the server's reason folded away.
    ck::showAbout(ck::Message::Kind::Info, QStringLiteral("SYS70001011"),
                  GetDBString(QStringLiteral("SYS70001012")).arg(entry.path, entry.host, entry.user),
                  error ? error->message() : QString());
}

// Replaces the user list with the active users of the connected set. If there are any, the first
// is selected and the typed name is lost, so a caller that wants to keep the name must save it and
// set it again, as connectWithServerPassword does. With no users the typed name is put back.
void TSys700_01Form::fillUsers()
{
    const QString typed = cbUser->currentText();
    cbUser->clear();
    try {
        cbUser->addItems(ck::activeUserNames(ck::SYSDM()->ADOC));
    } catch (const ck::DbError &e) {
        Commfun::ShowError(e);
    }
    if (cbUser->count() > 0)
        cbUser->setCurrentIndex(0);
    else
        cbUser->setEditText(typed);
}

void TSys700_01Form::askServerPassword(const ck::AccountSetEntry &entry)
{
    // Not connected yet: no users of this set to offer.
    const QString typed = cbUser->currentText();
    cbUser->clear();
    cbUser->setEditText(typed);
    lblServerNote->setText(GetDBString(QStringLiteral("SYS70001010")).arg(entry.host, entry.user));
    lblServerNote->show();
    m_lblServerPass->show();
    edtServerPass->show();
    // A window does not grow for a wrapped label by itself: without this the
    // note was cut before it says what to type.
    // (Before the first show the window takes its size from the layout.)
    if (QLayout *l = layout(); l && isVisible()) {
        // The fields just shown must be part of the layout before it is asked for its height. The
        // window only grows: if 300 is needed, a height of 260 becomes 300 and one of 320 stays.
        l->activate();
        const int needed = l->totalHeightForWidth(width());
        if (needed > height())
            resize(width(), needed);
    }
    edtServerPass->setFocus();
}

bool TSys700_01Form::connectWithServerPassword()
{
    ck::AccountSetEntry *entry = chosenEntry();
    if (!entry)
        return false;
    // The typed password goes into a copy, so a refused one leaves the entry in m_accounts as it
    // was.
    ck::AccountSetEntry trial = *entry;
    trial.password = edtServerPass->text();
    ck::Connection &db = ck::SYSDM()->ADOC;
    try {
        ck::WaitCursor wait;
        ck::chooseAccountSet(db, trial, ck::session().ASystemPath);
    } catch (const std::exception &e) {
        // The password box stays visible with its text selected, so typing replaces it and the
        // next OK tries again.
        db.close();
        showServerFailure(trial, dynamic_cast<const ck::DbError *>(&e));
        edtServerPass->setFocus();
        edtServerPass->selectAll();
        return false;
    }
    // Asked once: this profile keeps it, encrypted with its own key.
    ck::keepServerPassword(*entry, trial.password);
    // Hiding the box also changes what OK does: bbtnOkClick reads its visibility as the sign that
    // the server connection is still to be made.
    lblServerNote->hide();
    m_lblServerPass->hide();
    edtServerPass->hide();
    edtServerPass->clear();
    // fillUsers would select the first user, so the name typed before the connection is saved here
    // and put back afterwards.
    const QString typed = cbUser->currentText();
    fillUsers();
    if (!typed.isEmpty())
        cbUser->setEditText(typed);
    return true;
}

void TSys700_01Form::bbtnNewClick()
{
    // With a result other than 1 the list and the choice in this dialog stay as they are.
    if (Commfun::CreateFormInPackage(QStringLiteral("TSys000_01Form"), false) != 1)
        return;
    loadAccounts();
    if (cbAccount->count() > 0) {
        // The last entry is chosen silently and cbAccountChange is called once by hand. The signal
        // alone would not do: with a single entry the index is already 0 after the refill, so no
        // change would be reported.
        QSignalBlocker block(cbAccount);
        cbAccount->setCurrentIndex(cbAccount->count() - 1);
    }
    cbAccountChange();
}

// The names come with the problems returned by checkLogin and startSession, so they must match
// these strings. An unknown name leaves the focus where it is.
void TSys700_01Form::focusField(const QString &field)
{
    if (field == QLatin1String("cbAccount"))
        cbAccount->setFocus();
    else if (field == QLatin1String("cbUser"))
        cbUser->setFocus();
    else if (field == QLatin1String("edtPassword"))
        edtPassword->setFocus();
    else if (field == QLatin1String("edtServerPass"))
        edtServerPass->setFocus();
}

void TSys700_01Form::bbtnOkClick()
{
    // isVisibleTo asks whether the box would show together with the dialog, so the answer does not
    // depend on the dialog being on screen.
    if (edtServerPass->isVisibleTo(this) && !connectWithServerPassword())
        return;
    ck::Connection &db = ck::SYSDM()->ADOC;
    // Both conditions are needed: an index of -1 means that nothing is chosen, and a closed
    // connection means that the chosen set could not be opened.
    const QString account = cbAccount->currentIndex() >= 0 ? cbAccount->currentText() : QString();
    if (account.isEmpty() || !db.isOpen()) {
        Commfun::ShowMsg(QStringLiteral("UMS10000038"), 0);
        focusField(QStringLiteral("cbAccount"));
        return;
    }
    try {
        const ck::LoginCheck check = ck::checkLogin(db, account, cbUser->currentText(), edtPassword->text());
        if (check.problem) {
            Commfun::ShowMsg(check.problem->textId, 0);
            focusField(check.problem->field);
            return;
        }
        ck::WaitCursor wait;
        // Needs check.user, so it runs only after checkLogin has reported no problem. It can still
        // refuse, and then the dialog stays open just as after a failed check.
        if (auto refused = ck::startSession(db, check.user, account, edtPassword->text(), cbSavePass->isChecked())) {
            Commfun::ShowMsg(refused->textId, 0);
            focusField(refused->field);
            return;
        }
    } catch (const ck::DbError &e) {
        Commfun::ShowError(e);
        return;
    }
    accept();
}

void TSys700_01Form::keyPressEvent(QKeyEvent *event)
{
    // Enter moves on to the next control; on the OK button it logs in.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() != bbtnOk
        && focusWidget() != bbtnExit && focusWidget() != bbtnNew) {
        // Enter in the password box logs in directly, without first passing through cbSavePass and
        // the buttons.
        if (focusWidget() == edtPassword)
            bbtnOkClick();
        else
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}
