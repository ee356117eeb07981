// Multiple selection of library tools on a small library built for the test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QListWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "tools/DlgOutil.h"

namespace fs = std::filesystem;

namespace {

class Selection : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vekoutil_sel_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "User" / "BiblioOutil");
    corvane::DirInstall = dir.string() + "/";
    doc = std::make_shared<ModeleDocument>();
    doc->NumPhaseCour = 1;
    for (auto [rang, id] : {std::pair{1, 5}, {2, 3}}) {
      auto o = std::make_shared<ModeleOutil>();
      o->NumOrdre = rang;
      o->IdOutil = id;
      o->NumPhase = 1;
      doc->Outils->Add(o);
    }
  }
  void TearDown() override { fs::remove_all(dir); }
  // A library from SQL files of the source tree and rows of values (after the schema).
  void Base(const char* nom, const char* schema, const std::vector<std::string>& lignes, bool nulls = false) {
    std::ifstream f(fs::path(ARDEL_SOURCE_DIR) / "tools/bases" / schema);
    std::stringstream ss;
    ss << f.rdbuf();
    {
      auto db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
      db.setDatabaseName(QString::fromStdString((dir / "User/BiblioOutil" / nom).string()));
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      std::string sql = ss.str();
      // An older file without the table's constraints may hold Nulls anywhere.
      for (size_t p; nulls && (p = sql.find(" NOT NULL")) != std::string::npos;) sql.erase(p, 9);
      const size_t debut = sql.find("CREATE"), fin = sql.find(");", debut);
      ASSERT_TRUE(q.exec(QString::fromStdString(sql.substr(debut, fin + 2 - debut))));
      const size_t ins = sql.find("INSERT");
      if (ins != std::string::npos) ASSERT_TRUE(q.exec(QString::fromStdString(sql.substr(ins))));
      for (const auto& l : lignes) ASSERT_TRUE(q.exec(QString::fromStdString(l))) << l;
      db.close();
    }
    QSqlDatabase::removeDatabase("fixture");
  }
  static std::string Ligne(const std::string& designation, double vc) {
    return "INSERT INTO Outils (\"Désignation\",\"Référence\",\"Diamètre\",\"Longueur\",\"Plaquette\",\"RayonBec\","
           "\"NbDents\",\"Diametre2\",\"AnglePointe\",\"Kr\",\"DecCor2X\",\"DecCor2Z\",\"SectionCorps\",\"Famille\","
           "\"SousFamille\",\"NumOutil\",\"Cor1\",\"Cor2\",\"JaugeX\",\"JaugeZ\",\"Vc\",\"VcConstante\",\"Fb\","
           "\"FreqMax\",\"Fz\",\"Vf\",\"VfPlonge\",\"VfAccost\",\"VfMaxi\",\"ApMaxi\",\"Arrosage\",\"SensRot\","
           "\"Nature\",\"K\",\"T\",\"AnglePlonge\",\"AngleRemonte\",\"AdaptD1\",\"AdaptL1\",\"AdaptD2\",\"AdaptL2\","
           "\"OptAdapt\",\"AttacheD1\",\"AttacheL1\",\"AttacheD2\",\"AttacheL2\",\"OptAttache\",\"LongOutil\") VALUES (" +
           designation + ",'R',10,20,0,0,2,0,0,0,0,0,0,'FM','2T',1,1,0,0,0," + rt::CStr(vc) +
           ",0,1000,0,0.1,200,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0)";
  }
  std::unique_ptr<DlgOutil> Dialogue(const std::string& biblio) {
    auto d = std::make_unique<DlgOutil>();
    d->Form_Load();
    d->Doc = doc;
    d->TypePhase = "F";
    d->NomBiblio = biblio;
    d->bSelectMult_Click();
    return d;
  }
  fs::path dir;
  std::shared_ptr<ModeleDocument> doc;
};

}  // namespace

TEST_F(Selection, RanksIdentifiersAndTheRefusedRow) {
  ASSERT_NO_FATAL_FAILURE(Base("Atelier.mdb", "schema.sql", {Ligne("'A'", 100), Ligne("'B'", 0), Ligne("'C'", 100)}));
  rt::MsgBoxRecorder rec;
  auto d = Dialogue("Atelier");
  ASSERT_EQ(d->listSelectMult->count(), 3);
  EXPECT_TRUE(d->listSelectMult->item(0)->text().startsWith("T1"));
  for (int i = 0; i < 3; ++i) d->listSelectMult->item(i)->setSelected(true);
  d->bOK_Click();
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text, "Un outil sélectionné n'est pas valide\r\nDonnées incomplètes");
  EXPECT_TRUE(d->Valid);
  ASSERT_EQ(doc->Outils->Count(), 4);
  EXPECT_EQ(doc->Outils->Item(3)->Designation, "A");
  EXPECT_EQ(doc->Outils->Item(3)->NumOrdre, 3);
  EXPECT_EQ(doc->Outils->Item(3)->IdOutil, 6);
  EXPECT_EQ(doc->Outils->Item(4)->Designation, "C");
  EXPECT_EQ(doc->Outils->Item(4)->NumOrdre, 4);
  EXPECT_EQ(doc->Outils->Item(4)->IdOutil, 7);
  EXPECT_EQ(doc->Outils->Item(4)->Index, 3);
  EXPECT_EQ(doc->Outils->Item(4)->BanqueCoupe, "");
  EXPECT_FALSE(d->listSelectMult->item(0)->isSelected());
  EXPECT_TRUE(d->listSelectMult->item(1)->isSelected());
}

