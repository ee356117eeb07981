// The setup-sheet writer on a drawing: sheets, notes and their places worked out by hand from
// the installed Mirel.dat, a second run over the first, the drawing saved, reloaded and
// rendered.
#include <gtest/gtest.h>

#include <QImage>
#include <QPdfWriter>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "cad/render/sheet_render.h"
#include "mirel_fixture.h"
#include "page_check.h"
#include "runtime/msgbox.h"
#include "runtime/textfile.h"
#include "setupdoc/sheets/annotations.h"
#include "setupdoc/sheets/ecriture.h"
#include "setupdoc/sheets/feuilles.h"

using namespace mirel;
using mireltest::Installation;

namespace {

constexpr double kTol = 1e-9;

struct NoteVue {
  std::string nom, texte;
  double x, y;
  int layer;
  long couleur;
  bool compound;
  std::vector<std::shared_ptr<cad::DrSegmentData>> sketch;
};

std::vector<NoteVue> Notes(cad::DrawingDoc& dwg, const std::string& feuille) {
  std::vector<NoteVue> out;
  for (const auto& s : dwg.sheets_)
    if (s->name == feuille)
      for (const auto& n : s->notes) {
        std::string t;
        for (size_t i = 0; i < n->texts.size(); ++i) t += (i ? "|" : "") + n->texts[i].text;
        out.push_back({n->name, t, n->x, n->y, n->layer, n->colour, n->compound, n->sketch});
      }
  return out;
}

// The operation notes (the program's own) of a sheet, texts only.
std::vector<NoteVue> NotesOper(cad::DrawingDoc& dwg, const std::string& feuille) {
  std::vector<NoteVue> out;
  for (const auto& n : Notes(dwg, feuille))
    if (n.nom.size() >= 9 && n.nom.compare(n.nom.size() - 9, 9, "<VEKOper>") == 0) out.push_back(n);
  return out;
}

const NoteVue* Trouver(const std::vector<NoteVue>& notes, const std::string& texte) {
  for (const auto& n : notes)
    if (n.texte == texte) return &n;
  return nullptr;
}

// The note of the format whose name starts with the placeholder.
std::string Cartouche(cad::DrawingDoc& dwg, const std::string& feuille, const std::string& repere) {
  for (const auto& n : Notes(dwg, feuille))
    if (n.nom.rfind(repere, 0) == 0 && n.layer == 1) return n.texte;
  return "?";
}

struct Attendu {
  std::string texte;
  double x, y;
};

void Verifier(const std::vector<NoteVue>& notes, const std::vector<Attendu>& attendus, const std::string& ou) {
  for (const auto& a : attendus) {
    bool vu = false;
    std::string places;
    for (const auto& n : notes)
      if (n.texte == a.texte) {
        vu = vu || (std::fabs(n.x - a.x) < kTol && std::fabs(n.y - a.y) < kTol);
        places += " (" + std::to_string(n.x) + ", " + std::to_string(n.y) + ")";
      }
    EXPECT_TRUE(vu) << ou << ": \"" << a.texte << "\" expected at (" << a.x << ", " << a.y << "), found at" << places;
  }
}

// Whether the segment (x0, y0)-(x1, y1) passes through the inside of the box [xa, xb] x [ya, yb]
// (its edges excluded by tol): the segment clipped to the box keeps a part.
bool TraverseBoite(double x0, double y0, double x1, double y1, double xa, double ya, double xb, double yb) {
  constexpr double tol = 1e-6;
  xa += tol, ya += tol, xb -= tol, yb -= tol;
  if (xa >= xb || ya >= yb) return false;
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy}, q[4] = {x0 - xa, xb - x0, y0 - ya, yb - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
  }
  return t0 < t1;
}

// No line of a sheet, the format's or the program's, runs through a text: each text line's box
// along its advance, from a fifth of its height below its baseline (the descenders: a line on
// the baseline runs through "p" and "g") up by its height.
void LignesHorsDesTextes(cad::DrawingDoc& dwg, int feuille, const std::string& nom) {
  SCOPED_TRACE(nom);
  const auto d = dwg.SheetDisplay(feuille);
  int textes = 0;
  for (const auto& t : d.texts) {
    if (t.angle != 0 || t.text.empty()) continue;
    ++textes;
    for (const auto& l : d.lines)
      for (size_t i = 0; i + 3 < l.pts.size(); i += 2)
        EXPECT_FALSE(TraverseBoite(l.pts[i], l.pts[i + 1], l.pts[i + 2], l.pts[i + 3], t.x, t.y - 0.2 * t.height,
                                   t.x + t.width, t.y + t.height))
            << "\"" << t.text << "\" at (" << t.x << ", " << t.y << ") crossed by the line from (" << l.pts[i]
            << ", " << l.pts[i + 1] << ") to (" << l.pts[i + 2] << ", " << l.pts[i + 3] << ")";
  }
  EXPECT_GT(textes, 0);
  if (const char* dossier = std::getenv("MIREL_PNG_DIR"))
    cadrender::SaveSheetPng(dwg, feuille, std::string(dossier) + "/" + nom + ".png", 150);
}

// No two texts of a sheet overlap: boxes as for the lines above.
void TextesSansChevauchement(cad::DrawingDoc& dwg, int feuille, const std::string& nom) {
  SCOPED_TRACE(nom);
  const auto d = dwg.SheetDisplay(feuille);
  constexpr double tol = 1e-6;
  for (size_t i = 0; i < d.texts.size(); ++i)
    for (size_t j = i + 1; j < d.texts.size(); ++j) {
      const auto &a = d.texts[i], &b = d.texts[j];
      if (a.text.empty() || b.text.empty() || a.angle != 0 || b.angle != 0) continue;
      const bool x = a.x + tol < b.x + b.width && b.x + tol < a.x + a.width;
      const bool y = a.y - 0.2 * a.height + tol < b.y + b.height && b.y - 0.2 * b.height + tol < a.y + a.height;
      EXPECT_FALSE(x && y) << "\"" << a.text << "\" at (" << a.x << ", " << a.y << ") and \"" << b.text
                           << "\" at (" << b.x << ", " << b.y << ")";
    }
}

