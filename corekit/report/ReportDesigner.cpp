/*
 * Lets the user edit a report template on a drawn page, with a tree of bands and objects beside it
 * and a property panel for the selection. The selection is the index pair m_band and m_object into
 * m_t, and an object index of -1 means the band itself. Selecting fills the panel through
 * loadProperties and redraws through rebuild; editing goes the other way, through applyProperties
 * into m_t and then a queued rebuild. Dragging ends in objectMoved, which may hand the object to
 * another band. Changes reach the report only through save, which writes the file first.
 */
#include "corekit/report/ReportDesigner.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/data/DataSet.h"
#include "corekit/report/Report.h"

#include <QtCore/QTimer>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGraphicsRectItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QGraphicsSimpleTextItem>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace ck {

namespace {

struct BandText
{
    BandKind kind;
    const char *id;
};

// Serves both the Add band menu, in this order, and the labels from bandText. A kind left out of
// the table would have no menu entry and an empty label.
constexpr BandText kBandTexts[] = {
    {BandKind::Title, "CKR00001060"},        {BandKind::PageHeader, "CKR00001061"},
    {BandKind::ColumnHeader, "CKR00001062"}, {BandKind::GroupHeader, "CKR00001063"},
    {BandKind::MasterData, "CKR00001064"},   {BandKind::DetailData, "CKR00001065"},
    {BandKind::DetailFooter, "CKR00001066"}, {BandKind::GroupFooter, "CKR00001067"},
    {BandKind::Summary, "CKR00001068"},      {BandKind::PageFooter, "CKR00001069"},
};

constexpr std::pair<ObjectKind, const char *> kObjectTexts[] = {
    {ObjectKind::Text, "CKR00001070"},    {ObjectKind::Field, "CKR00001071"},
    {ObjectKind::Aggregate, "CKR00001072"}, {ObjectKind::Picture, "CKR00001073"},
    {ObjectKind::Line, "CKR00001074"},    {ObjectKind::Frame, "CKR00001075"},
};

QString bandText(const ReportBand &b)
{
    for (const BandText &t : kBandTexts)
        if (t.kind == b.kind) {
            QString text = textOf(t.id);
            // Nested detail bands of the same kind would look alike, so their level is appended:
            // level 2 adds " 2", while level 0 adds nothing.
            if (b.level > 0 && (b.kind == BandKind::DetailData || b.kind == BandKind::DetailFooter))
                text += QStringLiteral(" %1").arg(b.level);
            return text;
        }
    return QString();
}

QString objectKindText(ObjectKind kind)
{
    for (const auto &[k, id] : kObjectTexts)
        if (k == kind)
            return textOf(id);
    return QString();
}

// Start of the name for a new object, which addObject passes to uniqueName. Text objects take the
// default branch and get "Memo".
QString namePrefix(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Field:
        return QStringLiteral("Field");
    case ObjectKind::Aggregate:
        return QStringLiteral("Sum");
    case ObjectKind::Picture:
        return QStringLiteral("Picture");
    case ObjectKind::Line:
        return QStringLiteral("Line");
    case ObjectKind::Frame:
        return QStringLiteral("Frame");
    default:
        return QStringLiteral("Memo");
    }
}

} // namespace

