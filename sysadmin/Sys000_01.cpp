/*
 * Runs the three-page wizard that creates an account set: its description, then database and
 * administrator, then progress. Next checks the current page against the rules in WizardRules and
 * either shows the first problem and focuses its field, or moves on; after the second page the
 * creation starts. The widgets are the sole store of the input, gathered into one structure
 * whenever a check or the creation needs it. While the creation runs, a flag blocks leaving the
 * dialog. A failure leads back to the page of the faulty field, and success closes the dialog as
 * accepted.
 */
#include "sysadmin/Sys000_01.h"

#include "sysadmin/WizardRules.h"

#include "corekit/base/DbError.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Sysdata.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCloseEvent>
#include <QtNetwork/QHostInfo>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TSys000_01Form);

using Commfun::GetDBString;

namespace {

const QString kAskExit = QStringLiteral("UMS10000025");

// The item number is padded to two digits, so 5 asks for text SYS00001005.
QString caption(int item)
{
    return GetDBString(QStringLiteral("SYS000010%1").arg(item, 2, 10, QLatin1Char('0')), 1);
}

// Progress text of each creation stage.
QString stageText(ck::CreateStage stage)
{
    // The text numbers do not follow the order of the stages (28 and 29, 30 and 31 are swapped),
    // so they cannot be computed from the stage value.
    switch (stage) {
    case ck::CreateStage::Validate: return caption(25);
    case ck::CreateStage::Database: return caption(27);
    case ck::CreateStage::Functions: return caption(29);
    case ck::CreateStage::Tables: return caption(28);
    case ck::CreateStage::DefaultData: return caption(31);
    case ck::CreateStage::Administrator: return caption(30);
    case ck::CreateStage::Templates: return caption(32);
    case ck::CreateStage::Rights: return caption(33);
    case ck::CreateStage::Catalogue: return caption(34);
    }
    return QString();
}

// Gives null when there is no data module or its catalogue connection is closed. The constructor
// then leaves the currency list empty, and Next does nothing.
ck::Connection *catalogue()
{
    ck::TSYSDM *dm = ck::SYSDM();
    return dm && dm->SYSADOC.isOpen() ? &dm->SYSADOC : nullptr;
}

} // namespace

