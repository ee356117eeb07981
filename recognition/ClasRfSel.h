#pragma once
// The selection class of the shape library: reads the faces the user picked in the assembly,
// runs the recogniser that fits, lets the user widen or narrow the recognised faces in the
// selection dialog, and writes the confirmed geometry into the CAM document's current
// geometry. A stored machining entity is recognised again from its face names.

#include <cstdint>
#include <memory>
#include <string>

#include "recognition/ClasRfSelInterface.h"
#include "runtime/values.h"

class ModeleDocument;
namespace cad {
class ModelDoc;
class Component;
}  // namespace cad
namespace host {
class IDMAddIns;
}  // namespace host

namespace forme {

class ClassRfFace;

// The class the snap-in commands create by name (kClasRfSelProgId); its properties (`phase`,
// `TypeEU0`, `NomComp`) are the interface's.
class ClasRfSel : public ::ClasRfSel {
public:
  // The faces picked in `ass` (the assembly), written into the document of the host's
  // current context. No failure leaves the call: it shows its box and gives False.
  bool SelectFace(const std::shared_ptr<cad::ModelDoc>& ass,
                  const std::shared_ptr<host::IDMAddIns>& padin) override;
  // The sketch's profiles as profile records (model frame); False when it gives none.
  bool SelectEsquisse(const std::shared_ptr<cad::Sketch>& sketch, std::vector<double>& records) override;
  bool SelectFaceSuite(const std::shared_ptr<cad::ModelDoc>& ass, ModeleDocument& doc);
  // The picked hole of the current geometry applied to the like holes of NomComp: their
  // blocks replace it, nearest first from the picked hole. False when none was written.
  bool ProPagAutreTrou(const std::shared_ptr<cad::ModelDoc>& ass, const std::shared_ptr<host::IDMAddIns>& padin);
  static void ClassementTrous(rt::ValueCollection& geom, double X0, double Y0);

  // ---- the class's own operations (reachable for tests) ---------------------------------
  // Re-recognition of a stored entity from the face names in the current geometry.
  bool AnalyseSelection(const std::shared_ptr<cad::ModelDoc>& ass, ModeleDocument& doc);
  void LimitePropagationContour(const rt::Values& noms);
  bool FaceOriginale(const rt::Values& noms, const std::string& nom);
  void PropagationPoche();
  void LimitePropagationTrou();
  void LimitePropagationRevolution(const rt::Values& noms);

  // Writers into ModeleDocument.Geometrie.
  bool EcritureProfils(ModeleDocument& doc, std::int16_t kind);
  double VerificationSurface();
  bool EcritureTrou(ModeleDocument& doc, std::int16_t code, bool ajout);
  bool EcritureRevolution(ModeleDocument& doc, std::int16_t code);
  void EcritureElementTour(ModeleDocument& doc, const ClassRfFace& face, int c);
  void EcritureMarqueur(ModeleDocument& doc, std::int16_t kind, std::int16_t typeGeom, std::int16_t through,
                        double radius);
  void EcritureElement(ModeleDocument& doc, const ClassRfFace& face, double depth);
  void EcritureFinProfil(ModeleDocument& doc, const ClassRfFace& face, double depth);
  // Shows a current-geometry collection in message boxes, for checking.
  void AfficheGeometrie(const rt::Values& col);

private:
  bool SelectFaceSuiteCorps(const std::shared_ptr<cad::ModelDoc>& ass, ModeleDocument& doc);
};

// Fills the class registry with the classes of this library.
void RegisterVekForme();

}  // namespace forme
