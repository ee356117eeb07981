// The driver over small documents whose toolpaths are written by hand, through the shipped
// milling definition and small definitions of the tests.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "model/modele.h"
#include "nccode/Codage.h"
#include "nccode/EtatCodage.h"
#include "post/PPDefinition.h"
#include "runtime/msgbox.h"
#include "runtime/textfile.h"

namespace fs = std::filesystem;

namespace {

void Record(rt::ValueCollection& c, double type, double x, double y, double z, double h = 0,
            double cx = 0, double cy = 0, double cz = 0) {
  for (double v : {type, x, y, z, h, cx, cy, cz}) c.Add(v);
}

std::shared_ptr<ModeleOutil> Outil(long id, int numero, long ordre, double diametre, double vc,
                                   double vf) {
  auto o = std::make_shared<ModeleOutil>();
  o->IdOutil = id;
  o->NumOutil = static_cast<std::int16_t>(numero);
  o->NumOrdre = ordre;
  o->NumPhase = 1;
  o->NumPot = static_cast<std::int16_t>(numero);
  o->Cor1 = static_cast<std::int16_t>(numero);
  o->Diametre = diametre;
  o->Vc = vc;
  o->Vf = vf;
  o->SensRot = -1;
  o->Arrosage = 1;
  o->JaugeX = 1;
  o->JaugeZ = 100;
  return o;
}

std::shared_ptr<ModeleOperation> Operation(long id, long outil, long rang, int type) {
  auto op = std::make_shared<ModeleOperation>();
  op->IDOper = id;
  op->NumOutil = outil;
  op->OrdreOutil = rang;
  op->Typoper = static_cast<std::int16_t>(type);
  op->NumOrigine = 1;
  op->Zsecu = 50;
  op->DegageZ = 1;
  op->SensRot = -1;
  op->Arrosage = 1;
  op->NomEU = "Poche";
  op->NomOper = "Op" + std::to_string(id);
  return op;
}

// Origin at (100, 50, 20) mm; a contour with a quarter arc and a three-quarter arc, and two
// holes, one pecked and one drilled.
std::shared_ptr<ModeleDocument> DocumentFraisage() {
  auto doc = std::make_shared<ModeleDocument>();
  doc->NumPhaseCour = 1;
  auto ph = std::make_shared<ModelePhase>();
  ph->IDPhase = 1;
  ph->TypePhase = "F";
  doc->Phases->Add(ph);
  auto o = std::make_shared<ModeleOrigine>();
  o->NumOrigine = 1;
  o->Nom = "G54 <Pièce>";
  o->DecalX = 0.1;
  o->DecalY = 0.05;
  o->DecalZ = 0.02;
  doc->Origines->Add(o);
  auto fraise = Outil(11, 1, 1, 10, 200, 600);
  fraise->Designation = "Fraise Ø10 (2 dents)";
  fraise->VfPlonge = 200;
  doc->Outils->Add(fraise);
  auto foret = Outil(12, 2, 2, 8, 80, 150);
  foret->Designation = "Foret 8";
  doc->Outils->Add(foret);

  auto contour = Operation(1, 11, 1, 10);
  contour->Vc = 200;
  contour->Vf = 600;
  contour->VfPlonge = 200;
  auto& c = *contour->colTrajet;
  Record(c, -2, 0, 0, 0);
  Record(c, 0, 0.100, 0.050, 0.025);            // (0, 0, 5) above the start
  Record(c, 0, 0.100, 0.050, 0.018);            // down to Z -2
  Record(c, 1, 0.130, 0.050, 0.018, 0, 0.130, 0.060, 0.018);   // (30, 0): quarter arc CCW
  Record(c, 0, 0.140, 0.060, 0.018);            // (40, 10)
  Record(c, -1, 0.140, 0.080, 0.018, 0, 0.130, 0.080, 0.018);  // (40, 30): 270° CW
  Record(c, 0, 0.130, 0.090, 0.018);            // (30, 40)
  Record(c, 0, 0.130, 0.090, 0.025);            // up to Z 5
  doc->Operations->Add(contour);

  auto peck = Operation(2, 12, 1, 43);
  peck->Vc = 80;
  peck->Vf = 150;
  peck->Passe = 4;
  peck->GardeZ = 2;
  auto& p = *peck->colTrajet;
  Record(p, -2, 0, 0, 0);
  Record(p, 0, 0.150, 0.070, 0.025);
  Record(p, 0, 0.150, 0.070, 0.005);            // bottom Z -15
  Record(p, 0, 0.150, 0.070, 0.025);
  doc->Operations->Add(peck);

  auto drill = Operation(3, 12, 2, 40);
  drill->Vc = 80;
  drill->Vf = 150;
  auto& d = *drill->colTrajet;
  Record(d, -2, 0, 0, 0);
  Record(d, 0, 0.120, 0.070, 0.025);
  Record(d, 0, 0.120, 0.070, 0.010);            // bottom Z -10
  Record(d, 0, 0.120, 0.070, 0.025);
  doc->Operations->Add(drill);
  return doc;
}

class Coder : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vekcode_coder_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "pp_F");
    fs::copy_file(fs::path(ARDEL_SOURCE_DIR) / "data/pp_F/ISO_NGC.VekPPF", dir_ / "pp_F/ISO_NGC.VekPPF");
  }
  void TearDown() override { fs::remove_all(dir_); }

  Codage Codeur(std::shared_ptr<ModeleDocument> doc, const std::string& fichier = "P1.nc") {
    Codage c;
    c.chPP = dir_.string() + "/";
    c.nompp = "ISO_NGC";
    c.fichCN = (dir_ / fichier).string();
    c.Operateur = "Dupont";
    c.Piece = "Bride (essai)";
    c.Reference = "B-12";
    c.Ensemble = "Banc";
    c.NumProg = "1234";
    c.doc = std::move(doc);
    return c;
  }
  fs::path dir_;
};

