#include "setupdoc/etat.h"

#include <ctime>
#include <filesystem>

#include "cad/cad.h"
#include "runtime/errors.h"
#include "runtime/numtext.h"

namespace mirel {

Date DateDuJour() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900};
}

double MirelEtat::Revision() const { return rt::Val(rt::Obj(AppSW).RevisionNumber()); }

std::string MirelEtat::CheminVek() const {
  if (!DocumentCAM.empty()) return DocumentCAM;
  return (std::filesystem::path(RepProgramme) / "MirelTemp.Vek").string();
}

}  // namespace mirel
