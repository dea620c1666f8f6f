/*
 * Runs the four-page wizard that creates or edits one special price rule. Each page comes with a
 * step that prepares it and one that checks it; a failed check shows a message, sets the focus and
 * aborts. Plain fields live in their controls, while the dimension, members and breaks live in
 * m_range, and rule() merges the two for validation and saving. The break grid is a view of part
 * of m_range.breaks, so takeBreakEdits() has to run before the breaks or the shown member change.
 * m_loading keeps grid signals quiet while code fills the tables. The check of page 4 saves.
 */
#include "Ord140_02.h"

#include "OrdSpecialTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/base/FieldProblem.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/CodeBox.h"
#include "corekit/ui/ComboIds.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/ModalRunner.h"
#include "corekit/ui/VeSelData.h"

#include <QtCore/QHash>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TOrd140_02Form);

using Commfun::GetDBString;

namespace {

// The wizard's reads and its save share this connection, which belongs to SYSDM().
ck::Connection &specialRuleDb()
{
    return ck::SYSDM()->ADOC;
}

// wizardText(7) reads the text ORD14002007.
QString wizardText(int n)
{
    return GetDBString(QStringLiteral("ORD14002%1").arg(n, 3, 10, QLatin1Char('0')), 1);
}

// Page 2: each condition's lookup (id, code or name, name; trees add the
// parent), its control name, the picker's caption ids, and its messages.
struct ConditionSpec
{
    const char *box;
    const char *edit;
    const char *sql;
    bool tree;
    // The name column takes the next number: 38 gives ORD14002038 for the code and ORD14002039 for
    // the name.
    int codeCaption;          // ORD14002xxx of the picker's code column (0: tree)
    // Null for the trees, whose combo boxes take a choice from the list and no typed code.
    const char *leaveMsg;     // a typed code that names no row
};
// The position is the dimension number. Entry d goes with conditionBoxes[d], conditions[d] of the
// rule, kMemberSql[d] and the caption 15 + d, so a new or moved entry has to be matched in all of
// these.
constexpr ConditionSpec kConditions[ord::kDimensions] = {
    {"cbItemID", "edtItemID", "select I150_001,I150_002,I150_003 from INV150 order by I150_002", false, 38,
     "UMS10000460"},
    {"cbItemClass", "edtItemClass", "select I120_001,I120_003,I120_004 from INV120 order by I120_002", true, 0,
     nullptr},
    {"cbCustID", "edtCustID", "select O150_001,O150_002,O150_003 from ORD150 order by O150_002", false, 42,
     "UMS10000585"},
    {"cbCustClass", "edtCustClass", "select O110_001,O110_002,O110_003 from ORD110 order by O110_002", true, 0,
     nullptr},
    {"cbCustGrade", "edtCustGrade",
     "select S100_001,S100_002,S100_003 from SYS100 where S100_004=0 order by S100_002", false, 46, "UMS10000586"},
    {"cbSaleID", "edtSaleID", "select H150_001,H150_002,H150_003 from HRM150 order by H150_002", false, 44,
     "UMS10000587"},
    {"cbSaleGrade", "edtSaleGrade",
     "select S100_001,S100_002,S100_003 from SYS100 where S100_004=1 order by S100_002", false, 46, "UMS10000588"},
    {"cbRegion", "edtRegion", "select O120_001,O120_002,O120_003 from ORD120 order by O120_002", true, 0, nullptr},
};

// Page 3: the member rows of each dimension.
constexpr const char *kMemberSql[ord::kDimensions] = {
    "select I150_001 as FNo,I150_002 as FCode,I150_003 as FName,0 as FParent from INV150 order by I150_002",
    "select I120_001 as FNo,I120_002 as FCode,I120_003 as FName,I120_004 as FParent from INV120 order by I120_002",
    "select O150_001 as FNo,O150_002 as FCode,O150_003 as FName,0 as FParent from ORD150 order by O150_002",
    "select O110_001 as FNo,O110_002 as FCode,O110_002 as FName,O110_003 as FParent from ORD110 order by O110_002",
    "select S100_001 as FNo,S100_002 as FCode,S100_003 as FName,0 as FParent from SYS100 where S100_004=0"
    " order by S100_002",
    "select H150_001 as FNo,H150_002 as FCode,H150_003 as FName,0 as FParent from HRM150 order by H150_002",
    "select S100_001 as FNo,S100_002 as FCode,S100_003 as FName,0 as FParent from SYS100 where S100_004=1"
    " order by S100_002",
    "select O120_001 as FNo,O120_002 as FCode,O120_002 as FName,O120_003 as FParent from ORD120 order by O120_002",
};

// A tree's nodes as indented entries under their parents, each with its id.
void fillSpecialTree(QComboBox *box, ck::Connection &db, const char *sql)
{
    box->clear();
    QList<std::pair<qint64, QString>> nodes;
    QHash<qint64, QList<int>> children;
    QSet<qint64> ids;
    auto c = db.select(QString::fromLatin1(sql));
    while (c->next()) {
        nodes.append({c->value(0).toLongLong(), c->value(1).toString()});
        ids.insert(nodes.last().first);
        // Children are filed under their parent's id by position in nodes. Siblings keep the
        // query's order, and a child may be read before its parent.
        children[c->value(2).toLongLong()].append(int(nodes.size() - 1));
    }
    QSet<qint64> shown;
    // A std::function rather than a plain lambda, because it calls itself for the next level.
    const std::function<void(qint64, int)> add = [&](qint64 parent, int depth) {
        for (const int i : children.value(parent)) {
            const qint64 id = nodes.at(i).first;
            // Stops endless recursion when parents form a loop: with A under B and B under A, the
            // second visit to A ends here.
            if (shown.contains(id))
                continue;
            shown.insert(id);
            // Four spaces per level, so a node at depth 2 is indented by eight. The id travels as
            // item data, which lets the combo be read and set by id rather than by text.
            box->addItem(QString(depth * 4, QLatin1Char(' ')) + nodes.at(i).second, id);
            add(id, depth + 1);
        }
    };
    // Top nodes have parent 0; a null parent also converts to 0 and lands here.
    add(0, 0);
    // Nodes under a parent that is gone show at the top.
    for (const auto &[id, name] : std::as_const(nodes))
        if (!shown.contains(id)) {
            shown.insert(id);
            box->addItem(name, id);
            // The stranded node itself stands at depth 0, so its children start at depth 1.
            add(id, 1);
        }
    // Adding the first item to an empty combo box selects it; this returns to no selection.
    box->setCurrentIndex(-1);
}

// The label is made without text. SetInterface() finds it by its object name and captions it, so
// the name here and the one there must agree.
QLabel *specialLabel(QFormLayout *form, const char *name, QWidget *buddy)
{
    auto *label = new QLabel;
    label->setObjectName(QLatin1String(name));
    label->setBuddy(buddy);
    form->addRow(label, buddy);
    return label;
}

QTableWidget *specialTable(const char *name, int columns)
{
    auto *t = new QTableWidget(0, columns);
    t->setObjectName(QLatin1String(name));
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Fifteen significant digits keep a typed decimal as it was: 0.1 shows as 0.1, where seventeen
// digits would show 0.10000000000000001. The result uses a decimal point, which takeBreakEdits()
// can parse again.
QString numberText(double v)
{
    return QString::number(v, 'g', 15);
}

} // namespace

// The order matters: the lookups get their connection first, the pages create the controls,
// loadLookups() fills them and SetInterface() captions them. No rule is loaded yet; that is left
// to OpenData().
TOrd140_02Form::TOrd140_02Form(QWidget *parent) : TBas200_17Form(QStringLiteral("ORD140"), parent)
{
    setObjectName(QStringLiteral("TOrd140_02Form"));
    for (ck::Query &q : m_lookups)
        q.setConnection(&specialRuleDb());
    addPage(buildPage1(), [this] { ActSetPage1(); }, [this] { ActCheckPage1(); });
    addPage(buildPage2(), [this] { ActSetPage2(); }, [this] { ActCheckPage2(); });
    addPage(buildPage3(), [this] { ActSetPage3(); }, [this] { ActCheckPage3(); });
    addPage(buildPage4(), [this] { ActSetPage4(); }, [this] { ActCheckPage4(); });
    runAction([this] { loadLookups(); });
    SetInterface();
    resize(720, 520);
}

TOrd140_02Form::~TOrd140_02Form() = default;

// The object names do more than label the controls: validation problems carry such a name in their
// field, and ActCheckPage1() and ActCheckPage4() use it to find the control to focus.
QWidget *TOrd140_02Form::buildPage1()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto *form = new QFormLayout(page);
    edtCode = new QLineEdit;
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtCode->setMaxLength(20);
    edtName = new QLineEdit;
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(50);
    cbCurr = new QComboBox;
    cbCurr->setObjectName(QStringLiteral("cbCurr"));
    edtFromDate = new ck::DateEdit;
    edtFromDate->setObjectName(QStringLiteral("edtFromDate"));
    edtToDate = new ck::DateEdit;
    edtToDate->setObjectName(QStringLiteral("edtToDate"));
    cbType = new QComboBox;
    cbType->setObjectName(QStringLiteral("cbType"));
    edtSeqNo = new QLineEdit;
    edtSeqNo->setObjectName(QStringLiteral("edtSeqNo"));
    memRemark = new QPlainTextEdit;
    memRemark->setObjectName(QStringLiteral("memRemark"));
    cbSumDis = new QCheckBox;
    cbSumDis->setObjectName(QStringLiteral("cbSumDis"));
    cbAmtType = new QComboBox;
    cbAmtType->setObjectName(QStringLiteral("cbAmtType"));
    cbOrder = new QCheckBox;
    cbOrder->setObjectName(QStringLiteral("cbOrder"));
    specialLabel(form, "lblCode", edtCode);
    specialLabel(form, "lblName", edtName);
    specialLabel(form, "lblCurr", cbCurr);
    specialLabel(form, "lblFromDate", edtFromDate);
    specialLabel(form, "lblToDate", edtToDate);
    specialLabel(form, "lblType", cbType);
    specialLabel(form, "lblSeqNo", edtSeqNo);
    auto *sum = new QHBoxLayout;
    sum->addWidget(cbSumDis);
    sum->addWidget(cbAmtType, 1);
    form->addRow(sum);
    form->addRow(cbOrder);
    specialLabel(form, "lblRemark", memRemark);
    // clicked and activated fire for the user's actions and not for setChecked() or
    // setCurrentIndex(). Loading a rule therefore does not run these handlers, and code that wants
    // their effect must call them itself.
    connect(cbSumDis, &QCheckBox::clicked, this, [this] { cbSumDisClick(); });
    connect(cbOrder, &QCheckBox::clicked, this, [this] { cbOrderClick(); });
    connect(cbType, &QComboBox::activated, this, [this] { cbTypeChange(); });
    return page;
}

