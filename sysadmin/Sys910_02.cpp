/*
 * Runs a seven-page wizard that edits one alert definition held in m_def. The constructor builds
 * the pages, loads the definition and fills the boxes; after that, Next checks the page being
 * left, copies its input into m_def and lets goTo prepare the following page. Condition and
 * message exist in two forms, a shown one with field captions and a stored one, and convertTokens
 * turns one into the other with the help of m_fields. That list is rebuilt from m_def.tables, so
 * the tables must be settled before any text is converted. Nothing is written to the database
 * until Next is pressed on the summary page.
 */
#include "sysadmin/Sys910_02.h"

#include "corekit/base/DbError.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/AppStatus.h"
#include "corekit/core/Messages.h"
#include "corekit/data/OperationLog.h"
#include "corekit/data/Sysdata.h"
#include "sysadmin/AdminForms.h"
#include "sysadmin/Sys910_03.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

using namespace ck;

namespace {

// Column positions of dbgUser, in the order of its header labels. ColAlert, ColEmail and ColSms
// must stay next to each other, because the range test on changed items and the flags array in
// showRecipients count through them.
enum RecipientColumn { ColName, ColAlert, ColEmail, ColSms, ColTime, ColLanguage };

// Stacks the texts and widgets of one page: each text is followed by the widget at the same
// position, if there is one. With no widgets the page is plain text; with one text and two
// widgets, as on the message page, the second widget goes below without a label.
QWidget *pageWith(QWidget *parent, const QStringList &ids, const QList<QWidget *> &widgets)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    for (int i = 0; i < ids.size(); ++i) {
        auto *label = new QLabel(admin::text(ids.at(i)), page);
        label->setWordWrap(true);
        if (i < widgets.size() && widgets.at(i))
            label->setBuddy(widgets.at(i));
        layout->addWidget(label);
        if (i < widgets.size() && widgets.at(i))
            layout->addWidget(widgets.at(i));
    }
    // Picks up the widgets beyond the last text. These are added without the null test used above,
    // so an empty entry may stand only at a position that has a text.
    for (int i = int(ids.size()); i < widgets.size(); ++i)
        layout->addWidget(widgets.at(i));
    layout->addStretch();
    return page;
}

} // namespace

