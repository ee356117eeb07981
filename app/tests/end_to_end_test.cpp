// End to end on an assembly of the sample solids with the milling example's CAM document: the
// toolbar's commands in order, the animation opened through its interface, the guard while it
// is open, the tool moved in the exported view, the tree refreshed after the command.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QListWidget>
#include <map>
#include <cmath>

#include "host/HostSession.h"
#include "host/HostView.h"
#include "host/HostWindow.h"
#include "cad/cad.h"
#include "cad/cad_drawing.h"
#include "host_fixture.h"
#include "app/job.h"
#include "wire/Lintra.h"
#include "gui/program/DlgProgCN.h"
#include "tools/classOutil.h"

using namespace hosttest;

namespace {

// The phase and tool dialogs, closed by Cancel: their commands then change nothing.
struct CancelledProgCN : DlgProgCN {
  void Show(int) override {}
};
struct CancelledOutil : classOutil {
  void DialOutil() override {}
};

// Dark pixels within r of a point.
int InkNear(const QImage& img, QPointF p, int r = 3) {
  int n = 0;
  for (int dx = -r; dx <= r; ++dx)
    for (int dy = -r; dy <= r; ++dy) {
      const int x = static_cast<int>(p.x()) + dx, y = static_cast<int>(p.y()) + dy;
      if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) continue;
      if (qGray(img.pixel(x, y)) < 100) ++n;
    }
  return n;
}

// The whole road on an assembly named exemple.SLDASM in the test's folder whose tool is the
// component "Arbre-1", standing at (0.06, 0.04, 0.05).
void SimulationEndToEnd(HostTest& t, host::Host& h, FakeTree& tree, const std::filesystem::path& dir,
                        bool addTool) {
  // The tool goes to x 0.03, y 0.03 while it animates (from 0.06, 0.04).
  ScriptedSimul::toolMove = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.03, 0.03, 0.05, 1, 0, 0, 0};
  host::RegisterClass({"{PROGCN-CANCEL}", kDlgProgCNProgId, false, [] { return std::make_shared<CancelledProgCN>(); }});
  host::RegisterClass({"{OUTIL-CANCEL}", kClassOutilProgId, false, [] { return std::make_shared<CancelledOutil>(); }});
  struct Unregister {
    ~Unregister() {
      host::UnregisterClass(kDlgProgCNProgId);
      host::UnregisterClass(kClassOutilProgId);
    }
  } unregister;
  host::HostSession s(h, dir.string());
  ASSERT_TRUE(s.Run("open exemple.SLDASM\n")) << s.error;
  if (addTool) {
    // As the tool command inserts a tool component: the shaft stands in for it.
    auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(h.App()->ActiveDoc());
    a->AddComponents({(dir / "Arbre.sldprt").string()}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.06, 0.04, 0.05, 1, 0, 0, 0});
    ASSERT_TRUE(a->ComponentByPath("Arbre-1"));
  }
  (void)t;
  auto* host = &h;
  auto* treeP = &tree;
  ASSERT_TRUE(s.Run("png avant.png 640 480\n"
                    "command Gestion des Phases\n"
                    "command Nouvel Outil\n"
                    "command Opérations d'usinage\n"))
      << s.errorLine << ": " << s.error;
  // A milling phase with nothing selected: the operations command asks for a face.
  ASSERT_EQ(s.Boxes().size(), 1u);
  EXPECT_EQ(s.Boxes()[0].text, "Sélectionner une face à usiner ou une esquisse, SVP");
  auto model = host->CurrentContext()->Model();
  ASSERT_TRUE(model);
  const long phase = model->NumPhaseCour;
  ASSERT_GT(phase, 0);
  const int changes = treeP->Count("OnChange");

  ASSERT_TRUE(s.Run("command Simulation\n")) << s.errorLine << ": " << s.error;
  EXPECT_EQ(ScriptedSimul::shown, 1);
  EXPECT_EQ(ScriptedSimul::typ, 0);
  EXPECT_EQ(ScriptedSimul::index, 0);
  EXPECT_EQ(ScriptedSimul::dir, dir.string() + "/");
  EXPECT_EQ(ScriptedSimul::addIns, host->AddIns());
  EXPECT_EQ(model->NumPhaseCour, -phase);
  EXPECT_EQ(treeP->Count("OnChange"), changes + 1);  // after the command
  EXPECT_EQ(s.Boxes().size(), 1u);

  // While it is open: every command but help is refused, without a box.
  const size_t logged = s.Log().size();
  ASSERT_TRUE(s.Run("command Gestion des Phases\n"
                    "command Nouvel Outil\n"
                    "command Opérations d'usinage\n"
                    "command Simulation\n"
                    "command Aide ARDEL SW\n"
                    "png pendant.png 640 480\n"))
      << s.errorLine << ": " << s.error;
  EXPECT_EQ(ScriptedSimul::shown, 1);
  EXPECT_EQ(s.Boxes().size(), 1u);
  ASSERT_EQ(s.Starts().size(), 1u);
  EXPECT_EQ(s.Starts()[0].program, "xdg-open");
  EXPECT_EQ(s.Log().size(), logged + 6);  // five commands and the help's start

  // The exported view shows the tool where the animation put it: the shaft's top circle
  // (radius 8 mm at z 0 of the part) around its new axis, none at the old one.
  QImage before((dir / "avant.png").string().c_str()), during((dir / "pendant.png").string().c_str());
  ASSERT_FALSE(before.isNull());
  ASSERT_FALSE(during.isNull());
  host::HostView& v = s.View();
  const QSize size(640, 480);
  auto ringInk = [&](const QImage& img, double cx, double cy, double cz) {
    int n = 0;
    for (int k = 0; k < 12; ++k) {
      const double a = k * M_PI / 6;
      n += InkNear(img, v.Project(cx + 0.008 * std::cos(a), cy + 0.008 * std::sin(a), cz, size), 1) > 0;
    }
    return n;
  };
  // Both exports share the view's camera (fitted when the document was first shown).
  EXPECT_GE(ringInk(during, 0.03, 0.03, 0.05), 10);
  EXPECT_LE(ringInk(before, 0.03, 0.03, 0.05), 6);
  EXPECT_GE(ringInk(before, 0.06, 0.04, 0.05), 10);
  EXPECT_NE(before, during);

  // The dialog closes: the phase number is positive again and commands run again.
  ScriptedSimul::Close();
  EXPECT_EQ(model->NumPhaseCour, phase);
  ASSERT_TRUE(s.Run("command Simulation\n")) << s.errorLine << ": " << s.error;
  EXPECT_EQ(ScriptedSimul::shown, 2);
  ScriptedSimul::Close();
}

}  // namespace

