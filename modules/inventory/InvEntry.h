// The base of the two stock document entry dialogs: OpenData(number) loads
// a document (an empty number: a new one); ActInsertExecute and
// ActUpdateExecute make it editable, otherwise it is only shown. The lines
// are a table whose cells are pickers and boxes; the dialog saves through
// the rules and posts through Invcomm, also while only showing (the
// stock-taking adjustments are posted so).
#pragma once

#include "corekit/base/NumberInput.h"

#include "InvDocuments.h"

#include "corekit/ui/Bas100_01.h"
#include "corekit/ui/ModalRunner.h"

class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace inv {

class InvEntryDialog : public TBas100_01Form
{
    Q_OBJECT

public:
    InvEntryDialog(const QString &programCode, QWidget *parent);

    QString FMode;      // "ADD", "UPD" or "" (view)
    QString FKey;       // the document shown; empty for a new one
    QLineEdit *edtNumber = nullptr;
    QTableWidget *dxDBGrid1 = nullptr;   // the lines
    QPushButton *bbtnAddLine = nullptr;
    QPushButton *bbtnDelLine = nullptr;
    QPushButton *bbtnOk = nullptr;
    QPushButton *bbtnPost = nullptr;
    QPushButton *bbtnExit = nullptr;
    QLabel *lblState = nullptr;

    void OpenData(const QString &number);
    Q_INVOKABLE void ActInsertExecute();
    Q_INVOKABLE void ActUpdateExecute();
    // Saves; true when saved (the dialog then closes with OK).
    bool bbtnOkClick();
    // Asks, saves what is being entered, posts; true when posted.
    bool bbtnPostClick();
    // Adds an empty line.
    int addLine();

protected:
    enum class Cell { Item, Unit, Number, Text, Location };
    struct LineColumn
    {
        const char *textId;
        Cell cell;
        int width;
        QComboBox *warehouse = nullptr;   // a location follows this warehouse box
        const char *initial = nullptr;    // what a new line's box starts with
        // What a number cell takes; a quantity's sign is the document type's
        // to decide, so the rules refuse it naming the line.
        ck::NumberRule number = ck::NumberRule::decimal(4, true);
    };
    void setLineColumns(const QList<LineColumn> &columns);
    // A header row: label text id and its editor.
    QLabel *addRow(const char *textId, QWidget *editor, int column);
    QComboBox *makeCombo(const char *name);
    // Fills a picker with the (id, code, name) rows of `sql` as "[code] name",
    // keeping the choice when it is still offered (an empty first entry, id
    // 0, when asked).
    static void fillChoice(QComboBox *box, const QString &sql, const QVariantList &params = {},
                           bool emptyFirst = false);
    QLineEdit *makeEdit(const char *name, int maxLength);

    // Cell values of a line.
    qint64 cellId(int row, int column) const;
    QString cellText(int row, int column) const;
    void setCell(int row, int column, const QVariant &value);
    // Adds a line for each row of `sql` (parameter: the document shown),
    // whose columns are the line table's in order; numbers show exactly.
    void loadLines(const QString &sql);
    // Fills the location cells of the column that follows `warehouse`.
    void refillLocations(QComboBox *warehouse);
    void selectId(QComboBox *box, const QVariant &id);
    qint64 idOf(const QComboBox *box) const;

    virtual DocKind kind() const = 0;
    virtual void loadRecord() = 0;
    virtual void clearRecord() = 0;
    virtual SaveResult save() = 0;
    virtual QWidget *headerControl(const QString &field) = 0;
    // The line column of a line field ("I500B_005").
    virtual int lineColumn(const QString &field) const = 0;
    // Whether the document shown is posted.
    bool isPosted() const;
    void setEditable(bool editable);
    void showState();

    QList<QWidget *> m_editors;
    QList<LineColumn> m_lineColumns;

private:
    QWidget *controlOf(const Problem &problem);
    // Saves what is being entered; false (the problems shown) when refused.
    bool saveEntered();
    QFormLayout *m_forms[2] = {nullptr, nullptr};
};

// Shows an entry dialog of type D on `number` (empty: new) in mode "ADD",
// "UPD" or "" (only shown); true when it changed data.
template<class D>
bool runEntry(QWidget *parent, const QString &number, const QString &mode)
{
    D dialog(parent);
    dialog.OpenData(number);
    if (mode == QLatin1String("ADD"))
        dialog.ActInsertExecute();
    else if (mode == QLatin1String("UPD"))
        dialog.ActUpdateExecute();
    ck::runModal(dialog);
    return dialog.queryAgain();
}

} // namespace inv
