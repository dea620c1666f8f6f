// The pass against real account sets on both engines: purge, generation,
// mailing to a loopback SMTP server, and the catalogue walk.
#include "SmtpTestServer.h"

#include "controller/AlertGenerator.h"
#include "controller/AlertMailer.h"
#include "controller/SessionList.h"
#include "controller/TscPass.h"
#include "controller/TscTexts.h"
#include "corekit/accountset/AccountSchema.h"
#include "corekit/accountset/Catalogue.h"
#include "corekit/accountset/SchemaBuilder.h"
#include "corekit/base/Dialect.h"
#include "corekit/testsupport/TestDb.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>

#include <gtest/gtest.h>

using namespace ck;

namespace {

// The SYS tables come from the real schema, so the tests follow it when it changes. The two ALT
// tables stand for business data. They share the column A100_002 on purpose, and A100_004 is wide
// enough for a note longer than the 255 characters an alert text may have.
void createTables(Connection &db)
{
    SchemaModel model;
    // The result of the lookup is dereferenced at once, so each name here must exist in the
    // standard schema.
    for (const char *name : {"SYS500A", "SYS500E", "SYS910", "SYS910A", "SYS910B"})
        model.addTable(*AccountSchema::standard().model().table(QString::fromLatin1(name)));
    model.parse(QStringLiteral("table ALT100\n"
                               "  A100_001 autoinc\n"
                               "  A100_002 string(30)\n"
                               "  A100_003 int\n"
                               "  A100_004 string(400)\n"
                               "table ALT200\n"
                               "  A200_001 int\n"
                               "  A100_002 string(30)\n"),
                QStringLiteral("alt.ddm"));
    SchemaBuilder::createTables(db, model);
}

// An empty or null mail address is allowed and makes a user who cannot be mailed.
void addUser(Connection &db, int id, const QString &name, const QString &mail)
{
    db.exec(QStringLiteral("insert into SYS500A (S500A_001,S500A_002,S500A_007) values (?,?,?)"), {id, name, mail});
}

// Returns the number the database gave the new row, which addRecipient() needs to link to it. The
// tables, template and condition are stored unchecked, so a test can plant faulty ones.
qint64 addDefinition(Connection &db, const QString &name, const QString &templ, const QString &condition,
                     const QString &tables = QStringLiteral("ALT100"))
{
    return db.insert(QStringLiteral("insert into SYS910A (S910A_002,S910A_005,S910A_006,S910A_007,S910A_008) "
                                    "values (?,?,'',?,?)"),
                     {name, tables, templ, condition}, QStringLiteral("S910A_001"));
}

// One row links one user to one definition. With mail false the alert is still stored for the user
// but is not one to be sent. Type and time decide when it falls due, and language chooses the
// charset and fixed texts of the mail.
void addRecipient(Connection &db, qint64 def, int user, bool mail, int type, int time, int language)
{
    db.exec(QStringLiteral("insert into SYS910B (S910B_001,S910B_002,S910B_003,S910B_004,S910B_005,S910B_006,"
                           "S910B_007) values (?,?,?,0,?,?,?)"),
            {def, user, mail, type, time, language});
}

// The key is left to the database. A note that is not given goes in as a null string.
void addItem(Connection &db, const QString &code, int qty, const QString &note = QString())
{
    db.exec(QStringLiteral("insert into ALT100 (A100_002,A100_003,A100_004) values (?,?,?)"), {code, qty, note});
}

// Asks the database for the time, so the rows and the comparison use one clock even when the
// server runs on another machine. The value can arrive as text or as a date, depending on the
// engine, and is brought to one type here.
QDateTime serverNow(Connection &db)
{
    return Dialect::toDateTime(db.value(QStringLiteral("select getdate()")));
}

// The condition is pasted into the statement as it is, so callers pass SQL text and quote their
// own literals. The default counts the whole table.
int count(Connection &db, const QString &where = QStringLiteral("1=1"))
{
    return db.value(QStringLiteral("select count(*) from SYS910 where ") + where).toInt();
}

// Language 0 gets the simplified texts and any other number the traditional ones, English readers
// included. The spaces in the first text put its second heading above the alert texts, which start
// 21 columns in.
MailTexts texts(int language)
{
    if (language == 0)
        return {QStringLiteral("预警时间             预警内容"), QStringLiteral("注：本邮件由系统自动发送")};
    return {QStringLiteral("預警時間             預警內容"), QStringLiteral("註：本郵件由系統自動發送")};
}

TscSettings mailSettings(const SmtpTestServer &server)
{
    TscSettings s;
    s.smtp = QStringLiteral("127.0.0.1");
    s.port = server.port();
    s.address = QStringLiteral("alerts@example.com");
    s.user = QString::fromLatin1(server.user);
    s.pass = QString::fromLatin1(server.password);
    return s;
}

// A condition that never finishes: it counts an endless recursion.
const QString kEndless = QStringLiteral(
    "(with recursive r(n) as (select 1 union all select n + 1 from r) select count(*) from r) > 0");

// Gives every test a database with empty tables, on the engine the parameter names.
class AlertDbTest : public test::DbTest
{
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // A skip in the base SetUp() returns from that function alone, and this one would carry
        // on. Without the check the tables would be created on a connection that was never opened.
        if (IsSkipped())
            return;
        createTables(conn());
    }
};

} // namespace

TEST_P(AlertDbTest, PurgeIsExactToTheSecond)
{
    addUser(conn(), 1, QStringLiteral("old"), {});
    addUser(conn(), 2, QStringLiteral("fresh"), {});
    addUser(conn(), 3, QStringLiteral("never"), {});
    // The purge takes its time as an argument, so a fixed one lets the rows sit exactly on the
    // limit without a race against the clock.
    const QDateTime now(QDate(2024, 5, 1), QTime(12, 0, 0));
    const QString insert = QStringLiteral("insert into SYS500E (S500E_001,S500E_002,S500E_003,S500E_004,S500E_005,"
                                          "S500E_006) values (?,?,?,'10.0.0.1','pc',?)");
    conn().exec(insert, {1, now.addSecs(-3600), now.addSecs(-180), 0});    // exactly ONLINE: purged
    conn().exec(insert, {2, now.addSecs(-3600), now.addSecs(-179), 1});    // one second less: kept
    conn().exec(insert, {3, now.addSecs(-3600), QVariant(), 0});           // never refreshed: purged
    conn().exec(insert, {9, now.addSecs(-10), now.addSecs(-10), 0});       // no user row: kept, not listed

    // Two rows go: the one idle for exactly 180 seconds and the one without a refresh time. At 179
    // seconds a session stays, so the limit itself already counts as too old.
    EXPECT_EQ(PurgeSessions(conn(), now, 180), 2);
    // The list takes its names from the user table. The session of user 9 has no match there, so
    // it is missing from the list although its row is still stored.
    const QList<SessionRow> rows = ReadSessions(conn());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).userName, QStringLiteral("fresh"));
    EXPECT_EQ(rows.at(0).last, now.addSecs(-179));
    EXPECT_EQ(rows.at(0).state, 1);
    // The second row is that of user 9, which shows that being unlisted is not the same as being
    // purged.
    EXPECT_EQ(conn().value(QStringLiteral("select count(*) from SYS500E")).toInt(), 2);
}

