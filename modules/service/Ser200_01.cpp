/*
 * Searches the service calls by customer, product and machine and shows them in a read-only grid.
 * A search runs in two steps: resolveHistory turns the three box texts into keys or a refusal, and
 * historyQuery turns the keys into the SQL and parameters of the list. The pickers only fill the
 * boxes; they do not start a search. Both installed-product pickers share qryOrd153, which the
 * customer picker narrows to the customer picked. One column table serves the grid and the report
 * captions, so the two agree.
 */
#include "Ser200_01.h"

#include "SerForms.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"
#include "corekit/ui/VeSelData.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

VE_REGISTER_FORM(TSer200_01Form);

using namespace ser;

namespace {

// The grid's columns; the captions follow the order of the text ids.
const struct
{
    // Also the name by which a report asks for the caption.
    const char *field;
    int textId;   // SER20001<nnn>
    int width;
    // True aligns the column to the right. It is separate from the format: S500_005 is
    // right-aligned and has none.
    bool number;
    const char *format;
} kHistoryColumns[] = {
    {"S500_001", 2, 110, false, ""}, {"S500_002", 3, 160, false, ""},  {"S100_002", 31, 100, false, ""},
    {"S110_003", 30, 80, false, ""}, {"S500_005", 4, 50, true, ""},    {"S500_006", 5, 70, true, ""},
    {"S500_007", 6, 90, false, "yyyy-mm-dd"}, {"S500_008", 7, 100, true, ""}, {"S500_009", 8, 110, true, "0.00"},
    {"S500_010", 9, 70, true, ""},   {"S500_011", 10, 80, false, ""},  {"S500_012", 11, 80, false, ""},
    {"S500_013", 12, 80, false, ""}, {"S500_014", 13, 90, false, ""},  {"S500_015", 14, 50, true, ""},
    {"S500_016", 15, 100, false, ""}, {"S500_017", 16, 60, true, ""},  {"S500_019", 17, 100, false, ""},
    {"S500_020", 18, 50, false, "[x]"}, {"S500_027", 19, 50, false, "[x]"},
    {"S500_028", 20, 90, false, "yyyy-mm-dd"}, {"S500_029", 21, 90, false, "yyyy-mm-dd"},
    {"S500_030", 22, 90, false, "yyyy-mm-dd"}, {"S500_031", 23, 90, false, "yyyy-mm-dd"},
    {"S500_032", 24, 50, true, ""},  {"S500_034", 26, 90, false, "yyyy-mm-dd"}, {"S500_035", 27, 70, false, ""},
    {"S500_036", 28, 90, false, "yyyy-mm-dd"}, {"S500_037", 29, 70, false, ""},
};

// Gives the caption itself, for labels and report values; historyId gives only the id, for grid
// and picker columns. Both pad the number to three digits, so 2 becomes SER20001002 and 31 becomes
// SER20001031.
QString historyText(int number)
{
    return Commfun::GetDBString(QStringLiteral("SER20001%1").arg(number, 3, 10, QLatin1Char('0')), 1);
}

QString historyId(int number)
{
    return QStringLiteral("SER20001%1").arg(number, 3, 10, QLatin1Char('0'));
}

} // namespace

