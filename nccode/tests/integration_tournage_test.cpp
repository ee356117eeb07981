// A turning program coded from toolpaths that the turning strategies compute: roughing with
// its contour after the cycle, finishing and threading, through the shipped turning definition.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <unistd.h>

#include "model/modele.h"
#include "nccode/Codage.h"
#include "nccode/ControleCoupe.h"
#include "nccode/FinitionLaissee.h"
#include "runtime/msgbox.h"
#include "runtime/textfile.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/dispatch.h"

namespace fs = std::filesystem;

namespace {

// Marker (-2, entity code, kind, 0, run-out, 0, 0, 0) and records (type, radius, 0, axial).
void Geometrie(rt::ValueCollection& g, double kind,
               const std::vector<std::array<double, 5>>& recs) {
  for (double v : {-2.0, 100.0, kind, 0.0, 0.0, 0.0, 0.0, 0.0}) g.Add(v);
  for (const auto& r : recs)
    for (double v : {r[0], r[1], 0.0, r[2], 0.0, r[3], 0.0, r[4]}) g.Add(v);
}

std::shared_ptr<ModeleOperation> Operation(long id, long outil, long ideu, int type) {
  auto op = std::make_shared<ModeleOperation>();
  op->IDOper = id;
  op->IDEU = ideu;
  op->NumOutil = outil;
  op->OrdreOutil = 1;
  op->Typoper = static_cast<std::int16_t>(type);
  op->NumOrigine = 1;
  op->Approche = 12;
  op->Zsecu = 5;
  op->Xsecu = 30;
  op->DegageZ = 4;
  op->SensRot = -1;
  op->Arrosage = 1;
  op->Vc = 180;
  op->Fz = 0.2;
  op->Vf = 150;
  op->NomEU = "Arbre";
  op->NomOper = "Op" + std::to_string(id);
  return op;
}

std::shared_ptr<ModeleDocument> Document() {
  auto doc = std::make_shared<ModeleDocument>();
  doc->NumPhaseCour = 1;
  auto ph = std::make_shared<ModelePhase>();
  ph->IDPhase = 1;
  ph->TypePhase = "T";
  doc->Phases->Add(ph);
  auto o = std::make_shared<ModeleOrigine>();
  o->NumOrigine = 1;
  o->Nom = "G54";
  doc->Origines->Add(o);
  for (int n = 1; n <= 2; ++n) {
    auto t = std::make_shared<ModeleOutil>();
    t->IdOutil = 20 + n;
    t->NumOutil = static_cast<std::int16_t>(n);
    t->NumOrdre = n;
    t->NumPhase = 1;
    t->Cor1 = static_cast<std::int16_t>(n);
    t->Vc = 150;
    t->Fz = 0.2;
    t->Vf = 150;
    t->FreqMax = 3000;
    t->JaugeX = 10;
    t->JaugeZ = 100;
    t->Designation = "Outil " + std::to_string(n);
    doc->Outils->Add(t);
  }
  // A shaft seen from its face: chamfer, cylinder r 10, shoulder, a convex round, cylinder r 20.
  auto arbre = std::make_shared<ModeleEntite>();
  arbre->IDEU = 7;
  arbre->NumPhase = 1;
  arbre->colIDOper->Add(31);
  arbre->colIDOper->Add(32);
  Geometrie(*arbre->colProfils, 101,
            {{0, 0.008, 0, 0, 0}, {0, 0.010, -0.002, 0, 0}, {0, 0.010, -0.015, 0, 0},
             {1, 0.015, -0.015, 0.015, -0.020}, {0, 0.020, -0.020, 0, 0},
             {0, 0.020, -0.030, 0, 0}});
  doc->Entites->Add(arbre);
  auto filet = std::make_shared<ModeleEntite>();
  filet->IDEU = 9;
  filet->NumPhase = 1;
  filet->colIDOper->Add(34);
  Geometrie(*filet->colProfils, 101, {{0, 0.010, 0, 0, 0}, {0, 0.010, -0.020, 0, 0}});
  doc->Entites->Add(filet);

  auto ebauche = Operation(31, 21, 7, 110);
  ebauche->Passe = 1;
  ebauche->SurepXY = 0.2;
  ebauche->SurepZ = 0.1;
  ebauche->GardeDegage = 2;
  ebauche->GardeAccoste = 2;
  doc->Operations->Add(ebauche);
  auto finition = Operation(32, 21, 7, 111);
  finition->OrdreOutil = 2;
  finition->GardeDegage = 2;
  finition->GardeAccoste = 2;
  doc->Operations->Add(finition);
  auto fil = Operation(34, 22, 9, 130);
  fil->Profondeur = 15;
  fil->Depasse = 1;
  fil->GardeDegage = 3;
  fil->GardeAccoste = 1;
  fil->SurepZ = 0.5;
  fil->DerPasse = 0.1;
  fil->NbPasse = 5;
  fil->ProfFilet = 0.92;
  fil->Pas = 1.5;
  fil->UsineGorge = 1;
  fil->TypeFilet = "G";
  doc->Operations->Add(fil);
  return doc;
}

long Numero(const std::string& ligne) {
  std::smatch m;
  if (!std::regex_search(ligne, m, std::regex("^N(\\d+)"))) return -1;
  return std::stol(m[1]);
}

}  // namespace

