// Every reader over the committed corpus of damaged files: each file is refused with the message
// that names its fault, or loaded whole (the summary says what was loaded). Never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "fuzz/readers.h"

namespace {

namespace fs = std::filesystem;

struct Entry {
  std::string reader, file, outcome, text;  // outcome: "refus" or "charge"
};

// corpus/attendu.txt: reader, file, outcome and the text the message holds, separated by tabs;
// '#' starts a comment line.
std::vector<Entry> Manifest() {
  std::ifstream in(fs::path(ARDEL_FUZZ_CORPUS) / "attendu.txt");
  std::vector<Entry> out;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::istringstream s(line);
    for (std::string x; std::getline(s, x, '\t');) f.push_back(x);
    EXPECT_EQ(f.size(), 4u) << line;
    if (f.size() == 4) out.push_back({f[0], f[1], f[2], f[3]});
  }
  return out;
}

TEST(FuzzCorpus, EveryDamagedFileIsRefusedWithItsFaultOrLoadedWhole) {
  const auto entries = Manifest();
  ASSERT_GE(entries.size(), 20u);
  std::set<std::string> readers;
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.reader + " " + e.file);
    const fs::path file = fs::path(ARDEL_FUZZ_CORPUS) / e.file;
    ASSERT_TRUE(fs::exists(file));
    const fuzz::Outcome o = fuzz::Load(e.reader, file.string());
    EXPECT_EQ(o.loaded, e.outcome == "charge") << o.message;
    EXPECT_NE(o.message.find(e.text), std::string::npos) << o.message;
    // The refusal names the file.
    if (!o.loaded)
      EXPECT_NE(o.message.find(file.filename().string()), std::string::npos) << o.message;
    readers.insert(e.reader);
  }
  // Every reader of the driver has files in the corpus.
  for (const auto& r : fuzz::Readers()) EXPECT_TRUE(readers.count(r)) << r;
}

}  // namespace
