// Entity templates in the operation dialog: the list of the entity's kind, loading one into
// the working document, and the two entity lists of the PROCESSUS tab.
#include "toolpath/ClassTraj.h"
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <map>

#include "gui/operation/ChaineTrou.h"
#include "gui/operation/DlgOperationForm.h"
#include "gui/operation/ListesEU.h"
#include "gui/operation/OperationLogic.h"
#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"

namespace oper {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Spindle speed and feeds of op for a tool of diameter d with nbDents teeth, from the
// operation's cutting speed and feed per tooth, the plunge feed in the operation's proportion:
// the program's spindle speed follows the tool's diameter, its feed must too.
void VitessesAuDiametre(ModeleOperation& op, double d, int nbDents) {
  if (op.Vc <= 0 || d <= 0) return;
  const double plonge = op.Vf > 0 ? op.VfPlonge / op.Vf : 0.5;
  op.Fb = std::round(1000 * op.Vc / (3.14159265358979 * d));
  op.Vf = std::round(op.Fb * op.Fz * std::max<int>(nbDents, 1));
  op.VfPlonge = std::round(op.Vf * plonge);
}

}  // namespace

// A template's (or a copied entity's) pocket clearing whose cutter is wider than this pocket
// lets it through would be refused, and the contour that finishes after it with it, though the
// finishing cutter clears it: a narrow closed groove. The clearing takes the widest cutter of
// the other pocket operations listed that goes in, at its own cutting speed and feed per tooth.
void DlgOperationForm::CouteauxQuiEntrent() {
  auto& ops = *DocOper().Operations;
  auto poche = [](int t) { return t >= 20 && t <= 25; };
  vektrajet::ClassTraj traj;
  for (long i = 1; i <= LignesOper->Count(); ++i) {
    ClassEU& ligne = LignesOper->Item(i);
    if (ligne.OpPos < 1 || ligne.OpPos > ops.Count()) continue;
    ModeleOperation& op = *ops.Item(ligne.OpPos);
    if (op.Typoper < 20 || op.Typoper > 22 || ligne.OutDiam <= 0 || ligne.OutEu < 0) continue;
    if (traj.OutilEntreDansPoche(doc->GeomCour, ligne.OutDiam, op.SurepXY)) continue;
    long pris = 0;
    for (long k = 1; k <= LignesOper->Count(); ++k) {
      const ClassEU& autre = LignesOper->Item(k);
      if (k == i || autre.OpPos < 1 || autre.OpPos > ops.Count() || autre.OutEu < 0 || autre.OutDiam <= 0) continue;
      if (!poche(ops.Item(autre.OpPos)->Typoper) || autre.OutDiam >= ligne.OutDiam) continue;
      if (pris > 0 && autre.OutDiam <= LignesOper->Item(pris).OutDiam) continue;
      if (traj.OutilEntreDansPoche(doc->GeomCour, autre.OutDiam, op.SurepXY)) pris = k;
    }
    if (pris == 0) continue;
    const ClassEU autre = LignesOper->Item(pris);
    op.NumOutil = ops.Item(autre.OpPos)->NumOutil;
    op.Cor1 = ops.Item(autre.OpPos)->Cor1;
    VitessesAuDiametre(op, autre.OutDiam, autre.OutNbDent);
    const std::int32_t opPos = ligne.OpPos;
    ligne = autre;
    ligne.OpPos = opPos;
  }
}

void DlgOperationForm::ConnecteModeles() {
  connect(ListEU, &QListWidget::itemClicked, this, [this] { ListEU_Click(); });
  connect(ListEUins, &QListWidget::itemClicked, this, [this] { ListEUins_Click(); });
  connect(ListEU, &QListWidget::itemDoubleClicked, this, [this] { ListEU_DblClick(); });
  connect(bSauveEU, &QPushButton::clicked, this, [this] { bSauveEU_Click(); });
}

