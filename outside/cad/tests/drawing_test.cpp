// Drawing documents: sheets and formats, views of the plate, notes and their layers, compound
// notes with their sketches, blocks, properties, selection, clicks and the document file.
#include <sqlite3.h>

#include <cmath>
#include <fstream>

#include "cad_test_util.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace {

// Cut at 14 decimals, so the cosine of kPi / 2 comes to about 1.6e-15 instead of 0. Matrices of
// turned views are therefore compared within a tolerance and not for equality.
constexpr double kPi = 3.14159265358979;

// Binary mode keeps the line ends as the caller wrote them, so a text with \r\n reaches the reader
// with \r\n on every platform. An existing file is replaced, and the stream closes on return, so
// the file can be read straight after the call.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

// The point transform of the setup program: p.Rinv, times the scale, plus the translation.
std::vector<double> PointVersGeneral(const std::vector<double>& p, const std::vector<double>& t) {
  // R orthonormal here: its inverse is its transpose.
  std::vector<double> r(3);
  // The rows of R are stored one after the other, so component k takes t[k], t[3 + k] and t[6 +
  // k]: the point is a row vector multiplied from the left. For the quarter-turned view below,
  // (0.12, 0.08, 0) gives x = (0.08 x -1) x 0.5 + 0.1 = 0.06 and y = (0.12 x 1) x 0.5 + 0.15 =
  // 0.21.
  for (int k = 0; k < 3; ++k) r[k] = (p[0] * t[k] + p[1] * t[3 + k] + p[2] * t[6 + k]) * t[12] + t[9 + k];
  return r;
}

// Gives every test a saved sample plate and an empty drawing, with counters fed by the drawing's
// notifications. The folder is declared before the application and the drawing, so it is destroyed
// after them. Tests compare the counters with a value noted just before the step under test,
// because earlier steps may have raised them.
struct Drawings : ::testing::Test {
  cadtest::TempDir dir;
  cad::Application app;
  std::string plate;
  std::shared_ptr<cad::DrawingDoc> dwg;
  int selections = 0, rebuilds = 0;

  // The plate has to be on disk first, since views refer to their model by path. The drawing comes
  // second, which makes it the active document the first test expects. A failed assertion here
  // makes gtest skip the test body, so the tests can use dwg without checking it.
  void SetUp() override {
    plate = dir / "plaque.sldprt";
    ASSERT_EQ(cad::NewSamplePart(app, "Plaque")->SaveAs2(plate, 0, false, true), 0);
    // Sheet sizes and positions are in metres: 0.21 x 0.297 is the A4 upright paper that the
    // format file below states in millimetres.
    dwg = std::dynamic_pointer_cast<cad::DrawingDoc>(app.NewDrawing2(13, "", 7, 0.21, 0.297));
    ASSERT_TRUE(dwg);
    dwg->NewSelectionNotify.Connect([&] { ++selections; });
    dwg->RegenPostNotify.Connect([&] { ++rebuilds; });
  }

  // Writes a sheet format and returns its path. Its numbers are millimetres, so the line comes out
  // on the sheet as 0.01, 0.01 to 0.2, 0.01. The two strings of a note are its name and its text,
  // and a doubled quote inside a string stands for one quote: the last note reads Pages :
  // $PRP:"NbPages". The comment line ahead of the header has to be accepted too.
  std::string Format() {
    const std::string path = dir / "Gamme.Slddrt";
    WriteText(path,
              "# A4 upright\r\n"
              "SLDDRT 1\r\n"
              "PAPER 210 297\r\n"
              "LINE 10 10 200 10\r\n"
              "NOTE 20 30 3.5 \"\" \"<PIECE>\"\r\n"
              "NOTE 20 40 3.5 \"Titre\" \"Gamme d'usinage\"\r\n"
              "NOTE 20 50 3.5 \"\" \"Pages : $PRP:\"\"NbPages\"\"\"\r\n");
    return path;
  }

  // Writes a small symbol and returns its path; calling it again rewrites the same file.
  // Coordinates are millimetres about the insertion point. The lines end in a bare \n where the
  // format uses \r\n, so the two files together cover both line ends.
  std::string Symbol() {
    const std::string path = dir / "Fraise.Sldsym";
    WriteText(path,
              "SLDSYM 1\n"
              "LINE 0 0 10 0\n"
              "ARC 0 0 5 0 0 5\n"
              "CIRCLE 0 0 2\n"
              "TEXT 0 -2 2.5 \"D10\" C\n");
    return path;
  }

  // Follows the view's chain of notes and returns the texts in that order, so a test can check the
  // listing order along with the contents. The texts are the stored ones: a property reference
  // appears as written and not as its value.
  std::vector<std::string> NoteTexts(const std::shared_ptr<cad::DrView>& v) {
    std::vector<std::string> out;
    for (auto n = v->GetFirstNote(); n; n = n->GetNext()) out.push_back(n->GetText());
    return out;
  }
};

TEST_F(Drawings, NewDrawingHasOneSheetAsAFeatureWithItsFormat) {
  EXPECT_EQ(dwg->GetType(), 3);
  EXPECT_EQ(app.ActiveDoc(), dwg);
  EXPECT_EQ(dwg->GetSheetNames(), std::vector<std::string>{"Feuille1"});
  auto f = dwg->FirstFeature();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Name(), "Feuille1");
  ASSERT_TRUE(f->GetFirstSubFeature());
  EXPECT_EQ(f->GetFirstSubFeature()->GetTypeName(), "DrTemplate");
  EXPECT_EQ(dwg->GetCurrentSheet()->GetTemplateName(), "");
  // The first view is the sheet itself: it has no model, its outline is the paper, and its
  // transform is position 0, 0 at scale 1. Views of models follow it in the chain, so with none
  // made there is no next view.
  auto own = dwg->GetFirstView();
  EXPECT_EQ(own->GetReferencedModelName(), "");
  EXPECT_EQ(own->GetOutline(), (std::vector<double>{0, 0, 0.21, 0.297}));
  EXPECT_FALSE(own->GetNextView());
  EXPECT_EQ(own->GetXform(), (std::vector<double>{0, 0, 1}));
  ASSERT_TRUE(dwg->NewSheet3("Echelle", 7, 12, 1, 2, true, "", 0.42, 0.297, ""));
  // GetFirstView follows the current sheet, and NewSheet3 has just made the new one current.
  EXPECT_EQ(dwg->GetFirstView()->ScaleDecimal(), 0.5);  // the sheet's own scale, 1:2
  EXPECT_EQ(dwg->GetFirstView()->GetOutline(), (std::vector<double>{0, 0, 0.42, 0.297}));
  // A sheet of zero width yields no document.
  EXPECT_FALSE(app.NewDrawing2(13, "", 7, 0, 0.297));
}

