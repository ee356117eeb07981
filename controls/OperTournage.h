#pragma once
#include <filesystem>
#include <functional>
#include <vector>
// The turning control: the parameters of one turning operation. SetOperTour loads an operation
// (type code, tool code, profile side, thread type and the two arrays td and ti, which it may
// write back into); the option buttons change approach, retract, direction and variants; the
// operation picture and the field layout follow the type; the thread tables of the
// installation offer the pitches; the getters read the edited operation back.

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "runtime/collection.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vek {

// One thread of a thread table.
struct classFilet {
  std::string nom;
  double Pas = 0;
  double Profondeur = 0;
  short NbPasses = 0;
  double DerPasse = 0;
  double Dmin = 0;
  double Dmax = 0;
};

// The records of a thread table, read as a stream (rt::LineStream: CR LF, LF or CR alone):
// comment lines starting with ';', one title line, then records of eight lines (name, pitch,
// depth, passes, last pass, Dmin, Dmax, separator). A file the table cannot be read from
// whole raises 321 naming `nom` and the line: no title line, a record cut short, a name that is
// empty, a value that is not one number (the passes a whole number once rounded), a pitch or
// depth not above 0, passes below 1, a last pass or Dmin below 0, Dmax below Dmin.
// Each record is handed to `lu` as soon as its seven value lines are read, before its separator
// line: a failure further on leaves the records read before it.
void LitTableFilets(const std::filesystem::path& fichier, const std::string& nom,
                    const std::function<void(classFilet&&)>& lu);
std::vector<classFilet> LitTableFilets(const std::filesystem::path& fichier, const std::string& nom);

// Thread factor of a thread type: the bore diameter plus k x pitch is the thread's diameter.
double FacteurFilet(const std::string& typeFilet);
// Diameter of the thread cut in a bore: d + k x pitch, summed in extended precision and rounded
// once, so that a bore at the exact lower bound of a range (7.37625 + 1.0825 x 1.5 = 9) is in it.
double DiametreFilete(double d, double k, double pas);

class OperTournage : public QWidget {
public:
  explicit OperTournage(QWidget* parent = nullptr);

  // Properties.
  std::string chbmp;
  std::string DirSld;
  short NumOp = 0;

  void SetOperTour(const std::string& outil, const std::string& profil,
                   const std::string& TypeFilet, std::vector<double>& td, std::vector<short>& ti);

  double GetXsecu();
  double GetZsecu();
  double GetGardeAccost();
  double GetGardeDeg();
  double GetGardeZ();
  double GetPasseZ();
  double GetProfFilet();
  double GetDerPasseZ();
  double GetSurepXY();
  double GetPas();
  double GetSurepZ();
  double GetSurepPlonge();
  double GetDepasseZ();
  double GetAnglePlonge();
  double GetProfondeur();
  double GetDiamChanf();
  short GetTypeAppro() const { return TypeAppro_; }
  short GetDegZsecu() const { return TypeDegage_; }
  short GetNbPasse();
  short GetTypeEbauche() const;
  short GetUsineGorge();
  std::string GetTypeFilet() const;
  short GetSensFilet();

  // Handlers, named so tests run them as the user would.
  void bAppro_Click(int Index);
  void bDegage_Click();
  void bFiletage_Click();
  void bUsAxe_Click();
  void bGorge_Click();
  void bSens_Click();
  void bTrou_Click(int Index);
  void cbPas_Click();
  void lPasFilet_Click();
  void tbPara_Change(int i);
  void tbPara1_LostFocus();

  // Internal procedures, public so that tests drive them alone.
  void DessineOperation();
  void ChargeFilets(const std::string& side, double pas, double prof, double garde);
  void ImageOutil(const std::string& outil);

  // Elements.
  QLabel* picOper;
  QLabel* picOutilTE;
  QLabel* picOutilTI;
  QLabel* picFilet;
  QLineEdit* tbXsecu;
  QLineEdit* tbZsecu;
  QLineEdit* tbPara[8];
  // What each marked box is, in words, under the picture: the numbers beside the boxes laid over
  // the picture (the picture draws each one's dimension with the same number), and the letters
  // beside the safety clearances (X, Z) and the pitch (P), each with its caption.
  QLabel* tLegende[3];
  QLabel* tNumChamp[8];
  QLabel* tMarque[3];
  std::vector<QString> LignesLegende() const;
  void MajLegende();
  QLineEdit* tbSensFilet;
  QLabel* tDiamBrut;
  QLabel* tZBrut;
  QLabel* tXBrut;
  QLabel* tPasses;
  QPushButton* bAppro[4];
  QPushButton* bDegage;
  QPushButton* bSens;
  QPushButton* bUsAxe;
  QPushButton* bGorge;
  QPushButton* bTrou[4];
  QPushButton* bFiletage;
  QComboBox* cbPas;
  QLabel* tFiletage;
  QLabel* tSensFilet;
  QListWidget* lPasFilet;
  QLineEdit* tbNbFilet;
  QLineEdit* tbNbPasseFilet;
  QLabel* tNbFilet;
  QLabel* tAngPlonge;
  QLabel* tNbPasseFilet;
  QLabel* tPasseFinition;
  QFrame* Line1;
  QFrame* Line2;

  // State, read by tests.
  const std::string& Profil() const { return Profil_; }
  const std::string& SensCourant() const { return SensCourant_; }
  const std::string& Variante() const { return Variante_; }
  const std::string& TypeFilet() const { return TypeFilet_; }
  const std::string& SensChoix(int i) const { return SensChoix_[i]; }
  short TypeAppro() const { return TypeAppro_; }
  short TypeDegage() const { return TypeDegage_; }
  double DiamBrut() const { return DiamBrut_; }
  bool EnChargement() const { return EnChargement_; }
  bool GardesLiees() const { return GardesLiees_; }
  const rt::Collection<std::shared_ptr<classFilet>>& colFilets() const { return colFilets_; }
  // The exact top of the inside tool picture (twips, fractional after the face groove rule).
  double TopOutil() const { return topOutil_; }
  void SetTopOutil(double top);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void SetOperTourEtapes(const std::string& outil, const std::string& profil,
                         const std::string& typeFilet, std::vector<double>& td,
                         std::vector<short>& ti);
  void Disposition(const std::string& outil, std::vector<double>& td, std::vector<short>& ti);
  void ChampsSecurite();
  void AffichePasses(double R, double P);
  void CentrageRegle(int i);
  double ValeurPara(int i);
  double Lire(int i);
  void Ecrit(int i, const QString& text);
  void MontreBitmap(QPushButton* b, const std::string& name);
  void ChargeFiletImage(const std::string& fichier);
  void DeplaceOutils(double left, double top);
  bool PremierSens() const;
  bool SecondSens() const;

  std::string Profil_;
  std::string SensCourant_;
  std::string Variante_;
  short TypeAppro_ = 0;
  short TypeDegage_ = 0;
  std::string SensChoix_[3];
  std::string TypeFilet_;
  rt::Collection<std::shared_ptr<classFilet>> colFilets_;
  double DiamBrut_ = 0;
  bool EnChargement_ = false;
  bool GardesLiees_ = false;
  double topOutil_ = 0;
  int sensLeft_ = 0, sensTop_ = 0;
};

}  // namespace vek
