// The driver, the variables and the time file over a small definition of the tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "model/modele.h"
#include "nccode/Codage.h"
#include "nccode/tests/definition_mini.h"
#include "nccode/EtatCodage.h"
#include "nccode/Temps.h"
#include "nccode/Variables.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"

namespace fs = std::filesystem;
using nc::Etat;

namespace {

using coder_test::kMini;

using coder_test::Record;

// A document with one phase, numbered 1 and of type "F", which NumPhaseCour selects as the current
// one. A test then adds tools and operations through the two helpers and can still change an
// object through the reference it gets back, since the document's collections hold the same shared
// objects. Such changes must be made before the coder runs.
struct Doc {
  std::shared_ptr<ModeleDocument> doc = std::make_shared<ModeleDocument>();

  Doc() {
    doc->NumPhaseCour = 1;
    auto ph = std::make_shared<ModelePhase>();
    ph->IDPhase = 1;
    ph->TypePhase = "F";
    doc->Phases->Add(ph);
  }
  // The id is what operations refer to, numero is the number written in the program, and ordre
  // ranks the tool among the others. The three are separate so that a test can give tool id 1 the
  // number 7 and the rank 2.
  ModeleOutil& Outil(long id, int numero, long ordre, int pot = 1) {
    auto o = std::make_shared<ModeleOutil>();
    o->IdOutil = id;
    o->NumOutil = static_cast<std::int16_t>(numero);
    o->NumOrdre = ordre;
    o->NumPhase = 1;
    o->NumPot = static_cast<std::int16_t>(pot);
    o->Vf = 100;
    doc->Outils->Add(o);
    return *o;
  }
  // A straight toolpath from (0, 0, 5) down to z and then x mm along X (values in metres).
  ModeleOperation& Operation(long id, long outil, long rang, double x = 100, double z = -5) {
    // The feed of 100 set here gives easy times: 110 mm of cutting takes 1.1 min. ValeurCN must
    // stay non-zero in a run meant to succeed, because the K word of the definition divides 10 by
    // V8100; with 5 it gives K2.
    auto op = std::make_shared<ModeleOperation>();
    op->IDOper = id;
    // This field holds the tool's IdOutil, not its NumOutil: an operation made with outil 1 is
    // coded under T7 when the tool of id 1 carries the number 7.
    op->NumOutil = outil;
    op->OrdreOutil = rang;
    op->Typoper = 10;
    op->ValeurCN = 5;
    op->Vf = 100;
    op->NomEU = "EU";
    op->NomOper = "O" + std::to_string(id);
    // The four records must stay in this order, as each point is the start of the next move. With
    // the default x = 100 and z = -5, the points are z 0.005, then z -0.005, then x 0.1, which
    // makes 10 mm down and 100 mm across.
    Record(*op->colTrajet, -2, 0, 0, 0);
    Record(*op->colTrajet, 0, 0, 0, 0.005);
    Record(*op->colTrajet, 0, 0, 0, z / 1000);
    Record(*op->colTrajet, 0, x / 1000, 0, z / 1000);
    doc->Operations->Add(op);
    return *op;
  }
};

// Gives each test its own folder holding the definition, runs the coder on it and reads the
// program back. The phase type "F" of Doc goes with the pp_F folder and the VekPPF suffix used
// here.
class Driver : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and the test name keep test processes running side by side out of each
    // other's folder. Whatever a previous run left under the same name is removed first, so that
    // checks for absent files mean something.
    dir_ = fs::temp_directory_path() /
           ("vekcode_driver_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "pp_F");
    rt::WriteTextFile(dir_ / "pp_F/MINI.VekPPF", kMini);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Sets all the inputs again before each run, because a run changes them: fichCN goes in as a
  // full path and comes out as the bare program name. Returns the path of the program, or an empty
  // string when nothing was coded.
  std::string Coder(std::shared_ptr<ModeleDocument> doc, const std::string& nom = "P1.nc") {
    c_.chPP = dir_.string() + "/";
    c_.nompp = "MINI";
    // The backslash is deliberate: the coder receives Windows-style paths, and the tests convert
    // the path it returns with NativePath before comparing it with the real file.
    c_.fichCN = dir_.string() + "\\" + nom;
    c_.doc = std::move(doc);
    return c_.Coder();
  }
  std::vector<std::string> Programme(const std::string& nom = "P1.iso") {
    return rt::ReadLines(dir_ / nom);
  }
  Codage c_;
  fs::path dir_;
};

// Checks how the two output names and the program name derive from the requested file. Just the
// last extension is replaced, so "crème.v2.nc" gives "crème.v2.iso" and "crème.v2.TPS", while the
// program name loses its accent and goes to capitals as "CREME.V2". A dot in the extension setting
// is not doubled, an empty setting leaves no dot, and the dot in the folder "essai.d" is not taken
// for an extension.
TEST_F(Driver, FileNames) {
  struct Cas {
    const char* fichier;
    const char* extension;
    const char* cn;
    const char* tps;
    const char* nom;
  };
  const Cas cas[] = {
      {"P1.nc", "iso", "P1.iso", "P1.TPS", "P1"},
      {"P1.nc", ".iso", "P1.iso", "P1.TPS", "P1"},
      {"P1.nc", "", "P1", "P1.TPS", "P1"},
      {"crème.v2.nc", "iso", "crème.v2.iso", "crème.v2.TPS", "CREME.V2"},
      {"essai.d\\P3", "iso", "essai.d/P3.iso", "essai.d/P3.TPS", "P3"},
  };
  fs::create_directories(dir_ / "essai.d");
  for (const auto& k : cas) {
    std::string def = kMini;
    // The 15 characters replaced are exactly "ExtensionCN iso"; the count must follow if that line
    // of the definition changes. The file is rewritten for each case, so each run has to load it
    // afresh.
    def.replace(def.find("ExtensionCN iso"), 15, std::string("ExtensionCN ") + k.extension);
    rt::WriteTextFile(dir_ / "pp_F/MINI.VekPPF", def);
    Doc d;
    d.Outil(1, 1, 1);
    d.Operation(1, 1, 1);
    rt::MsgBoxRecorder boxes;
    const std::string chemin = Coder(d.doc, k.fichier);
    EXPECT_EQ(boxes.Count(), 0u) << k.fichier;
    EXPECT_EQ(fs::path(rt::NativePath(chemin)), dir_ / k.cn) << k.fichier;
    EXPECT_TRUE(fs::exists(dir_ / k.cn)) << k.fichier;
    EXPECT_TRUE(fs::exists(dir_ / k.tps)) << k.fichier;
    EXPECT_EQ(c_.fichCN, k.nom);
    EXPECT_EQ(Etat().T(9005), k.nom);
  }
}

TEST_F(Driver, NameWithoutFolderNorExtension) {
  const auto avant = fs::current_path();
  // A bare name is resolved against the current folder, hence the move into the test folder. The
  // old folder is restored right after the run, before the remaining checks and before TearDown
  // deletes the test folder; the EXPECT in between does not leave the test on failure, so the
  // restoration is still reached.
  fs::current_path(dir_);
  Doc d;
  d.Outil(1, 1, 1);
  d.Operation(1, 1, 1);
  Codage c;
  c.chPP = dir_.string() + "/";
  c.nompp = "MINI";
  c.fichCN = "P10";
  c.doc = d.doc;
  rt::MsgBoxRecorder boxes;
  EXPECT_EQ(c.Coder(), "P10.iso");
  fs::current_path(avant);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(c.fichCN, "P10");
  EXPECT_TRUE(fs::exists(dir_ / "P10.iso"));
  EXPECT_TRUE(fs::exists(dir_ / "P10.TPS"));
}

TEST_F(Driver, RefusalsWriteNothing) {
  struct Cas {
    const char* message;
    const char* titre;
  };
  // One recorder spans the four blocks, each of which adds one box, so the order of the blocks
  // must match the order of the expected messages below.
  rt::MsgBoxRecorder boxes;
  {  // no phase of the current number
    Doc d;
    d.doc->NumPhaseCour = 2;
    EXPECT_EQ(Coder(d.doc), "");
  }
  {  // no definition of that name
    Doc d;
    c_.nompp = "ABSENT";
    d.Outil(1, 1, 1);
    d.Operation(1, 1, 1);
    c_.chPP = dir_.string() + "/";
    c_.fichCN = (dir_ / "P1.nc").string();
    c_.doc = d.doc;
    c_.nompp = "ABSENT";
    EXPECT_EQ(c_.Coder(), "");
  }
  {  // no operation
    Doc d;
    d.Outil(1, 1, 1);
    EXPECT_EQ(Coder(d.doc), "");
  }
  {  // operations, but none valid
    Doc d;
    d.Outil(1, 1, 1);
    // An Etat of -1 marks the operation as being in error: it is left out of the coding but named
    // in the box, which is why this case has a longer text than the one without operations.
    d.Operation(1, 1, 1).Etat = -1;
    EXPECT_EQ(Coder(d.doc), "");
  }
  const std::vector<std::pair<std::string, std::string>> attendu = {
      {"Phase non trouvée", "ARDEL"},
      {"Post-Processeur non trouvé", "ARDEL"},
      {"Aucune opération à coder", "CODAGE ARDEL"},
      // Operations there are: the box names those in error and says what to do.
      {"Aucune opération à coder\r\nOPERATIONS NON CODEES (TRAJECTOIRE EN ERREUR) :\r\nEU O1\r\nOuvrir chacune par "
       "« Modifier l'opération » et la valider : son calcul, refait, dit pourquoi il échoue",
       "CODAGE ARDEL"}};
  ASSERT_EQ(boxes.Count(), attendu.size());
  for (size_t i = 0; i < attendu.size(); ++i) {
    EXPECT_EQ(boxes.calls[i].text, attendu[i].first);
    EXPECT_EQ(boxes.calls[i].title, attendu[i].second);
    EXPECT_EQ(boxes.calls[i].style, rt::vbExclamation);
  }
  EXPECT_FALSE(fs::exists(dir_ / "P1.iso"));
  EXPECT_FALSE(fs::exists(dir_ / "P1.TPS"));
}

TEST_F(Driver, FaultyDefinitionCodesNothing) {
  std::string def = kMini;
  def.replace(def.find("= V8040"), 7, "= V8040 + V8999");
  rt::WriteTextFile(dir_ / "pp_F/MINI.VekPPF", def);
  Doc d;
  d.Outil(1, 1, 1);
  d.Operation(1, 1, 1);
  rt::MsgBoxRecorder boxes;
  EXPECT_EQ(Coder(d.doc), "");
  ASSERT_EQ(boxes.Count(), 1u);
  const std::string attendu = "Codage - erreur=3\r\nDéfinition " + (dir_ / "pp_F/MINI.VekPPF").string() +
                              ", ligne 21 : variable hors table : V8999";
  EXPECT_EQ(boxes.Last().text, attendu);
  EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(boxes.Last().style, rt::vbCritical);
  EXPECT_FALSE(fs::exists(dir_ / "P1.iso"));
  EXPECT_FALSE(fs::exists(dir_ / "P1.TPS"));
}

TEST_F(Driver, MissingDocumentIsReported) {
  rt::MsgBoxRecorder boxes;
  EXPECT_EQ(Coder(nullptr), "");
  ASSERT_EQ(boxes.Count(), 1u);
  // A result of 0 from rfind with position 0 means that the text starts with this prefix; what
  // follows the error number is left free.
  EXPECT_EQ(boxes.Last().text.rfind("Codage - erreur=2\r\n", 0), 0u);
}

TEST_F(Driver, ToolsAndOperationsOfTheSameRankAreAllCoded) {
  Doc d;
  d.Outil(1, 7, 2);
  d.Outil(2, 8, 1);
  d.Outil(3, 9, 1);  // same NumOrdre as tool 2: coded after it
  d.Operation(1, 1, 1, 10);
  d.Operation(2, 2, 1, 20);
  d.Operation(3, 3, 1, 30);
  d.Operation(4, 1, 1, 40);  // same rank as operation 1 of tool 7: coded after it
  rt::MsgBoxRecorder boxes;
  ASSERT_NE(Coder(d.doc), "");
  EXPECT_EQ(boxes.Count(), 0u);
  std::vector<std::string> outils, ops;
  for (const auto& l : Programme()) {
    // Keeps the end of the line from the T word on, which drops the block number. The OP line
    // below is cut to five characters, the length of "EU O2", to leave out the K word that follows
    // it.
    if (l.find(" T") != std::string::npos) outils.push_back(l.substr(l.find(" T")));
    if (l.find(" OP ") != std::string::npos) ops.push_back(l.substr(l.find(" OP ") + 4, 5));
  }
  // Next-tool numbers: 8 → 9 → 7 → back to the first, 8; the last tool is marked.
  EXPECT_EQ(outils, (std::vector<std::string>{" T8 TS9", " T9 TS7", " T7 TS8 DERNIER"}));
  EXPECT_EQ(ops, (std::vector<std::string>{"EU O2", "EU O3", "EU O1", "EU O4"}));
}

// The tool of highest rank has just an operation in error, so it must not count. Tool 1 then
// becomes the last one and also its own successor, hence TS1 and DERNIER on the same line; N2
// follows the N1 of the program start.
TEST_F(Driver, LastToolFlagFollowsTheLastToolCoded) {
  Doc d;
  d.Outil(1, 1, 1);
  d.Outil(2, 2, 5);  // highest rank, but without a valid operation
  d.Operation(1, 1, 1);
  d.Operation(2, 2, 1).Etat = -1;
  ASSERT_NE(Coder(d.doc), "");
  const auto p = Programme();
  EXPECT_NE(std::find(p.begin(), p.end(), "N2 T1 TS1 DERNIER"), p.end());
}

// A document saved before its toolpaths were computed: the coder names the operation and asks
// for a recalculation, in one box, and publishes no program.
TEST_F(Driver, OperationWithoutToolpathIsNamedAndAsksForARecalculation) {
  // An earlier program is put in place so that the test can tell an untouched file from one
  // overwritten or deleted by the aborted run.
  rt::WriteTextFile(dir_ / "P1.iso", "ancien\r\n");
  Doc d;
  d.Outil(1, 1, 1);
  d.Operation(1, 1, 1);
  d.Operation(2, 1, 2).colTrajet->Clear();
  rt::MsgBoxRecorder boxes;
  EXPECT_EQ(Coder(d.doc), "");
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.calls[0].text,
            "IMPOSSIBLE D'EVALUER L'OPERATION EU O2\r\nTrajectoire non calculée : recalculer l'opération\r\nAucun "
            "programme n'est écrit : le codage s'est arrêté là, et aucune opération de la phase n'est codée");
  EXPECT_EQ(rt::ReadTextFile(dir_ / "P1.iso"), "ancien\r\n");
}

