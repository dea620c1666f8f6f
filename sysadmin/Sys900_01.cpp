/*
 * Edits the system settings on four tabs: parameters with live samples, the numbering rows of
 * SYS900, the maintenance jobs of SYS920 and a report preview. The constructor builds the pages
 * before it loads data, because loading fills their widgets and relies on the fields declared for
 * qrySys900. Each tab saves in its own way: parameters travel as one SystemParameters value
 * between controls and database and are written on OK, numbering rows are posted through
 * qrySys900, and jobs run at once from their own button. While they run, m_running holds the
 * window on the job page.
 */
#include "sysadmin/Sys900_01.h"

#include "corekit/base/DbError.h"
#include "corekit/base/Registry.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/AppStatus.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/core/SessionSettings.h"
#include "corekit/data/AutoCode.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/DataSetModel.h"
#include "corekit/data/MaintenanceJobs.h"
#include "corekit/data/OperationLog.h"
#include "corekit/data/Sysdata.h"
#include "corekit/report/Report.h"
#include "corekit/report/ReportCommfun.h"
#include "corekit/report/ReportPreview.h"
#include "corekit/ui/BaseFormsInput.h"
#include "sysadmin/AdminForms.h"
#include "sysadmin/Sys900_02.h"

#include <QtCore/QFileInfo>
#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace ck;

namespace {

// Windows colours (0x00BBGGRR) offered for the negative and key-field colours.
const int kColours[] = {0x0000FF, 0xFF0000, 0x000000, 0x008000, 0x000080, 0x800000,
                        0x800080, 0x808000, 0x808080, 0x0080FF, 0xFF00FF};

// The low byte is red and the third byte is blue, the reverse of the usual RRGGBB order. 0x0080FF
// therefore gives red 255, green 128 and blue 0, an orange.
QColor toQColor(int windows)
{
    return QColor(windows & 0xFF, (windows >> 8) & 0xFF, (windows >> 16) & 0xFF);
}

// The item data keeps the Windows number, which is what gets saved; the text shows the same colour
// in RRGGBB order, so 0x0000FF appears as #FF0000.
void fillColours(QComboBox *box)
{
    for (int c : kColours) {
        QPixmap swatch(28, 12);
        swatch.fill(toQColor(c));
        box->addItem(QIcon(swatch), QStringLiteral("#%1").arg(toQColor(c).name().mid(1).toUpper()), c);
    }
}

// A stored colour outside the offered list gets an entry of its own, so opening the dialog and
// pressing OK does not replace it with another colour.
void selectColour(QComboBox *box, int colour)
{
    int i = box->findData(colour);
    if (i < 0) {
        QPixmap swatch(28, 12);
        swatch.fill(toQColor(colour));
        box->addItem(QIcon(swatch), toQColor(colour).name().toUpper(), colour);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

// The numbering grid: the rule cells are editable only on automatic rows.
class NumberingModel : public DataSetModel
{
public:
    using DataSetModel::DataSetModel;

    // Takes the edit flag from S900_003 to S900_007 while S900_008 of the same row is 0; an empty
    // S900_008 converts to 0 and counts the same. The value is read from the data set on each
    // call, so the cells follow a change of S900_008 without any stored state. Other fields keep
    // the flags of DataSetModel.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = DataSetModel::flags(index);
        const QString field = index.data(FieldNameRole).toString().toUpper();
        static const QStringList ruleCells{QStringLiteral("S900_003"), QStringLiteral("S900_004"),
                                           QStringLiteral("S900_005"), QStringLiteral("S900_006"),
                                           QStringLiteral("S900_007")};
        if (ruleCells.contains(field) && dataSet()->value(index.row(), QStringLiteral("S900_008")).toInt() == 0)
            f &= ~Qt::ItemIsEditable;
        return f;
    }
};

} // namespace

TSys900_01Form::TSys900_01Form(QWidget *parent)
    : QDialog(parent)
    , qrySys900(&SYSDM()->ADOC)
{
    setObjectName(QStringLiteral("Sys900_01Form"));
    admin::setupDialog(this, QStringLiteral("SYS90001001"), QStringLiteral("SYS900"));
    PageControl1 = new QTabWidget(this);
    PageControl1->addTab(buildParameterPage(), admin::text(QStringLiteral("SYS90001002")));
    PageControl1->addTab(buildNumberingPage(), admin::text(QStringLiteral("SYS90001003")));
    PageControl1->addTab(buildJobPage(), admin::text(QStringLiteral("SYS90001044")));
    PageControl1->addTab(buildReportPage(), admin::text(QStringLiteral("SYS90001045")));
    bbtnOk = new QPushButton(admin::text(QStringLiteral("SYS90001023")), this);
    bbtnExit = new QPushButton(admin::text(QStringLiteral("SYS90001024")), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbtnOk);
    buttons->addWidget(bbtnExit);
    layout->addLayout(buttons);
    resize(760, 560);

    // bbtnOkClick returns false when a check or the save fails, and the dialog then stays open
    // with the entered values.
    connect(bbtnOk, &QPushButton::clicked, this, [this] {
        if (bbtnOkClick())
            accept();
    });
    connect(bbtnExit, &QPushButton::clicked, this, &QDialog::reject);
    // A running job keeps its page.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        // Index 2 is the job page by the order of the addTab calls above, so a tab inserted before
        // it changes this number. The call raises currentChanged once more, now with 2, and ends
        // there because the index no longer changes.
        if (m_running)
            PageControl1->setCurrentIndex(2);
    });

    try {
        // The three loads share one try block, so an error in one skips those after it. The dialog
        // still opens with whatever was loaded before.
        showParameters(loadSystemParameters(SYSDM()->ADOC));
        qrySys900.open(QStringLiteral("select * from SYS900 order by S900_001"));
        const QStringList hidden{QStringLiteral("S900_009"), QStringLiteral("S900_010"), QStringLiteral("S900_011")};
        for (const QString &f : hidden)
            qrySys900.setFieldVisible(f, false);
        // Field i takes the text with number 49 + i: S900_001 is labelled by SYS90001050 and
        // S900_014 by SYS90001063. The field number is padded to three digits. The hidden fields
        // get their labels as well.
        for (int i = 1; i <= 14; ++i) {
            const QString field = QStringLiteral("S900_%1").arg(i, 3, 10, QLatin1Char('0'));
            qrySys900.setDisplayLabel(field, admin::text(QStringLiteral("SYS900010%1").arg(49 + i)));
        }
        loadJobs();
    } catch (const DbError &e) {
        Commfun::ShowError(e);
    }
    PageControl1->setCurrentIndex(0);
}

