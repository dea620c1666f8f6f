// The fixture the attendance and the payroll workbench tests share: a
// standard account set with an administrator, the period December 2026,
// and the module's package loaded from the program folder.
#pragma once

#include "shell/PeriodWork.h"

#include "corekit/base/Connection.h"
#include "corekit/core/PackageLoader.h"
#include "corekit/testsupport/TestDb.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtWidgets/QComboBox>

#include <gtest/gtest.h>

class PeriodWorkbenchFixture : public ck::test::DbTest
{
protected:
    // Opens the account set with the period; false when the engine is skipped.
    bool setUpPeriod()
    {
        DbTest::SetUp();
        if (IsSkipped())
            return false;
        ck::test::createStandardAccountSet(conn());
        if (!conn().exists("select 1 from SYS500A where S500A_001=1"))
            ck::test::addUser(conn(), "admin", true);
        conn().exec("insert into CWA170 (C170_001,C170_002,C170_003,C170_004,C170_005) values (2026,12,'Dec',?,?)",
                    {QDate(2026, 12, 1), QDate(2026, 12, 31)});
        return true;
    }

    void loadPackage(const QString &file)
    {
        ck::PackageLoader::setProgramFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
        ck::PackageError error = ck::PackageError::None;
        QString detail;
        ASSERT_GT(ck::PackageLoader::load(file, &error, &detail), 0) << qPrintable(detail);
    }

    void TearDown() override
    {
        TVeWorkForm::setDialogRunner({});
        ck::PackageLoader::unloadAll();
        ck::PackageLoader::setProgramFolder(QString());
        DbTest::TearDown();
    }

    static void choosePeriod(TPeriodWorkForm &wb)
    {
        wb.cbYear->setCurrentIndex(wb.cbYear->findText("2026"));
        wb.cbYearChange();
        wb.cbMonth->setCurrentIndex(wb.cbMonth->findText("Dec"));
        wb.cbMonthChange();
    }
};
