// The document file: round trips, names surviving reopening, bad files, failed saves.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <fstream>
#include <iterator>

#include "cad_test_util.h"
#include "runtime/userfiles.h"

namespace {

using cadtest::Xf;

const std::vector<double> kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Reads the bytes unchanged, so two results can be compared to prove a file was not touched. A
// file that can't be opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces what the file held. The stream closes on return, so SQLite can open the same path right
// after.
void WriteAll(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary);
  out << data;
}

// Runs statements on a file from outside the application. sqlite3_open creates a file that doesn't
// exist, which the "etranger" case below relies on.
void Sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  sqlite3_close(db);
}

TEST(CadFile, AssemblyRoundTrip) {
  cadtest::TempDir dir;
  const std::string plate = dir / "Plaque.sldprt", shaft = dir / "Arbre.sldprt";
  const std::string sub = dir / "Sous.sldasm", top = dir / "Haut.SLDASM";
  {
    // This application lives in its own block, so it is gone before the second one opens the
    // files: what is checked later comes from the disk, not from documents still in memory.
    cad::Application app;
    ASSERT_EQ(cad::NewSamplePart(app, "Plaque")->SaveAs2(plate, 0, false, true), 0);
    ASSERT_EQ(cad::NewSamplePart(app, "Arbre")->SaveAs2(shaft, 0, false, true), 0);
    auto s = app.NewAssembly();
    // The shaft sits 0.1 m up z inside the sub-assembly. Together with the sub-assembly's own 0.4
    // along x, this gives the composed placement checked after reopening.
    s->AddComponents({shaft}, Xf(kIdentity, {0, 0, 0.1}));
    ASSERT_EQ(s->SaveAs2(sub, 0, false, true), 0);
    auto h = app.NewAssembly();
    auto comps = h->AddComponents({plate, plate, sub}, [] {
      std::vector<double> v;
      for (double x : {0.0, 0.2, 0.4}) {
        auto t = Xf(kIdentity, {x, 0, 0});
        v.insert(v.end(), t.begin(), t.end());
      }
      return v;
    }());
    ASSERT_EQ(comps.size(), 3u);
    comps[1]->Select(false);
    h->HideComponent2();
    // Hiding leaves the selection as it was, so this fixes the same component, the second plate.
    h->FixComponent();
    comps[2]->SetSuppression(1);
    // The origin is at x = 0.12 on the first plate, the system's x axis points along +Y and its y
    // axis along -X, which leaves z unchanged. Being tied to comps[0], the system must follow when
    // that plate moves.
    h->AddCoordinateSystem("Repère", comps[0], {0.12, 0, 0}, {0, 1, 0}, {-1, 0, 0});
    // The view is turned before it is named. The 2 at index 12 differs from the 1 of a plain
    // placement, so its return after reopening shows that the view was really stored.
    h->ActiveView()->Orientation2({0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0});
    h->NameView("TournageZX");
    h->SetCustomProperty("Client", "Atelier");
    ASSERT_EQ(h->SaveAs2(cad::WindowsPath(top), 0, false, true), 0);
  }
  cad::Application app;
  int errors = 0;
  auto h = std::dynamic_pointer_cast<cad::AssemblyDoc>(app.OpenDoc3(top, 2, false, false, false, true, errors));
  ASSERT_TRUE(h) << app.LastError();
  EXPECT_EQ(errors, 0);
  auto kids = h->GetActiveConfiguration()->GetRootComponent()->GetChildren();
  ASSERT_EQ(kids.size(), 3u);
  EXPECT_EQ(kids[0]->Name(), "Plaque-1");
  EXPECT_EQ(kids[1]->Name(), "Plaque-2");
  EXPECT_EQ(kids[2]->Name(), "Sous-1");
  EXPECT_EQ(kids[0]->Visible(), 1);
  EXPECT_EQ(kids[1]->Visible(), 0);
  EXPECT_FALSE(kids[0]->IsFixed());
  EXPECT_TRUE(kids[1]->IsFixed());
  EXPECT_EQ(kids[2]->GetSuppression(), 1);
  // Compared exactly: a placement must come back from the file with the same doubles.
  EXPECT_EQ(kids[1]->GetXform(), Xf(kIdentity, {0.2, 0, 0}));
  auto grand = kids[2]->GetChildren();
  ASSERT_EQ(grand.size(), 1u);
  // A nested component's name starts with its parent's, and its placement is given in the top
  // assembly: 0.4 along x from Sous-1 and 0.1 along z from the shaft.
  EXPECT_EQ(grand[0]->Name(), "Sous-1/Arbre-1");
  EXPECT_EQ(grand[0]->GetXform(), Xf(kIdentity, {0.4, 0, 0.1}));
  // This transform goes from the assembly to the system, the inverse of the axes given. A point
  // (x, y, z) becomes (y, 0.12 - x, z), hence the 0.12 in second place of the translation.
  EXPECT_EQ(h->GetCoordinateSystemXformByName("Repère"),
            (std::vector<double>{0, -1, 0, 1, 0, 0, 0, 0, 1, 0, 0.12, 0, 1, 0, 0, 0}));
  EXPECT_EQ(h->GetModelViewNames(), std::vector<std::string>{"TournageZX"});
  EXPECT_EQ(h->GetModelViewCount(), 1);
  EXPECT_EQ(h->ActiveView()->Orientation2()[12], 2);
  EXPECT_EQ(h->GetCustomProperty("Client"), "Atelier");
  // The system stays attached to its component.
  ASSERT_TRUE(kids[0]->SetXformAndSolve(Xf(kIdentity, {0, 1, 0})));
  // The plate moved 1 m along y, so the system's origin is now (0.12, 1, 0). Its x axis points
  // along +Y, so the assembly's origin is at -1 on it.
  EXPECT_NEAR(h->GetCoordinateSystemXformByName("Repère")[9], -1, 1e-12);
  // The feature tree comes back in order, linked.
  std::vector<std::string> names;
  for (auto f = h->FirstFeature(); f; f = f->GetNextFeature()) names.push_back(f->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Plan de face", "Plan de dessus", "Plan de droite", "Origine", "Plaque-1",
                                             "Plaque-2", "Sous-1", "Repère", "Contraintes"}));
  // The part after @ is the assembly's title, here the file name without its extension.
  EXPECT_TRUE(h->SelectByID("Repère@Haut", "COORDSYS", 0, 0, 0));
}

