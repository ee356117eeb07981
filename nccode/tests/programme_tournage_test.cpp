// A turning program through the shipped turning definition: roughing with its contour written
// after the cycle, finishing, groove pocketing, threading and centre drilling, over a document
// whose toolpaths are written by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <unistd.h>
#include <utility>

#include "model/modele.h"
#include "nccode/Codage.h"
#include "nccode/Coders.h"
#include "nccode/ControleCoupe.h"
#include "nccode/Temps.h"
#include "runtime/msgbox.h"
#include "runtime/textfile.h"

namespace fs = std::filesystem;

namespace {

constexpr double mm = 0.001;

// Turning record in millimetres: radius x, z.
void R(rt::ValueCollection& c, double type, double x, double z, double cx = 0, double cz = 0) {
  for (double v : {type, x * mm, 0.0, z * mm, 0.0, cx * mm, 0.0, cz * mm}) c.Add(v);
}
void Marqueur(rt::ValueCollection& c, double type, double genre, double orientation) {
  for (double v : {type, genre, orientation, 0.0, 0.0, 0.0, 0.0, 0.0}) c.Add(v);
}

std::shared_ptr<ModeleOutil> Outil(long id, int numero, double vc, double f) {
  auto o = std::make_shared<ModeleOutil>();
  o->IdOutil = id;
  o->NumOutil = static_cast<std::int16_t>(numero);
  o->NumOrdre = numero;
  o->NumPhase = 1;
  o->NumPot = static_cast<std::int16_t>(numero);
  o->Cor1 = static_cast<std::int16_t>(numero);
  o->Vc = vc;
  o->Fz = f;
  o->Vf = 150;
  o->FreqMax = 3000;
  o->VcConstante = 1;
  o->SensRot = -1;
  o->Arrosage = 1;
  o->JaugeX = 10 * numero;
  o->JaugeZ = 100 + numero;
  o->Designation = "Outil " + std::to_string(numero);
  return o;
}

std::shared_ptr<ModeleOperation> Operation(long id, long outil, long ideu, int type) {
  auto op = std::make_shared<ModeleOperation>();
  op->IDOper = id;
  op->IDEU = ideu;
  op->NumOutil = outil;
  op->OrdreOutil = 1;
  op->Typoper = static_cast<std::int16_t>(type);
  op->NumOrigine = 1;
  op->Approche = 12;
  op->Zsecu = 10;
  op->Xsecu = 30;
  op->DegageZ = 4;
  op->SensRot = -1;
  op->Arrosage = 1;
  op->Vc = 180;
  op->Fz = 0.2;
  op->Vf = 150;
  op->Vcc = 1;
  op->NomEU = "Arbre";
  op->NomOper = "Op" + std::to_string(id);
  return op;
}

// A shaft: Ø40 from z 50 to z 20 (programme Z 0 to -30 with the origin at z 50), shoulder to
// Ø50; a groove at z 10 to 15 down to Ø44; an M40 thread; a centre hole on the face.
std::shared_ptr<ModeleDocument> DocumentTournage() {
  auto doc = std::make_shared<ModeleDocument>();
  doc->NumPhaseCour = 1;
  auto ph = std::make_shared<ModelePhase>();
  ph->IDPhase = 1;
  ph->TypePhase = "T";
  doc->Phases->Add(ph);
  auto o = std::make_shared<ModeleOrigine>();
  o->NumOrigine = 1;
  o->Nom = "G54 <Broche>";
  o->DecalZ = 0.05;
  doc->Origines->Add(o);
  for (auto outil : {Outil(21, 1, 180, 0.25), Outil(22, 2, 120, 0.08), Outil(23, 3, 100, 1.5),
                     Outil(24, 4, 60, 0.05)})
    doc->Outils->Add(outil);
  doc->Outils->Item(4)->VcConstante = 0;
  doc->Outils->Item(4)->Diametre = 4;
  doc->Outils->Item(2)->DimPlaquette = 3;  // the grooving insert is 3 wide

  auto arbre = std::make_shared<ModeleEntite>();
  arbre->IDEU = 7;
  arbre->colIDOper->Add(31);
  arbre->colIDOper->Add(32);
  Marqueur(*arbre->colProfils, -2, 110, 101);
  R(*arbre->colProfils, 0, 20, 50);
  R(*arbre->colProfils, 0, 20, 20);
  R(*arbre->colProfils, 0, 25, 20);
  doc->Entites->Add(arbre);
  auto gorge = std::make_shared<ModeleEntite>();
  gorge->IDEU = 8;
  gorge->colIDOper->Add(33);
  Marqueur(*gorge->colProfils, -2, 112, 101);
  R(*gorge->colProfils, 0, 25, 15);
  R(*gorge->colProfils, 0, 22, 15);
  R(*gorge->colProfils, 0, 22, 10);
  R(*gorge->colProfils, 0, 25, 10);
  doc->Entites->Add(gorge);

  auto ebauche = Operation(31, 21, 7, 110);
  ebauche->Passe = 2;
  ebauche->SurepXY = 0.5;
  ebauche->SurepZ = 0.1;
  ebauche->GardeDegage = 2;
  ebauche->GardeAccoste = 1;
  auto& e = *ebauche->colTrajet;
  Marqueur(e, -2, 0, 0);
  R(e, 0, 26, 52);
  R(e, 0, 22.5, 52);
  R(e, 0, 22.5, 20.6);
  R(e, 0, 26, 21);
  R(e, 0, 26, 52);
  R(e, 0, 20.5, 52);
  R(e, 0, 20.5, 20.6);
  R(e, 0, 26, 21);
  Marqueur(e, -6, 0, 0);
  R(e, 0, 25, 52);
  R(e, 0, 25, 20);
  doc->Operations->Add(ebauche);

  auto finition = Operation(32, 21, 7, 111);
  finition->OrdreOutil = 2;
  finition->Deport = -1;
  auto& f = *finition->colTrajet;
  Marqueur(f, -2, 0, 0);
  R(f, 0, 19, 52);
  R(f, 0, 20, 50);
  R(f, 0, 20, 20);
  R(f, 1, 24, 20, 24, 21);  // a rounded corner of radius 1 into the shoulder
  R(f, 0, 25, 21);
  R(f, 0, 26, 21);
  doc->Operations->Add(finition);

  // The groove pocketed in levels 1.5 deep from the approach radius 26 down to radius 22,
  // between z 15 and z 10 (programme Z -35 to -40).
  auto poche = Operation(33, 22, 8, 112);
  poche->Passe = 1.5;
  poche->Pas = 2;
  auto& p = *poche->colTrajet;
  Marqueur(p, -2, 0, 0);
  R(p, 0, 26, 15);
  R(p, 0, 24.5, 15);
  R(p, 0, 24.5, 10);
  R(p, 0, 26, 10);
  Marqueur(p, -5, 0, 0);
  R(p, 0, 26, 10);
  R(p, 0, 24.5, 15);
  Marqueur(p, -2, 0, 0);
  R(p, 0, 24.5, 15);
  R(p, 0, 23, 15);
  R(p, 0, 23, 10);
  R(p, 0, 24.5, 10);
  Marqueur(p, -5, 0, 0);
  R(p, 0, 24.5, 10);
  R(p, 0, 23, 15);
  Marqueur(p, -2, 0, 0);
  R(p, 0, 23, 15);
  R(p, 0, 22, 15);
  R(p, 0, 22, 10);
  R(p, 0, 23, 10);
  Marqueur(p, -5, 0, 0);
  R(p, 0, 23, 10);
  R(p, 0, 26, 15);
  doc->Operations->Add(poche);

  // An M40x1.5 thread on the Ø40 from z 55 (programme Z 5) to z 30, run out over 1 mm: three
  // passes, 0.5 and 0.8 deep, then the full depth 0.92; radial infeed.
  auto filet = Operation(34, 23, 9, 130);
  filet->NbPasse = 3;
  filet->Pas = 1.5;
  filet->UsineGorge = 1;
  filet->ProfFilet = 0.92;
  filet->DerPasse = 0.12;
  filet->Vc = 100;
  auto& t = *filet->colTrajet;
  for (double d : {0.5, 0.8, 0.92}) {
    Marqueur(t, -2, 101, 0);
    R(t, 0, 21, 55);
    R(t, 0, 20, 55);
    R(t, 0, 20 - d, 55);
    R(t, 0, 20 - d, 30);
    R(t, 0, 20, 29);
    Marqueur(t, -5, 0, 0);
    R(t, 0, 20, 29);
    R(t, 0, 21, 29);
    R(t, 0, 21, 55);
  }
  doc->Operations->Add(filet);

  auto centre = Operation(35, 24, 10, 104);
  auto& c = *centre->colTrajet;
  Marqueur(c, -2, 0, 0);
  R(c, 0, 0, 55);
  R(c, 0, 0, 46);
  R(c, 0, 0, 55);
  doc->Operations->Add(centre);
  return doc;
}

class ProgrammeTournage : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vekcode_tournage_prog_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "pp_T");
    fs::copy_file(fs::path(ARDEL_SOURCE_DIR) / "data/pp_T/TOUR_ISO.VekPPT",
                  dir_ / "pp_T/TOUR_ISO.VekPPT");
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Codes the document into <nom>.nc of the test's folder; any message box is a failure.
  std::string Coder(const std::string& nom, const std::string& numero, std::shared_ptr<ModeleDocument> doc) {
    rt::MsgBoxRecorder boxes;
    Codage c;
    c.chPP = dir_.string() + "/";
    c.nompp = "TOUR_ISO";
    c.fichCN = (dir_ / (nom + ".nc")).string();
    c.Operateur = "Dupont";
    c.Piece = "Arbre";
    c.NumProg = numero;
    c.doc = std::move(doc);
    const std::string chemin = c.Coder();
    for (const auto& b : boxes.calls) ADD_FAILURE() << b.title << ": " << b.text;
    return chemin;
  }
  fs::path dir_;
};

