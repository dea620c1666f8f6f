/*
 * Builds a list form with an edit page at run time from one MasterTable declaration: the
 * constructor declares each field to ADOQuery1 and makes the grid column and the editor it asks
 * for. A lookup field is listed through a calculated text field that takes its captions from
 * m_lookups, so loadLookups() runs before the list is opened and again on refresh and after a
 * post. Saves and deletes are checked first, and a problem is shown and ends the action through
 * abortAction().
 */
#include "corekit/ui/MasterDataForm.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/DateEdit.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

namespace ck {

namespace {

// Names the caption field beside a lookup's id field: "H150_006" gives "H150_006_LK". The
// declaration and the calculation in the constructor must form the same name.
const QString kLookupSuffix = QStringLiteral("_LK");

} // namespace

TMasterDataForm::TMasterDataForm(const MasterTable &table, QWidget *parent)
    : TBas200_01Form(table.programCode, parent), m_table(table)
{
    setObjectName(table.className);
    ADOQuery1.setUpdateTable(m_table.table, masterKeyFields(m_table), m_table.keyField);

    QList<GridColumn> columns;
    for (const MasterField &f : std::as_const(m_table.fields)) {
        FieldDef def;
        def.name = f.field;
        def.displayLabel = Commfun::GetDBString(f.textId, 1);
        def.displayFormat = f.format;
        // Fields in neither grid nor editor are declared too, because TableBeforePost() reads the
        // value of every field.
        ADOQuery1.declareField(def);
        QString shown = f.field;
        if (f.kind == MasterField::Lookup) {
            FieldDef lk;
            lk.name = f.field + kLookupSuffix;
            lk.type = FieldType::String;
            lk.calculated = true;
            lk.displayLabel = def.displayLabel;
            ADOQuery1.declareField(lk);
            // The grid shows the caption, while the editor below stays bound to the id field.
            shown = lk.name;
        }
        if (f.inGrid) {
            GridColumn c;
            c.field = shown;
            c.textId = f.textId;
            c.width = f.width;
            c.format = f.format;
            if (f.kind == MasterField::Check)
                c.alignment = Qt::AlignCenter;
            columns.append(c);
        }
        // Such a field has no editor, which is why the other methods test what editorOf() returns.
        if (!f.inEdit)
            continue;
        QWidget *editor = nullptr;
        switch (f.kind) {
        case MasterField::Integer:
        case MasterField::Float: {
            auto *e = new QLineEdit;
            installDigitFilter(e, f.kind == MasterField::Integer ? DigitFilter::Integer : DigitFilter::Float);
            editor = e;
            break;
        }
        case MasterField::Date:
            editor = new DateEdit;
            break;
        case MasterField::Check:
            editor = new QCheckBox;
            break;
        case MasterField::Lookup:
            editor = new QComboBox;
            break;
        case MasterField::Memo:
            editor = new QPlainTextEdit;
            break;
        case MasterField::Text: {
            auto *e = new QLineEdit;
            // A length of 0 leaves the line edit at its own limit.
            if (f.maxLength > 0)
                e->setMaxLength(f.maxLength);
            editor = e;
            break;
        }
        }
        editor->setObjectName(QStringLiteral("edt") + f.field);
        // Key fields are marked as required even when the declaration does not say so.
        addEditRow(f.textId, editor, f.field,
                   f.required || masterKeyFields(m_table).contains(f.field, Qt::CaseInsensitive));
    }
    setListColumns(columns);
    // The captions are looked up at each calculation, so after a change of m_lookups a
    // recalculate() is enough to show them.
    ADOQuery1.setOnCalcFields([this](CalcRecord &rec) {
        for (const MasterField &f : std::as_const(m_table.fields)) {
            if (f.kind != MasterField::Lookup)
                continue;
            const QVariant id = rec.value(f.field);
            // Ids are compared as text, so 3 matches whatever integer type the driver returns. An
            // id without a choice shows as empty text.
            rec.setValue(f.field + kLookupSuffix,
                         id.isValid() ? QVariant(m_lookups.value(f.field.toLower()).value(id.toString())) : QVariant());
        }
    });
    // In a constructor the virtual call reaches this class's own version, which needs m_table to
    // be set.
    SetInterface();
    runAction([this] {
        // Before the list opens, so that its first rows already find their captions.
        loadLookups();
        const SqlFragment list = masterSelectQuery(m_table);
        openList(list.sql, list.params);
    });
}

void TMasterDataForm::TableAfterPost()
{
    TBas200_01Form::TableAfterPost();
    // A row this form saves may be a choice of its own lists (a parent class)
    // or rename one: the lists and the captions shown follow at once, not at
    // the next opening. A delete refreshes, which reads them again.
    loadLookups();
    // After loadLookups(), since the calculation reads the captions loaded there.
    ADOQuery1.recalculate();
}

void TMasterDataForm::SetInterface()
{
    TBas200_01Form::SetInterface();
    // Without a caption id the title's text id is formed from the program code: "HRM120" gives
    // "HRM12001001".
    setWindowTitle(Commfun::GetDBString(
        m_table.captionId.isEmpty() ? m_table.programCode + QStringLiteral("01001") : m_table.captionId, 1));
}

void TMasterDataForm::loadLookups()
{
    // Without a connection the lists keep what they had, as nothing has been cleared yet.
    Connection *conn = ADOQuery1.connection();
    if (!conn)
        return;
    for (const MasterField &f : std::as_const(m_table.fields)) {
        if (f.kind != MasterField::Lookup)
            continue;
        QHash<QString, QString> &map = m_lookups[f.field.toLower()];
        map.clear();
        auto *combo = qobject_cast<QComboBox *>(editorOf(f.field));
        if (combo)
            combo->clear();
        const auto add = [&](const QVariant &id, const QString &caption) {
            map.insert(id.toString(), caption);
            if (combo)
                combo->addItem(caption, id);
        };
        if (f.lookupSql.trimmed().isEmpty()) {
            // The stored value is the position in the list, 0 for the first text and 1 for the
            // second, so reordering the texts would change the meaning of saved rows.
            for (int i = 0; i < f.choiceTextIds.size(); ++i)
                add(i, Commfun::GetDBString(f.choiceTextIds.at(i), 1));
            continue;
        }
        // The statement must give the id in its first column and the caption in its second.
        auto cursor = conn->select(f.lookupSql);
        while (cursor->next())
            add(cursor->value(0), cursor->value(1).toString());
        // A combo selects its first item as it is filled; -1 puts it back to no choice.
        if (combo)
            combo->setCurrentIndex(-1);
    }
}

void TMasterDataForm::RefreshEvent()
{
    // The lists come first so that the rows read next are calculated with current captions.
    loadLookups();
    TBas200_01Form::RefreshEvent();
}

void TMasterDataForm::SetEmptyInit()
{
    TBas200_01Form::SetEmptyInit();
    // After the base class, so a declared default replaces what it put in the editor.
    for (const MasterField &f : std::as_const(m_table.fields))
        if (f.defaultValue.isValid())
            if (QWidget *w = editorOf(f.field))
                setEditorValue(w, f.defaultValue);
}

// Takes the old values, so the stored row is still identified while its key is being edited.
// Several key fields give a list in the order of keyFields.
QVariant TMasterDataForm::currentKey() const
{
    if (m_table.keyFields.isEmpty())
        return ADOQuery1.oldValue(m_table.keyField);
    QVariantList parts;
    for (const QString &k : m_table.keyFields)
        parts << ADOQuery1.oldValue(k);
    return parts;
}

void TMasterDataForm::showProblem(const FieldProblem &problem)
{
    // A problem of several fields names them all and points at the last.
    QStringList captions;
    const QStringList fields = problem.field.split(QLatin1Char(','));
    // "H120_002,H120_003" becomes the two captions joined by a comma; a name that is not declared
    // is shown as it stands.
    for (const QString &name : fields) {
        QString caption = name;
        for (const MasterField &f : std::as_const(m_table.fields))
            if (f.field.compare(name, Qt::CaseInsensitive) == 0)
                caption = Commfun::GetDBString(f.textId, 1);
        captions << caption;
    }
    showAbout(Message::Kind::Info, problem.textId, captions.join(QStringLiteral(", ")));
    if (QWidget *w = editorOf(fields.last()))
        w->setFocus(Qt::OtherFocusReason);
}

void TMasterDataForm::TableBeforePost()
{
    TBas200_01Form::TableBeforePost();
    QVariantMap values;
    for (const MasterField &f : std::as_const(m_table.fields))
        values.insert(f.field, ADOQuery1.value(f.field));
    // A new record has no stored row yet, so its key stays invalid.
    const QVariant key = mode() == EditMode::Update ? currentKey() : QVariant();
    if (const auto problem = checkMasterRecord(*ADOQuery1.connection(), m_table, values, key)) {
        showProblem(*problem);
        abortAction();
    }
}

void TMasterDataForm::DeleteEvent()
{
    // Checked before the base class deletes; abortAction() has to leave the method, or the delete
    // below would still run.
    if (const auto problem = checkMasterDelete(*ADOQuery1.connection(), m_table, currentKey())) {
        Commfun::ShowMsg(problem->textId, 0);
        abortAction();
    }
    TBas200_01Form::DeleteEvent();
}

} // namespace ck
