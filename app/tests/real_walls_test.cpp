// Walls of parts drawn by other CAD systems (the lever and the sample of the shared parts), each
// picked alone in ardel's scripted session as a person does it in the window: the part inserted
// from its STEP file, G54 typed, a milling phase, the placement, the face picked, the selection
// and the proposal confirmed, the phase coded. The program runs through rs274 at the tools' real
// radii to its end and is held against the part's solid; a wall is cut down to its foot, or a box
// says how low and why. The parts are read from the shared folder beside the source tree; the
// tests are skipped where it is not there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <Bnd_Box.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax1.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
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
#include "runtime/textfile.h"

namespace fs = std::filesystem;

namespace {

using ardel_session::Num;

// The folder of the shared parts: shared/parts in a folder above the source tree.
fs::path PiecesPartagees() { return userparts::SharedPart(ARDEL_SOURCE_DIR, "lever.stp").parent_path(); }

// A setup of a shared part: its file, its component, the typed origin (mm, and the rotations
// about X, then Y, then Z in degrees) and the solid's frame turned into the setup's.
struct Montage {
  const char* fichier;
  const char* composant;
  double ox, oy, oz, a, b = 0, c = 0;
};
// The lever: G54 at (0, 0, 80) with the part's axes, its top Z 0 and its base Z -80.
const Montage kLevier{"lever.stp", "lever-1", 0, 0, 80, 0};
// The sample: G54 on its vertex (315, -105, 225), turned 90° about X: Z is the part's -Y.
const Montage kEchantillon{"sample.stp", "sample-1", 315, -105, 225, 90};
// The NIST block: G54 on its vertex (61.395, 97.79, 0), turned 90° about X then 180° about Z: Z
// is the part's +Y, X its -X; its top Z 0.
const Montage kBloc{"block_ftc06.stp", "block_ftc06-1", 61.395, 97.79, 0, 90, 0, 180};
// NIST FTC 10 set up along its +Y: G54 on its vertex (51.5, 27, -32.5), turned 270° about X then
// 270° about Y: Z is the part's +Y, X its +Z, Y its +X.
const Montage kFtc10{"ftc10.stp", "ftc10-1", 51.5, 27, -32.5, 270, 270, 0};
// The same along its +Z: G54 at (0, 0, 37.5) with the part's axes, its top Z 0.
const Montage kFtc10Dessus{"ftc10.stp", "ftc10-1", 0, 0, 37.5, 0};
// NIST FTC 08: G54 on its top's vertex (-121.896, -99.409, 48.26) with the part's axes.
const Montage kFtc08{"ftc08.stp", "ftc08-1", -121.896, -99.409, 48.26, 0};

const char* const kSurLaDalle =
    "PAROI USINEE AU-DESSUS DE SON PIED\r\nCONTOUR : une paroi du contour est usinée jusqu'à Z -10, son pied est à Z -80 : "
    "le fond qui la borde à Z -10 sur une partie de sa longueur";
// A wall deeper than the proposal's Ø10 reaches as held (22 mm of flutes, 62 mm out of its holder,
// whose nose is Ø16): beside it the part stands to Z 0 within the nose's radius, 8 mm, of the
// tool's axis, so the tip goes no lower than 0 - 62 = -62. To reach the foot, Z -80, the nose
// must stand 80 above the tip over that Z 0: the tool 62 + 18 = 80 mm out of its holder.
const char* const kTenuAZ0 =
    "PAROI USINEE AU-DESSUS DE SON PIED\r\nCONTOUR : une paroi du contour est usinée jusqu'à Z -62, son pied est à Z -80 : "
    "l'outil FRAISE 2T D10, tel qu'il est tenu, n'atteint que Z -62 : plus bas, le nez du porte-outil (Ø16), à 62 mm "
    "au-dessus de sa pointe, rencontrerait la matière qui s'élève jusqu'à Z 0 au-dessus.\r\nPour finir la paroi jusqu'à "
    "son pied, prenez un outil qui sort d'au moins 80 mm de son porte-outil.";
// FTC 10's walls x 62.5 and y 8 along its +Z, 73 deep from its top (Z 0) to Z -73: beside them
// the part stands to Z 0 within the nose's reach.
const char* const kTenuAZ0Ftc10 =
    "PAROI USINEE AU-DESSUS DE SON PIED\r\nCONTOUR : une paroi du contour est usinée jusqu'à Z -62, son pied est à Z -74 : "
    "l'outil FRAISE 2T D10, tel qu'il est tenu, n'atteint que Z -62 : plus bas, le nez du porte-outil (Ø16), à 62 mm "
    "au-dessus de sa pointe, rencontrerait la matière qui s'élève jusqu'à Z 0 au-dessus.\r\nPour finir la paroi jusqu'à "
    "son pied, prenez un outil qui sort d'au moins 74 mm de son porte-outil.";
const char* const kQuestion = "La face sélectionnée appartient déjà à l'entité d'usinage ";

// The session up to the placement: the faces named by a point of each (mm, the part's frame).
std::string MiseEnPlace(const Montage& m, const std::vector<std::pair<std::string, std::array<double, 3>>>& faces) {
  std::ostringstream s;
  s << "new assembly\ninsert component " << m.fichier << "\n";
  for (const auto& [nom, p] : faces)
    s << "name face " << m.composant << " " << Num(p[0] / 1000) << " " << Num(p[1] / 1000) << " " << Num(p[2] / 1000)
      << " " << nom << "\n";
  s << "dialog optSaisie=1 tbX=" << Num(m.ox) << " tbY=" << Num(m.oy) << " tbZ=" << Num(m.oz) << " tbA=" << Num(m.a)
    << " tbB=" << Num(m.b) << " tbC=" << Num(m.c) << " button bOK\ninsert coordsys\nsave as essai.SLDASM\n"
    << "dialog button bPhase_0 button bOK\ncommand Gestion des Phases\n"
    << "select coordsys G54\nselect component " << m.composant << " append\ndialog button bOK\n"
    << "command Mise en place des composants\n";
  return s.str();
}

const char* const kCoder = "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\ncommand Gestion des Phases\nsave\n";

// The shared bracket set up as its README says, in the folder dir made afresh: G54 on (0, 60, 0),
// X along the part's +Z and Z along its +Y, a block stock 2 mm over it on every side; the base's
// end wall (50, 5, 50) picked alone, its proposal accepted, the phase coded. The session's script.
std::string EquerreSousBloc(const fs::path& pieces, const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  fs::copy(pieces / "bracket.stp", dir / "bracket.stp");
  std::ostringstream s;
  s << "new assembly\ninsert component bracket.stp\nname face bracket-1 0.05 0.005 0.05 Choisie\n"
    << "dialog optSaisie=1 tbX=0 tbY=60 tbZ=0 tbA=270 tbB=270 tbC=0 button bOK\ninsert coordsys\nsave as essai.SLDASM\n"
    << "dialog button bPhase_0 button bOK\ncommand Gestion des Phases\n"
    << "select coordsys G54\nselect component bracket-1 append\ndialog button bOK\n"
    << "command Mise en place des composants\n"
    << "dialog SSTab1=BRUT listComp1=bracket-1 button bBrut_0 tbSurepXm=2 tbSurepXp=2 tbSurepYm=2 tbSurepYp=2 "
    << "tbSurepZm=2 tbSurepZp=2 button bOK\ncommand Gestion des Phases\n"
    << "select face bracket-1 Choisie\ndialog button bOK\ndialog button OK\ncommand Opérations d'usinage\n"
    << kCoder;
  return s.str();
}

// The program of the session in dir, run through rs274 and held against the part: the faults in
// words (none: clean), and the lowest cut of the program (Z of G54) whose tool stands within
// 6 mm of the point p (mm, the part's frame), 1e300 when none does.
struct Verdict {
  std::vector<std::string> fautes;
  double bas = 1e300;
};
// The part's own frame to the machine's, where the interpreter's moves stand: the setup's (the
// origin, then the turns about Z, Y and X undone), moved by G54's offset, whose Z (mm) is given
// in dz.
gp_Trsf Placement(const Montage& m, const ModeleDocument& d, double& dz) {
  double dx = 0, dy = 0;
  dz = 0;
  for (const auto& o : *d.Origines)
    if (o && o->Nom == "G54") dx = o->DecalX * 1000, dy = o->DecalY * 1000, dz = o->DecalZ * 1000;
  gp_Trsf versOrigine, rx, ry, rz, decale;
  versOrigine.SetTranslation(gp_Vec(-m.ox / 1000, -m.oy / 1000, -m.oz / 1000));
  rx.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), -m.a * M_PI / 180);
  ry.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)), -m.b * M_PI / 180);
  rz.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), -m.c * M_PI / 180);
  decale.SetTranslation(gp_Vec(dx / 1000, dy / 1000, dz / 1000));
  return decale * rx * ry * rz * versOrigine;
}

