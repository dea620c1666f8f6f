// What the dormitory forms share: a list with an edit page whose rows are
// written by the module's rules (not by the list query), code boxes with
// their pickers, and the report variables each form answers.
//
// RecordForm<Base> runs the base form's save and delete, but the write is
// the rules': TableBeforePost hands the boxes to saveRecord() inside the
// base's transaction and shows the first problem (focus on its box);
// TableAfterPost reads the list again and stays on the saved row. Delete
// asks, then calls deleteRecord(). The list query has no update table, so
// the base never writes a row itself.
#pragma once

#include "RabRules.h"

#include "corekit/base/Connection.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Query.h"
#include "corekit/ui/Bas200_01.h"
#include "corekit/ui/Bas200_More.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include <functional>

class QComboBox;

namespace rab {

// The account-set connection of the forms.
ck::Connection &db();
// The caption of a text id.
QString caption(const char *textId);

// Column formats of the lists.
inline const QString kDateFormat = QStringLiteral("yyyy-mm-dd");
inline const QString kMoneyFormat = QStringLiteral("#,##0.00");
// A unit price shows the decimals it keeps (up to four).
inline const QString kPriceFormat = QStringLiteral("#,##0.00##");
inline const QString kNumberFormat = QStringLiteral("#,##0.##");

// A report variable answered with the caption of a text id.
struct ReportVariable
{
    const char *name;
    const char *textId;
};

// A code box of an edit page: the code typed or picked, its picker button
// and the read-only box that names the chosen row.
struct CodeBox
{
    QLineEdit *edit = nullptr;
    QToolButton *button = nullptr;
    QLineEdit *name = nullptr;
};

// F4 in `edit` clicks `button`.
void clickOnF4(QLineEdit *edit, QToolButton *button);

// Opens the record picker over `lookup`, read again with `sql` and
// `params`; true when the user chose a row, which is then current.
bool pickRow(QWidget *parent, ck::Query &lookup, const QString &sql, const QVariantList &params,
             const QList<ck::GridColumn> &columns);

// A combo of captions whose items carry the stored values.
void fillCaptions(QComboBox *combo, const QList<std::pair<const char *, int>> &items);
// The stored value of the chosen item; `none` when nothing is chosen.
int comboValue(const QComboBox *combo, int none);
// The caption of a stored value among `items`; empty for any other value.
QString captionOf(const QList<std::pair<const char *, int>> &items, const QVariant &value);

// What a printed list shows for a housing row's check-out flag.
QString checkOutMark(const QVariant &flag);

// Shows a rule's problem: messages about one box name the box's caption.
void showProblem(const Problem &problem, const QString &fieldCaption, QWidget *focus);

// The dormitory and room code boxes of a form. Leaving a box finds the
// code (ignoring case) and shows it as stored with its name, or says that
// nothing matches and keeps the focus there; the room is found among the
// rooms of the dormitory chosen last, and its picker offers only those.
class RoomChooser
{
public:
    struct Boxes
    {
        QLineEdit *dormitory = nullptr;
        QLineEdit *dormitoryName = nullptr;   // may be null
        QLineEdit *room = nullptr;
        QLineEdit *roomName = nullptr;        // may be null
    };
    // Caption ids of the pickers' columns: dormitory code and description,
    // room code and specification.
    struct Captions
    {
        const char *dormitoryCode;
        const char *dormitoryName;
        const char *roomCode;
        const char *roomName;
    };

    RoomChooser();
    void setBoxes(const Boxes &boxes, const Captions &captions);

    ck::Query qryDorms;   // the dormitory picker's rows
    ck::Query qryRooms;   // the rooms of the dormitory chosen last

    qint64 dormitory() const { return m_dormitory; }
    // The dormitory of the row shown (the room box then looks there).
    void setDormitory(qint64 id) { m_dormitory = id; }

    // False when the code matched nothing (empty boxes pass).
    bool leaveDormitory();
    bool leaveRoom();
    // The pickers; true when a row was chosen (the box then has the focus).
    bool pickDormitory(QWidget *parent);
    bool pickRoom(QWidget *parent);

private:
    Boxes m_boxes;
    Captions m_captions{};
    qint64 m_dormitory = 0;
};

// The employee code box: leaving it finds the number (ignoring case) and
// shows it as stored with the name, or says that nothing matches and keeps
// the focus there (empty boxes pass); the picker lists every employee.
bool leaveEmployee(QLineEdit *code, QLineEdit *name);
bool pickEmployee(QWidget *parent, ck::Query &lookup, QLineEdit *code, QLineEdit *name, const char *codeCaption,
                  const char *nameCaption);

// Boxes of the edit pages: a text, a whole number or a decimal number
// (with the digit filter), named for the tests and the layouts.
QLineEdit *makeText(const char *name, int maxLength);
QLineEdit *makeInteger(const char *name);
QLineEdit *makeNumber(const char *name);
// An amount kept to the cent (costs, meal amounts).
QLineEdit *makeMoney(const char *name);
// The code box widgets in a row of their own (the row is edit's parent).
CodeBox makeCodeBox(const char *editName, const char *buttonName, int maxLength);

template<class Base>
class RecordForm : public Base
{
public:
    using Base::Base;

