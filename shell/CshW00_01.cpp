/*
 * Runs the cash module's main window, which shows either a summary of the accounts or the ledger
 * of one account in the same grid. The account chosen in the combo box decides the mode, and
 * nearly every method asks summaryMode() before it acts. QueryData() clears the totals, then
 * fillSummary() or fillDetail() rebuilds its own data set and hands it to dbgMaster. Both share
 * FTotals, which the grid footers read through callbacks. Entries are added, changed and deleted
 * through csh::CshService, after which the search is run again to show the result.
 */
#include "shell/CshW00_01.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Services.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/FormRegistryUi.h"

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

VE_REGISTER_FORM(TCshW00_01Form);

using Commfun::GetDBString;

namespace {

// The number is padded to three digits: 56 gives CSHW0001056.
QString cshwText(int n)
{
    return QStringLiteral("CSHW0001%1").arg(n, 3, 10, QLatin1Char('0'));
}

// The amount flag must be set before addField(), which receives the finished definition.
void cshwAmountField(ck::DataSet &ds, const char *name)
{
    ck::FieldDef def{QLatin1String(name), ck::FieldType::Float};
    def.amount = true;
    ds.addField(def);
}

} // namespace

TCshW00_01Form::TCshW00_01Form(QWidget *parent) : TVeWorkForm(QStringLiteral("CSHW00"), parent)
{
    using M = ModuleAction;
    ModuleScreen screen;
    screen.actions = {
        {"ActCshS00", 2},     {"ActOrd120", 3, 46},  {"ActOrd150", 4, 47},  {"ActHrm100", 5, 44},
        {"ActHrm120", 6},     {"ActHrm130", 7},      {"ActHrm150", 8, 45},  {"ActCsh140", 9, 42},
        {"ActCsh150", 10, 43}, {"ActGld100", 11},
        // The accounts form may add accounts: the list is read again and the summary shown.
        {"ActCsh550", 17, 39, M::ReloadClasses},
        {"ActCsh500", 15, 40}, {"ActCsh510", 16, 41, M::Search},
        {"ActCsh700", 22},    {"ActCsh710", 23},     {"ActCsh720", 24},     {"ActCsh800", 25},
        {"ActCsh810", 26},    {"ActCsh820", 27},     {"ActCsh830", 28},     {"ActCsh840", 29},
        {"ActCsh850", 30},    {"ActCsh860", 31},
    };
    // These lists refer to actions by the names declared in screen.actions above, so a renamed
    // action has to be changed in each list that holds it.
    screen.file = {"ActCshS00", "-", "ActOrd120", "ActOrd150", "-", "ActHrm100", "ActHrm120", "ActHrm130",
                   "ActHrm150", "-", "ActCsh140", "ActCsh150", "ActGld100"};
    screen.edit = {"ActCsh550", "ActCsh500", "ActCsh510"};
    screen.report = {"ActCsh700", "ActCsh710", "ActCsh720", "-", "ActCsh800", "ActCsh810", "-",
                     "ActCsh820", "ActCsh830", "ActCsh840", "ActCsh850", "ActCsh860"};
    screen.tools = {"ActCsh550", "ActCsh500", "ActCsh510", "-", "ActCsh140", "ActCsh150", "-",
                    "ActHrm100", "ActHrm150", "ActOrd120", "ActOrd150"};
    screen.captions = {
        {"title", 1},       {"tlbFile", 77},    {"tlbEdit", 78},    {"tlbReport", 79},  {"tlbHelp", 80},
        {"ActPass", 12},    {"ActLongin", 13},  {"ActExit", 14},    {"ActContents", 33}, {"ActEmail", 34},
        {"ActHomePage", 35}, {"ActAbout", 36},  {"pnLists", 49},    {"pnReports", 50},  {"TabSheet1", 51},
        {"TabSheet2", 52},  {"lblClass", 53},   {"lblDate", 54},    {"sbSearch", 55},   {"ActRefresh", 57},
        {"ActLocate", 58},  {"ActSearch", 59},  {"ActPrint", 60},   {"ActInsert", 74},  {"ActUpdate", 75},
        {"ActDelete", 76},
    };
    screen.exitToolText = 48;
    declareModule(screen);

    // showMode() uses bbtnNew without a null check, so the button must exist before anything that
    // can lead there, such as a query.
    bbtnNew = new QPushButton(GetDBString(cshwText(56)), this);
    bbtnNew->setObjectName(QStringLiteral("bbtnNew"));
    // Index count() - 1 puts the button in front of the bar's last item: with five items it goes
    // in at index 4 and the old last one moves to 5.
    filterBar()->insertWidget(filterBar()->count() - 1, bbtnNew);
    // The new account shows in the list at the next reload.
    connect(bbtnNew, &QPushButton::clicked, this, [this] {
        Commfun::CreateFormInPackage(QStringLiteral("TCsh550_01Form"), true);
    });

    popEntry = new QMenu(this);
    popEntry->setObjectName(QStringLiteral("popInsert"));
    static const struct
    {
        const char *name;
        int tag;
        const char *text;
        QKeyCombination key;
    } items[] = {{"miIncome", 1, "CSH51001010", Qt::CTRL | Qt::Key_D},  {"miPayment", 2, "CSH51001011", Qt::CTRL | Qt::Key_W},
                 {"miTransfer", 3, "CSH51001012", Qt::CTRL | Qt::Key_T}, {"miBorrow", 4, "CSH51001013", Qt::CTRL | Qt::Key_B},
                 {"miLend", 5, "CSH51001014", Qt::CTRL | Qt::Key_L},     {"miInput", 6, "CSH51001015", Qt::CTRL | Qt::Key_I},
                 {"miOutput", 7, "CSH51001016", Qt::CTRL | Qt::Key_O}};
    for (const auto &item : items) {
        // The separators stand before the groups that start at tags 4 and 6. They are hidden
        // because those groups are hidden too.
        if (item.tag == 4 || item.tag == 6)
            popEntry->addSeparator()->setVisible(false);
        QAction *a = popEntry->addAction(GetDBString(QLatin1String(item.text)));
        a->setObjectName(QLatin1String(item.name));
        a->setShortcut(item.key);
        // Borrowing, lending and repayments are listed and changed, not entered here.
        a->setVisible(item.tag <= 3);
        // The tag is copied into the lambda, which runs long after this loop has ended.
        // MenuItemClick() passes it on as the kind of entry.
        connect(a, &QAction::triggered, this, [this, tag = item.tag] { MenuItemClick(tag); });
    }
    adsMaster.setObjectName(QStringLiteral("adsMaster"));
    adsDetail.setObjectName(QStringLiteral("adsDetail"));
    setBrowseMenu({"ActOpen", "ActInsert", "ActUpdate", "ActDelete"});
    FormCreate();
}

