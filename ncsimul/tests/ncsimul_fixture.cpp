#include "ncsimul_fixture.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Ax2.hxx>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "cad/cad_internal.h"
#include "runtime/paths.h"
#include "runtime/settings.h"

namespace ncstest {

namespace {

// The host's add-ins object as the job writer sees it: one context holding the document.
class Contexte : public host::IDMDocContext {
public:
  explicit Contexte(std::shared_ptr<ModeleDocument>& d) : doc_(d) {}
  std::shared_ptr<ModeleDocument> Model() const override { return doc_; }
  void Model(const std::shared_ptr<ModeleDocument>& d) override { doc_ = d; }

private:
  std::shared_ptr<ModeleDocument>& doc_;
};

class AddIns : public host::IDMAddIns {
public:
  explicit AddIns(std::shared_ptr<ModeleDocument>& d) : ctx_(std::make_shared<Contexte>(d)) {}
  std::shared_ptr<host::IDMDocContext> CurrentContext() const override { return ctx_; }

private:
  std::shared_ptr<Contexte> ctx_;
};

}  // namespace

void Banc::Registre(const std::string& key, const std::string& name, const std::string& value) {
  rt::WriteSetting(2, key, name, value);
}

void Banc::EffacerRegistre(const std::string& key, const std::string& name) { rt::DeleteSetting(2, key, name); }

std::string Lire(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Ecrire(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

std::vector<std::string> LignesDe(const fs::path& p) {
  std::vector<std::string> r;
  const std::string t = Lire(p);
  size_t a = 0;
  while (a < t.size()) {
    size_t b = t.find("\r\n", a);
    if (b == std::string::npos) b = t.size();
    r.push_back(t.substr(a, b - a));
    a = b + 2;
  }
  return r;
}

void SauverBoite(cad::Application& app, const std::string& path, double x1, double y1, double z1) {
  auto part = app.NewPart();
  part->SetSolid(cad::ShapeToBlob(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(x1, y1, z1)).Shape()), "Boite");
  ASSERT_EQ(part->SaveAs2(path, 0, false, true), 0);
  app.CloseDocument(path);
}

void SauverCylindre(cad::Application& app, const std::string& path, double r, double l) {
  auto part = app.NewPart();
  part->SetSolid(cad::ShapeToBlob(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), r, l).Shape()),
                 "Outil");
  ASSERT_EQ(part->SaveAs2(path, 0, false, true), 0);
  app.CloseDocument(path);
}

void Banc::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  racine = fs::temp_directory_path() /
           ("ncsimul_" + std::to_string(getpid()) + "_" + info->test_suite_name() + "_" + info->name());
  fs::remove_all(racine);
  fs::create_directories(racine / "install");
  fs::copy(fs::path(ARDEL_SOURCE_DIR) / "data" / "SimBridge", racine / "install" / "SimBridge");
  rt::SetDirInstall((racine / "install").string());
  users = (racine / "users").string() + "/";
  ncs = (racine / "ncs").string() + "/";
  repmain = (racine / "Ncsimul 8").string() + "/";
  for (const char* d : {"Clamps", "Roughs", "Jobs", "Models", "Tools", "Parts", "Tapes"})
    fs::create_directories(racine / "ncs" / d);
  rt::SetSettingsFile((racine / "registre.txt").string());
  for (const char* k : {kCle8, kCle2000}) {
    Registre(k, "REPUSERS", users);
    Registre(k, "REPMAIN", repmain);
  }
  padin = std::make_shared<AddIns>(doc);
  simbridge::Module() = simbridge::ModuleNCS{};
  EcrireUtilisateurs();
  app = std::make_shared<cad::Application>();
}

void Banc::TearDown() {
  simbridge::Module() = simbridge::ModuleNCS{};
  app.reset();
  rt::SetDirInstall("");
  rt::SetSettingsFile("");
  std::error_code ec;
  fs::remove_all(racine, ec);
}

