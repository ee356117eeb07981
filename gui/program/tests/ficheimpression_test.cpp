// The printed tool sheet's layout on a recording surface (1 mm a character, so cuts are worked
// out by hand).
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>

#include "gui/program/FicheImpression.h"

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
  std::vector<Texte_> textes;
  std::vector<Trait_> traits;
  int pages = 1;
  double points = 0;
  bool gras = false;
  void Police(double p, bool g) override {
    points = p;
    gras = g;
  }
  void Texte(double x, double y, const std::string& t) override { textes.push_back({x, y, t, points, gras}); }
  double Largeur(const std::string& t) override { return static_cast<double>(t.size()); }
  void Ligne(double a, double b, double c, double d, double p) override { traits.push_back({a, b, c, d, p, false}); }
  void Rectangle(double a, double b, double c, double d, double p) override { traits.push_back({a, b, c, d, p, true}); }
  void Image(double, double, const std::string&) override {}
  void NouvellePage() override { ++pages; }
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
    ImprimeFichesOutils(s, 12.5, -3, outils, false, e, "/nulle/part/");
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

TEST(FicheImpression, DeuxDecimalesAvecUnPointSousUneLocaleFrancaise) {
  const char* fr = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  if (!fr) fr = std::setlocale(LC_NUMERIC, "fr_FR.utf8");
  if (!fr) GTEST_SKIP() << "no French locale";
  auto o = Outil(1);
  Enregistreur s;
  ImprimeOutil(s, 0, 0, *o, false, "", "", "/nulle/part/");
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_TRUE(s.A("0.10"));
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