TEST_P(AlertDbTest, GeneratesEachTextOnceAcrossPasses)
{
    addUser(conn(), 1, QStringLiteral("u1"), QStringLiteral("a@example.com"));
    addUser(conn(), 2, QStringLiteral("u2"), QStringLiteral("b@example.com"));
    addItem(conn(), QStringLiteral("A1"), 1);
    addItem(conn(), QStringLiteral("A1"), 2);       // same text as the row before
    addItem(conn(), QStringLiteral("B2"), 3);
    addItem(conn(), QStringLiteral("C3"), 50);      // does not match
    // The condition matches three rows, A1 twice and B2, but the two A1 rows give the same text.
    // Two distinct texts remain.
    const qint64 low = addDefinition(conn(), QStringLiteral("Low"), QStringLiteral("Item [ALT100.A100_002] is low"),
                                     QStringLiteral("[ALT100.A100_003] < 10"));
    // The first recipient gets mail at once. The second gets none, with type 3, time 0 and
    // language 1, values that are read back from the stored row further down.
    addRecipient(conn(), low, 1, true, 0, 0, 0);
    addRecipient(conn(), low, 2, false, 3, 0, 1);
    // Same name and template: its texts are those of "Low", so it stores nothing.
    const qint64 twin = addDefinition(conn(), QStringLiteral("Low"), QStringLiteral("Item [ALT100.A100_002] is low"),
                                      QStringLiteral("[ALT100.A100_003] < 100"));
    // The twin's wider condition also takes in C3 with its quantity of 50, so that one text is new
    // while A1 and B2 are already stored under the same wording.
    addRecipient(conn(), twin, 1, true, 0, 0, 0);
    // Without recipients nothing is stored.
    addDefinition(conn(), QStringLiteral("Nobody"), QStringLiteral("[ALT100.A100_002]"), QStringLiteral("1=1"));

    // Two times go in and serve different ends: now is the base for the due date, clock is what
    // the row shows as its time. They differ by two seconds so that a mix-up would show.
    const QDateTime now(QDate(2024, 1, 31), QTime(10, 0, 0));
    const QDateTime clock(QDate(2024, 1, 31), QTime(9, 59, 58));
    GenerateResult r = GenerateAlerts(conn(), now, clock);
    EXPECT_TRUE(r.failures.isEmpty());
    // A text counts once here however many users receive it, while inserted counts rows: two texts
    // for two recipients, and one text for the twin's single recipient, make five.
    EXPECT_EQ(r.newTexts, 2 + 1);          // A1, B2 of Low; C3 of the twin
    EXPECT_EQ(r.inserted, 2 * 2 + 1);
    EXPECT_EQ(count(conn(), QStringLiteral("S910_003='Low: Item [A1] is low'")), 2);
    EXPECT_EQ(count(conn(), QStringLiteral("S910_001=") + QString::number(twin)), 1);

    // Picks the B2 row of user 2, whose settings differ from the defaults, so that a column filled
    // from the wrong field would be noticed.
    const QVariantList row = conn().row(
        QStringLiteral("select S910_002,S910_005,S910_006,S910_007,S910_008,S910_011,S910_012 from SYS910 "
                       "where S910_003='Low: Item [B2] is low' and S910_005=2"));
    ASSERT_EQ(row.size(), 7);
    // The engines return a date column either as text or as a date value. Parsing is tried first,
    // and when it gives nothing valid the value is converted directly.
    EXPECT_EQ(Dialect::parseDateTime(row.at(0).toString()).isValid() ? Dialect::parseDateTime(row.at(0).toString())
                                                                      : row.at(0).toDateTime(),
              clock);
    // A new row starts with read state 1. The two zeros after it are the mail choice of this
    // recipient and the mark for mails already sent.
    EXPECT_EQ(row.at(2).toInt(), 1);
    EXPECT_EQ(row.at(3).toInt(), 0);
    EXPECT_EQ(row.at(4).toInt(), 0);
    const QDateTime due = row.at(5).typeId() == QMetaType::QDateTime ? row.at(5).toDateTime()
                                                                     : Dialect::parseDateTime(row.at(5).toString());
    // Type 3 with time 0 asks for the last day of the following month, so 31 January leads to 29
    // February in this leap year.
    EXPECT_EQ(due, QDateTime(QDate(2024, 2, 29), QTime(0, 0)));   // monthly, month end
    EXPECT_EQ(row.at(6).toInt(), 1);

    // A second pass finds nothing new; a changed value gives a new text.
    r = GenerateAlerts(conn(), now, clock);
    // Nothing in the business data changed, so each text is found in SYS910 and no row is added.
    EXPECT_EQ(r.inserted, 0);
    // The text is what identifies an alert. Changing the value behind it makes a new one, and the
    // row with the old text stays.
    conn().exec(QStringLiteral("update ALT100 set A100_002='B9' where A100_002='B2'"));
    r = GenerateAlerts(conn(), now, clock);
    EXPECT_EQ(r.inserted, 2);
    // Five rows from the first pass and two for B9, one per recipient. The twin adds none, because
    // its B9 text has the same wording.
    EXPECT_EQ(count(conn()), 7);
}

// Texts go to the engine as a list in one statement: quotes, backslashes and
// control characters come back as they were, and a second pass finds them
// all stored.
TEST_P(AlertDbTest, TextsOfEveryCharacterAreStoredOnceAndFoundAgain)
{
    // No mail address is needed, as this test looks at the stored texts alone.
    addUser(conn(), 1, QStringLiteral("u1"), {});
    // These are the characters that need care when texts travel as one list: quotes, backslashes
    // and control characters have to be escaped there. The backslash sample includes what looks
    // like an escape sequence and must not turn into the letter it would stand for.
    QStringList notes{QStringLiteral("say \"hi\""), QStringLiteral("back\\slash \\u0041"), QStringLiteral("tab\there"),
                      QStringLiteral("two\nlines"), QStringLiteral("bell") + QChar(7) + QChar(0x1f),
                      QStringLiteral("库存 ünï [x]"), QStringLiteral("plain")};
    // PostgreSQL text cannot hold NUL; SQLite's texts can, and go row by row.
    if (conn().kind() == DbKind::Embedded)
        notes.append(QStringLiteral("nul") + QChar(0) + QStringLiteral("inside"));
    for (const QString &note : std::as_const(notes))
        addItem(conn(), QStringLiteral("A"), 1, note);
    const qint64 def = addDefinition(conn(), QStringLiteral("N"), QStringLiteral("<[ALT100.A100_004]>"),
                                     QStringLiteral("1=1"));
    addRecipient(conn(), def, 1, false, 0, 0, 0);
    const QDateTime now = serverNow(conn());
    GenerateResult r = GenerateAlerts(conn(), now, now);
    EXPECT_TRUE(r.failures.isEmpty());
    // One recipient and one distinct text per note, so rows and notes are equal in number.
    EXPECT_EQ(r.inserted, notes.size());
    QStringList expected;
    for (const QString &note : std::as_const(notes))
        expected.append(QStringLiteral("N: <[") + note + QStringLiteral("]>"));   // a token keeps its brackets
    QStringList stored;
    for (const QVariant &v : conn().column(QStringLiteral("select S910_003 from SYS910")))
        stored.append(v.toString());
    // The query has no order, so both lists are sorted before they are compared.
    expected.sort();
    stored.sort();
    EXPECT_EQ(stored, expected);
    r = GenerateAlerts(conn(), now, now);
    // No memory is passed in, so the second pass has to ask the database about every text again.
    // Had one come back altered, it would not be found and would be stored twice.
    EXPECT_EQ(r.lookedUp, notes.size());
    EXPECT_EQ(r.inserted, 0);
}

