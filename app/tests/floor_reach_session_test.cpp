// Floors beside walls taller than the proposal's tools come out of their holders, picked alone in
// ardel's scripted session, the proposal confirmed and the phase coded: the floor's passes are
// kept where the tools as held stand clear of the walls (and of the stock the levels above leave
// along them, in a declared block), a box names the zone left, and each program runs through
// rs274 at the tools' real radii to its end, held against the part's solid by the gouge check
// and with each tool as it stands in the spindle (flutes, body, holder), against the part and the
// stock.
//
// The proposal's tools: a roughing FRAISE D'EBAUCHE D12, 64 mm out of a Ø63 holder (nose Ø18 for
// 60 mm), its side allowance 0.3, and a finishing FRAISE 2T D10 (its contour under the control's
// compensation), 62 mm out of the same holder (nose Ø16), no allowance. Beside a column of radius
// Rc taller than that, the holder (R31.5) keeps its axis Rc + 31.5 from the column's: the
// roughing's passes stop there, and the finishing's contour round the column runs that far off it
// (its allowance widened for the path only, to the tenth).
//
// - A pad of our own, 160 x 160 x 20, its top (the floor) at Z 0, a column R15 on its middle:
//   200 tall, the tools' axes keep 15 + 31.5 = 46.5 from its axis; 30 tall (lower than either
//   tool comes out), nothing changes: the roughing keeps its allowance 0.3 (centre 15 + 6 + 0.3 =
//   21.3 from the axis), the finishing none (15 + 5 = 20), and no box. In a block 2 mm over it
//   (its top Z 202), the band the upper levels leave along the column stands to the block's top:
//   the holder keeps off it too, no nearer than 46.5.
// - The round plate NIST CTC 05 (the shared parts), its shelf at z 279.4 beside the column R31.75
//   whose foot is rounded R6.35 onto it (the floor's edge at R38.1): the holder keeps 31.75 + 31.5
//   = 63.25 from the column's axis.
#include <gtest/gtest.h>
#include <unistd.h>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Bnd_Box.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>
#include <gp_XYZ.hxx>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <sstream>
#include <string>

#include "app/job.h"
#include "app/tests/ardel_session.h"
#include "app/tests/held_reach.h"
#include "app/tests/held_tool.h"
#include "app/tests/part_check.h"
#include "app/tests/rs274_check.h"
#include "app/tests/user_parts.h"
#include "model/modele.h"
#include "nccode/Codage.h"

namespace fs = std::filesystem;

namespace {

using ardel_session::Num;

constexpr double mm = 0.001;

// The pad with its column (mm): 160 x 160 x 20 under Z 0, the column R15 on (0, 0).
TopoDS_Shape PatinAColonne(double hauteur) {
  const TopoDS_Shape patin = BRepPrimAPI_MakeBox(gp_Pnt(-80 * mm, -80 * mm, -20 * mm), gp_Pnt(80 * mm, 80 * mm, 0)).Shape();
  const TopoDS_Shape colonne = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 15 * mm, hauteur * mm).Shape();
  return BRepAlgoAPI_Fuse(patin, colonne).Shape();
}

// A face picked alone: the part (the shared file's name, else the pad with a column that tall),
// the point of the floor picked, the origin typed (and its turn about X, degrees), whether a block
// 2 mm over the part is declared, the column's axis in the program's frame (NaN: none), whether
// the box must come, and each operation's least distance of its tool's axis from the column's
// over its feeds, worked by hand (the stock's: no nearer than that), and the floor's Z in the
// program.
struct Cas {
  const char* nom;
  const char* fichier;
  double hauteur;
  double x, y, z;
  double ox, oy, oz, a;
  bool bloc;
  double cx, cy;
  bool bande;
  double ebauche, finition;
  double zFond;
};

void PrintTo(const Cas& c, std::ostream* os) { *os << c.nom; }

