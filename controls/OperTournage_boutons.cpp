// The turning control's option buttons: approach and thread type, retract, thread detail page,
// machining to the axis, option (groove, penetration, blind or through), direction, drilling
// cycle and pitch.

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "controls/OperTournage.h"
#include "controls/VekUtil.h"
#include "runtime/errors.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"

namespace vek {

namespace {

struct TypeDeFilet {
  const char* lettre;
  const char* titre;
  const char* angle;
  const char* tip;
};
const TypeDeFilet kFilets[4] = {{"M", "FILET ISO Métrique", "30", "Filet ISO Métrique"},
                                {"G", "FILET GAZ", "27.5", "Filet GAZ"},
                                {"T", "FILET TRAPEZOIDAL", "15", "Filet Trapézoïdal"},
                                {"R", "FILET ROND", "15", "Filet Rond"}};
const char* const kTipsAppro[4] = {"Approche rapide Z puis X", "Approche rapide X puis Z",
                                   "Approche rapide XZ",
                                   "Dégagement rapide X sécurité, Approche Z puis X"};

std::string TroisDerniers(const std::string& s) {
  return s.size() >= 3 ? s.substr(s.size() - 3) : s;
}

}  // namespace

// The side of the approach and retract buttons: "B" is an outside profile.
static std::string CoteAppro(const std::string& profil) { return profil == "B" ? "E" : profil; }

void OperTournage::ChampsSecurite() {
  tbXsecu->setHidden(!(TypeAppro_ == 13 || TypeDegage_ >= 2));
  tbZsecu->setHidden(!(TypeDegage_ == 1 || TypeDegage_ == 2 || TypeDegage_ == 4));
  MajLegende();
}

// The detail pictures of threads and grooves are files of chbmp; a missing one is an error.
void OperTournage::ChargeFiletImage(const std::string& fichier) {
  if (!NomSur(fichier)) rt::Raise(rt::errBadFileName);
  const auto path = rt::NativePath(chbmp + fichier);
  QPixmap p;
  if (!p.load(QString::fromStdString(path.string()))) rt::Raise(rt::errFileNotFound);
  picFilet->setPixmap(p);
  picFilet->setProperty("image", QString::fromStdString(fichier));
}

void OperTournage::bDegage_Click() {
  Piege(kTitreArdel, EtapeEtDescription("Sélection du type de dégagement"), [&] {
    std::string cote = CoteAppro(Profil_);
    if (cote == "F") cote = "I";
    if (cote == "E" && TypeDegage_ == 0) TypeDegage_ = 3;
    else if (TypeDegage_ == 2 || TypeDegage_ == 4) TypeDegage_ = 0;
    else TypeDegage_ = static_cast<short>(TypeDegage_ + 1);
    // A retract of the other side's kind (a template's outside retract on an inside profile or
    // a face, or the other way round) becomes its counterpart on this side: out radially (3)
    // is out along the axis (1) from inside, and the retract to both clearances keeps its
    // meaning (4 outside, 2 inside). There is no picture of the other side's.
    if (cote == "I" && TypeDegage_ >= 3) TypeDegage_ = static_cast<short>(TypeDegage_ - 2);
    else if (cote == "E" && (TypeDegage_ == 1 || TypeDegage_ == 2)) TypeDegage_ = static_cast<short>(TypeDegage_ + 2);
    MontreBitmap(bDegage, "T_DEG_" + cote + std::to_string(TypeDegage_));
    ChampsSecurite();
  });
}

void OperTournage::bAppro_Click(int Index) {
  Piege(kTitreArdel, EtapeEtDescription("Sélection du type d'approche"), [&] {
    const bool filetage = NumOp == 130 && picOper->isHidden();
    if (!filetage) {
      TypeAppro_ = static_cast<short>(Index + 10);
      ChampsSecurite();
      for (int i = 0; i < 4; ++i)
        MontreBitmap(bAppro[i], "T_APPRO_" + std::to_string(i) + (i == Index ? "_ON" : "_OFF"));
      const bool exterieur = CoteAppro(Profil_) == "E";
      bAppro[3]->setHidden(!exterieur);
      bAppro[0]->setHidden(!exterieur);
      return;
    }
    if (Index < 0 || Index > 3) rt::Raise(rt::errSubscript);
    const TypeDeFilet& f = kFilets[Index];
    TypeFilet_ = f.lettre;
    const double facteur = FacteurFilet(TypeFilet_);
    if (!EnChargement_) {
      tFiletage->setText(QString::fromUtf8(f.titre));
      tbPara[7]->setText(f.angle);
      cbPas->clear();
    }
    lPasFilet->clear();
    const double D = Nombre(tDiamBrut->text());
    const std::string cote = CoteAppro(Profil_);
    for (const auto& filet : colFilets_) {
      if (filet->nom.rfind(TypeFilet_, 0) != 0) continue;
      const std::string pas = FormatNombre(filet->Pas).substr(0, 10) + std::string(10, ' ');
      const std::string ligne = filet->nom + "\tpas=" + pas + "\t" + FormatNombre(filet->Dmin) +
                                (TypeFilet_ == "G" ? " <=D<= " : " <=D< ") +
                                FormatNombre(filet->Dmax);
      lPasFilet->addItem(QString::fromStdString(ligne));
      if (EnChargement_) continue;
      bool convient = false;
      if (cote == "E") convient = filet->Dmin <= D && D < filet->Dmax;
      else if (cote == "I") {
        const double d = DiametreFilete(D, facteur, filet->Pas);
        convient = filet->Dmin <= d && d < filet->Dmax;
      }
      if (convient) cbPas->addItem(Texte(filet->Pas));
    }
    if (!EnChargement_) {
      const int last = cbPas->count() - 1;
      if (last >= 0) {
        if (cbPas->currentIndex() == last) cbPas_Click();
        else cbPas->setCurrentIndex(last);
      }
    }
    for (int i = 0; i < 4; ++i) {
      MontreBitmap(bAppro[i], std::string("FILET_") + kFilets[i].lettre + (i == Index ? "_ON" : "_OFF"));
      if (i == Index)
        ChargeFiletImage(std::string("FILET_") + kFilets[i].lettre + TroisDerniers(SensCourant_) + ".BMP");
    }
    bAppro[3]->show();
    bAppro[0]->show();
  });
}

void OperTournage::bFiletage_Click() {
  const bool ouvre = !picOper->isHidden();
  Piege(kTitreArdel, EtapeEtDescription("Sélection de la page FILETAGE"), [&] {
    EnChargement_ = true;
    for (QWidget* w : {static_cast<QWidget*>(bDegage), static_cast<QWidget*>(Line1),
                       static_cast<QWidget*>(Line2), static_cast<QWidget*>(tDiamBrut),
                       static_cast<QWidget*>(picOper), static_cast<QWidget*>(tbPara[0]),
                       static_cast<QWidget*>(tbPara[1]), static_cast<QWidget*>(tbPara[4]),
                       // The detail page's list takes their place: they come back with the
                       // general page.
                       static_cast<QWidget*>(tbPara[2]), static_cast<QWidget*>(tZBrut)})
      w->setHidden(ouvre);
    if (!ouvre) {
      if (Profil_ == "E") picOutilTE->show();
      if (Profil_ == "I") picOutilTI->show();
    }
    for (QWidget* w : {static_cast<QWidget*>(tbXsecu), static_cast<QWidget*>(tbZsecu),
                       static_cast<QWidget*>(tbPara[5]), static_cast<QWidget*>(tbPara[6])})
      w->hide();
    bAppro[3]->setHidden(!(ouvre || Profil_ == "E"));
    for (QWidget* w : {static_cast<QWidget*>(lPasFilet), static_cast<QWidget*>(tNbFilet),
                       static_cast<QWidget*>(tAngPlonge), static_cast<QWidget*>(tPasseFinition),
                       static_cast<QWidget*>(tNbPasseFilet), static_cast<QWidget*>(tbNbFilet),
                       static_cast<QWidget*>(tbNbPasseFilet), static_cast<QWidget*>(tbPara[3]),
                       static_cast<QWidget*>(tbPara[7])})
      w->setHidden(!ouvre);
    if (ouvre) {
      bFiletage->setText(QString::fromUtf8("<< Généralités Opération"));
      Place(lPasFilet, 120, 1560, 5400, 2985);
      // The thread's picture stays in sight, above the list beside the type buttons: the
      // page's boxes take its place on the right.
      Place(picFilet, 2580, 60, 2760, 1440);
      // The angle and the last pass beside their captions.
      Place(tbPara[7], 7620, 3360);
      Place(tbPara[3], 7620, 3840);
      for (int i = 0; i < 4; ++i) bAppro[i]->setToolTip(QString::fromUtf8(kFilets[i].tip));
      const int index = TypeFilet_ == "G" ? 1 : TypeFilet_ == "T" ? 2 : TypeFilet_ == "R" ? 3 : 0;
      bAppro_Click(index);
    } else {
      bFiletage->setText(QString::fromUtf8("Détails Filetage >>"));
      Place(picFilet, 5760, 2040, 3660, 1980);
      bAppro_Click(TypeAppro_ - 10);
      for (int i = 0; i < 4; ++i) bAppro[i]->setToolTip(QString::fromUtf8(kTipsAppro[i]));
    }
    EnChargement_ = false;
  });
  // A failure must not leave the editing rules switched off.
  EnChargement_ = false;
  MajLegende();
}

void OperTournage::bUsAxe_Click() {
  Piege(kTitreArdel, EtapeEtDescription("Usinage jusqu'à l'axe"), [&] {
    bool copie = false;
    if (NumOp == 102) {
      Variante_ = Variante_ == "3" ? "4" : "3";
      copie = Variante_ == "4";
      tbSensFilet->setText(QString::fromStdString(Variante_));
      MontreBitmap(bUsAxe, "T_DRESSER_" + Variante_);
    } else if (NumOp == 103) {
      Variante_ = Variante_ != "3" ? "3" : "2";
      copie = Variante_ == "3";
      tbSensFilet->setText(QString::fromStdString(Variante_));
      MontreBitmap(bUsAxe, "T_TRONCONNER_" + Variante_);
    } else {
      tbSensFilet->setText(tbSensFilet->text() == "3" ? "4" : "3");
      MontreBitmap(bUsAxe, "T_DRESSER_" + tbSensFilet->text().toStdString());
    }
    if (copie) tbPara[6]->setText(tbPara[3]->text());
    DessineOperation();
  });
}

void OperTournage::bGorge_Click() {
  Piege(kTitreArdel, EtapeEtDescription("Sélection de l'option d'usinage"), [&] {
    const int t = NumOp;
    if (t == 112 || t == 113) {
      TypeFilet_ = TypeFilet_ == "1" ? "0" : "1";
      MontreBitmap(bGorge, "T_POCHE_" + TypeFilet_);
      ChargeFiletImage("T_POCHE_P" + TypeFilet_ + ".bmp");
      return;
    }
    if (t >= 140 && t != 180) {
      std::string lettre;
      const char last = Variante_.empty() ? '\0' : Variante_.back();
      if (last == '0') {
        Variante_ = Variante_.substr(0, std::min<size_t>(2, Variante_.size())) + "1";
        lettre = "B";
      } else if (last == '1') {
        Variante_ = Variante_.substr(0, std::min<size_t>(2, Variante_.size())) + "0";
        lettre = "D";
      }
      MontreBitmap(bGorge, "T_PERCER_" + Profil_ + lettre);
    } else if (t == 180) {
      const bool un = Variante_ == "1";
      Variante_ = un ? "2" : "1";
      MontreBitmap(bGorge, "T_TARAUDER_" + Profil_ + (un ? "B" : "D"));
    } else {
      Variante_ = Variante_ == "G0" ? "G1" : "G0";
      MontreBitmap(bGorge, "T_GORGE_" + Variante_);
      if (Variante_ == "G1") {
        const double a = Nombre(tbPara[4]->text()), b = Nombre(tbPara[5]->text());
        EnChargement_ = true;
        tbPara[4]->setText(Texte(std::min(a, b)));
        tbPara[5]->setText(Texte(std::min(a, b)));
        EnChargement_ = false;
      }
    }
    DessineOperation();
  });
}

void OperTournage::bSens_Click() {
  Piege(kTitreArdel, EtapeEtDescription("Sélection du sens d'usinage"), [&] {
    int j = -1;
    for (int k = 0; k < 3 && j < 0; ++k)
      if (SensChoix_[k] == SensCourant_) j = k;
    if (j < 0) return;
    int suivant = -1;
    for (int s = 1; s <= 2 && suivant < 0; ++s)
      if (!SensChoix_[(j + s) % 3].empty()) suivant = (j + s) % 3;
    if (suivant < 0) return;
    SensCourant_ = SensChoix_[suivant];
    MontreBitmap(bSens, "T_" + SensCourant_);
    if (NumOp == 130)
      ChargeFiletImage("Filet_" + TypeFilet_ + TroisDerniers(SensCourant_) + ".bmp");
    else
      DessineOperation();
  });
}

void OperTournage::bTrou_Click(int Index) {
  Piege(kTitreArdel, EtapeEtDescription("Sélection du type de perçage"), [&] {
    NumOp = static_cast<short>((NumOp / 5) * 5 + Index);
    for (int i = 0; i < 4; ++i)
      MontreBitmap(bTrou[i], "TROU_4" + std::to_string(i) + (i == Index ? "_ON" : "_OFF"));
    tbPara[2]->setHidden(!(Index >= 2));
    const char last = Variante_.empty() ? '\0' : Variante_.back();
    tbPara[3]->setHidden(!(Index >= 2 && last != '0'));
    const std::string cle = std::string(Index < 2 ? "T_PERCER_" : "T_PERCERMP_") + Profil_ + Variante_;
    picOper->setProperty("image", QString::fromStdString(cle));
    QPixmap p;
    const auto path = rt::NativePath(chbmp + cle + ".bmp");
    if (NomSur(cle) && rt::FileExists(path) && p.load(QString::fromStdString(path.string())))
      picOper->setPixmap(p);
    else
      picOper->clear();
  });
  MajLegende();
}

void OperTournage::cbPas_Click() {
  Piege(kTitreArdel, EtapeEtDescription("Sélection du pas du filetage"), [&] {
    const int i = cbPas->currentIndex();
    const double p = Nombre(i >= 0 ? cbPas->itemText(i) : cbPas->currentText());
    for (const auto& f : colFilets_) {
      if (f->nom.rfind(TypeFilet_, 0) != 0 || f->Pas != p) continue;
      tbNbPasseFilet->setText(Texte(f->NbPasses));
      tbPara[2]->setText(Texte(f->Profondeur));
      tbPara[3]->setText(Texte(f->DerPasse));
      return;
    }
  });
}

}  // namespace vek
