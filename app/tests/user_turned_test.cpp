// A pin of a user's own making, turned from a bar: its STEP file taken to a program through
// ardel's scripted session, its faces picked in turn as a person does in the window, and the
// program read block by block against the pin's section worked by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <TopoDS_Shape.hxx>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/ardel_session.h"
#include "app/tests/rs274_check.h"
#include "app/tests/rs274_tour.h"
#include "app/tests/turning_words.h"
#include "app/tests/user_parts.h"
#include "model/modele.h"

namespace fs = std::filesystem;

namespace {

using ardel_session::Blocs;
using ardel_session::Mot;
using ardel_session::Num;

// The pin's section as a polygon (radius, z; mm), its round cut in chords 0.001 mm from it.
std::vector<std::array<double, 2>> Section() {
  std::vector<std::array<double, 2>> poly;
  const auto prof = userparts::PinProfile();
  for (size_t i = 0; i < prof.size(); ++i) {
    if (prof[i][2] != 0 && i > 0) {
      const auto& a = prof[i - 1];
      const double cr = a[0], cz = prof[i][1], rr = prof[i][0] - a[0];
      for (int k = 1; k < 200; ++k) {
        const double t = M_PI / 2 * k / 200;
        poly.push_back({cr + rr * std::sin(t), cz + rr * std::cos(t)});
      }
    }
    poly.push_back({prof[i][0], prof[i][1]});
  }
  return poly;
}

// How deep (mm) the point (radius r, z) lies inside the pin: 0 outside or on it.
double DansLaTige(double r, double z) {
  static const auto poly = Section();
  return ardel_session::DansLaSection(poly, r, z);
}

// A face picked: a point of it (radius, z in mm), the selection dialog's buttons and the
// template chosen in the operation dialog (none: its proposal).
struct Choix {
  double r, z;
  std::vector<std::string> boutons;
  std::string modele;
};

// The session on the pin: its Ø30 names the axis (the coordinate system on the front face), a
// bar Ø30 + 2 × 1, 45 long + 1 on the front face; the faces picked in turn, the phase coded.
std::string Script(const std::vector<Choix>& choix) {
  std::ostringstream s;
  s << "new assembly\n"
       "insert component tige.step\n"
       "name face tige-1 0.015 0 -0.040 Axe\n";
  for (size_t k = 0; k < choix.size(); ++k)
    s << "name face tige-1 " << Num(choix[k].r / 1000) << " 0 " << Num(choix[k].z / 1000) << " F" << k << "\n";
  s << "select face tige-1 Axe\n"
       "dialog optAxe=1 \"cbExtremite=Face d'extrémité (0, 0, 0)\" button bOK\n"
       "insert coordsys\n"
       "save as tige.SLDASM\n"
       "dialog button bPhase_1 button bOK\n"
       "command Gestion des Phases\n"
       "select coordsys G54\n"
       "select component tige-1 append\n"
       "dialog button bOK\n"
       "command Mise en place des composants\n"
       "dialog SSTab1=BRUT listComp1=tige-1 button bBrut_1 tbSurepYm=1 tbSurepZp=1 button bOK\n"
       "command Gestion des Phases\n";
  for (size_t k = 0; k < choix.size(); ++k) {
    s << "select face tige-1 F" << k << "\ndialog";
    for (const auto& b : choix[k].boutons) s << " button " << b;
    s << " button bOK\ndialog" << (choix[k].modele.empty() ? "" : " double \"ListEU=" + choix[k].modele + "\"")
      << " button OK\ncommand Opérations d'usinage\n";
  }
  s << "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\n"
       "command Gestion des Phases\n"
       "save\n";
  return s.str();
}

struct Resultat {
  ardel_session::Fin fin;
  fs::path dir, programme;
};

Resultat Lancer(const std::string& nom, const std::vector<Choix>& choix) {
  Resultat r;
  r.dir = fs::temp_directory_path() / ("user part pin " + nom + " " + std::to_string(getpid()));
  fs::remove_all(r.dir);
  fs::create_directories(r.dir / "config");
  userparts::WriteStep(userparts::Pin(), (r.dir / "tige.step").string());
  r.fin = ardel_session::Lancer(r.dir, Script(choix));
  r.programme = r.dir / "tige_T10.nc";
  return r;
}

// Every move of the program, block by block (X a diameter, Z along the axis, the front face at
// Z0): none inside the part nor below the axis. The cycles' own blocks (G71, G75) are read for
// their ends only. Returns the ends of the feed moves.
std::vector<std::array<double, 2>> SuivreLeProgramme(const fs::path& programme) {
  double x = 1e9, z = 1e9;
  int mode = 0;
  bool connu = false;
  std::vector<std::array<double, 2>> fins;
  std::string op;
  for (const std::string& b : Blocs(programme)) {
    if (b.find("(OPERATION ") != std::string::npos) op = b.substr(b.find("(OPERATION "));
    double v = 0;
    if (b.find(" T") != std::string::npos && Mot(b, 'T', v)) connu = false;
    if (b.find("G71") != std::string::npos || b.find("G75") != std::string::npos ||
        b.find("G76") != std::string::npos)
      continue;
    for (size_t i = b.find('G'); i != std::string::npos; i = b.find('G', i + 1)) {
      if (i > 0 && std::isalpha(static_cast<unsigned char>(b[i - 1]))) continue;
      const int g = std::atoi(b.c_str() + i + 1);
      if (g >= 0 && g <= 3 && std::isdigit(static_cast<unsigned char>(b[i + 1])) &&
          !std::isdigit(static_cast<unsigned char>(b[i + 2])))
        mode = g;
    }
    double xc = x, zc = z;
    const bool mx = Mot(b, 'X', xc), mz = Mot(b, 'Z', zc);
    if (!mx && !mz) continue;
    // A face is faced 1 mm past the axis, so that no pip stands at the centre; no other
    // move goes below it.
    EXPECT_GE(xc, op.find("DRESSAGE") != std::string::npos ? -2 - 1e-9 : -1e-9) << "a move below the axis: " << b;
    if (connu && mode <= 1) {
      const int n = std::max(1, static_cast<int>(std::hypot((xc - x) / 2, zc - z) / 0.05));
      for (int k = 1; k <= n; ++k) {
        const double r = (x + (xc - x) * k / n) / 2, zz = z + (zc - z) * k / n;
        const double p = DansLaTige(r, zz);
        if (p > 0.01) {
          ADD_FAILURE() << op << ": " << (mode == 0 ? "rapid " : "cut ") << p << " mm inside the part at r " << r
                        << " Z" << zz << ": " << b;
          break;
        }
      }
    }
    if (mode != 0) fins.push_back({xc, zc});
    x = xc;
    z = zc;
    connu = true;
  }
  return fins;
}

// Picked in turn, each confirmed as proposed (the groove given the groove's template):
// - the Ø18, widened twice round the loop: the whole outside profile from the front face's
//   round to the back face, the groove included (kind 112): roughed and finished; the finish
//   follows the round (G3 X18 Z-3 about X12 Z-3), the Ø18 to Z-15 and the Ø30 from Z-25;
// - the groove's floor Ø26, widened to its two walls: pocketed by the 2 mm blade keeping 0.2 on
//   the floor and 0.1 on each wall, from Z-32.1 to Z-35 + 0.1 + 2 = Z-32.9 down to
//   Ø26 + 2 × 0.2 = Ø26.4, and finished to Ø26;
// - the front face: faced at Z0 from outside the bar (X34) to 1 mm past the axis.
TEST(Tige, ItsProfileGrooveAndFrontAreTurnedWithoutCuttingThePart) {
  auto r = Lancer("whole", {{9, -9, {"bSBoucle", "bSBoucle"}, ""}, {13, -33.5, {"bSGauche", "bSDroite"}, "Gorge"}, {3, 0, {}, ""}});
  ASSERT_TRUE(r.fin.finie);
  ASSERT_TRUE(r.fin.normale) << r.fin.log;
  ASSERT_EQ(r.fin.code, 0) << r.fin.erreurs << r.fin.log;
  // The roughing's C insert (80°, nose 0.8, Kr 95°) trails its back edge 5° over the axis: it
  // cannot go down the groove's square front wall at Z-32 (that edge would go 1.839 into the
  // Ø30 in front). Its cycle passes over the groove, which the groove's operations cut: coded
  // without a box.
  EXPECT_EQ(r.fin.log.find("box: "), std::string::npos) << r.fin.log;
  auto d = std::make_shared<ModeleDocument>();
  d->Charger((r.dir / "tige.Vek").string());
  const std::vector<std::pair<std::string, int>> entites = {{"ARBRE", 112}, {"GORGE", 112}, {"DRESSAGE", 104}};
  ASSERT_EQ(d->Entites->Count(), static_cast<long>(entites.size()));
  for (long i = 1; i <= d->Entites->Count(); ++i) {
    EXPECT_EQ(d->Entites->Item(i)->NomEU, entites[static_cast<size_t>(i - 1)].first) << i;
    EXPECT_EQ(d->Entites->Item(i)->TypeEU, entites[static_cast<size_t>(i - 1)].second) << i;
  }
  for (const auto& op : *d->Operations) EXPECT_EQ(op->Etat, 0) << op->NomEU << " " << op->NomOper;
  ASSERT_TRUE(fs::exists(r.programme)) << r.fin.log;
  for (const auto& f : turning_words::Check(*d, r.programme, 32)) ADD_FAILURE() << f;
  const auto fins = SuivreLeProgramme(r.programme);
  auto atteint = [&](double x, double z0, double z1) {
    for (const auto& [xf, zf] : fins)
      if (std::fabs(xf - x) < 1e-9 && zf <= z0 + 1e-9 && zf >= z1 - 1e-9) return true;
    return false;
  };
  EXPECT_TRUE(atteint(18, -3, -15)) << "the Ø18 not finished";
  EXPECT_TRUE(atteint(30, -25, -45)) << "the Ø30 not finished";
  EXPECT_TRUE(atteint(26, -32, -35)) << "the groove's floor Ø26 not reached";
  EXPECT_TRUE(atteint(-2, 0, 0)) << "the front face not faced past the axis";
  const std::string texte = ardel_session::Read(r.programme);
  for (const char* b : {"G3 X18 Z-3 I0 K-3", "G75 X26.4 Z-32.9 P1500 Q1600"})
    EXPECT_NE(texte.find(b), std::string::npos) << "no block " << b << ": " << texte;
  // Run through rs274 as a lathe runs it (the cycles' own blocks left out, the roughing's
  // contour run as written): to its end, no point of a motion inside the part.
  if (rs274_check::Available()) {
    {
      std::ofstream f(r.dir / "tour.ngc", std::ios::binary);
      f << rs274_tour::VersLinuxCnc(r.programme);
    }
    rs274_check::WriteToolTable(*d, r.dir / "outils.tbl");
    ASSERT_EQ(rs274_check::Run(r.dir / "tour.ngc", r.dir / "outils.tbl", r.dir, r.dir / "canon.txt", r.dir / "rs274.txt"), 0)
        << ardel_session::Read(r.dir / "rs274.txt");
    EXPECT_NE(ardel_session::Read(r.dir / "canon.txt").find("PROGRAM_END"), std::string::npos);
    int avances = 0, dedans = 0;
    for (const auto& m : rs274_tour::LireCanon(r.dir / "canon.txt")) {
      avances += m.rapide ? 0 : 1;
      for (const auto& [rr, zz] : rs274_tour::Echantillons(m))
        if (const double p = DansLaTige(rr, zz); p > 0.01 && dedans++ < 5)
          ADD_FAILURE() << p << " mm inside the part at r " << rr << " Z" << zz << ": " << m.ligne;
    }
    EXPECT_GT(avances, 20);
  } else if (rs274_check::Required()) {
    ADD_FAILURE() << "rs274 (linuxcnc-uspace) is not installed";
  }
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
}

// A face of the pin picked alone: the box that refuses it (none: a program that cuts nothing
// of the part).
struct Seule {
  const char* nom;
  Choix choix;
  const char* refus;
  // The warning the coding gives (none: no box at all).
  const char* avertissement = "";
  // Blocks the program must hold, as worked by hand.
  std::vector<std::string> blocs = {};
};

const char* const kFaceNonDressee =
    "FACE AVANT NON DRESSEE\r\nFace avant en Z0 non dressée : 1 mm de barre devant elle\r\n";
void PrintTo(const Seule& c, std::ostream* os) { *os << c.nom; }

const char* const kSansModele102 = "Aucune opération n'est définie\r\nEntité reconnue : CYLINDRE EXTERIEUR (type 102)";

const Seule kSeules[] = {
    // The front's round: roughed and finished along it, the bar behind it closing its end; the
    // front face inside it (Ø12) is not faced: said left at the bar's 1 mm.
    {"Arrondi", {8.1213, -0.8787, {}, ""}, "", kFaceNonDressee},
    // The taper alone (Ø18 at Z-15 up to Ø24 at Z-25): its finishing lead-in, run back along the
    // taper until clear of the bar's front face, crossed the Ø18 and the round (3.461 mm deep)
    // and was refused. It comes to the taper's foot along the Ø18, from 2 in front of the bar's
    // face at Z1, its side step of 1 over it (X18 + 2 × 1); the front face inside the round said
    // left at the bar's 1 mm.
    {"Cone", {10.5, -20, {}, ""}, "", kFaceNonDressee, {" G0 X20 Z3\r\n", " G1 X18 F0.1\r\n", " Z-15\r\n"}},
    // The shoulder at Z-25 faced alone with the whole bar standing in front of it.
    {"Epaulement", {13.5, -25, {}, ""},
     "OPERATION DRESSAGE DRESSAGE NON CODEE\r\nDEPLACEMENT RAPIDE DANS LA MATIERE A ENLEVER\r\nBloc : N140 G0 X34"},
    // The Ø30 alone, proposed threaded M30 × 3.5, on the Ø32 bar never turned: the cycle's root
    // Ø25.706 lies (32 - 25.706) / 2 = 3.147 below the bar, less than a pitch, but the bar stands
    // 1 mm over the thread's diameter.
    {"Diametre30", {15, -28, {}, ""},
     "OPERATION FILETAGE FILETAGE NON CODEE\r\nFILETAGE SUR UN DIAMETRE NON TOURNE\r\nBloc : N120 G76 X25.706 Z-33.5 "
     "P2147 Q623 F3.5\r\nProfondeur : 3.147 mm"},
    // A diameter alone, with no template of its kind proposed.
    {"Diametre18", {9, -9, {}, ""}, kSansModele102},
    {"FondGorge", {13, -33.5, {}, ""}, kSansModele102},
    // The front face alone: faced to X-2.
    {"FaceAvant", {3, 0, {}, ""}, ""},
    // The back face: a face of its own kind, with no template.
    {"FaceArriere", {7, -45, {}, ""}, "Aucune opération n'est définie\r\nEntité reconnue : FACE (type 105)"},
};

class SeuleDeLaTige : public ::testing::TestWithParam<Seule> {};

TEST_P(SeuleDeLaTige, PickedAloneItIsTurnedCleanOrRefusedSayingWhy) {
  const Seule& c = GetParam();
  auto r = Lancer(c.nom, {c.choix});
  ASSERT_TRUE(r.fin.finie);
  ASSERT_TRUE(r.fin.normale) << r.fin.log;
  ASSERT_EQ(r.fin.code, 0) << r.fin.erreurs << r.fin.log;
  EXPECT_EQ(r.fin.log.find(" | 16 | "), std::string::npos) << r.fin.log;
  if (*c.refus) {
    EXPECT_NE(r.fin.log.find(c.refus), std::string::npos) << r.fin.log;
    EXPECT_FALSE(fs::exists(r.programme)) << r.fin.log;
  } else {
    const size_t boite = r.fin.log.find("box: ");
    if (*c.avertissement) {
      EXPECT_EQ(r.fin.log.compare(boite, 5 + std::strlen(c.avertissement), std::string("box: ") + c.avertissement), 0)
          << r.fin.log;
      EXPECT_EQ(r.fin.log.find("box: ", boite + 1), std::string::npos) << r.fin.log;
    } else {
      EXPECT_EQ(boite, std::string::npos) << r.fin.log;
    }
    ASSERT_TRUE(fs::exists(r.programme)) << r.fin.log;
    auto d = std::make_shared<ModeleDocument>();
    d->Charger((r.dir / "tige.Vek").string());
    for (const auto& op : *d->Operations) EXPECT_EQ(op->Etat, 0) << op->NomEU << " " << op->NomOper;
    for (const auto& f : turning_words::Check(*d, r.programme, 32)) ADD_FAILURE() << f;
    EXPECT_FALSE(SuivreLeProgramme(r.programme).empty());
    const std::string texte = ardel_session::Read(r.programme);
    for (const auto& b : c.blocs) EXPECT_NE(texte.find(b), std::string::npos) << "no block " << b << ": " << texte;
  }
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
}

INSTANTIATE_TEST_SUITE_P(Faces, SeuleDeLaTige, ::testing::ValuesIn(kSeules),
                         [](const ::testing::TestParamInfo<Seule>& i) { return std::string(i.param.nom); });

}  // namespace