std::int16_t DlgOperationForm::ListeEU() {
  try {
    ListEU->clear();
    LignesListeEU.assign(51, 0);
    const std::string dir = rt::DirInstall();
    const std::string liste = dir + "User\\EU\\EU.LST";
    if (corvane::FichierExiste(liste, 0) < 1) return -1;
    const ListeModeles l = LitListeEU(LitLignesListe(rt::NativePath(liste)), TypeEUCour, [&](const std::string& nom) {
      return corvane::FichierExiste(dir + "user\\Eu\\" + nom + ".vekEU", 0) > 0;
    });
    const auto lignes = LitLignesListe(rt::NativePath(liste));
    // A profile widened over a groove or a dome (kind 112, 113, not a groove of its own) is
    // machined as the profile it is: it proposes what its kind without the fall (110, 111)
    // proposes, when that template is listed for it too.
    int defaut = l.defaut;
    if ((TypeEUCour == 112 || TypeEUCour == 113) && doc && !GorgeSeule(*doc->GeomCour)) {
      const ListeModeles profil = LitListeEU(lignes, TypeEUCour - 2, [&](const std::string& nom) {
        return corvane::FichierExiste(dir + "user\\Eu\\" + nom + ".vekEU", 0) > 0;
      });
      if (profil.defaut >= 0)
        for (size_t i = 0; i < l.entrees.size(); ++i)
          if (l.entrees[i].nom == profil.entrees[static_cast<size_t>(profil.defaut)].nom) defaut = static_cast<int>(i);
    }
    for (size_t i = 0; i < l.entrees.size(); ++i) {
      auto* item = new QListWidgetItem(Q(l.entrees[i].nom));
      item->setData(Qt::UserRole, Q(l.entrees[i].nom));
      ListEU->addItem(item);
      if (i + 1 >= LignesListeEU.size()) LignesListeEU.resize(LignesListeEU.size() + 10, 0);
      LignesListeEU[i] = static_cast<std::int16_t>(l.entrees[i].lignesAvant);
    }
    // An outside cylinder picked alone is threaded by its kind's template from in front of it:
    // one that a neighbour stands outside of at an end (a groove's floor, a thread against a
    // shoulder) is proposed nothing, the user chooses from the lists.
    if (TypeEUCour == 102 && doc && doc->GeomCour->Count() >= 5 && (*doc->GeomCour)(5) != 1) defaut = -1;
    LignesListeEU[l.entrees.size()] = -1;
    return static_cast<std::int16_t>(defaut);
  } catch (const std::exception& e) {
    const auto* r = dynamic_cast<const rt::RuntimeError*>(&e);
    rt::MsgBox("Lecture du fichier EU.LST - erreur=" + std::to_string(r ? r->Number : 0) + "\r\n" + corvane::DescriptionErreur(e),
               rt::vbCritical, "ERREUR ARDEL");
    return -1;
  }
}

