// Turned parts of our own taken against the bar as it stands, through ardel's scripted session as
// a turner does it in the window: a bore in a solid bar, a finishing alone, a roughing added by
// hand and opened again, a small shaft picked at different faces, a phase without its bar. Each
// program written is run through rs274 as a lathe runs it, to its end, and held against the
// part's section and the bar.
#include <gtest/gtest.h>
#include <unistd.h>


#include <TopoDS_Shape.hxx>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/tests/ardel_session.h"
#include "app/tests/rs274_check.h"
#include "app/tests/rs274_tour.h"
#include "app/tests/turning_hold.h"
#include "app/tests/user_parts.h"
#include "model/modele.h"

namespace fs = std::filesystem;

namespace {

using ardel_session::Num;
using ardel_session::Read;

using Polygone = std::vector<std::array<double, 2>>;

// The boxes the session showed, each as its log writes it (its text).
std::vector<std::string> Boites(const std::string& log) {
  std::vector<std::string> out;
  for (size_t at = log.find("box: "); at != std::string::npos; at = log.find("box: ", at + 1))
    out.push_back(log.substr(at + 5, log.find(" | ", at) - at - 5));
  return out;
}

struct Issue {
  ardel_session::Fin fin;
  fs::path dir, programme;
};

// The part (its polygon revolved about Z, the front face at Z0) written as nom.step, the script
// run in a folder of its own.
Issue Lancer(const std::string& nom, const std::string& cas, const Polygone& piece, const std::string& script) {
  Issue r;
  r.dir = fs::temp_directory_path() / ("turning bar " + cas + " " + std::to_string(getpid()));
  fs::remove_all(r.dir);
  fs::create_directories(r.dir / "config");
  userparts::WriteStep(userparts::Turned(piece), (r.dir / (nom + ".step")).string());
  r.fin = ardel_session::Lancer(r.dir, script);
  r.programme = r.dir / (nom + "_T10.nc");
  return r;
}

// The installation as a shop that keeps its turning tools alone sees it: the build's, its tool
// libraries but the turning one left out (the tool dialog then opens on it). Made of links in
// dir/install.
fs::path InstallationTournage(const fs::path& dir) {
  const fs::path dist = ARDEL_DIST_DIR, install = dir / "install";
  fs::create_directories(install / "User" / "BiblioOutil");
  for (const auto& e : fs::directory_iterator(dist))
    if (e.path().filename() != "User") fs::create_directory_symlink(e.path(), install / e.path().filename());
  for (const auto& e : fs::directory_iterator(dist / "User")) {
    if (e.path().filename() == "BiblioOutil") continue;
    if (e.is_directory()) fs::create_directory_symlink(e.path(), install / "User" / e.path().filename());
    else fs::create_symlink(e.path(), install / "User" / e.path().filename());
  }
  fs::create_symlink(dist / "User" / "BiblioOutil" / "Tournage.mdb", install / "User" / "BiblioOutil" / "Tournage.mdb");
  return install;
}

// The script run in dir as ardel_session::Lancer runs it, on the installation given.
ardel_session::Fin LancerDans(const fs::path& dir, const fs::path& install, const std::string& script) {
  {
    std::ofstream f(dir / "session.txt", std::ios::binary);
    f << script;
  }
  return ardel_session::LancerSur(dir, install);
}

// The opening of a turning session: the part inserted, its axis named by the face at (rAxe,
// zAxe), the coordinate system on its front face, the phase, the placement; the bar (surepRayon
// over the part on the radius, 1 in front) declared unless `barre` is false.
std::string Debut(const std::string& nom, double rAxe, double zAxe, double surepRayon, bool barre,
                  const std::vector<std::pair<std::string, std::array<double, 2>>>& faces, double surepFace = 1) {
  const std::string comp = nom + "-1";
  std::ostringstream s;
  s << "new assembly\ninsert component " << nom << ".step\n"
    << "name face " << comp << " " << Num(rAxe / 1000) << " 0 " << Num(zAxe / 1000) << " Axe\n";
  for (const auto& [n, p] : faces) s << "name face " << comp << " " << Num(p[0] / 1000) << " 0 " << Num(p[1] / 1000) << " " << n << "\n";
  s << "select face " << comp << " Axe\n"
    << "dialog optAxe=1 \"cbExtremite=Face d'extrémité (0, 0, 0)\" button bOK\ninsert coordsys\n"
    << "save as " << nom << ".SLDASM\n"
    << "dialog button bPhase_1 button bOK\ncommand Gestion des Phases\n"
    << "select coordsys G54\nselect component " << comp << " append\ndialog button bOK\n"
    << "command Mise en place des composants\n";
  if (barre)
    s << "dialog SSTab1=BRUT listComp1=" << comp << " button bBrut_1 tbSurepYm=" << Num(surepRayon)
      << " tbSurepZp=" << Num(surepFace) << " button bOK\ncommand Gestion des Phases\n";
  return s.str();
}

const char* const kCoder = "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\ncommand Gestion des Phases\nsave\n";

// The program run through rs274 as a lathe runs it, to its end: its motions, or the failure.
std::vector<rs274_tour::Mouvement> Rs274(const Issue& r, std::string& faute) {
  const std::string stem = r.programme.stem().string();
  return turning_hold::Rs274(r.dir, r.programme, r.dir / (stem.substr(0, stem.rfind('_')) + ".Vek"), faute);
}

using turning_hold::Tenir;

}  // namespace

namespace {

// A pulley of our own: a disc Ø415 60 thick, bored Ø60, with a ring recess 10 deep in its front
// face from Ø200 to Ø355.
const Polygone kPoulie = {{30, 0}, {100, 0}, {100, -10}, {177.5, -10}, {177.5, 0}, {207.5, 0}, {207.5, -60}, {30, -60}};

// The pulley's session: the rim's front face picked and faced as proposed (its tool T1, the
// turning and facing tool), then the rim's Ø415 picked, which has no template: the operations
// `nouvelles` added by hand on T1 (each "Ebauche" given the radial clearance and depth of cut),
// on a bar `surep` over the Ø415 on the radius; the roughing then opened again and confirmed as
// it stands `rouvertures` times; the phase coded.
std::string ScriptPoulie(double surep, const std::vector<std::string>& nouvelles, double garde, double passe,
                         int rouvertures) {
  std::ostringstream s;
  s << Debut("poulie", 207.5, -30, surep, true, {{"Face", {190, 0}}})
    << "select face poulie-1 Face\ndialog button bOK\ndialog button OK\ncommand Opérations d'usinage\n"
    << "select face poulie-1 Axe\ndialog button bOK\nanswer yes\ndialog Onglet=PROCESSUS button bOpSup";
  for (const auto& n : nouvelles) {
    s << " ListNewOPer=" << n << " button bNewOper \"ListOut=T1   - OUTIL CHARIOTER-DRESSER\" button bRemplaceOut";
    if (n == "Ebauche") s << " Onglet=OPERATION tbPara_0=" << Num(garde) << " tbPara_1=2 tbPara_2=" << Num(passe) << " tbPara_4=0.3";
  }
  s << " button OK\ncommand Opérations d'usinage\n";
  for (int k = 0; k < rouvertures; ++k) s << "dialog button OK\ncall SnapInOper ModifierOper 2\n";
  s << kCoder;
  return s.str();
}

// The pulley's rim alone on a bar `surep` over it on the radius: picked, its proposal left
// empty, a finishing added by hand on the library's "Outil à charioter-dresser CNMG 12" (made
// with "Nouvel outil": its record's maximum depth of cut 3, or `apMaxi` typed over it in the tool's
// dialog when given); then, when `surepApres` is given, the bar declared again that far over the
// rim; the phase coded.
std::string ScriptPouliePlaquette(double surep, double surepApres, double apMaxi = 0) {
  std::ostringstream s;
  s << Debut("poulie", 207.5, -30, surep, true, {})
    << "select face poulie-1 Axe\ndialog button bOK\nanswer yes\ndialog Onglet=PROCESSUS button bOpSup button bNewOutil"
    << " ListNewOPer=Finition button bNewOper \"ListOut=T1   - Outil à charioter-dresser CNMG 12\" button bRemplaceOut"
    << " button OK\n"
    << "dialog button bFamille_7 \"lSousFamille=Outil à charioter-dresser\" SSTab1=OUTIL"
    << (apMaxi > 0 ? " tbApMaxi=" + Num(apMaxi) : std::string()) << " button bOK\n"
    << "command Opérations d'usinage\n";
  if (surepApres > 0)
    s << "dialog SSTab1=BRUT listComp1=poulie-1 button bBrut_1 tbSurepYm=" << Num(surepApres)
      << " tbSurepZp=1 button bOK\ncommand Gestion des Phases\n";
  s << kCoder;
  return s.str();
}


}  // namespace

