#pragma once
// Qt's own texts (file dialogs, Yes/No/Cancel, the printer dialog) in French, like the rest of
// the program: Qt's French translations (Debian qt6-translations-l10n) loaded at start.

namespace ui {

// Installs Qt's French translations into the running application. False when they are not
// installed on this machine: Qt's texts then stay in English.
bool InstallFrenchQtTranslations();

}  // namespace ui
