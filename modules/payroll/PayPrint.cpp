/*
 * Feeds the detail rows of two payroll reports and picks the master rows for one of them. Each
 * bind function defines the fields of the caller's data set once and registers a callback that
 * reads the current master row's id, queries by it and refills the set. paySlipEmployees belongs
 * before the slips: it narrows the employees to those with results, so that its output can serve
 * as their master rows.
 */
#include "PayPrint.h"

#include "PayForms.h"
#include "PayRun.h"
#include "PayStructures.h"

#include "corekit/data/Sysdata.h"
#include "corekit/report/Report.h"

#include <QtCore/QSet>

namespace pay {

namespace {

ck::FieldDef printAmountField(const char *name)
{
    ck::FieldDef f{QString::fromLatin1(name), ck::FieldType::Float};
    f.displayFormat = QStringLiteral(",0.00");
    f.amount = true;
    return f;
}

// An absent amount becomes an invalid QVariant rather than 0, so a slip line with only an addition
// carries no figure on the deduction side.
QVariant printAmount(const std::optional<ck::Money> &m)
{
    return m ? QVariant(m->toDouble()) : QVariant();
}

} // namespace

void bindStructureItems(ck::Report &report, ck::DataSet &items)
{
    items.setFields({{QStringLiteral("P150_009"), ck::FieldType::String, 10},
                     {QStringLiteral("P150_002"), ck::FieldType::String, 6},
                     {QStringLiteral("P150_003"), ck::FieldType::String, 50},
                     printAmountField("P510B_003"),
                     {QStringLiteral("P510B_004"), ck::FieldType::String, 2}});
    items.createDataSet();
    ck::DataSet *structures = report.masterDataSet();
    // The callback holds `items` by reference and the master as the pointer fetched above, so both
    // must outlive the binding, and the report needs its master data set before this call.
    report.setDetailDataSet(1, &items, {}, {}, [&items, structures] {
        items.emptyDataSet();
        // The set is already empty here, so a missing master or an id of 0 leaves no rows of the
        // previous structure behind.
        const qint64 id = structures ? structures->value(QStringLiteral("P510A_001")).toLongLong() : 0;
        if (id == 0)
            return;
        for (const StructureItem &i : structureItems(ck::accountSetConnection(), id))
            items.appendRecord({kindText(i.kind), i.code, i.name, i.amount.toDouble(),
                                i.selected ? QStringLiteral("\u221A") : QString()});
        items.first();
    });
}

void bindPaySlips(ck::Report &report, ck::DataSet &lines, int year, int number, const QString &periodName)
{
    lines.setFields({{QStringLiteral("P550_001"), ck::FieldType::Integer},
                     {QStringLiteral("P550_002"), ck::FieldType::String, 30},
                     {QStringLiteral("P550_004A"), ck::FieldType::String, 50},
                     printAmountField("P550_005A"),
                     {QStringLiteral("P550_004B"), ck::FieldType::String, 50},
                     printAmountField("P550_005B")});
    lines.createDataSet();
    ck::DataSet *employees = report.masterDataSet();
    report.setDetailDataSet(1, &lines, {}, {}, [&lines, employees, year, number, periodName] {
        lines.emptyDataSet();
        const qint64 employee = employees ? employees->value(QStringLiteral("H150_001")).toLongLong() : 0;
        if (employee == 0 || year == 0)
            return;
        const PaySlip slip = paySlip(ck::accountSetConnection(), year, number, employee);
        // The values follow the field order given to setFields above; a change to one list needs
        // the same change in the other.
        for (const SlipLine &line : slip.lines)
            lines.appendRecord({year, periodName, line.name1, printAmount(line.amount1), line.name2,
                                printAmount(line.amount2)});
        lines.first();
    });
}

void paySlipEmployees(const ck::DataSet &employees, ck::DataSet &out, int year, int number)
{
    QSet<qint64> withResults;
    const auto cursor = ck::accountSetConnection().select(
        QStringLiteral("select distinct P550_003 from PAY550 where P550_001=? and P550_002=?"), {year, number});
    while (cursor->next())
        withResults.insert(cursor->value(0).toLongLong());
    // `out` is closed and redefined from here on, so it must not be the same data set as
    // `employees`, whose rows are read below.
    out.close();
    out.setFields(employees.fields());
    out.createDataSet();
    const int id = employees.fieldIndex(QStringLiteral("H150_001"));
    const int count = int(employees.fields().size());
    for (int row = 0; row < employees.recordCount(); ++row) {
        if (!withResults.contains(employees.value(row, id).toLongLong()))
            continue;
        QVariantList values;
        values.reserve(count);
        for (int f = 0; f < count; ++f)
            values.append(employees.value(row, f));
        out.appendRecord(values);
    }
    out.first();
}

} // namespace pay
