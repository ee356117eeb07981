// The tool dialog's link with the cutting-data expert, offscreen, with our stand-in expert
// installed as "execut/expert.exe" under a temporary expert folder whose name holds a blank.
// Tests wait for the stand-in's end on its process, then poll once: no test waits on the clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "corvaneutil/CorvaneUtil.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "tools/DlgOutil.h"
#include "tools/ToolLight.h"

namespace fs = std::filesystem;
extern char** environ;

namespace {

const fs::path kDonnees = fs::path(ARDEL_SOURCE_DIR) / "tools/tests/data/expert";

std::string Octets(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void Ecrit(const fs::path& p, const std::string& octets) { std::ofstream(p, std::ios::binary) << octets; }
std::string Crlf(const std::vector<std::string>& lignes) {
  std::string s;
  for (const auto& l : lignes) s += l + "\r\n";
  return s;
}

void OteVariablesWindows() {
  std::vector<std::string> noms;
  for (char** e = environ; e && *e; ++e) {
    const char* egal = std::strchr(*e, '=');
    if (!egal) continue;
    const std::string n(*e, static_cast<size_t>(egal - *e));
    if (rt::SameNameIgnoringCase(n, "systemroot") || rt::SameNameIgnoringCase(n, "windir")) noms.push_back(n);
  }
  for (const auto& n : noms) unsetenv(n.c_str());
}

std::string T(QLineEdit* e) { return e->text().toStdString(); }

class Expert : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vekoutil_expert_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    for (const char* d : {"win", "Tool Light/execut", "echange"}) fs::create_directories(dir_ / d);
    fs::copy_file(EXPERT_FACTICE, Programme());
    fs::permissions(Programme(), fs::perms::owner_all);
    OteVariablesWindows();
    setenv("SystemRoot", (dir_ / "win").c_str(), 1);
    Ecrit(dir_ / "win" / "EXPETO99.INI",
          Crlf({"[Expert]", "Expert=" + (dir_ / "Tool Light").string(), "[Import]", "ImportATMSOCX=" + Echange()}));
    toollight::RepExpert.clear();
    toollight::RepImport.clear();
    toollight::ModeToolLight.clear();
    // The built installation: an answer leaves no library chosen, and the tool tab then lists
    // the prototype library's tools.
    corvane::DirInstall = std::string(ARDEL_DIST_DIR) + "/";
  }
  void TearDown() override {
    Attend();
    toollight::ProcessusTermine();
    OteVariablesWindows();
    fs::remove_all(dir_);
  }
  fs::path Programme() const { return dir_ / "Tool Light" / "execut" / "expert.exe"; }
  std::string Echange() const { return (dir_ / "echange").string(); }
  fs::path Fichier(const char* nom) const { return dir_ / "echange" / nom; }
  // What the stand-in answers next.
  void Scenario(const std::string& reponse, const std::string& autres = "") {
    Ecrit(Fichier("scenario.txt"), "reponse=" + (reponse.empty() ? "none" : (kDonnees / reponse).string()) + "\n" + autres);
  }
  static void Attend() {
    if (QProcess* p = toollight::ProcessusExpert()) p->waitForFinished(-1);
  }
  // A loaded dialog in a phase of the given type, on the family button given.
  static void Prepare(DlgOutil& d, const char* phase, int famille) {
    d.Form_Load();
    d.TypePhase = phase;
    d.bFamille_Click(famille);
  }
  fs::path dir_;
};

}  // namespace