TEST(IntegrationTournage, StrategiesThenCoding) {
  rt::MsgBoxRecorder boxes;
  auto doc = Document();
  for (const auto& op : *doc->Operations) {
    std::shared_ptr<ModeleEntite> eu;
    for (const auto& e : *doc->Entites)
      if (e->IDEU == op->IDEU) eu = e;
    std::shared_ptr<ModeleOutil> outil;
    for (const auto& t : *doc->Outils)
      if (t->IdOutil == op->NumOutil) outil = t;
    ASSERT_TRUE(eu && outil);
    vektrajet::PreparerOperation(*op);
    vektrajet::ClassTraj traj;
    vektrajet::CalculerTrajet(traj, *op, eu->colProfils, *outil, 0, {});
    ASSERT_EQ(op->Etat, 0) << op->Typoper;
    // Every strategy of this document gives a toolpath: an empty one is a regression.
    ASSERT_GT(op->colTrajet->Count(), 0) << "the strategy of type " << op->Typoper
                                         << " gave no toolpath";
  }
  ASSERT_EQ(boxes.Count(), 0u) << boxes.Last().text;

  // A folder of this process and test, removed at the end even when an assertion fails.
  struct Dossier {
    fs::path p = fs::temp_directory_path() /
                 ("vekcode_integ_" + std::to_string(getpid()) + "_StrategiesThenCoding");
    Dossier() {
      fs::remove_all(p);
      fs::create_directories(p / "pp_T");
    }
    ~Dossier() { fs::remove_all(p); }
  } dossier;
  const fs::path& dir = dossier.p;
  fs::copy_file(fs::path(ARDEL_SOURCE_DIR) / "data/pp_T/TOUR_ISO.VekPPT",
                dir / "pp_T/TOUR_ISO.VekPPT");
  Codage c;
  c.chPP = dir.string() + "/";
  c.nompp = "TOUR_ISO";
  c.fichCN = (dir / "ARBRE.nc").string();
  c.NumProg = "12";
  c.doc = doc;
  const std::string chemin = c.Coder();
  for (const auto& b : boxes.calls) ADD_FAILURE() << b.title << ": " << b.text;
  ASSERT_FALSE(chemin.empty());
  const auto lignes = rt::ReadLines(chemin);

  // The roughing cycle and its contour: P is the block after the cycle, Q the contour's last.
  size_t cycle = 0;
  for (size_t i = 0; i < lignes.size(); ++i)
    if (lignes[i].find("G71P") != std::string::npos) cycle = i;
  ASSERT_GT(cycle, 0u);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(lignes[cycle], m, std::regex("P(\\d+)Q(\\d+)")));
  EXPECT_EQ(Numero(lignes[cycle + 1]), std::stol(m[1]));
  const long q = std::stol(m[2]);
  bool fin = false;
  for (size_t i = cycle + 1; i < lignes.size(); ++i) fin = fin || Numero(lignes[i]) == q;
  EXPECT_TRUE(fin) << "no block N" << q;
  // The contour's round is one arc block; the thread is one cycle at the full depth.
  int arcs = 0, filetage = 0;
  for (const auto& l : lignes) {
    if (l.find(" G3 ") != std::string::npos || l.find(" G2 ") != std::string::npos) ++arcs;
    if (l.find("G76 X") != std::string::npos) ++filetage;
  }
  EXPECT_GE(arcs, 2);  // the round, in the roughing contour and in the finishing
  EXPECT_EQ(filetage, 1);
}

namespace {

// A check that passes every move: the coding's own checks run as in the application.
struct ToutPasse : nc::ControleCoupe {
  std::optional<nc::Penetration> Controler(const ModeleDocument&, const ModeleOperation&,
                                           const std::vector<nc::MouvementCN>&) override {
    return std::nullopt;
  }
};

}  // namespace