TEST_F(HostTest, EndToEndSimulationOnAnAssemblyOfTheSampleSolids) {
  MakeAssembly("exemple", ExamplePath("exemple.Vek"));
  NewHost();
  SimulationEndToEnd(*this, *host, *tree, dir, false);
}

TEST_F(HostTest, EndToEndSimulationOfTheMillingExample) {
  CopyExamples();
  NewHost();
  SimulationEndToEnd(*this, *host, *tree, dir, true);
}

// The example assembly: only the phase command on a drawing, which the view renders; wires of
// the display list drawn and removed; a CAM document set on an assembly without one is bound,
// saved with it and read back.
TEST_F(HostTest, EndToEndDisplayDrawingAndNewCamDocumentOnTheMillingExample) {
  CopyExamples();
  NewHost();
  host::HostSession s(*host, dir.string());
  ASSERT_TRUE(s.Run("open exemple.SLDASM\n")) << s.error;
  auto a = host->App()->ActiveDoc();
  auto m = host->CurrentContext()->Model();
  ASSERT_TRUE(m);

  // A wire added to the display list, then a redraw: red pixels at its projected points.
  host::HostView v(*host);
  v.SetOrientation(host::HostView::Orientation::Front);
  const QSize size(800, 600);
  v.Render(size);
  m->colAffichage->Clear();
  auto w = std::make_shared<LintraWire>();
  LintraCurve c;
  c.AddLine(lintra::XYZ{0.0, -0.01, 0.005}, lintra::XYZ{0.12, -0.01, 0.005});
  w->Add(c);  // no display attributes: the library's red
  m->colAffichage->Add(w);
  const int redraws = a->RedrawCount();
  a->GraphicsRedraw2();
  EXPECT_EQ(a->RedrawCount(), redraws + 1);
  QImage img = v.Render(size);
  for (double x : {0.01, 0.06, 0.11}) {
    const QPointF q = v.Project(x, -0.01, 0.005, size);
    const QColor col = img.pixelColor(q.toPoint());
    EXPECT_TRUE(col.red() > 200 && col.green() < 80 && col.blue() < 80) << x;
  }
  m->colAffichage->Clear();
  a->GraphicsRedraw2();
  img = v.Render(size);
  const QColor gone = img.pixelColor(v.Project(0.06, -0.01, 0.005, size).toPoint());
  EXPECT_FALSE(gone.red() > 200 && gone.green() < 80 && gone.blue() < 80);

  // A drawing made active (as the phase command makes one): only "Gestion des Phases".
  auto drawing = host->App()->NewDrawing2(13, "", 7, 0.21, 0.297);
  ASSERT_TRUE(drawing);
  ASSERT_EQ(host->App()->ActiveDoc(), drawing);
  for (const auto& slot : host->SnapIns()) EXPECT_EQ(slot.enabled, slot.text == "Gestion des Phases") << slot.text;
  auto dd = std::dynamic_pointer_cast<cad::DrawingDoc>(drawing);
  ASSERT_TRUE(dd);
  auto ink = [&] {
    const QImage sheet = v.Render(QSize(400, 566));
    int n = 0;
    for (int y = 0; y < sheet.height(); ++y)
      for (int x = 0; x < sheet.width(); ++x) n += qGray(sheet.pixel(x, y)) < 128;
    return n;
  };
  const int empty = ink();
  EXPECT_GT(empty, 1000);  // the sheet's outline
  dd->CreateView((dir / "exemple.SLDASM").string(), "front", 0.105, 0.15, 1, 0);
  EXPECT_GT(ink(), empty + 500);  // the view's edges
  ASSERT_TRUE(host->Activate(a));
  EXPECT_EQ(host->SnapIns().front().enabled, true);

  // The example without its CAM document: Model set by the phase dialog's OK.
  ASSERT_TRUE(host->Close(drawing));
  ASSERT_TRUE(host->Close(a));
  std::filesystem::remove(dir / "exemple.Vek");
  ASSERT_TRUE(s.Run("open exemple.SLDASM\n")) << s.error;
  auto ctx = host->CurrentContext();
  ASSERT_TRUE(ctx);
  EXPECT_EQ(ctx->Model(), nullptr);
  QCoreApplication::processEvents();
  tree->calls.clear();
  auto fresh = std::make_shared<ModeleDocument>();
  fresh->Charger(ExamplePath("exemple.Vek"));
  fresh->Operateur = "Essai";
  ctx->Model(fresh);
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(tree->calls, (std::vector<std::string>{"Model", "OnChange"}));
  ASSERT_TRUE(s.Run("save\nclose\nopen exemple.SLDASM\n")) << s.errorLine << ": " << s.error;
  auto back = host->CurrentContext()->Model();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Operateur, "Essai");
  EXPECT_EQ(back->Operations->Count(), fresh->Operations->Count());
}

