// The gouge check as the host installs it: the part of each operation is its entity's
// component in the open assembly, as placed there (the frame its toolpaths are computed in).
#include <Bnd_Box.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <Standard_Failure.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <optional>

#include "cad/cad.h"
#include "cad/cad_internal.h"
#include "model/modele.h"
#include "nccode/controle/ControleBrut.h"
#include "nccode/controle/ControleGouge.h"
#include "nccode/controle/ControleTrajet.h"
#include "nccode/controle/ControleTournage.h"

namespace gouge {

bool MemeNom(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

namespace {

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

}  // namespace

bool SolideDuComposant(const std::shared_ptr<cad::AssemblyDoc>& a, const std::string& nom, TopoDS_Shape& forme,
                       std::vector<double>& placement) {
  if (nom.empty() || !a) return false;
  try {
    auto comp = a->ComponentByPath(nom);
    if (!comp)
      for (const auto& c : a->AllComponents())
        if (c && MemeNom(c->Name(), nom)) comp = c;
    const auto part = comp ? std::dynamic_pointer_cast<cad::PartDoc>(comp->GetModelDoc()) : nullptr;
    if (part && part->topo_ && !part->topo_->shape.IsNull()) {
      forme = part->topo_->shape;
      placement = comp->GetXform();
      return true;
    }
  } catch (const rt::RuntimeError&) {
  }
  return false;
}

namespace {

// The map of the component `nom` of the assembly as placed there; nothing when there is none.
std::shared_ptr<const CartePiece> CarteDuComposant(const std::shared_ptr<cad::AssemblyDoc>& a, const std::string& nom) {
  TopoDS_Shape forme;
  std::vector<double> placement;
  if (!SolideDuComposant(a, nom, forme, placement)) return nullptr;
  return CarteEnCache(forme, placement);
}

// The extreme points of a component as placed in the assembly (mm): x, y, z least, then most.
// Kept for the next programs as the maps are: the stock of every milling program is placed from
// them, and a shape still the same (placed the same) has the same.
bool Etendue(const std::shared_ptr<cad::AssemblyDoc>& a, const std::string& nom, double b[6]) {
  TopoDS_Shape forme;
  std::vector<double> x;
  if (!SolideDuComposant(a, nom, forme, x)) return false;
  struct Entree {
    TopoDS_Shape forme;  // held, so that no other shape takes its place in memory
    std::vector<double> placement;
    std::optional<std::array<double, 6>> etendue;
  };
  static std::mutex garde;
  static std::deque<Entree> cache;
  std::optional<std::array<double, 6>> etendue;
  bool trouve = false;
  {
    std::lock_guard<std::mutex> l(garde);
    for (const auto& e : cache)
      if (e.forme.IsSame(forme) && e.placement == x) {
        etendue = e.etendue;
        trouve = true;
        break;
      }
  }
  if (!trouve) {
    try {
      // The CAD host's transform (rotation rows 0-8 applied as p' = R p to the column of the
      // component's axes, translation 9-11, scale 12), as the map places the solid.
      double s = x.size() >= 13 && x[12] > 0 ? x[12] : 1;
      gp_Trsf t;
      if (x.size() >= 12)
        t.SetValues(x[0] * s, x[3] * s, x[6] * s, x[9], x[1] * s, x[4] * s, x[7] * s, x[10], x[2] * s, x[5] * s,
                    x[8] * s, x[11]);
      const TopoDS_Shape placee = BRepBuilderAPI_Transform(forme, t, false).Shape();
      Bnd_Box boite;
      BRepBndLib::AddOptimal(placee, boite, false, false);
      if (!boite.IsVoid()) {
        std::array<double, 6> e;
        boite.Get(e[0], e[1], e[2], e[3], e[4], e[5]);
        for (double& v : e) v *= 1000;
        etendue = e;
      }
    } catch (const Standard_Failure&) {
      return false;  // not kept: the next program tries again
    }
    std::lock_guard<std::mutex> l(garde);
    cache.push_front({forme, x, etendue});
    if (cache.size() > 4) cache.pop_back();
  }
  if (!etendue) return false;
  std::copy(etendue->begin(), etendue->end(), b);
  return true;
}

// The stocks the phase declares for its parts: a block spanning the stock's dimensions back
// from the part's highest points grown by the allowances on their side; a cylinder about the
// assembly's Z axis from the part's lowest point less its allowance, its diameter and length
// the stock's; or the component named as the stock, as it stands.
std::vector<CarteBrut> BrutsDeLaPhase(const ModeleDocument& doc, const std::shared_ptr<cad::AssemblyDoc>& a) {
  std::vector<CarteBrut> bruts;
  if (!a || !doc.Composants) return bruts;
  for (const auto& c : doc.Composants->raw()) {
    if (!c || c->NumPhase != doc.NumPhaseCour || c->TypeComposant != 2) continue;
    double b[6];
    if (c->TypeBrut == "P") {
      if (!(c->DimBrutX > 0 && c->DimBrutY > 0 && c->DimBrutZ > 0) || !Etendue(a, c->NomComposant, b)) continue;
      const double xmax = b[3] + c->SurepXp, ymax = b[4] + c->SurepYp, zmax = b[5] + c->SurepZp;
      bruts.push_back(CarteBrut::Bloc(xmax - c->DimBrutX, ymax - c->DimBrutY, xmax, ymax, zmax));
    } else if (c->TypeBrut == "C") {
      if (!(c->DimBrutY > 0 && c->DimBrutZ > 0) || !Etendue(a, c->NomComposant, b)) continue;
      bruts.push_back(CarteBrut::Cylindre(0, 0, c->DimBrutY / 2, b[2] - c->SurepZm + c->DimBrutZ));
    } else if (c->TypeBrut == "Q") {
      if (const auto carte = CarteDuComposant(a, c->CompBrut)) bruts.push_back(CarteBrut::DepuisCarte(*carte));
    }
  }
  return bruts;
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
  explicit Controle(std::function<std::shared_ptr<cad::AssemblyDoc>()> a) : assemblage_(a), tournage_(a) {}

  void DebutProgramme(const ModeleDocument& doc) override {
    // A turning program is held against the turned part and its bar.
    estTournage_ = PhaseTournage(doc);
    if (estTournage_) tournage_.DebutProgramme(doc);
    // The part may have changed since the last program: its map is made again.
    cartes_.clear();
    plusBas_.clear();
    // The stock starts whole.
    bruts_.clear();
    brutsFaits_ = false;
    coupes_.clear();
    dernierRapide_.reset();
  }

  void DebutOperation(const ModeleDocument& doc, const ModeleOperation& op) override {
    if (estTournage_) return;
    // The last operation's cuts, by its own tool.
    Couper();
    dernierRapide_.reset();
    if (!brutsFaits_) {
      brutsFaits_ = true;
      try {
        bruts_ = BrutsDeLaPhase(doc, assemblage_ ? assemblage_() : nullptr);
      } catch (const rt::RuntimeError&) {
        bruts_.clear();
      }
    }
    const auto outil = Trouver(doc.Outils, [&](const ModeleOutil& o) { return o.IdOutil == op.NumOutil; });
    forme_ = outil ? FormeJugee(*outil, op) : FormeOutil{};
    // The rapids come down to this much over the stock still uncut before they go on at feed.
    garde_ = op.GardeZ > 0 ? op.GardeZ : 1.0;
  }

  std::optional<double> MouvementBrut(const nc::MouvementCN& m) override {
    if (estTournage_ || bruts_.empty() || forme_.rayon <= 0) return std::nullopt;
    if (!m.rapide) {
      dernierRapide_.reset();
      // Cuts are made when the stock is next looked at, together: a helix written in blocks is
      // lowered as one move.
      nc::MouvementCN c;
      c.x0 = m.x0, c.y0 = m.y0, c.z0 = m.z0, c.x1 = m.x1, c.y1 = m.y1, c.z1 = m.z1;
      c.sens = m.sens, c.cx = m.cx, c.cy = m.cy, c.tours = m.tours;
      coupes_.push_back(c);
      if (coupes_.size() >= kCoupesEnAttente) Couper();
      return std::nullopt;
    }
    Couper();
    double pire = 0;
    if (dernierRapide_ && MemeMouvement(*dernierRapide_, m)) {
      pire = pireDernier_;
    } else {
      for (const auto& b : bruts_) pire = std::max(pire, b.Profondeur(forme_, m, kSeuil));
    }
    return pire > 0 ? std::optional<double>(pire) : std::nullopt;
  }

  std::optional<double> PartRapide(const nc::MouvementCN& m) override {
    if (estTournage_ || bruts_.empty() || forme_.rayon <= 0) return std::nullopt;
    Couper();
    std::optional<double> part;
    // The rapid is then recorded as it is written (MouvementBrut): how deep it goes is kept for
    // it, the stock being the same until a cut or another operation comes.
    dernierRapide_ = m;
    pireDernier_ = 0;
    for (const auto& b : bruts_) {
      double u = 1;
      const double p = b.Profondeur(forme_, m, kSeuil, &u);
      pireDernier_ = std::max(pireDernier_, p);
      if (p <= 0) continue;
      // Straight down: on at rapid to the clearance over the stock.
      if (m.x0 == m.x1 && m.y0 == m.y1 && m.z1 < m.z0) {
        const double z = std::max(m.z0 - u * (m.z0 - m.z1) + kSeuil + garde_, m.z1);
        u = std::max(0.0, (m.z0 - z) / (m.z0 - m.z1));
      } else {
        u = 0;
      }
      part = std::min(part.value_or(1.0), u);
    }
    return part;
  }

  std::optional<double> HauteurSurBrut() override {
    if (estTournage_ || bruts_.empty() || forme_.rayon <= 0) return std::nullopt;
    double haut = -std::numeric_limits<double>::infinity();
    for (const auto& b : bruts_) haut = std::max(haut, b.Sommet());
    if (!std::isfinite(haut)) return std::nullopt;
    return haut + garde_;
  }

  std::vector<nc::BrutLaisse> BarreLaissee(const ModeleDocument& doc) override {
    return estTournage_ ? tournage_.BarreLaissee(doc) : std::vector<nc::BrutLaisse>{};
  }

  std::optional<nc::Penetration> Controler(const ModeleDocument& doc, const ModeleOperation& op,
                                           const std::vector<nc::MouvementCN>& mouvements) override {
    if (estTournage_) return tournage_.Controler(doc, op, mouvements);
    Couper();
    const auto entite = Trouver(doc.Entites, [&](const ModeleEntite& e) { return e.IDEU == op.IDEU; });
    const auto outil = Trouver(doc.Outils, [&](const ModeleOutil& o) { return o.IdOutil == op.NumOutil; });
    if (!entite || !outil) return std::nullopt;

    std::optional<nc::Penetration> matiere;
    {
      auto it = plusBas_.try_emplace(entite->IDEU, 1e300).first;
      matiere = VerifierMatiere(*entite, mouvements, it->second);
    }

    std::optional<nc::Penetration> piece;
    const FormeOutil forme = FormeJugee(*outil, op);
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
  // The cuts waiting, handed to the stock with the tool of the operation (made where the
  // stock is next read).
  void Couper() {
    if (coupes_.empty()) return;
    if (forme_.rayon > 0)
      for (auto& b : bruts_) b.Differer(forme_, coupes_.data(), coupes_.size());
    coupes_.clear();
  }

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

  static constexpr double kSeuil = 0.01;  // mm the check allows

  // The tool's shape as judged. A tap cuts the thread that the part's hole does not show: it is
  // judged at its core.
  static FormeOutil FormeJugee(const ModeleOutil& outil, const ModeleOperation& op) {
    FormeOutil forme = OutilDe(outil);
    if (outil.FamilOutil == "TA" && op.Pas > 0 && op.Pas < outil.Diametre) forme.rayon = (outil.Diametre - op.Pas) / 2;
    return forme;
  }

  // Whether two moves are the same in the stock's eyes (where they go, not how they are written).
  static bool MemeMouvement(const nc::MouvementCN& a, const nc::MouvementCN& b) {
    return a.rapide == b.rapide && a.x0 == b.x0 && a.y0 == b.y0 && a.z0 == b.z0 && a.x1 == b.x1 && a.y1 == b.y1 &&
           a.z1 == b.z1 && a.sens == b.sens && a.cx == b.cx && a.cy == b.cy && a.tours == b.tours;
  }

  std::function<std::shared_ptr<cad::AssemblyDoc>()> assemblage_;
  std::map<std::string, std::shared_ptr<const CartePiece>> cartes_;
  std::map<long, double> plusBas_;
  // The stock of the phase as cut so far, the tool of the operation being coded.
  std::vector<CarteBrut> bruts_;
  bool brutsFaits_ = false;
  FormeOutil forme_;
  double garde_ = 1;
  ControleTournage tournage_;
  bool estTournage_ = false;
  static constexpr std::size_t kCoupesEnAttente = 4096;
  std::vector<nc::MouvementCN> coupes_;
  // The last rapid asked about (PartRapide) and how deep it goes into the stock (0: clear).
  std::optional<nc::MouvementCN> dernierRapide_;
  double pireDernier_ = 0;
};

}  // namespace

std::string RefuserTrajetEntaillant(const std::shared_ptr<cad::AssemblyDoc>& assemblage,
                                    const std::string& composant, const std::string& nomEU,
                                    ModeleOperation& op, const ModeleOutil& outil,
                                    const ModeleDocument* doc) {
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
  // Where the tool goes deepest, in the frame the program is written in (the path's, less the
  // shift of the operation's origin), and what can be done about it.
  std::string texte = "OPERATION " + nomEU + " " + op.NomOper +
                      " NON TRAITEE\r\nL'OUTIL ENTAILLE LA PIECE\r\nProfondeur : " +
                      nc::TexteProfondeur(p->profondeur) + " mm";
  double decalage[3] = {0, 0, 0};
  if (doc && doc->Origines)
    for (const auto& o : doc->Origines->raw())
      if (o && o->NumOrigine == op.NumOrigine) {
        decalage[0] = o->DecalX * 1000;
        decalage[1] = o->DecalY * 1000;
        decalage[2] = o->DecalZ * 1000;
        break;
      }
  if (p->place)
    texte += "\r\n" + nc::TextePositionProgramme(p->x, p->y, p->z, decalage[0], decalage[1], decalage[2]);
  return texte + "\r\n" + nc::QueFaireEntaille(outil.Diametre, op.Typoper, op.colTrajet && nc::TrajetSansFond(*op.colTrajet));
}

std::shared_ptr<nc::ControleCoupe> ControleAssemblage(
    std::function<std::shared_ptr<cad::AssemblyDoc>()> assemblage) {
  return std::make_shared<Controle>(std::move(assemblage));
}

}  // namespace gouge