std::vector<std::string> SansDate(std::vector<std::string> lignes) {
  for (auto& l : lignes)
    if (l.find("(DATE ") != std::string::npos) l = l.substr(0, l.find("(DATE ")) + "(DATE)";
  return lignes;
}

TEST_F(Coder, GoldenMillingProgram) {
  rt::MsgBoxRecorder boxes;
  auto c = Codeur(DocumentFraisage());
  const std::string chemin = c.Coder();
  for (const auto& b : boxes.calls) ADD_FAILURE() << b.title << ": " << b.text;
  ASSERT_EQ(chemin, (dir_ / "P1.ngc").string());
  EXPECT_EQ(c.fichCN, "P1");
  const auto lignes = SansDate(rt::ReadLines(chemin));
  const auto golden = fs::path(ARDEL_SOURCE_DIR) / "nccode/tests/data/golden_fraisage.ngc";
  if (std::getenv("VEKCODE_GOLDEN_UPDATE")) rt::WriteLines(golden, lignes);
  EXPECT_EQ(lignes, rt::ReadLines(golden));
  // Times worked out by hand (minutes, truncated to 2 decimals). Tool 1: 7 mm down at 200,
  // 30 + 15.708 + 20 + 2 x 23.562 + 7 mm at 600; 45 mm up at 10000. Tool 2: change 0.15; the
  // peck cycle counts 25 mm at 150 and 65 mm rapid, the drilling cycle 15 mm at 150 and 15 mm
  // rapid; moves of 45, 30, 45 and 45 mm rapid.
  const std::vector<std::string> temps = {
      "FRAISE D10  - 2 DENTS - ", "", "1", "1", "0", "1", "100", "200", "0", "0", "600",
      "0.23", "0.00", "***",
      "FORET 8", "", "2", "2", "0", "1", "100", "80", "0", "0", "150",
      "0.26", "0.17", "***",
      "******", "0.50", "0.17", "******"};
  EXPECT_EQ(rt::ReadLines(dir_ / "P1.TPS"), temps);
}

// An operation with a corrector of its own: the tool change takes the operation's corrector
// in its H word (G43 H7 for tool 1, whose own corrector is 1), and no corrector change
// follows since the corrector in force is already the operation's; tool 2 keeps its H2.
TEST_F(Coder, ToolChangeTakesTheCorrectorOfItsFirstOperation) {
  rt::MsgBoxRecorder boxes;
  auto doc = DocumentFraisage();
  doc->Operations->Item(1)->Cor1 = 7;
  auto c = Codeur(doc);
  const std::string chemin = c.Coder();
  for (const auto& b : boxes.calls) ADD_FAILURE() << b.title << ": " << b.text;
  const auto lignes = rt::ReadLines(chemin);
  auto apres = [&](const std::string& bloc) {
    auto it = std::find_if(lignes.begin(), lignes.end(),
                           [&](const std::string& l) { return l.find(bloc) != std::string::npos; });
    return it == lignes.end() || it + 1 == lignes.end() ? std::string() : *(it + 1);
  };
  EXPECT_NE(apres("T1 M6").find("G43 H7"), std::string::npos) << apres("T1 M6");
  EXPECT_NE(apres("T2 M6").find("G43 H2"), std::string::npos) << apres("T2 M6");
  for (const auto& l : lignes) EXPECT_EQ(l.find("H1"), std::string::npos) << l;
}

