#include "Tas510_02.h"

#include "Tascomm.h"

#include "corekit/base/Connection.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>

using namespace tas;

// The workbenches and other packages open the dialog by class name.
VE_REGISTER_FORM(TTas510_02Form);

TTas510_02Form::TTas510_02Form(QWidget *parent)
    : TaskDocumentDialog(QStringLiteral("TAS510"), QStringLiteral("TAS51002001"), parent)
{
    makeCodeBox();
    edtName = makeText(this, 50, "edtName");
    cbClass = makeCombo(this, "cbClass");
    edtPriority = new QSpinBox(this);
    edtDate = makeDate(this, "edtDate");
    edtRequire = makeDate(this, "edtRequire");
    cbSource = makeCombo(this, "cbSource");
    edtSource = makeText(this, 30, "edtSource");
    makeUnitBox();
    edtWork = makeNumber(this, 999999.99, "edtWork");
    cbCustomer = makeCombo(this, "cbCustomer");
    cbProduct = makeCombo(this, "cbProduct");
    edtSerial = makeText(this, 30, "edtSerial");
    cbManager = makeCombo(this, "cbManager");
    edtPlanStart = makeDate(this, "edtPlanStart");
    edtPlanEnd = makeDate(this, "edtPlanEnd");
    mmDesc = new QPlainTextEdit(this);
    addRows({{"TAS51001002", edtCode, true},
             {"TAS51001003", edtName, true},
             {"TAS51001005", cbClass, true},
             {"TAS51001006", edtPriority},
             {"TAS51001007", edtDate, true},
             {"TAS51001008", edtRequire},
             {"TAS51001009", cbSource},
             {"TAS51001010", edtSource},
             {"TAS51001011", cbUnit},
             {"TAS51001012", edtWork},
             {"TAS51001017", cbCustomer, true},
             {"TAS51001024", cbProduct},
             {"TAS51001029", edtSerial},
             {"TAS51002002", cbManager, true},
             {"TAS51001048", edtPlanStart},
             {"TAS51001049", edtPlanEnd},
             {"TAS51001030", mmDesc}});
    edtPriority->setRange(0, 32767);
    cbSource->addItems(loadTexts(QStringLiteral("TAS51001"), 35, 4));
    runAction([this] {
        fillCombo(cbClass, QStringLiteral("select T100_001,T100_002 from TAS100 where T100_005=1 order by T100_002"));
        fillCustomerBox(cbCustomer);
        fillProductBox(cbProduct);
        fillEmployeeBox(cbManager);
    });
    setEditable(false);
}

void TTas510_02Form::OpenData(const QString &taskNo, const QString &source)
{
    m_source = source;
    openKey(taskNo);
}

void TTas510_02Form::PrefillFromCall(const QVariantMap &call)
{
    edtName->setText(call.value(QStringLiteral("S500_002")).toString().left(50));
    // A task category named like the service category; none leaves it.
    const int cat = cbClass->findText(call.value(QStringLiteral("S100_002")).toString());
    if (cat >= 0)
        cbClass->setCurrentIndex(cat);
    cbSource->setCurrentIndex(1);
    edtSource->setText(call.value(QStringLiteral("S500_001")).toString());
    selectComboId(cbCustomer, call.value(QStringLiteral("S500_017")));
    selectComboId(cbProduct, call.value(QStringLiteral("S500_018")));
    edtSerial->setText(call.value(QStringLiteral("S500_019")).toString());
    const QDate date = call.value(QStringLiteral("S500_007")).toDate();
    edtPlanStart->setDate(date);
    edtPlanEnd->setDate(date);
    mmDesc->setPlainText(call.value(QStringLiteral("S500_033")).toString());
}