const Cas kCas[] = {
    {"ColonneHaute", "", 200, 50, 50, 0, 0, 0, 0, 0, false, 0, 0, true, 46.5, 46.5, 0},
    {"ColonneBasse", "", 30, 50, 50, 0, 0, 0, 0, 0, false, 0, 0, false, 21.3, 20, 0},
    {"ColonneHauteSousBloc", "", 200, 50, 50, 0, 0, 0, 0, 0, true, 0, 0, true, 46.5, 46.5, 0},
    // The plate's centre, the column's axis: (263.525, -76.2) in the program's frame.
    {"Ctc05Palier", "ctc05.stp", 0, -26.67, 31.7515, 279.4, -263.525, 76.2, 25.4, 0, false, 263.525, -76.2, true, 63.25,
     63.25, 254},
};

// The part's own frame to the machine's, where the interpreter's moves stand (the frame the
// toolpaths are computed in): the origin, then its turn about X undone, moved by G54's offset.
gp_Trsf Placement(const Cas& c, const ModeleDocument& d, double& dx, double& dy, double& dz) {
  dx = dy = dz = 0;
  for (const auto& o : *d.Origines)
    if (o && o->Nom == "G54") dx = o->DecalX * 1000, dy = o->DecalY * 1000, dz = o->DecalZ * 1000;
  gp_Trsf versOrigine, rx, decale;
  versOrigine.SetTranslation(gp_Vec(-c.ox * mm, -c.oy * mm, -c.oz * mm));
  rx.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), -c.a * M_PI / 180);
  decale.SetTranslation(gp_Vec(dx * mm, dy * mm, dz * mm));
  return decale * rx * versOrigine;
}

// A session's folder made afresh with the case's part in it; the part's shape (metres).
TopoDS_Shape Preparer(const Cas& c, const fs::path& dir, std::string& fichier) {
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  const bool commune = *c.fichier != 0;
  fichier = commune ? std::string(c.fichier) : "patin.step";
  if (!commune) return userparts::WriteStep(PatinAColonne(c.hauteur), (dir / fichier).string());
  fs::copy_file(userparts::SharedPart(ARDEL_SOURCE_DIR, c.fichier), dir / fichier);
  return part_check::ReadStep(dir / fichier);
}

const char* const kCoder = "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\ncommand Gestion des Phases\nsave\n";

std::string Script(const Cas& c, const std::string& fichier, const std::string& comp) {
  std::ostringstream s;
  s << "new assembly\ninsert component " << fichier << "\nname face " << comp << " " << Num(c.x * mm) << " "
    << Num(c.y * mm) << " " << Num(c.z * mm) << " Choisie\n"
    << "dialog optSaisie=1 tbX=" << Num(c.ox) << " tbY=" << Num(c.oy) << " tbZ=" << Num(c.oz) << " tbA=" << Num(c.a)
    << " tbB=0 tbC=0 button bOK\ninsert coordsys\nsave as essai.SLDASM\n"
    << "dialog button bPhase_0 button bOK\ncommand Gestion des Phases\n"
    << "select coordsys G54\nselect component " << comp << " append\ndialog button bOK\n"
    << "command Mise en place des composants\n";
  if (c.bloc)
    s << "dialog SSTab1=BRUT listComp1=" << comp
      << " button bBrut_0 tbSurepXm=2 tbSurepXp=2 tbSurepYm=2 tbSurepYp=2 tbSurepZm=2 tbSurepZp=2 button bOK\n"
      << "command Gestion des Phases\n";
  s << "select face " << comp << " Choisie\ndialog button bOK\ndialog button OK\ncommand Opérations d'usinage\n"
    // The entity recognised again from its faces and its paths computed again: the same. Where
    // the tools may not reach the floor, they are computed again whatever the faces, and the
    // animation opened is closed.
    << "call SnapInOper RecalculerTout 0\n" << (c.bande ? "window DlgSimul button bCancel\n" : "") << kCoder;
  return s.str();
}