// The rows of all definitions go in together; when one definition's insert
// fails, only its rows are lost, on every pass until it is mended.
TEST_P(AlertDbTest, AFailingInsertLosesOnlyItsDefinitionsRows)
{
    addUser(conn(), 1, QStringLiteral("u1"), {});
    addItem(conn(), QStringLiteral("A1"), 1);
    addItem(conn(), QStringLiteral("B2"), 2);
    // The faulty definition stands between two good ones. This shows that the rows before it are
    // kept and those after it still go in.
    const qint64 first = addDefinition(conn(), QStringLiteral("First"), QStringLiteral("[ALT100.A100_002]"),
                                       QStringLiteral("1=1"));
    const qint64 bad = addDefinition(conn(), QStringLiteral("Bad"), QStringLiteral("bad [ALT100.A100_002]"),
                                     QStringLiteral("1=1"));
    const qint64 last = addDefinition(conn(), QStringLiteral("Last"), QStringLiteral("last [ALT100.A100_002]"),
                                      QStringLiteral("1=1"));
    for (const qint64 def : {first, bad, last})
        addRecipient(conn(), def, 1, false, 0, 0, 0);
    const QString id = QString::number(bad);
    // A trigger makes the insert fail inside the database, after the definition has been read and
    // its texts built without complaint. The engines need different wording for it, but both
    // refuse rows by the definition's number and raise the same word.
    if (conn().kind() == DbKind::Embedded) {
        conn().execBatch(QStringLiteral("create trigger NoBad before insert on SYS910 when new.S910_001=") + id
                         + QStringLiteral(" begin select raise(abort,'refused'); end"));
    } else {
        conn().execBatch(QStringLiteral("create function no_bad() returns trigger language plpgsql as $$ begin "
                                        "if new.s910_001=")
                         + id
                         + QStringLiteral(" then raise exception 'refused'; end if; return new; end $$;"
                                          "create trigger NoBad before insert on SYS910 for each row execute "
                                          "function no_bad()"));
    }
    const QDateTime now = serverNow(conn());
    // The memory is shared by both passes. If it noted texts before their insert succeeded, the
    // second pass would take the failed ones for stored and report nothing.
    StoredTexts memory;
    for (int pass = 0; pass < 2; ++pass) {
        const GenerateResult r = GenerateAlerts(conn(), now, now, &memory);
        // Stops on any other number, because the lines below read the first entry.
        ASSERT_EQ(r.failures.size(), 1);
        EXPECT_EQ(r.failures.at(0).name, QStringLiteral("Bad"));
        EXPECT_TRUE(r.failures.at(0).error.contains(QStringLiteral("refused"))) << r.failures.at(0).error.toStdString();
        // The two good definitions store two texts each in the first pass, which gives four. In
        // the second these are known, while the bad one is tried and fails again.
        EXPECT_EQ(r.inserted, pass == 0 ? 4 : 0);
        EXPECT_EQ(count(conn(), QStringLiteral("S910_001=") + id), 0);
        EXPECT_EQ(count(conn()), 4);
    }
}

TEST_P(AlertDbTest, FaultyDefinitionsAreSkippedAndConditionsCannotWrite)
{
    addUser(conn(), 1, QStringLiteral("u1"), QStringLiteral("a@example.com"));
    addItem(conn(), QStringLiteral("A1"), 1, QString(300, QChar(0x5e93)));   // a text longer than 255
    struct Def
    {
        const char *name, *templ, *condition, *tables;
    };
    // The first four fail in different ways: a second statement behind the condition, a token for
    // a column that does not exist, a table list with something other than names, and a table that
    // is missing. The last one is sound and has to run in spite of them.
    const Def defs[] = {
        {"Two", "[ALT100.A100_002]", "1=1; delete from ALT100", "ALT100"},
        {"Missing", "[ALT100.A100_099]", "1=1", "ALT100"},
        {"BadList", "x", "1=1", "ALT100;drop"},
        {"NoTable", "x", "1=1", "ALT999"},
        {"Long", "[ALT100.A100_004]", "[ALT100.A100_003]=1", "ALT100"},
    };
    for (const Def &d : defs) {
        // Each definition gets a recipient, since one without recipients stores nothing and its
        // fault might go unnoticed.
        const qint64 id = addDefinition(conn(), QString::fromLatin1(d.name), QString::fromLatin1(d.templ),
                                        QString::fromLatin1(d.condition), QString::fromLatin1(d.tables));
        addRecipient(conn(), id, 1, true, 0, 0, 0);
    }
    const QDateTime now = serverNow(conn());
    GenerateResult r = GenerateAlerts(conn(), now, now);
    QStringList failed;
    for (const AlertFailure &f : r.failures)
        failed.append(f.name);
    // The failures are expected in the order in which the definitions were added.
    EXPECT_EQ(failed, (QStringList{QStringLiteral("Two"), QStringLiteral("Missing"), QStringLiteral("BadList"),
                                   QStringLiteral("NoTable")}));
    // The row is still there, so the delete hidden in the first condition had no effect.
    EXPECT_EQ(conn().value(QStringLiteral("select count(*) from ALT100")).toInt(), 1);
    // The long text is cut alike for the look-up and the insert: stored once.
    EXPECT_EQ(r.inserted, 1);
    // The prefix "Long: [" takes 7 characters, which leaves room for 248 of the 300 in the note.
    // The closing bracket is cut off with the rest.
    EXPECT_EQ(conn().value(QStringLiteral("select length(S910_003) from SYS910")).toInt(), 255);
    // A look-up with the uncut text would never match the stored one, and a new row would be added
    // on every pass.
    r = GenerateAlerts(conn(), now, now);
    EXPECT_EQ(r.inserted, 0);
    // The connection can still write after the read-only statements.
    addItem(conn(), QStringLiteral("Z9"), 1);
}

