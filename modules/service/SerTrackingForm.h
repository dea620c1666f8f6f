// What the call and complaint tracking views share on CoreKit's tracking
// frame: the call list on the left (complaints or the other calls, of one
// state or all), the current call's header on the right, the state combo
// (the states of SER110, first all) and locate and search on the focused
// grid.
#pragma once

#include "SerTracking.h"

#include "corekit/ui/TrackingFrame.h"

#include <initializer_list>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;

namespace ser {

class SerTrackingForm : public ck::TrackingFrame
{
    Q_OBJECT

public:
    QLabel *lblStatus;
    QComboBox *cbStatus;
    ck::BrowseGrid *dbgSer500 = nullptr;
    QLineEdit *edtCallNo;
    QLineEdit *edtCallTitle;
    QLineEdit *edtCallState;
    QLineEdit *edtCallClass;

    void SetInterface() override;
    // The calls of the chosen state; the levels below follow.
    void sbSearchClick() override;

protected:
    // `callTexts`: the text id of the first call field's caption ("SER30001011"),
    // the others following in the call list's order; `headerTexts` the
    // header's four labels.
    SerTrackingForm(const QString &programCode, QWidget *parent, bool complaints, const QString &callTexts,
                    const QStringList &headerTexts);

    // The right pane below the header: page controls go here.
    QSplitter *m_details;
    // A page control of `pages` in the right pane.
    QTabWidget *addPages(const char *name, int pages);
    // A detail page's fields beside a navigator set's bar.
    QWidget *detailPage(QWidget *page, int set);
    // Rows of read-only boxes on a detail page, two to a line, each with
    // its label (captioned by `textId` at SetInterface), then a memo below.
    struct DetailBox
    {
        QLineEdit **box;
        const char *name;
        const char *textId;
    };
    void addDetailBoxes(QWidget *fields, std::initializer_list<DetailBox> boxes, QPlainTextEdit **memo = nullptr,
                        const char *memoName = nullptr, const char *memoTextId = nullptr);

    // Locate and search of set 1 work on the focused grid's level when it
    // is one of `m_searchLevels`, else on `m_lastSearchLevel`.
    int searchLevel() const override;
    void levelChanged(int level) override;
    QList<int> m_searchLevels{0};
    int m_lastSearchLevel = 0;

private:
    // Labels captioned at SetInterface, with their text ids.
    QList<std::pair<QLabel *, QString>> m_detailLabels;
    bool m_complaints;
    QStringList m_headerTexts;
};

// Shows a value of `data`'s current row in a box.
void showTracked(QLineEdit *box, const ck::DataSet &data, const char *field, const QString &format = QString());

// A grid column list of `fields` captioned by the text ids `prefix` + three
// digits from `first` on; booleans as check boxes, decimals with two places.
QList<ck::GridColumn> trackedColumns(const QStringList &fields, const QString &prefix, int first);

} // namespace ser