void DlgOperationForm::ChargeEU(int k) {
  try {
    // Safety values: at least those of the operations already listed, and clear of the part.
    double xmax = 0, zmax = 0;
    for (const auto& op : *DocOper().Operations) {
      xmax = std::max(xmax, static_cast<double>(op->Xsecu));
      zmax = std::max(zmax, static_cast<double>(op->Zsecu));
    }
    if (corvane::RayonMaxiPhase + 5 > xmax) xmax = corvane::RayonMaxiPhase + 5;
    // ZMaxi is measured in the assembly, the safety Z and the approach it is checked against from
    // the current origin (milling): an origin under the assembly's zero (a part set on its
    // underside) puts the top that much higher in the program, and every template would be
    // refused for a safety Z below its own approach. Never lower than the assembly's measure.
    const double zHaut = TypePhase == "T" ? corvane::ZMaxi : std::max(corvane::ZMaxi, corvane::ZMaxi - HauteurOrigine());
    if (zHaut + 5 > zmax) zmax = zHaut + 5;
    xmax = std::floor(xmax + 0.5);
    zmax = std::floor(zmax + 0.5);

    const std::string dir = rt::DirInstall();
    const std::string liste = dir + "User\\EU\\EU.LST";
    if (corvane::FichierExiste(liste, 0) < 1) {
      rt::MsgBox("Fichier " + liste + " non trouvé", rt::vbCritical, "ERREUR ARDEL");
      return;
    }
    std::string nom, designation;
    LitModele(LitLignesListe(rt::NativePath(liste)), LignesListeEU.at(static_cast<size_t>(k)), nom, designation);
    tbEU->setText(Q(designation));
    const std::string P = dir + "User\\EU\\" + nom + ".vekeu";
    if (!rt::FileExists(rt::NativePath(P))) {
      rt::MsgBox("Fichier " + P + " non trouvé", rt::vbExclamation, "ERREUR ARDEL");
      return;
    }
    // Read into a document of its own: a file that does not load leaves the working state as it was.
    auto modele = std::make_shared<ModeleDocument>();
    modele->Charger(rt::NativePath(P).string());
    docOper = modele;

    // The template's approach position goes to the closed profiles of the geometry.
    double X = 50;
    if (docOper->Entites->Count() > 0) {
      const auto& p = *docOper->Entites->Item(1)->colProfils;
      X = p.Count() >= 7 ? p(7) : 0;
    }
    if (X > 0) {
      auto& g = *doc->GeomCour;
      long marker = 0, elements = 0;
      auto examine = [&] {
        if (marker > 0 && elements > 2 && g(marker + 2) < 3) {
          g.Set(marker + 5, 1);
          g.Set(marker + 6, X);
        }
      };
      const long count = g.Count();
      for (long p = 1; p <= count; p += 8) {
        if (!g.IsText(p) && g(p) == -2) {
          if (p > 1) examine();
          marker = p;
          elements = 0;
        } else {
          ++elements;
        }
      }
      examine();
    }

    LignesOper->Clear();
    for (long i = colOutils->Count(); i >= 1; --i)
      if (colOutils->Item(i).OutEu == 1) {
        colOutils->Remove(i);
        delete ListOut->takeItem(static_cast<int>(i - 1));
      }

    // The template's tools take identifiers above the document's.
    std::int32_t M = 0;
    for (const auto& t : *doc->Outils) M = std::max<std::int32_t>(M, t->IdOutil);
    const bool tournage = TypePhase == "T";
    std::map<std::int32_t, std::int32_t> nouveaux;
    std::int32_t j = 0;
    for (const auto& t : *docOper->Outils) {
      ++M;
      ++j;
      ClassEU r = EnregistrementOutil(*t, j, tournage);
      r.OutNom = "*EU* " + t->Designation;
      r.OutID = M;
      r.OutEu = 1;
      nouveaux[t->IdOutil] = M;
      t->IdOutil = M;
      t->NumPhase = doc->NumPhaseCour;
      colOutils->Add(r);
      ListOut->addItem(Q(r.OutNom));
    }

    const auto& gc = *doc->GeomCour;
    std::int16_t r = 0;
    for (const auto& op : *docOper->Operations) {
      ++r;
      // One lookup of the saved identifier: old and new identifiers may overlap.
      auto it = nouveaux.find(op->NumOutil);
      if (it != nouveaux.end()) op->NumOutil = it->second;
      if (tournage && op->Xsecu < xmax) op->Xsecu = xmax;
      if (op->Zsecu < zmax) op->Zsecu = zmax;
      // A template tool the hole does not fit leaves its row without tool ("*ND* ..."): the user
      // gives it one of the phase or of a library that the shop has, or OK refuses.
      RechercheOutilEU(*op, r);
      // A tool of the phase found for the operation in place of the template's, at another
      // diameter, cuts at the template's cutting speed and feed per tooth.
      if (LignesOper->Count() > 0) {
        const ClassEU& ligne = LignesOper->Item(LignesOper->Count());
        if (ligne.OutEu == 0 && ligne.OutPos > 0 && ligne.OutPos <= doc->Outils->Count())
          for (const auto& t : *docOper->Outils)
            if (t->IdOutil == op->NumOutil) {
              const ModeleOutil& trouve = *doc->Outils->Item(ligne.OutPos);
              if (std::fabs(trouve.Diametre - t->Diametre) > 1e-6)
                VitessesAuDiametre(*op, trouve.Diametre, trouve.NbDents);
            }
      }
      const int t = op->Typoper;
      if (t == 16) op->Ferme = 1;
      if (t == 15 || t == 25) {
        op->Ferme = 0;
        for (long p = 1; p + 2 <= gc.Count(); p += 8)
          if (!gc.IsText(p) && gc(p) == -2 && gc(p + 2) < 3) {
            op->Ferme = 1;
            break;
          }
      }
      if (t == 130 && gc.Count() >= 5 && gc(5) == 0) op->Depasse = 0;
      // A template's roughing knows nothing of this bar: its stock outline is widened until the
      // first pass starts clear of it, or the cycle would leave a skin of bar over the part for
      // the next tool to run into.
      if (tournage && t == 110) op->GardeAccoste = std::max(op->GardeAccoste, GardeEbaucheBrut(gc, corvane::DiamBrut, op->Passe));
      // So does a facing's: it starts clear of the bar and takes off all the stock the bar
      // leaves in front of the face (its length to machine).
      if (tournage && t == 102 && gc.Count() >= 20 && (gc(2) == 104 || gc(2) == 105)) {
        op->GardeAccoste = std::max(op->GardeAccoste, GardeDressageBrut(gc, corvane::DiamBrut));
        if (gc(5) == 1)
          op->GardeDegage = std::max(op->GardeDegage, gc(2) == 104 ? corvane::SurepZpBrut : corvane::SurepZmBrut);
      }
      if (!tournage) op->TypeEbauche = static_cast<std::int16_t>(ExtremesComp[0] != 0 ? 1 : 0);
    }
    if (!tournage) CouteauxQuiEntrent();
    ArretALaPortee();
    FraisureProposee();
    NumOper = 1;
    CalculProfondeursTrous();
    for (const auto& op : *docOper->Operations) {
      const int t = op->Typoper;
      if ((t == 10 || t == 12 || t == 16 || t == 22) && op->Xsecu > 0) op->Profondeur = op->Xsecu;
    }
    if (!tournage) NiveauxDepuisLeBrut();
  } catch (const std::exception& e) {
    rt::ErrorBox("Chargement entité d'usinage", corvane::DescriptionErreur(e));
  }
}

