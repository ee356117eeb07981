#include <gtest/gtest.h>

#include "runtime/errors.h"
#include "tools/EcritOutil.h"

using namespace vekoutil;

namespace {

ContenuDialogue Fraise() {
  ContenuDialogue c;
  c.FamilleCour = "FM";
  c.SousFamilleCour = "2T";
  c.textes = {{"tbNomOutil", "Fraise 2T D10"}, {"tbDiam", "10"}, {"tbLongUtil", "22"}, {"tbNbDent", "2"},
              {"tbVc", "120"}, {"tbFz", "0.05"}, {"tbFb", "3820"}, {"tbVf", "382"}, {"tbCor1", "1"},
              {"tbCor2", "2"}, {"tbNumOut", "3"}};
  return c;
}

std::shared_ptr<ModeleOutil> Outil(model::Long num, model::Long id, model::Long phase) {
  auto o = std::make_shared<ModeleOutil>();
  o->NumOrdre = num;
  o->IdOutil = id;
  o->NumPhase = phase;
  return o;
}

// The Ø10 milling cutter as the document holds it before a modification: rank 1, identifier 4,
// phase 1, part "FM2T-1".
std::shared_ptr<ModeleOutil> FraiseEnPlace(ModeleDocument& doc) {
  auto vieux = ConstruitOutil(Fraise());
  vieux->NumOrdre = 1;
  vieux->IdOutil = 4;
  vieux->NumPhase = 1;
  vieux->NomComposant = "FM2T-1";
  doc.Outils->Add(vieux);
  return vieux;
}

// An operation of tool 4 at its own cutting speed and feed per tooth.
std::shared_ptr<ModeleOperation> OperationOutil4(int type, int cor, double vc, double fz) {
  auto op = std::make_shared<ModeleOperation>();
  op->NumOutil = 4;
  op->Typoper = static_cast<model::Integer>(type);
  op->Cor1 = static_cast<model::Integer>(cor);
  op->Vc = vc;
  op->Fz = fz;
  return op;
}

}  // namespace

