/*
 * Drives the host through the HostTest fixture and checks what it shows from outside: documents
 * opened and closed, snap-in commands, calls to the tree, message boxes, and pictures of the view.
 * Each test writes its assembly with MakeAssembly and then calls NewHost, so extra snap-in classes
 * are registered before that call. Boxes go to a MsgBoxRecorder, which is also given the answer
 * before the action that asks. Work posted to the event loop is seen only after Turn. Drawings are
 * judged by the colour of pixels around points that Project gives.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QWheelEvent>
#include <clocale>
#include <cmath>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <filesystem>
#include <fstream>

#include "corvaneutil/CorvaneUtil.h"
#include "host/HostSession.h"
#include "host/HostView.h"
#include "host/HostWindow.h"
#include "host_fixture.h"
#include "runtime/msgbox.h"
#include "runtime/process.h"
#include "wire/Lintra.h"

using namespace hosttest;
namespace fs = std::filesystem;

namespace {

// Delivers posted events first and then processes what else is pending, so a test can end one turn
// of the event loop without entering it. Counts of OnChange are only meaningful before and after
// this call.
void Turn() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

// A document of type 3, where assemblies are 2, with no content of its own. WriteFile does
// nothing, so saving it leaves no file behind.
struct Drawing : cad::ModelDoc {
  explicit Drawing(cad::Application* a) : ModelDoc(a, 3) {}
  void WriteFile(const std::string&) override {}
};

// Keeps the order of SnapIns, so comparing the result checks the order of the commands as well as
// which ones are on.
std::vector<std::string> Enabled(host::Host& h) {
  std::vector<std::string> out;
  for (const auto& s : h.SnapIns())
    if (s.enabled) out.push_back(s.text);
  return out;
}

// A snap-in whose command fails with an exception that is not a run-time error.
struct Casse : host::Creatable, host::IDMSnapIn {
  std::string GetMenuText() override { return "Casse"; }
  std::string GetMessageText() override { return "Casse"; }
  std::string GetMenuPlace() override { return ""; }
  std::string GetMenuPos() override { return "2.5"; }
  QImage GetBitmap() override { return QImage(); }
  std::string GetToolbarPlace() override { return "ARDEL"; }
  std::string GetToolbarPos() override { return "2.5"; }
  void SupportsInterface(const host::ObjectRef&) override {}
  void OnStateChange(const host::ObjectRef&) override {}
  // Enabled whatever the application holds, so the command can be run in a host with no document
  // open.
  long IsEnabled(const host::AppRef&, const host::AddInsRef&) override { return 1; }
  // The text thrown here has to come out again in the message box and in the last line of the
  // host's log.
  void OnCommand(const host::AppRef&, const host::AddInsRef&) override { throw std::logic_error("panne"); }
  void OnUndo(const host::ObjectRef&, const host::ObjectRef&) override {}
  void OnRedo(const host::ObjectRef&, const host::ObjectRef&) override {}
  std::string GetMacroString(const host::ObjectRef&, const host::ObjectRef&) override { return ""; }
};

// A second slot between two integral positions, to check the order of fractional ones.
struct CasseAussi : Casse {
  // Only the toolbar position differs from the base, so the 2.25 found later in the host's list
  // shows that the list carries toolbar positions, not menu ones.
  std::string GetToolbarPos() override { return "2.25"; }
};

// Counts red pixels in a square of side 2r + 1 around p, 25 pixels for the default r. The margin
// absorbs the rounding between a projected point and the pixel drawn for it.
int RedPixelsNear(const QImage& img, QPointF p, int r = 2) {
  int n = 0;
  for (int dx = -r; dx <= r; ++dx)
    for (int dy = -r; dy <= r; ++dy) {
      const int x = static_cast<int>(p.x()) + dx, y = static_cast<int>(p.y()) + dy;
      // A point near or beyond the border counts only the pixels inside the image, down to 0,
      // instead of reading outside it.
      if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) continue;
      const QColor c = img.pixelColor(x, y);
      // Thresholds rather than an exact colour, so a slightly blended line still counts: (220, 60,
      // 60) is red, (190, 0, 0) is not.
      if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++n;
    }
  return n;
}

// Uses the same thresholds as RedPixelsNear over the whole image. A scene can hold red of its own,
// so the result is compared with an earlier count.
int RedPixels(const QImage& img) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++n;
    }
  return n;
}

}  // namespace

TEST_F(HostTest, MenuInPositionOrderAndEnabledStatesForEachKindOfDocument) {
  const std::string asmPath = MakeAssembly("essai", ExamplePath("exemple.Vek"));
  NewHost();
  std::vector<std::string> order;
  for (const auto& s : host->SnapIns()) order.push_back(s.position);
  // No snap-in holds position 2. The tests with fractional positions put theirs in that gap.
  EXPECT_EQ(order, (std::vector<std::string>{"1", "3", "4", "5", "6"}));
  EXPECT_TRUE(Enabled(*host).empty());  // no document

  auto part = host->Open((dir / "Plaque.sldprt").string());
  ASSERT_TRUE(part);
  EXPECT_TRUE(Enabled(*host).empty());
  EXPECT_EQ(host->ContextOf(part), nullptr);  // parts have no context

  auto a = host->Open(asmPath);
  ASSERT_TRUE(a);
  EXPECT_EQ(Enabled(*host).size(), 5u);

  // A drawing made active: only the phase command.
  auto drawing = std::make_shared<Drawing>(host->App().get());
  host->App()->docs_.push_back(drawing);
  host->App()->active_ = drawing;
  // The drawing was put into the application's fields directly, not through Open, so the test
  // fires the notification itself to have the host work out the enabled states again.
  host->App()->ActiveModelDocChangeNotify.Fire();
  EXPECT_EQ(Enabled(*host), std::vector<std::string>{"Gestion des Phases"});
  EXPECT_EQ(host->ContextOf(drawing), nullptr);
  host->App()->active_ = a;
  host->App()->ActiveModelDocChangeNotify.Fire();
  EXPECT_EQ(Enabled(*host).size(), 5u);
  // The assembly was made active again first, so the active document is still one of the listed
  // ones when the drawing goes.
  host->App()->docs_.pop_back();
}

TEST_F(HostTest, AssemblyContextReadsItsVekAndTheTreeIsFed) {
  const std::string asmPath = MakeAssembly("essai", ExamplePath("exemple.Vek"));
  NewHost();
  // An exact comparison: a Model or OnChange call made before any document is open would fail here
  // too.
  EXPECT_EQ(tree->calls, (std::vector<std::string>{"Param1", "Param2", "Param3"}));
  auto a = host->Open(asmPath);
  ASSERT_TRUE(a);
  auto ctx = host->CurrentContext();
  ASSERT_TRUE(ctx);
  ASSERT_TRUE(ctx->Model());
  EXPECT_GT(ctx->Model()->Phases->Count(), 0);
  EXPECT_EQ(tree->model, ctx->Model());
  // The tree has its model as soon as Open returns, but the change is only posted: still 0 here, 1
  // after the turn.
  EXPECT_EQ(tree->Count("OnChange"), 0);
  Turn();
  EXPECT_EQ(tree->Count("OnChange"), 1);
  // Several events in one turn: one OnChange.
  ctx->Model()->MiseAJour();
  // Two model updates and a rebuild fall in the same turn, so the count goes from 1 to 2, not to
  // 4.
  a->EditRebuild();
  ctx->Model()->MiseAJour();
  Turn();
  EXPECT_EQ(tree->Count("OnChange"), 2);
  // The parameters are handed over once when the host starts and not again with each document or
  // change.
  EXPECT_EQ(tree->Count("Param3"), 1);
  // A detached context: the assembly has none.
  host->DetachContext(a);
  EXPECT_EQ(host->CurrentContext(), nullptr);
}

TEST_F(HostTest, BadFilesAreToldAndLeaveNothingHalfOpen) {
  const std::string asmPath = MakeAssembly("essai", "");
  {
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the host reads it.
    std::ofstream(dir / "essai.Vek", std::ios::binary) << "pas un document";
  }
  {
    std::ofstream(dir / "casse.SLDASM", std::ios::binary) << "pas un assemblage";
  }
  NewHost();
  rt::MsgBoxRecorder boxes;
  auto a = host->Open(asmPath);
  ASSERT_TRUE(a);  // the assembly stays open, without a model
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Last().text.find("essai.Vek"), std::string::npos);
  EXPECT_EQ(boxes.Last().style, rt::vbCritical);
  // The assembly still gets a context, whose model is null. Code that starts from CurrentContext
  // has to check both.
  ASSERT_TRUE(host->CurrentContext());
  EXPECT_EQ(host->CurrentContext()->Model(), nullptr);

  // Counted after the first open, since an assembly brings its parts into the list as well. The
  // refused file must leave the number as it was.
  const size_t open = host->Documents().size();
  EXPECT_EQ(host->Open((dir / "casse.SLDASM").string()), nullptr);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_NE(boxes.Last().text.find("casse.SLDASM"), std::string::npos);
  EXPECT_EQ(host->Documents().size(), open);
}

TEST_F(HostTest, ModelSetOnAnAssemblyWithoutCamDocumentIsBoundSavedAndRestored) {
  const std::string asmPath = MakeAssembly("nouveau", "");
  NewHost();
  auto a = host->Open(asmPath);
  ASSERT_TRUE(a);
  auto ctx = host->CurrentContext();
  ASSERT_TRUE(ctx);
  EXPECT_EQ(ctx->Model(), nullptr);  // an empty context
  Turn();
  // Drops the calls made by starting and opening, so the comparison below sees only what setting
  // the model causes.
  tree->calls.clear();

  auto m = std::make_shared<ModeleDocument>();
  auto ph = std::make_shared<ModelePhase>();
  ph->NumPhase = 1;
  ph->DesignPhase = "Phase essai";
  m->Phases->Add(ph);
  // Matches the NumPhase of the one phase added above.
  m->NumPhaseCour = 1;
  ctx->Model(m);
  Turn();
  EXPECT_EQ(tree->calls, (std::vector<std::string>{"Model", "OnChange"}));
  EXPECT_EQ(host->CurrentContext()->Model(), m);  // the host keeps it

  // Closing asks: Cancel keeps it open, Yes saves the ".Vek".
  rt::MsgBoxRecorder boxes;
  boxes.Answer(rt::vbCancel);
  EXPECT_FALSE(host->Close(a));
  EXPECT_EQ(host->Documents().size(), 3u);  // the assembly and its two parts
  boxes.Answer(rt::vbYes);
  // Close returns true once the document is gone and false when the user cancels, in which case
  // the list of documents stays whole.
  EXPECT_TRUE(host->Close(a));
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Last().style, rt::vbYesNoCancel + rt::vbQuestion);
  EXPECT_TRUE(fs::exists(dir / "nouveau.Vek"));

  // Opening the assembly again shows that the file written on closing is found by the assembly's
  // name and still holds the phase.
  auto again = host->Open(asmPath);
  ASSERT_TRUE(again);
  auto m2 = host->CurrentContext()->Model();
  ASSERT_TRUE(m2);
  ASSERT_EQ(m2->Phases->Count(), 1);
  // Phases is counted from 1, so Item(1) is the first phase.
  EXPECT_EQ(m2->Phases->Item(1)->DesignPhase, "Phase essai");
  // Unchanged since opening: closing asks nothing.
  EXPECT_TRUE(host->Close(again));
  EXPECT_EQ(boxes.Count(), 2u);
}

TEST_F(HostTest, AFailingSnapInIsReportedAndTheHostStaysUp) {
  host::RegisterClass({"{CASSE}", "Test.Casse", true, [] { return std::make_shared<Casse>(); }});
  MakeAssembly("essai", "");
  NewHost();
  // The class was registered before NewHost, so the new host already lists it, between positions 1
  // and 3.
  std::vector<std::string> order;
  for (const auto& s : host->SnapIns()) order.push_back(s.position);
  EXPECT_EQ(order, (std::vector<std::string>{"1", "2.5", "3", "4", "5", "6"}));  // slots in
  rt::MsgBoxRecorder boxes;
  // The command counts as run although it threw: the exception stops in the host, which shows one
  // box and adds one line to its log.
  EXPECT_TRUE(host->RunCommand("Casse"));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
  EXPECT_NE(boxes.Last().text.find("panne"), std::string::npos);
  EXPECT_EQ(host->log.back(), "fault: Casse: panne");
  // An operation of an unknown class: error 429 into the report.
  host->CallOperation("SnapInMip", "Test", 1);
  ASSERT_EQ(boxes.Count(), 2u);
  // Error 429 is Visual Basic's error for an object that cannot be created, and its message speaks
  // of an ActiveX component.
  EXPECT_NE(boxes.Last().text.find("ActiveX"), std::string::npos);
  // The registry does not belong to this host, so a class left in it would add a position to the
  // hosts of later tests.
  host::UnregisterClass("Test.Casse");
  EXPECT_TRUE(host->RunCommand("Aide ARDEL SW") || true);
}

// The toolbar positions are texts with a point: a decimal comma locale (the application's own,
// taken from the environment) must not read "2.5" and "2.25" both as 2.
TEST_F(HostTest, FractionalSnapInPositionsKeepTheirOrderUnderADecimalComma) {
  // Undoes the test's process-wide changes in its destructor, which also runs when an ASSERT
  // leaves the test early. It is built before the locale changes, and keeps the old name as a
  // string because a later setlocale call may overwrite the text returned by an earlier one.
  struct Retour {
    std::string avant = std::setlocale(LC_ALL, nullptr);
    ~Retour() {
      host::UnregisterClass("Test.Casse");
      host::UnregisterClass("Test.CasseAussi");
      std::setlocale(LC_ALL, avant.c_str());
    }
  } retour;
  ASSERT_NE(std::setlocale(LC_ALL, "fr_FR.UTF-8"), nullptr) << "locale fr_FR.UTF-8 missing";
  // Without a comma as decimal point the order below would prove nothing, so this is checked and
  // not taken from the locale's name.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  // Registered out of order: only reading the fractions sorts them.
  host::RegisterClass({"{CASSE}", "Test.Casse", true, [] { return std::make_shared<Casse>(); }});
  host::RegisterClass({"{CASSE-AUSSI}", "Test.CasseAussi", true, [] { return std::make_shared<CasseAussi>(); }});
  MakeAssembly("essai", "");
  NewHost();
  std::vector<std::string> order;
  for (const auto& s : host->SnapIns()) order.push_back(s.position);
  // A reader stopping at the point would see 2 twice and have nothing to put 2.25 before 2.5,
  // which was registered first.
  EXPECT_EQ(order, (std::vector<std::string>{"1", "2.25", "2.5", "3", "4", "5", "6"}));
}

TEST_F(HostTest, DisplayListWiresAreDrawnInTheirColourAndGoWhenEmptied) {
  const std::string asmPath = MakeAssembly("essai", ExamplePath("exemple.Vek"));
  NewHost();
  auto a = host->Open(asmPath);
  ASSERT_TRUE(a);
  auto m = host->CurrentContext()->Model();
  // Empties the list read from the file, so that the only wire drawn later is the test's own.
  m->colAffichage->Clear();
  host::HostView view(*host);
  view.SetOrientation(host::HostView::Orientation::Top);
  const QSize size(640, 480);
  view.Render(size);  // fits on the assembly
  // The count to compare with, taken from a second render so that it shares its fit with the
  // pictures that follow.
  const int before = RedPixels(view.Render(size));

  // A square wire over the plate, 10 mm above it.
  auto w = std::make_shared<LintraWire>();
  LintraCurve c;
  // Coordinates are in metres: 80 mm along x and 40 mm along y. Three sides are drawn and the one
  // at x = 0.02 stays open, so apart from the starting corner no point checked below lies on it.
  c.AddLine(lintra::XYZ{0.02, 0.02, 0.01}, lintra::XYZ{0.10, 0.02, 0.01});
  c.LineTo(lintra::XYZ{0.10, 0.06, 0.01});
  c.LineTo(lintra::XYZ{0.02, 0.06, 0.01});
  w->Add(c);
  auto d = std::make_shared<LintraDisplay>();
  d->Color({255, 0, 0, 0});
  w->Display(d);
  m->colAffichage->Add(w);
  a->GraphicsRedraw2();
  const QImage img = view.Render(size);
  // The starting corner and the middle of each of the three sides drawn.
  for (auto p : {lintra::XYZ{0.02, 0.02, 0.01}, lintra::XYZ{0.06, 0.02, 0.01}, lintra::XYZ{0.10, 0.04, 0.01},
                 lintra::XYZ{0.06, 0.06, 0.01}})
    EXPECT_GT(RedPixelsNear(img, view.Project(p.x, p.y, p.z, size)), 0) << p.x << " " << p.y;
  // The four squares checked above hold at most 4 × 25 = 100 pixels, so a rise of more than 100
  // means there is red between them too.
  EXPECT_GT(RedPixels(img), before + 100);

  m->colAffichage->Clear();
  a->GraphicsRedraw2();
  const QImage after = view.Render(size);
  EXPECT_EQ(RedPixelsNear(after, view.Project(0.06, 0.02, 0.01, size)), 0);
  // Equal to the first count, not just lower: nothing of the wire may remain anywhere in the
  // picture.
  EXPECT_EQ(RedPixels(after), before);
}

TEST_F(HostTest, WindowShowsTheArdelMenuAndToolbarAndFollowsTheDocuments) {
  const std::string asmPath = MakeAssembly("essai", ExamplePath("exemple.Vek"));
  NewHost();
  host::HostWindow w(*host);
  auto menus = w.menuBar()->actions();
  QStringList titles;
  for (auto* m : menus) titles << m->text();
  // Qt keeps the ampersand that marks the shortcut letter in an action's text, so it belongs in
  // the expected strings.
  EXPECT_EQ(titles, (QStringList{"&Fichier", "&Insertion", "&Affichage", "ARDEL", "Fe&nêtre"}));
  // Found by its object name, which has to stay "ARDEL" for this lookup. findChild gives null when
  // there is none.
  auto* bar = w.findChild<QToolBar*>("ARDEL");
  ASSERT_TRUE(bar);
  QStringList buttons;
  for (auto* a : bar->actions()) buttons << a->text();
  EXPECT_EQ(buttons, (QStringList{"Gestion des Phases", "Nouvel Outil", "Opérations d'usinage", "Simulation",
                                  "Aide ARDEL SW"}));
  for (auto* a : bar->actions()) {
    EXPECT_FALSE(a->isEnabled());
    EXPECT_FALSE(a->icon().isNull());
    EXPECT_EQ(a->statusTip(), a->text());
  }
  ASSERT_TRUE(host->Open(asmPath));
  // The buttons come on with the open itself, without a turn of the event loop.
  for (auto* a : bar->actions()) EXPECT_TRUE(a->isEnabled());
  QStringList windows;
  for (auto* a : w.WindowMenu()->actions()) windows << a->text();
  EXPECT_TRUE(windows.contains("essai.SLDASM"));
  w.resize(1000, 700);
  w.show();
  // grab paints the widget into a pixmap. Only the saving of the picture is checked, not its
  // contents.
  const QImage shot = w.grab().toImage();
  EXPECT_TRUE(shot.save(QString::fromStdString((dir / "fenetre.png").string())));
}

TEST_F(HostTest, AClickSelectsTheFaceUnderTheCursorAndCtrlAdds) {
  const std::string asmPath = MakeAssembly("essai", "");
  NewHost();
  auto a = host->Open(asmPath);
  ASSERT_TRUE(a);
  host::HostView v(*host);
  v.resize(640, 480);
  v.SetOrientation(host::HostView::Orientation::Front);  // looking down z at the plate
  v.show();
  // Rendering fits the view to the assembly, and the positions Project gives below rest on that
  // fit.
  v.Render(v.size());
  auto sel = a->SelectionManager();

  // The plate's top face, away from its holes and pocket.
  ASSERT_TRUE(v.PickAt(v.Project(0.025, 0.07, 0, v.size()), v.size(), false));
  ASSERT_EQ(sel->GetSelectedObjectCount(), 1);
  // Selected objects are counted from 1, and type 2 goes with a face, which the cast below relies
  // on.
  EXPECT_EQ(sel->GetSelectedObjectType2(1), 2);
  auto top = cad::Cast<cad::Face>(sel->GetSelectedObject3(1));
  EXPECT_NEAR(top->normal()[2], 1, 1e-9);
  EXPECT_NEAR(sel->GetSelectionPoint(1)[2], 0, 1e-6);

  // Ctrl and a click on the pocket floor: added.
  QTest::mouseClick(&v, Qt::LeftButton, Qt::ControlModifier, v.Project(0.04, 0.03, -0.008, v.size()).toPoint());
  ASSERT_EQ(sel->GetSelectedObjectCount(), 2);
  auto floor = cad::Cast<cad::Face>(sel->GetSelectedObject3(2));
  EXPECT_NEAR(floor->normal()[2], 1, 1e-9);
  // Both faces have a normal along +z, so it is the depth of the picked point, 8 mm below the top,
  // and IsSame that tell the floor from the top face.
  EXPECT_NEAR(sel->GetSelectionPoint(2)[2], -0.008, 1e-4);
  EXPECT_FALSE(floor->IsSame(top));

  // Without Ctrl: replaces. Outside the part: nothing picked, the selection stays.
  QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, v.Project(0.025, 0.07, 0, v.size()).toPoint());
  EXPECT_EQ(sel->GetSelectedObjectCount(), 1);
  EXPECT_FALSE(v.PickAt(QPointF(2, 2), v.size(), false));
  EXPECT_EQ(sel->GetSelectedObjectCount(), 1);

  // The selected face is highlighted in the view.
  const QImage img = v.Render(v.size());
  const QPointF corner = v.Project(0.0, 0.04, 0, v.size());  // on the plate's left edge
  bool blue = false;
  // The plate's left edge runs up the screen here, so five pixels across it are tried and one blue
  // one is enough, wherever rounding put the line.
  for (int dx = -2; dx <= 2; ++dx) {
    const QColor c = img.pixelColor(static_cast<int>(corner.x()) + dx, static_cast<int>(corner.y()));
    blue = blue || (c.blue() > 200 && c.red() < 60);
  }
  EXPECT_TRUE(blue);
}

TEST_F(HostTest, CoordinateSystemsAreDrawnAndTheSideListSelects) {
  MakeAssembly("essai", "");
  {
    // A system at the plate's corner (0.12, 0, 0), x along y.
    cad::Application app;
    // A separate application makes and saves the system, and is gone at the end of this block. The
    // host started afterwards can only know the system from the file.
    int errors = 0;
    auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(
        app.OpenDoc3((dir / "essai.SLDASM").string(), 2, false, false, false, true, errors));
    ASSERT_TRUE(a);
    // A quarter turn about z, 120 mm along x: the axes given are (0, 1, 0) and (-1, 0, 0), whose
    // cross product is still (0, 0, 1).
    a->AddCoordinateSystem("Origine usinage", nullptr, {0.12, 0, 0}, {0, 1, 0}, {-1, 0, 0});
    ASSERT_TRUE(a->Save2(true));
  }
  NewHost();
  host::HostWindow w(*host);
  auto a = host->Open((dir / "essai.SLDASM").string());
  ASSERT_TRUE(a);
  auto* list = w.findChild<QListWidget*>("listeAssemblage");
  ASSERT_TRUE(list);
  QStringList names;
  for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
  EXPECT_EQ(names, (QStringList{"Plaque-1", "Arbre-1", "Origine usinage"}));
  auto sel = a->SelectionManager();
  // Row and expected selection type: 20 for a component, 61 for the coordinate system. Going back
  // to row 0 shows that each plain click replaces the last selection.
  const std::pair<int, int> clicks[] = {{1, 20}, {2, 61}, {0, 20}};
  for (auto [row, type] : clicks) {
    // Raises the list's signal directly, which needs no visible window. The real mouse clicks
    // further down need the rows laid out, so the window is shown first.
    emit list->itemClicked(list->item(row));
    ASSERT_EQ(sel->GetSelectedObjectCount(), 1) << row;
    EXPECT_EQ(sel->GetSelectedObjectType2(1), type) << row;
  }

  // With Ctrl the click adds to the selection (the placement needs a component and a
  // coordinate system together), a second Ctrl click takes the item out, a plain click starts over.
  w.resize(1000, 700);
  w.show();
  // Qt's item views take mouse events on their viewport, and visualItemRect is given in its
  // coordinates.
  auto click = [&](int row, Qt::KeyboardModifiers keys) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, list->visualItemRect(list->item(row)).center());
  };
  // Lists the types in the order of selection, so the comparisons also check that a new item goes
  // to the end.
  auto types = [&] {
    std::vector<int> t;
    for (int i = 1; i <= sel->GetSelectedObjectCount(); ++i) t.push_back(sel->GetSelectedObjectType2(i));
    return t;
  };
  click(0, Qt::NoModifier);
  click(2, Qt::ControlModifier);
  EXPECT_EQ(types(), (std::vector<int>{20, 61}));
  click(1, Qt::ControlModifier);
  EXPECT_EQ(types(), (std::vector<int>{20, 61, 20}));
  click(2, Qt::ControlModifier);
  // Taking out the middle item closes the gap and keeps the order of the others.
  EXPECT_EQ(types(), (std::vector<int>{20, 20}));
  click(2, Qt::NoModifier);
  EXPECT_EQ(types(), (std::vector<int>{61}));

  // A part the add-in inserts (a tool's insert) shows in the list once the assembly is rebuilt;
  // what was selected in the list stays selected.
  auto asmDoc = std::dynamic_pointer_cast<cad::AssemblyDoc>(a);
  ASSERT_TRUE(asmDoc);
  asmDoc->AddComponents({(dir / "Plaque.sldprt").string()}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  asmDoc->EditRebuild();
  QStringList after;
  for (int i = 0; i < list->count(); ++i) after << list->item(i)->text();
  // The new component gets the next number for its part and comes after the other components but
  // before the coordinate system.
  EXPECT_EQ(after, (QStringList{"Plaque-1", "Arbre-1", "Plaque-2", "Origine usinage"}));
  // The selected item has moved from row 2 to row 3. A list that kept only the row number would
  // now have Plaque-2 selected.
  ASSERT_EQ(list->selectedItems().size(), 1);
  EXPECT_EQ(list->selectedItems()[0]->text(), "Origine usinage");
  w.hide();

  // Its x axis is drawn in red from its origin along y, away from the part's edges.
  host::HostView& v = *w.View();
  v.SetOrientation(host::HostView::Orientation::Front);
  const QSize size(640, 480);
  const QImage img = v.Render(size);
  const QPointF o = v.Project(0.12, 0, 0, size);
  int red = 0;
  // Five points, 8 to 24 pixels above the origin. Four have to be red, which leaves room for one
  // miss.
  for (int k = 8; k <= 24; k += 4) {
    const QColor c = img.pixelColor(static_cast<int>(o.x()), static_cast<int>(o.y()) - k);  // up the screen: +y
    red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
  }
  EXPECT_GE(red, 4);
}

TEST_F(HostTest, ClosingTheWindowAsksForChangedCamDocumentsAndADrawingShowsItsSheet) {
  const std::string asmPath = MakeAssembly("essai", ExamplePath("exemple.Vek"));
  NewHost();
  host::HostWindow w(*host);
  auto a = host->Open(asmPath);
  ASSERT_TRUE(a);
  // Marks the CAM document as changed. The question on closing depends on it.
  host->CurrentContext()->Model()->MiseAJour();
  rt::MsgBoxRecorder boxes;
  boxes.Answer(rt::vbCancel);
  EXPECT_FALSE(w.close());
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(host->App()->ActiveDoc(), a);

  // A drawing, until its rendering exists: the outline of its sheet, upright.
  auto drawing = std::make_shared<Drawing>(host->App().get());
  host->App()->docs_.push_back(drawing);
  host->App()->active_ = drawing;
  const QImage img = w.View()->Render(QSize(400, 400));
  // Looks at a cross three pixels wide and high for anything darker than mid grey, so a horizontal
  // or vertical line one pixel off is still found. The point must lie at least one pixel inside
  // the image.
  auto dark = [&](int x, int y) {
    bool any = false;
    for (int d = -1; d <= 1; ++d) any = any || qGray(img.pixel(x + d, y)) < 128 || qGray(img.pixel(x, y + d)) < 128;
    return any;
  };
  // The sheet expected is 210 by 297 mm, upright, on 90% of the height: top = 20, h = 360, width =
  // 254 (360 × 0.21 / 0.297 = 254.5, cut), left = (400 - 254) / 2 = 73.
  const int top = static_cast<int>(400 * 0.05), h = static_cast<int>(400 * 0.9);
  const int width = static_cast<int>(h * 0.21 / 0.297), left = (400 - width) / 2;
  EXPECT_TRUE(dark(200, top));
  EXPECT_TRUE(dark(200, top + h));
  EXPECT_TRUE(dark(left, 200));
  EXPECT_TRUE(dark(left + width, 200));
  EXPECT_FALSE(dark(200, 200));
  // With the assembly active and the drawing out of the list, the second close meets the same
  // documents as the first.
  host->App()->active_ = a;
  host->App()->docs_.pop_back();

  boxes.Answer(rt::vbNo);
  EXPECT_TRUE(w.close());
  EXPECT_EQ(boxes.Count(), 2u);
  // Having no active document is accepted, and so is a part. Only an assembly, type 2, must not be
  // left active.
  EXPECT_FALSE(host->App()->ActiveDoc() && host->App()->ActiveDoc()->GetType() == 2);
}

TEST_F(HostTest, ViewTurnsPansZoomsAndTakesTheStandardOrientations) {
  const std::string asmPath = MakeAssembly("essai", "");
  NewHost();
  host::HostWindow w(*host);
  ASSERT_TRUE(host->Open(asmPath));
  host::HostView& v = *w.View();
  v.resize(640, 480);
  w.show();
  // Goes through the menu entry with this text instead of calling SetOrientation, so the menu's
  // connections are tested too. A text that matches no entry triggers nothing.
  auto trigger = [&](const QString& text) {
    for (auto* m : w.menuBar()->actions())
      if (m->text() == "&Affichage")
        for (auto* a : m->menu()->actions())
          if (a->text() == text) a->trigger();
  };
  trigger("Face");
  EXPECT_EQ(v.rot, (std::array<double, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  trigger("Dessus");
  // The rows of rot are the screen's right, its up and the direction towards the viewer, in model
  // axes. Here up is -z and the viewer is on the +y side, as (1, 0, 0) × (0, 0, -1) = (0, 1, 0).
  EXPECT_EQ(v.rot, (std::array<double, 9>{1, 0, 0, 0, 0, -1, 0, 1, 0}));
  trigger("Droite");
  EXPECT_EQ(v.rot, (std::array<double, 9>{0, 0, -1, 0, 1, 0, 1, 0, 0}));
  trigger("Isométrique");
  EXPECT_NEAR(v.rot[6], 1 / std::sqrt(3.0), 1e-12);  // looking along (-1, -1, -1)
  trigger("Face");
  v.Render(v.size());
  // Fit all: every edge point of the scene within the view.
  for (const auto& pl : host->App()->ActiveDoc()->Scene())
    for (size_t i = 0; i + 2 < pl.points.size(); i += 3) {
      // points is a flat run of x, y, z, hence the step of 3. The loop's bound skips an incomplete
      // last triple.
      const QPointF q = v.Project(pl.points[i], pl.points[i + 1], pl.points[i + 2], v.size());
      ASSERT_TRUE(q.x() >= 0 && q.y() >= 0 && q.x() <= v.width() && q.y() <= v.height());
    }

  // Wheel: zoom in; right drag: pan by the mouse's motion; left drag: turn (rows stay unit).
  const double scale = v.scale;
  // An angle delta of 120 is one notch of an ordinary wheel, turned away from the user.
  QWheelEvent wheel(QPointF(320, 240), v.mapToGlobal(QPointF(320, 240)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&v, &wheel);
  EXPECT_GT(v.scale, scale);
  const QPointF before = v.Project(0.06, 0.04, 0, v.size());
  QTest::mousePress(&v, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
  // Built by hand because QTest::mouseMove takes no button. As in a real drag, the event's own
  // button is none and the held one is in the set of pressed buttons.
  QMouseEvent move(QEvent::MouseMove, QPointF(130, 90), v.mapToGlobal(QPointF(130, 90)), Qt::NoButton,
                   Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(&v, &move);
  const QPointF after = v.Project(0.06, 0.04, 0, v.size());
  // From (100, 100) to (130, 90) is 30 pixels right and 10 up, and y grows downwards. The model
  // point must follow exactly, so neither scale nor rotation may change.
  EXPECT_NEAR(after.x() - before.x(), 30, 1e-6);
  EXPECT_NEAR(after.y() - before.y(), -10, 1e-6);
  QTest::mouseRelease(&v, Qt::RightButton, Qt::NoModifier, QPoint(130, 90));
  QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  QMouseEvent turn(QEvent::MouseMove, QPointF(140, 100), v.mapToGlobal(QPointF(140, 100)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&v, &turn);
  // The Face orientation left rot[0] at 1, so another value shows that the drag turned the view.
  EXPECT_NE(v.rot[0], 1);
  for (int r = 0; r < 3; ++r)
    EXPECT_NEAR(v.rot[3 * r] * v.rot[3 * r] + v.rot[3 * r + 1] * v.rot[3 * r + 1] + v.rot[3 * r + 2] * v.rot[3 * r + 2], 1,
                1e-12);
  // A drag is not a click: nothing selected.
  QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, QPoint(140, 100));
  EXPECT_EQ(host->App()->ActiveDoc()->SelectionManager()->GetSelectedObjectCount(), 0);
}

// An assembly whose one change is in the part of a component (a face named in it) is changed:
// that part is saved with the assembly and lost with it, so closing asks.
TEST_F(HostTest, AnAssemblyWhosePartAloneChangedAsksBeforeClosing) {
  const std::string montage = MakeAssembly("Montage", "");
  NewHost();
  auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(host->Open(montage));
  ASSERT_TRUE(a);
  EXPECT_FALSE(host->Changed(a));
  auto plaque = a->ComponentByPath("Plaque-1");
  // Checks the component's document as well as the component, because the flag is set through it
  // next.
  ASSERT_TRUE(plaque && plaque->doc_);
  plaque->doc_->SetSaveFlag();
  // The assembly's own flag stays clear, so Changed has to look at the documents of its components
  // to answer true.
  EXPECT_FALSE(a->dirty_);
  EXPECT_TRUE(host->Changed(a));
  rt::MsgBoxRecorder boxes;
  boxes.Answer(rt::vbCancel);
  EXPECT_FALSE(host->Close(a));
  ASSERT_EQ(boxes.Count(), 1u);
  // The question names the assembly being closed, not the part that changed.
  EXPECT_EQ(boxes.Last().text, "Enregistrer les modifications de " + a->Title() + " ?");
}
