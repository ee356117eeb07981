#pragma once
// The window of the setup documentation program: page PROCESSUS (sheet formats, the setup
// sheet writer, the phase tree) and page SYMBOLES (the symbol editor). It attaches to the CAD
// application and the drawing it was given, follows their notifications, and ends the
// program on the cases of the start and of the notifications; ending saves the drawing when
// it changed and is still open.
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

#include "setupdoc/etat.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QIcon;

namespace mirel {

// What the program attaches to: the application it made (nothing: not loaded) and, when the
// drawing file did not load, why.
struct Connexion {
  cad::Application* app = nullptr;
  std::string erreurOuverture;
};

class MirelMIP : public QWidget {
public:
  MirelMIP(Connexion cx, MirelEtat etat, QWidget* parent = nullptr);
  ~MirelMIP() override;

  // The window's load: the start sequence.
  void Demarrer();
  // True once the program ended (Quitter).
  bool Termine() const { return termine_; }

  void AttacherSolidWorks();
  void Quitter();
  // Saves the drawing when it changed and has a file (a failure is reported).
  void EnregistrerDessin();
  void ChoisirFondPage();
  void cbFondPage_Click();
  void bEcrireDoc_Click();
  void ChargerArbre();

  // Notifications.
  void OnActiveDocChange();
  void OnDestroyApp();
  void OnDestroyDrawing();
  void OnRegenPost();
  void OnNewSelection();

  MirelEtat etat;
  std::int16_t IgnoreSel = 0;
  std::int16_t EtapeSaisie = 0;
  std::int16_t ChoixAngOutil = -1;

  QTabWidget* sstabMirel;
  QComboBox* cbFondPage;
  QPushButton* bEcrireDoc;
  QLabel* tEcrireDoc;
  QTreeWidget* TreeView1;
  QListWidget* File1;
  std::vector<QIcon> ImageList1;
  QLabel* tEchelle;
  QLineEdit* tbEchelle;
  QLineEdit* tbSymbole;
  QPushButton* bAppliquer;
  QTabWidget* sstabSymb;
  // The symbol page's controls and editor state (made by the start).
  class PageSymboles* symboles = nullptr;

protected:
  void closeEvent(QCloseEvent* e) override;

private:
  Connexion cx_;
  bool termine_ = false;
  bool dessinFerme_ = false;
  int appChange_ = 0, appDestroy_ = 0, dwgDestroy_ = 0, dwgRegen_ = 0, dwgSel_ = 0;
  bool lie_ = false;
  bool ouvertureSignalee_ = false;  // the drawing that did not load is reported once
  void Deconnecter();
  void Occupee();
  void Libre();
  friend class FormeMirel;
};

}  // namespace mirel
