/*
 * Finds report templates, loads them into a report and runs the print call. SelectReport settles
 * on a file name, asking the user when reportTemplates lists several, and loadReportTemplate then
 * tries the home folder, the built-in folders and finally a generated list. The shared report from
 * reportObject() is cleared before each load here, and SelectReport clears it again once the
 * preview returns. Two static registries, of linked packages and of completers, are filled from
 * outside and consulted at load time, so a completer takes effect only while its package counts.
 */
#include "corekit/report/ReportCommfun.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/PackageLoader.h"
#include "corekit/core/Session.h"
#include "corekit/data/DataSet.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>

namespace ck {

namespace {

const QString kBuiltInFolder = QStringLiteral(":/corekit/report/templates/");
const QString kPackagesFolder = QStringLiteral(":/corekit/report/packages/");

// Drops any directory part before looking at the suffix, so "forms/ABC100" becomes "ABC100.frf"
// while "ABC100.frf" stays as it is. Lookups join the result to a folder, so it must be a bare
// file name.
QString withExtension(const QString &name)
{
    const QString file = QFileInfo(name).fileName();
    return QFileInfo(file).suffix().isEmpty() ? file + QStringLiteral(".frf") : file;
}

struct Completer
{
    QString package;
    TemplateCompleter complete;
};

// Maps a lower-case template file name to its completer. The map is a local static, built on first
// use, because static initializers of other units may fill it before this unit's own globals
// exist.
QHash<QString, Completer> &completers()
{
    static QHash<QString, Completer> map;
    return map;
}

// Packages the program links (their templates always count).
QSet<QString> &linkedPackages()
{
    // Built on first use for the same reason as the completer map.
    static QSet<QString> names;
    return names;
}

// The packages whose templates count: the linked ones, then the loaded
// ones in load order.
QStringList livePackages()
{
    QStringList names;
    for (const QString &name : std::as_const(linkedPackages()))
        names << name;
    // A QSet has no stable order, so sorting keeps the search order the same from run to run when
    // two packages carry a template of the same name.
    std::sort(names.begin(), names.end());
    // A package that is both linked and loaded keeps its earlier place among the linked ones and
    // is not searched twice.
    for (const LoadedPackage &p : PackageLoader::loaded())
        if (!names.contains(p.name, Qt::CaseInsensitive))
            names << p.name;
    return names;
}

// CoreKit's own folder, then those of the packages that count.
QStringList builtInFolders()
{
    QStringList folders{kBuiltInFolder};
    for (const QString &name : livePackages())
        folders << kPackagesFolder + name + QLatin1Char('/');
    return folders;
}

// The two parts are simply joined, so ASystemPath must already end with a slash.
QString reportFolder()
{
    return session().ASystemPath + QStringLiteral("Report/");
}

// The entry of `folder` named `name` with case ignored; empty when none.
QString findIgnoringCase(const QString &folder, const QString &name)
{
    // Resource paths, and file systems on some platforms, distinguish case, hence the scan when
    // the exact name is not there. A missing folder has no entries and so gives an empty result
    // too.
    const QDir dir(folder);
    if (dir.exists(name))
        return dir.filePath(name);
    for (const QString &entry : dir.entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return QString();
}

// Takes the part before the first underscore in upper case: "abc100_west.frf" gives "ABC100".
QString programOf(const QString &templateName)
{
    return QFileInfo(templateName).completeBaseName().section(QLatin1Char('_'), 0, 0).toUpper();
}

void setTitleFromProgram(Report &report, const QString &programCode)
{
    if (programCode.isEmpty())
        return;
    // A text equal to the code itself counts as no caption, and both titles then stay as they
    // were.
    const QString caption = Commfun::GetDBString(programCode);
    if (caption.compare(programCode, Qt::CaseInsensitive) != 0) {
        session().AReportTitle = caption;
        report.setTitle(caption);
    }
}

// Lets the user pick one of several templates; empty when cancelled.
QString chooseTemplate(const QStringList &names)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(Commfun::GetDBString(QStringLiteral("CKR00001130")));
    auto *layout = new QVBoxLayout(&dialog);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lbTemplates"));
    list->addItems(names);
    // Row 0 is the plain "<code>.frf", so pressing Enter straight away takes the program's main
    // template.
    list->setCurrentRow(0);
    auto *label = new QLabel(Commfun::GetDBString(QStringLiteral("CKR00001130")), &dialog);
    label->setBuddy(list);
    layout->addWidget(label);
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted || !list->currentItem())
        return QString();
    return list->currentItem()->text();
}

} // namespace

