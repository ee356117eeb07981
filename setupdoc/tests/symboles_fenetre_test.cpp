// The symbol page in the window, on a drawing of the milling example's plate: picks on the
// sheet, choices, Apply, the edit road, Invert and the machined-surface marks.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <cmath>
#include <cstdlib>

#include "cad/render/sheet_render.h"
#include "mirel_fixture.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "setupdoc/MirelMIP.h"
#include "setupdoc/symbols/images.h"
#include "setupdoc/symbols/constructeurs.h"
#include "setupdoc/symbols/outil.h"
#include "setupdoc/symbols/page.h"
#include "runtime/textfile.h"
#include <QListWidget>
#include <filesystem>

using namespace mirel;
using mireltest::Installation;

namespace {

// Taken from the source tree through a build definition, so the tests do not depend on the
// directory they are run from.
const std::string kPlaque = std::string(ARDEL_SOURCE_DIR) + "/examples/Plaque.sldprt";

struct Symboles : ::testing::Test {
  Installation inst;
  rt::MsgBoxRecorder boxes;
  std::unique_ptr<MirelMIP> w;
  PageSymboles* p = nullptr;
  std::shared_ptr<cad::DrView> face, dessus;
  // The order matters: the install directory is set before the window is made, and the views are
  // on the sheet before Demarrer attaches to the drawing. IgnoreSel is then cleared and the symbol
  // page shown, because a pending count would swallow the first picks and page 0 ignores
  // selections. p points into the window and lives only as long as w does.
  Symboles() {
    rt::SetDirInstall(inst.racine.string());
    face = inst.dwg->CreateView(kPlaque, "front", 0.07, 0.22, 1, 0);
    dessus = inst.dwg->CreateView(kPlaque, "top", 0.07, 0.09, 0.5, 0);
    w = std::make_unique<MirelMIP>(Connexion{&inst.app, ""}, inst.etat);
    w->etat.AppSW = nullptr;
    w->etat.DwgDoc = nullptr;
    w->Demarrer();
    w->IgnoreSel = 0;
    w->sstabMirel->setCurrentIndex(1);
    p = w->symboles;
  }
  ~Symboles() override { rt::SetDirInstall(""); }
  // The last argument, false, starts a new selection; the machined-surface test passes true to add
  // to the one it has.
  void Clic(double x, double y) { inst.dwg->Click(x, y, 0.0015, false); }
  // The middle of the longest straight model edge of a view (its two ends on the sheet).
  std::array<double, 4> AreteDroite(const cad::DrView& v) {
    // The result holds both ends, x and y of the first and then of the second, and the callers
    // compute the point they want to pick. It stays all zero when the view has no straight edge.
    std::array<double, 4> best{};
    double lmax = 0;
    for (const auto& e : v.Data()->edges) {
      // Points are stored flat as x, y pairs, so four numbers are one segment; longer lists are
      // polylines of curves and are passed over.
      if (e.pts.size() != 4) continue;
      const double l = std::hypot(e.pts[2] - e.pts[0], e.pts[3] - e.pts[1]);
      if (l > lmax) {
        lmax = l;
        best = {e.pts[0], e.pts[1], e.pts[2], e.pts[3]};
      }
    }
    return best;
  }
  // back() needs at least one note on the current sheet, so this is for use after a note has been
  // created.
  std::shared_ptr<cad::DrNoteData> DerniereNote() { return inst.dwg->sheets_[inst.dwg->current_]->notes.back(); }
  std::size_t NbNotes() { return inst.dwg->sheets_[inst.dwg->current_]->notes.size(); }
};

}  // namespace

TEST(SymboleImages, EveryPictureNameLoads) {
  const auto noms = NomsImages();
  // The sum comes to 72 names, one term for each group of pictures; a picture added to a group has
  // to be counted here too.
  EXPECT_EQ(noms.size(), 9u + 5 + 7 + 3 + 16 + 19 + 13);
  for (const auto& n : noms) {
    const QImage img = ImageSymbole(n);
    EXPECT_FALSE(img.isNull()) << n;
    // Something is drawn on the white paper.
    bool encre = false;
    // Both loops stop at the first pixel that is not pure white, so a picture that loads but is
    // blank still fails.
    for (int y = 0; y < img.height() && !encre; ++y)
      for (int x = 0; x < img.width() && !encre; ++x) encre = img.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(encre) << n;
  }
  // Names close to real ones but outside their ranges have to throw, and not give an empty image
  // that would go unnoticed on the page.
  for (const char* faux : {"ORIG_3", "ORIG_30", "MIP1_5", "MIP2_M12B", "MIP2_P4", "MIP2_5D", "XX"})
    EXPECT_THROW(ImageSymbole(faux), rt::RuntimeError) << faux;
}

