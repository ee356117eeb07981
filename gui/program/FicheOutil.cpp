/*
 * Holds the rules that pair a phase's tools with their machining times and place the preview's
 * labels. OrdreOutilsFiche fixes the order of the tools, and AnalyseTemps walks that same order to
 * hand out the records of the time file, two columns per tool, so both must work on one list.
 * Malformed lines are signalled inside the parser by a private exception and leave it as a text in
 * the result.
 */
#include "gui/program/FicheOutil.h"

#include <algorithm>
#include <cmath>

#include "gui/program/ProgCN.h"
#include "runtime/numtext.h"

namespace progcn {

std::string NomFichierTemps(const std::string& nomCN) {
  const size_t sep = DernierSeparateur(nomCN);
  const size_t point = nomCN.rfind('.');
  // A point before the last separator belongs to a folder: "V1.2/PIECE" becomes "V1.2/PIECE.TPS",
  // while "V1.2/PIECE.NC" becomes "V1.2/PIECE.TPS" by replacement.
  if (point != std::string::npos && (sep == std::string::npos || point > sep))
    return nomCN.substr(0, point + 1) + "TPS";
  return nomCN + ".TPS";
}

std::vector<OutilFiche> OrdreOutilsFiche(const ModeleDocument& doc, long phase) {
  std::vector<OutilFiche> r;
  for (long i = 1; i <= doc.Outils->Count(); ++i) {
    const auto& o = doc.Outils->Item(i);
    if (o->NumPhase != phase) continue;
    bool aOper = false, code = false;
    for (long j = 1; j <= doc.Operations->Count(); ++j) {
      const auto& op = doc.Operations->Item(j);
      if (op->NumOutil != o->IdOutil) continue;
      aOper = true;
      // One operation in state 0 is enough, so the scan goes on after the first operation found.
      if (op->Etat == 0) code = true;
    }
    if (aOper) r.push_back({o, code});
  }
  std::stable_sort(r.begin(), r.end(),
                   [](const OutilFiche& a, const OutilFiche& b) { return a.outil->NumOrdre < b.outil->NumOrdre; });
  return r;
}

namespace {
struct Enregistrement {
  long numero;
  std::string tc, ti;
};

// Thrown and caught within AnalyseTemps only.
struct Malforme {
  size_t ligne;  // from 1
};

bool EstNombre(const std::string& s) {
  double v;
  return rt::ParseNumber(s, v);
}
}  // namespace

LectureTemps AnalyseTemps(const std::vector<std::string>& lignes, const std::vector<OutilFiche>& ordre) {
  LectureTemps r;
  std::vector<Enregistrement> enr;
  const size_t n = lignes.size();
  try {
    size_t i = 0;
    for (;;) {
      // A file that ends without its "******" marker is reported one line past its end.
      if (i >= n) throw Malforme{n + 1};
      if (lignes[i] == "******") break;
      size_t j = i;
      while (j < n && lignes[j] != "***" && lignes[j] != "******") ++j;
      if (j >= n || lignes[j] != "***") throw Malforme{j + 1};
      const size_t longueur = j - i;
      // 13 lines make one header and its two times, 24 lines make two headers and one pair of
      // times; 20 lines are refused at the chunk's first line.
      if (longueur < 13 || (longueur - 2) % 11 != 0) throw Malforme{i + 1};
      const size_t k = (longueur - 2) / 11;
      for (size_t e = 0; e < k; ++e) {
        const size_t entete = i + 11 * e;
        Enregistrement x{static_cast<long>(std::lround(rt::Val(lignes[entete + 2]))), "0.00", "0.00"};
        // The two time lines close the chunk, so they belong to its last header alone.
        if (e + 1 == k) {
          if (!EstNombre(lignes[j - 2])) throw Malforme{j - 1};
          if (!EstNombre(lignes[j - 1])) throw Malforme{j};
          x.tc = lignes[j - 2];
          x.ti = lignes[j - 1];
        }
        enr.push_back(x);
      }
      i = j + 1;
    }
    // Two totals must follow the end marker. They are stored only once both are valid, so an error
    // leaves them empty.
    if (i + 2 >= n) throw Malforme{n + 1};
    if (!EstNombre(lignes[i + 1])) throw Malforme{i + 2};
    if (!EstNombre(lignes[i + 2])) throw Malforme{i + 3};
    r.tc = lignes[i + 1];
    r.ti = lignes[i + 2];
  } catch (const Malforme& m) {
    r.erreur = "ligne " + std::to_string(m.ligne);
    return r;
  }
  size_t e = 0;
  bool perime = false;
  for (const auto& t : ordre) {
    // With coded tools 1 and 3 around an uncoded tool 5, records 1 and 3 give times, blanks,
    // times: the uncoded tool consumes nothing. When the records run out, the remaining tools get
    // blanks.
    if (t.code && !perime && e < enr.size()) {
      if (enr[e].numero != t.outil->NumOutil) {
        // Never reset: after one mismatch the later records can no longer be matched with
        // confidence.
        perime = true;
      } else {
        r.colTemps.push_back(enr[e].tc);
        r.colTemps.push_back(enr[e].ti);
        ++e;
        continue;
      }
    }
    r.colTemps.push_back("");
    r.colTemps.push_back("");
  }
  return r;
}

PlacesDimensions PlacementDimensions(const std::string& famille, const std::string& sf, int c) {
  PlacesDimensions p;
  auto pl = [](int l, int t) { return PlaceEtiquette{l, t, true}; };
  const std::string deux = sf.substr(0, 2);
  const bool gorge = deux == "GP" || deux == "GR" || deux == "GF";
  if (c == 0) {
    p = {{}, pl(8520, 1080), pl(7380, 2400), pl(6240, 1440)};
  } else if (c == 10 || c == 20 || c == 40) {
    p = {pl(8520, 1200), pl(7320, 2400), {}, pl(6240, 1200)};
    if (gorge || deux == "TR") {
      p.jaugeX.top = 1080;
      p.longUtil.top = 1920;
    }
    if (sf == "BUTE") p.jaugeZ.top = 120;
  } else if (c == 11 || c == 21 || c == 41) {
    p = {pl(6240, 1200), pl(7320, 2400), {}, pl(8520, 1200)};
    if (gorge || deux == "TR") {
      p.jaugeX.top = 1080;
      p.jaugeZ.left = 7740;
      p.longUtil = pl(6840, 2400);
    }
  } else if ((c >= 15 && c <= 18) || (c >= 25 && c <= 28) || c == 35 || c == 36 || (c >= 45 && c <= 48)) {
    p = {pl(8520, 720), pl(7200, 240), {}, pl(6240, 1800)};
    if (gorge) p.longUtil = pl(7200, 720);
    else if (sf == "FI") p.longUtil.top = 1950;
  } else if (c == 30) {
    p = {pl(8520, 960), pl(7440, 2400), {}, pl(6240, 2160)};
  } else if (c == 50) {
    p = {pl(8520, 1320), pl(7680, 120), pl(7200, 2400), pl(6240, 1320)};
  } else if (c == 55 || c == 56) {
    p = {pl(8520, 720), pl(7320, 120), pl(6240, 1950), pl(7200, 2400)};
  } else {
    return p;
  }
  // Applied after the table, so it overrides the places given by whichever code was found.
  if ((famille == "TI" || famille == "TE") && sf == "BUTE") {
    p.diam.visible = false;
    p.longUtil.visible = false;
  }
  return p;
}

}  // namespace progcn
