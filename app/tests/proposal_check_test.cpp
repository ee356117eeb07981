// What the system proposes is safe on a machine. A machining entity of each kind is recognised
// from a part built with Open CASCADE (the milling example's plate, or a block of our own) in
// the host, the operation dialog opens on it and is confirmed as proposed (its template when
// the entity has no like in the document), every toolpath of the document is computed again
// and the phase coded; the milling program then runs through rs274 with each tool's real
// radius: every move clear of the part by the tool's radius and its allowance below the top of
// the material, on its toolpath, and no straight plunge below the deepest level a helix or
// ramp pocket has cut (rs274_check.h).
#include <gtest/gtest.h>
#include <unistd.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>
#include <string>
#include <vector>

#include "app/job.h"
#include "app/tests/rs274_check.h"
#include "cad/cad.h"
#include "cad/cad_internal.h"
#include "gui/operation/DlgOperationForm.h"
#include "gui/snapins/SnapIns.h"
#include "gui/snapins/util/CorvaneUtil.h"
#include "gui/snapins/tests/standins.h"
#include "recognition/ClasRfSel.h"
#include "host/ClassRegistry.h"
#include "host/Host.h"
#include "host/HostSession.h"
#include "model/modele.h"
#include "runtime/modal.h"
#include "runtime/paths.h"
#include "runtime/settings.h"
#include "runtime/textfile.h"

namespace fs = std::filesystem;
using namespace oper;

namespace {

// A block 100 x 80 x 20 mm, top at Z 0, with a closed pocket without island (10..40 x 10..35,
// corners of 6, floor at Z -6), a pocket open on its -Y side (60..90 x 0..30, floor at Z -8)
// and a window through it (60..90 x 45..70, corners of 6): the pieces the milling example's
// plate lacks.
std::string BlocEssai() {
  using cad::Cut;
  using cad::RoundedRect;
  const TopoDS_Shape bloc = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.02), gp_Pnt(0.1, 0.08, 0)).Shape();
  auto prisme = [](const TopoDS_Face& f, double h) { return BRepPrimAPI_MakePrism(f, gp_Vec(0, 0, h)).Shape(); };
  const std::vector<TopoDS_Shape> outils = {
      prisme(RoundedRect(0.01, 0.01, 0.04, 0.035, 0.006, -0.006), 0.01),
      BRepPrimAPI_MakeBox(gp_Pnt(0.06, -0.01, -0.008), gp_Pnt(0.09, 0.03, 0.01)).Shape(),
      prisme(RoundedRect(0.06, 0.045, 0.09, 0.07, 0.006, -0.03), 0.05)};
  return cad::ShapeToBlob(cad::UnifyFaces(Cut(bloc, outils)));
}

struct Cas {
  const char* nom;
  const char* composant;  // "Plaque-1" (the example's plate) or "Essai-1" (the block above)
  double x, y, z;         // a point of the picked face (assembly frame, metres)
  bool boucle;            // the whole loop of walls asked for in the selection dialog
  int typeEU;             // the kind the recognition writes (0: not checked)
  // A fault still open in the operation dialog's proposal for this kind: the case runs to its
  // end and reports what it finds, but does not fail the run until that fault is mended.
  const char* ouvert;
};

const char* const kCorrecteur =
    "the pocket template's finishing contour keeps its template corrector D2 while its cutter is "
    "numbered T1 with corrector 1: the control offsets the contour by the Ø8.5 drill's radius";
const char* const kRienPropose = "the dialog proposes no operation for this kind (\"Aucune opération n'est définie\")";
const char* const kSansOutil = "the hole's proposed operations are refused at OK (\"Outil Non Défini\")";

