// Bar stop move: the stop comes to its position in front of the workpiece face, ending with a
// 1 mm move toward the face. Written in machine coordinates (ZX form), no tool.
#include "toolpath/ClassTraj.h"
#include "toolpath/turning_frame.h"

namespace vektrajet {

using namespace turning;

void ClassTraj::TButee(ModeleOperation& op, const rt::Values& geom, double Zmax) {
  RunStrategy(op, "Tracé de la trajectoire de mise en butée", [&] {
    const double xB = op.GardeAccoste / 1000;
    const double zB = (Zmax + op.GardeDegage) / 1000;

    // The entity's own marker record opens the path, so it carries the profile kind.
    ClassGeom cg;
    for (long i = 1; i <= 8; ++i) cg.Add(Val(geom, i));
    cg.AddVertex(0, xB, 0, zB + 0.001, 0, 0, 0, 0);
    cg.AddVertex(0, xB, 0, zB, 0, 0, 0, 0);

    auto wire = std::make_shared<LintraWire>();
    if (!CreeWire(cg, *wire)) WireFailed();
    auto path = NewPath(wire);
    op.FilTrajet = path;
    op.FilTrajet2 = path;
    rt::ValueCollection& c1 = rt::Obj(op.colTrajet);
    rt::ValueCollection& c2 = rt::Obj(op.colTrajet2);
    const rt::ValueCollection& v = rt::Obj(cg.colGeom);
    for (long i = 1; i <= v.Count(); ++i) {
      c1.Add(v.Item(i));
      c2.Add(v.Item(i));
    }
  });
}

}  // namespace vektrajet
