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
  EXPECT_EQ(Names(top), (std::vector<std::string>{"Plaque-1", "Etau-1", "Brut_Plaque-1", "VEKoutilF1-1"}));
  // The cutter body the tools share, hidden: the animation shows it.
  EXPECT_EQ(top[3]->Visible(), 0);
  const auto etau = top[1]->GetChildren();
  EXPECT_EQ(Names(etau), (std::vector<std::string>{"Etau-1/Semelle-1", "Etau-1/Mors_fixe-1", "Etau-1/Mors_mobile-1",
                                                   "Etau-1/Cale_parallele-1", "Etau-1/Cale_parallele-2"}));
  ExpectNear(top[0]->GetXform(), {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "plate");
  EXPECT_EQ(top[2]->Visible(), 0);
  ExpectNear(top[2]->GetBox(false, true), {-0.001, -0.001, -0.021, 0.121, 0.081, 0.001}, "stock");
  // The vise under and around the plate.
  const auto vise = top[1]->GetBox(false, true);
  EXPECT_LT(vise[0], 0);
  EXPECT_GT(vise[3], 0.12);
  EXPECT_LT(vise[1], 0);
  EXPECT_GT(vise[4], 0.08);
  // Below the outline's last pass (Z -20) and under the stock (Z -21): the stock on two
  // parallels 10 mm high along its edges, clear of the holes (their edges 4.5 mm from the
  // plate's sides), the base 10 mm below it.
  EXPECT_NEAR(vise[5], -0.0205, 1e-12);
  if (etau.size() == 5) {
    EXPECT_NEAR(etau[0]->GetBox(false, true)[5], -0.031, 1e-12);
    ExpectNear(etau[3]->GetBox(false, true), {-0.015, -0.001, -0.031, 0.135, 0.003, -0.021}, "parallel 1");
    ExpectNear(etau[4]->GetBox(false, true), {-0.015, 0.077, -0.031, 0.135, 0.081, -0.021}, "parallel 2");
  }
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
  EXPECT_EQ(Names(top), (std::vector<std::string>{"Arbre-1", "Mandrin-1", "Brut_Arbre-1", "Plaquette_CR-1",
                                                  "Plaquette_FR-1", "Plaquette_GRR-1", "VEKoutilF3-1"}));
  // The tools' inserts and the centre drill's body, hidden: the animation shows them.
  for (size_t i = 3; i < top.size(); ++i) EXPECT_EQ(top[i]->Visible(), 0) << Names({top[i]})[0];
  ExpectNear(top[0]->GetXform(), {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "shaft");
  EXPECT_LE(top[1]->GetBox(false, true)[5], -0.065 + 1e-12);
  EXPECT_EQ(top[2]->Visible(), 0);
  ExpectNear(top[2]->GetBox(false, true), {-0.021, -0.021, -0.081, 0.021, 0.021, 0.001}, "bar");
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

// Recalculating an entity recognises it again from its face names: each entity names faces of
// its part, in the order recognition left them. A wall named for a profile's element holds
// that element's start at mid-depth; the other faces hold points worked out from the drawings.
struct FaceAttendue {
  std::string nom;
  double x, y, z;  // a point of the face, in the part's frame (metres)
  bool surPiece = true;  // false: a name recognition gave in its session, which the part lacks
};

void VerifieFaces(const std::string& assemblage, const std::string& document, const std::string& composant,
                  const std::vector<std::vector<FaceAttendue>>& attendues) {
  SCOPED_TRACE(document);
  ModeleDocument d;
  d.Charger((kExamples / document).string());
  cad::Application app;
  auto a = Open(app, kExamples / assemblage);
  ASSERT_TRUE(a);
  auto part = std::dynamic_pointer_cast<cad::PartDoc>(a->ComponentByPath(composant)->GetModelDoc());
  ASSERT_TRUE(part);
  ASSERT_EQ(d.Entites->Count(), static_cast<long>(attendues.size()));
  for (long e = 1; e <= d.Entites->Count(); ++e) {
    const auto& eu = *d.Entites->Item(e);
    const auto& faces = attendues[static_cast<size_t>(e - 1)];
    ASSERT_EQ(eu.colFace->Count(), static_cast<long>(faces.size())) << eu.NomEU;
    for (long k = 1; k <= eu.colFace->Count(); ++k) {
      const auto& f = faces[static_cast<size_t>(k - 1)];
      EXPECT_EQ(eu.colFace->Item(k), f.nom) << eu.NomEU << " " << k;
      auto face = cad::Cast<cad::Face>(part->GetEntityByName(f.nom, 2));
      if (!f.surPiece) {
        EXPECT_FALSE(face) << eu.NomEU << " face " << f.nom;
        continue;
      }
      ASSERT_TRUE(face) << eu.NomEU << " face " << f.nom;
      const auto p = face->GetClosestPointOn(f.x, f.y, f.z);
      ASSERT_EQ(p.size(), 3u);
      EXPECT_LT(std::hypot(p[0] - f.x, p[1] - f.y, p[2] - f.z), 1e-7) << eu.NomEU << " face " << f.nom;
    }
  }
}

TEST(ExampleCad, MillingEntitiesNameTheirFacesOnThePlate) {
  // The outline runs clockwise from (112, 0): its bottom side, then the corner at (8, 8), the
  // side x = 0 and so on; the pocket counter-clockwise from its corner about (40, 30), after its
  // bottom and before its island's wall, which recognition named itself. c is a corner's middle
  // inside the box corner: r (1 - √½), 2.343 mm for R 8 and 2.929 mm for R 10.
  const double c8 = 0.008 * (1 - std::sqrt(0.5)), c10 = 0.01 * (1 - std::sqrt(0.5));
  std::vector<std::vector<FaceAttendue>> f = {
      {{"1", 0.06, 0, -0.01},        {"8", c8, c8, -0.01},        {"7", 0, 0.04, -0.01},
       {"6", c8, 0.08 - c8, -0.01},  {"5", 0.06, 0.08, -0.01},     {"4", 0.12 - c8, 0.08 - c8, -0.01},
       {"3", 0.12, 0.04, -0.01},     {"2", 0.12 - c8, c8, -0.01}},
      {{"103", 0, 0, 0, false},   {"16", 0.03 + c10, 0.02 + c10, -0.004}, {"9", 0.06, 0.02, -0.004},
       {"10", 0.09 - c10, 0.02 + c10, -0.004}, {"11", 0.09, 0.04, -0.004}, {"12", 0.09 - c10, 0.06 - c10, -0.004},
       {"13", 0.06, 0.06, -0.004},   {"14", 0.03 + c10, 0.06 - c10, -0.004}, {"15", 0.03, 0.04, -0.004},
       {"104", 0, 0, 0, false}}};
  // Each Ø8.5 hole's wall, on the side away from its axis toward +X.
  int nom = 17;
  for (auto [x, y] : {std::pair{0.01, 0.01}, {0.11, 0.01}, {0.11, 0.07}, {0.01, 0.07}})
    f.push_back({{std::to_string(nom++), x + 0.00425, y, -0.01}});
  VerifieFaces("exemple.SLDASM", "exemple.Vek", "Plaque-1", f);
}

TEST(ExampleCad, TurningEntitiesNameTheirFacesOnTheShaft) {
  // Points on the generatrix (x the radius, z along the axis): the whole profile from the Ø40
  // at the back, over the groove, up to the chamfer, the thread's cylinder, the groove from its lower side, the centre hole's point
  // then its Ø4 cylinder. The round: centre (15, -20), R 5, at 45°; the point: 118°, so
  // 1 mm off the axis lies 1 / tan 59° = 0.601 mm above the tip at Z -6.202.
  const double c = 0.005 * std::sqrt(0.5);
  const double pointe = -0.005 - 0.001 / std::tan(59 * 3.14159265358979323846 / 180);
  VerifieFaces("exemple_tournage.SLDASM", "exemple_tournage.Vek", "Arbre-1",
               {{{"10", 0.02, 0, -0.04},
                 {"9", 0.0185, 0, -0.027},
                 {"8", 0, -0.017, -0.0255},
                 {"7", -0.0185, 0, -0.024},
                 {"6", 0.02, 0, -0.022},
                 {"5", 0.015 + c, 0, -0.02 + c},
                 {"4", 0.0125, 0, -0.015},
                 {"3", 0.01, 0, -0.0135},
                 {"2", 0.01, 0, -0.007},
                 {"1", 0.009, 0, -0.001}},
                {{"2", 0, 0.01, -0.003}},
                {{"9", 0.0185, 0, -0.027}, {"8", 0, -0.017, -0.0255}, {"7", -0.0185, 0, -0.024}},
                {{"12", 0.001, 0, pointe}, {"11", 0, 0.002, -0.0025}}});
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
