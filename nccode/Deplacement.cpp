// Motion coders (approach, safety retract, moves of a toolpath, arcs and helices) and the
// drilling cycles. Every block is written by setting 8001 to 8003 and emitting a syntax.

#include <algorithm>
#include <cmath>

#include "nccode/Coders.h"
#include "nccode/ControleCoupe.h"
#include "nccode/Deplacement.h"
#include "nccode/EtatCodage.h"
#include "nccode/PointCN.h"
#include "nccode/Syntaxe.h"
#include "nccode/Temps.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace nc {

namespace {

constexpr double kEps = 0.000001;
// What the coder holds for a position not known (after a tool change).
constexpr double kInconnu = 99999;

bool Egal(double a, double b) { return std::fabs(a - b) < kEps; }
bool Ecrire(int syntaxe) { return RechercheSyntaxe(syntaxe) != 0; }
bool Fraisage() { return Etat().procede != "T"; }

template <class F>
bool Piege(const char* contexte, F f) {
  try {
    return f();
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox(contexte, err.Description);
    return false;
  }
}

// Radius of the arc about 8008-8010 through the point just written.
double Rayon() {
  auto& e = Etat();
  if (Fraisage())
    return std::sqrt(std::pow(e.V(8001) - e.V(8008), 2) + std::pow(e.V(8002) - e.V(8009), 2));
  return std::sqrt(std::pow(e.V(8001) - e.V(8008), 2) / std::pow(e.V(8145), 2) +
                   std::pow(e.V(8003) - e.V(8010), 2));
}

// Writes the move of the block as a straight feed at `avance` (syntax 13) in place of a rapid,
// the coder's feed, arc sense and current feed put back after.
bool EcrireEnAvance(EtatCodage& e, double avance) {
  const double f = e.V(8055), sens = e.V(8084), courante = e.avanceCourante;
  e.V(8055) = avance;
  e.V(8084) = 0;
  e.avanceCourante = avance;
  AuLieuDeRapide(true);
  const bool ok = Ecrire(13);
  AuLieuDeRapide(false);
  e.V(8055) = f;
  e.V(8084) = sens;
  e.avanceCourante = courante;
  return ok;
}

// A rapid of the approach, which comes before the radius compensation starts. One that would
// go into stock still uncut is written as a feed at the plunge feed from a clearance over it
// (what comes before stays a rapid), so that the program and its times say what the tool does.
// Without a feed to write it at it stays a rapid, and the check refuses the operation.
bool RapideApproche() {
  auto& e = Etat();
  const auto part = PartRapide();
  const double avance = e.V(8056) > 0 ? e.V(8056) : e.V(8055);
  if (!part || !(avance > 0)) return Ecrire(12);
  const double x1 = e.V(8001), y1 = e.V(8002), z1 = e.V(8003);
  const double u = std::clamp(*part, 0.0, 1.0);
  // From a place not known yet (after a tool change) the tool comes down onto its target.
  const bool plan = e.V(8004) < kInconnu && e.V(8005) < kInconnu;
  const double z0 = std::min(e.V(8006), kInconnu);
  const double x = plan ? e.V(8004) + u * (x1 - e.V(8004)) : x1, y = plan ? e.V(8005) + u * (y1 - e.V(8005)) : y1,
               z = z0 + u * (z1 - z0);
  if (!plan || std::hypot(std::hypot(x - e.V(8004), y - e.V(8005)), z - e.V(8006)) > 0.001) {
    e.V(8001) = x, e.V(8002) = y, e.V(8003) = z;
    const bool ok = Ecrire(12);
    e.V(8001) = x1, e.V(8002) = y1, e.V(8003) = z1;
    if (!ok) return false;
  }
  return EcrireEnAvance(e, avance);
}

bool ApprocheFraisage() {
  return Piege("Approche", [] {
    auto& e = Etat();
    e.substitution = false;
    const bool xyMeme = Egal(e.V(8004), e.V(8011)) && Egal(e.V(8005), e.V(8012));
    bool r = true;
    // A rapid move straight up (or down) to z over the tool's current point; the target XY
    // stays in 8001 and 8002 for the moves that follow.
    auto Monter = [&](double z) {
      const double x = e.V(8001), y = e.V(8002);
      e.V(8001) = e.V(8004);
      e.V(8002) = e.V(8005);
      e.V(8003) = z;
      const bool ok = RapideApproche();
      e.V(8001) = x;
      e.V(8002) = y;
      return ok;
    };
    // The tool moves across over the stock of the phase where the safety Z stands inside it
    // (a stock declared higher than the operation's clearance plane): a hole of a row, the
    // next level of a pocket, are reached over the stock still uncut, never through it. After
    // a tool change, where the tool stands is not known (the definition takes it to the safety
    // Z): it is taken up there first.
    const auto surBrut = HauteurSurBrut();
    const bool zInconnu = e.V(8006) >= kInconnu;
    const double zSecu = std::max(e.V(8025), surBrut.value_or(e.V(8025)));
    // Whether the move across at the tool's height would go into the stock still uncut.
    auto traverseLeBrut = [&] {
      if (zInconnu) return e.V(8025) < zSecu - kEps;
      if (e.V(8006) >= zSecu - kEps) return false;
      const double x = e.V(8001), y = e.V(8002), z = e.V(8003);
      e.V(8001) = e.V(8011), e.V(8002) = e.V(8012), e.V(8003) = e.V(8006);
      const auto part = PartRapide();
      e.V(8001) = x, e.V(8002) = y, e.V(8003) = z;
      return part.has_value();
    };
    // Modes 2 and 3 move across below the safety Z (at the start's height, or straight to it).
    // Where a stock is declared, a move across that would go into the stock still uncut, or one
    // from a place not known (after a tool change: the tool may stand anywhere over the stock),
    // is made as mode 1 makes it: across where the tool stands if that keeps out of the stock
    // still uncut, else over the stock, then down.
    auto traverseBasDansLeBrut = [&](int mode) {
      if (!surBrut || xyMeme) return false;
      if (zInconnu || !(e.V(8004) < kInconnu && e.V(8005) < kInconnu)) return true;
      const double x = e.V(8001), y = e.V(8002), z = e.V(8003), z0 = e.V(8006);
      bool dedans = false;
      if (mode == 2) {
        // Mode 2 goes to the start's height where it stands first, then across at it.
        e.V(8001) = e.V(8004), e.V(8002) = e.V(8005), e.V(8003) = e.V(8013);
        dedans = e.V(8013) < z0 && PartRapide().has_value();
        e.V(8006) = e.V(8013);
      }
      e.V(8001) = e.V(8011), e.V(8002) = e.V(8012), e.V(8003) = e.V(8013);
      dedans = dedans || PartRapide().has_value();
      e.V(8001) = x, e.V(8002) = y, e.V(8003) = z, e.V(8006) = z0;
      return dedans;
    };
    int mode = static_cast<int>(e.V(8024));
    if ((mode == 2 || mode == 3) && traverseBasDansLeBrut(mode)) mode = 1;
    switch (mode) {
      case 0:
        if (!xyMeme && (zInconnu ? traverseLeBrut() : e.V(8006) < zSecu - kEps)) {
          if (!Monter(zSecu)) return false;
        }
        break;
      case 1:
        if (e.V(8013) - kEps > e.V(8006)) {
          if (!Monter(e.V(8013))) return false;
        }
        if (!xyMeme && traverseLeBrut()) {
          if (!Monter(zSecu)) return false;
        }
        break;
      case 2: {
        if (!Egal(e.V(8006), e.V(8013))) {
          if (!Monter(e.V(8013))) return false;
        }
        if (!(Egal(e.V(8004), e.V(8011)) && Egal(e.V(8005), e.V(8012)))) {
          e.V(8001) = e.V(8011);
          e.V(8002) = e.V(8012);
          return RapideApproche();
        }
        return true;
      }
      case 3:
        if (!(Egal(e.V(8004), e.V(8011)) && Egal(e.V(8005), e.V(8012)) && Egal(e.V(8006), e.V(8013)))) {
          e.V(8001) = e.V(8011);
          e.V(8002) = e.V(8012);
          e.V(8003) = e.V(8013);
          return RapideApproche();
        }
        return true;
      default:
        return true;
    }
    // The tail of modes 0 and 1: across, then down.
    if (!xyMeme) {
      const double z = e.V(8003);
      e.V(8001) = e.V(8011);
      e.V(8002) = e.V(8012);
      e.V(8003) = e.V(8006);
      r = RapideApproche();
      e.V(8003) = z;
      if (!r) return false;
    }
    if (!Egal(e.V(8006), e.V(8013))) {
      e.V(8003) = e.V(8013);
      r = RapideApproche();
    }
    return r;
  });
}

bool ApprocheTournage() {
  return Piege("Approche tournage", [] {
    auto& e = Etat();
    e.substitution = false;
    bool r = true;
    auto xyMeme = [&] { return Egal(e.V(8004), e.V(8011)) && Egal(e.V(8005), e.V(8012)); };
    switch (static_cast<int>(e.V(8024))) {
      case 10:
        if (!Egal(e.V(8006), e.V(8013))) {
          const double x = e.V(8001);
          e.V(8001) = e.V(8004);
          e.V(8003) = e.V(8013);
          r = Ecrire(12);
          e.V(8001) = x;
          if (!r) return false;
        }
        break;
      case 11:
        if (!xyMeme()) {
          const double z = e.V(8003);
          e.V(8001) = e.V(8011);
          e.V(8002) = e.V(8012);
          e.V(8003) = e.V(8006);
          r = Ecrire(12);
          e.V(8003) = z;
          if (!r) return false;
        }
        if (!Egal(e.V(8006), e.V(8013))) {
          e.V(8003) = e.V(8013);
          return Ecrire(12);
        }
        return r;
      case 12:
        if (!(xyMeme() && Egal(e.V(8006), e.V(8013)))) {
          e.V(8001) = e.V(8011);
          e.V(8002) = e.V(8012);
          e.V(8003) = e.V(8013);
          return Ecrire(12);
        }
        return true;
      case 13:
        if (e.V(8026) - kEps > e.V(8004) && !Egal(e.V(8006), e.V(8013))) {
          const double z = e.V(8003);
          e.V(8001) = e.V(8026);
          e.V(8003) = e.V(8006);
          r = Ecrire(12);
          e.V(8003) = z;
          if (!r) return false;
        }
        if (!Egal(e.V(8006), e.V(8013))) {
          const double x = e.V(8001);
          e.V(8001) = e.V(8004);
          e.V(8003) = e.V(8013);
          r = Ecrire(12);
          e.V(8001) = x;
          if (!r) return false;
        }
        break;
      default:
        return true;
    }
    if (!xyMeme()) {
      e.V(8001) = e.V(8011);
      e.V(8002) = e.V(8012);
      return Ecrire(12);
    }
    return true;
  });
}

}  // namespace

