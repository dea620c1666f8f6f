// The controller's data module: the language file with the texts of the
// window language and of the three mail languages, the system catalogue,
// and the message boxes (with a hook that tests answer).
#pragma once

#include "controller/AlertMailer.h"
#include "corekit/base/Connection.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

class QWidget;

namespace ck {

class TextStore;

class TTSCDM
{
public:
    TTSCDM();
    ~TTSCDM();

    // Loads the texts of `languageId` (1033 when the file lacks it) from the
    // language file found in the home or the program folder, and opens the
    // catalogue <home>/VeSys.ves (which must exist). false and *error (a
    // sentence to show) on failure.
    bool open(const QString &homeFolder, int languageId, QString *error);

    QString homeFolder() const { return m_home; }
    Connection &catalogue() { return m_catalogue; }

    // Kind 1 caption, 2 hint, in the window language; the id when missing.
    QString text(const QString &id, int kind = 1) const;
    QString text(const char *id, int kind = 1) const { return text(QString::fromLatin1(id), kind); }
    // The fixed lines of a mail for recipient language 0, 1 or 2.
    MailTexts mailTexts(int language);

private:
    QString m_home;
    QString m_languageFile;
    Connection m_catalogue;
    std::unique_ptr<TextStore> m_mailTexts[3];
};

// Message boxes: kind 0 the text is a text id, 1 it is shown as it stands.
// ShowInfo returns 1 (OK); AskYesNo 6 for Yes, 7 for No (No is the default).
namespace tsc {
using MessageHook = std::function<int(const QString &text, bool question)>;
// Tests: every box goes to the hook instead of the screen.
void setMessageHook(MessageHook hook);
void setTextSource(std::function<QString(const QString &id)> text);
int ShowInfo(const QString &text, int kind, QWidget *parent = nullptr);
// The text of a text id in the program's language.
QString text(const QString &id);
int AskYesNo(const QString &text, int kind, QWidget *parent = nullptr);
} // namespace tsc

} // namespace ck