TEST_P(AlertDbTest, MailsGroupsAndMarksOnlyAcceptedOnes)
{
    SmtpTestServer server;
    // The server turns down this address alone, so the same run shows accepted and refused mails
    // side by side.
    server.refused.insert("refused@example.com");
    addUser(conn(), 1, QStringLiteral("u1"), QStringLiteral("shared@example.com"));
    addUser(conn(), 2, QStringLiteral("u2"), QStringLiteral("shared@example.com"));
    addUser(conn(), 3, QStringLiteral("u3"), QString());
    addUser(conn(), 4, QStringLiteral("u4"), QStringLiteral("refused@example.com"));
    addUser(conn(), 5, QStringLiteral("u5"), QStringLiteral("tw@example.com"));
    addUser(conn(), 6, QStringLiteral("u6"), QStringLiteral("later@example.com"));
    addItem(conn(), QStringLiteral("A1"), 1);
    addItem(conn(), QStringLiteral("B2"), 2);
    // The name of the definition is also the subject of the mail, so its characters have to
    // survive both the header and the body encoding.
    const qint64 def = addDefinition(conn(), QStringLiteral("库存预警"), QStringLiteral("[ALT100.A100_002]低于安全库存"),
                                     QStringLiteral("[ALT100.A100_003]<10"));
    addRecipient(conn(), def, 1, true, 0, 0, 0);
    addRecipient(conn(), def, 2, true, 0, 0, 0);     // same address, next in order: same mail
    addRecipient(conn(), def, 3, true, 0, 0, 0);     // no address
    addRecipient(conn(), def, 4, true, 0, 0, 0);     // refused by the server
    addRecipient(conn(), def, 5, true, 0, 0, 2);     // English reader: Big5
    addRecipient(conn(), def, 6, true, 2, 0, 0);     // weekly: not due yet
    const QDateTime now = serverNow(conn());
    // The time shown in the mail is fixed so that the body can be compared byte for byte. The due
    // times still start from the server's clock, so alerts to be sent at once are due when the
    // mailer asks.
    GenerateAlerts(conn(), now, QDateTime(QDate(2024, 6, 1), QTime(8, 30, 0)));
    // Two items for six recipients. The mail checks below divide up these twelve rows.
    ASSERT_EQ(count(conn()), 12);

    CurlMailTransport transport(mailSettings(server));
    MailerOptions options;
    // The sender is set here as well as in the transport's settings, because the mailer composes
    // the message from its own options.
    options.from = QStringLiteral("alerts@example.com");
    options.texts = texts;
    // The time is read again and cannot lie before the due times just stored, so the alerts of
    // type 0 are ready while the weekly ones still wait.
    MailOutcome out = MailDueAlerts(conn(), serverNow(conn()), transport, options);
    EXPECT_FALSE(out.serverFailed);
    // Users 1 and 2 share an address and so get one mail with four rows, and user 5 gets one with
    // two. That makes two mails for six rows.
    EXPECT_EQ(out.mails, 2);
    EXPECT_EQ(out.rows, 6);
    // A missing address is noticed before anything is sent, a refusal comes from the server. Both
    // are reported without stopping the others, and the weekly rows are no problem at all, merely
    // not due.
    ASSERT_EQ(out.problems.size(), 2);
    EXPECT_EQ(out.problems.at(0).kind, MailProblem::NoAddress);
    EXPECT_EQ(out.problems.at(0).user, 3);
    EXPECT_EQ(out.problems.at(1).kind, MailProblem::Refused);
    EXPECT_EQ(out.problems.at(1).address, QStringLiteral("refused@example.com"));

    ASSERT_EQ(server.mails.size(), 2);
    EXPECT_EQ(server.mails.at(0).to, QList<QByteArray>{"shared@example.com"});
    EXPECT_EQ(server.mails.at(1).to, QList<QByteArray>{"tw@example.com"});
    // The GBK mail: six fixed lines around the four rows of u1 and u2.
    const QByteArray sep = QByteArray(19, '=') + "  " + QByteArray(67, '=');
    // The heading has 8 bytes in GBK, and 13 spaces bring it to 21, the column where the alert
    // texts begin.
    QByteArray gbk = sep + "\r\n" + QByteArray::fromHex("d4a4beafcab1bce4") + QByteArray(13, ' ')
        + QByteArray::fromHex("d4a4beafc4dac8dd") + "\r\n" + sep + "\r\n";
    const QByteArray line = "2024-06-01 08:30:00  " + QByteArray::fromHex("bfe2b4e6d4a4beaf") + ": [";
    const QByteArray tail = "]" + QByteArray::fromHex("b5cdd3dab0b2c8abbfe2b4e6") + "\r\n";
    // The rows of user 1 come first, then those of user 2, so the reader of a shared address sees
    // each alert twice.
    gbk += line + "A1" + tail + line + "B2" + tail + line + "A1" + tail + line + "B2" + tail;
    gbk += sep + "\r\n" + QByteArray::fromHex("d7a2a3bab1bed3cabcfed3c9cfb5cdb3d7d4b6afb7a2cbcd") + "\r\n";
    EXPECT_EQ(SmtpTestServer::body(server.mails.at(0).data), gbk);
    EXPECT_EQ(SmtpTestServer::decodeWords(SmtpTestServer::header(server.mails.at(0).data, "Subject")),
              QByteArray::fromHex("bfe2b4e6d4a4beaf"));
    // The Big5 mail: the subject and the alert texts in traditional characters.
    const QByteArray big5 = SmtpTestServer::body(server.mails.at(1).data);
    EXPECT_TRUE(big5.contains(QByteArray(QByteArray::fromHex("ae77a673b977c4b5") + ": [A1]"
                                         + QByteArray::fromHex("a743a9f3a677a5feae77a673"))))
        << big5.toHex().constData();
    EXPECT_EQ(SmtpTestServer::decodeWords(SmtpTestServer::header(server.mails.at(1).data, "Subject")),
              QByteArray::fromHex("ae77a673b977c4b5"));

    // The six marked rows are exactly those in the two accepted mails. The rest stay open: user 3
    // without an address, user 4 after the refusal, and user 6 whose time has not come.
    EXPECT_EQ(count(conn(), QStringLiteral("S910_008=1")), 6);
    EXPECT_EQ(count(conn(), QStringLiteral("S910_008=0 and S910_005 in (3,4,6)")), 6);

    // Next pass: only the held-up groups are tried again; nothing is sent twice.
    out = MailDueAlerts(conn(), serverNow(conn()), transport, options);
    EXPECT_EQ(out.mails, 0);
    // The rows of users 3 and 4 were never marked, so they come up again and give the same two
    // problems. This is also how they would go out once the address is put right.
    EXPECT_EQ(out.problems.size(), 2);
    EXPECT_EQ(server.mails.size(), 2);
}

