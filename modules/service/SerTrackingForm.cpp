/*
 * Lays out a tracking window on ck::TrackingFrame: a state filter on top, the call list on the
 * left, and the current call with room for its details on the right. A search turns the chosen
 * state into trackedCallsQuery and opens it as level 0; levelChanged then copies the current row
 * into the header boxes. The constructor and the layout helpers create labels without text, and
 * SetInterface fills them in, so it has to run after them.
 */
#include "SerTrackingForm.h"

#include "SerForms.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/AppStatus.h"
#include "corekit/data/Commfun.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

namespace ser {

namespace {

// The position of a field decides its column's text id, because trackedColumns counts up from the
// first one. A field inserted or removed in the middle shifts the ids of all that follow. Every
// name here is in the select list of trackedCallsQuery.
const QStringList kTrackedCallFields{
    "S500_001", "S500_002", "S110_003", "S100_002", "S500_005", "S500_006", "S500_007", "S500_008",
    "S500_009", "H150_003", "S500_011", "S500_012", "S500_013", "S500_014", "S500_015", "S500_016",
    "O150_003", "S500_018", "S500_019", "S500_020", "S500_025", "S500_026", "S500_027", "S500_028",
    "S500_029", "S500_030", "S500_031", "S500_033", "S500_034", "S500_035", "S500_036", "S500_037"};

const QStringList kTrackedBooleans{"S500_020", "S500_027"};
const QStringList kTrackedDecimals{"S500_009", "T510_012", "T510_013", "S521_005", "S522_005", "S523_005"};

} // namespace

void showTracked(QLineEdit *box, const ck::DataSet &data, const char *field, const QString &format)
{
    box->setText(ck::trackingText(data, QString::fromLatin1(field), format));
}

// Text ids are the prefix plus a running number padded to three digits: prefix "SER30001" and
// first 7 give "SER30001007", "SER30001008" and so on. The boolean and decimal lists decide the
// format; among the remaining fields, those ending in _002 get the wider column.
QList<ck::GridColumn> trackedColumns(const QStringList &fields, const QString &prefix, int first)
{
    QList<ck::GridColumn> columns;
    for (int i = 0; i < fields.size(); ++i) {
        const QString &f = fields.at(i);
        const QString id = prefix + QStringLiteral("%1").arg(first + i, 3, 10, QLatin1Char('0'));
        if (kTrackedBooleans.contains(f))
            columns << ck::GridColumn(f, id, 50, {}, ck::kCheckBoxFormat);
        else if (kTrackedDecimals.contains(f))
            columns << ck::GridColumn(f, id, 80, Qt::AlignRight, QStringLiteral("0.00"));
        else
            columns << ck::GridColumn(f, id, f.endsWith(QLatin1String("_002")) ? 140 : 90);
    }
    return columns;
}

SerTrackingForm::SerTrackingForm(const QString &programCode, QWidget *parent, bool complaints, const QString &callTexts,
                                 const QStringList &headerTexts)
    : ck::TrackingFrame(programCode, parent), m_complaints(complaints), m_headerTexts(headerTexts)
{
    m_refreshTextId = QStringLiteral("TAS31001080");
    m_openTextId = QStringLiteral("TAS31001079");
    lblStatus = new QLabel(Panel1);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    cbStatus = makeCombo(Panel1, "cbStatus");
    lblStatus->setBuddy(cbStatus);
    Panel1Layout->addWidget(lblStatus);
    Panel1Layout->addWidget(cbStatus);
    Panel1Layout->addWidget(sbSearch);
    Panel1Layout->addStretch(1);

    auto *body = new QSplitter(Qt::Horizontal, this);
    body->setObjectName(QStringLiteral("splBody"));
    // The cast is not checked at run time, so it relies on the frame's own layout being a
    // QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->addWidget(body, 1);
    auto *left = new QWidget(body);
    (new QVBoxLayout(left))->setContentsMargins(0, 0, 0, 0);
    auto *right = new QWidget(body);
    auto *rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    body->addWidget(left);
    body->addWidget(right);
    body->setStretchFactor(0, 2);
    body->setStretchFactor(1, 3);
    // callTexts is the text id of the first column, split after eight characters: "SER30001007"
    // becomes the prefix "SER30001" and the start number 7.
    const QString prefix = callTexts.left(8);
    addLevel(left, "dbgSer500", QString(), QStringLiteral("S500_001"),
             trackedColumns(kTrackedCallFields, prefix, callTexts.mid(8).toInt()));
    dbgSer500 = levelGrid(0);
    dbgSer500->setGroupPanelVisible(true);

    // The current call.
    auto *header = new QWidget(right);
    auto *hg = new QGridLayout(header);
    hg->setContentsMargins(4, 4, 4, 4);
    // Pointers to the members let the loop assign them. Box 3 lands in row 1, with its label in
    // column 2 and the box in column 3; SetInterface later finds the labels as lblCall0 to
    // lblCall3.
    QLineEdit **boxes[] = {&edtCallNo, &edtCallTitle, &edtCallState, &edtCallClass};
    const char *names[] = {"edtCallNo", "edtCallTitle", "edtCallState", "edtCallClass"};
    for (int i = 0; i < 4; ++i) {
        *boxes[i] = ck::trackingBox(header, names[i]);
        auto *label = new QLabel(header);
        label->setObjectName(QStringLiteral("lblCall%1").arg(i));
        label->setBuddy(*boxes[i]);
        hg->addWidget(label, i / 2, (i % 2) * 2);
        hg->addWidget(*boxes[i], i / 2, (i % 2) * 2 + 1);
    }
    hg->setColumnStretch(3, 1);
    rl->addWidget(header);
    m_details = new QSplitter(Qt::Vertical, right);
    m_details->setObjectName(QStringLiteral("splRight"));
    rl->addWidget(m_details, 1);
}

// The tabs start without titles. Each page gets a vertical layout here, which detailPage needs,
// since it adds its row through page->layout().
QTabWidget *SerTrackingForm::addPages(const char *name, int pages)
{
    auto *tabs = new QTabWidget(m_details);
    tabs->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < pages; ++i) {
        auto *page = new QWidget(tabs);
        (new QVBoxLayout(page))->setContentsMargins(0, 0, 0, 0);
        tabs->addTab(page, QString());
    }
    m_details->addWidget(tabs);
    return tabs;
}

