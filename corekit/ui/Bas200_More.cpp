/*
 * Provides the base behaviour of three kinds of window: a master list that drives a detail list, a
 * header editor with a lines grid, and a wizard. In the first, a change of master row reopens the
 * detail rows while nothing is being edited. The header editor fills its boxes from the current
 * row, and before a post it checks the number and then writes number and stamps into the row. The
 * wizard keeps one set and one check function per page in two parallel lists, and goNext() runs
 * the check of the page being left before the set of the page being entered. Operations stop by
 * aborting, which the surrounding runAction() reports as false.
 */
#include "corekit/ui/Bas200_More.h"

#include "corekit/base/Connection.h"
#include "corekit/base/Dialect.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace ck {

// --- master and detail ----------------------------------------------------------------

TBas200_02Form::TBas200_02Form(const QString &programCode, QWidget *parent)
    : TBas200_01Form(programCode, parent), ADOQuery2(SYSDM() ? &SYSDM()->ADOC : nullptr)
{
    ADOQuery2.setObjectName(QStringLiteral("ADOQuery2"));
    dxDBGrid2 = new BrowseGrid(this);
    dxDBGrid2->setObjectName(QStringLiteral("dxDBGrid2"));
    dxDBGrid2->setGroupPanelVisible(false);
    dxDBGrid2->setDataSet(&ADOQuery2);
    Splitter1 = new QSplitter(this);
    // replaceWidget() hands back the old layout item, which the caller must delete. PageControl1
    // itself survives and moves into the splitter below.
    delete layout()->replaceWidget(PageControl1, Splitter1);
    Splitter1->addWidget(dxDBGrid2);
    Splitter1->addWidget(PageControl1);
    // Index 1 is PageControl1, because the master grid was added first.
    Splitter1->setStretchFactor(1, 2);
    connect(&ADOQuery2, &DataSet::currentRowChanged, this, [this] {
        // Outside browse mode a change of master row must not reopen the detail query, or the row
        // being edited would be lost.
        if (mode() == EditMode::Browse)
            runAction([this] {
                OpenDetail();
                takeRecordCount();
            });
    });
}

TBas200_02Form::~TBas200_02Form()
{
    // ADOQuery2 is a member and is destroyed before the child widgets, so the grid has to let go
    // of it first.
    dxDBGrid2->setDataSet(nullptr);
}

void TBas200_02Form::OpenDetail() {}

void TBas200_02Form::InsertEvent()
{
    if (!ADOQuery2.isActive() || ADOQuery2.isEmpty() || ADOQuery2.row() < 0) {
        Commfun::ShowMsg(QStringLiteral("UMS10000002"), 0);
        // Leaves the operation, so the inherited insert does not start without a master row.
        abortAction();
    }
    TBas200_01Form::InsertEvent();
}

// --- header and lines ---------------------------------------------------------------------

TBas200_13Form::TBas200_13Form(const QString &programCode, QWidget *parent) : TBas200_16Form(programCode, parent)
{
    edtCode = new QLineEdit(Panel1);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtCode->setMaxLength(30);
    lblCode = addEditRow(QStringLiteral("CKU10005010"), edtCode);
    auto *stamps = new QWidget(this);
    auto *grid = new QFormLayout(stamps);
    // Takes the member pointer by reference, so each call both creates a box and stores it in its
    // member.
    auto stamp = [&](const char *id, QLineEdit *&edit, const char *name) {
        edit = new QLineEdit(stamps);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        auto *label = new QLabel(Commfun::GetDBString(QString::fromLatin1(id), 1), stamps);
        label->setBuddy(edit);
        grid->addRow(label, edit);
    };
    stamp("CKU10005011", edtCreateDate, "edtCreateDate");
    stamp("CKU10005012", edtCreateUser, "edtCreateUser");
    stamp("CKU10005013", edtModifyDate, "edtModifyDate");
    stamp("CKU10005014", edtModifyUser, "edtModifyUser");
    wwDBGrid1 = new BrowseGrid(this);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setGroupPanelVisible(false);
    // The cast is unchecked and relies on the inherited form having a vertical box layout.
    auto *main = static_cast<QVBoxLayout *>(layout());
    // The lines go in right after the first item, and the stamps at 2 then land below them.
    main->insertWidget(1, wwDBGrid1, 2);
    main->insertWidget(2, stamps);
}

void TBas200_13Form::setStampFields(const QString &createdOn, const QString &createdBy, const QString &changedOn,
                                    const QString &changedBy)
{
    // The order matters: created on, created by, changed on, changed by. GetDataInfo() and
    // TableBeforePost() both go by these positions.
    m_stamps = {createdOn, createdBy, changedOn, changedBy};
}

