// NCSIMUL.DAT and users.lst.
#include <gtest/gtest.h>

#include <cmath>

#include "ncsimul_fixture.h"
#include "runtime/msgbox.h"

namespace ncstest {
namespace {

// Writes small configuration and user files, reads them through ncs_ and checks what was stored or
// how the read was refused. Both fixtures wrap a reader that returns nothing on success and the
// message for the user on refusal; a malformed number is thrown as a RuntimeError instead. Results
// land in ncs_, in m and in Module(), which outlive a single read. Several tests depend on that:
// they read twice and check which values are kept and which are reset.
class Config : public Banc {
protected:
  // Replaces the installed NCSIMUL.DAT. The cases are written with "\n" and stored with CRLF line
  // ends, so "T\nM" becomes "T\r\nM".
  void Dat(const std::string& t) {
    std::string crlf;
    for (char c : t) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Ecrire(racine / "install" / "SimBridge" / "NCSIMUL.DAT", crlf);
  }
  // The version and the phase type must be set before the call: the version decides where reading
  // starts, the type which counts apply when the file gives none ("F" 7 and 5, "T" 4 and 12).
  std::optional<std::string> Lire(bool v8, const std::string& machine, const std::string& type = "F") {
    ncs_.Version8 = v8;
    ncs_.TypePhaseCour = type;
    return ncs_.LireConfiguration(machine, m);
  }
  // Kept between the reads of one test, so a value seen after a second read may come from the
  // first unless the reader resets it.
  simbridge::MachineNCS m;
};

TEST_F(Config, InstalledConfigurationDeclaresTheMillAndTheLathe) {
  ASSERT_FALSE(Lire(true, "iso_ngc"));
  EXPECT_EQ(simbridge::Module().VersionNCS, "4.0");
  EXPECT_EQ(ncs_.Utilisateur, "ATELIER");
  EXPECT_EQ(m.x, 100);
  EXPECT_EQ(m.y, 20);
  EXPECT_EQ(m.z, -5.5);
  EXPECT_EQ(m.modeOrigine, "0");
  EXPECT_EQ(m.nbOrigines, 7);
  EXPECT_EQ(m.nbRegistres, 5);
  ASSERT_FALSE(Lire(true, "TOUR_ISO", "T"));
  EXPECT_EQ(m.nbOrigines, 4);
  EXPECT_EQ(m.nbRegistres, 12);
  EXPECT_EQ(m.modeOrigine, "1");
  // m still holds the 4 origins of the read before, so the 0 expected below shows that a read for
  // 2000 resets the count.
  ASSERT_FALSE(Lire(false, "TOUR_ISO", "T"));
  EXPECT_EQ(m.z, 250);
  EXPECT_EQ(m.nbOrigines, 0);
}

TEST_F(Config, SectionVersionUserAndMachineCases) {
  const char* kRefusSection = "SIMULATION IMPOSSIBLE : Rubrique [NCSIMUL 8] non trouvée dans NCSIMUL.DAT";
  const char* kRefusMachine = "SIMULATION IMPOSSIBLE : Machine non déclarée dans NCSIMUL.DAT";
  const struct {
    const char* dat;
    bool v8;
    const char* machine;
    const char* type;
    const char* refus;   // nullptr: read
    const char* version = "";
    const char* user = "";
    int norg = 0, nreg = 0;
  } cas[] = {
      // The section as the very last line, in lower case, or after a blank is not found.
      {"T\nVERSION=1\nUTILISATEUR=A\n[NCSIMUL 8]", true, "M", "F", kRefusSection},
      {"T\n[ncsimul 8]\nVERSION=1\nUTILISATEUR=A\nM\n1\n2\n3\n0\nx", true, "M", "F", kRefusSection},
      {"T\n [NCSIMUL 8]\nVERSION=1\nUTILISATEUR=A\nM\n1\n2\n3\n0\nx", true, "M", "F", kRefusSection},
      // 2000: the first line is passed whatever it holds.
      {"VERSION = 4.0\nUTILISATEUR = \"B\"\nM\n1\n2\n3\n0\nx", false, "M", "F", kRefusMachine, "", ""},
      {"titre\nversion== =  3.9  \nutilisateur = \" Jean \"\nM\n1\n2\n3\n0\nfin", false, "m", "F", nullptr, "3.9  ",
       "Jean"},
      {"titre\nVERSION\nUTILISATEUR   ATELIER\nM\n1\n2\n3\n0\nfin", false, "M", "F", nullptr, "", "ATELIER"},
      // A machine followed by a blank is another machine; the last line is never compared.
      {"titre\nVERSION=4\nUTILISATEUR=A\nM \n1\n2\n3\n0\nM", false, "M", "F", kRefusMachine},
      // Counts: none (milling 7 and 5, turning 4 and 12), "=7" and " 12", a blank-led line.
      {"t\n[NCSIMUL 8]\nVERSION=4\nUTILISATEUR=A\nM\n1\n2\n3\n0", true, "M", "F", nullptr, "4", "A", 7, 5},
      {"t\n[NCSIMUL 8]\nVERSION=4\nUTILISATEUR=A\nM\n1\n2\n3\n0", true, "M", "T", nullptr, "4", "A", 4, 12},
      {"t\n[NCSIMUL 8]\nVERSION=4\nUTILISATEUR=A\nM\n1\n2\n3\n0\nNORG=7\nNREG 12\nfin", true, "M", "F", nullptr, "4",
       "A", 7, 12},
      {"t\n[NCSIMUL 8]\nVERSION=4\nUTILISATEUR=A\nM\n1\n2\n3\n0\n 9\n\nfin", true, "M", "T", nullptr, "4", "A", 4, 12},
  };
  for (const auto& c : cas) {
    Dat(c.dat);
    // A missing version or user leaves the earlier value in place, so without this clearing one
    // case could pass on what the case before it stored.
    simbridge::Module().VersionNCS.clear();
    ncs_.Utilisateur.clear();
    const auto r = Lire(c.v8, c.machine, c.type);
    if (c.refus) {
      // This must stop the test, since the next line dereferences r, which is undefined when r is
      // empty.
      ASSERT_TRUE(r) << c.dat;
      EXPECT_EQ(*r, c.refus) << c.dat;
      continue;
    }
    // The message is built only when the assertion fails, and r then holds a text, so *r is valid
    // here.
    ASSERT_FALSE(r) << c.dat << " : " << *r;
    EXPECT_EQ(simbridge::Module().VersionNCS, c.version) << c.dat;
    EXPECT_EQ(ncs_.Utilisateur, c.user) << c.dat;
    // The counts are compared for version 8 only; the 2000 cases leave norg and nreg at their
    // default.
    if (c.v8) {
      EXPECT_EQ(m.nbOrigines, c.norg) << c.dat;
      EXPECT_EQ(m.nbRegistres, c.nreg) << c.dat;
    }
  }
}

TEST_F(Config, VersionAndUserMissingKeepTheValuesReadBefore) {
  ASSERT_FALSE(Lire(true, "ISO_NGC"));
  Dat("titre\nsans version\nsans utilisateur\nM\n1\n2\n3\n0\nfin");
  ASSERT_FALSE(Lire(false, "M"));
  EXPECT_EQ(simbridge::Module().VersionNCS, "4.0");
  EXPECT_EQ(ncs_.Utilisateur, "ATELIER");
  // An empty version value keeps it too.
  Dat("titre\nVERSION =  \nUTILISATEUR = B\nM\n1\n2\n3\n0\nfin");
  ASSERT_FALSE(Lire(false, "M"));
  EXPECT_EQ(simbridge::Module().VersionNCS, "4.0");
  EXPECT_EQ(ncs_.Utilisateur, "B");
}

TEST_F(Config, CountThatIsNoNumberIsAnErrorNamingFileAndLine) {
  Dat("t\n[NCSIMUL 8]\nVERSION=4\nUTILISATEUR=A\nM\n1\n2\n3\n0\nNORG=x7\nfin");
  try {
    Lire(true, "M");
    FAIL() << "no error";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.Number, rt::errTypeMismatch);
    // Lines are counted from 1 over the whole file, not from the section: the title is 1, the
    // section 2, M 5, its four values 6 to 9, NORG=x7 10.
    EXPECT_NE(e.Description.find("NCSIMUL.DAT, ligne 10"), std::string::npos) << e.Description;
  }
}

// A number may follow blanks, carry a sign or start with its point, and text after it is ignored;
// a lone sign or point, or text before the number, is refused.
TEST_F(Config, OriginLinesReadTheNumberThatStartsThemOrRefuse) {
  const struct {
    const char* ligne;
    double x;  // NaN: refused
  } cas[] = {{"100", 100},   {"  350", 350},     {"-5.5", -5.5}, {"+.5", 0.5},        {".25 mm", 0.25},
             {"100 mm", 100}, {"X=100", NAN},    {"", NAN},      {"   ", NAN},        {"-x", NAN},
             {".", NAN},      {"ORIGINE 100", NAN}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.ligne);
    Dat(std::string("t\n[NCSIMUL 8]\nVERSION=4\nUTILISATEUR=A\nM\n") + c.ligne + "\n2\n3\n0");
    // NaN marks a refusal and needs isnan, because it compares unequal even to itself.
    if (std::isnan(c.x)) {
      try {
        Lire(true, "M");
        // ADD_FAILURE, unlike FAIL, does not leave the test, so the remaining cases still run.
        ADD_FAILURE() << "read";
      } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Number, rt::errTypeMismatch);
        EXPECT_NE(e.Description.find("NCSIMUL.DAT, ligne 6"), std::string::npos) << e.Description;
      }
      continue;
    }
    ASSERT_FALSE(Lire(true, "M"));
    EXPECT_DOUBLE_EQ(m.x, c.x);
    // The Y line still reads 2, so text left over after the X number does not spill into the next
    // value.
    EXPECT_EQ(m.y, 2);
  }
}