// Builds one row per dimension: a tick box with either a tree combo, or a code box and a read-only
// name. Later code tells the two kinds apart by testing treeBoxes[d] and codeBoxes[d] for null.
QWidget *TOrd140_02Form::buildPage2()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto *main = new QVBoxLayout(page);
    gbItem = new QGroupBox;
    gbCust = new QGroupBox;
    gbSale = new QGroupBox;
    gbRegion = new QGroupBox;
    // The position in this array is the number ord::dimensionGroup() returns, so the groups cannot
    // be reordered here alone.
    const std::array<QGroupBox *, 4> groups{gbItem, gbCust, gbSale, gbRegion};
    const char *groupNames[] = {"gbItem", "gbCust", "gbSale", "gbRegion"};
    std::array<QGridLayout *, 4> grids{};
    for (int g = 0; g < 4; ++g) {
        groups[g]->setObjectName(QLatin1String(groupNames[g]));
        grids[g] = new QGridLayout(groups[g]);
        main->addWidget(groups[g]);
    }
    main->addStretch(1);
    for (int d = 0; d < ord::kDimensions; ++d) {
        const ConditionSpec &spec = kConditions[d];
        QGridLayout *grid = grids[ord::dimensionGroup(d)];
        // rowCount() is taken afresh for each dimension, so a condition lands below those already
        // in its group.
        const int row = grid->rowCount();
        auto *box = new QCheckBox;
        box->setObjectName(QLatin1String(spec.box));
        conditionBoxes[d] = box;
        grid->addWidget(box, row, 0);
        if (spec.tree) {
            auto *tree = new QComboBox;
            tree->setObjectName(QLatin1String(spec.edit));
            treeBoxes[d] = tree;
            // Spans two columns, as a tree has no separate name field beside it.
            grid->addWidget(tree, row, 1, 1, 2);
        } else {
            auto *code = new ck::CodeBox;
            code->setObjectName(QLatin1String(spec.edit));
            code->edit()->setObjectName(QLatin1String(spec.edit));
            codeBoxes[d] = code;
            auto *name = new QLineEdit;
            name->setObjectName(QLatin1String(spec.edit) + QStringLiteral("Name"));
            name->setReadOnly(true);
            nameEdits[d] = name;
            grid->addWidget(code, row, 1);
            grid->addWidget(name, row, 2);
            // After a pick the lookup stands on the chosen row, so its column 0 is the id to show.
            connect(code, &ck::CodeBox::picked, this, [this, d] {
                showConditionRow(d, m_lookups[d].value(0).toLongLong());
            });
            // Leaving an empty box is accepted, and a known code brings up its name. An unknown
            // code is wiped before refuse(), because refuse() does not return.
            connect(code, &ck::CodeBox::left, this, [this, d] {
                runAction([this, d] {
                    const QString typed = codeBoxes[d]->code();
                    if (typed.trimmed().isEmpty())
                        return;
                    if (const qint64 id = conditionId(d)) {
                        showConditionRow(d, id);
                        return;
                    }
                    codeBoxes[d]->setCode(QString());
                    nameEdits[d]->clear();
                    refuse(QLatin1String(kConditions[d].leaveMsg), codeBoxes[d]->edit());
                });
            });
        }
        connect(box, &QCheckBox::clicked, this, [this, d] { conditionClick(d); });
    }
    return page;
}