// A roughing of the pulley's rim added by hand, radial clearance 1 and depth of cut 2, on the
// Ø419 bar (209.5 on the radius): its first pass, where its cycle starts, stands 1 over the bar
// (G0 X421: its stock outline raised to 209.5 + 1 + 2 = 212.5 so that the first pass, one depth of
// cut under it, clears the bar). Opened and confirmed untouched twice, it keeps the clearance
// typed (1, not the 212.5 - 207.5 = 5 the raise made of it, which the next computation counted
// over the bar: 209.5 + 5 = 214.5, G0 X425) and starts at X421 still; its cycle's contour rises
// at the profile's end to the stock outline it was computed with (X425). The program runs
// through rs274 to its end, no motion in the pulley nor any rapid in the bar its moves left.
TEST(TournageBarre, AHandAddedRoughingOpenedAgainKeepsItsClearanceAndItsStart) {
  RS274_REQUIRE_OR_SKIP();
  for (const int rouvertures : {0, 2}) {
    SCOPED_TRACE(std::to_string(rouvertures) + " openings");
    const auto r = Lancer("poulie", "garde " + std::to_string(rouvertures), kPoulie,
                          ScriptPoulie(2, {"Ebauche"}, 1, 2, rouvertures));
    ASSERT_TRUE(r.fin.finie && r.fin.normale && r.fin.code == 0) << r.fin.erreurs << r.fin.log;
    for (const auto& b : Boites(r.fin.log)) EXPECT_EQ(b.find("NON CODEE"), std::string::npos) << b;
    ASSERT_TRUE(fs::exists(r.programme)) << r.fin.log;
    auto d = std::make_shared<ModeleDocument>();
    d->Charger((r.dir / "poulie.Vek").string());
    int ebauches = 0;
    for (const auto& op : *d->Operations)
      if (op->Typoper == 110) {
        ++ebauches;
        EXPECT_NEAR(op->GardeAccoste, 1, 1e-9);
      }
    EXPECT_EQ(ebauches, 1);
    const std::string texte = Read(r.programme);
    const size_t cycle = texte.find(" G71 U");
    ASSERT_NE(cycle, std::string::npos) << texte;
    const size_t debut = texte.rfind("\r\nN", texte.rfind("\r\nN", cycle) - 1);
    EXPECT_NE(texte.substr(debut, cycle - debut).find(" G0 X421 Z"), std::string::npos) << texte;
    // The contour's last block, Q of the cycle, rises to the stock outline: X 2 x 212.5 = 425.
    const size_t q = texte.find("Q", cycle);
    ASSERT_NE(q, std::string::npos) << texte;
    const std::string fin = "\r\nN" + texte.substr(q + 1, texte.find_first_not_of("0123456789", q + 1) - q - 1) + " ";
    const size_t bloc = texte.find(fin, cycle);
    ASSERT_NE(bloc, std::string::npos) << texte;
    EXPECT_EQ(texte.substr(bloc + fin.size(), texte.find("\r\n", bloc + 2) - bloc - fin.size()), "X425") << texte;
    std::string faute;
    const auto mouvements = Rs274(r, faute);
    EXPECT_EQ(faute, "");
    for (const auto& f : Tenir(mouvements, kPoulie, 209.5, 1, -60)) ADD_FAILURE() << f;
    if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
  }
}

// The pulley's rim given a finishing alone, no roughing, on T1 (the facing's tool, whose record
// gives no maximum depth of cut): a finishing takes the bar nothing roughed up to 1, and 0.1 more.
// - On a bar 5 over the rim on the radius (Ø425): the finishing would turn Ø425 down to Ø415 in
//   one pass, 5 deep along the rim (from Z-4, 5 behind the bar's face, the bar stands 5 over it on
//   every side). Refused when the operation is accepted, saying to rough it first; coding leaves
//   it out and says so. The facing's program runs through rs274 to its end, clear of the pulley
//   and of the bar it has not cut.
// - Accepted on a bar 1 over (1 for 1.1), the bar then declared 1.2 over (Ø417.4: the facing,
//   computed from Ø417, still starts outside it at X419): coding refuses the finishing, 1.2 for
//   1.1, in the same words, and writes nothing.
TEST(TournageBarre, AFinishingAloneOnABarNothingRoughedIsRefusedAtOkAndAtCoding) {
  RS274_REQUIRE_OR_SKIP();
  {
    const auto r = Lancer("poulie", "finition seule", kPoulie, ScriptPoulie(5, {"Finition"}, 0, 0, 0));
    ASSERT_TRUE(r.fin.finie && r.fin.normale && r.fin.code == 0) << r.fin.erreurs << r.fin.log;
    const std::string ok = "OPERATION FILETAGE Finition NON TRAITEE\r\nFINITION DANS LA BARRE NON EBAUCHEE\r\n"
                           "Profondeur : 5.000 mm\r\nPosition : X 415 Z -4\r\nLa finition prend la barre sur 5.000 mm "
                           "en une passe, pour 1.100 mm admis (la surépaisseur laissée par l'ébauche, ou sans ébauche "
                           "celle de la barre jusqu'à 1 mm) : ébaucher ce profil avant de le finir";
    EXPECT_NE(r.fin.log.find("box: " + ok), std::string::npos) << r.fin.log;
    EXPECT_NE(r.fin.log.find("box: OPERATIONS NON CODEES (TRAJECTOIRE EN ERREUR) :\r\nFILETAGE Finition\r\n"),
              std::string::npos)
        << r.fin.log;
    ASSERT_TRUE(fs::exists(r.programme)) << r.fin.log;
    const std::string texte = Read(r.programme);
    EXPECT_EQ(texte.find("Finition"), std::string::npos) << texte;
    EXPECT_EQ(texte.find("FINITION"), std::string::npos) << texte;
    std::string faute;
    const auto mouvements = Rs274(r, faute);
    EXPECT_EQ(faute, "");
    for (const auto& f : Tenir(mouvements, kPoulie, 212.5, 1, -60)) ADD_FAILURE() << f;
    if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
  }
  {
    std::string script = ScriptPoulie(1, {"Finition"}, 0, 0, 0);
    const size_t code = script.find(kCoder);
    ASSERT_NE(code, std::string::npos);
    script.insert(code, "dialog SSTab1=BRUT listComp1=poulie-1 button bBrut_1 tbSurepYm=1.2 tbSurepZp=1 button bOK\n"
                        "command Gestion des Phases\n");
    const auto r = Lancer("poulie", "finition seule codee", kPoulie, script);
    ASSERT_TRUE(r.fin.finie && r.fin.normale && r.fin.code == 0) << r.fin.erreurs << r.fin.log;
    EXPECT_EQ(r.fin.log.find("NON TRAITEE"), std::string::npos) << r.fin.log;
    const size_t a = r.fin.log.find("box: OPERATION FILETAGE Finition NON CODEE\r\nFINITION DANS LA BARRE NON EBAUCHEE\r\n");
    ASSERT_NE(a, std::string::npos) << r.fin.log;
    const std::string boite = r.fin.log.substr(a, r.fin.log.find(" | ", a) - a);
    EXPECT_NE(boite.find("\r\nProfondeur : 1.200 mm\r\n"), std::string::npos) << boite;
    EXPECT_NE(boite.find("La finition prend la barre sur 1.200 mm en une passe, pour 1.100 mm admis (la surépaisseur "
                         "laissée par l'ébauche, ou sans ébauche celle de la barre jusqu'à 1 mm) : ébaucher ce profil "
                         "avant de le finir"),
              std::string::npos)
        << boite;
    EXPECT_FALSE(fs::exists(r.programme));
    if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
  }
}

