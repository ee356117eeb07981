// Pick-driven placement: the view under or nearest the pick, the point snapped onto the
// picked edge, vertex or sketch entity, the direction taken from it, and the steps of the
// rectangle and two-support sequences.
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <cmath>

#include "cad/cad.h"
#include "corvaneutil/CorvaneUtil.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "setupdoc/MirelMIP.h"
#include "setupdoc/Util.h"
#include "setupdoc/symbols/page.h"
#include "setupdoc/symbols/repere.h"

namespace mirel {

namespace {

double Grille5(double a) { return std::trunc((a * 180 / kPiSymb + 2.5) / 5) * kPiSymb / 36; }

double AngleV(double dx, double dy) { return corvane::AngleVecteur(dx, dy); }

// The view's angle in radians; a view whose angle cannot be read counts as unturned.
double LireAngleVue(const cad::DrView& v) {
  try {
    return v.Angle();
  } catch (const rt::RuntimeError&) {
    return 0;
  }
}

// A model point carried onto the sheet by the view transform.
bool VersFeuille(const std::vector<double>& T, double x, double y, double z, ClassPoint& r) {
  if (T.size() < 13) return false;
  const double p[3] = {x, y, z};
  double o[3] = {0, 0, 0};
  if (!PointVersGeneral(p, T.data(), o)) return false;
  r = ClassPoint(o[0], o[1], o[2]);
  return true;
}

// A point on the line P1P2 as IsOnLine finds it, directions compared across 0 too: a point a
// rounding error below a line running along +x has a direction just under 2 pi, not 0.
bool SurLaDroite(const ClassPoint& p, const ClassPoint& P1, const ClassPoint& P2) {
  if (p.IsOnLine(P1, P2) != 0) return true;
  const double a = P1.Angle(p);
  auto proche = [a](double b) { return std::fabs(std::remainder(a - b, 2 * kPiSymb)) < 1e-5; };
  return proche(P1.Angle(P2)) || proche(P2.Angle(P1));
}

}  // namespace

void PageSymboles::NouvelleSelection() {
  auto& etat = w_.etat;
  if (!etat.DwgDoc) return;
  auto& dwg = *etat.DwgDoc;
  const std::vector<double> pick = dwg.GetInsertionPoint();
  if (pick.size() < 2) return;
  ClassPoint pt(pick[0], pick[1]);
  try {
    const double angleTape = ed.EtapeSaisie == 11 ? rt::Val(tbAngle[2]->text().toStdString()) * kPiSymb / 180 : 0;
    etat.TraceEnCours = true;
    ed.ModeEdition = false;
    ed.echVue = 1;
    ed.decX = 0;
    ed.decY = 0;
    ed.AngSymb = 1000;
    // The radius is that of a circle found by this pick, none until one is.
    ed.Rayon = 0;
    double plusPres = 1000;
    std::vector<double> T;
    double angleVue = 0;
    const bool rev9 = etat.Revision() >= 9;
    auto choisir = [&](cad::DrView& v) {
      const auto xf = v.GetXform();
      ed.decX = xf[0], ed.decY = xf[1], ed.echVue = xf[2];
      ed.VueCour = v.Name();
      T = v.GetViewXform();
      angleVue = rev9 ? LireAngleVue(v) : 0;
    };
    for (auto v = dwg.GetFirstView(); v; v = v->GetNextView()) {
      const auto o = v->GetOutline();
      if (v->GetReferencedModelName().empty()) {
        ed.echVue = v->GetXform()[2];
        T = v->GetViewXform();
        angleVue = 0;
        continue;
      }
      if (pt.x >= o[0] && pt.x <= o[2] && pt.y >= o[1] && pt.y <= o[3]) {
        choisir(*v);
        break;
      }
      const double dx = pt.x < o[0] ? o[0] - pt.x : (pt.x > o[2] ? pt.x - o[2] : 0);
      const double dy = pt.y < o[1] ? o[1] - pt.y : (pt.y > o[3] ? pt.y - o[3] : 0);
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d < plusPres) {
        plusPres = d;
        choisir(*v);
      }
    }
    // Snapping on the last selected object.
    auto& sm = rt::Obj(dwg.SelectionManager());
    const int n = sm.GetSelectedObjectCount();
    if (n > 0) {
      const int type = sm.GetSelectedObjectType2(n);
      const auto objet = sm.GetSelectedObject3(n);
      const auto pSel = sm.GetSelectionPoint(n);
      auto surLigne = [&](const ClassPoint& a, const ClassPoint& b) {
        ClassPoint q;
        q.Project(pt, a, b, 0.001);
        pt = ClassPoint(q.x, q.y);
      };
      auto feuilleEsquisse = [&](double px, double py) {
        return ClassPoint(ed.echVue * (px * std::cos(angleVue) - py * std::sin(angleVue)) + ed.decX,
                          ed.echVue * (px * std::sin(angleVue) + py * std::cos(angleVue)) + ed.decY);
      };
      if (type == cad::kDrSelEdge) {
        auto arete = cad::Cast<cad::Edge>(objet);
        auto courbe = rt::Obj(arete).GetCurve();
        auto& c = rt::Obj(courbe);
        if (c.IsLine()) {
          const auto cp = arete->GetCurveParams2();
          ClassPoint A, B;
          if (VersFeuille(T, cp[0], cp[1], cp[2], A) && VersFeuille(T, cp[3], cp[4], cp[5], B)) {
            A.z = B.z = 0;
            ed.AngSymb = AngleV(B.x - A.x, B.y - A.y) + kPiSymb / 2;
            surLigne(A, B);
          }
        } else if (c.IsCircle()) {
          const auto k = c.CircleParams();
          ClassPoint C, E;
          if (VersFeuille(T, k[0], k[1], k[2], C)) {
            ed.PtCentre = ClassPoint(C.x, C.y);
            ed.Rayon = k[6];
            if (VersFeuille(T, k[0] + k[3], k[1] + k[4], k[2] + k[5], E)) {
              if (std::fabs(E.x - C.x) < 1e-6 && std::fabs(E.y - C.y) < 1e-6) {
                ed.AngSymb = AngleV(pt.x - C.x, pt.y - C.y);
                pt = Pol(ClassPoint(C.x, C.y), ed.AngSymb, ed.echVue * ed.Rayon);
              } else if (std::fabs(E.z - C.z) < 1e-6) {
                ed.AngSymb = Grille5(AngleV(E.x - C.x, E.y - C.y));
                const ClassPoint c0(C.x, C.y);
                surLigne(c0, Pol(c0, ed.AngSymb + kPiSymb / 2, 1));
              }
            }
          }
        } else if (ed.echVue == 1) {
          const double ps[3] = {pSel.size() > 0 ? pSel[0] : pt.x, pSel.size() > 1 ? pSel[1] : pt.y, 0};
          double s[3];
          if (T.size() < 13 || !PointVersLocal(ps, T.data(), s)) rt::Raise(rt::errObjectNotSet);
          const auto q = c.GetClosestPointOn(s[0], s[1], s[2]);
          ClassPoint Q;
          if (q.size() >= 3 && VersFeuille(T, q[0], q[1], q[2], Q)) pt = ClassPoint(Q.x, Q.y);
          const auto t = c.GetParameter(q[0], q[1], q[2]);
          const auto ev = c.Evaluate(t.at(0));
          ClassPoint W;
          if (ev.size() >= 6 && VersFeuille(T, ev[0] + ev[3], ev[1] + ev[4], ev[2] + ev[5], W))
            ed.AngSymb = AngleV(pt.x - W.x, pt.y - W.y) + kPiSymb / 2;
        } else {
          const auto a = rt::Obj(arete->GetStartVertex()).GetPoint();
          const auto b = rt::Obj(arete->GetEndVertex()).GetPoint();
          const auto pts = c.PointsBetween(a, b, 0.0005, 0.005);
          std::vector<ClassPoint> ps;
          for (std::size_t i = 0; i + 2 < pts.size(); i += 3) {
            ClassPoint p;
            if (VersFeuille(T, pts[i], pts[i + 1], pts[i + 2], p)) ps.push_back(ClassPoint(p.x, p.y));
          }
          if (!ps.empty()) {
            const ClassPoint P1 = ps[0];
            std::size_t j = 1;
            while (j < ps.size() && std::fabs(ps[j].x - P1.x) <= 1e-6 && std::fabs(ps[j].y - P1.y) <= 1e-6) ++j;
            if (j < ps.size()) {
              const ClassPoint P2 = ps[j];
              bool droit = true;
              for (std::size_t i = j + 1; i < ps.size() && droit; ++i) droit = SurLaDroite(ps[i], P1, P2);
              if (droit) {
                ed.AngSymb = P1.Angle(P2) + kPiSymb / 2;
                surLigne(P1, P2);
              }
            }
          }
        }
      } else if (type == cad::kDrSelVertex) {
        const auto p = rt::Obj(cad::Cast<cad::Vertex>(objet)).GetPoint();
        ClassPoint q;
        if (VersFeuille(T, p[0], p[1], p[2], q)) pt = ClassPoint(q.x, q.y);
      } else if (type == cad::kDrSelSketchSegment) {
        auto seg = cad::Cast<cad::DrSketchSegment>(objet);
        if (seg->GetType() == 0) {
          const auto a = rt::Obj(seg->GetStartPoint()), b = rt::Obj(seg->GetEndPoint());
          const ClassPoint S = feuilleEsquisse(a.x(), a.Y()), E = feuilleEsquisse(b.x(), b.Y());
          ed.AngSymb = AngleV(E.x - S.x, E.y - S.y) + kPiSymb / 2;
          surLigne(S, E);
        } else if (seg->GetType() == 1) {
          const auto c = rt::Obj(seg->GetCenterPoint());
          const ClassPoint C = feuilleEsquisse(c.x(), c.Y());
          ed.Rayon = seg->GetRadius();
          ed.AngSymb = Grille5(AngleV(pt.x - C.x, pt.y - C.y));
          pt = Pol(C, ed.AngSymb, ed.Rayon * ed.echVue);
          ed.PtCentre = C;
        }
      } else if (type == cad::kDrSelSketchPoint) {
        const auto p = rt::Obj(cad::Cast<cad::DrSketchPoint>(objet));
        pt = ClassPoint(p.x() * ed.echVue + ed.decX, p.Y() * ed.echVue + ed.decY);
      } else if (type == 25 && pSel.size() >= 3) {
        ClassPoint q;
        if (VersFeuille(T, pSel[0] * ed.echVue, pSel[1] * ed.echVue, pSel[2] * ed.echVue, q))
          pt = ClassPoint(q.x, q.y);
      }
    }
    // Pick states.
    bool completion = true;
    const ClassPoint rel(pt.x - ed.PtSymb.x, pt.y - ed.PtSymb.y);
    switch (ed.EtapeSaisie) {
      case 1:
        ed.EtapeSaisie = 2;
        tMessage->setText("Pointer le 2° sommet du rectangle");
        break;
      case 2:
        w_.bAppliquer->setEnabled(false);
        ed.PtSommet2 = rel;
        ed.EtapeSaisie = 3;
        tMessage->setText("Pointer le 3° sommet du rectangle");
        completion = false;
        break;
      case 3:
        ed.PtSommet3 = rel;
        w_.bAppliquer->setEnabled(true);
        ed.EtapeSaisie = 4;
        tMessage->setText("Appuyer sur le bouton Appliquer");
        completion = false;
        break;
      case 10:
        ed.PtAppui1 = pt;
        ed.EtapeSaisie = 11;
        tMessage->setText("Pointer le 2° Appui");
        break;
      case 11:
        ed.PtAppui2 = pt;
        ed.EtapeSaisie = 12;
        tMessage->setText("Positionner la Flèche");
        if (angleTape != 0 || !ed.AngLibre) {
          ed.AngSymb = angleTape;
          completion = false;
        }
        break;
      case 12:
        ed.PtSymb = pt;
        ed.AngSymb = rt::Val(tbAngle[2]->text().toStdString()) * kPiSymb / 180;
        w_.bAppliquer->setEnabled(true);
        ed.EtapeSaisie = 13;
        tMessage->setText("Appuyer sur le bouton Appliquer");
        completion = false;
        break;
      default:
        break;
    }
    w_.EtapeSaisie = ed.EtapeSaisie;
    if (completion) {
      ed.PtSymb = pt;
      ed.AngLibre = ed.AngSymb == 1000;
      ed.AngSymb = ed.AngSymb == 1000 ? 0 : Grille5(ed.AngSymb);
      const QString t = QString::fromStdString(NombreTexte(std::nearbyint(ed.AngSymb * 180 / kPiSymb)));
      tbAngle[1]->setText(t);
      tbAngle[2]->setText(t);
      w_.bAppliquer->setEnabled(ed.EtapeSaisie == 0);
      bInverserDir[1]->hide();
      bInverserDir[2]->hide();
      GererInterface();
    }
    etat.TraceEnCours = false;
  } catch (const rt::RuntimeError& e) {
    etat.TraceEnCours = false;
    rt::ErrorBox("Nouvelle sélection", e.Description, "ERREUR ARDEL MIREL");
  }
}

}  // namespace mirel
