// Components of the phase: records, the component page (role, mobility), the stock, the
// material and the setup description.
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <cmath>

#include "cad/cad.h"
#include "gui/program/FormProgCN.h"
#include "gui/program/ProgCN.h"
#include "corvaneutil/CorvaneUtil.h"
#include "host/IDMAddIns.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "util/UtilGeom.h"

namespace progcn {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
// Indexed by TypeComposant, from 0 to 3. Role 2, the part to machine, is the one that has a stock,
// a material and a setup description; role 3 marks a component serving as another one's stock.
const char* kRoles[4] = {"Composant Caché", "Porte-Pièce", "Pièce à Usiner", "Brut"};

}  // namespace

// ---- records ------------------------------------------------------------------------------

void DlgProgCN::ListeComposants(bool pasDeDocument) {
  try {
    // Fills both component lists from the assembly's features, then brings the records into line
    // with them: missing ones are created through VerifComposant, and those of components no
    // longer listed are removed.
    auto modele = rt::Obj(pap).ActiveDoc();
    for (auto f = rt::Obj(modele).FirstFeature(); f; f = f->GetNextFeature()) {
      if (f->GetTypeName() != "Reference") continue;
      std::string nom = f->Name();
      if (!pasDeDocument && doc) {
        // Tool parts are named after the tool's component.
        for (long i = 1; i <= doc->Outils->Count(); ++i)
          if (doc->Outils->Item(i)->NomComposant == nom) nom.clear();
      }
      // A name emptied above belongs to a tool. Names that begin with VEKOUTIL in any case are
      // left out too, so "VekOutil-12" is not listed; a name shorter than eight characters is
      // compared whole.
      if (nom.empty() || QString::fromStdString(nom.substr(0, 8)).toUpper() == "VEKOUTIL") continue;
      // While Chargement is 1 the list handlers return at once; otherwise a selection change
      // caused by the filling could load a component whose records do not exist yet.
      Chargement = 1;
      listComp1->addItem(Q(nom));
      listComp2->addItem(Q(nom));
      Chargement = 0;
      if (!pasDeDocument && doc) VerifComposant(nom);
    }
    if (!pasDeDocument && doc) {
      // Records of components gone from the assembly leave the document at once, whether the
      // dialog is then confirmed or cancelled, and the working copy with them, so that OK does
      // not write them back.
      auto parti = [&](const std::shared_ptr<ModeleComposant>& c) {
        // The list just filled is the reference. Tool components were kept out of it, so records
        // bearing their names are removed as well.
        return listComp1->findItems(Q(c->NomComposant), Qt::MatchExactly).isEmpty();
      };
      // Removing a record brings the next one to the same position, so i advances only when
      // nothing was removed, and Count() is read again at each turn.
      for (long i = 1; i <= doc->Composants->Count();) {
        if (parti(doc->Composants->Item(i))) doc->Composants->Remove(i);
        else ++i;
      }
      for (long i = 1; i <= colComposants.Count();) {
        if (parti(colComposants.Item(i))) colComposants.Remove(i);
        else ++i;
      }
    }
  } catch (const rt::RuntimeError& e) {
    // The error may have come while the lists were being filled; left at 1, Chargement would keep
    // the list handlers from ever answering a click.
    Chargement = 0;
    rt::ErrorBox("Liste des composants", e.Description);
  }
}

// One record of that name in the document, for whatever phase, is enough to stop. Otherwise a
// record is made for each phase: a new component in a document of three phases gets three, told
// apart by NumPhase. They go into the working copy colComposants, not straight into the document.
void DlgProgCN::VerifComposant(const std::string& nom) {
  try {
    for (long i = 1; i <= doc->Composants->Count(); ++i)
      if (doc->Composants->Item(i)->NomComposant == nom) return;
    for (long i = 1; i <= doc->Phases->Count(); ++i) CreeComposant(nom, doc->Phases->Item(i)->IDPhase);
  } catch (const rt::RuntimeError&) {
    rt::ErrorBox("Vérification existance des composants", rt::CurrentError().Description);
  }
}

// Adds to the working copy a record with the default role, part to machine, and no stock shape.
// The material is taken over from a part already described, so that it need not be entered again
// for each component and phase.
void DlgProgCN::CreeComposant(const std::string& nom, long numPhase) {
  try {
    auto c = std::make_shared<ModeleComposant>();
    c->NomComposant = nom;
    c->Libelle = "";
    c->TypeComposant = 2;
    c->NumPhase = numPhase;
    c->TypeBrut = "";
    c->Mobilite = 0;
    // -1 is the index of a combo box with nothing chosen: no setup yet.
    c->MIP = -1;
    c->MatISO = "";
    // The first record that is a part to machine with a named material and a positive type code
    // serves as the model. If there is none, the new record keeps no material.
    for (long i = 1; i <= colComposants.Count(); ++i) {
      auto m = colComposants.Item(i);
      if (m->TypeComposant == 2 && !m->Matiere.empty() && m->TypeMatiere > 0) {
        c->Durete = m->Durete;
        c->InfoMatiere1 = m->InfoMatiere1;
        c->InfoMatiere2 = m->InfoMatiere2;
        c->Matiere = m->Matiere;
        c->Rm = m->Rm;
        c->TypeMatiere = m->TypeMatiere;
        c->MatISO = m->MatISO;
        break;
      }
    }
    colComposants.Add(c);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Création d'un composant", e.Description);
  }
}