QWidget *TOrd140_02Form::buildPage3()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));
    auto *main = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    auto *lblRange = new QLabel;
    lblRange->setObjectName(QStringLiteral("lblRange"));
    cbRange = new QComboBox;
    cbRange->setObjectName(QStringLiteral("cbRange"));
    lblRange->setBuddy(cbRange);
    cbSame = new QCheckBox;
    cbSame->setObjectName(QStringLiteral("cbSame"));
    // Matches the start state set by SetEmptyInit(): one set of breaks shared by the members.
    cbSame->setChecked(true);
    top->addWidget(lblRange);
    top->addWidget(cbRange, 1);
    top->addWidget(cbSame);
    main->addLayout(top);
    auto *tools = new QHBoxLayout;
    const auto button = [&](QPushButton *&b, const char *name) {
        b = new QPushButton;
        b->setObjectName(QLatin1String(name));
        // In a dialog, an auto-default button can be pressed by Enter; switched off, Enter in a
        // table does not add or delete a row by accident.
        b->setAutoDefault(false);
        tools->addWidget(b);
    };
    button(tlbInsert, "tlbInsert");
    button(tlbDelete, "tlbDelete");
    button(tlbLocate, "tlbLocate");
    tools->addStretch(1);
    button(btnAddBreak, "btnAddBreak");
    button(btnDeleteBreak, "btnDeleteBreak");
    main->addLayout(tools);
    auto *lists = new QHBoxLayout;
    dbgOrd140B = specialTable("dbgOrd140B", 2);
    // Members show codes and names from the master tables, so their cells are read-only. The break
    // table keeps its edit triggers, as thresholds and values are typed there.
    dbgOrd140B->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgOrd140C = specialTable("dbgOrd140C", 2);
    lists->addWidget(dbgOrd140B, 3);
    lists->addWidget(dbgOrd140C, 2);
    main->addLayout(lists, 1);
    connect(cbRange, &QComboBox::activated, this, [this] { cbRangeChange(); });
    connect(cbSame, &QCheckBox::clicked, this, [this] { cbSameClick(); });
    connect(tlbInsert, &QPushButton::clicked, this, [this] { runAction([this] { tlbInsertClick(); }); });
    connect(tlbDelete, &QPushButton::clicked, this, [this] { runAction([this] { tlbDeleteClick(); }); });
    connect(tlbLocate, &QPushButton::clicked, this, [this] { runAction([this] { tlbLocateClick(); }); });
    connect(btnAddBreak, &QPushButton::clicked, this, [this] { runAction([this] { addBreak(); }); });
    connect(btnDeleteBreak, &QPushButton::clicked, this, [this] { runAction([this] { deleteBreak(); }); });
    // The signal also fires when showMembers() resizes the table or moves the current cell;
    // m_loading keeps those moves from being taken for a choice by the user.
    connect(dbgOrd140B, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!m_loading)
            setCurrentMember(row);
    });
    // showBreaks() triggers this signal with each cell it sets. Without the guard, a half-filled
    // table would be read back into m_range.
    connect(dbgOrd140C, &QTableWidget::cellChanged, this, [this] {
        if (!m_loading)
            takeBreakEdits();
    });
    return page;
}

// The six labels are filled by ActSetPage4() with one line each; their object names run from
// lblFinish3 to lblFinish8.
QWidget *TOrd140_02Form::buildPage4()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet4"));
    auto *main = new QVBoxLayout(page);
    for (int i = 0; i < 6; ++i) {
        lblFinish[i] = new QLabel;
        lblFinish[i]->setObjectName(QStringLiteral("lblFinish%1").arg(i + 3));
        lblFinish[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        main->addWidget(lblFinish[i]);
    }
    main->addStretch(1);
    return page;
}

void TOrd140_02Form::loadLookups()
{
    ck::Connection &db = specialRuleDb();
    for (int d = 0; d < ord::kDimensions; ++d) {
        if (kConditions[d].tree) {
            fillSpecialTree(treeBoxes[d], db, kConditions[d].sql);
            continue;
        }
        // Closed before the SQL is replaced, so the method also works on a lookup that is already
        // open.
        m_lookups[d].close();
        m_lookups[d].setSQL(QString::fromLatin1(kConditions[d].sql));
        m_lookups[d].open();
        const int caption = kConditions[d].codeCaption;
        // Column 1 of a lookup is the code and column 2 the name; the field names are taken from
        // the opened query, which is why open() comes first.
        codeBoxes[d]->setLookup(&m_lookups[d], m_lookups[d].field(1).name,
                                {{m_lookups[d].field(1).name, QStringLiteral("ORD14002%1").arg(caption, 3, 10, QLatin1Char('0')), 100},
                                 {m_lookups[d].field(2).name, QStringLiteral("ORD14002%1").arg(caption + 1, 3, 10, QLatin1Char('0')), 200}});
    }
    // GetDataInfo() selects index 0 for a rule with currency 0, so the entry for that case has to
    // stay the first in the list.
    ck::fillIdCombo(db, cbCurr, QStringLiteral("select G100_001,G100_003 from GLD100 order by G100_001"),
                    wizardText(29));
}

