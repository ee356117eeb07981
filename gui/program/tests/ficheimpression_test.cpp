// The printed tool sheet's layout on a recording surface (1 mm a character, so cuts are worked
// out by hand).
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <unistd.h>

#include "gui/program/FicheImpression.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

using namespace progcn;

namespace {

struct Enregistreur : SurfacePages {
  struct Texte_ {
    double x, y;
    std::string t;
    double points;
    bool gras;
  };
  struct Trait_ {
    double x1, y1, x2, y2, plume;
    bool rect;
  };
  struct Image_ {
    double x, y;
    std::string fichier;
  };
  std::vector<Texte_> textes;
  std::vector<Trait_> traits;
  std::vector<Image_> images;
  int pages = 1;
  int abandons = 0;
  std::string panne;  // a text whose drawing fails (error 5), "" for none
  double points = 0;
  bool gras = false;
  void Police(double p, bool g) override {
    points = p;
    gras = g;
  }
  void Texte(double x, double y, const std::string& t) override {
    if (!panne.empty() && t == panne) rt::Raise(5);
    textes.push_back({x, y, t, points, gras});
  }
  double Largeur(const std::string& t) override {
    if (!panne.empty() && t == panne) rt::Raise(5);
    return static_cast<double>(t.size());
  }
  void Ligne(double a, double b, double c, double d, double p) override { traits.push_back({a, b, c, d, p, false}); }
  void Rectangle(double a, double b, double c, double d, double p) override { traits.push_back({a, b, c, d, p, true}); }
  void Image(double x, double y, const std::string& f) override { images.push_back({x, y, f}); }
  void NouvellePage() override { ++pages; }
  void AbandonneTravail() override { ++abandons; }
  bool A(const std::string& t) const {
    return std::any_of(textes.begin(), textes.end(), [&](const auto& x) { return x.t == t; });
  }
  const Texte_* Cherche(const std::string& t) const {
    for (const auto& x : textes)
      if (x.t == t) return &x;
    return nullptr;
  }
};

std::shared_ptr<ModeleOutil> Outil(int num) {
  auto o = std::make_shared<ModeleOutil>();
  o->NumOutil = num;
  o->Designation = "Fraise";
  o->FamilOutil = "FM";
  o->Fz = 0.1;
  o->Arrosage = 3;
  o->JaugeX = 125.3004;
  o->JaugeZ = 0.0000005;
  return o;
}

TEST(FicheImpression, PagesBlocsEtSeparateurs) {
  for (int n : {4, 5}) {
    std::vector<std::shared_ptr<ModeleOutil>> garde;
    std::vector<OutilImprime> outils;
    for (int i = 1; i <= n; ++i) {
      garde.push_back(Outil(i));
      outils.push_back({garde.back().get(), i == 1 ? "1.25" : "", i == 1 ? "0.40" : ""});
    }
    Enregistreur s;
    EnteteFiche e;
    e.positionPhase = 3;
    int etape = 0;
    ImprimeFichesOutils(s, 12.5, -3, outils, false, e, "/nulle/part/", etape);
    EXPECT_EQ(etape, 7 + n);
    EXPECT_EQ(s.pages, n == 4 ? 1 : 2);
    // "Outil" of each block at X0 + 12, Y0 + offset + 2.5
    std::vector<double> y;
    for (const auto& t : s.textes)
      if (t.t == "Outil") {
        EXPECT_DOUBLE_EQ(t.x, 12.5 + 12);
        y.push_back(t.y);
      }
    std::vector<double> attendu = {-3 + 49 + 2.5, -3 + 108.5 + 2.5, -3 + 168 + 2.5, -3 + 227.5 + 2.5};
    if (n == 5) attendu.push_back(-3 + 49 + 2.5);
    EXPECT_EQ(y, attendu);
    // separators: 0.35 mm lines from X0 + 10 to X0 + 200 under blocks 1 to 3 (and page 2's block)
    std::vector<double> sep;
    for (const auto& t : s.traits)
      if (!t.rect && t.plume == 0.35 && t.x1 == 12.5 + 10 && t.x2 == 12.5 + 200 && t.y1 > 49) sep.push_back(t.y1 + 3);
    std::vector<double> sepAttendu = {108.5, 168, 227.5};
    if (n == 5) sepAttendu.push_back(108.5);
    EXPECT_EQ(sep, sepAttendu) << n;
    EXPECT_TRUE(s.A("FICHE OUTIL"));
    EXPECT_TRUE(s.A("Phase 30"));
    EXPECT_EQ(s.Cherche("Phase 30")->y, -3 + 21);
    EXPECT_TRUE(s.A("T5") == (n == 5));
    EXPECT_TRUE(s.A("125.301"));
    EXPECT_TRUE(s.A("fz mm/dt"));
    EXPECT_TRUE(s.A("0.10"));
    EXPECT_TRUE(s.A("1 + 2"));
    // times only for the first tool
    EXPECT_EQ(std::count_if(s.textes.begin(), s.textes.end(), [](const auto& t) { return t.t == "Tc min"; }), 1);
    // JaugeZ 0.0000005 is not printed: one value under "Jauge Z" per block is absent
    EXPECT_FALSE(std::any_of(s.textes.begin(), s.textes.end(),
                             [](const auto& t) { return t.x == 12.5 + 84 && t.y == -3 + 49 + 30; }));
    // page cell: a blank before a page number below 10, then the page count
    EXPECT_TRUE(s.A(" 1"));
    EXPECT_TRUE(s.A(n == 5 ? "2" : "1"));
  }
}

TEST(FicheImpression, CoupeTexte) {
  Enregistreur s;
  struct Cas {
    const char* texte;
    double largeur;
    bool blanc;
    const char* premier;
    const char* reste;
  };
  const Cas cas[] = {
      {"  Fraise 2 tailles  ", 20, true, "Fraise 2 tailles", ""},
      {"Fraise deux tailles D10", 15, true, "Fraise deux", "tailles D10"},  // at a blank
      {"Fraise deux tailles D10", 15, false, "Fraise deux tai", "lles D10"},  // inside a word
      {"Fraisedeuxtailles", 10, true, "Fraisedeux", "tailles"},          // no blank: inside the word
      {"Fraise", 0.5, true, "F", "raise"},                                 // nothing fits
  };
  for (const auto& c : cas) {
    std::string t = c.texte;
    const std::string r = CoupeTexte(s, t, c.largeur, c.blanc);
    EXPECT_EQ(t, c.premier) << c.texte;
    EXPECT_EQ(r, c.reste) << c.texte;
  }
}

// The feed is printed "#0.00" with the system's decimal separator: 0,10 under French settings,
// 0.10 under the C locale.
TEST(FicheImpression, FeedTwoDecimalsWithTheSystemSeparator) {
  struct Cas {
    const char* locale;
    double fz;
    const char* texte;
  } const cas[] = {{"C", 0.1, "0.10"},          {"C", 12.5, "12.50"},        {"fr_FR.UTF-8", 0.1, "0,10"},
                   {"fr_FR.UTF-8", 12.5, "12,50"}, {"fr_FR.UTF-8", 2.347, "2,35"}, {"fr_FR.UTF-8", 0, "0,00"}};
  for (const Cas& c : cas) {
    // The French locale must take effect (./test installs it), or the test would check nothing.
    ASSERT_NE(std::setlocale(LC_NUMERIC, c.locale), nullptr) << c.locale;
    auto o = Outil(1);
    o->Fz = c.fz;
    Enregistreur s;
    ImprimeOutil(s, 0, 0, *o, false, "", "", "/nulle/part/");
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_TRUE(std::any_of(s.textes.begin(), s.textes.end(),
                            [&](const auto& t) { return t.x == 117.5 && t.y == 16.5 && t.t == c.texte; }))
        << c.locale << " " << c.fz;
  }
}

TEST(FicheImpression, Decalages) {
  double x = -1, y = -1;
  DecalagesImpression({"a", "b", "c", "X= 12.5", "Y= -3"}, x, y);
  EXPECT_DOUBLE_EQ(x, 12.5);
  EXPECT_DOUBLE_EQ(y, -3);
  DecalagesImpression({"a", "b", "c", "X="}, x, y);
  EXPECT_DOUBLE_EQ(x, 0);
  EXPECT_DOUBLE_EQ(y, 0);
}

TEST(FicheImpression, SansTempsPasDeTableau) {
  auto o = Outil(1);
  o->VcConstante = 1;
  Enregistreur s;
  ImprimeOutil(s, 10, 49, *o, false, "", "", "/nulle/part/");
  EXPECT_FALSE(s.A("Tc min"));
  EXPECT_FALSE(s.A("N tr/min"));
  EXPECT_FALSE(s.A("Vf mm/min"));
  EXPECT_TRUE(s.A("Vc m/min"));
}

}  // namespace

