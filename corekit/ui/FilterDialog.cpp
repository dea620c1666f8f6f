/*
 * Narrows the rows of a data set by conditions on its fields, and finds single rows by value.
 * TFilterDialog keeps the bound data set and its conditions between uses, while TFilterForm edits
 * a copy and hands it back on OK. ApplyFilter then turns the conditions into one row test through
 * buildFilter, which calls matchesFilter for each condition. TLocateForm leaves the rows as they
 * are and moves the current row to what locateRow finds. A data set must be bound before the
 * filter window can open, and binding another one drops the conditions.
 */
#include "corekit/ui/FilterDialog.h"

#include "corekit/base/Dialect.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/ui/BrowseGrid.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace ck {

namespace {

// (field, caption) the dialogs offer: the columns of the grid that shows the
// data set, named as there; without a grid, every visible field by its label.
QList<std::pair<QString, QString>> offeredFields(const DataSet &ds)
{
    QList<std::pair<QString, QString>> out;
    if (const BrowseGrid *grid = BrowseGrid::showing(&ds)) {
        for (const auto &[field, caption] : grid->fieldCaptions())
            if (ds.hasField(field))
                out.append({field, caption});
        // A grid whose columns are all missing from the data set leaves the list empty; the
        // visible fields are then offered instead.
        if (!out.isEmpty())
            return out;
    }
    for (const FieldDef &f : ds.fields())
        if (f.visible)
            out.append({f.name, f.label()});
    return out;
}

// Types not listed here, such as bool or short, are compared as text.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isDate(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

QString textOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (v.typeId() == QMetaType::QDateTime)
        return Dialect::dateTimeText(v.toDateTime());
    // A whole number loses its fraction, so 3.0 becomes "3" and is found by a typed 3; 0.25 stays
    // "0.25".
    if (v.typeId() == QMetaType::Double) {
        const double x = v.toDouble();
        return x == qint64(x) ? QString::number(qint64(x)) : QString::number(x, 'g', 15);
    }
    return v.toString();
}

