/*
 * Edits a tree of categories held in SER100, where S100_001 is the id, S100_002 the name and
 * S100_003 the parent's id. Each reopen reads the table and refills the parent list; starting an
 * edit narrows that list to parents that cannot form a loop. Saving goes through TableBeforePost,
 * which hands the inputs to saveCategory and keeps the resulting id in m_savedId, so that the
 * handler on ActSave can reopen the table on that record. Deleting first checks for children and
 * calls, then reopens without locating a record.
 */
#include "Ser100_01.h"

#include "SerForms.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"

#include <QtCore/QMultiMap>
#include <QtCore/QSet>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>

#include <functional>

using namespace ser;

VE_REGISTER_FORM(TSer100_01Form);

TSer100_01Form::TSer100_01Form(QWidget *parent) : TBas200_04Form(QStringLiteral("SER100"), parent)
{
    DBEdit1 = makeText(this, 50, "DBEdit1");
    dxTreeViewEdit1 = makeCombo(this, "dxTreeViewEdit1");
    edtPriority = new QSpinBox(this);
    edtPriority->setObjectName(QStringLiteral("edtPriority"));
    edtPriority->setRange(0, 100);
    edtPriority->setValue(50);
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    addEditRow(QStringLiteral("SER10001002"), DBEdit1, QStringLiteral("S100_002"), true);
    // Bound, so the parent shows as the cursor moves and is locked while browsing.
    addEditRow(QStringLiteral("SER10001003"), dxTreeViewEdit1, QStringLiteral("S100_003"));
    addEditRow(QStringLiteral("SER10001006"), edtPriority, QStringLiteral("S100_006"));
    addEditRow(QStringLiteral("SER10001005"), CheckBox1, QStringLiteral("S100_005"));
    setTreeFields(QStringLiteral("S100_001"), QStringLiteral("S100_002"), QStringLiteral("S100_003"));
    // After a save the tree is read again with the leaf flags as written.
    connect(ActSave, &QAction::triggered, this, [this] {
        if (lastSaveSucceeded())
            runAction([this] { reopen(m_savedId); });
    });
    // Inside the constructor this runs this class's own version, so the field labels are declared
    // before the first open below.
    SetInterface();
    runAction([this] { reopen(0); });
}

void TSer100_01Form::SetInterface()
{
    TBas200_04Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("SER10001001"), 1));
    static const char *const labels[][2] = {{"S100_001", "SER10001001"}, {"S100_002", "SER10001002"},
                                            {"S100_003", "SER10001003"}, {"S100_004", "SER10001004"},
                                            {"S100_005", "SER10001005"}, {"S100_006", "SER10001006"}};
    for (const auto &l : labels) {
        ck::FieldDef def{QLatin1String(l[0]), ck::FieldType::Unknown};
        def.displayLabel = Commfun::GetDBString(QLatin1String(l[1]), 1);
        ADOQuery1.declareField(def);
    }
}

void TSer100_01Form::reopen(qint64 locateId)
{
    ADOQuery1.close();
    ADOQuery1.open(QStringLiteral("select * from SER100 order by S100_001"));
    // An id of 0 skips the search and leaves the cursor where the open put it.
    if (locateId > 0)
        ADOQuery1.locate(QStringLiteral("S100_001"), locateId);
    takeRecordCount();
    // Browsing needs the full list, since the current record may have any category as its parent;
    // UpdateEvent narrows it later.
    fillParents(0);
    GetDataInfo();
}

void TSer100_01Form::fillParents(qint64 exceptId)
{
    const QList<qint64> below = exceptId > 0 ? categoryAndBelow(db(), exceptId) : QList<qint64>();
    const QList<CategoryRow> rows = categories(db());
    QSet<qint64> ids;
    for (const CategoryRow &r : rows)
        ids.insert(r.id);
    // Holds pointers into rows, so rows must stay alive and unchanged until the walk ends.
    QMultiMap<qint64, const CategoryRow *> children;
    // QMultiMap returns the values of one key with the latest insert first, so going backwards
    // keeps siblings in the order categories() gave. A row whose parent id is not among the rows
    // goes under 0 and shows at the top level.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        children.insert(ids.contains(it->parent) ? it->parent : 0, &*it);
    dxTreeViewEdit1->clear();
    dxTreeViewEdit1->addItem(QString(), 0);
    QSet<qint64> seen;
    // Goes depth first, so each category is followed by its own subtree. Skipping one also drops
    // what hangs below it: with 1 > 2 > 3 and exceptId 2, only 1 is offered.
    std::function<void(qint64, int)> add = [&](qint64 parent, int depth) {
        for (auto it = children.constFind(parent); it != children.cend() && it.key() == parent; ++it) {
            const CategoryRow &c = *it.value();
            // Never its own or a descendant's child; a broken tree is walked once.
            if (below.contains(c.id) || seen.contains(c.id))
                continue;
            seen.insert(c.id);
            // Two spaces per level, so a grandchild of a top category gets four; the id travels as
            // item data, and the indented text is for display only.
            dxTreeViewEdit1->addItem(QString(depth * 2, QLatin1Char(' ')) + c.name, c.id);
            add(c.id, depth + 1);
        }
    };
    add(0, 0);
}