TEST_F(Coder, GoldenProgramIsAcceptedByAnRs274Interpreter) {
  const char* rs274 = "/usr/bin/rs274";
  if (!fs::exists(rs274)) {
    // ./test installs the interpreter and sets ARDEL_REQUIRE_RS274: there a missing
    // interpreter is a failure, never a skip.
    const char* requis = std::getenv("ARDEL_REQUIRE_RS274");
    if (requis && std::string(requis) == "1") FAIL() << "rs274 (linuxcnc-uspace) is not installed";
    GTEST_SKIP() << "rs274 (linuxcnc-uspace) is not installed";
  }
  const auto golden = fs::path(ARDEL_SOURCE_DIR) / "nccode/tests/data/golden_fraisage.ngc";
  const auto sortie = dir_ / "canon.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    // rs274 maps its tool table from a file in the home folder: each run has its own.
    if (chdir(dir_.c_str()) != 0) _exit(126);
    setenv("HOME", dir_.c_str(), 1);
    std::freopen("/dev/null", "r", stdin);
    std::freopen((dir_ / "stderr.txt").c_str(), "w", stderr);
    std::freopen((dir_ / "stdout.txt").c_str(), "w", stdout);
    execl(rs274, rs274, "-g", golden.c_str(), sortie.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  std::ifstream err(dir_ / "stderr.txt"), out(dir_ / "stdout.txt");
  const std::string texte((std::istreambuf_iterator<char>(err)), {});
  const std::string texte2((std::istreambuf_iterator<char>(out)), {});
  EXPECT_EQ(WEXITSTATUS(status), 0) << texte << texte2;
  const std::string canon = rt::ReadTextFile(sortie);
  EXPECT_EQ(canon.find("error"), std::string::npos) << canon;
  EXPECT_NE(canon.find("ARC_FEED"), std::string::npos);
  EXPECT_NE(canon.find("PROGRAM_END"), std::string::npos) << canon;
}

// A pocket whose two rings start 30 mm apart: the second ring is reached by a new approach,
// the operation's start syntax written again whole: the block naming the operation, with its
// own number, and the feed it cancels, written again on the first feed move after it.
TEST_F(Coder, OperationStartWrittenWholeAtEachApproach) {
  auto doc = DocumentFraisage();
  while (doc->Operations->Count() > 0) doc->Operations->Remove(1);
  auto poche = Operation(1, 11, 1, 20);
  poche->Vc = 200;
  poche->Vf = 600;
  poche->GardeZ = 2;
  auto& c = *poche->colTrajet;
  for (double x0 : {0.100, 0.130}) {
    Record(c, -2, 0, 0, 0);
    Record(c, 0, x0, 0.050, 0.022);
    Record(c, 0, x0, 0.050, 0.018);
    Record(c, 0, x0 + 0.010, 0.050, 0.018);
    Record(c, 0, x0 + 0.010, 0.050, 0.022);
  }
  doc->Operations->Add(poche);
  rt::MsgBoxRecorder boxes;
  auto codeur = Codeur(doc);
  const std::string chemin = codeur.Coder();
  for (const auto& b : boxes.calls) ADD_FAILURE() << b.title << ": " << b.text;
  ASSERT_FALSE(chemin.empty());
  const auto lignes = rt::ReadLines(chemin);
  std::vector<size_t> commentaires;
  int approches = 0, numero = 0;
  for (size_t i = 0; i < lignes.size(); ++i) {
    const std::string& l = lignes[i];
    if (l.find("(OPERATION POCHE OP1)") != std::string::npos) commentaires.push_back(i);
    if (l.find(" G0 X") != std::string::npos) ++approches;
    if (l.size() > 1 && l[0] == 'N') {
      const int n = std::stoi(l.substr(1));
      if (numero > 0) {
        EXPECT_EQ(n, numero + 10) << l;
      }
      numero = n;
    }
  }
  ASSERT_EQ(commentaires.size(), 2u);
  EXPECT_EQ(approches, 2);  // (0, 0) and (30, 0), each from the safety Z
  // The comment block cancels the feed word: the first feed move after each comment writes it.
  for (size_t k : commentaires) {
    size_t i = k + 1;
    while (i < lignes.size() && lignes[i].find(" G1") == std::string::npos) ++i;
    ASSERT_LT(i, lignes.size());
    EXPECT_NE(lignes[i].find(" F"), std::string::npos) << lignes[i];
  }
}

}  // namespace

