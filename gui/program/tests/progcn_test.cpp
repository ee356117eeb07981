// The phase dialog's window-free rules: list lines, installed lists, stock rules, mobility,
// times, paging, display order and the phase-list page layout.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "gui/program/ProgCN.h"
#include "runtime/errors.h"

namespace fs = std::filesystem;
using namespace progcn;

namespace {

class ProgCNTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("progcn_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Ecrit(const std::string& nom, const std::string& texte) {
    std::ofstream(dir / nom, std::ios::binary) << texte;
    return (dir / nom).string();
  }
  static std::string Installe(const std::string& rel) { return std::string(ARDEL_SOURCE_DIR) + "/data/" + rel; }
  fs::path dir;
};

int Erreur(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::RuntimeError& e) {
    return e.Number;
  }
  return 0;
}

}  // namespace

TEST(ProgCN, ListLinesAndDefaultNames) {
  struct Cas {
    int pos;
    const char* attendu;
  } cas[] = {{1, "010 A"}, {9, "090 A"}, {10, "100 A"}, {12, "120 A"}};
  for (const auto& c : cas) EXPECT_EQ(FormatLignePhase("A", c.pos), c.attendu);
  EXPECT_EQ(Erreur([] { FormatLignePhase("A", 3277); }), rt::errOverflow);
  EXPECT_EQ(NomFichierDefaut("/p/Bride", "F", 20), "/p/Bride_F20.cn");
  // The name shown is the file coding writes: this system's separators, the post's extension.
  EXPECT_EQ(NomFichierDefaut("\\p\\lever\\levier", "F", 10, "ngc"), "/p/lever/levier_F10.ngc");
  EXPECT_EQ(NomFichierDefaut("/p/Bride", "T", 20, ".ngc"), "/p/Bride_T20.ngc");
  EXPECT_EQ(NomSansDossier("C:\\a\\b/c.cn"), "c.cn");
  EXPECT_EQ(NomSansDossier("c.cn"), "c.cn");
}

TEST(ProgCN, MobilityTables) {
  struct Cas {
    const char* type;
    int stockee;
    int genre;
    std::array<int, 4> tab;
    int m;
  } cas[] = {
      {"10", 2, 1, {6, -1, -1, -1}, 6},       // kind 1, no rotary axis: always fixed
      {"1010", 6, 1, {6, 2, -1, -1}, 6},      // rotary table B
      {"1010", 0, 1, {6, 2, -1, -1}, 2},
      {"11010", 3, 1, {6, 2, 4, -1}, 4},
      {"1110", 4, 1, {6, 2, -1, 5}, 5},
      {"11110", 3, 1, {6, 2, 4, 5}, 5},
      {"1020", 5, 2, {0, -1, 3, -1}, 3},      // kind 2, indexer B
      {"1020", 1, 2, {0, -1, 3, -1}, 0},
      {"10020", 4, 2, {0, 1, -1, -1}, 1},
      {"2", 5, 2, {0, -1, -1, -1}, 0},        // "0002": axes "000", kind 2
      {"11120", 6, 2, {0, 1, 3, -1}, 0},
  };
  for (const auto& c : cas) {
    auto r = Mobilite(c.type, c.stockee);
    EXPECT_EQ(r.genre, c.genre) << c.type;
    EXPECT_EQ(r.tab, c.tab) << c.type;
    EXPECT_EQ(r.m, c.m) << c.type << " " << c.stockee;
  }
  EXPECT_EQ(CodeTypeMachine("2"), "0002");
  EXPECT_EQ(CodeTypeMachine("00020"), "00020");
  auto aucun = Mobilite("30", 4);  // a lathe code: neither kind, nothing changes
  EXPECT_EQ(aucun.genre, 0);
  EXPECT_EQ(aucun.m, 4);
}

