/*
 * Edits the nodes of one tree, which the constructor's argument selects: a name, a parent and
 * either a category (the reason tree) or a priority and a product flag. cbClass exists for the
 * reason tree only, edtPriority and cbProduct for the others, so the methods test these pointers
 * to tell the variants apart. reopen reads the list and refills the parent choices; the insert and
 * update events then set up the editors, and TableBeforePost checks and stores them through
 * tas::saveNode. The id saved there is kept in m_savedId, which the ActSave handler uses to return
 * to that node after reading the list again.
 */
#include "TaskTreeForm.h"

#include "TaskForms.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"

#include <QtCore/QMultiMap>
#include <QtCore/QSet>
#include <QtGui/QAction>

#include <functional>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>

TaskTreeForm::TaskTreeForm(tas::Tree tree, const QString &programCode, QWidget *parent)
    : TBas200_04Form(programCode, parent), m_tree(tree)
{
    const tas::TreeSpec &s = tas::treeSpec(tree);
    const bool reason = tree == tas::Tree::Reason;
    // Stem of the text ids: a programCode of "X" gives "X01", so the window title is "X01001" and
    // the first edit row "X01002". SetInterface reads it too, so it must be set before that call.
    m_prefix = programCode + QStringLiteral("01");
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(reason ? 30 : 50);
    cbParent = new QComboBox(this);
    cbParent->setObjectName(QStringLiteral("cbParent"));
    if (reason) {
        cbClass = new QComboBox(this);
        cbClass->setObjectName(QStringLiteral("cbClass"));
        addEditRow(m_prefix + QStringLiteral("002"), cbClass, QStringLiteral("T110_002"));
        addEditRow(m_prefix + QStringLiteral("003"), edtName, s.name);
        addEditRow(m_prefix + QStringLiteral("004"), cbParent, s.parent);
    } else {
        // The two tables number these columns alike and differ only in the prefix, e.g. T100_004
        // and T130_004 for the priority. TableBeforePost builds the same names when saving.
        const QString column = s.table == QLatin1String("TAS100") ? QStringLiteral("T100_") : QStringLiteral("T130_");
        edtPriority = new QSpinBox(this);
        edtPriority->setObjectName(QStringLiteral("edtPriority"));
        cbProduct = new QCheckBox(this);
        cbProduct->setObjectName(QStringLiteral("cbProduct"));
        addEditRow(m_prefix + QStringLiteral("002"), edtName, s.name);
        addEditRow(m_prefix + QStringLiteral("004"), cbParent, s.parent);
        addEditRow(m_prefix + QStringLiteral("003"), edtPriority, column + QStringLiteral("004"));
        addEditRow(m_prefix + QStringLiteral("005"), cbProduct, column + QStringLiteral("006"));
    }
    setTreeFields(s.key, s.name, s.parent);
    // After a save the tree is read again with the leaf flags as written.
    connect(ActSave, &QAction::triggered, this, [this] {
        if (lastSaveSucceeded())
            runAction([this] { reopen(m_savedId); });
    });
    // Runs after the editors exist, because it sets the priority range and fills cbClass, and
    // before reopen, whose fillParents reads the chosen category.
    SetInterface();
    if (cbClass) {
        // QComboBox emits activated only when the user picks an entry, so selectComboId in the
        // events doesn't trigger this refill. A new node has no descendants to leave out, hence 0.
        connect(cbClass, &QComboBox::activated, this, [this] {
            if (mode() == EditMode::Insert)
                runAction([this] { fillParents(0); });
        });
    }
    runAction([this] { reopen(0); });
}

void TaskTreeForm::SetInterface()
{
    TBas200_04Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(m_prefix + QStringLiteral("001"), 1));
    if (edtPriority) {
        // Highest priority (the smallest number) to lowest.
        edtPriority->setRange(Commfun::GetSysParams(tas::db(), QStringLiteral("TAS0006")).toInt(),
                              Commfun::GetSysParams(tas::db(), QStringLiteral("TAS0007")).toInt());
    }
    if (cbClass)
        tas::fillCombo(cbClass, tas::treeCategoriesSql());
}

