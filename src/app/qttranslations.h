#pragma once
// Qt's own dialogs (file choice, printing, message-box buttons) speak the program's language:
// Qt's Chinese translations (Debian's qt6-translations-l10n) are installed at start.

// Installs the translations of the Qt modules in use once; false when Qt's own are not found
// (the texts stay English).
bool installQtTranslations();