// An object on the design page; dragging it moves the object.
class DesignItem : public QGraphicsRectItem
{
public:
    // The rectangle starts at the item's own origin and the place on the page goes into setPos.
    // That way pos() is the object's top left corner in page coordinates, which is what
    // objectMoved expects.
    DesignItem(ReportDesigner *designer, int band, int object, const QRectF &rect)
        : QGraphicsRectItem(QRectF(QPointF(0, 0), rect.size())), m_designer(designer), m_band(band), m_object(object)
    {
        setPos(rect.topLeft());
        setFlags(ItemIsMovable | ItemIsSelectable);
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        QGraphicsRectItem::mousePressEvent(event);
        // Remembered so that the release can tell a drag from a plain click.
        m_start = pos();
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override
    {
        QGraphicsRectItem::mouseReleaseEvent(event);
        // The values are copied because the queued call runs when this item may already be gone.
        // Passing the designer as the timer's context drops the call if the designer is destroyed
        // first.
        ReportDesigner *designer = m_designer;
        const int band = m_band, object = m_object;
        if (pos() != m_start) {
            const QPointF p = pos();
            // The scene is rebuilt, which deletes this item: leave first.
            QTimer::singleShot(0, designer, [designer, band, object, p] { designer->objectMoved(band, object, p); });
        } else {
            // A click without movement just selects, but select also rebuilds the scene, so it has
            // to wait as well.
            QTimer::singleShot(0, designer, [designer, band, object] { designer->select(band, object); });
        }
    }

private:
    ReportDesigner *m_designer;
    int m_band, m_object;
    QPointF m_start;
};

// The rebuild call draws the page even for a template without bands, where the selection step is
// skipped.
ReportDesigner::ReportDesigner(Report *report, QWidget *parent)
    : QDialog(parent), m_report(report), m_t(report->reportTemplate())
{
    setWindowTitle(textOf("CKR00001020"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1100, 750);
    buildUi();
    rebuild();
    if (!m_t.bands.isEmpty())
        select(0);
}

ReportDesigner::~ReportDesigner() = default;

void ReportDesigner::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    auto *bandMenu = new QMenu(this);
    for (const BandText &t : kBandTexts) {
        // A copy of its own for each action, so the lambda holds the kind of its menu entry after
        // the loop has ended.
        const BandKind kind = t.kind;
        bandMenu->addAction(textOf(t.id), this, [this, kind] { addBand(kind); });
    }
    auto *bandButton = new QToolButton(this);
    bandButton->setText(textOf("CKR00001021"));
    bandButton->setMenu(bandMenu);
    bandButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(bandButton);

    auto *objectMenu = new QMenu(this);
    for (const auto &[kind, id] : kObjectTexts) {
        // Structured bindings cannot be captured by a lambda before C++20, hence the plain copy.
        const ObjectKind k = kind;
        objectMenu->addAction(textOf(id), this, [this, k] { addObject(k); });
    }
    auto *objectButton = new QToolButton(this);
    objectButton->setText(textOf("CKR00001022"));
    objectButton->setMenu(objectMenu);
    objectButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(objectButton);

    bar->addAction(textOf("CKR00001023"), this, &ReportDesigner::deleteSelected)->setObjectName(QStringLiteral("actDelete"));
    bar->addSeparator();
    bar->addAction(textOf("CKR00001024"), this, [this] { save(); })->setObjectName(QStringLiteral("actSave"));
    bar->addAction(textOf("CKR00001010"), this, &ReportDesigner::reject)->setObjectName(QStringLiteral("actClose"));
    layout->addWidget(bar);

    auto *splitter = new QSplitter(this);
    m_tree = new QTreeWidget(splitter);
    m_tree->setObjectName(QStringLiteral("twItems"));
    m_tree->setHeaderHidden(true);
    // itemClicked comes from the mouse alone, so the setCurrentItem calls in rebuild do not lead
    // back into select. Both indexes are read from the item before select runs, since its rebuild
    // clears the tree.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        select(item->data(0, Qt::UserRole).toInt(), item->data(0, Qt::UserRole + 1).toInt());
    });

    m_scene = new QGraphicsScene(this);
    m_view = new QGraphicsView(m_scene, splitter);
    m_view->setObjectName(QStringLiteral("gvPage"));
    m_view->setBackgroundBrush(QColor(0x90, 0x90, 0x90));
    m_view->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    m_pages = new QStackedWidget(splitter);
    // The order of the pages matters: loadProperties switches by number, 0 for this blank page, 1
    // for the object page and 2 for the band page.
    m_pages->addWidget(new QWidget(m_pages));

    // Object page
    auto *objectPage = new QWidget(m_pages);
    auto *form = new QFormLayout(objectPage);
    auto named = [](auto *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto spin = [&](const char *name) {
        auto *s = named(new QDoubleSpinBox(objectPage), name);
        s->setRange(0, 5000);
        s->setDecimals(1);
        return s;
    };
    auto row = [&](const char *id, QWidget *w) {
        auto *label = new QLabel(textOf(id), objectPage);
        label->setBuddy(w);
        form->addRow(label, w);
    };
    m_name = named(new QLineEdit(objectPage), "edName");
    m_text = named(new QLineEdit(objectPage), "edText");
    m_field = named(new QComboBox(objectPage), "cbField");
    // Editable so that a field can be typed when there is no master data set to list names from,
    // or when the name is not in the list.
    m_field->setEditable(true);
    m_function = named(new QComboBox(objectPage), "cbFunction");
    m_function->addItems({QStringLiteral("SUM"), QStringLiteral("AVG"), QStringLiteral("COUNT"),
                          QStringLiteral("MIN"), QStringLiteral("MAX")});
    m_format = named(new QLineEdit(objectPage), "edFormat");
    m_x = spin("sbX");
    m_y = spin("sbY");
    m_w = spin("sbW");
    m_h = spin("sbH");
    m_fontFamily = named(new QComboBox(objectPage), "cbFont");
    // The empty first entry means no font of its own; rebuild then draws the object with
    // reportFontFamily().
    m_fontFamily->addItem(QString());
    m_fontFamily->addItems(QFontDatabase::families());
    m_fontSize = named(new QDoubleSpinBox(objectPage), "sbFontSize");
    // Zero is allowed and stands for the template's own font size, as rebuild shows.
    m_fontSize->setRange(0, 72);
    m_fontSize->setDecimals(1);
    m_bold = named(new QCheckBox(textOf("CKR00001036"), objectPage), "chkBold");
    m_italic = named(new QCheckBox(textOf("CKR00001037"), objectPage), "chkItalic");
    m_underline = named(new QCheckBox(textOf("CKR00001038"), objectPage), "chkUnderline");
    m_align = named(new QComboBox(objectPage), "cbAlign");
    // Each entry carries its Qt flag for applyProperties, while loadProperties picks the entry by
    // position. Keep the order left, centre, right, or change both.
    m_align->addItem(textOf("CKR00001080"), int(Qt::AlignLeft));
    m_align->addItem(textOf("CKR00001081"), int(Qt::AlignHCenter));
    m_align->addItem(textOf("CKR00001082"), int(Qt::AlignRight));
    m_frame = named(new QCheckBox(textOf("CKR00001040"), objectPage), "chkFrame");
    m_wrap = named(new QCheckBox(textOf("CKR00001041"), objectPage), "chkWrap");
    m_stretch = named(new QCheckBox(textOf("CKR00001042"), objectPage), "chkStretch");
    m_picture = named(new QPushButton(textOf("CKR00001043"), objectPage), "btnPicture");
    row("CKR00001025", m_name);
    row("CKR00001026", m_text);
    row("CKR00001027", m_field);
    row("CKR00001028", m_function);
    row("CKR00001029", m_format);
    row("CKR00001030", m_x);
    row("CKR00001031", m_y);
    row("CKR00001032", m_w);
    row("CKR00001033", m_h);
    row("CKR00001034", m_fontFamily);
    row("CKR00001035", m_fontSize);
    form->addRow(m_bold);
    form->addRow(m_italic);
    form->addRow(m_underline);
    row("CKR00001039", m_align);
    form->addRow(m_frame);
    form->addRow(m_wrap);
    form->addRow(m_stretch);
    form->addRow(m_picture);
    m_pages->addWidget(objectPage);

    // Band page
    auto *bandPage = new QWidget(m_pages);
    auto *bandForm = new QFormLayout(bandPage);
    m_bandTop = named(new QDoubleSpinBox(bandPage), "sbBandTop");
    m_bandTop->setRange(0, 5000);
    m_bandHeight = named(new QDoubleSpinBox(bandPage), "sbBandHeight");
    m_bandHeight->setRange(0, 5000);
    m_condition = named(new QLineEdit(bandPage), "edCondition");
    m_level = named(new QSpinBox(bandPage), "sbLevel");
    // The same upper limit of 3 is applied in addBand.
    m_level->setRange(1, 3);
    auto bandRow = [&](const char *id, QWidget *w) {
        auto *label = new QLabel(textOf(id), bandPage);
        label->setBuddy(w);
        bandForm->addRow(label, w);
    };
    bandRow("CKR00001044", m_bandTop);
    bandRow("CKR00001045", m_bandHeight);
    bandRow("CKR00001046", m_condition);
    bandRow("CKR00001047", m_level);
    m_pages->addWidget(bandPage);

    splitter->addWidget(m_tree);
    splitter->addWidget(m_view);
    splitter->addWidget(m_pages);
    // Index 1 is the page view, so it takes the extra width when the dialog grows.
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    // Filled before the signals are connected below, so adding the names does not count as an
    // edit. The empty first entry allows an object without a field.
    if (DataSet *ds = m_report->masterDataSet()) {
        m_field->addItem(QString());
        m_field->addItems(ds->fieldNames());
    }

    const auto apply = [this] { applyProperties(); };
    // textEdited is sent for typing but not for setText, unlike the change signals of the boxes
    // below, which also fire when loadProperties sets them. Those rely on the m_loading flag.
    for (QLineEdit *e : {m_name, m_text, m_format, m_condition})
        connect(e, &QLineEdit::textEdited, this, apply);
    connect(m_field, &QComboBox::currentTextChanged, this, apply);
    for (QComboBox *c : {m_function, m_align, m_fontFamily})
        connect(c, &QComboBox::currentIndexChanged, this, apply);
    for (QDoubleSpinBox *s : {m_x, m_y, m_w, m_h, m_fontSize, m_bandTop, m_bandHeight})
        connect(s, &QDoubleSpinBox::valueChanged, this, apply);
    connect(m_level, &QSpinBox::valueChanged, this, apply);
    for (QCheckBox *c : {m_bold, m_italic, m_underline, m_frame, m_wrap, m_stretch})
        connect(c, &QCheckBox::toggled, this, apply);
    connect(m_picture, &QPushButton::clicked, this, [this] {
        ReportObject *o = currentObject();
        if (!o)
            return;
        const QString path = QFileDialog::getOpenFileName(this, textOf("CKR00001043"), QString(),
                                                          QStringLiteral("*.png *.bmp *.jpg"));
        if (path.isEmpty())
            return;
        // The pointer is still good here because the file dialog is modal and nothing has changed
        // the object list since it was fetched.
        o->picture = QImage(path);
        markModified();
        rebuild();
    });
}