void TOrd140_02Form::SetInterface()
{
    TBas200_17Form::SetInterface();
    // The lines below use the pages' controls directly, so there is nothing to caption until they
    // have been built.
    if (!cbType)
        return;
    setWindowTitle(wizardText(1));
    // Label i takes text 2 + i, which ties this order to the texts: lblCode is ORD14002002,
    // lblCurr ORD14002003 and lblRemark ORD14002009. The order on the page differs.
    const char *labels[] = {"lblCode", "lblCurr", "lblName", "lblFromDate", "lblToDate", "lblType", "lblSeqNo",
                            "lblRemark"};
    for (int i = 0; i < 8; ++i)
        if (auto *l = findChild<QLabel *>(QLatin1String(labels[i])))
            l->setText(wizardText(2 + i));
    cbSumDis->setText(wizardText(10));
    gbItem->setTitle(wizardText(11));
    gbCust->setTitle(wizardText(12));
    gbSale->setTitle(wizardText(13));
    gbRegion->setTitle(wizardText(14));
    for (int d = 0; d < ord::kDimensions; ++d)
        conditionBoxes[d]->setText(wizardText(15 + d));
    if (auto *l = findChild<QLabel *>(QStringLiteral("lblRange")))
        l->setText(wizardText(23));
    cbSame->setText(wizardText(24));
    m_typeNames.clear();
    for (int i = 0; i < 4; ++i)
        m_typeNames << wizardText(25 + i);
    // clear() loses the selection, so the index is saved and put back after the new names are in.
    // With none selected the first type is taken.
    const int type = cbType->currentIndex();
    cbType->clear();
    cbType->addItems(m_typeNames);
    cbType->setCurrentIndex(type < 0 ? 0 : type);
    // Indexed by dimension number; ActSetPage3() uses these names for the range choices.
    m_dimensionNames.clear();
    for (int d = 0; d < ord::kDimensions; ++d)
        m_dimensionNames << GetDBString(ord::dimensionTextId(d), 1);
    dbgOrd140B->setHorizontalHeaderLabels({wizardText(48), wizardText(49)});
    // Unlike the type, -1 is restored as it is: a rule without total amount has no basis.
    const int basis = cbAmtType->currentIndex();
    cbAmtType->clear();
    for (int i = 0; i < 5; ++i)
        cbAmtType->addItem(wizardText(54 + i));
    cbAmtType->setCurrentIndex(basis);
    cbOrder->setText(wizardText(59));
    tlbInsert->setText(GetDBString(QStringLiteral("ORD14002075"), 1));
    tlbDelete->setText(GetDBString(QStringLiteral("ORD14002076"), 1));
    tlbLocate->setText(GetDBString(QStringLiteral("ORD14002077"), 1));
    btnAddBreak->setText(GetDBString(QStringLiteral("ORD14002078"), 1));
    btnDeleteBreak->setText(GetDBString(QStringLiteral("ORD14002079"), 1));
    for (QPushButton *b : {tlbInsert, tlbDelete, tlbLocate, btnAddBreak, btnDeleteBreak})
        b->setAccessibleName(b->text());
}

// Id 0 starts a new rule, another id edits that rule. m_id and FMode have to be set before the
// fill that follows, and rule() later uses FMode to decide whether m_id is passed on.
void TOrd140_02Form::OpenData(qint64 id)
{
    m_id = id;
    FMode = id == 0 ? QStringLiteral("ADD") : QStringLiteral("UPD");
    ADOQuery1AfterScroll();
}

void TOrd140_02Form::SetEmptyInit()
{
    TBas200_17Form::SetEmptyInit();
    ck::Connection &db = specialRuleDb();
    // Set for the whole reset, so no handler reads half-cleared controls or tables back into
    // m_range.
    m_loading = true;
    edtCode->clear();
    edtName->clear();
    FOldCode = QString();
    // The local currency; none when the list lacks it.
    const QVariant local = db.value(QStringLiteral("select G100_001 from GLD100 where G100_004<>0 order by G100_001"));
    // With nothing selected, ActCheckPage1() refuses the page until a currency is chosen.
    ck::selectComboId(cbCurr, local.isNull() ? QVariant(-2) : local);
    // The default period is worked out from the server's date, so a wrong clock on the workstation
    // does not matter.
    const QDate today = Commfun::GetServerDate(db).date();
    edtFromDate->setDate(Commfun::GetMonthFirstDate(today));
    edtToDate->setDate(Commfun::GetMonthEndDate(today));
    cbType->setCurrentIndex(0);
    // A suggestion only: the box stays editable and rule() sends whatever text it holds.
    edtSeqNo->setText(QString::number(ord::nextPriority(db)));
    memRemark->clear();
    cbOrder->setChecked(false);
    cbSumDis->setChecked(false);
    cbSumDis->setEnabled(true);
    // The basis belongs to total amount rules, so it starts empty and locked along with the
    // unticked cbSumDis.
    cbAmtType->setCurrentIndex(-1);
    cbAmtType->setEnabled(false);
    // Id 0 clears a condition: box unticked, control empty and m_conditionIds[d] back to 0.
    for (int d = 0; d < ord::kDimensions; ++d)
        showConditionRow(d, 0);
    // A fresh rule drops the members and breaks of any rule shown before; items are the dimension
    // to start with.
    m_range = ord::SpecialRule();
    m_range.dimension = ord::DimItem;
    m_memberTexts.clear();
    cbSame->setChecked(true);
    m_loading = false;
}

void TOrd140_02Form::InsertInit()
{
    TBas200_17Form::InsertInit();
}