struct Ecriture : ::testing::Test {
  Installation inst;
  rt::MsgBoxRecorder boxes;
  cad::DrawingDoc& dwg() { return *inst.dwg; }
  BilanEcriture Ecrire(const std::string& fond) { return EcrireDocument(inst.etat, fond); }
};

TEST_F(Ecriture, PhaseLayoutThreePhasesASheetOnTheFourPhaseFixture) {
  ModeleDocument m;
  mireltest::QuatrePhases(m);
  inst.SauverDocument(m);
  const auto b = Ecrire("Gamme");
  EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
  ASSERT_TRUE(b.termine);
  // Sheets named by phase number: the 4th phase (40) opens sheet 2.
  EXPECT_EQ(dwg().GetSheetNames(), (std::vector<std::string>{"Feuille1", "Phase 10", "Phase 40"}));
  EXPECT_EQ(dwg().CustomInfo2("", "GAMME"), "2");
  EXPECT_FALSE(inst.etat.TraceEnCours);
  ASSERT_FALSE(inst.etat.colAnnot.empty());
  EXPECT_EQ(inst.etat.colAnnot.front()->TypeNote, "PHASE");  // the header is back at the head
  EXPECT_EQ(dwg().ActiveView()->FrameState(), 1);
  EXPECT_FALSE(dwg().EditingTemplate());

  // Title block of sheet 1: values of the first phase.
  const std::vector<std::pair<std::string, std::string>> cartouche = {
      {"<ENSEMBLE>", "Etau"},        {"<PIECE>", "Plaque"},       {"<REFERENCE>", "PL-001"},
      {"<SERIE>", " "},              {"<OPERATEUR>", "J. Martin"}, {"<MATIERE>", "AU4G"},
      {"<NUMFEUILLE>", "1"},         {"<NBREFEUILLES>", "$PRP:\"GAMME\""}, {"<DATE>", "14/07/2026"},
      {"<NUMPHASE>", "10"},          {"<NOMPHASE>", "Ebauche"},   {"<MACHINE>", "CU 3 axes"},
      {"<COMMENTAIRE>", " "},        {"<FICHIERCN>", "O1234.nc"}, {"<%>", "1234"},
      {"<TTC>", "12.34"},            {"<TTI>", "2.5"},            {"<TM>", "10"},
      {"<TPHASE>", "24.84"}};
  for (const auto& [repere, texte] : cartouche) EXPECT_EQ(Cartouche(dwg(), "Phase 10", repere), texte) << repere;
  EXPECT_EQ(Cartouche(dwg(), "Phase 40", "<NUMFEUILLE>"), "2");
  EXPECT_EQ(Cartouche(dwg(), "Phase 40", "<NUMPHASE>"), "40");
  EXPECT_EQ(Cartouche(dwg(), "Phase 40", "<NOMPHASE>"), " ");

  // Items: the item reference starts at 297 - 50 = 247 mm; slots of (297 - 50 - 7) / 3 = 80 mm.
  // Phase items lie Y below it; the sub-items start 30 mm below (217 mm).
  const auto s1 = NotesOper(dwg(), "Phase 10");
  Verifier(s1,
           {
               // Phase 10 at 247.
               {"Phase 10", 0.008, 0.245},
               {" Ebauche", 0.040, 0.245},
               {"Repère A", 0.175, 0.245},
               {"Machine : CU 3 axes", 0.008, 0.2375},
               {"Programme % 1234", 0.080, 0.2375},
               {"Fichier CN : O1234.nc", 0.130, 0.2375},
               {"MIP 1 : Appui plan", 0.008, 0.2325},
               {"Maintien : Etau", 0.008, 0.228},
               {"Temps phase : 24.84 min", 0.140, 0.228},
               // Tool A (rank 1) at 217, its first row 1 mm below (216), the second 5 mm
               // below (212); its first operation beside it.
               {" A", 0.008, 0.216},
               {" Fraise 2T D16", 0.013, 0.216},
               {"T 01", 0.062, 0.216},
               {"D 16 mm", 0.074, 0.216},
               {"Réf. F16-2T", 0.013, 0.212},
               {" a", 0.095, 0.216},
               {" Surfaçage Face1", 0.100, 0.216},
               {"Vc 130 m/min", 0.100, 0.212},
               {"N 2600 tr/min", 0.128, 0.212},
               {"Vf 0520 mm/min", 0.158, 0.212},
               {"fz 0.1", 0.186, 0.212},
               // Second operation under the first one's low point: 212 - 2 = 210, rows at 209
               // and 205.
               {" b", 0.095, 0.209},
               {" Contournage", 0.100, 0.209},
               {"Vc 150 m/min", 0.100, 0.205},
               // Tool B (the later of rank 2) under the lowest sub-item: 205 - 2 = 203.
               {" B", 0.008, 0.202},
               {" Foret 8.5", 0.013, 0.202},
               {"T 04", 0.062, 0.202},
               {"D 08.5 mm", 0.074, 0.202},
               {" c", 0.095, 0.202},
               {" Perçage Trous", 0.100, 0.202},
               // Phase 20 one slot down (167), a documentation phase: no program number.
               {"Phase 20", 0.008, 0.165},
               {" Contrôle", 0.040, 0.165},
               {"Repère B", 0.175, 0.165},
               {"Programme %  ", 0.080, 0.1575},
               {"Fichier CN :  ", 0.130, 0.1575},
               // Phase 30 at 87; a program number that is not a number shows as stored.
               {"Phase 30", 0.008, 0.085},
               {"Programme % 12A", 0.080, 0.0775},
               {"Repère C", 0.175, 0.085},
               // Its tool without designation, rank 1, under 87 - 30 = 57.
               {" A", 0.008, 0.056},
               {" ", 0.013, 0.056},
               {" Finition Poche", 0.100, 0.056},
           },
           "Phase 10");
  // Nothing of the rank-0 tool, the replaced tool of rank 2 or the operation of rank 0.
  for (const char* absent : {" Hors gamme", " Foret 8", " Sans rang X", "Réf. ", "Cor. 00"})
    EXPECT_EQ(Trouver(s1, absent), nullptr) << absent;
  // "D" item only on the first operation of each tool (a zero shows: the test is not "P").
  Verifier(s1, {{"fz 0.1", 0.186, 0.212}, {"fz 0", 0.186, 0.198}, {"fz 0", 0.186, 0.052}}, "D");
  int fz = 0;
  for (const auto& n : s1) fz += n.texte.rfind("fz", 0) == 0;
  EXPECT_EQ(fz, 3);
  // Lines: the separator of each phase but the first of its sheet ("NP") on the phase's
  // reference, a grey line above each tool, half a millimetre under its reference: between the
  // tool's first row and whatever was written above it.
  std::vector<std::pair<double, double>> lignes;
  for (const auto& n : s1)
    if (n.compound) {
      ASSERT_EQ(n.sketch.size(), 1u);
      EXPECT_EQ(n.layer, 1);
      lignes.emplace_back(n.x, n.y);
    }
  const std::vector<std::pair<double, double>> attendues = {
      {0.008, 0.2165}, {0.008, 0.2025}, {0.005, 0.167}, {0.005, 0.087}, {0.008, 0.0565}};
  ASSERT_EQ(lignes.size(), attendues.size());
  for (size_t i = 0; i < lignes.size(); ++i) {
    EXPECT_NEAR(lignes[i].first, attendues[i].first, kTol);
    EXPECT_NEAR(lignes[i].second, attendues[i].second, kTol);
  }
  LignesHorsDesTextes(dwg(), 1, "Phase 10");
  TextesSansChevauchement(dwg(), 1, "Phase 10");

  // Sheet 2: phase 40 first of its sheet (no separator), then the closing line on the first
  // slot boundary under it (167), lowered by 2 mm.
  const auto s2 = NotesOper(dwg(), "Phase 40");
  Verifier(s2, {{"Phase 40", 0.008, 0.245}, {"Repère D", 0.175, 0.245}}, "Phase 40");
  std::vector<NoteVue> lignes2;
  for (const auto& n : s2)
    if (n.compound) lignes2.push_back(n);
  ASSERT_EQ(lignes2.size(), 1u);
  EXPECT_NEAR(lignes2[0].x, 0.005, kTol);
  EXPECT_NEAR(lignes2[0].y, 0.165, kTol);
  const auto& seg = *lignes2[0].sketch[0];
  EXPECT_NEAR(seg.x1 - seg.x0, 0.2, kTol);
  EXPECT_EQ(seg.colour, 255);
  EXPECT_EQ(seg.width, 3);
  // Every note of the program ends its name with the tag and sits in the sheet format; the
  // others are the format's own (39 in Gamme.Slddrt).
  for (const auto& n : s2) EXPECT_EQ(n.layer, 1);
  EXPECT_EQ(Notes(dwg(), "Phase 40").size(), 39 + s2.size());
  EXPECT_EQ(Notes(dwg(), "Phase 10").size(), 39 + s1.size());
  // The sheet count shows through the property link.
  bool compte = false;
  for (const auto& t : dwg().SheetDisplay(1).texts) compte = compte || (t.text == "2" && std::fabs(t.x - 0.034) < kTol);
  EXPECT_TRUE(compte);
}


