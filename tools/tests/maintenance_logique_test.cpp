// Library maintenance, the query text and the holder rows, without a window.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/errors.h"
#include "tools/BiblioOutil.h"
#include "tools/PorteOutil.h"
#include "tools/RequeteOutils.h"

namespace fs = std::filesystem;
using vekoutil::ValeurColonne;

namespace {

// Reads in binary, so the text compares byte for byte with what was written. A file that cannot be
// opened gives an empty string, not an error.
std::string Lire(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

class Enregistrement : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and the test name make the folder unique, so test processes running side by
    // side do not delete each other's libraries.
    dir = fs::temp_directory_path() / ("vekoutil_maint_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left under the same name before the folder is made
    // again.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // A library built from the SQL files of the source tree.
  std::string Cree(const char* nom, std::initializer_list<const char*> sql) {
    const std::string chemin = (dir / nom).string();
    sqlite3* b = nullptr;
    EXPECT_EQ(sqlite3_open(chemin.c_str(), &b), SQLITE_OK);
    // The scripts run in the order given on one connection, so the one that creates the tables has
    // to come before the one that fills them.
    for (const char* f : sql)
      EXPECT_EQ(sqlite3_exec(b, Lire(fs::path(ARDEL_SOURCE_DIR) / "tools/bases" / f).c_str(), nullptr, nullptr, nullptr),
                SQLITE_OK);
    sqlite3_close(b);
    return chemin;
  }
  // One query's rows as text, "NULL" for Null.
  std::vector<std::vector<std::string>> Lignes(const std::string& chemin, const std::string& sql) {
    sqlite3* b = nullptr;
    sqlite3_open(chemin.c_str(), &b);
    sqlite3_stmt* s = nullptr;
    // When the statement does not compile, s stays null. sqlite3_step then returns an error code
    // instead of a row, so the caller gets an empty list besides the reported failure.
    EXPECT_EQ(sqlite3_prepare_v2(b, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(b);
    std::vector<std::vector<std::string>> r;
    while (sqlite3_step(s) == SQLITE_ROW) {
      r.emplace_back();
      for (int i = 0; i < sqlite3_column_count(s); ++i) {
        const auto* t = sqlite3_column_text(s, i);
        // SQLite returns a null pointer for Null. The text is copied at once because the pointer
        // is no longer valid after the next step.
        r.back().push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
      }
    }
    sqlite3_finalize(s);
    sqlite3_close(b);
    return r;
  }
  // Dialog content whose values each test a conversion: "12.5 mm" has a unit behind the number,
  // "3.9" and "-2.7" go to whole-number columns, "abc" holds no number and "1e2" has an exponent.
  // The empty entries show where an empty text is kept and where it becomes Null.
  static vekoutil::ContenuDialogue Outil(const std::string& nom) {
    vekoutil::ContenuDialogue c;
    c.textes = {{"tbNomOutil", nom}, {"tbRefOutil", ""}, {"tbDiam", "12.5 mm"}, {"tbNbDent", "3.9"},
                {"tbNumOut", "-2.7"}, {"tbVc", "abc"}, {"tbAdaptateur1", ""}, {"tbAttachement", "HSK63"},
                {"tbTypePlaq", ""}, {"tbJaugeZ", "1e2"}};
    c.FamilleCour = "FM";
    c.SousFamilleCour = "2T";
    c.ArrosageCour = 3;
    c.SensRotCour = -1;
    c.VcConstante = 1;
    c.OptAdapt = 2;
    c.OptAttache = 1;
    c.BanqueCoupe = "";
    c.IndexBC = "7.9";
    return c;
  }
  fs::path dir;
};

}  // namespace

TEST(Requete, ThePartsExampleAndTheCriterion) {
  vekoutil::SaisieRequete s;
  s.designation = "FRAISE";
  s.min[0] = "10";
  s.max[0] = "20";
  // A strict upper limit; the lower operator keeps its default, which comes out as >= in the text.
  s.opMax[0] = "<";
  s.choix[0] = 1;  // C
  s.choix[6] = 1;  // T
  const auto r = vekoutil::ConstruitRequete(s);
  EXPECT_EQ(r.message, "");
  // Within a row the upper limit is written before the lower one. Each condition starts with " and
  // ", so the text has to follow another condition.
  EXPECT_EQ(r.texte,
            " and Désignation Like '%FRAISE%' and Diamètre <20 and Diamètre >=10 and (TypePlaquette='C' or "
            "TypePlaquette='T')");
  // The criterion carries the same conditions as separate values: the bare designation, the limits
  // as numbers in the order of the text, and the shapes as letters.
  EXPECT_EQ(r.critere.designation, "FRAISE");
  ASSERT_EQ(r.critere.limites.size(), 2u);
  EXPECT_EQ(r.critere.limites[0].colonne, "Diamètre");
  EXPECT_EQ(r.critere.limites[0].op, "<");
  EXPECT_EQ(r.critere.limites[0].valeur, 20);
  EXPECT_EQ(r.critere.limites[1].op, ">=");
  EXPECT_EQ(r.critere.limites[1].valeur, 10);
  EXPECT_EQ(r.critere.typesPlaquette, (std::vector<std::string>{"C", "T"}));
}

// An empty limit counts as 0 in the check, so a lower limit of 5 alone is refused (5 > 0) while 0
// or -3.5 alone passes. With "=" the upper value alone is written, yet the lower one is still
// checked: 70 against 50 fails. If the upper box is empty, "=" writes nothing at all.
TEST(Requete, LimitChecksAndRowsByTheTable) {
  struct Cas {
    const char* quoi;
    // Position 0 to 3 is the row of the form: Diamètre, Longueur, Plaquette, SectionCorps. The
    // operator of a lower limit is read from the limit to the column, so "0" with "<" becomes
    // Diamètre >0.
    std::array<std::string, 4> min, max, opMin, opMax;
    std::string message, texte;
  } cas[] = {
      {"nothing", {}, {}, {"<=", "<=", "<=", "<="}, {"<=", "<=", "<=", "<="}, "", ""},
      {"lower alone positive", {"5", "", "", ""}, {}, {"<=", "<=", "<=", "<="}, {"<=", "<=", "<=", "<="},
       "Limites de 'Diamètre' incorrectes", ""},
      {"lower alone zero", {"0", "", "", ""}, {}, {"<", "<=", "<=", "<="}, {"<=", "<=", "<=", "<="}, "",
       " and Diamètre >0"},
      {"lower alone negative", {"", "", "", "-3.5"}, {}, {"<=", "<=", "<=", "<="}, {"<=", "<=", "<=", "<="}, "",
       " and SectionCorps >=-3.5"},
      {"equal limits", {"", "", "8", ""}, {"", "", "8", ""}, {"<=", "<=", "<=", "<="}, {"<=", "<=", "<=", "<="}, "",
       " and Plaquette <=8 and Plaquette >=8"},
      {"rows 0 and 3 fail", {"9", "", "", "4"}, {"2", "", "", "3"}, {"<=", "<=", "<=", "<="},
       {"<=", "<=", "<=", "<="}, "Limites de 'Section du Corps' incorrectes", ""},
      {"equal operator", {"", "7", "", ""}, {"", "50", "", ""}, {"<=", "<=", "<=", "<="}, {"<=", "=", "<=", "<="}, "",
       " and Longueur =50"},
      {"equal, hidden lower still checked", {"", "70", "", ""}, {"", "50", "", ""}, {"<=", "<=", "<=", "<="},
       {"<=", "=", "<=", "<="}, "Limites de 'Longueur Utile' incorrectes", ""},
      {"equal with empty upper", {"", "-7", "", ""}, {}, {"<=", "<=", "<=", "<="}, {"<=", "=", "<=", "<="}, "", ""},
      {"values as typed", {"", "", "", ""}, {"12,5", "", "", ""}, {"<=", "<=", "<=", "<="},
       {"<=", "<=", "<=", "<="}, "", " and Diamètre <=12,5"},
  };
  for (const auto& c : cas) {
    vekoutil::SaisieRequete s;
    s.min = c.min;
    s.max = c.max;
    s.opMin = c.opMin;
    s.opMax = c.opMax;
    const auto r = vekoutil::ConstruitRequete(s);
    // When several rows fail, the message names the last one: 9 > 2 in row 0 and 4 > 3 in row 3
    // give 'Section du Corps'. A refusal leaves the text empty.
    EXPECT_EQ(r.message, c.message) << c.quoi;
    EXPECT_EQ(r.texte, c.texte) << c.quoi;
  }
  // The bound number is what the check read: "12,5" reads 12.
  vekoutil::SaisieRequete s;
  s.max[0] = "12,5";
  const auto r = vekoutil::ConstruitRequete(s);
  ASSERT_EQ(r.critere.limites.size(), 1u);
  EXPECT_EQ(r.critere.limites[0].valeur, 12);
}

TEST(Requete, TextsGoAsTypedAndShapesInTheirOrder) {
  vekoutil::SaisieRequete s;
  s.designation = "d'ébauche";
  s.reference = "%_";
  s.choix = {0, 0, 0, 0, 0, 0, 0, 1, 1};
  // Set last but written first: the shapes follow their position in choix (1 is D, 7 is V, 8 is
  // W), not the order in which they were chosen.
  s.choix[1] = 1;
  const auto r = vekoutil::ConstruitRequete(s);
  EXPECT_EQ(r.texte,
            " and Désignation Like '%d'ébauche%' and Référence Like '%%_%' and (TypePlaquette='D' or "
            "TypePlaquette='V' or TypePlaquette='W')");
  EXPECT_EQ(r.critere.designation, "d'ébauche");
  EXPECT_EQ(r.critere.reference, "%_");
}

// The first box shows the adapter block and the second the attachment block, for any value but "0"
// in these cases. Each block shown pushes what follows down by 840: the body starts at 2640, moves
// to 3480 with one block and to 4320 with both.
TEST(PorteOutil, RowsOfTheBoxes) {
  struct Cas {
    const char *a, *b;
    bool attache, adapt;
    int adapt1, adapt2, corps;
  } cas[] = {{"0", "0", false, false, 0, 0, 2640},
             {"0", "2", true, false, 0, 0, 3480},
             {"1", "0", false, true, 2640, 3000, 3480},
             {"2", "1", true, true, 3480, 3840, 4320}};
  for (const auto& c : cas) {
    const auto r = vekoutil::RangsAttachement(c.a, c.b);
    EXPECT_EQ(r.attache, c.attache) << c.a << c.b;
    EXPECT_EQ(r.adapt, c.adapt) << c.a << c.b;
    EXPECT_EQ(r.attache1, 2640);
    EXPECT_EQ(r.attache2, 3000);
    // The zeros in the table stand for positions that do not matter while the adapter block is
    // hidden, so they are not compared.
    if (c.adapt) {
      EXPECT_EQ(r.adapt1, c.adapt1) << c.a << c.b;
      EXPECT_EQ(r.adapt2, c.adapt2) << c.a << c.b;
    }
    EXPECT_EQ(r.corps, c.corps) << c.a << c.b;
  }
}

// A single dot is accepted and two in a row are not. The accented name matters too: its UTF-8
// bytes are above 0x7f and must not be taken for control characters, whereas 0x7f itself is
// refused.
TEST(Maintenance, NamesThatWouldLeaveTheFolderAreRefused) {
  struct Cas {
    std::string nom;
    bool refuse;
  } cas[] = {{"Atelier", false}, {"Atelier 2", false}, {"Été.v2", false},  {"..\\Fraisage", true},
             {"a/b", true},      {"C:Outils", true},    {"a..b", true},      {"Tab\tulation", true},
             {"Fin\n", true},    {std::string("x\x7f"), true}, {"\\\\serveur", true}};
  // An empty answer means the name is accepted; otherwise the answer is the reason shown to the
  // user.
  for (const auto& c : cas) EXPECT_EQ(!vekoutil::RefusNomBibliotheque(c.nom).empty(), c.refuse) << c.nom;
  EXPECT_EQ(vekoutil::RefusNomBibliotheque("a/b"), "Le nom ne peut contenir le caractère /");
}

TEST_F(Enregistrement, TheRecordOfTheDialogByItsRules) {
  const auto v = vekoutil::EnregistrementOutil(Outil("Fraise"));
  // One value for each column of the newer layout, in table order, so v[n] is what SELECT *
  // returns at position n.
  ASSERT_EQ(v.size(), 60u);
  EXPECT_EQ(v[0], (ValeurColonne{ValeurColonne::Texte, "Fraise", 0}));
  EXPECT_EQ(v[1], (ValeurColonne{ValeurColonne::Texte, "", 0}));  // an empty reference stays a text
  // The number at the start of "12.5 mm" is read and the unit ignored.
  EXPECT_EQ(v[2].nombre, 12.5);
  EXPECT_EQ(v[6].nombre, 3);   // whole number: truncated
  EXPECT_EQ(v[17].nombre, -2);  // toward zero
  EXPECT_EQ(v[21].nombre, 100);
  EXPECT_EQ(v[22].nombre, 0);  // no number at all
  EXPECT_EQ(v[15], (ValeurColonne{ValeurColonne::Texte, "", 0}));
  EXPECT_EQ(v[40].genre, ValeurColonne::Nul);
  EXPECT_EQ(v[47], (ValeurColonne{ValeurColonne::Texte, "HSK63", 0}));
  EXPECT_EQ(v[53].genre, ValeurColonne::Nul);
  EXPECT_EQ(v[58].genre, ValeurColonne::Nul);
  EXPECT_EQ(v[59].nombre, 7);
  EXPECT_EQ(v[23], (ValeurColonne{ValeurColonne::Entier, "", 1}));
  EXPECT_EQ(v[32].nombre, 3);
  EXPECT_EQ(v[33].nombre, -1);
  EXPECT_EQ(v[46].nombre, 2);
  EXPECT_EQ(v[52].nombre, 1);
  // Position 37 is the record number "Index". It stays Null here because adding assigns it and
  // saving receives it as a separate argument.
  EXPECT_EQ(v[37].genre, ValeurColonne::Nul);
}

TEST_F(Enregistrement, AddSaveDeleteOnBothLayouts) {
  for (const char* fixture : {"", "Fixture58.sql"}) {
    const std::string chemin =
        *fixture ? Cree("Ancienne.mdb", {fixture}) : Cree("Neuve.mdb", {"schema.sql", "Fraisage.sql"});
    // The highest number predicts the one the new tool gets, and the count must be back to its
    // first value once the tool is deleted.
    const auto avant = Lignes(chemin, "SELECT COUNT(*), MAX(\"Index\") FROM Outils")[0];
    // The apostrophe checks that a quote in a name is stored unchanged.
    auto c = Outil("Fraise d'essai");
    c.BanqueCoupe = "BC_Essai";
    const long long index = vekoutil::AjouteOutil(chemin, vekoutil::EnregistrementOutil(c));
    EXPECT_EQ(index, std::stoll(avant[1]) + 1) << fixture;
    auto l = Lignes(chemin, "SELECT * FROM Outils WHERE \"Index\" = " + std::to_string(index));
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0][0], "Fraise d'essai");
    EXPECT_EQ(l[0][40], "NULL");
    EXPECT_EQ(l[0][47], "HSK63");
    // The record has 60 values on both layouts; the ones without a column in the older table are
    // left out when it is written.
    if (*fixture) {
      EXPECT_EQ(l[0].size(), 58u);  // no bank on the older layout
    } else {
      EXPECT_EQ(l[0][58], "BC_Essai");
      EXPECT_EQ(l[0][59], "7");
    }
    c.textes["tbNomOutil"] = "Fraise modifiée";
    c.textes["tbAdaptateur1"] = "ER32";
    vekoutil::ModifieOutil(chemin, index, vekoutil::EnregistrementOutil(c));
    l = Lignes(chemin, "SELECT \"Désignation\", Adaptateur1, COUNT(*) FROM Outils WHERE \"Index\" = " +
                           std::to_string(index));
    EXPECT_EQ(l[0], (std::vector<std::string>{"Fraise modifiée", "ER32", "1"}));
    vekoutil::SupprimeOutil(chemin, index);
    EXPECT_EQ(Lignes(chemin, "SELECT COUNT(*) FROM Outils")[0][0], avant[0]);
    // A record that is gone can be neither saved nor deleted.
    EXPECT_THROW(vekoutil::ModifieOutil(chemin, index, vekoutil::EnregistrementOutil(c)), rt::RuntimeError);
    EXPECT_THROW(vekoutil::SupprimeOutil(chemin, index), rt::RuntimeError);
  }
}

TEST_F(Enregistrement, AFailedWriteStoresNothing) {
  const std::string chemin = Cree("Neuve.mdb", {"schema.sql", "Fraisage.sql"});
  const auto avant = Lignes(chemin, "SELECT * FROM Outils ORDER BY \"Index\"");
  auto v = vekoutil::EnregistrementOutil(Outil("Fraise"));
  v[13] = ValeurColonne{};  // the family may not be Null: the engine refuses the record
  EXPECT_THROW(vekoutil::AjouteOutil(chemin, v), rt::RuntimeError);
  // The number of an existing record, so the save fails because of the Null family and not because
  // the record is missing.
  const long long premier = std::stoll(avant[0][37]);
  EXPECT_THROW(vekoutil::ModifieOutil(chemin, premier, v), rt::RuntimeError);
  EXPECT_EQ(Lignes(chemin, "SELECT * FROM Outils ORDER BY \"Index\""), avant);
  // Not a database, or no table Outils: an error, nothing written.
  std::ofstream(dir / "Faux.mdb") << "pas une base";
  EXPECT_THROW(vekoutil::AjouteOutil((dir / "Faux.mdb").string(), v), rt::RuntimeError);
  EXPECT_EQ(Lire(dir / "Faux.mdb"), "pas une base");
  EXPECT_THROW(vekoutil::ColonnesOutils((dir / "Absente.mdb").string()), rt::RuntimeError);
  // A plain sqlite3_open creates a missing file, so asking for the columns must not leave an empty
  // library behind.
  EXPECT_FALSE(fs::exists(dir / "Absente.mdb"));
}
