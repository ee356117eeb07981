// The cutting-data bank tab on a small fixture bank: which rows the query admits, the messages
// without rows, the acceptance into the tool's fields, RelireBC, and broken banks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "corvaneutil/CorvaneUtil.h"
#include "host/DocContext.h"
#include "model/modele.h"
#include "runtime/msgbox.h"
#include "tools/BanqueCoupe.h"
#include "tools/DlgOutil.h"

namespace fs = std::filesystem;

namespace {

// A fixture row: the filter columns, the values of the value table and the Index.
struct Ligne {
  int index;
  const char *famille, *sousFamille, *plaquette;
  double dimPlaquette, dimMini, dimMaxi;
  const char* operation;
  int condition;
};

const Ligne kLignes[] = {
    {1, "FM", "CH", "", 0, 0, 0, "R", 0},   {2, "FM", "CH", "", 0, 0, 0, "R", 3},
    {3, "FM", "CH", "", 0, 12, 20, "R", 2}, {4, "FM", "CH", "", 0, 6, 12, "R", 2},
    {5, "FM", "", "", 0, 0, 0, "R", 2},     {6, "FM", "ch", "", 0, 0, 0, "R", 2},
    {7, "FM", "2T", "", 0, 0, 0, "R", 2},   {8, "FM", "CH", "", 0, 0, 0, "M", 2},
    {9, "FP", "CH", "", 0, 0, 0, "R", 2},   {10, "TE", "GR", "", 0, 0, 0, "R", 0},
    {11, "TE", "GP", "", 0, 0, 0, "R", 0},  {12, "TE", "GF", "", 0, 0, 0, "R", 0},
    {13, "TE", "TR", "", 0, 0, 0, "R", 0},  {14, "TE", "", "C", 12, 0, 0, "R", 0},
    {15, "TE", "", "C", 16, 0, 0, "R", 0},  {16, "TE", "", "C", 0, 0, 0, "R", 0},
    {17, "TE", "", "D", 15, 0, 0, "R", 0},  {18, "TE", "PR", "C", 12, 0, 0, "M", 2},
};

class Banque : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vekoutil_banque_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "User" / "BanqueCoupe");
    fs::create_directories(dir / "User" / "BiblioOutil");
    fs::create_directories(dir / "VEKOutil");
    fs::copy_file(fs::path(ARDEL_SOURCE_DIR) / "data/VEKOutil/Outil.lst", dir / "VEKOutil/Outil.lst");
    corvane::DirInstall = dir.string() + "/";
    CreeBanque(dir / "User/BanqueCoupe/BC_Essai.mdb");
  }
  void TearDown() override { fs::remove_all(dir); }

  static void CreeBanque(const fs::path& chemin) {
    std::ifstream f(fs::path(ARDEL_SOURCE_DIR) / "tools/bases/banque_schema.sql");
    std::stringstream schema;
    schema << f.rdbuf();
    {
      auto db = QSqlDatabase::addDatabase("QSQLITE", "fixture_banque");
      db.setDatabaseName(QString::fromStdString(chemin.string()));
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec(QString::fromStdString(schema.str()))) << q.lastError().text().toStdString();
      for (const auto& l : kLignes) {
        // Values: f 0.05 / 0.04 min / 0.08 max, Vc 150 / 120 / 180, ap 3 / 1 / 5, life 20,
        // nose radius 0.5; row 16 has no life and no radius.
        q.prepare(
            "INSERT INTO CondCoupe (Matiere, Nuance, Commentaire, RayonBec, Famille, SousFamille, Plaquette, "
            "DimPlaquette, DimMini, DimMaxi, Operation, ConditionTravail, fChoix, fMax, fMin, VcChoix, VcMax, "
            "VcMin, apChoix, apMax, apMin, TVie, \"Index\") VALUES ('Acier', 'C45', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "0.05, 0.08, 0.04, 150, 180, 120, 3, 5, 1, ?, ?)");
        q.addBindValue(QString("Ligne %1").arg(l.index));
        q.addBindValue(l.index == 16 ? 0 : 0.5);
        for (const char* t : {l.famille, l.sousFamille, l.plaquette}) q.addBindValue(QString(t));
        for (double v : {l.dimPlaquette, l.dimMini, l.dimMaxi}) q.addBindValue(v);
        q.addBindValue(QString(l.operation));
        q.addBindValue(l.condition);
        q.addBindValue(l.index == 16 ? 0 : 20);
        q.addBindValue(l.index);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
      }
      db.close();
    }
    QSqlDatabase::removeDatabase("fixture_banque");
  }

  // A dialog on a tool of the given family and sub-family, the bank BC_Essai, roughing under
  // medium conditions.
  void Outil(DlgOutil& d, int famille, const std::string& sousFamille, const std::string& typePhase) {
    d.Form_Load();
    d.TypePhase = typePhase;
    d.bFamille_Click(famille);
    d.SousFamilleCour = sousFamille;
    d.BanqueCoupe = "BC_Essai";
    d.InitOptions = true;
    d.opBCEF[0]->setChecked(true);
    d.opBCcond[1]->setChecked(true);
    d.InitOptions = false;
  }

  static std::set<int> Indexes(const DlgOutil& d) {
    std::set<int> r;
    if (!d.RsBanque) return r;
    for (int i = 0; i < d.RsBanque->rowCount(); ++i) r.insert(d.RsBanque->record(i).value(33).toInt());
    return r;
  }

  fs::path dir;
};

}  // namespace

