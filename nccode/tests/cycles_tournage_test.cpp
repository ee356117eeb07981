// The turning cycles of the bundled turning example, with a second thread (internal, cut with
// the spindle reversed: left-hand), as the shipped turning definition codes them from the
// toolpaths that the strategies compute: every word of the threading and grooving cycles
// comes from the operation, its tool and its toolpath, and threading and drilling on the axis
// run at a constant spindle speed.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/job.h"
#include "model/modele.h"
#include "nccode/Codage.h"
#include "post/PPDefinition.h"
#include "runtime/msgbox.h"
#include "runtime/textfile.h"

namespace fs = std::filesystem;

namespace {

// The words of a block: address letter to value (the last one of each letter), and the G codes.
struct Bloc {
  std::string texte;
  std::map<char, double> mots;
  std::vector<int> g;
};

Bloc Lire(const std::string& ligne) {
  Bloc b;
  b.texte = std::regex_replace(ligne, std::regex("^N\\d+ "), "");
  if (b.texte.find('(') != std::string::npos) return b;
  static const std::regex mot("([A-Z])(-?[0-9.]+)");
  for (auto it = std::sregex_iterator(b.texte.begin(), b.texte.end(), mot);
       it != std::sregex_iterator(); ++it) {
    const char a = (*it)[1].str()[0];
    const double v = std::stod((*it)[2]);
    if (a == 'G') b.g.push_back(static_cast<int>(v));
    else b.mots[a] = v;
  }
  return b;
}

bool A(const Bloc& b, int g) {
  for (int c : b.g)
    if (c == g) return true;
  return false;
}

// Record rec (1-based) of a toolpath: radius and axial coordinate in mm.
double Rayon(const rt::ValueCollection& t, long rec) { return t.Item(8 * rec - 6) * 1000; }
double Axe(const rt::ValueCollection& t, long rec) { return t.Item(8 * rec - 4) * 1000; }

class CyclesTournage : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vekcode_cycles_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "pp_T");
    fs::copy_file(fs::path(ARDEL_SOURCE_DIR) / "data/pp_T/TOUR_ISO.VekPPT",
                  dir_ / "pp_T/TOUR_ISO.VekPPT");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The shipped example, with an M18x1.5 internal thread in a Ø16 bore 10 deep, cut toward the
  // chuck with the spindle reversed (M4), oblique infeed at 30°, a spring pass and no run-out,
  // by a tool that asks for a constant cutting speed.
  std::shared_ptr<ModeleDocument> Exemple() {
    auto d = std::make_shared<ModeleDocument>();
    d->Charger((fs::path(ARDEL_SOURCE_DIR) / "examples/exemple_tournage.Vek").string());
    auto outil = std::make_shared<ModeleOutil>();
    outil->IdOutil = 15;
    outil->NumOutil = 5;
    outil->NumOrdre = 5;
    outil->NumPot = 5;
    outil->NumPhase = 1;
    outil->Cor1 = 5;
    outil->Designation = "OUTIL FILETAGE INTERIEUR";
    outil->FamilOutil = "TF";
    outil->Vc = 80;
    outil->FreqMax = 2500;
    outil->VcConstante = 1;
    outil->SensRot = 1;
    outil->Arrosage = 1;
    d->Outils->Add(outil);
    auto alesage = std::make_shared<ModeleEntite>();
    alesage->IDEU = 6;
    alesage->NumPhase = 1;
    alesage->NomEU = "FILETAGE INT M18";
    alesage->NomComposant = "Arbre-1";
    for (double v : {-2.0, 100.0, 103.0, 0.0, 0.0, 0.0, 0.0, 0.0,  //
                     0.0, 0.008, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0,     //
                     0.0, 0.008, 0.0, -0.010, 0.0, 0.0, 0.0, 0.0})
      alesage->colProfils->Add(v);
    alesage->colIDOper->Add(6);
    d->Entites->Add(alesage);
    auto op = std::make_shared<ModeleOperation>();
    op->IDOper = 6;
    op->IDEU = 6;
    op->NumOutil = 15;
    op->OrdreOutil = 1;
    op->NumOrigine = 1;
    op->Typoper = 130;
    op->NomEU = alesage->NomEU;
    op->NomOper = "FILETAGE A GAUCHE";
    op->Vc = 80;
    op->Vf = 150;
    op->Approche = 12;
    op->Xsecu = 50;
    op->Zsecu = 50;
    op->DegageZ = 4;
    op->SensRot = 1;
    op->Arrosage = 1;
    op->NumCyl = 1;
    op->Profondeur = 8;
    op->GardeDegage = 3;
    op->GardeAccoste = 1;
    op->NbPasse = 4;
    op->DerPasse = 0;
    op->ProfFilet = 0.92;
    op->Pas = 1.5;
    op->UsineGorge = 1;
    op->TypeFilet = "M";
    op->TypeEbauche = 1;
    op->AnglePlonge = 30;
    d->Operations->Add(op);
    return d;
  }

  // The example's groove finished in two passes by its 2 mm blade (tool 13), whose second
  // corrector is cor2 (0: none).
  static void FinitionGorge(ModeleDocument& d, int cor2) {
    for (const auto& t : *d.Outils)
      if (t->IdOutil == 13) t->Cor2 = static_cast<std::int16_t>(cor2);
    auto op = std::make_shared<ModeleOperation>();
    op->IDOper = 7;
    op->IDEU = 3;
    op->NumOutil = 13;
    op->OrdreOutil = 2;
    op->NumOrigine = 1;
    op->Typoper = 123;
    op->NomEU = "GORGE";
    op->NomOper = "FINITION";
    op->Vc = 120;
    op->Vf = 50;
    op->Approche = 12;
    op->Xsecu = 50;
    op->Zsecu = 50;
    op->DegageZ = 4;
    op->SensRot = -1;
    op->Arrosage = 1;
    op->AnglePlonge = 90;
    op->GardeAccoste = 1;
    op->GardeDegage = 1;
    d.Operations->Add(op);
    d.Entites->Item(3)->colIDOper->Add(7);
  }

  std::vector<std::string> Programme(const std::shared_ptr<ModeleDocument>& d) {
    {
      app::Messages messages;
      app::Recalculer(*d, messages);
    }
    for (const auto& op : *d->Operations) EXPECT_EQ(op->Etat, 0) << op->NomOper;
    rt::MsgBoxRecorder boxes;
    Codage c;
    c.chPP = dir_.string() + "/";
    c.nompp = "TOUR_ISO";
    const std::string fichier = (dir_ / "ARBRE.nc").string();
    c.fichCN = fichier;
    c.NumProg = "2000";
    c.doc = d;
    const std::string chemin = c.Coder();
    for (const auto& b : boxes.calls) ADD_FAILURE() << b.title << ": " << b.text;
    EXPECT_EQ(chemin, fichier);
    return chemin.empty() ? std::vector<std::string>{} : rt::ReadLines(chemin);
  }

  // The blocks of one operation: from its "(OPERATION ...)" line to the next operation's. An
  // operation approached again names itself again: its own line is passed over.
  static std::vector<Bloc> Operation(const std::vector<std::string>& lignes,
                                     const std::string& titre) {
    std::vector<Bloc> blocs;
    bool dedans = false;
    for (const auto& l : lignes) {
      if (l.find("(OPERATION ") != std::string::npos) {
        const bool elle = l.find("(OPERATION " + titre + ")") != std::string::npos;
        if (dedans && !elle) break;
        dedans = elle;
        continue;
      }
      if (dedans) blocs.push_back(Lire(l));
    }
    return blocs;
  }

  fs::path dir_;
};

