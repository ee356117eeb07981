// Matrix products, the file test and the document name of CorvaneUtil, and the module state.
#include <sys/stat.h>

#include <cerrno>
#include <cmath>

#include "corvaneutil/CorvaneUtil.h"
#include "runtime/errors.h"
#include "runtime/paths.h"
#include "simulation/classSimul.h"

namespace corvane {

thread_local std::string DirInstall;
thread_local std::shared_ptr<classSimul> objSimul;

namespace {

double At(const std::vector<double>& a, size_t i) {
  if (i >= a.size()) rt::Raise(rt::errSubscript);
  return a[i];
}

// A file of the installation folder, which is read-only at run time.
bool DansInstallation(const std::string& native) {
  if (DirInstall.empty()) return false;
  std::string racine = rt::NativePath(DirInstall).string();
  if (racine.empty()) return false;
  if (racine.back() != '/') racine += '/';
  return native.compare(0, racine.size(), racine) == 0;
}

}  // namespace

void MatricesRotation(bool fraisage, double angle, std::vector<double>& directe, std::vector<double>& inverse) {
  const double c = std::cos(angle), s = std::sin(angle);
  if (fraisage) {
    directe = {c, 0, -s, 0, 1, 0, s, 0, c};
    inverse = {c, 0, s, 0, 1, 0, -s, 0, c};
  } else {
    directe = {c, s, 0, -s, c, 0, 0, 0, 1};
    inverse = {c, -s, 0, s, c, 0, 0, 0, 1};
  }
}

std::vector<double> ProduitMatrices(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> r(9);
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j)
      r[3 * i + j] = At(a, 3 * i) * At(b, j) + At(a, 3 * i + 1) * At(b, 3 + j) + At(a, 3 * i + 2) * At(b, 6 + j);
  return r;
}

std::vector<double> ProduitMatriceVecteur(const std::vector<double>& m, const std::vector<double>& v) {
  std::vector<double> r(3);
  for (size_t i = 0; i < 3; ++i)
    r[i] = At(m, 3 * i) * At(v, 0) + At(m, 3 * i + 1) * At(v, 1) + At(m, 3 * i + 2) * At(v, 2);
  return r;
}

int FichierExiste(const std::string& path, int clear) {
  if (path.empty()) return 0;
  try {
    const std::string native = rt::NativePath(path).string();
    struct stat st {};
    if (stat(native.c_str(), &st) != 0) return (errno == ENOENT || errno == ENOTDIR) ? 0 : -1;
    if (!S_ISREG(st.st_mode)) return 0;  // only files match, as the attribute list says
    // The installation's files keep their attributes: a shared installation is read-only, and
    // what the system rewrites lives in the user's folder or beside the user's documents.
    if (clear != 0 && (st.st_mode & S_IWUSR) == 0 && !DansInstallation(native)) {
      if (chmod(native.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0) return -1;
    }
    return 1;
  } catch (...) {
    return -1;
  }
}

std::string DescriptionErreur(const std::exception& e) {
  if (auto r = dynamic_cast<const rt::RuntimeError*>(&e)) return r->Description;
  return e.what();
}

std::string NomDocument(const std::string& path) {
  try {
    std::string s = path;
    if (s.size() > 7) {
      std::string tail = s.substr(s.size() - 7);
      for (auto& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (tail == ".SLDASM") s.resize(s.size() - 7);
    }
    const size_t sep = s.find_last_of("\\/");
    return sep == std::string::npos ? s : s.substr(sep + 1);
  } catch (...) {
    return "";
  }
}

}  // namespace corvane