bool CodageApproche() { return Fraisage() ? ApprocheFraisage() : ApprocheTournage(); }

namespace {

// The step that a cancelled compensation makes from where the tool's centre stands onto the
// programmed point, written as a feed where it stands: the point's X and Y written again, though
// unchanged, so that the block moves the centre.
bool PasDeCompensation() {
  auto& e = Etat();
  for (const auto& w : e.pp.MotsNumeriques.raw())
    if (w)
      for (const auto& t : w->Expression)
        if (t.Code == 8001 || t.Code == 8002) {
          w->Actif = 0;
          break;
        }
  return EcrireEnAvance(e, e.V(8055));
}

}  // namespace

bool MonteeSousCompensation() {
  auto& e = Etat();
  // Only a milling retract that rises first, after a profile the compensation ran on.
  const int mode = static_cast<int>(e.V(8144));
  return Fraisage() && e.correctionEcrite && (mode == 1 || mode == 2);
}

bool MonteeAvantAnnulation() {
  return Piege("Dégagement sécurité", [] {
    auto& e = Etat();
    if (!MonteeSousCompensation()) return true;
    if (!(e.V(8001) < kInconnu && e.V(8002) < kInconnu && e.V(8003) < kInconnu)) return true;
    const double zSecu = std::max(e.V(8025), HauteurSurBrut().value_or(e.V(8025)));
    if (e.V(8003) + 0.001 < zSecu) {
      e.V(8003) = zSecu;
      e.rapide = true;
      const bool r = Ecrire(12);
      e.rapide = false;
      if (!r) return false;
    }
    // A lead that would end one radius square to itself in stock no level above cleared is
    // ended by the control where the levels went down: a move along the contour's first move,
    // over the stock, turns it there in an inside corner before the cancel.
    if (const auto coin = SortieEnCoin()) {
      e.V(8001) = coin->first, e.V(8002) = coin->second;
      e.rapide = true;
      const bool r = Ecrire(12);
      e.rapide = false;
      if (!r) return false;
      SortieEnCoinFaite();
    }
    return true;
  });
}