// Copies a stored rule into the controls and into m_range. The rule is read afresh by m_id, not
// taken from the list, so changes saved since the list was opened are seen.
void TOrd140_02Form::GetDataInfo()
{
    TBas200_17Form::GetDataInfo();
    ck::Connection &db = specialRuleDb();
    const std::optional<ord::SpecialRule> r = ord::loadRule(db, m_id);
    // Checked before any control is touched. abortAction() does not return, which is why r may be
    // used below without another test.
    if (!r) {
        Commfun::ShowMsg(QLatin1String(ord::texts::kRuleGone), 0);
        ck::abortAction();
    }
    m_loading = true;
    edtCode->setText(r->code);
    FOldCode = r->code;
    edtName->setText(r->name);
    // A stored type outside 0 to 3 leaves the combo empty instead of showing a wrong name.
    cbType->setCurrentIndex(r->type >= 0 && r->type < 4 ? r->type : -1);
    edtFromDate->setDate(r->from);
    edtToDate->setDate(r->to);
    if (r->currency == 0)
        cbCurr->setCurrentIndex(0);
    else if (ck::selectComboId(cbCurr, r->currency); cbCurr->currentIndex() < 0)
        cbCurr->setCurrentIndex(0);
    cbSumDis->setChecked(r->totalAmount);
    cbAmtType->setCurrentIndex(r->totalAmount ? r->basis : -1);
    cbAmtType->setEnabled(r->totalAmount && !r->orderLevel);
    cbOrder->setChecked(r->orderLevel);
    cbSumDis->setEnabled(!r->orderLevel);
    cbAmtType->setEnabled(r->totalAmount);
    edtSeqNo->setText(r->priority);
    memRemark->setPlainText(r->remarks);
    for (int d = 0; d < ord::kDimensions; ++d)
        showConditionRow(d, r->conditions[d]);
    // Keeps the whole rule, not just its range. rule() starts from this copy, so fields without a
    // control on the pages keep their loaded values.
    m_range = *r;
    cbSame->setChecked(r->sameBreaks);
    // Members are shown by their master rows; one that is gone keeps its
    // id, without code and name.
    m_memberTexts.clear();
    QHash<qint64, std::pair<QString, QString>> texts;
    // The dimension indexes kMemberSql, so one outside the table must not get as far as the query.
    if (r->dimension >= 0 && r->dimension < ord::kDimensions) {
        auto c = db.select(QString::fromLatin1(kMemberSql[r->dimension]));
        while (c->next())
            texts.insert(c->value(0).toLongLong(), {c->value(1).toString(), c->value(2).toString()});
    }
    // m_memberTexts runs parallel to m_range.members: entry i describes member i. An id missing
    // from the table still gets an entry, an empty pair, so the positions stay in step.
    for (const qint64 m : std::as_const(m_range.members))
        m_memberTexts << texts.value(m);
    m_loading = false;
}

// Shows condition d by its id; 0 means not set. An id that is not found is treated like 0, leaving
// the box unticked and m_conditionIds[d] at 0. For a coded dimension the search also moves the
// lookup's cursor.
void TOrd140_02Form::showConditionRow(int d, qint64 id)
{
    QCheckBox *box = conditionBoxes[d];
    bool found = false;
    if (kConditions[d].tree) {
        // No entry is meant to have the id -2, so this selects nothing for an unset condition.
        ck::selectComboId(treeBoxes[d], id == 0 ? QVariant(-2) : QVariant(id));
        found = treeBoxes[d]->currentIndex() >= 0;
    } else {
        ck::DataSet &q = m_lookups[d];
        found = id != 0 && q.locate(q.field(0).name, id);
        codeBoxes[d]->setCode(found ? q.value(1).toString() : QString());
        nameEdits[d]->setText(found ? q.value(2).toString() : QString());
    }
    box->setChecked(found);
    m_conditionIds[d] = found ? id : 0;
    setConditionEnabled();
}

// Allows one condition per group. Once a box is ticked, the others in its group are disabled until
// it is unticked, while the ticked box itself stays enabled so that the user can undo the choice.
void TOrd140_02Form::setConditionEnabled()
{
    std::array<bool, 4> taken{};
    for (int d = 0; d < ord::kDimensions; ++d)
        if (conditionBoxes[d]->isChecked())
            taken[ord::dimensionGroup(d)] = true;
    for (int d = 0; d < ord::kDimensions; ++d) {
        const bool on = conditionBoxes[d]->isChecked();
        conditionBoxes[d]->setEnabled(on || !taken[ord::dimensionGroup(d)]);
        // An input can be used only while its own box is ticked.
        if (treeBoxes[d])
            treeBoxes[d]->setEnabled(on);
        if (codeBoxes[d]) {
            codeBoxes[d]->setEnabled(on);
            nameEdits[d]->setEnabled(on);
        }
    }
}

// Unticking also empties the input and its stored id, so ticking the box again starts from
// nothing.
void TOrd140_02Form::conditionClick(int d)
{
    if (!conditionBoxes[d]->isChecked()) {
        if (treeBoxes[d])
            treeBoxes[d]->setCurrentIndex(-1);
        if (codeBoxes[d]) {
            codeBoxes[d]->setCode(QString());
            nameEdits[d]->clear();
        }
        m_conditionIds[d] = 0;
    }
    // Has to come before setFocus(): the input of a box just ticked is still disabled, and a
    // disabled widget does not take the focus.
    setConditionEnabled();
    if (conditionBoxes[d]->isChecked())
        (treeBoxes[d] ? static_cast<QWidget *>(treeBoxes[d]) : codeBoxes[d]->edit())->setFocus();
}

// Works out the id from what the control shows now, not from m_conditionIds, so a code just typed
// counts too. 0 means that nothing fits.
qint64 TOrd140_02Form::conditionId(int d) const
{
    if (kConditions[d].tree)
        return ck::comboId(treeBoxes[d]).toLongLong();
    const QString code = codeBoxes[d]->code();
    const ck::DataSet &q = m_lookups[d];
    // Reads by row number and leaves the lookup's cursor where it is. The comparison is exact:
    // case and surrounding spaces count, and the first matching row wins.
    for (int row = 0; row < q.recordCount(); ++row)
        if (q.value(row, 1).toString() == code)
            return q.value(row, 0).toLongLong();
    return 0;
}

// Runs the sales rule on a scratch SpecialRule holding just the type, then copies back what the
// rule decided. Type and basis can both change with the tick, so both are written back.
void TOrd140_02Form::cbSumDisClick()
{
    ord::SpecialRule r;
    r.type = cbType->currentIndex();
    ord::setTotalAmount(r, cbSumDis->isChecked());
    cbType->setCurrentIndex(r.type);
    cbAmtType->setCurrentIndex(r.basis);
    cbAmtType->setEnabled(r.totalAmount);
}

// The total amount flag goes into the scratch rule first, since setType() may settle on another
// type than the one picked; the combo then shows the type that was settled on.
void TOrd140_02Form::cbTypeChange()
{
    ord::SpecialRule r;
    r.totalAmount = cbSumDis->isChecked();
    ord::setType(r, cbType->currentIndex());
    cbType->setCurrentIndex(r.type);
}

void TOrd140_02Form::cbOrderClick()
{
    const bool on = cbOrder->isChecked();
    // An order level rule goes with total amount, so cbSumDis follows this box both ways: on ticks
    // and locks it, off unticks and frees it.
    if (cbSumDis->isChecked() != on) {
        cbSumDis->setChecked(on);
        // setChecked() does not emit clicked, so the handler is called by hand to bring type and
        // basis into line.
        cbSumDisClick();
    }
    cbSumDis->setEnabled(!on);
}