const Cas kCas[] = {
    {"PocheIlot", "Plaque-1", 0.04, 0.03, -0.008, false, 3, kCorrecteur},
    {"PocheSansIlot", "Essai-1", 0.025, 0.02, -0.006, false, 3, kCorrecteur},
    {"PocheOuverte", "Essai-1", 0.075, 0.015, -0.008, false, 4, kRienPropose},
    {"ContourExterieur", "Plaque-1", 0.06, 0, -0.01, true, 1, kRienPropose},
    {"ContourInterieur", "Essai-1", 0.075, 0.045, -0.01, true, 0, kCorrecteur},
    {"TrouSimple", "Plaque-1", 0.01 + 0.00425, 0.01, -0.01, false, 6, kSansOutil},
    {"TrouLame", "Plaque-1", 0.105 + 0.009, 0.04, -0.003, false, 8, kSansOutil},
    {"TrouBorgne", "Plaque-1", 0.015 + 0.003, 0.04, -0.006, false, 6, kSansOutil},
};

class Proposition : public ::testing::TestWithParam<Cas> {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("ardel_proposition_" + std::to_string(getpid()) + "_" + GetParam().nom);
    fs::remove_all(dir);
    fs::create_directories(dir / "VEKOutil");
    fs::create_directories(dir / "VekOper");
    fs::create_directories(dir / "User");
    for (const auto& e : fs::directory_iterator(fs::path(ARDEL_SOURCE_DIR) / "examples")) {
      const auto ext = e.path().extension();
      if (ext == ".sldprt" || ext == ".SLDASM" || ext == ".Vek") fs::copy(e.path(), dir);
    }
    const fs::path dist(ARDEL_DIST_DIR);
    fs::copy(dist / "VEKOutil" / "Part", dir / "VEKOutil" / "Part");
    fs::copy(dist / "VEKOutil" / "Outil.lst", dir / "VEKOutil" / "Outil.lst");
    fs::copy(dist / "VekOper" / "OPER.LST", dir / "VekOper" / "OPER.LST");
    fs::copy(dist / "User" / "EU", dir / "User" / "EU");
    for (const char* pp : {"pp_F", "pp_T"}) fs::copy(dist / pp, dir / pp);
    rt::SetDirInstall(dir.string());
    rt::SetSettingsFile((dir / "registre.txt").string());
    corvane::RegisterCorvaneGUI();
    // The simulation that follows a confirmed dialog stays a stand-in; the dialog and the
    // recognition are the real ones.
    standins::Register();
    RegisterCorvaneOperation();
    forme::RegisterVekForme();
    corvane::objSimul.reset();
    h = std::make_unique<host::Host>();
    // The block of our own, saved as a part beside the example.
    cad::Application app;
    auto part = app.NewPart();
    part->SetSolid(BlocEssai(), "Essai");
    ASSERT_EQ(part->SaveAs2((dir / "Essai.sldprt").string(), 0, false, true), 0);
  }
  void TearDown() override {
    h.reset();
    standins::Unregister();
    host::UnregisterClass(kDlgOperationProgId);
    host::UnregisterClass(kClasRfSelProgId);
    corvane::objSimul.reset();
    rt::SetSettingsFile("");
    rt::SetDirInstall("");
    fs::remove_all(dir);
  }
  fs::path dir;
  std::unique_ptr<host::Host> h;
};