// Phase 10 with one tool of n operations, then phases without tools.
void PhaseLongue(ModeleDocument& m, int n, int phases) {
  mireltest::Phase(m, 1, "Ebauche");
  mireltest::Outil(m, 1, 1, 1, "Fraise");
  for (int k = 1; k <= n; ++k) mireltest::Operation(m, 1, k, "Op" + std::to_string(k), "EU")->Vc = 100;
  for (int p = 2; p <= phases; ++p) mireltest::Phase(m, p, "P" + std::to_string(p));
}

TEST_F(Ecriture, APhaseThatRunsPastItsSlotCountsTwice) {
  // Operation k's low point is 217 - 7k mm (two rows: 3 mm 1 mm below its reference, 2 mm 5 mm
  // below): 15 operations reach 112 mm, 135 mm below the phase's reference. Phase 20 then
  // takes the third slot (87) and phase 30 opens sheet 2.
  ModeleDocument m;
  PhaseLongue(m, 15, 3);
  inst.SauverDocument(m);
  ASSERT_TRUE(Ecrire("Gamme").termine);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(dwg().GetSheetNames(), (std::vector<std::string>{"Feuille1", "Phase 10", "Phase 30"}));
  const auto s1 = NotesOper(dwg(), "Phase 10");
  Verifier(s1, {{"Phase 20", 0.008, 0.085}, {" Op15 EU", 0.100, 0.217 - 0.007 * 14 - 0.001}}, "Phase 10");
  Verifier(NotesOper(dwg(), "Phase 30"), {{"Phase 30", 0.008, 0.245}}, "Phase 30");
  // With 7 operations (low point 168) the phase keeps to its slot: three phases on sheet 1.
  Installation autre;
  ModeleDocument m2;
  PhaseLongue(m2, 7, 3);
  autre.SauverDocument(m2);
  ASSERT_TRUE(EcrireDocument(autre.etat, "Gamme").termine);
  EXPECT_EQ(autre.dwg->GetSheetNames(), (std::vector<std::string>{"Feuille1", "Phase 10"}));
  Verifier(NotesOper(*autre.dwg, "Phase 10"), {{"Phase 20", 0.008, 0.165}, {"Phase 30", 0.008, 0.085}}, "8 ops");
}