// The pulley's rim alone finished on the library's CNMG 12, whose record gives a maximum depth of
// cut of 3: a finishing takes the bar nothing roughed up to 3, and 0.1 more.
// - On a bar 1.5 over the rim (Ø418): 1.5 for 1.6, coded, from in front of the bar's face down the
//   rim to Z-60; the program runs through rs274 as a lathe to its end, clear of the pulley and of
//   the bar.
// - On a bar 3.2 over (Ø421.4): 3.2 for 3.1, refused when the operation is accepted, naming the
//   tool's depth of cut; coding leaves it out.
// - Accepted on the bar 1.5 over, the bar then declared 3.2 over: refused at coding, the same words.
TEST(TournageBarre, AFinishingAloneOnTheCnmg12TakesTheBarUpToItsDepthOfCut) {
  RS274_REQUIRE_OR_SKIP();
  // Its deepest first where the bar stands its full 3.2 over the rim: 3.2 behind the bar's face
  // at Z1, Z-2.2.
  const std::string refus = "FINITION DANS LA BARRE NON EBAUCHEE\r\n";
  const std::string ou = "Profondeur : 3.200 mm\r\nPosition : X 415 Z -2.2\r\n";
  const std::string pourquoi = "La finition prend la barre sur 3.200 mm en une passe, pour 3.100 mm admis (la "
                               "surépaisseur laissée par l'ébauche, ou sans ébauche celle de la barre jusqu'à 3 mm, la "
                               "profondeur de passe maxi de l'outil) : ébaucher ce profil avant de le finir";
  struct Cas {
    const char* nom;
    double surep, surepApres;
  };
  for (const Cas& c : {Cas{"cnmg 1.5", 1.5, 0}, Cas{"cnmg 3.2", 3.2, 0}, Cas{"cnmg 1.5 puis 3.2", 1.5, 3.2}}) {
    SCOPED_TRACE(c.nom);
    Issue r = Lancer("poulie", c.nom, kPoulie, "");
    r.fin = LancerDans(r.dir, InstallationTournage(r.dir), ScriptPouliePlaquette(c.surep, c.surepApres));
    ASSERT_TRUE(r.fin.finie && r.fin.normale && r.fin.code == 0) << r.fin.erreurs << r.fin.log;
    auto d = std::make_shared<ModeleDocument>();
    d->Charger((r.dir / "poulie.Vek").string());
    ASSERT_EQ(d->Outils->Count(), 1);
    EXPECT_EQ(d->Outils->Item(1)->Designation, "Outil à charioter-dresser CNMG 12");
    EXPECT_EQ(d->Outils->Item(1)->ApMaxi, 3);
    if (c.surep == 1.5 && c.surepApres == 0) {
      EXPECT_EQ(r.fin.log.find("NON TRAITEE"), std::string::npos) << r.fin.log;
      EXPECT_EQ(r.fin.log.find("NON CODEE"), std::string::npos) << r.fin.log;
      ASSERT_TRUE(fs::exists(r.programme)) << r.fin.log;
      const std::string texte = Read(r.programme);
      EXPECT_NE(texte.find("N130 G1 X415 F"), std::string::npos) << texte;
      EXPECT_NE(texte.find("N140 Z-60\r\n"), std::string::npos) << texte;
      std::string faute;
      const auto mouvements = Rs274(r, faute);
      EXPECT_EQ(faute, "");
      EXPECT_GT(mouvements.size(), 3u);
      for (const auto& f : Tenir(mouvements, kPoulie, 209, 1, -60)) ADD_FAILURE() << f;
    } else if (c.surepApres == 0) {
      const size_t a = r.fin.log.find("box: OPERATION FILETAGE Finition NON TRAITEE\r\n" + refus + ou + pourquoi);
      EXPECT_NE(a, std::string::npos) << r.fin.log;
      EXPECT_NE(r.fin.log.find("OPERATIONS NON CODEES (TRAJECTOIRE EN ERREUR) :\r\nFILETAGE Finition\r\n"),
                std::string::npos)
          << r.fin.log;
      EXPECT_FALSE(fs::exists(r.programme));
    } else {
      EXPECT_EQ(r.fin.log.find("NON TRAITEE"), std::string::npos) << r.fin.log;
      // Its block named as the program would write it.
      const size_t a = r.fin.log.find("box: OPERATION FILETAGE Finition NON CODEE\r\n" + refus + "Bloc : N140 Z-60\r\n" +
                                      ou + pourquoi);
      EXPECT_NE(a, std::string::npos) << r.fin.log;
      EXPECT_FALSE(fs::exists(r.programme));
    }
    if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
  }
}

namespace {

// The pulley with its rim's front edge chamfered 2 x 45° (Ø411 at its face).
const Polygone kPoulieChanfreinee = {{30, 0},      {100, 0},       {100, -10}, {177.5, -10}, {177.5, 0},
                                     {205.5, 0}, {207.5, -2}, {207.5, -60}, {30, -60}};

}  // namespace