// A positive locateId puts the cursor on that node; 0 leaves it where opening the query placed it.
// Parents are refilled without exclusions, so the current record's parent can be in the list.
void TaskTreeForm::reopen(qint64 locateId)
{
    const tas::TreeSpec &s = tas::treeSpec(m_tree);
    ADOQuery1.close();
    ADOQuery1.open(tas::treeListSql(m_tree));
    if (locateId > 0)
        ADOQuery1.locate(s.key, locateId);
    takeRecordCount();
    fillParents(0);
    GetDataInfo();
}

// Rebuilds cbParent from the database. Passing the id of the node being edited leaves out that
// node and its descendants; 0 leaves out none. The selection is lost, so callers set it afterwards
// where it matters.
void TaskTreeForm::fillParents(qint64 exceptId)
{
    const QList<qint64> below = exceptId > 0 ? tas::nodeDescendants(tas::db(), m_tree, exceptId) : QList<qint64>();
    // The nodes in tree order, indented by depth, as the drop-down tree shows them.
    QMultiMap<qint64, QPair<qint64, QString>> children;
    QSet<qint64> ids;
    // Reasons choose their parent among the reasons of their own task category.
    const QList<std::tuple<qint64, QString, qint64>> rows =
        tas::treeNodes(tas::db(), m_tree, cbClass ? tas::comboId(cbClass) : QVariant());
    for (const auto &r : rows)
        ids.insert(std::get<0>(r));
    // QMultiMap returns the values of one key with the latest insertion first, so the rows are
    // inserted backwards to keep siblings in query order: for A, B under one parent, B goes in
    // first and A is found first.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        // A parent that is missing puts the node at the top.
        const qint64 parent = ids.contains(std::get<2>(*it)) ? std::get<2>(*it) : 0;
        children.insert(parent, {std::get<0>(*it), std::get<1>(*it)});
    }
    cbParent->clear();
    // The blank first entry stands for "no parent"; TableBeforePost relies on it being at index 0.
    cbParent->addItem(QString(), 0);
    QSet<qint64> seen;
    std::function<void(qint64, int)> add = [&](qint64 parent, int depth) {
        for (auto it = children.constFind(parent); it != children.cend() && it.key() == parent; ++it) {
            const qint64 id = it.value().first;
            // A node never becomes its own or its descendant's child; a broken
            // tree with a cycle is walked once.
            if (id == exceptId || below.contains(id) || seen.contains(id))
                continue;
            seen.insert(id);
            // Two blanks per level: a node at depth 2 is shown after four blanks.
            cbParent->addItem(QString(depth * 2, QLatin1Char(' ')) + it.value().second, id);
            add(id, depth + 1);
        }
    };
    add(0, 0);
}

void TaskTreeForm::InsertEvent()
{
    // Taken from the current row before the base class starts the insert, so a new reason begins
    // in the category the user was looking at. With an empty list no category is passed on.
    const QVariant category = cbClass && !ADOQuery1.isEmpty() ? ADOQuery1.value(QStringLiteral("T110_002")) : QVariant();
    TBas200_04Form::InsertEvent();
    if (cbClass)
        tas::selectComboId(cbClass, category);
    // Must follow the category selection, since the reasons offered depend on it.
    fillParents(0);
    // The parent starts empty: placing the node under one that holds
    // documents (and moving them) is a choice the user makes.
    cbParent->setCurrentIndex(0);
    cbParent->setEnabled(true);
    if (edtPriority)
        edtPriority->setValue(Commfun::GetSysParams(tas::db(), QStringLiteral("TAS0008")).toInt());
    if (cbClass) {
        cbClass->setEnabled(true);
        cbClass->setFocus(Qt::OtherFocusReason);
    } else {
        edtName->setFocus(Qt::OtherFocusReason);
    }
}

void TaskTreeForm::UpdateEvent()
{
    const tas::TreeSpec &s = tas::treeSpec(m_tree);
    const qint64 id = ADOQuery1.value(s.key).toLongLong();
    // Selected before fillParents, which lists only the reasons of the category shown in cbClass.
    if (cbClass)
        tas::selectComboId(cbClass, ADOQuery1.value(QStringLiteral("T110_002")));
    fillParents(id);
    TBas200_04Form::UpdateEvent();
    // Only a leaf that no document uses can be moved.
    cbParent->setEnabled(!tas::nodeHasChildren(tas::db(), m_tree, id) && !tas::nodeUsed(tas::db(), m_tree, id));
    // The category is fixed once a reason exists; TableBeforePost sends it for new nodes only.
    if (cbClass)
        cbClass->setEnabled(false);
    edtName->setFocus(Qt::OtherFocusReason);
}