namespace {

// Tools made with the tool dialog are rotating tools. On the 3-axis machine they get no A or
// B word; the same definition declaring two rotary axes writes the first rotation G0 A0 B0.
TEST_F(Coder, RotaryWordsOnlyForAMachineWithRotaryAxes) {
  struct Cas {
    const char* axes;
    size_t rotations;
  };
  const std::string texte = rt::ReadTextFile(dir_ / "pp_F/ISO_NGC.VekPPF");
  const std::string ligne = "AxesRotatifs      0";
  ASSERT_NE(texte.find(ligne), std::string::npos);
  for (const Cas& k : {Cas{"0", 0}, Cas{"2", 1}}) {
    std::string t = texte;
    t.replace(t.find(ligne), ligne.size(), std::string("AxesRotatifs ") + k.axes);
    rt::WriteTextFile(dir_ / "pp_F/ISO_NGC.VekPPF", t);
    rt::MsgBoxRecorder boxes;
    auto doc = DocumentFraisage();
    for (const auto& o : *doc->Outils) o->OutilTournant = 1;
    auto c = Codeur(doc);
    const auto lignes = rt::ReadLines(c.Coder());
    size_t rotations = 0;
    for (const auto& l : lignes) {
      if (l.find(" G0 A0 B0") != std::string::npos) ++rotations;
      // Outside comments, no word of a rotary axis.
      const std::string mots = l.substr(0, l.find('('));
      if (std::string(k.axes) == "0")
        EXPECT_TRUE(mots.find(" A") == std::string::npos && mots.find(" B") == std::string::npos) << l;
    }
    EXPECT_EQ(rotations, k.rotations) << "rotary axes " << k.axes;
  }
}

// The milling definition damaged as files are damaged (the committed fuzz corpus: cut at the
// end of each syntax, lines missing, neighbouring lines swapped): each is refused at load,
// naming the file and the line, or loads whole and codes the very program the sound
// definition codes. Never a program written from half a definition.
TEST_F(Coder, DamagedDefinitionsAreRefusedOrCodeTheSameProgram) {
  const auto golden = fs::path(ARDEL_SOURCE_DIR) / "nccode/tests/data/golden_fraisage.ngc";
  const auto sain = rt::ReadLines(golden);
  const fs::path corpus = fs::path(ARDEL_SOURCE_DIR) / "fuzz/corpus/post/abime";
  int refusees = 0, chargees = 0;
  for (const auto& entree : fs::directory_iterator(corpus)) {
    const fs::path f = entree.path();
    SCOPED_TRACE(f.filename().string());
    PPDefinition d;
    bool charge = true;
    try {
      d.Load(f.string());
    } catch (const rt::RuntimeError& e) {
      charge = false;
      EXPECT_NE(e.Description.find(f.filename().string() + ", ligne "), std::string::npos) << e.Description;
    }
    fs::copy_file(f, dir_ / "pp_F/ISO_NGC.VekPPF", fs::copy_options::overwrite_existing);
    fs::remove(dir_ / "P1.ngc");
    rt::MsgBoxRecorder boxes;
    auto c = Codeur(DocumentFraisage());
    const std::string chemin = c.Coder();
    if (!charge) {
      ++refusees;
      EXPECT_TRUE(chemin.empty());
      ASSERT_EQ(boxes.calls.size(), 1u);
      EXPECT_NE(boxes.calls[0].text.find("ISO_NGC.VekPPF, ligne "), std::string::npos) << boxes.calls[0].text;
      continue;
    }
    // The operation start's line of spindle, coolant, approach and compensation lost: the first
    // operation would plunge from the tool change's unknown place straight at its first point,
    // along a line nothing checks. Refused, naming the operation and the approach it lacks, and
    // no program is left.
    if (f.filename() == "sans_ligne_125.VekPPF") {
      ++refusees;
      EXPECT_TRUE(chemin.empty());
      EXPECT_FALSE(fs::exists(dir_ / "P1.ngc"));
      ASSERT_EQ(boxes.calls.size(), 1u);
      EXPECT_EQ(boxes.calls[0].text,
                "IMPOSSIBLE DE CODER L'OPERATION Poche Op1\r\nLa définition ISO_NGC n'écrit pas d'approche pour "
                "cette opération : son premier déplacement en travail part d'une position inconnue (sous-syntaxe "
                "2006 APPROCHE jamais appelée) : compléter la définition du post-processeur\r\nAucun programme n'est "
                "écrit : le codage s'est arrêté là, et aucune opération de la phase n'est codée");
      continue;
    }
    ++chargees;
    for (const auto& b : boxes.calls) ADD_FAILURE() << b.title << ": " << b.text;
    ASSERT_FALSE(chemin.empty());
    // A whole block line of the program end (spindle stop, M30, end of tape), of the tool
    // change (spindle stop, tool call, length offset), of the operation's start (its comment)
    // lost, or two of those blocks swapped, leaves a definition as whole as the sound one: it
    // codes its own program, which no check at load can tell from a definition written so on
    // purpose (which words it writes is its own choice).
    static const std::set<std::string> blocs = {
        "sans_ligne_103.VekPPF", "sans_ligne_104.VekPPF", "sans_ligne_105.VekPPF", "sans_ligne_116.VekPPF",
        "sans_ligne_117.VekPPF", "sans_ligne_118.VekPPF", "sans_ligne_123.VekPPF",
        "echange_lignes_103_104.VekPPF", "echange_lignes_104_105.VekPPF", "echange_lignes_116_117.VekPPF",
        "echange_lignes_117_118.VekPPF"};
    if (blocs.count(f.filename().string())) {
      EXPECT_NE(SansDate(rt::ReadLines(chemin)), sain);
      continue;
    }
    EXPECT_EQ(SansDate(rt::ReadLines(chemin)), sain);
  }
  EXPECT_GT(refusees, 40);
  std::printf("%d damaged definitions refused, %d loaded whole\n", refusees, chargees);
}

// Which words a definition writes is its own choice: the shipped milling definition ending its
// programs with M99, as a control that runs them as subprograms needs, loads and codes the very
// program of the sound one but for its last block.
TEST_F(Coder, DefinitionEndingWithM99CodesTheProgram) {
  std::string t = rt::ReadTextFile(dir_ / "pp_F/ISO_NGC.VekPPF");
  for (size_t p = t.find("M30"); p != std::string::npos; p = t.find("M30", p)) t.replace(p, 3, "M99");
  rt::WriteTextFile(dir_ / "pp_F/ISO_NGC.VekPPF", t);
  PPDefinition d;
  EXPECT_NO_THROW(d.Load((dir_ / "pp_F/ISO_NGC.VekPPF").string()));
  rt::MsgBoxRecorder boxes;
  auto c = Codeur(DocumentFraisage());
  const std::string chemin = c.Coder();
  for (const auto& b : boxes.calls) ADD_FAILURE() << b.title << ": " << b.text;
  ASSERT_FALSE(chemin.empty());
  auto attendu = rt::ReadLines(fs::path(ARDEL_SOURCE_DIR) / "nccode/tests/data/golden_fraisage.ngc");
  ASSERT_EQ(attendu.at(39), "N390 M30");
  attendu[39] = "N390 M99";
  EXPECT_EQ(SansDate(rt::ReadLines(chemin)), attendu);
}

// The milling definition cut short in its last sub-syntax, the radius compensation (the file's
// last lines lost): a contour under compensation is never coded without it. Cut in a side's
// variant, or before the right side's words, the definition is refused at load (a variant left
// without words) or at coding, naming the operation and the side the definition lacks (its
// variant gone, or left with only the G40 both sides write), and no program is written. The
// sound definition codes either side with its G41 or G42.
TEST_F(Coder, DefinitionCutShortNeverCodesAContourWithoutCompensation) {
  const fs::path corpus = fs::path(ARDEL_SOURCE_DIR) / "fuzz/corpus/post/abime";
  const fs::path sain = fs::path(ARDEL_SOURCE_DIR) / "data/pp_F/ISO_NGC.VekPPF";
  struct Cas {
    fs::path definition;
    const char* refus;  // nullptr: coded under compensation
  } const cas[] = {
      {sain, nullptr},
      {corpus / "coupe_ligne_231.VekPPF", "variante 3041 sans mots"},
      {corpus / "coupe_ligne_232.VekPPF", "correction de rayon à droite (V8083 = -1)"},
      {corpus / "coupe_ligne_233.VekPPF", "correction de rayon à droite (V8083 = -1)"},
      {corpus / "coupe_ligne_234.VekPPF", "variante 3042 sans mots"},
      {corpus / "coupe_ligne_235.VekPPF", "correction de rayon à droite (V8083 = -1)"},
  };
  for (const Cas& k : cas) {
    fs::copy_file(k.definition, dir_ / "pp_F/ISO_NGC.VekPPF", fs::copy_options::overwrite_existing);
    for (const int cote : {1, -1}) {
      SCOPED_TRACE(k.definition.filename().string() + (cote == 1 ? " G41" : " G42"));
      auto doc = DocumentFraisage();
      auto& contour = *doc->Operations->Item(1);
      contour.Typoper = 15;  // a contour on the part's outline, under the control's compensation
      contour.Deport = static_cast<std::int16_t>(cote);
      rt::MsgBoxRecorder boxes;
      auto c = Codeur(doc);
      const std::string chemin = c.Coder();
      if (k.refus) {
        EXPECT_TRUE(chemin.empty());
        EXPECT_FALSE(fs::exists(dir_ / "P1.ngc"));
        ASSERT_EQ(boxes.calls.size(), 1u);
        const std::string& texte = boxes.calls[0].text;
        EXPECT_NE(texte.find(k.refus), std::string::npos) << texte;
        if (texte.find("correction de rayon") != std::string::npos)
          EXPECT_EQ(texte.rfind("OPERATION Poche Op1 NON CODEE\r\nLe post-processeur n'écrit pas de correction", 0), 0u)
              << texte;
        continue;
      }
      for (const auto& b : boxes.calls) ADD_FAILURE() << b.title << ": " << b.text;
      ASSERT_FALSE(chemin.empty());
      const std::string programme = rt::ReadTextFile(chemin);
      EXPECT_NE(programme.find(cote == 1 ? "G41 D1" : "G42 D1"), std::string::npos) << programme;
      fs::remove(chemin);
    }
  }
}

// The shipped definitions load, and each has its machine file beside it.
TEST(Definitions, ShippedDefinitionsLoad) {
  const fs::path data = fs::path(ARDEL_SOURCE_DIR) / "data";
  for (const char* f : {"pp_F/ISO_NGC.VekPPF", "pp_T/TOUR_ISO.VekPPT"}) {
    PPDefinition d;
    EXPECT_NO_THROW(d.Load((data / f).string())) << f;
    EXPECT_GE(d.Syntaxes.Count(), 32) << f;
    EXPECT_GE(d.ListeMots4000.Count(), 10) << f;
    EXPECT_GE(d.ListeMots5000.Count(), 10) << f;
    EXPECT_EQ(d.ListeMots4000(1)->Adresse, "G0") << f;
    auto machine = (data / f).replace_extension(".dat");
    ASSERT_TRUE(fs::exists(machine)) << machine;
    EXPECT_EQ(rt::ReadLines(machine).at(0).size(), 5u);
    EXPECT_TRUE(fs::exists(machine.replace_extension(".dmo")));
  }
}

}  // namespace