// Turned parts of other shapes, and the real shaft another CAD system wrote, each from its file
// through the window's scripted session: the coordinate system on the part's axis (or typed),
// the bar, faces picked in turn with the selection dialog's buttons, each proposal confirmed, the
// phase coded; then the program run through rs274 as a lathe runs it, to its end.
namespace {

using rs274_tour::VersLinuxCnc;

struct Prise {
  std::array<double, 3> p;  // a point of the face (mm, the file's frame)
  std::vector<std::string> boutons;
};

struct Tournage {
  std::string nom;                 // the file is nom.step, its component nom-1
  std::string repere;              // the coordinate system's dialog, once the face Axe is selected
  std::array<double, 3> axe;       // a point of the cylinder that names the axis (mm)
  double surepRayon = 1;           // the bar over the part, on the radius (mm)
  std::vector<Prise> prises;
};

struct Issue {
  ardel_session::Fin fin;
  fs::path dir, programme;
  std::string rs274;  // empty: the program ran through rs274 to its end
};

Issue Tourner(const Tournage& t, const std::string& fichier, const std::string& cas) {
  Issue r;
  r.dir = fs::temp_directory_path() / ("user turned " + cas + " " + std::to_string(getpid()));
  fs::remove_all(r.dir);
  fs::create_directories(r.dir / "config");
  fs::copy_file(fichier, r.dir / (t.nom + ".step"));
  const std::string comp = t.nom + "-1";
  auto point = [](const std::array<double, 3>& p) {
    return Num(p[0] / 1000) + " " + Num(p[1] / 1000) + " " + Num(p[2] / 1000);
  };
  std::ostringstream s;
  s << "new assembly\ninsert component " << t.nom << ".step\n"
    << "name face " << comp << " " << point(t.axe) << " Axe\n";
  // The face that names the axis keeps its name when it is picked.
  auto nomFace = [&](size_t k) { return t.prises[k].p == t.axe ? std::string("Axe") : "F" + std::to_string(k); };
  for (size_t k = 0; k < t.prises.size(); ++k)
    if (t.prises[k].p != t.axe) s << "name face " << comp << " " << point(t.prises[k].p) << " " << nomFace(k) << "\n";
  s << "select face " << comp << " Axe\n"
    << t.repere << "\ninsert coordsys\n"
    << "save as " << t.nom << ".SLDASM\n"
    << "dialog button bPhase_1 button bOK\ncommand Gestion des Phases\n"
    << "select coordsys G54\nselect component " << comp << " append\ndialog button bOK\n"
    << "command Mise en place des composants\n"
    << "dialog SSTab1=BRUT listComp1=" << comp << " button bBrut_1 tbSurepYm=" << Num(t.surepRayon)
    << " tbSurepZp=1 button bOK\ncommand Gestion des Phases\n";
  for (size_t k = 0; k < t.prises.size(); ++k) {
    s << "select face " << comp << " " << nomFace(k) << "\ndialog";
    for (const auto& b : t.prises[k].boutons) s << " button " << b;
    s << " button bOK\ndialog button OK\ncommand Opérations d'usinage\n";
  }
  s << "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\ncommand Gestion des Phases\nsave\n";
  r.fin = ardel_session::Lancer(r.dir, s.str());
  r.programme = r.dir / (t.nom + "_T10.nc");
  if (!fs::exists(r.programme)) return r;
  auto d = std::make_shared<ModeleDocument>();
  d->Charger((r.dir / (t.nom + ".Vek")).string());
  {
    std::ofstream f(r.dir / "tour.ngc", std::ios::binary);
    f << VersLinuxCnc(r.programme);
  }
  rs274_check::WriteToolTable(*d, r.dir / "outils.tbl");
  const int statut =
      rs274_check::Run(r.dir / "tour.ngc", r.dir / "outils.tbl", r.dir, r.dir / "canon.txt", r.dir / "rs274.txt");
  if (statut != 0 || ardel_session::Read(r.dir / "canon.txt").find("PROGRAM_END") == std::string::npos)
    r.rs274 = "rs274 stops (" + std::to_string(statut) + "): " + ardel_session::Read(r.dir / "rs274.txt");
  return r;
}

// The boxes the session showed, each as its log writes it.
std::vector<std::string> Boites(const std::string& log) {
  std::vector<std::string> out;
  for (size_t at = log.find("box: "); at != std::string::npos; at = log.find("box: ", at + 1))
    out.push_back(log.substr(at + 5, log.find(" | ", at) - at - 5));
  return out;
}

// The shared parts' folder, beside the projects' checkouts.
fs::path PieceCommune(const std::string& nom) {
  for (fs::path d = fs::path(ARDEL_SOURCE_DIR); !d.empty() && d != d.root_path(); d = d.parent_path())
    if (fs::exists(d / "shared" / "parts" / nom)) return d / "shared" / "parts" / nom;
  return {};
}

}  // namespace

