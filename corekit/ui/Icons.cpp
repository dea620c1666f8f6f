/*
 * Turns action names and program codes into icons. actionIcon() tries the command table, then an
 * "Act" name that carries a program code, then the commands that stand for administration
 * programs; the last two go on to programIcon(), which falls back from a program's own row to a
 * picture by kind. Every picture comes from load(), which takes it from the desktop theme or the
 * shipped files and keeps it in a cache. The tables and the cache are function statics, built at
 * first use and kept from then on.
 */
#include "corekit/ui/Icons.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtWidgets/QWidget>

namespace ck {

namespace {

// Holds bare pointers, which is enough because the tables and iconOfKind() give it string
// literals. The two names differ where the shipped picture has another file name: "document-edit"
// is shipped as "accessories-text-editor".
struct IconName
{
    const char *theme;    // freedesktop icon name
    const char *shipped;  // file under :/icons/<size>/
};

struct IconRow
{
    // An initializer_list does not own its elements, so a row is good only during the call to
    // indexed() it is written in. The hash therefore takes its own copy of each name.
    std::initializer_list<const char *> names;
    IconName icon;
};

// The rows by name, in lower case: names compare without regard to case.
QHash<QString, IconName> indexed(std::initializer_list<IconRow> rows)
{
    QHash<QString, IconName> h;
    // insert() replaces an existing entry, so a name listed in two rows gets the icon of the later
    // one.
    for (const IconRow &row : rows)
        for (const char *name : row.names)
            h.insert(QString::fromLatin1(name).toLower(), row.icon);
    return h;
}

// Commands by action name; several names of one meaning share an icon.
const QHash<QString, IconName> &commandIcons()
{
    // The keys are in lower case, so a lookup has to lower the name first: "ActInsert" is found as
    // "actinsert". A name found here is never tried as a program code.
    static const QHash<QString, IconName> icons = indexed({
        {{"ActInsert", "ActNewTask", "ActNewReport"}, {"document-new", "document-new"}},
        {{"ActUpdate"}, {"document-edit", "accessories-text-editor"}},
        {{"ActDelete"}, {"edit-delete", "edit-delete"}},
        {{"ActBrowse", "ActOpen", "ActOpenTask", "ActOpenReport"}, {"document-open", "document-open"}},
        {{"ActSave"}, {"document-save", "document-save"}},
        {{"ActCancel"}, {"dialog-cancel", "process-stop"}},
        {{"ActFirst"}, {"go-first", "go-first"}},
        {{"ActPrior", "ActBack"}, {"go-previous", "go-previous"}},
        {{"ActNext", "ActForward"}, {"go-next", "go-next"}},
        {{"ActLast"}, {"go-last", "go-last"}},
        {{"ActUp"}, {"go-up", "go-up"}},
        {{"ActRefresh"}, {"view-refresh", "view-refresh"}},
        {{"ActLocate"}, {"edit-find", "edit-find"}},
        {{"ActSearch"}, {"system-search", "system-search"}},
        {{"ActPrint"}, {"document-print", "document-print"}},
        {{"ActExport"}, {"document-export", "document-save-as"}},
        {{"ActExit"}, {"application-exit", "system-log-out"}},
        {{"ActContents"}, {"help-contents", "help-browser"}},
        {{"ActEmail"}, {"mail-message-new", "mail-message-new"}},
        {{"ActHomePage"}, {"go-home", "go-home"}},
        {{"ActAbout"}, {"help-about", "dialog-information"}},
        {{"ActPass"}, {"dialog-password", "system-lock-screen"}},
        {{"ActLongin"}, {"system-switch-user", "system-users"}},
        {{"ActClose"}, {"task-complete", "task-complete"}},
        {{"ActReturn"}, {"edit-undo", "edit-undo"}},
        {{"tlbView", "ActLarge", "ActSmall", "ActList", "ActDetail"}, {"view-list-details", "format-justify-fill"}},
        // Commands of documents and runs.
        {{"ActApprove", "ActConfirm"}, {"emblem-default", "task-complete"}},
        {{"ActCancelDocument"}, {"process-stop", "process-stop"}},
        {{"ActUnlock"}, {"changes-allow", "system-lock-screen"}},
        {{"ActToPurchasing"}, {"go-next", "go-next"}},
        {{"ActRun", "ActExecute", "ActCalc"}, {"system-run", "system-software-update"}},
        {{"ActChart"}, {"office-chart-bar", "x-office-presentation"}},
        {{"ActSignCards"}, {"contact-new", "contact-new"}},
        {{"ActPriority"}, {"go-up", "go-up"}},
        {{"ActQuote"}, {"document-send", "mail-message-new"}},
        {{"ActDone"}, {"task-complete", "task-complete"}},
    });
    return icons;
}

// Programs with an icon of their own; the commands that open them (backup,
// restore, the change of password and of operator, ...) show the same one.
const QHash<QString, IconName> &programIcons()
{
    // The keys are in lower case here too, although programIcon() otherwise works with the code in
    // upper case. A code without a row still gets a picture, by its kind, so a row is needed only
    // where that picture will not do.
    static const QHash<QString, IconName> icons = indexed({
        {{"TAS100", "TAS130", "HRM100", "INV120", "ORD110", "SER100", "CSH140", "RES100"}, {"folder", "folder"}},
        {{"TAS110", "CWA160"}, {"dialog-question", "emblem-important"}},
        {{"TAS120", "HRM130", "SER110"}, {"preferences-desktop-theme", "preferences-desktop-theme"}},
        {{"TAS500"}, {"x-office-presentation", "x-office-presentation"}},
        {{"TAS510"}, {"x-office-document", "x-office-document"}},
        {{"TAS520"}, {"edit-paste", "edit-paste"}},
        {{"TAS530"}, {"text-x-generic", "text-x-generic"}},
        {{"ORD120"}, {"internet-web-browser", "internet-web-browser"}},
        {{"ORD150"}, {"x-office-address-book", "x-office-address-book"}},
        {{"HRM120"}, {"bookmark-new", "bookmark-new"}},
        {{"HRM150", "ORD151"}, {"contact-new", "contact-new"}},
        {{"INV100"}, {"system-file-manager", "system-file-manager"}},
        {{"INV140"}, {"accessories-calculator", "accessories-calculator"}},
        {{"INV150", "ORD153"}, {"package-x-generic", "package-x-generic"}},
        {{"SYS000"}, {"drive-harddisk", "drive-harddisk"}},
        {{"SYS100"}, {"network-server", "network-server"}},
        {{"SYS300"}, {"format-justify-fill", "format-justify-fill"}},
        {{"SYS400"}, {"media-floppy", "media-floppy"}},
        {{"SYS410"}, {"drive-removable-media", "drive-removable-media"}},
        {{"SYS500"}, {"application-certificate", "application-certificate"}},
        {{"SYS600"}, {"dialog-password", "system-lock-screen"}},
        {{"SYS700"}, {"system-switch-user", "system-users"}},
        {{"SYS800"}, {"system-software-update", "system-software-update"}},
        {{"SYS910"}, {"dialog-warning", "dialog-warning"}},
        // The programs of the workbenches' tool bars.
        {{"ORD100", "PUR100", "PAY160"}, {"folder", "folder"}},
        {{"ORD130", "PUR120", "CSH550", "RES500"}, {"accessories-calculator", "accessories-calculator"}},
        {{"ORD140"}, {"emblem-important", "emblem-important"}},
        {{"ORD160", "SER530"}, {"text-x-generic", "text-x-generic"}},
        {{"ORD500"}, {"document-send", "mail-message-new"}},
        {{"PUR500"}, {"mail-message-new", "mail-message-new"}},
        {{"ORD510", "PUR510"}, {"x-office-document", "x-office-document"}},
        {{"CSH150"}, {"folder-documents", "x-office-presentation"}},
        {{"CSH500"}, {"accessories-dictionary", "x-office-spreadsheet"}},
        {{"CSH510", "CWA500", "PAY500"}, {"document-edit", "accessories-text-editor"}},
        {{"CWA100", "INV600"}, {"x-office-calendar", "x-office-calendar"}},
        {{"CWA110"}, {"media-playlist-repeat", "view-refresh"}},
        {{"CWA120"}, {"system-users", "system-users"}},
        {{"CWA150", "PAY150"}, {"view-list-details", "format-justify-fill"}},
        {{"CWA170"}, {"appointment-new", "bookmark-new"}},
        {{"CWA550", "PAY550"}, {"system-run", "system-software-update"}},
        {{"HRM152"}, {"application-certificate", "application-certificate"}},
        {{"HRM500", "INV510"}, {"go-next", "go-next"}},
        {{"HRM510"}, {"view-refresh", "view-refresh"}},
        {{"INV110"}, {"go-home", "go-home"}},
        {{"INV500"}, {"document-import", "document-open"}},
        {{"INV610", "PAY510"}, {"x-office-spreadsheet", "x-office-spreadsheet"}},
        {{"BOM100", "RES520"}, {"preferences-system", "preferences-system"}},
        {{"BOM110"}, {"go-last", "go-last"}},
        {{"PAY520"}, {"package-x-generic", "package-x-generic"}},
        {{"RES510"}, {"x-office-document-template", "x-office-document-template"}},
        {{"RES530"}, {"text-x-script", "text-x-generic"}},
        {{"SER500"}, {"call-start", "contact-new"}},
        {{"SER510"}, {"edit-find", "edit-find"}},
        {{"SER520"}, {"dialog-information", "dialog-information"}},
    });
    return icons;
}

// Every other program by its kind: the code's place in the numbering.
IconName iconOfKind(const QString &code)
{
    // Drops the three letters in front: "TAS510" leaves "510" and "TASC01" leaves "C01". The
    // letters tested below are capitals, so the code must arrive in upper case.
    const QString kind = code.mid(3);
    if (kind.startsWith(QLatin1Char('C')))
        return {"folder", "folder"};
    if (kind.startsWith(QLatin1Char('W')))
        return {"applications-office", "applications-office"};
    // SYS900 is named in full because its digit 9 would otherwise end in the default case and give
    // the plain document.
    if (kind.startsWith(QLatin1Char('S')) || code == QLatin1String("SYS900"))
        return {"preferences-system", "preferences-system"};
    // Only the first character counts, so "510" and "599" get the same picture. An empty rest
    // becomes 0 and takes the default.
    switch (kind.isEmpty() ? 0 : kind.at(0).unicode()) {
    case '1':
        return {"x-office-document-template", "x-office-document-template"};
    case '2':
        return {"document-print-preview", "document-print-preview"};
    case '3':
        return {"x-office-calendar", "x-office-calendar"};
    // 4, 7 and 8 share one picture; 0, 5, 6 and 9 have no case and fall to the default.
    case '4':
    case '7':
    case '8':
        return {"x-office-spreadsheet", "x-office-spreadsheet"};
    default:
        return {"x-office-document", "x-office-document"};
    }
}

// `generic`: the picture of a kind, kept apart from an own icon of that name.
QIcon load(const IconName &name, bool generic = false)
{
    // One QIcon per name, so an action shows the very same icon everywhere.
    static QHash<QString, QIcon> cache;
    const QString theme = QString::fromLatin1(name.theme);
    // The key is the theme name alone, so rows with the same theme name must also agree on the
    // shipped file, or the first one loaded would decide for both. TAS510 has a row and is cached
    // as "x-office-document"; TAS540 has none and is cached as "kind:x-office-document".
    const QString key = generic ? QStringLiteral("kind:") + theme : theme;
    auto it = cache.constFind(key);
    // The copy handed out shares its data with the cached icon, and with it the cacheKey() that
    // isGenericIcon() compares.
    if (it != cache.constEnd())
        return *it;
    QIcon icon;
    // The theme is asked first and the shipped files are used only when it lacks the name.
    if (QIcon::hasThemeIcon(theme)) {
        icon = QIcon::fromTheme(theme);
    } else {
        // The three sizes go into one QIcon, which picks among them when it is drawn. For
        // "go-next" these are :/icons/16/go-next.png and the same file under 22 and 32.
        for (const char *size : {"16", "22", "32"})
            icon.addFile(QStringLiteral(":/icons/%1/%2.png").arg(QLatin1String(size), QLatin1String(name.shipped)));
    }
    // From here on the choice between theme and shipped file is settled for this key, as later
    // calls return above.
    cache.insert(key, icon);
    return icon;
}

} // namespace

QIcon programIcon(const QString &programCode)
{
    // Blanks around the code and its case do not matter: " tasc01 " becomes "TASC01" and gets the
    // folder of its kind.
    const QString code = programCode.trimmed().toUpper();
    // Below four characters nothing follows the three letters, so there is no kind to go by and
    // the icon is null.
    if (code.size() < 4)
        return QIcon();
    const auto it = programIcons().constFind(code.toLower());
    // TAS510 is found in the table; TAS540 is not, so its kind "540" leads to the default document
    // picture.
    return it != programIcons().constEnd() ? load(*it) : load(iconOfKind(code), true);
}

QIcon actionIcon(const QString &actionName)
{
    const auto it = commandIcons().constFind(actionName.toLower());
    if (it != commandIcons().constEnd())
        return load(*it);
    // "Act" + program code ("ActTas510", "ActTasS00").
    static const QRegularExpression programAction(QStringLiteral("^Act([A-Z]{3}([0-9]{3}|[CSW][0-9]{2}))$"),
                                                  QRegularExpression::CaseInsensitiveOption);
    // "ActTas510" captures "Tas510", and programIcon() raises the case. The pattern is anchored at
    // both ends, so "ActTas5100" or a longer word does not pass as a program.
    const QRegularExpressionMatch m = programAction.match(actionName);
    if (m.hasMatch())
        return programIcon(m.captured(1));
    // The control panel's commands open administration programs.
    static const QHash<QString, QString> opens = {
        {QStringLiteral("actnew"), QStringLiteral("SYS000")},     {QStringLiteral("actbackup"), QStringLiteral("SYS400")}, {QStringLiteral("actrestore"), QStringLiteral("SYS410")},
        {QStringLiteral("actmanager"), QStringLiteral("SYS100")}, {QStringLiteral("actrights"), QStringLiteral("SYS500")},
        {QStringLiteral("actlog"), QStringLiteral("SYS300")},     {QStringLiteral("actsetup"), QStringLiteral("SYS800")},
        {QStringLiteral("actoptions"), QStringLiteral("SYS900")}, {QStringLiteral("actalter"), QStringLiteral("SYS910")},
    };
    // Reached only by names that are neither a listed command nor "Act" with a program code.
    const auto program = opens.constFind(actionName.toLower());
    // "ActBackup" leads to SYS400 and its own floppy picture; "ActOptions" leads to SYS900, which
    // has no row and is drawn by kind. An unknown name gives a null icon, which setActionIcons()
    // takes as nothing to set.
    return program != opens.constEnd() ? programIcon(*program) : QIcon();
}

bool isGenericIcon(const QIcon &icon)
{
    if (icon.isNull())
        return true;
    // The made-up codes XXX100 to XXX500 reach every picture the digits can give, since the other
    // digits share those of 4 or 5. A new picture in that switch needs its digit added here. The
    // pictures of C, W and S codes are not compared, so a category's folder does not count as
    // generic.
    for (const char *kind : {"1", "2", "3", "4", "5"}) {
        // Equal cache keys mean the same icon data, so this compares identity and not looks: an
        // equal picture loaded elsewhere from a file would not match.
        if (load(iconOfKind(QStringLiteral("XXX") + QLatin1String(kind) + QStringLiteral("00")), true).cacheKey()
            == icon.cacheKey())
            return true;
    }
    return false;
}

void setActionIcons(QWidget *widget)
{
    for (QAction *a : widget->actions()) {
        // An icon set beforehand wins, which also makes it harmless to call this twice on one
        // widget.
        if (!a->icon().isNull())
            continue;
        const QIcon icon = actionIcon(a->objectName());
        // An action whose object name is empty or unknown is left as it was.
        if (!icon.isNull())
            a->setIcon(icon);
    }
}

} // namespace ck
