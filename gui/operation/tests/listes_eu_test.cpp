// The operation-type list and the template list, read and rewritten line by line; and the
// shipped lists themselves.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <fstream>
#include <functional>
#include <set>

#include "gui/operation/ListesEU.h"
#include "gui/operation/OperationLogic.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/textfile.h"
#include "toolpath/ClassTraj.h"

using namespace oper;
namespace fs = std::filesystem;

namespace {

int Erreur(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::RuntimeError& e) {
    return e.Number;
  }
  return 0;
}

}  // namespace

TEST(EntierLigne, NumbersAndRefusals) {
  const std::pair<const char*, int> bons[] = {{"12", 12}, {" 7 ", 7}, {"-3", -3}, {"+4", 4}, {"12.5", 12},
                                              {"13.5", 14}, {"2.4", 2}};
  for (const auto& [t, v] : bons) EXPECT_EQ(EntierLigne(t), v) << t;
  const std::pair<const char*, int> mauvais[] = {{"abc", 13}, {"", 13}, {"12a", 13}, {"1,5", 13}, {"99999", 6}};
  for (const auto& [t, n] : mauvais) EXPECT_EQ(Erreur([&] { EntierLigne(t); }), n) << t;
}

TEST(LitOperLst, FirstSectionOfTheKindOnly) {
  const std::vector<std::string> l = {"entête", "***", "1", "CONTOUR", "15", "0", "Contournage", "***",
                                      "3", "POCHE", "20", "0", "Poche", "25", "1", "Contour de poche", "***",
                                      "3", "AUTRE", "12", "0", "Surfaçage", "***"};
  SectionOper s = LitOperLst(l, 3);
  ASSERT_TRUE(s.trouvee);
  EXPECT_EQ(s.designation, "POCHE");
  ASSERT_EQ(s.entrees.size(), 2u);
  EXPECT_EQ(s.entrees[1].Typoper, 25);
  EXPECT_EQ(s.entrees[1].NumCyl, 1);
  EXPECT_EQ(s.entrees[1].Libelle, "Contour de poche");
  EXPECT_FALSE(LitOperLst(l, 6).trouvee);
  // Separator lines with blanks around them are separators.
  s = LitOperLst({"***", "6", "TROU", "40", "1", "Perçage", " *** "}, 6);
  ASSERT_EQ(s.entrees.size(), 1u);
  EXPECT_EQ(s.entrees[0].Libelle, "Perçage");
}

namespace {

// The error f raises: its number and description ("" when none).
std::string FauteDe(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::RuntimeError& e) {
    return std::to_string(e.Number) + " " + e.Description;
  }
  return "";
}

}  // namespace

