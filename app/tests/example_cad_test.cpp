// The CAD assemblies of the examples: what they hold, read from the committed files, and the
// files written again by ardel_exemple_cad giving the same inventory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "cad/cad.h"
#include "model/modele.h"

namespace fs = std::filesystem;

namespace {

const fs::path kExamples = fs::path(ARDEL_SOURCE_DIR) / "examples";

struct Dossier {
  Dossier() : p(fs::temp_directory_path() / ("ardel_cad_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(p);
    fs::create_directories(p);
  }
  ~Dossier() {
    std::error_code ec;
    fs::remove_all(p, ec);
  }
  fs::path p;
};

std::string Num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.9f", std::fabs(v) < 5e-10 ? 0.0 : v);
  return b;
}

std::string Nums(const std::vector<double>& v) {
  std::string s;
  for (double x : v) s += Num(x) + " ";
  return s;
}

void Features(std::ostream& o, const std::vector<std::shared_ptr<cad::Feature>>& fs, int depth) {
  for (const auto& f : fs) {
    o << std::string(depth, ' ') << f->Name() << " : " << f->GetTypeName() << "\n";
    if (auto s = std::dynamic_pointer_cast<cad::Sketch>(f->GetSpecificFeature())) {
      o << std::string(depth, ' ') << "  repère " << Nums(s->ModelToSketchXform()) << "\n";
      for (const auto& g : s->GetSketchSegments()) {
        o << std::string(depth, ' ') << "  segment " << g->GetType() << " " << Nums(g->GetStartPoint())
          << Nums(g->GetEndPoint()) << Nums(g->GetCenterPoint()) << g->GetRotationDir();
        for (const auto& e : g->GetEdges()) o << " [" << Nums(e->GetCurveParams2()) << "]";
        o << "\n";
      }
    }
    Features(o, f->subs_, depth + 2);
  }
}

// Components (names, placement, states, boxes), each part's feature tree, sketches and
// faces, the assembly's systems.
std::string Inventory(cad::AssemblyDoc& a) {
  std::ostringstream o;
  for (const auto& c : a.AllComponents()) {
    o << c->Name() << " xf " << Nums(c->GetXform()) << " vis " << c->Visible() << " sup " << c->GetSuppression()
      << " fixe " << c->IsFixed() << "\n  boîte " << Nums(c->GetBox(false, true)) << "\n";
    auto doc = c->GetModelDoc();
    if (!doc) {
      o << "  sans document\n";
      continue;
    }
    Features(o, doc->features_, 2);
    if (auto body = c->GetBody()) {
      int faces = 0;
      for (auto f = body->GetFirstFace(); f; f = f->GetNextFace()) {
        ++faces;
        o << "  face " << a.GetEntityName(f) << " " << f->GetSurface()->IsPlane() << f->GetSurface()->IsCylinder()
          << f->GetSurface()->IsCone() << " " << Nums(f->normal()) << "\n";
      }
      o << "  faces " << faces << "\n";
    }
  }
  for (const char* name : {"G54", "G55"}) o << name << " " << Nums(a.GetCoordinateSystemXformByName(name)) << "\n";
  return o.str();
}

std::shared_ptr<cad::AssemblyDoc> Open(cad::Application& app, const fs::path& p) {
  int err = 0;
  auto d = app.OpenDoc3(p.string(), 2, false, false, false, true, err);
  EXPECT_TRUE(d) << p << " : " << app.LastError();
  return std::dynamic_pointer_cast<cad::AssemblyDoc>(d);
}

std::vector<std::string> Names(const std::vector<std::shared_ptr<cad::Component>>& cs) {
  std::vector<std::string> out;
  for (const auto& c : cs) out.push_back(c->Name());
  return out;
}

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << what << " value " << i;
}