Verdict Verifier(const Montage& m, const fs::path& dir, const std::array<double, 3>& p) {
  Verdict v;
  auto d = std::make_shared<ModeleDocument>();
  d->Charger((dir / "essai.Vek").string());
  const fs::path programme = dir / "essai_F10.ngc";
  if (!fs::exists(programme)) {
    v.fautes.push_back("no program");
    return v;
  }
  const auto rep = rs274_check::Check(*d, programme, dir);
  if (rep.status != 0 || !rep.ended) v.fautes.push_back("rs274 stops: " + rep.log);
  for (const auto& f : rep.faults) v.fautes.push_back(f);
  double dz = 0;
  const gp_Trsf place = Placement(m, *d, dz);
  const TopoDS_Shape piece = part_check::ReadStep(dir / m.fichier);
  const TopoDS_Shape placee = BRepBuilderAPI_Transform(piece, place, true).Shape();
  const auto carte = gouge::CartePiece::DepuisSolide(placee, {});
  for (const auto& f : part_check::Gouges(*d, dir / "canon.txt", *carte)) v.fautes.push_back(f);
  // The tools as held: the proposal's Ø10 and Ø12 stand 62 and 64 mm out of holders whose noses
  // are Ø16 and Ø18; held as one nose of Ø18 from 62 above the tip, no move may bring it into the
  // part. The first move comes from where the interpreter starts, the machine's zero, to the
  // tool change: no move of the program's.
  const auto canon = rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt"));
  for (size_t k = 1; k < canon.size(); ++k) {
    const auto& mv = canon[k];
    double pire = 0;
    for (const auto& s : rs274_check::Sample(mv, 0.5)) {
      nc::MouvementCN ici;
      ici.x0 = ici.x1 = s.x, ici.y0 = ici.y1 = s.y, ici.z0 = ici.z1 = s.z;
      const double haut = std::max<double>(carte->PlusHaut(&ici, 1, 9, -1e30f, false), carte->MurPlusHaut(&ici, 1, 9, -1e30));
      pire = std::max(pire, haut - (s.z + 62));
    }
    if (pire > 0.01) {
      v.fautes.push_back("the holder's nose " + Num(pire) + " mm in the part: " + mv.line);
      break;
    }
  }
  const gp_Pnt q = gp_Pnt(p[0] / 1000, p[1] / 1000, p[2] / 1000).Transformed(place);
  for (const auto& mv : rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt"))) {
    if (mv.kind == rs274_check::Motion::Traverse) continue;
    for (const auto& s : rs274_check::Sample(mv, 0.5))
      if (std::hypot(s.x - q.X() * 1000, s.y - q.Y() * 1000) < 6) v.bas = std::min(v.bas, s.z - dz);
  }
  return v;
}

// A wall of a shared part picked alone: `avertissement` the box that must come on the way (""
// none), `bas` the lowest cut beside the point, Z of G54 (mm), worked by hand.
struct CasParoi {
  const char* nom;
  const Montage* montage;
  double x, y, z;
  const char* avertissement;
  double bas;
};

void PrintTo(const CasParoi& c, std::ostream* os) { *os << c.nom; }

const CasParoi kParois[] = {
    // The lever's concave R30 round (axis (130, 150)), 80 high, air in front of it down to its
    // foot but where the slab (Z -70..-10) joins it and the wall y 120 beside it: the contour of
    // the round and its neighbours on their tangents stops on the slab's top, Z -10, and says
    // so.
    // The heights are told as the program counts them, from G54.
    {"LevierArrondiR30", &kLevier, 151.213, 128.787, 40, kSurLaDalle, -10},
    // The lever's wall y 120, one face round the slab: the same contour, stopped on the slab's
    // top, and said so.
    {"LevierParoiY120", &kLevier, 213.125, 120, 40, kSurLaDalle, -10},
    // The slab's end x 210 (y 89.1..120, Z -70..-10), widened to the wall y 120 at its inner
    // corner and to its 5 mm shoulder y 89.1: the shoulder, narrower than the tool's radius,
    // leaves the tool on the wall x 210 where it touches the shoulder's far corner (215, 89.1),
    // centre at y 89.1 + √(5.3² - 0.3²) = 94.391, from where it leaves across the wall. Its foot
    // is that of the wall y 120, Z -80, but the tool as held reaches less deep: where the contour
    // starts, the holder's nose (r 8, 62 above the tip) reaches over the slab (x 207.35, its top
    // Z -10: -72), and along the wall y 120, 5.3 off it, over the part standing to Z 0 there: the
    // contour stops at 0 - 62 = -62, and says why.
    {"LevierDalleX210", &kLevier, 210, 104.55, 40, kTenuAZ0, -62},
    {"LevierEpaulement", &kLevier, 212.5, 89.1, 40, kTenuAZ0, -62},
    // The sample's outer wall under its top's edge, 40 x 80, nothing over it; its foot is at Z -80,
    // but the holder's nose, 2.7 mm over the wall's own top (Z 0) beside the tool, stops the
    // contour at 0 - 62 = -62.
    {"EchantillonParoi", &kEchantillon, 294.925, -65, 46.0146, kTenuAZ0, -62},
    // The lever's slab top (Z -10), an open pocket whose walls are the block x 75 and the wall
    // y 120 with the R30 round, and whose openings bend round the slab's edges (one of them along
    // an R35 arc): roughed and finished down to it, each pass 6.3 mm from the walls (tool
    // radius and allowance), the linking moves beyond the openings clear of the part.
    {"LevierDalle", &kLevier, 145, 65.428, 70, "", -10},
    // The block's twin walls, picked alone: each is the whole wall found past the R3.175 round
    // at its foot, among the outlines of the floor at the part's y 31.75 (Z 31.75 - 97.79 =
    // -66.04), whose round runs out into the block's sides x ±152.4. The wall z -209.55 (up to
    // y 73.025, Z -24.765) is contoured down to the round's top, -66.04 + 3.175 = -62.865, the
    // Ø10 5.3 off it: the holder's nose, from 62 above the tip (Z -0.865), stays over the step
    // behind the wall. The wall z -31.75 rises to the block's top (Z 0) and the rim behind it stands to
    // Z 0 within the nose's reach: the tip goes no lower than 0 - 62, written -61.999 (rounded
    // up to the thousandth, from the part's map a fraction of a micrometre over Z 0); its
    // contour, widened to the upright R3.175 round in its inner corner, which stands on the
    // sphere where the rounds at the feet of the two walls meet, names the rounds' top as its
    // foot, -62.865, as the wall's own.
    {"BlocParoiZ31", &kBloc, -90.964, 64.786, -31.75,
     "PAROI USINEE AU-DESSUS DE SON PIED\r\nCONTOUR : une paroi du contour est usinée jusqu'à Z -61.999, son pied est à "
     "Z -62.865 : l'outil FRAISE 2T D10, tel qu'il est tenu, n'atteint que Z -61.999 : plus bas, le nez du porte-outil "
     "(Ø16), à 62 mm au-dessus de sa pointe, rencontrerait la matière qui s'élève jusqu'à Z 0 au-dessus.",
     -61.999},
    {"BlocParoiZ209", &kBloc, 22.86, 53.975, -209.55, "", -62.865},
    // Walls whose ends, or the run-ons and leads past them, meet the part beside them: each end
    // drawn back to where the tool stands clear, or led across the wall where the run-on would
    // meet the part.
    // FTC 10's rib top (z 36.5, x 45..50), a wall along +Y: the grooves beside it (z 34.5) end
    // 5 mm on at the blocks standing to z 37.5; its contour stops 5.3 short of them (the
    // roughing) and 5 (the finishing) and leaves across the wall, down to the wall's foot, the
    // part's underside y 0: Z 0 - 27.
    {"Ftc10DessusNervure", &kFtc10, 47.5, 11.5, 36.5, "", -27},
    // FTC 10's two walls of the inner corner (62.5, 8) rounded R1, each picked alone with the
    // round, the other wall left out of its profile: each stops where the tool touches the
    // other wall, the Ø10's centre at (67.5, 13) (finishing), down to where the held tool
    // reaches.
    {"Ftc10CoinParoiY8", &kFtc10Dessus, 68.575, 8, 0, kTenuAZ0Ftc10, -62},
    {"Ftc10CoinParoiX62", &kFtc10Dessus, 62.5, 18.5, 0, kTenuAZ0Ftc10, -62},
    // FTC 08's slot end (x 46.99) in the 12.7 slot, its corners rounded R1.5875: the Ø10's centre
    // path, 2.1 mm long between the slot's sides, is left across the end wall at both ends, down
    // to the slot's floor, 3.429 under the top.
    {"Ftc08BoutRainure", &kFtc08, 46.99, 46.355, 46.5455, "", -3.429},
    // FTC 08's concave wall R15.279 about (111.76, 63.5), open over a mouth 6.2 wide narrower than
    // the tool: its run-ons past its ends go into the mouth as far as the tool clears the mouth's
    // lips, then across the wall.
    {"Ftc08ArcConcave", &kFtc08, 109.5106, 48.3871, 46.5455, "", -3.429},
};

