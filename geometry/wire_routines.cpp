// The wire routines of the library: small helpers over the wire library's objects.
#include "geometry/wire_routines.h"

#include <vector>

#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace vektrajet {

// The radius is taken by reference but only read, so the caller's variable keeps its value.
std::shared_ptr<LintraAxis> CreeAxeZ(const LintraPointValue& centre, double& radius) {
  auto axis = std::make_shared<LintraAxis>();
  axis->Origin(centre.Value());
  axis->DirectionX = 0;
  axis->DirectionY = 0;
  axis->DirectionZ = 1;
  axis->Radius = radius;
  return axis;
}

std::shared_ptr<LintraPoint3D> CreePoint3D(double x, double y, double z) {
  auto p = std::make_shared<LintraPoint3D>();
  p->X = x;
  p->Y = y;
  p->Z = z;
  return p;
}

void CouleurWire(LintraWire& wire, double red, double green, double blue, double width) {
  const std::vector<double> colour{red, green, blue, 0};
  auto display = std::make_shared<LintraDisplay>();
  display->Color(colour);
  // With a zero or negative width the call is skipped and the new display object keeps its own
  // initial width.
  if (width > 0) display->Width(width);
  display->Tolerance(5e-05);
  wire.Display(display);
}

// The wire itself is translated first; its items are then fetched and walked from 1, empty entries
// being skipped. The same vector object serves both steps.
void DeplaceWire(LintraWire& wire, double dx, double dy, double dz) {
  try {
    const auto v = CreePoint3D(dx, dy, dz);
    wire.Translate(*v);
    const auto items = wire.Items();
    LintraMove mover;
    const int n = rt::CInt(static_cast<double>(mover.Count(items)));
    for (int i = 1; i <= n; ++i) {
      const auto item = mover.Item(items, i);
      if (!item) continue;
      const auto kind = item->ItemKind();
      // Only nested wires and curves move; other sub-items stay where they are.
      if (kind == LintraWireItem::Kind::SubWire || kind == LintraWireItem::Kind::SubCurve)
        item->Move(*v);
    }
  } catch (const rt::RuntimeError& e) {
    // Only rt::RuntimeError ends in a message box, so the caller gets no sign of the failure;
    // other exception types pass through.
    rt::ErrorBox("SetStdPlane", e.Description);
  }
}

}  // namespace vektrajet