// Builds the widgets, connects them and then fills in the start values. The filling depends on
// this order, since the slots it triggers use fields of both input pages.
TSys000_01Form::TSys000_01Form(QWidget *parent)
    : TBas100_01Form(QStringLiteral("SYS000"), parent)
{
    setObjectName(QStringLiteral("Sys000_01Form"));
    FReportFile.clear();

    PageControl1 = new QStackedWidget(this);

    // Page 0: the account set.
    auto *page0 = new QWidget(PageControl1);
    edtAccount = new QLineEdit(page0);
    edtCompany = new QLineEdit(page0);
    dtDate = new QDateEdit(page0);
    dtDate->setCalendarPopup(true);
    edtPath = new QLineEdit(page0);
    edtPath->setReadOnly(true);
    cbCurrID = new QComboBox(page0);
    cbCurrID->setEditable(true);
    cbCurrID->setInsertPolicy(QComboBox::NoInsert);
    edtCurrName = new QLineEdit(page0);
    edtCurr = new QLineEdit(page0);
    cbVer = new QComboBox(page0);
    auto *form0 = new QFormLayout(page0);
    // Each number is the caption's item number for caption(), not a position; the order of the
    // entries sets the order on the page.
    const struct { int id; QWidget *field; } rows0[] = {
        {2, edtAccount}, {3, edtCompany}, {4, dtDate}, {5, edtPath}, {6, cbCurrID}, {7, edtCurrName}, {8, edtCurr}, {9, cbVer},
    };
    for (const auto &r : rows0) {
        auto *label = new QLabel(caption(r.id), page0);
        label->setBuddy(r.field);
        form0->addRow(label, r.field);
    }
    PageControl1->addWidget(page0);

    // Page 1: database and administrator.
    auto *page1 = new QWidget(PageControl1);
    cbDatabase = new QComboBox(page1);
    // The position carries the meaning: index 0 is the embedded database and index 1 the server,
    // as cbDatabaseChange() and input() test it.
    cbDatabase->addItems({caption(36), caption(37)});
    edtDBName = new QLineEdit(page1);
    edtServer = new QLineEdit(page1);
    edtDBUser = new QLineEdit(page1);
    edtDBPass = new QLineEdit(page1);
    edtDBPass->setEchoMode(QLineEdit::Password);
    edtUserName = new QLineEdit(page1);
    edtPassword = new QLineEdit(page1);
    edtPassword->setEchoMode(QLineEdit::Password);
    edtConfig = new QLineEdit(page1);
    edtConfig->setEchoMode(QLineEdit::Password);
    auto *form1 = new QFormLayout(page1);
    const struct { int id; QWidget *field; bool server; } rows1[] = {
        {13, cbDatabase, false}, {14, edtDBName, false}, {15, edtServer, true}, {18, edtDBUser, true},
        {19, edtDBPass, true},   {20, edtUserName, false}, {21, edtPassword, false}, {22, edtConfig, false},
    };
    for (const auto &r : rows1) {
        auto *label = new QLabel(caption(r.id), page1);
        label->setBuddy(r.field);
        form1->addRow(label, r.field);
        // Labels of server fields are collected so that cbDatabaseChange() can grey them together
        // with their edits.
        if (r.server)
            m_serverLabels << label;
    }
    PageControl1->addWidget(page1);

    // Page 2: progress.
    auto *page2 = new QWidget(PageControl1);
    lblProgress = new QLabel(page2);
    ProgressBar1 = new QProgressBar(page2);
    lblTotal = new QLabel(caption(26), page2);
    ProgressBar2 = new QProgressBar(page2);
    ProgressBar2->setRange(0, ck::kCreateStageCount);
    auto *v2 = new QVBoxLayout(page2);
    v2->addWidget(lblProgress);
    v2->addWidget(ProgressBar1);
    v2->addWidget(lblTotal);
    v2->addWidget(ProgressBar2);
    v2->addStretch();
    PageControl1->addWidget(page2);

    bbtnPrior = new QPushButton(caption(11), this);
    bbtnNext = new QPushButton(caption(10), this);
    bbtnNext->setDefault(true);
    bbtnExit = new QPushButton(caption(12), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbtnPrior);
    buttons->addWidget(bbtnNext);
    buttons->addWidget(bbtnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    connect(bbtnNext, &QPushButton::clicked, this, &TSys000_01Form::bbtnNextClick);
    connect(bbtnPrior, &QPushButton::clicked, this, &TSys000_01Form::bbtnPriorClick);
    connect(bbtnExit, &QPushButton::clicked, this, &TSys000_01Form::bbtnExitClick);
    connect(cbDatabase, &QComboBox::currentIndexChanged, this, &TSys000_01Form::cbDatabaseChange);
    // Two signals lead to the same slot: one for a currency picked from the list, the other for a
    // code typed into the editable box.
    connect(cbCurrID, &QComboBox::currentIndexChanged, this, &TSys000_01Form::cbCurrIDExit);
    connect(cbCurrID->lineEdit(), &QLineEdit::editingFinished, this, &TSys000_01Form::cbCurrIDExit);
    setEnterMovesFocus(true);

    // FormCreate
    SetInterface();
    const QString home = ck::session().ASystemPath;
    // The first entry stands for no version folder. input() turns index 0 into an empty version,
    // so this entry must stay in front of the folder names.
    cbVer->addItem(caption(40));
    cbVer->addItems(ck::versionFolders(home));
    cbVer->setCurrentIndex(0);
    if (ck::Connection *cat = catalogue()) {
        // A failed read is shown and the wizard opens anyway, with no currencies to choose from;
        // the user can still type one.
        try {
            m_currencies = ck::catalogueCurrencies(*cat);
        } catch (const ck::DbError &e) {
            Commfun::ShowError(e);
        }
    }
    // The first currency marked as base is preselected, otherwise the first in the list. With
    // three currencies of which the second is marked, `base` becomes 1. With no currencies at all,
    // caption 17 goes into the name field.
    int base = -1;
    for (const ck::TemplateCurrency &c : m_currencies) {
        cbCurrID->addItem(c.code);
        if (c.base && base < 0)
            base = cbCurrID->count() - 1;
    }
    if (base < 0 && !m_currencies.isEmpty())
        base = 0;
    if (base >= 0)
        cbCurrID->setCurrentIndex(base);
    else
        edtCurrName->setText(caption(17));
    // Called directly because setting an index that is already current emits no signal. The same
    // holds for cbDatabase below: it has stood at 0 since its entries were added, so without the
    // direct call the server fields would start out enabled.
    cbCurrIDExit();
    cbDatabase->setCurrentIndex(0);
    cbDatabaseChange();
    dtDate->setDate(QDate::currentDate());
    edtPath->setText(QStringLiteral("Data"));
    showPage(0);
}

void TSys000_01Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(caption(1));
}

// Sets the buttons and focus that belong to a page. Going back is possible from page 1 alone, and
// on page 2 both Prior and Next are off, so the creation cannot be started twice. Next carries
// caption 10 on page 0 and caption 16 from page 1 on, where it starts the creation.
void TSys000_01Form::showPage(int page)
{
    PageControl1->setCurrentIndex(page);
    bbtnPrior->setEnabled(page == 1);
    bbtnNext->setEnabled(page < 2);
    bbtnNext->setText(caption(page == 0 ? 10 : 16));
    if (page == 0)
        edtAccount->setFocus();
    else if (page == 1)
        edtUserName->setFocus();
}

