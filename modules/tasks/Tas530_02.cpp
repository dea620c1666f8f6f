/*
 * Lets the user enter one progress report with its reasons, work hours and parts. The constructor
 * builds the editors, ties the plain fields to T530 columns through bindColumns, and reads two
 * parameters that decide which detail grids show. OpenData remembers the work order and opens the
 * key; prepareNew and loadRecord then fill the dialog, both choosing the work order first, because
 * the reasons on offer depend on it. The grids lie outside the column binding: showDetails fills
 * them and save reads them back cell by cell into a ReportInput. One grid row stands for one
 * detail line throughout, which lets controlOf lead from a reported problem back to its cell.
 */
#include "Tas530_02.h"

#include "TaskQueries.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

using namespace tas;

// The workbenches and other packages open the dialog by class name.
VE_REGISTER_FORM(TTas530_02Form);

namespace {

// The number of headers fixes the number of columns, and the table starts without rows; the
// constructor and showDetails set the row count.
QTableWidget *makeTable(QWidget *parent, const QStringList &headers, const char *name)
{
    auto *t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(headers);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Room for the header and a few rows.
    t->setMinimumSize(220, 130);
    return t;
}

QGroupBox *detailBox(QWidget *parent, QTableWidget *table, const QString &titleId, const char *name)
{
    auto *box = new QGroupBox(Commfun::GetDBString(titleId, 1), parent);
    box->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(box);
    // Adding the table to the layout makes the box its parent, so hiding the box later hides the
    // grid as well.
    layout->addWidget(table);
    return box;
}

// A cell nobody has filled has no item at all, so item() may return null; that reads as an empty
// string. Text is trimmed, so a cell of blanks counts as empty too.
QString cell(const QTableWidget *t, int row, int column)
{
    const QTableWidgetItem *item = t->item(row, column);
    return item ? item->text().trimmed() : QString();
}

void setCell(QTableWidget *t, int row, int column, const QString &text)
{
    // The table takes ownership of the new item and deletes the one it replaces.
    t->setItem(row, column, new QTableWidgetItem(text));
}

bool rowEmpty(const QTableWidget *t, int row)
{
    for (int c = 0; c < t->columnCount(); ++c) {
        if (!cell(t, row, c).isEmpty())
            return false;
    }
    return true;
}

} // namespace

