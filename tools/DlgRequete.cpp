/*
 * Builds a form of search limits and turns it into a tool query. The constructor creates the
 * controls, then Form_Load sets the operators and insert choices to their starting values. Clicks
 * change only the state kept in the dialog: operators live in the button texts, insert choices in
 * ChoixPlaquette. On OK, everything is gathered into one SaisieRequete, and ConstruitRequete
 * returns either a message, which keeps the dialog open, or the query that the caller reads from
 * Requete and Critere.
 */
#include "tools/DlgRequete.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "corvaneutil/CorvaneUtil.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "tools/RequeteOutils.h"

namespace {

std::string S(const QString& q) { return q.toStdString(); }

// Runs parallel to kLibelles. The same index also numbers the limits and operators handed to
// ConstruitRequete, so reordering one means reordering them all.
const char* const kNomsLignes[4] = {"tDiam", "tLong", "tDimPlaq", "tSection"};
const char* const kLibelles[4] = {"Diamètre", "Longueur Utile", "Dimension Plaquette", "Section du Corps"};

}  // namespace

SdlgRequete::SdlgRequete(QWidget* parent) : QDialog(parent) {
  setObjectName("SdlgRequete");
  setWindowTitle(QString::fromUtf8(" ARDEL SW - Requête de tri d'outils"));
  auto* top = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  top->addLayout(g);
  // The label and field pointers are taken by reference, so the lambda fills the dialog's own
  // members. The label spans two of the five grid columns and the field the other three, in line
  // with the inequality rows below.
  auto texte = [&](QLabel*& l, QLineEdit*& e, const char* nl, const char* ne, const char* libelle, int ligne) {
    l = new QLabel(QString::fromUtf8(libelle), this);
    l->setObjectName(nl);
    e = new QLineEdit(this);
    e->setObjectName(ne);
    g->addWidget(l, ligne, 0, 1, 2);
    g->addWidget(e, ligne, 2, 1, 3);
  };
  texte(Label1, Text1, "Label1", "Text1", "Désignation contient", 0);
  texte(Label2, Text2, "Label2", "Text2", "Référence contient", 1);
  // Each row reads as an inequality: min, operator, dimension, operator, max.
  for (int i = 0; i < 4; ++i) {
    tbLimMin[i] = new QLineEdit(this);
    tbLimMin[i]->setObjectName(QString("tbLimMin_%1").arg(i));
    bLimMin[i] = new QPushButton(this);
    bLimMin[i]->setObjectName(QString("bLimMin_%1").arg(i));
    tLigne[i] = new QLabel(QString::fromUtf8(kLibelles[i]), this);
    tLigne[i]->setObjectName(kNomsLignes[i]);
    tLigne[i]->setAlignment(Qt::AlignCenter);
    bLimMax[i] = new QPushButton(this);
    bLimMax[i]->setObjectName(QString("bLimMax_%1").arg(i));
    tbLimMax[i] = new QLineEdit(this);
    tbLimMax[i]->setObjectName(QString("tbLimMax_%1").arg(i));
    for (QPushButton* b : {bLimMin[i], bLimMax[i]}) b->setFixedWidth(36);
    for (QLineEdit* e : {tbLimMin[i], tbLimMax[i]}) e->setFixedWidth(70);
    // The two text rows occupy grid rows 0 and 1, hence the offset of 2.
    g->addWidget(tbLimMin[i], 2 + i, 0);
    g->addWidget(bLimMin[i], 2 + i, 1);
    g->addWidget(tLigne[i], 2 + i, 2);
    g->addWidget(bLimMax[i], 2 + i, 3);
    g->addWidget(tbLimMax[i], 2 + i, 4);
    connect(bLimMin[i], &QPushButton::clicked, this, [this, i] { bLimMin_Click(i); });
    connect(bLimMax[i], &QPushButton::clicked, this, [this, i] { bLimMax_Click(i); });
  }
  auto* formes = new QHBoxLayout;
  top->addLayout(formes);
  for (int i = 0; i < 9; ++i) {
    bPlaquette[i] = new QPushButton(this);
    bPlaquette[i]->setObjectName(QString("bPlaquette_%1").arg(i));
    bPlaquette[i]->setFixedSize(44, 44);
    formes->addWidget(bPlaquette[i]);
    connect(bPlaquette[i], &QPushButton::clicked, this, [this, i] { bPlaquette_Click(i); });
  }
  auto* boutons = new QHBoxLayout;
  top->addLayout(boutons);
  boutons->addStretch();
  bOK = new QPushButton("OK", this);
  bOK->setObjectName("bOK");
  bCancel = new QPushButton("Annuler", this);
  bCancel->setObjectName("bCancel");
  boutons->addWidget(bOK);
  boutons->addWidget(bCancel);
  connect(bOK, &QPushButton::clicked, this, [this] { bOK_Click(); });
  connect(bCancel, &QPushButton::clicked, this, [this] { bCancel_Click(); });
  // Must stay last: Form_Load writes into the operator and insert buttons created above.
  Form_Load();
}

