// The tool of the operation on show: replacing it from ListOut, creating a tool through the
// tool library, copying a document tool. Created and copied tools go into the document at once.
#include <QListWidget>
#include <algorithm>

#include "cad/cad.h"

#include "gui/operation/DlgOperationForm.h"
#include "gui/operation/OutilsCoupe.h"
#include "corvaneutil/CorvaneUtil.h"
#include "host/ClassRegistry.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "tools/classOutil.h"

namespace oper {

namespace {

// The entry of ListOut picked by the user, from 1; 0 when none is.
long EntreeChoisie(QListWidget* l) {
  // Qt can keep a current row after the selection is cleared, so both are checked: a row that is
  // current but not highlighted counts as no choice.
  if (l->currentRow() < 0 || l->selectedItems().isEmpty()) return 0;
  return l->currentRow() + 1;
}

}  // namespace

// Rows are added in the order of colOutils, so list row n stands for item n + 1. EntreeChoisie
// relies on this to turn a picked row into a rank.
void DlgOperationForm::RemplitListeOutils() {
  ListOut->clear();
  for (const ClassEU& r : *colOutils) ListOut->addItem(QString::fromStdString(r.OutNom));
}

void DlgOperationForm::ListOut_DblClick() { bRemplaceOut_Click(); }

void DlgOperationForm::bRemplaceOut_Click() {
  try {
    if (LignesOper->Count() == 0) return;
    // Stores what the controls hold before AfficheOperation reloads them below; otherwise edits
    // not yet stored would be lost.
    MemoOperation();
    const long choix = EntreeChoisie(ListOut);
    if (choix == 0) return;
    // T is a copy but R below is a reference, so writing to R changes the row held in LignesOper.
    const ClassEU T = colOutils->Item(choix);
    ClassEU& R = LignesOper->Item(NumOper);
    auto& op = *DocOper().Operations->Item(R.OpPos);

    const std::string avertissement = AvertissementRemplacement(op.Typoper, T, R, TypePhase == "T");
    if (!avertissement.empty() &&
        rt::MsgBox(avertissement + "\r\n" + "Etes-vous sûr de vouloir changer l'outil ?",
                   rt::vbYesNo | rt::vbExclamation | rt::vbDefaultButton2,
                   "CONFIRMATION DE REMPLACEMENT") != rt::vbYes)
      return;

    // The fields are copied one by one, without OpPos: the row must stay tied to its own
    // operation.
    R.OutDiam = T.OutDiam;
    R.OutDimPlaq = T.OutDimPlaq;
    R.OutRbec = T.OutRbec;
    R.OutNbDent = T.OutNbDent;
    R.OutEu = T.OutEu;
    R.OutFam = T.OutFam;
    R.OutID = T.OutID;
    R.OutNom = T.OutNom;
    R.OutPos = T.OutPos;
    NbDentsCour = T.OutNbDent;
    flexLop->SetTextMatrix(NumOper, 1, R.OutNom);

    // The operation's cutting data from the tool; its NumOutil waits for the confirmation.
    const auto& source = R.OutEu != 0 ? *DocOper().Outils : *doc->Outils;
    // OutPos is a rank within one of two collections, and OutEu tells which: the template's tools
    // when it is not 0, the document's when it is 0. Both were just copied from T, so they agree.
    const ModeleOutil& t = *source.Item(R.OutPos);
    op.Arrosage = t.Arrosage;
    op.Cor1 = t.Cor1;
    op.Vcc = t.VcConstante;
    op.Fb = t.Fb;
    op.Fz = t.Fz;
    op.SensRot = t.SensRot;
    op.Vc = t.Vc;
    op.Vf = t.Vf;
    op.VfAccost = t.VfAccost;
    op.VfPlonge = t.VfPlonge;

    AfficheOperation();
    flexLop->SetCol(0);
    flexLop->SetCol(1);
  } catch (const std::exception&) {
    rt::ErrorBox("Remplacement de l'outil", rt::CurrentError().Description);
  }
}

void DlgOperationForm::bNewOutil_Click() {
  try {
    // Counted before the dialog opens, so that the tools it adds can be told apart: with 5 before
    // and 7 after, ranks 6 and 7 are new.
    const long c0 = doc->Outils->Count();
    auto c = host::CreateObjectAs<classOutil>(kClassOutilProgId);
    c->Modif = 0;
    c->padin = padin;
    c->pap = pap;
    c->DirSW = corvane::DirInstall.empty() ? rt::DirInstall() : corvane::DirInstall;
    c->DialOutil();
    if (!c->Valid) return;

    const long n = doc->Outils->Count();
    DecaleOutilsProvisoires(*colOutils, *LignesOper, DocOper(), n - c0);
    // Each insertion returns the position for the next one, which keeps several new tools in
    // document order.
    long p = RangsOutilsDocument(*colOutils);
    for (long i = c0 + 1; i <= n; ++i)
      p = InsereLigneOutil(*colOutils, EnregistrementOutil(*doc->Outils->Item(i), static_cast<std::int32_t>(i),
                                                           TypePhase == "T"), p);
    RemplitListeOutils();
  } catch (const std::exception& e) {
    rt::ErrorBox("Nouvel outil", corvane::DescriptionErreur(e));
  }
}

void DlgOperationForm::bCopieOutil_Click() {
  try {
    const long choix = EntreeChoisie(ListOut);
    // A template tool is refused because its OutPos is not a rank in doc->Outils, which is read
    // below.
    if (choix == 0 || colOutils->Item(choix).OutEu == 1) return;
    if (rt::MsgBox("Voulez-vous vraiment créer une nouvelle occurence de cet outil ?", rt::vbYesNo, "ARDEL SW") !=
        rt::vbYes)
      return;

    auto copie = CopieOutil(*doc->Outils->Item(colOutils->Item(choix).OutPos), doc->NumPhaseCour);
    ::model::Long ordre = 0, id = 0;
    // The order number is the highest within the current phase, the identifier the highest in the
    // whole document: identifiers 3, 7 and 5 give the copy 8.
    for (const auto& t : *doc->Outils) {
      if (t->NumPhase == doc->NumPhaseCour && t->NumOrdre > ordre) ordre = t->NumOrdre;
      if (t->IdOutil > id) id = t->IdOutil;
    }
    copie->NumOrdre = ordre + 1;
    copie->IdOutil = id + 1;
    copie->Designation += " *";
    // Another occurrence is another tool of the magazine: it gets a number of its own.
    const std::int16_t numero = copie->NumOutil;
    copie->NumOutil = NumeroOutilLibre(*doc->Outils, doc->NumPhaseCour, numero);
    // The corrector follows the new number only if it matched the old one: tool 4 with corrector
    // 4, renumbered 9, gets corrector 9, while corrector 14 would stay.
    if (copie->Cor1 == numero) copie->Cor1 = copie->NumOutil;
    doc->Outils->Add(copie);
    doc->MiseAJour();

    DecaleOutilsProvisoires(*colOutils, *LignesOper, DocOper(), 1);
    // The copy was added last, so the count is now its rank in the document.
    InsereLigneOutil(*colOutils,
                     EnregistrementOutil(*copie, static_cast<std::int32_t>(doc->Outils->Count()), TypePhase == "T"),
                     RangsOutilsDocument(*colOutils));
    RemplitListeOutils();
  } catch (const std::exception& e) {
    rt::ErrorBox("Copie d'un outil", corvane::DescriptionErreur(e));
  }
}

}  // namespace oper
