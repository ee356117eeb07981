// The main job on the bundled milling example: every operation gets a valid toolpath, the
// program is written, and rs274 (when installed) runs it to the end with the tools' real
// radii, its motion on the toolpaths and clear of the part. Also the harness itself on a hand
// case: the tool table in inches and the compensated tool centre worked out by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/job.h"
#include "app/tests/rs274_check.h"
#include "runtime/textfile.h"

namespace fs = std::filesystem;

namespace {

// A folder of the test's own, removed whatever the test's outcome.
struct Dossier {
  explicit Dossier(const std::string& name)
      : p(fs::temp_directory_path() / ("ardel_" + name + "_" + std::to_string(getpid()))) {
    fs::remove_all(p);
    fs::create_directories(p);
  }
  ~Dossier() {
    std::error_code ec;
    fs::remove_all(p, ec);
  }
  fs::path p;
};

// A rectangle 50 x 40 contoured outside under G42 with a tool of diameter 10 mm from the
// table: the interpreter reads the table's D in inches, so 10 / 25.4 gives a tool centre 5 mm
// off the programmed line, rounded about the convex corner at (50, -10) with a radius of 5.
TEST(Rs274Check, ToolTableInInchesGivesTheRealRadius) {
  RS274_REQUIRE_OR_SKIP();
  const Dossier dossier("rs274_hand");
  const fs::path& dir = dossier.p;
  ModeleDocument d;
  auto t = std::make_shared<ModeleOutil>();
  t->IdOutil = 7;
  t->NumOutil = 1;
  t->Diametre = 10;
  d.Outils->Add(t);
  rs274_check::WriteToolTable(d, dir / "outils.tbl");
  const auto table = rt::ReadTextFile(dir / "outils.tbl");
  EXPECT_NE(table.find("T1 P1 Z0 D0.393700787"), std::string::npos) << table;
  {
    std::ofstream p(dir / "carre.ngc");
    p << "G17 G21 G40 G49 G80 G90 G94\nT1 M6\nG0 X-20 Y-20 Z5\nG1 Z0 F100\n"
         "G42 D1\nG1 X0 Y-10\nX50\nY30\nX0\nG40\nG0 Z5\nM2\n";
  }
  ASSERT_EQ(rs274_check::Run(dir / "carre.ngc", dir / "outils.tbl", dir, dir / "canon.txt",
                             dir / "log.txt"),
            0)
      << rt::ReadTextFile(dir / "log.txt");
  const auto motions = rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt"));
  // The feed along X runs 5 mm outside (right of travel, Y-15), the corner arc about
  // (50, -10) brings it to X55.
  bool side = false, corner = false, entry = false;
  for (const auto& m : motions) {
    if (m.kind == rs274_check::Motion::Feed && std::fabs(m.end.x - 50) < 1e-4 &&
        std::fabs(m.end.y + 15) < 1e-4)
      side = true;
    if (m.kind == rs274_check::Motion::Arc && std::fabs(m.centre.x - 50) < 1e-4 &&
        std::fabs(m.centre.y + 10) < 1e-4 && std::fabs(m.end.x - 55) < 1e-4 && m.rotation == 1)
      corner = true;
    if (m.switching && m.kind == rs274_check::Motion::Feed && entry == false) entry = true;
  }
  EXPECT_TRUE(side);
  EXPECT_TRUE(corner);
  EXPECT_TRUE(entry);  // the entry move is told apart
  // Samples of an arc stay on it.
  for (const auto& m : motions) {
    if (m.kind != rs274_check::Motion::Arc) continue;
    for (const auto& p : rs274_check::Sample(m, 0.25))
      EXPECT_NEAR(std::hypot(p.x - m.centre.x, p.y - m.centre.y), 5, 1e-3);
  }
}

// The plate is 20 mm thick and its holes run through: each Ø8.5 drilling reaches its full
// diameter below the bottom face (its point, 4.25 / tan 59° = 2.554 mm long, further down),
// and each M10 tap ends past the bottom face yet above the drill's cone.
TEST(ExampleJob, DrillingsRunThroughAndClearTheTaps) {
  auto d = std::make_shared<ModeleDocument>();
  d->Charger(std::string(ARDEL_SOURCE_DIR) + "/examples/exemple.Vek");
  app::Messages messages;
  app::Recalculer(*d, messages);
  auto Fond = [](const ModeleOperation& op) {
    double z = 0;
    const auto& v = op.colTrajet->raw();
    for (size_t i = 0; i + 8 <= v.size(); i += 8)
      if (v[i] > -2) z = std::min(z, v[i + 3] * 1000);
    return z;
  };
  const double pointe = 4.25 / std::tan(59 * M_PI / 180);
  std::map<long, double> plein;  // entity -> depth of the drill's full diameter
  int perces = 0, taraudes = 0;
  for (const auto& op : *d->Operations)
    if (op->Typoper == 40 || op->Typoper == 43) {
      ++perces;
      EXPECT_NEAR(Fond(*op), -20 - 4 - pointe, 1e-3) << op->NomEU;
      plein[op->IDEU] = Fond(*op) + pointe;
      EXPECT_LT(plein[op->IDEU], -20) << op->NomEU;
    }
  for (const auto& op : *d->Operations)
    if (op->Typoper == 80) {
      ++taraudes;
      ASSERT_TRUE(plein.count(op->IDEU)) << op->NomEU;
      EXPECT_NEAR(Fond(*op), -23, 1e-3) << op->NomEU;  // two pitches past the bottom face
      EXPECT_GE(Fond(*op) - plein[op->IDEU], 1 - 1e-3) << op->NomEU;
    }
  EXPECT_EQ(perces, 4);
  EXPECT_EQ(taraudes, 2);
}

TEST(ExampleJob, MillingProgramRunsOnTheToolpathWithRealRadii) {
  const Dossier dossier("job");
  const fs::path& dir = dossier.p;
  auto d = std::make_shared<ModeleDocument>();
  d->Charger(std::string(ARDEL_SOURCE_DIR) + "/examples/exemple.Vek");
  app::Messages messages;
  app::Recalculer(*d, messages);
  for (const auto& op : *d->Operations) EXPECT_EQ(op->Etat, 0) << op->NomOper;
  app::Coder(d, dir, "exemple", messages);
  for (const auto& m : messages.Prendre()) ADD_FAILURE() << m;
  const fs::path program = dir / "PLAQUE.ngc";
  ASSERT_TRUE(fs::exists(program));

  RS274_REQUIRE_OR_SKIP();
  const auto rep = rs274_check::Check(*d, program, dir);
  EXPECT_EQ(rep.status, 0) << rep.log;
  EXPECT_TRUE(rep.ended);
  for (const auto& f : rep.faults) ADD_FAILURE() << f;
  EXPECT_GT(rep.feedMoves, 50);
  EXPECT_GT(rep.arcs, 8);  // rounded corners of the contour and pocket, helical plunges
}

}  // namespace
