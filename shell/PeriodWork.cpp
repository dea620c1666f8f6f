/*
 * Browses and maintains the transactions of one period, for one item or for all. The two combos
 * and the item list, which is the base's class list, feed QueryData(), which turns them into two
 * dates and an item id and lets the package's service build the statement. The id of the current
 * row then drives editing and deleting. The service is fetched through m_module at each use and
 * may be null, so it is checked each time.
 */
#include "shell/PeriodWork.h"

#include "corekit/base/Connection.h"
#include "corekit/base/DbError.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/NotInstalled.h"
#include "corekit/core/PeriodTransService.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/PeriodCombos.h"
#include "corekit/masterdata/Periods.h"
#include "corekit/ui/BrowseGrid.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

TPeriodWorkForm::TPeriodWorkForm(const QString &workbenchCode, const PeriodModule &module, QWidget *parent)
    : TVeWorkForm(workbenchCode, parent), m_module(module)
{
    setUsesDates(false);
    m_reportFile = module.reportFile;
    // cbType and lblType are not new widgets but the base's class combo and label under other
    // object names.
    cbType = cbClass;
    cbType->setObjectName(QStringLiteral("cbType"));
    lblType = lblClass;
    lblType->setObjectName(QStringLiteral("lblType"));
    lblYear = new QLabel(this);
    lblYear->setObjectName(QStringLiteral("lblYear"));
    cbYear = new QComboBox(this);
    cbYear->setObjectName(QStringLiteral("cbYear"));
    lblYear->setBuddy(cbYear);
    lblMonth = new QLabel(this);
    lblMonth->setObjectName(QStringLiteral("lblMonth"));
    cbMonth = new QComboBox(this);
    cbMonth->setObjectName(QStringLiteral("cbMonth"));
    cbMonth->setMinimumWidth(120);
    lblMonth->setBuddy(cbMonth);
    // The new widgets go in before the search button. If that stands at index 5, the year takes 5
    // and 6, the gap 7 and the month 8 and 9, and the button moves to 10.
    const int at = filterBar()->indexOf(sbSearch);
    filterBar()->insertWidget(at, lblYear);
    filterBar()->insertWidget(at + 1, cbYear);
    filterBar()->insertSpacing(at + 2, 8);
    filterBar()->insertWidget(at + 3, lblMonth);
    filterBar()->insertWidget(at + 4, cbMonth);
    // Qt emits activated only when the user chooses, so filling the combos in code starts no
    // search by itself.
    connect(cbYear, &QComboBox::activated, this, &TPeriodWorkForm::cbYearChange);
    connect(cbMonth, &QComboBox::activated, this, &TPeriodWorkForm::cbMonthChange);
    if (ck::openAccountSet()) {
        try {
            Commfun::GetYears(cbYear);
            Commfun::GetMonths(cbYear->currentText().toInt(), cbMonth);
        } catch (const ck::DbError &e) {
            Commfun::ShowError(e);
        }
    }
}

void TPeriodWorkForm::LoadClassList(ck::DataSet &lists, QComboBox *combo)
{
    // Id 0 stands for all items and heads the list; without an account set it is the only row
    // added here.
    lists.appendRecord({0, ck::textOf(QStringLiteral("COM00004008")), 0});
    if (ck::Connection *db = ck::openAccountSet()) {
        const auto cursor = db->select(m_module.itemSql);
        while (cursor->next())
            lists.appendRecord({cursor->value(0).toInt(), cursor->value(1).toString(), 0});
    }
    lists.first();
    TVeWorkForm::LoadClassList(lists, combo);
}

void TPeriodWorkForm::ReloadItems()
{
    reloadClasses();
}

void TPeriodWorkForm::cbYearChange()
{
    // The periods must be those of the new year before the search reads cbMonth.
    Commfun::GetMonths(cbYear->currentText().toInt(), cbMonth);
    sbSearchClick();
}

