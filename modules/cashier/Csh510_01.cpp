/*
 * Fills a grid with one account's cash entries for a date range and starts the dialogs that change
 * them. The centre is sbSearchClick: it reads the account and dates from the panel, takes the rows
 * from csh::readBook and rebuilds the in-memory ADODataSet1. The account box, the refresh and the
 * entry dialogs all lead back to it, the dialogs through a callback. Insert, update and delete do
 * their own work and then end the action with abortAction. A driving form must set range and
 * account before it calls driveSearch, because the setters do not search.
 */
#include "Csh510_01.h"

#include "CshReports.h"
#include "CshTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/report/ReportCommfun.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/ui/DateEdit.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>

VE_REGISTER_FORM(TCsh510_01Form);

namespace {

// Pads the number to three digits, so 3 gives "CSH51001003" and 17 gives "CSH51001017".
QString bookId(int n)
{
    return QStringLiteral("CSH51001%1").arg(n, 3, 10, QLatin1Char('0'));
}

// One menu line: tag is handed on as the bill type of the new entry, textNumber goes through
// bookId for the caption.
struct BookMenuItem
{
    const char *name;
    int tag;
    int textNumber;
    QKeyCombination key;
    bool shown;
};

// Borrowing, lending and repayments stay hidden, as do their separators.
const BookMenuItem kBookMenu[] = {
    {"miIncome", 1, 10, Qt::CTRL | Qt::Key_D, true},    {"miPayment", 2, 11, Qt::CTRL | Qt::Key_W, true},
    {"miTransfer", 3, 12, Qt::CTRL | Qt::Key_T, true},  {"miBorrow", 4, 13, Qt::CTRL | Qt::Key_B, false},
    {"miLend", 5, 14, Qt::CTRL | Qt::Key_L, false},     {"miInput", 6, 15, Qt::CTRL | Qt::Key_I, false},
    {"miOutput", 7, 16, Qt::CTRL | Qt::Key_O, false},
};

} // namespace

TCsh510_01Form::TCsh510_01Form(QWidget *parent) : TBas200_08Form(QStringLiteral("CSH510"), parent)
{
    setObjectName(QStringLiteral("Csh510_01Form"));
    ADODataSet1.setObjectName(QStringLiteral("ADODataSet1"));
    dxDBGrid1->setDataSet(&ADODataSet1);
    lblAccount = new QLabel(Panel1);
    cbAccount = new QComboBox(Panel1);
    cbAccount->setObjectName(QStringLiteral("cbAccount"));
    cbAccount->setMinimumContentsLength(16);
    lblAccount->setBuddy(cbAccount);
    lblDate = new QLabel(Panel1);
    dtpStart = new ck::DateEdit(Panel1);
    dtpStart->setObjectName(QStringLiteral("dtpStart"));
    dtpEnd = new ck::DateEdit(Panel1);
    dtpEnd->setObjectName(QStringLiteral("dtpEnd"));
    lblDate->setBuddy(dtpStart);
    sbSearch = new QPushButton(Panel1);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    for (QWidget *w : std::initializer_list<QWidget *>{lblAccount, cbAccount, lblDate, dtpStart, dtpEnd, sbSearch})
        Panel1Layout->addWidget(w);
    Panel1Layout->addStretch(1);

    popInsert = new QMenu(this);
    popInsert->setObjectName(QStringLiteral("popInsert"));
    for (const BookMenuItem &item : kBookMenu) {
        if (item.tag == 4 || item.tag == 6)
            popInsert->addSeparator()->setVisible(false);
        QAction *a = popInsert->addAction(csh::text(bookId(item.textNumber)));
        a->setObjectName(QLatin1String(item.name));
        a->setData(item.tag);
        a->setShortcut(item.key);
        a->setVisible(item.shown);
        connect(a, &QAction::triggered, this, [this, tag = item.tag] { runAction([this, tag] { MenuItemClick(tag); }); });
    }

    const QString day = QStringLiteral("yyyy-mm-dd");
    const QString amount = QStringLiteral(",0.00");
    setListColumns({{"BILDT", bookId(3), 90, {}, day},
                           {"BILNO", bookId(5), 70},
                           {"MEMO", bookId(6), 260},
                           {"AMT01", bookId(7), 110, Qt::AlignRight, amount},
                           {"AMT02", bookId(8), 110, Qt::AlignRight, amount},
                           {"AMT03", bookId(9), 120, Qt::AlignRight, amount}});
    dxDBGrid1->setFooterVisible(true);
    // The footer asks for its text through these callbacks, so it shows whatever sbSearchClick
    // last stored in the two totals.
    dxDBGrid1->setSummaryText(QStringLiteral("AMT01"), [this] { return csh::amountText(FIncome); });
    dxDBGrid1->setSummaryText(QStringLiteral("AMT02"), [this] { return csh::amountText(FExpense); });

    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });
    // QComboBox::activated fires only on a user's choice, so setCurrentIndex in driveSelect does
    // not start a search of its own.
    connect(cbAccount, &QComboBox::activated, this, [this] { runAction([this] { sbSearchClick(); }); });
    connect(dxDBGrid1, &ck::BrowseGrid::doubleClicked, this, [this] {
        if (ActUpdate->isEnabled())
            ActUpdateExecute();
    });
    SetInterface();
    // The dates and the account box have to be filled before the first search, which reads both.
    runAction([this] {
        const QDate today = QDate::currentDate();
        dtpStart->setDate(Commfun::GetMonthFirstDate(today));
        dtpEnd->setDate(Commfun::GetMonthEndDate(today));
        csh::fillAccountBox(cbAccount);
        sbSearchClick();
    });
}

