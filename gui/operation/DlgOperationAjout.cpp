// Adding an operation, the tab handler, and the hole chain over the dialog's list.
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "controls/OperFraisage.h"
#include "geometry/ClassGeom.h"
#include "gui/operation/ChaineTrou.h"
#include "gui/operation/DlgOperationForm.h"
#include "gui/operation/RechercheOutil.h"
#include "runtime/paths.h"
#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace oper {

namespace {

// Creates operations and gives them first values, and answers questions about holes from the
// operations listed before. A click on the new-operation button stores the operation on show,
// appends a row and an operation, completes it by phase and type, then rebuilds the grid and shows
// it. The hole helpers turn the rows into a list of type and cylinder pairs for the chain
// functions, and the depths they find pass through ProfTrou and ProfSousBrut. New rows are added
// before their operation, so until that is added the helpers must stop short of the last row.
bool Parmi(int t, std::initializer_list<int> codes) {
  for (int c : codes)
    if (c == t) return true;
  return false;
}

}  // namespace

// Looks at the first r rows in list order, r being cut to the row count. ProfTrou and ProfSousBrut
// are handed over with the call, and callers read them afterwards, so they must do so before
// another call. A failure is reported and gives 0.
double DlgOperationForm::CalculProfondeurTrou(int t, int n, int r) {
  try {
    std::vector<OperTrou> avant;
    for (int i = 1; i <= r && i <= LignesOper->Count(); ++i) {
      const auto& op = *DocOper().Operations->Item(LignesOper->Item(i).OpPos);
      avant.push_back({op.Typoper, op.NumCyl});
    }
    return ProfondeurTrou(*doc->GeomCour, t, n, avant, ExtremesComp[6], ProfTrou, ProfSousBrut);
  } catch (const std::exception& e) {
    rt::ErrorBox("Calcul de la profondeur du trou", corvane::DescriptionErreur(e));
    return 0;
  }
}

double DlgOperationForm::RechercheDiamTrou(int t, int n, int) {
  try {
    return DiamTrou(*doc->GeomCour, t, n);
  } catch (const std::exception&) {
    rt::ErrorBox("Recherche du diamètre du trou", rt::CurrentError().Description);
    return 0;
  }
}

// A bore on the turning axis takes its diameter from the turned profile; other holes take that of
// cylinder NumCyl.
double DlgOperationForm::DiametreTrouOutil(const ModeleOperation& op) {
  if (AlesageAxial(op.Typoper, *doc->GeomCour)) return DiamAlesageTourne(*doc->GeomCour);
  return RechercheDiamTrou(op.Typoper, op.NumCyl, op.Ferme);
}

// Considers the rows before k and leaves k out, which lets a row be tested while its own operation
// is not stored yet. A failure is reported and gives 4.
std::int16_t DlgOperationForm::LamageSansPercage(int k, int n) {
  try {
    std::vector<OperTrou> avant;
    for (int i = 1; i < k && i <= LignesOper->Count(); ++i) {
      const auto& op = *DocOper().Operations->Item(LignesOper->Item(i).OpPos);
      avant.push_back({op.Typoper, op.NumCyl});
    }
    // The oper:: prefix reaches the free function; the plain name would find this method first.
    return static_cast<std::int16_t>(oper::LamageSansPercage(avant, static_cast<int>(LignesOper->Count()), n));
  } catch (const std::exception&) {
    rt::ErrorBox("Lamage sans perçage", rt::CurrentError().Description);
    return 4;
  }
}

// Chooses a tool for one operation and appends the resulting row to LignesOper, so rows follow the
// order of the calls. At most one of E and M is computed, according to whether the hole imposes an
// exact diameter or a maximum. If something fails before the end, no row is added.
void DlgOperationForm::RechercheOutilEU(const ModeleOperation& op, std::int16_t position) {
  try {
    const int t = op.Typoper;
    const auto& g = *doc->GeomCour;
    double E = 0, M = 0;
    const ContrainteTrou contrainte = ContrainteOutilTrou(t, g);
    if (contrainte == ContrainteTrou::Diametre) E = DiametreTrouOutil(op);
    if (contrainte == ContrainteTrou::DiametreMaxi) M = DiametreTrouOutil(op);
    // A hole read from a solid describes no thread: the template's tap says which thread its
    // drill size is for.
    if (t == 80 && E > 0)
      for (const auto& o : *DocOper().Outils)
        if (o->IdOutil == op.NumOutil) E = DiamTaraudage(g, op.NumCyl, o->Diametre, op.Pas);
    const ClassEU r = ChoixOutilEU(*doc, DocOper(), op, position, E, M, TypePhase == "T",
                                   rt::DirInstall() + "VEKOutil\\Outil.LST");
    // A template's operation handed a tool of the document takes that tool's corrector when its
    // own was its template tool's: the program would otherwise call the corrector of whichever
    // tool of the phase has that number.
    if (r.OutEu == 0 && r.OutPos > 0 && r.OutPos <= doc->Outils->Count() && position >= 1 &&
        position <= DocOper().Operations->Count()) {
      // The corrector changes only if it is 0 or equal to that of the template's tool. With a
      // template tool on 5 and a document tool on 12, an operation on 5 or 0 moves to 12 and one
      // on 7 keeps 7.
      auto& cible = *DocOper().Operations->Item(position);
      for (const auto& t : *DocOper().Outils)
        if (t->IdOutil == op.NumOutil && (cible.Cor1 == t->Cor1 || cible.Cor1 == 0))
          cible.Cor1 = doc->Outils->Item(r.OutPos)->Cor1;
    }
    LignesOper->Add(r);
  } catch (const std::exception&) {
    rt::ErrorBox("Recherche outil", rt::CurrentError().Description);
  }
}