TEST(CadFile, NamesSurviveReopening) {
  cadtest::TempDir dir;
  const std::string path = dir / "Plaque.sldprt";
  std::vector<std::vector<double>> planes;
  {
    cad::Application app;
    auto part = cad::NewSamplePart(app, "Plaque");
    // k counts curved faces too, because continue still runs the loop's ++k. The names therefore
    // have gaps, and planes holds just the planar faces, in the same order.
    int k = 0;
    for (auto f = part->body()->GetFirstFace(); f; f = f->GetNextFace(), ++k) {
      if (!f->GetSurface()->IsPlane()) continue;
      ASSERT_TRUE(part->SetEntityName(f, "P" + std::to_string(k)));
      planes.push_back(f->GetSurface()->PlaneParams());
    }
    ASSERT_EQ(part->SaveAs2(path, 0, false, true), 0);
  }
  cad::Application app;
  int errors = 0;
  auto part = std::dynamic_pointer_cast<cad::PartDoc>(app.OpenDoc3(path, 1, false, false, false, true, errors));
  ASSERT_TRUE(part) << app.LastError();
  size_t found = 0;
  // Walks the names in the order they were given. A missing name belongs to a curved face and is
  // skipped, so found stays in step with planes. The 30 is the plate's face count and must follow
  // it if the sample changes.
  for (int k = 0; k < 30; ++k) {
    auto f = cad::Cast<cad::Face>(part->GetEntityByName("P" + std::to_string(k), 2));
    if (!f) continue;
    // Compared exactly, so the name must come back on the same plane and the geometry without
    // rounding.
    EXPECT_EQ(f->GetSurface()->PlaneParams(), planes[found]);
    EXPECT_EQ(part->GetEntityName(f), "P" + std::to_string(k));
    ++found;
  }
  EXPECT_EQ(found, planes.size());
  // Names stay unique after reopening: the second face can't take the first one's.
  EXPECT_FALSE(part->SetEntityName(part->body()->GetFirstFace()->GetNextFace(), "P0"));
}