TEST_P(AlertDbTest, FailedServerKeepsRowsForTheNextPass)
{
    SmtpTestServer server;
    addUser(conn(), 1, QStringLiteral("u1"), QStringLiteral("a@example.com"));
    addUser(conn(), 2, QStringLiteral("u2"), QStringLiteral("b@example.com"));
    addItem(conn(), QStringLiteral("A1"), 1);
    const qint64 def = addDefinition(conn(), QStringLiteral("D"), QStringLiteral("[ALT100.A100_002]"), QStringLiteral("1=1"));
    addRecipient(conn(), def, 1, true, 0, 0, 0);
    addRecipient(conn(), def, 2, true, 0, 0, 0);
    // Stores one row for each of two addresses, so there would be a second mail to try if the
    // mailer did not stop after the first failure.
    GenerateAlerts(conn(), serverNow(conn()), serverNow(conn()));

    TscSettings wrong = mailSettings(server);
    // A refused login concerns the server as a whole, so it would hit every mail alike.
    wrong.pass = QStringLiteral("wrong");
    CurlMailTransport denied(wrong);
    MailerOptions options;
    options.texts = texts;
    const MailOutcome out = MailDueAlerts(conn(), serverNow(conn()), denied, options);
    EXPECT_TRUE(out.serverFailed);
    EXPECT_EQ(out.mails, 0);
    // MAIL is the SMTP command that opens a message. Its absence from the record shows that no
    // message was begun after the login failed.
    for (const QByteArray &command : std::as_const(server.commands))
        EXPECT_FALSE(command.startsWith("MAIL")) << "stopped after the refused login";
    // Both rows keep their open mark, which is what makes a later pass with the right password
    // send them.
    EXPECT_EQ(count(conn(), QStringLiteral("S910_008=0")), 2);
}

TEST_P(AlertDbTest, TokensReadTheColumnSelectStarGives)
{
    // Both tables have A100_002: of equal names the last table's column
    // counts, as it always has with "select *".
    addUser(conn(), 1, QStringLiteral("u1"), QStringLiteral("a@example.com"));
    addItem(conn(), QStringLiteral("item"), 1);
    conn().exec(QStringLiteral("insert into ALT200 (A200_001,A100_002) values (1,'other')"));
    struct Case
    {
        const char *tables, *expected;
    };
    // The table written in the token does not decide which column is read. With ALT200 last the
    // shared name gives "other", with ALT100 last it gives "item". The second list also has a
    // space after its comma, which must be accepted.
    const Case cases[] = {{"ALT100,ALT200", "N: [other] [1]"}, {"ALT200, ALT100", "N: [item] [1]"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tables);
        // Both cases work in one database. An old definition left in place would run again beside
        // the new one, and its rows would spoil the count at the end.
        conn().exec(QStringLiteral("delete from SYS910"));
        conn().exec(QStringLiteral("delete from SYS910B"));
        conn().exec(QStringLiteral("delete from SYS910A"));
        const qint64 def = addDefinition(conn(), QStringLiteral("N"), QStringLiteral("[ALT100.A100_002] [ALT200.A200_001]"),
                                         QStringLiteral("[ALT100.A100_003] < 10"), QString::fromLatin1(c.tables));
        addRecipient(conn(), def, 1, true, 0, 0, 0);
        const GenerateResult r = GenerateAlerts(conn(), serverNow(conn()), serverNow(conn()));
        EXPECT_TRUE(r.failures.isEmpty());
        // value(0) gives an empty value if nothing was stored, so the comparison fails with a
        // readable message instead of reading past the end.
        EXPECT_EQ(conn().column(QStringLiteral("select S910_003 from SYS910")).value(0).toString().toStdString(),
                  c.expected);
        EXPECT_EQ(count(conn()), 1);
    }
}

TEST_P(AlertDbTest, RemembersStoredTextsOnlyWhileSys910IsUnchanged)
{
    addUser(conn(), 1, QStringLiteral("u1"), QStringLiteral("a@example.com"));
    for (const char *code : {"A1", "B2", "C3"})
        addItem(conn(), QString::fromLatin1(code), 1);
    const qint64 def = addDefinition(conn(), QStringLiteral("D"), QStringLiteral("[ALT100.A100_002]"), QStringLiteral("1=1"));
    addRecipient(conn(), def, 1, true, 0, 0, 0);
    // The expected look-ups depend on the engine: with SQLite a pass may trust its memory, with
    // PostgreSQL it asks again each time. The inserted rows have to be the same either way.
    const bool remembers = conn().kind() == DbKind::Embedded;   // no sure sign of change on PostgreSQL

    StoredTexts memory;
    const QDateTime now = serverNow(conn());
    GenerateResult r = GenerateAlerts(conn(), now, now, &memory);
    EXPECT_EQ(r.inserted, 3);
    // The memory is still empty, so the first pass has to look up all three texts on both engines.
    EXPECT_EQ(r.lookedUp, 3);

    // Another session changes something; the next pass sees it or keeps
    // trusting what it remembers.
    Connection other;
    // The change has to come from a second connection, since a check that noticed only this
    // connection's own writes would pass otherwise.
    db().openAnother(other);
    struct Case
    {
        const char *what, *sql;
        int lookedUp, inserted;
    };
    // The cases build on one another and share the memory. Deleting one row and adding another
    // leaves the number of rows as it was, so a plain count would miss it. The last case expects
    // no look-ups on SQLite, which shows that the pass before it filled the memory again and that
    // an update of the read state does not void it.
    const Case cases[] = {
        {"nothing", nullptr, remembers ? 0 : 3, 0},
        {"another table", "insert into SYS500E (S500E_001,S500E_006) values (7,0)", remembers ? 0 : 3, 0},
        {"a stored text deleted", "delete from SYS910 where S910_003='D: [B2]'", 3, 1},
        {"a row deleted, another added", "delete from SYS910 where S910_003='D: [A1]';"
                                         "insert into SYS910 (S910_001,S910_003,S910_005) values (0,'x',1)", 3, 1},
        {"read state set", "update SYS910 set S910_006=2", remembers ? 0 : 3, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.sql) {
            // Each statement is run by itself. The split is a plain one, so the texts above must
            // not hold a semicolon inside a literal.
            for (const QString &statement : QString::fromLatin1(c.sql).split(QLatin1Char(';')))
                other.exec(statement);
        }
        r = GenerateAlerts(conn(), now, now, &memory);
        EXPECT_EQ(r.lookedUp, c.lookedUp);
        EXPECT_EQ(r.inserted, c.inserted);
        // Whatever was deleted is back after the pass. The foreign row was added with definition
        // number 0 and stays out of this count.
        EXPECT_EQ(count(conn(), QStringLiteral("S910_001=") + QString::number(def)), 3);
    }
    other.close();
}

// One more test of this fixture follows below. googletest joins tests and instantiations when it
// registers them at start-up, so their order in the source does not matter.
VE_INSTANTIATE_DB_TEST(AlertDbTest);