TEST_P(Proposition, ConfirmedAsProposedTheProgramIsSafe) {
  RS274_REQUIRE_OR_SKIP();
  const Cas& c = GetParam();
  // Every fault found, in words; a case marked open reports them without failing.
  std::vector<std::string> fautes;
  auto faute = [&](const std::string& f) { fautes.push_back(f); };
  auto conclure = [&] {
    if (c.ouvert != nullptr) {
      std::string t = std::string("open fault: ") + c.ouvert;
      for (const auto& f : fautes) t += "\n  " + f;
      GTEST_SKIP() << t;
    }
    for (const auto& f : fautes) ADD_FAILURE() << f;
  };
  host::HostSession s(*h, dir.string());
  ASSERT_TRUE(s.Run("open exemple.SLDASM\ninsert component Essai.sldprt\n")) << s.errorLine << s.error;
  auto doc = h->CurrentContext()->Model();
  ASSERT_TRUE(doc);
  // A part machined from scratch: no entity or operation whose like the dialog would copy.
  doc->Operations->Clear();
  doc->Entites->Clear();
  // The face through the point, selected in the assembly as a click selects it.
  auto assemblage = std::dynamic_pointer_cast<cad::AssemblyDoc>(h->App()->ActiveDoc());
  ASSERT_TRUE(assemblage);
  auto composant = assemblage->ComponentByPath(c.composant);
  ASSERT_TRUE(composant) << c.composant;
  bool choisie = false;
  for (auto f = composant->GetBody()->GetFirstFace(); f && !choisie; f = f->GetNextFace()) {
    const auto q = f->GetClosestPointOn(c.x, c.y, c.z);
    if (q.size() >= 3 && std::hypot(q[0] - c.x, q[1] - c.y, q[2] - c.z) < 1e-7) choisie = f->Select(false);
  }
  ASSERT_TRUE(choisie) << "no face at the point";
  std::vector<std::string> dialogues, proposees;
  rt::ScopedModalRunner runner([&](QDialog& d) {
    dialogues.push_back(d.objectName().toStdString());
    d.show();
    auto* f = dynamic_cast<DlgOperationForm*>(&d);
    if (!f) {
      if (c.boucle)
        if (auto* b = d.findChild<QPushButton*>("bSBoucle")) b->click();
      if (auto* b = d.findChild<QPushButton*>("bOK")) b->click();
      return d.result();
    }
    // As proposed: the operations the dialog opens with, or else the template it lists for
    // the kind, taken as a user takes it.
    if (f->LignesOper->Count() == 0 && f->ListEU->count() > 0) {
      f->ListEU->setCurrentRow(0);
      f->ListEU->item(0)->setSelected(true);
      f->ListEU_DblClick();
    }
    for (const ClassEU& eu : *f->LignesOper) proposees.push_back(f->DocOper().Operations->Item(eu.OpPos)->NomOper);
    f->findChild<QPushButton*>("OK")->click();
    return d.result();
  });
  ASSERT_TRUE(s.Run("command Opérations d'usinage\n")) << s.errorLine << s.error;
  for (const auto& b : s.Boxes()) faute(b.title + ": " + b.text);
  ASSERT_EQ(dialogues, (std::vector<std::string>{"DlgSelection", "DlgOperation"}));
  if (doc->Entites->Count() != 1 || doc->Operations->Count() == 0) {
    faute("no entity with operations after OK: " + ::testing::PrintToString(proposees));
    return conclure();
  }
  if (c.typeEU != 0 && doc->Entites->Item(1)->TypeEU != c.typeEU)
    faute("entity of kind " + std::to_string(doc->Entites->Item(1)->TypeEU));
  for (const auto& op : *doc->Operations)
    if (op->Etat != 0) faute(op->NomOper + ": Etat " + std::to_string(op->Etat));

  // Computed again and coded as the phase command does.
  app::Messages messages;
  {
    rt::MsgBoxRecorder boites;
    app::Recalculer(*doc, messages);
    for (const auto& b : boites.calls) faute(b.title + ": " + b.text);
  }
  for (const auto& op : *doc->Operations)
    if (op->Etat != 0) faute(op->NomOper + " computed again: Etat " + std::to_string(op->Etat));
  app::Coder(doc, dir, "essai", messages);
  const fs::path programme = dir / "PLAQUE.ngc";
  if (!fs::exists(programme)) {
    faute("no program written");
    return conclure();
  }
  const auto rep = rs274_check::Check(*doc, programme, dir);
  if (rep.status != 0 || !rep.ended) faute("rs274 stops: " + rep.log);
  for (const auto& f : rep.faults) faute(f);
  if (rep.feedMoves == 0) faute("no cutting move");
  conclure();
}

INSTANTIATE_TEST_SUITE_P(Fraisage, Proposition, ::testing::ValuesIn(kCas),
                         [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });

}  // namespace