TCshW00_01Form::~TCshW00_01Form()
{
    // The data sets are plain members and are destroyed before QWidget deletes its child widgets.
    // The grid has to let go of them here, or it would outlive the data it points to.
    dbgMaster->setDataSet(nullptr);
}

// For actions the user asked for: a missing service is reported. LoadClassList() and QueryData()
// look the service up directly instead, so loading the window stays quiet. Callers still have to
// test for null.
csh::CshService *TCshW00_01Form::cashService() const
{
    csh::CshService *cash = ck::service<csh::CshService>();
    if (!cash)
        Commfun::ShowMsg(cshwText(201), 0);
    return cash;
}

void TCshW00_01Form::LoadClassList(ck::DataSet &lists, QComboBox *combo)
{
    // The summary entry has id 0 and must come first, since ViewData() takes index 0 to mean no
    // account. Accounts follow from index 1. Without an account set or the cash service, this row
    // is the whole list.
    lists.appendRecord({0, GetDBString(cshwText(61)), 0});
    ck::Connection *db = ck::openAccountSet();
    if (csh::CshService *cash = ck::service<csh::CshService>(); db && cash) {
        // The user id and the super flag go along, so the service can decide which accounts to
        // return.
        for (const csh::Account &a : cash->accounts(*db, csh::User{ck::session().AUserID, ck::session().ASuper}))
            lists.appendRecord({a.id, a.name, 0});
    }
    lists.first();
    TVeWorkForm::LoadClassList(lists, combo);
}

void TCshW00_01Form::ApplyRights()
{
    // The rights are kept in m_rights so that showMode() can apply them again at each change of
    // mode without another read. If no account set opens, the previous rights stay in force.
    if (ck::Connection *db = ck::openAccountSet())
        m_rights = Commfun::GetRights(*db, QStringLiteral("CSH510"), QStringLiteral("CSH"));
    showMode();
}