TCsh510_01Form::~TCsh510_01Form()
{
    // ADODataSet1 is a member and is destroyed before the base class and its child widgets. The
    // grid must let go of it first, or it would keep a pointer to a dead data set.
    dxDBGrid1->setDataSet(nullptr);
}

ck::DataSet &TCsh510_01Form::listData()
{
    return ADODataSet1;
}

void TCsh510_01Form::SetInterface()
{
    TBas200_08Form::SetInterface();
    setWindowTitle(csh::text(bookId(1)));
    lblAccount->setText(csh::text(bookId(2)));
    lblDate->setText(csh::text(bookId(3)));
    sbSearch->setText(csh::text(bookId(4)));
}

void TCsh510_01Form::sbSearchClick()
{
    // Account 0 means that none is chosen. This return and the next come before anything is
    // cleared, so the previous list and totals stay on screen.
    const qint64 account = csh::accountOf(cbAccount);
    if (account == 0)
        return;
    if (!csh::checkRange(dtpStart, dtpEnd))
        return;
    const QDate start = dtpStart->date(), end = dtpEnd->date();
    ck::Connection &db = csh::db();
    FIncome = FExpense = ck::Money();
    // The grid is detached from updates while the fields and rows are rebuilt; enableControls
    // below must match this call.
    ADODataSet1.disableControls();
    ADODataSet1.close();
    ADODataSet1.clearFields();
    ADODataSet1.addField(QStringLiteral("BILDT"), ck::FieldType::DateTime);
    ADODataSet1.addField(QStringLiteral("BILNO"), ck::FieldType::String, 20);
    ADODataSet1.addField(QStringLiteral("MEMO"), ck::FieldType::String, 60);
    for (const char *f : {"AMT01", "AMT02", "AMT03"}) {
        ck::FieldDef def{QLatin1String(f), ck::FieldType::Float};
        def.amount = true;
        ADODataSet1.addField(def);
    }
    ADODataSet1.createDataSet();
    const csh::Book book = csh::readBook(db, account, start, end);
    // Values go in by position, in the order of the addField calls. The brought-forward row leaves
    // BILNO null, and currentKey relies on that to tell it from a real entry.
    ADODataSet1.appendRecord({QVariant(), QVariant(), csh::text(bookId(17)), QVariant(), QVariant(),
                              book.broughtForward.toValue()});
    // An absent amount becomes a null cell instead of a zero, so an entry without an expense
    // leaves that column empty.
    const auto money = [](const std::optional<ck::Money> &m) { return m ? m->toValue() : QVariant(); };
    for (const csh::BookRow &r : book.rows)
        ADODataSet1.appendRecord({r.date, QString::number(r.serial), r.memo, money(r.income), money(r.expense),
                                  r.balance.toValue()});
    FIncome = book.income;
    FExpense = book.expense;
    // The cursor ends on the brought-forward row, so update and delete find no key until another
    // row is selected.
    ADODataSet1.first();
    ADODataSet1.enableControls();
    takeRecordCount();
}

std::optional<csh::EntryKey> TCsh510_01Form::currentKey() const
{
    if (!ADODataSet1.isActive() || ADODataSet1.row() < 0)
        return std::nullopt;
    const QString serial = ADODataSet1.value(QStringLiteral("BILNO")).toString();
    if (serial.isEmpty())
        return std::nullopt;
    // The account is taken from the combo box, not from the row. The key therefore fits only while
    // the list was read for the account shown there.
    return csh::EntryKey{csh::accountOf(cbAccount), ADODataSet1.value(QStringLiteral("BILDT")).toDateTime(),
                         serial.toInt()};
}