TemplateSource loadReportTemplate(Report &report, const QString &fileName, const DataSet *dataSet)
{
    const QString name = withExtension(fileName);
    const QString homePath = reportFolder() + name;
    TemplateSource source = TemplateSource::Default;
    bool loaded = false;
    const QString home = findIgnoringCase(reportFolder(), name);
    // A home file that is found but fails to load does not end the search; the built-in folders
    // are tried next.
    if (!home.isEmpty() && report.loadFromFile(home)) {
        source = TemplateSource::HomeFolder;
        loaded = true;
    }
    for (const QString &folder : builtInFolders()) {
        if (loaded)
            break;
        const QString builtIn = findIgnoringCase(folder, name);
        if (!builtIn.isEmpty() && report.loadFromFile(builtIn)) {
            source = TemplateSource::BuiltIn;
            loaded = true;
        }
    }
    if (loaded) {
        // The lookup must use the same lower-case key that setTemplateCompleter stores. The
        // package is checked at each load, so an entry left by an unloaded package is not called.
        const auto completer = completers().constFind(name.toLower());
        if (completer != completers().constEnd() && livePackages().contains(completer->package, Qt::CaseInsensitive))
            completer->complete(report.reportTemplate(), dataSet);
    } else {
        // Nothing could be loaded: a data set gives templates made from its columns, and without
        // one a list with no columns stands in.
        const QString title = session().AReportTitle;
        if (dataSet)
            report.setTemplates(defaultTemplates(*dataSet, title));
        else
            report.setTemplate(listTemplate(title, {}));
    }
    // An existing home file keeps its own spelling. If "abc100.frf" was asked for and "ABC100.frf"
    // found, saving overwrites that file instead of adding a second one where case matters.
    report.setFileName(home.isEmpty() ? homePath : home);
    return source;
}

QString captioned(const QString &caption, const QString &value)
{
    // A blank caption yields the value alone, without a leading space.
    const QString trimmed = caption.trimmed();
    if (trimmed.isEmpty() || trimmed.endsWith(QChar(0xFF1A)))
        return trimmed + value;
    return trimmed + QLatin1Char(' ') + value;
}

void registerPackageTemplates(const QString &package)
{
    // Once the application object exists nothing is recorded, because livePackages then gets the
    // package from PackageLoader.
    if (!QCoreApplication::instance())
        linkedPackages().insert(package);
}

void setTemplateCompleter(const QString &fileName, const QString &package, TemplateCompleter completer)
{
    // Each file has one completer, so a later call replaces an earlier one even if it came from
    // another package.
    const QString key = withExtension(fileName).toLower();
    if (completer)
        completers().insert(key, {package, std::move(completer)});
    else
        completers().remove(key);
}

QStringList reportTemplates(const QString &programCode)
{
    // Added without checking that it exists, so the list is never empty and the sort below may
    // start at the second entry.
    const QString first = withExtension(programCode);
    QStringList names{first};
    // The underscore keeps other programs out: for "ABC1" the file "ABC1_x.frf" matches but
    // "ABC10.frf" does not.
    const QString prefix = programCode + QLatin1Char('_');
    QStringList folders = builtInFolders();
    // With the home folder first, its spelling of a name is the one listed when a built-in
    // template has the same name.
    folders.prepend(reportFolder());
    for (const QString &folder : std::as_const(folders))
        for (const QString &entry : QDir(folder).entryList({QStringLiteral("*.frf")}, QDir::Files)) {
            const bool variant = entry.startsWith(prefix, Qt::CaseInsensitive);
            const bool duplicate = names.contains(entry, Qt::CaseInsensitive);
            if (variant && !duplicate)
                names << entry;
        }
    std::sort(names.begin() + 1, names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

} // namespace ck

namespace Commfun {

QString GetReportName(const QString &fileName)
{
    return ck::reportFolder() + ck::withExtension(fileName);
}

bool PreparedReport(ck::DataSet *dataSet, const QString &templateName, ck::Report *report, bool prepare)
{
    ck::Report &rep = report ? *report : ck::reportObject();
    rep.clear();
    ck::loadReportTemplate(rep, templateName, dataSet);
    rep.setMasterDataSet(dataSet);
    ck::setTitleFromProgram(rep, ck::programOf(templateName));
    // Without preparing there are no pages to judge, so the result is true whichever template
    // source was used.
    if (!prepare)
        return true;
    return rep.prepare() && !rep.pages().isEmpty();
}

void SelectReport(ck::DataSet *dataSet, const QString &programCode, const QString &templateName,
                  const ck::Report::ValueCallback &callback, const QVariant &key,
                  const std::function<void(ck::Report &report)> &bind)
{
    QString name = templateName;
    if (name.isEmpty()) {
        const QStringList names = ck::reportTemplates(programCode);
        // The dialog appears only when there is a choice; cancelling it leaves the name empty and
        // ends the print before the shared report is touched.
        name = names.size() > 1 ? ck::chooseTemplate(names) : names.value(0);
        if (name.isEmpty())
            return;
    }
    ck::Report &rep = ck::reportObject();
    rep.clear();
    ck::loadReportTemplate(rep, name, dataSet);
    rep.setMasterDataSet(dataSet);
    ck::setTitleFromProgram(rep, programCode.isEmpty() ? ck::programOf(name) : programCode);
    rep.setValueCallback(callback);
    rep.setKey(key);
    if (bind)
        bind(rep);
    if (dataSet)
        dataSet->disableControls();
    // Runs when showReport returns or throws, so the data set's controls are enabled again and the
    // shared report is cleared on either path. It balances the disableControls call just above.
    struct Cleanup
    {
        ck::DataSet *dataSet;
        ~Cleanup()
        {
            if (dataSet)
                dataSet->enableControls();
            ck::reportObject().clear();
        }
    } cleanup{dataSet};
    rep.showReport(QApplication::activeWindow());
}

} // namespace Commfun
