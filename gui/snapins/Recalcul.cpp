// Recalculation of machining entities: every entity of the phase or one, each placed back on
// its origin, recognised again and recomputed through the shared dispatch.
#include <array>
#include <cmath>
#include <optional>

#include "cad/cad.h"
#include "gui/snapins/CommonStart.h"
#include "gui/snapins/PorteeTenue.h"
#include "gui/snapins/SnapIns.h"
#include "corvaneutil/CorvaneUtil.h"
#include "geometry/marqueur.h"
#include "model/modele.h"
#include "nccode/controle/ControleTrajet.h"
#include "nccode/controle/RayonPiece.h"
#include "recognition/ClasRfSel.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "simulation/classSimul.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/dispatch.h"
#include "util/UtilGeom.h"

namespace corvane {

std::string TypePhaseCourante(const ModeleDocument& doc);

namespace {

const std::string kBlancs = "       ";

std::string Refus(const std::string& nomEU, const std::string& texte) {
  return "Entité d'usinage : " + nomEU + "\r\n" + kBlancs + texte;
}

// Value i (from 1) of the geometry; outside it, error 9.
double V(const rt::ValueCollection& g, long i) { return g.Item(i); }

void MesurerComposant(const host::AppRef& pApp, const host::AddInsRef& pAddIns, ModeleDocument& doc,
                      const std::string& nom) {
  ZMini = ZMaxi = RayonBrut = DiamBrut = SurepZpBrut = 0;
  std::shared_ptr<ModeleComposant> rec;
  for (long i = 1; i <= doc.Composants->Count() && !rec; ++i) {
    auto c = doc.Composants->Item(i);
    if (rt::Obj(c).NomComposant == nom && c->NumPhase == doc.NumPhaseCour) rec = c;
  }
  if (!rec) return;
  auto docActif = rt::Obj(pApp).ActiveDoc();
  auto& da = rt::Obj(docActif);
  if (!da.SelectByID(nom + "@" + NomDocument(da.GetPathName()), "COMPONENT", 0, 0, 0)) return;
  auto comp = cad::Cast<cad::Component>(da.SelectionManager()->GetSelectedObject3(1));
  DiamBrut = rec->SurepYm + DiametreExtreme(comp) + rec->SurepYp;
  SurepZpBrut = rec->SurepZp;
  RechercheZMaxi(pApp, pAddIns, nom);
}

// The component stands in a block of stock in the current phase.
bool DansUnBloc(const ModeleDocument& doc, const std::string& nom) {
  for (long i = 1; i <= doc.Composants->Count(); ++i) {
    const auto& c = rt::Obj(doc.Composants->Item(i));
    if (c.NumPhase == doc.NumPhaseCour && c.NomComposant == nom && c.TypeBrut == "P") return true;
  }
  return false;
}

bool OperationValideDe(const ModeleDocument& doc, long ideu) {
  for (long i = 1; i <= doc.Operations->Count(); ++i) {
    const auto& op = rt::Obj(doc.Operations->Item(i));
    if (op.IDEU == ideu && op.Etat == 0) return true;
  }
  return false;
}

void Animation(const host::AppRef& pApp, const host::AddInsRef& pAddIns, int kind, long index) {
  auto s = host::CreateObjectAs<classSimul>(kClassSimulProgId);
  s->pap(pApp);
  s->padin(pAddIns);
  s->TypSimul(kind);
  s->IndexS(index);
  s->DlgSimul();
}

}  // namespace

namespace {
// Marker values 6 and 7 written by the recognition itself: the ends of an open profile against
// material, or a neighbouring outline. The user never sets these.
bool MarqueReconnue(double v) { return vektrajet::MarqueContreMatiere(v) || v == vektrajet::kProfilVoisin; }
}  // namespace

// Each marker of the fresh geometry takes the values 6 to 8 of the old marker it replaces (the
// approach start and the reversal the user chose), paired in order. Marks the recognition
// writes are taken from the fresh recognition: an entity recognised before such marks existed
// gets them, and marks the part no longer calls for go.
void ReporteMarqueurs(rt::ValueCollection& geom, const rt::ValueCollection& ancien) {
  long j = 1;
  for (long i = 1; i <= geom.Count(); i += 8) {
    if (geom.Item(i) != -2) continue;
    while (j <= ancien.Count() && ancien.Item(j) != -2) j += 8;
    if (j > ancien.Count()) break;
    const bool reconnues = MarqueReconnue(geom.Item(i + 5)) || MarqueReconnue(geom.Item(i + 6)) ||
                           MarqueReconnue(ancien.Item(j + 5)) || MarqueReconnue(ancien.Item(j + 6));
    for (int v = reconnues ? 7 : 5; v <= 7; ++v) geom.Set(i + v, ancien.Item(j + v));
    j += 8;
  }
}

// Depth (mm) of a stepped hole down to the bottom of cylinder n, from the first section below
// the cylinders already reached; 0 after a failure, which is reported.
double ProfondeurTrou(const rt::ValueCollection& g, int typoper, int n, int reached) {
  try {
    if ((typoper > 100 && V(g, 3) != 105) || typoper == 30 || typoper == 31 || typoper == 51 || typoper == 55)
      return 0.0;
    int k = 0;
    long i = 9;
    while (k < n - 1 && k < reached) {
      if (rt::CInt(V(g, i)) == 2) ++k;
      i += 8;
      if (k == reached) {
        if (V(g, i) == 4) i += 8;
        if (V(g, i) == 3) i += 8;
        if (V(g, i) == 7) i += 8;
      }
    }
    const double z0 = V(g, i + 3);
    while (i < g.Count() && k < n) {
      if (V(g, i) == 2) ++k;
      if (k < n) i += 8;
    }
    return (z0 - V(g, i + 3) + V(g, i + 4)) * 1000;
  } catch (const std::exception& e) {
    rt::ErrorBox("Calcul de la profondeur du trou", DescriptionErreur(e));
    return 0.0;
  }
}

std::string SnapInOper::RecalculeEntite(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long position) {
  int step = 1;
  std::string nomEU;
  try {
    position = std::labs(position);
    StoreDirInstall();
    auto docRef = Document(Context(pAddIns));
    auto& doc = rt::Obj(docRef);
    auto docActif = rt::Obj(pApp).ActiveDoc();
    auto ad = cad::Cast<cad::AssemblyDoc>(docActif);
    auto& da = rt::Obj(ad);
    if (SimulationOuverte()) return "";
    const std::string type = TypePhaseCourante(doc);

    step = 2;
    auto entRef = doc.Entites->Item(position);
    auto& ent = rt::Obj(entRef);
    nomEU = ent.NomEU;
    auto& geom = rt::Obj(doc.GeomCour);
    geom.Clear();
    for (long i = 1; i <= ent.colFace->Count(); ++i) geom.AddText(ent.colFace->Item(i));
    int kind = ent.TypeEU;
    if (kind == 1 && rt::Obj(ent.colProfils).Item(3) > 2) kind = -1;
    std::shared_ptr<ModeleOperation> premiere;
    for (long i = 1; i <= doc.Operations->Count() && !premiere; ++i)
      if (rt::Obj(doc.Operations->Item(i)).IDEU == ent.IDEU) premiere = doc.Operations->Item(i);
    if (!premiere || !ActiveOrigine(pApp, doc, premiere->NumOrigine)) return Refus(nomEU, "Impossible d'activer l'origine");
    std::shared_ptr<ModeleOrigine> origine;
    for (long i = 1; i <= doc.Origines->Count() && !origine; ++i)
      if (rt::Obj(doc.Origines->Item(i)).NumOrigine == premiere->NumOrigine) origine = doc.Origines->Item(i);

    if (origine) {
      step = 3;
      std::string nom = origine->Nom;
      if (const size_t cut = nom.find(" <"); cut != std::string::npos) nom.resize(cut);
      bool trouve = false;
      for (auto f = da.FirstFeature(); f && !trouve; f = f->GetNextFeature())
        trouve = f->Name() == nom && f->GetTypeName() == "CoordSys";
      std::vector<double> p{0, 0, 0};
      // An origin made without a coordinate system has no point to bring the part back from:
      // its placement and offsets stay as they are.
      const bool sansRepere = !trouve;
      if (!trouve && nom.rfind("OP0 - ", 0) != 0) return "Système de coordonnées " + nom + " non trouvé";
      if (trouve) {
        const auto transform = da.GetCoordinateSystemXformByName(nom);
        if (transform.size() < 13) return "Erreur d'Origine";
        p = UtilGeom().Transformer(transform, {0, 0, 0}, 1);
      }
      step = 4;
      const std::string nomAss = NomDocument(da.GetPathName());
      step = 5;
      da.SelectByID(origine->NomComposant + "@" + nomAss, "COMPONENT", 0, 0, 0);
      step = 6;
      auto comp = cad::Cast<cad::Component>(da.SelectionManager()->GetSelectedObject3(1));
      if (rt::Obj(comp).IsFixed()) da.UnfixComponent();
      step = 7;
      auto xf = comp->GetXform();
      if (!sansRepere) {
        step = 8;
        const bool tournage = type == "T";
        const bool zero = std::fabs(origine->DecalX) < 1e-6 && std::fabs(origine->DecalY) < 1e-6 &&
                          std::fabs(origine->DecalZ) < 1e-6;
        // A shift towards minus counts as much as one towards plus.
        const bool dx = std::fabs(p[0]) > 1e-6, dy = std::fabs(p[1]) > 1e-6, dz = std::fabs(p[2]) > 1e-6;
        if ((tournage && (dx || dy)) || (zero && (dx || dy || dz))) {
          step = 9;
          xf.at(9) -= p[0];
          xf.at(10) -= p[1];
          if (!(std::fabs(origine->DecalZ) > 1e-6)) xf.at(11) -= p[2];
          step = 16;
          if (rt::Val(rt::Obj(pApp).RevisionNumber()) < 11) {
            comp->SetXformAndSolve(xf);
          } else {
            auto t = rt::Obj(pApp->GetMathUtility()).MakeTransform(xf);
            if (!comp->SetTransformAndSolve2(t)) return Refus(nomEU, "IMPOSSIBLE DE METTRE EN PLACE LE COMPOSANT");
          }
          da.EditRebuild();
          da.UpdateBox();
        }
        step = 17;
        if (std::fabs(origine->DecalX) > 1e-6) origine->DecalX = p[0];
        if (std::fabs(origine->DecalY) > 1e-6) origine->DecalY = p[1];
        if (std::fabs(origine->DecalZ) > 1e-6) origine->DecalZ = p[2];
      }
      step = 18;
      xf = comp->GetXform();
      origine->Transfo9 = xf.at(9);
      origine->Transfo10 = xf.at(10);
      origine->Transfo11 = xf.at(11);
    }

    step = 19;
    const auto& old = rt::Obj(ent.colProfils);
    rt::ValueCollection ancien = old;
    if (kind == 100 || kind == 101) {
      for (long i = 1; i <= 8; ++i) geom.Add(ancien.Item(i));
    } else if (kind == 2 || kind == 10) {
      return Refus(nomEU, "RECALCUL DE TRAJECTOIRE SUR ESQUISSE NON REALISE DANS CETTE VERSION");
    } else {
      auto sel = host::CreateObjectAs<ClasRfSel>(kClasRfSelProgId);
      sel->phase = type;
      sel->TypeEU0 = static_cast<short>(kind);
      if (type == "T") {
        long m = 1;
        while (m <= ancien.Count() && ancien.IsText(m)) ++m;
        if (m + 2 <= ancien.Count()) sel->SensProfil0 = static_cast<short>(ancien.Item(m + 2));
      }
      sel->NomComp = ent.NomComposant;
      sel->SelectFace(docActif, pAddIns);
    }
    kind = std::abs(kind);
    if (geom.Count() == 0)
      return Refus(nomEU, "RECALCUL DE TRAJECTOIRE IMPOSSIBLE - Le nombre de faces a changé\r\n" + kBlancs +
                              "Créer une nouvelle entité d'usinage et effacer l'ancienne");
    std::vector<std::string> noms;
    while (geom.Count() > 0 && geom.IsText(1)) {
      noms.push_back(rt::CStr(geom.ItemVariant(1)));
      geom.Remove(1);
    }
    const int found = static_cast<int>(geom.Item(2));
    if ((found == 5 && kind == 15) || (found == 15 && kind == 5)) {
      ent.TypeEU = static_cast<model::Integer>(found);
    } else if (found != kind) {
      return Refus(nomEU, "RECALCUL DE TRAJECTOIRE IMPOSSIBLE - Le type d'entité a changé\r\n" + kBlancs +
                              "Créer une nouvelle entité d'usinage et effacer l'ancienne");
    }
    ReporteMarqueurs(geom, ancien);
    // Read again from its faces, a contour comes down to its foot: it stops where the tools of
    // its operations reach as they are held, as its proposal did.
    ArretPortee portee;
    if (type == "F" && kind == 1) {
      std::vector<std::pair<const ModeleOperation*, ModeleOutil*>> operations;
      for (const auto& op : *doc.Operations)
        if (op && op->IDEU == ent.IDEU)
          for (const auto& t : *doc.Outils)
            if (t && t->IdOutil == op->NumOutil) operations.push_back({op.get(), t.get()});
      std::vector<double> box(7, 0.0);
      ExtremesComposant(pApp, pAddIns, ent.NomComposant, box);
      std::array<double, 6> extremes{};
      for (size_t i = 0; i < 6; ++i) extremes[i] = box[i + 1];
      portee = ArreterALaPortee(doc.GeomCour, operations, ad, ent.NomComposant, extremes, ZMaxi, ZMini, &doc);
    }
    if (type == "T") {
      geom.Set(6, RayonBrut / 1000);
      geom.Set(7, ZMini / 1000);
      geom.Set(8, ZMaxi / 1000);
    }
    if (geom.Count() == ancien.Count() && kind != 100 && kind != 101) {
      bool change = false;
      for (long i = 1; i <= geom.Count() && !change; ++i)
        if (std::fabs(geom.Item(i) - ancien.Item(i)) > 1e-6) change = true;
      bool valides = true;
      for (long i = 1; i <= doc.Operations->Count(); ++i) {
        const auto& op = rt::Obj(doc.Operations->Item(i));
        if (op.IDEU == ent.IDEU && op.Etat != 0) valides = false;
      }
      // A floor's passes are cut to the reach of the tools the operations have now.
      std::vector<std::pair<const ModeleOperation*, const ModeleOutil*>> outils;
      if (type == "F")
        for (const auto& op : *doc.Operations)
          if (op && op->IDEU == ent.IDEU)
            for (const auto& t : *doc.Outils)
              if (t && t->IdOutil == op->NumOutil) outils.push_back({op.get(), t.get()});
      if (!change && valides && !FondALaPorteeEnJeu(geom, outils)) return "EU idem";
    }
    if (portee.leve) {
      const double z0 = origine ? origine->DecalZ : 0;
      // The kind's title in the operation list: a contour's.
      rt::MsgBox(TextePorteeTenue("CONTOUR", (portee.zPortee - z0) * 1000, (portee.zPied - z0) * 1000, portee.outil,
                                  portee.troncon, portee.hauteur, portee.sommet - z0 * 1000, portee.besoin),
                 rt::vbExclamation, "ARDEL");
    }
    ent.colFace->Clear();
    for (const auto& n : noms) ent.colFace->Add(n);
    auto& prof = rt::Obj(ent.colProfils);
    prof.Clear();
    for (long i = 1; i <= geom.Count(); ++i) prof.Add(geom.Item(i));

    int reached = 0;
    long first = 0;
    std::optional<vektrajet::ClassTraj> traj;
    std::vector<vektrajet::LigneTrou> precedentes;
    std::string ebaucheEchouee, motifEbauche, echecs;
    std::vector<std::pair<const ModeleOperation*, double>> operations;
    for (const auto& o : *doc.Operations) {
      if (!o || o->IDEU != ent.IDEU) continue;
      double d = 0;
      for (const auto& t : *doc.Outils)
        if (t && t->IdOutil == o->NumOutil) d = t->Diametre;
      operations.emplace_back(o.get(), d);
    }
    const double diametreFinition = vektrajet::DiametreDeFinition(operations);
    std::vector<FondCoupe> fonds;
    double zFond = 0;
    // The stock as the entity's operations cut it, one after the other.
    std::shared_ptr<std::vector<gouge::CarteBrut>> brutsCoupes;
    for (long pos = 1; pos <= doc.Operations->Count(); ++pos) {
      auto opRef = doc.Operations->Item(pos);
      auto& op = rt::Obj(opRef);
      if (op.IDEU != ent.IDEU) continue;
      if (!first) first = pos;
      vektrajet::ContexteCalcul ctx;
      ctx.rayonBrut = vektrajet::RayonBrut(precedentes, op.NumCyl);
      if (type == "F") {
        if (op.NumCyl >= 2) {
          op.Profondeur = ProfondeurTrou(geom, op.Typoper, op.NumCyl, reached);
        } else {
          op.Profondeur = geom.Item(13) * 1000;
          // The height of the profile it cuts, shown beside its depth: the contour's as read
          // again and stopped where its tools reach.
          if (SuitLesParois(op.Typoper)) op.ProfFilet = op.Profondeur;
          // In a block, an operation along the walls counts its levels from the block's top, its
          // depth under the stock (Xsecu), as its proposal did: from the walls' top alone, its
          // first level would take all the block standing over them. The tops count from it
          // already.
          const int t = op.Typoper;
          if (SuitLesParois(t) && t != 16 && t != 22 && op.Xsecu > op.Profondeur + 1e-3 &&
              DansUnBloc(doc, ent.NomComposant))
            op.Profondeur = op.Xsecu;
        }
      } else if (type == "T" && op.Typoper >= 140) {
        // A bore on the axis picked alone (kind 103) is a turning profile, whose records carry
        // no depth: its depth is the bore's length, as the operation dialog reads it.
        const double profondeur = geom.Count() >= 20 && geom.Item(2) == 103 && geom.Item(3) == 103
                                      ? std::fabs(geom.Item(12) - geom.Item(20)) * 1000
                                      : geom.Item(13) * 1000;
        if (op.Typoper == 180)
          op.Profondeur = profondeur;
        else
          op.ProfFilet = profondeur;
      }
      std::shared_ptr<ModeleOutil> outil;
      for (long i = 1; i <= doc.Outils->Count() && !outil; ++i)
        if (rt::Obj(doc.Outils->Item(i)).IdOutil == op.NumOutil) outil = doc.Outils->Item(i);
      auto& tool = rt::Obj(outil);
      // A code without strategy gets no new toolpath and keeps the wires it had.
      vektrajet::PreparerOperation(op);
      ctx.ZMaxiPiece = ZMaxi;
      ctx.ZMiniPiece = ZMini;
      ctx.DiamBrut = DiamBrut;
      ctx.SurepZpBrut = SurepZpBrut;
      ctx.RayonPiece = op.Typoper == 111 ? gouge::RayonExterieurDuComposant(ad, ent.NomComposant) : nullptr;
      if (type == "F" && vektrajet::LitLaMatiere(op.Typoper))
        ctx.MatiereAutour = gouge::MatiereAutourDuComposant(ad, ent.NomComposant);
      if (op.Typoper == 12 && op.TypeEbauche == 2) {
        std::vector<double> box(7, 0.0);
        ExtremesComposant(pApp, pAddIns, ent.NomComposant, box);
        for (int i = 0; i < 6; ++i) ctx.extremesComp[static_cast<size_t>(i)] = box[static_cast<size_t>(i) + 1];
      }
      if (!traj) traj.emplace();
      ctx.ebaucheEchouee = ebaucheEchouee;
      ctx.motifEbauche = motifEbauche;
      ctx.diametreFinition = diametreFinition;
      vektrajet::OrigineDuCalcul(doc, op, ctx);
      // A floor's passes kept where the tool the operation now has, as held, stands clear of the
      // walls beside it: worked out again at every computation, nothing of it kept.
      PorteeDuFond fond;
      if (type == "F") fond.Regler(ctx, ad, ent.NomComposant, op, tool, &doc, brutsCoupes);
      std::string motif;
      const int typeAvant = op.Typoper;
      vektrajet::CalculerTrajet(*traj, op, doc.GeomCour, tool, tool.Diametre, ctx, &motif);
      if (type == "F") {
        // A path that cuts the part is refused, as the operation dialog refuses it.
        const std::string entaille = gouge::RefuserTrajetEntaillant(
            ad, ent.NomComposant, nomEU, op, tool, &doc);
        if (!entaille.empty()) {
          rt::MsgBox(entaille, rt::vbExclamation, "ARDEL");
          motif = entaille;
        }
        if (fond.Coupee() && op.Etat == 0) {
          fonds.push_back(fond.Bilan(ctx.origineX, ctx.origineY));
          zFond = fond.ZFond();
        }
      } else if (type == "T") {
        // A turned profile refused as the operation dialog refuses it.
        const std::string tourne = gouge::RefuserTournageIntenable(ad, doc, ent, nomEU, op, tool);
        if (!tourne.empty()) {
          rt::MsgBox(tourne, rt::vbExclamation, "ARDEL");
          motif = tourne;
        }
      }
      if (vektrajet::EbaucheDeLEntite(typeAvant, op) && op.Etat != 0) {
        ebaucheEchouee = op.NomOper;
        motifEbauche = motif;
      }
      const int dizaine = op.Typoper / 10;
      if ((dizaine == 4 || dizaine == 6 || dizaine == 7) && op.NumCyl > reached) reached = op.NumCyl;
      precedentes.push_back({op.Typoper, op.NumCyl, true, tool.Diametre, op.Diam, op.SurepXY});
      if (op.Etat != 0) {
        // The reason on the operation's own line, as the report's lines stand.
        std::string pourquoi = motif.empty() ? "trajectoire non calculée" : motif;
        for (std::size_t k = pourquoi.find("\r\n"); k != std::string::npos; k = pourquoi.find("\r\n", k))
          pourquoi.replace(k, 2, " - ");
        echecs += "\r\n" + kBlancs + "Opération " + op.NomOper + " : " + pourquoi;
      }
    }
    if (!fonds.empty()) {
      const double z0 = origine ? origine->DecalZ : 0;
      rt::MsgBox(TexteFondALaPortee(nomEU, zFond - z0 * 1000, fonds), rt::vbExclamation, "ARDEL");
    }
    // An operation left without its toolpath is a failure of the recalculation, whatever the
    // entity's geometry did: it is counted among the errors and named.
    if (!echecs.empty()) return Refus(nomEU, "TRAJECTOIRE NON CALCULEE" + echecs);
    return "";
  } catch (const std::exception& e) {
    const std::string desc = DescriptionErreur(e);
    rt::ErrorBox("Recalcul des trajectoires d'usinage - erreur=" + std::to_string(step), desc);
    // Counted as an error by the callers, like a refusal.
    return Refus(nomEU, desc);
  }
}

void SnapInOper::RecalculerTout(const host::AppRef& pApp, const host::AddInsRef& pAddIns) {
  try {
    StoreDirInstall();
    auto docRef = Document(Context(pAddIns));
    auto& doc = rt::Obj(docRef);
    auto docActif = rt::Obj(pApp).ActiveDoc();
    rt::Obj(docActif).SelectionManager();
    if (SimulationGuard()) return;
    const std::string type = TypePhaseCourante(doc);
    if (type == "P") return;
    int erreurs = 0, modifiees = 0, inchangees = 0;
    std::string texte, dernier;
    bool premierComposant = true;
    for (long i = 1; i <= doc.Entites->Count(); ++i) {
      const auto& ent = rt::Obj(doc.Entites->Item(i));
      if (ent.NumPhase != doc.NumPhaseCour) continue;
      if (type == "T" && (premierComposant || ent.NomComposant != dernier)) {
        premierComposant = false;
        dernier = ent.NomComposant;
        MesurerComposant(pApp, pAddIns, doc, dernier);
      }
      std::string r = RecalculeEntite(pApp, pAddIns, i);
      if (r == "EU idem") {
        ++inchangees;
        r.clear();
      } else if (!r.empty()) {
        ++erreurs;
      } else {
        ++modifiees;
      }
      if (!r.empty()) texte += "\r\n" + r;
    }
    const std::string resume = "\r\n" + std::to_string(erreurs) + " erreur(s)\r\n" + std::to_string(modifiees) +
                               " entité(s) d'usinage modifiée(s)\r\n" + std::to_string(inchangees) +
                               " entité(s) d'usinage inchangée(s)";
    if (texte.empty()) {
      rt::MsgBox(resume, rt::vbExclamation, "ARDEL - Recalcul des trajectoires");
      if (modifiees == 0) return;
    } else {
      rt::MsgBox(resume + texte, rt::vbExclamation, "ARDEL - ERREUR DE RECALCUL DES TRAJECTOIRES");
    }
    bool valide = false;
    for (long i = 1; i <= doc.Entites->Count() && !valide; ++i) {
      const auto& ent = rt::Obj(doc.Entites->Item(i));
      if (ent.NumPhase == doc.NumPhaseCour) valide = OperationValideDe(doc, ent.IDEU);
    }
    if (valide) Animation(pApp, pAddIns, 0, 0);
  } catch (const std::exception& e) {
    rt::ErrorBox("Recalcul de toutes les trajectoires d'usinage", DescriptionErreur(e));
  }
}

void SnapInOper::RecalculerEntus(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index) {
  try {
    StoreDirInstall();
    auto docRef = Document(Context(pAddIns));
    auto& doc = rt::Obj(docRef);
    if (SimulationGuard()) return;
    const std::string type = TypePhaseCourante(doc);
    if (type == "P") return;
    auto docActif = rt::Obj(pApp).ActiveDoc();
    rt::Obj(docActif).ForceRebuild2(true);
    const auto& ent = rt::Obj(doc.Entites->Item(Index));
    if (type == "T") MesurerComposant(pApp, pAddIns, doc, ent.NomComposant);
    const std::string r = RecalculeEntite(pApp, pAddIns, Index);
    if (r == "EU idem") {
      rt::MsgBox("Entité d'usinage : " + ent.NomEU + "\r\n" + kBlancs + "La géométrie n'a pas changée", rt::vbExclamation,
                 "ARDEL - Recalcul des trajectoires");
    } else if (!r.empty()) {
      rt::MsgBox(r, rt::vbExclamation, "ARDEL - ERREUR DE RECALCUL DES TRAJECTOIRES");
    } else if (OperationValideDe(doc, ent.IDEU)) {
      Animation(pApp, pAddIns, 3, Index);
    }
  } catch (const std::exception& e) {
    rt::ErrorBox("Recalcul des trajectoires de l'entité d'usinage", DescriptionErreur(e));
  }
}

}  // namespace corvane
