// An open floor beside a column taller than the proposal's tools come out of their holders,
// picked alone in ardel's scripted session, the proposal confirmed and the phase coded, no stock
// declared: the floor is cleared where the tools as held stand clear of the column, a box names
// the band left along it, and each program runs through rs274 at the tools' real radii to its
// end, held against the part's solid by the gouge check and with each tool as it stands in the
// spindle (flutes, body, holder).
//
// The proposal's tools: a roughing FRAISE D'EBAUCHE D12, 64 mm out of a Ø63 holder, and a
// finishing FRAISE 2T D10, 62 mm out of the same holder. Beside a column of radius Rc taller
// than that, the holder (R31.5) keeps its axis Rc + 31.5 from the column's.
//
// - A pad of our own, 160 x 160 x 20, its top (the floor) at Z 0, a column R15 on its middle:
//   200 tall (over the holder's nose, Ø18 or Ø16 for 60 mm, too), the tools' axes keep
//   15 + 31.5 = 46.5 from its axis; 30 tall (lower than either tool comes out), nothing changes: the roughing keeps its allowance 0.3 (centre 15 + 6 + 0.3
//   = 21.3 from the axis), the finishing none (15 + 5 = 20), and no box.
// - The round plate NIST CTC 05 (the shared parts), its shelf at z 279.4 beside the column
//   R31.75 whose foot is rounded R6.35 onto it (the floor's edge at R38.1): the holder keeps
//   31.75 + 31.5 = 63.25 from the column's axis. Refused before, for the Ø63 holder 18.85 mm in
//   the column.
#include <gtest/gtest.h>
#include <unistd.h>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Bnd_Box.hxx>
#include <TopoDS_Shape.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>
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
// the point of the floor picked, the origin typed (no rotation), the column's axis in the
// program's frame, whether the box must come, and each operation's least distance of its tool's
// axis from the column's over its feeds, worked by hand.
struct Cas {
  const char* nom;
  const char* fichier;
  double hauteur;
  double x, y, z;
  double ox, oy, oz;
  double cx, cy;
  bool bande;
  double ebauche, finition;
  // The entity recognised again from its faces by "Recalculer tout" keeps its outline: on the
  // plate, the column's foot read again stays the floor's full circle (R38.1), not the half
  // cylinder above it (R31.75) that the floor's reading leaves out.
  bool relue;
};

void PrintTo(const Cas& c, std::ostream* os) { *os << c.nom; }

const Cas kCas[] = {
    {"ColonneHaute", "", 200, 50, 50, 0, 0, 0, 0, 0, 0, true, 46.5, 46.5, true},
    {"ColonneBasse", "", 30, 50, 50, 0, 0, 0, 0, 0, 0, false, 21.3, 20, true},
    // The plate's centre, the column's axis: (263.525, -76.2) in the program's frame.
    {"Ctc05Palier", "ctc05.stp", 0, -26.67, 31.7515, 279.4, -263.525, 76.2, 25.4, 263.525, -76.2, true, 63.25, 63.25, true},
};

class FondALaPortee : public ::testing::TestWithParam<Cas> {};