// A shaft of our own with a relief undercut before its shoulder: its front face, a 45° chamfer
// of 2 to Ø40, Ø40 to z -50, the undercut Ø39.6 (0.2 deep) from z -50 to z -52, the shoulder up
// to Ø45 and Ø45 to the back at z -80. Its Ø40 picked and the whole profile taken: roughed (the
// C insert cannot go down the undercut's square front wall: the cycle passes over it at Ø40,
// G71 U0.6 W0.1) and finished with the copying tool, which bridges it at Ø40 too. Neither
// reaches the floor: the finishing's warning names the stretch, z -50 to -52 down to Ø39.6, and
// the program runs through rs274 to its end.
TEST(TournageReel, AnUndercutTheRoughingAndTheFinishingPassOverIsSaid) {
  const fs::path tmp = fs::temp_directory_path() / ("degagement " + std::to_string(getpid()) + ".step");
  userparts::WriteStep(
      userparts::Turned({{0, 0}, {18, 0}, {20, -2}, {20, -50}, {19.8, -50}, {19.8, -52}, {22.5, -52}, {22.5, -80}, {0, -80}}),
      tmp.string());
  Tournage t{"degagement", "dialog optAxe=1 \"cbExtremite=Face d'extrémité (0, 0, 0)\" button bOK", {20, 0, -25}, 1,
             {{{20, 0, -25}, {"bSBoucle"}}}};
  auto r = Tourner(t, tmp.string(), "degagement");
  fs::remove(tmp);
  ASSERT_TRUE(r.fin.finie && r.fin.normale && r.fin.code == 0) << r.fin.erreurs << r.fin.log;
  // Then, the program written, its front face (inside the chamfer, Ø36) said left unfaced.
  const auto boites = Boites(r.fin.log);
  ASSERT_EQ(boites.size(), 2u) << r.fin.log;
  EXPECT_EQ(boites[0].rfind("OPERATION ARBRE FINITION : TRONCON NON FINI\r\nDe Z-50 à Z-52 : fond Ø39.6 non atteint\r\n", 0),
            0u)
      << boites[0];
  EXPECT_EQ(boites[1].rfind(kFaceNonDressee, 0), 0u) << boites[1];
  ASSERT_TRUE(fs::exists(r.programme)) << r.fin.log;
  const std::string texte = ardel_session::Read(r.programme);
  EXPECT_NE(texte.find("G71P140Q200 U0.6 W0.1 F0.25\r\nN140 G1 X36 Z2 F0.25\r\nN150 Z0\r\nN160 X40 Z-2\r\nN170 Z-50\r\n"
                       "N180 Z-52\r\nN190 X45\r\n"),
            std::string::npos)
      << texte;
  EXPECT_EQ(r.rs274, "");
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
}

