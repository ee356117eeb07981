#include "mirel_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "runtime/textfile.h"

namespace fs = std::filesystem;

namespace mireltest {

DossierTemp::DossierTemp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string nom = "mirel_" + std::to_string(getpid());
  if (info) nom += std::string("_") + info->test_suite_name() + "_" + info->name();
  for (auto& c : nom)
    if (c == '/') c = '_';
  chemin = fs::temp_directory_path() / nom;
  fs::remove_all(chemin);
  fs::create_directories(chemin);
}

DossierTemp::~DossierTemp() {
  std::error_code ec;
  fs::remove_all(chemin, ec);
}

Installation::Installation() {
  racine = dossier.chemin / "install";
  programme = racine / "Mirel";
  mirel = racine / "User" / "Mirel";
  fs::create_directories(programme);
  fs::create_directories(mirel);
  for (const auto& e : fs::directory_iterator(fs::path(ARDEL_SOURCE_DIR) / "data" / "User" / "Mirel"))
    fs::copy_file(e.path(), mirel / e.path().filename());
  dwg = std::dynamic_pointer_cast<cad::DrawingDoc>(app.NewDrawing2(13, "", 7, 0.21, 0.297));
  etat.AppSW = &app;
  etat.DwgDoc = dwg;
  etat.RepInstall = racine.string() + "/";
  etat.RepProgramme = programme.string();
  etat.Horloge = [] { return mirel::Date{14, 7, 2026}; };
}

void Installation::SauverDocument(const ModeleDocument& m) const {
  const_cast<ModeleDocument&>(m).Sauver((programme / "MirelTemp.Vek").string());
}

void Installation::EcrireMirelDat(const std::string& texte) const {
  rt::WriteTextFile(mirel / "Mirel.dat", texte);
}

std::shared_ptr<ModelePhase> Phase(ModeleDocument& m, int num, const std::string& nom) {
  auto p = std::make_shared<ModelePhase>();
  p->NumPhase = num;
  p->DesignPhase = nom;
  p->TypePhase = "F";
  m.Phases->Add(p);
  return p;
}

std::shared_ptr<ModeleOutil> Outil(ModeleDocument& m, int phase, int id, int rang, const std::string& nom) {
  auto o = std::make_shared<ModeleOutil>();
  o->NumPhase = phase;
  o->IdOutil = id;
  o->NumOrdre = rang;
  o->Designation = nom;
  m.Outils->Add(o);
  return o;
}

std::shared_ptr<ModeleOperation> Operation(ModeleDocument& m, int outil, int rang, const std::string& nom,
                                           const std::string& eu) {
  auto o = std::make_shared<ModeleOperation>();
  o->NumOutil = outil;
  o->OrdreOutil = rang;
  o->NomOper = nom;
  o->NomEU = eu;
  m.Operations->Add(o);
  return o;
}

void QuatrePhases(ModeleDocument& m) {
  m.Ensemble = "Etau";
  m.Piece = "Plaque";
  m.Reference = "PL-001";
  m.Serie = "";
  m.Operateur = "J. Martin";
  auto brut = std::make_shared<ModeleComposant>();
  brut->TypeComposant = 3;
  brut->Matiere = "Brut";
  m.Composants->Add(brut);
  auto piece = std::make_shared<ModeleComposant>();
  piece->TypeComposant = 2;
  piece->NumPhase = 7;
  piece->Matiere = "AU4G";
  piece->MIP1 = "Appui plan";
  piece->MAP = "Etau";
  m.Composants->Add(piece);

  auto p1 = Phase(m, 7, "Ebauche");
  p1->Machine = "CU 3 axes";
  p1->NumProg = "1234";
  p1->FichCN = "C:\\Programmes\\O1234.nc";
  p1->Tc = 12.34;
  p1->Ti = 2.5;
  p1->TMontage = 10;
  auto doc = Phase(m, 3, "Contrôle");
  doc->TypePhase = "P";
  doc->NumProg = "55";
  doc->FichCN = "O55.nc";
  Phase(m, 9, "Finition")->NumProg = "12A";
  Phase(m, 11, "");

  // Tools of the first phase, out of order: rank 2 twice (the later one is kept), rank 0.
  auto t3 = Outil(m, 7, 103, 2, "Foret 8");
  auto t1 = Outil(m, 7, 101, 1, "Fraise 2T D16");
  t1->Diametre = 16;
  t1->NumOutil = 1;
  t1->Vc = 120.5;  // halves to the even neighbour: 120
  t1->Fb = 2400;
  t1->Vf = 480;
  t1->Reference = "F16-2T";
  Outil(m, 7, 109, 0, "Hors gamme");
  auto t4 = Outil(m, 7, 104, 2, "Foret 8.5");
  t4->Diametre = 8.5;
  t4->NumOutil = 4;
  Outil(m, 9, 105, 1, "*ND*");
  (void)t3;

  Operation(m, 101, 2, "Contournage", "MIREL")->Vc = 150;
  auto s = Operation(m, 101, 1, "Surfaçage", "Face1");
  s->Vc = 130;
  s->Fb = 2600;
  s->Vf = 520;
  s->Fz = 0.1;
  Operation(m, 104, 1, "Perçage", "Trous");
  Operation(m, 104, 0, "Sans rang", "X");
  Operation(m, 105, 1, "Finition", "Poche");
}

}  // namespace mireltest
