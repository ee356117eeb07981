#include <gtest/gtest.h>

#include <cmath>
#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/userfiles.h"
#include "wire/Lintra.h"

namespace fs = std::filesystem;

namespace {

// Gives every plain member of a record a value of its own, different from the default and
// from the other members (seed changes it per record).
template <class R>
void Fill(R& r, int seed) {
  int k = 0;
  for (const auto& f : R::Fields()) {
    ++k;
    std::visit(
        [&](auto m) {
          using T = std::decay_t<decltype(r.*m)>;
          if constexpr (std::is_same_v<T, std::string>)
            r.*m = "Opération «" + std::to_string(seed) + "» n°" + std::to_string(k) + " \t\"'; DROP";
          else if constexpr (std::is_same_v<T, double>)
            r.*m = -1.0 / 3.0 * (seed * 100 + k);
          else
            r.*m = static_cast<T>(-(seed * 100 + k) % 32000);
        },
        f.member);
  }
}

// Lists the members whose values differ.
template <class R>
std::vector<std::string> Differences(const R& a, const R& b) {
  std::vector<std::string> out;
  for (const auto& f : R::Fields())
    std::visit([&](auto m) { if (!(a.*m == b.*m)) out.push_back(f.name); }, f.member);
  return out;
}

template <class R>
int DefaultCount(const R& r) {
  int n = 0;
  R fresh;
  for (const auto& f : R::Fields())
    std::visit([&](auto m) { n += (r.*m == fresh.*m); }, f.member);
  return n;
}

// A toolpath wire: an open curve (line then a quarter arc), a closed loop, a nested wire,
// display attributes and a standard-plane vector.
std::shared_ptr<LintraPath> SamplePath(double shift) {
  auto w = std::make_shared<LintraWire>();
  LintraCurve c;
  c.AddLine({shift, 0, -0.005}, {0.01 + shift, 0, -0.005});
  LintraAxis ax;
  ax.Origin({0.01 + shift, 0.005, -0.005});
  ax.Radius = 0.005;
  c.ArcTo(ax, {0.015 + shift, 0.005, -0.005}, false);
  w->Add(c);
  LintraCurve l;
  l.AddLine({0, 0, 0}, {0.02, 0, 0});
  l.LineTo({0.02, 0.02, 0});
  w->AddLoop(l.Loop());
  auto inner = std::make_shared<LintraWire>();
  LintraCurve ic;
  LintraAxis circle;
  circle.Origin({0.05, 0.05, 0});
  circle.Radius = 0.003;
  ic.AddArc(circle, {0.053, 0.05, 0}, {0.053, 0.05, 0}, true);  // full circle
  inner->Add(ic);
  w->AddWire(inner);
  auto d = std::make_shared<LintraDisplay>();
  d->Color({255, 0, 0, 0});
  d->Width(2);
  w->Display(d);
  w->Translate(LintraPoint(0, 1.5707963267949, 0));
  auto p = std::make_shared<LintraPath>();
  p->SetWire(w);
  return p;
}

class DocumentFile : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("ardel_model_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  static void FillDocument(ModeleDocument& d) {
    Fill(d, 1);
    d.NumPhaseCour = 7;  // the file holds the current phase positive (a negated one: below)
    for (int i = 0; i < 2; ++i) {
      auto ph = std::make_shared<ModelePhase>(); Fill(*ph, 10 + i); d.Phases->Add(ph);
      if (i == 0) ph->NumPhase = 7;  // the current phase is one of the document's
      auto og = std::make_shared<ModeleOrigine>(); Fill(*og, 20 + i); d.Origines->Add(og);
      auto eu = std::make_shared<ModeleEntite>(); Fill(*eu, 30 + i);
      eu->colIDOper->Add(7 + i); eu->colIDOper->Add(-3);
      eu->colFace->Add("Face<1>@Pièce-1"); eu->colFace->Add("");
      eu->colProfils->Add(-2); eu->colProfils->Add(0.125 * i);
      d.Entites->Add(eu);
      auto op = std::make_shared<ModeleOperation>(); Fill(*op, 40 + i);
      for (int v = 0; v < 24; ++v) op->colTrajet->Add(v * 0.001 - i);
      op->colTrajet2->Add(-4);
      op->FilTrajet = SamplePath(i);
      if (i == 0) op->FilTrajet2 = std::make_shared<LintraPath>();  // a path without wire
      d.Operations->Add(op);
      auto ou = std::make_shared<ModeleOutil>(); Fill(*ou, 50 + i); d.Outils->Add(ou);
      // A tool's dimensions are not below 0: the loader refuses a tool that has one.
      for (double* v : {&ou->Diametre, &ou->diam2, &ou->RayonBec, &ou->LongUtil}) *v = std::abs(*v);
      auto co = std::make_shared<ModeleComposant>(); Fill(*co, 60 + i); d.Composants->Add(co);
    }
    d.GeomCour->AddText("Face<3>");
    d.GeomCour->Add(-2);
    d.GeomCour->Add(0.5);
    d.GeomCour->AddText("");
  }

