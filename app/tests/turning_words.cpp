/*
 * Replays a turning program block by block and lists where its words disagree with the document's
 * operations. Check looks up each operation header comment in a map built from the document, opens
 * a row for it, then fills that row from the blocks that follow. Feed mode, compensation, motion
 * mode and position carry over from block to block and across operations, so blocks must be read
 * in program order.
 */
#include "app/tests/turning_words.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <system_error>

#include "nccode/Codage.h"
#include "runtime/textfile.h"

namespace turning_words {

namespace {

// Value of the word (letter) of a block, outside its comment, if it has one.
bool Word(const std::string& block, char letter, double& v) {
  // Cutting at the first parenthesis keeps letters inside a comment from being read as words.
  const std::string b = block.substr(0, block.find('('));
  for (size_t i = 0; i < b.size(); ++i) {
    if (b[i] != letter || (i > 0 && b[i - 1] != ' ')) continue;
    // from_chars keeps the point whatever the locale; a word's own '+' is skipped.
    const char* start = b.c_str() + i + 1;
    if (*start == '+') ++start;
    // On a failed conversion from_chars leaves v as it was and the scan goes on, so callers may
    // preload v with a fallback.
    if (std::from_chars(start, b.c_str() + b.size(), v).ec == std::errc()) return true;
  }
  return false;
}

bool Has(const std::string& block, const char* g) {
  // The added space lets the last word match too; with a space on both sides, G4 is not found in
  // G41.
  const std::string b = block.substr(0, block.find('(')) + " ";
  return b.find(std::string(" ") + g + " ") != std::string::npos;
}

double ThreadAngle(const std::string& type) {
  if (type == "G") return 55;
  if (type == "T" || type == "R") return 30;
  return 60;
}

bool Grooving(int t) { return t == 103 || t == 112 || t == 113 || (t >= 120 && t <= 124); }

}  // namespace

std::vector<std::string> Check(const ModeleDocument& d, const std::filesystem::path& program,
                               double barDiameter, std::vector<Operation>* table) {
  std::vector<std::string> faults;
  // Keyed by the exact header text the program writes; the pointers stay owned by the document. If
  // two operations give the same key, the later one wins.
  std::map<std::string, const ModeleOperation*> ops;
  for (const auto& op : *d.Operations)
    if (op) ops["(OPERATION " + Majuscules(op->NomEU + " " + op->NomOper) + ")"] = op.get();

  std::vector<Operation> rows;
  const ModeleOperation* op = nullptr;
  bool g99 = false, compensation = false, rapid = true;
  double x = 0, z = 0;
  bool g76First = true;
  // Judges the last row once its blocks are all read. It sees op by reference, so it must run
  // before a new header changes op, and once more after the loop.
  auto close = [&] {
    if (!op || rows.empty()) return;
    const Operation& r = rows.back();
    if (r.type != 100 && r.feed < 0) faults.push_back(r.name + ": no feed of its own");
    if (r.type == 130 && r.angle < 0) faults.push_back(r.name + ": no G76 angle");
  };
  for (std::string b : rt::ReadLines(program)) {
    // A carriage return left at the end would hide the block's last word from Has.
    if (!b.empty() && b.back() == '\r') b.pop_back();
    if (const auto p = b.find("(OPERATION "); p != std::string::npos) {
      close();
      const std::string key = b.substr(p, b.find(')', p) - p + 1);
      auto it = ops.find(key);
      op = it == ops.end() ? nullptr : it->second;
      if (!op) faults.push_back("an operation the document does not hold: " + b);
      Operation r;
      r.name = key;
      if (op) {
        r.type = op->Typoper;
        // For type 130 the expected feed is the lead: pitch 1.5 with 2 starts gives 3, and a start
        // count of 0 counts as 1.
        r.expected = op->Typoper == 130 ? op->Pas * std::max<short>(op->UsineGorge, 1) : op->Fz;
      }
      rows.push_back(r);
      g76First = true;
    }
    double v;
    if (Has(b, "G98")) g99 = false;
    if (Has(b, "G99")) g99 = true;
    if (Has(b, "G41") || Has(b, "G42")) compensation = true;
    if (Has(b, "G40")) compensation = false;
    if (compensation && Word(b, 'T', v)) faults.push_back("a tool call under radius compensation: " + b);
    for (int g = 0; g <= 3; ++g)
      if (Has(b, ("G" + std::to_string(g)).c_str())) rapid = g == 0;
    if (Word(b, 'F', v)) {
      if (!g99) faults.push_back("a feed written outside G99: " + b);
      // The negative feed marks a row with no F yet, so only the first F is compared; later ones
      // are checked for G99 alone.
      if (!rows.empty() && rows.back().feed < 0) {
        Operation& r = rows.back();
        r.feed = v;
        if (std::fabs(v - r.expected) > 0.0005)
          faults.push_back(r.name + ": F" + std::to_string(v) + " where its feed per turn is " +
                           std::to_string(r.expected) + ": " + b);
      }
    }
    if (Has(b, "G76") && g76First && Word(b, 'P', v) && !rows.empty() && op) {
      g76First = false;
      Operation& r = rows.back();
      // The angle is the last two digits of P: P010060 reads as 10060, which leaves 60.
      r.angle = std::fmod(std::round(v), 100);
      if (r.angle != ThreadAngle(op->TypeFilet))
        faults.push_back(r.name + ": G76 angle " + std::to_string(static_cast<int>(r.angle)) + " for a thread of " +
                         std::to_string(static_cast<int>(ThreadAngle(op->TypeFilet))) + " degrees: " + b);
    }
    // A block without X or Z keeps the last position. With a bar of 20 and a clearance of 1, a
    // rapid in Z needs X of at least 21.999.
    double xc = x, zc = z;
    const bool mx = Word(b, 'X', xc), mz = Word(b, 'Z', zc);
    // Skipping here also leaves x and z unchanged, so the next block is compared with the position
    // before the cycle.
    if (b.find(" G7") != std::string::npos) continue;  // cycles: their own words
    // A grooving tool moving along the axis at rapid must stand above the material and its
    // clearance, not on the bar.
    if (op && Grooving(op->Typoper) && rapid && mz && std::fabs(zc - z) > 1e-6 && zc < 0 &&
        xc < barDiameter + 2 * op->GardeAccoste - 0.001)
      faults.push_back(rows.back().name + ": a rapid along the axis at X" + std::to_string(xc) +
                       ", below the bar's Ø" + std::to_string(barDiameter) + " and its clearance: " + b);
    if (mx) x = xc;
    if (mz) z = zc;
  }
  close();
  if (table) *table = rows;
  return faults;
}

}  // namespace turning_words
