#pragma once
// The operation dialog: the entity's operations, their tools and parameters, edited on three
// tabs over a private working document.
#include <QDialog>
#include <QTabWidget>
#include <QTableWidget>
#include <memory>
#include <string>
#include <vector>

#include "gui/operation/DlgOperation.h"
#include "gui/operation/ChaineTrou.h"
#include "gui/operation/OperationLogic.h"
#include "corvaneutil/FiltreAide.h"
#include "gui/snapins/PorteeTenue.h"
#include "runtime/collection.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class ModeleDocument;
namespace cad {
class ModelDoc;
}
namespace corvane {
class Attente;
}
namespace vek {
class OperFraisage;
class OperTournage;
class SensRot;
class Arrosage;
}  // namespace vek

namespace oper {

// The operation grid with a flex grid's semantics: row 0 is the fixed header and counts in
// Rows; Row/Col are the current cell; the last data row cannot be removed.
class FlexGrid : public QTableWidget {
public:
  explicit FlexGrid(QWidget* parent = nullptr);
  int Rows() const { return rowCount() + 1; }
  void SetRows(int n);
  int Row() const { return currentRow() + 1; }
  void SetRow(int r);
  int Col() const { return currentColumn() < 0 ? 0 : currentColumn(); }
  void SetCol(int c);
  std::string TextMatrix(int row, int col) const;
  void SetTextMatrix(int row, int col, const std::string& s);
  void AddItem(const std::string& tabSeparated);
  // Removing the only data row raises 5, as the grid refuses it.
  void RemoveItem(int row);
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
};

// The tab control; its handler gets the tab left behind.
class OngletTabs : public QTabWidget {
public:
  explicit OngletTabs(QWidget* parent = nullptr);
  int PreviousTab = 0;
};

class DlgOperationForm : public QDialog, public DlgOperation {
public:
  DlgOperationForm();
  ~DlgOperationForm() override;

  void Show(int modal) override;

  // Controls, named as their objectName.
  OngletTabs* Onglet;
  QLineEdit* tbNomOper;
  QListWidget* ListNewOPer;
  QListWidget* ListOut;
  QListWidget* ListEU;
  QListWidget* ListEUins;
  QPushButton *bNewOper, *bRemplaceOut, *bNewOutil, *bCopieOutil, *bSauveEU;
  QLabel* lOperCour;
  vek::OperFraisage* OperFraisage1;
  vek::OperTournage* OperTournage1;
  QPushButton *bAccostage, *bDeport;
  QLineEdit *tbVc, *tbFb, *tbFz, *tbVf, *tbVfPlonge, *tbVfAccost, *tbCor1, *tbPas;
  QLineEdit *tbNumCyl, *tbFerme, *tbEUordre, *tbEUout, *tbVcc;
  QCheckBox* chCorAvance;
  vek::SensRot* SensRot1;
  vek::Arrosage* Arrosage1;
  FlexGrid* flexLop;
  QPushButton *bOpUp, *bOpDown, *bOpSup;
  QLineEdit* tbEU;
  QCheckBox *chkAppliquerEU, *chkSimul;
  QPushButton *OK, *Annuler;
  // Tool labels and the captions that follow the boxes' visibility.
  QLabel *tNomOutil, *tRefOutil, *tDiametre, *tNbZ, *tSensRot, *tProfPasse, *tAnglePlonge;
  QLabel *tOutil2, *tOutil3, *tPas, *tFb, *tVf, *tVfPlonge, *tVfAccost;

  int HelpContextID = 0;

  // Working state shared by the dialog's procedures.
  std::shared_ptr<ModeleDocument> doc;
  std::int16_t TypeEUCour = 0;
  std::shared_ptr<ModeleDocument> docOper;
  std::shared_ptr<rt::Collection<ClassEU>> LignesOper = std::make_shared<rt::Collection<ClassEU>>();
  std::shared_ptr<rt::Collection<ClassEU>> colOutils = std::make_shared<rt::Collection<ClassEU>>();
  std::vector<std::int16_t> LignesListeEU;
  std::vector<std::int16_t> IndexEUins;
  std::vector<std::int16_t> TypesNouvOper = std::vector<std::int16_t>(51);
  std::vector<std::int16_t> CylNouvOper = std::vector<std::int16_t>(51);
  bool ChargementEU = false;
  std::int16_t NbCyl = 0;
  std::int16_t TypeOperCour = 0;
  std::string NumOutilCour, NomOutilCour, FamOutilCour;
  double DiamOutilCour = 0;
  std::int16_t NbDentsCour = 0;
  std::string TypePhase;
  std::vector<double> ExtremesComp = std::vector<double>(7);
  double ProfSousBrut = 0, ProfTrou = 0;
  bool DebouchantCour = false;
  std::int16_t ChampCoupeCour = 0;

  // Handlers.
  void Form_Load();
  void Annuler_Click();
  // Left without OK (Annuler, the title bar): an entity opened again keeps its depths as stored.
  void reject() override;