TEST_F(Symboles, OriginButtonsAndRotation) {
  w->sstabSymb->setCurrentIndex(0);
  p->bOrigine[1]->click();
  EXPECT_EQ(w->tbSymbole->text(), "10");
  std::vector<std::string> codes;
  // The turn changes the last digit only and wraps after 3, while the tens digit keeps the kind of
  // origin: 10 goes to 11, 12, 13 and back to 10.
  for (int i = 0; i < 4; ++i) {
    p->bRotOrig->click();
    codes.push_back(w->tbSymbole->text().toStdString());
  }
  EXPECT_EQ(codes, (std::vector<std::string>{"11", "12", "13", "10"}));
  EXPECT_EQ(p->imgOrigine->property("image").toString(), "ORIG_10");
  p->opBroche[1]->setChecked(true);
  p->bOrigine[2]->click();
  EXPECT_EQ(p->tbOrigine[1]->text(), "Y");
  EXPECT_EQ(p->tbOrigine[3]->text(), "X");
  EXPECT_TRUE(p->frBroche->isVisibleTo(w.get()) || !w->isVisible());
  p->bOrigine[0]->click();
  EXPECT_EQ(w->tbSymbole->text(), "0");
  p->bRotOrig->click();
  p->bRotOrig->click();
  // Two turns from code 0 give 2. For this kind the turn shows in the place of the designation
  // box, whose position in twips is divided by 15 to get pixels: 1920 / 15 = 128 and 120 / 15 = 8.
  EXPECT_EQ(w->tbSymbole->text(), "2");
  // Step 2 of the origin: the designation at the upper right, 1920, 120 twips.
  EXPECT_EQ(p->tbOrigine[0]->pos(), QPoint(128, 8));
  // The picture stays ORIG_0 at code 2, unlike the axis kind, where each code has its own picture.
  EXPECT_EQ(p->imgOrigine->property("image").toString(), "ORIG_0");
}

TEST_F(Symboles, AngleBoxAndSlider) {
  struct Cas { const char* texte; int slider; };
  // One turn is taken off above 360 and the rest is then rounded: 370 gives 10, 360 stays, and
  // 360.4 leaves 0.4 and so 0. Rounding first would have given 360. A half goes to the even
  // neighbour, so 12.5 gives 12 but 13.5 gives 14. The typed text itself is left as it was.
  for (const Cas c : {Cas{"370", 10}, Cas{"360", 360}, Cas{"360.4", 0}, Cas{"12.5", 12}, Cas{"13.5", 14}}) {
    p->tbAngle[1]->setText(c.texte);
    EXPECT_EQ(p->Slider[1]->value(), c.slider) << c.texte;
    EXPECT_EQ(p->tbAngle[1]->text(), c.texte);
  }
  boxes.calls.clear();
  // A negative angle is refused with a box and the slider keeps the 14 of the last case. MajSlider
  // must be down again even after this failure.
  p->tbAngle[1]->setText("-5");
  EXPECT_EQ(p->Slider[1]->value(), 14);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text.rfind("Modification de l'angle d'insertion du symbole\r\n", 0), 0u);
  EXPECT_FALSE(p->MajSlider);
}

TEST_F(Symboles, ContactChoicesAndPictures) {
  w->sstabSymb->setCurrentIndex(2);
  // The second option is checked first so that the contact choice can be seen to bring the first
  // one back.
  p->opMIP[1]->setChecked(true);
  p->cbContact->setCurrentIndex(13);
  EXPECT_TRUE(p->opMIP[0]->isChecked());
  EXPECT_EQ(p->imgMip2C->property("image").toString(), "MIP2_P13B");
  EXPECT_EQ(p->tMessage->text(), "Pointer le 1° Appui");
  p->cbContact->setCurrentIndex(1);
  EXPECT_EQ(p->tMessage->text(), "Pointer le 1° Appui");
  // Step 10 waits for the first support; the plain button below leaves the sequence, so both the
  // prompt and the step have to go back to nothing.
  EXPECT_EQ(w->EtapeSaisie, 10);
  p->bMip2[0]->click();
  EXPECT_EQ(p->tMessage->text(), "");
  EXPECT_EQ(w->EtapeSaisie, 0);
  p->bMip2[3]->click();
  EXPECT_EQ(p->imgMip2T->property("image").toString(), "MIP2_3D");
}

