/*
 * Searches the task history of a customer, a product and a serial number. Two lookup queries back
 * the boxes: qryPartners holds the customers and is opened once, while qryInstalled holds the
 * products of one customer and is reloaded when the customer changes. Leaving a box checks its
 * text against these lists, and the pickers let the user choose from the same lists. The search
 * itself does not rely on those checks: it passes the raw texts to historyKeys, which reports a
 * problem or gives the keys for the SQL.
 */
#include "Tas220_01.h"

#include "TaskQueries.h"

#include "Tas510_02.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/ui/VeSelData.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

VE_REGISTER_FORM(TTas220_01Form);

using namespace tas;

TTas220_01Form::TTas220_01Form(QWidget *parent)
    : TBas200_03Form(QStringLiteral("TAS220"), parent), qryPartners(&db()), qryInstalled(&db())
{
    setObjectName(QStringLiteral("Tas220_01Form"));
    // Takes the member pointers by reference, because it creates the widgets and stores them in
    // the members; the connects below need them set.
    const auto box = [this](QLabel *&label, QLineEdit *&edit, QToolButton *&button, const char *editName,
                            const char *buttonName) {
        label = new QLabel(Panel1);
        edit = new QLineEdit(Panel1);
        edit->setObjectName(QString::fromLatin1(editName));
        button = new QToolButton(Panel1);
        button->setObjectName(QString::fromLatin1(buttonName));
        button->setText(QStringLiteral("..."));
        label->setBuddy(edit);
        Panel1Layout->addWidget(label);
        Panel1Layout->addWidget(edit);
        Panel1Layout->addWidget(button);
    };
    box(lblCust, edtCust, sbCust, "edtCust", "sbCust");
    box(lblItem, edtItem, SpeedButton1, "edtItem", "SpeedButton1");
    box(lblMachine, edtMachine, SpeedButton2, "edtMachine", "SpeedButton2");
    sbSearch = new QPushButton(Panel1);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    Panel1Layout->addWidget(sbSearch);
    Panel1Layout->addStretch(1);
    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });
    // Qt emits editingFinished on Enter as well as on loss of focus, so the checks can run more
    // than once on the same text. Their bool result is dropped here.
    connect(edtCust, &QLineEdit::editingFinished, this, [this] { runAction([this] { edtCustExit(); }); });
    connect(edtItem, &QLineEdit::editingFinished, this, [this] { runAction([this] { edtItemExit(); }); });
    connect(edtMachine, &QLineEdit::editingFinished, this, [this] { runAction([this] { edtMachineExit(); }); });
    connect(sbCust, &QToolButton::clicked, this, [this] { runAction([this] { sbCustClick(); }); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { runAction([this] { sbItemClick(); }); });
    // Both buttons open the same picker, since one installed row supplies the product and the
    // serial number together.
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { runAction([this] { sbItemClick(); }); });
    const QString date = QStringLiteral("yyyy-mm-dd");
    setListColumns({{"O150_002", "TAS22001006", 200},
                    {"I150_002", "TAS22001007", 180},
                    {"T510_001", "TAS22001008", 100},
                    {"T510_002", "TAS22001009", 160},
                    {"T120_003", "TAS22001010", 70},
                    {"T100_002", "TAS22001011", 90},
                    {"T510_006", "TAS22001012", 90, {}, date},
                    {"T510_007", "TAS22001013", 90, {}, date},
                    {"T510_027", "TAS22001014", 90, {}, date},
                    {"T510_028", "TAS22001015", 90, {}, date},
                    {"T510_013", "TAS22001016", 70, Qt::AlignRight, "0.00"}});
    runAction([this] {
        SetInterface();
        // Must be open before a customer can be checked or picked, as both work on this result
        // set.
        qryPartners.open(customerPickerSql());
        sbSearchClick();
    });
}

void TTas220_01Form::SetInterface()
{
    TBas200_03Form::SetInterface();
    setWindowTitle(text("TAS22001001"));
    lblCust->setText(text("TAS22001002"));
    lblItem->setText(text("TAS22001003"));
    lblMachine->setText(text("TAS22001004"));
    sbSearch->setText(text("TAS22001005"));
}

// Closes the list of the previous customer first, so a product can only be located among those of
// customerCode.
void TTas220_01Form::loadInstalled(const QString &customerCode)
{
    qryInstalled.close();
    qryInstalled.open(installedProductsSql(), {customerCode});
}

// The precondition for the product and serial checks. A blank customer fails here, although
// edtCustExit accepts one: the customer is optional until a product or serial number has to be
// looked up.
bool TTas220_01Form::customerKnown()
{
    const QString code = edtCust->text().trimmed();
    if (!code.isEmpty() && qryPartners.locate(QStringLiteral("O150_002"), code))
        return true;
    Commfun::ShowMsg(QStringLiteral("UMS10000266"), 0);
    edtCust->setFocus();
    return false;
}

