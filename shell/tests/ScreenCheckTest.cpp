// A look at every screen a user can open: every form class in the form
// registry (the program's own and those of every package in the program
// folder), opened on a small account set with the real language file, in
// one language per test and on the screen the offscreen platform was given
// (ctest runs 1024x700 and 1440x900). Each screen is looked at as it opens,
// maximised when it can be, after its insert action, and every modal dialog
// that action opens. A picture of each goes to <build>/screens/<size>/<language>/.
//
// Faults: a bare text id (or field name) or an empty text where a caption
// belongs; an input control, grid or tree too small to use, outside its
// window or covered by a sibling; a label or button whose text is cut off;
// a database error while opening; the input focus on a hidden control after
// insert; a window larger than the screen.
#include "corekit/accountset/AccountSchema.h"
#include "corekit/accountset/Catalogue.h"
#include "corekit/base/Connection.h"
#include "corekit/base/DbError.h"
#include "corekit/base/QtTranslations.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/PackageLoader.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/testsupport/TestDb.h"
#include "corekit/ui/Bas100_01.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/TreeList.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidgetAction>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <vector>

namespace {

// Faults another piece of work is mending, each as (screen, start of the
// fault text). The list only ever shrinks: an entry that no longer matches
// fails the test too, so it is taken out once the mend is in.
const std::vector<std::pair<const char *, const char *>> kExpectedFaults = {
};

// --- what a fault looks like -------------------------------------------------------

// "TAS51001002", "VEERP100001", "Tasks.TAS510003": ids that never became a text.
bool isBareId(const QString &token)
{
    static const QRegularExpression id(QStringLiteral("^(?:[A-Za-z]+\\.)?[A-Z]{3}[A-Z0-9]{1,4}[0-9]{4,6}$"));
    static const QRegularExpression field(QStringLiteral("^[A-Z][0-9]{3}[A-Z]?_[0-9]{3}$"));
    return id.match(token).hasMatch() || field.match(token).hasMatch();
}

QString bareIdIn(const QString &text)
{
    static const QRegularExpression split(QStringLiteral("[^A-Za-z0-9_.]+"));
    for (QString token : text.split(split, Qt::SkipEmptyParts)) {
        while (token.endsWith(QLatin1Char('.')))
            token.chop(1);
        if (isBareId(token))
            return token;
    }
    return QString();
}

// "&User", "用户名称(&U)": a marker only buttons, labels and menus turn into
// an underline.
bool hasMnemonic(const QString &text)
{
    static const QRegularExpression marker(QStringLiteral("&[^&\\s]"));
    return marker.match(QString(text).replace(QLatin1String("&&"), QString())).hasMatch();
}

QString describe(const QObject *o)
{
    const QString name = o->objectName().isEmpty() ? QStringLiteral("?") : o->objectName();
    return QStringLiteral("%1 %2").arg(QLatin1String(o->metaObject()->className()), name);
}

// Controls the check looks into no further: their parts are theirs.
bool isWhole(const QWidget *w)
{
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
           || qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const ck::BrowseGrid *>(w)
           || qobject_cast<const ck::TreeList *>(w) || qobject_cast<const ck::DateEdit *>(w)
           || qobject_cast<const ck::TreeCombo *>(w) || qobject_cast<const QPlainTextEdit *>(w)
           || qobject_cast<const QTextEdit *>(w);
}

bool insideWhole(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (isWhole(p))
            return true;
    return false;
}

enum class ControlKind { None, Field, Box, Memo, View };

ControlKind kindOf(const QWidget *w)
{
    if (qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const ck::BrowseGrid *>(w)
        || qobject_cast<const ck::TreeList *>(w))
        return ControlKind::View;
    if (qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w))
        return ControlKind::Memo;
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const ck::DateEdit *>(w)
        || qobject_cast<const ck::TreeCombo *>(w))
        return ControlKind::Field;
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w))
        return ControlKind::Box;
    return ControlKind::None;
}

// The part of a grid or tree that shows rows.
const QWidget *rowsOf(const QWidget *w)
{
    if (auto *g = qobject_cast<const ck::BrowseGrid *>(w))
        return g->view()->viewport();
    if (auto *t = qobject_cast<const ck::TreeList *>(w))
        return t->view()->viewport();
    if (auto *v = qobject_cast<const QAbstractItemView *>(w))
        return v->viewport();
    return w;
}

