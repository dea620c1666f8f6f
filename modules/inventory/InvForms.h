// What the inventory forms share: texts, the account set, the worker of the
// session, showing the rules' problems and refusals, the place-list box and
// the date-range list base of the two document lists.
#pragma once

#include "InvDocuments.h"

#include "corekit/ui/Bas200_Grid.h"

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace ck {
class DateEdit;
}

namespace inv {

QString text(const char *id);
ck::Connection &db();
// The logged-in user.
Worker worker();

// Shows the first problem (recorded under its text id) and focuses the
// control `controlOf` gives for it.
void showProblems(const Problems &problems, const std::function<QWidget *(const Problem &)> &controlOf);
// Shows a refusal (with its detail); true when `result` went through.
bool showResult(const Result &result);

// Fills `box` with the place list (names in list order, numbers as item
// data) and selects the first entry.
void fillPlaceBox(QComboBox *box, const QList<Place> &places);
// The place-list number of the box's choice; 0 for none.
qint64 placeOf(const QComboBox *box);

// The list base of the in/out and transfer lists: the date range of the
// server's month, the search button and the range check.
class InvDocumentList : public TBas200_10Form
{
    Q_OBJECT

public:
    InvDocumentList(const QString &programCode, QWidget *parent);

    QLabel *lblDate = nullptr;
    ck::DateEdit *edtFromDate = nullptr;
    ck::DateEdit *edtToDate = nullptr;
    QPushButton *sbSearch = nullptr;

    // Checks the range, then runs the list's statement.
    void sbSearchClick();

    // The entry dialog adds, changes (unless a guard refuses) or shows a
    // document; a delete is guarded, asked and done in one transaction.
    void InsertEvent() override;
    void UpdateEvent() override;
    void BrowseEvent() override;
    void DeleteEvent() override;
    // Also "ADate" (the range's caption), "AFromDate" and "AToDate".
    void ReportGetValue(const QString &name, QVariant &value) override;

protected:
    virtual DocKind kind() const = 0;
    virtual QString searchSql(QVariantList &params) = 0;
    // The number of the current row.
    virtual QString currentNumber() const = 0;
    // Shows the list's entry dialog (see inv::runEntry); true when it changed data.
    virtual bool runEntryDialog(const QString &number, const QString &mode) = 0;
    void setRangeTexts(const char *dateLabel, const char *searchText);
};

} // namespace inv