// A blank box passes and leaves qryInstalled as it is. A known code is replaced by the stored
// value and brings in that customer's products.
bool TTas220_01Form::edtCustExit()
{
    const QString code = edtCust->text().trimmed();
    if (code.isEmpty())
        return true;
    if (!qryPartners.locate(QStringLiteral("O150_002"), code)) {
        // Emptied before the message appears, so if editingFinished fires again meanwhile, the
        // check finds a blank box and passes without a second message.
        edtCust->clear();
        Commfun::ShowMsg(QStringLiteral("UMS10000264"), 0);
        edtCust->setFocus();
        return false;
    }
    edtCust->setText(qryPartners.value(QStringLiteral("O150_002")).toString());
    loadInstalled(edtCust->text());
    return true;
}

// Unlike the other two checks, a product that is not found stays in the box for correction.
bool TTas220_01Form::edtItemExit()
{
    const QString code = edtItem->text().trimmed();
    if (code.isEmpty())
        return true;
    if (!customerKnown())
        return false;
    // Needed only while no list has been loaded; once one is open, edtCustExit and sbCustClick
    // replace it when the customer changes.
    if (!qryInstalled.isActive())
        loadInstalled(edtCust->text().trimmed());
    if (!qryInstalled.locate(QStringLiteral("I150_002"), code)) {
        Commfun::ShowMsg(QStringLiteral("UMS10000267"), 0);
        edtItem->setFocus();
        return false;
    }
    edtItem->setText(qryInstalled.value(QStringLiteral("I150_002")).toString());
    return true;
}

// The serial number decides the product. If the product box holds P1 and the serial number belongs
// to a row with P2, the box changes to P2; if no row has the serial number, both boxes are
// emptied.
bool TTas220_01Form::edtMachineExit()
{
    const QString serial = edtMachine->text().trimmed();
    if (serial.isEmpty())
        return true;
    if (!customerKnown())
        return false;
    if (!qryInstalled.isActive())
        loadInstalled(edtCust->text().trimmed());
    if (!qryInstalled.locate(QStringLiteral("O153_003"), serial)) {
        edtItem->clear();
        edtMachine->clear();
        Commfun::ShowMsg(QStringLiteral("UMS10000268"), 0);
        edtMachine->setFocus();
        return false;
    }
    edtItem->setText(qryInstalled.value(QStringLiteral("I150_002")).toString());
    edtMachine->setText(qryInstalled.value(QStringLiteral("O153_003")).toString());
    return true;
}

void TTas220_01Form::sbCustClick()
{
    edtCust->setFocus();
    ck::TVeSelDataForm picker(this);
    // The picker works on qryPartners itself, so after OK the chosen customer is read from the
    // query's current row. Cancelling leaves the box and the product list unchanged.
    picker.OpenSelData(&qryPartners);
    if (picker.ShowModal() != ck::kModalOk || qryPartners.isEmpty())
        return;
    edtCust->setText(qryPartners.value(QStringLiteral("O150_002")).toString());
    loadInstalled(edtCust->text());
}

void TTas220_01Form::sbItemClick()
{
    if (!customerKnown())
        return;
    // Reloaded on each click, even if a list is open, so the picker shows the products of the
    // customer now in the box.
    loadInstalled(edtCust->text().trimmed());
    ck::TVeSelDataForm picker(this);
    picker.OpenSelData(&qryInstalled);
    if (picker.ShowModal() != ck::kModalOk || qryInstalled.isEmpty())
        return;
    edtItem->setText(qryInstalled.value(QStringLiteral("I150_002")).toString());
    edtMachine->setText(qryInstalled.value(QStringLiteral("O153_003")).toString());
}

void TTas220_01Form::sbSearchClick()
{
    // The texts go in as typed; keys.box tells which box a problem belongs to: 0 the customer, 1
    // the product, anything else the serial number. On a problem the list keeps its previous rows.
    const HistoryKeys keys = historyKeys(db(), edtCust->text(), edtItem->text(), edtMachine->text());
    if (!keys.problem.isEmpty()) {
        Commfun::ShowMsg(keys.problem, 0);
        (keys.box == 0 ? edtCust : keys.box == 1 ? edtItem : edtMachine)->setFocus();
        return;
    }
    QVariantList params;
    // Kept as a statement of its own because historySql fills params while it builds the text; the
    // list must be complete before it is passed to openList.
    const QString sql = historySql(keys, params);
    openList(sql, params);
}

void TTas220_01Form::RefreshEvent()
{
    sbSearchClick();
}

// The dialog needs a task code from the current row, so a closed or empty list is ignored.
void TTas220_01Form::BrowseEvent()
{
    if (!ADOQuery1.isActive() || ADOQuery1.isEmpty())
        return;
    TTas510_02Form dialog(this);
    dialog.OpenData(ADOQuery1.value(QStringLiteral("T510_001")).toString());
    runDialog(dialog);
}

// The values come from the boxes as they stand when the report is made, so text edited after the
// last search shows up in the heading although the rows still belong to that search.
void TTas220_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    TBas200_03Form::ReportGetValue(name, value);
    if (name == QLatin1String("ACust"))
        value = lblCust->text();
    else if (name == QLatin1String("AItem"))
        value = lblItem->text();
    else if (name == QLatin1String("AMacNo"))
        value = lblMachine->text();
    else if (name == QLatin1String("ACustValue"))
        value = edtCust->text();
    else if (name == QLatin1String("AItemValue"))
        value = edtItem->text();
    else if (name == QLatin1String("AMacNoValue"))
        value = edtMachine->text();
}