  // Shows the operation of row NumOper in the controls.
  void AfficheOperation();
  // Refills the grid from LignesOper and makes row (1 when out of range) the row on show.
  void InitListeOperations(std::int16_t& row);
  // Stores the controls into the operation on show, replacing it in docOper.
  void MemoOperation();
  // The values a display and a store of op would work out from the entity and the row's tool
  // (Deport, final circle, turning overrun, plunge step and sense), without the boxes: for a
  // line of the entity being edited that this opening did not show.
  // written: the operation comes from the document, where an earlier OK wrote it; the spot face
  // diameter that its display would overwrite from the geometry (and the user may since have
  // typed) stays as it is.
  void DeriveFromEntityAndTool(ModeleOperation& op, const ClassEU& eu, bool written = false);
  // Every row's operation that was never stored from the controls is shown and stored as a pick
  // of its row would (one of the entity being edited gets DeriveFromEntityAndTool instead).
  void DeriveEveryUnshownOperation();
  // The tool of a row: in docOper for a template's tool, else in doc; null when none.
  std::shared_ptr<ModeleOutil> OutilLigne(const ClassEU& eu) const;

  // OK: stores, checks, then writes the entity, its tools and operations with their toolpaths.
  void OK_Click();
  // The operation rows as the checks read them.
  std::string VerifOperations();
  // The current origin's height (mm, the assembly's Z), 0 without a current origin: the part's
  // Z measured in the assembly, less this, is its Z in the program.
  double HauteurOrigine() const;
  // Records the entity with n reserved operation identifiers; its IDEU, 0 after a failure.
  std::int16_t SauveEntite(std::int16_t n);
  // Writes the entity's tools and operations and computes their toolpaths; the number of
  // operations without a valid toolpath. A failed run sets echecCalcul.
  std::int16_t CalculTrajectoires(const std::vector<std::int16_t>& ordres);
  // Tools of the current phase ranked at or after rank move one rank down.
  void IncrementeOrdreOutils(std::int16_t rank);
  // Radius (m) of the hole the rows before row (from 1) already made, for cylinder numCyl.
  double RechercheDiamTrouAvant(int row, int numCyl);
  // OK's refusal of row r, which has no tool: that row shown, the box naming it.
  void RefuseOutilNonDefini(long r);

  // Axial drilling depth in the selected bore (-1 after its message).
  int ProfondeurPercageOp(ModeleOperation& op, double D, double D2, double A);
  // Hole chain over the list's rows: the depth of operation t on cylinder n after the first r
  // rows (sets ProfTrou, ProfSousBrut), the cylinder's diameter, the counterbore state.
  double CalculProfondeurTrou(int t, int n, int r);
  double RechercheDiamTrou(int t, int n, int ferme = 0);
  // The hole diameter an operation's tool is held to (its hole constraint), mm.
  double DiametreTrouOutil(const ModeleOperation& op);
  std::int16_t LamageSansPercage(int k, int n);

  // A template operation's row: a tool of the phase alike enough, the template's, or none.
  void RechercheOutilEU(const ModeleOperation& op, std::int16_t position);
  // A pocket clearing whose cutter does not go into this pocket takes a narrower one of the
  // template that does.
  void CouteauxQuiEntrent();
  // A contour deeper than its operations' tools reach as they are held is cut down to the
  // shallowest reach, and a box says so. While the dialog is open the geometry stays as
  // recognised, the depths counted from its foot: loading a template tells the stop its tools
  // make (ArretALaPortee); OK raises the contour to where the rows' tools then reach and gives
  // by how much (mm; ArretAuCalcul), each operation's depths less by as much.
  corvane::ArretPortee PorteeDesLignes();
  void DirePortee(const corvane::ArretPortee& a);
  void ArretALaPortee();
  double ArretAuCalcul();
  std::string PorteeDite;  // the stop's box as last shown
  // A floor whose operations' tools, as held, would enter the walls rising beside it or the stock
  // left along them: each operation's passes are cut where its held tool stands clear as OK
  // computes its path (corvane::PorteeDuFond), and one box then names the zone each tool leaves.
  std::vector<corvane::FondCoupe> FondsCoupes;
  double ZFondCoupe = 0;  // mm, the toolpaths' frame
  void DireFondALaPortee();
  // An entity opened again whose contour was raised: its faces read again down to the foot,
  // its operations' depths counted from there (LeveOuverture, mm), given back when the dialog
  // is left without its OK (the geometry kept: GeomGardee).
  void ContourAuPiedALOuverture(const ModeleEntite& e);
  void RendProfondeursOuverture();
  double LeveOuverture = 0;
  std::vector<rt::Variant> GeomGardee;
  // A countersink at the hole's top is cut by the proposal's spot drill made a spot-chamfer,
  // with its own tool or one of the phase whose point makes it; else a box names it left.
  void FraisureProposee();
  // Walls and floors under the block stock the phase declares are cut in levels from its top.
  void NiveauxDepuisLeBrut();
  std::string NomOutilGenerique(const std::string& key);

