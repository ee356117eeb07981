#pragma once
// The check of coded turning operations against the turned part and the bar.
//
// Frame: the lathe's, as the turning phase places the part on the assembly's Z axis: r the
// distance from the axis (mm, a radius, not the diameter the program writes), z along the axis
// (mm, the assembly's Z). The moves come in that frame (nccode/ControleCoupe.h: x the radius,
// z the axis).
//
// The part is its section in the half-plane (r, z): for a turned part the material a tool at
// (r, z) meets as the part spins under it. The solid is cut by half-planes through the axis at
// several angles, so that a slot or a flat across the part does not open the section where the
// rest of the turn holds material; a point is in the part when it is inside any of them, and how
// deep is its distance to that section's outline.
//
// The bar is a cylinder about the axis, from its front face back. What the operations have cut
// of it so far is tracked step by step along z: a tool that cuts outside at (r, z) has come
// down to r at that z, so nothing of the bar is left there at a larger radius; in front of z
// it has cleared only the layer its insert can take from the front (kPriseAvant), up to what
// is cut already or to the bar's front face: a shoulder faced behind a length of uncut bar
// leaves that bar standing. A tool going back towards the front clears nothing more (it runs
// where its insert has been). A tool that cuts inside (a drill, a boring bar) leaves nothing at
// a smaller radius in front of z. A rapid is held against what is left of the bar: into it
// deeper than the check allows, it runs into stock still uncut. A feed of a roughing or a
// finishing is held against it too: what it takes there (BarreEntamee::Prise) stays within the
// roughing's depth of cut, or the allowance left for the finishing.

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "nccode/ControleCoupe.h"
#include "nccode/FormeOutil.h"

class TopoDS_Shape;
class ModeleDocument;
class ModeleOperation;
class ModeleOutil;
class ModeleEntite;

namespace cad {
class AssemblyDoc;
}

