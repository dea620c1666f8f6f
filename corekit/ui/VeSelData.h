// Record pickers.
//
//   TVeSelDataForm   one row of a lookup query the caller owns: OpenSelData
//                    shows it; ShowModal() returns 1 (OK) with the chosen row
//                    current in the caller's query, 2 when cancelled.
//   TVeSelDataAForm  several rows of a lookup query: selectedRows() after OK.
//   TVeSelDataBForm  a dimension data set with a flag field FSel: the user
//                    ticks rows; after OK the rows with FSel true are chosen.
//
// A typed text moves to the first row whose shown columns start with it
// (or contain it); Enter or a double click takes the current row.
#pragma once

#include "corekit/ui/BrowseGrid.h"

#include <QtWidgets/QDialog>

class QLineEdit;
class QPushButton;

namespace ck {

class DataSet;

inline constexpr int kModalOk = 1;
inline constexpr int kModalCancel = 2;

// The first row at or after `start` (wrapping) whose value in one of
// `fields` starts with `text`, or failing that contains it, case ignored;
// -1 when none.
int findPickerRow(const DataSet &dataSet, const QStringList &fields, const QString &text, int start = 0);

class TVeSelDataForm : public QDialog
{
    Q_OBJECT

public:
    explicit TVeSelDataForm(QWidget *parent = nullptr);
    ~TVeSelDataForm() override;

    // Shows `lookup` (open, owned by the caller; opened here when closed).
    // `columns` chooses and captions the shown columns (empty: its visible
    // fields). `unused` stands for the caller argument the forms pass as nil.
    void OpenSelData(DataSet *lookup, QObject *unused = nullptr, const QList<GridColumn> &columns = {});
    // Shows the picker modally: 1 OK (the chosen row is current), 2 cancelled.
    int ShowModal();

    BrowseGrid *dbgData;
    QLineEdit *edtSearch;
    QPushButton *bbtnOk;
    QPushButton *bbtnCancel;

    // Moves to the first row matching `text` (what typing in the search box does).
    bool searchFor(const QString &text);
    // Takes the current row and closes with OK; nothing on an empty list.
    void chooseCurrent();

protected:
    DataSet *m_lookup = nullptr;
};

class TVeSelDataAForm : public TVeSelDataForm
{
    Q_OBJECT

public:
    explicit TVeSelDataAForm(QWidget *parent = nullptr);
    // Rows of the lookup (in shown order) selected when OK was pressed.
    QList<int> selectedRows() const { return m_selected; }
    // The values of `field` in the selected rows.
    QVariantList selectedValues(const QString &field) const;
    void selectRows(const QList<int> &rows);

private:
    void takeSelection();
    QList<int> m_selected;
};

class TVeSelDataBForm : public QDialog
{
    Q_OBJECT

public:
    explicit TVeSelDataBForm(QWidget *parent = nullptr);
    ~TVeSelDataBForm() override;

    // Shows `dimension`, which has a flag field FSel (Boolean or Integer),
    // with a check box per row. Cancel puts every flag back as it was.
    void OpenData(DataSet *dimension, const QList<GridColumn> &columns = {});
    int ShowModal();

    BrowseGrid *dbgData;
    QPushButton *bbtnAll;
    QPushButton *bbtnNone;
    QPushButton *bbtnOk;
    QPushButton *bbtnCancel;

    // Flips FSel of a row (a click on the box or Space does it).
    void toggleRow(int row);
    void setAll(bool on);
    // Rows whose FSel is true.
    QList<int> checkedRows() const;

protected:
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DataSet *m_dimension = nullptr;
    QList<QVariant> m_before;
};

} // namespace ck

using ck::TVeSelDataBForm;
using ck::TVeSelDataForm;
using ck::TVeSelDataAForm;
