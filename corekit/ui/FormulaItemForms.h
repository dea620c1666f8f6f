// The screens of formula items, shared by attendance and payroll: the item
// list with its navigation and order actions, the three-page item wizard
// (introduction, input, summary) that opens the formula editor for a formula
// item, and the order dialog. A module declares its texts and its item table
// in a FormulaItemScreens and derives its named classes from these; the
// checks and writes are the rules of corekit/data/FormulaItems.h.
#pragma once

#include "corekit/data/FormulaItems.h"
#include "corekit/ui/Bas200_Grid.h"

#include <QtCore/QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace ck {

class TVeFormulaForm;

struct FormulaItemScreens
{
    const FormulaItemTable *table = nullptr;
    QString moduleCode;              // "CWA": what the formula editor offers
    QString programCode;             // "CWA150"

    // The list: caption, the captions of columns _002 .. _008 and of the
    // kind, the texts of units, types and kinds, the order action.
    QString listCaption;
    QStringList fieldIds;
    QString kindFieldId;
    QStringList unitIds;
    QStringList typeIds;
    QStringList kindIds;
    QString orderActionId;

    // The wizard: caption, buttons, the introduction, the input page's
    // prompt and labels, its entries, the summary's title and hint.
    QString wizardCaption;
    QString backId;
    QString nextId;
    QString finishId;
    QString exitId;
    QStringList welcomeIds;
    QString promptId;
    QString codeLabelId;
    QString nameLabelId;
    QString unitLabelId;
    QString typeLabelId;
    QString kindLabelId;
    QString activeLabelId;
    QStringList wizardUnitIds;
    QStringList wizardTypeIds;
    QStringList wizardKindIds;
    QString summaryTitleId;
    QString summaryHintId;

    // The order dialog: caption, explanation, buttons, the hints of the
    // move buttons (top, up, down, bottom).
    QString orderCaptionId;
    QString orderTextId;
    QString orderOkId;
    QString orderExitId;
    QStringList moveHintIds;
};

// The item wizard. The caller sets FMode and, for "UPD", calls OpenData()
// with the item's id (the wizard reads the row and keeps its code as the
// start code), then shows it modally; it closes with OK once saved.
class TFormulaItemWizard : public TBas100_01Form
{
    Q_OBJECT

public:
    TFormulaItemWizard(const FormulaItemScreens &screens, QWidget *parent = nullptr);
    ~TFormulaItemWizard() override;

    QStackedWidget *PageControl1;
    QLineEdit *edtCode;
    QLineEdit *edtName;
    QComboBox *cbUnit;
    QComboBox *cbType;
    QComboBox *cbAdd;          // kind (payroll only)
    QCheckBox *cbActive;
    QLabel *lblSummary;
    QPushButton *bbtnBack;
    QPushButton *bbtnNext;
    QPushButton *bbtnExit;

    QString FMode = QStringLiteral("ADD");
    qint64 FItemID = 0;
    QString FStartCode;
    QString FFormula;

    void SetInterface() override;
    // Mode "UPD" with the row of `itemId`; 0 starts a new item.
    void OpenData(qint64 itemId);
    int page() const;
    void bbtnBackClick();
    void bbtnNextClick();
    // The saved item's id after OK.
    qint64 savedId() const { return m_savedId; }

protected:
    // Opens the formula editor on FFormula; true (with FFormula replaced)
    // on OK.
    virtual bool editFormula();
    FormulaItemInput input() const;
    QWidget *controlOf(const QString &field) const;

private:
    void showPage(int page);
    void fillSummary();
    const FormulaItemScreens &m_screens;
    qint64 m_savedId = 0;
};

// The order dialog: every item as "[code]     name"; the move buttons move
// the selected line, OK numbers the items 1..n as listed.
class TFormulaItemOrderForm : public TBas100_01Form
{
    Q_OBJECT

public:
    TFormulaItemOrderForm(const FormulaItemScreens &screens, QWidget *parent = nullptr);

    QLabel *Label1;
    QListWidget *ListBox1;
    QToolButton *sbFirst;
    QToolButton *sbPrior;
    QToolButton *sbNext;
    QToolButton *sbLast;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    void SetInterface() override;
    // Moves the selected line to `row` (clamped); nothing without a selection.
    void moveSelected(int row);
    QStringList lines() const;
    bool bbtnOkClick();

private:
    const FormulaItemScreens &m_screens;
};

// The item list.
class TFormulaItemListForm : public TBas200_06Form
{
    Q_OBJECT

public:
    TFormulaItemListForm(const FormulaItemScreens &screens, QWidget *parent = nullptr);

    QAction *ActFirst = nullptr;
    QAction *ActPrior = nullptr;
    QAction *ActNext = nullptr;
    QAction *ActLast = nullptr;
    QAction *ActSeq = nullptr;

    void SetInterface() override;
    void InsertEvent() override;
    void UpdateEvent() override;
    void DeleteEvent() override;
    void BrowseEvent() override;
    void ActSeqExecute();
    // Enables the navigation actions by the current row.
    void SetButtonState(bool editing = false);

protected:
    // The module's wizard and order dialog classes.
    virtual TFormulaItemWizard *createWizard() = 0;
    virtual TFormulaItemOrderForm *createOrderDialog() = 0;
    void applyRights() override;
    void afterChange() override;
    const FormulaItemScreens &screens() const { return m_screens; }

private:
    void openWizard(qint64 itemId);
    const FormulaItemScreens &m_screens;
    qint64 m_locateId = 0;
};

// The text of code `value` among `ids` (value 0 the first); empty when out of range.
QString codeText(const QStringList &ids, const QVariant &value);

} // namespace ck