bool DegagementSecurite() {
  return Piege("Dégagement sécurité", [] {
    auto& e = Etat();
    // The retract ends an operation, its compensation cancelled before it.
    AnnulationCompensation();
    // Up to the safety Z, or over the stock of the phase where it stands higher: the moves
    // across that follow, and a tool change, keep out of it.
    const double zSecu = std::max(e.V(8025), HauteurSurBrut().value_or(e.V(8025)));
    auto enZ = [&] {
      if (e.V(8003) + 0.001 < zSecu) {
        const double z = e.V(8003);
        e.V(8003) = zSecu;
        // A rise just after the compensation is cancelled also takes the centre sideways onto
        // the programmed point while the tool is still low: where that would go into stock
        // still uncut, the sideways step is made first, at the feed, and the rise is straight.
        if (const auto part = PartRapide(); part && *part < 1) {
          e.V(8003) = z;
          if (!PasDeCompensation()) return false;
          e.V(8003) = zSecu;
        }
        return Ecrire(12);
      }
      return true;
    };
    auto enX = [&] {
      if (e.V(8001) + 0.001 < e.V(8026)) {
        e.V(8001) = e.V(8026);
        return Ecrire(12);
      }
      return true;
    };
    switch (static_cast<int>(e.V(8144))) {
      case 1: return enZ();
      case 2: return enZ() && enX();
      case 3: return enX();
      case 4: return enX() && enZ();
      default: return true;
    }
  });
}

