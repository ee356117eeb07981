#pragma once
// The symbol page of MirelMIP: the controls of the tabs Origine, MIP 1, MIP 2 and SurfUs (and
// the tool tab's angle box), their choices, the panel state, the edit road of a symbol read
// back from the drawing, the pick-driven placement, Apply and Invert.
#include <QObject>

#include <array>
#include <string>

#include "setupdoc/symbols/segments.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolButton;
class QWidget;

namespace mirel {

class MirelMIP;

class PageSymboles : public QObject {
public:
  explicit PageSymboles(MirelMIP& w);

  // The start steps of the window that touch the page.
  void Premiere();           // click of the first origin button
  void TextesEtListes();     // tool tips and list entries
  void EtatInitial();        // control state, first technology and contact

  // Choices (tabs 0 to 2).
  void sstabSymb_Change(int tab);
  void bOrigine_Click(int i);
  void bRotOrig_Click();
  void opBroche_Click();
  void bMip1_Click(int i);
  void bMip2_Click(int i);
  void AfficherSymboleMIP2();
  void cbContact_Click();
  void Slider_Change(int i);
  void tbAngle_Change(int i);
  // Panel state and the edit road.
  void GererInterface();
  void EditerAnnotation();
  void ModifierAnnotation();
  // Placement, machined-surface marks, Apply and Invert.
  void NouvelleSelection();
  void TracerSurfacesUsinees();
  void bAppliquer_Click();
  void bInverserDir_Click();

  // The boxes as the builders read them.
  EntreesSymbole Entrees() const;

  EditeurSymbole ed;
  bool MajSlider = false;

  std::array<QToolButton*, 3> bOrigine{};
  QToolButton* bRotOrig = nullptr;
  QGroupBox* frBroche = nullptr;
  std::array<QRadioButton*, 2> opBroche{};
  std::array<QLineEdit*, 4> tbOrigine{};
  QLabel* imgOrigine = nullptr;
  QLabel* tOrigine3D = nullptr;
  std::array<QToolButton*, 5> bMip1{};
  QLineEdit* tbNormale = nullptr;
  QLabel* imgMip1 = nullptr;
  std::array<QToolButton*, 8> bMip2{};
  QGroupBox* frFonction = nullptr;
  std::array<QRadioButton*, 2> opMIP{};
  QGroupBox* frSurface = nullptr;
  std::array<QRadioButton*, 2> opSurface{};
  QComboBox* cbTechno = nullptr;
  QComboBox* cbContact = nullptr;
  QLineEdit* tbDiam = nullptr;
  QLabel* imgMip2C = nullptr;
  QLabel* imgMip2T = nullptr;
  QLabel* tMessage = nullptr;
  // Index 1 (MIP 1), 2 (MIP 2), 4 (tool tab, angle box only); 0 and 3 unused.
  std::array<QSlider*, 5> Slider{};
  std::array<QLineEdit*, 5> tbAngle{};
  std::array<QLabel*, 5> tAngle{};
  std::array<QPushButton*, 3> bInverserDir{};
  QGroupBox* frSurfus = nullptr;
  std::array<QRadioButton*, 2> opSurfus{};
  std::array<QLabel*, 2> pSurfus{};
  class PageOutils* outils = nullptr;

protected:
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  MirelMIP& w_;
  void Construire();
  void Image(QLabel* l, const std::string& nom);
  void Reporter();  // a builder's requests on the controls
  bool AngleVisible(int i) const;
  int Onglet() const;
};

// The page of a window (made by the first start step).
PageSymboles* Page(MirelMIP& w);

// Tool tab: inserts the chosen tool symbol; whether a tool is chosen.
void InsererOutil(MirelMIP& w);
void PremiereFamilleOutil(MirelMIP& w);
bool OutilChoisi(MirelMIP& w);

}  // namespace mirel
