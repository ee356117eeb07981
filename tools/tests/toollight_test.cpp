// The file side of the expert link: the configuration, the forward-only key search, the
// hand-over file, the numbers of a cutting-data answer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "tools/ToolLight.h"

namespace fs = std::filesystem;
extern char** environ;

namespace {

std::string Octets(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Ecrit(const fs::path& p, const std::string& octets) { std::ofstream(p, std::ios::binary) << octets; }

// Lines joined with CR LF, as the expert writes them.
std::string Crlf(const std::vector<std::string>& lignes) {
  std::string s;
  for (const auto& l : lignes) s += l + "\r\n";
  return s;
}

// Removes every variable that the configuration search could find, whatever its case.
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

class ToolLightFichiers : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("toollight_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "win");
    fs::create_directories(dir_ / "echange");
    OteVariablesWindows();
    toollight::RepExpert.clear();
    toollight::RepImport.clear();
  }
  void TearDown() override {
    OteVariablesWindows();
    fs::remove_all(dir_);
  }
  std::string Echange() const { return (dir_ / "echange").string(); }
  fs::path dir_;
};

}  // namespace

// "key= value": with its "=" the key skips the blank, without it the "=" (the blank is trimmed);
// a value stuck to the "=" loses its first character to the key given with "=".
TEST_F(ToolLightFichiers, KeySearchSkipsOneCharacterAfterTheKey) {
  struct Cas {
    const char* ligne;
    const char* cle;
    const char* attendu;
  };
  for (const Cas& c : {Cas{"Parameter15= 8", "Parameter15=", "8"}, Cas{"Parameter15= 8", "Parameter15", "8"},
                       Cas{"Parameter15=80", "Parameter15=", "0"}, Cas{"Parameter15=80", "Parameter15", "80"},
                       Cas{"Parameter15=  a b  ", "Parameter15=", "a b"}, Cas{"Parameter15", "Parameter15", ""}}) {
    Ecrit(dir_ / "r.exp", Crlf({c.ligne}));
    toollight::FluxReponse f((dir_ / "r.exp").string());
    EXPECT_EQ(toollight::ChercheParametre(f, c.cle), c.attendu) << c.ligne << " / " << c.cle;
  }
}

// The search goes forward only: a key standing before the previous one is not found, and a key
// missing from the file leaves it at its end for every later search.
TEST_F(ToolLightFichiers, KeySearchGoesForwardOnly) {
  Ecrit(dir_ / "r.exp", Crlf({"a", "b", "c", "Parameter03= G", "Parameter01= K", "Parameter04= N", "Parameter05= 5"}));
  toollight::FluxReponse f((dir_ / "r.exp").string());
  EXPECT_EQ(toollight::ChercheParametre(f, "Parameter01="), "K");
  EXPECT_EQ(toollight::ChercheParametre(f, "Parameter03="), "");
  EXPECT_TRUE(f.AtEndOfStream());
  EXPECT_EQ(toollight::ChercheParametre(f, "Parameter05="), "");
  toollight::FluxReponse g((dir_ / "r.exp").string());
  EXPECT_EQ(toollight::ChercheParametre(g, "Parameter03"), "G");
  EXPECT_EQ(toollight::ChercheParametre(g, "Parameter04"), "N");
  EXPECT_EQ(toollight::ChercheParametre(g, "Parameter05"), "5");
}

