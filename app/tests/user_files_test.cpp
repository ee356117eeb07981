// The user's files through the host: a STEP file inserted beside files whose names differ only
// by case, "Enregistrer sous" onto such a name, two windows saving one document, and an
// assembly and its CAM document saved on a disk without room for both.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include <sqlite3.h>

#include "cad/cad.h"
#include "host/SaveLock.h"
#include "host_fixture.h"
#include "model/modele.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "step_fixtures.h"

using namespace hosttest;
namespace fs = std::filesystem;

namespace {

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

std::string W(const fs::path& p) { return cad::WindowsPath(p.string()); }

// The length along x of the solid of a part file (metres).
double PartLength(const fs::path& file) {
  cad::Application app;
  int errors = 0;
  auto p = std::dynamic_pointer_cast<cad::PartDoc>(app.OpenDoc3(file.string(), 1, false, false, false, true, errors));
  if (!p || !p->body()) return -1;
  double x0, y, z, x1;
  p->body()->GetExtremePoint(-1, 0, 0, x0, y, z);
  p->body()->GetExtremePoint(1, 0, 0, x1, y, z);
  return x1 - x0;
}

long ToolCount(const fs::path& vek) {
  ModeleDocument d;
  d.Charger(vek.string());
  return d.Outils->Count();
}

// Two saves, `save(0)` and `save(1)`, each in a process of its own, released at the same
// moment; every box answered by its default ("Non"). What each child did, in order: 0 saved
// without a box, 1 asked and did not save, 2 saved after a box, 3 neither saved nor asked, 5
// never released. Nothing when a child could not be run or did not end.
std::vector<int> SavesAtOnce(const std::function<bool(int)>& save) {
  int go[2];
  if (::pipe(go) != 0) return {};
  std::vector<pid_t> children;
  for (int k = 0; k < 2; ++k) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(go[1]);
      rt::MsgBoxRecorder boxes;
      char c;
      if (::read(go[0], &c, 1) != 1) ::_exit(5);
      const bool saved = save(k);
      const size_t n = boxes.Count();
      ::_exit(saved && n == 0 ? 0 : !saved && n == 1 ? 1 : saved ? 2 : 3);
    }
    children.push_back(child);
  }
  ::close(go[0]);
  const bool released = ::write(go[1], "go", 2) == 2;
  ::close(go[1]);
  std::vector<int> codes;
  for (pid_t c : children) {
    int status = 0;
    if (c < 0 || ::waitpid(c, &status, 0) != c || !WIFEXITED(status)) return {};
    codes.push_back(WEXITSTATUS(status));
  }
  return released ? codes : std::vector<int>{};
}

// How many of `pids` wait for a flock, as the kernel lists the locks and their waiters.
int WaitingForALock(const std::vector<pid_t>& pids) {
  std::ifstream f("/proc/locks");
  std::string line;
  int n = 0;
  while (std::getline(f, line)) {
    std::istringstream in(line);
    std::string at, arrow, kind, mode, access;
    long pid = 0;
    if (!(in >> at >> arrow) || arrow != "->" || !(in >> kind >> mode >> access >> pid)) continue;
    if (kind == "FLOCK" && std::count(pids.begin(), pids.end(), static_cast<pid_t>(pid))) ++n;
  }
  return n;
}

