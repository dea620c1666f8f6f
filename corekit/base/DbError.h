// The one exception of the data layer. Database failures carry the first
// error text the engine gave, the statement and the values bound to it; the
// data layer's own refusals (file missing, row changed by another user, ...)
// carry a text id as well, and their message is that id's text. Engine
// failures a user can act on (a file locked by another program, damaged, or
// in a folder that cannot be written) carry a text id too: their message
// names the file and what to do, and the engine's text leads the detail.
//
// Forms catch it once and show it through Commfun::ShowError(error).
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <exception>

namespace ck {

class DbError : public std::exception
{
public:
    // A failure reported by the engine: `message` is its (first) error text,
    // `code` the SQLSTATE (PostgreSQL) or extended result code (SQLite).
    DbError(const QString &message, const QString &sql = QString(),
            const QVariantList &values = QVariantList(), const QString &code = QString());

    // A refusal of the data layer itself: the message is the text of
    // `textId` in the current language with %1, %2, ... replaced by `args`.
    static DbError fromTextId(const QString &textId, const QStringList &args = QStringList(),
                              const QString &sql = QString(),
                              const QVariantList &values = QVariantList());

    // A failure of the engine about the database file `file`: the message is
    // the text of `textId` with %1 the file and %2 its folder (native
    // separators); `engineText` is kept for the detail.
    static DbError aboutFile(const QString &textId, const QString &file, const QString &engineText,
                             const QString &code, const QString &sql = QString(),
                             const QVariantList &values = QVariantList());

    const QString &message() const { return m_message; }
    const QString &sql() const { return m_sql; }
    const QVariantList &values() const { return m_values; }
    const QString &code() const { return m_code; }
    // Empty for errors the engine reported in its own words.
    const QString &textId() const { return m_textId; }
    // The engine's own text of an aboutFile() error; empty otherwise.
    const QString &engineText() const { return m_engineText; }

    // True when the engine refused because of a unique or primary key.
    bool isUniqueViolation() const;

    // The engine's own text (aboutFile() errors), statement, bound values
    // and code as lines of text, for the folded-away part of an error box
    // (empty when there is neither engine text nor statement).
    QString detail() const;

    // The message as UTF-8.
    const char *what() const noexcept override;

    // A bound value as it is shown in detail(): texts quoted, NULL as NULL.
    static QString valueText(const QVariant &value);

private:
    QString m_message;
    QString m_sql;
    QVariantList m_values;
    QString m_code;
    QString m_textId;
    QString m_engineText;
    QByteArray m_what;
};

} // namespace ck