// A finishing pass coded under the nose radius compensation (G42, nose 0.4) that the control
// cannot follow is refused, naming the block it stops on, as the control stops. Paths by hand
// (radius r, axial z, mm): in from r 11 to the cylinder r 10 at z 1, along it to z -10, then
//  - up a 45 degree piece of length l to a radial rise: at each of its ends the control backs the
//    nose off along it by 0.4 tan 22.5 = 0.1657, so it needs l >= 0.3314: 0.3 is refused at the
//    rise, 0.35 coded;
//  - round a quarter of radius a into a square shoulder, the nose inside it: a = 0.39 is refused
//    at the arc, 0.5 coded.
TEST(IntegrationTournage, AFinishingTheControlCannotFollowUnderNoseCompensationIsRefused) {
  struct Cas {
    const char* nom;
    std::vector<std::array<double, 5>> fin;  // after the cylinder's end (type, r, z, centre r, z) in mm
    const char* bloc;                          // the block refused ("" coded)
    const char* pourquoi;
  };
  const double c45 = std::sqrt(0.5);
  const std::vector<Cas> cas = {
      {"45 degree piece 0.3", {{0, 10 + 0.3 * c45, -10 - 0.3 * c45, 0, 0}, {0, 15, -10 - 0.3 * c45, 0, 0}}, " X30\r\n",
       "Coin rentrant que l'outil ne peut atteindre"},
      {"45 degree piece 0.35", {{0, 10 + 0.35 * c45, -10 - 0.35 * c45, 0, 0}, {0, 15, -10 - 0.35 * c45, 0, 0}}, "", ""},
      {"round smaller than the nose", {{0, 10.39, -10.39, 0, 0}, {0, 15, -10.39, 0, 0}}, " Z-10.39 ",
       "Arc dont le rayon n'est pas plus grand que le rayon de bec"},
      {"round larger than the nose", {{0, 10.5, -10.5, 0, 0}, {0, 15, -10.5, 0, 0}}, "", ""},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    rt::MsgBoxRecorder boxes;
    auto doc = Document();
    doc->Outils->Item(1)->RayonBec = 0.4;
    std::shared_ptr<ModeleOperation> fin;
    for (const auto& op : *doc->Operations)
      if (op->Typoper == 111) fin = op;
      else op->Etat = -1;  // coded alone
    ASSERT_TRUE(fin);
    fin->Etat = 0;
    fin->Deport = -1;
    rt::ValueCollection& t = *fin->colTrajet;
    t.Clear();
    rt::ValueCollection& t2 = *fin->colTrajet2;
    t2.Clear();
    auto rec = [&](double type, double r, double z, double cr, double cz) {
      for (double v : {type, r / 1000, 0.0, z / 1000, 0.0, cr / 1000, 0.0, cz / 1000}) t.Add(v), t2.Add(v);
    };
    for (double v : {-2.0, 100.0, 101.0, 0.0, 0.0, 0.0, 0.0, 0.0}) t.Add(v), t2.Add(v);
    rec(0, 11, 1, 0, 0);
    rec(0, 10, 1, 0, 0);
    // The quarter round, where there is one, leaves the cylinder's end about (10 + a, -10).
    const double a = k.fin[0][1] - 10;
    const bool arc = std::string(k.nom).rfind("round", 0) == 0;
    if (arc)
      rec(-1, 10, -10, 10 + a, -10);
    else
      rec(0, 10, -10, 0, 0);
    for (const auto& f : k.fin) rec(f[0], f[1], f[2], f[3], f[4]);
    fin->GardeDegage = 0;

    struct Dossier {
      fs::path p = fs::temp_directory_path() / ("vekcode_integ_" + std::to_string(getpid()) + "_Compensation");
      Dossier() {
        fs::remove_all(p);
        fs::create_directories(p / "pp_T");
      }
      ~Dossier() { fs::remove_all(p); }
    } dossier;
    fs::copy_file(fs::path(ARDEL_SOURCE_DIR) / "data/pp_T/TOUR_ISO.VekPPT", dossier.p / "pp_T/TOUR_ISO.VekPPT");
    auto controle = std::make_shared<ToutPasse>();
    auto ancien = nc::SetControleCoupe(controle);
    Codage c;
    c.chPP = dossier.p.string() + "/";
    c.nompp = "TOUR_ISO";
    c.fichCN = (dossier.p / "ARBRE.nc").string();
    c.NumProg = "12";
    c.doc = doc;
    c.Coder();
    nc::SetControleCoupe(ancien);
    const std::string refus = "OPERATION Arbre Op32 NON CODEE\r\nLA COMMANDE NE PEUT SUIVRE LA CORRECTION DE RAYON\r\nBloc : N";
    bool vu = false;
    for (const auto& b : boxes.calls) {
      if (b.text.rfind(refus, 0) != 0) continue;
      vu = true;
      EXPECT_NE(b.text.find(k.bloc), std::string::npos) << b.text;
      EXPECT_NE(b.text.find(k.pourquoi), std::string::npos) << b.text;
      EXPECT_NE(b.text.find("Rayon de bec 0.4 : "), std::string::npos) << b.text;
    }
    EXPECT_EQ(vu, std::string(k.bloc) != "") << (boxes.Count() ? boxes.Last().text : "");
  }
}