class Inspector
{
public:
    Inspector(QWidget *window, const QRect &screen) : m_window(window), m_screen(screen) {}

    QStringList run()
    {
        checkWindow();
        checkTexts();
        for (QWidget *w : m_window->findChildren<QWidget *>()) {
            if (!w->isVisible() || w->isWindow() || insideWhole(w, m_window))
                continue;
            const ControlKind kind = kindOf(w);
            if (kind != ControlKind::None) {
                checkSize(w, kind);
                checkPlace(w);
            }
            if (auto *label = qobject_cast<QLabel *>(w))
                checkLabel(label);
            if (auto *button = qobject_cast<QAbstractButton *>(w))
                checkButton(button);
            if (auto *bar = qobject_cast<QToolBar *>(w))
                checkToolBar(bar);
        }
        m_faults.removeDuplicates();
        return m_faults;
    }

private:
    void fault(const QString &text) { m_faults << text; }

    void checkText(const QString &where, const QString &text)
    {
        const QString id = bareIdIn(text);
        if (!id.isEmpty())
            fault(QStringLiteral("bare id %1 in %2").arg(id, where));
    }

    void checkWindow()
    {
        if (m_window->windowTitle().trimmed().isEmpty())
            fault(QStringLiteral("empty window title"));
        checkText(QStringLiteral("the window title"), m_window->windowTitle());
        const QRect frame = m_window->frameGeometry();
        if (frame.width() > m_screen.width() + 1 || frame.height() > m_screen.height() + 1)
            fault(QStringLiteral("window %1x%2 larger than the screen").arg(frame.width()).arg(frame.height()));
    }

    void checkTexts()
    {
        for (QWidget *w : m_window->findChildren<QWidget *>()) {
            // Texts on a page not in front yet are read too: only what is
            // hidden for good is left out.
            if (isHiddenForGood(w))
                continue;
            if (auto *label = qobject_cast<QLabel *>(w))
                checkText(describe(label), label->text());
            if (auto *button = qobject_cast<QAbstractButton *>(w))
                checkText(describe(button), button->text());
            if (!w->toolTip().isEmpty())
                checkText(QStringLiteral("the tool tip of ") + describe(w), w->toolTip());
            if (auto *box = qobject_cast<QGroupBox *>(w))
                checkText(describe(box), box->title());
            if (auto *tabs = qobject_cast<QTabBar *>(w)) {
                for (int i = 0; i < tabs->count(); ++i) {
                    if (!tabs->isTabVisible(i))
                        continue;
                    if (tabs->tabText(i).trimmed().isEmpty() && tabs->tabIcon(i).isNull())
                        fault(QStringLiteral("empty tab %1 of %2").arg(i).arg(describe(tabs)));
                    checkText(QStringLiteral("a tab of ") + describe(tabs), tabs->tabText(i));
                }
            }
            if (auto *header = qobject_cast<QHeaderView *>(w)) {
                QAbstractItemModel *model = header->model();
                for (int i = 0; model && i < header->count(); ++i) {
                    if (header->isSectionHidden(i) || header->sectionSize(i) == 0)
                        continue;
                    const QString text = model->headerData(i, header->orientation()).toString();
                    checkText(QStringLiteral("a column header of ") + describe(header->parentWidget()), text);
                    if (hasMnemonic(text))
                        fault(QStringLiteral("mnemonic shown in the column header \"%1\" of %2")
                                  .arg(text, describe(header->parentWidget())));
                }
            }
            if (auto *combo = qobject_cast<QComboBox *>(w)) {
                for (int i = 0; i < combo->count(); ++i)
                    checkText(QStringLiteral("an item of ") + describe(combo), combo->itemText(i));
            }
            if (auto *list = qobject_cast<QListWidget *>(w)) {
                for (int i = 0; i < list->count(); ++i)
                    checkText(QStringLiteral("an item of ") + describe(list), list->item(i)->text());
            }
        }
        // Actions a user can reach: on a visible button or in a menu of the window.
        for (QAction *a : m_window->findChildren<QAction *>()) {
            if (a->isSeparator() || !a->isVisible() || qobject_cast<QWidgetAction *>(a))
                continue;
            // The own actions of a menu and a tool bar are not shown as such.
            if (auto *menu = qobject_cast<QMenu *>(a->parent()); menu && menu->menuAction() == a)
                continue;
            if (auto *bar = qobject_cast<QToolBar *>(a->parent()); bar && bar->toggleViewAction() == a)
                continue;
            bool shown = false;
            for (QObject *o : a->associatedObjects()) {
                auto *w = qobject_cast<QWidget *>(o);
                shown = shown || (w && (w->isVisible() || qobject_cast<QMenu *>(w)));
            }
            if (!shown)
                continue;
            if (a->text().trimmed().isEmpty() && a->icon().isNull())
                fault(QStringLiteral("action %1 of %2 without text").arg(a->objectName(), describe(a->parent())));
            checkText(QStringLiteral("action ") + a->objectName(), a->text());
            checkText(QStringLiteral("the tool tip of action ") + a->objectName(), a->toolTip());
        }
        for (QMenu *menu : m_window->findChildren<QMenu *>())
            checkText(describe(menu), menu->title());
    }

