/*
 * Shows staff lists under a selection bar whose captions are filled in late. The base constructor
 * sets the columns, the derived one adds its controls, each noted with its caption number in
 * m_captions, and then calls SetInterface to put the texts in. The date range form goes on to
 * preset the current month and search at once. Button, refresh and first display all pass through
 * sbSearchClick, so each of them checks the range before the list is opened.
 */
#include "HrmEnquiries.h"

#include "HrmReports.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/ui/DateEdit.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

THrmEnquiryForm::THrmEnquiryForm(const QString &programCode, const QString &captionPrefix, QWidget *parent)
    : TBas200_03Form(programCode, parent), m_prefix(captionPrefix)
{
    const QString day = QStringLiteral("yyyy-mm-dd");
    setListColumns({{"H150_002", tid(5), 105},   {"H150_003", tid(6), 80},   {"H150_004", tid(7), 100},
                    {"H100_002", tid(8), 100},  {"H150_007", tid(9), 40},   {"H120_003", tid(10), 90},
                    {"H150_009", tid(11), 80},  {"H150_010", tid(12), 140}, {"H150_011", tid(13), 90, {}, day},
                    {"H130_003", tid(14), 70},  {"H150_013", tid(15), 90, {}, day}, {"H150_014", tid(16), 80},
                    {"H150_015", tid(17), 160}, {"H150_016", tid(18), 70},  {"H150_017", tid(19), 100},
                    {"H150_022", tid(20), 70},  {"H150_023", tid(21), 160}});
}

QString THrmEnquiryForm::tid(int n) const
{
    // The number is padded with zeros to three digits: the prefix "HRM20001" and 5 give
    // "HRM20001005".
    return m_prefix + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

// Puts label and control into the panel's layout in the order of the calls. The label stays
// without text until SetInterface runs.
QLabel *THrmEnquiryForm::addSelection(int number, QWidget *control)
{
    auto *label = new QLabel(Panel1);
    label->setBuddy(control);
    control->setParent(Panel1);
    Panel1Layout->addWidget(label);
    Panel1Layout->addWidget(control);
    m_captions.append({label, number});
    return label;
}

// The button does nothing yet; the caller connects its click.
QPushButton *THrmEnquiryForm::addSearchButton(int number)
{
    auto *button = new QPushButton(Panel1);
    button->setObjectName(QStringLiteral("sbSearch"));
    Panel1Layout->addWidget(button);
    m_captions.append({button, number});
    return button;
}

// The base constructor does not call this, because m_captions is still empty there. A derived form
// calls it after its last control.
void THrmEnquiryForm::SetInterface()
{
    TBas200_03Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(tid(1), 1));
    // Only labels and push buttons take a text here; another kind of widget in m_captions would
    // stay as it is.
    for (const auto &[widget, number] : std::as_const(m_captions)) {
        const QString text = Commfun::GetDBString(tid(number), 1);
        if (auto *l = qobject_cast<QLabel *>(widget))
            l->setText(text);
        else if (auto *b = qobject_cast<QPushButton *>(widget))
            b->setText(text);
    }
}

THrmJoinedRangeForm::THrmJoinedRangeForm(const QString &programCode, const QString &captionPrefix, bool leavers,
                                         QWidget *parent)
    : THrmEnquiryForm(programCode, captionPrefix, parent), m_leavers(leavers)
{
    dtpStartDate = new ck::DateEdit(this);
    dtpStartDate->setObjectName(QStringLiteral("dtpStartDate"));
    dtpEndDate = new ck::DateEdit(this);
    dtpEndDate->setObjectName(QStringLiteral("dtpEndDate"));
    addSelection(2, dtpStartDate);
    addSelection(3, dtpEndDate);
    sbSearch = addSearchButton(4);
    Panel1Layout->addStretch(1);
    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });
    // Has to follow the addSelection and addSearchButton calls, or their captions would stay
    // blank.
    SetInterface();
    runAction([this] {
        // The server's date sets the month, so a wrong clock on the workstation does not shift the
        // range. On 15 March it runs from 1 to 31 March.
        const QDateTime today = Commfun::GetServerDate();
        dtpStartDate->setDate(Commfun::GetMonthFirstDate(today));
        dtpEndDate->setDate(Commfun::GetMonthEndDate(today));
        sbSearchClick();
    });
}

// A range with a problem is reported at its date box and the list keeps the rows it had.
void THrmJoinedRangeForm::sbSearchClick()
{
    if (const auto problem = ck::checkDateRange(dtpStartDate->date(), dtpEndDate->date())) {
        // An end before the start is the range message of these lists.
        const bool reversed = problem->textId == QLatin1String("UMS10000320");
        ck::showProblem({problem->field, reversed ? QStringLiteral("UMS10000044") : problem->textId},
                        problem->field == QLatin1String("to") ? static_cast<QWidget *>(dtpEndDate) : dtpStartDate);
        return;
    }
    const QDate first = dtpStartDate->date();
    const QDate last = dtpEndDate->date();
    // Both queries take the same two dates; m_leavers, fixed at construction, picks which one
    // runs.
    const ck::SqlFragment q = m_leavers ? hrm::leaversQuery(first, last) : hrm::joinersQuery(first, last);
    openList(q.sql, q.params);
}

void THrmJoinedRangeForm::RefreshEvent()
{
    // Reads the date boxes again, so a refresh uses the dates now typed, not those of the last
    // search.
    sbSearchClick();
}