TEST_F(Drawings, TopViewTurnedAQuarterTurn) {
  auto v = dwg->CreateView(plate, "top", 0.1, 0.15, 0.5, kPi / 2);
  ASSERT_TRUE(v);
  // Layout of the 13 values: nine for the rotation, row by row, three for the translation, then
  // the scale. Row i is where model axis i points on the sheet, so here model x runs up the sheet
  // and model y runs to the left.
  const std::vector<double> expected = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0.1, 0.15, 0, 0.5};
  const auto x = v->GetViewXform();
  ASSERT_EQ(x.size(), 13u);
  for (int i = 0; i < 13; ++i) EXPECT_NEAR(x[i], expected[i], 1e-12) << i;
  EXPECT_EQ(v->GetXform(), (std::vector<double>{0.1, 0.15, 0.5}));
  // The plate measures 0.12 x 0.08. Turned a quarter and halved, its 0.08 reaches 0.04 to the left
  // of the view's position, from x 0.06 to 0.1, and its 0.12 reaches 0.06 upwards, from y 0.15 to
  // 0.21.
  const auto o = v->GetOutline();
  ASSERT_EQ(o.size(), 4u);
  EXPECT_NEAR(o[0], 0.06, 1e-6);
  EXPECT_NEAR(o[1], 0.15, 1e-6);
  EXPECT_NEAR(o[2], 0.1, 1e-6);
  EXPECT_NEAR(o[3], 0.21, 1e-6);
  // The plate's corner farthest from the model origin has to land on the outline's upper left
  // corner, which ties the transform and the outline together.
  const auto p = PointVersGeneral({0.12, 0.08, 0}, x);
  EXPECT_NEAR(p[0], 0.06, 1e-12);
  EXPECT_NEAR(p[1], 0.21, 1e-12);
  EXPECT_NEAR(v->Angle(), kPi / 2, 1e-15);
  EXPECT_EQ(v->ScaleDecimal(), 0.5);
  EXPECT_EQ(dwg->GetFirstView()->GetNextView(), v);
}

// The plate lies below z = 0 and is 0.02 thick, which is why the front and right outlines hang
// under the view's position, from y 0.03 to 0.05. The right view shows the plate's 0.08 across,
// because model y is turned onto the sheet's x there.
TEST_F(Drawings, OrientationsGiveTheirRowsAndOutlines) {
  struct Case {
    const char* orientation;
    std::vector<double> rows;
    std::vector<double> outline;  // at (0.05, 0.05), scale 1
  } cases[] = {
      {"top", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.05, 0.05, 0.17, 0.13}},
      {"front", {1, 0, 0, 0, 0, -1, 0, 1, 0}, {0.05, 0.03, 0.17, 0.05}},
      {"right", {0, 0, 1, 1, 0, 0, 0, 1, 0}, {0.05, 0.03, 0.13, 0.05}},
  };
  for (const auto& c : cases) {
    auto v = dwg->CreateView(plate, c.orientation, 0.05, 0.05, 1, 0);
    const auto x = v->GetViewXform();
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(x[i], c.rows[i], 1e-12) << c.orientation << " " << i;
    const auto o = v->GetOutline();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(o[i], c.outline[i], 1e-6) << c.orientation << " " << i;
  }
  // Iso: a rotation (rows of unit length, orthogonal, determinant 1).
  const auto x = dwg->CreateView(plate, "iso", 0.1, 0.1, 1, 0)->GetViewXform();
  // The sign matters: a mirrored view would also have orthogonal rows of unit length, but a
  // determinant of -1.
  const double det = x[0] * (x[4] * x[8] - x[7] * x[5]) - x[1] * (x[3] * x[8] - x[5] * x[6]) +
                     x[2] * (x[3] * x[7] - x[4] * x[6]);
  EXPECT_NEAR(det, 1, 1e-12);
  // An unknown orientation and a missing model raise errors with different numbers, so a calling
  // program can tell them apart.
  EXPECT_EQ(cadtest::ErrorOf([&] { dwg->CreateView(plate, "dessous", 0, 0, 1, 0); }), 5);
  EXPECT_EQ(cadtest::ErrorOf([&] { dwg->CreateView(dir / "absent.sldprt", "top", 0, 0, 1, 0); }), 53);
}