// A pin Ø15, 28 long, from its head's end: its front face Ø13, a 1 × 45° chamfer to the Ø15,
// its back edge rounded R0.5 (about r 7, Z-27.5) down to its back face at Z-28; a bar Ø17, 1 on
// the front face. The Ø15 picked and widened forwards to the chamfer, roughed and finished as
// proposed: both passes end where the round starts, Z-27.5, and rise from there (X15 Z-27.5,
// then X25). The round behind, Z-27.5 to the part's back at Z-28, stays under the bar's Ø17,
// 0.5 long: said with the front face left unfaced. So is what the finishing takes of the bar in
// front of that face, led in along the chamfer's line r = 6.5 - z through the stub the roughing
// left at r 6.8 (its 0.3) from the bar's face at Z1: min(0.3 + z, 1 - z), 0.65 at Z0.35. The
// program runs through rs274 to its end, no point of its moves in the pin.
TEST(TournageReel, AStretchLeftAtTheBarsSizeAtThePartsBackIsSaid) {
  const fs::path tmp = fs::temp_directory_path() / ("tete " + std::to_string(getpid()) + ".step");
  userparts::WriteStep(userparts::TurnedRounded({{0, 0, 0, 0, 0},
                                                 {6.5, 0, 0, 0, 0},
                                                 {7.5, -1, 0, 0, 0},
                                                 {7.5, -27.5, 0, 0, 0},
                                                 {7, -28, 1, 7, -27.5},
                                                 {0, -28, 0, 0, 0}}),
                       tmp.string());
  Tournage t{"tete", "dialog optAxe=1 \"cbExtremite=Face d'extrémité (0, 0, 0)\" button bOK", {7.5, 0, -14}, 1,
             {{{7.5, 0, -14}, {"bSDroite"}}}};
  auto r = Tourner(t, tmp.string(), "tete");
  fs::remove(tmp);
  ASSERT_TRUE(r.fin.finie && r.fin.normale && r.fin.code == 0) << r.fin.erreurs << r.fin.log;
  const auto boites = Boites(r.fin.log);
  ASSERT_EQ(boites.size(), 1u) << r.fin.log;
  EXPECT_EQ(boites[0].rfind(std::string(kFaceNonDressee) +
                                "La finition y entre en prolongeant le profil : elle prend cette barre sur 0.650 mm en "
                                "une passe, pour 0.3 mm de surépaisseur laissée par l'ébauche\r\n"
                                "Aucune opération du programme ne la dresse : élargir la sélection du profil à la face "
                                "avant, ou lui ajouter une opération de dressage\r\n\r\nDIAMETRE NON TOURNE\r\n"
                                "De Z-27.5 à Z-28 : Ø15 laissé au Ø17 de la barre (X17)\r\n",
                            0),
            0u)
      << boites[0];
  ASSERT_TRUE(fs::exists(r.programme)) << r.fin.log;
  const std::string texte = ardel_session::Read(r.programme);
  for (const char* b : {"N170 Z-27.5\r\nN180 X25\r\n", "N310 Z-27.5\r\nN320 X25\r\n"})
    EXPECT_NE(texte.find(b), std::string::npos) << b << texte;
  EXPECT_EQ(r.rs274, "");
  std::vector<std::array<double, 2>> section = {{0, 0}, {6.5, 0}, {7.5, -1}, {7.5, -27.5}};
  for (int k = 1; k < 90; ++k) section.push_back({7 + 0.5 * std::cos(k * M_PI / 180), -27.5 - 0.5 * std::sin(k * M_PI / 180)});
  section.push_back({7, -28});
  section.push_back({0, -28});
  int mouvements = 0, dedans = 0;
  for (const auto& m : rs274_tour::LireCanon(r.dir / "canon.txt")) {
    ++mouvements;
    for (const auto& [rr, zz] : rs274_tour::Echantillons(m))
      if (const double p = ardel_session::DansLaSection(section, rr, zz); p > 0.01 && dedans++ < 5)
        ADD_FAILURE() << p << " mm inside the part at r " << rr << " Z" << zz << ": " << m.ligne;
  }
  EXPECT_GT(mouvements, 10);
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
}