TEST_F(Symboles, PickOnStraightEdgeThenApplyOriginAndEdit) {
  const auto a = AreteDroite(*face);
  // The edge must be longer than 5 mm, so that a pick at its middle stays well clear of its ends.
  // This also catches the all-zero result of a view without straight edges.
  ASSERT_GT(std::hypot(a[2] - a[0], a[3] - a[1]), 0.005);
  w->sstabSymb->setCurrentIndex(0);
  Clic((a[0] + a[2]) / 2, (a[1] + a[3]) / 2);
  const ClassPoint A(a[0], a[1]), B(a[2], a[3]);
  EXPECT_EQ(p->ed.PtSymb.IsOnLine(A, B), 1);
  const double ang = rt::Val(p->tbAngle[1]->text().toStdString());
  // The angle taken from the edge is a multiple of 5 and runs from 90 to 450, not from 0 to 360,
  // so values above a full turn are normal here.
  EXPECT_GE(ang, 90);
  EXPECT_LE(ang, 450);
  EXPECT_EQ(std::fmod(ang, 5), 0);
  EXPECT_EQ(p->ed.VueCour, face->Name());
  EXPECT_TRUE(w->bAppliquer->isEnabled());
  const auto avant = NbNotes();
  w->bAppliquer->click();
  ASSERT_EQ(NbNotes(), avant + 1);
  auto n = DerniereNote();
  EXPECT_EQ(n->name.rfind("<VekORIG0>", 0), 0u) << n->name;
  EXPECT_NEAR(n->x, p->ed.PtSymb.x, 1e-12);
  EXPECT_EQ(n->texts[0].text, "OP");
  // Apply is spent by one symbol and stays off until another pick or an edit enables it.
  EXPECT_FALSE(w->bAppliquer->isEnabled());
  // A click elsewhere, then on the note: the edit road loads it.
  Clic(0.2, 0.29);
  EXPECT_FALSE(p->ed.ModeEdition);
  // Selecting the note, and not a point of the paper, opens the edit mode. The kind of symbol is
  // then fixed, so the origin buttons are off.
  inst.dwg->SelectByID("", "NOTE", n->x, n->y, 0);
  EXPECT_TRUE(p->ed.ModeEdition);
  EXPECT_FALSE(p->bOrigine[0]->isEnabled());
  p->tbOrigine[0]->setText("OP2");
  w->bAppliquer->click();
  // An edited symbol takes the place of the old note, so the count does not grow.
  EXPECT_EQ(NbNotes(), avant + 1);
  EXPECT_EQ(DerniereNote()->texts[0].text, "OP2");
}

TEST_F(Symboles, EditingLoadsCodeAndStep) {
  struct Cas { const char* tag; int texts; const char* code; const char* image; };
  // The code is read from the tag in the note's name: 12 has its own picture, while 2 is shown on
  // ORIG_0 with the box moved. The number of texts fits the kind, three for the axes and one for
  // the designation.
  for (const Cas c : {Cas{"<VekORIG12>", 3, "12", "ORIG_12"}, Cas{"<VekORIG2>", 1, "2", "ORIG_0"}}) {
    auto note = inst.dwg->InsertCompoundNote(0.0005, 0.15, 0.28, 0);
    note->DrawSketch(true);
    for (int i = 0; i < c.texts; ++i) note->AddText("T" + std::to_string(i), 0, 0, 0);
    // The tag has to be in the name before the note is selected, since the selection is what loads
    // the page.
    note->SetName(c.tag + note->GetName());
    inst.dwg->SelectByID("", "NOTE", 0.15, 0.28, 0);
    EXPECT_EQ(w->tbSymbole->text(), c.code);
    EXPECT_EQ(p->imgOrigine->property("image").toString(), c.image);
    EXPECT_TRUE(p->ed.ModeEdition);
    EXPECT_FALSE(p->bRotOrig->isEnabled());
    // Both cases use the same point, so the first note is deleted or the second selection could
    // find it again.
    note->Select(false);
    inst.dwg->DeleteSelection(false);
  }
  // Code 2: the designation box at the third position (1920, 120 twips).
  EXPECT_EQ(p->tbOrigine[0]->pos(), QPoint(128, 8));
}

TEST_F(Symboles, ApplyKeepsATitleBlockNoteAndInvertRefusesIt) {
  auto titre = inst.dwg->CreateText2("Cartouche", 0.15, 0.02, 0, 0.003, 0);
  ASSERT_TRUE(titre);
  w->sstabSymb->setCurrentIndex(0);
  inst.dwg->SelectByID("", "NOTE", 0.151, 0.021, 0);
  const auto avant = NbNotes();
  // Selecting a note gives no placement, so the point and the button are set by hand to get Apply
  // to run while the title-block note is selected.
  p->ed.PtSymb = ClassPoint(0.1, 0.25);
  w->bAppliquer->setEnabled(true);
  w->bAppliquer->click();
  EXPECT_EQ(NbNotes(), avant + 1);  // the title-block note stays
  // This note has no symbol tag in its name. Invert replaces the note it works on, so an unchanged
  // count alone would not show a replacement; what is checked is that nothing is added or lost.
  inst.dwg->SelectByID("", "NOTE", 0.151, 0.021, 0);
  w->sstabSymb->setCurrentIndex(1);
  p->bInverserDir[1]->show();
  p->bInverserDir[1]->click();
  EXPECT_EQ(NbNotes(), avant + 1);
}