TEST_F(Driver, FailedEvaluationPublishesNoProgram) {
  rt::WriteTextFile(dir_ / "P1.iso", "ancien\r\n");
  Doc d;
  d.Outil(1, 1, 1);
  d.Operation(1, 1, 1);
  // The first operation is codable, so the failure comes when coding is already under way, and
  // what was produced until then must not reach P1.iso.
  d.Operation(2, 1, 2).ValeurCN = 0;  // K = 10 / 0
  rt::MsgBoxRecorder boxes;
  EXPECT_EQ(Coder(d.doc), "");
  // The evaluator reports the division itself first and the driver closes with its own message, so
  // the first and last boxes are checked and the number between them is left open.
  ASSERT_GE(boxes.Count(), 2u);
  EXPECT_EQ(boxes.calls[0].text, "Division par zéro");
  EXPECT_EQ(boxes.Last().text,
            "IMPOSSIBLE D'EVALUER LA SYNTAXE D'OPERATION\r\nAucun programme n'est écrit : le codage s'est arrêté là, et "
            "aucune opération de la phase n'est codée");
  EXPECT_EQ(boxes.Last().title, "ARDEL SW");
  // The program of an earlier run stays as it was; no time file appears.
  EXPECT_EQ(Programme(), std::vector<std::string>{"ancien"});
  EXPECT_FALSE(fs::exists(dir_ / "P1.TPS"));
  // No temporary file may remain beside the program after the failure.
  for (const auto& f : fs::directory_iterator(dir_)) EXPECT_EQ(f.path().filename().string().find(".tmp"), std::string::npos);
}

