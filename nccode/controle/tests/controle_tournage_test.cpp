// The turning check: a pulley's section and its bar held against moves worked by hand, a
// turning program coded with two operations of one tool round the pulley's face recess held
// against them, and the section of a solid cut through its axis.
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "model/modele.h"
#include "nccode/Codage.h"
#include "nccode/ControleCoupe.h"
#include "nccode/controle/ControleTournage.h"
#include "runtime/msgbox.h"
#include "runtime/textfile.h"

namespace fs = std::filesystem;
using gouge::Barre;
using gouge::BarreEntamee;
using gouge::SectionTournee;

namespace {

// The pulley (mm, r the radius, z the axis, its front face at z 0): rim Ø415 60 long, a bore
// Ø80, a recess in its front face from Ø200 to Ø355, 10 deep.
SectionTournee::Contour Poulie() {
  return {{40, 0}, {100, 0}, {100, -10}, {177.5, -10}, {177.5, 0}, {207.5, 0}, {207.5, -60}, {40, -60}};
}

nc::MouvementCN Mvt(bool rapide, double r0, double z0, double r1, double z1, const std::string& bloc = "") {
  nc::MouvementCN m;
  m.rapide = rapide;
  m.x0 = r0, m.z0 = z0, m.x1 = r1, m.z1 = z1;
  m.bloc = bloc;
  return m;
}

}  // namespace

// How deep a point lies in the section: its distance to the nearest side, worked by hand; 0 in
// the recess, outside, and within the check's allowance of the outline.
TEST(SectionTournee, DepthIsTheDistanceToTheOutline) {
  const SectionTournee s({{Poulie()}});
  struct Cas {
    double r, z, profondeur;
  };
  const Cas cas[] = {
      {190, -5, 5},        // in the rim, 5 behind its front face
      {150, -5, 0},        // in the recess
      {150, -20, 10},      // under the recess's floor
      {206, -30, 1.5},     // under the rim's skin
      {177.505, -5, 0},    // on the recess's wall within 0.01
      {230, -30, 0},       // outside
      {20, -30, 0},        // in the bore
  };
  for (const auto& c : cas) EXPECT_NEAR(s.Profondeur(c.r, c.z, 0.01), c.profondeur, 1e-9) << c.r << " " << c.z;
}

// The program that one tool gave the pulley with two operations added by hand, neither asking
// for a retract: the outside finished to Z-61, then the recess's finishing approached at rapid
// straight from there (G0 X354.25 Z-0.5: through the rim), cut 1.375 into the rim's inner wall
// (G1 X358.25 on a Ø355 wall, Ø as written) and left radially at rapid through the rim
// (G0 X430 at Z-10). Each is refused at its move, at the depth worked by hand.
TEST(VerifierTournage, TodaysProgramRoundTheRecessIsRefusedMoveByMove) {
  const SectionTournee s({{Poulie()}});
  // The approach: from (208.5, -61) to (177.125, -0.5); the deepest of it in the rim.
  {
    const std::vector<nc::MouvementCN> m = {Mvt(false, 208.5, 1, 208.5, -61), Mvt(true, 208.5, -61, 177.125, -0.5)};
    const auto p = gouge::VerifierTournage(&s, nullptr, m, true, 0.01);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->mouvement, 1u);
    EXPECT_GT(p->profondeur, 0.01);
  }
  // Into the rim's inner wall (Ø355) to Ø358.25: at z -5 the rim's front face is 5 away, the
  // wall 1.625.
  {
    const std::vector<nc::MouvementCN> m = {Mvt(false, 177.125, 1, 179.125, -5)};
    const auto p = gouge::VerifierTournage(&s, nullptr, m, true, 0.01, 0.001);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->matiere);
  }
  {
    const std::vector<nc::MouvementCN> m = {Mvt(false, 179.125, -5, 179.125, -5.5)};
    const auto p = gouge::VerifierTournage(&s, nullptr, m, true, 0.01);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->profondeur, 1.625, 1e-9);
  }
  // Out radially through the rim from the floor: 15 deep in the middle of the rim's 30.
  {
    const std::vector<nc::MouvementCN> m = {Mvt(true, 100, -10, 215, -10)};
    const auto p = gouge::VerifierTournage(&s, nullptr, m, true, 0.01);
    ASSERT_TRUE(p);
    EXPECT_GT(p->profondeur, 0.01);
  }
  // The sound program: the recess gone round on its outline, out along the axis first.
  {
    const std::vector<nc::MouvementCN> m = {
        Mvt(true, 215, 10, 177.5, 1), Mvt(false, 177.5, 1, 177.5, -10), Mvt(false, 177.5, -10, 100, -10),
        Mvt(false, 100, -10, 100, 1), Mvt(true, 100, 1, 100, 10), Mvt(true, 100, 10, 215, 10)};
    EXPECT_FALSE(gouge::VerifierTournage(&s, nullptr, m, true, 0.01));
  }
}