// Invert turns the selected reference normal by half a turn from whatever direction it had:
// the angle box goes up by 180 and every segment of the new note is the old one turned about
// the note's point, (x, y) to (-x, -y).
TEST_F(Symboles, InvertTurnsTheNormalByHalfATurn) {
  boxes.Clear();  // the window's start
  w->sstabSymb->setCurrentIndex(1);
  const struct {
    const char* avant;
    const char* apres;
    double x, y;  // a free place of the paper for each
  } cas[] = {{"0", "180", 0.03, 0.27}, {"90", "270", 0.10, 0.27}, {"180", "360", 0.17, 0.27}, {"270", "450", 0.17, 0.20}};
  // The result is not brought back under a full turn: 180 goes to 360 and 270 to 450.
  for (const auto& c : cas) {
    SCOPED_TRACE(c.avant);
    Clic(c.x, c.y);
    p->tbAngle[1]->setText(c.avant);
    p->bAppliquer_Click();
    const auto vieille = DerniereNote();
    // Without segments the comparison loop below would pass without comparing anything.
    ASSERT_FALSE(vieille->sketch.empty());
    const auto avant = NbNotes();
    // Nothing is selected between the two calls, so Invert works on the note that Apply has just
    // made.
    p->bInverserDir_Click();
    EXPECT_EQ(p->tbAngle[1]->text().toStdString(), c.apres);
    EXPECT_EQ(p->tbAngle[2]->text().toStdString(), c.apres);
    EXPECT_NEAR(p->ed.AngSymb, rt::Val(c.apres) * 3.14159265358979 / 180, 1e-12);
    ASSERT_EQ(NbNotes(), avant);  // the old note replaced
    const auto neuve = DerniereNote();
    // The shared pointer keeps the old note readable after it has left the drawing, so its
    // segments can still be compared with those of the new one.
    ASSERT_NE(neuve, vieille);
    EXPECT_NEAR(neuve->x, vieille->x, 1e-12);
    EXPECT_NEAR(neuve->y, vieille->y, 1e-12);
    ASSERT_EQ(neuve->sketch.size(), vieille->sketch.size());
    for (size_t i = 0; i < neuve->sketch.size(); ++i) {
      const auto& a = *vieille->sketch[i];
      // Segments are relative to the note's point, which is why a half turn is a plain change of
      // sign: an end at (0.004, 0) has to come out at (-0.004, 0).
      const auto& b = *neuve->sketch[i];
      EXPECT_NEAR(b.x0, -a.x0, 1e-9) << i;
      EXPECT_NEAR(b.y0, -a.y0, 1e-9) << i;
      EXPECT_NEAR(b.x1, -a.x1, 1e-9) << i;
      EXPECT_NEAR(b.y1, -a.y1, 1e-9) << i;
    }
  }
  EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
}

// A symbol scale above 100 (segments by the million) is refused before anything is drawn; a
// negative scale draws the symbol mirrored, as typed.
TEST_F(Symboles, ScaleAboveItsLimitIsRefused) {
  w->sstabSymb->setCurrentIndex(1);
  const struct {
    const char* echelle;
    bool cree;
  } cas[] = {{"100000", false}, {"-1", true}, {"100.5", false}, {"100", true}, {"0.5", true}, {"2", true}};
  // Each case gets its own place, 0.03 to 0.18 in steps of 0.03. A click on an earlier symbol
  // could open it for editing, and Apply would then replace it and not raise the count.
  double x = 0.03;
  for (const auto& c : cas) {
    SCOPED_TRACE(c.echelle);
    Clic(x, 0.27);
    x += 0.03;
    w->tbEchelle->setText(c.echelle);
    p->tbAngle[1]->setText("0");
    boxes.Clear();
    const auto avant = NbNotes();
    p->bAppliquer_Click();
    // The limit itself is allowed: 100 creates a note and 100.5 does not. A refusal leaves the
    // sheet as it was and shows exactly one box.
    EXPECT_EQ(NbNotes(), avant + (c.cree ? 1 : 0));
    if (c.cree) {
      EXPECT_EQ(boxes.Count(), 0u);
    } else {
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Last().text, "Echelle des symboles incorrecte\r\nElle ne doit pas dépasser 100");
      EXPECT_EQ(boxes.Last().title, "MIREL");
    }
  }
}

