/*
 * Carries a document between the rules that read and save it and the dialog's controls, using one
 * table of column bindings in both directions. Opening a key either loads that row or fills in the
 * defaults of a new document, and both then settle whether the time unit may be changed. For a
 * save the controls are read back into the input, and the number that results is stored as the
 * key. The number box, the unit box and the bindings must exist before a document is opened,
 * because loading writes to them without checking. The free functions at the end handle lists of
 * ticked ids.
 */
#include "TaskDocumentDialog.h"

#include "TaskNumbering.h"

#include "corekit/base/Dialect.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

namespace tas {

TaskDocumentDialog::TaskDocumentDialog(const QString &programCode, Document document, const QString &captionId,
                                       QWidget *parent)
    : TaskEntryDialog(programCode, parent), m_document(document)
{
    setWindowTitle(Commfun::GetDBString(captionId, 1));
}

QList<QLabel *> TaskDocumentDialog::addRows(std::initializer_list<Row> rows)
{
    QList<QLabel *> labels;
    for (const Row &r : rows) {
        // Appended before the key test, so that labels.last() is this row's own label.
        labels << addRow(QString::fromLatin1(r.textId), r.editor);
        if (r.key)
            ck::markKeyField(labels.last());
    }
    return labels;
}

QLineEdit *TaskDocumentDialog::makeCodeBox()
{
    edtCode = makeText(this, 30, "edtCode");
    return edtCode;
}

QComboBox *TaskDocumentDialog::makeUnitBox()
{
    cbUnit = makeCombo(this, "cbUnit");
    // The position of a text is the code that Bind::Code stores, so reordering these texts would
    // change the meaning of saved units.
    cbUnit->addItems(unitTexts());
    return cbUnit;
}

void TaskDocumentDialog::bindColumns(std::initializer_list<Binding> bindings)
{
    // Replaces the whole table. Only the pointers to the column names are kept, so the names must
    // be literals or outlive the dialog.
    m_bindings = bindings;
}

namespace {

QVariant nullIfNone(int index)
{
    // Qt reports -1 when nothing is selected; as null it stays distinct from 0, which is a real
    // first entry.
    return index < 0 ? QVariant() : QVariant(index);
}

} // namespace

Values TaskDocumentDialog::values() const
{
    // The casts rely on each binding naming the true type of its control; nothing checks this at
    // run time.
    Values v;
    for (const Binding &b : m_bindings) {
        QVariant value;
        switch (b.bind) {
        case Bind::Text: value = static_cast<QLineEdit *>(b.control)->text(); break;
        case Bind::Trimmed: value = static_cast<QLineEdit *>(b.control)->text().trimmed(); break;
        case Bind::Memo: value = static_cast<QPlainTextEdit *>(b.control)->toPlainText(); break;
        case Bind::Id: value = comboId(static_cast<QComboBox *>(b.control)); break;
        case Bind::Index: value = nullIfNone(static_cast<QComboBox *>(b.control)->currentIndex()); break;
        case Bind::Code: {
            const int i = static_cast<QComboBox *>(b.control)->currentIndex();
            // Stored as text: the third entry, index 2, gives "2".
            value = i < 0 ? QVariant() : QVariant(QString::number(i));
            break;
        }
        case Bind::Integer: value = static_cast<QSpinBox *>(b.control)->value(); break;
        case Bind::Number: value = static_cast<QDoubleSpinBox *>(b.control)->value(); break;
        case Bind::Date: {
            const QDate d = static_cast<ck::DateEdit *>(b.control)->date();
            value = d.isNull() ? QVariant() : QVariant(d.startOfDay());
            break;
        }
        case Bind::Ids: value = ck::Dialect::idList(checkedIds(static_cast<QListWidget *>(b.control))); break;
        }
        v.insert(QLatin1String(b.column), value);
    }
    return v;
}

// A column missing from `values` counts as empty, so its control is cleared and does not keep what
// the previous document showed.
void TaskDocumentDialog::showValues(const Values &values)
{
    for (const Binding &b : m_bindings) {
        const QVariant v = values.value(QLatin1String(b.column));
        const bool none = !v.isValid() || v.isNull();
        switch (b.bind) {
        case Bind::Text:
        case Bind::Trimmed: static_cast<QLineEdit *>(b.control)->setText(v.toString()); break;
        case Bind::Memo: static_cast<QPlainTextEdit *>(b.control)->setPlainText(v.toString()); break;
        case Bind::Id: {
            auto *box = static_cast<QComboBox *>(b.control);
            selectComboId(box, v);
            // A box with an empty first entry shows it for none.
            if (box->currentIndex() < 0 && box->count() > 0 && box->itemData(0).toString() == QLatin1String("-1"))
                box->setCurrentIndex(0);
            break;
        }
        case Bind::Index: static_cast<QComboBox *>(b.control)->setCurrentIndex(none ? -1 : v.toInt()); break;
        case Bind::Code: {
            auto *box = static_cast<QComboBox *>(b.control);
            // A stored code past the end shows the last entry: with four units, "7" selects index
            // 3. Text that is no number reads as 0, the first entry.
            box->setCurrentIndex(none ? -1 : qBound(0, v.toString().toInt(), box->count() - 1));
            break;
        }
        case Bind::Integer: static_cast<QSpinBox *>(b.control)->setValue(v.toInt()); break;
        case Bind::Number: static_cast<QDoubleSpinBox *>(b.control)->setValue(v.toDouble()); break;
        case Bind::Date: static_cast<ck::DateEdit *>(b.control)->setDate(none ? QDate() : v.toDate()); break;
        case Bind::Ids:
            // The list must already hold its items. An id without an item gets no tick, and
            // values() would then leave it out.
            setCheckedIds(static_cast<QListWidget *>(b.control), ck::Dialect::parseIdList(v.toString()));
            break;
        }
    }
}

QWidget *TaskDocumentDialog::controlOf(const Problem &problem)
{
    for (const Binding &b : std::as_const(m_bindings)) {
        if (problem.field.compare(QLatin1String(b.column), Qt::CaseInsensitive) == 0)
            return b.control;
    }
    // The number is not in the bindings, having a box of its own, so its column is recognised by
    // the ending, as in T510_001. Bound columns are tried first.
    if (problem.field.endsWith(QLatin1String("_001")))
        return edtCode;
    return m_bindings.isEmpty() ? static_cast<QWidget *>(edtCode) : m_bindings.first().control;
}

void TaskDocumentDialog::openKey(const QString &key)
{
    FKey = key;
    runAction([this] {
        if (FKey.isEmpty())
            prepareNew();
        else
            loadRecord();
    });
}

void TaskDocumentDialog::loadRecord()
{
    loadRow();
}

bool TaskDocumentDialog::loadRow()
{
    const std::optional<Values> row = readDocument(db(), m_document, FKey);
    if (!row) {
        Commfun::ShowMsg(QStringLiteral("TAS00000001"), 0);
        // Only the key is dropped; the controls still show what they held before.
        FKey.clear();
        return false;
    }
    edtCode->setText(FKey);
    // A save finds the row by this number, so it cannot be edited once the document exists.
    edtCode->setReadOnly(true);
    showValues(*row);
    prepareUnitBox();
    return true;
}

void TaskDocumentDialog::prepareDocument(const QString &source)
{
    ck::Connection &c = db();
    // Governs only how the box behaves here. The save asks autoNumbering() again and decides by
    // that answer.
    m_autoCode = autoNumbering(c, FProgramID);
    edtCode->clear();
    edtCode->setReadOnly(m_autoCode);
    edtCode->setPlaceholderText(m_autoCode ? Commfun::GetDBString(QStringLiteral("TAS00000004"), 1) : QString());
    showValues(newDocument(c, m_document, source));
    prepareUnitBox();
}

void TaskDocumentDialog::prepareUnitBox()
{
    // The unit is changed only while parameter TAS0005 allows it.
    m_unitChangeable = Commfun::GetSysParams(db(), QStringLiteral("TAS0005")) == QLatin1String("Y");
    // isHidden() is used because isVisible() is also false for every button of a dialog not yet on
    // screen. A hidden OK button is taken to mean that the document is only being viewed.
    cbUnit->setEnabled(m_unitChangeable && !bbtnOk->isHidden());
}

void TaskDocumentDialog::editableChanged(bool editable)
{
    // Uses the answer prepareUnitBox() stored, so the parameter is not read again on each change
    // of mode.
    cbUnit->setEnabled(editable && m_unitChangeable);
}

void TaskDocumentDialog::fillInput(DocumentInput &input) const
{
    // An empty key makes the save insert a row. In ADD mode it is therefore left empty even if
    // FKey still holds a number.
    input.key = FMode == QLatin1String("ADD") ? QString() : FKey;
    input.code = edtCode->text();
    input.values = values();
    input.user = ck::session().AUserName;
}

void TaskDocumentDialog::saved(const QString &key)
{
    // With automatic numbering the number is first known here.
    FKey = key;
    edtCode->setText(key);
}

QListWidget *makeCheckList(QWidget *parent, const char *name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    return list;
}

QListWidgetItem *addCheckItem(QListWidget *list, const QString &text, const QVariant &id, bool checked)
{
    auto *item = new QListWidgetItem(text, list);
    item->setData(Qt::UserRole, id);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Set for unticked items too, because Qt draws a check box only for an item that has a check
    // state.
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

void setCheckedIds(QListWidget *list, const QList<qint64> &ids)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        item->setCheckState(ids.contains(item->data(Qt::UserRole).toLongLong()) ? Qt::Checked : Qt::Unchecked);
    }
}

QList<qint64> checkedIds(const QListWidget *list)
{
    // The ids come in list order, so saving again may reorder a stored id list.
    QList<qint64> ids;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            ids.append(list->item(i)->data(Qt::UserRole).toLongLong());
    }
    return ids;
}

} // namespace tas
