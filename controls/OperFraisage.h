#pragma once
// The milling control: the parameters of one milling or hole-making operation. Two pictures
// (tool, passes), nine numeric fields laid out by the operation type, the roughing passes
// recomputed as the user types, six hole-cycle buttons, the raw-stock extension, and the
// approach, retract, climb-milling, lead-in and facing-sweep settings. The host sets the
// properties, calls SetPasses and the other Set members, and reads the Get members back.

#include <QWidget>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vek {

class Avalant;

class OperFraisage : public QWidget {
public:
  explicit OperFraisage(QWidget* parent = nullptr);

  // Properties.
  bool debouchant = false;
  std::string chbmp;
  short Typoper = 0;
  short AttrImage = 0;
  std::string sZmaxi;
  short ExtBrut = 0;

  // Tool picture, passes and hole cycles.
  void SetOutil(const std::string& outil);
  void SetPasses(const std::string& outil, const std::vector<double>& tabval);
  double GetZsecu();
  double GetGardeZ();
  double GetPasse();
  double GetDerpasse();
  double GetSurepZ();
  double GetSurepXY();
  double GetDiam();
  double GetDepasse();
  double GetProfondeur();

  // Approach, retract, climb milling, lead-in and facing sweep.
  void SetApproche(short Approche);
  void SetDegageZ(short DegageZsecu);
  short GetApproche() const { return Approche_; }
  short GetDegageZ() const { return DegageZsecu_; }
  void SetAval(short Aval);
  short GetAval() const;
  void SetAccostage(short Accostage, double GardeAccoste, double GardeDegage, double Recouvre,
                    double AngleBalayage, short Balayage, short Ferme);
  short GetAccostage();
  // How many lead-in codes (0 up) the list of this type offers; 0 when it has none.
  static int NombreAccostages(int typoper, short ferme);
  double GetGardeAccoste();
  double GetGardeDegage();
  double GetRecouvre();
  short GetBalayage() const;
  double GetAngBal();

  // Handlers (named so tests call them as the user would).
  void tbVal_Change(int i);
  void bExtBrut_Click();
  void bTrou_Click(int k);
  void bAppro_Click(int m);
  void bDegageZsecu_Click();
  void cAccostage_Click();
  void bSurf_Click();
  void tbGardeAcc_Change();
  void tbGardeDeg_LostFocus();

  // Constituent controls.
  QWidget* pFraisage;
  QLabel* pOutil;
  QLabel* pPasses;
  QLineEdit* tbVal[9];
  QLabel* tProf;
  QLabel* tDiamTrou;
  QLabel* tNbPasses;
  QPushButton* bExtBrut;
  QWidget* pTrou;
  QLabel* tTrou;
  QPushButton* bTrou[6];
  Avalant* Avalant1;
  QPushButton* bApproZsecu;
  QPushButton* bApproXYZ;
  QPushButton* bApproZXY;
  QPushButton* bAppro3D;
  QPushButton* bDegageZsecu;
  QComboBox* cAccostage;
  QWidget* pAccoste;
  QLabel* imgAccoste;
  QLineEdit* tbGardeAcc;
  QLineEdit* tbGardeDeg;
  QLineEdit* tbRecouvre;
  QLineEdit* tbAngBal;
  QPushButton* bSurf;
  // Callouts: the number of each field beside it, the letter of each lead-in distance (A, D,
  // R) and of the sweep angle (B) beside it, and the legend under the control that names them.
  QLabel* tNumChamp[9];
  QLabel* tMarqueAcc[4];
  QLabel* tLegende[3];
  // The legend's lines as shown: "2  Profondeur maxi des passes".
  std::vector<QString> LignesLegende() const;

  // State read by tests.
  bool AffPasses() const { return AffPasses_; }
  const std::string& CleExtBrut() const { return CleExtBrut_; }
  const std::string& PrefixeAccost() const { return PrefixeAccost_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void InitPasses();
  void InitTrous();
  void CalculPasses();
  double ValeurChamp(int i);
  double LireChamp(int i);
  void SelectionneAccostage(int i);
  void MajLegende();

  bool AffPasses_ = false;
  std::string CleOutil_;
  std::string CleExtBrut_;
  std::string TexteProfBrut_;

  short DegageZsecu_ = 0;
  short Approche_ = 0;
  bool ModifDegage_ = false;
  std::string PrefixeAccost_;
  std::vector<bool> VisRecouvre_, VisGardeDeg_, VisGardeAcc_;
  short Balayage_ = 0;
  short Ferme_ = 0;
};

}  // namespace vek