bool CodageInterpolationCirculaire(int s) {
  return Piege("Codage interpolation circulaire", [s] {
    auto& e = Etat();
    const double f = e.V(8145);
    const point a(e.V(8004) / f, e.V(8005), e.V(8006));
    const point b(e.V(8001) / f, e.V(8002), e.V(8003));
    const point c(e.V(8008) / f, e.V(8009), e.V(8010));
    double balayage = c.AngleSommet(a, b);
    if (e.V(8084) == -1) balayage -= k2Pi;
    // A milling arc of more than half a turn is written as two arcs of equal sweep.
    if (Fraisage() && std::fabs(balayage) > kPi) {
      point m;
      m.Polar(c, c.Angle(a) + balayage / 2, e.V(8007));
      e.V(8001) = m.x * f;
      e.V(8002) = m.y;
      e.V(8003) = m.z;
      if (!Ecrire(s)) return false;
    }
    e.V(8001) = b.x * f;
    e.V(8002) = b.y;
    e.V(8003) = b.z;
    return Ecrire(s);
  });
}

bool CodageInterpolationHelicoidale() {
  return Piege("Codage interpolation hélicoïdale", [] {
    auto& e = Etat();
    const double hTour = e.V(8018);
    double h;
    if (hTour <= 0) {
      e.V(8084) = -1;
      h = std::fabs(hTour);
    } else {
      e.V(8084) = 1;
      h = hTour;
    }
    const point a(e.V(8004), e.V(8005), e.V(8003));
    const point b(e.V(8001), e.V(8002), e.V(8003));
    const point c(e.V(8008), e.V(8009), e.V(8003));
    e.V(8007) = a.Distance(c);
    const int n = e.pp.DecoupageHelice;
    if (n <= 0) return Ecrire(15);
    if (hTour == 0) return false;
    // Sweep in the sense of rotation, then the whole turns that the height holds besides it,
    // counted to the nearest turn so that 2.9999999 turns are 3.
    double s = c.AngleSommet(a, b);
    if (e.V(8084) < 0) s = s == 0 ? 0 : k2Pi - s;
    const double dz = e.V(8006) - e.V(8003);
    const double tours = std::max(0.0, std::round(std::fabs(dz) / h - s / k2Pi));
    double reste = s + tours * k2Pi;
    const double pas = std::pow(2.0, n - 1);
    double d = k2Pi / pas;
    const double hPas = h / pas * (dz >= 0 ? 1 : -1);
    if (e.V(8084) < 0) d = -d;
    double alpha = c.Angle(a);
    double z = e.V(8006);
    while (std::fabs(d) < reste - kEps) {
      alpha += d;
      z -= hPas;
      reste -= std::fabs(d);
      point p;
      p.Polar(c, alpha, e.V(8007));
      e.V(8001) = p.x;
      e.V(8002) = p.y;
      e.V(8003) = z;
      if (!Ecrire(15)) return false;
    }
    e.V(8001) = b.x;
    e.V(8002) = b.y;
    e.V(8003) = b.z;
    return Ecrire(15);
  });
}

