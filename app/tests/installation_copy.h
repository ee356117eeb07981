#pragma once
// A fresh folder holding copies of the examples and of what the installation folder gives the
// proposal route: tool parts and list, operation list, entity templates, thread tables, turning
// pictures and the post-processor definitions.
#include <filesystem>

namespace proposaltest {

inline void CopyExamplesAndInstallation(const std::filesystem::path& dir, const std::filesystem::path& source,
                                        const std::filesystem::path& dist) {
  namespace fs = std::filesystem;
  fs::remove_all(dir);
  for (const char* d : {"VEKOutil", "VekOper", "User"}) fs::create_directories(dir / d);
  for (const auto& e : fs::directory_iterator(source / "examples")) {
    const auto ext = e.path().extension();
    if (ext == ".sldprt" || ext == ".SLDASM" || ext == ".Vek") fs::copy(e.path(), dir);
  }
  fs::copy(dist / "VEKOutil" / "Part", dir / "VEKOutil" / "Part");
  fs::copy(dist / "VEKOutil" / "Outil.lst", dir / "VEKOutil" / "Outil.lst");
  fs::copy(dist / "VekOper" / "OPER.LST", dir / "VekOper" / "OPER.LST");
  fs::copy(dist / "User" / "EU", dir / "User" / "EU");
  for (const char* f : {"Filet_E.dat", "Filet_I.dat"}) fs::copy(dist / "User" / f, dir / "User" / f);
  fs::copy(dist / "VekOper" / "Tournage", dir / "VekOper" / "Tournage", fs::copy_options::recursive);
  for (const char* pp : {"pp_F", "pp_T"}) fs::copy(dist / pp, dir / pp);
}

}  // namespace proposaltest