TEST_F(Banque, RowsAdmittedForTheTool) {
  struct Cas {
    const char* quoi;
    int famille;
    const char *sousFamille, *diam, *typePlaq, *dimPlaq;
    int operation;  // opBCEF element
    std::set<int> admis;
  } cas[] = {
      // Condition 0 and 2 yes, 3 no; DimMini 12 no and DimMaxi 12 yes for D 12; empty and "ch" yes.
      {"milling D 12", 0, "CH", "12", "", "0", 0, {1, 4, 5, 6}},
      {"milling without diameter", 0, "CH", "", "", "0", 0, {1, 3, 4, 5, 6}},
      {"milling semi-finishing", 0, "CH", "12", "", "0", 1, {8}},
      {"grooving takes every G sub-family", 7, "GR", "0", "C", "12", 0, {10, 11, 12}},
      {"parting", 7, "TR", "0", "", "0", 0, {13}},
      {"an insert C 12", 7, "PR", "0", "C", "12", 0, {14, 16}},
      {"an insert c of any size", 7, "PR", "0", "c", "0", 0, {14, 15, 16}},
  };
  for (const auto& c : cas) {
    rt::MsgBoxRecorder rec;
    DlgOutil d;
    Outil(d, c.famille, c.sousFamille, c.famille >= 7 ? "T" : "F");
    d.ChampActif = 0;
    d.Champ("tbDiam")->setText(c.diam);
    d.Champ("tbTypePlaq")->setText(c.typePlaq);
    d.Champ("tbDimPlaquette")->setText(c.dimPlaq);
    d.opBCEF[c.operation]->setChecked(true);  // a click queries the bank
    d.AffBC();
    EXPECT_EQ(Indexes(d), c.admis) << c.quoi;
    EXPECT_EQ(rec.Count(), 0u) << c.quoi;
    EXPECT_TRUE(d.DataGridBC->isEnabled()) << c.quoi;
    EXPECT_FALSE(d.DataGridBC->isColumnHidden(2)) << c.quoi;
    EXPECT_TRUE(d.DataGridBC->isColumnHidden(3)) << c.quoi;
  }
}

TEST_F(Banque, MessagesWithoutRows) {
  struct Cas {
    int famille;
    const char *sousFamille, *typePlaq, *dimPlaq, *message;
  } cas[] = {{7, "GR", "C", "12", "Aucune condition de coupe disponible pour cet outil"},
             {7, "PR", "CNMG", "12", "Aucune condition de coupe disponible pour une plaquette CNMG 12"},
             {0, "CH", "", "0", "Aucune condition de coupe disponible pour cet outil"}};
  for (const auto& c : cas) {
    rt::MsgBoxRecorder rec;
    DlgOutil d;
    Outil(d, c.famille, c.sousFamille, c.famille >= 7 ? "T" : "F");
    d.Champ("tbDiam")->setText("12");
    d.Champ("tbTypePlaq")->setText(c.typePlaq);
    d.Champ("tbDimPlaquette")->setText(c.dimPlaq);
    d.opBCEF[2]->setChecked(true);  // finishing: no row of the fixture
    EXPECT_EQ(d.tBCvide->text().toStdString(), c.message);
    EXPECT_FALSE(d.tBCvide->isHidden());
    EXPECT_TRUE(d.DataGridBC->isHidden());
    EXPECT_EQ(d.tBCindex->text().toStdString(), "0");
    EXPECT_EQ(d.tBCchoix[1]->text().toStdString(), "");
    EXPECT_EQ(rec.Count(), 0u);
  }
}