// Choosing the server fills in host and user where they are blank and keeps what was typed.
// Choosing the embedded database empties both, so a later switch back brings the defaults again.
// The database password is cleared on either change.
void TSys000_01Form::cbDatabaseChange()
{
    const bool server = cbDatabase->currentIndex() == 1;
    if (server) {
        if (edtServer->text().trimmed().isEmpty())
            edtServer->setText(QStringLiteral("localhost"));
        if (edtDBUser->text().trimmed().isEmpty())
            edtDBUser->setText(QStringLiteral("postgres"));
    } else {
        edtServer->clear();
        edtDBUser->clear();
    }
    edtDBPass->clear();
    for (QLineEdit *e : {edtServer, edtDBUser, edtDBPass})
        e->setEnabled(server);
    for (QLabel *l : m_serverLabels)
        l->setEnabled(server);
    // The name pattern appears as a placeholder, so the field itself stays empty and input()
    // passes an empty name until the user types one. The pattern goes into the caption where that
    // has a %1; a caption without one is replaced by the bare pattern.
    const QString hint = caption(38);
    const QString name = server ? QStringLiteral("veerp_<n>") : QStringLiteral("VEERP_<n>");
    edtDBName->setPlaceholderText(hint.contains(QLatin1String("%1")) ? hint.arg(name) : name);
}

void TSys000_01Form::cbCurrIDExit()
{
    // The comparison is exact apart from outer blanks, so a code typed in different case counts as
    // a new currency. Without a match, name and symbol keep their present text.
    const QString code = cbCurrID->currentText().trimmed();
    for (const ck::TemplateCurrency &c : m_currencies) {
        if (c.code == code) {
            edtCurrName->setText(c.name);
            edtCurr->setText(c.symbol);
            return;
        }
    }
    // A code the template lacks is a new currency: its name and symbol are
    // typed here, and the creation adds it with the rate 1.
}

// Takes a snapshot of both input pages. Host, user and password are filled for a server only.
// Database name, folder and currency code are trimmed; the other texts, passwords among them, are
// passed on as typed. The confirmation is not part of the structure, so bbtnNextClick() hands it
// to the check separately.
ck::NewAccountSet TSys000_01Form::input() const
{
    ck::NewAccountSet in;
    in.name = edtAccount->text();
    in.company = edtCompany->text();
    in.date = dtDate->date();
    in.kind = cbDatabase->currentIndex() == 1 ? ck::DbKind::Server : ck::DbKind::Embedded;
    if (in.kind == ck::DbKind::Server) {
        in.host = edtServer->text();
        in.user = edtDBUser->text();
        in.password = edtDBPass->text();
    }
    in.databaseName = edtDBName->text().trimmed();
    in.dataFolder = edtPath->text().trimmed();
    in.version = cbVer->currentIndex() > 0 ? cbVer->currentText() : QString();
    in.adminName = edtUserName->text();
    in.adminPassword = edtPassword->text();
    in.currencyCode = cbCurrID->currentText().trimmed();
    in.currencyName = edtCurrName->text();
    in.currencySymbol = edtCurr->text();
    return in;
}

// Translates the field names used by the page checks and by AccountSetError into widgets. An
// unlisted name leaves the focus where it is. The widget's page must be showing already, as this
// does not change pages.
void TSys000_01Form::focusField(const QString &field)
{
    const QList<QPair<QString, QWidget *>> map{
        {QStringLiteral("name"), edtAccount},         {QStringLiteral("company"), edtCompany},
        {QStringLiteral("date"), dtDate},             {QStringLiteral("dataFolder"), edtPath},
        {QStringLiteral("currencyCode"), cbCurrID},   {QStringLiteral("currencyName"), edtCurrName},
        {QStringLiteral("currencySymbol"), edtCurr},  {QStringLiteral("version"), cbVer},
        {QStringLiteral("databaseName"), edtDBName},  {QStringLiteral("host"), edtServer},
        {QStringLiteral("user"), edtDBUser},          {QStringLiteral("password"), edtDBPass},
        {QStringLiteral("adminName"), edtUserName},   {QStringLiteral("adminPassword"), edtPassword},
        {QStringLiteral("confirmation"), edtConfig},
    };
    for (const auto &m : map) {
        if (m.first == field) {
            m.second->setFocus();
            return;
        }
    }
}

