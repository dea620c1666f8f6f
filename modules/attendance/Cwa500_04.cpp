/*
 * Shows a grid for typing many attendance values at once, with one column per item and a totals
 * row at the bottom. The rows are either the days of a period for one employee, or the employees
 * of a department for one day, as cbMode says. BuildSheet lays out the grid and stores each row's
 * day or employee id in its first cell; bbtnSaveClick reads these keys back, turns the filled
 * cells into QuickCell entries and passes them to cwa::saveQuickEntry. m_building mutes the change
 * handler while code writes cells, and m_dirty records typed changes for the buttons and for
 * closing.
 */
#include "Cwa500_04.h"

#include "CwaEntry.h"
#include "CwaTrans.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Format.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/Cwa120_01.h"
#include "corekit/masterdata/HrRules.h"
#include "corekit/masterdata/PeriodCombos.h"
#include "corekit/masterdata/Periods.h"
#include "corekit/report/ExcelExport.h"
#include "corekit/report/GridContent.h"
#include "corekit/report/VePrintForm.h"
#include "corekit/ui/CodeBox.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/ModalRunner.h"
#include "corekit/ui/WaitForm.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TCwa500_04Form);

namespace {

constexpr int kQuickKeyRole = Qt::UserRole + 1;   // the row's day or employee id

// Makes a cell that can be selected but not edited, for captions, row heads and totals. The key is
// stored on the first cell of a data row; name and totals cells carry none.
QTableWidgetItem *fixedCell(const QString &text, const QVariant &key = QVariant())
{
    auto *cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (key.isValid())
        cell->setData(kQuickKeyRole, key);
    return cell;
}

} // namespace

