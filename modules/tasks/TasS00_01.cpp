/*
 * Edits the system parameters TAS0001 to TAS0017 on two tabs. The constructor builds the controls
 * without texts, SetInterface fills in captions and combo entries, and loadParams then sets the
 * stored values; this order matters because the values select entries by index. The task states
 * sit in the in-memory data set adsTas120, where toggleState flips the finished mark by mouse or
 * space key. Nothing reaches the database before bbtnOkClick, which writes all the parameters in
 * one transaction, reloads the session values and closes the dialog.
 */
#include "TasS00_01.h"

#include "TaskForms.h"
#include "TaskQueries.h"
#include "TaskRules.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/ui/BrowseGrid.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TTasS00_01Form);

namespace {

// The stored form of a check box; loadParams compares with the same "Y".
QString yn(const QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
}

// Space in the grid toggles the current state.
class SpaceToggle : public QObject
{
public:
    // The form is the parent and deletes the filter, so the filter never outlives m_form.
    SpaceToggle(TTasS00_01Form *form) : QObject(form), m_form(form) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
            m_form->toggleState();
            // Reports the key as handled, so the tree view does not act on the space as well.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TTasS00_01Form *m_form;
};

// Creates the label without text. SetInterface finds it by its textId property and sets the
// caption, so a label made any other way would stay blank there.
QLabel *labelFor(QWidget *parent, const QString &id, QWidget *buddy)
{
    auto *l = new QLabel(parent);
    l->setProperty("textId", id);
    l->setBuddy(buddy);
    return l;
}

} // namespace