// The turning example: its roughing toolpath, shown through the display list, lies in the
// shaft's section (radius, 0, axial), within the stock's outline but for the approach and
// clearance moves.
TEST_F(HostTest, EndToEndTurningRoughingWireLiesWithinThePartOutline) {
  CopyExamples();
  NewHost();
  host::HostSession s(*host, dir.string());
  ASSERT_TRUE(s.Run("open exemple_tournage.SLDASM\n")) << s.error;
  auto m = host->CurrentContext()->Model();
  ASSERT_TRUE(m);
  {
    app::Messages messages;
    app::Recalculer(*m, messages);
  }
  std::shared_ptr<ModeleOperation> roughing;
  for (long i = 1; i <= m->Operations->Count(); ++i)
    if (m->Operations->Item(i)->Typoper == 110) roughing = m->Operations->Item(i);
  ASSERT_TRUE(roughing && roughing->FilTrajet && roughing->FilTrajet->Wire());
  m->colAffichage->Clear();
  m->colAffichage->Add(roughing->FilTrajet->Wire());
  host->App()->ActiveDoc()->GraphicsRedraw2();

  auto polylines = host::DisplayListPolylines(*m);
  ASSERT_FALSE(polylines.empty());
  // The roughing starts its clearance of 3 mm clear of the Ø42 bar (radius 21 + 3).
  const double stockR = 0.021, stockTop = 0.001, clearance = 0.003;
  size_t points = 0, inStock = 0;
  for (const auto& pl : polylines) {
    EXPECT_EQ(pl.colour, 0x0000FF);
    for (size_t i = 0; i + 2 < pl.points.size(); i += 3) {
      const double x = pl.points[i], y = pl.points[i + 1], z = pl.points[i + 2];
      ++points;
      EXPECT_NEAR(y, 0, 1e-12);
      EXPECT_GE(x, 0);
      EXPECT_LE(x, stockR + clearance + 1e-9);
      EXPECT_GE(z, -0.06);
      EXPECT_LE(z, stockTop + clearance);
      inStock += x <= stockR + 1e-9 && z <= stockTop + 1e-9;
    }
  }
  EXPECT_GT(inStock, points / 2);  // the cutting passes; the rest is approach and clearance

  // In the front view, the wire's red lies over the shaft's section.
  host::HostView v(*host);
  v.SetOrientation(host::HostView::Orientation::Front);
  const QSize size(800, 600);
  v.Render(size);
  const QImage img = v.Render(size);
  int red = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
    }
  EXPECT_GT(red, 20);
}

