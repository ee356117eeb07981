#include "gui/operation/OperationChecks.h"

#include <cmath>

#include "controls/FraisageLayout.h"
#include "controls/TourneLayout.h"
#include "geometry/ClassGeom.h"
#include "corvaneutil/CorvaneUtil.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"

namespace oper {

namespace {

bool Parmi(int t, std::initializer_list<int> codes) {
  for (int c : codes)
    if (c == t) return true;
  return false;
}

// Where the user types the value a refusal names: the box's mark and caption, on a line of its
// own under the message.
std::string Case(const std::string& ou) { return "\r\n(" + ou + ")"; }

bool Question(const std::string& texte) {
  return rt::MsgBox(texte, rt::vbYesNo | rt::vbExclamation | rt::vbDefaultButton2, "ARDEL") == rt::vbYes;
}

// The milling checks of one operation; "" when it passes, "-" when a tool was refused.
std::string VerifFraisage(LigneVerif& l, const rt::ValueCollection& g, double& rayonFinition, int& coteFinition) {
  ModeleOperation& op = *l.op;
  const int t = op.Typoper, u = t % 10;
  const double d = l.OutDiam;
  // A milling program feeds at Vf: 0 or below would be written at the definition's smallest
  // feed (F1), the contour crawled or cut at a feed nobody chose.
  if (!(op.Vf > 0)) return "L'avance doit être > 0" + Case("case « Vf  mm/min » de l'onglet TECHNOLOGIE");
  if ((t < 21 || Parmi(t, {25, 42, 43}) || u == 4 || u == 5) && t != 55 && op.Passe + op.DerPasse < 0.001)
    return "Profondeur de passe non définie" + Case(vek::CaseChamp(2));
  if (Parmi(t, {15, 16, 25, 100})) {
    if (op.GardeAccoste <= 0 && op.Accostage < 2) return "La garde d'accostage doit être > 0" + Case(vek::CaseAccostage('A'));
    if (op.GardeDegage <= 0 && op.Accostage < 2) return "La garde de dégagement doit être > 0" + Case(vek::CaseAccostage('D'));
  }
  if (t == 12 && op.GardeAccoste <= 0 && op.Accostage == 0) return "La garde d'accostage doit être > 0" + Case(vek::CaseAccostage('A'));
  if (t > 40 && (u == 4 || u == 5) && op.GardeAccoste <= 0 && (op.Accostage == 1 || op.Accostage == 3))
    return "La garde d'accostage doit être > 0" + Case(vek::CaseAccostage('A'));
  if (Parmi(t, {15, 16, 25}) && op.SurepXY == 0) {
    rayonFinition = d / 2;
    coteFinition = op.Deport;
  }
  if (t == 23 && g.Count() >= 2 && g(2) == 4) {
    vektrajet::ClassGeom cg;
    for (long i = 1; i <= g.Count(); ++i) cg.Add(g(i));
    const double e = cg.EstRainure();
    if (e > 1) {
      const double w = (e - std::trunc(e)) * 1000;
      if (1e-6 < w && w + 1e-6 < d)
        return "Le diamètre de l'outil doit être < largeur de la rainure = " + rt::CStr(std::trunc(w * 1000) / 1000);
    }
  }
  if ((t == 72 || t == 73) && g.Count() >= 8 && d < g(8) * 2000)
    return "Le diamètre de l'outil doit être > diamètre du bossage";
  if (t >= 40 && t <= 49) {
    int n = 0;
    double r = 0;
    for (long i = 1; i + 7 <= g.Count() && n < op.NumCyl; i += 8) {
      if (g(i) == 2) {
        ++n;
        r = g(i + 5);
      }
    }
    if (op.NumCyl == 0) r = 0;
    if (r > 0 && r * 2000 + 1e-6 < d &&
        !Question(op.NomOper + "\r\nLE DIAMETRE DE L'OUTIL EST > DIAMETRE DU TROU\r\nAcceptez-vous cet outil ?"))
      return "-";
  }
  return "";
}

// Where a turning value is typed: its field's number and caption (the caption follows the type,
// its sub-kind and whether the stock is known), or the box's letter or caption.
std::string CaseTour(int t, int sousType, bool brut, int i) { return Case(vek::CaseChampTour(t, sousType, brut, i)); }
std::string CaseLettre(char lettre, const char* legende) {
  return Case(std::string("case ") + lettre + " « " + legende + " » de l'onglet OPERATION");
}

std::string VerifTournage(LigneVerif& l, const rt::ValueCollection& g, double diamBrut, double& rayonFinition,
                          int& coteFinition) {
  ModeleOperation& op = *l.op;
  const int t = op.Typoper;
  const double K = g.Count() >= 3 ? g(3) : 0;
  // Without a profile the turning control shows its first sub-kind (0), whose boxes are the
  // diameter, length and approach radius the checks below ask for.
  const int sousType = K == 0 ? 0 : 1;
  const bool brut = diamBrut > 0;
  const auto caseTour = [&](int i) { return CaseTour(t, sousType, brut, i); };
  if (Parmi(t, {101, 102, 110, 112, 121}) && op.Passe <= 0)
    return "La profondeur de passe doit être > 0" + caseTour(2);
  // Turning programs feed per turn: a cutting operation without its feed would be coded at
  // the smallest feed the control takes. Threads and taps feed by their pitch, the bar stop
  // does not cut.
  if (t != 100 && t != 130 && t != 180 && !(op.Fz > 0))
    return "L'avance doit être > 0" + Case("case « fz mm/dent » de l'onglet TECHNOLOGIE");
  switch (t) {
    case 101:
      if (op.GardeAccoste <= 0) return "La surépaisseur radiale totale doit être > 0" + caseTour(0);
      if (op.DerPasse <= 0 && K == 0) return "Le diamètre à charioter doit être > 0" + caseTour(3);
      if (op.Profondeur <= 0 && K == 0) return "La longueur à charioter doit être > 0" + caseTour(7);
      break;
    case 102:
      if (op.GardeDegage <= 0) return "La surépaisseur axiale totale doit être > 0" + caseTour(1);
      if (op.GardeAccoste <= 0 && K == 0) return "Le rayon de début de dressage doit être > 0" + caseTour(0);
      break;
    case 103:
      if (op.GardeAccoste <= 0 && diamBrut == 0) return "Le rayon de début de tronçonnage doit être > 0" + caseTour(0);
      break;
    case 104:
      if (!l.outil) rt::Raise(rt::errObjectNotSet);
      if (op.Diam + 1e-6 < l.outil->diam2)
        return "Le diamètre de centrage doit être > " + corvane::FormatNombre(l.outil->diam2) + caseTour(3);
      if (l.outil->Diametre + 1e-6 < op.Diam)
        return "Le diamètre de centrage doit être <= " + corvane::FormatNombre(l.outil->Diametre) + caseTour(3);
      break;
    case 105:
      if (l.OutDiam + 1e-6 < op.Diam)
        return "Le diamètre de pointage doit être <= " + corvane::FormatNombre(l.OutDiam) + caseTour(3);
      break;
    case 110:
      if (op.GardeAccoste <= 0 || op.GardeDegage <= 0) {
        std::string cases;
        if (op.GardeAccoste <= 0) cases = vek::CaseChampTour(t, sousType, brut, 0);
        if (op.GardeDegage <= 0) cases += (cases.empty() ? "" : ", ") + vek::CaseChampTour(t, sousType, brut, 1);
        return "Les gardes axiales et radiales doivent être > 0" + Case(cases);
      }
      break;
    case 111:
    case 123:
      rayonFinition = l.OutRbec;
      coteFinition = (K == 101 || K == 104) ? -1 : 1;
      if (op.TypeEbauche == 1) coteFinition = -coteFinition;
      break;
    case 130:
      if (op.Profondeur <= 0) return "La longueur du filetage doit être > 0" + caseTour(4);
      if (op.GardeAccoste <= 0) {
        std::string texte = "La garde d'accostage doit être > 0" + caseTour(0);
        // A diameter that no thread of the table covers gets no pitch, and so none of the values
        // the dialog takes from the pitch (the clearances, the depth): the user is told why, and
        // what to give, under the check's own message.
        if (op.Pas <= 0) {
          const std::string diametre =
              g.Count() >= 10 && g(10) > 0 ? "le Ø" + corvane::FormatNombre(g(10) * 2000) : "ce diamètre";
          texte += "\r\nAucun filet de la table ne couvre " + diametre +
                   " : aucun pas n'est proposé, ni les gardes et la profondeur qui en découlent\r\nDonner le pas du "
                   "filet (case P « " + vek::kLegendePas +
                   " »), la garde radiale (case 0), la garde axiale (case 1) et la profondeur du filet (case 2) de "
                   "l'onglet OPERATION, ou ne pas fileter ce diamètre";
        }
        return texte;
      }
      if (op.GardeDegage <= 0) return "La garde de dégagement doit être > 0" + caseTour(1);
      if (op.ProfFilet <= 0) return "La profondeur du filet doit être > 0" + caseTour(2);
      if (op.Pas <= 0) return "Le pas du filet doit être > 0" + CaseLettre('P', vek::kLegendePas);
      if (op.NbPasse <= 0)
        return "Le nombre de passes doit être > 0" +
               Case(std::string("case « ") + vek::kLegendeNbPasses + " » des Détails Filetage de l'onglet OPERATION");
      if (op.UsineGorge <= 0) op.UsineGorge = 1;
      break;
    case 180:
      if (op.Profondeur <= 0) return "La longueur du taraudage doit être > 0" + caseTour(4);
      break;
    default:
      break;
  }
  return "";
}

}  // namespace

std::string VerifOperations(std::vector<LigneVerif>& lignes, const rt::ValueCollection& g,
                            const std::string& typePhase, double hauteurOrigine, double diamBrut) {
  try {
    double rayonFinition = 0;
    int coteFinition = 0;
    for (LigneVerif& l : lignes) {
      ModeleOperation& op = *l.op;
      if (g.Count() > 8) {
        double z = g(12) * 1000 - hauteurOrigine;
        if (g(3) < 6) z += g(13) * 1000;
        if (op.Approche == 0 && op.GardeZ + z - 1e-6 > op.Zsecu)
          return op.NomOper + "\r\nZ sécurité doit être > Z approche" +
                 (typePhase == "F" ? Case(vek::CaseChamp(0) + ", " + vek::CaseChamp(1)) : std::string());
      }
      std::string refus;
      if (typePhase == "F") refus = VerifFraisage(l, g, rayonFinition, coteFinition);
      else if (typePhase == "T") refus = VerifTournage(l, g, diamBrut, rayonFinition, coteFinition);
      if (refus == "-") return "CHANGER L'OUTIL";
      if (!refus.empty()) return op.NomOper + "\r\n" + refus;
    }
    if (rayonFinition <= 0) return "";
    const double rm = (rayonFinition - 0.0001) / 1000;
    int count = 0;
    bool examine = false;
    for (long i = 1; i + 7 <= g.Count(); i += 8) {
      const double type = g(i);
      if (type == -2) {
        const double k = g(i + 2);
        examine = k < 5 || (k > 100 && k < 105);
        continue;
      }
      if (!examine || type * coteFinition != 1) continue;
      const double a = g(i + 1) - g(i + 5);
      const double b = typePhase == "F" ? g(i + 2) - g(i + 6) : g(i + 3) - g(i + 7);
      if (rm - 1e-6 > std::sqrt(a * a + b * b)) ++count;
    }
    if (count == 0) return "";
    std::string q = count == 1 ? "1 RAYON INTERNE DE LA GEOMETRIE EST < AU RAYON DE L'OUTIL DE FINITION"
                               : std::to_string(count) +
                                     " RAYONS INTERNES DE LA GEOMETRIE SONT < AU RAYON DE L'OUTIL DE FINITION";
    return Question(q + "\r\nAcceptez-vous cet outil ?") ? "" : "CHANGER L'OUTIL DE FINITION";
  } catch (const std::exception& e) {
    return "Vérification des opérations\r\n" + corvane::DescriptionErreur(e);
  }
}

}  // namespace oper