void TSys000_01Form::bbtnNextClick()
{
    ck::Connection *cat = catalogue();
    if (!cat)
        return;
    const ck::NewAccountSet in = input();
    const QString home = ck::session().ASystemPath;
    try {
        if (PageControl1->currentIndex() == 0) {
            // Only the first problem is reported; the user mends it and presses Next again, which
            // repeats the whole check.
            const QList<ck::AccountSetProblem> problems = ck::checkAccountPage(*cat, in, home);
            if (!problems.isEmpty()) {
                Commfun::ShowMsg(problems.first().textId, 0);
                focusField(problems.first().field);
                return;
            }
            showPage(1);
            return;
        }
        // Page 2 has no input to check, so a call there ends here.
        if (PageControl1->currentIndex() != 1)
            return;
        QString detail;
        // `detail` receives extra text for some problems. When it is filled the error display
        // shows it with the message; when it is empty a plain message is enough.
        const QList<ck::AccountSetProblem> problems = ck::checkDatabasePage(in, edtConfig->text(), home, &detail);
        if (!problems.isEmpty()) {
            if (detail.isEmpty())
                Commfun::ShowMsg(problems.first().textId, 0);
            else
                Commfun::ShowError(problems.first().textId, detail);
            focusField(problems.first().field);
            return;
        }
    } catch (const ck::DbError &e) {
        Commfun::ShowError(e);
        return;
    }
    // Reached from page 1 alone, once its check found nothing; page 0 returned above.
    create();
}

// Relies on bbtnNextClick() having found an open catalogue, because the result of catalogue() is
// dereferenced here without another test.
void TSys000_01Form::create()
{
    showPage(2);
    bbtnExit->setEnabled(false);
    // Must be set before the creation starts: the progress callback processes events in the middle
    // of it, and reject() and closeEvent() look at this flag to refuse leaving.
    m_running = true;
    // Works on a copy of the form's options, so the callback, which captures this form, is not
    // left behind in the member.
    ck::CreateOptions opts = createOptions;
    opts.progress = [this](ck::CreateStage stage, int done, int total, const QString &detail) {
        QString text = stageText(stage);
        if (!detail.isEmpty())
            text += QStringLiteral(" [") + detail + QLatin1Char(']');
        lblProgress->setText(text);
        // A total of 0 would make the range 0 to 0, which Qt draws as a busy indicator; the range
        // becomes 0 to 1 with value 0 instead. With 5 of 20 done it is 0 to 20 at 5.
        ProgressBar1->setRange(0, std::max(total, 1));
        ProgressBar1->setValue(total > 0 ? done : 0);
        // One less than the stage's number, so the running stage does not yet count as finished:
        // stage value 3 shows 2.
        ProgressBar2->setValue(int(stage) - 1);
        // The window stays alive while the rows are copied.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const ck::NewAccountSet in = input();
    try {
        m_created = ck::CreateAccountSet(*catalogue(), ck::session().ASystemPath, in, opts);
    } catch (const ck::AccountSetError &e) {
        // Cleared before the message appears, so that the dialog can be left again from then on.
        m_running = false;
        bbtnExit->setEnabled(true);
        if (e.detail().isEmpty())
            Commfun::ShowMsg(e.textId(), 0);
        else
            Commfun::ShowError(e.textId(), e.detail());
        // Nothing was kept: back to the page to mend the input.
        showPage(ck::isAccountPageField(e.field()) ? 0 : 1);
        // Has to follow showPage(), which puts the focus on the page's default field; in the other
        // order that would win over the faulty one.
        focusField(e.field());
        return;
    }
    m_running = false;
    // The callback stops one short of the stage it reports, so the total bar is filled here, after
    // the creation has returned.
    ProgressBar2->setValue(ProgressBar2->maximum());
    lblProgress->setText(caption(35));
    setQueryAgain(true);
    accept();
}

void TSys000_01Form::bbtnPriorClick()
{
    if (PageControl1->currentIndex() == 1)
        showPage(0);
}

void TSys000_01Form::bbtnExitClick()
{
    reject();
}

// The flag is tested first, so no question is asked while the creation runs. Otherwise the dialog
// closes only on an explicit yes; the preset answer is no.
void TSys000_01Form::reject()
{
    // Escape and the exit button ask alike; nothing is kept either way.
    if (m_running || Commfun::ShowDialog(kAskExit, 0, ck::kDefaultNo) != ck::kAnswerYes)
        return;
    TBas100_01Form::reject();
}

// Ignoring the event keeps the window and its widgets in place for the progress callback, which
// goes on writing to them until the creation returns.
void TSys000_01Form::closeEvent(QCloseEvent *event)
{
    // The creation cannot be interrupted half-way; it undoes itself on failure.
    if (m_running)
        event->ignore();
    else
        TBas100_01Form::closeEvent(event);
}
