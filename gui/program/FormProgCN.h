#pragma once
// progcn::DlgProgCN: the phase dialog. It edits a working copy of the phases of the assembly's CAM
// document and the document's component records, codes, shows, saves, prints and sends the
// NC program of a phase, and writes everything back on OK. Widgets carry the system's control
// names; handlers are named methods so tests call them directly.

#include <QDialog>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/program/ClassNCS.h"
#include "gui/program/DlgProgCN.h"
#include "gui/program/FicheOutil.h"
#include "corvaneutil/FiltreAide.h"
#include "host/ClassRegistry.h"
#include "runtime/collection.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QListWidget;
class QComboBox;
class QPushButton;
class QTabWidget;
class QFrame;
class QScrollBar;
class QWidget;
class QPainter;
class ModeleDocument;
class ModelePhase;
class ModeleComposant;
class ModeleMachine;

namespace progcn {

class NcTextView;

// Fills the class registry with the dialog, under kDlgProgCNProgId.
void RegisterDlgProgCN();

// The dialog; its public variables (padin, pap, nomfich, exeNCS, Mirel) are those of the
// interface the phase command holds.
class DlgProgCN : public QDialog, public ::DlgProgCN {
public:
  explicit DlgProgCN(QWidget* parent = nullptr);
  ~DlgProgCN() override;

  // Loads, activates and shows the dialog through the runtime's modal runner.
  void Show(int modal) override;

  // ---- module state ----
  std::shared_ptr<ModeleDocument> doc;
  rt::Collection<std::shared_ptr<ModelePhase>> colPhases;
  std::array<int16_t, 51> tabOrdre{};
  long iPhaseCour = -1;
  long NumPhaseMax = 0;
  int16_t Chargement = 0;
  bool ModifCN = false;
  bool PremiereActivation = false;
  bool ModifComposant = false;
  rt::Collection<std::shared_ptr<ModeleComposant>> colComposants;
  rt::Collection<std::shared_ptr<ModeleMachine>> colMachines;
  int16_t PageOutil = 0;            // tool-sheet page shown
  int iComposantCour = 0;
  std::array<int, 4> TabMobilite{-1, -1, -1, -1};
  std::vector<double> MatricePiece;
  std::vector<std::string> colTemps;  // cutting and non-cutting time, two per tool of the sheets
  int HelpContextID = 0;
  int nBips = 0;                   // beeps given, for tests
  std::vector<long> phasesSupprimees;  // numbers of phases deleted, purged from doc at OK

  // ---- event procedures ----
  void Form_Initialize();
  void Form_Load();
  void Form_Activate();
  void bOK_Click();
  void bCancel_Click();
  void RazTemps();

  // Phases, lists, machines.
  void InitPhase(int position);
  void SauvePhase(int position);
  void bPhase_Click(int index);
  void InitMachineCN(const std::string& machine);
  void InitMachineProcessus();
  void lbMachine_Click();
  void lbPP_Click();
  std::string FormatLigne(const std::string& designation, int position);
  void AfficheListePhases();
  void lbPhases_Click();
  void lbPhases_DblClick();
  void bSup_Click();
  void bUp_Click();
  void bDown_Click();

  // Components, stock, material, setup.
  void ListeComposants(bool pasDeDocument);
  void VerifComposant(const std::string& nom);
  void CreeComposant(const std::string& nom, long numPhase);
  void InitComposant(const std::string& nom);
  void SauveComposant();
  // Why OK cannot keep the components' bars ("" when it can): the one on show read from its
  // boxes, with the part's sizes, the others as kept.
  std::string RefusBarres();
  void listComp1_Click();
  void listComp2_Click();
  void bPP_Click();
  void bMobilite_Click(int index);
  void bBrut_Click(int index);
  void ListCompBrut_Click();
  void BrutChange(const std::string& champ);
  void VecteurGeneralVersPiece(double x, double y, double z, double& xp, double& yp, double& zp);
  void InitTypesMatiere();
  void cbTypeMat_Click();
  void cbDsgnMat_Click();
  void cbMIP_Click();
  void MIPChange();

  // NC program, times, operators, paging, printing.
  void bCode_Click();
  void tbISO_Change();
  void bCNSauve_Click();
  void bCNImprime_Click();
  void bFichCN_Click();
  void bNcSimul_Click();
  void bMirel_Click();
  void picLogo_DblClick();
  void SSTab1_Click(int previousTab);
  void tbDesignPhase_Change();
  void TempsChange();
  void LectureOperateurs();
  void SauveOperateurs();
  void bVekCom_Click();
  void bPageDown_Click();
  void bPageUp_Click();
  void VScroll1_Change();
  void bPhaseImpr_Click();
  void FondPageNomenclature(QPainter& p, double ox, double oy, int page, int16_t& total);