TTas530_02Form::TTas530_02Form(QWidget *parent)
    : TaskDocumentDialog(QStringLiteral("TAS530"), Document::Report, QStringLiteral("TAS53002001"), parent)
{
    makeCodeBox();
    cbWork = makeCombo(this, "cbWork");
    edtRatio = makeNumber(this, 100, "edtRatio");
    edtWork = makeNumber(this, 999999.99, "edtWork");
    makeUnitBox();
    edtStart = makeDate(this, "edtStart");
    edtEnd = makeDate(this, "edtEnd");
    cbState = makeCombo(this, "cbState");
    lstReasons = makeCheckList(this, "lstReasons");
    edtDelay = makeText(this, 100, "edtDelay");
    cbCompany = makeCombo(this, "cbCompany");
    edtPersons = makeText(this, 50, "edtPersons");
    edtPersonWork = makeNumber(this, 999999.99, "edtPersonWork");
    mmReport = new QPlainTextEdit(this);
    grdHours = makeTable(this, loadTexts(QStringLiteral("TAS53002"), 4, 3), "grdHours");
    grdItems = makeTable(this, loadTexts(QStringLiteral("TAS53002"), 7, 2), "grdItems");
    // The report in two columns; the work hours and parts below them, side by
    // side, each in a box of its own.
    addRows({{"TAS53001002", edtCode, true},
             {"TAS53001003", cbWork, true},
             {"TAS53001008", edtRatio},
             {"TAS53001010", edtWork},
             {"TAS53001011", cbUnit},
             {"TAS53001012", edtStart, true},
             {"TAS53001013", edtEnd},
             {"TAS53002002", cbState}});
    addColumn();
    addRows({{"TAS53001032", lstReasons},
             {"TAS53001034", edtDelay},
             {"TAS53001015", cbCompany},
             {"TAS53001016", edtPersons},
             {"TAS53001017", edtPersonWork},
             {"TAS53001033", mmReport}});
    // Only the fields of the report row itself are bound here. lstReasons is bound as a list of
    // ids, so its items must exist before a row is loaded into it.
    bindColumns({{"T530_002", cbWork, Bind::Id},
                 {"T530_003", edtRatio, Bind::Number},
                 {"T530_004", edtWork, Bind::Number},
                 {"T530_005", edtStart, Bind::Date},
                 {"T530_006", edtEnd, Bind::Date},
                 {"T530_007", cbUnit, Bind::Code},
                 {"T530_008", mmReport, Bind::Memo},
                 {"T530_009", edtDelay, Bind::Text},
                 {"T530_010", cbState, Bind::Id},
                 {"T530_015", lstReasons, Bind::Ids},
                 {"T530_016", cbCompany, Bind::Id},
                 {"T530_017", edtPersons, Bind::Text},
                 {"T530_018", edtPersonWork, Bind::Number}});
    lstReasons->setMinimumHeight(60);
    mmReport->setMinimumHeight(60);
    auto *details = new QWidget(this);
    details->setObjectName(QStringLiteral("pnDetails"));
    auto *detailLayout = new QHBoxLayout(details);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    gbHours = detailBox(details, grdHours, QStringLiteral("TAS53002003"), "gbHours");
    gbItems = detailBox(details, grdItems, QStringLiteral("TAS53002009"), "gbItems");
    // The stretch factors share the width 3 to 2: of 500 spare pixels the hours get 300 and the
    // parts 200.
    detailLayout->addWidget(gbHours, 3);
    detailLayout->addWidget(gbItems, 2);
    addBelow(details, 1);
    // The grids pass through neither addRows nor bindColumns, so they are entered among the
    // editors by hand.
    m_editors << grdHours << grdItems;
    runAction([&] {
        fillCombo(cbWork, choiceSql(Choice::WorkOrders));
        fillCombo(cbState, choiceSql(Choice::FollowUpStates), QStringLiteral(" "));
        fillCombo(cbCompany, choiceSql(Choice::Customers), QStringLiteral(" "));
        // Both parameters are read once, while the dialog is built; a later change shows only in a
        // dialog created after it. Any value other than "Y" leaves the details hidden.
        m_withHours = Commfun::GetSysParams(db(), QStringLiteral("TAS0015")) == QLatin1String("Y");
        m_withItems = Commfun::GetSysParams(db(), QStringLiteral("TAS0016")) == QLatin1String("Y");
    });
    gbHours->setVisible(m_withHours);
    gbItems->setVisible(m_withItems);
    details->setVisible(m_withHours || m_withItems);
    // The detail grids get room for several rows.
    if (m_withHours || m_withItems)
        resize(760, 600);
    // Connected after the combo has been filled, so that filling it does not already query the
    // reasons.
    connect(cbWork, &QComboBox::currentIndexChanged, this, [this] { runAction([this] { fillReasons(); }); });
    // Detail tables keep one empty row to type into.
    for (QTableWidget *t : {grdHours, grdItems}) {
        // The row count is set before cellChanged is connected. From then on, typing into the last
        // row adds another: with one row, text in row 0 makes the count 2. Changes in earlier
        // rows, or clearing the last one, add nothing.
        t->setRowCount(1);
        connect(t, &QTableWidget::cellChanged, this, [t](int row, int) {
            if (row == t->rowCount() - 1 && !rowEmpty(t, row))
                t->setRowCount(t->rowCount() + 1);
        });
    }
    setEditable(false);
}

// Rebuilds the list for the work order now selected. A tick survives when the new list offers the
// same id; with 3 and 7 ticked and only 7 offered again, 7 alone stays ticked.
void TTas530_02Form::fillReasons()
{
    // Must be read before clear(), which removes the items that hold the ticks.
    const QList<qint64> ticked = reasons();
    lstReasons->clear();
    for (const auto &[id, name] : reportReasons(db(), comboId(cbWork)))
        addCheckItem(lstReasons, name, id, ticked.contains(id));
}