// A started program that rewrote a drawing named in its arguments: the host reads it again and
// keeps the document that was active.
TEST_F(HostTest, DrawingNamedByAnEndedProgramIsReadAgain) {
  CopyExamples();
  const std::string drw = (dir / "exemple.SLDDRW").string();
  {
    cad::Application app;
    auto d = std::dynamic_pointer_cast<cad::DrawingDoc>(app.NewDrawing2(13, "", 7, 0.21, 0.297));
    ASSERT_TRUE(d);
    ASSERT_EQ(d->SaveAs2(drw, 0, false, true), 0);
  }
  NewHost();
  host::HostSession s(*host, dir.string());
  ASSERT_TRUE(s.Run("open exemple.SLDDRW\nopen exemple.SLDASM\n")) << s.error;
  auto a = host->App()->ActiveDoc();
  std::shared_ptr<cad::ModelDoc> before;
  for (const auto& d : host->Documents())
    if (d->GetType() == 3) before = d;
  ASSERT_TRUE(before);
  const size_t textsBefore = std::dynamic_pointer_cast<cad::DrawingDoc>(before)->SheetDisplay().texts.size();
  {
    // The outside program writes a note into the drawing (a CAD session of its own).
    cad::Application other;
    int errors = 0;
    auto d = std::dynamic_pointer_cast<cad::DrawingDoc>(other.OpenDoc3(drw, 3, false, false, false, true, errors));
    ASSERT_TRUE(d);
    d->CreateText2("Phase 10", 0.02, 0.02, 0, 0.005, 0);
    ASSERT_TRUE(d->Save2(true));
  }
  host->ProgramEnded({"-x", drw});
  std::shared_ptr<cad::ModelDoc> after;
  for (const auto& d : host->Documents())
    if (d->GetType() == 3) after = d;
  ASSERT_TRUE(after);
  EXPECT_NE(after, before);
  EXPECT_GT(std::dynamic_pointer_cast<cad::DrawingDoc>(after)->SheetDisplay().texts.size(), textsBefore);
  EXPECT_EQ(host->App()->ActiveDoc(), a);
  EXPECT_EQ(host->log.back(), "reloaded: " + drw);
}

// The side list of the example: components, the plate's sketches, the work origins; each
// selects its object.
TEST_F(HostTest, SideListOfTheMillingExampleSelectsComponentsSketchesAndSystems) {
  CopyExamples();
  NewHost();
  host::HostWindow w(*host);
  auto a = host->Open((dir / "exemple.SLDASM").string());
  ASSERT_TRUE(a);
  auto* list = w.findChild<QListWidget*>("listeAssemblage");
  ASSERT_TRUE(list);
  std::map<std::string, int> typeOf;
  auto sel = a->SelectionManager();
  for (int i = 0; i < list->count(); ++i) {
    emit list->itemClicked(list->item(i));
    ASSERT_EQ(sel->GetSelectedObjectCount(), 1) << list->item(i)->text().toStdString();
    typeOf[list->item(i)->text().toStdString()] = sel->GetSelectedObjectType2(1);
  }
  EXPECT_EQ(typeOf["Plaque-1"], 20);
  EXPECT_EQ(typeOf["G54"], 61);
  EXPECT_EQ(typeOf["G55"], 61);
  EXPECT_EQ(typeOf.count("Esquisse1 (Plaque-1)"), 1u);
  EXPECT_NE(typeOf["Esquisse1 (Plaque-1)"], 0);
  host::HostSession s(*host, dir.string());
  EXPECT_TRUE(s.Run("select sketch Esquisse2@Plaque-1\n")) << s.error;
}