std::shared_ptr<ModeleOperation> Op(const ModeleDocument& d, long id) {
  for (const auto& op : *d.Operations)
    if (op->IDOper == id) return op;
  return nullptr;
}

}  // namespace

TEST_F(CyclesTournage, ThreadsGroovesAndDrillingOfTheExample) {
  auto d = Exemple();
  const auto lignes = Programme(d);
  ASSERT_FALSE(lignes.empty());

  // Threads. Worked by hand from the operations:
  // - M20x1.5 outside (example): passes 0.41, 0.58, 0.71, 0.82 deep (0.82·√(i/4)), then 0.92;
  //   smallest step 0.82 − 0.71 = 0.1099; one finishing pass, allowance 0.1; run-out 0.5 =
  //   3 tenths of the pitch; the ISO metric thread's angle 60; root Ø20 − 2·0.92; end Z
  //   −12 −1 −0.5;
  //   1000·100 / (π·20) = 1592 rpm.
  // - M18x1.5 inside: passes 0.87·√(1/2) = 0.615 and 0.87, then 0.92 twice (spring pass):
  //   smallest step 0.255, allowance 0.05, two finishing passes; no run-out; infeed along the
  //   flank at 30° (tool angle 60); root Ø16 + 2·0.92; end Z −8; 1000·80 / (π·16) = 1592 rpm,
  //   spindle reversed.
  struct Filet {
    long id;
    const char* titre;
    const char* broche;
    const char* tete;
    const char* cycle;
  };
  const Filet filets[] = {
      {2, "FILETAGE M20 FILETAGE", "G97 S1592 M3", "G76 P010360 Q109 R0.1",
       "G76 X18.16 Z-13.5 P920 Q410 F1.5"},
      {6, "FILETAGE INT M18 FILETAGE A GAUCHE", "G97 S1592 M4", "G76 P020060 Q254 R0.05",
       "G76 X17.84 Z-8 P920 Q615 F1.5"},
  };
  for (const auto& f : filets) {
    SCOPED_TRACE(f.titre);
    const auto blocs = Operation(lignes, f.titre);
    ASSERT_FALSE(blocs.empty());
    // Constant spindle speed from the operation's first spindle block on.
    size_t i = 0;
    while (i < blocs.size() && !blocs[i].mots.count('S')) ++i;
    ASSERT_LT(i, blocs.size());
    EXPECT_EQ(blocs[i].texte, f.broche);
    for (const auto& b : blocs) EXPECT_FALSE(A(b, 96)) << b.texte;
    std::vector<const Bloc*> g76;
    for (const auto& b : blocs)
      if (A(b, 76)) g76.push_back(&b);
    ASSERT_EQ(g76.size(), 2u);
    EXPECT_EQ(g76[0]->texte, f.tete);
    EXPECT_EQ(g76[1]->texte, f.cycle);
    // The same words read from the toolpath: root diameter (record 5 of the last pass), end
    // of the thread (record 6), first cut (records 3 and 5 of the first pass).
    const auto op = Op(*d, f.id);
    const auto& t = *op->colTrajet;
    const long der = t.Count() / 8 - 10;
    EXPECT_NEAR(g76[1]->mots.at('X'), 2 * Rayon(t, der + 5), 0.0005);
    EXPECT_NEAR(g76[1]->mots.at('Z'), Axe(t, 6), 0.0005);
    EXPECT_NEAR(g76[1]->mots.at('Q'), std::fabs(Rayon(t, 3) - Rayon(t, 5)) * 1000, 0.5);
    EXPECT_GT(g76[1]->mots.at('Q'), 0);
    EXPECT_EQ(g76[1]->mots.at('P'), op->ProfFilet * 1000);
    EXPECT_EQ(g76[1]->mots.at('F'), op->Pas);
    EXPECT_EQ(g76[0]->mots.at('R'), op->DerPasse > 0 ? op->DerPasse : 0.05);
  }

  // Groove: approached at X44, 1 mm (GardeAccoste) over the Ø42 bar, which the roughing left
  // there (it stops at Z −24): never along the bar's skin. The 2 mm blade's reference corner is
  // on its −Z side (orientation 10), so its first
  // plunge starts at Z −26.1, the blade's +Z flank on the entry wall's allowance (−24 − 0.1);
  // from there to the bottom Ø34.4 (Ø34 + 2·0.2) at the far end Z −26.9 (−27 + 0.1); pecks of
  // Passe 1.5 and steps of 80 % of the insert.
  {
    const auto blocs = Operation(lignes, "GORGE GORGE");
    std::vector<std::string> textes;
    for (const auto& b : blocs) textes.push_back(b.texte);
    const std::vector<std::string> attendu = {"G0 X44 Z-24.1", "G0 Z-26.1", "G75 R0.5",
                                              "G75 X34.4 Z-26.9 P1500 Q1600 F0.08"};
    EXPECT_NE(std::search(textes.begin(), textes.end(), attendu.begin(), attendu.end()),
              textes.end());
    const auto op = Op(*d, 4);
    const auto& t = *op->colTrajet;
    double fond = 1e9, fin = 0;
    for (long r = 1; r <= t.Count() / 8; ++r)
      if (t.Item(8 * r - 7) > -2) {
        fond = std::min(fond, Rayon(t, r));
        fin = std::min(fin, Axe(t, r));
      }
    for (const auto& b : blocs)
      if (A(b, 75) && b.mots.count('X')) {
        EXPECT_NEAR(b.mots.at('X'), 2 * fond, 0.0005);
        EXPECT_NEAR(b.mots.at('Z'), fin, 0.0005);
        EXPECT_GT(b.mots.at('Q'), 0);
        EXPECT_LE(b.mots.at('Q'), 2 * 1000);  // the insert is 2 wide
      }
  }

  // Centre drilling on the axis: 1000·40 / (π·4) = 3183 rpm.
  {
    const auto blocs = Operation(lignes, "CENTRE POINTAGE");
    size_t i = 0;
    while (i < blocs.size() && !blocs[i].mots.count('S')) ++i;
    ASSERT_LT(i, blocs.size());
    EXPECT_EQ(blocs[i].texte, "G97 S3183 M3");
  }

  // No cycle ends where it starts: the tool stands where the last rapid block left it.
  double x = 0, z = 0;
  int cycles = 0;
  for (const auto& l : lignes) {
    const Bloc b = Lire(l);
    if ((A(b, 75) || A(b, 76) || A(b, 74)) && b.mots.count('X') + b.mots.count('Z') > 0) {
      ++cycles;
      EXPECT_TRUE(!b.mots.count('X') || std::fabs(b.mots.at('X') - x) > 0.001) << l;
      EXPECT_TRUE(!b.mots.count('Z') || std::fabs(b.mots.at('Z') - z) > 0.001) << l;
    } else if (A(b, 0)) {
      if (b.mots.count('X')) x = b.mots.at('X');
      if (b.mots.count('Z')) z = b.mots.at('Z');
    }
  }
  EXPECT_EQ(cycles, 3);
}

