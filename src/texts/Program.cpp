#include "texts/Program.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace Texts {

namespace {

// Our texts are translated in the context they have always had.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Texts)
};

} // namespace

bool installQtTranslations()
{
    // Our own texts are Japanese at the source; Qt's are English there, so
    // their Japanese is loaded by name rather than for the system's locale.
    static QTranslator *translator = nullptr;
    if (translator)
        return true;
    auto *candidate = new QTranslator(QCoreApplication::instance());
    if (!candidate->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(candidate)) {
        delete candidate;
        return false;
    }
    translator = candidate;
    return true;
}

QString programTitle()
{
    return Tr::tr("Dravolin 設定");
}

QString noJapaneseFont()
{
    return Tr::tr("日本語を表示できるフォントがないため、この画面の文字は四角などで表示され、読めません。\n"
                  "日本語のフォントをインストールしてから、起動し直してください。"
                  "Debian や Ubuntu ではパッケージ fonts-ipafont-gothic "
                  "です（ほかの日本語フォントでもかまいません）。") +
           QStringLiteral("\n\n") +
           Tr::tr("No font that can show Japanese is installed, so the captions of this window are drawn as "
                  "boxes. Install a Japanese font, then start the program again: on Debian and Ubuntu the "
                  "package fonts-ipafont-gothic (any other Japanese font will do as well).");
}

} // namespace Texts