// Moves near the pulley's outside, worked by hand: along the rim's skin (r 207.5) a hair outside
// and a hair inside it; an arc of radius 3 about (190, 2) from 210° to 330° whose ends stand
// 0.5 in front of the face but whose middle comes down to Z-1, 1 into the rim; the same arc
// 1.5 higher, clear; and a rapid past the back face, clear.
TEST(VerifierTournage, MovesAlongTheOutsideAndAnArcDippingIntoTheFace) {
  const SectionTournee s({{Poulie()}});
  auto arc = [](double cz) {
    nc::MouvementCN m;
    m.sens = 1, m.cx = 190, m.cy = cz;
    m.x0 = 190 + 3 * std::cos(210 * std::numbers::pi / 180), m.z0 = cz + 3 * std::sin(210 * std::numbers::pi / 180);
    m.x1 = 190 + 3 * std::cos(330 * std::numbers::pi / 180), m.z1 = cz + 3 * std::sin(330 * std::numbers::pi / 180);
    return m;
  };
  struct Cas {
    const char* nom;
    nc::MouvementCN m;
    double profondeur;  // 0: passed
  };
  const Cas cas[] = {
      {"skin + 0.02", Mvt(true, 207.52, 5, 207.52, -65), 0},
      {"skin - 0.1", Mvt(true, 207.4, 5, 207.4, -65), 0.1},
      {"arc down to Z-1", arc(2), 1},
      {"arc down to Z0.5", arc(3.5), 0},
      {"behind the back face", Mvt(true, 100, -60.5, 20, -61), 0},
  };
  for (const auto& c : cas) {
    const auto p = gouge::VerifierTournage(&s, nullptr, {c.m}, true, 0.01);
    if (c.profondeur == 0) {
      EXPECT_FALSE(p) << c.nom;
    } else {
      ASSERT_TRUE(p) << c.nom;
      EXPECT_NEAR(p->profondeur, c.profondeur, 1e-6) << c.nom;
    }
  }
}