  // Adding an operation of the type picked in ListNewOPer.
  void bNewOper_Click();
  void NouvelleOperFraisage(ModeleOperation& op);
  void NouvelleOperTournage(ModeleOperation& op);
  // The tab control's handler, given the tab left.
  void Onglet_Click(int previousTab);

  // Roughing values handed to a following finishing operation.
  double DepasseEbauche = 0, GardeAccosteEbauche = 0, GardeDegageEbauche = 0;
  std::int16_t SensFiletEbauche = 0;
  bool echecCalcul = false;
  bool echecPropagation = false;
  // What shows the wait of the runs of one OK (none outside them).
  corvane::Attente* attente_ = nullptr;
  // One line per operation left without a valid toolpath by the runs of one OK: its entity,
  // its name and why (vektrajet::LigneEchec); the failure report lists them.
  std::vector<std::string> lignesEchecs;
  // Takes out of the assembly the tool components inserted since index depuis.
  void RetireComposants(const std::shared_ptr<cad::ModelDoc>& actif, size_t depuis);
  // Like holes (chkAppliquerEU): one more entity per hole; the failures of their runs.
  int Propagation(const std::shared_ptr<cad::ModelDoc>& actif, const std::string& nomEU,
                  const std::vector<std::int16_t>& ordres);
  // Tool components inserted by the current run, taken out again if it fails.
  std::vector<std::string> composantsInseres;

  // The working document, created on first use.
  ModeleDocument& DocOper();

  // The help-key filter goes when the dialog closes.
  void RetireFiltre();

  // Approach editing: the approach-point and offset-side buttons open SdlgAccostage.
  void bAccostage_Click();
  void bDeport_Click();

  // List editing, tools of the operation, cutting data, hole depths (DlgOperationListe.cpp,
  // DlgOperationOutils.cpp, DlgOperationCoupe.cpp).
  void flexLop_SelChange();
  void bOpUp_Click();
  void bOpDown_Click();
  void bOpSup_Click();
  void tbNomOper_Change();
  // Position of the tool row holding tool id with OutEu flag; 0 when none does.
  std::int32_t RechercheLigneOutil(std::int32_t& id, std::int16_t& flag);
  // Depths (and, while loading, diameters) of every listed operation from the geometry and order.
  void CalculProfondeursTrous();
  void bRemplaceOut_Click();
  void ListOut_DblClick();
  void bNewOutil_Click();
  void bCopieOutil_Click();
  // Refills ListOut from colOutils.
  void RemplitListeOutils();
  void tbVc_GotFocus();
  void tbFb_GotFocus();
  void tbFz_GotFocus();
  void tbVf_GotFocus();
  void tbVc_Change();
  void tbFb_Change();
  void tbFz_Change();
  void tbVf_Change();
  // A thread's pitch or number of starts changed on the turning control: its f (the lead), N and
  // Vf in the cutting-data boxes follow.
  void Filetage_Change();
  // The diameter of the entity's thread cylinder (mm) from the current geometry, 0 when it is
  // not the profile's first element.
  double DiametreFiletageGeom() const;
  // Connects the handlers above to their widgets.
  void BrancheListeOutilsCoupe();

  // Copying an existing entity of the phase (ListEUins).
  // Starts the list as copies of the operations of ListEUins entry index (from 0).
  void CopieEU(std::int16_t index);
  // Double-click on ListEUins: the copy of the selected entity; the grid disabled when empty.
  void ListEUins_DblClick();
  // The hole-depth pass over the list after a copy; the row on show is shown again when the
  // list has one.

  // ---- Opening and entity templates: first activation, template list, load and save ----
  // The first activation fills the dialog; later ones do nothing.
  void Form_Activate();
  void InitOutils();
  void InitEntite();
  // Connects the template lists and the save button (called by the constructor).
  void ConnecteModeles();
  std::int16_t ListeEU();
  void ChargeEU(int k);
  void ListEU_Click();
  void ListEUins_Click();
  void ListEU_DblClick();
  void bSauveEU_Click();
  // Moves rows so that their operations follow ordre; false (after the step's message) when
  // the identifiers and the rows disagree.
  bool OrdonneLignes(std::vector<std::int32_t>& ids, const rt::Collection<std::int32_t>& ordre,
                     const std::string& etape);
  bool SectionOperTrouvee = false;
  // The designation of the entity's kind in the operation list file ("" without its section).
  std::string DesignationTypeEU;
  bool OuvertureFaite = false;

protected:
  void showEvent(QShowEvent* e) override;

private:
  corvane::FiltreAide filtreAide_{this};
  // Operations stored from the controls: they already hold what their display derived.
  std::vector<std::shared_ptr<ModeleOperation>> operationsStored_;
  // Operations of the entity being edited, as the document holds them.
  std::vector<std::shared_ptr<ModeleOperation>> operationsLoaded_;
  void NoteStoredOperation(const std::shared_ptr<ModeleOperation>& op);
  void NoteLoadedOperation(const std::shared_ptr<ModeleOperation>& op);
  bool OperationWasStored(const ModeleOperation& op) const;
};

// Registers the dialog under kDlgOperationProgId.
void RegisterCorvaneOperation();

}  // namespace oper
