#include "Tas470_01.h"

#include "Tas400_01.h"
#include "AnalysisDrill.h"
#include "TaskForms.h"

#include "corekit/base/Dialect.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/AppStatus.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"
#include "corekit/ui/FilterDialog.h"

#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>

#include <optional>

VE_REGISTER_FORM(TTas470_01Form);

using namespace tas;

namespace {

struct Column
{
    const char *field;
    ck::FieldType type;
    int size;
    const char *textId;
    int width;
};

const Column kColumns[] = {
    {"FEmpID", ck::FieldType::String, 20, "TAS47001006", 80},
    {"FEmpName", ck::FieldType::String, 20, "TAS47001007", 90},
    {"FEngName", ck::FieldType::String, 20, "TAS47001008", 100},
    {"FDept", ck::FieldType::String, 50, "TAS47001009", 120},
    {"FPost", ck::FieldType::String, 30, "TAS47001010", 100},
    {"FTotal", ck::FieldType::Integer, 0, "TAS47001011", 80},
    {"FFinish", ck::FieldType::Integer, 0, "TAS47001012", 80},
    {"FReturn", ck::FieldType::Integer, 0, "TAS47001013", 80},
    {"FPercent", ck::FieldType::Float, 0, "TAS47001014", 80},
};

} // namespace

TTas470_01Form::TTas470_01Form(QWidget *parent) : TBas200_11Form(QStringLiteral("TAS470"), parent)
{
    setObjectName(QStringLiteral("Tas470_01Form"));
    lblDate = new QLabel(Panel1);
    edtFromDate = makeDate(Panel1, "edtFromDate");
    edtToDate = makeDate(Panel1, "edtToDate");
    lblDate->setBuddy(edtFromDate);
    sbSearch = new QPushButton(Panel1);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    for (QWidget *w : std::initializer_list<QWidget *>{lblDate, edtFromDate, edtToDate, sbSearch})
        Panel1Layout->addWidget(w);
    Panel1Layout->addStretch(1);

    ActOpen = ck::addOpenAction(this, dxDBGrid1->view(), QStringLiteral("TAS47001015"), [this] { ActOpenExecute(); });
    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });

    QList<ck::GridColumn> columns;
    for (const Column &c : kColumns) {
        const bool number = c.type != ck::FieldType::String;
        columns << ck::GridColumn(QString::fromLatin1(c.field), QString::fromLatin1(c.textId), c.width,
                                  number ? Qt::AlignRight : Qt::Alignment{});
    }
    dxDBGrid1->setColumns(columns);
    dxDBGrid1->setFooterVisible(true);
    for (const char *f : {"FTotal", "FFinish", "FReturn"})
        dxDBGrid1->setSummary(QString::fromLatin1(f), ck::SummaryKind::Sum, QStringLiteral(",0"));
    dxDBGrid1->setSummary(QStringLiteral("FPercent"), ck::SummaryKind::Average, QStringLiteral("0.00%"));

    runAction([this] {
        SetInterface();
        ck::setServerMonth(edtFromDate, edtToDate, db());
        sbSearchClick();
    });
}

TTas470_01Form::~TTas470_01Form() = default;

void TTas470_01Form::SetInterface()
{
    TBas200_11Form::SetInterface();
    setWindowTitle(text(QStringLiteral("TAS47001001")));
    lblDate->setText(text(QStringLiteral("TAS47001002")));
    sbSearch->setText(text(QStringLiteral("TAS47001004")));
    ActOpen->setText(text(QStringLiteral("TAS47001015")));
}

void TTas470_01Form::RefreshEvent()
{
    TBas200_11Form::RefreshEvent();
    sbSearchClick();
}

void TTas470_01Form::sbSearchClick()
{
    const auto wait = ck::beginRangeSearch(edtFromDate, edtToDate);
    if (!wait)
        return;
    m_from = edtFromDate->date();
    m_to = edtToDate->date();
    const QList<EmployeeFigures> rows = employeePerformance(db(), m_from, m_to);
    ADODataSet1.disableControls();
    ADODataSet1.close();
    ADODataSet1.clearFields();
    ADODataSet1.addField(QStringLiteral("FNo"), ck::FieldType::Integer);
    for (const Column &c : kColumns)
        ADODataSet1.addField(QString::fromLatin1(c.field), c.type, c.size, text(QString::fromLatin1(c.textId)));
    ADODataSet1.setFieldVisible(QStringLiteral("FNo"), false);
    ADODataSet1.createDataSet();
    // The employee fixed at the left, the figures beside it; set again once
    // the grid has the new fields.
    dxDBGrid1->setBands({{QString(),
                          {QStringLiteral("FEmpID"), QStringLiteral("FEmpName"), QStringLiteral("FEngName"),
                           QStringLiteral("FDept"), QStringLiteral("FPost")},
                          true},
                         {QString(),
                          {QStringLiteral("FTotal"), QStringLiteral("FFinish"), QStringLiteral("FReturn"),
                           QStringLiteral("FPercent")}}});
    for (const EmployeeFigures &e : rows)
        ADODataSet1.appendRecord({e.id, e.number, e.name, e.englishName, e.department, e.post, e.total, e.finished,
                                  e.rework, e.ratio});
    ADODataSet1.first();
    ADODataSet1.enableControls();
    takeRecordCount();
}

void TTas470_01Form::dxDBGrid1DblClick()
{
    TBas200_11Form::dxDBGrid1DblClick();
    runAction([this] { ActOpenExecute(); });
}

void TTas470_01Form::ActOpenExecute()
{
    if (!ADODataSet1.isActive() || ADODataSet1.isEmpty() || ADODataSet1.row() < 0)
        return;
    DrillDown list(QStringLiteral("TTas520_01Form"));
    list.setRange(m_from, m_to, QStringLiteral("T520_006"));
    list.search();
    // The executor ids, not the names: "[12]" is found only in lists naming
    // that employee, where a name may sit inside another.
    list.filter(QStringLiteral("T520_003"), ck::MatchNameInList,
                ck::Dialect::idListToken(ADODataSet1.value(QStringLiteral("FNo")).toLongLong()));
    list.show();
}

void TTas470_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    TBas200_11Form::ReportGetValue(name, value);
    if (ck::selectionVariable({lblDate, edtFromDate, edtToDate}, name, value))
        return;
    if (ADODataSet1.hasField(name) && name.compare(QLatin1String("FNo"), Qt::CaseInsensitive) != 0)
        value = ADODataSet1.field(name).displayLabel;
}