  std::string File(const char* name) { return (dir / name).string(); }
  fs::path dir;
};

template <class R>
void ExpectSameRecords(const rt::Collection<std::shared_ptr<R>>& a, const rt::Collection<std::shared_ptr<R>>& b) {
  ASSERT_EQ(a.Count(), b.Count());
  for (long i = 1; i <= a.Count(); ++i) {
    EXPECT_EQ(Differences(*a(i), *b(i)), std::vector<std::string>{}) << typeid(R).name() << " " << i;
    EXPECT_EQ(DefaultCount(*b(i)), 0) << typeid(R).name() << " holds default values";
  }
}

}  // namespace

TEST_F(DocumentFile, RoundTripKeepsEveryMemberOfEveryRecord) {
  ModeleDocument d;
  FillDocument(d);
  d.Sauver(File("doc.ardel"));

  ModeleDocument e;
  e.Charger(File("doc.ardel"));
  EXPECT_EQ(Differences(d, e), std::vector<std::string>{});
  EXPECT_EQ(DefaultCount(e), 0);
  ExpectSameRecords(*d.Phases, *e.Phases);
  ExpectSameRecords(*d.Origines, *e.Origines);
  ExpectSameRecords(*d.Entites, *e.Entites);
  ExpectSameRecords(*d.Operations, *e.Operations);
  ExpectSameRecords(*d.Outils, *e.Outils);
  ExpectSameRecords(*d.Composants, *e.Composants);
  for (long i = 1; i <= 2; ++i) {
    EXPECT_EQ(*d.Operations->Item(i)->colTrajet, *e.Operations->Item(i)->colTrajet);
    EXPECT_EQ(*d.Operations->Item(i)->colTrajet2, *e.Operations->Item(i)->colTrajet2);
    EXPECT_EQ(d.Entites->Item(i)->colIDOper->raw(), e.Entites->Item(i)->colIDOper->raw());
    EXPECT_EQ(d.Entites->Item(i)->colFace->raw(), e.Entites->Item(i)->colFace->raw());
    EXPECT_EQ(*d.Entites->Item(i)->colProfils, *e.Entites->Item(i)->colProfils);
  }
  // Wires: the same bytes again, and the geometry read back.
  for (long i = 1; i <= 2; ++i) {
    const auto& a = *d.Operations->Item(i);
    const auto& b = *e.Operations->Item(i);
    ASSERT_TRUE(b.FilTrajet && b.FilTrajet->Wire());
    EXPECT_EQ(model::EncodePath(*a.FilTrajet), model::EncodePath(*b.FilTrajet));
    const auto chains = b.FilTrajet->Wire()->Chains();
    ASSERT_EQ(chains.size(), 3u);
    EXPECT_FALSE(chains[0].closed);
    EXPECT_TRUE(chains[1].closed);
    ASSERT_EQ(chains[0].elements.size(), 2u);
    EXPECT_DOUBLE_EQ(chains[0].elements[1].radius, 0.005);
    EXPECT_DOUBLE_EQ(chains[0].elements[1].end.x, 0.015 + (i - 1));
    EXPECT_TRUE(chains[2].elements[0].IsFullCircle());
    EXPECT_DOUBLE_EQ(b.FilTrajet->Wire()->Display()->Color()[0], 1.0);
    EXPECT_DOUBLE_EQ(b.FilTrajet->Wire()->StdPlane().y, 1.5707963267949);
  }
  ASSERT_TRUE(e.Operations->Item(1)->FilTrajet2);
  EXPECT_FALSE(e.Operations->Item(1)->FilTrajet2->Wire());
  EXPECT_FALSE(e.Operations->Item(2)->FilTrajet2);
  EXPECT_EQ(*d.GeomCour, *e.GeomCour);
  EXPECT_TRUE(e.GeomCour->IsText(1));
  EXPECT_TRUE(e.Geometrie->IsText(4));
}

