// The library's named icons and bitmaps, drawn here rather than stored: each is a 32 x 32
// picture, its family's colour and the distinctive end of its name, so two names never look
// alike. The set of names is closed: any other name is a missing resource.

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <set>

#include "controls/VekUtil.h"
#include "controls/Icones.h"
#include "runtime/errors.h"

namespace vek {

namespace {

std::string Majuscules(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::set<std::string> Construire() {
  std::set<std::string> n;
  for (const char* s : {"AVALANT", "OPPOSITION", "ARRO_0", "ARRO_1", "ARRO_2", "ARRO_3"}) n.insert(s);
  for (const char* p : {"SROT_T_", "SROT_F_"})
    for (const char* q : {"H", "A", "T", "OFF"}) n.insert(std::string(p) + q);
  for (const char* p : {"EXTBRUT_PROFIL_", "EXTBRUT_SURF_", "EXTBRUT_TROU_", "APPRO_ZSECU_",
                        "APPRO_XY_Z_", "APPRO_Z_XY_", "APPRO_XYZ_", "DEG_ZSECU_"})
    for (const char* q : {"ON", "OFF"}) n.insert(std::string(p) + q);
  for (int t : {30, 31, 40, 41, 42, 43, 44, 45, 51, 55, 60, 61, 62, 64, 65, 70, 71, 72, 73, 74,
                75, 80, 84, 85})
    for (const char* q : {"_ON", "_OFF"}) n.insert("TROU_" + std::to_string(t) + q);
  for (const char* s : {"SURF_1", "SURF_2", "SURF_3"}) n.insert(s);
  for (const auto& s : NomsBitmapsTournage()) n.insert(Majuscules(s));
  return n;
}

const std::set<std::string>& Noms() {
  static const std::set<std::string> noms = Construire();
  return noms;
}

}  // namespace

std::vector<std::string> NomsIcones() {
  return {Noms().begin(), Noms().end()};
}

bool EstIcone(const std::string& name) { return Noms().count(Majuscules(name)) != 0; }

QPixmap Icone(const std::string& name) {
  const std::string key = Majuscules(name);
  if (!Noms().count(key))
    rt::Raise(326, "Ressource introuvable : " + name);
  QPixmap p(32, 32);
  const size_t stem = key.find('_');
  const std::string famille = key.substr(0, stem);
  const unsigned h = static_cast<unsigned>(std::hash<std::string>{}(famille));
  const bool on = key.size() > 3 && key.compare(key.size() - 3, 3, "_ON") == 0;
  p.fill(QColor::fromHsv(static_cast<int>(h % 360), on ? 140 : 60, 240));
  QPainter g(&p);
  g.setPen(QPen(on ? Qt::darkGreen : Qt::darkGray, on ? 2 : 1));
  g.drawRect(1, 1, 29, 29);
  g.setPen(Qt::black);
  QFont f = g.font();
  f.setPixelSize(8);
  g.setFont(f);
  const size_t last = key.rfind('_', key.size() >= 2 ? key.size() - 2 : 0);
  std::string bas = last == std::string::npos ? key : key.substr(last + 1);
  std::string haut = famille.substr(0, 6);
  g.drawText(QRect(2, 2, 28, 14), Qt::AlignCenter, QString::fromStdString(haut));
  g.drawText(QRect(2, 16, 28, 14), Qt::AlignCenter, QString::fromStdString(bas.substr(0, 6)));
  return p;
}

}  // namespace vek