void TSer100_01Form::InsertEvent()
{
    TBas200_04Form::InsertEvent();
    fillParents(0);
    dxTreeViewEdit1->setCurrentIndex(0);
    edtPriority->setValue(50);
    DBEdit1->setFocus(Qt::OtherFocusReason);
}

void TSer100_01Form::UpdateEvent()
{
    const qint64 id = ADOQuery1.value(QStringLiteral("S100_001")).toLongLong();
    fillParents(id);
    TBas200_04Form::UpdateEvent();
    // Refilling the list cleared the selection, so the stored parent is picked again by id. One
    // that is not in the list ends up on the blank entry.
    selectComboId(dxTreeViewEdit1, ADOQuery1.value(QStringLiteral("S100_003")).toLongLong());
    if (dxTreeViewEdit1->currentIndex() < 0)
        dxTreeViewEdit1->setCurrentIndex(0);
    DBEdit1->setFocus(Qt::OtherFocusReason);
}

void TSer100_01Form::DeleteEvent()
{
    // Taken before anything else runs, as both guards and the deletion must speak of the same
    // record.
    const qint64 id = ADOQuery1.value(QStringLiteral("S100_001")).toLongLong();
    // The guards speak before the question.
    if (categoryHasChildren(db(), id)) {
        Commfun::ShowMsg(QStringLiteral("SER10001009"), 0);
        ck::abortAction();
    }
    if (categoryHasCalls(db(), id)) {
        Commfun::ShowMsg(QStringLiteral("UMS10000356"), 0);
        ck::abortAction();
    }
    TBas200_04Form::DeleteEvent();
    if (!showResult(deleteCategory(db(), id)))
        ck::abortAction();
    reopen(0);
}

void TSer100_01Form::TableBeforePost()
{
    CategoryInput in;
    // An id of 0 marks a new category for the save.
    in.id = mode() == EditMode::Update ? ADOQuery1.value(QStringLiteral("S100_001")).toLongLong() : 0;
    in.name = DBEdit1->text();
    // Index 0 is the blank entry and -1 means no selection; both give parent 0, a top-level
    // category.
    in.parent = dxTreeViewEdit1->currentIndex() > 0 ? dxTreeViewEdit1->currentData().toLongLong() : 0;
    in.priority = edtPriority->value();
    in.complaint = CheckBox1->isChecked();
    bool move = false;
    // The move is asked about only when the name is not blank. Any answer but yes cancels the
    // whole save, so nothing is stored with the move refused.
    if (!in.name.trimmed().isEmpty() && categoryNeedsMove(db(), in)) {
        if (Commfun::ShowDialog(QStringLiteral("UMS10000355"), 0, 0) != ck::kAnswerYes)
            ck::abortAction();
        move = true;
    }
    const CategorySave r = saveCategory(db(), in, move);
    if (!r.ok()) {
        // Puts the problem at the input it concerns; a field other than parent or priority falls
        // back to the name.
        QWidget *w = r.field == QLatin1String("S100_003") ? static_cast<QWidget *>(dxTreeViewEdit1)
                     : r.field == QLatin1String("S100_006") ? static_cast<QWidget *>(edtPriority)
                                                             : static_cast<QWidget *>(DBEdit1);
        ck::showProblem({r.field, r.textId}, w);
        ck::abortAction();
    }
    // Set only once the save succeeded, so an aborted one leaves the previous id in place.
    m_savedId = r.id;
    TBas200_04Form::TableBeforePost();
    ADOQuery1.setValue(QStringLiteral("S100_001"), r.id);
}