// ---- component page -----------------------------------------------------------------------

void DlgProgCN::PlaceZ(const std::string& forme) {
  // Sets captions and tooltips by shape letter: C is round stock, whose Y boxes hold the diameter,
  // and P is a block. Any other letter leaves them unchanged. C sets no X caption because the X
  // boxes are shown only for P.
  if (forme == "C") {
    tbDimBrutY->setToolTip(QString::fromUtf8("Diamètre du brut"));
    tDimPieceY->setToolTip(QString::fromUtf8("Diamètre maxi de la pièce finie"));
    tbDimBrutZ->setToolTip(QString::fromUtf8("Longueur en Z du brut"));
    tDimPieceZ->setToolTip(QString::fromUtf8("Longueur maxi en Z de la pièce finie"));
    tbSurepYm->setToolTip(QString::fromUtf8("Surépaisseur au rayon"));
    tbSurepYp->setToolTip(QString::fromUtf8("Surépaisseur au rayon"));
    tAxeBrutY->setText(QString::fromUtf8("Diamètre (surép. au rayon)"));
    tAxeBrutZ->setText(QString::fromUtf8("Longueur Z"));
  } else if (forme == "P") {
    tbDimBrutY->setToolTip(QString::fromUtf8("Largeur en Y du brut"));
    tDimPieceY->setToolTip(QString::fromUtf8("Largeur maxi en Y de la pièce finie"));
    tbDimBrutZ->setToolTip(QString::fromUtf8("Hauteur en Z du brut"));
    tDimPieceZ->setToolTip(QString::fromUtf8("Hauteur maxi en Z de la pièce finie"));
    tbSurepYm->setToolTip(QString::fromUtf8("Surépaisseur direction Y-"));
    tbSurepYp->setToolTip(QString::fromUtf8("Surépaisseur direction Y+"));
    tAxeBrutX->setText(QString::fromUtf8("Longueur X"));
    tAxeBrutY->setText(QString::fromUtf8("Largeur Y"));
    tAxeBrutZ->setText(QString::fromUtf8("Hauteur Z"));
  }
}

// The table's captions go with the boxes of their row.
void DlgProgCN::LegendesBrut() {
  // isHidden() tells whether the box itself was hidden. isVisible() would also be false while the
  // dialog or the box's tab is not on screen, and the captions would then vanish for no reason.
  // The boxes must therefore be shown or hidden before this call.
  tAxeBrutX->setVisible(!tbDimBrutX->isHidden());
  tAxeBrutY->setVisible(!tbDimBrutY->isHidden());
  tAxeBrutZ->setVisible(!tbDimBrutZ->isHidden());
  // The column headings follow the Y row, which is shown for both shapes that have dimensions.
  for (QLabel* e : tEnteteBrut) e->setVisible(!tbDimBrutY->isHidden());
}

// Colours the ISO letter: P blue, M yellow, K red. Any other value, the empty string included,
// erases the label and gives it the button colour, so CouleurISO("") is the way to blank it.
// SauveComposant reads the letter from this label, so an erased letter is also saved as empty.
void DlgProgCN::CouleurISO(const std::string& iso) {
  QPalette p = tMatISO->palette();
  QColor fond;
  if (iso == "P") fond = QColor(0, 0, 255);
  else if (iso == "M") fond = QColor(255, 255, 0);
  else if (iso == "K") fond = QColor(255, 0, 0);
  else {
    tMatISO->clear();
    fond = palette().color(QPalette::Button);
  }
  p.setColor(QPalette::Window, fond);
  tMatISO->setPalette(p);
  tMatISO->setProperty("fond", fond.name());
}

