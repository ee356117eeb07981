// The sheet window: clicks pick and select through the drawing, Ctrl appends, tabs change
// sheet, frame state 1 minimises.
#include <gtest/gtest.h>

#include <QImage>
#include <QTabBar>
#include <QTest>

#include "cad/cad.h"
#include "cad/sheetwindow/sheet_window.h"

namespace {

struct Window : ::testing::Test {
  cad::Application app;
  std::shared_ptr<cad::DrawingDoc> dwg;
  std::unique_ptr<cadsheet::SheetWindow> w;
  int selections = 0;

  void SetUp() override {
    dwg = std::dynamic_pointer_cast<cad::DrawingDoc>(app.NewDrawing2(13, "", 7, 0.21, 0.297));
    dwg->NewSelectionNotify.Connect([&] { ++selections; });
    w = std::make_unique<cadsheet::SheetWindow>(dwg);
    w->resize(420, 640);
    w->show();
  }
  void ClickAt(double x, double y, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::mouseClick(w.get(), Qt::LeftButton, m, w->WidgetPoint(x, y).toPoint());
  }
};

TEST_F(Window, PointsMapBothWays) {
  const QPointF p = w->WidgetPoint(0.1, 0.2);
  const QPointF s = w->SheetPoint(p);
  EXPECT_NEAR(s.x(), 0.1, 1e-12);
  EXPECT_NEAR(s.y(), 0.2, 1e-12);
  EXPECT_LT(w->WidgetPoint(0, 0.297).y(), w->WidgetPoint(0, 0).y());  // y up on the sheet
  EXPECT_GT(w->Tolerance(), 0);
  EXPECT_LT(w->Tolerance(), 0.005);
}

TEST_F(Window, ClickSelectsAndCtrlAppends) {
  auto note = dwg->CreateText2("NOTE", 0.02, 0.27, 0, 0.005, 0);
  auto line = dwg->CreateLine2(0.02, 0.05, 0, 0.15, 0.05, 0);
  auto sel = dwg->SelectionManager();
  ClickAt(0.03, 0.267);
  ASSERT_EQ(sel->GetSelectedObjectCount(), 1);
  EXPECT_EQ(sel->GetSelectedObjectType2(1), 15);
  EXPECT_EQ(sel->GetSelectedObject3(1), note);
  EXPECT_EQ(selections, 1);
  const auto ip = dwg->GetInsertionPoint();
  ASSERT_EQ(ip.size(), 3u);
  EXPECT_NEAR(ip[0], 0.03, w->Tolerance());
  EXPECT_NEAR(ip[1], 0.267, w->Tolerance());
  EXPECT_EQ(sel->GetSelectionPoint(1), ip);
  ClickAt(0.1, 0.05, Qt::ControlModifier);
  ASSERT_EQ(sel->GetSelectedObjectCount(), 2);
  EXPECT_EQ(sel->GetSelectedObjectType2(2), 10);
  EXPECT_EQ(sel->GetSelectedObject3(2), line);
  EXPECT_EQ(selections, 2);
  ClickAt(0.15, 0.15);  // empty paper: the sheet alone
  ASSERT_EQ(sel->GetSelectedObjectCount(), 1);
  EXPECT_EQ(sel->GetSelectedObjectType2(1), 19);
  EXPECT_EQ(selections, 3);
}

TEST_F(Window, TabsFollowTheSheets) {
  ASSERT_EQ(w->Tabs()->count(), 1);
  ASSERT_TRUE(dwg->NewSheet3("Feuille2", 7, 12, 1, 1, true, "", 0.297, 0.21, ""));
  ASSERT_EQ(w->Tabs()->count(), 2);
  EXPECT_EQ(w->Tabs()->tabText(1), "Feuille2");
  EXPECT_EQ(w->Tabs()->currentIndex(), 1);
  w->Tabs()->setCurrentIndex(0);
  EXPECT_EQ(dwg->GetCurrentSheet()->GetName(), "Feuille1");
  dwg->ActivateSheet("Feuille2");
  EXPECT_EQ(w->Tabs()->currentIndex(), 1);
}

TEST_F(Window, PaintsTheCurrentSheet) {
  auto l = dwg->CreateLine2(0.02, 0.1, 0, 0.19, 0.1, 0);
  l->Color(0x0000FF);
  l->Width(6);
  const QImage img = w->grab().toImage();
  const QPoint on = w->WidgetPoint(0.1, 0.1).toPoint(), off = w->WidgetPoint(0.1, 0.12).toPoint();
  EXPECT_GT(img.pixelColor(on).red(), 200);
  EXPECT_LT(img.pixelColor(on).green(), 80);
  EXPECT_EQ(img.pixelColor(off).rgb(), QColor(Qt::white).rgb());
  EXPECT_NE(img.pixelColor(2, 2).rgb(), QColor(Qt::white).rgb());  // outside the paper
}

TEST_F(Window, FrameStateOneMinimises) {
  dwg->ActiveView()->FrameState(1);
  EXPECT_TRUE(w->isMinimized());
  dwg->ActiveView()->FrameState(0);
  EXPECT_FALSE(w->isMinimized());
}

}  // namespace