// -1, 0, 1 comparing a value with a bound typed like it; nullopt when the
// bound cannot be read in the value's type.
std::optional<int> compareBound(const QVariant &value, const QString &bound, bool isMax)
{
    if (isNumber(value)) {
        bool ok = false;
        const double b = bound.trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
        const double x = value.toDouble();
        return x < b ? -1 : (x > b ? 1 : 0);
    }
    if (isDate(value)) {
        // A plain date is raised to the start of its day, so both kinds of value compare as
        // date-times.
        const QDateTime x = value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        QDateTime b = Dialect::parseDateTime(bound.trimmed());
        if (!b.isValid())
            return std::nullopt;
        // A date-only maximum takes in the whole day.
        if (isMax && bound.trimmed().size() <= 10)
            b = b.addDays(1).addSecs(-1);
        return x < b ? -1 : (x > b ? 1 : 0);
    }
    // QString::compare promises only the sign of its result, so it is brought down to -1, 0 or 1.
    const int c = QString::compare(textOf(value), bound.trimmed(), Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool matchOne(int type, const QVariant &value, const QString &wanted)
{
    const QString text = textOf(value).trimmed();
    const QString w = wanted.trimmed();
    switch (type) {
    case MatchNameEqual:
        return text.compare(w, Qt::CaseInsensitive) == 0;
    case MatchNameInList:
        // Each string contains the empty string, so without the first test an empty wanted text
        // would match all values.
        return !w.isEmpty() && text.contains(w, Qt::CaseInsensitive);
    case MatchCodeEqual:
        // Codes compare by value where the field has a number, so "1.50" equals 1.5 and "007"
        // equals 7. Text codes further down must agree exactly, including case.
        if (isNumber(value)) {
            bool ok = false;
            const double b = w.toDouble(&ok);
            return ok && value.toDouble() == b;
        }
        if (isDate(value)) {
            const QDateTime b = Dialect::parseDateTime(w);
            // Passing false for isMax keeps a bare date as parsed; true would move it to the end
            // of its day and miss a value that holds the date alone.
            return b.isValid() && compareBound(value, w, false) == 0;
        }
        return text == w;
    case MatchStartsWith:
        return text.startsWith(w, Qt::CaseInsensitive);
    // MatchRange does not come here, as matchesFilter handles it; an unknown type matches nothing.
    default:
        return false;
    }
}

} // namespace

// Splits "red or blue" into "red" and "blue", in any case of the word. White space is needed on
// both sides, so "orange" stays whole, and a text without the word comes back as a single entry.
QStringList filterAlternatives(const QString &value)
{
    static const QRegularExpression orWord(QStringLiteral("\\s+or\\s+"), QRegularExpression::CaseInsensitiveOption);
    QStringList parts = value.split(orWord);
    for (QString &p : parts)
        p = p.trimmed();
    return parts;
}

// Tests one value against one condition, with negate applied at the very end. A range never
// matches NULL, so a negated range lets NULL rows through.
bool matchesFilter(const FieldFilter &filter, const QVariant &value)
{
    bool match = false;
    if (filter.matchType == MatchRange) {
        if (value.isValid()) {
            match = true;
            // A blank bound leaves its side open. With 10 and 20, the value 15 compares as 1 and
            // then -1 and passes; both ends count as inside.
            if (!filter.minValue.trimmed().isEmpty()) {
                const auto c = compareBound(value, filter.minValue, false);
                // An empty optional means that the bound could not be read, and the condition then
                // does not match.
                match = c && *c >= 0;
            }
            if (match && !filter.maxValue.trimmed().isEmpty()) {
                const auto c = compareBound(value, filter.maxValue, true);
                match = c && *c <= 0;
            }
        }
    } else if (value.isValid()) {
        for (const QString &alt : filterAlternatives(filter.filterValue)) {
            if (matchOne(filter.matchType, value, alt)) {
                match = true;
                break;
            }
        }
    } else {
        // NULL matches only an empty wanted text of an equality.
        match = filter.filterValue.trimmed().isEmpty()
                && (filter.matchType == MatchNameEqual || filter.matchType == MatchCodeEqual);
    }
    return filter.negate ? !match : match;
}

// Turns the conditions into a row test in which all of them must hold. Fields the data set lacks
// are dropped, and with none left each row passes.
DataSet::Filter buildFilter(const QList<FieldFilter> &filters, const DataSet &dataSet)
{
    QList<std::pair<int, FieldFilter>> used;
    for (const FieldFilter &f : filters) {
        const int idx = dataSet.fieldIndex(f.fieldName);
        if (idx >= 0)
            used.append({idx, f});
    }
    // The test owns copies of the conditions and field positions, so later edits in the dialog do
    // not reach it. It must be built again if the positions of the fields change.
    return [used](const RecordRef &rec) {
        for (const auto &[idx, f] : used)
            if (!matchesFilter(f, rec.value(idx)))
                return false;
        return true;
    };
}

// --- the shared dialog -------------------------------------------------------------

TFilterDialog::TFilterDialog(QObject *parent) : QObject(parent) {}

void TFilterDialog::bind(DataSet *dataSet)
{
    // Conditions belong to one data set. Binding the same one again keeps them, so the window
    // reopens with what was set before.
    if (m_dataSet != dataSet)
        m_filters.clear();
    m_dataSet = dataSet;
}

DataSet *TFilterDialog::dataSet() const
{
    return m_dataSet;
}

void TFilterDialog::addFieldInfo(const FieldFilter &filter)
{
    // No check for duplicates: two conditions on one field must both hold, whereas the window
    // replaces the earlier one.
    m_filters.append(filter);
}

void TFilterDialog::setFieldInfo(const QList<FieldFilter> &filters)
{
    m_filters = filters;
}

void TFilterDialog::clearFieldInfo()
{
    m_filters.clear();
}

void TFilterDialog::ApplyFilter()
{
    if (!m_dataSet)
        return;
    // Without conditions the filter is taken off, rather than set to a test that passes each row.
    if (m_filters.isEmpty())
        m_dataSet->clearFilter();
    else
        m_dataSet->setFilter(buildFilter(m_filters, *m_dataSet));
}

void TFilterDialog::ClearFilter()
{
    m_filters.clear();
    if (m_dataSet && m_dataSet->isFiltered())
        m_dataSet->clearFilter();
}

void TFilterDialog::setOnSelectField(SelectFieldHook hook)
{
    m_hook = std::move(hook);
}

bool TFilterDialog::execute(QWidget *parent)
{
    if (!m_dataSet)
        return false;
    TFilterForm form(*this, parent);
    // True after OK and also after the clear button, since both accept the form; false after
    // Cancel or without a data set.
    return form.exec() == QDialog::Accepted;
}

TFilterDialog &filterDialog()
{
    // Made on the first call and never deleted. All callers share this one object, and with it the
    // bound data set and the conditions.
    static TFilterDialog *dialog = new TFilterDialog();
    return *dialog;
}

// --- the window ----------------------------------------------------------------------

TFilterForm::TFilterForm(TFilterDialog &owner, QWidget *parent)
    : QDialog(parent), m_owner(owner), m_filters(owner.FieldInfo())
{
    // m_filters is a working copy of the owner's conditions, so Cancel leaves the owner as it was.
    setObjectName(QStringLiteral("FilterForm"));
    setWindowTitle(textOf("CKU10002010"));
    lstFields = new QListWidget(this);
    cbMatch = new QComboBox(this);
    cbValue = new QComboBox(this);
    cbValue->setEditable(true);
    edtMin = new QLineEdit(this);
    edtMax = new QLineEdit(this);
    chkNot = new QCheckBox(textOf("CKU10002011"), this);
    lstConditions = new QListWidget(this);
    // The position in this box is stored as the match type, so the order of these ids must follow
    // the values of the match constants.
    for (const char *id : {"CKU10002020", "CKU10002021", "CKU10002022", "CKU10002023", "CKU10002024"})
        cbMatch->addItem(textOf(id));

    if (DataSet *ds = owner.dataSet()) {
        for (const auto &[field, caption] : offeredFields(*ds)) {
            auto *item = new QListWidgetItem(caption, lstFields);
            // The list shows the caption; the field name travels in the item's user data, where
            // selectField and addCondition read it.
            item->setData(Qt::UserRole, field);
        }
    }

    auto *form = new QFormLayout;
    auto addRow = [&](const char *id, QWidget *w) {
        auto *label = new QLabel(textOf(id), this);
        label->setBuddy(w);
        form->addRow(label, w);
    };
    addRow("CKU10002012", cbMatch);
    addRow("CKU10002013", cbValue);
    addRow("CKU10002014", edtMin);
    addRow("CKU10002015", edtMax);
    form->addRow(QString(), chkNot);
    auto *btnAdd = new QPushButton(textOf("CKU10002016"), this);
    auto *btnRemove = new QPushButton(textOf("CKU10002017"), this);
    auto *btnClear = new QPushButton(textOf("CKU10002018"), this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // A button with the reset role triggers neither accepted nor rejected, so it needs its own
    // connection below.
    buttons->addButton(btnClear, QDialogButtonBox::ResetRole);
    auto *condButtons = new QHBoxLayout;
    condButtons->addWidget(btnAdd);
    condButtons->addWidget(btnRemove);
    condButtons->addStretch(1);

    auto *right = new QVBoxLayout;
    right->addLayout(form);
    right->addLayout(condButtons);
    right->addWidget(new QLabel(textOf("CKU10002019"), this));
    right->addWidget(lstConditions, 1);
    auto *top = new QHBoxLayout;
    top->addWidget(lstFields, 1);
    top->addLayout(right, 2);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addWidget(buttons);

    connect(lstFields, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item)
            selectField(item->data(Qt::UserRole).toString());
    });
    connect(cbMatch, &QComboBox::currentIndexChanged, this, [this] { updateEditors(); });
    connect(btnAdd, &QPushButton::clicked, this, &TFilterForm::addCondition);
    connect(btnRemove, &QPushButton::clicked, this, &TFilterForm::removeCondition);
    connect(btnClear, &QPushButton::clicked, this, &TFilterForm::clearAndClose);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFilterForm::applyAndClose);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    refreshConditions();
    // cbMatch was filled before its signal was connected, so the editors must be set once by hand.
    updateEditors();
    resize(640, 420);
}