TEST(ProgCN, StockRules) {
  ChampsBrut c{{"tbTypeBrut", "P"}, {"tDimPieceZ", "100"}, {"tbDimBrutZ", "110"}, {"tbSurepZm", "0"}, {"tbSurepZp", "0"}};
  RegleBrut("tbDimBrutZ", c);
  EXPECT_EQ(c["tbSurepZm"], "5");
  EXPECT_EQ(c["tbSurepZp"], "5");
  c["tbDimBrutZ"] = "90";
  RegleBrut("tbDimBrutZ", c);
  EXPECT_EQ(c["tbSurepZm"], "0");
  EXPECT_EQ(c["tbDimBrutZ"], "90");
  c["tbSurepZm"] = "2";
  c["tbSurepZp"] = "3";
  RegleBrut("tbSurepZm", c);
  EXPECT_EQ(c["tbDimBrutZ"], "105");

  ChampsBrut cyl{{"tbTypeBrut", "C"}, {"tDimPieceY", "50"}, {"tbSurepYm", "2"}, {"tbSurepYp", "0"}};
  auto w = RegleBrut("tbSurepYm", cyl);
  EXPECT_EQ(cyl["tbDimBrutY"], "54");
  EXPECT_EQ(cyl["tbSurepYp"], "2");
  EXPECT_EQ(cyl["tbSurepXm"], "2");
  EXPECT_EQ(cyl["tbSurepXp"], "2");
  EXPECT_EQ(cyl["tbDimBrutX"], "54");
  ASSERT_EQ(w.size(), 5u);
  EXPECT_EQ(w.front().champ, "tbDimBrutY");  // the stock first, then the copies

  ChampsBrut par{{"tbTypeBrut", "P"}, {"tDimPieceY", "50"}, {"tbSurepYm", "2"}, {"tbSurepYp", "1"}};
  EXPECT_EQ(RegleBrut("tbSurepYm", par).size(), 1u);  // only the stock Y
  EXPECT_EQ(par["tbDimBrutY"], "53");
  EXPECT_EQ(TexteCote(2.125), "2.12");  // halves to even
  EXPECT_EQ(TexteCote(0.375), "0.38");
}

TEST(ProgCN, TimesPagingAndOrder) {
  EXPECT_EQ(TotalTemps("", "12.5", ""), "12.5");
  EXPECT_EQ(TotalTemps("", "1,5", ""), "1");
  EXPECT_EQ(TotalTemps("10 min", "1", " 2"), "13");
  int haut1[4] = {-68, 2691, 5451, 8211}, haut100[4] = {-6845, -4085, -1325, 1435};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(HautPicOut(i, 1), haut1[i]);
    EXPECT_EQ(HautPicOut(i, 100), haut100[i]);
    EXPECT_EQ(HautPicOut(i, 0), i * 2760);
  }
  // Lines show collection positions 3, 1, 2; deleting line 1 (position 1) leaves 2, 1.
  std::array<int16_t, 51> t{};
  t[0] = 3, t[1] = 1, t[2] = 2;
  RetireOrdre(t, 1, 1);
  EXPECT_EQ(t[0], 2);
  EXPECT_EQ(t[1], 1);
  EXPECT_EQ(t[2], 0);
}

TEST_F(ProgCNTest, InstalledProcessFile) {
  const auto f = Installe("Mirel/process.dat");
  auto premier = MachinesProcessus(f, "114");
  ASSERT_EQ(premier.size(), 2u);
  EXPECT_EQ(premier[0].ligneType, "30");
  EXPECT_EQ(premier[1].nom, "Tour à copier");
  auto dernier = MachinesProcessus(f, "916");
  ASSERT_GE(dernier.size(), 2u);
  // Nine processes, codes n x 100 to n x 100 + 99, 2 to 4 machines, no machine code equal to a
  // process code.
  std::vector<std::string> lignes;
  {
    std::ifstream in(f);
    for (std::string l; std::getline(in, l);) lignes.push_back(l.substr(0, l.find('\r')));
  }
  EXPECT_EQ(lignes.back(), "***");
  std::vector<int> codes;
  for (size_t i = 0; i + 1 < lignes.size(); ++i)
    if (lignes[i] == "***" && i + 2 < lignes.size()) codes.push_back(std::stoi(lignes[i + 2]));  // first phase
  ASSERT_EQ(codes.size(), 9u);
  for (int n = 1; n <= 9; ++n) {
    EXPECT_GE(codes[n - 1], n * 100);
    EXPECT_LE(codes[n - 1], n * 100 + 99);
    auto m = MachinesProcessus(f, std::to_string(codes[n - 1]));
    EXPECT_GE(m.size(), 2u);
    EXPECT_LE(m.size(), 4u);
    for (const auto& x : m) {
      EXPECT_EQ(std::find(codes.begin(), codes.end(), x.type), codes.end()) << x.ligneType;
      EXPECT_NE(x.ligneType[0], '0');
    }
  }
  EXPECT_EQ(Erreur([&] { MachinesProcessus(f, "999"); }), rt::errPastEndOfFile);
}