TSys900_01Form::~TSys900_01Form() = default;

// Creates the parameter controls, arranges them in four group boxes and connects them. The
// connections come last, so filling the combo boxes here does not trigger refreshSamples; the
// stored values arrive later through showParameters.
QWidget *TSys900_01Form::buildParameterPage()
{
    auto *page = new QWidget(this);
    const auto combo = [&](const QStringList &items) {
        auto *box = new QComboBox(page);
        box->addItems(items);
        return box;
    };
    // The position in this list and in the format lists below is itself the value that
    // controlValues saves, so the order of the items must not change: "/" is stored as separator
    // 1.
    cbSeparator = combo({QStringLiteral("-"), QStringLiteral("/"), QStringLiteral(".")});
    cbDateFormat = combo(dateFormatList(0));
    cbQtyFormat = combo(twoDecimalFormats());
    cbPriceFormat = combo(fourDecimalFormats());
    cbAmountFormat = combo(twoDecimalFormats());
    cbRateFormat = combo(fourDecimalFormats());
    // Position 0 stands for the minus sign and position 1 for the brackets; the same number goes
    // to numberSample as the negative style.
    cbNegative = combo({QStringLiteral("-1234.50"), QStringLiteral("(1234.50)")});
    cbNegaColor = new QComboBox(page);
    fillColours(cbNegaColor);
    cbKeyColor = new QComboBox(page);
    fillColours(cbKeyColor);
    lblDate = new QLabel(page);
    // The loop works on the addresses of the members, so each new label is stored in its member
    // and not in a copy of the pointer.
    for (QLabel **l : {&lblQty, &lblQtyNeg, &lblPrice, &lblPriceNeg, &lblAmount, &lblAmountNeg, &lblRate, &lblRateNeg})
        *l = new QLabel(page);
    lblKey = new QLabel(admin::text(QStringLiteral("SYS90001025")), page);
    cbBold = new QCheckBox(admin::text(QStringLiteral("SYS90001017")), page);
    cbItalic = new QCheckBox(admin::text(QStringLiteral("SYS90001018")), page);
    cbUnderline = new QCheckBox(admin::text(QStringLiteral("SYS90001019")), page);
    dxSpinEdit1 = new QSpinBox(page);
    // The spin box clamps what it is given, so a stored interval of 0 is shown as 1, and OK would
    // then save 1.
    dxSpinEdit1->setRange(1, 86400);
    // bbtnOkClick finds the control for a failed check by its object name, so the names set here,
    // on edtPort and on edtPath must match those that checkSystemParameters returns.
    dxSpinEdit1->setObjectName(QStringLiteral("dxSpinEdit1"));
    cbAlter = new QCheckBox(admin::text(QStringLiteral("SYS90001026")), page);
    edtAddress = new QLineEdit(page);
    edtPort = new QLineEdit(page);
    edtPort->setObjectName(QStringLiteral("edtPort"));
    // The box may stay empty and accepts at most five digits; letters and signs cannot be typed.
    edtPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), edtPort));
    edtUrl = new QLineEdit(page);
    cbAutoBackupData = new QCheckBox(admin::text(QStringLiteral("SYS90001031")), page);
    edtPath = new QLineEdit(page);
    edtPath->setObjectName(QStringLiteral("edtPath"));
    sbPath = new QToolButton(page);
    sbPath->setText(QStringLiteral("..."));
    sbPath->setAccessibleName(admin::text(QStringLiteral("SYS90001034")));
    cbUpdate = new QCheckBox(admin::text(QStringLiteral("SYS90001033")), page);
    cbLanguage = new QComboBox(page);

    const auto L = [&](const char *id, QWidget *buddy) { return admin::label(QString::fromLatin1(id), buddy, page); };
    auto *date = new QGroupBox(admin::text(QStringLiteral("SYS90001005")), page);
    auto *dg = new QGridLayout(date);
    dg->addWidget(L("SYS90001006", cbSeparator), 0, 0);
    dg->addWidget(cbSeparator, 0, 1);
    dg->addWidget(L("SYS90001005", cbDateFormat), 1, 0);
    dg->addWidget(cbDateFormat, 1, 1);
    dg->addWidget(L("SYS90001007", lblDate), 2, 0);
    dg->addWidget(lblDate, 2, 1);

    auto *numbers = new QGroupBox(admin::text(QStringLiteral("SYS90001008")), page);
    auto *ng = new QGridLayout(numbers);
    // One row for each number format: its caption, the format box and the two sample labels. The
    // labels must exist already, because the table copies the pointers.
    const struct {
        const char *id;
        QComboBox *box;
        QLabel *pos, *neg;
    } rows[] = {{"SYS90001009", cbQtyFormat, lblQty, lblQtyNeg},
                {"SYS90001010", cbPriceFormat, lblPrice, lblPriceNeg},
                {"SYS90001011", cbAmountFormat, lblAmount, lblAmountNeg},
                {"SYS90001012", cbRateFormat, lblRate, lblRateNeg}};
    int r = 0;
    for (const auto &row : rows) {
        ng->addWidget(L(row.id, row.box), r, 0);
        ng->addWidget(row.box, r, 1);
        ng->addWidget(row.pos, r, 2);
        ng->addWidget(row.neg, r, 3);
        ++r;
    }
    // r is 4 after the loop, so the negative style and its colour share the grid row below the
    // four formats.
    ng->addWidget(L("SYS90001013", cbNegative), r, 0);
    ng->addWidget(cbNegative, r, 1);
    ng->addWidget(L("SYS90001014", cbNegaColor), r, 2);
    ng->addWidget(cbNegaColor, r, 3);

    auto *key = new QGroupBox(admin::text(QStringLiteral("SYS90001015")), page);
    auto *kg = new QGridLayout(key);
    kg->addWidget(new QLabel(admin::text(QStringLiteral("SYS90001016")), page), 0, 0);
    kg->addWidget(cbBold, 0, 1);
    kg->addWidget(cbItalic, 0, 2);
    kg->addWidget(cbUnderline, 0, 3);
    kg->addWidget(L("SYS90001014", cbKeyColor), 1, 0);
    kg->addWidget(cbKeyColor, 1, 1);
    kg->addWidget(lblKey, 1, 2, 1, 2);

    auto *other = new QGroupBox(admin::text(QStringLiteral("SYS90001027")), page);
    auto *og = new QGridLayout(other);
    og->addWidget(L("SYS90001020", dxSpinEdit1), 0, 0);
    auto *interval = new QHBoxLayout;
    interval->addWidget(dxSpinEdit1);
    interval->addWidget(new QLabel(admin::text(QStringLiteral("SYS90001021")), page));
    interval->addWidget(cbAlter);
    og->addLayout(interval, 0, 1, 1, 2);
    og->addWidget(L("SYS90001028", edtAddress), 1, 0);
    og->addWidget(edtAddress, 1, 1);
    auto *port = new QHBoxLayout;
    port->addWidget(L("SYS90001029", edtPort));
    port->addWidget(edtPort);
    og->addLayout(port, 1, 2);
    og->addWidget(L("SYS90001030", edtUrl), 2, 0);
    og->addWidget(edtUrl, 2, 1, 1, 2);
    og->addWidget(cbUpdate, 3, 1, 1, 2);
    og->addWidget(cbAutoBackupData, 4, 1, 1, 2);
    og->addWidget(L("SYS90001032", edtPath), 5, 0);
    auto *path = new QHBoxLayout;
    path->addWidget(edtPath);
    path->addWidget(sbPath);
    og->addLayout(path, 5, 1, 1, 2);
    og->addWidget(L("SYS90001022", cbLanguage), 6, 0);
    og->addWidget(cbLanguage, 6, 1);

    auto *grid = new QGridLayout(page);
    grid->addWidget(date, 0, 0);
    grid->addWidget(key, 0, 1);
    grid->addWidget(numbers, 1, 0);
    grid->addWidget(other, 1, 1);

    // Languages of the language file, shown by their "LANG" texts.
    for (const auto &[no, name] : TextStore::instance().languages()) {
        Q_UNUSED(name);
        // The language number is kept as item data and also picks the caption, so language 2 is
        // shown by the text LANG2. The position in the box has no meaning for saving.
        cbLanguage->addItem(admin::text(QStringLiteral("LANG") + QString::number(no)), no);
        m_languages.append(no);
    }
    const int current = Commfun::ReadReg(QStringLiteral("LanguageID"), session().ALanguageID, Commfun::RegInteger).toInt();
    // findData gives -1 for a language that is not in the list, and qMax turns that into the first
    // entry.
    cbLanguage->setCurrentIndex(qMax(0, cbLanguage->findData(current)));

    // Rebuilds the date formats with the new separator and selects the same position again, so the
    // format at position 3 stays at position 3. The signals of cbDateFormat are blocked meanwhile,
    // because each step of the refill would otherwise redraw the samples; one call at the end does
    // it.
    connect(cbSeparator, &QComboBox::currentIndexChanged, this, [this](int sep) {
        const int keep = cbDateFormat->currentIndex();
        const QSignalBlocker block(cbDateFormat);
        cbDateFormat->clear();
        cbDateFormat->addItems(dateFormatList(sep));
        cbDateFormat->setCurrentIndex(qMax(0, keep));
        refreshSamples();
    });
    // cbSeparator is not in this list because its own handler above already ends with
    // refreshSamples.
    for (QComboBox *box : {cbDateFormat, cbQtyFormat, cbPriceFormat, cbAmountFormat, cbRateFormat, cbNegative,
                           cbNegaColor, cbKeyColor})
        connect(box, &QComboBox::currentIndexChanged, this, &TSys900_01Form::refreshSamples);
    for (QCheckBox *box : {cbBold, cbItalic, cbUnderline})
        connect(box, &QCheckBox::toggled, this, &TSys900_01Form::refreshSamples);
    connect(sbPath, &QToolButton::clicked, this, [this] {
        const QString dir = QFileDialog::getExistingDirectory(this, admin::text(QStringLiteral("SYS90001034")),
                                                              edtPath->text());
        // A cancelled folder dialog returns an empty text, and the path already entered is then
        // kept.
        if (!dir.isEmpty())
            edtPath->setText(dir);
    });
    return page;
}