TEST_F(DocumentFile, AliasesShareOneStorage) {
  ModelePhase p;
  p.IDPhase = 4;
  p.Designation = "Phase 1";
  EXPECT_EQ(p.NumPhase, 4);
  EXPECT_EQ(p.DesignPhase, "Phase 1");
  ModeleDocument d;
  d.OrigineCour = 3;
  EXPECT_EQ(d.NumOrigineCour, 3);
  d.Geometrie->Add(1.5);
  EXPECT_EQ(d.GeomCour->Count(), 1);
  // A new record holds zeros and empty texts; a toolpath collection is live.
  ModeleOperation op;
  EXPECT_EQ(op.Etat, 0);
  EXPECT_EQ(op.NomOper, "");
  rt::Values held = op.colTrajet;
  held->Add(-2);
  EXPECT_EQ(op.colTrajet->Count(), 1);
}

TEST_F(DocumentFile, SauverReplacesAGoodFileOnlyWhenComplete) {
  ModeleDocument d;
  FillDocument(d);
  d.Sauver(File("doc.ardel"));
  // A record that cannot be written (a null record) fails the save: the old file stays.
  ModeleDocument bad;
  bad.Operations->Add(nullptr);
  EXPECT_THROW(bad.Sauver(File("doc.ardel")), rt::RuntimeError);
  ModeleDocument e;
  e.Charger(File("doc.ardel"));
  EXPECT_EQ(e.Operations->Count(), 2);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(DocumentFile, BadFilesRaiseAClearErrorAndLeaveTheDocumentAsItWas) {
  ModeleDocument good;
  FillDocument(good);
  good.Sauver(File("good.ardel"));
  const auto size = fs::file_size(File("good.ardel"));

  std::ofstream(File("text.ardel")) << "Ceci n'est pas un document\r\n";
  {  // another SQLite database
    sqlite3* db;
    sqlite3_open(File("other.db").c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE t (x)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  {  // a newer version
    fs::copy_file(File("good.ardel"), File("newer.ardel"));
    sqlite3* db;
    sqlite3_open(File("newer.ardel").c_str(), &db);
    sqlite3_exec(db, "UPDATE ardel_meta SET value = '99' WHERE key = 'version'", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  {  // truncated
    fs::copy_file(File("good.ardel"), File("cut.ardel"));
    fs::resize_file(File("cut.ardel"), size / 2);
  }
  {  // bytes overwritten in the middle
    fs::copy_file(File("good.ardel"), File("garbled.ardel"));
    std::fstream f(File("garbled.ardel"), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(size / 2));
    const std::string junk(4096, '\xA5');
    f.write(junk.data(), static_cast<std::streamsize>(std::min<size_t>(junk.size(), size / 2 - 1)));
  }
  {  // a toolpath wire that no longer forms one
    fs::copy_file(File("good.ardel"), File("wire.ardel"));
    sqlite3* db;
    sqlite3_open(File("wire.ardel").c_str(), &db);
    sqlite3_exec(db, "UPDATE operations SET FilTrajet = substr(FilTrajet, 1, 40) WHERE pos = 1", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  {  // a record removed behind the document's back
    fs::copy_file(File("good.ardel"), File("missing.ardel"));
    sqlite3* db;
    sqlite3_open(File("missing.ardel").c_str(), &db);
    sqlite3_exec(db, "DELETE FROM operations WHERE pos = 2", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }

  struct Case {
    const char* file;
    int number;
    const char* fault;
  };
  const Case cases[] = {
      {"absent.ardel", 53, "Fichier introuvable"},
      {"text.ardel", 321, "pas un document ARDEL"},
      {"other.db", 321, "pas un document ARDEL"},
      {"newer.ardel", 321, "version plus récente"},
      {"cut.ardel", 321, "Document"},
      {"garbled.ardel", 321, "Document"},
      {"missing.ardel", 321, "incohérent"},
      {"wire.ardel", 321, "incohérentes"},
  };
  for (const Case& c : cases) {
    ModeleDocument d;
    d.Piece = "Pièce en cours";
    auto op = std::make_shared<ModeleOperation>();
    op->NomOper = "Contournage";
    d.Operations->Add(op);
    auto before = d.Operations;
    try {
      d.Charger(File(c.file));
      ADD_FAILURE() << c.file << " loaded";
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.Number, c.number) << c.file << ": " << e.Description;
      EXPECT_NE(e.Description.find(c.fault), std::string::npos) << c.file << ": " << e.Description;
      EXPECT_NE(e.Description.find(c.file), std::string::npos) << c.file << ": " << e.Description;
    }
    EXPECT_EQ(d.Piece, "Pièce en cours") << c.file;
    EXPECT_EQ(d.Operations, before) << c.file;
    EXPECT_EQ(d.Operations->Count(), 1) << c.file;
  }
}

// While an animation runs the current phase number is negated; the file holds the phase itself,
// and files written that way before are read back positive.
TEST_F(DocumentFile, CurrentPhaseStoredPositive) {
  auto colonne = [&](const char* name) {
    sqlite3* db = nullptr;
    sqlite3_open(File(name).c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT NumPhaseCour FROM document", -1, &st, nullptr);
    long long v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -999;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
  };
  struct Cas {
    long memoire, fichier;
  };
  for (const Cas c : {Cas{-3, 3}, Cas{3, 3}, Cas{0, 0}, Cas{-1, 1}}) {
    SCOPED_TRACE(c.memoire);
    ModeleDocument d;
    FillDocument(d);
    d.NumPhaseCour = c.memoire;
    if (c.fichier != 0) d.Phases->Item(2)->NumPhase = c.fichier;
    d.Sauver(File("phase.ardel"));
    EXPECT_EQ(d.NumPhaseCour, c.memoire);  // the open document keeps its mark
    EXPECT_EQ(colonne("phase.ardel"), c.fichier);
    ModeleDocument e;
    e.Charger(File("phase.ardel"));
    EXPECT_EQ(e.NumPhaseCour, c.fichier);
  }
  // An older file holding the negated number.
  sqlite3* db = nullptr;
  sqlite3_open(File("phase.ardel").c_str(), &db);
  sqlite3_exec(db, "UPDATE document SET NumPhaseCour = -4; UPDATE phases SET NumPhase = 4 WHERE pos = 2", nullptr,
               nullptr, nullptr);
  sqlite3_close(db);
  ModeleDocument e;
  e.Charger(File("phase.ardel"));
  EXPECT_EQ(e.NumPhaseCour, 4);
}

namespace {

void Sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << sql << ": " << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

}  // namespace

// SQLite reads text as 0 where a number is asked for, and `SELECT *` hands columns over by
// position: a damaged document is refused with the table and column at fault, never loaded with
// made-up values.
TEST_F(DocumentFile, DamagedValuesAndColumnsAreRefusedByName) {
  ModeleDocument good;
  FillDocument(good);
  good.Sauver(File("good.ardel"));
  struct Case {
    const char* file;
    const char* sql;
    const char* fault;
  };
  const Case cases[] = {
      {"version.ardel", "UPDATE ardel_meta SET value = '99999999999999999999' WHERE key = 'version'",
       "Version de document illisible"},
      {"version_signe.ardel", "UPDATE ardel_meta SET value = '-1' WHERE key = 'version'", "Version de document illisible"},
      {"adapt.ardel", "UPDATE outils SET AdaptD1 = 'douze' WHERE pos = 2", "nombre attendu dans outils.AdaptD1"},
      {"arrosage.ardel", "UPDATE operations SET Arrosage = 'abc'", "nombre attendu dans operations.Arrosage"},
      {"demi.ardel", "UPDATE operations SET Arrosage = 2.5", "nombre entier attendu dans operations.Arrosage"},
      {"enorme.ardel", "UPDATE outils SET Arrosage = 1e12", "valeur hors limites pour Arrosage"},
      {"renomme.ardel", "ALTER TABLE outils RENAME COLUMN AdaptD1 TO AdaptD9", "colonne AdaptD1 absente de la table outils"},
      {"sans_geometrie.ardel", "ALTER TABLE document DROP COLUMN GeomCour", "colonne GeomCour absente de la table document"},
      {"phase.ardel", "UPDATE document SET NumPhaseCour = 999", "phase courante 999 absente"},
      {"trajet.ardel", "UPDATE operations SET colTrajet = 'abc'", "données binaires attendues dans operations.colTrajet"},
      {"texte.ardel", "UPDATE phases SET NumProg = x'01'", "texte attendu dans phases.NumProg"},
      // Values no tool can hold: a negative diameter, an infinite offset; the tool is named.
      {"diametre.ardel", "UPDATE outils SET Diametre = -5 WHERE pos = 2", "valeur négative dans outils.Diametre (outil "},
      {"infini.ardel", "UPDATE outils SET DecCor2X = -1e999 WHERE pos = 1", "valeur hors limites dans outils.DecCor2X (outil "},
      {"profondeur.ardel", "UPDATE operations SET Profondeur = 1e999", "valeur hors limites dans operations.Profondeur"},
  };
  for (const Case& c : cases) {
    fs::copy_file(File("good.ardel"), File(c.file));
    Sql(File(c.file), c.sql);
    ModeleDocument d;
    try {
      d.Charger(File(c.file));
      ADD_FAILURE() << c.file << " loaded";
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.Number, 321) << c.file << ": " << e.Description;
      EXPECT_NE(e.Description.find(c.fault), std::string::npos) << c.file << ": " << e.Description;
      EXPECT_NE(e.Description.find(c.file), std::string::npos) << c.file << ": " << e.Description;
    }
    EXPECT_EQ(d.Phases->Count(), 0) << c.file;
  }
}

// Columns found by name: a table whose columns stand in another order reads the same values.
TEST_F(DocumentFile, ColumnsInAnotherOrderReadTheSameValues) {
  ModeleDocument d;
  FillDocument(d);
  d.Sauver(File("ordre.ardel"));
  std::vector<std::string> names;
  {
    sqlite3* db = nullptr;
    sqlite3_open(File("ordre.ardel").c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('outils')", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  ASSERT_GT(names.size(), 10u);
  std::string list;
  for (auto it = names.rbegin(); it != names.rend(); ++it) list += (list.empty() ? "\"" : ", \"") + *it + "\"";
  Sql(File("ordre.ardel"), "CREATE TABLE t AS SELECT " + list + " FROM outils; DROP TABLE outils; ALTER TABLE t RENAME TO outils");
  ModeleDocument e;
  e.Charger(File("ordre.ardel"));
  ExpectSameRecords(*d.Outils, *e.Outils);
}

namespace {

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The image a crash leaves on the disk in the middle of a write made in place by an SQLite
// program: the file, already partly rewritten, and its journal, copied while the write lasts.
void CrashImage(const fs::path& from, const fs::path& to, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(from.c_str(), &db), SQLITE_OK);
  // A cache of a few pages: the change reaches the file before its end.
  ASSERT_EQ(sqlite3_exec(db, ("PRAGMA cache_size = 2; BEGIN; " + sql).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  fs::copy_file(from.string() + "-journal", to.string() + "-journal", fs::copy_options::overwrite_existing);
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

}  // namespace

// A document beside the journal of a write cut short opens as it was before that write (the
// journal applied, as SQLite does, and gone); one whose journal cannot be applied (a folder
// the user may not write, here for a user without root's rights) is refused naming it.
TEST_F(DocumentFile, AJournalLeftByACrashIsRolledBackOrNamedInTheRefusal) {
  ModeleDocument d;
  FillDocument(d);
  d.Sauver(File("doc.Vek"));
  const std::string before = Bytes(File("doc.Vek"));
  CrashImage(File("doc.Vek"), File("crash.Vek"),
             "DELETE FROM operations; UPDATE outils SET Designation = hex(zeroblob(50000));");
  ASSERT_NE(Bytes(File("crash.Vek")), before) << "the write had not reached the file";
  fs::copy_file(File("crash.Vek"), File("ferme.Vek"));
  fs::copy_file(File("crash.Vek-journal"), File("ferme.Vek-journal"));

  ModeleDocument e;
  ASSERT_NO_THROW(e.Charger(File("crash.Vek")));
  EXPECT_EQ(e.Operations->Count(), 2);
  ExpectSameRecords(*e.Outils, *d.Outils);
  EXPECT_FALSE(fs::exists(File("crash.Vek-journal")));
  EXPECT_EQ(Bytes(File("crash.Vek")), before);

  // Nobody may write beside "ferme.Vek": the journal stays, named in the refusal.
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  for (const char* f : {"ferme.Vek", "ferme.Vek-journal"})
    fs::permissions(File(f), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(3);
    ModeleDocument f;
    try {
      f.Charger(File("ferme.Vek"));
    } catch (const rt::RuntimeError& x) {
      const std::string want = "le journal " + File("ferme.Vek-journal") + " ne peut être appliqué";
      if (x.Description.find(want) != std::string::npos) ::_exit(0);
      std::fprintf(stderr, "%s\n", x.Description.c_str());
      ::_exit(1);
    }
    ::_exit(2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another refusal, 2: opened, 3: no user without rights";
  EXPECT_TRUE(fs::exists(File("ferme.Vek-journal")));
  fs::permissions(File("ferme.Vek"), fs::perms::owner_write, fs::perm_options::add);
}

// A save killed before its rename leaves its temporary beside the document; the document
// still opens as it was, and its next save removes what killed saves left, not the temporary
// of a save still running (another window's).
TEST_F(DocumentFile, TemporariesOfKilledSavesGoAtTheNextSave) {
  ModeleDocument d;
  FillDocument(d);
  d.Sauver(File("doc.Vek"));
  std::vector<std::string> left;
  for (int k = 0; k < 3; ++k) {
    const pid_t child = ::fork();
    if (child == 0) {
      rt::StagedFiles files;
      d.StageSave(File("doc.Vek"), files);
      ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    left.push_back(".doc.Vek.tmp" + std::to_string(child));
    EXPECT_TRUE(fs::exists(dir / left.back()));
  }
  const std::string running = ".doc.Vek.tmp" + std::to_string(::getppid());
  std::ofstream(dir / running) << "en cours";
  ModeleDocument e;
  ASSERT_NO_THROW(e.Charger(File("doc.Vek")));
  d.Outils->Add(std::make_shared<ModeleOutil>());
  d.Sauver(File("doc.Vek"));
  std::vector<std::string> names;
  for (const auto& x : fs::directory_iterator(dir)) names.push_back(x.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{running, "doc.Vek"}));
  ModeleDocument g;
  g.Charger(File("doc.Vek"));
  EXPECT_EQ(g.Outils->Count(), 3);
}
