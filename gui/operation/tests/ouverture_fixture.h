#pragma once
// The operation dialog opened as the commands open it: the example assembly in a CAD
// application of its own, the example CAM document, a temporary installation folder holding
// the shipped operation types, templates and tool parts, and the dialog shown offscreen
// inside the modal-runner script so that its first activation runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QListWidget>
#include <filesystem>
#include <functional>

#include "cad/cad.h"
#include "gui/operation/DlgOperationForm.h"
#include "corvaneutil/CorvaneUtil.h"
#include "host/DocContext.h"
#include "model/modele.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/settings.h"

namespace ouverture {

namespace fs = std::filesystem;

struct Contexte : host::IDMDocContext {
  std::shared_ptr<ModeleDocument> doc;
  std::shared_ptr<ModeleDocument> Model() const override { return doc; }
  void Model(const std::shared_ptr<ModeleDocument>& d) override { doc = d; }
};

struct AddIns : host::IDMAddIns {
  std::shared_ptr<Contexte> ctx = std::make_shared<Contexte>();
  std::shared_ptr<host::IDMDocContext> CurrentContext() const override { return ctx; }
};

class Ouverture : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("oper_ouverture_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "VEKOutil");
    fs::create_directories(dir / "VekOper");
    fs::create_directories(dir / "User");
    for (const auto& e : fs::directory_iterator(fs::path(ARDEL_SOURCE_DIR) / "examples")) {
      const auto ext = e.path().extension();
      if (ext == ".sldprt" || ext == ".SLDASM") fs::copy(e.path(), dir);
    }
    const fs::path dist(ARDEL_DIST_DIR);
    fs::copy(dist / "VEKOutil" / "Part", dir / "VEKOutil" / "Part");
    fs::copy(dist / "VEKOutil" / "Outil.lst", dir / "VEKOutil" / "Outil.lst");
    fs::copy(dist / "VekOper" / "OPER.LST", dir / "VekOper" / "OPER.LST");
    fs::copy(dist / "User" / "EU", dir / "User" / "EU");
    rt::SetDirInstall(dir.string());
    corvane::DirInstall = rt::DirInstall();
    rt::SetSettingsFile((dir / "registre.txt").string());
    app = std::make_shared<cad::Application>();
    int err = 0;
    asmDoc = app->OpenDoc3((dir / "exemple.SLDASM").string(), 2, false, false, false, true, err);
    ASSERT_TRUE(asmDoc) << app->LastError();
    doc = std::make_shared<ModeleDocument>();
    doc->Charger((fs::path(ARDEL_SOURCE_DIR) / "examples" / "exemple.Vek").string());
    addIns = std::make_shared<AddIns>();
    addIns->ctx->doc = doc;
  }
  void TearDown() override {
    asmDoc.reset();
    app.reset();
    rt::SetSettingsFile("");
    rt::SetDirInstall("");
    corvane::DirInstall.clear();
    fs::remove_all(dir);
  }

  // The current geometry as the commands leave it for an entity.
  void Geometrie(const ModeleEntite& e) {
    doc->GeomCour->Clear();
    for (long i = 1; i <= e.colProfils->Count(); ++i) doc->GeomCour->Add(e.colProfils->Item(i));
  }
  void Geometrie(std::initializer_list<double> v) {
    doc->GeomCour->Clear();
    for (double x : v) doc->GeomCour->Add(x);
  }
  long Entite(const std::string& nom) {
    for (long i = 1; i <= doc->Entites->Count(); ++i)
      if (doc->Entites->Item(i)->NomEU == nom) return i;
    return 0;
  }
  // A counterbored hole as recognition writes it: Ø14 8 deep over a Ø9 through the rest.
  void TrouLame() {
    Geometrie({-2, 8, 6, 1, 1, 0, 0, 0,                        //
               2, 0.06, 0.04, 0, 0.008, 0.007, 0, 0,           //
               2, 0.06, 0.04, -0.008, 0.012, 0.0045, 0, 0});
  }

  // Shows a new dialog modally; `script` runs while it is shown, then the dialog is closed
  // with Annuler unless the script closed it.
  void Ouvre(long modifEU, int numOper, const std::function<void(oper::DlgOperationForm&)>& script,
             const std::function<void(oper::DlgOperationForm&)>& avant = nullptr) {
    oper::DlgOperationForm f;
    f.padin = addIns;
    f.pap = app;
    f.Composant = "Plaque-1";
    f.ModifEU = modifEU;
    f.NumOper = numOper;
    if (avant) avant(f);
    int runs = 0;
    rt::ScopedModalRunner runner([&](QDialog& d) {
      if (&d != &f) return sousDialogue ? sousDialogue(d) : 0;
      ++runs;
      f.show();
      script(f);
      if (f.isVisible()) f.Annuler_Click();
      return f.result();
    });
    f.Show(1);
    EXPECT_EQ(runs, 1);
  }

  fs::path dir;
  std::shared_ptr<cad::Application> app;
  std::shared_ptr<cad::ModelDoc> asmDoc;
  std::shared_ptr<ModeleDocument> doc;
  std::shared_ptr<AddIns> addIns;
  // Script for the dialogs the operation dialog opens itself.
  std::function<int(QDialog&)> sousDialogue;
};

inline std::vector<std::string> Textes(const QListWidget* l) {
  std::vector<std::string> v;
  for (int i = 0; i < l->count(); ++i) v.push_back(l->item(i)->text().toStdString());
  return v;
}

// The template file names a template list keeps behind the designations it shows.
inline std::vector<std::string> NomsModeles(const QListWidget* l) {
  std::vector<std::string> v;
  for (int i = 0; i < l->count(); ++i) v.push_back(l->item(i)->data(Qt::UserRole).toString().toStdString());
  return v;
}

}  // namespace ouverture