    void checkSize(QWidget *w, ControlKind kind)
    {
        const QFontMetrics fm = w->fontMetrics();
        const QWidget *rows = rowsOf(w);
        const QSize size = rows->size();
        QSize least;
        switch (kind) {
        case ControlKind::Field: least = QSize(qMax(40, fm.averageCharWidth() * 5), fm.height() + 4); break;
        case ControlKind::Box: least = QSize(w->minimumSizeHint().width() - 1, fm.height()); break;
        case ControlKind::Memo: least = QSize(100, 2 * fm.height() + 4); break;
        case ControlKind::View: least = QSize(100, 3 * (fm.height() + 2)); break;
        case ControlKind::None: return;
        }
        if (size.width() < least.width() || size.height() < least.height())
            fault(QStringLiteral("%1 is %2x%3, less than %4x%5")
                      .arg(describe(w))
                      .arg(size.width())
                      .arg(size.height())
                      .arg(least.width())
                      .arg(least.height()));
        // A date or a number must show whole.
        if (qobject_cast<ck::DateEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w)) {
            const QLineEdit *edit = w->findChild<QLineEdit *>();
            const int margins = edit && edit->hasFrame() ? 8 : 2;
            if (edit && edit->isVisible() && fm.horizontalAdvance(edit->text()) + margins > edit->width())
                fault(QStringLiteral("%1 cuts \"%2\" to %3 pixels").arg(describe(w), edit->text()).arg(edit->width()));
        }
    }

    void checkToolBar(QToolBar *bar)
    {
        for (QWidget *child : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->inherits("QToolBarExtension") && child->isVisible())
                fault(QStringLiteral("%1 hides some of its buttons behind its extension").arg(describe(bar)));
        }
    }

    // Inside its window and every parent (a scroll area's content may scroll),
    // and no visible sibling above it or above one of its parents.
    void checkPlace(QWidget *w)
    {
        for (QWidget *c = w; c && c != m_window; c = c->parentWidget()) {
            QWidget *parent = c->parentWidget();
            if (!parent)
                break;
            const QRect inParent = c->geometry();
            if (!parent->rect().adjusted(-1, -1, 1, 1).contains(inParent)) {
                fault(QStringLiteral("%1 reaches outside %2").arg(describe(w), parent == m_window ? QStringLiteral("the window") : describe(parent)));
                return;
            }
            const QObjectList &siblings = parent->children();
            for (qsizetype i = siblings.indexOf(c) + 1; i < siblings.size(); ++i) {
                auto *s = qobject_cast<QWidget *>(siblings.at(i));
                if (!s || !s->isVisible() || s->isWindow())
                    continue;
                const QRect both = s->geometry().intersected(inParent);
                if (both.width() > 2 && both.height() > 2) {
                    fault(QStringLiteral("%1 covered by %2").arg(describe(w), describe(s)));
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
        for (const QWidget *p = w; p && p != m_window; p = p->parentWidget()) {
            if (p->isHidden() && !qobject_cast<const QStackedWidget *>(p->parentWidget()))
                return true;
        }
        return false;
    }

    void checkLabel(QLabel *label)
    {
        const QString text = label->text();
        if (label->buddy() && text.trimmed().isEmpty())
            fault(QStringLiteral("%1 names %2 with an empty text").arg(describe(label), describe(label->buddy())));
        if (text.isEmpty() || !label->pixmap().isNull())
            return;
        const QSize hint = label->sizeHint();
        const bool cutWidth = !label->wordWrap() && hint.width() > label->width() + 1;
        const bool cutHeight = label->wordWrap() ? label->heightForWidth(label->width()) > label->height() + 1
                                                 : hint.height() > label->height() + 1;
        if (cutWidth || cutHeight)
            fault(QStringLiteral("%1 \"%2\" cut off: %3x%4 for %5x%6")
                      .arg(describe(label), text.left(40))
                      .arg(label->width())
                      .arg(label->height())
                      .arg(hint.width())
                      .arg(hint.height()));
    }

    void checkButton(QAbstractButton *button)
    {
        if (qobject_cast<QToolButton *>(button) && button->parentWidget()
            && button->parentWidget()->inherits("QToolBarExtension"))
            return;
        auto *tool = qobject_cast<QToolButton *>(button);
        if (button->text().trimmed().isEmpty() && button->icon().isNull() && button->accessibleName().isEmpty()
            && !qobject_cast<QCheckBox *>(button) && !qobject_cast<QRadioButton *>(button)
            && !(tool && tool->arrowType() != Qt::NoArrow) && !button->inherits("QToolBarExtension"))
            fault(QStringLiteral("%1 with neither text nor icon").arg(describe(button)));
        if (qobject_cast<QPushButton *>(button) && button->sizeHint().width() > button->width() + 1)
            fault(QStringLiteral("%1 \"%2\" cut off").arg(describe(button), button->text()));
    }

    QWidget *m_window;
    QRect m_screen;
    QStringList m_faults;
};

// --- the account set the screens open on --------------------------------------------

struct Fixture
{
    ck::test::TempHome home;
    std::unique_ptr<ck::TSYSDM> dm = std::make_unique<ck::TSYSDM>();
    std::unique_ptr<ck::test::TestDb> db;
    std::unique_ptr<ck::test::LoggedInSession> login;
    QString binFolder = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));

    Fixture()
    {
        db = std::make_unique<ck::test::TestDb>(ck::DbKind::Embedded, &dm->ADOC);
        ck::Connection &c = dm->ADOC;
        ck::test::createStandardAccountSet(c);
        const int user = ck::test::addUser(c, QStringLiteral("admin"), true);
        const qint64 customer =
            c.insert("insert into ORD150 (O150_002,O150_003,O150_005) values ('C01','Acme','555-1')", {}, "O150_001");
        const qint64 employee = c.insert("insert into HRM150 (H150_002,H150_003) values ('E01','Li Lei')", {},
                                         "H150_001");
        const qint64 itemClass = c.insert("insert into INV120 (I120_002,I120_003,I120_004) values ('P','Printers',0)",
                                          {}, "I120_001");
        const qint64 item = c.insert("insert into INV150 (I150_002,I150_003,I150_005) values ('PR1','Printer',?)",
                                     {itemClass}, "I150_001");
        const qint64 root = c.insert("insert into TAS100 (T100_002,T100_003,T100_004,T100_005,T100_006) "
                                     "values ('Service',0,50,0,0)",
                                     {}, "T100_001");
        const qint64 leaf = c.insert("insert into TAS100 (T100_002,T100_003,T100_004,T100_005,T100_006) "
                                     "values ('Repair',?,50,1,0)",
                                     {root}, "T100_001");
        const qint64 projectClass = c.insert("insert into TAS130 (T130_002,T130_003,T130_004,T130_005,T130_006) "
                                             "values ('Install',0,50,1,0)",
                                             {}, "T130_001");
        c.exec("insert into TAS110 (T110_002,T110_003,T110_004,T110_005) values (?,'Parts missing',0,1)", {leaf});
        const QDateTime today = QDate::currentDate().startOfDay();
        c.exec("insert into TAS500 (T500_001,T500_002,T500_003,T500_004,T500_005,T500_006,T500_007,T500_015,"
               "T500_023) values ('P-001','Office move',1,?,50,?,1,?,?)",
               {projectClass, today, customer, employee});
        c.exec("insert into TAS510 (T510_001,T510_002,T510_003,T510_004,T510_005,T510_006,T510_008,T510_011,"
               "T510_016,T510_017,T510_024,T510_015,T510_025,T510_026) values "
               "('T-001','Printer jams',2,?,50,?,3,'1',?,?,?,1,?,?),('T-002','New toner',1,?,50,?,3,'1',?,?,?,0,?,?)",
               {leaf, today, customer, item, employee, today, today, leaf, today, customer, item, employee, today,
                today});
        c.exec("insert into TAS520 (T520_001,T520_002,T520_003,T520_004,T520_006,T520_007) "
               "values ('W-001','T-001',?,'1',?,?)",
               {QStringLiteral("[%1]").arg(employee), today, today});
        c.exec("insert into TAS530 (T530_001,T530_002,T530_003,T530_004,T530_005,T530_006,T530_007) "
               "values ('R-001','W-001',50,2,?,?,'1')",
               {today, today});
        c.exec("insert into TAS531 (T531_001,T531_002,T531_003,T531_004,T531_005) values ('R-001',1,?,?,2)",
               {employee, today});
        c.exec("insert into TAS532 (T532_001,T532_002,T532_003,T532_004) values ('R-001',1,?,1)", {item});
        // A call with a machine, an investigation, a solution with lines and a report.
        const qint64 serviceTop = c.insert("insert into SER100 (S100_002,S100_003,S100_004) values ('Hardware',0,0)", {},
                                           "S100_001");
        const qint64 serviceLeaf = c.insert("insert into SER100 (S100_002,S100_003,S100_004) values ('Printers',?,1)",
                                            {serviceTop}, "S100_001");
        c.exec("insert into ORD153 (O153_001,O153_002,O153_003) values (?,?,'SN-1')", {customer, item});
        c.exec("insert into SER500 (S500_001,S500_002,S500_003,S500_004,S500_005,S500_006,S500_007,S500_008,S500_009,"
               "S500_010,S500_015,S500_017,S500_018,S500_019,S500_020,S500_033) "
               "values ('CL-001','Printer jams',5,?,50,0,?,615,3,?,0,?,?,'SN-1',0,'Paper jams in tray 2')",
               {serviceLeaf, today, employee, customer, item});
        c.exec("insert into SER510 (S510_001,S510_002,S510_003,S510_004,S510_005,S510_009) "
               "values ('IV-001','CL-001',?,?,'Wang','Worn roller')",
               {today, employee});
        c.exec("insert into SER520 (S520_001,S520_002,S520_003,S520_011,S520_012) "
               "values ('SL-001','CL-001',0,'Replace the roller',?)",
               {today});
        c.exec("insert into SER521 (S521_001,S521_002,S521_004,S521_005,S521_006,S521_007,S521_008) "
               "values ('SL-001',1,'Zhang',2,0,?,?)",
               {today, today});
        c.exec("insert into SER524 (S524_001,S524_002,S524_003,S524_004,S524_005,S524_006,S524_007) "
               "values ('SL-001',1,?,?,1,12.5,12.5)",
               {today, item});
        c.exec("insert into SER530 (S530_001,S530_002,S530_003,S530_004,S530_006) values ('SR-001','CL-001','Wang',?,5)",
               {today});
        // A period with schedules and transactions for the attendance screens.
        const QDate month(today.date().year(), today.date().month(), 1);
        c.exec("insert into CWA170 (C170_001,C170_002,C170_003,C170_004,C170_005) values (?,?,'P1',?,?)",
               {month.year(), month.month(), month, month.addMonths(1).addDays(-1)});
        c.exec("insert into CWA120 (C120_001,C120_003,C120_004,C120_005,C120_006,C120_007) "
               "values (?,?,'08:00','12:00','13:00','17:00')",
               {employee, today});
        c.exec("insert into CWA500 (C500_001,C500_003,C500_004,C500_005,C500_006,C500_007,C500_008,C500_009,C500_010) "
               "values (5,'加班',?,?,'18:00','20:00',2,1,0),(1,'迟到',?,?,'08:00','08:15',15,0,1)",
               {employee, today, employee, today});
        // The progress report shows its detail grids.
        Commfun::SetSysParams(QStringLiteral("TAS0015"), QStringLiteral("Y"));
        Commfun::SetSysParams(QStringLiteral("TAS0016"), QStringLiteral("Y"));

        ck::openCatalogue(dm->SYSADOC, home.path());
        dm->SYSADOC.exec("insert into VeDatabase (FNo,FName,FCompany,FPath,FType) values (1,'Demo','Demo Ltd',?,0)",
                         {db->database()});
        dm->LangsADOC.open(ck::DbKind::Embedded, QString(), languageFile(), QString(), QString(),
                           ck::Connection::ReadOnly);

        login = std::make_unique<ck::test::LoggedInSession>(*db, ck::test::TestUser{user, "admin", true},
                                                            QStringLiteral("Demo Ltd"));

        ck::PackageLoader::setProgramFolder(binFolder);
        for (const QString &file : QDir(binFolder).entryList({QStringLiteral("*.vep")}, QDir::Files, QDir::Name)) {
            ck::PackageError error = ck::PackageError::None;
            QString detail;
            if (ck::PackageLoader::load(file, &error, &detail) <= 0)
                ADD_FAILURE() << "package " << qPrintable(file) << ": " << qPrintable(detail);
        }
    }

    ~Fixture()
    {
        ck::PackageLoader::unloadAll();
        ck::PackageLoader::setProgramFolder(QString());
        dm->LangsADOC.close();
        dm->SYSADOC.close();
    }

    QString languageFile() const { return binFolder + QStringLiteral("/Languages.dat"); }

    // The first key of `table`, for dialogs that open one row.
    QString firstKey(const QString &table) const
    {
        const ck::SchemaTable *t = ck::AccountSchema::standard().model().table(table);
        if (!t || t->primaryKey.size() != 1)
            return QString();
        return dm->ADOC
            .value(QStringLiteral("select min(%1) from %2").arg(t->primaryKey.first(), t->name))
            .toString();
    }
};