TCwa500_04Form::TCwa500_04Form(QWidget *parent)
    : TBas100_01Form(QStringLiteral("CWA500"), parent), m_employees(&ck::accountSetConnection())
{
    setObjectName(QStringLiteral("Cwa500_04Form"));
    auto *outer = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    outer->addLayout(bar);
    cbMode = new QComboBox(this);
    cbMode->setObjectName(QStringLiteral("cbMode"));
    // The two entries start blank because SetInterface sets their texts, by the indexes ByDate and
    // ByEmployee.
    cbMode->addItems({QString(), QString()});
    cbYear = new QComboBox(this);
    cbYear->setObjectName(QStringLiteral("cbYear"));
    cbMonth = new QComboBox(this);
    cbMonth->setObjectName(QStringLiteral("cbMonth"));
    cbMonth->setMinimumWidth(110);
    edtEmpID = cwa::employeeBox(this, QStringLiteral("edtEmpID"), m_employees);
    edtDay = new ck::DateEdit(this);
    edtDay->setObjectName(QStringLiteral("edtDay"));
    cbDepart = new QComboBox(this);
    cbDepart->setObjectName(QStringLiteral("cbDepart"));
    bar->addWidget(cwa::entryLabel(this, QStringLiteral("CWA50004002"), cbMode));
    bar->addWidget(cbMode);
    const QList<std::pair<QString, QWidget *>> boxes{{QStringLiteral("CWA50004003"), cbYear},
                                                     {QStringLiteral("CWA50004004"), cbMonth},
                                                     {QStringLiteral("CWA50004005"), edtEmpID},
                                                     {QStringLiteral("CWA50004006"), edtDay},
                                                     {QStringLiteral("CWA50004007"), cbDepart}};
    for (const auto &[id, box] : boxes) {
        QLabel *label = cwa::entryLabel(this, id, box);
        // BuildSheet finds a label through this name, "lbl_cbYear" for cbYear, to show or hide it
        // with its box. Renaming a box alone is fine; changing the prefix must be done in both
        // places.
        label->setObjectName(QStringLiteral("lbl_") + box->objectName());
        bar->addWidget(label);
        bar->addWidget(box);
    }
    bar->addStretch(1);
    grdSheet = new QTableWidget(this);
    grdSheet->setObjectName(QStringLiteral("grdSheet"));
    grdSheet->setSelectionMode(QAbstractItemView::SingleSelection);
    outer->addWidget(grdSheet, 1);
    auto *buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    buttons->addStretch(1);
    bbtnSave = new QPushButton(this);
    bbtnSave->setObjectName(QStringLiteral("bbtnSave"));
    bbtnCancel = new QPushButton(this);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    bbtnPrint = new QPushButton(this);
    bbtnPrint->setObjectName(QStringLiteral("bbtnPrint"));
    bbtnExcel = new QPushButton(this);
    bbtnExcel->setObjectName(QStringLiteral("bbtnExcel"));
    bbtnExit = new QPushButton(this);
    bbtnExit->setObjectName(QStringLiteral("bbtnExit"));
    for (QPushButton *b : {bbtnSave, bbtnCancel, bbtnPrint, bbtnExcel, bbtnExit}) {
        // In a dialog an auto-default button can be pressed by Enter, which here is also used
        // while typing in the grid.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    connect(bbtnSave, &QPushButton::clicked, this, [this] { bbtnSaveClick(); });
    connect(bbtnCancel, &QPushButton::clicked, this, &TCwa500_04Form::bbtnCancelClick);
    connect(bbtnPrint, &QPushButton::clicked, this, &TCwa500_04Form::bbtnPrintClick);
    connect(bbtnExcel, &QPushButton::clicked, this, [this] { bbtnExcelClick(); });
    connect(bbtnExit, &QPushButton::clicked, this, &QDialog::reject);
    // itemChanged fires for writes by code as well as for typing. Without the m_building test,
    // filling the sheet would mark it as changed, and updateTotals would call itself through its
    // own setText.
    connect(grdSheet, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *) {
        if (m_building)
            return;
        setDirty(true);
        updateTotals();
    });

    // Fills the boxes before their signals are connected, so that setting the date here does not
    // build a sheet. The employee box starts with the lowest code inside the user's department
    // scope.
    runAction([this] {
        ck::Connection &db = ck::accountSetConnection();
        Commfun::GetYears(cbYear);
        Commfun::GetMonths(cbYear->currentText().toInt(), cbMonth);
        ck::fillDepartments(cbDepart);
        edtDay->setDate(Commfun::GetServerDate(db).date());
        const ck::SqlFragment scope = ck::departmentScope(QStringLiteral("H150_005"));
        const auto first = db.value(QStringLiteral("select H150_002 from HRM150 where ") + scope.sql
                                        + QStringLiteral(" order by H150_002"),
                                    scope.params);
        edtEmpID->setCode(first.toString());
    });
    // activated reports a choice by the user and not a change by code, so refilling cbMonth after
    // a new year leads to one build, not several.
    connect(cbMode, &QComboBox::activated, this, [this] { BuildSheet(); });
    connect(cbYear, &QComboBox::activated, this, [this] {
        Commfun::GetMonths(cbYear->currentText().toInt(), cbMonth);
        BuildSheet();
    });
    connect(cbMonth, &QComboBox::activated, this, [this] { BuildSheet(); });
    connect(cbDepart, &QComboBox::activated, this, [this] { BuildSheet(); });
    // The day decides nothing in the ByDate layout, whose rows come from the period, so the sheet
    // is left alone there.
    connect(edtDay, &ck::DateEdit::dateChanged, this, [this] {
        if (cbMode->currentIndex() == ByEmployee)
            BuildSheet();
    });
    // A new employee is checked but the sheet is not rebuilt: the rows are days, and the employee
    // is looked up when saving.
    connect(edtEmpID, &ck::CodeBox::left, this, [this] { edtEmpIDExit(); });
    connect(edtEmpID, &ck::CodeBox::picked, this, [this] { edtEmpIDExit(); });
    SetInterface();
    BuildSheet();
    resize(900, 560);
}

