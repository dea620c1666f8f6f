/*
 * Encrypts short texts into prefixed values and decrypts them with a key kept in a file in the
 * config folder. Encrypting creates the key when there is none, while reading a plain value does
 * not. Success is reported through the ok flag, because an empty text can be either a valid result
 * or a failure. Changing the config folder changes the key, so a value can be read only where its
 * key is.
 */
#include "corekit/base/Registry.h"
#include "corekit/base/Secrets.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Gives each test an empty config folder, so that it starts without a key file and leaves the
// user's own key alone.
class SecretsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ck::setConfigFolder(m_dir.filePath(QStringLiteral("config")));
    }
    void TearDown() override { ck::setConfigFolder({}); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SecretsTest, RoundTripsThroughAPrefixedValue)
{
    // The text mixes non-ASCII letters with quotes, a semicolon and an equals sign, which have a
    // meaning of their own in ini files.
    const QString plain = QStringLiteral("pässwörd 密码 =;\"'");
    bool ok = false;
    const QString stored = ck::Secrets::encrypt(plain, &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$vesec1$")));
    EXPECT_TRUE(ck::Secrets::isEncrypted(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("密码")));
    // A fresh nonce each time: equal passwords do not show as equal values.
    EXPECT_NE(ck::Secrets::encrypt(plain), stored);

    // Set back to false so that the true checked below must come from decrypt and not from the
    // earlier call.
    ok = false;
    EXPECT_EQ(ck::Secrets::decrypt(stored, &ok), plain);
    EXPECT_TRUE(ok);

    // Empty text stays empty and gets no prefix, yet counts as a success.
    EXPECT_EQ(ck::Secrets::encrypt(QString(), &ok), QString());
    EXPECT_TRUE(ok);
}

TEST_F(SecretsTest, PlainValuesOfOldFilesReadAsTheyAre)
{
    bool ok = false;
    EXPECT_EQ(ck::Secrets::decrypt(QStringLiteral("secret"), &ok), QStringLiteral("secret"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(ck::Secrets::decrypt(QString(), &ok), QString());
    EXPECT_TRUE(ok);
    // Reading never creates a key.
    EXPECT_FALSE(QFile::exists(ck::Secrets::keyFilePath()));
}

TEST_F(SecretsTest, DamagedValuesGiveAnEmptyTextAndAFailure)
{
    const QString stored = ck::Secrets::encrypt(QStringLiteral("hunter2"));
    ASSERT_FALSE(stored.isEmpty());
    const QString body = stored.mid(ck::Secrets::Prefix.size());
    QString flipped = stored;
    // The change is made in the middle because the last characters of a base64 text can be padding
    // or carry unused bits. Choosing between A and B makes sure the character really differs.
    const qsizetype mid = ck::Secrets::Prefix.size() + body.size() / 2;
    flipped[mid] = flipped[mid] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');

    // Each value still has the prefix, so none can pass as plain text. The third keeps 20 base64
    // characters, which decode to 15 bytes.
    const QString damaged[] = {
        ck::Secrets::Prefix,                                   // nothing after the prefix
        ck::Secrets::Prefix + QStringLiteral("not base64!!"),
        ck::Secrets::Prefix + body.left(20),                   // shorter than nonce and tag
        stored.left(stored.size() - 4),                        // truncated
        flipped,                                               // altered
    };
    for (const QString &value : damaged) {
        SCOPED_TRACE(value.toStdString());
        // Starts as true, so a decrypt that forgot to report the failure would be noticed.
        bool ok = true;
        EXPECT_EQ(ck::Secrets::decrypt(value, &ok), QString());
        EXPECT_FALSE(ok);
    }
}

TEST_F(SecretsTest, KeyFileIsTheUsersAlone)
{
    ASSERT_FALSE(ck::Secrets::encrypt(QStringLiteral("x")).isEmpty());
    const QString keyFile = ck::Secrets::keyFilePath();
    EXPECT_EQ(QFileInfo(keyFile).absolutePath(), ck::configFolder());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(keyFile).constData(), &st), 0);
    // The mask strips the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);

    // A key others could read is taken back on the next use.
    ASSERT_EQ(::chmod(QFile::encodeName(keyFile).constData(), 0644), 0);
    const QString stored = ck::Secrets::encrypt(QStringLiteral("y"));
    ASSERT_EQ(::stat(QFile::encodeName(keyFile).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Another key (another user, another computer) cannot read the value.
    ck::setConfigFolder(m_dir.filePath(QStringLiteral("other")));
    // Creates a key in the new folder first, so that the decrypt below fails because the key is a
    // different one and not because there is none.
    ASSERT_FALSE(ck::Secrets::encrypt(QStringLiteral("z")).isEmpty());
    bool ok = true;
    EXPECT_EQ(ck::Secrets::decrypt(stored, &ok), QString());
    EXPECT_FALSE(ok);
}

TEST_F(SecretsTest, ADamagedKeyFileIsNeverReplaced)
{
    // No encrypt has run yet, so the folder for the key file must be made by hand.
    ASSERT_TRUE(QDir().mkpath(ck::configFolder()));
    QFile key(ck::Secrets::keyFilePath());
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write("short");
    key.close();
    bool ok = true;
    EXPECT_EQ(ck::Secrets::encrypt(QStringLiteral("x"), &ok), QString());
    EXPECT_FALSE(ok);
    // The file must still hold its 5 bytes in place of the 32 of a full key. Writing a new key
    // over it would end any chance of reading values made with the old one.
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    EXPECT_EQ(key.readAll(), QByteArray("short"));
}
