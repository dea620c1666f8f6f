#include "Tas520_02.h"

#include "Tascomm.h"

#include "corekit/base/Connection.h"
#include "corekit/base/Dialect.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>

using namespace tas;

// The workbenches and other packages open the dialog by class name.
VE_REGISTER_FORM(TTas520_02Form);

TTas520_02Form::TTas520_02Form(QWidget *parent)
    : TaskDocumentDialog(QStringLiteral("TAS520"), QStringLiteral("TAS52002001"), parent)
{
    makeCodeBox();
    cbTask = makeCombo(this, "cbTask");
    lstExecutors = makeCheckList(this, "lstExecutors");
    makeUnitBox();
    edtWork = makeNumber(this, 999999.99, "edtWork");
    edtPlanStart = makeDate(this, "edtPlanStart");
    edtPlanEnd = makeDate(this, "edtPlanEnd");
    edtMulti = new QSpinBox(this);
    edtMulti->setRange(1, 1000);
    mmSolution = new QPlainTextEdit(this);
    addRows({{"TAS52001002", edtCode, true},
             {"TAS52001003", cbTask, true},
             {"TAS52001007", lstExecutors, true},
             {"TAS52001011", cbUnit},
             {"TAS52001008", edtWork},
             {"TAS52001009", edtPlanStart, true},
             {"TAS52001010", edtPlanEnd},
             {"TAS52002002", edtMulti},
             {"TAS52002003", mmSolution}});
    runAction([this] {
        fillCombo(cbTask, QStringLiteral("select T510_001,T510_001 || ' ' || coalesce(T510_002,'') from TAS510 "
                                         "order by T510_001"));
        const auto cursor =
            db().select(QStringLiteral("select H150_001,H150_002,H150_003 from HRM150 order by H150_002"));
        while (cursor->next()) {
            QListWidgetItem *item = addCheckItem(
                lstExecutors, cursor->value(1).toString() + QLatin1Char(' ') + cursor->value(2).toString(), cursor->value(0));
            item->setData(Qt::UserRole + 1, cursor->value(2));
        }
    });
    setEditable(false);
}

void TTas520_02Form::setExecutors(const QList<qint64> &ids)
{
    setCheckedIds(lstExecutors, ids);
}

QList<qint64> TTas520_02Form::executors() const
{
    return checkedIds(lstExecutors);
}

void TTas520_02Form::OpenData(const QString &workNo, const QString &taskNo)
{
    m_task = taskNo;
    openKey(workNo);
}

void TTas520_02Form::prepareNew()
{
    ck::Connection &c = db();
    prepareCode();
    selectComboId(cbTask, m_task.isEmpty() ? QVariant() : QVariant(m_task));
    setExecutors({});
    // The work order takes the task's unit and planned dates to start with.
    const QVariantList t = m_task.isEmpty() ? QVariantList()
                                            : c.row(QStringLiteral("select T510_011,T510_025,T510_026 from TAS510 "
                                                                   "where T510_001=?"),
                                                    {m_task});
    prepareUnit(t.isEmpty() ? QVariant() : t.at(0));
    edtWork->setValue(0);
    const QDate today = Commfun::GetServerDate(c).date();
    edtPlanStart->setDate(t.isEmpty() || t.at(1).isNull() ? today : t.at(1).toDate());
    edtPlanEnd->setDate(t.isEmpty() || t.at(2).isNull() ? today : t.at(2).toDate());
    edtMulti->setValue(1);
    mmSolution->clear();
}

void TTas520_02Form::loadRecord()
{
    const QVariantList r = db().row(QStringLiteral("select T520_001,T520_002,T520_003,T520_004,T520_005,T520_006,"
                                                   "T520_007,T520_017,T520_011 from TAS520 where T520_001=?"),
                                    {FKey});
    if (r.isEmpty()) {
        rowMissing();
        return;
    }
    showCode(r.at(0));
    m_task = r.at(1).toString();
    selectComboId(cbTask, m_task);
    setExecutors(ck::Dialect::parseIdList(r.at(2).toString()));
    cbUnit->setCurrentIndex(r.at(3).isNull() ? -1 : r.at(3).toString().toInt());
    edtWork->setValue(r.at(4).toDouble());
    edtPlanStart->setDate(r.at(5).toDate());
    edtPlanEnd->setDate(r.at(6).toDate());
    edtMulti->setValue(r.at(7).isNull() ? 1 : r.at(7).toInt());
    mmSolution->setPlainText(r.at(8).toString());
}