// Loads the record of this component in the current phase into the page. A record is identified by
// name and phase number together. The sections depend on one another: role and phase type decide
// what is shown, and ModifComposant is cleared last, once the writes made by loading are over.
void DlgProgCN::InitComposant(const std::string& nom) {
  try {
    // The boxes still show the previous component and iComposantCour still points to it, so it has
    // to be saved before either changes.
    if (ModifComposant) SauveComposant();
    const long phase = rt::CLng(rt::Val(S(tbIDPhase->text())));
    long pos = 0;
    // Positions start at 1, which leaves 0 to mean not found. In that case the error is raised
    // before iComposantCour moves.
    for (long i = 1; i <= colComposants.Count() && !pos; ++i)
      if (colComposants.Item(i)->NumPhase == phase && colComposants.Item(i)->NomComposant == nom) pos = i;
    if (!pos) rt::Raise(rt::errSubscript);
    iComposantCour = static_cast<int>(pos);
    auto c = colComposants.Item(pos);
    int m = c->Mobilite;
    const std::string type = S(tbTypePhase->text());
    const int role = c->TypeComposant;
    if (type == "F") {
      bMobilite[0]->show();
      // The machine type decides which mobilities exist. genre selects the tooltips; when it is 0
      // the user is told that no machine type is assigned, and TabMobilite and m stay as they
      // were.
      auto choix = Mobilite(S(tbTypeMachine->text()), m);
      if (choix.genre == 1) {
        bMobilite[1]->setToolTip(QString::fromUtf8("Composant sur plateau tournant B"));
        bMobilite[2]->setToolTip(QString::fromUtf8("Composant sur diviseur A monté sur plateau tournant B"));
        bMobilite[3]->setToolTip(QString::fromUtf8("Composant sur diviseur C monté sur plateau tournant B"));
      } else if (choix.genre == 2) {
        bMobilite[1]->setToolTip(QString::fromUtf8("Composant sur diviseur A"));
        bMobilite[2]->setToolTip(QString::fromUtf8("Composant sur diviseur B"));
      } else {
        rt::MsgBox("Type machine non affecté");
      }
      if (choix.genre) {
        TabMobilite = choix.tab;
        m = choix.m;
      }
      // The table may have replaced the mobility by another one, so the value kept is written to
      // the record at once, without waiting for an edit.
      c->Mobilite = static_cast<int16_t>(m);
      tbMobilite->setText(QString::number(m));
      // TabMobilite holds the mobility code of each button, -1 meaning no button. With {0, 1, -1,
      // -1} and m = 1, button 1 gets the ON icon, button 0 the OFF icon, and the other two are
      // hidden. For a hidden component, role 0, none is shown.
      for (int i = 0; i < 4; ++i) {
        if (TabMobilite[i] == m) {
          bMobilite[i]->setVisible(role > 0);
          SetImage(bMobilite[i], Install("CorvaneGUI\\Icones\\MOBILITE_" + std::to_string(m) + "_ON.ICO"));
        } else if (TabMobilite[i] > -1) {
          bMobilite[i]->setVisible(role > 0);
          SetImage(bMobilite[i], Install("CorvaneGUI\\Icones\\MOBILITE_" + std::to_string(TabMobilite[i]) + "_OFF.ICO"));
        } else {
          bMobilite[i]->hide();
          SetImage(bMobilite[i], "");
        }
      }
    } else {
      // Other phase types have no choice of mobility. Filling the table with -1 also keeps
      // bPP_Click from showing the buttons again when the role changes.
      TabMobilite = {-1, -1, -1, -1};
      for (auto* b : bMobilite) b->hide();
      tbMobilite->setText(QString::number(m));
    }
    bPP->show();
    std::string lettre = type;
    // A phase of type P has no icons of its own: processes 916 and 114 borrow those of T, the
    // others those of F.
    if (type == "P") lettre = (tbProcede->text() == "916" || tbProcede->text() == "114") ? "T" : "F";
    SetImage(bPP, Install("CorvaneGUI\\Icones\\TYPCOMP_" + lettre + std::to_string(role) + ".ICO"));
    tbTypeComposant->setText(QString::number(role));
    const bool brut = type != "P" && role == 2;
    for (auto* b : bBrut) b->setVisible(brut);
    pbBrut->setVisible(brut);
    tbTypeBrut->setText(Q(c->TypeBrut));
    if (brut) {
      // With Chargement at 1, BrutChange does not apply RegleBrut, which would otherwise recompute
      // some boxes while others still hold the previous component's values. The former value comes
      // back at the end of the block.
      int16_t garde = Chargement;
      Chargement = 1;
      tbDimBrutX->setText(Q(TexteCote(c->DimBrutX)));
      tbDimBrutY->setText(Q(TexteCote(c->DimBrutY)));
      tbDimBrutZ->setText(Q(TexteCote(c->DimBrutZ)));
      tbSurepXm->setText(Q(TexteCote(c->SurepXm)));
      tbSurepXp->setText(Q(TexteCote(c->SurepXp)));
      tbSurepYm->setText(Q(TexteCote(c->SurepYm)));
      tbSurepYp->setText(Q(TexteCote(c->SurepYp)));
      tbSurepZm->setText(Q(TexteCote(c->SurepZm)));
      tbSurepZp->setText(Q(TexteCote(c->SurepZp)));
      // The finished size is not stored but derived: stock less both allowances, so 100 with
      // allowances of 2 and 3 shows 95. For round stock the allowances are on the radius, and
      // taking one for each side gives the diameter: 50 with 2 and 2 shows 46.
      tDimPieceX->setText(Q(TexteCote(c->DimBrutX - c->SurepXm - c->SurepXp)));
      tDimPieceY->setText(Q(TexteCote(c->DimBrutY - c->SurepYm - c->SurepYp)));
      tDimPieceZ->setText(Q(TexteCote(c->DimBrutZ - c->SurepZm - c->SurepZp)));
      PlaceZ(c->TypeBrut);
      // Shape Q takes another component as stock. The list offers the phase's other components of
      // role 2 or 3; sel stays at -1, nothing selected, when the recorded name is no longer among
      // them.
      if (c->TypeBrut == "Q") {
        ListCompBrut->clear();
        int sel = -1;
        for (long i = 1; i <= colComposants.Count(); ++i) {
          auto o = colComposants.Item(i);
          if (o->NumPhase == phase && o->NomComposant != nom && o->TypeComposant > 1) {
            ListCompBrut->addItem(Q(o->NomComposant));
            if (o->NomComposant == c->CompBrut && sel < 0) sel = ListCompBrut->count() - 1;
          }
        }
        ListCompBrut->setCurrentRow(sel);
      }
      // A block shows the X, Y and Z rows, round stock only Y and Z, and any other shape none.
      const bool p = c->TypeBrut == "P", pc = p || c->TypeBrut == "C";
      for (QWidget* w : {static_cast<QWidget*>(tbDimBrutX), static_cast<QWidget*>(tDimPieceX),
                         static_cast<QWidget*>(tbSurepXm), static_cast<QWidget*>(tbSurepXp)})
        w->setVisible(p);
      for (QWidget* w : {static_cast<QWidget*>(tbDimBrutY), static_cast<QWidget*>(tbDimBrutZ),
                         static_cast<QWidget*>(tDimPieceY), static_cast<QWidget*>(tDimPieceZ),
                         static_cast<QWidget*>(tbSurepYm), static_cast<QWidget*>(tbSurepYp),
                         static_cast<QWidget*>(tbSurepZm), static_cast<QWidget*>(tbSurepZp)})
        w->setVisible(pc);
      PlaceZ(c->TypeBrut);
      LegendesBrut();
      SetImage(imgBrut, Install("corvanegui\\jpeg\\Brut_" + c->TypeBrut + "dim.jpg"));
      Chargement = garde;
    }
    if (role == 2) {
      tbTypeMatiere->setText(Q(corvane::FormatNombre(c->TypeMatiere % 100)));
      tMatISO->setText(Q(c->MatISO));
      // The tens digit of the code gives the family: 23 gives 23 / 10 - 1 = 1, the second entry of
      // the combo box. A value below 10 gives -1 and selects nothing.
      int famille = (c->TypeMatiere % 100) / 10 - 1;
      if (famille >= 0 && famille < cbTypeMat->count()) SetComboIndex(cbTypeMat, famille);
      // Searched after the family has been set, because cbTypeMat_Click refills this list with the
      // designations of that family.
      int d = cbDsgnMat->findText(Q(c->Matiere), Qt::MatchExactly | Qt::MatchCaseSensitive);
      if (d >= 0) SetComboIndex(cbDsgnMat, d);
      // Written after the two combo boxes: cbDsgnMat_Click puts the material file's hardness and
      // Rm in these boxes, and the record's own values must have the last word.
      tbRm->setText(Q(corvane::FormatNombre(ArrondiPair(c->Rm, 0))));
      tbDurete->setText(Q(corvane::FormatNombre(ArrondiPair(c->Durete, 0))));
      CouleurISO(S(tMatISO->text()));
    }
    ListCompBrut->setVisible(c->TypeBrut == "Q" && role == 2);
    MontreMatiere(role == 2);
    // The mask keeps the index within the four names whatever the record holds; a role of 4, for
    // instance, shows the name at 0.
    tTypeCompos0->setText(QString::fromUtf8(kRoles[role & 3]));
    tTypeCompos2->setText(QString::fromUtf8(kRoles[role & 3]));
    if (role == 2) {
      frmMIP->show();
      tbMIP1->setText(Q(c->MIP1));
      tbMIP2->setText(Q(c->MIP2));
      tbMIP3->setText(Q(c->MIP3));
      tbMAP->setText(Q(c->MAP));
      tbPortePiece->setText(Q(c->PortePiece));
      int16_t garde = Chargement;
      // cbMIP_Click stops after the picture when Chargement is 1. Without this it would overwrite
      // the three texts just loaded with its standard beginnings.
      Chargement = 1;
      // A record with none of its three positioning texts counts as having no setup, whatever
      // index it held.
      if (c->MIP1.empty() && c->MIP2.empty() && c->MIP3.empty()) c->MIP = -1;
      SetComboIndex(cbMIP, c->MIP);
      Chargement = garde;
    } else {
      frmMIP->hide();
    }
    // Must stay last: handlers such as BrutChange set the flag even during loading, and a flag
    // left set would have an untouched component saved at the next selection.
    ModifComposant = false;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Initialisation du composant", e.Description);
  }
}

