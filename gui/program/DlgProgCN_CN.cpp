// NC program actions (code, show, save, print, file name, NCSimul, documentation), the tab and
// designation handlers, phase times, operators, machine communication, the time file and the
// tool-sheet preview paging.
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "gui/program/FormProgCN.h"
#include "gui/program/NcTextView.h"
#include "gui/program/Imprimante.h"
#include "gui/program/ProgCN.h"
#include "corvaneutil/Attente.h"
#include "corvaneutil/CorvaneUtil.h"
#include "corvaneutil/Registry.h"
#include "host/IDMAddIns.h"
#include "model/modele.h"
#include "cad/cad.h"
#include "nccode/Codage.h"
#include "nccode/controle/ControleGouge.h"
#include "ncsimul/ClassNCS.h"
#include "runtime/errors.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "runtime/process.h"
#include "runtime/settings.h"
#include "runtime/textfile.h"

namespace progcn {

namespace {
// Strings outside the widgets are UTF-8: Q and S convert at the border with Qt, so accented names
// and file paths pass both ways unchanged.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
}  // namespace

// Returns the file's text as UTF-8, converted from code page 1252. A file that cannot be opened
// raises errPathFileAccess; bCode_Click catches it and shows the message.
std::string DlgProgCN::LitFichierCN(const std::string& chemin) {
  std::ifstream f(rt::NativePath(chemin), std::ios::binary);
  if (!f) rt::Raise(rt::errPathFileAccess);
  // Read in blocks, not a character at a time into a growing string: a program of a million
  // lines is shown without waiting on its reading.
  std::string octets;
  // The size only reserves memory. The error_code form keeps a failure here from throwing: the
  // blocks are then read all the same, with more reallocations.
  std::error_code ec;
  if (const auto taille = std::filesystem::file_size(rt::NativePath(chemin), ec); !ec) octets.reserve(taille);
  // Blocks of 65536 bytes. The last, short read sets the stream's fail state but still reports its
  // bytes through gcount, which is why the loop tests both: a 70000-byte file arrives as 65536 and
  // then 4464 bytes.
  char bloc[1 << 16];
  while (f.read(bloc, sizeof bloc) || f.gcount() > 0) octets.append(bloc, static_cast<size_t>(f.gcount()));
  // The box holds the file's line ends as they are, so that saving writes them back.
  return rt::Cp1252ToUtf8(octets);
}

// Puts text in the code box without it counting as an edit: tbISO_Change returns while Chargement
// is not 0, so neither ModifCN nor the save icon moves. The former value is put back rather than
// 0, so a call made during another loading does not end that loading.
void DlgProgCN::MetISO(std::string texte) {
  int16_t garde = Chargement;
  Chargement = 2;
  tbISO->SetText(std::move(texte));
  Chargement = garde;
}

// Codes the phase shown and displays the result. Once a phase, a program number and a file name
// are there, the dialog's fields are copied into a Codage, Coder() writes the program and returns
// its path, and the file is read back into the box before the times and the tool sheets are
// refreshed.
void DlgProgCN::bCode_Click() {
  try {
    if (colPhases.Count() == 0 || !doc) return;
    if (tbNumProg->text().isEmpty()) {
      rt::MsgBox(std::string("NUMERO DE PROGRAMME INCORRECT\r\n") + kNumeroProgrammeValide, rt::vbExclamation, "ARDEL");
      return;
    }
    if (tbFichCN->text().isEmpty()) {
      rt::MsgBox("CHOISIR UN NOM DE FICHIER", rt::vbExclamation, "ARDEL");
      return;
    }
    // The waiting text is painted at once with repaint(): a plain update would wait for the event
    // loop, which does not run while the phase is being coded.
    MetISO("Un instant SVP...");
    tbISO->repaint();
    // The wait cursor while the phase is coded and checked.
    corvane::Attente attente(this, "");
    // The text in the box is about to be replaced, so a pending edit is dropped, flag and icon
    // together.
    ModifCN = false;
    SetIcone(bCNSauve, "ISO_SAUVER_OFF");
    // The phase shown becomes the document's current one before coding. bNcSimul_Click compares
    // the tools' phase number with this same field.
    doc->NumPhaseCour = rt::CLng(rt::Val(S(tbIDPhase->text())));
    Codage c;
    c.chPP = corvane::DirInstall;
    c.fichCN = FichierCNComplet(S(tbFichCN->text()), nomfich);
    // With no row selected there is no current item to read, so the name is left empty.
    c.nompp = lbPP->currentRow() >= 0 ? S(lbPP->currentItem()->text()) : "";
    c.Ensemble = S(tbEnsemble->text());
    c.NumProg = S(tbNumProg->text());
    c.Operateur = S(cbOperateur->currentText());
    c.Piece = S(tbPiece->text());
    c.Reference = S(tbRef->text());
    c.doc = rt::Obj(rt::Obj(padin).CurrentContext()).Model();
    // Every milling operation is checked against the part as the open assembly places it.
    const auto app = pap;
    // The function given to the check holds its own copy of the application pointer and looks up
    // the active document at each call, giving null when that is not an assembly. The object is a
    // local declared before Coder(), so it exists during the whole coding.
    gouge::ControleInstalle controle(gouge::ControleAssemblage([app] {
      return app ? std::dynamic_pointer_cast<cad::AssemblyDoc>(app->ActiveDoc()) : nullptr;
    }));
    std::string r = c.Coder();
    // Three results count as no program: an empty path, a file that is not found and a file of
    // zero bytes.
    bool vide = r.empty() || corvane::FichierExiste(r, 0) < 1;
    if (!vide) {
      std::error_code ec;
      // On failure file_size returns the largest value, not 0, so ec must be tested as well. The
      // || evaluates from left to right, so ec is read after the call has set it.
      vide = std::filesystem::file_size(rt::NativePath(r), ec) == 0 || ec;
    }
    if (vide) {
      // No program: the box is emptied as code, not as an edit, so nothing asks to save it.
      MetISO("");
      return;
    }
    // The box shows the file the coder wrote as this system names it (its own separators).
    tbFichCN->setText(Q(rt::NativePath(r).string()));
    MetISO(LitFichierCN(r));
    SetIcone(bVekCom, "ISO_EMETTRE_ON");
    bCNImprime->setEnabled(!tbISO->isEmpty());
    LitFichierTemps();
    PageOutil = 0;
    AffichePageOutil(1);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Codage CN", e.Description);
  }
}

// Reached with Chargement at 0, the change is taken as the user's: it lights the save icon and
// sets ModifCN, without which bCNSauve_Click does nothing.
void DlgProgCN::tbISO_Change() {
  if (Chargement != 0) return;
  SetIcone(bCNSauve, "ISO_SAUVER_ON");
  ModifCN = true;
}

void DlgProgCN::bCNSauve_Click() {
  try {
    if (!ModifCN) return;
    // Without a name the user is asked for one. If the choice is cancelled the box is still empty,
    // and the save is given up with ModifCN still set, so it can be tried again.
    if (tbFichCN->text().isEmpty()) bFichCN_Click();
    if (tbFichCN->text().isEmpty()) return;
    const std::string chemin = FichierCNComplet(S(tbFichCN->text()), nomfich);
    const std::string& texte = tbISO->Text();
    std::string octets, mauvais;
    // The whole text is converted before the file on disk is touched. One character that code page
    // 1252 cannot hold stops the save, is shown to the user, and leaves the former program as it
    // was.
    if (!VersCp1252(texte, octets, mauvais)) {
      rt::MsgBox("CARACTERE IMPOSSIBLE A ENREGISTRER DANS LE FICHIER CN : " + mauvais, rt::vbExclamation, "ARDEL");
      return;
    }
    const auto natif = rt::NativePath(chemin);
    // A read-only or hidden program loses those attributes and is replaced.
    corvane::FichierExiste(chemin, 1);
    // ModifCN is cleared only after the write has succeeded; if it raises, the edit stays pending
    // and the icon stays lit.
    rt::WriteFileAtomic(natif, octets);
    ModifCN = false;
    SetIcone(bCNSauve, "ISO_SAUVER_OFF");
  } catch (const rt::RuntimeError&) {
    rt::ErrorBox("Sauvegarde du fichier CN", rt::CurrentError().Description);
  }
}

void DlgProgCN::bCNImprime_Click() {
  if (ImprimanteCourante().empty()) {
    rt::MsgBox("L'imprimante courante n'est pas configurée", rt::vbExclamation, "ABANDON D'IMPRESSION");
    return;
  }
  if (tbISO->isEmpty()) return;
  ImprimeTexte("Impression du programme CN", tbISO->Text());
}

// Prints plain text page by page, in millimetres. An error cancels the job instead of ending it,
// and contexte becomes the title of the message.
void DlgProgCN::ImprimeTexte(const std::string& contexte, const std::string& texte) {
  TravailImpression job;
  try {
    if (!job.Begin()) rt::Raise(rt::errPathFileAccess, "L'imprimante ne peut pas être ouverte");
    QPainter& p = job.Painter();
    QFont f("DejaVu Sans Mono");
    f.setPointSizeF(10);
    p.setFont(f);
    // Line height in millimetres: the font's points are 1/72 inch.
    const double ligne = 10.0 * 25.4 / 72.0 * 1.2, marge = 10.0;
    // y is the top of the next line. A line takes 10 * 25.4 / 72 * 1.2 = 4.23 mm.
    double y = marge;
    NcText lignes;  // the text's lines, whatever their line ends
    // The line positions found by lignes are used to cut texte itself, so both must hold the same
    // bytes.
    lignes.Assign(texte);
    for (size_t l = 0; l < lignes.LineCount(); ++l) {
      // The page is changed before a line that would enter the bottom margin. With a height of 297
      // mm the limit is 287 mm, which leaves 277 / 4.23, that is 65 whole lines a page.
      if (y + ligne > job.HauteurMm() - marge) {
        job.NewPage();
        y = marge;
      }
      const size_t debut = lignes.LineStart(l);
      TexteMm(p, QPointF(marge, y + ligne * 0.8), Q(texte.substr(debut, lignes.LineEnd(l) - debut)));
      y += ligne;
    }
    job.End();
  } catch (const rt::RuntimeError& e) {
    job.Cancel();
    rt::ErrorBox(contexte, e.Description);
  }
}

// Only chooses a name; nothing is written here. The dialog opens in the folder of the name already
// in the box or, when that has no folder part, in the assembly's folder taken from nomfich.
void DlgProgCN::bFichCN_Click() {
  try {
    std::string t = S(tbFichCN->text());
    if (t.empty()) t = nomfich;
    // For example "D:\pieces\a.cn" gives the folder "D:\pieces", while a bare "a.cn" has no
    // separator and falls back on nomfich.
    size_t k = DernierSeparateur(t);
    if (k == std::string::npos) {
      t = nomfich;
      k = DernierSeparateur(t);
    }
    std::string dossier = k == std::string::npos ? "" : t.substr(0, k);
    QFileDialog d(this, "FICHIER CODE ISO ARDEL", Q(rt::NativePath(dossier).string()));
    d.setObjectName("CommonDialog1");
    d.setOption(QFileDialog::DontUseNativeDialog, true);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    // No question about replacing a file, because accepting the dialog only fills in the name.
    d.setOption(QFileDialog::DontConfirmOverwrite, true);
    d.setNameFilters({"Fichiers code ISO ARDEL (*.cn)", "Tous fichiers (*.*)"});
    d.selectFile("");
    std::string nom;
    if (rt::RunModal(d) == QDialog::Accepted && !d.selectedFiles().isEmpty()) nom = S(d.selectedFiles().first());
    // A cancelled dialog or the choice of a folder leaves the name in the box unchanged.
    if (!nom.empty() && !std::filesystem::is_directory(nom)) tbFichCN->setText(Q(nom));
  } catch (const rt::RuntimeError&) {
    rt::ErrorBox("Choix du nom du fichier CN", rt::CurrentError().Description);
  }
}

// What to set for the simulator to be found: the setting, and the file that holds it.
static std::string ReglageNCSimul() {
  return "\r\n\r\nRéglage attendu : valeur REPMAIN (dossier d'installation de NCSIMUL, terminé par \\) "
         "de la clé HKEY_LOCAL_MACHINE\\SOFTWARE\\SPRING Technologies\\NCSIMUL8 "
         "(NCSIMUL 8), ou de la clé HKEY_LOCAL_MACHINE\\SOFTWARE\\SPRING Technologies\\NCSIMUL2000\\2.0 "
         "(NCSIMUL 2000, dont le programme Software\\ncsimul2000.exe doit exister), "
         "dans le fichier des réglages " + rt::SettingsFile() + ".";
}

// Prepares the simulator's command line and leaves it in exeNCS, which is read back from the
// dialog. The phase is first confirmed through bOK_Click; past that point, a missing program, a
// phase without operations or an error empties exeNCS, which means no simulator to start.
void DlgProgCN::bNcSimul_Click() {
  try {
    std::string version = corvane::ChoixNCSimul();
    if (version.empty()) {
      rt::MsgBox("NCSIMUL n'est pas installé" + ReglageNCSimul(), rt::vbExclamation, "ARDEL");
      return;
    }
    if (colPhases.Count() == 0 || !doc) return;
    if (tbTypePhase->text() != "T" && tbTypePhase->text() != "F") return;
    bOK_Click();
    const std::string f = FichierCNComplet(S(tbFichCN->text()), nomfich);
    if (f.empty() || corvane::FichierExiste(f, 0) != 1) {
      exeNCS = {};
      return;
    }
    bool trouve = false;
    // Looks for one tool of the current phase that at least one operation uses, and stops at the
    // first. Tools of other phases are skipped before the operations are searched.
    for (long i = 1; i <= doc->Outils->Count() && !trouve; ++i) {
      auto o = doc->Outils->Item(i);
      if (o->NumPhase != doc->NumPhaseCour) continue;
      for (long j = 1; j <= doc->Operations->Count() && !trouve; ++j)
        if (doc->Operations->Item(j)->NumOutil == o->IdOutil) trouve = true;
    }
    if (!trouve) {
      rt::MsgBox("Aucune opération à simuler dans la phase courante", rt::vbExclamation, "ARDEL");
      exeNCS = {};
      return;
    }
    // The simulator interface receives one string: the first character of the version, then the
    // path. A version beginning with 8 and the file "D:\a.cn" give "8D:\a.cn".
    const std::string fich = version.substr(0, 1) + f;
    auto objet = host::CreateObject(simbridge::kClassNCSProgId);
    // Two kinds of object are accepted. ClassNCS returns its own type, copied field by field into
    // a LigneCommande; an IClassNCS result is assigned directly. Anything else, a null object
    // included, raises a type mismatch.
    if (auto ncs = std::dynamic_pointer_cast<simbridge::ClassNCS>(objet)) {
      auto l = ncs->GammeNCS(fich, pap, padin);
      exeNCS = {l.programme, l.arguments};
    } else if (auto autre = std::dynamic_pointer_cast<IClassNCS>(objet)) {
      exeNCS = autre->GammeNCS(fich, pap, padin);
    } else {
      rt::Raise(rt::errTypeMismatch);
    }
  } catch (const rt::RuntimeError& e) {
    exeNCS = {};
    rt::ErrorBox("Interface NCSIMUL", e.Description);
  }
}

void DlgProgCN::bMirel_Click() {
  try {
    // Set before bOK_Click, so that the request is already in place while the confirmation runs.
    Mirel = true;
    bOK_Click();
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Edition des feuilles de phase", e.Description);
  }
}

// Works only where the installation holds a "test" folder: the document is saved there. Errors are
// dropped without a message.
void DlgProgCN::picLogo_DblClick() {
  try {
    if (!rt::FolderExists(rt::NativePath(Install("test"))) || !doc) return;
    doc->Sauver(Install("test\\TestDoc.vek"));
    rt::MsgBox("TEST ARDEL SW", rt::vbInformation, "ARDEL");
  } catch (const rt::RuntimeError&) {
  }
}

void DlgProgCN::SSTab1_Click(int previousTab) {
  // The tab at index 3 is refused for a phase of type P: a beep, then back to the tab that was
  // open.
  if (SSTab1->currentIndex() == 3 && tbTypePhase->text() == "P") {
    Bip();
    SSTab1->setCurrentIndex(previousTab);
  }
  // Computed from the tab finally shown, so after a refusal it is the previous tab's number. Index
  // 2, for example, gives 3130.
  HelpContextID = 3110 + 10 * SSTab1->currentIndex();
}

void DlgProgCN::tbDesignPhase_Change() {
  if (lbPhases->count() < 1 || Chargement != 0) return;
  try {
    // List rows start at 0 while FormatLigne is given numbers starting at 1. The same line goes to
    // the current phase's box and to the list, which keeps them alike.
    std::string ligne = FormatLigne(S(tbDesignPhase->text()), lbPhases->currentRow() + 1);
    tbPhaseCour->setText(Q(ligne));
    if (auto* it = lbPhases->currentItem()) it->setText(Q(ligne));
  } catch (const rt::RuntimeError&) {
    rt::ErrorBox("Modification de la désignation de la phase", rt::CurrentError().Description);
  }
}

void DlgProgCN::TempsChange() {
  tbTtotal->setText(Q(TotalTemps(S(tbTi->text()), S(tbTc->text()), S(tbTMontage->text()))));
}

// ---- operators and machine communication ---------------------------------------------------

void DlgProgCN::LectureOperateurs() {
  const std::string f = Install("user\\operateur.dat");
  // Declared outside the try so that the handler can report the step reached in its message.
  int etape = 0;
  try {
    // A missing file is not an error: the operator list simply stays empty.
    if (corvane::FichierExiste(f, 0) != 1) return;
    LitOperateurs(f, etape, [&](const std::string& n) { cbOperateur->addItem(Q(n)); });
  } catch (const rt::RuntimeError& e) {
    // The path as this system writes it, so the user can find the file.
    rt::MsgBox("Lecture du fichier Operateur " + rt::NativePath(f).string() + "\r\nerreur=" + std::to_string(etape) + "\r\n" + e.Description,
               rt::vbCritical, "ERREUR ARDEL");
  }
}

void DlgProgCN::SauveOperateurs() {
  try {
    std::vector<std::string> noms;
    for (int i = 0; i < cbOperateur->count(); ++i) noms.push_back(S(cbOperateur->itemText(i)));
    EcritOperateurs(Install("user\\operateur.dat"), noms, S(cbOperateur->currentText()));
  } catch (const rt::RuntimeError&) {
    rt::ErrorBox("Sauvegarde du fichier Operateur", rt::CurrentError().Description);
  }
}

void DlgProgCN::bVekCom_Click() {
  try {
    if (colPhases.Count() == 0 || !doc) return;
    // The text of the box is used as the path itself, without FichierCNComplet; bCode_Click has
    // put there the path returned by the coder. An empty or unknown path ends the action silently.
    const std::string f = S(tbFichCN->text());
    if (f.empty() || corvane::FichierExiste(f, 0) != 1) return;
    const std::string exe = Install("vekcom\\vekcom.exe");
    if (corvane::FichierExiste(exe, 0) != 1) {
      rt::MsgBox("Module de communication VEKCOM non trouvé", rt::vbCritical, "ERREUR ARDEL");
      return;
    }
    // The path is one argument, blanks and all.
    rt::StartProcess(rt::NativePath(exe).string(), {rt::NativePath(f).string()});
  } catch (const rt::RuntimeError&) {
    rt::ErrorBox("Communication machine", rt::CurrentError().Description);
  }
}

// ---- machining-time file and tool-sheet preview ---------------------------------------------

void DlgProgCN::bPageDown_Click() {
  // No upper limit is tested here, so AffichePageOutil has to deal with a number past the last
  // page.
  AffichePageOutil(PageOutil + 1);
  PicFichOut->update();
}

void DlgProgCN::bPageUp_Click() {
  // Pages count from 1: there is nothing before page 1, so the request only beeps.
  if (PageOutil >= 2) AffichePageOutil(PageOutil - 1);
  else Bip();
  PicFichOut->update();
}

// Moves the four preview sheets together and keeps their horizontal position. The position passes
// through Twips for the screen, while the "haut" property keeps the value as HautPicOut gives it.
void DlgProgCN::VScroll1_Change() {
  const int v = VScroll1->value();
  for (int i = 0; i < 4; ++i) picOut[i]->move(picOut[i]->x(), Twips(HautPicOut(i, v)));
  for (int i = 0; i < 4; ++i) picOut[i]->setProperty("haut", HautPicOut(i, v));
  PicFichOut->update();
}

}  // namespace progcn
