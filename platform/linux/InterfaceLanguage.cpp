/*
 * Switches Qt's default locale and its own texts to an offered language, and translates single
 * texts through whatever translator is installed, giving them back in cp1252. The previous
 * translator is removed before a new one is loaded.
 */
#include "platform/InterfaceLanguage.h"

#include "QtApplication.h"
#include "platform/Text.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace platform {

namespace {

    std::string current = "en";
    // Qt does not own an installed translator, so it must live here until it is removed.
    std::unique_ptr<QTranslator> installed;

    bool isOffered(const std::string& code) { return code == "fr" || code == "de" || code == "it"; }

}

bool setInterfaceLanguage(const std::string& code)
{
    ensureQtApplication();
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    // A code not offered falls back to English, which needs no translator and counts as success.
    current = isOffered(code) ? code : "en";
    QLocale::setDefault(QLocale(QString::fromStdString(current)));
    if (current == "en")
        return true;
    // Debian's translations of Qt's own texts, where Qt was built to look.
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_") + QString::fromStdString(current), folder))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}

std::string getInterfaceLanguage() { return current; }

std::string translateSystemText(const char* context, const char* english)
{
    ensureQtApplication();
    return utf8ToCp1252(QCoreApplication::translate(context, english).toStdString());
}

}