// The hand-over file of each sample answer, line by line as worked out from the answer; the
// answer is deleted and the file is Windows-1252 with CR LF.
TEST_F(ToolLightFichiers, HandOverFileOfEachSampleAnswer) {
  struct Cas {
    const char* reponse;
    std::vector<std::string> lignes;
  };
  const std::vector<std::string> tete = {"[IMPORT]", "Application=DOVE"};
  auto avec = [&](std::vector<std::string> l) {
    l.insert(l.begin(), tete.begin(), tete.end());
    return l;
  };
  const Cas cas[] = {
      {"TR_porteoutil.exp",
       avec({"Techno=TR", "Fabricant=Sandvik Coromant", "Plaquette=CNMG120408-PM 4325", "Geometrie=PM",
             "Nuance=4325", "Matiere=P", "Site=TOO", "ap=", "f="})},
      {"TR_lame.exp",
       avec({"Techno=TR", "Fabricant=Iscar", "Plaquette=GIP 3.00E-0.40 IC808", "Geometrie=E", "Nuance=IC808",
             "Matiere=K", "Site=TOO", "ap=", "f="})},
      {"FR_monobloc.exp",
       avec({"Techno=FR", "Fabricant=Sandvik Coromant", "Outil=R216.32-16030-AC32U", "Plaquette=", "Geometrie=",
             "Nuance=1610", "Matiere=P", "Site=TOO", "ap=", "ae="})},
      {"FR_plaquettes.exp",
       avec({"Techno=FR", "Fabricant=Sandvik Coromant", "Outil=R390-050022-11M", "Plaquette=R390-11T308M-PM",
             "Geometrie=PM", "Nuance=1130", "Matiere=P", "Site=TOO", "ap=", "ae="})},
      {"PR_foret.exp",
       avec({"Techno=PR", "Fabricant=Sandvik Coromant", "Outil=R840-0850-30-A1A", "Plaquette=", "Geometrie=",
             "Nuance=1220", "Plaquette2=", "Geometrie2=", "Nuance2=", "Matiere=P", "Site=TOO"})},
      {"PR_plaquettes.exp",
       avec({"Techno=PR", "Fabricant=Sandvik Coromant", "Outil=880-D2000L25-03", "Plaquette=880-0402W05H-P-GM",
             "Geometrie=GM", "Nuance=4024", "Plaquette2=880-0402W05H-C-GM", "Geometrie2=GR", "Nuance2=1044",
             "Matiere=P", "Site=TOO"})},
  };
  const fs::path donnees = fs::path(ARDEL_SOURCE_DIR) / "tools/tests/data/expert";
  for (const Cas& c : cas) {
    rt::MsgBoxRecorder rec;
    fs::copy_file(donnees / c.reponse, dir_ / "echange" / "atmslink.exp", fs::copy_options::overwrite_existing);
    toollight::CreeFichierImport(Echange());
    EXPECT_EQ(rec.Count(), 0u) << c.reponse;
    EXPECT_FALSE(fs::exists(dir_ / "echange" / "atmslink.exp")) << c.reponse;
    EXPECT_EQ(Octets(dir_ / "echange" / "atmslink.imp"), Crlf(c.lignes)) << c.reponse;
  }
}

// A drill with inserts whose answer names each insert once: the second insert lines stay empty
// and the tool, searched after them from the end of the file, too. A maker with an accent goes
// out in Windows-1252.
TEST_F(ToolLightFichiers, HandOverOfADrillWithOneInsertAndAnAccentedMaker) {
  Ecrit(dir_ / "echange" / "atmslink.exp",
        Crlf({"1", "2", "3", "Marque= Soci\xe9t\xe9 Outils", "Techno= PR", "Parameter01= PLAQ",
              "Parameter36= D20", "Parameter16= P1", "Parameter03= G1", "Parameter04= N1", "Parameter14= M"}));
  rt::MsgBoxRecorder rec;
  toollight::CreeFichierImport(Echange());
  EXPECT_EQ(rec.Count(), 0u);
  EXPECT_EQ(Octets(dir_ / "echange" / "atmslink.imp"),
            Crlf({"[IMPORT]", "Application=DOVE", "Techno=PR", "Fabricant=Soci\xe9t\xe9 Outils", "Outil=",
                  "Plaquette=P1", "Geometrie=G1", "Nuance=N1", "Plaquette2=", "Geometrie2=", "Nuance2=", "Matiere=M",
                  "Site=TOO"}));
}