// Checks both indexes on each call, so a stale selection yields null instead of an access outside
// the lists. The pointer goes into m_t's lists: do not keep it across adding or removing a band or
// object.
ReportObject *ReportDesigner::currentObject()
{
    if (m_band < 0 || m_band >= m_t.bands.size())
        return nullptr;
    ReportBand &b = m_t.bands[m_band];
    return m_object >= 0 && m_object < b.objects.size() ? &b.objects[m_object] : nullptr;
}

// Gives the band also while one of its objects is selected, so callers that treat the two
// differently test currentObject first.
ReportBand *ReportDesigner::currentBand()
{
    return m_band >= 0 && m_band < m_t.bands.size() ? &m_t.bands[m_band] : nullptr;
}

// Draws the page and the tree afresh from m_t. Clearing the scene deletes the DesignItem objects,
// so this must not run inside one of their mouse handlers.
void ReportDesigner::rebuild()
{
    // Cleared at the start so that an edit made from now on can queue another redraw.
    m_rebuildQueued = false;
    m_scene->clear();
    const QSizeF page = m_t.pageSize;
    auto *paper = m_scene->addRect(QRectF(QPointF(0, 0), page), QPen(Qt::black), Qt::white);
    // The stacking runs from the paper at -10 through the margin, bands and labels up to the
    // objects at 0, so a mouse press reaches an object before the band behind it.
    paper->setZValue(-10);
    QPen marginPen(QColor(0xC0, 0xC0, 0xC0), 0, Qt::DashLine);
    m_scene->addRect(QRectF(QPointF(0, 0), page).marginsRemoved(m_t.margins), marginPen)->setZValue(-9);

    m_tree->clear();
    QFont small;
    small.setPixelSize(9);
    for (int bi = 0; bi < m_t.bands.size(); ++bi) {
        const ReportBand &b = m_t.bands[bi];
        auto *bandRect = m_scene->addRect(QRectF(0, b.top, page.width(), b.height),
                                          QPen(QColor(0x60, 0x90, 0xD0), 0, Qt::DotLine),
                                          bi == m_band && m_object < 0 ? QColor(0xE0, 0xEC, 0xFF, 120)
                                                                       : QColor(0xF4, 0xF8, 0xFF, 80));
        bandRect->setZValue(-5);
        auto *label = m_scene->addSimpleText(bandText(b), small);
        label->setBrush(QColor(0x50, 0x70, 0xB0));
        label->setPos(2, b.top);
        label->setZValue(-4);

        auto *bandItem = new QTreeWidgetItem(m_tree, {bandText(b)});
        bandItem->setData(0, Qt::UserRole, bi);
        // The -1 marks a band row, so a click on it selects the band and no object.
        bandItem->setData(0, Qt::UserRole + 1, -1);
        for (int oi = 0; oi < b.objects.size(); ++oi) {
            const ReportObject &o = b.objects[oi];
            // An object's rectangle is relative to its band vertically but to the page's left edge
            // horizontally. With a band at 100, an object at y 5 is drawn at 105.
            QRectF r = o.rect.translated(0, b.top);
            // A line may have height 0, as new ones do, and would then be almost impossible to
            // grab. Only the drawn rectangle is widened; the template keeps its value.
            if (o.kind == ObjectKind::Line && r.height() < 2)
                r.setHeight(2);
            auto *item = new DesignItem(this, bi, oi, r);
            const bool selected = bi == m_band && oi == m_object;
            item->setPen(QPen(selected ? QColor(Qt::red) : QColor(0x40, 0x40, 0x40), 0,
                              o.frame || o.kind == ObjectKind::Frame ? Qt::SolidLine : Qt::DotLine));
            item->setBrush(o.fill.isValid() ? QBrush(o.fill) : QBrush(Qt::NoBrush));
            m_scene->addItem(item);
            QString shown = o.kind == ObjectKind::Picture ? o.name : o.expression();
            if (!shown.isEmpty() && o.kind != ObjectKind::Line) {
                QFont f(o.fontFamily.isEmpty() ? reportFontFamily() : o.fontFamily);
                // Converts points to pixels at 96 per inch: 9 points give 12 pixels, and 10 give
                // 13 after truncation. The floor of 6 keeps tiny text visible, and a size of 0
                // falls back to the template's.
                f.setPixelSize(std::max(6, int((o.fontSize > 0 ? o.fontSize : m_t.fontSize) * 96 / 72)));
                f.setBold(o.bold);
                // As a child of the item, the text moves with it during a drag and is deleted with
                // it.
                auto *text = new QGraphicsSimpleTextItem(shown, item);
                text->setFont(f);
                text->setPos(2, 1);
                // Keep long expressions inside their box.
                item->setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
            }
            auto *child = new QTreeWidgetItem(bandItem, {o.name + QStringLiteral("  (") + objectKindText(o.kind)
                                                         + QLatin1Char(')')});
            child->setData(0, Qt::UserRole, bi);
            child->setData(0, Qt::UserRole + 1, oi);
            if (selected)
                m_tree->setCurrentItem(child);
        }
        if (bi == m_band && m_object < 0)
            m_tree->setCurrentItem(bandItem);
    }
    m_tree->expandAll();
    // Leaves a border of 20 units around the paper, so its edge stays visible.
    m_scene->setSceneRect(QRectF(QPointF(-20, -20), page + QSizeF(40, 40)));
}