// Makes the field current and loads its suggestions and stored condition into the editors. A name
// that is not in the list changes nothing.
void TFilterForm::selectField(const QString &field)
{
    for (int i = 0; i < lstFields->count(); ++i) {
        QListWidgetItem *item = lstFields->item(i);
        if (item->data(Qt::UserRole).toString().compare(field, Qt::CaseInsensitive) != 0)
            continue;
        if (lstFields->currentItem() != item) {
            lstFields->setCurrentItem(item);   // comes back here through the signal
            return;
        }
        QStringList values;
        if (m_owner.onSelectField())
            m_owner.onSelectField()(item->data(Qt::UserRole).toString(), values);
        cbValue->clear();
        cbValue->addItems(values);
        // Adding items to an empty combo box selects the first one. Without this reset a mere
        // suggestion would stand in the box and count as a typed value on OK.
        cbValue->setCurrentIndex(-1);
        cbValue->setEditText(QString());
        edtMin->clear();
        edtMax->clear();
        chkNot->setChecked(false);
        for (const FieldFilter &f : std::as_const(m_filters)) {
            if (f.fieldName.compare(field, Qt::CaseInsensitive) == 0) {
                // Bounded to the entries of the box: with five of them, a stored type of 7 selects
                // index 4.
                cbMatch->setCurrentIndex(qBound(0, f.matchType, cbMatch->count() - 1));
                cbValue->setEditText(f.filterValue);
                edtMin->setText(f.minValue);
                edtMax->setText(f.maxValue);
                chkNot->setChecked(f.negate);
            }
        }
        // Called outright, because the match box signals only when its index really changes.
        updateEditors();
        return;
    }
}