void DlgOperationForm::ListEU_Click() {
  if (ChargementEU) return;
  ChargementEU = true;
  const int i = ListEU->currentRow();
  ListEUins->setCurrentRow(-1);
  ListEUins->clearSelection();
  ListEU->setCurrentRow(i);
  ChargementEU = false;
}

void DlgOperationForm::ListEUins_Click() {
  if (ChargementEU) return;
  ChargementEU = true;
  const int i = ListEUins->currentRow();
  ListEU->setCurrentRow(-1);
  ListEU->clearSelection();
  ListEUins->setCurrentRow(i);
  ChargementEU = false;
}

namespace {

// Shows what a load or copy left: the list and its first row, or a disabled grid.
void MontreListe(DlgOperationForm& f) {
  if (f.DocOper().Operations->Count() > 0 && f.LignesOper->Count() > 0) {
    std::int16_t row = static_cast<std::int16_t>(f.NumOper);
    f.InitListeOperations(row);
    f.AfficheOperation();
  } else {
    f.flexLop->setEnabled(false);
  }
}

}  // namespace

void DlgOperationForm::ListEU_DblClick() {
  ChargementEU = true;
  try {
    const int i = ListEU->currentRow();
    if (i >= 0 && !ListEU->selectedItems().isEmpty()) {
      ChargeEU(i);
      MontreListe(*this);
    }
  } catch (const std::exception& e) {
    rt::ErrorBox("Insertion d'une nouvelle entité d'usinage", corvane::DescriptionErreur(e));
  }
  ChargementEU = false;
}

}  // namespace oper