void SdlgRequete::Form_Load() {
  for (int i = 0; i < 9; ++i) {
    ChoixPlaquette[i] = 0;
    // The letters have to be in place before the last loop, since IconePlaquette and the tooltips
    // are built from them.
    LettrePlaquette[i] = vekoutil::kLettresPlaquette[i];
  }
  for (int i = 0; i < 4; ++i) {
    bLimMin[i]->setText("<=");
    bLimMax[i]->setText("<=");
  }
  for (int i = 0; i < 9; ++i) {
    IconePlaquette(i);
    bPlaquette[i]->setToolTip(QString::fromStdString("Choix de la plaquette " + LettrePlaquette[i]));
  }
}

// Redraws one insert button from its letter and its choice. For letter C when chosen, the name is
// PLAQ_C_1, and PLAQ_C_0 when not.
void SdlgRequete::IconePlaquette(int i) {
  // The installed icon when there is one; its name stays on the button for tests and scripts,
  // the letter as its text so that the choice reads without the picture.
  const std::string nom = "PLAQ_" + LettrePlaquette[i] + "_" + std::to_string(ChoixPlaquette[i]);
  bPlaquette[i]->setProperty("icone", QString::fromStdString(nom));
  const QPixmap p(QString::fromStdString(
      rt::NativePath(corvane::DirInstall + "VEKOutil\\Icones\\" + nom + ".png").string()));
  // A file that cannot be loaded gives a null pixmap. The button then has no icon and shows its
  // letter instead.
  bPlaquette[i]->setIcon(p.isNull() ? QIcon() : QIcon(p));
  bPlaquette[i]->setIconSize(QSize(32, 32));
  bPlaquette[i]->setText(p.isNull() ? QString::fromStdString(LettrePlaquette[i]) : QString());
  // The background marks a chosen shape whether or not a picture was found.
  bPlaquette[i]->setStyleSheet(ChoixPlaquette[i] ? "background-color: #FFE080" : "");
}

// Switches between strict and inclusive. Equality is offered on the max side only.
void SdlgRequete::bLimMin_Click(int i) {
  if (bLimMin[i]->text() == "<")
    bLimMin[i]->setText("<=");
  else if (bLimMin[i]->text() == "<=")
    bLimMin[i]->setText("<");
}

// Goes round three operators: "<=" to "=" to "<" and back to "<=".
void SdlgRequete::bLimMax_Click(int i) {
  const QString op = bLimMax[i]->text();
  if (op == "<") {
    bLimMax[i]->setText("<=");
  } else if (op == "<=") {
    bLimMax[i]->setText("=");
    // An equality needs one value, so the lower limit and its operator disappear. Their texts are
    // kept and come back when the operator moves on to "<".
    tbLimMin[i]->setVisible(false);
    bLimMin[i]->setVisible(false);
  } else if (op == "=") {
    bLimMax[i]->setText("<");
    tbLimMin[i]->setVisible(true);
    bLimMin[i]->setVisible(true);
  }
}

void SdlgRequete::bPlaquette_Click(int i) {
  // Any number of shapes can be chosen, as each button flips only its own entry. The redraw must
  // follow, because both icon and colour depend on the new value.
  ChoixPlaquette[i] = ChoixPlaquette[i] == 0 ? 1 : 0;
  IconePlaquette(i);
}

void SdlgRequete::bCancel_Click() {
  Requete = "Cancel";
  reject();
}

void SdlgRequete::bOK_Click() {
  try {
    vekoutil::SaisieRequete s;
    s.designation = S(Text1->text());
    s.reference = S(Text2->text());
    for (int i = 0; i < 4; ++i) {
      s.min[i] = S(tbLimMin[i]->text());
      s.max[i] = S(tbLimMax[i]->text());
      // The operators are read from the button texts, so those texts are data as well as display:
      // changing how they look changes the query.
      s.opMin[i] = S(bLimMin[i]->text());
      s.opMax[i] = S(bLimMax[i]->text());
    }
    for (int i = 0; i < 9; ++i) s.choix[i] = ChoixPlaquette[i];
    auto r = vekoutil::ConstruitRequete(s);
    // A refused entry leaves Requete and Critere as they were, and the user can correct the form.
    if (!r.message.empty()) {
      rt::MsgBox(r.message, rt::vbOKOnly);
      return;
    }
    // Both results are stored before accept closes the dialog, so the caller finds them ready.
    Requete = r.texte;
    Critere = r.critere;
    accept();
  } catch (const std::exception&) {
    rt::ErrorBox("Validation Requête", rt::CurrentError().Description);
  }
}
