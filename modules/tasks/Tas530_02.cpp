#include "Tas530_02.h"

#include "Tascomm.h"

#include "corekit/base/Connection.h"
#include "corekit/base/Dialect.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

using namespace tas;

// The workbenches and other packages open the dialog by class name.
VE_REGISTER_FORM(TTas530_02Form);

namespace {

QTableWidget *makeTable(QWidget *parent, const QStringList &headers, const char *name)
{
    auto *t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(headers);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Room for the header and a few rows.
    t->setMinimumSize(220, 130);
    return t;
}

QGroupBox *detailBox(QWidget *parent, QTableWidget *table, const QString &titleId, const char *name)
{
    auto *box = new QGroupBox(Commfun::GetDBString(titleId, 1), parent);
    box->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(table);
    return box;
}

QString cell(const QTableWidget *t, int row, int column)
{
    const QTableWidgetItem *item = t->item(row, column);
    return item ? item->text().trimmed() : QString();
}

void setCell(QTableWidget *t, int row, int column, const QString &text)
{
    t->setItem(row, column, new QTableWidgetItem(text));
}

bool rowEmpty(const QTableWidget *t, int row)
{
    for (int c = 0; c < t->columnCount(); ++c) {
        if (!cell(t, row, c).isEmpty())
            return false;
    }
    return true;
}

} // namespace

TTas530_02Form::TTas530_02Form(QWidget *parent)
    : TaskDocumentDialog(QStringLiteral("TAS530"), QStringLiteral("TAS53002001"), parent)
{
    makeCodeBox();
    cbWork = makeCombo(this, "cbWork");
    edtRatio = makeNumber(this, 100, "edtRatio");
    edtWork = makeNumber(this, 999999.99, "edtWork");
    makeUnitBox();
    edtStart = makeDate(this, "edtStart");
    edtEnd = makeDate(this, "edtEnd");
    cbState = makeCombo(this, "cbState");
    lstReasons = makeCheckList(this, "lstReasons");
    edtDelay = makeText(this, 100, "edtDelay");
    cbCompany = makeCombo(this, "cbCompany");
    edtPersons = makeText(this, 50, "edtPersons");
    edtPersonWork = makeNumber(this, 999999.99, "edtPersonWork");
    mmReport = new QPlainTextEdit(this);
    grdHours = makeTable(this, loadTexts(QStringLiteral("TAS53002"), 4, 3), "grdHours");
    grdItems = makeTable(this, loadTexts(QStringLiteral("TAS53002"), 7, 2), "grdItems");
    // The report in two columns; the work hours and parts below them, side by
    // side, each in a box of its own.
    addRows({{"TAS53001002", edtCode, true},
             {"TAS53001003", cbWork, true},
             {"TAS53001008", edtRatio},
             {"TAS53001010", edtWork},
             {"TAS53001011", cbUnit},
             {"TAS53001012", edtStart, true},
             {"TAS53001013", edtEnd},
             {"TAS53002002", cbState}});
    addColumn();
    addRows({{"TAS53001032", lstReasons},
             {"TAS53001034", edtDelay},
             {"TAS53001015", cbCompany},
             {"TAS53001016", edtPersons},
             {"TAS53001017", edtPersonWork},
             {"TAS53001033", mmReport}});
    lstReasons->setMinimumHeight(60);
    mmReport->setMinimumHeight(60);
    auto *details = new QWidget(this);
    details->setObjectName(QStringLiteral("pnDetails"));
    auto *detailLayout = new QHBoxLayout(details);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    gbHours = detailBox(details, grdHours, QStringLiteral("TAS53002003"), "gbHours");
    gbItems = detailBox(details, grdItems, QStringLiteral("TAS53002009"), "gbItems");
    detailLayout->addWidget(gbHours, 3);
    detailLayout->addWidget(gbItems, 2);
    addBelow(details, 1);
    m_editors << grdHours << grdItems;
    runAction([&] {
        fillCombo(cbWork, QStringLiteral("select A.T520_001,A.T520_001 || ' ' || coalesce(B.T510_002,'') "
                                         "from TAS520 A,TAS510 B where A.T520_002=B.T510_001 order by A.T520_001"));
        fillCombo(cbState, QStringLiteral("select T120_001,T120_003 from TAS120 where T120_001<>1 and T120_001<>3 "
                                          "order by T120_002"),
                  QStringLiteral(" "));
        fillCombo(cbCompany, QStringLiteral("select O150_001,O150_002 || ' ' || coalesce(O150_003,'') from ORD150 "
                                            "order by O150_002"),
                  QStringLiteral(" "));
        m_withHours = Commfun::GetSysParams(db(), QStringLiteral("TAS0015")) == QLatin1String("Y");
        m_withItems = Commfun::GetSysParams(db(), QStringLiteral("TAS0016")) == QLatin1String("Y");
    });
    gbHours->setVisible(m_withHours);
    gbItems->setVisible(m_withItems);
    details->setVisible(m_withHours || m_withItems);
    // The detail grids get room for several rows.
    if (m_withHours || m_withItems)
        resize(760, 600);
    connect(cbWork, &QComboBox::currentIndexChanged, this, [this] { runAction([this] { fillReasons(); }); });
    // Detail tables keep one empty row to type into.
    for (QTableWidget *t : {grdHours, grdItems}) {
        t->setRowCount(1);
        connect(t, &QTableWidget::cellChanged, this, [t](int row, int) {
            if (row == t->rowCount() - 1 && !rowEmpty(t, row))
                t->setRowCount(t->rowCount() + 1);
        });
    }
    setEditable(false);
}

