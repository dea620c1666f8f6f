#include "corekit/base/AlertCondition.h"

#include "corekit/base/Dialect.h"

#include <QtCore/QRegularExpression>

namespace ck {

QString translateAlertTokens(const QString &condition)
{
    static const QRegularExpression token(QStringLiteral("^\\[([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*)\\]"));
    QString out;
    out.reserve(condition.size());
    bool quoted = false;
    for (qsizetype i = 0; i < condition.size(); ++i) {
        const QChar c = condition.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;   // '' inside a literal toggles twice
        } else if (!quoted && c == QLatin1Char('[')) {
            const QRegularExpressionMatch m = token.match(QStringView(condition).mid(i));
            if (m.hasMatch()) {
                out += m.captured(1) + QLatin1Char('.') + m.captured(2);
                i += m.capturedLength() - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

bool isAlertTableList(const QString &tables)
{
    const QStringList parts = tables.split(QLatin1Char(','));
    for (const QString &part : parts) {
        if (!Dialect::isIdentifier(part.trimmed()))
            return false;
    }
    return true;
}

ReadOnlyScope::ReadOnlyScope(Connection &db)
    : m_db(db)
{
    if (db.kind() == DbKind::Embedded) {
        // Not PRAGMA query_only: switching it makes SQLite prepare every
        // statement of the connection again.
        db.setReadOnlyStatements(true);
    } else {
        db.begin();
        db.exec(QStringLiteral("SET TRANSACTION READ ONLY"));
    }
}

ReadOnlyScope::~ReadOnlyScope()
{
    try {
        if (m_db.kind() == DbKind::Embedded)
            m_db.setReadOnlyStatements(false);
        else if (m_db.transactionDepth() > 0)
            m_db.rollback();
    } catch (const DbError &) {
        // The connection is gone; nothing is left to undo.
    }
}

} // namespace ck