TEST_F(Selection, NullDesignationIsRefusedAndAllRefusedKeepsTheMode) {
  ASSERT_NO_FATAL_FAILURE(Base("Atelier.mdb", "schema.sql", {Ligne("'A'", 100), Ligne("NULL", 100)}, true));
  rt::MsgBoxRecorder rec;
  auto d = Dialogue("Atelier");
  ASSERT_EQ(d->listSelectMult->count(), 2);
  d->listSelectMult->item(1)->setSelected(true);
  d->bOK_Click();
  // The read error, then the refusal of every selected record.
  ASSERT_EQ(rec.Count(), 2u);
  EXPECT_EQ(rec.Last().text, "Aucun outil sélectionné n'est valide\r\nDonnées incomplètes");
  EXPECT_FALSE(d->Valid);
  EXPECT_TRUE(d->SelMultiple);
  EXPECT_EQ(doc->Outils->Count(), 2);
  d->bCancel_Click();
  EXPECT_FALSE(d->SelMultiple);
  EXPECT_TRUE(d->listSelectMult->isHidden());
}

TEST_F(Selection, OldLibraryOf58ColumnsNamesItsBank) {
  ASSERT_NO_FATAL_FAILURE(Base("Ancienne.mdb", "Fixture58.sql", {}));
  rt::MsgBoxRecorder rec;
  auto d = Dialogue("Ancienne");
  ASSERT_EQ(d->listSelectMult->count(), 1);
  d->listSelectMult->item(0)->setSelected(true);
  d->bOK_Click();
  EXPECT_EQ(rec.Count(), 0u);
  ASSERT_EQ(doc->Outils->Count(), 3);
  EXPECT_EQ(doc->Outils->Item(3)->BanqueCoupe, "BC_Ancienne");
  EXPECT_EQ(doc->Outils->Item(3)->IndexBC, 0);
}

// The shipped libraries leave empty what the maker gives no value for: the body height and
// diameter of every milling tool, the total length and body diameter of every turning tool, the
// cutting-data index of one (columns 56, 57; 54, 57; 59 Null). Such an empty cell reads 0, as the
// library grid reads it, so that every tool of both libraries can be taken in one go. Read as a
// run-time error, each record would show an error box and none would be written.
TEST_F(Selection, ShippedLibrariesTakenWholeDespiteTheirEmptyLengths) {
  struct Cas {
    const char* biblio;
    const char* lignes;
    const char* phase;
  } const cas[] = {{"Fraisage", "Fraisage.sql", "F"}, {"Tournage", "Tournage.sql", "T"}};
  for (const Cas& c : cas) {
    std::ifstream f(fs::path(ARDEL_SOURCE_DIR) / "tools/bases" / c.lignes);
    std::vector<std::string> lignes;
    for (std::string l; std::getline(f, l);)
      if (l.rfind("INSERT", 0) == 0) lignes.push_back(l);
    ASSERT_GT(lignes.size(), 10u) << c.lignes;
    // The records the shipped files hold: Nulls in the three length columns.
    EXPECT_NE(lignes[0].find(",NULL,'BC_"), std::string::npos) << lignes[0];
    ASSERT_NO_FATAL_FAILURE(Base((std::string(c.biblio) + ".mdb").c_str(), "schema.sql", lignes));
    while (doc->Outils->Count() > 2) doc->Outils->Remove(3);
    rt::MsgBoxRecorder rec;
    auto d = std::make_unique<DlgOutil>();
    d->Form_Load();
    d->Doc = doc;
    d->TypePhase = c.phase;
    d->NomBiblio = c.biblio;
    d->bSelectMult_Click();
    ASSERT_EQ(d->listSelectMult->count(), static_cast<int>(lignes.size())) << c.biblio;
    for (int i = 0; i < d->listSelectMult->count(); ++i) d->listSelectMult->item(i)->setSelected(true);
    d->bOK_Click();
    for (const auto& b : rec.calls) ADD_FAILURE() << c.biblio << " " << b.title << ": " << b.text;
    EXPECT_TRUE(d->Valid) << c.biblio;
    ASSERT_EQ(doc->Outils->Count(), static_cast<long>(lignes.size()) + 2) << c.biblio;
    // The first record: ranks and identifiers after the phase's (2 and 5).
    const ModeleOutil& o = *doc->Outils->Item(3);
    EXPECT_EQ(o.NumOrdre, 3);
    EXPECT_EQ(o.IdOutil, 6);
    EXPECT_EQ(o.DiamCorps, 0) << c.biblio;
    if (std::string(c.phase) == "F") {
      EXPECT_EQ(o.Designation, "Fraise 2 tailles Ø4");
      EXPECT_EQ(o.LongTotale, 81);
      EXPECT_EQ(o.HauteurCorps, 0);
    } else {
      EXPECT_EQ(o.Designation, "Outil à charioter-dresser CNMG 12");
      EXPECT_EQ(o.LongTotale, 0);
      EXPECT_EQ(o.HauteurCorps, 25);
    }
  }
}
