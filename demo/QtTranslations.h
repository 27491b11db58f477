#pragma once

class QCoreApplication;

/// Qt's own Chinese translations (Debian's qt6-translations-l10n), so that the standard buttons of message
/// boxes read 确定, 是, 否, 取消 like the texts around them. The component's message boxes follow whatever
/// translator the host installs.
namespace QtTranslations {

/// Installs the translator of qtbase for Simplified Chinese on app; false when the translation files are
/// not there (the buttons stay English).
bool install(QCoreApplication &app);

} // namespace QtTranslations
