// The documentation phase end to end in the host program: `ardel --session` on the milling
// example runs gui/program/tests/data/session_documentation.txt (a new "P" phase, the
// new-operation command opening DlgOperMirel, two lines with new tools, OK, save); the CAM
// document read back from its file holds the phase, its "MIREL" entity, the operations in order
// and their tools.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <fstream>

#include "model/modele.h"

namespace fs = std::filesystem;

namespace {

// The test's own folder, removed however the test ends.
struct Dossier {
  fs::path p;
  explicit Dossier(fs::path x) : p(std::move(x)) {
    fs::remove_all(p);
    fs::create_directories(p);
  }
  ~Dossier() { fs::remove_all(p); }
};

std::string Lit(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(DocumentationSession, NewPhaseAndItsOperationsReachTheSavedDocument) {
  const Dossier dossier(fs::temp_directory_path() / ("progcn_docsession_" + std::to_string(getpid())));
  const fs::path& dir = dossier.p;
  fs::create_directories(dir / "Installation");
  fs::copy(fs::path(ARDEL_SOURCE_DIR) / "data", dir / "Installation", fs::copy_options::recursive);
  const fs::path exemples = fs::path(ARDEL_SOURCE_DIR) / "examples";
  for (const auto& e : fs::directory_iterator(exemples)) {
    const std::string ext = e.path().extension().string();
    if (ext == ".sldprt" || ext == ".SLDASM") fs::copy_file(e.path(), dir / e.path().filename());
  }
  fs::copy_file(exemples / "exemple.Vek", dir / "exemple.Vek");
  fs::copy_file(fs::path(ARDEL_SOURCE_DIR) / "gui/program/tests/data/session_documentation.txt", dir / "session.txt");
  ModeleDocument avant;
  avant.Charger((dir / "exemple.Vek").string());

  QProcess ardel;
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("ARDEL_DIR_INSTALL", QString::fromStdString((dir / "Installation").string() + "/"));
  ardel.setProcessEnvironment(env);
  ardel.setWorkingDirectory(QString::fromStdString(dir.string()));
  ardel.start(ARDEL_PROGRAM, {"--session", QString::fromStdString((dir / "session.txt").string()), "--log",
                              QString::fromStdString((dir / "session.log").string())});
  ASSERT_TRUE(ardel.waitForFinished(-1));
  const std::string log = Lit(dir / "session.log");
  ASSERT_EQ(ardel.exitStatus(), QProcess::NormalExit);
  ASSERT_EQ(ardel.exitCode(), 0) << ardel.readAllStandardError().toStdString() << log;
  // No box was shown on the way (a refusal or an error would be one).
  EXPECT_EQ(log.find("box: "), std::string::npos) << log;

  ModeleDocument doc;
  doc.Charger((dir / "exemple.Vek").string());
  ASSERT_EQ(doc.Phases->Count(), avant.Phases->Count() + 1);
  const auto ph = doc.Phases->Item(doc.Phases->Count());
  EXPECT_EQ(ph->TypePhase, "P");
  EXPECT_EQ(ph->Designation, "SURFACAGE");
  EXPECT_EQ(ph->Comment, "Reprise face B");
  EXPECT_EQ(ph->Machine, "Fraiseuse verticale");
  EXPECT_EQ(ph->Procede, 215);
  EXPECT_EQ(ph->TypeMachine, 20);
  EXPECT_EQ(doc.NumPhaseCour, ph->IDPhase);
  long maxIDEU = 0;
  for (long i = 1; i <= avant.Entites->Count(); ++i) maxIDEU = std::max<long>(maxIDEU, avant.Entites->Item(i)->IDEU);
  ASSERT_EQ(doc.Entites->Count(), avant.Entites->Count() + 1);
  const auto eu = doc.Entites->Item(doc.Entites->Count());
  EXPECT_EQ(eu->NomEU, "MIREL");
  EXPECT_EQ(eu->NumPhase, ph->IDPhase);
  EXPECT_EQ(eu->IDEU, maxIDEU + 1);
  // The operations in the order of their lines, each on a new tool of the phase.
  struct Attendu {
    std::string operation, outil;
  };
  const Attendu attendus[] = {{"Montage sur montage d'usinage", "Etau 125"}, {"Surfaçage", "Fraise à surfacer D63"}};
  ASSERT_EQ(eu->colIDOper->Count(), 2);
  for (long k = 1; k <= 2; ++k) {
    std::shared_ptr<ModeleOperation> op;
    for (long i = 1; i <= doc.Operations->Count(); ++i)
      if (doc.Operations->Item(i)->IDOper == eu->colIDOper->Item(k)) op = doc.Operations->Item(i);
    ASSERT_TRUE(op) << k;
    EXPECT_EQ(op->NomOper, attendus[k - 1].operation);
    EXPECT_EQ(op->IDEU, eu->IDEU);
    EXPECT_EQ(op->OrdreOutil, k);
    std::shared_ptr<ModeleOutil> outil;
    for (long i = 1; i <= doc.Outils->Count(); ++i)
      if (doc.Outils->Item(i)->IdOutil == op->NumOutil) outil = doc.Outils->Item(i);
    ASSERT_TRUE(outil) << k;
    EXPECT_EQ(outil->Designation, attendus[k - 1].outil);
    EXPECT_EQ(outil->NumPhase, ph->IDPhase);
    EXPECT_EQ(outil->NumOrdre, k);
  }
  EXPECT_EQ(doc.Outils->Count(), avant.Outils->Count() + 2);
}