TEST(ExampleCad, MillingAssembly) {
  cad::Application app;
  auto a = Open(app, kExamples / "exemple.SLDASM");
  ASSERT_TRUE(a);
  const auto top = a->GetActiveConfiguration()->GetRootComponent()->GetChildren();
  EXPECT_EQ(Names(top), (std::vector<std::string>{"Plaque-1", "Etau-1", "Brut_Plaque-1"}));
  EXPECT_EQ(Names(top[1]->GetChildren()),
            (std::vector<std::string>{"Etau-1/Semelle-1", "Etau-1/Mors_fixe-1", "Etau-1/Mors_mobile-1"}));
  ExpectNear(top[0]->GetXform(), {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "plate");
  EXPECT_EQ(top[2]->Visible(), 0);
  ExpectNear(top[2]->GetBox(false, true), {-0.001, -0.001, -0.021, 0.121, 0.081, 0.001}, "stock");
  // The vise under and around the plate.
  const auto vise = top[1]->GetBox(false, true);
  EXPECT_LT(vise[0], 0);
  EXPECT_GT(vise[3], 0.12);
  EXPECT_LT(vise[1], 0);
  EXPECT_GT(vise[4], 0.08);
  EXPECT_LE(vise[5], -0.005 + 1e-12);
  ExpectNear(a->GetCoordinateSystemXformByName("G54"), {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "G54");
  ExpectNear(a->GetCoordinateSystemXformByName("G55"), {0, -1, 0, 1, 0, 0, 0, 0, 1, 0, 0.12, 0, 1, 0, 0, 0}, "G55");
  // The plate's faces through the component, named through the assembly: the faces of the
  // CAM document's entities carry names "1" to "20", the others none.
  int faces = 0;
  std::vector<std::string> named;
  for (auto f = top[0]->GetBody()->GetFirstFace(); f; f = f->GetNextFace()) {
    ++faces;
    if (const std::string n = a->GetEntityName(f); !n.empty()) named.push_back(n);
    EXPECT_EQ(f->GetComponent(), top[0]);
  }
  EXPECT_EQ(faces, 30);
  std::sort(named.begin(), named.end(), [](const std::string& x, const std::string& y) { return std::stoi(x) < std::stoi(y); });
  std::vector<std::string> want;
  for (int i = 1; i <= 20; ++i) want.push_back(std::to_string(i));
  EXPECT_EQ(named, want);
  // The sketches as the sketch road selects them.
  for (const char* name : {"Esquisse2@Plaque-1@exemple", "Esquisse1@Plaque-1@exemple", "Esquisse3@Plaque-1@exemple"}) {
    ASSERT_TRUE(a->SelectByID(name, "SKETCH", 0, 0, 0)) << name;
    EXPECT_EQ(a->SelectionManager()->GetSelectedObjectType2(1), 9);
    auto f = cad::Cast<cad::Feature>(a->SelectionManager()->GetSelectedObject3(1));
    ASSERT_TRUE(f->GetComponent());
    EXPECT_EQ(f->GetComponent()->Name(), "Plaque-1");
  }
  auto sketch = std::dynamic_pointer_cast<cad::Sketch>(
      cad::Cast<cad::Feature>(a->SelectionManager()->GetSelectedObject3(1))->GetSpecificFeature());
  ASSERT_TRUE(sketch);
  const auto line = sketch->GetSketchSegments().at(0);
  EXPECT_NEAR(line->GetEndPoint2()->y, -0.012, 1e-12);  // the drilling axis, downwards
}

TEST(ExampleCad, TurningAssembly) {
  cad::Application app;
  auto a = Open(app, kExamples / "exemple_tournage.SLDASM");
  ASSERT_TRUE(a);
  const auto top = a->GetActiveConfiguration()->GetRootComponent()->GetChildren();
  EXPECT_EQ(Names(top), (std::vector<std::string>{"Arbre-1", "Mandrin-1", "Brut_Arbre-1"}));
  ExpectNear(top[0]->GetXform(), {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "shaft");
  EXPECT_LE(top[1]->GetBox(false, true)[5], -0.045 + 1e-12);
  EXPECT_EQ(top[2]->Visible(), 0);
  ExpectNear(top[2]->GetBox(false, true), {-0.021, -0.021, -0.061, 0.021, 0.021, 0.001}, "bar");
  ExpectNear(a->GetCoordinateSystemXformByName("G54"), {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "G54");
  int faces = 0;
  for (auto f = top[0]->GetBody()->GetFirstFace(); f; f = f->GetNextFace()) ++faces;
  EXPECT_EQ(faces, 14);
}

// The CAM documents name the assemblies' components: the part to machine (2), the vise (1),
// the stocks (3).
TEST(ExampleCad, CamDocumentsNameTheComponents) {
  struct Case {
    const char* cam;
    const char* assembly;
    std::vector<std::pair<std::string, long>> roles;
  };
  for (const Case& c : std::vector<Case>{
           {"exemple.Vek", "exemple.SLDASM", {{"Plaque-1", 2}, {"Etau-1", 1}, {"Brut_Plaque-1", 3}}},
           {"exemple_tournage.Vek", "exemple_tournage.SLDASM", {{"Arbre-1", 2}, {"Brut_Arbre-1", 3}}}}) {
    ModeleDocument d;
    d.Charger((kExamples / c.cam).string());
    std::vector<std::pair<std::string, long>> roles;
    for (long i = 1; i <= d.Composants->Count(); ++i) {
      const auto& k = d.Composants->Item(i);
      roles.emplace_back(k->NomComposant, k->TypeComposant);
    }
    EXPECT_EQ(roles, c.roles) << c.cam;
    cad::Application app;
    auto a = Open(app, kExamples / c.assembly);
    ASSERT_TRUE(a);
    for (const auto& [name, role] : roles) EXPECT_TRUE(a->ComponentByPath(name)) << name;
  }
}

// Recalculating an entity recognises it again from its face names: each milling entity names
// faces of the plate that lie on its own profile (the contour's and the pocket's eight walls
// through their elements' start points, each hole's cylinder about the hole's axis).
TEST(ExampleCad, MillingEntitiesNameTheirFacesOnThePlate) {
  ModeleDocument d;
  d.Charger((kExamples / "exemple.Vek").string());
  cad::Application app;
  auto a = Open(app, kExamples / "exemple.SLDASM");
  ASSERT_TRUE(a);
  auto plate = std::dynamic_pointer_cast<cad::PartDoc>(a->ComponentByPath("Plaque-1")->GetModelDoc());
  ASSERT_TRUE(plate);
  ASSERT_EQ(d.Entites->Count(), 6);
  for (long e = 1; e <= d.Entites->Count(); ++e) {
    const auto& eu = *d.Entites->Item(e);
    const auto& prof = *eu.colProfils;
    ASSERT_EQ(eu.colFace->Count(), e <= 2 ? 8 : 1) << eu.NomEU;
    for (long k = 1; k <= eu.colFace->Count(); ++k) {
      const std::string name = eu.colFace->Item(k);
      auto face = cad::Cast<cad::Face>(plate->GetEntityByName(name, 2));
      ASSERT_TRUE(face) << eu.NomEU << " face " << name;
      // The point the face must hold: element k's start (its record after the marker), at
      // mid-depth; for a hole, a point of its wall.
      const long r = 8 * k + 1;
      const double x = e <= 2 ? prof.Item(r + 1) : prof.Item(10) + prof.Item(14);
      const double y = e <= 2 ? prof.Item(r + 2) : prof.Item(11);
      const double z = e <= 2 ? prof.Item(r + 3) + prof.Item(r + 4) / 2 : -0.01;
      const auto p = face->GetClosestPointOn(x, y, z);
      ASSERT_EQ(p.size(), 3u);
      EXPECT_LT(std::hypot(p[0] - x, p[1] - y, p[2] - z), 1e-7) << eu.NomEU << " face " << name;
      if (e > 2) EXPECT_TRUE(face->GetSurface()->IsCylinder()) << eu.NomEU;
    }
  }
}

TEST(ExampleCad, WrittenAgainTheSame) {
  Dossier d;
  const std::string cmd = std::string(ARDEL_EXEMPLE_CAD) + " '" + d.p.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (const char* file : {"exemple.SLDASM", "exemple_tournage.SLDASM"}) {
    cad::Application app1, app2;
    auto committed = Open(app1, kExamples / file);
    auto written = Open(app2, d.p / file);
    ASSERT_TRUE(committed && written) << file;
    EXPECT_EQ(Inventory(*committed), Inventory(*written)) << file;
  }
  for (const auto& f : fs::directory_iterator(d.p)) EXPECT_EQ(f.path().string().find(".tmp"), std::string::npos) << f.path();
}

}  // namespace