void TCshW00_01Form::showMode()
{
    // The rights come first and the summary's limits after them. In the other order, applying the
    // rights could enable actions that the summary has just switched off.
    applyBrowseRights(m_rights);
    const bool summary = summaryMode();
    bbtnNew->setVisible(summary);
    for (QAction *a : {ActInsert, ActUpdate, ActDelete}) {
        a->setVisible(!summary);
        if (summary)
            a->setEnabled(false);
    }
}

void TCshW00_01Form::QueryData()
{
    showMode();
    // The summary adds to these totals, so a second search would double them without this step:
    // 100 would become 200. Clearing before the early return also leaves the footers no old
    // figures when there is no connection or service.
    for (auto &t : FTotals)
        t.clear();
    ck::Connection *db = ck::openAccountSet();
    csh::CshService *cash = ck::service<csh::CshService>();
    if (!db || !cash)
        return;
    if (summaryMode())
        fillSummary(*cash, *db);
    else
        fillDetail(*cash, *db, selectedClassId());
}

void TCshW00_01Form::fillSummary(csh::CshService &cash, ck::Connection &db)
{
    // The grid is detached while the fields are torn down and rebuilt, and attached again once the
    // rows are in. It therefore never shows a half-built data set.
    dbgMaster->setDataSet(nullptr);
    adsMaster.close();
    adsMaster.clearFields();
    adsMaster.addField(QStringLiteral("FNo"), ck::FieldType::Integer);
    adsMaster.addField(QStringLiteral("CURNM"), ck::FieldType::String, 30);
    adsMaster.addField(QStringLiteral("ACCNM"), ck::FieldType::String, 50);
    for (const char *f : {"AMT01", "AMT02", "AMT03", "AMT04"})
        cshwAmountField(adsMaster, f);
    adsMaster.createDataSet();
    const csh::User user{ck::session().AUserID, ck::session().ASuper};
    for (const csh::LedgerRow &r : cash.summary(db, user, edtFromDate->date(), edtToDate->date())) {
        // The array order ties three things together: index 0 to 3 is AMT01 to AMT04 in the row
        // and FTotals[0] to FTotals[3] in the footer.
        const std::array<ck::Money, 4> amounts{r.broughtForward, r.income, r.expense, r.closing};
        adsMaster.appendRecord({r.account, r.currency, r.name, amounts[0].toValue(), amounts[1].toValue(),
                                amounts[2].toValue(), amounts[3].toValue()});
        // Totals are kept per currency, as different currencies cannot be added. Incomes of 100
        // and 50 in one currency and 30 in another give FTotals[1] two entries, 150 and 30.
        for (int i = 0; i < 4; ++i)
            FTotals[i][r.currency] += amounts[i];
    }
    adsMaster.first();
    dbgMaster->setDataSet(&adsMaster);
    const QString amount = QStringLiteral(",0.00");
    dbgMaster->setColumns({{"CURNM", cshwText(62), 80},
                           {"ACCNM", cshwText(63), 180},
                           {"AMT01", cshwText(64), 120, Qt::AlignRight, amount},
                           {"AMT02", cshwText(65), 120, Qt::AlignRight, amount},
                           {"AMT03", cshwText(66), 120, Qt::AlignRight, amount},
                           {"AMT04", cshwText(67), 120, Qt::AlignRight, amount}});
    dbgMaster->setRecordCountFooter(QStringLiteral("CURNM"));
    // The footer text is worked out when the grid asks for it, from FTotals as it is then. The
    // index is captured by value because the loop variable is gone by that time.
    for (int i = 0; i < 4; ++i)
        dbgMaster->setSummaryText(QStringLiteral("AMT0%1").arg(i + 1), [this, i] { return csh::currencyTotalsText(FTotals[i]); });
}