// The values of a row, carried into the proposals, then accepted: Vc, f, ap, life and nose
// radius reach the tool, N and Vf recomputed (D 12, Z 4: N = 150000 / 12π = 3978.9).
TEST_F(Banque, AcceptanceFillsTheToolFields) {
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  Outil(d, 0, "CH", "F");
  d.ChampActif = 0;
  for (auto [n, v] : {std::pair{"tbDiam", "12"}, {"tbNbDent", "4"}, {"tbVc", "100"}, {"tbFz", "0.02"},
                      {"tbApMaxi", "1"}, {"tbT", "15"}})
    d.Champ(n)->setText(v);
  EXPECT_EQ(d.tbBCVc->text().toStdString(), "100");  // the proposals carry the tool's values
  EXPECT_EQ(d.tbBCap->text().toStdString(), "1");
  d.AffBC();
  ASSERT_EQ(Indexes(d), (std::set<int>{1, 4, 5, 6}));
  for (int r = 0; r < d.RsBanque->rowCount(); ++r)
    if (d.RsBanque->record(r).value(33).toInt() == 4) d.DataGridBC->selectRow(r);
  EXPECT_EQ(d.tBCindex->text().toStdString(), "4");
  EXPECT_EQ(d.tBCchoix[0]->text().toStdString(), "0.05");
  EXPECT_EQ(d.tBCmax[1]->text().toStdString(), "180");
  EXPECT_EQ(d.tBCap[0]->text().toStdString(), "1");
  EXPECT_EQ(d.tBCTvie->text().toStdString(), "Durée de vie de base de l'outil = 20 min");
  d.tBCchoix_Click(1);
  d.tBCap_Click(1);
  EXPECT_EQ(d.tbBCf->text().toStdString(), "0.05");
  EXPECT_EQ(d.tbBCVc->text().toStdString(), "150");
  EXPECT_EQ(d.tbBCap->text().toStdString(), "3");
  d.bBCaccept_Click();
  const std::pair<const char*, const char*> attendus[] = {
      {"tbVc", "150"}, {"tbFb", "3979"}, {"tbFz", "0.05"}, {"tbFRugo", "0.05"}, {"tbVf", "796"},
      {"tbApMaxi", "3"}, {"tbT", "20"},  {"tbRayonBec", "0.5"}, {"tbRayPlaq", "0.5"}};
  for (const auto& [n, v] : attendus) EXPECT_EQ(d.Champ(n)->text().toStdString(), v) << n;
  EXPECT_EQ(d.ChampActif, 0);
  EXPECT_EQ(rec.Count(), 0u);
}

// RelireBC shows one row and selects its options without querying the bank; an Index that no
// row has clears the values and disables the grid, the options kept.
TEST_F(Banque, RelireBCSelectsWithoutQuerying) {
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  Outil(d, 7, "PR", "T");
  d.Champ("tbTypePlaq")->setText("D");  // a query would find no row for this insert
  long index = 18;
  d.RelireBC(index);
  EXPECT_EQ(Indexes(d), std::set<int>{18});  // a query would have brought other rows
  EXPECT_TRUE(d.opBCEF[1]->isChecked());
  EXPECT_TRUE(d.opBCcond[1]->isChecked());
  EXPECT_FALSE(d.InitOptions);
  EXPECT_EQ(d.tBCindex->text().toStdString(), "18");
  EXPECT_EQ(d.tBCchoix[1]->text().toStdString(), "150");
  EXPECT_TRUE(d.DataGridBC->isEnabled());
  long absent = 999;
  d.RelireBC(absent);
  EXPECT_FALSE(d.DataGridBC->isEnabled());
  EXPECT_EQ(d.tBCindex->text().toStdString(), "0");
  EXPECT_EQ(d.tBCchoix[1]->text().toStdString(), "");
  EXPECT_TRUE(d.opBCEF[1]->isChecked());
  // A row without life shows the tool's own; accepting it leaves tbT as it is.
  d.Champ("tbT")->setText("12");
  long sans = 16;
  d.RelireBC(sans);
  EXPECT_EQ(d.tBCTvie->text().toStdString(), "Durée de vie de base de l'outil = 12 min");
  d.Champ("tbRayonBec")->setText("0.4");
  d.bBCaccept_Click();
  EXPECT_EQ(d.Champ("tbT")->text().toStdString(), "12");
  EXPECT_EQ(d.Champ("tbRayonBec")->text().toStdString(), "0.4");
  EXPECT_EQ(rec.Count(), 0u);
}

