/*
 * Lists tasks by how far they overrun, using a threshold typed into a box above the grid. The
 * search parses the box, builds a query with parameters and opens it as the list; the constructor,
 * the search button and a refresh all go through that one method. Browsing opens the task dialog
 * on the current row, and the report takes its heading values from the label and the box.
 */
#include "Tas200_01.h"

#include "TaskQueries.h"

#include "Tas510_02.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

VE_REGISTER_FORM(TTas200_01Form);

namespace tas {


} // namespace tas

using namespace tas;

// Widgets come first, then the columns, and last the captions and the first search, because
// SetInterface and sbSearchClick use the widgets made here.
TTas200_01Form::TTas200_01Form(QWidget *parent) : TBas200_03Form(QStringLiteral("TAS200"), parent)
{
    setObjectName(QStringLiteral("Tas200_01Form"));
    lblDate = new QLabel(Panel1);
    edtDays = new QLineEdit(Panel1);
    edtDays->setObjectName(QStringLiteral("edtDays"));
    edtDays->setMaximumWidth(80);
    lblDate->setBuddy(edtDays);
    sbSearch = new QPushButton(Panel1);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    Panel1Layout->addWidget(lblDate);
    Panel1Layout->addWidget(edtDays);
    Panel1Layout->addWidget(sbSearch);
    Panel1Layout->addStretch(1);
    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });
    const QString two = QStringLiteral("0.00");
    setListColumns({{"T510_001", "TAS20001005", 100},
                    {"T510_002", "TAS20001006", 160},
                    {"T120_003", "TAS20001007", 70},
                    {"T100_002", "TAS20001008", 90},
                    {"T510_005", "TAS20001009", 50, Qt::AlignRight},
                    {"T510_006", "TAS20001010", 90, {}, "yyyy-mm-dd"},
                    {"T510_007", "TAS20001011", 90, {}, "yyyy-mm-dd"},
                    {"T510_008", "TAS20001012", 50, Qt::AlignRight},
                    {"T510_009", "TAS20001013", 100},
                    {"T510_010", "TAS20001014", 100},
                    {"T510_011", "TAS20001015", 50},
                    {"T510_012", "TAS20001016", 70, Qt::AlignRight, two},
                    {"T510_013", "TAS20001017", 70, Qt::AlignRight, two},
                    {"T510_014", "TAS20001018", 70, Qt::AlignRight, two},
                    {"T510_015", "TAS20001019", 50, Qt::AlignRight},
                    {"I150_002", "TAS20001021", 80},
                    {"I150_003", "TAS20001026", 120},
                    {"O150_002", "TAS20001020", 80},
                    {"O150_003", "TAS20001025", 140},
                    {"T510_018", "TAS20001022", 90},
                    {"T510_019", "TAS20001023", 90},
                    {"T510_024", "TAS20001024", 60}});
    runAction([this] {
        SetInterface();
        // The first search reads its threshold from the box, so the default must be set before
        // sbSearchClick runs: the form opens with overruns of 3 or more.
        edtDays->setText(QStringLiteral("3"));
        sbSearchClick();
    });
}

void TTas200_01Form::SetInterface()
{
    TBas200_03Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("TAS20001001"), 1));
    lblDate->setText(Commfun::GetDBString(QStringLiteral("TAS20001002"), 1));
    sbSearch->setText(Commfun::GetDBString(QStringLiteral("TAS20001004"), 1));
}

// Input that does not parse shows its message and puts the focus back in the box; the method
// returns before openList, so the rows of the previous search stay in the grid.
void TTas200_01Form::sbSearchClick()
{
    const OverrunInput input = parseOverrun(edtDays->text());
    if (!input.value) {
        Commfun::ShowMsg(input.problem, 0);
        edtDays->setFocus();
        return;
    }
    // The threshold travels in q.params beside the SQL, so both must go to openList together.
    const ck::SqlFragment q = overrunListQuery(*input.value);
    openList(q.sql, q.params);
}

// Runs the whole search again, so a threshold changed since the last search takes effect on
// refresh too.
void TTas200_01Form::RefreshEvent()
{
    sbSearchClick();
}

// Does nothing without an open list and a current row to take the task code T510_001 from.
void TTas200_01Form::BrowseEvent()
{
    if (!ADOQuery1.isActive() || ADOQuery1.isEmpty())
        return;
    TTas510_02Form dialog(this);
    dialog.OpenData(ADOQuery1.value(QStringLiteral("T510_001")).toString());
    runDialog(dialog);
}

void TTas200_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    // The base sets its values first; the two names below then overwrite whatever it left in
    // value.
    TBas200_03Form::ReportGetValue(name, value);
    if (name == QLatin1String("ADays"))
        value = lblDate->text();
    else if (name == QLatin1String("AValue"))
        value = edtDays->text();
}