// Two saves, `save(0)` and `save(1)`, each in a process of its own, lined up at a save lock:
// `lock` is taken here (a third window saving) before they are released, and let go only once
// both are seen waiting for it, so that neither has done anything under the lock when the other
// starts. Each child answers its boxes with `answer`. What each child did, as SavesAtOnce tells
// it, or 4 when it ended while the lock was still held here (it took another lock, or none).
// Nothing when a child could not be run or did not end.
std::vector<int> SavesLinedUpAtALock(host::SaveLock& lock, int answer, const std::function<bool(int)>& save) {
  int go[2];
  if (::pipe(go) != 0) return {};
  std::vector<pid_t> children;
  for (int k = 0; k < 2; ++k) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(go[1]);
      rt::MsgBoxRecorder boxes;
      boxes.Answer(answer);
      char c;
      if (::read(go[0], &c, 1) != 1) ::_exit(5);
      const bool saved = save(k);
      const size_t n = boxes.Count();
      ::_exit(saved && n == 0 ? 0 : !saved && n == 1 ? 1 : saved ? 2 : 3);
    }
    children.push_back(child);
  }
  ::close(go[0]);
  lock.Take();  // after the forks: the children share none of it
  const bool released = ::write(go[1], "go", 2) == 2;
  ::close(go[1]);
  std::vector<int> codes(2, -1);
  while (released && WaitingForALock(children) < 2) {
    bool ended = false;
    for (size_t k = 0; k < 2; ++k) {
      int status = 0;
      if (codes[k] < 0 && ::waitpid(children[k], &status, WNOHANG) == children[k]) {
        codes[k] = 4;
        ended = true;
      }
    }
    if (ended) break;
    ::sched_yield();
  }
  lock.Release();
  for (size_t k = 0; k < 2; ++k) {
    int status = 0;
    if (codes[k] >= 0) continue;
    if (::waitpid(children[k], &status, 0) != children[k] || !WIFEXITED(status)) return {};
    codes[k] = WEXITSTATUS(status);
  }
  return released ? codes : std::vector<int>{};
}

// The moves of the two windows found in an assembly file: "Etau-1" 10 mm along x (the first
// window's), "VEKoutilF1-1" 20 mm along z (the second's).
struct Moves {
  bool first = false, second = false;
};

Moves MovesIn(const fs::path& file) {
  cad::Application app;
  int errors = 0;
  auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(app.OpenDoc3(file.string(), 2, false, false, false, true, errors));
  Moves m;
  if (!a) return m;
  auto etau = a->ComponentByPath("Etau-1"), outil = a->ComponentByPath("VEKoutilF1-1");
  if (etau) m.first = std::fabs(etau->GetXform()[9] - 0.010) < 1e-9;
  if (outil) m.second = std::fabs(outil->GetXform()[11] - 0.020) < 1e-9;
  return m;
}

}  // namespace

// The folder holds "Plaque.sldprt" and "Etau.SLDASM"; the STEP file, in another folder, holds
// parts "plaque", "Bolt", "BOLT", "bolt", names that are no file names, and a sub-assembly
// "ETAU". None of the user's files is touched; each part has a file of its own, beside the
// assembly, that holds that part; the assembly saved and reopened finds them all.
TEST_F(HostTest, InsertingAStepFileReplacesNoFileWhateverTheCaseOfItsNames) {
  const std::string montage = MakeAssembly("Montage", "");
  fs::copy_file(ExamplePath("Etau.SLDASM"), dir / "Etau.SLDASM");
  const std::string plaque = Bytes(dir / "Plaque.sldprt"), etau = Bytes(dir / "Etau.SLDASM");
  fs::create_directories(dir / "autre");
  const std::string longName(230, 'x');
  const std::vector<std::string> parts = {"plaque", "Bolt", "BOLT", "bolt", longName, "../Arbre"};
  stepfix::WriteNamedParts((dir / "autre" / "etau.step").string(), "Ensemble", parts, "ETAU", "Mors");
  NewHost();
  rt::MsgBoxRecorder boxes;
  ASSERT_TRUE(host->Open(montage));
  auto c = host->InsertComponent((dir / "autre" / "etau.step").string());
  ASSERT_TRUE(c) << (boxes.Count() ? boxes.Last().text : "");
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(Bytes(dir / "Plaque.sldprt"), plaque);
  EXPECT_EQ(Bytes(dir / "Etau.SLDASM"), etau);
  EXPECT_EQ(Names(dir / "autre"), std::vector<std::string>{"etau.step"});
  // Each part in its own file, its box (k + 1) x 10 mm long; the vice's name taken twice
  // over, the STEP file's assembly takes the third.
  const std::string cut(200, 'x');
  const std::vector<std::pair<std::string, double>> files = {
      {"plaque-2.sldprt", 0.010}, {"Bolt.sldprt", 0.020},   {"BOLT-2.sldprt", 0.030},
      {"bolt-3.sldprt", 0.040},   {cut + ".sldprt", 0.050}, {"_Arbre.sldprt", 0.060},
      {"Mors.sldprt", 0.005}};
  for (const auto& [name, length] : files) EXPECT_NEAR(PartLength(dir / name), length, 1e-9) << name;
  EXPECT_TRUE(fs::exists(dir / "ETAU-2.SLDASM"));
  EXPECT_EQ(c->path_, (dir / "etau-3.SLDASM").string());
  // The same file again: the same document, nothing more written.
  const auto before = Names(dir);
  ASSERT_TRUE(host->InsertComponent((dir / "autre" / "etau.step").string()));
  EXPECT_EQ(Names(dir), before);

  auto a = host->App()->ActiveDoc();
  ASSERT_TRUE(host->Save(a));
  NewHost();
  auto again = std::dynamic_pointer_cast<cad::AssemblyDoc>(host->Open(montage));
  ASSERT_TRUE(again);
  EXPECT_EQ(host->App()->LastError(), "");
  int resolved = 0;
  for (const auto& k : again->AllComponents()) resolved += k->doc_ != nullptr;
  // Plaque-1, Arbre-1, then twice the STEP assembly: its six parts and the vice with its jaw.
  EXPECT_EQ(resolved, 2 + 2 * (1 + 6 + 2));
}

