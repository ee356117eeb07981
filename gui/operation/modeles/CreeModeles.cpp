// Writes the shipped machining-entity templates (User\EU\*.vekeu) into the installation folder
// given as argument: an outside contour, a drilled hole, a tapped hole M10, a counterbored hole
// M8, a pocket and an open pocket roughed and finished, a flat top faced, a turned shaft, an
// outside groove, a turned face, an outside thread and a hole drilled on the lathe axis.
// The list that names them is data/User/EU/EU.LST.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include "model/modele.h"
#include "runtime/errors.h"

namespace {

// The cutting length of a tool of the shipped library's kind and diameter: two- and three-flute
// cutters by the library's table (between two of its diameters, in proportion), roughing
// cutters and taps twice their diameter, twist drills five times, spot drills one and a half,
// face mills 10 mm.
double LongueurCoupe(const std::string& famille, const std::string& sousFamille, double d) {
  if (famille == "FM" && (sousFamille == "2T" || sousFamille == "3T")) {
    static const double table[][2] = {{4, 11}, {6, 13}, {8, 19}, {10, 22}, {12, 26}, {16, 32}, {18, 36}, {20, 38}};
    const size_t n = std::size(table);
    if (d <= table[0][0]) return table[0][1];
    for (size_t i = 1; i < n; ++i)
      if (d <= table[i][0])
        return table[i - 1][1] + (d - table[i - 1][0]) * (table[i][1] - table[i - 1][1]) / (table[i][0] - table[i - 1][0]);
    return 2 * d;
  }
  if (famille == "FO" && sousFamille == "CU") return 5 * d;
  if (famille == "FO" && sousFamille == "PO") return 1.5 * d;
  if (famille == "FP") return 10;
  return 2 * d;
}

// A tool as the shipped library holds its tools: its flutes, 40 mm of body above them out of
// an HSK63A holder whose nose is the tool's diameter + 6 mm for 60 mm, then Ø63 for 32, and
// 30 mm more up to the gauge line. The checks and the proposals hold it so: what it reaches
// is known.
void Longueurs(ModeleOutil& t) {
  t.LongUtil = LongueurCoupe(t.FamilOutil, t.SousFamilOutil, t.Diametre);
  t.LongOutil = t.LongUtil + 40;
  t.LongTotale = t.LongOutil + 30;
  t.Attachement = "HSK63A";
  t.AttacheD1 = 63;
  t.AttacheL1 = 32;
  t.AttacheD2 = t.Diametre + 6;
  t.AttacheL2 = 60;
  t.OptAttache = 1;
}

struct Modele {
  ModeleDocument d;
  std::string nomEU;
  bool tournage = false;

  // fam is "family/sub-family" as the tool list names them.
  std::shared_ptr<ModeleOutil> Outil(const char* designation, const std::string& fam, double diam, short dents) {
    auto t = std::make_shared<ModeleOutil>();
    t->IdOutil = static_cast<std::int32_t>(d.Outils->Count() + 1);
    t->NumOutil = static_cast<std::int16_t>(t->IdOutil);
    t->NumOrdre = t->NumOutil;
    t->Designation = designation;
    t->FamilOutil = fam.substr(0, fam.find('/'));
    t->SousFamilOutil = fam.substr(fam.find('/') + 1);
    t->Diametre = diam;
    t->NbDents = dents;
    // A lathe's tools stand in its turret, not in a milling holder.
    if (diam > 0 && !tournage) Longueurs(*t);
    else t->LongUtil = 3 * diam + 10;
    t->Cor1 = t->NumOutil;
    t->SensRot = -1;
    t->Arrosage = 1;
    d.Outils->Add(t);
    return t;
  }

