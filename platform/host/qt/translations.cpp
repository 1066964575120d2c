// Qt's own texts (the file dialog's buttons, columns and file types, the colour chooser's labels)
// in the program's language, whatever the system's.
#include "platform/host/qt/qt_host.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void QtUseJapanese()
{
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    // The default locale names the file types Qt shows; widgets take theirs from it.
    QLocale::setDefault(japanese);
    static QTranslator translator;  // lives as long as the application it is installed in
    if (translator.load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
}
