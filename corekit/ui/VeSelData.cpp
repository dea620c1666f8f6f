/*
 * Lets the user pick one row, several rows or a set of flagged rows from a data set the caller
 * owns, in a dialog that is filled first and then run with ShowModal(). The grid works on that
 * data set directly, so the one-row picker hands back its result as the current row, while the
 * several-row picker collects row numbers when OK is pressed. The flag picker posts every tick at
 * once, which is why it copies the flags on opening and writes them back when the dialog is
 * rejected.
 */
#include "corekit/ui/VeSelData.h"

#include "corekit/base/TextStore.h"
#include "corekit/data/DataSet.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

namespace ck {

namespace {

const QString kSelField = QStringLiteral("FSel");

bool flagOn(const QVariant &v)
{
    // A text flag needs its own test, because QVariant's toBool() takes text other than empty, "0"
    // or "false" as true, so "N" would count as ticked.
    if (v.typeId() == QMetaType::QString)
        return v.toString() == QLatin1String("Y") || v.toString() == QLatin1String("1");
    return v.toBool();
}

} // namespace

int findPickerRow(const DataSet &dataSet, const QStringList &fields, const QString &text, int start)
{
    const QString wanted = text.trimmed();
    const int n = dataSet.isActive() ? dataSet.recordCount() : 0;
    if (n == 0 || wanted.isEmpty())
        return -1;
    QList<int> idx;
    for (const QString &f : fields)
        if (const int i = dataSet.fieldIndex(f); i >= 0)
            idx.append(i);
    start = qBound(0, start, n - 1);
    // Pass 0 looks for a prefix through all rows before pass 1 accepts a match inside a value, so
    // a prefix hit in the last row visited beats an inner hit in the first. With four rows and
    // start 2, a full pass visits rows 2, 3, 0, 1.
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < n; ++k) {
            const int r = (start + k) % n;
            for (int i : std::as_const(idx)) {
                const QString v = dataSet.value(r, i).toString();
                if (pass == 0 ? v.startsWith(wanted, Qt::CaseInsensitive) : v.contains(wanted, Qt::CaseInsensitive))
                    return r;
            }
        }
    }
    return -1;
}

// --- one row ------------------------------------------------------------------------

TVeSelDataForm::TVeSelDataForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VeSelDataForm"));
    setWindowTitle(textOf("CKU10004001"));
    dbgData = new BrowseGrid(this);
    dbgData->setObjectName(QStringLiteral("dbgData"));
    dbgData->setGroupPanelVisible(false);
    dbgData->setFooterVisible(false);
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    bbtnOk = new QPushButton(textOf("CKU10004002"), this);
    bbtnCancel = new QPushButton(textOf("CKU10004003"), this);
    auto *label = new QLabel(textOf("CKU10004004"), this);
    label->setBuddy(edtSearch);
    auto *top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(edtSearch, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbtnOk);
    buttons->addWidget(bbtnCancel);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(dbgData, 1);
    main->addLayout(buttons);
    bbtnOk->setDefault(true);
    connect(edtSearch, &QLineEdit::textEdited, this, [this](const QString &t) { searchFor(t); });
    connect(bbtnOk, &QPushButton::clicked, this, &TVeSelDataForm::chooseCurrent);
    connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(dbgData, &BrowseGrid::doubleClicked, this, &TVeSelDataForm::chooseCurrent);
    resize(640, 420);
}

TVeSelDataForm::~TVeSelDataForm()
{
    // The grid is a child widget and outlives this body, so it lets go of the caller's data set
    // first.
    dbgData->setDataSet(nullptr);
}

void TVeSelDataForm::OpenSelData(DataSet *lookup, QObject *, const QList<GridColumn> &columns)
{
    m_lookup = lookup;
    if (lookup && !lookup->isActive())
        lookup->open();
    dbgData->setDataSet(lookup);
    dbgData->setColumns(columns);
    // chooseCurrent() refuses a row below 0, so a query without a current row starts on its first
    // one.
    if (lookup && !lookup->isEmpty() && lookup->row() < 0)
        lookup->first();
    dbgData->syncToDataSet();
    edtSearch->setFocus();
}

int TVeSelDataForm::ShowModal()
{
    return exec() == QDialog::Accepted ? kModalOk : kModalCancel;
}

