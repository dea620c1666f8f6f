#include "Tas500_02.h"

#include "TaskNumbering.h"
#include "Tascomm.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>

using namespace tas;

TTas500_02Form::TTas500_02Form(QWidget *parent) : TaskEntryDialog(QStringLiteral("TAS500"), parent)
{
    setWindowTitle(Commfun::GetDBString(QStringLiteral("TAS50002001"), 1));
    edtCode = makeText(this, 30, "edtCode");
    edtName = makeText(this, 50, "edtName");
    cbClass = makeCombo(this, "cbClass");
    edtPriority = new QSpinBox(this);
    edtPriority->setRange(0, 32767);
    edtDate = makeDate(this, "edtDate");
    cbSource = makeCombo(this, "cbSource");
    edtSource = makeText(this, 30, "edtSource");
    cbUnit = makeCombo(this, "cbUnit");
    edtWork = makeNumber(this, 999999.99, "edtWork");
    cbCustomer = makeCombo(this, "cbCustomer");
    cbProduct = makeCombo(this, "cbProduct");
    edtSerial = makeText(this, 30, "edtSerial");
    cbManager = makeCombo(this, "cbManager");
    edtPlanStart = makeDate(this, "edtPlanStart");
    edtPlanEnd = makeDate(this, "edtPlanEnd");
    mmDesc = new QPlainTextEdit(this);
    addRow(QStringLiteral("TAS50001002"), edtCode);
    addRow(QStringLiteral("TAS50001003"), edtName);
    addRow(QStringLiteral("TAS50002002"), cbClass);
    addRow(QStringLiteral("TAS50001005"), edtPriority);
    addRow(QStringLiteral("TAS50001006"), edtDate);
    addRow(QStringLiteral("TAS50001007"), cbSource);
    addRow(QStringLiteral("TAS50001008"), edtSource);
    addRow(QStringLiteral("TAS50001009"), cbUnit);
    addRow(QStringLiteral("TAS50001010"), edtWork);
    addRow(QStringLiteral("TAS50001015"), cbCustomer);
    addRow(QStringLiteral("TAS50001022"), cbProduct);
    addRow(QStringLiteral("TAS50001027"), edtSerial);
    addRow(QStringLiteral("TAS50001034"), cbManager);
    addRow(QStringLiteral("TAS50001043"), edtPlanStart);
    addRow(QStringLiteral("TAS50001044"), edtPlanEnd);
    addRow(QStringLiteral("TAS50001028"), mmDesc);
    cbSource->addItems(loadTexts(QStringLiteral("TAS50001"), 35, 2));
    cbUnit->addItems(unitTexts());
    runAction([this] {
        fillCombo(cbClass, QStringLiteral("select T130_001,T130_002 from TAS130 where T130_005=1 order by T130_002"));
        fillCombo(cbCustomer, QStringLiteral("select O150_001,O150_002 || ' ' || coalesce(O150_003,'') from ORD150 "
                                             "order by O150_002"));
        fillCombo(cbProduct, QStringLiteral("select I150_001,I150_002 || ' ' || coalesce(I150_003,'') from INV150 "
                                            "order by I150_002"),
                  QStringLiteral(" "));
        fillCombo(cbManager, QStringLiteral("select H150_001,H150_002 || ' ' || H150_003 from HRM150 "
                                            "order by H150_002"),
                  QStringLiteral(" "));
    });
    setEditable(false);
}

void TTas500_02Form::OpenData(const QString &projectNo, const QString &)
{
    FKey = projectNo;
    runAction([this] {
        if (FKey.isEmpty())
            prepareNew();
        else
            loadRecord();
    });
}

void TTas500_02Form::prepareNew()
{
    ck::Connection &c = db();
    m_autoCode = autoNumbering(c, QStringLiteral("TAS500"));
    edtCode->clear();
    edtCode->setReadOnly(m_autoCode);
    edtCode->setPlaceholderText(m_autoCode ? Commfun::GetDBString(QStringLiteral("TAS00000004"), 1) : QString());
    edtName->clear();
    cbClass->setCurrentIndex(-1);
    edtPriority->setValue(taskParam(c, QStringLiteral("TAS0008")).toInt());
    const QDate today = Commfun::GetServerDate(c).date();
    edtDate->setDate(today);
    cbSource->setCurrentIndex(1);
    edtSource->clear();
    cbUnit->setCurrentIndex(qBound(0, taskParam(c, QStringLiteral("TAS0001")).toInt(), 3));
    cbUnit->setEnabled(taskParam(c, QStringLiteral("TAS0005")) == QLatin1String("Y"));
    edtWork->setValue(0);
    cbCustomer->setCurrentIndex(-1);
    cbProduct->setCurrentIndex(0);
    edtSerial->clear();
    cbManager->setCurrentIndex(0);
    edtPlanStart->setDate(today);
    edtPlanEnd->setDate(today);
    mmDesc->clear();
}

