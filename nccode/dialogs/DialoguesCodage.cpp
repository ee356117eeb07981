/*
 * Lays out the two dialogs by hand and carries values between the generator and their fields. A
 * handler makes a fresh dialog, sets its public fields and six context texts, calls Form_Load to
 * fill the controls, runs it and hands back Retour. OK checks the typed text first and sets Retour
 * once it is accepted; bad input shows a message and leaves the dialog open. Saisie writes into
 * the words themselves, while LimiteNum keeps its number in Valeur for the handler to copy out.
 */
#include "nccode/dialogs/DialoguesCodage.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include "nccode/EtatCodage.h"
#include "nccode/Evaluation.h"
#include "nccode/Syntaxe.h"
#include "runtime/errors.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"

namespace nc {

namespace {

// Takes the bytes as UTF-8, which toStdString gives back in the OK methods, so accented text
// survives the round trip.
QString Q(const std::string& s) { return QString::fromStdString(s); }

QFont Police(double points) {
  QFont f("MS Sans Serif");
  f.setPointSizeF(points);
  f.setBold(true);
  return f;
}

// The position is relative to w's parent: labels in the context panel count from the panel's
// corner, not the dialog's.
void Placer(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
}

void Couleur(QWidget* w, QPalette::ColorRole role, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(role, c);
  w->setPalette(p);
}

// The panel of the six context texts: names on the left, their values in blue on the right.
QFrame* PanneauContexte(QWidget* parent, int top, const QColor& fond,
                        std::array<QLabel*, 6>& labels) {
  auto* panneau = new QFrame(parent);
  panneau->setObjectName("Picture1");
  Placer(panneau, 120, top, 6255, 975);
  // A child widget does not paint its own background by default; without this the Window colour
  // set next would not show.
  panneau->setAutoFillBackground(true);
  Couleur(panneau, QPalette::Window, fond);
  const char* legendes[3] = {"Contexte :", "Outil :", "Opération :"};
  const int largeurs[3] = {1095, 1095, 975};
  for (int i = 0; i < 6; ++i) {
    auto* l = new QLabel(panneau);
    l->setObjectName(QString("lbContexte_%1").arg(i));
    l->setFont(Police(8.25));
    // Labels 0 to 2 form the left column and 3 to 5 the right, row i % 3 of each: label 4 goes in
    // row 1, 360 twips or 24 pixels down, beside label 1.
    const int haut = 120 + 240 * (i % 3);
    if (i < 3) {
      Placer(l, 120, haut, largeurs[i], 255);
      // Starting text only: Contextes rewrites all six labels when the dialog loads.
      l->setText(QString::fromUtf8(legendes[i]));
    } else {
      Placer(l, 1200, haut, 4935, 255);
      Couleur(l, QPalette::WindowText, QColor(0, 0, 255));
    }
    labels[static_cast<size_t>(i)] = l;
  }
  return panneau;
}

QPushButton* Bouton(QWidget* parent, const char* nom, const char* texte) {
  auto* b = new QPushButton(QString::fromUtf8(texte), parent);
  b->setObjectName(nom);
  b->setFont(Police(8.25));
  // Buttons in a QDialog are auto-default unless told otherwise; with both settings off, Enter in
  // a field does not press OK or Annuler.
  b->setAutoDefault(false);
  b->setDefault(false);
  return b;
}

void Contextes(std::array<QLabel*, 6>& l, const std::string* t[6]) {
  for (size_t i = 0; i < 6; ++i) l[i]->setText(Q(*t[i]));
}

}  // namespace

// Copies the part that can be read into s, with a point as separator, then converts it: "12,5"
// becomes "12.5" and "3.5x" becomes "3.5". It does not report what it drops, so the OK methods
// test the text with EstNumerique beforehand.
double LireSaisie(const std::string& texte) {
  std::string s;
  size_t i = 0;
  // One blank only: a second is neither sign nor digit, so reading ends with s empty, as for an
  // empty text.
  if (i < texte.size() && texte[i] == ' ') ++i;
  if (i < texte.size() && (texte[i] == '+' || texte[i] == '-')) s += texte[i++];
  bool separateur = false;
  for (; i < texte.size(); ++i) {
    const char c = texte[i];
    if (c >= '0' && c <= '9') {
      s += c;
    } else if ((c == '.' || c == ',') && !separateur) {
      // Remembers that the separator has been met, so a second one ends the reading: "1.2.3" would
      // give 1.2.
      separateur = true;
      s += '.';
    } else {
      break;
    }
  }
  return LireNombre(s);
}

// ---- Saisie ------------------------------------------------------------------------------

Saisie::Saisie(QWidget* parent) : QDialog(parent) {
  setObjectName("Saisie");
  setWindowTitle("ARDEL");
  setFixedSize(Twips(6480), Twips(2040));
  // The constructor makes row 0 in full, and the window fits that one row. CreerCase copies its
  // font and geometry for the rows after it.
  Picture1 = PanneauContexte(this, 0, QColor(255, 255, 192), lbContexte);
  auto* lb = new QLabel(this);
  lb->setObjectName("lbSaisie_0");
  lb->setFont(Police(8.25));
  lb->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Placer(lb, 120, 1125, 3015, 255);
  lbSaisie.push_back(lb);
  auto* tb = new QLineEdit(this);
  tb->setObjectName("tbSaisie_0");
  tb->setFont(Police(8.25));
  Placer(tb, 3240, 1080, 975, 285);
  tbSaisie.push_back(tb);
  bOK = Bouton(this, "bOK", "OK");
  Placer(bOK, 1560, 1560, 1455, 375);
  bCancel = Bouton(this, "bCancel", "Annuler");
  Placer(bCancel, 3240, 1560, 1335, 375);
  connect(bOK, &QPushButton::clicked, this, [this] { bOK_Click(); });
  connect(bCancel, &QPushButton::clicked, this, [this] { bCancel_Click(); });
}

// Adds row i by copying row i - 1 moved 360 twips (24 pixels) down, so rows must be made in order
// from 1. The window grows and the buttons move by the same step: three words give 48 pixels more
// than one. An exception is reported here and goes no further.
void Saisie::CreerCase(int i) {
  try {
    const auto n = static_cast<size_t>(i);
    auto* tb = new QLineEdit(this);
    tb->setObjectName(QString("tbSaisie_%1").arg(i));
    tb->setFont(tbSaisie[n - 1]->font());
    tb->setGeometry(tbSaisie[n - 1]->geometry().translated(0, Twips(360)));
    tb->setVisible(true);
    tbSaisie.push_back(tb);
    auto* lb = new QLabel(this);
    lb->setObjectName(QString("lbSaisie_%1").arg(i));
    lb->setFont(lbSaisie[n - 1]->font());
    lb->setAlignment(lbSaisie[n - 1]->alignment());
    lb->setGeometry(lbSaisie[n - 1]->geometry().translated(0, Twips(360)));
    lb->setVisible(true);
    lbSaisie.push_back(lb);
    setFixedSize(width(), height() + Twips(360));
    bOK->move(bOK->x(), bOK->y() + Twips(360));
    bCancel->move(bCancel->x(), bCancel->y() + Twips(360));
  } catch (const std::exception& err) {
    rt::ErrorBox("Création d'une nouvelle case de saisie", err.what());
  }
}

// Adds the missing rows and fills them from colSaisie, which must be set before. Meant for one
// call per dialog, since each call adds rows again.
bool Saisie::Form_Load() {
  try {
    Retour = false;
    const std::string* t[6] = {&tcontx0, &tcontx1, &tcontx2, &tcontx3, &tcontx4, &tcontx5};
    Contextes(lbContexte, t);
    for (size_t i = 0; i < colSaisie.size(); ++i) {
      if (i > 0) CreerCase(static_cast<int>(i));
      const auto& w = rt::Obj(colSaisie[i]);
      // CreerCase may have failed after adding the field but not its label, so both lists are
      // checked before row i is used.
      if (i >= tbSaisie.size() || i >= lbSaisie.size()) continue;
      // Text words get a field of 209 pixels instead of 65 and their last text as it is; numbers
      // are shown to three decimals, -2.12345 as "-2.123".
      if (w.Numero > 7000) {
        tbSaisie[i]->resize(Twips(3135), tbSaisie[i]->height());
        tbSaisie[i]->setText(Q(w.DernierTexte));
      } else {
        tbSaisie[i]->setText(Q(FormatDecimal(w.DerniereValeur, 3)));
      }
      lbSaisie[i]->setText(Q(w.Nom));
    }
    return true;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Chargement du dialogue de saisie", err.Description);
    hide();
    return false;
  }
  return true;
}

// Handles the words in order and stores each before checking the next, so a number refused in row
// 2 leaves row 1 already stored. Retour turns true only after the last one.
void Saisie::bOK_Click() {
  try {
    for (size_t i = 0; i < colSaisie.size(); ++i) {
      std::shared_ptr<PPWord> mot;
      // The word is looked up again by its number, and that one is written to. If it is not found,
      // the dialog closes as if cancelled.
      if (!RechercheMot(rt::Obj(colSaisie[i]).Numero, mot) || !mot) {
        Retour = false;
        reject();
        return;
      }
      // Item counts from 1. The reference makes the assignments below land in the word's own
      // token.
      auto& jeton = mot->Expression.Item(1);
      const std::string texte = i < tbSaisie.size() ? tbSaisie[i]->text().toStdString() : "";
      if (mot->Numero < 7000) {
        // Must come before LireSaisie, which would quietly cut a bad text short.
        if (!EstNumerique(texte)) {
          rt::MsgBox(mot->Nom + "\r\nVALEUR NUMERIQUE INCORRECTE");
          return;
        }
        jeton.Valeur = LireSaisie(texte);
      } else {
        jeton.Chaine = texte;
      }
    }
    Retour = true;
    accept();
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Validation de la saisie", err.Description);
  }
}

// Retour keeps the false set by Form_Load, and that is what the handler returns.
void Saisie::bCancel_Click() { reject(); }

// ---- LimiteNum ---------------------------------------------------------------------------

LimiteNum::LimiteNum(QWidget* parent) : QDialog(parent) {
  setObjectName("LimiteNum");
  setWindowTitle("ARDEL : valeur hors limite");
  setFixedSize(Twips(6495), Twips(2535));
  Picture1 = PanneauContexte(this, 120, QColor(255, 192, 128), lbContexte);
  lbMot = new QLabel(this);
  lbMot->setObjectName("lbMot");
  lbMot->setFont(Police(9.75));
  lbMot->setAlignment(Qt::AlignCenter);
  Couleur(lbMot, QPalette::WindowText, QColor(0, 0, 255));
  Placer(lbMot, 120, 1245, 6255, 255);
  lbLimInf = new QLabel(this);
  lbLimInf->setObjectName("lbLimInf");
  lbLimInf->setFont(Police(8.25));
  lbLimInf->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The limits frame the field with 105 twips (7 pixels) on each side, so the line reads as "0.5
  // <= [value] <= 100".
  Placer(lbLimInf, 960, 1590, 1695, 255);
  tbSaisie = new QLineEdit(this);
  tbSaisie->setObjectName("tbSaisie");
  tbSaisie->setFont(Police(8.25));
  Placer(tbSaisie, 2760, 1560, 975, 285);
  lbLimSup = new QLabel(this);
  lbLimSup->setObjectName("lbLimSup");
  lbLimSup->setFont(Police(8.25));
  Placer(lbLimSup, 3840, 1590, 2535, 255);
  bOK = Bouton(this, "bOK", "OK");
  Placer(bOK, 1680, 2040, 1455, 375);
  bCancel = Bouton(this, "bCancel", "Annuler");
  Placer(bCancel, 3360, 2040, 1335, 375);
  connect(bOK, &QPushButton::clicked, this, [this] { bOK_Click(); });
  connect(bCancel, &QPushButton::clicked, this, [this] { bCancel_Click(); });
}

bool LimiteNum::Form_Load() {
  try {
    Retour = false;
    const std::string* t[6] = {&tcontx0, &tcontx1, &tcontx2, &tcontx3, &tcontx4, &tcontx5};
    Contextes(lbContexte, t);
    lbMot->setText(Q(NomMot));
    lbLimInf->setText(Q(FormatDecimal(LimInf, 3) + " <="));
    lbLimSup->setText(Q("<= " + FormatDecimal(LimSup, 3)));
    tbSaisie->setText(Q(FormatDecimal(Valeur, 3)));
    return true;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Chargement du dialogue de saisie", err.Description);
    hide();
    return false;
  }
  return true;
}

// Valeur takes the typed number before the limits are checked, so it can hold a refused one while
// the dialog stays open; it counts only when Retour is true.
void LimiteNum::bOK_Click() {
  try {
    const std::string texte = tbSaisie->text().toStdString();
    if (!EstNumerique(texte)) {
      rt::MsgBox("VALEUR NUMERIQUE INCORRECTE");
      return;
    }
    Valeur = LireSaisie(texte);
    // Both limits are allowed values: with LimSup 100, 100 passes and 100.001 does not.
    if (LimInf <= Valeur && Valeur <= LimSup) {
      Retour = true;
      accept();
      return;
    }
    rt::MsgBox("VALEUR NUMERIQUE HORS LIMITE");
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Validation de la saisie", err.Description);
  }
}

void LimiteNum::bCancel_Click() { reject(); }

// ---- the generator's handlers ------------------------------------------------------------

void InstallerDialoguesCodage() {
  SetSaisieHandler([](std::vector<std::shared_ptr<PPWord>>& mots,
                      const std::array<std::string, 6>& c) {
    Saisie dlg;
    // Copies the pointers, not the words: the dialog shows the caller's own word objects.
    dlg.colSaisie = mots;
    dlg.tcontx0 = c[0], dlg.tcontx1 = c[1], dlg.tcontx2 = c[2];
    dlg.tcontx3 = c[3], dlg.tcontx4 = c[4], dlg.tcontx5 = c[5];
    // If loading fails the dialog is not run and Retour is still false, so the generator gets the
    // same answer as for a cancel.
    if (dlg.Form_Load()) rt::RunModal(dlg);
    return dlg.Retour;
  });
  SetLimiteHandler([](double& valeur, double limInf, double limSup, const std::string& nom,
                      const std::array<std::string, 6>& c) {
    LimiteNum dlg;
    dlg.Valeur = valeur;
    dlg.LimInf = limInf;
    dlg.LimSup = limSup;
    dlg.NomMot = nom;
    dlg.tcontx0 = c[0], dlg.tcontx1 = c[1], dlg.tcontx2 = c[2];
    dlg.tcontx3 = c[3], dlg.tcontx4 = c[4], dlg.tcontx5 = c[5];
    if (dlg.Form_Load()) rt::RunModal(dlg);
    // The caller's number changes only on an accepted value; after a cancel it is as it was.
    if (dlg.Retour) valeur = dlg.Valeur;
    return dlg.Retour;
  });
}

}  // namespace nc
