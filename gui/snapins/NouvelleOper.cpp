// "Opérations d'usinage": a new machining entity from the picked face, the picked sketch or,
// outside milling, the whole part; the operation dialog does the rest.
#include <algorithm>
#include <cmath>

#include "cad/cad.h"
#include "geometry/ClassGeom.h"
#include "gui/operation/DlgOperation.h"
#include "gui/program/DlgOperMirel.h"
#include "gui/snapins/CommonStart.h"
#include "gui/snapins/SnapIns.h"
#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "recognition/ClasRfSel.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "simulation/classSimul.h"
#include "util/UtilGeom.h"

namespace corvane {

namespace {

constexpr const char* kAbandon = "ARDEL : abandon de procédure";
constexpr double kPi = 3.14159265358979;

void Refus(const std::string& text, const std::string& title = kAbandon) {
  rt::MsgBox(text, rt::vbExclamation, title);
}

std::string RefusLien(const std::string& nom, const std::string& lien) {
  return "Origine courante = " + nom + "\r\n" + lien + "\r\nSéléctionner une nouvelle origine";
}

std::shared_ptr<ModeleOrigine> OrigineNumero(const ModeleDocument& doc, long num, bool phaseCourante) {
  for (long i = 1; i <= doc.Origines->Count(); ++i) {
    auto o = doc.Origines->Item(i);
    if (rt::Obj(o).NumOrigine == num && (!phaseCourante || o->NumPhase == doc.NumPhaseCour)) return o;
  }
  return nullptr;
}

// Components fixed when a check began are fixed again when it ends, whatever happens.
class Refixe {
public:
  explicit Refixe(cad::AssemblyDoc& doc) : doc_(doc) {}
  Refixe(const Refixe&) = delete;
  Refixe& operator=(const Refixe&) = delete;
  ~Refixe() {
    for (const auto& n : names) {
      try {
        if (doc_.SelectByID(n, "COMPONENT", 0, 0, 0)) doc_.FixComponent();
      } catch (...) {
      }
    }
  }
  std::vector<std::string> names;

private:
  cad::AssemblyDoc& doc_;
};

}  // namespace

std::string TypePhaseCourante(const ModeleDocument& doc) {
  for (long i = 1; i <= doc.Phases->Count(); ++i) {
    const auto& p = rt::Obj(doc.Phases->Item(i));
    if (p.NumPhase == doc.NumPhaseCour) return p.TypePhase;
  }
  return "";
}

void CreeOrigineComposant(ModeleDocument& doc, const std::shared_ptr<cad::Component>& composant) {
  try {
    long m = 0;
    for (long i = 1; i <= doc.Origines->Count(); ++i) m = std::max<long>(m, rt::Obj(doc.Origines->Item(i)).NumOrigine);
    auto& c = rt::Obj(composant);
    auto o = std::make_shared<ModeleOrigine>();
    o->NomComposant = c.Name();
    o->NumOrigine = static_cast<model::Long>(m + 1);
    o->NumPhase = doc.NumPhaseCour;
    o->Nom = "OP0 - " + c.Name();
    const auto x = c.GetXform();
    double* t[] = {&o->Transfo0,  &o->Transfo1,  &o->Transfo2,  &o->Transfo3, &o->Transfo4,  &o->Transfo5,
                   &o->Transfo6,  &o->Transfo7,  &o->Transfo8,  &o->Transfo9, &o->Transfo10, &o->Transfo11,
                   &o->Transfo12, &o->Transfo13, &o->Transfo14, &o->Transfo15};
    for (size_t i = 0; i < 16 && i < x.size(); ++i) *t[i] = x[i];
    doc.Origines->Add(o);
    doc.NumOrigineCour = o->NumOrigine;
    doc.MiseAJour();
  } catch (const std::exception& e) {
    rt::ErrorBox("Création d'une nouvelle origine", DescriptionErreur(e));
  }
}

// The component put back on its origin's stored placement when it has moved.
void VerifieTransformation(ModeleDocument& doc, std::shared_ptr<cad::Component>& composant, const host::AppRef&,
                           const std::shared_ptr<cad::ModelDoc>& docActif) {
  try {
    auto origine = OrigineNumero(doc, doc.NumOrigineCour, true);
    if (!origine) return;
    auto a = cad::Cast<cad::AssemblyDoc>(docActif);
    auto& ad = rt::Obj(a);
    const std::string nomAss = NomDocument(ad.GetPathName());
    auto gestSel = ad.SelectionManager();
    if (!composant) {
      for (long i = 1; i <= doc.Composants->Count(); ++i) {
        const auto& r = rt::Obj(doc.Composants->Item(i));
        if (r.NumPhase == doc.NumPhaseCour && r.TypeComposant == 2 && r.NomComposant == origine->NomComposant) {
          ad.SelectByID(r.NomComposant + "@" + nomAss, "COMPONENT", 0, 0, 0);
          composant = cad::Cast<cad::Component>(gestSel->GetSelectedObject3(1));
          break;
        }
      }
      if (!composant) return;
    }
    Refixe refixe(ad);
    for (auto f = ad.FirstFeature(); f; f = f->GetNextFeature()) {
      if (f->GetTypeName() != "Reference") continue;
      ad.ClearSelection();
      const std::string sel = f->Name() + "@" + nomAss;
      if (!ad.SelectByID(sel, "COMPONENT", 0, 0, 0)) continue;
      auto c = cad::Cast<cad::Component>(gestSel->GetSelectedObject3(1));
      if (rt::Obj(c).IsFixed()) {
        refixe.names.push_back(sel);
        ad.UnfixComponent();
      }
      if (c->GetSuppression() == 1) c->SetSuppression(2);
    }
    auto xf = composant->GetXform();
    const double stored[] = {origine->Transfo0,  origine->Transfo1,  origine->Transfo2,  origine->Transfo3,
                             origine->Transfo4,  origine->Transfo5,  origine->Transfo6,  origine->Transfo7,
                             origine->Transfo8,  origine->Transfo9,  origine->Transfo10, origine->Transfo11,
                             origine->Transfo12, origine->Transfo13, origine->Transfo14, origine->Transfo15};
    if (xf.size() < 16) rt::Raise(rt::errSubscript);
    bool moved = false;
    for (int i = 0; i < 16; ++i)
      if (std::fabs(stored[i] - xf[i]) > 1e-6) moved = true;
    if (moved) {
      for (int i = 0; i < 16; ++i) xf[i] = stored[i];
      composant->SetXform(xf);
      ad.GraphicsRedraw2();
      ad.ClearSelection();
      const std::string sel = composant->Name() + "@" + nomAss;
      if (ad.SelectByID(sel, "COMPONENT", 0, 0, 0)) ad.FixComponent();
      ad.EditRebuild();
      ad.UpdateBox();
      ad.UpdateFeatureScope();
      if (ad.SelectByID(sel, "COMPONENT", 0, 0, 0)) ad.UnfixComponent();
      ad.ClearSelection();
    }
  } catch (const std::exception& e) {
    rt::ErrorBox("VerifXform", DescriptionErreur(e));
  }
}

namespace {

// Rules A (whole part) and B (face): the current origin must be tied to the part's component;
// another origin of the component, of the same angle, may take its place, and a component
// without origin gets one. False after a refusal.
bool RegleOrigine(ModeleDocument& doc, const std::shared_ptr<cad::Component>& composant, const std::string& nomComp,
                  char regle, const std::string& lettre) {
  if (doc.NumOrigineCour <= 0) {
    CreeOrigineComposant(doc, composant);
    return true;
  }
  auto cur = OrigineNumero(doc, doc.NumOrigineCour, true);
  if (!cur) {
    Refus("ORIGINE COURANTE NON TROUVEE\r\nSéléctionner une autre origine");
    return false;
  }
  if (cur->NomComposant == nomComp) return true;
  bool lie = false;
  for (long i = 1; i <= doc.Origines->Count(); ++i) {
    const auto& o = rt::Obj(doc.Origines->Item(i));
    if (o.NomComposant != nomComp) continue;
    lie = true;
    bool meme = false;
    if (regle == 'A') meme = o.AngleC == cur->AngleC;
    else if (lettre == "F") meme = std::fabs(o.AngleB - cur->AngleB) <= 1e-6;
    else if (lettre == "T") meme = std::fabs(o.AngleC - cur->AngleC) <= 1e-6;
    if (meme) {
      doc.NumOrigineCour = o.NumOrigine;
      doc.MiseAJour();
      return true;
    }
  }
  if (!lie) {
    CreeOrigineComposant(doc, composant);
    return true;
  }
  Refus(RefusLien(cur->Nom, "CETTE ORIGINE N'EST PAS LIEE AU COMPOSANT A USINER"));
  return false;
}

// The first "ProfileFeature" of that name: the document's features, their sub-features and
// theirs, a feature before its sub-features.
std::shared_ptr<cad::Feature> ChercheEsquisse(const std::shared_ptr<cad::Feature>& first, const std::string& nom,
                                              int niveaux) {
  for (auto f = first; f; f = niveaux == 3 ? f->GetNextFeature() : f->GetNextSubFeature()) {
    if (f->GetTypeName() == "ProfileFeature" && f->Name() == nom) return f;
    if (niveaux > 1)
      if (auto s = ChercheEsquisse(f->GetFirstSubFeature(), nom, niveaux - 1)) return s;
  }
  return nullptr;
}

// The position of the first entity of the current phase that holds the picked face (the first
// of the selection's faces; walls an entity shares with another are no duplicate); 0 when none.
// On a lathe a profile shares its faces with the groove, thread and face entities cut on it:
// there only an entity of exactly the faces picked is the same entity.
long EntiteDesFaces(const ModeleDocument& doc, const std::vector<std::string>& faces, bool tournage) {
  if (faces.empty()) return 0;
  for (long i = 1; i <= doc.Entites->Count(); ++i) {
    const auto& e = rt::Obj(doc.Entites->Item(i));
    if (e.NumPhase != doc.NumPhaseCour) continue;
    if (tournage) {
      std::vector<std::string> a(faces), b(e.colFace->begin(), e.colFace->end());
      std::sort(a.begin(), a.end());
      std::sort(b.begin(), b.end());
      if (a == b) return i;
      continue;
    }
    for (const auto& nom : *e.colFace)
      if (nom == faces.front()) return i;
  }
  return 0;
}

double Arrondi7(double v) { return rt::CLng(v * 1e7) / 1e7; }

// On a lathe the part is turned about the origin its placement gave it: an origin of the phase
// tied to the part and made on a coordinate system. The one this command makes by itself from
// the part's present placement ("OP0 - " and its name) puts no axis under it.
bool PieceMiseEnPlace(const ModeleDocument& doc, const std::string& nomComp) {
  for (long i = 1; i <= doc.Origines->Count(); ++i) {
    const auto& o = rt::Obj(doc.Origines->Item(i));
    if (o.NumPhase == doc.NumPhaseCour && o.NomComposant == nomComp && o.Nom.rfind("OP0 - ", 0) != 0) return true;
  }
  return false;
}

// Refused before anything is added to the document: a turning profile read off a part that
// lies where it was inserted is no profile of the lathe.
bool RefusSansMiseEnPlace(const ModeleDocument& doc, const std::string& nomComp) {
  if (PieceMiseEnPlace(doc, nomComp)) return false;
  Refus("PIECE NON MISE EN PLACE\r\nLa pièce " + nomComp +
        " n'a pas d'origine dans cette phase de tournage : sélectionner son système de coordonnées et la pièce, "
        "puis lancer \"Mise en place des composants\" avant les opérations d'usinage");
  return true;
}

}  // namespace

void SnapInOper::OnCommand(const host::AppRef& pApp, const host::AddInsRef& pAddIns) {
  try {
    if (SimulationGuard()) return;
    StoreDirInstall();
    auto ctx = Context(pAddIns);
    if (!ctx) return;
    auto docRef = DocumentOrRefuse(ctx, kAbandon);
    if (!docRef) return;
    auto& doc = *docRef;
    RepairPhaseNumber(doc);
    if (!PhasesPresent(doc, kAbandon)) return;
    const std::string lettre = TypePhaseCourante(doc);
    if (lettre == "P") {
      auto dlg = host::CreateObjectAs<DlgOperMirel>(kDlgOperMirelProgId);
      dlg->padin = pAddIns;
      dlg->pap = pApp;
      dlg->Show(1);
      return;
    }
    auto docActif = rt::Obj(pApp).ActiveDoc();
    auto& da = rt::Obj(docActif);
    auto gestSel = da.SelectionManager();
    enum { Piece, Face, Esquisse } route = Piece;
    if (gestSel->GetSelectedObjectCount() == 0) {
      if (lettre == "F") {
        Refus("Sélectionner une face à usiner ou une esquisse, SVP", "ARDEL Avertissement");
        return;
      }
    } else {
      const int type = gestSel->GetSelectedObjectType2(1);
      if (type == 2) {
        route = Face;
      } else if (type == 9) {
        route = Esquisse;
      } else {
        Refus("Sélectionner une face à usiner ou une esquisse, SVP", "ARDEL Avertissement");
        return;
      }
    }
    auto& geom = rt::Obj(doc.GeomCour);
    while (geom.Count() > 0) geom.Remove(1);

    std::string nomComp, sketch;
    std::vector<std::string> faces;
    // The entity that already holds the picked face, whose name the new one must not take.
    std::string nomPris;
    std::shared_ptr<cad::Component> composant;
    const std::string nomAss = NomDocument(da.GetPathName());

    if (route == Piece) {
      for (long i = 1; i <= doc.Composants->Count(); ++i) {
        const auto& r = rt::Obj(doc.Composants->Item(i));
        if (r.NumPhase == doc.NumPhaseCour && r.TypeComposant == 2) {
          nomComp = r.NomComposant;
          break;
        }
      }
      if (nomComp.empty()) {
        Refus("PIECE A USINER NON DEFINIE");
        return;
      }
      if (lettre == "T" && RefusSansMiseEnPlace(doc, nomComp)) return;
      da.SelectByID(nomComp + "@" + nomAss, "COMPONENT", 0, 0, 0);
      composant = cad::Cast<cad::Component>(gestSel->GetSelectedObject3(1));
      if (!RegleOrigine(doc, composant, nomComp, 'A', lettre)) return;
      for (double v : {-2.0, 100.0, 0.0, static_cast<double>(doc.NumOrigineCour), 0.0, 0.0, 0.0, 0.0}) geom.Add(v);
      VerifieTransformation(doc, composant, pApp, docActif);
    } else if (route == Face) {
      auto face = cad::Cast<cad::Face>(gestSel->GetSelectedObject3(1));
      composant = rt::Obj(face).GetComponent();
      nomComp = rt::Obj(composant).Name();
      if (lettre == "T" && RefusSansMiseEnPlace(doc, nomComp)) return;
      std::shared_ptr<ModeleComposant> rec;
      for (long i = 1; i <= doc.Composants->Count() && !rec; ++i) {
        auto r = doc.Composants->Item(i);
        if (rt::Obj(r).NumPhase == doc.NumPhaseCour && r->NomComposant == nomComp) rec = r;
      }
      if (rec && rec->TypeComposant != 2) {
        Refus("LA PIECE SELECTIONNEE N'EST PAS UNE PIECE A USINER");
        return;
      }
      if (!rec) {
        rec = std::make_shared<ModeleComposant>();
        rec->TypeComposant = 2;
        rec->NomComposant = nomComp;
        rec->NumPhase = doc.NumPhaseCour;
        doc.Composants->Add(rec);
      }
      if (!RegleOrigine(doc, composant, nomComp, 'B', lettre)) return;
      VerifieTransformation(doc, composant, pApp, docActif);
      face->Select(false);
      auto sel = host::CreateObjectAs<ClasRfSel>(kClasRfSelProgId);
      sel->phase = lettre;
      const bool ok = sel->SelectFace(docActif, pAddIns);
      sel.reset();
      if (!ok) return;
      while (geom.Count() > 0 && geom.IsText(1)) {
        faces.push_back(rt::CStr(geom.ItemVariant(1)));
        geom.Remove(1);
      }
      // A face an entity of the phase already machines opens that entity when the user wants
      // it; otherwise the face is machined by a new entity of its own (a wall bordering a
      // pocket, contoured on its own), named apart from that one.
      if (const long p = EntiteDesFaces(doc, faces, lettre == "T"); p > 0) {
        const auto& e = rt::Obj(doc.Entites->Item(p));
        if (rt::MsgBox("La face sélectionnée appartient déjà à l'entité d'usinage " + e.NomEU +
                           "\r\nVoulez-vous modifier cette entité ?",
                       rt::vbYesNo | rt::vbQuestion, "ARDEL") == rt::vbYes) {
          ModifierEntus(pApp, pAddIns, p);
          return;
        }
        nomPris = e.NomEU;
      }
      if (geom.Count() >= 5 && geom.Item(2) == 1 && geom.Item(5) == 1) {
        vektrajet::ClassGeom cg;
        for (long i = 1; i <= geom.Count(); ++i) cg.Add(geom.Item(i));
        if (cg.sens(1) == 1) {
          geom.Add(3, rt::Before{2});
          geom.Remove(3);
        }
      }
    } else {
      auto esq = cad::Cast<cad::Feature>(gestSel->GetSelectedObject3(1));
      composant = rt::Obj(esq).GetComponent();
      const bool dePiece = composant != nullptr;
      std::shared_ptr<cad::Feature> trouve;
      if (!dePiece) {
        sketch = esq->Name() + "@" + nomAss;
        if (doc.NumOrigineCour > 0) {
          // A current number that names no origin is refused as rule A refuses it.
          auto o = OrigineNumero(doc, doc.NumOrigineCour, false);
          if (!o) {
            Refus("ORIGINE COURANTE NON TROUVEE\r\nSéléctionner une autre origine");
            return;
          }
          nomComp = o->NomComposant;
        } else if (doc.Composants->Count() == 1) {
          nomComp = rt::Obj(doc.Composants->Item(1)).NomComposant;
        }
        if (nomComp.empty()) {
          Refus("L'esquisse doit appartenir à un composant", "AVERTISSEMENT ARDEL");
          return;
        }
        da.SelectByID(nomComp + "@" + nomAss, "COMPONENT", 0, 0, 0);
        composant = cad::Cast<cad::Component>(gestSel->GetSelectedObject3(1));
        da.ClearSelection();
        for (auto f = da.FirstFeature(); f && !trouve; f = f->GetNextFeature())
          if (f->GetTypeName() == "ProfileFeature" && f->Name() == esq->Name()) trouve = f;
      } else {
        nomComp = composant->Name();
        sketch = esq->Name() + "@" + nomComp + "@" + nomAss;
        trouve = ChercheEsquisse(rt::Obj(composant->GetModelDoc()).FirstFeature(), esq->Name(), 3);
      }
      auto objet = trouve ? std::dynamic_pointer_cast<cad::Sketch>(trouve->GetSpecificFeature()) : nullptr;
      if (!objet) {
        Refus("Esquisse non trouvée", "ARDEL");
        return;
      }
      if (doc.Origines->Count() == 0) CreeOrigineComposant(doc, composant);
      VerifieTransformation(doc, composant, pApp, docActif);
      std::vector<double> tab;
      {
        auto sel = host::CreateObjectAs<ClasRfSel>(kClasRfSelProgId);
        if (!sel->SelectEsquisse(objet, tab)) return;
      }
      if (dePiece) {
        auto cur = OrigineNumero(doc, doc.NumOrigineCour, false);
        if (!cur) {
          Refus("ORIGINE COURANTE NON TROUVEE\r\nSéléctionner une autre origine");
          return;
        }
        if (cur->NomComposant != nomComp) {
          Refus(RefusLien(cur->Nom, "CETTE ORIGINE N'EST PAS LIEE AU COMPOSANT A USINER"));
          return;
        }
        if (cur->NumPhase != doc.NumPhaseCour) {
          Refus(RefusLien(cur->Nom, "CETTE ORIGINE N'EST PAS LIEE A LA PHASE COURANTE"));
          return;
        }
        const auto xf = rt::Obj(composant).GetXform();
        UtilGeom util;
        for (size_t r = 0; r + 8 <= tab.size(); r += 8) {
          if (tab[r] == -2) continue;
          auto p = util.Transformer(xf, {tab[r + 1], tab[r + 2], tab[r + 3]}, 0);
          for (int k = 0; k < 3; ++k) tab[r + 1 + k] = p[k];
          if (tab[r] == 1 || tab[r] == -1) {
            p = util.Transformer(xf, {tab[r + 5], tab[r + 6], tab[r + 7]}, 0);
            for (int k = 0; k < 3; ++k) tab[r + 5 + k] = p[k];
          }
        }
      } else if (doc.NumOrigineCour == 0) {
        CreeOrigineComposant(doc, composant);
      }
      for (size_t r = 0; r + 8 <= tab.size(); r += 8)
        if (tab[r] == -2) tab[r + 3] = doc.NumOrigineCour;
      vektrajet::ClassGeom cg;
      for (double v : tab) cg.Add(v);
      cg.Classe(true);
      auto& cv = rt::Obj(cg.colGeom);
      if (cv.Count() == 24 && cv.Item(9) == 0 && std::fabs(cv.Item(10) - cv.Item(18)) <= 1e-6 &&
          std::fabs(cv.Item(11) - cv.Item(19)) <= 1e-6 && cv.Item(12) > cv.Item(20)) {
        const double x1 = cv.Item(10), y1 = cv.Item(11), z1 = cv.Item(12), z2 = cv.Item(20), v4 = cv.Item(4);
        for (double v : {-2.0, 6.0, 6.0, v4, 1.0, 0.0, 0.0, 0.0, 2.0, x1, y1, z1, z1 - z2, 0.0, 0.0, 0.0}) cv.Add(v);
        for (int i = 0; i < 24; ++i) cv.Remove(1);
      }
      for (long i = 1; i <= cv.Count(); ++i) geom.Add(cv.Item(i));
    }

    // Turning orientation: a turning profile whose first point is turned about Z brings the
    // part onto the origin of that angle.
    if (geom.Count() >= 11 && geom.Item(3) == 105) {
      auto o = OrigineNumero(doc, doc.NumOrigineCour, false);
      const double aC = o ? o->AngleC : 0;
      const double x = Arrondi7(geom.Item(10)), y = Arrondi7(geom.Item(11));
      const double a = AngleVecteur(x, y) * 180 / kPi;
      if (std::fabs(a) > 1e-6 && std::fabs(360 - std::fabs(a)) > 1e-6) {
        const double c = std::fmod(static_cast<double>(rt::CLng(aC + a)), 360.0);
        std::shared_ptr<ModeleOrigine> choisie;
        for (long i = 1; i <= doc.Origines->Count() && !choisie; ++i)
          if (std::fabs(rt::Obj(doc.Origines->Item(i)).AngleC - c) <= 1e-6) choisie = doc.Origines->Item(i);
        if (choisie) {
          doc.NumOrigineCour = choisie->NumOrigine;
        } else if (CreeOrigineC(doc, a)) {
          choisie = doc.Origines->Item(doc.Origines->Count());
        }
        if (choisie) RotationComposantC(docActif, doc, choisie->NumOrigine);
      }
    }

    const long nAvant = doc.Operations->Count();
    auto dlg = host::CreateObjectAs<DlgOperation>(kDlgOperationProgId);
    dlg->ModifEU = -1;
    dlg->NumOper = 0;
    dlg->padin = pAddIns;
    dlg->pap = pApp;
    dlg->Composant = nomComp;
    dlg->Sketch = sketch;
    dlg->NomEUPris = nomPris;
    for (const auto& f : faces) dlg->colFace->Add(f);
    dlg->Show(1);
    const bool valid = dlg->ValidOK;
    const long idx = dlg->ModifEU;
    dlg.reset();
    bool trajet = false;
    for (long i = nAvant + 1; i <= doc.Operations->Count() && !trajet; ++i)
      trajet = rt::Obj(doc.Operations->Item(i)).Etat == 0;
    if (valid && trajet && idx > 0) {
      objSimul = host::CreateObjectAs<classSimul>(kClassSimulProgId);
      objSimul->pap(pApp);
      objSimul->padin(pAddIns);
      objSimul->TypSimul(3);
      objSimul->IndexS(idx);
      objSimul->DirSld(DirInstall);
      objSimul->DlgSimul();
    }
  } catch (const std::exception& e) {
    rt::ErrorBox("Création d'une nouvelle opération", DescriptionErreur(e));
  }
}

}  // namespace corvane
