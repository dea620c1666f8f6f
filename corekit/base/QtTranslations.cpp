/*
 * Keeps at most one Qt translator installed by this code, remembered in a static pointer. Each
 * call first removes the previous one, so switching languages never stacks them.
 */
#include "corekit/base/QtTranslations.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLibraryInfo>
#include <QtCore/QTranslator>

namespace ck {

bool installQtTranslations(int languageId)
{
    static QTranslator *installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    QString file;
    if (languageId == 2052)
        file = QStringLiteral("qtbase_zh_CN");
    else if (languageId == 1028)
        file = QStringLiteral("qtbase_zh_TW");
    else
        return true;
    auto *translator = new QTranslator(QCoreApplication::instance());
    // The previous translator is already gone here, so a failed load leaves none of ours
    // installed.
    if (!translator->load(file, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

} // namespace ck
