#include "step_precheck.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <cctype>
#include <cstddef>
#include <vector>

namespace stepcheck {

namespace {

// The schemas of the application protocols taken: AP203 (both editions), AP214, AP242.
const char* const kSchemas[] = {"CONFIG_CONTROL_DESIGN", "AP203_CONFIGURATION_CONTROLLED_3D_DESIGN",
                                "AUTOMOTIVE_DESIGN", "AP214", "AP242_MANAGED_MODEL_BASED_3D_ENGINEERING", "AP242"};

std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The characters the walk of the data section looks at: where a text, a comment, a record, a
// reference or the section's end may start, and blanks. Any other only ends a record's start,
// and runs of them are passed at once: they are most of a file.
constexpr std::array<bool, 256> kStops = [] {
  std::array<bool, 256> stops{};
  for (const char c : std::string_view("'/E;# \t\r\n")) stops[static_cast<unsigned char>(c)] = true;
  return stops;
}();

// Texts and comments count for nothing: a '#' or a keyword inside them is no reference and no
// keyword. The end of the text or comment that starts at i, i when none does there; an
// unterminated one runs to the end. The text is walked, not copied with its texts blanked: a
// file of a few megabytes costs its translator more to copy than to read.
size_t Hidden(std::string_view t, size_t i) {
  if (t[i] == '\'') {
    for (++i; i < t.size(); ++i) {
      if (t[i] != '\'') continue;
      if (i + 1 < t.size() && t[i + 1] == '\'') {
        ++i;
        continue;
      }
      return i + 1;
    }
    return t.size();
  }
  if (t[i] == '/' && i + 1 < t.size() && t[i + 1] == '*') {
    const size_t end = t.find("*/", i + 2);
    return end == std::string_view::npos ? t.size() : end + 2;
  }
  return i;
}

// The first place from `from` (outside texts and comments) where `word` stands outside them.
size_t Find(std::string_view t, std::string_view word, size_t from) {
  for (size_t i = from; i < t.size();) {
    if (const size_t h = Hidden(t, i); h != i) {
      i = h;
      continue;
    }
    if (t[i] == word[0] && t.compare(i, word.size(), word) == 0) return i;
    ++i;
  }
  return std::string_view::npos;
}

// From i, past blanks, texts and comments.
size_t SkipBlank(std::string_view t, size_t i, size_t end) {
  while (i < end) {
    if (Blank(t[i])) {
      ++i;
    } else if (const size_t h = Hidden(t, i); h != i) {
      i = h;
    } else {
      break;
    }
  }
  return i;
}

// The first schema name of the FILE_SCHEMA record ("" when there is none).
std::string Schema(std::string_view text, size_t headerEnd) {
  const size_t at = Find(text, "FILE_SCHEMA", 0);
  if (at == std::string_view::npos || at > headerEnd) return "";
  const size_t open = text.find('\'', at);
  const size_t close = open == std::string_view::npos ? open : text.find('\'', open + 1);
  if (close == std::string_view::npos || close > headerEnd) return "";
  std::string s(text.substr(open + 1, close - open - 1));
  const size_t brace = s.find('{');
  if (brace != std::string::npos) s.resize(brace);
  while (!s.empty() && Blank(s.back())) s.pop_back();
  return s;
}

}  // namespace

std::string Refusal(std::string_view text) {
  constexpr size_t npos = std::string_view::npos;
  if (std::all_of(text.begin(), text.end(), Blank)) return "fichier vide";
  const size_t first = SkipBlank(text, 0, text.size());
  if (text.compare(first, 13, "ISO-10303-21;") != 0)
    return "ce n'est pas un fichier d'échange STEP (en-tête ISO-10303-21 absent)";
  const size_t header = Find(text, "HEADER;", first);
  const size_t headerEnd = header == npos ? npos : Find(text, "ENDSEC;", header);
  if (header == npos || headerEnd == npos) return "fichier tronqué : en-tête incomplet";
  const std::string schema = Schema(text, headerEnd);
  if (schema.empty()) return "schéma absent (FILE_SCHEMA)";
  const std::string up = Upper(schema);
  const bool known = std::any_of(std::begin(kSchemas), std::end(kSchemas),
                                 [&](const char* k) { return up.rfind(k, 0) == 0; });
  if (!known) return "schéma " + schema + " : ni AP203, ni AP214, ni AP242";
  const std::string truncated = "fichier tronqué : la fin END-ISO-10303-21 manque";
  const size_t data = Find(text, "DATA;", headerEnd);
  if (data == npos) return truncated;

  // Every "#n" of the data section, up to its ENDSEC: a definition when an '=' follows it at
  // the start of a record, a reference otherwise.
  std::vector<unsigned long long> defined, used;
  bool recordStart = true;
  size_t dataEnd = npos;
  for (size_t i = data + 5; i < text.size();) {
    const char c = text[i];
    if (!kStops[static_cast<unsigned char>(c)]) {
      recordStart = false;
      for (++i; i < text.size() && !kStops[static_cast<unsigned char>(text[i])];) ++i;
      continue;
    }
    if (const size_t h = Hidden(text, i); h != i) {
      i = h;
      continue;
    }
    if (c == 'E' && text.compare(i, 7, "ENDSEC;") == 0) {
      dataEnd = i;
      break;
    }
    ++i;
    if (c == ';') {
      recordStart = true;
      continue;
    }
    if (Blank(c)) continue;
    if (c != '#') {
      recordStart = false;
      continue;
    }
    size_t j = i;
    unsigned long long n = 0;
    bool digits = false;
    for (; j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])); ++j) {
      n = n * 10 + static_cast<unsigned>(text[j] - '0');
      digits = true;
    }
    if (!digits) {
      recordStart = false;
      continue;
    }
    const size_t k = SkipBlank(text, j, text.size());
    if (recordStart && k < text.size() && text[k] == '=') defined.push_back(n);
    else used.push_back(n);
    recordStart = false;
    i = j;
  }
  if (dataEnd == npos || Find(text, "END-ISO-10303-21;", dataEnd) == npos) return truncated;
  // Marked in a table when the numbers are dense, as writers number them; else sorted and
  // searched. A set of a hundred thousand entities costs more to build than either.
  const unsigned long long highest = defined.empty() ? 0 : *std::max_element(defined.begin(), defined.end());
  std::ptrdiff_t dangling = 0;
  if (highest <= 16 * defined.size() + (1u << 20)) {
    std::vector<bool> marks(highest + 1, false);
    for (const auto n : defined) marks[n] = true;
    dangling = std::count_if(used.begin(), used.end(), [&](unsigned long long n) { return n > highest || !marks[n]; });
  } else {
    std::sort(defined.begin(), defined.end());
    dangling = std::count_if(used.begin(), used.end(), [&](unsigned long long n) {
      return !std::binary_search(defined.begin(), defined.end(), n);
    });
  }
  if (dangling == 1) return "1 référence non résolue";
  if (dangling > 1) return std::to_string(dangling) + " références non résolues";
  if (defined.empty()) return "aucune entité dans la section DATA";
  return "";
}

}  // namespace stepcheck