void TCwa500_04Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(ck::textOf(QStringLiteral("CWA50004001")));
    cwa::loadEntryLabels(this);
    cbMode->setItemText(ByDate, ck::textOf(QStringLiteral("CWA50004009")));
    cbMode->setItemText(ByEmployee, ck::textOf(QStringLiteral("CWA50004010")));
    bbtnSave->setText(ck::textOf(QStringLiteral("CWA50004008")));
    bbtnCancel->setText(ck::textOf(QStringLiteral("CWA50004011")));
    bbtnPrint->setText(ck::textOf(QStringLiteral("CWA50004017")));
    bbtnExcel->setText(ck::textOf(QStringLiteral("CWA50004018")));
    bbtnExit->setText(ck::textOf(QStringLiteral("CWA50004016")));
    // Printing and exporting depend on the right alone. The save button also depends on changes,
    // so setDirty handles it.
    bbtnPrint->setEnabled(hasRight(4));
    bbtnExcel->setEnabled(hasRight(4));
}

// The fixed columns come first: the day alone when listing by date, code and name when listing by
// employee.
int TCwa500_04Form::firstItemColumn() const
{
    return cbMode->currentIndex() == ByDate ? 1 : 2;
}

// Leaves out the totals row. The lower bound covers a grid with no rows at all, where the
// subtraction would give -1.
int TCwa500_04Form::sheetRows() const
{
    return std::max(0, grdSheet->rowCount() - 1);
}

// Rebuilds the grid from nothing for the current mode and selection, so typed values that were not
// saved are dropped.
void TCwa500_04Form::BuildSheet()
{
    const bool byDate = cbMode->currentIndex() == ByDate;
    for (QWidget *w : {static_cast<QWidget *>(cbYear), static_cast<QWidget *>(cbMonth), static_cast<QWidget *>(edtEmpID)})
        for (QWidget *x : {w, static_cast<QWidget *>(findChild<QLabel *>(QStringLiteral("lbl_") + w->objectName()))})
            x->setVisible(byDate);
    for (QWidget *w : {static_cast<QWidget *>(edtDay), static_cast<QWidget *>(cbDepart)})
        for (QWidget *x : {w, static_cast<QWidget *>(findChild<QLabel *>(QStringLiteral("lbl_") + w->objectName()))})
            x->setVisible(!byDate);
    // Stays set until the grid is complete, as each cell placed below could otherwise reach the
    // change handler.
    m_building = true;
    ck::WaitForm()->show();
    runAction([&] {
        ck::Connection &db = ck::accountSetConnection();
        const QList<cwa::TransItem> items = cwa::transItems(db);
        m_items.clear();
        QStringList headers;
        if (byDate)
            headers << ck::textOf(QStringLiteral("CWA50004012"));
        else
            headers << ck::textOf(QStringLiteral("CWA50004013")) << ck::textOf(QStringLiteral("CWA50004014"));
        for (const cwa::TransItem &item : items) {
            // Kept in the order of the item columns: the item of column c is m_items[c -
            // firstItemColumn()]. Saving relies on this.
            m_items.append(item.id);
            // Units up to UnitTimes are added to the heading in brackets; an item with a higher
            // unit shows its name alone.
            headers << (item.unit <= cwa::UnitTimes
                            ? item.name + QLatin1Char('(') + ck::textOf(cwa::unitTextIds().at(item.unit)) + QLatin1Char(')')
                            : item.name);
        }
        // clear() removes contents and headings but keeps the size, so the rows are dropped
        // separately and the headings set afterwards.
        grdSheet->clear();
        grdSheet->setRowCount(0);
        grdSheet->setColumnCount(int(headers.size()));
        grdSheet->setHorizontalHeaderLabels(headers);
        int row = 0;
        if (byDate) {
            QDate first, last;
            int number = 0;
            // Both ends count, so a period from the 1st to the 31st gives 31 rows. If no period is
            // found, the sheet has its totals row and nothing else.
            if (Commfun::GetPeriodDate(cbYear->currentText(), cbMonth->currentText(), first, last, number))
                for (QDate d = first; d <= last; d = d.addDays(1)) {
                    grdSheet->insertRow(row);
                    // The date itself goes in as the key, so saving does not have to parse the
                    // displayed text.
                    grdSheet->setItem(row++, 0, fixedCell(d.toString(QStringLiteral("yyyy-MM-dd")), d));
                }
        } else {
            for (const ck::CodeMatch &e : cwa::quickEntryEmployees(db, cbDepart->currentData().toLongLong())) {
                grdSheet->insertRow(row);
                grdSheet->setItem(row, 0, fixedCell(e.code, e.id));
                grdSheet->setItem(row++, 1, fixedCell(e.name));
            }
        }
        // row now equals the number of data rows. These cells keep the default flags and can
        // therefore be edited.
        for (int r = 0; r < row; ++r)
            for (int c = firstItemColumn(); c < grdSheet->columnCount(); ++c) {
                auto *cell = new QTableWidgetItem;
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                grdSheet->setItem(r, c, cell);
            }
        // The totals row.
        grdSheet->insertRow(row);
        // Added even when there are no data rows; sheetRows() then gives 0, which printing and
        // exporting test for.
        grdSheet->setItem(row, 0, fixedCell(ck::textOf(QStringLiteral("CWA50004015"))));
        // Starts at 1 so that the name column of the employee layout also gets a fixed, blank
        // cell.
        for (int c = 1; c < grdSheet->columnCount(); ++c) {
            QTableWidgetItem *cell = fixedCell(QString());
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            QFont bold = cell->font();
            bold.setBold(true);
            cell->setFont(bold);
            grdSheet->setItem(row, c, cell);
        }
        grdSheet->resizeColumnsToContents();
    });
    ck::WaitForm()->hide();
    m_building = false;
    // Totals come first and the dirty flag last, so a fresh sheet starts as unchanged with save
    // and cancel disabled.
    updateTotals();
    setDirty(false);
}

