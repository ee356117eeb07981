#pragma once
// Turning the tool dialog's content into a tool of the CAM document: reading the fields,
// the checks, the numbering of a new tool and the replacement of a modified one. No Qt: the
// dialog hands over its texts and variables, the assembly through two callbacks.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/modele.h"

namespace cad {
class Application;
}

namespace vekoutil {

// The dialog's texts by control name, and the form variables the tool takes.
struct ContenuDialogue {
  std::map<std::string, std::string> textes;  // "tbNomOutil" → text; a missing control reads ""
  int Tourelle = 0, CodeTour = 0, VcConstante = 0;
  int ArrosageCour = 0, SensRotCour = 0, OutilTournantCour = 0;
  int OptAttache = 0, OptAdapt = 0;
  std::string FamilleCour, SousFamilleCour, NomBiblio, BanqueCoupe, IndexBC;

  std::string Texte(const std::string& nom) const;
};

// A number field: the lenient reading; an integer field: truncated toward zero, beyond its
// range raises 6.
double NombreChamp(const std::string& texte);
model::Integer EntierChamp(const std::string& texte);
model::Long LongChamp(const std::string& texte);

// The tool built from the dialog (first table, grooving rule, then holder and body).
std::shared_ptr<ModeleOutil> ConstruitOutil(const ContenuDialogue& c);

// The message of the last failing check, "" when the tool passes.
std::string VerifieOutil(const ModeleOutil& o, const std::string& famille);

// The assembly as the writing needs it.
struct Assemblage {
  std::function<std::string(const ModeleOutil&)> Insere;        // component name, "" for none
  std::function<void(const std::string& nomComposant)> Supprime;  // deletes a component
};

// The active assembly of the application: the tool's part inserted by the tool-part routine,
// a component deleted by selecting it by name and deleting the selection. Without an
// application nothing is inserted (empty name) nor deleted.
Assemblage AssemblageActif(const std::shared_ptr<cad::Application>& app);

// The drilling operations (40 to 43) of a modified tool that drilled their hole at the tool's
// diameter, when the tool's diameter changes to `diametre`: each is a hole of another diameter
// than its new drill, which the user confirms. They follow the tool (EcritOutil).
std::vector<std::shared_ptr<ModeleOperation>> PercagesChanges(const ModeleDocument& doc, const ModeleOutil& ancien,
                                                              double diametre);

// A tool entering the phase, or changed in it, keeps its number unless a different tool of
// the phase carries it: then it takes the phase's next free number (its corrector 1 too, when
// that was its number).
void NumeroteDansPhase(const ModeleDocument& doc, ModeleOutil& outil);

// Writes a checked tool: a new one (modif < 1) numbered after the phase's tools, or the
// replacement of the tool at position `modif` with its operations brought into line. Every
// update is worked out before the document changes, so an error leaves it as it was.
void EcritOutil(ModeleDocument& doc, const std::shared_ptr<ModeleOutil>& outil, long modif,
                const std::string& typePhase, const Assemblage& assemblage);

}  // namespace vekoutil

namespace vekoutil {

// A library record taken by the multiple selection: its turning data for the phase, then the
// record's refusal ("" accepted, otherwise why).
void DonneesTournage(ModeleOutil& o, const std::string& typePhase);
bool RecordRefuse(const ModeleOutil& o, const std::string& typePhase);
// The message after a multiple selection with `refuses` records refused.
std::string MessageRefus(int refuses, int selectionnes);

}  // namespace vekoutil