bool TVeSelDataForm::searchFor(const QString &text)
{
    if (!m_lookup)
        return false;
    // Each edit searches from row 0 again, not from the current row, so the result depends on the
    // text alone. Without a match the current row stays where it was.
    const int row = findPickerRow(*m_lookup, dbgData->visibleFields(), text, 0);
    if (row < 0)
        return false;
    m_lookup->setRow(row);
    return true;
}

void TVeSelDataForm::chooseCurrent()
{
    if (!m_lookup || !m_lookup->isActive() || m_lookup->isEmpty() || m_lookup->row() < 0)
        return;
    accept();
}

// --- several rows ---------------------------------------------------------------------

TVeSelDataAForm::TVeSelDataAForm(QWidget *parent) : TVeSelDataForm(parent)
{
    setObjectName(QStringLiteral("VeSelDataAForm"));
    dbgData->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The base constructor wired both signals to chooseCurrent(), which would accept without
    // filling m_selected. The double click gets no replacement here.
    disconnect(bbtnOk, nullptr, this, nullptr);
    disconnect(dbgData, &BrowseGrid::doubleClicked, this, nullptr);
    connect(bbtnOk, &QPushButton::clicked, this, [this] {
        takeSelection();
        if (!m_selected.isEmpty())
            accept();
    });
}

// Takes a snapshot in data set row numbers, by which selectedValues() reads. The selection model
// promises no row order, hence the sort; entries that map to no data set row are dropped.
void TVeSelDataAForm::takeSelection()
{
    m_selected.clear();
    const QModelIndexList rows = dbgData->view()->selectionModel()->selectedRows();
    for (const QModelIndex &i : rows) {
        const int r = dbgData->dataSetRow(i);
        if (r >= 0)
            m_selected.append(r);
    }
    std::sort(m_selected.begin(), m_selected.end());
}