std::string DlgOperationForm::NomOutilGenerique(const std::string& key) {
  try {
    return oper::NomOutilGenerique(key, rt::DirInstall() + "VEKOutil\\Outil.LST");
  } catch (const std::exception&) {
    rt::ErrorBox("Recherche nom outil générique", rt::CurrentError().Description);
    return "";
  }
}

// Does nothing unless an entry is selected. The order matters: the controls are stored first, the
// new row and operation are then built, and the display comes last because it overwrites the
// controls.
void DlgOperationForm::bNewOper_Click() {
  try {
    const int k = ListNewOPer->currentRow();
    if (k < 0 || ListNewOPer->selectedItems().isEmpty()) return;
    if (LignesOper->Count() > 0) MemoOperation();
    auto& ops = *DocOper().Operations;
    double xPremier = 0, zPremier = 0;
    // Read after MemoOperation, which has just spread the clearances over the operations, so the
    // first one carries the values last typed.
    const bool premier = ops.Count() > 0;
    if (premier) {
      xPremier = ops.Item(1)->Xsecu;
      zPremier = ops.Item(1)->Zsecu;
    }
    auto op = std::make_shared<ModeleOperation>();
    flexLop->setEnabled(true);
    std::shared_ptr<ModeleOperation> prec;
    // The model for the new operation is the current row, not the last one. It is fetched after
    // MemoOperation because storing replaces the object at that position.
    if (LignesOper->Count() > 0) prec = ops.Item(LignesOper->Item(NumOper).OpPos);
    ClassEU eu;
    eu.OutNom = "*ND*";
    eu.OutEu = -1;
    eu.OutNbDent = 1;
    // Announces the place the operation will take when it is added further down; nothing else may
    // be added to the collection in between.
    eu.OpPos = static_cast<std::int32_t>(ops.Count() + 1);
    NbDentsCour = 1;
    LignesOper->Add(eu);

    op->Typoper = k < static_cast<int>(TypesNouvOper.size()) ? TypesNouvOper[k] : 0;
    TypeOperCour = op->Typoper;
    op->NumCyl = k < static_cast<int>(CylNouvOper.size()) ? CylNouvOper[k] : 0;
    op->NomOper = ListNewOPer->item(k)->text().toStdString();
    const int t = op->Typoper;
    const bool tournage = TypePhase == "T";

    op->Aval = t == 10 ? -1 : 1;
    op->SensRot = -1;
    if (prec) {
      op->DegageZ = prec->DegageZ;
      op->Zsecu = prec->Zsecu;
      op->Xsecu = prec->Xsecu;
      op->Arrosage = prec->Arrosage;
      op->GardeAccoste = prec->GardeAccoste;
      op->GardeDegage = prec->GardeDegage;
      op->GardeZ = prec->GardeZ;
      op->Passe = prec->Passe;
      op->Accostage = prec->Accostage;
      if (t < 30 && op->Accostage == -1) op->Accostage = 0;
      op->Approche = prec->Approche;
      op->Degagement = prec->Degagement;
    } else {
      // Clear of the part's top as the program measures it, from the current origin, when an
      // origin under the assembly's zero puts it higher (milling).
      const double zHaut = tournage ? corvane::ZMaxi : std::max(corvane::ZMaxi, corvane::ZMaxi - HauteurOrigine());
      // Keeps the document's existing clearance if there is one. Otherwise the top is rounded and
      // 5 added: 42.6 gives 43 + 5 = 48, and with an origin height of -10 the top counts as 52.6
      // and gives 58.
      op->Zsecu = premier ? zPremier : std::trunc(zHaut + 0.5) + 5;
      if (tournage) {
        // The larger of the part's radius and half the stock diameter is rounded the same way: a
        // stock of 81 gives 40.5, then 41 + 5 = 46.
        double m = corvane::RayonMaxiPhase;
        if (corvane::DiamBrut / 2 > m) m = corvane::DiamBrut / 2;
        op->Xsecu = premier ? xPremier : std::trunc(m + 0.5) + 5;
      }
      op->Approche = tournage ? 12 : 0;
    }

    if (tournage) NouvelleOperTournage(*op);
    else NouvelleOperFraisage(*op);
    // A lead-in taken from the line before that this type's list does not offer (an open
    // contour's tangent arc before a pocket contour) could not be shown: the panel would stop
    // on it and the line keep no lead-in distances. The line starts on the list's first entry.
    if (!tournage) {
      // Must follow NouvelleOperFraisage, which sets the Ferme used here. Entries count from 0, so
      // with three of them a value of 3 is already outside.
      const int n = vek::OperFraisage::NombreAccostages(t, op->Ferme);
      if (n > 0 && op->Accostage >= n) op->Accostage = 0;
    }

    // From here the new row's OpPos designates a real operation, which the grid and the display
    // both need.
    ops.Add(op);
    std::int16_t row = static_cast<std::int16_t>(LignesOper->Count());
    NumOper = row;
    InitListeOperations(row);
    AfficheOperation();
    tbNomOper->setText(QString::fromStdString(op->NomOper));
  } catch (const std::exception&) {
    rt::ErrorBox("Ajout d'une opération", rt::CurrentError().Description);
  }
}