TSys910_02Form::TSys910_02Form(qint64 definitionId, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Sys910_02Form"));
    admin::setupDialog(this, QStringLiteral("SYS91002001"), QStringLiteral("SYS910"));
    PageControl1 = new QStackedWidget(this);
    edtAlterName = new QLineEdit(this);
    edtAlterName->setMaxLength(255);
    dbgConditions = new QTableWidget(0, 2, this);
    dbgConditions->horizontalHeader()->hide();
    dbgConditions->verticalHeader()->hide();
    dbgConditions->setShowGrid(false);
    dbgConditions->horizontalHeader()->setStretchLastSection(true);
    dbgConditions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgConditions->setSelectionBehavior(QAbstractItemView::SelectRows);
    edtCond = new QLineEdit(this);
    edtCond->setMaxLength(255);
    RichEdit1 = new QPlainTextEdit(this);
    lbFields = new QListWidget(this);
    edtReceive = new QLineEdit(this);
    edtReceive->setMaxLength(50);
    dbgUser = new QTableWidget(0, 6, this);
    dbgUser->setHorizontalHeaderLabels({admin::text(QStringLiteral("SYS91002030")),
                                        admin::text(QStringLiteral("SYS91002031")),
                                        admin::text(QStringLiteral("SYS91002032")),
                                        admin::text(QStringLiteral("SYS91002033")),
                                        admin::text(QStringLiteral("SYS91002034")),
                                        admin::text(QStringLiteral("SYS91002035"))});
    dbgUser->verticalHeader()->hide();
    dbgUser->setEditTriggers(QAbstractItemView::NoEditTriggers);
    edtShowMsg = new QLineEdit(this);
    edtShowMsg->setMaxLength(255);
    dbgFields = new QTableWidget(0, 2, this);
    dbgFields->setHorizontalHeaderLabels(
        {admin::text(QStringLiteral("SYS91002021")), admin::text(QStringLiteral("SYS91002022"))});
    dbgFields->verticalHeader()->hide();
    dbgFields->horizontalHeader()->setStretchLastSection(true);
    dbgFields->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lblSummary = new QLabel(this);
    lblSummary->setWordWrap(true);

    // The order of these addWidget calls fixes the page numbers that goTo and bbtnNextClick switch
    // on: 0 introduction, 1 name, 2 tables, 3 condition, 4 recipients, 5 message, 6 summary.
    // Inserting a page means renumbering both switches and the last-page test for the button text.
    PageControl1->addWidget(pageWith(this, {QStringLiteral("SYS91002006"), QStringLiteral("SYS91002007"),
                                            QStringLiteral("SYS91002008")},
                                     {}));
    PageControl1->addWidget(pageWith(this, {QStringLiteral("SYS91002009")}, {edtAlterName}));
    PageControl1->addWidget(
        pageWith(this, {QStringLiteral("SYS91002010"), QStringLiteral("SYS91002023")}, {dbgConditions, edtCond}));
    auto *conditionPage = new QWidget(this);
    {
        auto *l = new QGridLayout(conditionPage);
        auto *hint = new QLabel(admin::text(QStringLiteral("SYS91002011")), conditionPage);
        hint->setWordWrap(true);
        l->addWidget(hint, 0, 0, 1, 2);
        l->addWidget(admin::label(QStringLiteral("SYS91002012"), RichEdit1, conditionPage), 1, 0);
        l->addWidget(admin::label(QStringLiteral("SYS91002013"), lbFields, conditionPage), 1, 1);
        l->addWidget(RichEdit1, 2, 0);
        l->addWidget(lbFields, 2, 1);
    }
    PageControl1->addWidget(conditionPage);
    PageControl1->addWidget(
        pageWith(this, {QStringLiteral("SYS91002017"), QStringLiteral("SYS91002018")}, {edtReceive, dbgUser}));
    PageControl1->addWidget(pageWith(this, {QStringLiteral("SYS91002020")}, {edtShowMsg, dbgFields}));
    PageControl1->addWidget(pageWith(this, {QStringLiteral("SYS91002024")}, {lblSummary}));

    bbtnBack = new QPushButton(admin::text(QStringLiteral("SYS91002002")), this);
    bbtnNext = new QPushButton(admin::text(QStringLiteral("SYS91002003")), this);
    bbtnExit = new QPushButton(admin::text(QStringLiteral("SYS91002004")), this);
    // Enter in a line edit presses Next, so it runs the same page checks as a click.
    bbtnNext->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbtnBack);
    buttons->addWidget(bbtnNext);
    buttons->addWidget(bbtnExit);
    layout->addLayout(buttons);
    resize(640, 460);

    connect(bbtnBack, &QPushButton::clicked, this, &TSys910_02Form::bbtnBackClick);
    connect(bbtnNext, &QPushButton::clicked, this, &TSys910_02Form::bbtnNextClick);
    connect(bbtnExit, &QPushButton::clicked, this, &QDialog::reject);
    // Inserts the caption at the cursor in square brackets, the shown form that convertTokens
    // later turns into the stored one.
    connect(lbFields, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        RichEdit1->insertPlainText(QLatin1Char('[') + item->text() + QLatin1Char(']'));
    });
    // Takes the caption from column 1, since column 0 holds the hidden field id, and appends it to
    // the end of the message whatever the cursor position.
    connect(dbgFields, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        edtShowMsg->setText(edtShowMsg->text() + QLatin1Char('[') + dbgFields->item(row, 1)->text() + QLatin1Char(']'));
    });
    // Changes in the name and time columns are ignored here; just the three check box columns
    // carry flags that belong in the recipient record.
    connect(dbgUser, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() >= ColAlert && item->column() <= ColSms)
            setRecipientFlag(item->row(), item->column(), item->checkState() == Qt::Checked);
    });
    connect(dbgUser, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == ColTime)
            editSendTime(row);
    });

    // The rows must exist before the saved codes are ticked below, because setTableTicked searches
    // the grid and does nothing for a code it cannot find.
    setTables(TextStore::instance().textsOfType(4));
    // The loader is also called with id 0, so a new definition starts from what it returns for
    // that id, and showRecipients below runs in both cases.
    try {
        m_def = loadAlertDefinition(SYSDM()->ADOC, definitionId);
    } catch (const DbError &e) {
        Commfun::ShowError(e);
    }
    if (definitionId) {
        edtAlterName->setText(m_def.name);
        edtCond->setText(m_def.conditionText);
        edtReceive->setText(m_def.recipientsText);
        for (const QString &code : m_def.tables.split(QLatin1Char(','), Qt::SkipEmptyParts))
            setTableTicked(code.trimmed(), true);
        // Must come after m_def is loaded and before the two conversions: it derives m_fields from
        // m_def.tables, and convertTokens needs that list to put captions into the condition and
        // the message.
        rebuildFields();
        RichEdit1->setPlainText(convertTokens(m_def.condition, m_fields, false));
        edtShowMsg->setText(convertTokens(m_def.message, m_fields, false));
    }
    showRecipients();
    goTo(0);
}