class Utilisateurs : public Banc {
protected:
  // The name is set directly, so these tests need no NCSIMUL.DAT; the folders found go to
  // Module().
  std::optional<std::string> Lire(const std::string& user, bool v8 = true) {
    ncs_.Version8 = v8;
    ncs_.Utilisateur = user;
    return ncs_.LireUtilisateurs();
  }
};

// The name is asked for in lower case here and in capitals further down, and both are found: case
// does not count for user names, though it does for the keys.
TEST_F(Utilisateurs, TheUsersEntryGivesTheSevenFolders) {
  ASSERT_FALSE(Lire("atelier"));
  const auto& g = simbridge::Module();
  EXPECT_EQ(g.RepUsers, users);
  EXPECT_EQ(g.RepBride, ncs + "Clamps/");
  EXPECT_EQ(g.RepBrut, ncs + "Roughs/");
  EXPECT_EQ(g.RepGamme, ncs + "Jobs/");
  EXPECT_EQ(g.RepModele, ncs + "Models/");
  EXPECT_EQ(g.RepOutil, ncs + "Tools/");
  EXPECT_EQ(g.RepPiece, ncs + "Parts/");
  EXPECT_EQ(g.RepProgramme, ncs + "Tapes/");
}

TEST_F(Utilisateurs, Refusals) {
  const std::string liste = users + "users.lst";
  // Unknown user.
  EXPECT_EQ(Lire("PERSONNE").value_or(""),
            "Utilisateur PERSONNE déclaré dans NCSIMUL.DAT\r\nnon trouvé dans " + liste);
  // An entry without one of the seven keys (the first entry of the name wins; keys are case-exact).
  EcrireUtilisateurs("[element utilisateur]\r\nNAME = DOUBLE\r\nrn jobs = /x/\r\n");
  auto t = fs::path(users) / "users.lst";
  Ecrire(t, "NAME = DOUBLE\r\nRN Clamp = /a/\r\nrn jobs = /b/\r\n[element utilisateur]\r\nNAME = DOUBLE\r\n"
            "RN Jobs = /c/\r\n");
  // The first DOUBLE entry has RN Clamp, so the refusal names the next key it lacks, RN Roug.
  // value_or turns an accepted read into "", which fails the comparison instead of dereferencing
  // nothing.
  EXPECT_EQ(Lire("DOUBLE").value_or(""),
            "SIMULATION IMPOSSIBLE : RN Roug non défini pour l'utilisateur DOUBLE dans " + liste);
  // No user list (another file keeps the folder from being empty).
  fs::remove(t);
  Ecrire(fs::path(users) / "lisezmoi.txt", "x");
  EXPECT_EQ(Lire("ATELIER").value_or(""), "LISTE DES UTILISATEURS NCSIMUL NON TROUVEE\r\n" + liste);
  // The folder named without its final separator, an empty folder, no registry value.
  EcrireUtilisateurs();
  Registre(kCle8, "REPUSERS", users.substr(0, users.size() - 1));
  EXPECT_EQ(Lire("ATELIER").value_or(""), "REPERTOIRE UTILISATEURS NCSIMUL NON TROUVE");
  fs::create_directories(racine / "vide");
  Registre(kCle8, "REPUSERS", (racine / "vide").string() + "/");
  // An empty folder gets the same message as a missing one, not the message about the missing
  // list.
  EXPECT_EQ(Lire("ATELIER").value_or(""), "REPERTOIRE UTILISATEURS NCSIMUL NON TROUVE");
  EffacerRegistre(kCle8, "REPUSERS");
  EXPECT_EQ(Lire("ATELIER").value_or(""), "REPERTOIRE UTILISATEURS NCSIMUL NON TROUVE");
  // The 2000 key is read for NCSimul 2000, and a "\" ends the folder as well as "/".
  Registre(kCle2000, "REPUSERS", users.substr(0, users.size() - 1) + "\\");
  // The version 8 value was erased above, so this read can succeed only through the 2000 key.
  EXPECT_FALSE(Lire("ATELIER", false));
}

TEST_F(Utilisateurs, FoldersOfAnEarlierUserAreNotKept) {
  ASSERT_FALSE(Lire("ATELIER"));
  Ecrire(fs::path(users) / "users.lst", "NAME = AUTRE\r\nRN Jobs = /j/\r\n");
  // Refused because the other keys are missing, yet RN Jobs is stored: a refusal does not undo the
  // folders already read, and those of ATELIER are cleared.
  EXPECT_TRUE(Lire("AUTRE"));
  EXPECT_EQ(simbridge::Module().RepBride, "");
  EXPECT_EQ(simbridge::Module().RepGamme, "/j/");
}

}  // namespace
}  // namespace ncstest