class ParoiPartagee : public ::testing::TestWithParam<CasParoi> {};

// How far the tool's centre goes along X or Y (G54, mm) in the feeds of one operation of the
// program of the session in dir, where it runs along a wall: its least and greatest X (axe 0) or
// Y (axe 1) where its other coordinate is within 0.2 mm of `ligne`.
std::pair<double, double> Etendue(const fs::path& dir, const std::string& operation, int axe, double ligne) {
  auto d = std::make_shared<ModeleDocument>();
  d->Charger((dir / "essai.Vek").string());
  double decal = 0, autre = 0;
  for (const auto& o : *d->Origines)
    if (o && o->Nom == "G54") {
      decal = (axe == 0 ? o->DecalX : o->DecalY) * 1000;
      autre = (axe == 0 ? o->DecalY : o->DecalX) * 1000;
    }
  std::pair<double, double> e{1e300, -1e300};
  for (const auto& mv : rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt"))) {
    if (mv.kind == rs274_check::Motion::Traverse || mv.operation != operation) continue;
    for (const auto& q : rs274_check::Sample(mv, 0.01)) {
      if (std::fabs((axe == 0 ? q.y : q.x) - autre - ligne) > 0.2) continue;
      const double v = (axe == 0 ? q.x : q.y) - decal;
      e.first = std::min(e.first, v);
      e.second = std::max(e.second, v);
    }
  }
  return e;
}

