// The gouge check as the host installs it: the part of each operation is its entity's
// component in the open assembly, as placed there (the frame its toolpaths are computed in).
#include <Bnd_Box.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <Standard_Failure.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "cad/cad.h"
#include "cad/cad_internal.h"
#include "model/modele.h"
#include "nccode/OutilTenu.h"
#include "nccode/controle/Balayage.h"
#include "nccode/controle/ControleBrut.h"
#include "nccode/controle/ControleGouge.h"
#include "nccode/controle/ControleTrajet.h"
#include "nccode/controle/ControleTournage.h"
#include "nccode/controle/TenueLeLong.h"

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

// mm a block's dimension may fall short of the part and its allowances: the dialog writes them
// to the hundredth.
constexpr double kJeuBrut = 0.02;

// The stocks the phase declares for its parts: a block spanning the stock's dimensions back
// from the part's highest points grown by the allowances on their side (the part with its
// allowances on each side where those dimensions are not of the part's axes as placed); a
// cylinder about the assembly's Z axis from the part's lowest point less its allowance, its
// diameter and length the stock's; or the component named as the stock, as it stands.
std::vector<CarteBrut> BrutsDeLaPhase(const ModeleDocument& doc, const std::shared_ptr<cad::AssemblyDoc>& a,
                                      double pas = 0.1) {
  std::vector<CarteBrut> bruts;
  if (!a || !doc.Composants) return bruts;
  for (const auto& c : doc.Composants->raw()) {
    if (!c || c->NumPhase != doc.NumPhaseCour || c->TypeComposant != 2) continue;
    double b[6];
    if (c->TypeBrut == "P") {
      if (!(c->DimBrutX > 0 && c->DimBrutY > 0 && c->DimBrutZ > 0) || !Etendue(a, c->NomComposant, b)) continue;
      const double xmax = b[3] + c->SurepXp, ymax = b[4] + c->SurepYp, zmax = b[5] + c->SurepZp;
      // The dialog measures the block's dimensions on the assembly's axes as they stand when it
      // is declared: declared before the placement turned the part, they lie along other axes (a
      // bracket 100 x 50 x 60 as placed given 54 x 64 x 104), and taken back from the part's
      // highest points they would leave part of it outside the stock, a column no rapid is held
      // against. A block shorter than the part and its allowances along an axis is not of these
      // axes: the stock is then the part as placed with its allowances on each side.
      const double dim[3] = {c->DimBrutX, c->DimBrutY, c->DimBrutZ};
      const double requis[3] = {b[3] - b[0] + c->SurepXm + c->SurepXp, b[4] - b[1] + c->SurepYm + c->SurepYp,
                                b[5] - b[2] + c->SurepZm + c->SurepZp};
      bool surCesAxes = true;
      for (int k = 0; k < 3; ++k) surCesAxes = surCesAxes && dim[k] + kJeuBrut >= requis[k];
      if (surCesAxes)
        bruts.push_back(CarteBrut::Bloc(xmax - c->DimBrutX, ymax - c->DimBrutY, xmax, ymax, zmax, pas));
      else
        bruts.push_back(CarteBrut::Bloc(b[0] - c->SurepXm, b[1] - c->SurepYm, xmax, ymax, zmax, pas));
    } else if (c->TypeBrut == "C") {
      if (!(c->DimBrutY > 0 && c->DimBrutZ > 0) || !Etendue(a, c->NomComposant, b)) continue;
      bruts.push_back(CarteBrut::Cylindre(0, 0, c->DimBrutY / 2, b[2] - c->SurepZm + c->DimBrutZ, pas));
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

// Drilling, tapping and boring cycles: the drill takes its hole in one stroke, as deep as the
// hole, whatever a pass says (the other types are paths the tool follows level by level).
bool CyclePercage(int typoper) {
  static const int kTrajets[] = {10, 12, 15, 16, 20, 21, 22, 23, 25, 44, 45, 55, 64, 65, 74, 75, 84, 85};
  return typoper < 100 && std::find(std::begin(kTrajets), std::end(kTrajets), typoper) == std::end(kTrajets);
}

// A move of the tool's tip as a move of a piece of the held tool `h` mm above it.
nc::MouvementCN Hausse(nc::MouvementCN m, double h) {
  m.z0 += h, m.z1 += h;
  return m;
}

// A piece of the held tool as a flat end mill of its radius, its bottom for a tip.
FormeOutil Cylindre(double rayon) {
  FormeOutil f;
  f.rayon = rayon;
  return f;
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
    sommetBruts_ = -std::numeric_limits<double>::infinity();
    refusBrut_.reset();
    tracees_.clear();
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
      for (const auto& b : bruts_) sommetBruts_ = std::max(sommetBruts_, b.Sommet());
    }
    const auto outil = Trouver(doc.Outils, [&](const ModeleOutil& o) { return o.IdOutil == op.NumOutil; });
    forme_ = outil ? FormeJugee(*outil, op) : FormeOutil{};
    // The tool as held, against the stock still uncut. A tool whose lengths are not known is held
    // by its cutting end only, as it always was.
    tenu_ = outil ? nc::OutilTenuDe(*outil) : nc::OutilTenu{};
    refusBrut_.reset();
    refuseOp_ = false;
    limitePasse_ = passe_ = std::numeric_limits<double>::infinity();
    horsDuBrut_ = basTroncons_ = std::numeric_limits<double>::infinity();
    if (tenu_.longueursConnues) {
      // The flutes take no more above the tool's end than the operation's pass (its last pass
      // where deeper) and its allowance; a drill takes its hole in one stroke, and what spot,
      // centre and chamfer tools and taps cut is not judged.
      if (op.Passe > 0 && !CyclePercage(op.Typoper) && !OutilDeChanfrein(*outil) && outil->FamilOutil != "TA") {
        passe_ = std::max(op.Passe, op.DerPasse) + std::max(0.0, op.SurepZ);
        // A lead or ramp that dips into the next level ahead of its pass takes a little more than
        // the pass where it goes in: up to a quarter more is what a cutter's pass is chosen to
        // stand, and what a machinist lets a contour's lead take.
        limitePasse_ = passe_ + kPasseEnPlus * std::max(op.Passe, op.DerPasse) + kTolerancePasse;
      }
      for (const auto& t : tenu_.troncons)
        if (t.genre != nc::TronconOutil::Goujures) basTroncons_ = std::min(basTroncons_, t.bas);
      horsDuBrut_ = std::min(limitePasse_, basTroncons_);
    }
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
      // Nothing to judge a cut on whose tip, plus its pass and plus the lowest piece of the tool
      // above its flutes, stays over the stock's top; nor one that runs again where a cut before
      // (the level above) took the stock down to within a pass of it, the pieces above the flutes
      // over the stock's top. It waits with the others.
      const double bas = std::min(c.z0, c.z1);
      if (refuseOp_ || bas + horsDuBrut_ >= sommetBruts_ || (bas + basTroncons_ >= sommetBruts_ && Couverte(c))) {
        Retenir(c);
        coupes_.push_back(c);
        if (coupes_.size() >= kCoupesEnAttente) Couper();
        return std::nullopt;
      }
      Couper();
      Plonger(c);
      for (auto& b : bruts_) Avancer(b, c);
      Retenir(c);
      return std::nullopt;
    }
    Couper();
    double pire = 0;
    if (dernierRapide_ && MemeMouvement(*dernierRapide_, m)) {
      pire = pireDernier_;
    } else {
      for (const auto& b : bruts_) pire = std::max(pire, b.Profondeur(forme_, m, kSeuil));
    }
    // The pieces of the tool above its flutes stay out of the stock at rapid too.
    if (!refuseOp_ && std::min(m.z0, m.z1) + horsDuBrut_ < sommetBruts_)
      for (const auto& b : bruts_)
        for (const auto& t : tenu_.troncons) {
          if (refuseOp_ || t.genre == nc::TronconOutil::Goujures) continue;
          double u = 1;
          const nc::MouvementCN h = Hausse(m, t.bas);
          const double p = b.Profondeur(Cylindre(t.rayon), h, kTolerancePasse, &u);
          if (p > 0)
            Noter(nc::Penetration::Tenu::Brut, p, m.x0 + u * (m.x1 - m.x0), m.y0 + u * (m.y1 - m.y0),
                  m.z0 + u * (m.z1 - m.z0), &t);
        }
    return pire > 0 ? std::optional<double>(pire) : std::nullopt;
  }

  std::optional<nc::Penetration> TenuDansLeBrut() override {
    auto r = std::move(refusBrut_);
    refusBrut_.reset();
    return r;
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
    const auto carte = Carte(entite->NomComposant);
    if (carte && forme.rayon > 0) {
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

    // Where the cutter keeps out of the part, the tool as held: its body and holder, wider than
    // the cutter, stay out of it too.
    if (!piece && carte && forme.rayon > 0)
      piece = VerifierTenu(*carte, nc::OutilTenuDe(*outil), std::max(forme.rayon, outil->Diametre / 2), mouvements);

    if (piece && (!matiere || piece->mouvement <= matiere->mouvement)) return piece;
    return matiere;
  }

private:
  // The cuts made so far by their path in plan (ends, sense, centre, turns), with the heights of
  // the last one's tip and its tool: a path run again at another level (the passes of a contour,
  // of a pocket) finds the one above it.
  // Its points to the millionth of a millimetre: the blocks of a helix written turn by turn end
  // a rounding away from where they start.
  struct Trace {
    std::int64_t x0, y0, x1, y1, cx, cy;
    int sens, tours;
    bool operator==(const Trace&) const = default;
  };
  struct HacheTrace {
    std::size_t operator()(const Trace& t) const {
      std::uint64_t h = static_cast<std::uint64_t>(t.sens * 1024 + t.tours);
      for (const std::int64_t v : {t.x0, t.y0, t.x1, t.y1, t.cx, t.cy}) {
        h = (h ^ static_cast<std::uint64_t>(v)) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
      }
      return static_cast<std::size_t>(h);
    }
  };
  struct Tracee {
    double z0 = 0, z1 = 0;
    FormeOutil outil;
  };
  std::unordered_map<Trace, Tracee, HacheTrace> tracees_;
  static Trace TraceDe(const nc::MouvementCN& c) {
    const bool arc = c.sens == 1 || c.sens == -1;
    auto q = [](double v) { return static_cast<std::int64_t>(std::llround(v * 1e6)); };
    return {q(c.x0), q(c.y0), q(c.x1), q(c.y1), arc ? q(c.cx) : 0, arc ? q(c.cy) : 0, arc ? c.sens : 0, arc ? c.tours : 0};
  }
  void Retenir(const nc::MouvementCN& c) {
    if (!tenu_.longueursConnues || forme_.rayon <= 0) return;
    tracees_[TraceDe(c)] = {c.z0, c.z1, forme_};
  }
  // Whether a cut before along the same path left every node within the tool's radius no higher
  // than the pass over this one's tip, all along it: its tool's end as low as this one's or
  // lower (a flat end at least as wide, or the same end) and its tip within the pass above.
  bool Couverte(const nc::MouvementCN& c) const {
    if (!std::isfinite(limitePasse_)) return true;
    const auto it = tracees_.find(TraceDe(c));
    if (it == tracees_.end()) return false;
    const Tracee& t = it->second;
    const bool outil = (t.outil.genre == FormeOutil::Plat && t.outil.rayon >= forme_.rayon) ||
                       (t.outil.genre == forme_.genre && t.outil.rayon == forme_.rayon &&
                        t.outil.rayonCoin == forme_.rayonCoin && t.outil.demiAngle == forme_.demiAngle);
    return outil && t.z0 - c.z0 <= limitePasse_ && t.z1 - c.z1 <= limitePasse_;
  }

  // A cutting move held against one stock as the tool is held, then cut in it: what stands
  // ahead of the tool above its end within the flutes' radius is no more than the pass, and no
  // piece above the flutes meets the stock. The stock is the one the cuts before have left,
  // and the move itself up to where the tool stands: a plunge or a helix takes the column it
  // goes down into as it goes.
  void Avancer(CarteBrut& b, const nc::MouvementCN& c) {
    const double bas = std::min(c.z0, c.z1);
    if (refuseOp_ || bas + horsDuBrut_ >= b.Sommet()) {
      b.Differer(forme_, &c, 1);
      return;
    }
    const bool droit = c.sens != 1 && c.sens != -1;
    if (droit && c.x0 == c.x1 && c.y0 == c.y1) {
      // Straight down or up: nothing stands ahead of the tool above its end, only round the
      // column it bores, where its lowest point says all (its flutes' length held by Plonger).
      b.Abaisser(forme_, c);
      Troncons(b, c.x0, c.y0, bas);
      return;
    }
    // Most cuts meet nothing beyond what is allowed with the stock as it stood before them
    // (more than they meet with the move's own cut): those are cut at once. Their sweep, read
    // once above their lowest point, clears most; the others are looked at point by point.
    const double rayonPasse = forme_.rayon - kTolerancePasse;
    bool douteux = std::isfinite(limitePasse_) && rayonPasse > 0 && !Couverte(c) &&
                   b.Atteint(c, rayonPasse, bas + limitePasse_) &&
                   b.Profondeur(Cylindre(rayonPasse), Hausse(c, limitePasse_), kSeuil) > 0;
    for (const auto& t : tenu_.troncons) {
      if (douteux) break;
      if (t.genre != nc::TronconOutil::Goujures && bas + t.bas + kTolerancePasse < b.Sommet() &&
          b.Atteint(c, t.rayon - kTolerancePasse, bas + t.bas + kTolerancePasse))
        douteux = b.Profondeur(Cylindre(t.rayon), Hausse(c, t.bas), kTolerancePasse) > 0;
    }
    if (!douteux) {
      b.Differer(forme_, &c, 1);
      return;
    }
    // A ramp (or a helix) going down takes its pass under the ramp before it, which stands higher
    // ahead of the tool's axis by the ramp's slope across the tool's radius: its leading edge
    // meets that much more than its pass.
    double rampe = 0;
    if (c.z1 < c.z0) {
      const double plan = droit ? std::hypot(c.x1 - c.x0, c.y1 - c.y0)
                                : std::hypot(c.x0 - c.cx, c.y0 - c.cy) * BalayageArc(c);
      rampe = plan > 1e-9 ? std::min(forme_.rayon, forme_.rayon * (c.z0 - c.z1) / plan) : forme_.rayon;
    }
    b.AbaisserPasAPas(forme_, c, kPasTenu, 2 * kTolerancePasse, [&](double x, double y, double z) {
      if (refuseOp_) return;
      if (std::isfinite(limitePasse_) && rayonPasse > 0) {
        // A sliver of stock thinner than the tolerance at the flutes' side is no pass taken.
        const double h = b.Dessus(forme_, x, y, kTolerancePasse) + kTolerancePasse - z;
        if (h > limitePasse_ + rampe) {
          Noter(nc::Penetration::Tenu::Passe, h, x, y, z, nullptr);
          return;
        }
      }
      Troncons(b, x, y, z);
    });
  }

  // A feed straight down: the stock standing over the tool's end within its flutes' radius when
  // it stops, as the cuts before left it (the highest of the stocks), is what its flutes are
  // sunk into; no more than they reach, whatever the tool. A spot drill's, a drilling cycle's
  // feed are held too: what they cut of the part is not judged, but burying them in the stock is.
  void Plonger(const nc::MouvementCN& c) {
    if (refuseOp_ || !tenu_.longueursConnues || forme_.rayon <= kTolerancePasse) return;
    if (c.sens == 1 || c.sens == -1 || c.x0 != c.x1 || c.y0 != c.y1 || !(c.z1 < c.z0)) return;
    double dessus = -std::numeric_limits<double>::infinity();
    for (const auto& b : bruts_)
      dessus = std::max(dessus, b.Dessus(Cylindre(forme_.rayon), c.x0, c.y0, kTolerancePasse) + kTolerancePasse);
    const double h = dessus - c.z1;
    if (h > tenu_.LongueurUtile() + kTolerancePasse)
      Noter(nc::Penetration::Tenu::Goujures, h, c.x0, c.y0, c.z1, nullptr);
  }

  // The pieces of the tool above its flutes with its tip at (x, y, z), held against the stock.
  void Troncons(const CarteBrut& b, double x, double y, double z) {
    for (const auto& t : tenu_.troncons) {
      if (refuseOp_ || t.genre == nc::TronconOutil::Goujures || z + t.bas + kTolerancePasse >= b.Sommet()) continue;
      const double p = b.Profondeur(Cylindre(t.rayon), x, y, z + t.bas, kTolerancePasse);
      if (p > kTolerancePasse) Noter(nc::Penetration::Tenu::Brut, p, x, y, z, &t);
    }
  }

  // The first fault of the operation's tool as held in the stock: kept for TenuDansLeBrut, the
  // rest of the operation no longer looked at.
  void Noter(nc::Penetration::Tenu genre, double profondeur, double x, double y, double z,
             const nc::TronconOutil* t) {
    if (refuseOp_) return;
    refuseOp_ = true;
    nc::Penetration p;
    p.profondeur = profondeur;
    p.tenu = genre;
    p.place = true;
    p.x = x, p.y = y, p.z = z;
    p.passe = passe_;
    p.longueurUtile = tenu_.LongueurUtile();
    p.horsBroche = tenu_.HorsBroche();
    if (t) {
      p.troncon = nc::NomTroncon(tenu_, *t);
      p.genreTroncon = t->genre;
    }
    refusBrut_ = p;
  }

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
  // mm the flutes may take above their pass (the stock's map rounds a node's place to its step,
  // and a cut is held a step of kPasTenu at a time), and the thickness of stock at their side
  // that they may take over any height: a sliver a contour grazes is no pass. A piece of the
  // tool above its flutes may graze the stock as much (a stock is given to a few tenths).
  static constexpr double kTolerancePasse = 0.3;
  static constexpr double kPasseEnPlus = 0.25;  // share of its pass a feed may take over it
  static constexpr double kPasTenu = 0.25;  // mm between the points a doubtful cut is held at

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
  double sommetBruts_ = -std::numeric_limits<double>::infinity();
  // The tool of the operation as held; the pass its flutes may take (with its allowance, and
  // the check's tolerance: infinity when not judged); the least of that and of the heights of
  // the pieces above the flutes (a cut whose tip stands that much over the stock is clear).
  nc::OutilTenu tenu_;
  double passe_ = std::numeric_limits<double>::infinity();
  double limitePasse_ = std::numeric_limits<double>::infinity();
  double horsDuBrut_ = std::numeric_limits<double>::infinity();
  double basTroncons_ = std::numeric_limits<double>::infinity();
  std::optional<nc::Penetration> refusBrut_;
  bool refuseOp_ = false;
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
  auto p = Verifier(*carte, forme, mouvements);
  // The cutter clear of the part, the tool as held: its body and holder, wider than the cutter.
  if (!p) p = VerifierTenu(*carte, nc::OutilTenuDe(outil), outil.Diametre / 2, mouvements);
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
  const std::string position =
      p->place ? "\r\n" + nc::TextePositionProgramme(p->x, p->y, p->z, decalage[0], decalage[1], decalage[2]) : "";
  if (p->tenu != nc::Penetration::Tenu::Non)
    return "OPERATION " + nomEU + " " + op.NomOper + " NON TRAITEE\r\n" + nc::TitreTenu(*p) + "\r\n" +
           nc::DetailTenu(*p, outil.Diametre, position, decalage[2]);
  texte += position;
  return texte + "\r\n" + nc::QueFaireEntaille(outil.Diametre, op.Typoper, op.colTrajet && nc::TrajetSansFond(*op.colTrajet));
}

std::vector<CarteBrut> BrutsDeLaPhaseCourante(const ModeleDocument& doc, const std::shared_ptr<cad::AssemblyDoc>& assemblage) {
  return BrutsDeLaPhase(doc, assemblage);
}

std::function<bool(double, double, double, double)> MatiereAutourDuComposant(
    const std::shared_ptr<cad::AssemblyDoc>& assemblage, const std::string& composant) {
  return MatiereDe(CarteDuComposant(assemblage, composant));
}

std::shared_ptr<TenueLeLong> TenueDuComposant(const std::shared_ptr<cad::AssemblyDoc>& assemblage,
                                              const std::string& composant, const ModeleOutil& outil,
                                              const ModeleDocument* doc, BrutsPartages* bruts) {
  if (!nc::OutilTenuDe(outil).longueursConnues || !(outil.Diametre > 0)) return nullptr;
  auto carte = CarteDuComposant(assemblage, composant);
  if (!carte) return nullptr;
  // The stock held as the check at coding holds it: the allowance a roughing leaves along a wall
  // stands up to the stock's top, a few tenths wide, and a holder passing over it meets it.
  BrutsPartages propres;
  BrutsPartages& b = bruts ? *bruts : propres;
  if (!b) b = std::make_shared<std::vector<CarteBrut>>(doc ? BrutsDeLaPhase(*doc, assemblage) : std::vector<CarteBrut>{});
  return std::make_shared<TenueLeLong>(std::move(carte), outil, b);
}

std::shared_ptr<nc::ControleCoupe> ControleAssemblage(
    std::function<std::shared_ptr<cad::AssemblyDoc>()> assemblage) {
  return std::make_shared<Controle>(std::move(assemblage));
}

}  // namespace gouge