void TTas530_02Form::fillReasons()
{
    const QList<qint64> ticked = reasons();
    lstReasons->clear();
    const QVariant work = comboId(cbWork);
    if (!work.isValid())
        return;
    const auto cursor = db().select(QStringLiteral("select R.T110_001,R.T110_003 from TAS110 R,TAS520 A,TAS510 B "
                                                   "where A.T520_001=? and A.T520_002=B.T510_001 "
                                                   "and R.T110_002=B.T510_004 order by R.T110_003"),
                                    {work});
    while (cursor->next())
        addCheckItem(lstReasons, cursor->value(1).toString(), cursor->value(0),
                     ticked.contains(cursor->value(0).toLongLong()));
}

void TTas530_02Form::setReasons(const QList<qint64> &ids)
{
    setCheckedIds(lstReasons, ids);
}

QList<qint64> TTas530_02Form::reasons() const
{
    return checkedIds(lstReasons);
}

void TTas530_02Form::OpenData(const QString &reportNo, const QString &workNo)
{
    m_work = workNo;
    openKey(reportNo);
}

void TTas530_02Form::prepareNew()
{
    ck::Connection &c = db();
    prepareCode();
    selectComboId(cbWork, m_work.isEmpty() ? QVariant() : QVariant(m_work));
    fillReasons();
    setReasons({});
    const QVariant unit = m_work.isEmpty() ? QVariant()
                                           : c.value(QStringLiteral("select T520_004 from TAS520 where T520_001=?"),
                                                     {m_work});
    prepareUnit(unit);
    const QDate today = Commfun::GetServerDate(c).date();
    edtStart->setDate(today);
    edtEnd->setDate(today);
    edtRatio->setValue(0);
    edtWork->setValue(0);
    cbState->setCurrentIndex(0);
    edtDelay->clear();
    cbCompany->setCurrentIndex(0);
    edtPersons->clear();
    edtPersonWork->setValue(0);
    mmReport->clear();
    for (QTableWidget *t : {grdHours, grdItems}) {
        t->clearContents();
        t->setRowCount(1);
    }
}

