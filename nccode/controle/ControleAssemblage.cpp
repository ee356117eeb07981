// The gouge check as the host installs it: the part of each operation is its entity's
// component in the open assembly, as placed there (the frame its toolpaths are computed in).
#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <mutex>

#include "cad/cad.h"
#include "cad/cad_internal.h"
#include "model/modele.h"
#include "nccode/controle/ControleGouge.h"
#include "nccode/controle/ControleTrajet.h"

namespace gouge {

namespace {

bool MemeNom(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Maps of the last parts checked, kept from one program to the next: a part is made again by
// the CAD host as a new shape, so a shape still the same (and placed the same) still has the
// same map.
std::shared_ptr<const CartePiece> CarteEnCache(const TopoDS_Shape& forme, const std::vector<double>& placement) {
  struct Entree {
    TopoDS_Shape forme;  // held, so that no other shape takes its place in memory
    std::vector<double> placement;
    std::shared_ptr<const CartePiece> carte;
  };
  static std::mutex garde;
  static std::deque<Entree> cache;
  {
    std::lock_guard<std::mutex> l(garde);
    for (const auto& e : cache)
      if (e.forme.IsSame(forme) && e.placement == placement) return e.carte;
  }
  auto carte = CartePiece::DepuisSolide(forme, placement);
  std::lock_guard<std::mutex> l(garde);
  cache.push_front({forme, placement, carte});
  if (cache.size() > 4) cache.pop_back();
  return carte;
}

// The map of the component `nom` of the assembly as placed there; nothing when there is none.
std::shared_ptr<const CartePiece> CarteDuComposant(const std::shared_ptr<cad::AssemblyDoc>& a, const std::string& nom) {
  if (nom.empty() || !a) return nullptr;
  try {
    auto comp = a->ComponentByPath(nom);
    if (!comp)
      for (const auto& c : a->AllComponents())
        if (c && MemeNom(c->Name(), nom)) comp = c;
    const auto part = comp ? std::dynamic_pointer_cast<cad::PartDoc>(comp->GetModelDoc()) : nullptr;
    if (part && part->topo_ && !part->topo_->shape.IsNull()) return CarteEnCache(part->topo_->shape, comp->GetXform());
  } catch (const rt::RuntimeError&) {
  }
  return nullptr;
}

// Spot, centre and chamfer tools are there to break the edges that a part's model leaves sharp:
// what they cut is not judged, only where they go at rapid.
bool OutilDeChanfrein(const ModeleOutil& outil) {
  const std::string& sous = outil.SousFamilOutil;
  return (outil.FamilOutil == "FO" && (sous == "PO" || sous == "CE")) ||
         (outil.FamilOutil == "FM" && sous.rfind("CH", 0) == 0);
}

template <class R, class F>
std::shared_ptr<R> Trouver(const ModeleCollection<R>& c, F f) {
  if (!c) return nullptr;
  for (const auto& r : c->raw())
    if (r && f(*r)) return r;
  return nullptr;
}

class Controle : public nc::ControleCoupe {
public:
  explicit Controle(std::function<std::shared_ptr<cad::AssemblyDoc>()> a) : assemblage_(std::move(a)) {}

  void DebutProgramme(const ModeleDocument&) override {
    // The part may have changed since the last program: its map is made again.
    cartes_.clear();
    plusBas_.clear();
  }

  std::optional<nc::Penetration> Controler(const ModeleDocument& doc, const ModeleOperation& op,
                                           const std::vector<nc::MouvementCN>& mouvements) override {
    const auto entite = Trouver(doc.Entites, [&](const ModeleEntite& e) { return e.IDEU == op.IDEU; });
    const auto outil = Trouver(doc.Outils, [&](const ModeleOutil& o) { return o.IdOutil == op.NumOutil; });
    if (!entite || !outil) return std::nullopt;

    std::optional<nc::Penetration> matiere;
    {
      auto it = plusBas_.try_emplace(entite->IDEU, 1e300).first;
      matiere = VerifierMatiere(*entite, mouvements, it->second);
    }

    std::optional<nc::Penetration> piece;
    FormeOutil forme = OutilDe(*outil);
    // A tap cuts the thread that the part's hole does not show: it is judged at its core.
    if (outil->FamilOutil == "TA" && op.Pas > 0 && op.Pas < outil->Diametre)
      forme.rayon = (outil->Diametre - op.Pas) / 2;
    const bool chanfrein = OutilDeChanfrein(*outil);
    if (const auto carte = Carte(entite->NomComposant); carte && forme.rayon > 0) {
      if (!chanfrein) {
        piece = Verifier(*carte, forme, mouvements);
      } else {
        std::vector<nc::MouvementCN> rapides;
        std::vector<std::size_t> indices;
        for (std::size_t k = 0; k < mouvements.size(); ++k)
          if (mouvements[k].rapide) {
            rapides.push_back(mouvements[k]);
            indices.push_back(k);
          }
        piece = Verifier(*carte, forme, rapides);
        if (piece) piece->mouvement = indices[piece->mouvement];
      }
    }

    if (piece && (!matiere || piece->mouvement <= matiere->mouvement)) return piece;
    return matiere;
  }

private:
  std::shared_ptr<const CartePiece> Carte(const std::string& nom) {
    if (nom.empty()) return nullptr;
    if (auto it = cartes_.find(nom); it != cartes_.end()) return it->second;
    // No part to judge against: the operation is let through.
    std::shared_ptr<const CartePiece> carte;
    try {
      carte = CarteDuComposant(assemblage_ ? assemblage_() : nullptr, nom);
    } catch (const rt::RuntimeError&) {
      carte = nullptr;
    }
    cartes_[nom] = carte;
    return carte;
  }

  std::function<std::shared_ptr<cad::AssemblyDoc>()> assemblage_;
  std::map<std::string, std::shared_ptr<const CartePiece>> cartes_;
  std::map<long, double> plusBas_;
};

}  // namespace

std::string RefuserTrajetEntaillant(const std::shared_ptr<cad::AssemblyDoc>& assemblage,
                                    const std::string& composant, const std::string& nomEU,
                                    ModeleOperation& op, const ModeleOutil& outil) {
  // Milling strategies whose path is the tool's own: face milling, contours, pockets, circular
  // and helical holes and counterbores, bores by contouring.
  static const int kJuges[] = {12, 15, 16, 20, 21, 22, 23, 25, 44, 45, 64, 65, 74, 75};
  if (op.Etat != 0 || std::find(std::begin(kJuges), std::end(kJuges), op.Typoper) == std::end(kJuges)) return "";
  if (OutilDeChanfrein(outil) || outil.FamilOutil == "TA") return "";
  const FormeOutil forme = OutilDe(outil);
  const auto& trajet = nc::SousCompensation(op.Typoper) ? op.colTrajet2 : op.colTrajet;
  if (forme.rayon <= 0 || !trajet) return "";
  const auto carte = CarteDuComposant(assemblage, composant);
  if (!carte) return "";
  const auto mouvements = nc::MouvementsCentre(*trajet);
  const auto p = Verifier(*carte, forme, mouvements);
  if (!p) return "";
  op.Etat = -1;
  return "OPERATION " + nomEU + " " + op.NomOper + " NON TRAITEE\r\nL'OUTIL ENTAILLE LA PIECE\r\nProfondeur : " +
         nc::TexteProfondeur(p->profondeur) + " mm";
}

std::shared_ptr<nc::ControleCoupe> ControleAssemblage(
    std::function<std::shared_ptr<cad::AssemblyDoc>()> assemblage) {
  return std::make_shared<Controle>(std::move(assemblage));
}

}  // namespace gouge