// Declares the fields, the update table and the rule check on qrySys900 and puts an editable grid
// over it. The data set is still closed at this point; the constructor opens it after all pages
// are built.
QWidget *TSys900_01Form::buildNumberingPage()
{
    auto *page = new QWidget(this);
    for (const char *f : {"S900_008", "S900_012", "S900_013"})
        qrySys900.declareField({QString::fromLatin1(f), FieldType::Boolean});
    qrySys900.setUpdateTable(QStringLiteral("SYS900"), {QStringLiteral("S900_001")});
    // Runs before a row is posted, whether the change comes from the grid or from setCurrentRule.
    // Throwing stops the post, and the id UMS10000177 is how both places recognise a refused rule
    // and show the short message.
    qrySys900.setBeforePost([](DataSet &ds) {
        if (!Commfun::CheckAutoCode(ds.value(QStringLiteral("S900_007")).toString()))
            throw DbError::fromTextId(QStringLiteral("UMS10000177"));
    });
    m_numberModel = new NumberingModel(&qrySys900, this);
    m_numberModel->setEditable(true);
    for (const char *f : {"S900_001", "S900_002", "S900_014"})
        qrySys900.declareField({QString::fromLatin1(f), FieldType::String, 0, QString(), QString(), true, false, true});
    connect(m_numberModel, &DataSetModel::writeFailed, this, [](const DbError &e) {
        if (e.textId() == QLatin1String("UMS10000177"))
            Commfun::ShowMsg(QStringLiteral("UMS10000177"));
        else
            Commfun::ShowError(e);
    });
    dxDBGrid1 = new QTableView(page);
    dxDBGrid1->setModel(m_numberModel);
    dxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The data set has a current row of its own, and btnRuleClick and setCurrentRule work on that
    // one, so it must follow the row marked in the grid. The connection has to come after
    // setModel, which creates the selection model used here.
    connect(dxDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &index) {
                if (index.isValid())
                    qrySys900.setRow(index.row());
            });
    btnRule = new QPushButton(admin::text(QStringLiteral("SYS90002001")), page);
    connect(btnRule, &QPushButton::clicked, this, &TSys900_01Form::btnRuleClick);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(dxDBGrid1);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btnRule);
    layout->addLayout(row);
    return page;
}