TEST_F(Driver, TimeFile) {
  Doc d;
  auto& t1 = d.Outil(1, 1, 1, 1);
  t1.Designation = "Fraise Ø10";
  t1.Reference = "réf A";
  t1.Cor1 = 3;
  t1.Vc = 120.7;
  t1.Fb = 2.9;
  t1.Fz = 0.05;
  // The header gives the cutting data of the tool's first operation, as the program cuts with
  // them, not the tool's own: the second operation's are left out.
  auto& premiere = d.Operation(1, 1, 1, 0.005, 5);  // one move of 0.005 mm: no time
  premiere.Vc = 150.6;
  premiere.Fb = 4800.9;
  premiere.Fz = 0.04;
  premiere.Vf = 384.5;
  auto& seconde = d.Operation(3, 1, 2, 0.005, 5);
  seconde.Vc = 90;
  seconde.Fb = 2000;
  seconde.Fz = 0.1;
  seconde.Vf = 400;
  auto& t2 = d.Outil(2, 2, 2, 3);
  t2.Designation = "Foret";
  d.Operation(2, 2, 1, 100, -5);  // 10 mm down and 100 mm across at 100 mm/min
  ASSERT_NE(Coder(d.doc), "");
  const auto l = rt::ReadLines(dir_ / "P1.TPS");
  // Cutting data are cut down, not rounded: 150.6 gives 150, 4800.9 gives 4800 and 384.5 gives
  // 384, while Fz keeps its decimals. Texts go to capitals without accents, and Ø becomes D. The
  // closing totals equal the second tool's times because the first tool adds nothing.
  const std::vector<std::string> attendu = {
      "FRAISE D10", "REF A", "1", "3", "0", "0", "0", "150", "4800", "0.04", "384",
      // The first tool's times are 0: no time lines, the next header follows at once.
      "FORET", "", "2", "0", "0", "0", "0", "0", "0", "0", "100",
      "1.1", "1", "***",  // 1.1 min of cutting; 1 min of tool change (pot 3)
      "******", "1.1", "1", "******"};
  EXPECT_EQ(l, attendu);
}