// The load shows both buttons with their tool tips and empties the exchange folder; without a
// configuration they stay hidden; an empty Expert field warns and hides them.
TEST_F(Expert, LoadShowsTheButtonsOnlyWhenConfigured) {
  for (const char* n : {"atmsext.exp", "atmslink.imp", "atmslink.exp"}) Ecrit(Fichier(n), "x");
  rt::MsgBoxRecorder rec;
  {
    DlgOutil d;
    d.Form_Load();
    EXPECT_FALSE(d.findChild<QPushButton*>("bTool_0")->isHidden());
    EXPECT_FALSE(d.findChild<QPushButton*>("bTool_1")->isHidden());
    EXPECT_EQ(d.bTool[0]->toolTip().toStdString(), "Interface TOOLLight - Mode Interrogation");
    EXPECT_EQ(d.bTool[1]->toolTip().toStdString(), "Interface TOOLLight - Mode Consultation");
    EXPECT_EQ(d.bTool[0]->parentWidget(), d.SSTab1->widget(0));
    EXPECT_EQ(d.bTool[1]->parentWidget(), d.SSTab1->widget(3));
    EXPECT_EQ(toollight::RepImport, Echange());
    for (const char* n : {"atmsext.exp", "atmslink.imp", "atmslink.exp"}) EXPECT_FALSE(fs::exists(Fichier(n))) << n;
  }
  EXPECT_EQ(rec.Count(), 0u);
  Ecrit(dir_ / "win" / "EXPETO99.INI", Crlf({"[Expert]", "Expert=", "[Import]", "ImportATMSOCX=" + Echange()}));
  {
    DlgOutil d;
    d.Form_Load();
    EXPECT_TRUE(d.bTool[0]->isHidden());
    EXPECT_TRUE(d.bTool[1]->isHidden());
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Last().title, "ARDEL");
  }
  OteVariablesWindows();
  {
    DlgOutil d;
    d.Form_Load();
    EXPECT_TRUE(d.bTool[0]->isHidden());
    EXPECT_EQ(rec.Count(), 1u);
  }
}

// The round trip of the issue: a turning-tool interrogation, then a consultation based on the
// hand-over file it left.
TEST_F(Expert, TurningInterrogationThenConsultationByTheHandOverFile) {
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  Prepare(d, "T", 7);
  ASSERT_EQ(d.FamilleCour, "TE");
  d.RelireBiblio = false;
  Scenario("TR_porteoutil.exp");
  d.bTool_Click(0);
  EXPECT_EQ(toollight::ModeToolLight, "INTERROGATION");
  // The tabs and the library toolbar stay disabled while the expert runs, also once it has
  // ended, until the poll sees the end.
  EXPECT_FALSE(d.SSTab1->isEnabled());
  EXPECT_FALSE(d.Toolbar1->isEnabled());
  EXPECT_TRUE(d.Timer1->isActive());
  EXPECT_EQ(d.Timer1->interval(), 1000);
  EXPECT_TRUE(d.RelireBiblio);
  EXPECT_TRUE(d.bOK->isEnabled());
  Attend();
  EXPECT_FALSE(d.SSTab1->isEnabled());
  d.Timer1_Timer();
  EXPECT_TRUE(d.SSTab1->isEnabled());
  EXPECT_TRUE(d.Toolbar1->isEnabled());
  EXPECT_FALSE(d.Timer1->isActive());
  EXPECT_EQ(toollight::ProcessusExpert(), nullptr);
  EXPECT_EQ(Octets(Fichier("arguments.txt")), "MTS:TR,TLIGHT,TLIGHT,TOO,TOO,INTERROGATION,TDM\n");
  // The answer in the fields.
  EXPECT_EQ(d.Modif, -1);
  EXPECT_EQ(d.NomBiblio, "");
  EXPECT_EQ(d.SSTab1->currentIndex(), 1);
  EXPECT_FALSE(d.RelireBiblio);
  EXPECT_EQ(T(d.Champ("tbRayPlaq")), "0.8");
  EXPECT_EQ(T(d.Champ("tbRayonBec")), "0.8");
  EXPECT_EQ(T(d.Champ("tbTypePlaq")), "C");
  EXPECT_EQ(T(d.Champ("tbNature")), "2");
  EXPECT_EQ(T(d.Champ("tbT")), "15");
  EXPECT_EQ(T(d.Champ("tbK")), "-4");
  EXPECT_EQ(T(d.Champ("tbRefOutil")), "CNMG120408-PM 4325");
  EXPECT_EQ(T(d.Champ("tbDimPlaquette")), "12");
  EXPECT_EQ(T(d.Champ("tbNomOutil")), "PCLNR 2525M 12");
  EXPECT_EQ(T(d.Champ("tbKr")), "95");
  EXPECT_EQ(T(d.Champ("tbHauteurCorps")), "25");
  // A square shank named once leaves the family as it was.
  EXPECT_EQ(d.FamilleCour, "TE");
  EXPECT_EQ(Octets(Fichier("atmslink.imp")),
            Crlf({"[IMPORT]", "Application=DOVE", "Techno=TR", "Fabricant=Sandvik Coromant",
                  "Plaquette=CNMG120408-PM 4325", "Geometrie=PM", "Nuance=4325", "Matiere=P", "Site=TOO", "ap=", "f="}));
  EXPECT_FALSE(fs::exists(Fichier("atmslink.exp")));

  Scenario("coupe_TR.exp");
  d.bTool_Click(1);
  EXPECT_EQ(toollight::ModeToolLight, "CONSULTATION");
  EXPECT_FALSE(d.SSTab1->isEnabled());
  Attend();
  d.Timer1_Timer();
  EXPECT_TRUE(d.SSTab1->isEnabled());
  EXPECT_EQ(Octets(Fichier("arguments.txt")), "DDEFILE\n");
  EXPECT_EQ(T(d.findChild<QLineEdit*>("tbBCap")), "2.5");
  EXPECT_EQ(T(d.findChild<QLineEdit*>("tbBCf")), "0.25");
  EXPECT_EQ(T(d.findChild<QLineEdit*>("tbBCVc")), "180.5");
  EXPECT_EQ(d.findChild<QLabel*>("tBCTvie")->text().toStdString(), "Durée de vie de l'outil en min = 15");
  // A consultation's answer stays until the next load.
  EXPECT_TRUE(fs::exists(Fichier("atmslink.exp")));
  EXPECT_EQ(rec.Count(), 0u);
}

