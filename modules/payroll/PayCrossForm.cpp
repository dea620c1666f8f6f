/*
 * Builds the common window of the pay pivots and keeps its tool bar in step with the data set. A
 * click on sbOk reaches the derived form's sbOkClick, which is expected to hand a fill function to
 * buildPivot; that runs it, rebuilds the grid's columns and refreshes the navigation actions.
 * Moves and resets of ADOQuery1 refresh them as well. Print and export depend on one right, which
 * is tested both when the actions are enabled and when they run.
 */
#include "PayCrossForm.h"

#include "PayForms.h"

#include "corekit/core/Messages.h"
#include "corekit/report/VePrintForm.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/FilterDialog.h"
#include "corekit/ui/ModalRunner.h"
#include "corekit/ui/WaitForm.h"

#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

TPayCrossForm::TPayCrossForm(const QString &programCode, QWidget *parent) : TBas100_01Form(programCode, parent)
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    using Form = TPayCrossForm;
    static const pay::ToolEntry<Form> actions[] = {
        {&Form::ActFirst, "ActFirst", "COM00005001"},   {&Form::ActPrior, "ActPrior", "COM00005002"},
        {&Form::ActNext, "ActNext", "COM00005003"},     {&Form::ActLast, "ActLast", "COM00005004"},
        {nullptr, "", ""},                              {&Form::ActLocate, "ActLocate", "COM00005011"},
        {&Form::ActSearch, "ActSearch", "COM00005012"}, {&Form::ActPrint, "ActPrint", "COM00005013"},
        {&Form::ActExport, "ActExport", "COM00005014"}, {nullptr, "", ""},
        {&Form::ActExit, "ActExit", "COM00005015"},
    };
    // This call sets the Act... members, so it must come before the connections below that use
    // them.
    pay::addToolActions(this, ToolBar1, actions);

    // The button is created here but put into no layout: the derived form places it in the input
    // row together with its own fields.
    sbOk = new QToolButton(this);
    sbOk->setObjectName(QStringLiteral("sbOk"));
    // The row starts without a parent and is taken over by the panel's addLayout below. It exists
    // once this constructor has run, so a derived constructor can fill it.
    m_inputs = new QHBoxLayout;

    dxDBGrid1 = new ck::BrowseGrid(this);
    dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
    dxDBGrid1->setDataSet(&ADOQuery1);
    dxDBGrid1->setGroupPanelVisible(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar1);
    auto *panel = new QVBoxLayout;
    panel->setContentsMargins(8, 4, 8, 8);
    panel->addLayout(m_inputs);
    panel->addWidget(dxDBGrid1, 1);
    layout->addLayout(panel, 1);
    resize(900, 560);

    connect(ActFirst, &QAction::triggered, this, [this] { ADOQuery1.first(); });
    connect(ActPrior, &QAction::triggered, this, [this] { ADOQuery1.prior(); });
    connect(ActNext, &QAction::triggered, this, [this] { ADOQuery1.next(); });
    connect(ActLast, &QAction::triggered, this, [this] { ADOQuery1.last(); });
    connect(ActLocate, &QAction::triggered, this, &TPayCrossForm::ActLocateExecute);
    connect(ActSearch, &QAction::triggered, this, [this] { Commfun::FilterDialog(&ADOQuery1, true); });
    connect(ActPrint, &QAction::triggered, this, &TPayCrossForm::ActPrintExecute);
    connect(ActExport, &QAction::triggered, this, &TPayCrossForm::ActExportExecute);
    connect(ActExit, &QAction::triggered, this, &QDialog::close);
    connect(sbOk, &QToolButton::clicked, this, [this] { sbOkClick(); });
    // Both signals are needed: a new fill can change the record count while the current row number
    // stays the same, and Next and Last depend on both.
    connect(&ADOQuery1, &ck::DataSet::currentRowChanged, this, [this] { updateNavigation(); });
    connect(&ADOQuery1, &ck::DataSet::resetDone, this, [this] { updateNavigation(); });
}

TPayCrossForm::~TPayCrossForm() = default;

void TPayCrossForm::SetInterface()
{
    // The pay captions are set after the base class's, so for a tagged widget the text of its
    // "textId" is the one that remains.
    TBas100_01Form::SetInterface();
    pay::applyTexts(this);
}

void TPayCrossForm::applyRights()
{
    if (!ActPrint)
        return;
    ActPrint->setEnabled(hasRight(4));
    ActExport->setEnabled(hasRight(4));
    updateNavigation();
}

void TPayCrossForm::updateNavigation()
{
    const int row = ADOQuery1.row();
    const int count = ADOQuery1.isActive() ? ADOQuery1.recordCount() : 0;
    // With five records, row 0 enables only Next and Last, row 4 only First and Prior, and rows 1
    // to 3 all four. An inactive or empty set counts as 0 and disables them all.
    ActFirst->setEnabled(count > 0 && row > 0);
    ActPrior->setEnabled(count > 0 && row > 0);
    ActNext->setEnabled(count > 0 && row < count - 1);
    ActLast->setEnabled(count > 0 && row < count - 1);
}

void TPayCrossForm::buildPivot(const std::function<void()> &fill)
{
    runAction([&] {
        ck::WaitScope wait(QStringLiteral("CKU10001012"));
        ADOQuery1.disableControls();
        // Updates are switched on again on both ways out, so a fill that throws does not leave the
        // grid frozen. The exception then travels on to runAction, and the column rebuild below is
        // skipped.
        try {
            fill();
        } catch (...) {
            ADOQuery1.enableControls();
            throw;
        }
        ADOQuery1.enableControls();
        // The pivot's columns with their own captions; amounts right-aligned in their format.
        QList<ck::GridColumn> columns;
        // Visibility is read after the fill, so a field that the fill function hides, such as the
        // period table's total, gets no grid column.
        for (const ck::FieldDef &f : ADOQuery1.fields())
            if (f.visible)
                columns.append({f.name, QString(), 0, f.amount ? Qt::AlignRight : Qt::Alignment(), f.displayFormat});
        dxDBGrid1->setColumns(columns);
    });
    updateNavigation();
}

void TPayCrossForm::ActLocateExecute()
{
    if (ADOQuery1.recordCount() == 0) {
        Commfun::ShowMsg(QStringLiteral("UMS10000002"), 0);
        return;
    }
    Commfun::LocateDialog(&ADOQuery1);
}

void TPayCrossForm::ActPrintExecute()
{
    // The method is public and can be called without the action, so a disabled action alone would
    // not enforce the right.
    if (!hasRight(4))
        return;
    if (ADOQuery1.recordCount() == 0) {
        Commfun::ShowMsg(QStringLiteral("UMS10000002"), 0);
        return;
    }
    ck::TVePrintForm form(this);
    form.setTitle(windowTitle());
    form.OpenPrint(ADOQuery1);
    ck::runModal(form);
}

void TPayCrossForm::ActExportExecute()
{
    if (!hasRight(4))
        return;
    if (ADOQuery1.recordCount() == 0) {
        Commfun::ShowMsg(QStringLiteral("UMS10000002"), 0);
        return;
    }
    // Without a registered exporter nothing happens. The exporter is given the grid, whereas
    // printing works from the data set.
    const ck::GridExporter exporter = ck::gridExporter();
    if (exporter)
        runAction([&] { exporter(*dxDBGrid1, FProgramID); });
}
