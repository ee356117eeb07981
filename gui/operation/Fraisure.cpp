// A countersink at a hole's top is cut by the proposal's spot drill, made a spot-chamfer to the
// countersink's diameter, when that drill or one of the phase has the countersink's point; no
// operation cutting it, a box names it left.
#include "gui/operation/Fraisure.h"

#include <QLineEdit>
#include <cmath>

#include "corvaneutil/CorvaneUtil.h"
#include "gui/operation/DlgOperationForm.h"
#include "gui/operation/OperationLogic.h"
#include "model/modele.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"

namespace oper {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Value k (1 to 8) of record p (from 1) when it is a number of the collection, else NaN.
double Valeur(const rt::ValueCollection& g, long p, int k) {
  const long i = (p - 1) * 8 + k;
  if (i < 1 || i > g.Count() || g.IsText(i)) return std::nan("");
  return g(i);
}

std::string Mm(double mm) { return rt::TexteNombre(std::round(mm * 1000) / 1000); }

// A height of the general frame (metres) as the program counts it, from the current origin (mm).
double ZProgramme(const ModeleDocument& doc, double metres) {
  for (const auto& o : *doc.Origines)
    if (o && o->NumOrigine == doc.OrigineCour) return (metres - o->DecalZ) * 1000;
  return metres * 1000;
}

}  // namespace

bool FraisureEnTete(const rt::ValueCollection& g, Fraisure& f) {
  // A milling hole whose first element is a cone and whose second is its first cylinder.
  if (!(Valeur(g, 1, 1) == -2 && Valeur(g, 1, 3) == 6 && Valeur(g, 2, 1) == 4 && Valeur(g, 3, 1) == 2)) return false;
  const double z = Valeur(g, 2, 4), h = Valeur(g, 2, 5), rHaut = Valeur(g, 2, 6), rBas = Valeur(g, 2, 7),
               demiAngle = Valeur(g, 2, 8), rTrou = Valeur(g, 3, 6);
  // The cone widens upward from the cylinder's edge: a drill's point or a cone narrowing to the
  // top is no countersink.
  constexpr double kTol = 1e-5;  // m
  if (!(rHaut > rBas + kTol && std::fabs(rBas - rTrou) <= kTol && h > 0 && demiAngle > 0 && demiAngle < kPi / 2))
    return false;
  f.diametre = rHaut * 2000;
  f.diametreTrou = rTrou * 2000;
  f.angle = demiAngle * 360 / kPi;
  f.zHaut = z;
  f.zBas = z - h;
  return true;
}

bool FaitLaFraisure(const ModeleOutil& t, const Fraisure& f) {
  const bool foretAPointer = t.FamilOutil == "FO" && t.SousFamilOutil == "PO";
  const bool fraiseAChanfreiner =
      t.FamilOutil == "FM" && (t.SousFamilOutil == "CH" || t.SousFamilOutil == "CH1" || t.SousFamilOutil == "CHT");
  if (!foretAPointer && !fraiseAChanfreiner) return false;
  if (std::fabs(t.AnglePointe - f.angle) > 0.5) return false;
  if (t.Diametre < f.diametre - 1e-3 || t.diam2 > f.diametreTrou + 1e-3) return false;
  // Its flutes reach from its tip to where its point is the countersink's diameter.
  const double pointe = (f.diametre - t.diam2) / (2 * std::tan(t.AnglePointe * kPi / 360));
  return t.LongUtil <= 0 || t.LongUtil + 1e-6 >= pointe;
}

std::string TexteFraisureLaissee(const std::string& entite, const Fraisure& f, double zHaut, double zBas,
                                 const std::string& pointage, double diametrePointage) {
  const std::string d = corvane::FormatNombre(std::round(f.diametre * 1000) / 1000),
                    a = corvane::FormatNombre(std::round(f.angle * 100) / 100);
  std::string t = "FRAISURE NON USINEE\r\n" + entite + " : la fraisure Ø" + d + " à " + a + "° en haut du trou Ø" +
                  corvane::FormatNombre(std::round(f.diametreTrou * 1000) / 1000) + ", de Z " + Mm(zHaut) + " à Z " +
                  Mm(zBas) + ", n'est usinée par aucune opération : ";
  if (pointage.empty())
    t += "la proposition n'a ni pointage ni chanfreinage, et aucun outil de la phase n'a la pointe qui la fait.";
  else
    t += "le pointage, par l'outil " + pointage + " (Ø" + corvane::FormatNombre(diametrePointage) +
         "), ne la fait pas, ni aucun outil de la phase : il y faut un foret à pointer ou une fraise à chanfreiner à "
         "pointe de " + a + "° d'au moins Ø" + d + ".";
  return t + "\r\nPour l'usiner, ajoutez l'opération « Pointage chanfrein » avec un tel outil, que la phase en ait un "
             "ou qu'il soit créé avec « Nouvel outil ».";
}