std::unique_ptr<Fixture> g_fixture;

// --- opening the screens ----------------------------------------------------------------

struct Screen
{
    QString name;
    QStringList variants;
    QStringList faults;
};

class ScreenCheck : public ::testing::TestWithParam<int>
{
public:
    static void SetUpTestSuite() { g_fixture = std::make_unique<Fixture>(); }
    static void TearDownTestSuite() { g_fixture.reset(); }

protected:
    void SetUp() override
    {
        ck::session().ALanguageID = GetParam();
        ASSERT_TRUE(ck::TextStore::instance().load(g_fixture->languageFile(), GetParam()));
        ck::installQtTranslations(GetParam());
        QScreen *screen = QGuiApplication::primaryScreen();
        m_screen = screen->availableGeometry();
        m_folder = QDir::cleanPath(QCoreApplication::applicationDirPath()
                                   + QStringLiteral("/../screens/%1x%2/%3")
                                         .arg(screen->size().width())
                                         .arg(screen->size().height())
                                         .arg(GetParam()));
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
        // Modal dialogs opened by an action are looked at, pictured and closed.
        m_watch.setInterval(10);
        QObject::connect(&m_watch, &QTimer::timeout, [this] { closeModal(); });
        m_watch.start();
    }

    void TearDown() override
    {
        QThreadPool::globalInstance()->waitForDone();
        m_watch.stop();
        ck::TextStore::instance().clear();
    }

    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    void look(Screen &screen, QWidget *window, const QString &variant)
    {
        settle();
        screen.variants << variant;
        const QString file = screen.name + (variant == QLatin1String("open") ? QString() : QLatin1Char('-') + variant);
        // Pictures are written beside the checks, on other threads.
        const QImage picture = window->grab().toImage();
        const QString path = m_folder + QLatin1Char('/') + file + QStringLiteral(".png");
        QThreadPool::globalInstance()->start([picture, path] { picture.save(path); });
        for (const QString &f : Inspector(window, m_screen).run())
            screen.faults << QStringLiteral("[%1] %2").arg(variant, f);
        for (const ck::Message &m : m_messages->messages()) {
            if (m.kind == ck::Message::Kind::Error)
                screen.faults << QStringLiteral("[%1] error: %2 %3").arg(variant, m.text, m.detail);
            const QString id = bareIdIn(m.text);
            if (!id.isEmpty())
                screen.faults << QStringLiteral("[%1] bare id %2 in a message").arg(variant, id);
        }
        m_messages->clear();
    }