// The indexes must be set before the two calls, which both read them. They are not checked here,
// because an invalid pair simply ends in the blank property page.
void ReportDesigner::select(int bandIndex, int objectIndex)
{
    m_band = bandIndex;
    m_object = objectIndex;
    loadProperties();
    rebuild();
}

// Searches in template order and ignores case; the first match wins. Without a match the selection
// stays as it was.
bool ReportDesigner::selectObject(const QString &name)
{
    for (int bi = 0; bi < m_t.bands.size(); ++bi)
        for (int oi = 0; oi < m_t.bands[bi].objects.size(); ++oi)
            if (m_t.bands[bi].objects[oi].name.compare(name, Qt::CaseInsensitive) == 0) {
                select(bi, oi);
                return true;
            }
    return false;
}

// Copies the selected object or band into the panel. Fields that do not apply to its kind are
// still filled but disabled, so applyProperties can write all of them back.
void ReportDesigner::loadProperties()
{
    // Setting a box sends its change signal. Without this flag the first one would make
    // applyProperties write the panel's half-loaded values into the newly selected object.
    m_loading = true;
    if (ReportObject *o = currentObject()) {
        m_pages->setCurrentIndex(1);
        m_name->setText(o->name);
        m_text->setText(o->text);
        m_text->setEnabled(o->kind == ObjectKind::Text);
        m_field->setEditText(o->field);
        m_field->setEnabled(o->kind == ObjectKind::Field || o->kind == ObjectKind::Aggregate);
        const int fn = m_function->findText(o->function.isEmpty() ? QStringLiteral("SUM") : o->function.toUpper());
        // findText gives -1 for an unlisted function, and the first entry, SUM, is shown then.
        m_function->setCurrentIndex(std::max(0, fn));
        m_function->setEnabled(o->kind == ObjectKind::Aggregate);
        m_format->setText(o->format);
        m_x->setValue(o->rect.x());
        m_y->setValue(o->rect.y());
        m_w->setValue(o->rect.width());
        m_h->setValue(o->rect.height());
        m_fontFamily->setCurrentIndex(std::max(0, m_fontFamily->findText(o->fontFamily)));
        m_fontSize->setValue(o->fontSize);
        m_bold->setChecked(o->bold);
        m_italic->setChecked(o->italic);
        m_underline->setChecked(o->underline);
        const Qt::Alignment h = o->alignment & Qt::AlignHorizontal_Mask;
        // The numbers are positions in the alignment box: right is 2, centre is 1, and left or no
        // horizontal flag is 0.
        m_align->setCurrentIndex(h & Qt::AlignRight ? 2 : (h & Qt::AlignHCenter ? 1 : 0));
        m_frame->setChecked(o->frame != 0);
        m_wrap->setChecked(o->wordWrap);
        m_stretch->setChecked(o->stretch);
        m_picture->setEnabled(o->kind == ObjectKind::Picture);
    } else if (ReportBand *b = currentBand()) {
        m_pages->setCurrentIndex(2);
        m_bandTop->setValue(b->top);
        m_bandHeight->setValue(b->height);
        m_condition->setText(b->condition);
        m_condition->setEnabled(b->kind == BandKind::GroupHeader);
        // Bands outside the detail kinds may have level 0, below the box's range, so 1 is shown;
        // the box is disabled for them.
        m_level->setValue(std::max(1, b->level));
        m_level->setEnabled(b->kind == BandKind::DetailData || b->kind == BandKind::DetailFooter);
    } else {
        m_pages->setCurrentIndex(0);
    }
    m_loading = false;
}