  // The roughing and facing tool of the turning templates: a C insert (80°) of 12 with a 0.8
  // nose on a Kr 95° holder, which leaves 180 - 95 - 80 = 5° behind its tip (3° once the back
  // edge has its clearance).
  std::shared_ptr<ModeleOutil> OutilCharioter() {
    auto t = Outil("OUTIL CHARIOTER-DRESSER", "TE/CD", 0, 1);
    t->TypePlaquette = "C";
    t->DimPlaquette = 12;
    t->RayonBec = 0.8;
    t->AnglePointe = 80;
    t->Kr = 95;
    t->AnglePlonge = 3;
    t->CodeTour = 11;
    return t;
  }

  // Imposed tool parameters: 1 family, 2 sub-family, 4 diameter.
  std::shared_ptr<ModeleOperation> Operation(const std::shared_ptr<ModeleOutil>& t, short type, const char* nom,
                                             short numCyl, double vc, double fz, short euout) {
    auto op = std::make_shared<ModeleOperation>();
    op->IDOper = static_cast<std::int32_t>(d.Operations->Count() + 1);
    op->NumOutil = t->IdOutil;
    op->Typoper = type;
    op->NomOper = nom;
    op->NomEU = nomEU;
    op->NumCyl = numCyl;
    op->Vc = vc;
    op->Fz = fz;
    // A rotating tool's spindle speed and feed follow from Vc and fz, as the dialog links them
    // (a tap's fz is its pitch, one tooth); turning keeps Vc constant and gives none.
    if (t->Diametre > 0) {
      op->Fb = std::round(1000 * vc / (std::numbers::pi * t->Diametre));
      op->Vf = std::round(op->Fb * fz * std::max<short>(t->NbDents, 1));
      op->VfPlonge = std::round(op->Vf / 2);
      t->Vc = vc;
      t->Fz = fz;
      t->Fb = op->Fb;
      t->Vf = op->Vf;
      t->VfPlonge = op->VfPlonge;
    }
    op->Zsecu = 5;
    op->GardeZ = 2;
    op->DegageZ = 1;
    op->SensRot = -1;
    op->Arrosage = 1;
    op->Cor1 = static_cast<std::int16_t>(t->NumOutil);
    op->EUordre = 0;
    op->EUout = euout;
    d.Operations->Add(op);
    return op;
  }

  // A turning operation at constant cutting speed: the tool brought to its start at rapid
  // (approach 12) and taken back radially, then along the axis (retract 4), to X100 Z50, clear
  // of the bar; its feed per minute is fz at the spindle speed Vc gives on a Ø40; its radial
  // and axial approach distances.
  std::shared_ptr<ModeleOperation> OperationTour(const std::shared_ptr<ModeleOutil>& t, short type, const char* nom,
                                                 double vc, double fz, double freqMax, double gardeRadiale,
                                                 double gardeAxiale) {
    auto op = Operation(t, type, nom, 0, vc, fz, 3);
    op->GardeAccoste = gardeRadiale;
    op->GardeDegage = gardeAxiale;
    op->Approche = 12;
    op->DegageZ = 4;
    op->Xsecu = 50;
    op->Zsecu = 50;
    op->Vf = std::round(fz * 1000 * vc / (std::numbers::pi * 40));
    t->VcConstante = 1;
    t->FreqMax = freqMax;
    t->Vc = vc;
    t->Fz = fz;
    return op;
  }

