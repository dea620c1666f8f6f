// Adding and removing modules: the catalogue's module list (VeSystem).
#pragma once

#include "sysadmin/ModuleRules.h"

#include <QtWidgets/QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

class TSys800_01Form : public QDialog
{
    Q_OBJECT

public:
    explicit TSys800_01Form(QWidget *parent = nullptr);

    QLabel *Label1;          // title
    QLabel *Label2;          // instruction
    QTableWidget *dxDBGrid1; // install tick and module name
    QPushButton *bbtnInstall;
    QPushButton *bbtnDelete;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    // The list as the dialog holds it (written to the catalogue on OK).
    const QList<ck::ModuleRow> &rows() const { return m_rows; }
    void setCurrentRow(int row);

    // Flips the install tick of the current row.
    void toggleCurrent();
    // Opens the file dialog and adds the chosen package.
    void bbtnInstallClick();
    // Adds the package `fileName`; its programs are switched on at once.
    bool installFile(const QString &fileName);
    bool bbtnDeleteClick();
    // Loads the ticked packages, applies every module's state and writes
    // the list. True when the dialog closes (the caller ends the program).
    bool bbtnOkClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshGrid();

    QList<ck::ModuleRow> m_rows;
};