// Writes the whole panel back, not just the box that changed, so the panel must already show the
// current selection.
void ReportDesigner::applyProperties()
{
    if (m_loading)
        return;
    if (ReportObject *o = currentObject()) {
        o->name = m_name->text().trimmed();
        o->text = m_text->text();
        o->field = m_field->currentText().trimmed();
        o->function = m_function->currentText();
        o->format = m_format->text();
        o->rect = QRectF(m_x->value(), m_y->value(), m_w->value(), m_h->value());
        o->fontFamily = m_fontFamily->currentText();
        o->fontSize = m_fontSize->value();
        o->bold = m_bold->isChecked();
        o->italic = m_italic->isChecked();
        o->underline = m_underline->isChecked();
        // The panel offers horizontal alignment only, so the object's vertical flags are carried
        // over unchanged.
        o->alignment = Qt::Alignment(m_align->currentData().toInt()) | (o->alignment & Qt::AlignVertical_Mask);
        // The check box knows just on and off, while the frame value can name single sides. A
        // frame already set is kept as it is; ticking an empty one gives all sides, and clearing
        // it gives 0.
        o->frame = m_frame->isChecked() ? (o->frame ? o->frame : int(FrameAll)) : 0;
        o->wordWrap = m_wrap->isChecked();
        o->stretch = m_stretch->isChecked();
    } else if (ReportBand *b = currentBand()) {
        b->top = m_bandTop->value();
        b->height = m_bandHeight->value();
        b->condition = m_condition->text();
        // For other kinds the box shows a substitute value, which must not end up in the band.
        if (b->kind == BandKind::DetailData || b->kind == BandKind::DetailFooter)
            b->level = m_level->value();
    } else {
        return;
    }
    markModified();
    // Typing must not lose the focus: redraw after the event.
    if (!m_rebuildQueued) {
        m_rebuildQueued = true;
        QTimer::singleShot(0, this, &ReportDesigner::rebuild);
    }
}