namespace {

// A condition that cannot finish in time, and one giving more rows than a
// pass takes, are stopped and reported by name; the others still run.
TEST_P(AlertDbTest, ConditionsAreStoppedByTimeAndRows)
{
    addUser(conn(), 1, QStringLiteral("u1"), QStringLiteral("a@example.com"));
    // Fills ALT200 with 60 rows in one statement. Together with the 60 items below, two tables
    // without a joining condition give 60 x 60 = 3600 rows, well above the limit set further down.
    conn().exec(QStringLiteral("insert into ALT200 (A200_001,A100_002) with recursive s(n) as "
                               "(select 1 union all select n + 1 from s where n < 60) select n, 'B' from s"));
    for (int i = 1; i <= 60; ++i)
        addItem(conn(), QStringLiteral("A%1").arg(i), i);
    struct Def
    {
        QString name, templ, condition, tables;
    };
    // The good definition comes last, so it can store its row only if the two before it were
    // stopped and the connection was usable again.
    const Def defs[] = {
        {QStringLiteral("Endless"), QStringLiteral("x"), kEndless, QStringLiteral("ALT100")},
        {QStringLiteral("Flood"), QStringLiteral("[ALT100.A100_003] [ALT200.A200_001]"), QStringLiteral("1=1"),
         QStringLiteral("ALT100,ALT200")},
        {QStringLiteral("Fine"), QStringLiteral("[ALT100.A100_002]"), QStringLiteral("[ALT100.A100_003]=7"),
         QStringLiteral("ALT100")},
    };
    for (const Def &d : defs)
        addRecipient(conn(), addDefinition(conn(), d.name, d.templ, d.condition, d.tables), 1, false, 0, 0, 0);

    ConditionLimits limits;
    // Small limits keep the test short. The time is long enough for the two definitions that do
    // finish or run into the row limit.
    limits.timeMs = 1500;
    limits.maxRows = 1000;
    QElapsedTimer clock;
    clock.start();
    const QDateTime now = serverNow(conn());
    const GenerateResult r = GenerateAlerts(conn(), now, now, nullptr, limits);
    // The bound is far above the 1.5 seconds allowed and scaled for slow machines. It is there to
    // catch a condition that was not stopped, not to measure speed.
    EXPECT_LT(clock.elapsed(), test::scaledMs(30000));
    ASSERT_EQ(r.failures.size(), 2);
    EXPECT_EQ(r.failures.at(0).name, QStringLiteral("Endless"));
    // The message gives whole seconds, so 1500 ms appear as 2. The expected text is built from the
    // same text id and arguments, which keeps the test independent of the wording.
    EXPECT_EQ(r.failures.at(0).error,
              DbError::fromTextId(QString::fromLatin1(kConditionTimeUp), {QStringLiteral("2")}).message());
    EXPECT_EQ(r.failures.at(1).name, QStringLiteral("Flood"));
    // The message names the limit of 1000, not the number of rows the condition would have given.
    EXPECT_EQ(r.failures.at(1).error,
              DbError::fromTextId(QString::fromLatin1(kConditionTooMany), {QStringLiteral("1000")}).message());
    // The one row is that of "Fine", whose condition matches the single item with quantity 7.
    // Nothing of the first 1000 rows of "Flood" was kept.
    EXPECT_EQ(r.inserted, 1);
    EXPECT_EQ(count(conn()), 1);
    // The connection is whole afterwards.
    addItem(conn(), QStringLiteral("Z9"), 1);
}

// The parameter chooses the engine of the first account set; other sets in these tests are on
// SQLite. There is no SetUp(), so each test checks by itself whether PostgreSQL can be reached.
class CataloguePassTest : public ::testing::TestWithParam<DbKind>
{
};

// Two users with a session each (one idle), one definition mailing both.
void seedAccountSet(Connection &db, const QString &item)
{
    // The caller hands over a fresh database, because the tables are created here and the users
    // get fixed numbers.
    createTables(db);
    addUser(db, 1, QStringLiteral("idle"), QStringLiteral("idle@example.com"));
    addUser(db, 2, QStringLiteral("busy"), QStringLiteral("busy@example.com"));
    const QDateTime now = serverNow(db);
    const QString insert = QStringLiteral("insert into SYS500E (S500E_001,S500E_002,S500E_003,S500E_006) values (?,?,?,0)");
    // An hour without a refresh is far beyond the default limit of 180 seconds and five seconds
    // are well within it, so a pass purges the first session and lists the second.
    db.exec(insert, {1, now.addSecs(-4000), now.addSecs(-3600)});
    db.exec(insert, {2, now.addSecs(-4000), now.addSecs(-5)});
    addItem(db, item, 1);
    // The item code is the part of the text that differs between account sets, so a mail can be
    // traced back to the set it came from.
    const qint64 def = addDefinition(db, QStringLiteral("Stock"), QStringLiteral("[ALT100.A100_002] low"), QStringLiteral("1=1"));
    addRecipient(db, def, 1, true, 0, 0, 0);
    addRecipient(db, def, 2, true, 0, 0, 0);
}

} // namespace

