// What the installation folder gives the controls: every picture name they can form, every
// icon name, the installed thread tables; and the example document's milling operations
// loaded and read back.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unistd.h>

#include "controls/FraisageLayout.h"
#include "controls/Icones.h"
#include "controls/ImagesListe.h"
#include "controls/OperFraisage.h"
#include "controls/OperTournage.h"
#include "controls/VekUtil.h"
#include "fixture_tournage.h"
#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "util/ImagesTour.h"

namespace fs = std::filesystem;

namespace {

const std::string kDist = ARDEL_DIST_DIR;

bool Charge(const fs::path& p) {
  QPixmap px;
  return fs::exists(p) && px.load(QString::fromStdString(p.string()));
}

}  // namespace

TEST(Installation, EveryMillingPictureIsInstalled) {
  auto noms = vek::NomsImagesFraisage();
  const auto outils = vek::NomsImagesOutils(std::string(ARDEL_SOURCE_DIR) + "/data/VEKOutil/Outil.lst");
  noms.insert(noms.end(), outils.begin(), outils.end());
  ASSERT_GT(noms.size(), 60u);
  for (const auto& n : noms) {
    const bool found = Charge(fs::path(kDist) / "VekOper" / "jpeg" / (n + ".jpg")) ||
                       Charge(fs::path(kDist) / "VekOper" / "bmp" / (n + ".bmp"));
    EXPECT_TRUE(found) << n;
  }
}

