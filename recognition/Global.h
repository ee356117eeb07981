#pragma once
// Shared recognition state (one per thread) and the services every recogniser calls:
// entity names, frame changes, the selection display, lookups by name, and the analyses
// of faces and edges met while walking from face to face.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "recognition/RfRecords.h"
#include "runtime/collection.h"

namespace cad {
class Component;
class PartDoc;
class Edge;
class Surface;
}  // namespace cad

namespace forme {

class ClassRfEsq;  // sketch segment record, kept by the sketch reader

using ColFaces = rt::Collection<RfFace>;

// One set per thread, created empty on first use.
struct RecognitionState {
  RecognitionState() = default;
  RecognitionState(const RecognitionState&) = delete;
  RecognitionState& operator=(const RecognitionState&) = delete;

  ColFaces colFacesSel;
  ColFaces colParois;
  ColFaces colFond;
  ColFaces colParoisFond;
  ColFaces colParoisContour;
  ColFaces colRaccords;
  ColFaces colCoin;
  ColFaces colTrous;
  rt::Collection<std::shared_ptr<ClassRfEsq>> colSegments;
  rt::Collection<std::shared_ptr<void>> colProfilsEsq;
  rt::Collection<std::shared_ptr<ClassRfEsq>> colTextes;
  std::int16_t EtatLecture = 0;
  std::int32_t NumNomFace = 0;
  std::int16_t NumProfil = 0;
  double ZFond = 0;
  double ZHautMin = 0;
  std::vector<double> XformComposant;
  std::string PhaseSel;
  double TolApprox = 0.0005;
  double LongMinApprox = 0.002;
  std::int16_t ModeApprox = 0;  // 0 arcs, 1 segments
  std::string NomFaceDebut;     // the face last put at the front of a turning chain
  std::weak_ptr<cad::PartDoc> Piece;  // the part document of the faces being recognised
  // The warning of the last profiles written for walls contoured alone whose cut stops above the
  // foot of one of them, "" when each is cut down to its foot.
  std::string PiedNonAtteint;
  // The faces that entities of the current phase already machine, each with the name of the
  // first entity that holds it: the selection dialog asks before adding one of them.
  std::map<std::string, std::string> EntitesDesFaces;
  // The face picked alone when it is a concave upright round (an inner corner) that walls
  // contoured alone take in, and its radius (metres): a cutter of a wider radius runs past it
  // and never touches it. Empty and 0 otherwise.
  std::string NomCongeChoisi;
  double RayonCongeChoisi = 0;
  // The last floor analysed meets its walls only across rounds at its foot, never a wall
  // itself: its own outline, inside the rounds, is what a flat cutter clears down to it.
  bool FondEntreConges = false;

  // Second names of the same storage.
  ColFaces& colface = colFacesSel;
  ColFaces& colParoisCont = colParois;
  ColFaces& colBoucle = colParoisContour;
  ColFaces& colRaccord = colRaccords;
  ColFaces& coltrou = colTrous;
  ColFaces& colfond = colFond;
  rt::Collection<std::shared_ptr<ClassRfEsq>>& coltexte = colTextes;
  double& ZPalier = ZHautMin;
  std::string& PhaseCour = PhaseSel;
  double& TolSpline = TolApprox;
  double& LongMinSpline = LongMinApprox;