void TFilterForm::addCondition()
{
    QListWidgetItem *item = lstFields->currentItem();
    if (!item)
        return;
    FieldFilter f;
    f.fieldName = item->data(Qt::UserRole).toString();
    f.displayLabel = item->text();
    f.matchType = cbMatch->currentIndex();
    f.filterValue = cbValue->currentText().trimmed();
    f.minValue = edtMin->text().trimmed();
    f.maxValue = edtMax->text().trimmed();
    f.negate = chkNot->isChecked();
    // A range needs at least one bound and the other types need a value. An equality with an empty
    // text, which matches NULL, can therefore come only from code through the owner.
    if (f.matchType == MatchRange ? (f.minValue.isEmpty() && f.maxValue.isEmpty()) : f.filterValue.isEmpty()) {
        Commfun::ShowMsg(QStringLiteral("CKU10002002"), 0);
        return;
    }
    // One condition for each field: the new one replaces the old, whatever the case of the name,
    // and goes to the end of the list.
    m_filters.removeIf([&](const FieldFilter &o) { return o.fieldName.compare(f.fieldName, Qt::CaseInsensitive) == 0; });
    m_filters.append(f);
    refreshConditions();
}

void TFilterForm::removeCondition()
{
    // The row serves as an index into m_filters, because refreshConditions writes one line for
    // each condition in the same order.
    const int row = lstConditions->currentRow();
    if (row < 0 || row >= m_filters.size())
        return;
    m_filters.removeAt(row);
    refreshConditions();
}

void TFilterForm::applyAndClose()
{
    // A condition typed but not yet added counts too.
    if (lstFields->currentItem()
        && (!cbValue->currentText().trimmed().isEmpty() || !edtMin->text().trimmed().isEmpty()
            || !edtMax->text().trimmed().isEmpty()))
        addCondition();
    // The owner's list must be set first, since ApplyFilter builds the row test from it.
    m_owner.setFieldInfo(m_filters);
    m_owner.ApplyFilter();
    accept();
}

// Takes effect at once on the data set, without waiting for OK.
void TFilterForm::clearAndClose()
{
    m_filters.clear();
    m_owner.ClearFilter();
    accept();
}

void TFilterForm::refreshConditions()
{
    lstConditions->clear();
    for (const FieldFilter &f : std::as_const(m_filters)) {
        const QString what = f.matchType == MatchRange
                                 ? QStringLiteral("%1 .. %2").arg(f.minValue, f.maxValue)
                                 : f.filterValue;
        // A range from 10 to 20 ends in "10 .. 20". The four texts go in through a single arg
        // call, so a "%1" typed into a value is not replaced in its turn.
        lstConditions->addItem(QStringLiteral("%1%2 %3 %4")
                                   .arg(f.negate ? textOf("CKU10002011") + QLatin1Char(' ') : QString(),
                                        f.displayLabel.isEmpty() ? f.fieldName : f.displayLabel,
                                        cbMatch->itemText(qBound(0, f.matchType, cbMatch->count() - 1)), what));
    }
}