std::optional<ck::FieldProblem> TTas520_02Form::check()
{
    ck::Connection &c = db();
    if (auto problem = checkCode(QStringLiteral("T520_001"), QStringLiteral("TAS52002010"), QStringLiteral("TAS52002011")))
        return problem;
    const QVariant task = comboId(cbTask);
    if (!task.isValid() || !c.exists(QStringLiteral("select 1 from TAS510 where T510_001=?"), {task}))
        return ck::FieldProblem{QStringLiteral("T520_002"), QStringLiteral("TAS52002012")};
    if (executors().isEmpty())
        return ck::FieldProblem{QStringLiteral("T520_003"), QStringLiteral("TAS52002013")};
    if (edtPlanStart->date().isNull())
        return ck::FieldProblem{QStringLiteral("T520_006"), QStringLiteral("TAS52002014")};
    if (!edtPlanEnd->date().isNull() && edtPlanEnd->date() < edtPlanStart->date())
        return ck::FieldProblem{QStringLiteral("T520_007"), QStringLiteral("UMS10000320")};
    return std::nullopt;
}

QWidget *TTas520_02Form::controlOf(const QString &field)
{
    static const QStringList fields{"T520_001", "T520_002", "T520_003", "T520_006", "T520_007"};
    QWidget *controls[] = {edtCode, cbTask, lstExecutors, edtPlanStart, edtPlanEnd};
    const qsizetype i = fields.indexOf(field);
    return i >= 0 ? controls[i] : edtCode;
}

void TTas520_02Form::write()
{
    ck::Connection &c = db();
    const QList<qint64> ids = executors();
    QStringList names;
    for (int i = 0; i < lstExecutors->count(); ++i) {
        if (lstExecutors->item(i)->checkState() == Qt::Checked)
            names.append(lstExecutors->item(i)->data(Qt::UserRole + 1).toString());
    }
    const QString task = comboId(cbTask).toString();
    const QVariantList values{task,
                              ck::Dialect::idList(ids),
                              QString::number(qMax(0, cbUnit->currentIndex())),
                              edtWork->value(),
                              dateValue(edtPlanStart),
                              dateValue(edtPlanEnd),
                              edtMulti->value(),
                              mmSolution->toPlainText(),
                              names.join(QLatin1Char(',')).left(200)};
    const QString oldTask = FMode == QLatin1String("UPD") ? m_task : QString();
    if (FMode == QLatin1String("ADD")) {
        const QString code = newCode(QStringLiteral("T520_001"));
        QVariantList v{code};
        v.append(values);
        v.append({nowStamp(), userStamp(), 0.0});
        c.exec(QStringLiteral("insert into TAS520 (T520_001,T520_002,T520_003,T520_004,T520_005,T520_006,T520_007,"
                              "T520_017,T520_011,T520_019,T520_012,T520_013,T520_008) "
                              "values (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
               v);
        saveKey(code);
    } else {
        QVariantList v = values;
        v.append({nowStamp(), userStamp(), FKey});
        updateRow(QStringLiteral("update TAS520 set T520_002=?,T520_003=?,T520_004=?,T520_005=?,T520_006=?,"
                                 "T520_007=?,T520_017=?,T520_011=?,T520_019=?,T520_014=?,T520_015=? "
                                 "where T520_001=?"),
                  v);
    }
    Tascomm::UpdateTasksInfo(c, task);
    if (!oldTask.isEmpty() && oldTask != task)
        Tascomm::UpdateTasksInfo(c, oldTask);
    m_task = task;
}