TEST_P(ParoiPartagee, PickedAloneItIsCodedDownToItsFootOrSaysHowLowAndWhy) {
  RS274_REQUIRE_OR_SKIP();
  const fs::path pieces = PiecesPartagees();
  const CasParoi& c = GetParam();
  if (pieces.empty() || !fs::exists(pieces / c.montage->fichier))
    GTEST_SKIP() << "no shared parts beside the source tree";
  const fs::path dir = fs::temp_directory_path() / ("real walls " + std::string(c.nom) + " " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  fs::copy(pieces / c.montage->fichier, dir / c.montage->fichier);
  std::ostringstream s;
  s << MiseEnPlace(*c.montage, {{"Choisie", {c.x, c.y, c.z}}}) << "select face " << c.montage->composant
    << " Choisie\ndialog button bOK\ndialog button OK\ncommand Opérations d'usinage\n"
    << kCoder;
  const auto fin = ardel_session::Lancer(dir, s.str());
  ASSERT_TRUE(fin.finie);
  ASSERT_TRUE(fin.normale) << fin.log;
  ASSERT_EQ(fin.code, 0) << fin.erreurs << fin.log;
  // No failure told on the way: no critical box, no warning but the one awaited.
  EXPECT_EQ(fin.log.find(" | 16 | "), std::string::npos) << fin.log;
  if (*c.avertissement == 0) EXPECT_EQ(fin.log.find(" | 48 | "), std::string::npos) << fin.log;
  else EXPECT_NE(fin.log.find(c.avertissement), std::string::npos) << fin.log;
  const Verdict v = Verifier(*c.montage, dir, {c.x, c.y, c.z});
  for (const auto& f : v.fautes) ADD_FAILURE() << f;
  EXPECT_NEAR(v.bas, c.bas, 1e-3);
  if (!HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cas, ParoiPartagee, ::testing::ValuesIn(kParois),
                         [](const ::testing::TestParamInfo<CasParoi>& i) { return std::string(i.param.nom); });

// Where the ends of walls of the shared parts picked alone are drawn back to, worked by hand: the
// tool's centre as the interpreter moves it (G54, mm), over the feeds of each operation along the
// wall (its leads run off it).
// - FTC 10 along +Z (G54 the part's X and Y): the wall y 8 picked alone with the R1 round of its
//   inner corner about (63.5, 9); the wall x 62.5 beyond the round is not in its profile. The
//   centre runs 5 + 0.3 off the wall y 8 (the roughing, Y 13.3) and 5 off (the finishing, Y 13);
//   it goes along X down to where the tool touches the wall x 62.5 with its allowance, X 67.8,
//   and without, X 67.5 (before, to X 65.4 and 65.1 where it stood the tool's radius from the
//   round's end (62.8, 9) or (62.5, 9), 2.1 and 2.4 mm into that wall); and the wall x 62.5 the
//   same way round, down along Y to Y 13.3 and 13 where the tool touches the wall y 8.
// - FTC 10 along +Y (G54 Y the part's x - 51.5): the rib top x 45..50 between grooves ending 5 mm
//   on at the blocks: the centre stops 5.3 short of them, from x 45.3 to 49.7 (Y -6.2 to -1.8),
//   the roughing, and 5 short, from x 45 to 50 (Y -6.5 to -1.5), the finishing, 5.3 and 5 off
//   the wall z 36.5, at X 36.5 + 5.3 + 32.5 = 74.3 and X 74 (before, the lead at the far end ran
//   8 + 5 mm on along the wall, to Y 11.2, into the block).
// The centre comes back to the drawn-back place within the 5 µm the part is asked about, and no
// nearer the wall beyond than its radius and allowance: within 0.011 mm on the far side.
struct CasBout {
  const char* nom;
  const Montage* montage;
  double x, y, z;       // a point of the wall picked (mm, the part's frame)
  const char* operation;
  int axe;              // 0 X, 1 Y
  double ligne;         // the centre's other coordinate along the wall (G54)
  double moins, plus;   // the least and greatest of X or Y (G54); NaN: not worked
};

void PrintTo(const CasBout& c, std::ostream* os) { *os << c.nom; }

const CasBout kBouts[] = {
    {"Ftc10CoinParoiY8", &kFtc10Dessus, 68.575, 8, 0, "CONTOUR EBAUCHE", 0, 13.3, 67.8, std::nan("")},
    {"Ftc10CoinParoiY8", &kFtc10Dessus, 68.575, 8, 0, "CONTOUR FINITION", 0, 13, 67.5, std::nan("")},
    {"Ftc10CoinParoiX62", &kFtc10Dessus, 62.5, 18.5, 0, "CONTOUR EBAUCHE", 1, 67.8, 13.3, std::nan("")},
    {"Ftc10CoinParoiX62", &kFtc10Dessus, 62.5, 18.5, 0, "CONTOUR FINITION", 1, 67.5, 13, std::nan("")},
    {"Ftc10DessusNervure", &kFtc10, 47.5, 11.5, 36.5, "CONTOUR EBAUCHE", 1, 74.3, -6.2, -1.8},
    {"Ftc10DessusNervure", &kFtc10, 47.5, 11.5, 36.5, "CONTOUR FINITION", 1, 74, -6.5, -1.5},
};

class BoutPartage : public ::testing::TestWithParam<CasBout> {};

TEST_P(BoutPartage, TheEndIsDrawnBackToWhereTheToolStandsClear) {
  RS274_REQUIRE_OR_SKIP();
  const fs::path pieces = PiecesPartagees();
  const CasBout& c = GetParam();
  if (pieces.empty() || !fs::exists(pieces / c.montage->fichier)) GTEST_SKIP() << "no shared parts beside the source tree";
  const fs::path dir = fs::temp_directory_path() / ("real walls ends " + std::string(c.nom) + " " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  fs::copy(pieces / c.montage->fichier, dir / c.montage->fichier);
  std::ostringstream s;
  s << MiseEnPlace(*c.montage, {{"Choisie", {c.x, c.y, c.z}}}) << "select face " << c.montage->composant
    << " Choisie\ndialog button bOK\ndialog button OK\ncommand Opérations d'usinage\n"
    << kCoder;
  const auto fin = ardel_session::Lancer(dir, s.str());
  ASSERT_TRUE(fin.finie);
  ASSERT_EQ(fin.code, 0) << fin.erreurs << fin.log;
  const Verdict v = Verifier(*c.montage, dir, {c.x, c.y, c.z});
  for (const auto& f : v.fautes) ADD_FAILURE() << f;
  const auto [moins, plus] = Etendue(dir, "OPERATION CONTOUR EXTERIEUR " + std::string(c.operation), c.axe, c.ligne);
  if (!std::isnan(c.moins)) {
    EXPECT_GE(moins, c.moins - 1e-6);
    EXPECT_LE(moins, c.moins + 0.011);
  }
  if (!std::isnan(c.plus)) {
    EXPECT_LE(plus, c.plus + 1e-6);
    EXPECT_GE(plus, c.plus - 0.011);
  }
  if (!HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cas, BoutPartage, ::testing::ValuesIn(kBouts), [](const ::testing::TestParamInfo<CasBout>& i) {
  return std::string(i.param.nom) + (std::string(i.param.operation) == "CONTOUR EBAUCHE" ? "Ebauche" : "Finition");
});

// The bracket (its base x 0..50, y 0..10, z 0..100, its upright x 0..10 rising to y 60) set up
// along its +Y (G54 on (0, 60, 0), X along the part's +Z, Z along its +Y: the upright's top Z 0,
// the base's top Z -50, its underside Z -60) in a block stock 2 mm over it on every side: X -2
// to 102, its top Z 2. The base's end wall (50, 5, 50) picked alone is proposed with its levels
// counted from the block's top, 62 mm (13 of 4.769, see ParoiSousBrut), and coded: no refusal.
// Its roughing opened again and its depth (box 8) typed back to the wall's own 10 mm, counted
// from the base's top: two levels of 5, the first at Z -55, which comes in along X108 (G1 X108
// Y50.3) and then runs along the 2 mm skin of block beside the wall (X100 ...), standing uncut up
// to Z 2: 2 + 55 = 57 mm over the tool's tip against a pass of 5. The proposal's Ø10 is held as
// the library's FM2T-10 (22 mm of flutes, 62 out of its holder, whose nose is Ø16): its nose's
// bottom at -55 + 62 = 7 stays over the block, so the roughing is refused on its pass at the
// block X100, and no program is written.
TEST(EquerrePartagee, ItsEndWallCutOnlyToItsOwnHeightUnderTheUncutBlockIsRefused) {
  const fs::path pieces = PiecesPartagees();
  if (pieces.empty() || !fs::exists(pieces / "bracket.stp")) GTEST_SKIP() << "no shared bracket beside the source tree";
  const fs::path dir = fs::temp_directory_path() / ("real walls bracket " + std::to_string(getpid()));
  const auto fin = ardel_session::Lancer(dir, EquerreSousBloc(pieces, dir));
  ASSERT_TRUE(fin.finie);
  ASSERT_TRUE(fin.normale) << fin.log;
  ASSERT_EQ(fin.code, 0) << fin.erreurs << fin.log;
  EXPECT_EQ(fin.log.find("NON CODEE"), std::string::npos) << fin.log;
  EXPECT_TRUE(fs::exists(dir / "essai_F10.ngc")) << fin.log;
  {
    ModeleDocument d;
    d.Charger((dir / "essai.Vek").string());
    ASSERT_EQ(d.Outils->Count(), 1);
    const ModeleOutil& o = *d.Outils->Item(1);
    EXPECT_EQ(o.Diametre, 10);
    EXPECT_EQ(o.LongUtil, 22);
    EXPECT_EQ(o.LongOutil, 62);
    EXPECT_EQ(o.AttacheD2, 16);
    ASSERT_EQ(d.Operations->Count(), 2);
    EXPECT_EQ(d.Operations->Item(1)->NomOper, "CONTOUR EBAUCHE");
    EXPECT_NEAR(d.Operations->Item(1)->Profondeur, 62, 1e-6);
  }
  fs::remove(dir / "essai_F10.ngc");

  const auto encore = ardel_session::Lancer(
      dir, std::string("open essai.SLDASM\ndialog tbVal_8=10 button OK\ncall SnapInOper ModifierOper 1\n") + kCoder);
  ASSERT_TRUE(encore.finie);
  ASSERT_EQ(encore.code, 0) << encore.erreurs << encore.log;
  {
    ModeleDocument d;
    d.Charger((dir / "essai.Vek").string());
    ASSERT_EQ(d.Operations->Count(), 2);
    EXPECT_NEAR(d.Operations->Item(1)->Profondeur, 10, 1e-6);
  }
  EXPECT_NE(encore.log.find("OPERATION CONTOUR EXTERIEUR CONTOUR EBAUCHE NON CODEE\r\nL'OUTIL COUPE PLUS QUE SA PASSE DANS "
                            "LA MATIERE A ENLEVER\r\nBloc : N"),
            std::string::npos)
      << encore.log;
  EXPECT_NE(encore.log.find(" X100\r\nHauteur de matière : 57.000 mm (passe : 5.000 mm)\r\n"), std::string::npos)
      << encore.log;
  EXPECT_FALSE(fs::exists(dir / "essai_F10.ngc"));
  if (!HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

// The lever's slab top picked first (an open pocket, which holds the wall y 120 above the slab),
// then the wall y 120: the question names the pocket; answered No, the command goes on as for a
// face of no entity, and a contour of its own cuts the wall beside and over the slab. Both
// entities are coded, the program runs to its end and cuts nothing of the part.
TEST(EntiteTenue, AWallOfAPocketAnsweredNoIsContouredByAnEntityOfItsOwn) {
  RS274_REQUIRE_OR_SKIP();
  const fs::path pieces = PiecesPartagees();
  if (pieces.empty()) GTEST_SKIP() << "no shared parts beside the source tree";
  const fs::path dir = fs::temp_directory_path() / ("real walls entity " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  fs::copy(pieces / "lever.stp", dir / "lever.stp");
  std::ostringstream s;
  s << MiseEnPlace(kLevier, {{"Dalle", {190, 100, 70}}, {"Paroi", {213.125, 120, 40}}})
    << "select face lever-1 Dalle\ndialog button bOK\ndialog button OK\ncommand Opérations d'usinage\n"
    // The wall's own warning first (cut down to the slab's top), then the question.
    << "select face lever-1 Paroi\nanswer OK No\ndialog button bOK\ndialog button OK\ncommand Opérations d'usinage\n"
    << kCoder;
  const auto fin = ardel_session::Lancer(dir, s.str());
  ASSERT_TRUE(fin.finie);
  ASSERT_TRUE(fin.normale) << fin.log;
  ASSERT_EQ(fin.code, 0) << fin.erreurs << fin.log;
  const size_t q = fin.log.find(std::string(kQuestion) + "POCHE OUVERTE\r\nVoulez-vous modifier cette entité ?");
  EXPECT_NE(q, std::string::npos) << fin.log;
  EXPECT_EQ(fin.log.find(" | 16 | "), std::string::npos) << fin.log;
  auto d = std::make_shared<ModeleDocument>();
  d->Charger((dir / "essai.Vek").string());
  ASSERT_EQ(d->Entites->Count(), 2);
  const auto& poche = *d->Entites->Item(1);
  const auto& contour = *d->Entites->Item(2);
  EXPECT_EQ(poche.NomEU, "POCHE OUVERTE");
  EXPECT_NE(contour.NomEU, poche.NomEU);
  // Both hold the wall.
  std::set<std::string> communes;
  for (const auto& f : *contour.colFace)
    if (std::find(poche.colFace->begin(), poche.colFace->end(), f) != poche.colFace->end()) communes.insert(f);
  EXPECT_FALSE(communes.empty());
  // Every operation of both is in the program; their moves cut nothing of the part and keep
  // their allowance.
  const Verdict v = Verifier(kLevier, dir, {213.125, 120, 40});
  for (const auto& f : v.fautes) ADD_FAILURE() << f;
  std::set<std::string> codees;
  for (const auto& mv : rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt")))
    if (mv.kind != rs274_check::Motion::Traverse) codees.insert(mv.operation);
  for (const auto& op : *d->Operations) {
    EXPECT_EQ(op->Etat, 0) << op->NomEU << " " << op->NomOper;
    EXPECT_EQ(codees.count("OPERATION " + Majuscules(op->NomEU + " " + op->NomOper)), 1u) << op->NomEU << " " << op->NomOper;
  }
  // The contour cuts the wall beside the slab, down to the slab's top.
  EXPECT_NEAR(v.bas, -10, 1e-3);
  if (!HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

}  // namespace

// A wall of a shared part picked alone (the point p of it, mm), its proposal confirmed, then
// every entity computed again ("Recalculer tout"), which reads the contour again from its faces.
static void RecalculerLaParoi(const Montage& m, const std::array<double, 3>& p, const char* nom) {
  const fs::path pieces = PiecesPartagees();
  if (pieces.empty()) GTEST_SKIP() << "no shared parts beside the source tree";
  const fs::path dir =
      fs::temp_directory_path() / ("real walls recomputed " + std::string(nom) + " " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  fs::copy(pieces / m.fichier, dir / m.fichier);
  std::ostringstream s;
  s << MiseEnPlace(m, {{"Choisie", p}}) << "select face " << m.composant
    << " Choisie\ndialog button bOK\ndialog button OK\ncommand Opérations d'usinage\n"
    << "call SnapInOper RecalculerTout 0\nsave\n";
  const auto fin = ardel_session::Lancer(dir, s.str());
  ASSERT_TRUE(fin.finie);
  ASSERT_TRUE(fin.normale) << fin.log;
  ASSERT_EQ(fin.code, 0) << fin.erreurs << fin.log;
  EXPECT_EQ(fin.log.find(" | 16 | "), std::string::npos) << fin.log;
  EXPECT_NE(fin.log.find(kTenuAZ0), std::string::npos) << fin.log;
  EXPECT_NE(fin.log.find("0 entité(s) d'usinage modifiée(s)\r\n1 entité(s) d'usinage inchangée(s)"), std::string::npos)
      << fin.log;
  auto d = std::make_shared<ModeleDocument>();
  d->Charger((dir / "essai.Vek").string());
  ASSERT_EQ(d->Operations->Count(), 2);
  for (const auto& op : *d->Operations) {
    EXPECT_EQ(op->Etat, 0) << op->NomOper;
    EXPECT_NEAR(op->Profondeur, 62, 1e-6) << op->NomOper;
  }
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

// The sample's outer wall (down to Z -62, where the Ø10 as held reaches: see EchantillonParoi),
// read again down to its foot at Z -80: it stops again where the tool reaches, so the entity is
// found unchanged and its operations keep their depth, 62 mm from the wall's top (Z 0).
TEST(ParoiPartagee, RecomputedAWallStillStopsWhereTheToolReachesAsHeld) {
  RecalculerLaParoi(kEchantillon, {294.925, -65, 46.0146}, "sample");
}

// The lever's slab end x 210, picked alone, is contoured with the wall y 120 and the shoulder
// y 89.1 its ends run into, down to Z -62 (see LevierDalleX210). Read again from the first face
// its geometry names, the wall y 120, the walk would find the slab's top beside that wall and
// take the band of it over the slab (Z -10..0) for the entity; read from the slab's end, as it was
// picked, it finds the same three walls: the entity is unchanged, 62 mm deep.
TEST(ParoiPartagee, RecomputedTheLeversSlabEndIsReadAgainAsItWasPicked) {
  RecalculerLaParoi(kLevier, {210, 104.55, 40}, "lever");
}

// The shared bracket (bracket.stp): G54 at the part's (0, 60, 0), X along the part's +Z and Z along
// its +Y (Y 60, rotations X 270 and Y 270), the upright's top Z 0 and the base's underside Z -60; a
// block stock 2 mm over it on every side, so its top stands at Z +2. The base's end wall (50, 5,
// 50), 10 high (Z -60..-50), picked alone: the block stands over it up to Z +2, so its contour is
// cut in levels from there down to its foot, 62 mm: the roughing's passes of 5 give 13 levels of
// 62 / 13 = 4.769 (the first at Z -2.769), the finishing's of 10 seven of 8.857. Each level takes
// no more than a pass of the block, whose skin over the wall no operation before cuts. The
// program runs through rs274 to its end.
TEST(ParoiSousBrut, TheBracketsEndWallIsCutInLevelsFromTheBlocksTop) {
  RS274_REQUIRE_OR_SKIP();
  const fs::path pieces = PiecesPartagees();
  if (pieces.empty() || !fs::exists(pieces / "bracket.stp")) GTEST_SKIP() << "no shared parts beside the source tree";
  const fs::path dir = fs::temp_directory_path() / ("real walls bracket " + std::to_string(getpid()));
  const auto fin = ardel_session::Lancer(dir, EquerreSousBloc(pieces, dir));
  ASSERT_TRUE(fin.finie);
  ASSERT_TRUE(fin.normale) << fin.log;
  ASSERT_EQ(fin.code, 0) << fin.erreurs << fin.log;
  EXPECT_EQ(fin.log.find(" | 16 | "), std::string::npos) << fin.log;
  auto d = std::make_shared<ModeleDocument>();
  d->Charger((dir / "essai.Vek").string());
  int contours = 0;
  for (const auto& op : *d->Operations)
    if (op && op->Typoper == 15) {
      ++contours;
      EXPECT_NEAR(op->Profondeur, 62, 1e-6) << op->NomOper;
    }
  EXPECT_EQ(contours, 2);
  const fs::path programme = dir / "essai_F10.ngc";
  ASSERT_TRUE(fs::exists(programme)) << fin.log;
  const auto rep = rs274_check::Check(*d, programme, dir);
  EXPECT_EQ(rep.status, 0) << rep.log;
  EXPECT_TRUE(rep.ended) << rep.log;
  for (const auto& f : rep.faults) ADD_FAILURE() << f;
  // The levels the feeds run at, Z of G54.
  double dz = 0;
  for (const auto& o : *d->Origines)
    if (o && o->Nom == "G54") dz = o->DecalZ * 1000;
  std::set<long> niveaux;
  for (const auto& mv : rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt")))
    if (mv.kind != rs274_check::Motion::Traverse && std::fabs(mv.start.z - mv.end.z) < 1e-6 && mv.end.z - dz < 2)
      niveaux.insert(std::lround((mv.end.z - dz) * 1000));
  ASSERT_FALSE(niveaux.empty());
  EXPECT_EQ(*niveaux.rbegin(), -2769);
  EXPECT_EQ(*niveaux.begin(), -60000);
  for (int k = 1; k <= 13; ++k) EXPECT_TRUE(niveaux.count(std::lround((2 - 62.0 * k / 13) * 1000))) << k;
  if (!HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

namespace {

// The shared bracket's three Ø10 holes through its base (x 0..50, y 0..10): their axes at the
// part's (42.5, 37.01), (42.5, 62.99) and (20, 50) in x and z, G54 X37.01 Y42.5, X62.99 Y42.5 and
// X50 Y20. The block stock is declared as a user may declare it, before the placement: the
// dialog measures it then on the assembly's axes, the part not yet turned, 54 x 64 x 104 (2 mm
// on every side). The hole (47.5, 5, 37.01) picked, the proposal applied to the three holes
// (spot drill, then the Ø10 drill it lacks: "Nouvel outil", the library's FOAC-10 given 60 mm of
// flutes, its row shown by a click once OK has refused it, "Remplacer"), the approach button given
// to both operations, the spot drill given 60 mm
// of flutes through the tree, the phase coded.
std::string EquerreTrous(const fs::path& pieces, const fs::path& dir, const char* approche, bool pointeLongue = true) {
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  fs::copy(pieces / "bracket.stp", dir / "bracket.stp");
  const std::string mode = std::string("Onglet=OPERATION button ") + approche + " ";
  std::ostringstream s;
  s << "new assembly\ninsert component bracket.stp\nname face bracket-1 0.0475 0.005 0.03701 Trou\n"
    << "dialog optSaisie=1 tbX=0 tbY=60 tbZ=0 tbA=270 tbB=270 tbC=0 button bOK\ninsert coordsys\nsave as essai.SLDASM\n"
    << "dialog button bPhase_0 button bOK\ncommand Gestion des Phases\n"
    << "dialog SSTab1=BRUT listComp1=bracket-1 button bBrut_0 tbSurepXm=2 tbSurepXp=2 tbSurepYm=2 tbSurepYp=2 "
    << "tbSurepZm=2 tbSurepZp=2 button bOK\ncommand Gestion des Phases\n"
    << "select coordsys G54\nselect component bracket-1 append\ndialog button bOK\n"
    << "command Mise en place des composants\n"
    << "select face bracket-1 Trou\ndialog button bOK\n"
    << "dialog " << mode << "Onglet=PROCESSUS button bNewOutil button OK click \"flexLop=PERCAGE\" "
    << "\"ListOut=T52  - Foret acier rapide Ø10\" "
    << "button bRemplaceOut " << mode << "button OK\n"
    << "dialog button bFamille_2 \"lSousFamille=Foret acier rapide\" SSTab1=OUTIL button bRequete tbLongUtil=60 button bOK\n"
    << "dialog Text2=FOAC-10 button bOK\ncommand Opérations d'usinage\n";
  if (pointeLongue) s << "dialog SSTab1=OUTIL tbLongUtil=60 button bOK\ncall SnapInOutil ModifierOutil 2\n";
  s << kCoder;
  return s.str();
}

}  // namespace

// The same holes with the spot drill as proposed, 15 mm of flutes: fed through the 50 mm of block
// over the first hole's top (G1 Z-48 from the block's top at Z+2), it is refused, truly. No
// program is written, not even for the operations before it: the box says so after the refusal,
// which names one operation only.
TEST(EquerrePartagee, ItsSpotDrillRefusedUnderTheBlockTheBoxSaysThatNoProgramIsWritten) {
  const fs::path pieces = PiecesPartagees();
  if (pieces.empty() || !fs::exists(pieces / "bracket.stp")) GTEST_SKIP() << "no shared bracket beside the source tree";
  const fs::path dir = fs::temp_directory_path() / ("real walls bracket refused " + std::to_string(getpid()));
  const auto fin = ardel_session::Lancer(dir, EquerreTrous(pieces, dir, "bApproZsecu", false));
  ASSERT_TRUE(fin.finie);
  ASSERT_TRUE(fin.normale) << fin.log;
  ASSERT_EQ(fin.code, 0) << fin.erreurs << fin.log;
  EXPECT_FALSE(fs::exists(dir / "essai_F10.ngc"));
  const std::string refus =
      "box: OPERATION TROU PERCE (1) POINTAGE NON CODEE\r\nL'OUTIL S'ENFONCE DANS LA MATIERE A ENLEVER AU-DELA DE SA "
      "LONGUEUR UTILE\r\nBloc : N";
  const size_t a = fin.log.find(refus);
  ASSERT_NE(a, std::string::npos) << fin.log;
  const size_t b = fin.log.find(" | 48 | ARDEL SW\n", a);
  ASSERT_NE(b, std::string::npos) << fin.log;
  const std::string boite = fin.log.substr(a, b - a);
  EXPECT_NE(boite.find("\r\nHauteur de matière : 50.000 mm (longueur utile : 15.000 mm)\r\n"), std::string::npos) << boite;
  const std::string fin_ =
      "\r\nAucun programme n'est écrit : le codage s'est arrêté là, et aucune opération de la phase n'est codée";
  ASSERT_GE(boite.size(), fin_.size());
  EXPECT_EQ(boite.substr(boite.size() - fin_.size()), fin_) << boite;
  if (!HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

// Each approach mode (the dialog's four buttons): the block stands 50 mm uncut over each hole's
// top (Z-50 to the block's top at Z+2, G54). The block holds the part as placed, x -2..102,
// y -2..52 of G54, whatever axes its dimensions were measured on: taken back from the part's
// highest points, 54 x 64 left it x 48..102, and the spot drill came down on the hole at X37.01
// at rapid, `G0 X37.01 Y42.5 / G0 Z-48`, 50 mm through the block, the drill after it, and the
// check passed it. Now at every hole the spot drill comes down at rapid only to the block's top
// and its clearance, Z4 (3.99 over X37.01 and X62.99, 0.01 off the stock map's nodes 0.1
// apart, where the spot drill's point finds the nearest node 0.01 off its axis), then at its
// plunge feed to R (G1 Z-48, 2 over the hole's top) and spots it to Z-52; the drill comes at
// rapid to R in the column the spot drill fed and drills through, 2 past the base's underside
// with its 118° point: -60 - 2 - 5 / tan 59° = -65.004. The four modes give the same program,
// which runs through rs274 to its end, cuts nothing of the part and sends no rapid into the
// block still uncut.
TEST(EquerrePartagee, ItsHolesUnderTheBlockAreFedThroughItInEveryApproachMode) {
  RS274_REQUIRE_OR_SKIP();
  const fs::path pieces = PiecesPartagees();
  if (pieces.empty() || !fs::exists(pieces / "bracket.stp")) GTEST_SKIP() << "no shared bracket beside the source tree";
  std::vector<std::string> premier;
  const char* const boutons[] = {"bApproZsecu", "bApproXYZ", "bApproZXY", "bAppro3D"};
  for (int mode = 0; mode < 4; ++mode) {
    const char* approche = boutons[mode];
    SCOPED_TRACE(approche);
    const fs::path dir = fs::temp_directory_path() / ("real walls bracket holes " + std::to_string(getpid()));
    const auto fin = ardel_session::Lancer(dir, EquerreTrous(pieces, dir, approche));
    ASSERT_TRUE(fin.finie);
    ASSERT_TRUE(fin.normale) << fin.log;
    ASSERT_EQ(fin.code, 0) << fin.erreurs << fin.log;
    auto d = std::make_shared<ModeleDocument>();
    d->Charger((dir / "essai.Vek").string());
    ASSERT_EQ(d->Operations->Count(), 6);
    for (const auto& op : *d->Operations) EXPECT_EQ(op->Approche, mode) << op->NomOper;
    ASSERT_EQ(d->Outils->Count(), 2);
    for (const auto& o : *d->Outils) EXPECT_EQ(o->LongUtil, 60) << o->Designation;
    for (const auto& c : *d->Composants)
      if (c && c->TypeComposant == 2) {
        EXPECT_EQ(c->DimBrutX, 54);
        EXPECT_EQ(c->DimBrutY, 64);
        EXPECT_EQ(c->DimBrutZ, 104);
      }
    const fs::path programme = dir / "essai_F10.ngc";
    ASSERT_TRUE(fs::exists(programme)) << fin.log;
    const auto rep = rs274_check::Check(*d, programme, dir);
    EXPECT_EQ(rep.status, 0) << rep.log;
    EXPECT_TRUE(rep.ended) << rep.log;
    for (const auto& f : rep.faults) ADD_FAILURE() << f;
    // The machine's frame: G54's axes, shifted by its offset (the part's top at Z 60). The part
    // there: G54 X along its z, Y along its x, Z along its y, from (0, 60, 0).
    double dz = 0;
    for (const auto& o : *d->Origines)
      if (o && o->Nom == "G54") {
        EXPECT_EQ(o->DecalX, 0);
        EXPECT_EQ(o->DecalY, 0);
        dz = o->DecalZ * 1000;
      }
    EXPECT_NEAR(dz, 60, 1e-9);
    gp_Trsf place;
    place.SetValues(0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, (dz - 60) / 1000);
    const TopoDS_Shape piece =
        BRepBuilderAPI_Transform(part_check::ReadStep(dir / "bracket.stp"), place, true).Shape();
    for (const auto& f : part_check::Gouges(*d, dir / "canon.txt", *gouge::CartePiece::DepuisSolide(piece, {})))
      ADD_FAILURE() << f;
    for (const auto& f :
         part_check::RapidsIntoStock(*d, dir / "canon.txt", gouge::CarteBrut::Bloc(-2, -2, 102, 52, dz + 2)))
      ADD_FAILURE() << f;
    std::vector<std::string> blocs;
    for (const auto& b : ardel_session::Blocs(programme))
      if (b.size() > 1 && b[0] == 'N' && b.find(' ') != std::string::npos) blocs.push_back(b.substr(b.find(' ') + 1));
    // Each hole: the spot drill over the block, then fed to R; the drill at rapid to R. The
    // blocks that follow the first move to the hole of each tool.
    const auto t52 = static_cast<size_t>(
        std::find(blocs.begin(), blocs.end(), "T52 M6 (FORET ACIER RAPIDE D10)") - blocs.begin());
    ASSERT_LT(t52, blocs.size());
    auto suite = [&](size_t de, size_t a, const std::string& trou, size_t n) {
      for (size_t k = de; k + n < a; ++k)
        if (blocs[k].rfind("G0 " + trou, 0) == 0) return std::vector<std::string>(blocs.begin() + k + 1, blocs.begin() + k + 1 + n);
      return std::vector<std::string>{};
    };
    for (const char* trou : {"X37.01", "X62.99", "X50"}) {
      const auto pointe = suite(0, t52, trou, 3);
      ASSERT_EQ(pointe.size(), 3u) << trou;
      double z = 0;
      EXPECT_TRUE(pointe[0].rfind("G0 Z", 0) == 0 && ardel_session::Mot(pointe[0], 'Z', z) && z >= 3.99 - 1e-9 && z <= 4)
          << trou << ": " << pointe[0];
      EXPECT_EQ(pointe[1], "G1 Z-48 F48") << trou;
      EXPECT_EQ(pointe[2], "G81 Z-52 R-48 F96") << trou;
      EXPECT_EQ(suite(t52, blocs.size(), trou, 2), (std::vector<std::string>{"G0 Z-48", "G81 Z-65.004 R-48 F72"})) << trou;
    }
    // The same program whatever the mode (its date aside).
    std::vector<std::string> sansDate;
    for (const auto& b : blocs)
      if (b.rfind("(DATE", 0) != 0) sansDate.push_back(b);
    if (premier.empty()) premier = sansDate;
    else EXPECT_EQ(sansDate, premier);
    if (!HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
  }
}

// The lever's slab end x 210 picked alone (its contour stopped at Z -62, where the proposal's Ø10
// reaches as held, 62 mm out of its holder), its tool then given 90 mm out of the holder: read
// again, the contour now comes down further, the entity is recomputed and its animation window
// opens, and stays open. The tree shown under it lists no entity; a command while it is open
// ("Gestion des Phases") is refused without a box and opens nothing. Once the animation window is
// closed the entity is back in the tree and the same command opens the phase dialog.
TEST(LevierPartage, WhileItsRecomputedAnimationIsOpenTheTreeListsNoEntityAndCommandsAreSilent) {
  const fs::path pieces = PiecesPartagees();
  if (pieces.empty()) GTEST_SKIP() << "no shared parts beside the source tree";
  const fs::path dir = fs::temp_directory_path() / ("real walls animation " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  fs::copy(pieces / "lever.stp", dir / "lever.stp");
  std::ostringstream s;
  s << MiseEnPlace(kLevier, {{"Choisie", {210, 104.55, 40}}})
    << "select face lever-1 Choisie\ndialog button bOK\ndialog button OK\ncommand Opérations d'usinage\n"
    << "dialog SSTab1=OUTIL tbLongOutil=90 button bOK\ncall SnapInOutil ModifierOutil 1\n"
    << "call SnapInOper RecalculerEntus 1\ntree\ncommand Gestion des Phases\n"
    << "window DlgSimul button bCancel\ntree\ndialog button bCancel\ncommand Gestion des Phases\n";
  const auto fin = ardel_session::Lancer(dir, s.str());
  ASSERT_TRUE(fin.finie);
  ASSERT_TRUE(fin.normale) << fin.log;
  ASSERT_EQ(fin.code, 0) << fin.erreurs << fin.log;
  const auto entrees = ardel_session::Entries(fin.log);
  auto apres = [&](size_t de, const std::string& debut) {
    for (size_t k = de; k < entrees.size(); ++k)
      if (entrees[k].rfind(debut, 0) == 0) return k;
    return entrees.size();
  };
  // The entity recomputed: no box of its own, the tree drawn while the animation is open.
  const size_t recalcul = apres(0, "call: CorvaneGUI.SnapInOper RecalculerEntus 1");
  ASSERT_LT(recalcul + 1, entrees.size()) << fin.log;
  EXPECT_EQ(entrees[recalcul + 1].rfind("tree: ", 0), 0u) << fin.log;
  const size_t commande = apres(recalcul, "command: Gestion des Phases");
  std::vector<std::string> arbre(entrees.begin() + static_cast<long>(recalcul) + 1,
                                 entrees.begin() + static_cast<long>(commande));
  ASSERT_FALSE(arbre.empty());
  EXPECT_EQ(arbre.back(), "tree:   Entités d'usinage") << fin.log;
  EXPECT_EQ(std::count(arbre.begin(), arbre.end(), "tree:     CONTOUR EXTERIEUR"), 0) << fin.log;
  ASSERT_LT(commande + 2, entrees.size()) << fin.log;
  const size_t fenetre = apres(commande, "window: DlgSimul");
  EXPECT_EQ(fenetre, commande + 1) << fin.log;
  // Closed, the animation gives the tree its entity back and the phase dialog opens.
  EXPECT_EQ(apres(commande, "dialog: DlgProgCN"), apres(fenetre, "dialog: DlgProgCN"));
  EXPECT_LT(apres(fenetre, "dialog: DlgProgCN"), entrees.size()) << fin.log;
  const size_t second = apres(fenetre, "command: Gestion des Phases");
  EXPECT_EQ(entrees[second - 1], "tree:     CONTOUR EXTERIEUR") << fin.log;
  if (!HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

namespace {

// The program of the session in dir run through rs274 to its end, held against the part: its
// cutters by the coding's own check, and each tool whole (flutes, body, holder) as the document
// holds it, its own lengths; the faults in words (none: clean). `niveaux` gets, for each
// operation by its name, the heights (Z of G54, µm) its feeds run level at below the part's top.
std::vector<std::string> TenuEntier(const Montage& m, const fs::path& dir,
                                    std::map<std::string, std::set<long>>& niveaux) {
  std::vector<std::string> fautes;
  ModeleDocument d;
  d.Charger((dir / "essai.Vek").string());
  const fs::path programme = dir / "essai_F10.ngc";
  if (!fs::exists(programme)) return {"no program"};
  const auto rep = rs274_check::Check(d, programme, dir);
  if (rep.status != 0 || !rep.ended) fautes.push_back("rs274 stops: " + rep.log);
  for (const auto& f : rep.faults) fautes.push_back(f);
  double dz = 0;
  const gp_Trsf place = Placement(m, d, dz);
  const TopoDS_Shape placee = BRepBuilderAPI_Transform(part_check::ReadStep(dir / m.fichier), place, true).Shape();
  for (const auto& f : part_check::Gouges(d, dir / "canon.txt", *gouge::CartePiece::DepuisSolide(placee, {})))
    fautes.push_back(f);
  std::map<std::string, held_tool::Operation> operations;
  std::map<std::string, std::string> noms;  // the program's comment naming each operation: its name
  for (const auto& op : *d.Operations) {
    noms["OPERATION " + Majuscules(op->NomEU + " " + op->NomOper)] = op->NomOper;
    for (const auto& t : *d.Outils)
      if (t->IdOutil == op->NumOutil)
        operations["OPERATION " + Majuscules(op->NomEU + " " + op->NomOper)] = {held_tool::Held(held_tool::Of(*t)), 0};
  }
  Bnd_Box boite;
  BRepBndLib::AddOptimal(placee, boite, false, false);
  double x0, y0, z0, x1, y1, z1;
  boite.Get(x0, y0, z0, x1, y1, z1);
  held_tool::HeightMap piece(x0 * 1000 - 40, y0 * 1000 - 40, x1 * 1000 + 40, y1 * 1000 + 40, 0.25);
  piece.AddSolid(placee, 1000);
  for (const auto& f : held_tool::Check(held_tool::ProgramMoves(dir / "canon.txt", programme), operations, piece, nullptr))
    fautes.push_back(held_tool::Describe(f, 0, 0, dz));
  for (const auto& mv : rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt")))
    if (mv.kind == rs274_check::Motion::Feed && std::fabs(mv.start.z - mv.end.z) < 1e-6 && mv.end.z - dz < 0) {
      const auto nom = noms.find(mv.operation);
      niveaux[nom == noms.end() ? mv.operation : nom->second].insert(std::lround((mv.end.z - dz) * 1000));
    }
  return fautes;
}

// The levels (Z of G54, µm) of the lever's slab end cut from its top down to its foot, Z -80: the
// roughing's passes of 5 in 16 levels, Z -5 to -80; the finishing's of 10 in 8, Z -10 to -80.
std::map<std::string, std::set<long>> NiveauxDuLevier() {
  std::map<std::string, std::set<long>> n;
  for (int k = 1; k <= 16; ++k) n["CONTOUR EBAUCHE"].insert(-5000L * k);
  for (int k = 1; k <= 8; ++k) n["CONTOUR FINITION"].insert(-10000L * k);
  return n;
}

// A program's blocks but its date.
std::vector<std::string> SansDate(const fs::path& programme) {
  std::vector<std::string> blocs;
  for (const auto& b : ardel_session::Blocs(programme))
    if (b.find("(DATE") == std::string::npos) blocs.push_back(b);
  return blocs;
}

}  // namespace

// The lever's slab end x 210 picked alone is cut down to Z -62, where the proposal's Ø10 reaches
// as held, and the box says that a tool 80 mm out of its holder reaches the foot (see kTenuAZ0).
// Done as it says: its operations opened again one after the other, each given a new FM2T-10
// 90 mm out of its holder ("Nouvel outil", "Remplacer") and the depth 80 (box 8), OK.
//  - Opened again, the depth shows counted from the wall's foot: Cancel leaves the stored
//    operations as they were (62 deep, the profile 62 high).
//  - The first OK (the roughing on the new tool, the finishing still on the 62 mm one): the
//    finishing's tool still stops the wall at Z -62, and the box says so; the roughing's typed 80
//    is cut from the wall's top down to that stop.
//  - The second OK: both tools 90 out, whose nose (Ø16) stands at 90 over the tip, reach the foot
//    (0 - 90 = -90 < -80): no box; the contour is read down to its foot, Z -80, 80 high, and
//    each operation cuts its 80 from the top: the roughing in 16 levels of 5 (Z -5 to -80), the
//    finishing in 8 of 10 (Z -10 to -80), its profile 80 high beside its depth 80.
// The program runs through rs274 to its end, its cutters clear of the part and each tool, held
// whole as the document holds it (its nose's bottom 10 over the part's top at the deepest level),
// clear too. "Recalculer" reads the contour again from its faces: the same program.
TEST(ParoiPartagee, TheLeversSlabEndGivenAToolThatReachesItsFootIsCutDownToIt) {
  RS274_REQUIRE_OR_SKIP();
  const fs::path pieces = PiecesPartagees();
  if (pieces.empty()) GTEST_SKIP() << "no shared parts beside the source tree";
  const fs::path dir = fs::temp_directory_path() / ("real walls longer tool " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  fs::copy(pieces / "lever.stp", dir / "lever.stp");
  auto lancer = [&](const std::string& script) {
    const auto fin = ardel_session::Lancer(dir, script);
    EXPECT_TRUE(fin.finie && fin.normale && fin.code == 0) << fin.erreurs << fin.log;
    EXPECT_EQ(fin.log.find(" | 16 | "), std::string::npos) << fin.log;
    return fin.log;
  };
  auto compter = [](const std::string& log, const std::string& texte) {
    size_t n = 0;
    for (size_t p = log.find(texte); p != std::string::npos; p = log.find(texte, p + 1)) ++n;
    return n;
  };
  std::ostringstream s;
  s << MiseEnPlace(kLevier, {{"Choisie", {210, 104.55, 40}}})
    << "select face lever-1 Choisie\ndialog button bOK\ndialog button OK\ncommand Opérations d'usinage\n" << kCoder;
  EXPECT_EQ(compter(lancer(s.str()), kTenuAZ0), 1u);
  auto profondeurs = [&](double profondeur, double profil, double sortie) {
    ModeleDocument d;
    d.Charger((dir / "essai.Vek").string());
    ASSERT_EQ(d.Operations->Count(), 2);
    for (const auto& op : *d.Operations) {
      EXPECT_NEAR(op->Profondeur, profondeur, 1e-3) << op->NomOper;
      EXPECT_NEAR(op->ProfFilet, profil, 1e-3) << op->NomOper;
      for (const auto& t : *d.Outils)
        if (t->IdOutil == op->NumOutil) EXPECT_EQ(t->LongOutil, sortie) << op->NomOper;
    }
  };
  profondeurs(62, 62, 62);

  lancer("open essai.SLDASM\ndialog tbVal_8=70 button Annuler\ncall SnapInOper ModifierOper 1\nsave\n");
  profondeurs(62, 62, 62);

  const std::string outil = "\"ListOut=T4   - Fraise 2 tailles Ø10\" button bRemplaceOut Onglet=OPERATION tbVal_8=80 button OK\n";
  const std::string log = lancer(
      "open essai.SLDASM\ndialog Onglet=PROCESSUS button bNewOutil " + outil +
      "dialog \"lSousFamille=Fraise 2 tailles\" SSTab1=OUTIL button bRequete tbLongOutil=90 button bOK\n"
      "dialog Text2=FM2T-10 button bOK\ncall SnapInOper ModifierOper 1\n"
      "dialog Onglet=PROCESSUS " + outil + "call SnapInOper ModifierOper 2\nsave\n" + kCoder);
  EXPECT_EQ(compter(log, "PAROI USINEE AU-DESSUS DE SON PIED"), 1u) << log;
  EXPECT_LT(log.find(kTenuAZ0), log.find("ModifierOper 2")) << log;
  profondeurs(80, 80, 90);
  std::map<std::string, std::set<long>> niveaux;
  for (const auto& f : TenuEntier(kLevier, dir, niveaux)) ADD_FAILURE() << f;
  EXPECT_EQ(niveaux, NiveauxDuLevier());
  const auto programme = SansDate(dir / "essai_F10.ngc");

  lancer("open essai.SLDASM\ncall SnapInOper RecalculerTout 0\nsave\n" + std::string(kCoder));
  profondeurs(80, 80, 90);
  EXPECT_EQ(SansDate(dir / "essai_F10.ngc"), programme);
  if (!HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

// The same slab end stopped at Z -62, then its tool itself given the 80 mm out of its holder the
// box names, from the tree ("Modifier l'outil"), and every entity computed again
// ("Recalculer"): read from its faces down to its foot, the contour is no longer stopped (the
// nose's bottom at 80 over the tip stands on the part's top, Z 0, when the tip is at -80), and
// no box says so; both operations cut their 80 from the top, the profile 80 high beside the
// depth 80, and the program, coded after, runs through rs274 with the whole tool held clear.
TEST(ParoiPartagee, TheLeversSlabEndRecomputedWithItsToolLengthenedIsCutDownToItsFoot) {
  RS274_REQUIRE_OR_SKIP();
  const fs::path pieces = PiecesPartagees();
  if (pieces.empty()) GTEST_SKIP() << "no shared parts beside the source tree";
  const fs::path dir = fs::temp_directory_path() / ("real walls tool lengthened " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  fs::copy(pieces / "lever.stp", dir / "lever.stp");
  std::ostringstream s;
  s << MiseEnPlace(kLevier, {{"Choisie", {210, 104.55, 40}}})
    << "select face lever-1 Choisie\ndialog button bOK\ndialog button OK\ncommand Opérations d'usinage\nsave\n";
  const auto fin = ardel_session::Lancer(dir, s.str());
  ASSERT_TRUE(fin.finie && fin.normale && fin.code == 0) << fin.erreurs << fin.log;
  EXPECT_NE(fin.log.find(kTenuAZ0), std::string::npos) << fin.log;
  const auto recalcul = ardel_session::Lancer(
      dir, "open essai.SLDASM\ndialog SSTab1=OUTIL tbLongOutil=80 button bOK\ncall SnapInOutil ModifierOutil 1\n"
           "call SnapInOper RecalculerTout 0\nsave\n");
  ASSERT_TRUE(recalcul.finie && recalcul.normale && recalcul.code == 0) << recalcul.erreurs << recalcul.log;
  EXPECT_EQ(recalcul.log.find("PAROI USINEE"), std::string::npos) << recalcul.log;
  EXPECT_NE(recalcul.log.find("1 entité(s) d'usinage modifiée(s)"), std::string::npos) << recalcul.log;
  {
    ModeleDocument d;
    d.Charger((dir / "essai.Vek").string());
    ASSERT_EQ(d.Operations->Count(), 2);
    for (const auto& op : *d.Operations) {
      EXPECT_NEAR(op->Profondeur, 80, 1e-3) << op->NomOper;
      EXPECT_NEAR(op->ProfFilet, 80, 1e-3) << op->NomOper;
    }
  }
  const auto code = ardel_session::Lancer(dir, std::string("open essai.SLDASM\n") + kCoder);
  ASSERT_TRUE(code.finie && code.normale && code.code == 0) << code.erreurs << code.log;
  std::map<std::string, std::set<long>> niveaux;
  for (const auto& f : TenuEntier(kLevier, dir, niveaux)) ADD_FAILURE() << f;
  EXPECT_EQ(niveaux, NiveauxDuLevier());
  if (!HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}

// The same slab end, done as the box says in the proposal's own dialog, before its OK: a new
// FM2T-10 90 mm out of its holder ("Nouvel outil"), given to the roughing and to the finishing
// ("Remplacer", each row clicked in the list), the depth 80 in box 8 of each. The box came when
// the proposal was loaded, with its tool; OK stops the contour where the rows' tools then reach:
// nowhere above the foot, so no box, and the program cuts the wall from Z -5 down to its foot,
// Z -80, with the one tool 90 mm out, which runs through rs274 held whole clear of the part.
TEST(ParoiPartagee, TheLeversSlabEndGivenALongerToolBeforeItsFirstOkIsCutDownToItsFoot) {
  RS274_REQUIRE_OR_SKIP();
  const fs::path pieces = PiecesPartagees();
  if (pieces.empty()) GTEST_SKIP() << "no shared parts beside the source tree";
  const fs::path dir = fs::temp_directory_path() / ("real walls longer tool first " + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  fs::copy(pieces / "lever.stp", dir / "lever.stp");
  const std::string outil = "\"ListOut=T4   - Fraise 2 tailles Ø10\" button bRemplaceOut Onglet=OPERATION tbVal_8=80 ";
  std::ostringstream s;
  s << MiseEnPlace(kLevier, {{"Choisie", {210, 104.55, 40}}}) << "select face lever-1 Choisie\ndialog button bOK\n"
    << "dialog Onglet=PROCESSUS button bNewOutil " << outil << "Onglet=PROCESSUS click \"flexLop=CONTOUR FINITION\" "
    << outil << "button OK\n"
    << "dialog \"lSousFamille=Fraise 2 tailles\" SSTab1=OUTIL button bRequete tbLongOutil=90 button bOK\n"
    << "dialog Text2=FM2T-10 button bOK\ncommand Opérations d'usinage\n" << kCoder;
  const auto fin = ardel_session::Lancer(dir, s.str());
  ASSERT_TRUE(fin.finie && fin.normale && fin.code == 0) << fin.erreurs << fin.log;
  EXPECT_EQ(fin.log.find(" | 16 | "), std::string::npos) << fin.log;
  const size_t boite = fin.log.find(kTenuAZ0);
  EXPECT_NE(boite, std::string::npos) << fin.log;
  EXPECT_EQ(fin.log.find("PAROI USINEE", boite + 1), std::string::npos) << fin.log;
  {
    ModeleDocument d;
    d.Charger((dir / "essai.Vek").string());
    ASSERT_EQ(d.Outils->Count(), 1);
    EXPECT_EQ(d.Outils->Item(1)->LongOutil, 90);
    ASSERT_EQ(d.Operations->Count(), 2);
    for (const auto& op : *d.Operations) {
      EXPECT_NEAR(op->Profondeur, 80, 1e-3) << op->NomOper;
      EXPECT_NEAR(op->ProfFilet, 80, 1e-3) << op->NomOper;
    }
  }
  std::map<std::string, std::set<long>> niveaux;
  for (const auto& f : TenuEntier(kLevier, dir, niveaux)) ADD_FAILURE() << f;
  EXPECT_EQ(niveaux, NiveauxDuLevier());
  if (!HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
}
