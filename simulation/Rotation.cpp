// The setup components of the current phase turned step by step onto another work origin.
#include <cmath>
#include <cstdlib>

#include "cad/cad.h"
#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "simulation/DlgSimul.h"
#include "util/UtilGeom.h"

namespace veksimul {

namespace {

constexpr double kPi = 3.14159265358979;

}  // namespace

void RotationComposant(const std::shared_ptr<cad::ModelDoc>& asmRef, ModeleDocument& doc, long cible) {
  std::vector<std::string> fixes;
  cad::AssemblyDoc* ad = nullptr;
  try {
    const long numPhase = std::labs(static_cast<long>(doc.NumPhaseCour));
    std::string type;
    for (long i = 1; i <= doc.Phases->Count(); ++i)
      if (doc.Phases->Item(i)->NumPhase == numPhase) {
        type = doc.Phases->Item(i)->TypePhase;
        break;
      }
    const bool fraisage = type == "F";
    std::shared_ptr<ModeleOrigine> tgt, cur, premiere;
    for (long i = 1; i <= doc.Origines->Count() && !(tgt && cur); ++i) {
      auto o = doc.Origines->Item(i);
      if (!premiere && o->NumPhase == numPhase) premiere = o;
      if (!tgt && o->NumOrigine == cible) tgt = o;
      if (!cur && o->NumOrigine == doc.OrigineCour) cur = o;
    }
    if (!tgt) {
      rt::MsgBox("ORIGINE NON TROUVEE", rt::vbExclamation, "ARDEL");
      return;
    }
    if (!cur) cur = premiere;
    if (!cur) {
      rt::MsgBox("ORIGINE COURANTE NON TROUVEE", rt::vbExclamation, "ARDEL");
      return;
    }
    double c = fraisage ? cur->AngleB : cur->AngleC;
    double t = fraisage ? tgt->AngleB : tgt->AngleC;
    if (std::fabs(t - c) < 1e-6) {
      doc.OrigineCour = tgt->NumOrigine;
      doc.MiseAJour();
      return;
    }
    auto asmDoc = cad::Cast<cad::AssemblyDoc>(asmRef);
    ad = &rt::Obj(asmDoc);
    const std::string nomDoc = corvane::NomDocument(ad->GetPathName());
    std::vector<std::shared_ptr<cad::Component>> liste;
    std::shared_ptr<cad::Component> piece;
    std::string nomPiece;
    const bool ancien = ValeurRevision(RevisionSW()) < 8.4;
    for (auto f = ad->FirstFeature(); f; f = f->GetNextFeature()) {
      if (f->GetTypeName() != "Reference") continue;
      const std::string nomComplet = f->Name() + "@" + nomDoc;
      ad->ClearSelection();
      if (!ad->SelectByID(nomComplet, "COMPONENT", 0, 0, 0)) continue;
      auto k = cad::Cast<cad::Component>(rt::Obj(ad->SelectionManager()).GetSelectedObject3(1));
      if (rt::Obj(k).IsFixed()) {
        ad->UnfixComponent();
        fixes.push_back(nomComplet);
      }
      for (long i = 1; i <= doc.Composants->Count(); ++i) {
        const auto& m = *doc.Composants->Item(i);
        if (std::string(m.NomComposant) == f->Name() && m.NumPhase == numPhase && m.TypeComposant > 0) {
          liste.push_back(k);
          if (std::string(m.NomComposant) == std::string(tgt->NomComposant)) {
            piece = k;
            nomPiece = nomComplet;
          }
          break;
        }
      }
      if (fraisage)
        for (long i = 1; i <= doc.Outils->Count(); ++i)
          if (std::string(doc.Outils->Item(i)->NomComposant) == f->Name()) {
            if (ancien) ad->HideComponent();
            else ad->HideComponent2();
            break;
          }
    }
    ad->ClearSelection();
    if (c != 0) c = 360 - c;
    if (t != 0) t = 360 - t;
    double a = kPi / 180;
    if (std::fabs(t - c) < 180.000001) {
      a = rt::Sgn(t - c) * a;
    } else if (t <= c) {
      t += 360;
    } else {
      a = -a;
      c += 360;
    }
    c *= kPi / 180;
    t *= kPi / 180;
    std::vector<double> m1, m2;
    corvane::MatricesRotation(fraisage, a, m1, m2);
    UtilGeom util;
    const double t0 = util.Temps();
    int k = 0;
    while (k < 360) {
      if (k == 1) {
        const double sens = rt::Sgn(a);
        a = (util.Temps() - t0) * 0.2 * kPi * sens;
        if (std::fabs(a) < kPi / 180) a = sens * kPi / 180;
        corvane::MatricesRotation(fraisage, a, m1, m2);
      }
      ++k;
      if (std::fabs(2 * a) >= std::fabs(t - c)) {
        a = t - c;
        k = 1000;
        corvane::MatricesRotation(fraisage, a, m1, m2);
      }
      c += a;
      for (const auto& comp : liste) {
        const auto x = comp->GetXform();
        auto r = corvane::ProduitMatrices({x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7], x[8]}, m1);
        auto v = corvane::ProduitMatriceVecteur(m2, {x[9], x[10], x[11]});
        comp->SetXform({r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], v[0], v[1], v[2], 1, 0, 0, 0});
      }
      ad->GraphicsRedraw2();
    }
    const auto& o = *tgt;
    rt::Obj(piece).SetXform({o.Transfo0, o.Transfo1, o.Transfo2, o.Transfo3, o.Transfo4, o.Transfo5, o.Transfo6,
                             o.Transfo7, o.Transfo8, o.Transfo9, o.Transfo10, o.Transfo11, o.Transfo12,
                             o.Transfo13, o.Transfo14, o.Transfo15});
    ad->GraphicsRedraw2();
    ad->ClearSelection();
    ad->SelectByID(nomPiece, "COMPONENT", 0, 0, 0);
    ad->FixComponent();
    ad->ClearSelection();
    ad->EditRebuild();
    ad->UpdateBox();
    ad->UpdateFeatureScope();
    ad->SelectByID(nomPiece, "COMPONENT", 0, 0, 0);
    ad->UnfixComponent();
    doc.OrigineCour = tgt->NumOrigine;
    doc.MiseAJour();
    ad->ClearSelection();
    for (const auto& nom : fixes)
      if (ad->SelectByID(nom, "COMPONENT", 0, 0, 0)) ad->FixComponent();
  } catch (const std::exception& e) {
    // Whatever failed, the components are left as the user had them: those unfixed for the
    // turn are fixed again.
    for (const auto& nom : fixes) {
      try {
        if (ad->SelectByID(nom, "COMPONENT", 0, 0, 0)) ad->FixComponent();
      } catch (const std::exception&) {
      }
    }
    if (ad && !fixes.empty()) ad->ClearSelection();
    rt::ErrorBox("Simulation de rotation d'un composant", corvane::DescriptionErreur(e));
  }
}

}  // namespace veksimul