// "Enregistrer sous" onto "EXEMPLE.sldasm" while "exemple.SLDASM" and "exemple.Vek" exist:
// asked, with both named; "Non" leaves them whole; "Oui" replaces both. A CAM document alone
// under the new name is asked about as well.
TEST_F(HostTest, SaveAsToANameDifferingOnlyByCaseAsksBeforeReplacing) {
  CopyExamples();
  const std::string autre = MakeAssembly("autre", ExamplePath("exemple_tournage.Vek"));
  const std::string asmBefore = Bytes(dir / "exemple.SLDASM"), vekBefore = Bytes(dir / "exemple.Vek");
  const long tools = ToolCount(dir / "exemple.Vek") + 1;
  NewHost();
  rt::MsgBoxRecorder boxes;
  auto doc = host->Open(autre);
  ASSERT_TRUE(doc);
  // One tool more than the document it would replace.
  auto m = host->ContextOf(doc)->Model();
  while (m->Outils->Count() < tools) m->Outils->Add(std::make_shared<ModeleOutil>());
  while (m->Outils->Count() > tools) m->Outils->Remove(1);
  boxes.Answer(rt::vbNo);
  EXPECT_FALSE(host->SaveAs(doc, (dir / "EXEMPLE.sldasm").string()));
  ASSERT_EQ(boxes.Count(), 1u);
  // The question names the files with this system's separators.
  EXPECT_EQ(boxes.Last().text, (dir / "exemple.SLDASM").string() + "\r\n" + (dir / "exemple.Vek").string() +
                                   "\r\nexistent déjà.\r\nLes remplacer ?");
  EXPECT_EQ(boxes.Last().Buttons(), rt::vbYesNo);
  EXPECT_EQ(boxes.Last().DefaultAnswer(), rt::vbNo);
  EXPECT_EQ(boxes.Last().title, "ARDEL");
  EXPECT_EQ(Bytes(dir / "exemple.SLDASM"), asmBefore);
  EXPECT_EQ(Bytes(dir / "exemple.Vek"), vekBefore);
  EXPECT_EQ(doc->GetPathName(), W(autre));

  fs::copy_file(ExamplePath("exemple.Vek"), dir / "Nouveau.VEK");
  boxes.Answer(rt::vbNo);
  EXPECT_FALSE(host->SaveAs(doc, (dir / "nouveau.SLDASM").string()));
  EXPECT_EQ(boxes.Last().text, (dir / "Nouveau.VEK").string() + " existe déjà.\r\nLe remplacer ?");
  EXPECT_FALSE(fs::exists(dir / "nouveau.SLDASM"));

  boxes.Answer(rt::vbYes);
  ASSERT_TRUE(host->SaveAs(doc, (dir / "EXEMPLE.sldasm").string()));
  EXPECT_EQ(doc->GetPathName(), W(dir / "exemple.SLDASM"));
  EXPECT_NE(Bytes(dir / "exemple.SLDASM"), asmBefore);
  EXPECT_EQ(ToolCount(dir / "exemple.Vek"), tools);
  EXPECT_FALSE(fs::exists(dir / "EXEMPLE.sldasm"));
  EXPECT_FALSE(fs::exists(dir / "EXEMPLE.Vek"));
  // Its own files, in another case: nothing asked.
  const size_t asked = boxes.Count();
  ASSERT_TRUE(host->SaveAs(doc, (dir / "Exemple.SLDASM").string()));
  EXPECT_EQ(boxes.Count(), asked);
}

