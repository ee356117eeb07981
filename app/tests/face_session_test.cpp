// Faces named and selected in a scripted session, and the milling example end to end: a pocket
// bottom and a hole selected by name, the operation command's face recognition confirmed by
// the script, and what the operation dialog then receives compared with the recognition's
// golden files.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "cad/cad.h"
#include "gui/operation/DlgOperation.h"
#include "host/HostSession.h"
#include "host/IDMAddIns.h"
#include "host_fixture.h"
#include "model/modele.h"
#include "recognition/ClasRfSel.h"
#include "recognition/Global.h"

using namespace hosttest;
namespace fs = std::filesystem;

namespace {

// Points of the example plate (assembly frame, the plate at the origin): the pocket's bottom,
// the pointed blind hole's wall, the top face, the top face's edge along the front wall.
constexpr const char* kFond = "0.04 0.03 -0.008";
constexpr const char* kTrou = "0.018 0.04 -0.006";
constexpr const char* kDessus = "0.002 0.04 0";
constexpr const char* kArete = "0.06 0 0";

std::shared_ptr<cad::AssemblyDoc> Assembly(host::Host& h) {
  return std::dynamic_pointer_cast<cad::AssemblyDoc>(h.App()->ActiveDoc());
}

// The selected faces' entity names, in selection order; "?" for anything else.
std::vector<std::string> SelectedNames(host::Host& h) {
  auto a = Assembly(h);
  auto sm = a->SelectionManager();
  std::vector<std::string> names;
  for (int i = 1; i <= sm->GetSelectedObjectCount(); ++i) {
    auto f = std::dynamic_pointer_cast<cad::Face>(sm->GetSelectedObject3(i));
    const bool face = f && sm->GetSelectedObjectType2(i) == 2 && f->GetComponent() &&
                      f->GetComponent()->Name() == "Plaque-1";
    names.push_back(face ? a->GetEntityName(f) : "?");
  }
  return names;
}

// The part's face of that name, nearest distance from a point of the part frame.
double DistanceFromNamed(host::Host& h, const std::string& name, double x, double y, double z) {
  auto part = std::dynamic_pointer_cast<cad::PartDoc>(Assembly(h)->ComponentByPath("Plaque-1")->GetModelDoc());
  auto f = std::dynamic_pointer_cast<cad::Face>(part->GetEntityByName(name, 2));
  if (!f) return 1e9;
  const auto q = f->GetClosestPointOn(x, y, z);
  return std::hypot(q[0] - x, q[1] - y, q[2] - z);
}

}  // namespace

TEST_F(HostTest, SessionNamesAndSelectsFacesOfAComponent) {
  CopyExamples();
  NewHost();
  host::HostSession s(*host, dir.string());
  ASSERT_TRUE(s.Run(std::string("open exemple.SLDASM\n") + "name face Plaque-1 " + kFond + " Fond\n" +
                    "name face Plaque-1 " + kTrou + " Trou\n" +
                    // Naming again with the same name changes nothing.
                    "name face Plaque-1 " + kFond + " Fond\n" + "select face Plaque-1 Fond\n"))
      << s.errorLine << ": " << s.error;
  EXPECT_LT(DistanceFromNamed(*host, "Fond", 0.06, 0.025, -0.008), 1e-9);
  EXPECT_LT(DistanceFromNamed(*host, "Trou", 0.015, 0.043, -0.011), 1e-9);
  EXPECT_EQ(SelectedNames(*host), std::vector<std::string>{"Fond"});
  ASSERT_TRUE(s.Run("select face Plaque-1 Trou append\nselect face Plaque-1 Fond append\n")) << s.error;
  EXPECT_EQ(SelectedNames(*host), (std::vector<std::string>{"Fond", "Trou"}));
  ASSERT_TRUE(s.Run("select face Plaque-1 Trou\n")) << s.error;
  EXPECT_EQ(SelectedNames(*host), std::vector<std::string>{"Trou"});

  // Turned a quarter about Z and moved 0.1 along X: the point is taken in the assembly frame.
  // The top face's point (0.002, 0.04, 0) of the part stands at (0.1 - 0.04, 0.002, 0).
  ASSERT_TRUE(s.Run("transform Plaque-1 0 1 0 -1 0 0 0 0 1 0.1 0 0 1 0 0 0\n"
                    "name face Plaque-1 0.06 0.002 0 Dessus\n"
                    "select face Plaque-1 Dessus append\n"))
      << s.errorLine << ": " << s.error;
  EXPECT_LT(DistanceFromNamed(*host, "Dessus", 0.06, 0.075, 0), 1e-9);
  EXPECT_GT(DistanceFromNamed(*host, "Dessus", 0.04, 0.03, -0.008), 1e-3);
  EXPECT_EQ(SelectedNames(*host), (std::vector<std::string>{"Trou", "Dessus"}));
}

