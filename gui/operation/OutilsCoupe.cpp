#include "gui/operation/OutilsCoupe.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "corvaneutil/CorvaneUtil.h"
#include "runtime/errors.h"
#include "runtime/numtext.h"

namespace oper {

namespace {

// Characters from 1-based position `debut`, at most n of them; "" past the end.
std::string Mid(const std::string& s, size_t debut, size_t n) {
  if (debut < 1 || debut > s.size()) return "";
  return s.substr(debut - 1, n);
}

bool Parmi(const std::string& s, std::initializer_list<const char*> valeurs) {
  for (const char* v : valeurs)
    if (s == v) return true;
  return false;
}

constexpr double kPi = 3.14159265358979;
constexpr double kPiSurMille = 0.0031415926535897903;

// A box's value: its leading number, taken positive.
double Lit(const std::string& texte) { return std::fabs(rt::Val(texte)); }

// Too large a value stops the rule with an overflow, as the original arithmetic did.
double Fini(double v) {
  if (!std::isfinite(v)) rt::Raise(rt::errOverflow);
  return v;
}

// A whole number, halves up (every value here is 0 or more).
std::string Entier(double v) { return rt::CStr(std::trunc(Fini(v) + 0.5)); }

// Two decimals, a half going to the even digit.
double Arrondi2(double v) { return Fini(std::nearbyint(Fini(v * 100)) / 100); }

}  // namespace

FamilleLigne LitFamille(const std::string& outFam, bool tournage) {
  if (tournage) return {Mid(outFam, 4, 2), Mid(outFam, 6, 2)};
  return {Mid(outFam, 1, 2), Mid(outFam, 3, 2)};
}

bool OutilConvient(int t, const std::string& F, const std::string& S, bool tour) {
  const bool fraise = F == "FP" || F == "FM";
  const bool percage = F == "FO" || (fraise && Parmi(S, {"2L", "2T", "RA"}));
  const bool chanfrein = F == "FO" || (fraise && S == "CH");
  if (t < 30) return fraise;
  if (t <= 39) return F == "FO";
  if (t <= 43) return percage;
  if (t == 44 || t == 45) return fraise;
  if (t == 51) return chanfrein;
  if (t == 55) return fraise;
  if (t >= 60 && t <= 62) return fraise || F == "AL" || F == "BA";
  if (t == 64 || t == 65) return fraise;
  if (t >= 70 && t <= 73) return fraise || F == "BA";
  if (t == 74 || t == 75) return fraise;
  if (t == 80 || t == 180) return F == "TA";
  if (t == 84 || t == 85) return F == "FP" && S == "FI";
  if (t == 100) return S == "BU";
  if (t == 101) return tour && Parmi(S, {"CD", "CH"});
  if (t == 102) return tour && Parmi(S, {"DR", "CD"});
  if (t == 103) return F == "TE" && S == "TR";
  if (t == 104) return F == "FO" && S == "CE";
  if (t == 105) return F == "FO" && S == "PO";
  if (t >= 110 && t <= 113) return tour && Parmi(S, {"CO", "CD", "PR", "GP"});
  if (t == 120) return tour && S.rfind("G", 0) == 0;
  if (t == 121 || t == 123) return tour && Parmi(S, {"GF", "GR", "GP"});
  if (t == 122 || t == 124) return tour && Parmi(S, {"GA", "GF"});
  if (t == 130) return tour && S == "FI";
  if (t >= 140 && t <= 143) return percage;
  if (t == 150) return chanfrein;
  if (t == 170) return fraise;
  return false;
}

std::string AvertissementRemplacement(int typoper, const ClassEU& choisi, const ClassEU& actuel, bool tournage) {
  const FamilleLigne f = LitFamille(choisi.OutFam, tournage);
  const bool tour = tournage && (f.F == "TI" || f.F == "TE");
  if (!OutilConvient(typoper, f.F, f.S, tour)) return kOutilIncompatible;
  const std::string avant = LitFamille(actuel.OutFam, tournage).F;
  if (!avant.empty() && avant != f.F) return kOutilAutreType;
  return "";
}

std::int32_t ChercheLigneOutil(const rt::Collection<ClassEU>& outils, std::int32_t id, std::int16_t flag) {
  for (long i = 1; i <= outils.Count(); ++i) {
    const ClassEU& r = outils.Item(i);
    if (r.OutEu == flag && r.OutID == id) return static_cast<std::int32_t>(i);
  }
  // No row: 0, so that a caller never takes the last row's tool for this one.
  return 0;
}

long RangsOutilsDocument(const rt::Collection<ClassEU>& outils) {
  for (long i = 1; i <= outils.Count(); ++i)
    if (outils.Item(i).OutEu == 1) return i - 1;
  return outils.Count();
}

long InsereLigneOutil(rt::Collection<ClassEU>& outils, const ClassEU& ligne, long p) {
  if (outils.Count() == 0) outils.Add(ligne);
  else if (p == 0) outils.Add(ligne, rt::Before{1});
  else outils.Add(ligne, rt::After{p});
  return p + 1;
}

void DecaleOutilsProvisoires(rt::Collection<ClassEU>& outils, rt::Collection<ClassEU>& lignes,
                             ModeleDocument& docOper, long d) {
  if (d == 0) return;
  for (auto& r : outils)
    if (r.OutEu == 1) r.OutID += static_cast<std::int32_t>(d);
  for (auto& r : lignes)
    if (r.OutEu == 1) r.OutID += static_cast<std::int32_t>(d);
  // The template's tools and the operations naming them move with their rows, or the rows
  // would name tools that no longer exist under those numbers.
  std::set<long> provisoires;
  for (auto& t : *docOper.Outils) {
    provisoires.insert(t->IdOutil);
    t->IdOutil += static_cast<::model::Long>(d);
  }
  for (auto& op : *docOper.Operations)
    if (provisoires.count(op->NumOutil)) op->NumOutil = static_cast<::model::Integer>(op->NumOutil + d);
}

EcrituresCoupe RegleCoupe(int champ, double D, int Z, const TextesCoupe& b) {
  EcrituresCoupe w;
  // A tool without teeth (a turning tool) feeds per turn: one "tooth" per turn, so that the
  // feed per minute stays the feed per turn times the speed.
  Z = std::max(Z, 1);
  switch (champ) {
    case kChampVc: {
      if (!(D > 0)) break;
      const double vc = Lit(b.Vc), fz = Lit(b.Fz);
      const double n = Fini(vc * 1000 / (D * kPi));
      const std::string fb = Entier(n);
      w.Vf = Entier(Z * fz * n);
      w.Fb = fb;
      break;
    }
    case kChampFb: {
      const double n = Lit(b.Fb), fz = Lit(b.Fz);
      const std::string vc = rt::CStr(Arrondi2(D * kPiSurMille * n));
      w.Vf = Entier(Z * fz * n);
      w.Vc = vc;
      break;
    }
    case kChampFz: {
      const double n = Lit(b.Fb), fz = Lit(b.Fz);
      w.Vf = Entier(Z * fz * n);
      break;
    }
    case kChampVf: {
      const double n = Lit(b.Fb), vf = Lit(b.Vf);
      if (!(Z * n > 0)) break;
      w.Fz = corvane::FormatNombre(Arrondi2(vf / (Z * n)));
      break;
    }
    default:
      break;
  }
  return w;
}

}  // namespace oper
