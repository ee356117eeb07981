// The three printouts of the phase dialog read as a person reads them: each PDF rendered to PNG,
// the height of its capitals measured against the size in points the sheet's format gives, and
// no two text lines drawn over each other. PROGCN_CAPTURE names a folder that keeps the pages.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <filesystem>

#include "gui/program/FormProgCN.h"
#include "gui/program/Imprimante.h"
#include "gui/program/NcTextView.h"
#include "gui/program/tests/dlgprogcn_fixture.h"
#include "page_check.h"
#include "runtime/settings.h"
#include "ui/qt_services.h"

namespace fs = std::filesystem;

namespace progcntest {
namespace {

struct Taille {
  const char* mot;  // a word of capitals of the sheet
  double points;    // its size in the sheet's format
};

// Renders the PDF and checks every page; returns the page count.
int VerifieImpression(const fs::path& pdf, const fs::path& dossier, const std::vector<Taille>& tailles) {
  std::string erreur;
  const auto pages = pagecheck::Rendre(pdf.string(), dossier.string(), 300, erreur);
  EXPECT_FALSE(pages.empty()) << erreur;
  if (const char* garde = std::getenv("PROGCN_CAPTURE")) {
    QDir().mkpath(garde);
    for (const QString& f : QDir(QString::fromStdString(dossier.string())).entryList({"*.png"})) {
      const QString cible = QString(garde) + "/" + QString::fromStdString(dossier.filename().string()) + "-" + f;
      QFile::remove(cible);
      QFile::copy(QString::fromStdString(dossier.string()) + "/" + f, cible);
    }
  }
  for (const auto& t : tailles) {
    EXPECT_TRUE(pagecheck::MotDeCapitales(t.mot)) << t.mot;
    int vus = 0;
    for (const auto& p : pages) {
      for (const auto& m : pagecheck::Mots(p, t.mot)) {
        ++vus;
        const double attendu = pagecheck::HauteurCapitale(t.points);
        EXPECT_NEAR(pagecheck::HauteurEncre(p, m), attendu, 0.1 * attendu) << t.mot << " at " << t.points << " points";
      }
    }
    EXPECT_GT(vus, 0) << t.mot << " is not on the pages";
  }
  for (size_t k = 0; k < pages.size(); ++k) {
    const auto faits = pagecheck::Chevauchements(pages[k]);
    EXPECT_TRUE(faits.empty()) << "page " << k + 1 << ": " << (faits.empty() ? "" : faits.front()) << " and "
                               << faits.size() << " overlaps in all";
  }
  return static_cast<int>(pages.size());
}

class Impression : public DlgTest {
protected:
  void SetUp() override {
    DlgTest::SetUp();
    rt::SetSettingsFile(Chemin("registre.txt"));
    pdf = dir / "impression.pdf";
    rt::WriteSetting(rt::HKEY_CURRENT_USER_CODE, progcn::kCleImprimante, progcn::kValeurImprimante, "PDF:" + pdf.string());
  }
  void TearDown() override {
    rt::SetSettingsFile("");
    DlgTest::TearDown();
  }
  fs::path pdf;
};

TEST_F(Impression, PhaseListReadable) {
  auto doc = Document({"EBAUCHE", "FINITION"});
  long id = 0;
  for (int p = 0; p < 2; ++p) {
    auto e = std::make_shared<ModeleEntite>();
    e->NumPhase = p + 1;
    e->IDEU = p + 1;
    for (int k = 0; k < 4; ++k) {
      auto op = std::make_shared<ModeleOperation>();
      op->IDOper = ++id;
      op->IDEU = e->IDEU;
      op->NomOper = "SURFACAGE" + std::to_string(id);
      doc->Operations->Add(op);
      e->colIDOper->Add(id);
    }
    doc->Entites->Add(e);
  }
  auto d = Ouvre();
  d->bPhaseImpr_Click();
  ASSERT_TRUE(fs::exists(pdf));
  // Title 18 bold, column heads 12 bold, the block header 14 bold, operation lines 10.
  const int pages = VerifieImpression(pdf, dir / "nomenclature",
                                      {{"NOMENCLATURE", 18}, {"PHASES", 18}, {"DESIGNATION", 12}, {"MACHINE", 12},
                                       {"OBSERVATIONS", 12}, {"010", 14}, {"020", 14}, {"EBAUCHE", 14},
                                       {"FINITION", 14}, {"SURFACAGE1", 10}, {"SURFACAGE8", 10}});
  EXPECT_EQ(pages, 1);
}

TEST_F(Impression, NcProgramReadable) {
  Document({"A"});
  auto d = Ouvre();
  std::string texte = "%\n";
  for (int i = 1; i <= 70; ++i) texte += "N" + std::to_string(i * 10) + " G1 X" + std::to_string(i) + " Y25\n";
  d->tbISO->setPlainText(QString::fromStdString(texte));
  d->bCNImprime_Click();
  ASSERT_TRUE(fs::exists(pdf));
  // 10 points a line, 1.2 line heights apart: 65 lines on the first page of 277 mm.
  EXPECT_EQ(VerifieImpression(pdf, dir / "cn", {{"N10", 10}, {"G1", 10}, {"X70", 10}, {"N700", 10}}), 2);
}

TEST_F(Impression, ToolSheetReadable) {
  auto doc = Document({"A"});
  for (int i = 1; i <= 2; ++i) {
    auto o = std::make_shared<ModeleOutil>();
    o->NumOutil = i;
    o->IdOutil = 10 + i;
    o->NumOrdre = i;
    o->NumPhase = 1;
    o->Cor1 = i;
    o->Designation = "FRAISE DEUX TAILLES";
    o->Reference = "REF" + std::to_string(i);
    o->FamilOutil = "FM";
    o->SousFamilOutil = "CH";
    o->Vc = 120;
    o->Fb = 2000;
    o->Vf = 480;
    o->Diametre = 10;
    o->LongUtil = 35;
    doc->Outils->Add(o);
    auto op = std::make_shared<ModeleOperation>();
    op->NumOutil = o->IdOutil;
    doc->Operations->Add(op);
  }
  auto d = Ouvre();
  d->tbIDPhase->setText("1");
  d->tbDesignPhase->setText("USINAGE BRIDE");
  d->bTpsImprime_Click();
  ASSERT_TRUE(fs::exists(pdf));
  // Heading 24 bold, the tool and corrector numbers 18 bold, the phase's designation 14 bold,
  // the tool's designation 10 bold, its reference 8.
  EXPECT_EQ(VerifieImpression(pdf, dir / "fiche",
                              {{"FICHE", 24}, {"OUTIL", 24}, {"T1", 18}, {"T2", 18}, {"D2", 18}, {"USINAGE", 14},
                               {"BRIDE", 14}, {"FRAISE", 10}, {"TAILLES", 10}, {"REF1", 8}}),
            1);
}

// A print to a PDF says in the status bar which file it wrote, and goes to the file this window
// chose, not to the one another window of the same user chose after it (the setting they share).
TEST_F(Impression, PdfGoesToTheFileThisWindowChoseAndTheStatusBarSaysSo) {
  Document({"A"});
  auto d = Ouvre();
  const fs::path mien = dir / "ma fenêtre.pdf";
  ui::SetCurrentPrinter("PDF:" + mien.string());
  rt::WriteSetting(rt::HKEY_CURRENT_USER_CODE, progcn::kCleImprimante, progcn::kValeurImprimante, "PDF:" + pdf.string());
  d->tbISO->setPlainText("%\nN10 G0 X0\n");
  d->bCNImprime_Click();
  EXPECT_TRUE(fs::exists(mien));
  EXPECT_FALSE(fs::exists(pdf));
  EXPECT_EQ(ui::LastStatus().toStdString(), "Impression écrite dans " + mien.string());
  ui::ForgetChosenPrinter();
}

}  // namespace
}  // namespace progcntest