QWidget *TSys900_01Form::buildJobPage()
{
    auto *page = new QWidget(this);
    dbgJobs = new QTableWidget(0, 5, page);
    QStringList headers;
    // Gives the captions SYS90001036 to SYS90001040, one for each of the five columns.
    for (int i = 36; i <= 40; ++i)
        headers.append(admin::text(QStringLiteral("SYS900010%1").arg(i)));
    dbgJobs->setHorizontalHeaderLabels(headers);
    dbgJobs->verticalHeader()->hide();
    dbgJobs->horizontalHeader()->setStretchLastSection(true);
    dbgJobs->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgJobs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mmoJob = new QPlainTextEdit(page);
    mmoJob->setReadOnly(true);
    // Panel1 shows the progress and takes the place of mmoJob while jobs run; setRunning swaps the
    // two.
    Panel1 = new QWidget(page);
    Label1 = new QLabel(Panel1);
    Label2 = new QLabel(Panel1);
    ProgressBar1 = new QProgressBar(Panel1);
    auto *panel = new QVBoxLayout(Panel1);
    panel->addWidget(Label1);
    panel->addWidget(Label2);
    panel->addWidget(ProgressBar1);
    Panel1->hide();
    bbtnRefresh = new QPushButton(admin::text(QStringLiteral("SYS90001035")), page);
    connect(bbtnRefresh, &QPushButton::clicked, this, &TSys900_01Form::bbtnRefreshClick);
    // loadJobs stores the text of a job in the first cell of its row, under UserRole + 1. While
    // the table is being emptied there is no item for the row, and the memo is cleared.
    connect(dbgJobs, &QTableWidget::currentCellChanged, this, [this](int row) {
        const QTableWidgetItem *item = dbgJobs->item(row, 0);
        mmoJob->setPlainText(item ? item->data(Qt::UserRole + 1).toString() : QString());
    });
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(dbgJobs);
    layout->addWidget(mmoJob);
    layout->addWidget(Panel1);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(bbtnRefresh);
    layout->addLayout(row);
    return page;
}

