/*
 * Shows the operation log for a chosen user and a range of days, and lets it be cleared, printed
 * and exported. sbSearchClick is the centre: it turns the filter fields into a query through
 * operationLogSql, reopens qrySys300 and updates the move buttons; the constructor, the refresh
 * action and a successful clearing all go through it. The data set and the grid each hold a
 * current row, and two connections keep these equal. Printing and export work on what the last
 * search loaded, not on filter values changed since.
 */
#include "sysadmin/Sys300_01.h"

#include "corekit/base/DbError.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/core/SessionSettings.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/DataSetModel.h"
#include "corekit/data/OperationLog.h"
#include "corekit/data/Sysdata.h"
#include "corekit/report/ExcelExport.h"
#include "corekit/report/GridContent.h"
#include "corekit/report/ReportCommfun.h"
#include "corekit/ui/FilterDialog.h"
#include "corekit/ui/Icons.h"
#include "corekit/ui/Pictures.h"
#include "sysadmin/AdminForms.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace ck;

namespace ck {

// Builds the statement and its positional parameters together: the order of the appends must
// follow the order of the question marks. A userId of 0 leaves the user condition out, giving two
// parameters instead of three. The joins are inner ones, so a log row without a matching SYS500D
// or SYS500A row is not listed.
QString operationLogSql(int userId, const QDate &from, const QDate &to, QVariantList &params)
{
    QString sql = QStringLiteral("select S500A_002,S500D_001,S300_004,S300_005 from SYS300,SYS500D,SYS500A "
                                 "where S300_002=S500D_011 and S300_001=S500A_001");
    // Drops whatever the caller's list held; a leftover value would shift the positional
    // parameters.
    params.clear();
    if (userId != 0) {
        sql += QStringLiteral(" and S300_001=?");
        params.append(userId);
    }
    // By day: from the first second of `from` to before the day after `to`.
    sql += QStringLiteral(" and S300_004>=? and S300_004<?");
    // For 5 March to 5 March the bounds are 5 March 00:00 and 6 March 00:00, so an entry at
    // 23:59:59 is still found. If `from` is later than `to`, no row matches.
    params.append(QDateTime(from, QTime(0, 0)));
    params.append(QDateTime(to.addDays(1), QTime(0, 0)));
    return sql + QStringLiteral(" order by S300_004");
}

} // namespace ck

