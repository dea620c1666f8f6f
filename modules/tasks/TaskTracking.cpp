#include "TaskTracking.h"

#include "Tas500_02.h"
#include "Tas510_02.h"
#include "Tas520_02.h"
#include "Tas530_02.h"

#include "corekit/analysis/AnalysisPrint.h"
#include "corekit/base/Dialect.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/AppStatus.h"
#include "corekit/data/Commfun.h"
#include "corekit/report/ReportCommfun.h"
#include "corekit/ui/FilterDialog.h"

#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

namespace tas {

TrackingForm::TrackingForm(const QString &programCode, QWidget *parent) : TBas100_01Form(programCode, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ToolBar1 = new QToolBar(this);
    Panel1 = new QWidget(this);
    Panel1Layout = new QHBoxLayout(Panel1);
    Panel1Layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(ToolBar1);
    layout->addWidget(Panel1);
    const auto action = [this](const char *name, const QString &text, const QKeySequence &key) {
        auto *a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        ToolBar1->addAction(a);
        return a;
    };
    ActOpen = action("ActOpen", Commfun::GetDBString(QStringLiteral("TAS31001079"), 1), QKeySequence(Qt::CTRL | Qt::Key_Return));
    ActRefresh = action("ActRefresh", Commfun::GetDBString(QStringLiteral("TAS31001080"), 1), QKeySequence(Qt::ALT | Qt::Key_R));
    ActPrint = action("ActPrint", Commfun::GetDBString(QStringLiteral("COM00005013"), 1), QKeySequence(Qt::ALT | Qt::Key_P));
    ActExit = action("ActExit", Commfun::GetDBString(QStringLiteral("COM00005015"), 1), QKeySequence(Qt::ALT | Qt::Key_X));
    ActPrint->setEnabled(hasRight(4));
    sbSearch = new QPushButton(Panel1);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    sbSearch->setText(Commfun::GetDBString(QStringLiteral("TAS31001043"), 1));
    connect(ActOpen, &QAction::triggered, this, [this] { runAction([this] { ActOpenExecute(); }); });
    connect(ActRefresh, &QAction::triggered, this, [this] { runAction([this] { sbSearchClick(); }); });
    connect(ActPrint, &QAction::triggered, this, [this] { runAction([this] { ActPrintExecute(); }); });
    connect(ActExit, &QAction::triggered, this, &QDialog::close);
    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });
}

TrackingForm::~TrackingForm()
{
    for (Level &l : m_levels)
        l.grid->setDataSet(nullptr);
    for (Level &l : m_levels)
        delete l.query;
}

ck::BrowseGrid *TrackingForm::levelGrid(int level) const
{
    return m_levels.at(level).grid;
}

ck::Query &TrackingForm::levelQuery(int level)
{
    return *m_levels[level].query;
}

int TrackingForm::levelCount() const
{
    return int(m_levels.size());
}

void TrackingForm::addLevel(QWidget *place, const QString &sql, const QString &key, Entry entry,
                            const QList<ck::GridColumn> &columns, const QString &masterKey, const QString &detailField)
{
    auto *grid = new ck::BrowseGrid(place);
    if (place && place->layout())
        place->layout()->addWidget(grid);
    auto *query = new ck::Query(&db());
    m_levels.append(Level{grid, query, sql, key, entry, masterKey, detailField});
    const int index = int(m_levels.size()) - 1;
    if (entry == Entry::WorkOrder) {
        // The executors by name, from the employees of the last search.
        ck::FieldDef def;
        def.name = QStringLiteral("FExecutors");
        def.type = ck::FieldType::String;
        def.size = 200;
        def.calculated = true;
        def.readOnly = true;
        query->declareField(def);
        query->setOnCalcFields([this](ck::CalcRecord &r) {
            r.setValue(QStringLiteral("FExecutors"), executorNames(r.value(QStringLiteral("T520_003")).toString()));
        });
    }
    grid->setDataSet(query);
    grid->setColumns(columns);
    grid->setFooterVisible(false);
    connect(grid, &ck::BrowseGrid::doubleClicked, this, [this] { runAction([this] { ActOpenExecute(); }); });
    if (index > 0) {
        ck::Query *master = m_levels.at(index - 1).query;
        connect(master, &ck::DataSet::currentRowChanged, this, [this, index] { requery(index); });
    }
}