// Builds the rule from m_range and the controls. Dimension, members and breaks come from m_range,
// so break edits still in the grid are included only after takeBreakEdits().
ord::SpecialRule TOrd140_02Form::rule() const
{
    ord::SpecialRule r = m_range;
    // A new rule always goes out with id 0, whatever m_id holds.
    r.id = FMode == QLatin1String("UPD") ? m_id : 0;
    r.code = edtCode->text();
    r.name = edtName->text();
    r.type = cbType->currentIndex();
    r.from = edtFromDate->date();
    r.to = edtToDate->date();
    r.currency = ck::comboId(cbCurr).toLongLong();
    r.totalAmount = cbSumDis->isChecked();
    r.priority = edtSeqNo->text();
    r.remarks = memRemark->toPlainText();
    // The tick decides: an unticked condition is sent as 0 without looking at its input.
    for (int d = 0; d < ord::kDimensions; ++d)
        r.conditions[d] = conditionBoxes[d]->isChecked() ? conditionId(d) : 0;
    r.sameBreaks = cbSame->isChecked();
    r.basis = r.totalAmount ? cbAmtType->currentIndex() : -1;
    r.orderLevel = cbOrder->isChecked();
    return r;
}

// Ends the current action after the message. abortAction() does not return, and the page checks
// rely on that: they go on after refuse() as if the test had passed.
void TOrd140_02Form::refuse(const QString &textId, QWidget *focus)
{
    Commfun::ShowMsg(textId, 0);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    ck::abortAction();
}

void TOrd140_02Form::ActSetPage1()
{
    edtCode->setFocus(Qt::OtherFocusReason);
}

void TOrd140_02Form::ActCheckPage1()
{
    // Tested here because rule() would turn an empty selection into currency 0, which
    // GetDataInfo() treats as a choice of its own.
    if (cbCurr->currentIndex() < 0)
        refuse(QStringLiteral("ORD14002074"), cbCurr);
    const ord::SpecialRule r = rule();
    // The fields that belong to page 1. validateRule() looks at the whole rule, so problems with
    // fields of other pages are passed over here; saveRule() reports on the complete rule at the
    // end.
    static const QStringList page1{QStringLiteral("edtCode"),     QStringLiteral("edtName"),
                                   QStringLiteral("edtFromDate"), QStringLiteral("edtToDate"),
                                   QStringLiteral("cbType"),      QStringLiteral("edtSeqNo"),
                                   QStringLiteral("cbAmtType"),   QStringLiteral("cbOrder")};
    // The first problem on this page ends the check, as refuse() leaves the loop.
    for (const ord::Problem &p : ord::validateRule(r, ord::ruleFacts(specialRuleDb(), r)))
        if (page1.contains(p.field))
            refuse(p.textId, findChild<QWidget *>(p.field));
}

void TOrd140_02Form::ActSetPage2()
{
    conditionBoxes[0]->setFocus(Qt::OtherFocusReason);
}

// A ticked box needs an input that leads to a row. The id is looked up again from the control, and
// the message is the one for that dimension.
void TOrd140_02Form::ActCheckPage2()
{
    for (int d = 0; d < ord::kDimensions; ++d) {
        if (!conditionBoxes[d]->isChecked())
            continue;
        const qint64 id = conditionId(d);
        if (id == 0)
            refuse(QLatin1String(ord::texts::kConditionMissing[d]),
                   treeBoxes[d] ? static_cast<QWidget *>(treeBoxes[d]) : codeBoxes[d]->edit());
        m_conditionIds[d] = id;
    }
}

// Brings the range into line with the conditions chosen on page 2, which may have ruled out the
// dimension used so far. This runs on each entry, so going back and changing a condition is taken
// into account.
void TOrd140_02Form::ActSetPage3()
{
    ord::SpecialRule r = rule();
    const int before = r.dimension;
    ord::enterRangePage(r);
    // A changed dimension or a changed number of members means the old list no longer applies. Ids
    // are meaningful only within their own table, so members, breaks and texts are dropped
    // together.
    if (r.dimension != before || r.members.size() != m_range.members.size()) {
        m_range.dimension = r.dimension;
        m_range.members.clear();
        m_range.breaks.clear();
        m_memberTexts.clear();
    }
    m_loading = true;
    cbRange->clear();
    // The dimension number is stored as item data, because the offered ones may leave gaps and the
    // combo index would not match.
    for (const int d : ord::offeredDimensions(r))
        cbRange->addItem(m_dimensionNames.value(d), d);
    ck::selectComboId(cbRange, m_range.dimension < 0 ? QVariant(-2) : QVariant(m_range.dimension));
    const int type = cbType->currentIndex();
    // The headings follow the type: text 51 when the threshold is an amount, otherwise 50; text 53
    // when the value is a price, otherwise 52.
    dbgOrd140C->setHorizontalHeaderLabels(
        {wizardText(ord::typeOnAmount(type) ? 51 : 50), wizardText(ord::typeGivesPrice(type) ? 53 : 52)});
    // Classes and regions have no codes of their own.
    dbgOrd140B->setColumnHidden(0, m_range.dimension == ord::DimCustomerClass || m_range.dimension == ord::DimRegion);
    m_loading = false;
    showMembers();
    cbRange->setFocus(Qt::OtherFocusReason);
}

void TOrd140_02Form::cbRangeChange()
{
    // An empty choice becomes dimension -1, which tlbInsertClick() refuses and addMembers()
    // ignores.
    const QVariant d = ck::comboId(cbRange);
    ord::changeDimension(m_range, d.isValid() ? d.toInt() : -1);
    m_memberTexts.clear();
    dbgOrd140B->setColumnHidden(0, m_range.dimension == ord::DimCustomerClass || m_range.dimension == ord::DimRegion);
    showMembers();
}

// The edits are taken first, while m_shownBreaks still fits m_range.breaks. setSameBreaks() may
// rearrange the breaks, and showBreaks() then builds the positions anew.
void TOrd140_02Form::cbSameClick()
{
    takeBreakEdits();
    ord::setSameBreaks(m_range, cbSame->isChecked(), currentMember());
    m_range.sameBreaks = cbSame->isChecked();
    showBreaks();
}

// 0 means no member is selected. showBreaks() also uses 0 as the owner of shared breaks, so the
// two cases have to be told apart there.
qint64 TOrd140_02Form::currentMember() const
{
    const int row = dbgOrd140B->currentRow();
    return row >= 0 && row < m_range.members.size() ? m_range.members.at(row) : 0;
}

