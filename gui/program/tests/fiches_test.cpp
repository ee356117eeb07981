// The tool-sheet preview of the phase dialog on a phase of six tools, one without operations and
// one whose toolpaths failed, with the time file the coder leaves beside the NC file.
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <cstdlib>
#include <fstream>

#include "gui/program/tests/dlgprogcn_fixture.h"
#include "corvaneutil/CorvaneUtil.h"

namespace progcntest {
namespace {

void AjouteOutil(ModeleDocument& doc, int num, long rang, std::vector<int> etats) {
  auto o = std::make_shared<ModeleOutil>();
  o->NumOutil = num;
  o->IdOutil = 10 + num;
  o->NumOrdre = rang;
  o->NumPhase = 1;
  o->Cor1 = num;
  o->Designation = "Fraise " + std::to_string(num);
  o->FamilOutil = "FM";
  o->SousFamilOutil = "CH";
  o->Vc = 120.7;
  o->Fb = 2000;
  o->Vf = 480.9;
  o->Fz = 0.1;
  o->LongUtil = 35;
  o->Diametre = 10;
  o->VcConstante = num == 3 ? 1 : 0;
  doc.Outils->Add(o);
  for (int e : etats) {
    auto op = std::make_shared<ModeleOperation>();
    op->NumOutil = o->IdOutil;
    op->Etat = e;
    doc.Operations->Add(op);
  }
}

// A record as the coder writes it: its cutting data those of the tool's first operation (Vc 150,
// N 4800, f 0.04, Vf 384), which the sheets leave to the program: they show the tool's own.
void Enregistrement(std::ofstream& f, int num, const char* tc, const char* ti) {
  f << "Fraise " << num << "\r\nREF\r\n" << num << ".000\r\n";
  for (int i = 0; i < 4; ++i) f << "0.000\r\n";
  f << "150.000\r\n4800.000\r\n0.040\r\n384.000\r\n";
  if (tc) f << tc << "\r\n" << ti << "\r\n***\r\n";
}

TEST_F(DlgTest, ToolSheetPreviewPairsTimesWithCodedTools) {
  auto doc = Document({"A"});
  AjouteOutil(*doc, 1, 1, {0});
  AjouteOutil(*doc, 2, 2, {});      // no operation: not on the sheets
  AjouteOutil(*doc, 3, 3, {0});     // constant cutting speed
  AjouteOutil(*doc, 4, 4, {2, 2});  // toolpaths failed: no record
  AjouteOutil(*doc, 5, 5, {0});
  AjouteOutil(*doc, 6, 6, {0});
  const std::string cn = Chemin("P10.ngc");
  std::ofstream(cn) << "%\r\n";
  {
    std::ofstream f(Chemin("P10.TPS"), std::ios::binary);
    Enregistrement(f, 1, "1.25", "0.40");
    Enregistrement(f, 3, "2.50", "0.10");
    Enregistrement(f, 5, "0.75", "0.05");
    Enregistrement(f, 6, "3.00", "0.20");
    f << "******\r\n7.50\r\n0.75\r\n******\r\n";
  }
  auto d = Ouvre();
  d->tbIDPhase->setText("1");
  d->tbFichCN->setText(QString::fromStdString(cn));
  d->LitFichierTemps();
  d->PageOutil = 0;
  d->AffichePageOutil(1);
  EXPECT_EQ(d->tPage->text(), "Page 1/2");
  EXPECT_EQ(d->tbTc->text(), "7.50");
  EXPECT_EQ(d->tbTi->text(), "0.75");
  struct Attendu {
    const char* nout;
    const char* tc;
    const char* ti;
  };
  const Attendu page1[] = {{"T1", "1.25", "0.40"}, {"T3", "2.50", "0.10"}, {"T4", "", ""}, {"T5", "0.75", "0.05"}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(d->picOut[i]->isHidden()) << i;
    EXPECT_EQ(d->ChampOutil("tNout", i)->text(), page1[i].nout) << i;
    EXPECT_EQ(d->ChampOutil("tTc", i)->text(), page1[i].tc) << i;
    EXPECT_EQ(d->ChampOutil("tTi", i)->text(), page1[i].ti) << i;
  }
  // The tool's own cutting data, whole parts of Vc, N and Vf (120.7, 2000, 480.9), coded or not.
  EXPECT_EQ(d->ChampOutil("tVc", 0)->text(), "120");
  EXPECT_EQ(d->ChampOutil("tN", 0)->text(), "2000");
  EXPECT_EQ(d->ChampOutil("tVf", 0)->text(), "480");
  EXPECT_EQ(d->ChampOutil("tFz", 0)->text(), "0.1");
  EXPECT_EQ(d->ChampOutil("tVc", 2)->text(), "120");
  EXPECT_EQ(d->ChampOutil("tN", 2)->text(), "2000");
  EXPECT_EQ(d->ChampOutil("tVf", 2)->text(), "480");
  EXPECT_EQ(d->ChampOutil("tFz", 2)->text(), "0.1");
  EXPECT_EQ(d->ChampOutil("lbfz", 0)->text(), "fz");
  EXPECT_FALSE(d->ChampOutil("tN", 0)->isHidden());
  EXPECT_TRUE(d->ChampOutil("tN", 1)->isHidden());  // constant cutting speed
  EXPECT_TRUE(d->ChampOutil("lbVf", 1)->isHidden());
  EXPECT_EQ(d->ChampOutil("tLongUtil", 0)->toolTip(), "Longueur utile");
  EXPECT_EQ(d->ChampOutil("tLongUtil", 0)->pos(), QPoint(6240 / 15, 1440 / 15));
  EXPECT_TRUE(d->ChampOutil("tJaugeX", 0)->isHidden());
  EXPECT_EQ(progcn::DlgProgCN::Image(d->ChampOutil("imgOut", 0)), corvane::DirInstall + "VEKOutil\\Jpeg\\Dim_F.jpg");
  EXPECT_TRUE(d->bTpsImprime->isEnabled());

  const char* env = std::getenv("PROGCN_CAPTURE");
  d->show();
  d->SSTab1->setCurrentWidget(d->PicFichOut->parentWidget());
  QImage img = d->PicFichOut->grab().toImage();
  EXPECT_FALSE(img.isNull());
  if (env) img.save(QString("%1/fiches_page1.png").arg(env));

  d->bPageDown_Click();
  EXPECT_EQ(d->tPage->text(), "Page 2/2");
  EXPECT_EQ(d->ChampOutil("tNout", 0)->text(), "T6");
  EXPECT_EQ(d->ChampOutil("tTc", 0)->text(), "3.00");
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(d->picOut[i]->isHidden());
  const int bips = d->nBips;
  d->bPageDown_Click();
  EXPECT_EQ(d->nBips, bips + 1);
  EXPECT_EQ(d->PageOutil, 2);
  boites.Clear();
}

TEST_F(DlgTest, MalformedTimeFileNamesFileAndLine) {
  auto doc = Document({"A"});
  AjouteOutil(*doc, 1, 1, {0});
  const std::string cn = Chemin("P11.NC");
  {
    std::ofstream f(Chemin("P11.TPS"), std::ios::binary);
    Enregistrement(f, 1, "abc", "0.40");
    f << "******\r\n1.00\r\n0.40\r\n******\r\n";
  }
  auto d = Ouvre();
  d->tbIDPhase->setText("1");
  d->tbTc->setText("9");
  d->tbFichCN->setText(QString::fromStdString(cn));
  boites.Clear();
  d->LitFichierTemps();
  ASSERT_EQ(boites.Count(), 1);
  EXPECT_NE(boites.Last().text.find("Lecture du fichier temps"), std::string::npos);
  EXPECT_NE(boites.Last().text.find("P11.TPS, ligne 12"), std::string::npos);
  EXPECT_EQ(d->tbTc->text(), "");
  EXPECT_TRUE(d->colTemps.empty());
  // No time file: nothing read, the totals kept.
  d->tbTc->setText("9");
  d->tbFichCN->setText(QString::fromStdString(Chemin("P12.NC")));
  boites.Clear();
  d->LitFichierTemps();
  EXPECT_EQ(boites.Count(), 0);
  EXPECT_EQ(d->tbTc->text(), "9");
}

}  // namespace
}  // namespace progcntest