// The program of the session in dir held: run through rs274 to its end along the document's paths
// (and those computed again with the part known, each still valid), against the part's solid, with
// each tool as held against the part and the stock (its own record's lengths with `propres`, else
// the shipped library's); per operation, the least distance of its tool's axis from (cx, cy) over
// its feeds on the floor and its lowest feed (program frame).
struct Tenue {
  std::map<std::string, double> plusPres, plusBas;
};
Tenue Tenir(const Cas& c, const fs::path& dir, const TopoDS_Shape& forme, bool propres) {
  Tenue t;
  const fs::path programme = dir / "essai_F10.ngc";
  if (!fs::exists(programme)) {
    ADD_FAILURE() << "no program";
    return t;
  }
  ModeleDocument d;
  d.Charger((dir / "essai.Vek").string());
  double dx, dy, dz;
  const gp_Trsf place = Placement(c, d, dx, dy, dz);
  const TopoDS_Shape placee = BRepBuilderAPI_Transform(forme, place, true).Shape();
  // The part's map made as the window makes it, from the solid and the CAD host's 16 values (its
  // turn by columns, its shift, its scale): the recalculation's passes are cut where the dialog's
  // were, to the node.
  const double angle = -c.a * M_PI / 180, cs = std::cos(angle), sn = std::sin(angle);
  const gp_XYZ decalage = place.TranslationPart();
  const std::vector<double> seize{1, 0, 0, 0, cs, sn, 0, -sn, cs, decalage.X(), decalage.Y(), decalage.Z(), 1, 0, 0, 0};
  const auto carte = *c.fichier ? part_check::MapOfStep(dir / fs::path(c.fichier), seize)
                                : gouge::CartePiece::DepuisSolide(forme, seize);
  Bnd_Box boite;
  BRepBndLib::AddOptimal(placee, boite, false, false);
  double x0, y0, z0, x1, y1, z1;
  boite.Get(x0, y0, z0, x1, y1, z1);
  x0 *= 1000, y0 *= 1000, z0 *= 1000, x1 *= 1000, y1 *= 1000, z1 *= 1000;
  std::vector<gouge::CarteBrut> bruts;
  if (c.bloc) bruts.push_back(gouge::CarteBrut::Bloc(x0 - 2, y0 - 2, x1 + 2, y1 + 2, z1 + 2));
  {
    // Computed again from the document with the part known, as the window computes them: each
    // operation keeps a path.
    ModeleDocument encore;
    encore.Charger((dir / "essai.Vek").string());
    app::Messages messages;
    app::Recalculer(encore, messages, {}, part_check::Matiere(carte), held_reach::Portee(carte, bruts));
    for (const auto& op : *encore.Operations) EXPECT_EQ(op->Etat, 0) << op->NomOper;
  }
  // The program is the document's paths'.
  const auto rep = rs274_check::Check(d, programme, dir);
  EXPECT_EQ(rep.status, 0) << rep.log;
  EXPECT_TRUE(rep.ended) << rep.log;
  for (const auto& f : rep.faults) ADD_FAILURE() << f;
  for (const auto& f : part_check::Gouges(d, dir / "canon.txt", *carte)) ADD_FAILURE() << f;
  if (c.bloc)
    for (const auto& f : part_check::RapidsIntoStock(d, dir / "canon.txt", gouge::CarteBrut::Bloc(x0 - 2, y0 - 2, x1 + 2, y1 + 2, z1 + 2)))
      ADD_FAILURE() << f;

  const auto bibliotheque = held_tool::ReadLibrary(ARDEL_DIST_DIR "/User/BiblioOutil/Fraisage.mdb");
  std::map<std::string, held_tool::Operation> operations;
  for (const auto& op : *d.Operations) {
    held_tool::Operation h;
    for (const auto& o : *d.Outils)
      if (o->IdOutil == op->NumOutil) h.tool = propres ? held_tool::Held(held_tool::Of(*o)) : held_tool::AsHeld(*o, bibliotheque);
    h.pass = (op->Passe > 0 ? op->Passe : std::fabs(op->Profondeur)) + std::max(0.0, op->SurepZ);
    operations["OPERATION " + Majuscules(op->NomEU + " " + op->NomOper)] = h;
  }
  held_tool::HeightMap piece(x0 - 40, y0 - 40, x1 + 40, y1 + 40, 0.25);
  piece.AddSolid(placee, 1000);
  held_tool::HeightMap stock(x0 - 40, y0 - 40, x1 + 40, y1 + 40, 0.25);
  if (c.bloc) stock.AddBlock(x0 - 2, y0 - 2, x1 + 2, y1 + 2, z1 + 2);
  const auto mouvements = held_tool::ProgramMoves(dir / "canon.txt", programme);
  for (const auto& f : held_tool::Check(mouvements, operations, piece, c.bloc ? &stock : nullptr))
    ADD_FAILURE() << held_tool::Describe(f, dx, dy, dz);
  for (const auto& m : mouvements) {
    if (m.kind == held_tool::Move::Rapid) continue;
    // The column's distance on the floor: the levels above it, within the held tool's reach,
    // come nearer.
    if (!std::isnan(c.cx) && std::fabs(m.z0 - dz - c.zFond) < 1e-3 && std::fabs(m.z1 - dz - c.zFond) < 1e-3) {
      const double r = std::min(std::hypot(m.x0 - dx - c.cx, m.y0 - dy - c.cy), std::hypot(m.x1 - dx - c.cx, m.y1 - dy - c.cy));
      auto it = t.plusPres.try_emplace(m.operation, r).first;
      it->second = std::min(it->second, r);
    }
    auto jt = t.plusBas.try_emplace(m.operation, m.z1 - dz).first;
    jt->second = std::min(jt->second, m.z1 - dz);
  }
  return t;
}