// Only adsDetail is rebuilt here; adsMaster keeps its rows. The columns are set anew because both
// modes use the names AMT01 to AMT03 for different amounts.
void TCshW00_01Form::fillDetail(csh::CshService &cash, ck::Connection &db, qint64 account)
{
    const QDate from = edtFromDate->date(), to = edtToDate->date();
    dbgMaster->setDataSet(nullptr);
    adsDetail.close();
    adsDetail.clearFields();
    adsDetail.addField(QStringLiteral("BILDT"), ck::FieldType::DateTime);
    adsDetail.addField(QStringLiteral("BILNO"), ck::FieldType::String, 20);
    adsDetail.addField(QStringLiteral("MEMO"), ck::FieldType::String, 60);
    for (const char *f : {"AMT01", "AMT02", "AMT03"})
        cshwAmountField(adsDetail, f);
    adsDetail.createDataSet();
    const csh::Book book = cash.book(db, account, from, to);
    // The opening balance is the first row, even when the period has no entries. It has no date or
    // number, and currentKey() relies on the missing number to tell it from a real entry.
    adsDetail.appendRecord({QVariant(), QVariant(), GetDBString(QStringLiteral("CSH51001017")), QVariant(), QVariant(),
                            book.broughtForward.toValue()});
    // An absent income or expense becomes a null cell, which keeps it distinct from an amount of
    // zero.
    const auto money = [](const std::optional<ck::Money> &m) { return m ? m->toValue() : QVariant(); };
    for (const csh::BookRow &r : book.rows)
        adsDetail.appendRecord({r.date, QString::number(r.serial), r.memo, money(r.income), money(r.expense),
                                r.balance.toValue()});
    // The book already carries its totals, so they are assigned and not summed. Indexes 1 and 2
    // mean income and expense as in the summary, but here they belong to columns AMT01 and AMT02,
    // not AMT02 and AMT03.
    FTotals[1][QString()] = book.income;
    FTotals[2][QString()] = book.expense;
    adsDetail.first();
    dbgMaster->setDataSet(&adsDetail);
    const QString amount = QStringLiteral(",0.00");
    dbgMaster->setColumns({{"BILDT", cshwText(68), 90, {}, QStringLiteral("yyyy-mm-dd")},
                           {"BILNO", cshwText(69), 70},
                           {"MEMO", cshwText(70), 260},
                           {"AMT01", cshwText(71), 120, Qt::AlignRight, amount},
                           {"AMT02", cshwText(72), 120, Qt::AlignRight, amount},
                           {"AMT03", cshwText(73), 120, Qt::AlignRight, amount}});
    dbgMaster->setRecordCountFooter(QStringLiteral("BILDT"));
    dbgMaster->setSummaryText(QStringLiteral("AMT01"), [this] { return csh::currencyTotalsText(FTotals[1]); });
    dbgMaster->setSummaryText(QStringLiteral("AMT02"), [this] { return csh::currencyTotalsText(FTotals[2]); });
    // The balance has no footer here: the summary's would stay behind.
    dbgMaster->setSummary(QStringLiteral("AMT03"), ck::SummaryKind::None);
    dbgMaster->setSummary(QStringLiteral("AMT04"), ck::SummaryKind::None);
}

// Identifies the selected ledger entry by account, date and serial number. The mode is tested
// first because adsDetail may still hold the rows of a ledger shown earlier. Callers must expect
// no key: in the summary, without a current row, or on the opening balance.
std::optional<csh::EntryKey> TCshW00_01Form::currentKey() const
{
    if (summaryMode() || !adsDetail.isActive() || adsDetail.row() < 0)
        return std::nullopt;
    const QString serial = adsDetail.value(QStringLiteral("BILNO")).toString();
    if (serial.isEmpty())
        return std::nullopt;
    // BILNO is the serial that fillDetail() wrote as text, so "12" turns back into 12.
    return csh::EntryKey{selectedClassId(), adsDetail.value(QStringLiteral("BILDT")).toDateTime(), serial.toInt()};
}

void TCshW00_01Form::InsertData()
{
    // A new entry needs an account to be booked on, and the summary has none selected.
    if (summaryMode())
        return;
    popEntry->exec(QCursor::pos());
}

void TCshW00_01Form::MenuItemClick(int tag)
{
    // The callback repeats the search, so that the ledger shows the new entry.
    if (csh::CshService *cash = cashService(); cash && !summaryMode())
        cash->newEntry(this, tag, selectedClassId(), [this] { sbSearchClick(); });
}

void TCshW00_01Form::EditData()
{
    const std::optional<csh::EntryKey> key = currentKey();
    // The service is looked up only when there is a key. Without an entry selected the method ends
    // silently, with no message about a missing service.
    csh::CshService *cash = key ? cashService() : nullptr;
    if (cash && !cash->editEntry(this, *key, [this] { sbSearchClick(); }))
        Commfun::ShowMsg(QStringLiteral("CKD00001003"), 0);
}