// The bank of the tool's library first, then the default bank; with neither the grid is hidden
// without a message. A bank that is not one, or lacks a column, and an insert size the bank
// would reject are the step's error: the grid is disabled.
TEST_F(Banque, MissingAndBrokenBanks) {
  {
    rt::MsgBoxRecorder rec;
    DlgOutil d;
    Outil(d, 0, "CH", "F");
    d.BanqueCoupe = "BC_Absente";
    d.AffBC();
    EXPECT_TRUE(d.DataGridBC->isHidden());
    EXPECT_EQ(d.BanqueCoupe, "");
    EXPECT_EQ(rec.Count(), 0u);
    fs::copy_file(dir / "User/BanqueCoupe/BC_Essai.mdb", dir / "VEKOutil/BanqueCoupe.mdb");
    d.BanqueCoupe = "../BanqueCoupe/BC_Essai";  // a name that would leave its folder
    d.Champ("tbDiam")->setText("12");
    d.AffBC();
    EXPECT_EQ(d.BanqueCoupe, "");
    EXPECT_EQ(Indexes(d), (std::set<int>{1, 4, 5, 6}));
    EXPECT_EQ(rec.Count(), 0u);
  }
  std::ofstream(dir / "User/BanqueCoupe/BC_Texte.mdb") << "ceci n'est pas une banque\n";
  {
    auto db = QSqlDatabase::addDatabase("QSQLITE", "fixture_incomplete");
    db.setDatabaseName(QString::fromStdString((dir / "User/BanqueCoupe/BC_Incomplete.mdb").string()));
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("CREATE TABLE CondCoupe (Matiere TEXT, Operation TEXT, ConditionTravail INTEGER, "
                       "Famille TEXT, SousFamille TEXT, DimMini REAL, DimMaxi REAL, \"Index\" INTEGER)"));
    ASSERT_TRUE(q.exec("INSERT INTO CondCoupe VALUES ('Acier', 'R', 0, 'FM', '', 0, 0, 1)"));
    db.close();
  }
  QSqlDatabase::removeDatabase("fixture_incomplete");
  struct Cas {
    const char* banque;
    const char* dimPlaquette;
  } cas[] = {{"BC_Texte", "0"}, {"BC_Incomplete", "0"}, {"BC_Essai", "12,7"}};
  for (const auto& c : cas) {
    rt::MsgBoxRecorder rec;
    DlgOutil d;
    Outil(d, 7, "PR", "T");
    d.Champ("tbTypePlaq")->setText("C");
    d.Champ("tbDimPlaquette")->setText(c.dimPlaquette);
    d.BanqueCoupe = c.banque;
    d.AffBC();
    ASSERT_EQ(rec.Count(), 1u) << c.banque;
    const std::string texte = rec.Last().text;
    EXPECT_EQ(texte.substr(0, texte.find("\r\n")), "Affichage de la banque de coupe") << c.banque;
    EXPECT_GT(texte.size(), texte.find("\r\n") + 2) << c.banque;  // with the description
    EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
    EXPECT_FALSE(d.DataGridBC->isEnabled()) << c.banque;
    EXPECT_EQ(d.RsBanque, nullptr);
  }
}

