/*
 * Walks the widget tree of a live window and turns what a user would see wrong into a list of
 * sentences. inspectScreen makes one Inspector per call. Its run looks at the window frame, then
 * at texts, pages not in front included, then at the size, place and naming of the visible
 * controls, and every check appends to one shared fault list. The language check excuses words
 * found in the data texts, which are kept for the whole process. So setDataTexts, usually fed from
 * dataTextsOf, has to run before the first inspection of an account set.
 */
#include "ScreenInspector.h"

#include "corekit/accountset/AccountSchema.h"
#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Session.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/CodeBox.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/Icons.h"
#include "corekit/ui/TreeList.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QAccessible>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGraphicsTextItem>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyleOptionHeader>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidgetAction>

namespace ck::test {

namespace {

// "TAS51001002", "VEERP100001", "Tasks.TAS510003": ids that never became a text.
bool isBareId(const QString &token)
{
    // After an optional prefix and dot come three capitals, one to four capitals or digits, then
    // four to six digits. "VEERP100001" reads as VEE, RP, 100001. A plain table name such as
    // "TAS510" has too few digits and passes as ordinary text.
    static const QRegularExpression id(QStringLiteral("^(?:[A-Za-z]+\\.)?[A-Z]{3}[A-Z0-9]{1,4}[0-9]{4,6}$"));
    // "T510_001", also with its table: "TAS120.T120_002".
    static const QRegularExpression field(
        QStringLiteral("^(?:[A-Z]{3}[A-Z0-9]{3,4}\\.)?[A-Z][0-9]{3}[A-Z]?_[0-9]{3}$"));
    // Both patterns are anchored, so the whole token has to be an id; one inside a longer word
    // does not count.
    return id.match(token).hasMatch() || field.match(token).hasMatch();
}

// "TTas510_01Form", "TVeExportForm": the name of a form class.
bool isClassName(const QString &token)
{
    // The second letter must be a capital and stand before "Form", so "TVeExportForm" matches
    // while "Transform" and "TForm" do not.
    static const QRegularExpression name(QStringLiteral("^T[A-Z][A-Za-z0-9_]*Form$"));
    return name.match(token).hasMatch();
}

} // namespace

// Cuts the text at everything but ASCII letters, digits, underscore and dot, so Chinese characters
// and brackets end a token too. Dots stay in, because "Tasks.TAS510003" has to be tested as one
// piece.
QString bareIdIn(const QString &text)
{
    static const QRegularExpression split(QStringLiteral("[^A-Za-z0-9_.]+"));
    for (QString token : text.split(split, Qt::SkipEmptyParts)) {
        // A full stop at the end of a sentence would defeat the anchored patterns: "TAS51001002."
        // has to become "TAS51001002" first. A token made of dots alone ends up empty and matches
        // nothing.
        while (token.endsWith(QLatin1Char('.')))
            token.chop(1);
        if (isBareId(token) || isClassName(token))
            return token;
    }
    return QString();
}

namespace {

// "&User", "用户名称(&U)": a marker only buttons, labels and menus turn into
// an underline.
bool hasMnemonic(const QString &text)
{
    // A doubled ampersand is an escaped one, so it is taken out first, on a copy because replace
    // changes the string itself. "Save && Close" then has no marker, "A & B" has none because a
    // space follows, and "&User" has one.
    static const QRegularExpression marker(QStringLiteral("&[^&\\s]"));
    return marker.match(QString(text).replace(QLatin1String("&&"), QString())).hasMatch();
}

} // namespace

// --- the language of the texts -----------------------------------------------------------------

namespace {

// The same data in two shapes, one for each script. Chinese has no spaces between words, so a run
// of characters is searched for inside the joined text; Latin words are looked up whole in the
// set.
struct DataTexts
{
    // The line break between texts keeps a run from matching across the end of one text and the
    // start of the next.
    QString all;              // every data text, one a line
    QSet<QString> words;      // their Latin words in lower case
};

// One instance for the process, made at first use. Until setDataTexts fills it, no word is excused
// as data.
DataTexts &dataTexts()
{
    static DataTexts texts;
    return texts;
}

// Shared by setDataTexts and foreignWordIn, so that data and captions are cut into words by the
// same rule. A single letter is no word, and a digit ends one: "abc1def" gives "abc" and "def".
const QRegularExpression &latinWord()
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    return word;
}

// Words a Chinese screen writes in Latin letters: product, file format and
// protocol names, units.
bool isAllowedWord(const QString &word)
{
    // Entries have to be in lower case, because the lookup lowers the word before it searches.
    static const QSet<QString> allowed = {
        QStringLiteral("veerp"), QStringLiteral("excel"), QStringLiteral("email"), QStringLiteral("mail"),
        QStringLiteral("pdf"), QStringLiteral("sql"), QStringLiteral("kg"), QStringLiteral("qt"),
        QStringLiteral("sqlite"), QStringLiteral("postgresql"), QStringLiteral("http"), QStringLiteral("https"),
        QStringLiteral("smtp"), QStringLiteral("tls"), QStringLiteral("ok"), QStringLiteral("id"),
        QStringLiteral("ver"),
    };
    return allowed.contains(word.toLower());
}

} // namespace

