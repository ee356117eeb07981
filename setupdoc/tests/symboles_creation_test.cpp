// A built symbol created in a drawing and read back: one compound note at the anchor, its
// texts and the segments of its own sketch.
#include <gtest/gtest.h>

#include "mirel_fixture.h"
#include "runtime/msgbox.h"
#include "setupdoc/symbols/constructeurs.h"

using namespace mirel;
using mireltest::Installation;

namespace {

// A new note goes to the end of the current sheet's list, so the last entry is the one just
// created. An empty list gives null, which the callers have to test before they read the note.
std::shared_ptr<cad::DrNoteData> DerniereNote(cad::DrawingDoc& dwg) {
  auto& notes = dwg.sheets_[dwg.current_]->notes;
  return notes.empty() ? nullptr : notes.back();
}

}  // namespace

TEST(SymboleCreation, AxisSystemNoteReadBack) {
  Installation inst;
  EditeurSymbole e;
  ListeAnnot a;
  EntreesSymbole in;
  in.tbSymbole = "23";
  e.PtSymb = ClassPoint(0.1, 0.15);
  ASSERT_TRUE(TraceAxes3D(e, a, in));
  // Index 3 is looked up in the colour table handed to CreerSymbole and comes out as the 255
  // expected below.
  a[3]->Couleur = 3;  // the last text's colour is the note's
  ASSERT_TRUE(CreerSymbole(*inst.dwg, e, a, inst.etat.Couleurs, inst.etat.Epaisseurs, "<VekORIG23>"));
  auto n = DerniereNote(*inst.dwg);
  ASSERT_TRUE(n);
  EXPECT_TRUE(n->compound);
  EXPECT_TRUE(n->draw_sketch);
  EXPECT_DOUBLE_EQ(n->x, 0.1);
  EXPECT_DOUBLE_EQ(n->y, 0.15);
  // The tag is put in front of the name that the note already has, so the name must begin with the
  // tag and also be longer than it.
  EXPECT_EQ(n->name.rfind("<VekORIG23>", 0), 0u) << n->name;
  EXPECT_GT(n->name.size(), std::string("<VekORIG23>").size());
  ASSERT_EQ(n->texts.size(), 4u);
  EXPECT_EQ(n->texts[0].text, "OP");
  EXPECT_DOUBLE_EQ(n->texts[0].x, 0.0025);
  EXPECT_DOUBLE_EQ(n->texts[0].y, 0.0025);
  EXPECT_DOUBLE_EQ(n->texts[1].height, 0.0025);
  EXPECT_EQ(n->texts[0].justification, 1);
  EXPECT_EQ(n->colour, 255);
  ASSERT_EQ(n->sketch.size(), 12u);
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(n->sketch[i]->type, 0);
    EXPECT_EQ(n->sketch[i]->colour, 48940);
    EXPECT_EQ(n->sketch[i]->width, 1);
    EXPECT_TRUE(n->sketch[i]->shown);
    // The sketch keeps the order of colSeg and its coordinates unchanged; the anchor (0.1, 0.15)
    // is held by the note alone and is not added to the segments.
    EXPECT_DOUBLE_EQ(n->sketch[i]->x0, e.colSeg[i].pDeb.x);
    EXPECT_DOUBLE_EQ(n->sketch[i]->y1, e.colSeg[i].pFin.y);
  }
  EXPECT_TRUE(inst.dwg->add_to_db_);  // switched on and left on
  EXPECT_FALSE(inst.dwg->open_sketch_);
}

TEST(SymboleCreation, NoTextGivesOneBlankAndArcsKeepTheirWidths) {
  Installation inst;
  EditeurSymbole e;
  ListeAnnot a;
  EntreesSymbole in;
  in.onglet = 2;
  in.tbDiam = "4";
  e.PtSymb = ClassPoint(0.05, 0.05);
  ASSERT_TRUE(TraceOrigine(e, a, in));
  ASSERT_TRUE(a.empty());
  ASSERT_TRUE(CreerSymbole(*inst.dwg, e, a, inst.etat.Couleurs, inst.etat.Epaisseurs, ""));
  auto n = DerniereNote(*inst.dwg);
  ASSERT_EQ(n->texts.size(), 1u);
  EXPECT_EQ(n->texts[0].text, " ");
  EXPECT_EQ(n->name.find("<Vek"), std::string::npos);
  ASSERT_EQ(n->sketch.size(), e.colSeg.size());
  // The diameter is typed in millimetres and the sketch is in metres: 4 gives a radius of 2 mm,
  // hence 0.002 below.
  EXPECT_TRUE(n->sketch[0]->full);
  EXPECT_DOUBLE_EQ(n->sketch[0]->r, 0.002);
  EXPECT_EQ(n->sketch[0]->colour, 16711680);
  EXPECT_EQ(n->sketch[0]->width, 1);
  EXPECT_EQ(n->sketch[3]->type, 1);
  EXPECT_EQ(n->sketch[3]->width, 4);
  EXPECT_EQ(n->sketch[3]->dir, 1);
}

TEST(SymboleCreation, BadColourRemovesTheHalfBuiltNote) {
  Installation inst;
  std::vector<rt::MessageBoxCall> vues;
  // The handler writes into the local vector, so the previous one is put back right after the call
  // and before the checks: a later box would otherwise reach a vector that no longer exists.
  auto avant = rt::SetMsgBoxHandler([&](const rt::MessageBoxCall& c) {
    vues.push_back(c);
    return 1;
  });
  EditeurSymbole e;
  ListeAnnot a;
  AjouterSegment(e.colSeg, 0, 0, "L", ClassPoint(0, 0), ClassPoint(0.01, 0));
  AjouterSegment(e.colSeg, 5, 0, "L", ClassPoint(0, 0), ClassPoint(0.01, 0.01));
  // The first segment can be built and the second, with 5 in place of 0, cannot. The failure
  // therefore comes when the note already exists, and an unchanged count proves that it was taken
  // out again.
  const auto avantNotes = inst.dwg->sheets_[inst.dwg->current_]->notes.size();
  // Switched off beforehand, so that finding it on afterwards shows that CreerSymbole set it
  // itself and leaves it on even when it fails.
  inst.dwg->SetAddToDB(false);
  EXPECT_FALSE(CreerSymbole(*inst.dwg, e, a, inst.etat.Couleurs, inst.etat.Epaisseurs, "<VekMIP10>"));
  rt::SetMsgBoxHandler(avant);
  EXPECT_EQ(inst.dwg->sheets_[inst.dwg->current_]->notes.size(), avantNotes);
  EXPECT_TRUE(inst.dwg->add_to_db_);
  EXPECT_FALSE(inst.dwg->open_sketch_);
  ASSERT_EQ(vues.size(), 1u);
  EXPECT_EQ(vues[0].text.rfind("Création annotation\r\n", 0), 0u) << vues[0].text;
  EXPECT_EQ(vues[0].title, "ERREUR ARDEL MIREL");
}
