// End to end on the example milling assembly: a pocket bottom and a hole selected by their
// entity names, SelectFace called as the operation command calls it (the document from the
// host's current context), OK given, the current geometry compared with golden files.
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "fixtures.h"
#include "host/IDMAddIns.h"
#include "model/modele.h"
#include "recognition/ClasRfSel.h"
#include "recognition/Global.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"

namespace fs = std::filesystem;

namespace {

struct Contexte : host::IDMDocContext {
  std::shared_ptr<ModeleDocument> doc = std::make_shared<ModeleDocument>();
  std::shared_ptr<ModeleDocument> Model() const override { return doc; }
  void Model(const std::shared_ptr<ModeleDocument>& d) override { doc = d; }
};
struct AddIns : host::IDMAddIns {
  std::shared_ptr<Contexte> ctx = std::make_shared<Contexte>();
  std::shared_ptr<host::IDMDocContext> CurrentContext() const override { return ctx; }
};

std::string Texte(const rt::ValueCollection& g) {
  std::ostringstream out;
  for (long i = 1; i <= g.Count(); ++i) {
    if (g.IsText(i)) {
      out << "\"" << rt::CStr(g.ItemVariant(i)) << "\"\n";
    } else {
      char b[64];
      double v = g.Item(i);
      if (std::fabs(v) < 5e-13) v = 0;
      // to_chars keeps the point under any locale, as the golden files hold it.
      out << std::string_view(b, std::to_chars(b, b + sizeof b, v, std::chars_format::general, 9).ptr) << "\n";
    }
  }
  return out.str();
}

std::string Lit(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(ExempleFraisage, PocketAndHoleSelectedByName) {
  formetest::TempDir dir;
  // Names given to unnamed faces run on from the thread's counter: start it afresh.
  forme::Global().NumNomFace = 0;
  const fs::path src = fs::path(ARDEL_SOURCE_DIR) / "examples";
  for (const auto& e : fs::directory_iterator(src))
    if (e.is_regular_file() && e.path().extension() != ".Vek")
      fs::copy_file(e.path(), dir / e.path().filename().string());
  cad::Application app;
  int errors = 0;
  auto assembly =
      std::dynamic_pointer_cast<cad::AssemblyDoc>(app.OpenDoc3(dir / "exemple.SLDASM", 2, false, false, false, true, errors));
  ASSERT_TRUE(assembly);
  auto comp = assembly->ComponentByPath("Plaque-1");
  ASSERT_TRUE(comp);
  auto part = std::dynamic_pointer_cast<cad::PartDoc>(comp->GetModelDoc());
  // Names as an earlier recognition gave them.
  auto nomme = [&](double x, double y, double z, const std::string& nom) {
    for (auto f = part->body()->GetFirstFace(); f; f = f->GetNextFace()) {
      const auto q = f->GetClosestPointOn(x, y, z);
      if (q.size() >= 3 && std::hypot(q[0] - x, q[1] - y, q[2] - z) < 1e-7) {
        if (part->GetEntityName(f).empty()) part->SetEntityName(f, nom);
        return part->GetEntityName(f);
      }
    }
    ADD_FAILURE() << nom;
    return std::string();
  };
  struct Cas {
    std::string nom;
    double x, y, z;
    const char* golden;
  };
  const Cas cas[] = {{"FondPoche", 0.04, 0.03, -0.008, "exemple_poche.txt"},
                     {"TrouPointe", 0.015 + 0.003, 0.04, -0.006, "exemple_trou.txt"}};
  for (const auto& c : cas) {
    const std::string nom = nomme(c.x, c.y, c.z, c.nom);
    // Selected by name, through the component.
    auto face = part->GetEntityByName(nom, 2);
    ASSERT_TRUE(face) << nom;
    assembly->ClearSelection();
    for (auto f = comp->GetBody()->GetFirstFace(); f; f = f->GetNextFace())
      if (f->Index() == std::dynamic_pointer_cast<cad::Face>(face)->Index()) f->Select(false);
    auto padin = std::make_shared<AddIns>();
    padin->ctx->doc->OrigineCour = 1;
    rt::MsgBoxRecorder boxes;
    rt::ScopedModalRunner runner([](QDialog& d) {
      QTest::mouseClick(d.findChild<QPushButton*>("bOK"), Qt::LeftButton);
      return 1;
    });
    forme::ClasRfSel sel;
    sel.phase = "F";
    EXPECT_TRUE(sel.SelectFace(assembly, padin)) << c.nom;
    EXPECT_EQ(sel.NomComp, "Plaque-1");
    EXPECT_EQ(boxes.Count(), 0u);
    const std::string got = Texte(*padin->ctx->doc->Geometrie);
    const fs::path golden = fs::path(ARDEL_SOURCE_DIR) / "recognition/tests/data" / c.golden;
    if (std::getenv("VEKFORME_GOLDEN_WRITE")) std::ofstream(golden) << got;
    // A missing golden file fails: it would otherwise compare equal to nothing read.
    ASSERT_TRUE(fs::exists(golden)) << golden;
    EXPECT_EQ(got, Lit(golden)) << c.nom;
  }
}

namespace {

// The numbers of a golden file (its quoted names left out).
std::vector<double> Nombres(const fs::path& p) {
  std::istringstream in(Lit(p));
  std::vector<double> v;
  for (std::string t; in >> t;)
    if (t.front() != '"') {
      double x = 0;
      EXPECT_EQ(std::from_chars(t.data(), t.data() + t.size(), x).ec, std::errc()) << t;
      v.push_back(x);
    }
  return v;
}

}  // namespace

// The golden geometry against the sample plate worked by hand (outside/cad's Plaque): the
// pocket is the rounded rectangle 30..90 x 20..60 mm with 10 mm corners, 8 mm deep, around an
// island of radius 8 mm at (60, 40) standing 5 mm (its top at -3 mm); the blind hole at (15, 40)
// has radius 3 mm, a cylinder 12 mm deep and a 118 degree point, 3 / tan 59 = 1.80258 mm long.
// Records of 8 values: kind, point x y z, height, centre x y z; a profile starts with kind -2.
TEST(ExempleFraisage, GoldenFilesHoldTheGeometryWorkedByHand) {
  const fs::path data = fs::path(ARDEL_SOURCE_DIR) / "recognition/tests/data";
  const auto p = Nombres(data / "exemple_poche.txt");
  ASSERT_EQ(p.size() % 8, 0u);
  const double outer[][2] = {{0.03, 0.03}, {0.04, 0.02}, {0.08, 0.02}, {0.09, 0.03}, {0.09, 0.05},
                             {0.08, 0.06}, {0.04, 0.06}, {0.03, 0.05}, {0.03, 0.03}};
  ASSERT_EQ(p.size(), 8u * (1 + 9 + 1 + 2));
  EXPECT_EQ(p[0], -2);
  for (int i = 0; i < 9; ++i) {
    const double* r = &p[8 * (1 + i)];
    EXPECT_NEAR(r[1], outer[i][0], 1e-12) << i;
    EXPECT_NEAR(r[2], outer[i][1], 1e-12) << i;
    EXPECT_NEAR(r[3], -0.008, 1e-12) << i;
    EXPECT_NEAR(r[4], 0.008, 1e-12) << i;
    if (r[0] == 1) {  // a corner arc: 10 mm from its point and from the next one
      const double* n = r + 8;
      EXPECT_NEAR(std::hypot(r[1] - r[5], r[2] - r[6]), 0.01, 1e-12) << i;
      EXPECT_NEAR(std::hypot(n[1] - r[5], n[2] - r[6]), 0.01, 1e-12) << i;
    }
  }
  const double* ile = &p[8 * 10];
  EXPECT_EQ(ile[0], -2);
  EXPECT_EQ(std::abs(ile[8]), 1);  // one full arc
  EXPECT_NEAR(ile[13], 0.06, 1e-12);
  EXPECT_NEAR(ile[14], 0.04, 1e-12);
  EXPECT_NEAR(std::hypot(ile[9] - 0.06, ile[10] - 0.04), 0.008, 1e-12);
  EXPECT_NEAR(ile[12], 0.005, 1e-12);

  const auto t = Nombres(data / "exemple_trou.txt");
  ASSERT_EQ(t.size(), 24u);
  const double* cyl = &t[8];
  EXPECT_NEAR(cyl[1], 0.015, 1e-12);
  EXPECT_NEAR(cyl[2], 0.04, 1e-12);
  EXPECT_NEAR(cyl[3], 0, 1e-12);
  EXPECT_NEAR(cyl[4], 0.012, 1e-12);
  EXPECT_NEAR(cyl[5], 0.003, 1e-12);
  const double* cone = &t[16];
  EXPECT_NEAR(cone[3], -0.012, 1e-12);
  EXPECT_NEAR(cone[4], 0.003 / std::tan(59.0 * M_PI / 180), 1e-10);
  EXPECT_NEAR(cone[7], 59.0 * M_PI / 180, 1e-8);
}