TEST_F(ProgCNTest, MachineFolderSections) {
  int etape = 0;
  auto t = LitDossierMachine(Ecrit("m.dmo", "Titre\r\na\r\nb\r\n***\r\n***\r\nc\r\n***\r\n"), etape);
  EXPECT_EQ(t[0], "a\r\nb");
  EXPECT_EQ(t[1], "");
  EXPECT_EQ(t[2], "c");
  t = LitDossierMachine(Ecrit("n.dmo", "Titre\r\na\r\n***\r\nb\r\n***\r\nc\r\nd\r\n"), etape);
  EXPECT_EQ(t[2], "c");  // the file's last line is not taken
  EXPECT_EQ(Erreur([&] { LitDossierMachine(Ecrit("o.dmo", "Titre\r\na\r\n***\r\nb\r\n"), etape); }),
            rt::errPastEndOfFile);
  EXPECT_EQ(etape, 8);
}

TEST_F(ProgCNTest, InstalledMaterialFile) {
  const auto f = Installe("User/matiere.dat");
  auto types = TypesMatiere(f);
  ASSERT_EQ(types.size(), 6u);
  const char* iso = "PMKNSH";
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(types[k][0], iso[k]);
    auto noms = DesignationsMatiere(f, k);
    ASSERT_FALSE(noms.empty());
    for (const auto& n : noms) {
      auto m = LitMatiere(f, k, n);
      ASSERT_TRUE(m.trouvee) << n;
      EXPECT_EQ(std::stoi(m.code) / 10, k + 1) << n;  // tens digit = section position
      EXPECT_EQ(m.iso, std::string(1, iso[k]));
    }
  }
  EXPECT_FALSE(LitMatiere(f, 0, "Inconnue").trouvee);
}

TEST_F(ProgCNTest, MaterialFileCutShort) {
  const auto f = Ecrit("matiere.dat", "entete\r\n***\r\nP - Aciers\r\nC35\r\n11\r\nP\r\n160\r\n550\r\n");
  EXPECT_EQ(TypesMatiere(f).size(), 1u);
  EXPECT_EQ(Erreur([&] { DesignationsMatiere(f, 0); }), rt::errPastEndOfFile);
  // Two sections of the same name are both offered; an empty section lists nothing.
  const auto g = Ecrit("m2.dat", "***\r\nX\r\n***\r\nX\r\nD\r\n1\r\nN\r\n2\r\n3\r\n***\r\n");
  EXPECT_EQ(TypesMatiere(g), (std::vector<std::string>{"X", "X"}));
  EXPECT_TRUE(DesignationsMatiere(g, 0).empty());
  EXPECT_EQ(DesignationsMatiere(g, 1), std::vector<std::string>{"D"});
}

