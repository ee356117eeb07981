// Sketch capture: reading the segments and text edges, chaining them into profiles, the
// approximation of ellipses and splines, and the writing of the profile records.
#include <cmath>
#include <cstring>

#include "cad/cad.h"
#include "cad/cad_sketch.h"
#include "corvaneutil/CorvaneUtil.h"
#include "recognition/Esquisse.h"
#include "recognition/Global.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "util/ApproxEsquisse.h"

namespace forme {

namespace {

constexpr double kTolEsq = 1e-6;

std::string Desc(const std::exception& e) { return corvane::DescriptionErreur(e); }

void Lit(ClassRfPoint& p, const std::shared_ptr<cad::SketchPoint>& s) {
  const auto& q = rt::Obj(s);
  p.x = q.x;
  p.y = q.y;
  p.z = q.z;
}

bool Coincide(const ClassRfPoint& a, const ClassRfPoint& b) { return a.Distance(b) < kTolEsq; }

// The sketch's turning senses are about its own normal; the records hold them about the
// model's Z. -1 when the normal points down the model's Z (the sketch's counter-clockwise is
// then the model's clockwise), else 1.
int SensDansModele() {
  ClassRfPoint o(0, 0, 0), n(0, 0, 1);
  o.Trans2G(true);
  n.Trans2G(true);
  return n.z - o.z < -kTolEsq ? -1 : 1;
}

}  // namespace

std::vector<std::shared_ptr<ProfilEsq>>& ColProfil() {
  thread_local std::vector<std::shared_ptr<ProfilEsq>> c;
  return c;
}
std::vector<std::shared_ptr<ClassRfEsq>>& ColSegment() {
  thread_local std::vector<std::shared_ptr<ClassRfEsq>> c;
  return c;
}

void ViderEsquisse() {
  ColSegment().clear();
  ColProfil().clear();
  auto& g = Global();
  while (g.colSegments.Count() >= 1) g.colSegments.Remove(1);
  while (g.colTextes.Count() >= 1) g.colTextes.Remove(1);
  while (g.colProfilsEsq.Count() >= 1) g.colProfilsEsq.Remove(1);
}

void ExtraitEntiers(double d, std::int16_t& lo, std::int16_t& hi) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  const auto l = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits & 0xffffffffu));
  const auto h = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32));
  lo = rt::CInt(l);
  hi = rt::CInt(h);
}

// Every ordinary segment is taken into the model's frame, whether or not a text was read
// before it (texts come in the model's frame already).
bool ClassRfEsq::LireSeg(const std::shared_ptr<cad::SketchSegment>& seg) {
  try {
    auto& s = rt::Obj(seg);
    typeSeg = static_cast<std::int16_t>(s.GetType() + 1);
    if (typeSeg == 1 || typeSeg == 2 || typeSeg == 3) {
      Lit(*ptmin, s.GetStartPoint2());
      Lit(*ptmax, s.GetEndPoint2());
      ptmin->Trans2G(true);
      ptmax->Trans2G(true);
      if (typeSeg >= 2) {
        Lit(*ptc, s.GetCenterPoint2());
        ptc->Trans2G(true);
      }
      if (typeSeg == 2) sens = static_cast<std::int16_t>(s.GetRotationDir() * SensDansModele());
      if (typeSeg == 3) {
        ClassRfPoint ma, mi;
        Lit(ma, s.GetMajorPoint2());
        Lit(mi, s.GetMinorPoint2());
        ma.Trans2G(true);
        mi.Trans2G(true);
        if (ptmin->Distance(*ptmax) < kTolEsq) {
          ptmin->x = ptmax->x = ma.x;
          ptmin->y = ptmax->y = ma.y;
        }
        vSpline = {ptmin->x, ptmin->y, ptmax->x, ptmax->y, ma.x, ma.y, mi.x, mi.y, ptc->x, ptc->y, ptc->z, 1.0};
        sens = 1;
        // The approximation runs counter-clockwise about the model's Z: an ellipse that turns
        // the other way in the model is handed over from its end and its result read back.
        if (SensDansModele() < 0) {
          std::swap(vSpline[0], vSpline[2]);
          std::swap(vSpline[1], vSpline[3]);
          Reverse = true;
        }
      }
    } else if (typeSeg == 4) {
      const auto pts = s.GetPoints2();
      if (pts.empty()) rt::Raise(rt::errSubscript);
      Lit(*ptmin, pts.front());
      Lit(*ptmax, pts.back());
      ptmin->Trans2G(true);
      ptmax->Trans2G(true);
      vSpline = rt::Obj(s.GetCurve()).GetBCurveParams(true);
    }
    return true;
  } catch (const std::exception& e) {
    rt::ErrorBox("Lecture des paramètres de segment", Desc(e));
    return false;
  }
}