// The real shaft (shaft_undercut.stp, axis along its X): origin typed at its end x 237.25, turned
// 90° about Y (Z along the part's +X), a bar 1 over the diameter and the face; its Ø40 picked
// and the whole profile taken. The relief undercut before the Ø45 shoulder (Ø40 → Ø39.681 from
// Z-52.034, an R1 whose lowest point is Ø39.674 (its torus 20.837 - 1), up to the shoulder at
// Z-55.034) is roughed with its allowance and bridged by the finishing: said, from where the
// profile falls 0.02 under Ø40 to where the R1 rises back over it.
TEST(TournageReel, TheSharedShaftsUndercutIsSaid) {
  const fs::path fichier = PieceCommune("shaft_undercut.stp");
  if (fichier.empty()) GTEST_SKIP() << "the shared parts are not beside the checkout";
  Tournage t{"shaft", "dialog optSaisie=1 tbX=237.25 tbY=0 tbZ=0 tbB=90 button bOK", {210, 0, 20}, 0.5,
             {{{210, 0, 20}, {"bSBoucle"}}}};
  auto r = Tourner(t, fichier.string(), "shaft");
  ASSERT_TRUE(r.fin.finie && r.fin.normale && r.fin.code == 0) << r.fin.erreurs << r.fin.log;
  const auto boites = Boites(r.fin.log);
  ASSERT_EQ(boites.size(), 2u) << r.fin.log;
  EXPECT_EQ(boites[1].rfind(kFaceNonDressee, 0), 0u) << boites[1];
  EXPECT_EQ(boites[0].rfind("OPERATION ARBRE FINITION : TRONCON NON FINI\r\nDe Z-52.291 à Z-54.543 : fond Ø39.674 non "
                            "atteint\r\n",
                            0),
            0u)
      << boites[0];
  ASSERT_TRUE(fs::exists(r.programme)) << r.fin.log;
  EXPECT_EQ(r.rs274, "");
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
}

// The same shaft, the 45° chamfer on the front edge of its Ø69 collar picked alone (Ø66.5 at
// Z-137.8 up to Ø69 at Z-139.05, the Ø50 in front of it) and the proposal confirmed. Its
// finishing was led in back down the chamfer's line, through the Ø50, to the axis (G0 X1.414
// Z-103.843) and refused. It comes to the chamfer's foot along its Ø66.5 from 2 in front of the
// bar's face at Z1, the side step of 1 over it (X66.5 + 2 × 1): coded, through rs274 to its end.
TEST(TournageReel, TheSharedShaftsCollarChamferIsFinishedFromInFrontOfTheBar) {
  const fs::path fichier = PieceCommune("shaft_undercut.stp");
  if (fichier.empty()) GTEST_SKIP() << "the shared parts are not beside the checkout";
  Tournage t{"shaft", "dialog optSaisie=1 tbX=237.25 tbY=0 tbZ=0 tbB=90 button bOK", {210, 0, 20}, 0.5,
             {{{98.825, 33.875, 0}, {}}}};
  auto r = Tourner(t, fichier.string(), "chamfer");
  ASSERT_TRUE(r.fin.finie && r.fin.normale && r.fin.code == 0) << r.fin.erreurs << r.fin.log;
  const auto boites = Boites(r.fin.log);
  ASSERT_EQ(boites.size(), 1u) << r.fin.log;
  EXPECT_EQ(boites[0].rfind(kFaceNonDressee, 0), 0u) << boites[0];
  ASSERT_TRUE(fs::exists(r.programme)) << r.fin.log;
  const std::string texte = ardel_session::Read(r.programme);
  const size_t finition = texte.find("(OPERATION ARBRE FINITION)");
  ASSERT_NE(finition, std::string::npos) << texte;
  const size_t approche = texte.find(" G0 X68.5 Z3\r\n", finition);
  EXPECT_NE(approche, std::string::npos) << texte;
  EXPECT_NE(texte.find(" G1 X66.5 F0.1\r\n", approche), std::string::npos) << texte;
  EXPECT_EQ(r.rs274, "");
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
}

