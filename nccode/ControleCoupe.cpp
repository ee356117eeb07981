// Recording of the coded moves of an operation and its check against the part.
#include "nccode/ControleCoupe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/modele.h"
#include "nccode/EtatCodage.h"
#include "runtime/errors.h"

namespace nc {

namespace {

// Positions of a block not yet known (the start of a program) are at least this.
constexpr double kInconnu = 99999;
constexpr double kPi = 3.14159265358979323846;

struct Enregistrement {
  std::shared_ptr<ControleCoupe> controle;
  bool actif = false;
  std::vector<MouvementCN> mouvements;
};

Enregistrement& Etat_() {
  thread_local Enregistrement r;
  return r;
}

std::string Profondeur(double mm) {
  const long milliemes = std::lround(mm * 1000);
  std::string s = std::to_string(milliemes / 1000) + ".";
  const std::string f = std::to_string(milliemes % 1000);
  return s + std::string(3 - f.size(), '0') + f;
}

}  // namespace

std::vector<MouvementCN> MouvementsCentre(const rt::ValueCollection& c) {
  std::vector<MouvementCN> out;
  const auto& v = c.raw();
  const double* precedent = nullptr;
  for (std::size_t i = 0; i + 8 <= v.size(); i += 8) {
    const double* r = &v[i];
    if (r[0] <= -2) {
      precedent = nullptr;
      continue;
    }
    if (precedent) {
      MouvementCN m;
      m.x0 = precedent[1] * 1000, m.y0 = precedent[2] * 1000, m.z0 = precedent[3] * 1000;
      m.x1 = r[1] * 1000, m.y1 = r[2] * 1000, m.z1 = r[3] * 1000;
      const int t = static_cast<int>(precedent[0]);
      if (t == 1 || t == -1) {
        m.sens = t;
        m.cx = precedent[5] * 1000;
        m.cy = precedent[6] * 1000;
      } else if (t == 7) {
        // A helix: its sense is the sign of its drop per turn (Hauteur), as the coder reads it.
        const double h = std::fabs(precedent[4] * 1000);
        m.sens = precedent[4] <= 0 ? -1 : 1;
        m.cx = precedent[5] * 1000;
        m.cy = precedent[6] * 1000;
        if (h > 0) {
          double s = std::atan2(m.y1 - m.cy, m.x1 - m.cx) - std::atan2(m.y0 - m.cy, m.x0 - m.cx);
          if (m.sens < 0) s = -s;
          while (s < 0) s += 2 * kPi;
          m.tours = static_cast<int>(
              std::max(0.0, std::round(std::fabs(m.z1 - m.z0) / h - s / (2 * kPi))));
        }
      }
      out.push_back(m);
    }
    precedent = r;
  }
  return out;
}

std::string TexteProfondeur(double mm) { return Profondeur(mm); }

bool SousCompensation(int typoper) {
  for (int t : {15, 16, 25, 55, 64, 65, 84, 85})
    if (typoper == t) return true;
  return false;
}

std::shared_ptr<ControleCoupe> SetControleCoupe(std::shared_ptr<ControleCoupe> c) {
  auto ancien = std::move(Etat_().controle);
  Etat_().controle = std::move(c);
  return ancien;
}

void DebutControle(const ModeleDocument& doc) {
  auto& r = Etat_();
  r.actif = false;
  r.mouvements.clear();
  if (r.controle) r.controle->DebutProgramme(doc);
}

void DebutOperation() {
  auto& r = Etat_();
  r.mouvements.clear();
  r.actif = r.controle != nullptr && Etat().procede == "F";
}

void EnregistrerBloc(bool rapide) {
  auto& r = Etat_();
  if (!r.actif) return;
  auto& e = Etat();
  MouvementCN m;
  m.rapide = rapide;
  m.x1 = e.V(8001) + e.V(8058);
  m.y1 = e.V(8002) + e.V(8059);
  m.z1 = e.V(8003) + e.V(8060);
  if (!(e.V(8001) < kInconnu && e.V(8002) < kInconnu && e.V(8003) < kInconnu)) return;
  const bool connu = e.V(8004) < kInconnu && e.V(8005) < kInconnu && e.V(8006) < kInconnu;
  // A block that moves nothing (a comment, a tool change) is no move.
  if (connu && e.V(8004) == e.V(8001) && e.V(8005) == e.V(8002) && e.V(8006) == e.V(8003)) return;
  // From an unknown place (the first move of a program) only where the tool arrives is known.
  m.x0 = connu ? e.V(8004) + e.V(8058) : m.x1;
  m.y0 = connu ? e.V(8005) + e.V(8059) : m.y1;
  m.z0 = connu ? e.V(8006) + e.V(8060) : m.z1;
  const double sens = e.V(8084);
  if (!rapide && (sens == 1 || sens == -1)) {
    m.sens = static_cast<int>(sens);
    m.cx = e.V(8008) + e.V(8058);
    m.cy = e.V(8009) + e.V(8059);
  }
  m.bloc = e.ligne;
  r.mouvements.push_back(std::move(m));
}

void EnregistrerMouvement(bool rapide, double x0, double y0, double z0, double x1, double y1,
                          double z1) {
  auto& r = Etat_();
  if (!r.actif) return;
  auto& e = Etat();
  MouvementCN m;
  m.rapide = rapide;
  m.x0 = x0 + e.V(8058), m.y0 = y0 + e.V(8059), m.z0 = z0 + e.V(8060);
  m.x1 = x1 + e.V(8058), m.y1 = y1 + e.V(8059), m.z1 = z1 + e.V(8060);
  // The cycle's block was the last written.
  for (auto it = r.mouvements.rbegin(); it != r.mouvements.rend(); ++it)
    if (!it->bloc.empty()) {
      m.bloc = it->bloc;
      break;
    }
  r.mouvements.push_back(std::move(m));
}

std::string FinOperation(const ModeleDocument& doc, const ModeleOperation& op) {
  auto& r = Etat_();
  if (!r.actif) return {};
  r.actif = false;
  std::vector<MouvementCN> mouvements = std::move(r.mouvements);
  r.mouvements.clear();
  if (SousCompensation(op.Typoper) && op.colTrajet2) {
    // The control moves the tool's centre along colTrajet2, not along the programmed contour:
    // the feeds are judged on it, named after the programmed blocks in the same order. The
    // rapids keep their place among them: what the feeds before a rapid have cut is cleared for
    // it.
    std::size_t nAvances = 0;
    for (const auto& m : mouvements) nAvances += m.rapide ? 0 : 1;
    auto centre = MouvementsCentre(*op.colTrajet2);
    std::vector<MouvementCN> jugees;
    std::size_t k = 0, j = 0;
    for (const auto& m : mouvements) {
      if (m.rapide) {
        jugees.push_back(m);
        continue;
      }
      // The centre moves that stand for the j-th feed: by their index, the rest with the last.
      ++j;
      const std::size_t fin = j == nAvances ? centre.size() : std::min(j, centre.size());
      for (; k < fin; ++k) {
        centre[k].bloc = m.bloc;
        jugees.push_back(std::move(centre[k]));
      }
    }
    for (; k < centre.size(); ++k) jugees.push_back(std::move(centre[k]));
    mouvements = std::move(jugees);
  }
  if (mouvements.empty()) return {};
  const auto p = r.controle->Controler(doc, op, mouvements);
  if (!p) return {};
  const MouvementCN& m = mouvements[std::min(p->mouvement, mouvements.size() - 1)];
  std::string texte = "OPERATION " + op.NomEU + " " + op.NomOper + " NON CODEE\r\n";
  if (p->matiere)
    texte += "DEPLACEMENT RAPIDE DANS LA MATIERE A ENLEVER";
  else if (m.rapide)
    texte += "DEPLACEMENT RAPIDE DANS LA PIECE";
  else
    texte += "L'OUTIL ENTAILLE LA PIECE";
  texte += "\r\nBloc : " + m.bloc + "\r\nProfondeur : " + Profondeur(p->profondeur) + " mm";
  return texte;
}

std::string OperationsNonCodees(const ModeleDocument& doc) {
  std::string liste;
  for (const auto& op : doc.Operations->raw()) {
    if (!op || op->Etat == 0) continue;
    for (const auto& o : doc.Outils->raw())
      if (o && o->IdOutil == op->NumOutil && o->NumPhase == doc.NumPhaseCour) {
        liste += "\r\n" + op->NomEU + " " + op->NomOper;
        break;
      }
  }
  return liste;
}

}  // namespace nc