// Copies the page into the record at iComposantCour. Role, stock shape and mobility are read from
// the text boxes that the buttons keep up to date, so the page must still be showing that record.
void DlgProgCN::SauveComposant() {
  try {
    ModifComposant = false;
    auto c = colComposants.Item(iComposantCour);
    c->TypeComposant = rt::CInt(rt::Val(S(tbTypeComposant->text())));
    c->TypeBrut = S(tbTypeBrut->text());
    const long phase = rt::CInt(rt::Val(S(tbIDPhase->text())));
    // Values and boxes are paired by position: the two tables must keep the same order, the three
    // dimensions, then the minus allowances, then the plus allowances.
    double* valeurs[9] = {&c->DimBrutX, &c->DimBrutY, &c->DimBrutZ, &c->SurepXm, &c->SurepYm,
                          &c->SurepZm,  &c->SurepXp,  &c->SurepYp,  &c->SurepZp};
    QLineEdit* champs[9] = {tbDimBrutX, tbDimBrutY, tbDimBrutZ, tbSurepXm, tbSurepYm,
                            tbSurepZm,  tbSurepXp,  tbSurepYp,  tbSurepZp};
    if (c->TypeBrut == "P" || c->TypeBrut == "C") {
      for (int i = 0; i < 9; ++i) *valeurs[i] = rt::Val(S(champs[i]->text()));
    } else {
      // The component chosen as stock is changed too: its record for this phase takes role 3 and
      // shape Q, and its name is kept in CompBrut. With no row selected the name is empty.
      if (c->TypeBrut == "Q") {
        std::string brut = ListCompBrut->currentRow() >= 0 ? S(ListCompBrut->currentItem()->text()) : "";
        for (long i = 1; i <= colComposants.Count(); ++i) {
          auto o = colComposants.Item(i);
          if (o->NumPhase == phase && o->NomComposant == brut) {
            o->TypeComposant = 3;
            o->TypeBrut = "Q";
            break;
          }
        }
        c->CompBrut = brut;
      }
      // Without a block or round shape, the dimensions and allowances mean nothing and are set to
      // 0 rather than left from an earlier shape.
      for (auto* v : valeurs) *v = 0;
    }
    c->MatISO = S(tMatISO->text());
    c->TypeMatiere = rt::CInt(std::trunc(rt::Val(S(tbTypeMatiere->text()))));
    c->Matiere = cbDsgnMat->currentIndex() >= 0 ? S(cbDsgnMat->currentText()) : "";
    c->Durete = rt::Val(S(tbDurete->text()));
    c->Rm = rt::Val(S(tbRm->text()));
    c->Mobilite = rt::CInt(rt::Val(S(tbMobilite->text())));
    // For the other roles the setup fields are not touched, so a record that was once a part to
    // machine keeps its texts.
    if (c->TypeComposant == 2) {
      c->MIP1 = S(tbMIP1->text());
      c->MIP2 = S(tbMIP2->text());
      c->MIP3 = S(tbMIP3->text());
      c->MAP = S(tbMAP->text());
      c->PortePiece = S(tbPortePiece->text());
      c->MIP = static_cast<int16_t>(cbMIP->currentIndex());
    }
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Sauvegarde du composant", e.Description);
  }
}