// A list cut short or damaged anywhere is refused naming the file and the line, whatever kind
// is asked for, rather than read with fewer operations.
TEST(LitOperLst, DamagedListsAreRefusedWithTheirLine) {
  const struct {
    std::vector<std::string> lignes;
    std::string faute;
  } cas[] = {
      {{}, "321 OPER.LST : ligne 1 : fichier vide"},
      {{"entête", "suite"}, "321 OPER.LST : ligne 2 : en-tête sans ligne ***"},
      {{"***", "6", "TROU", "40", "1", "Perçage"}, "321 OPER.LST : ligne 6 : section 6 sans *** de fin (fichier tronqué)"},
      {{"***", "6", "TROU", "40", "1"}, "321 OPER.LST : ligne 5 : section 6 sans *** de fin (fichier tronqué)"},
      {{"***", "6", "***"}, "321 OPER.LST : ligne 3 : section 6 : titre absent"},
      {{"***", "6", "T", "40", "***"}, "321 OPER.LST : ligne 5 : section 6 : numéro de cylindre absent"},
      {{"***", "3", "P", "20", "0", "Poche", "***", "6", "T", "40", "un", "Perçage", "***"},
       "13 OPER.LST : ligne 11 : numéro de cylindre illisible (un)"},
      // Cut just after a separator: no section at all, or a last section without operations.
      {{"entête", "***"}, "321 OPER.LST : ligne 2 : aucune section après l'en-tête (fichier tronqué)"},
      {{"***", "3", "P", "20", "0", "Poche", "***", "6", "T", "***"},
       "321 OPER.LST : ligne 10 : section 6 sans opération (fichier tronqué)"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(FauteDe([&] { LitOperLst(c.lignes, 3); }), c.faute);
  }
}

// Read from the disk as a stream: a folder, another encoding and an endless file are refused
// at their first line; CR alone ends lines as CR LF does.
TEST(LitOperLst, FromTheFileAsAStream) {
  const fs::path dir = fs::temp_directory_path() / ("ardel_oper_" + std::to_string(::getpid()));
  fs::create_directories(dir / "dossier" / "OPER.LST");
  const std::string texte = "entête\r***\r3\rPOCHE\r20\r0\rPoche\r***\r";
  std::ofstream(dir / "OPER.LST", std::ios::binary) << texte;
  const SectionOper s = LitOperLst(dir / "OPER.LST", 3);
  ASSERT_EQ(s.entrees.size(), 1u);
  EXPECT_EQ(s.entrees[0].Libelle, "Poche");
  EXPECT_EQ(FauteDe([&] { LitOperLst(dir / "dossier" / "OPER.LST", 3); }), "321 OPER.LST : dossier au lieu d'un fichier");
  EXPECT_EQ(FauteDe([&] { LitOperLst(fs::path("/dev/zero"), 3); }),
            "321 zero : ligne 1 : caractère nul (encodage non pris en charge)");
  EXPECT_EQ(FauteDe([&] { LitLignesListe(fs::path("/dev/zero")); }),
            "321 zero : ligne 1 : caractère nul (encodage non pris en charge)");
  // A huge file of short lines is refused at the line past any list's length, not read whole.
  {
    std::ofstream f(dir / "ENORME.LST", std::ios::binary);
    for (int i = 0; i < 150000; ++i) f << "x\r\n";
  }
  EXPECT_EQ(FauteDe([&] { LitOperLst(dir / "ENORME.LST", 3); }),
            "321 ENORME.LST : ligne 100001 : en-tête de plus de 100000 lignes");
  EXPECT_EQ(FauteDe([&] { LitLignesListe(dir / "ENORME.LST"); }),
            "321 ENORME.LST : ligne 100001 : liste de plus de 100000 lignes");
  fs::remove_all(dir);
}

TEST(LitOperLst, BadLinesAndTheFiftySecondEntry) {
  EXPECT_EQ(Erreur([] { LitOperLst({"***", "x", "A", "***"}, 3); }), 13);                 // kind line
  EXPECT_EQ(Erreur([] { LitOperLst({"***", "1", "A", "***", "y", "B", "***"}, 3); }), 13);  // a skipped section's kind
  EXPECT_EQ(Erreur([] { LitOperLst({"***", "3", "P", "20", "un", "Poche", "***"}, 3); }), 13);
  auto section = [](int n) {
    std::vector<std::string> l = {"***", "3", "P"};
    for (int i = 0; i < n; ++i) l.insert(l.end(), {"20", "0", "Poche " + std::to_string(i)});
    l.push_back("***");
    return l;
  };
  EXPECT_EQ(LitOperLst(section(51), 3).entrees.size(), 51u);
  EXPECT_EQ(Erreur([&] { LitOperLst(section(52), 3); }), 9);
}

TEST(LitListeEU, ListedNamesLinesAndTheDefault) {
  const std::vector<std::string> l = {
      "x", "***",                                            // 0-1
      "3", "A", "des A", "", "***",                          // 2-6
      "3", "B", "des B", "Defaut", "suite", "***",           // 7-12
      "6", "C", "des C", "Defaut", "***",                    // 13-17
      "3", "D", "d", "Defaut", "***",                        // 18-22: its file is missing
      "3", "..\\E", "e", "", "***",                          // 23-27: leaves the folder
      "3", "sous/F", "f", "", "***",                         // 28-32
      "3", "G", "g", "Defaut", "***"};                       // 33-37
  std::vector<std::string> demandes;
  ListeModeles m = LitListeEU(l, 3, [&](const std::string& n) {
    demandes.push_back(n);
    return n != "D";
  });
  ASSERT_EQ(m.entrees.size(), 3u);
  EXPECT_EQ(m.entrees[0].nom, "A");
  EXPECT_EQ(m.entrees[0].lignesAvant, 3);
  EXPECT_EQ(m.entrees[1].nom, "B");
  EXPECT_EQ(m.entrees[1].lignesAvant, 8);
  EXPECT_EQ(m.entrees[2].nom, "G");
  EXPECT_EQ(m.entrees[2].lignesAvant, 34);
  EXPECT_EQ(m.defaut, 2);  // the later of B and G; D, missing, cannot be it
  EXPECT_EQ(demandes, (std::vector<std::string>{"A", "B", "D", "G"}));  // unsafe names are never looked up

  std::string nom, designation;
  LitModele(l, m.entrees[1].lignesAvant, nom, designation);
  EXPECT_EQ(nom, "B");
  EXPECT_EQ(designation, "des B");

  // None flagged: the first; none of the kind: empty, -1.
  EXPECT_EQ(LitListeEU(l, 6, [](const std::string&) { return true; }).defaut, 0);
  m = LitListeEU(l, 8, [](const std::string&) { return true; });
  EXPECT_TRUE(m.entrees.empty());
  EXPECT_EQ(m.defaut, -1);
  EXPECT_EQ(LitListeEU({"x", "***"}, 3, [](const std::string&) { return true; }).defaut, -1);
  EXPECT_EQ(Erreur([] { LitListeEU({"***", "trois", "A", "a", "", "***"}, 3, [](const std::string&) { return true; }); }),
            13);
}

TEST(ReecritListeEU, ReplacedRecordLastOtherDefaultsClearedNewListStars) {
  const std::vector<std::string> ancien = {"h", "***",
                                           "3", "PocheA", "dA", "Defaut", "***",
                                           "6", "Trou", "dT", "Defaut", "***",
                                           "3", "Poche", "dP", "", "note", "***",
                                           "3", "PocheB", "dB", "Defaut", "***"};
  EXPECT_EQ(ReecritListeEU(&ancien, 3, "POCHE", "nouvelle", true),
            (std::vector<std::string>{"h", "***",
                                      "3", "PocheA", "dA", "", "***",
                                      "6", "Trou", "dT", "Defaut", "***",
                                      "3", "PocheB", "dB", "", "***",
                                      "3", "POCHE", "nouvelle", "Defaut", "***"}));
  // Not default: the others keep their flags.
  auto sans = ReecritListeEU(&ancien, 6, "Trou2", "t2", false);
  EXPECT_EQ(std::vector<std::string>(sans.begin(), sans.end() - 5), ancien);
  EXPECT_EQ(ReecritListeEU(nullptr, 6, "M10", "TROU", false),
            (std::vector<std::string>{"***", "6", "M10", "TROU", "", "***"}));
}

TEST(VerifNomFichier, RefusedCharacters) {
  for (const char* n : {"", "a.b", "x!", "a*", "q?", "a,b", "a;b", "c:", "a/b", "a\\b", "a>b", "a<b", "a|b"})
    EXPECT_TRUE(VerifNomFichier(n)) << n;
  for (const char* n : {"Poche", "Trou M10", "Lamage_8", "Pièce-1"}) EXPECT_FALSE(VerifNomFichier(n)) << n;
}

// The shipped lists: every kind that recognition, sketches and the whole part give has its
// section; every template of EU.LST has its file, loads and holds what its record says.
TEST(ListesLivrees, OperLstSectionsAndTemplates) {
  const fs::path dist(ARDEL_DIST_DIR);
  const auto oper = rt::ReadLines(dist / "VekOper" / "OPER.LST");
  for (int kind : {1, 2, 3, 4, 5, 6, 8, 10, 15, 100, 102, 103, 104, 105, 106, 108, 110, 111, 112, 113, 114, 115}) {
    SectionOper s = LitOperLst(oper, kind);
    ASSERT_TRUE(s.trouvee) << kind;
    EXPECT_FALSE(s.designation.empty()) << kind;
    EXPECT_FALSE(s.entrees.empty()) << kind;
    for (const auto& e : s.entrees) {
      const bool tournage = kind >= 100;
      EXPECT_EQ(e.Typoper >= 100, tournage) << kind << " " << e.Typoper;
      EXPECT_FALSE(e.Libelle.empty());
    }
  }
  std::set<int> trou;
  for (const auto& e : LitOperLst(oper, 8).entrees)
    if (e.Typoper / 10 == 7) trou.insert(e.NumCyl);
  EXPECT_EQ(trou, std::set<int>{1});  // the counterbore is the first cylinder

  const auto eu = rt::ReadLines(dist / "User" / "EU" / "EU.LST");
  int modeles = 0;
  // A plain hole (kind 6) offers the drilled hole first, then the tapped M10.
  const std::map<int, std::vector<std::string>> attendus = {
      {1, {"ContourExt"}}, {3, {"PocheEbFi"}}, {4, {"PocheOuvEbFi"}}, {5, {"Surfacage"}}, {6, {"Percage", "TarM10"}},
      {8, {"LamM8"}}, {110, {"Arbre"}}};
  // A flat top is faced in one operation; the others are roughed then finished, or spotted then
  // drilled.
  const std::map<std::string, long> operations = {{"ContourExt", 2}, {"PocheEbFi", 2}, {"PocheOuvEbFi", 2},
                                                  {"Surfacage", 1},  {"Percage", 2},   {"TarM10", 3},
                                                  {"LamM8", 3},      {"Arbre", 2}};
  for (const auto& [kind, noms] : attendus) {
    ListeModeles m = LitListeEU(eu, kind, [&](const std::string& n) {
      return fs::exists(dist / "User" / "EU" / (n + ".vekeu"));
    });
    std::vector<std::string> lus;
    for (const auto& en : m.entrees) lus.push_back(en.nom);
    ASSERT_EQ(lus, noms) << kind;
    for (const auto& en : m.entrees) {
      ++modeles;
      ModeleDocument d;
      d.Charger((dist / "User" / "EU" / (en.nom + ".vekeu")).string());
      ASSERT_EQ(d.Entites->Count(), 1);
      EXPECT_EQ(d.Entites->Item(1)->TypeEU, kind);
      EXPECT_EQ(d.Operations->Count(), operations.at(en.nom)) << en.nom;
      for (long i = 1; i <= d.Operations->Count(); ++i) {
        const auto& op = *d.Operations->Item(i);
        EXPECT_EQ(op.IDOper, i);
        EXPECT_GE(op.NumOutil, 1);
        EXPECT_LE(op.NumOutil, d.Outils->Count());
      }
      for (long i = 1; i <= d.Outils->Count(); ++i) EXPECT_EQ(d.Outils->Item(i)->IdOutil, i);
    }
  }
  EXPECT_EQ(modeles, 8);
  // A top small enough to fit a circle of 25 mm (kind 15, a boss's or a pad's top) is faced as
  // any other.
  {
    ListeModeles m = LitListeEU(eu, 15, [&](const std::string& n) { return fs::exists(dist / "User" / "EU" / (n + ".vekeu")); });
    std::vector<std::string> lus;
    for (const auto& en : m.entrees) lus.push_back(en.nom);
    EXPECT_EQ(lus, (std::vector<std::string>{"Surfacage"}));
  }
  // A profile that turns back into a groove (kind 112) is offered the groove's template first,
  // then the shaft's, whose roughing passes over its grooves and finishing follows the rest.
  {
    ListeModeles m = LitListeEU(eu, 112, [&](const std::string& n) { return fs::exists(dist / "User" / "EU" / (n + ".vekeu")); });
    std::vector<std::string> lus;
    for (const auto& en : m.entrees) lus.push_back(en.nom);
    EXPECT_EQ(lus, (std::vector<std::string>{"Gorge", "Arbre"}));
  }
  // One default.
  int defauts = 0;
  for (const auto& l : eu) defauts += l == "Defaut";
  EXPECT_EQ(defauts, 1);
}

// The shipped facing over a top 100 x 80 (x 0..100, y 0..80 at Z 0) with its Ø50 face mill:
// passes along X, at most 70 % of the diameter (35 mm) apart, the first and last overhanging the
// face by 5 mm. Across the 80 mm the centres span 80 + 2 x 5 - 50 = 40 mm: 40 / 35 rounds up to
// two steps of 20 mm, three passes at Y 60, 40 and 20, back and forth. Each runs past the
// outline by the radius and the 5 mm clearance: X -30 to 130. Nothing over the top: one level
// at the face. 3 mm over it (the component's top with its stock at Z 3, which the template's
// load turns into the depth): levels of 2 mm at most, two of 1.5 mm, at Z 1.5 and 0.
// Nothing runs below the face.
TEST(ListesLivrees, TheFacingTemplateSweepsATopPastItsOutline) {
  ModeleDocument d;
  d.Charger((fs::path(ARDEL_DIST_DIR) / "User" / "EU" / "Surfacage.vekeu").string());
  ASSERT_EQ(d.Operations->Count(), 1);
  const ModeleOperation& modele = *d.Operations->Item(1);
  const ModeleOutil& outil = *d.Outils->Item(modele.NumOutil);
  EXPECT_EQ(modele.Typoper, 12);
  EXPECT_EQ(outil.Diametre, 50);
  EXPECT_EQ(outil.FamilOutil + "/" + outil.SousFamilOutil, "FP/SDO");
  // N = 1000 x 200 / (π x 50) = 1273; Vf = 1273 x 0.15 x 4 = 764.
  EXPECT_EQ(modele.Fb, 1273);
  EXPECT_EQ(modele.Vf, 764);

  auto Dessus = [] {
    auto g = rt::NewValues();
    for (double v : {-2.0, 5.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0}) g->Add(v);
    const double coins[][2] = {{0, 0}, {0.1, 0}, {0.1, 0.08}, {0, 0.08}, {0, 0}};
    for (const auto& c : coins)
      for (double v : {0.0, c[0], c[1], 0.0, 0.0, 0.0, 0.0, 0.0}) g->Add(v);
    return g;
  };
  const std::vector<std::pair<double, double>> passe = {{-30, 60}, {130, 60}, {130, 40}, {-30, 40}, {-30, 20}, {130, 20}};
  const std::pair<double, std::vector<double>> cas[] = {{0, {0}}, {3, {1.5, 0}}};
  for (const auto& [profondeur, niveaux] : cas) {
    SCOPED_TRACE(profondeur);
    const auto copie = CopieOperation(d.Operations->Item(1));
    ModeleOperation& op = *copie;
    op.Profondeur = profondeur;
    auto g = Dessus();
    vektrajet::ClassTraj().Surfacer(op, g, outil.Diametre);
    ASSERT_EQ(op.Etat, 0);
    // The vertices of the path (mm), markers left out.
    std::vector<std::array<double, 3>> v;
    const auto& c = *op.colTrajet;
    for (long i = 1; i + 7 <= c.Count(); i += 8)
      if (c(i) > -2) v.push_back({c(i + 1) * 1000, c(i + 2) * 1000, c(i + 3) * 1000});
    for (const auto& p : v) EXPECT_GE(p[2], -1e-6);
    // The runs of vertices at one height: the levels' passes, from the top down; the plunges,
    // ramps and retracts between them stand alone.
    std::vector<std::vector<std::array<double, 3>>> suites;
    for (size_t k = 0; k < v.size(); ++k) {
      if (k == 0 || std::fabs(v[k][2] - v[k - 1][2]) > 1e-6) suites.emplace_back();
      suites.back().push_back(v[k]);
    }
    std::vector<std::vector<std::array<double, 3>>> passes;
    for (const auto& s : suites)
      if (s.size() > 1) passes.push_back(s);
    ASSERT_EQ(passes.size(), niveaux.size());
    for (size_t n = 0; n < niveaux.size(); ++n) {
      ASSERT_EQ(passes[n].size(), passe.size()) << n;
      for (size_t k = 0; k < passe.size(); ++k) {
        EXPECT_NEAR(passes[n][k][0], passe[k].first, 1e-3) << n << " " << k;
        EXPECT_NEAR(passes[n][k][1], passe[k].second, 1e-3) << n << " " << k;
        EXPECT_NEAR(passes[n][k][2], niveaux[n], 1e-6) << n << " " << k;
      }
    }
  }
}

// A template's rotating-tool operations come with their spindle speed and feed, worked from Vc,
// fz and the tool: N = 1000·Vc / (π·D), Vf = N·fz·Z (a tap's fz is its pitch).
TEST(ListesLivrees, TemplateSpeedsAndFeedsFollowVcAndFz) {
  ModeleDocument d;
  d.Charger((fs::path(ARDEL_DIST_DIR) / "User" / "EU" / "TarM10.vekeu").string());
  ASSERT_EQ(d.Operations->Count(), 3);
  struct Attendu {
    double Fb, Vf;
  } const attendus[] = {{955, 96}, {936, 225}, {318, 477}};  // Ø10 Vc 30 fz 0.05 Z2; Ø8.5 25 0.12 2; M10 10 1.5 1
  for (long i = 1; i <= 3; ++i) {
    const auto& op = *d.Operations->Item(i);
    EXPECT_EQ(op.Fb, attendus[i - 1].Fb) << op.NomOper;
    EXPECT_EQ(op.Vf, attendus[i - 1].Vf) << op.NomOper;
    EXPECT_EQ(d.Outils->Item(op.NumOutil)->Fb, op.Fb) << op.NomOper;
  }
}

namespace {

// The description of the error f raises ("" when none).
std::string Faute(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::RuntimeError& e) {
    return std::to_string(e.Number) + " " + e.Description;
  }
  return "";
}

}  // namespace