void TCsh510_01Form::InsertEvent()
{
    TBas200_08Form::InsertEvent();
    QWidget *button = ToolBar1->widgetForAction(ActInsert);
    // QToolBar::widgetForAction returns null when the action has no button on the bar; the menu
    // then opens at the mouse pointer. QMenu::popup returns at once, and the chosen item later
    // runs MenuItemClick.
    popInsert->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
    ck::abortAction();   // the list is queried again by the dialog, not here
}

void TCsh510_01Form::MenuItemClick(int tag)
{
    csh::runNewEntry(this, tag, csh::accountOf(cbAccount), [this] { sbSearchClick(); });
}

void TCsh510_01Form::UpdateEvent()
{
    TBas200_08Form::UpdateEvent();
    // The key is optional because the brought-forward row has none. The code below dereferences it
    // unchecked, so abortAction must not return.
    const std::optional<csh::EntryKey> key = currentKey();
    if (!key)
        ck::abortAction();
    // A false result means the entry could not be opened for change. The user is told, and the
    // search brings the list up to date.
    if (!csh::runEditEntry(this, *key, [this] { sbSearchClick(); })) {
        Commfun::ShowMsg(QString::fromLatin1(csh::texts::kChangedMeanwhile), 0);
        sbSearchClick();
    }
    ck::abortAction();
}

void TCsh510_01Form::DeleteEvent()
{
    // The key is read first because the search further down rebuilds the data set and moves the
    // cursor. Without a key the base event is not reached.
    const std::optional<csh::EntryKey> key = currentKey();
    if (!key)
        ck::abortAction();
    TBas200_08Form::DeleteEvent();
    const csh::EntryResult r = csh::deleteEntry(csh::db(), csh::sessionUser(), *key);
    // The search runs before refuseEntry, which may end the action, so the list is current even
    // when the rules refused the deletion.
    sbSearchClick();
    csh::refuseEntry(r, {});
    ck::abortAction();
}

void TCsh510_01Form::RefreshEvent()
{
    TBas200_08Form::RefreshEvent();
    sbSearchClick();
}

void TCsh510_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    TBas200_08Form::ReportGetValue(name, value);
    // The numbers are the bookId texts of the grid columns, so printed headings match the list:
    // "BILL_NUM" takes text 5, as column BILNO does.
    static const std::pair<const char *, int> captions[] = {{"BILL_DAT", 3}, {"BILL_NUM", 5}, {"MEMO_001", 6},
                                                             {"AMOT_001", 7}, {"AMOT_002", 8}, {"AMOT_003", 9}};
    for (const auto &[var, n] : captions)
        if (name.compare(QLatin1String(var), Qt::CaseInsensitive) == 0)
            value = csh::text(bookId(n));
    // These three come from the controls as they stand when the report is built, not from the
    // values of the last search.
    if (name.compare(QLatin1String("ACCT_NAM"), Qt::CaseInsensitive) == 0)
        value = ck::captioned(csh::text(bookId(19)), cbAccount->currentText());
    else if (name.compare(QLatin1String("DATE_001"), Qt::CaseInsensitive) == 0)
        value = ck::captioned(csh::text(bookId(20)), dtpStart->text());
    else if (name.compare(QLatin1String("DATE_002"), Qt::CaseInsensitive) == 0)
        value = ck::captioned(csh::text(bookId(21)), dtpEnd->text());
}

void TCsh510_01Form::driveRange(const QDate &from, const QDate &to, const QString &)
{
    dtpStart->setDate(from);
    dtpEnd->setDate(to);
}

bool TCsh510_01Form::driveSelect(const QString &column, const QVariant &value)
{
    // Only the account column can be driven. Another column, or an account that is not in the box,
    // returns false and leaves the selection alone.
    if (column.compare(QLatin1String("C500_001"), Qt::CaseInsensitive) != 0)
        return false;
    const int at = cbAccount->findData(value.toLongLong());
    if (at < 0)
        return false;
    cbAccount->setCurrentIndex(at);
    return true;
}

void TCsh510_01Form::driveSearch()
{
    sbSearchClick();
}

ck::DataSet &TCsh510_01Form::driveData()
{
    return ADODataSet1;
}

void TCsh510_01Form::driveCount()
{
    takeRecordCount();
}
