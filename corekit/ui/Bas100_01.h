// TBas100_01Form: the root of every base form. It knows the program code,
// the report template name and the user's rights characters for the
// program, loads captions from text ids, answers the standard report
// variables, opens the help page on F1 and runs actions so that a refused
// check (ck::Abort) ends quietly and a database error is shown once.
//
// Forms are dialogs: CreateFormInPackage shows them modally; a form that
// changed data sets setQueryAgain(true) so its caller queries again.
//
// Creation: the base constructor does the inherited create handling (rights,
// base captions). A module form's constructor is its FormCreate: it builds its
// controls, calls SetInterface() itself and runs its first search. Virtual
// operations are never called from a base constructor for the module.
#pragma once

#include "corekit/ui/BaseFormsInput.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QHash>
#include <QtWidgets/QDialog>

#include <functional>

namespace ck {

class DataSet;
class BrowseGrid;

// Answers report variables while a template prints.
using ReportValueFn = std::function<void(const QString &name, QVariant &value)>;
// Prints `data` with a template of `program` (`templateFile` empty: the user
// chooses), asking `values` for variables. Installed by the report layer.
using ReportPrinter = std::function<void(DataSet &data, const QString &program, const QString &templateFile,
                                         const ReportValueFn &values)>;
void setReportPrinter(ReportPrinter printer);
ReportPrinter reportPrinter();
// The footer texts a printed tree shows under its rows, by field.
using PrintedTotals = QHash<QString, QString>;
// As ReportPrinter, `data` being a tree's rows in tree order, with the
// tree's `totals` printed as the totals row (ck::addTotalsRow).
using TreePrinter = std::function<void(DataSet &data, const QString &program, const QString &templateFile,
                                       const ReportValueFn &values, const PrintedTotals &totals)>;
void setTreePrinter(TreePrinter printer);
TreePrinter treePrinter();
// Exports a grid (columns as shown) for `program`: a ck::BrowseGrid, or a
// ck::TreeList in tree order with its levels. Installed by the export layer.
using GridExporter = std::function<void(QWidget &grid, const QString &program)>;
void setGridExporter(GridExporter exporter);
GridExporter gridExporter();

class TBas100_01Form : public QDialog
{
    Q_OBJECT

public:
    TBas100_01Form(const QString &programCode, QWidget *parent = nullptr);
    ~TBas100_01Form() override;

    // Program code (FProgramID) and the report template name (FReportFile,
    // program code + ".frf" unless the form clears or changes it).
    QString FProgramID;
    QString FReportFile;
    // The user's rights characters for the program: 1 insert, 2 update,
    // 3 delete, 4 print and export, 5 view cost, 6 approve ("Y"/"N").
    QString FRights;
    bool hasRight(int position) const;
    // Reads the rights again (after a change of user) and applies them.
    void loadRights();

    // Captions from text ids. The base sets the window title from
    // program code + "01001" when that text exists.
    virtual void SetInterface();
    // "USENM" user name, "PRNDT" and "PRNNM" the texts of "COM00006006" and
    // "COM00006007", "REPNM" the report title; any other name keeps `value`.
    virtual void ReportGetValue(const QString &name, QVariant &value);

    // Runs `action` with the hourglass: ck::Abort ends it quietly, a
    // ck::DbError or any other exception is shown (ck::showActionFailure).
    // True when it ran to its end.
    bool runAction(const std::function<void()> &action);

    // Tells the caller (CreateFormInPackage) to query its data again.
    void setQueryAgain(bool again);
    bool queryAgain() const;

    // Whether Enter moves the focus (record dialogs: on; lists: off).
    void setEnterMovesFocus(bool on);

    // Stores the layouts of the form's grids under the form's class name.
    void saveGridLayouts() const;
    void loadGridLayouts();

protected:
    // Enables or disables controls by the rights (after loadRights()).
    virtual void applyRights();
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    bool m_layoutsLoaded = false;
    bool m_enterFilter = false;
};

} // namespace ck

namespace Commfun {

// Restores the column layouts of the grids of `form` (LoadFromReg) / stores them.
void LoadFromReg(QWidget *form);
void SaveToReg(QWidget *form);

} // namespace Commfun

using ck::TBas100_01Form;