std::vector<std::string> SansDate(std::vector<std::string> lignes) {
  for (auto& l : lignes)
    if (l.find("(DATE ") != std::string::npos) l = l.substr(0, l.find("(DATE ")) + "(DATE)";
  return lignes;
}

// The position of the roughing cycle's block that names its contour (0: none).
size_t LigneDuCycle(const std::vector<std::string>& lignes) {
  size_t cycle = 0;
  for (size_t i = 0; i < lignes.size(); ++i)
    if (lignes[i].find("G71P") != std::string::npos) cycle = i;
  return cycle;
}

long Numero(const std::string& ligne) {
  std::smatch m;
  if (!std::regex_search(ligne, m, std::regex("^N(\\d+)"))) return -1;
  return std::stol(m[1]);
}

}  // namespace

TEST_F(ProgrammeTournage, GoldenTurningProgram) {
  const std::string chemin = Coder("T1", "77", DocumentTournage());
  ASSERT_EQ(chemin, (dir_ / "T1.nc").string());
  const auto lignes = SansDate(rt::ReadLines(chemin));
  const auto golden = fs::path(ARDEL_SOURCE_DIR) / "nccode/tests/data/golden_tournage.nc";
  if (std::getenv("VEKCODE_GOLDEN_UPDATE")) rt::WriteLines(golden, lignes);
  EXPECT_EQ(lignes, rt::ReadLines(golden));

  // The roughing cycle refers to the contour written right after it: P and Q are the first
  // and the last block numbers of the contour.
  const size_t cycle = LigneDuCycle(lignes);
  ASSERT_GT(cycle, 0u);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(lignes[cycle], m, std::regex("P(\\d+)Q(\\d+)")));
  const long p = std::stol(m[1]), q = std::stol(m[2]);
  EXPECT_EQ(Numero(lignes[cycle + 1]), p);
  // Lead-in, three contour points and the closing record: five blocks.
  EXPECT_EQ(Numero(lignes[cycle + 5]), q);
  // X at the diameter, Z from the origin: lead-in at Ø40, then the contour from Z0 to Z-30.
  EXPECT_NE(lignes[cycle + 1].find(" X40"), std::string::npos) << lignes[cycle + 1];
  EXPECT_NE(lignes[cycle + 2].find(" Z0"), std::string::npos) << lignes[cycle + 2];
  EXPECT_NE(lignes[cycle + 3].find(" Z-30"), std::string::npos) << lignes[cycle + 3];
  EXPECT_TRUE(fs::exists(dir_ / "T1.TPS"));
}