bool ClassRfEsq::LireEdge(const std::shared_ptr<cad::Edge>& edge) {
  try {
    auto& ed = rt::Obj(edge);
    const auto p = ed.GetCurveParams2();
    if (p.size() < 11) rt::Raise(rt::errSubscript);
    std::int16_t lo, sense, kind;
    ExtraitEntiers(p[10], lo, sense);
    *ptmin = ClassRfPoint(p[0], p[1], p[2]);
    *ptmax = ClassRfPoint(p[3], p[4], p[5]);
    ExtraitEntiers(p[8], lo, kind);
    typeSeg = static_cast<std::int16_t>(kind - 3000);
    if (typeSeg == 2) {
      sens = sense != 0 ? 1 : -1;
      const auto c = rt::Obj(ed.GetCurve()).CircleParams();
      if (c.size() < 3) rt::Raise(rt::errSubscript);
      *ptc = ClassRfPoint(c[0], c[1], c[2]);
    } else if (typeSeg == 5) {
      typeSeg = 4;
      vSpline = rt::Obj(ed.GetCurve()).GetBCurveParams(true);
      if (vSpline.size() < 2) rt::Raise(rt::errSubscript);
      std::int16_t dim, order, count, periodic;
      ExtraitEntiers(vSpline[0], dim, order);
      ExtraitEntiers(vSpline[1], count, periodic);
      // The control points go into the sketch's frame: the approximation's results come back
      // through the forced conversion to the model's.
      for (long i = 0; i < count; ++i) {
        const size_t k = static_cast<size_t>(periodic != 0 ? count + 3 + 3 * i : count + order + 2 + 3 * i);
        if (k + 2 >= vSpline.size()) rt::Raise(rt::errSubscript);
        ClassRfPoint q(vSpline[k], vSpline[k + 1], vSpline[k + 2]);
        q.Trans2GInv(true);
        vSpline[k] = q.x;
        vSpline[k + 1] = q.y;
        vSpline[k + 2] = q.z;
      }
      Reverse = sense == 0;
    }
    return true;
  } catch (const std::exception& e) {
    rt::ErrorBox("Lecture des paramètres d'une arête", Desc(e));
    return false;
  }
}

void ClassRfEsq::Retourne() {
  std::swap(ptmin, ptmax);
  sens = static_cast<std::int16_t>(-sens);
  Reverse = !Reverse;
}

ResultatEsq ClassRfEsq::ApproxSpline() const {
  try {
    const ApproxEsquisse a;
    const auto& g = Global();
    std::vector<double> r;
    const bool ok = g.ModeApprox != 0 ? a.ApproxSegments(vSpline, g.TolApprox, g.LongMinApprox, r)
                                      : a.ApproxArcs(vSpline, g.TolApprox, g.LongMinApprox, r);
    if (!ok || r.empty() || r.size() % 8 != 0) return ResultatEsq::Null();
    // Arcs come back turning about the sketch's normal.
    const int sensModele = SensDansModele();
    for (size_t i = 0; i + 7 < r.size(); i += 8) {
      if (sensModele < 0 && r[i] != 0) r[i] = -r[i];
      ClassRfPoint p(r[i + 1], r[i + 2], r[i + 3]);
      p.Trans2G(true);
      r[i + 1] = p.x;
      r[i + 2] = p.y;
      r[i + 3] = p.z;
      if (r[i] != 0) {
        ClassRfPoint c(r[i + 5], r[i + 6], r[i + 7]);
        c.Trans2G(true);
        r[i + 5] = c.x;
        r[i + 6] = c.y;
        r[i + 7] = c.z;
      }
    }
    return ResultatEsq::De(std::move(r));
  } catch (const std::exception& e) {
    rt::ErrorBox("Approximation d'une spline", Desc(e));
    return {};
  }
}

ResultatEsq ClassRfEsq::ApproxEllipse() const {
  try {
    const ApproxEsquisse2 a;
    const auto& g = Global();
    std::vector<double> r;
    const bool ok = g.ModeApprox != 0 ? a.ApproxSegments(vSpline, g.TolApprox, g.LongMinApprox, r)
                                      : a.ApproxArcs(vSpline, g.TolApprox, g.LongMinApprox, r);
    if (!ok || r.empty() || r.size() % 8 != 0) return ResultatEsq::Null();
    return ResultatEsq::De(std::move(r));
  } catch (const std::exception& e) {
    rt::ErrorBox("Approximation d'une Ellipse", Desc(e));
    return {};
  }
}

bool AnalyseEsquisse(const std::shared_ptr<cad::Sketch>& sketch) {
  try {
    if (!sketch) return false;
    const auto segs = sketch->GetSketchSegments();
    if (segs.empty()) return false;
    auto& g = Global();
    bool resultat = false, courbes = false;
    for (const auto& seg : segs) {
      auto r = std::make_shared<ClassRfEsq>();
      resultat = r->LireSeg(seg);
      if (!resultat) continue;
      if (r->typeSeg == 5) {
        r->segment = seg;
        g.colTextes.Add(r);
      } else {
        ColSegment().push_back(r);
      }
      if (r->typeSeg > 2) courbes = true;
    }
    if (g.colTextes.Count() > 0) resultat = LectureTextes();
    if (!ColSegment().empty()) resultat = CreationProfils();
    if (resultat && courbes) MontreApproxSpline();
    return resultat;
  } catch (const std::exception& e) {
    rt::ErrorBox("Analyse d'une esquisse", Desc(e));
    return false;
  }
}

