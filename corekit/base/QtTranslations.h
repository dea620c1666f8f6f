// Qt's own texts (the buttons of message boxes, file and print dialogs,
// edit menus) in the language of the session.
#pragma once

namespace ck {

// Installs Qt's translations for a language id (2052, 1028; 1033 needs
// none) on the running application. False when they are not installed on
// this machine; the program then shows Qt's English texts.
bool installQtTranslations(int languageId);

} // namespace ck