namespace gouge {

// A box in (r, z), mm.
struct Boite {
  double r0 = 0, r1 = 0, z0 = 0, z1 = 0;
};

// A move as the check follows it: its points k = 0..n, a step apart at most (ControleTournage.cpp).
struct Trajet;

// Room the check works a move in, kept from one move to the next.
struct Brouillon {
  std::vector<std::array<double, 2>> cordes;
  std::vector<std::pair<double, double>> proches;
  std::vector<std::pair<int, int>> plages;
};

// A turned part's section: closed outlines in (r, z), mm, each a list of points (the last joined
// to the first), grouped by the half-plane they come from.
class SectionTournee {
public:
  using Contour = std::vector<std::array<double, 2>>;
  // One half-plane's outlines (even-odd: a hole's outline inside the outer one).
  explicit SectionTournee(std::vector<std::vector<Contour>> coupes);
  // The solid (metres), placed by the 16-value transform of the CAD host, cut through the
  // assembly's Z axis. Empty when it cannot be cut.
  static std::shared_ptr<const SectionTournee> DepuisSolide(const TopoDS_Shape& solide,
                                                            const std::vector<double>& placement);
  // How deep (mm) the point lies in the part: 0 outside it or within `seuil` of its outline
  // (found so without working out the depth).
  double Profondeur(double r, double z, double seuil) const;
  bool Vide() const { return coupes_.empty(); }
  // Whether no point of the box is in the part (a point beyond every outline's extent).
  bool Hors(const Boite& b) const;
  // The points of the move that may lie in the part more than `seuil` from its outline, as
  // ranges of their indices in order (b.plages): every other point's depth is 0, found so from
  // the move's whole geometry without following its points.
  void PointsProfonds(const Trajet& t, double seuil, Brouillon& b) const;
  // The highest z of the outlines (mm): the part's front where it is turned all round.
  double Avant() const { return avant_; }
  // The part's inside radius at z (mm): the nearest an outline crosses z to the axis (0 for a
  // part solid to its axis, infinity beside the part).
  double RayonInterieur(double z) const;
  // The part's outside radius at z (mm): the farthest an outline crosses z from the axis (0
  // beside the part).
  double RayonExterieur(double z) const;
  // The lowest z of the outlines (mm): the part's back.
  double Arriere() const { return arriere_; }
  // The largest radius of the outlines (mm): the part's widest diameter, halved.
  double RayonMax() const {
    double r = 0;
    for (const auto& c : coupes_) r = std::max(r, c.rMax);
    return r;
  }

private:
  struct Arete {
    double r0, z0, r1, z1;
    // Along the axis: where the half-plane cuts the solid, not a side of it. A point on the axis
    // inside the part is as deep as the part's true outline is far.
    bool axe = false;
  };
  struct Coupe {
    std::vector<Arete> aretes;
    double zMin = 0, zMax = 0, rMax = -std::numeric_limits<double>::infinity();
    // Edges by band of kBande mm along z, each listing the edges that reach into it, and those
    // that begin in it (the lowest band they reach).
    std::vector<std::vector<int>> bandes, debuts;
  };
  static constexpr double kBande = 1.0;
  std::vector<Coupe> coupes_;
  double avant_ = 0, arriere_ = 0;
  // The largest coordinate of the outlines (mm): what rounding errors scale with.
  double etendue_ = 0;
  bool Dedans(const Coupe& c, double r, double z) const;
  double Distance(const Coupe& c, double r, double z, double jusqua) const;
  // Each edge of the outline reaching between z0 and z1, once.
  template <class F>
  void AretesEntre(const Coupe& c, double z0, double z1, F f) const;
  // Each edge of every outline crossing z: f(nearest, farthest radius of the edge at z).
  template <class F>
  void RayonsEn(double z, F f) const;
};

// The bar about the axis: its radius, its front face and its back (mm).
struct Barre {
  double rayon = 0, zAvant = 0, zArriere = 0;
};

// What the operations of a program have cut of the bar so far (see above).
class BarreEntamee {
public:
  explicit BarreEntamee(const Barre& b, double pas = 0.05);
  // A cutting point of an outside tool (exterieur) or of an inside one; versAvant: the tool
  // going towards the front there.
  void Couper(double r, double z, bool exterieur, bool versAvant = false);
  // Every point of a cutting move, each with the way the tool goes from it (the last, the way it
  // came): the same as cutting them one by one.
  void Couper(const Trajet& t, bool exterieur);
  // The axial layer (mm) an outside insert takes in front of its tip as it faces.
  static constexpr double kPriseAvant = 5.0;
  // How deep (mm) a point lies in what is left of the bar, 0 outside it.
  double Profondeur(double r, double z) const;
  // The radius (mm) the bar is left at outside at z: 0 beside the bar.
  double Reste(double z) const;
  // The radius (mm) inside cuts have cleared the bar to at z (-infinity: none).
  double Creuse(double z) const;
  // Whether no point of the box is in the bar (beside it, in front of it or behind it).
  bool Hors(const Boite& b) const;
  // What a feed whose tip stands at (r, z) takes of what is left of the bar (mm): the distance
  // from the tip to the nearest air over it or in front of it (outside: a larger radius or
  // nearer the front; inside, a smaller radius or nearer the front); 0 out of the bar. A tool
  // turning along a diameter under uncut bar takes its depth of cut, one facing the layer in
  // front of it; one coming to a shoulder over the allowance the roughing left on its face
  // takes no more than that allowance's corner.
  double Prise(double r, double z, bool exterieur) const;
  const Barre& Brute() const { return b_; }

private:
  Barre b_;
  double pas_;
  double z0_;
  // For each step along z from the back: the smallest radius down to which outside cuts have
  // cleared it, and the largest an inside cut reached at or behind it.
  std::vector<double> dehors_, dedans_;
  int Rang(double z) const;
  // An outside cut at step k (z the cut's own): the step cut down to r, and the layer in front.
  void CouperDehors(std::size_t k, double r, double z);
  // The outside cuts of a straight move at one z (its radius only falls or only rises).
  void CouperPalier(const Trajet& t, double z);
  // The cuts of a straight move at one radius along the axis; false: not such a move.
  bool CouperLong(const Trajet& t, bool exterieur);
};

// The moves of one turning operation (x the radius, z the axis, mm) held against the part's
// section and what is left of the bar, which the operation's cutting moves then cut. The first
// fault: a cut deeper than `seuil` into the part, or a rapid into the part or into the bar.
// `exterieur`: the operation cuts outside (its cuts leave the bar above them).
std::optional<nc::Penetration> VerifierTournage(const SectionTournee* section, BarreEntamee* barre,
                                                const std::vector<nc::MouvementCN>& mouvements,
                                                bool exterieur, double seuil, double pas = 0.05);

// A feed of a turning insert whose edges (nc::FormeOutil, beyond the nose's round) go into the
// part deeper than `seuil` somewhere along it: the deepest, with where the tip stood.
std::optional<nc::Penetration> AretesDansLaPiece(const SectionTournee& section, const nc::MouvementCN& m,
                                                 const nc::FormeOutil& forme, bool exterieur, double seuil);

// The deepest point of a feed in what is left of the bar (BarreEntamee::Prise), when it takes
// more than `admise` (mm) there: profondeur what it takes, (x, z) where its tip stands.
std::optional<nc::Penetration> PriseDansLaBarre(const BarreEntamee& barre, const nc::MouvementCN& m, bool exterieur,
                                                double admise, double pas = 0.05);

// The most an outside feed takes in one pass (BarreEntamee::Prise) of what is left of the bar in
// front of the part's front face at `zFace` (mm); 0 when it keeps behind the face.
double PriseDevantLaFace(const BarreEntamee& barre, const nc::MouvementCN& m, double zFace, double pas = 0.05);

// The body of a boring bar: a cylinder of `diametre` along the axis behind its insert (towards the
// front, out of the bore), its own axis `deport` from the insert's tip towards the lathe's axis,
// from `debut` to `fin` behind the tip (mm). From the tool's record: its body diameter
// (`DiamCorps`), the tip standing its radial gauge (`JaugeX`) off the body's axis (at least the
// body's radius: the tip cannot stand inside its own body), the body running from the tip out
// to the tool's length out of its holder (`LongOutil`, else `LongTotale`; unknown: on out of
// the part). Unknown (connu false) without a body diameter.
struct CorpsOutil {
  bool connu = false;
  double diametre = 0, deport = 0, debut = 0, fin = 0;
};
CorpsOutil CorpsDe(const ModeleOutil& o);

// A move of an inside tool whose body (CorpsOutil) goes farther from the lathe's axis than the
// part's inner radius somewhere along it, by more than `seuil`: the deepest, the tip's place and
// the wall's. The body about its own axis reaches |r - deport| + diametre / 2 from the lathe's
// axis, on the tip's side or, where its axis has passed the lathe's, on the other: the bore's
// wall there is the part's inner radius, the same all round.
std::optional<nc::Penetration> CorpsDansLaPiece(const SectionTournee& section, const nc::MouvementCN& m,
                                                const CorpsOutil& corps, double seuil);

// The check of the turning phases: the part is the entity's component, the bar the stock the
// phase declares for it. Where they come from is given: the assembly (the host), or fixed
// shapes (tests).
class ControleTournage {
public:
  using SourceSection = std::function<std::shared_ptr<const SectionTournee>(const std::string& composant)>;
  using SourceBarre = std::function<std::optional<Barre>(const ModeleDocument& doc, const std::string& composant)>;
  ControleTournage(SourceSection sections, SourceBarre barres);
  // From the components of the assembly the function gives, as placed there.
  explicit ControleTournage(std::function<std::shared_ptr<cad::AssemblyDoc>()> assemblage);
  void DebutProgramme(const ModeleDocument& doc);
  std::optional<nc::Penetration> Controler(const ModeleDocument& doc, const ModeleOperation& op,
                                           const std::vector<nc::MouvementCN>& mouvements);
  // Once the program's operations are all checked: the stub of bar left in front of each part's
  // front face, where its operations turned the bar down (more than kBrutLaisse under the bar's
  // radius) and none faced it (more than kBrutLaisse over the face's inner edge), over
  // kLongueurLaissee of the layer at least (a nose's round is no face left). Then each stretch
  // of the part's outside, kLongueurLaissee long at least, that stands more than kBrutLaisse
  // under the bar where the bar is left whole, when the program roughs or finishes a profile of
  // the part's outside: the diameters it left at the bar's.
  std::vector<nc::BrutLaisse> BarreLaissee(const ModeleDocument& doc);
  // The faults an operation of `entite` cut with `outil` shows on its own moves, before it is
  // coded, as Controler finds them: a profile roughed or finished from behind the bar's back
  // (the chuck's side), a feed whose tip, insert edges or boring bar body go into the part. What
  // depends on the operations coded before it (the bar they left) is not judged.
  std::optional<nc::Penetration> ControlerTrajet(const ModeleDocument& doc, const ModeleEntite& entite,
                                                 const ModeleOperation& op, const ModeleOutil* outil,
                                                 const std::vector<nc::MouvementCN>& mouvements);
  static constexpr double kBrutLaisse = 0.2, kLongueurLaissee = 0.5;
  // What a feed may take of the bar over its operation's figure (mm).
  static constexpr double kTolerancePrise = 0.1;
  // The most a finishing takes of the bar's own allowance over the part where nothing roughed it
  // (mm), when its tool gives no maximum depth of cut of its own.
  static constexpr double kFinitionSansEbauche = 1.0;
  // What a finishing may take of the bar in one pass (mm): the allowance the roughings before it
  // left (surepaisseur), or, where the part's section is known, the bar nothing roughed up to the
  // tool's maximum depth of cut (passeOutil, its ApMaxi; kFinitionSansEbauche where it gives
  // none), a hair more.
  static double PriseFinition(const SectionTournee* section, double surepaisseur, double passeOutil = 0);

private:
  SourceSection sourceSection_;
  SourceBarre sourceBarre_;
  std::map<std::string, std::shared_ptr<const SectionTournee>> sections_;
  std::map<std::string, std::shared_ptr<BarreEntamee>> barres_;
  // The components whose outside profile the program roughs or finishes.
  std::set<std::string> profils_;
  // For each component, the largest allowance (mm, across the axis plus along it) the program's
  // roughings so far left for a finishing to take; a finishing may take the bar's own allowance
  // over the part too (its radius over the part's widest, its face in front of the part's).
  std::map<std::string, double> surepaisseurs_;
  // For each component, the larger of the allowances across the axis and along it that its
  // roughings so far left.
  std::map<std::string, double> surepEbauche_;
  // For each component, the most a finishing after its roughing took in one pass of the bar still
  // standing in front of the part's front face, beyond what the roughing left it.
  std::map<std::string, double> priseDevant_;
  Brouillon brouillon_;
  const SectionTournee* Section(const std::string& nom);
  BarreEntamee* BarreDe(const ModeleDocument& doc, const std::string& nom);
};

// The same as an installable check of the generator (for tests; the host's goes through
// ControleAssemblage, which holds milling and turning alike).
std::shared_ptr<nc::ControleCoupe> ControleDeTournage(std::shared_ptr<ControleTournage> c);

// Whether the document's current phase is a turning phase.
bool PhaseTournage(const ModeleDocument& doc);

// Two component names equal without regard to case.
bool MemeNom(const std::string& a, const std::string& b);

// The solid of the component `nom` of the assembly (its path, or its name in any case) and its
// placement there; false when there is none.
bool SolideDuComposant(const std::shared_ptr<cad::AssemblyDoc>& a, const std::string& nom, TopoDS_Shape& forme,
                       std::vector<double>& placement);

}  // namespace gouge