namespace progcntest_image {
using progcn::ImprimeImageOutil;

// The four values over the picture, at the places of the orientation code, from the block's
// origin (10, 49): JaugeX 40, JaugeZ 60, Diametre 12, DimPlaquette 0 (still printed for a
// turning code), LongUtil 30.
TEST(FicheImpression, ValeursSurLImage) {
  struct Cas {
    int code;
    const char* sousFamille;
    std::vector<std::tuple<double, double, std::string>> attendu;
  };
  const Cas cas[] = {
      {0, "", {{188, 23, " 60"}, {162, 48, " 12"}, {135, 28, " 30"}}},
      {10, "CD", {{188, 23, " 40"}, {162, 48, " 60"}, {135, 37.5, " 0"}}},
      {20, "GR", {{188, 23, " 40"}, {162, 48, " 60"}, {135, 43, " 0"}}},
      {40, "BUTE", {{188, 23, " 40"}, {162, 8, " 60"}}},
      {11, "TR", {{135, 23, " 40"}, {169, 48, " 60"}, {135, 45, " 0"}}},
      {25, "CD", {{188, 18, " 40"}, {158, 8, " 60"}, {135, 23, " 0"}}},
      {25, "GFX", {{188, 18, " 40"}, {158, 8, " 60"}, {135, 18, " 0"}}},
      {45, "FI", {{188, 18, " 40"}, {158, 8, " 60"}, {135, 31, " 0"}}},
      {30, "", {{188, 23, " 40"}, {162, 48, " 60"}, {144, 38, " 0"}}},
      {50, "", {{188, 23, " 40"}, {166, 8, " 60"}, {158, 48, " 12"}, {135, 28, " 30"}}},
      {56, "", {{188, 18, " 40"}, {162, 8, " 60"}, {135, 28, " 12"}, {158, 48, " 30"}}},
      {7, "", {}},  // outside the table: no places, no values
  };
  for (const auto& c : cas) {
    ModeleOutil o;
    o.FamilOutil = c.code == 0 || c.code >= 50 ? "FM" : "TE";
    o.SousFamilOutil = c.sousFamille;
    o.CodeTour = static_cast<int16_t>(c.code);
    o.JaugeX = 40;
    o.JaugeZ = 60;
    o.Diametre = 12;
    o.LongUtil = 30;
    Enregistreur s;
    ImprimeImageOutil(s, 10, 49, o, "/nulle/part/");
    std::vector<std::tuple<double, double, std::string>> vu;
    for (const auto& t : s.textes) vu.emplace_back(t.x - 10, t.y - 49, t.t);
    EXPECT_EQ(vu, c.attendu) << c.code << " " << c.sousFamille;
    EXPECT_EQ(s.points, 8);
    EXPECT_FALSE(s.gras);
  }
}

TEST(FicheImpression, ValeursSurLImageSousCondition) {
  // JaugeX 0.4123 rounds to 0: not over the picture (the corrector box still prints 0.413);
  // a negative JaugeZ and a zero useful length of a milling tool are left out.
  ModeleOutil o;
  o.FamilOutil = "FM";
  o.CodeTour = 50;
  o.JaugeX = 0.4123;
  o.JaugeZ = -1;
  o.Diametre = -2.5;
  Enregistreur s;
  ImprimeImageOutil(s, 0, 0, o, "/nulle/part/");
  ASSERT_EQ(s.textes.size(), 1u);
  EXPECT_EQ(s.textes[0].t, "-2.5");
  EXPECT_EQ(s.textes[0].x, 158);
  // JaugeX 0.6 rounds to 1: printed (no zero before the point in the general form)
  o.JaugeX = 0.6;
  Enregistreur s2;
  ImprimeImageOutil(s2, 0, 0, o, "/nulle/part/");
  EXPECT_TRUE(s2.A(" .6"));
}

TEST(FicheImpression, ImageChoisiePeinteASaPlace) {
  const auto dir = std::filesystem::temp_directory_path() / ("fiche_image_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "VEKOutil" / "Jpeg");
  std::ofstream(dir / "VEKOutil" / "Jpeg" / "Dim1_TE.jpg") << "x";
  const std::string base = dir.string() + "/";
  ModeleOutil o;
  o.FamilOutil = "TE";
  o.SousFamilOutil = "CD";
  o.CodeTour = 11;
  Enregistreur s;
  ImprimeImageOutil(s, 10, 108.5, o, base);
  ASSERT_EQ(s.images.size(), 1u);
  EXPECT_EQ(s.images[0].x, 154.5);
  EXPECT_EQ(s.images[0].y, 113.5);
  EXPECT_EQ(s.images[0].fichier, base + "VEKOutil\\Jpeg\\Dim1_TE.jpg");
  // no picture: nothing painted, the values still printed
  o.CodeTour = 15;
  o.JaugeZ = 5;
  Enregistreur s2;
  ImprimeImageOutil(s2, 10, 108.5, o, base);
  EXPECT_TRUE(s2.images.empty());
  EXPECT_TRUE(s2.A(" 5"));
  std::filesystem::remove_all(dir);
}

// Each drawing procedure reports its own error and returns; a header or a tool block first
// abandons the job, and the run goes on with what follows.
TEST(FicheImpression, ChaqueProcedureSignaleSonErreur) {
  rt::MsgBoxRecorder boites;
  std::vector<std::shared_ptr<ModeleOutil>> garde;
  std::vector<OutilImprime> outils;
  for (int i = 1; i <= 5; ++i) {
    garde.push_back(Outil(i));
    outils.push_back({garde.back().get(), "", ""});
  }
  // header: both pages' headers fail; every block is still drawn
  {
    boites.Clear();
    Enregistreur s;
    s.panne = "FICHE OUTIL";
    int etape = 0;
    ImprimeFichesOutils(s, 0, 0, outils, false, EnteteFiche{}, "/nulle/part/", etape);
    ASSERT_EQ(boites.Count(), 2u);
    EXPECT_EQ(boites.Last().text, "Impression de l'entête de la fiche outil\r\n" + rt::ErrorDescription(5));
    EXPECT_EQ(boites.Last().title, "ERREUR ARDEL");
    EXPECT_EQ(s.abandons, 2);
    EXPECT_TRUE(s.A("T5"));
    EXPECT_EQ(etape, 12);
  }
  // tool block: the third tool stops where it failed, the fourth and fifth are drawn
  {
    boites.Clear();
    Enregistreur s;
    s.panne = "T3";
    int etape = 0;
    ImprimeFichesOutils(s, 0, 0, outils, false, EnteteFiche{}, "/nulle/part/", etape);
    ASSERT_EQ(boites.Count(), 1u);
    EXPECT_EQ(boites.Last().text, "Impression d'un outil\r\n" + rt::ErrorDescription(5));
    EXPECT_EQ(s.abandons, 1);
    EXPECT_TRUE(s.A("T4"));
    EXPECT_TRUE(s.A("T5"));
    EXPECT_EQ(std::count_if(s.textes.begin(), s.textes.end(), [](const auto& t) { return t.t == "Vc m/min"; }), 4);
  }
  // picture: no abandon, the block is complete
  {
    boites.Clear();
    Enregistreur s;
    auto po = Outil(1);
    ModeleOutil& o = *po;
    o.CodeTour = 0;
    o.JaugeZ = 77;
    s.panne = " 77";
    ImprimeOutil(s, 0, 0, o, false, "1.00", "2.00", "/nulle/part/");
    ASSERT_EQ(boites.Count(), 1u);
    EXPECT_EQ(boites.Last().text, "Impression de l'image outil\r\n" + rt::ErrorDescription(5));
    EXPECT_EQ(s.abandons, 0);
    EXPECT_TRUE(s.A("Tc min"));
  }
  // text cut: the text is left whole and nothing remains
  {
    boites.Clear();
    Enregistreur s;
    s.panne = "Fraise deux";
    std::string t = "Fraise deux tailles";
    EXPECT_EQ(CoupeTexte(s, t, 12, true), "");
    EXPECT_EQ(t, "Fraise deux tailles");
    ASSERT_EQ(boites.Count(), 1u);
    EXPECT_EQ(boites.Last().text, "Coupure de texte\r\n" + rt::ErrorDescription(5));
  }
}
}  // namespace progcntest_image
