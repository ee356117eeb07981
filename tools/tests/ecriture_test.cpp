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
      {{{"tbDiam", "-5"}}, "FM", ""},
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
  auto vieux = ConstruitOutil(Fraise());
  vieux->NumOrdre = 1;
  vieux->IdOutil = 4;
  vieux->NumPhase = 1;
  vieux->NomComposant = "FM2T-1";
  doc.Outils->Add(vieux);
  doc.Outils->Add(Outil(2, 5, 1));
  struct Op {
    int type, cor;
  } ops[] = {{10, 1}, {35, 2}, {10, 5}};
  for (auto [type, cor] : ops) {
    auto op = std::make_shared<ModeleOperation>();
    op->NumOutil = 4;
    op->Typoper = static_cast<model::Integer>(type);
    op->Cor1 = static_cast<model::Integer>(cor);
    op->Vc = 120;
    op->Fz = 0.05;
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