// Clicks near one item of each kind and checks which one wins, then which object the selection
// hands back. The view is turned and halved on purpose: a pick that skipped the view's transform
// would miss.
TEST_F(Drawings, ClicksPickInOrderAndSetTheSelection) {
  auto view = dwg->CreateView(plate, "top", 0.1, 0.15, 0.5, kPi / 2);
  auto note = dwg->CreateText2("NOTE", 0.02, 0.27, 0, 0.005, 0);
  auto line = dwg->CreateLine2(0.02, 0.02, 0, 0.08, 0.02, 0);
  const double tol = 0.001;
  // Sheet point of a model point of the view.
  auto at = [](double mx, double my) { return std::vector<double>{0.1 - 0.5 * my, 0.15 + 0.5 * mx}; };
  const double r = 0.00425, a = 200 * kPi / 180;  // a point of the hole at (0.01, 0.01)
  // Traced through at(): the edge's middle (0.06, 0) falls on the sheet at (0.1, 0.18), the vertex
  // (0.008, 0) at (0.1, 0.154) and the plain spot (0.02, 0.055) at (0.0725, 0.16).
  const auto onEdge = at(0.06, 0), onCircle = at(0.01 + r * std::cos(a), 0.01 + r * std::sin(a)),
             onVertex = at(0.008, 0), inView = at(0.02, 0.055);
  // Several points lie within the tolerance of two items, which fixes the order of picking. The
  // vertex click is 0.2 mm from the vertex and also from the edge ending there, and the vertex
  // wins. The click at 0.0802 is 0.2 mm past the end of the sketch line, and the point wins over
  // the segment. The edge click at x 0.1005 lies outside the view's outline and still finds the
  // edge.
  struct Case {
    std::string what;
    double x, y;
    int type;
  } cases[] = {
      {"straight edge", onEdge[0] + 0.0005, onEdge[1], 1},
      {"circle face-on", onCircle[0], onCircle[1], 1},
      {"vertex", onVertex[0] + 0.0002, onVertex[1], 3},
      {"note", 0.025, 0.268, 15},
      {"sketch segment", 0.05, 0.0205, 10},
      {"sketch point", 0.0802, 0.02, 11},
      {"view", inView[0], inView[1], 12},
      {"empty paper", 0.15, 0.05, 19},
  };
  for (const auto& c : cases) {
    // A plain click replaces what was selected and notifies once, so the count stays 1 while the
    // notifications go up by one per case.
    const int before = selections;
    ASSERT_TRUE(dwg->Click(c.x, c.y, tol, false)) << c.what;
    auto sel = dwg->SelectionManager();
    ASSERT_EQ(sel->GetSelectedObjectCount(), 1) << c.what;
    EXPECT_EQ(sel->GetSelectedObjectType2(1), c.type) << c.what;
    // The selection point and the insertion point are the clicked position itself, not one snapped
    // to the item: the edge click keeps x = 0.1005.
    EXPECT_EQ(sel->GetSelectionPoint(1), (std::vector<double>{c.x, c.y, 0})) << c.what;
    EXPECT_EQ(dwg->GetInsertionPoint(), (std::vector<double>{c.x, c.y, 0})) << c.what;
    EXPECT_EQ(selections, before + 1) << c.what;
  }
  auto sel = dwg->SelectionManager();
  // The objects behind the picks.
  dwg->Click(onEdge[0] + 0.0005, onEdge[1], tol, false);
  auto edge = cad::Cast<cad::Edge>(sel->GetSelectedObject3(1));
  ASSERT_TRUE(edge->GetCurve()->IsLine());
  // The start point is in values 0 to 2 and the end point in 3 to 5, in the model's frame and not
  // the sheet's.
  const auto cp = edge->GetCurveParams2();
  EXPECT_NEAR(cp[1], 0, 1e-9);  // y = 0 at both ends, on the top face (z = 0)
  EXPECT_NEAR(cp[4], 0, 1e-9);
  EXPECT_NEAR(cp[2], 0, 1e-9);
  EXPECT_NEAR(cp[5], 0, 1e-9);
  dwg->Click(onCircle[0], onCircle[1], tol, false);
  auto circle = cad::Cast<cad::Edge>(sel->GetSelectedObject3(1))->GetCurve();
  ASSERT_TRUE(circle->IsCircle());
  // The centre is in values 0 to 2 and the radius in value 6, at the model's size although the
  // view is drawn at half scale.
  const auto params = circle->CircleParams();
  EXPECT_NEAR(params[0], 0.01, 1e-9);
  EXPECT_NEAR(params[1], 0.01, 1e-9);
  EXPECT_NEAR(params[2], 0, 1e-9);
  EXPECT_NEAR(params[6], r, 1e-9);
  dwg->Click(onVertex[0] + 0.0002, onVertex[1], tol, false);
  const auto vp = cad::Cast<cad::Vertex>(sel->GetSelectedObject3(1))->GetPoint();
  EXPECT_NEAR(vp[0], 0.008, 1e-9);
  EXPECT_NEAR(vp[1], 0, 1e-9);
  EXPECT_NEAR(vp[2], 0, 1e-9);
  dwg->Click(0.025, 0.268, tol, false);
  // The selection returns the very object that creation returned, so a program can compare the two
  // directly.
  EXPECT_EQ(sel->GetSelectedObject3(1), note);
  dwg->Click(0.05, 0.0205, tol, false);
  EXPECT_EQ(sel->GetSelectedObject3(1), line);
  dwg->Click(0.0802, 0.02, tol, false);
  auto point = cad::Cast<cad::DrSketchPoint>(sel->GetSelectedObject3(1));
  // The point has its own exact position, 0.08, and not the 0.0802 that was clicked.
  EXPECT_EQ(point->x(), 0.08);
  EXPECT_EQ(point->Y(), 0.02);
  dwg->Click(inView[0], inView[1], tol, false);
  EXPECT_EQ(sel->GetSelectedObject3(1), view);
  // Ctrl appends, one notification per change.
  const int before = selections;
  // The view picked just before stays at position 1 and the note is added after it: indices follow
  // the order of picking.
  dwg->Click(0.025, 0.268, tol, true);
  EXPECT_EQ(sel->GetSelectedObjectCount(), 2);
  EXPECT_EQ(sel->GetSelectedObjectType2(1), 12);
  EXPECT_EQ(sel->GetSelectedObjectType2(2), 15);
  EXPECT_EQ(selections, before + 1);
  dwg->Click(0.025, 0.268, tol, true);  // already selected: no change, no notification
  EXPECT_EQ(sel->GetSelectedObjectCount(), 2);
  EXPECT_EQ(selections, before + 1);
  // A program's own change notifies too.
  dwg->ClearSelection();
  EXPECT_EQ(selections, before + 2);
  EXPECT_EQ(sel->GetSelectedObjectCount(), 0);
}

// Places the plate turned and shifted in an assembly and checks that a picked edge reports
// assembly coordinates, not those of the part.
TEST_F(Drawings, AssemblyViewGivesEdgesInTheAssemblyFrame) {
  auto a = app.NewAssembly();
  // Under this placement a plate point (x, y, z) goes to (0.1 - y, x, 0.05 + z). The plate
  // therefore covers x 0.02 to 0.1 and y 0 to 0.12 in the assembly.
  a->AddComponents({plate}, cadtest::Xf({0, 1, 0, -1, 0, 0, 0, 0, 1}, {0.1, 0, 0.05}));
  const std::string asmPath = dir / "Montage.SLDASM";
  ASSERT_EQ(a->SaveAs2(asmPath, 0, false, true), 0);
  auto v = dwg->CreateView(asmPath, "top", 0.05, 0.05, 1, 0);
  // The plate's edge y = 0 lies at x = 0.1, y 0.008 to 0.112, z = 0.05 in the assembly.
  const auto o = v->GetOutline();
  EXPECT_NEAR(o[0], 0.05 + 0.02, 1e-6);
  EXPECT_NEAR(o[2], 0.05 + 0.1, 1e-6);
  EXPECT_NEAR(o[1], 0.05, 1e-6);
  EXPECT_NEAR(o[3], 0.05 + 0.12, 1e-6);
  // With the view at (0.05, 0.05) and scale 1, this is the assembly point (0.1, 0.06), the middle
  // of the plate's edge y = 0.
  ASSERT_TRUE(dwg->Click(0.15, 0.11, 0.0005, false));
  ASSERT_EQ(dwg->SelectionManager()->GetSelectedObjectType2(1), 1);
  const auto p = cad::Cast<cad::Edge>(dwg->SelectionManager()->GetSelectedObject3(1))->GetCurveParams2();
  EXPECT_NEAR(p[0], 0.1, 1e-9);
  EXPECT_NEAR(p[2], 0.05, 1e-9);
  EXPECT_NEAR(p[3], 0.1, 1e-9);
  EXPECT_NEAR(p[5], 0.05, 1e-9);
  // The ends are sorted because the edge's direction is not part of what is checked.
  EXPECT_NEAR(std::min(p[1], p[4]), 0.008, 1e-9);
  EXPECT_NEAR(std::max(p[1], p[4]), 0.112, 1e-9);
  // A rebuild of the drawing retires the edges handed out before it.
  auto e = cad::Cast<cad::Edge>(dwg->SelectionManager()->GetSelectedObject3(1));
  // The handle is still held after the rebuild, but asking it for coordinates has to raise an
  // error instead of answering with the old ones.
  dwg->EditRebuild();
  EXPECT_EQ(cadtest::ErrorOf([&] { e->GetCurveParams2(); }), 91);
}