bool CodageDeplacement(rt::ValueCollection& lv, int s) {
  return Piege("Codage Déplacement", [&lv, s] {
    auto& e = Etat();
    const long n = lv.Count();
    // Values read in place when the list holds numbers only (checked reads otherwise).
    const double* brut = lv.HasTexts() ? nullptr : lv.raw().data();
    auto l = [&lv, brut, n](long i) {
      if (brut && i >= 1 && i <= n) return brut[i - 1];
      return lv.Item(i);
    };
    const bool fraisage = Fraisage();
    e.V(8084) = 0;
    const double z0 = e.V(8013);
    bool r = false;
    int profil = 0;
    bool helice = false;
    long debut = 0, fin = 0;
    long k = 1;
    while (k <= n) {
      const double t = l(k);
      if (t == -6) break;
      if (t == -2 || t == -4 || t == -5) {
        profil = t == -2 ? s : (t == -4 ? 13 : 12);
        if (k > 1) {
          const double dx = (l(k + 9) - l(k - 7)) * 1000, dy = (l(k + 10) - l(k - 6)) * 1000;
          const double dist = std::sqrt(dx * dx + dy * dy);
          if (fraisage && dist > e.V(8043) + 0.1) {
            bool ecrit = false;
            if (e.L(8517) == 0 || e.V(8003) + 0.001 >= e.V(8025)) {
              if (e.V(8003) < z0) {
                e.V(8003) = z0;
                r = Ecrire(12);
                ecrit = true;
              }
            } else {
              r = MonteeAvantAnnulation();
              if (r) {
                AnnulationCompensation();
                r = Ecrire(11);
              }
              ecrit = true;
            }
            if (ecrit && !r) return false;
          }
          e.V(8011) = l(k + 9) * 1000 - e.V(8058);
          e.V(8012) = l(k + 10) * 1000 - e.V(8059);
          e.V(8013) = l(k + 11) * 1000 - e.V(8060);
          if (dist > 0.1) {
            // A new approach of the same operation: its start syntax again, whole.
            AnnulationCompensation();
            r = Ecrire(10);
          } else {
            e.V(8001) = e.V(8011);
            e.V(8002) = e.V(8012);
            e.V(8003) = e.V(8013);
            r = dist > 0.001 ? Ecrire(12) : true;
          }
          if (!r) return false;
        }
        k += 16;
        // Bounds of the profile: its first move that does not go down and its last move that
        // does not go up (milling), its first and last moves (turning).
        if (fraisage) {
          long j = k;
          debut = 0;
          while (j < n) {
            if (l(j + 3) >= l(j - 5)) {
              debut = j;
              break;
            }
            j += 8;
          }
          while (j <= n && l(j) != -2 && l(j) != -4) j += 8;
          j -= 8;
          fin = 0;
          while (j > 1) {
            if (l(j + 3) <= l(j - 5)) {
              fin = j;
              break;
            }
            j -= 8;
          }
        } else {
          debut = k;
          long j = k;
          while (j + 8 <= n && l(j + 8) != -2 && l(j + 8) != -4) j += 8;
          fin = j;
        }
        if (k > n) break;
      }
      e.L(8506) = Vrai(k == debut);
      e.L(8507) = Vrai(k == fin);
      if (l(k) == -3) {
        // Arc announcement: sense and centre from the next record, end point after it.
        e.V(8084) = l(k + 8);
        e.V(8008) = l(k + 13) * 1000 - e.V(8058);
        e.V(8009) = l(k + 14) * 1000 - e.V(8059);
        e.V(8010) = l(k + 15) * 1000 - e.V(8060);
        e.V(8007) = std::fabs(e.V(8084)) == 1 ? Rayon() : 0;
        k += 16;
      }
      e.V(8001) = l(k + 1) * 1000 - e.V(8058);
      e.V(8002) = l(k + 2) * 1000 - e.V(8059);
      e.V(8003) = l(k + 3) * 1000 - e.V(8060);
      // Feed: plunge feed for a descending move; on an offset arc the feed of the tool centre.
      const double f0 = e.V(8055);
      if (e.V(8003) < e.V(8006)) e.V(8055) = e.V(8056);
      e.avanceCourante = e.V(8055);
      const double c = e.V(8084) * e.V(8083);
      const double rc = e.V(8007) - c * e.V(8043) * 0.5;
      if (e.L(8518) != 0 && c != 0 && e.V(8007) > 0) {
        const double fc = rc * f0 / e.V(8007);
        if ((fc < 0.9 * e.V(8055) || fc > 1.1 * e.V(8055)) && fc > 0.1) e.V(8055) = fc;
      } else if (e.L(8518) == 0 && rc != 0 && c != 0) {
        e.avanceCourante = e.avanceCourante * e.V(8007) / rc;
      }
      if (helice) {
        r = CodageInterpolationHelicoidale();
        helice = false;
      } else {
        r = e.V(8084) == 0 ? Ecrire(profil) : CodageInterpolationCirculaire(profil);
        if (l(k) == 7) {
          helice = true;
          e.V(8018) = l(k + 4) * 1000;
        }
      }
      if (!r) return false;
      e.V(8084) = l(k);
      e.V(8008) = l(k + 5) * 1000 - e.V(8058);
      e.V(8009) = l(k + 6) * 1000 - e.V(8059);
      e.V(8010) = l(k + 7) * 1000 - e.V(8060);
      e.V(8007) = std::fabs(l(k)) == 1 ? Rayon() : 0;
      e.V(8055) = f0;
      k += 8;
    }
    if (e.L(8517) != 0 && e.V(8003) + 0.001 < e.V(8025)) {
      r = MonteeAvantAnnulation();
      if (r) {
        AnnulationCompensation();
        r = Ecrire(11);
      }
    }
    if (!fraisage) CalculTempsTournage(lv);
    return r;
  });
}