TEST_P(FondALaPortee, TheFloorIsClearedWhereTheHeldToolReaches) {
  RS274_REQUIRE_OR_SKIP();
  const Cas& c = GetParam();
  const bool commune = *c.fichier != 0;
  const fs::path source = commune ? userparts::SharedPart(ARDEL_SOURCE_DIR, c.fichier) : fs::path();
  if (commune && source.empty()) GTEST_SKIP() << "shared part " << c.fichier << " not found";
  const fs::path dir = fs::temp_directory_path() / ("fond a la portee " + std::string(c.nom) + " " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  const std::string fichier = commune ? std::string(c.fichier) : "patin.step";
  TopoDS_Shape forme;
  if (commune) {
    fs::copy_file(source, dir / fichier);
    forme = part_check::ReadStep(dir / fichier);
  } else {
    forme = userparts::WriteStep(PatinAColonne(c.hauteur), (dir / fichier).string());
  }
  const std::string comp = fs::path(fichier).stem().string() + "-1";
  std::ostringstream s;
  s << "new assembly\ninsert component " << fichier << "\nname face " << comp << " " << Num(c.x * mm) << " "
    << Num(c.y * mm) << " " << Num(c.z * mm) << " Choisie\n"
    << "dialog optSaisie=1 tbX=" << Num(c.ox) << " tbY=" << Num(c.oy) << " tbZ=" << Num(c.oz)
    << " tbA=0 tbB=0 tbC=0 button bOK\ninsert coordsys\nsave as essai.SLDASM\n"
    << "dialog button bPhase_0 button bOK\ncommand Gestion des Phases\n"
    << "select coordsys G54\nselect component " << comp << " append\ndialog button bOK\n"
    << "command Mise en place des composants\n"
    << "select face " << comp << " Choisie\ndialog button bOK\ndialog button OK\ncommand Opérations d'usinage\n"
    << (c.relue ? "call SnapInOper RecalculerTout 0\n" : "")
    << "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\ncommand Gestion des Phases\nsave\n";
  const auto fin = ardel_session::Lancer(dir, s.str());
  ASSERT_TRUE(fin.finie);
  const std::string& log = fin.log;
  ASSERT_TRUE(fin.normale) << log;
  ASSERT_EQ(fin.code, 0) << fin.erreurs << log;
  EXPECT_EQ(log.find(" | 16 | "), std::string::npos) << log;
  EXPECT_EQ(log.find("NON CODEE"), std::string::npos) << log;
  EXPECT_EQ(log.find("NON TRAITEE"), std::string::npos) << log;
  const bool boite = log.find("FOND USINE A DISTANCE DE SES PAROIS") != std::string::npos;
  EXPECT_EQ(boite, c.bande) << log;
  if (c.bande) {
    // The box says what reaches the foot: a tool further out of its holder.
    EXPECT_NE(log.find("mm de son porte-outil"), std::string::npos) << log;
  }
  const fs::path programme = dir / "essai_F10.ngc";
  ASSERT_TRUE(fs::exists(programme)) << log;

  ModeleDocument d;
  d.Charger((dir / "essai.Vek").string());
  // Computed again from the document as a recalculation does: the program must be theirs.
  {
    app::Messages messages;
    app::Recalculer(d, messages);
    for (const auto& m : messages.Prendre()) ADD_FAILURE() << "recalculation: " << m;
  }
  const auto rep = rs274_check::Check(d, programme, dir);
  EXPECT_EQ(rep.status, 0) << rep.log;
  EXPECT_TRUE(rep.ended) << rep.log;
  for (const auto& f : rep.faults) ADD_FAILURE() << f;

  // The part as it stands in the machine: the program's frame plus G54's shift.
  double dx = 0, dy = 0, dz = 0;
  for (const auto& o : *d.Origines)
    if (o && o->Nom == "G54") dx = o->DecalX * 1000, dy = o->DecalY * 1000, dz = o->DecalZ * 1000;
  const std::vector<double> place{1, 0, 0, 0, 1, 0, 0, 0, 1, (dx - c.ox) * mm, (dy - c.oy) * mm, (dz - c.oz) * mm, 1, 0, 0, 0};
  const auto carte = commune ? part_check::MapOfStep(dir / fichier, place) : gouge::CartePiece::DepuisSolide(forme, place);
  for (const auto& f : part_check::Gouges(d, dir / "canon.txt", *carte)) ADD_FAILURE() << f;

  // Each tool as the shipped library holds it, against the part (no stock is declared).
  const auto bibliotheque = held_tool::ReadLibrary(ARDEL_DIST_DIR "/User/BiblioOutil/Fraisage.mdb");
  std::map<std::string, held_tool::Operation> operations;
  for (const auto& op : *d.Operations) {
    held_tool::Operation h;
    for (const auto& t : *d.Outils)
      if (t->IdOutil == op->NumOutil) h.tool = held_tool::AsHeld(*t, bibliotheque);
    h.pass = (op->Passe > 0 ? op->Passe : std::fabs(op->Profondeur)) + std::max(0.0, op->SurepZ);
    operations["OPERATION " + Majuscules(op->NomEU + " " + op->NomOper)] = h;
  }
  Bnd_Box boite3;
  BRepBndLib::AddOptimal(forme, boite3, false, false);
  double x0, y0, z0, x1, y1, z1;
  boite3.Get(x0, y0, z0, x1, y1, z1);
  const double sx = dx - c.ox, sy = dy - c.oy, sz = dz - c.oz;
  held_tool::HeightMap tenue(x0 * 1000 + sx - 40, y0 * 1000 + sy - 40, x1 * 1000 + sx + 40, y1 * 1000 + sy + 40, 0.25);
  {
    TopoDS_Shape placee = forme;
    gp_Trsf t;
    t.SetTranslation(gp_Vec(sx * mm, sy * mm, sz * mm));
    placee = forme.Moved(TopLoc_Location(t));
    tenue.AddSolid(placee, 1000);
  }
  const auto mouvements = held_tool::ProgramMoves(dir / "canon.txt", programme);
  for (const auto& f : held_tool::Check(mouvements, operations, tenue, nullptr))
    ADD_FAILURE() << held_tool::Describe(f, dx, dy, dz);

  // Per operation, the least distance of the tool's axis from the column's over its feeds, and
  // the lowest feed.
  std::map<std::string, double> plusPres, plusBas;
  for (const auto& m : mouvements) {
    if (m.kind == held_tool::Move::Rapid) continue;
    const double r = std::min(std::hypot(m.x0 - dx - c.cx, m.y0 - dy - c.cy), std::hypot(m.x1 - dx - c.cx, m.y1 - dy - c.cy));
    auto it = plusPres.try_emplace(m.operation, r).first;
    it->second = std::min(it->second, r);
    auto jt = plusBas.try_emplace(m.operation, m.z1 - dz).first;
    jt->second = std::min(jt->second, m.z1 - dz);
  }
  ASSERT_EQ(plusPres.size(), 2u) << "a roughing and a finishing";
  for (const auto& [op, r] : plusPres) {
    const double attendu = op.find("EBAUCHE") != std::string::npos ? c.ebauche : c.finition;
    // No nearer than the hand's figure; the band left no wider than the allowance rounded.
    EXPECT_GE(r, attendu - 2e-3) << op;
    EXPECT_LE(r, attendu + 0.1) << op;
    // Down to the floor: Z 0 of the pad, z 279.4 of the plate (Z 254).
    EXPECT_NEAR(plusBas.at(op), c.z - c.oz, 1e-3) << op;
  }
  if (!HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cas, FondALaPortee, ::testing::ValuesIn(kCas),
                         [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });

}  // namespace