// Both lists show the same components, and ListeComposants fills them in pairs, so a row number is
// valid for both. The other list is moved with Chargement at 1, otherwise its handler would answer
// and load the component a second time.
void DlgProgCN::listComp1_Click() {
  if (Chargement != 0) return;
  try {
    int i = listComp1->currentRow();
    std::string nom = S(listComp1->item(i)->text());
    Chargement = 1;
    listComp2->setCurrentRow(i);
    Chargement = 0;
    InitComposant(nom);
  } catch (const std::exception&) {
    Chargement = 0;
    rt::ErrorBox("Sélection d'un composant", rt::CurrentError().Description);
  }
}

// Counterpart of listComp1_Click for the second list. Sorting or filtering one list alone would
// break the shared row numbers.
void DlgProgCN::listComp2_Click() {
  if (Chargement != 0) return;
  try {
    int i = listComp2->currentRow();
    std::string nom = S(listComp2->item(i)->text());
    Chargement = 1;
    listComp1->setCurrentRow(i);
    Chargement = 0;
    InitComposant(nom);
  } catch (const std::exception&) {
    Chargement = 0;
    rt::ErrorBox("Sélection d'un composant", rt::CurrentError().Description);
  }
}

// Each click moves to the next role: 0, 1, 2, 3, then 0 again. Only the page and tbTypeComposant
// change; the record follows when SauveComposant runs.
void DlgProgCN::bPP_Click() {
  try {
    ModifComposant = true;
    int t = rt::CInt(rt::Val(S(tbTypeComposant->text()))) + 1;
    if (t == 4) t = 0;
    const std::string type = S(tbTypePhase->text());
    std::string lettre = type;
    if (type == "P") lettre = (tbProcede->text() == "916" || tbProcede->text() == "114") ? "T" : "F";
    SetImage(bPP, Install("CorvaneGUI\\Icones\\TYPCOMP_" + lettre + std::to_string(t) + ".ICO"));
    MontreMatiere(t == 2);
    // The stock panel needs a shape with dimensions, C or P, whereas the shape buttons appear for
    // any part to machine so that a shape can be chosen.
    pbBrut->setVisible(t == 2 && (tbTypeBrut->text() == "C" || tbTypeBrut->text() == "P"));
    for (auto* b : bBrut) b->setVisible(t == 2);
    tbTypeComposant->setText(QString::number(t));
    // A button appears only if it has a code for this machine and the component is not hidden, the
    // same rule as in InitComposant.
    for (int i = 0; i < 4; ++i) bMobilite[i]->setVisible(!(TabMobilite[i] == -1 || t == 0));
    tTypeCompos0->setText(QString::fromUtf8(kRoles[t]));
    tTypeCompos2->setText(QString::fromUtf8(kRoles[t]));
    frmMIP->setVisible(t == 2);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Type du composant", e.Description);
  }
}

