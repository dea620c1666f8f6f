/*
 * Builds the data layer's exception and turns it into text for the user. aboutFile() builds on
 * fromTextId(), which builds on the constructor; each then fills in the fields that the step below
 * leaves empty. The constructor also stores the message as UTF-8, so the message must be final by
 * then. detail() puts its lines together only when asked.
 */
#include "corekit/base/DbError.h"

#include "corekit/base/TextStore.h"

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace ck {

DbError::DbError(const QString &message, const QString &sql, const QVariantList &values,
                 const QString &code)
    : m_message(message), m_sql(sql), m_values(values), m_code(code), m_what(message.toUtf8())
{
}

DbError DbError::fromTextId(const QString &textId, const QStringList &args, const QString &sql,
                            const QVariantList &values)
{
    // A result equal to the id is taken as "no text found"; the arguments are then appended, since
    // there are no placeholders to fill.
    QString text = Commfun::GetDBString(textId, 1);
    if (text == textId && !args.isEmpty()) {
        // No language file loaded: keep the particulars readable.
        text += QStringLiteral(": ") + args.join(QStringLiteral(", "));
    } else {
        // Placeholders count from 1 and args from 0, so args.at(0) replaces %1.
        for (int i = 0; i < args.size(); ++i)
            text.replace(QLatin1Char('%') + QString::number(i + 1), args.at(i));
    }
    DbError error(text, sql, values);
    error.m_textId = textId;
    return error;
}

DbError DbError::aboutFile(const QString &textId, const QString &file, const QString &engineText,
                           const QString &code, const QString &sql, const QVariantList &values)
{
    const QFileInfo info(file);
    // Both paths are made absolute and cleaned: with /srv as the current folder, "data/../a.db"
    // gives /srv/a.db as %1 and /srv as %2.
    DbError error = fromTextId(textId,
                               {QDir::toNativeSeparators(QDir::cleanPath(info.absoluteFilePath())),
                                QDir::toNativeSeparators(QDir::cleanPath(info.absolutePath()))},
                               sql, values);
    error.m_code = code;
    error.m_engineText = engineText;
    return error;
}

bool DbError::isUniqueViolation() const
{
    // PostgreSQL unique_violation; SQLite SQLITE_CONSTRAINT_PRIMARYKEY / _UNIQUE.
    return m_code == QLatin1String("23505") || m_code == QLatin1String("1555")
        || m_code == QLatin1String("2067");
}

QString DbError::valueText(const QVariant &value)
{
    // A QVariant can be null and still have a type, so this test comes before the switch;
    // otherwise a null text would show as ''.
    if (!value.isValid() || value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::QString:
        // Quotes are doubled as in SQL: it's becomes 'it''s'.
        return QLatin1Char('\'') + value.toString().replace(QLatin1Char('\''), QLatin1String("''"))
            + QLatin1Char('\'');
    case QMetaType::QByteArray:
        // Only the size is shown, as binary content is not readable text.
        return QStringLiteral("<%1 bytes>").arg(value.toByteArray().size());
    case QMetaType::QDate:
        return QLatin1Char('\'') + value.toDate().toString(Qt::ISODate) + QLatin1Char('\'');
    case QMetaType::QDateTime:
        return QLatin1Char('\'') + value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
            + QLatin1Char('\'');
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return value.toString();
    }
}

QString DbError::detail() const
{
    // Without a statement, the code is added only below an engine text; a code or values alone
    // give an empty detail.
    if (m_sql.isEmpty())
        return m_engineText.isEmpty() || m_code.isEmpty() ? m_engineText
                                                          : m_engineText + QStringLiteral("\nCode: ") + m_code;
    QString text = m_engineText.isEmpty() ? QString() : m_engineText + QLatin1Char('\n');
    text += QStringLiteral("SQL: ") + m_sql;
    if (!m_values.isEmpty()) {
        QStringList parts;
        parts.reserve(m_values.size());
        for (const QVariant &v : m_values)
            parts << valueText(v);
        text += QStringLiteral("\nValues: ") + parts.join(QStringLiteral(", "));
    }
    if (!m_code.isEmpty())
        text += QStringLiteral("\nCode: ") + m_code;
    return text;
}

// The pointer refers to m_what and is valid only as long as this object; nothing is converted
// here, so nothing can throw.
const char *DbError::what() const noexcept
{
    return m_what.constData();
}

} // namespace ck