  // Machining-time file and tool-sheet preview (completed with the phase documents).
  void LitFichierTemps();
  void AffichePageOutil(int page);
  void AfficheDimensionsOutil(const std::string& famille, const std::string& sousFamille,
                              const std::string& typePlaquette, int codeTour, int panneau);
  // The control nom + "_" + panneau of a tool panel.
  QLabel* ChampOutil(const char* nom, int panneau) const;
  // Prints the tool sheets of the phase on display.
  void bTpsImprime_Click();

  // One beep for every refusal.
  void Bip();

  // ---- controls (objectName = name) ----
  QTabWidget* SSTab1;
  QTabWidget* SSTab2;
  QLineEdit *tbEnsemble, *tbPiece, *tbRef, *tbSerie;
  QComboBox* cbOperateur;
  QListWidget* lbPhases;
  QPushButton* bPhase[3];
  QPushButton *bSup, *bUp, *bDown, *bPhaseImpr, *bMirel, *bOK, *bCancel;
  QLineEdit *tbIDPhase, *tbTypePhase, *tbDesignPhase, *tbComment, *tbPhaseCour, *tbMachine;
  QLineEdit *tbTypeMachine, *tbProcede;
  QLabel* tMachine;
  QListWidget *lbMachine, *lbPP;
  QPlainTextEdit *tbDossier0, *tbDossier1, *tbDossier2;
  QLabel* imgMachine;
  // Stock and components.
  QListWidget *listComp1, *listComp2, *ListCompBrut;
  QPushButton* bPP;
  QPushButton* bMobilite[4];
  QPushButton* bBrut[3];
  QLabel *tTypeCompos0, *tTypeCompos2;
  QLineEdit *tbTypeComposant, *tbMobilite, *tbTypeBrut, *tbTypeMatiere;
  QFrame* pbBrut;
  QLabel* imgBrut;
  QLineEdit *tbDimBrutX, *tbDimBrutY, *tbDimBrutZ;
  QLineEdit *tbSurepXm, *tbSurepXp, *tbSurepYm, *tbSurepYp, *tbSurepZm, *tbSurepZp;
  QLabel *tDimPieceX, *tDimPieceY, *tDimPieceZ;
  // The stock table's captions: a row's axis, the columns' headings.
  QLabel *tAxeBrutX = nullptr, *tAxeBrutY = nullptr, *tAxeBrutZ = nullptr;
  QLabel* tEnteteBrut[4] = {};
  QComboBox *cbTypeMat, *cbDsgnMat;
  QLabel *tTypeMat, *tDsgnMat, *tMatISO, *tDurete, *tRm;
  QLineEdit *tbDurete, *tbRm;
  // Setup.
  QFrame* frmMIP;
  QComboBox* cbMIP;
  QLabel *imgMIP, *tMIP;
  QLineEdit *tbMIP1, *tbMIP2, *tbMIP3, *tbMAP, *tbPortePiece;
  // NC program.
  QLineEdit *tbNumProg, *tbFichCN;
  QPushButton *bFichCN, *bCode, *bCNSauve, *bCNImprime, *bVekCom, *bNcSimul;
  NcTextView* tbISO;
  QLabel* picLogo;
  // Times and tool sheets.
  QLineEdit *tbTc, *tbTi, *tbTMontage;
  QLabel* tbTtotal;
  QFrame* PicFichOut;
  QLabel* picOut[4];
  QLabel* tPage;
  QScrollBar* VScroll1;
  QPushButton *bPageDown, *bPageUp, *bTpsImprime;

  // Picture and icon shown on a control: the file or resource name is kept in the widget's
  // property "image" (empty: none).
  void SetImage(QWidget* w, const std::string& fichier);
  void SetIcone(QPushButton* b, const std::string& ressource);
  static std::string Image(const QWidget* w);

  // The path of a file of the installation folder ("user\matiere.dat").
  static std::string Install(const std::string& relatif);

protected:
  void showEvent(class QShowEvent* e) override;

private:
  void Construit();
  void ConstruitPanneauxOutils();
  void Relie();
  std::shared_ptr<ModelePhase> PhaseALaPosition(int position);
  void SetListIndex(QListWidget* l, int i);
  void SetComboIndex(QComboBox* c, int i);
  void CouleurISO(const std::string& iso);
  void MontreMatiere(bool v);
  void LegendesBrut();
  void PlaceZ(const std::string& forme);
  std::string LitFichierCN(const std::string& chemin);
  void MetISO(std::string texte);
  void ImprimeTexte(const std::string& titre, const std::string& texte);
  int tabPrecedent = 1;
  bool charge_ = false;  // Form_Load has run
  corvane::FiltreAide filtreAide_{this};
  // A combo box being refilled: Qt selects its first entry by itself, which is no choice.
  bool remplissage = false;
};

}  // namespace progcn
