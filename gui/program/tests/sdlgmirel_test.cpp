// The documentation-phase form driven through the modal runner's script on the installed
// catalogue (a copy of data/).
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cstdlib>
#include <fstream>

#include "gui/program/SdlgMirel.h"
#include "gui/program/tests/dlgprogcn_fixture.h"
#include "corvaneutil/CorvaneUtil.h"
#include "runtime/modal.h"

namespace progcntest {
namespace {

TEST_F(DlgTest, SdlgMirelNewPhasePreselectsTheFirstProcess) {
  progcn::SdlgMirel f;
  f.Modif = false;
  rt::ScopedModalRunner script([](QDialog& d) {
    auto& m = static_cast<progcn::SdlgMirel&>(d);
    d.show();  // the form loads when shown
    EXPECT_EQ(m.cbProcede->currentIndex(), 0);
    EXPECT_EQ(m.cbProcede->count(), 9);
    EXPECT_EQ(m.lbPhase->count(), 2);
    EXPECT_EQ(m.lbPhase->currentRow(), -1);
    EXPECT_EQ(m.tbPhase->text(), "");
    m.lbPhase->setCurrentRow(0);
    EXPECT_EQ(m.Procede, 114);
    m.lbMachine->setCurrentRow(1);
    EXPECT_EQ(m.tbMachine->text(), QString::fromUtf8("Tour à copier"));
    if (const char* env = std::getenv("PROGCN_CAPTURE")) d.grab().save(QString("%1/sdlgmirel.png").arg(env));
    QMetaObject::invokeMethod(m.OKButton, "click");
    return d.result();
  });
  rt::RunModal(f);
  EXPECT_TRUE(f.Modif);
  EXPECT_EQ(f.Procede, 114);
  EXPECT_EQ(f.TypeMachine, 40);
  EXPECT_EQ(f.Designation, "TOURNAGE CONVENTIONNEL");
  EXPECT_EQ(boites.Count(), 0u);
}

TEST_F(DlgTest, SdlgMirelEditedPhaseSelectsItsOwnMachine) {
  progcn::SdlgMirel f;
  f.Modif = true;
  f.Procede = 916;
  f.TypeMachine = 30;  // also a machine of phase 114
  f.Designation = "TOURNAGE CN REPRISE";
  f.Machine = "Tour CN";
  f.Commentaire = "2e serrage";
  std::string phase, machine;
  rt::ScopedModalRunner script([&](QDialog& d) {
    auto& m = static_cast<progcn::SdlgMirel&>(d);
    d.show();  // the form loads when shown
    EXPECT_EQ(m.cbProcede->currentIndex(), 8);
    EXPECT_EQ(m.lbPhase->currentRow(), 0);
    EXPECT_EQ(m.lbMachine->currentRow(), 0);
    EXPECT_EQ(m.TypeMachine, 30);
    EXPECT_EQ(m.tbPhase->text().toStdString(), "TOURNAGE CN REPRISE");
    EXPECT_EQ(m.tbMachine->text().toStdString(), "Tour CN");
    m.tbPhase->clear();  // an empty designation: nothing returned
    QMetaObject::invokeMethod(m.OKButton, "click");
    return d.result();
  });
  rt::RunModal(f);
  EXPECT_FALSE(f.Modif);
}

TEST_F(DlgTest, SdlgMirelCatalogueCutShort) {
  const std::string f = corvane::DirInstall + "Mirel/process.dat";
  for (const bool coupe : {true, false}) {
    std::ofstream(f, std::ios::binary) << "***\r\nP1\r\n110\r\nPhase\r\n10\r\nMachine\r\n*\r\n" << (coupe ? "" : "***\r\n");
    boites.Clear();
    progcn::SdlgMirel d;
    rt::ScopedModalRunner script([](QDialog& x) {
      auto& m = static_cast<progcn::SdlgMirel&>(x);
      x.show();
      EXPECT_EQ(m.cbProcede->count(), 1);
      QMetaObject::invokeMethod(m.CancelButton, "click");
      return x.result();
    });
    rt::RunModal(d);
    EXPECT_EQ(boites.Count(), coupe ? 1u : 0u);
    if (coupe) EXPECT_NE(boites.Last().text.find("Initialisation Dialogue MIREL"), std::string::npos);
  }
}

// A code too large for the form's 16-bit variables: each choice reports its own step and the
// dialog stays usable.
TEST_F(DlgTest, SdlgMirelChoicesReportTheirErrors) {
  const std::string f = corvane::DirInstall + "Mirel/process.dat";
  std::ofstream(f, std::ios::binary) << "***\r\nP1\r\n110\r\nPhase\r\n40000\r\nMachine\r\n*\r\n"
                                     << "40000\r\nTrop\r\n10\r\nM\r\n*\r\n***\r\n";
  boites.Clear();
  progcn::SdlgMirel d;
  rt::ScopedModalRunner script([&](QDialog& x) {
    auto& m = static_cast<progcn::SdlgMirel&>(x);
    x.show();
    m.lbPhase->setCurrentRow(0);
    EXPECT_EQ(m.Procede, 110);
    m.lbMachine->setCurrentRow(0);
    EXPECT_EQ(boites.Count(), 1u);
    if (boites.Count() > 0) {
      EXPECT_EQ(boites.Last().text, "Séléction d'une machine\r\n" + rt::ErrorDescription(6));
      EXPECT_EQ(boites.Last().title, "ERREUR ARDEL");
    }
    EXPECT_EQ(m.tbMachine->text(), "Machine");
    m.lbPhase->setCurrentRow(1);
    EXPECT_EQ(boites.Count(), 2u);
    if (boites.Count() > 1) EXPECT_EQ(boites.Last().text, "Séléction d'une phase\r\n" + rt::ErrorDescription(6));
    QMetaObject::invokeMethod(m.CancelButton, "click");
    return x.result();
  });
  rt::RunModal(d);
  std::filesystem::remove(f);
}

}  // namespace
}  // namespace progcntest