// Groove finishing of the example's groove (Z -24 to Z -27, Ø40 down to Ø34) in two passes, no
// allowance, by its 2 mm blade referenced on its -Z corner (orientation 10). With one corrector
// only, the program follows that corner: the pass down the +Z wall at Z -26 (-24 - 2), the
// other at Z -27, both down to Ø34 and meeting on the bottom at Z -26.5; the blade so keeps
// between the walls (on the contact path it went down Z -24, 2 mm into the Ø40 beside the
// groove). With a corrector of its own for its other corner the control carries the width:
// the contact path is coded, the +Z wall's pass on that corrector. Either way the passes run
// the groove in opposite directions, the +Z wall's down with the compensation on the right
// (G42, as the contour run towards -Z), the -Z wall's on the left (G41); neither the side nor
// the corrector changes under compensation: G40 ends the first pass, the corrector is called,
// and the second pass is approached anew, the operation's start written again whole (its
// comment naming it again), and compensated anew.
TEST_F(CyclesTournage, GrooveFinishedByABladeKeepsItBetweenTheWalls) {
  for (int cor2 : {0, 6}) {
    SCOPED_TRACE(cor2);
    auto d = Exemple();
    FinitionGorge(*d, cor2);
    const auto lignes = Programme(d);
    ASSERT_FALSE(lignes.empty());
    const auto blocs = Operation(lignes, "GORGE FINITION");
    ASSERT_FALSE(blocs.empty());
    double x = 100, z = 50;
    std::vector<double> descentes;
    for (const auto& b : blocs) {
      const double xc = b.mots.count('X') ? b.mots.at('X') : x, zc = b.mots.count('Z') ? b.mots.at('Z') : z;
      if (xc < 34 + 0.001 && x > 34 + 0.001) descentes.push_back(zc);
      // Below Ø40 the blade over [Z, Z + 2] stays between the walls, unless the control
      // carries the width on the second corrector.
      if (cor2 == 0 && xc < 40 - 0.001) {
        EXPECT_GE(std::min(z, zc), -27 - 0.001) << b.texte;
        EXPECT_LE(std::max(z, zc) + 2, -24 + 0.001) << b.texte;
      }
      x = xc;
      z = zc;
    }
    // The words of compensation and corrector in their order, from the block before the
    // operation's first comment (a corrector called at its start) to its end.
    std::string suite;
    for (size_t k = 1; k < lignes.size(); ++k) {
      if (lignes[k].find("(OPERATION GORGE FINITION)") == std::string::npos) continue;
      for (size_t j = k - 1; j < lignes.size() && lignes[j].find(" M5") == std::string::npos; ++j) {
        const Bloc b = Lire(lignes[j]);
        for (int g : {40, 41, 42})
          if (A(b, g)) suite += " G" + std::to_string(g);
        if (b.mots.count('T')) suite += " T" + std::to_string(static_cast<int>(b.mots.at('T')));
      }
      break;
    }
    EXPECT_EQ(std::count_if(lignes.begin(), lignes.end(),
                            [](const std::string& l) { return l.find("(OPERATION GORGE FINITION)") != std::string::npos; }),
              2);
    if (cor2 == 0) {
      EXPECT_EQ(descentes, (std::vector<double>{-26, -27}));
      EXPECT_EQ(suite, " G42 G40 G41 G40");
    } else {
      EXPECT_EQ(descentes, (std::vector<double>{-24, -27}));
      // The +Z wall's pass on the second corrector, called before the compensation is on.
      EXPECT_EQ(suite, " T306 G42 G40 T303 G41 G40");
    }
  }
}