// A finishing alone takes the bar nothing roughed up to its tool's own maximum depth of cut, and
// 0.1 more, however the bar stands over the part:
// - The chamfered pulley's rim on a bar 1.5 over it (Ø418), finished on the CNMG 12 as shipped
//   (its 3): over the chamfer's corner the bar stands deeper than its 1.5 on the radius, and
//   well within 3.1: accepted and coded; the program runs through rs274 as a lathe to its end,
//   clear of the pulley and of the bar.
// - The plain pulley's rim on a bar 0.8 over (Ø416.6), the CNMG 12 given a maximum depth of cut
//   of 0.5: its finishing takes 0.8 where the bar stands its full 0.8 over the rim (0.8 behind
//   the bar's face at Z1: Z0.2), for 0.5 + 0.1 = 0.6 admitted: refused when it is accepted,
//   naming the tool's 0.5 (not the 1 mm of a tool that gives none); coding leaves it out.
TEST(TournageBarre, AFinishingAlonesLimitIsItsToolsDepthOfCutWhateverTheBarOverThePart) {
  RS274_REQUIRE_OR_SKIP();
  {
    Issue r = Lancer("poulie", "chanfrein cnmg", kPoulieChanfreinee, "");
    r.fin = LancerDans(r.dir, InstallationTournage(r.dir), ScriptPouliePlaquette(1.5, 0));
    ASSERT_TRUE(r.fin.finie && r.fin.normale && r.fin.code == 0) << r.fin.erreurs << r.fin.log;
    EXPECT_EQ(r.fin.log.find("NON TRAITEE"), std::string::npos) << r.fin.log;
    EXPECT_EQ(r.fin.log.find("NON CODEE"), std::string::npos) << r.fin.log;
    ASSERT_TRUE(fs::exists(r.programme)) << r.fin.log;
    std::string faute;
    const auto mouvements = Rs274(r, faute);
    EXPECT_EQ(faute, "");
    EXPECT_GT(mouvements.size(), 3u);
    for (const auto& f : Tenir(mouvements, kPoulieChanfreinee, 209, 1, -60)) ADD_FAILURE() << f;
    if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
  }
  {
    Issue r = Lancer("poulie", "cnmg passe 0.5", kPoulie, "");
    r.fin = LancerDans(r.dir, InstallationTournage(r.dir), ScriptPouliePlaquette(0.8, 0, 0.5));
    ASSERT_TRUE(r.fin.finie && r.fin.normale && r.fin.code == 0) << r.fin.erreurs << r.fin.log;
    auto d = std::make_shared<ModeleDocument>();
    d->Charger((r.dir / "poulie.Vek").string());
    ASSERT_EQ(d->Outils->Count(), 1);
    EXPECT_EQ(d->Outils->Item(1)->ApMaxi, 0.5);
    EXPECT_NE(r.fin.log.find("box: OPERATION FILETAGE Finition NON TRAITEE\r\nFINITION DANS LA BARRE NON EBAUCHEE\r\n"
                             "Profondeur : 0.800 mm\r\nPosition : X 415 Z 0.2\r\nLa finition prend la barre sur 0.800 mm "
                             "en une passe, pour 0.600 mm admis (la surépaisseur laissée par l'ébauche, ou sans ébauche "
                             "celle de la barre jusqu'à 0.5 mm, la profondeur de passe maxi de l'outil) : ébaucher ce "
                             "profil avant de le finir"),
              std::string::npos)
        << r.fin.log;
    EXPECT_NE(r.fin.log.find("OPERATIONS NON CODEES (TRAJECTOIRE EN ERREUR) :\r\nFILETAGE Finition\r\n"),
              std::string::npos)
        << r.fin.log;
    EXPECT_FALSE(fs::exists(r.programme));
    if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
  }
}

// The pulley in a phase that declares no bar: its front face faced as proposed and its rim
// roughed by a roughing added by hand (clearance 1, depth of cut 2). Computed without a bar, the
// roughing starts at its clearance over the rim (G0 X421 would be under a Ø425 bar's skin): it is
// refused when it is accepted, saying that the phase has no bar and what to declare, and coding
// leaves it out and says so; the facing's program runs through rs274 to its end, clear of the
// pulley.
TEST(TournageBarre, ARoughingInAPhaseWithoutItsBarIsRefusedSayingWhatToDeclare) {
  RS274_REQUIRE_OR_SKIP();
  std::string script = ScriptPoulie(2, {"Ebauche"}, 1, 2, 0);
  const std::string barre = "dialog SSTab1=BRUT listComp1=poulie-1 button bBrut_1 tbSurepYm=2 tbSurepZp=1 button bOK\n"
                            "command Gestion des Phases\n";
  const size_t b = script.find(barre);
  ASSERT_NE(b, std::string::npos);
  script.erase(b, barre.size());
  const auto r = Lancer("poulie", "sans barre", kPoulie, script);
  ASSERT_TRUE(r.fin.finie && r.fin.normale && r.fin.code == 0) << r.fin.erreurs << r.fin.log;
  const size_t a = r.fin.log.find("box: OPERATION FILETAGE Ebauche NON TRAITEE\r\nEBAUCHE SANS BARRE DECLAREE\r\n");
  ASSERT_NE(a, std::string::npos) << r.fin.log;
  const std::string boite = r.fin.log.substr(a, r.fin.log.find(" | ", a) - a);
  EXPECT_NE(boite.find("La phase ne déclare aucune barre pour la pièce : l'ébauche a été calculée sans barre"),
            std::string::npos)
      << boite;
  EXPECT_NE(boite.find("Déclarer la barre de la pièce (onglet BRUT de la gestion des phases, confirmé par OK)"),
            std::string::npos)
      << boite;
  EXPECT_NE(r.fin.log.find("box: OPERATIONS NON CODEES (TRAJECTOIRE EN ERREUR) :\r\nFILETAGE Ebauche\r\n"),
            std::string::npos)
      << r.fin.log;
  if (fs::exists(r.programme)) {
    const std::string texte = Read(r.programme);
    EXPECT_EQ(texte.find("Ebauche"), std::string::npos) << texte;
    std::string faute;
    const auto mouvements = Rs274(r, faute);
    EXPECT_EQ(faute, "");
    for (const auto& f : Tenir(mouvements, kPoulie, 207.5, 0, -60)) ADD_FAILURE() << f;
  }
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
}

namespace {

// A small shaft of our own from its head's end: the Ø5 head 2.5 long at the front, then Ø4 to
// Z-7, Ø3 to Z-21.1 and a Ø1.9 pin to the back at Z-24.1; a Ø6 bar.
const Polygone kPetitArbre = {{0, 0},    {2.5, 0},   {2.5, -2.5},  {2, -2.5},     {2, -7},
                              {1.5, -7}, {1.5, -21.1}, {0.95, -21.1}, {0.95, -24.1}, {0, -24.1}};

}  // namespace