    void TableBeforePost() override
    {
        Base::TableBeforePost();
        const SaveResult result = saveRecord();
        if (!result.ok()) {
            showFirst(result.problems);
            ck::abortAction();
        }
        m_savedId = result.id;
    }

    void TableAfterPost() override
    {
        Base::TableAfterPost();
        this->ADOQuery1.requery();
        this->ADOQuery1.locate(m_keyField, m_savedId);
    }

    void DeleteEvent() override
    {
        // The base asks first; with no update table it writes nothing.
        Base::DeleteEvent();
        const Problems problems = deleteRecord(this->ADOQuery1.value(m_keyField).toLongLong());
        if (!problems.isEmpty()) {
            showFirst(problems);
            ck::abortAction();
        }
    }

    void ReportGetValue(const QString &name, QVariant &value) override
    {
        Base::ReportGetValue(name, value);
        for (const ReportVariable &v : std::as_const(m_reportVariables)) {
            if (name.compare(QLatin1String(v.name), Qt::CaseInsensitive) == 0) {
                value = caption(v.textId);
                return;
            }
        }
    }

protected:
    virtual SaveResult saveRecord() = 0;
    virtual Problems deleteRecord(qint64 id) = 0;

    // The id of the row being edited; 0 for a new row.
    qint64 editedId() const
    {
        return this->mode() == Base::EditMode::Update ? this->ADOQuery1.value(m_keyField).toLongLong() : 0;
    }

    void applyRights() override
    {
        Base::applyRights();
        const bool editing = this->mode() != Base::EditMode::Browse;
        for (QWidget *w : std::as_const(m_whileEditing))
            w->setEnabled(editing);
        for (QWidget *w : std::as_const(m_neverEdited))
            w->setEnabled(false);
    }

    // A labelled row of the edit page with `editor` bound to `field`.
    template<class Editor>
    Editor *addRow(const char *textId, Editor *editor, const QString &field, bool required = false)
    {
        this->addEditRow(QString::fromLatin1(textId), editor, field, required);
        return editor;
    }

    // A code box row: the code bound to `codeField`, the name to `nameField`.
    CodeBox addCodeBox(const char *textId, const char *editName, const char *buttonName, const QString &codeField,
                       const QString &nameField, int maxLength)
    {
        const CodeBox box = makeCodeBox(editName, buttonName, maxLength);
        QWidget *row = box.edit->parentWidget();
        QLabel *label = this->addEditRow(QString::fromLatin1(textId), row);
        label->setBuddy(box.edit);
        row->setEnabled(true);
        this->bindField(box.edit, codeField);
        this->bindField(box.name, nameField);
        m_codeLabels.insert(codeField.toUpper(), label);
        m_whileEditing << box.button;
        box.button->setEnabled(false);
        return box;
    }

    // A handler running `step` of `form` only while a row is edited (code
    // boxes and pickers act only then).
    template<class Form, class Step>
    static auto whileEditing(Form *form, Step step)
    {
        return [form, step] {
            if (form->mode() != Base::EditMode::Browse)
                form->runAction([form, step] { (form->*step)(); });
        };
    }

    void showFirst(const Problems &problems)
    {
        const Problem &p = problems.first();
        QLabel *label = p.field.isEmpty() ? nullptr : this->labelOf(p.field);
        if (!label)
            label = m_codeLabels.value(p.field.toUpper());
        showProblem(p, label ? label->text().remove(QLatin1Char('&')) : QString(),
                    p.field.isEmpty() ? nullptr : this->editorOf(p.field));
    }

    QString m_keyField;                         // the row id of the list
    QList<QWidget *> m_whileEditing;            // enabled only while a row is edited
    QList<QWidget *> m_neverEdited;             // bound for showing only
    QList<ReportVariable> m_reportVariables;    // answered after the base form's own
    QHash<QString, QLabel *> m_codeLabels;      // code box field (upper case) -> its label
    qint64 m_savedId = 0;
};

using RecordListForm = RecordForm<TBas200_01Form>;
using RecordDetailForm = RecordForm<TBas200_02Form>;

} // namespace rab