// A face mill with no hand-over file: the consultation's own command, its answer "atmsext.exp",
// the feed from "F=" (not the "f=" before it).
TEST_F(Expert, FaceMillConsultationWithoutHandOver) {
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  Prepare(d, "F", 1);
  ASSERT_EQ(d.FamilleCour, "FP");
  Scenario("coupe_FR.exp");
  d.bTool_Click(1);
  EXPECT_EQ(toollight::ModeToolLight, "CONSULT");
  Attend();
  d.Timer1_Timer();
  EXPECT_EQ(Octets(Fichier("arguments.txt")), "MTS:FR,TLIGHT,TLIGHT,TOO,TOO,CONSULTATION,TDM\n");
  EXPECT_TRUE(fs::exists(Fichier("atmsext.exp")));
  EXPECT_FALSE(fs::exists(Fichier("atmslink.exp")));
  EXPECT_EQ(T(d.findChild<QLineEdit*>("tbBCap")), "3");
  EXPECT_EQ(T(d.findChild<QLineEdit*>("tbBCf")), "0.12");
  EXPECT_EQ(T(d.findChild<QLineEdit*>("tbBCVc")), "240");
  EXPECT_EQ(d.findChild<QLabel*>("tBCTvie")->text().toStdString(), "Durée de vie de l'outil en min = 30.5");
  EXPECT_EQ(d.SSTab1->currentIndex(), 0);
  EXPECT_EQ(d.Modif, 0);
  EXPECT_EQ(rec.Count(), 0u);
}

// Families the expert does not handle refuse both buttons and start nothing; with no family the
// interrogation refuses and the consultation starts only on a hand-over file.
TEST_F(Expert, RefusedFamiliesStartNothing) {
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  Prepare(d, "F", 0);
  Scenario("coupe_FR.exp");
  struct Cas {
    std::string famille;
    int bouton;
  };
  std::vector<Cas> cas;
  for (const char* f : {"TA", "AL", "BP", "BA"})
    for (int b : {0, 1}) cas.push_back({f, b});
  cas.push_back({"", 0});
  cas.push_back({"", 1});
  for (const Cas& c : cas) {
    rec.Clear();
    d.FamilleCour = c.famille;
    d.bTool_Click(c.bouton);
    ASSERT_EQ(rec.Count(), 1u) << c.famille << c.bouton;
    EXPECT_EQ(rec.Last().text, "TOOLLight ne gère pas ce type d'outil");
    EXPECT_EQ(rec.Last().style, rt::vbOKOnly);
    EXPECT_EQ(rec.Last().title, "");
    EXPECT_EQ(toollight::ProcessusExpert(), nullptr);
    EXPECT_TRUE(d.SSTab1->isEnabled());
    EXPECT_FALSE(d.Timer1->isActive());
  }
  EXPECT_FALSE(fs::exists(Fichier("arguments.txt")));
  Ecrit(Fichier("atmslink.imp"), "x");
  rec.Clear();
  d.FamilleCour = "";
  d.bTool_Click(1);
  Attend();
  d.Timer1_Timer();
  EXPECT_EQ(rec.Count(), 0u);
  EXPECT_EQ(Octets(Fichier("arguments.txt")), "DDEFILE\n");
}