// An assembly whose part file is missing, empty, cut short, not a part, or holds a NULL solid:
// it opens, and one box names the part left out, why, and that the assembly is shown without
// it (before, nothing was said and the part was simply not drawn).
TEST_F(HostTest, APartThatCannotBeReadIsNamedInABoxWhenItsAssemblyOpens) {
  struct Cas {
    const char* nom;
    std::function<void(const fs::path&)> abime;
    const char* pourquoi;
  };
  const Cas cas[] = {
      {"absente", [](const fs::path& p) { fs::remove(p); }, "fichier introuvable"},
      {"vide", [](const fs::path& p) { fs::resize_file(p, 0); }, "fichier non reconnu"},
      {"tronquee", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); }, "fichier endommagé ("},
      {"solide NULL",
       [](const fs::path& p) {
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
         EXPECT_EQ(sqlite3_exec(db, "UPDATE body SET shape = NULL", nullptr, nullptr, nullptr), SQLITE_OK);
         sqlite3_close(db);
       },
       "corps illisible (forme NULL)"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    fs::remove(dir / "Plaque.sldprt");
    const std::string montage = MakeAssembly("Montage", "");
    c.abime(dir / "Plaque.sldprt");
    NewHost();
    rt::MsgBoxRecorder boxes;
    auto doc = host->Open(montage);
    ASSERT_TRUE(doc);
    ASSERT_EQ(boxes.Count(), 1u);
    const std::string attendu = montage + "\r\nPièces illisibles, laissées de côté (l'assemblage est affiché sans elles) :\r\n" +
                                (dir / "Plaque.sldprt").string() + " : " + c.pourquoi;
    EXPECT_EQ(boxes.Last().text.substr(0, attendu.size()), attendu) << boxes.Last().text;
    EXPECT_EQ(boxes.Last().text.find("Arbre"), std::string::npos);
    host->Close(doc);
  }
}

