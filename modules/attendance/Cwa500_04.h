// TCwa500_04Form: quick entry of attendance transactions on a sheet, the
// days of a period for one employee or the employed staff (of a
// department) for one day, one column per active transaction item. Save
// turns every filled cell into a transaction (start and end "00:00") that
// replaces the one quick entry wrote before for the same item, employee
// and day; when one of those is approved nothing is written
// ("UMS10000248"). The sheet starts empty; it prints and exports as it
// shows.
#pragma once

#include "corekit/data/Query.h"
#include "corekit/ui/Bas100_01.h"

class QComboBox;
class QPushButton;
class QTableWidget;

namespace ck {
class CodeBox;
class DateEdit;
}

class TCwa500_04Form : public TBas100_01Form
{
    Q_OBJECT

public:
    enum Mode { ByDate = 0, ByEmployee = 1 };

    explicit TCwa500_04Form(QWidget *parent = nullptr);

    QComboBox *cbMode;
    QComboBox *cbYear;
    QComboBox *cbMonth;
    ck::CodeBox *edtEmpID;
    ck::DateEdit *edtDay;
    QComboBox *cbDepart;
    QTableWidget *grdSheet;
    QPushButton *bbtnSave;
    QPushButton *bbtnCancel;
    QPushButton *bbtnPrint;
    QPushButton *bbtnExcel;
    QPushButton *bbtnExit;

    void SetInterface() override;
    // Rebuilds the empty sheet for the mode and the selection.
    void BuildSheet();
    // Leaving the employee box: "UMS10000042" for an unknown number.
    bool edtEmpIDExit();
    // Writes the filled cells; true when written.
    bool bbtnSaveClick();
    void bbtnCancelClick();
    // The sheet as it shows, printed with the form's caption as title, or
    // written to an Excel file; "UMS10000002" when it has no rows.
    void bbtnPrintClick();
    // `fileName` empty: asked for.
    bool bbtnExcelClick(const QString &fileName = QString());
    // The first column of the items.
    int firstItemColumn() const;
    int sheetRows() const;
    bool isDirty() const { return m_dirty; }

protected:
    void done(int result) override;

private:
    void setDirty(bool dirty);
    void updateTotals();
    ck::Query m_employees;
    QList<qint64> m_items;
    bool m_dirty = false;
    bool m_building = false;
};
