// The staff enquiries: read-only lists of the staff join with the same
// seventeen columns, each with its own selection bar. Captions are the
// member's prefix ("HRM20001") + number: 001 the form, 002 to 004 the
// selection bar, 005 to 021 the columns.
#pragma once

#include "corekit/ui/Bas200_More.h"

class QLabel;
class QPushButton;

namespace ck {
class DateEdit;
}

class THrmEnquiryForm : public TBas200_03Form
{
    Q_OBJECT

public:
    THrmEnquiryForm(const QString &programCode, const QString &captionPrefix, QWidget *parent = nullptr);

    void SetInterface() override;

protected:
    QString tid(int n) const;
    // A label over `control` in the selection bar, captioned by `number`.
    QLabel *addSelection(int number, QWidget *control);
    QPushButton *addSearchButton(int number);

private:
    QString m_prefix;
    QList<std::pair<QWidget *, int>> m_captions;
};

// Joiners and leavers: employees who joined within a date range, which
// starts on the current month of the server.
class THrmJoinedRangeForm : public THrmEnquiryForm
{
    Q_OBJECT

public:
    THrmJoinedRangeForm(const QString &programCode, const QString &captionPrefix, bool leavers,
                        QWidget *parent = nullptr);

    ck::DateEdit *dtpStartDate;
    ck::DateEdit *dtpEndDate;
    QPushButton *sbSearch;

    void sbSearchClick();
    void RefreshEvent() override;

private:
    bool m_leavers;
};