void TOrd140_02Form::showMembers()
{
    m_loading = true;
    // Read before setRowCount(), which can move the current row when the table shrinks.
    const int keep = dbgOrd140B->currentRow();
    dbgOrd140B->setRowCount(int(m_range.members.size()));
    for (int i = 0; i < m_range.members.size(); ++i) {
        const auto &[code, name] = m_memberTexts.value(i);
        dbgOrd140B->setItem(i, 0, new QTableWidgetItem(code));
        dbgOrd140B->setItem(i, 1, new QTableWidgetItem(name));
    }
    // Keeps the selection at the same place as far as possible: with row 2 current and two members
    // left, clamp(2, 0, 1) selects row 1. A table without a current row selects its first member,
    // and an empty list gives -1.
    const int row = m_range.members.isEmpty() ? -1 : std::clamp(keep, 0, int(m_range.members.size()) - 1);
    // Uses the name column, since the code column can be hidden.
    dbgOrd140B->setCurrentCell(row, row < 0 ? -1 : 1);
    m_loading = false;
    // The signal for the new current row was ignored during loading, so the breaks are refreshed
    // explicitly.
    showBreaks();
}

// Reached from the table's signal, where the row is already current, and from the locate and check
// code, where it is not. Edits are taken first, while m_shownBreaks still points at the previous
// member's breaks.
void TOrd140_02Form::setCurrentMember(int row)
{
    takeBreakEdits();
    if (row != dbgOrd140B->currentRow()) {
        // Guarded, because moving the cell would otherwise call this method again.
        m_loading = true;
        dbgOrd140B->setCurrentCell(row, 1);
        m_loading = false;
    }
    showBreaks();
}

