#include "QtTranslations.h"

#include "FallbackTranslator.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace QtTranslations {

bool install(QCoreApplication &app)
{
    // Sizes, dates and numbers of Qt's own widgets (the file dialog's columns) as a Chinese desktop writes
    // them.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Consulted after Qt's own translation, which is installed later.
    static bool fallback = false;
    if (!fallback)
        fallback = QCoreApplication::installTranslator(new FallbackTranslator(&app));
    auto *translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace QtTranslations