TEST_F(Drawings, SelectByIdKinds) {
  dwg->CreateView(plate, "top", 0.1, 0.15, 0.5, 0);
  // For the lookup at (0.0502, 0.0502) note A is the closer one, at 0.28 mm against 0.36 mm for B.
  // B must be found all the same: among the notes in reach the newest wins, not the nearest.
  auto a = dwg->CreateText2("A", 0.05, 0.05, 0, 0.0035, 0);
  auto b = dwg->CreateText2("B", 0.0505, 0.05, 0, 0.0035, 0);  // newer, within 1 mm
  b->SetName("Repere");
  // A note's name may be qualified by the sheet or by its format, and both forms find the same
  // note, while a qualifier of another sheet finds nothing. An empty name searches by position.
  // The last row has a valid name with a kind that does not match it.
  struct Case {
    std::string name, kind;
    double x, y;
    bool ok;
    int type;
  } cases[] = {
      {"Feuille1", "SHEET", 0, 0, true, 19},
      {"Feuille9", "SHEET", 0, 0, false, 0},
      {"Vue1", "DRAWINGVIEW", 0, 0, true, 12},
      {"Vue7", "DRAWINGVIEW", 0, 0, false, 0},
      {"Repere@Format de feuille1", "NOTE", 0, 0, true, 15},
      {"Repere@Feuille1", "NOTE", 0, 0, true, 15},
      {"Repere@Format de feuille2", "NOTE", 0, 0, false, 0},
      {"", "NOTE", 0.0502, 0.0502, true, 15},
      {"", "NOTE", 0.15, 0.2, false, 0},
      {"Feuille1", "FACE", 0, 0, false, 0},
  };
  for (const auto& c : cases) {
    // With the sheet selected beforehand, the failing rows also show that a lookup without result
    // empties the selection: the count falls to 0 and the type asked at position 1 is 0.
    dwg->SelectByID("Feuille1", "SHEET", 0, 0, 0);  // something selected before
    EXPECT_EQ(dwg->SelectByID(c.name, c.kind, c.x, c.y, 0), c.ok) << c.name << " " << c.kind;
    auto sel = dwg->SelectionManager();
    EXPECT_EQ(sel->GetSelectedObjectCount(), c.ok ? 1 : 0) << c.name;
    EXPECT_EQ(sel->GetSelectedObjectType2(1), c.type) << c.name;
  }
  dwg->SelectByID("", "NOTE", 0.0502, 0.0502, 0);
  EXPECT_EQ(dwg->SelectionManager()->GetSelectedObject3(1), b);  // the newest
  // Note A was never named, so it answers to the name it was given on creation. The And form keeps
  // B in the selection and adds A after it.
  EXPECT_TRUE(dwg->AndSelectByID("DetailItem1", "NOTE", 0.05, 0.05, 0));
  EXPECT_EQ(dwg->SelectionManager()->GetSelectedObjectCount(), 2);
  EXPECT_EQ(dwg->SelectionManager()->GetSelectedObject3(2), a);
  // Both notes go from the sheet, and the selection is emptied with them, so it holds no deleted
  // object.
  EXPECT_TRUE(dwg->DeleteSelection(false));
  EXPECT_FALSE(dwg->GetFirstView()->GetFirstNote());
  EXPECT_EQ(dwg->SelectionManager()->GetSelectedObjectCount(), 0);
}

TEST_F(Drawings, NewSheetFromAFormatFillsBothLayers) {
  const std::string fmt = Format();
  // The property is set on the document before the sheet is made; the format's third note refers
  // to it by name.
  dwg->AddCustomInfo3("", "NbPages", 30, "3");
  const int before = rebuilds;
  ASSERT_TRUE(dwg->NewSheet3("Phase 10", 7, 12, 1, 1, true, fmt, 0.21, 0.297, ""));
  EXPECT_EQ(rebuilds, before + 1);
  // The refused duplicate must not notify a rebuild. The later count of before + 2 allows for this
  // sheet's creation and the change of sheet, and nothing else.
  EXPECT_FALSE(dwg->NewSheet3("Phase 10", 7, 12, 1, 1, true, fmt, 0.21, 0.297, ""));  // name in use
  EXPECT_EQ(dwg->GetSheetNames(), (std::vector<std::string>{"Feuille1", "Phase 10"}));
  auto sheet = dwg->GetCurrentSheet();
  EXPECT_EQ(sheet->GetName(), "Phase 10");
  EXPECT_EQ(sheet->GetTemplateName(), cad::WindowsPath(fmt));
  // The format's sheet feature and its format sub-feature.
  auto f = dwg->FirstFeature()->GetNextFeature();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Name(), "Phase 10");
  EXPECT_EQ(f->GetFirstSubFeature()->GetTypeName(), "DrTemplate");
  // A note on the sheet, then one in the format: the format's are listed first.
  dwg->EditSheet();
  // This note is created before the one in the format and is still listed after it: the layer
  // decides first, then the order of creation.
  dwg->CreateText2("sur la feuille", 0.1, 0.1, 0, 0.0035, 0);
  dwg->EditTemplate();
  dwg->CreateText2("dans le format", 0.1, 0.2, 0, 0.0035, 0);
  dwg->EditSheet();
  EXPECT_EQ(NoteTexts(dwg->GetFirstView()),
            (std::vector<std::string>{"<PIECE>", "Gamme d'usinage", "Pages : $PRP:\"NbPages\"", "dans le format",
                                      "sur la feuille"}));
  // The placeholders are found as the setup program finds them.
  std::vector<std::string> placeholders;
  // The length is tested first because front() and back() must not be called on an empty text.
  for (auto n = dwg->GetFirstView()->GetFirstNote(); n; n = n->GetNext()) {
    const std::string t = n->GetText();
    if (t.size() > 1 && t.front() == '<' && t.back() == '>') placeholders.push_back(t);
  }
  EXPECT_EQ(placeholders, std::vector<std::string>{"<PIECE>"});
  EXPECT_EQ(dwg->GetFirstView()->GetFirstNote()->GetNext()->GetName(), "Titre");
  // The property shows its value; the format's line is drawn.
  const auto d = dwg->SheetDisplay();
  // GetText returned the reference $PRP:"NbPages" above; the display list has to hold the resolved
  // text instead.
  bool shown = false;
  for (const auto& t : d.texts) shown = shown || t.text == "Pages : 3";
  EXPECT_TRUE(shown);
  ASSERT_FALSE(d.lines.empty());
  EXPECT_EQ(d.lines.front().pts, (std::vector<double>{0.01, 0.01, 0.2, 0.01}));
  // Going back to the first sheet notifies a rebuild; an unknown sheet is refused.
  EXPECT_TRUE(dwg->ActivateSheet("Feuille1"));
  // Activating a sheet counts as one rebuild. The unknown sheet adds none, which the final count
  // of before + 3 after EditRebuild confirms, and the current sheet stays as it was.
  EXPECT_EQ(rebuilds, before + 2);
  EXPECT_FALSE(dwg->ActivateSheet("Feuille9"));
  EXPECT_EQ(dwg->GetCurrentSheet()->GetName(), "Feuille1");
  dwg->EditRebuild();
  EXPECT_EQ(rebuilds, before + 3);
}