    void closeModal()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_current || !m_screenNow)
            return;
        if (!m_seen.contains(modal)) {
            m_seen << modal;
            look(*m_screenNow, modal, QStringLiteral("insert-") + QLatin1String(modal->metaObject()->className()));
            QMetaObject::invokeMethod(modal, "reject", Qt::DirectConnection);
        } else {
            modal->hide();
        }
    }

    // Shows `window` as it opens on the screen, then maximised when it can be.
    void lookAtSizes(Screen &screen, QWidget *window)
    {
        if (!qobject_cast<QDialog *>(window))
            window->resize(m_screen.size());   // workbenches fill the main window
        window->show();
        look(screen, window, QStringLiteral("open"));
        const bool canMaximise = window->windowFlags() & Qt::WindowMaximizeButtonHint;
        if (canMaximise && window->minimumSize() != window->maximumSize() && window->size() != m_screen.size()) {
            window->showMaximized();
            look(screen, window, QStringLiteral("max"));
            window->showNormal();
        }
    }

    void lookAtInsert(Screen &screen, QWidget *window)
    {
        const QMetaObject *meta = window->metaObject();
        const bool entryDialog = meta->indexOfMethod("OpenData(QString,QString)") >= 0;
        if (entryDialog) {
            QMetaObject::invokeMethod(window, "OpenData", Q_ARG(QString, QString()), Q_ARG(QString, QString()));
            QMetaObject::invokeMethod(window, "ActInsertExecute");
        } else {
            // The insert action by its name, or else by the standard text.
            QAction *insert = window->findChild<QAction *>(QStringLiteral("ActInsert"));
            const QString newText = Commfun::GetDBString(QStringLiteral("COM00005005"), 1);
            for (QAction *a : window->findChildren<QAction *>()) {
                if (!insert && a->text() == newText)
                    insert = a;
            }
            if (!insert || !insert->isVisible() || !insert->isEnabled())
                return;
            insert->trigger();
        }
        look(screen, window, QStringLiteral("insert"));
        QWidget *focus = window->focusWidget();
        if (focus && !focus->isVisible())
            screen.faults << QStringLiteral("[insert] the input focus is on hidden %1").arg(describe(focus));
    }

    Screen open(const QString &className)
    {
        Screen screen{className, {}, {}};
        m_screenNow = &screen;
        QPointer<QWidget> window;
        try {
            window = ck::FormRegistry::instance().create(className, nullptr);
        } catch (const ck::DbError &e) {
            screen.faults << QStringLiteral("opening: ") + e.message();
        }
        if (window) {
            m_current = window;
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            // A dialog that shows one row opens the first row of its table.
            auto *form = qobject_cast<ck::TBas100_01Form *>(window.data());
            if (form && window->metaObject()->indexOfMethod("OpenData(QString,QString)") >= 0)
                QMetaObject::invokeMethod(window, "OpenData", Q_ARG(QString, g_fixture->firstKey(form->FProgramID)),
                                          Q_ARG(QString, QString()));
            lookAtSizes(screen, window);
            if (window)
                lookAtInsert(screen, window);
        }
        delete window.data();
        m_current = nullptr;
        m_screenNow = nullptr;
        return screen;
    }

    QRect m_screen;
    QString m_folder;
    QTimer m_watch;
    QPointer<QWidget> m_current;
    Screen *m_screenNow = nullptr;
    QList<QPointer<QWidget>> m_seen;
    std::unique_ptr<ck::ScriptedMessages> m_messages = std::make_unique<ck::ScriptedMessages>();
};

