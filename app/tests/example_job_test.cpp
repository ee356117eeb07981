// The main job on the bundled milling example: every operation gets a valid toolpath, the
// program is written, and an RS274/NGC interpreter (rs274, when installed) runs it to the end
// with every interpreted feed move ending on the toolpath (lines, arcs and helices of its
// records) within 0.001 mm. The intermediate
// pecks of a canned peck cycle are the controller's own (it steps from the R plane); only the
// cycle's final depth is the toolpath's.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// Every toolpath of the document as polylines in millimetres: lines as they are, arcs (kinds 1
// and -1) and helices (kind 7: centre, pitch in the height value) sampled finely enough that
// the chords stay within a micrometre of the curve.
using Polyline = std::vector<Point3>;

void SampleArc(Polyline& out, const Point3& a, const Point3& b, const Point3& c, int sense,
               double turns) {
  const double r = std::hypot(a.x - c.x, a.y - c.y);
  const double a0 = std::atan2(a.y - c.y, a.x - c.x);
  double sweep;
  if (turns > 0) {
    sweep = sense * 2 * M_PI * turns;
  } else {
    double a1 = std::atan2(b.y - c.y, b.x - c.x);
    sweep = a1 - a0;
    if (sense > 0 && sweep <= 1e-12) sweep += 2 * M_PI;
    if (sense < 0 && sweep >= -1e-12) sweep -= 2 * M_PI;
  }
  const int n = std::max(2, static_cast<int>(std::fabs(sweep) / (0.25 * M_PI / 180)));
  for (int k = 1; k <= n; ++k) {
    const double t = static_cast<double>(k) / n;
    out.push_back({c.x + r * std::cos(a0 + t * sweep), c.y + r * std::sin(a0 + t * sweep),
                   a.z + t * (b.z - a.z)});
  }
}

std::vector<Polyline> ToolpathPolylines(const ModeleDocument& d) {
  std::vector<Polyline> paths;
  for (const auto& op : *d.Operations)
    for (const auto& col : {op->colTrajet, op->colTrajet2}) {
      const auto& v = col->raw();
      auto P = [&](size_t i) { return Point3{v[i + 1] * 1000, v[i + 2] * 1000, v[i + 3] * 1000}; };
      for (size_t i = 0; i + 7 < v.size(); i += 8) {
        if (v[i] <= -2) {  // a marker opens a new path
          paths.emplace_back();
          continue;
        }
        if (paths.empty()) paths.emplace_back();
        const Point3 a = P(i);
        const bool next = i + 15 < v.size() && (v[i + 8] >= -1);
        if (paths.back().empty()) paths.back().push_back(a);
        if (!next) continue;
        const Point3 b = P(i + 8), c{v[i + 5] * 1000, v[i + 6] * 1000, a.z};
        if (v[i] == 1 || v[i] == -1) {
          SampleArc(paths.back(), a, b, c, v[i] > 0 ? 1 : -1, 0);
        } else if (v[i] == 7 && v[i + 4] > 0) {
          // A helix: either sense, as many turns as the drop makes at its pitch.
          Polyline other = {a};
          const double turns = std::fabs(a.z - b.z) / (v[i + 4] * 1000);
          SampleArc(paths.back(), a, b, c, 1, turns);
          SampleArc(other, a, b, c, -1, turns);
          paths.push_back(other);
          paths.emplace_back(Polyline{b});
          continue;
        }
        paths.back().push_back(b);
      }
    }
  return paths;
}

double SegmentDistance(const Point3& p, const Point3& a, const Point3& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  const double l2 = dx * dx + dy * dy + dz * dz;
  double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy, p.z - a.z - t * dz);
}

double DistanceToToolpath(const std::vector<Polyline>& paths, const Point3& p) {
  double best = 1e300;
  for (const auto& path : paths) {
    if (path.size() == 1) best = std::min(best, SegmentDistance(p, path[0], path[0]));
    for (size_t i = 1; i < path.size(); ++i) best = std::min(best, SegmentDistance(p, path[i - 1], path[i]));
  }
  return best;
}

// Runs a program in the folder of its output, which is also its home: rs274 keeps its tool
// table in a file mapped from the home folder, so two runs side by side must not share one.
int RunProgram(const std::vector<std::string>& args, const fs::path& out) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(out.parent_path().c_str()) != 0) _exit(126);
    setenv("HOME", out.parent_path().c_str(), 1);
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

  const auto paths = ToolpathPolylines(*d);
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
  int moves = 0, arcs = 0;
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
      ++arcs;
    } else {
      continue;
    }
    ++moves;
    EXPECT_LE(DistanceToToolpath(paths, p), 0.001) << line;
  }
  EXPECT_GT(moves, 50);
  EXPECT_GT(arcs, 8);  // rounded corners of the contour and pocket, helical plunges
  EXPECT_NE(rt::ReadTextFile(canon).find("PROGRAM_END"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