// Two windows (two hosts, as two ardel processes) on one assembly: the first adds a tool and
// saves; the second, saving after it, is asked, naming both files; "Non" keeps the first's
// work, "Oui" replaces it; then the first is asked in turn.
TEST_F(HostTest, ASaveAfterAnotherWindowsSaveAsksBeforeReplacing) {
  CopyExamples();
  const fs::path path = dir / "exemple.SLDASM", vek = dir / "exemple.Vek";
  const long tools = ToolCount(vek);
  NewHost();
  host::Host other;
  rt::MsgBoxRecorder boxes;
  auto a = host->Open(path.string());
  auto b = other.Open(path.string());
  ASSERT_TRUE(a && b);
  auto ma = host->ContextOf(a)->Model();
  auto mb = other.ContextOf(b)->Model();
  ASSERT_TRUE(ma && mb);
  ma->Outils->Add(std::make_shared<ModeleOutil>());
  ma->MiseAJour();
  ASSERT_TRUE(host->Save(a));
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(ToolCount(vek), tools + 1);

  mb->Outils->Remove(1);
  mb->MiseAJour();
  boxes.Answer(rt::vbNo);
  EXPECT_FALSE(other.Save(b));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, path.string() + "\r\n" + vek.string() +
                                   "\r\nont été modifiés depuis leur ouverture (par une autre fenêtre ou un autre "
                                   "programme).\r\nLes remplacer ?");
  EXPECT_EQ(boxes.Last().DefaultAnswer(), rt::vbNo);
  EXPECT_EQ(ToolCount(vek), tools + 1);

  boxes.Answer(rt::vbYes);
  ASSERT_TRUE(other.Save(b));
  EXPECT_EQ(ToolCount(vek), tools - 1);
  // Saved again by the same window: nothing to ask.
  ASSERT_TRUE(other.Save(b));
  EXPECT_EQ(boxes.Count(), 2u);
  // The first window's next save is asked in turn.
  boxes.Answer(rt::vbNo);
  EXPECT_FALSE(host->Save(a));
  EXPECT_EQ(boxes.Count(), 3u);
  EXPECT_EQ(ToolCount(vek), tools - 1);
}

// Two windows (two processes) saving one assembly at the same moment, released together, twelve
// times: one saves without a word, the other is asked and, answering "Non", keeps the first's
// work. Before, the check and the renames were not held together and both saves often passed
// without a box, one edit lost.
TEST_F(HostTest, TwoSavesAtTheSameMomentAskTheSecond) {
  const fs::path path = dir / "exemple.SLDASM", vek = dir / "exemple.Vek";
  for (int run = 0; run < 12; ++run) {
    SCOPED_TRACE(run);
    // Each run from the shipped files: the window that removes a tool may win every run, and
    // the example has fewer tools than runs.
    CopyExamples();
    rt::MsgBoxRecorder closing;  // the parent's own boxes (closing unsaved windows)
    NewHost();
    host::Host other;
    auto a = host->Open(path.string());
    auto b = other.Open(path.string());
    ASSERT_TRUE(a && b);
    host->ContextOf(a)->Model()->Outils->Add(std::make_shared<ModeleOutil>());
    other.ContextOf(b)->Model()->Outils->Remove(1);
    std::vector<int> codes = SavesAtOnce([&](int k) { return k == 0 ? host->Save(a) : other.Save(b); });
    ASSERT_EQ(codes.size(), 2u);
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int>{0, 1})) << "0: saved without a box, 1: asked and kept, 2: saved after a box";
    host->Close(a);
    other.Close(b);
  }
}

// Two windows (two processes) on one assembly, each saving it under one new name at the same
// moment ("Enregistrer sous"), released together, twelve times: one saves without a word, the
// other is asked whether to replace the files the first has just written and, answering "Non",
// keeps them. Before, the check that the name was free and the renames were not held together:
// both often saved without a box, the first's files replaced.
TEST_F(HostTest, TwoSavesAsOntoOneNameAtTheSameMomentAskTheSecond) {
  const fs::path path = dir / "exemple.SLDASM", copie = dir / "copie.SLDASM", vek = dir / "copie.Vek";
  for (int run = 0; run < 12; ++run) {
    SCOPED_TRACE(run);
    CopyExamples();
    fs::remove(copie);
    fs::remove(vek);
    const long tools = ToolCount(dir / "exemple.Vek");
    rt::MsgBoxRecorder closing;  // the parent's own boxes (closing unsaved windows)
    NewHost();
    host::Host other;
    auto a = host->Open(path.string());
    auto b = other.Open(path.string());
    ASSERT_TRUE(a && b);
    // The two windows' work told apart by their tools.
    host->ContextOf(a)->Model()->Outils->Add(std::make_shared<ModeleOutil>());
    other.ContextOf(b)->Model()->Outils->Remove(1);
    std::vector<int> codes = SavesAtOnce([&](int k) { return k == 0 ? host->SaveAs(a, copie.string()) : other.SaveAs(b, copie.string()); });
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(std::min(codes[0], codes[1]), 0) << "0: saved without a box, 1: asked and kept, 2: saved after a box";
    EXPECT_EQ(std::max(codes[0], codes[1]), 1) << "0: saved without a box, 1: asked and kept, 2: saved after a box";
    // The files are the window's that saved without a word.
    if (codes[0] == 0 || codes[1] == 0) EXPECT_EQ(ToolCount(vek), codes[0] == 0 ? tools + 1 : tools - 1);
    host->Close(a);
    other.Close(b);
  }
}