// The bar Ø419 from Z1 to Z-70 around the pulley: a rapid across the front face at Z0.5 runs
// 0.5 deep into the bar until a facing has cut there; what the cuts leave is what lies inside and
// behind them.
TEST(BarreEntamee, RapidsAreHeldAgainstWhatTheCutsLeft) {
  Barre b;
  b.rayon = 209.5;
  b.zAvant = 1;
  b.zArriere = -70;
  BarreEntamee barre(b);
  const std::vector<nc::MouvementCN> travers = {Mvt(true, 215, 0.5, 100, 0.5)};
  {
    const auto p = gouge::VerifierTournage(nullptr, &barre, travers, true, 0.01);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->matiere);
    EXPECT_NEAR(p->profondeur, 0.5, 1e-9);
  }
  // Started outside its diameter, in front of its face: clear.
  EXPECT_FALSE(gouge::VerifierTournage(nullptr, &barre, {Mvt(true, 215, 2, 100, 2), Mvt(true, 212, -30, 230, -30)},
                                       true, 0.01));
  // Faced at Z0 from outside to the axis: in front of Z0 nothing is left.
  const std::vector<nc::MouvementCN> dressage = {Mvt(false, 211, 0, 0, 0)};
  EXPECT_FALSE(gouge::VerifierTournage(nullptr, &barre, dressage, true, 0.01));
  EXPECT_FALSE(gouge::VerifierTournage(nullptr, &barre, travers, true, 0.01));
  // Behind the face the bar is whole: a rapid in at Z-5 is 2.5 under its skin at r 207.
  const auto p = gouge::VerifierTournage(nullptr, &barre, {Mvt(true, 215, -5, 207, -5)}, true, 0.01);
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->profondeur, 2.5, 1e-9);
}

namespace {

constexpr double mm = 0.001;

// Turning record in millimetres: radius x, z.
void R(rt::ValueCollection& c, double type, double x, double z) {
  for (double v : {type, x * mm, 0.0, z * mm, 0.0, 0.0, 0.0, 0.0}) c.Add(v);
}
void Marqueur(rt::ValueCollection& c, double type, double genre, double orientation) {
  for (double v : {type, genre, orientation, 0.0, 0.0, 0.0, 0.0, 0.0}) c.Add(v);
}

std::shared_ptr<ModeleOperation> Operation(long id, long ideu, int ordre) {
  auto op = std::make_shared<ModeleOperation>();
  op->IDOper = id;
  op->IDEU = ideu;
  op->NumOutil = 1;
  op->OrdreOutil = ordre;
  op->Typoper = 111;
  op->NumOrigine = 1;
  op->Approche = 12;
  op->Zsecu = 10;
  op->Xsecu = 215;  // on the radius: Ø430
  op->DegageZ = 0;  // added by hand: no retract asked
  op->SensRot = -1;
  op->Vc = 180;
  op->Fz = 0.2;
  op->Vf = 150;
  op->Vcc = 1;
  op->Deport = -1;
  op->NomEU = ideu == 1 ? "JANTE" : "CREUSURE";
  op->NomOper = "FINITION";
  return op;
}

// The pulley's phase: one turning tool; the rim's outside finished (entity 1), then the recess
// (entity 2), each its own finishing, the origin on the front face (z 0).
std::shared_ptr<ModeleDocument> Poulies() {
  auto doc = std::make_shared<ModeleDocument>();
  doc->NumPhaseCour = 1;
  auto ph = std::make_shared<ModelePhase>();
  ph->IDPhase = 1;
  ph->TypePhase = "T";
  doc->Phases->Add(ph);
  auto o = std::make_shared<ModeleOrigine>();
  o->NumOrigine = 1;
  o->Nom = "G54";
  doc->Origines->Add(o);
  auto outil = std::make_shared<ModeleOutil>();
  outil->IdOutil = 1;
  outil->NumOutil = 1;
  outil->NumOrdre = 1;
  outil->NumPhase = 1;
  outil->NumPot = 1;
  outil->Cor1 = 1;
  outil->Vc = 180;
  outil->Fz = 0.2;
  outil->FreqMax = 2000;
  outil->VcConstante = 1;
  outil->RayonBec = 0.4;
  outil->Designation = "OUTIL A COPIER";
  doc->Outils->Add(outil);
  for (long id : {1, 2}) {
    auto e = std::make_shared<ModeleEntite>();
    e->IDEU = id;
    e->NomComposant = "poulie-1";
    e->colIDOper->Add(static_cast<double>(id));
    Marqueur(*e->colProfils, -2, 110, 101);
    doc->Entites->Add(e);
  }
  // The rim: in along the front face, down the Ø415, out past its back.
  auto jante = Operation(1, 1, 1);
  auto& a = *jante->colTrajet;
  Marqueur(a, -2, 0, 0);
  R(a, 0, 205, 1);
  R(a, 0, 205, 0);
  R(a, 0, 207.5, 0);
  R(a, 0, 207.5, -60);
  R(a, 0, 208.5, -61);
  doc->Operations->Add(jante);
  // The recess: from in front of its outer wall down the wall, along the floor, to its inner
  // wall, where the finishing ends.
  auto creusure = Operation(2, 2, 2);
  auto& b = *creusure->colTrajet;
  Marqueur(b, -2, 0, 0);
  R(b, 0, 177.5, 1);
  R(b, 0, 177.5, -10);
  R(b, 0, 100, -10);
  doc->Operations->Add(creusure);
  return doc;
}

}  // namespace