// The roughing cycle's allowances through the shipped definition: the control shifts the whole
// contour by U/2 across the axis and by W along it, so their signs say to which side: U is
// negative for a bore, W for a contour roughed towards +Z (its lead-in behind its end); and a
// contour with a pocket, whose walls face both ways along the axis, is shifted along it by
// nothing. A contour's first block that names X alone tells the control the contour runs one
// way only: with a pocket it names its Z too, though the approach left the tool at Z2. The
// shaft's 0.5 and 0.1 allowances (U1 on the diameter), its Ø40 from z 50 to 20 with the Ø50
// shoulder, turned every way round, led in 2 beyond its start (Z2, or Z-32 from behind); worked
// by hand.
TEST_F(ProgrammeTournage, RoughingCycleAllowancesLieOnTheSideOfTheMaterialToLeave) {
  struct Cas {
    const char* nom;
    double orientation;
    std::vector<std::pair<double, double>> points;  // radius, z
    const char* mots;                                // the cycle block's words after P and Q
    const char* premier;                             // the contour's first block, its number left out
  };
  const std::vector<Cas> cas = {
      {"outside towards -Z", 101, {{20, 50}, {20, 20}, {25, 20}}, " U1 W0.1 F0.2", "G1 X40 F0.2"},
      {"outside towards +Z", 102, {{20, 20}, {20, 50}, {25, 50}}, " U1 W-0.1 F0.2", "G1 X40 Z-32 F0.2"},
      {"bore towards -Z", 103, {{20, 50}, {20, 20}, {15, 20}}, " U-1 W0.1 F0.2", "G1 X40 F0.2"},
      {"bore towards +Z", 104, {{20, 20}, {20, 50}, {15, 50}}, " U-1 W-0.1 F0.2", "G1 X40 Z-32 F0.2"},
      // A relief Ø36 from z 40 to 30 in the Ø40; a groove Ø44 as far in the Ø40 bore.
      {"outside with a pocket", 101, {{20, 50}, {20, 40}, {18, 40}, {18, 30}, {20, 30}, {20, 20}, {25, 20}},
       " U1 W0 F0.2", "G1 X40 Z2 F0.2"},
      {"bore with a pocket", 103, {{20, 50}, {20, 40}, {22, 40}, {22, 30}, {20, 30}, {20, 20}, {15, 20}},
       " U-1 W0 F0.2", "G1 X40 Z2 F0.2"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    auto doc = DocumentTournage();
    auto& profil = *doc->Entites->Item(1)->colProfils;
    profil.Clear();
    Marqueur(profil, -2, 110, c.orientation);
    for (const auto& [r, z] : c.points) R(profil, 0, r, z);
    // Its finishing, written for the shaft's own profile, is left out.
    doc->Operations->Remove(2);
    const std::string chemin = Coder("T5", "81", doc);
    ASSERT_FALSE(chemin.empty());
    const auto lignes = rt::ReadLines(chemin);
    const size_t cycle = LigneDuCycle(lignes);
    ASSERT_GT(cycle, 0u);
    ASSERT_LT(cycle + 1, lignes.size());
    std::smatch m;
    ASSERT_TRUE(std::regex_search(lignes[cycle], m, std::regex("G71P\\d+Q\\d+(.*)$"))) << lignes[cycle];
    EXPECT_EQ(m[1].str(), c.mots) << lignes[cycle];
    EXPECT_EQ(lignes[cycle + 1].substr(lignes[cycle + 1].find(' ') + 1), c.premier);
  }
}

// Operations that ask for no retract (as a new operation or a template left at 0 gives them):
// every operation still takes its tool out to its safety X (30, Ø60) and Z (10) before the
// turret indexes, before the program ends and before the next operation of the same tool moves;
// from outside the shaft radially first, the centre drill on the axis straight back along it.
TEST_F(ProgrammeTournage, NoRetractAskedTheToolStillLeavesBeforeTheTurretIndexes) {
  auto doc = DocumentTournage();
  for (const auto& op : *doc->Operations) op->DegageZ = 0;
  const std::string chemin = Coder("T2", "78", doc);
  ASSERT_EQ(chemin, (dir_ / "T2.nc").string());
  std::vector<std::string> lignes;
  for (auto l : rt::ReadLines(chemin)) lignes.push_back(l.substr(l.find(' ') + 1));
  auto ligne = [&](const std::string& texte) {
    const auto it = std::find(lignes.begin(), lignes.end(), texte);
    return it == lignes.end() ? size_t{0} : static_cast<size_t>(it - lignes.begin());
  };
  // Each tool change and the end, with the three blocks before them.
  const std::vector<std::pair<std::string, std::vector<std::string>>> attendus = {
      {"T0202 (OUTIL 2)", {"G0 X60", "G0 Z10", "M5 M9"}},  // after finishing the shoulder at X52 Z-29
      {"T0303 (OUTIL 3)", {"G0 X60", "G0 Z10", "M5 M9"}},  // after the groove's G75 from X52 Z-35
      {"T0404 (OUTIL 4)", {"G0 X60", "G0 Z10", "M5 M9"}},  // after the thread's G76 from X42 Z5
      {"M30", {"G0 Z5", "G0 Z10", "M5 M9"}},               // the centre drill out of its hole, on the axis
  };
  for (const auto& [bloc, avant] : attendus) {
    const size_t i = ligne(bloc);
    ASSERT_GE(i, 3u) << bloc;
    EXPECT_EQ(std::vector<std::string>(lignes.begin() + static_cast<long>(i) - 3, lignes.begin() + static_cast<long>(i)),
              avant)
        << bloc;
  }
  // The roughing is followed by the finishing with the same tool: out to the safety X and Z
  // between them, as before a tool change.
  const size_t ebauche = ligne("(OPERATION ARBRE OP31)"), finition = ligne("(OPERATION ARBRE OP32)");
  ASSERT_LT(ebauche, finition);
  ASSERT_GE(finition, 2u);
  EXPECT_EQ(std::vector<std::string>(lignes.begin() + static_cast<long>(finition) - 2, lignes.begin() + static_cast<long>(finition)),
            (std::vector<std::string>{"G0 X60", "G0 Z10"}));
}

// The thread's cutting data in the time file follow the thread as it is coded, whatever its
// operation stores (f 0.2, Vf 150, constant cutting speed, left from before a pitch change): N as
// the threading block writes it (1000 Vc / (π Ø40), bounded by the tool's maximum speed; the N
// given when there is no Vc), f the lead (pitch × starts), Vf = N × f. Its time worked by hand
// from its three passes (0.5, 0.8 and 0.92 deep): each cuts 1 mm in to the cylinder, its depth d,
// 25 mm along Z55 to Z30, then √(1 + d²) out to Z29: 83.977 mm in all, at Vf, once per start.
TEST_F(ProgrammeTournage, ThreadTimeAndHeaderFollowItsPitch) {
  struct Cas {
    double pas, filets, vc, freqMax, fb;
    const char *n, *f, *vf, *tc;
  };
  const Cas cas[] = {
      {2.5, 1, 0, 3000, 400, "400", "2.5", "1000", "0.08"},     // N given: 83.977 / 1000
      {2.5, 1, 100, 100, 0, "100", "2.5", "250", "0.33"},       // bounded by the tool: 83.977 / 250
      {1.5, 2, 100, 3000, 0, "795", "3", "2387", "0.07"},       // 795.77 rpm on Ø40; 2 × 83.977 / 2387.3
  };
  for (const auto& k : cas) {
    auto doc = DocumentTournage();
    auto& outil = *doc->Outils->Item(3);
    outil.FreqMax = k.freqMax;
    for (const auto& op : *doc->Operations)
      if (op->Typoper == 130) {
        op->Pas = k.pas;
        op->UsineGorge = static_cast<std::int16_t>(k.filets);
        op->Vc = k.vc;
        op->Fb = k.fb;
      }
    ASSERT_NE(Coder("T3", "79", doc), "");
    const auto l = rt::ReadLines(dir_ / "T3.TPS");
    // The third tool's record: 11 header lines, its two times and "***".
    const size_t debut = 2 * 14;
    ASSERT_GT(l.size(), debut + 13);
    EXPECT_EQ(l[debut], "OUTIL 3");
    EXPECT_EQ(l[debut + 7], k.vc == 0 ? "0" : "100") << "Vc";
    EXPECT_EQ(l[debut + 8], k.n) << "N";
    EXPECT_EQ(l[debut + 9], k.f) << "f";
    EXPECT_EQ(l[debut + 10], k.vf) << "Vf";
    EXPECT_EQ(l[debut + 11], k.tc) << "cutting time";
    EXPECT_EQ(l[debut + 13], "***");
  }
}

// A thread stored with a pitch of 0 or below (a damaged or hand-edited document) is not coded:
// -1.5 was written "G76 ... F-1.5", 0 ended in a bare "Division par zéro" box. The phase is
// refused in the coder's box, naming the operation, the pitch and where to give it; no program
// is put in place.
TEST_F(ProgrammeTournage, AThreadWithoutAPitchAboveZeroIsNotCoded) {
  for (double pas : {-1.5, 0.0, -0.5}) {
    auto doc = DocumentTournage();
    for (const auto& op : *doc->Operations)
      if (op->Typoper == 130) op->Pas = pas;
    rt::MsgBoxRecorder boxes;
    Codage c;
    c.chPP = dir_.string() + "/";
    c.nompp = "TOUR_ISO";
    c.fichCN = (dir_ / "PAS.nc").string();
    c.doc = doc;
    EXPECT_EQ(c.Coder(), "") << pas;
    EXPECT_FALSE(fs::exists(dir_ / "PAS.nc")) << pas;
    ASSERT_EQ(boxes.Count(), 1u) << pas;
    const std::string texte = pas == 0 ? "0" : pas == -0.5 ? "-0.5" : "-1.5";
    EXPECT_EQ(boxes.Last().text, "OPERATION Arbre Op34 NON CODEE\r\nPAS DU FILETAGE INCORRECT\r\nPas : " + texte +
                                     " mm\r\nLe pas du filet doit être > 0 : le donner dans la case P « Pas du "
                                     "Filetage » de l'onglet OPERATION\r\nAucun programme n'est écrit : le "
                                     "codage s'est arrêté là, et aucune opération de la phase n'est codée");
    EXPECT_EQ(boxes.Last().title, "ARDEL SW");
  }
}

// The retract chosen for a turning operation that asks for none, by where its tool works.
TEST(DegagementFinOutil, RadiallyFromOutsideAlongTheAxisFromABoreOrTheAxis) {
  EXPECT_EQ(nc::DegagementFinOutil(111, false), 4);  // outside profile: X then Z
  EXPECT_EQ(nc::DegagementFinOutil(130, false), 4);  // outside thread
  EXPECT_EQ(nc::DegagementFinOutil(112, false), 4);  // outside groove
  EXPECT_EQ(nc::DegagementFinOutil(110, true), 2);   // inside roughing: Z out of the bore, then X
  EXPECT_EQ(nc::DegagementFinOutil(130, true), 2);   // inside thread
  EXPECT_EQ(nc::DegagementFinOutil(104, false), 1);  // centre drill: Z alone
  EXPECT_EQ(nc::DegagementFinOutil(145, false), 1);  // drilling cycle
  EXPECT_EQ(nc::DegagementFinOutil(100, false), 1);  // bar stop on the axis
}

// The centre drill runs at a fixed speed (G97) its program writes from the tool: Vc 40 on its
// Ø4, 1000 × 40 / (π 4) = 3183.1 rpm; its operation's record holds N 0. The time file's header
// carries the speed and feed the program uses: Vc 40, N 3183, f 0.05, Vf 0.05 × 3183.1 = 159.15,
// truncated: "40", "3183", "0.05", "159". Bounded by the tool's maximum speed (2000), N 2000 and
// Vf 100.
TEST_F(ProgrammeTournage, TimeHeaderOfAFixedSpeedOperationCarriesItsSpeed) {
  struct Cas {
    double freqMax;
    const char *s, *n, *vf;
  };
  for (const Cas& k : {Cas{0, "G97 S3183", "3183", "159"}, Cas{2000, "G97 S2000", "2000", "100"}}) {
    auto doc = DocumentTournage();
    auto& outil = *doc->Outils->Item(4);
    outil.FreqMax = k.freqMax;
    for (const auto& op : *doc->Operations)
      if (op->Typoper == 104) {
        op->Vc = 40;
        op->Fz = 0.05;
        op->Fb = 0;
        op->Vf = 159;
      }
    ASSERT_NE(Coder("T4", "80", doc), "");
    bool ecrit = false;
    for (const auto& l : rt::ReadLines(dir_ / "T4.nc")) ecrit = ecrit || l.find(k.s) != std::string::npos;
    EXPECT_TRUE(ecrit) << k.s;
    const auto l = rt::ReadLines(dir_ / "T4.TPS");
    // The fourth tool's record: 11 header lines, its two times and "***".
    const size_t debut = 3 * 14;
    ASSERT_GT(l.size(), debut + 13);
    EXPECT_EQ(l[debut], "OUTIL 4");
    EXPECT_EQ(l[debut + 7], "40") << "Vc";
    EXPECT_EQ(l[debut + 8], k.n) << "N";
    EXPECT_EQ(l[debut + 9], "0.05") << "f";
    EXPECT_EQ(l[debut + 10], k.vf) << "Vf";
  }
}

// The shaft's roughing at constant cutting speed (G96, below a G50 limit of the tool's maximum
// speed), its record holding N 0 and the Vf 150 a library tool brought: the program gives the
// spindle no speed of its own, so the header gives the speed on the operation's reference
// diameter, the largest of its profile (Ø50): 1000 × 180 / (π 50) = 1145.9 rpm, truncated 1145,
// and Vf = 0.2 × 1145.9 = 229.2, truncated 229. Below a maximum of 1000 rpm (the shaft's Ø50 would
// need more), N 1000 and Vf 200. An insert set not to keep its cutting speed has no diameter to
// turn at a speed of its own: its program is at constant cutting speed all the same, and so is
// its header.
TEST_F(ProgrammeTournage, TimeHeaderAtConstantCuttingSpeedGivesTheSpeedOnTheReferenceDiameter) {
  struct Cas {
    double freqMax;
    const char *g50, *n, *vf;
    short vcConstante = 1;
  };
  for (const Cas& k : {Cas{3000, "G50 S3000", "1145", "229"}, Cas{1000, "G50 S1000", "1000", "200"},
                       Cas{3000, "G50 S3000", "1145", "229", 0}}) {
    auto doc = DocumentTournage();
    doc->Outils->Item(1)->FreqMax = k.freqMax;
    doc->Outils->Item(1)->VcConstante = k.vcConstante;
    for (const auto& op : *doc->Operations)
      if (op->NumOutil == 21) op->Vcc = -1;
    for (const auto& op : *doc->Operations)
      if (op->Typoper == 110) op->Fb = 0;
    ASSERT_NE(Coder("T5", "81", doc), "");
    bool g96 = false, g50 = false;
    for (const auto& l : rt::ReadLines(dir_ / "T5.nc")) {
      g96 = g96 || l.find("G96 S180") != std::string::npos;
      g50 = g50 || l.find(k.g50) != std::string::npos;
    }
    EXPECT_TRUE(g96 && g50) << k.g50;
    const auto l = rt::ReadLines(dir_ / "T5.TPS");
    ASSERT_GT(l.size(), 13u);
    EXPECT_EQ(l[0], "OUTIL 1");
    EXPECT_EQ(l[7], "180") << "Vc";
    EXPECT_EQ(l[8], k.n) << "N";
    EXPECT_EQ(l[9], "0.2") << "f";
    EXPECT_EQ(l[10], k.vf) << "Vf";
  }
}

// The reference diameter is the largest of the operation's profile, whatever text items the
// recognised entity leads with; none for an operation that has no entity.
TEST(DiametreReference, LargestDiameterOfTheOperationsProfile) {
  auto doc = DocumentTournage();
  EXPECT_DOUBLE_EQ(nc::DiametreReference(*doc, 31), 50);
  // The groove's profile from Ø50 down to Ø44, led by a face's name.
  auto& g = *doc->Entites->Item(2)->colProfils;
  g.AddText("Face<12>", rt::Before{1});
  EXPECT_DOUBLE_EQ(nc::DiametreReference(*doc, 33), 50);
  EXPECT_EQ(nc::DiametreReference(*doc, 999), 0);
}

namespace {

// A check that passes everything and keeps the moves it was given, operation by operation.
class Enregistreur : public nc::ControleCoupe {
public:
  std::map<long, std::vector<nc::MouvementCN>> mouvements;
  std::optional<nc::Penetration> Controler(const ModeleDocument&, const ModeleOperation& op,
                                           const std::vector<nc::MouvementCN>& m) override {
    mouvements[op.IDOper] = m;
    return std::nullopt;
  }
};

}  // namespace

// The groove's plunging cycle: one G75 block standing for the moves the control makes from its
// start (X52 Z-35) to the floor's far end (X44 Z-40). The check is given those moves, not one
// rapid across the groove to its far end: from the start, the levels of the toolpath in turn at
// feed (radius 26 → 24.5 at Z15, along to Z10, back out to 26, across to the next level's start;
// the same to 23, then to the floor at 22), worked by hand in the phase's frame (the origin at
// z 50: the cycle's Z-35 and Z-40 are z 15 and z 10), each named by the cycle's block; the
// retract after it written as its own rapids.
TEST_F(ProgrammeTournage, GrooveCycleIsCheckedAsTheMovesItMakes) {
  auto enregistreur = std::make_shared<Enregistreur>();
  auto ancien = nc::SetControleCoupe(enregistreur);
  const std::string chemin = Coder("T6", "82", DocumentTournage());
  nc::SetControleCoupe(ancien);
  ASSERT_FALSE(chemin.empty());
  bool g75 = false;
  for (const auto& l : rt::ReadLines(chemin)) g75 = g75 || l.find("G75 X44 Z-40") != std::string::npos;
  ASSERT_TRUE(g75);
  ASSERT_EQ(enregistreur->mouvements.count(33), 1u);
  const auto& m = enregistreur->mouvements[33];
  struct Attendu {
    double r0, z0, r1, z1;
  };
  const std::vector<Attendu> cycle = {
      {26, 15, 24.5, 15}, {24.5, 15, 24.5, 10}, {24.5, 10, 26, 10}, {26, 10, 24.5, 15},
      {24.5, 15, 23, 15}, {23, 15, 23, 10},     {23, 10, 24.5, 10}, {24.5, 10, 23, 15},
      {23, 15, 22, 15},   {22, 15, 22, 10},     {22, 10, 23, 10},   {23, 10, 26, 15}};
  // The cycle's moves start where the approach left the tool, at the cycle's start.
  size_t k = 0;
  while (k < m.size() && !(std::fabs(m[k].x0 - 26) < 1e-9 && std::fabs(m[k].z0 - 15) < 1e-9 && !m[k].rapide)) ++k;
  ASSERT_LE(k + cycle.size(), m.size());
  ASSERT_GE(k, 1u);
  EXPECT_TRUE(m[k - 1].rapide);  // the approach
  EXPECT_NEAR(m[k - 1].x1, 26, 1e-9);
  EXPECT_NEAR(m[k - 1].z1, 15, 1e-9);
  for (size_t j = 0; j < cycle.size(); ++j) {
    const auto& a = m[k + j];
    const auto& w = cycle[j];
    EXPECT_FALSE(a.rapide) << j;
    EXPECT_NEAR(a.x0, w.r0, 1e-9) << j;
    EXPECT_NEAR(a.z0, w.z0, 1e-9) << j;
    EXPECT_NEAR(a.x1, w.r1, 1e-9) << j;
    EXPECT_NEAR(a.z1, w.z1, 1e-9) << j;
    EXPECT_NE(a.bloc.find("G75 X44 Z-40"), std::string::npos) << j << ": " << a.bloc;
  }
  // Then the retract, radially out to X60 and along to Z10 (z 60), as written.
  ASSERT_EQ(m.size(), k + cycle.size() + 2);
  EXPECT_TRUE(m[k + cycle.size()].rapide);
  EXPECT_NEAR(m[k + cycle.size()].x1, 30, 1e-9);
  EXPECT_NEAR(m[k + cycle.size()].z1, 15, 1e-9);
  EXPECT_NEAR(m.back().z1, 60, 1e-9);
  // No move crosses the groove in one: none goes from its start to the floor's far end.
  for (const auto& a : m)
    EXPECT_FALSE(std::fabs(a.x0 - 26) < 1e-9 && std::fabs(a.z0 - 15) < 1e-9 && std::fabs(a.x1 - 22) < 1e-9 &&
                 std::fabs(a.z1 - 10) < 1e-9);
}

// The roughing cycle's contour reaches the check with the shift the cycle's block asks of the
// control, as written: U/2 across the axis and W along it, signs included (the shaft's 0.5 and
// 0.1 allowances; U1 W0.1 outside towards -Z, U-1 W-0.1 for a bore towards +Z, W0 for a contour
// with a pocket). Only the contour's feeds are shifted, the blocks from P to Q.
TEST_F(ProgrammeTournage, TheRoughingCyclesContourReachesTheCheckShiftedAsItsBlockAsks) {
  struct Cas {
    const char* nom;
    double orientation;
    std::vector<std::pair<double, double>> points;  // radius, z
    double dx, dz;
  };
  const std::vector<Cas> cas = {
      {"outside towards -Z", 101, {{20, 50}, {20, 20}, {25, 20}}, 0.5, 0.1},
      {"bore towards +Z", 104, {{20, 20}, {20, 50}, {15, 50}}, -0.5, -0.1},
      {"outside with a pocket", 101, {{20, 50}, {20, 40}, {18, 40}, {18, 30}, {20, 30}, {20, 20}, {25, 20}}, 0.5, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    auto doc = DocumentTournage();
    auto& profil = *doc->Entites->Item(1)->colProfils;
    profil.Clear();
    Marqueur(profil, -2, 110, c.orientation);
    for (const auto& [r, z] : c.points) R(profil, 0, r, z);
    doc->Operations->Remove(2);
    auto enregistreur = std::make_shared<Enregistreur>();
    auto ancien = nc::SetControleCoupe(enregistreur);
    const std::string chemin = Coder("T7", "83", doc);
    nc::SetControleCoupe(ancien);
    ASSERT_FALSE(chemin.empty());
    const auto lignes = rt::ReadLines(chemin);
    const size_t cycle = LigneDuCycle(lignes);
    ASSERT_GT(cycle, 0u);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(lignes[cycle], m, std::regex("P(\\d+)Q(\\d+)")));
    const long p = std::stol(m[1]), q = std::stol(m[2]);
    int decales = 0;
    for (const auto& [id, mouvements] : enregistreur->mouvements)
      for (const auto& mv : mouvements) {
        const long n = Numero(mv.bloc);
        const bool duContour = !mv.rapide && n >= p && n <= q;
        EXPECT_EQ(mv.contourCycle, duContour) << mv.bloc;
        if (!mv.contourCycle) continue;
        ++decales;
        EXPECT_NEAR(mv.decalageX, c.dx, 1e-9) << mv.bloc;
        EXPECT_NEAR(mv.decalageZ, c.dz, 1e-9) << mv.bloc;
      }
    EXPECT_GE(decales, 3);
  }
}