TEST_F(Symboles, EveryKindOnTheSheetRendered) {
  const auto a = AreteDroite(*face);
  // Origin on the edge.
  w->sstabSymb->setCurrentIndex(0);
  Clic((a[0] + a[2]) / 2, (a[1] + a[3]) / 2);
  w->bAppliquer->click();
  // 3D axis system on free paper.
  p->bOrigine[2]->click();
  Clic(0.03, 0.27);
  w->bAppliquer->click();
  // Reference normal and orienter on free paper, angle typed.
  w->sstabSymb->setCurrentIndex(1);
  Clic(0.17, 0.27);
  p->tbAngle[1]->setText("270");
  w->bAppliquer->click();
  p->bMip1[2]->click();
  Clic(0.17, 0.2);
  w->bAppliquer->click();
  // Composite setup symbol: striated contact, fixed support.
  w->sstabSymb->setCurrentIndex(2);
  p->cbContact->setCurrentIndex(3);
  p->cbTechno->setCurrentIndex(1);
  Clic(0.03, 0.15);
  p->tbAngle[2]->setText("0");
  w->bAppliquer->click();
  // Circular area and probe.
  p->bMip2[4]->click();
  p->tbDiam->setText("12");
  Clic(0.18, 0.12);
  w->bAppliquer->click();
  p->bMip2[7]->click();
  Clic(0.18, 0.05);
  w->bAppliquer->click();
  // Rectangle by three picks.
  p->bMip2[5]->click();
  Clic(0.02, 0.03);
  Clic(0.05, 0.03);
  Clic(0.05, 0.05);
  // The three picks are corners in order, giving a rectangle of 30 by 20 mm; the step then stands
  // at 4 and Apply is enabled for the first time.
  EXPECT_EQ(w->EtapeSaisie, 4);
  EXPECT_TRUE(w->bAppliquer->isEnabled());
  EXPECT_EQ(p->tMessage->text(), "Appuyer sur le bouton Appliquer");
  w->bAppliquer->click();
  EXPECT_TRUE(p->tMessage->text().isEmpty());  // the rectangle builder clears its prompt
  int symboles = 0;
  for (const auto& n : inst.dwg->sheets_[inst.dwg->current_]->notes)
    if (n->compound && !n->sketch.empty()) ++symboles;
  // One note for each Apply above: origin, axes, normal, orienter, composite, circular area, probe
  // and rectangle. The filter on compound notes with a sketch leaves out ordinary texts.
  EXPECT_EQ(symboles, 8);
  const std::string png = (inst.dossier.chemin / "symboles.png").string();
  ASSERT_TRUE(cadrender::SaveSheetPng(*inst.dwg, -1, png, 150));
  // A second copy is written only when the variable is set, so that the sheet can be looked at
  // after the run.
  if (const char* d = std::getenv("MIREL_PNG_DIR")) cadrender::SaveSheetPng(*inst.dwg, -1, std::string(d) + "/symboles.png", 150);
}

namespace {

// The base fixture runs first, so the window is already started when the tool files arrive. The
// files are copied into the test's own installation because the tests add, spoil and remove some
// of them.
struct Outils : Symboles {
  mirel::PageOutils* o = nullptr;
  std::filesystem::path dossier;
  Outils() {
    dossier = inst.programme / "Outil";
    std::filesystem::create_directories(dossier);
    for (const auto& e : std::filesystem::directory_iterator(std::string(ARDEL_SOURCE_DIR) + "/data/Mirel/Outil"))
      std::filesystem::copy_file(e.path(), dossier / e.path().filename());
    // The qualification is needed: inside this struct the bare name means the struct itself and
    // not the function.
    o = mirel::Outils(*w);
    w->sstabSymb->setCurrentIndex(4);
  }
  std::vector<std::string> Liste(QListWidget* l) {
    std::vector<std::string> v;
    for (int i = 0; i < l->count(); ++i) v.push_back(l->item(i)->text().toStdString());
    return v;
  }
  // Null while the sheet has no block, so the tests assert on it before reading the first one.
  std::shared_ptr<cad::DrBlockData> DernierBloc() {
    auto& b = inst.dwg->sheets_[inst.dwg->current_]->blocks;
    return b.empty() ? nullptr : b.back();
  }
};

}  // namespace

TEST_F(Outils, FamiliesListTheirFilesInStep) {
  o->bFamille[6]->click();
  // The displayed name is the file name without its five leading characters and its extension:
  // TE_01Charioter.Sldsym gives Charioter. TD_01Gorge.Sldsym is not listed, as the right hand is
  // chosen by a button.
  EXPECT_EQ(Liste(o->listOutil), (std::vector<std::string>{"Charioter", "Gorge"}));
  EXPECT_EQ(Liste(o->listFichierOutil), (std::vector<std::string>{"TE_01Charioter.Sldsym", "TG_01Gorge.Sldsym"}));
  EXPECT_FALSE(w->bAppliquer->isEnabled());
  o->bFamille[0]->click();
  EXPECT_EQ(Liste(o->listOutil), (std::vector<std::string>{"Fraise 2 dents", "Fraise boule"}));
  // A file name too short stops the listing; the two lists stay in step.
  rt::WriteTextFile(dossier / "FM_0.Sldsym", "SLDSYM 1\n");
  boxes.calls.clear();
  o->bFamille[0]->click();
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text.rfind("Choix d'une famille d'outil\r\n", 0), 0u);
  // The two lists are matched by row, so a listing that stops early must not leave a name without
  // its file.
  EXPECT_EQ(o->listOutil->count(), o->listFichierOutil->count());
}