// Replaces what an earlier call stored; nothing is added up over several account sets.
void setDataTexts(const QSet<QString> &texts)
{
    DataTexts &d = dataTexts();
    d.all = QStringList(texts.begin(), texts.end()).join(QLatin1Char('\n'));
    // The joined text is overwritten by the assignment, but the word set would keep the words of
    // the former data without this.
    d.words.clear();
    for (auto it = latinWord().globalMatch(d.all); it.hasNext();)
        d.words.insert(it.next().captured().toLower());
}

// Reads every text column of every table in the standard schema. Blank values are left out, the
// others are kept untrimmed, and equal values collapse in the set.
QSet<QString> dataTextsOf(ck::Connection &db)
{
    QSet<QString> texts;
    for (const ck::SchemaTable &t : ck::AccountSchema::standard().model().tables()) {
        QStringList columns;
        for (const ck::SchemaColumn &c : t.columns)
            if (c.isText())
                columns << c.name;
        // A table without text columns would give a select with an empty column list.
        if (columns.isEmpty())
            continue;
        // The try block stands inside the loop so that one unreadable table costs only its own
        // rows; texts read before the exception stay in the result.
        try {
            // The select lists the columns in the order of the list, so the cursor's index i
            // belongs to columns[i].
            auto cursor = db.select(QStringLiteral("select %1 from %2").arg(columns.join(QLatin1Char(',')), t.name));
            while (cursor->next())
                for (int i = 0; i < columns.size(); ++i)
                    if (const QString v = cursor->value(i).toString(); !v.trimmed().isEmpty())
                        texts.insert(v);
        } catch (const std::exception &) {
            // a table the account set does not have yet
        }
    }
    return texts;
}

// Returns the first offending word only, so a caption with several wrong words gives one fault.
// English is tested for CJK characters; any other language id takes the branch that looks for
// Latin words.
QString foreignWordIn(const QString &text, int language)
{
    const DataTexts &data = dataTexts();
    if (language == ck::LangEnglish) {
        // Han, kana, CJK punctuation and full-width forms.
        static const QRegularExpression cjk(
            QStringLiteral("[\\x{2E80}-\\x{9FFF}\\x{F900}-\\x{FAFF}\\x{FE30}-\\x{FE4F}\\x{FF00}-\\x{FFEF}]+"));
        for (auto it = cjk.globalMatch(text); it.hasNext();) {
            // The run has to occur as a whole in one data text. If a data name and a program word
            // stand together without a gap, they form one run and are reported together.
            const QString run = it.next().captured();
            if (!data.all.contains(run))
                return run;
        }
        return QString();
    }
    // A chunk with a digit, a path, an address or a file name is a code.
    static const QRegularExpression space(QStringLiteral("[\\s,;()\\[\\]{}<>\"'=+*|，；：（）、。]+"));
    // One such character excuses the whole chunk, so "T510_001" and "report.xls" are passed over
    // before their letters are looked at.
    static const QRegularExpression code(QStringLiteral("[0-9_./\\\\@:#%$-]"));
    for (const QString &chunk : text.split(space, Qt::SkipEmptyParts)) {
        if (code.match(chunk).hasMatch())
            continue;
        // A chunk can mix scripts, since Chinese text needs no spaces around a Latin word:
        // "导出Excel" gives "Excel", which is allowed, while "用户User" gives "User", which is
        // reported.
        for (auto it = latinWord().globalMatch(chunk); it.hasNext();) {
            const QString word = it.next().captured();
            if (word == word.toUpper() || isAllowedWord(word) || data.words.contains(word.toLower()))
                continue;   // an abbreviation, an allowed word or data
            return word;
        }
    }
    return QString();
}