// The turning definition damaged as files are damaged (the committed fuzz corpus: cut at the end
// of each syntax and inside its last line, lines missing, neighbouring lines swapped): each is
// refused at load, naming the file and the line, or loads whole and codes the very program the
// sound definition codes for the example, its second thread and its groove finished flank by
// flank on two correctors. Never a program written from half a definition.
TEST_F(CyclesTournage, DamagedDefinitionsAreRefusedOrCodeTheSameProgram) {
  auto d = Exemple();
  FinitionGorge(*d, 6);
  const auto sain = Programme(d);
  ASSERT_FALSE(sain.empty());
  auto sansDate = [](std::vector<std::string> lignes) {
    for (auto& l : lignes)
      if (l.find("(DATE ") != std::string::npos) l = l.substr(0, l.find("(DATE ")) + "(DATE)";
    return lignes;
  };
  const fs::path corpus = fs::path(ARDEL_SOURCE_DIR) / "fuzz/corpus/post/abime_tour";
  const fs::path definition = dir_ / "pp_T/TOUR_ISO.VekPPT";
  int refusees = 0, chargees = 0;
  for (const auto& entree : fs::directory_iterator(corpus)) {
    const fs::path f = entree.path();
    SCOPED_TRACE(f.filename().string());
    PPDefinition p;
    bool charge = true;
    try {
      p.Load(f.string());
    } catch (const rt::RuntimeError& e) {
      charge = false;
      EXPECT_NE(e.Description.find(f.filename().string() + ", ligne "), std::string::npos) << e.Description;
    }
    fs::copy_file(f, definition, fs::copy_options::overwrite_existing);
    rt::MsgBoxRecorder boxes;
    Codage c;
    c.chPP = dir_.string() + "/";
    c.nompp = "TOUR_ISO";
    c.fichCN = (dir_ / "ARBRE.nc").string();
    c.NumProg = "2000";
    c.doc = d;
    fs::remove(c.fichCN);
    const std::string chemin = c.Coder();
    if (!charge) {
      ++refusees;
      EXPECT_TRUE(chemin.empty());
      EXPECT_FALSE(fs::exists(c.fichCN));
      ASSERT_EQ(boxes.calls.size(), 1u);
      EXPECT_NE(boxes.calls[0].text.find("TOUR_ISO.VekPPT, ligne "), std::string::npos) << boxes.calls[0].text;
      continue;
    }
    // The tool call lost leaves the first tool change with nothing to write (the spindle is not
    // running yet): the coding is refused, naming the first operation, and no program is left.
    if (f.filename() == "sans_ligne_157.VekPPT") {
      ++refusees;
      EXPECT_TRUE(chemin.empty());
      EXPECT_FALSE(fs::exists(c.fichCN));
      ASSERT_EQ(boxes.calls.size(), 1u);
      EXPECT_NE(boxes.calls[0].text.find("IMPOSSIBLE DE CODER L'OPERATION ARBRE EBAUCHE"), std::string::npos)
          << boxes.calls[0].text;
      EXPECT_NE(boxes.calls[0].text.find("(syntaxe 9 CHANGEMENT_OUTIL sans bloc)"), std::string::npos)
          << boxes.calls[0].text;
      continue;
    }
    // The operation start's line of spindle, coolant, approach and compensation lost: the first
    // roughing would start from the turret's unknown place. Refused, naming the operation and
    // the approach it lacks, and no program is left.
    if (f.filename() == "sans_ligne_160.VekPPT") {
      ++refusees;
      EXPECT_TRUE(chemin.empty());
      EXPECT_FALSE(fs::exists(c.fichCN));
      ASSERT_EQ(boxes.calls.size(), 1u);
      EXPECT_EQ(boxes.calls[0].text,
                "IMPOSSIBLE DE CODER L'OPERATION ARBRE EBAUCHE\r\nLa définition TOUR_ISO n'écrit pas d'approche "
                "pour cette opération : son premier déplacement en travail part d'une position inconnue "
                "(sous-syntaxe 2006 APPROCHE jamais appelée) : compléter la définition du post-processeur\r\nAucun "
                "programme n'est écrit : le codage s'est arrêté là, et aucune opération de la phase n'est codée");
      continue;
    }
    ++chargees;
    for (const auto& b : boxes.calls) ADD_FAILURE() << b.title << ": " << b.text;
    ASSERT_FALSE(chemin.empty());
    // A whole block line of the program end (spindle stop, end of program, end of tape), of
    // the tool change (spindle stop), of the operation's start (its comment) lost, or two of
    // those blocks swapped, leaves a definition as whole as the sound one: it codes its own
    // program, which no check at load can tell from a definition written so on purpose (which
    // words it writes is its own choice).
    static const std::set<std::string> blocs = {
        "sans_ligne_146.VekPPT",         "sans_ligne_147.VekPPT",         "sans_ligne_148.VekPPT",
        "sans_ligne_156.VekPPT",         "sans_ligne_159.VekPPT",
        "echange_lignes_146_147.VekPPT", "echange_lignes_147_148.VekPPT",
        "echange_lignes_156_157.VekPPT", "echange_lignes_159_160.VekPPT"};
    if (blocs.count(f.filename().string())) {
      EXPECT_NE(sansDate(rt::ReadLines(chemin)), sansDate(sain));
      continue;
    }
    EXPECT_EQ(sansDate(rt::ReadLines(chemin)), sansDate(sain));
  }
  EXPECT_GT(refusees, 40);
  std::printf("%d damaged turning definitions refused, %d loaded whole\n", refusees, chargees);
}