TEST_F(Outils, AngleChoicesFollowTheTool) {
  o->bFamille[0]->click();
  o->listOutil->setCurrentRow(0);
  EXPECT_EQ(w->ChoixAngOutil, 1);
  EXPECT_EQ(o->tbAngle->text(), "270");
  // The window is never shown here, so visibility is asked relative to the tab; isVisible would be
  // false for each widget.
  EXPECT_FALSE(o->tbAngle->isVisibleTo(w->sstabSymb->widget(4)));
  EXPECT_TRUE(w->bAppliquer->isEnabled());
  o->bAngOutil[0]->click();
  EXPECT_EQ(w->ChoixAngOutil, 0);
  o->listOutil->setCurrentRow(1);
  // Another tool of the same family keeps the angle choice, here 0 with 180, and does not go back
  // to the default 1 with 270.
  EXPECT_EQ(w->ChoixAngOutil, 0);
  EXPECT_EQ(o->tbAngle->text(), "180");
  o->bFamille[6]->click();
  o->listOutil->setCurrentRow(1);  // TG
  // For these tools the choice is 3 plus the button's index: button 1, the left hand, gives 4 and
  // button 2 gives 5.
  EXPECT_EQ(w->ChoixAngOutil, 4);
  EXPECT_EQ(o->tbAngle->text(), "0");
  EXPECT_EQ(o->bAngOutil[1]->toolTip(), "Outil à Gauche");
  EXPECT_FALSE(o->bAngOutil[0]->isVisibleTo(w->sstabSymb->widget(4)));
  EXPECT_TRUE(o->bAngOutil[2]->isVisibleTo(w->sstabSymb->widget(4)));
  o->listOutil->setCurrentRow(0);  // TE
  // -1 stands for no angle choice, so the buttons are all hidden for this tool.
  EXPECT_EQ(w->ChoixAngOutil, -1);
  EXPECT_EQ(o->tDiamOut->text(), "Dimension plaquette");
  for (auto* b : o->bAngOutil) EXPECT_FALSE(b->isVisibleTo(w->sstabSymb->widget(4)));
}

TEST_F(Outils, InsertionScalesTurnsAndRefuses) {
  inst.app.SetRevisionNumber("12.0");
  o->bFamille[0]->click();
  o->listOutil->setCurrentRow(0);
  o->tbDiamOut->setText("8");
  const auto c = dessus->GetOutline();
  Clic((c[0] + c[2]) / 2, (c[1] + c[3]) / 2);  // in the view of scale 0.5
  w->sstabSymb->setCurrentIndex(4);
  w->bAppliquer->click();
  auto b = DernierBloc();
  ASSERT_TRUE(b);
  // The scale is 8 / 10 times the view's 0.5, that is 0.4, so the tool matches the view it is
  // placed in.
  EXPECT_NEAR(b->scale, 0.4, 1e-12);
  EXPECT_NEAR(b->angle, 270 * mirel::kPiSymb / 180, 1e-12);
  // Right hand of a TG tool: the TD file.
  o->bFamille[6]->click();
  o->listOutil->setCurrentRow(1);
  o->bAngOutil[2]->click();
  EXPECT_EQ(w->ChoixAngOutil, 5);
  o->tbDiamOut->setText("10");
  w->bAppliquer->click();
  EXPECT_EQ(std::filesystem::path(DernierBloc()->path).filename().string(), "TD_01Gorge.Sldsym");
  // Apply is spent: the next symbol waits for a choice of tool.
  EXPECT_FALSE(w->bAppliquer->isEnabled());
  // Refusals.
  const auto n = inst.dwg->sheets_[inst.dwg->current_]->blocks.size();
  // Apply is spent after each attempt, so listOutil_Click chooses the tool again before every
  // click.
  for (const char* d : {"0", "abc"}) {
    boxes.calls.clear();
    o->tbDiamOut->setText(d);
    o->listOutil_Click();
    w->bAppliquer->click();
    ASSERT_EQ(boxes.calls.size(), 1u) << d;
    EXPECT_EQ(boxes.calls[0].text, "Diamètre outil incorrect");
  }
  // The right hand is still chosen, so Apply looks for the TD file although the list row names the
  // TG one.
  std::filesystem::remove(dossier / "TD_01Gorge.Sldsym");
  o->tbDiamOut->setText("10");
  boxes.calls.clear();
  o->listOutil_Click();
  w->bAppliquer->click();
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "Fichier outil non trouvé");
  // A bad symbol file: the box names the file and the line; nothing inserted, the preference
  // left off as the insertion set it.
  rt::WriteTextFile(dossier / "TG_01Gorge.Sldsym", "SLDSYM 1\nLINE 0 0 x 1\n");
  o->bAngOutil[1]->click();
  // Set to true first, so that false afterwards can only come from the insertion.
  inst.app.SetUserPreferenceToggle(1, true);
  boxes.calls.clear();
  o->listOutil_Click();
  w->bAppliquer->click();
  EXPECT_FALSE(inst.app.GetUserPreferenceToggle(1));
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text.rfind("Insertion d'un outil\r\n", 0), 0u) << boxes.calls[0].text;
  EXPECT_NE(boxes.calls[0].text.find("TG_01Gorge.Sldsym"), std::string::npos) << boxes.calls[0].text;
  // The unreadable x is on the second line of the file, hence the 2 in the message.
  EXPECT_NE(boxes.calls[0].text.find("2"), std::string::npos);
  EXPECT_EQ(inst.dwg->sheets_[inst.dwg->current_]->blocks.size(), n);
}

