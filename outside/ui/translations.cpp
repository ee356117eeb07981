#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

bool InstallFrenchQtTranslations() {
  // The translator lives as long as the application that uses it.
  static QTranslator* traducteur = nullptr;
  if (traducteur) return true;
  auto* t = new QTranslator(QCoreApplication::instance());
  if (!t->load("qtbase_fr", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete t;
    return false;
  }
  QCoreApplication::installTranslator(t);
  traducteur = t;
  return true;
}

}  // namespace ui