void DlgProgCN::bMobilite_Click(int index) {
  try {
    ModifComposant = true;
    rt::CInt(rt::Val(S(tbMobilite->text())));
    for (int i = 0; i < 4; ++i) {
      if (i == index)
        SetImage(bMobilite[i], Install("CorvaneGUI\\Icones\\MOBILITE_" + std::to_string(TabMobilite[i]) + "_ON.ICO"));
      else if (TabMobilite[i] > -1)
        SetImage(bMobilite[i], Install("CorvaneGUI\\Icones\\MOBILITE_" + std::to_string(TabMobilite[i]) + "_OFF.ICO"));
    }
    // The value kept is the mobility code from the table, not the button's index: the same button
    // may stand for different codes on different machines.
    tbMobilite->setText(QString::number(TabMobilite[index]));
  } catch (const rt::RuntimeError&) {
    rt::ErrorBox("Mobilité du composant", rt::CurrentError().Description);
  }
}

// ---- stock --------------------------------------------------------------------------------

void DlgProgCN::VecteurGeneralVersPiece(double x, double y, double z, double& xp, double& yp, double& zp) {
  try {
    const auto& M = MatricePiece;
    // Only the first nine terms, the rotation, are used, since a direction has no position. With
    // the rows (0, 1, 0), (-1, 0, 0), (0, 0, 1), the vector (1, 0, 0) becomes (0, -1, 0). A
    // shorter matrix ends in the message below and leaves the results as the caller set them.
    if (M.size() < 9) rt::Raise(rt::errSubscript);
    xp = M[0] * x + M[1] * y + M[2] * z;
    yp = M[3] * x + M[4] * y + M[5] * z;
    zp = M[6] * x + M[7] * y + M[8] * z;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Transformation d'un vecteur : général vers pièce", e.Description);
  }
}

