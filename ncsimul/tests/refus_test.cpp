// Every refusal and error of GammeNCS through the message-box recorder, the question about an
// existing job, and the turning example.
#include <gtest/gtest.h>

#include <functional>

#include "host/ClassRegistry.h"
#include "ncsimul_fixture.h"
#include "runtime/msgbox.h"

namespace ncstest {
namespace {

class Refus : public Banc {
protected:
  void SetUp() override {
    Banc::SetUp();
    Exemple("exemple.SLDASM", "exemple.Vek", "ISO_NGC");
  }
  // Visibility of every component and the four toggles: what a refusal must leave alone.
  std::vector<int> Etat() const {
    std::vector<int> e;
    for (const auto& c : Assemblage()->AllComponents()) e.push_back(c->Visible());
    for (int t = 69; t <= 72; ++t) e.push_back(app->GetUserPreferenceToggle(t) ? 1 : 0);
    return e;
  }
  // Any file of the jobs folder, the workspace included.
  bool JobPresent() const { return !fs::is_empty(racine / "ncs" / "Jobs"); }
  void Dat(const std::string& de, const std::string& vers) {
    const fs::path p = racine / "install" / "SimBridge" / "NCSIMUL.DAT";
    std::string t = Lire(p);
    const size_t i = t.rfind(de);
    ASSERT_NE(i, std::string::npos);
    t.replace(i, de.size(), vers);
    Ecrire(p, t);
  }
};

TEST_F(Refus, RefusalsShowTheirTextAndLeaveNoJob) {
  const std::string kTitre = "ARDEL interfaçage NC Simul";
  const fs::path proto = racine / "install" / "SimBridge";
  struct Cas {
    const char* version;
    std::function<void()> preparer;
    std::string texte;
    bool avantMasquage;  // refused before anything is hidden or any toggle set
  };
  const std::vector<Cas> cas = {
      {"8", [&] { fs::remove(proto / "Proto_Gamme8.ncs"); }, "SIMULATION IMPOSSIBLE : fichier PROTO_GAMME8.NCS non trouvé", true},
      {"8", [&] { fs::remove(proto / "Proto_Outil8.lib"); }, "SIMULATION IMPOSSIBLE : fichier PROTO_OUTIL8.LIB non trouvé", true},
      {"2", [&] { fs::remove(proto / "Proto_Gamme.ncs"); }, "SIMULATION IMPOSSIBLE : fichier PROTO_GAMME.NCS non trouvé", true},
      {"2", [&] { fs::remove(proto / "Proto_Brut.rgh"); }, "SIMULATION IMPOSSIBLE : fichier PROTO_BRUT.RGH non trouvé", true},
      {"2", [&] { fs::remove(proto / "Proto_Piece.prt"); }, "SIMULATION IMPOSSIBLE : fichier PROTO_PIECE.PRT non trouvé", true},
      {"2", [&] { fs::remove(proto / "Proto_Outil.lib"); }, "SIMULATION IMPOSSIBLE : fichier PROTO_OUTIL.LIB non trouvé", true},
      {"2", [&] { fs::remove(proto / "Proto_Bride.clp"); }, "SIMULATION IMPOSSIBLE : fichier PROTO_BRIDE.CLP non trouvé", true},
      {"8", [&] { Registre(kCle8, "REPUSERS", ""); }, "REPERTOIRE UTILISATEURS NCSIMUL NON TROUVE", true},
      {"8", [&] { Dat("UTILISATEUR = \"ATELIER\"", "UTILISATEUR = \"PERSONNE\""); },
       "Utilisateur PERSONNE déclaré dans NCSIMUL.DAT\r\nnon trouvé dans " + users + "users.lst", true},
      {"8", [&] { Dat("[NCSIMUL 8]", "[NCSIMUL 9]"); },
       "SIMULATION IMPOSSIBLE : Rubrique [NCSIMUL 8] non trouvée dans NCSIMUL.DAT", true},
      {"8", [&] { doc->NumPhaseCour = 5; }, "Phase non trouvée", true},
      {"8", [&] { doc->Phases->Item(1)->TypePhase = "P"; }, "SIMULATION IMPOSSIBLE : Phase de Mirel", true},
      {"8", [&] { fs::remove(proto / "NCSIMUL.DAT"); }, "SIMULATION IMPOSSIBLE : fichier NCSIMUL.DAT non trouvé", true},
      {"2", [&] { doc->Phases->Item(1)->Machine = "FRAISEUSE"; }, "SIMULATION IMPOSSIBLE : Machine non déclarée dans NCSIMUL.DAT", true},
      {"8", [&] { fs::remove(fs::path(users) / "users.lst"); Ecrire(fs::path(users) / "x.txt", "x"); },
       "LISTE DES UTILISATEURS NCSIMUL NON TROUVEE\r\n" + users + "users.lst", true},
      {"8", [&] { doc->Composants->Item(2)->NomComposant = "..\\Etau-1"; },
       "SIMULATION IMPOSSIBLE : nom de composant invalide : ..\\Etau-1", true},
      {"2", [&] { doc->Composants->Item(1)->NomComposant = "a/b"; },
       "SIMULATION IMPOSSIBLE : nom de composant invalide : a/b", true},
      {"8", [&] { fs::remove_all(racine / "ncs" / "Models"); }, "Erreur en écriture du fichier BRIDE", false},
      {"8", [&] { doc->Composants->Item(1)->TypeBrut = "R"; doc->Composants->Item(3)->NumPhase = 2; },
       "SIMULATION IMPOSSIBLE : Brut non défini", false},
      {"2", [&] { doc->Operations->Clear(); }, "SIMULATION IMPOSSIBLE : Outils non définis", false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.texte);
    TearDown();
    SetUp();
    c.preparer();
    const auto avant = Etat();
    rt::MsgBoxRecorder boxes;
    const auto cmd = Lancer(c.version);
    EXPECT_TRUE(cmd.Vide());
    EXPECT_EQ(cmd.Texte(), "");
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, c.texte);
    EXPECT_EQ(boxes.Last().title, kTitre);
    EXPECT_EQ(boxes.Last().Icon(), rt::vbExclamation);
    EXPECT_FALSE(JobPresent());
    if (c.avantMasquage) {
      EXPECT_EQ(Etat(), avant);
      EXPECT_TRUE(fs::is_empty(racine / "ncs" / "Models"));
    } else {
      // Toggles 70 and 72 back, 69 and 71 left set; tools and the type-3 stock hidden.
      const auto apres = Etat();
      EXPECT_EQ(apres.end()[-3], avant.end()[-3]);
      EXPECT_EQ(apres.end()[-1], avant.end()[-1]);
      EXPECT_EQ(apres.end()[-4], 1);
      EXPECT_EQ(apres.end()[-2], 1);
    }
  }
}

TEST_F(Refus, AWriterThatFailsShowsItsBoxThenTheRefusal) {
  const struct {
    const char* version;
    const char* dossier;
    const char* etape;
    const char* refus;
  } cas[] = {{"8", "Roughs", "Ecrire Brut - erreur=1\r\n", "Erreur en écriture du fichier BRUT"},
             {"2", "Roughs", "Ecrire Brut - erreur=1\r\n", "Erreur en écriture du fichier BRUT"},
             {"8", "Clamps", "Ecrire Bride\r\n", "Erreur en écriture du fichier BRIDE"},
             {"2", "Tools", "Ecrire Outil\r\n", "Erreur en écriture du fichier OUTIL"},
             {"8", "Parts", "Ecrire Pièce\r\n", "Erreur en écriture du fichier PIECE"}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.refus);
    TearDown();
    SetUp();
    fs::remove_all(racine / "ncs" / c.dossier);
    rt::MsgBoxRecorder boxes;
    EXPECT_TRUE(Lancer(c.version).Vide());
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.calls[0].text.rfind(c.etape, 0), 0u) << boxes.calls[0].text;
    EXPECT_EQ(boxes.calls[0].title, "ERREUR ARDEL");
    EXPECT_EQ(boxes.calls[0].Icon(), rt::vbCritical);
    EXPECT_EQ(boxes.calls[1].text, c.refus);
    EXPECT_EQ(boxes.calls[1].Icon(), rt::vbExclamation);
    EXPECT_FALSE(JobPresent());
  }
}

