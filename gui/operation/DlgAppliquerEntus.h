#pragma once
// Applying an entity's operations to the coded faces of the component "Pivra-1": the picked
// face's two-letter code chooses the face sets; OK creates one entity per code, copies the
// source entity's operations into it and computes the toolpaths of the hole-making copies.
// No command opens this dialog; a caller sets IndexEU, padin and pap and shows it modally.
#include <QDialog>
#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "corvaneutil/FiltreAide.h"

class QListWidget;
class QPushButton;
class LintraWire;
class ModeleDocument;
namespace cad {
class Application;
class Body;
}  // namespace cad
namespace host {
class IDMAddIns;
}

namespace oper {

// The fixed tables of the coded component, Qt-free.
// True for "LA", "LB", "LC" and "LD".
bool EstCodeTrou(const std::string& code);
// The list entries shown for a picked code.
std::vector<std::string> EntreesListe(const std::string& code);
// The code worked on once the list is filled: "CI" and "CE", "PD" and "PG" swap; others stay.
std::string CodeApresOuverture(const std::string& code);
// Entry k (1 to 3) of a hole code's list: the k-th of the three other hole codes, in
// alphabetical order; "" for any other code.
std::string AutreCodeTrou(const std::string& code, int k);
// Face numbers and entity type of an applied code; type -1 keeps the dialog's last type.
struct FacesEntite {
  int premier = 0, dernier = 0;
  std::int16_t type = -1;
};
FacesEntite FacesCode(const std::string& code);
// The 24 values of a hole code's template (metres), none for another code.
std::vector<double> GabaritTrou(const std::string& code);
// The preview position of a code in millimetres ((0, 0) for a code without one).
std::array<double, 2> PositionApercu(const std::string& code);

class DlgAppliquerEntus : public QDialog {
public:
  DlgAppliquerEntus();
  ~DlgAppliquerEntus() override;

  // Public variables, set before showing.
  long IndexEU = 0;
  std::shared_ptr<host::IDMAddIns> padin;
  std::shared_ptr<cad::Application> pap;

  // Controls, named as their objectName.
  QListWidget* ListEntus;
  QPushButton *bOK, *bCancel;

  std::shared_ptr<ModeleDocument> doc;
  std::shared_ptr<cad::Body> CorpsComposant;
  std::string CodeFace;
  std::int16_t TypeEntite = 0;
  bool ListeEnCours = false;
  std::string HelpFile;

  // Handlers.
  void Form_Load();
  void Form_Activate();
  void ListEntus_Click();
  void bOK_Click();
  void bCancel_Click();

  // The new entity of a code; its IDEU, 0 after a failure (nothing added).
  std::int16_t SauveEntite(const std::string& code);
  // Position of the operation with that identifier, 0 when none.
  long RechercheOperation(long identifiant);
  // The current geometry becomes the code's hole template (empty for another code).
  void GeometrieTrou(const std::string& code);
  // The hole toolpath preview of a code, added to the display list; nothing after a failure.
  std::shared_ptr<LintraWire> CreeTrajetTrou(const std::string& code, std::int16_t typoper);

protected:
  bool event(QEvent* e) override;

private:
  // The codes applied: the selected entries of a hole code, else CodeFace alone.
  std::array<std::string, 3> CodesCibles() const;
  void RetireFiltre();
  corvane::FiltreAide filtreAide_{this};
  bool active_ = false;       // the opening ran for this showing
  bool ouverture_ = false;    // the opening is selecting the list's entry
  std::exception_ptr echecListe_;
};

}  // namespace oper
