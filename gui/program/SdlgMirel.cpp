// The documentation-phase form: the catalogue read once at load, lists filled from it; OK and
// Annuler only hide it.
#include "gui/program/SdlgMirel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "corvaneutil/CorvaneUtil.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"

namespace progcn {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

SdlgMirel::SdlgMirel(QWidget* parent) : QDialog(parent) {
  setObjectName("SdlgMirel");
  setWindowTitle("ARDEL SW : PHASE MIREL");
  auto* g = new QGridLayout(this);
  auto ligne = [&](const char* nom) {
    auto* e = new QLineEdit(this);
    e->setObjectName(nom);
    return e;
  };
  cbProcede = new QComboBox(this);
  cbProcede->setObjectName("cbProcede");
  lbPhase = new QListWidget(this);
  lbPhase->setObjectName("lbPhase");
  lbMachine = new QListWidget(this);
  lbMachine->setObjectName("lbMachine");
  tbPhase = ligne("tbPhase");
  tbMachine = ligne("tbMachine");
  tbComment = ligne("tbComment");
  g->addWidget(new QLabel(QString::fromUtf8("Procédés d'élaboration"), this), 0, 0, 1, 2);
  g->addWidget(cbProcede, 1, 0, 1, 2);
  g->addWidget(new QLabel("Phase", this), 2, 0);
  g->addWidget(new QLabel("Machine", this), 2, 1);
  g->addWidget(lbPhase, 3, 0);
  g->addWidget(lbMachine, 3, 1);
  g->addWidget(tbPhase, 4, 0);
  g->addWidget(tbMachine, 4, 1);
  g->addWidget(tbComment, 5, 0, 1, 2);
  auto* b = new QHBoxLayout;
  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OKButton");
  CancelButton = new QPushButton("Annuler", this);
  CancelButton->setObjectName("CancelButton");
  b->addStretch();
  b->addWidget(OKButton);
  b->addWidget(CancelButton);
  g->addLayout(b, 6, 0, 1, 2);
  connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
  connect(cbProcede, &QComboBox::currentIndexChanged, this, [this] {
    if (!remplissage_) cbProcede_Click();
  });
  connect(lbPhase, &QListWidget::currentRowChanged, this, [this] {
    if (!remplissage_) lbPhase_Click();
  });
  connect(lbMachine, &QListWidget::currentRowChanged, this, [this] {
    if (!remplissage_) lbMachine_Click();
  });
}

void SdlgMirel::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  Charge();
}

void SdlgMirel::Charge() {
  if (charge_) return;
  charge_ = true;
  Form_Load();
}

void SdlgMirel::Form_Load() {
  try {
    const std::string fichier = corvane::DirInstall + "mirel\\process.dat";
    if (corvane::FichierExiste(fichier, 0) == 1) {
      std::vector<std::string> lignes;
      rt::TextReader r(rt::NativePath(fichier));
      while (!r.AtEndOfStream()) lignes.push_back(r.ReadLine());
      r.Close();
      colMachines = LitProcessus(lignes);
      remplissage_ = true;
      for (const auto& p : colMachines.procedes) cbProcede->addItem(Q(p));
      cbProcede->setCurrentIndex(-1);
      remplissage_ = false;
      // The file is closed; what was read stays in the lists.
      if (colMachines.erreur) rt::Raise(rt::errPastEndOfFile);
    }
    if (!Modif) {
      if (cbProcede->count() > 0) cbProcede->setCurrentIndex(0);
    } else if (Procede > 0) {
      const int p = Procede / 100 - 1;
      if (p < 0 || p >= cbProcede->count()) rt::Raise(rt::errSubscript);
      cbProcede->setCurrentIndex(p);
      const auto s = Preselection(colMachines, Procede, TypeMachine);
      if (s.phase >= 0) {
        const int16_t garde = TypeMachine;
        lbPhase->setCurrentRow(s.phase);
        TypeMachine = garde;
        if (s.machine >= 0) lbMachine->setCurrentRow(s.machine);
      }
      tbPhase->setText(Q(Designation));
      tbComment->setText(Q(Commentaire));
      tbMachine->setText(Q(Machine));
    }
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Initialisation Dialogue MIREL", e.Description);
  }
}

void SdlgMirel::cbProcede_Click() {
  try {
    const int p = cbProcede->currentIndex();
    if (p == -1) return;
    remplissage_ = true;
    lbPhase->clear();
    lbMachine->clear();
    for (const auto& n : PhasesDuProcede(colMachines, p)) lbPhase->addItem(Q(n));
    lbPhase->setCurrentRow(-1);
    remplissage_ = false;
  } catch (const rt::RuntimeError& e) {
    remplissage_ = false;
    rt::ErrorBox("Séléction d'un procédé d'élaboration", e.Description);
  }
}

void SdlgMirel::lbPhase_Click() {
  try {
    const int ph = lbPhase->currentRow();
    if (ph == -1) return;
    tbPhase->setText(lbPhase->currentItem()->text());
    tbMachine->clear();
    TypeMachine = 0;
    const auto c = ChoisitPhase(colMachines, cbProcede->currentIndex(), ph);
    Procede = rt::CInt(static_cast<double>(c.procede));
    remplissage_ = true;
    lbMachine->clear();
    for (const auto& n : c.machines) lbMachine->addItem(Q(n));
    lbMachine->setCurrentRow(-1);
    remplissage_ = false;
  } catch (const rt::RuntimeError& e) {
    remplissage_ = false;
    rt::ErrorBox("Séléction d'une phase", e.Description);
  }
}

void SdlgMirel::lbMachine_Click() {
  try {
    const int m = lbMachine->currentRow();
    if (m == -1) return;
    tbMachine->setText(lbMachine->currentItem()->text());
    TypeMachine = rt::CInt(static_cast<double>(CodeMachine(colMachines, Procede, m)));
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Séléction d'une machine", e.Description);
  }
}

void SdlgMirel::OKButton_Click() {
  Designation = tbPhase->text().toStdString();
  Commentaire = tbComment->text().toStdString();
  Machine = tbMachine->text().toStdString();
  Modif = !Designation.empty();
  hide();
  accept();
}

void SdlgMirel::CancelButton_Click() {
  Modif = false;
  hide();
  reject();
}

}  // namespace progcn