TSer200_01Form::TSer200_01Form(QWidget *parent) : TBas200_03Form(QStringLiteral("SER200"), parent)
{
    setObjectName(QStringLiteral("Ser200_01Form"));
    // Builds one label, box and picker button and adds them to the panel in that order. The
    // pointers are taken by reference, so the form's members are set here and must not be used
    // before their call.
    const auto box = [this](QLabel *&label, QLineEdit *&edit, QToolButton *&button, const char *editName,
                            const char *buttonName) {
        label = new QLabel(Panel1);
        edit = new QLineEdit(Panel1);
        // sbSearchClick finds the box to focus by this object name, so it has to match the field
        // names resolveHistory reports.
        edit->setObjectName(QLatin1String(editName));
        edit->setMaxLength(30);
        edit->setMaximumWidth(140);
        label->setBuddy(edit);
        button = new QToolButton(Panel1);
        button->setObjectName(QLatin1String(buttonName));
        button->setText(QStringLiteral("..."));
        Panel1Layout->addWidget(label);
        Panel1Layout->addWidget(edit);
        Panel1Layout->addWidget(button);
    };
    box(lblCust, edtCust, sbCust, "edtCust", "sbCust");
    box(lblItem, edtItem, SpeedButton1, "edtItem", "SpeedButton1");
    box(lblMachine, edtMachine, SpeedButton2, "edtMachine", "SpeedButton2");
    // Replaces the 30 characters that the shared set-up gave this box.
    edtCust->setMaxLength(20);
    sbSearch = new QPushButton(Panel1);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    Panel1Layout->addWidget(sbSearch);
    Panel1Layout->addStretch(1);
    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });
    connect(sbCust, &QToolButton::clicked, this, [this] { runAction([this] { sbCustClick(); }); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { runAction([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { runAction([this] { SpeedButton2Click(); }); });

    QList<ck::GridColumn> columns;
    for (const auto &c : kHistoryColumns)
        columns << ck::GridColumn(QLatin1String(c.field), historyId(c.textId), c.width,
                                  c.number ? Qt::AlignRight : Qt::Alignment{}, QLatin1String(c.format));
    setListColumns(columns);

    qryOrd150.setConnection(&db());
    qryOrd150.setSQL(QStringLiteral("select O150_001,O150_002,O150_003 from ORD150 order by O150_002"));
    qryOrd153.setConnection(&db());
    // No customer yet, so the query covers the installed products of all customers. It is only
    // prepared here; pickInstalled opens it when first needed.
    const ck::SqlFragment installed = installedProductsQuery(std::nullopt);
    qryOrd153.setSQL(installed.sql);
    // The captions are set before the first search. The boxes are still empty at that point, so
    // the form opens with every call listed.
    runAction([this] {
        SetInterface();
        // Open from the start: the pickers look codes up in it.
        qryOrd150.open();
        sbSearchClick();
    });
}

TSer200_01Form::~TSer200_01Form() = default;

void TSer200_01Form::SetInterface()
{
    TBas200_03Form::SetInterface();
    setWindowTitle(historyText(1));
    lblCust->setText(historyText(34));
    lblItem->setText(historyText(35));
    lblMachine->setText(historyText(36));
    sbSearch->setText(historyText(37));
    for (QToolButton *b : {sbCust, SpeedButton1, SpeedButton2})
        b->setAccessibleName(historyText(38));
}

void TSer200_01Form::RefreshEvent()
{
    sbSearchClick();
}

void TSer200_01Form::sbSearchClick()
{
    const HistoryKeys keys = resolveHistory(db(), {edtCust->text(), edtItem->text(), edtMachine->text()});
    if (!keys.ok()) {
        Commfun::ShowMsg(keys.textId, 0);
        // A field name that matches no box is passed over; the message has been shown by then.
        if (auto *edit = findChild<QLineEdit *>(keys.field))
            edit->setFocus();
        // Leaving before openList keeps the rows of the last successful search on screen.
        return;
    }
    const ck::SqlFragment q = historyQuery(keys);
    openList(q.sql, q.params);
}

void TSer200_01Form::sbCustClick()
{
    if (!edtCust->hasFocus())
        edtCust->setFocus();
    // A query that is already open is read again, so customers added since the last pick are
    // offered too.
    if (!qryOrd150.isActive())
        qryOrd150.open();
    else
        qryOrd150.requery();
    ck::TVeSelDataForm picker(this);
    picker.OpenSelData(&qryOrd150, nullptr,
                       {{"O150_002", historyId(39), 100}, {"O150_003", historyId(40), 200}});
    // The picker works on the query itself, so the choice is read from the query's current row.
    // The check for an empty set keeps an OK without any row from blanking the customer box.
    if (picker.ShowModal() == ck::kModalOk && !qryOrd150.isEmpty()) {
        edtCust->setText(qryOrd150.value(QStringLiteral("O150_002")).toString());
        m_pickedCustomer = qryOrd150.value(QStringLiteral("O150_001")).toLongLong();
        const ck::SqlFragment q = installedProductsQuery(m_pickedCustomer);
        // Closed before it is opened with the new SQL and parameters. From here on both product
        // pickers offer this customer's products only.
        qryOrd153.close();
        qryOrd153.open(q.sql, q.params);
    }
    // Outside the condition on purpose of the rule in the header: a product or serial number that
    // belonged to the former customer would otherwise still take part in the next search.
    edtItem->clear();
    edtMachine->clear();
}

void TSer200_01Form::SpeedButton1Click()
{
    pickInstalled(edtItem);
}

void TSer200_01Form::SpeedButton2Click()
{
    pickInstalled(edtMachine);
}

// Common to both buttons; the argument decides only which box gets the focus, not what is offered
// or filled in.
void TSer200_01Form::pickInstalled(QLineEdit *focus)
{
    // The box text must be the code of an existing customer, typed or picked. An empty or unknown
    // code ends here with a message, and the list of products is not opened.
    if (!customerByCode(db(), edtCust->text())) {
        Commfun::ShowMsg(QStringLiteral("UMS10000266"), 0);
        edtCust->setFocus();
        return;
    }
    if (!focus->hasFocus())
        focus->setFocus();
    // As the customer picker last left it: every customer's until one is picked.
    if (!qryOrd153.isActive())
        qryOrd153.open();
    ck::TVeSelDataForm picker(this);
    picker.OpenSelData(&qryOrd153, nullptr,
                       {{"O153_001", historyId(39), 70}, {"O153_002", historyId(41), 70}, {"O153_003", historyId(42), 100},
                        {"O153_011", historyId(43), 160}, {"I150_002", historyId(44), 90}, {"I150_003", historyId(45), 140}});
    // Both boxes are filled from the same row whichever button was pressed, so product and serial
    // number belong together. A cancelled picker leaves them unchanged.
    if (picker.ShowModal() == ck::kModalOk && !qryOrd153.isEmpty()) {
        edtItem->setText(qryOrd153.value(QStringLiteral("I150_002")).toString());
        edtMachine->setText(qryOrd153.value(QStringLiteral("O153_003")).toString());
    }
}

void TSer200_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    // The base answers first; a name that is also a column code then has its value replaced by the
    // caption.
    TBas200_03Form::ReportGetValue(name, value);
    for (const auto &c : kHistoryColumns) {
        // Case does not matter: s500_009 finds S500_009, whose number 8 gives the text
        // SER20001008.
        if (name.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0) {
            value = historyText(c.textId);
            return;
        }
    }
    // The content is not shown; a template may still print its heading.
    if (name.compare(QLatin1String("S500_033"), Qt::CaseInsensitive) == 0)
        value = historyText(25);
    else if (name.compare(QLatin1String("S100_003"), Qt::CaseInsensitive) == 0)
        value = historyText(31);
}
