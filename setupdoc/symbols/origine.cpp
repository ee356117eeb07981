// Origin, centring and axis-system symbols.
#include <cmath>

#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "setupdoc/symbols/constructeurs.h"

namespace mirel {

namespace {

const char* const kErreur = "ERREUR ARDEL MIREL";

// Arrow of direction phi from O: shaft 17 mm, head 2 mm wide and 3 mm long (times s).
// Head order: C-B, C-D, B-D, or B-C, B-D, C-D for the vertical arrow of the 3D system.
void Fleche(ListeSeg& seg, double s, double phi, bool ordreVertical) {
  ClassPoint O, A, B, C, D;
  A.Polar(O, phi, 0.017 * s);
  B.Polar(A, phi + kPiSymb / 2, 0.001 * s);
  C.Polar(A, phi - kPiSymb / 2, 0.001 * s);
  D.Polar(A, phi, 0.003 * s);
  AjouterSegment(seg, 0, 0, "L", O, A);
  if (ordreVertical) {
    AjouterSegment(seg, 0, 0, "L", B, C);
    AjouterSegment(seg, 0, 0, "L", B, D);
    AjouterSegment(seg, 0, 0, "L", C, D);
  } else {
    AjouterSegment(seg, 0, 0, "L", C, B);
    AjouterSegment(seg, 0, 0, "L", C, D);
    AjouterSegment(seg, 0, 0, "L", B, D);
  }
}

std::string JustSigne(double x) { return x < 0 ? "D" : "G"; }

}  // namespace

bool TraceOrigine(EditeurSymbole& e, ListeAnnot& colAnnot, const EntreesSymbole& in) {
  const bool origine = in.onglet == 0;
  const char* etape = origine ? "Tracé d'une Origine" : "Tracé d'un Centrage";
  try {
    int c = 0;
    double R = 0.0025, L = 0.0035;
    if (!origine) {
      c = 2;
      ClassPoint ancre = e.PtSymb;
      if (e.Rayon > 0) {
        ancre = ClassPoint(e.PtCentre.x, e.PtCentre.y);
        R = e.echVue * e.Rayon;
      } else {
        R = NombreBoite(in.tbDiam) / 2000;
      }
      if (R <= 0) {
        rt::MsgBox("Le diamètre doit être > 0", rt::vbExclamation, "MIREL");
        return false;
      }
      e.PtSymb = ancre;
      L = R;
    }
    const double s = NombreBoite(in.tbEchelle);
    ClassPoint O, p1, p2;
    p1 = ClassPoint(s * R, 0);
    AjouterSegment(e.colSeg, c, 0, "C", p1, p1, &O);
    AjouterSegment(e.colSeg, c, 0, "L", ClassPoint(-s * L, 0), ClassPoint(s * L, 0));
    AjouterSegment(e.colSeg, c, 0, "L", ClassPoint(0, -s * L), ClassPoint(0, s * L));
    double r = s * R + 0.00005;
    while (r > 0.0002) {
      r -= 0.0003;
      AjouterSegment(e.colSeg, c, 2, "A", ClassPoint(r, 0), ClassPoint(0, r), &O);
      AjouterSegment(e.colSeg, c, 2, "A", ClassPoint(-r, 0), ClassPoint(0, -r), &O);
    }
    if (origine && !in.tbOrigine[0].empty()) {
      const std::string& code = in.tbSymbole;
      double x = 0, y = 0;
      if (code == "00" || code == "0") {
        x = -0.0025 * s; y = -0.0025 * s;
      } else if (code == "01" || code == "1") {
        x = 0.0025 * s; y = -0.0025 * s;
      } else if (code == "02" || code == "2") {
        x = 0.0025 * s; y = 0.0025 * s + 0.0025;
      } else if (code == "03" || code == "3") {
        x = -0.0025 * s; y = 0.0025 * s + 0.0025;
      }
      AjouterTexte(colAnnot, in.tbOrigine[0], 0.0025, c, x, y, JustSigne(x));
    }
    return true;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox(etape, err.Description, kErreur);
    return false;
  }
}

bool TraceAxes2D(EditeurSymbole& e, ListeAnnot& colAnnot, const EntreesSymbole& in) {
  try {
    const double s = NombreBoite(in.tbEchelle);
    const std::string& code = in.tbSymbole;
    int k = code == "10" ? 0 : code == "11" ? 1 : code == "12" ? 2 : code == "13" ? 3 : -1;
    const double angles[4] = {0, kPiSymb / 2, kPiSymb, 4.712388980384685};
    const double th = k < 0 ? 0 : angles[k];
    Fleche(e.colSeg, s, th, false);
    // The second arrow's head: E + 1 mm at th + pi, then E + 1 mm at th (B then C).
    Fleche(e.colSeg, s, th + kPiSymb / 2, false);
    const double h = 0.0025;
    struct Pos { double x, y; };
    Pos o{0, 0}, a1{0, 0}, a2{0, 0};
    switch (k) {
      case 0: o = {-h * s, -h * s}; a1 = {0.017 * s, -h * s}; a2 = {-h * s, 0.02 * s}; break;
      case 1: o = {h * s, -h * s}; a1 = {-0.02 * s, -h * s}; a2 = {h * s, 0.02 * s}; break;
      case 2: o = {h * s, h * s + h}; a1 = {-0.02 * s, h * s + h}; a2 = {h * s, -0.02 * s + h}; break;
      case 3: o = {-h * s, h * s + h}; a1 = {0.017 * s, h * s + h}; a2 = {-h * s, -0.02 * s + h}; break;
      default: break;
    }
    const bool autre = k < 0;
    AjouterTexte(colAnnot, in.tbOrigine[0], h, 0, o.x, o.y, autre ? "G" : JustSigne(o.x));
    AjouterTexte(colAnnot, in.tbOrigine[1], h, 0, a1.x, a1.y, "G");
    AjouterTexte(colAnnot, in.tbOrigine[2], h, 0, a2.x, a2.y, autre ? "G" : JustSigne(a2.x));
    return true;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Tracé d'un Système d'axes 2D", err.Description, kErreur);
    return false;
  }
}

bool TraceAxes3D(EditeurSymbole& e, ListeAnnot& colAnnot, const EntreesSymbole& in) {
  try {
    const double s = NombreBoite(in.tbEchelle);
    const std::string& code = in.tbSymbole;
    int k = code == "20" ? 0 : code == "21" ? 1 : code == "22" ? 2 : code == "23" ? 3 : -1;
    const double p7 = 7 * kPiSymb / 6, p11 = 11 * kPiSymb / 6, p1 = kPiSymb / 6, p5 = 5 * kPiSymb / 6;
    const double alpha[4] = {p7, p11, p1, p5};
    const double beta[4] = {p11, p1, p5, p7};
    Fleche(e.colSeg, s, k < 0 ? 0 : alpha[k], false);
    Fleche(e.colSeg, s, k < 0 ? 0 : beta[k], false);
    Fleche(e.colSeg, s, kPiSymb / 2, true);
    const double h = 0.0025;
    struct Pos { double x, y; };
    Pos o{0, 0}, a1{0, 0}, a3{0, 0};
    const Pos a2{h * s, 0.017 * s + h};
    switch (k) {
      case 0: o = {h * s, h}; a1 = {0.017 * s, -0.0125 * s}; a3 = {-0.017 * s, -0.0125 * s}; break;
      case 1: o = {-h * s, h}; a1 = {0.017 * s, 0.0125 * s + h}; a3 = {0.017 * s, -0.0125 * s}; break;
      case 2: o = {0, -h * s}; a1 = {-0.017 * s, 0.0125 * s + h}; a3 = {0.017 * s, 0.0125 * s + h}; break;
      case 3: o = {h * s, h}; a1 = {-0.017 * s, -0.0125 * s}; a3 = {-0.017 * s, 0.0125 * s + h}; break;
      default: break;
    }
    AjouterTexte(colAnnot, in.tbOrigine[0], h, 0, o.x, o.y, JustSigne(o.x));
    AjouterTexte(colAnnot, in.tbOrigine[1], h, 0, a1.x, a1.y, "G");
    AjouterTexte(colAnnot, in.tbOrigine[2], h, 0, a2.x, a2.y, "G");
    AjouterTexte(colAnnot, in.tbOrigine[3], h, 0, a3.x, a3.y, "G");
    return true;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Tracé d'un Système d'axes 3D", err.Description, kErreur);
    return false;
  }
}

}  // namespace mirel
