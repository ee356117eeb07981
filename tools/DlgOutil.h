#pragma once
// The tool dialog: families and sub-families, the tool library grid, the tool's fields, OK
// writes the tool into the CAM document. Handlers are public so tests call them directly.
#include <QDialog>
#include <QSqlRecord>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "corvaneutil/FiltreAide.h"
#include "tools/OutilLogique.h"

class QTabWidget;
class QToolBar;
class QPushButton;
class QRadioButton;
class QListWidget;
class QLineEdit;
class QLabel;
class QTableView;
class QTimer;
class QSqlQueryModel;
class ModeleDocument;
namespace vekoutil {
struct ContenuDialogue;
struct ValeurColonne;
}  // namespace vekoutil
class ModeleComposant;
namespace cad {
class Application;
}
namespace host {
class IDMAddIns;
}

class DlgOutil : public QDialog {
  Q_OBJECT
public:
  explicit DlgOutil(QWidget* parent = nullptr);
  ~DlgOutil() override;

  // Public variables.
  long Modif = 0;
  std::string FamilleProposee;  // family shown first for a new tool; "" the milling cutters
  std::shared_ptr<host::IDMAddIns> padin;
  std::shared_ptr<cad::Application> pap;
  bool Valid = false;

  // Public procedures.
  void SetTourelle();
  void AffBC();
  void RelireBC(long& Index);
  void SetArrosage(int& mode);
  void SetSensRot(int& sens, int& code);

  // Events and handlers.
  void Form_Load();
  void Form_Activate();
  void bOK_Click();
  void bCancel_Click();
  void bFamille_Click(int index);
  void lSousFamille_Click();
  void SSTab1_Click(int previous);
  void bVcc_Click();
  void bTourelle_Click();
  void bPositOutil_Click(int index);
  void GerePositionOutil();
  void AfficheDimensions();
  void Icone(QPushButton* b, const QString& nom);
  void GereBoutonsImages();
  void OuvrirBiblio();
  void listBiblio_Click();
  void DataGrid1_RowColChange();
  void AfficheOutilBiblio();
  bool ValideOutil();
  void ChargeOutil();
  void MontreComposantOutil();
  void MontreLigneIndex(long index);
  void bSelectMult_Click();
  void opAdapt_Click(int index);
  void opAttache_Click(int index);
  void CalculRugosite();
  void Toolbar1_ButtonClick(const std::string& cle);
  // The library maintenance behind Toolbar1 (DlgOutilBiblio.cpp).
  void CreeBibliotheque();
  void ModifieEnregistrement();
  void AjouteEnregistrement();
  void SupprimeEnregistrement();
  bool ValideSelection();
  int AjouteOutilBiblio(const QSqlRecord& r, long rang, long id);

  // Form state.
  std::string TypePhase, FamilleCour, SousFamilleCour, NomBiblio, BanqueCoupe;
  std::string TabSousFam[51];
  std::shared_ptr<ModeleDocument> Doc;
  int VcConstante = 0, CodeTour = 0, Tourelle = 0, ChampActif = 0;
  int ArrosageCour = 0, SensRotCour = 0, OutilTournantCour = 0;
  int OptAdapt = 0, OptAttache = 0;  // holder options, set by opAdapt / opAttache
  bool RelireBiblio = true, SauterActivation = false, SelMultiple = false, TousOutils = false;
  bool InitOptions = true, BCEnAttente = false;
  long IndexBiblio = 0;  // 32-bit
  vekoutil::RequeteBiblio RequeteBiblio;
  vekoutil::ValeursMachine Machine{0, 0, 0, 0};
  // Help of the dialog (the key itself is kept away while the dialog is open).
  std::string HelpFile;
  int HelpContext = 5110;

  // Controls.
  QTabWidget* SSTab1 = nullptr;
  QToolBar* Toolbar1 = nullptr;
  QPushButton* bFamille[9] = {};
  QListWidget* lSousFamille = nullptr;
  QListWidget* listBiblio = nullptr;
  QListWidget* listBiblioD = nullptr;
  QListWidget* listSelectMult = nullptr;
  QLabel* imgOutil = nullptr;
  QLabel* picDim = nullptr;  // the dimension picture, the gauge and size fields over it
  QLabel* tArro = nullptr;
  QLabel* tVcc = nullptr;
  QLabel* tFz = nullptr;
  QLabel* tRugoT = nullptr;     // turning roughness
  QLabel* tRugoFval = nullptr;  // milling roughness: with run-out, (empty), climb, conventional
  QRadioButton* opAdapt[3] = {};
  QRadioButton* opAttache[3] = {};
  QLabel* tBCindex = nullptr;
  // Tab 3: the operation and condition choices, the workpiece material (item 0 of tBChb and
  // tBCrm is the caption, item 1 the value).
  QRadioButton* opBCEF[3] = {};
  QRadioButton* opBCcond[3] = {};
  QLabel* tBCmatiere[2] = {};
  QLabel* tBCTypeMat = nullptr;
  QLabel* tBChb[2] = {};
  QLabel* tBCrm[2] = {};
  QLabel* tBCiso = nullptr;
  QTableView* DataGrid1 = nullptr;
  QSqlQueryModel* RsBiblio = nullptr;
  QPushButton* bOK = nullptr;
  QPushButton* bCancel = nullptr;
  QPushButton* bVcc = nullptr;
  QPushButton* bArro = nullptr;
  QPushButton* bTourelle = nullptr;
  QPushButton* bPositOutil[2] = {};
  QPushButton* bSelectMult = nullptr;
  std::map<std::string, QLineEdit*> champs;  // text boxes by control name
  QLineEdit* Champ(const std::string& nom) const;