// Takes the dropped corner in page coordinates and moves the object to the band under it. Outside
// all bands the object stays with its own band.
void ReportDesigner::objectMoved(int bandIndex, int objectIndex, QPointF pagePos)
{
    // The call arrives through a timer, so the template may have changed since the drag and the
    // indexes are checked again.
    if (bandIndex < 0 || bandIndex >= m_t.bands.size() || objectIndex < 0
        || objectIndex >= m_t.bands[bandIndex].objects.size())
        return;
    // A copy, because the original may be removed from its list below before the object is
    // appended to another.
    ReportObject o = m_t.bands[bandIndex].objects[objectIndex];
    int target = bandIndex;
    // There is no break, so where bands overlap the last one in the list wins. A band's lower edge
    // belongs to the next one: top 100 and height 24 cover 100 up to but not including 124.
    for (int bi = 0; bi < m_t.bands.size(); ++bi)
        if (pagePos.y() >= m_t.bands[bi].top && pagePos.y() < m_t.bands[bi].top + m_t.bands[bi].height)
            target = bi;
    // Turns the page position back into one relative to the band: y 130 in a band at 100 becomes
    // 30. Negative results are raised to 0, so a drop above its own band puts the object at that
    // band's top.
    o.rect.moveTo(std::max(0.0, pagePos.x()), std::max(0.0, pagePos.y() - m_t.bands[target].top));
    if (target == bandIndex) {
        m_t.bands[bandIndex].objects[objectIndex] = o;
        m_object = objectIndex;
    } else {
        m_t.bands[bandIndex].objects.removeAt(objectIndex);
        m_t.bands[target].objects.append(o);
        // The index changes with the band, so the selection has to follow the object to the end of
        // its new list.
        m_object = int(m_t.bands[target].objects.size()) - 1;
    }
    m_band = target;
    markModified();
    loadProperties();
    rebuild();
}

