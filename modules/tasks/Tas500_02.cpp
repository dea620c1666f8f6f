#include "Tas500_02.h"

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
VE_REGISTER_FORM(TTas500_02Form);

TTas500_02Form::TTas500_02Form(QWidget *parent)
    : TaskDocumentDialog(QStringLiteral("TAS500"), QStringLiteral("TAS50002001"), parent)
{
    makeCodeBox();
    edtName = makeText(this, 50, "edtName");
    cbClass = makeCombo(this, "cbClass");
    edtPriority = new QSpinBox(this);
    edtPriority->setRange(0, 32767);
    edtDate = makeDate(this, "edtDate");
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
    addRows({{"TAS50001002", edtCode, true},
             {"TAS50001003", edtName, true},
             {"TAS50002002", cbClass, true},
             {"TAS50001005", edtPriority},
             {"TAS50001006", edtDate, true},
             {"TAS50001007", cbSource},
             {"TAS50001008", edtSource},
             {"TAS50001009", cbUnit},
             {"TAS50001010", edtWork},
             {"TAS50001015", cbCustomer, true},
             {"TAS50001022", cbProduct},
             {"TAS50001027", edtSerial},
             {"TAS50001034", cbManager},
             {"TAS50001043", edtPlanStart},
             {"TAS50001044", edtPlanEnd},
             {"TAS50001028", mmDesc}});
    cbSource->addItems(loadTexts(QStringLiteral("TAS50001"), 35, 2));
    runAction([this] {
        fillCombo(cbClass, QStringLiteral("select T130_001,T130_002 from TAS130 where T130_005=1 order by T130_002"));
        fillCustomerBox(cbCustomer);
        fillProductBox(cbProduct);
        fillEmployeeBox(cbManager, QStringLiteral(" "));
    });
    setEditable(false);
}

void TTas500_02Form::OpenData(const QString &projectNo, const QString &)
{
    openKey(projectNo);
}

void TTas500_02Form::prepareNew()
{
    ck::Connection &c = db();
    prepareCode();
    edtName->clear();
    cbClass->setCurrentIndex(-1);
    edtPriority->setValue(Commfun::GetSysParams(c, QStringLiteral("TAS0008")).toInt());
    const QDate today = Commfun::GetServerDate(c).date();
    edtDate->setDate(today);
    cbSource->setCurrentIndex(1);
    edtSource->clear();
    prepareUnit(QVariant());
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
        rowMissing();
        return;
    }
    showCode(r.at(0));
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
    if (auto problem = checkCode(QStringLiteral("T500_001"), QStringLiteral("TAS50002010"), QStringLiteral("TAS50002011")))
        return problem;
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
    const QVariantList values{edtName->text(),
                              comboId(cbClass),
                              edtPriority->value(),
                              dateValue(edtDate),
                              cbSource->currentIndex() < 0 ? QVariant() : QVariant(cbSource->currentIndex()),
                              edtSource->text().trimmed(),
                              QString::number(qMax(0, cbUnit->currentIndex())),
                              edtWork->value(),
                              comboId(cbCustomer),
                              comboId(cbProduct),
                              edtSerial->text(),
                              comboId(cbManager),
                              dateValue(edtPlanStart),
                              dateValue(edtPlanEnd),
                              mmDesc->toPlainText()};
    if (FMode == QLatin1String("ADD")) {
        const QString code = newCode(QStringLiteral("T500_001"));
        QVariantList v{code, kStatePlan};
        v.append(values);
        v.append({nowStamp(), userStamp(), 0.0, 0.0, 0});
        c.exec(QStringLiteral("insert into TAS500 (T500_001,T500_003,T500_002,T500_004,T500_005,T500_006,T500_007,"
                              "T500_008,T500_010,T500_011,T500_015,T500_016,T500_017,T500_023,T500_024,T500_025,"
                              "T500_018,T500_019,T500_020,T500_012,T500_013,T500_014) "
                              "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
               v);
        saveKey(code);
    } else {
        QVariantList v = values;
        v.append({nowStamp(), userStamp(), FKey});
        updateRow(QStringLiteral("update TAS500 set T500_002=?,T500_004=?,T500_005=?,T500_006=?,T500_007=?,"
                                 "T500_008=?,T500_010=?,T500_011=?,T500_015=?,T500_016=?,T500_017=?,T500_023=?,"
                                 "T500_024=?,T500_025=?,T500_018=?,T500_021=?,T500_022=? where T500_001=?"),
                  v);
    }
    Tascomm::UpdateProjectInfo(c, FKey);
}