TEST_F(Ecriture, ToolLayoutOpensASheetPerPhaseAndAtTheFreeFlowMargin) {
  // One phase of 14 tools. The phase items end at 224.5 mm (times at 237 - 10, 2.5 high);
  // each tool then takes 17.5 mm (its lowest row 15 mm below a point 2 mm under its
  // reference, 2.5 high): tool k at 224.5 - 17.5 (k - 1). Tool 12 is at 32 mm, at or below
  // the 40 mm margin: tool 13 opens sheet 2 at 247.
  ModeleDocument m;
  auto p = mireltest::Phase(m, 1, "Ebauche");
  p->Tc = 5;
  for (int k = 1; k <= 14; ++k) mireltest::Outil(m, 1, k, k, "Outil " + std::to_string(k));
  mireltest::Phase(m, 2, "Finition");
  inst.SauverDocument(m);
  ASSERT_TRUE(Ecrire("Outils").termine);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(dwg().GetSheetNames(), (std::vector<std::string>{"Feuille1", "Outils 1", "Outils 2", "Outils 3"}));
  EXPECT_EQ(dwg().CustomInfo2("", "OUTILS"), "3");
  const auto s1 = NotesOper(dwg(), "Outils 1");
  Verifier(s1,
           {{"Outils de la phase 10", 0.008, 0.245},
            {"Tps coupe 5 min", 0.008, 0.227},
            {" A", 0.008, 0.2225},
            {" Outil 1\r\n ", 0.016, 0.2225},
            {"Arrosage 0", 0.060, 0.2095},
            {" L", 0.008, 0.2245 - 0.0175 * 11 - 0.002}},
           "Outils 1");
  EXPECT_EQ(Trouver(s1, " M"), nullptr);
  const auto s2 = NotesOper(dwg(), "Outils 2");
  // The phase's items are not repeated; the first tool of a sheet has no separator.
  Verifier(s2, {{" M", 0.008, 0.245}, {" N", 0.008, 0.245 - 0.0175}}, "Outils 2");
  EXPECT_EQ(Trouver(s2, "Outils de la phase 10"), nullptr);
  int lignes = 0;
  for (const auto& n : s2) lignes += n.compound;
  EXPECT_EQ(lignes, 1);  // the separator above tool 14; no closing line on this sheet
  // The second phase opens its own sheet.
  Verifier(NotesOper(dwg(), "Outils 3"), {{"Outils de la phase 20", 0.008, 0.245}}, "Outils 3");
  // The separator above each tool (from the second of a sheet) lies 1 mm under the previous
  // tool's last row and 1 mm above its own first.
  for (int f = 1; f <= 3; ++f) {
    LignesHorsDesTextes(dwg(), f, "Outils " + std::to_string(f));
    TextesSansChevauchement(dwg(), f, "Outils " + std::to_string(f));
  }
}

TEST_F(Ecriture, EachFormatOnTheFourPhaseFixture) {
  ModeleDocument m;
  mireltest::QuatrePhases(m);
  inst.SauverDocument(m);
  ASSERT_TRUE(Ecrire("Outils").termine);
  ASSERT_TRUE(Ecrire("Operations").termine);
  EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
  // Each phase opens a sheet in both layouts.
  EXPECT_EQ(dwg().GetSheetNames(), (std::vector<std::string>{"Feuille1", "Outils 1", "Outils 2", "Outils 3",
                                                             "Outils 4", "Op 1", "Op 2", "Op 3", "Op 4"}));
  EXPECT_EQ(dwg().CustomInfo2("", "OUTILS"), "4");
  EXPECT_EQ(dwg().CustomInfo2("", "OPERATIONS"), "4");
  // Operations in slots of (297 - 50 - 7) / 12 = 20 mm. The phase items reach 235 mm, so the
  // first operation takes the next slot (227); operation marks run through the phase.
  const auto op1 = NotesOper(dwg(), "Op 1");
  Verifier(op1,
           {{" Rep.  Opération / outil", 0.008, 0.249},  // above the first operation of any sheet
            {"Phase 10", 0.008, 0.239},
            {"Feuille 1", 0.170, 0.239},
            {"sur $PRP:\"OPERATIONS\"", 0.186, 0.239},
            {" A", 0.008, 0.224},
            {" Surfaçage Face1", 0.016, 0.224},
            {"Outil : Fraise 2T D16", 0.016, 0.2185},
            {"T 01", 0.110, 0.224},
            {"D 16 mm", 0.125, 0.224},
            {"Vc 130 m/min", 0.110, 0.2185},
            {"S 2600 tr/min", 0.140, 0.2185},
            {"Vf 0520 mm/min", 0.172, 0.2185},
            // Next slot; the tool's name only on its first operation ("D").
            {" B", 0.008, 0.204},
            {" Contournage", 0.016, 0.204},
            {"Vc 150 m/min", 0.110, 0.1985},
            // The next tool: its first operation in the next free slot.
            {" C", 0.008, 0.184},
            {" Perçage Trous", 0.016, 0.184},
            {"Outil : Foret 8.5", 0.016, 0.1785},
            {"D 08.5 mm", 0.125, 0.184}},
           "Op 1");
  int outil = 0;
  for (const auto& n : op1) outil += n.texte.rfind("Outil :", 0) == 0;
  EXPECT_EQ(outil, 2);
  // The closing line lies on the last sheet, on the first slot boundary under phase 40's
  // items (227), 1 mm lower.
  std::vector<NoteVue> lignes;
  for (const auto& n : NotesOper(dwg(), "Op 4"))
    if (n.compound) lignes.push_back(n);
  ASSERT_EQ(lignes.size(), 1u);
  EXPECT_NEAR(lignes[0].y, 0.226, kTol);
  EXPECT_EQ(lignes[0].sketch[0]->colour, 255);
  for (int f = 1; f <= 8; ++f) {
    LignesHorsDesTextes(dwg(), f, dwg().GetSheetNames()[f]);
    TextesSansChevauchement(dwg(), f, dwg().GetSheetNames()[f]);
  }
  // The tool without designation writes no tool name (its test is not empty).
  const auto op3 = NotesOper(dwg(), "Op 3");
  Verifier(op3, {{" Finition Poche", 0.016, 0.224}}, "Op 3");
  for (const auto& n : op3) EXPECT_NE(n.texte.rfind("Outil :", 0), 0u) << n.texte;
}

TEST_F(Ecriture, TheMillingExampleWithEachFormat) {
  std::filesystem::copy_file(std::filesystem::path(ARDEL_SOURCE_DIR) / "examples" / "exemple.Vek",
                             inst.programme / "MirelTemp.Vek");
  for (const char* fond : {"Gamme", "Outils", "Operations"}) {
    const auto b = Ecrire(fond);
    EXPECT_TRUE(b.termine) << fond;
    EXPECT_EQ(b.pages.size(), 1u) << fond;
  }
  EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
  EXPECT_EQ(dwg().GetSheetNames(), (std::vector<std::string>{"Feuille1", "Phase 10", "Outils 1", "Op 1"}));
  // Eight operations: marks A to H in slots of 20 mm from 227 down.
  const auto op = NotesOper(dwg(), "Op 1");
  const char* marques[] = {" A", " B", " C", " D", " E", " F", " G", " H"};
  for (int k = 0; k < 8; ++k) Verifier(op, {{marques[k], 0.008, 0.224 - 0.02 * k}}, "exemple");
  // The example's sheets keep their lines and texts apart in each format.
  for (int f = 1; f <= 3; ++f) {
    LignesHorsDesTextes(dwg(), f, dwg().GetSheetNames()[f]);
    TextesSansChevauchement(dwg(), f, dwg().GetSheetNames()[f]);
  }
  EXPECT_EQ(Cartouche(dwg(), "Phase 10", "<NOMPHASE>"), "Fraisage dessus");
  EXPECT_EQ(Cartouche(dwg(), "Phase 10", "<FICHIERCN>"), "PLAQUE.NC");
}


