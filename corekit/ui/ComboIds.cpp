/*
 * Fills combo boxes with ids as item data, and selects and reads entries by those ids. The value
 * -1 marks the optional first entry and is read back as an invalid variant.
 */
#include "corekit/ui/ComboIds.h"

#include "corekit/base/Connection.h"

#include <QtWidgets/QComboBox>

namespace ck {

void fillIdCombo(Connection &db, QComboBox *box, const QString &sql, const QString &firstText,
                 const QVariantList &params)
{
    box->clear();
    if (!firstText.isEmpty())
        box->addItem(firstText, -1);
    const auto cursor = db.select(sql, params);
    while (cursor->next())
        box->addItem(cursor->value(1).toString(), cursor->value(0));
}

void selectComboId(QComboBox *box, const QVariant &id)
{
    int found = -1;
    if (id.isValid() && !id.isNull()) {
        for (int i = 0; i < box->count(); ++i) {
            // Compared as text, so a number 5 matches an id stored as "5". With duplicate ids the
            // first item wins.
            if (box->itemData(i).toString() == id.toString()) {
                found = i;
                break;
            }
        }
    }
    box->setCurrentIndex(found);
}

QVariant comboId(const QComboBox *box)
{
    if (box->currentIndex() < 0)
        return QVariant();
    const QVariant v = box->currentData();
    if (!v.isValid() || v.toString() == QLatin1String("-1"))
        return QVariant();
    return v;
}

} // namespace ck
