// Toolpath dispatch: the blocks of one operation, from its set-up words and start syntax
// through the coder of its type to its retract.

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "model/modele.h"
#include "nccode/Coders.h"
#include "nccode/ControleCoupe.h"
#include "nccode/Deplacement.h"
#include "nccode/EtatCodage.h"
#include "nccode/FinitionLaissee.h"
#include "nccode/Evaluation.h"
#include "nccode/Syntaxe.h"
#include "runtime/errors.h"
#include "runtime/numtext.h"
#include "runtime/msgbox.h"

namespace nc {

namespace {

// The toolpath with the X factor on the x of move records and the centre x of arcs; marker
// records (types -2 to -6) keep their values. The working lists are kept from one operation
// to the next, so a long toolpath does not claim fresh memory for every operation.
rt::ValueCollection& ListeTravail(const rt::ValueCollection& src, double fx, int numero) {
  thread_local rt::ValueCollection listes[2];
  rt::ValueCollection& l = listes[numero];
  l.Clear();
  if (!src.HasTexts() && src.Count() % 8 == 0) {
    const auto& v = src.raw();
    l.Append(v.data(), v.size());
    if (fx != 1)
      for (size_t k = 0; k < v.size(); k += 8) {
        const long i = static_cast<long>(k) + 1;
        if (v[k] > -2) l.Set(i + 1, v[k + 1] * fx);
        if (std::fabs(v[k]) == 1) l.Set(i + 5, v[k + 5] * fx);
      }
    return l;
  }
  for (long k = 1; k <= src.Count(); k += 8) {
    const double t = src.Item(k);
    const double r[8] = {t,
                         t > -2 ? src.Item(k + 1) * fx : src.Item(k + 1),
                         src.Item(k + 2),
                         src.Item(k + 3),
                         src.Item(k + 4),
                         std::fabs(t) == 1 ? src.Item(k + 5) * fx : src.Item(k + 5),
                         src.Item(k + 6),
                         src.Item(k + 7)};
    l.Append(r, 8);
  }
  return l;
}

// The words (fixed, numeric and text, not the block number and end) of the variants that the
// compensation side `cote` chooses in the syntaxes where the operation's side chose one.
std::set<int> MotsCorrection(const std::vector<std::pair<PPSyntax*, PPSyntax*>>& choix, double cote) {
  auto& e = Etat();
  const double garde = e.V(8083);
  e.V(8083) = cote;
  std::set<int> mots;
  std::set<const PPSyntax*> vues;
  for (const auto& [syntaxe, variante] : choix) {
    if (!vues.insert(syntaxe).second) continue;
    for (const auto n : syntaxe->NumerosVariantes) {
      PPSyntax* v = nullptr;
      for (auto& c : e.pp.Variantes)
        if (c->Numero == n) v = c.get();
      if (!v) continue;
      e.listeTokens.assign(v->Condition.begin(), v->Condition.end());
      if (EvalCondition() != 1) continue;
      if (LitCorrection(v->Condition))
        for (const auto m : v->Mots)
          if (m >= 4000 && m != 6000 && m != 7000) mots.insert(m);
      break;
    }
  }
  e.V(8083) = garde;
  return mots;
}

// The side of compensation an operation coded under it lacks in the definition: none (0) when
// the operation wrote something read from its side and, where variants chose it, each side
// writes a word the other does not; else the side left without its own word. A definition cut
// short in its compensation (one side's words lost, or that side's variant) or without any is
// found so, whatever words it uses for it.
int CoteSansCorrection(double cote) {
  auto& e = Etat();
  if (!e.correctionEcrite) return static_cast<int>(cote);
  if (e.variantesCorrection.empty()) return 0;
  const auto a = MotsCorrection(e.variantesCorrection, cote);
  const auto b = MotsCorrection(e.variantesCorrection, -cote);
  auto propre = [](const std::set<int>& x, const std::set<int>& y) {
    for (const int m : x)
      if (!y.count(m)) return true;
    return false;
  };
  if (!propre(a, b)) return static_cast<int>(cote);
  if (!propre(b, a)) return static_cast<int>(-cote);
  return 0;
}

bool Parmi(int t, std::initializer_list<int> liste) {
  for (int v : liste)
    if (v == t) return true;
  return false;
}

// A groove finished by a straight blade on the corrector of its reference corner alone: the
// blade has none for its other corner, or one pass never changes corrector. The program then
// follows that corner's path, which keeps the blade's width between the walls; on the contact
// path the other corner's pass would take the blade the width into the wall or the land
// beyond it.
bool CoinDeReferenceSeul(const ModeleOperation& op) {
  const auto& doc = rt::Obj(Etat().doc);
  std::shared_ptr<ModeleOutil> outil;
  for (const auto& o : *doc.Outils)
    if (o && o->IdOutil == op.NumOutil) outil = o;
  if (!outil || !op.colTrajet2 || op.colTrajet2->Count() < 16) return false;
  const bool lame = outil->TypePlaquette == "P" ||
                    (outil->TypePlaquette != "R" && outil->DimPlaquette > 0 && outil->AnglePlonge == 90.0);
  // Held by a corner, as its orientation says (a blade held by its middle has no such path).
  const int code = outil->CodeTour;
  const bool parUnCoin =
      op.Typoper == 123 ? code <= 29 : Parmi(code, {10, 11, 12, 13, 15, 16, 17, 18, 25, 26, 27, 28});
  if (!lame || !parUnCoin) return false;
  const auto& c = rt::Obj(op.colTrajet);
  bool deuxPasses = false;
  for (long k = 9; k + 7 <= c.Count() && !deuxPasses; k += 8) deuxPasses = c.Item(k) == -2;
  return !deuxPasses || outil->Cor2 <= 0 || outil->Cor2 == outil->Cor1;
}

}  // namespace

bool RetraitCroiseTrajet(const rt::ValueCollection& l, double fx, double x0, double z0, double x1, double z1,
                         double decalZ) {
  // The path's moves in the program's frame (x a radius, mm); the retract sampled from a little
  // way off its start (where the path ends) to its end.
  constexpr double kPres = 0.005, kDepart = 0.05, kPas = 0.05;
  const double longueur = std::hypot(x1 - x0, z1 - z0);
  if (longueur <= kDepart) return false;
  std::vector<std::array<double, 4>> segments;
  bool precedent = false;
  double px = 0, pz = 0;
  for (long k = 1; k + 7 <= l.Count(); k += 8) {
    if (l.Item(k) <= -2) {
      precedent = false;
      continue;
    }
    const double x = l.Item(k + 1) * 1000 / fx, z = l.Item(k + 3) * 1000 - decalZ;
    if (precedent) segments.push_back({px, pz, x, z});
    px = x, pz = z;
    precedent = true;
  }
  const int n = static_cast<int>(std::ceil((longueur - kDepart) / kPas));
  for (int i = 0; i <= n; ++i) {
    const double t = (kDepart + (longueur - kDepart) * i / std::max(n, 1)) / longueur;
    const double x = x0 + t * (x1 - x0), z = z0 + t * (z1 - z0);
    for (const auto& [ax, az, bx, bz] : segments) {
      const double ex = bx - ax, ez = bz - az, l2 = ex * ex + ez * ez;
      const double u = l2 > 0 ? std::clamp(((x - ax) * ex + (z - az) * ez) / l2, 0.0, 1.0) : 0;
      if (std::hypot(x - ax - u * ex, z - az - u * ez) < kPres) return true;
    }
  }
  return false;
}

// A drilling-type cycle whose tool goes deeper into the hole than its flutes reach (from where
// it enters, its clearance below the cycle's start, to its tip, point included, as written):
// the refusal naming the hole, the depth and the tool's useful length; empty when it reaches,
// or when the tool's useful length is not known. The toolpath refuses it too; the program
// holds whatever toolpath it is given, computed with another tool perhaps.
std::string RefusTrouTropProfond(const ModeleDocument& doc, const ModeleOperation& op) {
  const rt::ValueCollection& c = rt::Obj(op.colTrajet);
  if (c.Count() < 16) return {};
  double longUtil = 0;
  std::string nom;
  for (const auto& o : doc.Outils->raw())
    if (o && o->IdOutil == op.NumOutil) {
      longUtil = o->LongUtil;
      nom = o->Designation;
      break;
    }
  if (!(longUtil > 0)) return {};
  auto& e = Etat();
  // On a lathe the drill goes along the axis (Z) too, its X the program's diameter; a drill
  // across the axis is not held here.
  const bool tour = e.procede == "T";
  long bas = 12;
  for (long k = 20; k <= c.Count(); k += 8)
    if (c.Item(k) < c.Item(bas)) bas = k;
  const double zmin = c.Item(bas);
  const double profondeur = (c.Item(12) - zmin) * 1000 - op.GardeZ;
  if (profondeur <= longUtil + 1e-6) return {};
  // A turning drill's path starts with a marker of its own: whether the hole goes through is
  // the entity's.
  bool debouchant = c.Item(5) == 1;
  if (tour) {
    debouchant = false;
    if (doc.Entites)
      for (const auto& en : doc.Entites->raw())
        if (en && en->IDEU == op.IDEU && en->colProfils && en->colProfils->Count() >= 5)
          debouchant = en->colProfils->Item(5) == 1;
  }
  const double fx = e.V(8145) != 0 ? e.V(8145) : 1;
  const std::string position =
      tour ? "Position : X " + rt::TexteNombre(c.Item(bas - 2) * 1000 * fx - e.V(8058)) + " Z " +
                 rt::TexteNombre(zmin * 1000 - e.V(8060))
           : TextePosition(e.V(8011), e.V(8012), zmin * 1000 - e.V(8060));
  return "OPERATION " + op.NomEU + " " + op.NomOper + " NON CODEE\r\nTROU PLUS PROFOND QUE LA LONGUEUR UTILE DE L'OUTIL\r\n" +
         position + "\r\nProfondeur : " + TexteProfondeur(profondeur) +
         " mm\r\nLongueur utile de l'outil" + (nom.empty() ? "" : " " + nom) + " : " + TexteProfondeur(longUtil) +
         " mm\r\nChoisir un outil dont la longueur utile atteint " + TexteProfondeur(profondeur) + " mm" +
         (!debouchant ? ""
          : tour      ? ", ou percer le trou en partie depuis l'autre bout de la pièce, dans une autre phase"
                      : ", ou percer le trou en partie par l'autre face, dans une autre phase");
}

bool CodageTrajet(long position) {
  auto& e = Etat();
  auto& v = e;
  const auto& op = rt::Obj(rt::Obj(rt::Obj(e.doc).Operations).Item(position));
  const double fx = v.V(8145);
  rt::ValueCollection& l = ListeTravail(rt::Obj(op.colTrajet), fx, 0);
  const int t = op.Typoper;
  rt::ValueCollection vide;
  rt::ValueCollection& l2 = (t == 121 || t == 122) ? ListeTravail(rt::Obj(op.colTrajet2), fx, 1)
                            : (t == 123 || t == 124) && CoinDeReferenceSeul(op)
                                ? ListeTravail(rt::Obj(op.colTrajet2), fx, 1)
                                : vide;
  // A groove finished flank by flank starts on its first flank's corrector and side.
  if (t == 123 || t == 124) PreparerFinitionGorge(l2.Count() > 0 ? l2 : l);

  e.rapide = true;
  if (!RotationPortePiece()) return false;
  if (!IndexationBroche()) return false;
  if (!DecalageOrigine()) return false;

  if (v.V(8091) != v.V(8090)) {
    v.V(8090) = v.V(8091);
    if (RechercheSyntaxe(8) == 0) return false;
  }
  // Approach mode: a tool at or above the safety Z needs no retract; a tool below the
  // toolpath start goes up before it moves across.
  if (v.V(8003) >= v.V(8025) && v.V(8024) == 0) v.V(8024) = 1;
  if (v.V(8003) < v.V(8013) && v.V(8024) == 1) v.V(8024) = 2;

  e.correctionEcrite = false;
  e.variantesCorrection.clear();
  e.approcheAppelee = false;
  const std::int16_t debut = RechercheSyntaxe(10);
  e.L(8521) = 0;
  if (debut == 0) return false;

  // The operation's own blocks, counted for the check that the definition wrote its cycle or
  // its moves.
  e.corpsOperation = true;
  e.blocsMouvement = 0;
  e.travailDepuisInconnu = false;
  e.syntaxesCorps.clear();
  struct FinCorps {
    bool& c;
    ~FinCorps() { c = false; }
  } finCorps{e.corpsOperation};
  bool r = true;
  if (Parmi(t, {10, 12, 20, 21, 22, 23, 44, 45, 74, 75, 101, 102, 103, 105, 120}))
    r = CodageDeplacement(l, 13);
  else if (Parmi(t, {15, 16, 25, 55, 64, 65, 84, 85}))
    r = CodageDeplacement(l, 14);
  else if (t == 100)
    r = AmenageBarre();
  else if (t == 104)
    r = CodagePercageTrouCentre(l);
  else if (t == 110)
    r = CodageEbaucheParaxiale(l);
  else if (t == 111)
    r = CodageFinitionProfil(l);
  else if (t == 112 || t == 113)
    r = CodagePochageGorge(l);
  else if (t == 121 || t == 122)
    r = CodageDefoncageGorge(l, l2);
  else if (t == 123 || t == 124)
    r = CodageFinitionGorge(l2.Count() > 0 ? l2 : l);
  else if (t == 130)
    r = CodageFiletage(l);
  else if (t >= 30) {
    if (e.procede == "F" || (e.procede == "T" && t >= 140)) {
      if (auto refus = RefusTrouTropProfond(rt::Obj(e.doc), op); !refus.empty()) {
        e.refusOperation = std::move(refus);
        return false;
      }
    }
    // A cycle that cannot be written (or that the user abandons) stops the coding.
    r = CycleFixe(t);
  }
  e.corpsOperation = false;

  e.L(8521) = 0;
  if (!r) return false;
  // A contour programmed on the part's outline and coded without the compensation it asks for
  // would be cut a tool radius off: refused, whatever words the definition uses for it.
  if (SousCompensation(t) && (v.V(8083) == 1 || v.V(8083) == -1)) {
    if (const int cote = CoteSansCorrection(v.V(8083)); cote != 0) {
      e.refusOperation = "OPERATION " + op.NomEU + " " + op.NomOper + " NON CODEE\r\n" +
                         "Le post-processeur n'écrit pas de correction de rayon " +
                         (cote == 1 ? "à gauche (V8083 = 1)" : "à droite (V8083 = -1)") +
                         " : compléter sa définition";
      return false;
    }
  }
  // A stretch of the profile that the finishing (or a roughing nothing finishes) bridges and no
  // other operation reaches is said, not passed over: the part would come out without it.
  if ((t == 111 || t == 110) && e.procede == "T")
    if (const std::string laisse = AvertissementTronconsLaisses(rt::Obj(e.doc), op, v.V(8060)); !laisse.empty())
      rt::MsgBox(laisse, rt::vbExclamation, "ARDEL");
  if (v.V(8144) > 0) return MonteeAvantAnnulation() && RechercheSyntaxe(11) != 0;
  // A turning operation that asks for no retract (a new one, or one from a template left at 0)
  // would leave its tool beside the part, its compensation on, where the turret then indexes,
  // the program ends or the tool's next operation rapids to its own start through whatever
  // stands between. Every turning operation is taken out to its safety X and Z all the same.
  if (e.procede == "T") {
    const double mode = v.V(8144);
    v.V(8144) = DegagementFinOutil(t, e.L(8567) != 0);
    // From outside, radially first unless that runs back along or across the path just cut (a
    // recess in a face, whose wall stands beyond the tool): then along the axis first. Only
    // where the blocks written are the tool's moves: after a cycle the control brings the tool
    // back to the cycle's start, not to the last point written.
    if (v.V(8144) == 4 && Parmi(t, {101, 102, 103, 105, 111, 120, 123, 124}) &&
        RetraitCroiseTrajet(l, fx, v.V(8001) / fx, v.V(8003), v.V(8026) / fx, v.V(8003), v.V(8060)) &&
        !RetraitCroiseTrajet(l, fx, v.V(8001) / fx, v.V(8003), v.V(8001) / fx, v.V(8025), v.V(8060)))
      v.V(8144) = 2;
    const bool fin = RechercheSyntaxe(11) != 0;
    v.V(8144) = mode;
    return fin;
  }
  return true;
}

int DegagementFinOutil(int typoper, bool interieur) {
  // On the axis (a hole, the bar stop) straight back along it; out of a bore along the axis
  // first; from outside the part radially first, then along the axis.
  if (typoper == 100 || typoper == 104 || typoper == 105 || typoper > 139) return 1;
  return interieur ? 2 : 4;
}

}  // namespace nc
