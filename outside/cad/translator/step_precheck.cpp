#include "step_precheck.h"

#include <algorithm>
#include <cctype>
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

// Texts and comments hidden (replaced by blanks), so that a '#' or a keyword inside them counts
// for nothing. An unterminated text or comment runs to the end.
std::string Code(const std::string& t) {
  std::string out(t.size(), ' ');
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\'') {
      for (++i; i < t.size(); ++i) {
        if (t[i] != '\'') continue;
        if (i + 1 < t.size() && t[i + 1] == '\'') {
          ++i;
          continue;
        }
        break;
      }
    } else if (t[i] == '/' && i + 1 < t.size() && t[i + 1] == '*') {
      const size_t end = t.find("*/", i + 2);
      i = end == std::string::npos ? t.size() : end + 1;
    } else {
      out[i] = t[i];
    }
  }
  return out;
}

// The first schema name of the FILE_SCHEMA record ("" when there is none).
std::string Schema(const std::string& text, const std::string& code, size_t headerEnd) {
  const size_t at = code.find("FILE_SCHEMA");
  if (at == std::string::npos || at > headerEnd) return "";
  const size_t open = text.find('\'', at);
  const size_t close = open == std::string::npos ? open : text.find('\'', open + 1);
  if (close == std::string::npos || close > headerEnd) return "";
  std::string s = text.substr(open + 1, close - open - 1);
  const size_t brace = s.find('{');
  if (brace != std::string::npos) s.resize(brace);
  while (!s.empty() && Blank(s.back())) s.pop_back();
  return s;
}

}  // namespace

std::string Refusal(const std::string& text) {
  if (std::all_of(text.begin(), text.end(), Blank)) return "fichier vide";
  const std::string code = Code(text);
  size_t first = 0;
  while (first < code.size() && Blank(code[first])) ++first;
  if (code.compare(first, 13, "ISO-10303-21;") != 0)
    return "ce n'est pas un fichier d'échange STEP (en-tête ISO-10303-21 absent)";
  const size_t header = code.find("HEADER;");
  const size_t headerEnd = code.find("ENDSEC;", header == std::string::npos ? 0 : header);
  if (header == std::string::npos || headerEnd == std::string::npos) return "fichier tronqué : en-tête incomplet";
  const std::string schema = Schema(text, code, headerEnd);
  if (schema.empty()) return "schéma absent (FILE_SCHEMA)";
  const std::string up = Upper(schema);
  const bool known = std::any_of(std::begin(kSchemas), std::end(kSchemas),
                                 [&](const char* k) { return up.rfind(k, 0) == 0; });
  if (!known) return "schéma " + schema + " : ni AP203, ni AP214, ni AP242";
  const size_t data = code.find("DATA;", headerEnd);
  const size_t dataEnd = data == std::string::npos ? data : code.find("ENDSEC;", data);
  if (data == std::string::npos || dataEnd == std::string::npos || code.find("END-ISO-10303-21;", dataEnd) == std::string::npos)
    return "fichier tronqué : la fin END-ISO-10303-21 manque";

  // Every "#n" of the data section: a definition when an '=' follows it at the start of a
  // record, a reference otherwise.
  std::vector<unsigned long long> defined, used;
  bool recordStart = true;
  for (size_t i = data + 5; i < dataEnd; ++i) {
    const char c = code[i];
    if (c == ';') {
      recordStart = true;
      continue;
    }
    if (Blank(c)) continue;
    if (c != '#') {
      recordStart = false;
      continue;
    }
    size_t j = i + 1;
    unsigned long long n = 0;
    bool digits = false;
    for (; j < dataEnd && std::isdigit(static_cast<unsigned char>(code[j])); ++j) {
      n = n * 10 + static_cast<unsigned>(code[j] - '0');
      digits = true;
    }
    if (!digits) {
      recordStart = false;
      continue;
    }
    size_t k = j;
    while (k < dataEnd && Blank(code[k])) ++k;
    if (recordStart && k < dataEnd && code[k] == '=') defined.push_back(n);
    else used.push_back(n);
    recordStart = false;
    i = j - 1;
  }
  // Sorted and searched: a set of a hundred thousand entities costs more to build.
  std::sort(defined.begin(), defined.end());
  const auto dangling = std::count_if(used.begin(), used.end(), [&](unsigned long long n) {
    return !std::binary_search(defined.begin(), defined.end(), n);
  });
  if (dangling == 1) return "1 référence non résolue";
  if (dangling > 1) return std::to_string(dangling) + " références non résolues";
  if (defined.empty()) return "aucune entité dans la section DATA";
  return "";
}

}  // namespace stepcheck
