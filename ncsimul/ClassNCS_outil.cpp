// The tool library: one entry per tool, appended to a copy of the prototype library.
#include <cmath>
#include <optional>

#include "model/modele.h"
#include "ncsimul/ClassNCS.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"

namespace simbridge {

namespace {

// Writes the tool library of the job, one call of EcrireOutil per tool. The first call opens the
// library and copies the prototype into it; the writer then stays open in the shared ModuleNCS
// until FermerOutils closes it. For each tool, Classer turns family, sub-family and insert type
// into an element type with its dimensions, and EcrireOutil turns these into lines that are
// written together at the end. A failure shows an error box, drops the open library and returns
// false, on which the caller gives up the job.
bool Dans(const std::string& s, std::initializer_list<const char*> liste) {
  for (const char* x : liste)
    if (s == x) return true;
  return false;
}

// Rounds to three decimals and trims the zeros: 12.3456 gives "12.346" and 5.0 gives "5".
std::string T(double v) { return TexteNombre(v); }

// Tool-tip number of a turning orientation code; 0 outside the table.
int NumeroPointe(int code) {
  // The result is the row number plus one: code 20 stands in the third row and gives 3. The zeros
  // only pad the short rows, hence the test c != 0, without which code 0 would match the padding.
  static const int table[8][4] = {{13, 18, 23, 27}, {12, 17, 22, 25}, {10, 15, 20, 26}, {11, 16, 21, 28},
                                  {36, 41, 43, 0},  {32, 45, 47, 0},  {35, 40, 42, 0},  {30, 46, 48, 0}};
  for (int i = 0; i < 8; ++i)
    for (int c : table[i])
      if (c != 0 && c == code) return i + 1;
  return 0;
}

// What the classification gives for one tool.
struct Genre {
  // K names the element and selects the lines written for it, C is the tolerance class and N the
  // number of sides, as text. C left empty means that the sub-family was not recognised.
  std::string K, C, N;
  // Angle, radii, thickness and orientation. A field that the classification does not set stays 0
  // and is written so if the element type needs it.
  double A = 0, R = 0, R1 = 0, Rb = 0, E = 0, O = 0;
};

// Milling element names depend on the version, turning names do not. The insert part works in
// layers: dimensions from the insert type first, then corrections by sub-family, so its order
// matters.
Genre Classer(const ModeleOutil& o, bool v8, const std::string& typePhase) {
  Genre g;
  const std::string& fam = o.FamilOutil;
  const std::string& sf = o.SousFamilOutil;
  const char* standard = v8 ? "FRAISE_STANDARD" : "standard";
  const char* foret = v8 ? "FRAISE_FORET" : "foret";
  const char* taraud = v8 ? "FRAISE_TARAUD" : "taraud";
  const char* chanfrein = v8 ? "FRAISE_CHANFREIN" : "chanfrein";
  const char* trois = v8 ? "FRAISE_3T" : "fraise 3t";
  const char* cao = v8 ? "FRAISE_CAO_2D" : "CAO 2D";
  const char* plaquette = v8 ? "FRAISE_PLAQUETTE" : "plaquette";
  // Half the point angle, or 90 when no angle is given: 118 gives 59 and 0 gives 90.
  const auto demiPointe = [&] { g.A = o.AnglePointe / 2 == 0 ? 90 : o.AnglePointe / 2; };
  if (fam == "TE" || fam == "TI") {
    const double D = o.DimPlaquette;
    const std::string& S = o.TypePlaquette;
    g.R = D;
    // Thickness follows from the insert size by steps. Upper bounds are excluded: a "C" insert of
    // size 12 is not below 12, falls in the next step and gets 4.76. The insert types W, V and T
    // are tested before the sub-family, so they win over the rule for "G".
    if (S == "W") g.E = D < 4 ? 1.59 : D < 10 ? 4.76 : 6.35;
    else if (!S.empty() && S[0] == 'V') g.E = D < 15 ? 3.18 : 4.76;
    else if (S == "T") g.E = D < 7 ? 1.98 : D < 11 ? 2.38 : D < 20 ? 3.18 : 4.76;
    else if (!sf.empty() && sf[0] == 'G') g.E = D * 1.5;
    else g.E = D < 8 ? 2.38 : D < 9 ? 3.18 : D < 12 ? 3.97 : D < 15 ? 4.76 : D < 22 ? 6.35 : D < 28 ? 7.94 : 9.32;
    // The sign carries the direction: a tool turning the other way has a negative thickness.
    if (o.SensRot == -1) g.E = -g.E;
    g.C = "2";
    struct Ligne {
      const char* type;
      const char* K;
      const char* N;
      double A, R1;
    };
    static const Ligne table[] = {
        {"T", "tour N Cotes", "3", 60, 0},    {"S", "tour N Cotes", "4", 90, 0},   {"P", "tour N Cotes", "5", 72, 0},
        {"H", "tour N Cotes", "6", 120, 0},   {"O", "tour N Cotes", "8", 135, 0},  {"M", "tour losange", "", 86, 0},
        {"C", "tour losange", "", 80, 0},     {"W", "tour losange", "", 80, 0},    {"D", "tour losange", "", 55, 0},
        {"E", "tour losange", "", 75, 0},     {"V", "tour losange", "", 35, 0},    {"V2", "tour losange", "", 35, 0},
        {"A", "tour parallelo", "", 85, 0.6}, {"B", "tour parallelo", "", 82, 0.6}, {"K", "tour parallelo", "", 55, 0.7},
        {"L", "tour parallelo", "", 90, 0.6}, {"R", "tour Rond", "", 0, 0}};
    // An insert type that is not in the table leaves K empty unless the sub-family sets it below.
    // R1 is a share of the size: type "A" of size 10 gives 6.
    for (const auto& l : table)
      if (S == l.type) {
        g.K = l.K;
        g.N = l.N;
        g.A = l.A;
        g.R1 = D * l.R1;
      }
    // The sub-family overrides what the table gave, so this chain must stay after the lookup.
    if (sf == "DR") {
      g.O = o.Kr - 90;
    } else if (sf == "FI") {
      g.K = "tour N Cotes";
      g.N = "3";
      // The orientation depends on both the family, TE or TI, and the version: TE gives -30 for
      // NCSimul 8 and 60 for NCSimul 2000.
      g.O = fam == "TE" ? (v8 ? -30 : 60) : (v8 ? 150 : 240);
      g.R = 2 * o.Fz;
    } else if (sf == "BUTE") {
      g.K = "tour foret";
      g.C = "2";
      g.A = 90;
    } else if (((!sf.empty() && sf[0] == 'G') || sf == "TR") && S != "R") {
      // These inserts become a right-angled parallelogram twice as long as wide: size 3 gives 6 by
      // 3. Round inserts are left out and keep the table's shape.
      g.K = "tour parallelo";
      g.A = 90;
      g.R1 = 2 * D;
      g.O = o.CodeTour == 11 ? 90 : o.CodeTour == 25 ? 270 : o.CodeTour == 27 ? 180 : 0;
    } else if (fam == "TE") {
      // The two versions count the orientation differently. With Kr = 95 and an insert of 80
      // degrees both give 5; with 55 degrees NCSimul 8 still gives 5 and NCSimul 2000 gives 30.
      // The second form needs the angle from the table.
      g.O = v8 ? o.Kr - 90 : 180 - o.Kr - g.A;
    } else {
      g.O = v8 ? 270 - o.Kr : o.Kr + 90;
    }
  } else if (fam == "AL") {
    g.K = standard;
    g.C = "4";
  } else if (fam == "FO") {
    // A drill with code 55 in a turning phase is a turning drill. The same drill elsewhere gets
    // the milling element with its tolerance class.
    if (typePhase == "T" && o.CodeTour == 55) {
      g.K = "tour foret";
      g.C = "2";
      g.A = o.AnglePointe / 2;
      // Sub-family CE takes its radius from the second diameter, the others from the main one.
      g.R = sf == "CE" ? o.diam2 / 2 : o.Diametre / 2;
    } else {
      g.K = foret;
      if (sf == "PO") g.C = "2";
      else if (Dans(sf, {"AC", "AL", "CU", "PL", "34", "CM"})) g.C = "3";
      else if (Dans(sf, {"ETLA", "ETCH", "CE"})) g.C = "4";
      demiPointe();
    }
  } else if (fam == "FM" || fam == "FP") {
    if (typePhase == "T" && o.CodeTour == 55) {
      g.K = "tour foret";
      g.C = "2";
      g.R = o.Diametre / 2;
    } else {
      // The final else catches unlisted sub-families as a standard mill of class 4, so C is never
      // empty in this branch, unlike for drills.
      if (Dans(sf, {"EB", "TRF"})) g.K = standard, g.C = "2", g.Rb = 0;
      else if (Dans(sf, {"RA", "2T", "CY", "SD", "LA"})) g.K = standard, g.C = "4", g.Rb = 0;
      else if (sf == "SPH") g.K = standard, g.C = "3", g.Rb = o.Diametre / 2;
      else if (Dans(sf, {"3T", "GO"})) g.K = trois, g.C = "4";
      else if (Dans(sf, {"S45", "S75", "SDO"})) g.K = chanfrein, g.C = "3";
      else if (Dans(sf, {"CH", "CH1", "CHT"})) g.K = chanfrein, g.C = "4";
      else if (sf == "FO") g.K = cao, g.C = "4";
      else if (sf == "TO") g.K = plaquette, g.C = "4";
      else if (Dans(sf, {"FI1", "FIP"})) g.K = taraud, g.C = "3";
      else g.K = standard, g.C = "4", g.Rb = 0;
      demiPointe();
    }
  } else if (fam == "TA") {
    g.K = taraud;
    g.C = "3";
  } else {
    g.K = standard;
    g.C = "4";
  }
  // A shank narrower than the cutting diameter: a three-side (disc) mill.
  if (g.K == standard && o.Section > 0 && o.Section < o.Diametre) g.K = trois;
  return g;
}

double Longueur(const ModeleOutil& o) {
  // The first length that is filled in wins: total, then tool, then useful length plus 10, so a
  // useful length of 40 alone gives 50.
  return o.LongTotale != 0 ? o.LongTotale : o.LongOutil != 0 ? o.LongOutil : o.LongUtil + 10;
}

}  // namespace

// Expects Version8 and TypePhaseCour to be set, and premier to be true for the first tool of a
// job. On false the library is gone, so the caller must not go on with further tools.
bool ClassNCS::EcrireOutil(const ModeleOutil& o, bool premier, int couleur, const std::shared_ptr<cad::Application>&) {
  ModuleNCS& g = Module();
  try {
    // A first tool always starts a new library, even if a writer is still open. The prototype is
    // copied whole, so the entries follow its content.
    if (premier || !g.Librairie) {
      g.Librairie = std::make_shared<rt::TextWriter>(rt::NativePath(g.RepOutil + g.NomGamme + ".lib"),
                                                     rt::Encoding::Cp1252, true);
      rt::TextReader proto(rt::NativePath(DossierSimBridge() + (Version8 ? "Proto_Outil8.lib" : "Proto_Outil.lib")));
      while (!proto.AtEndOfStream()) g.Librairie->WriteLine(proto.ReadLine());
    }
    // Lines of one entry are gathered first: a tool that fails adds nothing to the library.
    std::vector<std::string> e;
    // Phases "B" and "F" write the milling fields; all other types take the turning ones.
    const bool fraisage = TypePhaseCour == "B" || TypePhaseCour == "F";
    e.push_back("");
    e.push_back("");
    e.push_back("[element general]");
    e.push_back("couleur usinage = " + LireCouleur(couleur));
    if (fraisage) {
      // Takes the first usable length; anything under 0.01 counts as not filled in. With JaugeZ =
      // 0 and LongTotale = 120 the line ends in "0 0 120". Turning tools give their two gauge
      // lengths instead.
      const double L = o.JaugeZ >= 0.01 ? o.JaugeZ : o.LongTotale >= 0.01 ? o.LongTotale : o.LongOutil > 0.01 ? o.LongOutil : o.LongUtil + 10;
      e.push_back("longueur sous broche = 0 0 " + T(L));
    } else {
      e.push_back("longueur sous broche = " + T(o.JaugeX) + " " + T(o.JaugeZ) + " 0");
    }
    e.push_back("Volume de rupture = 0.000000e+000");
    e.push_back("");
    const Genre k = Classer(o, Version8, TypePhaseCour);
    e.push_back("[element outil " + k.K + "]");
    // Phase "F" always uses pot 1. Elsewhere the tool's own pot is kept, with 0 replaced by 1.
    e.push_back(TypePhaseCour == "F" ? "pot = 1" : "pot =" + Plain(o.NumPot == 0 ? 1 : o.NumPot));
    e.push_back("num =" + Plain(o.NumOutil));
    // The maximum feed comes first, then the normal feed, then 20000 when that one is 0. Decimals
    // are cut, not rounded: 1250.7 gives 1250.
    const std::string avance = o.VfMaxi > 0 ? "avance =" + Plain(std::trunc(o.VfMaxi))
                               : o.Vf == 0  ? "avance = 20000"
                                            : "avance =" + Plain(std::trunc(o.Vf));
    e.push_back(avance);
    // The empty class is tested before stoi, which would throw a standard exception with a less
    // useful text. Raising here also leaves the library without a half-written entry.
    if (Version8) {
      // A drill of unknown sub-family has no tolerance class to give.
      if (k.C.empty()) rt::Raise(rt::errTypeMismatch);
      // Classer gives "2", "3" or "4", written as 0, 1 or 2 for NCSimul 8. NCSimul 2000 receives
      // the class unchanged.
      const int c = std::stoi(k.C);
      e.push_back("type_tol =" + Plain(c > 0 ? c - 2 : c));
    } else {
      e.push_back("tolerance = " + k.C + " 1.0");
    }
    e.push_back("reference = " + o.Designation);
    // The tool-tip number is known in turning phases only: an insert of a milling phase has none.
    std::optional<int> I;
    if (!fraisage) I = NumeroPointe(o.CodeTour);
    if (fraisage) {
      e.push_back("longueur totale = " + T(Longueur(o)));
      if (k.K != "plaquette") e.push_back("rayon = " + T(o.Diametre / 2));
    }
    const std::string& K = k.K;
    // One set of lines per element type: the keys written must be those that the type named in the
    // "[element outil ...]" heading expects.
    if (K == "standard") {
      e.push_back("rb = " + T(k.Rb));
    } else if (K == "fraise 3t") {
      e.insert(e.end(), {"rayon inf = 0", "rayon sup = 0", "angle depouille = 0"});
    } else if (K == "foret") {
      e.push_back("angle = " + T(k.A));
    } else if (K == "chanfrein") {
      e.push_back("rmin = " + T(o.diam2 / 2));
      e.push_back("angle = " + T(k.A));
    } else if (K == "taraud") {
      e.push_back("pas = " + T(o.Fz));
    } else if (K == "plaquette") {
      // The nose radius is taken off the tool radius: diameter 50 with a nose of 0.8 gives rp =
      // 24.2. The same value serves for r when no shank section is given.
      e.push_back("rb = " + T(o.RayonBec));
      e.push_back("rp = " + T(o.Diametre / 2 - o.RayonBec));
      e.push_back(o.Section != 0 ? "r = " + T(o.Section / 2) : "r = " + T(o.Diametre / 2 - o.RayonBec));
      e.push_back("h1 = 0");
    } else if (K == "tour N Cotes" || K == "tour losange" || K == "tour parallelo" || K == "tour Rond") {
      e.push_back("epaisseur = " + T(k.E));
      e.push_back("rb = " + T(o.RayonBec));
      e.push_back("orientation = " + T(k.O));
      if (K != "tour N Cotes") e.push_back("m_depouille = 0");
      // A turning insert met in a milling phase stops here. The lines gathered so far are
      // discarded, and the false result makes GammeNCS refuse the job.
      if (!I) rt::Raise(rt::errTypeMismatch);
      e.push_back("itn = " + T(*I));
      e.push_back("vue inverse = 0");
      // The shape decides how the size is written: one radius and a side count, a radius with an
      // angle, two lengths with an angle, or a diameter.
      if (K == "tour N Cotes") {
        e.push_back("rayon = " + T(k.R));
        e.push_back("nb_cotes = " + k.N);
      } else if (K == "tour losange") {
        e.push_back("rayon = " + T(k.R));
        e.push_back("angle = " + T(k.A));
      } else if (K == "tour parallelo") {
        e.push_back("rayon1 = " + T(k.R1));
        e.push_back("rayon2 = " + T(k.R));
        e.push_back("angle = " + T(k.A));
      } else {
        e.push_back("Diametre = " + T(k.R));
      }
    } else if (K == "tour foret") {
      // A turning drill has fixed values here, including itn = 0, so it does not depend on the
      // orientation table.
      e.insert(e.end(), {"epaisseur = 0", "rb = 0", "orientation = -90", "m_depouille = 0", "itn = 0",
                         "vue inverse = 0"});
      e.push_back("long coupe = " + T(o.LongUtil));
      e.push_back("rayon = " + T(k.R));
      e.push_back("angle = " + T(k.A));
      e.push_back("long totale = " + T(Longueur(o)));
    }
    if (fraisage) {
      e.push_back("long coupe = " + T(o.LongUtil));
      const std::string avanceAnnexe = "avance =" + Plain(o.VfMaxi > 0 ? std::trunc(o.VfMaxi) : std::trunc(o.Vf));
      // The holder is written only when its first diameter and length are both filled in. It
      // follows the tool as a separate element and uses the tool's tolerance class.
      if (o.AttacheD1 > 0 && o.AttacheL1 > 0) {
        e.insert(e.end(), {"", "[element attachement cylindrique]", "pot = 0", "num = 0", avanceAnnexe,
                           "tolerance = " + k.C + " 1.0", "reference = " + o.Attachement,
                           "longueur totale = " + T(o.AttacheL2 + o.AdaptL1), "rayon1 = " + T(o.AttacheD1 / 2),
                           "rayon2 = " + T(o.AttacheD2 / 2), "long1 = " + T(o.AttacheL1),
                           "long2 = " + T(o.AttacheL2), o.OptAttache == 2 ? "chanfrein = 1" : "chanfrein = 0"});
      }
      // Tested apart from the holder, so an extension can appear without one. Diameters are halved
      // because the library expects radii.
      if (o.AdaptD1 > 0 && o.AdaptL1 > 0) {
        e.insert(e.end(), {"", "[element rallonge cylindrique]", "pot = 0", "num = 0", avanceAnnexe,
                           "tolerance = " + k.C + " 1.0", "reference = " + o.Adaptateur1,
                           "longueur totale = " + T(o.AttacheL2 + o.AdaptL1), "rayon1 = " + T(o.AdaptD1 / 2),
                           "rayon2 = " + T(o.AdaptD2 / 2), "long1 = " + T(o.AdaptL1), "long2 = " + T(o.AdaptL2),
                           o.OptAdapt == 2 ? "chanfrein = 1" : "chanfrein = 0"});
      }
    }
    // The only place where an entry reaches the library: everything that can reject a tool has
    // been computed by now.
    for (const auto& l : e) g.Librairie->WriteLine(l);
    return true;
  } catch (const std::exception& ex) {
    // A runtime error carries its own Description; for other exceptions what() is shown.
    const auto* r = dynamic_cast<const rt::RuntimeError*>(&ex);
    rt::ErrorBox("Ecrire Outil", r ? r->Description : ex.what());
    g.Librairie.reset();
    return false;
  }
}

// Returns false without a message when no library is open, whether no tool was written or one
// failed. After a success the writer is released, so a second call also returns false.
bool ClassNCS::FermerOutils() {
  ModuleNCS& g = Module();
  if (!g.Librairie) return false;
  try {
    // Closed explicitly, before the release, so that an error in finishing the file reaches the
    // catch below and the caller gets false.
    g.Librairie->Close();
    g.Librairie.reset();
    return true;
  } catch (const std::exception& ex) {
    const auto* r = dynamic_cast<const rt::RuntimeError*>(&ex);
    rt::ErrorBox("Ecrire Outil", r ? r->Description : ex.what());
    g.Librairie.reset();
    return false;
  }
}

}  // namespace simbridge
