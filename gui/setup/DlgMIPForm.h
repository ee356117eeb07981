#pragma once
// The workpiece placement dialog " ARDEL SW - Mise en Place des Composants": proposes the
// offsets (mm) and the initial B angle of the workpiece on the chosen coordinate system; OK
// moves the component, names the coordinate system and records the work origin.
#include <QDialog>
#include <string>
#include <vector>

#include "gui/setup/SetupDialogs.h"
#include "corvaneutil/FiltreAide.h"

class ModeleDocument;
class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

namespace corvane {

class DlgMIPForm : public QDialog, public DlgMIP {
  Q_OBJECT
public:
  explicit DlgMIPForm(QWidget* parent = nullptr);
  void Show(int modal) override;

  // Handlers.
  void Form_Load();
  void Form_Activate();
  void bOK_Click();
  void bCancel_Click();
  void bDec0_Click();

  QLabel* Label1;
  QFrame* Picture1;
  QLabel* imgPosUsinage;
  QLabel* picOPp;
  QLabel* picOP;
  QLineEdit* tbNomOrigine;
  QLineEdit* tbDecX;
  QLineEdit* tbDecY;
  QLineEdit* tbDecZ;
  QLabel* Label2;
  QFrame* Picture2;
  QLabel* imgB0;
  QLineEdit* tbPosB0;
  QPushButton* bDec0;
  QPushButton* bOK;
  QPushButton* bCancel;
  QLabel* Logo;
  // Captions beside the picture and the boxes.
  QLabel* tNomOrigine;
  QLabel* tDecX;
  QLabel* tDecY;
  QLabel* tDecZ;
  QLabel* tOrigines;
  QLabel* tPosB0;
  QLabel* tDec0;

  // Read by tests: the positions found on activation.
  short iOrigNom = 0;
  short iOrigComp = 0;

private:
  void Layout(int kind);
  std::string OriginName() const;
  std::shared_ptr<ModeleDocument> doc;
  std::string typePhase;
  bool activationRefused_ = false;  // the activation hid the form: Show returns at once
  corvane::FiltreAide filtreAide_{this};
};

}  // namespace corvane
