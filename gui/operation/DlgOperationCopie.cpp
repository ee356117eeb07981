// Copying an existing machining entity of the phase into the working list.
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>

#include "gui/operation/DlgOperationForm.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "corvaneutil/CorvaneUtil.h"

namespace oper {

namespace {

// Value k of the geometry as a number, 0 past its end or for a face name.
double Valeur(const rt::ValueCollection& g, long k) {
  if (k < 1 || k > g.Count() || g.IsText(k)) return 0;
  return g.Item(k);
}

}  // namespace

void DlgOperationForm::CopieEU(std::int16_t index) {
  try {
    auto& d = rt::Obj(doc);
    DocOper().Operations->Clear();
    DocOper().Outils->Clear();
    LignesOper->Clear();
    // Tools a template brought in go with their entries; the document's tools stay.
    for (long p = colOutils->Count(); p >= 1; --p) {
      if (colOutils->Item(p).OutEu != 1) continue;
      colOutils->Remove(p);
      delete ListOut->takeItem(static_cast<int>(p - 1));
    }

    if (index < 0 || static_cast<size_t>(index) >= IndexEUins.size()) rt::Raise(rt::errSubscript);
    const auto& source = d.Entites->Item(IndexEUins[static_cast<size_t>(index)]);
    const long n = source->colIDOper->Count();
    std::vector<std::int32_t> ids(static_cast<size_t>(n), 0);
    tbEU->setText(QString::fromStdString(source->NomEU));

    auto& gc = rt::Obj(d.GeomCour);
    const int K = rt::CInt(gc.Item(2));

    long k = 0;
    for (const auto& o : *d.Operations) {
      if (o->IDEU != source->IDEU) continue;
      ++k;
      // More operations of the entity than it lists.
      if (k > n) rt::Raise(rt::errSubscript);
      ids[static_cast<size_t>(k - 1)] = o->IDOper;
      long ligne = 0;
      for (long p = 1; p <= colOutils->Count() && ligne == 0; ++p)
        if (colOutils->Item(p).OutID == o->NumOutil) ligne = p;
      // An operation whose tool has no row.
      const ClassEU& outil = colOutils->Item(ligne);

      auto copie = CopieOperation(o);
      if (!copie) rt::Raise(rt::errObjectNotSet);
      if (K == 1 || K == 4) {
        copie->Ferme = 0;
        for (long i = 1; i <= gc.Count(); i += 8)
          if (Valeur(gc, i) == -2 && Valeur(gc, i + 2) < 3) {
            copie->Ferme = 1;
            break;
          }
      } else if (K == 2 || K == 3 || K == 5) {
        copie->Ferme = 1;
      } else if (K == 10) {
        copie->Ferme = 0;
      } else if (K == 130) {
        if (Valeur(gc, 5) == 0) copie->Depasse = 0;
      }
      if (TypePhase != "T") {
        if (ExtremesComp[0] != 0) {
          if (copie->TypeEbauche == 0) copie->TypeEbauche = 1;
        } else {
          copie->TypeEbauche = 0;
        }
      }
      DocOper().Operations->Add(copie);

      ClassEU ligneOp;
      ligneOp.OutNom = outil.OutNom;
      ligneOp.OutID = outil.OutID;
      ligneOp.OutPos = outil.OutPos;
      ligneOp.OutFam = outil.OutFam;
      ligneOp.OutDiam = outil.OutDiam;
      ligneOp.OutDimPlaq = outil.OutDimPlaq;
      ligneOp.OutRbec = outil.OutRbec;
      ligneOp.OutNbDent = outil.OutNbDent;
      ligneOp.OutEu = 0;
      ligneOp.OpPos = static_cast<std::int32_t>(k);
      LignesOper->Add(ligneOp);
    }

    // The copy keeps the copied entity's approach percentage on the first segment of each
    // closed contour of three elements or more. An entity without profile values has none.
    const auto& profils = rt::Obj(source->colProfils);
    const int P = profils.Count() >= 7 && !profils.IsText(7) ? rt::CInt(profils.Item(7)) : 0;
    if (P >= 1 && K < 5) {
      long marqueur = 1, elements = 0;
      auto ferme = [&] {
        if (elements >= 3 && Valeur(gc, marqueur + 2) < 3) {
          gc.Set(marqueur + 5, 1);
          gc.Set(marqueur + 6, P);
        }
      };
      for (long i = 9; i <= gc.Count(); i += 8) {
        if (Valeur(gc, i) == -2) {
          ferme();
          marqueur = i;
          elements = 0;
        } else {
          ++elements;
        }
      }
      ferme();
    }

    // The rows in the entity's order. An identifier no operation carries, or one listed twice,
    // never comes round: n rotations at one place end the copy.
    for (long j = 1; j <= n; ++j) {
      long rotations = 0;
      while (ids[static_cast<size_t>(j - 1)] != source->colIDOper->Item(j)) {
        if (rotations++ == n) rt::Raise(rt::errInvalidCall);
        ClassEU ligne = LignesOper->Item(j);
        LignesOper->Remove(j);
        LignesOper->Add(ligne);
        std::rotate(ids.begin() + (j - 1), ids.begin() + j, ids.end());
      }
    }

    NumOper = 1;
    NbCyl = 0;
    for (long i = 1; i <= gc.Count(); i += 8)
      if (Valeur(gc, i) == 2) ++NbCyl;
    ArretALaPortee();
    FraisureProposee();
    CalculProfondeursTrous();

    if (TypePhase != "T") {
      for (const auto& op : *DocOper().Operations) {
        if (op->TypeEbauche == 2 && op->Xsecu < 1e-6) op->TypeEbauche = 1;
        const int t = op->Typoper;
        if ((t == 10 || t == 12 || t == 16 || t == 22 || op->TypeEbauche == 2) && op->Xsecu > 0)
          op->Profondeur = op->Xsecu;
      }
      NiveauxDepuisLeBrut();
      // A copied pocket's clearing keeps its cutter only where this pocket lets it in, as a
      // template's does: a slot after a wider pocket is cleared by the copy's narrower cutter.
      CouteauxQuiEntrent();
    }
  } catch (const std::exception& e) {
    rt::ErrorBox("Copie entité d'usinage", corvane::DescriptionErreur(e));
  }
}

void DlgOperationForm::ListEUins_DblClick() {
  try {
    ChargementEU = true;
    auto* item = ListEUins->currentItem();
    if (item && item->isSelected()) {
      CopieEU(static_cast<std::int16_t>(ListEUins->row(item)));
      if (DocOper().Operations->Count() > 0) {
        std::int16_t row = static_cast<std::int16_t>(NumOper);
        InitListeOperations(row);
        AfficheOperation();
      } else {
        // Nothing to list: the grid keeps no row of a previous copy and takes no click.
        flexLop->SetRows(2);
        flexLop->SetTextMatrix(1, 0, "");
        flexLop->SetTextMatrix(1, 1, "");
        flexLop->setEnabled(false);
      }
    }
    ChargementEU = false;
  } catch (const std::exception& e) {
    ChargementEU = false;
    rt::ErrorBox("Copie d'une entité d'usinage existante", corvane::DescriptionErreur(e));
  }
}

}  // namespace oper