TEST_F(ProgCNTest, OperatorFile) {
  int etape = 0;
  EXPECT_EQ(LitOperateurs(Ecrit("a.dat", "A\r\nB\r\n***\r\n"), etape), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(LitOperateurs(Ecrit("b.dat", "A\r\nB\r\n"), etape), std::vector<std::string>{"A"});
  EXPECT_EQ(Erreur([&] { LitOperateurs(Ecrit("c.dat", ""), etape); }), rt::errPastEndOfFile);
  EXPECT_EQ(etape, 2);
  const auto f = (dir / "op.dat").string();
  EcritOperateurs(f, {"A", "B"}, "B");
  EXPECT_EQ(LitOperateurs(f, etape), (std::vector<std::string>{"A", "B"}));
  EcritOperateurs(f, {"A", "B"}, "Zoé");
  std::ifstream in(f, std::ios::binary);
  std::string octets((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(octets, "A\r\nB\r\nZo\xE9\r\n***\r\n");
  EXPECT_EQ(Erreur([&] { EcritOperateurs(f, {"A"}, "Ωmega"); }), rt::errInvalidCall);
  EXPECT_EQ(LitOperateurs(f, etape).size(), 3u);  // the refused write left the file whole
}

// Names and machines go to the list as they are read: when the listing of the third one fails,
// the two before it are listed already, and the operator file's step is the reading (2).
TEST_F(ProgCNTest, ListedAsRead) {
  std::vector<std::string> noms;
  int etape = 0;
  const auto ops = Ecrit("op.dat", "A\r\nB\r\nC\r\nD\r\n***\r\n");
  EXPECT_EQ(Erreur([&] {
              LitOperateurs(ops, etape, [&](const std::string& n) {
                if (noms.size() == 2) rt::Raise(rt::errOverflow);
                noms.push_back(n);
              });
            }),
            rt::errOverflow);
  EXPECT_EQ(noms, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(etape, 2);
  std::vector<std::string> machines;
  const auto proc = Ecrit("process.dat", "***\r\nP\r\n114\r\nP\r\n30\r\nT1\r\n40\r\nT2\r\n70000\r\nT3\r\n*\r\n");
  EXPECT_EQ(Erreur([&] {
              MachinesProcessus(proc, "114", [&](const MachineListee& m) { machines.push_back(m.nom); });
            }),
            rt::errOverflow);  // 70000 is beyond 16 bits
  EXPECT_EQ(machines, (std::vector<std::string>{"T1", "T2"}));
}

TEST(ProgCN, Windows1252) {
  std::string out, bad;
  EXPECT_TRUE(VersCp1252("é€?", out, bad));
  EXPECT_EQ(out, "\xE9\x80?");
  EXPECT_FALSE(VersCp1252("G1 X→", out, bad));
  EXPECT_EQ(bad, "→");
}

TEST(ProgCN, PhaseListLayout) {
  auto bloc = [](const char* label, int n) {
    BlocPhase b;
    b.label = label;
    b.designation = "D";
    for (int i = 0; i < n; ++i) b.operations.push_back("op" + std::to_string(i));
    return b;
  };
  EXPECT_EQ(HauteurBloc(5), 42);
  EXPECT_EQ(HauteurBloc(40), 217);
  auto pages = MiseEnPageNomenclature({bloc("010", 5), bloc("020", 10), bloc("030", 40)});
  ASSERT_EQ(pages.size(), 2u);
  auto y = [](const PageImprimee& p, const std::string& t) {
    for (const auto& x : p.textes)
      if (x.texte == t) return x.y - 2;
    return -1.0;
  };
  EXPECT_EQ(y(pages[0], "010"), 45);
  EXPECT_EQ(y(pages[0], "020"), 87);
  EXPECT_EQ(y(pages[1], "030"), 45);
  EXPECT_EQ(y(pages[0], "030"), -1);
  // A block taller than a page goes on with its lines on the next page; nothing passes 287.
  auto longue = MiseEnPageNomenclature({bloc("010", 100)});
  ASSERT_EQ(longue.size(), 3u);
  for (const auto& p : longue)
    for (const auto& t : p.textes) EXPECT_LE(t.y + 5, 287.0);
  // Lines at y 60, 65 ... 280 on the first page: 45 of them.
  EXPECT_EQ(longue[1].textes.front().texte, "op45");
}