// The data module must exist before this form is built, because qrySys300 is bound to its ADOC in
// the initialiser list. The rest goes in dependency order: actions, filter fields, data set, model
// and view, then the connections, and last the first search.
TSys300_01Form::TSys300_01Form(QWidget *parent)
    : QDialog(parent)
    , qrySys300(&SYSDM()->ADOC)
{
    setObjectName(QStringLiteral("Sys300_01Form"));
    admin::setupDialog(this, QStringLiteral("SYS30001001"), QStringLiteral("SYS300"));

    auto *toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const auto action = [&](const char *name, const char *id, const QKeySequence &key) {
        auto *a = new QAction(admin::text(QString::fromLatin1(id)), this);
        a->setObjectName(QLatin1String(name));
        a->setIcon(ck::actionIcon(QLatin1String(name)));
        a->setToolTip(Commfun::GetDBString(QString::fromLatin1(id), 2));
        if (!key.isEmpty())
            a->setShortcut(key);
        // Registering the action with the dialog lets its shortcut work throughout the window,
        // also for ActExport, which gets no toolbar button of its own.
        addAction(a);
        return a;
    };
    ActFirst = action("ActFirst", "COM00005001", QKeySequence(Qt::ALT | Qt::Key_F));
    ActPrior = action("ActPrior", "COM00005002", QKeySequence(Qt::ALT | Qt::Key_P));
    ActNext = action("ActNext", "COM00005003", QKeySequence(Qt::ALT | Qt::Key_N));
    ActLast = action("ActLast", "COM00005004", QKeySequence(Qt::ALT | Qt::Key_L));
    ActDelete = action("ActDelete", "SYS30001006", QKeySequence(Qt::ALT | Qt::Key_D));
    ActRefresh = action("ActRefresh", "COM00005010", QKeySequence(Qt::ALT | Qt::Key_R));
    ActLocate = action("ActLocate", "COM00005011", QKeySequence(Qt::ALT | Qt::Key_O));
    ActSearch = action("ActSearch", "COM00005012", QKeySequence(Qt::ALT | Qt::Key_Q));
    ActPrint = action("ActPrint", "COM00005013", QKeySequence());
    ActExport = action("ActExport", "COM00005014", QKeySequence(Qt::ALT | Qt::Key_T));
    ActExit = action("ActExit", "COM00005015", QKeySequence(Qt::ALT | Qt::Key_X));
    for (QAction *a : {ActFirst, ActPrior, ActNext, ActLast, ActDelete, ActRefresh, ActLocate, ActSearch})
        toolbar->addAction(a);
    auto *printButton = new QToolButton(this);
    // Clicking the button itself prints; the arrow beside it opens the menu with both print and
    // export.
    printButton->setDefaultAction(ActPrint);
    auto *printMenu = new QMenu(printButton);
    printMenu->addAction(ActPrint);
    printMenu->addAction(ActExport);
    printButton->setMenu(printMenu);
    printButton->setPopupMode(QToolButton::MenuButtonPopup);
    toolbar->addWidget(printButton);
    toolbar->addAction(ActExit);

    cbUser = new QComboBox(this);
    // Both dates start at today, so the search at the end of the constructor loads only today's
    // entries.
    edtFromDate = new QDateEdit(QDate::currentDate(), this);
    edtToDate = new QDateEdit(QDate::currentDate(), this);
    for (QDateEdit *e : {edtFromDate, edtToDate}) {
        e->setDisplayFormat(displayDatePattern());
        e->setCalendarPopup(true);
    }
    sbSearch = new QToolButton(this);
    sbSearch->setText(admin::text(QStringLiteral("SYS30001015")));
    sbSearch->setAccessibleName(sbSearch->text());
    auto *filter = new QHBoxLayout;
    filter->addWidget(admin::label(QStringLiteral("SYS30001013"), cbUser, this));
    filter->addWidget(cbUser);
    filter->addWidget(admin::label(QStringLiteral("SYS30001014"), edtFromDate, this));
    filter->addWidget(edtFromDate);
    filter->addWidget(new QLabel(QStringLiteral("-"), this));
    filter->addWidget(edtToDate);
    filter->addWidget(sbSearch);
    filter->addStretch();

    dxDBGrid1 = new QTableView(this);
    dxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxDBGrid1->horizontalHeader()->setStretchLastSection(true);

    // The program name is looked up from the program's caption.
    qrySys300.declareField({QStringLiteral("S500D_007"), FieldType::String, 50, QString(), QString(), true, false,
                            true, true});
    // S500D_007 is not in the select list; it is filled here for each record, with S500D_001
    // serving as the text identifier. The query therefore has to go on returning S500D_001.
    qrySys300.setOnCalcFields([](CalcRecord &r) {
        r.setValue(QStringLiteral("S500D_007"),
                   TextStore::instance().text(r.value(QStringLiteral("S500D_001")).toString(), 1, 3));
    });
    m_model = new DataSetModel(&qrySys300, this);
    m_model->setColumns({QStringLiteral("S500A_002"), QStringLiteral("S500D_001"), QStringLiteral("S500D_007"),
                         QStringLiteral("S300_004"), QStringLiteral("S300_005")});
    dxDBGrid1->setModel(m_model);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(makeTitleBanner(this));
    layout->addLayout(filter);
    layout->addWidget(dxDBGrid1);
    resize(760, 480);

    // The data value 0 is what operationLogSql takes as no user condition. Added outside the try
    // block, this entry is there even when the user list cannot be read.
    cbUser->addItem(admin::text(QStringLiteral("SYS30001021")), 0);
    try {
        auto cur = SYSDM()->ADOC.select(QStringLiteral("select S500A_001,S500A_002 from SYS500A order by S500A_001"));
        while (cur->next())
            cbUser->addItem(cur->value(1).toString(), cur->value(0));
    } catch (const DbError &e) {
        Commfun::ShowError(e);
    }
    // Connected after the box is filled, so that the first item becoming current does not call
    // chooseUser.
    connect(cbUser, &QComboBox::currentIndexChanged, this, &TSys300_01Form::chooseUser);
    connect(sbSearch, &QToolButton::clicked, this, &TSys300_01Form::sbSearchClick);
    connect(ActFirst, &QAction::triggered, this, [this] { qrySys300.first(); });
    connect(ActPrior, &QAction::triggered, this, [this] { qrySys300.prior(); });
    connect(ActNext, &QAction::triggered, this, [this] { qrySys300.next(); });
    connect(ActLast, &QAction::triggered, this, [this] { qrySys300.last(); });
    connect(ActDelete, &QAction::triggered, this, &TSys300_01Form::ActDeleteExecute);
    connect(ActRefresh, &QAction::triggered, this, &TSys300_01Form::sbSearchClick);
    connect(ActLocate, &QAction::triggered, this, [this] {
        if (qrySys300.isEmpty())
            Commfun::ShowMsg(QStringLiteral("UMS10000002"));
        else
            Commfun::LocateDialog(&qrySys300);
    });
    connect(ActSearch, &QAction::triggered, this, [this] { Commfun::FilterDialog(&qrySys300, true); });
    connect(ActPrint, &QAction::triggered, this, &TSys300_01Form::ActPrintExecute);
    connect(ActExport, &QAction::triggered, this, &TSys300_01Form::ActExportExecute);
    connect(ActExit, &QAction::triggered, this, &QDialog::reject);
    // One half of the row synchronisation: moves made on the data set, by the buttons for
    // instance, are carried to the grid. A negative row selects nothing but still updates the
    // buttons.
    connect(&qrySys300, &DataSet::currentRowChanged, this, [this](int row) {
        updateNavigation();
        if (row >= 0)
            dxDBGrid1->selectRow(row);
    });
    // The other half, from grid to data set. It must follow setModel, which gives the view a new
    // selection model. The comparison with the data set's row stops the two handlers from calling
    // each other endlessly: after a move to row 4 by button, the grid reports row 4, the data set
    // is already there, and nothing more happens.
    connect(dxDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &index) {
                if (index.isValid() && index.row() != qrySys300.row())
                    qrySys300.setRow(index.row());
            });
    sbSearchClick();
}

