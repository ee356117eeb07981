// The main job on the bundled milling example: every operation gets a valid toolpath, the
// program is written, and an RS274/NGC interpreter (rs274, when installed) runs it to the end
// with every interpreted feed move ending on the toolpath within 0.001 mm. The intermediate
// pecks of a canned peck cycle are the controller's own (it steps from the R plane); only the
// cycle's final depth is the toolpath's.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "app/job.h"
#include "runtime/errors.h"
#include "runtime/textfile.h"

namespace fs = std::filesystem;

namespace {

struct Point3 {
  double x, y, z;
};

// Vertices of every toolpath of the document, in millimetres.
std::vector<Point3> ToolpathVertices(const ModeleDocument& d) {
  std::vector<Point3> pts;
  for (const auto& op : *d.Operations)
    for (const auto& col : {op->colTrajet, op->colTrajet2}) {
      const auto& v = col->raw();
      for (size_t i = 0; i + 7 < v.size(); i += 8)
        if (v[i] >= -1) pts.push_back({v[i + 1] * 1000, v[i + 2] * 1000, v[i + 3] * 1000});
    }
  return pts;
}

double Nearest(const std::vector<Point3>& pts, const Point3& p) {
  double best = 1e300;
  for (const auto& q : pts)
    best = std::min(best, std::hypot(p.x - q.x, p.y - q.y, p.z - q.z));
  return best;
}

int RunProgram(const std::vector<std::string>& args, const fs::path& out) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::freopen("/dev/null", "r", stdin);
    std::freopen(out.c_str(), "w", stdout);
    std::freopen(out.c_str(), "a", stderr);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ExampleJob, MillingProgramRunsOnTheToolpath) {
  const fs::path dir = fs::temp_directory_path() / ("ardel_job_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto d = std::make_shared<ModeleDocument>();
  d->Charger(std::string(ARDEL_SOURCE_DIR) + "/examples/exemple.ardel");
  app::Messages messages;
  app::Recalculer(*d, messages);
  for (const auto& op : *d->Operations) EXPECT_EQ(op->Etat, 0) << op->NomOper;
  app::Coder(d, dir, "exemple", messages);
  for (const auto& m : messages.Prendre()) ADD_FAILURE() << m;
  const fs::path program = dir / "PLAQUE.ngc";
  ASSERT_TRUE(fs::exists(program));

  const char* rs274 = "/usr/bin/rs274";
  if (!fs::exists(rs274)) GTEST_SKIP() << "rs274 (linuxcnc-uspace) is not installed";
  // Tools of radius 0: the interpreted moves are the programmed ones, compensation included.
  {
    std::ofstream table(dir / "outils.tbl");
    for (int t = 1; t <= 9; ++t) table << "T" << t << " P" << t << " Z0 D0 ;\n";
  }
  const fs::path canon = dir / "canon.txt", log = dir / "rs274.txt";
  const int rc = RunProgram({rs274, "-t", (dir / "outils.tbl").string(), "-g", program.string(), canon.string()}, log);
  EXPECT_EQ(rc, 0) << rt::ReadTextFile(log);

  const auto vertices = ToolpathVertices(*d);
  const std::regex feed(R"(STRAIGHT_FEED\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+),)");
  const std::regex arc(R"(ARC_FEED\(([-0-9.]+), ([-0-9.]+), [-0-9.]+, [-0-9.]+, -?\d+, ([-0-9.]+),)");
  // Blocks of canned peck cycles, and the last feed line of each in the interpreter's output.
  std::set<std::string> peckBlocks;
  const std::regex blockNumber(R"(^(N\d+) .*G(73|83) )");
  for (const auto& line : rt::ReadLines(program)) {
    std::smatch m;
    if (std::regex_search(line, m, blockNumber)) peckBlocks.insert(m[1]);
  }
  const auto lines = rt::ReadLines(canon);
  const std::regex canonBlock(R"(^\s*\d+ (N\d+) )");
  auto BlockOf = [&](const std::string& line) {
    std::smatch m;
    return std::regex_search(line, m, canonBlock) ? std::string(m[1]) : std::string();
  };
  int moves = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string block = BlockOf(line);
    if (peckBlocks.count(block) && line.find("STRAIGHT_FEED") != std::string::npos) {
      bool lastFeed = true;
      for (size_t j = i + 1; j < lines.size() && BlockOf(lines[j]) == block; ++j)
        if (lines[j].find("STRAIGHT_FEED") != std::string::npos) lastFeed = false;
      if (!lastFeed) continue;
    }
    std::smatch m;
    Point3 p;
    if (std::regex_search(line, m, feed)) {
      p = {std::stod(m[1]), std::stod(m[2]), std::stod(m[3])};
    } else if (std::regex_search(line, m, arc)) {
      p = {std::stod(m[1]), std::stod(m[2]), std::stod(m[3])};
    } else {
      continue;
    }
    ++moves;
    EXPECT_LE(Nearest(vertices, p), 0.001) << line;
  }
  EXPECT_GT(moves, 50);
  EXPECT_NE(rt::ReadTextFile(canon).find("PROGRAM_END"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
