// Alert occurrences: every definition of SYS910A runs its condition as one
// read-only statement; each result row gives an alert text, and a text not
// yet stored in SYS910 gets one occurrence per recipient (SYS910B) with its
// due time. The look-up of stored texts and the inserts are set-based
// (a few statements per definition, whatever the number of rows). A
// definition reads only the columns its template names: the same rows as
// its "select *" statement, which runs instead when that cannot be told
// for sure or the narrow read fails (so a faulty definition fails as ever).
#pragma once

#include "corekit/base/AlertCondition.h"
#include "corekit/base/Connection.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QHash>
#include <QtCore/QString>

namespace ck {

struct AlertFailure
{
    qint64 definition = 0;
    QString name;
    QString error;      // the engine's words, or the faulty token
};

struct GenerateResult
{
    int definitions = 0;     // definitions run
    int newTexts = 0;        // texts stored for the first time
    int lookedUp = 0;        // texts looked up in SYS910 (the others were remembered)
    int inserted = 0;        // SYS910 rows written
    QList<AlertFailure> failures;
};

// What the controller remembers of one account set between passes: the
// alert texts the last pass found stored in SYS910 (or stored itself), so
// that a pass looks up only texts it has not met. It is used only while it
// is sure to be right: on SQLite, when no other connection has committed
// anything since the last pass (PRAGMA data_version), or else when SYS910
// still holds exactly the number of rows and the highest row id this
// controller left there (other programs only mark occurrences read; a text
// rewritten in place behind the controller, or rows deleted and as many
// added under the same highest row id, would go unseen); otherwise it is
// dropped and every text is looked up again. Texts are kept whole (never a
// hash of them), only those the last pass produced, at most kMaxTexts
// (a text of 50 characters costs about 200 bytes). PostgreSQL has no such
// cheap sign, so there every text is looked up at every pass.
class StoredTexts
{
public:
    static constexpr int kMaxTexts = 200000;

    void clear();
    int size() const { return int(m_texts.size()); }
    bool isValid() const { return m_valid; }

private:
    friend GenerateResult GenerateAlerts(Connection &, const QDateTime &, const QDateTime &, StoredTexts *,
                                         const ConditionLimits &);
    void check(Connection &db);
    bool m_valid = false;
    qint64 m_dataVersion = -1;    // PRAGMA data_version when last checked
    qint64 m_rows = -1;           // rows of SYS910 expected
    qint64 m_maxRowId = -1;       // its highest row id expected
    quint32 m_pass = 0;
    QHash<QString, quint32> m_texts;   // text -> the pass that last met it
};

// Rows one definition may give in a pass; a definition giving more is
// stopped and reported (a condition that joins tables by mistake would
// otherwise fill memory and SYS910).
inline constexpr qint64 kMaxAlertRows = 10000;

inline ConditionLimits alertLimits()
{
    ConditionLimits limits;
    limits.maxRows = kMaxAlertRows;
    return limits;
}

// Runs all definitions of the connected account set. `serverNow` is the
// database's time (due times), `clockNow` this machine's (S910_002). A
// failing definition (its statement, a token naming no column, its insert,
// or a limit of `limits` it ran into) is reported in the result and
// skipped; the others still run. Throws DbError when the definitions or
// recipients cannot be read at all, and (text id kConditionStopped) when
// `limits.cancel` stops the pass. `memory`, when given, belongs to this
// connection (drop it with it).
GenerateResult GenerateAlerts(Connection &db, const QDateTime &serverNow, const QDateTime &clockNow,
                              StoredTexts *memory = nullptr, const ConditionLimits &limits = alertLimits());

// The statement of one definition: "select * from <tables> where
// <condition with tokens translated>". Throws DbError (text id TSC00001017)
// when the table list is not a plain comma list of names.
QString DefinitionStatement(const QString &tables, const QString &condition);

} // namespace ck