void TTas530_02Form::setReasons(const QList<qint64> &ids)
{
    setCheckedIds(lstReasons, ids);
}

QList<qint64> TTas530_02Form::reasons() const
{
    return checkedIds(lstReasons);
}

void TTas530_02Form::OpenData(const QString &reportNo, const QString &workNo)
{
    // Set ahead of openKey because prepareNew takes the work order of a new report from m_work.
    m_work = workNo;
    openKey(reportNo);
}

void TTas530_02Form::prepareNew()
{
    // The reasons offered follow the work order; its values come after.
    selectComboId(cbWork, m_work.isEmpty() ? QVariant() : QVariant(m_work));
    // Called directly because the combo signals only a change of index; selecting the entry that
    // is already current would leave the list as it was.
    fillReasons();
    prepareDocument(m_work);
    showDetails({}, {});
}

// Reads the row twice on purpose. The first read yields only the work order, so that the matching
// reasons are listed; loadRow then fills the bound fields, including the ticks, which need those
// items to be there. When loadRow fails, the grids are left untouched.
void TTas530_02Form::loadRecord()
{
    // The reasons offered follow the work order; the ticks come with the row.
    if (const std::optional<Values> row = readDocument(db(), Document::Report, FKey)) {
        m_work = row->value(QStringLiteral("T530_002")).toString();
        selectComboId(cbWork, m_work);
        fillReasons();
    }
    if (!loadRow())
        return;
    showDetails(reportHours(db(), FKey), reportParts(db(), FKey));
}

void TTas530_02Form::showDetails(const QList<HourLine> &hours, const QList<PartLine> &parts)
{
    // Filling the rows must not add the empty row the typing adds.
    const QSignalBlocker quietHours(grdHours);
    // Both blockers last until the function returns, so they cover the row counts and every
    // setCell below. They silence only the signals of the table widgets; the view still repaints
    // from its model.
    const QSignalBlocker quietItems(grdItems);
    grdHours->clearContents();
    // One row more than there are lines: three lines give four rows, the last one empty for
    // typing. Without any lines a single empty row remains.
    grdHours->setRowCount(int(hours.size()) + 1);
    for (int row = 0; row < hours.size(); ++row) {
        setCell(grdHours, row, 0, hours.at(row).employee);
        setCell(grdHours, row, 1, hours.at(row).date);
        setCell(grdHours, row, 2, hours.at(row).hours);
    }
    grdItems->clearContents();
    grdItems->setRowCount(int(parts.size()) + 1);
    for (int row = 0; row < parts.size(); ++row) {
        setCell(grdItems, row, 0, parts.at(row).item);
        setCell(grdItems, row, 1, parts.at(row).quantity);
    }
}

QWidget *TTas530_02Form::controlOf(const Problem &problem)
{
    // A detail line's problem points at its cell.
    QTableWidget *grid = problem.field == QLatin1String("TAS531")   ? grdHours
                         : problem.field == QLatin1String("TAS532") ? grdItems
                                                                    : nullptr;
    if (!grid)
        return TaskDocumentDialog::controlOf(problem);
    // Line and column count from zero as in the grid. A negative column, for a problem with the
    // line as a whole, goes to the first cell.
    grid->setCurrentCell(problem.line, qMax(0, problem.column));
    return grid;
}

// Gathers the bound fields, the two switches and the grid contents, and leaves checking and
// writing to saveReport.
SaveResult TTas530_02Form::save()
{
    ReportInput input;
    fillInput(input);
    input.withHours = m_withHours;
    input.withParts = m_withItems;
    // Every row is passed on, the empty last one included. Skipping blanks here would shift the
    // line numbers that controlOf uses as grid rows.
    for (int row = 0; row < grdHours->rowCount(); ++row)
        input.hours.append({cell(grdHours, row, 0), cell(grdHours, row, 1), cell(grdHours, row, 2)});
    for (int row = 0; row < grdItems->rowCount(); ++row)
        input.parts.append({cell(grdItems, row, 0), cell(grdItems, row, 1)});
    return saveReport(db(), input);
}
