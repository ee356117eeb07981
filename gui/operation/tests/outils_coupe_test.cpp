// Which tool suits which operation, tool rows and their provisional identifiers, and the linked
// cutting values, without a dialog.
#include <gtest/gtest.h>

#include "gui/operation/OutilsCoupe.h"
#include "runtime/errors.h"

using namespace oper;

TEST(OutilConvient, TheCompatibilityTable) {
  struct Cas {
    int t;
    const char* F;
    const char* S;
    bool tour;
    bool convient;
  } cas[] = {
      {10, "FP", "2T", false, true},   {25, "FM", "", false, true},     {29, "FO", "", false, false},
      {30, "FO", "PO", false, true},   {31, "FP", "", false, false},    {40, "FO", "", false, true},
      {43, "FP", "2L", false, true},   {41, "FM", "RA", false, true},   {42, "FP", "CH", false, false},
      {44, "FO", "", false, false},    {45, "FM", "", false, true},     {51, "FO", "", false, true},
      {51, "FP", "CH", false, true},   {51, "FP", "2T", false, false},  {55, "FO", "", false, false},
      {60, "AL", "", false, true},     {61, "BA", "", false, true},     {62, "FO", "", false, false},
      {64, "FP", "", false, true},     {65, "AL", "", false, false},    {70, "BA", "", false, true},
      {73, "FM", "", false, true},     {72, "AL", "", false, false},    {74, "BA", "", false, false},
      {75, "FP", "", false, true},     {80, "TA", "", false, true},     {80, "FO", "", false, false},
      {84, "FP", "FI", false, true},   {85, "FM", "FI", false, false},  {100, "XX", "BU", false, true},
      {100, "TE", "CD", true, false},  {101, "TE", "CD", true, true},   {101, "TE", "CH", false, false},
      {102, "TI", "DR", true, true},   {102, "TE", "CH", true, false},  {103, "TE", "TR", false, true},
      {103, "TI", "TR", true, false},  {104, "FO", "CE", false, true},  {105, "FO", "PO", false, true},
      {105, "FO", "CE", false, false}, {110, "TE", "CO", true, true},   {113, "TI", "GP", true, true},
      {111, "TE", "FI", true, false},  {120, "TE", "GA", true, true},   {120, "TE", "G", true, true},
      {120, "TE", "CO", true, false},  {121, "TE", "GR", true, true},   {123, "TE", "GA", true, false},
      {122, "TE", "GA", true, true},   {124, "TE", "GR", true, false},  {130, "TE", "FI", true, true},
      {130, "TE", "FI", false, false}, {140, "FO", "", false, true},    {143, "FM", "2T", false, true},
      {150, "FP", "CH", false, true},  {170, "FM", "", false, true},    {180, "TA", "", false, true},
      // Codes the table does not name never suit.
      {46, "FP", "", false, false},    {63, "FP", "", false, false},    {81, "TA", "", false, false},
      {106, "FO", "PO", false, false}, {114, "TE", "CO", true, false},  {125, "TE", "GF", true, false},
      {144, "FO", "", false, false},   {149, "FO", "", false, false},   {160, "FP", "", false, false},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(OutilConvient(c.t, c.F, c.S, c.tour), c.convient) << c.t << " " << c.F << c.S << " " << c.tour;
}

TEST(OutilConvient, FamilyPositionsInTheRowText) {
  // Milling: characters 1-2 and 3-4, so "CH1" compares as "CH".
  EXPECT_EQ(LitFamille("FPCH1", false).F, "FP");
  EXPECT_EQ(LitFamille("FPCH1", false).S, "CH");
  // Turning: CodeTour, "_", family, sub-family, insert.
  EXPECT_EQ(LitFamille("12_TEDRC", true).F, "TE");
  EXPECT_EQ(LitFamille("12_TEDRC", true).S, "DR");
  EXPECT_EQ(LitFamille("", true).F, "");
  EXPECT_EQ(LitFamille("F", false).S, "");
}

TEST(AvertissementRemplacement, QuestionsOnlyForAnotherFamilyOrAnUnsuitedTool) {
  auto ligne = [](const char* fam) {
    ClassEU r;
    r.OutFam = fam;
    return r;
  };
  struct Cas {
    int t;
    const char* choisi;
    const char* actuel;
    bool tournage;
    std::string attendu;
  } cas[] = {
      {20, "FP2T", "", false, ""},                       // a row without tool: no question for a suited tool
      {20, "FP2T", "FP2L", false, ""},                   // same family
      {20, "FM2T", "FP2T", false, kOutilAutreType},      // suits, but another family
      {44, "FOPO", "", false, kOutilIncompatible},       // only FP and FM suit 44
      {44, "FOPO", "FOPO", false, kOutilIncompatible},   // unsuited even in the same family
      {51, "FPCH1", "FOPO", false, kOutilAutreType},     // "CH1" counts as "CH"
      {101, "12_TECDC", "12_TECHC", true, ""},           // turning tool in a turning phase
      {101, "TECD", "", false, kOutilIncompatible},      // no turning tool in a milling phase
      {103, "12_TETRC", "12_TICDC", true, kOutilAutreType},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(AvertissementRemplacement(c.t, ligne(c.choisi), ligne(c.actuel), c.tournage), c.attendu)
        << c.t << " " << c.choisi << " " << c.actuel;
}

TEST(ChercheLigneOutil, FlagAndIdentifierOrZero) {
  rt::Collection<ClassEU> outils;
  for (auto [id, eu] : {std::pair{3, 0}, {3, 1}, {5, 0}}) {
    ClassEU r;
    r.OutID = id;
    r.OutEu = static_cast<std::int16_t>(eu);
    outils.Add(r);
  }
  EXPECT_EQ(ChercheLigneOutil(outils, 3, 1), 2);
  EXPECT_EQ(ChercheLigneOutil(outils, 3, 0), 1);
  EXPECT_EQ(ChercheLigneOutil(outils, 5, 0), 3);
  // No such row: 0, not the last row (which would hand tool 5 to another template tool).
  EXPECT_EQ(ChercheLigneOutil(outils, 7, 0), 0);
  EXPECT_EQ(ChercheLigneOutil(outils, 5, 1), 0);
  EXPECT_EQ(ChercheLigneOutil(rt::Collection<ClassEU>(), 1, 0), 0);
}

TEST(DecaleOutilsProvisoires, TemplateToolsRowsAndOperationsMoveTogether) {
  rt::Collection<ClassEU> outils, lignes;
  for (auto [id, eu] : {std::pair{1, 0}, {2, 0}, {3, 1}}) {
    ClassEU r;
    r.OutID = id;
    r.OutEu = static_cast<std::int16_t>(eu);
    outils.Add(r);
  }
  for (auto [id, eu] : {std::pair{3, 1}, {1, 0}, {0, -1}}) {
    ClassEU r;
    r.OutID = id;
    r.OutEu = static_cast<std::int16_t>(eu);
    lignes.Add(r);
  }
  ModeleDocument docOper;
  auto t = std::make_shared<ModeleOutil>();
  t->IdOutil = 3;
  docOper.Outils->Add(t);
  for (int n : {3, 1, 0}) {
    auto op = std::make_shared<ModeleOperation>();
    op->NumOutil = static_cast<::model::Integer>(n);
    docOper.Operations->Add(op);
  }
  DecaleOutilsProvisoires(outils, lignes, docOper, 2);
  EXPECT_EQ(outils(1).OutID, 1);
  EXPECT_EQ(outils(2).OutID, 2);
  EXPECT_EQ(outils(3).OutID, 5);
  EXPECT_EQ(lignes(1).OutID, 5);
  EXPECT_EQ(lignes(2).OutID, 1);
  EXPECT_EQ(lignes(3).OutID, 0);
  EXPECT_EQ(docOper.Outils->Item(1)->IdOutil, 5);
  EXPECT_EQ(docOper.Operations->Item(1)->NumOutil, 5);
  EXPECT_EQ(docOper.Operations->Item(2)->NumOutil, 1);
  EXPECT_EQ(docOper.Operations->Item(3)->NumOutil, 0);
}

TEST(RegleCoupe, WorkedValues) {
  const std::string rien = "-";  // box not written
  struct Cas {
    int champ;
    double D;
    int Z;
    TextesCoupe boites;
    std::string vc, fb, fz, vf;
  } cas[] = {
      // D 10, Z 2, fz 0.05: Vc 100 gives N 3183.099 and Vf 318.310.
      {kChampVc, 10, 2, {"100", "0", "0.05", "0"}, rien, "3183", rien, "318"},
      // N 3183 gives Vc 99.9969, shown 100 without its zeros; Vf 318.3.
      {kChampFb, 10, 2, {"0", "3183", "0.05", "0"}, "100", rien, rien, "318"},
      // Vf 400 with N 3183: fz 0.0628.
      {kChampVf, 10, 2, {"100", "3183", "0.05", "400"}, rien, rien, "0.06", rien},
      {kChampFz, 10, 2, {"100", "3183", "0.1", "0"}, rien, rien, rien, "637"},
      // Two decimals, halves to even: 0.125 gives 0.12, 0.375 gives 0.38; N 1000 gives Vc 31.42.
      {kChampVf, 10, 2, {"0", "1000", "0", "250"}, rien, rien, "0.12", rien},
      {kChampVf, 10, 2, {"0", "1000", "0", "750"}, rien, rien, "0.38", rien},
      {kChampFb, 10, 2, {"0", "1000", "0.05", "0"}, "31.42", rien, rien, "100"},
      // Leading numbers, taken positive: "3183,9" reads 3183, "-100" reads 100.
      {kChampFb, 10, 2, {"0", "3183,9", "0.05", "0"}, "100", rien, rien, "318"},
      {kChampVc, 10, 2, {"-100", "0", "0.05", "0"}, rien, "3183", rien, "318"},
      // No tool: Vc does nothing, N gives Vc 0.
      {kChampVc, 0, 0, {"100", "5", "0.05", "7"}, rien, rien, rien, rien},
      {kChampFb, 0, 0, {"100", "3183", "0.05", "7"}, "0", rien, rien, "159"},
      // No teeth (a turning tool): the feed is per turn, Vf = f x N: 0.05 x 3183 = 159.15;
      // Vf 400 at N 3183 is f 0.1257.
      {kChampVf, 10, 0, {"100", "3183", "0.05", "400"}, rien, rien, "0.13", rien},
      {kChampFb, 10, 0, {"0", "3183", "0.05", "7"}, "100", rien, rien, "159"},
      {kChampFz, 10, 0, {"0", "3183", "0.25", "7"}, rien, rien, rien, "796"},
      // Letters read 0.
      {kChampFz, 10, 2, {"0", "3183", "abc", "7"}, rien, rien, rien, "0"},
      {0, 10, 2, {"100", "3183", "0.05", "7"}, rien, rien, rien, rien},
  };
  auto texte = [&](const std::optional<std::string>& v) { return v ? *v : rien; };
  for (const Cas& c : cas) {
    const EcrituresCoupe w = RegleCoupe(c.champ, c.D, c.Z, c.boites);
    EXPECT_EQ(texte(w.Vc), c.vc) << c.champ << " " << c.boites.Vc << " " << c.boites.Fb;
    EXPECT_EQ(texte(w.Fb), c.fb) << c.champ << " " << c.boites.Vc;
    EXPECT_EQ(texte(w.Fz), c.fz) << c.champ << " " << c.boites.Vf;
    EXPECT_EQ(texte(w.Vf), c.vf) << c.champ << " " << c.boites.Fb << " " << c.boites.Fz;
  }
}

TEST(RegleCoupe, TooLargeToComputeIsAnOverflow) {
  try {
    RegleCoupe(kChampVc, 10, 2, {"1e308", "0", "0.05", "0"});
    FAIL() << "no error";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.Number, 6);
  }
  EXPECT_THROW(RegleCoupe(kChampFz, 10, 2, {"0", "1e300", "1e300", "0"}), rt::RuntimeError);
}