QWidget *TSys900_01Form::buildReportPage()
{
    m_report = std::make_unique<Report>();
    // Set before the first refresh, so that ReportGetValue can already answer the names the report
    // asks for.
    m_report->setValueCallback([this](const QString &name, QVariant &value) { ReportGetValue(name, value); });
    frPreview1 = new ReportPreview(this);
    loadReportTemplate(*m_report, QStringLiteral("SYS900.frf"), nullptr);
    frPreview1->setReport(m_report.get());
    frPreview1->setPageWidth();
    frPreview1->refresh();
    return frPreview1;
}

void TSys900_01Form::showParameters(const SystemParameters &p)
{
    // The separator comes before the date formats, because the list depends on it and p.dateFormat
    // is a position in that list. If the separator does not change, its signal is not sent, so the
    // list is refilled here in either case.
    cbSeparator->setCurrentIndex(p.separator);
    cbDateFormat->clear();
    cbDateFormat->addItems(dateFormatList(p.separator));
    cbDateFormat->setCurrentIndex(p.dateFormat);
    cbQtyFormat->setCurrentIndex(p.qtyFormat);
    cbPriceFormat->setCurrentIndex(p.priceFormat);
    cbAmountFormat->setCurrentIndex(p.amountFormat);
    cbRateFormat->setCurrentIndex(p.rateFormat);
    cbNegative->setCurrentIndex(p.negativeStyle);
    selectColour(cbNegaColor, p.negativeColor);
    selectColour(cbKeyColor, p.keyColor);
    cbBold->setChecked(p.keyBold);
    cbItalic->setChecked(p.keyItalic);
    cbUnderline->setChecked(p.keyUnderline);
    dxSpinEdit1->setValue(p.alertInterval);
    cbAlter->setChecked(p.alertTip);
    edtAddress->setText(p.proxyAddress);
    edtPort->setText(p.proxyPort);
    edtUrl->setText(p.upgradeUrl);
    cbAutoBackupData->setChecked(p.autoBackup);
    edtPath->setText(p.backupFolder);
    cbUpdate->setChecked(p.checkUpdate);
    // A control that already had the right value sends no signal, so the samples are drawn once
    // more after all values are set.
    refreshSamples();
}

