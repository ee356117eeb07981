// The milling control's second half: approach modes, retract to the safety height, climb
// milling, lead-in list and distances, facing sweep.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "controls/FraisageLayout.h"
#include "controls/OperFraisage.h"
#include "controls/PetitsControles.h"
#include "controls/VekUtil.h"
#include "runtime/errors.h"

namespace vek {

namespace {

// Keeps the approach, retract and lead-in settings in step with the boxes that go with them.
// SetAccostage reads Typoper, so that must be set first; it fills the combo and three visibility
// vectors, aligned by index, then selects the code. cAccostage_Click applies those vectors to the
// distance boxes, and the distance getters consult them again to decide which box to read.
// Approach and retract share tbVal[0], which shows when the approach is 0 or the retract is 1.
const char* const kTigesAppro[4] = {"APPRO_ZSECU_", "APPRO_XY_Z_", "APPRO_Z_XY_", "APPRO_XYZ_"};

// Raises errSubscript for a negative index or one past the end, so a selection that does not match
// the vectors stops here instead of reading outside them.
bool Visible(const std::vector<bool>& v, int i) {
  if (i < 0 || static_cast<size_t>(i) >= v.size()) rt::Raise(rt::errSubscript);
  return v[static_cast<size_t>(i)];
}

}  // namespace

// ---- approach and retract ---------------------------------------------------------------------

void OperFraisage::bAppro_Click(int m) {
  // Same order as kTigesAppro, because one index picks both the button and its icon stem.
  QPushButton* boutons[4] = {bApproZsecu, bApproXYZ, bApproZXY, bAppro3D};
  Approche_ = static_cast<short>(m);
  for (int i = 0; i < 4; ++i) MontreIcone(boutons[i], std::string(kTigesAppro[i]) + (i == m ? "ON" : "OFF"));
  tbVal[0]->setHidden(!(m == 0 || DegageZsecu_ == 1));
  MajLegende();
}

void OperFraisage::SetApproche(short Approche) {
  // A code outside 0 to 3 leaves the current mode and its icons as they are; bAppro_Click itself
  // makes no range check.
  if (Approche >= 0 && Approche <= 3) bAppro_Click(Approche);
}

void OperFraisage::SetDegageZ(short d) {
  DegageZsecu_ = d;
  // With -1 the button disappears and tbVal[0] stays as it was. A value other than -1, 0 or 1 is
  // stored without changing the button.
  if (d == -1) {
    bDegageZsecu->hide();
  } else if (d == 1) {
    bDegageZsecu->show();
    MontreIcone(bDegageZsecu, "DEG_ZSECU_ON");
    tbVal[0]->show();
  } else if (d == 0) {
    bDegageZsecu->show();
    MontreIcone(bDegageZsecu, "DEG_ZSECU_OFF");
    tbVal[0]->setHidden(Approche_ != 0);
  }
  MajLegende();
}

void OperFraisage::bDegageZsecu_Click() {
  if (DegageZsecu_ == 0) {
    DegageZsecu_ = 1;
    MontreIcone(bDegageZsecu, "DEG_ZSECU_ON");
    tbVal[0]->show();
  } else {
    DegageZsecu_ = 0;
    MontreIcone(bDegageZsecu, "DEG_ZSECU_OFF");
    // Turning the retract off hides the box unless approach 0 still needs it.
    tbVal[0]->setHidden(Approche_ != 0);
  }
  MajLegende();
}

void OperFraisage::SetAval(short Aval) { Avalant1->SetAvalant(Aval); }
short OperFraisage::GetAval() const { return Avalant1->GetAvalant(); }

// ---- lead-in ------------------------------------------------------------------------------

void OperFraisage::SelectionneAccostage(int i) {
  if (i < -1 || i >= cAccostage->count()) rt::Raise(rt::errSubscript);
  // Qt signals a change of index, not a repeat of the same one, so choosing the current entry
  // again must call the handler directly.
  if (cAccostage->currentIndex() == i) {
    if (i != -1) cAccostage_Click();
  } else {
    cAccostage->setCurrentIndex(i);  // runs the selection
  }
}

void OperFraisage::SetAccostage(short Accostage, double GardeAccoste, double GardeDegage,
                                double Recouvre, double AngleBalayage, short Balayage,
                                short Ferme) {
  Piege(kTitreRoza, EtapeSeule("Initialisation accostage"), [&] {
    // Links the retract distance to the lead-in distance again, until the user next leaves the
    // retract box.
    ModifDegage_ = false;
    Balayage_ = Balayage;
    Ferme_ = Ferme;
    {
      // The blocker keeps the selection handler from running while the list is empty and the
      // vectors still describe the old one.
      const QSignalBlocker bloque(cAccostage);
      cAccostage->clear();
    }
    const int t = Typoper;
    bSurf->setHidden(t != 12);
    tbAngBal->setHidden(!(t == 12 && Accostage < 2));
    // Nearest tenth, an exact half to the even digit.
    tbAngBal->setText(Texte(std::nearbyint(AngleBalayage * 10) / 10));

    const ListeAccostage l = ListePour(t, Ferme, Balayage);
    const std::vector<Item>& items = l.items;
    PrefixeAccost_ = l.prefixe;
    const bool recouvre = l.recouvre, panneau = l.panneau, large = l.large, listes = l.listes;
    // Both remaps must come before the selection below. sansAccostage is applied last, so it wins
    // and gives -1.
    if (l.quatreEnZero && Accostage == 4) Accostage = 0;
    if (l.sansAccostage) Accostage = -1;
    if (listes) {
      // Filled in the same loop as the combo, so entry i and its three marks stay together.
      VisGardeAcc_.clear();
      VisGardeDeg_.clear();
      VisRecouvre_.clear();
      const QSignalBlocker bloque(cAccostage);
      for (const Item& it : items) {
        cAccostage->addItem(QString::fromUtf8(it.texte));
        VisGardeAcc_.push_back(Marque(it, 'A'));
        VisGardeDeg_.push_back(Marque(it, 'R'));
        VisRecouvre_.push_back(Marque(it, 'O'));
      }
      // Qt makes the first item added current; going back to -1 while signals are blocked leaves
      // the drawing to SelectionneAccostage.
      cAccostage->setCurrentIndex(-1);
    }
    if (t == 12) MontreIcone(bSurf, "SURF_" + std::to_string(Balayage));

    pAccoste->setHidden(!panneau);
    // Both layouts end at 5055: the wide panel starts at 0, the narrow one at 2615 with a width of
    // 2440.
    if (large) {
      Place(pAccoste, 0, TwipsTop(pAccoste), 5055, TwipsHeight(pAccoste));
      Place(imgAccoste, 0, TwipsTop(imgAccoste), 4995, 2850);
      // Narrowed to end inside the panel (5055): at full width its digits were cut off.
      Place(tbGardeDeg, 4450, TwipsTop(tbGardeDeg), 585, 285);
    } else {
      Place(pAccoste, 2615, TwipsTop(pAccoste), 2440, TwipsHeight(pAccoste));
      Place(imgAccoste, 0, TwipsTop(imgAccoste), 2385, 2400);
      Place(tbGardeDeg, 1680, TwipsTop(tbGardeDeg), 735, 285);
    }
    SelectionneAccostage(Accostage);
    cAccostage->setHidden(Accostage == -1);
    tbGardeAcc->setText(Texte(GardeAccoste));
    // Written after tbGardeAcc, whose change handler copies its value here while ModifDegage_ is
    // false. Above 900 the box is left blank, which GetGardeDegage reads back as 1000 for type 12.
    tbGardeDeg->setText(GardeDegage <= 900 ? Texte(GardeDegage) : QString());
    tbRecouvre->setText(Texte(Recouvre));
    tbRecouvre->setHidden(!recouvre);
  });
  MajLegende();
}

int OperFraisage::NombreAccostages(int typoper, short ferme) {
  // A static member has no control whose sweep mode it could use, so mode 1 is passed.
  const ListeAccostage l = ListePour(typoper, ferme, 1);
  return l.listes && !l.sansAccostage ? static_cast<int>(l.items.size()) : 0;
}

void OperFraisage::cAccostage_Click() {
  Piege(kTitreRoza, EtapeSeule("Sélection accostage"), [&] {
    const int i = cAccostage->currentIndex();
    if (i == -1) return;
    // The picture name is the prefix plus the index: "SURF_2_" with entry 1 gives "SURF_2_1".
    MontreImage(imgAccoste, chbmp, PrefixeAccost_ + std::to_string(i));
    tbGardeAcc->setHidden(!Visible(VisGardeAcc_, i));
    tbRecouvre->setHidden(!Visible(VisRecouvre_, i));
    tbGardeDeg->setHidden(!Visible(VisGardeDeg_, i));
  });
  MajLegende();
}

void OperFraisage::tbGardeAcc_Change() {
  Piege(kTitreRoza, EtapeSeule("Changement de valeur"), [&] {
    if (!ModifDegage_) tbGardeDeg->setText(Texte(Nombre(tbGardeAcc->text())));
  });
}

// Leaving the box is enough to break the link, even if its text did not change.
void OperFraisage::tbGardeDeg_LostFocus() { ModifDegage_ = true; }

short OperFraisage::GetAccostage() {
  short r = 0;
  Piege(kTitreRoza, EtapeSeule("Retour type accostage"), [&] {
    r = static_cast<short>(cAccostage->isHidden() ? -1 : cAccostage->currentIndex());
  });
  return r;
}

double OperFraisage::GetGardeAccoste() {
  double r = 0;
  Piege(kTitreRoza, EtapeSeule("Retour accostage"), [&] {
    const int i = cAccostage->currentIndex();
    if (i == -1 || pAccoste->isHidden()) return;
    // When the entry offers the retract box but not the lead-in box, the one distance serves for
    // both; GetGardeDegage mirrors this. The sign is dropped.
    if (!Visible(VisGardeAcc_, i) && Visible(VisGardeDeg_, i))
      r = std::fabs(Nombre(tbGardeDeg->text()));
    else if (!tbGardeAcc->isHidden())
      r = std::fabs(Nombre(tbGardeAcc->text()));
  });
  return r;
}

double OperFraisage::GetGardeDegage() {
  double r = 0;
  Piege(kTitreRoza, EtapeSeule("Retour dégagement"), [&] {
    if (Typoper == 12) {
      // Leading spaces are removed so that a box holding nothing else counts as blank and gives
      // 1000.
      QString s = tbGardeDeg->text();
      while (!s.isEmpty() && s.front() == ' ') s.remove(0, 1);
      r = s.isEmpty() ? 1000 : Nombre(s);
      return;
    }
    const int i = cAccostage->currentIndex();
    if (i == -1 || pAccoste->isHidden()) return;
    if (Visible(VisGardeAcc_, i) && !Visible(VisGardeDeg_, i))
      r = std::fabs(Nombre(tbGardeAcc->text()));
    else if (!tbGardeDeg->isHidden())
      r = std::fabs(Nombre(tbGardeDeg->text()));
  });
  return r;
}

double OperFraisage::GetRecouvre() {
  double r = 0;
  Piege(kTitreRoza, EtapeSeule("Retour recouvrement"), [&] {
    r = tbRecouvre->isHidden() ? 0 : std::fabs(Nombre(tbRecouvre->text()));
  });
  return r;
}

short OperFraisage::GetBalayage() const { return Typoper == 12 ? Balayage_ : 0; }

double OperFraisage::GetAngBal() {
  double r = 0;
  Piege(kTitreRoza, EtapeSeule("Retour angle de balayage"), [&] {
    // Unlike the distances, the angle keeps its sign.
    r = tbAngBal->isHidden() ? 0 : Nombre(tbAngBal->text());
  });
  return r;
}

void OperFraisage::bSurf_Click() {
  // A mode outside 1 to 3 (left by a bad load) restarts the cycle rather than name an icon
  // that does not exist.
  Balayage_ = static_cast<short>(Balayage_ + 1);
  if (Balayage_ > 3 || Balayage_ < 1) Balayage_ = 1;
  MontreIcone(bSurf, "SURF_" + std::to_string(Balayage_));
  // The prefix must change before the handler runs, since the handler builds the picture name from
  // it.
  PrefixeAccost_ = "SURF_" + std::to_string(Balayage_) + "_";
  cAccostage_Click();
  tbAngBal->setHidden(Balayage_ >= 3);
  MajLegende();
}

}  // namespace vek