void TCshW00_01Form::ViewData()
{
    if (!summaryMode()) {
        // Opening a row leads to the editor, so it obeys the same switch as the update action. A
        // user without that right gets no editor this way either.
        if (ActUpdate->isEnabled())
            EditData();
        return;
    }
    // A summary row opens the ledger of its account.
    const int at = cbClass->findText(adsMaster.value(QStringLiteral("ACCNM")).toString());
    // findText() gives -1 for an unknown name, and 0 is the summary entry itself. Only an index
    // from 1 up is an account.
    if (at > 0)
        cbClass->setCurrentIndex(at);
}

void TCshW00_01Form::ActDeleteExecute()
{
    ck::DataSet *ds = browseDataSet();
    if (!ds || !ds->isActive() || ds->isEmpty()) {
        Commfun::ShowMsg(QStringLiteral("UMS10000002"), 0);
        return;
    }
    const std::optional<csh::EntryKey> key = currentKey();
    // The opening balance and summary rows have no key, so they end here before the user is asked
    // anything.
    if (!key)
        return;
    if (Commfun::ShowDialog(QStringLiteral("UMS10000008"), 0, ck::kDefaultNo) != ck::kAnswerYes)
        return;
    csh::CshService *cash = cashService();
    ck::Connection *db = ck::openAccountSet();
    if (!cash || !db)
        return;
    try {
        const csh::EntryResult r = cash->deleteEntry(*db, csh::User{ck::session().AUserID, ck::session().ASuper}, *key);
        // The negative account is tested before ok(), so its message, with the account and the ISO
        // date, takes precedence over the listed problems. Otherwise just the first problem is
        // shown, which relies on a failed result holding at least one.
        if (!r.negativeAccount.isEmpty())
            ck::showAbout(ck::Message::Kind::Info, QStringLiteral("CSHR0001015"),
                          r.negativeAccount + QStringLiteral(", ") + r.negativeDate.toString(Qt::ISODate));
        else if (!r.ok())
            Commfun::ShowMsg(r.problems.first().textId, 0);
    } catch (const ck::DbError &e) {
        Commfun::ShowError(e);
    }
    // Runs after a refusal or a database error as well, so the grid shows what is really stored.
    sbSearchClick();
}

QString TCshW00_01Form::reportFile() const
{
    // The two layouts use some of the same variable names, so ReportGetValue() must choose its
    // texts by the same mode.
    return summaryMode() ? QStringLiteral("CSH500.frf") : QStringLiteral("CSH510.frf");
}

void TCshW00_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    // The base class answers first, and the values below replace its answer. A name that matches
    // nothing here keeps what the base class gave.
    TVeWorkForm::ReportGetValue(name, value);
    const auto is = [&](const char *var) { return name.compare(QLatin1String(var), Qt::CaseInsensitive) == 0; };
    const auto text = [](const char *id) { return GetDBString(QLatin1String(id)); };
    if (is("DATE_001"))
        value = QString(text("CSH51001020") + edtFromDate->text());
    else if (is("DATE_002"))
        value = QString(text("CSH51001021") + edtToDate->text());
    else if (summaryMode()) {
        // The same variable has another heading in each mode: AMOT_001 reads CSH50001007 here and
        // CSH51001007 in the ledger.
        static const std::pair<const char *, const char *> vars[] = {
            {"REPNM", "CSH50001011"},    {"CURR_NAM", "CSH50001005"}, {"ACCT_NAM", "CSH50001006"},
            {"AMOT_001", "CSH50001007"}, {"AMOT_002", "CSH50001008"}, {"AMOT_003", "CSH50001009"},
            {"AMOT_004", "CSH50001010"}};
        for (const auto &[var, id] : vars)
            if (is(var))
                value = text(id);
    } else {
        static const std::pair<const char *, const char *> vars[] = {
            {"REPNM", "CSH51001018"},    {"BILL_DAT", "CSH51001003"}, {"BILL_NUM", "CSH51001005"},
            {"MEMO_001", "CSH51001006"}, {"AMOT_001", "CSH51001007"}, {"AMOT_002", "CSH51001008"},
            {"AMOT_003", "CSH51001009"}};
        for (const auto &[var, id] : vars)
            if (is(var))
                value = text(id);
        // In the ledger this is a label followed by the chosen account's name, whereas the summary
        // uses ACCT_NAM as a plain column heading.
        if (is("ACCT_NAM"))
            value = QString(text("CSH51001019") + cbClass->currentText());
    }
}