// Completes the operation in place before it joins the collection. Depths and diameter come from
// the hole chain when a cylinder is given, from fixed slots for types 72 and 73, and otherwise
// from the first suitable contour. Ferme and the settings tied to the type follow.
void DlgOperationForm::NouvelleOperFraisage(ModeleOperation& op) {
  try {
    auto& g = *doc->GeomCour;
    const int t = op.Typoper;
    int C = 0;
    if (op.NumCyl > 0) {
      // The count less one leaves out the new row, whose operation is not in the collection yet.
      // ProfTrou and ProfSousBrut are read right after this call because it updates them.
      op.Profondeur = CalculProfondeurTrou(t, op.NumCyl, static_cast<int>(LignesOper->Count() - 1));
      op.ProfFilet = ProfTrou;
      op.Xsecu = ProfSousBrut;
      op.Diam = RechercheDiamTrou(t, op.NumCyl);
      if (t / 10 == 7) C = LamageSansPercage(static_cast<int>(LignesOper->Count()), op.NumCyl);
    } else if (t == 72 || t == 73) {
      op.Diam = g(8) * 2000;
      op.Profondeur = 0;
      op.ProfFilet = 0;
      // The height difference scaled by 1000: 0.05 and 0.03 give 20.
      op.Xsecu = (ExtremesComp[6] - g(12)) * 1000;
    } else {
      long e = 0;
      // The geometry is a run of records of eight values, with -2 opening a profile. The search
      // stops at the first profile whose third value is not 5, and e points at the record after
      // its marker. If there is none, e stays 0 and the depths are left alone.
      for (long i = 1; i + 7 <= g.Count(); i += 8)
        if (g(i) == -2 && g(i + 2) != 5) {
          e = i + 8;
          break;
        }
      if (e && e + 7 <= g.Count()) {
        op.Profondeur = g(e + 4) * 1000;
        op.Xsecu = (ExtremesComp[6] - g(e + 3)) * 1000;
        op.ProfFilet = op.Profondeur;
        // These types go down from the stock's top when there is material above. ProfFilet was set
        // before and so keeps the contour's own depth.
        if (Parmi(t, {10, 12, 16, 22}) && op.Xsecu > 0) op.Profondeur = op.Xsecu;
      }
      op.Diam = 0;
    }
    const double kind = g.Count() >= 3 ? g(3) : 0;
    if (kind == 1 || kind == 2 || kind == 5) {
      vektrajet::ClassGeom cg;
      for (double v : g.raw()) cg.Add(v);
      const int s = cg.sens(1);
      // Ferme is 1 when the contour's sense agrees with the kind, 1 with 1 or -1 with 2. Senses 0,
      // 11 and -11 give 0 and the rest 2, so a sense of -1 on kind 1 gives 2.
      if ((s == 1 && kind == 1) || (s == -1 && kind == 2)) op.Ferme = 1;
      else if (s == 0 || s == 11 || s == -11) op.Ferme = 0;
      else op.Ferme = 2;
    } else if (kind == 3 || kind == 4) {
      op.Ferme = 0;
    } else if (kind == 6) {
      // C is still 0 unless the operation is of type 70 to 79 on a cylinder.
      op.Ferme = static_cast<::model::Integer>(C);
    }
    if (Parmi(t, {15, 16, 25, 55, 64, 65})) op.CorAvance = 1;
    if (Parmi(t, {44, 64, 74})) op.CercleFinal = 1;
    op.Pas = 50;
    if (t == 12) {
      op.Balayage = 1;
      op.GardeDegage = 999;
    }
    if (t == 23) op.Accostage = 0;
    if (Parmi(t, {15, 16, 25})) {
      // Every profile's approach point in the middle of its first segment, in the document's
      // own geometry.
      std::vector<long> marqueurs;
      for (long i = 1; i + 7 <= g.Count(); i += 8)
        if (i == 1 || g(i) == -2) marqueurs.push_back(i);
      // An end mark one past the last whole record, so that the last profile is measured like the
      // others: 43 values give 41.
      marqueurs.push_back(g.Count() / 8 * 8 + 1);
      for (size_t m = 0; m + 1 < marqueurs.size(); ++m) {
        const long i = marqueurs[m];
        // The marker's own record is not an element: markers at 1 and 33 give 32 / 8 - 1 = 3, just
        // enough to qualify.
        const long elements = (marqueurs[m + 1] - i) / 8 - 1;
        // A profile whose sixth value is already set keeps its approach point.
        if (g(i + 2) < 3 && g(i + 5) == 0 && elements >= 3) {
          g.Set(i + 5, 1);
          g.Set(i + 6, 50);
        }
      }
    }
    op.TypeEbauche = static_cast<::model::Integer>(std::lround(ExtremesComp[0]));
  } catch (const std::exception&) {
    rt::ErrorBox("Nouvelle opération de fraisage", rt::CurrentError().Description);
  }
}