TEST_P(CataloguePassTest, ServesEveryReachableAccountSetOnce)
{
    // Skipped before anything is created, as the test database on the server could not be opened.
    if (GetParam() == DbKind::Server && !test::postgresAvailable())
        GTEST_SKIP() << "VEERP_TEST_PG not set";
    test::TempHome home;
    Connection catalogue;
    openCatalogue(catalogue, home.path());
    test::TestDb alpha(GetParam());
    // The second set is on SQLite whatever the parameter is, so the server run walks a catalogue
    // with both engines in it.
    test::TestDb beta(DbKind::Embedded);
    seedAccountSet(alpha.conn(), QStringLiteral("A1"));
    seedAccountSet(beta.conn(), QStringLiteral("B1"));
    const QString insert = QStringLiteral("insert into VeDatabase (FName,FPath,FType,FHost,FUser,FPass) values (?,?,?,?,?,?)");
    catalogue.exec(insert, {QStringLiteral("Alpha"), alpha.database(), int(GetParam()), alpha.host(), alpha.user(), alpha.password()});
    // The path leads to a file that does not exist and stands between two good entries, so the
    // walk has to get past it.
    catalogue.exec(insert, {QStringLiteral("Broken"), QStringLiteral("Data/missing.db"), 0, QString(), QString(), QString()});
    catalogue.exec(insert, {QStringLiteral("Beta"), beta.database(), 0, QString(), QString(), QString()});

    SmtpTestServer server;
    CurlMailTransport transport(mailSettings(server));
    // Looks up texts by id in the program; here the id itself is returned, so no translations have
    // to be loaded.
    SessionList sessions([](const char *id) { return QString::fromLatin1(id); });
    QList<TscEvent> events;
    // The options hold plain pointers to the catalogue and the transport, and the callback refers
    // to the event list. These are declared before the pass so that they outlive it.
    TscPass::Options options;
    options.homeFolder = home.path();
    options.catalogue = &catalogue;
    options.settings = mailSettings(server);
    options.transport = &transport;
    options.mailTexts = texts;
    options.report = [&](const TscEvent &e) { events.append(e); };
    TscPass pass(options, &sessions);

    PassResult r = pass.run();
    EXPECT_TRUE(r.ran);
    // The unreachable entry is counted apart and is not among the sets served.
    EXPECT_EQ(r.accountSets, 2);
    EXPECT_EQ(r.unreachable, 1);
    // One idle session in each set is purged. Each set also has one text for two recipients, hence
    // four rows and four mails in total.
    EXPECT_EQ(r.purged, 2);
    EXPECT_EQ(r.inserted, 4);
    EXPECT_EQ(r.mails, 4);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.at(0).textId, QStringLiteral("TSC00001009"));
    EXPECT_EQ(events.at(0).args.value(0), QStringLiteral("Broken"));
    // SQLite creates a missing file when it opens a path in its usual mode. A mistyped path would
    // then turn into an empty account set that looks reachable.
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("Data/missing.db"))));   // never created
    ASSERT_EQ(sessions.rowCount(), 2);
    EXPECT_EQ(sessions.entries().at(0).database, QStringLiteral("Alpha"));
    EXPECT_EQ(sessions.entries().at(0).session.userName, QStringLiteral("busy"));
    EXPECT_EQ(sessions.entries().at(1).database, QStringLiteral("Beta"));
    ASSERT_EQ(server.mails.size(), 4);
    // The fourth line of the body is the first alert, after the rule, the heading and the second
    // rule. Dropping 21 characters removes the time and the gap, which differ from run to run.
    QSet<QByteArray> bodies;
    for (const ReceivedMail &m : std::as_const(server.mails))
        bodies.insert(m.to.value(0) + " " + SmtpTestServer::body(m.data).split('\n').value(3).mid(21).trimmed());
    // A set is compared because this test is about who gets which text. The order of the mails is
    // checked in the next test.
    EXPECT_EQ(bodies, (QSet<QByteArray>{"idle@example.com Stock: [A1] low", "busy@example.com Stock: [A1] low",
                                        "idle@example.com Stock: [B1] low", "busy@example.com Stock: [B1] low"}));

    // Logging a session out uses a connection of its own; the pass goes on.
    pass.logout(1, 2);
    // The idle session of this set was purged by the pass and the busy one has just been logged
    // out, so none is left. The list on screen loses its entry without waiting for another pass.
    EXPECT_EQ(alpha.conn().value(QStringLiteral("select count(*) from SYS500E")).toInt(), 0);
    EXPECT_EQ(sessions.rowCount(), 1);

    // The second pass finds nothing new and does not report the broken set again.
    r = pass.run();
    EXPECT_EQ(r.accountSets, 2);
    EXPECT_EQ(r.inserted, 0);
    EXPECT_EQ(r.mails, 0);
    EXPECT_EQ(server.mails.size(), 4);
    // The broken entry failed again but was already reported, so an entry that stays unreachable
    // does not fill the log on every pass.
    EXPECT_EQ(events.size(), 1);
    pass.closeConnections();
}

INSTANTIATE_TEST_SUITE_P(Engines, CataloguePassTest, ::testing::Values(DbKind::Embedded, DbKind::Server),
                         test::engineParamName);

TEST_P(CataloguePassTest, SetsServedSideBySideReportInCatalogueOrder)
{
    if (GetParam() == DbKind::Server && !test::postgresAvailable())
        GTEST_SKIP() << "VEERP_TEST_PG not set";
    test::TempHome home;
    Connection catalogue;
    openCatalogue(catalogue, home.path());
    // S1 on the engine under test, the others on SQLite; "Twin" names S2's
    // database again, S4 has a faulty definition besides its good one.
    std::vector<std::unique_ptr<test::TestDb>> dbs;
    dbs.push_back(std::make_unique<test::TestDb>(GetParam()));
    for (int i = 2; i <= 5; ++i)
        dbs.push_back(std::make_unique<test::TestDb>(DbKind::Embedded));
    for (int i = 0; i < 5; ++i)
        seedAccountSet(dbs.at(size_t(i))->conn(), QStringLiteral("I%1").arg(i + 1));
    // The token names a column that does not exist, so this definition fails while "Stock" in the
    // same set still stores and mails its alerts.
    const qint64 faulty = addDefinition(dbs.at(3)->conn(), QStringLiteral("Faulty"), QStringLiteral("[ALT100.NOPE]"),
                                        QStringLiteral("1=1"));
    addRecipient(dbs.at(3)->conn(), faulty, 1, true, 0, 0, 0);
    const QString insert = QStringLiteral("insert into VeDatabase (FName,FPath,FType,FHost,FUser,FPass) values (?,?,?,?,?,?)");
    // Writes a catalogue entry from a database's own data, for either engine. Called twice with
    // the same database, it makes two entries that lead to one place.
    const auto add = [&](const QString &name, const test::TestDb &db) {
        catalogue.exec(insert, {name, db.database(), int(db.kind()), db.host(), db.user(), db.password()});
    };
    add(QStringLiteral("S1"), *dbs.at(0));
    catalogue.exec(insert, {QStringLiteral("Broken"), QStringLiteral("Data/missing.db"), 0, QString(), QString(), QString()});
    add(QStringLiteral("S2"), *dbs.at(1));
    add(QStringLiteral("S3"), *dbs.at(2));
    add(QStringLiteral("Twin"), *dbs.at(1));
    add(QStringLiteral("S4"), *dbs.at(3));
    add(QStringLiteral("S5"), *dbs.at(4));

    SmtpTestServer server;
    CurlMailTransport transport(mailSettings(server));
    SessionList sessions([](const char *id) { return QString::fromLatin1(id); });
    QList<TscEvent> events;
    TscPass::Options options;
    options.homeFolder = home.path();
    options.catalogue = &catalogue;
    options.settings = mailSettings(server);
    options.transport = &transport;
    options.mailTexts = texts;
    options.report = [&](const TscEvent &e) { events.append(e); };
    // Three workers for seven entries, so sets are served at the same time and may finish in any
    // order. The checks below demand the catalogue's order all the same.
    options.workers = 3;
    TscPass pass(options, &sessions);

    const PassResult r = pass.run();
    EXPECT_EQ(pass.workerCount(), 3);
    // The twin counts as an account set of its own, which makes six besides the broken one.
    EXPECT_EQ(r.accountSets, 6);
    EXPECT_EQ(r.unreachable, 1);
    EXPECT_EQ(r.inserted, 5 * 2);     // the twin finds S2's texts stored
    // Both entries for this database have run, yet it holds one row per recipient. Served at the
    // same moment, they could each have found the texts missing and stored them twice.
    EXPECT_EQ(dbs.at(1)->conn().value(QStringLiteral("select count(*) from SYS910")).toInt(), 2);

    QStringList reported;
    for (const TscEvent &e : std::as_const(events))
        reported.append(e.textId + QLatin1Char(' ') + e.args.value(0));
    // The broken entry is second in the catalogue and S4 is sixth. The order must not depend on
    // which worker was done first.
    EXPECT_EQ(reported, (QStringList{QStringLiteral("TSC00001009 Broken"), QStringLiteral("TSC00001011 S4")}));

    QStringList listed;
    for (const SessionList::Entry &e : sessions.entries())
        listed.append(e.database + QLatin1Char(' ') + e.session.userName);
    // The twin lists the same session again under its own name, since the list goes by catalogue
    // entry and not by database.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("S1 busy"), QStringLiteral("S2 busy"), QStringLiteral("S3 busy"),
                                   QStringLiteral("Twin busy"), QStringLiteral("S4 busy"), QStringLiteral("S5 busy")}));

    // A list this time, not a set, because the order of the mails counts and a doubled mail has to
    // show.
    QList<QByteArray> mailed;
    for (const ReceivedMail &m : std::as_const(server.mails))
        mailed.append(m.to.value(0) + " " + SmtpTestServer::body(m.data).split('\n').value(3).mid(21).trimmed());
    QList<QByteArray> expected;
    // The sets follow the catalogue, and within a set the mail to user 1 comes before that to user
    // 2. The twin adds none, as its alerts are those of S2.
    for (int i = 1; i <= 5; ++i) {
        for (const char *who : {"idle", "busy"})
            expected.append(QByteArray(who) + "@example.com Stock: [I" + QByteArray::number(i) + "] low");
    }
    EXPECT_EQ(mailed, expected);
    pass.closeConnections();
}

