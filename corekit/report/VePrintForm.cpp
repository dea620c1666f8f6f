/*
 * Prints grid content as a paged list with a preview. OpenPrint keeps a copy of the content, and
 * rebuild turns it into a private data set of text fields plus generated list templates, then
 * prepares the report. The preview, the print button and the PDF share that one Report, so they
 * show the state of the last rebuild. A title typed into the box reaches the report at the next
 * rebuild, which the refresh button and the landscape box trigger.
 */
#include "corekit/report/VePrintForm.h"

#include "corekit/base/TextStore.h"
#include "corekit/data/DataSet.h"
#include "corekit/report/Report.h"
#include "corekit/report/ReportPreview.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace ck {

TVePrintForm::TVePrintForm(QWidget *parent)
    : QDialog(parent), m_report(std::make_unique<Report>()), m_rows(std::make_unique<DataSet>()),
      m_title(new QLineEdit(this)), m_landscape(new QCheckBox(textOf("CKR00001122"), this)),
      m_preview(new ReportPreview(this))
{
    setWindowTitle(textOf("CKR00001120"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(900, 700);
    m_title->setObjectName(QStringLiteral("edTitle"));
    m_landscape->setObjectName(QStringLiteral("chkLandscape"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout();
    auto *label = new QLabel(textOf("CKR00001121"), this);
    label->setBuddy(m_title);
    top->addWidget(label);
    top->addWidget(m_title, 1);
    top->addWidget(m_landscape);
    auto *refresh = new QPushButton(textOf("CKR00001006"), this);
    refresh->setObjectName(QStringLiteral("btnRefresh"));
    auto *print = new QPushButton(textOf("CKR00001003"), this);
    print->setObjectName(QStringLiteral("btnPrint"));
    auto *pdf = new QPushButton(textOf("CKR00001009"), this);
    pdf->setObjectName(QStringLiteral("btnPdf"));
    auto *close = new QPushButton(textOf("CKR00001010"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton *b : {refresh, print, pdf, close})
        top->addWidget(b);
    layout->addLayout(top);
    layout->addWidget(m_preview, 1);
    // The preview gets a plain pointer; m_report stays the owner.
    m_preview->setReport(m_report.get());
    // The designer would edit a throw-away template here.
    m_preview->designAction()->setVisible(false);

    connect(refresh, &QPushButton::clicked, this, &TVePrintForm::rebuild);
    connect(m_landscape, &QCheckBox::toggled, this, &TVePrintForm::rebuild);
    connect(print, &QPushButton::clicked, this, [this] { m_report->print(nullptr, this); });
    connect(pdf, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, textOf("CKR00001009"), m_title->text() + QStringLiteral(".pdf"),
                                                          QStringLiteral("PDF (*.pdf)"));
        if (!path.isEmpty())
            savePdf(path);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// The preview is a child widget and is deleted by the QWidget base destructor, after m_report is
// already gone. Detaching it here keeps it from holding a dangling pointer meanwhile.
TVePrintForm::~TVePrintForm()
{
    m_preview->setReport(nullptr);
}

// Doesn't rebuild, so call it before OpenPrint. An empty title brings back the dialog's standard
// window caption.
void TVePrintForm::setTitle(const QString &title)
{
    m_title->setText(title);
    setWindowTitle(title.isEmpty() ? textOf("CKR00001120") : title);
}

QString TVePrintForm::title() const
{
    return m_title->text();
}

void TVePrintForm::OpenPrint(const DataSet &dataSet)
{
    OpenPrint(gridContent(dataSet, title()));
}

void TVePrintForm::OpenPrint(const GridContent &content)
{
    m_content = content;
    // A title set or typed earlier wins over the one in the content.
    if (m_title->text().isEmpty())
        m_title->setText(content.title);
    rebuild();
}

void TVePrintForm::rebuild()
{
    // The rows print as the grid shows them: one text field per column.
    m_rows->close();
    m_rows->clearFields();
    QList<ReportColumn> columns;
    for (int i = 0; i < m_content.columns.size(); ++i) {
        const GridContentColumn &c = m_content.columns[i];
        // Generated names C0, C1 and so on stay unique even when content columns have no field
        // name.
        const QString field = QStringLiteral("C%1").arg(i);
        m_rows->addField(field, FieldType::String);
        ReportColumn rc;
        rc.field = field;
        rc.caption = c.caption;
        // At 96 units to the inch, 24 keeps a column at least a quarter inch wide.
        rc.width = std::max(24, c.width);
        // Drops the vertical bits; the list takes the horizontal alignment alone.
        rc.alignment = c.alignment & Qt::AlignHorizontal_Mask;
        rc.footer = c.footer;
        columns << rc;
    }
    m_rows->createDataSet();
    m_rows->disableControls();
    // Texts go in by position, so the n-th text of a row lands in field C<n>, counted from 0, and
    // has to follow the column order.
    for (const QStringList &texts : m_content.texts) {
        QVariantList values;
        for (const QString &t : texts)
            values << t;
        m_rows->appendRecord(values);
    }
    m_rows->enableControls();
    m_report->clear();
    // May yield several templates when the columns don't fit one page width.
    m_report->setTemplates(listTemplates(m_title->text(), columns, m_content.bands, m_landscape->isChecked()));
    m_report->setTitle(m_title->text());
    // The report reads from m_rows, which is a member so that it outlives this call.
    m_report->setMasterDataSet(m_rows.get());
    m_report->prepare();
    m_preview->setReport(m_report.get());
}

Report &TVePrintForm::report() const
{
    return *m_report;
}

// Prepares the report when that hasn't happened yet; otherwise the pages already built are
// written.
bool TVePrintForm::savePdf(const QString &path)
{
    if (!m_report->isPrepared())
        rebuild();
    return m_report->savePdf(path);
}

} // namespace ck