TEST(CadFile, SavingAnAssemblySavesItsModifiedParts) {
  cadtest::TempDir dir;
  const std::string plate = dir / "Plaque.sldprt", assembly = dir / "A.sldasm";
  {
    cad::Application app;
    auto part = cad::NewSamplePart(app, "Plaque");
    ASSERT_EQ(part->SaveAs2(plate, 0, false, true), 0);
    auto a = app.NewAssembly();
    auto c = a->AddComponents({plate}, Xf(kIdentity, {0, 0, 0}))[0];
    ASSERT_EQ(a->SaveAs2(assembly, 0, false, true), 0);
    // Named through the assembly's component, saved with the assembly.
    ASSERT_TRUE(part->SetEntityName(c->GetBody()->GetFirstFace(), "Dessus"));
    ASSERT_TRUE(a->Save2(true));
    // The part itself was never told to save; the assembly's save wrote it and cleared its mark.
    EXPECT_FALSE(part->dirty_);
  }
  cad::Application app;
  int errors = 0;
  // Opens the part alone, so the name can come only from the part's file and not from the
  // assembly's.
  auto part = std::dynamic_pointer_cast<cad::PartDoc>(app.OpenDoc3(plate, 1, false, false, false, true, errors));
  ASSERT_TRUE(part);
  EXPECT_TRUE(part->GetEntityByName("Dessus", 2));
}

TEST(CadFile, BadFilesOpenNothing) {
  cadtest::TempDir dir;
  const std::string good = dir / "Bon.sldprt";
  {
    cad::Application app;
    ASSERT_EQ(cad::NewSamplePart(app, "Arbre")->SaveAs2(good, 0, false, true), 0);
  }
  const std::string bytes = ReadAll(good);
  // Each case builds its file under the given path, and its name must then appear in the error
  // message. The cases run from plain text to a whole document with one thing changed. The empty
  // file matters because SQLite takes one for a valid, empty database, so opening it isn't enough
  // to refuse it.
  struct Case {
    std::string name;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"texte.sldprt", [](const std::string& p) { WriteAll(p, "ceci n'est pas un document\r\n"); }},
      {"vide.sldprt", [](const std::string& p) { WriteAll(p, ""); }},
      {"tronque.sldprt", [&](const std::string& p) { WriteAll(p, bytes.substr(0, bytes.size() / 2)); }},
      {"etranger.sldprt", [](const std::string& p) { Sql(p, "CREATE TABLE t(x); PRAGMA application_id = 7;"); }},
      {"recent.sldprt", [&](const std::string& p) { WriteAll(p, bytes); Sql(p, "PRAGMA user_version = 99;"); }},
      {"corps.sldprt", [&](const std::string& p) { WriteAll(p, bytes); Sql(p, "UPDATE body SET shape = x'00112233';"); }},
      {"absent.sldprt", [](const std::string&) {}},
  };
  for (const auto& c : cases) {
    const std::string path = dir / c.name;
    c.make(path);
    // A new application for each case, so that a document or message left by the case before can't
    // hide a failure.
    cad::Application app;
    int errors = 0;
    EXPECT_EQ(app.OpenDoc3(path, 1, false, false, false, true, errors), nullptr) << c.name;
    EXPECT_NE(errors, 0) << c.name;
    EXPECT_NE(app.LastError().find(c.name), std::string::npos) << app.LastError();
    EXPECT_EQ(app.ActiveDoc(), nullptr) << c.name;
    // A refused file must leave no half-opened document behind, neither active nor in the list.
    EXPECT_TRUE(app.docs_.empty()) << c.name;
  }
  // A part opened as an assembly.
  cad::Application app;
  int errors = 0;
  // The file is sound, but the type asked for (2, assembly) isn't the type it holds (a part).
  EXPECT_EQ(app.OpenDoc3(good, 2, false, false, false, true, errors), nullptr);
  EXPECT_NE(errors, 0);
}

TEST(CadFile, MissingComponentOpensSuppressed) {
  cadtest::TempDir dir;
  const std::string plate = dir / "Plaque.sldprt", assembly = dir / "A.sldasm";
  {
    cad::Application app;
    ASSERT_EQ(cad::NewSamplePart(app, "Plaque")->SaveAs2(plate, 0, false, true), 0);
    auto a = app.NewAssembly();
    a->AddComponents({plate}, Xf(kIdentity, {0, 0, 0}));
    ASSERT_EQ(a->SaveAs2(assembly, 0, false, true), 0);
  }
  // Both documents were saved and closed by now, so the assembly refers to a path that no longer
  // exists.
  std::filesystem::remove(plate);
  cad::Application app;
  int errors = 0;
  auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(app.OpenDoc3(assembly, 2, false, false, false, true, errors));
  ASSERT_TRUE(a);
  // A missing component doesn't make the opening fail: errors stays 0, and LastError alone names
  // the absent file. Callers who want to warn must read it even on success.
  EXPECT_EQ(errors, 0);
  auto c = a->GetActiveConfiguration()->GetRootComponent()->GetChildren().at(0);
  EXPECT_EQ(c->GetSuppression(), 0);
  // Such a component stays in the tree without a body, so code that walks components must expect
  // null here.
  EXPECT_EQ(c->GetBody(), nullptr);
  EXPECT_NE(app.LastError().find("Plaque.sldprt"), std::string::npos) << app.LastError();
}