void ReportDesigner::addBand(BandKind kind)
{
    ReportBand b;
    b.kind = kind;
    b.height = 24;
    // A new detail band goes one level below the deepest of its own kind: with levels 1 and 2
    // present it gets 3, and 3 again after that. Data and footer bands are counted separately.
    if (kind == BandKind::DetailData || kind == BandKind::DetailFooter) {
        int level = 1;
        for (const ReportBand &other : m_t.bands)
            if (other.kind == kind)
                level = std::max(level, other.level + 1);
        b.level = std::min(level, 3);
    }
    // Starts at the top margin, which decides the place in an empty template. Otherwise the lowest
    // band edge counts, whatever the list order: an edge at 120 puts the new band at 124.
    double bottom = m_t.margins.top();
    for (const ReportBand &other : m_t.bands)
        bottom = std::max(bottom, other.top + other.height);
    b.top = bottom + 4;
    m_t.bands.append(b);
    markModified();
    select(int(m_t.bands.size()) - 1);
}

// Adds the object to the selected band, or to the band of the selected object.
void ReportDesigner::addObject(ObjectKind kind)
{
    // An object needs a band to live in. addBand also selects the one it makes, so the fallback to
    // band 0 is for templates that have bands but no valid selection.
    if (m_t.bands.isEmpty())
        addBand(BandKind::MasterData);
    if (!currentBand())
        m_band = 0;
    ReportObject o;
    o.kind = kind;
    o.name = m_t.uniqueName(namePrefix(kind));
    o.rect = QRectF(m_t.margins.left(), 2, kind == ObjectKind::Picture ? 200 : 100,
                    kind == ObjectKind::Line ? 0 : (kind == ObjectKind::Picture ? 150 : 18));
    // Shows the name as its text at first, since an empty text object would have nothing to draw
    // on the page.
    if (kind == ObjectKind::Text)
        o.text = o.name;
    if (kind == ObjectKind::Aggregate)
        o.function = QStringLiteral("SUM");
    m_t.bands[m_band].objects.append(o);
    markModified();
    select(m_band, int(m_t.bands[m_band].objects.size()) - 1);
}

