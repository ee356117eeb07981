// Rendering of drawing sheets: a golden SVG, PNG probes, PDF pages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QColor>
#include <QImage>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "cad/cad.h"
#include "cad/render/sheet_render.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
  fs::path path;
  Folder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path = fs::temp_directory_path() / ("cadrender_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

std::string ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A small sheet: a red width-4 line, a circle, a note with a property and a rotated note.
std::shared_ptr<cad::DrawingDoc> Sample(cad::Application& app) {
  auto d = std::dynamic_pointer_cast<cad::DrawingDoc>(app.NewDrawing2(13, "", 7, 0.21, 0.297));
  d->AddCustomInfo3("", "Piece", 30, "Plaque & co");
  auto l = d->CreateLine2(0.02, 0.1, 0, 0.12, 0.1, 0);
  l->Color(0x0000FF);
  l->Width(4);
  d->CreateCircle2(0.15, 0.2, 0, 0.16, 0.2, 0);
  auto n = d->CreateText2("Pièce : $PRP:\"Piece\"", 0.02, 0.25, 0, 0.005, 0);
  n->GetAnnotation()->Color(0xFF0000);
  d->CreateText2("A", 0.1, 0.05, 0, 0.01, M_PI / 2);
  return d;
}

TEST(SheetRender, SvgMatchesGolden) {
  cad::Application app;
  const std::string svg = cadrender::SheetSvg(*Sample(app));
  const fs::path golden = fs::path(ARDEL_SOURCE_DIR) / "outside/cad/render/tests/data/sheet.svg";
  EXPECT_EQ(svg, ReadAll(golden)) << svg;
  EXPECT_EQ(cadrender::SheetSvg(*Sample(app)), svg);  // deterministic
}

TEST(SheetRender, PngShowsTheRedLineAndTheText) {
  cad::Application app;
  auto d = Sample(app);
  Folder dir;
  const std::string png = (dir.path / "feuille.png").string();
  const double dpi = 200, k = dpi / 0.0254;  // pixels per metre
  ASSERT_TRUE(cadrender::SaveSheetPng(*d, -1, png, dpi));
  QImage img(QString::fromStdString(png));
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.width(), static_cast<int>(std::lround(0.21 * k)));
  EXPECT_EQ(img.height(), static_cast<int>(std::lround(0.297 * k)));
  auto px = [&](double x, double y) {
    return img.pixelColor(static_cast<int>(x * k), static_cast<int>((0.297 - y) * k));
  };
  // On the line (width 0.7 mm, about 5.5 pixels): red; 1 mm off it: white.
  const QColor on = px(0.07, 0.1);
  EXPECT_GT(on.red(), 200);
  EXPECT_LT(on.green(), 60);
  EXPECT_LT(on.blue(), 60);
  EXPECT_EQ(px(0.07, 0.101).rgb(), QColor(Qt::white).rgb());
  EXPECT_EQ(px(0.07, 0.099).rgb(), QColor(Qt::white).rgb());
  // The note's text box is not blank, and its ink is blue.
  auto note = d->GetFirstView()->GetFirstNote();
  const auto e = note->GetExtent();
  int ink = 0, blue = 0;
  for (int x = static_cast<int>(e[0] * k); x <= static_cast<int>(e[3] * k); ++x)
    for (int y = static_cast<int>((0.297 - e[4]) * k); y <= static_cast<int>((0.297 - e[1]) * k); ++y) {
      const QColor c = img.pixelColor(x, y);
      if (c.rgb() != QColor(Qt::white).rgb()) ++ink;
      if (c.blue() > 150 && c.red() < 100) ++blue;
    }
  EXPECT_GT(ink, 100);
  EXPECT_GT(blue, 50);
  // Nothing drawn just above the box.
  int above = 0;
  for (int x = static_cast<int>(e[0] * k); x <= static_cast<int>(e[3] * k); ++x)
    if (px(x / k, e[4] + 0.002).rgb() != QColor(Qt::white).rgb()) ++above;
  EXPECT_EQ(above, 0);
}

TEST(SheetRender, ViewPointsLandWhereTheViewTransformPutsThem) {
  cad::Application app;
  Folder dir;
  const std::string plate = (dir.path / "plaque.sldprt").string();
  ASSERT_EQ(cad::NewSamplePart(app, "Plaque")->SaveAs2(plate, 0, false, true), 0);
  auto d = std::dynamic_pointer_cast<cad::DrawingDoc>(app.NewDrawing2(13, "", 7, 0.21, 0.297));
  const auto t = d->CreateView(plate, "top", 0.1, 0.15, 0.5, M_PI / 2)->GetViewXform();
  // PointVersGeneral: p.Rinv (R orthonormal: its transpose), times the scale, plus t.
  const double p[3] = {0.12, 0.04, 0};  // on the plate's edge x = 0.12
  double r[3];
  for (int k = 0; k < 3; ++k) r[k] = (p[0] * t[k] + p[1] * t[3 + k] + p[2] * t[6 + k]) * t[12] + t[9 + k];
  EXPECT_NEAR(r[0], 0.08, 1e-12);
  EXPECT_NEAR(r[1], 0.21, 1e-12);
  const double dpi = 300, k = dpi / 0.0254;
  const QImage img = cadrender::SheetImage(*d, -1, dpi);
  auto dark = [&](double x, double y) {
    return img.pixelColor(static_cast<int>(x * k), static_cast<int>((0.297 - y) * k)).lightness() < 128;
  };
  EXPECT_TRUE(dark(r[0], r[1]));
  EXPECT_FALSE(dark(r[0], r[1] + 0.001));  // 1 mm outside the plate
}

TEST(SheetRender, PdfHasOnePageASheet) {
  cad::Application app;
  auto d = Sample(app);
  ASSERT_TRUE(d->NewSheet3("Feuille2", 7, 12, 1, 1, true, "", 0.21, 0.297, ""));
  ASSERT_TRUE(d->NewSheet3("Feuille3", 7, 12, 1, 1, true, "", 0.21, 0.297, ""));
  Folder dir;
  const fs::path pdf = dir.path / "dossier.pdf";
  ASSERT_TRUE(cadrender::SaveDrawingPdf(*d, pdf.string()));
  const std::string text = ReadAll(pdf);
  ASSERT_EQ(text.rfind("%PDF", 0), 0u);
  const std::regex page("/Type\\s*/Page[^s]");
  EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), page), std::sregex_iterator()), 3);
  // A4 in points: 595.28 x 841.89.
  const std::regex box("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]");
  int boxes = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), box); it != std::sregex_iterator(); ++it) {
    EXPECT_NEAR(std::stod((*it)[1]), 595.28, 1);
    EXPECT_NEAR(std::stod((*it)[2]), 841.89, 1);
    ++boxes;
  }
  EXPECT_EQ(boxes, 3);
}

}  // namespace
