/*
 * Lists the rows of RES530, all of them or those of one resource class, and offers the module's
 * programs from its menus. LoadClassList() fills the class list from RES100. QueryData() reads the
 * whole table and narrows it afterwards with a filter on the class ids, kept in m_classIds. The
 * delete command removes nothing.
 */
#include "shell/ResW00_01.h"

#include "shell/ShellRules.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/BrowseGrid.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

VE_REGISTER_FORM(TResW00_01Form);

using Commfun::GetDBString;

TResW00_01Form::TResW00_01Form(QWidget *parent)
    : TVeWorkForm(QStringLiteral("RESW00"), parent)
{
    // The browse statement has no date condition, so the date range is switched off.
    setUsesDates(false);
    ModuleScreen screen;
    screen.actions = {{"ActResS00", 6},      {"ActRes500", 24, 51}, {"ActRes510", 25, 52},
                      {"ActRes520", 26, 53}, {"ActRes530", 27, 54, ModuleAction::Search}, {"ActRes200", 28}};
    screen.file = {"ActResS00"};
    screen.edit = {"ActRes500", "ActRes510", "ActRes520", "ActRes530"};
    screen.report = {"ActRes200"};
    // The separator after the first button stands where the former rule put it.
    screen.tools = {"ActRes500", "-", "ActRes510", "ActRes520", "ActRes530"};
    screen.captions = standardCaptions();
    screen.exitToolText = 55;
    declareModule(screen);
    dbgMaster->setDataSet(&qryMaster);
    dbgMaster->setColumns({{QStringLiteral("R530_001"), textId(71), 160}, {QStringLiteral("R530_004"), textId(72), 100}});
    dbgMaster->setRecordCountFooter(QStringLiteral("R530_001"));
    // Double click on the grid opens nothing here.
    disconnect(dbgMaster, &ck::BrowseGrid::doubleClicked, nullptr, nullptr);
    FormCreate();
}

void TResW00_01Form::ActDeleteExecute()
{
    // The program codes are the resource module's to delete: only the empty check here.
    if (!qryMaster.isActive() || qryMaster.isEmpty())
        Commfun::ShowMsg(QStringLiteral("UMS10000002"), 0);
}

void TResW00_01Form::LoadClassList(ck::DataSet &lists, QComboBox *combo)
{
    // Id 0 is the row for all classes. A class whose R100_003 is null gets parent 0, so class 12
    // without a parent is added as 12, its name and 0.
    lists.appendRecord({0, GetDBString(textId(114)), 0});
    ck::TSYSDM *dm = ck::SYSDM();
    if (dm && dm->ADOC.isOpen()) {
        auto cur = dm->ADOC.select(QStringLiteral("select R100_001, R100_002, R100_003 from RES100 order by R100_001"));
        while (cur->next())
            lists.appendRecord({cur->value(0), cur->value(1), cur->value(2).isValid() ? cur->value(2) : QVariant(0)});
    }
    lists.first();
    TVeWorkForm::LoadClassList(lists, combo);
}

void TResW00_01Form::QueryData()
{
    m_classIds.clear();
    // The class is looked up by the text shown in the combo. With no match, or on the row for all
    // classes, the id is 0 and no filter is set.
    const int row = adsLists.findRow({QStringLiteral("Name")}, {cbClass->currentText()});
    const int classId = row >= 0 ? adsLists.value(row, QStringLiteral("Num")).toInt() : 0;
    ck::TSYSDM *dm = ck::SYSDM();
    if (!dm)
        return;
    if (classId != 0)
        m_classIds = ck::classFilterIds(dm->ADOC, classId, QStringLiteral("RES100"), QStringLiteral("R100_003"),
                                        QStringLiteral("R100_001"));
    // The old filter has to go first, or a change to all classes would still show only the former
    // class.
    qryMaster.setFilter({});
    qryMaster.close();
    qryMaster.setSQL(QStringLiteral("select * from RES530 order by R530_001"));
    qryMaster.open();
    if (!m_classIds.isEmpty()) {
        // The filter holds its own copy of the ids, because the next query clears m_classIds. With
        // ids 3 and 7, a row whose R530_004 is 7 stays, while one with 9 or null drops out.
        const QList<qint64> ids = m_classIds;
        qryMaster.setFilter([ids](const ck::RecordRef &r) {
            const QVariant v = r.value(QStringLiteral("R530_004"));
            return v.isValid() && ids.contains(v.toLongLong());
        });
    }
}

void TResW00_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    // The base answers first. The two names below, matched in any letter case, then replace its
    // value with the class label and the chosen class; other names keep it.
    TVeWorkForm::ReportGetValue(name, value);
    if (name.compare(QLatin1String("AType"), Qt::CaseInsensitive) == 0)
        value = lblClass->text();
    else if (name.compare(QLatin1String("ATypeValue"), Qt::CaseInsensitive) == 0)
        value = cbClass->currentText();
}

void TResW00_01Form::ApplyRights()
{
    ck::TSYSDM *dm = ck::SYSDM();
    if (!dm || !dm->ADOC.isOpen())
        return;
    applyBrowseRights(Commfun::GetRights(QStringLiteral("RES530"), QStringLiteral("RES")));
}
