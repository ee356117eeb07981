#pragma once
// SdlgAccostage: the approach dialog of the operation dialog. On the entity's profiles (its own
// copy cg) the user chooses, profile by profile, where the approach arrives (segment and
// percent of it, on the slider or by a pick in the view) and sees the approach and retract
// drawn; in offset-side mode (Accost 10) the tool is drawn at the start of each profile and
// the user may reverse an open profile to put the tool on its other side.
//
// The caller sets the public variables, shows it through the modal runner and reads them back.
// A profile's marker record carries the approach point: value 6 the segment (0 read as 1),
// value 7 the percent of it in the stored direction, value 8 1 when the dialog reversed the
// profile to match the offset side.

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "geometry/ClassGeom.h"

class QAction;
class QFrame;
class QMenu;
class QMenuBar;
class QPushButton;
class QSlider;
class QWidget;
namespace ui {
class VEKview;
}

namespace oper {

class SdlgAccostage : public QDialog {
public:
  explicit SdlgAccostage(QWidget* parent = nullptr);
  ~SdlgAccostage() override;

  // ---- public variables ----
  std::shared_ptr<vektrajet::ClassGeom> cg;  // created on first use (Cg)
  vektrajet::ClassGeom& Cg();
  double garde = 0;      // approach clearance, m
  double diam = 0;       // tool diameter, m
  int Accost = 0;        // 0 tangent, 1-3 normal, 10 offset side, other values no preview
  int deport = 1;        // offset side, 1 or -1
  double recouvre = 0;   // overlap along a closed profile, m
  bool Valid = false;

  // ---- previews (each draws one object in VEKview1; numObjet 0 adds it grey, otherwise it
  //      replaces that object and turns it red); false after their message ----
  bool WOutil(vektrajet::ClassGeom& g, double diam, int deport, int profil, int numObjet);
  bool WAccostNormal(vektrajet::ClassGeom& g, int segment, int posit, double garde, double diam, int deport,
                     int profil, bool Accostage, int numObjet);
  bool WAccostTg(vektrajet::ClassGeom& g, int segment, int posit, double garde, double diam, int deport,
                 int profil, int numObjet);
  bool WDegageTg(vektrajet::ClassGeom& g, int segment, int posit, double garde, double diam, int deport,
                 int profil, int numObjet);

  // ---- working state ----
  int profCour = 0;
  int nbProf = 0;
  int segCour = 0;       // approach segment of the current profile, in the displayed direction
  int profInverse = 0;   // 1 when the current profile runs reversed from its stored direction
  // View objects of profile p: 4p-4 outline, 4p-3 approach, 4p-2 retract, 4p-1 tool; 0 none.
  std::vector<int> tabObjets;
  // Per profile (index = profile number): 1 when the opening reversed it to match the offset
  // side, and 1 when the user inverted its side an odd number of times.
  std::vector<int> alignReversed;
  std::vector<int> userInverted;
  int HelpContextID = 0;

  // ---- controls, named as their objectName ----
  QPushButton *bProfPrec, *bSegPrec, *bSegSuiv, *bProfSuiv, *bInvDeport, *bOK, *bCancel;
  QSlider* Slider1;
  QFrame* Picture1;
  ui::VEKview* VEKview1;
  QMenuBar* barreMenu;
  QMenu *mnuZoom, *smnuZoom;
  QAction *mcSelect, *mcZoomD, *mcZoomW, *mcZoomP, *mcZoomT, *mcPan;

  // ---- events and commands ----
  void Form_Load();
  void Form_Activate();  // initialisation
  void Form_Resize();
  void bOK_Click();
  void bCancel_Click();
  void bProfPrec_Click();
  void bProfSuiv_Click();
  void bSegPrec_Click();
  void bSegSuiv_Click();
  void Slider1_Scroll();  // the slider moved by the user
  void bInvDeport_Click();
  void VEKview1_PointSaisi(double x, double y, double z, double record, double indicator);
  void VEKview1_MenuDemande(double value);
  void mcSelect_Click();
  void mcZoomD_Click();
  void mcZoomW_Click();
  void mcZoomP_Click();
  void mcZoomT_Click();
  void mcPan_Click();

  void InitProfilCourant();
  void MemoPointAccostage();
  void AfficheAccostage();
  // Sets the slider from the dialog's own code: no AfficheAccostage; a value outside 0 to 100
  // is refused with error 380.
  void RegleSlider(double value);

protected:
  void showEvent(class QShowEvent* e) override;
  void resizeEvent(class QResizeEvent* e) override;

private:
  // Steps from profile `depart` by `sens` (-1 or 1) to the next profile taking an approach and
  // makes it current; the profile current before falls back when the view refuses it.
  void ChangeProfil(int depart, int sens);
  void Couleurs(int profil, bool courant);
  // Entry k of tabObjets; 0 outside it.
  int Entree(int k) const;
  void Coche(QAction* checked);
  // Runs one preview and returns the number of the object it added, 0 when it added none.
  int Ajout(bool drawn);

  bool active_ = false;
  bool reglage_ = false;  // the slider is being set by code
  bool redim_ = false;    // the form is putting its own size back
};

}  // namespace oper
