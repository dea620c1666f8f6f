// The one exception of the data layer. Database failures carry the first
// error text the engine gave, the statement and the values bound to it; the
// data layer's own refusals (file missing, row changed by another user, ...)
// carry a text id as well, and their message is that id's text.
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

    const QString &message() const { return m_message; }
    const QString &sql() const { return m_sql; }
    const QVariantList &values() const { return m_values; }
    const QString &code() const { return m_code; }
    // Empty for errors the engine reported.
    const QString &textId() const { return m_textId; }

    // True when the engine refused because of a unique or primary key.
    bool isUniqueViolation() const;

    // Statement and bound values as lines of text, for the folded-away part
    // of an error box (empty when there is no statement).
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
    QByteArray m_what;
};

} // namespace ck