TEST(ValideOutil, LastFailingCheckWins) {
  struct Cas {
    std::map<std::string, std::string> modif;
    std::string famille, msg;
  } cas[] = {
      {{}, "FM", ""},
      {{{"tbNomOutil", ""}, {"tbCor1", "0"}}, "FM", "Correcteur 1 incorrect"},
      {{{"tbNomOutil", ""}}, "FM", "Désignation de l'outil incorrecte"},
      {{{"tbFz", "0"}}, "FM", "Conditions de coupe incorrectes"},
      {{{"tbNumOut", "0"}, {"tbCor1", "0"}}, "FM", "Numéro d'outil incorrect"},
      {{{"tbDiam", "0"}}, "FM", "Dimensions de l'outil incorrectes"},
      {{{"tbDiam", "0"}, {"tbDimPlaquette", "0"}}, "TE", "Dimension de la plaquette incorrecte"},
      // A size no tool has is refused with its box (Ø-5 was coded as typed).
      {{{"tbDiam", "-5"}}, "FM",
       "Dimensions de l'outil incorrectes\r\nLe diamètre doit être > 0\r\n(case « Diamètre » de l'onglet OUTIL)"},
      {{{"tbLongUtil", "-22"}}, "FM",
       "Dimensions de l'outil incorrectes\r\nLa longueur utile doit être > 0\r\n(case « Longueur utile » de "
       "l'onglet OUTIL)"},
      {{{"tbRayPlaq", "-1"}}, "FM",
       "Dimensions de l'outil incorrectes\r\nLe rayon de la plaquette doit être >= 0\r\n(case « Rayon "
       "plaquette » de l'onglet OUTIL)"},
      {{{"tbDimPlaquette", "12"}, {"tbRayPlaq", "-0.8"}}, "TE",
       "Dimension de la plaquette incorrecte\r\nLe rayon de bec doit être >= 0\r\n(case « Rayon de bec » de "
       "l'onglet OUTIL)"},
      // A nose of 20 on a 12 mm insert: at most half the insert (6), as a round insert has.
      {{{"tbDimPlaquette", "12"}, {"tbRayPlaq", "20"}}, "TE",
       "Dimension de la plaquette incorrecte\r\nLe rayon de bec doit être <= 6 (la moitié de la dimension de "
       "la plaquette)\r\n(case « Rayon de bec » de l'onglet OUTIL)"},
      // Between half the insert and the whole of it: still more than the 6 an insert's nose can be.
      {{{"tbDimPlaquette", "12"}, {"tbRayPlaq", "9"}}, "TE",
       "Dimension de la plaquette incorrecte\r\nLe rayon de bec doit être <= 6 (la moitié de la dimension de "
       "la plaquette)\r\n(case « Rayon de bec » de l'onglet OUTIL)"},
      {{{"tbDimPlaquette", "12"}, {"tbRayPlaq", "6"}}, "TI", ""},
      {{{"tbDimPlaquette", "12"}, {"tbRayPlaq", "0.8"}}, "TE", ""},
      {{{"tbDimPlaquette", "-12"}}, "TE",
       "Dimension de la plaquette incorrecte\r\nLa dimension de la plaquette doit être > 0\r\n(case « Dimension "
       "plaquette » de l'onglet OUTIL)"},
  };
  for (const auto& k : cas) {
    auto c = Fraise();
    c.FamilleCour = k.famille;
    for (const auto& [n, v] : k.modif) c.textes[n] = v;
    EXPECT_EQ(VerifieOutil(*ConstruitOutil(c), k.famille), k.msg);
  }
  auto c = Fraise();
  c.textes["tbDiam"] = "12,5";
  c.textes["tbAnglePlonge"] = "0";
  c.SousFamilleCour = "GR";
  auto o = ConstruitOutil(c);
  EXPECT_EQ(o->Diametre, 12);
  EXPECT_EQ(o->AnglePlonge, 90);
  c.textes["tbCor1"] = "40000";
  EXPECT_THROW(ConstruitOutil(c), rt::RuntimeError);
  c.textes["tbCor1"] = "1";
  c.textes["tbIndex"] = "40000";  // 32-bit
  EXPECT_EQ(ConstruitOutil(c)->Index, 40000);
}

TEST(EcritOutil, NewToolTakesNextRankAndIdentifier) {
  ModeleDocument doc;
  doc.NumPhaseCour = 2;
  doc.Outils->Add(Outil(1, 7, 1));
  for (int i = 1; i <= 3; ++i) doc.Outils->Add(Outil(i, i, 2));
  auto o = ConstruitOutil(Fraise());
  int inseres = 0;
  EcritOutil(doc, o, 0, "F", {[&](const ModeleOutil&) { ++inseres; return std::string("FM2T-1"); }, nullptr});
  EXPECT_EQ(o->NumOrdre, 4);
  EXPECT_EQ(o->IdOutil, 8);
  EXPECT_EQ(o->NumPhase, 2);
  EXPECT_EQ(o->NomComposant, "FM2T-1");
  EXPECT_EQ(doc.Outils->Count(), 5);
  EXPECT_EQ(inseres, 1);
}

