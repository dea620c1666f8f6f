// Combo boxes whose items carry ids: filled from a statement of two columns
// (the id as item data, then the text), an optional first entry with id -1
// standing for "none".
#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

class QComboBox;

namespace ck {

class Connection;

// Fills `box` with the rows of `sql` on `db`, after `firstText` (id -1) when given.
void fillIdCombo(Connection &db, QComboBox *box, const QString &sql, const QString &firstText = QString(),
                 const QVariantList &params = QVariantList());
// Selects the item whose id equals `id`; none when absent.
void selectComboId(QComboBox *box, const QVariant &id);
// The id of the selection; invalid for none or the first entry -1.
QVariant comboId(const QComboBox *box);

} // namespace ck