TEST_F(Drawings, BadFormatAndSymbolFilesNameFileLineAndFault) {
  struct Case {
    std::string file, content;
    int error;
    std::string says;
  } cases[] = {
      {"absent.Slddrt", "", 53, "fichier introuvable"},
      {"sym.Slddrt", "SLDSYM 1\nLINE 0 0 1 1\n", 321, "ligne 1"},
      {"nombre.Slddrt", "SLDDRT 1\nPAPER 210 297\nLINE 1 2 x 4\n", 321, "ligne 3"},
      {"guillemet.Slddrt", "SLDDRT 1\nPAPER 210 297\nNOTE 1 2 3 \"nom\" \"texte\n", 321, "ligne 3"},
      {"version.Slddrt", "SLDDRT 7\n", 321, "version"},
      {"papier.Slddrt", "SLDDRT 1\nLINE 0 0 1 1\n", 321, "PAPER"},
      {"vide.Slddrt", "", 321, "vide"},
  };
  for (const auto& c : cases) {
    const std::string path = dir / c.file;
    // Two rows have no content: absent.Slddrt is not written at all, while vide.Slddrt is created
    // empty, so a missing file and an empty one are told apart.
    if (!c.content.empty() || c.file != "absent.Slddrt") WriteText(path, c.content);
    // Caught here instead of through ErrorOf because the description is checked as well as the
    // number.
    try {
      dwg->NewSheet3("X", 7, 12, 1, 1, true, path, 0.21, 0.297, "");
      ADD_FAILURE() << c.file;
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.Number, c.error) << c.file;
      EXPECT_NE(e.Description.find(path), std::string::npos) << e.Description;
      EXPECT_NE(e.Description.find(c.says), std::string::npos) << e.Description;
    }
    EXPECT_EQ(dwg->GetSheetNames().size(), 1u) << c.file;  // the drawing as it was
  }
  // A circle of radius 0 is refused, and so is a sheet format given in place of a symbol.
  const std::string sym = dir / "mauvais.Sldsym";
  WriteText(sym, "SLDSYM 1\nCIRCLE 0 0 0\n");
  EXPECT_EQ(cadtest::ErrorOf([&] { dwg->InsertBlock(sym, 0, 0, 0, 1); }), 321);
  WriteText(sym, "SLDDRT 1\nPAPER 1 1\n");
  EXPECT_EQ(cadtest::ErrorOf([&] { dwg->InsertBlock(sym, 0, 0, 0, 1); }), 321);
  // InsertSymbol needs a picked point before it looks at the file; without this click it would
  // return nothing instead of raising the error for the missing file.
  dwg->Click(0.1, 0.1, 0.001, false);
  EXPECT_EQ(cadtest::ErrorOf([&] { dwg->InsertSymbol(dir / "absent.Sldsym"); }), 53);
  EXPECT_FALSE(dwg->GetFirstView()->GetFirstAnnotation());
}

// Builds a compound note step by step: its texts and their extent, the sketch it carries, what the
// sheet draws of it, and which view owns it.
TEST_F(Drawings, CompoundNoteTextsSketchAndExtent) {
  auto n = dwg->InsertCompoundNote(0.0005, 0.1, 0.1, 0);
  ASSERT_TRUE(n);
  EXPECT_TRUE(n->IsCompoundNote());
  n->DrawSketch(true);
  // The height applies to the texts added after it: "AB" gets 0.004 and keeps it when the height
  // is lowered to 0.002 for the next text.
  n->SetTextHeight(0.004);
  n->AddText("AB", 0.01, 0, 0);
  n->SetTextHeight(0.002);
  n->AddText("C", 0, 0, 0);
  n->SetTextJustificationAtIndex(1, 3);
  EXPECT_EQ(n->GetTextCount(), 2);
  EXPECT_EQ(n->GetTextAtIndex(2), "C");
  n->SetTextAtIndex(2, "D");
  EXPECT_EQ(n->GetTextAtIndex(2), "D");
  // Texts are numbered from 1, so with two of them 0 and 3 are the nearest indices outside the
  // range. Reading and writing there both raise an error.
  for (int k : {0, 3}) {
    EXPECT_EQ(cadtest::ErrorOf([&] { n->GetTextAtIndex(k); }), 9) << k;
    EXPECT_EQ(cadtest::ErrorOf([&] { n->SetTextAtIndex(k, "x"); }), 9) << k;
  }
  // Extent: "AB" right-justified at x 0.11 (advance 2 x 0.6 x 0.004), top at y 0.1; "D"
  // left at 0.1, 0.002 high.
  const auto e = n->GetExtent();
  // The lower left corner comes from two different texts: "D" starts at x 0.1, and "AB" reaches
  // down to 0.1 - 0.004 = 0.096. "AB" is 0.0048 wide and ends at 0.11, so alone it would start at
  // 0.1052.
  EXPECT_NEAR(e[0], 0.1, 1e-12);
  EXPECT_NEAR(e[1], 0.096, 1e-12);
  EXPECT_NEAR(e[3], 0.11, 1e-12);
  EXPECT_NEAR(e[4], 0.1, 1e-12);
  // The sketch, relative to the anchor; a zero-length line is made and draws nothing.
  ASSERT_TRUE(n->EditSketch());
  // Between EditSketch and CloseSketch the drawing's own creation calls put their segments into
  // the note, in coordinates measured from its anchor. After CloseSketch the same calls draw on
  // the sheet again.
  auto l = dwg->CreateLine2(0, 0, 0, 0.01, 0, 0);
  auto a = dwg->CreateArc2(0, 0, 0, 0.005, 0, 0, 0, 0.005, 0, 1);
  auto c = dwg->CreateCircle2(0, 0, 0, 0.002, 0, 0);
  auto z = dwg->CreateLine2(0.001, 0.001, 0, 0.001, 0.001, 0);
  ASSERT_TRUE(n->CloseSketch());
  ASSERT_TRUE(l && a && c && z);
  EXPECT_EQ(l->GetType(), 0);
  EXPECT_EQ(a->GetType(), 1);
  EXPECT_NEAR(a->GetRadius(), 0.005, 1e-15);
  EXPECT_EQ(c->GetCenterPoint()->x(), 0);
  EXPECT_NEAR(c->GetRadius(), 0.002, 1e-15);
  // The zero-length line counts among the four stored segments, although the display list below
  // has three lines.
  EXPECT_EQ(n->Data()->sketch.size(), 4u);
  l->Color(255);
  l->Width(4);
  EXPECT_EQ(dwg->GetFirstView()->GetSketchSegments().size(), 0u);  // not on the sheet
  const auto d = dwg->SheetDisplay();
  ASSERT_EQ(d.lines.size(), 3u);  // the zero-length line draws nothing
  // The anchor (0.1, 0.1) is added to the sketch line from (0, 0) to (0.01, 0).
  EXPECT_EQ(d.lines[0].pts, (std::vector<double>{0.1, 0.1, 0.11, 0.1}));
  EXPECT_EQ(d.lines[0].colour, 255);
  // Hidden until displayed when added under SetDisplayWhenAdded(false).
  dwg->SetDisplayWhenAdded(false);
  // The line is created at once and is merely held back from the display, so switching the setting
  // on again shows it without another call.
  auto hidden = dwg->CreateLine2(0, 0.2, 0, 0.1, 0.2, 0);
  EXPECT_EQ(dwg->SheetDisplay().lines.size(), 3u);
  dwg->SetDisplayWhenAdded(true);
  EXPECT_EQ(dwg->SheetDisplay().lines.size(), 4u);
  // In a selected view, a compound note belongs to it.
  auto v = dwg->CreateView(plate, "top", 0.05, 0.05, 1, 0);
  // The selected view becomes the note's owner, but the position stays in sheet coordinates: 0.06,
  // 0.06 comes back as given, without the view's 0.05 taken off.
  v->Select(false);
  auto inView = dwg->InsertCompoundNote(0.0005, 0.06, 0.06, 0);
  EXPECT_EQ(v->GetFirstNote(), inView);
  EXPECT_EQ(inView->GetAnnotation()->GetPosition(), (std::vector<double>{0.06, 0.06, 0}));
  // A zero first argument yields no note.
  EXPECT_FALSE(dwg->InsertCompoundNote(0, 0, 0, 0));
}

