// Tool component insertion: the part that stands for a tool, inserted into the active assembly
// and sized or configured from the tool's values.
#include <cctype>
#include <cmath>
#include <filesystem>
#include <unistd.h>

#include "cad/cad.h"
#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "runtime/settings.h"

namespace corvane {

namespace {

constexpr double kPi = 3.14159265358979;

std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool OneOf(int v, std::initializer_list<int> list) {
  for (int x : list)
    if (x == v) return true;
  return false;
}

// A name taken from the tool that would leave the parts folder.
bool LeavesFolder(const std::string& name) {
  return name.find('\\') != std::string::npos || name.find('/') != std::string::npos ||
         name.find("..") != std::string::npos;
}

std::string PartPath(const std::string& base) { return DirInstall + "VEKOutil\\Part\\" + base + ".sldprt"; }

// The generic cutter parts are resized for every tool. Each assembly works on its own copy,
// beside it (in the user's folder while the assembly has never been saved), taken from the
// installation the first time: the installation folder stays read-only, and neither two users
// nor two assemblies resize the same file. The installed path when the copy cannot be made
// (the message that follows names it).
std::string CopieDeTravail(const cad::ModelDoc& doc, const std::string& base) {
  const std::string installe = PartPath(base);
  const std::string chemin = doc.GetPathName();
  std::error_code ec;
  const std::filesystem::path dossier = chemin.empty()
                                            ? std::filesystem::path(rt::UserFolder())
                                            : std::filesystem::absolute(rt::NativePath(chemin), ec).parent_path();
  const std::filesystem::path copie = dossier / (base + ".sldprt");
  // A copy made earlier is reused as it stands, with the sizes last saved in it; the installed
  // part is not copied over it.
  if (FichierExiste(copie.string(), 0) == 1) return copie.string();
  if (FichierExiste(installe, 0) != 1) return installe;
  std::filesystem::create_directories(dossier, ec);
  // Copied under a temporary name, then renamed: never half a part beside the assembly.
  const std::filesystem::path tmp = dossier / (base + ".sldprt.tmp" + std::to_string(::getpid()));
  // The process number in the name keeps two running sessions from writing the same temporary
  // file. A folder that could not be created needs no test of its own, since this copy then fails
  // and sets ec again.
  std::filesystem::copy_file(rt::NativePath(installe), tmp, std::filesystem::copy_options::overwrite_existing, ec);
  if (!ec) {
    // The copy is the user's file: writable whatever the installation's permissions.
    std::filesystem::permissions(tmp, std::filesystem::perms::owner_write, std::filesystem::perm_options::add, ec);
    // The temporary file lies in the target folder, so the rename stays on one file system and
    // puts the whole part in place in one step.
    std::filesystem::rename(tmp, copie, ec);
  }
  if (ec) {
    std::filesystem::remove(tmp, ec);
    return installe;
  }
  return copie.string();
}

std::string Fichier(const std::string& path) {
  // The path as this system writes it, so the user can look for the file.
  rt::MsgBox("FICHIER OUTIL NON TROUVE\r\n" + rt::NativePath(path).string(), rt::vbExclamation, "AVERTISSEMENT ARDEL");
  return "";
}

// Rotation part of the insertion transform by position code; codes the table does not list
// keep the part as drawn.
std::vector<double> RotationPosition(int pos) {
  // The nine values are row by row, and each listed matrix is a pure rotation (determinant +1), so
  // no code mirrors the part. Code 11, for example, is half a turn about X and code 12 half a turn
  // about Z. Code 55, which InsereOutil gives to a tool without a position, falls through to the
  // identity.
  if (OneOf(pos, {11, 27, 47})) return {1, 0, 0, 0, -1, 0, 0, 0, -1};
  if (OneOf(pos, {12, 26, 46})) return {-1, 0, 0, 0, -1, 0, 0, 0, 1};
  if (OneOf(pos, {13, 28, 32, 48})) return {-1, 0, 0, 0, 1, 0, 0, 0, -1};
  if (OneOf(pos, {15, 21, 41})) return {0, 0, 1, 0, -1, 0, 1, 0, 0};
  if (OneOf(pos, {16, 17, 23, 35, 36, 40, 43, 50, 52})) return {0, 0, 1, 0, 1, 0, -1, 0, 0};
  if (OneOf(pos, {18, 22, 42})) return {0, 0, -1, 0, -1, 0, -1, 0, 0};
  return {1, 0, 0, 0, 1, 0, 0, 0, 1};
}

// The instance number of a component named base, "-", digits; -1 for any other name.
long Instance(const std::string& name, const std::string& base) {
  // The dash must come right after base and be followed by at least one digit: "VEKoutilF1-3"
  // gives 3 for "VEKoutilF1", while "Plaquette_CR-1" does not match "Plaquette_C".
  if (name.size() < base.size() + 2 || name.compare(0, base.size(), base) != 0 || name[base.size()] != '-')
    return -1;
  long n = 0;
  for (size_t i = base.size() + 1; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
    // Tested before the multiplication: past this line n is at most 100000000, so the next value
    // is at most 1000000009 and fits a 32-bit long.
    if (n > 100000000) return -1;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

struct Selected {
  std::shared_ptr<cad::ModelDoc> doc;
  std::shared_ptr<cad::Component> comp;
  std::shared_ptr<cad::ModelDoc> part;
};

// The component selected by name in the active assembly, and its part.
Selected SelectComponent(const std::shared_ptr<cad::Application>& app, const std::string& nom) {
  Selected s;
  s.doc = rt::Obj(app).ActiveDoc();
  auto& doc = rt::Obj(s.doc);
  // The selection name is component@assembly, with NomDocument removing the folder and ".SLDASM".
  // The component is then read back as the first selected object, so this call must come first.
  doc.SelectByID(nom + "@" + NomDocument(doc.GetPathName()), "COMPONENT", 0, 0, 0);
  s.comp = cad::Cast<cad::Component>(rt::Obj(doc.SelectionManager()).GetSelectedObject3(1));
  s.part = rt::Obj(s.comp).GetModelDoc();
  return s;
}

struct Cote {
  const char* name;
  double target;  // mm
};

// Common frame of the three sizing routines: the dimensions that differ by more than 0.01 mm
// are written, and a changed model is rebuilt and saved.
void Dimensionner(const std::shared_ptr<cad::Application>& app, const std::string& nom, double diametre,
                  const std::vector<Cote>& cotes) {
  if (diametre <= 0) return;
  Selected s = SelectComponent(app, nom);
  auto& doc = rt::Obj(s.doc);
  if (s.comp->Visible() == 0) {
    if (rt::Val(app->RevisionNumber()) < 8.4)
      cad::Cast<cad::AssemblyDoc>(s.doc)->ShowComponent();
    else
      cad::Cast<cad::AssemblyDoc>(s.doc)->ShowComponent2();
  }
  if (s.comp->GetSuppression() == 1) s.comp->SetSuppression(2);
  auto& part = rt::Obj(s.part);
  bool changed = false;
  for (const auto& c : cotes) {
    auto dim = part.Parameter(std::string(c.name) + nom);
    // The comparison is in millimetres but Metres takes metres, hence the division by 1000. The
    // tolerance spares a rebuild and a save when the part already has its sizes.
    if (std::fabs(rt::Obj(dim).Value() - c.target) > 0.01) {
      dim->Metres(c.target / 1000);
      changed = true;
    }
  }
  if (changed) {
    part.ForceRebuild();
    part.Save2(true);
  }
  if (auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(s.doc)) a->EditAssembly();
  (void)doc;
}

}  // namespace

// Works out two diameters (P1 and P2, halved for Rayon1 and Rayon2), a length L and a chamfer
// height c, in millimetres. An end mill with D 10 and its other values 0 gets L 15, P2 10 and c
// 0.01. An error is shown here and goes no further, so InsereOutil still returns the name of the
// component it inserted.
void ParamFraise(const std::shared_ptr<cad::Application>& app, const std::string& nom, const std::string& famil,
                 const std::string& sousFamil, double D, double d2, double L, double A) {
  try {
    double P1 = D, P2 = d2;
    if (L <= 0) L = 1.5 * D;
    if (famil == "FO") {
      // The tip diameter is almost zero, which makes the end a point. With D 10 and A 118, h is 31
      // degrees and c comes to about 3.0.
      P1 = 0.004;
      P2 = D;
    }
    if (sousFamil == "CH1" || sousFamil == "CH" || sousFamil == "CHT" || famil == "AL") {
      P1 = d2;
      P2 = D;
    }
    if (P2 == 0) {
      if (sousFamil == "S45") {
        P2 = 2 * L + P1;
        // The extra 0.002 keeps L above the chamfer height: with D 20, L 5 and A 90, P2 is 30, c
        // is 5 and L is 5.002.
        L += 0.002;
      } else if (sousFamil == "S75") {
        P2 = rt::Div(2 * L, std::tan(75 * kPi / 180)) + P1;
        L += 0.002;
      } else if (sousFamil == "SDO") {
        P2 = L / 2.414 + P1;
      }
    }
    if (A == 0) A = 180;
    const double h = (180 - A) * kPi / 360;
    if (P2 == 0 && A == 180) P2 = P1;
    if (P2 == 0) {
      // An unset second diameter follows from the point angle, so that the cone takes the whole
      // length: D 10, L 5 and A 90 give P2 20 and c 5.
      P2 = rt::Div(2 * L, std::tan(h)) + P1;
      L += 0.002;
    }
    double c = std::fabs((P2 - P1) * std::tan(h) / 2);
    if (c == 0) c = 0.01;
    if (L <= c) L = c + 0.002;
    Dimensionner(app, nom, D,
                 {{"Rayon1@Esquisse1@", P1 / 2}, {"Longueur@Esquisse1@", L}, {"Rayon2@Esquisse1@", P2 / 2},
                  {"Chanfrein@Esquisse1@", c}});
  } catch (const std::exception&) {
    rt::ErrorBox("Paramétrage de l'outil fraise", rt::CurrentError().Description);
  }
}

void ParamFraiseSpherique(const std::shared_ptr<cad::Application>& app, const std::string& nom,
                          const std::string& sousFamil, double D, double R, double L) {
  try {
    if (L <= 0) L = 1.5 * D;
    if (R + 0.01 > L) L = R + 0.01;
    if (R == 0) R = 0.01;
    // The radius stays 0.01 below half the diameter; a SPH tool with D 10 gets 4.99 whatever its
    // own R.
    if (R > D / 2 - 0.01 || sousFamil == "SPH") R = D / 2 - 0.01;
    Dimensionner(app, nom, D, {{"Rayon1@Esquisse1@", D / 2}, {"Longueur@Esquisse1@", L}, {"Rayon2@Esquisse1@", R}});
  } catch (const std::exception&) {
    rt::ErrorBox("Paramétrage de l'outil fraise sphérique", rt::CurrentError().Description);
  }
}

void ParamForetCentrer(const std::shared_ptr<cad::Application>& app, const std::string& nom, double D, double d2,
                       double L) {
  try {
    if (L <= 0) L = D;
    if (d2 == 0) d2 = 1.0;
    // Diametre and Diam2 receive half of the diameters, whatever their names suggest. With D 6 and
    // the other values 0, they get 3 and 0.5, Longueur gets 6 and LongCorps 12.
    Dimensionner(app, nom, D,
                 {{"Diametre@Esquisse1@", D / 2}, {"Diam2@Esquisse1@", d2 / 2}, {"Longueur@Esquisse1@", L},
                  {"LongCorps@Esquisse1@", 2 * D}});
  } catch (const std::exception& e) {
    rt::ErrorBox("Paramétrage du foret à centrer", DescriptionErreur(e));
  }
}

void ConfigOutil(const std::shared_ptr<cad::Application>& app, const std::string& nom, const std::string& config) {
  try {
    Selected s = SelectComponent(app, nom);
    auto& part = rt::Obj(s.part);
    if (rt::Obj(part.GetActiveConfiguration()).Name() == config) return;
    if (s.comp->GetSuppression() == 1) s.comp->SetSuppression(2);
    // When the configuration cannot be shown and the call returns false, there is neither a
    // rebuild nor a message.
    if (part.ShowConfiguration2(config)) s.doc->EditRebuild();
  } catch (const std::exception& e) {
    rt::ErrorBox("CONFIGURATION DE L'OUTIL", DescriptionErreur(e));
  }
}

// Tries the tool's own part file first, then a generic cutter for codes above 49 or an insert part
// for the others. The base name chosen there decides the turn, the instance searched for and the
// sizing. A failure after AddComponents returns "" but does not take the component out again.
std::string InsereOutil(const std::shared_ptr<cad::Application>& app, const ModeleOutil& outil) {
  try {
    const std::string fich = outil.FichOutil;
    const std::string plaquette = outil.TypePlaquette;
    const int sensRot = outil.SensRot;
    int position = outil.CodeTour;
    const int broche = outil.Numbroche;
    const std::string famil = outil.FamilOutil;
    const std::string sousFamil = outil.SousFamilOutil;
    double scale = 1.0;
    bool grooving = false;
    auto docRef = rt::Obj(app).ActiveDoc();
    auto asmDoc = cad::Cast<cad::AssemblyDoc>(docRef);
    auto& doc = rt::Obj(asmDoc);

    std::string suffix;
    if (sousFamil == "BUTE") {
      // Code 55 is above 49, so the tool gets no hand suffix and can fall back on a generic
      // cutter.
      position = 55;
    } else if (position == 0) {
      position = 55;
    }
    if (position <= 49) {
      suffix = "R";
      // Broche 2 reverses the hand: at code 11, a SensRot of -1 gives "L" on broche 1 and "R" on
      // broche 2. A SensRot of 0 keeps "R".
      const int sign = sensRot * (broche == 2 ? -1 : 1);
      if ((OneOf(position, {11, 12, 15, 18, 21, 22, 26, 27, 41, 42, 46, 47}) && sign == -1) ||
          (OneOf(position, {10, 13, 16, 17, 20, 23, 25, 28, 30, 32, 35, 36, 40, 43, 45, 48}) && sign == 1))
        suffix = "L";
    }

    std::string path = PartPath(fich + suffix);
    if (LeavesFolder(fich)) return Fichier(path);
    std::string base;
    if (FichierExiste(path, 1) == 1) {
      base = fich + suffix;
    } else if (position > 49) {
      base = (sousFamil == "SPH" || sousFamil == "TO") ? "VEKoutilF2"
             : (famil == "FO" && sousFamil == "CE")   ? "VEKoutilF3"
                                                      : "VEKoutilF1";
      // A generic cutter already in the assembly is reused. The first ten characters, the length
      // of base, are compared without regard to case, and the feature's full name is returned at
      // once, so the sizing at the end does not run.
      for (auto f = doc.FirstFeature(); f; f = f->GetNextFeature()) {
        if (f->GetTypeName() == "Reference" && Upper(f->Name().substr(0, 10)) == Upper(base)) return f->Name();
      }
      path = CopieDeTravail(doc, base);
    } else {
      if (famil == "TI") suffix = suffix == "L" ? "R" : "L";
      if (LeavesFolder(plaquette)) return Fichier(PartPath("Plaquette_" + plaquette + suffix));
      if (sousFamil.substr(0, 1) == "G" || sousFamil == "TR") {
        grooving = true;
        base = "Plaquette_G" + plaquette + suffix;
        if (FichierExiste(PartPath(base), 1) != 1) base = "Plaquette_GR" + suffix;
        // The shift affects only the rotation, since the suffix was settled from the tool's own
        // code: 10 becomes 15, 20 becomes 26 and 22 becomes 25.
        if (sousFamil == "GA") {
          if (position >= 10 && position <= 13) position += 5;
          else if (position == 20 || position == 21) position += 6;
          else if (position == 22 || position == 23) position += 3;
        }
      } else {
        std::string designation = plaquette;
        if (designation == "V2") designation = "V";
        if (sousFamil == "FI") designation = "F";
        if (designation == "R" && sousFamil == "PR") designation = "RN";
        base = "Plaquette_" + designation + suffix;
      }
      // The insert's size becomes the scale factor of the transform, where the generic cutters
      // have their dimensions rewritten instead.
      scale = outil.DimPlaquette;
      path = PartPath(base);
    }
    if (FichierExiste(path, 1) != 1) return Fichier(path);

    // Insertion transform: 0.2 m along X and Z, turned by the position code.
    std::vector<double> T(16, 0.0);
    const auto rot = RotationPosition(position);
    for (int i = 0; i < 9; ++i) T[i] = rot[i];
    T[9] = 0.2;
    T[11] = 0.2;
    T[12] = scale;
    // The test is on the file name, so a tool's own file whose name starts with "Plaquette" is
    // turned as well.
    if (Upper(base.substr(0, 9)) == "PLAQUETTE") {
      double angle = 0;
      if (sousFamil == "DR") {
        const std::string p = plaquette.substr(0, 1);
        const double shape = p == "C" ? 80 : p == "S" ? 90 : p == "T" ? 60 : p == "D" ? 55 : p == "K" ? 55
                             : p == "W" ? 80 : p == "B" ? 100 : 0;
        // With Kr 90 and a T insert the angle is 90 - 270 + 60 = -120 degrees; an unlisted letter
        // adds 0.
        angle = outil.Kr - 270 + shape;
      } else if (sousFamil == "GA") {
        angle = -90;
      } else if (sousFamil == "FI") {
        angle = -90;
        T[12] = 1.0;
      } else if (grooving) {
        angle = 0;
      } else {
        angle = -outil.Kr;
      }
      std::vector<double> m(T.begin(), T.begin() + 9);
      if (angle != 0) {
        const double a = angle * kPi / 180;
        const std::vector<double> R{std::cos(a), 0, -std::sin(a), 0, 1, 0, std::sin(a), 0, std::cos(a)};
        // The turn about Y multiplies on the left and the half turn below on the right. Matrix
        // products do not commute, so changing sides would turn the insert about other axes.
        m = ProduitMatrices(R, m);
      }
      // An inner tool's insert is drawn for the outside: half a turn about Z, whatever its
      // turn about Y (a grooving insert has none).
      if (famil == "TI") m = ProduitMatrices(m, {-1, 0, 0, 0, -1, 0, 0, 0, 1});
      for (int i = 0; i < 9; ++i) T[i] = m[i];
    }

    const bool generic = base == "VEKoutilF1" || base == "VEKoutilF2" || base == "VEKoutilF3";
    auto root = rt::Obj(doc.GetActiveConfiguration()).GetRootComponent();
    bool present = false;
    if (generic)
      for (const auto& c : rt::Obj(root).GetChildren())
        if (c->Name() == base + "-1") present = true;
    if (!present) doc.AddComponents({path}, T);
    long last = -1;
    // The highest instance number is taken as the component just added: with "-1" and "-2"
    // present, last is 2.
    for (const auto& c : root->GetChildren()) last = std::max(last, Instance(c->Name(), base));
    const std::string name = base + "-" + (last >= 0 ? std::to_string(last) : std::string(present ? "-1" : ""));

    // Inserts already have their size from the scale, so only generic cutters and the own files of
    // TE and TI tools are adjusted here. For the latter the configuration name joins two numbers:
    // a Section of 20 and a DimPlaquette of 12.5 give "20-12.5".
    if (base == "VEKoutilF1")
      ParamFraise(app, name, famil, sousFamil, outil.Diametre, outil.diam2, outil.LongUtil, outil.AnglePointe);
    else if (base == "VEKoutilF2")
      ParamFraiseSpherique(app, name, sousFamil, outil.Diametre, outil.RayonBec, outil.LongUtil);
    else if (base == "VEKoutilF3")
      ParamForetCentrer(app, name, outil.Diametre, outil.diam2, outil.LongUtil);
    else if (Upper(base.substr(0, 9)) != "PLAQUETTE" && (famil == "TE" || famil == "TI"))
      ConfigOutil(app, name, FormatNombre(outil.Section) + "-" + FormatNombre(outil.DimPlaquette));
    return name;
  } catch (const std::exception& e) {
    rt::ErrorBox("INSERTION DE L'OUTIL", DescriptionErreur(e));
    return "";
  }
}

}  // namespace corvane