namespace {
int SyntaxeCycle(int t) {
  switch (t) {
    case 30: case 40: case 51: case 60: case 70: case 72: case 141: case 150: case 170: return 16;
    case 31: case 41: case 71: case 73: case 143: return 17;
    case 43: case 142: return 18;
    case 42: case 180: return 19;
    case 80: return 20;
    case 61: return 21;
    case 62: return 22;
    case 140: return 15;
    default: return 0;
  }
}
}  // namespace

bool CycleFixe(int t) {
  return Piege("Cycle fixe", [t] {
    auto& e = Etat();
    const int s = SyntaxeCycle(t);
    e.rapide = true;
    // The tool is not at a valid starting height: a repositioning block first.
    if (e.L(8503) == 0 &&
        !((e.V(8024) != 0 || e.V(8003) + kEps >= e.V(8025)) && e.V(8003) + kEps >= e.V(8013))) {
      e.L(8516) = -1;
      const double retrait = e.V(8023);
      e.V(8003) = (e.V(8024) == 0 && e.V(8025) > e.V(8013)) ? e.V(8025) : e.V(8013);
      e.V(8023) = e.V(8025);
      const bool ok = Ecrire(s);
      e.L(8516) = 0;
      e.V(8023) = retrait;
      if (!ok) return false;
    }
    // The cycle's block makes these two rapids itself: recorded now, named by it once written.
    const std::size_t approche = DebutBlocCycle();
    e.V(8001) = e.V(8011);
    e.V(8002) = e.V(8012);
    CalculTemps();
    e.V(8003) = e.V(8013);
    CalculTemps();
    e.rapide = false;
    e.suspendTemps = true;
    const bool r = Ecrire(s);
    e.suspendTemps = false;
    NommerParLeBloc(approche);
    // What the cycle block does without writing it: down to the hole's bottom and back up
    // the path it has just cut (judged with it).
    EnregistrerMouvement(false, e.V(8001), e.V(8002), e.V(8003), e.V(8001), e.V(8002), e.V(8016));

    double d = e.V(8003) - e.V(8016), q = d, extra = 0;
    if (s == 20 || s == 21) {
      d = 2 * d;
      q = 0;
    } else if (s == 17 || s == 22) {
      extra = 1.0 / 60;
    } else if (s == 18 || s == 19) {
      double np = 0, p = 0;
      if (e.V(8018) > 0) {
        np = std::ceil((d - e.V(8017) - e.V(8019)) / e.V(8018) - 1e-12);
        p = np > 0 ? (d - e.V(8017) - e.V(8019)) / np : 0;
      }
      const double f = e.V(8019) > 0 ? 1 : 0;
      if (s == 19) {
        extra = (f + np) * 0.5 / 60;
      } else {
        d = d + np + f;
        q = q + (f + np) * e.V(8017);
        for (long i = 1; i <= static_cast<long>(std::lround(np)); ++i) q += i * p;
      }
    }
    if (e.V(8055) != 0) e.tempsCoupeOutil += d / e.V(8055);
    e.tempsCoupeOutil += extra;
    if (e.pp.VitesseRapide > 0) e.tempsHorsCoupeOutil += q / e.pp.VitesseRapide;
    return r;
  });
}