  // Empties the seven face collections, as a new selection does.
  void ClearFaces();
};

RecognitionState& Global();

// ---- services ------------------------------------------------------------------------------

std::string NommeFace(const std::shared_ptr<cad::Face>& face, const std::shared_ptr<cad::PartDoc>& doc);
void TransVecteurPG(const std::vector<double>& dir, ClassRfVect& v);
void TransVecteurGP(double x, double y, double z, ClassRfVect& v);
void TransPointGP(double x, double y, double z, ClassRfPoint& p);
void AfficheSelection(const std::shared_ptr<cad::ModelDoc>& doc, const std::shared_ptr<cad::Component>& comp);
int FaceDejaSelectionnee(const std::string& name);
int ParoiDeFond(const std::string& name);

// A part-frame point in the general frame (UtilGeom.Transformer, flag 0); no trap.
ClassRfPoint VersGeneral(double x, double y, double z);
// An edge sampled by UtilGeom.Discretiser: x, y, z in turn, part frame.
std::vector<double> DiscretiserArete(const std::shared_ptr<cad::Edge>& edge, double tol1, double tol2);

// ---- face and edge analyses ----------------------------------------------------------------

std::shared_ptr<cad::Face> FaceAdjacente(const std::shared_ptr<cad::Face>& face, const std::shared_ptr<cad::Edge>& edge);
int SurfacesCoaxialesG(const std::shared_ptr<cad::Surface>& s1, const std::shared_ptr<cad::Surface>& s2);
int PositionRelative(const std::shared_ptr<cad::Face>& f1, const std::shared_ptr<cad::Face>& f2,
                     const std::shared_ptr<cad::Edge>& e);
inline int PositionRelativeFaces(const std::shared_ptr<cad::Face>& f1, const std::shared_ptr<cad::Face>& f2,
                                 const std::shared_ptr<cad::Edge>& e) {
  return PositionRelative(f1, f2, e);
}
// True when `autre` meets the plane face `plan` tangentially along e and folds back under it: a
// knife edge, the plane's material and the face's meeting in a wedge that comes to nothing there
// (a round tangent to a floor from below, the floor's edge over the cavity the round bounds).
bool LameSousPlan(const std::shared_ptr<cad::Face>& plan, const std::shared_ptr<cad::Face>& autre,
                  const std::shared_ptr<cad::Edge>& e);
bool AnalyseArete(const std::shared_ptr<cad::Edge>& e, ClassRfPoint& P1, ClassRfPoint& P2);
bool AnalyseAreteRevolution(const std::shared_ptr<cad::Edge>& e, const std::shared_ptr<cad::Face>& f, ClassRfPoint& P1,
                            ClassRfPoint& P2, ClassRfPoint& C, ClassRfPoint& X);
// How low a wall standing over the bottom at zFond (general frame) is finished: down to the
// bottom, or, when its foot meets a concave round (a fillet between the wall and the bottom
// below it) and not the bottom itself, down to that foot, its lowest edge, where the round
// begins.
double BasDeParoi(const std::shared_ptr<cad::Face>& paroi, const std::shared_ptr<cad::PartDoc>& part, double zFond);

// ---- recognisers ---------------------------------------------------------------------------

// Bottom (SelectionFond).
int AnalyseFond(const RfFace& fond, const std::shared_ptr<cad::PartDoc>& part, int etatParois);
// A picked floor's draft walls behind its rounds go to `pentes` (etat: the walls' state).
void AnalyseRaccordFond(const RfFace& raccord, const std::shared_ptr<cad::PartDoc>& part, bool exterieur,
                        std::int16_t etat = 0, std::vector<RfFace>* pentes = nullptr);
void TraitementParoi(const RfFace& paroi, const std::shared_ptr<cad::PartDoc>& part);
void InitParoiSuivante(const RfFace& rec, const std::shared_ptr<cad::Face>& n, const std::shared_ptr<cad::Edge>& edge,
                       const std::shared_ptr<cad::PartDoc>& part, double x, double y, double z, bool suivante,
                       const RfFace& w);
bool TrouveEdge(const std::shared_ptr<cad::Edge>& edge, const ClassRfPoint& P, const ClassRfPoint& Q);
void MemoriseArete(const std::shared_ptr<cad::Face>& face, const std::shared_ptr<cad::Edge>& edge, const RfFace& rec);

// Holes (SelectionTrou).
std::int16_t AnalyseTrou(const RfFace& face, const std::shared_ptr<cad::PartDoc>& part);
std::int16_t VerifGorge(const std::string& name);
std::int16_t SurfacesCoaxialesTrou(const std::vector<double>& axe, const std::shared_ptr<cad::Surface>& surface);
bool AnalyseSurfaceRevolution(const RfFace& rec, const std::shared_ptr<cad::Face>& face);
void AjoutFondsPlats(const std::shared_ptr<cad::PartDoc>& part, std::int16_t code);
void EnchainementFacesTrou();

// Walls (SelectionParoi).
std::int16_t AnalyseParois(const RfFace& face, const std::shared_ptr<cad::PartDoc>& part);
int RechercheFond(const RfFace& face, const std::shared_ptr<cad::PartDoc>& part, const RfFace& fond);
int InitParoiVoisine(const RfFace& rec, const std::shared_ptr<cad::Face>& adj, const std::shared_ptr<cad::PartDoc>& part,
                     bool suivante, double x, double y, const RfFace& cur);
int ParoiExiste(const std::string& name);
void AjouteParoiPlaneSuivante(const RfFace& rec, const std::shared_ptr<cad::PartDoc>& part);
void AjouteParoiPlanePrecedente(const RfFace& rec, const std::shared_ptr<cad::PartDoc>& part);
void AjouteParoiCylSuivante(const RfFace& rec, const std::shared_ptr<cad::PartDoc>& part);
void AjouteParoiCylPrecedente(const RfFace& rec, const std::shared_ptr<cad::PartDoc>& part);
// The chain being built by the wall walk (per thread).
ColFaces& colChaineParois();

// Turning profiles (SelectionRevolution).
std::int16_t AnalyseRevolution(const RfFace& rec, const std::shared_ptr<cad::PartDoc>& doc);
void ZExtremesComposant(const std::shared_ptr<cad::PartDoc>& doc, double& ZMin, double& ZMax);
bool AnalyseFace(const RfFace& rec, const std::shared_ptr<cad::Face>& face, const std::shared_ptr<cad::PartDoc>& doc,
                 double Rayon);
bool AretesCompatibles(const std::shared_ptr<cad::Face>& face);
void ExtremesFaceRevolution(const std::shared_ptr<cad::Face>& face, const RfFace& rec,
                            const std::shared_ptr<cad::PartDoc>& doc, double Rayon);
bool QuadranTore(const RfFace& rec, const std::shared_ptr<cad::Face>& face, RfFace& q1, RfFace& q2);

// Holes along an axis other than Z (SelectionTrouXY).
std::int16_t AnalyseTrouXY(const RfFace& rec, const std::shared_ptr<cad::PartDoc>& doc);
namespace trouxy {
std::int16_t VerificationGorge(const std::string& name);
std::int16_t SurfacesCoaxiales(const std::vector<double>& axe, const std::shared_ptr<cad::Surface>& surface);
bool AnalyseSurfaceRevolution(const RfFace& rec, const std::shared_ptr<cad::Face>& face);
void AjoutFondsPlats(const std::shared_ptr<cad::PartDoc>& doc, std::int16_t kind);
void EnchainementFacesTrou();
}  // namespace trouxy

}  // namespace forme
