// The staff controls that personnel, attendance and payroll share: the
// listed-department combo and the code box that chooses a master record
// (employee, post, state) by its code.
#pragma once

#include "corekit/data/Query.h"
#include "corekit/masterdata/HrRules.h"
#include "corekit/ui/CodeBox.h"

#include <optional>

class QComboBox;

namespace ck {

class Connection;

// Fills `combo` with the listed departments by name, each with its id as
// item data, after an "all" item (text of `allTextId`, data 0) when
// `allTextId` is given; selects the first item.
void fillDepartmentCombo(QComboBox *combo, Connection &db, const QString &allTextId = QString());

// Tells the user why an employee stays: `problem` from checkEmployeeDelete
// or deleteEmployee, its field naming the table that uses the employee.
void showEmployeeInUse(const FieldProblem &problem);

// A code box over a CodeSource: the picker lists the offered rows (read
// afresh at every opening); typing a code and leaving the box finds the row
// ignoring case. The form decides what not finding means.
class CodeLookupBox : public CodeBox
{
    Q_OBJECT

public:
    explicit CodeLookupBox(QWidget *parent = nullptr);
    ~CodeLookupBox() override;

    // The rows offered and the captions of the picker's code and name columns.
    void setSource(const CodeSource &source, const QString &codeTextId, const QString &nameTextId);
    const CodeSource &source() const { return m_source; }
    // Another picker over the same rows: `query` gives at least the id,
    // code and name columns of the source, and `columns` what it shows.
    void setPicker(const SqlFragment &query, const QList<GridColumn> &columns);

    // The offered row whose code the box holds; none when empty or unknown.
    std::optional<CodeMatch> lookup() const;
    // lookup(); when nothing matches, shows `textId`, takes the focus back
    // and gives none. An empty box gives none without a message when
    // `emptyPasses`.
    std::optional<CodeMatch> check(const QString &textId, bool emptyPasses = false);

Q_SIGNALS:
    // The picker closed with OK on this row (the box shows its code).
    void chosen(const ck::CodeMatch &match);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CodeSource m_source;
    Query m_rows;
};

} // namespace ck
