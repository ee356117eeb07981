#pragma once
// A turning program run through rs274 as a lathe runs it, and its motions held against the
// part's section and against the bar as the program's own feeds leave it.

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/tests/ardel_session.h"
#include "app/tests/rs274_check.h"
#include "app/tests/rs274_tour.h"
#include "model/modele.h"

namespace turning_hold {

using Polygone = std::vector<std::array<double, 2>>;  // (radius, z), mm

// The program run through rs274 in dir, its tools read from the CAM document: its motions, or
// none and `faute` saying where it stopped.
inline std::vector<rs274_tour::Mouvement> Rs274(const std::filesystem::path& dir, const std::filesystem::path& programme,
                                                const std::filesystem::path& document, std::string& faute) {
  auto d = std::make_shared<ModeleDocument>();
  d->Charger(document.string());
  {
    std::ofstream f(dir / "tour.ngc", std::ios::binary);
    f << rs274_tour::VersLinuxCnc(programme);
  }
  rs274_check::WriteToolTable(*d, dir / "outils.tbl");
  const int statut = rs274_check::Run(dir / "tour.ngc", dir / "outils.tbl", dir, dir / "canon.txt", dir / "rs274.txt");
  if (statut != 0 || ardel_session::Read(dir / "canon.txt").find("PROGRAM_END") == std::string::npos) {
    faute = "rs274 stops (" + std::to_string(statut) + "): " + ardel_session::Read(dir / "rs274.txt");
    return {};
  }
  return rs274_tour::LireCanon(dir / "canon.txt");
}

// Every motion's points against the part's section (none deeper in it than 0.05), and every
// rapid's against the bar as the program's feeds have left it (radius rBarre from zAvant back to
// zArriere, turned down at each z to the smallest radius a feed reached there, a step of 0.05
// either side): the faults, at most a few. The first motion brings the turret from the
// interpreter's origin home. A drilling's cycle is not run by the interpreter: the hole it opens
// along the axis (radius rTrou, all along the bar) is given.
inline std::vector<std::string> Tenir(const std::vector<rs274_tour::Mouvement>& mouvements, const Polygone& section,
                                      double rBarre, double zAvant, double zArriere, double rTrou = 0) {
  using ardel_session::Num;
  std::vector<std::string> fautes;
  constexpr double kPas = 0.05;
  const auto n = static_cast<size_t>((zAvant - zArriere) / kPas) + 1;
  std::vector<double> reste(n, rBarre);
  auto rang = [&](double z) { return static_cast<long>(std::floor((z - zArriere) / kPas)); };
  for (size_t i = 1; i < mouvements.size() && fautes.size() < 5; ++i) {
    const auto& m = mouvements[i];
    for (const auto& [r, z] : rs274_tour::Echantillons(m)) {
      if (const double d = ardel_session::DansLaSection(section, std::fabs(r), z); d > 0.05) {
        fautes.push_back(Num(d) + " mm inside the part at r " + Num(r) + " Z" + Num(z) + ": " + m.ligne);
        break;
      }
      const long k = rang(z);
      if (z >= zAvant - 0.01 || z <= zArriere + 0.01 || k < 0 || k >= static_cast<long>(n)) continue;
      if (!m.rapide) {
        reste[static_cast<size_t>(k)] = std::min(reste[static_cast<size_t>(k)], std::fabs(r));
        continue;
      }
      double libre = reste[static_cast<size_t>(k)];
      for (long e : {k - 1, k + 1})
        if (e >= 0 && e < static_cast<long>(n)) libre = std::min(libre, reste[static_cast<size_t>(e)]);
      if (std::fabs(r) < libre - 0.01 && std::fabs(r) > rTrou) {
        fautes.push_back("a rapid in the bar at r " + Num(r) + " Z" + Num(z) + " (the bar at r " + Num(libre) +
                         "): " + m.ligne);
        break;
      }
    }
  }
  return fautes;
}

}  // namespace turning_hold