void TTas530_02Form::loadRecord()
{
    ck::Connection &c = db();
    const QVariantList r = c.row(QStringLiteral("select T530_001,T530_002,T530_003,T530_004,T530_005,T530_006,"
                                                "T530_007,T530_008,T530_009,T530_010,T530_015,T530_016,T530_017,"
                                                "T530_018 from TAS530 where T530_001=?"),
                                 {FKey});
    if (r.isEmpty()) {
        rowMissing();
        return;
    }
    showCode(r.at(0));
    m_work = r.at(1).toString();
    selectComboId(cbWork, m_work);
    fillReasons();
    edtRatio->setValue(r.at(2).toDouble());
    edtWork->setValue(r.at(3).toDouble());
    edtStart->setDate(r.at(4).toDate());
    edtEnd->setDate(r.at(5).toDate());
    cbUnit->setCurrentIndex(r.at(6).isNull() ? -1 : r.at(6).toString().toInt());
    mmReport->setPlainText(r.at(7).toString());
    edtDelay->setText(r.at(8).toString());
    selectComboId(cbState, r.at(9));
    if (cbState->currentIndex() < 0)
        cbState->setCurrentIndex(0);
    setReasons(ck::Dialect::parseIdList(r.at(10).toString()));
    selectComboId(cbCompany, r.at(11));
    if (cbCompany->currentIndex() < 0)
        cbCompany->setCurrentIndex(0);
    edtPersons->setText(r.at(12).toString());
    edtPersonWork->setValue(r.at(13).toDouble());
    // Filling the rows must not add the empty row the typing adds.
    const QSignalBlocker quietHours(grdHours);
    const QSignalBlocker quietItems(grdItems);
    grdHours->setRowCount(0);
    auto hours = c.select(QStringLiteral("select H.H150_002,D.T531_004,D.T531_005 from TAS531 D "
                                         "left join HRM150 H on D.T531_003=H.H150_001 where D.T531_001=? "
                                         "order by D.T531_002"),
                          {FKey});
    while (hours->next()) {
        const int row = grdHours->rowCount();
        grdHours->setRowCount(row + 1);
        setCell(grdHours, row, 0, hours->value(0).toString());
        setCell(grdHours, row, 1, hours->value(1).toDate().toString(Qt::ISODate));
        setCell(grdHours, row, 2, QString::number(hours->value(2).toDouble()));
    }
    grdHours->setRowCount(grdHours->rowCount() + 1);
    grdItems->setRowCount(0);
    auto items = c.select(QStringLiteral("select I.I150_002,D.T532_004 from TAS532 D "
                                         "left join INV150 I on D.T532_003=I.I150_001 where D.T532_001=? "
                                         "order by D.T532_002"),
                          {FKey});
    while (items->next()) {
        const int row = grdItems->rowCount();
        grdItems->setRowCount(row + 1);
        setCell(grdItems, row, 0, items->value(0).toString());
        setCell(grdItems, row, 1, QString::number(items->value(1).toDouble()));
    }
    grdItems->setRowCount(grdItems->rowCount() + 1);
}

std::optional<ck::FieldProblem> TTas530_02Form::check()
{
    ck::Connection &c = db();
    if (auto problem = checkCode(QStringLiteral("T530_001"), QStringLiteral("TAS53002010"), QStringLiteral("TAS53002011")))
        return problem;
    const QVariant work = comboId(cbWork);
    const QVariant state = work.isValid() ? c.value(QStringLiteral("select B.T510_003 from TAS520 A,TAS510 B "
                                                                   "where A.T520_002=B.T510_001 and A.T520_001=?"),
                                                    {work})
                                          : QVariant();
    if (!state.isValid())
        return ck::FieldProblem{QStringLiteral("T530_002"), QStringLiteral("TAS53002012")};
    if (FMode == QLatin1String("ADD")) {
        const QString why = refusal(Command::NewReport, state.toInt());
        if (!why.isEmpty())
            return ck::FieldProblem{QStringLiteral("T530_002"), why};
    }
    if (edtStart->date().isNull())
        return ck::FieldProblem{QStringLiteral("T530_005"), QStringLiteral("TAS53002013")};
    if (!edtEnd->date().isNull() && edtEnd->date() < edtStart->date())
        return ck::FieldProblem{QStringLiteral("T530_006"), QStringLiteral("UMS10000320")};
    m_hours.clear();
    m_items.clear();
    if (m_withHours) {
        for (int row = 0; row < grdHours->rowCount(); ++row) {
            if (rowEmpty(grdHours, row))
                continue;
            const QVariant emp =
                c.value(QStringLiteral("select H150_001 from HRM150 where H150_002=?"), {cell(grdHours, row, 0)});
            const QDate date = QDate::fromString(cell(grdHours, row, 1), Qt::ISODate);
            bool ok = false;
            const double hours = cell(grdHours, row, 2).toDouble(&ok);
            if (!emp.isValid() || !date.isValid() || !ok || hours < 0) {
                grdHours->setCurrentCell(row, !emp.isValid() ? 0 : !date.isValid() ? 1 : 2);
                return ck::FieldProblem{QStringLiteral("TAS531"), QStringLiteral("TAS53002014")};
            }
            m_hours.append({emp.toLongLong(), date, hours});
        }
    }
    if (m_withItems) {
        for (int row = 0; row < grdItems->rowCount(); ++row) {
            if (rowEmpty(grdItems, row))
                continue;
            const QVariant item =
                c.value(QStringLiteral("select I150_001 from INV150 where I150_002=?"), {cell(grdItems, row, 0)});
            bool ok = false;
            const double qty = cell(grdItems, row, 1).toDouble(&ok);
            if (!item.isValid() || !ok || qty <= 0) {
                grdItems->setCurrentCell(row, !item.isValid() ? 0 : 1);
                return ck::FieldProblem{QStringLiteral("TAS532"), QStringLiteral("TAS53002015")};
            }
            m_items.append({item.toLongLong(), qty});
        }
    }
    return std::nullopt;
}

