/*
 * Lets the user tick columns of a data set and writes them to an .xlsx file. GetDataFields has to
 * run first: it binds the data set, fills the list from the grid showing it or else from the field
 * definitions, and applies the ticks stored for the program code. exportFile reads the ticks back,
 * stores them, builds a GridContent and hands it to Commfun::SaveToExcel. Each list row shows a
 * caption and carries its field name under Qt::UserRole, so the two may differ.
 */
#include "corekit/report/VeExportForm.h"

#include "corekit/base/Registry.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/DataSet.h"
#include "corekit/report/ExcelExport.h"
#include "corekit/report/GridContent.h"
#include "corekit/ui/BrowseGrid.h"

#include <QtCore/QDir>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace ck {

namespace {

// Upper-casing lets "tas510" and "TAS510" share the entry "Export/TAS510"; callers without a
// program code share "Export/Default".
QString settingsKey(const QString &program)
{
    return QStringLiteral("Export/") + (program.isEmpty() ? QStringLiteral("Default") : program.toUpper());
}

} // namespace

TVeExportForm::TVeExportForm(QWidget *parent)
    : QDialog(parent), m_list(new QListWidget(this)), m_file(new QLineEdit(this))
{
    setWindowTitle(textOf("CKR00001100"));
    resize(420, 480);
    m_list->setObjectName(QStringLiteral("lbFields"));
    m_file->setObjectName(QStringLiteral("edFile"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    auto *checks = new QHBoxLayout();
    auto *all = new QPushButton(textOf("CKR00001101"), this);
    all->setObjectName(QStringLiteral("btnAll"));
    auto *none = new QPushButton(textOf("CKR00001102"), this);
    none->setObjectName(QStringLiteral("btnNone"));
    checks->addWidget(all);
    checks->addWidget(none);
    checks->addStretch();
    layout->addLayout(checks);
    auto *fileRow = new QHBoxLayout();
    auto *label = new QLabel(textOf("CKR00001105"), this);
    label->setBuddy(m_file);
    auto *browse = new QPushButton(textOf("CKR00001106"), this);
    browse->setObjectName(QStringLiteral("btnBrowse"));
    fileRow->addWidget(label);
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);
    layout->addLayout(fileRow);
    auto *buttons = new QHBoxLayout();
    auto *ok = new QPushButton(textOf("CKR00001103"), this);
    ok->setObjectName(QStringLiteral("btnExport"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(textOf("CKR00001104"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Local to the constructor, so the two click handlers below each keep a copy of it.
    auto setAll = [this](bool checked) {
        for (int i = 0; i < m_list->count(); ++i)
            m_list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    };
    connect(all, &QPushButton::clicked, this, [setAll] { setAll(true); });
    connect(none, &QPushButton::clicked, this, [setAll] { setAll(false); });
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, textOf("CKR00001100"), m_file->text(), textOf("CKR00001110"));
        // A cancelled dialog gives an empty path and leaves the name as it was. "orders" becomes
        // "orders.xlsx", while "ORDERS.XLSX" is kept.
        if (!path.isEmpty())
            m_file->setText(path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) ? path
                                                                                      : path + QStringLiteral(".xlsx"));
    });
    // The dialog closes on success alone; after a failure the user can correct the ticks or the
    // name and try again.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (exportFile())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TVeExportForm::~TVeExportForm() = default;

void TVeExportForm::GetDataFields(const QString &programCode, DataSet &dataSet, const QAbstractItemView *view)
{
    m_program = programCode;
    // Held in a QPointer, which turns null if the data set is destroyed while the dialog is open;
    // exportFile tests for that.
    m_dataSet = &dataSet;
    m_list->clear();
    m_bands.clear();
    const auto addItem = [this](const QString &caption, const QString &field) {
        // Giving m_list as the parent appends the item to the list.
        auto *item = new QListWidgetItem(caption, m_list);
        item->setData(Qt::UserRole, field);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    };
    if (!view)
        view = gridViewOf(dataSet);
    // The stored name is the data set's own spelling of the field, not the grid's.
    if (view) {
        // As the grid shows it: hidden columns stay out, moved ones keep their place.
        for (const GridContentColumn &c : gridLayout(view).columns)
            if (!c.field.isEmpty() && dataSet.hasField(c.field))
                addItem(c.caption, dataSet.field(c.field).name);
        m_bands = gridBands(view);
    } else {
        for (const FieldDef &f : dataSet.fields())
            if (f.visible)
                addItem(f.label(), f.name);
    }
    const QString saved = Registry::readString(settingsKey(programCode));
    // With nothing stored the ticks from addItem stay on. Otherwise a field missing from the
    // stored list, such as one added since, comes up unticked.
    if (!saved.isEmpty())
        setCheckedFields(saved.split(QLatin1Char(','), Qt::SkipEmptyParts));
    const QString base = programCode.isEmpty() ? QStringLiteral("export") : programCode;
    // The folder and the name are joined without a separator, so ASystemPath has to end with one.
    m_file->setText(QDir::toNativeSeparators(session().ASystemPath + base + QStringLiteral(".xlsx")));
}

// Returns the names in list order, which is also the column order of the exported file.
QStringList TVeExportForm::checkedFields() const
{
    QStringList fields;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            fields << m_list->item(i)->data(Qt::UserRole).toString();
    return fields;
}

// Sets each row, so an empty list unticks them all; names that match no row are ignored.
void TVeExportForm::setCheckedFields(const QStringList &fields)
{
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        item->setCheckState(fields.contains(item->data(Qt::UserRole).toString(), Qt::CaseInsensitive) ? Qt::Checked
                                                                                                      : Qt::Unchecked);
    }
}

QString TVeExportForm::fileName() const
{
    return QDir::fromNativeSeparators(m_file->text().trimmed());
}

void TVeExportForm::setFileName(const QString &path)
{
    m_file->setText(QDir::toNativeSeparators(path));
}

bool TVeExportForm::exportFile()
{
    const QStringList fields = checkedFields();
    if (fields.isEmpty()) {
        Commfun::ShowMsg(QStringLiteral("CKR00001108"));
        m_list->setFocus();
        return false;
    }
    if (!m_dataSet || fileName().isEmpty()) {
        m_file->setFocus();
        return false;
    }
    QString path = fileName();
    if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    // Stored before the file is written, so the ticks are remembered even when saving fails.
    Registry::writeString(settingsKey(m_program), fields.join(QLatin1Char(',')));
    const QString title = Commfun::GetDBString(m_program);
    // A text equal to the program code counts as no title. The loop below pairs the n-th ticked
    // row with column n: ticks on rows 0 and 2 fill columns 0 and 1. It therefore needs
    // gridContent to keep the order of `fields`.
    GridContent content = gridContent(*m_dataSet, title == m_program ? QString() : title, fields, m_bands);
    // The captions as listed (the grid's, which may differ from the labels).
    for (int i = 0, c = 0; i < m_list->count() && c < content.columns.size(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            content.columns[c++].caption = m_list->item(i)->text();
    return Commfun::SaveToExcel(content, path);
}

} // namespace ck
