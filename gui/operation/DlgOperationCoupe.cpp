// The linked cutting-data boxes (Vc, N, fz, Vf), and the wiring of the list, tool and
// cutting-data handlers to their widgets.
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cmath>
#include <functional>

#include "gui/operation/DlgOperationForm.h"
#include "gui/operation/OutilsCoupe.h"
#include "controls/OperTournage.h"
#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/msgbox.h"

namespace oper {

namespace {

// Runs an action when a widget receives the events it is given for.
class Relais : public QObject {
public:
  // The parent owns the relay: made with the watched widget as parent, it lives as long as that
  // widget and must not be deleted by hand.
  Relais(QObject* parent, std::function<bool(QEvent*)> pour, std::function<void()> action)
      : QObject(parent), pour_(std::move(pour)), action_(std::move(action)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    // The action runs before the widget handles the event. Returning false then lets that handling
    // go on, so a box still takes the focus and the grid still gets its key.
    if (pour_(e)) action_();
    return false;
  }

private:
  std::function<bool(QEvent*)> pour_;
  std::function<void()> action_;
};

bool EntreeFocus(QEvent* e) { return e->type() == QEvent::FocusIn; }

// A row reached with the keyboard, once the grid has moved its current cell.
bool DeplacementClavier(QEvent* e) {
  // The release is used because a filter sees the press before the grid does, when the current
  // cell is still the old row.
  if (e->type() != QEvent::KeyRelease) return false;
  switch (static_cast<QKeyEvent*>(e)->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return false;
  }
}

// Applies the rule of box `champ` while the user edits that box.
void Regle(DlgOperationForm& f, int champ, const char* etape) {
  // Writing a box below emits textChanged and so enters the Change handler of that box. Its number
  // differs from ChampCoupeCour, so it returns here. Without this test the rules would keep
  // recomputing from each other's rounded results.
  if (f.ChampCoupeCour != champ) return;
  try {
    auto texte = [](QLineEdit* b) { return b->text().toStdString(); };
    // All four texts are read before any is written, so the rule works on one consistent state.
    const TextesCoupe boites{texte(f.tbVc), texte(f.tbFb), texte(f.tbFz), texte(f.tbVf)};
    const EcrituresCoupe w = RegleCoupe(champ, f.DiamOutilCour, f.NbDentsCour, boites);
    // An entry the rule leaves unset keeps the text its box already has.
    if (w.Vc) f.tbVc->setText(QString::fromStdString(*w.Vc));
    if (w.Fb) f.tbFb->setText(QString::fromStdString(*w.Fb));
    if (w.Fz) f.tbFz->setText(QString::fromStdString(*w.Fz));
    if (w.Vf) f.tbVf->setText(QString::fromStdString(*w.Vf));
  } catch (const std::exception&) {
    rt::ErrorBox(etape, rt::CurrentError().Description);
  }
}

}  // namespace

// The focus handlers mark which box the user is editing. They do not clear the mark when the focus
// leaves these four boxes.
void DlgOperationForm::tbVc_GotFocus() { ChampCoupeCour = kChampVc; }
void DlgOperationForm::tbFb_GotFocus() { ChampCoupeCour = kChampFb; }
void DlgOperationForm::tbFz_GotFocus() { ChampCoupeCour = kChampFz; }
void DlgOperationForm::tbVf_GotFocus() { ChampCoupeCour = kChampVf; }

// textChanged comes from typing and from setText alike; the mark compared in Regle is what tells
// the two apart.
void DlgOperationForm::tbVc_Change() { Regle(*this, kChampVc, "Modification de la Vitesse de coupe"); }
void DlgOperationForm::tbFb_Change() { Regle(*this, kChampFb, "Modification de la Fréquence de broche"); }
void DlgOperationForm::tbFz_Change() { Regle(*this, kChampFz, "Modification de l'avance"); }
void DlgOperationForm::tbVf_Change() { Regle(*this, kChampVf, "Modification de la Vitesse d'avance"); }

double DlgOperationForm::DiametreFiletageGeom() const {
  const rt::ValueCollection& gc = *doc->GeomCour;
  // Fewer than ten values means there is no item 10 to read, so the count is tested first.
  if (gc.Count() < 10 || gc(2) >= 110) return 0;
  // Item 10 is a radius in metres whose sign does not matter: -0.01 gives 0.01 * 2000 = 20 mm.
  return std::fabs(gc(10)) * 2000;
}

void DlgOperationForm::Filetage_Change() {
  // Rows count from 1, and the range test must precede the Item call below.
  if (TypePhase != "T" || OperTournage1->NumOp != 130 || NumOper < 1 || NumOper > LignesOper->Count()) return;
  try {
    const ClassEU& eu = LignesOper->Item(NumOper);
    // OpPos, not the row number, locates the operation in the working document.
    const auto& courante = *DocOper().Operations->Item(eu.OpPos);
    if (courante.Typoper != 130) return;
    // The operation as the boxes hold it, with its toolpath for the thread's diameter.
    ModeleOperation op;
    op.Typoper = 130;
    // Only this local copy is filled; the stored operation is not modified here.
    op.Etat = courante.Etat;
    op.colTrajet = courante.colTrajet;
    op.Pas = OperTournage1->GetPas();
    op.UsineGorge = OperTournage1->GetUsineGorge();
    op.Vc = LitReel(tbVc->text().toStdString());
    op.Fb = LitReel(tbFb->text().toStdString());
    // A row without a tool passes 0 as the maximum spindle frequency.
    const auto outil = OutilLigne(eu);
    DeriveCoupeFiletage(op, outil ? static_cast<double>(outil->FreqMax) : 0, DiametreFiletageGeom());
    // Written as a whole: none of the boxes' own rules runs on these texts.
    const int champ = ChampCoupeCour;
    // setText emits textChanged at once, so the mark must be down before the first write and
    // restored after the last, or the user's next keystroke would trigger no rule.
    ChampCoupeCour = 0;
    tbFb->setText(QString::fromStdString(TexteNombre(op.Fb)));
    tbFz->setText(QString::fromStdString(corvane::FormatNombre(op.Fz)));
    tbVf->setText(QString::fromStdString(TexteNombre(op.Vf)));
    ChampCoupeCour = champ;
  } catch (const std::exception&) {
    rt::ErrorBox("Modification du pas du filetage", rt::CurrentError().Description);
  }
}

// Every widget used here must already exist, so the constructor calls this after building the tabs
// and the grid.
void DlgOperationForm::BrancheListeOutilsCoupe() {
  // cellClicked covers the mouse and the filter below covers the keyboard. A current cell moved by
  // code triggers neither.
  connect(flexLop, &QTableWidget::cellClicked, this, [this] { flexLop_SelChange(); });
  flexLop->installEventFilter(new Relais(flexLop, DeplacementClavier, [this] { flexLop_SelChange(); }));
  connect(bOpUp, &QPushButton::clicked, this, [this] { bOpUp_Click(); });
  connect(bOpDown, &QPushButton::clicked, this, [this] { bOpDown_Click(); });
  connect(bOpSup, &QPushButton::clicked, this, [this] { bOpSup_Click(); });
  connect(tbNomOper, &QLineEdit::textChanged, this, [this] { tbNomOper_Change(); });
  connect(bRemplaceOut, &QPushButton::clicked, this, [this] { bRemplaceOut_Click(); });
  connect(ListOut, &QListWidget::itemDoubleClicked, this, [this] { ListOut_DblClick(); });
  connect(bNewOutil, &QPushButton::clicked, this, [this] { bNewOutil_Click(); });
  connect(bCopieOutil, &QPushButton::clicked, this, [this] { bCopieOutil_Click(); });
  const std::pair<QLineEdit*, void (DlgOperationForm::*)()> focus[] = {
      {tbVc, &DlgOperationForm::tbVc_GotFocus},
      {tbFb, &DlgOperationForm::tbFb_GotFocus},
      {tbFz, &DlgOperationForm::tbFz_GotFocus},
      {tbVf, &DlgOperationForm::tbVf_GotFocus}};
  // The handler is copied into the lambda because the loop's binding is gone by the time the focus
  // event arrives.
  for (auto [boite, handler] : focus)
    boite->installEventFilter(new Relais(boite, EntreeFocus, [this, h = handler] { (this->*h)(); }));
  connect(tbVc, &QLineEdit::textChanged, this, [this] { tbVc_Change(); });
  connect(tbFb, &QLineEdit::textChanged, this, [this] { tbFb_Change(); });
  connect(tbFz, &QLineEdit::textChanged, this, [this] { tbFz_Change(); });
  connect(tbVf, &QLineEdit::textChanged, this, [this] { tbVf_Change(); });
  // The lead depends on both the pitch and the number of starts, so either change recomputes the
  // same three boxes.
  connect(OperTournage1->cbPas, &QComboBox::currentTextChanged, this, [this] { Filetage_Change(); });
  connect(OperTournage1->tbNbFilet, &QLineEdit::textChanged, this, [this] { Filetage_Change(); });
}

}  // namespace oper
