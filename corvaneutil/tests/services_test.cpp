// The assembly services of the snap-ins on the example assemblies: toolpath display, tool
// components, measurements and origins.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "runtime/errors.h"
#include "cad/cad.h"
#include "corvaneutil/Aide.h"
#include "corvaneutil/CorvaneUtil.h"
#include "host/IDMAddIns.h"
#include "model/modele.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "solids.h"
#include "util/UtilGeom.h"
#include "wire/Lintra.h"

using namespace corvane;
namespace fs = std::filesystem;

namespace {

// Reads in binary, so two results can be compared byte for byte. A file that cannot be opened
// gives an empty string rather than an error.
std::string LitFichier(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

constexpr double kPi = 3.14159265358979;

// Stands in for the host's document context: it hands out whatever document it was last given, so
// a test fills `doc` directly and the services read the same object.
struct Context : host::IDMDocContext {
  std::shared_ptr<ModeleDocument> doc;
  std::shared_ptr<ModeleDocument> Model() const override { return doc; }
  void Model(const std::shared_ptr<ModeleDocument>& d) override { doc = d; }
};

// Returns the same context at every call. A service that goes through the add-ins therefore
// reaches the document the test is editing.
struct AddIns : host::IDMAddIns {
  std::shared_ptr<Context> ctx = std::make_shared<Context>();
  std::shared_ptr<host::IDMDocContext> CurrentContext() const override { return ctx; }
};

// Builds a component record of phase 1, the phase SetUp creates and makes current. A dimY left at
// 0 means that no stock diameter is recorded, which DimensionsBrut answers by measuring the
// component.
std::shared_ptr<ModeleComposant> Rec(const std::string& name, int type, const std::string& brut = "",
                                     double dimY = 0) {
  auto c = std::make_shared<ModeleComposant>();
  c->NomComposant = name;
  c->NumPhase = 1;
  c->TypeComposant = static_cast<model::Integer>(type);
  c->TypeBrut = brut;
  c->DimBrutY = dimY;
  return c;
}

// Each test gets its own directory, application and document, since gtest builds a new fixture for
// each one. The tests may save parts, delete components or alter records without touching the
// source examples.
class Services : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and the test name together keep test processes running at the same time out
    // of each other's directory. A leftover of the same name is removed before the copy, which
    // would otherwise fail on files that already exist.
    dir = fs::temp_directory_path() /
          ("services_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(fs::path(ARDEL_SOURCE_DIR) / "examples"))
      if (e.path().extension() == ".sldprt" || e.path().extension() == ".SLDASM") fs::copy(e.path(), dir);
    // The tool models are copied too, because some tests add parts to this library and one checks
    // that inserting a tool leaves the library model unchanged.
    fs::create_directories(dir / "VEKOutil");
    fs::copy(fs::path(ARDEL_DIST_DIR) / "VEKOutil" / "Part", dir / "VEKOutil" / "Part");
    // The trailing slash is needed: paths are built by appending to DirInstall, as in DirInstall +
    // "VEKOutil\\Part\\".
    DirInstall = dir.string() + "/";
    app = std::make_shared<cad::Application>();
    addIns = std::make_shared<AddIns>();
    cam = std::make_shared<ModeleDocument>();
    // The context and the fixture share one document, so the services called with addIns and those
    // called with *cam work on the same data.
    addIns->ctx->doc = cam;
    auto p = std::make_shared<ModelePhase>();
    // Rec and Origine both write NumPhase 1, so their records belong to this phase. Its type "T"
    // makes it a turning phase until a test calls TypePhase.
    p->NumPhase = 1;
    p->TypePhase = "T";
    cam->Phases->Add(p);
    cam->NumPhaseCour = 1;
  }
  void TearDown() override {
    // The clock set by a test can capture that test's local variables by reference, which no
    // longer exist once its body has returned. It must be dropped here.
    UtilGeom::SetClock(nullptr);
    // The application is released before the directory is removed, and DirInstall is emptied
    // because it is a global that would otherwise keep pointing at the deleted directory.
    app.reset();
    DirInstall.clear();
    fs::remove_all(dir);
  }
  std::shared_ptr<cad::AssemblyDoc> Open(const std::string& name) {
    int err = 0;
    // Document type 2 is passed for assemblies, where the tests that open a part pass 1. The cast
    // gives null when the document is not an assembly, and the EXPECT only records a failed
    // opening, so the caller still receives the null pointer.
    auto d = app->OpenDoc3((dir / name).string(), 2, false, false, false, true, err);
    EXPECT_TRUE(d) << app->LastError();
    return std::dynamic_pointer_cast<cad::AssemblyDoc>(d);
  }
  // The example as it stood before any of its tools was inserted: their components taken out of
  // the assembly, their files left beside it.
  std::shared_ptr<cad::AssemblyDoc> OpenSansOutils(const std::string& name) {
    auto a = Open(name);
    const std::string doc = fs::path(name).stem().string();
    // Components absent from this example are skipped, so one list serves both the milling and the
    // turning assembly. Selection needs the name qualified by the document, for example
    // "VEKoutilF1-1@exemple" for exemple.SLDASM.
    for (const std::string c : {"VEKoutilF1-1", "VEKoutilF3-1", "Plaquette_CR-1", "Plaquette_FR-1", "Plaquette_GRR-1"}) {
      if (!a->ComponentByPath(c)) continue;
      EXPECT_TRUE(a->SelectByID(c + "@" + doc, "COMPONENT", 0, 0, 0)) << c;
      EXPECT_TRUE(a->DeleteSelection(false)) << c;
      EXPECT_FALSE(a->ComponentByPath(c)) << c;
    }
    return a;
  }
  // Collections of the model count from 1, so Item(1) is the single phase made by SetUp.
  void TypePhase(const std::string& t) { cam->Phases->Item(1)->TypePhase = t; }

  fs::path dir;
  std::shared_ptr<cad::Application> app;
  std::shared_ptr<AddIns> addIns;
  std::shared_ptr<ModeleDocument> cam;
  // Collects the message boxes the services raise, so that a test can check their text, title and
  // icon, or check that there were none.
  rt::MsgBoxRecorder boxes;
};

// ---- toolpath display ---------------------------------------------------------------------

TEST(CouleurTrajet, RowsModuloFiveNegativeRed) {
  // The colour row is the number modulo 5: 7 gives row 2 and 10 gives row 0. A negative number
  // such as -3 takes the red of row 0 instead of a remainder.
  const std::pair<int, std::vector<double>> cases[] = {
      {0, {1, 0, 0, 0}}, {1, {0, 0.6, 0, 0}}, {2, {1, 0.5, 1, 0}}, {3, {0, 0.8, 0.8, 0}},
      {4, {1, 0, 1, 0}}, {7, {1, 0.5, 1, 0}}, {-3, {1, 0, 0, 0}}, {10, {1, 0, 0, 0}}};
  for (const auto& [k, rgb] : cases) EXPECT_EQ(CouleurTrajet(k), rgb) << k;
}

// The two paths get distinct wires, so a test can tell which one was displayed and which one was
// returned. An etat of 0 makes the operation displayable and -1 marks its path as failed.
std::shared_ptr<ModeleOperation> OpWithPath(long origine, int etat) {
  auto op = std::make_shared<ModeleOperation>();
  op->NumOrigine = static_cast<model::Long>(origine);
  op->Etat = static_cast<model::Integer>(etat);
  op->FilTrajet = std::make_shared<LintraPath>();
  op->FilTrajet->SetWire(std::make_shared<LintraWire>());
  op->FilTrajet2 = std::make_shared<LintraPath>();
  op->FilTrajet2->SetWire(std::make_shared<LintraWire>());
  return op;
}

TEST_F(Services, AfficheTrajetAddsInItsColourAndAccumulatesWithoutClear) {
  auto a = Open("exemple_tournage.SLDASM");
  cam->NumOrigineCour = 1;
  cam->Operations->Add(OpWithPath(1, 0));
  cam->Operations->Add(OpWithPath(1, 0));
  const int r0 = a->RedrawCount();
  auto second = AfficheTrajet(app, addIns, 1, true, 7);
  // The call returns the wire of the second path, while the list of displayed wires receives that
  // of the first.
  EXPECT_EQ(second, cam->Operations->Item(1)->FilTrajet2->Wire());
  ASSERT_EQ(cam->colAffichage->Count(), 1);
  const auto shown = cam->colAffichage->Item(1);
  EXPECT_EQ(shown, cam->Operations->Item(1)->FilTrajet->Wire());  // never the second wire
  const auto c = shown->Display()->Color();
  EXPECT_EQ(std::vector<double>(c.begin(), c.end()), (std::vector<double>{1, 0.5, 1, 0}));
  // One redraw comes from clearing and one from displaying: the next test, which clears but
  // displays nothing, sees a single one.
  EXPECT_EQ(a->RedrawCount() - r0, 2);
  // With the clear flag false the first wire stays in the list and the new one goes to position 2.
  AfficheTrajet(app, addIns, 2, false, -3);
  EXPECT_EQ(cam->colAffichage->Count(), 2);
  EXPECT_EQ(cam->colAffichage->Item(2)->Display()->Color()[0], 1);
  EXPECT_TRUE(boxes.calls.empty()) << (boxes.calls.empty() ? "" : boxes.Last().text);
}

TEST_F(Services, AfficheTrajetShowsNothingForAnotherOriginOrAFailedPath) {
  auto a = Open("exemple_tournage.SLDASM");
  cam->NumOrigineCour = 1;
  cam->Operations->Add(OpWithPath(2, 0));
  // The first operation belongs to origin 2 while origin 1 is current. The second has the right
  // origin but state -1. Either reason alone is enough to display nothing.
  cam->Operations->Add(OpWithPath(1, -1));
  for (long i = 1; i <= 2; ++i) {
    // A wire is put in the list beforehand so that the count of 0 afterwards proves the clearing
    // took place even though nothing was displayed.
    cam->colAffichage->Add(std::make_shared<LintraWire>());
    const int r0 = a->RedrawCount();
    EXPECT_EQ(AfficheTrajet(app, addIns, i, true, 0), nullptr) << i;
    EXPECT_EQ(cam->colAffichage->Count(), 0) << i;
    EXPECT_EQ(a->RedrawCount() - r0, 1) << i;
  }
  EXPECT_TRUE(boxes.calls.empty()) << (boxes.calls.empty() ? "" : boxes.Last().text);
}

// A valid operation of the current origin without a toolpath object is a failure: reported, and
// the list stays emptied as the call had left it.
TEST_F(Services, AfficheTrajetOfAValidOperationWithoutPathReports) {
  auto a = Open("exemple_tournage.SLDASM");
  cam->NumOrigineCour = 1;
  // Neither path is set and Etat keeps its default, so the call gets past the checks on origin and
  // state and fails only when it needs the path.
  auto bare = std::make_shared<ModeleOperation>();
  bare->NumOrigine = 1;
  cam->Operations->Add(bare);
  cam->colAffichage->Add(std::make_shared<LintraWire>());
  const int r0 = a->RedrawCount();
  EXPECT_EQ(AfficheTrajet(app, addIns, 1, true, 0), nullptr);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Affichage de la Trajectoire de l'opération\r\n" + rt::ErrorDescription(rt::errObjectNotSet));
  EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(boxes.Last().Icon(), rt::vbCritical);
  EXPECT_EQ(cam->colAffichage->Count(), 0);
  EXPECT_EQ(a->RedrawCount() - r0, 1);
}

TEST_F(Services, AfficheTrajetOutsideTheOperationsReportsAndKeepsTheList) {
  Open("exemple_tournage.SLDASM");
  cam->colAffichage->Add(std::make_shared<LintraWire>());
  // There are no operations, so index 4 raises the subscript error. The list keeps its wire
  // although clearing was requested, which means the operation is looked up before anything is
  // cleared.
  EXPECT_EQ(AfficheTrajet(app, addIns, 4, true, 0), nullptr);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Affichage de la Trajectoire de l'opération\r\n" + rt::ErrorDescription(rt::errSubscript));
  EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(boxes.Last().Icon(), rt::vbCritical);
  EXPECT_EQ(cam->colAffichage->Count(), 1);
}

// ---- tool components ------------------------------------------------------------------------

std::shared_ptr<ModeleOutil> Fraise(const std::string& famil, const std::string& sous, double d, double l,
                                    double a) {
  auto t = std::make_shared<ModeleOutil>();
  t->FamilOutil = famil;
  t->SousFamilOutil = sous;
  t->Diametre = d;
  t->LongUtil = l;
  t->AnglePointe = a;
  t->CodeTour = 55;
  return t;
}

// Reads a dimension of the sketch "Esquisse1" in the part behind a component, in millimetres. The
// component must exist, since the result of the lookup is used without a test.
double Cote(const std::shared_ptr<cad::AssemblyDoc>& a, const std::string& comp, const std::string& dim) {
  auto part = a->ComponentByPath(comp)->GetModelDoc();
  return part->Parameter(dim + "@Esquisse1")->Value();
}

TEST_F(Services, GenericCuttersAreSizedFromTheToolAndReadBackFromThePart) {
  struct C {
    std::shared_ptr<ModeleOutil> tool;
    std::string comp;
    std::vector<std::pair<std::string, double>> dims;
  };
  auto sph = Fraise("FR", "SPH", 10, 0, 0);
  // The corner radius does not show in the expected dimensions: Rayon2 is 4.99, just 0.01 under
  // the tool radius of 5, and not 2.
  sph->RayonBec = 2;
  // A diameter of 10 gives a radius of 5. With a useful length of 0 the length becomes 15, one and
  // a half diameters, whereas the drill further down gives 40 and keeps it.
  const C cases[] = {
      {Fraise("FR", "", 10, 0, 0), "VEKoutilF1-1", {{"Rayon1", 5}, {"Longueur", 15}, {"Rayon2", 5}, {"Chanfrein", 0.01}}},
      {sph, "VEKoutilF2-1", {{"Rayon1", 5}, {"Longueur", 15}, {"Rayon2", 4.99}}},
  };
  for (const auto& c : cases) {
    // The assembly is opened again for each case, because a component left by the previous one
    // would be reused with its old dimensions.
    auto a = OpenSansOutils("exemple.SLDASM");
    EXPECT_EQ(InsereOutil(app, *c.tool), c.comp);
    for (const auto& [dim, mm] : c.dims) EXPECT_NEAR(Cote(a, c.comp, dim), mm, 1e-9) << c.comp << " " << dim;
    app->CloseDocument(a->GetPathName());
  }
  // The drill: P1 0.004, P2 8, h 31 degrees, c = |(8 - 0.004) tan 31 / 2|.
  fs::remove(dir / "exemple.SLDASM");
  // The working copy is replaced by the source example, so the drill starts from the same assembly
  // whatever the two cases before it did to theirs.
  fs::copy(fs::path(ARDEL_SOURCE_DIR) / "examples" / "exemple.SLDASM", dir);
  auto a = OpenSansOutils("exemple.SLDASM");
  // The F1 model already in the assembly is reused unsized: a fresh assembly for the drill.
  auto foret = Fraise("FO", "", 8, 40, 118);
  EXPECT_EQ(InsereOutil(app, *foret), "VEKoutilF1-1");
  // The 31 degrees come from the point angle of 118: (180 - 118) / 2. The chamfer is then 7.996 x
  // 0.6009 / 2, about 2.402.
  const double c = std::fabs((8 - 0.004) * std::tan(31 * kPi / 180) / 2);
  EXPECT_NEAR(c, 2.402, 5e-4);
  EXPECT_NEAR(Cote(a, "VEKoutilF1-1", "Rayon1"), 0.002, 1e-9);
  EXPECT_NEAR(Cote(a, "VEKoutilF1-1", "Longueur"), 40, 1e-9);
  EXPECT_NEAR(Cote(a, "VEKoutilF1-1", "Rayon2"), 4, 1e-9);
  EXPECT_NEAR(Cote(a, "VEKoutilF1-1", "Chanfrein"), c, 1e-9);
  // Saved: the assembly's own copy of the model, beside it, holds the drill's values; the
  // installed model is the one the build installed.
  cad::Application other;
  int err = 0;
  // A second application opens the part from disk, read-only, so the length read is what was saved
  // and not the model still held in memory by the first one.
  auto saved = other.OpenDoc3((dir / "VEKoutilF1.sldprt").string(), 1, true, false, false, true, err);
  ASSERT_TRUE(saved);
  EXPECT_NEAR(saved->Parameter("Longueur@Esquisse1")->Value(), 40, 1e-9);
  EXPECT_EQ(LitFichier(dir / "VEKOutil" / "Part" / "VEKoutilF1.sldprt"),
            LitFichier(fs::path(ARDEL_DIST_DIR) / "VEKOutil" / "Part" / "VEKoutilF1.sldprt"));
  // A second F1 tool gets the component already there, unchanged.
  EXPECT_EQ(InsereOutil(app, *Fraise("FR", "", 20, 0, 0)), "VEKoutilF1-1");
  // A cutter of diameter 20 would have set Rayon2 to 10. The value 4 shows that the drill's
  // component was left as it was.
  EXPECT_NEAR(Cote(a, "VEKoutilF1-1", "Rayon2"), 4, 1e-9);
  EXPECT_TRUE(boxes.calls.empty()) << (boxes.calls.empty() ? "" : boxes.Last().text);
}

// The turning example's centre drill, as the example document holds it, gets the centre-drill
// model: D 4, no second diameter (1 by default), useful length 3, body 2 D.
TEST_F(Services, TheExampleCentreDrillTakesTheCentreDrillModel) {
  ModeleDocument ex;
  ex.Charger((fs::path(ARDEL_SOURCE_DIR) / "examples" / "exemple_tournage.Vek").string());
  std::shared_ptr<ModeleOutil> foret;
  // Finds the tool through the operation that uses it: the operation with type 104 gives a tool
  // number, which is matched against IdOutil rather than used as a position in the list.
  for (long i = 1; i <= ex.Operations->Count(); ++i) {
    if (ex.Operations->Item(i)->Typoper != 104) continue;
    for (long j = 1; j <= ex.Outils->Count(); ++j)
      if (ex.Outils->Item(j)->IdOutil == ex.Operations->Item(i)->NumOutil) foret = ex.Outils->Item(j);
  }
  ASSERT_TRUE(foret);
  EXPECT_EQ(foret->FamilOutil, "FO");
  EXPECT_EQ(foret->SousFamilOutil, "CE");
  auto a = OpenSansOutils("exemple_tournage.SLDASM");
  EXPECT_EQ(InsereOutil(app, *foret), "VEKoutilF3-1");
  // Both diameters are given to the sketch as radii, 4 / 2 = 2 and 1 / 2 = 0.5, while the two
  // lengths are passed whole, the body being 2 x 4 = 8.
  const std::pair<const char*, double> cotes[] = {{"Diametre", 2}, {"Diam2", 0.5}, {"Longueur", 3}, {"LongCorps", 8}};
  for (const auto& [dim, mm] : cotes) EXPECT_NEAR(Cote(a, "VEKoutilF3-1", dim), mm, 1e-9) << dim;
  EXPECT_TRUE(boxes.calls.empty()) << (boxes.calls.empty() ? "" : boxes.Last().text);
}

TEST_F(Services, TurningToolsTakeTheirHandAndConfigurationAndNumberTheirInstances) {
  auto a = Open("exemple_tournage.SLDASM");
  auto t = std::make_shared<ModeleOutil>();
  // The part name is this base followed by a hand letter. With SensRot -1, spindle 1 gives L and
  // spindle 2 gives R, so changing the spindle alone changes the hand.
  t->FichOutil = "PCLN";
  t->FamilOutil = "TE";
  t->CodeTour = 11;
  t->SensRot = -1;
  t->Numbroche = 1;
  t->Section = 25;
  t->DimPlaquette = 12;
  EXPECT_EQ(InsereOutil(app, *t), "PCLNL-1");
  // The configuration is named from the section and the insert size, here 25 and 12.
  EXPECT_EQ(a->ComponentByPath("PCLNL-1")->GetModelDoc()->GetActiveConfiguration()->Name(), "25-12");
  t->Numbroche = 2;
  EXPECT_EQ(InsereOutil(app, *t), "PCLNR-1");
  t->Numbroche = 1;
  // Instances are counted for each part name: the PCLNR inserted in between does not advance the
  // number of PCLNL.
  EXPECT_EQ(InsereOutil(app, *t), "PCLNL-2");
  // Position 11: rows (1, 0, 0), (0, -1, 0), (0, 0, -1), 0.2 m along X and Z.
  const auto x = a->ComponentByPath("PCLNL-2")->GetXform();
  // The first nine values are the rotation, row by row, and the next three the translation in
  // metres. The scale follows at index 12 and is not compared here.
  EXPECT_EQ(std::vector<double>(x.begin(), x.begin() + 12),
            (std::vector<double>{1, 0, 0, 0, -1, 0, 0, 0, -1, 0.2, 0, 0.2}));
  EXPECT_TRUE(boxes.calls.empty()) << (boxes.calls.empty() ? "" : boxes.Last().text);
}

TEST_F(Services, InsertPartsTurnedByTheCuttingEdgeAngle) {
  auto a = OpenSansOutils("exemple_tournage.SLDASM");
  // The cutting edge angle Kr of 95 degrees is applied as a negative turn: c is about -0.087 and s
  // about -0.996, so the first row of the outer tool is about (-0.087, 0, 0.996).
  const double r = -95 * kPi / 180, c = std::cos(r), s = std::sin(r);
  struct C {
    std::string famil, sousFamil, name;
    std::vector<double> rows;
  };
  // Position 10, SensRot 1: the left hand; an inner tool takes the other hand and is turned
  // half a turn about Z after the turn about Y. A grooving insert has no turn about Y: the
  // outer one stays as drawn, the inner one is still turned about Z.
  const C cases[] = {{"TE", "", "Plaquette_CL-1", {c, 0, -s, 0, 1, 0, s, 0, c}},
                     {"TI", "", "Plaquette_CR-1", {-c, 0, -s, 0, -1, 0, -s, 0, c}},
                     {"TE", "GR", "Plaquette_GRL-1", {1, 0, 0, 0, 1, 0, 0, 0, 1}},
                     {"TI", "GR", "Plaquette_GRR-1", {-1, 0, 0, 0, -1, 0, 0, 0, 1}}};
  for (const auto& k : cases) {
    ModeleOutil t;
    // No tool part has this name, so the insert model is taken instead. Its name joins
    // "Plaquette_", the insert type, or GR for a grooving tool, and the hand letter.
    t.FichOutil = "ABSENT";
    t.FamilOutil = k.famil;
    t.SousFamilOutil = k.sousFamil;
    t.TypePlaquette = "C";
    t.CodeTour = 10;
    t.SensRot = 1;
    t.Numbroche = 1;
    t.DimPlaquette = 1;
    t.Kr = 95;
    EXPECT_EQ(InsereOutil(app, t), k.name);
    ASSERT_TRUE(a->ComponentByPath(k.name));
    const auto x = a->ComponentByPath(k.name)->GetXform();
    // The rotation terms alone are compared, with a tolerance because they come from sines and
    // cosines.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(x[i], k.rows[i], 1e-12) << k.famil << " " << i;
  }
  EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(Services, InstanceNumbersMatchTheBaseADashAndDigitsOnly) {
  auto a = Open("exemple.SLDASM");
  // FR10 is a prefix of FR100, so a search for existing instances by prefix alone would count the
  // wrong components.
  fs::copy(dir / "VEKOutil" / "Part" / "VEKoutilF1.sldprt", dir / "VEKOutil" / "Part" / "FR10.sldprt");
  fs::copy(dir / "VEKOutil" / "Part" / "VEKoutilF1.sldprt", dir / "VEKOutil" / "Part" / "FR100.sldprt");
  const std::vector<double> id{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const std::string fr100 = (dir / "VEKOutil" / "Part" / "FR100.sldprt").string();
  // Two instances are added in one call, which takes their two 16-value transforms placed end to
  // end in a single vector.
  a->AddComponents({fr100, fr100}, [&] {
    auto v = id;
    v.insert(v.end(), id.begin(), id.end());
    return v;
  }());
  ASSERT_TRUE(a->ComponentByPath("FR100-2"));
  auto t = Fraise("FR", "", 10, 0, 0);
  t->FichOutil = "FR10";
  t->CodeTour = 53;  // a code the table does not list: the part as drawn
  // The two FR100 instances already present must not count: the first FR10 gets number 1.
  EXPECT_EQ(InsereOutil(app, *t), "FR10-1");
  ASSERT_TRUE(a->ComponentByPath("FR10-1"));
  const auto x = a->ComponentByPath("FR10-1")->GetXform();
  EXPECT_EQ(std::vector<double>(x.begin(), x.begin() + 9), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST_F(Services, AMissingPartOrANameLeavingThePartsFolderIsNotFound) {
  auto a = Open("exemple_tournage.SLDASM");
  const size_t before = a->AllComponents().size();
  struct C {
    std::string fich, plaquette;
    int code;
    std::string path;
  };
  // The expected paths are built with the backslashes of the installed layout and converted by
  // NativePath before the comparison.
  const std::string part = DirInstall + "VEKOutil\\Part\\";
  // From the Part folder, the first name climbs to the directory holding the example parts and the
  // second to VEKOutil. In the third, "Plaquette_.." is an ordinary folder name cancelled by the
  // next "..", so the path also ends in VEKOutil. The fourth stays in the folder but names no
  // existing part.
  const C cases[] = {
      {"..\\..\\Arbre", "C", 55, part + "..\\..\\Arbre.sldprt"},
      {"x/../../Arbre", "C", 55, part + "x/../../Arbre.sldprt"},
      {"OUTIL", "../../../Arbre", 10, part + "Plaquette_../../../ArbreL.sldprt"},
      {"OUTIL", "Q", 10, part + "Plaquette_QL.sldprt"},
  };
  for (const auto& c : cases) {
    auto t = std::make_shared<ModeleOutil>();
    t->FichOutil = c.fich;
    t->TypePlaquette = c.plaquette;
    t->FamilOutil = "TE";
    t->CodeTour = static_cast<model::Integer>(c.code);
    t->SensRot = 1;
    // Without this the count and the last message would include those of the previous cases.
    boxes.Clear();
    EXPECT_EQ(InsereOutil(app, *t), "") << c.fich;
    ASSERT_EQ(boxes.Count(), 1u) << c.fich;
    // The path as this system writes it: no backslash.
    EXPECT_EQ(boxes.Last().text, "FICHIER OUTIL NON TROUVE\r\n" + rt::NativePath(c.path).string());
    EXPECT_EQ(boxes.Last().text.find('\\'), std::string::npos) << boxes.Last().text;
    EXPECT_EQ(boxes.Last().title, "AVERTISSEMENT ARDEL");
    EXPECT_EQ(boxes.Last().Icon(), rt::vbExclamation);
  }
  // The last message is checked once more against a path built by the file system library, so this
  // check does not depend on NativePath.
  EXPECT_EQ(boxes.Last().text, "FICHIER OUTIL NON TROUVE\r\n" + (dir / "VEKOutil" / "Part" / "Plaquette_QL.sldprt").string());
  // None of the refused names may have left a component in the assembly.
  EXPECT_EQ(a->AllComponents().size(), before);
}

// ---- measurements ---------------------------------------------------------------------------

TEST_F(Services, DiametreExtremeOverAFullTurn) {
  auto a = Open("exemple_tournage.SLDASM");
  auto arbre = a->ComponentByPath("Arbre-1");
  // Transforms and part coordinates are in metres, but the measured diameter is returned in
  // millimetres.
  EXPECT_NEAR(DiametreExtreme(a->ComponentByPath("Brut_Arbre-1")), 42, 1e-6);
  // The shaft (radius 0.02) scaled by 1.25: radius 0.025, diameter 50.
  std::vector<double> x{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1.25, 0, 0, 0};
  // Index 12 of the transform is the scale, which the measurement has to take into account.
  ASSERT_TRUE(arbre->SetXform(x));
  EXPECT_NEAR(DiametreExtreme(arbre), 50, 1e-6);
  // A box wholly on the minus-Y side, x -0.06 to 0.06, y -0.1 to -0.02: its far corners.
  servicestest::SaveBoxPart(*app, (dir / "Bloc.sldprt").string(), -0.06, -0.1, 0, 0.06, -0.02, 0.01);
  // The assembly is activated again after the box part has been saved, so that it is the current
  // document when the component is added. The error value is written to a temporary that is then
  // discarded.
  app->ActivateDoc2(a->GetPathName(), true, *std::make_unique<int>().get());
  auto bloc = a->AddComponents({(dir / "Bloc.sldprt").string()}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  ASSERT_EQ(bloc.size(), 1u);
  // The factor 2000 doubles the radius and converts metres to millimetres: sqrt(0.0036 + 0.01) is
  // about 0.1166, so the diameter is about 233.2 mm.
  EXPECT_NEAR(DiametreExtreme(bloc[0]), 2000 * std::sqrt(0.06 * 0.06 + 0.1 * 0.1), 1e-6);
  // A null component gives 0 and is reported in a message box, the only one of this test.
  EXPECT_NEAR(DiametreExtreme(nullptr), 0, 0);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.rfind("Recherche du diamètre maxi\r\n", 0), 0u);
}

TEST_F(Services, RechercheZMaxiOfATurningPhase) {
  Open("exemple_tournage.SLDASM");
  cam->Composants->Add(Rec("Arbre-1", 2));
  cam->Composants->Add(Rec("Brut_Arbre-1", 3, "C", 42));
  auto outil = Rec("Mandrin-1", 1);
  cam->Composants->Add(outil);
  auto t = std::make_shared<ModeleOutil>();
  t->NomComposant = "Mandrin-1";  // the component of a tool is not measured
  cam->Outils->Add(t);
  RechercheZMaxi(app, addIns, "Arbre-1");
  EXPECT_NEAR(ZMaxi, 0, 1e-9);
  EXPECT_NEAR(ZMini, -60, 1e-9);
  // RayonBrut is the radius of the component named in the call, the shaft. RayonMaxiPhase, checked
  // next, is half the diameter of 42 recorded for the stock.
  EXPECT_NEAR(RayonBrut, 20, 1e-6);
  EXPECT_NEAR(RayonMaxiPhase, 21, 1e-9);
  // No current origin: millimetres all the same.
  EXPECT_NEAR(ZMaxiPhase, 1, 1e-9);
  auto o = std::make_shared<ModeleOrigine>();
  o->NumOrigine = 1;
  // The origin offset is in metres: 0.0005 is 0.5 mm, which brings ZMaxiPhase from 1 down to 0.5.
  o->DecalZ = 0.0005;
  cam->Origines->Add(o);
  cam->NumOrigineCour = 1;
  RechercheZMaxi(app, addIns, "absent");
  // A name that is not found leaves the two extremes at their starting bounds, which lie far
  // outside any real part. The phase itself is still measured, as ZMaxiPhase shows.
  EXPECT_NEAR(ZMaxi, -99900, 1e-6);
  EXPECT_NEAR(ZMini, 99000, 1e-6);
  EXPECT_EQ(RayonBrut, 0);
  EXPECT_NEAR(ZMaxiPhase, 0.5, 1e-9);
  TypePhase("F");
  RechercheZMaxi(app, addIns, "Arbre-1");
  EXPECT_NEAR(ZMaxi, 0, 1e-9);
  // In a milling phase the highest Z is measured, but the lowest keeps its starting bound and both
  // radii are 0.
  EXPECT_NEAR(ZMini, 99000, 1e-6);
  EXPECT_EQ(RayonBrut, 0);
  EXPECT_EQ(RayonMaxiPhase, 0);
  EXPECT_TRUE(boxes.calls.empty()) << (boxes.calls.empty() ? "" : boxes.Last().text);
}

TEST_F(Services, DimensionsBrutByStockType) {
  auto a = Open("exemple_tournage.SLDASM");
  // The recorded diameter of 40 differs from the 42 the component measures, so the result shows
  // which of the two was used.
  auto bar = Rec("Brut_Arbre-1", 3, "C", 40);
  bar->SurepZm = 1;
  bar->SurepZp = 2;
  cam->Composants->Add(bar);
  DimensionsBrut(app, addIns, "Brut_Arbre-1");
  EXPECT_EQ(DiamBrut, 40);
  EXPECT_EQ(SurepZmBrut, 1);
  EXPECT_EQ(SurepZpBrut, 2);
  EXPECT_EQ(a->SelectionManager()->GetSelectedObjectCount(), 0);  // measured nothing
  // Without a diameter: measured with its allowances, and kept in the record.
  bar->DimBrutY = 0;
  bar->SurepYm = 0.5;
  bar->SurepYp = 1.5;
  DimensionsBrut(app, addIns, "Brut_Arbre-1");
  // The measured 42 plus the Y allowances of 0.5 and 1.5 gives 44. Once stored in DimBrutY it
  // counts as a recorded diameter.
  EXPECT_NEAR(DiamBrut, 44, 1e-6);
  EXPECT_NEAR(bar->DimBrutY, 44, 1e-6);
  // A parallelepiped stock of 60 x 40 mm centred on the axis: 2 sqrt(30^2 + 20^2).
  servicestest::SaveBoxPart(*app, (dir / "Pave.sldprt").string(), -0.03, -0.02, -0.01, 0.03, 0.02, 0);
  int err = 0;
  app->ActivateDoc2(a->GetPathName(), true, err);
  a->AddComponents({(dir / "Pave.sldprt").string()}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  auto pave = Rec("Pave-1", 3, "P");
  cam->Composants->Add(pave);
  DimensionsBrut(app, addIns, "Pave-1");
  EXPECT_NEAR(DiamBrut, 2 * std::sqrt(30.0 * 30 + 20 * 20), 1e-6);
  EXPECT_NEAR(DiamBrut, 72.11, 0.005);
  // Allowances: +X 1 and -Y 2 widen the corner to (31, 22).
  pave->SurepXp = 1;
  pave->SurepYm = 2;
  DimensionsBrut(app, addIns, "Pave-1");
  // The corner (31, 22) gives 2 x sqrt(961 + 484), about 76.03.
  EXPECT_NEAR(DiamBrut, 2 * std::sqrt(31.0 * 31 + 22 * 22), 1e-6);
  // A "P" record whose component is gone measures nothing: 0, not the last selection's size.
  cam->Composants->Add(Rec("Fantome-1", 3, "P"));
  DimensionsBrut(app, addIns, "Fantome-1");
  EXPECT_EQ(DiamBrut, 0);
  // Another type, or no record of the phase: all three 0.
  cam->Composants->Add(Rec("Arbre-1", 2, "X"));
  for (const char* n : {"Arbre-1", "absent"}) {
    // The three globals are set to 9 beforehand, so a 0 afterwards proves that the call wrote it.
    SurepZmBrut = SurepZpBrut = DiamBrut = 9;
    DimensionsBrut(app, addIns, n);
    EXPECT_EQ(DiamBrut, 0) << n;
    EXPECT_EQ(SurepZmBrut, 0) << n;
    EXPECT_EQ(SurepZpBrut, 0) << n;
  }
  EXPECT_TRUE(boxes.calls.empty()) << (boxes.calls.empty() ? "" : boxes.Last().text);
}

TEST_F(Services, ExtremesComposantBoxWithAllowances) {
  Open("exemple.SLDASM");
  TypePhase("F");
  auto plaque = Rec("Brut_Plaque-1", 3, "P");
  plaque->SurepXm = 1;
  plaque->SurepXp = 2;
  plaque->SurepYm = 3;
  plaque->SurepYp = 4;
  plaque->SurepZm = 5;
  plaque->SurepZp = 6;
  cam->Composants->Add(plaque);
  // The sevens are a marker: a name without a record must leave the caller's vector untouched.
  std::vector<double> box(7, 7.0);
  ExtremesComposant(app, addIns, "absent", box);
  EXPECT_EQ(box, std::vector<double>(7, 7.0));
  ExtremesComposant(app, addIns, "Brut_Plaque-1", box);
  // The first value is 1 when a box was found, followed by the three minima and the three maxima
  // in metres. The allowances, in millimetres, push each face outwards: minimum X goes from -0.001
  // to -0.002 with SurepXm 1, and maximum X from 0.121 to 0.123 with SurepXp 2.
  const std::vector<double> want{1, -0.002, -0.004, -0.026, 0.123, 0.085, 0.007};
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(box[i], want[i], 1e-9) << i;
  cam->Composants->Add(Rec("Fantome-1", 3, "P"));
  ExtremesComposant(app, addIns, "Fantome-1", box);
  // A record whose component is missing from the assembly sets this first value to 0, unlike a
  // missing record, which changes nothing.
  EXPECT_EQ(box[0], 0);
  EXPECT_TRUE(boxes.calls.empty()) << (boxes.calls.empty() ? "" : boxes.Last().text);
}

// ---- origins ----------------------------------------------------------------------------------

std::shared_ptr<ModeleOrigine> Origine(long num, const std::string& comp, double angleC, double tz) {
  auto o = std::make_shared<ModeleOrigine>();
  o->NumOrigine = static_cast<model::Long>(num);
  o->NumPhase = 1;
  o->NomComposant = comp;
  o->AngleC = angleC;
  // Terms 0, 4 and 8 are the diagonal of the rotation and term 12 the scale, so the matrix is an
  // unturned placement shifted along Z by tz metres. AngleC is only recorded and does not turn the
  // matrix.
  o->Transfo0 = o->Transfo4 = o->Transfo8 = o->Transfo12 = 1;
  o->Transfo11 = tz;
  return o;
}

TEST_F(Services, ActiveOriginePlacesTheWorkpieceAndKeepsFixedStates) {
  auto a = Open("exemple_tournage.SLDASM");
  cam->Composants->Add(Rec("Arbre-1", 2));
  cam->Composants->Add(Rec("Mandrin-1", 1));
  cam->Origines->Add(Origine(3, "Arbre-1", 0, 0.01));
  // One component is fixed and the other left free, so the checks afterwards can tell states that
  // were restored from states that were all set alike.
  a->ComponentByPath("Mandrin-1")->fixed_ = true;
  int changes = 0;
  cam->OnMiseAJour = [&] { ++changes; };
  EXPECT_TRUE(ActiveOrigine(app, *cam, 3));
  EXPECT_EQ(cam->NumOrigineCour, 3);
  // Activating an origin notifies the document's listener once.
  EXPECT_EQ(changes, 1);
  EXPECT_NEAR(a->ComponentByPath("Arbre-1")->GetXform()[11], 0.01, 1e-12);
  EXPECT_FALSE(a->ComponentByPath("Arbre-1")->IsFixed());
  EXPECT_TRUE(a->ComponentByPath("Mandrin-1")->IsFixed());
  EXPECT_TRUE(boxes.calls.empty()) << (boxes.calls.empty() ? "" : boxes.Last().text);
  EXPECT_FALSE(ActiveOrigine(app, *cam, 9));
  EXPECT_EQ(boxes.Last().text, "ORIGINE NON TROUVEE");
  EXPECT_EQ(boxes.Last().title, "ARDEL");
  // No workpiece among the phase components: the failure is reported and the fixed
  // component is fixed again.
  cam->Origines->Add(Origine(4, "Absent-1", 0, 0));
  boxes.Clear();
  EXPECT_FALSE(ActiveOrigine(app, *cam, 4));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.rfind("Activation d'une origine\r\n", 0), 0u);
  EXPECT_TRUE(a->ComponentByPath("Mandrin-1")->IsFixed());
  // Neither the unknown number nor the failed placement has replaced the origin activated at the
  // start.
  EXPECT_EQ(cam->NumOrigineCour, 3);
}

// Angle of the first row of a component's rotation about Z, degrees.
double AngleZ(const std::vector<double>& x) { return std::atan2(x[1], x[0]) * 180 / kPi; }

TEST_F(Services, RotationComposantCTurnsTheShortWayPacedByTheClock) {
  auto a = Open("exemple_tournage.SLDASM");
  cam->Composants->Add(Rec("Arbre-1", 2));
  cam->Composants->Add(Rec("Mandrin-1", 1));
  // From 350 to 10 degrees the short way is 20 degrees through 0 and not 340 back. The other
  // components turn by -20 about Z.
  cam->Origines->Add(Origine(1, "Arbre-1", 350, 0));
  auto cible = Origine(2, "Arbre-1", 10, 0.002);
  cam->Origines->Add(cible);
  cam->NumOrigineCour = 1;
  a->ComponentByPath("Mandrin-1")->fixed_ = true;
  double now = 0;
  // Each reading moves the time on by 0.05 s, so the animation takes the same steps on a fast or a
  // slow machine and the test does not wait in real time.
  UtilGeom::SetClock([&] {
    const double t = now;
    now += 0.05;
    return t;
  });
  std::vector<double> angles;
  // The angle is sampled at each redraw, which gives one value for each step of the animation as
  // well as one for the final placement.
  a->RedrawNotify.Connect([&] { angles.push_back(AngleZ(a->ComponentByPath("Mandrin-1")->GetXform())); });
  RotationComposantC(a, *cam, 2);
  EXPECT_TRUE(boxes.calls.empty()) << (boxes.calls.empty() ? "" : boxes.Last().text);
  // 1 degree, then 0.05 x 0.2 x pi rad (1.8 degrees) steps, the last landing on -20 degrees.
  ASSERT_GE(angles.size(), 13u);
  EXPECT_NEAR(angles[0], -1, 1e-9);
  // The angles run -1, -2.8 and so on down to -19 at index 10. A full step would then reach -20.8,
  // so the twelfth is cut short at -20. The loop leaves out that step and the last redraw.
  for (size_t i = 1; i + 2 < angles.size(); ++i) EXPECT_NEAR(angles[i] - angles[i - 1], -1.8, 1e-6) << i;
  EXPECT_NEAR(angles[11], -20, 1e-6);
  EXPECT_NEAR(AngleZ(a->ComponentByPath("Mandrin-1")->GetXform()), -20, 1e-6);
  // The workpiece lands exactly on the target; fixed states as before.
  const auto x = a->ComponentByPath("Arbre-1")->GetXform();
  // The comparison is exact: the workpiece must carry the target origin's own matrix, without
  // rounding left over from the steps.
  EXPECT_EQ(std::vector<double>(x.begin(), x.begin() + 12),
            (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0.002}));
  EXPECT_EQ(cam->NumOrigineCour, 2);
  EXPECT_TRUE(a->ComponentByPath("Mandrin-1")->IsFixed());
  EXPECT_FALSE(a->ComponentByPath("Arbre-1")->IsFixed());
}

TEST_F(Services, RotationComposantCSameAngleJumpsAndUnknownCurrentTakesThePhasesFirst) {
  auto a = Open("exemple_tournage.SLDASM");
  cam->Composants->Add(Rec("Arbre-1", 2));
  // Numbers that are not positions: 5 at position 1, 7 at position 2.
  cam->Origines->Add(Origine(5, "Arbre-1", 90, 0));
  // A difference of 0.0000005 degree counts as the same angle, so nothing is animated.
  cam->Origines->Add(Origine(7, "Arbre-1", 90 + 5e-7, 0.003));
  // No origin has number 99. The first origin of the current phase, number 5, is used as the
  // starting point.
  cam->NumOrigineCour = 99;
  int changes = 0;
  cam->OnMiseAJour = [&] { ++changes; };
  const int r0 = a->RedrawCount();
  RotationComposantC(a, *cam, 7);
  EXPECT_TRUE(boxes.calls.empty()) << (boxes.calls.empty() ? "" : boxes.Last().text);
  EXPECT_EQ(a->RedrawCount() - r0, 1);  // no animation: the placement's redraw only
  EXPECT_EQ(cam->NumOrigineCour, 7);
  // Two notifications are expected here, where activating an origin directly gives one.
  EXPECT_EQ(changes, 2);
  EXPECT_NEAR(a->ComponentByPath("Arbre-1")->GetXform()[11], 0.003, 1e-12);
  struct C {
    long num, cur, phase;
    const char* text;
  };
  // In the first case the target is missing while the current origin exists. In the second the
  // target exists, but 99 is unknown and phase 2 has no origin to fall back on.
  for (auto c : {C{8, 5, 1, "ORIGINE NON TROUVEE"}, C{7, 99, 2, "ORIGINE COURANTE NON TROUVEE"}}) {
    boxes.Clear();
    cam->NumOrigineCour = static_cast<model::Long>(c.cur);
    cam->NumPhaseCour = static_cast<model::Long>(c.phase);
    RotationComposantC(a, *cam, c.num);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, c.text);
    EXPECT_EQ(boxes.Last().Icon(), rt::vbExclamation);
    EXPECT_EQ(cam->NumOrigineCour, c.cur);
  }
}

TEST_F(Services, RotationComposantCFailureRefixesTheComponents) {
  auto a = Open("exemple_tournage.SLDASM");
  cam->Composants->Add(Rec("Mandrin-1", 1));
  cam->Origines->Add(Origine(1, "Arbre-1", 0, 0));
  cam->Origines->Add(Origine(2, "Absent-1", 90, 0));  // no workpiece among the components
  cam->NumOrigineCour = 1;
  a->ComponentByPath("Mandrin-1")->fixed_ = true;
  UtilGeom::SetClock([] { return 0.0; });
  RotationComposantC(a, *cam, 2);
  ASSERT_EQ(boxes.Count(), 1u);
  // The text is compared by its beginning only, because the description of the error follows it.
  EXPECT_EQ(boxes.Last().text.rfind("Simulation de rotation d'un composant autour de C - erreur=17\r\n", 0), 0u);
  EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
  EXPECT_TRUE(a->ComponentByPath("Mandrin-1")->IsFixed());
  EXPECT_EQ(cam->NumOrigineCour, 1);
}

TEST_F(Services, CreeOrigineCTurnsTheCurrentOriginAndNamesIt) {
  // The origin starts at 300 degrees, so a turn of 90 passes the full circle: 390 is brought back
  // to 30, in the angle and in the name alike.
  auto cur = Origine(2, "Arbre-1", 300, 0);
  cur->Nom = "P1 <C=300>";
  cur->CodeOrigine = 54;
  cur->Transfo9 = 0.01;
  cur->DecalX = 0.02;
  cam->Origines->Add(Origine(1, "Arbre-1", 0, 0));
  cam->Origines->Add(cur);
  cam->NumOrigineCour = 2;
  // Five different values make it visible that only the fourth changes: it becomes 3, the number
  // of the new origin.
  for (double v : {1.0, 2.0, 3.0, 4.0, 5.0}) cam->GeomCour->Add(v);
  EXPECT_TRUE(CreeOrigineC(*cam, 90));
  ASSERT_EQ(cam->Origines->Count(), 3);
  const auto& o = *cam->Origines->Item(3);
  EXPECT_EQ(o.Nom, "P1 <C=30>");
  EXPECT_EQ(o.AngleC, 30);
  EXPECT_EQ(o.NumOrigine, 3);
  EXPECT_EQ(o.CodeOrigine, 54);
  EXPECT_EQ(o.NomComposant, "Arbre-1");
  // r = 270 degrees: rows (0, -1, 0), (1, 0, 0); the translation and offsets turned by Rz'.
  const double t[] = {o.Transfo0, o.Transfo1, o.Transfo3, o.Transfo4, o.Transfo9, o.Transfo10, o.Transfo12};
  // The old translation of 0.01 along X is turned onto -Y, which gives -0.01 in term 10. The
  // offset DecalX of 0.02 becomes DecalY -0.02 by the same turn.
  const double want[] = {0, -1, 1, 0, 0, -0.01, 1};
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(t[i], want[i], 1e-12) << i;
  EXPECT_NEAR(o.DecalY, -0.02, 1e-12);
  EXPECT_EQ(cam->GeomCour->raw(), (std::vector<double>{1, 2, 3, 3, 5}));
  // The new origin is added to the list but is not made current.
  EXPECT_EQ(cam->NumOrigineCour, 2);
  // A name without "<...>" is kept whole.
  cam->NumOrigineCour = 1;
  cam->Origines->Item(1)->Nom = "G54";
  EXPECT_TRUE(CreeOrigineC(*cam, 45));
  EXPECT_EQ(cam->Origines->Item(4)->Nom, "G54 <C=45>");
}

// The installation ships its help: a French page for each subject a newcomer needs, each link
// leading to an installed page.
TEST(AideInstallee, EveryPageIsInstalledFrenchAndLinked) {
  // The installed folder is read, not the sources, so a page left out of the installation fails
  // the test.
  const fs::path aide = fs::path(ARDEL_DIST_DIR) / "Aide";
  const std::vector<std::string> sujets = {"index.html",    "exemples.html", "fraisage.html", "tournage.html",
                                           "phases.html",   "outils.html",   "operations.html", "codage.html",
                                           "fiches.html",   "montage.html",  "selection.html"};
  for (const auto& page : sujets) {
    SCOPED_TRACE(page);
    std::ifstream f(aide / page, std::ios::binary);
    ASSERT_TRUE(f) << (aide / page);
    const std::string html((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(html.find("<html lang=\"fr\">"), std::string::npos);
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(html.find("<h1>"), std::string::npos);
    // The 6 skips the characters of href=" and the target runs to the closing quote. The search
    // resumes one character further on, so it goes through all the links of the page.
    for (size_t k = html.find("href=\""); k != std::string::npos; k = html.find("href=\"", k + 1)) {
      std::string cible = html.substr(k + 6, html.find('"', k + 6) - k - 6);
      // The anchor is cut off before the file is looked up, so only the existence of the page is
      // checked. Targets are resolved inside the help folder, so a link to anything outside the
      // installed pages fails.
      cible = cible.substr(0, cible.find('#'));
      EXPECT_TRUE(fs::exists(aide / cible)) << cible;
    }
  }
}

}  // namespace