// A missing program: no message, nothing disabled, no poll. A program that crashes ends the wait
// like one that exits, and its answer is read.
TEST_F(Expert, MissingProgramAndCrash) {
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  Prepare(d, "F", 2);
  ASSERT_EQ(d.FamilleCour, "FO");
  fs::rename(Programme(), Programme().parent_path() / "ailleurs");
  d.bTool_Click(1);
  EXPECT_EQ(rec.Count(), 0u);
  EXPECT_TRUE(d.SSTab1->isEnabled());
  EXPECT_TRUE(d.Toolbar1->isEnabled());
  EXPECT_FALSE(d.Timer1->isActive());
  EXPECT_EQ(toollight::ProcessusExpert(), nullptr);
  fs::rename(Programme().parent_path() / "ailleurs", Programme());
  Scenario("coupe_PR.exp", "plantage=1\n");
  d.bTool_Click(1);
  EXPECT_FALSE(d.SSTab1->isEnabled());
  Attend();
  d.Timer1_Timer();
  EXPECT_TRUE(d.SSTab1->isEnabled());
  EXPECT_FALSE(d.Timer1->isActive());
  EXPECT_EQ(T(d.findChild<QLineEdit*>("tbBCf")), "0.15");
  EXPECT_EQ(T(d.findChild<QLineEdit*>("tbBCVc")), "90.5");
  EXPECT_EQ(rec.Count(), 0u);
}

