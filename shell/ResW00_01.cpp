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

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

VE_REGISTER_FORM(TResW00_01Form);

using Commfun::GetDBString;

namespace {
QString rid(int n)
{
    return QStringLiteral("RESW0001") + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}
} // namespace

TResW00_01Form::TResW00_01Form(QWidget *parent)
    : TVeWorkForm(QStringLiteral("RESW00"), parent)
{
    setUsesDates(false);
    declareModuleActions({
        {QStringLiteral("ActResS00"), rid(6), QStringLiteral("file"), false, false},
        {QStringLiteral("ActRes500"), rid(24), QStringLiteral("edit"), true, false},
        {QStringLiteral("ActRes510"), rid(25), QStringLiteral("edit"), true, false},
        {QStringLiteral("ActRes520"), rid(26), QStringLiteral("edit"), true, false},
        {QStringLiteral("ActRes530"), rid(27), QStringLiteral("edit"), true, true},
        {QStringLiteral("ActRes200"), rid(28), QStringLiteral("report"), false, false},
    });
    dbgMaster->setDataSet(&qryMaster);
    dbgMaster->setColumns({{QStringLiteral("R530_001"), rid(71), 160}, {QStringLiteral("R530_004"), rid(72), 100}});
    dbgMaster->setRecordCountFooter(QStringLiteral("R530_001"));
    // Double click on the grid opens nothing here.
    disconnect(dbgMaster, &ck::BrowseGrid::doubleClicked, nullptr, nullptr);
    // The program codes are the resource module's to delete: only the empty check here.
    disconnect(ActDelete, &QAction::triggered, nullptr, nullptr);
    connect(ActDelete, &QAction::triggered, this, [this] {
        if (!qryMaster.isActive() || qryMaster.isEmpty())
            Commfun::ShowMsg(QStringLiteral("UMS10000002"), 0);
    });
    FormCreate();
}

void TResW00_01Form::SetCaptions()
{
    TVeWorkForm::SetCaptions();
    setWindowTitle(GetDBString(rid(1)));
    const std::pair<const char *, int> buttons[] = {{"tlbFile", 2}, {"tlbEdit", 3}, {"tlbReport", 4}, {"tlbHelp", 5}};
    for (const auto &[name, n] : buttons) {
        if (auto *b = ToolBar1->findChild<QToolButton *>(QLatin1String(name)))
            b->setText(GetDBString(rid(n)));
    }
    const std::pair<QAction *, int> acts[] = {
        {ActPass, 21}, {ActLongin, 22}, {ActExit, 23}, {ActContents, 42}, {ActEmail, 43}, {ActHomePage, 44},
        {ActAbout, 45}, {ActInsert, 63}, {ActUpdate, 64}, {ActDelete, 65}, {ActRefresh, 66}, {ActLocate, 67},
        {ActSearch, 68}, {ActPrint, 69}, {ActExport, 70}};
    for (const auto &[a, n] : acts)
        a->setText(GetDBString(rid(n)));
    // The module tool bar's own (shorter) captions.
    const std::pair<const char *, int> tools[] = {{"ActRes500", 51}, {"ActRes510", 52}, {"ActRes520", 53}, {"ActRes530", 54}};
    for (const auto &[name, n] : tools) {
        if (QAction *a = action(QLatin1String(name)))
            a->setIconText(GetDBString(rid(n)));
    }
    ActExit->setIconText(GetDBString(rid(55)));
    pnLists->setText(GetDBString(rid(56)));
    pnReports->setText(GetDBString(rid(57)));
    PageControl1->setTabText(0, GetDBString(rid(58)));
    PageControl1->setTabText(1, GetDBString(rid(59)));
    lblClass->setText(GetDBString(rid(60)));
    sbSearch->setText(GetDBString(rid(62)));
}

void TResW00_01Form::LoadClassList(ck::DataSet &lists, QComboBox *combo)
{
    lists.appendRecord({0, GetDBString(rid(114)), 0});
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
    const int row = adsLists.findRow({QStringLiteral("Name")}, {cbClass->currentText()});
    const int classId = row >= 0 ? adsLists.value(row, QStringLiteral("Num")).toInt() : 0;
    ck::TSYSDM *dm = ck::SYSDM();
    if (!dm)
        return;
    if (classId != 0)
        m_classIds = ck::classFilterIds(dm->ADOC, classId, QStringLiteral("RES100"), QStringLiteral("R100_003"),
                                        QStringLiteral("R100_001"));
    qryMaster.setFilter({});
    qryMaster.close();
    qryMaster.setSQL(QStringLiteral("select * from RES530 order by R530_001"));
    qryMaster.open();
    if (!m_classIds.isEmpty()) {
        const QList<qint64> ids = m_classIds;
        qryMaster.setFilter([ids](const ck::RecordRef &r) {
            const QVariant v = r.value(QStringLiteral("R530_004"));
            return v.isValid() && ids.contains(v.toLongLong());
        });
    }
}

void TResW00_01Form::ReportGetValue(const QString &name, QVariant &value)
{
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