TTasS00_01Form::TTasS00_01Form(QWidget *parent) : TBas100_01Form(QStringLiteral("TASS00"), parent)
{
    auto *outer = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    outer->addWidget(PageControl1);
    // Created without a parent; addTab hands both pages to the tab widget.
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    // The titles stay empty until SetInterface sets them by position, 0 and 1.
    PageControl1->addTab(TabSheet1, QString());
    PageControl1->addTab(TabSheet2, QString());

    auto *page1 = new QVBoxLayout(TabSheet1);
    auto *gUnit = new QGroupBox(TabSheet1);
    gUnit->setProperty("textId", QStringLiteral("TASS0001004"));
    auto *fUnit = new QFormLayout(gUnit);
    cbUnit = new QComboBox(gUnit);
    edtDay = new QLineEdit(gUnit);
    edtWeek = new QLineEdit(gUnit);
    edtMonth = new QLineEdit(gUnit);
    cbChangeUnit = new QCheckBox(gUnit);
    cbChangeUnit->setProperty("textId", QStringLiteral("TASS0001009"));
    fUnit->addRow(labelFor(gUnit, QStringLiteral("TASS0001005"), cbUnit), cbUnit);
    fUnit->addRow(labelFor(gUnit, QStringLiteral("TASS0001006"), edtDay), edtDay);
    fUnit->addRow(labelFor(gUnit, QStringLiteral("TASS0001007"), edtWeek), edtWeek);
    fUnit->addRow(labelFor(gUnit, QStringLiteral("TASS0001008"), edtMonth), edtMonth);
    fUnit->addRow(cbChangeUnit);
    page1->addWidget(gUnit);

    auto *gPrio = new QGroupBox(TabSheet1);
    gPrio->setProperty("textId", QStringLiteral("TASS0001010"));
    auto *fPrio = new QFormLayout(gPrio);
    edtHight = new QLineEdit(gPrio);
    edtLow = new QLineEdit(gPrio);
    edtDefault = new QLineEdit(gPrio);
    fPrio->addRow(labelFor(gPrio, QStringLiteral("TASS0001011"), edtHight), edtHight);
    fPrio->addRow(labelFor(gPrio, QStringLiteral("TASS0001012"), edtLow), edtLow);
    fPrio->addRow(labelFor(gPrio, QStringLiteral("TASS0001013"), edtDefault), edtDefault);
    page1->addWidget(gPrio);
    // These six boxes are plain line edits; the filter restricts typing to whole numbers, and
    // bbtnOkClick checks the boxes again before saving.
    for (QLineEdit *e : {edtDay, edtWeek, edtMonth, edtHight, edtLow, edtDefault})
        ck::installDigitFilter(e, ck::DigitFilter::Integer);

    auto *gOther = new QGroupBox(TabSheet1);
    gOther->setProperty("textId", QStringLiteral("TASS0001014"));
    auto *fOther = new QFormLayout(gOther);
    cbDelete = new QCheckBox(gOther);
    cbStatus = new QCheckBox(gOther);
    cbUpdate = new QCheckBox(gOther);
    cbHours = new QCheckBox(gOther);
    cbItems = new QCheckBox(gOther);
    const QStringList checkIds{QStringLiteral("TASS0001015"), QStringLiteral("TASS0001016"),
                               QStringLiteral("TASS0001017"), QStringLiteral("TASS0001018"),
                               QStringLiteral("TASS0001025")};
    // Runs parallel to checkIds: entry i gets text id i. A new check box needs an entry in both
    // lists at the same place, and the loop bound of 5 raised.
    QCheckBox *checks[] = {cbDelete, cbStatus, cbUpdate, cbHours, cbItems};
    for (int i = 0; i < 5; ++i) {
        checks[i]->setProperty("textId", checkIds.at(i));
        fOther->addRow(checks[i]);
    }
    cbClass = new QComboBox(gOther);
    fOther->addRow(labelFor(gOther, QStringLiteral("TASS0001026"), cbClass), cbClass);
    page1->addWidget(gOther);

    auto *page2 = new QVBoxLayout(TabSheet2);
    dxDBGrid1 = new ck::BrowseGrid(TabSheet2);
    dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
    page2->addWidget(dxDBGrid1);
    auto *fDates = new QFormLayout;
    cbTotal = new QComboBox(TabSheet2);
    cbFinish = new QComboBox(TabSheet2);
    fDates->addRow(labelFor(TabSheet2, QStringLiteral("TASS0001027"), cbTotal), cbTotal);
    fDates->addRow(labelFor(TabSheet2, QStringLiteral("TASS0001028"), cbFinish), cbFinish);
    page2->addLayout(fDates);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bbtnOk = new QPushButton(this);
    bbtnExit = new QPushButton(this);
    buttons->addWidget(bbtnOk);
    buttons->addWidget(bbtnExit);
    outer->addLayout(buttons);
    // runAction wraps the whole save, as it does the first load below.
    connect(bbtnOk, &QPushButton::clicked, this, [this] { runAction([this] { bbtnOkClick(); }); });
    connect(bbtnExit, &QPushButton::clicked, this, &QDialog::reject);

    // FNo holds the state id. It is not among the grid columns, yet bbtnOkClick needs it to turn
    // the ticked rows back into ids.
    adsTas120.addField(QStringLiteral("FSel"), ck::FieldType::Boolean);
    adsTas120.addField(QStringLiteral("FNo"), ck::FieldType::Integer);
    adsTas120.addField(QStringLiteral("FName"), ck::FieldType::String, 50);
    adsTas120.addField(QStringLiteral("FRemark"), ck::FieldType::String, 100);
    dxDBGrid1->setDataSet(&adsTas120);
    dxDBGrid1->setColumns({{"FSel", "TASS0001029", 50, Qt::AlignCenter, ck::kCheckBoxFormat},
                           {"FName", "TASS0001030", 150},
                           {"FRemark", "TASS0001031", 250}});
    // The key events arrive at the inner view, not at the BrowseGrid around it, so the filter goes
    // there.
    dxDBGrid1->view()->installEventFilter(new SpaceToggle(this));
    connect(dxDBGrid1->view(), &QTreeView::clicked, this, [this](const QModelIndex &index) {
        // The clicked index knows only a column number; visibleFields gives the field at that
        // place. A click toggles only in the FSel column, so selecting a row by its name leaves
        // the mark alone.
        const QStringList fields = dxDBGrid1->visibleFields();
        if (index.column() >= 0 && index.column() < fields.size() && fields.at(index.column()) == QLatin1String("FSel"))
            toggleState();
    });

    // Has to run before loadParams: the combos have no entries until then, and setting an index in
    // an empty combo has no effect. Called from the constructor, it is this class's version that
    // runs.
    SetInterface();
    runAction([this] { loadParams(); });
    PageControl1->setCurrentIndex(0);
}

TTasS00_01Form::~TTasS00_01Form()
{
    // adsTas120 is a member and is destroyed before the base class deletes the child widgets.
    // Without detaching it, the grid would for a moment point at a data set that is gone.
    dxDBGrid1->setDataSet(nullptr);
}