// One call colours a mixed selection: a model edge, a sketch segment and a note. The segment and
// the note take the colour themselves, while the edge's colour is kept in the view that shows it.
TEST_F(Drawings, LineColourAndWidthOfSelectedEdgesSegmentsAndNotes) {
  dwg->CreateView(plate, "top", 0.05, 0.05, 1, 0);
  auto seg = dwg->CreateLine2(0.01, 0.2, 0, 0.1, 0.2, 0);
  auto note = dwg->CreateText2("N", 0.1, 0.25, 0, 0.0035, 0);
  ASSERT_TRUE(dwg->Click(0.05 + 0.06, 0.05, 0.0005, false));  // the plate's edge y = 0
  ASSERT_EQ(dwg->SelectionManager()->GetSelectedObjectType2(1), 1);
  // Passing true appends, so the edge picked by the click stays selected and the two setters reach
  // all three items.
  seg->Select(true);
  note->Select(true);
  EXPECT_TRUE(dwg->SetLineColor(0xFF));
  EXPECT_TRUE(dwg->SetLineWidth(4));
  EXPECT_EQ(seg->Color(), 0xFF);
  EXPECT_EQ(seg->Width(), 4);
  EXPECT_EQ(note->GetAnnotation()->Color(), 0xFF);
  const auto& ov = dwg->sheets_[0]->views[0]->overrides;
  // Colour and width set one after the other on the same edge end up in one override entry, not
  // two.
  ASSERT_EQ(ov.size(), 1u);
  EXPECT_EQ(ov[0].colour, 0xFF);
  EXPECT_EQ(ov[0].width, 4);
  // The segment leaves the selection by its own DeSelect.
  EXPECT_TRUE(seg->DeSelect());
  // The second DeSelect finds nothing to remove and returns false; the edge and the note remain
  // selected.
  EXPECT_FALSE(seg->DeSelect());
  EXPECT_EQ(dwg->SelectionManager()->GetSelectedObjectCount(), 2);
}

TEST_F(Drawings, SilhouettesArePickedAndColoured) {
  const std::string shaft = dir / "arbre.sldprt";
  ASSERT_EQ(cad::NewSamplePart(app, "Arbre")->SaveAs2(shaft, 0, false, true), 0);
  dwg->CreateView(shaft, "front", 0.1, 0.2, 1, 0);
  // The shaft's side at x = -0.02 between z -0.06 and -0.027: an outline, no model edge.
  ASSERT_TRUE(dwg->Click(0.1 - 0.02, 0.2 - 0.04, 0.0005, false));
  ASSERT_EQ(dwg->SelectionManager()->GetSelectedObjectType2(1), 46);
  EXPECT_TRUE(dwg->SetLineColor(0xFF));
  EXPECT_TRUE(dwg->SetLineWidth(4));
  int red = 0;
  // The picked side runs at sheet x 0.1 - 0.02 = 0.08. Exactly one line starting there may carry
  // both the colour and the width, so the outline must be neither missing nor drawn twice.
  for (const auto& l : dwg->SheetDisplay().lines)
    if (l.colour == 0xFF && l.width == 4 && std::abs(l.pts[0] - 0.08) < 1e-6) ++red;
  EXPECT_EQ(red, 1);
}

