/*
 * Lists calls by date range and category, and can be worked by a user or by another form. Both
 * ways meet in sbSearchClick(), which reads the date boxes and the category box, widens the
 * category to those below it and opens the query. The drive methods only fill those boxes, so
 * driveSearch() has to follow them. The state of the current call decides whether it may be edited
 * or deleted.
 */
#include "Ser500_01.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

using namespace ser;

VE_REGISTER_FORM(TSer500_01Form);

TSer500_01Form::TSer500_01Form(QWidget *parent) : SerListForm(QStringLiteral("SER500"), parent)
{
    m_keyField = QStringLiteral("S500_001");
    m_entryClass = QStringLiteral("TSer500_02Form");
    // Looks at the state of the current row when a deletion is asked for; UpdateEvent() puts the
    // same question for editing, where an empty text means allowed.
    m_deleteGuard = [this] { return refusal(Command::DeleteCall, ADOQuery1.value(QStringLiteral("S500_003")).toInt()); };
    m_deleteRule = deleteCall;
    lblClass = new QLabel(Panel1);
    lblClass->setObjectName(QStringLiteral("lblClass"));
    cbClass = makeCombo(Panel1, "cbClass");
    cbClass->setMinimumContentsLength(12);
    lblClass->setBuddy(cbClass);
    Panel1Layout->addWidget(lblClass);
    Panel1Layout->addWidget(cbClass);
    addDateRange(QStringLiteral("SER50001056"), QStringLiteral("SER50001057"));
    const QString day = QStringLiteral("yyyy-mm-dd"), check = ck::kCheckBoxFormat;
    // The fields are those of the call query, except FType, FTime and FKind, which the handler
    // below works out for each record.
    setColumns({{"S500_001", "SER50001002", 110},
                {"S500_002", "SER50001003", 160},
                {"S100_002", "SER50001005", 90},
                {"S110_003", "SER50001004", 70},
                {"S500_005", "SER50001006", 50, Qt::AlignRight},
                {"FType", "SER50001007", 60},
                {"S500_007", "SER50001008", 80, {}, day},
                {"FTime", "SER50001009", 70},
                {"S500_009", "SER50001010", 130, Qt::AlignRight, ",0.00;-,0.00"},
                {"H150_002", "SER50001011", 120},
                {"H150_003", "SER50001059", 80},
                {"S500_011", "SER50001012", 80},
                {"S500_012", "SER50001013", 80},
                {"S500_013", "SER50001014", 80},
                {"S500_014", "SER50001015", 90},
                {"FKind", "SER50001016", 80},
                {"S500_016", "SER50001017", 100},
                {"O150_002", "SER50001018", 80},
                {"O150_003", "SER50001019", 140},
                {"O150_005", "SER50001020", 90},
                {"O150_006", "SER50001022", 90},
                {"O150_012", "SER50001021", 160},
                {"I150_002", "SER50001023", 80},
                {"I150_003", "SER50001024", 120},
                {"S500_019", "SER50001025", 90},
                {"S500_020", "SER50001026", 50, {}, check},
                {"S500_027", "SER50001033", 50, {}, check},
                {"S500_028", "SER50001034", 80, {}, day},
                {"S500_029", "SER50001035", 80, {}, day},
                {"S500_030", "SER50001036", 80, {}, day},
                {"S500_031", "SER50001037", 80, {}, day},
                {"S500_032", "SER50001038", 60, Qt::AlignRight},
                {"S500_034", "SER50001039", 80, {}, day},
                {"S500_035", "SER50001040", 70},
                {"S500_036", "SER50001041", 80, {}, day},
                {"S500_037", "SER50001042", 70},
                {"S110_005", QString(), 0, {}, QString(), false}});
    addCalcField(QStringLiteral("FType"), QStringLiteral("SER50001007"));
    addCalcField(QStringLiteral("FTime"), QStringLiteral("SER50001009"));
    addCalcField(QStringLiteral("FKind"), QStringLiteral("SER50001016"));
    // The stored codes S500_006 and S500_015 become texts and S500_008 a time. The two text lists
    // are read at the moment a record is worked out, not when this handler is set.
    ADOQuery1.setOnCalcFields([this](ck::CalcRecord &r) {
        r.setValue(QStringLiteral("FType"), codeText(m_typeTexts, r.value(QStringLiteral("S500_006"))));
        r.setValue(QStringLiteral("FTime"), callTimeText(r.value(QStringLiteral("S500_008"))));
        r.setValue(QStringLiteral("FKind"), codeText(m_kindTexts, r.value(QStringLiteral("S500_015"))));
    });
    useStateColours();
    // Has to run before the first search below: it loads the type and kind texts that the records
    // need and fills the category box that the search reads.
    runAction([this] { SetInterface(); });
    connect(cbClass, &QComboBox::activated, this, [this] { runAction([this] { sbSearchClick(); }); });
    runAction([this] { sbSearchClick(); });
}

