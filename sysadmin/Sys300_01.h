// The operation log: rows of SYS300 for one user or all, over a range of
// days; print, export and clearing.
#pragma once

#include "corekit/data/Query.h"

#include <QtCore/QDate>
#include <QtWidgets/QDialog>

class QAction;
class QComboBox;
class QDateEdit;
class QTableView;
class QToolButton;

namespace ck {
class DataSetModel;

// The list statement: users `userId` (0 all) from `from` to `to`, both days
// whole; its values in `params`.
QString operationLogSql(int userId, const QDate &from, const QDate &to, QVariantList &params);
} // namespace ck

class TSys300_01Form : public QDialog
{
    Q_OBJECT

public:
    explicit TSys300_01Form(QWidget *parent = nullptr);

    QComboBox *cbUser;
    QDateEdit *edtFromDate;
    QDateEdit *edtToDate;
    QToolButton *sbSearch;
    QTableView *dxDBGrid1;
    QAction *ActFirst, *ActPrior, *ActNext, *ActLast;
    QAction *ActDelete, *ActRefresh, *ActLocate, *ActSearch, *ActPrint, *ActExport, *ActExit;

    ck::Query qrySys300;

    int selectedUser() const { return m_userId; }
    void sbSearchClick();
    void ActDeleteExecute();
    void ActExportExecute();
    void ActPrintExecute();
    void ReportGetValue(const QString &name, QVariant &value);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void chooseUser(int index);
    void updateNavigation();

    ck::DataSetModel *m_model = nullptr;
    int m_userId = 0;
};