void DlgOperationForm::FraisureProposee() {
  if (TypePhase == "T" || !doc) return;
  Fraisure f;
  if (!FraisureEnTete(*doc->GeomCour, f)) return;
  auto& ops = *DocOper().Operations;
  auto outilDe = [&](const ClassEU& ligne) -> std::shared_ptr<ModeleOutil> {
    const auto& outils = ligne.OutEu == 1 ? *DocOper().Outils : *doc->Outils;
    if (ligne.OutPos < 1 || ligne.OutPos > outils.Count()) return nullptr;
    return outils.Item(ligne.OutPos);
  };
  // A chamfering of the hole's top already listed makes it.
  long pointage = 0;
  for (long r = 1; r <= LignesOper->Count(); ++r) {
    const ClassEU& ligne = LignesOper->Item(r);
    if (ligne.OpPos < 1 || ligne.OpPos > ops.Count()) continue;
    const ModeleOperation& op = *ops.Item(ligne.OpPos);
    if (op.NumCyl > 1) continue;
    if (op.Typoper == 31 || op.Typoper == 51 || op.Typoper == 55) return;
    if (op.Typoper == 30 && pointage == 0) pointage = r;
  }
  std::string nomPointage;
  double diametrePointage = 0;
  if (pointage > 0) {
    ClassEU& ligne = LignesOper->Item(pointage);
    ModeleOperation& op = *ops.Item(ligne.OpPos);
    auto outil = outilDe(ligne);
    if (outil) {
      nomPointage = outil->Designation;
      diametrePointage = outil->Diametre;
    }
    // The spot drill's own tool, else the narrowest of the phase that makes it.
    if (!outil || !FaitLaFraisure(*outil, f)) {
      long pris = 0;
      for (long i = 1; i <= doc->Outils->Count(); ++i) {
        const ModeleOutil& t = *doc->Outils->Item(i);
        if (t.NumPhase != doc->NumPhaseCour || !FaitLaFraisure(t, f)) continue;
        if (pris == 0 || t.Diametre < doc->Outils->Item(pris)->Diametre) pris = i;
      }
      if (pris > 0) {
        const ModeleOutil& t = *doc->Outils->Item(pris);
        const std::int32_t opPos = ligne.OpPos;
        ligne = EnregistrementOutil(t, static_cast<std::int32_t>(pris), false);
        ligne.OpPos = opPos;
        op.NumOutil = t.IdOutil;
        op.Cor1 = t.Cor1;
        if (op.Vc > 0 && t.Diametre > 0) {
          const double plonge = op.Vf > 0 ? op.VfPlonge / op.Vf : 0.5;
          op.Fb = std::round(1000 * op.Vc / (kPi * t.Diametre));
          op.Vf = std::round(op.Fb * op.Fz * std::max<int>(t.NbDents, 1));
          op.VfPlonge = std::round(op.Vf * plonge);
        }
        outil = doc->Outils->Item(pris);
      }
    }
    if (outil && FaitLaFraisure(*outil, f)) {
      // Spotted at the countersink's top edge to its diameter: the point cuts the cone whole. An
      // overrun past it, which a through hole's spot takes, would widen it.
      op.Typoper = 31;
      op.NomOper = "POINTAGE CHANFREIN";
      op.Diam = f.diametre;
      op.Depasse = 0;
      return;
    }
  }
  rt::MsgBox(TexteFraisureLaissee(DesignationTypeEU.empty() ? std::string("TROU") : DesignationTypeEU, f,
                                  ZProgramme(*doc, f.zHaut), ZProgramme(*doc, f.zBas), nomPointage, diametrePointage),
             rt::vbExclamation, "ARDEL");
}

}  // namespace oper
