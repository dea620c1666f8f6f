// TSer520_02Form: the entry dialog of a solution to a call, with its
// dispatch, penalty, compensation and returned-goods lines. Submit, Review
// and Confirm each move the solution one state on (draft, submitted,
// reviewed, confirmed) and stamp who did it when; a confirmed solution is
// only shown.
#pragma once

#include "SerForms.h"

class QPlainTextEdit;
class QTableWidget;
class QTabWidget;

class TSer520_02Form : public ser::SerEntryDialog
{
    Q_OBJECT

public:
    explicit TSer520_02Form(QWidget *parent = nullptr);

    QComboBox *cbCall;
    QLineEdit *edtState;
    QLineEdit *edtSubmitted, *edtReviewed, *edtConfirmed;
    QPlainTextEdit *mmSolution;
    QPlainTextEdit *mmRemark;
    QTabWidget *pcLines;
    // The line grids: dispatch, penalty, compensation, returned goods.
    QTableWidget *grdLines[4];
    QPushButton *bbtnAddLine, *bbtnDeleteLine;
    QPushButton *bbtnSubmit, *bbtnReview, *bbtnConfirm;

    // Adds an empty line to grid `kind` (0 to 3); its row.
    int addLine(int kind);
    // Moves the solution one step on (saving what is typed first).
    bool step(ser::SolutionStep step);

protected:
    void showValues(const ser::Values &values) override;
    ser::Values readValues() override;
    ser::SaveResult save(const ser::DocumentInput &input) override;
    QWidget *controlOf(const ser::Problem &problem) override;
    bool changeable() const override;
    void editableChanged() override;

private:
    void showLines(const ser::SolutionInput &lines);
    ser::SolutionInput readLines() const;
    void updateAmount(int row);
    int m_state = 0;
    QStringList m_stateTexts, m_unitTexts;
    QList<std::pair<QVariant, QString>> m_employees, m_customers, m_items;
};