#include <QFontMetricsF>
#include <QPainter>
#include <filesystem>

#include "gui/program/FicheImpression.h"
#include "gui/program/Imprimante.h"
#include "runtime/paths.h"
#include "runtime/settings.h"

namespace progcntest {
namespace {

int PagesDuPdf(const std::filesystem::path& p) {
  std::string s = LitOctets(p);
  int n = 0;
  for (size_t k = s.find("/Type /Page"); k != std::string::npos; k = s.find("/Type /Page", k + 1))
    if (s.compare(k, 12, "/Type /Pages") != 0) ++n;
  return n;
}

TEST_F(DlgTest, ToolSheetPrintToPdf) {
  rt::SetSettingsFile(Chemin("registre.txt"));
  auto doc = Document({"A"});
  for (int i = 1; i <= 5; ++i) AjouteOutil(*doc, i, i, {0});
  auto d = Ouvre();
  d->tbIDPhase->setText("1");
  d->bTpsImprime_Click();
  EXPECT_EQ(boites.Last().text, "L'imprimante courante n'est pas configurée");
  const auto pdf = dir / "fiches.pdf";
  rt::WriteSetting(rt::HKEY_CURRENT_USER_CODE, progcn::kCleImprimante, progcn::kValeurImprimante, "PDF:" + pdf.string());
  boites.Clear();
  d->bTpsImprime_Click();
  EXPECT_EQ(boites.Count(), 0u);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_EQ(PagesDuPdf(pdf), 2);
  doc->Outils->Remove(5);
  d->bTpsImprime_Click();
  EXPECT_EQ(PagesDuPdf(pdf), 1);
  // no tool of positive rank: the message, no job
  std::filesystem::remove(pdf);
  d->tbIDPhase->setText("7");
  d->bTpsImprime_Click();
  EXPECT_EQ(boites.Last().text, "Aucune fiche outil à imprimer");
  EXPECT_FALSE(std::filesystem::exists(pdf));
  // an unwritable path: the error, no file
  const auto bad = dir / "absent" / "x.pdf";
  rt::WriteSetting(rt::HKEY_CURRENT_USER_CODE, progcn::kCleImprimante, progcn::kValeurImprimante, "PDF:" + bad.string());
  d->tbIDPhase->setText("1");
  d->bTpsImprime_Click();
  EXPECT_EQ(boites.Last().title, "ERREUR ARDEL");
  EXPECT_FALSE(std::filesystem::exists(bad));
  rt::SetSettingsFile("");
  boites.Clear();
}

// The sheet drawn on a picture at 4 pixels a millimetre, for a look (PROGCN_CAPTURE).
struct SurfaceImage : progcn::SurfacePages {
  QImage img{840, 1188, QImage::Format_RGB32};
  QPainter p;
  SurfaceImage() {
    img.fill(Qt::white);
    p.begin(&img);
    p.scale(4, 4);
  }
  void Police(double pts, bool gras) override {
    QFont f("DejaVu Sans");
    f.setPointSizeF(pts * 25.4 / 72.0 / 1.0);  // points to millimetres at this scale
    f.setBold(gras);
    f.setStretch(QFont::Condensed);
    p.setFont(f);
  }
  void Texte(double x, double y, const std::string& t) override {
    p.drawText(QRectF(x, y, 400, 40), Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(t));
  }
  double Largeur(const std::string& t) override { return QFontMetricsF(p.font()).horizontalAdvance(QString::fromStdString(t)); }
  void Ligne(double a, double b, double c, double e, double w) override {
    p.setPen(QPen(Qt::black, w));
    p.drawLine(QPointF(a, b), QPointF(c, e));
  }
  void Rectangle(double a, double b, double c, double e, double w) override {
    p.setPen(QPen(Qt::black, w));
    p.drawRect(QRectF(QPointF(a, b), QPointF(c, e)));
  }
  void Image(double x, double y, const std::string& f) override {
    // at its own size, from its resolution
    QImage i(QString::fromStdString(rt::NativePath(f).string()));
    p.drawImage(QRectF(x, y, i.width() * 1000.0 / i.dotsPerMeterX(), i.height() * 1000.0 / i.dotsPerMeterY()), i);
    images.push_back(QRectF(x, y, i.width() * 1000.0 / i.dotsPerMeterX(), i.height() * 1000.0 / i.dotsPerMeterY()));
  }
  void NouvellePage() override {}
  void AbandonneTravail() override {}
  std::vector<QRectF> images;
};

// The four tools of a sheet drawn on an image: ink on the page (PROGCN_CAPTURE names a folder
// where the picture is kept, to look at it).
TEST_F(DlgTest, ToolSheetLook) {
  const char* env = std::getenv("PROGCN_CAPTURE");
  auto doc = Document({"A"});
  for (int i = 1; i <= 4; ++i) AjouteOutil(*doc, i, i, {0});
  std::vector<progcn::OutilImprime> o;
  for (int i = 1; i <= 4; ++i) o.push_back({doc->Outils->Item(i).get(), "1.25", "0.40"});
  SurfaceImage s;
  progcn::EnteteFiche e;
  e.positionPhase = 1;
  e.designation = "FRAISAGE CN";
  int etape = 0;
  progcn::ImprimeFichesOutils(s, 0, 0, o, false, e, corvane::DirInstall, etape);
  s.p.end();
  long ink = 0;
  for (int y = 0; y < s.img.height(); ++y)
    for (int x = 0; x < s.img.width(); ++x)
      if (qGray(s.img.pixel(x, y)) < 128) ++ink;
  EXPECT_GT(ink, 1000);
  if (env) s.img.save(QString("%1/fiche_outil.png").arg(env));
}


// The installed dimension pictures painted at their own size stay inside the block's frame
// (144.5 mm on, up to 200 mm) and under the block's 59.5 mm: four tools of the four layout kinds
// (PROGCN_CAPTURE keeps the page to look at it).
TEST_F(DlgTest, ToolSheetPicturesInsideTheFrame) {
  const char* env = std::getenv("PROGCN_CAPTURE");
  struct Cas {
    const char* famille;
    const char* sousFamille;
    int code;
  };
  const Cas cas[] = {{"FM", "CH", 0}, {"TE", "CD", 11}, {"TI", "CD", 25}, {"TE", "CH", 30}};
  std::vector<std::shared_ptr<ModeleOutil>> garde;
  std::vector<progcn::OutilImprime> o;
  for (const Cas& c : cas) {
    auto t = std::make_shared<ModeleOutil>();
    t->NumOutil = static_cast<int>(garde.size()) + 1;
    t->Designation = std::string(c.famille) + c.sousFamille;
    t->FamilOutil = c.famille;
    t->SousFamilOutil = c.sousFamille;
    t->CodeTour = static_cast<int16_t>(c.code);
    t->Diametre = 12;
    t->LongUtil = 30;
    t->JaugeX = 42.5;
    t->JaugeZ = 61.75;
    t->DimPlaquette = 12;
    garde.push_back(t);
    o.push_back({t.get(), "", ""});
  }
  SurfaceImage s;
  progcn::EnteteFiche e;
  e.positionPhase = 1;
  int etape = 0;
  progcn::ImprimeFichesOutils(s, 0, 0, o, true, e, corvane::DirInstall, etape);
  s.p.end();
  if (env) s.img.save(QString("%1/fiche_images.png").arg(env));
  ASSERT_EQ(s.images.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    const QRectF& r = s.images[k];
    EXPECT_DOUBLE_EQ(r.left(), 144.5);
    EXPECT_DOUBLE_EQ(r.top(), 49 + 59.5 * k + 5);
    EXPECT_LE(r.right(), 200.0) << k;
    EXPECT_LE(r.bottom(), 49 + 59.5 * (k + 1)) << k;
  }
  for (int y = 0; y < s.img.height(); ++y)
    for (int x = 801; x < s.img.width(); ++x) ASSERT_GT(qGray(s.img.pixel(x, y)), 200) << x << "," << y;
}

}  // namespace
}  // namespace progcntest