bool LectureTextes() {
  auto& g = Global();
  for (const auto& t : g.colTextes) {
    for (const auto& edge : rt::Obj(rt::Obj(t).segment).GetEdges()) {
      auto r = std::make_shared<ClassRfEsq>();
      if (r->LireEdge(edge)) ColSegment().push_back(r);
    }
  }
  return true;
}

bool CreationProfils() {
  try {
    auto& profils = ColProfil();
    auto retourneTout = [](ProfilEsq& c) {
      ProfilEsq r(c.rbegin(), c.rend());
      for (auto& s : r) s->Retourne();
      c = std::move(r);
    };
    for (const auto& s : ColSegment()) {
      long j = -1;
      for (size_t k = 0; k < profils.size() && j < 0; ++k) {
        auto& c = *profils[k];
        const auto& f = *c.front();
        const auto& l = *c.back();
        if (Coincide(*s->ptmin, *f.ptmin)) {
          s->Retourne();
          c.insert(c.begin(), s);
        } else if (Coincide(*s->ptmax, *f.ptmin)) {
          c.insert(c.begin(), s);
        } else if (Coincide(*s->ptmin, *l.ptmax)) {
          c.push_back(s);
        } else if (Coincide(*s->ptmax, *l.ptmax)) {
          s->Retourne();
          c.push_back(s);
        } else {
          continue;
        }
        j = static_cast<long>(k);
      }
      if (j < 0) {
        profils.push_back(std::make_shared<ProfilEsq>(ProfilEsq{s}));
        continue;
      }
      for (size_t k = 0; k < profils.size(); ++k) {
        if (static_cast<long>(k) == j) continue;
        auto& J = *profils[static_cast<size_t>(j)];
        auto& K = *profils[k];
        const auto& jd = *J.front()->ptmin;
        const auto& jf = *J.back()->ptmax;
        const auto& kd = *K.front()->ptmin;
        const auto& kf = *K.back()->ptmax;
        // The chain at the lower position absorbs the other.
        const bool avant = static_cast<long>(k) < j;
        ProfilEsq& garde = avant ? K : J;
        ProfilEsq autre = avant ? J : K;
        const auto& gd = avant ? kd : jd;
        const auto& gf = avant ? kf : jf;
        const auto& ad = avant ? jd : kd;
        const auto& af = avant ? jf : kf;
        bool fusion = true;
        if (Coincide(gf, ad)) {
          garde.insert(garde.end(), autre.begin(), autre.end());
        } else if (Coincide(gf, af)) {
          retourneTout(autre);
          garde.insert(garde.end(), autre.begin(), autre.end());
        } else if (Coincide(gd, af)) {
          garde.insert(garde.begin(), autre.begin(), autre.end());
        } else if (Coincide(gd, ad)) {
          retourneTout(autre);
          garde.insert(garde.begin(), autre.begin(), autre.end());
        } else {
          fusion = false;
        }
        if (fusion) {
          profils.erase(profils.begin() + static_cast<long>(avant ? j : static_cast<long>(k)));
          break;
        }
      }
    }
    return true;
  } catch (const std::exception& e) {
    rt::ErrorBox("Création des profils", Desc(e));
    return false;
  }
}

ResultatEsq EcritureEsquisse() {
  try {
    std::vector<double> v;
    for (const auto& p : ColProfil()) {
      auto& profil = rt::Obj(p);
      v.insert(v.end(), {-2, 0, 0, 0, 0, 0, 0, 0});
      for (const auto& s : profil) {
        if (s->typeSeg != 3 && s->typeSeg != 4) {
          v.insert(v.end(), {static_cast<double>(s->sens), s->ptmin->x, s->ptmin->y, s->ptmin->z, 0, s->ptc->x,
                             s->ptc->y, s->ptc->z});
          continue;
        }
        const auto r = s->typeSeg == 3 ? s->ApproxEllipse() : s->ApproxSpline();
        if (!r.EstTableau()) continue;
        const auto& a = r.valeurs;
        const long u = static_cast<long>(a.size()) - 1;
        if (!s->Reverse) {
          v.insert(v.end(), a.begin(), a.begin() + (u - 7));
        } else {
          for (long k = u - 7; k >= 8; k -= 8)
            v.insert(v.end(), {-a[k - 8], a[k + 1], a[k + 2], a[k + 3], a[k + 4], a[k - 3], a[k - 2], a[k - 1]});
        }
      }
      if (profil.empty()) rt::Raise(rt::errSubscript);
      const auto& l = *profil.back();
      v.insert(v.end(), {0, l.ptmax->x, l.ptmax->y, l.ptmax->z, 0, 0, 0, 0});
    }
    if (v.empty()) return {};
    return ResultatEsq::De(std::move(v));
  } catch (const std::exception& e) {
    rt::ErrorBox("Ecriture de la géométrie", Desc(e));
    return ResultatEsq::Null();
  }
}

}  // namespace forme