TEST(CadFile, FailedSavesLeaveNoFileAndTheOldFileWhole) {
  cadtest::TempDir dir;
  cad::Application app;
  auto part = cad::NewSamplePart(app, "Plaque");
  EXPECT_NE(part->SaveAs2(dir / "absent/P.sldprt", 0, false, true), 0);
  // A save must not create the folders missing from its path.
  EXPECT_FALSE(std::filesystem::exists(dir / "absent"));
  EXPECT_NE(part->SaveAs2(dir / "P.txt", 0, false, true), 0);
  // A part refuses an assembly's extension just as it refuses an unknown one.
  EXPECT_NE(part->SaveAs2(dir / "P.sldasm", 0, false, true), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "P.txt"));
  const std::string path = dir / "P.sldprt";
  ASSERT_EQ(part->SaveAs2(path, 0, false, true), 0);
  const std::string before = ReadAll(path);
  // The temporary file's name taken by a folder: writing fails, the old file stays.
  std::filesystem::create_directories(rt::SaveTemporary(path) / "x");
  // Makes the part modified, so the save has something to write. The folder in the temporary's
  // place isn't empty, so deleting that name as if it were a file fails too.
  part->SetCustomProperty("a", "b");
  EXPECT_FALSE(part->Save2(true));
  EXPECT_EQ(ReadAll(path), before);
  // The change is still unsaved, so the mark must stay for a later save to write it.
  EXPECT_TRUE(part->dirty_);
}

