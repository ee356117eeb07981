// Tool sheets: time-file names, the tool order and the pairing of time records with tools; the
// dimension picture choice.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "gui/program/FicheOutil.h"
#include "corvaneutil/ImageOutil.h"

namespace fs = std::filesystem;
using namespace progcn;

namespace {

// The old extension is cut only when its dot comes after the last separator, and both "\" and "/"
// count as separators. So "C:\CN.V1\P10" keeps its dotted folder whole and just gains ".TPS".
TEST(FicheOutil, NomFichierTemps) {
  EXPECT_EQ(NomFichierTemps("C:\\CN\\P10.NC"), "C:\\CN\\P10.TPS");
  EXPECT_EQ(NomFichierTemps("C:\\CN.V1\\P10"), "C:\\CN.V1\\P10.TPS");
  EXPECT_EQ(NomFichierTemps("P10"), "P10.TPS");
  EXPECT_EQ(NomFichierTemps("/cn.v1/P10"), "/cn.v1/P10.TPS");
  EXPECT_EQ(NomFichierTemps("/cn/P10.ngc"), "/cn/P10.TPS");
}

// A phase of tools numbered by the coder's record: header of 11 lines, line 3 the tool number.
std::vector<std::string> Entete(int numOutil) {
  return {"Fraise", "REF", std::to_string(numOutil) + ".000", "1.000", "0.000", "0.000", "0.000",
          "100.000", "2000.000", "0.100", "400.000"};
}
// Appends one record: the 11 header lines, then the two times and the "***" marker, 14 lines in
// all. With an empty tc both times and the marker are left out, so the next header follows
// directly.
void Ajoute(std::vector<std::string>& l, int numOutil, const std::string& tc, const std::string& ti) {
  for (auto& x : Entete(numOutil)) l.push_back(x);
  if (!tc.empty()) {
    l.push_back(tc);
    l.push_back(ti);
    l.push_back("***");
  }
}
// The file ends with four lines: the totals tc and ti between two "******" markers.
void Fin(std::vector<std::string>& l, const std::string& tc, const std::string& ti) {
  l.insert(l.end(), {"******", tc, ti, "******"});
}

// Builds a document in memory. The rank of a tool and the order in which it is added are
// independent, which lets the tests tell sorting from insertion order.
struct Doc {
  ModeleDocument d;
  // tool with number num, rank, phase; etats: the states of its operations (none: no operation)
  void Outil(int num, long rang, std::vector<int> etats, long phase = 1) {
    auto o = std::make_shared<ModeleOutil>();
    o->NumOutil = num;
    // Count is read before Add, so the first tool gets 100, the next 101. The id thus differs from
    // the tool number, and code that mixes the two up fails here.
    o->IdOutil = 100 + d.Outils->Count();
    o->NumOrdre = rang;
    o->NumPhase = phase;
    d.Outils->Add(o);
    for (int e : etats) {
      auto op = std::make_shared<ModeleOperation>();
      // An operation refers to its tool by IdOutil, although the field is called NumOutil.
      op->NumOutil = o->IdOutil;
      op->Etat = e;
      d.Operations->Add(op);
    }
  }
};

// Ranks 0, 1, 1, 3 give tools 5, 2, 4, 1. The code flag is false for tool 5, whose single
// operation has state 1, and true for tool 1, whose operation has state 0.
TEST(FicheOutil, OrdreStableSansPerte) {
  Doc x;
  x.Outil(1, 3, {0});
  x.Outil(2, 1, {0});
  x.Outil(3, 2, {});       // no operation: left out
  x.Outil(4, 1, {0});      // same rank as tool 2: after it
  x.Outil(5, 0, {1});      // non-positive rank: first, kept
  x.Outil(6, 1, {0}, 2);   // other phase
  auto o = OrdreOutilsFiche(x.d, 1);
  ASSERT_EQ(o.size(), 4u);
  EXPECT_EQ(o[0].outil->NumOutil, 5);
  EXPECT_FALSE(o[0].code);
  EXPECT_EQ(o[1].outil->NumOutil, 2);
  EXPECT_EQ(o[2].outil->NumOutil, 4);
  EXPECT_EQ(o[3].outil->NumOutil, 1);
  EXPECT_TRUE(o[3].code);
}

// colTemps holds two entries per tool, in sheet order. Records are matched by tool number, so tool
// 2 keeps two empty strings and the record of tool 3 still lands in the third pair. Tool 3 has a
// record although one of its two operations is in state 2.
TEST(FicheOutil, UnOutilEchoueNeDecalePasLesSuivants) {
  Doc x;
  x.Outil(1, 1, {0});
  x.Outil(2, 2, {2});  // toolpaths failed: the coder wrote nothing for it
  x.Outil(3, 3, {0, 2});
  std::vector<std::string> l;
  Ajoute(l, 1, "1.50", "0.25");
  Ajoute(l, 3, "2.00", "0.75");
  Fin(l, "3.50", "1.00");
  auto r = AnalyseTemps(l, OrdreOutilsFiche(x.d, 1));
  EXPECT_EQ(r.erreur, "");
  EXPECT_EQ(r.colTemps, (std::vector<std::string>{"1.50", "0.25", "", "", "2.00", "0.75"}));
  EXPECT_EQ(r.tc, "3.50");
  EXPECT_EQ(r.ti, "1.00");
}

// A record without times gives "0.00", not the empty string left for a tool with no record. The
// first block up to "***" then holds two headers and one pair of times, 11 + 11 + 2 = 24 lines.
TEST(FicheOutil, EnregistrementSansTempsDUnAncienCodeur) {
  Doc x;
  x.Outil(1, 1, {0});
  x.Outil(2, 2, {0});
  std::vector<std::string> l;
  Ajoute(l, 1, "", "");  // header only, times left out
  Ajoute(l, 2, "4.10", "0.90");
  Fin(l, "4.10", "0.90");
  auto r = AnalyseTemps(l, OrdreOutilsFiche(x.d, 1));
  EXPECT_EQ(r.erreur, "");
  EXPECT_EQ(r.colTemps, (std::vector<std::string>{"0.00", "0.00", "4.10", "0.90"}));
}

// Pairing stops at the first record whose tool is not in the list. Tool 3 therefore stays empty
// even though its own record follows, while the totals are still read.
TEST(FicheOutil, FichierPerimeArreteLesTemps) {
  Doc x;
  x.Outil(1, 1, {0});
  x.Outil(7, 2, {0});
  x.Outil(3, 3, {0});
  std::vector<std::string> l;
  Ajoute(l, 1, "1.00", "0.10");
  Ajoute(l, 2, "2.00", "0.20");  // tool 2 no longer in the phase
  Ajoute(l, 3, "3.00", "0.30");
  Fin(l, "6.00", "0.60");
  auto r = AnalyseTemps(l, OrdreOutilsFiche(x.d, 1));
  EXPECT_EQ(r.colTemps, (std::vector<std::string>{"1.00", "0.10", "", "", "", ""}));
  EXPECT_EQ(r.tc, "6.00");
}

// Any malformed line discards everything, including times already read and the totals. The error
// gives a line number counted from 1.
TEST(FicheOutil, FichiersMalformes) {
  Doc x;
  x.Outil(1, 1, {0});
  const auto ordre = OrdreOutilsFiche(x.d, 1);
  std::vector<std::string> bon;
  Ajoute(bon, 1, "1.00", "0.10");
  Fin(bon, "1.00", "0.10");
  // The unchanged file must parse, or the cases below could fail for a reason other than their own
  // edit.
  ASSERT_EQ(AnalyseTemps(bon, ordre).erreur, "");

  struct Cas {
    const char* nom;
    std::vector<std::string> lignes;
    std::string erreur;
  };
  std::vector<Cas> cas;
  auto l = bon;
  // The error names the first line of the block, not the place where the line is missing.
  l.erase(l.begin() + 4);  // a header line short: 12 lines between markers
  cas.push_back({"bloc court", l, "ligne 1"});
  l = bon;
  l[11] = "1,x";
  cas.push_back({"temps non numerique", l, "ligne 12"});
  l = bon;
  l.resize(14);  // no "******"
  cas.push_back({"pas de fin", l, "ligne 15"});
  l = bon;
  l.resize(11);  // ends after the header
  cas.push_back({"fin apres l'entete", l, "ligne 12"});
  cas.push_back({"vide", {}, "ligne 1"});
  l = bon;
  // Index 15 is the total tc: 14 record lines, then "******", then the total. The record before it
  // is good, yet its times are dropped too.
  l[15] = "abc";
  cas.push_back({"total non numerique", l, "ligne 16"});
  for (const auto& c : cas) {
    auto r = AnalyseTemps(c.lignes, ordre);
    EXPECT_EQ(r.erreur, c.erreur) << c.nom;
    EXPECT_TRUE(r.colTemps.empty()) << c.nom;
    EXPECT_EQ(r.tc, "") << c.nom;
    EXPECT_EQ(r.ti, "") << c.nom;
  }
}

// The generic name keeps less than the exact one: FM with CH falls back to "Dim_F", and code 11 to
// "Dim1". The third argument ends the name for TI with GP ("TIGPX") but is ignored for FM
// ("FMGP").
TEST(ImageOutil, Candidats) {
  auto c = corvane::CandidatsDimensionsOutil("FM", "CH", "", 0);
  EXPECT_EQ(c.jpeg, "VEKOutil\\Jpeg\\Dim_FMCH.jpg");
  EXPECT_EQ(c.bmp, "VEKOutil\\bmp\\Dim_FMCH.bmp");
  EXPECT_EQ(c.generique, "VEKOutil\\Jpeg\\Dim_F.jpg");
  c = corvane::CandidatsDimensionsOutil("TE", "CD", "", 11);
  EXPECT_EQ(c.jpeg, "VEKOutil\\Jpeg\\Dim11_TECDC.jpg");
  EXPECT_EQ(c.bmp, "VEKOutil\\bmp\\Dim11_TECDC.bmp");
  EXPECT_EQ(c.generique, "VEKOutil\\Jpeg\\Dim1_TE.jpg");
  EXPECT_EQ(corvane::CandidatsDimensionsOutil("TI", "GP", "", 15).jpeg, "VEKOutil\\Jpeg\\Dim15_TIGPR.jpg");
  EXPECT_EQ(corvane::CandidatsDimensionsOutil("TI", "GP", "X", 15).jpeg, "VEKOutil\\Jpeg\\Dim15_TIGPX.jpg");
  EXPECT_EQ(corvane::CandidatsDimensionsOutil("FM", "GP", "X", 0).jpeg, "VEKOutil\\Jpeg\\Dim_FMGP.jpg");
  // BUTE replaces the orientation in both names: code 25 gives "Dim10" for the exact picture and
  // "Dim0" for the generic one.
  c = corvane::CandidatsDimensionsOutil("TI", "BUTE", "", 25);
  EXPECT_EQ(c.jpeg, "VEKOutil\\Jpeg\\Dim10_TIBUTE.jpg");
  EXPECT_EQ(c.generique, "VEKOutil\\Jpeg\\Dim0_TI.jpg");
  EXPECT_EQ(corvane::CandidatsDimensionsOutil("TA", "", "", 30).generique, "VEKOutil\\Jpeg\\Dim0_TN.jpg");
}

// The files are created from the lowest priority to the highest, so each new one must displace the
// previous answer: generic, then bmp, then jpeg. With no file the result is empty. The returned
// path keeps its backslashes although the folders were created with the native separator.
TEST(ImageOutil, PremierFichierExistant) {
  const fs::path dir = fs::temp_directory_path() / ("imageoutil_" + std::to_string(getpid()));
  fs::create_directories(dir / "VEKOutil" / "Jpeg");
  fs::create_directories(dir / "VEKOutil" / "bmp");
  const std::string base = dir.string() + "/";
  EXPECT_EQ(corvane::ImageDimensionsOutil(base, "FM", "CH", "", 0), "");
  std::ofstream(dir / "VEKOutil" / "Jpeg" / "Dim_F.jpg") << "x";
  EXPECT_EQ(corvane::ImageDimensionsOutil(base, "FM", "CH", "", 0), base + "VEKOutil\\Jpeg\\Dim_F.jpg");
  std::ofstream(dir / "VEKOutil" / "bmp" / "Dim_FMCH.bmp") << "x";
  EXPECT_EQ(corvane::ImageDimensionsOutil(base, "FM", "CH", "", 0), base + "VEKOutil\\bmp\\Dim_FMCH.bmp");
  std::ofstream(dir / "VEKOutil" / "Jpeg" / "Dim_FMCH.jpg") << "x";
  EXPECT_EQ(corvane::ImageDimensionsOutil(base, "FM", "CH", "", 0), base + "VEKOutil\\Jpeg\\Dim_FMCH.jpg");
  fs::remove_all(dir);
}

}  // namespace

