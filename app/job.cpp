// The steps of the main job: recomputing the toolpaths of a document and coding its phases.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/job.h"
#include "model/modele.h"
#include "nccode/Codage.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/dispatch.h"

namespace fs = std::filesystem;
using vektrajet::Strategie;

namespace app {

namespace {

const char* NomStrategie(Strategie s) {
  switch (s) {
    case Strategie::Aucune: return "aucune";
    case Strategie::Deplacer: return "Deplacer";
    case Strategie::Surfacer: return "Surfacer";
    case Strategie::Contourner: return "Contourner";
    case Strategie::Pocher: return "Pocher";
    case Strategie::PocheOuverte: return "PocheOuverte";
    case Strategie::PocherHelice: return "PocherHelice";
    case Strategie::PocherCirc: return "PocherCirc";
    case Strategie::InterpolerTrou: return "InterpolerTrou";
    case Strategie::InterpolerHelice: return "InterpolerHelice";
    case Strategie::Percer: return "Percer";
    case Strategie::TButee: return "TButee";
    case Strategie::TCharioter: return "TCharioter";
    case Strategie::TDresser: return "TDresser";
    case Strategie::TTronconner: return "TTronconner";
    case Strategie::TPercer: return "TPercer";
    case Strategie::TEbaucher: return "TEbaucher";
    case Strategie::TFinir: return "TFinir";
    case Strategie::TPocherR: return "TPocherR";
    case Strategie::TPocherF: return "TPocherF";
    case Strategie::TDefoncer1: return "TDefoncer1";
    case Strategie::TDefoncerR: return "TDefoncerR";
    case Strategie::TDefoncerF: return "TDefoncerF";
    case Strategie::TFinirGR: return "TFinirGR";
    case Strategie::TFinirGF: return "TFinirGF";
    case Strategie::TFileter: return "TFileter";
  }
  return "?";
}


void Afficher(const std::vector<std::string>& messages) {
  for (const auto& m : messages) std::printf("      message : %s\n", m.c_str());
}

template <class R, class F>
std::shared_ptr<R> Trouver(const ModeleCollection<R>& c, F f) {
  for (const auto& r : *c)
    if (r && f(*r)) return r;
  return nullptr;
}

// Turning: the workpiece's Z extent from the entity profiles of the phase (mm) and the stock
// diameter of its part component.
vektrajet::ContexteCalcul Contexte(const ModeleDocument& d, long phase) {
  vektrajet::ContexteCalcul ctx;
  bool premier = true;
  for (const auto& eu : *d.Entites) {
    if (!eu || eu->NumPhase != phase) continue;
    const auto& p = *eu->colProfils;
    for (long k = 1; k + 7 <= p.Count(); k += 8) {
      if (p.Item(k) <= -2) continue;
      const double z = p.Item(k + 3) * 1000;
      ctx.ZMaxiPiece = premier ? z : std::max(ctx.ZMaxiPiece, z);
      ctx.ZMiniPiece = premier ? z : std::min(ctx.ZMiniPiece, z);
      premier = false;
    }
  }
  for (const auto& c : *d.Composants)
    // A bar's diameter stands in its record's Y, as the window reads it (X is free).
    if (c && c->NumPhase == phase && c->TypeComposant == 2 && c->TypeBrut == "C" && c->DimBrutY > 0) {
      ctx.DiamBrut = c->DimBrutY;
      break;
    }
  return ctx;
}

}  // namespace

void Recalculer(ModeleDocument& d, Messages& messages, const ControleTrajet& controle, const MatierePiece& matiere,
                const PorteeTenue& portee) {
  // Per entity, its clearing operation that failed: what finishes after it is refused.
  std::map<long, std::string> ebauchesEchouees, motifsEbauches;
  // Per entity, its operations with their tools' diameters: the one that finishes its walls.
  std::map<long, std::vector<std::pair<const ModeleOperation*, double>>> parEntite;
  for (const auto& op : *d.Operations) {
    if (!op) continue;
    const auto outil = Trouver(d.Outils, [&](const ModeleOutil& o) { return o.IdOutil == op->NumOutil; });
    parEntite[op->IDEU].emplace_back(op.get(), outil ? outil->Diametre : 0.0);
  }
  for (const auto& op : *d.Operations) {
    if (!op) continue;
    std::string strategie = "?";
    try {
      const auto eu = Trouver(d.Entites, [&](const ModeleEntite& e) { return e.IDEU == op->IDEU; });
      const auto outil =
          Trouver(d.Outils, [&](const ModeleOutil& o) { return o.IdOutil == op->NumOutil; });
      if (!eu) rt::Raise(rt::errObjectNotSet, "entité d'usinage introuvable");
      if (!outil) rt::Raise(rt::errObjectNotSet, "outil introuvable");
      vektrajet::PreparerOperation(*op);
      vektrajet::ClassTraj traj;
      auto ctx = Contexte(d, eu->NumPhase);
      vektrajet::OrigineDuCalcul(d, *op, ctx);
      ctx.ebaucheEchouee = ebauchesEchouees[op->IDEU];
      ctx.motifEbauche = motifsEbauches[op->IDEU];
      ctx.diametreFinition = vektrajet::DiametreDeFinition(parEntite[op->IDEU]);
      if (vektrajet::LitLaMatiere(op->Typoper)) ctx.MatiereAutour = matiere;
      if (portee && vektrajet::CoupeeALaPortee(op->Typoper)) {
        const TenueDuTrajet t = portee(*eu, *op, *outil);
        ctx.TenuLibre = t.libre;
        ctx.TenuCoupe = t.coupe;
      }
      std::string motif;
      const int typeAvant = op->Typoper;
      strategie =
          NomStrategie(vektrajet::CalculerTrajet(traj, *op, eu->colProfils, *outil, outil->Diametre, ctx, &motif));
      if (controle && op->Etat == 0) {
        const std::string refus = controle(*eu, *op, *outil);
        if (!refus.empty()) {
          rt::MsgBox(refus, rt::vbExclamation, "ARDEL");
          motif = refus;
        }
      }
      if (vektrajet::EbaucheDeLEntite(typeAvant, *op) && op->Etat != 0) {
        ebauchesEchouees[op->IDEU] = op->NomOper;
        motifsEbauches[op->IDEU] = motif;
      }
    } catch (const rt::RuntimeError& e) {
      op->Etat = -1;
      messages.Prendre();
      std::printf("  Opération %d %s : %s, ÉCHEC (%s)\n", op->IDOper, op->NomOper.c_str(),
                  strategie.c_str(), e.Description.c_str());
      continue;
    }
    const char* etat = op->Etat == 0 ? "valide" : (op->Etat == -2 ? "gorge non usinable" : "ÉCHEC");
    std::printf("  Opération %d %s : %s, %s, %ld enregistrements\n", op->IDOper,
                op->NomOper.c_str(), strategie.c_str(), etat, op->colTrajet->Count() / 8);
    Afficher(messages.Prendre());
  }
}

void Coder(const std::shared_ptr<ModeleDocument>& d, const fs::path& dossier, const std::string& nom,
           Messages& messages) {
  std::string chPP = rt::DirInstall();
  if (!chPP.empty() && chPP.back() != '/') chPP += '/';
  for (const auto& ph : *d->Phases) {
    if (!ph) continue;
    d->NumPhaseCour = ph->NumPhase;
    Codage c;
    c.chPP = chPP;
    c.nompp = ph->TypePhase == "T" ? "TOUR_ISO" : "ISO_NGC";
    // The phase's own NC file name when it has one, else the document's name and the phase.
    std::string base = fs::path(ph->FichCN).stem().string();
    if (base.empty()) base = nom + "_" + std::to_string(ph->NumPhase);
    c.fichCN = (dossier / (base + ".nc")).string();
    c.Operateur = d->Operateur;
    c.Piece = d->Piece;
    c.Reference = d->Reference;
    c.Ensemble = d->Ensemble;
    c.NumProg = ph->NumProg;
    c.doc = d;
    const std::string chemin = c.Coder();
    if (chemin.empty()) {
      std::printf("  Phase %d (%s) : programme non écrit\n", ph->NumPhase, c.nompp.c_str());
    } else {
      std::printf("  Phase %d (%s) : %s\n", ph->NumPhase, c.nompp.c_str(), chemin.c_str());
      std::printf("  Phase %d : %s\n", ph->NumPhase, (dossier / (base + ".TPS")).string().c_str());
    }
    Afficher(messages.Prendre());
  }
}

}  // namespace app
