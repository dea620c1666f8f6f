#include "corekit/ui/Icons.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtWidgets/QWidget>

namespace ck {

namespace {

struct IconName
{
    const char *theme;    // freedesktop icon name
    const char *shipped;  // file under :/icons/<size>/
};

struct IconRow
{
    std::initializer_list<const char *> names;
    IconName icon;
};

// The rows by name, in lower case: names compare without regard to case.
QHash<QString, IconName> indexed(std::initializer_list<IconRow> rows)
{
    QHash<QString, IconName> h;
    for (const IconRow &row : rows)
        for (const char *name : row.names)
            h.insert(QString::fromLatin1(name).toLower(), row.icon);
    return h;
}

// Commands by action name; several names of one meaning share an icon.
const QHash<QString, IconName> &commandIcons()
{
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
    });
    return icons;
}

// Programs with an icon of their own; the commands that open them (backup,
// restore, the change of password and of operator, ...) show the same one.
const QHash<QString, IconName> &programIcons()
{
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
    });
    return icons;
}

// Every other program by its kind: the code's place in the numbering.
IconName iconOfKind(const QString &code)
{
    const QString kind = code.mid(3);
    if (kind.startsWith(QLatin1Char('C')))
        return {"folder", "folder"};
    if (kind.startsWith(QLatin1Char('W')))
        return {"applications-office", "applications-office"};
    if (kind.startsWith(QLatin1Char('S')) || code == QLatin1String("SYS900"))
        return {"preferences-system", "preferences-system"};
    switch (kind.isEmpty() ? 0 : kind.at(0).unicode()) {
    case '1':
        return {"x-office-document-template", "x-office-document-template"};
    case '2':
        return {"document-print-preview", "document-print-preview"};
    case '3':
        return {"x-office-calendar", "x-office-calendar"};
    case '4':
    case '7':
    case '8':
        return {"x-office-spreadsheet", "x-office-spreadsheet"};
    default:
        return {"x-office-document", "x-office-document"};
    }
}

QIcon load(const IconName &name)
{
    // One QIcon per name, so an action shows the very same icon everywhere.
    static QHash<QString, QIcon> cache;
    const QString theme = QString::fromLatin1(name.theme);
    auto it = cache.constFind(theme);
    if (it != cache.constEnd())
        return *it;
    QIcon icon;
    if (QIcon::hasThemeIcon(theme)) {
        icon = QIcon::fromTheme(theme);
    } else {
        for (const char *size : {"16", "22", "32"})
            icon.addFile(QStringLiteral(":/icons/%1/%2.png").arg(QLatin1String(size), QLatin1String(name.shipped)));
    }
    cache.insert(theme, icon);
    return icon;
}

} // namespace

QIcon programIcon(const QString &programCode)
{
    const QString code = programCode.trimmed().toUpper();
    if (code.size() < 4)
        return QIcon();
    const auto it = programIcons().constFind(code.toLower());
    return load(it != programIcons().constEnd() ? *it : iconOfKind(code));
}

QIcon actionIcon(const QString &actionName)
{
    const auto it = commandIcons().constFind(actionName.toLower());
    if (it != commandIcons().constEnd())
        return load(*it);
    // "Act" + program code ("ActTas510", "ActTasS00").
    static const QRegularExpression programAction(QStringLiteral("^Act([A-Z]{3}([0-9]{3}|[CSW][0-9]{2}))$"),
                                                  QRegularExpression::CaseInsensitiveOption);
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
    const auto program = opens.constFind(actionName.toLower());
    return program != opens.constEnd() ? programIcon(*program) : QIcon();
}

void setActionIcons(QWidget *widget)
{
    for (QAction *a : widget->actions()) {
        if (!a->icon().isNull())
            continue;
        const QIcon icon = actionIcon(a->objectName());
        if (!icon.isNull())
            a->setIcon(icon);
    }
}

} // namespace ck