// A Ø20 shaft (origin at z 50) whose end falls 70° to Ø12: from (r 10, z 40) to (6, 38.544),
// 4 / tan 70° = 1.456 along the axis. The finishing computed by its strategy with a D insert
// (55°, nose 0.4) on a Kr 93° holder, whose edge trails 32° over the axis (plunge angle 30°): it
// cannot go down a 70° fall, so its pass leaves the profile at the fall's top, z 40, and goes on
// over it at r 10 before it rises. The fall is left whole, out of the insert's reach from this
// end: from Z-10 (where the pass leaves the profile) to its foot Z-11.456, down to Ø12.
TEST(FinitionLaissee, AFallThePassStopsAtTheTopOfIsSaidFromThere) {
  rt::MsgBoxRecorder boxes;
  auto doc = std::make_shared<ModeleDocument>();
  doc->NumPhaseCour = 1;
  auto outil = std::make_shared<ModeleOutil>();
  outil->IdOutil = 1;
  outil->NumOutil = 1;
  outil->NumPhase = 1;
  outil->Designation = "OUTIL A COPIER";
  outil->TypePlaquette = "D";
  outil->AnglePointe = 55;
  outil->Kr = 93;
  outil->AnglePlonge = 30;
  outil->DimPlaquette = 11;
  outil->RayonBec = 0.4;
  doc->Outils->Add(outil);
  auto e = std::make_shared<ModeleEntite>();
  e->IDEU = 7;
  e->NumPhase = 1;
  for (double v : {-2.0, 112.0, 101.0, 0.0, 0.0, 0.0, 0.0, 0.0}) e->colProfils->Add(v);
  for (const auto& [r, z] : std::vector<std::pair<double, double>>{{10, 50}, {10, 40}, {6, 38.544}})
    for (double v : {0.0, r / 1000, 0.0, z / 1000, 0.0, 0.0, 0.0, 0.0}) e->colProfils->Add(v);
  doc->Entites->Add(e);
  auto op = Operation(1, 1, 7, 111);
  op->NomEU = "ARBRE";
  op->NomOper = "FINITION";
  op->GardeDegage = 2;
  op->GardeAccoste = 2;
  doc->Operations->Add(op);
  vektrajet::PreparerOperation(*op);
  vektrajet::ClassTraj traj;
  vektrajet::CalculerTrajet(traj, *op, e->colProfils, *outil, 0, {});
  ASSERT_EQ(op->Etat, 0) << (boxes.Count() ? boxes.Last().text : "");
  // The contact path runs the cylinder at r 10 and goes on over the fall's top at r 10, its
  // clearance of 2 along the axis (to z 38), before it rises: never down the fall.
  double zMini = 1e9, rMini = 1e9;
  const auto& v = op->colTrajet->raw();
  for (size_t i = 0; i + 7 < v.size(); i += 8)
    if (v[i] > -2) {
      if (std::fabs(v[i + 1] - 0.010) < 1e-9) zMini = std::min(zMini, v[i + 3] * 1000);
      rMini = std::min(rMini, v[i + 1] * 1000);
    }
  EXPECT_NEAR(zMini, 38, 1e-6);
  EXPECT_NEAR(rMini, 10, 1e-6);
  const auto t = nc::TronconsLaisses(*doc, *op);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_FALSE(t[0].atteignable);
  EXPECT_NEAR(t[0].z0, 40, 1e-9);
  EXPECT_NEAR(t[0].z1, 38.544, 1e-9);
  EXPECT_NEAR(t[0].diametre, 12, 1e-9);
  EXPECT_EQ(nc::AvertissementTronconsLaisses(*doc, *op, 50).rfind(
                "OPERATION ARBRE FINITION : TRONCON NON FINI\r\nDe Z-10 à Z-11.456 : Ø12 hors d'atteinte de ce côté\r\n", 0),
            0u);
}
