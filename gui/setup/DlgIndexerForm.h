#pragma once
// The origin indexing dialog " ARDEL SW - Indéxer Pièce": derives from the reference origin an
// origin turned about B (milling) or C, or finds it, then turns the workpiece onto it.
#include <QDialog>

#include "gui/setup/SetupDialogs.h"
#include "corvaneutil/FiltreAide.h"

class ModeleDocument;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane {

// The part of a name before its indexing suffix: "Orig1 <B=90>" and "Orig1<B=90>" give
// "Orig1"; "<B=90>" and names without "<...>" at their end stay whole.
std::string BaseName(const std::string& nom);

class DlgIndexerForm : public QDialog, public DlgIndexer {
  Q_OBJECT
public:
  explicit DlgIndexerForm(QWidget* parent = nullptr);
  void Show(int modal) override;

  std::string HelpFile;  // the application's help file, set at each activation

  // Handlers.
  void Form_Activate();
  void bOK_Click();
  void bCancel_Click();

  QLabel* Label1;
  QLabel* tAngle;
  QLineEdit* tbAngle;
  QPushButton* bOK;
  QPushButton* bCancel;

private:
  void Indexer(double a);
  std::shared_ptr<ModeleDocument> doc;
  std::string typePhase;
  corvane::FiltreAide filtreAide_{this};
};

}  // namespace corvane