// The small shaft's whole outside profile taken with the loop button from the head's Ø5 and from
// the Ø3: one geometry, read one way, from the phase's origin at the head's front face. Both are
// roughed and finished from the front and coded alike (the same program, block for block), the
// diameters behind the head named as out of reach from this side; neither is refused as turned
// from the chuck. Each program runs through rs274 to its end, no motion in the shaft.
TEST(TournageBarre, ASmallShaftsWholeProfileIsOneProfileWhicheverFaceIsPicked) {
  RS274_REQUIRE_OR_SKIP();
  std::vector<std::string> programmes;
  for (const auto& [nom, r, z] : {std::tuple{"tete", 2.5, -1.25}, std::tuple{"d3", 1.5, -14.0}}) {
    SCOPED_TRACE(nom);
    std::ostringstream s;
    const bool axe = r == 1.5;
    s << Debut("arbre", 1.5, -14, 0.5, true, axe ? std::vector<std::pair<std::string, std::array<double, 2>>>{}
                                                 : std::vector<std::pair<std::string, std::array<double, 2>>>{{"Choisie", {r, z}}});
    const std::string face = axe ? "Axe" : "Choisie";
    s << "select face arbre-1 " << face << "\ndialog button bSBoucle button bSBoucle button bOK\n"
      << "dialog double \"ListEU=Arbre\" button OK\ncommand Opérations d'usinage\n"
      << kCoder;
    const auto res = Lancer("arbre", std::string("petit arbre ") + nom, kPetitArbre, s.str());
    ASSERT_TRUE(res.fin.finie && res.fin.normale && res.fin.code == 0) << res.fin.erreurs << res.fin.log;
    EXPECT_EQ(res.fin.log.find("PROFIL TOURNE DEPUIS LE MANDRIN"), std::string::npos) << res.fin.log;
    for (const auto& b : Boites(res.fin.log)) EXPECT_EQ(b.find("NON CODEE"), std::string::npos) << b;
    EXPECT_NE(res.fin.log.find("hors d'atteinte de ce côté"), std::string::npos) << res.fin.log;
    ASSERT_TRUE(fs::exists(res.programme)) << res.fin.log;
    // The program's blocks but its header's (the date, the file's name).
    std::string blocs;
    for (const auto& l : ardel_session::Blocs(res.programme))
      if (l.find("N") == 0) blocs += l + "\n";
    programmes.push_back(blocs);
    std::string faute;
    const auto mouvements = Rs274(res, faute);
    EXPECT_EQ(faute, "");
    EXPECT_GT(mouvements.size(), 10u);
    for (const auto& f : Tenir(mouvements, kPetitArbre, 3, 1, -24.1)) ADD_FAILURE() << f;
    if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(res.dir);
  }
  ASSERT_EQ(programmes.size(), 2u);
  EXPECT_EQ(programmes[0], programmes[1]);
}

namespace {

// A flange of our own: Ø100, 150 long, bored Ø50 20 deep then Ø36 through; turned from a solid
// Ø102 bar, 1 in front of its face.
const Polygone kBride = {{25, 0}, {50, 0}, {50, -150}, {18, -150}, {18, -20}, {25, -20}};

// The flange's session: its bore picked and taken whole with the loop button, its proposal's
// operations deleted and a roughing and a finishing added on the library's boring bar ("Outil à
// aléser-dresser CCMT 09", made with "Nouvel outil" from the inside turning tools); the phase
// coded.
std::string ScriptBride() {
  std::ostringstream s;
  s << Debut("bride", 50, -75, 1, true, {{"Alesage", {18, -75}}})
    << "select face bride-1 Alesage\ndialog button bSBoucle button bOK\n"
    << "dialog Onglet=PROCESSUS button bOpSup button bOpSup button bNewOutil"
    << " ListNewOPer=Ebauche button bNewOper \"ListOut=" << "T14  - Outil à aléser-dresser CCMT 09\" button bRemplaceOut"
    << " Onglet=OPERATION tbPara_0=1 tbPara_1=1 tbPara_2=2 tbPara_4=0.3 Onglet=PROCESSUS"
    << " ListNewOPer=Finition button bNewOper \"ListOut=" << "T14  - Outil à aléser-dresser CCMT 09\" button bRemplaceOut"
    << " button OK\n"
    << "dialog button bFamille_8 \"lSousFamille=Outil à aléser-dresser\" SSTab1=OUTIL button bOK\n"
    << "command Opérations d'usinage\n"
    << kCoder;
  return s.str();
}

}  // namespace

// The flange's bore roughed and finished on the boring bar with nothing drilling it first: the
// bar is solid to its axis all along the bore, from its face at Z1 to its back at Z-150 (the
// flange's 150 and the 1 in front): 151 mm. Each operation is refused when it is accepted, naming
// the bore (the roughing's contour as the control runs it, 0.3 inside the Ø50 on the radius:
// Ø49.4; the finishing's Ø50), the solid bar and what to do (drill it first); coding writes
// nothing and names both.
TEST(TournageBarre, ABoreInASolidBarNothingDrilledIsRefusedSayingToDrillItFirst) {
  Issue r = Lancer("bride", "alesage plein", kBride, "");
  r.fin = LancerDans(r.dir, InstallationTournage(r.dir), ScriptBride());
  ASSERT_TRUE(r.fin.finie && r.fin.normale && r.fin.code == 0) << r.fin.erreurs << r.fin.log;
  for (const auto& [op, diametre] : {std::pair{"Ebauche", "49.4"}, std::pair{"Finition", "50"}}) {
    const std::string boite = std::string("box: OPERATION PROFIL INTERIEUR ") + op +
                              " NON TRAITEE\r\nALESAGE DANS LA BARRE PLEINE\r\nProfondeur : 151.000 mm\r\nPosition : X " +
                              diametre + " Z 0.95\r\nAucune opération avant celle-ci n'ouvre l'alésage (Ø" + diametre +
                              ") : la barre est pleine de Z1 à Z-150 ; le percer d'abord (un perçage axial, ou un alésage "
                              "plus petit, codé avant cette opération), puis l'aléser à partir du trou | ";
    EXPECT_NE(r.fin.log.find(boite), std::string::npos) << boite << "\n" << r.fin.log;
  }
  EXPECT_NE(r.fin.log.find("box: Aucune opération à coder\r\nOPERATIONS NON CODEES (TRAJECTOIRE EN ERREUR) :\r\n"
                           "PROFIL INTERIEUR Ebauche\r\nPROFIL INTERIEUR Finition\r\n"),
            std::string::npos)
      << r.fin.log;
  EXPECT_FALSE(fs::exists(r.programme));
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
}

namespace {

// A flange of our own drilled through: Ø100, 150 long, a Ø18 hole through it on the axis; a Ø102
// bar, 1 in front of its face.
const Polygone kBridePercee = {{9, 0}, {50, 0}, {50, -150}, {9, -150}};

// The hole `face` of the component `comp` picked alone and its proposal's drilling given the
// library's Ø18 drill (made with "Nouvel outil": 118°, 130 mm of flutes, 9 of maximum depth of
// pass), accepted.
std::string PercerAuForet18(const std::string& comp, const std::string& face) {
  return "select face " + comp + " " + face + "\ndialog button bOK\nanswer ok yes\n"
         "dialog Onglet=PROCESSUS button bNewOutil button OK \"ListOut=T58  - Foret acier rapide Ø18\" button bRemplaceOut"
         " button OK\n"
         "dialog button bFamille_2 \"lSousFamille=Foret acier rapide\" SSTab1=OUTIL button bRequete button bOK\n"
         "dialog Text2=FOAC-18 button bOK\ncommand Opérations d'usinage\n";
}

// The flange's session: its hole picked and its proposal's drilling given the library's Ø18 drill
// (made with "Nouvel outil": 118°, 130 mm of flutes), accepted; then, for each length of `flutes`,
// the drill's flutes made that long in the tool's dialog, and the drilling opened again and
// confirmed when `rouvrir`; the phase coded after each.
std::string ScriptBridePercee(const std::vector<std::pair<double, bool>>& flutes) {
  std::ostringstream s;
  s << Debut("bride", 50, -75, 1, true, {{"Trou", {9, -75}}}) << PercerAuForet18("bride-1", "Trou");
  for (const auto& [longueur, rouvrir] : flutes) {
    s << "dialog SSTab1=OUTIL tbLongUtil=" << Num(longueur) << " button bOK\ncall SnapInOutil ModifierOutil 1\n";
    if (rouvrir) s << "dialog button OK\ncall SnapInOper ModifierOper 1\n";
    s << kCoder;
  }
  return s.str();
}

}  // namespace

