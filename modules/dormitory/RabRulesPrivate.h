// What the rules units share: reading the boxes' texts into values while
// collecting problems, and writing one row.
#pragma once

#include "RabRules.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>

namespace rab {

// Each reader returns the value to write (NULL for an empty box) and adds a
// problem for a required box left empty or a text that is no number.
struct Checker
{
    Problems problems;

    void add(const QString &field, const QString &textId) { problems.append(Problem{field, textId}); }
    QVariant text(const QString &value, const QString &field = QString(), bool required = false);
    QVariant integer(const QString &value, const QString &field, bool required = false);
    QVariant number(const QString &value, const QString &field, bool required = false);
    // An amount to the cent; `emptyTextId` is the problem of an empty box
    // (none when null).
    QVariant amount(const QString &value, const QString &field, const char *emptyTextId = nullptr);
    // A unit price, to the four decimals its column keeps; never negative.
    QVariant price(const QString &value, const QString &field);
};

// A date column's value: midnight of `date`, NULL when invalid.
QVariant dateValue(const QDate &date);

// Inserts a row (id 0; the new key into result.id) or updates the row of
// `id`, throwing "CKD00001003" when it is gone. Names come from the code.
void writeRow(ck::Connection &db, const char *table, const char *keyField, qint64 id, const QStringList &columns,
              const QVariantList &values, SaveResult &result);

} // namespace rab
