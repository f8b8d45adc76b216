#pragma once

#include <QString>

/// The program's own words, whoever shows them: its title, Qt's texts in
/// Japanese, and the one message that must be read without a Japanese font.
/// The Japanese texts are the source texts of the translations.
namespace Texts {

/// Makes Qt's own dialogs (the colour dialog, the file dialog, the
/// buttons of message boxes) speak Japanese, whatever the desktop's
/// language: installs Qt's Japanese translations from the folder Qt was
/// installed with. False, with the dialogs left in English, when they
/// are not installed.
bool installQtTranslations();

/// The title of every message box.
QString programTitle();

/// No installed font holds Japanese, so every caption is drawn as boxes:
/// which font to install, in Japanese and then in English, which any
/// font can show, with the Debian package's name.
QString noJapaneseFont();

} // namespace Texts
