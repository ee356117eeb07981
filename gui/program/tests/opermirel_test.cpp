// Documentation-phase operations without windows: labels, the list file, keywords and the
// writing of the lines into the document.
#include <gtest/gtest.h>

#include "gui/program/OperMirel.h"
#include "runtime/errors.h"

using namespace progcn;

namespace {

TEST(OperMirel, Libelles) {
  ModeleOutil o;
  EXPECT_EQ(LibelleOutil(o), "*ND*");
  o.Designation = "Fraise D10";
  EXPECT_EQ(LibelleOutil(o), "Fraise D10");
  o.NumOutil = 5;
  EXPECT_EQ(LibelleOutil(o), "T5   - Fraise D10");
  o.NumOutil = 12;
  EXPECT_EQ(LibelleOutil(o), "T12  - Fraise D10");
  o.NumOutil = 123;
  EXPECT_EQ(LibelleOutil(o), "T123 - Fraise D10");
  const std::pair<const char*, const char*> cas[] = {{"T5   - Fraise D12", "Fraise D12"},
                                                     {"T123 - Foret", "Foret"},
                                                     {"Fraise D12", "Fraise D12"},
                                                     {"Tarau-M6x1", "Tarau-M6x1"},
                                                     {"Tour - xyz", "Tour - xyz"},
                                                     {"T", "T"}};
  for (auto [l, d] : cas) EXPECT_EQ(DesignationDuLibelle(l), d) << l;
}

TEST(OperMirel, ListeDOperations) {
  auto l = LitOperMirel({"Montage", "Surfaçage", "***", "Serrer", "face", "***", "ignoré"});
  EXPECT_EQ(l.operations, (std::vector<std::string>{"Montage", "Surfaçage"}));
  EXPECT_EQ(l.motsCles, (std::vector<std::string>{"Serrer", "face"}));
  EXPECT_FALSE(l.erreur);
  l = LitOperMirel({"Montage", "Perçage"});
  EXPECT_TRUE(l.erreur);
  EXPECT_EQ(l.operations.size(), 2u);
}

TEST(OperMirel, MotsClesComptesEnCaracteres) {
  struct Cas {
    const char* t;
    int s, l;
    const char* attendu;
    int caret;
  };
  const Cas cas[] = {{"Contrôle pièce", 8, 0, "Contrôle Serrer pièce", 15},
                     {"Contrôle pièce", 9, 2, "Contrôle Serrer èce", 15},
                     {"Contrôle pièce", 10, 3, "Contrôle p Serrer e", 17},
                     {"Contrôle pièce", 14, 0, "Contrôle pièce Serrer", 21},
                     {"Contrôle pièce", 0, 0, "Serrer Contrôle pièce", 7},
                     {"", 0, 0, " Serrer", 7}};
  for (const auto& c : cas) {
    int caret = -1;
    EXPECT_EQ(InsereMotCle(c.t, c.s, c.l, "Serrer", caret), c.attendu) << c.s << " " << c.l;
    EXPECT_EQ(caret, c.caret) << c.s << " " << c.l;
  }
}

struct Doc {
  ModeleDocument d;
  Doc() { d.NumPhaseCour = 2; }
  void Outil(long id, int num, const std::string& des, long phase = 2) {
    auto o = std::make_shared<ModeleOutil>();
    o->IdOutil = id;
    o->NumOutil = num;
    o->Designation = des;
    o->NumPhase = phase;
    o->Vc = 100 + id;
    d.Outils->Add(o);
  }
  std::vector<LigneMirel> Lignes(const std::vector<std::pair<std::string, long>>& l) {
    const auto outils = OutilsDeLaPhase(d);
    std::vector<LigneMirel> r;
    for (auto [nom, id] : l) {
      LigneMirel x;
      x.OutFam = nom;
      for (const auto& t : outils)
        if (t.OutID == id) x = t;
      x.OutFam = nom;
      r.push_back(x);
    }
    return r;
  }
  ModeleOutil& Id(long id) {
    for (long i = 1; i <= d.Outils->Count(); ++i)
      if (d.Outils->Item(i)->IdOutil == id) return *d.Outils->Item(i);
    throw std::runtime_error("outil");
  }
};

TEST(OperMirel, OrdreDesOutilsEtCopie) {
  Doc x;
  x.Outil(1, 1, "Fraise D10");
  x.Outil(2, 2, "Foret D5");
  x.Outil(3, 3, "Alésoir", 1);  // other phase
  x.Outil(4, 4, "Taraud M6");   // used by no line
  auto e = std::make_shared<ModeleEntite>();
  e->IDEU = 7;
  e->NumPhase = 1;
  x.d.Entites->Add(e);
  auto lignes = x.Lignes({{"A", 1}, {"B", 1}, {"C", 2}, {"D", 1}});
  EcritPhaseMirel(x.d, lignes, OutilsDeLaPhase(x.d));
  EXPECT_EQ(x.Id(1).NumOrdre, 1);
  EXPECT_EQ(x.Id(2).NumOrdre, 2);
  EXPECT_EQ(x.Id(5).NumOrdre, 3);  // the copy of tool 1
  EXPECT_EQ(x.Id(5).Designation, "Fraise D10");
  EXPECT_EQ(x.Id(5).Vc, 101);
  EXPECT_EQ(x.Id(4).NumOrdre, 4);  // unused: the next order
  ASSERT_EQ(x.d.Entites->Count(), 2);
  const auto& mirel = *x.d.Entites->Item(2);
  EXPECT_EQ(mirel.NomEU, "MIREL");
  EXPECT_EQ(mirel.IDEU, 8);
  ASSERT_EQ(x.d.Operations->Count(), 4);
  const long outils[] = {1, 1, 2, 5};
  for (long i = 1; i <= 4; ++i) {
    const auto& op = *x.d.Operations->Item(i);
    EXPECT_EQ(op.OrdreOutil, i);
    EXPECT_EQ(op.NumOutil, outils[i - 1]);
    EXPECT_EQ(op.IDEU, 8);
    EXPECT_EQ(mirel.colIDOper->Item(i), op.IDOper);
  }
  // Validating again, unchanged: same tools and orders, new operation identifiers.
  const long ancien = x.d.Operations->Item(1)->IDOper;
  auto outilsPhase = OutilsDeLaPhase(x.d);
  auto relues = OperationsDeLaPhase(x.d, outilsPhase);
  ASSERT_EQ(relues.size(), 4u);
  EXPECT_EQ(relues[3].OutID, 5);
  EcritPhaseMirel(x.d, relues, outilsPhase);
  EXPECT_EQ(x.d.Outils->Count(), 5);
  EXPECT_EQ(x.Id(5).NumOrdre, 3);
  EXPECT_EQ(x.Id(4).NumOrdre, 4);
  EXPECT_EQ(x.d.Operations->Count(), 4);
  EXPECT_NE(x.d.Operations->Item(1)->IDOper, ancien);
}

TEST(OperMirel, DeuxCopiesDeuxIdentifiants) {
  Doc x;
  x.Outil(1, 1, "Fraise D10");
  x.Outil(2, 2, "Foret D5");
  auto lignes = x.Lignes({{"A", 1}, {"B", 2}, {"C", 1}, {"D", 2}});
  EcritPhaseMirel(x.d, lignes, OutilsDeLaPhase(x.d));
  ASSERT_EQ(x.d.Outils->Count(), 4);
  EXPECT_EQ(x.d.Outils->Item(3)->IdOutil, 3);
  EXPECT_EQ(x.d.Outils->Item(4)->IdOutil, 4);
  EXPECT_EQ(x.d.Outils->Item(4)->Designation, "Foret D5");
  EXPECT_EQ(x.d.Operations->Item(4)->NumOutil, 4);
}

TEST(OperMirel, LignesSansOutil) {
  Doc x;
  std::vector<LigneMirel> lignes(3);
  lignes[0].OutFam = "A";
  lignes[1].OutFam = "B";  // same empty label: joins A's new tool
  lignes[2].OutFam = "C";
  lignes[2].OutNom = "T7   - Pied à coulisse";
  EcritPhaseMirel(x.d, lignes, {});
  ASSERT_EQ(x.d.Outils->Count(), 2);
  EXPECT_EQ(x.d.Outils->Item(2)->Designation, "Pied à coulisse");
  EXPECT_EQ(x.d.Operations->Item(2)->NumOutil, x.d.Outils->Item(1)->IdOutil);
}

TEST(OperMirel, EchecLaisseLeDocumentIntact) {
  Doc x;
  x.Outil(1, 1, "Fraise D10");
  x.Outil(32767, 2, "Foret D5");
  auto lignes = x.Lignes({{"A", 1}, {"B", 32767}});
  EcritPhaseMirel(x.d, lignes, OutilsDeLaPhase(x.d));
  const long ops = x.d.Operations->Count();
  auto l2 = x.Lignes({{"A", 1}, {"B", 32767}, {"C", 1}});  // the copy would need 32768
  try {
    EcritPhaseMirel(x.d, l2, OutilsDeLaPhase(x.d));
    FAIL();
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.Number, rt::errOverflow);
  }
  EXPECT_EQ(x.d.Operations->Count(), ops);
  EXPECT_EQ(x.d.Outils->Count(), 2);
  EXPECT_EQ(x.d.Entites->Item(1)->colIDOper->Count(), 2);
}

}  // namespace