// The flange's Ø18 hole drilled through on the axis with the library's Ø18 118° drill, whose
// record gives 130 mm of flutes: from the hole's mouth at Z0 (its clearance in front of it) down
// to its point past the back, 150 + 9 / tan 59° = 155.408 mm, past its flutes.
// - Refused when the drilling is accepted, saying what to do: a drill whose flutes reach
//   155.408, or the hole drilled partly from the other end; coding leaves it out and says so.
// - Its flutes made 170 long and the drilling opened again and confirmed: coded, G74 down to
//   Z-155.408, the program run through rs274 as a lathe to its end, clear of the flange and of
//   the bar.
// - The flutes then given back their 130 in the tool's dialog, nothing computed again: the
//   coding holds the drilling it is given and refuses it, naming where the point goes.
TEST(TournageBarre, ADrillSunkPastItsFlutesIsRefusedAtOkAndAtCoding) {
  RS274_REQUIRE_OR_SKIP();
  const std::string quoi = "Profondeur : 155.408 mm";
  const std::string faire = "Choisir un outil dont la longueur utile atteint 155.408 mm, ou percer le trou en partie "
                            "depuis l'autre bout de la pièce, dans une autre phase";
  {
    const auto r = Lancer("bride", "foret court", kBridePercee, ScriptBridePercee({}) + kCoder);
    ASSERT_TRUE(r.fin.finie && r.fin.normale && r.fin.code == 0) << r.fin.erreurs << r.fin.log;
    EXPECT_NE(r.fin.log.find("box: TROU PLUS PROFOND QUE LA LONGUEUR UTILE DE L'OUTIL\r\nOpération non traitée\r\n" +
                             quoi + " (de l'entrée du trou à la pointe de l'outil)\r\nLongueur utile de l'outil : 130 "
                             "mm\r\n" + faire + " | 48 | ARDEL  : PERCAGE PERCAGE AXIAL"),
              std::string::npos)
        << r.fin.log;
    EXPECT_NE(r.fin.log.find("box: Aucune opération à coder\r\nOPERATIONS NON CODEES (TRAJECTOIRE EN ERREUR) :\r\n"
                             "PERCAGE AXIAL PERCAGE\r\n"),
              std::string::npos)
        << r.fin.log;
    EXPECT_FALSE(fs::exists(r.programme));
    if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
  }
  {
    const auto r = Lancer("bride", "foret long", kBridePercee, ScriptBridePercee({{170, true}}));
    ASSERT_TRUE(r.fin.finie && r.fin.normale && r.fin.code == 0) << r.fin.erreurs << r.fin.log;
    for (const auto& b : Boites(r.fin.log)) EXPECT_EQ(b.find("NON CODEE"), std::string::npos) << b;
    ASSERT_TRUE(fs::exists(r.programme)) << r.fin.log;
    const std::string texte = Read(r.programme);
    EXPECT_NE(texte.find(" G74 "), std::string::npos) << texte;
    EXPECT_NE(texte.find("Z-155.408"), std::string::npos) << texte;
    std::string faute;
    const auto mouvements = Rs274(r, faute);
    EXPECT_EQ(faute, "");
    EXPECT_GT(mouvements.size(), 2u);
    for (const auto& f : Tenir(mouvements, kBridePercee, 51, 1, -150)) ADD_FAILURE() << f;
    if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
  }
  {
    const auto r = Lancer("bride", "foret rendu court", kBridePercee, ScriptBridePercee({{170, true}, {130, false}}));
    ASSERT_TRUE(r.fin.finie && r.fin.normale && r.fin.code == 0) << r.fin.erreurs << r.fin.log;
    EXPECT_NE(r.fin.log.find("box: OPERATION PERCAGE AXIAL PERCAGE NON CODEE\r\nTROU PLUS PROFOND QUE LA LONGUEUR "
                             "UTILE DE L'OUTIL\r\nPosition : X 0 Z -155.408\r\n" + quoi + "\r\nLongueur utile de "
                             "l'outil Foret acier rapide Ø18 : 130.000 mm\r\n" + faire),
              std::string::npos)
        << r.fin.log;
    if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
  }
}

// The flange's Ø18 hole, 150 through, drilled with the library's Ø18 drill given 170 mm of flutes,
// whose record gives a maximum depth of pass of 9: from the hole's mouth to the drill's point past
// the back, 150 + 9 / tan 59° = 155.408 mm.
// - As proposed, a drilling in one feed (its G74 without a peck depth): accepted with a warning
//   naming the hole deeper than the tool's pass and the cycle that pecks it; coded.
// - Made a peck drilling ("Perçage Débourrage") of 9 mm passes: accepted without a word and
//   coded with its peck depth, G74 Z-155.408 Q9000; the program runs through rs274 as a lathe to
//   its end, clear of the flange and of the bar.
TEST(TournageBarre, AHoleDeeperThanItsDrillsPassIsSaidAndPeckedAtTheDepthTyped) {
  RS274_REQUIRE_OR_SKIP();
  const std::string passe = "box: OPERATION PERCAGE AXIAL PERCAGE : TROU PLUS PROFOND QUE LA PASSE DE L'OUTIL\r\n"
                            "Profondeur : 155.408 mm (de l'entrée du trou à la pointe de l'outil)\r\nProfondeur de "
                            "passe maxi de l'outil : 9 mm\r\nLe perçage descend en une seule passe : choisir un perçage "
                            "débourrage ou brise-copeaux, de 9 mm de passe au plus | 48 | AVERTISSEMENT ARDEL";
  for (const bool debourrage : {false, true}) {
    SCOPED_TRACE(debourrage ? "pecks of 9" : "one feed");
    std::string script = ScriptBridePercee({{170, !debourrage}});
    if (debourrage) {
      const size_t code = script.rfind(kCoder);
      ASSERT_NE(code, std::string::npos);
      script.insert(code, "dialog Onglet=OPERATION button bTrou_3 tbPara_2=9 button OK\ncall SnapInOper ModifierOper 1\n");
    }
    const auto r = Lancer("bride", debourrage ? "debourrage" : "une passe", kBridePercee, script);
    ASSERT_TRUE(r.fin.finie && r.fin.normale && r.fin.code == 0) << r.fin.erreurs << r.fin.log;
    // Said once, when the drilling in one feed is accepted (the first acceptance refuses the
    // drill's 130 mm of flutes before).
    size_t dits = 0;
    for (size_t q = r.fin.log.find(passe); q != std::string::npos; q = r.fin.log.find(passe, q + 1)) ++dits;
    EXPECT_EQ(dits, debourrage ? 0u : 1u) << r.fin.log;
    for (const auto& b : Boites(r.fin.log)) EXPECT_EQ(b.find("NON CODEE"), std::string::npos) << b;
    ASSERT_TRUE(fs::exists(r.programme)) << r.fin.log;
    const std::string texte = Read(r.programme);
    const size_t g74 = texte.find(" G74 Z");
    ASSERT_NE(g74, std::string::npos) << texte;
    const std::string cycle = texte.substr(g74, texte.find("\r\n", g74) - g74);
    EXPECT_NE(cycle.find("Z-155.408 Q" + std::string(debourrage ? "9000 " : "0 ")), std::string::npos) << cycle;
    std::string faute;
    const auto mouvements = Rs274(r, faute);
    EXPECT_EQ(faute, "");
    EXPECT_GT(mouvements.size(), 2u);
    for (const auto& f : Tenir(mouvements, kBridePercee, 51, 1, -150)) ADD_FAILURE() << f;
    if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
  }
}