// Replaces the whole list and leaves each row unticked, so ticks made earlier are lost and have to
// be set again.
void TSys910_02Form::setTables(const QList<std::pair<QString, QString>> &tables)
{
    dbgConditions->setRowCount(int(tables.size()));
    for (int i = 0; i < tables.size(); ++i) {
        auto *tick = new QTableWidgetItem(tables.at(i).first);
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(Qt::Unchecked);
        dbgConditions->setItem(i, 0, tick);
        dbgConditions->setItem(i, 1, new QTableWidgetItem(tables.at(i).second));
    }
}

void TSys910_02Form::setTableTicked(const QString &code, bool ticked)
{
    for (int r = 0; r < dbgConditions->rowCount(); ++r) {
        if (dbgConditions->item(r, 0)->text().compare(code, Qt::CaseInsensitive) == 0)
            dbgConditions->item(r, 0)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

// Joins the ticked codes with commas in row order, not in the order of ticking: rows A, B and C
// with C ticked first and then A give "A,C". No tick gives an empty string, which the page check
// refuses.
QString TSys910_02Form::tickedTables() const
{
    QStringList codes;
    for (int r = 0; r < dbgConditions->rowCount(); ++r) {
        if (dbgConditions->item(r, 0)->checkState() == Qt::Checked)
            codes.append(dbgConditions->item(r, 0)->text());
    }
    return codes.join(QLatin1Char(','));
}

// Works from m_def.tables, not from the ticks on screen, so bbtnNextClick has to store the ticked
// codes before goTo opens the condition page. Both field lists are refilled from the same
// m_fields, which keeps their rows in step with its indexes.
void TSys910_02Form::rebuildFields()
{
    const QStringList codes = m_def.tables.split(QLatin1Char(','), Qt::SkipEmptyParts);
    try {
        m_fields = buildFieldList(
            SYSDM()->ADOC, codes,
            [](const QString &code) { return TextStore::instance().text(code, 1, 4); },
            [](const QString &id) { return Commfun::GetDBString(id, 1); });
    } catch (const DbError &e) {
        // An old list would belong to other tables, so after a failed read the fields are emptied
        // and both grids end up with no rows.
        m_fields.clear();
        Commfun::ShowError(e);
    }
    lbFields->clear();
    dbgFields->setRowCount(int(m_fields.size()));
    for (int i = 0; i < m_fields.size(); ++i) {
        lbFields->addItem(m_fields.at(i).fieldName);
        dbgFields->setItem(i, 0, new QTableWidgetItem(m_fields.at(i).field));
        dbgFields->setItem(i, 1, new QTableWidgetItem(m_fields.at(i).fieldName));
    }
    // The column ids stay behind the captions, as on the condition page.
    dbgFields->setColumnHidden(0, true);
}

// Redraws the recipient grid from m_def. It is the single place that turns records into cells, so
// code that changes a recipient calls it afterwards instead of touching the cells.
void TSys910_02Form::showRecipients()
{
    // Filling cells must not pass for a click by the user: the itemChanged handler would write the
    // flags back and start another redraw from inside this loop.
    const QSignalBlocker block(dbgUser);
    dbgUser->setRowCount(int(m_def.recipients.size()));
    for (int i = 0; i < m_def.recipients.size(); ++i) {
        const AlertRecipient &r = m_def.recipients.at(i);
        dbgUser->setItem(i, ColName, new QTableWidgetItem(r.userName));
        // Same order as the three columns, so c - ColAlert is the index: ColSms is 3 and ColAlert
        // is 1, which picks flags[2], the sms flag.
        const bool flags[] = {r.alert, r.email, r.sms};
        for (int c = ColAlert; c <= ColSms; ++c) {
            auto *item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(flags[c - ColAlert] ? Qt::Checked : Qt::Unchecked);
            dbgUser->setItem(i, c, item);
        }
        dbgUser->setItem(i, ColTime, new QTableWidgetItem(scheduleText(r.type, r.time)));
        // The language box is made once per row and reused by later redraws, so its connection is
        // not made twice. The captured i stays right because a row keeps its number.
        auto *language = qobject_cast<QComboBox *>(dbgUser->cellWidget(i, ColLanguage));
        if (!language) {
            language = new QComboBox(dbgUser);
            language->addItems({admin::text(QStringLiteral("SYS91002036")), admin::text(QStringLiteral("SYS91002037")),
                                admin::text(QStringLiteral("SYS91002038"))});
            // Connected after addItems, which already moves the index to the first entry and would
            // otherwise overwrite the stored language with 0. The size test covers a box whose row
            // no longer has a recipient.
            connect(language, &QComboBox::currentIndexChanged, this, [this, i](int index) {
                if (i < m_def.recipients.size())
                    m_def.recipients[i].language = index;
            });
            dbgUser->setCellWidget(i, ColLanguage, language);
        }
        // Showing the stored value must not write it back. A language outside 0 to 2 is shown as
        // the nearest entry, while the record keeps its own number until the user picks another.
        const QSignalBlocker blockLanguage(language);
        language->setCurrentIndex(qBound(0, r.language, 2));
    }
}

void TSys910_02Form::setRecipientFlag(int row, int column, bool on)
{
    if (row < 0 || row >= m_def.recipients.size())
        return;
    AlertRecipient &r = m_def.recipients[row];
    if (column == ColAlert)
        r.setAlert(on);
    else if (column == ColEmail)
        r.setEmail(on);
    else if (column == ColSms)
        r.setSms(on);
    // The redraw makes the boxes show what the setters left in the record, not merely what was
    // clicked.
    showRecipients();
}

void TSys910_02Form::editSendTime(int row)
{
    if (row < 0 || row >= m_def.recipients.size())
        return;
    // The dialog holds a reference to this copy, so the definition changes solely when the dialog
    // is accepted, and the schedule text is redrawn then.
    AlertRecipient copy = m_def.recipients.at(row);
    TSys910_03Form dialog(copy, this);
    if (dialog.exec() == QDialog::Accepted) {
        m_def.recipients[row] = copy;
        showRecipients();
    }
}

int TSys910_02Form::page() const
{
    return PageControl1->currentIndex();
}

// Shows a page and prepares its contents. It checks nothing and stores nothing, so Back can use it
// freely while Next must have filled m_def first.
void TSys910_02Form::goTo(int page)
{
    PageControl1->setCurrentIndex(page);
    bbtnBack->setEnabled(page > 0);
    bbtnNext->setText(admin::text(page == 6 ? QStringLiteral("SYS91002005") : QStringLiteral("SYS91002003")));
    switch (page) {
    case 1:
        edtAlterName->setFocus();
        break;
    case 2:
        dbgConditions->setFocus();
        break;
    case 3:
        // The tables may have changed on the page before, so the fields are read again on each
        // entry, also when coming back from the recipients. The condition text itself is left as
        // typed.
        rebuildFields();
        RichEdit1->setFocus();
        break;
    case 4:
        edtReceive->setFocus();
        break;
    case 5:
        // Leaving this page forward puts the stored form into the box. Coming back from the
        // summary therefore needs the conversion to captions again before the user sees the text.
        edtShowMsg->setText(convertTokens(edtShowMsg->text(), m_fields, false));
        edtShowMsg->setFocus();
        break;
    case 6:
        // The summary reads m_def rather than the boxes, so it shows the trimmed values that were
        // accepted on the earlier pages and will be saved.
        lblSummary->setText(admin::text(QStringLiteral("SYS91002025")) + m_def.name + QLatin1Char('\n')
                            + admin::text(QStringLiteral("SYS91002026")) + m_def.conditionText + QLatin1Char('\n')
                            + admin::text(QStringLiteral("SYS91002027")) + m_def.recipientsText + QLatin1Char('\n')
                            + admin::text(QStringLiteral("SYS91002028")));
        break;
    default:
        break;
    }
}

void TSys910_02Form::bbtnBackClick()
{
    if (page() > 0)
        goTo(page() - 1);
}

bool TSys910_02Form::bbtnNextClick()
{
    // Shows the message, puts the focus on the field to correct and returns false, so a failed
    // check can end the method in one statement and the page stays.
    const auto refuse = [](const char *id, QWidget *focus) {
        Commfun::ShowMsg(QString::fromLatin1(id));
        focus->setFocus();
        return false;
    };
    switch (page()) {
    case 1:
        if (edtAlterName->text().trimmed().isEmpty())
            return refuse("UMS10000142", edtAlterName);
        m_def.name = edtAlterName->text().trimmed();
        break;
    case 2:
        if (edtCond->text().trimmed().isEmpty())
            return refuse("UMS10000148", edtCond);
        if (tickedTables().isEmpty())
            return refuse("UMS10000143", dbgConditions);
        m_def.conditionText = edtCond->text().trimmed();
        // Stored before goTo(3) below, whose rebuildFields reads this value.
        m_def.tables = tickedTables();
        break;
    case 3: {
        if (RichEdit1->toPlainText().trimmed().isEmpty())
            return refuse("UMS10000144", RichEdit1);
        // The check and the definition both use the stored form; the box keeps the captions, so a
        // refused condition can be corrected as it was typed.
        const QString stored = convertTokens(RichEdit1->toPlainText().trimmed(), m_fields, true);
        // Declared outside the inner block so that the result outlives the wait cursor, which is
        // gone again before a message box waits for the user.
        std::optional<QString> problem;
        {
            // A heavy condition takes up to the controller's time limit.
            WaitCursor wait;
            problem = checkAlertCondition(SYSDM()->ADOC, m_def.tables, stored);
        }
        if (problem) {
            Commfun::ShowMsg(admin::text(QStringLiteral("UMS10000144")) + QLatin1Char('\n') + stored + QLatin1Char('\n')
                                 + *problem,
                             1);
            RichEdit1->setFocus();
            return false;
        }
        m_def.condition = stored;
        break;
    }
    case 4: {
        if (edtReceive->text().trimmed().isEmpty())
            return refuse("UMS10000145", edtReceive);
        // At least one recipient needs alert or email. The sms flag does not count, so a list
        // where sms is the single tick is refused.
        const bool anyone = std::any_of(m_def.recipients.cbegin(), m_def.recipients.cend(),
                                        [](const AlertRecipient &r) { return r.alert || r.email; });
        if (!anyone)
            return refuse("UMS10000146", dbgUser);
        m_def.recipientsText = edtReceive->text().trimmed();
        break;
    }
    case 5:
        if (edtShowMsg->text().trimmed().isEmpty())
            return refuse("UMS10000147", edtShowMsg);
        // The box is overwritten with the stored form and m_def takes its text from there; goTo(5)
        // undoes this for display if the user returns.
        edtShowMsg->setText(convertTokens(edtShowMsg->text().trimmed(), m_fields, true));
        m_def.message = edtShowMsg->text();
        break;
    case 6:
        // accept() is reached when neither call has thrown a DbError. Otherwise the error is shown
        // and the wizard stays on the summary.
        try {
            saveAlertDefinition(SYSDM()->ADOC, m_def);
            WriteOperationLog(LogAction::AlertSaved, m_def.name);
        } catch (const DbError &e) {
            Commfun::ShowError(e);
            return false;
        }
        accept();
        // Returns here because the common step below would ask for page 7, which does not exist.
        return true;
    default:
        break;
    }
    goTo(page() + 1);
    return true;
}