// A sheet of another format (or of none) that the user made.
void FeuilleUtilisateur(Installation& inst, const std::string& nom, const std::string& fond) {
  const std::string gabarit = fond.empty() ? "" : (inst.mirel / (fond + ".Slddrt")).string();
  ASSERT_TRUE(inst.dwg->NewSheet3(nom, 7, 12, 1, 1, true, gabarit, 0.21, 0.297, ""));
}

TEST_F(Ecriture, ASecondRunReusesItsSheetsAndDeletesOnlyItsOwnSurplus) {
  for (const char* revision : {"12.0", "8.3"}) {
    SCOPED_TRACE(revision);
    Installation inst;
    rt::MsgBoxRecorder boxes;
    inst.app.SetRevisionNumber(revision);
    ModeleDocument m;
    mireltest::QuatrePhases(m);
    inst.SauverDocument(m);
    ASSERT_TRUE(EcrireDocument(inst.etat, "Gamme").termine);
    FeuilleUtilisateur(inst, "Phase 99 notes", "");
    FeuilleUtilisateur(inst, "Phase 70", "Outils");
    FeuilleUtilisateur(inst, "Phase 50", "");
    const size_t notesAvant = NotesOper(*inst.dwg, "Phase 10").size();

    // Two phases now: both on sheet "Phase 10"; "Phase 40" is the program's surplus.
    ModeleDocument m2;
    m2.Piece = "Bride";
    mireltest::Phase(m2, 1, "Reprise")->NumProg = "77";
    mireltest::Phase(m2, 2, "Contrôle final");
    inst.SauverDocument(m2);
    const auto b = EcrireDocument(inst.etat, "Gamme");
    ASSERT_TRUE(b.termine);
    EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
    EXPECT_EQ(inst.dwg->GetSheetNames(),
              (std::vector<std::string>{"Feuille1", "Phase 10", "Phase 99 notes", "Phase 70", "Phase 50"}));
    EXPECT_EQ(inst.dwg->CustomInfo2("", "GAMME"), "1");
    // The title block is filled again, though its texts no longer start with "<".
    EXPECT_EQ(Cartouche(*inst.dwg, "Phase 10", "<PIECE>"), "Bride");
    EXPECT_EQ(Cartouche(*inst.dwg, "Phase 10", "<NOMPHASE>"), "Reprise");
    EXPECT_EQ(Cartouche(*inst.dwg, "Phase 10", "<%>"), "77");
    EXPECT_EQ(Cartouche(*inst.dwg, "Phase 10", "<NBREFEUILLES>"), "$PRP:\"GAMME\"");
    // Only this run's notes: the first run's are gone.
    const auto notes = NotesOper(*inst.dwg, "Phase 10");
    EXPECT_LT(notes.size(), notesAvant);
    EXPECT_EQ(Trouver(notes, " Ebauche"), nullptr);
    EXPECT_EQ(Trouver(notes, "Phase 30"), nullptr);
    Verifier(notes, {{" Reprise", 0.040, 0.245}, {" Contrôle final", 0.040, 0.165}}, "second run");
    // The format's notes are each there once.
    int pieces = 0;
    for (const auto& n : Notes(*inst.dwg, "Phase 10")) pieces += n.nom.rfind("<PIECE>", 0) == 0;
    EXPECT_EQ(pieces, 1);
  }
}

TEST_F(Ecriture, SheetsOfTheProgramAreNamedWithTheirNumber) {
  const struct {
    const char* nom;
    bool nous;
  } cas[] = {{"Phase 10", true},     {"Phase 10 (2)", true}, {"Phase 1.5", true},  {"Phase ", false},
             {"Phase 10 notes", false}, {"Phase 10 (x)", false}, {"Phase 10 ()", false}, {"Phases 10", false}};
  for (const auto& c : cas) EXPECT_EQ(NomDeFeuilleProgramme(c.nom, "Phase "), c.nous) << c.nom;
}

TEST_F(Ecriture, SavedReloadedAndRendered) {
  ModeleDocument m;
  mireltest::QuatrePhases(m);
  inst.SauverDocument(m);
  ASSERT_TRUE(Ecrire("Gamme").termine);
  const auto chemin = inst.dossier.chemin / "gamme.SLDDRW";
  ASSERT_EQ(dwg().SaveAs2(chemin.string(), 0, false, true), 0);

  cad::Application autre;
  int errors = 0;
  auto d = std::dynamic_pointer_cast<cad::DrawingDoc>(autre.OpenDoc3(chemin.string(), 3, false, false, false, true, errors));
  ASSERT_TRUE(d);
  ASSERT_EQ(d->GetSheetNames(), (std::vector<std::string>{"Feuille1", "Phase 10", "Phase 40"}));
  const auto pdf = inst.dossier.chemin / "gamme.pdf";
  ASSERT_TRUE(cadrender::SaveDrawingPdf(*d, pdf.string()));
  const std::string octets = rt::ReadTextFile(pdf);
  size_t pages = 0;
  for (size_t at = octets.find("/Type /Page"); at != std::string::npos; at = octets.find("/Type /Page", at + 1))
    if (octets.compare(at, 12, "/Type /Pages") != 0) ++pages;
  EXPECT_EQ(pages, 3u);

  // Sheet 1 of the setup sheets: the title block's frame and texts.
  const double dpi = 150;
  const QImage img = cadrender::SheetImage(*d, 1, dpi);
  ASSERT_FALSE(img.isNull());
  auto px = [&](double xmm, double ymm) {
    return QPoint(static_cast<int>(std::lround(xmm * dpi / 25.4)), static_cast<int>(std::lround((297 - ymm) * dpi / 25.4)));
  };
  auto sombre = [&](QPoint p) { return qGray(img.pixel(p)) < 128; };
  auto encre = [&](double x0, double y0, double x1, double y1) {
    int n = 0;
    for (int x = px(x0, 0).x(); x <= px(x1, 0).x(); ++x)
      for (int y = px(0, y1).y(); y <= px(0, y0).y(); ++y) n += sombre(QPoint(x, y));
    return n;
  };
  // The title block's lower line (250 mm) and its middle column line (105 mm), within a pixel.
  EXPECT_GT(encre(99, 249.7, 101, 250.3), 0);
  EXPECT_GT(encre(104.7, 284, 105.3, 286), 0);
  // Between the lines: white paper.
  EXPECT_FALSE(sombre(px(100, 253)));
  // The value of <PIECE> ("Plaque") under its label, and the phase heading of the first phase.
  EXPECT_GT(encre(107, 284, 125, 287.5), 20);
  EXPECT_GT(encre(8, 240, 30, 245), 20);
  // An empty cell stays blank: <SERIE> holds one blank.
  EXPECT_EQ(encre(7, 274, 50, 277), 0);
}

