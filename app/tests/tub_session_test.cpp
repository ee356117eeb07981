// A tub turned over, picked face by face in ardel's scripted session as a user does it (the part
// inserted from its STEP file, an origin typed, a milling phase, a block stock 2 mm over the part
// on every side, one face picked, the proposal confirmed, the phase coded).
//
// The tub: 160 x 100 x 50 mm, upside down, its bottom the part's top at Z 0, 6 thick, its open
// side at Z -50; its walls 5 thick, their upright edges rounded R10 outside and R5 inside; its
// outside sides straight, or drafted 2° (the tub narrower at its bottom, so that from above they
// lean back). Three openings go through the bottom: a round hole Ø24 at (35, 50), a slot 14 wide
// from (70, 50) to (100, 50) and a window x 115..140, y 30..70 with R4 corners. Picked alone,
// the bottom is a floor with nothing standing over it, open all round.
//
// A tub turned over stands on its open side: the origin typed there (Z 0 on the table) puts the
// part's top at Z 50 in the program while the assembly has it at Z 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/job.h"
#include "app/tests/ardel_session.h"
#include "app/tests/part_check.h"
#include "app/tests/rs274_check.h"
#include "app/tests/user_parts.h"
#include "model/modele.h"
#include "runtime/textfile.h"

namespace fs = std::filesystem;

namespace {

using ardel_session::Num;

constexpr double mm = 0.001;

TopoDS_Shape Boite(double x0, double y0, double z0, double x1, double y1, double z1) {
  return BRepPrimAPI_MakeBox(gp_Pnt(x0 * mm, y0 * mm, z0 * mm), gp_Pnt(x1 * mm, y1 * mm, z1 * mm)).Shape();
}

TopoDS_Shape Cylindre(double x, double y, double r, double z0, double z1) {
  return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x * mm, y * mm, z0 * mm), gp_Dir(0, 0, 1)), r * mm, (z1 - z0) * mm)
      .Shape();
}

// The upright edges of s rounded r.
TopoDS_Shape ArretesDroites(const TopoDS_Shape& s, double r) {
  BRepFilletAPI_MakeFillet conges(s);
  TopTools_IndexedMapOfShape aretes;
  TopExp::MapShapes(s, TopAbs_EDGE, aretes);
  for (int i = 1; i <= aretes.Extent(); ++i) {
    const TopoDS_Edge& e = TopoDS::Edge(aretes(i));
    double f, l;
    const auto c = BRep_Tool::Curve(e, f, l);
    const gp_Pnt a = c->Value(f), b = c->Value(l);
    if (std::fabs(a.X() - b.X()) < 1e-9 && std::fabs(a.Y() - b.Y()) < 1e-9) conges.Add(r * mm, e);
  }
  conges.Build();
  if (!conges.IsDone()) throw std::runtime_error("upright edges not rounded");
  return conges.Shape();
}

TopoDS_Shape Coupe(const TopoDS_Shape& a, const TopoDS_Shape& b) {
  BRepAlgoAPI_Cut c(a, b);
  if (!c.IsDone()) throw std::runtime_error("cut failed");
  return c.Shape();
}

// The tub's outside: a box whose four sides lean in by `depouille` degrees from its open side
// (Z -50) up to its bottom (Z 0), each cut by a wide box turned about the side's foot; its side
// edges rounded R10.
TopoDS_Shape Exterieur(double depouille) {
  TopoDS_Shape b = Boite(0, 0, -50, 160, 100, 0);
  if (depouille > 0) {
    const double a = depouille * M_PI / 180;
    struct Cote {
      double x0, y0, x1, y1;  // the wide box beyond the side (mm)
      gp_Ax1 pied;            // the side's foot
      double angle;
    };
    const Cote cotes[] = {
        {-300, -300, 0, 400, gp_Ax1(gp_Pnt(0, 0, -50 * mm), gp::DY()), a},
        {160, -300, 460, 400, gp_Ax1(gp_Pnt(160 * mm, 0, -50 * mm), gp::DY()), -a},
        {-300, -300, 460, 0, gp_Ax1(gp_Pnt(0, 0, -50 * mm), gp::DX()), -a},
        {-300, 100, 460, 400, gp_Ax1(gp_Pnt(0, 100 * mm, -50 * mm), gp::DX()), a},
    };
    for (const Cote& c : cotes) {
      gp_Trsf t;
      t.SetRotation(c.pied, c.angle);
      b = Coupe(b, BRepBuilderAPI_Transform(Boite(c.x0, c.y0, -60, c.x1, c.y1, 60), t, true).Shape());
    }
  }
  BRepFilletAPI_MakeFillet conges(b);
  TopTools_IndexedMapOfShape aretes;
  TopExp::MapShapes(b, TopAbs_EDGE, aretes);
  for (int i = 1; i <= aretes.Extent(); ++i) {
    const TopoDS_Edge& e = TopoDS::Edge(aretes(i));
    double f, l;
    const auto c = BRep_Tool::Curve(e, f, l);
    const gp_Pnt p = c->Value(f), q = c->Value(l);
    // The side edges: from the bottom to the open side.
    if (std::fabs(std::fabs(p.Z() - q.Z()) - 50 * mm) < 1e-6) conges.Add(10 * mm, e);
  }
  conges.Build();
  if (!conges.IsDone()) throw std::runtime_error("sides not rounded");
  return conges.Shape();
}

