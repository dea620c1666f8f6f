/*
 * Edits one operation type: how it affects quantity, which related document it uses, its in/out
 * type, what is entered with it and how it is posted. OpenData or the constructor fills the
 * controls through setValues, applyEnabling locks those that do not apply, and SaveData turns them
 * back into an OperationType for inv::saveType. The choices are stored as button ids and combo
 * positions, so the order in which they are built is part of the data. FCode and FId identify the
 * stored type between saves, and FMode decides whether OK closes the dialog or offers another
 * type.
 */
#include "Inv550_02.h"

#include "InvForms.h"
#include "InvTexts.h"

#include "corekit/base/Colour.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/ui/DialogButtons.h"
#include "corekit/ui/VeSelData.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TInv550_02Form);

using inv::text;

namespace {

// Each button's id is its position in ids, and that id is the value loaded and saved, so
// reordering the texts would change the meaning of stored types. The group is returned through the
// reference and owned by the box.
QGroupBox *radioGroup(QWidget *parent, const char *name, QButtonGroup *&buttons, const QStringList &ids)
{
    auto *box = new QGroupBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(box);
    buttons = new QButtonGroup(box);
    for (int i = 0; i < ids.size(); ++i) {
        auto *b = new QRadioButton(Commfun::GetDBString(ids.at(i), 1), box);
        buttons->addButton(b, i);
        layout->addWidget(b);
    }
    return box;
}

QStringList idsFrom(std::initializer_list<const char *> ids)
{
    QStringList out;
    for (const char *id : ids)
        out << QString::fromLatin1(id);
    return out;
}

} // namespace

