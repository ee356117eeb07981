#include "corvaneutil/Aide.h"

#include <QApplication>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

#include <filesystem>

#include "corvaneutil/CorvaneUtil.h"
#include "runtime/errors.h"
#include "runtime/paths.h"
#include "runtime/process.h"

namespace corvane {

std::string CheminAide(const std::string& page) {
  const auto p = rt::NativePath(DirInstall + "Aide\\" + page);
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec) ? p.string() : std::string();
}

namespace {

// The help window of our own, for a desktop without a browser to open the page: one window,
// raised again and moved to the page asked for; its links and anchors work inside it.
void FenetreAide(const std::string& chemin) {
  static QPointer<QTextBrowser> fenetre;
  // The installed pages' titles already begin with the help's name; a link followed retitles.
  const auto titre = [](QTextBrowser* f) {
    const QString t = f->documentTitle();
    f->setWindowTitle(t.startsWith("Aide ARDEL SW") ? t : "Aide ARDEL SW - " + t);
  };
  if (!fenetre) {
    fenetre = new QTextBrowser;
    fenetre->setObjectName("FenetreAide");
    fenetre->setAttribute(Qt::WA_DeleteOnClose);
    fenetre->setOpenLinks(true);
    fenetre->resize(820, 640);
    QTextBrowser* f = fenetre;
    QObject::connect(f, &QTextBrowser::sourceChanged, f, [f, titre] { titre(f); });
  }
  // Over a modal dialog the window is the dialog's own: the dialog blocks every other window,
  // and a page opened while it is up must be read while the dialog stays open.
  QWidget* modal = QApplication::activeModalWidget();
  if (fenetre->parentWidget() != modal) fenetre->setParent(modal, Qt::Window);
  fenetre->setSource(QUrl::fromLocalFile(QString::fromStdString(chemin)));
  titre(fenetre);
  fenetre->show();
  fenetre->raise();
  fenetre->activateWindow();
}

}  // namespace

bool OuvreAide(const std::string& page) {
  const std::string chemin = CheminAide(page);
  if (chemin.empty()) return false;
  try {
    rt::StartProcess("xdg-open", {chemin});
  } catch (const rt::RuntimeError&) {
    if (!qApp) throw;
    FenetreAide(chemin);
  }
  return true;
}

}  // namespace corvane