// An object takes precedence over its band, so the band goes only when it is selected itself, and
// its objects go with it.
void ReportDesigner::deleteSelected()
{
    if (currentObject()) {
        m_t.bands[m_band].objects.removeAt(m_object);
        // The band stays selected, and its properties are shown next. Pressing delete again would
        // therefore remove the band.
        m_object = -1;
    } else if (currentBand()) {
        m_t.bands.removeAt(m_band);
        m_band = -1;
    } else {
        return;
    }
    markModified();
    loadProperties();
    rebuild();
}

// False means nothing was stored, whether the user cancelled the file dialog or writing failed.
// The template then still counts as modified.
bool ReportDesigner::save()
{
    QString path = m_report->fileName();
    // A report loaded through loadReportTemplate already has a path, so the question is for
    // reports without one.
    if (path.isEmpty()) {
        path = QFileDialog::getSaveFileName(this, textOf("CKR00001024"), QString(), textOf("CKR00001049"));
        if (path.isEmpty())
            return false;
    }
    QString error;
    if (!m_t.save(path, &error)) {
        showAbout(Message::Kind::Error, QStringLiteral("CKR00001011"), path, error);
        return false;
    }
    // Done after the file is written, so a failed save leaves the report with its earlier template
    // and file name.
    m_report->setTemplate(m_t);
    m_report->setFileName(path);
    m_modified = false;
    m_saved = true;
    return true;
}

// Call this after each change to m_t; reject asks about saving only when the flag is set.
void ReportDesigner::markModified()
{
    m_modified = true;
}

// The Close action, the Escape key and the window's close button all end here. If the user wants
// to save but that fails or is cancelled, the dialog stays open with the changes; any other answer
// closes it without saving.
void ReportDesigner::reject()
{
    if (m_modified && Commfun::ShowDialog(QStringLiteral("CKR00001048")) == kAnswerYes && !save())
        return;
    QDialog::reject();
}

} // namespace ck
