// End to end on the example milling assembly: a pocket bottom and a hole selected by their
// entity names, SelectFace called as the operation command calls it (the document from the
// host's current context), OK given, the current geometry compared with golden files.
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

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
      std::snprintf(b, sizeof b, "%.9g", v);
      out << b << "\n";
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
    EXPECT_EQ(got, Lit(golden)) << c.nom;
  }
}