// Only remembers the user; the list stays as it is until the next search.
void TSys300_01Form::chooseUser(int index)
{
    m_userId = cbUser->itemData(index).toInt();
}

void TSys300_01Form::sbSearchClick()
{
    QVariantList params;
    const QString sql = operationLogSql(m_userId, edtFromDate->date(), edtToDate->date(), params);
    try {
        // The old result is closed first, so if opening fails the earlier rows do not remain under
        // the new filter.
        qrySys300.close();
        qrySys300.open(sql, params);
        const struct {
            const char *field;
            const char *id;
        } labels[] = {{"S500A_002", "SYS30001013"}, {"S500D_001", "SYS30001017"}, {"S500D_007", "SYS30001018"},
                      {"S300_004", "SYS30001019"},  {"S300_005", "SYS30001020"}};
        // Some of these texts also label the filter fields, where a mnemonic has a use; as field
        // labels they are wanted without it. ReportGetValue hands field labels on to the printed
        // report.
        for (const auto &l : labels)
            qrySys300.setDisplayLabel(QString::fromLatin1(l.field),
                                      ck::withoutMnemonic(admin::text(QString::fromLatin1(l.id))));
    } catch (const DbError &e) {
        Commfun::ShowError(e);
    }
    // Also reached after an error; the data set is then not active and all four moves are switched
    // off.
    updateNavigation();
}

void TSys300_01Form::updateNavigation()
{
    // Without an open result and at least one record, the row number is not used to enable
    // anything. With three records, row 2 enables ActFirst and ActPrior, while 2 < 2 fails for
    // ActNext and ActLast.
    const bool any = qrySys300.isActive() && !qrySys300.isEmpty();
    const int row = qrySys300.row();
    ActFirst->setEnabled(any && row > 0);
    ActPrior->setEnabled(any && row > 0);
    ActNext->setEnabled(any && row < qrySys300.recordCount() - 1);
    ActLast->setEnabled(any && row < qrySys300.recordCount() - 1);
}

void TSys300_01Form::ActDeleteExecute()
{
    if (Commfun::ShowDialog(QStringLiteral("UMS10000030")) != kAnswerYes)
        return;
    try {
        // Receives the session's user, not the one chosen in cbUser, and no dates: the filter on
        // screen does not narrow the call.
        clearOperationLog(SYSDM()->ADOC, session().AUserID);
    } catch (const DbError &e) {
        Commfun::ShowError(e, QStringLiteral("UMS10000031"));
        // Leaves before the search, so after a failure the rows already loaded stay on screen.
        return;
    }
    sbSearchClick();
}

void TSys300_01Form::ActExportExecute()
{
    if (qrySys300.isEmpty()) {
        Commfun::ShowMsg(QStringLiteral("UMS10000002"));
        return;
    }
    // Takes the content from the grid rather than from the query, so the calculated program name
    // column is available to it.
    Commfun::SaveToExcel(gridContent(dxDBGrid1, windowTitle()));
}

void TSys300_01Form::ActPrintExecute()
{
    // The lambda answers the report's requests for named values through ReportGetValue. It
    // captures this, so it must not be called after the form is gone.
    Commfun::SelectReport(&qrySys300, QStringLiteral("SYS300"), QStringLiteral("Sys300.frf"),
                          [this](const QString &name, QVariant &value) { ReportGetValue(name, value); });
}

// Names are compared in upper case, and the fixed ones are tried before the fields. A field name
// yields the field's label, not its data: "s300_004" becomes S300_004 and returns that column's
// heading. For an unknown name, value is left as it came in.
void TSys300_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    const QString n = name.toUpper();
    if (n == QLatin1String("USENM"))
        value = session().AUserName;
    else if (n == QLatin1String("PRNDT"))
        value = admin::text(QStringLiteral("COM00006006"));
    else if (n == QLatin1String("PRNNM"))
        value = admin::text(QStringLiteral("COM00006007"));
    else if (n == QLatin1String("REPNM"))
        value = session().AReportTitle.isEmpty() ? windowTitle() : session().AReportTitle;
    else if (qrySys300.hasField(n))
        value = qrySys300.field(n).label();
}

void TSys300_01Form::keyPressEvent(QKeyEvent *event)
{
    // The shared handler sees the key first. Only what it declines reaches QDialog, whose own
    // handling includes closing on Escape.
    if (!admin::handleDialogKey(this, event))
        QDialog::keyPressEvent(event);
}

VE_REGISTER_FORM(TSys300_01Form);