void TSer500_01Form::SetInterface()
{
    SerListForm::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("SER50001001"), 1));
    lblClass->setText(Commfun::GetDBString(QStringLiteral("SER50001055"), 1));
    m_kindTexts = loadTexts(QStringLiteral("SER50001"), 44, 3);
    m_typeTexts = loadTexts(QStringLiteral("SER50001"), 47, 4);
    // Categories by id: two of one name stay apart.
    fillCombo(cbClass, QStringLiteral("select S100_001,S100_002 from SER100 order by S100_001"),
              Commfun::GetDBString(QStringLiteral("SER50001058"), 1));
    cbClass->setCurrentIndex(0);
}

void TSer500_01Form::sbSearchClick()
{
    // A refused range ends the search here, leaving colours, category ids and the open list as
    // they were.
    if (!checkRange())
        return;
    // Read again at each search, before the rows are opened, so that colours changed in the
    // meantime are picked up.
    m_stateColours = stateColours(db());
    // An entry without an id is passed on as 0, which stands for all categories and leaves
    // FClassIds empty.
    const QVariant cat = comboId(cbClass);
    FClassIds = categoryAndBelow(db(), cat.isValid() ? cat.toLongLong() : 0);
    openAndLocate(callQuery(edtFromDate->date(), edtToDate->date(), FClassIds), m_keyField);
}

void TSer500_01Form::UpdateEvent()
{
    const QString refused = refusal(Command::EditCall, ADOQuery1.value(QStringLiteral("S500_003")).toInt());
    if (!refused.isEmpty()) {
        Commfun::ShowMsg(refused, 0);
        // This method relies on abortAction() not returning: there is no return after it, and the
        // base class would otherwise go on to edit the refused call.
        ck::abortAction();
    }
    SerListForm::UpdateEvent();
}

void TSer500_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    // Called first so that the two names below have the last word on their value.
    SerListForm::ReportGetValue(name, value);
    if (name.compare(QLatin1String("AType"), Qt::CaseInsensitive) == 0)
        value = lblClass->text();
    else if (name.compare(QLatin1String("ATypeValue"), Qt::CaseInsensitive) == 0)
        value = cbClass->currentText();
}

void TSer500_01Form::FilterDialogSelectField(const QString &field, QStringList &values)
{
    SerListForm::FilterDialogSelectField(field, values);
    if (field.compare(QLatin1String("S110_003"), Qt::CaseInsensitive) == 0)
        values << stateNames(db());
}

void TSer500_01Form::driveRange(const QDate &from, const QDate &to, const QString &)
{
    // Only the boxes change here; the new range takes effect with the next search.
    edtFromDate->setDate(from);
    edtToDate->setDate(to);
}

bool TSer500_01Form::driveSelect(const QString &column, const QVariant &value)
{
    // Set from code, the box runs no search of its own (only a user's choice does).
    if (column.compare(QLatin1String("S500_004"), Qt::CaseInsensitive) != 0)
        return false;
    // The result true says that the column is one this list can select by, not that an entry with
    // this id was found.
    selectComboId(cbClass, value);
    return true;
}

void TSer500_01Form::driveSearch()
{
    // Takes the same path as a user's search, so the range check applies to a driving form as
    // well.
    sbSearchClick();
}

ck::DataSet &TSer500_01Form::driveData()
{
    return ADOQuery1;
}

void TSer500_01Form::driveCount()
{
    takeRecordCount();
}