void TTas510_02Form::prepareNew()
{
    ck::Connection &c = db();
    prepareCode();
    edtName->clear();
    const QString cat = Commfun::GetSysParams(c, QStringLiteral("TAS0017"));
    selectComboId(cbClass, cat);
    const QString def = Commfun::GetSysParams(c, QStringLiteral("TAS0008"));
    edtPriority->setValue(def.toInt());
    const QDate today = Commfun::GetServerDate(c).date();
    edtDate->setDate(today);
    edtRequire->clear();
    cbSource->setCurrentIndex(m_source.isEmpty() ? 3 : 2);
    edtSource->setText(m_source);
    prepareUnit(QVariant());
    edtWork->setValue(0);
    if (!m_source.isEmpty()) {
        // A task of a project starts with the project's customer and product.
        const QVariantList p = c.row(QStringLiteral("select T500_015,T500_016,T500_017,T500_023 from TAS500 "
                                                    "where T500_001=?"),
                                     {m_source});
        if (!p.isEmpty()) {
            selectComboId(cbCustomer, p.at(0));
            selectComboId(cbProduct, p.at(1));
            edtSerial->setText(p.at(2).toString());
            selectComboId(cbManager, p.at(3));
        }
    }
    edtPlanStart->setDate(today);
    edtPlanEnd->setDate(today);
    mmDesc->clear();
}

void TTas510_02Form::loadRecord()
{
    const QVariantList r = db().row(
        QStringLiteral("select T510_001,T510_002,T510_004,T510_005,T510_006,T510_007,T510_008,T510_009,T510_011,"
                       "T510_012,T510_016,T510_017,T510_018,T510_024,T510_025,T510_026,T510_019 "
                       "from TAS510 where T510_001=?"),
        {FKey});
    if (r.isEmpty()) {
        rowMissing();
        return;
    }
    showCode(r.at(0));
    edtName->setText(r.at(1).toString());
    selectComboId(cbClass, r.at(2));
    edtPriority->setValue(r.at(3).toInt());
    edtDate->setDate(r.at(4).toDate());
    edtRequire->setDate(r.at(5).toDate());
    cbSource->setCurrentIndex(r.at(6).isNull() ? -1 : r.at(6).toInt());
    edtSource->setText(r.at(7).toString());
    cbUnit->setCurrentIndex(r.at(8).isNull() ? -1 : r.at(8).toString().toInt());
    edtWork->setValue(r.at(9).toDouble());
    selectComboId(cbCustomer, r.at(10));
    selectComboId(cbProduct, r.at(11));
    edtSerial->setText(r.at(12).toString());
    selectComboId(cbManager, r.at(13));
    edtPlanStart->setDate(r.at(14).toDate());
    edtPlanEnd->setDate(r.at(15).toDate());
    mmDesc->setPlainText(r.at(16).toString());
}

std::optional<ck::FieldProblem> TTas510_02Form::check()
{
    ck::Connection &c = db();
    if (auto problem = checkCode(QStringLiteral("T510_001"), QStringLiteral("TAS51002010"), QStringLiteral("TAS51002011")))
        return problem;
    if (edtName->text().trimmed().isEmpty())
        return ck::FieldProblem{QStringLiteral("T510_002"), QStringLiteral("TAS51002012")};
    const QVariant cat = comboId(cbClass);
    if (!cat.isValid())
        return ck::FieldProblem{QStringLiteral("T510_004"), QStringLiteral("TAS51002013")};
    if (edtDate->date().isNull())
        return ck::FieldProblem{QStringLiteral("T510_006"), QStringLiteral("TAS51002014")};
    if (!comboId(cbCustomer).isValid())
        return ck::FieldProblem{QStringLiteral("T510_016"), QStringLiteral("TAS51002015")};
    if (!comboId(cbManager).isValid())
        return ck::FieldProblem{QStringLiteral("T510_024"), QStringLiteral("TAS51002016")};
    if (!comboId(cbProduct).isValid()
        && c.value(QStringLiteral("select T100_006 from TAS100 where T100_001=?"), {cat}).toInt() == 1)
        return ck::FieldProblem{QStringLiteral("T510_017"), QStringLiteral("TAS51002017")};
    const int source = cbSource->currentIndex();
    if (source >= 0 && source <= 2 && edtSource->text().trimmed().isEmpty())
        return ck::FieldProblem{QStringLiteral("T510_009"), QStringLiteral("TAS51002018")};
    if (source == 2 && !c.exists(QStringLiteral("select 1 from TAS500 where T500_001=?"), {edtSource->text().trimmed()}))
        return ck::FieldProblem{QStringLiteral("T510_009"), QStringLiteral("TAS51002019")};
    if (source == 1 && (!c.tableExists(QStringLiteral("SER500"))
                        || !c.exists(QStringLiteral("select 1 from SER500 where S500_001=?"), {edtSource->text().trimmed()})))
        return ck::FieldProblem{QStringLiteral("T510_009"), QStringLiteral("TAS51002020")};
    if (const auto range = ck::checkDateRange(edtPlanStart->date(), edtPlanEnd->date());
        range && range->textId == QLatin1String("UMS10000320") && !edtPlanStart->date().isNull())
        return ck::FieldProblem{QStringLiteral("T510_026"), QStringLiteral("UMS10000320")};
    return std::nullopt;
}

