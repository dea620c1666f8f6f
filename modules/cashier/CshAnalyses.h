// The cashier's overviews on the analysis base: the cash ledger, the five
// periodic fund reports (one class told by its period), the sources and
// uses of funds, the income and expense analysis and the two-period
// comparison. Each drills into the cash book.
#pragma once

#include "CshReports.h"

#include "corekit/analysis/AnalysisForm.h"

// The cash ledger: per account of the user the balance brought forward, the
// income, the expense and the closing balance of the range.
class TCsh500_01Form : public ck::GridAnalysis
{
    Q_OBJECT
public:
    explicit TCsh500_01Form(QWidget *parent = nullptr);
    ~TCsh500_01Form() override;
    // "DATE_001", "DATE_002": the range as shown, after its caption.
    void ReportGetValue(const QString &name, QVariant &value) override;
};

// A periodic fund report: one account or all of the user's, rows per
// currency and period with the currency's running balance.
class CshPeriodReport : public ck::GridAnalysis
{
    Q_OBJECT
public:
    ~CshPeriodReport() override;
    // "ACCT_NAM" the account chosen, "DATE_001", "DATE_002" the range.
    void ReportGetValue(const QString &name, QVariant &value) override;

protected:
    CshPeriodReport(const QString &programCode, csh::Period period, QWidget *parent);
};

#define VE_CSH_PERIOD_REPORT(Name)                                                                                     \
    class Name : public CshPeriodReport                                                                                \
    {                                                                                                                  \
        Q_OBJECT                                                                                                       \
    public:                                                                                                            \
        explicit Name(QWidget *parent = nullptr);                                                                      \
    };

VE_CSH_PERIOD_REPORT(TCsh820_01Form)
VE_CSH_PERIOD_REPORT(TCsh830_01Form)
VE_CSH_PERIOD_REPORT(TCsh840_01Form)
VE_CSH_PERIOD_REPORT(TCsh850_01Form)
VE_CSH_PERIOD_REPORT(TCsh860_01Form)

// A tree of the cash entries' sums: categories (sources, uses), or a chosen
// dimension with income, expense and net roots (analysis), for one period or
// two side by side (comparison).
class CshTreeReport : public ck::TreeAnalysis
{
    Q_OBJECT
public:
    ~CshTreeReport() override;

protected:
    enum class Kind { Sources, Uses, Analysis, Comparison };
    CshTreeReport(const QString &programCode, Kind kind, QWidget *parent);
};

#define VE_CSH_TREE_REPORT(Name)                                                                                       \
    class Name : public CshTreeReport                                                                                  \
    {                                                                                                                  \
        Q_OBJECT                                                                                                       \
    public:                                                                                                            \
        explicit Name(QWidget *parent = nullptr);                                                                      \
    };

VE_CSH_TREE_REPORT(TCsh710_01Form)
VE_CSH_TREE_REPORT(TCsh720_01Form)
VE_CSH_TREE_REPORT(TCsh800_01Form)