// Chooses the stock shape of the current part: 0 a block, 1 round stock, 2 another component. The
// part is measured in the assembly, its size goes into the finished dimensions, and the stock
// starts at that same size with no allowance.
void DlgProgCN::bBrut_Click(int index) {
  try {
    auto c = colComposants.Item(iComposantCour);
    if (c->TypeComposant == 4) {
      pbBrut->hide();
      return;
    }
    auto modele = rt::Obj(pap).ActiveDoc();
    auto& md = rt::Obj(modele);
    auto sel = md.SelectionManager();
    std::string nomDoc = corvane::NomDocument(md.GetPathName());
    // The component is designated by its name followed by "@" and the document's name, then read
    // back from the selection. If it cannot be selected the method ends without a message and
    // nothing is changed.
    if (!md.SelectByID(c->NomComposant + "@" + nomDoc, "COMPONENT", 0, 0, 0)) return;
    auto comp = cad::Cast<cad::Component>(sel->GetSelectedObject3(1));
    // A sub-assembly is refused before ModifComposant is set, so the refusal leaves the record and
    // the page as they were.
    if (!rt::Obj(comp).GetChildren().empty()) {
      rt::MsgBox("CHOIX IMPOSSIBLE\r\nLe composant sélectionné est un sous-assemblage", rt::vbExclamation, "ARDEL");
      return;
    }
    auto corps = comp->GetBody();
    // Kept in the member because VecteurGeneralVersPiece reads it there: it must be set before
    // extreme is called.
    MatricePiece = comp->GetXform();
    ModifComposant = true;
    pbBrut->show();
    ListCompBrut->setVisible(index == 2 && c->TypeComposant == 2);
    UtilGeom u;
    // The body's extreme coordinate on a signed assembly axis (metres).
    auto extreme = [&](int axe, double signe) {
      // The body is measured in the part's own axes, so the assembly direction is first turned
      // into them; the point found is then brought back into the assembly and its coordinate on
      // the axis is returned. Axis 0 with sign -1 gives the smallest X.
      double d[3] = {0, 0, 0};
      d[axe] = signe;
      double xp = 0, yp = 0, zp = 0, x = 0, y = 0, z = 0;
      VecteurGeneralVersPiece(d[0], d[1], d[2], xp, yp, zp);
      rt::Obj(corps).GetExtremePoint(xp, yp, zp, x, y, z);
      auto p = u.Transformer(MatricePiece, {x, y, z}, 0);
      return p[axe];
    };
    std::string forme, image;
    if (index == 0) {
      double mini[3], maxi[3];
      for (int a = 0; a < 3; ++a) mini[a] = extreme(a, -1);
      for (int a = 0; a < 3; ++a) maxi[a] = extreme(a, 1);
      // From metres to millimetres: extremes at 0.010 and 0.110 give 100.
      tDimPieceX->setText(Q(TexteCote((maxi[0] - mini[0]) * 1000)));
      tDimPieceY->setText(Q(TexteCote((maxi[1] - mini[1]) * 1000)));
      tDimPieceZ->setText(Q(TexteCote((maxi[2] - mini[2]) * 1000)));
      forme = "P";
    } else if (index == 1) {
      // About the axis the part is turned on: the phase's coordinate system for it, which the
      // placement brings onto the assembly's axes; before the placement the part may lie
      // anywhere in the assembly.
      const long phase = rt::CLng(rt::Val(S(tbIDPhase->text())));
      const auto systeme = corvane::SystemeDuComposant(rt::Obj(cad::Cast<cad::AssemblyDoc>(modele)), doc.get(), phase, comp);
      corvane::MesureAxe m;
      if (!corvane::MesurerAutourDeZ(comp, systeme, m)) return;
      // The diameter is used as it comes, while zmin and zmax are in metres and need the factor:
      // -0.02 and 0.06 give 80. X receives the diameter too, but its row is hidden for this shape.
      tDimPieceX->setText(Q(TexteCote(m.diametre)));
      tDimPieceY->setText(Q(TexteCote(m.diametre)));
      tDimPieceZ->setText(Q(TexteCote((m.zmax - m.zmin) * 1000)));
      forme = "C";
    } else {
      // Stock taken from another component has no dimensions of its own, so the boxes are emptied,
      // and the stock boxes below copy that emptiness.
      tDimPieceX->clear();
      tDimPieceY->clear();
      tDimPieceZ->clear();
      ListCompBrut->clear();
      const long phase = rt::CLng(rt::Val(S(tbIDPhase->text())));
      for (long i = 1; i <= colComposants.Count(); ++i) {
        auto o = colComposants.Item(i);
        if (o->NumPhase == phase && o->NomComposant != c->NomComposant && o->TypeComposant > 1)
          ListCompBrut->addItem(Q(o->NomComposant));
      }
      // The first candidate is selected at once, so that a choice exists even if the user does not
      // click in the list.
      if (ListCompBrut->count() > 0) SetListIndex(ListCompBrut, 0);
      else rt::MsgBox("Aucun composant BRUT n'a été déclaré pour cette phase", rt::vbExclamation, "ARDEL");
      forme = "Q";
    }
    PlaceZ(forme);
    // Chargement stays 0: each write runs its box's rule, with the previous shape letter.
    for (auto* t : {tbSurepXm, tbSurepYm, tbSurepZm, tbSurepXp, tbSurepYp, tbSurepZp}) t->setText("0");
    // With the allowances at 0 the stock equals the finished part; the user then adds allowances
    // or enlarges the stock.
    tbDimBrutX->setText(tDimPieceX->text());
    tbDimBrutY->setText(tDimPieceY->text());
    tbDimBrutZ->setText(tDimPieceZ->text());
    for (QWidget* w : {static_cast<QWidget*>(tbDimBrutX), static_cast<QWidget*>(tDimPieceX),
                       static_cast<QWidget*>(tbSurepXm), static_cast<QWidget*>(tbSurepXp)})
      w->setVisible(index == 0);
    for (QWidget* w : {static_cast<QWidget*>(tbDimBrutY), static_cast<QWidget*>(tbDimBrutZ),
                       static_cast<QWidget*>(tDimPieceY), static_cast<QWidget*>(tDimPieceZ),
                       static_cast<QWidget*>(tbSurepYm), static_cast<QWidget*>(tbSurepYp),
                       static_cast<QWidget*>(tbSurepZm), static_cast<QWidget*>(tbSurepZp)})
      w->setVisible(index <= 1);
    LegendesBrut();
    // SauveComposant reads the shape letter from this box, so this is what makes the choice last.
    tbTypeBrut->setText(Q(forme));
    SetImage(imgBrut, Install("corvanegui\\jpeg\\Brut_" + forme + "dim.jpg"));
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Choix du brut", e.Description);
  }
}

// The name goes into the record straight away. The chosen component itself takes role 3 only when
// SauveComposant runs.
void DlgProgCN::ListCompBrut_Click() {
  try {
    ModifComposant = true;
    if (ListCompBrut->currentRow() >= 0)
      colComposants.Item(iComposantCour)->CompBrut = S(ListCompBrut->currentItem()->text());
  } catch (const rt::RuntimeError&) {
  }
}

// Runs after a change in the stock boxes, champ being the name of the box changed. RegleBrut
// receives all the texts and returns those to rewrite, which keeps stock, allowances and finished
// size consistent.
void DlgProgCN::BrutChange(const std::string& champ) {
  ModifComposant = true;
  if (Chargement != 0) return;
  // The boxes rewritten below may call this method again; with Chargement at 1 such calls return
  // at once instead of applying the rule in a loop.
  Chargement = 1;
  try {
    ChampsBrut c;
    // The values are keyed by the widgets' object names, so renaming a widget would cut it off
    // from the rule.
    for (auto* t : {tbDimBrutX, tbDimBrutY, tbDimBrutZ, tbSurepXm, tbSurepXp, tbSurepYm, tbSurepYp, tbSurepZm, tbSurepZp,
                    tbTypeBrut})
      c[S(t->objectName())] = S(t->text());
    for (auto* t : {tDimPieceX, tDimPieceY, tDimPieceZ}) c[S(t->objectName())] = S(t->text());
    // Each name returned must be that of a QLineEdit inside the dialog, because the pointer found
    // is used directly.
    for (const auto& w : RegleBrut(champ, c)) findChild<QLineEdit*>(Q(w.champ))->setText(Q(w.texte));
  } catch (const std::exception&) {
  }
  Chargement = 0;
}

