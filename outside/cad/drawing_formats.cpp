// Readers of the sheet-format files ("*.Slddrt") and symbol files ("*.Sldsym"): our own UTF-8
// text formats, described in data/User/Mirel/README.md and data/Mirel/Outil/README.md.
#include <charconv>
#include <cmath>
#include <filesystem>

#include "cad/drawing_internal.h"
#include "runtime/errors.h"
#include "runtime/textfile.h"

namespace cad {

namespace {

// Error number of a sheet-format or symbol file that is not what it should be.
constexpr int kBadFileFormat = 321;

[[noreturn]] void Fault(const std::string& path, int line, const std::string& why) {
  std::string where = path;
  if (line > 0) where += ", ligne " + std::to_string(line);
  rt::Raise(kBadFileFormat, where + " : " + why);
}

// Words of a line: blanks separate them; a word in double quotes may hold blanks, and a
// doubled quote inside it stands for one quote. False when a quote is not closed.
bool Words(const std::string& line, std::vector<std::string>& out) {
  out.clear();
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    std::string w;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            w += '"';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        w += line[i++];
      }
      if (!closed) return false;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') w += line[i++];
    }
    out.push_back(w);
  }
  return true;
}

double Number(const std::string& path, int line, const std::string& w) {
  // A point as decimal separator whatever the machine's locale.
  double v = 0;
  const char* b = w.data() + (!w.empty() && w[0] == '+' ? 1 : 0);
  const auto r = std::from_chars(b, w.data() + w.size(), v);
  if (w.empty() || r.ec != std::errc() || r.ptr != w.data() + w.size() || !std::isfinite(v))
    Fault(path, line, "nombre attendu : " + w);
  return v;
}

// Lines of the file with their numbers, comments and blank lines left out; the first must be
// the kind's header with version 1.
std::vector<std::pair<int, std::vector<std::string>>> ReadRecords(const std::string& path, const std::string& kind) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    rt::Raise(rt::errFileNotFound, path + " : fichier introuvable");
  std::vector<std::string> lines;
  try {
    lines = rt::ReadLines(path);
  } catch (const rt::RuntimeError& e) {
    Fault(path, 0, e.Description);
  }
  std::vector<std::pair<int, std::vector<std::string>>> out;
  bool header = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    std::vector<std::string> w;
    if (!Words(lines[i], w)) Fault(path, n, "guillemet non fermé");
    if (w.empty() || w[0][0] == '#') continue;
    if (!header) {
      if (w[0] != kind) Fault(path, n, "ce n'est pas un fichier " + kind);
      if (w.size() != 2 || w[1] != "1") Fault(path, n, "version non reconnue");
      header = true;
      continue;
    }
    out.emplace_back(n, std::move(w));
  }
  if (!header) Fault(path, 0, "fichier vide, " + kind + " attendu");
  return out;
}

void Expect(const std::string& path, int line, const std::vector<std::string>& w, size_t n) {
  if (w.size() != n) Fault(path, line, w[0] + " : " + std::to_string(n - 1) + " valeurs attendues");
}

}  // namespace

DrSheetFormat ReadSheetFormat(const std::string& path) {
  DrSheetFormat f;
  bool paper = false;
  for (const auto& [n, w] : ReadRecords(path, "SLDDRT")) {
    if (w[0] == "PAPER") {
      Expect(path, n, w, 3);
      f.width = Number(path, n, w[1]) / 1000;
      f.height = Number(path, n, w[2]) / 1000;
      if (!(f.width > 0) || !(f.height > 0)) Fault(path, n, "format de papier non valide");
      paper = true;
    } else if (w[0] == "LINE") {
      Expect(path, n, w, 5);
      for (int k = 1; k <= 4; ++k) f.lines.push_back(Number(path, n, w[k]) / 1000);
    } else if (w[0] == "NOTE") {
      Expect(path, n, w, 6);
      DrFormatNote note;
      note.x = Number(path, n, w[1]) / 1000;
      note.y = Number(path, n, w[2]) / 1000;
      note.height = Number(path, n, w[3]) / 1000;
      if (!(note.height > 0)) Fault(path, n, "hauteur de texte non valide");
      note.name = w[4];
      note.text = w[5];
      f.notes.push_back(note);
    } else {
      Fault(path, n, "enregistrement inconnu : " + w[0]);
    }
  }
  if (!paper) Fault(path, 0, "PAPER manquant");
  return f;
}

std::shared_ptr<DrBlockData> ReadSymbol(const std::string& path) {
  auto b = std::make_shared<DrBlockData>();
  b->path = path;
  for (const auto& [n, w] : ReadRecords(path, "SLDSYM")) {
    DrSegmentData g;
    if (w[0] == "LINE") {
      Expect(path, n, w, 5);
      g.type = 0;
      g.x0 = Number(path, n, w[1]), g.y0 = Number(path, n, w[2]);
      g.x1 = Number(path, n, w[3]), g.y1 = Number(path, n, w[4]);
      b->segments.push_back(g);
    } else if (w[0] == "ARC") {
      Expect(path, n, w, 7);
      g.type = 1;
      g.cx = Number(path, n, w[1]), g.cy = Number(path, n, w[2]);
      g.x0 = Number(path, n, w[3]), g.y0 = Number(path, n, w[4]);
      g.x1 = Number(path, n, w[5]), g.y1 = Number(path, n, w[6]);
      g.r = std::hypot(g.x0 - g.cx, g.y0 - g.cy);
      if (!(g.r > 0)) Fault(path, n, "rayon nul");
      b->segments.push_back(g);
    } else if (w[0] == "CIRCLE") {
      Expect(path, n, w, 4);
      g.type = 1;
      g.full = true;
      g.cx = Number(path, n, w[1]), g.cy = Number(path, n, w[2]);
      g.r = Number(path, n, w[3]);
      if (!(g.r > 0)) Fault(path, n, "rayon nul");
      g.x0 = g.x1 = g.cx + g.r;
      g.y0 = g.y1 = g.cy;
      b->segments.push_back(g);
    } else if (w[0] == "TEXT") {
      if (w.size() != 5 && w.size() != 6) Fault(path, n, "TEXT : 4 ou 5 valeurs attendues");
      DrText t;
      t.x = Number(path, n, w[1]), t.y = Number(path, n, w[2]);
      t.height = Number(path, n, w[3]);
      if (!(t.height > 0)) Fault(path, n, "hauteur de texte non valide");
      t.text = w[4];
      if (w.size() == 6) {
        if (w[5] == "G") t.justification = 1;
        else if (w[5] == "C") t.justification = 2;
        else if (w[5] == "D") t.justification = 3;
        else Fault(path, n, "justification inconnue : " + w[5]);
      }
      b->texts.push_back(t);
    } else {
      Fault(path, n, "enregistrement inconnu : " + w[0]);
    }
  }
  return b;
}

}  // namespace cad