// Checks that the turning options are taken from the front of the Parametre list by position, with
// defaults for those not given. Five at most are consumed: with six given, one remains. In the
// last case just the first is taken, and 1000 stays in the list with the two values behind it,
// hence 3 remaining.
TEST(Variables, TurningOptions) {
  struct Cas {
    std::vector<int> options;
    std::int16_t l8569, l8570;
    double v8143, v8145;
    std::int16_t l8568;
    long restants;
  };
  const Cas cas[] = {
      {{}, 0, 0, 2, 1, 0, 0},
      {{1, 1, 3, 1, 1}, -1, -1, 3, 2, -1, 0},
      {{0, 1, 2, 1, 0, 7}, 0, -1, 2, 2, 0, 1},
      {{1, 1000, 1, 1}, -1, 0, 2, 1, 0, 3},  // 1000 ends the options given
  };
  for (const auto& k : cas) {
    auto& e = Etat();
    std::string def = "VEKPP 1\nIncrementBloc 5\nMOT 6000 N \"N\" mini=100 = V8065\n";
    for (int v : k.options) def += "Parametre " + std::to_string(v) + "\n";
    e.pp.LoadText(def, "t");
    // The coding state is shared by all the tests and cases, so values left by the previous case
    // must be cleared before the defaults can be checked.
    e.num.fill(0);
    e.log.fill(0);
    e.procede = "T";
    e.doc = std::make_shared<ModeleDocument>();
    // Text that is not a plain number: V8064 must take the 12 at its start and drop the rest.
    e.texte[10] = "12.9abc";
    rt::MsgBoxRecorder boxes;
    ASSERT_TRUE(nc::InitialisationVariables());
    EXPECT_EQ(e.L(8569), k.l8569);
    EXPECT_EQ(e.L(8570), k.l8570);
    EXPECT_EQ(e.V(8143), k.v8143);
    EXPECT_EQ(e.V(8145), k.v8145);
    EXPECT_EQ(e.L(8568), k.l8568);
    EXPECT_EQ(e.pp.Parametres.Count(), k.restants);
    EXPECT_EQ(e.V(8064), 12);
    // The starting value is one increment below the minimum, 100 - 5 = 95, so that the first
    // increment lands on 100.
    EXPECT_EQ(e.V(8065), 95);  // the first block number written is the word's minimum
    EXPECT_EQ(e.V(8068), 5);
    EXPECT_EQ(e.L(8501), -1);
  }
}

