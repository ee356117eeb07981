#pragma once
// The one table that maps an operation type code to its strategy of ClassTraj. The operation
// dialog and the recalculation of an entity's toolpaths both call it, so that they always
// compute the same toolpath for the same operation.

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/values.h"
#include "toolpath/floor_reach.h"

class ModeleDocument;
class ModeleOperation;
class ModeleOutil;

namespace vektrajet {

class ClassTraj;

enum class Strategie {
  Aucune,
  Deplacer,
  Surfacer,
  Contourner,
  Pocher,
  PocheOuverte,
  PocherHelice,
  PocherCirc,
  InterpolerTrou,
  InterpolerHelice,
  Percer,
  TButee,
  TCharioter,
  TDresser,
  TTronconner,
  TPercer,
  TEbaucher,
  TFinir,
  TPocherR,
  TPocherF,
  TDefoncer1,
  TDefoncerR,
  TDefoncerF,
  TFinirGR,
  TFinirGF,
  TFileter,
};

// The strategy of a type code (Aucune for the codes that get none).
Strategie StrategieDuType(int typoper);
// Whether the strategy of this operation type reads the part's material about its path
// (ContexteCalcul::MatiereAutour): face milling, contours, closed and open pockets.
bool LitLaMatiere(int typoper);

// What the caller knows beyond the operation, its tool and the geometry.
struct ContexteCalcul {
  // Radius (m) of the hole that earlier operations of the entity already made (RayonBrut).
  double rayonBrut = 0;
  // The six values of the machined component's extreme box, in the order the assembly
  // services give them; face milling of the box (TypeEbauche 2) takes values 1, 2, 4 and 5.
  std::array<double, 6> extremesComp{};
  // Turning: highest and lowest Z of the workpiece and the stock diameter (mm).
  double ZMaxiPiece = 0;
  double ZMiniPiece = 0;
  double DiamBrut = 0;
  // The bar's allowance in front of the part (mm): its front face stands this far before ZMaxiPiece.
  double SurepZpBrut = 0;
  // Turning: the part's outside radius (mm) at a Z (mm), 0 beside it; empty when not known.
  std::function<double(double)> RayonPiece;
  // Milling: whether the part's material stands higher than z within rayon of (x, y) (mm, the
  // toolpath's frame); empty when the part is not known. A facing's passes run on past the
  // face only as far as their cutter stays clear of it; an open contour's ends are drawn back
  // to where its tool stands clear, their run-ons and leads kept clear.
  std::function<bool(double x, double y, double rayon, double z)> MatiereAutour;
  // The name of an earlier clearing operation of the entity whose toolpath failed ("" when
  // none): what finishes after it (the floor, the pocket's walls) is refused, not computed.
  std::string ebaucheEchouee;
  // Why that clearing failed (the reason CalculerTrajet gave for it): its refusal names it, so
  // that the user reads why the finishing was not computed either.
  std::string motifEbauche;
  // The diameter (mm) of the tool with which a later operation of the entity finishes its walls
  // (DiametreDeFinition; 0 when none does): a round picked alone is made by that finishing, and
  // an operation before it that is refused for that round is refused for it.
  double diametreFinition = 0;
  // The work origin's shift of the operation (mm: its DecalX, DecalY and DecalZ, as the coder
  // takes them off the toolpath's coordinates), so that a warning names places as the program does.
  double origineX = 0, origineY = 0, origineZ = 0;
  // Milling, a floor's clearing and its walls' contour (an entity of kind 3 or 4): whether the
  // tool as held stands clear along a move of its tip (floor_reach.h), of the part and of the
  // stock still standing; empty when not known. The path is cut where it does not, and each
  // move kept is given to `TenuCoupe` (when set), which lowers that stock.
  TenuLibreLeLong TenuLibre;
  CoupeGardee TenuCoupe;
  // Where given: what that cut left of the floor.
  PorteeCoupee* portee = nullptr;
  // A contour run further off some walls of its outline than off others: how much further off each
  // (mm, one per wall of ParoisDuContour, in its order); empty: as its allowance says along all.
  std::vector<double> elargiParParoi;
};

// Sets ctx's work origin shift from the document's origin of op (none found: 0).
void OrigineDuCalcul(const ModeleDocument& doc, const ModeleOperation& op, ContexteCalcul& ctx);

// A pocket's clearing (roughing, zigzag roughing, open pocket), which later operations of the
// entity finish; and those finishing operations (the floor, the pocket's walls).
bool EbaucheDePoche(int typoper);
bool FinitApresEbauche(int typoper);
// An operation whose failure leaves what comes after it in the entity with more than it can
// take: a pocket's clearing (`typeAvant`, its type code before the strategy ran, which an
// open pocket's fallback turns into a contour), or a contour that leaves an allowance on the
// walls for a finishing contour.
bool EbaucheDeLEntite(int typeAvant, const ModeleOperation& op);

// An operation that finishes an entity's walls to their size: a contour or a pocket's finishing
// that leaves no allowance on them.
bool FinitLesParois(const ModeleOperation& op);
// The diameter (mm) of the tool of the last operation of an entity (its operations in order,
// each with its tool's diameter) that finishes its walls; 0 when none does.
double DiametreDeFinition(const std::vector<std::pair<const ModeleOperation*, double>>& operations);

// Before a strategy runs: Etat 0, both toolpath collections emptied, no toolpath objects.
void PreparerOperation(ModeleOperation& op);

// Calls the strategy of op's type code through traj with the document's current geometry,
// the operation's tool and diam, the tool diameter (mm) the caller holds for the line.
// Returns the strategy called. Raises only when face milling of the component box finds a
// current geometry shorter than one record and a vertex.
// Every failure is told: when the strategy leaves Etat non-zero without having shown a box,
// a refusal titled with the operation and its entity says that no toolpath was computed.
// `motif`, when given, receives the reason of a failure ("" on success): the text of the last
// box shown while the strategy ran (its step and the error, or its refusal).
Strategie CalculerTrajet(ClassTraj& traj, ModeleOperation& op, const rt::Values& geom,
                         ModeleOutil& out, double diam, const ContexteCalcul& ctx,
                         std::string* motif = nullptr);

// One line of the failure report: the entity, the operation and the reason on one line
// ("POCHE OUVERTE - POCHE EBAUCHE : TRAJECTOIRE D'EBAUCHE VIDE - Opération non traitée").
std::string LigneEchec(const std::string& nomEU, const std::string& nomOper, const std::string& motif);

// The diameter passed to InterpolerTrou for type 55: the effective diameter of the pointed tool.
double DiametreChanfreinTrou(const ModeleOutil& out);

// After a computation pass: tells the user how many operations have no valid toolpath
// (nothing when n is 0), followed by one line per failed operation (LigneEchec) when given.
void SignalerEchecs(int n, const std::vector<std::string>& lignes = {});

// One earlier operation line of the entity, as RayonBrut reads it.
struct LigneTrou {
  int Typoper = 0;
  int NumCyl = 0;
  // The Diametre of the line's tool; outilTrouve false when the line's tool is not found.
  bool outilTrouve = true;
  double DiametreOutil = 0;
  double Diam = 0;     // mm
  double SurepXY = 0;  // mm
};

// Radius (m) of the widest hole made by the earlier lines whose cylinder number is not below
// numCyl: drilling lines by their tool's diameter, circular pockets and helical interpolations
// by Diam - 2 SurepXY; 0 when there is none.
double RayonBrut(const std::vector<LigneTrou>& precedentes, int numCyl);

}  // namespace vektrajet