// Before revision 11 the symbol goes in at the point and is then turned and scaled: below 10 it
// is the chosen view's last annotation (a note of that view before it is left alone), at 10 the
// block that the insertion selected. The user's preference toggle 1 is switched off.
TEST_F(Outils, InsertionBeforeRevisionElevenTurnsTheInsertedBlock) {
  // A note belonging to the top view, first among its annotations.
  dessus->Select(false);
  // The note is inserted while the view is selected and so belongs to it, which the check on its
  // view confirms before the test relies on it.
  auto note = inst.dwg->InsertCompoundNote(0.003, 0.02, 0.03, 0);
  ASSERT_TRUE(note);
  inst.dwg->ClearSelection();
  auto& notes = inst.dwg->sheets_[inst.dwg->current_]->notes;
  ASSERT_EQ(notes.back()->view, dessus->Name());
  o->bFamille[0]->click();
  o->listOutil->setCurrentRow(0);
  o->tbDiamOut->setText("8");
  const auto c = dessus->GetOutline();
  for (const char* revision : {"9.0", "10.0"}) {
    inst.app.SetRevisionNumber(revision);
    // Set again on each pass, because the insertion of the pass before has switched it off.
    inst.app.SetUserPreferenceToggle(1, true);
    Clic((c[0] + c[2]) / 2, (c[1] + c[3]) / 2);
    w->sstabSymb->setCurrentIndex(4);
    boxes.calls.clear();
    const auto n = inst.dwg->sheets_[inst.dwg->current_]->blocks.size();
    o->listOutil_Click();
    w->bAppliquer->click();
    EXPECT_EQ(boxes.calls.size(), 0u) << revision;
    ASSERT_EQ(inst.dwg->sheets_[inst.dwg->current_]->blocks.size(), n + 1) << revision;
    auto b = DernierBloc();
    EXPECT_EQ(b->view, dessus->Name()) << revision;
    EXPECT_NEAR(b->x, (c[0] + c[2]) / 2, 1e-12) << revision;
    EXPECT_NEAR(b->scale, 0.4, 1e-12) << revision;
    EXPECT_NEAR(b->angle, 270 * mirel::kPiSymb / 180, 1e-12) << revision;
    EXPECT_FALSE(inst.app.GetUserPreferenceToggle(1)) << revision;
  }
  // Turning the view's first annotation by mistake would have changed this note; its angle and
  // scale must still be those of a fresh one.
  EXPECT_EQ(notes.back()->angle, 0);
  EXPECT_EQ(notes.back()->scale, 1);
}

TEST(SymboleImages, ToolPicturesLoad) {
  std::vector<std::string> noms;
  for (const char* c : {"FM", "FP", "FO", "AL", "TA", "BA", "TE", "TI"})
    for (const char* e : {"_ON", "_OFF"}) noms.push_back(std::string("B_") + c + e);
  for (int i = 0; i < 4; ++i)
    for (const char* e : {"_ON", "_OFF"}) noms.push_back("OT" + std::to_string(i) + e);
  for (const char* n : {"TG_ON", "TG_OFF", "TD_ON", "TD_OFF"}) noms.push_back(n);
  // 16 family pictures, 8 for the angles and 4 for the hands make 28 names.
  for (const auto& n : noms) EXPECT_FALSE(mirel::ImageOutil(n).isNull()) << n;
  EXPECT_THROW(mirel::ImageOutil("XX_ON"), rt::RuntimeError);
}

TEST_F(Symboles, OriginCodeThatIsNoNumberGivesTheApplyBox) {
  w->sstabSymb->setCurrentIndex(0);
  w->tbSymbole->setText("x1");
  // Enabled by hand, as no pick was made; the failure must come from the code x1.
  w->bAppliquer->setEnabled(true);
  boxes.calls.clear();
  const auto avant = NbNotes();
  w->bAppliquer->click();
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text.rfind("Tracé du symbole\r\n", 0), 0u);
  EXPECT_EQ(boxes.calls[0].title, "ERREUR ARDEL MIREL");
  EXPECT_EQ(NbNotes(), avant);
  // The flag has to be lowered on the failing path too: while it is up, selections are ignored and
  // the page would stop responding to picks.
  EXPECT_FALSE(w->etat.TraceEnCours);
  EXPECT_FALSE(w->bAppliquer->isEnabled());
}

TEST_F(Symboles, MachinedSurfaceMarksSketchLineAndEdges) {
  // A sketch line of the sheet and a model edge selected, with a note: the note is dropped.
  auto ligne = inst.dwg->CreateLine2(0.01, 0.28, 0, 0.05, 0.28, 0);
  auto note = inst.dwg->CreateText2("N", 0.15, 0.02, 0, 0.003, 0);
  const auto a = AreteDroite(*face);
  w->sstabSymb->setCurrentIndex(3);
  inst.dwg->Click(0.03, 0.28, 0.001, false);
  inst.dwg->Click(a[0] + (a[2] - a[0]) / 4, a[1] + (a[3] - a[1]) / 4, 0.0015, true);
  inst.dwg->Click(0.151, 0.021, 0.001, true);
  auto& sm = *inst.dwg->SelectionManager();
  ASSERT_EQ(sm.GetSelectedObjectCount(), 3);
  w->bAppliquer->click();
  // The note leaves the selection but the line and the edge stay in it, so the second Apply below
  // works on the same two without a new pick.
  EXPECT_EQ(sm.GetSelectedObjectCount(), 2);
  EXPECT_EQ(ligne->Color(), 255);
  EXPECT_EQ(ligne->Width(), 4);
  bool rouge = false;
  // The mark on a model edge is kept as an override in the view's data, whereas the sketch line
  // carries its own colour and width.
  for (const auto& ov : face->Data()->overrides) rouge = rouge || (ov.colour == 255 && ov.width == 4);
  EXPECT_TRUE(rouge);
  p->opSurfus[1]->setChecked(true);
  w->bAppliquer->click();
  EXPECT_EQ(ligne->Color(), 0);
  EXPECT_EQ(ligne->Width(), 1);
}

