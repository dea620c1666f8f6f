// Further base forms.
//
//   TBas200_02Form  master and detail: a master list (ADOQuery2, dxDBGrid2)
//                   beside a list with an edit page for the rows of the
//                   current master row (ADOQuery1, TBas200_01Form's).
//   TBas200_13Form  header and lines editor: a one-record dialog whose header
//                   carries the document number (unique in FTableName when
//                   new), four stamp fields and a grid for the lines; the
//                   lines are written by the form in TableAfterPost, inside
//                   the save's transaction.
//   TBas200_17Form  wizard: pages with hidden tabs; the set operation of a
//                   page runs when it is shown, its check when the user moves
//                   on (ck::Abort keeps the page); Finish on the last page
//                   runs its check and, when it passes, closes the wizard.
#pragma once

#include "corekit/ui/Bas200_01.h"
#include "corekit/ui/Bas200_16.h"

class QLineEdit;
class QSplitter;
class QStackedWidget;

namespace ck {

class TBas200_02Form : public TBas200_01Form
{
    Q_OBJECT

public:
    TBas200_02Form(const QString &programCode, QWidget *parent = nullptr);
    ~TBas200_02Form() override;

    Query ADOQuery2;            // the master list
    BrowseGrid *dxDBGrid2;
    QSplitter *Splitter1;

    // Opens the detail list (ADOQuery1) for the current master row; called
    // whenever the master row changes while nothing is being edited.
    virtual void OpenDetail();
    // A new detail row needs a master row ("UMS10000002").
    void InsertEvent() override;
};

class TBas200_13Form : public TBas200_16Form
{
    Q_OBJECT

public:
    TBas200_13Form(const QString &programCode, QWidget *parent = nullptr);

    // The header table and its number column (given in the form's creation).
    QString FTableName;
    QString FKeyField;

    QLabel *lblCode;
    QLineEdit *edtCode;         // the document number, editable only when new
    QLineEdit *edtCreateDate;
    QLineEdit *edtCreateUser;
    QLineEdit *edtModifyDate;
    QLineEdit *edtModifyUser;
    BrowseGrid *wwDBGrid1;      // the lines

    // Columns of the stamp fields (created on, by; changed on, by).
    void setStampFields(const QString &createdOn, const QString &createdBy, const QString &changedOn,
                        const QString &changedBy);

    void GetDataInfo() override;
    void SetEmptyInit() override;
    // Checks the number (not empty "CKU10005001"; new: not used yet
    // "CKU10005002"), then the bound controls, then writes the number and
    // the stamps into the header row.
    void TableBeforePost() override;

private:
    QStringList m_stamps;
};

class TBas200_17Form : public TBas100_01Form
{
    Q_OBJECT

public:
    TBas200_17Form(const QString &programCode, QWidget *parent = nullptr);

    QStackedWidget *PageControl1;
    QWidget *tsFinish;
    Query ADOQuery1;
    QString FMode;              // "ADD" or "UPD"
    QVariant FOldCode;          // the code the record had when it was loaded
    QPushButton *bbtnBack;
    QPushButton *bbtnNext;
    QPushButton *bbtnCancel;

    // Adds a page with its set and check operations (either may be empty);
    // returns its number (0-based).
    int addPage(QWidget *page, std::function<void()> setValue, std::function<void()> checkValue);
    int currentPage() const;

    virtual void GetDataInfo();
    virtual void SetEmptyInit();
    virtual void InsertInit();
    void SetInterface() override;
    void ADOQuery1AfterScroll();

    // Moves on after the current page's check (the last page: finishes).
    bool goNext();
    void goBack();

private:
    void showPage(int page);
    QList<std::function<void()>> m_set;
    QList<std::function<void()>> m_check;
};

} // namespace ck

using ck::TBas200_02Form;
using ck::TBas200_13Form;
using ck::TBas200_17Form;