// Returns the field area without a layout, so that addDetailBoxes can install its grid there. The
// row goes at the end of the page's layout, so whatever is added to the page later appears below
// it.
QWidget *SerTrackingForm::detailPage(QWidget *page, int set)
{
    auto *row = new QWidget(page);
    auto *rl = new QHBoxLayout(row);
    rl->setContentsMargins(4, 4, 0, 4);
    auto *fields = new QWidget(row);
    rl->addWidget(fields, 1);
    rl->addWidget(navigatorBar(row, set));
    page->layout()->addWidget(row);
    return fields;
}

// Call this once per field area, as a widget takes only one layout. The text ids are kept in
// m_detailLabels, and the labels stay blank until SetInterface next runs.
void SerTrackingForm::addDetailBoxes(QWidget *fields, std::initializer_list<DetailBox> boxes, QPlainTextEdit **memo,
                                     const char *memoName, const char *memoTextId)
{
    auto *grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    int i = 0;
    for (const DetailBox &b : boxes) {
        *b.box = ck::trackingBox(fields, b.name);
        auto *label = new QLabel(fields);
        label->setBuddy(*b.box);
        m_detailLabels.append({label, QLatin1String(b.textId)});
        grid->addWidget(label, i / 2, (i % 2) * 2);
        grid->addWidget(*b.box, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    if (memo) {
        *memo = ck::trackingMemo(fields, memoName);
        auto *label = new QLabel(fields);
        label->setBuddy(*memo);
        m_detailLabels.append({label, QLatin1String(memoTextId)});
        // Rounds up to the first row below the boxes: three or four boxes fill rows 0 and 1 and
        // put the memo in row 2, five put it in row 3.
        const int row = (i + 1) / 2;
        grid->addWidget(label, row, 0, Qt::AlignTop);
        grid->addWidget(*memo, row, 1, 1, 3);
        grid->setRowStretch(row, 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

void SerTrackingForm::SetInterface()
{
    ck::TrackingFrame::SetInterface();
    for (const auto &[label, id] : std::as_const(m_detailLabels))
        label->setText(Commfun::GetDBString(id, 1));
    sbSearch->setText(Commfun::GetDBString(QStringLiteral("TAS31001043"), 1));
    for (int i = 0; i < 4 && i < m_headerTexts.size(); ++i)
        if (auto *l = findChild<QLabel *>(QStringLiteral("lblCall%1").arg(i)))
            l->setText(Commfun::GetDBString(m_headerTexts.at(i), 1));
    // The states of the account set by id; the first entry is every state.
    const QVariant chosen = comboId(cbStatus);
    fillCombo(cbStatus, QStringLiteral("select S110_001,S110_003 from SER110 order by S110_001"),
              Commfun::GetDBString(m_complaints ? QStringLiteral("SER31001100") : QStringLiteral("SER30001083"), 1));
    if (chosen.isValid())
        selectComboId(cbStatus, chosen);
    // With nothing selected after the refill, the filter falls back to every state.
    if (cbStatus->currentIndex() < 0)
        cbStatus->setCurrentIndex(0);
}

void SerTrackingForm::sbSearchClick()
{
    const ck::WaitCursor wait;
    const QVariant state = comboId(cbStatus);
    // An entry without an id is passed as 0, which trackedCallsQuery takes as no state condition.
    const ck::SqlFragment q = trackedCallsQuery(m_complaints, state.isValid() ? state.toLongLong() : 0);
    openTop(q.sql, q.params);
}

int SerTrackingForm::searchLevel() const
{
    // A focused level counts only if it is listed in m_searchLevels; otherwise the last search
    // level stands in.
    const int focused = focusedLevel();
    return m_searchLevels.contains(focused) ? focused : m_lastSearchLevel;
}

void SerTrackingForm::levelChanged(int level)
{
    // The header describes the call alone, so a move within a detail level leaves it as it is.
    if (level != 0)
        return;
    const ck::DataSet &calls = levelQuery(0);
    showTracked(edtCallNo, calls, "S500_001");
    showTracked(edtCallTitle, calls, "S500_002");
    showTracked(edtCallState, calls, "S110_003");
    showTracked(edtCallClass, calls, "S100_002");
}

} // namespace ser