void TrackingForm::requery(int level)
{
    Level &l = m_levels[level];
    const Level &master = m_levels.at(level - 1);
    // No master row: an impossible key keeps the level empty.
    const QVariant key = master.query->isActive() && !master.query->isEmpty() && master.query->row() >= 0
                             ? master.query->value(l.masterKey)
                             : QVariant(QStringLiteral("\x01"));
    l.query->close();
    l.query->open(l.sql, {key.isValid() ? key : QVariant(QStringLiteral("\x01"))});
    if (!l.query->isEmpty())
        l.query->first();
    if (level + 1 < m_levels.size())
        requery(level + 1);
}

void TrackingForm::openTop(const QString &sql, const QVariantList &params)
{
    if (ck::filterDialog().isBound())
        ck::filterDialog().ClearFilter();
    loadEmployees();
    Level &top = m_levels[0];
    top.sql = sql;
    top.query->close();
    top.query->open(sql, params);
    if (!top.query->isEmpty())
        top.query->first();
    if (m_levels.size() > 1)
        requery(1);
}

void TrackingForm::loadEmployees()
{
    m_employees.clear();
    const std::unique_ptr<ck::Cursor> c = db().select(QStringLiteral("select H150_001,H150_003 from HRM150"));
    while (c->next())
        m_employees.insert(c->value(0).toLongLong(), c->value(1).toString());
}

QString TrackingForm::executorNames(const QString &list) const
{
    QStringList names;
    for (qint64 id : ck::Dialect::parseIdList(list))
        if (m_employees.contains(id))
            names << m_employees.value(id);
    return names.join(QLatin1Char(','));
}

void TrackingForm::ActOpenExecute()
{
    for (const Level &l : m_levels) {
        if (!l.grid->view()->hasFocus() && !l.grid->hasFocus())
            continue;
        if (!l.query->isActive() || l.query->isEmpty() || l.query->row() < 0)
            return;
        const QString key = l.query->value(l.key).toString();
        switch (l.entry) {
        case Entry::Project: {
            TTas500_02Form dialog(this);
            dialog.OpenData(key);
            runDialog(dialog);
            break;
        }
        case Entry::Task: {
            TTas510_02Form dialog(this);
            dialog.OpenData(key);
            runDialog(dialog);
            break;
        }
        case Entry::WorkOrder: {
            TTas520_02Form dialog(this);
            dialog.OpenData(key, QString());
            runDialog(dialog);
            break;
        }
        case Entry::Report: {
            TTas530_02Form dialog(this);
            dialog.OpenData(key);
            runDialog(dialog);
            break;
        }
        }
        return;
    }
}

void TrackingForm::ActPrintExecute()
{
    if (!hasRight(4) || m_levels.isEmpty() || !m_levels.first().query->isActive())
        return;
    ck::Report &report = ck::reportObject();
    struct Clear
    {
        ck::Report &report;
        ~Clear() { report.clear(); }
    } clear{report};
    ck::Query &top = *m_levels.first().query;
    Commfun::PreparedReport(&top, FReportFile, &report, false);
    // Details print under their master row: each level is bound by its
    // master key, and requeried for every master row as the report walks.
    ck::ReportTemplate &t = report.reportTemplate();
    for (int i = 1; i < m_levels.size() && i <= 3; ++i) {
        Level &l = m_levels[i];
        if (!t.band(ck::BandKind::DetailData, i)) {
            // A template without this level gets a band of the grid's first
            // columns, indented by level, so the whole chain prints.
            ck::ReportBand band;
            band.kind = ck::BandKind::DetailData;
            band.level = i;
            band.height = 16;
            double x = t.margins.left() + 16 * i;
            const double right = t.pageSize.width() - t.margins.right();
            for (const ck::GridColumn &c : l.grid->columns()) {
                const double w = std::max(40, c.width * 3 / 4);
                if (x + w > right)
                    break;
                ck::ReportObject o;
                o.kind = ck::ObjectKind::Field;
                o.name = t.uniqueName(QStringLiteral("Memo"));
                o.field = c.field;
                o.format = c.format;
                o.rect = QRectF(x, 0, w, 16);
                band.objects.append(o);
                x += w;
            }
            double bottom = t.margins.top();
            for (const ck::ReportBand &b : t.bands)
                bottom = std::max(bottom, b.top + b.height);
            band.top = bottom;
            t.bands.append(band);
        }
        report.setDetailDataSet(i, l.query, {l.masterKey}, {l.detailField}, [this, i] { requery(i); });
    }
    report.setValueCallback([this](const QString &name, QVariant &value) { ReportGetValue(name, value); });
    top.disableControls();
    struct Enable
    {
        ck::Query &q;
        ~Enable() { q.enableControls(); }
    } enable{top};
    if (report.prepare() && !report.pages().isEmpty())
        ck::showAnalysisReport(report);
}

} // namespace tas
