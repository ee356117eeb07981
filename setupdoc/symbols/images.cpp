#include "setupdoc/symbols/images.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "runtime/errors.h"
#include "setupdoc/symbols/constructeurs.h"

namespace mirel {

namespace {

const QColor kCouleurs[4] = {QColor(44, 191, 0), QColor(0, 0, 255), QColor(0, 0, 255), QColor(255, 0, 0)};
const double kLargeurs[4] = {1, 1.5, 1, 2};

bool Chiffres(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

[[noreturn]] void Introuvable(const std::string& nom) { rt::Raise(32, "Image introuvable : " + nom); }

// The segments of the picture's symbol, by its name.
ListeSeg Segments(const std::string& nom) {
  EditeurSymbole e;
  ListeAnnot a;
  EntreesSymbole in;
  in.tbOrigine = {"", "", "", ""};
  in.tbNormale = "";
  in.tbAngleVisible = true;
  e.AngSymb = kPiSymb / 2;
  auto suffixe = [&](const std::string& p) { return nom.rfind(p, 0) == 0 ? nom.substr(p.size()) : std::string(); };
  if (nom.rfind("ORIG_", 0) == 0) {
    const std::string c = suffixe("ORIG_");
    if (c == "0") {
      in.tbSymbole = "0";
      TraceOrigine(e, a, in);
    } else if (c.size() == 2 && c[0] == '1' && c[1] >= '0' && c[1] <= '3') {
      in.tbSymbole = c;
      TraceAxes2D(e, a, in);
    } else if (c.size() == 2 && c[0] == '2' && c[1] >= '0' && c[1] <= '3') {
      in.tbSymbole = c;
      TraceAxes3D(e, a, in);
    } else {
      Introuvable(nom);
    }
    return e.colSeg;
  }
  if (nom.rfind("MIP1_", 0) == 0) {
    const std::string c = suffixe("MIP1_");
    if (c.size() != 1 || c[0] < '0' || c[0] > '4') Introuvable(nom);
    in.onglet = 1;
    in.tbSymbole = c;
    if (c == "0")
      TraceNormale(e, a, in);
    else if (c == "1")
      TraceNormaleBout(e, a, in);
    else
      TraceOrienteur(e, a, in);
    return e.colSeg;
  }
  if (nom.rfind("MIP2_", 0) != 0) Introuvable(nom);
  std::string c = suffixe("MIP2_");
  in.onglet = 2;
  if (c.size() == 2 && (c[0] == 'B' || c[0] == 'U') && c[1] >= '0' && c[1] <= '7') {
    // Technology part: the arrow and the mark.
    in.opSurfaceBrute = c[0] == 'B';
    in.cbTechno = c[1] - '0';
    TraceFleche(e, in, 0);
    switch (in.cbTechno) {
      case 1: TraceAppuiFixe(e, in, 0); break;
      case 2: TraceCentrageFixe(e, in, 0); break;
      case 3: TraceCentrageIrreversible(e, in, 0); break;
      case 4: TraceSystemeSerrage(e, in, 0); break;
      case 5: TraceSerrageConcentrique(e, in, 0); break;
      case 6: TraceSoutienIrreversible(e, in, 0); break;
      case 7: TraceSoutienReversible(e, in, 0); break;
      default: break;
    }
    return e.colSeg;
  }
  if (!c.empty() && (c[0] == 'P' || c[0] == 'M')) {
    // Contact part: the contact nature ahead of the tip.
    in.opPosition = c[0] == 'P';
    std::string n = c.substr(1);
    char surface = 0;
    if (!n.empty() && (n.back() == 'B' || n.back() == 'U')) {
      surface = n.back();
      n.pop_back();
    }
    if (!Chiffres(n)) Introuvable(nom);
    const int k = std::stoi(n);
    const bool avecSurface = k == 4 || k >= 12;
    if (k > 14 || (c[0] == 'M' && k > 11) || avecSurface != (surface != 0)) Introuvable(nom);
    in.opSurfaceBrute = surface != 'U';
    e.AngSymb = 0;
    switch (k) {
      case 1: TraceContactPonctuel(e, in, 0, 0); break;
      case 2: TraceContactSurfacique(e, in, 0, 0); break;
      case 3: TraceContactStrie(e, in, 0, 0); break;
      case 4: TracePointeFixe(e, in); break;
      case 5: TracePointeTournante(e, in); break;
      case 6: TraceContactDegage(e, in, 0.006); break;
      case 7: TraceContactCuvette(e, in, 0.006); break;
      case 8: TraceContactVe(e, in, 0.006); break;
      case 0: break;
      default: {
        // Two supports ahead of the arrow.
        in.cbContact = k;
        e.PtAppui1 = ClassPoint(0.012, 0.008);
        e.PtAppui2 = ClassPoint(0.012, -0.008);
        TraceContactPalonnier(e, in, k <= 11);
        break;
      }
    }
    // The start of the arrow behind the contact, for the eye.
    AjouterSegment(e.colSeg, 2, 2, "L", ClassPoint(-0.006, 0), ClassPoint(-0.016, 0));
    return e.colSeg;
  }
  bool diam = false;
  if (!c.empty() && c.back() == 'D') {
    diam = true;
    c.pop_back();
  }
  if (c.size() != 1 || c[0] < '1' || c[0] > '7' || (diam && (c[0] < '2' || c[0] > '4'))) Introuvable(nom);
  in.tbSymbole = c;
  in.tbDiam = "10";
  in.tbAngle = "90";
  e.Rayon = diam ? 0 : 0.005;
  switch (c[0]) {
    case '1': TraceNormaleBout(e, a, in); break;
    case '2': TraceOrigine(e, a, in); break;
    case '3': TraceCentreurDegage(e, a, in); break;
    case '4': TraceAppuiCirculaire(e, a, in); break;
    case '5':
      e.PtSommet2 = ClassPoint(0.015, 0);
      e.PtSommet3 = ClassPoint(0.015, 0.01);
      TraceAppuiRectangulaire(e, a, in);
      break;
    default: TracePalpeur(e, a, in); break;
  }
  if (diam) {
    // A diameter to type: a dimension line across.
    AjouterSegment(e.colSeg, 3, 0, "L", ClassPoint(-0.005, -0.007), ClassPoint(0.005, -0.007));
  }
  return e.colSeg;
}

}  // namespace

QImage ImageSymbole(const std::string& nom, int taille) {
  const ListeSeg segs = Segments(nom);
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  auto etendre = [&](double x, double y) {
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  };
  for (const auto& s : segs) {
    if (s.TypeSegment == "L") {
      etendre(s.pDeb.x, s.pDeb.y);
      etendre(s.pFin.x, s.pFin.y);
    } else {
      const double r = s.pCen.Distance(s.pDeb);
      etendre(s.pCen.x - r, s.pCen.y - r);
      etendre(s.pCen.x + r, s.pCen.y + r);
    }
  }
  QImage img(taille, taille, QImage::Format_ARGB32);
  img.fill(Qt::white);
  if (segs.empty()) return img;
  const double etendue = std::max({x1 - x0, y1 - y0, 1e-6});
  const double k = (taille - 8) / etendue;
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  auto P = [&](double x, double y) { return QPointF(taille / 2.0 + (x - cx) * k, taille / 2.0 - (y - cy) * k); };
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  for (const auto& s : segs) {
    QPen pen(kCouleurs[std::clamp(s.Color, 0, 3)]);
    pen.setWidthF(kLargeurs[std::clamp(s.Width, 0, 3)]);
    p.setPen(pen);
    if (s.TypeSegment == "L") {
      p.drawLine(P(s.pDeb.x, s.pDeb.y), P(s.pFin.x, s.pFin.y));
    } else {
      const double r = s.pCen.Distance(s.pDeb) * k;
      const QPointF c = P(s.pCen.x, s.pCen.y);
      const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
      if (s.TypeSegment == "C") {
        p.drawEllipse(box);
      } else {
        const double a0 = s.pCen.Angle(s.pDeb), a1 = s.pCen.Angle(s.pFin);
        double balayage = a1 - a0;
        if (balayage <= 0) balayage += 2 * kPiSymb;
        p.drawArc(box, static_cast<int>(a0 * 180 / kPiSymb * 16), static_cast<int>(balayage * 180 / kPiSymb * 16));
      }
    }
  }
  return img;
}

std::vector<std::string> NomsImages() {
  std::vector<std::string> n = {"ORIG_0"};
  for (int k : {10, 11, 12, 13, 20, 21, 22, 23}) n.push_back("ORIG_" + std::to_string(k));
  for (int i = 0; i <= 4; ++i) n.push_back("MIP1_" + std::to_string(i));
  for (int i = 1; i <= 7; ++i) n.push_back("MIP2_" + std::to_string(i));
  for (const char* d : {"MIP2_2D", "MIP2_3D", "MIP2_4D"}) n.push_back(d);
  for (const char* s : {"B", "U"})
    for (int t = 0; t <= 7; ++t) n.push_back(std::string("MIP2_") + s + std::to_string(t));
  for (const char* f : {"P", "M"}) {
    const int fin = *f == 'P' ? 14 : 11;
    for (int c = 0; c <= fin; ++c) {
      const std::string b = std::string("MIP2_") + f + std::to_string(c);
      if (c == 4 || c >= 12) {
        n.push_back(b + "B");
        n.push_back(b + "U");
      } else {
        n.push_back(b);
      }
    }
  }
  return n;
}

}  // namespace mirel
