// TVeFormulaForm: the formula editor of attendance and payroll items and of
// the formula functions (SYS990). The caller sets the members, calls
// OpenData() (showing the form does it too) and shows it modally:
//
//   FMode      "ADD" or "UPD"
//   FModule    "CWA" or "PAY": whose items, names and functions are offered
//   FItemID    the item (0 for one not stored yet)
//   FItemCode  the item's code; for a function, its name
//   FItemName  the item's name, shown above the text
//   FFunction  the editor is open for a function: OK writes its SYS990 row
//              (in mode "UPD" the row of that name is loaded first)
//
// The lists offer the module's items (a double click inserts [CODE]), the
// names a formula reads and the functions. Check compiles the text and puts
// the cursor on the first error; OK refuses a text that does not compile and
// otherwise closes with result 1, the text readable in reFormula.
//
// CodeColors colours a formula text (keywords, names, item codes, texts,
// numbers, comments) as it is typed.
#pragma once

#include "corekit/formula/Formula.h"
#include "corekit/ui/Bas100_01.h"

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTextEdit;

namespace ck {

class TVeFormulaForm : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TVeFormulaForm(QWidget *parent = nullptr);
    ~TVeFormulaForm() override;

    QString FMode;
    QString FModule;
    int FItemID = 0;
    QString FItemCode;
    QString FItemName;
    bool FFunction = false;

    QTextEdit *reFormula;
    QLabel *lblItem;
    // Function members: caption, parameter names, kind.
    QLineEdit *edtCaption;
    QLineEdit *edtParams;
    QComboBox *cbKind;
    QListWidget *lbItems;
    QListWidget *lbNames;
    QListWidget *lbFunctions;
    QLabel *lblResult;
    QPushButton *bbtnCheck;
    QPushButton *bbtnOk;
    QPushButton *bbtnCancel;

    void SetInterface() override;
    // Loads the lists (and a function's row) for the members as set.
    void OpenData();

    QString formula() const;
    void setFormula(const QString &text);

    // Compiles the text; on an error shows it and puts the cursor there.
    // True when it compiles.
    bool bbtnCheckClick();
    // Check, then (function) write SYS990, then close with result 1.
    bool bbtnOkClick();
    // Inserts what a list entry stands for at the cursor.
    void insertEntry(QListWidgetItem *entry);

    // The last error Check or OK found; none after a clean check.
    const std::optional<formula::Diagnostic> &lastError() const { return m_lastError; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    formula::Module module() const;
    // Shows the error and places the cursor on it (when it is in this text).
    void showError(const formula::Diagnostic &error);
    bool m_opened = false;
    std::optional<formula::Diagnostic> m_lastError;
    qint64 m_functionId = 0;
};

} // namespace ck

using ck::TVeFormulaForm;

// Colours the formula in `edit` as it is typed; `plain` true takes the
// colours away again.
void CodeColors(QTextEdit *edit, bool plain);
