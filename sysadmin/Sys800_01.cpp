/*
 * Shows the modules as a list of ticks, adds a package file, removes a module and applies the
 * whole list on OK. m_rows is the working copy: the check boxes write into it and refreshGrid
 * rebuilds the grid from it, with grid row i standing for m_rows[i]. Adding and deleting switch
 * the module's programs in the database at once, while a changed tick takes effect only in
 * bbtnOkClick. That method loads the packages first, then writes the database and last the module
 * list in the catalogue.
 */
#include "sysadmin/Sys800_01.h"

#include "corekit/base/DbError.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/AppStatus.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/PackageLoader.h"
#include "corekit/core/Session.h"
#include "corekit/data/OperationLog.h"
#include "corekit/data/Sysdata.h"
#include "sysadmin/AdminForms.h"

#include <QtCore/QFileInfo>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

using namespace ck;

TSys800_01Form::TSys800_01Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Sys800_01Form"));
    admin::setupDialog(this, QStringLiteral("SYS80001001"), QStringLiteral("SYS800"));
    Label1 = new QLabel(admin::text(QStringLiteral("SYS80001002")), this);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2 = new QLabel(admin::text(QStringLiteral("SYS80001003")), this);
    Label2->setWordWrap(true);
    dxDBGrid1 = new QTableWidget(0, 1, this);
    dxDBGrid1->horizontalHeader()->hide();
    dxDBGrid1->verticalHeader()->hide();
    dxDBGrid1->horizontalHeader()->setStretchLastSection(true);
    dxDBGrid1->setShowGrid(false);
    dxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    dxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxDBGrid1->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    dxDBGrid1->setWordWrap(false);
    // Space ticks the current module here, before the list or a button sees it.
    dxDBGrid1->installEventFilter(this);
    Label2->setBuddy(dxDBGrid1);
    bbtnInstall = new QPushButton(admin::text(QStringLiteral("SYS80001004")), this);
    bbtnOk = new QPushButton(admin::text(QStringLiteral("SYS80001005")), this);
    bbtnExit = new QPushButton(admin::text(QStringLiteral("SYS80001006")), this);
    bbtnDelete = new QPushButton(admin::text(QStringLiteral("SYS80001007")), this);
    // No button takes a key meant for the list: Return there moves on, and
    // OK (which ends the program) is only ever pressed on purpose.
    for (QPushButton *b : {bbtnInstall, bbtnOk, bbtnExit, bbtnDelete})
        b->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(dxDBGrid1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bbtnInstall);
    buttons->addWidget(bbtnDelete);
    buttons->addStretch();
    buttons->addWidget(bbtnOk);
    buttons->addWidget(bbtnExit);
    layout->addLayout(buttons);

    connect(bbtnInstall, &QPushButton::clicked, this, &TSys800_01Form::bbtnInstallClick);
    connect(bbtnDelete, &QPushButton::clicked, this, &TSys800_01Form::bbtnDeleteClick);
    // bbtnOkClick only reports success; closing is done here, so a failed load or save keeps the
    // dialog open with the ticks as they are.
    connect(bbtnOk, &QPushButton::clicked, this, [this] {
        if (bbtnOkClick())
            accept();
    });
    connect(bbtnExit, &QPushButton::clicked, this, &QDialog::reject);

    // If reading fails, m_rows stays empty and the dialog opens with an empty list after the
    // error.
    try {
        m_rows = readModuleList(SYSDM()->SYSADOC);
    } catch (const DbError &e) {
        Commfun::ShowError(e);
    }
    refreshGrid();
    if (!m_rows.isEmpty())
        setCurrentRow(0);
    dxDBGrid1->setFocus(Qt::OtherFocusReason);
}

bool TSys800_01Form::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dxDBGrid1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only Space without modifiers is taken. Returning true ends the event here, so the table
        // does not also use the key for its selection.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            toggleCurrent();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSys800_01Form::refreshGrid()
{
    const QSignalBlocker block(dxDBGrid1);
    dxDBGrid1->setRowCount(int(m_rows.size()));
    // Each tick is a real check box, so screen readers and UI automation can
    // tick it too; the keyboard stays on the list (Space ticks the current row).
    for (int i = 0; i < m_rows.size(); ++i) {
        auto *item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        dxDBGrid1->setItem(i, 0, item);
        auto *tick = new QCheckBox(Commfun::GetDBString(m_rows.at(i).code, 1));
        tick->setObjectName(QStringLiteral("chk") + m_rows.at(i).code);
        tick->setFocusPolicy(Qt::NoFocus);
        // Set before the signal is connected, so that filling the grid neither writes to m_rows
        // nor moves the current row.
        tick->setChecked(m_rows.at(i).installed);
        // The index i is fixed when the row is built, so each insertion into or removal from
        // m_rows must be followed by refreshGrid. Without it, after removing row 1 the box built
        // for row 2 would write to the module that used to be in row 3.
        connect(tick, &QCheckBox::toggled, this, [this, i](bool on) {
            if (i < m_rows.size())
                m_rows[i].installed = on;
            dxDBGrid1->setCurrentCell(i, 0);
        });
        dxDBGrid1->setCellWidget(i, 0, tick);
    }
    // Every module in sight, so the last ones can be ticked without
    // scrolling; a screen too small for them gets a list that scrolls.
    int rows = 0;
    for (int i = 0; i < dxDBGrid1->rowCount(); ++i)
        rows += dxDBGrid1->rowHeight(i);
    const int frame = 2 * dxDBGrid1->frameWidth();
    const QScreen *screen = this->screen();
    // The list may take half the usable screen height, or 400 without a screen, but the limit does
    // not fall below 120. Thirty rows of 30 pixels want 900 plus the frame; with 1040 usable
    // pixels the minimum height becomes 520 and the rest scrolls.
    const int room = screen ? screen->availableGeometry().height() / 2 : 400;
    dxDBGrid1->setMinimumHeight(std::min(rows + frame, std::max(room, 120)));
    dxDBGrid1->setMinimumWidth(360);
    if (isVisible())
        adjustSize();
}