// Two windows (two processes) on the example, the first moving the vice, the second the tool,
// each saving under a name that differs from the other's only by case ("Copie.SLDASM",
// "COPIE.sldasm") at the same moment, twenty times, the second's box answered "Non" and "Oui"
// in turn. Both line up at the save lock that a third spelling ("cOPIE.sldASM") takes, so that
// neither has matched the name to a file before the other starts. Every run: one saves without
// a word; the other finds its files, is asked, and keeps them ("Non") or replaces them ("Oui");
// one assembly and one CAM document under that name, both of the window whose files stand.
// Before, the name was matched to a file before the lock was taken: both saved without a box,
// under two spellings, and one window's move was lost to whoever opens the name.
TEST_F(HostTest, TwoSavesAsOntoNamesDifferingByCaseAtTheSameMomentAskTheSecond) {
  const fs::path path = dir / "exemple.SLDASM";
  const fs::path names[2] = {dir / "Copie.SLDASM", dir / "COPIE.sldasm"};
  for (int run = 0; run < 20; ++run) {
    SCOPED_TRACE(run);
    const int answer = run % 2 ? rt::vbYes : rt::vbNo;
    CopyExamples();
    for (const auto& e : fs::directory_iterator(dir))
      if (rt::SameNameIgnoringCase(e.path().stem().string(), "copie")) fs::remove(e.path());
    const long tools = ToolCount(dir / "exemple.Vek");
    rt::MsgBoxRecorder closing;  // the parent's own boxes (closing unsaved windows)
    NewHost();
    host::Host other;
    auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(host->Open(path.string()));
    auto b = std::dynamic_pointer_cast<cad::AssemblyDoc>(other.Open(path.string()));
    ASSERT_TRUE(a && b);
    auto etau = a->ComponentByPath("Etau-1"), outil = b->ComponentByPath("VEKoutilF1-1");
    ASSERT_TRUE(etau && outil);
    std::vector<double> x = etau->GetXform();
    x[9] = 0.010;
    ASSERT_TRUE(etau->SetXform(x));
    x = outil->GetXform();
    x[11] = 0.020;
    ASSERT_TRUE(outil->SetXform(x));
    // The CAM documents told apart too: a tool more, a tool less.
    host->ContextOf(a)->Model()->Outils->Add(std::make_shared<ModeleOutil>());
    other.ContextOf(b)->Model()->Outils->Remove(1);

    host::SaveLock third((dir / "cOPIE.sldASM").string());
    const std::vector<int> codes = SavesLinedUpAtALock(third, answer, [&](int k) {
      return k == 0 ? host->SaveAs(a, names[0].string()) : other.SaveAs(b, names[1].string());
    });
    ASSERT_EQ(codes.size(), 2u);
    const int asked = answer == rt::vbNo ? 1 : 2;
    std::vector<int> sorted = codes;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, asked}))
        << "0: saved without a box, 1: asked and kept, 2: asked and replaced, 4: saved while another window "
           "held the name's lock";
    // One assembly and one CAM document under the name, in the spelling of the first to save.
    std::vector<std::string> assemblies, documents;
    for (const auto& n : Names(dir)) {
      if (!rt::SameNameIgnoringCase(fs::path(n).stem().string(), "copie")) continue;
      (rt::SameNameIgnoringCase(fs::path(n).extension().string(), ".sldasm") ? assemblies : documents).push_back(n);
    }
    ASSERT_EQ(assemblies.size(), 1u) << ::testing::PrintToString(assemblies);
    ASSERT_EQ(documents.size(), 1u) << ::testing::PrintToString(documents);
    if (sorted == std::vector<int>{0, asked}) {
      const int first = codes[0] == 0 ? 0 : 1;
      EXPECT_EQ(assemblies[0], names[first].filename().string());
      // Both files of the window whose save stands: the first's when the second kept them.
      const int stands = answer == rt::vbNo ? first : 1 - first;
      const Moves m = MovesIn(dir / assemblies[0]);
      EXPECT_EQ(m.first, stands == 0);
      EXPECT_EQ(m.second, stands == 1);
      EXPECT_EQ(ToolCount(dir / documents[0]), stands == 0 ? tools + 1 : tools - 1);
    }
    host->Close(a);
    other.Close(b);
  }
}