TEST_F(Ecriture, BadInput) {
  ModeleDocument m;
  mireltest::QuatrePhases(m);
  // No saved document.
  EXPECT_FALSE(Ecrire("Gamme").lance);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Données ARDEL non trouvées");
  EXPECT_EQ(boxes.Last().title, "MIREL");
  EXPECT_EQ(boxes.Last().Icon(), rt::vbExclamation);
  // Nothing chosen, or busy: nothing at all.
  boxes.Clear();
  EXPECT_FALSE(Ecrire("").lance);
  inst.etat.TraceEnCours = true;
  EXPECT_FALSE(Ecrire("Gamme").lance);
  inst.etat.TraceEnCours = false;
  EXPECT_EQ(boxes.Count(), 0u);

  // A corrupt document: the box of stage 2 names the file; the drawing is not touched.
  rt::WriteTextFile(inst.programme / "MirelTemp.Vek", "pas un document");
  auto b = Ecrire("Gamme");
  EXPECT_TRUE(b.lance);
  EXPECT_FALSE(b.termine);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.rfind("Création des feuilles de phase - erreur=2\r\n", 0), 0u);
  EXPECT_NE(boxes.Last().text.find("MirelTemp.Vek"), std::string::npos) << boxes.Last().text;
  EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL MIREL");
  EXPECT_EQ(boxes.Last().Icon(), rt::vbCritical);
  EXPECT_EQ(dwg().GetSheetNames(), (std::vector<std::string>{"Feuille1"}));
  EXPECT_FALSE(inst.etat.TraceEnCours);

  // A bad description: the run stops at its reading.
  boxes.Clear();
  inst.SauverDocument(m);
  const std::string dat = rt::ReadTextFile(inst.mirel / "Mirel.dat");
  std::string mauvais = dat;
  mauvais.replace(mauvais.find("NbItems=3"), 9, "NbItems=-3");
  inst.EcrireMirelDat(mauvais);
  EXPECT_FALSE(Ecrire("Gamme").lance);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Description du Fond de Page incorrecte : NbItems");
  EXPECT_EQ(dwg().GetSheetNames(), (std::vector<std::string>{"Feuille1"}));
  inst.EcrireMirelDat(dat);

  // A bad sheet-format file: the new-sheet box names the file and the line; the run ends
  // with no closing items, no count, no deletion.
  boxes.Clear();
  rt::WriteTextFile(inst.mirel / "Gamme.Slddrt", "SLDDRT 1\r\nPAPER 210 297\r\nLINE 1 2 trois 4\r\n");
  b = Ecrire("Gamme");
  EXPECT_TRUE(b.lance);
  EXPECT_FALSE(b.termine);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.rfind("Création d'une nouvelle feuille\r\n", 0), 0u);
  EXPECT_NE(boxes.Last().text.find("Gamme.Slddrt"), std::string::npos) << boxes.Last().text;
  EXPECT_NE(boxes.Last().text.find("ligne 3"), std::string::npos) << boxes.Last().text;
  EXPECT_EQ(boxes.Last().title, "ERREUR MIREL");
  EXPECT_EQ(dwg().GetSheetNames(), (std::vector<std::string>{"Feuille1"}));
  EXPECT_EQ(dwg().CustomInfo2("", "GAMME"), "0");
  EXPECT_FALSE(inst.etat.TraceEnCours);
  EXPECT_EQ(inst.etat.colAnnot.front()->TypeNote, "PHASE");
}

TEST_F(Ecriture, WritesIntoTheAttachedDrawingWhateverDocumentIsActive) {
  ModeleDocument m;
  mireltest::QuatrePhases(m);
  inst.SauverDocument(m);
  auto piece = inst.app.NewPart();
  auto autre = inst.app.NewDrawing2(13, "", 7, 0.21, 0.297);  // the active document now
  ASSERT_TRUE(Ecrire("Gamme").termine);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(dwg().GetSheetNames(), (std::vector<std::string>{"Feuille1", "Phase 10", "Phase 40"}));
  EXPECT_EQ(std::dynamic_pointer_cast<cad::DrawingDoc>(autre)->GetSheetNames().size(), 1u);
}