TInv550_02Form::TInv550_02Form(QWidget *parent) : TBas100_01Form(QStringLiteral("INV550"), parent)
{
    setEnterMovesFocus(true);
    auto *outer = new QVBoxLayout(this);
    auto *top = new QFormLayout;
    edtCode = new QLineEdit(this);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtCode->setMaxLength(10);
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(30);
    const auto label = [this](const char *id, QWidget *buddy) {
        auto *l = new QLabel(text(id), this);
        l->setBuddy(buddy);
        return l;
    };
    top->addRow(label("INV55002002", edtCode), edtCode);
    top->addRow(label("INV55002003", edtName), edtName);
    outer->addLayout(top);

    auto *groups = new QHBoxLayout;
    rgQty = radioGroup(this, "rgQty", rgQtyButtons,
                       idsFrom({"INV55002009", "INV55002010", "INV55002011", "INV55002012", "INV55002024"}));
    // The fifth entry gets id 4, the value applyEnabling tests before it unlocks the in/out type.
    rgOrder = radioGroup(this, "rgOrder", rgOrderButtons,
                         idsFrom({"INV55002013", "INV55002014", "INV55002015", "INV55002016", "INV55002023"}));
    groups->addWidget(rgQty);
    groups->addWidget(rgOrder);
    outer->addLayout(groups);

    gbDRType = new QGroupBox(this);
    gbDRType->setObjectName(QStringLiteral("gbDRType"));
    auto *dr = new QHBoxLayout(gbDRType);
    edtDRType = new QLineEdit(gbDRType);
    edtDRType->setObjectName(QStringLiteral("edtDRType"));
    edtDRType->setMaxLength(10);
    lblDRType = label("INV55002026", edtDRType);
    sbDRType = new QToolButton(gbDRType);
    sbDRType->setObjectName(QStringLiteral("sbDRType"));
    sbDRType->setText(QStringLiteral("..."));
    sbDRType->setAccessibleName(text("INV55002026"));
    edtDRTypeName = new QLineEdit(gbDRType);
    edtDRTypeName->setObjectName(QStringLiteral("edtDRTypeName"));
    edtDRTypeName->setReadOnly(true);
    dr->addWidget(lblDRType);
    dr->addWidget(edtDRType);
    dr->addWidget(sbDRType);
    dr->addWidget(edtDRTypeName, 1);
    outer->addWidget(gbDRType);

    gbInput = new QGroupBox(this);
    gbInput->setObjectName(QStringLiteral("gbInput"));
    auto *input = new QFormLayout(gbInput);
    cbObject = new QComboBox(gbInput);
    cbObject->setObjectName(QStringLiteral("cbObject"));
    // The four positions, 0 to 3, are the stored object kinds.
    cbObject->addItems({text("INV55002029"), text("INV55002030"), text("INV55002031"), text("INV55002032")});
    edtRefName = new QLineEdit(gbInput);
    edtRefName->setObjectName(QStringLiteral("edtRefName"));
    edtRefName->setMaxLength(30);
    input->addRow(label("INV55002028", cbObject), cbObject);
    input->addRow(label("INV55002033", edtRefName), edtRefName);
    outer->addWidget(gbInput);

    auto *posting = new QGridLayout;
    cbAccount = new QCheckBox(text("INV55002006"), this);
    cbAccount->setObjectName(QStringLiteral("cbAccount"));
    cbType = new QComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    // Adds six texts, INV55002017 to INV55002022, at positions 0 to 5; the position is stored as
    // the account source.
    for (int i = 17; i <= 22; ++i)
        cbType->addItem(Commfun::GetDBString(QStringLiteral("INV550020%1").arg(i), 1));
    edtAccID = new QLineEdit(this);
    edtAccID->setObjectName(QStringLiteral("edtAccID"));
    edtAccID->setReadOnly(true);
    sbAccID = new QToolButton(this);
    sbAccID->setObjectName(QStringLiteral("sbAccID"));
    sbAccID->setText(QStringLiteral("..."));
    sbAccID->setAccessibleName(text("INV55002008"));
    posting->addWidget(cbAccount, 0, 0, 1, 3);
    posting->addWidget(label("INV55002007", cbType), 1, 0);
    posting->addWidget(cbType, 1, 1, 1, 2);
    posting->addWidget(label("INV55002008", edtAccID), 2, 0);
    posting->addWidget(edtAccID, 2, 1);
    posting->addWidget(sbAccID, 2, 2);
    outer->addLayout(posting);

    const ck::DialogButtons buttons = ck::addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    bbtnOk->setText(text("INV55002034"));
    bbtnExit->setText(text("INV55002035"));

    // Only the statements are set here; each query gets its connection and is opened when its
    // picker button is clicked.
    ADOQuery1.setSQL(inv::inOutCandidatesSql());
    qryGld150.setSQL(inv::contraAccountsSql());
    connect(bbtnOk, &QPushButton::clicked, this, [this] { runAction([this] { bbtnOkClick(); }); });
    connect(sbDRType, &QToolButton::clicked, this, [this] { runAction([this] { sbDRTypeClick(); }); });
    connect(sbAccID, &QToolButton::clicked, this, [this] { runAction([this] { sbAccIDClick(); }); });
    connect(edtDRType, &QLineEdit::editingFinished, this, [this] { runAction([this] { edtDRTypeExit(); }); });
    connect(cbAccount, &QCheckBox::toggled, this, [this] { applyEnabling(); });
    connect(cbType, &QComboBox::currentIndexChanged, this, [this] { applyEnabling(); });
    // Switching buttons reports both the old and the new one. applyEnabling works from the current
    // state, so running it twice changes nothing further.
    connect(rgOrderButtons, &QButtonGroup::idToggled, this, [this] { applyEnabling(); });

    // This has to follow the creation of all controls and both button groups, since setValues and
    // applyEnabling use them.
    setValues(inv::OperationType{});
    SetInterface();
    FMode = QStringLiteral("ADD");
}

void TInv550_02Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(text("INV55002001"));
    rgQty->setTitle(text("INV55002004"));
    rgOrder->setTitle(text("INV55002005"));
    gbDRType->setTitle(text("INV55002025"));
    gbInput->setTitle(text("INV55002027"));
}

