/*
 * Lets the user name a machining-entity template, choose each operation's ordering rule and
 * imposed tool parameters, then writes the template file and its entry in EU.LST. One set of
 * widgets serves all operations: selecting a row first stores the widgets into the operation being
 * left, then loads the newly selected one. IndexOperCour remembers which operation the widgets
 * describe, -1 meaning none. The settings live in docEU's operations, so OK has only to store the
 * row on display before saving the document. docEU and nomfich must be set before the first show,
 * which fills the widgets.
 */
#include "gui/operation/SdlgSauveEU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <filesystem>

#include "gui/operation/ListesEU.h"
#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"

namespace oper {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

template <class W>
W* Named(W* w, const std::string& name) {
  w->setObjectName(Q(name));
  return w;
}

}  // namespace

// Widgets are created without a parent; the layouts hand them to the dialog or to their group box,
// which then deletes them.
SdlgSauveEU::SdlgSauveEU() {
  setObjectName("SdlgSauveEU");
  setWindowTitle(QString::fromUtf8(" ARDEL SW - Création d'une Entité d'usinage"));
  auto* v = new QVBoxLayout(this);
  auto* hNom = new QHBoxLayout;
  hNom->addWidget(new QLabel(QString::fromUtf8("Désignation")));
  tbNomFich = Named(new QLineEdit, "tbNomFich");
  hNom->addWidget(tbNomFich);
  v->addLayout(hNom);
  cbDefaut = Named(new QCheckBox(QString::fromUtf8("Entité par défaut")), "cbDefaut");
  v->addWidget(cbDefaut);
  auto* h = new QHBoxLayout;
  ListOper = Named(new QListWidget, "ListOper");
  h->addWidget(ListOper);
  auto* droite = new QVBoxLayout;
  auto* fOrdre = new QGroupBox(QString::fromUtf8("OPERATION : Ordonnancement"));
  auto* vOrdre = new QVBoxLayout(fOrdre);
  const char* ordres[3] = {"Ordre Libre", "Ordre Imposé", "Opération Après"};
  for (int i = 0; i < 3; ++i) {
    obOrdre[i] = Named(new QRadioButton(QString::fromUtf8(ordres[i])), "obOrdre_" + std::to_string(i));
    vOrdre->addWidget(obOrdre[i]);
    // clicked fires on user action only, so the setChecked calls in ListOper_Click do not come
    // through here and reset the combo to its first entry.
    connect(obOrdre[i], &QRadioButton::clicked, this, [this, i] { obOrdre_Click(i); });
  }
  cbOrdre = Named(new QComboBox, "cbOrdre");
  vOrdre->addWidget(cbOrdre);
  droite->addWidget(fOrdre);
  auto* fOutil = new QGroupBox(QString::fromUtf8("OUTIL : Paramètres imposés"));
  auto* vOutil = new QVBoxLayout(fOutil);
  // The position in this array is the bit number in EUout: reordering the labels would change the
  // meaning of templates already saved.
  const char* params[6] = {"Famille", "Sous-Famille", "Diamètre", "Forme Plaquette", "Dimension Plaquette",
                           "Corps Outil"};
  for (int j = 0; j < 6; ++j) {
    cParaImpos[j] = Named(new QCheckBox(QString::fromUtf8(params[j])), "cParaImpos_" + std::to_string(j));
    vOutil->addWidget(cParaImpos[j]);
  }
  droite->addWidget(fOutil);
  h->addLayout(droite);
  v->addLayout(h);
  auto* hBas = new QHBoxLayout;
  hBas->addStretch();
  OK = Named(new QPushButton("OK"), "OK");
  Annuler = Named(new QPushButton("Annuler"), "Annuler");
  hBas->addWidget(OK);
  hBas->addWidget(Annuler);
  v->addLayout(hBas);
  connect(ListOper, &QListWidget::currentRowChanged, this, [this] {
    if (active_) ListOper_Click();
  });
  connect(OK, &QPushButton::clicked, this, [this] { OK_Click(); });
  connect(Annuler, &QPushButton::clicked, this, [this] { Annuler_Click(); });
}

// Fills the dialog on its first show only; active_ stays true afterwards, so a later show keeps
// what the widgets hold.
void SdlgSauveEU::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!active_) Form_Activate();
}

void SdlgSauveEU::Form_Activate() {
  try {
    // Set before the list is filled, because the row-change handler ignores signals until then.
    active_ = true;
    tbNomFich->setText(Q(nomfich));
    ListOper->clear();
    cbOrdre->clear();
    if (docEU)
      for (const auto& op : *docEU->Operations) {
        ListOper->addItem(Q(op->NomOper));
        cbOrdre->addItem(Q(op->NomOper));
      }
    IndexOperCour = -1;
    if (ListOper->count() > 0) {
      ListOper->setCurrentRow(0);
      // Covers the case where row 0 was already current and setCurrentRow signalled no change;
      // otherwise the handler has already set IndexOperCour to 0.
      if (IndexOperCour < 0) ListOper_Click();
    }
  } catch (const std::exception& e) {
    rt::ErrorBox("Initialisation Dialogue Sauve EU", corvane::DescriptionErreur(e));
  }
}

