#include "gui/operation/OperationLogic.h"

#include <cmath>
#include <vector>

#include "corvaneutil/CorvaneUtil.h"
#include "nccode/Filetage.h"
#include "nccode/OutilTenu.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"

namespace oper {

std::string TexteOutilNonDefini(const std::string& nomOper, double diametreTrou) {
  std::string t = "Outil Non Défini\r\nOpération " + nomOper;
  if (diametreTrou > 0) t += " (trou de diamètre " + corvane::FormatNombre(diametreTrou) + ")";
  return t + " : aucun outil\r\nCréer l'outil avec « Nouvel outil », le choisir dans « Outils existants » et le "
             "donner à cette opération, une fois affichée, avec « Remplacer ».";
}

std::string TexteAucuneOperation(const std::string& designation, int typeEU, bool modeles, bool nouvelles) {
  std::string t = "Aucune opération n'est définie\r\nEntité reconnue : ";
  t += designation.empty() ? "type " + std::to_string(typeEU) : designation + " (type " + std::to_string(typeEU) + ")";
  if (modeles)
    return t + "\r\nChoisir un modèle dans « Entités d'Usinage » ou ajouter les opérations depuis « Nouvelles "
               "Opérations ».";
  t += "\r\nAucun modèle d'entité d'usinage n'est livré pour ce type";
  if (nouvelles) return t + " : ajouter ses opérations depuis « Nouvelles Opérations ».";
  return t + ", et aucune opération n'est prévue pour lui.";
}

void PrepareFinitionTour(ModeleOperation& op, double depasse, double gardeAccoste, double gardeDegage,
                         std::int16_t sensFilet) {
  const int te = op.TypeEbauche;
  op.Depasse = 0;
  op.ProlongFin = 0;
  op.ProlongDebut = 0;
  if ((te == 0 && op.GardeDegage == 0) || (te == 1 && op.GardeAccoste == 0)) {
    op.Depasse = depasse;
    op.ProlongFin = gardeAccoste;
  }
  if ((te == 0 && op.GardeAccoste == 0) || (te == 1 && op.GardeDegage == 0)) op.ProlongDebut = gardeDegage;
  if (op.SensFilet != sensFilet) op.ProlongDebut = 0;
}

std::string LibelleOutil(double numOutil, const std::string& designation) {
  std::string n = corvane::FormatNombre(numOutil);
  n.resize(3, ' ');
  return "T" + n + " - " + designation;
}

std::string FamilleOutil(const ModeleOutil& t, bool tournage) {
  if (!tournage) return t.FamilOutil + t.SousFamilOutil;
  return corvane::FormatNombre(t.CodeTour) + "_" + t.FamilOutil + t.SousFamilOutil + t.TypePlaquette;
}

ClassEU EnregistrementOutil(const ModeleOutil& t, std::int32_t pos, bool tournage) {
  ClassEU e;
  e.OutNom = LibelleOutil(t.NumOutil, t.Designation);
  e.OutID = t.IdOutil;
  e.OutPos = pos;
  e.OutEu = 0;
  e.OutFam = FamilleOutil(t, tournage);
  e.OutDiam = t.Diametre;
  e.OutNbDent = t.NbDents;
  e.OutDimPlaq = t.DimPlaquette;
  e.OutRbec = t.RayonBec;
  return e;
}

std::int16_t LitEntier(const std::string& text) {
  double v = std::trunc(rt::Val(text));
  if (!(v >= -32768.0 && v <= 32767.0)) rt::Raise(rt::errOverflow);
  return static_cast<std::int16_t>(v);
}

double LitReel(const std::string& text) { return rt::Val(text); }

double LitPas(const std::string& text) {
  double v = rt::Val(text), mini = 1, maxi = 100;
  return corvane::Borne(v, mini, maxi);
}

std::string TexteNombre(double v) { return rt::CStr(v); }

std::shared_ptr<ModeleOperation> CopieOperation(const std::shared_ptr<ModeleOperation>& src) {
  try {
    const ModeleOperation& s = rt::Obj(src);
    auto d = std::make_shared<ModeleOperation>();
    // Identifiers (IDOper, IDEU, OrdreOutil) and the toolpath stay those of a new record.
    d->ValeurCN1 = s.ValeurCN1; d->ValeurCN2 = s.ValeurCN2; d->ValeurCN3 = s.ValeurCN3;
    d->OrigAngleA = s.OrigAngleA; d->OrigAngleB = s.OrigAngleB; d->OrigAngleC = s.OrigAngleC;
    d->Arrosage = s.Arrosage; d->Aval = s.Aval; d->AnglePlonge = s.AnglePlonge; d->AngBal = s.AngBal;
    d->Balayage = s.Balayage; d->TexteLibre1 = s.TexteLibre1; d->TexteLibre2 = s.TexteLibre2;
    d->CercleFinal = s.CercleFinal; d->Cor1 = s.Cor1; d->CorAvance = s.CorAvance; d->Diam = s.Diam;
    d->Deport = s.Deport; d->DegageZ = s.DegageZ; d->DerPasse = s.DerPasse; d->Depasse = s.Depasse;
    d->EUordre = s.EUordre; d->EUout = s.EUout; d->Fb = s.Fb; d->Ferme = s.Ferme; d->Fz = s.Fz;
    d->GardeAccoste = s.GardeAccoste; d->GardeDegage = s.GardeDegage; d->GardeZ = s.GardeZ;
    d->NumOutil = s.NumOutil; d->NumOrigine = s.NumOrigine; d->OrigineCreation = s.OrigineCreation;
    d->GardeAccoste2 = s.GardeAccoste2; d->GardeDegage2 = s.GardeDegage2; d->NomEU = s.NomEU;
    d->NomOper = s.NomOper; d->NumCyl = s.NumCyl; d->NbPasse = s.NbPasse; d->ProfFilet = s.ProfFilet;
    d->Profondeur = s.Profondeur; d->Passe = s.Passe; d->ValeurCN = s.ValeurCN; d->Pas = s.Pas;
    d->ProlongDebut = s.ProlongDebut; d->ProlongFin = s.ProlongFin; d->Recouvre = s.Recouvre;
    d->SurepZ = s.SurepZ; d->SensRot = s.SensRot; d->SurepPlonge = s.SurepPlonge; d->Etat = s.Etat;
    d->SurepXY = s.SurepXY; d->SensFilet = s.SensFilet; d->Typoper = s.Typoper;
    d->TypeEbauche = s.TypeEbauche; d->Approche = s.Approche; d->TypeFilet = s.TypeFilet;
    d->Accostage = s.Accostage; d->Degagement = s.Degagement; d->UsineGorge = s.UsineGorge;
    d->Vcc = s.Vcc; d->Vc = s.Vc; d->Vf = s.Vf; d->VfPlonge = s.VfPlonge; d->VfAccost = s.VfAccost;
    d->Xsecu = s.Xsecu; d->Zsecu = s.Zsecu;
    return d;
  } catch (const std::exception& e) {
    rt::ErrorBox("Copie d'une opération", corvane::DescriptionErreur(e));
    return nullptr;
  }
}

std::shared_ptr<ModeleOutil> CopieOutil(const ModeleOutil& s, std::int32_t numPhaseCour) {
  auto d = std::make_shared<ModeleOutil>();
  // The same tool in the same holder; the cutting-bank link stays that of a new record.
  nc::CopierTenue(*d, s);
  d->AnglePlonge = s.AnglePlonge; d->AnglePointe = s.AnglePointe; d->AngleRemonte = s.AngleRemonte;
  d->ApMaxi = s.ApMaxi; d->Arrosage = s.Arrosage; d->Bibliotheque = s.Bibliotheque;
  d->Plaquette = s.Plaquette; d->NomComposant = s.NomComposant; d->Cor1 = s.Cor1; d->Cor2 = s.Cor2;
  d->DecCor2X = s.DecCor2X; d->DecCor2Z = s.DecCor2Z; d->diam2 = s.diam2; d->Diametre = s.Diametre;
  d->DimPlaquette = s.DimPlaquette; d->T = s.T; d->FamilOutil = s.FamilOutil;
  d->FichOutil = s.FichOutil; d->Fb = s.Fb; d->FreqMax = s.FreqMax; d->Fz = s.Fz;
  d->IdOutil = s.IdOutil; d->Index = s.Index; d->JaugeX = s.JaugeX; d->JaugeZ = s.JaugeZ;
  d->Kr = s.Kr; d->Objet = s.Objet; d->LongUtil = s.LongUtil; d->Nature = s.Nature;
  d->NbDents = s.NbDents; d->Designation = s.Designation; d->NumPot = s.NumPot;
  d->NumOutil = s.NumOutil; d->NumOrdre = s.NumOrdre; d->TypePlaquette = s.TypePlaquette;
  d->PorteOutil = s.PorteOutil; d->CodeTour = s.CodeTour; d->RayonBec = s.RayonBec;
  d->Reference = s.Reference; d->Section = s.Section; d->SensRot = s.SensRot;
  d->SousFamilOutil = s.SousFamilOutil; d->K = s.K; d->OutilTournant = s.OutilTournant;
  d->VcConstante = s.VcConstante; d->Vc = s.Vc; d->Vf = s.Vf; d->VfAccost = s.VfAccost;
  d->VfMaxi = s.VfMaxi; d->VfPlonge = s.VfPlonge;
  d->NumPhase = numPhaseCour;
  return d;
}

std::int16_t NumeroOutilLibre(const rt::Collection<std::shared_ptr<ModeleOutil>>& outils, long phase,
                              std::int16_t numero) {
  auto pris = [&](long n) {
    for (const auto& t : outils)
      if (t && t->NumPhase == phase && t->NumOutil == n) return true;
    return false;
  };
  if (!pris(numero)) return numero;
  long n = numero;
  do {
    ++n;
  } while (pris(n));
  if (n > 32767) rt::Raise(rt::errOverflow);
  return static_cast<std::int16_t>(n);
}

bool MemeOutil(const ModeleOutil& a, const ModeleOutil& b) { return corvane::MemeOutilPhysique(a, b); }

std::string NumerosOutilsEnDouble(const rt::Collection<std::shared_ptr<ModeleOutil>>& outils, long phase) {
  std::vector<const ModeleOutil*> du;
  for (const auto& t : outils)
    if (t && t->NumPhase == phase) du.push_back(t.get());
  for (size_t i = 0; i < du.size(); ++i)
    for (size_t j = i + 1; j < du.size(); ++j)
      if (du[i]->NumOutil == du[j]->NumOutil && !MemeOutil(*du[i], *du[j]))
        return "Deux outils différents de la phase ont le numéro T" + corvane::FormatNombre(du[i]->NumOutil) +
               " :\r\n" + du[i]->Designation + "\r\n" + du[j]->Designation +
               "\r\nChanger le numéro de l'un d'eux";
  return "";
}

std::int16_t CercleFinal(int t, bool debouchant, double depasse, double passe) {
  if (t == 74) return 1;
  if ((t == 44 || t == 64) && !(debouchant && depasse > passe)) return 1;
  return 0;
}

std::int16_t DeportFraisage(int t, int sensRot, int aval) {
  if (t % 10 < 4 || t < 15) return 0;
  if (t == 84) return 1;
  if (t == 85) return -1;
  return ((sensRot == 1 && aval == 0) || (sensRot == -1 && aval == 1)) ? 1 : -1;
}

double Maxi3(double a, double b, double c) {
  double m = a <= b ? b : a;
  return c > m ? c : m;
}

double Mini3(double a, double b, double c) {
  double m = a >= b ? b : a;
  return c < m ? c : m;
}

double XMaxiProfil(const rt::ValueCollection& gc) {
  double m = 0;
  for (long i = 9; i <= gc.Count(); i += 8) {
    if (std::fabs(gc(i)) > 1) break;  // the next profile's marker
    if (i + 1 <= gc.Count() && gc(i + 1) > m) m = gc(i + 1);
  }
  return m * 2000;
}

double GardeEbaucheBrut(const rt::ValueCollection& gc, double diamBrut, double passe) {
  if (diamBrut <= 0 || gc.Count() < 16 || (gc(3) != 101 && gc(3) != 102)) return 0;
  // The roughing puts its outline's top that far above the end of the profile with its grooves
  // bridged, which is the profile's top: its widest vertex, or the crest of an arc that bulges
  // past its ends (a head whose radius falls to its end is bridged at its widest).
  double haut = -1e300;
  bool vu = false;
  for (long i = 9; i + 7 <= gc.Count(); i += 8) {
    if (std::fabs(gc(i)) > 1) break;  // the next profile's marker
    vu = true;
    haut = std::max(haut, gc(i + 1));
    const long j = i + 8;
    if (gc(i) == 0 || j + 7 > gc.Count() || std::fabs(gc(j)) > 1) continue;
    // Arc of sense gc(i) (counter-clockwise in (z, radius)) about its centre: its crest, where
    // the radius is greatest, is a quarter turn from +z.
    const double xc = gc(i + 5), zc = gc(i + 7);
    const double a0 = std::atan2(gc(i + 1) - xc, gc(i + 3) - zc), a1 = std::atan2(gc(j + 1) - xc, gc(j + 3) - zc);
    const double tour = 2 * 3.14159265358979;
    auto depuis = [&](double a, double b) { return std::fmod(std::fmod(b - a, tour) + tour, tour); };
    const double balayage = gc(i) > 0 ? depuis(a0, a1) : depuis(a1, a0);
    const double crete = gc(i) > 0 ? depuis(a0, tour / 4) : depuis(a1, tour / 4);
    if (crete < balayage) haut = std::max(haut, xc + std::hypot(gc(i + 1) - xc, gc(i + 3) - zc));
  }
  if (!vu) return 0;
  return std::max(0.0, diamBrut / 2 + 1 - haut * 1000 + passe);
}

double GardeDressageBrut(const rt::ValueCollection& gc, double diamBrut) {
  if (diamBrut <= 0 || gc.Count() < 20 || (gc(2) != 104 && gc(2) != 105)) return 0;
  return std::max(0.0, diamBrut / 2 + 1 - std::max(gc(10), gc(18)) * 1000);
}

bool GorgeSeule(const rt::ValueCollection& gc) {
  long m = 1;
  while (m <= gc.Count() && gc.IsText(m)) ++m;
  if (m + 23 > gc.Count() || gc(m) != -2) return false;
  const double kind = gc(m + 1);
  if (kind != 112 && kind != 113) return false;
  const double s = kind == 112 ? 1 : -1;
  double extreme = -1e9, premier = 0, dernier = 0;
  bool vu = false;
  for (long i = m + 8; i + 7 <= gc.Count(); i += 8) {
    if (gc.IsText(i) || gc(i) < -1) break;  // the next profile
    const double x = s * gc(i + 1);
    if (!vu) premier = x;
    vu = true;
    dernier = x;
    extreme = std::max(extreme, x);
  }
  return vu && extreme - premier < 1e-6 && extreme - dernier < 1e-6;
}

std::string ProfilTournage(int g, int t, double gc2) {
  std::string p;
  if (g == 101 || g == 106) p = "E";
  else if (g == 102) p = "B";
  else if (g == 103 || g == 104) p = "I";
  else if (g == 105) p = "F";
  else if (g == 0) p = t == 105 ? "F" : "E";
  if (t == 100 || t == 104) p = "F";
  else if (t == 103) p = "B";
  else if (t == 105) { if (p != "E") p = "F"; }
  else if (t == 120) { if (gc2 > 113) p = "F"; }
  else if (t == 113 || t == 122 || t == 124) p = "F";
  else if (t >= 140) { if (p != "E") p = "F"; }
  return p;
}

std::string LigneGrille(const std::string& nomOper, const std::string& outNom) {
  return nomOper + "\t" + outNom;
}

void DeriveCoupeFiletage(ModeleOperation& op, double freqMax, double diametre) {
  if (op.Typoper != 130) return;
  // Record 3 of the first pass: the thread's start on its cylinder (radius, metres).
  if (op.Etat == 0 && op.colTrajet && op.colTrajet->Count() >= 24)
    diametre = std::fabs(op.colTrajet->Item(18)) * 2000;
  const nc::CoupeFiletage c = nc::CoupeDuFiletage(op.Pas, op.UsineGorge, op.Vc, diametre, freqMax, op.Fb);
  op.Fb = std::trunc(c.N + 0.5);
  op.Fz = c.f;
  op.Vf = std::trunc(c.Vf + 0.5);
  op.Vcc = 0;
}

}  // namespace oper
