/*
 * Builds two list forms: an enquiry with a selection row and two grids, and a plain listing of one
 * table. In the enquiry the constructor lays out the controls, SetInterface fills in the texts,
 * and sbSearchClick defines the fields and grid columns anew; the search button, RefreshEvent and
 * the constructor all end up there. The listing sets its columns, texts and rights before it opens
 * its query.
 */
#include "CshUnfinished.h"

#include "CshForms.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"
#include "corekit/ui/DateEdit.h"

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

VE_REGISTER_FORM(TCsh730_01Form);
VE_REGISTER_FORM(TCsh160_01Form);

namespace {

// Pads the number to three digits: id730(7) gives CSH73001007 and id730(12) gives CSH73001012.
QString id730(int n)
{
    return QStringLiteral("CSH73001%1").arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace

TCsh730_01Form::TCsh730_01Form(QWidget *parent) : TBas200_08Form(QStringLiteral("CSH730"), parent)
{
    setObjectName(QStringLiteral("Csh730_01Form"));
    for (QAction *a : {ActInsert, ActUpdate, ActDelete})
        a->setVisible(false);
    dtpStart = new ck::DateEdit(Panel1);
    dtpEnd = new ck::DateEdit(Panel1);
    cbType = new QComboBox(Panel1);
    cbRange = new QComboBox(Panel1);
    edtCode = new QLineEdit(Panel1);
    edtCode->setMaxLength(20);
    sbCode = new QPushButton(QStringLiteral("..."), Panel1);
    // The visible caption is only three dots, so a screen reader needs this name. It uses text 6,
    // which the label loop below leaves out.
    sbCode->setAccessibleName(csh::text(id730(6)));
    edtName = new QLineEdit(Panel1);
    edtName->setReadOnly(true);
    sbSearch = new QPushButton(Panel1);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    int n = 2;
    // The order here fixes both the place in the row and the label text: 2 for dtpStart, 3 for
    // cbType, 4 for cbRange, 5 for edtCode. dtpEnd has no label and goes straight after dtpStart.
    for (QWidget *w : std::initializer_list<QWidget *>{dtpStart, cbType, cbRange, edtCode}) {
        auto *label = new QLabel(csh::text(id730(n++)), Panel1);
        label->setBuddy(w);
        Panel1Layout->addWidget(label);
        Panel1Layout->addWidget(w);
        if (w == dtpStart)
            Panel1Layout->addWidget(dtpEnd);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{sbCode, edtName, sbSearch})
        Panel1Layout->addWidget(w);
    Panel1Layout->addStretch(1);
    ADODataSet1.setObjectName(QStringLiteral("ADODataSet1"));
    ADODataSet2.setObjectName(QStringLiteral("ADODataSet2"));
    dxDBGrid1->setDataSet(&ADODataSet1);
    dxDBGrid2 = new ck::BrowseGrid(this);
    dxDBGrid2->setDataSet(&ADODataSet2);
    dxDBGrid2->hide();
    layout()->addWidget(dxDBGrid2);
    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });
    SetInterface();
    // Read once, so both ends of the period come from the same day even if midnight passes in
    // between.
    const QDate today = QDate::currentDate();
    dtpStart->setDate(Commfun::GetMonthFirstDate(today));
    dtpEnd->setDate(Commfun::GetMonthEndDate(today));
    runAction([this] { sbSearchClick(); });
}

TCsh730_01Form::~TCsh730_01Form()
{
    // The data sets are members and die right after this body, while dxDBGrid2 is a child widget
    // that the QWidget base deletes later. Detaching first keeps the grids from pointing at
    // destroyed data sets.
    dxDBGrid1->setDataSet(nullptr);
    dxDBGrid2->setDataSet(nullptr);
}

ck::DataSet &TCsh730_01Form::listData()
{
    return ADODataSet1;
}

void TCsh730_01Form::SetInterface()
{
    TBas200_08Form::SetInterface();
    setWindowTitle(csh::text(id730(1)));
    sbSearch->setText(csh::text(id730(7)));
    // Without the clear, a second SetInterface call would add the same items again. It also sets
    // the choice back to the first item.
    cbType->clear();
    cbType->addItems({csh::text(id730(8)), csh::text(id730(9))});
    cbRange->clear();
    cbRange->addItems({csh::text(id730(10)), csh::text(id730(11))});
}

void TCsh730_01Form::sbSearchClick()
{
    struct Col
    {
        const char *name;
        ck::FieldType type;
        int size;
        int text;
    };
    // One column list feeds both the data set and its grid, so the two cannot drift apart. The old
    // fields must go before the new ones are added, and createDataSet needs the full field list.
    const auto build = [this](ck::DataSet &ds, ck::BrowseGrid *grid, std::initializer_list<Col> cols) {
        ds.close();
        ds.clearFields();
        QList<ck::GridColumn> shown;
        for (const Col &c : cols) {
            ds.addField(QLatin1String(c.name), c.type, c.size, csh::text(id730(c.text)));
            // The grid gets the text id, while the field above gets the finished text. The last
            // value is three times the field size, so 60 gives 180; fields of size 0, the dates
            // and amounts, get 100.
            shown << ck::GridColumn(QLatin1String(c.name), id730(c.text), c.size > 0 ? c.size * 3 : 100);
        }
        ds.createDataSet();
        grid->setColumns(shown);
    };
    build(ADODataSet1, dxDBGrid1,
          {{"CURNM", ck::FieldType::String, 30, 12}, {"CUSNO", ck::FieldType::String, 20, 13},
           {"CUSNM", ck::FieldType::String, 60, 14}, {"AMOUT", ck::FieldType::Float, 0, 15}});
    build(ADODataSet2, dxDBGrid2,
          {{"CURNM", ck::FieldType::String, 30, 12}, {"DATE1", ck::FieldType::DateTime, 0, 16},
           {"CUSNO", ck::FieldType::String, 20, 13}, {"CUSNM", ck::FieldType::String, 60, 14},
           {"MEMO1", ck::FieldType::String, 60, 17}, {"AMOUT", ck::FieldType::Float, 0, 15},
           {"BALAN", ck::FieldType::Float, 0, 18}});
    takeRecordCount();
}

void TCsh730_01Form::RefreshEvent()
{
    TBas200_08Form::RefreshEvent();
    sbSearchClick();
}

TCsh160_01Form::TCsh160_01Form(QWidget *parent) : TBas200_01Form(QStringLiteral("CSH160"), parent)
{
    setObjectName(QStringLiteral("Csh160_01Form"));
    setListColumns({{"C160_001", "CSH16001002", 90},
                    {"C160_002", "CSH16001003", 90},
                    {"C160_003", "CSH16001004", 90},
                    {"C160_004", "CSH16001005", 200}});
    SetInterface();
    applyRights();
    runAction([this] { openList(QStringLiteral("select * from CSH160 order by C160_001,C160_002,C160_003,C160_004")); });
}

void TCsh160_01Form::SetInterface()
{
    TBas200_01Form::SetInterface();
    setWindowTitle(csh::text("CSH16001001"));
}