// Gathers the controls into one value without checking it. Both refreshSamples and bbtnOkClick use
// it, so the samples are drawn from the same values that OK would save.
SystemParameters TSys900_01Form::controlValues() const
{
    SystemParameters p;
    p.separator = cbSeparator->currentIndex();
    // While showParameters refills the date list, the index is -1 for a moment and refreshSamples
    // already calls this method; qMax makes it 0.
    p.dateFormat = qMax(0, cbDateFormat->currentIndex());
    p.qtyFormat = cbQtyFormat->currentIndex();
    p.priceFormat = cbPriceFormat->currentIndex();
    p.amountFormat = cbAmountFormat->currentIndex();
    p.rateFormat = cbRateFormat->currentIndex();
    p.negativeStyle = cbNegative->currentIndex();
    p.negativeColor = cbNegaColor->currentData().toInt();
    p.keyBold = cbBold->isChecked();
    p.keyItalic = cbItalic->isChecked();
    p.keyUnderline = cbUnderline->isChecked();
    p.keyColor = cbKeyColor->currentData().toInt();
    p.alertInterval = dxSpinEdit1->value();
    p.alertTip = cbAlter->isChecked();
    // Spaces around the texts are dropped, so an entry of spaces alone is saved as empty.
    p.proxyAddress = edtAddress->text().trimmed();
    p.proxyPort = edtPort->text().trimmed();
    p.upgradeUrl = edtUrl->text().trimmed();
    p.autoBackup = cbAutoBackupData->isChecked();
    p.backupFolder = edtPath->text().trimmed();
    p.checkUpdate = cbUpdate->isChecked();
    return p;
}

// Draws every sample anew from the controls, so choices not yet saved are visible at once. The
// handlers call it for whichever control changed; it does not need to know which one.
void TSys900_01Form::refreshSamples()
{
    const SystemParameters p = controlValues();
    lblDate->setText(dateSample(cbDateFormat->currentText(), QDateTime::currentDateTime()));
    const struct {
        QComboBox *box;
        QLabel *pos, *neg;
    } rows[] = {{cbQtyFormat, lblQty, lblQtyNeg},
                {cbPriceFormat, lblPrice, lblPriceNeg},
                {cbAmountFormat, lblAmount, lblAmountNeg},
                {cbRateFormat, lblRate, lblRateNeg}};
    // name() gives the colour as #rrggbb, the form a style sheet takes, so the Windows byte order
    // has to be turned round by toQColor first.
    const QString negColour = toQColor(p.negativeColor).name();
    for (const auto &r : rows) {
        r.pos->setText(numberSample(r.box->currentText(), p.negativeStyle, false));
        r.neg->setText(numberSample(r.box->currentText(), p.negativeStyle, true));
        r.neg->setStyleSheet(QStringLiteral("color: %1").arg(negColour));
    }
    // Bold, italic and underline go through the font of the label and the colour through its style
    // sheet, so neither setting overwrites the other.
    QFont font = lblKey->font();
    font.setBold(p.keyBold);
    font.setItalic(p.keyItalic);
    font.setUnderline(p.keyUnderline);
    lblKey->setFont(font);
    lblKey->setStyleSheet(QStringLiteral("color: %1").arg(toQColor(p.keyColor).name()));
}

