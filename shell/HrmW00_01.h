// The personnel workbench: the employees of a department subtree, narrowed
// by post and state, with the employee form of the personnel package for
// new, edited and viewed employees, and the delete of an employee with its
// detail rows.
//
// The employee form is reached by class name ("THrm150_01Form"); it offers,
// as invokable members, OpenData(QString number), ActInsertExecute() and
// ActUpdateExecute(). Insert, update and delete follow the user's rights on
// the employees (HRM150). A user who is not a super user sees the
// departments of the "DEP" scope only, and a department's subtree is cut to
// that scope.
#pragma once

#include "shell/VeWork.h"

#include <QtCore/QSet>

#include <optional>

namespace ck {
class Connection;
struct ClassRow;
struct SqlFragment;
}

namespace hrmw {

// The departments the user may see, in the order the database gives them:
// every one for a super user, else those of the "DEP" scope.
QList<ck::ClassRow> departmentRows(ck::Connection &db);

// The departments whose employees the browse shows for `chosen` (a
// department id, 0 for the root entry): none (no filter) for the root and a
// super user; every department of `rows` for the root and any other user;
// else the department and all below it, cut to `rows` unless `super`.
std::optional<QSet<qint64>> departmentFilter(ck::Connection &db, qint64 chosen, const QList<ck::ClassRow> &rows,
                                             bool super);

// The browse statement: the employees with their department, post and
// state (inner joins, so an employee without one of them is not listed), by
// employee number; in `departments` unless none, with the post and state
// named exactly so unless empty.
ck::SqlFragment browseQuery(const std::optional<QSet<qint64>> &departments, const QString &post,
                            const QString &state);

} // namespace hrmw

class THrmW00_01Form : public TVeWorkForm
{
    Q_OBJECT

public:
    explicit THrmW00_01Form(QWidget *parent = nullptr);

    void QueryData() override;
    void InsertData() override;
    void EditData() override;
    void ViewData() override;
    void DeleteData() override;
    void ApplyRights() override;
    void LoadClassList(ck::DataSet &lists, QComboBox *combo) override;
    QString exportProgram() const override { return QStringLiteral("HRM150"); }

    // Rebuilds the department list and the three combos, then searches (the
    // control panel asks for it by name when a master changed).
    Q_INVOKABLE void ReloadFilters();
    // Prints the grid as it shows.
    void ActPrintExecute() override;
    void bbtnPrintClick();

    QComboBox *cbDept = nullptr;      // the base's class combo
    QComboBox *cbPosit = nullptr;
    QComboBox *cbStatus = nullptr;
    QLabel *lblDept = nullptr;
    QLabel *lblPosit = nullptr;
    QLabel *lblStatus = nullptr;

    // The departments of the last search; none while the filter is off.
    std::optional<QSet<qint64>> departmentFilter() const { return m_departments; }

private:
    // Opens the employee form: `number` shown (empty: none), then its insert
    // or edit action when asked.
    enum class EmployeeCommand { View, Insert, Update };
    void runEmployeeForm(const QString &number, EmployeeCommand command);
    void fillNameCombo(QComboBox *combo, const QString &allTextId, const QString &sql);

    std::optional<QSet<qint64>> m_departments;
};