void SdlgSauveEU::ListOper_Click() {
  try {
    // The list has already moved to the new row, but the widgets still hold the old operation's
    // values: store them before anything below overwrites them.
    if (IndexOperCour > -1) SauveOperation(IndexOperCour);
    const int i = ListOper->currentRow();
    IndexOperCour = i;
    if (i < 0) return;
    auto& op = *docEU->Operations->Item(i + 1);
    int regle = op.EUordre;
    const int flags = op.EUout;
    const long c = docEU->Operations->Count();
    // "Opération Après" is offered only from the second operation on, and with at least three in
    // all. Elsewhere a positive rule is shown as 0, and stored as 0 when the row is left.
    if (i == 0 || c < 3) {
      obOrdre[2]->setVisible(false);
      if (regle > 0) regle = 0;
    } else {
      obOrdre[2]->setVisible(true);
      cbOrdre->clear();
      // Only earlier operations are listed, so a combo index plus 1 is the operation's rank: rule
      // 2 selects index 1, and SauveOperation turns that back into 2.
      for (int k = 0; k < i; ++k) cbOrdre->addItem(ListOper->item(k)->text());
    }
    for (int j = 0; j < 6; ++j) cParaImpos[j]->setChecked(corvane::BitActif(1 << j, flags));
    if (regle == -1) {
      obOrdre[0]->setChecked(true);
      cbOrdre->setVisible(false);
    } else if (regle == 0) {
      obOrdre[1]->setChecked(true);
      cbOrdre->setVisible(false);
    } else {
      obOrdre[2]->setChecked(true);
      cbOrdre->setVisible(true);
      cbOrdre->setCurrentIndex(regle - 1);
    }
  } catch (const std::exception& e) {
    rt::ErrorBox("Sélection d'une opération", corvane::DescriptionErreur(e));
  }
}

void SdlgSauveEU::obOrdre_Click(int index) {
  cbOrdre->setVisible(index == 2);
  if (index == 2) cbOrdre->setCurrentIndex(0);
}

// Inverse of the loading in ListOper_Click: i is a row from 0, while Item counts from 1. EUordre
// receives -1 for free order, 0 for imposed order, or the rank of the operation to follow.
void SdlgSauveEU::SauveOperation(int i) {
  try {
    int regle;
    if (obOrdre[0]->isChecked()) regle = -1;
    else if (obOrdre[1]->isChecked()) regle = 0;
    else regle = cbOrdre->currentIndex() + 1;
    int flags = 0;
    // One bit per box: the first two checked give 1 + 2 = 3, all six give 63.
    for (int j = 0; j < 6; ++j)
      if (cParaImpos[j]->isChecked()) flags += 1 << j;
    auto& op = *docEU->Operations->Item(i + 1);
    op.EUordre = static_cast<std::int16_t>(regle);
    op.EUout = static_cast<std::int16_t>(flags);
  } catch (const std::exception& e) {
    rt::ErrorBox("Sauvegarde de l'opération", corvane::DescriptionErreur(e));
  }
}

void SdlgSauveEU::OK_Click() {
  try {
    // The row on display has not been stored yet, since storing otherwise happens on a row change.
    if (ListOper->currentRow() >= 0) SauveOperation(ListOper->currentRow());
    const std::string nom = tbNomFich->text().toStdString();
    // A true result means the name is refused; the dialog stays open for correction.
    if (VerifNomFichier(nom)) {
      rt::MsgBox("Désignation de l'entité d'usinage incorrecte", rt::vbExclamation, "AVERTISSEMENT ARDEL");
      return;
    }
    const std::string F = rt::DirInstall();
    std::filesystem::create_directories(rt::NativePath(F + "user\\EU"));
    const std::string P = F + "User\\EU\\" + nom + ".vekeu";
    // The attributes are only cleared once the user agreed to replace the file.
    if (corvane::FichierExiste(P, 0) == 1) {
      if (rt::MsgBox("UNE ENTITE D'USINAGE DE MEME NOM EXISTE DEJA\r\nVoulez-vous la remplacer ?", 308,
                     "CONFIRMATION DE SUPPRESSION") == rt::vbNo)
        return;
      corvane::FichierExiste(P, 1);
    }
    hide();
    // The template is written before the list, so a failure here leaves EU.LST untouched.
    docEU->Sauver(rt::NativePath(P).string());
    const std::string L = F + "user\\EU\\EU.LST";
    std::vector<std::string> lignes;
    if (corvane::FichierExiste(L, 1) >= 1) {
      const auto chemin = rt::NativePath(L);
      const auto ancien = LitLignesListe(chemin);
      // EU.BAK keeps the list as it was before this save, replacing the previous backup; if the
      // copy fails, the exception skips the rewriting.
      std::filesystem::copy_file(chemin, chemin.parent_path() / "EU.BAK",
                                 std::filesystem::copy_options::overwrite_existing);
      lignes = ReecritListeEU(&ancien, Typeu, nom, NomEU, cbDefaut->isChecked());
    } else {
      lignes = ReecritListeEU(nullptr, Typeu, nom, NomEU, cbDefaut->isChecked());
    }
    // Written aside and renamed: a failure never leaves half a list.
    rt::WriteLines(rt::NativePath(L), lignes);
    accept();
  } catch (const std::exception& e) {
    rt::ErrorBox("Sauvegarde de l'entité d'usinage", corvane::DescriptionErreur(e));
    // The dialog is already hidden, so it is closed as rejected, even if the template was written
    // and only the list failed.
    reject();
  }
}

void SdlgSauveEU::Annuler_Click() { reject(); }

}  // namespace oper