void TPeriodWorkForm::cbMonthChange()
{
    sbSearchClick();
}

void TPeriodWorkForm::QueryData()
{
    // Without a year, a period or an item the grid keeps its rows.
    if (!ck::openAccountSet() || cbYear->currentText().isEmpty() || cbMonth->currentText().isEmpty()
        || cbType->currentText().isEmpty())
        return;
    QDate first, last;
    int number = 0;
    // Fills first and last with the bounds of the period. On false the rows on show stay, as the
    // query is not closed yet.
    if (!Commfun::GetPeriodDate(cbYear->currentText(), cbMonth->currentText(), first, last, number))
        return;
    ck::PeriodTransService *service = m_module.service();
    if (!service)
        return;
    qryMaster.close();
    openBrowse(service->transQuery(selectedClassId(), first, last));
}

qint64 TPeriodWorkForm::currentId() const
{
    return qryMaster.isActive() && !qryMaster.isEmpty() ? qryMaster.value(m_module.idField).toLongLong() : 0;
}

void TPeriodWorkForm::sayPackageMissing() const
{
    ck::showNotInstalled(m_module.entryDialog);
}

// Asks the registry first, so a missing package ends in a message. A dialog that does not set
// FRefused reads as false and is shown.
void TPeriodWorkForm::runEntry(const QString &id)
{
    if (!ck::FormRegistry::instance().contains(m_module.entryDialog)) {
        sayPackageMissing();
        return;
    }
    // The dialog refuses an approved transaction as it opens: then it is not shown.
    runPackageDialog(m_module.entryDialog, id, QString(), nullptr,
                     [](QDialog &d) { return !d.property("FRefused").toBool(); });
}

void TPeriodWorkForm::InsertData()
{
    runEntry(QString());
}

void TPeriodWorkForm::EditData()
{
    // The dialog opens on the row the grid shows.
    runEntry(QString::number(currentId()));
}

// Viewing opens the same dialog as editing, so it depends on the update action being enabled.
void TPeriodWorkForm::ViewData()
{
    if (ActUpdate->isEnabled())
        EditData();
}

// Rows, account set, service and lock are checked before the question, so the user is not asked
// about a delete that cannot start. The service answers with a text: empty means go on, anything
// else is the reason to show.
void TPeriodWorkForm::ActDeleteExecute()
{
    if (!hasRows())
        return;
    ck::Connection *db = ck::openAccountSet();
    if (!db)
        return;
    ck::PeriodTransService *service = m_module.service();
    if (!service) {
        sayPackageMissing();
        return;
    }
    try {
        // Refused before the question: an approved transaction stays.
        const QString locked = service->transLocked(*db, currentId());
        if (!locked.isEmpty()) {
            Commfun::ShowMsg(locked, 0);
            return;
        }
        if (Commfun::ShowDialog(QStringLiteral("UMS10000008"), 0, ck::kDefaultNo) != ck::kAnswerYes)
            return;
        const QString refused = service->deleteTrans(*db, currentId());
        if (!refused.isEmpty())
            Commfun::ShowMsg(refused, 0);
    } catch (const ck::DbError &e) {
        Commfun::ShowError(e);
        return;
    }
    // Also reached after a refusal by deleteTrans(), so the grid is read again in that case too; a
    // database error returns before it.
    sbSearchClick();
}

void TPeriodWorkForm::ApplyRights()
{
    if (!ck::openAccountSet())
        return;
    applyBrowseRights(Commfun::GetRights(m_module.rightsProgram, moduleCode()));
}

void TPeriodWorkForm::ReportGetValue(const QString &name, QVariant &value)
{
    // The base answers first and the service's caption then replaces its value; with no package or
    // an empty id the base's answer stands.
    TVeWorkForm::ReportGetValue(name, value);
    ck::PeriodTransService *service = m_module.service();
    const QString id = service ? service->reportCaption(name) : QString();
    if (!id.isEmpty())
        value = ck::textOf(id);
}