namespace {

// Codes the document into P1.nc of a fresh folder with the turning check installed over the
// pulley's section and its bar Ø419 from Z1 to Z-70; the boxes shown, and the program's blocks
// without their numbers (none when it is refused).
struct Code {
  std::vector<rt::MessageBoxCall> boites;
  std::vector<std::string> blocs;
};
Code Coder(std::shared_ptr<ModeleDocument> doc) {
  const fs::path dir = fs::temp_directory_path() / ("controle_tournage_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "pp_T");
  fs::copy_file(fs::path(ARDEL_SOURCE_DIR) / "data/pp_T/TOUR_ISO.VekPPT", dir / "pp_T/TOUR_ISO.VekPPT");
  auto controle = std::make_shared<gouge::ControleTournage>(
      [](const std::string&) {
        return std::make_shared<const SectionTournee>(std::vector<std::vector<SectionTournee::Contour>>{{Poulie()}});
      },
      [](const ModeleDocument&, const std::string&) -> std::optional<Barre> {
        Barre b;
        b.rayon = 209.5;
        b.zAvant = 1;
        b.zArriere = -70;
        return b;
      });
  auto ancien = nc::SetControleCoupe(gouge::ControleDeTournage(controle));
  Code r;
  {
    rt::MsgBoxRecorder boxes;
    Codage c;
    c.chPP = dir.string() + "/";
    c.nompp = "TOUR_ISO";
    c.fichCN = (dir / "P1.nc").string();
    c.NumProg = "1";
    c.doc = std::move(doc);
    const std::string chemin = c.Coder();
    r.boites = boxes.calls;
    if (!chemin.empty())
      for (auto l : rt::ReadLines(chemin)) r.blocs.push_back(l.substr(l.find(' ') + 1));
  }
  nc::SetControleCoupe(ancien);
  fs::remove_all(dir);
  return r;
}

}  // namespace

// Two finishing operations added by hand on one tool, neither asking for a retract: the first
// now ends with its compensation cancelled and its tool out at its safety X (Ø430) and Z (10)
// before the second moves; the second, ending on the recess's floor beside its outer wall, goes
// out along the axis first. Held by the turning check against the pulley and its bar, the
// program is coded with no refusal.
TEST(ControleTournage, TwoOperationsOfOneToolRoundTheRecessKeepOutOfThePartAndTheBar) {
  const Code c = Coder(Poulies());
  for (const auto& b : c.boites) ADD_FAILURE() << b.title << ": " << b.text;
  std::string programme;
  for (const auto& l : c.blocs) programme += l + "\n";
  SCOPED_TRACE(programme);
  const auto& lignes = c.blocs;
  const auto debut = std::find(lignes.begin(), lignes.end(), "(OPERATION CREUSURE FINITION)");
  ASSERT_NE(debut, lignes.end());
  // Before the recess: G40 and the retract, radially then along the axis.
  EXPECT_EQ(std::vector<std::string>(debut - 3, debut), (std::vector<std::string>{"G40", "G0 X430", "G0 Z10"}));
  // At the end: G40, out along the axis, then radially.
  const auto fin = std::find(debut, lignes.end(), "M5");
  ASSERT_NE(fin, lignes.end());
  EXPECT_EQ(std::vector<std::string>(fin - 3, fin), (std::vector<std::string>{"G40", "G0 Z10", "G0 X430"}));
}

// The recess's finishing taken 2.625 into the rim's inner wall (to Ø360.25 on its Ø355): the
// check refuses it naming the operation, the block, how deep (2.625, reached where the rim's
// front face is as far: from Z-2.625 down, first sampled at Z-2.65) and where.
TEST(ControleTournage, ACutIntoTheRimIsRefusedNamingTheOperation) {
  auto doc = Poulies();
  auto& b = *doc->Operations->Item(2)->colTrajet;
  b.Set(8 + 2, 180.125 * mm);  // the wall's top, then down it
  b.Set(16 + 2, 180.125 * mm);
  const Code c = Coder(doc);
  EXPECT_TRUE(c.blocs.empty());
  bool vu = false;
  for (const auto& x : c.boites)
    if (x.text.rfind("OPERATION CREUSURE FINITION NON CODEE\r\nL'OUTIL ENTAILLE LA PIECE\r\nBloc : ", 0) == 0) {
      vu = true;
      EXPECT_NE(x.text.find("Profondeur : 2.625 mm"), std::string::npos) << x.text;
      EXPECT_NE(x.text.find("Position : X 360.25 Z -2.65\r\n"), std::string::npos) << x.text;
    }
  EXPECT_TRUE(vu) << (c.boites.empty() ? "" : c.boites[0].text);
}

// A solid cut through its axis: a Ø20 rod 30 long with a slot 2 wide and 3 deep across its end,
// about the Z axis from Z0 down. The slot opens the half-planes along it from the axis to the
// rod's skin, the others only within 1 of the axis (where every half-plane is in the slot, and a
// tool meets nothing as the part turns): the section is the rod's, less that core.
TEST(SectionTournee, ASlotAcrossTheEndOpensOnlyWhatNoHalfPlaneHolds) {
  TopoDS_Shape tige = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -0.030), gp_Dir(0, 0, 1)), 0.010, 0.030).Shape();
  tige = BRepAlgoAPI_Cut(tige, BRepPrimAPI_MakeBox(gp_Pnt(-0.001, -0.02, -0.003), gp_Pnt(0.001, 0.02, 0.001)).Shape())
             .Shape();
  const auto s = SectionTournee::DepuisSolide(tige, {});
  ASSERT_TRUE(s);
  EXPECT_NEAR(s->Profondeur(5, -1, 0.01), 1, 1e-6);     // beside the slot: 1 behind the end face
  EXPECT_EQ(s->Profondeur(0.5, -1, 0.01), 0);           // in the slot at every angle
  EXPECT_NEAR(s->Profondeur(0.5, -3.5, 0.01), 0.5, 1e-6);  // under the slot's floor
  EXPECT_NEAR(s->Profondeur(9, -15, 0.01), 1, 1e-6);    // 1 under the skin
  EXPECT_EQ(s->Profondeur(10.5, -15, 0.01), 0);         // outside
  EXPECT_EQ(s->Profondeur(5, 0.5, 0.01), 0);            // in front of the end
}