// Copies a type into the controls. An effect or relation without a matching button leaves the
// present choice alone, and combo positions are clamped, so an account source of 9 would show
// position 5.
void TInv550_02Form::setValues(const inv::OperationType &t)
{
    edtCode->setText(t.code);
    edtName->setText(t.name);
    if (QAbstractButton *b = rgQtyButtons->button(t.effect))
        b->setChecked(true);
    if (QAbstractButton *b = rgOrderButtons->button(t.related))
        b->setChecked(true);
    cbAccount->setChecked(t.post);
    cbType->setCurrentIndex(std::clamp(t.accountSource, 0, 5));
    edtAccID->setText(t.contraAccount);
    edtDRType->setText(t.inOutCode);
    edtDRTypeName->clear();
    // The type holds only the in/out code, so the name beside it is looked up; it stays blank if
    // the code is not found.
    if (!t.inOutCode.isEmpty())
        if (const auto c = inv::loadType(inv::db(), t.inOutCode))
            edtDRTypeName->setText(c->name);
    cbObject->setCurrentIndex(std::clamp(t.objectKind, 0, 3));
    edtRefName->setText(t.refLabel);
    // Setting a value that is already there emits no signal, so the enabling is worked out again
    // explicitly.
    applyEnabling();
}

// Derives the locks from the current choices. The account can be picked only while posting is
// ticked and the account source is position 0: with posting ticked and position 3, both the field
// and its button are off. The in/out type needs relation 4. A type in use has its four group boxes
// locked as well, which also disables the controls inside them.
void TInv550_02Form::applyEnabling()
{
    // This comes first because the next line reads whether cbType is enabled.
    cbType->setEnabled(cbAccount->isChecked());
    const bool custom = cbType->isEnabled() && cbType->currentIndex() == 0;
    edtAccID->setEnabled(custom);
    sbAccID->setEnabled(custom);
    const bool inOut = rgOrderButtons->checkedId() == 4;
    edtDRType->setEnabled(inOut);
    sbDRType->setEnabled(inOut);
    lblDRType->setEnabled(inOut);
    for (QLineEdit *e : {edtAccID, edtDRType})
        e->setStyleSheet(e->isEnabled() ? QString() : QStringLiteral("background: palette(window)"));
    // What the ledger recorded under a type in use stays.
    for (QWidget *w : {static_cast<QWidget *>(rgQty), static_cast<QWidget *>(rgOrder), static_cast<QWidget *>(gbDRType),
                       static_cast<QWidget *>(gbInput)})
        w->setEnabled(!m_inUse);
}

// An empty code starts a new type; any other loads that type for changing. The identity and the
// in-use flag are reset first, so nothing from an earlier type carries over.
void TInv550_02Form::OpenData(const QString &code)
{
    FMode = code.isEmpty() ? QStringLiteral("ADD") : QStringLiteral("UPD");
    FCode.clear();
    FId = 0;
    m_inUse = false;
    if (FMode == QLatin1String("UPD")) {
        if (const auto t = inv::loadType(inv::db(), code)) {
            FId = t->id;
            FCode = t->code;
            // Set before setValues, which ends in applyEnabling and so already needs the flag.
            m_inUse = inv::typeInUse(inv::db(), t->id);
            setValues(*t);
        }
    }
    applyEnabling();
}

QWidget *TInv550_02Form::controlOf(const QString &field)
{
    if (field == QLatin1String("I550_002"))
        return edtCode;
    if (field == QLatin1String("I550_003"))
        return edtName;
    // The account field is read-only, so the button that fills it is returned instead.
    if (field == QLatin1String("I550_008"))
        return sbAccID;
    if (field == QLatin1String("I550_009"))
        return edtDRType;
    // Every other field name leads to the reference label.
    return edtRefName;
}