namespace {

// A bush of our own: Ø60, 40 long, bored Ø30 through, its mouth chamfered 2 × 45° (Ø34 at its
// face); a Ø62 bar, its face on the bush's.
const Polygone kDouille = {{17, 0}, {30, 0}, {30, -40}, {15, -40}, {15, -2}};

// The bush's Ø30 picked alone and drilled as proposed, given the library's Ø18 drill (made with
// "Nouvel outil"); saved.
std::string ScriptDouillePercee() {
  std::ostringstream s;
  s << Debut("douille", 30, -20, 1, true, {{"Alesage", {15, -20}}}, 0) << PercerAuForet18("douille-1", "Alesage")
    << "save\n";
  return s.str();
}

// The drilled part `nom` opened again, its bore (the face through (r, z), mm) taken whole with the
// loop button, its proposal's operations deleted and a roughing alone added on the library's
// boring bar ("Outil à aléser-dresser CCMT 09", made with "Nouvel outil"): radial clearance
// `garde`, depth of cut 2, 0.3 left; the phase coded.
std::string ScriptAleseeEbauche(const std::string& nom, double r, double z, double garde) {
  std::ostringstream s;
  s << "open " << nom << ".SLDASM\nname face " << nom << "-1 " << Num(r / 1000) << " 0 " << Num(z / 1000) << " Alesage\n"
    << "select face " << nom << "-1 Alesage\ndialog button bSBoucle button bOK\n"
    << "dialog Onglet=PROCESSUS button bOpSup button bOpSup button bNewOutil ListNewOPer=Ebauche button bNewOper"
    << " \"ListOut=T14  - Outil à aléser-dresser CCMT 09\" button bRemplaceOut Onglet=OPERATION tbPara_0=" << Num(garde)
    << " tbPara_1=1 tbPara_2=2 tbPara_4=0.3 button OK\n"
    << "dialog button bFamille_8 \"lSousFamille=Outil à aléser-dresser\" SSTab1=OUTIL button bOK\n"
    << "command Opérations d'usinage\n" << kCoder;
  return s.str();
}

}  // namespace

namespace {

// A flange of our own bored in steps: Ø100, 150 long; its bore Ø36 from its face to Z-58, a
// recess Ø50 to Z-70, a Ø40 to Z-90, then a taper widening to Ø56 at its back. A Ø102 bar, 1 in
// front of its face.
const Polygone kBrideEtagee = {{18, 0},   {50, 0},   {50, -150}, {28, -150}, {20, -90},
                               {20, -70}, {25, -70}, {25, -58},  {18, -58}};

// The flange drilled Ø18 through on its axis: its Ø36 picked alone, its proposal's drilling given
// the library's Ø18 drill (made with "Nouvel outil"), its flutes made 170 long and the drilling
// given an overrun past the flange's back; saved.
std::string ScriptBrideEtageePercee() {
  std::ostringstream s;
  s << Debut("bride", 50, -120, 1, true, {{"Alesage", {18, -30}}}) << PercerAuForet18("bride-1", "Alesage")
    << "dialog SSTab1=OUTIL tbLongUtil=170 button bOK\ncall SnapInOutil ModifierOutil 1\n"
    << "dialog Onglet=OPERATION tbPara_6=95 button OK\ncall SnapInOper ModifierOper 1\nsave\n";
  return s.str();
}

}  // namespace

// Bores drilled Ø18 through (the bar opened to r 9), then roughed alone by a cycle of depth of
// cut 2 leaving 0.3 on the radius. Its contour runs along the bore, passing over what widens
// behind the bore's mouth, and ends its radial clearance g inside the profile's end, its stock
// outline's top; its first level stands a depth of cut out from there. A first pass that takes
// more than 2.1 of the bar is refused when the roughing is accepted (and coding leaves it out),
// saying the clearance whose first level stands in the hole: the profile's end + 2 - 9.
// - The bush (its bore Ø30 to the back, its mouth chamfered to Ø34): its first level at
//   r 15 - g + 2. Clearance 1: from r 16 (Ø32) its first pass takes the bar out to 16.7, where
//   the chamfer's contour stands (0.3 inside Ø34): 7.7; clearance 15 + 2 - 9 = 8 said. Clearance
//   7, a mm short: from r 10 (Ø20) it takes 3, the same 8 said. Clearance 8: from r 9 it takes 2,
//   coded, and nothing of the bore is left.
// - The stepped flange (Ø36 from Z0, then the recess, the Ø40 and the taper, each widening behind
//   the Ø36, which its contour passes over at r 18 to the back): its first level at r 20 - g.
//   Clearance 1: that level (r 19) stands beyond the bore's mouth (r 18), and the roughing starts
//   on its contour instead, 0.3 inside the Ø36: Ø35.4; its first pass takes 17.7 - 9 = 8.7;
//   clearance 18 + 2 - 9 = 11 said (the start's 8.7 over the clearance, 9.7, would start it at
//   r 10.3, Ø20.6). Clearance 9.7: from Ø20.6 it takes 3.3, the same 11 said. Clearance 11: from
//   r 9 (X18) it takes 2, coded; coding names each stretch of the bore the roughing leaves and
//   nothing finishes: the recess (Z-58 to Z-70, its floor Ø50 not reached), and from the Ø40 to
//   the back (Z-70 to Z-150), out of the insert's reach up to the taper's Ø56, 10 over the
//   contour's Ø36 on the radius.
// Each program runs through rs274 as a lathe to its end, clear of the part and of the bar.
TEST(TournageBarre, ABoreRoughingIsToldTheClearanceThatCodesItAndWhatItLeaves) {
  RS274_REQUIRE_OR_SKIP();
  struct Cas {
    const char* nom;
    double garde;
    const char* depart;
    const char* prise;
    const char* voulue;
  };
  for (const Cas& c : {Cas{"douille", 1, "32", "7.700", "8"}, Cas{"douille", 7, "20", "3.000", "8"},
                       Cas{"douille", 8, "", "", ""}, Cas{"bride", 1, "35.4", "8.700", "11"},
                       Cas{"bride", 9.7, "20.6", "3.300", "11"}, Cas{"bride", 11, "", "", ""}}) {
    SCOPED_TRACE(std::string(c.nom) + " " + Num(c.garde));
    const bool bride = std::string(c.nom) == "bride";
    const Polygone& piece = bride ? kBrideEtagee : kDouille;
    // The stepped bore, its recess taken with it, is named as an inside groove.
    const std::string entite = bride ? "GORGE INTERIEURE" : "PROFIL INTERIEUR";
    const std::string titre = "box: OPERATION " + entite + " Ebauche NON TRAITEE\r\nPASSE D'EBAUCHE PLUS PROFONDE QUE SA "
                              "PROFONDEUR DE PASSE\r\n";
    const std::string laisse = "box: OPERATION " + entite + " Ebauche : TRONCON NON FINI\r\n";
    Issue r = Lancer(c.nom, "alesage " + std::string(c.nom) + " " + Num(c.garde), piece, bride ? ScriptBrideEtageePercee() : ScriptDouillePercee());
    ASSERT_TRUE(r.fin.finie && r.fin.normale && r.fin.code == 0) << r.fin.erreurs << r.fin.log;
    r.fin = LancerDans(r.dir, InstallationTournage(r.dir),
                       bride ? ScriptAleseeEbauche("bride", 18, -30, c.garde) : ScriptAleseeEbauche("douille", 15, -20, c.garde));
    ASSERT_TRUE(r.fin.finie && r.fin.normale && r.fin.code == 0) << r.fin.erreurs << r.fin.log;
    ASSERT_TRUE(fs::exists(r.programme)) << r.fin.log;
    const std::string texte = Read(r.programme);
    EXPECT_NE(texte.find(" G74 "), std::string::npos) << texte;
    if (*c.depart) {
      const size_t a = r.fin.log.find(titre);
      ASSERT_NE(a, std::string::npos) << r.fin.log;
      const std::string boite = r.fin.log.substr(a, r.fin.log.find(" | ", a) - a);
      EXPECT_NE(boite.find(std::string("Le cycle part du Ø") + c.depart +
                           ", hors de l'alésage tel qu'il est ouvert (Ø18) : sa première passe prend la barre sur " +
                           c.prise + " mm pour 2.100 mm admis ; lui donner une garde radiale de " + c.voulue +
                           " mm au moins, qui le fasse partir dans le trou, ou ouvrir l'alésage davantage avant elle "
                           "(un perçage plus grand)"),
                std::string::npos)
          << boite;
      EXPECT_NE(r.fin.log.find("OPERATIONS NON CODEES (TRAJECTOIRE EN ERREUR) :\r\n" + entite + " Ebauche\r\n"),
                std::string::npos)
          << r.fin.log;
      EXPECT_EQ(texte.find(" G71 "), std::string::npos) << texte;
    } else {
      EXPECT_EQ(r.fin.log.find("NON TRAITEE"), std::string::npos) << r.fin.log;
      EXPECT_EQ(r.fin.log.find("NON CODEE"), std::string::npos) << r.fin.log;
      const size_t g71 = texte.find(" G71 U");
      ASSERT_NE(g71, std::string::npos) << texte;
      const size_t avant = texte.rfind("\r\nN", texte.rfind("\r\nN", g71) - 1);
      EXPECT_NE(texte.substr(avant, g71 - avant).find(" X18 "), std::string::npos) << texte;
      const size_t a = r.fin.log.find(laisse);
      EXPECT_EQ(a != std::string::npos, bride) << r.fin.log;
      if (a != std::string::npos) {
        const std::string boite = r.fin.log.substr(a, r.fin.log.find(" | ", a) - a);
        EXPECT_NE(boite.find("\r\nDe Z-58 à Z-70 : fond Ø50 non atteint\r\nDe Z-70 à Z-150 : Ø56 hors d'atteinte de ce "
                             "côté\r\nL'ébauche passe au-dessus et aucune finition ne suit"),
                  std::string::npos)
            << boite;
      }
    }
    std::string faute;
    const auto mouvements = Rs274(r, faute);
    EXPECT_EQ(faute, "");
    EXPECT_GT(mouvements.size(), 2u);
    for (const auto& f : Tenir(mouvements, piece, bride ? 51 : 31, bride ? 1 : 0, bride ? -150 : -40, 9))
      ADD_FAILURE() << f;
    if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
  }
}

