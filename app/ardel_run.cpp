// The main job on the example CAM documents: load each one, recompute every operation's
// toolpath through the shared dispatch, code each phase through the shipped post-processor
// definition of its process and write the NC programs and time files into the output folder.
// A failing operation or phase is reported with its messages; the others still run.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/modele.h"
#include "nccode/Codage.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/dispatch.h"

namespace fs = std::filesystem;
using vektrajet::Strategie;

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

// The message boxes of a step, collected to be printed with its line (no one to answer them:
// each takes its default answer).
class Messages {
public:
  Messages() {
    ancien_ = rt::SetMsgBoxHandler([this](const rt::MessageBoxCall& c) {
      std::string t = c.text;
      for (size_t p; (p = t.find("\r\n")) != std::string::npos;) t.replace(p, 2, " / ");
      textes_.push_back((c.title.empty() ? "" : c.title + " : ") + t);
      return c.DefaultAnswer();
    });
  }
  ~Messages() { rt::SetMsgBoxHandler(std::move(ancien_)); }
  std::vector<std::string> Prendre() { return std::exchange(textes_, {}); }

private:
  std::vector<std::string> textes_;
  rt::MsgBoxHandler ancien_;
};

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
    if (c && c->NumPhase == phase && c->TypeComposant == 2 && c->DimBrutX > 0) {
      ctx.DiamBrut = c->DimBrutX;
      break;
    }
  return ctx;
}

void Recalculer(ModeleDocument& d, Messages& messages) {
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
      strategie = NomStrategie(vektrajet::CalculerTrajet(
          traj, *op, eu->colProfils, *outil, outil->Diametre, Contexte(d, eu->NumPhase)));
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ardel_run <document or folder of documents> [output folder]\n");
    return 2;
  }
  std::vector<fs::path> documents;
  const fs::path source = argv[1];
  if (fs::is_directory(source)) {
    for (const auto& f : fs::directory_iterator(source))
      if (f.path().extension() == ".ardel") documents.push_back(f.path());
    std::sort(documents.begin(), documents.end());
  } else {
    documents.push_back(source);
  }
  const fs::path sortie = argc > 2 ? fs::path(argv[2]) : fs::path("out");
  std::error_code ec;
  fs::create_directories(sortie, ec);

  Messages messages;
  int echecs = 0;
  for (const auto& chemin : documents) {
    auto d = std::make_shared<ModeleDocument>();
    try {
      d->Charger(chemin.string());
    } catch (const rt::RuntimeError& e) {
      std::fprintf(stderr, "ERREUR %d : %s\n", e.Number, e.Description.c_str());
      ++echecs;
      continue;
    }
    std::printf("Document %s : ensemble \"%s\", pièce \"%s\", référence \"%s\"\n",
                chemin.string().c_str(), d->Ensemble.c_str(), d->Piece.c_str(),
                d->Reference.c_str());
    Recalculer(*d, messages);
    Coder(d, sortie, chemin.stem().string(), messages);
  }
  return echecs == 0 ? 0 : 1;
}