bool TInv550_02Form::SaveData()
{
    inv::OperationType t;
    t.id = FId;
    t.code = edtCode->text();
    t.name = edtName->text();
    // checkedId gives -1 when no button is checked; that becomes 0, as it does for the relation
    // below.
    t.effect = std::max(rgQtyButtons->checkedId(), 0);
    t.related = std::max(rgOrderButtons->checkedId(), 0);
    t.post = cbAccount->isChecked();
    t.accountSource = cbType->currentIndex();
    t.contraAccount = edtAccID->text();
    // The code field keeps its text while disabled, so the text is passed only when the field
    // applies.
    t.inOutCode = edtDRType->isEnabled() ? edtDRType->text().trimmed() : QString();
    t.objectKind = cbObject->currentIndex();
    t.refLabel = edtRefName->text();
    // FCode is the code the type was last loaded or saved under and t.code the one now typed, so a
    // changed code reaches saveType as both old and new. FCode is empty for a new type.
    const inv::TypeSave r = inv::saveType(inv::db(), FCode, t);
    if (!r.ok()) {
        inv::showProblems(r.problems, [this](const inv::Problem &p) { return controlOf(p.field); });
        return false;
    }
    // Set after each successful save, so the calling list learns of it even if the dialog is later
    // left without OK.
    setQueryAgain(true);
    // Code and id are taken over so that a further save addresses the type just stored.
    FCode = t.code;
    FId = r.id;
    return true;
}

// A failed save leaves the dialog open with its entries. When updating, a successful save closes
// it; when adding, the user is asked whether to enter another type, with No as the default.
void TInv550_02Form::bbtnOkClick()
{
    if (!SaveData())
        return;
    if (FMode == QLatin1String("UPD")) {
        accept();
        return;
    }
    if (Commfun::ShowDialog(QString::fromLatin1(inv::texts::kTypeAddAnother), 0, ck::kDefaultNo) == ck::kAnswerYes) {
        // The next type starts afresh; in/out type, object kind and label stay.
        edtCode->clear();
        edtName->clear();
        edtAccID->clear();
        // The next type starts with effect 1, relation 0, no posting and account source 0. FMode
        // stays "ADD", so the question comes again after the next save.
        rgQtyButtons->button(1)->setChecked(true);
        rgOrderButtons->button(0)->setChecked(true);
        cbAccount->setChecked(false);
        cbType->setCurrentIndex(0);
        FCode.clear();
        // The old identity has to go, or the next save would address the type just stored.
        FId = 0;
        applyEnabling();
        edtCode->setFocus(Qt::OtherFocusReason);
    } else {
        // The dialog stays on the saved type; saving it again changes it.
        FMode = QStringLiteral("UPD");
    }
}

void TInv550_02Form::sbDRTypeClick()
{
    edtDRType->setFocus(Qt::OtherFocusReason);
    ADOQuery1.setConnection(&inv::db());
    ADOQuery1.open();
    ck::TVeSelDataForm picker(this);
    // The picker works on the query itself, so after OK the chosen code and name are read from its
    // current row. Leaving it any other way changes neither field.
    picker.OpenSelData(&ADOQuery1);
    if (picker.ShowModal() == ck::kModalOk) {
        edtDRType->setText(ADOQuery1.value(QStringLiteral("I550_002")).toString());
        edtDRTypeName->setText(ADOQuery1.value(QStringLiteral("I550_003")).toString());
    }
}

// Checks a typed code when editing ends. Only types with effect 1 or 2 are accepted: a code whose
// type has effect 3 is refused just like an unknown one. An accepted code is replaced by its
// stored spelling and its name is shown.
void TInv550_02Form::edtDRTypeExit()
{
    const QString code = edtDRType->text().trimmed();
    if (code.isEmpty())
        return;
    const std::optional<inv::OperationType> t = inv::loadType(inv::db(), code);
    if (t && (t->effect == 1 || t->effect == 2)) {
        edtDRType->setText(t->code);
        edtDRTypeName->setText(t->name);
        return;
    }
    // Cleared before the message, so a further editingFinished finds an empty code and returns at
    // once.
    edtDRType->clear();
    edtDRTypeName->clear();
    Commfun::ShowMsg(QString::fromLatin1(inv::texts::kTypeInOutBad), 0);
    edtDRType->setFocus(Qt::OtherFocusReason);
}

void TInv550_02Form::sbAccIDClick()
{
    qryGld150.setConnection(&inv::db());
    qryGld150.open();
    ck::TVeSelDataForm picker(this);
    picker.OpenSelData(&qryGld150);
    // Only the account code is taken over, and only after OK; edtAccID is read-only, so this is
    // how the user changes it.
    if (picker.ShowModal() == ck::kModalOk)
        edtAccID->setText(qryGld150.value(QStringLiteral("G150_002")).toString());
}
