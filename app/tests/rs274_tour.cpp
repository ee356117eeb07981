/*
 * Rewrites a turning programme into blocks for rs274, then reads the interpreter's canonical
 * output back as motions and points. VersLinuxCnc() serves before rs274 runs and LireCanon() after
 * it; running it is the caller's business. Each motion starts where the one before it ended, so
 * the list forms one path, which Echantillons() samples motion by motion.
 */
#include "app/tests/rs274_tour.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "runtime/numtext.h"
#include "runtime/textfile.h"

namespace {

// A number of the interpreter's output, read with a point whatever the test's locale.
double Lu(const std::string& t) {
  double v = 0;
  if (!rt::ParseNumber(t, v)) throw std::invalid_argument("not a number: " + t);
  return v;
}

}  // namespace

namespace rs274_tour {

std::string VersLinuxCnc(const std::filesystem::path& programme) {
  std::ostringstream out;
  bool home = false;
  for (std::string b : rt::ReadLines(programme)) {
    if (b == "%" || (!b.empty() && b[0] == 'O')) continue;
    // Cut at the first bracket, so that a code named in a remark neither drops the block nor gets
    // rewritten.
    const std::string mots = b.substr(0, b.find('('));
    if (mots.find("G50") != std::string::npos || mots.find("G71") != std::string::npos ||
        mots.find("G74") != std::string::npos || mots.find("G75") != std::string::npos ||
        mots.find("G76") != std::string::npos)
      continue;
    std::string l = std::regex_replace(mots, std::regex("G99"), "G95 G7");
    l = std::regex_replace(l, std::regex("G96 "), "");
    // The lathe's dwell gives its seconds by U; LinuxCNC's by P.
    l = std::regex_replace(l, std::regex("G4 U"), "G4 P");
    l = std::regex_replace(l, std::regex("T(\\d\\d)\\d\\d"), "T$1 M6");
    // Needs the line above first: T0101 has become T01 M6 there and loses its zero here, while
    // T1212 stays at T12 M6.
    l = std::regex_replace(l, std::regex("T0(\\d) M6"), "T$1 M6");
    out << l << "\n";
    // The move home waits for the first block with G7, so that its X400 is read as a diameter, 200
    // in radius.
    if (!home && l.find("G7") != std::string::npos) {
      out << "G0 X400 Z200\n";
      home = true;
    }
  }
  return out.str();
}

std::vector<Mouvement> LireCanon(const std::filesystem::path& canon) {
  static const std::regex droit(R"((STRAIGHT_FEED|STRAIGHT_TRAVERSE)\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+),)");
  // In the XZ plane an arc's first coordinates are Z, its second X.
  static const std::regex arc(R"(ARC_FEED\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+), ([-0-9.]+), (-?\d+),)");
  std::vector<Mouvement> out;
  // The canonical calls give end points only; the start is the last end kept, or 0, 0 for the
  // first motion.
  double r = 0, z = 0;
  for (const std::string& l : rt::ReadLines(canon)) {
    std::smatch m;
    Mouvement mo;
    mo.r0 = r, mo.z0 = z, mo.ligne = l;
    if (std::regex_search(l, m, droit)) {
      mo.rapide = m[1] == "STRAIGHT_TRAVERSE";
      mo.r1 = Lu(m[2]);
      mo.z1 = Lu(m[4]);
    } else if (std::regex_search(l, m, arc)) {
      mo.arc = true;
      mo.z1 = Lu(m[1]);
      mo.r1 = Lu(m[2]);
      mo.zc = Lu(m[3]);
      mo.rc = Lu(m[4]);
      mo.sens = std::stoi(m[5]);
    } else {
      continue;
    }
    r = mo.r1, z = mo.z1;
    out.push_back(mo);
  }
  return out;
}

std::vector<std::array<double, 2>> Echantillons(const Mouvement& m) {
  std::vector<std::array<double, 2>> p;
  if (!m.arc) {
    // At least one step, with k going up to n itself: both ends are in, and a motion of no length
    // gives its point twice.
    const int n = std::max(1, static_cast<int>(std::hypot(m.r1 - m.r0, m.z1 - m.z0) / 0.02));
    for (int k = 0; k <= n; ++k) p.push_back({m.r0 + (m.r1 - m.r0) * k / n, m.z0 + (m.z1 - m.z0) * k / n});
    return p;
  }
  // Counter-clockwise for a positive sense, in (Z, X) as the XZ plane turns.
  const double a0 = std::atan2(m.r0 - m.rc, m.z0 - m.zc), a1 = std::atan2(m.r1 - m.rc, m.z1 - m.zc);
  const double R = std::hypot(m.r0 - m.rc, m.z0 - m.zc);
  // The plain difference ignores the way round: from 170 to -170 degrees it is -340, which a
  // positive sense turns into 20. Equal angles become a full circle, not an empty arc.
  double da = a1 - a0;
  if (m.sens > 0 && da <= 0) da += 2 * M_PI;
  if (m.sens < 0 && da >= 0) da -= 2 * M_PI;
  const int n = std::max(4, static_cast<int>(std::fabs(da) * R / 0.02));
  for (int k = 0; k <= n; ++k) {
    const double a = a0 + da * k / n;
    p.push_back({m.rc + R * std::sin(a), m.zc + R * std::cos(a)});
  }
  return p;
}

}  // namespace rs274_tour
