// The alert definitions: list, new, edit and delete.
#pragma once

#include "corekit/data/Query.h"

#include <QtWidgets/QDialog>

class QAction;
class QTableView;

namespace ck {
class DataSetModel;
}

class TSys910_01Form : public QDialog
{
    Q_OBJECT

public:
    explicit TSys910_01Form(QWidget *parent = nullptr);

    // None of these widget, action and query-model pointers has an initialiser here, so the
    // constructor has to assign each one before anything reads it.
    QTableView *dxDBGrid1;
    QAction *ActFirst, *ActPrior, *ActNext, *ActLast, *ActInsert, *ActUpdate, *ActDelete;
    QAction *ActRefresh, *ActLocate, *ActSearch, *ActExit;
    ck::Query qrySys910A;

    void ActInsertExecute();
    void ActUpdateExecute();
    bool ActDeleteExecute();
    void refresh();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateNavigation();
    // Null until it is assigned, so code that can run earlier must test it.
    ck::DataSetModel *m_model = nullptr;
};