// A part turned all round (a Ø20 rod 30 long, its end at Z0, with a Ø10 recess 4 deep in it) is
// cut once: the section is the same in every half-plane, and its front is the end face.
TEST(SectionTournee, APartTurnedAllRoundHasItsSectionAndFront) {
  TopoDS_Shape tige = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -0.030), gp_Dir(0, 0, 1)), 0.010, 0.030).Shape();
  tige = BRepAlgoAPI_Cut(tige, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -0.004), gp_Dir(0, 0, 1)), 0.005, 0.005)
                                   .Shape())
             .Shape();
  const auto s = SectionTournee::DepuisSolide(tige, {});
  ASSERT_TRUE(s);
  EXPECT_NEAR(s->Avant(), 0, 1e-9);
  EXPECT_EQ(s->Profondeur(3, -1, 0.01), 0);            // in the recess
  EXPECT_NEAR(s->Profondeur(7, -1, 0.01), 1, 1e-6);    // in its wall: 1 behind the end face
  EXPECT_NEAR(s->Profondeur(3, -6, 0.01), 2, 1e-6);    // 2 under the recess's floor
  EXPECT_NEAR(s->Profondeur(9.5, -15, 0.01), 0.5, 1e-6);  // under the skin
}

namespace {

// A parting-off of a Ø40 shaft 30 long (its front face at z 0, its back at z -30) from a Ø44 bar
// from z 1 to z -80: a blade 3 wide, nose radius 0.2, its reference corner on the part's side.
// The moves as its program makes them (x the radius, mm): in at rapid outside the bar to 1 over
// its skin, along to the cut, the plunge 1 past the axis and back out at feed, out at rapid.
std::vector<nc::MouvementCN> Tronconnage(double z, double rApproche = 23) {
  return {Mvt(true, 30, 10, rApproche, 10, "G0 X46 Z10"), Mvt(true, rApproche, 10, rApproche, z, "G0 Z"),
          Mvt(false, rApproche, z, -1, z, "G1 X-2"), Mvt(false, -1, z, rApproche, z, "G1 X46"),
          Mvt(true, rApproche, z, 30, z, "G0 X60")};
}

std::optional<nc::Penetration> ControlerTronconnage(const std::vector<nc::MouvementCN>& m) {
  gouge::ControleTournage controle(
      [](const std::string&) {
        return std::make_shared<const SectionTournee>(
            std::vector<std::vector<SectionTournee::Contour>>{{{{0, 0}, {20, 0}, {20, -30}, {0, -30}}}});
      },
      [](const ModeleDocument&, const std::string&) -> std::optional<Barre> {
        Barre b;
        b.rayon = 22;
        b.zAvant = 1;
        b.zArriere = -80;
        return b;
      });
  ModeleDocument doc;
  auto e = std::make_shared<ModeleEntite>();
  e->IDEU = 1;
  e->TypeEU = 110;
  e->NomComposant = "arbre-1";
  doc.Entites->Add(e);
  auto outil = std::make_shared<ModeleOutil>();
  outil->IdOutil = 1;
  outil->RayonBec = 0.2;
  outil->DimPlaquette = 3;
  doc.Outils->Add(outil);
  ModeleOperation op;
  op.IDEU = 1;
  op.NumOutil = 1;
  op.Typoper = 103;
  op.NomOper = "TRONCONNAGE";
  controle.DebutProgramme(doc);
  return controle.Controler(doc, op, m);
}

}  // namespace

// At the part's back face the plunge runs along it (on the outline, to the axis and past it):
// passed. Its reference taken on the blade's other corner, the cut stands 3 inside the part: the
// plunge is refused 3 deep (the back face 3 away over the whole of it below r 17). Come in at
// rapid under the bar's skin (r 21.5 on its r 22), the approach along it runs 0.5 into the
// uncut bar, refused as stock.
TEST(ControleTournage, APartingOffIsPassedAtTheBackFaceAndRefusedInsideThePart) {
  EXPECT_FALSE(ControlerTronconnage(Tronconnage(-30)));
  {
    const auto p = ControlerTronconnage(Tronconnage(-27));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->mouvement, 2u);
    EXPECT_FALSE(p->matiere);
    EXPECT_NEAR(p->profondeur, 3, 1e-9);
  }
  {
    const auto p = ControlerTronconnage(Tronconnage(-30, 21.5));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->mouvement, 1u);
    EXPECT_TRUE(p->matiere);
    EXPECT_NEAR(p->profondeur, 0.5, 1e-9);
  }
}