// ---- material -----------------------------------------------------------------------------

void DlgProgCN::InitTypesMatiere() {
  try {
    // Marks the list as being filled, so that its changes of index can be told from a choice by
    // the user. Both ways out of the method set it back.
    remplissage = true;
    cbTypeMat->clear();
    const std::string f = Install("user\\matiere.dat");
    if (corvane::FichierExiste(f, 0) == 1)
      for (const auto& t : TypesMatiere(f)) cbTypeMat->addItem(Q(t));
    // A combo box selects its first entry when it is filled from empty; -1 undoes that. Without
    // the material file the list stays empty.
    cbTypeMat->setCurrentIndex(-1);
    remplissage = false;
  } catch (const rt::RuntimeError& e) {
    remplissage = false;
    rt::ErrorBox("Initialisation des types de Matière", e.Description);
  }
}

void DlgProgCN::cbTypeMat_Click() {
  try {
    const std::string f = Install("user\\matiere.dat");
    if (corvane::FichierExiste(f, 0) != 1) return;
    // Read before the list is cleared, so an error in reading leaves the former designations in
    // place.
    auto noms = DesignationsMatiere(f, cbTypeMat->currentIndex());
    // Refilling the list chooses nothing.
    remplissage = true;
    cbDsgnMat->clear();
    for (const auto& n : noms) cbDsgnMat->addItem(Q(n));
    cbDsgnMat->setCurrentIndex(-1);
    remplissage = false;
    // No designation is chosen any more, so the ISO letter of the former material is erased with
    // its colour.
    CouleurISO("");
    ModifComposant = true;
  } catch (const rt::RuntimeError& e) {
    remplissage = false;
    rt::ErrorBox("Sélection d'un type de Matière", e.Description);
  }
}

void DlgProgCN::cbDsgnMat_Click() {
  try {
    const std::string f = Install("user\\matiere.dat");
    if (corvane::FichierExiste(f, 0) != 1) return;
    // The material is looked up by family and designation together. If it is not found, only the
    // ISO letter is erased; type code, hardness and Rm keep their values.
    auto m = LitMatiere(f, cbTypeMat->currentIndex(), S(cbDsgnMat->currentText()));
    if (m.trouvee) {
      tbTypeMatiere->setText(Q(m.code));
      // The label is written before the colour is set, because CouleurISO erases a letter it does
      // not know.
      tMatISO->setText(Q(m.iso));
      CouleurISO(m.iso);
      tbDurete->setText(Q(m.durete));
      tbRm->setText(Q(m.rm));
    } else {
      CouleurISO("");
    }
    ModifComposant = true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Sélection d'une Matière", e.Description);
  }
}

// ---- setup --------------------------------------------------------------------------------

void DlgProgCN::cbMIP_Click() {
  try {
    int i = cbMIP->currentIndex();
    std::string image = Install("CorvaneGUI\\jpeg\\MIP_" + std::to_string(i) + ".jpg");
    // Entry 8 and an empty choice have no picture, so the image is cleared.
    SetImage(imgMIP, (i == 8 || i == -1) ? "" : image);
    // While a record is being loaded only the picture follows; the texts come from the record and
    // it is not marked as changed.
    if (Chargement == 1) return;
    ModifComposant = true;
    // One row for each entry of the combo box: the beginnings of the three positioning sentences,
    // which the user completes. An empty text means that this setup uses fewer supports; entry 4,
    // for example, fills two boxes and empties the third.
    static const char* textes[9][3] = {
        {"Appui plan sur ", "Appui linéaire sur ", "Appui ponctuel sur "},
        {"Appui plan sur ", "Centrage court sur ", "Appui ponctuel sur "},
        {"Appui plan sur ", "Centrage court sur ", "Appui ponctuel sur "},
        {"Appui plan sur ", "Centrage court sur ", "Appui ponctuel sur "},
        {"Appui plan sur ", "Centrage court sur ", ""},
        {"Appui plan sur ", "Centrage court sur ", ""},
        {"Centrage long sur ", "Appui ponctuel sur ", ""},
        {"Centrage long sur ", "Appui ponctuel sur ", "Appui ponctuel sur "},
        {"", "", ""}};
    QLineEdit* champs[3] = {tbMIP1, tbMIP2, tbMIP3};
    // Choosing another setup replaces whatever was typed in the three boxes. Entry 8 or no choice
    // empties them.
    for (int k = 0; k < 3; ++k) champs[k]->setText(i >= 0 && i <= 7 ? QString::fromUtf8(textes[i][k]) : QString());
    // The clamping text does not depend on the setup chosen, so its beginning is offered only when
    // the box is empty and a typed text is kept.
    if (tbMAP->text().isEmpty()) tbMAP->setText("Serrage sur ");
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Mise en Position", e.Description);
  }
}

void DlgProgCN::MIPChange() {
  // Unlike BrutChange, this sets the flag only outside loading, so filling the setup boxes from a
  // record under Chargement does not count as an edit.
  if (Chargement == 0) ModifComposant = true;
}

}  // namespace progcn
