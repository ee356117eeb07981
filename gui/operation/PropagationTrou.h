#pragma once
// The like-hole search that confirming with "Appliquer aux autres trous" relies on. The
// selection class (kClasRfSelProgId) provides it when it implements this interface too; a
// class without it finds no like hole.
#include <memory>

namespace cad {
class ModelDoc;
}
namespace host {
class IDMAddIns;
}

class IPropagationTrou {
public:
  virtual ~IPropagationTrou() = default;
  // True when like holes of the entity's hole were found; the CAM document's current geometry
  // then holds, hole after hole, the hole's face names (texts) and its profile values.
  virtual bool ProPagAutreTrou(const std::shared_ptr<cad::ModelDoc>& ass,
                               const std::shared_ptr<host::IDMAddIns>& padin) = 0;
};
