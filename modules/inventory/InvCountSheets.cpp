/*
 * Prints the count sheets of a plan and provides the picker and the small input helpers around
 * them. Printing refreshes the book quantities first, lets the caller read its rows again, then
 * fills the one shared report object and shows it. Picking runs a statement, shows its rows in a
 * modal grid and copies the chosen ones out before the query is gone. The preview hook is
 * process-wide, so a replacement stays in force until it is set back.
 */
#include "InvCountSheets.h"

#include "InvRules.h"
#include "InvStockTaking.h"
#include "InvTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/DataSet.h"
#include "corekit/data/Query.h"
#include "corekit/report/ReportCommfun.h"
#include "corekit/ui/ModalRunner.h"
#include "corekit/ui/VeSelData.h"

#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>

namespace inv {

namespace {

const QString kCountSheetPackage = QStringLiteral("VeINV");
// The comma expression runs the registration during static initialisation; the bool only gives the
// call something to initialise.
const bool g_countSheetTemplates = (ck::registerPackageTemplates(kCountSheetPackage), true);

// Built on first use and empty at first, which printCountSheets takes as "use the report's own
// preview".
CountSheetPreview &countSheetPreview()
{
    static CountSheetPreview preview;
    return preview;
}

} // namespace

// Hands back the replaced hook, so a caller can restore it by passing it in again.
CountSheetPreview setCountSheetPreview(CountSheetPreview preview)
{
    CountSheetPreview previous = std::move(countSheetPreview());
    countSheetPreview() = std::move(preview);
    return previous;
}

bool countSheetShowsBook()
{
    return loadParams(db()).printQuantity;
}

void printCountSheets(QWidget *parent, ck::DataSet &master, ck::DataSet &cards, const QString &plan,
                      const ck::Report::ValueCallback &values, const std::function<void()> &refreshed)
{
    ck::Connection &conn = db();
    if (!showResult(refreshBookQuantities(conn, plan)))
        ck::abortAction();
    // The caller filled `cards` before the refresh, so without this call the sheets could show the
    // old book quantities.
    if (refreshed)
        refreshed();
    ck::Report &rep = ck::reportObject();
    // The report object is shared, so whatever an earlier print left in it goes first.
    rep.clear();
    ck::loadReportTemplate(rep, QStringLiteral("INV600.frf"), &master);
    rep.setMasterDataSet(&master);
    rep.setKey(plan);
    rep.setDetailDataSet(1, &cards);
    // The sheet's title, as the list prints take theirs from the program.
    const QString title = Commfun::GetDBString(QStringLiteral("INV600"));
    ck::session().AReportTitle = title;
    rep.setTitle(title);
    // The template's captions are text ids.
    rep.setValueCallback([values](const QString &name, QVariant &value) {
        // The caller's callback goes first. Only a name it leaves without a value, 11 characters
        // long and starting with INV6 (such as INV60002020), is looked up as a text.
        if (values)
            values(name, value);
        if (!value.isValid() && name.size() == 11 && name.startsWith(QLatin1String("INV6")))
            value = Commfun::GetDBString(name, 1);
    });
    // Only pages that went to a printer mark the plan printed.
    rep.setOnPrint([&conn, plan] { showResult(UpdatePrintData(conn, plan, Commfun::GetServerDate(conn))); });
    // The destructor empties the shared report on leaving, even when the preview throws.
    struct Cleanup
    {
        ~Cleanup() { ck::reportObject().clear(); }
    } cleanup;
    if (countSheetPreview())
        countSheetPreview()(rep, parent);
    else
        rep.showReport(parent);
}

QList<QVariantMap> pickStockRows(QWidget *parent, const QString &mode, qint64 id, const QString &plan)
{
    QVariantList params;
    const QString sql = pickerSql(mode, id, plan, params);
    ck::Query rows(&db());
    rows.open(sql, params);
    const bool cards = mode == QLatin1String("INV600");
    QList<ck::GridColumn> columns;
    if (cards)
        columns << ck::GridColumn{QStringLiteral("FNo"), QStringLiteral("INV61002039"), 50};
    columns << ck::GridColumn{QStringLiteral("FItemID"), QStringLiteral("INV60002020"), 110}
            << ck::GridColumn{QStringLiteral("FItemName"), QStringLiteral("INV60002021"), 160}
            << ck::GridColumn{QStringLiteral("FItemSpec"), QStringLiteral("INV60002022"), 110}
            << ck::GridColumn{QStringLiteral("FUnitName"), QStringLiteral("INV60002024"), 60}
            << ck::GridColumn{QStringLiteral("FLocID"), QStringLiteral("INV60002025"), 80}
            << ck::GridColumn{QStringLiteral("FLocName"), QStringLiteral("INV60002026"), 110}
            << ck::GridColumn{QStringLiteral("FQty"), QStringLiteral("INV60002027"), 80, Qt::AlignRight,
                              QStringLiteral("#,##0.####")};
    TVeSelDataAForm picker(parent);
    picker.OpenSelData(&rows, nullptr, columns);
    QList<QVariantMap> chosen;
    // Cancelling and accepting without a selection both give an empty list.
    if (ck::runModal(picker) != QDialog::Accepted)
        return chosen;
    // By the names the statement gives them (PostgreSQL reports them in lower case).
    static const char *const fields[] = {"FNo",      "FItemNo", "FItemID", "FItemName", "FItemSpec", "FUnitID",
                                         "FUnitName", "FLocNo", "FLocID",  "FLocName",  "FQty"};
    // The values are copied because `rows` ends with this function. A field the statement does not
    // deliver is left out of the map, so readers must expect missing keys.
    for (int r : picker.selectedRows()) {
        QVariantMap m;
        for (const char *f : fields)
            if (rows.fieldIndex(QString::fromLatin1(f)) >= 0)
                m.insert(QString::fromLatin1(f), rows.value(r, QString::fromLatin1(f)));
        chosen << m;
    }
    return chosen;
}

// The parent owns the box. A `maxLength` of zero or less keeps Qt's own limit.
QLineEdit *stockTakingBox(QWidget *parent, const char *name, int maxLength, bool readOnly)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    e->setReadOnly(readOnly);
    return e;
}

QString stampText(const QVariant &when)
{
    return when.isValid() ? when.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")) : QString();
}

// The returned function keeps the bare `parent` pointer, so it must not outlive that widget.
// Cancelling gives nullopt, while accepting an empty box gives an empty string; the text comes
// back untrimmed.
NumberPrompt numberPromptBox(QWidget *parent, const QString &prompt)
{
    return [parent, prompt](const QString &proposed, const QString &problem) -> std::optional<QString> {
        if (!problem.isEmpty())
            Commfun::ShowMsg(problem, 0);
        QInputDialog box(parent);
        box.setWindowTitle(prompt);
        box.setLabelText(prompt);
        box.setTextValue(proposed);
        if (ck::runModal(box) != QDialog::Accepted)
            return std::nullopt;
        return box.textValue();
    };
}

} // namespace inv