// May run more than once. It refills the combos but keeps their selection by index, so changed
// texts do not lose what the user has chosen.
void TTasS00_01Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("TASS0001001"), 1));
    PageControl1->setTabText(0, Commfun::GetDBString(QStringLiteral("TASS0001002"), 1));
    PageControl1->setTabText(1, Commfun::GetDBString(QStringLiteral("TASS0001003"), 1));
    // The search goes through all levels of children, so controls inside the group boxes and tabs
    // are found too. Widgets without a textId are skipped.
    for (QWidget *w : findChildren<QWidget *>()) {
        const QString id = w->property("textId").toString();
        if (id.isEmpty())
            continue;
        if (auto *l = qobject_cast<QLabel *>(w))
            l->setText(Commfun::GetDBString(id, 1));
        else if (auto *c = qobject_cast<QCheckBox *>(w))
            c->setText(Commfun::GetDBString(id, 1));
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            g->setTitle(Commfun::GetDBString(id, 1));
    }
    bbtnOk->setText(Commfun::GetDBString(QStringLiteral("TASS0001032"), 1));
    bbtnExit->setText(Commfun::GetDBString(QStringLiteral("TASS0001033"), 1));
    // Taken before clear(), which resets it to -1. On the first call the combo is empty and the
    // index is already -1, so the default 1 applies; later calls put the old index back.
    const int unit = cbUnit->currentIndex();
    cbUnit->clear();
    cbUnit->addItems(tas::loadTexts(QStringLiteral("TAS51001"), 39, 4));
    cbUnit->setCurrentIndex(unit < 0 ? 1 : unit);
    const QStringList dates = tas::loadTexts(QStringLiteral("TASS0001"), 19, 6);
    const int total = cbTotal->currentIndex();
    const int finish = cbFinish->currentIndex();
    cbTotal->clear();
    cbTotal->addItems(dates);
    cbFinish->clear();
    cbFinish->addItems(dates);
    // First-time defaults are entry 0 for cbTotal and entry 5 for cbFinish, the last of the six
    // texts.
    cbTotal->setCurrentIndex(total < 0 ? 0 : total);
    cbFinish->setCurrentIndex(finish < 0 ? 5 : finish);
    dxDBGrid1->reloadCaptions();
}

// Copies the stored parameters into the controls. The text boxes take their values unchanged; a
// check box is ticked only for exactly "Y", so an empty or unknown value reads as off.
void TTasS00_01Form::loadParams()
{
    ck::Connection &db = tas::db();
    const auto param = [&](const char *key) { return Commfun::GetSysParams(db, QString::fromLatin1(key)); };
    bool ok = false;
    // An empty or non-numeric value leaves ok false, and a number outside the list fails the range
    // check; in both cases the entry chosen by SetInterface stays selected.
    const int unit = param("TAS0001").toInt(&ok);
    if (ok && unit >= 0 && unit < cbUnit->count())
        cbUnit->setCurrentIndex(unit);
    edtDay->setText(param("TAS0002"));
    edtWeek->setText(param("TAS0003"));
    edtMonth->setText(param("TAS0004"));
    cbChangeUnit->setChecked(param("TAS0005") == QLatin1String("Y"));
    edtHight->setText(param("TAS0006"));
    edtLow->setText(param("TAS0007"));
    edtDefault->setText(param("TAS0008"));
    cbDelete->setChecked(param("TAS0009") == QLatin1String("Y"));
    cbStatus->setChecked(param("TAS0010") == QLatin1String("Y"));
    cbUpdate->setChecked(param("TAS0014") == QLatin1String("Y"));
    cbHours->setChecked(param("TAS0015") == QLatin1String("Y"));
    cbItems->setChecked(param("TAS0016") == QLatin1String("Y"));

    const QList<int> finished = tas::parseFinishedStates(param("TAS0011"));
    // Closed and created anew, so rows of an earlier load do not remain beside the new ones.
    adsTas120.close();
    adsTas120.createDataSet();
    // Keeps the grid quiet while rows are added one by one; enableControls below lets it show them
    // all together.
    adsTas120.disableControls();
    for (const QVariantList &r : tas::stateRows(db)) {
        const int id = r.at(0).toInt();
        // The values follow the order of the addField calls: FSel, FNo, FName, FRemark. FSel is
        // true when the state's id occurs in TAS0011.
        adsTas120.appendRecord({finished.contains(id), id, r.at(1), r.at(2)});
    }
    adsTas120.enableControls();
    adsTas120.first();

    // The parameter is translated to a column name, with T510_006 or T510_028 handed over as the
    // default, and the name is then looked up in taskDateColumns to get the index. The combo
    // entries must therefore keep the order of that list.
    const QString total = tas::taskDateColumn(param("TAS0012"), QStringLiteral("T510_006"));
    const QString finish = tas::taskDateColumn(param("TAS0013"), QStringLiteral("T510_028"));
    cbTotal->setCurrentIndex(int(tas::taskDateColumns().indexOf(total)));
    cbFinish->setCurrentIndex(int(tas::taskDateColumns().indexOf(finish)));

    tas::fillCombo(cbClass, tas::choiceSql(tas::Choice::LeafCategories));
    tas::selectComboId(cbClass, param("TAS0017"));
}

