/*
 * Fills the year and month combos from the stored periods of the account set, both preselecting by
 * the default period for the server's date. Signals stay blocked while the items are replaced, so
 * listeners never run on a half-filled list.
 */
#include "corekit/masterdata/PeriodCombos.h"

#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/Periods.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>

namespace Commfun {

namespace {

std::optional<ck::Period> chosen(ck::Connection &db)
{
    return ck::defaultPeriod(db, GetServerDate(db).date());
}

} // namespace

void GetYears(QComboBox *combo)
{
    if (!combo)
        return;
    ck::Connection &db = ck::accountSetConnection();
    const QList<int> years = ck::periodYears(db);
    const std::optional<ck::Period> current = chosen(db);
    {
        const QSignalBlocker block(combo);
        combo->clear();
        for (int year : years)
            combo->addItem(QString::number(year), year);
    }
    // With periods in 2024 and 2025 and a default in 2025, findData() gives index 1.
    combo->setCurrentIndex(current ? combo->findData(current->year) : (combo->count() > 0 ? 0 : -1));
}

void GetMonths(int year, QComboBox *combo)
{
    if (!combo)
        return;
    ck::Connection &db = ck::accountSetConnection();
    const QList<ck::Period> periods = ck::periodsOfYear(db, year);
    const std::optional<ck::Period> current = chosen(db);
    {
        const QSignalBlocker block(combo);
        combo->clear();
        for (const ck::Period &p : periods)
            combo->addItem(p.name, p.number);
    }
    int index = combo->count() > 0 ? 0 : -1;
    // findData() gives -1 when the number is not listed; qMax turns that into the first entry. A
    // default of 2025/3 selects index 2 for 2025 when periods 1 to 3 exist, and index 0 for 2024.
    if (current && current->year == year)
        index = qMax(0, combo->findData(current->number));
    combo->setCurrentIndex(index);
}

} // namespace Commfun