namespace {

// A pin of our own: Ø10 with a 1 x 45° chamfer on its front edge (Ø8 at its face, Z0), to Z-20,
// then a Ø16 head to its back at Z-30; a Ø18 bar, 1 in front of its face.
const Polygone kPion = {{0, 0}, {4, 0}, {5, -1}, {5, -20}, {8, -20}, {8, -30}, {0, -30}};

}  // namespace

// The pin's shank picked and widened round its outside, roughed and finished by the shaft's
// template (the roughing's cycle G71 U0.6 W0.1, 0.3 on the radius and 0.1 along the axis):
// - Widened round the loop, the profile starts at the chamfer's top edge: nothing faces the front. The
//   roughing's contour comes in at X8 from Z2 and runs along it to Z0, so that its cycle leaves
//   the bar at Ø8.6 (r 4.3) in front of the face, from Z1 back to its allowance Z0.1. The
//   finishing comes in along the chamfer's own line, r = 4 - z, from X2 Z3: through that stub the
//   bar around its tip is min(4.3 - r, 1 - z) = min(0.3 + z, 1 - z), 0.65 at Z0.35, where the
//   roughing left it 0.3. Coded, the box that says the face is left says that too.
// - Widened round the loop and on to the next face, the front face is in the profile: faced by the
//   roughing down to its allowance (Z0.1), the finishing meets that allowance only; no box.
// Each program runs through rs274 as a lathe to its end, clear of the pin and of the bar its feeds
// leave.
TEST(TournageBarre, AFinishingRunOutThroughAnUnfacedFrontSaysWhatItTakesThere) {
  RS274_REQUIRE_OR_SKIP();
  struct Cas {
    const char* nom;
    const char* boutons;
    std::vector<std::string> boites, blocs;
  };
  const Cas cas[] = {
      {"face laissee",
       " button bSBoucle",
       {"FACE AVANT NON DRESSEE\r\nFace avant en Z0 non dressée : 1 mm de barre devant elle\r\nLa finition y entre "
        "en prolongeant le profil : elle prend cette barre sur 0.650 mm en une passe, pour 0.3 mm de surépaisseur "
        "laissée par l'ébauche\r\nAucune opération du programme ne la dresse : élargir la sélection du profil à la "
        "face avant, ou lui ajouter une opération de dressage"},
       {"G71P140Q200 U0.6 W0.1 F0.25", "G1 X8 Z2 F0.25", "Z0", "X10 Z-1", "G1 X2 Z3 F0.1", "X10 Z-1"}},
      {"face prise",
       " button bSBoucle button bSDroite",
       {},
       {"G71P140Q210 U0.6 W0.1 F0.25", "G1 X0 Z2 F0.25", "Z0", "X8", "X10 Z-1", "G0 X0 Z1", "G1 Z0 F0.1", "X8",
        "X10 Z-1"}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    std::ostringstream s;
    s << Debut("pion", 5, -10, 1, true, {}) << "select face pion-1 Axe\ndialog";
    s << c.boutons;
    s << " button bOK\ndialog double \"ListEU=Arbre\" button OK\ncommand Opérations d'usinage\n" << kCoder;
    const auto r = Lancer("pion", c.nom, kPion, s.str());
    ASSERT_TRUE(r.fin.finie && r.fin.normale && r.fin.code == 0) << r.fin.erreurs << r.fin.log;
    EXPECT_EQ(Boites(r.fin.log), c.boites) << r.fin.log;
    ASSERT_TRUE(fs::exists(r.programme)) << r.fin.log;
    // The blocks worked out above, in this order.
    const auto lignes = ardel_session::Blocs(r.programme);
    size_t k = 0;
    for (const auto& l : lignes)
      if (k < c.blocs.size() && l.find(" " + c.blocs[k]) != std::string::npos) ++k;
    EXPECT_EQ(k, c.blocs.size()) << (k < c.blocs.size() ? c.blocs[k] : "") << "\n" << Read(r.programme);
    std::string faute;
    const auto mouvements = Rs274(r, faute);
    EXPECT_EQ(faute, "");
    EXPECT_GT(mouvements.size(), 10u);
    for (const auto& f : Tenir(mouvements, kPion, 9, 1, -30)) ADD_FAILURE() << f;
    if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
  }
}