// Works in a fixed order: check, database, language in the registry, session, open windows. The
// session is changed only after the commit, so a failed save leaves the running program on its old
// settings.
bool TSys900_01Form::bbtnOkClick()
{
    const SystemParameters p = controlValues();
    // The problem holds the object name of the control and the id of the message. The first page
    // is brought up before the focus is set, because the control lies on it and another tab may be
    // in front.
    if (const auto problem = checkSystemParameters(p)) {
        Commfun::ShowMsg(problem->second);
        PageControl1->setCurrentIndex(0);
        if (QWidget *w = findChild<QWidget *>(problem->first))
            w->setFocus();
        return false;
    }
    WaitCursor wait;
    try {
        // The parameters and their log entry are committed together; neither the registry nor the
        // session is touched before that.
        Transaction tx(SYSDM()->ADOC);
        saveSystemParameters(SYSDM()->ADOC, p);
        WriteOperationLog(LogAction::ParametersSaved);
        tx.commit();
    } catch (const DbError &e) {
        Commfun::ShowError(e);
        return false;
    }
    const int language = cbLanguage->currentData().toInt();
    // An empty language box has no item data, which converts to 0, and the stored language is then
    // left alone.
    if (language > 0)
        Commfun::WriteReg(QStringLiteral("LanguageID"), language, Commfun::RegInteger);
    applySavedParameters(p, Commfun::ReadReg(QStringLiteral("LanguageID"), 0, Commfun::RegInteger).toInt(), session());
    // Announced only now, when the session already holds the new values.
    SessionFormats::instance().announce();
    // The key-field style changes at once, on the windows already open too.
    for (QWidget *w : QApplication::topLevelWidgets())
        applyKeyFieldStyle(w);
    Commfun::ShowMsg(QStringLiteral("UMS10000051"));
    return true;
}

// Offers the rule picker only for a row whose S900_008 is not 0, the same condition under which
// the grid lets the rule cells be edited. The picker starts with the current rule, and nothing is
// written unless it is accepted.
void TSys900_01Form::btnRuleClick()
{
    if (qrySys900.isEmpty() || qrySys900.value(QStringLiteral("S900_008")).toInt() == 0)
        return;
    TSys900_02Form picker(this);
    picker.Edit1->setText(qrySys900.value(QStringLiteral("S900_007")).toString());
    if (picker.exec() == QDialog::Accepted)
        setCurrentRule(picker.Edit1->text());
}

// Writes the rule to the current row of qrySys900 by edit, setValue and post, in that order. The
// post runs the check set in buildNumberingPage, which throws for a rule that CheckAutoCode
// refuses. The log entry comes after the post, so a refused rule is not logged. An empty data set
// gives false without a message.
bool TSys900_01Form::setCurrentRule(const QString &rule)
{
    if (qrySys900.isEmpty())
        return false;
    try {
        qrySys900.edit();
        qrySys900.setValue(QStringLiteral("S900_007"), rule);
        qrySys900.post();
        WriteOperationLog(LogAction::NumberingChanged, qrySys900.value(QStringLiteral("S900_001")).toString());
    } catch (const DbError &e) {
        if (e.textId() == QLatin1String("UMS10000177"))
            Commfun::ShowMsg(QStringLiteral("UMS10000177"));
        else
            Commfun::ShowError(e);
        // The row stays in edit with the typed rule until corrected or cancelled.
        return false;
    }
    return true;
}

// Reads the jobs anew while keeping the user's ticks. These are remembered by row position, so
// they stay with their jobs only because the query sorts by S920_001 and as long as the table has
// the same rows.
void TSys900_01Form::loadJobs()
{
    QList<bool> ticks;
    for (int r = 0; r < dbgJobs->rowCount(); ++r)
        ticks.append(dbgJobs->item(r, 0)->checkState() == Qt::Checked);
    // Emptying the table deletes its items, so the ticks had to be read before this.
    dbgJobs->setRowCount(0);
    auto cur = SYSDM()->ADOC.select(
        QStringLiteral("select S920_001,S920_002,S920_003,S920_004,S920_005,S920_006,S920_007 from SYS920 order by S920_001"));
    while (cur->next()) {
        const int row = dbgJobs->rowCount();
        dbgJobs->insertRow(row);
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // On the first load no ticks are remembered and S920_002 decides. Later the remembered
        // tick wins: with five of them, rows 0 to 4 keep theirs and a sixth row takes the value
        // from the database.
        const bool ticked = row < ticks.size() ? ticks.at(row) : cur->value(1).toInt() != 0;
        tick->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        // The first cell also carries data that is not displayed: the job number, which
        // bbtnRefreshClick collects, and the text that the memo shows for the current row.
        tick->setData(Qt::UserRole, cur->value(0));
        tick->setData(Qt::UserRole + 1, cur->value(6));
        dbgJobs->setItem(row, 0, tick);
        dbgJobs->setItem(row, 1, new QTableWidgetItem(cur->value(2).toString()));
        dbgJobs->setItem(row, 2, new QTableWidgetItem(cur->value(3).toString()));
        // A job without a valid time in S920_005 gets an empty cell.
        const QDateTime last = cur->value(4).toDateTime();
        dbgJobs->setItem(row, 3, new QTableWidgetItem(last.isValid() ? last.toString(displayDateTimePattern())
                                                                      : QString()));
        dbgJobs->setItem(row, 4, new QTableWidgetItem(cur->value(5).toString()));
    }
    // Making a cell current raises currentCellChanged, which fills the memo with the text of the
    // first job.
    if (dbgJobs->rowCount() > 0)
        dbgJobs->setCurrentCell(0, 1);
}