bool PercageDebourrage(bool retrait) {
  return Piege("Perçage débourrage/brise-copeaux", [retrait] {
    auto& e = Etat();
    const double fond = e.V(8016) + e.V(8019);
    double z = e.V(8013) - e.V(8017);
    double p = 0;
    if (e.V(8018) > 0) {
      const double nb = std::ceil((z - fond) / e.V(8018) - 1e-12);
      if (nb > 0) p = (z - fond) / nb;
    }
    // Without a peck depth the hole is drilled in one pass.
    if (p <= 0) p = z - fond;
    while (fond + 0.01 < z) {
      z -= p;
      e.V(8006) = e.V(8003);
      e.V(8003) = z;
      if (!Ecrire(13)) return false;
      if (retrait) {
        e.V(8006) = e.V(8003);
        e.V(8003) = e.V(8013);
        if (!Ecrire(12)) return false;
        e.V(8006) = e.V(8003);
        e.V(8003) = z + 1;
        if (!Ecrire(12)) return false;
      } else {
        e.V(8048) = 0.5;
        if (!Temporisation()) return false;
      }
    }
    if (e.V(8019) > 0) {
      e.V(8006) = e.V(8003);
      e.V(8003) = e.V(8016);
      if (!Ecrire(13)) return false;
    }
    e.V(8006) = e.V(8003);
    e.V(8003) = e.V(8013);
    Ecrire(12);
    return true;
  });
}

bool CodagePercageTrouCentre(rt::ValueCollection& l) {
  return Piege("Codage Perçage Trou de Centre", [&l] {
    auto& e = Etat();
    e.V(8001) = 0;
    e.V(8002) = 0;
    e.V(8003) = l(20) * 1000 - e.V(8060);
    if (!Ecrire(13)) return false;
    e.V(8048) = 2;
    const bool t = Temporisation();
    e.V(8048) = 0;
    if (!t) return false;
    e.V(8003) = l(12) * 1000 - e.V(8060);
    return Ecrire(12);
  });
}

}  // namespace nc