// An object without a name shows as "?". Two unnamed widgets of one class therefore get the same
// description, and equal faults on them merge into one.
QString describeObject(const QObject *o)
{
    const QString name = o->objectName().isEmpty() ? QStringLiteral("?") : o->objectName();
    return QStringLiteral("%1 %2").arg(QLatin1String(o->metaObject()->className()), name);
}

namespace {

// Controls whose children the check leaves alone: they lay out their own insides.
bool isWhole(const QWidget *w)
{
    // These bring inner widgets, such as the line edit of a combo box or the viewport of a grid,
    // whose geometry the form does not decide.
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
           || qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const ck::BrowseGrid *>(w)
           || qobject_cast<const ck::TreeList *>(w) || qobject_cast<const ck::DateEdit *>(w)
           || qobject_cast<const ck::TreeCombo *>(w) || qobject_cast<const QPlainTextEdit *>(w)
           || qobject_cast<const QTextEdit *>(w) || qobject_cast<const ck::CodeBox *>(w);
}

// Looks at the ancestors only, not at w itself, so a grid is still checked while its inner parts
// are skipped. The climb ends at the window, which is not tested.
bool insideWhole(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (isWhole(p))
            return true;
    return false;
}

// Sorts the input controls by the room they need. The kind picks the least size in checkSize, and
// a View is the one kind not asked for an accessible name.
enum class ControlKind { None, Field, Box, Memo, View };

// The first match decides. Labels, push buttons and plain containers come out as None and get
// neither the size nor the place check.
ControlKind kindOf(const QWidget *w)
{
    if (qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const ck::BrowseGrid *>(w)
        || qobject_cast<const ck::TreeList *>(w))
        return ControlKind::View;
    if (qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w))
        return ControlKind::Memo;
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const ck::DateEdit *>(w)
        || qobject_cast<const ck::TreeCombo *>(w) || qobject_cast<const ck::CodeBox *>(w))
        return ControlKind::Field;
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w))
        return ControlKind::Box;
    return ControlKind::None;
}

// The part of a grid or tree that shows rows.
const QWidget *rowsOf(const QWidget *w)
{
    // The viewport leaves out headers, scroll bars and the frame, so the least height is measured
    // on the room left for rows.
    if (auto *g = qobject_cast<const ck::BrowseGrid *>(w))
        return g->view()->viewport();
    if (auto *t = qobject_cast<const ck::TreeList *>(w))
        return t->view()->viewport();
    if (auto *v = qobject_cast<const QAbstractItemView *>(w))
        return v->viewport();
    return w;
}

// Made for one run over one window. The checks return nothing; they add to m_faults, and run hands
// the list out at the end.
class Inspector
{
public:
    Inspector(QWidget *window, const QRect &screen, int language)
        : m_window(window), m_screen(screen), m_language(language)
    {
    }