// Switches the page between waiting and running. The calls must come in pairs, because Qt keeps
// override cursors on a stack: a second true without a false between them would leave the wait
// cursor standing. The table is disabled so that the ticks stay as they were at the start, and OK
// and Exit so that they cannot close the dialog during a job.
void TSys900_01Form::setRunning(bool running)
{
    m_running = running;
    mmoJob->setVisible(!running);
    Panel1->setVisible(running);
    for (QWidget *w : {static_cast<QWidget *>(bbtnRefresh), static_cast<QWidget *>(dbgJobs),
                       static_cast<QWidget *>(bbtnOk), static_cast<QWidget *>(bbtnExit)})
        w->setEnabled(!running);
    if (running)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Collects the numbers of the ticked jobs, runs them with a progress display and reads the list
// again, after an error too. The result tells whether the jobs and their log entry went through;
// with nothing ticked it is false and nothing is started.
bool TSys900_01Form::bbtnRefreshClick()
{
    QList<int> numbers;
    for (int r = 0; r < dbgJobs->rowCount(); ++r) {
        if (dbgJobs->item(r, 0)->checkState() == Qt::Checked)
            numbers.append(dbgJobs->item(r, 0)->data(Qt::UserRole).toInt());
    }
    if (numbers.isEmpty()) {
        Commfun::ShowMsg(QStringLiteral("UMS10000345"));
        return false;
    }
    setRunning(true);
    bool ok = true;
    try {
        // A total of 0 marks a line for Label1 that has no progress of its own. Otherwise the line
        // goes to Label2 and the bar moves: done 3 of total 10 shows 30 percent.
        runMaintenanceJobs(SYSDM()->ADOC, numbers, session().AUserName, [this](const QString &line, int done, int total) {
            if (total == 0) {
                Label1->setText(line);
            } else {
                Label2->setText(line);
                ProgressBar1->setMaximum(total);
                ProgressBar1->setValue(done);
            }
            // The callback runs inside runMaintenanceJobs, so the normal event loop is held up,
            // and the labels and the bar would not be repainted without this call. User input is
            // held back, so no click or key can start something else in the middle of a job.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        WriteOperationLog(LogAction::JobsRun);
    } catch (const DbError &e) {
        ok = false;
        // The running state ends before the message appears, here and in the success branch below,
        // so the box is shown with the normal cursor and an enabled window behind it.
        setRunning(false);
        Commfun::ShowError(e);
    }
    if (ok) {
        setRunning(false);
        Commfun::ShowMsg(QStringLiteral("UMS10000344"));
    }
    // Has its own try block, so an error while reading the list is shown but does not change the
    // result of the run.
    try {
        loadJobs();
    } catch (const DbError &e) {
        Commfun::ShowError(e);
    }
    return ok;
}

// Supplies the values the report asks for by name. The comparison ignores case, and an unknown
// name leaves the value untouched.
void TSys900_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    const QString n = name.toUpper();
    if (n == QLatin1String("USENM"))
        value = session().AUserName;
    else if (n == QLatin1String("PRNDT"))
        value = admin::text(QStringLiteral("COM00006006"));
    else if (n == QLatin1String("PRNNM"))
        value = admin::text(QStringLiteral("COM00006007"));
    else if (n == QLatin1String("REPNM"))
        value = admin::text(QStringLiteral("SYS90001047"));
}

void TSys900_01Form::keyPressEvent(QKeyEvent *event)
{
    // The shared dialog keys are tried first; a key that is not handled there gets the usual
    // QDialog treatment.
    if (!admin::handleDialogKey(this, event))
        QDialog::keyPressEvent(event);
}

VE_REGISTER_FORM(TSys900_01Form);