TEST(EcritOutil, ModifiedToolUpdatesOperationsAndMovesLast) {
  ModeleDocument doc;
  doc.NumPhaseCour = 1;
  auto vieux = FraiseEnPlace(doc);
  doc.Outils->Add(Outil(2, 5, 1));
  struct Op {
    int type, cor;
  } ops[] = {{10, 1}, {35, 2}, {10, 5}};
  for (auto [type, cor] : ops) {
    auto op = OperationOutil4(type, cor, 120, 0.05);
    doc.Operations->Add(op);
  }
  auto c = Fraise();
  c.textes["tbDiam"] = "12";
  c.textes["tbCor1"] = "2";
  c.textes["tbCor2"] = "3";
  c.textes["tbVc"] = "150";
  auto n = ConstruitOutil(c);
  std::vector<std::string> supprimes;
  EcritOutil(doc, n, 1, "F",
             {[](const ModeleOutil&) { return std::string("FM2T-2"); },
              [&](const std::string& s) { supprimes.push_back(s); }});
  EXPECT_EQ(doc.Outils->Item(2), n);
  EXPECT_EQ(doc.Outils->Count(), 2);
  EXPECT_EQ(n->IdOutil, 4);
  EXPECT_EQ(n->NumOrdre, 1);
  EXPECT_EQ(n->NomComposant, "FM2T-2");
  EXPECT_EQ(supprimes, std::vector<std::string>{"FM2T-1"});
  EXPECT_EQ(doc.Operations->Item(1)->Etat, 1);
  EXPECT_EQ(doc.Operations->Item(2)->Etat, 0);
  EXPECT_EQ(doc.Operations->Item(1)->Cor1, 2);
  EXPECT_EQ(doc.Operations->Item(2)->Cor1, 3);
  EXPECT_EQ(doc.Operations->Item(3)->Cor1, 5);
  EXPECT_EQ(doc.Operations->Item(1)->Vc, 150);
}

TEST(EcritOutil, FailureOfTheAssemblyLeavesTheDocumentUnchanged) {
  ModeleDocument doc;
  doc.NumPhaseCour = 1;
  auto vieux = ConstruitOutil(Fraise());
  vieux->IdOutil = 1;
  vieux->NumPhase = 1;
  doc.Outils->Add(vieux);
  auto op = std::make_shared<ModeleOperation>();
  op->NumOutil = 1;
  op->Typoper = 10;
  op->Cor1 = 1;
  doc.Operations->Add(op);
  auto c = Fraise();
  c.textes["tbDiam"] = "16";
  c.textes["tbCor1"] = "2";
  EXPECT_THROW(EcritOutil(doc, ConstruitOutil(c), 1, "F",
                          {[](const ModeleOutil&) -> std::string { rt::Raise(rt::errObjectNotSet); }, nullptr}),
               rt::RuntimeError);
  EXPECT_EQ(doc.Outils->Count(), 1);
  EXPECT_EQ(doc.Outils->Item(1), vieux);
  EXPECT_EQ(op->Etat, 0);
  EXPECT_EQ(op->Cor1, 1);
}

// One number is one physical tool. The ranking's copy of the T2 Ø10 drill (identifier 5) made a
// Ø8: it is another tool now and takes the phase's first free number above 2 (T3 is the tap's,
// so T4) and its corrector with it; the hole it drilled at Ø10 follows it (Ø8, to be computed
// again) and is the one the user is asked about; the original and its hole keep theirs. A copy
// only renamed stays T2.
TEST(EcritOutil, CopyThatBecomesAnotherToolTakesAFreeNumber) {
  auto foret = [](model::Long id, int num, const char* nom, double d) {
    auto o = Outil(id, id, 1);
    o->NumOutil = static_cast<model::Integer>(num);
    o->Cor1 = static_cast<model::Integer>(num);
    o->Designation = nom;
    o->FamilOutil = "FO";
    o->SousFamilOutil = "CU";
    o->Diametre = d;
    o->LongUtil = 40;
    o->NbDents = 2;
    o->AnglePointe = 118;
    return o;
  };
  auto percage = [](model::Long outil) {
    auto op = std::make_shared<ModeleOperation>();
    op->Typoper = 40;
    op->NumOutil = outil;
    op->Diam = 10;
    op->Cor1 = 2;
    op->NomOper = "PERCAGE";
    return op;
  };
  for (const double nouveau : {8.0, 10.0}) {
    ModeleDocument doc;
    doc.NumPhaseCour = 1;
    doc.Outils->Add(foret(2, 2, "FORET D10", 10));
    auto taraud = foret(3, 3, "TARAUD M10", 10);
    taraud->FamilOutil = "TA";
    doc.Outils->Add(taraud);
    doc.Outils->Add(foret(5, 2, "FORET D10", 10));  // the ranking's copy
    auto a = percage(2), b = percage(5);
    doc.Operations->Add(a);
    doc.Operations->Add(b);
    auto o = foret(0, 2, nouveau == 8 ? "FORET D8" : "FORET D10 *", nouveau);
    const auto questions = PercagesChanges(doc, *doc.Outils->Item(3), nouveau);
    EcritOutil(doc, o, 3, "F", {});
    if (nouveau == 8) {
      ASSERT_EQ(questions.size(), 1u);
      EXPECT_EQ(questions[0], b);
      EXPECT_EQ(o->NumOutil, 4);
      EXPECT_EQ(o->Cor1, 4);
      EXPECT_EQ(b->Diam, 8);
      EXPECT_EQ(b->Etat, 1);
      EXPECT_EQ(b->Cor1, 4);
    } else {
      EXPECT_TRUE(questions.empty());
      EXPECT_EQ(o->NumOutil, 2);
      EXPECT_EQ(b->Diam, 10);
      EXPECT_EQ(b->Etat, 0);
    }
    EXPECT_EQ(o->IdOutil, 5);
    EXPECT_EQ(a->Diam, 10);
    EXPECT_EQ(a->Etat, 0);
    EXPECT_EQ(doc.Outils->Item(1)->NumOutil, 2);
  }
}