namespace {

// A longitudinal turning pass through the shipped turning definition: diameter programming,
// constant cutting speed under its limit.
TEST(Definitions, TurningDefinitionCodesATurningPass) {
  // A folder of this process and test, removed at the end even when an assertion fails.
  struct Dossier {
    fs::path p = fs::temp_directory_path() /
                 ("vekcode_tour_" + std::to_string(getpid()) + "_TurningDefinitionCodesATurningPass");
    Dossier() {
      fs::remove_all(p);
      fs::create_directories(p / "pp_T");
    }
    ~Dossier() { fs::remove_all(p); }
  } dossier;
  const fs::path& dir = dossier.p;
  fs::copy_file(fs::path(ARDEL_SOURCE_DIR) / "data/pp_T/TOUR_ISO.VekPPT", dir / "pp_T/TOUR_ISO.VekPPT");
  auto doc = std::make_shared<ModeleDocument>();
  doc->NumPhaseCour = 3;
  auto ph = std::make_shared<ModelePhase>();
  ph->IDPhase = 3;
  ph->TypePhase = "T";
  doc->Phases->Add(ph);
  auto o = Outil(21, 4, 1, 0, 180, 300);
  o->NumPhase = 3;
  o->Cor1 = 4;
  o->VcConstante = 1;
  o->FreqMax = 3000;
  o->Designation = "Outil à charioter";
  doc->Outils->Add(o);
  auto op = Operation(1, 21, 1, 101);
  op->Vc = 180;
  op->Vf = 300;
  op->Zsecu = 5;
  op->Approche = 12;
  op->NumOrigine = 0;
  auto& c = *op->colTrajet;
  Record(c, -2, 0, 0, 0);
  Record(c, 0, 0.021, 0, 0.002);   // X 42 (diameter), Z 2
  Record(c, 0, 0.020, 0, 0.002);   // X 40
  Record(c, 0, 0.020, 0, -0.030);  // Z -30
  Record(c, 0, 0.022, 0, -0.030);  // X 44
  doc->Operations->Add(op);

  Codage codeur;
  codeur.chPP = dir.string() + "/";
  codeur.nompp = "TOUR_ISO";
  codeur.fichCN = (dir / "T1.nc").string();
  codeur.NumProg = "12";
  codeur.doc = doc;
  rt::MsgBoxRecorder boxes;
  const std::string chemin = codeur.Coder();
  for (const auto& b : boxes.calls) ADD_FAILURE() << b.title << ": " << b.text;
  ASSERT_EQ(chemin, (dir / "T1.nc").string());
  const auto l = rt::ReadLines(chemin);
  auto contient = [&](const std::string& t) {
    return std::any_of(l.begin(), l.end(), [&](const std::string& x) { return x.find(t) != std::string::npos; });
  };
  EXPECT_EQ(l.at(1), "O0012");
  EXPECT_TRUE(contient(" T0404 (OUTIL A CHARIOTER)"));
  EXPECT_TRUE(contient(" G50 S3000"));
  EXPECT_TRUE(contient(" G96 S180 M3"));
  EXPECT_TRUE(contient(" G0 X42 Z2"));
  EXPECT_TRUE(contient(" G1 X40"));
  EXPECT_TRUE(contient(" Z-30"));
  EXPECT_TRUE(contient(" X44"));
  EXPECT_EQ(l.back(), "%");
}

// The drilling at an origin indexed B=90: on the machine whose definition has no rotary axis
// the phase is refused with a box naming the indexing, and no program is put in place; the
// same definition declaring two rotary axes writes it.
TEST_F(Coder, IndexedOriginRefusedOnAMachineWithoutRotaryAxes) {
  const std::string texte = rt::ReadTextFile(dir_ / "pp_F/ISO_NGC.VekPPF");
  const std::string ligne = "AxesRotatifs      0";
  ASSERT_NE(texte.find(ligne), std::string::npos);
  for (const char* axes : {"0", "2"}) {
    std::string t = texte;
    t.replace(t.find(ligne), ligne.size(), std::string("AxesRotatifs ") + axes);
    rt::WriteTextFile(dir_ / "pp_F/ISO_NGC.VekPPF", t);
    rt::MsgBoxRecorder boxes;
    auto doc = DocumentFraisage();
    for (const auto& o : *doc->Outils) o->OutilTournant = 1;
    doc->Operations->Item(3)->OrigAngleB = 90;
    auto c = Codeur(doc);
    const std::string programme = c.Coder();
    if (std::string(axes) == "0") {
      EXPECT_EQ(programme, "");
      ASSERT_FALSE(boxes.calls.empty());
      const std::string& b = boxes.calls.front().text;
      EXPECT_EQ(b.rfind("INDEXATION B=90 DE L'ORIGINE ", 0), 0u) << b;
      EXPECT_NE(b.find("IMPOSSIBLE\r\nLa machine de la phase n'a pas d'axe rotatif"), std::string::npos) << b;
    } else {
      ASSERT_NE(programme, "");
      bool b90 = false;
      for (const auto& l : rt::ReadLines(programme)) b90 = b90 || l.find("B90") != std::string::npos;
      EXPECT_TRUE(b90);
    }
  }
}

}  // namespace