// Fills a drawing with items of many kinds, saves and closes it, opens it again and compares. A
// new kind of stored value should be set in the first half and checked in the second, or its loss
// on saving goes unnoticed.
TEST_F(Drawings, RoundTripKeepsEveryItem) {
  // In a folder of its own: the model's path is kept relative to the drawing's.
  std::filesystem::create_directories(dir.path() / "dessins");
  const std::string path = dir / "dessins/Montage.SLDDRW";
  auto front = dwg->CreateView(plate, "front", 0.05, 0.2, 1, 0);
  auto top = dwg->CreateView(plate, "top", 0.1, 0.15, 0.5, kPi / 2);
  auto note = dwg->CreateText2("Plaque", 0.02, 0.28, 0, 0.005, 0.1);
  note->SetName("Titre");
  note->SetTextJustification(2);
  auto fmt = note->GetTextFormat();
  fmt->TypeFaceName = "DejaVu Sans";
  fmt->Bold = true;
  fmt->LineSpacing = 0.001;
  note->SetTextFormat(false, fmt);
  note->GetAnnotation()->Color(0xFF0000);
  auto cn = dwg->InsertCompoundNote(0.0005, 0.15, 0.05, 0);
  cn->DrawSketch(true);
  cn->SetName("<VekORIG1>Origine");
  cn->SetTextHeight(0.003);
  cn->AddText("X", 0.004, 0.001, 0);
  cn->EditSketch();
  dwg->CreateLine2(0, 0, 0, 0.01, 0, 0)->Width(3);
  dwg->CreateArc2(0, 0, 0, 0, 0.004, 0, 0.004, 0, 0, -1)->Color(0xFF00);
  dwg->CreateCircle2(0, 0, 0, 0.001, 0, 0);
  cn->CloseSketch();
  // Makes the top view the target of the next line, whose coordinates are then its own: the end
  // must come back as 0.02 although the view is turned and at scale 0.5. The empty name returns to
  // the sheet, so that the block is not placed in view units.
  dwg->ActivateView(top->Name());
  dwg->CreateLine2(0, 0, 0, 0.02, 0, 0);  // in the view's own units
  dwg->ActivateView("");
  auto block = dwg->InsertBlock(Symbol(), 0.18, 0.1, kPi / 4, 2);
  block->GetAnnotation()->Color(0xFF);
  dwg->AddCustomInfo3("", "NbPages", 30, "2");
  dwg->Click(0.05 + 0.06, 0.2, 0.0005, false);  // front view: the top edge y = 0, z = 0
  ASSERT_EQ(dwg->SelectionManager()->GetSelectedObjectType2(1), 1);
  dwg->SetLineColor(0xFF);
  // The new sheet becomes the current one, and the reopened drawing has to start on it. That is
  // why Feuille1 is activated again before its views are examined.
  ASSERT_TRUE(dwg->NewSheet3("Phase 20", 7, 12, 1, 1, true, Format(), 0.21, 0.297, ""));
  dwg->GetCurrentSheet()->SetStoredFlag(true);
  // The index names the first sheet, since the current one is now Phase 20. What is needed for the
  // comparison is taken before the document is closed.
  const auto displayBefore = dwg->SheetDisplay(0);
  const auto topXform = top->GetViewXform(), noteExtent = note->GetExtent();
  const std::string frontName = front->Name(), topName = top->Name();
  const size_t edges = dwg->sheets_[0]->views[0]->edges.size();
  ASSERT_GT(edges, 0u);
  ASSERT_EQ(dwg->SaveAs2(path, 0, false, true), 0);
  ASSERT_TRUE(app.CloseDocument(path));

  int errors = 0;
  auto d = std::dynamic_pointer_cast<cad::DrawingDoc>(app.OpenDoc3(path, 3, false, false, false, true, errors));
  ASSERT_TRUE(d) << app.LastError();
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(d->GetPathName(), cad::WindowsPath(path));
  EXPECT_EQ(d->GetSheetNames(), (std::vector<std::string>{"Feuille1", "Phase 20"}));
  EXPECT_EQ(d->GetCurrentSheet()->GetName(), "Phase 20");
  EXPECT_TRUE(d->GetCurrentSheet()->GetStoredFlag());
  EXPECT_EQ(d->GetCurrentSheet()->GetTemplateName(), cad::WindowsPath(dir / "Gamme.Slddrt"));
  EXPECT_EQ(d->CustomInfo2("", "NbPages"), "2");
  ASSERT_TRUE(d->ActivateSheet("Feuille1"));
  // Views, in order, with their placement and their lines.
  std::vector<std::string> names;
  for (auto v = d->GetFirstView()->GetNextView(); v; v = v->GetNextView()) names.push_back(v->Name());
  EXPECT_EQ(names, (std::vector<std::string>{frontName, topName}));
  auto v2 = d->GetFirstView()->GetNextView()->GetNextView();
  // Compared for equality, without a tolerance: the file has to keep the doubles in full.
  EXPECT_EQ(v2->GetViewXform(), topXform);
  EXPECT_EQ(v2->GetReferencedModelName(), cad::WindowsPath(plate));
  EXPECT_EQ(d->sheets_[0]->views[0]->edges.size(), edges);
  ASSERT_EQ(v2->GetSketchSegments().size(), 1u);
  EXPECT_EQ(v2->GetSketchSegments()[0]->GetEndPoint()->x(), 0.02);
  // Notes and their texts, formats and sketch.
  auto n = d->GetFirstView()->GetFirstNote();
  ASSERT_TRUE(n);
  EXPECT_EQ(n->GetName(), "Titre");
  EXPECT_EQ(n->GetText(), "Plaque");
  EXPECT_EQ(n->GetTextFormat()->TypeFaceName, "DejaVu Sans");
  EXPECT_TRUE(n->GetTextFormat()->Bold);
  EXPECT_EQ(n->GetTextFormat()->LineSpacing, 0.001);
  EXPECT_EQ(n->GetAnnotation()->Color(), 0xFF0000);
  EXPECT_EQ(n->GetExtent(), noteExtent);
  auto c = n->GetNext();
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->IsCompoundNote());
  EXPECT_TRUE(c->DrawSketch());
  EXPECT_EQ(c->GetName(), "<VekORIG1>Origine");
  EXPECT_EQ(c->GetTextAtIndex(1), "X");
  const auto& sk = c->Data()->sketch;
  ASSERT_EQ(sk.size(), 3u);
  EXPECT_EQ(sk[0]->width, 3);
  EXPECT_EQ(sk[1]->colour, 0xFF00);
  EXPECT_EQ(sk[1]->dir, -1);
  EXPECT_TRUE(sk[2]->full);
  EXPECT_FALSE(c->GetNext());
  // The block and its annotation.
  int annotations = 0;
  for (auto a = d->GetFirstView()->GetFirstAnnotation(); a; a = a->GetNext()) ++annotations;
  EXPECT_EQ(annotations, 2);  // the two notes; the block went to the view nearest its point
  // The distance is measured to the views' outlines. From (0.18, 0.1) the front view, x 0.05 to
  // 0.17 and y 0.18 to 0.2, is about 0.081 away and the turned top view about 0.094. The front
  // view owns the block, although the top view's position is the closer one.
  auto last = d->GetFirstView()->GetNextView()->GetFirstAnnotation();
  ASSERT_TRUE(last);
  EXPECT_FALSE(last->GetNext());
  EXPECT_EQ(last->GetPosition(), (std::vector<double>{0.18, 0.1, 0}));
  EXPECT_EQ(last->Color(), 0xFF);
  EXPECT_NEAR(last->GetAngle(), kPi / 4, 1e-15);
  // What the sheet shows is unchanged, edge override included.
  const auto after = d->SheetDisplay(0);
  // Lines are matched by index, so their order has to survive the file as well as their number;
  // the sizes must agree before the loop indexes both lists.
  ASSERT_EQ(after.lines.size(), displayBefore.lines.size());
  for (size_t i = 0; i < after.lines.size(); ++i) {
    EXPECT_EQ(after.lines[i].colour, displayBefore.lines[i].colour) << i;
    EXPECT_EQ(after.lines[i].pts.size(), displayBefore.lines[i].pts.size()) << i;
  }
  ASSERT_EQ(after.texts.size(), displayBefore.texts.size());
  for (size_t i = 0; i < after.texts.size(); ++i) EXPECT_EQ(after.texts[i].text, displayBefore.texts[i].text);
}

