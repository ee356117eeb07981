// The shipped examples are what app/make_examples.sh writes: their stored toolpaths, and the
// programs coded from them, are those a fresh recalculation gives. The examples are opened in
// ardel and recalculated by the same session as that script's ("Recalculer tout", then saved),
// in a temporary folder; the toolpaths of every operation and the programs of every phase are
// then held against the shipped ones. A change to a strategy that moves a toolpath makes this
// fail until the examples are regenerated.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/job.h"
#include "app/tests/ardel_session.h"
#include "model/modele.h"
#include "runtime/textfile.h"

namespace fs = std::filesystem;

namespace {

const char* const kRegenerer =
    "\nThe shipped examples are stale: run app/make_examples.sh (after a build) and commit examples/.";

// Toolpath values are metres: a micrometre apart is the same toolpath wherever it is computed
// (the programs write micrometres).
constexpr double kToleranceTrajet = 1e-6;
// Program words are millimetres to three decimals: a last digit rounded the other way is the same.
constexpr double kToleranceMot = 0.0015;

std::string Num(double v) {
  std::ostringstream s;
  s.precision(9);
  s << v;
  return s.str();
}

// The first value where two toolpath collections part, in words; "" when they agree.
std::string Ecart(const rt::Values& livre, const rt::Values& frais) {
  const long n = livre ? livre->Count() : 0, m = frais ? frais->Count() : 0;
  if (n != m) return std::to_string(n / 8) + " records stored, " + std::to_string(m / 8) + " recalculated";
  for (long i = 1; i <= n; ++i) {
    const double a = livre->Item(i), b = frais->Item(i);
    if (std::fabs(a - b) > kToleranceTrajet)
      return "record " + std::to_string((i - 1) / 8 + 1) + " value " + std::to_string((i - 1) % 8 + 1) +
             ": stored " + Num(a) + ", recalculated " + Num(b);
  }
  return "";
}

// The words of a program line: a comment holding a date or a path is left out, numbers read.
struct Mot {
  std::string texte;
  bool nombre = false;
  double valeur = 0;
};

std::vector<Mot> Mots(const std::string& ligne) {
  std::vector<Mot> r;
  size_t i = 0;
  while (i < ligne.size()) {
    const char c = ligne[i];
    if (c == '(') {
      const size_t fin = ligne.find(')', i);
      const std::string commentaire = ligne.substr(i, fin == std::string::npos ? std::string::npos : fin - i + 1);
      if (commentaire.find("DATE") == std::string::npos && commentaire.find('/') == std::string::npos &&
          commentaire.find('\\') == std::string::npos)
        r.push_back({commentaire});
      i = fin == std::string::npos ? ligne.size() : fin + 1;
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.') {
      size_t j = i + 1;
      while (j < ligne.size() && (std::isdigit(static_cast<unsigned char>(ligne[j])) || ligne[j] == '.')) ++j;
      Mot m{ligne.substr(i, j - i), true, 0};
      try {
        m.valeur = std::stod(m.texte);
      } catch (...) {
        m.nombre = false;
      }
      r.push_back(m);
      i = j;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else {
      r.push_back({std::string(1, c)});
      ++i;
    }
  }
  return r;
}

bool MemeLigne(const std::string& a, const std::string& b) {
  const auto x = Mots(a), y = Mots(b);
  if (x.size() != y.size()) return false;
  for (size_t k = 0; k < x.size(); ++k) {
    if (x[k].nombre && y[k].nombre) {
      if (std::fabs(x[k].valeur - y[k].valeur) > kToleranceMot) return false;
    } else if (x[k].texte != y[k].texte) {
      return false;
    }
  }
  return true;
}

// The first line where two programs part, in words; "" when they agree.
std::string EcartProgramme(const fs::path& livre, const fs::path& frais) {
  if (!fs::exists(livre) || !fs::exists(frais))
    return std::string(fs::exists(livre) ? "" : "no program from the stored toolpaths") +
           (fs::exists(frais) ? "" : " no program from the recalculated ones");
  const auto a = rt::ReadLines(livre), b = rt::ReadLines(frais);
  for (size_t k = 0; k < std::max(a.size(), b.size()); ++k) {
    const std::string x = k < a.size() ? a[k] : "(end)", y = k < b.size() ? b[k] : "(end)";
    if (!MemeLigne(x, y)) return "line " + std::to_string(k + 1) + ": stored \"" + x + "\", recalculated \"" + y + "\"";
  }
  return "";
}

// Codes every phase of a document into its own folder; the programs written, by file name.
std::map<std::string, fs::path> Programmes(const std::shared_ptr<ModeleDocument>& d, const fs::path& dossier,
                                           const std::string& nom) {
  fs::create_directories(dossier);
  app::Messages messages;
  app::Coder(d, dossier, nom, messages);
  std::map<std::string, fs::path> r;
  for (const auto& e : fs::directory_iterator(dossier))
    if (e.path().extension() != ".TPS") r[e.path().filename().string()] = e.path();
  return r;
}

// Whether a part file stores the checksum of its solid (files written before it have none).
bool AvecSommeControle(const fs::path& piece) {
  sqlite3* db = nullptr;
  bool oui = false;
  if (sqlite3_open_v2(piece.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT checksum FROM body", -1, &s, nullptr) == SQLITE_OK) {
      oui = true;
      bool ligne = false;
      while (sqlite3_step(s) == SQLITE_ROW) {
        ligne = true;
        oui = oui && sqlite3_column_type(s, 0) != SQLITE_NULL;
      }
      oui = oui && ligne;
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return oui;
}

const fs::path kExemples = fs::path(ARDEL_SOURCE_DIR) / "examples";
const char* const kDocuments[] = {"exemple", "exemple_tournage"};

// Where the examples of `livres` differ from their fresh recalculation, made in `travail` (a new
// folder): each fault in words, none when they are fresh.
std::vector<std::string> Perimes(const fs::path& livres, const fs::path& travail) {
  std::vector<std::string> fautes;
  fs::create_directories(travail / "config");
  for (const auto& e : fs::directory_iterator(livres)) fs::copy_file(e.path(), travail / e.path().filename());
  // "Recalculer tout" leaves an entity whose faces did not change and whose toolpaths are valid
  // as it stands: every operation is marked to be computed again, as the documents the examples
  // are made from have no toolpath yet.
  for (const std::string nom : kDocuments) {
    ModeleDocument d;
    d.Charger((travail / (nom + ".Vek")).string());
    for (const auto& op : *d.Operations) op->Etat = -1;
    d.Sauver((travail / (nom + ".Vek")).string());
  }
  fs::copy_file(fs::path(ARDEL_SOURCE_DIR) / "app/recalcul_examples.txt", travail / "session.txt");
  const auto fin = ardel_session::Lancer(travail);
  if (!fin.finie || !fin.normale || fin.code != 0) return {"the recalculation session failed: " + fin.erreurs + fin.log};

  for (const std::string nom : kDocuments) {
    auto livre = std::make_shared<ModeleDocument>(), frais = std::make_shared<ModeleDocument>();
    livre->Charger((livres / (nom + ".Vek")).string());
    frais->Charger((travail / (nom + ".Vek")).string());
    if (livre->Operations->Count() != frais->Operations->Count()) {
      fautes.push_back(nom + ".Vek: " + std::to_string(livre->Operations->Count()) + " operations stored, " +
                       std::to_string(frais->Operations->Count()) + " recalculated");
      continue;
    }
    for (const auto& op : *livre->Operations) {
      const std::string quoi = nom + ".Vek, " + op->NomEU + " " + op->NomOper + ": ";
      const auto it = std::find_if(frais->Operations->begin(), frais->Operations->end(),
                                   [&](const auto& o) { return o->IDOper == op->IDOper; });
      if (it == frais->Operations->end()) {
        fautes.push_back(quoi + "not in the recalculated document");
        continue;
      }
      if (op->Etat != (*it)->Etat)
        fautes.push_back(quoi + "state " + std::to_string(op->Etat) + " stored, " + std::to_string((*it)->Etat) +
                         " recalculated");
      if (const auto t = Ecart(op->colTrajet, (*it)->colTrajet); !t.empty()) fautes.push_back(quoi + "toolpath " + t);
      if (const auto t = Ecart(op->colTrajet2, (*it)->colTrajet2); !t.empty())
        fautes.push_back(quoi + "second toolpath " + t);
    }
    const auto p1 = Programmes(livre, travail / ("code livre " + nom), nom);
    const auto p2 = Programmes(frais, travail / ("code frais " + nom), nom);
    if (p1.empty()) fautes.push_back(nom + ".Vek: no program coded from the stored toolpaths");
    for (const auto& [fichier, chemin] : p1) {
      const auto it = p2.find(fichier);
      const std::string e = it == p2.end() ? "not written from the recalculated toolpaths" : EcartProgramme(chemin, it->second);
      if (!e.empty()) fautes.push_back(nom + ".Vek, program " + fichier + ": " + e);
    }
    if (p2.size() != p1.size()) fautes.push_back(nom + ".Vek: the recalculated toolpaths write other programs");
  }
  return fautes;
}

class ExemplesLivres : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("examples fresh " + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(ExemplesLivres, StoredToolpathsAndProgramsAreThoseOfAFreshRecalculation) {
  for (const auto& f : Perimes(kExemples, dir_ / "recalcul")) ADD_FAILURE() << f << kRegenerer;
}

// The check itself: the turning example's groove stored as it was before a change that moved its
// approach 1 mm (X40 where a recalculation writes X42) is caught, in its toolpath and in its
// program.
TEST_F(ExemplesLivres, AToolpathStoredBeforeAChangeIsCaught) {
  fs::create_directories(dir_ / "livres");
  for (const auto& e : fs::directory_iterator(kExemples)) fs::copy_file(e.path(), dir_ / "livres" / e.path().filename());
  {
    ModeleDocument d;
    d.Charger((dir_ / "livres/exemple_tournage.Vek").string());
    bool fait = false;
    for (const auto& op : *d.Operations)
      if (op->Typoper == 112 && op->colTrajet->Count() >= 16) {
        op->colTrajet->Set(10, op->colTrajet->Item(10) - 0.001);  // its first point's radius
        fait = true;
      }
    ASSERT_TRUE(fait);
    d.Sauver((dir_ / "livres/exemple_tournage.Vek").string());
  }
  const auto fautes = Perimes(dir_ / "livres", dir_ / "recalcul");
  bool trajet = false, programme = false;
  for (const auto& f : fautes) {
    trajet = trajet || (f.find("exemple_tournage.Vek, GORGE") != std::string::npos && f.find("toolpath record 2 value 2") != std::string::npos);
    programme = programme || (f.find("exemple_tournage.Vek, program ARBRE.nc: line") != std::string::npos);
  }
  std::string tout;
  for (const auto& f : fautes) tout += f + "\n";
  EXPECT_TRUE(trajet) << tout;
  EXPECT_TRUE(programme) << tout;
}

// Every shipped part file stores the checksum of its solid, as every part saved now does.
TEST(ExemplesLivresPieces, PartFilesCarryTheirSolidsChecksum) {
  long pieces = 0;
  for (const auto& e : fs::directory_iterator(kExemples)) {
    std::string ext = e.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext != ".sldprt") continue;
    ++pieces;
    EXPECT_TRUE(AvecSommeControle(e.path())) << e.path().filename().string() << " has no solid checksum" << kRegenerer;
  }
  EXPECT_GT(pieces, 0);
}

}  // namespace
