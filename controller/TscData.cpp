#include "controller/TscData.h"

#include "controller/TscTexts.h"
#include "corekit/base/TextStore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QMessageBox>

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
    QString why;
    if (m_languageFile.isEmpty() || !TextStore::instance().load(m_languageFile, languageId, &why)) {
        // No texts yet: the one sentence shown in both scripts.
        *error = QStringLiteral("无法打开语言文件 Languages.dat / Cannot open the language file Languages.dat");
        if (!why.isEmpty())
            *error += QStringLiteral("\n") + why;
        return false;
    }
    tsc::setTextSource([](const QString &id) { return TextStore::instance().text(id, 1); });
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
    const int slot = (language >= 0 && language <= 2) ? language : 0;
    if (!m_mailTexts[slot]) {
        m_mailTexts[slot] = std::make_unique<TextStore>();
        if (!m_languageFile.isEmpty())
            m_mailTexts[slot]->load(m_languageFile, ids[slot]);
    }
    const TextStore &store = *m_mailTexts[slot];
    return {store.text(QString::fromLatin1(tsc::kMailHeader)), store.text(QString::fromLatin1(tsc::kMailFooter))};
}

namespace tsc {

namespace {

MessageHook &hook()
{
    static MessageHook h;
    return h;
}

std::function<QString(const QString &)> &textSource()
{
    static std::function<QString(const QString &)> f;
    return f;
}

QString resolve(const QString &text, int kind)
{
    if (kind == 0 && textSource())
        return textSource()(text);
    return text;
}

QString caption()
{
    return textSource() ? textSource()(QString::fromLatin1(kBoxCaption)) : QCoreApplication::applicationName();
}

} // namespace

void setMessageHook(MessageHook h)
{
    hook() = std::move(h);
}

void setTextSource(std::function<QString(const QString &)> text)
{
    textSource() = std::move(text);
}

QString text(const QString &id)
{
    return resolve(id, 0);
}

int ShowInfo(const QString &text, int kind, QWidget *parent)
{
    const QString shown = resolve(text, kind);
    if (hook())
        return hook()(shown, false);
    QMessageBox::information(parent, caption(), shown, QMessageBox::Ok);
    return 1;
}

int AskYesNo(const QString &text, int kind, QWidget *parent)
{
    const QString shown = resolve(text, kind);
    if (hook())
        return hook()(shown, true);
    const auto answer = QMessageBox::question(parent, caption(), shown, QMessageBox::Yes | QMessageBox::No,
                                              QMessageBox::No);
    return answer == QMessageBox::Yes ? 6 : 7;
}

} // namespace tsc

} // namespace ck
