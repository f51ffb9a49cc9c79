// Qt's own texts (the text boxes' context menu, the standard buttons) in
// Japanese whatever the user's locale: the program speaks only Japanese, and
// a menu half in English next to it would read as broken.
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "platform/qt/qt_text.h"

namespace prt::qtk {

bool InstallJapaneseTranslations() {
    // Debian's qt6-translations-l10n; the translator lives as long as the
    // application, like the texts it serves.
    static QTranslator* translator = nullptr;
    if (translator) return true;
    auto* loaded = new QTranslator(QCoreApplication::instance());
    if (!loaded->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete loaded;
        return false;
    }
    QCoreApplication::installTranslator(loaded);
    translator = loaded;
    return true;
}

}  // namespace prt::qtk
