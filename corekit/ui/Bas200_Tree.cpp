/*
 * Puts trees over data sets into two base forms. The master form replaces its tab widget with a
 * splitter holding the tree and the edit page, and reloads the edit controls when the query's
 * current row moves in browse mode. The report form puts a tree list where the grid was and prints
 * through a copy of its rows in tree order. Both destructors detach their views from the data set
 * first.
 */
#include "corekit/ui/Bas200_Tree.h"

#include "corekit/ui/FilterDialog.h"

#include <QtGui/QAction>
#include <QtWidgets/QLayout>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>

namespace ck {

TBas200_04Form::TBas200_04Form(const QString &programCode, QWidget *parent) : TBas200_01Form(programCode, parent)
{
    dxDBTreeView1 = new TreeList(this);
    dxDBTreeView1->setObjectName(QStringLiteral("dxDBTreeView1"));
    dxDBTreeView1->view()->setHeaderHidden(true);
    dxDBTreeView1->setMinimumWidth(180);
    Splitter1 = new QSplitter(this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // Neither side can be dragged away: the tree and its edit page are the form.
    Splitter1->setChildrenCollapsible(false);
    // removeTab() does not delete the page; the splitter becomes its new parent below.
    PageControl1->removeTab(1);
    Splitter1->addWidget(dxDBTreeView1);
    Splitter1->addWidget(TabSheet2);
    // Taking the page out of the tab widget hid it.
    TabSheet2->show();
    // However the splitter is dragged, the fields stay wide enough to type in.
    TabSheet2->setMinimumWidth(340);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({280, 620});
    // replaceWidget() hands back the layout item of the old widget, which the caller owns.
    // Deleting it leaves the tab widget itself alive, so that has to be hidden.
    delete layout()->replaceWidget(PageControl1, Splitter1);
    PageControl1->hide();
    connect(dxDBTreeView1, &TreeList::doubleClicked, this, &TBas200_04Form::ActUpdateExecute);
    // The edit controls always show the current node.
    connect(&ADOQuery1, &DataSet::currentRowChanged, this, [this] {
        // In any other mode a reload would overwrite what the user is entering.
        if (mode() == EditMode::Browse)
            runAction([this] { GetDataInfo(); });
    });
}

TBas200_04Form::~TBas200_04Form()
{
    // The tree lives until QWidget deletes its children, so it lets go of the query here, while
    // the query still exists.
    dxDBTreeView1->setDataSet(nullptr, QString(), QString(), {});
}

void TBas200_04Form::setTreeFields(const QString &keyField, const QString &captionField, const QString &parentField)
{
    dxDBTreeView1->setDataSet(&ADOQuery1, keyField, parentField, {GridColumn(captionField)});
}

void TBas200_04Form::applyRights()
{
    TBas200_01Form::applyRights();
    // Outside browse mode a click on another node would move the current row away from the record
    // being edited.
    if (dxDBTreeView1)
        dxDBTreeView1->setEnabled(mode() == EditMode::Browse);
}

TBas200_09Form::TBas200_09Form(const QString &programCode, QWidget *parent) : TBas200_GridForm(programCode, parent)
{
    ADODataSet1.setObjectName(QStringLiteral("ADODataSet1"));
    dxDBGrid1->setDataSet(&ADODataSet1);
    dxDBTreeList1 = new TreeList(this);
    dxDBTreeList1->setObjectName(QStringLiteral("dxDBTreeList1"));
    delete layout()->replaceWidget(dxDBGrid1, dxDBTreeList1);
    dxDBGrid1->hide();
    for (QAction *a : {ActInsert, ActUpdate, ActDelete, ActBrowse})
        a->setVisible(false);
    connect(&ADODataSet1, &DataSet::currentRowChanged, this, [this] { ADODataSet1AfterScroll(); });
    connect(dxDBTreeList1, &TreeList::doubleClicked, this, [this] { dxDBTreeList1DblClick(); });
}

TBas200_09Form::~TBas200_09Form()
{
    // ADODataSet1 is destroyed right after this body, before QWidget deletes the tree and the
    // grid, so its users must let go here. A filter dialog bound to another data set keeps its
    // binding.
    if (filterDialog().dataSet() == &ADODataSet1)
        filterDialog().bind(nullptr);
    dxDBTreeList1->setDataSet(nullptr, QString(), QString(), {});
    dxDBGrid1->setDataSet(nullptr);
}

DataSet &TBas200_09Form::listData()
{
    return ADODataSet1;
}

void TBas200_09Form::setTreeColumns(const QList<GridColumn> &columns, const QString &keyField,
                                    const QString &parentField)
{
    dxDBTreeList1->setDataSet(&ADODataSet1, keyField, parentField, columns);
    dxDBGrid1->setColumns(columns);
}

void TBas200_09Form::RefreshEvent()
{
    takeRecordCount();
}

void TBas200_09Form::PrintEvent()
{
    const TreePrinter printer = treePrinter();
    if (!printer || !ADODataSet1.isActive()) {
        TBas200_GridForm::PrintEvent();
        return;
    }
    const TreeModel *model = dxDBTreeList1->model();
    const QList<TreeRow> rows = model->rowsInTreeOrder();
    // With 10 records but only 9 nodes in the tree, a row would be missing on paper, so the base
    // form prints instead.
    if (rows.size() != ADODataSet1.recordCount()) {
        TBas200_GridForm::PrintEvent();
        return;
    }
    QStringList shown;
    const QTreeView *view = dxDBTreeList1->view();
    for (int c = 0; c < model->columnCount(); ++c)
        if (!view->isColumnHidden(c))
            shown << model->fieldOfColumn(c);
    DataSet ordered;
    ordered.setObjectName(ADODataSet1.objectName());
    copyInTreeOrder(ADODataSet1, rows, model->fieldOfColumn(0), ordered, shown);
    // The lambda refers to locals of this method, so runAction() has to run it before returning.
    runAction([&] {
        printer(ordered, FProgramID, FReportFile,
                [this](const QString &name, QVariant &value) { ReportGetValue(name, value); },
                dxDBTreeList1->footerTexts());
    });
}

void TBas200_09Form::ADODataSet1AfterScroll() {}

QWidget *TBas200_09Form::exportedGrid()
{
    return dxDBTreeList1;
}

void TBas200_09Form::dxDBTreeList1DblClick()
{
    // Called directly, so it works although the constructor hid the ActBrowse action.
    ActBrowseExecute();
}

TBas200_12Form::TBas200_12Form(const QString &programCode, QWidget *parent) : TBas200_09Form(programCode, parent)
{
    dxDBTreeList1->setFooterVisible(true);
}

} // namespace ck