// The image a crash leaves on the disk in the middle of a write made in place by an SQLite
// program: the file, already partly rewritten, and its journal, copied while the write lasts.
void CrashImage(const std::string& from, const std::string& to, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(from.c_str(), &db), SQLITE_OK);
  // A cache of a few pages: the change reaches the file before its end.
  ASSERT_EQ(sqlite3_exec(db, ("PRAGMA cache_size = 2; BEGIN; " + sql).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  namespace fs = std::filesystem;
  // Both copies are made while the transaction is open. After the rollback the journal is gone and
  // the file is whole again, and there would be no crash to show.
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  // SQLite finds a journal by the database's name followed by "-journal", so the copy must be
  // renamed along with its file.
  fs::copy_file(from + "-journal", to + "-journal", fs::copy_options::overwrite_existing);
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// A document beside the journal of a write cut short opens as it was before that write (the
// journal applied, as SQLite does, and gone); one whose journal cannot be applied (a folder the
// user may not write, here for a user without root's rights) is refused naming it.
TEST(CadFile, AJournalLeftByACrashIsRolledBackOrNamedInTheRefusal) {
  namespace fs = std::filesystem;
  cadtest::TempDir dir;
  const std::string plate = dir / "Plaque.sldprt";
  {
    cad::Application app;
    auto p = cad::NewSamplePart(app, "Plaque");
    ASSERT_EQ(p->SaveAs2(plate, 0, false, true), 0);
  }
  const std::string before = ReadAll(plate);
  // A body of 300000 bytes is far larger than the two pages of cache, so SQLite must write changed
  // pages to the file before the transaction ends.
  CrashImage(plate, dir / "Crash.sldprt", "DELETE FROM names; UPDATE body SET shape = zeroblob(300000);");
  ASSERT_NE(ReadAll(dir / "Crash.sldprt"), before) << "the write had not reached the file";
  // Copied before the first opening, which applies the journal and deletes it.
  fs::copy_file(dir / "Crash.sldprt", dir / "Ferme.sldprt");
  fs::copy_file(dir / "Crash.sldprt-journal", dir / "Ferme.sldprt-journal");
  {
    cad::Application app;
    int errors = 0;
    auto p = std::dynamic_pointer_cast<cad::PartDoc>(app.OpenDoc3(dir / "Crash.sldprt", 1, false, false, false, true, errors));
    ASSERT_TRUE(p) << app.LastError();
    EXPECT_EQ(ReadAll(dir / "Crash.sldprt"), before);
    EXPECT_FALSE(fs::exists(dir / "Crash.sldprt-journal"));
    EXPECT_TRUE(p->body());
  }
  // Others may enter the folder and read it but not write, so a child without root's rights
  // reaches the files and can't delete the journal.
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  for (const char* f : {"Ferme.sldprt", "Ferme.sldprt-journal"})
    fs::permissions(dir / f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The check runs in a child because giving up root can't be undone; the test itself keeps its
  // rights. The child leaves through _exit, which skips destructors and the test runner's own
  // ending.
  const pid_t child = ::fork();
  if (child == 0) {
    // Root isn't stopped by file permissions, so the child becomes user 65534 first. Run by an
    // ordinary user, it stays as it is and the read-only files are enough.
    if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(3);
    cad::Application app;
    int errors = 0;
    if (app.OpenDoc3(dir / "Ferme.sldprt", 1, false, false, false, true, errors)) ::_exit(2);
    const std::string want = std::string(dir / "Ferme.sldprt") + " : écriture interrompue : le journal " +
                             std::string(dir / "Ferme.sldprt-journal") + " ne peut être appliqué (";
    // True when the message starts with want. The reason in brackets after it is left free.
    if (app.LastError().rfind(want, 0) == 0) ::_exit(0);
    std::fprintf(stderr, "%s\n", app.LastError().c_str());
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another refusal, 2: opened, 3: no user without rights";
  // The refusal must leave the journal, without which the half-written document can't be restored.
  EXPECT_TRUE(fs::exists(dir / "Ferme.sldprt-journal"));
  fs::permissions(dir / "Ferme.sldprt", fs::perms::owner_write, fs::perm_options::add);
}

// A save killed before its rename leaves its temporary (and SQLite's journal of it) beside the
// document; the document still opens as it was, and its next save removes what killed saves
// left, not the temporary of a save still running (another window's).
TEST(CadFile, TemporariesOfKilledSavesGoAtTheNextSave) {
  namespace fs = std::filesystem;
  cadtest::TempDir dir;
  const std::string plate = dir / "Plaque.sldprt";
  cad::Application app;
  auto p = cad::NewSamplePart(app, "Plaque");
  ASSERT_EQ(p->SaveAs2(plate, 0, false, true), 0);
  const std::string before = ReadAll(plate);
  std::vector<std::string> names = {"Plaque.sldprt"};
  for (int k = 0; k < 2; ++k) {
    const pid_t child = ::fork();
    if (child == 0) {
      rt::StagedFiles files;
      // Writes the temporary without putting it in the document's place. SIGKILL then ends the
      // child before any destructor can clear it away.
      p->StageSave(files);
      // Killed in the middle of SQLite's writing of the temporary, the second time.
      sqlite3* db = nullptr;
      if (k == 1 && sqlite3_open(rt::SaveTemporary(plate).c_str(), &db) == SQLITE_OK)
        sqlite3_exec(db, "PRAGMA cache_size = 2; BEGIN; UPDATE body SET shape = zeroblob(300000);", nullptr, nullptr, nullptr);
      ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // The child's process number ends the name: child 4321 leaves ".Plaque.sldprt.tmp4321". The
    // parent builds the name from fork's result, as SaveTemporary called here would use its own
    // number.
    const std::string temp = ".Plaque.sldprt.tmp" + std::to_string(child);
    EXPECT_TRUE(fs::exists(dir / temp));
    if (k == 1) EXPECT_TRUE(fs::exists(dir / (temp + "-journal")));
  }
  // Another window's save in progress, and one of the names earlier versions wrote.
  const std::string running = ".Plaque.sldprt.tmp" + std::to_string(::getppid());
  // The parent process is alive while the test runs, so a temporary with its number passes for a
  // save in progress and must be kept.
  WriteAll(dir / running, "en cours");
  // A child that ends at once and is waited for gives the number of a process that no longer
  // exists.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  WriteAll(dir / ("Plaque.sldprt.tmp" + std::to_string(gone)), "ancien");
  names.push_back(running);
  {
    cad::Application again;
    int errors = 0;
    ASSERT_TRUE(again.OpenDoc3(plate, 1, false, false, false, true, errors)) << again.LastError();
  }
  // Opening beside the leftovers changed no byte of the document.
  EXPECT_EQ(ReadAll(plate), before);
  p->SetCustomProperty("Matière", "C45");
  ASSERT_TRUE(p->Save2(true));
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(dir.path())) found.push_back(e.path().filename().string());
  // A folder is listed in no fixed order, so both lists are sorted before they are compared.
  std::sort(found.begin(), found.end());
  std::sort(names.begin(), names.end());
  // The exact list shows that the killed saves' files and the old-style one are gone, that the
  // running one stays, and that this save left nothing of its own.
  EXPECT_EQ(found, names);
}

}  // namespace
