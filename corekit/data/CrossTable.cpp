/*
 * Turns a grouped query into a pivot: one select delivers a sum per row key and column value, and
 * consecutive rows with the same key are folded into one line of cells. The distinct column values
 * are gathered on the way, sorted, and become the fields of the output. Only then is the output
 * closed, redefined and filled, so an error in the spec or the query leaves it as it was.
 */
#include "CrossTable.h"

#include "corekit/base/Connection.h"
#include "corekit/base/Money.h"
#include "corekit/data/DataSet.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace ck {

namespace {

// The pattern has no dot, so a qualified name such as "a.b" is rejected, as is a name that starts
// with a digit.
void requireCrossName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw std::logic_error("CrossTable: not a plain name: " + name.toStdString());
}

// Column values sort as numbers when all of them are numbers.
bool crossValueLess(const QVariant &a, const QVariant &b, bool numeric)
{
    if (numeric)
        return a.toDouble() < b.toDouble();
    return a.toString() < b.toString();
}

} // namespace

QStringList CrossTable(Connection &db, DataSet &out, const CrossTableSpec &spec)
{
    if (spec.tables.isEmpty() || spec.rowFields.isEmpty())
        throw std::logic_error("CrossTable: no table or no row field");
    for (const QString &t : spec.tables)
        requireCrossName(t);
    for (const QString &f : spec.rowFields)
        requireCrossName(f);
    requireCrossName(spec.valueField);
    requireCrossName(spec.columnField);
    if (!spec.orderField.isEmpty())
        requireCrossName(spec.orderField);

    const QString rows = spec.rowFields.join(QLatin1Char(','));
    QString sql = QStringLiteral("select ") + rows + QLatin1Char(',') + spec.columnField + QStringLiteral(",sum(")
        + spec.valueField + QStringLiteral(") from ") + spec.tables.join(QLatin1Char(','));
    if (!spec.condition.sql.trimmed().isEmpty())
        sql += QStringLiteral(" where ") + spec.condition.sql;
    sql += QStringLiteral(" group by ") + rows + QLatin1Char(',') + spec.columnField;
    // A column used for ordering has to be grouped too. When it is already a row field, in
    // whatever case, it is not added a second time.
    if (!spec.orderField.isEmpty() && !spec.rowFields.contains(spec.orderField, Qt::CaseInsensitive))
        sql += QLatin1Char(',') + spec.orderField;
    // The row fields close the ordering, so within one order value the rows of one key are
    // adjacent, which the folding below relies on.
    sql += QStringLiteral(" order by ")
        + (spec.orderField.isEmpty() ? rows : spec.orderField + QLatin1Char(',') + rows);

    // Also the position of the column value in the result; the sum follows at rowCount + 1.
    const int rowCount = int(spec.rowFields.size());
    struct Line
    {
        QVariantList key;
        QHash<QString, Money> cells;
        Money total;
    };
    std::vector<Line> lines;
    QList<QVariant> columnValues;
    QList<FieldType> rowTypes(rowCount, FieldType::String);
    bool numeric = true;
    {
        const auto cursor = db.select(sql, spec.condition.params);
        for (int i = 0; i < rowCount; ++i)
            rowTypes[i] = cursor->columnType(i);
        while (cursor->next()) {
            QVariantList key;
            for (int i = 0; i < rowCount; ++i)
                key.append(cursor->value(i));
            // Only the last line is compared, since equal keys arrive one after another.
            if (lines.empty() || lines.back().key != key)
                lines.push_back({key, {}, {}});
            const QVariant column = cursor->value(rowCount);
            const QString name = column.toString();
            const Money sum = Money::fromValue(cursor->value(rowCount + 1));
            Line &line = lines.back();
            // Added rather than assigned, because one text can occur twice for a line: NULL and an
            // empty text both give an empty name.
            line.cells[name] += sum;
            line.total += sum;
            if (std::none_of(columnValues.cbegin(), columnValues.cend(),
                             [&](const QVariant &v) { return v.toString() == name; })) {
                bool isNumber = false;
                column.toString().toDouble(&isNumber);
                // One value that is not a number switches all to text order: 2 and 10 sort as 2,
                // 10, but with "x" among them as 10, 2, x.
                numeric = numeric && isNumber;
                columnValues.append(column);
            }
        }
    }
    std::stable_sort(columnValues.begin(), columnValues.end(),
                     [&](const QVariant &a, const QVariant &b) { return crossValueLess(a, b, numeric); });
    QStringList columns;
    for (const QVariant &v : columnValues)
        columns.append(v.toString());

    const QString format = QStringLiteral(",0.00;-,0.00");
    // Must come before clearFields(), which throws on an open data set.
    out.close();
    out.clearFields();
    for (int i = 0; i < rowCount; ++i)
        out.addField({.name = spec.rowFields.at(i), .type = rowTypes.at(i) == FieldType::Unknown ? FieldType::String : rowTypes.at(i)});
    for (const QString &c : columns)
        out.addField({.name = c, .type = FieldType::Float, .displayFormat = format, .amount = true});
    out.addField({.name = kCrossTotalField, .type = FieldType::Float, .displayFormat = format, .amount = true});
    out.createDataSet();
    for (const Line &line : lines) {
        QVariantList values = line.key;
        for (const QString &c : columns) {
            const auto it = line.cells.constFind(c);
            // A missing cell stays NULL, which keeps it apart from a sum of zero.
            values.append(it == line.cells.cend() ? QVariant() : QVariant(it->toDouble()));
        }
        // The total goes last because appendRecord() assigns values by field position.
        values.append(line.total.toDouble());
        out.appendRecord(values);
    }
    // Appending leaves the last row current, so the cursor is put back to the start.
    out.first();
    return columns;
}

} // namespace ck
