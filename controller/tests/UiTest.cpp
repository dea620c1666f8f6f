// The windows: settings dialog checks, stop question, and the quit request
// of the main program over the local channel.
#include "controller/SessionGrid.h"
#include "controller/TscChannel.h"
#include "controller/TscData.h"
#include "controller/TscMain.h"
#include "controller/TscPar.h"
#include "controller/TscTexts.h"
#include "corekit/accountset/Catalogue.h"
#include "corekit/base/IniFile.h"
#include "corekit/base/Registry.h"
#include "corekit/base/Secrets.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/testsupport/TestDb.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QMimeData>
#include <QtGui/QDropEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <atomic>

using namespace ck;

namespace {

// Gives a test its own home folder, an opened data module and scripted answers in place of message
// boxes. A test acts on a form, then compares boxes() with the sentences expected;
// messages.clear() between steps keeps earlier ones out.
class ControllerUiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first, so that the steps below already run with the configuration folder inside
        // the temporary home.
        setConfigFolder(home.file(QStringLiteral("config")));
        // The program folder: VEERP_BIN_DIR, or bin/ beside the tests folder.
        QString bin = qEnvironmentVariable("VEERP_BIN_DIR");
        if (bin.isEmpty())
            bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
        QFile::copy(QDir(bin).filePath(QStringLiteral("Languages.dat")), home.file(QStringLiteral("Languages.dat")));
        // The catalogue is set up through a connection of its own, which is closed again before
        // data opens the same folder.
        Connection catalogue;
        openCatalogue(catalogue, home.path());
        catalogue.close();
        QString error;
        // A fatal failure here makes googletest skip the test body, so no test runs on a data
        // module that did not open.
        ASSERT_TRUE(data.open(home.path(), LangEnglish, &error)) << error.toStdString();
        messages.setDefaultAnswer(kAnswerYes);
    }
    void TearDown() override
    {
        // Done while home still exists, so the setting does not go on naming this test's folder
        // afterwards.
        setConfigFolder(QString());
    }
    // Looks the sentence up by its id, so the expectations do not repeat the wording.
    QString text(const char *id) { return TextStore::instance().text(QString::fromLatin1(id)); }

    // Declared before data and therefore destroyed after it, as data is opened on this folder.
    test::TempHome home;
    TTSCDM data;
    // The sentences shown, in order.
    QStringList boxes() const
    {
        QStringList out;
        for (const Message &m : messages.messages())
            out << m.text;
        return out;
    }

    ScriptedMessages messages;
};

} // namespace

