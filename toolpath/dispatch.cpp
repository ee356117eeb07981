// Type code to strategy.
#include "toolpath/dispatch.h"

#include <algorithm>
#include <string>

#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/msgbox_witness.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/strategy_frame.h"

namespace vektrajet {

Strategie StrategieDuType(int t) {
  if (t < 10) return Strategie::Aucune;
  if (t < 100) {
    switch (t) {
      case 10: return Strategie::Deplacer;
      case 12: return Strategie::Surfacer;
      case 15: case 16: case 25: return Strategie::Contourner;
      case 20: case 21: case 22: return Strategie::Pocher;
      case 23: return Strategie::PocheOuverte;
      case 44: case 74: return Strategie::PocherHelice;
      case 45: case 75: return Strategie::PocherCirc;
      case 55: case 65: return Strategie::InterpolerTrou;
      case 64: case 84: case 85: return Strategie::InterpolerHelice;
      default: return Strategie::Percer;
    }
  }
  if (t >= 140) return Strategie::TPercer;
  switch (t) {
    case 100: return Strategie::TButee;
    case 101: return Strategie::TCharioter;
    case 102: return Strategie::TDresser;
    case 103: return Strategie::TTronconner;
    case 104: case 105: return Strategie::TPercer;
    case 110: return Strategie::TEbaucher;
    case 111: return Strategie::TFinir;
    case 112: return Strategie::TPocherR;
    case 113: return Strategie::TPocherF;
    case 120: return Strategie::TDefoncer1;
    case 121: return Strategie::TDefoncerR;
    case 122: return Strategie::TDefoncerF;
    case 123: return Strategie::TFinirGR;
    case 124: return Strategie::TFinirGF;
    case 130: return Strategie::TFileter;
    default: return Strategie::Aucune;
  }
}

double DiametreChanfreinTrou(const ModeleOutil& out) {
  return DiametrePointe(out.Diametre, out.diam2, out.JaugeX);
}

namespace {
Strategie CalculerTrajetSansGarde(ClassTraj& traj, ModeleOperation& op, const rt::Values& geom,
                                  ModeleOutil& out, double diam, const ContexteCalcul& ctx);
}  // namespace

void PreparerOperation(ModeleOperation& op) {
  op.Etat = 0;
  // Emptied at once: removed value by value from the front, a long path costs its length squared.
  rt::Obj(op.colTrajet).Clear();
  rt::Obj(op.colTrajet2).Clear();
  // The toolpath objects stay: a strategy replaces them, a code without strategy keeps them.
}

void OrigineDuCalcul(const ModeleDocument& doc, const ModeleOperation& op, ContexteCalcul& ctx) {
  ctx.origineX = ctx.origineY = ctx.origineZ = 0;
  if (!doc.Origines) return;
  for (const auto& o : doc.Origines->raw())
    if (o && o->NumOrigine == op.NumOrigine) {
      ctx.origineX = o->DecalX * 1000;
      ctx.origineY = o->DecalY * 1000;
      ctx.origineZ = o->DecalZ * 1000;
      return;
    }
}

bool LitLaMatiere(int typoper) {
  const Strategie s = StrategieDuType(typoper);
  return typoper == 12 || s == Strategie::Contourner || s == Strategie::Pocher || s == Strategie::PocheOuverte;
}

bool EbaucheDePoche(int typoper) { return typoper == 20 || typoper == 21 || typoper == 23; }
bool FinitApresEbauche(int typoper) { return typoper == 22 || typoper == 25; }

namespace {
bool Contour(int typoper) { return typoper == 15 || typoper == 16; }
}  // namespace

bool EbaucheDeLEntite(int typeAvant, const ModeleOperation& op) {
  return EbaucheDePoche(typeAvant) || EbaucheDePoche(op.Typoper) || (Contour(op.Typoper) && op.SurepXY > 0);
}

bool FinitLesParois(const ModeleOperation& op) {
  return (Contour(op.Typoper) || FinitApresEbauche(op.Typoper)) && op.SurepXY <= 0;
}

double DiametreDeFinition(const std::vector<std::pair<const ModeleOperation*, double>>& operations) {
  double d = 0;
  for (const auto& [op, diametre] : operations)
    if (op && FinitLesParois(*op)) d = diametre;
  return d;
}

namespace {
// A pocket's geometry, closed or open: a floor among its walls.
bool EntiteAFond(const rt::Values& geom) {
  if (!geom || geom->Count() < 16 || geom->IsText(1) || geom->IsText(2)) return false;
  const rt::ValueCollection& g = *geom;
  return g(1) == -2 && (g(2) == 3 || g(2) == 4);
}
}  // namespace

Strategie CalculerTrajet(ClassTraj& traj, ModeleOperation& op, const rt::Values& geom,
                         ModeleOutil& out, double diam, const ContexteCalcul& ctx,
                         std::string* motif) {
  // A computation that fails past the strategy's own trap leaves a toolpath cut short: the
  // operation is marked failed, so that nothing codes it, and the caller reports the error.
  struct Echec {
    ModeleOperation& op;
    bool fini = false;
    ~Echec() {
      if (!fini) op.Etat = -1;
    }
  } garde{op};
  if (motif) motif->clear();
  rt::MsgBoxWitness temoin;
  const Strategie s = CalculerTrajetSansGarde(traj, op, geom, out, diam, ctx);
  if (ctx.portee) *ctx.portee = PorteeCoupee{};
  if (ctx.TenuLibre && op.Etat == 0 && EntiteAFond(geom)) {
    // A contour of the walls run again further off them, on a copy, quietly: the operation keeps
    // its own allowance.
    // Each wall its own widening: the least of them widens the allowance (the offset rounds the
    // outline's corners as it does the allowance's, whichever way the levels' sections move it);
    // each wall then stands back by what its own exceeds the least before the allowance is taken
    // off them all, so that the path along one wall does not move with another's widening. Walls
    // moved by their whole widening then offset out to a drafted wall's section would run a
    // corner's round about the moved corner, standing 0.41 of the widening further off there than
    // the same widening on the allowance.
    ContourElargi elargi;
    if (StrategieDuType(op.Typoper) == Strategie::Contourner) elargi.parois = ParoisDuContour(*geom);
    elargi.calcul = [&](const Elargissements& w, rt::ValueCollection& contour, rt::ValueCollection& centre) {
      if (w.empty()) return false;
      ModeleOperation copie;
      model::CopyFields(op, copie);
      copie.colTrajet = rt::NewValues();
      copie.colTrajet2 = rt::NewValues();
      const double moindre = *std::min_element(w.begin(), w.end());
      const bool parParoi = w.size() == elargi.parois.size() && *std::max_element(w.begin(), w.end()) > moindre;
      copie.SurepXY = op.SurepXY + moindre;
      auto g = rt::NewValues();
      for (long i = 1; i <= geom->Count(); ++i) g->AddVariant(geom->ItemVariant(i));
      ContexteCalcul sans = ctx;
      sans.elargiParParoi.clear();
      if (parParoi)
        for (const double x : w) sans.elargiParParoi.push_back(x - moindre);
      sans.TenuLibre = nullptr;
      sans.TenuCoupe = nullptr;
      sans.portee = nullptr;
      const auto ancien = rt::SetMsgBoxHandler([](const rt::MessageBoxCall&) { return rt::vbOK; });
      try {
        ClassTraj t;
        PreparerOperation(copie);
        CalculerTrajetSansGarde(t, copie, g, out, diam, sans);
      } catch (const std::exception&) {
        copie.Etat = -1;
      } catch (...) {
        rt::SetMsgBoxHandler(ancien);
        throw;
      }
      rt::SetMsgBoxHandler(ancien);
      if (copie.Etat != 0) return false;
      contour = *copie.colTrajet;
      centre = *copie.colTrajet2;
      return true;
    };
    const PorteeCoupee p = CouperALaPortee(op, ctx.TenuLibre, ctx.TenuCoupe, elargi, out.Diametre);
    if (ctx.portee) *ctx.portee = p;
  }
  garde.fini = true;
  if (op.Etat != 0) {
    // A failure nobody was told of leaves the user with a program short of an operation and
    // no reason.
    if (temoin.calls.empty()) RefusStrategie(op, "TRAJECTOIRE NON CALCULEE\r\nOpération non traitée");
    if (motif) *motif = temoin.calls.back().text;
  }
  return s;
}

std::string LigneEchec(const std::string& nomEU, const std::string& nomOper, const std::string& motif) {
  std::string m;
  size_t debut = 0;
  while (debut <= motif.size()) {
    size_t fin = motif.find('\n', debut);
    if (fin == std::string::npos) fin = motif.size();
    std::string ligne = motif.substr(debut, fin - debut);
    if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
    if (!ligne.empty()) m += (m.empty() ? "" : " - ") + ligne;
    debut = fin + 1;
  }
  return nomEU + " - " + nomOper + (m.empty() ? "" : " : " + m);
}

namespace {
Strategie CalculerTrajetSansGarde(ClassTraj& traj, ModeleOperation& op, const rt::Values& geom,
                                  ModeleOutil& out, double diam, const ContexteCalcul& ctx) {
  const Strategie s = StrategieDuType(op.Typoper);
  // Finishing a pocket its roughing did not clear would cut it from the solid; a finishing
  // contour after a roughing contour that failed would take the whole depth at its own few
  // levels.
  if (!ctx.ebaucheEchouee.empty() && (FinitApresEbauche(op.Typoper) || Contour(op.Typoper))) {
    // The clearing's own reason follows, so that this box says why too.
    std::string texte = "EBAUCHE " + ctx.ebaucheEchouee + " NON TRAITEE\r\nOpération non traitée";
    if (!ctx.motifEbauche.empty()) texte += "\r\n(" + LigneEchec(op.NomEU, ctx.ebaucheEchouee, ctx.motifEbauche) + ")";
    RefusStrategie(op, texte);
    return s;
  }
  // An inner corner's round picked alone is made by the operation that finishes the walls: a
  // cutter wider than the round never touches it, and the entity is refused whole, each of its
  // operations that follow the walls judged by that finishing's cutter (by its own when none
  // finishes). A roughing coded alone would clear what the user did not pick and leave the round.
  if (s == Strategie::Contourner || s == Strategie::Pocher || s == Strategie::PocheOuverte) {
    double d = s == Strategie::Contourner ? OutilContournage(out).D : diam;
    if (!FinitLesParois(op) && ctx.diametreFinition > 0) d = ctx.diametreFinition;
    if (RefusCongeChoisi(op, geom, d)) return s;
  }
  switch (s) {
    case Strategie::Aucune: break;
    case Strategie::Deplacer: traj.Deplacer(op, geom, diam); break;
    case Strategie::Surfacer:
      if (op.TypeEbauche == 2) {
        // Face milling of the component's extreme box: two opposite corners and the face Z.
        auto box = rt::NewValues();
        box->Add(ctx.extremesComp[0]);
        box->Add(ctx.extremesComp[1]);
        box->Add(ctx.extremesComp[3]);
        box->Add(ctx.extremesComp[4]);
        box->Add(rt::Obj(geom).Item(12));
        traj.Surfacer(op, box, diam);
      } else {
        traj.Surfacer(op, geom, diam, ctx.MatiereAutour);
      }
      break;
    case Strategie::Contourner: traj.Contourner(op, geom, out, ctx.MatiereAutour, ctx.elargiParParoi); break;
    case Strategie::Pocher: traj.Pocher(op, geom, diam, out.AnglePlonge, ctx.MatiereAutour); break;
    case Strategie::PocheOuverte: traj.PocheOuverte(op, geom, out, ctx.origineX, ctx.origineY, ctx.origineZ, ctx.MatiereAutour); break;
    case Strategie::PocherHelice: traj.PocherHelice(op, geom, diam, out.AnglePlonge); break;
    case Strategie::PocherCirc: traj.PocherCirc(op, geom, diam, ctx.rayonBrut); break;
    case Strategie::InterpolerTrou:
      traj.InterpolerTrou(op, geom, op.Typoper == 55 ? DiametreChanfreinTrou(out) : diam,
                          out.diam2, out.AnglePointe);
      break;
    case Strategie::InterpolerHelice:
      traj.InterpolerHelice(op, geom, diam, out.AnglePlonge, ctx.rayonBrut);
      break;
    case Strategie::Percer: traj.Percer(op, geom, out.diam2, out.AnglePointe, out.LongUtil); break;
    // Turning: the stock values come from the caller's measurement of the assembly.
    case Strategie::TButee: traj.TButee(op, geom, ctx.ZMaxiPiece); break;
    case Strategie::TCharioter: traj.TCharioter(op, geom, ctx.ZMaxiPiece, out); break;
    case Strategie::TDresser: traj.TDresser(op, geom, ctx.ZMaxiPiece, ctx.DiamBrut, out); break;
    case Strategie::TTronconner:
      traj.TTronconner(op, geom, ctx.ZMiniPiece, ctx.DiamBrut, out);
      break;
    case Strategie::TPercer: traj.TPercer(op, geom, ctx.ZMaxiPiece, out); break;
    case Strategie::TEbaucher: traj.TEbaucher(op, geom, out, ctx.DiamBrut, ctx.ZMaxiPiece + ctx.SurepZpBrut); break;
    case Strategie::TFinir:
      traj.TFinir(op, geom, out, ctx.DiamBrut, ctx.ZMaxiPiece + ctx.SurepZpBrut, ctx.ZMaxiPiece, ctx.RayonPiece);
      break;
    case Strategie::TPocherR: traj.TPocherR(op, geom, out, ctx.DiamBrut); break;
    case Strategie::TPocherF: traj.TPocherF(op, geom, out); break;
    case Strategie::TDefoncer1: traj.TDefoncer1(op, geom, out, ctx.DiamBrut); break;
    case Strategie::TDefoncerR: traj.TDefoncerR(op, geom, out, ctx.DiamBrut); break;
    case Strategie::TDefoncerF: traj.TDefoncerF(op, geom, out); break;
    case Strategie::TFinirGR: traj.TFinirGR(op, geom, out, ctx.DiamBrut); break;
    case Strategie::TFinirGF: traj.TFinirGF(op, geom, out); break;
    case Strategie::TFileter:
      // A thread without run-out (value 5 of the geometry 0) ends at a shoulder: no overrun.
      if (rt::Obj(geom).Count() >= 5 && rt::Obj(geom).Item(5) == 0) op.Depasse = 0;
      traj.TFileter(op, geom, out);
      break;
  }
  return s;
}
}  // namespace

void SignalerEchecs(int n, const std::vector<std::string>& lignes) {
  if (n <= 0) return;
  std::string texte = n == 1 ? "Une erreur de calcul de trajectoire a été générée\r\n1 opération ne peut être simulée"
                             : "Des erreurs de calcul de trajectoire ont été générées\r\n" + std::to_string(n) +
                                   " opérations ne peuvent être simulées";
  // Which operations, of which entity, and why: the count alone leaves the user to guess.
  if (!lignes.empty()) texte += "\r\n";
  for (const std::string& l : lignes) texte += "\r\n" + l;
  rt::MsgBox(texte, rt::vbExclamation, "ARDEL SW");
}

double RayonBrut(const std::vector<LigneTrou>& precedentes, int numCyl) {
  double r = 0;
  for (const LigneTrou& l : precedentes) {
    if (l.NumCyl < numCyl) continue;
    const int t = l.Typoper;
    double d;
    if ((t >= 40 && t <= 43) || (t >= 60 && t <= 62) || t == 70 || t == 71) {
      if (!l.outilTrouve) continue;
      d = l.DiametreOutil;
    } else if (t == 44 || t == 45 || t == 64 || t == 65 || t == 74 || t == 75) {
      d = l.Diam - 2 * l.SurepXY;
    } else {
      continue;
    }
    if (d / 2000 > r) r = d / 2000;
  }
  return r;
}

}  // namespace vektrajet