// The part file is written through a temporary file: a prototype cut short after its first
// marker stops the writing half way, and the part file of the job written before stays whole
// (that job still loads in the simulator); nothing half written is left in the parts folder.
TEST_F(Refus, AFailedPartFileLeavesThePreviousJobsPartFileWhole) {
  rt::MsgBoxRecorder boxes;
  ASSERT_FALSE(Lancer("2").Vide());
  ASSERT_EQ(boxes.Count(), 0u) << boxes.Last().text;
  std::vector<fs::path> parts;
  for (const auto& e : fs::directory_iterator(racine / "ncs" / "Parts")) parts.push_back(e.path());
  ASSERT_EQ(parts.size(), 1u);
  const std::string avant = Lire(parts[0]);
  ASSERT_NE(avant.find("Rotation = "), std::string::npos);
  const fs::path proto = racine / "install" / "SimBridge" / "Proto_Piece.prt";
  std::string t = Lire(proto);
  const size_t fin = t.find('\n', t.find("***"));
  ASSERT_NE(fin, std::string::npos);
  Ecrire(proto, t.substr(0, fin + 1) + "Format = 10\r\n");
  for (const auto& e : fs::directory_iterator(racine / "ncs" / "Jobs")) fs::remove(e.path());
  boxes.Clear();
  EXPECT_TRUE(Lancer("2").Vide());
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.calls[0].text.rfind("Ecrire Pièce\r\n", 0), 0u) << boxes.calls[0].text;
  EXPECT_EQ(boxes.calls[1].text, "Erreur en écriture du fichier PIECE");
  EXPECT_EQ(Lire(parts[0]), avant);
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(racine / "ncs" / "Parts")) {
    ++n;
    EXPECT_EQ(e.path(), parts[0]);
  }
  EXPECT_EQ(n, 1u);
}