  void Entite(int type, double approche) {
    auto e = std::make_shared<ModeleEntite>();
    e->NomEU = nomEU;
    e->TypeEU = static_cast<std::int16_t>(type);
    for (double v : {-2.0, static_cast<double>(type), 0.0, 0.0, 0.0, 1.0, approche, 0.0}) e->colProfils->Add(v);
    d.Entites->Add(e);
  }
};

// A pocket roughed with the Ø12 roughing cutter, leaving 0.3 mm on the walls, then its walls
// finished with a Ø10 cutter. Nothing after the roughing finishes the floor: the roughing cuts
// it to its depth, leaving nothing on it. The roughing, whose lead-in differs by kind, is
// returned.
std::shared_ptr<ModeleOperation> Poche(Modele& m, const char* nomEU, short typeEbauche) {
  m.nomEU = nomEU;
  auto ebauche = m.Outil("FRAISE D'EBAUCHE D12", "FM/EB", 12, 3);
  ebauche->AnglePlonge = 3;
  auto finition = m.Outil("FRAISE 2T D10", "FM/2T", 10, 2);
  auto a = m.Operation(ebauche, typeEbauche, "POCHE EBAUCHE", 0, 150, 0.06, 3);
  a->Passe = 4;
  a->SurepXY = 0.3;
  a->SurepZ = 0;
  a->Pas = 50;
  auto b = m.Operation(finition, 25, "CONTOUR POCHE", 0, 180, 0.05, 3);
  b->Passe = 10;
  // Leads the control's radius compensation can follow with the Ø10 cutter: tangent ones need
  // more than 5 √2 = 7.07 mm, the straight ones of an open profile (√2 - 1) 5 = 2.07 mm.
  b->GardeAccoste = 8;
  b->GardeDegage = 8;
  return a;
}

void Ecrit(Modele& m, const std::filesystem::path& dossier, const char* nom) {
  m.d.Sauver((dossier / (std::string(nom) + ".vekeu")).string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: corvaneoper_modeles <installation folder>\n");
    return 2;
  }
  const std::filesystem::path dossier = std::filesystem::path(argv[1]) / "User" / "EU";
  try {
    std::filesystem::create_directories(dossier);
    {
      // A plain hole: spotted, then drilled; the drill is brought to each hole's diameter when
      // the template is loaded.
      Modele m;
      m.nomEU = "TROU PERCE";
      auto pointe = m.Outil("FORET A POINTER D10", "FO/PO", 10, 2);
      pointe->AnglePointe = 90;
      auto foret = m.Outil("FORET D8.5", "FO/CU", 8.5, 2);
      foret->AnglePointe = 118;
      auto a = m.Operation(pointe, 30, "POINTAGE", 1, 30, 0.05, 7);
      a->Diam = 4;
      auto b = m.Operation(foret, 40, "PERCAGE", 1, 25, 0.12, 3);
      b->Depasse = 2;
      m.Entite(6, 0);
      Ecrit(m, dossier, "Percage");
    }
    {
      Modele m;
      m.nomEU = "TROU TARAUDE M10";
      auto pointe = m.Outil("FORET A POINTER D10", "FO/PO", 10, 2);
      pointe->AnglePointe = 90;
      auto foret = m.Outil("FORET D8.5", "FO/CU", 8.5, 2);
      foret->AnglePointe = 118;
      auto taraud = m.Outil("TARAUD M10", "TA/MA", 10, 1);
      auto a = m.Operation(pointe, 30, "POINTAGE", 1, 30, 0.05, 7);
      a->Diam = 10;
      auto b = m.Operation(foret, 40, "PERCAGE", 1, 25, 0.12, 3);
      b->Depasse = 4;
      auto c = m.Operation(taraud, 80, "TARAUDAGE", 1, 10, 1.5, 3);
      c->Pas = 1.5;
      c->Depasse = 3;
      m.Entite(6, 0);
      Ecrit(m, dossier, "TarM10");
    }
    {
      Modele m;
      m.nomEU = "TROU LAME M8";
      auto pointe = m.Outil("FORET A POINTER D10", "FO/PO", 10, 2);
      pointe->AnglePointe = 90;
      auto foret = m.Outil("FORET D9", "FO/CU", 9, 2);
      foret->AnglePointe = 118;
      auto fraise = m.Outil("FRAISE 2T D14", "FM/2T", 14, 2);
      auto a = m.Operation(pointe, 30, "POINTAGE", 1, 30, 0.05, 7);
      a->Diam = 10;
      auto b = m.Operation(foret, 40, "PERCAGE", 2, 25, 0.12, 3);
      b->Depasse = 2;
      auto c = m.Operation(fraise, 70, "LAMAGE", 1, 120, 0.03, 3);
      c->Passe = 3;
      m.Entite(8, 0);
      Ecrit(m, dossier, "LamM8");
    }
    {
      // A pocket: ramped into, roughed round by round.
      Modele m;
      auto a = Poche(m, "POCHE", 20);
      a->Recouvre = 50;
      a->Accostage = 2;
      m.Entite(3, 0);
      Ecrit(m, dossier, "PocheEbFi");
    }
    {
      // An open pocket: every pass of every level entered and left beyond its open side
      // (R + 2 mm out), the finishing contour's straight leads in line with its end walls.
      Modele m;
      auto a = Poche(m, "POCHE OUVERTE", 23);
      a->GardeAccoste = 2;
      m.Entite(4, 0);
      Ecrit(m, dossier, "PocheOuvEbFi");
    }
    {
      // An outside contour roughed, leaving 0.3 mm on the wall, then finished, with one cutter.
      Modele m;
      m.nomEU = "CONTOUR EXTERIEUR";
      auto fraise = m.Outil("FRAISE 2T D10", "FM/2T", 10, 2);
      auto a = m.Operation(fraise, 15, "CONTOUR EBAUCHE", 0, 150, 0.05, 3);
      a->Passe = 5;
      a->SurepXY = 0.3;
      a->GardeAccoste = 8;
      a->GardeDegage = 8;
      auto b = m.Operation(fraise, 15, "CONTOUR FINITION", 0, 180, 0.04, 3);
      b->Passe = 10;
      // Tangent leads the control's radius compensation can follow with the Ø10 cutter (more
      // than 5 √2 = 7.07 mm).
      b->GardeAccoste = 8;
      b->GardeDegage = 8;
      m.Entite(1, 0);
      Ecrit(m, dossier, "ContourExt");
    }
    {
      // A flat top faced with a Ø50 face mill (square shoulder, four inserts): passes along X,
      // back and forth, 70 % of the diameter apart at most, evened out so that the first and
      // last overhang the face by 5 mm; each runs past the face's outline by the radius and
      // 5 mm, where the tool comes down and turns, clear of the face's edge. One level at the
      // face, or levels of 2 mm at most from the top of the stock the phase declares over it.
      Modele m;
      m.nomEU = "SURFACE";
      auto surfaceuse = m.Outil("SURFACEUSE D50", "FP/SDO", 50, 4);
      auto a = m.Operation(surfaceuse, 12, "SURFACAGE", 0, 200, 0.15, 3);
      a->Passe = 2;
      a->Balayage = 2;
      a->AngBal = 0;
      a->Pas = 70;
      a->Accostage = 1;
      a->GardeAccoste = 5;
      a->GardeDegage = 5;
      m.Entite(5, 0);
      Ecrit(m, dossier, "Surfacage");
    }
    {
      Modele m;
      m.nomEU = "ARBRE";
      auto charioter = m.OutilCharioter();
      // A D insert (55°) on a Kr 93° holder: 180 - 93 - 55 = 32° behind its tip, 30° with the
      // back edge's clearance.
      auto copier = m.Outil("OUTIL A COPIER", "TE/CO", 0, 1);
      copier->TypePlaquette = "D";
      copier->DimPlaquette = 11;
      copier->RayonBec = 0.4;
      copier->AnglePointe = 55;
      copier->Kr = 93;
      copier->AnglePlonge = 30;
      copier->CodeTour = 11;
      // The stock outline 5 mm above the profile's end and 2 mm beyond its start: the first
      // pass, one depth of cut inside it, starts clear of a bar up to 6 mm over the part's
      // diameter (a bar the phase names widens it when loaded).
      auto a = m.OperationTour(charioter, 110, "EBAUCHE", 180, 0.25, 3000, 5, 2);
      a->Passe = 2;
      a->SurepXY = 0.3;
      a->SurepZ = 0.1;
      // No lead-out of its own: the finishing then leaves the profile's end as the roughing
      // does (its overrun, then radially to its stock outline), instead of running on along
      // the last element past the part's end.
      m.OperationTour(copier, 111, "FINITION", 220, 0.1, 3000, 2, 0);
      m.Entite(110, 0);
      Ecrit(m, dossier, "Arbre");
    }
    {
      // An outside groove pocketed in radial plunges with a 2 mm blade, then finished on its
      // walls and floor.
      Modele m;
      m.nomEU = "GORGE";
      auto lame = m.Outil("OUTIL A GORGE 2", "TE/GR", 0, 1);
      lame->DimPlaquette = 2;
      lame->RayonBec = 0.2;
      lame->AnglePlonge = 90;  // a blade plunges square to the axis
      lame->CodeTour = 11;
      auto a = m.OperationTour(lame, 112, "GORGE EBAUCHE", 120, 0.08, 2500, 1, 1);
      a->AnglePlonge = 90;
      a->Passe = 1.5;
      a->SurepXY = 0.2;
      a->SurepZ = 0.1;
      a->SurepPlonge = 0.1;
      m.OperationTour(lame, 123, "GORGE FINITION", 120, 0.05, 2500, 1, 1)->AnglePlonge = 90;
      m.Entite(112, 0);
      Ecrit(m, dossier, "Gorge");
    }
    {
      // A face across the axis, faced down to its inner edge (or past the axis) in one pass per
      // depth of cut from the bar's front, with the shaft's roughing tool.
      Modele m;
      m.nomEU = "DRESSAGE";
      auto charioter = m.OutilCharioter();
      auto a = m.OperationTour(charioter, 102, "DRESSAGE", 180, 0.2, 3000, 2, 1);
      a->Passe = 2;
      a->Depasse = 1;  // past the inner edge, or the axis, by more than the nose radius
      m.Entite(104, 0);
      Ecrit(m, dossier, "Dressage");
    }
    {
      // An outside thread on a cylinder: its pitch, depth and passes, its length and approach
      // left at 0 so that the operation dialog takes them from the thread table for the
      // cylinder's diameter (the coarse pitch) and from the cylinder's length. It runs 1.5 mm
      // past the cylinder's end, into the relief a thread ends in (none against a shoulder).
      Modele m;
      m.nomEU = "FILETAGE";
      auto fileteur = m.Outil("OUTIL FILETAGE", "TE/FI", 0, 1);
      fileteur->TypePlaquette = "F";
      fileteur->DimPlaquette = 16;
      fileteur->CodeTour = 11;
      auto a = m.OperationTour(fileteur, 130, "FILETAGE", 100, 0, 2000, 0, 0);
      // A thread is cut at a fixed spindle speed, for each pass to follow the same helix.
      fileteur->VcConstante = 0;
      a->TypeFilet = "M";
      a->AnglePlonge = 30;
      a->UsineGorge = 1;
      a->Depasse = 1.5;
      m.Entite(102, 0);
      Ecrit(m, dossier, "Filetage");
    }
    {
      // A hole on the lathe axis drilled to the depth of its bore, point included, with a
      // Ø4 drill (a centre hole).
      Modele m;
      m.tournage = true;
      m.nomEU = "PERCAGE AXIAL";
      auto foret = m.Outil("FORET D4", "FO/CU", 4, 2);
      foret->AnglePointe = 118;
      auto a = m.Operation(foret, 140, "PERCAGE", 1, 25, 0.08, 3);
      a->Xsecu = 50;
      a->Zsecu = 50;
      a->GardeZ = 2;
      m.Entite(103, 0);
      Ecrit(m, dossier, "PercageAxial");
    }
  } catch (const rt::RuntimeError& e) {
    std::fprintf(stderr, "%s\n", e.Description.c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
