/*
 * Holds what the dormitory forms share: captions, pickers, code lookups and the making of edit
 * boxes. A code reaches a box in two ways, typed and checked on leaving it, or taken from a modal
 * picker, and both ways write the stored code and, where there is a box for it, the name. The room
 * chooser adds one piece of state, the dormitory id, which must be set before rooms are looked up
 * or picked. Lookups and pickers use the one connection that db() returns.
 */
#include "RabForms.h"

#include "RabTexts.h"

#include "corekit/base/TextStore.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/VeSelData.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

namespace rab {

namespace {

// Lets F4 in an edit act as a click on its picker button. The edit is the parent, so the filter is
// deleted with it and needs no other owner.
class F4Clicks : public QObject
{
public:
    F4Clicks(QLineEdit *edit, QToolButton *button) : QObject(edit), m_button(button) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F4) {
            // The key is swallowed even when the button is disabled, so F4 never reaches the edit.
            if (m_button->isEnabled())
                m_button->click();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QToolButton *m_button;
};

} // namespace

ck::Connection &db()
{
    return ck::SYSDM()->ADOC;
}

QString caption(const char *textId)
{
    return Commfun::GetDBString(QString::fromLatin1(textId), 1);
}

void clickOnF4(QLineEdit *edit, QToolButton *button)
{
    edit->installEventFilter(new F4Clicks(edit, button));
}

// Opens the lookup afresh, so the picker shows current rows, and lets the user move within that
// same query. After true the caller reads the chosen row from lookup; after false its position
// means nothing, as the user may have moved before cancelling.
bool pickRow(QWidget *parent, ck::Query &lookup, const QString &sql, const QVariantList &params,
             const QList<ck::GridColumn> &columns)
{
    lookup.open(sql, params);
    ck::TVeSelDataForm picker(parent);
    picker.OpenSelData(&lookup, nullptr, columns);
    return picker.ShowModal() == ck::kModalOk && !lookup.isEmpty() && lookup.row() >= 0;
}

void fillCaptions(QComboBox *combo, const QList<std::pair<const char *, int>> &items)
{
    // Clearing loses the selection, so the index is put back, which relies on the items keeping
    // their order. On the first call the index is -1; restoring it undoes the selection Qt makes
    // when an item enters an empty combo box.
    const int current = combo->currentIndex();
    combo->clear();
    for (const auto &[textId, value] : items)
        combo->addItem(caption(textId), value);
    combo->setCurrentIndex(current);
}

// Returns the stored number of the selected item, or none when nothing is selected or the item
// carries no data.
int comboValue(const QComboBox *combo, int none)
{
    const QVariant v = combo->currentIndex() >= 0 ? combo->itemData(combo->currentIndex()) : QVariant();
    return v.isValid() ? v.toInt() : none;
}

QString captionOf(const QList<std::pair<const char *, int>> &items, const QVariant &value)
{
    // NULL has to be caught first: toInt would turn it into 0, which could match an item stored as
    // 0.
    if (!value.isValid() || value.isNull())
        return QString();
    for (const auto &[textId, stored] : items)
        if (value.toInt() == stored)
            return caption(textId);
    return QString();
}

QString checkOutMark(const QVariant &flag)
{
    // NULL converts to 0 and so counts as not checked out.
    return flag.toInt() != 0 ? QStringLiteral("\u221A") : QString();
}

void showProblem(const Problem &problem, const QString &fieldCaption, QWidget *focus)
{
    // These texts take the caption of the box as their argument. Other problems, and these when no
    // caption is given, are shown by the text alone.
    static const QStringList aboutABox{texts::kRequired, texts::kCodeTaken, texts::kNotANumber, texts::kTooLarge};
    if (aboutABox.contains(problem.textId) && !fieldCaption.isEmpty())
        ck::showAbout(ck::Message::Kind::Info, problem.textId, fieldCaption);
    else
        Commfun::ShowMsg(problem.textId, 0);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

// --- dormitory and room boxes -------------------------------------------------------

RoomChooser::RoomChooser() : qryDorms(&db()), qryRooms(&db()) {}

// Keeps plain pointers to the form's widgets. The code boxes must not be null, as they are used
// unchecked; the name boxes may be.
void RoomChooser::setBoxes(const Boxes &boxes, const Captions &captions)
{
    m_boxes = boxes;
    m_captions = captions;
}

// An empty box passes without a lookup and keeps the id held so far. A code that is not found also
// leaves id and name alone, shows the message and returns the focus. Only a match changes the
// state, and the box then gets the code as stored in place of the typed one.
bool RoomChooser::leaveDormitory()
{
    if (m_boxes.dormitory->text().trimmed().isEmpty())
        return true;
    const auto found = dormitoryByCode(db(), m_boxes.dormitory->text());
    if (!found) {
        Commfun::ShowMsg(QString::fromLatin1(texts::kNoDormitory), 0);
        m_boxes.dormitory->setFocus();
        return false;
    }
    m_dormitory = found->id;
    m_boxes.dormitory->setText(found->code);
    if (m_boxes.dormitoryName)
        m_boxes.dormitoryName->setText(found->description);
    return true;
}

bool RoomChooser::leaveRoom()
{
    if (m_boxes.room->text().trimmed().isEmpty())
        return true;
    // The same room code can exist in several dormitories, so the search is limited to the
    // remembered id. The dormitory must therefore be settled first.
    const auto found = roomByCode(db(), m_dormitory, m_boxes.room->text());
    if (!found) {
        Commfun::ShowMsg(QString::fromLatin1(texts::kNoRoom), 0);
        m_boxes.room->setFocus();
        return false;
    }
    m_boxes.room->setText(found->code);
    if (m_boxes.roomName)
        m_boxes.roomName->setText(found->specification);
    return true;
}

bool RoomChooser::pickDormitory(QWidget *parent)
{
    if (!pickRow(parent, qryDorms, dormitoryPickerSql(), {},
                 {{"R100_002", m_captions.dormitoryCode, 90}, {"R100_003", m_captions.dormitoryName, 160}}))
        return false;
    // setText does not emit editingFinished, so the id has to be taken from the picked row here;
    // otherwise a room picked next would come from the previous dormitory.
    m_dormitory = qryDorms.value(QStringLiteral("R100_001")).toLongLong();
    m_boxes.dormitory->setText(qryDorms.value(QStringLiteral("R100_002")).toString());
    if (m_boxes.dormitoryName)
        m_boxes.dormitoryName->setText(qryDorms.value(QStringLiteral("R100_003")).toString());
    m_boxes.dormitory->setFocus();
    return true;
}

bool RoomChooser::pickRoom(QWidget *parent)
{
    // The remembered id is the query's only parameter, so the picker offers the rooms of that
    // dormitory.
    if (!pickRow(parent, qryRooms, roomPickerSql(), {m_dormitory},
                 {{"R110_003", m_captions.roomCode, 90}, {"R110_004", m_captions.roomName, 160}}))
        return false;
    m_boxes.room->setText(qryRooms.value(QStringLiteral("R110_003")).toString());
    if (m_boxes.roomName)
        m_boxes.roomName->setText(qryRooms.value(QStringLiteral("R110_004")).toString());
    m_boxes.room->setFocus();
    return true;
}

// The form passes in its own boxes, so no state is kept here. True means that the box may be left,
// either empty or with a known employee; on false nothing but the focus has changed.
bool leaveEmployee(QLineEdit *code, QLineEdit *name)
{
    if (code->text().trimmed().isEmpty())
        return true;
    const auto found = employeeByCode(db(), code->text());
    if (!found) {
        Commfun::ShowMsg(QString::fromLatin1(texts::kNoEmployee), 0);
        code->setFocus();
        return false;
    }
    code->setText(found->code);
    name->setText(found->name);
    return true;
}

bool pickEmployee(QWidget *parent, ck::Query &lookup, QLineEdit *code, QLineEdit *name, const char *codeCaption,
                  const char *nameCaption)
{
    // The query brings its own parameters, and both have to be passed on together. The lookup
    // belongs to the calling form and must outlive the picker.
    const ck::SqlFragment employees = employeePickerQuery();
    if (!pickRow(parent, lookup, employees.sql, employees.params,
                 {{"H150_002", codeCaption, 90}, {"H150_003", nameCaption, 140}}))
        return false;
    code->setText(lookup.value(QStringLiteral("H150_002")).toString());
    name->setText(lookup.value(QStringLiteral("H150_003")).toString());
    code->setFocus();
    return true;
}

// --- boxes -----------------------------------------------------------------------------

QLineEdit *makeText(const char *name, int maxLength)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    ck::limitText(edit, maxLength);
    return edit;
}

// Counts, areas, consumptions, costs and prices of the dormitory are never
// negative; the bound column gives the decimals and digits.
QLineEdit *makeInteger(const char *name)
{
    QLineEdit *edit = makeText(name, 0);
    ck::makeNumberBox(edit, ck::NumberRule::integer());
    return edit;
}

QLineEdit *makeNumber(const char *name)
{
    QLineEdit *edit = makeText(name, 0);
    ck::makeNumberBox(edit, ck::NumberRule::decimal(4));
    return edit;
}

QLineEdit *makeMoney(const char *name)
{
    QLineEdit *edit = makeText(name, 0);
    ck::makeNumberBox(edit, ck::NumberRule::decimal(2));
    return edit;
}

// Builds edit, button and name box in one row widget. The row has no parent yet, so the caller has
// to place it in a layout or window that takes ownership; it is reached as the parent of box.edit.
CodeBox makeCodeBox(const char *editName, const char *buttonName, int maxLength)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    CodeBox box;
    box.edit = new QLineEdit(row);
    box.edit->setObjectName(QString::fromLatin1(editName));
    box.edit->setMaxLength(maxLength);
    box.button = new QToolButton(row);
    box.button->setObjectName(QString::fromLatin1(buttonName));
    box.button->setText(QStringLiteral("..."));
    box.button->setAccessibleName(caption("CKU10004001"));
    box.button->setFocusPolicy(Qt::NoFocus);
    box.name = new QLineEdit(row);
    // The name box is named after its edit, so "Edit1" gives "Edit1Name".
    box.name->setObjectName(QString::fromLatin1(editName) + QStringLiteral("Name"));
    box.name->setReadOnly(true);
    // The name only follows the code, so it takes no focus and the Tab key goes from the code box
    // straight to the next field.
    box.name->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(box.edit, 1);
    layout->addWidget(box.button);
    layout->addWidget(box.name, 2);
    clickOnF4(box.edit, box.button);
    return box;
}

} // namespace rab