// Inserts a symbol at the last clicked point, then turns and scales it through its annotation and
// looks for the result in the display list.
TEST_F(Drawings, SymbolsGoToTheViewUnderTheirPointAndAreSelected) {
  auto v = dwg->CreateView(plate, "top", 0.05, 0.05, 1, 0);  // outline 0.05-0.17 x 0.05-0.13
  ASSERT_TRUE(dwg->Click(0.1, 0.2, 0.0005, false));            // above the view: the sheet
  auto b = dwg->InsertSymbol(Symbol());
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GetAnnotation()->GetPosition(), (std::vector<double>{0.1, 0.2, 0}));
  // The insertion replaces the sheet in the selection with the new symbol, so a program can go on
  // with it directly.
  EXPECT_EQ(dwg->SelectionManager()->GetSelectedObjectType2(1), 60);
  EXPECT_EQ(dwg->SelectionManager()->GetSelectedObject3(1), b);
  // The nearest view owns it: it is the view's last annotation.
  std::shared_ptr<cad::DrAnnotation> last;
  // The chain runs one way, so the last annotation is reached by walking to its end.
  for (auto a = v->GetFirstAnnotation(); a; a = a->GetNext()) last = a;
  ASSERT_TRUE(last);
  EXPECT_EQ(last->GetSpecificAnnotation(), b);
  last->SetAngle(kPi / 2);
  last->SetScale(2);
  // Its content, millimetres about the point, turned and scaled: the line (0, 0)-(10, 0).
  bool found = false;
  // The 10 mm line, doubled and turned a quarter, runs 20 mm straight up from (0.1, 0.2) to (0.1,
  // 0.22). A size of 4 means two points, which also keeps pts[3] within range.
  for (const auto& l : dwg->SheetDisplay().lines)
    if (l.pts.size() == 4 && std::abs(l.pts[0] - 0.1) < 1e-12 && std::abs(l.pts[3] - 0.22) < 1e-12) found = true;
  EXPECT_TRUE(found);
  // Without a picked point there is nowhere to insert.
  cad::Application other;
  // A new application and drawing are used because dwg already has a point from the click above.
  // With none picked the point is empty and InsertSymbol returns nothing, even though the symbol
  // file is valid.
  auto fresh = std::dynamic_pointer_cast<cad::DrawingDoc>(other.NewDrawing2(13, "", 7, 0.21, 0.297));
  EXPECT_TRUE(fresh->GetInsertionPoint().empty());
  EXPECT_FALSE(fresh->InsertSymbol(Symbol()));
}

TEST_F(Drawings, BadDrawingFilesFailAsDocumentsDo) {
  const std::string path = dir / "abime.SLDDRW";
  WriteText(path, "pas une base");
  int errors = 0;
  EXPECT_FALSE(app.OpenDoc3(path, 3, false, false, false, true, errors));
  EXPECT_NE(errors, 0);
  EXPECT_NE(app.LastError().find(path), std::string::npos);
  // A part opened as a drawing.
  ASSERT_TRUE(app.CloseDocument(plate));
  // SetUp left the plate open in the application, so it is closed first and this call has to judge
  // the file itself: a valid part, asked for as a drawing.
  EXPECT_FALSE(app.OpenDoc3(plate, 3, false, false, false, true, errors));
  EXPECT_NE(errors, 0);
  // A drawing opened as a part.
  ASSERT_EQ(dwg->SaveAs2(dir / "d.SLDDRW", 0, false, true), 0);
  app.CloseDocument(dir / "d.SLDDRW");
  EXPECT_FALSE(app.OpenDoc3(dir / "d.SLDDRW", 1, false, false, false, true, errors));
  EXPECT_NE(errors, 0);
  // The same file opens once the right type is asked for, so the refusal above came from the type
  // and not from the file. ActivateDoc2 then returns the document already open, not a second one.
  auto again = app.OpenDoc3(dir / "d.SLDDRW", 3, false, false, false, true, errors);
  ASSERT_TRUE(again);
  int e2 = 0;
  EXPECT_EQ(app.ActivateDoc2(dir / "d.SLDDRW", true, e2), again);
}

// Each value of a drawing file is read with its kind checked: text where a number stands, or an
// infinite position, refuses the drawing naming the column instead of reading a 0.
TEST_F(Drawings, DamagedValuesRefuseTheDrawingNamingTheColumn) {
  // One view and one note give the UPDATE statements below a row to damage in each of the two
  // tables.
  dwg->CreateView(plate, "front", 0.05, 0.2, 1, 0);
  dwg->CreateText2("Plaque", 0.02, 0.28, 0, 0.005, 0.1);
  const std::string good = dir / "bon.SLDDRW";
  ASSERT_EQ(dwg->SaveAs2(good, 0, false, true), 0);
  // SQLite keeps a value of another kind than the column's where it cannot convert it, which is
  // how text gets into a number's place. The literal 1e999 is beyond a double and becomes
  // infinity, and x'01' is a blob, not text.
  const struct {
    const char* file;
    const char* sql;
    const char* fault;
  } cases[] = {
      {"echelle.SLDDRW", "UPDATE drawing_views SET scale = 'un'", "nombre attendu (scale)"},
      {"calque.SLDDRW", "UPDATE drawing_notes SET layer = 'haut'", "nombre entier attendu (layer)"},
      {"position.SLDDRW", "UPDATE drawing_notes SET x = 1e999", "nombre hors limites (x)"},
      {"feuille.SLDDRW", "UPDATE drawing_views SET sheet = 0.5", "nombre entier attendu (sheet)"},
      {"nom.SLDDRW", "UPDATE drawing_views SET name = x'01'", "texte attendu (name)"},
  };
  for (const auto& c : cases) {
    const std::string path = dir / c.file;
    // A fresh copy for each case, so that a file carries a single fault and the column named in
    // the message can be no other.
    std::filesystem::copy_file(good, path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK) << c.sql;
    // Closed before the application opens the same file, so that this connection does not stay in
    // its way.
    sqlite3_close(db);
    cad::Application other;
    int errors = 0;
    EXPECT_FALSE(other.OpenDoc3(path, 3, false, false, false, true, errors)) << c.file;
    EXPECT_NE(errors, 0);
    EXPECT_NE(other.LastError().find(c.fault), std::string::npos) << other.LastError();
  }
  cad::Application other;
  int errors = 0;
  // The undamaged file opens in the same kind of fresh application, so the refusals above are due
  // to the changed values alone.
  EXPECT_TRUE(other.OpenDoc3(good, 3, false, false, false, true, errors)) << other.LastError();
}

TEST_F(Drawings, MessagesAndFrameState) {
  // The recorder has to exist before the message is sent: it keeps the text, icon and buttons for
  // the checks that follow.
  rt::MsgBoxRecorder rec;
  app.SendMsgToUser2("Attention", 1, 2);
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text, "Attention");
  EXPECT_EQ(rec.Last().Icon(), rt::vbExclamation);
  EXPECT_EQ(rec.Last().Buttons(), rt::vbOKOnly);
  int changes = 0;
  dwg->ActiveView()->FrameStateNotify.Connect([&] { ++changes; });
  // The call with a value sets the state and notifies; the call without one reads it and must not,
  // so the count is still 1 after both.
  dwg->ActiveView()->FrameState(1);
  EXPECT_EQ(dwg->ActiveView()->FrameState(), 1);
  EXPECT_EQ(changes, 1);
}

}  // namespace