void TBas200_13Form::GetDataInfo()
{
    TBas200_16Form::GetDataInfo();
    const bool hasRow = ADOQuery1.isActive() && ADOQuery1.row() >= 0;
    edtCode->setText(hasRow && !FKeyField.isEmpty() ? ADOQuery1.value(FKeyField).toString() : QString());
    // The number of a stored record is locked; SetEmptyInit() unlocks it for a new one.
    edtCode->setReadOnly(true);
    QLineEdit *boxes[] = {edtCreateDate, edtCreateUser, edtModifyDate, edtModifyUser};
    for (int i = 0; i < 4; ++i) {
        // value() returns an empty string past the end of the list, so a form that never calls
        // setStampFields() simply gets empty boxes.
        const QString f = m_stamps.value(i);
        const QVariant v = hasRow && !f.isEmpty() && ADOQuery1.hasField(f) ? ADOQuery1.value(f) : QVariant();
        boxes[i]->setText(v.typeId() == QMetaType::QDateTime ? Dialect::dateTimeText(v.toDateTime()) : v.toString());
    }
}

void TBas200_13Form::SetEmptyInit()
{
    TBas200_16Form::SetEmptyInit();
    edtCode->clear();
    edtCode->setReadOnly(false);
    for (QLineEdit *e : {edtCreateDate, edtCreateUser, edtModifyDate, edtModifyUser})
        e->clear();
}

void TBas200_13Form::TableBeforePost()
{
    // Surrounding blanks are dropped before the checks, so " A1 " is looked up and stored as "A1",
    // and blanks alone count as empty.
    const QString code = edtCode->text().trimmed();
    if (code.isEmpty()) {
        showProblem({QStringLiteral("edtCode"), QStringLiteral("CKU10005001")}, edtCode);
        abortAction();
    }
    const bool adding = FMode == QLatin1String("ADD");
    // Only a new record is looked up, as an existing one would find itself. Table and column names
    // cannot be bound as parameters, so they must pass as identifiers before they enter the text,
    // while the number is bound. If either name does not pass, no lookup is made.
    if (adding && Dialect::isIdentifier(FTableName) && Dialect::isIdentifier(FKeyField)
        && Commfun::IsExists(QStringLiteral("select 1 from %1 where %2=?").arg(FTableName, FKeyField), {code})) {
        showProblem({QStringLiteral("edtCode"), QStringLiteral("CKU10005002")}, edtCode);
        abortAction();
    }
    // Runs after the number checks, so a problem with the number is reported before those of the
    // other controls.
    TBas200_16Form::TableBeforePost();
    // The values below need a row in edit state. If the inherited step has not started one, the
    // query is opened when closed, then a row is appended for a new record or the current one is
    // edited.
    if (!ADOQuery1.isEditing()) {
        if (!ADOQuery1.isActive())
            ADOQuery1.open();
        if (adding)
            ADOQuery1.append();
        else
            ADOQuery1.edit();
    }
    // An existing record keeps its key, whatever the box holds.
    if (adding && !FKeyField.isEmpty())
        ADOQuery1.setValue(FKeyField, code);
    // Read once, so a new record gets the same server time as its creation and change stamp.
    const QDateTime now = Commfun::GetServerDate();
    const QString user = session().AUserName;
    // The size test protects the indexes 0 to 3, since the list is empty until setStampFields() is
    // called. A blank name leaves out that one stamp.
    if (adding && m_stamps.size() == 4) {
        if (!m_stamps[0].isEmpty())
            ADOQuery1.setValue(m_stamps[0], now);
        if (!m_stamps[1].isEmpty())
            ADOQuery1.setValue(m_stamps[1], user);
    }
    if (m_stamps.size() == 4) {
        if (!m_stamps[2].isEmpty())
            ADOQuery1.setValue(m_stamps[2], now);
        if (!m_stamps[3].isEmpty())
            ADOQuery1.setValue(m_stamps[3], user);
    }
}

// --- wizard --------------------------------------------------------------------------------------

TBas200_17Form::TBas200_17Form(const QString &programCode, QWidget *parent)
    : TBas100_01Form(programCode, parent), ADOQuery1(SYSDM() ? &SYSDM()->ADOC : nullptr)
{
    ADOQuery1.setObjectName(QStringLiteral("ADOQuery1"));
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tsFinish = new QWidget;
    tsFinish->setObjectName(QStringLiteral("tsFinish"));
    auto *finishText = new QLabel(tsFinish);
    finishText->setObjectName(QStringLiteral("lblFinish"));
    finishText->setWordWrap(true);
    (new QVBoxLayout(tsFinish))->addWidget(finishText);
    // The finish page is added first, but addPage() inserts in front of it, so it stays last.
    PageControl1->addWidget(tsFinish);
    bbtnBack = new QPushButton(this);
    bbtnNext = new QPushButton(this);
    bbtnCancel = new QPushButton(this);
    // Enter moves the focus in this window, so the buttons must not take it as a click.
    for (QPushButton *b : {bbtnBack, bbtnNext, bbtnCancel})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbtnBack);
    buttons->addWidget(bbtnNext);
    buttons->addWidget(bbtnCancel);
    auto *main = new QVBoxLayout(this);
    main->addWidget(PageControl1, 1);
    main->addLayout(buttons);
    connect(bbtnBack, &QPushButton::clicked, this, &TBas200_17Form::goBack);
    connect(bbtnNext, &QPushButton::clicked, this, &TBas200_17Form::goNext);
    connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setEnterMovesFocus(true);
    TBas200_17Form::SetInterface();
}

