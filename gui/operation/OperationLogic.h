#pragma once
// The operation dialog's work that needs no widget: the tool and row records, tool labels,
// reading its boxes, and detached copies of operations and tools.
#include <cstdint>
#include <memory>
#include <string>

#include "model/modele.h"
#include "runtime/values.h"

namespace oper {

// A tool record of the phase (colOutils) or a row of the operation list (LignesOper).
struct ClassEU {
  std::string OutNom;
  std::int32_t OutID = 0;
  std::int32_t OutPos = 0;
  std::int16_t OutEu = 0;
  std::string OutFam;
  double OutDiam = 0;
  std::int16_t OutNbDent = 0;
  double OutDimPlaq = 0;
  double OutRbec = 0;
  std::int32_t OpPos = 0;
};

// "T" + the tool number in exactly three characters + " - " + the designation.
std::string LibelleOutil(double numOutil, const std::string& designation);
// OK's refusal of a row without tool: "Outil Non Défini", then the operation it is for (with
// the diameter of its hole when it makes one, diametreTrou > 0, mm) and what to do about it.
std::string TexteOutilNonDefini(const std::string& nomOper, double diametreTrou);
// OK's refusal of an empty operation list: "Aucune opération n'est définie", then the entity
// kind recognised (its designation, "" when the operation list file has none, and its code) and
// what to do: a template of the list (modeles), else the new operations of the kind
// (nouvelles), else nothing this kind can be given.
std::string TexteAucuneOperation(const std::string& designation, int typeEU, bool modeles, bool nouvelles);

// A threading operation's cutting data as its program cuts it: f the lead (pitch × starts), N
// from Vc on the thread's diameter bounded by the tool's maximum speed freqMax (the operation's
// own N when it has no Vc), Vf = N × f; N and Vf whole as the cutting-data boxes write them, and
// never at constant cutting speed. The diameter is the thread's start on its cylinder in the
// toolpath when it has one, else diametre (mm, 0 when unknown). Other operations are left as
// they are.
void DeriveCoupeFiletage(ModeleOperation& op, double freqMax, double diametre = 0);

// The family text of a tool: milling FamilOutil & SousFamilOutil; turning CodeTour "_" family,
// sub-family and insert type.
std::string FamilleOutil(const ModeleOutil& t, bool tournage);

// A tool record of the phase list, at position pos of the document's tools.
ClassEU EnregistrementOutil(const ModeleOutil& t, std::int32_t pos, bool tournage);

// A box read as an integer field: the leading number, truncated toward zero; outside 16 bits
// raises error 6 (overflow).
std::int16_t LitEntier(const std::string& text);
// A box read as a real field: the leading number ("" and text give 0).
double LitReel(const std::string& text);
// The sweep step in % of the tool diameter: the number held within [1, 100].
double LitPas(const std::string& text);
// A number written into a box: always with a point, whatever the locale.
std::string TexteNombre(double v);

// A detached copy of an operation: no identifiers, links to the entity or toolpath. Traps its
// errors ("Copie d'une opération", a source that is no object among them) and then gives no
// record: the caller's own trap reports the missing copy where it uses it.
std::shared_ptr<ModeleOperation> CopieOperation(const std::shared_ptr<ModeleOperation>& src);
// A detached copy of a tool, in phase numPhaseCour; Objet is shared with the source.
std::shared_ptr<ModeleOutil> CopieOutil(const ModeleOutil& src, std::int32_t numPhaseCour);

// Tool numbers of one phase (a lathe tool's number is its turret position). A tool brought into
// phase `phase` keeps `numero` unless another tool of the phase has it; it then takes the first
// number above it that no tool of the phase has.
std::int16_t NumeroOutilLibre(const rt::Collection<std::shared_ptr<ModeleOutil>>& outils, long phase,
                              std::int16_t numero);
// Two entries of one physical tool (a copy for the ranking, a copy renamed " *"): same family,
// reference and dimensions, whatever the designation.
bool MemeOutil(const ModeleOutil& a, const ModeleOutil& b);
// The refusal naming the first two different tools of the phase that share a number; "" when
// every number of the phase designates one tool.
std::string NumerosOutilsEnDouble(const rt::Collection<std::shared_ptr<ModeleOutil>>& outils, long phase);

// Milling: the final circle of a hole cycle (codes 44, 64 and 74).
std::int16_t CercleFinal(int typoper, bool debouchant, double depasse, double passe);
// Milling: side of the tool against the profile, from the type code, rotation and climb.
std::int16_t DeportFraisage(int typoper, int sensRot, int aval);
double Maxi3(double a, double b, double c);
double Mini3(double a, double b, double c);
// Turning finishing (code 111) set up from the last roughing computed before it in the same
// confirmation: its overrun and its lead extensions follow the roughing's overrun and clearances
// on the sides where the finishing has none of its own; the start extension only when both run
// the same way. All 0 without a roughing.
void PrepareFinitionTour(ModeleOperation& op, double depasse, double gardeAccoste, double gardeDegage,
                         std::int16_t sensFilet);
// Largest x of the first profile's points of a geometry, as a diameter in mm (0 when none
// is positive).
double XMaxiProfil(const rt::ValueCollection& gc);
// Turning roughing of an outside profile: the least radial extent of the stock outline beyond
// the first profile's top (mm) that puts the first pass, one depth of cut inside the outline,
// 1 mm clear of a bar of diameter diamBrut (mm); 0 without a bar or such a profile.
double GardeEbaucheBrut(const rt::ValueCollection& gc, double diamBrut, double passe);
// Facing of a face across the axis (kind 104 facing +Z, 105 facing -Z): the least radial
// approach beyond the face's outer edge (mm) that starts every pass 1 mm clear of a bar of
// diameter diamBrut (mm); 0 without a bar or such a face.
double GardeDressageBrut(const rt::ValueCollection& gc, double diamBrut);
// A turning profile whose radius falls somewhere (kinds 112 outside, 113 inside) is either a
// groove picked as its own entity, both its ends on its outermost (innermost) radius, or a
// profile widened over a groove, a dome or a neck, which starts or ends inside that radius.
// True for the groove: the first profile of gc (its marker first, names skipped) of kind 112
// or 113 with both ends on its extreme radius.
bool GorgeSeule(const rt::ValueCollection& gc);
// Turning: the side letter of the profile ("E", "I", "B", "F" or "") from the profile kind g,
// the type code t and the entity kind gc2.
std::string ProfilTournage(int g, int t, double gc2);
// The operation's list label in the grid: name, tab, tool label.
std::string LigneGrille(const std::string& nomOper, const std::string& outNom);

}  // namespace oper
