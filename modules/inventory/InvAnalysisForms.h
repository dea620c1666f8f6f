// The stock analyses on the analysis base: item usage TInv400_01Form,
// turnover TInv410_01Form and the shortage report TInv200_01Form. Their
// figures come from InvAnalysis.h.
#pragma once

#include "corekit/analysis/AnalysisForm.h"

class TInv400_01Form : public ck::GridAnalysis
{
    Q_OBJECT
public:
    explicit TInv400_01Form(QWidget *parent = nullptr);
};

class TInv410_01Form : public ck::GridAnalysis
{
    Q_OBJECT
public:
    explicit TInv410_01Form(QWidget *parent = nullptr);
};

class TInv200_01Form : public ck::GridAnalysis
{
    Q_OBJECT
public:
    explicit TInv200_01Form(QWidget *parent = nullptr);
};