TEST(Installation, TheMillingControlFindsThePicturesItForms) {
  rt::MsgBoxRecorder boxes;
  vek::OperFraisage f;
  f.chbmp = kDist + "/VekOper\\";
  for (int t : vek::kTypesFraisage)
    for (bool deb : {false, true})
      for (short attr : {0, 3, 4}) {
        f.debouchant = deb;
        f.AttrImage = attr;
        f.Typoper = static_cast<short>(t);
        f.SetPasses("FM", std::vector<double>(11, 1.0));
        EXPECT_NE(f.pPasses->property("fichier").toString(), "") << t << deb << attr;
        for (short ferme : {0, 1}) {
          f.SetAccostage(0, 1, 1, 0, 0, 1, ferme);
          for (int i = 0; i < f.cAccostage->count(); ++i) {
            f.cAccostage->setCurrentIndex(i);
            EXPECT_NE(f.imgAccoste->property("fichier").toString(), "")
                << vek::NomImage(f.imgAccoste);
          }
        }
      }
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST(Installation, EveryTurningPictureIsInstalled) {
  const auto noms = vek::NomsImagesTournage();
  ASSERT_GT(noms.size(), 150u);
  const fs::path dir = fs::path(kDist) / "VekOper" / "Tournage";
  for (const auto& im : noms) {
    const bool found = Charge(dir / (im.nom + ".bmp")) || (!im.bmp && Charge(dir / (im.nom + ".jpg")));
    EXPECT_TRUE(found) << im.nom;
  }
}

TEST(Installation, TheTurningControlLoadsItsPictures) {
  rt::MsgBoxRecorder boxes;
  vek::OperTournage c;
  c.chbmp = kDist + "/VekOper\\Tournage\\";
  c.DirSld = kDist + "/";
  struct C { short type; const char* profil; short variante; };
  const C cases[] = {{100, "F", 0}, {101, "E", 0}, {101, "B", 1}, {102, "I", 1}, {103, "B", 0},
                     {104, "F", 0}, {105, "E", 0}, {110, "E", 0}, {111, "I", 0}, {112, "E", 0},
                     {113, "F", 0}, {120, "F", 0}, {121, "E", 0}, {123, "I", 0}, {130, "E", 0},
                     {130, "I", 1}, {141, "E", 1}, {147, "F", 0}, {150, "F", 0}, {170, "E", 1},
                     {180, "E", 0}, {180, "F", 1}};
  for (const C& k : cases) {
    std::vector<double> td(16, 0.0);
    std::vector<short> ti(8, 0);
    ti[0] = k.type, ti[1] = 11, ti[7] = k.variante;
    td[2] = 40, td[12] = 20;
    c.SetOperTour("10_TETRP", k.profil, k.type == 180 ? "M" : "", td, ti);
    EXPECT_NE(c.picOper->property("fichier").toString(), "") << k.type << k.profil << " "
                                                               << vek::NomImage(c.picOper);
  }
  for (const auto& b : boxes.calls) ADD_FAILURE() << b.text;
}

TEST(Installation, EveryIconNameIsAResource) {
  std::vector<std::string> noms = {
      "AVALANT", "OPPOSITION", "ARRO_0", "ARRO_1", "ARRO_2", "ARRO_3", "SURF_1", "SURF_2",
      "SURF_3", "DEG_ZSECU_ON", "DEG_ZSECU_OFF", "T_DEG_E0", "T_DEG_E3", "T_DEG_E4",
      "T_DEG_I0", "T_DEG_I1", "T_DEG_I2", "T_SENS_2XM", "T_SENS_2XP", "T_SENS_2ZM", "T_SENS_O1",
      "T_SENS_O2", "T_SENS_O3", "T_SENS_O4", "T_SENS_XM", "T_SENS_XMO1", "T_SENS_XMO2",
      "T_SENS_XMZM", "T_SENS_XMZMXP", "T_SENS_XMZP", "T_SENS_XMZPXP", "T_SENS_XP",
      "T_SENS_XPO4", "T_SENS_XPZMXM", "T_SENS_XPZP", "T_SENS_XPZPXM", "T_SENS_ZM",
      "T_SENS_ZMO1", "T_SENS_ZMO4", "T_SENS_ZMXM", "T_SENS_ZMXMZP", "T_SENS_ZMXP",
      "T_SENS_ZMXPZP", "T_SENS_ZP", "T_SENS_ZPO2", "T_SENS_ZPXP", "T_DRESSER_3", "T_DRESSER_4",
      "T_TRONCONNER_2", "T_TRONCONNER_3", "T_GORGE_G0", "T_GORGE_G1", "T_POCHE_0", "T_POCHE_1",
      "T_PERCER_EB", "T_PERCER_ED", "T_PERCER_FB", "T_PERCER_FD", "T_TARAUDER_EB",
      "T_TARAUDER_ED", "T_TARAUDER_FB", "T_TARAUDER_FD"};
  for (const char* s : {"SROT_T_", "SROT_F_"})
    for (const char* q : {"H", "A", "T", "OFF"}) noms.push_back(std::string(s) + q);
  for (const char* s : {"EXTBRUT_PROFIL_", "EXTBRUT_SURF_", "EXTBRUT_TROU_", "APPRO_ZSECU_",
                        "APPRO_XY_Z_", "APPRO_Z_XY_", "APPRO_XYZ_"})
    for (const char* q : {"ON", "OFF"}) noms.push_back(std::string(s) + q);
  for (int t : {30, 31, 40, 41, 42, 43, 44, 45, 51, 55, 60, 61, 62, 64, 65, 70, 71, 72, 73, 74,
                75, 80, 84, 85})
    for (const char* q : {"_ON", "_OFF"}) noms.push_back("TROU_" + std::to_string(t) + q);
  for (int i = 0; i < 4; ++i)
    for (const char* q : {"_ON", "_OFF"}) noms.push_back("T_APPRO_" + std::to_string(i) + q);
  for (const char* f : {"M", "G", "T", "R"})
    for (const char* q : {"_ON", "_OFF"}) noms.push_back(std::string("FILET_") + f + q);
  for (const auto& n : noms) {
    EXPECT_TRUE(vek::EstIcone(n)) << n;
    EXPECT_EQ(vek::Icone(n).size(), QSize(32, 32)) << n;
  }
  EXPECT_EQ(vek::NomsIcones().size(), noms.size());  // and nothing else
}

TEST(Installation, ThreadTables) {
  rt::MsgBoxRecorder boxes;
  fixture::Installation inst("InstalledThreadTables");
  vek::OperTournage c;
  c.chbmp = inst.chbmp();
  c.DirSld = kDist + "/";
  std::vector<double> td(16, 0.0);
  std::vector<short> ti(8, 0);
  ti[0] = 130, ti[1] = 11;
  td[12] = 20;
  c.SetOperTour("50_ABCDE", "E", "M", td, ti);
  std::string pas;
  for (int i = 0; i < c.cbPas->count(); ++i) pas += (i ? " " : "") + c.cbPas->itemText(i).toStdString();
  // The fine pitches first, the coarse one last: a thread given no pitch takes the last.
  EXPECT_EQ(pas, "2 1.5 1 2.5");
  EXPECT_EQ(c.cbPas->currentText(), "2.5");
  EXPECT_EQ(c.tbPara[2]->text(), "1.533");
  td[12] = 10;
  c.SetOperTour("50_ABCDE", "E", "M", td, ti);
  ASSERT_GE(c.cbPas->count(), 1);
  EXPECT_EQ(c.cbPas->itemText(c.cbPas->count() - 1), "1.5");
  c.cbPas->setCurrentIndex(0);
  c.cbPas->setCurrentIndex(c.cbPas->count() - 1);
  EXPECT_EQ(c.tbPara[2]->text(), "0.92");
  EXPECT_EQ(c.tbNbPasseFilet->text(), "8");
  EXPECT_EQ(c.tbPara[3]->text(), "0.05");
  // Inside: a bore of 8.376 takes an M10 x 1.5 (8.376 + 1.0825 x 1.5 = 10.0).
  td[12] = 8.376;
  c.SetOperTour("55_ABCDE", "I", "M", td, ti);
  ASSERT_GE(c.cbPas->count(), 1);
  EXPECT_EQ(c.cbPas->itemText(0), "1.5");
  EXPECT_GT(c.colFilets().Count(), 80);
  for (const char* t : {"M", "G", "T", "R"}) {
    bool any = false;
    for (const auto& f : c.colFilets()) any = any || f->nom.rfind(t, 0) == 0;
    EXPECT_TRUE(any) << t;
  }
  for (const auto& b : boxes.calls) ADD_FAILURE() << b.text;
}

TEST(Installation, ExampleMillingOperationsComeBackThroughTheGetters) {
  rt::MsgBoxRecorder boxes;
  auto d = std::make_shared<ModeleDocument>();
  d->Charger(std::string(ARDEL_SOURCE_DIR) + "/examples/exemple.Vek");
  int vues = 0;
  for (const auto& op : *d->Operations) {
    if (op->Typoper >= 100) continue;
    ++vues;
    vek::OperFraisage f;
    f.chbmp = kDist + "/VekOper\\";
    f.debouchant = false;
    f.AttrImage = op->Ferme;
    f.Typoper = op->Typoper;
    f.ExtBrut = op->TypeEbauche;
    const double v[9] = {op->Zsecu, op->GardeZ, op->Passe, op->DerPasse, op->SurepZ,
                         op->SurepXY, op->Diam, op->Depasse, op->Profondeur};
    f.SetPasses("FM", {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[8], v[8]});
    auto attendu = [&](int i, bool toujours) {
      if (!toujours && f.tbVal[i]->isHidden()) return 0.0;
      return rt::Val(corvane::FormatNombre(v[i]));
    };
    EXPECT_EQ(f.GetZsecu(), attendu(0, true)) << op->NomOper;
    EXPECT_EQ(f.GetGardeZ(), attendu(1, false)) << op->NomOper;
    EXPECT_EQ(f.GetPasse(), attendu(2, false)) << op->NomOper;
    EXPECT_EQ(f.GetDerpasse(), attendu(3, false)) << op->NomOper;
    EXPECT_EQ(f.GetSurepZ(), attendu(4, false)) << op->NomOper;
    EXPECT_EQ(f.GetSurepXY(), attendu(5, false)) << op->NomOper;
    EXPECT_EQ(f.GetDiam(), attendu(6, true)) << op->NomOper;
    EXPECT_EQ(f.GetDepasse(), attendu(7, false)) << op->NomOper;
    EXPECT_EQ(f.GetProfondeur(), attendu(8, true)) << op->NomOper;
    EXPECT_EQ(f.Typoper, op->Typoper);
    EXPECT_NE(f.pPasses->property("fichier").toString(), "") << op->Typoper;
  }
  EXPECT_GT(vues, 0);
  for (const auto& b : boxes.calls) ADD_FAILURE() << b.text;
}

TEST(Installation, ToolPictureNamesComeFromTheCodeLinesOfTheToolList) {
  const fs::path dir = fs::temp_directory_path() / ("vekroza_" + std::to_string(getpid()) + "_lst");
  fs::create_directories(dir);
  {
    std::ofstream f(dir / "Outil.lst", std::ios::binary);
    f << "Liste des outils\r\nFMFT\r\nFraise 2 tailles\r\nFMFB\r\nFraise boule\r\n***\r\n"
         "commentaire\r\nFOFO\r\nForet\r\n***\r\n";
  }
  const auto noms = vek::NomsImagesOutils((dir / "Outil.lst").string());
  EXPECT_EQ(noms, (std::vector<std::string>{"OP_FMFT", "OP_FMFB", "OP_FOFO"}));
  EXPECT_TRUE(vek::NomsImagesOutils((dir / "absent.lst").string()).empty());
  fs::remove_all(dir);
}

// Every tool code that reaches the control (the family key of a turning tool: position, "_",
// family, sub-family, insert type; and the two codes the control forms itself) loads a picture
// from the installation folder through the picture class the control creates for it.
TEST(Installation, EveryToolCodeLoadsItsPicture) {
  rt::SetDirInstall(kDist);
  // The positions the tool dialog keeps, by family and sub-family.
  auto positions = [](const std::string& fam, const std::string& sf) -> std::vector<int> {
    const bool pr = sf.rfind("PR", 0) == 0;
    if (fam == "TE")
      return pr ? std::vector<int>{30, 35, 36} : std::vector<int>{10, 11, 15, 16, 17, 18};
    if (fam == "TI")
      return pr ? std::vector<int>{40, 41, 45, 46, 47, 48} : std::vector<int>{20, 21, 25, 26, 27, 28};
    return {50, 55, 56};
  };
  // Sub-families: those of the installed tool-type list, and a few the list may not hold.
  std::vector<std::pair<std::string, std::string>> sousFamilles;
  for (const auto& op : vek::NomsImagesOutils(rt::NativePath(kDist + "/VEKOutil\\Outil.lst").string()))
    sousFamilles.emplace_back(op.substr(3, 2), op.substr(5));
  for (const char* fam : {"TE", "TI"})
    for (const char* sf : {"CH", "GR", "GP", "TR", "FI", "PR", "PRR", "BUTE", "Z"})
      sousFamilles.emplace_back(fam, sf);
  for (const char* fam : {"FM", "FP", "FO", "TA", "AL", "BA"})
    for (const char* sf : {"CE", "2T", "X"}) sousFamilles.emplace_back(fam, sf);
  std::vector<std::string> codes = {"55_BUTE", "10_TETRP"};
  for (const auto& [fam, sf] : sousFamilles)
    for (const char* plaquette : {"", "C", "R", "P"})
      for (int pos : positions(fam, sf)) {
        const std::string code = std::to_string(pos) + "_" + fam + sf + plaquette;
        if (code.size() >= 7) codes.push_back(code);  // shorter codes have no picture
      }
  ASSERT_GT(codes.size(), 500u);
  for (const auto& code : codes) {
    const int n = std::stoi(code.substr(0, 2));
    auto classe =
        CreeImagesTour(n == 50 ? "ImagesTour50" : n == 55 ? "ImagesTour55" : "ImagesTourAutres");
    std::string c = code;
    const auto octets = classe->ChargeImage(c);
    QImage img;
    const bool ok = octets && img.loadFromData(reinterpret_cast<const uchar*>(octets->data()),
                                               static_cast<int>(octets->size()));
    EXPECT_TRUE(ok) << code;
    if (ok) {
      EXPECT_EQ(img.size(), QSize(80, 60)) << code;
    }
  }
  // The two codes of the control itself have pictures of their own, not a family's.
  for (const char* code : {"55_BUTE", "10_TETRP"})
    EXPECT_TRUE(fs::is_regular_file(
        rt::NativePath(kDist + "/VekOper\\Tournage\\Outils\\" + code + ".png")))
        << code;
  // And the control shows them.
  rt::MsgBoxRecorder boxes;
  vek::OperTournage t;
  t.ImageOutil("55_BUTE");
  EXPECT_FALSE(t.picOutilTI->pixmap().isNull());
  t.ImageOutil("26_TIGRC");
  EXPECT_FALSE(t.picOutilTI->pixmap().isNull());
  EXPECT_EQ(boxes.Count(), 0u);
  rt::SetDirInstall("");
}

TEST(Installation, TurningToolPictureNamesFollowTheToolList) {
  const fs::path dir = fs::temp_directory_path() / ("vekroza_" + std::to_string(getpid()) + "_lsttour");
  fs::create_directories(dir);
  {
    std::ofstream f(dir / "Outil.lst", std::ios::binary);
    f << "Liste\r\nTECH\r\nCharioter\r\nTEPRR\r\nCopier\r\nTEX\r\nUne lettre\r\n***\r\n"
         "TIGR\r\nGorge\r\n***\r\nFOCE\r\nForet à centrer\r\n***\r\nBPXX\r\nTous\r\n***\r\n";
  }
  std::set<std::string> noms;
  for (const auto& o : vek::NomsImagesOutilsTour((dir / "Outil.lst").string())) noms.insert(o.nom);
  fs::remove_all(dir);
  // Two letters of each sub-family at each position the dialog keeps for it; a round-insert
  // sub-family only at the copying positions.
  for (const char* n : {"10_TECH", "11_TECH", "15_TECH", "18_TECH", "30_TEPR", "36_TEPR", "20_TIGR",
                        "28_TIGR", "50_FOCE", "55_FOCE", "56_FOCE"})
    EXPECT_TRUE(noms.count(n)) << n;
  for (const char* n : {"30_TECH", "10_TEPR", "12_TECH", "40_TIGR", "55_BPXX"})
    EXPECT_FALSE(noms.count(n)) << n;
  for (const auto& n : noms) EXPECT_TRUE(n.size() == 5 || n.size() == 7 || n == "10_TETRP") << n;
  // Each family at each of its positions, for whatever the list does not hold.
  for (const char* n : {"10_TE", "36_TE", "48_TI", "25_TI", "56_BA", "50_FM", "55_TA"})
    EXPECT_TRUE(noms.count(n)) << n;
}

// Paths are matched without regard to case, as on the original platform: two names of one
// folder that differ only by case would hide one another (a file laid out under "VEKOper" is
// not found through "VekOper\..." when a folder "VekOper" exists beside it).
TEST(Installation, NoTwoNamesOfAFolderDifferOnlyByCase) {
  std::vector<std::string> doubles;
  auto verifie = [&](const fs::path& dossier) {
    std::map<std::string, std::string> vus;
    for (const auto& e : fs::directory_iterator(dossier)) {
      const std::string nom = e.path().filename().string();
      std::string cle = nom;
      for (char& c : cle) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (auto [pos, neuf] = vus.emplace(cle, nom); !neuf) doubles.push_back((dossier / nom).string() + " / " + pos->second);
    }
  };
  verifie(kDist);
  for (fs::recursive_directory_iterator it(kDist), end; it != end; ++it)
    if (it->is_directory()) verifie(it->path());
  EXPECT_TRUE(doubles.empty()) << ::testing::PrintToString(doubles);
}