// Stop and Exit end a pass at once, even inside a condition that would run
// for minutes; the pass reports nothing of what it cut off and the next one
// runs as usual.
TEST_P(CataloguePassTest, CancelInterruptsARunningCondition)
{
    if (GetParam() == DbKind::Server && !test::postgresAvailable())
        GTEST_SKIP() << "VEERP_TEST_PG not set";
    test::TempHome home;
    Connection catalogue;
    openCatalogue(catalogue, home.path());
    test::TestDb set(GetParam());
    seedAccountSet(set.conn(), QStringLiteral("A1"));
    // It is added after the sound definition of the set, so the pass may already have dealt with
    // that one when it gets stuck here.
    const qint64 endless = addDefinition(set.conn(), QStringLiteral("Endless"), QStringLiteral("x"), kEndless);
    addRecipient(set.conn(), endless, 1, false, 0, 0, 0);
    catalogue.exec(QStringLiteral("insert into VeDatabase (FName,FPath,FType,FHost,FUser,FPass) values (?,?,?,?,?,?)"),
                   {QStringLiteral("Alpha"), set.database(), int(GetParam()), set.host(), set.user(), set.password()});

    QList<TscEvent> events;
    TscPass::Options options;
    options.homeFolder = home.path();
    options.catalogue = &catalogue;
    // Neither a transport nor mail settings are given, so the pass reports the missing mail
    // server. That event is the one the check below lets through.
    options.report = [&](const TscEvent &e) { events.append(e); };
    // Ten minutes, so that the time limit cannot be what ends the condition. If the pass returns
    // early, the cancel did it.
    options.conditionTimeMs = 10 * 60 * 1000;
    TscPass *self = nullptr;
    QElapsedTimer clock;
    // Half a second gives the pass time to get into the condition before it is cancelled. The
    // exchange clears the pointer on first use, so the callback cancels once and leaves the second
    // pass alone.
    options.keepAlive = [&] {
        if (clock.elapsed() > 500 && self)
            std::exchange(self, nullptr)->cancel();
    };
    TscPass pass(options, nullptr);
    // The callback has to be in the options before the pass exists, so it gets the address
    // afterwards. Until then the null pointer keeps it from doing anything.
    self = &pass;
    clock.start();
    const PassResult first = pass.run();
    EXPECT_LT(clock.elapsed(), test::scaledMs(30000));
    // A set that was cut off is not counted as served, even if part of its work was done.
    EXPECT_EQ(first.accountSets, 0);
    for (const TscEvent &e : std::as_const(events))   // nothing but "no mail server"
        EXPECT_EQ(e.textId, QLatin1String(tsc::kNoMailServer)) << qPrintable(e.args.join(QLatin1Char('|')));

    // Without the endless definition the next pass serves the set.
    set.conn().exec(QStringLiteral("delete from SYS910A where S910A_001=?"), {endless});
    // The same pass object is used again, which shows that a cancel ends with the run it was meant
    // for.
    const PassResult second = pass.run();
    EXPECT_EQ(second.accountSets, 1);
    // Two rows for the sound definition, whether the first pass stored them or the second. Had
    // both done so, there would be four.
    EXPECT_EQ(count(set.conn()), 2);
    pass.closeConnections();
}

TEST(CataloguePass, CancelledPassLeavesNothingHalfDone)
{
    test::TempHome home;
    Connection catalogue;
    openCatalogue(catalogue, home.path());
    std::vector<std::unique_ptr<test::TestDb>> dbs;
    for (int i = 1; i <= 4; ++i) {
        dbs.push_back(std::make_unique<test::TestDb>(DbKind::Embedded));
        seedAccountSet(dbs.back()->conn(), QStringLiteral("I%1").arg(i));
        catalogue.exec(QStringLiteral("insert into VeDatabase (FName,FPath,FType) values (?,?,0)"),
                       {QStringLiteral("S%1").arg(i), dbs.back()->database()});
    }
    SessionList sessions([](const char *id) { return QString::fromLatin1(id); });
    TscPass::Options options;
    options.homeFolder = home.path();
    options.catalogue = &catalogue;
    // Fewer workers than sets, so some sets can still be waiting when the cancel comes.
    options.workers = 2;
    TscPass *self = nullptr;
    int calls = 0;
    // The window closes while the pass runs: cancel, and the connections go
    // once the workers are done with them.
    options.keepAlive = [&] {
        // The first call cancels and asks for the connections to be closed while run() is still on
        // the stack. Closing them under a worker that is using them would break it, so the pass
        // has to put that off.
        if (++calls == 1) {
            self->cancel();
            self->closeConnections();
        }
    };
    TscPass pass(options, &sessions);
    // Set before run(), because the callback uses the pointer without checking it.
    self = &pass;
    const PassResult first = pass.run();
    EXPECT_TRUE(first.ran);
    // How many sets were finished before the cancel depends on timing, so any number up to four is
    // right.
    EXPECT_LE(first.accountSets, 4);

    // The callback raises the counter before it compares, so starting from 1 it never meets the
    // condition again and the second pass runs to its end.
    calls = 1;
    const PassResult second = pass.run();
    EXPECT_EQ(second.accountSets, 4);
    // Each set is owed two rows. What the first pass stored is found by the second and not added
    // again, so the two counts sum to eight however the work was divided.
    EXPECT_EQ(first.inserted + second.inserted, 4 * 2);
    // The sum alone could hide one set with too many rows and another with too few, so each
    // database is counted by itself.
    for (const auto &db : dbs)
        EXPECT_EQ(db->conn().value(QStringLiteral("select count(*) from SYS910")).toInt(), 2);
}