// Clears the values that turning sets by type, then fills them. It runs after the copy from the
// previous operation, so what it sets wins, such as GardeDegage for type 100.
void DlgOperationForm::NouvelleOperTournage(ModeleOperation& op) {
  try {
    op.Aval = 0;
    op.Pas = 0;
    op.UsineGorge = 0;
    op.TypeEbauche = 0;
    op.SensFilet = 0;
    switch (op.Typoper) {
      case 100:
        op.GardeDegage = corvane::SurepZpBrut;
        break;
      case 112:
        op.UsineGorge = 1;
        break;
      case 130:
        op.TypeFilet = "M";
        op.AnglePlonge = 30;
        op.UsineGorge = 1;
        break;
      case 180: {
        op.TypeFilet = "M";
        op.AnglePlonge = 0;
        op.UsineGorge = 1;
        const auto& g = *doc->GeomCour;
        // The depth is computed for a cylinder on geometry 105, again without the new row. If it
        // stays 0, AfficheOperation shows the full length instead.
        if (op.NumCyl > 0 && g.Count() >= 3 && g(3) == 105)
          op.Profondeur = CalculProfondeurTrou(180, op.NumCyl, static_cast<int>(LignesOper->Count() - 1));
        break;
      }
      default:
        break;
    }
  } catch (const std::exception&) {
    rt::ErrorBox("Nouvelle opération de tournage", rt::CurrentError().Description);
  }
}

void DlgOperationForm::Onglet_Click(int previousTab) {
  try {
    // Leaving the first tab without a current operation is refused with a beep, except while an
    // entity is loading.
    if (previousTab == 0 && NumOper == 0 && !ChargementEU) {
      rt::Beep();
      // Without the blocker, going back to tab 0 would emit the tab signal again from inside its
      // handler. It ends with the block, before the current tab is read.
      QSignalBlocker bloque(Onglet);
      Onglet->setCurrentIndex(0);
    }
    const int tab = Onglet->currentIndex();
    for (QWidget* w : std::initializer_list<QWidget*>{bOpUp, bOpDown, bOpSup}) w->setVisible(tab == 0);
    // The list buttons were hidden when the dialog took its layout: placed now, not at the next
    // turn of the event loop, or until then they keep the size they were built with and one of
    // them covers the dialog (a grab or a paint in between shows it so).
    if (layout()) layout()->activate();
    HelpContextID = (tab == 1 && TypePhase == "T") ? 6170 : 6110 + 10 * tab;
    if (tab == 2) {
      // The type may have been changed in the milling panel since the operation was shown, so it
      // is read again. The two type lists below repeat those of AfficheOperation and must stay
      // equal to them.
      TypeOperCour = OperFraisage1->Typoper;
      const bool pas = Parmi(TypeOperCour, {12, 20, 21, 22, 23, 44, 45, 74, 75});
      tbPas->setVisible(pas);
      tPas->setVisible(pas);
      chCorAvance->setVisible(Parmi(TypeOperCour, {15, 16, 25, 44, 45, 55, 64, 65, 74, 75}));
    }
  } catch (const std::exception&) {
    rt::ErrorBox("Sélection d'un onglet", rt::CurrentError().Description);
  }
}

}  // namespace oper