    // checkTexts makes its own walk, because it also reads pages not in front. The loop here keeps
    // to visible widgets, since the geometry of a page never shown need not be settled yet.
    QStringList run()
    {
        checkWindow();
        checkTexts();
        for (QWidget *w : m_window->findChildren<QWidget *>()) {
            // A child that is a window of its own, such as a popup, has screen coordinates and
            // would fail a comparison with its parent's rectangle.
            if (!w->isVisible() || w->isWindow() || insideWhole(w, m_window))
                continue;
            const ControlKind kind = kindOf(w);
            if (kind != ControlKind::None) {
                checkSize(w, kind);
                checkPlace(w);
            }
            // These tests do not exclude each other: a check box is both a Box and a button, so it
            // goes through the size, place, button and name checks.
            if (auto *label = qobject_cast<QLabel *>(w))
                checkLabel(label);
            if (auto *button = qobject_cast<QAbstractButton *>(w))
                checkButton(button);
            if (auto *bar = qobject_cast<QToolBar *>(w))
                checkToolBar(bar);
            if (auto *view = qobject_cast<QGraphicsView *>(w))
                checkChart(view);
            if (kind == ControlKind::Field || kind == ControlKind::Box || kind == ControlKind::Memo)
                checkAccessibleName(w);
        }
        // The same wrong state text in fifty rows of a grid gives fifty equal sentences; one is
        // kept, in the place of the first.
        m_faults.removeDuplicates();
        return m_faults;
    }

private:
    void fault(const QString &text) { m_faults << text; }

    // Both tests always run, so one text can give two faults: in a Chinese session "TVeExportForm"
    // is a form class name and a Latin word as well.
    void checkText(const QString &where, const QString &text)
    {
        const QString id = bareIdIn(text);
        if (!id.isEmpty())
            fault(QStringLiteral("bare id %1 in %2").arg(id, where));
        checkLanguage(where, text);
    }

    void checkLanguage(const QString &where, const QString &text)
    {
        const QString word = foreignWordIn(text, m_language);
        if (!word.isEmpty())
            fault(QStringLiteral("\"%1\" in the wrong language in %2: \"%3\"").arg(word, where, text.left(60)));
    }

