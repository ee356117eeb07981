#pragma once
// The face selection and sketch reading as the snap-in commands reach them: created new for
// each use through the registry (kClasRfSelProgId).
#include <memory>
#include <string>
#include <vector>

#include "host/ClassRegistry.h"

namespace cad {
class ModelDoc;
class Sketch;
}  // namespace cad
namespace host {
class IDMAddIns;
}

inline constexpr const char* kClasRfSelProgId = "VekForme.ClasRfSel";

class ClasRfSel : public host::Creatable {
public:
  std::string phase;    // the phase type letter ("F", "T")
  short TypeEU0 = 0;    // 0 a new selection, else the entity kind to recognise again
  std::string NomComp;  // the entity's component (TypeEU0 not 0)
  // Recognised again (TypeEU0 not 0): the turning profile's direction the entity was written
  // with (101 or 102 for an outside profile; 0 none), which the faces alone, none of them the
  // one picked, cannot tell.
  short SensProfil0 = 0;

  // Recognises the selected faces (TypeEU0 0) or the named faces of NomComp and writes the
  // result into the CAM document's current geometry; false when nothing was written.
  virtual bool SelectFace(const std::shared_ptr<cad::ModelDoc>& doc, const std::shared_ptr<host::IDMAddIns>& addIns) = 0;
  // The sketch as profile records (8 values a record, from 0); false when it cannot be read.
  virtual bool SelectEsquisse(const std::shared_ptr<cad::Sketch>& sketch, std::vector<double>& records) = 0;
};