// Another technology gives the four header lines and deletes the answer. An answer of fewer than
// five lines is the routine's error: the answer stays and no half hand-over file is left.
TEST_F(ToolLightFichiers, HandOverOfAnUnknownTechnologyAndOfAShortAnswer) {
  const fs::path exp = dir_ / "echange" / "atmslink.exp", imp = dir_ / "echange" / "atmslink.imp";
  Ecrit(exp, Crlf({"1", "2", "3", "Marque= X", "Techno= EL", "Parameter01= FORET"}));
  rt::MsgBoxRecorder rec;
  toollight::CreeFichierImport(Echange());
  EXPECT_EQ(Octets(imp), Crlf({"[IMPORT]", "Application=DOVE", "Techno=EL", "Fabricant=X"}));
  EXPECT_FALSE(fs::exists(exp));
  fs::remove(imp);
  Ecrit(exp, Crlf({"1", "2", "3", "Marque= X"}));
  toollight::CreeFichierImport(Echange());
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text, "TOOLLight: création fichier importation\r\nL'entrée dépasse la fin de fichier");
  EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(rec.Last().style, rt::vbCritical);
  EXPECT_TRUE(fs::exists(exp));
  EXPECT_FALSE(fs::exists(imp));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "echange"), fs::directory_iterator()), 1);
  // No answer: nothing at all.
  fs::remove(exp);
  toollight::CreeFichierImport(Echange());
  EXPECT_EQ(rec.Count(), 1u);
  EXPECT_FALSE(fs::exists(imp));
}

// The configuration, case by case: folders read, warnings, and the exchange folder emptied.
TEST_F(ToolLightFichiers, ConfigurationCases) {
  const std::string ech = Echange();
  const std::string avert = "\r\nCONFIGURER TOOL AVANT DE LANCER CETTE COMMANDE";
  const std::string expert = "Le champs Expert du fichier EXPETO99.INI est vide" + avert;
  const std::string import = "Le champs ImportATMSOCX du fichier EXPETO99.INI est vide" + avert;
  struct Cas {
    const char* nom;
    std::vector<std::string> ini;
    std::string repExpert, repImport, message;
  };
  const Cas cas[] = {
      {"complete", {"[Divers]", "Expert=X", "[Expert]", "Langue=FR", "Expert=C:\\TOOL", "[Import]", "ImportATMSOCX=" + ech},
       "C:\\TOOL", ech, ""},
      {"leading blank kept", {"[Expert]", "Expert= C:\\TOOL", "[Import]", "ImportATMSOCX=" + ech}, " C:\\TOOL", ech, ""},
      {"expert one blank", {"[Expert]", "Expert= ", "[Import]", "ImportATMSOCX=" + ech}, "", "", expert},
      {"no expert line", {"[Expert]", "Langue=FR", "[Import]", "ImportATMSOCX=" + ech}, "", "", expert},
      {"import empty", {"[Expert]", "Expert=C:\\TOOL", "[Import]", "ImportATMSOCX="}, "", "", import},
      {"no import line", {"[Expert]", "Expert=C:\\TOOL", "[Autre]", "Cle=1"}, "", "", import},
      {"import before expert", {"[Import]", "ImportATMSOCX=" + ech, "[Expert]", "Expert=C:\\TOOL"}, "", "", import},
  };
  setenv("SystemRoot", (dir_ / "win").c_str(), 1);
  const std::vector<std::string> echanges = {"atmsext.exp", "atmslink.imp", "atmslink.exp"};
  for (const Cas& c : cas) {
    toollight::RepExpert = "ancien";
    toollight::RepImport = "ancien";
    for (const auto& n : echanges) Ecrit(dir_ / "echange" / n, "x");
    Ecrit(dir_ / "echange" / "autre.exp", "x");
    Ecrit(dir_ / "win" / "EXPETO99.INI", Crlf(c.ini));
    rt::MsgBoxRecorder rec;
    toollight::RechercheRepertoires();
    EXPECT_EQ(toollight::RepExpert, c.repExpert) << c.nom;
    EXPECT_EQ(toollight::RepImport, c.repImport) << c.nom;
    const bool lu = c.message.empty();
    if (lu) {
      EXPECT_EQ(rec.Count(), 0u) << c.nom;
    } else {
      ASSERT_EQ(rec.Count(), 1u) << c.nom;
      EXPECT_EQ(rec.Last().text, c.message) << c.nom;
      EXPECT_EQ(rec.Last().title, "ARDEL") << c.nom;
      EXPECT_EQ(rec.Last().style, rt::vbExclamation) << c.nom;
    }
    // Only a complete configuration empties the exchange folder, and only of its three files.
    for (const auto& n : echanges) EXPECT_EQ(fs::exists(dir_ / "echange" / n), !lu) << c.nom << " " << n;
    EXPECT_TRUE(fs::exists(dir_ / "echange" / "autre.exp")) << c.nom;
  }
}

