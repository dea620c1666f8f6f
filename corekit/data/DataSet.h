// An in-memory data set: rows of typed values under field definitions, a
// current row, editing with post/cancel, locate, filter, sort, bookmarks and
// change notifications that a model (ck::DataSetModel) follows.
//
// It stands for the in-memory data sets of the forms (built from field
// definitions, never connected to a table) and is the base of ck::Query,
// which fills it from a SELECT and can write edits back.
//
// Rows are numbered 0 .. recordCount()-1 in the order shown (after sort and
// filter). Field lookup by name ignores case (PostgreSQL folds names to lower
// case). Values are kept in the field's type (see ck::FieldType); setValue()
// converts, a value that does not convert becomes NULL.
//
// Typical fill of an analysis:
//     ds.close(); ds.clearFields();
//     ds.addField("FNo", ck::FieldType::Integer);
//     ds.addField("FName", ck::FieldType::String, 50);
//     ds.createDataSet();
//     ds.disableControls();
//     ... ds.append(); ds.setValue("FNo", id); ...; ds.post(); ...
//     ds.enableControls();
//
// Misuse (setValue outside edit, an unknown field name) throws
// std::logic_error; a required field left empty throws DbError
// ("CKD00001004"); what a write-back refuses throws DbError.
#pragma once

#include "corekit/base/DbTypes.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace ck {

struct FieldDef
{
    QString name;
    FieldType type = FieldType::String;
    int size = 0;                // text length for strings (0 unbounded)
    QString displayLabel;        // caption in grids and reports; the name when empty
    QString displayFormat;       // numbers and dates, given to the display formatter
    bool visible = true;
    bool required = false;       // post() refuses a NULL or empty text
    bool readOnly = false;       // grids do not edit it
    bool calculated = false;     // set by the calc-fields hook, never written back
    // Money: sums and totals of the field go through ck::Money. Query sets it
    // for result columns that are amount columns of a table.
    bool amount = false;

    QString label() const { return displayLabel.isEmpty() ? name : displayLabel; }
};

enum class DataSetState { Inactive, Browse, Edit, Insert };

struct SortKey
{
    QString field;
    bool descending = false;
    Qt::CaseSensitivity cs = Qt::CaseSensitive;
};

// Identifies a record for as long as the data set stays open, whatever
// sorting, filtering or other rows' inserts and deletes do. -1 is none.
using Bookmark = qint64;

class DataSet;
class RowSegment;

// One record, read-only: what filters and lookups see.
class RecordRef
{
public:
    RecordRef(const DataSet &dataSet, qint64 record) : m_ds(&dataSet), m_record(record) {}
    QVariant value(int field) const;
    QVariant value(const QString &field) const;
    bool isNull(int field) const;
    const DataSet &dataSet() const { return *m_ds; }
    Bookmark bookmark() const { return m_record; }

private:
    const DataSet *m_ds;
    qint64 m_record;
};

// One record whose calculated fields the calc-fields hook sets.
class CalcRecord : public RecordRef
{
public:
    CalcRecord(DataSet &dataSet, qint64 record) : RecordRef(dataSet, record), m_writable(&dataSet) {}
    // Only calculated fields may be set here.
    void setValue(int field, const QVariant &value);
    void setValue(const QString &field, const QVariant &value);

private:
    DataSet *m_writable;
};

class DataSet : public QObject
{
    Q_OBJECT

public:
    enum LocateOption {
        NoLocateOptions = 0,
        CaseInsensitive = 1,   // texts compare without regard to case
        PartialKey = 2,        // a text matches when it starts with the value
    };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    using Filter = std::function<bool(const RecordRef &)>;
    using Hook = std::function<void(DataSet &)>;
    using CalcHook = std::function<void(CalcRecord &)>;

    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    // --- fields (change them while the data set is closed) -------------------
    void clearFields();
    // Returns the new field's index.
    int addField(const FieldDef &def);
    int addField(const QString &name, FieldType type, int size = 0,
                 const QString &displayLabel = QString());
    void setFields(const QList<FieldDef> &defs);
    int fieldCount() const;
    const FieldDef &field(int index) const;
    const FieldDef &field(const QString &name) const;
    const QList<FieldDef> &fields() const;
    QStringList fieldNames() const;
    // -1 when there is no such field; case is ignored.
    int fieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    // Display attributes may change at any time (grids follow).
    void setDisplayLabel(const QString &field, const QString &label);
    void setDisplayFormat(const QString &field, const QString &format);
    void setFieldVisible(const QString &field, bool visible);
    void setFieldReadOnly(const QString &field, bool readOnly);
    void setFieldRequired(const QString &field, bool required);

