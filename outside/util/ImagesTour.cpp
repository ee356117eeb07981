#include "util/ImagesTour.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "runtime/errors.h"
#include "runtime/paths.h"

namespace {

// The code becomes part of a file name: a separator, a parent step or a control character
// could reach a file outside the pictures' folder, so such a code has no picture at all.
bool CodeSur(const std::string& code) {
  if (code.empty() || code.find_first_of("\\/") != std::string::npos ||
      code.find("..") != std::string::npos)
    return false;
  for (char c : code)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

std::optional<std::string> LitFichier(const std::filesystem::path& p) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(p, ec)) return std::nullopt;
  std::ifstream f(p, std::ios::binary);
  if (!f) return std::nullopt;
  std::string octets((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (f.bad()) return std::nullopt;
  return octets;
}

// The installed picture of the code, else of its first 7, else of its first 5 characters.
std::optional<std::string> ChargeFichier(const std::string& code) {
  if (!CodeSur(code)) return std::nullopt;
  const std::string dossier = rt::DirInstall() + "VekOper\\Tournage\\Outils\\";
  size_t essaye = 0;
  for (size_t n : {code.size(), size_t{7}, size_t{5}}) {
    n = std::min(n, code.size());
    if (n == essaye) continue;
    essaye = n;
    if (auto octets = LitFichier(rt::NativePath(dossier + code.substr(0, n) + ".png"))) return octets;
  }
  return std::nullopt;
}

bool Famille(const std::string& code, const char* f) {
  return code.size() >= 2 && code.compare(0, 2, f) == 0;
}

}  // namespace

std::optional<std::string> ImagesTour50::ChargeImage(std::string& code) {
  if (!Famille(code, "50")) return std::nullopt;
  return ChargeFichier(code);
}

std::optional<std::string> ImagesTour55::ChargeImage(std::string& code) {
  if (!Famille(code, "55")) return std::nullopt;
  return ChargeFichier(code);
}

std::optional<std::string> ImagesTourAutres::ChargeImage(std::string& code) {
  if (code.size() < 2 || !std::isdigit(static_cast<unsigned char>(code[0])) ||
      !std::isdigit(static_cast<unsigned char>(code[1])))
    return std::nullopt;
  return ChargeFichier(code);
}

std::unique_ptr<ImagesTour> CreeImagesTour(const std::string& className) {
  if (className == "ImagesTour50") return std::make_unique<ImagesTour50>();
  if (className == "ImagesTour55") return std::make_unique<ImagesTour55>();
  if (className == "ImagesTourAutres") return std::make_unique<ImagesTourAutres>();
  rt::Raise(429, "Un composant ActiveX ne peut pas créer d'objet : " + className);
}