void TTasS00_01Form::toggleState()
{
    // Without an open data set or a current row there is nothing to flip, as with a space pressed
    // in an empty grid.
    if (!adsTas120.isActive() || adsTas120.row() < 0)
        return;
    adsTas120.edit();
    adsTas120.setValue(QStringLiteral("FSel"), !adsTas120.value(QStringLiteral("FSel")).toBool());
    adsTas120.post();
}

// Saves every parameter, also those the user did not touch. If a number box fails the check, the
// method ends before anything is written and the dialog stays open.
void TTasS00_01Form::bbtnOkClick()
{
    if (!ck::checkNumberBoxes(this))
        return;
    ck::Connection &db = tas::db();
    QList<int> finished;
    // Reads by row number, which leaves the current row of the grid where it is.
    for (int row = 0; row < adsTas120.recordCount(); ++row) {
        if (adsTas120.value(row, QStringLiteral("FSel")).toBool())
            finished.append(adsTas120.value(row, QStringLiteral("FNo")).toInt());
    }
    // Without a selected category the id is invalid, and "-1" is stored in its place below.
    const QVariant category = tas::comboId(cbClass);
    // Combos are stored by index: the third entry, index 2, becomes "2". qMax turns the -1 of an
    // empty selection into 0, so no negative index is stored for them.
    const QList<QPair<QString, QString>> values{
        {QStringLiteral("TAS0001"), QString::number(qMax(0, cbUnit->currentIndex()))},
        {QStringLiteral("TAS0002"), edtDay->text()},
        {QStringLiteral("TAS0003"), edtWeek->text()},
        {QStringLiteral("TAS0004"), edtMonth->text()},
        {QStringLiteral("TAS0005"), yn(cbChangeUnit)},
        {QStringLiteral("TAS0006"), edtHight->text()},
        {QStringLiteral("TAS0007"), edtLow->text()},
        {QStringLiteral("TAS0008"), edtDefault->text()},
        {QStringLiteral("TAS0009"), yn(cbDelete)},
        {QStringLiteral("TAS0010"), yn(cbStatus)},
        {QStringLiteral("TAS0011"), tas::formatFinishedStates(finished)},
        {QStringLiteral("TAS0012"), QString::number(qMax(0, cbTotal->currentIndex()))},
        {QStringLiteral("TAS0013"), QString::number(qMax(0, cbFinish->currentIndex()))},
        {QStringLiteral("TAS0014"), yn(cbUpdate)},
        {QStringLiteral("TAS0015"), yn(cbHours)},
        {QStringLiteral("TAS0016"), yn(cbItems)},
        {QStringLiteral("TAS0017"), category.isValid() ? category.toString() : QStringLiteral("-1")},
    };
    {
        // The commit is reached only after all the keys have been written. The inner block ends
        // the transaction before the session values are read again.
        ck::Transaction t(db);
        for (const auto &[key, value] : values)
            Commfun::SetSysParams(db, key, value);
        t.commit();
    }
    // Comes after the commit, so the session takes over the values just stored.
    tas::loadTaskSessionParams(db);
    Commfun::ShowMsg(QStringLiteral("UMS10000051"), 0);
    setQueryAgain(true);
    accept();
}