    // --- life ---------------------------------------------------------------------
    // Opens the data set empty with the fields defined (CreateDataSet).
    void createDataSet();
    // Query runs its statement; the plain data set is createDataSet().
    virtual void open();
    // Drops all rows and edits; the fields stay.
    void close();
    bool isActive() const;
    DataSetState state() const;
    bool isEditing() const;      // Edit or Insert
    // Removes every row (without write-back) and stays open.
    void emptyDataSet();

    // --- navigation -----------------------------------------------------------------
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    // The current row, -1 when the data set is empty or closed.
    int row() const;
    // Moves to `row` (clamped); a pending edit is posted first.
    void setRow(int row);
    void first();
    void last();
    void next();      // past the last row: stays there and eof() turns true
    void prior();     // before the first row: stays there and bof() turns true
    void moveBy(int distance);
    bool eof() const;
    bool bof() const;

    // --- values ---------------------------------------------------------------------
    // Of the current row; an invalid QVariant when there is no current row.
    QVariant value(int field) const;
    QVariant value(const QString &field) const;
    QVariant value(int row, int field) const;
    QVariant value(int row, const QString &field) const;
    bool isNull(int field) const { return !value(field).isValid(); }
    bool isNull(const QString &field) const { return !value(field).isValid(); }
    // Sets a value of the current row; only in Edit or Insert state.
    void setValue(int field, const QVariant &value);
    void setValue(const QString &field, const QVariant &value);
    // The values of a row in field order.
    QVariantList rowValues(int row) const;

    // --- editing ----------------------------------------------------------------------
    // Append adds an empty row at the end, insert before the current row;
    // both make it current in Insert state and run the new-record hook.
    void append();
    void insert();
    // Edit state on the current row (an empty data set gets an appended row).
    void edit();
    // Checks required fields, runs the before-post hook and the write-back
    // (Query), then keeps the values. On an exception the state and the
    // typed values stay as they were, so nothing is lost.
    void post();
    // Drops the edit (an inserted row disappears).
    void cancel();
    // Deletes the current row (write-back first, Query). Pending edits are
    // cancelled first.
    void remove();
    // Takes the current row out without write-back (the caller deleted it
    // in the database already).
    void removeLocal();
    // Appends a row with `values` in field order (missing ones NULL) and
    // posts it.
    void appendRecord(const QVariantList &values);
    // Whether the pending edit changed a value.
    bool isModified() const;
    // The value of the current row before the pending edit (NULL while
    // inserting; the current value when not editing).
    QVariant oldValue(const QString &field) const;

    // --- search ---------------------------------------------------------------------
    // The first row (in shown order) whose fields equal the values; -1 when none.
    int findRow(const QStringList &fields, const QVariantList &values,
                LocateOptions options = NoLocateOptions) const;
    // findRow() and move there; false (and no move) when none.
    bool locate(const QStringList &fields, const QVariantList &values,
                LocateOptions options = NoLocateOptions);
    bool locate(const QString &field, const QVariant &value,
                LocateOptions options = NoLocateOptions);
    // `resultField` of the row findRow() finds; invalid when none.
    QVariant lookup(const QStringList &fields, const QVariantList &values,
                    const QString &resultField) const;

    // --- filter and sort --------------------------------------------------------------
    // Rows for which `filter` is false are hidden until the filter changes
    // (records edited later are tested again when posted).
    void setFilter(Filter filter);
    // A filter expression: comparisons field OP value with OP one of
    // = <> != < <= > >= LIKE (with % and _), IS NULL, IS NOT NULL; values are
    // numbers, 'texts' (a quote doubled inside) or NULL; joined by AND, OR,
    // NOT and parentheses; names and keywords ignore case. "FNo=3".
    // Throws DbError ("CKD00001010") on a malformed expression.
    void setFilterText(const QString &expression);
    QString filterText() const;
    void clearFilter();
    bool isFiltered() const;
    // Stable sort; NULL sorts below every value (first ascending, last
    // descending). An empty list gives the order rows were added in. Rows
    // posted later stay where they were added until the next setSort().
    void setSort(const QList<SortKey> &keys);
    // "FName, FTotal DESC" (ASC/DESC after a field name).
    void setSort(const QString &spec);
    QList<SortKey> sort() const;

