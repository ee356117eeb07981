// The command that starts the simulator: a program in a folder whose name holds a blank, run
// from its argument list.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include "ncsimul_fixture.h"
#include "runtime/msgbox.h"

namespace ncstest {
namespace {

// Checks the command both as text and by starting it. SetUp builds the milling example, then
// copies a test program into Software under the simulator's name. Executer starts that program
// with the argument list as it stands and reads back argv.txt from the same folder, so a blank in
// the path or a badly split argument would show.
class Commande : public Banc {
protected:
  void SetUp() override {
    Banc::SetUp();
    Exemple("exemple.SLDASM", "exemple.Vek", "ISO_NGC");
    fs::create_directories(fs::path(repmain) / "Software");
    fs::copy_file(NCSIMUL_STANDIN, fs::path(repmain) / "Software" / "ncsimul8.exe");
  }
  // Runs the command and gives the arguments the program received.
  std::vector<std::string> Executer(const simbridge::LigneCommande& c) {
    QStringList args;
    for (const auto& a : c.arguments) args << QString::fromStdString(a);
    QProcess p;
    p.start(QString::fromStdString(c.programme), args);
    EXPECT_TRUE(p.waitForFinished(-1));
    EXPECT_EQ(p.exitCode(), 0);
    std::vector<std::string> r;
    std::string t = Lire(fs::path(repmain) / "Software" / "argv.txt");
    // Only text ended by a newline counts: "-uATELIER\n-jPLAQUE.ncs\n" gives two entries, an empty
    // file none.
    for (size_t a = 0, b; (b = t.find('\n', a)) != std::string::npos; a = b + 1) r.push_back(t.substr(a, b - a));
    return r;
  }
};

TEST_F(Commande, TheProgramReceivesUserAndJob) {
  rt::MsgBoxRecorder boxes;
  const auto c = Lancer("8");
  ASSERT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(c.Texte(), repmain + "Software\\ncsimul8.exe -uATELIER -jPLAQUE.ncs");
  EXPECT_EQ(Executer(c), (std::vector<std::string>{"-uATELIER", "-jPLAQUE.ncs"}));
}

TEST_F(Commande, BelowVersionFourOnlyTheProgramRuns) {
  const fs::path dat = racine / "install" / "SimBridge" / "NCSIMUL.DAT";
  std::string t = Lire(dat);
  // rfind picks the last VERSION line, the one a job for version 8 obeys; 13 is the length of the
  // text replaced.
  t.replace(t.rfind("VERSION = 4.0"), 13, "VERSION = 3.9");
  Ecrire(dat, t);
  rt::MsgBoxRecorder boxes;
  const auto c = Lancer("8");
  ASSERT_EQ(boxes.Count(), 0u);
  EXPECT_TRUE(c.arguments.empty());
  EXPECT_EQ(c.Texte(), repmain + "Software\\ncsimul8.exe");
  EXPECT_TRUE(Executer(c).empty());
}

}  // namespace
}  // namespace ncstest
