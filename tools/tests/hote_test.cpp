// End to end in the host: the milling example opened in a scripted session, one of its tools
// edited through the tree's command, cutting conditions taken from the shipped bank, OK, the
// document saved, closed and read again: the bank's values and the row in use are kept.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <cstdio>
#include <filesystem>

#include "gui/snapins/SnapIns.h"
#include "host/ClassRegistry.h"
#include "host/Host.h"
#include "host/HostSession.h"
#include "model/modele.h"
#include "runtime/modal.h"
#include "runtime/paths.h"
#include "tools/BanqueCoupe.h"
#include "tools/DlgOutil.h"
#include "tools/vekoutil.h"

namespace fs = std::filesystem;

namespace {

// The tree control the host docks: nothing to show here.
struct Arbre : host::Creatable, host::ITreeControl {
  void Model(const std::shared_ptr<ModeleDocument>&) override {}
  void Param1(const host::AddInsRef&) override {}
  void Param2(const host::AppRef&) override {}
  void Param3(const host::AppRef&) override {}
  void OnChange() override {}
};

}  // namespace

TEST(Hote, BankConditionsKeptThroughSaveAndLoad) {
  const fs::path dir = fs::temp_directory_path() / ("vekoutil_hote_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const auto& e : fs::directory_iterator(std::string(ARDEL_SOURCE_DIR) + "/examples")) {
    const std::string ext = e.path().extension().string();
    if (ext == ".sldprt" || ext == ".SLDASM") fs::copy_file(e.path(), dir / e.path().filename());
  }
  fs::copy_file(std::string(ARDEL_SOURCE_DIR) + "/examples/exemple.Vek", dir / "exemple.Vek");
  rt::SetDirInstall(std::string(ARDEL_DIST_DIR) + "/");
  corvane::RegisterCorvaneGUI();
  vekoutil::RegisterVekOutil();
  host::RegisterClass({"{TREE-TEST}", host::kTreeControlProgId, false, [] { return std::make_shared<Arbre>(); }});

  // A milling tool of the example.
  ModeleDocument avant;
  avant.Charger((dir / "exemple.Vek").string());
  long position = 0;
  for (long i = 1; i <= avant.Outils->Count() && position == 0; ++i)
    if (avant.Outils->Item(i)->FamilOutil == "FM") position = i;
  ASSERT_GT(position, 0);
  const long id = avant.Outils->Item(position)->IdOutil;
  const double vcAvant = avant.Outils->Item(position)->Vc;

  double vc = 0, fz = 0;
  long index = 0;
  std::string banque;
  {
    host::Host h;
    host::HostSession s(h, dir.string());
    ASSERT_TRUE(s.Run("open exemple.SLDASM\n")) << s.errorLine << ": " << s.error;
    // The tool dialog as a user drives it (installed after the session's own runner).
    rt::ScopedModalRunner run([&](QDialog& q) {
      auto& d = dynamic_cast<DlgOutil&>(q);
      d.SSTab1->setCurrentIndex(3);
      d.opBCEF[1]->click();  // semi-finishing: the bank is queried
      EXPECT_TRUE(d.DataGridBC->isEnabled());
      if (!d.RsBanque || d.RsBanque->rowCount() < 2) {
        ADD_FAILURE() << "no bank rows for the tool";
        d.bCancel_Click();
        return d.result();
      }
      d.DataGridBC->selectRow(1);
      const QSqlRecord r = d.RsBanque->record(1);
      vc = r.value(vekoutil::kBCVcChoix).toDouble();
      fz = r.value(vekoutil::kBCfChoix).toDouble();
      index = r.value(vekoutil::kBCIndex).toInt();
      d.tBCchoix_Click(0);
      d.bBCaccept_Click();
      banque = d.BanqueCoupe;
      d.bOK_Click();
      return d.result();
    });
    ASSERT_TRUE(s.Run("call SnapInOutil ModifierOutil " + std::to_string(position) + "\nsave\nclose\n"))
        << s.errorLine << ": " << s.error;
    // The example's assembly holds no tool components: the dialog says so when it opens.
    for (const auto& b : s.Boxes())
      if (b.text != "Composant Outil non trouvé") ADD_FAILURE() << "box: " << b.text;
  }
  EXPECT_EQ(banque, "BC_Fraisage");  // the bank of the first library
  ASSERT_GT(index, 0);
  ASSERT_NE(vc, vcAvant);

  ModeleDocument apres;
  apres.Charger((dir / "exemple.Vek").string());
  std::shared_ptr<ModeleOutil> outil;
  for (long i = 1; i <= apres.Outils->Count(); ++i)
    if (apres.Outils->Item(i)->IdOutil == id) outil = apres.Outils->Item(i);
  ASSERT_TRUE(outil);
  EXPECT_EQ(outil->Vc, vc);
  EXPECT_DOUBLE_EQ(outil->Fz, fz);
  EXPECT_EQ(outil->BanqueCoupe, "BC_Fraisage");
  EXPECT_EQ(outil->IndexBC, index);
  EXPECT_GT(outil->Fb, 0);
  std::printf("tool %ld: Vc %g -> %g, fz %g, bank row %ld\n", id, vcAvant, outil->Vc, outil->Fz, outil->IndexBC);

  host::UnregisterClass(host::kTreeControlProgId);
  rt::SetDirInstall("");
  fs::remove_all(dir);
}