class FondALaPortee : public ::testing::TestWithParam<Cas> {};

TEST_P(FondALaPortee, TheFloorIsClearedWhereTheHeldToolReaches) {
  RS274_REQUIRE_OR_SKIP();
  const Cas& c = GetParam();
  if (*c.fichier && userparts::SharedPart(ARDEL_SOURCE_DIR, c.fichier).empty())
    GTEST_SKIP() << "shared part " << c.fichier << " not found";
  const fs::path dir = fs::temp_directory_path() / ("fond a la portee " + std::string(c.nom) + " " + std::to_string(getpid()));
  std::string fichier;
  const TopoDS_Shape forme = Preparer(c, dir, fichier);
  const auto fin = ardel_session::Lancer(dir, Script(c, fichier, fs::path(fichier).stem().string() + "-1"));
  ASSERT_TRUE(fin.finie);
  const std::string& log = fin.log;
  ASSERT_TRUE(fin.normale) << log;
  ASSERT_EQ(fin.code, 0) << fin.erreurs << log;
  EXPECT_EQ(log.find(" | 16 | "), std::string::npos) << log;
  EXPECT_EQ(log.find("NON CODEE"), std::string::npos) << log;
  EXPECT_EQ(log.find("NON TRAITEE"), std::string::npos) << log;
  EXPECT_EQ(log.find("TRAJECTOIRE D'EBAUCHE VIDE"), std::string::npos) << log;
  EXPECT_EQ(log.find("ZONE NON EBAUCHEE"), std::string::npos) << log;
  const bool boite = log.find("FOND USINE A DISTANCE DE SES PAROIS") != std::string::npos;
  EXPECT_EQ(boite, c.bande) << log;
  if (c.bande) {
    // The box says where, what stops each tool and what reaches the floor: a tool further out of
    // its holder.
    EXPECT_NE(log.find("laisse le fond non usiné le long des parois entre X "), std::string::npos) << log;
    // The holder's piece that stops it (its nose or the holder itself, whichever meets the wall
    // or the stock first), with its diameter.
    EXPECT_NE(log.find("porte-outil (Ø"), std::string::npos) << log;
    EXPECT_NE(log.find("mm de son porte-outil"), std::string::npos) << log;
    EXPECT_NE(log.find("le fond à Z " + Num(c.zFond) + " "), std::string::npos) << log;
  }
  // The operations keep the user's allowances: nothing widened is stored.
  ModeleDocument d;
  d.Charger((dir / "essai.Vek").string());
  for (const auto& op : *d.Operations)
    EXPECT_EQ(op->SurepXY, op->NomOper.find("EBAUCHE") != std::string::npos ? 0.3 : 0.0) << op->NomOper;

  const Tenue t = Tenir(c, dir, forme, false);
  EXPECT_EQ(t.plusBas.size(), 2u) << "a roughing and a finishing";
  for (const auto& [op, z] : t.plusBas) EXPECT_NEAR(z, c.zFond, 1e-3) << op;
  if (!std::isnan(c.cx)) {
    ASSERT_EQ(t.plusPres.size(), 2u);
    for (const auto& [op, r] : t.plusPres) {
      const double attendu = op.find("EBAUCHE") != std::string::npos ? c.ebauche : c.finition;
      // No nearer than the hand's figure, to the few micrometres of the part's map; in the open
      // the stretches end within a tenth of it past the 0.15 the held pieces keep off the map.
      EXPECT_GE(r, attendu - 5e-3) << op;
      if (!c.bloc) EXPECT_LE(r, attendu + 0.15 + 0.1) << op;
    }
  }
  if (!HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cas, FondALaPortee, ::testing::ValuesIn(kCas),
                         [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });

// CTC 05's shelf as its box advises: both tools 150 mm out of their holders, then "Recalculer
// tout". Nothing of the band is kept: the operations have the user's allowances, 0.3 and 0, and
// their tools come in to the foot's round (R38.1): the roughing's axis 38.1 + 6 + 0.3 = 44.4 from
// the column's, the finishing's 38.1 + 5 = 43.1; no box. Before, the allowances widened for the
// tools at 64 and 62 mm (19.2 and 20.2) stayed, the centres 63.3 off the axis.
TEST(FondALaPorteeOutilsSortis, ToolsThatReachGetTheUsersAllowanceBackAndClearToTheWalls) {
  RS274_REQUIRE_OR_SKIP();
  const Cas& c = kCas[3];
  if (userparts::SharedPart(ARDEL_SOURCE_DIR, c.fichier).empty()) GTEST_SKIP() << "shared part not found";
  const fs::path dir = fs::temp_directory_path() / ("fond a la portee sortis " + std::to_string(getpid()));
  std::string fichier;
  const TopoDS_Shape forme = Preparer(c, dir, fichier);
  const auto fin = ardel_session::Lancer(dir, Script(c, fichier, "ctc05-1"));
  ASSERT_TRUE(fin.finie);
  ASSERT_EQ(fin.code, 0) << fin.erreurs << fin.log;
  ASSERT_NE(fin.log.find("FOND USINE A DISTANCE DE SES PAROIS"), std::string::npos) << fin.log;
  {
    ModeleDocument d;
    d.Charger((dir / "essai.Vek").string());
    ASSERT_EQ(d.Outils->Count(), 2);
    for (const auto& o : *d.Outils) o->LongOutil = 150;
    d.Sauver((dir / "essai.Vek").string());
  }
  fs::remove(dir / "essai_F10.ngc");
  const auto encore = ardel_session::Lancer(dir, std::string("open essai.SLDASM\ncall SnapInOper RecalculerTout 0\nwindow DlgSimul button bCancel\n") + kCoder);
  ASSERT_TRUE(encore.finie);
  ASSERT_EQ(encore.code, 0) << encore.erreurs << encore.log;
  EXPECT_EQ(encore.log.find("FOND USINE A DISTANCE DE SES PAROIS"), std::string::npos) << encore.log;
  EXPECT_EQ(encore.log.find("NON TRAITEE"), std::string::npos) << encore.log;
  ModeleDocument d;
  d.Charger((dir / "essai.Vek").string());
  for (const auto& op : *d.Operations)
    EXPECT_EQ(op->SurepXY, op->NomOper.find("EBAUCHE") != std::string::npos ? 0.3 : 0.0) << op->NomOper;
  const Tenue t = Tenir(c, dir, forme, true);
  ASSERT_EQ(t.plusPres.size(), 2u);
  for (const auto& [op, r] : t.plusPres) {
    const double attendu = op.find("EBAUCHE") != std::string::npos ? 44.4 : 43.1;
    EXPECT_GE(r, attendu - 2e-3) << op;
    EXPECT_LE(r, attendu + 0.05) << op;
  }
  if (!HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

}  // namespace
