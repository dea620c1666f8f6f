// The tree base forms.
//
//   TBas200_04Form  tree master: the tree dxDBTreeView1 over the list query
//                   with the edit controls beside it; insert, update, delete,
//                   save and cancel are TBas200_01Form's.
//   TBas200_09Form  tree report: the tree list dxDBTreeList1 over the
//                   in-memory data set ADODataSet1 (key FNo, parent FParent
//                   unless the form says otherwise); refresh, locate, search,
//                   print and export in tree order with its footers.
//   TBas200_12Form  analysis tree: the tree report with its after-scroll hook.
#pragma once

#include "corekit/ui/Bas200_01.h"
#include "corekit/ui/TreeList.h"

class QSplitter;

namespace ck {

class TBas200_04Form : public TBas200_01Form
{
    Q_OBJECT

public:
    TBas200_04Form(const QString &programCode, QWidget *parent = nullptr);
    ~TBas200_04Form() override;

    TreeList *dxDBTreeView1 = nullptr;
    QSplitter *Splitter1;

    // Key, caption and parent fields of the list query.
    void setTreeFields(const QString &keyField, const QString &captionField, const QString &parentField);

protected:
    void applyRights() override;
};

class TBas200_09Form : public TBas200_GridForm
{
    Q_OBJECT

public:
    TBas200_09Form(const QString &programCode, QWidget *parent = nullptr);
    ~TBas200_09Form() override;

    DataSet ADODataSet1;
    TreeList *dxDBTreeList1;

    DataSet &listData() override;
    // Columns of the tree (the first shows the tree); also the columns the
    // export and the report variables use.
    void setTreeColumns(const QList<GridColumn> &columns, const QString &keyField = QStringLiteral("FNo"),
                        const QString &parentField = QStringLiteral("FParent"));
    void RefreshEvent() override;
    // Prints the tree as it shows: every node in tree order, the caption
    // indented by level, and the footers as the totals row.
    void PrintEvent() override;
    // The current row of ADODataSet1 moved; the base does nothing.
    virtual void ADODataSet1AfterScroll();
    // Double click on the tree; the base views the row (BrowseEvent).
    virtual void dxDBTreeList1DblClick();

protected:
    // The tree: its rows export in tree order, with its footers.
    QWidget *exportedGrid() override;
};

class TBas200_12Form : public TBas200_09Form
{
    Q_OBJECT

public:
    TBas200_12Form(const QString &programCode, QWidget *parent = nullptr);
};

} // namespace ck

using ck::TBas200_04Form;
using ck::TBas200_09Form;
using ck::TBas200_12Form;