TEST(Variables, ToolFeedsFallBackOnTheFeedRate) {
  auto& e = Etat();
  e.pp.LoadText("VEKPP 1\nMOT 6000 N \"N\" = V8065\n", "t");
  e.doc = std::make_shared<ModeleDocument>();
  auto o = std::make_shared<ModeleOutil>();
  o->Vf = 250;
  o->VfAccost = 80;
  o->NumPot = 4;
  o->OutilTournant = 3;
  e.doc->Outils->Add(o);
  // Index 0 of the table is unused: the 1 at index 1 designates the first tool of the collection,
  // which ChangementOutil(1) then mounts.
  e.tableOutils = {0, 1, 0};
  e.tableOutilSuivant = {0, 0, 0};
  e.procede = "F";
  e.fichierTemps.reset();
  e.outilEnCours = false;
  e.V(8035) = 2;
  e.V(8038) = 6;
  rt::MsgBoxRecorder boxes;  // no time file open: its failure is reported, the step goes on
  ASSERT_TRUE(nc::ChangementOutil(1));
  EXPECT_EQ(e.V(8056), 250);
  EXPECT_EQ(e.V(8057), 80);
  // The change shifts the current values into the previous ones: the pot 2 moves from V8035 to
  // V8036 before V8035 takes the new pot 4, and the tool number 6 moves from V8038 to V8039.
  EXPECT_EQ(e.V(8036), 2);
  EXPECT_EQ(e.V(8035), 4);
  EXPECT_EQ(e.V(8039), 6);
  EXPECT_EQ(e.L(8561), -1);
  for (int c = 8001; c <= 8006; ++c) EXPECT_EQ(e.V(c), 999999);
  EXPECT_EQ(e.contexte[3], "CHANGEMENT D'OUTIL");
}

}  // namespace

namespace {

// An arc written after a move too short to take time starts where that move ended.
TEST(Temps, ShortMoveStillMovesTheStartOfTheNextArc) {
  auto& e = Etat();
  e.pp.LoadText("VEKPP 1\nMOT 4001 G0 \"G0\"\nMOT 6000 N \"N\" = V8065\n", "t");
  e.suspendTemps = false;
  // The move starts at V8004 to V8006 and ends at V8001 to V8003, so it is 0.005 mm long. Both
  // times stay at 0, yet V8004 must advance to 10.005; otherwise the next move would be measured
  // from the old point.
  e.V(8084) = 0;
  e.V(8004) = 10;
  e.V(8005) = 0;
  e.V(8006) = 0;
  e.V(8001) = 10.005;
  e.V(8002) = 0;
  e.V(8003) = 0;
  e.tempsCoupeOutil = e.tempsHorsCoupeOutil = 0;
  e.avanceCourante = 100;
  nc::CalculTemps();
  EXPECT_EQ(e.tempsCoupeOutil, 0);
  EXPECT_EQ(e.tempsHorsCoupeOutil, 0);
  EXPECT_EQ(e.V(8004), 10.005);
}

}  // namespace
