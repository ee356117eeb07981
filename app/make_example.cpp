// Writes the bundled example CAM documents: a milling phase on one origin, a plate 120 x 80
// with an outer contour and a pocket with rounded corners (helical plunge), four holes (two
// drilled and tapped, two pecked), four tools and their operations; and, given a second path,
// a turning phase: a shaft roughed, finished, grooved, threaded and centre drilled.
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/modele.h"
#include "runtime/errors.h"

namespace {

// A closed counter-clockwise rectangle with its corners rounded by arcs of radius r.
// The marker carries what face recognition writes: the entity kind, origin 1 and the through
// flag (no bottom face); every element record carries the depth (Hauteur) of the walls.
void RoundedRectangle(rt::ValueCollection& c, double x0, double y0, double x1, double y1,
                      double r, double z, double kind, double through, double depth) {
  const double m[8] = {-2, kind, 1, 1, through, 0, 0, 0};
  c.Append(m, 8);
  // Each vertex holds the kind and centre of the element that leaves it.
  const double v[9][5] = {
      {0, x0 + r, y0, 0, 0},          {1, x1 - r, y0, x1 - r, y0 + r}, {0, x1, y0 + r, 0, 0},
      {1, x1, y1 - r, x1 - r, y1 - r}, {0, x1 - r, y1, 0, 0},          {1, x0 + r, y1, x0 + r, y1 - r},
      {0, x0, y1 - r, 0, 0},          {1, x0, y0 + r, x0 + r, y0 + r}, {0, x0 + r, y0, 0, 0}};
  for (const auto& p : v) {
    const double rec[8] = {p[0], p[1], p[2], z, depth, p[3], p[4], p[0] != 0 ? z : 0};
    c.Append(rec, 8);
  }
}

// A through hole described by its cylinder: (2, x, y, top Z, height, radius, 0, 0), under the
// marker of a one-cylinder hole as recognition writes it (kind 6, origin 1, through).
void Hole(rt::ValueCollection& c, double x, double y, double ztop, double height,
          double radius) {
  const double m[8] = {-2, 6, 6, 1, 1, 0, 0, 0};
  c.Append(m, 8);
  const double cyl[8] = {2, x, y, ztop, height, radius, 0, 0};
  c.Append(cyl, 8);
}

// fam is "family/sub-family" of the tool dialog's buttons; index and library name the shipped
// library record the tool was taken from.
std::shared_ptr<ModeleOutil> Tool(long id, short num, const char* designation, const std::string& fam,
                                  double diam, double length, short teeth, const char* library, long index) {
  auto t = std::make_shared<ModeleOutil>();
  t->IdOutil = id;
  t->NumOutil = num;
  t->NumOrdre = num;
  t->NumPhase = 1;
  t->Designation = designation;
  t->FamilOutil = fam.substr(0, fam.find('/'));
  t->SousFamilOutil = fam.substr(fam.find('/') + 1);
  t->Bibliotheque = library;
  t->Index = index;
  t->Diametre = diam;
  t->LongUtil = length;
  t->NbDents = teeth;
  t->Cor1 = num;
  t->SensRot = -1;  // clockwise spindle (M3)
  t->Arrosage = 1;
  return t;
}

std::shared_ptr<ModeleOperation> Operation(long id, long tool, long eu, short type, const char* name,
                                           double vc, double fz) {
  auto op = std::make_shared<ModeleOperation>();
  op->IDOper = id;
  op->NumOutil = tool;
  op->OrdreOutil = tool;
  op->IDEU = eu;
  op->NumOrigine = 1;
  op->Typoper = type;
  op->NomOper = name;
  op->Vc = vc;
  op->Fz = fz;
  op->Zsecu = 5;
  op->DegageZ = 1;  // retract to the safety Z at the end of the operation
  op->GardeZ = 2;
  op->SensRot = -1;  // clockwise spindle (M3)
  op->Arrosage = 1;
  return op;
}

// A turning profile as recognition writes it: marker (-2, entity kind, profile code, origin 1,
// extremity flag, ...) and (type, radius, axial, centre radius, centre axial) records, metres.
// Kind 100 is the whole part, a marker without elements: a profile never carries it.
void Tournage(rt::ValueCollection& c, double kind, double orientation, double extremity,
              std::initializer_list<std::array<double, 5>> recs) {
  const double m[8] = {-2, kind, orientation, 1, extremity, 0, 0, 0};
  c.Append(m, 8);
  for (const auto& e : recs) {
    const double r[8] = {e[0], e[1], 0, e[2], 0, e[3], 0, e[4]};
    c.Append(r, 8);
  }
}

// The header of an example document: one phase of the given kind and one origin, G54, on
// the workpiece component.
void UnePhase(ModeleDocument& d, const char* piece, const char* reference, const char* type,
              const char* designation, const char* fichCN, const char* numProg,
              const char* composant) {
  d.Ensemble = "Exemple";
  d.Piece = piece;
  d.Reference = reference;
  d.Serie = "10";
  d.Operateur = "Atelier";
  d.NumPhaseCour = 1;
  d.NumOrigineCour = 1;

  auto ph = std::make_shared<ModelePhase>();
  ph->NumPhase = 1;
  ph->TypePhase = type;
  ph->DesignPhase = designation;
  ph->FichCN = fichCN;
  ph->NumProg = numProg;
  d.Phases->Add(ph);

  auto og = std::make_shared<ModeleOrigine>();
  og->NumOrigine = 1;
  og->NumPhase = 1;
  og->Nom = "G54";
  og->NomComposant = composant;
  og->Transfo0 = og->Transfo4 = og->Transfo8 = 1;  // identity rotation
  og->Transfo12 = 1;                                // unit scale
  d.Origines->Add(og);
}

// A component of the CAD assembly other than the part to machine, in phase 1: 1 a fixture,
// 3 a stock.
void Composant(ModeleDocument& d, const char* nom, long role) {
  auto c = std::make_shared<ModeleComposant>();
  c->NomComposant = nom;
  c->NumPhase = 1;
  c->TypeComposant = role;
  d.Composants->Add(c);
}

// The turning example: a shaft roughed from its face, finished, grooved, threaded and centre
// drilled, on one origin at its face.
int ExempleTournage(const char* chemin) {
  ModeleDocument d;
  UnePhase(d, "Arbre", "AR-40", "T", "Tournage", "ARBRE.NC", "2000", "Arbre-1");

  auto part = std::make_shared<ModeleComposant>();
  part->NomComposant = "Arbre-1";
  part->NumPhase = 1;
  part->TypeComposant = 2;
  // The Ø42 bar recorded as the phase dialog records a bar: its diameter in X and Y, 1 mm all
  // round the Ø40 part, and the part's length, 60, whose whole profile is turned: the bar is
  // held behind the part's back. The window measures the bar from these, as the main job does.
  part->TypeBrut = "C";
  part->DimBrutX = 42;
  part->DimBrutY = 42;
  part->DimBrutZ = 60;
  part->SurepXm = part->SurepXp = part->SurepYm = part->SurepYp = 1;
  part->Matiere = "Acier C45";
  d.Composants->Add(part);
  Composant(d, "Brut_Arbre-1", 3);  // the bar stock

  auto ebaucheur = Tool(11, 1, "OUTIL EBAUCHE", "TE/CD", 0, 0, 1, "Tournage", 1);
  ebaucheur->RayonBec = 0.4;
  ebaucheur->Vc = 180;
  ebaucheur->Fz = 0.25;
  ebaucheur->FreqMax = 3000;
  ebaucheur->VcConstante = 1;
  ebaucheur->DimPlaquette = 12;  // a 12 mm insert
  auto fileteur = Tool(12, 2, "OUTIL FILETAGE", "TE/FI", 0, 0, 1, "Tournage", 11);
  // Threading at a fixed speed: on the Ø20, N = 1000 Vc / (π 20) = 1592 rpm, one pitch
  // (1.5 mm) a turn.
  fileteur->Vc = 100;
  fileteur->Fz = 1.5;
  fileteur->Fb = 1592;
  fileteur->Vf = 2388;
  fileteur->FreqMax = 2000;
  fileteur->DimPlaquette = 16;
  auto gorge = Tool(13, 3, "OUTIL GORGE 2", "TE/GR", 0, 0, 1, "Tournage", 18);
  gorge->Vc = 120;
  gorge->Fz = 0.08;
  gorge->FreqMax = 2500;
  gorge->VcConstante = 1;
  gorge->RayonBec = 0.2;
  gorge->DimPlaquette = 2;
  gorge->AnglePlonge = 90;  // a straight blade: it plunges square to the axis
  auto foret = Tool(14, 4, "FORET A CENTRER D4", "FO/CE", 4, 3, 2, "Fraisage", 46);  // 3 mm into the face
  // N = 1000 × 40 / (π 4) = 3183 rpm, Vf = 3183 × 0.05 × 2 = 318 mm/min.
  foret->Vc = 40;
  foret->Fz = 0.05;
  foret->Fb = 3183;
  foret->Vf = 318;
  foret->AnglePointe = 118;
  // Turret positions as the tool library gives them (two digits, which the operation dialog
  // reads the family behind): outside tools 10, the drill on the axis 55. The drill does not
  // turn itself: the part turns, so no C orientation is programmed for it.
  for (auto& t : {ebaucheur, fileteur, gorge}) t->CodeTour = 10;
  foret->CodeTour = 55;
  // Their components in the assembly, as inserting them named them: the insert of each outside
  // tool (right-hand at position 10, spindle clockwise), the centre drill's body.
  ebaucheur->TypePlaquette = "C";  // an 80° rhombic insert
  ebaucheur->NomComposant = "Plaquette_CR-1";
  fileteur->NomComposant = "Plaquette_FR-1";
  gorge->NomComposant = "Plaquette_GRR-1";
  foret->NomComposant = "VEKoutilF3-1";
  for (auto& t : {ebaucheur, fileteur, gorge, foret}) {
    t->SensRot = -1;
    d.Outils->Add(t);
  }

  auto arbre = std::make_shared<ModeleEntite>();
  arbre->IDEU = 1;
  arbre->NumPhase = 1;
  arbre->TypeEU = 112;  // a profile read from the top whose radius falls into the groove
  arbre->NomEU = "ARBRE";
  arbre->NomComposant = "Arbre-1";
  // The whole outside profile, as the profile button takes it: seen from its face (orientation
  // 101, toward -Z), chamfer, Ø20 (the thread's face, then the rest), shoulder, round, Ø40 to
  // the groove, the groove's walls and floor, the Ø40 behind it to the part's back.
  Tournage(*arbre->colProfils, 112, 101, 0,
           {{0, 0.008, 0, 0, 0}, {0, 0.010, -0.002, 0, 0}, {0, 0.010, -0.012, 0, 0}, {0, 0.010, -0.015, 0, 0},
            {1, 0.015, -0.015, 0.015, -0.020}, {0, 0.020, -0.020, 0, 0}, {0, 0.020, -0.024, 0, 0},
            {0, 0.017, -0.024, 0, 0}, {0, 0.017, -0.027, 0, 0}, {0, 0.020, -0.027, 0, 0}, {0, 0.020, -0.060, 0, 0}});
  d.Entites->Add(arbre);
  auto filet = std::make_shared<ModeleEntite>();
  filet->IDEU = 2;
  filet->NumPhase = 1;
  filet->TypeEU = 102;  // one outer cylinder, no neighbour outside it
  filet->NomEU = "FILETAGE M20";
  filet->NomComposant = "Arbre-1";
  // The thread's own cylinder, below the chamfer.
  Tournage(*filet->colProfils, 102, 101, 1, {{0, 0.010, -0.002, 0, 0}, {0, 0.010, -0.012, 0, 0}});
  d.Entites->Add(filet);
  auto rainure = std::make_shared<ModeleEntite>();
  rainure->IDEU = 3;
  rainure->NumPhase = 1;
  rainure->TypeEU = 112;  // the radius shrinks going down: a groove
  rainure->NomEU = "GORGE";
  rainure->NomComposant = "Arbre-1";
  // A groove 3 wide and 3 deep in the Ø40, between Z -24 and Z -27: its two sides and bottom.
  Tournage(*rainure->colProfils, 112, 101, 0,
           {{0, 0.020, -0.024, 0, 0}, {0, 0.017, -0.024, 0, 0}, {0, 0.017, -0.027, 0, 0}, {0, 0.020, -0.027, 0, 0}});
  d.Entites->Add(rainure);
  auto centre = std::make_shared<ModeleEntite>();
  centre->IDEU = 4;
  centre->NumPhase = 1;
  centre->NomEU = "CENTRE";
  centre->NomComposant = "Arbre-1";
  centre->TypeEU = 111;  // on a lathe, faces on the axis are read as an inside profile
  // The centre hole as recognition reads it on a lathe: an inside profile (103) from the Ø4
  // at the face down its 5 mm cylinder to the 118° point on the axis, which the drilling
  // strategy takes as a hole on the axis.
  const double pointe = -0.005 - 0.002 / std::tan(59 * 3.14159265358979323846 / 180);
  Tournage(*centre->colProfils, 111, 103, 0, {{0, 0.002, 0, 0, 0}, {0, 0.002, -0.005, 0, 0}, {0, 0, pointe, 0, 0}});
  d.Entites->Add(centre);
  // The names recognition gave the shaft's faces (the CAD example names them alike): the whole
  // profile from its chamfer to the Ø40 at its back, the thread's cylinder, the groove's three
  // faces, the centre hole's cylinder and point. Recalculating an entity recognises it again from
  // them.
  const std::vector<std::vector<const char*>> faces = {
      {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, {"2"}, {"7", "8", "9"}, {"11", "12"}};
  for (long eu = 1; eu <= 4; ++eu)
    for (const char* f : faces[static_cast<size_t>(eu - 1)]) d.Entites->Item(eu)->colFace->Add(f);

  auto ebauche = Operation(1, 11, 1, 110, "EBAUCHE", 180, 0.25);
  ebauche->Passe = 1.5;
  ebauche->SurepXY = 0.2;
  ebauche->SurepZ = 0.1;
  ebauche->GardeDegage = 2;
  // The stock outline 3 mm above the Ø40: the roughing cycle starts at Ø43, clear of the Ø42
  // bar, so that its first pass is no deeper than Passe.
  ebauche->GardeAccoste = 3;
  auto finition = Operation(3, 11, 1, 111, "FINITION", 220, 0.1);
  finition->OrdreOutil = 2;
  // The Ø40 ends at the part's back, Z-60: the pass leaves it radially to Ø44.
  finition->GardeDegage = 0;
  finition->ProlongFin = 2;
  finition->GardeAccoste = 2;
  auto filetage = Operation(2, 12, 2, 130, "FILETAGE", 100, 0);
  filetage->Profondeur = 10;  // the M20 runs from the chamfer (Z-2) to Z-12
  filetage->Depasse = 1;
  filetage->GardeDegage = 3;
  filetage->GardeAccoste = 1;
  filetage->SurepZ = 0.5;
  filetage->DerPasse = 0.1;
  filetage->NbPasse = 5;
  filetage->ProfFilet = 0.92;
  filetage->Pas = 1.5;
  filetage->UsineGorge = 1;
  filetage->TypeFilet = "M";  // ISO metric M20 x 1.5
  auto poche = Operation(4, 13, 3, 112, "GORGE", 120, 0.08);
  poche->AnglePlonge = 90;
  poche->Passe = 1.5;
  poche->GardeAccoste = 1;
  poche->GardeDegage = 1;
  poche->SurepXY = 0.2;
  poche->SurepZ = 0.1;
  poche->SurepPlonge = 0.1;
  auto pointage = Operation(5, 14, 4, 104, "POINTAGE", 40, 0.05);
  pointage->Profondeur = 5;
  pointage->GardeZ = 2;
  ebauche->OrdreOutil = 1;
  filetage->OrdreOutil = 1;
  poche->OrdreOutil = 1;
  pointage->OrdreOutil = 1;
  for (const auto& op : {ebauche, finition, filetage, poche, pointage}) {
    op->NomEU = d.Entites->Item(op->IDEU)->NomEU;
    op->Approche = 12;
    // Tool changes and retracts well clear of the bar and of the longest tool: X100 Z50.
    op->Xsecu = 50;
    op->Zsecu = 50;
    // Outside the shaft the tools leave radially, then along the axis; the centre drill, on
    // the axis inside the hole's profile, straight back along it.
    op->DegageZ = op == pointage ? 1 : 4;
    op->SensRot = -1;
    // The feed per minute that the time file counts: the feed per turn at the spindle speed
    // of the operation's diameter (the bar's Ø40, the thread's Ø20, the centre drill's Ø4).
    const double diametre = op == filetage ? 20 : op == pointage ? 4 : 40;
    const double avance = op == filetage ? filetage->Pas : op->Fz;
    op->Vf = std::round(avance * 1000 * op->Vc / (3.14159265358979 * diametre));
    d.Operations->Add(op);
    d.Entites->Item(op->IDEU)->colIDOper->Add(op->IDOper);
  }
  try {
    d.Sauver(chemin);
  } catch (const rt::RuntimeError& e) {
    std::fprintf(stderr, "%s\n", e.Description.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: ardel_exemple <document> [turning document]\n");
    return 2;
  }
  if (argc == 3 && ExempleTournage(argv[2]) != 0) return 1;
  ModeleDocument d;
  UnePhase(d, "Plaque", "PL-120-80", "F", "Fraisage dessus", "PLAQUE.NC", "1000", "Plaque-1");

  auto part = std::make_shared<ModeleComposant>();
  part->NomComposant = "Plaque-1";
  part->NumPhase = 1;
  part->TypeComposant = 2;  // part to machine
  part->TypeBrut = "P";
  part->DimBrutX = 122;
  part->DimBrutY = 82;
  part->DimBrutZ = 22;
  part->Matiere = "Acier C45";
  d.Composants->Add(part);
  Composant(d, "Etau-1", 1);         // the vise
  Composant(d, "Brut_Plaque-1", 3);  // the stock

  d.Outils->Add(Tool(1, 1, "FRAISE 2T D10", "FM/2T", 10, 30, 2, "Fraisage", 4));
  d.Outils->Add(Tool(2, 2, "FORET D8.5", "FO/CU", 8.5, 45, 2, "Fraisage", 31));
  d.Outils->Add(Tool(3, 3, "FRAISE 3T D16", "FM/3T", 16, 40, 3, "Fraisage", 45));
  d.Outils->Add(Tool(4, 4, "TARAUD M10", "TA/MA", 10, 25, 1, "Fraisage", 39));
  d.Outils->Item(3)->AnglePlonge = 3;  // ramp angle of the pocket's entry
  // One cutter body in the assembly for them all, sized to the tool shown.
  for (long i = 1; i <= 4; ++i) d.Outils->Item(i)->NomComposant = "VEKoutilF1-1";
  d.Outils->Item(2)->AnglePointe = 118;

  struct Eu {
    long id;
    short type;
    const char* name;
  };
  // Kinds as recognition gives them: 1 a wall contour, 3 a closed pocket, 6 a one-cylinder hole.
  const Eu eus[] = {{1, 1, "CONTOUR EXTERIEUR"}, {2, 3, "POCHE"},   {3, 6, "TROU D8.5 1"},
                    {4, 6, "TROU D8.5 2"},       {5, 6, "TROU D8.5 3"}, {6, 6, "TROU D8.5 4"}};
  for (const Eu& e : eus) {
    auto eu = std::make_shared<ModeleEntite>();
    eu->IDEU = e.id;
    eu->NumPhase = 1;
    eu->TypeEU = e.type;
    eu->NomEU = e.name;
    eu->NomComposant = "Plaque-1";
    d.Entites->Add(eu);
  }
  // The names recognition gave the entities' faces on the plate (the CAD example names them
  // alike): the eight walls of the contour, the eight of the pocket, each hole's cylinder.
  // Recalculating an entity recognises it again from them.
  int face = 1;
  for (long eu = 1; eu <= 6; ++eu)
    for (int k = 0; k < (eu <= 2 ? 8 : 1); ++k) d.Entites->Item(eu)->colFace->Add(std::to_string(face++));
  RoundedRectangle(*d.Entites->Item(1)->colProfils, 0, 0, 0.12, 0.08, 0.008, -0.02, 1, 1, 0.02);
  RoundedRectangle(*d.Entites->Item(2)->colProfils, 0.03, 0.02, 0.09, 0.06, 0.01, -0.008, 3, 0, 0.008);
  long trou = 3;
  for (auto [x, y] : {std::pair{0.01, 0.01}, {0.11, 0.01}, {0.11, 0.07}, {0.01, 0.07}})
    Hole(*d.Entites->Item(trou++)->colProfils, x, y, 0, 0.02, 0.00425);

  auto contour = Operation(1, 1, 1, 15, "CONTOURNAGE", 180, 0.05);
  contour->Passe = 5;
  contour->Profondeur = 20;
  contour->SurepXY = 0.2;
  // A clockwise spindle (SensRot -1) with Aval 0 gives Deport -1 (tool on the right of travel,
  // radius compensation G42), as the operation dialog derives it; tangent lead-in and lead-out
  // arcs. Their tool centre turns on a radius of GardeAccoste about the lead centre, reached
  // by a line along the radius: a control compensating that line meets the eighth of a turn
  // only when GardeAccoste exceeds the tool radius times √2 (7.07 mm), and between two levels
  // it goes down where the two compensated lines cross, GardeAccoste - 7.07 mm outside the
  // wall: 10 mm keeps that plunge 2.9 mm off the wall, clear of the 1 mm of stock.
  contour->Aval = 0;
  contour->Deport = -1;
  contour->Accostage = 0;
  contour->GardeAccoste = 10;
  contour->GardeDegage = 10;
  auto pocket = Operation(2, 3, 2, 20, "POCHE", 200, 0.06);
  pocket->Passe = 4;
  pocket->Profondeur = 8;
  pocket->Recouvre = 50;
  // Step over, % of the tool diameter, and the helix's diameter: 4.8 mm keeps the helix's
  // whole circle 8 mm off the walls and the island (R 8 at (60, 40)) at the pocket's corners
  // between them, where 8 mm (50 %) would leave no room and the tool would plunge straight.
  pocket->Pas = 30;
  pocket->Accostage = 2;  // helical plunge at every level
  contour->Vf = 570;
  contour->VfPlonge = 200;
  pocket->Vf = 720;
  pocket->VfPlonge = 250;
  std::vector<std::shared_ptr<ModeleOperation>> ops = {contour, pocket};
  // The first two holes drilled and tapped, the last two pecked. The holes run through the
  // 20 mm plate: the drill's point length over its diameter is added to the depth, and the
  // full Ø8.5 goes 4 mm below the plate, 1 mm below the end of the M10 tap, which itself
  // runs 3 mm (two pitches, its lead) past the bottom face so that the thread is full there.
  for (long k = 0; k < 4; ++k) {
    const bool peck = k >= 2;
    auto drill = Operation(3 + k, 2, 3 + k, peck ? 43 : 40, peck ? "DEBOURRAGE" : "PERCAGE", 25,
                           0.12);
    drill->OrdreOutil = 1 + k;
    drill->Profondeur = 20;
    drill->Diam = 8.5;
    drill->Depasse = 4;
    drill->NumCyl = 1;
    drill->Vf = 110;
    if (peck) drill->Passe = 6;
    ops.push_back(drill);
  }
  for (long k = 0; k < 2; ++k) {
    auto tap = Operation(7 + k, 4, 3 + k, 80, "TARAUDAGE", 10, 1.5);
    tap->OrdreOutil = 1 + k;
    tap->Profondeur = 20;
    tap->Diam = 10;
    tap->Depasse = 3;
    tap->NumCyl = 1;
    tap->Pas = 1.5;
    tap->Vf = 480;
    ops.push_back(tap);
  }
  for (const auto& op : ops) {
    op->NomEU = d.Entites->Item(op->IDEU)->NomEU;
    // The spindle speed beside the feeds, N = 1000 Vc / (π D), and the tool's own cutting data
    // those of its operation, as the operation dialog stores them.
    auto& t = *d.Outils->Item(op->NumOutil);
    op->Fb = std::round(1000 * op->Vc / (3.14159265358979323846 * t.Diametre));
    t.Vc = op->Vc;
    t.Fz = op->Fz;
    t.Fb = op->Fb;
    t.Vf = op->Vf;
    t.VfPlonge = op->VfPlonge;
    d.Operations->Add(op);
    d.Entites->Item(op->IDEU)->colIDOper->Add(op->IDOper);
  }

  try {
    d.Sauver(argv[1]);
  } catch (const rt::RuntimeError& e) {
    std::fprintf(stderr, "%s\n", e.Description.c_str());
    return 1;
  }
  return 0;
}
