// Phases of the dialog: showing, storing and creating a phase, the machine and post-processor
// lists, the machine choice, and the phase list (selection, deletion, moves).
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "gui/program/FormProgCN.h"
#include "gui/program/NcTextView.h"
#include "gui/program/ProgCN.h"
#include "gui/program/SdlgMirel.h"
#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"

namespace progcn {

namespace {
// std::string text is handled as UTF-8 in both directions, as fromStdString and toStdString do, so
// accented names survive the trip through the widgets.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
}  // namespace

// A formatting failure is shown to the user and yields an empty line, so the callers still get one
// list entry per phase and rows keep matching positions.
std::string DlgProgCN::FormatLigne(const std::string& designation, int position) {
  try {
    return FormatLignePhase(designation, position);
  } catch (const rt::RuntimeError&) {
    rt::ErrorBox("Formatage des numéros de phase", rt::CurrentError().Description);
    return "";
  }
}

// Copies the stored phase at a zero-based list position into the dialog's fields, the reverse of
// SauvePhase. It stores nothing itself: whatever was typed for the phase shown before must have
// been saved by the caller. With an empty list it returns at once and leaves the fields as they
// are, which is why bSup_Click clears them itself. The step counter etape only serves to tell in
// the error message how far the loading got.
void DlgProgCN::InitPhase(int position) {
  int etape = 0;
  try {
    if (lbPhases->count() == 0) return;
    etape = 1;
    auto ph = PhaseALaPosition(position);
    etape = 2;
    iPhaseCour = position;
    // A nonzero Chargement makes lbPP_Click, lbPhases_Click and lbPhases_DblClick return at once.
    // The earlier value is put back rather than 0, because bSup_Click calls this method with the
    // guard already raised.
    int16_t garde = Chargement;
    Chargement = 1;
    tbDesignPhase->setText(Q(ph->Designation));
    tbTypePhase->setText(Q(ph->TypePhase));
    tbComment->setText(Q(ph->Comment));
    tbNumProg->setText(Q(ph->NumProg));
    tbIDPhase->setText(Q(corvane::FormatNombre(ph->IDPhase)));
    tbTypeMachine->setText(Q(corvane::FormatNombre(ph->TypeMachine)));
    // Positions count from 0 but the displayed number from 1, so position 2 is shown as phase 3.
    tbPhaseCour->setText(Q(FormatLigne(ph->Designation, position + 1)));
    Chargement = garde;
    etape = 3;
    tbFichCN->setText(Q(ph->FichCN));
    const std::string type = ph->TypePhase;
    // State for a phase with no program to show: no text, times reset, tool page 0. It serves both
    // a phase without a file name and one whose file is not found.
    auto vide = [&] {
      SetIcone(bVekCom, "ISO_EMETTRE_OFF");
      MetISO("");
      RazTemps();
      PageOutil = 0;
    };
    if (type == "P" || ph->FichCN.empty()) {
      vide();
    } else if (corvane::FichierExiste(ph->FichCN, 1) == 1) {  // a read-only or hidden file loses those attributes
      etape = 4;
      std::string texte = LitFichierCN(ph->FichCN);
      MetISO(texte);
      SetIcone(bVekCom, texte.empty() ? "ISO_EMETTRE_OFF" : "ISO_EMETTRE_ON");
      etape = 5;
      LitFichierTemps();
      PageOutil = 1;
    } else {
      vide();
    }
    AffichePageOutil(PageOutil);
    bCNImprime->setEnabled(!tbISO->isEmpty());
    etape = 6;
    // The proposed name is filled in only after the file test above, so a file that happens to
    // bear that name is not read here. The number passed is ten times the phase identifier:
    // identifier 3 gives 30.
    if (type != "P" && ph->FichCN.empty())
      tbFichCN->setText(Q(NomFichierDefaut(nomfich, type, static_cast<long>(ph->IDPhase) * 10)));
    // A phase just loaded counts as unmodified; otherwise the next SauvePhase would ask whether to
    // save a program nobody has edited.
    ModifCN = false;
    SetIcone(bCNSauve, "ISO_SAUVER_OFF");
    tbTMontage->setText(Q(corvane::FormatNombre(ph->TMontage)));
    tbTc->setText(Q(corvane::FormatNombre(ph->Tc)));
    tbTi->setText(Q(corvane::FormatNombre(ph->Ti)));
    etape = 7;
    if (type == "P") {
      tMachine->show();
      tbMachine->show();
      tbProcede->setText(Q(corvane::FormatNombre(ph->Procede)));
      // The list is filtered by tbProcede and its selection comes from tbTypeMachine, so both must
      // be filled before this call. The stored machine name is written afterwards because
      // lbMachine_Click overwrites tbMachine with the selected list entry.
      InitMachineProcessus();
      tbMachine->setText(Q(ph->Machine));
      bTpsImprime->setEnabled(false);
    } else {
      InitMachineCN(ph->Machine);
      tMachine->hide();
      tbMachine->hide();
    }
    etape = 8;
    // Both component lists lose their selection under the guard, so that no component of the phase
    // shown before stays selected.
    int16_t g = Chargement;
    Chargement = 1;
    listComp1->setCurrentRow(-1);
    listComp2->setCurrentRow(-1);
    Chargement = g;
    for (QWidget* w : {static_cast<QWidget*>(bPP), static_cast<QWidget*>(bMobilite[0]),
                       static_cast<QWidget*>(bMobilite[1]), static_cast<QWidget*>(bMobilite[2]),
                       static_cast<QWidget*>(bMobilite[3]), static_cast<QWidget*>(ListCompBrut),
                       static_cast<QWidget*>(pbBrut), static_cast<QWidget*>(bBrut[0]), static_cast<QWidget*>(bBrut[1]),
                       static_cast<QWidget*>(bBrut[2])})
      w->hide();
    MontreMatiere(false);
  } catch (const rt::RuntimeError& e) {
    rt::MsgBox("Initialisation de la Phase - erreur=" + std::to_string(etape) + "\r\n" + e.Description,
               rt::vbCritical, "ERREUR ARDEL");
  }
}

// Builds a fresh phase from the fields and puts it in the place of the stored one at this
// position. The fields must still show that phase, so callers run it before loading another phase
// or changing the order. Errors are reported here and not passed on to the caller.
void DlgProgCN::SauvePhase(int position) {
  try {
    if (ModifCN) {
      if (rt::MsgBox("LE FICHIER CN DE LA PHASE COURANTE A ETE MODIFIE\r\nVoulez-vous le sauvegarder?",
                     rt::vbYesNo | rt::vbExclamation, "ARDEL") == rt::vbYes)
        bCNSauve_Click();
    }
    auto ancien = PhaseALaPosition(position);
    auto ph = std::make_shared<ModelePhase>();
    // The identifier comes from the stored phase, not from the text field, since components refer
    // to their phase by this number.
    ph->IDPhase = ancien->IDPhase;
    ph->TypePhase = S(tbTypePhase->text());
    ph->Designation = S(tbDesignPhase->text());
    ph->Comment = S(tbComment->text());
    ph->NumProg = S(tbNumProg->text());
    ph->FichCN = S(tbFichCN->text());
    // Val reads the leading number of the text and trunc drops any decimals before CInt could
    // round them: "00020" gives 20 and "12.7" gives 12.
    ph->TypeMachine = rt::CInt(std::trunc(rt::Val(S(tbTypeMachine->text()))));
    if (ph->TypePhase == "P") {
      ph->Machine = S(tbMachine->text());
      ph->Procede = rt::CInt(std::trunc(rt::Val(S(tbProcede->text()))));
    } else {
      // For milling and turning the machine is the selected list entry; with no selection an empty
      // name is stored.
      auto* it = lbMachine->currentItem();
      ph->Machine = it && lbMachine->currentRow() >= 0 ? S(it->text()) : "";
    }
    ph->TMontage = rt::Val(S(tbTMontage->text()));
    ph->Tc = rt::Val(S(tbTc->text()));
    ph->Ti = rt::Val(S(tbTi->text()));
    // tabOrdre maps a zero-based list position to a one-based index in colPhases. The new phase
    // goes in before the old one, which slides to k + 1 and is then removed, so every index in
    // tabOrdre stays valid. With k = 2 of 3 phases, the new one takes place 2, the old one moves
    // to 3 and goes, and the count is 3 again.
    long k = tabOrdre[position];
    colPhases.Add(ph, rt::Before{k});
    colPhases.Remove(k + 1);
  } catch (const rt::RuntimeError&) {
    rt::ErrorBox("Sauvegarde de phase", rt::CurrentError().Description);
  }
}

// Index 0 creates a milling phase, 1 a turning phase, and any other value a process phase whose
// data come from the SdlgMirel dialog. The phase on display is saved first, because its fields are
// then reused for the new one.
void DlgProgCN::bPhase_Click(int index) {
  try {
    if (colPhases.Count() >= 51) {
      // The list holds 51 phases at most: refuse before anything changes, or the shown
      // phase would take the new phase's type and designation at its next save.
      rt::ErrorBox("Création de phase", "La liste compte déjà 51 phases, le plus grand nombre qu'elle tienne : supprimer une phase "
                                        "avant d'en créer une autre");
      return;
    }
    // A first entry above 0 means the list holds at least one phase; without one there is nothing
    // to save.
    if (tabOrdre[0] > 0) SauvePhase(lbPhases->currentRow());
    std::string type, designation;
    if (index == 0 || index == 1) {
      type = index == 0 ? "F" : "T";
      designation = index == 0 ? "FRAISAGE CN" : "TOURNAGE CN";
      tMachine->hide();
      tbMachine->hide();
      tbComment->clear();
    } else {
      type = "P";
      tMachine->show();
      tbMachine->show();
      SdlgMirel f;
      // Modif works both ways: set to false it opens the dialog for a creation, and it comes back
      // true only if the entry was accepted. Otherwise the method leaves before a phase is added
      // or an identifier used.
      f.Modif = false;
      f.Charge();
      bOK->hide();
      bCancel->hide();
      rt::RunModal(f);
      bOK->show();
      bCancel->show();
      if (!f.Modif) return;
      designation = f.Designation;
      tbComment->setText(Q(f.Commentaire));
      tbMachine->setText(Q(f.Machine));
      tbTypeMachine->setText(Q(corvane::FormatNombre(f.TypeMachine)));
      tbProcede->setText(Q(corvane::FormatNombre(f.Procede)));
      RazTemps();
    }
    tbTypePhase->setText(Q(type));
    // Selecting the new row below would otherwise run lbPhases_Click, which saves and reloads a
    // phase while the fields are only half filled.
    int16_t garde = Chargement;
    Chargement = 1;
    tbDesignPhase->setText(Q(designation));
    // k is the one-based place of the new phase, last both in the collection and on display. For a
    // third phase k = 3, so tabOrdre[2] = 3 and iPhaseCour = 2.
    long k = colPhases.Count() + 1;
    tabOrdre[k - 1] = static_cast<int16_t>(k);
    iPhaseCour = k - 1;
    auto ph = std::make_shared<ModelePhase>();
    // The identifier comes from a running maximum and not from the phase count, so that after a
    // deletion a new phase does not take the number of one still in the list.
    ph->IDPhase = ++NumPhaseMax;
    colPhases.Add(ph);
    tbNumProg->clear();
    tbFichCN->setText(Q(NomFichierDefaut(nomfich, type, k * 10)));
    MetISO("");
    std::string ligne = FormatLigne(designation, static_cast<int>(k));
    lbPhases->addItem(Q(ligne));
    tbPhaseCour->setText(Q(ligne));
    tbIDPhase->setText(QString::number(ph->IDPhase));
    lbPhases->setCurrentRow(static_cast<int>(k - 1));
    Chargement = garde;
    ModifCN = false;
    listComp1->show();
    listComp2->show();
    // Each component name in the first list gets an entry tied to the new phase's identifier;
    // bSup_Click finds these entries again by that number.
    for (int i = 0; i < listComp1->count(); ++i) CreeComposant(S(listComp1->item(i)->text()), ph->IDPhase);
    if (type != "P") {
      InitMachineCN("");
      RazTemps();
    } else {
      // Filling the list can replace the machine name through lbMachine_Click, so the name chosen
      // in the dialog is kept aside and put back.
      QString m = tbMachine->text();
      InitMachineProcessus();
      tbMachine->setText(m);
    }
    tbTMontage->setText("0");
    tbTc->setText("0");
    tbTi->setText("0");
    PageOutil = 0;
    AffichePageOutil(0);
    SetIcone(bVekCom, "ISO_EMETTRE_OFF");
    bSup->show();
    bSup->setEnabled(true);
    // Moving needs a neighbour, so the two buttons appear from the second phase on.
    bUp->setVisible(k >= 2);
    bDown->setVisible(k >= 2);
    bUp->setEnabled(k >= 2);
    bDown->setEnabled(k >= 2);
  } catch (const rt::RuntimeError&) {
    Chargement = 0;
    rt::ErrorBox("Création de phase", rt::CurrentError().Description);
  }
}

// ---- machine and post-processor lists ------------------------------------------------------

void DlgProgCN::InitMachineCN(const std::string& machine) {
  try {
    const std::string G = S(tbTypePhase->text());
    auto dossier = rt::NativePath(Install("pp_" + G));
    if (!rt::FolderExists(dossier)) rt::Raise(rt::errPathNotFound);
    std::vector<std::string> noms;
    for (const auto& e : std::filesystem::directory_iterator(dossier)) {
      std::string n = e.path().filename().string();
      const std::string ext = ".VekPP" + G;
      if (n.size() > ext.size() && rt::SameNameIgnoringCase(n.substr(n.size() - ext.size()), ext))
        noms.push_back(n.substr(0, n.size() - 7));
    }
    // A directory iterator gives no defined order, so the names are sorted to keep the lists
    // stable.
    std::sort(noms.begin(), noms.end(), [](const std::string& a, const std::string& b) {
      return QString::compare(Q(a), Q(b), Qt::CaseInsensitive) < 0;
    });
    int16_t g = Chargement;
    Chargement = 1;
    lbMachine->clear();
    lbPP->clear();
    Chargement = g;
    // An empty name, as for a new phase, or one no longer in the folder selects the first entry.
    int selection = 0;
    for (size_t i = 0; i < noms.size(); ++i) {
      lbMachine->addItem(Q(noms[i]));
      lbPP->addItem(Q(noms[i]));
      if (noms[i] == machine) selection = static_cast<int>(i);
    }
    auto icone = [&](int tab, const std::string& f) {
      std::string p = Install(f);
      bool ok = corvane::FichierExiste(p, 0) == 1;
      SSTab2->setTabIcon(tab, ok ? QIcon(Q(rt::NativePath(p).string())) : QIcon());
      SSTab2->setProperty(("image" + std::to_string(tab)).c_str(), ok ? Q(p) : QString());
    };
    icone(0, "CorvaneGUI\\Icones\\DMO_PP" + G + ".ICO");
    icone(2, "CorvaneGUI\\Icones\\DMO_OUTIL" + G + ".ICO");
    if (lbMachine->count() >= 1) SetListIndex(lbMachine, selection);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Initialisation Machine", e.Description);
  }
}

// Lists the machines suited to the process number in tbProcede and selects the one whose type line
// equals the text of tbTypeMachine. colMachines is filled in step with lbMachine, so row r
// corresponds to item r + 1, which lbMachine_Click relies on.
void DlgProgCN::InitMachineProcessus() {
  try {
    while (colMachines.Count() > 0) colMachines.Remove(1);
    int16_t g = Chargement;
    Chargement = 1;
    lbMachine->clear();
    Chargement = g;
    int selection = -1;
    const std::string fichier = Install("mirel\\process.dat");
    if (corvane::FichierExiste(fichier, 0) == 1) {
      // Each machine is listed as it is read: a failure part-way keeps those before it.
      int k = 0;
      MachinesProcessus(fichier, S(tbProcede->text()), [&](const MachineListee& lue) {
        auto m = std::make_shared<ModeleMachine>();
        m->TypeMachine = lue.type;
        m->NomMachine = lue.nom;
        // The comparison is between texts, not numbers, so "00020" and "20" differ. If several
        // machines match, the last one read is selected.
        if (S(tbTypeMachine->text()) == lue.ligneType) selection = k;
        colMachines.Add(m);
        lbMachine->addItem(Q(lue.nom));
        ++k;
      });
      if (selection >= 0) SetListIndex(lbMachine, selection);
    }
    // With no machine selected, the sheets and picture of the previous one would stay on display,
    // so they are cleared.
    if (selection == -1) {
      tbDossier0->clear();
      tbDossier1->clear();
      tbDossier2->clear();
      SetImage(imgMachine, "");
    }
    const std::string p = S(tbProcede->text());
    // Processes 916 and 114 take the T icons, all others the F icons.
    const std::string lettre = (p == "916" || p == "114") ? "T" : "F";
    for (auto [tab, f] : {std::pair{0, "CorvaneGUI\\Icones\\DMO_PP"}, std::pair{2, "CorvaneGUI\\Icones\\DMO_OUTIL"}}) {
      std::string chemin = Install(std::string(f) + lettre + ".ICO");
      bool ok = corvane::FichierExiste(chemin, 0) == 1;
      SSTab2->setTabIcon(tab, ok ? QIcon(Q(rt::NativePath(chemin).string())) : QIcon());
      SSTab2->setProperty(("image" + std::to_string(tab)).c_str(), ok ? Q(chemin) : QString());
    }
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Initialisation Machine", e.Description);
  }
}

// Passes the row on to lbMachine. The guard stops the echo, since lbMachine_Click in turn sets the
// row of lbPP with Chargement raised.
void DlgProgCN::lbPP_Click() {
  if (Chargement != 0) return;
  SetListIndex(lbMachine, lbPP->currentRow());
}

// Loads what belongs to the selected machine from files bearing its name: the type from .dat,
// three text sheets from .dmo and a picture from .jpg or .bmp. Process phases look in mirel, the
// others in the pp_ folder of their type. It does not test Chargement, so it also runs during
// loading, and callers must set tbMachine after it.
void DlgProgCN::lbMachine_Click() {
  int etape = 0;
  try {
    std::string textes[3];
    auto* it = lbMachine->currentItem();
    const std::string machine = it ? S(it->text()) : "";
    tbMachine->setText(Q(machine));
    etape = 1;
    const std::string type = S(tbTypePhase->text());
    std::string dossier;
    if (type == "P") {
      dossier = Install("mirel\\");
    } else {
      int16_t g = Chargement;
      Chargement = 1;
      SetListIndex(lbPP, lbMachine->currentRow());
      Chargement = g;
      dossier = Install("pp_" + type + "\\");
    }
    const std::string dat = dossier + machine + ".dat";
    if (corvane::FichierExiste(dat, 0) == 1) {
      etape = 2;
      rt::TextReader f(rt::NativePath(dat));
      etape = 3;
      // The first line of the file is the machine type; an empty file leaves the field empty.
      tbTypeMachine->setText(Q(f.AtEndOfStream() ? "" : f.ReadLine()));
    } else {
      etape = 4;
      if (type != "P") rt::MsgBox("DOSSIER MACHINE .DAT NON TROUVE", rt::vbExclamation, "AVERTISSEMENT ARDEL");
      // Without a .dat file, milling and turning fall back on a fixed type, while a process phase
      // takes the type read along with the list, at row + 1 because the collection counts from 1.
      if (type == "F") tbTypeMachine->setText("00020");
      else if (type == "T") tbTypeMachine->setText("00030");
      else if (type == "P")
        tbTypeMachine->setText(Q(corvane::FormatNombre(colMachines.Item(lbMachine->currentRow() + 1)->TypeMachine)));
    }
    etape = 5;
    const std::string dmo = dossier + machine + ".dmo";
    if (corvane::FichierExiste(dmo, 0) == 1) {
      int echec = 6;
      try {
        // The sheets are read into local texts and shown only afterwards, so a failed reading does
        // not leave a mix of two machines' sheets on display.
        auto t = LitDossierMachine(dmo, echec);
        for (int i = 0; i < 3; ++i) textes[i] = t[i];
      } catch (const rt::RuntimeError&) {
        etape = echec;
        throw;
      }
    }
    etape = 10;
    int16_t g = Chargement;
    Chargement = 1;
    tbDossier0->setPlainText(Q(textes[0]));
    tbDossier1->setPlainText(Q(textes[1]));
    tbDossier2->setPlainText(Q(textes[2]));
    Chargement = g;
    etape = 11;
    std::string image = dossier + machine + ".jpg";
    // A .jpg is preferred, then a .bmp; with neither, the picture is cleared.
    if (corvane::FichierExiste(image, 0) != 1) image = dossier + machine + ".bmp";
    SetImage(imgMachine, corvane::FichierExiste(image, 0) == 1 ? image : "");
    // A component selected in the second list is set up again once the new machine's data are in
    // place.
    if (listComp2->currentRow() >= 0) InitComposant(S(listComp2->currentItem()->text()));
  } catch (const rt::RuntimeError& e) {
    rt::MsgBox("Choix machine  -  erreur=" + std::to_string(etape) + "\r\n" + e.Description, rt::vbCritical,
               "ERREUR ARDEL");
  }
}

// ---- phase list -------------------------------------------------------------------------------

void DlgProgCN::AfficheListePhases() {
  int16_t garde = Chargement;
  try {
    Chargement = 5;
    std::vector<std::string> d;
    // Designations are gathered in collection order and then picked through tabOrdre. With
    // tabOrdre = 2, 1 the first row shows the second stored phase, numbered 1.
    for (long i = 1; i <= colPhases.Count(); ++i) d.push_back(colPhases.Item(i)->Designation);
    lbPhases->clear();
    for (long k = 0; k < colPhases.Count(); ++k)
      lbPhases->addItem(Q(FormatLigne(d.at(tabOrdre[k] - 1), static_cast<int>(k + 1))));
    if (colPhases.Count() > 0) lbPhases->setCurrentRow(static_cast<int>(iPhaseCour));
    Chargement = garde;
  } catch (const std::exception&) {
    Chargement = garde;
    rt::ErrorBox("Affichage liste des phases", rt::CurrentError().Description);
  }
}

void DlgProgCN::lbPhases_Click() {
  if (Chargement != 0) return;
  try {
    // The list has already moved to the clicked row, but the fields still hold phase iPhaseCour,
    // so that is the position to save.
    SauvePhase(static_cast<int>(iPhaseCour));
    InitPhase(lbPhases->currentRow());
  } catch (const rt::RuntimeError&) {
    rt::ErrorBox("Sélection d'une phase", rt::CurrentError().Description);
  }
}

void DlgProgCN::lbPhases_DblClick() {
  if (Chargement != 0) return;
  try {
    // If the click has already loaded this row, the two positions agree and the phase is not saved
    // and reloaded a second time.
    if (lbPhases->currentRow() != iPhaseCour) {
      SauvePhase(static_cast<int>(iPhaseCour));
      InitPhase(lbPhases->currentRow());
    }
    if (tbTypePhase->text() != "P") return;
    SdlgMirel f;
    // True opens the dialog to edit the values passed in, and on return tells whether they were
    // accepted.
    f.Modif = true;
    f.Designation = S(tbDesignPhase->text());
    f.Commentaire = S(tbComment->text());
    f.Machine = S(tbMachine->text());
    f.Procede = rt::CInt(std::trunc(rt::Val(S(tbProcede->text()))));
    f.TypeMachine = rt::CInt(std::trunc(rt::Val(S(tbTypeMachine->text()))));
    f.Charge();
    rt::RunModal(f);
    if (f.Modif) {
      tbComment->setText(Q(f.Commentaire));
      tbDesignPhase->setText(Q(f.Designation));
      tbProcede->setText(QString::number(f.Procede));
      tbTypeMachine->setText(Q(corvane::FormatNombre(f.TypeMachine)));
      // The list depends on the process and type just written, and the machine name goes in last
      // so that the list selection cannot replace it. The changes stay in the fields until the
      // next SauvePhase.
      InitMachineProcessus();
      tbMachine->setText(Q(f.Machine));
    }
  } catch (const rt::RuntimeError&) {
    rt::ErrorBox("Modification d'une phase", rt::CurrentError().Description);
  }
}

void DlgProgCN::bSup_Click() {
  try {
    // The second button, No, is the default, so pressing Enter by reflex deletes nothing.
    if (rt::MsgBox("Voulez-vous vraiment supprimer la phase courante?",
                   rt::vbYesNo | rt::vbExclamation | rt::vbDefaultButton2, "ARDEL") != rt::vbYes)
      return;
    Chargement = 1;
    int d = lbPhases->currentRow();
    if (d < 0 || d > 50) rt::Raise(rt::errSubscript);
    // Three numbers are in play: d is the row, c the index in colPhases, and n the lasting
    // identifier that components carry. n must be read before the phase is removed.
    int c = tabOrdre[d];
    long n = colPhases.Item(c)->IDPhase;
    colPhases.Remove(c);
    // The index moves on only when nothing was removed, because a removal brings the next
    // component to the same index.
    for (long i = 1; i <= colComposants.Count();)
      if (colComposants.Item(i)->NumPhase == n) colComposants.Remove(i); else ++i;
    // The phase's tools, entities, operations and origins leave the document at OK only, so
    // that Cancel keeps the document whole.
    phasesSupprimees.push_back(n);
    // Once item c is gone, later items of the collection move down by one, so the order must lose
    // row d and follow that shift. From 3, 1, 2, deleting the middle row removes item 1, and the
    // order must then read 2, 1.
    RetireOrdre(tabOrdre, d, c);
    long reste = colPhases.Count();
    // The same row now holds the following phase, except when the last row was deleted: of 3
    // phases, deleting row 2 selects row 1, and deleting row 0 keeps row 0.
    int ligne = (d == reste && d > 0) ? d - 1 : d;
    iPhaseCour = ligne;
    AfficheListePhases();
    if (reste > 0) {
      // The phase is loaded directly, without SauvePhase: the fields still hold the deleted phase
      // and would be written over its neighbour.
      InitPhase(ligne);
      lbPhases->setCurrentRow(ligne);
      iPhaseCour = ligne;
      if (reste == 1) {
        bUp->setEnabled(false);
        bDown->setEnabled(false);
      }
    } else {
      for (auto* t : {tbIDPhase, tbTypePhase, tbDesignPhase, tbPhaseCour, tbComment, tbMachine, tbNumProg, tbFichCN})
        t->clear();
      tbISO->clear();
      ModifCN = false;
      bSup->setEnabled(false);
      lbMachine->clear();
      lbPP->clear();
      SetImage(imgMachine, "");
      tbDossier0->clear();
      tbDossier1->clear();
      tbDossier2->clear();
      iPhaseCour = 0;
      PageOutil = 0;
      AffichePageOutil(0);
    }
    Chargement = 0;
  } catch (const rt::RuntimeError&) {
    Chargement = 0;
    rt::ErrorBox("Suppression de Phase", rt::CurrentError().Description);
  }
}

// Moves the selected phase one row up by swapping two entries of tabOrdre; the phases themselves
// keep their place in colPhases. The first row, or no selection, is ignored.
void DlgProgCN::bUp_Click() {
  try {
    int d = lbPhases->currentRow();
    if (d <= 0) return;
    // The list is rebuilt from stored designations, so the typed values must be saved first, and
    // before the swap, while row d still leads to this phase.
    SauvePhase(d);
    std::swap(tabOrdre[d], tabOrdre[d - 1]);
    iPhaseCour = d - 1;
    AfficheListePhases();
    Chargement = 0;
  } catch (const rt::RuntimeError&) {
    rt::ErrorBox("Déplacement de phase", rt::CurrentError().Description);
  }
}

void DlgProgCN::bDown_Click() {
  try {
    int d = lbPhases->currentRow();
    // Ignores the last row as well as no selection: with 3 phases, only rows 0 and 1 can move
    // down.
    if (d < 0 || d >= colPhases.Count() - 1) return;
    SauvePhase(d);
    std::swap(tabOrdre[d], tabOrdre[d + 1]);
    iPhaseCour = d + 1;
    AfficheListePhases();
    Chargement = 0;
  } catch (const rt::RuntimeError&) {
    rt::ErrorBox("Déplacement de phase", rt::CurrentError().Description);
  }
}

}  // namespace progcn