TEST_F(Ecriture, SubItemsPastTheirMarginContinueOnANumberedSheet) {
  // Operations of 7 mm from 217 mm down reach the 7 mm margin after 30: the next one opens
  // "Phase 10 (2)" and starts 30 mm under its item reference (its first row at 216); the phase
  // is not repeated.
  ModeleDocument m;
  PhaseLongue(m, 50, 1);
  inst.SauverDocument(m);
  ASSERT_TRUE(Ecrire("Gamme").termine);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(dwg().GetSheetNames(), (std::vector<std::string>{"Feuille1", "Phase 10", "Phase 10 (2)"}));
  EXPECT_EQ(Cartouche(dwg(), "Phase 10 (2)", "<NUMFEUILLE>"), "2");
  EXPECT_EQ(Cartouche(dwg(), "Phase 10 (2)", "<NUMPHASE>"), "10");
  const auto s2 = NotesOper(dwg(), "Phase 10 (2)");
  EXPECT_EQ(Trouver(s2, "Phase 10"), nullptr);
  const NoteVue* premiere = nullptr;
  for (const auto& n : s2)
    if (n.texte.rfind(" Op", 0) == 0 && std::fabs(n.y - 0.216) < kTol) premiere = &n;
  ASSERT_NE(premiere, nullptr);
  // Every operation is written once, on one sheet or the other.
  int ops = 0;
  for (const char* f : {"Phase 10", "Phase 10 (2)"})
    for (const auto& n : NotesOper(dwg(), f)) ops += n.texte.rfind(" Op", 0) == 0;
  EXPECT_EQ(ops, 50);
  // Nothing below the sheet's bottom edge.
  for (const char* f : {"Phase 10", "Phase 10 (2)"})
    for (const auto& n : NotesOper(dwg(), f)) EXPECT_GT(n.y, 0.0) << n.texte;
}

// Whether every text and line of a sheet keeps above the bottom margin, as drawn and as
// rendered: nothing inked between the paper's edge and the frame (5 mm) nor, inside the
// frame's sides (5 and 205 mm), between the frame and the 7 mm margin.
void VerifierMarges(cad::DrawingDoc& dwg, int feuille, const std::string& nom) {
  SCOPED_TRACE(nom);
  constexpr double kMarge = 0.007;
  const auto d = dwg.SheetDisplay(feuille);
  for (const auto& t : d.texts) EXPECT_GE(t.y, kMarge - kTol) << "\"" << t.text << "\"";
  const double dpi = 150;
  const QImage img = cadrender::SheetImage(dwg, feuille, dpi);
  ASSERT_FALSE(img.isNull());
  auto ligne = [&](double ymm) { return static_cast<int>(std::lround((297 - ymm) * dpi / 25.4)); };
  auto colonne = [&](double xmm) { return static_cast<int>(std::lround(xmm * dpi / 25.4)); };
  auto encre = [&](double x0, double x1, double y0, double y1) {
    int n = 0;
    for (int y = ligne(y1); y <= ligne(y0); ++y)
      for (int x = colonne(x0); x <= colonne(x1); ++x) n += qGray(img.pixel(x, y)) < 128;
    return n;
  };
  EXPECT_EQ(encre(0, 209.5, 0.5, 4.5), 0);
  EXPECT_EQ(encre(5.5, 204.5, 5.5, 7.0), 0);
  EXPECT_GT(encre(5.5, 204.5, 7.0, 240), 0);  // the sheet's own operations
}

// Tools of a phase and their operations, n tools of k operations, all in phase 1.
void OutilsEtOperations(ModeleDocument& m, int outils, int operations) {
  mireltest::Phase(m, 1, "Ebauche");
  int op = 0;
  for (int t = 1; t <= outils; ++t) {
    mireltest::Outil(m, 1, t, t, "Fraise " + std::to_string(t));
    for (int k = 1; k <= operations; ++k)
      mireltest::Operation(m, t, k, "Op" + std::to_string(++op), "MIREL")->Vc = 100;
  }
}