void Banc::EcrireUtilisateurs(const std::string& extra) {
  std::string t = "[element utilisateur]\r\nNAME = AUTRE\r\nRN Jobs = /nulle/part/\r\n[element utilisateur]\r\n"
                  "NAME = ATELIER\r\n";
  const char* cles[][2] = {{"RN Clamp", "Clamps"}, {"RN Rough", "Roughs"}, {"RN Jobs", "Jobs"}, {"RN Model", "Models"},
                           {"RN Tools", "Tools"},  {"RN Parts", "Parts"},  {"RN Tapes", "Tapes"}};
  for (auto& c : cles) t += std::string(c[0]) + " = " + ncs + c[1] + "/\r\n";
  t += extra;
  Ecrire(fs::path(users) / "users.lst", t);
  Ecrire(fs::path(users) / "ATELIER" / "ATELIER.prf",
         "[couleurs]\r\ncouleur 6 = 128 64 0\r\ncouleur 60 = 9 9 9\r\ncouleur 7 =   0 0 255  \r\n"
         "couleur 8 = 192 192 192\r\ncouleur 16 = 0 255 0\r\ncouleur 17 = 255 0 0\r\n");
}

void Banc::Exemple(const std::string& assemblage, const std::string& document, const std::string& machine) {
  const fs::path cao = racine / "cao";
  fs::create_directories(cao);
  for (const auto& e : fs::directory_iterator(fs::path(ARDEL_SOURCE_DIR) / "examples"))
    if (e.path().extension() != ".Vek") fs::copy_file(e.path(), cao / e.path().filename());
  doc = std::make_shared<ModeleDocument>();
  doc->Charger((fs::path(ARDEL_SOURCE_DIR) / "examples" / document).string());
  doc->Phases->Item(1)->Machine = machine;
  SauverCylindre(*app, (cao / "Outil.sldprt").string(), 0.005, 0.06);
  int err = 0;
  auto d = app->OpenDoc3((cao / assemblage).string(), 2, false, false, false, true, err);
  ASSERT_TRUE(d) << app->LastError();
  auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(d);
  for (long i = 1; i <= doc->Outils->Count(); ++i) {
    std::vector<double> x{1, 0, 0, 0, 1, 0, 0, 0, 1, 0.2 + 0.05 * i, 0, 0.05, 1, 0, 0, 0};
    auto c = a->AddComponents({(cao / "Outil.sldprt").string()}, x);
    ASSERT_EQ(c.size(), 1u);
    doc->Outils->Item(i)->NomComposant = c[0]->Name();
  }
}

std::string Banc::FichierCN() {
  std::string nom = doc->Phases->Item(1)->FichCN;
  nom = nom.substr(nom.find_last_of("\\/") + 1);
  const fs::path p = racine / "cn" / nom;
  if (!fs::exists(p)) Ecrire(p, "%\r\nO1000\r\nG0 G90 X0 Y0\r\nM30\r\n%\r\n");
  return p.string();
}

simbridge::LigneCommande Banc::Lancer(const std::string& version) {
  return ncs_.GammeNCS(version + FichierCN(), app, padin);
}

std::string Banc::Fichier(const std::string& dossier, const std::string& nom) const {
  std::string t = Lire(racine / "ncs" / dossier / nom);
  const std::string r = racine.string();
  for (size_t p; (p = t.find(r)) != std::string::npos;) t.replace(p, r.size(), "<TMP>");
  return t;
}

std::shared_ptr<cad::AssemblyDoc> Banc::Assemblage() const {
  return std::dynamic_pointer_cast<cad::AssemblyDoc>(app->ActiveDoc());
}

std::shared_ptr<cad::Component> Banc::Composant(const std::string& nom) const {
  for (const auto& c : Assemblage()->AllComponents())
    if (c->Name() == nom) return c;
  return nullptr;
}

}  // namespace ncstest