// The shipped banks hold the rows that the shipped libraries name.
TEST_F(Banque, ShippedLibrariesNameRowsOfTheirBanks) {
  for (const char* lib : {"Fraisage", "Tournage"}) {
    auto db = QSqlDatabase::addDatabase("QSQLITE", "shipped");
    db.setDatabaseName(QString::fromStdString(std::string(ARDEL_DIST_DIR) + "/User/BiblioOutil/" + lib + ".mdb"));
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QString("ATTACH DATABASE '%1/User/BanqueCoupe/BC_%2.mdb' AS bc").arg(ARDEL_DIST_DIR, lib)));
    // The named row is one the bank tab's own query admits for the tool (its family; a milling
    // sub-family or none, and the diameter range; a turning tool's grooving, threading or insert).
    q.prepare("SELECT count(*), sum(EXISTS (SELECT 1 FROM bc.CondCoupe c WHERE c.\"Index\" = o.IndexBC AND "
              "c.Famille = o.Famille AND CASE WHEN o.Famille NOT IN ('TE', 'TI') THEN "
              "(c.SousFamille = o.SousFamille OR c.SousFamille = '') AND ((c.DimMini = 0 AND c.DimMaxi = 0) OR "
              "(c.DimMini < o.\"Diamètre\" AND c.DimMaxi >= o.\"Diamètre\")) "
              "WHEN o.SousFamille LIKE 'G%' THEN c.SousFamille LIKE 'G%' "
              "WHEN o.SousFamille IN ('TR', 'FI') THEN c.SousFamille = o.SousFamille "
              "ELSE c.Plaquette = o.TypePlaquette END)), "
              "sum(o.BanqueCoupe = ?) FROM Outils o WHERE o.IndexBC IS NOT NULL");
    q.addBindValue(QString("BC_") + lib);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next());
    EXPECT_GT(q.value(0).toInt(), 0) << lib;
    EXPECT_EQ(q.value(1).toInt(), q.value(0).toInt()) << lib;
    EXPECT_EQ(q.value(2).toInt(), q.value(0).toInt()) << lib;
    q = QSqlQuery();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("shipped");
  }
}

namespace {

struct Contexte : host::IDMDocContext {
  std::shared_ptr<ModeleDocument> doc;
  std::shared_ptr<ModeleDocument> Model() const override { return doc; }
  void Model(const std::shared_ptr<ModeleDocument>& d) override { doc = d; }
};
struct AddIns : host::IDMAddIns {
  std::shared_ptr<Contexte> ctx = std::make_shared<Contexte>();
  std::shared_ptr<host::IDMDocContext> CurrentContext() const override { return ctx; }
};

// A document of one phase, current, of the given number and type.
std::shared_ptr<AddIns> UnePhase(int numero, const char* type) {
  auto addins = std::make_shared<AddIns>();
  auto doc = std::make_shared<ModeleDocument>();
  addins->ctx->doc = doc;
  auto ph = std::make_shared<ModelePhase>();
  ph->NumPhase = numero;
  ph->TypePhase = type;
  doc->Phases->Add(ph);
  doc->NumPhaseCour = numero;
  return addins;
}

}  // namespace

// The activation presets roughing under medium conditions without querying the bank, and shows
// the material of the current phase's first component (its ISO class coloured).
TEST_F(Banque, ActivationPresetsOptionsAndShowsTheMaterial) {
  struct Cas {
    const char* iso;
    const char* texte;
    const char* fond;
  } cas[] = {{"M", "M", "#FFFF00"}, {"P", "P", "#0000FF"}, {"N", "", ""}};
  for (const auto& c : cas) {
    rt::MsgBoxRecorder rec;
    auto addins = UnePhase(2, "F");
    auto doc = addins->ctx->doc;
    for (int phase : {1, 2, 2}) {
      auto k = std::make_shared<ModeleComposant>();
      k->NumPhase = phase;
      k->Matiere = phase == 1 ? "Autre" : (doc->Composants->Count() == 1 ? "C45" : "Second");
      k->TypeMatiere = 112;
      k->Durete = 210;
      k->MatISO = c.iso;
      doc->Composants->Add(k);
    }
    DlgOutil d;
    d.padin = addins;
    d.Form_Load();
    d.Form_Activate();
    EXPECT_TRUE(d.opBCEF[0]->isChecked());
    EXPECT_TRUE(d.opBCcond[1]->isChecked());
    EXPECT_FALSE(d.InitOptions);
    EXPECT_EQ(d.RsBanque, nullptr);
    EXPECT_EQ(d.tBCmatiere[1]->text().toStdString(), "C45");
    EXPECT_EQ(d.tBCTypeMat->text().toStdString(), "12");
    EXPECT_EQ(d.tBChb[1]->text().toStdString(), "210");
    EXPECT_EQ(d.tBCrm[1]->text().toStdString(), "");
    EXPECT_EQ(d.tBCiso->text().toStdString(), c.texte);
    EXPECT_EQ(d.tBCiso->property("fond").toString().toStdString(), c.fond);
    EXPECT_EQ(rec.Count(), 0u);
  }
}