QWidget *TTas530_02Form::controlOf(const QString &field)
{
    static const QStringList fields{"T530_001", "T530_002", "T530_005", "T530_006", "TAS531", "TAS532"};
    QWidget *controls[] = {edtCode, cbWork, edtStart, edtEnd, grdHours, grdItems};
    const qsizetype i = fields.indexOf(field);
    return i >= 0 ? controls[i] : edtCode;
}

void TTas530_02Form::write()
{
    ck::Connection &c = db();
    const QString work = comboId(cbWork).toString();
    const QVariant followUp = comboId(cbState);
    const QVariantList values{work,
                              edtRatio->value(),
                              edtWork->value(),
                              dateValue(edtStart),
                              dateValue(edtEnd),
                              QString::number(qMax(0, cbUnit->currentIndex())),
                              mmReport->toPlainText(),
                              edtDelay->text(),
                              followUp,
                              ck::Dialect::idList(reasons()),
                              comboId(cbCompany),
                              edtPersons->text(),
                              edtPersonWork->value()};
    const QString oldWork = FMode == QLatin1String("UPD") ? m_work : QString();
    if (FMode == QLatin1String("ADD")) {
        const QString code = newCode(QStringLiteral("T530_001"));
        QVariantList v{code};
        v.append(values);
        v.append({nowStamp(), userStamp()});
        c.exec(QStringLiteral("insert into TAS530 (T530_001,T530_002,T530_003,T530_004,T530_005,T530_006,T530_007,"
                              "T530_008,T530_009,T530_010,T530_015,T530_016,T530_017,T530_018,T530_011,T530_012) "
                              "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
               v);
        saveKey(code);
    } else {
        QVariantList v = values;
        v.append({nowStamp(), userStamp(), FKey});
        updateRow(QStringLiteral("update TAS530 set T530_002=?,T530_003=?,T530_004=?,T530_005=?,T530_006=?,"
                                 "T530_007=?,T530_008=?,T530_009=?,T530_010=?,T530_015=?,T530_016=?,T530_017=?,"
                                 "T530_018=?,T530_013=?,T530_014=? where T530_001=?"),
                  v);
    }
    if (m_withHours) {
        c.exec(QStringLiteral("delete from TAS531 where T531_001=?"), {FKey});
        int line = 0;
        for (const auto &[emp, date, hours] : std::as_const(m_hours))
            c.exec(QStringLiteral("insert into TAS531 (T531_001,T531_002,T531_003,T531_004,T531_005) "
                                  "values (?,?,?,?,?)"),
                   {FKey, ++line, emp, date.startOfDay(), hours});
    }
    if (m_withItems) {
        c.exec(QStringLiteral("delete from TAS532 where T532_001=?"), {FKey});
        int line = 0;
        for (const auto &[item, qty] : std::as_const(m_items))
            c.exec(QStringLiteral("insert into TAS532 (T532_001,T532_002,T532_003,T532_004) values (?,?,?,?)"),
                   {FKey, ++line, item, qty});
    }
    // The follow-up state moves the task on; completion stays a command of its own.
    if (followUp.isValid()) {
        c.exec(QStringLiteral("update TAS510 set T510_003=? where T510_001=(select T520_002 from TAS520 "
                              "where T520_001=?) and T510_003<>3"),
               {followUp, work});
    }
    Tascomm::UpdateWorksInfo(c, work);
    if (!oldWork.isEmpty() && oldWork != work)
        Tascomm::UpdateWorksInfo(c, oldWork);
    m_work = work;
}