// A tool entering a phase whose number another tool of the phase has takes the next free one;
// the same physical tool again (another entry of it) keeps it.
TEST(EcritOutil, NewToolTakesTheNextFreeNumberOfThePhase) {
  ModeleDocument doc;
  doc.NumPhaseCour = 1;
  auto fraise = ConstruitOutil(Fraise());  // T3
  EcritOutil(doc, fraise, 0, "F", {});
  auto autre = Fraise();
  autre.textes["tbDiam"] = "16";
  autre.textes["tbNomOutil"] = "FRAISE 3T D16";
  autre.textes["tbCor1"] = "3";
  auto o = ConstruitOutil(autre);
  EcritOutil(doc, o, 0, "F", {});
  EXPECT_EQ(o->NumOutil, 4);
  EXPECT_EQ(o->Cor1, 4);
  auto meme = ConstruitOutil(Fraise());
  meme->Designation = "Fraise 2T D10 (2)";
  EcritOutil(doc, meme, 0, "F", {});
  EXPECT_EQ(meme->NumOutil, 3);
  // Another phase's T3 leaves the number free.
  doc.NumPhaseCour = 2;
  auto ailleurs = ConstruitOutil(autre);
  EcritOutil(doc, ailleurs, 0, "F", {});
  EXPECT_EQ(ailleurs->NumOutil, 3);
}

// "Modifier l'outil" › OK with nothing changed on a turning tool fed per turn at a constant
// cutting speed: the dialog holds no feed rate for it (Vf 0). The operations keep the feed
// rate they were given (175 mm/min: f 0.1 at 1750 rpm), and the tool the one it had; a tool that
// had one keeps it. The cutting speed changed, the operations follow the tool as before.
TEST(EcritOutil, OkWithNothingChangedKeepsTheFeedRates) {
  struct Cas {
    double vfOutil;    // the tool's own before
    const char* vc;    // the dialog's Vc
    double vfOp, vfOutilApres;
  };
  for (const Cas& k : {Cas{0, "220", 175, 0}, Cas{175, "220", 175, 175}, Cas{0, "250", 0, 0}}) {
    ModeleDocument doc;
    doc.NumPhaseCour = 1;
    ContenuDialogue c;
    c.FamilleCour = "TE";
    c.SousFamilleCour = "CO";
    c.VcConstante = 1;
    c.textes = {{"tbNomOutil", "OUTIL A COPIER"}, {"tbDimPlaquette", "11"}, {"tbVc", "220"}, {"tbFz", "0.1"},
                {"tbFb", "0"}, {"tbVf", "0"}, {"tbCor1", "2"}, {"tbNumOut", "2"}};
    auto vieux = ConstruitOutil(c);
    vieux->IdOutil = 4;
    vieux->NumPhase = 1;
    vieux->Vf = k.vfOutil;
    doc.Outils->Add(vieux);
    auto op = std::make_shared<ModeleOperation>();
    op->NumOutil = 4;
    op->Typoper = 111;
    op->Vc = 220;
    op->Fz = 0.1;
    op->Vf = 175;
    doc.Operations->Add(op);
    c.textes["tbVc"] = k.vc;
    auto n = ConstruitOutil(c);
    EcritOutil(doc, n, 1, "T", {});
    EXPECT_EQ(op->Vf, k.vfOp) << k.vfOutil << " " << k.vc;
    EXPECT_EQ(n->Vf, k.vfOutilApres) << k.vfOutil << " " << k.vc;
  }
}