    // --- bookmarks -----------------------------------------------------------------------
    Bookmark bookmark() const;
    // Moves to the bookmarked record; false when it is gone or filtered out.
    bool gotoBookmark(Bookmark bookmark);
    bool bookmarkValid(Bookmark bookmark) const;
    // The shown row of a bookmark, -1 when not shown.
    int rowOfBookmark(Bookmark bookmark) const;
    Bookmark bookmarkOfRow(int row) const;

    // --- notifications ---------------------------------------------------------------------
    // While disabled (calls nest), changes emit nothing; enabling again
    // emits one reset and the current row. Fill large sets this way.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const;

    // --- hooks ------------------------------------------------------------------------------
    // Runs after append()/insert() made the new row current (defaults).
    void setOnNewRecord(Hook hook);
    // Runs at the start of post(); throw to refuse.
    void setBeforePost(Hook hook);
    // Runs at the start of remove(); throw to refuse.
    void setBeforeDelete(Hook hook);
    // Sets the calculated fields of a record: run for every row when the
    // data set is filled and for a row when it is posted.
    void setOnCalcFields(CalcHook hook);
    // Runs the calc hook for every row again.
    void recalculate();

    // --- fast filling (for Query and bulk loaders) ----------------------------------------
    // Reserves room for `records` more records.
    void reserve(qint64 records);
    // Appends a posted record with the values values[0 .. fieldCount()-1];
    // they must already have the field types. Emits like a posted append
    // (nothing while controls are disabled).
    void appendRaw(QVariant *values);
    // Appends the records of `rows` (made over these fields) as posted
    // records: the calculated fields are set, the filter applies, and one
    // insert of all the rows that show is emitted. Returns the bookmark of
    // the first of them (the others follow it).
    Bookmark appendRows(std::unique_ptr<RowSegment> rows);

Q_SIGNALS:
    // Structure or all rows changed (open, close, sort, filter, bulk fill).
    void aboutToReset();
    void resetDone();
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    // Values of a shown row changed.
    void rowChanged(int row);
    // A display attribute of a field changed.
    void fieldChanged(int field);
    // The current row moved (after scroll); -1 when there is none.
    void currentRowChanged(int row);
    void stateChanged(ck::DataSetState state);

protected:
    // Write-back of a posted record (Query). `record` is its bookmark;
    // `original` holds the values before the edit (empty for an insert).
    // Throw DbError to refuse; the edit then stays pending.
    virtual void writeRecord(Bookmark record, bool inserted, const QVariantList &original);
    virtual void writeDelete(Bookmark record);
    // Called at every close(), before the rows go (also when closed already).
    virtual void closing() {}
    // Replaces the fields of a closed data set without touching display
    // attributes of fields of the same name (Query keeps them across opens).
    void setResultFields(const QList<FieldDef> &defs);
    // Opens with the fields as they are (filled next with appendRaw()).
    void openEmpty();
    // Puts the records in the order of `keys` as setSort() does, without
    // keeping the keys as the data set's sort.
    void orderRecords(const QList<SortKey> &keys);
    // Puts `records` first, in that order, then the other records as they
    // were; records that are gone are passed over.
    void orderRecords(const std::vector<qint64> &records);
    // Stored value of a record, for write-back.
    QVariant storedValue(Bookmark record, int field) const;
    void setStoredValue(Bookmark record, int field, const QVariant &value);

private:
    friend class RecordRef;
    friend class CalcRecord;
    // Makes the new `record`, shown at `row`, the current one in insert state.
    void startInsert(int row, qint64 record);
    void sortRecords(const QList<SortKey> &keys, bool keep);
    struct Private;
    std::unique_ptr<Private> d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DataSet::LocateOptions)

// The keys of a sort given as "FName, FTotal DESC".
QList<SortKey> sortKeysOf(const QString &spec);

// Converts `value` to the C++ type of `type` (see ck::FieldType); NULL when
// it does not convert. Texts in the stored date-time form become QDateTime.
QVariant convertToFieldType(const QVariant &value, FieldType type);

} // namespace ck
