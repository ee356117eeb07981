#pragma once
// The check of each coded operation against the finished part (and, in turning, the bar).
//
// While an operation is coded, every block that moves the tool is recorded as a move of the
// tool in the phase's frame (millimetres: the program's values plus the work origin's
// offsets, the frame the toolpaths are computed in). Once the operation is written, the moves
// go to the installed check; a check that finds the tool in the part refuses the operation,
// and with it the program. The generator knows nothing of the part's solid: the check is
// installed by a layer that reaches the CAD host (nccode/controle), as the input dialogs are.
// Without a check installed nothing is recorded.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/values.h"

class ModeleDocument;
class ModeleOperation;

namespace nc {

// One move of the tool's tip, in millimetres, phase frame. Arcs turn about (cx, cy) in the XY
// plane, counter-clockwise for sens 1, clockwise for -1, their Z going linearly from start to
// end (a helix). In a turning phase x is the radius (the program's X over the X factor), y is
// 0, and an arc's centre is (cx the radius, cy the Z).
struct MouvementCN {
  bool rapide = false;
  double x0 = 0, y0 = 0, z0 = 0;
  double x1 = 0, y1 = 0, z1 = 0;
  int sens = 0;  // 0 straight, 1 or -1 arc
  double cx = 0, cy = 0;
  int tours = 0;  // whole turns of a helix besides its sweep from start to end
  std::string bloc;  // the NC block that makes the move
  // A feed the coder wrote in place of a rapid that would have gone into the stock: made
  // before the radius compensation starts, by the tool's centre as written.
  bool auLieuDeRapide = false;
  // A block of a turning roughing cycle's contour: the control never cuts it as written, but
  // runs it shifted by the cycle's allowances (mm; x on the radius, z along the axis).
  bool contourCycle = false;
  double decalageX = 0, decalageZ = 0;
};

// What the check found: the first move whose tool goes into the part more than the check
// allows, and how deep.
struct Penetration {
  std::size_t mouvement = 0;  // index in the moves given
  double profondeur = 0;      // mm
  bool matiere = false;       // into stock still to be removed, not into the finished part
  // A thread cut into bar not yet turned to its diameter (profondeur: how deep it cuts it).
  bool nonTourne = false;
  // A roughing started under the bar's skin (profondeur: the ring of bar its passes leave above
  // them; x, z where it starts).
  bool anneau = false;
  // A profile turned from behind the part, where the bar is held (x, z where it starts).
  bool mandrin = false;
  // The insert's cutting edge (1) or trailing edge (2) in the part, its tip clear of it
  // (x, z where the tip stands).
  int arete = 0;
  // A roughing whose contour starts behind a higher stretch of the part in front of it (outside;
  // nearer the axis for a bore): the cycle goes through that stretch to reach its start. Its
  // start (rDepart, zDepart) and the part's farthest point in front of it (rDevant, zDevant), mm.
  bool devant = false;
  double rDepart = 0, zDepart = 0, rDevant = 0, zDevant = 0;
  // With `devant`: nothing of the part behind the start stands as high (as near the axis for a
  // bore): that stretch is the part's highest from this end, and the faces behind it are out of
  // an insert's reach from the front.
  bool autreBout = false;
  // A hole on the axis whose mouth is at the part's back (the chuck's side), solid part in front
  // of it on the axis: the drill would go through the part to reach it.
  bool trouMandrin = false;
  // A turning feed that takes more of the bar still standing than its operation may (a roughing
  // its depth of cut, a finishing the allowance left for it): profondeur is what it takes,
  // admise what it may (mm).
  bool prise = false;
  double admise = 0;
  // With `prise`, a finishing's: the tool's own maximum depth of cut that bounds what it takes of
  // a bar nothing roughed (mm); 0 when the tool gives none and the default bounds it.
  double passeOutil = 0;
  // A boring bar whose body (diamCorps, mm) strikes the bore's wall: profondeur is how far it
  // enters; (rParoi, zParoi) the wall's radius and z where it goes deepest.
  bool corps = false;
  double diamCorps = 0, rParoi = 0, zParoi = 0;
  // A bore's roughing or finishing whose cuts go into the bar where nothing has opened it (no
  // drilling, no smaller bore before it): the bar is solid to its axis there. profondeur is the
  // length of solid bar it reaches along the axis, from zPlein0 back to zPlein1; diamAlesage the
  // widest it cuts there (mm).
  bool plein = false;
  double zPlein0 = 0, zPlein1 = 0, diamAlesage = 0;
  // With `prise`: a bore's roughing cycle whose first pass, from its start, takes more of the
  // bore as it stands than its depth of cut (its start rDepart not in the opened bore, rOuvert).
  bool alesage = false;
  double rOuvert = 0;
  // With `alesage`: the radial clearance (mm) that starts the cycle in the opened bore, where its
  // first pass takes no more than its depth of cut; 0 when none does.
  double gardeVoulue = 0;
  // A roughing coded in a phase that declares no bar for its part (x, z where its first cut
  // starts).
  bool sansBarre = false;
  // Where the tool's tip stands where it goes deepest (mm, the frame of the moves), when the
  // check says.
  bool place = false;
  double x = 0, y = 0, z = 0;
  // The tool as it is held (its body, its holder above its flutes): a piece of it in the part
  // (Tenu::Piece) or in the stock still uncut (Tenu::Brut), `profondeur` how deep; or its
  // flutes taking more of the stock above its end than the operation's pass (Tenu::Passe),
  // `profondeur` the height of stock they meet; or a plunge sinking its flutes in stock still
  // uncut deeper than they reach (Tenu::Goujures), `profondeur` the height of stock standing
  // over its end, `longueurUtile` how far up they reach.
  enum class Tenu { Non, Piece, Brut, Passe, Goujures } tenu = Tenu::Non;
  std::string troncon{};   // the piece that enters, as a refusal names it ("le nez du porte-outil (Ø16)")
  int genreTroncon = 0;    // its kind (TronconOutil::Genre)
  double horsBroche = 0;   // the tool's length out of its holder (mm)
  // The length out of the holder, or the useful length where its body enters, that would keep
  // it out along the operation (mm; 0: not known).
  double horsBrocheVoulue = 0, utileVoulue = 0;
  bool atteint = false;    // zAtteint is known
  double zAtteint = 0;     // the lowest the tip can go along that move, the held tool clear (frame of the moves)
  double passe = 0;        // Tenu::Passe: the pass allowed (mm)
  double longueurUtile = 0; // Tenu::Goujures: the tool's useful length (mm)
};

// The bar a turning program leaves standing in front of the part's front face, never faced
// (mm, the phase's frame): from the bar's face z0 back to the part's z1, turned down to
// rayonBarre at most. Or (diametre) a stretch of the part's outside, from z0 back to z1, that
// no operation turned: the bar stands there at its own radius rayonBarre over the part's
// rayonPiece.
struct BrutLaisse {
  double z0 = 0, z1 = 0, rayonBarre = 0;
  bool diametre = false;
  double rayonPiece = 0;
  // (diametre) The part stands higher in front of the stretch (its highest there rayonDevant) and
  // nowhere behind it as high: a profile widened to it from this end runs down the back of that
  // height, out of an insert's reach from the front. Turned from the other end.
  bool horsDAtteinte = false;
  double rayonDevant = 0;
  // (the front face) A finishing after a roughing run out in front of the face, through that
  // bar: the most it takes of it in one pass (mm), and the allowance the roughing left it
  // (surepaisseur, the larger of across the axis and along it); 0: none takes more than that.
  double priseFinition = 0, surepaisseur = 0;
};

class ControleCoupe {
public:
  virtual ~ControleCoupe() = default;
  // A new program of the document begins.
  virtual void DebutProgramme(const ModeleDocument& doc) { (void)doc; }
  // An operation of it begins: its moves follow one by one (MouvementBrut), in the program's
  // order, then all together (Controler).
  virtual void DebutOperation(const ModeleDocument& doc, const ModeleOperation& op) {
    (void)doc;
    (void)op;
  }
  // A move of the tool as it is made (its centre under radius compensation): a cutting move
  // cuts the stock of the phase; a rapid is held against the stock still uncut, and how deep it
  // goes into it is returned when that is more than the check allows.
  virtual std::optional<double> MouvementBrut(const MouvementCN& m) {
    (void)m;
    return std::nullopt;
  }
  // What the moves given to MouvementBrut since it was last asked did with the tool as it is
  // held: the first piece of it in the stock still uncut, or the first cut taking more than the
  // operation's pass (Penetration::tenu); asking forgets it.
  virtual std::optional<Penetration> TenuDansLeBrut() { return std::nullopt; }
  // The share (0 to 1, from its start) of a rapid about to be written that can stay a rapid:
  // down to a clearance over the stock still uncut; nothing when all of it keeps out of it.
  virtual std::optional<double> PartRapide(const MouvementCN& m) {
    (void)m;
    return std::nullopt;
  }
  // The height (mm, phase frame) the tool moves across at to keep clear of the stock of the
  // phase: its top where it stands highest, plus the operation's clearance over it; nothing
  // without a stock.
  virtual std::optional<double> HauteurSurBrut() { return std::nullopt; }
  // The moves of one operation as coded; nothing when they keep out of the part. An
  // operation the check cannot judge (no part found) is let through.
  virtual std::optional<Penetration> Controler(const ModeleDocument& doc,
                                               const ModeleOperation& op,
                                               const std::vector<MouvementCN>& mouvements) = 0;
  // Once every operation of a turning program is coded: the bar it leaves standing in front of
  // the part, and the part's diameters it leaves at the bar's (see BrutLaisse).
  virtual std::vector<BrutLaisse> BarreLaissee(const ModeleDocument& doc) {
    (void)doc;
    return {};
  }
};

// Operation types coded under radius compensation: colTrajet holds the contour that the
// control offsets, colTrajet2 the path of the tool's centre.
bool SousCompensation(int typoper);

// A toolpath collection (metres) as moves of the tool (mm, phase frame), every one a feed.
// Markers open pieces; a record's type and centre describe the element leaving its point (0
// line, 1 or -1 arc, 7 helix about its centre down its Hauteur per turn, which ends on the next
// point). `profils`, when given, gets where each profile's moves start (an overlap's piece
// continues its profile).
std::vector<MouvementCN> MouvementsCentre(const rt::ValueCollection& c,
                                          std::vector<std::size_t>* profils = nullptr);

// How a turning operation's refusal is written: at coding "NON CODEE", naming the block of the
// fault; when its toolpath is computed (the operation dialog, the recalculation) "NON TRAITEE",
// with no block yet. Positions in the program's frame: the radius times fx (2: the diameter the
// program writes) less dx, Z less dz (the shifts of the work origin, mm).
struct CadreRefusTournage {
  std::string nonFait = "NON CODEE";
  bool blocs = true;
  double fx = 1, dx = 0, dz = 0;
};
// The refusal of a turning operation whose moves (the check's frame) the check faulted with `p`:
// the fault, where, and what to do.
std::string RefusTournage(const ModeleOperation& op, const std::vector<MouvementCN>& mouvements, const Penetration& p,
                          const CadreRefusTournage& cadre);

// A depth in millimetres as the refusals write it (three decimals).
std::string TexteProfondeur(double mm);

// Where a tool cuts the part, as the refusals write it: "Position : X 25.3 Y 40 Z -10" (mm, to
// the thousandth, the system's number text).
std::string TextePosition(double x, double y, double z);
// The same for a point given in the frame the toolpaths are computed in (mm: the assembly, the
// part placed on its origin), written in the frame the program is written in: the origin's shift
// (`dx`, `dy`, `dz`, mm; the placement has turned the part onto the origin's axes) taken off,
// as the coder writes its blocks.
std::string TextePositionProgramme(double x, double y, double z, double dx, double dy, double dz);

// The line that ends the refusal of a toolpath cutting the finished part: what the user can do,
// the tool named by its diameter (`diametre` mm; 0 when unknown). A contour (type 15 or 16) runs
// round a profile that knows nothing of the material beside it (a wall picked alone, which
// the pocket's floor would give with its islands and other walls). A facing (type 12) cuts only
// material standing above its face, beside it within the tool's sweep. A contour of walls that
// stand on no floor (`sansFond`: an outer wall of the part) has no pocket floor to pick.
std::string QueFaireEntaille(double diametre, int typoper, bool sansFond = false);

// The toolpath `trajet` (profile record layout) runs round walls standing on no floor: its first
// profile's marker says the entity has none (its fourth value 1).
bool TrajetSansFond(const rt::ValueCollection& trajet);

// A refusal of the tool as held: its title for a piece above the flutes in the part or in the
// stock ("LE PORTE-OUTIL ENTRE DANS LA PIECE"), and its lines after the block: what enters, how
// deep, where (`position`: "\r\nPosition : …" or empty) and what to do, the tool named by its
// diameter (mm; 0 unknown), the lowest Z its tip reaches written less `dz` (the program's frame).
std::string TitreTenu(const Penetration& p);
std::string DetailTenu(const Penetration& p, double diametre, const std::string& position, double dz);

// Installs the check (nullptr removes it); returns the one it replaces.
std::shared_ptr<ControleCoupe> SetControleCoupe(std::shared_ptr<ControleCoupe> c);

// ---- used by the generator ----
// Recording is on from DebutOperation to FinOperation of an operation of a milling phase.
void DebutControle(const ModeleDocument& doc);
void DebutOperation(const ModeleDocument& doc, const ModeleOperation& op);
// The share of the rapid about to be written (from 8004-8006 to 8001-8003) that keeps out of
// the stock still uncut; nothing when all of it does, or when nothing is checked.
std::optional<double> PartRapide();
// The height (program frame, the work origin's Z) the tool moves across at to keep clear of the
// stock of the phase, with the operation's clearance; nothing without a stock, or when nothing
// is checked.
std::optional<double> HauteurSurBrut();
// The same for the operation `op` before it begins: the height a tool change brings its tool to
// (the tool stands there, wherever it is in plan, before the operation's first move).
std::optional<double> HauteurSurBrut(const ModeleDocument& doc, const ModeleOperation& op);
// The blocks written while this is on are feeds written in place of rapids (MouvementCN).
void AuLieuDeRapide(bool oui);
// While on, the blocks written are not recorded as moves: a cycle whose block stands for moves
// the control makes itself, recorded instead by its coder (EnregistrerMouvement).
void BlocsCycle(bool oui);
// While on, the turning blocks written are the contour of a roughing cycle, which the control
// shifts by dx (the radius) and dz (the axis), mm, as the cycle's block asks.
void ContourDeCycle(bool oui, double dx = 0, double dz = 0);
// The radius compensation is cancelled (the end of an operation, a new approach of it): the
// next move takes the tool's centre from where it stands off the programmed point onto it.
void AnnulationCompensation();
// After the last level of a contour left on a lead back into the point it was entered from: the
// point (program frame, X and Y) of a move to write under the compensation once the tool has
// risen, along the contour's first move, so that the control ends the lead where the levels
// went down (an inside corner) rather than one radius square to its end, where no level above
// went and stock still stands; nothing when the lead's end is clear. Asked once.
std::optional<std::pair<double, double>> SortieEnCoin();
// That move is written: the centre stands one radius beside its end until the cancel.
void SortieEnCoinFaite();
// Records the block just written (CalculTemps: 8004-8006 to 8001-8003, arc from 8084 and
// 8008-8009, rapid or not).
void EnregistrerBloc(bool rapide);
// Records a move that a cycle block makes without writing it (a drilling cycle's feed to the
// hole's bottom and its return).
void EnregistrerMouvement(bool rapide, double x0, double y0, double z0, double x1, double y1,
                          double z1);
// A cycle whose blocks take the tool to its start has those moves recorded before they are
// written: DebutBlocCycle marks where they begin, NommerParLeBloc (once the cycle is written)
// names them by the cycle's first block.
std::size_t DebutBlocCycle();
void NommerParLeBloc(std::size_t depuis);
// Ends the operation's recording and checks it: empty when sound (or when no check is
// installed), else the refusal's text naming the operation, the block and the depth.
std::string FinOperation(const ModeleDocument& doc, const ModeleOperation& op);

// The operations of the phase's tools left out because their toolpath was not computed
// without error (status not 0), one "entity operation" a line; empty when there are none.
std::string OperationsNonCodees(const ModeleDocument& doc);
// The operation's entity as those lines name it: its name, followed by " (k)" when other
// entities of the phase bear the same name, k its rank among them ("POCHE OUVERTE (2)").
std::string NomEntiteDistinct(const ModeleDocument& doc, const ModeleOperation& op);

// The warning for the bar a turning program leaves standing in front of the part's front face,
// the face named (Z in the program's frame); empty when it leaves none.
std::string AvertissementBarreLaissee(const ModeleDocument& doc);

}  // namespace nc