// Whole outside profiles taken by the square button (the loop widened twice) on parts of our
// own: a small shaft (a Ø1.9 pin 3 long, Ø3 to z -17.1, a Ø4 collar to z -21.6, a Ø5 head 2.5
// long cut through by a slot 1 wide, on a Ø6 bar) and a flange (a tube Ø70 bored Ø50, 40 long, a
// flange Ø100 10 thick, on a Ø102 bar), each with 1 mm of bar on its front face. The loop leaves
// the front face out: the profile is roughed and finished from the face's edge, and the 1 mm of
// bar in front of the face (the pin's Ø1.9, the tube's ring from its bore to Ø70) is never
// faced. The coding says so, naming the face; each program runs through rs274 to its end.
TEST(TournageReel, AWholeProfileThatLeavesTheFrontFaceUnfacedSaysSo) {
  struct Piece {
    const char* nom;
    std::vector<std::array<double, 2>> profil;
    std::vector<std::array<double, 6>> fentes;
    std::array<double, 3> pointe;
    double surep;
  };
  const Piece pieces[] = {
      {"petitarbre",
       {{0, 0}, {0.95, 0}, {0.95, -3}, {1.5, -3}, {1.5, -17.1}, {2, -17.1}, {2, -21.6}, {2.5, -21.6}, {2.5, -24.1}, {0, -24.1}},
       {{-0.5, -5, -24.6, 0.5, 5, -21.6}},
       {1.5, 0, -10},
       0.5},
      {"bride", {{25, 0}, {35, 0}, {35, -40}, {50, -40}, {50, -50}, {25, -50}}, {}, {35, 0, -20}, 1},
  };
  for (const auto& p : pieces) {
    SCOPED_TRACE(p.nom);
    const fs::path tmp = fs::temp_directory_path() / (std::string(p.nom) + " " + std::to_string(getpid()) + ".step");
    userparts::WriteStep(userparts::Turned(p.profil, p.fentes), tmp.string());
    Tournage t{p.nom, "dialog optAxe=1 \"cbExtremite=Face d'extrémité (0, 0, 0)\" button bOK", p.pointe, p.surep,
               {{p.pointe, {"bSBoucle", "bSBoucle"}}}};
    auto r = Tourner(t, tmp.string(), p.nom);
    fs::remove(tmp);
    ASSERT_TRUE(r.fin.finie && r.fin.normale && r.fin.code == 0) << r.fin.erreurs << r.fin.log;
    const auto boites = Boites(r.fin.log);
    ASSERT_EQ(boites.size(), 1u) << r.fin.log;
    EXPECT_EQ(boites[0].rfind(kFaceNonDressee, 0), 0u) << boites[0];
    ASSERT_TRUE(fs::exists(r.programme)) << r.fin.log;
    EXPECT_EQ(r.rs274, "");
    if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
  }
}

// The same shaft, its Ø69 collar picked alone: proposed as a thread, which the table cannot give
// (its metric sizes end at M64, Dmax 66): no pitch, so no clearances. Refused on the radial
// clearance, saying why there is none and what to give; nothing coded.
TEST(TournageReel, TheSharedShaftsCollarAloneProposedAsAThreadSaysNoThreadFitsIt) {
  const fs::path fichier = PieceCommune("shaft_undercut.stp");
  if (fichier.empty()) GTEST_SKIP() << "the shared parts are not beside the checkout";
  Tournage t{"shaft", "dialog optSaisie=1 tbX=237.25 tbY=0 tbZ=0 tbB=90 button bOK", {210, 0, 20}, 0.5,
             {{{70, 34.5, 0}, {}}}};
  auto r = Tourner(t, fichier.string(), "collar thread");
  ASSERT_TRUE(r.fin.finie && r.fin.normale && r.fin.code == 0) << r.fin.erreurs << r.fin.log;
  const auto boites = Boites(r.fin.log);
  ASSERT_EQ(boites.size(), 2u) << r.fin.log;
  EXPECT_EQ(boites[0].rfind("FILETAGE\r\nLa garde d'accostage doit être > 0\r\n(case 0 « Garde Radiale » de l'onglet "
                            "OPERATION)\r\nAucun filet de la table ne couvre le Ø69 : aucun pas n'est proposé",
                            0),
            0u)
      << boites[0];
  EXPECT_EQ(boites[1], "Aucune opération à coder");
  EXPECT_FALSE(fs::exists(r.programme));
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
}

// The shared shaft's section from its front face to the Ø45's end (radius, z; mm), worked from
// the file: the front chamfer Ø36 to Ø40 at Z-2, the Ø40 to Z-52.034, the undercut's floor, a
// cone down to Ø39.681 at Z-53.951, its R1 round about (r 20.837, Z-54.034) up to the shoulder at
// Z-55.034, the shoulder to Ø45 and the Ø45 to Z-118.034. The round in chords 0.001 mm from it.
std::vector<std::array<double, 2>> SectionDeLArbre() {
  std::vector<std::array<double, 2>> poly = {{0, 0}, {18, 0}, {20, -2}, {20, -52.034}};
  const double a0 = std::asin(0.083);  // the round's start, where it meets the floor's cone
  for (int k = 0; k <= 400; ++k) {
    const double a = a0 - (a0 + M_PI / 2) * k / 400;
    poly.push_back({20.837 - std::cos(a), -54.034 + std::sin(a)});
  }
  for (const std::array<double, 2> p : {std::array<double, 2>{22.5, -55.034}, {22.5, -118.034}, {0, -118.034}})
    poly.push_back(p);
  return poly;
}

