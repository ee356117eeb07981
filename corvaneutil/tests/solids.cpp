/*
 * Builds a box solid, passes its BinTools bytes to a new part as "Boss", then saves that part
 * under path and closes it by the same path.
 */
#include "solids.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BinTools.hxx>
#include <gp_Pnt.hxx>
#include <sstream>

namespace servicestest {

void SaveBoxPart(cad::Application& app, const std::string& path, double x0, double y0, double z0, double x1,
                 double y1, double z1) {
  std::ostringstream out(std::ios::binary);
  BinTools::Write(BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), gp_Pnt(x1, y1, z1)).Shape(), out);
  auto part = app.NewPart();
  part->SetSolid(out.str(), "Boss");
  part->SaveAs2(path, 0, false, true);
  app.CloseDocument(path);
}

}  // namespace servicestest