    // The cells shown: a text the program puts there (a state, a kind)
    // must be in the session's language too; data may be in any.
    void checkCells(QAbstractItemView *view)
    {
        // Reads the display texts below the view's root index. Child rows of a tree are not
        // entered.
        QAbstractItemModel *model = view->model();
        if (!model)
            return;
        // The first fifty rows are enough to meet the states and kinds a program writes, and they
        // keep a long list from slowing the walk.
        const int rows = qMin(model->rowCount(view->rootIndex()), 50);
        const int columns = model->columnCount(view->rootIndex());
        // Stays null for a view that is neither table nor tree, such as a plain list; then no
        // column counts as hidden.
        const QHeaderView *header = nullptr;
        if (auto *table = qobject_cast<QTableView *>(view))
            header = table->horizontalHeader();
        else if (auto *tree = qobject_cast<QTreeView *>(view))
            header = tree->header();
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                if (header && header->isSectionHidden(c))
                    continue;
                const QString text = model->index(r, c, view->rootIndex()).data().toString();
                if (text.isEmpty())
                    continue;
                const QString id = bareIdIn(text);
                if (!id.isEmpty())
                    fault(QStringLiteral("bare id %1 in a cell of %2").arg(id, describeObject(view)));
                checkLanguage(QStringLiteral("a cell of ") + describeObject(view), text);
            }
        }
    }

    // The smallest width that shows `text` whole in a section of `header`.
    static int captionNeed(const QHeaderView *header, int logical, const QString &text, QRect *label)
    {
        // The option is filled as the header fills it for painting, so the style answers with the
        // rectangle it would really give the caption.
        QStyleOptionHeader opt;
        opt.initFrom(header);
        opt.state |= QStyle::State_Horizontal;
        opt.orientation = Qt::Horizontal;
        opt.rect = QRect(0, 0, header->sectionSize(logical), header->height());
        opt.section = logical;
        opt.text = text;
        // With an arrow set, the style can take the arrow's room off the label. Ascending maps to
        // SortDown because Qt's own header pairs them that way.
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == logical)
            opt.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                                     : QStyleOptionHeader::SortUp;
        *label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, header);
        // The widest line counts, then the icon and a margin are added. Lines of 30 and 42 pixels
        // with a 16 pixel icon and a margin of 4 need 62; in a label 60 wide the caption is
        // reported as 60 of 62 pixels.
        int need = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            need = qMax(need, header->fontMetrics().horizontalAdvance(line));
        const QVariant icon = header->model()->headerData(logical, Qt::Horizontal, Qt::DecorationRole);
        if (icon.isValid() && !icon.isNull())
            need += header->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, header)
                    + header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        return need;
    }

    // Takes horizontal headers only, because captionNeed builds its option for that direction.
    // Sections of width 0 count as hidden, and a blank caption needs no room.
    void checkHeader(QHeaderView *header)
    {
        QAbstractItemModel *model = header->model();
        if (!model || header->orientation() != Qt::Horizontal || header->isHidden())
            return;
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i) || header->sectionSize(i) == 0)
                continue;
            const QString text = model->headerData(i, Qt::Horizontal).toString();
            if (text.trimmed().isEmpty())
                continue;
            QRect label;
            const int need = captionNeed(header, i, text, &label);
            if (need > label.width())
                fault(QStringLiteral("column header \"%1\" of %2 cut: %3 of %4 pixels")
                          .arg(text, describeObject(header->parentWidget()))
                          .arg(label.width())
                          .arg(need));
        }
    }

    // A chart shortens a label that has no room with an ellipsis.
    void checkChart(QGraphicsView *view)
    {
        if (!view->scene())
            return;
        for (QGraphicsItem *item : view->scene()->items()) {
            // The cast below relies on this type test.
            if (item->type() != QGraphicsTextItem::Type || !item->isVisible())
                continue;
            const QString text = static_cast<QGraphicsTextItem *>(item)->toPlainText();
            // The ellipsis character counts anywhere in the label, since a text can be shortened
            // in the middle; three plain dots count only at the end.
            if (text.contains(QChar(0x2026)) || text.endsWith(QLatin1String("...")))
                fault(QStringLiteral("label \"%1\" of %2 cut").arg(text, describeObject(view)));
        }
    }

    // What a screen reader says for the control: its own name, its label's
    // text (the label's buddy) or its own text.
    void checkAccessibleName(QWidget *w)
    {
        // May be null for a widget without an accessible interface; then only the name set on the
        // widget itself is left to look at.
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        QString name = w->accessibleName().trimmed();
        // A combo box's own text is its value, not its name.
        if (name.isEmpty() && a && !qobject_cast<QComboBox *>(w))
            name = a->text(QAccessible::Name).trimmed();
        if (name.isEmpty() && a) {
            // Reached when the control has no name of its own. Setting a control as a label's
            // buddy is what creates this relation, and the first label with a text wins.
            for (const auto &[label, relation] : a->relations(QAccessible::Labelled)) {
                Q_UNUSED(relation);
                name = label->text(QAccessible::Name).trimmed();
                if (!name.isEmpty())
                    break;
            }
        }
        if (name.isEmpty())
            fault(QStringLiteral("%1 without an accessible name").arg(describeObject(w)));
        else if (!bareIdIn(name).isEmpty())
            fault(QStringLiteral("%1 named by the bare id %2").arg(describeObject(w), bareIdIn(name)));
    }

    void checkWindow()
    {
        // An empty title gives this fault alone, because checkText finds nothing in an empty text.
        if (m_window->windowTitle().trimmed().isEmpty())
            fault(QStringLiteral("empty window title"));
        checkText(QStringLiteral("the window title"), m_window->windowTitle());
        // The frame includes the title bar and borders, which need room on the screen too. One
        // pixel over is tolerated: on a screen 1024 wide, a frame of 1025 passes and 1026 is
        // reported.
        const QRect frame = m_window->frameGeometry();
        if (frame.width() > m_screen.width() + 1 || frame.height() > m_screen.height() + 1)
            fault(QStringLiteral("window %1x%2 larger than the screen").arg(frame.width()).arg(frame.height()));
    }

    // Goes through widgets, then actions, then menus. The last two need walks of their own,
    // because an action is no widget and a closed menu is hidden.
    void checkTexts()
    {
        for (QWidget *w : m_window->findChildren<QWidget *>()) {
            // Texts on a page not in front yet are read too: only what is
            // hidden for good is left out.
            if (isHiddenForGood(w))
                continue;
            if (auto *label = qobject_cast<QLabel *>(w))
                checkText(describeObject(label), label->text());
            if (auto *button = qobject_cast<QAbstractButton *>(w))
                checkText(describeObject(button), button->text());
            if (!w->toolTip().isEmpty())
                checkText(QStringLiteral("the tool tip of ") + describeObject(w), w->toolTip());
            if (auto *box = qobject_cast<QGroupBox *>(w))
                checkText(describeObject(box), box->title());
            if (auto *tabs = qobject_cast<QTabBar *>(w)) {
                for (int i = 0; i < tabs->count(); ++i) {
                    if (!tabs->isTabVisible(i))
                        continue;
                    if (tabs->tabText(i).trimmed().isEmpty() && tabs->tabIcon(i).isNull())
                        fault(QStringLiteral("empty tab %1 of %2").arg(i).arg(describeObject(tabs)));
                    checkText(QStringLiteral("a tab of ") + describeObject(tabs), tabs->tabText(i));
                }
            }
            // Widths are compared only on a visible header, while the block below reads the
            // captions of headers on other pages as well.
            if (auto *header = qobject_cast<QHeaderView *>(w); header && header->isVisible())
                checkHeader(header);
            // Row headers are read here too, hence the header's own orientation. A header paints
            // an ampersand as it stands, so a marker that is fine on a button is a fault here.
            if (auto *header = qobject_cast<QHeaderView *>(w)) {
                QAbstractItemModel *model = header->model();
                for (int i = 0; model && i < header->count(); ++i) {
                    if (header->isSectionHidden(i) || header->sectionSize(i) == 0)
                        continue;
                    const QString text = model->headerData(i, header->orientation()).toString();
                    checkText(QStringLiteral("a column header of ") + describeObject(header->parentWidget()), text);
                    if (hasMnemonic(text))
                        fault(QStringLiteral("mnemonic shown in the column header \"%1\" of %2")
                                  .arg(text, describeObject(header->parentWidget())));
                }
            }
            if (auto *combo = qobject_cast<QComboBox *>(w)) {
                for (int i = 0; i < combo->count(); ++i)
                    checkText(QStringLiteral("an item of ") + describeObject(combo), combo->itemText(i));
            }
            // A header is an item view itself and has been dealt with above. A list in a popup
            // window, as a combo box has, is left out because the combo's items were just read.
            if (auto *view = qobject_cast<QAbstractItemView *>(w);
                view && !qobject_cast<QHeaderView *>(w) && view->window() == m_window)
                checkCells(view);
        }
        // Actions a user can reach: on a visible button or in a menu of the window.
        for (QAction *a : m_window->findChildren<QAction *>()) {
            // A widget action shows a widget, not its own text, and that widget is met in the walk
            // above.
            if (a->isSeparator() || !a->isVisible() || qobject_cast<QWidgetAction *>(a))
                continue;
            // The own actions of a menu and a tool bar are not shown as such.
            if (auto *menu = qobject_cast<QMenu *>(a->parent()); menu && menu->menuAction() == a)
                continue;
            if (auto *bar = qobject_cast<QToolBar *>(a->parent()); bar && bar->toggleViewAction() == a)
                continue;
            // One place is enough. A menu counts even while closed, because it is hidden until the
            // user opens it; a button has to be visible.
            bool shown = false;
            for (QObject *o : a->associatedObjects()) {
                auto *w = qobject_cast<QWidget *>(o);
                shown = shown || (w && (w->isVisible() || qobject_cast<QMenu *>(w)));
            }
            if (!shown)
                continue;
            if (a->text().trimmed().isEmpty() && a->icon().isNull())
                fault(QStringLiteral("action %1 of %2 without text").arg(a->objectName(), describeObject(a->parent())));
            checkText(QStringLiteral("action ") + a->objectName(), a->text());
            // An action without a tool tip of its own answers with its text, so a bad text can be
            // reported under both descriptions.
            checkText(QStringLiteral("the tool tip of action ") + a->objectName(), a->toolTip());
        }
        // The action that stands for a menu was skipped above, so its title is read here.
        for (QMenu *menu : m_window->findChildren<QMenu *>())
            checkText(describeObject(menu), menu->title());
    }

    // The limits grow with the control's font, so a larger font asks for a larger control. For a
    // View the size compared is that of the viewport, not of the whole grid.
    void checkSize(QWidget *w, ControlKind kind)
    {
        const QFontMetrics fm = w->fontMetrics();
        const QWidget *rows = rowsOf(w);
        const QSize size = rows->size();
        QSize least;
        switch (kind) {
        // Five average characters, but at least 40 pixels. With characters 7 wide and a font 16
        // high this gives 40 by 20; with characters 10 wide the width becomes 50.
        case ControlKind::Field: least = QSize(qMax(40, fm.averageCharWidth() * 5), fm.height() + 4); break;
        // The hint covers the indicator and its caption; one pixel less is accepted as rounding.
        case ControlKind::Box: least = QSize(w->minimumSizeHint().width() - 1, fm.height()); break;
        case ControlKind::Memo: least = QSize(100, 2 * fm.height() + 4); break;
        // Room for three rows: a font 16 high asks for 3 * 18 = 54 pixels.
        case ControlKind::View: least = QSize(100, 3 * (fm.height() + 2)); break;
        case ControlKind::None: return;
        }
        if (size.width() < least.width() || size.height() < least.height())
            fault(QStringLiteral("%1 is %2x%3, less than %4x%5")
                      .arg(describeObject(w))
                      .arg(size.width())
                      .arg(size.height())
                      .arg(least.width())
                      .arg(least.height()));
        // A date or a number must show whole.
        if (qobject_cast<ck::DateEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w)) {
            const QLineEdit *edit = w->findChild<QLineEdit *>();
            // Pixels lost to the frame and inner margin. A text of 70 pixels in a framed edit
            // needs 78, so an edit 75 wide is reported.
            const int margins = edit && edit->hasFrame() ? 8 : 2;
            if (edit && edit->isVisible() && fm.horizontalAdvance(edit->text()) + margins > edit->width())
                fault(QStringLiteral("%1 cuts \"%2\" to %3 pixels").arg(describeObject(w), edit->text()).arg(edit->width()));
        }
    }

    void checkToolBar(QToolBar *bar)
    {
        // The extension is the arrow button a tool bar shows when its actions do not fit. Its
        // class is private to Qt, so it can only be recognised by name.
        for (QWidget *child : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->inherits("QToolBarExtension") && child->isVisible())
                fault(QStringLiteral("%1 hides some of its buttons behind its extension").arg(describeObject(bar)));
        }
    }

    // Inside its window and every parent (a scroll area's content may scroll),
    // and no visible sibling above it or above one of its parents.
    void checkPlace(QWidget *w)
    {
        // Climbs from the control through its parents, because a panel that is covered or sticks
        // out takes its controls with it. The first fault ends the climb, so a control gets at
        // most one.
        for (QWidget *c = w; c && c != m_window; c = c->parentWidget()) {
            QWidget *parent = c->parentWidget();
            if (!parent)
                break;
            const QRect inParent = c->geometry();
            // One pixel over each edge is accepted: in a parent 200 wide, a child at 150 may be 51
            // wide, but not 52.
            if (!parent->rect().adjusted(-1, -1, 1, 1).contains(inParent)) {
                fault(QStringLiteral("%1 reaches outside %2").arg(describeObject(w), parent == m_window ? QStringLiteral("the window") : describeObject(parent)));
                return;
            }
            // Qt keeps children in stacking order, the last on top, so only siblings after c can
            // cover it.
            const QObjectList &siblings = parent->children();
            for (qsizetype i = siblings.indexOf(c) + 1; i < siblings.size(); ++i) {
                auto *s = qobject_cast<QWidget *>(siblings.at(i));
                if (!s || !s->isVisible() || s->isWindow())
                    continue;
                const QRect both = s->geometry().intersected(inParent);
                // Both sides of the overlap must exceed 2 pixels. Frames that touch along an edge,
                // say 2 by 40, are accepted; 3 by 3 is reported.
                if (both.width() > 2 && both.height() > 2) {
                    fault(QStringLiteral("%1 covered by %2").arg(describeObject(w), describeObject(s)));
                    return;
                }
            }
            if (qobject_cast<QAbstractScrollArea *>(parent->parentWidget()))
                return;   // the viewport of a scroll area: its content may scroll
        }
    }

    // Hidden by the form itself (or inside something that is), not merely
    // on a page or in a window not shown yet.
    bool isHiddenForGood(const QWidget *w) const
    {
        // isHidden tells whether the widget itself was hidden, whereas isVisible is also false
        // when just a parent is. A stacked widget hides its back pages in that way, so a page
        // directly inside one is excused.
        for (const QWidget *p = w; p && p != m_window; p = p->parentWidget()) {
            if (p->isHidden() && !qobject_cast<const QStackedWidget *>(p->parentWidget()))
                return true;
        }
        return false;
    }

    void checkLabel(QLabel *label)
    {
        const QString text = label->text();
        // A label with a buddy is there to name it, and an empty one names nothing. Other labels
        // may be empty, for instance to be filled later.
        if (label->buddy() && text.trimmed().isEmpty())
            fault(QStringLiteral("%1 names %2 with an empty text").arg(describeObject(label), describeObject(label->buddy())));
        if (text.isEmpty() || !label->pixmap().isNull())
            return;
        const QSize hint = label->sizeHint();
        // Text that wraps can fold, so its height at the present width counts instead of its
        // width. A label of 100 by 20 whose text needs a height of 34 at width 100 is cut.
        const bool cutWidth = !label->wordWrap() && hint.width() > label->width() + 1;
        const bool cutHeight = label->wordWrap() ? label->heightForWidth(label->width()) > label->height() + 1
                                                 : hint.height() > label->height() + 1;
        if (cutWidth || cutHeight)
            fault(QStringLiteral("%1 \"%2\" cut off: %3x%4 for %5x%6")
                      .arg(describeObject(label), text.left(40))
                      .arg(label->width())
                      .arg(label->height())
                      .arg(hint.width())
                      .arg(hint.height()));
    }

    void checkButton(QAbstractButton *button)
    {
        // Buttons that have moved into the extension's popup are not laid out on the bar.
        if (qobject_cast<QToolButton *>(button) && button->parentWidget()
            && button->parentWidget()->inherits("QToolBarExtension"))
            return;
        auto *tool = qobject_cast<QToolButton *>(button);
        // An accessible name or an arrow is enough to tell what a button is for. Check boxes and
        // radio buttons may stand without a caption; checkAccessibleName asks them for a name.
        if (button->text().trimmed().isEmpty() && button->icon().isNull() && button->accessibleName().isEmpty()
            && !qobject_cast<QCheckBox *>(button) && !qobject_cast<QRadioButton *>(button)
            && !(tool && tool->arrowType() != Qt::NoArrow) && !button->inherits("QToolBarExtension"))
            fault(QStringLiteral("%1 with neither text nor icon").arg(describeObject(button)));
        // A command on a tool bar shows a picture of its own meaning.
        if (tool && tool->isVisible() && qobject_cast<QToolBar *>(tool->parentWidget()) && tool->defaultAction()
            && tool->toolButtonStyle() != Qt::ToolButtonTextOnly && !tool->defaultAction()->menu()) {
            // Reached for visible command buttons on a tool bar. Buttons showing text alone, and
            // those whose action opens a menu, need no picture.
            if (tool->icon().isNull())
                fault(QStringLiteral("%1 \"%2\" without an icon").arg(describeObject(tool), tool->text()));
            else if (ck::isGenericIcon(tool->icon()))
                fault(QStringLiteral("%1 \"%2\" with the generic icon").arg(describeObject(tool), tool->text()));
        }
        // Push buttons only: their size hint covers the whole caption, and one missing pixel is
        // tolerated.
        if (qobject_cast<QPushButton *>(button) && button->sizeHint().width() > button->width() + 1)
            fault(QStringLiteral("%1 \"%2\" cut off").arg(describeObject(button), button->text()));
    }

    // Not owned; it has to live until run returns.
    QWidget *m_window;
    // Only its width and height are used, so the window's position on the screen does not matter.
    QRect m_screen;
    int m_language;
    // In the order found, which follows the order of the checks.
    QStringList m_faults;
};

} // namespace

// With language 0 the session is asked at the time of the call, so a change of language between
// two inspections is picked up.
QStringList inspectScreen(QWidget *window, const QRect &screen, int language)
{
    return Inspector(window, screen, language ? language : ck::session().ALanguageID).run();
}

} // namespace ck::test