namespace {
// The labels shown and their positions depend on family, subfamily and orientation code. For FM
// with code 0 jaugeX is hidden; for BUTE with code 10 diam and longUtil are.
TEST(FicheOutil, PlacementDesEtiquettes) {
  auto p = PlacementDimensions("FM", "CH", 0);
  EXPECT_FALSE(p.jaugeX.visible);
  EXPECT_EQ(p.jaugeZ.left, 8520);
  EXPECT_EQ(p.diam.top, 2400);
  EXPECT_EQ(p.longUtil.left, 6240);
  p = PlacementDimensions("TE", "GRX", 11);  // GR by its first two letters
  EXPECT_EQ(p.jaugeX.top, 1080);
  EXPECT_EQ(p.jaugeZ.left, 7740);
  EXPECT_EQ(p.longUtil.left, 6840);
  EXPECT_EQ(p.longUtil.top, 2400);
  p = PlacementDimensions("TI", "BUTE", 10);
  EXPECT_EQ(p.jaugeZ.top, 120);
  EXPECT_TRUE(p.jaugeZ.visible);
  EXPECT_FALSE(p.longUtil.visible);
  EXPECT_FALSE(p.diam.visible);
  EXPECT_EQ(PlacementDimensions("TI", "FI", 25).longUtil.top, 1950);
  // Code 7 matches no placement, so even jaugeZ stays hidden.
  EXPECT_FALSE(PlacementDimensions("TI", "FI", 7).jaugeZ.visible);
}
}  // namespace