TEST_F(Refus, ErrorsShowTheStageAndNameTheirCause) {
  struct Cas {
    std::function<void()> preparer;
    std::string debut;
    std::string dansDescription;
  };
  const fs::path proto = racine / "install" / "SimBridge" / "Proto_Gamme8.ncs";
  const std::vector<Cas> cas = {
      // A prototype job with one marker: the copy runs past its end.
      {[&] { Ecrire(proto, "[[gamme]]\r\n***\r\n[General]\r\n"); }, "GammeNCS\r\nErreur=6\r\n", ""},
      // A count that is no number: nothing hidden yet, no toggle changed.
      {[&] { Dat("NORG = 7", "NORG = x7"); }, "GammeNCS\r\nErreur=2\r\n", "NCSIMUL.DAT, ligne 22 : \"NORG = x7\""},
      // An origin written as a key and a value: read as 0 it would put the origin at 250 where
      // the machine's 100 + 250 is 350; the job is refused instead.
      {[&] { Dat("ISO_NGC\r\n100", "ISO_NGC\r\nX=100"); }, "GammeNCS\r\nErreur=2\r\n",
       "NCSIMUL.DAT, ligne 18 : \"X=100\""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.debut);
    TearDown();
    SetUp();
    c.preparer();
    const auto avant = Etat();
    rt::MsgBoxRecorder boxes;
    EXPECT_TRUE(Lancer("8").Vide());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text.rfind(c.debut, 0), 0u) << boxes.Last().text;
    EXPECT_NE(boxes.Last().text.find(c.dansDescription), std::string::npos) << boxes.Last().text;
    EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
    EXPECT_EQ(boxes.Last().Icon(), rt::vbCritical);
    EXPECT_FALSE(JobPresent());
    // Toggles 70 and 72 as they were (69 and 71 stay set once the exports were prepared).
    const auto apres = Etat();
    EXPECT_EQ(apres.end()[-3], avant.end()[-3]);
    EXPECT_EQ(apres.end()[-1], avant.end()[-1]);
  }
}

TEST_F(Refus, Version8DoesNotNeedThePrototypesOf2000) {
  for (const char* p : {"Proto_Brut.rgh", "Proto_Piece.prt", "Proto_Bride.clp", "Proto_Gamme.ncs", "Proto_Outil.lib"})
    fs::remove(racine / "install" / "SimBridge" / p);
  rt::MsgBoxRecorder boxes;
  EXPECT_FALSE(Lancer("8").Vide());
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(Refus, AnExistingJobAnsweredNoTouchesNothing) {
  ASSERT_FALSE(Lancer("8").Vide());
  for (const auto& c : Assemblage()->AllComponents()) c->Visible(1);
  std::map<std::string, std::string> fichiers;
  for (const auto& e : fs::recursive_directory_iterator(racine / "ncs"))
    if (e.is_regular_file()) fichiers[e.path().string()] = Lire(e.path());
  // Another NC text, which a replaced job would copy.
  Ecrire(FichierCN(), "%\r\nO2\r\nM30\r\n%\r\n");
  const auto avant = Etat();
  rt::MsgBoxRecorder boxes;
  boxes.Answer(rt::vbNo);
  const auto cmd = Lancer("8");
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "La gamme PLAQUE.ncs existe déjà\r\nVoulez-vous la remplacer ?");
  EXPECT_EQ(boxes.Last().title, "ARDEL_SW / NC SIMUL 2000");
  EXPECT_EQ(boxes.Last().style, rt::vbYesNo | rt::vbExclamation | rt::vbDefaultButton2);
  EXPECT_EQ(cmd.Texte(), repmain + "Software\\ncsimul8.exe -uATELIER -jPLAQUE.ncs");
  EXPECT_EQ(Etat(), avant);
  std::map<std::string, std::string> apres;
  for (const auto& e : fs::recursive_directory_iterator(racine / "ncs"))
    if (e.is_regular_file()) apres[e.path().string()] = Lire(e.path());
  EXPECT_EQ(apres, fichiers);
  // Yes replaces it.
  boxes.Answer(rt::vbYes);
  EXPECT_FALSE(Lancer("8").Vide());
  EXPECT_EQ(Lire(racine / "ncs" / "Tapes" / "PLAQUE.NC"), "%\r\nO2\r\nM30\r\n%\r\n");
}