// Tool answers read straight from the exchange folder, one per case: fields, family and
// sub-family as the answer leaves them. The dialog already shows tab 1, so the fields that the
// answer does not name keep their values.
TEST_F(Expert, ToolAnswers) {
  struct Cas {
    const char* nom;
    std::string famille, sousFamille, reponse;  // a sample file, or the answer's text
    std::vector<std::pair<const char*, const char*>> champs;
    std::string familleApres, sousFamilleApres;
  };
  const std::string tete = Crlf({"1", "2", "3", "Marque= M"});
  // A holder answer with every key the reading searches before the shank.
  auto porte = [&](std::vector<std::string> tige) {
    std::vector<std::string> l = {"Techno= TR",         "Parameter15= DNMG150612", "Parameter05= 15",
                                  "Parameter07= 12",    "Parameter73= DNMG150612", "Parameter01= PORTEOUTIL",
                                  "Parameter31= S25T-DDUNL 15", "Parameter74= 93", "Parameter23= 25"};
    l.insert(l.end(), tige.begin(), tige.end());
    return tete + Crlf(l);
  };
  const Cas cas[] = {
      {"solid mill", "FP", "S45", "FR_monobloc.exp",
       {{"tbNomOutil", "Fraise à Surfacer D=16"}, {"tbRefOutil", "R216.32-16030-AC32U - CoroMill Plura"},
        {"tbDiam", "16"}, {"tbLongUtil", "32"}, {"tbNbDent", "3"}, {"tbNature", "7"}, {"tbT", "45"}, {"tbK", "-3"}},
       "FM", "2T"},
      {"mill with inserts", "FM", "EB", "FR_plaquettes.exp",
       {{"tbNomOutil", "Fraise d'Ebauche D=50"}, {"tbRefOutil", "R390-050022-11M - 1130"}, {"tbDiam", "50"},
        {"tbLongUtil", "40"}, {"tbNbDent", "5"}, {"tbNature", "2"}, {"tbT", "15"}, {"tbK", "-2"}},
       "FP", "CY"},
      {"solid drill, CU kept", "FO", "CU", "PR_foret.exp",
       {{"tbNomOutil", "Foret D=8.5"}, {"tbRefOutil", "R840-0850-30-A1A - 1220"}, {"tbDiam", "8.5"},
        {"tbLongUtil", "43"}, {"tbAnglePointe", "140"}},
       "FO", "CU"},
      {"solid drill, other sub-family", "FO", "HS", "PR_foret.exp", {{"tbNomOutil", "Foret D=8.5"}}, "FO", "AC"},
      {"drill with inserts", "FO", "AC", "PR_plaquettes.exp",
       {{"tbNomOutil", "Foret à plaquettes D=20"},
        {"tbRefOutil", "880-D2000L25-03 - 880-0402W05H-P-GM - 880-0402W05H-C-GM"}, {"tbLongUtil", "60"},
        {"tbAnglePointe", "140"}},
       "FO", "PL"},
      {"half blade", "TE", "GR", "TR_demilame.exp",
       {{"tbNomOutil", "Demi-lame QD-NN1H25"}, {"tbHauteurCorps", "25"}, {"tbKr", "90"}, {"tbTypePlaq", "G"},
        {"tbRayPlaq", "0.4"}, {"tbDimPlaquette", "4"}, {"tbNature", "2"}},
       "TE", "GR"},
      {"blade", "TE", "GR", "TR_lame.exp",
       {{"tbNomOutil", "Lame SGFH 26-3"}, {"tbHauteurCorps", "26"}, {"tbKr", "90"}, {"tbTypePlaq", "G"},
        {"tbRefOutil", "GIP 3.00E-0.40 IC808"}},
       "TE", "GR"},
      {"round shank", "TE", "PR", porte({"Parameter20= Rond"}),
       {{"tbTypePlaq", "D"}, {"tbRayPlaq", "1.2"}, {"tbRayonBec", "1.2"}, {"tbNomOutil", "S25T-DDUNL 15"},
        {"tbKr", "93"}, {"tbHauteurCorps", "25"}, {"tbRefOutil", "DNMG150612"}, {"tbDimPlaquette", "15"}},
       "TI", "PR"},
      {"square shank", "TI", "PR", porte({"Parameter20= Carr\xe9"}), {}, "TE", "PR"},
      {"other shank", "TI", "PR", porte({"Parameter20= -", "Parameter20= Carr\xe9"}), {}, "TI", "PR"},
      {"other technology", "FM", "2T", tete + Crlf({"Techno= EL", "Parameter01= FORET", "Parameter41= 9"}),
       {{"tbDiam", "7"}, {"tbNomOutil", "avant"}}, "FM", "2T"},
  };
  for (const Cas& c : cas) {
    rt::MsgBoxRecorder rec;
    DlgOutil d;
    d.Form_Load();
    d.TypePhase = "F";
    d.SSTab1->setCurrentIndex(1);
    d.RelireBiblio = false;
    d.NomBiblio = "Fraisage";
    d.FamilleCour = c.famille;
    d.SousFamilleCour = c.sousFamille;
    for (auto [n, v] : {std::pair{"tbNature", "7"}, {"tbT", "45"}, {"tbK", "-3"}, {"tbDiam", "7"}, {"tbNomOutil", "avant"}})
      d.Champ(n)->setText(v);
    if (c.reponse.size() > 4 && c.reponse.substr(c.reponse.size() - 4) == ".exp")
      fs::copy_file(kDonnees / c.reponse, Fichier("atmslink.exp"), fs::copy_options::overwrite_existing);
    else
      Ecrit(Fichier("atmslink.exp"), c.reponse);
    toollight::ModeToolLight = "INTERROGATION";
    d.MemoriseDonneesToolLight();
    EXPECT_EQ(rec.Count(), 0u) << c.nom;
    EXPECT_EQ(d.Modif, -1) << c.nom;
    EXPECT_EQ(d.NomBiblio, "") << c.nom;
    for (auto [n, v] : c.champs) EXPECT_EQ(T(d.Champ(n)), v) << c.nom << " " << n;
    EXPECT_EQ(d.FamilleCour, c.familleApres) << c.nom;
    EXPECT_EQ(d.SousFamilleCour, c.sousFamilleApres) << c.nom;
    EXPECT_FALSE(fs::exists(Fichier("atmslink.exp"))) << c.nom;
    EXPECT_TRUE(fs::exists(Fichier("atmslink.imp"))) << c.nom;
    fs::remove(Fichier("atmslink.imp"));
  }
}