// The file is looked for under "systemroot", then "windir", names matched without case; with
// neither nothing changes. An empty file is the routine's error and keeps the folders.
TEST_F(ToolLightFichiers, ConfigurationFoldersAndEmptyFile) {
  const std::string ech = Echange();
  fs::create_directories(dir_ / "windows");
  Ecrit(dir_ / "windows" / "Expeto99.Ini", Crlf({"[Expert]", "Expert=D:\\EXPERT", "[Import]", "ImportATMSOCX=" + ech}));
  rt::MsgBoxRecorder rec;
  toollight::RepExpert = "ancien";
  toollight::RechercheRepertoires();
  EXPECT_EQ(toollight::RepExpert, "ancien");
  setenv("SYSTEMROOT", (dir_ / "win").c_str(), 1);  // holds no configuration
  setenv("WinDir", (dir_ / "windows").c_str(), 1);
  EXPECT_EQ(toollight::FichierConfiguration(), (dir_ / "windows").string() + "\\expeto99.ini");
  toollight::RechercheRepertoires();
  EXPECT_EQ(toollight::RepExpert, "D:\\EXPERT");
  EXPECT_EQ(toollight::RepImport, ech);
  EXPECT_EQ(rec.Count(), 0u);
  Ecrit(dir_ / "win" / "expeto99.ini", "");
  toollight::RechercheRepertoires();
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text, "TOOLLight : recherche des répertoires\r\nL'entrée dépasse la fin de fichier");
  EXPECT_EQ(toollight::RepExpert, "D:\\EXPERT");
  EXPECT_EQ(toollight::RepImport, ech);
}

// A read-only exchange file is not forced: the routine reports it and the file stays.
TEST_F(ToolLightFichiers, ReadOnlyExchangeFileIsReported) {
  setenv("windir", (dir_ / "win").c_str(), 1);
  Ecrit(dir_ / "win" / "expeto99.ini", Crlf({"[Expert]", "Expert=C:\\TOOL", "[Import]", "ImportATMSOCX=" + Echange()}));
  const fs::path f = dir_ / "echange" / "atmslink.imp";
  Ecrit(f, "x");
  fs::permissions(f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  rt::MsgBoxRecorder rec;
  toollight::RechercheRepertoires();
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text, "TOOLLight : recherche des répertoires\r\nPermission refusée");
  EXPECT_TRUE(fs::exists(f));
  fs::permissions(f, fs::perms::owner_all);
}

// "Vc=" and "Time=" take "." or "," whatever the machine's locale; anything else is error 13.
TEST(ToolLightNombres, ExpertNumbers) {
  for (auto [t, v] : {std::pair{"180,5", 180.5}, {"180.5", 180.5}, {" 30 ", 30.0}, {"-2,25", -2.25}, {"0,5", 0.5}})
    EXPECT_DOUBLE_EQ(toollight::NombreExpert(t), v) << t;
  for (const char* t : {"", " ", "abc", "1,5,3", "1.5,3", "1e3", "12 mm", "&H10"}) {
    try {
      toollight::NombreExpert(t);
      ADD_FAILURE() << "accepted: " << t;
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.Number, rt::errTypeMismatch) << t;
    }
  }
}
