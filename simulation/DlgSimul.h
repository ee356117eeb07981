#pragma once
// The animation dialog: tool groups and operations of a scope, the samples of the current
// operation, and the timer that moves the tool component along them. Handlers are public so
// that tests drive them directly (a test calls Timer1_Timer instead of waiting for the timer).

#include <QDialog>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "corvaneutil/FiltreAide.h"
#include "runtime/collection.h"

class QLabel;
class QPushButton;
class QSlider;
class QTimer;
class LintraWire;
class ModeleDocument;
namespace cad {
class Application;
class Component;
class ModelDoc;
}  // namespace cad
namespace host {
class IDMAddIns;
}

namespace veksimul {

// A tool group (IndexO: the tool's position, colop: its operation entries) or an operation
// entry (IndexO: the operation's position, pas: its sampling step in metres).
class ClassSim {
public:
  long IndexO = 0;
  long OrdreO = 0;
  std::shared_ptr<rt::Collection<std::shared_ptr<ClassSim>>> colop;
  double pas = 0;
  int TypeAppro = 0;
  double Zsecu = 0;
  int DegZsecu = 0;
};
using ColSim = std::shared_ptr<rt::Collection<std::shared_ptr<ClassSim>>>;

// Library state shared by every instance: the revision text of the last call and the
// installation folder.
std::string& RevisionSW();
std::string& DirSimul();
// The number that the revision text's leading digits and first point form ("9.0.1" 9,
// "8.4.0" 8.4, "" 0).
double ValeurRevision(const std::string& text);

// The animated rotation of the setup onto origin `cible`.
void RotationComposant(const std::shared_ptr<cad::ModelDoc>& asmDoc, ModeleDocument& doc, long cible);

// Puts the animation's control bar in the bottom-right corner of the window, inside its
// frame, so that it does not cover the model in the middle of the view.
void PlaceAuBord(QWidget& barre, const QWidget& fenetre);

class DlgSimul : public QDialog {
  Q_OBJECT
public:
  DlgSimul(QWidget* parent = nullptr);
  ~DlgSimul() override;

  // Public variables, set before the dialog is shown.
  int TypSimul = 0;
  long IndexS = 0;
  std::shared_ptr<host::IDMAddIns> padin;
  std::shared_ptr<cad::Application> pap;

  // Event handlers.
  void Form_Activate();  // runs once
  void bSim_Click(int index);
  void bCancel_Click();
  void Slider1_Change();
  void Timer1_Timer();
  void Form_Unload();  // runs once, however the dialog closes

  // Private operations, public for the tests.
  void TriOutils();
  ColSim TriOperations(long idOutil);
  double BoiteComposant(long ideu);
  long RechercheOutil(long id);
  long RechercheOperation(long id);
  void AfficheOutil(long idx);
  void CalculSimulation();
  long AjoutSegment(double x1, double y1, double z1, double x2, double y2, double z2, long index, bool debut);
  void PasSimulation();
  void EtatBoutons();

  // State.
  std::shared_ptr<ModeleDocument> docSim;
  ColSim colOutils;
  long IndexOut = 0, IndexOp = 0, IndexOutPrec = 0, IndexOpPrec = 0;
  int ModeSim = 0;
  long IndexPt = 0;
  double DelaiTimer = 10;
  int NbPtsTop = 2;
  double PasSim = 0.001;
  double Xcour = 0, Ycour = 0, Zcour = 1.0;
  double Xint = 0, Yint = 0, Zint = 0;
  double DecX = 0, DecY = 0, DecZ = 0;
  std::shared_ptr<cad::Component> CompOutil;
  bool ChangeOrig = false;
  std::shared_ptr<LintraWire> FilSim;
  std::vector<double> PtsTrajet;
  std::vector<double> TabPts;
  bool activated = false;
  bool unloaded = false;
  // The application's help file, set at activation from the installation folder.
  std::string HelpFile;

  // Controls.
  std::array<QPushButton*, 9> bSim{};  // no element 6: bCancel stands there
  QPushButton* bCancel = nullptr;
  QLabel* tVSimul = nullptr;
  QSlider* Slider1 = nullptr;
  QLabel* tCoord = nullptr;
  QTimer* Timer1 = nullptr;

protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;
  void closeEvent(QCloseEvent* e) override;

private:
  corvane::FiltreAide filtreAide_{this};
  void Demarre();  // starts the timer when a tool is shown
  std::shared_ptr<cad::ModelDoc> DocActif() const;
};

}  // namespace veksimul