void TTas500_02Form::loadRecord()
{
    const QVariantList r = db().row(
        QStringLiteral("select T500_001,T500_002,T500_004,T500_005,T500_006,T500_007,T500_008,T500_010,T500_011,"
                       "T500_015,T500_016,T500_017,T500_023,T500_024,T500_025,T500_018 from TAS500 where T500_001=?"),
        {FKey});
    if (r.isEmpty()) {
        Commfun::ShowMsg(QStringLiteral("TAS00000001"), 0);
        FKey.clear();
        return;
    }
    edtCode->setText(r.at(0).toString());
    edtCode->setReadOnly(true);
    edtName->setText(r.at(1).toString());
    selectComboId(cbClass, r.at(2));
    edtPriority->setValue(r.at(3).toInt());
    edtDate->setDate(r.at(4).toDate());
    cbSource->setCurrentIndex(r.at(5).isNull() ? -1 : r.at(5).toInt());
    edtSource->setText(r.at(6).toString());
    cbUnit->setCurrentIndex(r.at(7).isNull() ? -1 : r.at(7).toString().toInt());
    edtWork->setValue(r.at(8).toDouble());
    selectComboId(cbCustomer, r.at(9));
    selectComboId(cbProduct, r.at(10));
    edtSerial->setText(r.at(11).toString());
    selectComboId(cbManager, r.at(12));
    edtPlanStart->setDate(r.at(13).toDate());
    edtPlanEnd->setDate(r.at(14).toDate());
    mmDesc->setPlainText(r.at(15).toString());
}

std::optional<ck::FieldProblem> TTas500_02Form::check()
{
    ck::Connection &c = db();
    if (!m_autoCode && FMode == QLatin1String("ADD")) {
        if (edtCode->text().trimmed().isEmpty())
            return ck::FieldProblem{QStringLiteral("T500_001"), QStringLiteral("TAS50002010")};
        if (c.exists(QStringLiteral("select 1 from TAS500 where T500_001=?"), {edtCode->text().trimmed()}))
            return ck::FieldProblem{QStringLiteral("T500_001"), QStringLiteral("TAS50002011")};
    }
    if (edtName->text().trimmed().isEmpty())
        return ck::FieldProblem{QStringLiteral("T500_002"), QStringLiteral("TAS50002012")};
    const QVariant cat = comboId(cbClass);
    if (!cat.isValid())
        return ck::FieldProblem{QStringLiteral("T500_004"), QStringLiteral("TAS50002013")};
    if (edtDate->date().isNull())
        return ck::FieldProblem{QStringLiteral("T500_006"), QStringLiteral("TAS51002014")};
    if (!comboId(cbCustomer).isValid())
        return ck::FieldProblem{QStringLiteral("T500_015"), QStringLiteral("TAS51002015")};
    if (!comboId(cbProduct).isValid()
        && c.value(QStringLiteral("select T130_006 from TAS130 where T130_001=?"), {cat}).toInt() == 1)
        return ck::FieldProblem{QStringLiteral("T500_016"), QStringLiteral("TAS51002017")};
    if (cbSource->currentIndex() == 0 && edtSource->text().trimmed().isEmpty())
        return ck::FieldProblem{QStringLiteral("T500_008"), QStringLiteral("TAS51002018")};
    if (!edtPlanStart->date().isNull() && !edtPlanEnd->date().isNull() && edtPlanEnd->date() < edtPlanStart->date())
        return ck::FieldProblem{QStringLiteral("T500_025"), QStringLiteral("UMS10000320")};
    return std::nullopt;
}

QWidget *TTas500_02Form::controlOf(const QString &field)
{
    static const QStringList fields{"T500_001", "T500_002", "T500_004", "T500_006",
                                    "T500_015", "T500_016", "T500_008", "T500_025"};
    QWidget *controls[] = {edtCode, edtName, cbClass, edtDate, cbCustomer, cbProduct, edtSource, edtPlanEnd};
    const qsizetype i = fields.indexOf(field);
    return i >= 0 ? controls[i] : edtName;
}

void TTas500_02Form::write()
{
    ck::Connection &c = db();
    const auto dt = [](ck::DateEdit *e) { return e->date().isNull() ? QVariant() : QVariant(e->date().startOfDay()); };
    const QVariantList values{edtName->text(),
                              comboId(cbClass),
                              edtPriority->value(),
                              dt(edtDate),
                              cbSource->currentIndex() < 0 ? QVariant() : QVariant(cbSource->currentIndex()),
                              edtSource->text().trimmed(),
                              QString::number(qMax(0, cbUnit->currentIndex())),
                              edtWork->value(),
                              comboId(cbCustomer),
                              comboId(cbProduct),
                              edtSerial->text(),
                              comboId(cbManager),
                              dt(edtPlanStart),
                              dt(edtPlanEnd),
                              mmDesc->toPlainText()};
    if (FMode == QLatin1String("ADD")) {
        QString code = edtCode->text().trimmed();
        if (m_autoCode)
            code = nextNumber(c, QStringLiteral("TAS500"), QStringLiteral("TAS500"), QStringLiteral("T500_001"));
        QVariantList v{code, kStatePlan};
        v.append(values);
        v.append({nowStamp(), userStamp(), 0.0, 0.0, 0});
        c.exec(QStringLiteral("insert into TAS500 (T500_001,T500_003,T500_002,T500_004,T500_005,T500_006,T500_007,"
                              "T500_008,T500_010,T500_011,T500_015,T500_016,T500_017,T500_023,T500_024,T500_025,"
                              "T500_018,T500_019,T500_020,T500_012,T500_013,T500_014) "
                              "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
               v);
        FKey = code;
        edtCode->setText(code);
    } else {
        QVariantList v = values;
        v.append({nowStamp(), userStamp(), FKey});
        if (c.exec(QStringLiteral("update TAS500 set T500_002=?,T500_004=?,T500_005=?,T500_006=?,T500_007=?,"
                                  "T500_008=?,T500_010=?,T500_011=?,T500_015=?,T500_016=?,T500_017=?,T500_023=?,"
                                  "T500_024=?,T500_025=?,T500_018=?,T500_021=?,T500_022=? where T500_001=?"),
                   v)
            != 1)
            throw ck::DbError::fromTextId(QStringLiteral("TAS00000001"));
    }
    Tascomm::UpdateProjectInfo(c, FKey);
}
