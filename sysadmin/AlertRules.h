// Alert definitions (SYS910A) and their recipients (SYS910B), as the alert
// wizard edits them and the controller reads them.
//
// Tokens: a condition and a message name columns as "[TABLE.COLUMN]" when
// stored and "[table caption.column caption]" while shown in the wizard.
// The condition runs as "select * from <tables> where <condition>" with its
// stored tokens written as TABLE.COLUMN: one read-only statement; a second
// statement is refused before anything runs.
#pragma once

#include "corekit/base/AlertCondition.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

namespace ck {

class Connection;

struct AlertField
{
    QString field;       // stored form: TABLE.COLUMN
    QString fieldName;   // shown form: table caption.column caption
    int type = 0;        // 2 text, 1 number with decimals, 3 date/time, 0 other
};

// Converts the tokens of `text` between their forms (the scan pairs "[" and
// "]" as met; a token not in `fields` stays as typed). toStored: shown form
// to stored form; else the other way.
QString convertTokens(const QString &text, const QList<AlertField> &fields, bool toStored);

// The statement the controller runs for a definition.
QString alertStatement(const QString &tables, const QString &storedCondition);

// Runs the definition's statement once, read-only, and reads at most one
// row, within the time the controller gives a condition (`limits`). Returns
// the reason when it is refused: a second statement (text of
// "SYS91002040"), a bad table list, the engine's own error text, or a
// condition that did not finish in time.
std::optional<QString> checkAlertCondition(Connection &db, const QString &tables, const QString &storedCondition,
                                           const ConditionLimits &limits = {});

// The field list of the comma list `tables`: every column but the
// auto-increment one. `tableCaption(code)` gives a table's caption;
// `columnCaption(id)` the text of a column id (TAS510 + "002").
QList<AlertField> buildFieldList(Connection &db, const QStringList &tables,
                                 const std::function<QString(const QString &)> &tableCaption,
                                 const std::function<QString(const QString &)> &columnCaption);

// Send schedules in the session's language: "Immediately", "Daily, 08:00",
// "Weekly, Sunday", "Monthly, Month end".
QStringList scheduleTypeTexts();
QStringList weekdayTexts();
QStringList monthDayTexts();   // "Month end", "Day 01" .. "Day 28"
QString scheduleText(int type, int time);
QString timeToString(int minutes);      // "08:05"
// Minutes of "hh:mm" (00..23, 00..59); -1 when not a time of day.
int stringToTime(const QString &text);

struct AlertRecipient
{
    qint64 user = 0;
    QString userName;
    bool alert = false;   // has a SYS910B row: shown in the alert list
    bool email = false;
    bool sms = false;
    int type = 0;
    int time = 0;
    int language = 1;

    // Clearing the alert flag clears e-mail and SMS; setting either sets it.
    void setAlert(bool on);
    void setEmail(bool on);
    void setSms(bool on);
};

struct AlertDefinition
{
    qint64 id = 0;                 // 0 for a new definition
    QString name;
    QString conditionText;         // S910A_003
    QString recipientsText;        // S910A_004
    QString tables;                // S910A_005
    QString message;               // S910A_007, stored form
    QString condition;             // S910A_008, stored form
    QList<AlertRecipient> recipients;   // every user, in table order
};

// The definition `id` (0: a new one) with a recipient entry for every user.
AlertDefinition loadAlertDefinition(Connection &db, qint64 id);
// Writes the definition and its recipients (a row for each with alert set)
// in one transaction; sets def.id for a new one.
void saveAlertDefinition(Connection &db, AlertDefinition &def);
// Deletes the definition and its recipients in one transaction.
void deleteAlertDefinition(Connection &db, qint64 id);

} // namespace ck
