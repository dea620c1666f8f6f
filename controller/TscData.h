// The controller's data module: the language file with the texts of the
// window language and of the three mail languages, and the system catalogue.
// Messages go through CoreKit's message service (corekit/core/Messages.h).
#pragma once

#include "controller/AlertMailer.h"
#include "corekit/base/Connection.h"

#include <QtCore/QString>

#include <memory>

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
    // sentence to show) on failure. Once the texts are loaded, the message
    // boxes carry the controller's caption.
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

} // namespace ck
