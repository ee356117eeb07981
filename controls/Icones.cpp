// The library's named icons and bitmaps: Qt resources under ":/icones/", one PNG per name in
// capitals, drawn by our own generator (dessins/DessinsIcones.cpp). Names are compared without
// regard to case; the set is closed: any other name is a missing resource.

#include <QDir>
#include <QFile>
#include <QPixmap>

#include "controls/Icones.h"
#include "controls/VekUtil.h"
#include "runtime/errors.h"

namespace vek {

namespace {

QString Chemin(const std::string& name) {
  return ":/icones/" + QString::fromStdString(name).toUpper() + ".png";
}

}  // namespace

std::vector<std::string> NomsIcones() {
  std::vector<std::string> n;
  for (const QString& f : QDir(":/icones").entryList(QDir::Files))
    n.push_back(f.chopped(4).toStdString());
  return n;
}

bool EstIcone(const std::string& name) { return NomSur(name) && QFile::exists(Chemin(name)); }

QPixmap Icone(const std::string& name) {
  QPixmap p;
  if (!EstIcone(name) || !p.load(Chemin(name)))
    rt::Raise(326, "Ressource introuvable : " + name);
  return p;
}

}  // namespace vek
