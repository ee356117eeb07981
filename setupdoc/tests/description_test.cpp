#include <gtest/gtest.h>

#include "mirel_fixture.h"
#include "runtime/msgbox.h"
#include "setupdoc/sheets/description.h"

using namespace mirel;
using mireltest::Installation;

namespace {

// A section header of 18 lines after the name line.
std::string Entete(const std::string& nom, const std::string& nb = "3", const std::string& haut = "297",
                   const std::string& ydeb = "50", const std::string& marge = "7") {
  return "***\r\nNom= " + nom + " \r\nType=PHASE\r\nNb=" + nb + "\r\nLarg=210\r\nHaut=" + haut +
         "\r\nPrefixe=Phase\r\nNum=<NUMPHASE>\r\nYdeb=" + ydeb + "\r\nMarge=" + marge +
         "\r\nYsous=14\r\nMargeSous=7\r\nC1=1\r\nC2=2\r\nC3=3\r\nC4=4\r\nE1=5\r\nE2=6\r\nE3=7\r\nE4=8\r\n";
}

TEST(ValeurLigne, Table) {
  const struct {
    const char* ligne;
    const char* valeur;
  } cas[] = {{"X=12", "12"}, {"Nom =  Gamme  ", "Gamme"}, {"=abc", ""}, {"==abc", "abc"},
             {"X=", ""},     {"pas de signe", ""},       {"", ""},     {"V=a=b", "a=b"}};
  for (const auto& c : cas) EXPECT_EQ(ValeurLigne(c.ligne), c.valeur) << c.ligne;
}

TEST(Description, ReadsTheHeaderTablesAndItemsOfTheChosenSection) {
  Installation inst;
  inst.EcrireMirelDat("commentaire\r\n" + Entete("Autre") + "**\r\nType=PAGE\r\nVariable=<TEXTE>\r\n" +
                      Entete("Gamme") +
                      "X=7\r\n"                      // before any "**": the header's field
                      "**\r\nType=PHASE\r\nVariable=<NUMPHASE>\r\nF=2.0\r\nX=12,5\r\nY=3\r\nL=40\r\nH=5\r\n"
                      "C=255\r\nE=2\r\nP=Arial\r\nG=1\r\nI=1.5\r\nJ=C\r\nT=P\r\nV=Phase#n°\r\nx=99\r\nZ=1\r\n"
                      "**\r\nType=FIN\r\nVariable=<LIGNE>\r\nX=\r\n"
                      "***\r\nNom=Suivant\r\n");
  rt::MsgBoxRecorder boxes;
  ASSERT_TRUE(LireDescriptionFond(inst.etat, "gamme"));  // letter case and blanks do not count
  EXPECT_EQ(boxes.Count(), 0u);
  ASSERT_EQ(inst.etat.colAnnot.size(), 3u);
  const auto& h = *inst.etat.colAnnot[0];
  EXPECT_EQ(h.TypeNote, "PHASE");
  EXPECT_EQ(h.Epaisseur, 3);
  EXPECT_DOUBLE_EQ(h.Longueur, 0.21);
  EXPECT_DOUBLE_EQ(h.Hauteur, 0.297);
  EXPECT_EQ(h.Valeur, "Phase");
  EXPECT_EQ(h.Variable, "<NUMPHASE>");
  EXPECT_DOUBLE_EQ(h.x, 0.007);  // the letter line after the header replaced 0.05
  EXPECT_DOUBLE_EQ(h.MargeItem, 0.007);
  EXPECT_DOUBLE_EQ(h.Y, 0.014);
  EXPECT_DOUBLE_EQ(h.MargeSousItem, 0.007);
  EXPECT_EQ(inst.etat.Couleurs, (std::array<std::int32_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(inst.etat.Epaisseurs, (std::array<std::int16_t, 4>{5, 6, 7, 8}));
  const auto& a = *inst.etat.colAnnot[1];
  EXPECT_EQ(a.TypeNote, "PHASE");
  EXPECT_EQ(a.Variable, "<NUMPHASE>");
  EXPECT_EQ(a.Format, "2.0");
  EXPECT_DOUBLE_EQ(a.x, 0.012);  // read up to the comma
  EXPECT_DOUBLE_EQ(a.Y, 0.003);
  EXPECT_DOUBLE_EQ(a.Longueur, 0.04);
  EXPECT_DOUBLE_EQ(a.Hauteur, 0.005);
  EXPECT_EQ(a.Couleur, 255);
  EXPECT_EQ(a.Epaisseur, 2);
  EXPECT_EQ(a.Police, "Arial");
  EXPECT_EQ(a.Gras, 1);
  EXPECT_DOUBLE_EQ(a.InterLigne, 0.0015);
  EXPECT_EQ(a.Justification, "C");
  EXPECT_EQ(a.Test, "P");
  EXPECT_EQ(a.Valeur, "Phase#n°");
  const auto& f = *inst.etat.colAnnot[2];
  EXPECT_EQ(f.TypeNote, "FIN");
  EXPECT_EQ(f.x, 0);
  // Read twice: the same list.
  ASSERT_TRUE(LireDescriptionFond(inst.etat, "Gamme"));
  EXPECT_EQ(inst.etat.colAnnot.size(), 3u);
}

TEST(Description, ASectionFollowedByTheNextGivesTheHeaderOnly) {
  Installation inst;
  inst.EcrireMirelDat(Entete("A") + Entete("B"));
  ASSERT_TRUE(LireDescriptionFond(inst.etat, "A"));
  EXPECT_EQ(inst.etat.colAnnot.size(), 1u);
}

TEST(Description, FailuresReportAndAnswerFalse) {
  struct Cas {
    std::string nom, fichier, texte, titre;
    size_t annotations;
  };
  const std::string ok = Entete("Gamme");
  const Cas cas[] = {
      {"Inconnu", ok, "Description du Fond de Page non trouvée", "MIREL", 0},
      // An integer field that is not a number names its line.
      {"Gamme", "***\r\nNom=Gamme\r\nType=PHASE\r\nNb=trois\r\n",
       "Lecture du fichier de description de document\r\nType incompatible : ligne 4 \"Nb=trois\"",
       "ERREUR ARDEL MIREL", 0},
      // The file ends inside the header.
      {"Gamme", "***\r\nNom=Gamme\r\nType=PHASE\r\nNb=3\r\n", "Lecture du fichier de description de document\r\n",
       "ERREUR ARDEL MIREL", 0},
      // The file ends right after a "**": what was appended stays.
      {"Gamme", ok + "**\r\nType=PAGE\r\n", "Lecture du fichier de description de document\r\n",
       "ERREUR ARDEL MIREL", 1},
      {"Gamme", ok + "**\r\nType=PAGE\r\nVariable=<LIGNE>\r\nE=2.5x\r\n",
       "Lecture du fichier de description de document\r\n", "ERREUR ARDEL MIREL", 1},
      // Layouts that cannot hold their items.
      {"Gamme", Entete("Gamme", "-1"), "Description du Fond de Page incorrecte : Nb", "MIREL", 0},
      {"Gamme", Entete("Gamme", "2", "57"), "Description du Fond de Page incorrecte : Haut", "MIREL", 0},
      {"Gamme", Entete("Gamme", "2", "0", "290"), "Description du Fond de Page incorrecte : Haut", "MIREL", 0},
  };
  for (const auto& c : cas) {
    Installation inst;
    inst.EcrireMirelDat(c.fichier);
    rt::MsgBoxRecorder boxes;
    EXPECT_FALSE(LireDescriptionFond(inst.etat, c.nom)) << c.texte;
    ASSERT_EQ(boxes.Count(), 1u) << c.texte;
    EXPECT_EQ(boxes.Last().text.rfind(c.texte, 0), 0u) << boxes.Last().text;
    EXPECT_EQ(boxes.Last().title, c.titre);
    EXPECT_EQ(inst.etat.colAnnot.size(), c.annotations) << c.texte;
  }
  // A free-flow layout (count 0) takes any height.
  Installation inst;
  inst.EcrireMirelDat(Entete("Gamme", "0", "57"));
  EXPECT_TRUE(LireDescriptionFond(inst.etat, "Gamme"));
}

TEST(Description, MissingFileAndNoChoice) {
  Installation inst;
  std::filesystem::remove(inst.mirel / "Mirel.dat");
  rt::MsgBoxRecorder boxes;
  inst.etat.colAnnot.push_back(std::make_shared<ClassAnnot>());
  EXPECT_FALSE(LireDescriptionFond(inst.etat, ""));
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(inst.etat.colAnnot.size(), 1u);  // nothing changed
  EXPECT_FALSE(LireDescriptionFond(inst.etat, "Gamme"));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Fichier ARdel_SW\\User\\Mirel\\Mirel.dat\r\nDescription des Fonds de Page non trouvé");
  EXPECT_TRUE(inst.etat.colAnnot.empty());
}

TEST(Description, TheInstalledDescriptionsReadAndKeepTheStartTables) {
  Installation inst;
  for (const char* nom : {"Gamme", "Outils", "Operations"}) {
    rt::MsgBoxRecorder boxes;
    ASSERT_TRUE(LireDescriptionFond(inst.etat, nom)) << nom;
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(inst.etat.Couleurs, (std::array<std::int32_t, 4>{48940, 16711680, 16711680, 255}));
    EXPECT_EQ(inst.etat.Epaisseurs, (std::array<std::int16_t, 4>{1, 3, 4, 4}));
    EXPECT_GT(inst.etat.colAnnot.size(), 10u);
  }
}

}  // namespace