void TVeSelDataAForm::selectRows(const QList<int> &rows)
{
    QTreeView *v = dbgData->view();
    v->selectionModel()->clearSelection();
    for (int r : rows) {
        const QModelIndex i = v->model()->index(r, 0);
        // The Rows flag matters: selectedRows() reports only rows selected across all columns, so
        // selecting just column 0 would leave takeSelection() with nothing in a grid of several
        // columns.
        v->selectionModel()->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    takeSelection();
}

QVariantList TVeSelDataAForm::selectedValues(const QString &field) const
{
    QVariantList out;
    if (!m_lookup)
        return out;
    for (int r : m_selected)
        out.append(m_lookup->value(r, field));
    return out;
}

// --- flags of a dimension ----------------------------------------------------------------

TVeSelDataBForm::TVeSelDataBForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VeSelDataBForm"));
    setWindowTitle(textOf("CKU10004001"));
    dbgData = new BrowseGrid(this);
    dbgData->setObjectName(QStringLiteral("dbgData"));
    dbgData->setGroupPanelVisible(false);
    dbgData->setFooterVisible(false);
    bbtnAll = new QPushButton(textOf("CKU10004005"), this);
    bbtnNone = new QPushButton(textOf("CKU10004006"), this);
    bbtnOk = new QPushButton(textOf("CKU10004002"), this);
    bbtnCancel = new QPushButton(textOf("CKU10004003"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bbtnAll);
    buttons->addWidget(bbtnNone);
    buttons->addStretch(1);
    buttons->addWidget(bbtnOk);
    buttons->addWidget(bbtnCancel);
    auto *main = new QVBoxLayout(this);
    main->addWidget(dbgData, 1);
    main->addLayout(buttons);
    connect(bbtnAll, &QPushButton::clicked, this, [this] { setAll(true); });
    connect(bbtnNone, &QPushButton::clicked, this, [this] { setAll(false); });
    connect(bbtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnCancel, &QPushButton::clicked, this, &TVeSelDataBForm::reject);
    // Only a click on a cell that carries a check state toggles. Whichever such cell is hit, it is
    // FSel that flips.
    connect(dbgData->view(), &QTreeView::clicked, this, [this](const QModelIndex &i) {
        if (dbgData->view()->model()->headerData(i.column(), Qt::Horizontal, Qt::DisplayRole).isValid()
            && i.data(Qt::CheckStateRole).isValid())
            toggleRow(dbgData->dataSetRow(i));
    });
    dbgData->view()->installEventFilter(this);
    resize(560, 420);
}

TVeSelDataBForm::~TVeSelDataBForm()
{
    dbgData->setDataSet(nullptr);
}

void TVeSelDataBForm::OpenData(DataSet *dimension, const QList<GridColumn> &columns)
{
    m_dimension = dimension;
    m_before.clear();
    if (!dimension)
        return;
    dbgData->setDataSet(dimension);
    QList<GridColumn> shown = columns;
    bool hasSel = false;
    for (GridColumn &c : shown)
        if (c.field.compare(kSelField, Qt::CaseInsensitive) == 0) {
            c.format = kCheckBoxFormat;
            hasSel = true;
        }
    if (shown.isEmpty()) {
        for (const FieldDef &f : dimension->fields())
            if (f.visible)
                shown.append({f.name, QString(), 0, {},
                              f.name.compare(kSelField, Qt::CaseInsensitive) == 0 ? kCheckBoxFormat : QString()});
        hasSel = true;
    }
    // The caller's own columns left FSel out, so a narrow check box column goes in front; without
    // it there would be no box for the flag.
    if (!hasSel)
        shown.prepend({kSelField, QString(), 40, Qt::AlignCenter, kCheckBoxFormat});
    dbgData->setColumns(shown);
    // Kept by row number for reject(), so they fit only while no row is added, removed or
    // reordered.
    for (int r = 0; r < dimension->recordCount(); ++r)
        m_before.append(dimension->value(r, kSelField));
    if (!dimension->isEmpty())
        dimension->first();
}

int TVeSelDataBForm::ShowModal()
{
    return exec() == QDialog::Accepted ? kModalOk : kModalCancel;
}

void TVeSelDataBForm::toggleRow(int row)
{
    if (!m_dimension || row < 0 || row >= m_dimension->recordCount())
        return;
    m_dimension->setRow(row);
    // An FSel of 1 reads as on and is written back as false. The change is posted straight away,
    // so Cancel has to undo it by a second write.
    const bool on = flagOn(m_dimension->value(kSelField));
    m_dimension->edit();
    m_dimension->setValue(kSelField, !on);
    m_dimension->post();
}

void TVeSelDataBForm::setAll(bool on)
{
    if (!m_dimension)
        return;
    // Each row has to become current to be edited, so the user's row is remembered, and the
    // controls are off meanwhile to keep them from following every step.
    const int keep = m_dimension->row();
    m_dimension->disableControls();
    for (int r = 0; r < m_dimension->recordCount(); ++r) {
        m_dimension->setRow(r);
        m_dimension->edit();
        m_dimension->setValue(kSelField, on);
        m_dimension->post();
    }
    m_dimension->setRow(keep);
    m_dimension->enableControls();
}

QList<int> TVeSelDataBForm::checkedRows() const
{
    QList<int> out;
    if (!m_dimension)
        return out;
    for (int r = 0; r < m_dimension->recordCount(); ++r)
        if (flagOn(m_dimension->value(r, kSelField)))
            out.append(r);
    return out;
}

bool TVeSelDataBForm::eventFilter(QObject *watched, QEvent *event)
{
    // Key presses go to the focused view, not to the dialog, hence the filter. Space is consumed
    // so the view does not act on it as well.
    if (watched == dbgData->view() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        toggleRow(dbgData->dataSetRow(dbgData->view()->currentIndex()));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TVeSelDataBForm::reject()
{
    // Escape arrives here as well as Cancel. With a changed row count the saved flags no longer
    // fit and nothing is put back. Only rows that differ are written: with flags 1, 0, 0 before
    // and 1, 0, 1 now, just row 2 is edited and posted.
    if (m_dimension && m_before.size() == m_dimension->recordCount()) {
        m_dimension->disableControls();
        for (int r = 0; r < m_before.size(); ++r) {
            if (m_dimension->value(r, kSelField) == m_before[r])
                continue;
            m_dimension->setRow(r);
            m_dimension->edit();
            m_dimension->setValue(kSelField, m_before[r]);
            m_dimension->post();
        }
        m_dimension->enableControls();
    }
    QDialog::reject();
}

} // namespace ck