// The same shaft, the back chamfer (Ø40 to Ø45 at the far end, behind the Ø69 collar) picked
// alone from the front. Its roughing's cycle would come through the collar to reach it; widening
// the selection to the Ø69 would take in the collar's back faces, which no insert reaches from the
// front (nothing behind the chamfer stands as high): the box says to turn it from the other end,
// where the same face is coded. Said when the operation is accepted, as its coding said it (the
// same depth and place, where the roughing's cycle first goes into the collar): nothing is coded.
TEST(TournageReel, TheSharedShaftsBackChamferFromTheFrontIsToldToBeTurnedFromTheOtherEnd) {
  const fs::path fichier = PieceCommune("shaft_undercut.stp");
  if (fichier.empty()) GTEST_SKIP() << "the shared parts are not beside the checkout";
  Tournage t{"shaft", "dialog optSaisie=1 tbX=237.25 tbY=0 tbZ=0 tbB=90 button bOK", {210, 0, 20}, 0.5,
             {{{1, 19, 0}, {}}}};
  auto r = Tourner(t, fichier.string(), "back chamfer");
  ASSERT_TRUE(r.fin.finie && r.fin.normale && r.fin.code == 0) << r.fin.erreurs << r.fin.log;
  const auto boites = Boites(r.fin.log);
  ASSERT_FALSE(boites.empty()) << r.fin.log;
  EXPECT_EQ(boites[0].rfind("OPERATION ARBRE EBAUCHE NON TRAITEE\r\nL'OUTIL ENTAILLE LA PIECE\r\nProfondeur : 14.200 "
                            "mm\r\nPosition : X 40.6 Z -151.2\r\n",
                            0),
            0u)
      << boites[0];
  EXPECT_NE(boites[0].find("Le profil choisi commence en Ø40 Z-235.25 derrière une partie de la pièce qui le dépasse "
                           "(Ø69 en Z-152.275) : le cycle d'ébauche la traverse pour rejoindre ce départ. Derrière ce "
                           "départ, la pièce ne revient nulle part à ce Ø : aucune plaquette venue de l'avant n'atteint "
                           "les faces derrière lui ; tourner ce profil depuis l'autre bout, en prenant l'autre extrémité "
                           "de la pièce comme origine (la pièce tenue par ce bout-ci)"),
            std::string::npos)
      << boites[0];
  EXPECT_EQ(boites[0].find("Élargir"), std::string::npos) << boites[0];
  // Its operations left out, the coding has nothing to code.
  EXPECT_EQ(boites.back().rfind("Aucune opération à coder\r\nOPERATIONS NON CODEES (TRAJECTOIRE EN ERREUR) :\r\n"
                                "ARBRE EBAUCHE\r\n",
                                0),
            0u)
      << r.fin.log;
  EXPECT_FALSE(fs::exists(r.programme));
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
}

// The same shaft, the undercut's R1 round picked alone and the proposal confirmed. The round
// starts at Ø39.681 under the Ø40 in front of it (at the floor's foot, Z-53.951). The roughing's
// cycle contour runs along Ø39.681 from Z3, 0.16 under the Ø40, but the control runs it shifted by
// the cycle's allowance (U0.6: 0.3 on the radius), 0.14 over the Ø40: coded. The finishing comes
// along the axis at Ø40 + 2 × 2 (the clearance), then down to the round's start at 5°, the first
// whole degree over the floor's 4.76° (from r 22 to 19.8405: 2.1595 / tan 5° = 24.68 in front of
// it, Z-29.27). Through rs274 to its end; the finishing's moves and the roughing's contour as the
// control runs it (shifted by U/2 and W) have no point in the part.
TEST(TournageReel, TheSharedShaftsUndercutRoundAloneIsComeToOverTheDiameterInFront) {
  const fs::path fichier = PieceCommune("shaft_undercut.stp");
  if (fichier.empty()) GTEST_SKIP() << "the shared parts are not beside the checkout";
  Tournage t{"shaft", "dialog optSaisie=1 tbX=237.25 tbY=0 tbZ=0 tbB=90 button bOK", {210, 0, 20}, 0.5,
             {{{182.509, 20.130, 0}, {}}}};
  auto r = Tourner(t, fichier.string(), "undercut round");
  ASSERT_TRUE(r.fin.finie && r.fin.normale && r.fin.code == 0) << r.fin.erreurs << r.fin.log;
  for (const auto& b : Boites(r.fin.log))
    EXPECT_EQ(b.find("NON CODEE"), std::string::npos) << b;
  ASSERT_TRUE(fs::exists(r.programme)) << r.fin.log;
  EXPECT_EQ(r.rs274, "");
  const std::string texte = ardel_session::Read(r.programme);
  const size_t finition = texte.find("(OPERATION ARBRE FINITION)");
  ASSERT_NE(finition, std::string::npos) << texte;
  const auto blocs = Blocs(r.programme);
  // The cycle's allowances as written: U on the diameter, W along the axis.
  double u = 0, w = 0, p = 0, q = 0;
  // Its P and Q may be written with no space before them.
  auto colle = [](const std::string& l, char lettre, double& v) {
    const size_t i = l.find(lettre, l.find("G71"));
    if (i == std::string::npos) return false;
    v = std::atof(l.c_str() + i + 1);
    return true;
  };
  const auto g71 = std::find_if(blocs.begin(), blocs.end(), [&](const std::string& l) {
    return l.find("G71") != std::string::npos && Mot(l, 'U', u) && Mot(l, 'W', w) && colle(l, 'P', p) &&
           colle(l, 'Q', q);
  });
  ASSERT_NE(g71, blocs.end()) << texte;
  EXPECT_NEAR(u, 0.6, 1e-9) << *g71;
  const auto b = std::find_if(blocs.begin(), blocs.end(),
                              [](const std::string& l) { return l.find(" G1 X44 F0.1") != std::string::npos; });
  EXPECT_NE(b, blocs.end()) << texte;
  if (b != blocs.end() && b + 2 < blocs.end()) {
    double z = 0, x = 0;
    EXPECT_TRUE(Mot(b[1], 'Z', z) && std::fabs(z + 29.27) < 0.01) << b[1];
    EXPECT_TRUE(Mot(b[2], 'X', x) && Mot(b[2], 'Z', z) && std::fabs(x - 39.681) < 0.001 && std::fabs(z + 53.951) < 0.001)
        << b[2];
  }
  const size_t nFinition = texte.rfind("\nN", finition);
  ASSERT_NE(nFinition, std::string::npos);
  const int debutFinition = std::atoi(texte.c_str() + nFinition + 2);
  const auto section = SectionDeLArbre();
  int dedans = 0, finis = 0, contour = 0;
  for (const auto& m : rs274_tour::LireCanon(r.dir / "canon.txt")) {
    const size_t n = m.ligne.find(" N");
    if (n == std::string::npos) continue;
    const int bloc = std::atoi(m.ligne.c_str() + n + 2);
    const bool duContour = !m.rapide && bloc >= p && bloc <= q;
    if (!duContour && bloc < debutFinition) continue;
    ++(duContour ? contour : finis);
    const double dr = duContour ? u / 2 : 0, dz = duContour ? w : 0;
    for (const auto& [rr, zz] : rs274_tour::Echantillons(m))
      if (const double d = ardel_session::DansLaSection(section, rr + dr, zz + dz); d > 0.01 && dedans++ < 5)
        ADD_FAILURE() << d << " mm inside the part at r " << rr + dr << " Z" << zz + dz << ": " << m.ligne;
  }
  EXPECT_GT(finis, 5);
  EXPECT_EQ(contour, 4);
  if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(r.dir);
}

