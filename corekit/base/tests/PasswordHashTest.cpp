/*
 * Hashes passwords and checks which typed passwords the stored text then accepts. The stored text
 * is all that verify needs besides the typed password, and needsRehash tells from the same text
 * whether it should be made anew.
 */
#include "corekit/base/PasswordHash.h"

#include <gtest/gtest.h>

TEST(PasswordHash, VerifiesOnlyTheRightPassword)
{
    const QString stored = ck::PasswordHash::hash(QStringLiteral("Secret 密码"));
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_TRUE(ck::PasswordHash::isHash(stored));
    EXPECT_FALSE(ck::PasswordHash::needsRehash(stored));

    EXPECT_TRUE(ck::PasswordHash::verify(stored, QStringLiteral("Secret 密码")));
    // One letter in another case is enough to be refused.
    EXPECT_FALSE(ck::PasswordHash::verify(stored, QStringLiteral("secret 密码")));
    EXPECT_FALSE(ck::PasswordHash::verify(stored, QString()));
    // A fresh salt each time.
    EXPECT_NE(ck::PasswordHash::hash(QStringLiteral("Secret 密码")), stored);

    // The empty password is a password like any other.
    const QString empty = ck::PasswordHash::hash(QString());
    EXPECT_TRUE(ck::PasswordHash::verify(empty, QString()));
    EXPECT_FALSE(ck::PasswordHash::verify(empty, QStringLiteral("x")));
}

TEST(PasswordHash, NeverAcceptsAnEmptyOrForeignStoredValue)
{
    // The fourth value has the right prefix and parameters but no usable rest, so looking at the
    // prefix alone would not refuse it.
    const QString stored[] = {
        QString(), QStringLiteral(" "), QStringLiteral("plain"),
        QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$garbage"),
        QString(200, QLatin1Char('$')),
    };
    for (const QString &s : stored) {
        SCOPED_TRACE(s.toStdString());
        EXPECT_FALSE(ck::PasswordHash::verify(s, QString()));
        // A stored plain text must not match itself: "plain" does not open "plain".
        EXPECT_FALSE(ck::PasswordHash::verify(s, s));
        EXPECT_TRUE(ck::PasswordHash::needsRehash(s));
    }
}