QWidget *TTas510_02Form::controlOf(const QString &field)
{
    static const QStringList fields{"T510_001", "T510_002", "T510_004", "T510_006", "T510_016",
                                    "T510_024", "T510_017", "T510_009", "T510_026"};
    QWidget *controls[] = {edtCode, edtName, cbClass, edtDate, cbCustomer, cbManager, cbProduct, edtSource, edtPlanEnd};
    const qsizetype i = fields.indexOf(field);
    return i >= 0 ? controls[i] : edtName;
}

void TTas510_02Form::write()
{
    ck::Connection &c = db();
    const QString oldSource = FMode == QLatin1String("UPD")
                                  ? c.value(QStringLiteral("select T510_009 from TAS510 where T510_001=? and T510_008=2"),
                                            {FKey})
                                        .toString()
                                  : QString();
    const QString oldCall = FMode == QLatin1String("UPD")
                                ? c.value(QStringLiteral("select T510_009 from TAS510 where T510_001=? and T510_008=1"),
                                          {FKey})
                                      .toString()
                                : QString();
    const QVariantList values{edtName->text(),
                              comboId(cbClass),
                              edtPriority->value(),
                              dateValue(edtDate),
                              dateValue(edtRequire),
                              cbSource->currentIndex() < 0 ? QVariant() : QVariant(cbSource->currentIndex()),
                              edtSource->text().trimmed(),
                              cbUnit->currentIndex() < 0 ? QVariant() : QVariant(QString::number(cbUnit->currentIndex())),
                              edtWork->value(),
                              comboId(cbCustomer),
                              comboId(cbProduct),
                              edtSerial->text(),
                              comboId(cbManager),
                              dateValue(edtPlanStart),
                              dateValue(edtPlanEnd),
                              mmDesc->toPlainText()};
    if (FMode == QLatin1String("ADD")) {
        const QString code = newCode(QStringLiteral("T510_001"));
        QVariantList v{code, kStatePlan};
        v.append(values);
        v.append({nowStamp(), userStamp(), 0.0, 0.0, 0});
        c.exec(QStringLiteral("insert into TAS510 (T510_001,T510_003,T510_002,T510_004,T510_005,T510_006,T510_007,"
                              "T510_008,T510_009,T510_011,T510_012,T510_016,T510_017,T510_018,T510_024,T510_025,"
                              "T510_026,T510_019,T510_020,T510_021,T510_013,T510_014,T510_015) "
                              "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
               v);
        saveKey(code);
    } else {
        QVariantList v = values;
        v.append({nowStamp(), userStamp(), FKey});
        updateRow(QStringLiteral("update TAS510 set T510_002=?,T510_004=?,T510_005=?,T510_006=?,T510_007=?,"
                                 "T510_008=?,T510_009=?,T510_011=?,T510_012=?,T510_016=?,T510_017=?,T510_018=?,"
                                 "T510_024=?,T510_025=?,T510_026=?,T510_019=?,T510_022=?,T510_023=? "
                                 "where T510_001=?"),
                  v);
    }
    Tascomm::UpdateTasksInfo(c, FKey);
    if (!oldSource.isEmpty() && oldSource != edtSource->text().trimmed())
        Tascomm::UpdateProjectInfo(c, oldSource);
    // The call the task is raised from (and one it left) knows whether it is dispatched.
    if (cbSource->currentIndex() == 1)
        Tascomm::UpdateCallInfo(c, edtSource->text().trimmed(), 1);
    if (!oldCall.isEmpty() && (cbSource->currentIndex() != 1 || oldCall != edtSource->text().trimmed()))
        Tascomm::UpdateCallInfo(c, oldCall, 1);
}