// Each activation presets the cutting-data options to roughing in average conditions, whatever
// was chosen before.
TEST_F(Banque, EveryActivationPresetsRoughingInAverageConditions) {
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  d.padin = UnePhase(1, "F");
  d.Form_Load();
  d.Form_Activate();
  EXPECT_TRUE(d.opBCEF[0]->isChecked());
  EXPECT_TRUE(d.opBCcond[1]->isChecked());
  d.opBCEF[2]->setChecked(true);
  d.opBCcond[2]->setChecked(true);
  d.Form_Activate();
  EXPECT_TRUE(d.opBCEF[0]->isChecked());
  EXPECT_TRUE(d.opBCcond[1]->isChecked());
}

// The phase type decides which holder and turret controls the activation leaves on screen: the
// drawbar (with its caption) and the body drawing in milling only, turret and position buttons in
// turning only; a documentation phase shows neither.
TEST_F(Banque, ActivationShowsHolderOrTurretByPhaseType) {
  const struct {
    const char* type;
    bool fraisage, tournage;
  } cas[] = {{"F", true, false}, {"T", false, true}, {"P", false, false}};
  for (const auto& c : cas) {
    rt::MsgBoxRecorder rec;
    DlgOutil d;
    d.padin = UnePhase(1, c.type);
    d.Form_Load();
    d.Form_Activate();
    QLineEdit* tirette = d.Champ("tbTirette");
    QLabel* legende = nullptr;
    for (auto* l : d.findChildren<QLabel*>())
      if (l->buddy() == tirette) legende = l;
    ASSERT_TRUE(legende) << c.type;
    EXPECT_EQ(!tirette->isHidden(), c.fraisage) << c.type;
    EXPECT_EQ(!legende->isHidden(), c.fraisage) << c.type;
    EXPECT_EQ(!d.picCorpsOutil->isHidden(), c.fraisage) << c.type;
    EXPECT_EQ(!d.bTourelle->isHidden(), c.tournage) << c.type;
    EXPECT_EQ(!d.bPositOutil[0]->isHidden(), c.tournage) << c.type;
    EXPECT_EQ(!d.Champ("tbAngleRemonte")->isHidden(), c.tournage) << c.type;
    EXPECT_EQ(rec.Count(), 0u) << c.type;
  }
}

// Every cutting tool of the shipped libraries finds conditions in its bank for roughing under
// medium conditions, through the query of the bank tab.
TEST(BanqueLivree, EveryShippedToolFindsConditions) {
  for (const char* lib : {"Fraisage", "Tournage"}) {
    std::vector<vekoutil::CritereBanque> outils;
    std::vector<std::string> noms;
    {
      auto db = QSqlDatabase::addDatabase("QSQLITE", "livree_biblio");
      db.setDatabaseName(QString::fromStdString(std::string(ARDEL_DIST_DIR) + "/User/BiblioOutil/" + lib + ".mdb"));
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec("SELECT * FROM Outils WHERE SousFamille <> 'BUTE'"));
      while (q.next()) {
        vekoutil::CritereBanque c;
        c.operation = "R";
        c.condition = 2;
        c.famille = q.value(13).toString().toStdString();
        c.sousFamille = q.value(14).toString().toStdString();
        c.typePlaquette = q.value(15).toString().toStdString();
        c.diametre = q.value(2).toDouble();
        c.dimPlaquette = corvane::FormatNombre(q.value(4).toDouble());
        outils.push_back(c);
        noms.push_back(q.value(0).toString().toStdString());
        EXPECT_EQ(q.value(58).toString().toStdString(), std::string("BC_") + lib);
      }
      db.close();
    }
    QSqlDatabase::removeDatabase("livree_biblio");
    ASSERT_GT(outils.size(), 10u) << lib;
    auto db = QSqlDatabase::addDatabase("QSQLITE", "livree_banque");
    db.setDatabaseName(QString::fromStdString(std::string(ARDEL_DIST_DIR) + "/User/BanqueCoupe/BC_" + lib + ".mdb"));
    ASSERT_TRUE(db.open());
    for (size_t i = 0; i < outils.size(); ++i) {
      std::vector<vekoutil::ValeurLiee> v;
      QSqlQuery q(db);
      ASSERT_TRUE(q.prepare(QString::fromStdString(vekoutil::SqlBanque(outils[i], v))));
      for (const auto& x : v) q.addBindValue(x.texte ? QVariant(QString::fromStdString(x.s)) : QVariant(x.d));
      ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
      EXPECT_TRUE(q.next()) << lib << ": " << noms[i];
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("livree_banque");
  }
}
