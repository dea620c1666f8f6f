// The resource workbench: program codes (RES530) filtered by program class
// (RES100, a tree).
#pragma once

#include "shell/VeWork.h"

class TResW00_01Form : public TVeWorkForm
{
    Q_OBJECT
public:
    explicit TResW00_01Form(QWidget *parent = nullptr);

    // The class ids the browse admits (empty: every row).
    QList<qint64> classIds() const { return m_classIds; }

    void QueryData() override;
    void EditData() override {}
    void DeleteData() override {}
    void ActDeleteExecute() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    void ApplyRights() override;
    void LoadClassList(ck::DataSet &lists, QComboBox *combo) override;
    QString reportFile() const override { return QStringLiteral("RES500.frf"); }
    QString exportProgram() const override { return QStringLiteral("RES500"); }

private:
    QList<qint64> m_classIds;
};
