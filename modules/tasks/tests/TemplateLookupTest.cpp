// Where a template comes from while the task packages come and go. This
// program does not link the packages: it loads them as the main program
// does, so unloading really removes their resources and completers.
#include "corekit/core/PackageLoader.h"
#include "corekit/core/Session.h"
#include "corekit/data/DataSet.h"
#include "corekit/report/Report.h"
#include "corekit/report/ReportCommfun.h"
#include "corekit/testsupport/TestDb.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

using ck::TemplateSource;

namespace {

int load(const char *file)
{
    ck::PackageError error = ck::PackageError::None;
    QString detail;
    const int handle = ck::PackageLoader::load(QString::fromLatin1(file), &error, &detail);
    EXPECT_GT(handle, 0) << file << ": " << qPrintable(detail);
    return handle;
}

// State columns of an unfinished-task result: F1, F4 between FParent and FTotal.
std::unique_ptr<ck::DataSet> stateResult()
{
    auto data = std::make_unique<ck::DataSet>();
    for (const char *f : {"FNo", "FParent", "F1", "F4", "FTotal"})
        data->addField(QString::fromLatin1(f), ck::FieldType::Integer);
    data->addField(QStringLiteral("FName"), ck::FieldType::String, 50);
    data->createDataSet();
    data->setDisplayLabel(QStringLiteral("F4"), QStringLiteral("Rework"));
    return data;
}

int stateColumns(ck::Report &report)
{
    int n = 0;
    if (const ck::ReportBand *b = report.reportTemplate().band(ck::BandKind::ColumnHeader))
        for (const ck::ReportObject &o : b->objects)
            n += o.name.startsWith(QLatin1String("StateHead"));
    return n;
}

class TemplateLookup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ck::PackageLoader::setProgramFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
        QDir().mkpath(home.file(QStringLiteral("Report")));
    }
    void TearDown() override
    {
        ck::PackageLoader::unloadAll();
        ck::PackageLoader::setProgramFolder(QString());
    }

    ck::test::TempHome home;
};

} // namespace

TEST_F(TemplateLookup, PackageTemplatesFollowThePackageAndTheHomeFolderWins)
{
    ck::Report report;
    EXPECT_EQ(ck::loadReportTemplate(report, QStringLiteral("TAS400"), nullptr), TemplateSource::Default);

    const int tasks = load("VeTAS.vep");
    const int ext = load("QrTAS.vep");
    ASSERT_TRUE(tasks > 0 && ext > 0);
    for (const char *name : {"tas400", "TAS425.frf", "Tas435"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ck::loadReportTemplate(report, QString::fromLatin1(name), nullptr), TemplateSource::BuiltIn);
        EXPECT_TRUE(report.findObject(QStringLiteral("Picture2")));
    }
    // A user's own design, any case of its name, comes first; the designer saves there.
    ck::ReportTemplate mine;
    mine.title = QStringLiteral("mine");
    ASSERT_TRUE(mine.save(home.file(QStringLiteral("Report/tas400.FRF"))));
    EXPECT_EQ(ck::loadReportTemplate(report, QStringLiteral("TAS400"), nullptr), TemplateSource::HomeFolder);
    EXPECT_EQ(report.reportTemplate().title, "mine");
    EXPECT_EQ(report.fileName(), home.file(QStringLiteral("Report/tas400.FRF")));
    QFile::remove(home.file(QStringLiteral("Report/tas400.FRF")));

    // The state columns are completed from the data, on every load.
    const auto data = stateResult();
    EXPECT_EQ(ck::loadReportTemplate(report, QStringLiteral("TAS440"), data.get()), TemplateSource::BuiltIn);
    EXPECT_EQ(stateColumns(report), 3);
    ASSERT_TRUE(report.saveToFile(home.file(QStringLiteral("Report/TAS440.frf"))));
    EXPECT_EQ(ck::loadReportTemplate(report, QStringLiteral("TAS440"), data.get()), TemplateSource::HomeFolder);
    EXPECT_EQ(stateColumns(report), 3) << "a saved design is not completed twice";

    // Unloading the extension takes its templates only.
    ASSERT_TRUE(ck::PackageLoader::unload(ext));
    EXPECT_EQ(ck::loadReportTemplate(report, QStringLiteral("TAS425"), nullptr), TemplateSource::Default);
    EXPECT_EQ(ck::loadReportTemplate(report, QStringLiteral("TAS400"), nullptr), TemplateSource::BuiltIn);

    // The dynamic linker may keep the library and its resources in memory.
    ASSERT_TRUE(ck::PackageLoader::unload(tasks));
    EXPECT_EQ(ck::loadReportTemplate(report, QStringLiteral("TAS400"), nullptr), TemplateSource::Default);
    EXPECT_EQ(ck::loadReportTemplate(report, QStringLiteral("SYS900"), nullptr), TemplateSource::BuiltIn);
    // The home copy still prints, without the package's completion.
    ck::ReportTemplate saved = *ck::ReportTemplate::load(home.file(QStringLiteral("Report/TAS440.frf")));
    for (ck::ReportBand &b : saved.bands)
        b.objects.removeIf([](const ck::ReportObject &o) { return o.name.startsWith(QLatin1String("State")); });
    ASSERT_TRUE(saved.save(home.file(QStringLiteral("Report/TAS440.frf"))));
    EXPECT_EQ(ck::loadReportTemplate(report, QStringLiteral("TAS440"), data.get()), TemplateSource::HomeFolder);
    EXPECT_EQ(stateColumns(report), 0);
}