TEST_F(HostTest, SessionFaceStepsThatDoNotHappen) {
  CopyExamples();
  const std::string start = std::string("open exemple.SLDASM\nname face Plaque-1 ") + kFond + " Fond\n";
  struct Case {
    std::string step, error;
  } cases[] = {
      {"select face Plaque-1 Absent", "no face named Absent in Plaque-1"},
      {"select face Absent-1 Fond", "no component Absent-1"},
      {"select face Plaque-1", "select face takes a component, a name and append or nothing"},
      {"select face Plaque-1 Fond ajout", "select face takes a component, a name and append or nothing"},
      {"name face Plaque-1 0.5 0.5 0.5 Loin", "no face of Plaque-1 there"},
      {std::string("name face Plaque-1 ") + kArete + " Arete", "the point lies on 2 faces"},
      {std::string("name face Plaque-1 ") + kFond + " Autre", "the face is named Fond"},
      {std::string("name face Plaque-1 ") + kDessus + " Fond", "name refused: Fond"},
      {"name face Plaque-1 0.04 y 0 Nom", "not a number: y"},
      {"name face Plaque-1 0.04 0.03 Nom", "name takes face, a component, a point and a name"},
      {std::string("name face Absent-1 ") + kFond + " Fond", "no component Absent-1"},
  };
  for (const auto& c : cases) {
    NewHost();
    host::HostSession s(*host, dir.string());
    EXPECT_FALSE(s.Run(start + c.step + "\n")) << c.step;
    EXPECT_EQ(s.errorLine, 3) << c.step;
    EXPECT_EQ(s.error, c.error) << c.step;
  }
  // A name refused moves no name: "Fond" stays the pocket's bottom.
  NewHost();
  host::HostSession s(*host, dir.string());
  ASSERT_FALSE(s.Run(start + "name face Plaque-1 " + kDessus + " Fond\n"));
  EXPECT_LT(DistanceFromNamed(*host, "Fond", 0.04, 0.03, -0.008), 1e-9);
  EXPECT_GT(DistanceFromNamed(*host, "Fond", 0.002, 0.04, 0), 1e-3);
}

namespace {

// The operation dialog as the command opens it after the recognition: writes down the faces
// and the current geometry it is handed, then closes as Cancel would.
struct RecordedOperation : DlgOperation {
  static inline std::vector<std::string> shown;
  static inline std::string composant;
  void Show(int) override {
    composant = Composant;
    std::ostringstream out;
    for (long i = 1; i <= colFace->Count(); ++i) out << "\"" << colFace->Item(i) << "\"\n";
    const auto& g = *padin->CurrentContext()->Model()->Geometrie;
    for (long i = 1; i <= g.Count(); ++i) {
      if (g.IsText(i)) {
        out << "\"" << rt::CStr(g.ItemVariant(i)) << "\"\n";
        continue;
      }
      char b[64];
      double v = g.Item(i);
      if (std::fabs(v) < 5e-13) v = 0;
      // to_chars keeps the point under any locale, as the golden files hold it.
      out << std::string_view(b, std::to_chars(b, b + sizeof b, v, std::chars_format::general, 9).ptr) << "\n";
    }
    shown.push_back(out.str());
  }
};

std::string Golden(const std::string& name) {
  std::ifstream in(fs::path(ARDEL_SOURCE_DIR) / "recognition/tests/data" / name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST_F(HostTest, MillingExamplePocketAndHoleSelectedByNameThroughTheOperationCommand) {
  CopyExamples();
  forme::RegisterVekForme();
  host::RegisterClass(
      {"{OPERATION-RECORDED}", kDlgOperationProgId, false, [] { return std::make_shared<RecordedOperation>(); }});
  struct Unregister {
    ~Unregister() {
      host::UnregisterClass(kDlgOperationProgId);
      host::UnregisterClass(kClasRfSelProgId);
      RecordedOperation::shown.clear();
    }
  } unregister;
  // Names given to unnamed faces run on from the thread's counter, as in a fresh program.
  forme::Global().NumNomFace = 0;
  NewHost();
  host::HostSession s(*host, dir.string());
  ASSERT_TRUE(s.Run("open exemple.SLDASM\n")) << s.error;
  const auto model = host->CurrentContext()->Model();
  ASSERT_TRUE(model);
  const long entites = model->Entites->Count();

  // Cancelled in the selection dialog: no operation dialog.
  ASSERT_TRUE(s.Run(std::string("name face Plaque-1 ") + kFond + " FondPoche\n" +
                    "select face Plaque-1 FondPoche\n"
                    "dialog button bCancel\n"
                    "command Opérations d'usinage\n"))
      << s.errorLine << ": " << s.error;
  EXPECT_TRUE(RecordedOperation::shown.empty());
  EXPECT_EQ(model->Geometrie->Count(), 0);

  struct Cas {
    std::string script;
    const char* golden;
  } cas[] = {{"select face Plaque-1 FondPoche\n", "exemple_poche.txt"},
             {std::string("name face Plaque-1 ") + kTrou + " TrouPointe\nselect face Plaque-1 TrouPointe\n",
              "exemple_trou.txt"}};
  for (const auto& c : cas) {
    RecordedOperation::shown.clear();
    ASSERT_TRUE(s.Run(c.script + "dialog button bOK\ncommand Opérations d'usinage\n"))
        << c.golden << " " << s.errorLine << ": " << s.error;
    EXPECT_TRUE(s.Boxes().empty()) << s.Boxes().front().text;
    ASSERT_EQ(RecordedOperation::shown.size(), 1u) << c.golden;
    EXPECT_EQ(RecordedOperation::composant, "Plaque-1");
    EXPECT_EQ(RecordedOperation::shown[0], Golden(c.golden)) << c.golden;
  }
  // The selection dialog came three times; the stand-in confirmed nothing.
  EXPECT_EQ(std::count(s.Log().begin(), s.Log().end(), "dialog: DlgSelection"), 3);
  EXPECT_EQ(model->Entites->Count(), entites);
}