TEST_P(ScreenCheck, EveryScreenCanBeWorkedIn)
{
    QStringList names = ck::FormRegistry::instance().names();
    names.sort(Qt::CaseInsensitive);
    ASSERT_GT(names.size(), 20) << "the packages did not register their forms";
    QStringList faults, opened;
    QSet<QString> expectedSeen;
    for (const QString &name : std::as_const(names)) {
        const Screen screen = open(name);
        opened << QStringLiteral("%1 (%2)").arg(screen.name, screen.variants.join(QStringLiteral(", ")));
        for (const QString &f : screen.faults) {
            bool expected = false;
            for (const auto &[form, start] : kExpectedFaults) {
                if (name == QLatin1String(form) && f.contains(QLatin1String(start))) {
                    expected = true;
                    expectedSeen << QLatin1String(form) + QLatin1Char('/') + QLatin1String(start);
                }
            }
            if (!expected)
                faults << name + QStringLiteral(": ") + f;
        }
    }
    std::cout << "Screens opened at " << m_screen.width() << "x" << m_screen.height() << " in language "
              << GetParam() << " (" << opened.size() << "), pictures in " << qPrintable(m_folder) << ":\n  "
              << qPrintable(opened.join(QStringLiteral("\n  "))) << std::endl;
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << qPrintable(faults.join(QLatin1Char('\n')));
    for (const auto &[form, start] : kExpectedFaults) {
        if (*form) {
            EXPECT_TRUE(expectedSeen.contains(QLatin1String(form) + QLatin1Char('/') + QLatin1String(start)))
                << "expected fault no longer seen (take it off the list): " << form << ": " << start;
        }
    }
}

