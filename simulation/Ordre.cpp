// Tool groups and operation entries of a scope, in machining order, and their sampling step.
#include <cmath>
#include <cstdlib>

#include "cad/cad.h"
#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "simulation/DlgSimul.h"

namespace veksimul {

ColSim DlgSimul::TriOperations(long idOutil) {
  try {
    auto col = std::make_shared<rt::Collection<std::shared_ptr<ClassSim>>>();
    auto& doc = rt::Obj(docSim);
    for (long i = 1; i <= doc.Operations->Count(); ++i) {
      const auto& op = rt::Obj(doc.Operations->Item(i));
      if (op.NumOutil != idOutil || op.Etat != 0) continue;
      auto e = std::make_shared<ClassSim>();
      e->IndexO = i;
      e->OrdreO = op.OrdreOutil;
      e->pas = BoiteComposant(op.IDEU);
      e->TypeAppro = op.Approche;
      e->Zsecu = op.Zsecu;
      e->DegZsecu = op.DegageZ;
      long avant = 0;
      for (long k = 1; k <= col->Count(); ++k)
        if (col->Item(k)->OrdreO > e->OrdreO) {
          avant = k;
          break;
        }
      if (avant) col->Add(e, rt::Before{avant});
      else col->Add(e);
    }
    return col;
  } catch (const std::exception& e) {
    rt::ErrorBox("Tri des opérations", corvane::DescriptionErreur(e));
    return nullptr;
  }
}

void DlgSimul::TriOutils() {
  try {
    auto& doc = rt::Obj(docSim);
    const long phase = std::labs(static_cast<long>(doc.NumPhaseCour));
    for (long i = 1; i <= doc.Outils->Count(); ++i) {
      const auto& t = rt::Obj(doc.Outils->Item(i));
      if (t.NumPhase != phase) continue;
      auto g = std::make_shared<ClassSim>();
      g->IndexO = i;
      g->OrdreO = t.NumOrdre;
      g->colop = TriOperations(t.IdOutil);
      if (!g->colop || g->colop->Count() == 0) continue;
      long avant = 0;
      for (long k = 1; k <= colOutils->Count(); ++k)
        if (colOutils->Item(k)->OrdreO > g->OrdreO) {
          avant = k;
          break;
        }
      if (avant) colOutils->Add(g, rt::Before{avant});
      else colOutils->Add(g);
    }
  } catch (const std::exception& e) {
    rt::ErrorBox("Tri des Outils", corvane::DescriptionErreur(e));
  }
}

double DlgSimul::BoiteComposant(long ideu) {
  auto& doc = rt::Obj(docSim);
  std::shared_ptr<ModeleEntite> eu;
  for (long i = 1; i <= doc.Entites->Count() && !eu; ++i)
    if (doc.Entites->Item(i)->IDEU == ideu) eu = doc.Entites->Item(i);
  auto& d = rt::Obj(DocActif());
  const std::string nom = std::string(rt::Obj(eu).NomComposant) + "@" + corvane::NomDocument(d.GetPathName());
  if (!d.SelectByID(nom, "COMPONENT", 0, 0, 0)) return 0.001;
  auto comp = cad::Cast<cad::Component>(rt::Obj(d.SelectionManager()).GetSelectedObject3(1));
  d.ClearSelection();
  const auto b = rt::Obj(comp).GetBox(false, true);
  if (b.size() < 6) rt::Raise(rt::errSubscript);
  double m = std::fabs(b[3] - b[0]);
  if (std::fabs(b[4] - b[1]) > m) m = std::fabs(b[4] - b[1]);
  if (std::fabs(b[5] - b[2]) > m) m = std::fabs(b[5] - b[2]);
  return m <= 0.1 ? 0.0003 : m / 300;
}

long DlgSimul::RechercheOutil(long id) {
  try {
    auto& doc = rt::Obj(docSim);
    for (long i = 1; i <= doc.Outils->Count(); ++i)
      if (doc.Outils->Item(i)->IdOutil == id) return i;
  } catch (const std::exception& e) {
    rt::ErrorBox("Recherche outil", corvane::DescriptionErreur(e));
  }
  return 0;
}

long DlgSimul::RechercheOperation(long id) {
  try {
    auto& doc = rt::Obj(docSim);
    for (long i = 1; i <= doc.Operations->Count(); ++i)
      if (doc.Operations->Item(i)->IDOper == id) return i;
  } catch (const std::exception& e) {
    rt::ErrorBox("Recherche opération", corvane::DescriptionErreur(e));
  }
  return 0;
}

}  // namespace veksimul