void TaskTreeForm::DeleteEvent()
{
    const tas::TreeSpec &s = tas::treeSpec(m_tree);
    const qint64 id = ADOQuery1.value(s.key).toLongLong();
    // Both checks come before the base class's delete step, so a node in use or with children is
    // refused first. There is no return after abortAction: the code counts on it leaving the
    // method.
    if (tas::nodeUsed(tas::db(), m_tree, id)) {
        Commfun::ShowMsg(QStringLiteral("UMS10000085"), 0);
        ck::abortAction();
    }
    if (tas::nodeHasChildren(tas::db(), m_tree, id)) {
        Commfun::ShowMsg(QStringLiteral("TAS10001014"), 0);
        ck::abortAction();
    }
    TBas200_04Form::DeleteEvent();
    // deleteNode answers with the text id of its refusal, or an empty string when the node is
    // gone.
    const QString refused = tas::deleteNode(tas::db(), m_tree, id);
    if (!refused.isEmpty()) {
        Commfun::ShowMsg(refused, 0);
        ck::abortAction();
    }
    reopen(0);
}

void TaskTreeForm::TableBeforePost()
{
    const tas::TreeSpec &s = tas::treeSpec(m_tree);
    if (cbClass && !tas::comboId(cbClass).isValid()) {
        ck::showProblem({s.name, QStringLiteral("UMS10000259")}, cbClass);
        ck::abortAction();
    }
    tas::TreeNode node;
    // An id of 0 marks a new node, here and in the test for the category below.
    node.id = mode() == EditMode::Update ? ADOQuery1.value(s.key).toLongLong() : 0;
    node.name = edtName->text();
    // Index 0 (the blank entry) and -1 (no selection) both give 0, a node at the top.
    node.parent = cbParent->currentIndex() > 0 ? cbParent->currentData().toLongLong() : 0;
    if (edtPriority) {
        const QString column = s.table == QLatin1String("TAS100") ? QStringLiteral("T100_") : QStringLiteral("T130_");
        node.extra = {{column + QStringLiteral("004"), edtPriority->value()},
                      {column + QStringLiteral("006"), cbProduct->isChecked() ? 1 : 0}};
    } else if (node.id == 0) {
        node.extra = {{QStringLiteral("T110_002"), tas::comboId(cbClass)}};
    }
    // Only the check is trimmed: a name of blanks is refused, while other names are stored as
    // typed.
    if (node.name.trimmed().isEmpty()) {
        ck::showProblem({s.name, m_tree == tas::Tree::Reason ? QStringLiteral("UMS10000261")
                                                              : QStringLiteral("UMS10000259")},
                        edtName);
        ck::abortAction();
    }
    bool move = false;
    // Some saves need documents moved; that happens only after the user agrees, and any other
    // answer ends the save before anything is written.
    if (tas::saveNeedsMove(tas::db(), m_tree, node)) {
        const QString question =
            m_tree == tas::Tree::Reason ? QStringLiteral("UMS10000262") : QStringLiteral("UMS10000260");
        if (Commfun::ShowDialog(question, 0, 0) != ck::kAnswerYes)
            ck::abortAction();
        move = true;
    }
    const tas::TreeSaveResult r = tas::saveNode(tas::db(), m_tree, node, move);
    if (!r.ok) {
        if (r.detail.isEmpty()) {
            ck::showProblem({s.name, r.textId}, edtName);
        } else {
            ck::showAbout(ck::Message::Kind::Info, r.textId, r.detail);
            edtName->setFocus(Qt::OtherFocusReason);
        }
        ck::abortAction();
    }
    // For an insert this is the new id rather than the 0 passed in, so the reload after the save
    // can find the node.
    m_savedId = r.id;
    TBas200_04Form::TableBeforePost();
    ADOQuery1.setValue(s.key, r.id);
}