// Tries one bad value after another and expects one matching message, no acceptance and an
// unchanged file. Good values must then be saved, with the password encrypted in the file and
// readable again through TscSettings.
TEST_F(ControllerUiTest, SettingsDialogRefusesBadValuesAndWritesNothing)
{
    const QString ini = home.file(QStringLiteral("VeTSC.ini"));
    TTscParForm dialog(data, ini);      // creates the file with its defaults
    // Taken after the constructor has created the file, as the state that refused input must leave
    // byte for byte.
    const QByteArray before = [&] { QFile f(ini); f.open(QIODevice::ReadOnly); return f.readAll(); }();

    struct Case
    {
        QLineEdit *field;
        const char *value;
        const char *message;
    };
    // One bad value per field: an interval of zero, letters for a number, a port above the highest
    // possible 65535, and an address without its at sign.
    const Case cases[] = {{dialog.edtAlterTime, "0", tsc::kBadInterval},
                          {dialog.edtOnline, "abc", tsc::kBadOnline},
                          {dialog.edtPort, "70000", tsc::kBadPort},
                          {dialog.edtAddress, "no-at-sign", tsc::kBadAddress}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        dialog.FormCreate();
        // Put back at the end of the pass, so that only one field is bad at a time and exactly one
        // message is due.
        const QString good = c.field->text();
        c.field->setText(QString::fromLatin1(c.value));
        messages.clear();
        dialog.bbtnOkClick();
        EXPECT_EQ(boxes(), QStringList{text(c.message)});
        // Rejected is also the result of a QDialog that was never closed, so this shows that OK
        // did not accept the values.
        EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
        c.field->setText(good);
    }
    QFile f(ini);
    f.open(QIODevice::ReadOnly);
    // One comparison after the loop covers the four refusals together.
    EXPECT_EQ(f.readAll(), before);

    dialog.FormCreate();
    dialog.edtAlterTime->setText(QStringLiteral("30"));
    dialog.edtSmtp->setText(QStringLiteral("mail.example.com"));
    dialog.edtPass->setText(QStringLiteral("secret"));
    messages.clear();
    dialog.bbtnOkClick();
    EXPECT_EQ(boxes(), QStringList{text(tsc::kSettingsSaved)});
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    // Loaded anew from the file, so the checks see what was written and not what the dialog still
    // holds.
    const TscSettings saved = TscSettings::load(ini);
    EXPECT_EQ(saved.time, 30);
    EXPECT_EQ(saved.pass, QStringLiteral("secret"));
    // Reads the raw entry past TscSettings: the line above needs the plain password back, this one
    // needs it unreadable in the file.
    EXPECT_TRUE(Secrets::isEncrypted(IniFile(ini).readString(QStringLiteral("EMAIL"), QStringLiteral("PASS"))));
    // It holds the mail password: nobody else may read it.
    EXPECT_EQ(QFile::permissions(ini) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                         | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    // The mask test above would also pass with no permissions at all, so the owner's right to read
    // is checked separately.
    EXPECT_TRUE(QFile::permissions(ini) & QFileDevice::ReadOwner);
}

// Follows the grid from empty through three ungrouped rows to two groups and back. The drop is
// handed to the event filter directly, so no real drag with the mouse is needed.
TEST_F(ControllerUiTest, SessionGridGroupsByADroppedColumnAndSaysWhenEmpty)
{
    TTscMainForm form(data, nullptr);
    // Keeps a timed pass from running while the test fills the session list itself.
    form.Timer1->stop();
    SessionGrid &grid = *form.dbgSys500E;
    grid.resize(600, 300);
    // Empty: the grid says what to do at its top left.
    const auto inkAtTop = [&] {
        // Text is detected by its pixels: the colour near the right edge counts as background, and
        // differing pixels in the left half of the top 20 rows are counted. More than zero means
        // that something is drawn there.
        const QImage image = grid.view()->viewport()->grab().toImage();
        const QRgb background = image.pixel(image.width() - 1, 2);
        int ink = 0;
        for (int y = 0; y < qMin(20, image.height()); ++y)
            for (int x = 0; x < image.width() / 2; ++x)
                ink += image.pixel(x, y) != background;
        return ink;
    };
    EXPECT_GT(inkAtTop(), 0);
    EXPECT_FALSE(grid.groupPanel()->findChildren<QLabel *>().isEmpty());

    const QDateTime t(QDate(2024, 5, 2), QTime(8, 0));
    form.sessions().merge(1, QStringLiteral("Books"), {{1, QStringLiteral("ann"), t, t, QStringLiteral("10.0.0.1"), QStringLiteral("pc1"), 0},
                                                       {2, QStringLiteral("bob"), t, t, QStringLiteral("10.0.0.2"), QStringLiteral("pc2"), 0}});
    // The entry number 1 and the user ann occur in both databases, yet three rows are due: merging
    // Shop must not replace the entry from Books.
    form.sessions().merge(2, QStringLiteral("Shop"), {{1, QStringLiteral("ann"), t, t, QStringLiteral("10.0.0.1"), QStringLiteral("pc1"), 1}});
    // Fetched once and used to the end, so grouping has to change the rows of this model and not
    // put another in its place.
    QAbstractItemModel *shown = grid.view()->model();
    EXPECT_EQ(shown->rowCount(), 3);

    // A header dropped on the group panel groups by that column.
    QMimeData mime;
    // The dragged column travels as its number in decimal text. The event does not own mime, which
    // therefore has to outlive it.
    mime.setData(SessionGrid::columnMimeType(), QByteArray::number(SessionList::ColDatabase));
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(grid.eventFilter(grid.groupPanel(), &drop));
    EXPECT_EQ(grid.groupColumns(), QList<int>{SessionList::ColDatabase});
    // Stops the test here if the count is wrong, as rows 0 and 1 are read below.
    ASSERT_EQ(shown->rowCount(), 2);
    QStringList groups;
    for (int r = 0; r < 2; ++r)
        groups << shown->index(r, 0).data().toString();
    // Sorting makes the checks independent of the order in which the grid shows its groups.
    groups.sort();
    EXPECT_TRUE(groups.at(0).endsWith(QLatin1String("Books (2)"))) << groups.at(0).toStdString();
    EXPECT_TRUE(groups.at(1).endsWith(QLatin1String("Shop (1)"))) << groups.at(1).toStdString();
    // A group row is no session; a row within a group is.
    const QModelIndex books = shown->index(shown->index(0, 0).data().toString().endsWith(QLatin1String("(2)")) ? 0 : 1, 0);
    // Group rows are top-level rows of the model, and their sessions are children of them.
    grid.view()->setCurrentIndex(books);
    EXPECT_EQ(grid.currentEntry(), -1);
    grid.view()->setCurrentIndex(shown->index(1, 0, books));
    // Has to be fatal: with -1 the at() below would be out of range.
    ASSERT_GE(grid.currentEntry(), 0);
    EXPECT_EQ(form.sessions().entries().at(grid.currentEntry()).database, "Books");
    // The grouped column's button on the panel takes the grouping away.
    const QList<QToolButton *> buttons = grid.groupPanel()->findChildren<QToolButton *>();
    // One grouped column means one button; the fatal check also protects first() from an empty
    // list.
    ASSERT_EQ(buttons.size(), 1);
    buttons.first()->click();
    // Lets work queued by the click run before the grouping is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(grid.groupColumns().isEmpty());
    EXPECT_EQ(shown->rowCount(), 3);
}

// Covers the ways to stop: refusing the question changes nothing, agreeing stops the timer, and a
// QUIT over the channel ends the form without asking.
TEST_F(ControllerUiTest, StopAsksAndQuitRequestEndsTheController)
{
    // Set before the channels are built. The process id keeps test runs going on at the same time
    // from meeting on one name.
    qputenv("VEERP_TSC_CHANNEL", QByteArray("VeTsc-test-") + QByteArray::number(QCoreApplication::applicationPid()));
    TscChannel channel(QDir::currentPath());
    ASSERT_TRUE(channel.listen());
    TscChannel second(QDir::currentPath());
    EXPECT_FALSE(second.listen());      // single instance

    TTscMainForm form(data, &channel);
    EXPECT_TRUE(form.Timer1->isActive());
    EXPECT_EQ(form.Timer1->interval(), 5000);
    // Refuses first, since the fixture's default of Yes would stop the timer at once.
    messages.setDefaultAnswer(kAnswerNo);
    form.ActStopExecute();
    EXPECT_EQ(boxes(), QStringList{text(tsc::kAskStop)});
    // No must also be the preselected answer, so that a careless Enter does not stop the
    // controller.
    EXPECT_TRUE(messages.messages().constLast().defaultNo);
    EXPECT_TRUE(form.Timer1->isActive());
    messages.setDefaultAnswer(kAnswerYes);
    form.ActStopExecute();
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_TRUE(form.ActStart->isEnabled());
    EXPECT_FALSE(form.ActStop->isEnabled());

    // A log-out on an empty list says so and does nothing else.
    messages.clear();
    form.ActLogoutExecute();
    EXPECT_EQ(boxes(), QStringList{text(tsc::kNoRecord)});

    // An empty catalogue: the pass does nothing but note the missing mail server.
    form.Timer1Timer();
    EXPECT_EQ(form.lstEvents->count(), 1);

    // CloseVeTSC: the answer comes without a question once the controller is done.
    messages.clear();
    bool finished = false;
    QObject::connect(&form, &TTscMainForm::finished, [&] { finished = true; });
    // Written by the client thread and read here, hence atomic. The start value -1 tells "never
    // answered" from 0 for a failed request and 1 for success.
    std::atomic<int> asked{-1};
    // Asks from a second thread because the form and the channel live in this one, which has to
    // keep handling events for the answer to come.
    QThread *client = QThread::create([&] { asked = TscChannel::ask(channel.name(), "QUIT", 5000) ? 1 : 0; });
    client->start();
    // Handles events in slices of up to 20 ms instead of blocking in wait(), which would leave the
    // request unanswered.
    while (!client->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A QThread must not be deleted while it is still running, so its end is awaited first.
    client->wait();
    delete client;
    EXPECT_EQ(asked.load(), 1);
    EXPECT_TRUE(finished);
    // The default answer is Yes by now, so a question would be answered silently; only the empty
    // list shows that none was asked.
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_FALSE(form.Timer1->isActive());
    // The variable belongs to the whole process and would otherwise still be set for later tests.
    qunsetenv("VEERP_TSC_CHANNEL");
}
