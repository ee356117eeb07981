// A small assembly of our own through GammeNCS: stock blocks worked by hand, STL models read
// back with Open CASCADE, visibility and preference toggles after the call.
#include <gtest/gtest.h>

#include <Poly_Triangulation.hxx>
#include <RWStl.hxx>

#include <array>
#include <cmath>
#include <map>

#include "ncsimul_fixture.h"
#include "runtime/msgbox.h"

namespace ncstest {
namespace {

struct Stl {
  int triangles = 0;
  double min[3] = {1e300, 1e300, 1e300}, max[3] = {-1e300, -1e300, -1e300};
  bool ferme = true;  // every edge shared by exactly two triangles
};

Stl LireStl(const fs::path& p) {
  Stl s;
  Handle(Poly_Triangulation) t = RWStl::ReadFile(p.string().c_str());
  if (t.IsNull()) {
    s.ferme = false;
    return s;
  }
  s.triangles = t->NbTriangles();
  using Cle = std::array<long, 3>;
  auto cle = [&](int i) {
    const gp_Pnt q = t->Node(i);
    return Cle{std::lround(q.X() * 1e4), std::lround(q.Y() * 1e4), std::lround(q.Z() * 1e4)};
  };
  for (int i = 1; i <= t->NbNodes(); ++i) {
    const gp_Pnt q = t->Node(i);
    const double v[3] = {q.X(), q.Y(), q.Z()};
    for (int k = 0; k < 3; ++k) {
      s.min[k] = std::min(s.min[k], v[k]);
      s.max[k] = std::max(s.max[k], v[k]);
    }
  }
  std::map<std::pair<Cle, Cle>, int> aretes;
  for (int i = 1; i <= t->NbTriangles(); ++i) {
    int n[3];
    t->Triangle(i).Get(n[0], n[1], n[2]);
    for (int k = 0; k < 3; ++k) {
      Cle a = cle(n[k]), b = cle(n[(k + 1) % 3]);
      if (b < a) std::swap(a, b);
      ++aretes[{a, b}];
    }
  }
  for (const auto& [e, n] : aretes)
    if (n != 2) s.ferme = false;
  return s;
}

class Elements : public Banc {
protected:
  void SetUp() override {
    Banc::SetUp();
    const fs::path cao = racine / "cao";
    fs::create_directories(cao);
    auto plaque = cad::NewSamplePart(*app, "Plaque");
    ASSERT_EQ(plaque->SaveAs2((cao / "Plaque.sldprt").string(), 0, false, true), 0);
    app->CloseDocument((cao / "Plaque.sldprt").string());
    SauverBoite(*app, (cao / "Boite.sldprt").string(), 0.1, 0.05, 0.02);
    SauverCylindre(*app, (cao / "Outil.sldprt").string(), 0.005, 0.06);
    auto a = app->NewAssembly();
    const std::vector<double> id{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const std::vector<double> z90 = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::vector<double> bride = z90;
    bride[9] = 0.2, bride[10] = 0.1, bride[11] = 0.05;
    std::vector<double> bas = id;
    bas[11] = -0.03;
    a->AddComponents({(cao / "Plaque.sldprt").string()}, id);  // Plaque-1
    a->AddComponents({(cao / "Boite.sldprt").string()}, bride);  // Boite-1: the fixture
    a->AddComponents({(cao / "Boite.sldprt").string()}, id);     // Boite-2: stock "P"
    a->AddComponents({(cao / "Boite.sldprt").string()}, z90);    // Boite-3: stock "P", turned
    a->AddComponents({(cao / "Boite.sldprt").string()}, bas);    // Boite-4: stock "C"
    a->AddComponents({(cao / "Outil.sldprt").string()}, id);     // Outil-1
    ASSERT_EQ(a->SaveAs2((cao / "essai.SLDASM").string(), 0, false, true), 0);

    doc = std::make_shared<ModeleDocument>();
    doc->NumPhaseCour = 1;
    auto ph = std::make_shared<ModelePhase>();
    ph->NumPhase = 1;
    ph->TypePhase = "F";
    ph->FichCN = "C:\\CN\\ESSAI.NC";
    ph->Machine = "ISO_NGC";
    doc->Phases->Add(ph);
    auto og = std::make_shared<ModeleOrigine>();
    og->NumPhase = 1;
    doc->Origines->Add(og);
    auto comp = [&](const char* nom, int type, const char* brut) {
      auto c = std::make_shared<ModeleComposant>();
      c->NomComposant = nom;
      c->NumPhase = 1;
      c->TypeComposant = static_cast<model::Integer>(type);
      c->TypeBrut = brut;
      c->SurepXp = c->SurepYp = c->SurepZp = 1;
      c->SurepZm = 2;
      c->DimBrutX = 102;
      c->DimBrutY = 52;
      c->DimBrutZ = 22;
      doc->Composants->Add(c);
      return c;
    };
    comp("Plaque-1", 2, "R");
    comp("Boite-1", 1, "");
    comp("Boite-2", 3, "P");
    comp("Boite-3", 3, "P");
    for (int i : {3, 4}) {
      auto c = doc->Composants->Item(i);
      c->SurepXm = c->SurepYm = 1;
      c->SurepZm = 1;
    }
    auto cyl = comp("Boite-4", 3, "C");
    cyl->DimBrutZ = 50;
    cyl->DimBrutY = 40;
    auto outil = std::make_shared<ModeleOutil>();
    outil->IdOutil = 1;
    outil->NumPhase = 1;
    outil->NomComposant = "Outil-1";
    doc->Outils->Add(outil);
    auto op = std::make_shared<ModeleOperation>();
    op->NumOutil = 1;
    doc->Operations->Add(op);
  }
  std::vector<std::string> Brut(const std::string& nom) { return LignesDe(racine / "ncs" / "Roughs" / nom); }
  static bool A(const std::vector<std::string>& l, const std::string& ligne) {
    return std::find(l.begin(), l.end(), ligne) != l.end();
  }
};

TEST_F(Elements, StockBlocksAndCylinderWorkedByHand) {
  rt::MsgBoxRecorder boxes;
  ASSERT_FALSE(Lancer("8").Vide()) << boxes.Last().text;
  // 0-100 x 0-50 x 0-20 mm, allowances 1 on each side, stock 102 x 52 x 22.
  auto b = Brut("ESSAI_Boite-2.rgh");
  EXPECT_TRUE(A(b, "bmin = -1 -1 -1"));
  EXPECT_TRUE(A(b, "bmax = 101 51 21"));
  // The same box turned +90 degrees about Z lies over x -50..0, y 0..100, its stock still
  // 102 x 52 x 22 as measured before the turn: 52 along Y cannot hold 100 + 2, so the block is
  // the part with its allowances on each side (taken back from the highest points it was
  // x -101..1, y 49..101, leaving y 0..49 of the part outside the stock).
  b = Brut("ESSAI_Boite-3.rgh");
  EXPECT_TRUE(A(b, "bmin = -51 -1 -1"));
  EXPECT_TRUE(A(b, "bmax = 1 101 21"));
  // Lowest point at z -30 mm, SurepZm 2, length 50, diameter 40.
  b = Brut("ESSAI_Boite-4.rgh");
  const std::vector<std::string> cylindre = {"type = 2", "bmin = 0.0 0.0 0.0", "bmax = 0.0 0.0 1.0", "rmin = 0.0",
                                             "rmax = 20", "lmin = -32", "lmax = 18", "Nom = ", "offset = 0"};
  auto it = std::find(b.begin(), b.end(), "type = 2");
  ASSERT_NE(it, b.end());
  EXPECT_EQ(std::vector<std::string>(it, it + cylindre.size()), cylindre);
  // NCSimul 2000: the axis along X.
  fs::remove(racine / "ncs" / "Jobs" / "ESSAI.ncs");
  ASSERT_FALSE(Lancer("2").Vide());
  EXPECT_TRUE(A(Brut("ESSAI_Boite-4.rgh"), "bmax = 1.0 0.0 0.0"));
}

// A stock writer that ends without a word (its component not found in the assembly) leaves the
// stock file of the job before as it was: the shape is read before the file is written.
TEST_F(Elements, AStockWriterThatStopsLeavesTheEarlierStockFileWhole) {
  rt::MsgBoxRecorder boxes;
  ASSERT_FALSE(Lancer("8").Vide()) << boxes.Last().text;
  const auto avant = Brut("ESSAI_Boite-2.rgh");
  ASSERT_TRUE(A(avant, "bmax = 101 51 21"));
  const std::string assemblage = ncs_.NomAssemblage;
  ncs_.NomAssemblage = "AUTRE";
  EXPECT_FALSE(ncs_.EcrireBrut8(*doc->Composants->Item(3), app));
  ncs_.NomAssemblage = assemblage;
  EXPECT_EQ(Brut("ESSAI_Boite-2.rgh"), avant);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(Elements, ModelledStockAndStockWithoutShape) {
  doc->Composants->Item(3)->TypeBrut = "Q";
  doc->Composants->Item(4)->TypeBrut = "Z";
  rt::MsgBoxRecorder boxes;
  ASSERT_FALSE(Lancer("8").Vide()) << boxes.Last().text;
  auto b = Brut("ESSAI_Boite-2.rgh");
  const std::vector<std::string> q = {"type = 3",   "bmin = 0.0 0.0 0.0", "bmax = 0.0 0.0 0.0", "rmin = 0.0",
                                      "rmax = 0.0", "lmin = 0.0",         "lmax = 0.0",         "Nom = ESSAI_Boite-2.STL"};
  auto it = std::find(b.begin(), b.end(), "type = 3");
  ASSERT_NE(it, b.end());
  EXPECT_EQ(std::vector<std::string>(it, it + q.size()), q);
  const Stl m = LireStl(racine / "ncs" / "Models" / "ESSAI_Boite-2.STL");
  EXPECT_EQ(m.triangles, 12);
  EXPECT_NEAR(m.max[0], 100, 1e-6);
  EXPECT_NEAR(m.max[1], 50, 1e-6);
  EXPECT_NEAR(m.max[2], 20, 1e-6);
  EXPECT_EQ(Composant("Boite-2")->Visible(), 0);
  // Another letter: no shape lines at all.
  b = Brut("ESSAI_Boite-3.rgh");
  it = std::find(b.begin(), b.end(), "[element 0:nouvelle_section]");
  ASSERT_NE(it, b.end());
  EXPECT_EQ(*(it + 1), "offset = 0");
}

TEST_F(Elements, StlModelsHoldTheirComponentAloneInMillimetresInTheAssemblyFrame) {
  ASSERT_FALSE(Lancer("8").Vide());
  // The fixture box, turned +90 degrees about Z and moved by (200, 100, 50) mm.
  const Stl f = LireStl(racine / "ncs" / "Models" / "ESSAI_Boite-1.STL");
  EXPECT_EQ(f.triangles, 12);
  const double fmin[3] = {150, 100, 50}, fmax[3] = {200, 200, 70};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(f.min[k], fmin[k], 1e-6) << k;
    EXPECT_NEAR(f.max[k], fmax[k], 1e-6) << k;
  }
  // The part alone, closed.
  const Stl p = LireStl(racine / "ncs" / "Models" / "ESSAI_Plaque-1.STL");
  EXPECT_TRUE(p.ferme);
  const double pmin[3] = {0, 0, -20}, pmax[3] = {120, 80, 0};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(p.min[k], pmin[k], 1e-6) << k;
    EXPECT_NEAR(p.max[k], pmax[k], 1e-6) << k;
  }
}

TEST_F(Elements, AfterTheCallVisibilityAndTogglesFollowThePart) {
  app->SetUserPreferenceToggle(69, false);
  app->SetUserPreferenceToggle(70, true);
  app->SetUserPreferenceToggle(71, false);
  app->SetUserPreferenceToggle(72, false);
  ASSERT_FALSE(Lancer("8").Vide());
  EXPECT_EQ(Composant("Outil-1")->Visible(), 0);
  for (const char* stock : {"Boite-2", "Boite-3", "Boite-4"}) EXPECT_EQ(Composant(stock)->Visible(), 0) << stock;
  EXPECT_EQ(Composant("Boite-1")->Visible(), 1);
  EXPECT_EQ(Composant("Plaque-1")->Visible(), 1);
  // 70 and 72 are written back; 69 and 71 stay as the export set them.
  EXPECT_TRUE(app->GetUserPreferenceToggle(69));
  EXPECT_TRUE(app->GetUserPreferenceToggle(70));
  EXPECT_TRUE(app->GetUserPreferenceToggle(71));
  EXPECT_FALSE(app->GetUserPreferenceToggle(72));
}

TEST_F(Elements, TenToolsThenColourSixteenAgain) {
  for (int i = 2; i <= 11; ++i) {
    auto o = std::make_shared<ModeleOutil>();
    o->IdOutil = i;
    o->NumPhase = 1;
    doc->Outils->Add(o);
    auto op = std::make_shared<ModeleOperation>();
    op->NumOutil = i;
    doc->Operations->Add(op);
  }
  // A tool no operation uses takes no colour.
  auto libre = std::make_shared<ModeleOutil>();
  libre->IdOutil = 99;
  libre->NumPhase = 1;
  doc->Outils->Add(libre, rt::Before{3});
  ASSERT_FALSE(Lancer("2").Vide());
  std::vector<std::string> couleurs;
  for (const auto& l : LignesDe(racine / "ncs" / "Tools" / "ESSAI.lib"))
    if (l.rfind("couleur usinage = ", 0) == 0) couleurs.push_back(l.substr(18));
  const std::vector<std::string> attendu = {"16 0 255 0", "17 255 0 0", "18", "19", "20", "21",
                                            "22",         "23",         "24", "25", "16 0 255 0"};
  EXPECT_EQ(couleurs, attendu);
}

}  // namespace
}  // namespace ncstest
