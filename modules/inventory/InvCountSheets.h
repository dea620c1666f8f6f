// What the stock-taking screens share: the count sheets of a plan and the
// multi-select card pickers.
#pragma once

#include "InvForms.h"
#include "InvStockTaking.h"

#include "corekit/report/Report.h"

#include <QtCore/QVariantMap>

#include <functional>

class QLineEdit;

namespace ck {
class DataSet;
}

namespace inv {

// Shows the prepared count sheets; the default is the report preview, from
// which the user prints. Tests put their own in for a scope.
using CountSheetPreview = std::function<void(ck::Report &report, QWidget *parent)>;
CountSheetPreview setCountSheetPreview(CountSheetPreview preview);

// Prints the count sheets of plan `plan`: refused for a finished plan;
// otherwise its book quantities are refreshed, the template "INV600" (the
// user picks when there are several) prints `master` (rows of the plan
// header, key I600A_001) with `cards` as detail, and a real print (not a
// preview) marks the plan printed. `values` answers report variables;
// `refreshed` (may be empty) runs after the refresh, to read the cards again.
void printCountSheets(QWidget *parent, ck::DataSet &master, ck::DataSet &cards, const QString &plan,
                      const ck::Report::ValueCallback &values, const std::function<void()> &refreshed = {});

// Whether the count sheets show the book quantity ("INV0004").
bool countSheetShowsBook();

// Shows the multi-select picker in `mode` ("INV501": the on-hand rows of
// warehouse `id`; "INV600": the cards of plan `plan`); the chosen rows by
// field name, empty when cancelled.
QList<QVariantMap> pickStockRows(QWidget *parent, const QString &mode, qint64 id, const QString &plan);

// A header box of the stock-taking editors.
QLineEdit *stockTakingBox(QWidget *parent, const char *name, int maxLength, bool readOnly);
// A stamp (created or changed on) as the editors show it; empty when none.
QString stampText(const QVariant &when);

// Asks for a document number in a one-line input box captioned `prompt`,
// showing first why the last answer was refused.
NumberPrompt numberPromptBox(QWidget *parent, const QString &prompt);

} // namespace inv
