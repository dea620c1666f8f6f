/*
 * Loads the language file first and the system catalogue second, because the sentence that reports
 * a catalogue failure is itself read from the loaded texts. Window texts come from the shared
 * TextStore instance. Mail texts come from separate stores, one for each mail language, filled on
 * first use from the path that open() found.
 */
#include "controller/TscData.h"

#include "controller/TscTexts.h"
#include "corekit/base/TextStore.h"
#include "corekit/ui/MessagesWidget.h"

#include <QtCore/QDir>

namespace ck {

TTSCDM::TTSCDM() = default;
TTSCDM::~TTSCDM()
{
    m_catalogue.close();
}

bool TTSCDM::open(const QString &homeFolder, int languageId, QString *error)
{
    m_home = homeFolder;
    m_languageFile = TextStore::findFile({homeFolder});
    // Stays empty when no language file was found, because load() is then skipped; the message has
    // its second line just when load() gave a reason.
    QString why;
    if (m_languageFile.isEmpty() || !TextStore::instance().load(m_languageFile, languageId, &why)) {
        // No texts yet: the one sentence shown in both scripts.
        *error = QStringLiteral("无法打开语言文件 Languages.dat / Cannot open the language file Languages.dat");
        if (!why.isEmpty())
            *error += QStringLiteral("\n") + why;
        return false;
    }
    setMessageBoxTitle(text(tsc::kBoxCaption));
    const QString catalogue = QDir(homeFolder).filePath(QStringLiteral("VeSys.ves"));
    try {
        m_catalogue.open(DbKind::Embedded, QString(), catalogue, QString(), QString());
    } catch (const DbError &e) {
        *error = text(tsc::kCannotOpenCatalogue).arg(e.message());
        return false;
    }
    return true;
}

QString TTSCDM::text(const QString &id, int kind) const
{
    return TextStore::instance().text(id, kind);
}

MailTexts TTSCDM::mailTexts(int language)
{
    static const int ids[] = {LangSimplifiedChinese, LangTraditionalChinese, LangEnglish};
    // A language outside 0 to 2 falls back to slot 0, so 3 or -1 gets the Simplified Chinese
    // lines.
    const int slot = (language >= 0 && language <= 2) ? language : 0;
    if (!m_mailTexts[slot]) {
        m_mailTexts[slot] = std::make_unique<TextStore>();
        if (!m_languageFile.isEmpty())
            m_mailTexts[slot]->load(m_languageFile, ids[slot]);
    }
    const TextStore &store = *m_mailTexts[slot];
    return {store.text(QString::fromLatin1(tsc::kMailHeader)), store.text(QString::fromLatin1(tsc::kMailFooter))};
}

} // namespace ck