// The list file read with any line ends; another encoding is refused rather than read as a
// list without templates.
TEST(LitLignesListe, EveryLineEndAndRefusedEncodings) {
  const fs::path dir = fs::temp_directory_path() / ("ardel_eu_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto ecrit = [&](const std::string& nom, const std::string& octets) {
    std::ofstream(dir / nom, std::ios::binary) << octets;
    return dir / nom;
  };
  const std::vector<std::string> attendu = {"***", "3", "Poche", "Pièce", "Defaut", "***"};
  for (const char* fin : {"\r\n", "\n", "\r"}) {
    std::string t;
    for (const auto& l : attendu) t += l + fin;
    EXPECT_EQ(LitLignesListe(ecrit("EU.LST", t)), attendu) << (fin[0] == '\r' && fin[1] ? "CR LF" : fin[0] == '\r' ? "CR" : "LF");
  }
  // Mixed ends, Windows-1252 text and no final line end.
  EXPECT_EQ(LitLignesListe(ecrit("EU.LST", "***\r3\nPoche\r\nPi\xE8" "ce\r\n\r\n***")),
            (std::vector<std::string>{"***", "3", "Poche", "Pièce", "", "***"}));
  EXPECT_TRUE(LitLignesListe(ecrit("EU.LST", "")).empty());
  const std::string utf16("\xFF\xFE*\0*\0*\0\r\0\n\0", 12);
  EXPECT_EQ(Faute([&] { LitLignesListe(ecrit("EU.LST", utf16)); }),
            "321 EU.LST : ligne 1 : encodage UTF-16 ou UTF-32 non pris en charge");
  EXPECT_EQ(Faute([&] { LitLignesListe(ecrit("EU.LST", std::string("***\r\n3\0\r\n", 8))); }),
            "321 EU.LST : ligne 2 : caractère nul (encodage non pris en charge)");
  // A separator line with blanks around it reads as the separator.
  EXPECT_EQ(LitLignesListe(ecrit("EU.LST", "***\r\n3\r\nPoche\r\nPièce\r\nDefaut\r\n *** \r\n")), attendu);
  fs::remove_all(dir);
}