TopoDS_Shape Cuve(double depouille) {
  TopoDS_Shape c = Coupe(Exterieur(depouille), ArretesDroites(Boite(5, 5, -60, 155, 95, -6), 5));
  c = Coupe(c, Cylindre(35, 50, 12, -10, 5));
  BRepAlgoAPI_Fuse rainure(Boite(70, 43, -10, 100, 57, 5), Cylindre(70, 50, 7, -10, 5));
  c = Coupe(c, BRepAlgoAPI_Fuse(rainure.Shape(), Cylindre(100, 50, 7, -10, 5)).Shape());
  c = Coupe(c, ArretesDroites(Boite(115, 30, -10, 140, 70, 5), 4));
  ShapeUpgrade_UnifySameDomain u(c, true, true, true);
  u.Build();
  return u.Shape();
}

fs::path Dossier(const std::string& nom) {
  const fs::path dir = fs::temp_directory_path() / ("cuve " + nom + " " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  return dir;
}

struct Cas {
  const char* nom;
  double depouille;  // degrees
  double x, y, z;    // a point of the face picked, mm, in the part's frame
  double oz;         // the origin typed at (0, 0, oz), no rotation
  // The first box, or "" when the face is coded without any; coded: the program's safety Z
  // and the deepest Z its feeds reach.
  const char* boite;
  double zSecu, zBas;
};

void PrintTo(const Cas& c, std::ostream* os) { *os << c.nom; }

const char* const kFaceGauche =
    "ARDEL ne peut pas traiter cette sélection de faces\r\nLa face choisie n'est ni plane, ni de révolution autour "
    "de l'axe de l'outil ou d'un axe horizontal (une surface gauche, un cylindre ou un cône incliné) : aucune entité "
    "d'usinage ne la décrit ; sélectionner le fond ou les parois verticales de l'entité";

const Cas kCas[] = {
    // The tub standing on its open side, the origin typed on that side (Z 0 the table, the
    // bottom's top at Z 50): the proposal's safety Z is 5 above the top as the program measures
    // it, 50 + 5 = 55, not above the assembly's top (0 + 5), which the approach of every level
    // from Z 50 + 2 would pass. A side is contoured from the top down to the open side, Z 0
    // (its walls stand from Z 0 to 50 in the program); the corner round R10 as well.
    {"CoteSurSonBord", 0, 80, 0, -25, -50, "", 55, 0},
    {"CoinSurSonBord", 0, 2.929, 2.929, -25, -50, "", 55, 0},
    // The bottom, a floor open all round with three openings through it, faced at Z 50.
    {"FondSurSonBord", 0, 80, 30, 0, -50, "", 55, 50},
    // The origin on the top, as before: safety Z 0 + 5.
    {"CoteSurLeDessus", 0, 80, 0, -25, 0, "", 5, -50},
    // Drafted 2°, a side's corner round lies along no axis a cutter has: named as what it is.
    {"CoinDepouille", 2, 3.801, 3.801, -24.944, -50, kFaceGauche, 0, 0},
};

class CuveRetournee : public ::testing::TestWithParam<Cas> {};

TEST_P(CuveRetournee, FaceCodedFromTheProposalOrRefusedSayingWhy) {
  RS274_REQUIRE_OR_SKIP();
  const Cas& c = GetParam();
  const fs::path dir = Dossier(c.nom);
  const TopoDS_Shape piece = userparts::WriteStep(Cuve(c.depouille), (dir / "cuve.step").string());
  std::ostringstream s;
  s << "new assembly\ninsert component cuve.step\n"
    << "name face cuve-1 " << Num(c.x * mm) << " " << Num(c.y * mm) << " " << Num(c.z * mm) << " Choisie\n"
    << "dialog optSaisie=1 tbX=0 tbY=0 tbZ=" << Num(c.oz) << " tbA=0 tbB=0 tbC=0 button bOK\ninsert coordsys\n"
    << "save as essai.SLDASM\n"
    << "dialog button bPhase_0 button bOK\ncommand Gestion des Phases\n"
    << "select coordsys G54\nselect component cuve-1 append\ndialog button bOK\n"
    << "command Mise en place des composants\n"
    << "dialog SSTab1=BRUT listComp1=cuve-1 button bBrut_0 tbSurepXm=2 tbSurepXp=2 tbSurepYm=2 tbSurepYp=2 "
    << "tbSurepZm=2 tbSurepZp=2 button bOK\ncommand Gestion des Phases\n"
    << "select face cuve-1 Choisie\n";
  // A face refused at the pick shows neither the selection nor the operation dialog.
  if (*c.boite) s << "command Opérations d'usinage\n";
  else
    s << "dialog button bOK\ndialog button OK\ncommand Opérations d'usinage\n"
      << "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\ncommand Gestion des Phases\nsave\n";
  const auto fin = ardel_session::Lancer(dir, s.str());
  ASSERT_TRUE(fin.finie);
  ASSERT_TRUE(fin.normale) << fin.log;
  ASSERT_EQ(fin.code, 0) << fin.erreurs << fin.log;
  const std::string& log = fin.log;
  EXPECT_EQ(log.find("Z sécurité doit être > Z approche"), std::string::npos) << log;
  EXPECT_EQ(log.find("ERREUR ARDEL"), std::string::npos) << log;
  if (*c.boite) {
    EXPECT_EQ(ardel_session::PremiereBoite(log, {}, 1000), "[48] " + ardel_session::UneLigne(c.boite, 1000)) << log;
    if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
    return;
  }
  EXPECT_EQ(log.find("box: "), std::string::npos) << log;
  const fs::path programme = dir / "essai_F10.ngc";
  ASSERT_TRUE(fs::exists(programme)) << log;
  auto d = std::make_shared<ModeleDocument>();
  d->Charger((dir / "essai.Vek").string());
  ASSERT_GE(d->Operations->Count(), 1);
  for (const auto& op : *d->Operations) {
    EXPECT_EQ(op->Etat, 0) << op->NomOper;
    EXPECT_EQ(op->Zsecu, c.zSecu) << op->NomOper;
  }
  // Every block of the program runs through the interpreter to its end, at the tools' real
  // radii, and cuts nothing of the part as it stands on the origin typed.
  const auto rep = rs274_check::Check(*d, programme, dir);
  EXPECT_EQ(rep.status, 0) << rep.log;
  EXPECT_TRUE(rep.ended) << rep.log;
  for (const auto& f : rep.faults) ADD_FAILURE() << f;
  double dz = 0;
  for (const auto& og : *d->Origines)
    if (og && og->Nom == "G54") dz = og->DecalZ * 1000;
  const auto carte =
      gouge::CartePiece::DepuisSolide(piece, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, (dz - c.oz) * mm, 1, 0, 0, 0});
  for (const auto& f : part_check::Gouges(*d, dir / "canon.txt", *carte)) ADD_FAILURE() << f;
  // The safety Z the program rises to, and the deepest feed.
  const std::string texte = ardel_session::Read(programme);
  EXPECT_NE(texte.find("G0 G43 H1 Z" + Num(c.zSecu)), std::string::npos) << texte;
  double bas = 1e9;
  for (const auto& m : rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt")))
    if (m.kind != rs274_check::Motion::Traverse) bas = std::min({bas, m.start.z - dz, m.end.z - dz});
  EXPECT_NEAR(bas, c.zBas, 1e-3);
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cas, CuveRetournee, ::testing::ValuesIn(kCas),
                         [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });

}  // namespace