namespace {

// A pulley of our own: a disc Ø415 60 thick, bored Ø60, with a ring recess 10 deep in its front
// face from Ø200 to Ø355; a bar Ø419 (2 on the radius), 1 on the front face.
const std::vector<std::array<double, 2>> kPoulie = {{30, 0},    {100, 0},   {100, -10}, {177.5, -10},
                                                    {177.5, 0}, {207.5, 0}, {207.5, -60}, {30, -60}};

// The session on the pulley: the rim's front face picked and faced as proposed, then the rim's
// Ø415 picked, which has no template: its roughing added by hand ("Nouvelles Opérations"), with
// the facing's tool and the radial clearance given; the bar declared before the picks (avant) or
// after them; the phase coded.
std::string ScriptPoulie(double garde, double passe, bool barreAvant, bool revalidee = false) {
  std::ostringstream s;
  const std::string barre =
      "dialog SSTab1=BRUT listComp1=poulie-1 button bBrut_1 tbSurepYm=2 tbSurepZp=1 button bOK\n"
      "command Gestion des Phases\n";
  s << "new assembly\ninsert component poulie.step\n"
       "name face poulie-1 0.2075 0 -0.030 Axe\n"
       "name face poulie-1 0.190 0 0 Face\n"
       "select face poulie-1 Axe\n"
       "dialog optAxe=1 \"cbExtremite=Face d'extrémité (0, 0, 0)\" button bOK\n"
       "insert coordsys\nsave as poulie.SLDASM\n"
       "dialog button bPhase_1 button bOK\ncommand Gestion des Phases\n"
       "select coordsys G54\nselect component poulie-1 append\ndialog button bOK\n"
       "command Mise en place des composants\n";
  if (barreAvant) s << barre;
  s << "select face poulie-1 Face\ndialog button bOK\ndialog button OK\ncommand Opérations d'usinage\n"
    << "select face poulie-1 Axe\ndialog button bOK\nanswer yes\n"
    << "dialog Onglet=PROCESSUS button bOpSup ListNewOPer=Ebauche button bNewOper \"ListOut=T1   - OUTIL CHARIOTER-DRESSER\""
    << " button bRemplaceOut Onglet=OPERATION tbPara_0=" << Num(garde) << " tbPara_1=2 tbPara_2=" << Num(passe) << " tbPara_4=0.3 button OK\ncommand Opérations d'usinage\n";
  if (!barreAvant) s << barre;
  // The roughing opened again and validated as it stands.
  if (revalidee) s << "dialog button OK\ncall SnapInOper ModifierOper 2\n";
  s << "dialog SSTab1=\"CODE ISO\" tbNumProg=1000 button bCode button bOK\ncommand Gestion des Phases\nsave\n";
  return s.str();
}

}  // namespace

// A roughing of the pulley's rim added by hand (the Ø415 has no template), its radial clearance
// and depth of cut given, on the Ø419 bar (209.5 on the radius). Its cycle starts at its first
// pass, one depth of cut under its stock outline, the outline its clearance over the profile's
// end (r 207.5) and over the bar. With the bar declared before it, it is computed from the bar:
// - clearance 1, depth of cut 2: the outline at 209.5 + 1, the first pass 208.5 under the
//   bar's skin: raised to its clearance over the bar, G0 X421 (209.5 + 1);
// - clearance 3, depth of cut 3: the first pass 212.5 - 3 = 209.5 on the bar's skin: raised to
//   G0 X425 (209.5 + 3);
// - clearance 3, depth of cut 2: the first pass at 210.5, a millimetre over the bar as a
//   proposed roughing's: kept, G0 X421.
// With the bar declared after it, nothing knew the bar when it was computed: refused when it is
// accepted, the phase declaring no bar, where its first pass starts: from a clearance of 1 under
// the roughing's allowance over the rim (207.8, X415.6), from 3 at r 208.5 (X417); coding leaves
// it out (the facing alone is written). Opened and validated once the bar is known, as the
// refusal says, the first starts at X421.
TEST(TournagePoulie, ARoughingAddedByHandStartsItsClearanceOverTheBar) {
  struct Cas {
    bool barreAvant;
    double garde, passe;
    const char* depart;  // the cycle's start, coded
    const char* refus;   // or the refusal
    bool revalidee = false;
  };
  const char* const kSansBarre = "OPERATION FILETAGE Ebauche NON TRAITEE\r\nEBAUCHE SANS BARRE DECLAREE\r\n";
  const Cas cas[] = {
      {true, 1, 2, " G0 X421 Z", ""},
      {true, 3, 3, " G0 X425 Z", ""},
      {true, 3, 2, " G0 X421 Z", ""},
      {false, 1, 2, "", "Position : X 415.6 Z 2\r\n"},
      {false, 3, 2, "", "Position : X 417 Z 2\r\n"},
      {false, 1, 2, " G0 X421 Z", "", true},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(std::string(c.barreAvant ? "bar first, " : "bar after, ") + Num(c.garde) + " " + Num(c.passe) +
                 (c.revalidee ? ", validated again" : ""));
    const fs::path dir = fs::temp_directory_path() /
                         ("user turned pulley " + std::to_string(c.barreAvant) + " " + Num(c.garde) + " " + Num(c.passe) + " " +
                          std::to_string(c.revalidee) + " " + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    userparts::WriteStep(userparts::Turned(kPoulie), (dir / "poulie.step").string());
    const auto fin = ardel_session::Lancer(dir, ScriptPoulie(c.garde, c.passe, c.barreAvant, c.revalidee));
    ASSERT_TRUE(fin.finie && fin.normale && fin.code == 0) << fin.erreurs << fin.log;
    const fs::path programme = dir / "poulie_T10.nc";
    if (*c.refus) {
      EXPECT_NE(fin.log.find(std::string("box: ") + kSansBarre + c.refus), std::string::npos) << fin.log;
      EXPECT_NE(fin.log.find("box: OPERATIONS NON CODEES (TRAJECTOIRE EN ERREUR) :\r\nFILETAGE Ebauche\r\n"),
                std::string::npos)
          << fin.log;
      if (fs::exists(programme)) EXPECT_EQ(ardel_session::Read(programme).find(" G71 "), std::string::npos);
    } else {
      for (const auto& b : Boites(fin.log)) EXPECT_EQ(b.find("NON CODEE"), std::string::npos) << b;
      ASSERT_TRUE(fs::exists(programme)) << fin.log;
      const std::string texte = ardel_session::Read(programme);
      const size_t cycle = texte.find(" G71 U");
      ASSERT_NE(cycle, std::string::npos) << texte;
      // The block before the cycle brings the tool to its start.
      const size_t debut = texte.rfind("\r\nN", texte.rfind("\r\nN", cycle) - 1);
      EXPECT_NE(texte.substr(debut, cycle - debut).find(c.depart), std::string::npos) << texte;
    }
    if (!::testing::Test::HasFailure() && !std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
  }
}