// The assembly and its CAM document on a disk with room for the assembly alone: the save fails
// with a box, and neither file changes, nor is any temporary left; with room again, both are
// saved. A small file system of its own (tmpfs) when one can be mounted, else a limit on the
// size of the files this process writes: both fail writes as a full disk does.
TEST_F(HostTest, TheAssemblyAndItsCamDocumentAreSavedTogetherOrNotAtAll) {
  const fs::path disk = dir / "disque";
  fs::create_directories(disk);
  const bool mounted = ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=4m") == 0;
  struct Unmount {
    fs::path p;
    bool on;
    ~Unmount() {
      if (on) ::umount2(p.c_str(), MNT_DETACH);
    }
  } unmount{disk, mounted};
  for (const auto& e : fs::directory_iterator(std::string(ARDEL_SOURCE_DIR) + "/examples")) {
    const std::string ext = e.path().extension().string();
    if (ext == ".sldprt" || ext == ".SLDASM") fs::copy_file(e.path(), disk / e.path().filename());
  }
  fs::copy_file(ExamplePath("exemple.Vek"), disk / "exemple.Vek");
  const fs::path path = disk / "exemple.SLDASM", vek = disk / "exemple.Vek";
  const long tools = ToolCount(vek);
  NewHost();
  rt::MsgBoxRecorder boxes;
  auto doc = std::dynamic_pointer_cast<cad::AssemblyDoc>(host->Open(path.string()));
  ASSERT_TRUE(doc);
  auto m = host->ContextOf(doc)->Model();
  ASSERT_TRUE(m);
  m->Outils->Add(std::make_shared<ModeleOutil>());
  m->MiseAJour();
  doc->SetCustomProperty("Client", "Atelier");
  doc->SetSaveFlag();
  const std::string asmBefore = Bytes(path), vekBefore = Bytes(vek);
  ASSERT_GT(vekBefore.size(), asmBefore.size() + 65536);
  const auto before = Names(disk);

  // Room for a copy of the assembly and its journal, not for the CAM document.
  const std::uintmax_t room = asmBefore.size() + 65536;
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  const rlimit previous = limit;
  const fs::path filler = disk / "remplissage";
  if (mounted) {
    std::FILE* f = std::fopen(filler.c_str(), "wb");
    ASSERT_TRUE(f);
    const std::string block(4096, 'r');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
    fs::resize_file(filler, fs::file_size(filler) - room);
  } else {
    ::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = room;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  EXPECT_FALSE(host->Save(doc));
  if (!mounted) ::setrlimit(RLIMIT_FSIZE, &previous);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().Icon(), rt::vbCritical);
  EXPECT_EQ(Bytes(path), asmBefore);
  EXPECT_EQ(Bytes(vek), vekBefore);
  std::error_code ec;
  fs::remove(filler, ec);
  EXPECT_EQ(Names(disk), before);

  ASSERT_TRUE(host->Save(doc)) << boxes.Last().text;
  EXPECT_NE(Bytes(path), asmBefore);
  EXPECT_EQ(ToolCount(vek), tools + 1);
  NewHost();
  auto again = host->Open(path.string());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetCustomProperty("Client"), "Atelier");
}