// A damaged list is reported with the line at fault instead of losing templates without a word.
TEST(LitListeEU, DamagedListsAreReported) {
  const auto tous = [](const std::string&) { return true; };
  struct Cas {
    std::vector<std::string> lignes;
    std::string faute;
  } cas[] = {
      {{}, "321 EU.LST : fichier vide"},
      {{"3", "A", "a", "", "*"}, "321 EU.LST : en-tête sans ligne ***"},
      // The first record's "***" was lost: the second record would be read as its further lines.
      {{"***", "3", "A", "a", "", "3", "B", "b", "Defaut", "***"},
       "321 EU.LST : ligne 2 : enregistrement A sans *** de fin (l'enregistrement suivant y est pris)"},
      {{"***", "3", "A", "a", "", "***", "6", "C", "c"}, "321 EU.LST : ligne 7 : enregistrement C sans *** de fin"},
      // A kind line that is no number, or one beyond 16 bits: the file and the line named.
      {{"***", "trois", "A", "a", "", "***"}, "13 EU.LST : ligne 2 : type d'entité illisible (trois) : Type incompatible"},
      {{"***", "3", "A", "a", "", "***", "99999", "B", "b", "", "***"},
       "6 EU.LST : ligne 7 : type d'entité illisible (99999) : Dépassement de capacité"},
  };
  for (const auto& c : cas) EXPECT_EQ(Faute([&] { LitListeEU(c.lignes, 3, tous); }), c.faute);
  // Further lines that start no record are the format's own: read as before.
  const ListeModeles m = LitListeEU({"***", "3", "A", "a", "", "note", "libre", "***", "3", "B", "b", "Defaut", "***"}, 3, tous);
  ASSERT_EQ(m.entrees.size(), 2u);
  EXPECT_EQ(m.entrees[1].nom, "B");
  EXPECT_EQ(m.entrees[1].lignesAvant, 9);
  EXPECT_EQ(m.defaut, 1);
}

// An empty list file gets its header back when a template is saved, so the new record is not
// read as the header.
TEST(ReecritListeEU, AnEmptyListGetsItsHeader) {
  const std::vector<std::string> vide;
  const auto l = ReecritListeEU(&vide, 3, "Poche", "d", true);
  EXPECT_EQ(l, (std::vector<std::string>{"***", "3", "Poche", "d", "Defaut", "***"}));
  EXPECT_EQ(LitListeEU(l, 3, [](const std::string&) { return true; }).entrees.size(), 1u);
}
