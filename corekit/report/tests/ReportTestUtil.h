// Helpers of the report tests: PDF text, .xlsx parts, a small data set.
#pragma once

#include "corekit/data/DataSet.h"

#include <QtCore/QProcess>
#include <QtCore/QString>

#include <memory>

namespace ck::test {

// The text of a PDF file as pdftotext reads it.
inline QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One member of an .xlsx (a zip file).
inline QString zipMember(const QString &path, const QString &member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, member});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Orders: number, customer (Chinese), amount (#,##0.00), date.
inline std::unique_ptr<DataSet> ordersDataSet()
{
    auto ds = std::make_unique<DataSet>();
    ds->addField(QStringLiteral("FNo"), FieldType::String, 20, QStringLiteral("单号"));
    ds->addField(QStringLiteral("FName"), FieldType::String, 40, QStringLiteral("客户名称"));
    ds->addField(QStringLiteral("FGroup"), FieldType::String, 10, QStringLiteral("组"));
    ds->addField(QStringLiteral("FAmount"), FieldType::Float, 0, QStringLiteral("金额"));
    ds->addField(QStringLiteral("FDate"), FieldType::Date, 0, QStringLiteral("日期"));
    ds->createDataSet();
    ds->setDisplayFormat(QStringLiteral("FAmount"), QStringLiteral("#,##0.00"));
    ds->appendRecord({QStringLiteral("SO001"), QStringLiteral("上海华东贸易"), QStringLiteral("A"), 1234.5,
                      QDate(2024, 3, 1)});
    ds->appendRecord({QStringLiteral("SO002"), QStringLiteral("北京精工"), QStringLiteral("A"), 100.25,
                      QDate(2024, 3, 2)});
    ds->appendRecord({QStringLiteral("SO003"), QStringLiteral("廣州電子"), QStringLiteral("B"), 50.0,
                      QDate(2024, 3, 5)});
    return ds;
}

} // namespace ck::test
