// The report object: a template bound to data sets, prepared into pages and
// shown in the preview, printed, saved as PDF or opened in the designer.
//
//   ck::Report &rep = ck::reportObject();          // the data module's shared report
//   Commfun::PreparedReport(&ds, "TAS400.frf", &rep, true);
//   rep.setValueCallback([this](const QString &n, QVariant &v) { ReportGetValue(n, v); });
//   rep.loadPicture("Picture2", chartFile);
//   rep.showReport();                               // modal preview
//   rep.clear();
//
// Preparing walks the master data set (moving its current row, so value
// callbacks may read it), prints the detail data sets under each master row
// (level 1 under the master, 2 under 1, 3 under 2), group headers and
// footers when a group expression changes, the summary at the end, the page
// header, column header and page footer on every page and the title on the
// first. Bands grow with their stretching objects; a band that does not fit
// starts a new page.
//
// The print event runs after the pages went to a printer (the print dialog,
// or print() with a printer), never for the preview or savePdf().
#pragma once

#include "corekit/report/ReportTemplate.h"

#include <QtCore/QObject>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class QWidget;

namespace ck {

class DataSet;

// One object as placed on a prepared page.
struct PreparedItem
{
    ReportObject object;   // rect in page units
    QString text;          // evaluated text of text, field and aggregate objects
};

struct PreparedPage
{
    QSizeF size;
    QList<PreparedItem> items;
};

class Report : public QObject
{
    Q_OBJECT

public:
    // Answers a report variable; leave `value` untouched for names it does not know.
    using ValueCallback = std::function<void(const QString &name, QVariant &value)>;
    using Event = std::function<void()>;

    explicit Report(QObject *parent = nullptr);
    ~Report() override;

    // --- template ------------------------------------------------------------------
    ReportTemplate &reportTemplate();
    const ReportTemplate &reportTemplate() const;
    // One template; continuations set before are dropped.
    void setTemplate(const ReportTemplate &t);
    // A list too wide for its page, printed in parts (listTemplates): the
    // first is the template; each next one is laid out over the same data
    // from a page of its own, the page numbers counting through all parts.
    void setTemplates(const QList<ReportTemplate> &parts);
    int templateCount() const;
    // Loads a template file; false (template unchanged) when it cannot.
    bool loadFromFile(const QString &path, QString *error = nullptr);
    // The file the template came from or goes to (the designer saves there).
    QString fileName() const;
    void setFileName(const QString &path);
    bool saveToFile(const QString &path = QString(), QString *error = nullptr);

    // The named object (case ignored); nullptr when none.
    ReportObject *findObject(const QString &name);
    // Loads a picture file into the named picture object; false when either is missing.
    bool loadPicture(const QString &objectName, const QString &path);
    bool setPicture(const QString &objectName, const QImage &image);
    // Adds an object at a page position (its rect in page units); see
    // ReportTemplate::addObject.
    bool addObject(const ReportObject &object);

    // --- data ------------------------------------------------------------------------
    void setMasterDataSet(DataSet *dataSet);
    DataSet *masterDataSet() const;
    // A detail level 1..3. With link fields, only the rows whose detail
    // fields equal the parent's master fields print under a parent row;
    // `onParentRow` runs before a parent row's details are walked (re-query there).
    void setDetailDataSet(int level, DataSet *dataSet, const QStringList &masterFields = {},
                          const QStringList &detailFields = {}, Event onParentRow = {});
    DataSet *detailDataSet(int level) const;
    // Prints only the master rows whose key field equals `key` (invalid: all).
    void setKey(const QVariant &key);

    void setValueCallback(ValueCallback callback);
    void setOnPrint(Event event);
    // Default variable texts (USENM, PRNDT, PRNNM, REPNM) before the callback answers.
    void setTitle(const QString &title);
    QString title() const;

    // --- output ----------------------------------------------------------------------
    // Lays the pages out; false when the template has no band at all.
    bool prepare();
    bool isPrepared() const;
    const QList<PreparedPage> &pages() const;
    // All texts of the prepared pages, page by page (for checks).
    QStringList preparedTexts() const;
    // Draws a prepared page with the painter's origin at the page's top left;
    // `scale` device pixels per report unit.
    void paintPage(QPainter &painter, int page, double scale) const;

    bool savePdf(const QString &path, QString *error = nullptr);
    // Prints on `printer` (prepared first when needed); nullptr asks with the
    // print dialog. Runs the print event when pages were printed.
    bool print(QPrinter *printer = nullptr, QWidget *parent = nullptr);
    // The modal preview of the prepared pages (preparing first when needed).
    void showPreparedReport(QWidget *parent = nullptr);
    // Prepares again and shows the preview.
    void showReport(QWidget *parent = nullptr);
    // The modal designer; true when the template was saved.
    bool design(QWidget *parent = nullptr);

    // Drops template, bindings, callbacks and pages.
    void clear();

Q_SIGNALS:
    void prepared();
    void printed();

private:
    QString printedText() const;
    QStringList usedFamilies() const;
    struct Private;
    std::unique_ptr<Private> d;
    friend class ReportLayout;
};

// The data module's shared report object.
Report &reportObject();

// The font family for report texts in the session's language (Noto CJK).
QString reportFontFamily();

} // namespace ck
