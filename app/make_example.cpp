// Writes the bundled example CAM document: a milling phase on one origin, a plate 120 x 80
// with an outer contour, a rectangular pocket and four holes, three tools and their operations.
#include <cstdio>
#include <memory>

#include "model/modele.h"
#include "runtime/errors.h"

namespace {

// A closed profile (counter-clockwise rectangle) in profile record layout, metres.
void Rectangle(rt::ValueCollection& c, double x0, double y0, double x1, double y1, double z) {
  const double m[8] = {-2, 0, 1, 0, 0, 0, 0, 0};  // marker: closed counter-clockwise
  c.Append(m, 8);
  const double pts[5][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
  for (const auto& p : pts) {
    const double r[8] = {0, p[0], p[1], z, 0, 0, 0, 0};
    c.Append(r, 8);
  }
}

void Hole(rt::ValueCollection& c, double x, double y, double z, double radius) {
  const double m[8] = {-2, 0, 1, 0, 0, 0, 0, 0};
  c.Append(m, 8);
  const double a[8] = {1, x + radius, y, z, 0, x, y, z};
  const double b[8] = {1, x - radius, y, z, 0, x, y, z};
  const double e[8] = {0, x + radius, y, z, 0, 0, 0, 0};
  c.Append(a, 8);
  c.Append(b, 8);
  c.Append(e, 8);
}

std::shared_ptr<ModeleOutil> Tool(long id, short num, const char* designation, const char* fam,
                                  double diam, double length, short teeth) {
  auto t = std::make_shared<ModeleOutil>();
  t->IdOutil = id;
  t->NumOutil = num;
  t->NumOrdre = num;
  t->NumPhase = 1;
  t->Designation = designation;
  t->FamilOutil = fam;
  t->Diametre = diam;
  t->LongUtil = length;
  t->NbDents = teeth;
  t->Cor1 = num;
  t->SensRot = 1;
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
  op->GardeZ = 2;
  op->SensRot = 1;
  op->Arrosage = 1;
  return op;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ardel_exemple <document>\n");
    return 2;
  }
  ModeleDocument d;
  d.Ensemble = "Exemple";
  d.Piece = "Plaque";
  d.Reference = "PL-120-80";
  d.Serie = "10";
  d.Operateur = "Atelier";
  d.NumPhaseCour = 1;
  d.NumOrigineCour = 1;

  auto ph = std::make_shared<ModelePhase>();
  ph->NumPhase = 1;
  ph->TypePhase = "F";
  ph->DesignPhase = "Fraisage dessus";
  ph->FichCN = "PLAQUE.NC";
  ph->NumProg = "1000";
  d.Phases->Add(ph);

  auto og = std::make_shared<ModeleOrigine>();
  og->NumOrigine = 1;
  og->NumPhase = 1;
  og->Nom = "G54";
  og->NomComposant = "Plaque-1";
  og->Transfo0 = og->Transfo4 = og->Transfo8 = 1;  // identity rotation
  d.Origines->Add(og);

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

  d.Outils->Add(Tool(1, 1, "FRAISE 2T D10", "FR", 10, 30, 2));
  d.Outils->Add(Tool(2, 2, "FORET D8.5", "FO", 8.5, 45, 2));
  d.Outils->Add(Tool(3, 3, "FRAISE 3T D16", "FR", 16, 40, 3));

  struct Eu {
    long id;
    short type;
    const char* name;
  };
  const Eu eus[] = {{1, 1, "CONTOUR EXTERIEUR"}, {2, 2, "POCHE"}, {3, 3, "TROUS D8.5"}};
  for (const Eu& e : eus) {
    auto eu = std::make_shared<ModeleEntite>();
    eu->IDEU = e.id;
    eu->NumPhase = 1;
    eu->TypeEU = e.type;
    eu->NomEU = e.name;
    eu->NomComposant = "Plaque-1";
    d.Entites->Add(eu);
  }
  Rectangle(*d.Entites->Item(1)->colProfils, 0, 0, 0.12, 0.08, -0.02);
  Rectangle(*d.Entites->Item(2)->colProfils, 0.03, 0.02, 0.09, 0.06, -0.008);
  for (auto [x, y] : {std::pair{0.01, 0.01}, {0.11, 0.01}, {0.11, 0.07}, {0.01, 0.07}})
    Hole(*d.Entites->Item(3)->colProfils, x, y, -0.02, 0.00425);

  auto contour = Operation(1, 1, 1, 15, "CONTOURNAGE", 180, 0.05);
  contour->Passe = 5;
  contour->Profondeur = 20;
  contour->SurepXY = 0.2;
  auto pocket = Operation(2, 3, 2, 20, "POCHE", 200, 0.06);
  pocket->Passe = 4;
  pocket->Profondeur = 8;
  pocket->Recouvre = 50;
  auto drill = Operation(3, 2, 3, 40, "PERCAGE", 25, 0.12);
  drill->Profondeur = 20;
  for (const auto& op : {contour, pocket, drill}) {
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
