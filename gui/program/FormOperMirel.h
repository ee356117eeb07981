#pragma once
// DlgOperMirel: the operations of a documentation phase, each a designation and a tool of the
// phase. The commands create it by name (kDlgOperMirelProgId), set padin, pap and NumOper and
// call Show.
#include <QDialog>
#include <string>
#include <vector>

#include "gui/program/DlgOperMirel.h"
#include "gui/program/OperMirel.h"
#include "corvaneutil/FiltreAide.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace progcn {

class FormOperMirel : public QDialog, public DlgOperMirel {
public:
  FormOperMirel();

  void Show(int modal) override;

  // Handlers (named after their controls).
  void Form_Load();
  void Form_Activate();
  void flexLop_Click(int row);
  void tbNomOper_Change();
  void bMotCle_Click();
  void bNewOper_Click();
  void bOpUp_Click();
  void bOpDown_Click();
  void bOpSup_Click();
  void bRemplaceOut_Click();
  void tbNomOut_Change();
  void bCopieOutil_Click();
  void bNewOutil_Click();
  void bOK_Click();
  void bCancel_Click();
  void DecaleRangsOutils(int16_t n);

  std::string HelpFile;  // the application's help file, set at the first activation
  std::shared_ptr<ModeleDocument> doc;
  std::vector<LigneMirel> colOper, colOutils;
  long OutIDCour = 0, OutPosCour = 0;
  int OutEuCour = -1, OutNbDentCour = 0;

  QTableWidget* flexLop;
  QLineEdit *tbNomOper, *tbNomOut;
  QListWidget *ListNewOPer, *listMotCle, *ListOut;
  QPushButton *bMotCle, *bNewOper, *bOpUp, *bOpDown, *bOpSup, *bRemplaceOut, *bNewOutil, *bCopieOutil, *bOK,
      *bCancel;

private:
  corvane::FiltreAide filtreAide_{this};  // F1 ignored from the load to OK or Cancel
  void MemoOperation();
  void InitOperation();
  void InitListeOperations(int r);
  void MasqueComposantsOutils();
  void InitOutils();
  void MetLigneGrille(int row);
  bool init_ = true;        // until the end of the first activation, and while the name is rewritten
  bool remplissage_ = false;
};

void RegisterDlgOperMirel();

}  // namespace progcn