void TFilterForm::updateEditors()
{
    // A range reads the two bounds and the other types read the value, so only the matching
    // editors are open.
    const bool range = cbMatch->currentIndex() == MatchRange;
    cbValue->setEnabled(!range);
    edtMin->setEnabled(range);
    edtMax->setEnabled(range);
}

// --- locate ------------------------------------------------------------------------------

int locateRow(const DataSet &dataSet, const LocateRequest &request)
{
    const int field = dataSet.fieldIndex(request.field);
    if (field < 0 || !dataSet.isActive())
        return -1;
    const QString wanted = request.value.trimmed();
    const int n = dataSet.recordCount();
    // From current row 4 the search starts at 5; a current row of -1 starts it at 0. It runs to
    // the last row and does not wrap round to the top.
    const int start = request.fromCurrent ? dataSet.row() + 1 : 0;
    for (int r = std::max(0, start); r < n; ++r) {
        // The same text form as in the filter, so a stored 3.0 is found by "3" here too.
        const QString text = textOf(dataSet.value(r, field)).trimmed();
        if (request.partial ? text.startsWith(wanted, Qt::CaseInsensitive)
                            : text.compare(wanted, Qt::CaseInsensitive) == 0)
            return r;
    }
    return -1;
}

TLocateForm::TLocateForm(DataSet &dataSet, QWidget *parent) : QDialog(parent), m_dataSet(dataSet)
{
    // The form keeps a reference to the data set, which must outlive it.
    setObjectName(QStringLiteral("LocateForm"));
    setWindowTitle(textOf("CKU10002030"));
    cbField = new QComboBox(this);
    edtValue = new QLineEdit(this);
    chkPartial = new QCheckBox(textOf("CKU10002033"), this);
    chkPartial->setChecked(true);
    for (const auto &[field, caption] : offeredFields(dataSet))
        cbField->addItem(caption, field);
    auto *form = new QFormLayout;
    auto *lField = new QLabel(textOf("CKU10002031"), this);
    lField->setBuddy(cbField);
    auto *lValue = new QLabel(textOf("CKU10002032"), this);
    lValue->setBuddy(edtValue);
    form->addRow(lField, cbField);
    form->addRow(lValue, edtValue);
    form->addRow(QString(), chkPartial);
    auto *btnFirst = new QPushButton(textOf("CKU10002034"), this);
    auto *btnNext = new QPushButton(textOf("CKU10002035"), this);
    auto *btnClose = new QPushButton(textOf("CKU10002036"), this);
    // Enter in the value box therefore starts the search from the first row.
    btnFirst->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnFirst);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnClose);
    auto *main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(buttons);
    connect(btnFirst, &QPushButton::clicked, this, &TLocateForm::findFirst);
    connect(btnNext, &QPushButton::clicked, this, &TLocateForm::findNext);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

bool TLocateForm::findFirst()
{
    return find(false);
}

bool TLocateForm::findNext()
{
    return find(true);
}

// Moves to the row found, which is where findNext goes on from. With hits at rows 3 and 8,
// findFirst stops at 3, findNext at 8, and another findNext shows the message and stays on 8.
bool TLocateForm::find(bool fromCurrent)
{
    LocateRequest r;
    r.field = cbField->currentData().toString();
    r.value = edtValue->text();
    r.partial = chkPartial->isChecked();
    r.fromCurrent = fromCurrent;
    const int row = locateRow(m_dataSet, r);
    if (row < 0) {
        Commfun::ShowMsg(QStringLiteral("CKU10002001"), 0);
        return false;
    }
    m_dataSet.setRow(row);
    return true;
}

} // namespace ck

namespace Commfun {

// Binds even when show is false, so code can set conditions and apply them without the window. A
// null source unbinds.
void FilterDialog(ck::DataSet *source, bool show)
{
    ck::filterDialog().bind(source);
    if (show && source)
        ck::filterDialog().execute(QApplication::activeWindow());
}

void LocateDialog(ck::DataSet *source)
{
    if (!source)
        return;
    ck::TLocateForm form(*source, QApplication::activeWindow());
    // Runs until the window is closed; the data set stays on the last row found.
    form.exec();
}

} // namespace Commfun