TEST_F(Refus, ClassNCSIsCreatedByItsName) {
  simbridge::RegisterSimBridge();
  auto o = host::CreateObjectAs<simbridge::ClassNCS>("SimBridge.ClassNCS");
  ASSERT_TRUE(o);
  rt::MsgBoxRecorder boxes;
  EXPECT_EQ(o->GammeNCS("2" + FichierCN(), app, padin).Texte(),
            repmain + "Software\\ncsimul2000.exe -uATELIER -jPLAQUE.ncs");
  EXPECT_EQ(boxes.Count(), 0u);
}

class Tournage : public Banc {};

TEST_F(Tournage, TheBarGivesTheCylinderAndTheQuarterTurn) {
  Exemple("exemple_tournage.SLDASM", "exemple_tournage.Vek", "TOUR_ISO");
  auto bar = doc->Composants->Item(2);
  ASSERT_EQ(bar->NomComposant, "Brut_Arbre-1");
  bar->TypeBrut = "C";
  bar->DimBrutY = 42;
  bar->DimBrutZ = 82;
  bar->SurepZm = 0;
  rt::MsgBoxRecorder boxes;
  const auto cmd = Lancer("2");
  ASSERT_EQ(boxes.Count(), 0u) << boxes.Last().text;
  const auto rgh = LignesDe(racine / "ncs" / "Roughs" / "ARBRE_Brut_Arbre-1.rgh");
  const std::vector<std::string> bloc = {"type = 2", "bmin = 0.0 0.0 0.0", "bmax = 1.0 0.0 0.0", "rmin = 0.0",
                                         "rmax = 21", "lmin = -81", "lmax = 1", "Nom = "};
  auto it = std::find(rgh.begin(), rgh.end(), "type = 2");
  ASSERT_NE(it, rgh.end());
  EXPECT_EQ(std::vector<std::string>(it, it + bloc.size()), bloc);
  EXPECT_NE(std::find(rgh.begin(), rgh.end(), "Rotation = 0.000000;90.000000;0.000000;"), rgh.end());
  const auto prt = LignesDe(racine / "ncs" / "Parts" / "ARBRE_Arbre-1.prt");
  EXPECT_NE(std::find(prt.begin(), prt.end(), "Rotation = 0.000000;90.000000;0.000000;"), prt.end());
  const auto job = LignesDe(racine / "ncs" / "Jobs" / "ARBRE.ncs");
  EXPECT_NE(std::find(job.begin(), job.end(), "Zoom = 1622.945435"), job.end());
  // Origin mode "1": the machine's own values.
  EXPECT_NE(std::find(job.begin(), job.end(), "Origine 1 =  0; 0; 250;"), job.end());
  // NCSimul 8: counts 4 and 12 of the lathe, the axis along Z, no rotation.
  fs::remove(racine / "ncs" / "Jobs" / "ARBRE.ncs");
  ASSERT_FALSE(Lancer("8").Vide());
  const auto job8 = LignesDe(racine / "ncs" / "Jobs" / "ARBRE.ncs");
  EXPECT_NE(std::find(job8.begin(), job8.end(), "norg = 4"), job8.end());
  EXPECT_NE(std::find(job8.begin(), job8.end(), "nreg = 12"), job8.end());
  EXPECT_NE(std::find(job8.begin(), job8.end(), "orgs47 = INIORGS[3,11]=0.000000"), job8.end());
  EXPECT_NE(std::find(job8.begin(), job8.end(), "m_tool = 2"), job8.end());
  const auto rgh8 = LignesDe(racine / "ncs" / "Roughs" / "ARBRE_Brut_Arbre-1.rgh");
  EXPECT_NE(std::find(rgh8.begin(), rgh8.end(), "bmax = 0.0 0.0 1.0"), rgh8.end());
  EXPECT_EQ(std::find(rgh8.begin(), rgh8.end(), "Rotation = 0.000000;90.000000;0.000000;"), rgh8.end());
}

}  // namespace
}  // namespace ncstest