TEST_F(Symboles, PlacementOnCirclesSketchAndNearestView) {
  w->sstabSymb->setCurrentIndex(1);
  // A circle of the top view (scale 0.5), seen face-on: the point on it, towards the click.
  bool vu = false;
  for (const auto& e : dessus->Data()->edges) {
    // Fewer than six points means a line or a very short curve, which is no use as a circle here.
    if (e.pts.size() < 12) continue;
    // Half way along the edge, away from its seam vertex.
    const std::size_t m = (e.pts.size() / 4) * 2;
    // m is even, so it falls on an x with its y next to it: 42 numbers are 21 points, m is 20 and
    // the pick is at point 10, the middle one.
    Clic(e.pts[m], e.pts[m + 1]);
    // A radius of zero or less means that the pick did not give a circle, so the next edge is
    // tried.
    if (p->ed.Rayon <= 0) continue;
    vu = true;
    // Rayon is in model size while both points are on the sheet, so the distance is the radius
    // times the view's scale of 0.5.
    EXPECT_NEAR(p->ed.PtSymb.Distance(p->ed.PtCentre), 0.5 * p->ed.Rayon, 1e-6);
    EXPECT_DOUBLE_EQ(p->ed.echVue, 0.5);
    EXPECT_EQ(p->ed.VueCour, dessus->Name());
    break;
  }
  // Without this check the test would pass even if no circle had been found.
  EXPECT_TRUE(vu);
  // Free paper nearer the top view than the front one: that view's scale and name.
  const auto o = dessus->GetOutline();
  Clic(o[2] + 0.005, (o[1] + o[3]) / 2);
  EXPECT_EQ(p->ed.VueCour, dessus->Name());
  EXPECT_DOUBLE_EQ(p->ed.echVue, 0.5);
  EXPECT_NEAR(p->ed.PtSymb.x, o[2] + 0.005, 1e-12);
}

TEST_F(Symboles, TwoSupportSequenceAndAFourthPick) {
  w->sstabSymb->setCurrentIndex(2);
  p->cbContact->setCurrentIndex(9);
  // The step goes from 10 through the two supports to 12, where the arrow is awaited, and to 13
  // when it is placed; only then is Apply enabled.
  EXPECT_EQ(w->EtapeSaisie, 10);
  Clic(0.03, 0.27);
  EXPECT_EQ(p->tMessage->text(), "Pointer le 2° Appui");
  Clic(0.05, 0.27);
  EXPECT_EQ(p->tMessage->text(), "Positionner la Flèche");
  EXPECT_FALSE(w->bAppliquer->isEnabled());
  p->tbAngle[2]->setText("90");
  Clic(0.04, 0.25);
  EXPECT_EQ(w->EtapeSaisie, 13);
  EXPECT_TRUE(w->bAppliquer->isEnabled());
  const auto avant = NbNotes();
  w->bAppliquer->click();
  EXPECT_EQ(NbNotes(), avant + 1);
  EXPECT_EQ(w->EtapeSaisie, 0);
  // Back at the first entry, so choosing 9 again is a real change of index and restarts the
  // sequence.
  EXPECT_EQ(p->cbContact->currentIndex(), 0);
  // The arrow between the supports along the axis: refused, the arrow placed again.
  p->cbContact->setCurrentIndex(9);
  // The supports are at y 0.29 and 0.25 on the same x, and the arrow at 0.27 falls between them on
  // the axis given by 90 degrees. The refusal goes back to step 12 only, so the supports need not
  // be picked again.
  Clic(0.195, 0.29);
  Clic(0.195, 0.25);
  p->tbAngle[2]->setText("90");
  Clic(0.195, 0.27);
  boxes.calls.clear();
  w->bAppliquer->click();
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "Le point d'insertion de la flèche ne doit pas être entre les appuis");
  EXPECT_EQ(p->tMessage->text(), "Repositionner la Flèche");
  EXPECT_EQ(w->EtapeSaisie, 12);
  // A pick after a complete rectangle disables Apply.
  p->bMip2[5]->click();
  Clic(0.02, 0.03);
  Clic(0.05, 0.03);
  Clic(0.05, 0.05);
  EXPECT_TRUE(w->bAppliquer->isEnabled());
  // The rectangle was complete, so one more pick makes its corners doubtful and Apply is
  // withdrawn.
  Clic(0.06, 0.06);
  EXPECT_FALSE(w->bAppliquer->isEnabled());
}
