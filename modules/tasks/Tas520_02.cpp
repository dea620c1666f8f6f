#include "Tas520_02.h"

#include "TaskNumbering.h"
#include "Tascomm.h"

#include "corekit/base/Connection.h"
#include "corekit/base/Dialect.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>

using namespace tas;

TTas520_02Form::TTas520_02Form(QWidget *parent) : TaskEntryDialog(QStringLiteral("TAS520"), parent)
{
    setWindowTitle(Commfun::GetDBString(QStringLiteral("TAS52002001"), 1));
    edtCode = makeText(this, 30, "edtCode");
    cbTask = makeCombo(this, "cbTask");
    lstExecutors = new QListWidget(this);
    lstExecutors->setObjectName(QStringLiteral("lstExecutors"));
    cbUnit = makeCombo(this, "cbUnit");
    edtWork = makeNumber(this, 999999.99, "edtWork");
    edtPlanStart = makeDate(this, "edtPlanStart");
    edtPlanEnd = makeDate(this, "edtPlanEnd");
    edtMulti = new QSpinBox(this);
    edtMulti->setRange(1, 1000);
    mmSolution = new QPlainTextEdit(this);
    addRow(QStringLiteral("TAS52001002"), edtCode);
    addRow(QStringLiteral("TAS52001003"), cbTask);
    addRow(QStringLiteral("TAS52001007"), lstExecutors);
    addRow(QStringLiteral("TAS52001011"), cbUnit);
    addRow(QStringLiteral("TAS52001008"), edtWork);
    addRow(QStringLiteral("TAS52001009"), edtPlanStart);
    addRow(QStringLiteral("TAS52001010"), edtPlanEnd);
    addRow(QStringLiteral("TAS52002002"), edtMulti);
    addRow(QStringLiteral("TAS52002003"), mmSolution);
    cbUnit->addItems(unitTexts());
    runAction([this] {
        fillCombo(cbTask, QStringLiteral("select T510_001,T510_001 || ' ' || coalesce(T510_002,'') from TAS510 "
                                         "order by T510_001"));
        const auto cursor =
            db().select(QStringLiteral("select H150_001,H150_002,H150_003 from HRM150 order by H150_002"));
        while (cursor->next()) {
            auto *item = new QListWidgetItem(cursor->value(1).toString() + QLatin1Char(' ') + cursor->value(2).toString(),
                                             lstExecutors);
            item->setData(Qt::UserRole, cursor->value(0));
            item->setData(Qt::UserRole + 1, cursor->value(2));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    });
    setEditable(false);
}

void TTas520_02Form::setExecutors(const QList<qint64> &ids)
{
    for (int i = 0; i < lstExecutors->count(); ++i) {
        QListWidgetItem *item = lstExecutors->item(i);
        item->setCheckState(ids.contains(item->data(Qt::UserRole).toLongLong()) ? Qt::Checked : Qt::Unchecked);
    }
}

QList<qint64> TTas520_02Form::executors() const
{
    QList<qint64> ids;
    for (int i = 0; i < lstExecutors->count(); ++i) {
        if (lstExecutors->item(i)->checkState() == Qt::Checked)
            ids.append(lstExecutors->item(i)->data(Qt::UserRole).toLongLong());
    }
    return ids;
}

void TTas520_02Form::OpenData(const QString &workNo, const QString &taskNo)
{
    FKey = workNo;
    m_task = taskNo;
    runAction([this] {
        if (FKey.isEmpty())
            prepareNew();
        else
            loadRecord();
    });
}

void TTas520_02Form::prepareNew()
{
    ck::Connection &c = db();
    m_autoCode = autoNumbering(c, QStringLiteral("TAS520"));
    edtCode->clear();
    edtCode->setReadOnly(m_autoCode);
    edtCode->setPlaceholderText(m_autoCode ? Commfun::GetDBString(QStringLiteral("TAS00000004"), 1) : QString());
    selectComboId(cbTask, m_task.isEmpty() ? QVariant() : QVariant(m_task));
    setExecutors({});
    // The work order takes the task's unit and planned dates to start with.
    const QVariantList t = m_task.isEmpty() ? QVariantList()
                                            : c.row(QStringLiteral("select T510_011,T510_025,T510_026 from TAS510 "
                                                                   "where T510_001=?"),
                                                    {m_task});
    const QString unit = t.isEmpty() || t.at(0).isNull() ? taskParam(c, QStringLiteral("TAS0001")) : t.at(0).toString();
    cbUnit->setCurrentIndex(qBound(0, unit.toInt(), 3));
    cbUnit->setEnabled(taskParam(c, QStringLiteral("TAS0005")) == QLatin1String("Y"));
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
        Commfun::ShowMsg(QStringLiteral("TAS00000001"), 0);
        FKey.clear();
        return;
    }
    edtCode->setText(r.at(0).toString());
    edtCode->setReadOnly(true);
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
    if (!m_autoCode && FMode == QLatin1String("ADD")) {
        if (edtCode->text().trimmed().isEmpty())
            return ck::FieldProblem{QStringLiteral("T520_001"), QStringLiteral("TAS52002010")};
        if (c.exists(QStringLiteral("select 1 from TAS520 where T520_001=?"), {edtCode->text().trimmed()}))
            return ck::FieldProblem{QStringLiteral("T520_001"), QStringLiteral("TAS52002011")};
    }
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
    const auto dt = [](ck::DateEdit *e) { return e->date().isNull() ? QVariant() : QVariant(e->date().startOfDay()); };
    const QVariantList values{task,
                              ck::Dialect::idList(ids),
                              QString::number(qMax(0, cbUnit->currentIndex())),
                              edtWork->value(),
                              dt(edtPlanStart),
                              dt(edtPlanEnd),
                              edtMulti->value(),
                              mmSolution->toPlainText(),
                              names.join(QLatin1Char(',')).left(200)};
    const QString oldTask = FMode == QLatin1String("UPD") ? m_task : QString();
    if (FMode == QLatin1String("ADD")) {
        QString code = edtCode->text().trimmed();
        if (m_autoCode)
            code = nextNumber(c, QStringLiteral("TAS520"), QStringLiteral("TAS520"), QStringLiteral("T520_001"));
        QVariantList v{code};
        v.append(values);
        v.append({nowStamp(), userStamp(), 0.0});
        c.exec(QStringLiteral("insert into TAS520 (T520_001,T520_002,T520_003,T520_004,T520_005,T520_006,T520_007,"
                              "T520_017,T520_011,T520_019,T520_012,T520_013,T520_008) "
                              "values (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
               v);
        FKey = code;
        edtCode->setText(code);
    } else {
        QVariantList v = values;
        v.append({nowStamp(), userStamp(), FKey});
        if (c.exec(QStringLiteral("update TAS520 set T520_002=?,T520_003=?,T520_004=?,T520_005=?,T520_006=?,"
                                  "T520_007=?,T520_017=?,T520_011=?,T520_019=?,T520_014=?,T520_015=? "
                                  "where T520_001=?"),
                   v)
            != 1)
            throw ck::DbError::fromTextId(QStringLiteral("TAS00000001"));
    }
    Tascomm::UpdateTasksInfo(c, task);
    if (!oldTask.isEmpty() && oldTask != task)
        Tascomm::UpdateTasksInfo(c, oldTask);
    m_task = task;
}