void TBas200_17Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    bbtnBack->setText(Commfun::GetDBString(QStringLiteral("CKU10005020"), 1));
    bbtnCancel->setText(Commfun::GetDBString(QStringLiteral("CKU10004003"), 1));
    if (auto *l = tsFinish->findChild<QLabel *>(QStringLiteral("lblFinish")))
        l->setText(Commfun::GetDBString(QStringLiteral("CKU10005023"), 1));
    // The caption of bbtnNext depends on the page, so showPage() sets it, also after a change of
    // language.
    showPage(currentPage());
}

int TBas200_17Form::addPage(QWidget *page, std::function<void()> setValue, std::function<void()> checkValue)
{
    const int n = int(m_set.size());
    // The page number is the count of pages so far. With two pages present the new one goes in at
    // 2 and the finish page moves from 2 to 3.
    PageControl1->insertWidget(n, page);
    // Both lists must grow together, because a page's index selects its entry in each. An empty
    // function is stored too.
    m_set.append(std::move(setValue));
    m_check.append(std::move(checkValue));
    // Inserting in front of the current widget leaves that widget current, so without this the
    // wizard would open on the finish page.
    if (n == 0)
        PageControl1->setCurrentIndex(0);
    // The page shown may no longer be the last one, which changes the caption of bbtnNext.
    showPage(currentPage());
    return n;
}

int TBas200_17Form::currentPage() const
{
    return PageControl1->currentIndex();
}

void TBas200_17Form::GetDataInfo() {}

void TBas200_17Form::SetEmptyInit() {}

void TBas200_17Form::InsertInit()
{
    SetEmptyInit();
}

void TBas200_17Form::ADOQuery1AfterScroll()
{
    runAction([this] {
        if (FMode == QLatin1String("ADD"))
            InsertInit();
        else
            GetDataInfo();
        // Each record starts on the first page, whose set function runs after the data is loaded
        // and the page is shown.
        showPage(0);
        if (!m_set.isEmpty() && m_set[0])
            m_set[0]();
    });
}

void TBas200_17Form::showPage(int page)
{
    const int pages = int(m_set.size());
    PageControl1->setCurrentIndex(page);
    const bool finished = PageControl1->currentWidget() == tsFinish;
    bbtnBack->setEnabled(page > 0 && !finished);
    // With three pages, page 1 gives 2 >= 3, false, and the caption for moving on; page 2 gives 3
    // >= 3 and the finishing caption.
    bbtnNext->setText(Commfun::GetDBString(
        finished ? QStringLiteral("CKU10005022") : (page + 1 >= pages ? QStringLiteral("CKU10005022") : QStringLiteral("CKU10005021")), 1));
    bbtnCancel->setEnabled(!finished);
}

bool TBas200_17Form::goNext()
{
    if (PageControl1->currentWidget() == tsFinish) {
        accept();
        return true;
    }
    const int page = currentPage();
    const bool ok = runAction([&] {
        // The check runs before the page changes, so an abort in it keeps the user where he is. An
        // empty function is skipped, as calling one would throw.
        if (page < m_check.size() && m_check[page])
            m_check[page]();
        if (page + 1 < m_set.size()) {
            // The page is shown before its set function runs, so currentPage() already gives the
            // new number there. If that function fails, the new page stays visible and goNext()
            // returns false.
            showPage(page + 1);
            if (m_set[page + 1])
                m_set[page + 1]();
        }
    });
    if (!ok)
        return false;
    if (page + 1 >= m_set.size()) {
        // Finish on the last page ends the wizard: its check wrote, and a
        // page that only says so would need a second Finish.
        setQueryAgain(true);
        accept();
    }
    return true;
}

void TBas200_17Form::goBack()
{
    const int page = currentPage();
    if (page <= 0 || PageControl1->currentWidget() == tsFinish)
        return;
    // Going back runs neither a check nor a set function, so the earlier page appears as it was
    // left. Moving on again runs both.
    showPage(page - 1);
}

} // namespace ck
