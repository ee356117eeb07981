// A user's own part from a STEP file of our making to a coded program, through ardel's scripted
// session (tests/data/session_piece_step.txt); the program then runs through rs274 with each
// tool's real radius against the toolpaths of the document the session saved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/job.h"
#include "app/tests/ardel_session.h"
#include "app/tests/part_check.h"
#include "app/tests/rs274_check.h"
#include "step_fixtures.h"

namespace fs = std::filesystem;

namespace {

using ardel_session::Read;

// The plate alone, with its round faces as B-splines; or the plate as one product whose
// representation is related to the plate's and to curves' and points' (as two commercial CAD
// systems write a part): one part either way, its faces picked, its curves left out and said in
// the log.
enum class StepFile { Plate, ProductWithCurves };
std::string Name(StepFile f) { return f == StepFile::Plate ? "Plaque" : "ProduitAvecCourbes"; }
void PrintTo(StepFile f, std::ostream* os) { *os << Name(f); }

class StepSession : public ::testing::TestWithParam<StepFile> {};

TEST_P(StepSession, OwnStepPartToACodedProgramCheckedInRs274) {
  const bool product = GetParam() == StepFile::ProductWithCurves;
  const fs::path dir = fs::temp_directory_path() / ("step session " + std::to_string(getpid()) + (product ? " bride" : ""));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  if (product) stepfix::WriteOneProduct((dir / "plaque.step").string(), stepfix::Product::SolidAndCurves, false);
  else stepfix::WritePlate((dir / "plaque.step").string(), true);
  fs::copy_file(fs::path(ARDEL_SOURCE_DIR) / "app/tests/data/session_piece_step.txt", dir / "session.txt");

  const auto fin = ardel_session::Lancer(dir);
  ASSERT_TRUE(fin.finie);
  const std::string& log = fin.log;
  ASSERT_TRUE(fin.normale);
  ASSERT_EQ(fin.code, 0) << fin.erreurs << log;
  // No failure told on the way (a critical box).
  EXPECT_EQ(log.find(" | 16 | "), std::string::npos) << log;
  EXPECT_EQ(log.find("STEP : élément sans solide laissé de côté : Bride : 3 courbes, 2 points") != std::string::npos, product)
      << log;

  // The part document of the STEP file beside the assembly, the CAM document and the program.
  EXPECT_TRUE(fs::exists(dir / "plaque.sldprt"));
  auto d = std::make_shared<ModeleDocument>();
  d->Charger((dir / "piece.Vek").string());
  ASSERT_EQ(d->Phases->Count(), 1);
  ASSERT_EQ(d->Origines->Count(), 1);
  EXPECT_EQ(d->Origines->Item(1)->Nom, "G54");
  ASSERT_EQ(d->Entites->Count(), 2);
  const std::string nc = Read(dir / "piece_F10.ngc");
  ASSERT_FALSE(nc.empty());
  EXPECT_NE(nc.find("G54"), std::string::npos);
  EXPECT_NE(nc.find("(OPERATION POCHE"), std::string::npos);
  EXPECT_NE(nc.find("M30"), std::string::npos);

  app::Messages messages;
  app::Recalculer(*d, messages);
  for (const auto& op : *d->Operations) EXPECT_EQ(op->Etat, 0) << op->NomOper;
  RS274_REQUIRE_OR_SKIP();
  const auto rep = rs274_check::Check(*d, dir / "piece_F10.ngc", dir);
  EXPECT_EQ(rep.status, 0) << rep.log;
  EXPECT_TRUE(rep.ended);
  for (const auto& f : rep.faults) ADD_FAILURE() << f;
  EXPECT_GT(rep.feedMoves, 20);
  // The moves the interpreter made, compensated ones included, at the tools' real radii: nothing
  // of the plate cut.
  const auto carte = part_check::MapOfStep(dir / "plaque.step");
  for (const auto& f : part_check::Gouges(*d, dir / "canon.txt", *carte)) ADD_FAILURE() << f;
  if (!HasFailure()) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Fichiers, StepSession, ::testing::Values(StepFile::Plate, StepFile::ProductWithCurves),
                         [](const auto& i) { return Name(i.param); });

}  // namespace