void TSys800_01Form::setCurrentRow(int row)
{
    dxDBGrid1->setCurrentCell(row, 0);
}

// Goes through the check box and not straight to m_rows, so that Space and a mouse click both
// change the data in the same toggled handler. Without a current row, where the index is -1,
// nothing happens.
void TSys800_01Form::toggleCurrent()
{
    const int row = dxDBGrid1->currentRow();
    if (row < 0 || row >= m_rows.size())
        return;
    if (auto *tick = qobject_cast<QCheckBox *>(dxDBGrid1->cellWidget(row, 0)))
        tick->toggle();
}

void TSys800_01Form::bbtnInstallClick()
{
    const QString file = QFileDialog::getOpenFileName(this, admin::text(QStringLiteral("SYS80001009")),
                                                      PackageLoader::programFolder(),
                                                      admin::text(QStringLiteral("SYS80001008"))
                                                          + QStringLiteral(" (*.vep)"));
    if (!file.isEmpty())
        installFile(file);
}

bool TSys800_01Form::installFile(const QString &fileName)
{
    // Only the name without its folder is kept; the same name is checked against the list, gives
    // the module code and is later handed to PackageLoader::load.
    const QString name = QFileInfo(fileName).fileName();
    switch (checkInstallFile(name, m_rows)) {
    case InstallRefusal::CoreKit:
        Commfun::ShowMsg(QStringLiteral("UMS10000131"));
        return false;
    case InstallRefusal::Duplicate:
        Commfun::ShowMsg(QStringLiteral("UMS10000132"));
        return false;
    case InstallRefusal::None:
        break;
    }
    ModuleRow row{0, moduleCodeOfFile(name), name, true, false};
    try {
        // The database comes first: if the programs cannot be switched on, the list stays as it
        // was.
        setModulePrograms(SYSDM()->ADOC, row.code, true);
    } catch (const DbError &e) {
        Commfun::ShowError(e);
        return false;
    }
    m_rows.append(row);
    refreshGrid();
    setCurrentRow(int(m_rows.size()) - 1);
    return true;
}

bool TSys800_01Form::bbtnDeleteClick()
{
    const int row = dxDBGrid1->currentRow();
    if (m_rows.isEmpty() || row < 0) {
        Commfun::ShowMsg(QStringLiteral("UMS10000002"));
        return false;
    }
    // A system module is refused before the question is asked, so confirming cannot remove it.
    if (m_rows.at(row).isSystem) {
        Commfun::ShowMsg(QStringLiteral("UMS10000130"));
        return false;
    }
    if (Commfun::ShowDialog(QStringLiteral("UMS10000117")) != kAnswerYes)
        return false;
    try {
        // The row is dropped only after its programs are switched off, so a database error leaves
        // the module in the list.
        setModulePrograms(SYSDM()->ADOC, m_rows.at(row).code, false);
    } catch (const DbError &e) {
        Commfun::ShowError(e);
        return false;
    }
    m_rows.removeAt(row);
    refreshGrid();
    return true;
}

// Loads every ticked package before anything is written, so one that cannot be loaded stops the
// method while database and catalogue are still unchanged. A load result of 0 means failure. The
// codes gathered on the way go into the operation log, joined by commas.
bool TSys800_01Form::bbtnOkClick()
{
    WaitCursor wait;
    QStringList installed;
    for (const ModuleRow &r : std::as_const(m_rows)) {
        if (!r.installed)
            continue;
        PackageError error = PackageError::None;
        if (PackageLoader::load(r.file, &error) == 0) {
            Commfun::ShowMsg(r.file + QStringLiteral(": ") + admin::text(QStringLiteral("UMS10000629")), 1);
            return false;
        }
        installed.append(r.code);
    }
    try {
        {
            // The inner block bounds the transaction: the program states of all modules and the
            // log entry belong together, and commit is reached only when each of these calls has
            // succeeded.
            Transaction tx(SYSDM()->ADOC);
            for (const ModuleRow &r : std::as_const(m_rows))
                setModulePrograms(SYSDM()->ADOC, r.code, r.installed);
            WriteOperationLog(LogAction::ModulesChanged, installed.join(QLatin1Char(',')));
            tx.commit();
        }
        // The list goes through another connection, SYSADOC, outside the transaction. Writing it
        // after the commit means that an error in the block above leaves the catalogue as it was.
        writeModuleList(SYSDM()->SYSADOC, m_rows);
    } catch (const DbError &e) {
        Commfun::ShowError(e);
        return false;
    }
    Commfun::ShowMsg(QStringLiteral("UMS10000139"));
    return true;
}

void TSys800_01Form::keyPressEvent(QKeyEvent *event)
{
    // Keys that handleDialogKey does not report as handled go on to QDialog, which for example
    // rejects on Escape.
    if (!admin::handleDialogKey(this, event))
        QDialog::keyPressEvent(event);
}

VE_REGISTER_FORM(TSys800_01Form);