// The check itself: a clean window passes, and each kind of fault, built
// into a small window, is found.
TEST(ScreenInspector, FindsEachKindOfFault)
{
    using Build = std::function<void(QDialog &)>;
    auto field = [](QDialog &d, QWidget *w, const QString &label = QStringLiteral("Name")) {
        auto *l = new QLabel(label, &d);
        l->setBuddy(w);
        d.layout()->addWidget(l);
        d.layout()->addWidget(w);
    };
    auto grid = [](QDialog &d, const QString &header) {
        auto *t = new QTableWidget(2, 1, &d);
        t->setHorizontalHeaderLabels({header});
        d.layout()->addWidget(t);
        return t;
    };
    struct Case
    {
        const char *what;
        Build build;
        const char *fault;   // empty: none expected
    };
    const Case cases[] = {
        {"clean", [&](QDialog &d) { field(d, new QLineEdit(&d)); grid(d, QStringLiteral("Name")); }, ""},
        {"bare id", [&](QDialog &d) { field(d, new QLineEdit(&d), QStringLiteral("TAS51001002")); }, "bare id TAS51001002"},
        {"field name header", [&](QDialog &d) { grid(d, QStringLiteral("T510_001")); }, "bare id T510_001"},
        {"mnemonic header", [&](QDialog &d) { grid(d, QStringLiteral("&User")); }, "mnemonic shown"},
        {"empty label", [&](QDialog &d) { field(d, new QLineEdit(&d), QString()); }, "with an empty text"},
        {"squeezed box", [&](QDialog &d) { auto *e = new QLineEdit(&d); e->setFixedWidth(20); field(d, e); }, "is 20x"},
        {"flat grid", [&](QDialog &d) { grid(d, QStringLiteral("Name"))->setFixedHeight(40); }, "less than"},
        {"cut date", [&](QDialog &d) {
             auto *e = new QDateEdit(QDate(2024, 12, 28), &d);
             e->setFixedWidth(50);
             field(d, e);
         }, "cuts \""},
        {"cut label", [&](QDialog &d) {
             auto *l = new QLabel(QStringLiteral("A label much longer than its room"), &d);
             l->setFixedWidth(40);
             d.layout()->addWidget(l);
         }, "cut off"},
        {"covered", [&](QDialog &d) {
             QTableWidget *t = grid(d, QStringLiteral("Name"));
             auto *cover = new QLabel(QStringLiteral("cover"), &d);
             cover->setGeometry(20, 20, 120, 80);
             Q_UNUSED(t);
         }, "covered by"},
        {"outside", [&](QDialog &d) {
             auto *e = new QLineEdit(&d);
             e->setGeometry(350, 10, 100, 24);
         }, "reaches outside"},
        {"tool bar", [&](QDialog &d) {
             auto *bar = new QToolBar(&d);
             for (int i = 0; i < 12; ++i)
                 bar->addAction(QStringLiteral("Action %1").arg(i));
             d.layout()->setMenuBar(bar);
         }, "extension"},
        {"too large", [&](QDialog &d) { d.setMinimumSize(1100, 300); }, "larger than the screen"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDialog d;
        d.setWindowTitle(QStringLiteral("Window"));
        new QVBoxLayout(&d);
        c.build(d);
        d.resize(400, 300);
        d.show();
        QApplication::processEvents();
        const QStringList faults = Inspector(&d, QRect(0, 0, 1024, 700)).run();
        if (!*c.fault)
            EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(QLatin1Char('\n')));
        else
            EXPECT_TRUE(faults.join(QLatin1Char('\n')).contains(QLatin1String(c.fault)))
                << qPrintable(faults.join(QLatin1Char('\n')));
    }
}

std::string languageName(const ::testing::TestParamInfo<int> &info)
{
    switch (info.param) {
    case ck::LangSimplifiedChinese: return "SimplifiedChinese";
    case ck::LangTraditionalChinese: return "TraditionalChinese";
    default: return "English";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenCheck,
                         ::testing::Values(int(ck::LangSimplifiedChinese), int(ck::LangTraditionalChinese),
                                           int(ck::LangEnglish)),
                         languageName);

} // namespace