// The "Operations" format: 12 slots of (297 - 50 - 7) / 12 = 20 mm. The phase's items reach
// 235 mm, so a sheet's first operation takes the slot at 227 and the eleventh the slot at 27,
// whose 20 mm end on the 7 mm margin; the next operation starts a sheet, whatever tool it
// belongs to (the count per sheet restarts with each tool). A sheet opened for an operation
// puts it at 247, the next ones at 227, 207 ...; its mark is written 3 mm below.
TEST_F(Ecriture, OperationSheetsStartAnewAboveTheMargin) {
  const struct {
    int outils, operations;
    std::vector<std::vector<std::pair<const char*, double>>> feuilles;  // marks and their height
  } cas[] = {
      {7, 2, {{{" A", 0.224}, {" B", 0.204}, {" C", 0.184}, {" J", 0.044}, {" K", 0.024}},
              {{" L", 0.244}, {" M", 0.224}, {" N", 0.204}}}},
      {1, 30, {{{" A", 0.224}, {" K", 0.024}},
               {{" L", 0.244}, {" M", 0.224}, {" W", 0.024}},
               {{" X", 0.244}, {" AA", 0.184}, {" AD", 0.124}}}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(std::to_string(c.outils) + " x " + std::to_string(c.operations));
    Installation inst;
    rt::MsgBoxRecorder boxes;
    ModeleDocument m;
    OutilsEtOperations(m, c.outils, c.operations);
    inst.SauverDocument(m);
    ASSERT_TRUE(EcrireDocument(inst.etat, "Operations").termine);
    EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
    std::vector<std::string> noms{"Feuille1"};
    for (size_t f = 1; f <= c.feuilles.size(); ++f) noms.push_back("Op " + std::to_string(f));
    ASSERT_EQ(inst.dwg->GetSheetNames(), noms);
    int marques = 0;
    for (size_t f = 0; f < c.feuilles.size(); ++f) {
      const auto notes = NotesOper(*inst.dwg, noms[f + 1]);
      for (const auto& [texte, y] : c.feuilles[f]) Verifier(notes, {{texte, 0.008, y}}, noms[f + 1]);
      for (const auto& n : notes) marques += n.texte.rfind(" Op", 0) == 0;
      VerifierMarges(*inst.dwg, static_cast<int>(f) + 1, noms[f + 1]);
      LignesHorsDesTextes(*inst.dwg, static_cast<int>(f) + 1, noms[f + 1]);
      TextesSansChevauchement(*inst.dwg, static_cast<int>(f) + 1, noms[f + 1]);
    }
    EXPECT_EQ(marques, c.outils * c.operations);  // each operation once
    const auto pdf = inst.dossier.chemin / "operations.pdf";
    ASSERT_TRUE(cadrender::SaveDrawingPdf(*inst.dwg, pdf.string()));
    if (const char* d = std::getenv("MIREL_PNG_DIR"))
      for (size_t f = 1; f <= c.feuilles.size(); ++f)
        cadrender::SaveSheetPng(*inst.dwg, static_cast<int>(f),
                                std::string(d) + "/op_" + std::to_string(c.outils) + "x" +
                                    std::to_string(c.operations) + "_" + std::to_string(f) + ".png",
                                150);
  }
}

TEST(LignesEtTextes, ASegmentCrossesABoxOnlyThroughItsInside) {
  // The box from (10, 20) to (30, 25).
  const struct {
    double x0, y0, x1, y1;
    bool traverse;
  } cas[] = {{0, 22, 40, 22, true},     // straight through
             {0, 25, 40, 25, false},    // along the top edge
             {0, 20, 40, 20, false},    // along the baseline
             {0, 26, 40, 26, false},    // above
             {31, 22, 40, 22, false},   // beside
             {20, 22, 25, 23, true},    // all inside
             {0, 18, 40, 27, true},     // slanting through
             {0, 10, 10, 20, false},    // ending on a corner
             {15, 30, 15, 10, true}};   // vertical through
  for (const auto& c : cas)
    EXPECT_EQ(TraverseBoite(c.x0, c.y0, c.x1, c.y1, 10, 20, 30, 25), c.traverse)
        << c.x0 << " " << c.y0 << " " << c.x1 << " " << c.y1;
}

// Texts of one item, worked by hand: label, value and suffix; tests "P" and any code; two
// placeholders on two lines; an unterminated token; a blank program number shown as stored.
TEST(TexteItem, LabelValueSuffixAndTests) {
  ClassDoc d;
  d.Diametre = 8;
  d.NomOutil = "Fraise";
  d.RefOutil = "R12";
  d.NumProg = " ";
  const struct {
    const char* variable;
    const char* valeur;
    const char* format;
    const char* test;
    const char* texte;
  } cas[] = {
      {"<DIAMETRE>", "D=#mm", "2.1", "", "D= 08 mm"},
      {"<DIAMETRE>", "", "2.1", "", " 08"},
      {"<NOMOUTIL> <REFOUTIL>", "O#x", "", "", "O Fraise x\r\nO R12 x"},
      {"<DIAMETRE", "D=", "", "", ""},
      {"<TEXTE>", "Titre", "", "", " Titre"},
      {"<COR1>", "C=#mm", "2.0", "P", ""},
      {"<NUMPROG> <%>", "N", "4.0", "", "N \r\nN  "},
      {"<%>", "N", "4.0", "X", "N  "},
  };
  for (const auto& c : cas) {
    ClassAnnot a;
    a.Variable = c.variable;
    a.Valeur = c.valeur;
    a.Format = c.format;
    a.Test = c.test;
    EXPECT_EQ(TexteItem(a, "OUTIL", d), c.texte) << c.variable << " / " << c.valeur;
  }
  d.NumProg = "1234";
  ClassAnnot a;
  a.Variable = "<%>";
  a.Format = "4.0";
  EXPECT_EQ(TexteItem(a, "PHASE", d), " 1234");
}

TEST(Repere, LettersAndNumbers) {
  const struct {
    int n;
    const char* format;
    const char* texte;
  } cas[] = {{1, "A", "A"},  {26, "A", "Z"},   {27, "A", "AA"}, {52, "A", "AZ"},  {53, "A", "BA"},
             {702, "A", "ZZ"}, {703, "A", "703"}, {3, "a", "c"},   {28, "a", "ab"},  {3, "2.0", "3"},
             {0, "A", "0"},   {12, "", "12"}};
  for (const auto& c : cas) EXPECT_EQ(Repere(c.n, c.format), c.texte) << c.n << " " << c.format;
}

}  // namespace

// The setup sheets printed (their PDF rendered by poppler) read as the formats size them: each
// word of capitals is as tall as a capital of its note's height (the note height is the em of
// the face: a capital of DejaVu Sans is 1493/2048 of it), and no two text lines overlap.
// MIREL_PNG_DIR keeps the pages, to look at them.
TEST_F(Ecriture, PrintedSetupSheetsAreReadable) {
  ModeleDocument m;
  mireltest::QuatrePhases(m);
  inst.SauverDocument(m);
  ASSERT_TRUE(Ecrire("Gamme").termine);
  const auto pdf = inst.dossier.chemin / "gamme.pdf";
  ASSERT_TRUE(cadrender::SaveDrawingPdf(dwg(), pdf.string()));
  std::string erreur;
  const auto pages = pagecheck::Rendre(pdf.string(), (inst.dossier.chemin / "pages").string(), 300, erreur);
  ASSERT_EQ(pages.size(), static_cast<size_t>(dwg().SheetCount())) << erreur;
  if (const char* d = std::getenv("MIREL_PNG_DIR"))
    for (size_t k = 0; k < pages.size(); ++k) pages[k].image.save(QString("%1/gamme-%2.png").arg(d).arg(k + 1));
  int mesures = 0;
  for (size_t k = 0; k < pages.size(); ++k) {
    const cad::DrDisplay disp = dwg().SheetDisplay(static_cast<int>(k));
    for (const auto& t : disp.texts) {
      const QString mot = QString::fromStdString(t.text);
      if (std::fabs(t.angle) > 1e-9 || !pagecheck::MotDeCapitales(mot)) continue;
      const double attendu = t.height * 1000 * 1493.0 / 2048.0;
      // The word of this text line: the one starting nearest its baseline's start (the same
      // word may stand elsewhere in another size).
      const QPointF debut(t.x * 1000, (disp.height - t.y) * 1000);
      const pagecheck::Mot* le = nullptr;
      double loin = 3;  // mm
      const auto mots = pagecheck::Mots(pages[k], mot);
      for (const auto& w : mots) {
        const double dist = std::hypot(w.boite.left() - debut.x(), w.boite.bottom() - t.height * 1000 * 0.236 - debut.y());
        if (dist < loin) loin = dist, le = &w;
      }
      if (!le) continue;
      EXPECT_NEAR(pagecheck::HauteurEncre(pages[k], *le), attendu, 0.1 * attendu)
          << "sheet " << k + 1 << ": " << t.text << " of a " << t.height * 1000 << " mm note";
      ++mesures;
    }
    const auto faits = pagecheck::Chevauchements(pages[k]);
    EXPECT_TRUE(faits.empty()) << "sheet " << k + 1 << ": " << (faits.empty() ? "" : faits.front());
  }
  EXPECT_GT(mesures, 3);
}
