#pragma once
// What a document keeps as its path when it is opened or saved: the native path made absolute
// against the current folder and normalised, so that a later change of the current folder (or a
// name joined to the document's folder) never finds another file. Empty stays empty.
#include <filesystem>
#include <string>
#include <system_error>

#include "runtime/paths.h"

namespace rt {

inline std::filesystem::path AbsoluteNativePath(const std::string& path) {
  if (path.empty()) return {};
  const std::filesystem::path p = NativePath(path);
  std::error_code ec;
  const std::filesystem::path a = std::filesystem::absolute(p, ec);
  return (ec ? p : a).lexically_normal();
}

}  // namespace rt