void TCwa500_04Form::updateTotals()
{
    if (grdSheet->rowCount() == 0)
        return;
    // The old value is put back at the end rather than false, so a caller that is itself building
    // stays muted.
    const bool was = m_building;
    m_building = true;
    const int totals = grdSheet->rowCount() - 1;
    for (int c = firstItemColumn(); c < grdSheet->columnCount(); ++c) {
        double sum = 0;
        // Blank or unreadable text counts as 0 here: "8", "", "x" and "1.5" add up to 9.5. Saving
        // is stricter and refuses the "x".
        for (int r = 0; r < totals; ++r)
            sum += grdSheet->item(r, c) ? grdSheet->item(r, c)->text().toDouble() : 0;
        grdSheet->item(totals, c)->setText(ck::formatFloat(QStringLiteral(",0.00;-,0.00"), sum));
    }
    m_building = was;
}

// Keeps the flag and both buttons in step. Cancel needs no right, so a user who may not save can
// still discard changes.
void TCwa500_04Form::setDirty(bool dirty)
{
    m_dirty = dirty;
    bbtnSave->setEnabled(dirty && hasRight(1));
    bbtnCancel->setEnabled(dirty);
}

// Checks the code against the employees within the user's scope; a code outside it is refused just
// like an unknown one.
bool TCwa500_04Form::edtEmpIDExit()
{
    if (ck::findByCode(ck::accountSetConnection(), ck::scopedEmployeeCodes(), edtEmpID->code()))
        return true;
    ck::showProblem({QStringLiteral("H150_002"), QStringLiteral("UMS10000042")}, edtEmpID);
    return false;
}

