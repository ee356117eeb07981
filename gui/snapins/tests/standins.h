#pragma once
// Scripted stand-ins of the dialogs and classes the snap-in commands create, until the real
// ones land: each records what it received and applies its effect from a fixture.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/operation/DlgOperation.h"
#include "gui/program/DlgOperMirel.h"
#include "gui/program/DlgProgCN.h"
#include "gui/setup/DlgChangeOrig.h"
#include "recognition/ClasRfSel.h"
#include "simulation/classSimul.h"
#include "tools/classOutil.h"

class ModeleDocument;
class ModeleOperation;
class ModeleOutil;

namespace standins {

// One call of a stand-in, with the values it was given.
struct Appel {
  std::string classe;
  long ModifEU = 0;
  int NumOper = 0;
  std::string Composant, Sketch, nomfich;
  std::vector<std::string> colFace, lignes;
  long Modif = 0;
  std::string DirSW;
  int TypSimul = -1;
  long IndexS = -1;
  std::string DirSld;
  bool dirSldSet = false;
  std::string phase;
  short TypeEU0 = 0;
  std::string NomComp;
};

struct Script {
  std::vector<Appel> appels;
  // The operation dialog: confirmed or cancelled, its simulation box, the operations a new
  // entity gets (type codes; tool 1), the entity's name.
  bool operOK = true;
  bool operSimul = false;
  std::vector<int> typesOper{100};
  std::string nomEU = "EU1";
  // The values the user types for each new operation.
  std::function<void(ModeleOperation&)> regler;
  // The dialog inserts the tool's component (InsereOutil) into the assembly.
  bool insereOutil = false;
  // The phase dialog's answers.
  bool mirel = false;
  LigneCommande exeNCS;
  // The tool dialog: a new tool appended on OK (Modif 0).
  std::function<void(ModeleDocument&)> nouvelOutil;
  // The face recognition: what it leaves in the current geometry (names, then records);
  // empty: it fails.
  std::vector<std::string> facesReconnues;
  std::vector<double> geomReconnue;
  // The sketch reading.
  std::vector<double> esquisse;
  bool esquisseLue = true;
  // The origin choice.
  short iOrig = 0;
  // The animation opens modelessly (raises the flag) when true.
  bool simulModeless = false;
};

// The running script; Register() installs every stand-in in the class registry.
Script& Courant();
void Register();
void Unregister();

}  // namespace standins
