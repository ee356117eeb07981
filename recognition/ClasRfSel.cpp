// The selection class: reading of the pick, classification, the recogniser that fits, the
// selection dialog and the writer; and the re-recognition of a stored entity.
#include "recognition/ClasRfSel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "corvaneutil/CorvaneUtil.h"
#include "host/IDMAddIns.h"
#include "model/modele.h"
#include "cad/cad.h"
#include "cad/cad_sketch.h"
#include "recognition/Esquisse.h"
#include "recognition/Global.h"
#include "recognition/SelectionDlgLogic.h"
#include "recognition/internal.h"
#include "runtime/msgbox_count.h"

namespace forme {

namespace {

void Message(const std::string& text, int icon = rt::vbExclamation) { rt::MsgBox(text, icon, "ARDEL"); }

// A confirmed selection that leaves no profile to machine (no face of it kept at the end of the
// dialog, a chain whose faces give no element).
const char* const kRienAEcrire =
    "LA SELECTION DE FACE NE PEUT ETRE TRAITEE\r\nAucun profil à usiner ne reste dans la sélection confirmée : "
    "sélectionner le fond de l'entité ou une paroi entière, puis garder au moins une face dans le dialogue de "
    "sélection";

// A pick of no class the milling recognisers know (a face turned away from the tool, a round,
// a chamfer, a hole across Z), and what they do know.
const char* const kSansClasse = "ARDEL SW ne peut pas traiter cette sélection de faces";
const char* const kQueChoisir =
    "\r\nLa face choisie n'est ni un fond (une face horizontale tournée vers l'outil), ni une paroi verticale, ni "
    "un trou vertical : sélectionner l'une de celles-ci";
// A pick whose every face the reader leaves out, and what is out: in milling a face that is
// neither plane nor of revolution about the tool axis or a horizontal axis, in turning a face
// that is not part of the turned profile.
const char* const kAucuneFaceLue = "ARDEL ne peut pas traiter cette sélection de faces";
const char* const kFaceGauche =
    "\r\nLa face choisie n'est ni plane, ni de révolution autour de l'axe de l'outil ou d'un axe horizontal (une "
    "surface gauche, un cylindre ou un cône incliné) : aucune entité d'usinage ne la décrit ; sélectionner le fond "
    "ou les parois verticales de l'entité";
const char* const kHorsProfilTourne =
    "\r\nLa face choisie n'est ni plane perpendiculaire à l'axe de la broche, ni de révolution autour de cet axe : "
    "elle n'est pas du profil tourné ; sélectionner une face du profil (un diamètre, une face, un cône, un arrondi)";
// A round picked alone (a torus: the fillet at a boss's foot or in a pocket's corner).
const char* const kCongeSeul =
    "ERREUR D'ANALYSE DE LA SELECTION\r\nUn congé ne s'usine pas seul : sélectionner le fond "
    "ou la paroi verticale qu'il raccorde";

// A convex round or sphere picked alone (a bead, a boss's rounded edge): the side of a flat-end
// cutter runs past it and its end never makes it.
const char* const kArrondiConvexe =
    "\r\nLa face choisie est un arrondi convexe (un bourrelet, l'arête arrondie d'un bossage), qu'une fraise à "
    "bout plat ne fait pas, et n'est ni un fond (une face horizontale tournée vers l'outil), ni une paroi verticale, "
    "ni un trou vertical : sélectionner l'une de celles-ci";

bool EstTore(const ClassRfFace& r) { return r.typeFace == 40 || r.typeFace == 41; }
// A round standing out of the material (the tube's centre in it): a bead, a rounded edge.
bool ArrondiConvexe(const ClassRfFace& r) { return r.concave == 1 && (EstTore(r) || r.typeFace == 50 || r.typeFace == 51); }

// Beyond this radius (metres) a concave cylinder along Z is no hole but a wall: a hole that wide
// is no drill's. The same bound tells a partial hole from a wall.
constexpr double kRayonTrouMax = 0.025;

// A whole concave cylinder along Z too wide for a hole (a round pocket's wall), in milling, in
// an entity recognised again that was made as a contour: a wall of its contour. At the pick it
// is a face of revolution like any hole (the hole analysis alone, a mixed pick with others);
// an entity made as a hole stays a hole.
bool ParoiRonde(const ClassRfFace& r, bool trouDeja) {
  return !trouDeja && r.typeFace == 20 && r.concave == -1 && r.r1 >= kRayonTrouMax && Global().PhaseSel != "T";
}

// Counts of the pick's classes (bottoms, walls, revolutions, off-axis holes, turning), and the
// off-axis cylinders that are no hole (a boss or a round lying across Z), which nothing handles.
struct Classes {
  int fonds = 0, parois = 0, revolutions = 0, cylXY = 0, tournage = 0, cylXYConvexes = 0;
};

Classes Classer(ColFaces& col, bool trouDeja = false) {
  Classes c;
  for (long p = 1; p <= col.Count(); ++p) {
    auto& r = rt::Obj(col.Item(p));
    bool match = false;
    for (long q = 1; q < p && !match; ++q) {
      auto& o = rt::Obj(col.Item(q));
      if (r.typeFace >= 20 && o.typeFace >= 20) match = r.FacesCoaxiales(o) != 0;
      else if (r.typeFace < 12 && o.typeFace < 12) match = r.MemePlan(o) != 0;
    }
    switch (r.typeFace) {
      case 20: case 30: case 40: case 50:
        // A convex cone, round or sphere (a chamfer or a round on a boss's edge) is no upright
        // wall: a contour with an upright cutter runs at its foot and never makes it. Like a
        // sloping plane it is of no class.
        if (r.concave == 1 ? r.typeFace == 20 : ParoiRonde(r, trouDeja)) ++c.parois;
        else if (r.concave != 1 && !match) ++c.revolutions;
        break;
      case 10:
        if (!match) ++c.fonds;
        break;
      case 12: case 21: ++c.parois; break;
      case 22:
        // Concave as a hole is (-1, as a partial hole): a hole drilled sideways. A convex one
        // would reach the hole analysis, which finds no hole in it.
        if (r.concave == -1) ++c.cylXY;
        else ++c.cylXYConvexes;
        break;
      default:
        if (r.typeFace > 100) ++c.tournage;
    }
  }
  return c;
}

void Vider(ColFaces& c) {
  while (c.Count() > 0) c.Remove(1);
}

void ViderEtat() {
  auto& g = Global();
  for (ColFaces* c : {&g.colface, &g.colParoisCont, &g.colfond, &g.colRaccord, &g.colBoucle, &g.colCoin, &g.coltrou})
    Vider(*c);
}

// A partial cylindrical wall picked alone whose chain is that face: a partial hole.
bool TrouPartiel(const ClassRfFace& r) { return r.typeFace == 21 && r.concave == -1 && r.r1 < kRayonTrouMax; }

bool FondChoisi() {
  auto& col = Global().colfond;
  for (long i = 1; i <= col.Count(); ++i)
    if (rt::Obj(col.Item(i)).Etat > 0) return true;
  return false;
}

// A concave upright round (an inner corner of a pocket or a step) picked alone, whose walls are
// contoured alone: its name and radius are kept for the writer, which marks the contour with
// them. The contour runs round the corner at the cutter's radius, so a cutter wider than the
// round never touches the face picked; the operation is refused then, not coded as if it made it.
void NoteCongeChoisi(int code) {
  auto& g = Global();
  g.NomCongeChoisi.clear();
  g.RayonCongeChoisi = 0;
  if (g.colface.Count() != 1 || code < 1 || code >= 6 || FondChoisi()) return;
  const auto& r = rt::Obj(g.colface.Item(1));
  // A round as wide as a hole's largest is a wall of its own: no cutter of the contour
  // templates is wider.
  if ((r.typeFace != 20 && r.typeFace != 21) || r.concave != -1 || r.r1 <= 0 || r.r1 >= kRayonTrouMax) return;
  g.NomCongeChoisi = r.nomface;
  g.RayonCongeChoisi = r.r1;
}

// The entity type that the writer will give the selection (its designation names it to the
// user): a hole by its number of bores, a pocket closed or open by its floor, else a contour.
int TypeEntite(int code) {
  auto& g = Global();
  if (code >= 6) {
    int sections = 0;
    long profil = -1;
    for (long i = 1; i <= g.coltrou.Count(); ++i) {
      const auto& f = rt::Obj(g.coltrou.Item(i));
      if (f.Etat <= 0 || f.typeFace < 20 || f.typeFace > 23) continue;
      if (f.idProfil != profil) ++sections;
      profil = f.idProfil;
    }
    return 4 + 2 * std::max(sections, 1);
  }
  if (FondChoisi()) return code == 3 ? 3 : 4;
  if (code == 5) return 5;
  bool toutes = g.colParoisCont.Count() > 0;
  for (long i = 1; i <= g.colParoisCont.Count(); ++i) toutes = toutes && rt::Obj(g.colParoisCont.Item(i)).Etat > 0;
  return code == 3 && toutes ? 3 : 1;
}

// Every face to be machined is in reach of the tool, or the selection is refused: the entity is
// named as the operation dialog would name it, its faces shown selected, with what can be done.
bool Portee(const std::shared_ptr<cad::ModelDoc>& ass, const std::shared_ptr<cad::Component>& comp, int code) {
  // A round picked alone is judged by the cutter that would make it: FaceHorsDePortee asks.
  NoteCongeChoisi(code);
  if (FaceHorsDePortee().empty()) return true;
  AfficheSelection(ass, comp);
  Message("ENTITE HORS DE PORTEE DE L'OUTIL\r\n" + DesignationEntite(TypeEntite(code)) +
          " (faces sélectionnées) : de la matière la recouvre du côté de l'outil (+Z), elle ne peut être usinée "
          "dans cette phase.\r\nUsinez-la dans une autre phase, la pièce posée sur une autre face, ou limitez sa "
          "profondeur au-dessus de cette matière.");
  return false;
}

void ViderGeometrie(ModeleDocument& doc) {
  auto& g = rt::Obj(doc.Geometrie);
  while (g.Count() > 0) g.Remove(1);
}

}  // namespace

bool ClasRfSel::SelectFace(const std::shared_ptr<cad::ModelDoc>& ass, const std::shared_ptr<host::IDMAddIns>& padin) {
  // No failure may leave the library: the entry reports it as the selection's own.
  try {
    auto ctx = rt::Obj(padin).CurrentContext();
    auto doc = rt::Obj(ctx).Model();
    return SelectFaceSuite(ass, rt::Obj(doc));
  } catch (const std::exception& e) {
    rt::ErrorBox("Sélection", Describe(e));
    return false;
  }
}

bool ClasRfSel::SelectFaceSuite(const std::shared_ptr<cad::ModelDoc>& ass, ModeleDocument& doc) {
  try {
    return SelectFaceSuiteCorps(ass, doc);
  } catch (const std::exception& e) {
    rt::ErrorBox("Sélection", Describe(e));
    return false;
  }
}

bool ClasRfSel::SelectFaceSuiteCorps(const std::shared_ptr<cad::ModelDoc>& ass, ModeleDocument& doc) {
  auto& g = Global();
  g.EtatLecture = 1;
  g.PhaseCour = phase;
  ViderEtat();
  g.EntitesDesFaces.clear();
  if (TypeEU0 != 0) return AnalyseSelection(ass, doc);

  auto& a = rt::Obj(ass);
  auto& sm = rt::Obj(a.SelectionManager());
  const int count = sm.GetSelectedObjectCount();
  if (count == 0) {
    Message("Aucune face Sélectionnée");
    return false;
  }
  const int type = sm.GetSelectedObjectType2(1);
  if (type != 2) {
    Message("Type Sélection = " + std::to_string(type));
    return false;
  }
  NomComp.clear();
  std::shared_ptr<cad::Component> premier;
  std::shared_ptr<cad::PartDoc> part;
  for (int i = 1; i <= count; ++i) {
    auto face = cad::Cast<cad::Face>(sm.GetSelectedObject3(i));
    auto comp = rt::Obj(face).GetComponent();
    if (i == 1) {
      premier = comp;
      part = cad::Cast<cad::PartDoc>(rt::Obj(comp).GetModelDoc());
      g.XformComposant = comp->GetXform();
    }
    if (!NomComp.empty() && rt::Obj(comp).Name() != NomComp) {
      Message("Les faces sélectionnées doivent appartenir au même composant");
      return false;
    }
    if (NomComp.empty()) NomComp = rt::Obj(premier).Name();
    auto rec = NewRfFace();
    if (rec->LireFace(face, part, g.EtatLecture) && rec->typeFace > 0) g.colface.Add(rec);
  }
  g.Piece = part;
  if (rt::Obj(part).GetConfigurationCount() > 1) {
    part->ShowConfiguration2(premier->ReferencedConfiguration());
    a.EditRebuild();
  }
  if (g.colface.Count() == 0) {
    Message(std::string(kAucuneFaceLue) + (phase == "T" ? kHorsProfilTourne : kFaceGauche));
    return false;
  }
  // A wide round is taken as a hole at the pick, alone or with other faces (then a mixed pick).
  Classes c = Classer(g.colface, true);
  if ((g.colface.Count() > 1 && c.revolutions == 1) || c.revolutions >= 2 || c.fonds >= 2) {
    Message("ARDEL ne peut pas traiter cette sélection multiple");
    return false;
  }
  // An off-axis hole picked alone is refused as well: its writer knows vertical holes only. A
  // convex cylinder lying across Z (a bar, a boss) is no hole at all: with other faces too, the
  // hole analysis would find none in it and leave an empty selection.
  if ((c.revolutions == 0 && c.parois == 0 && c.tournage == 0 && c.fonds == 0) || c.cylXYConvexes > 0) {
    // Rounds in the material's corner (concave), each alone the round's answer; a convex one
    // is named as what it is.
    bool arrondis = phase != "T" && c.cylXYConvexes == 0, convexe = false;
    for (long i = 1; i <= g.colface.Count(); ++i) {
      const auto& r = *g.colface.Item(i);
      arrondis = arrondis && EstTore(r) && r.concave == -1;
      convexe = convexe || ArrondiConvexe(r);
    }
    if (arrondis) Message(kCongeSeul, rt::vbCritical);
    else if (phase != "T" && convexe) Message(std::string(kSansClasse) + kArrondiConvexe);
    else Message(phase == "T" ? std::string(kSansClasse) : std::string(kSansClasse) + kQueChoisir);
    return false;
  }

  // Recognition.
  int code = 0;
  g.NumProfil = 0;
  g.FondEntreConges = false;
  long debut = 0;
  // Rounds alone: the wall walk finds no edge along Z on them, nor the hole analysis an axis.
  bool conges = phase != "T" && g.colface.Count() > 0;
  for (long i = 1; i <= g.colface.Count(); ++i) conges = conges && EstTore(*g.colface.Item(i));
  auto echec = [&](int k) {
    if (k == -1 && conges) Message(kCongeSeul, rt::vbCritical);
    else if (k == -1) Message("ERREUR D'ANALYSE DE LA SELECTION", rt::vbCritical);
    else if (k == -2)
      Message("LA SELECTION DE FACE NE PEUT ETRE TRAITEE\r\nLa géométrie n'est pas assumée par cette version d'ARDEL",
              rt::vbCritical);
    return false;
  };
  auto rec = [&](long i) { return g.colface.Item(i); };
  if (c.parois >= 2) {
    for (long i = 1; i <= g.colface.Count(); ++i)
      if (rec(i)->typeFace == 12) {
        debut = i;
        break;
      }
    // Without a plane wall every picked wall opens its own chain below.
    if (debut > 0) {
      g.NumProfil = 1;
      rec(debut)->idProfil = 1;
      code = AnalyseParois(rec(debut), part);
      if (code < 1) return echec(code);
    }
  }
  if (c.fonds == 1) {
    for (long i = 1; i <= g.colface.Count(); ++i)
      if (rec(i)->typeFace == 10) {
        code = AnalyseFond(rec(i), part, 1);
        break;
      }
    if (code < 1) return echec(code);
  }
  if (c.parois >= 1) {
    for (long i = debut + 1; i <= g.colface.Count(); ++i) {
      if (FaceDejaSelectionnee(rec(i)->nomface) != 0) continue;
      g.NumProfil = Inc16(g.NumProfil);
      rec(i)->idProfil = g.NumProfil;
      code = AnalyseParois(rec(i), part);
      if (code < 1) return echec(code);
    }
    if (code < 1) return echec(code);
    if (g.colParoisCont.Count() == 1 && TrouPartiel(*rec(1))) {
      for (ColFaces* col : {&g.colParoisCont, &g.colfond, &g.colRaccord, &g.colCoin}) Vider(*col);
      code = AnalyseTrou(rec(1), part);
      if (code < 1) return echec(code);
      // The walls and the bottom are forgotten: the dialog opens on the hole.
      c.parois = 0;
      c.fonds = 0;
    }
  } else if (c.revolutions == 1) {
    code = AnalyseTrou(rec(1), part);
    if (code < 1) return echec(code);
  } else if (c.cylXY >= 1) {
    code = AnalyseTrouXY(rec(1), part);
    if (code < 1) return echec(code);
  } else if (c.tournage >= 1) {
    code = AnalyseRevolution(rec(1), part);
    if (code < 100) return echec(code);
  }

  // Rounds picked alone that what was found leaves out (the round at a boss's foot, round the
  // hole in its top that the hole analysis finds on its axis) are not machined by it: refused as
  // any round alone, rather than with nothing of them to write after the dialog.
  // Nor is a "hole" whose wall is nothing but the rounds (the round at a bead's foot facing the
  // axis, read as a hole as wide as the bead and as deep as the round): a round in a hole's
  // bottom is kept with the hole's own wall.
  if (conges) {
    bool retenue = false, paroi = false;
    for (ColFaces* col : {&g.colParoisCont, &g.colfond, &g.coltrou})
      for (long k = 1; k <= col->Count(); ++k) {
        const auto& f = rt::Obj(col->Item(k));
        if (f.Etat <= 0) continue;
        paroi = paroi || (f.typeFace >= 20 && !EstTore(f));
        for (long i = 1; i <= g.colface.Count(); ++i) retenue = retenue || f.nomface == rec(i)->nomface;
      }
    if (!retenue || !paroi) return echec(-1);
  }

  // A wall profile runs on past its ends: an end at an inner corner takes the wall there in.
  // Then nothing of it may lie under material.
  if (phase != "T") {
    if (c.parois >= 1 && code >= 1 && code < 6 && !FondChoisi()) ElargirAuxParoisRencontrees();
    if (!Portee(ass, premier, code)) return false;
  }

  // Dialog and writing.
  AfficheSelection(ass, premier);
  int typeSel = 0;
  if (c.fonds == 1) typeSel = g.colCoin.Count() > 0 ? 2 : 1;
  else if (code == 6) typeSel = 5;
  else if (c.parois >= 1) typeSel = g.colfond.Count() > 0 ? 4 : 3;
  else if (phase == "T") typeSel = 10;
  std::string valid;
  for (long i = 1; i <= doc.Entites->Count(); ++i) {
    const auto& e = rt::Obj(doc.Entites->Item(i));
    if (e.NumPhase != doc.NumPhaseCour) continue;
    for (const auto& nom : rt::Obj(e.colFace)) g.EntitesDesFaces.emplace(nom, e.NomEU);
  }
  MontreDlgSelection(ass, premier, typeSel, valid);
  g.EntitesDesFaces.clear();
  if (typeSel == 6) code = 1;
  if (valid != "OK") return false;
  if (phase != "T" && !Portee(ass, premier, code)) return false;
  // The user confirmed a selection: the operation dialog opens on it, or a box says why not.
  const unsigned long boites = rt::MsgBoxCount();
  bool ecrit;
  if (code < 6) {
    NoteCongeChoisi(code);
    ecrit = EcritureProfils(doc, To16(code));
    if (ecrit && !g.PiedNonAtteint.empty()) Message(g.PiedNonAtteint);
  } else if (code < 100) ecrit = EcritureTrou(doc, To16(phase == "T" ? code + 100 : code), false);
  else ecrit = EcritureRevolution(doc, To16(code));
  if (!ecrit && rt::MsgBoxCount() == boites) Message(kRienAEcrire, rt::vbCritical);
  return ecrit;
}

// ---- re-recognition ----------------------------------------------------------------------

bool ClasRfSel::AnalyseSelection(const std::shared_ptr<cad::ModelDoc>& ass, ModeleDocument& doc) {
  try {
    auto& g = Global();
    g.EtatLecture = 1;
    g.PhaseCour = phase;
    auto& a = rt::Obj(ass);
    auto& sm = rt::Obj(a.SelectionManager());
    auto& geo = rt::Obj(doc.Geometrie);
    auto noms = rt::NewValues();
    for (long i = 1; i <= geo.Count(); ++i) noms->AddVariant(geo.ItemVariant(i));
    auto echec = [&] {
      ViderGeometrie(doc);
      return false;
    };
    const std::string nomSel = NomComp + "@" + corvane::NomDocument(a.GetPathName());
    if (!a.SelectByID(nomSel, "COMPONENT", 0, 0, 0)) return echec();
    auto comp = cad::Cast<cad::Component>(sm.GetSelectedObject3(1));
    if (!comp) return echec();
    auto part = cad::Cast<cad::PartDoc>(comp->GetModelDoc());
    g.XformComposant = comp->GetXform();
    g.Piece = part;
    a.ClearSelection();
    if (!part) return echec();
    // The faces of the entity, in the order its geometry names them: the walk starts from the
    // first, unless what it finds from there misses some of them (see below).
    std::vector<std::shared_ptr<cad::Face>> departs;
    for (long i = 1; i <= geo.Count(); ++i) {
      if (!geo.IsText(i)) continue;
      if (auto f = cad::Cast<cad::Face>(part->GetEntityByName(rt::CStr(geo.ItemVariant(i)), 2))) departs.push_back(f);
    }
    if (departs.empty()) return echec();
    // The entity read again from one of its faces: the code of what is found, below 1 when nothing.
    auto analyse = [&](const std::shared_ptr<cad::Face>& face) -> int {
      auto r = NewRfFace();
      if (r->LireFace(face, part, g.EtatLecture) && r->typeFace >= 1) g.colface.Add(r);
      const Classes c = Classer(g.colface, (TypeEU0 >= 6 && TypeEU0 <= 9) || (TypeEU0 >= 106 && TypeEU0 <= 109));
      g.NumProfil = 0;
      g.FondEntreConges = false;
      int code = 0;
      auto rec = [&](long i) { return g.colface.Item(i); };
      if (c.fonds == 1) {
        for (long i = 1; i <= g.colface.Count(); ++i)
          if (rec(i)->typeFace == 10) {
            code = AnalyseFond(rec(i), part, 1);
            break;
          }
        if (code < 1) return 0;
      }
      if (c.parois >= 1) {
        for (long i = 1; i <= g.colface.Count(); ++i) {
          if (FaceDejaSelectionnee(rec(i)->nomface) != 0) continue;
          g.NumProfil = Inc16(g.NumProfil);
          rec(i)->idProfil = g.NumProfil;
          code = AnalyseParois(rec(i), part);
          if (code < 1) return 0;
        }
        // The same test as for a pick: a wall on a wide partial cylinder stays a wall.
        if (g.colParoisCont.Count() == 1 && TrouPartiel(*rec(1))) {
          for (ColFaces* col : {&g.colParoisCont, &g.colfond, &g.colRaccord, &g.colCoin}) Vider(*col);
          code = AnalyseTrou(rec(1), part);
          if (code < 1) return 0;
        }
      } else if (c.revolutions == 1) {
        code = AnalyseTrou(rec(1), part);
        if (code < 1) return 0;
      } else if (c.cylXY >= 1) {
        code = AnalyseTrouXY(rec(1), part);
        if (code < 1) return 0;
      } else if (c.tournage >= 1) {
        code = AnalyseRevolution(rec(1), part);
        if (code < 100) return 0;
      }
      if (code == 1 || ((code == 3 || code == 4) && TypeEU0 == -1)) LimitePropagationContour(noms);
      else if (code == 3 || code == 4) {
        // Read from its floor, the walls the floor's reading leaves out stay out unless the
        // entity holds them: as at the pick of that floor, the island is the floor's own edge.
        std::vector<std::int16_t> avant;
        for (long p = 1; p <= g.colParoisCont.Count(); ++p) avant.push_back(rt::Obj(g.colParoisCont.Item(p)).Etat);
        PropagationPoche();
        if (c.fonds == 1)
          for (long p = 1; p <= g.colParoisCont.Count(); ++p) {
            auto& f = rt::Obj(g.colParoisCont.Item(p));
            if (avant[static_cast<size_t>(p - 1)] <= 0 && !FaceOriginale(noms, f.nomface)) f.Etat = avant[static_cast<size_t>(p - 1)];
          }
      } else if (code == 6) LimitePropagationTrou();
      else if (code == 100) LimitePropagationRevolution(noms);
      return code;
    };
    // A wall's walk starting from another wall of its contour may find another chain: the one
    // round the floor beside that wall (a band of a wall over a slab, where the contour was picked
    // on the slab's end). Each face is tried in turn, and the first whose chain holds every face
    // of the entity is kept; when none does, the first face's reading stands.
    auto retrouve = [&] {
      for (long i = 1; i <= noms->Count(); ++i) {
        if (!noms->IsText(i)) continue;
        const std::string nom = rt::CStr(noms->ItemVariant(i));
        bool ici = false;
        for (ColFaces* col : {&g.colParoisCont, &g.colfond})
          for (long k = 1; k <= col->Count() && !ici; ++k) ici = rt::Obj(col->Item(k)).nomface == nom;
        if (!ici) return false;
      }
      return true;
    };
    int code = analyse(departs.front());
    if (departs.size() > 1 && code >= 1 && code < 6 && !retrouve()) {
      bool trouve = false;
      for (size_t k = 1; k < departs.size() && !trouve; ++k) {
        ViderEtat();
        code = analyse(departs[k]);
        trouve = code >= 1 && code < 6 && retrouve();
      }
      if (!trouve) {
        ViderEtat();
        code = analyse(departs.front());
      }
    }
    if (code < 1) return echec();
    if (code < 6) {
      // Which face was picked is not known here: the entity's mark of a round picked alone is
      // carried over from its former geometry by the caller.
      g.NomCongeChoisi.clear();
      g.RayonCongeChoisi = 0;
      return EcritureProfils(doc, To16(code));
    }
    if (code < 100) return EcritureTrou(doc, To16(phase == "T" ? code + 100 : code), false);
    return EcritureRevolution(doc, To16(code));
  } catch (const std::exception& e) {
    rt::ErrorBox("Analyse de la Sélection", Describe(e));
    return false;
  }
}

bool ClasRfSel::FaceOriginale(const rt::Values& noms, const std::string& nom) {
  return Trap("Face originale", false, [&] {
    const auto& n = rt::Obj(noms);
    for (long i = 1; i <= n.Count(); ++i)
      if (n.IsText(i) && rt::CStr(n.ItemVariant(i)) == nom) return true;
    return false;
  });
}

namespace {
// The faces of the chain from the first of the entity's faces to the last are selected. Round a
// closed chain (an outline of walls), the entity's faces are the shortest run round the ring that
// holds them all: the one that leaves out the widest gap between two of them, across the ring's
// end or not. Its walk starts the ring at the face it starts from, which need not be the first
// of the entity's run.
void LimiteChaine(ClasRfSel& self, const rt::Values& noms, bool anneau = false) {
  auto& col = Global().colParoisCont;
  const long n = col.Count();
  std::vector<long> places;
  for (long p = 1; p <= n; ++p)
    if (self.FaceOriginale(noms, rt::Obj(col.Item(p)).nomface)) places.push_back(p);
  if (places.size() < 2) return;
  long first = places.front(), last = places.back();
  const auto& debut = rt::Obj(col.Item(1));
  const auto& fin = rt::Obj(col.Item(n));
  const bool ferme =
      debut.ptmin && fin.ptmax && std::hypot(fin.ptmax->x - debut.ptmin->x, fin.ptmax->y - debut.ptmin->y) < kTol;
  if (anneau && ferme) {
    long ecart = first + n - last;
    for (size_t k = 1; k < places.size(); ++k)
      if (places[k] - places[k - 1] > ecart) {
        ecart = places[k] - places[k - 1];
        first = places[k];
        last = places[k - 1];
      }
  }
  for (long p = first; p != last; p = p % n + 1) rt::Obj(col.Item(p)).Etat = 1;
  rt::Obj(col.Item(last)).Etat = 1;
}
}  // namespace

void ClasRfSel::LimitePropagationContour(const rt::Values& noms) {
  TrapVoid("Limitation de la propagation sur contour", [&] {
    auto& col = Global().colParoisCont;
    if (TypeEU0 == 1) {
      for (long p = 1; p <= col.Count(); ++p) rt::Obj(col.Item(p)).Etat = 1;
      return;
    }
    LimiteChaine(*this, noms, true);
  });
}

void ClasRfSel::PropagationPoche() {
  TrapVoid("Propagation sur poche", [&] {
    auto& g = Global();
    for (ColFaces* c : {&g.colParoisCont, &g.colfond})
      for (long p = 1; p <= c->Count(); ++p) rt::Obj(c->Item(p)).Etat = 1;
  });
}

void ClasRfSel::LimitePropagationTrou() {
  TrapVoid("Limitation de la propagation sur trou", [&] {
    auto& c = Global().coltrou;
    for (long p = 1; p <= c.Count(); ++p) rt::Obj(c.Item(p)).Etat = 1;
  });
}

void ClasRfSel::LimitePropagationRevolution(const rt::Values& noms) {
  TrapVoid("Limitation de la propagation sur profil de révolution", [&] { LimiteChaine(*this, noms); });
}

bool ClasRfSel::SelectEsquisse(const std::shared_ptr<cad::Sketch>& sketch, std::vector<double>& records) {
  records.clear();
  try {
    ViderEsquisse();
    if (!sketch) return false;
    Global().XformComposant = sketch->ModelToSketchXform();
    if (!AnalyseEsquisse(sketch) || ColSegment().empty()) return false;
    auto r = EcritureEsquisse();
    if (!r.EstTableau()) return false;
    records = std::move(r.valeurs);
    return true;
  } catch (const std::exception& e) {
    rt::ErrorBox("Sélection d'une esquisse", corvane::DescriptionErreur(e));
    return false;
  }
}

void RegisterVekForme() {
  host::RegisterClass({"{VEKFORME-CLASRFSEL}", kClasRfSelProgId, false, [] { return std::make_shared<ClasRfSel>(); }});
}

}  // namespace forme