// Gathers the filled cells, then writes them with a single call. An unreadable cell ends the
// action before that call, so nothing is written. True means that the entries were saved.
bool TCwa500_04Form::bbtnSaveClick()
{
    if (!m_dirty || !hasRight(1))
        return false;
    bool written = false;
    runAction([&] {
        ck::Connection &db = ck::accountSetConnection();
        const bool byDate = cbMode->currentIndex() == ByDate;
        std::optional<ck::CodeMatch> employee;
        // Looked up again because the box may hold a code that was already refused: edtEmpIDExit
        // shows the problem but leaves the code in place.
        if (byDate && !(employee = ck::findByCode(db, ck::scopedEmployeeCodes(), edtEmpID->code()))) {
            ck::showProblem({QStringLiteral("H150_002"), QStringLiteral("UMS10000042")}, edtEmpID);
            return;
        }
        QList<cwa::QuickCell> cells;
        // Runs parallel to cells. Skipped cells are in neither list, so an index into cells is not
        // a grid row.
        QList<QTableWidgetItem *> cellItems;
        for (int r = 0; r < sheetRows(); ++r) {
            const QVariant key = grdSheet->item(r, 0)->data(kQuickKeyRole);
            for (int c = firstItemColumn(); c < grdSheet->columnCount(); ++c) {
                QTableWidgetItem *cell = grdSheet->item(r, c);
                const QString text = cell ? cell->text().trimmed() : QString();
                // Blank cells are passed over, and so are zeros further down: neither yields an
                // entry.
                if (text.isEmpty())
                    continue;
                bool number = false;
                const double value = text.toDouble(&number);
                if (!number) {
                    grdSheet->setCurrentItem(cell);
                    ck::showProblem({QStringLiteral("C500_008"), QStringLiteral("UMS10000068")}, grdSheet);
                    return;
                }
                if (value == 0)
                    continue;
                // One half of the pair is fixed and the other comes from the row key: by date the
                // employee is fixed and the key is the day, by employee the reverse. In the
                // employee layout column 3 belongs to m_items[1], as 3 - 2 = 1.
                cells.append({byDate ? employee->id : key.toLongLong(), byDate ? key.toDate() : edtDay->date(),
                              m_items.at(c - firstItemColumn()), value});
                cellItems.append(cell);
            }
        }
        const cwa::QuickResult r = cwa::saveQuickEntry(db, cells);
        if (!r.ok()) {
            // r.row is used as an index into the gathered cells. With values in grid rows 0 and 4
            // of one column, index 1 selects the cell in row 4. An index out of range gives a null
            // item.
            grdSheet->setCurrentItem(cellItems.value(r.row));
            ck::showProblem({QStringLiteral("C500_008"), r.refusal}, grdSheet);
            return;
        }
        written = true;
    });
    if (written) {
        setDirty(false);
        setQueryAgain(true);
    }
    return written;
}

// Rebuilding also clears the dirty flag, which disables save and cancel again.
void TCwa500_04Form::bbtnCancelClick()
{
    BuildSheet();
}

void TCwa500_04Form::bbtnPrintClick()
{
    // A sheet with just its totals row counts as empty.
    if (sheetRows() == 0) {
        Commfun::ShowMsg(QStringLiteral("UMS10000002"), 0);
        return;
    }
    ck::TVePrintForm form(this);
    form.setTitle(windowTitle());
    form.OpenPrint(ck::gridContent(grdSheet, windowTitle()));
    ck::runModal(form);
}

bool TCwa500_04Form::bbtnExcelClick(const QString &fileName)
{
    if (sheetRows() == 0) {
        Commfun::ShowMsg(QStringLiteral("UMS10000002"), 0);
        return false;
    }
    return Commfun::SaveToExcel(ck::gridContent(grdSheet, windowTitle()), fileName);
}

// Accepting and rejecting a dialog both end here, so the exit button and the window's close button
// get the same question. Returning without the base call keeps the dialog open, which happens when
// the user wants to save but the save fails.
void TCwa500_04Form::done(int result)
{
    if (m_dirty) {
        if (Commfun::ShowDialog(QStringLiteral("CKU10003004"), 0, 0) == ck::kAnswerYes) {
            if (!bbtnSaveClick())
                return;
        } else {
            // Any answer other than yes gives up the changes, and clearing the flag prevents the
            // question from coming up again.
            setDirty(false);
        }
    }
    TBas100_01Form::done(result);
}