  // Library maintenance, holder and adapter, coolant and rotation, the query dialog
  // (DlgOutilBiblio.cpp, DlgOutilPorte.cpp).
  void ConstruitMaintenance();  // their controls, placed by the constructor
  vekoutil::ContenuDialogue Contenu() const;
  std::vector<vekoutil::ValeurColonne> LectureOutilCourant();
  void listBiblioD_Click();
  void DataGrid1_HeadClick(int colonne);
  void ChampRecoitFocus(QLineEdit* e);
  void bRequete_Click();
  void AfficheAttachement(const std::string& a, const std::string& b);
  void bSensRot_Click(int index);
  bool ChargementGrille = false;
  QWidget* picCorpsOutil = nullptr;
  QLabel* imgCorpsOutil = nullptr;
  QWidget* frmAttache = nullptr;
  QWidget* frmAdapt = nullptr;
  QPushButton* bSensRot[2] = {};
  QLabel* tSensRot[2] = {};
  QPushButton* bRequete = nullptr;

  // Expert link (TOOLLight): bTool_0 on tab 0 asks for a tool, bTool_1 on tab 3 for cutting data.
  QPushButton* bTool[2] = {};
  QTimer* Timer1 = nullptr;
  void CreeLienExpert();
  void LireExpeto();
  void bTool_Click(int Index);
  void Timer1_Timer();
  void MemoriseDonneesToolLight();


  // Cutting data (bank tab, cutting conditions, Taylor dialog): DlgOutilBanque.cpp,
  // DlgOutilConditions.cpp.
  void ConstruitConditions();
  void ConstruitBanque();
  void AfficheMatiere(const ModeleComposant& c);
  void AfficheRugosite(bool fraise, bool tour);
  void DataGridBC_RowColChange();
  void tBCmin_Click(int index);
  void tBCchoix_Click(int index);
  void tBCmax_Click(int index);
  void tBCap_Click(int index);
  void bBCaccept_Click();
  void bTaylor_Click();
  void Champ_GotFocus(const std::string& nom);
  void tbVc_Change();
  void tbFb_Change();
  void tbFz_Change();
  void tbVf_Change();
  void tbFRugo_Change();
  void tbNbDent_Change();
  void tbDiam_Change();
  void tbDiamPiece_Change();
  void tbRayonBec_Change();
  void tbDimPlaquette_Change();
  void tbFreqVcc_Change();
  void tbDvcc_Change();
  void tbFreqMax_Change();
  void tbApMaxi_Change();
  void tbNumOut_Change();
  void tbCor1_Change();
  void tbJaugeZ_Change();
  void tbJaugeZ2_Change();
  bool CorDistinct = false, SaisieJaugeZ = false;
  QSqlQueryModel* RsBanque = nullptr;  // result of the last bank query; none before the first
  QTableView* DataGridBC = nullptr;
  QLabel* tBCvide = nullptr;
  QLabel* tBCmin[2] = {};
  QLabel* tBCchoix[2] = {};
  QLabel* tBCmax[2] = {};
  QLabel* tBCap[3] = {};
  QLabel* tBCTvie = nullptr;
  QLineEdit* tbBCf = nullptr;
  QLineEdit* tbBCVc = nullptr;
  QLineEdit* tbBCap = nullptr;
  QPushButton* bBCaccept = nullptr;
  QPushButton* bTaylor = nullptr;
  QWidget* pFreqVcc = nullptr;
  QLabel* tNLimite = nullptr;
  QLabel* tDLimite = nullptr;
  QLabel* imgRugo = nullptr;

private:
  corvane::FiltreAide filtreAide_{this};  // F1 ignored from the load to OK or Cancel
  void RelitBiblio(long long index, int ligne);
  std::string triBiblio_, sqlTri_;  // the grid's sort column and the query it produced

public:
  // The tool fields reset when the chosen library holds no tool of the kind.
  void RemetChamps();

private:
  void FermeConnexion();  // the grid on a new, empty model; the library's connection closed
  void LieGrille();       // the grid on RsBiblio, its row changes handled
  std::string connexion_;
  std::map<qlonglong, QSqlRecord> enregistrements_;  // records of the multiple selection by Index
  std::string cnxBanque_;  // connection of RsBanque
  void FermeBanque();
  bool OuvreBanque(const std::string& sql, const std::vector<vekoutil::ValeurLiee>& valeurs, bool affiche);
  void VideValeursBC();
  int LigneBC() const;
};