// Ø10 two-tooth cutter on correctors 1/2 becomes a Ø20 four-tooth on 2/1, its part shared with
// another tool. The operation cut at the tool's data follows it; the one with its own speed
// keeps Vc 100, Fz 0.1 and gets N = 100·1000/(20·π) = 1591.549 rev/min, Vf = 4·0.1·N = 636.620.
// The shared component stays in the assembly; the modified tool gets a component of its own.
TEST(EcritOutil, ModifiedToolRecomputesOwnSpeedsAndSwapsCorrectors) {
  ModeleDocument doc;
  doc.NumPhaseCour = 1;
  FraiseEnPlace(doc);
  auto autre = Outil(2, 5, 1);
  autre->NomComposant = "FM2T-1";
  doc.Outils->Add(autre);
  auto suit = OperationOutil4(10, 1, 120, 0.05);
  auto propre = OperationOutil4(10, 2, 100, 0.1);
  propre->Fb = 1;
  doc.Operations->Add(suit);
  doc.Operations->Add(propre);
  auto c = Fraise();
  c.textes["tbDiam"] = "20";
  c.textes["tbNbDent"] = "4";
  c.textes["tbCor1"] = "2";
  c.textes["tbCor2"] = "1";
  c.textes["tbVc"] = "150";
  c.textes["tbFz"] = "0.08";
  c.textes["tbFb"] = "2387";
  c.textes["tbVf"] = "764";
  auto n = ConstruitOutil(c);
  int inseres = 0;
  std::vector<std::string> supprimes;
  EcritOutil(doc, n, 1, "F",
             {[&](const ModeleOutil&) { ++inseres; return std::string("FM2T-2"); },
              [&](const std::string& s) { supprimes.push_back(s); }});
  EXPECT_EQ(inseres, 1);
  EXPECT_TRUE(supprimes.empty());
  EXPECT_EQ(n->NomComposant, "FM2T-2");
  EXPECT_EQ(suit->Cor1, 2);
  EXPECT_EQ(propre->Cor1, 1);
  EXPECT_EQ(suit->Vc, 150);
  EXPECT_EQ(suit->Fz, 0.08);
  EXPECT_EQ(suit->Fb, 2387);
  EXPECT_EQ(suit->Vf, 764);
  EXPECT_EQ(propre->Vc, 100);
  EXPECT_EQ(propre->Fz, 0.1);
  EXPECT_NEAR(propre->Fb, 1591.549431, 1e-5);
  EXPECT_NEAR(propre->Vf, 636.619772, 1e-5);
}

// With constant cutting speed a spindle speed and feed rate of 0 pass; with constant spindle
// speed they do not.
TEST(ValideOutil, ConstantCuttingSpeedNeedsNoSpindleSpeed) {
  auto c = Fraise();
  c.textes["tbFb"] = "0";
  c.textes["tbVf"] = "0";
  c.VcConstante = 1;
  EXPECT_EQ(VerifieOutil(*ConstruitOutil(c), "FM"), "");
  c.VcConstante = 0;
  EXPECT_EQ(VerifieOutil(*ConstruitOutil(c), "FM"), "Conditions de coupe incorrectes");
}
