// Face milling: each outline of the face (or the stock rectangle) cleared level by level, by
// parallel passes (one-way or zigzag) clipped to the outline grown by the tool radius, or by a
// spiral of offset loops.
#include <cmath>
#include <string>
#include <vector>

#include "geometry/wire_routines.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/strategy_frame.h"
#include "util/UtilGeom.h"
#include "wire/LintraOffset.h"

namespace vektrajet {

namespace {
constexpr const char* kEtapeSurfacer = "Tracé de la trajectoire de surfaçage";

// A failure of one of the sweep procedures: the step names where it happened.
struct EchecBalayage {
  std::string description;
  std::string etape;
};

// What follows every failure of a sweep: the operation fails without its toolpath.
constexpr const char* kNonSurfacee = " : la face n'est pas surfacée";

// Metres: how closely the end of a drawn-back pass is sought, the room left between the cutter
// and the part, and the height over the face (the face's own material) below which material is
// not looked at.
constexpr double kPasRetenue = 5e-5;
constexpr double kJeuMatiere = 5e-5;
constexpr double kAuDessusDeLaFace = 1e-5;

// The end I of a pass, past the face's edge at J along the pass, drawn back towards J until a
// cutter of radius R at the face's height z stands clear of the part (at J at the latest: the
// cutter's centre on the edge still sweeps the whole face).
void RetenirAuBord(ClassPoint& I, const ClassPoint& J, double R, double z, const ClassTraj::MatiereAutour& matiere) {
  const double l = I.Distance(J);
  if (l <= 1e-9) return;
  auto libre = [&](const ClassPoint& P) {
    return !matiere(P.x * 1000, P.y * 1000, (R + kJeuMatiere) * 1000, (z + kAuDessusDeLaFace) * 1000);
  };
  if (libre(I)) return;
  if (!libre(J)) {
    I = J;
    return;
  }
  // The part stands beyond the edge: the cutter meets it past some point between J and I.
  double a = 0, b = 1;  // along J -> I: free at a, not at b
  while ((b - a) * l > kPasRetenue) {
    const double t = (a + b) / 2;
    (libre(ClassPoint(J.x + (I.x - J.x) * t, J.y + (I.y - J.y) * t)) ? a : b) = t;
  }
  I = ClassPoint(J.x + (I.x - J.x) * a, J.y + (I.y - J.y) * a);
}
}  // namespace

void ClassTraj::Surfacer(ModeleOperation& op, const rt::Values& geom, double diam, const MatiereAutour& matiere) {
  try {
    rt::ValueCollection& g = rt::Obj(geom);
    ClassGeom cg;
    double zTop = 0;
    if (op.TypeEbauche == 2) {
      const double x1 = g.Item(1), y1 = g.Item(2), x2 = g.Item(3), y2 = g.Item(4);
      const double z = g.Item(5);
      cg.AddVertex(-2, 5, 1, 0, 0, 0, 0, 0);
      cg.AddVertex(0, x1, y1, z, 0, 0, 0, 0);
      cg.AddVertex(0, x2, y1, z, 0, 0, 0, 0);
      cg.AddVertex(0, x2, y2, z, 0, 0, 0, 0);
      cg.AddVertex(0, x1, y2, z, 0, 0, 0, 0);
      cg.AddVertex(0, x1, y1, z, 0, 0, 0, 0);
      zTop = z;
    } else {
      TraiterProfilsCirculaires(geom);
      // Only the outlines of kind 1 take part.
      bool copie = false;
      const long n = g.Count();
      for (long i = 1; i + 7 <= n; i += 8) {
        if (g.Item(i) == -2) copie = g.Item(i + 2) == 1;
        if (copie)
          for (long k = i; k < i + 8; ++k) cg.Add(g.Item(k));
      }
      zTop = rt::Obj(cg.colGeom).Item(12);
    }
    rt::ValueCollection& c = rt::Obj(cg.colGeom);

    const NiveauxZ niv = PlanNiveaux(op, zTop, c.Item(5) == 1);
    zTop = niv.zBas;
    const double zClear = niv.zDegage;
    int n = niv.n;
    const double dz = niv.pas;
    double derP = niv.derniere;
    if (c.Item(12) != zTop) cg.DeplZ(zTop, 0);
    double zStep = dz;
    double g1 = op.GardeZ / 1000 + dz;
    double g2 = op.GardeZ / 1000 + derP;
    if (n == 0) {
      g1 = g2 = zClear - zTop;
      zStep = derP;
    }
    const double R = g1;
    const double H = zClear - zTop;
    if (op.Accostage == 1 && op.GardeAccoste != 0)
      g1 = g2 = op.GardeZ / 1000;
    else
      zStep = 0;

    const double D = diam / 1000;
    ClassGeom resultat;
    const int nb = cg.NbProfil();
    for (int p = 1; p <= nb; ++p) {
      if (op.Balayage == 3) cg.Origine(false, p);
      const int s = cg.sens(p);
      const long m = cg.IndexProfil(p);
      const double kind = c.Item(m + 2);
      if ((kind == 1 && s == -1) || (kind == 2 && s == 1)) c.Set(m + 2, s == -1 ? 2 : 1);
      cg.ScinderArc(p);
      GeomPtr cgOut = std::make_shared<ClassGeom>();
      const bool ok =
          op.Balayage == 3
              ? SurfacerEscargot(cg, cgOut, op.Pas, D, op.GardeAccoste / 1000, op.Accostage,
                                 zStep, op.GardeDegage / 1000, p, matiere)
              : SurfacerBalayage(cg, cgOut, op.AngBal, op.Pas, D, op.GardeAccoste / 1000,
                                 op.Accostage, op.Balayage, zStep, op.GardeDegage / 1000, p, matiere);
      if (!ok) {
        // The sweep has reported its failure: the face is not machined.
        op.Etat = -1;
        return;
      }
      for (int k = 1; k <= n; ++k) resultat.copie(*cgOut, g1, R, (n - k) * dz + derP, true, 0);
      resultat.copie(*cgOut, g2, H, 0, true, 0);
    }

    if (!StockerTrajetUnique(op, resultat)) EchecStrategie(op, kEtapeSurfacer, "");
  } catch (const rt::RuntimeError& e) {
    EchecStrategie(op, kEtapeSurfacer, e.Description);
  } catch (const std::exception& e) {
    EchecStrategie(op, kEtapeSurfacer, e.what());
  }
}

bool ClassTraj::SurfacerBalayage(ClassGeom& cg, GeomPtr& cgOut, double ang, double pas,
                                 double diam, double garde, double accost, int balayage,
                                 double zStep, double degage, int profil, const MatiereAutour& matiere) {
  std::string etape;
  try {
    cgOut = std::make_shared<ClassGeom>();
    ClassGeom& out = *cgOut;
    rt::ValueCollection& c = rt::Obj(cg.colGeom);
    const double D = diam;
    double s = pas * D / 100;
    const double th = ang * kPi / 180;
    const double z = c.Item(12);

    // Width of the outline across the passes.
    const ClassPoint pA = rt::Obj(cg.PtExtreme(th + kPi / 2, profil));
    const ClassPoint pB = rt::Obj(cg.PtExtreme(th - kPi / 2, profil));
    ClassPoint across;
    across.Polar(pB, th + kPi / 2, 1);
    ClassPoint pD = pA;
    pD.Project(pA, pB, across);
    const double W = pB.Distance(pD);
    ClassPoint pC;
    pC.Polar(pD, th + kPi, 1);

    // Number of passes and overhang of the first one.
    double N = 0, m = 0;
    if (degage < 0.9) {
      if (D + 0.0001 > W + 2 * degage) {
        N = 1;
        m = D - W - degage;
      } else {
        const double span = W + 2 * degage - D;
        const double q = rt::Div(span, s);
        double Np = rt::Fix(q);
        if (q - Np >= 0.01) Np += 1;
        s = rt::Div(span, Np);
        N = Np + 1;
        m = degage;
      }
    } else {
      if (s > D) {
        N = 1;
      } else {
        const double q = rt::Div(W, s);
        N = rt::Fix(q);
        if (q - N >= 0.01) N += 1;
      }
      const double e = (N - 1) * s + D - W;
      m = D - s >= e / 2 ? e - D + s : e / 2;
    }
    pC.Polar(pC, th + kPi / 2, m - D / 2 + s);
    pD.Polar(pC, th, 1);

    // Clipping outline: the outline grown by the tool radius (and the approach clearance).
    ClassGeom copie;
    copie.copie(cg, 0, 0, 0, true, profil);
    if (copie.sens(1) == -1) {
      etape = "Retournement du profil";
      if (!copie.Reverse(1))
        throw EchecBalayage{std::string("Le contour de la face n'a pu être retourné") + kNonSurfacee, etape};
      etape.clear();
    }
    auto loop = std::make_shared<LintraWire>();
    ClassTraj conv;
    if (!conv.CreeLoop(copie, *loop))
      throw EchecBalayage{std::string("Le contour de la face n'a pu être converti en boucle") + kNonSurfacee, ""};
    DeplaceWire(*loop, 0, 0, 0);
    double r = D / 2;
    if (accost != 0) r += garde;
    // The copy now runs counter-clockwise: outside lies to the right of travel.
    LintraOffset moteur;
    auto off = moteur.Clean(moteur.Offset(loop, -r, 0, 0));
    const std::vector<double> pts = UtilGeom().PointsDuWire(off);
    // Said with the distance, which an approach clearance the user typed may have turned inward.
    const std::string decale = "Le contour de la face décalé de " + rt::TexteNombre(r * 1000) + " mm (rayon de l'outil" +
                               (accost != 0 ? " et garde d'accostage" : "") + ")";
    if (pts.size() < 2) throw EchecBalayage{decale + " est vide" + kNonSurfacee, "Retour décalage"};
    ClassGeom clip;
    for (long k = 1; k <= 8; ++k) clip.Add(c.Item(k));
    for (size_t k = 8; k < pts.size(); ++k) clip.Add(pts[k]);
    if (rt::Obj(clip.colGeom).Count() <= 8)
      throw EchecBalayage{decale + " ne contient aucun élément" + kNonSurfacee, "Géométrie vide"};

    // Passes. One that misses the clipping outline is left out.
    bool sensInverse = false;
    bool nouveau = false;
    const int nPasses = rt::CInt(N);
    for (int k = 1; k <= nPasses; ++k) {
      pC.Polar(pC, th - kPi / 2, s);
      pD.Polar(pD, th - kPi / 2, s);
      const bool vide = rt::Obj(out.colGeom).Count() == 0;
      const bool ouvre = vide || balayage == 1;
      const bool inverse = !ouvre && balayage == 2 ? !sensInverse : sensInverse;
      ClassPoint I1, I2;
      const int nx = inverse ? clip.InterLP(pD, pC, I1, I2, 1) : clip.InterLP(pC, pD, I1, I2, 1);
      if (nx == 0 || I1.Distance(I2) <= 1e-6) continue;
      if (matiere) {
        // Where the face stops, the pass crosses its edge: past it the cutter runs on only as far
        // as it stays clear of the part (a block standing beyond a narrow top's end).
        ClassPoint J1, J2;
        const int nj = inverse ? copie.InterLP(pD, pC, J1, J2, 1) : copie.InterLP(pC, pD, J1, J2, 1);
        if (nj > 0 && J1.Distance(J2) > 1e-6) {
          RetenirAuBord(I1, J1, D / 2, z, matiere);
          RetenirAuBord(I2, J2, D / 2, z, matiere);
        }
      }
      sensInverse = inverse;
      if (ouvre) {
        out.AddVertex(-2, 0, 0, 0, 0, 0, 0, 0);
        nouveau = true;
      }
      if (zStep > 0 && nouveau) {
        ClassPoint E;
        E.Polar(I1, th, garde);
        out.AddVertex(0, E.x, E.y, z + zStep, 0, 0, 0, 0);
        nouveau = false;
      }
      out.AddVertex(0, I1.x, I1.y, z, 0, 0, 0, 0);
      out.AddVertex(0, I2.x, I2.y, z, 0, 0, 0, 0);
    }
    return true;
  } catch (const EchecBalayage& e) {
    rt::MsgBox("Balayage du Surfaçage\r\n" + e.description + "\r\n" + e.etape, rt::vbCritical,
               "ERREUR ARDEL");
  } catch (const rt::RuntimeError& e) {
    rt::MsgBox("Balayage du Surfaçage\r\n" + e.Description + "\r\n" + etape, rt::vbCritical,
               "ERREUR ARDEL");
  } catch (const std::exception& e) {
    rt::MsgBox("Balayage du Surfaçage\r\n" + std::string(e.what()) + "\r\n" + etape,
               rt::vbCritical, "ERREUR ARDEL");
  }
  return false;
}

bool ClassTraj::SurfacerEscargot(ClassGeom& cg, GeomPtr& cgOut, double pas, double diam,
                                 double garde, double /*accost*/, double zStep, double degage,
                                 int profil, const MatiereAutour& matiere) {
  const std::string etape = "Surfaçage en escargot";
  try {
    cgOut = std::make_shared<ClassGeom>();
    rt::ValueCollection& c = rt::Obj(cg.colGeom);
    const double D = diam;
    const double d0 = degage < 0.9 ? degage : (1 - pas / 100) * D;
    GeomPtr premier = cg.Decale(d0, profil, true);
    if (!premier) {
      rt::ErrorBox(etape, "Le contour de la face n'a pu être décalé de " + rt::TexteNombre(d0 * 1000) +
                              " mm pour la première passe de la spirale" + kNonSurfacee);
      return false;
    }
    auto loop = std::make_shared<LintraWire>();
    ClassTraj conv;
    if (!conv.CreeLoop(*premier, *loop)) {
      rt::ErrorBox(etape, std::string("La première passe de la spirale n'a pu être convertie en boucle") + kNonSurfacee);
      return false;
    }
    DeplaceWire(*loop, 0, 0, 0);
    std::vector<double> pts =
        UtilGeom().PointsDuWire(LintraOffset().MultiOffset(loop, D, 0, 100 - pas));
    for (size_t k = 1; k <= 4 && k < pts.size(); ++k) pts[k] = c.Item(static_cast<long>(k) + 1);
    GeomPtr spirale = conv.CreeCGeom(pts);
    if (!spirale) {
      rt::ErrorBox(etape, std::string("Les passes de la spirale n'ont pu être construites") + kNonSurfacee);
      return false;
    }
    cgOut = spirale;
    ClassGeom& out = *cgOut;
    const int nb = out.NbProfil();
    for (int i = 1; i <= nb; ++i) {
      out.Reverse(i);
      const double alpha = out.AngOnPt(1, i)[1];
      ClassPoint P;
      out.Point(P, 1, i);
      ClassPoint E;
      if (zStep == 0)
        E.Polar(P, alpha + kPi / 2, D + garde - d0);
      else
        E.Polar(P, alpha + kPi, garde);
      if (matiere) {
        // The lead comes in from beside the loop's start only as far out as the cutter stays
        // clear of the part (a wall rising beyond the face's edge).
        const double zE = E.z;
        RetenirAuBord(E, P, D / 2, c.Item(12), matiere);
        E.z = zE;
      }
      out.AddStart({0, E.x, E.y, E.z + zStep, 0, 0, 0, 0}, i);
    }
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox(etape, e.Description);
  } catch (const std::exception& e) {
    rt::ErrorBox(etape, e.what());
  }
  return false;
}

}  // namespace vektrajet