// Fills the grid with the breaks of the current member, or with the shared ones. It leaves
// m_loading false at the end, so a caller that needs the flag must set it again.
void TOrd140_02Form::showBreaks()
{
    m_loading = true;
    const qint64 member = cbSame->isChecked() ? 0 : currentMember();
    m_shownBreaks.clear();
    // Keeps positions instead of copies. If the breaks belong to members 7, 9 and 7 and member 7
    // is current, m_shownBreaks is {0, 2} and grid row 1 edits break 2. With separate breaks and
    // no member selected, nothing is shown.
    for (int i = 0; i < m_range.breaks.size(); ++i)
        if (m_range.breaks.at(i).member == member && (member != 0 || cbSame->isChecked()))
            m_shownBreaks << i;
    dbgOrd140C->setRowCount(int(m_shownBreaks.size()));
    for (int r = 0; r < m_shownBreaks.size(); ++r) {
        const ord::PriceBreak &b = m_range.breaks.at(m_shownBreaks.at(r));
        dbgOrd140C->setItem(r, 0, new QTableWidgetItem(numberText(b.threshold)));
        dbgOrd140C->setItem(r, 1, new QTableWidgetItem(numberText(b.value)));
        for (int c = 0; c < 2; ++c)
            dbgOrd140C->item(r, c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    m_loading = false;
}

// Copies the grid's cells into m_range.breaks through m_shownBreaks. It writes the rows shown now,
// so it must run before breaks are added, removed or reordered.
void TOrd140_02Form::takeBreakEdits()
{
    bool reshow = false;
    // Bounded by both counts, as the table and the position list can differ while one of them is
    // being rebuilt.
    for (int r = 0; r < m_shownBreaks.size() && r < dbgOrd140C->rowCount(); ++r) {
        ord::PriceBreak &b = m_range.breaks[m_shownBreaks.at(r)];
        for (int c = 0; c < 2; ++c) {
            const QTableWidgetItem *cell = dbgOrd140C->item(r, c);
            if (!cell)
                continue;
            bool ok = false;
            const double v = cell->text().trimmed().toDouble(&ok);
            // Text that is no number goes back to the break's value.
            if (ok)
                (c == 0 ? b.threshold : b.value) = v;
            else
                reshow = true;
        }
    }
    // Left until after the loop, because showBreaks() rebuilds both the table and m_shownBreaks,
    // which the loop is walking.
    if (reshow)
        showBreaks();
}

void TOrd140_02Form::tlbInsertClick()
{
    // The dimension picks the query below, so it has to be a valid index first.
    if (m_range.dimension < 0 || m_range.dimension >= ord::kDimensions)
        refuse(QLatin1String(ord::texts::kRuleMembersNoDimension), cbRange);
    // A table in memory that the user ticks in. FNo and FParent are carried along without a
    // column; FNo is what comes back as the member's id.
    ck::DataSet rows;
    rows.setFields({{QStringLiteral("FSel"), ck::FieldType::Boolean, 0, GetDBString(QStringLiteral("ORD14002081"), 1)},
                    {QStringLiteral("FNo"), ck::FieldType::Integer},
                    {QStringLiteral("FCode"), ck::FieldType::String, 30},
                    {QStringLiteral("FName"), ck::FieldType::String, 60},
                    {QStringLiteral("FParent"), ck::FieldType::Integer}});
    rows.createDataSet();
    auto c = specialRuleDb().select(QString::fromLatin1(kMemberSql[m_range.dimension]));
    while (c->next())
        rows.appendRecord({false, c->value(0), c->value(1), c->value(2), c->value(3)});
    TVeSelDataBForm picker(this);
    picker.OpenData(&rows, {{QStringLiteral("FCode"), QStringLiteral("ORD14002048"), 120},
                            {QStringLiteral("FName"), QStringLiteral("ORD14002049"), 240}});
    // Leaving the picker any other way changes nothing, even if rows were ticked.
    if (picker.ShowModal() != ck::kModalOk)
        return;
    QList<qint64> ids;
    for (int row = 0; row < rows.recordCount(); ++row)
        if (rows.value(row, QStringLiteral("FSel")).toBool())
            ids << rows.value(row, QStringLiteral("FNo")).toLongLong();
    addMembers(ids);
}

void TOrd140_02Form::addMembers(const QList<qint64> &ids)
{
    if (ids.isEmpty() || m_range.dimension < 0)
        return;
    // showMembers() ends by redrawing the break grid, so typed values have to be stored before
    // that.
    takeBreakEdits();
    QHash<qint64, std::pair<QString, QString>> texts;
    auto c = specialRuleDb().select(QString::fromLatin1(kMemberSql[m_range.dimension]));
    while (c->next())
        texts.insert(c->value(0).toLongLong(), {c->value(1).toString(), c->value(2).toString()});
    // Both lists grow in the same step, which keeps member i and text i together.
    for (const qint64 id : ids) {
        m_range.members << id;
        m_memberTexts << texts.value(id);
    }
    showMembers();
}

void TOrd140_02Form::tlbDeleteClick()
{
    if (m_range.members.isEmpty()) {
        Commfun::ShowMsg(QStringLiteral("UMS10000002"), 0);
        ck::abortAction();
    }
    takeBreakEdits();
    // With no current row the first member is taken; the list is known not to be empty here.
    const int row = std::max(0, dbgOrd140B->currentRow());
    // removeMember() gets the rule as it stands on screen, so the flag is brought up to date
    // before the call.
    m_range.sameBreaks = cbSame->isChecked();
    ord::removeMember(m_range, row);
    // Has to use the same row as removeMember(), or the names would shift against the ids.
    m_memberTexts.removeAt(row);
    showMembers();
}

void TOrd140_02Form::tlbLocateClick()
{
    if (m_range.members.isEmpty()) {
        Commfun::ShowMsg(QStringLiteral("UMS10000002"), 0);
        ck::abortAction();
    }
    ck::DataSet rows;
    rows.setFields({{QStringLiteral("FCode"), ck::FieldType::String, 30},
                    {QStringLiteral("FName"), ck::FieldType::String, 60}});
    rows.createDataSet();
    // The rows are added in member order, so the picker's row number can be used directly as the
    // member's position.
    for (const auto &[code, name] : std::as_const(m_memberTexts))
        rows.appendRecord({code, name});
    TVeSelDataForm picker(this);
    picker.OpenSelData(&rows, nullptr,
                       {{QStringLiteral("FCode"), QStringLiteral("ORD14002048"), 120},
                        {QStringLiteral("FName"), QStringLiteral("ORD14002049"), 240}});
    if (picker.ShowModal() == ck::kModalOk)
        setCurrentMember(rows.row());
}

void TOrd140_02Form::addBreak()
{
    // Stores typed values before the grid is rebuilt with the new row.
    takeBreakEdits();
    m_range.sameBreaks = cbSame->isChecked();
    const int row = dbgOrd140B->currentRow();
    // A missing current row is passed as nullopt, not as member 0. newBreak() decides whether a
    // member is needed and returns nothing when it cannot make a break.
    const std::optional<ord::PriceBreak> b =
        ord::newBreak(m_range, row >= 0 && row < m_range.members.size() ? std::optional<qint64>(m_range.members.at(row))
                                                                         : std::nullopt);
    if (!b)
        refuse(QLatin1String(ord::texts::kRuleBreakNeedsMember), dbgOrd140B);
    m_range.breaks << *b;
    showBreaks();
    // The new break was appended, so it is the last row shown; editing starts at its threshold.
    dbgOrd140C->setCurrentCell(dbgOrd140C->rowCount() - 1, 0);
    dbgOrd140C->setFocus(Qt::OtherFocusReason);
}

void TOrd140_02Form::deleteBreak()
{
    const int row = dbgOrd140C->currentRow();
    if (row < 0 || row >= m_shownBreaks.size()) {
        Commfun::ShowMsg(QStringLiteral("UMS10000002"), 0);
        ck::abortAction();
    }
    // Answers other than 6 keep the break.
    if (Commfun::ShowDialog(QStringLiteral("UMS10000008"), 0, 0x100) != 6)
        return;
    // Saves edits in the remaining rows, which the redraw would otherwise lose.
    takeBreakEdits();
    // The grid row is translated to its position in m_range.breaks. Removing one shifts the
    // positions behind it, so m_shownBreaks is out of date until showBreaks() has run.
    m_range.breaks.removeAt(m_shownBreaks.at(row));
    showBreaks();
}

// Takes the grid's last edits and checks the range alone. Only the first problem is reported.
void TOrd140_02Form::ActCheckPage3()
{
    takeBreakEdits();
    m_range.sameBreaks = cbSame->isChecked();
    const ord::Problems problems = ord::checkRangePage(m_range);
    if (problems.isEmpty())
        return;
    const ord::Problem &p = problems.first();
    // Shows the member of the clashing break.
    if (p.line >= 0 && !cbSame->isChecked()) {
        // p.line is a position in m_range.breaks; the member of that break leads to its row in the
        // member table. Shared breaks belong to no member, so for them the selection is left
        // alone.
        const int member = int(m_range.members.indexOf(m_range.breaks.at(p.line).member));
        if (member >= 0)
            setCurrentMember(member);
    }
    refuse(p.textId, dbgOrd140C);
}

void TOrd140_02Form::ActSetPage4()
{
    // Reuses the captions of page 1, so the summary needs no texts of its own; a label that is not
    // found gives an empty caption.
    const auto caption = [this](const char *label) {
        const auto *l = findChild<QLabel *>(QLatin1String(label));
        return l ? l->text() : QString();
    };
    const QString values[] = {edtCode->text(),     edtName->text(),    cbCurr->currentText(),
                              edtFromDate->text(), edtToDate->text(), cbType->currentText()};
    // Runs parallel to values: both arrays must list the six fields in the same order.
    const char *labels[] = {"lblCode", "lblName", "lblCurr", "lblFromDate", "lblToDate", "lblType"};
    for (int i = 0; i < 6; ++i)
        lblFinish[i]->setText(caption(labels[i]) + QStringLiteral(": ") + values[i]);
}

void TOrd140_02Form::ActCheckPage4()
{
    takeBreakEdits();
    // rule() is built after takeBreakEdits(), so the saved breaks are those on screen.
    const ord::RuleSaveResult saved = ord::saveRule(specialRuleDb(), rule());
    // A refusal concerns the save as a whole and has no field to focus; problems name a field and
    // are handled next.
    if (!saved.refusal.isEmpty())
        refuse(saved.refusal, nullptr);
    if (!saved.problems.isEmpty()) {
        const ord::Problem &p = saved.problems.first();
        // May be null when no control has that name; refuse() then just shows the message.
        QWidget *focus = findChild<QWidget *>(p.field);
        refuse(p.textId, focus);
    }
    // The list reads this through savedId() to reload and go to the saved rule.
    m_savedId = saved.id;
    m_id = saved.id;
    // From here on the wizard edits the stored rule: with UPD, rule() sends m_id, so another save
    // updates it instead of adding a second one.
    FMode = QStringLiteral("UPD");
    FOldCode = edtCode->text();
    Commfun::ShowMsg(QLatin1String(ord::texts::kRuleSaved), 0);
}
