// The shipped turning example coded as ./run codes it, checked against the shaft of the
// assembly beside it, then its program run through rs274 as a lathe runs it and held against the
// shaft's section and the bar.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/job.h"
#include "app/tests/rs274_check.h"
#include "app/tests/turning_hold.h"
#include "cad/cad.h"
#include "model/modele.h"
#include "nccode/controle/ControleGouge.h"
#include "runtime/msgbox.h"

namespace fs = std::filesystem;

// The whole profile roughed and finished to the part's back, the groove, thread and centre hole
// cut: no box. The program runs to its end, no motion in the shaft's section worked by hand (the
// centre hole's Ø4 5 deep to its 118° point, the chamfer, Ø20, shoulder and round, Ø40, the
// groove Ø34 from Z-24 to Z-27, Ø40 to the back at Z-60; the round's chord inside its arc) nor any
// rapid in the Ø42 bar, from 1 in front of the face, where the feeds have not cut.
TEST(ExempleTournage, CodedItsProgramRunsClearOfTheShaftAndTheBar) {
  RS274_REQUIRE_OR_SKIP();
  const fs::path dir = fs::temp_directory_path() / ("example turning " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string exemples = std::string(ARDEL_SOURCE_DIR) + "/examples/";
  auto d = std::make_shared<ModeleDocument>();
  d->Charger(exemples + "exemple_tournage.Vek");
  app::Messages messages;
  app::Recalculer(*d, messages);
  cad::Application cao;
  int err = 0;
  auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(
      cao.OpenDoc3(exemples + "exemple_tournage.SLDASM", 2, true, false, false, true, err));
  ASSERT_TRUE(a) << cao.LastError();
  gouge::ControleInstalle controle(gouge::ControleAssemblage([a] { return a; }));
  {
    rt::MsgBoxRecorder boites;
    app::Coder(d, dir, "exemple_tournage", messages);
    for (const auto& b : boites.calls) ADD_FAILURE() << b.text;
  }
  for (const auto& m : messages.Prendre()) ADD_FAILURE() << m;
  ASSERT_TRUE(fs::exists(dir / "ARBRE.nc"));
  const turning_hold::Polygone section = {{0, -5 - 2 / std::tan(59 * M_PI / 180)}, {2, -5}, {2, 0}, {8, 0}, {10, -2},
                                          {10, -15}, {15, -15}, {20, -20}, {20, -24}, {17, -24}, {17, -27},
                                          {20, -27}, {20, -60}, {0, -60}};
  std::string faute;
  const auto mouvements = turning_hold::Rs274(dir, dir / "ARBRE.nc", exemples + "exemple_tournage.Vek", faute);
  EXPECT_EQ(faute, "");
  EXPECT_GT(mouvements.size(), 20u);
  for (const auto& f : turning_hold::Tenir(mouvements, section, 21, 1, -60)) ADD_FAILURE() << f;
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}