// An interrogation answered with cutting data only: the warning, the answer deleted, nothing of
// the dialog changed.
TEST_F(Expert, InterrogationAnsweredWithCuttingDataOnly) {
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  Prepare(d, "F", 0);
  Scenario("coupe_FR.exp", "fichier=atmsext.exp\n");
  d.Champ("tbNomOutil")->setText("avant");
  d.bTool_Click(0);
  Attend();
  d.Timer1_Timer();
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text,
            "Le calcul des conditions de coupe par TOOLLight n'est pas assumé à ce niveau\r\n"
            "Dans l'onglet BIBLIOTHEQUE, TOOLLight doit choisir l'outil\r\n"
            "Dans l'onglet BANQUE DE COUPE, TOOLLight choisira les conditions de coupe");
  EXPECT_EQ(rec.Last().title, "ARDEL SW");
  EXPECT_EQ(rec.Last().style, rt::vbExclamation);
  EXPECT_FALSE(fs::exists(Fichier("atmsext.exp")));
  EXPECT_EQ(d.Modif, 0);
  EXPECT_EQ(d.SSTab1->currentIndex(), 0);
  EXPECT_EQ(T(d.Champ("tbNomOutil")), "avant");
  EXPECT_TRUE(d.SSTab1->isEnabled());
}

// Cutting data without "Vc=": depth and feed are written, then the conversion error is reported
// and the tool life keeps its text. An answer with "Vc= 180,5" reads 180.5.
TEST_F(Expert, CuttingDataWithoutCuttingSpeed) {
  rt::MsgBoxRecorder rec;
  DlgOutil d;
  Prepare(d, "T", 7);
  const std::string tete = Crlf({"1", "2", "3"});
  Ecrit(Fichier("atmsext.exp"), tete + Crlf({"Ap= 1.5mm", "f= 0,2", "Time= 12"}));
  toollight::ModeToolLight = "CONSULT";
  d.MemoriseDonneesToolLight();
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text, "TOOLLight: mémorisation des données\r\nType incompatible");
  EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(rec.Last().style, rt::vbCritical);
  EXPECT_EQ(T(d.findChild<QLineEdit*>("tbBCap")), "1.5");
  EXPECT_EQ(T(d.findChild<QLineEdit*>("tbBCf")), "0");  // the lenient reading stops at the comma
  EXPECT_EQ(d.findChild<QLabel*>("tBCTvie")->text().toStdString(), "");
  Ecrit(Fichier("atmsext.exp"), tete + Crlf({"Ap= 2", "f= 0.3", "Vc= 180,5", "Time= 7,25"}));
  d.MemoriseDonneesToolLight();
  EXPECT_EQ(rec.Count(), 1u);
  EXPECT_EQ(T(d.findChild<QLineEdit*>("tbBCVc")), "180.5");
  EXPECT_EQ(d.findChild<QLabel*>("tBCTvie")->text().toStdString(), "Durée de vie de l'outil en min = 7.25");
  // No answer at all: nothing.
  fs::remove(Fichier("atmsext.exp"));
  d.MemoriseDonneesToolLight();
  EXPECT_EQ(rec.Count(), 1u);
}

// The expert outlives a dialog closed while it runs: it is neither killed nor waited for, its
// answer is never read into that dialog, and the next opening deletes it.
TEST_F(Expert, ExpertOutlivesAClosedDialog) {
  rt::MsgBoxRecorder rec;
  {
    DlgOutil d;
    Prepare(d, "T", 7);
    Scenario("TR_porteoutil.exp");
    d.bTool_Click(0);
    ASSERT_NE(toollight::ProcessusExpert(), nullptr);
  }
  QProcess* p = toollight::ProcessusExpert();
  ASSERT_NE(p, nullptr);
  p->waitForFinished(-1);
  EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p->exitCode(), 0);
  EXPECT_TRUE(fs::exists(Fichier("atmslink.exp")));
  DlgOutil e;
  e.Form_Load();
  EXPECT_FALSE(fs::exists(Fichier("atmslink.exp")));
  EXPECT_EQ(rec.Count(), 0u);
}
