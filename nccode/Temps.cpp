#include "nccode/Temps.h"

#include <algorithm>
#include <cmath>

#include "nccode/ControleCoupe.h"
#include "nccode/EtatCodage.h"
#include "nccode/Syntaxe.h"
#include "runtime/errors.h"
#include "model/modele.h"
#include "runtime/msgbox.h"

namespace nc {

namespace {
void Ligne(const std::string& t) {
  auto& e = Etat();
  if (!e.fichierTemps) rt::Raise(rt::errBadFileName);
  e.fichierTemps->WriteLine(t);
}

void TempsOutil() {
  auto& e = Etat();
  Ligne(FormatDecimal(e.tempsCoupeOutil, 2));
  Ligne(FormatDecimal(e.tempsHorsCoupeOutil, 2));
  Ligne("***");
  e.tempsCoupeProgramme += e.tempsCoupeOutil;
  e.tempsHorsCoupeProgramme += e.tempsHorsCoupeOutil;
  e.tempsCoupeOutil = 0;
  e.tempsHorsCoupeOutil = 0;
}
}  // namespace

void EcritureTemps() {
  auto& e = Etat();
  try {
    // A tool whose times are both 0 gets no time lines: its header runs on into the next one's,
    // which the tool sheets read as a record without times.
    if (e.outilEnCours && e.tempsCoupeOutil + e.tempsHorsCoupeOutil > 0) {
      TempsOutil();
    } else {
      e.tempsCoupeProgramme += e.tempsCoupeOutil;
      e.tempsHorsCoupeProgramme += e.tempsHorsCoupeOutil;
      e.tempsCoupeOutil = 0;
      e.tempsHorsCoupeOutil = 0;
    }
    e.outilEnCours = true;
    e.entetePendante = true;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Ecriture du fichier temps", err.Description);
  }
}

FrequenceAvance FrequenceAvanceTournage(int typoper, bool vcConstante, double vc, double n, double f, double vf,
                                        double diametreOutil, double frequenceMaxi, double diametreReference) {
  FrequenceAvance r{n, vf};
  // A thread has its own speed and feed already (the lead per turn at its speed).
  if (typoper == 130) return r;
  const bool axe = typoper == 104 || typoper == 105 || typoper > 139;
  if (!(vc > 0)) return r;
  if ((axe || !vcConstante) && diametreOutil > 0) {
    // On the axis (a centre drill, a drill, the bar stop) and with a tool that keeps its speed,
    // the program turns at the tool's speed at its own diameter, bounded by its maximum. A
    // tool without a diameter (an insert) has no such speed: its program turns at constant
    // cutting speed whatever its setting.
    if (!(n > 0)) {
      n = 1000 * vc / (3.14159265358979 * diametreOutil);
      if (frequenceMaxi > 0) n = std::min(n, frequenceMaxi);
      r.n = n;
    }
  } else {
    // At constant cutting speed (G96) the program gives no speed of its own: the spindle turns
    // at Vc on the diameter being cut, never above the limit written before it (G50). The
    // header gives the speed on the operation's reference diameter, whatever the record holds
    // (0, or the speed and feed rate of another tool).
    if (!(diametreReference > 0)) return r;
    r.n = 1000 * vc / (3.14159265358979 * diametreReference);
    if (frequenceMaxi > 0) r.n = std::min(r.n, frequenceMaxi);
  }
  // Fed per turn: the feed rate follows from it.
  if (f > 0) r.vf = f * r.n;
  return r;
}

double DiametreReference(const ModeleDocument& d, std::int32_t idOper) {
  const ModeleOperation* op = nullptr;
  for (const auto& o : rt::Obj(d.Operations).raw())
    if (o && o->IDOper == idOper) op = o.get();
  if (!op) return 0;
  for (const auto& eu : rt::Obj(d.Entites).raw()) {
    if (!eu || eu->IDEU != op->IDEU || !eu->colProfils) continue;
    // Records of 8 values after the text items a recognised entity may lead with; the radius
    // is a record's second value, markers (-2 and below) left out.
    const rt::ValueCollection& g = *eu->colProfils;
    long i = 1;
    while (i <= g.Count() && g.IsText(i)) ++i;
    double r = 0;
    for (; i + 7 <= g.Count(); i += 8)
      if (g.Item(i) > -2) r = std::max(r, std::fabs(g.Item(i + 1)));
    return 2000 * r;
  }
  return 0;
}

void EnteteTemps() {
  auto& e = Etat();
  if (!e.entetePendante) return;
  try {
    e.entetePendante = false;
    Ligne(e.T(9002));
    Ligne(e.T(9011));
    for (int code : {8038, 8041, 8042, 8044, 8045}) Ligne(FormatDecimal(e.V(code), 3));
    // A turning operation at a fixed spindle speed (G97) carries the speed and the feed rate
    // its program runs at, not the 0 its record may hold.
    FrequenceAvance fa{e.V(8051), e.V(8055)};
    if (e.procede == "T")
      fa = FrequenceAvanceTournage(static_cast<int>(e.V(8082)), e.L(8562) != 0, e.V(8053), e.V(8051), e.V(8054),
                                   e.V(8055), e.V(8043), e.V(8052),
                                   e.doc ? DiametreReference(*e.doc, static_cast<std::int32_t>(e.V(8086))) : 0);
    Ligne(FormatDecimal(std::floor(e.V(8053)), 3));
    Ligne(FormatDecimal(std::floor(fa.n), 3));
    Ligne(FormatDecimal(e.V(8054), 3));
    Ligne(FormatDecimal(std::floor(fa.vf), 3));
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Ecriture du fichier temps", err.Description);
  }
}

void FinTemps() {
  auto& e = Etat();
  EnteteTemps();
  try {
    TempsOutil();
    Ligne("******");
    Ligne(FormatDecimal(e.tempsCoupeProgramme, 2));
    Ligne(FormatDecimal(e.tempsHorsCoupeProgramme, 2));
    Ligne("******");
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Ecriture du fichier temps", err.Description);
  }
}

void CalculTemps() {
  auto& e = Etat();
  try {
    // A cycle's block is recorded too: the moves it makes unwritten are named after it.
    EnregistrerBloc(e.pp.ListeMots4000.Count() > 0 && e.pp.ListeMots4000(1)->Actif == 1);
    if (e.suspendTemps) return;
    const double x0 = e.V(8004), y0 = e.V(8005), z0 = e.V(8006);
    const double x1 = e.V(8001), y1 = e.V(8002), z1 = e.V(8003);
    const bool connu = x0 < 99999 && y0 < 99999 && z0 < 99999;
    const double d = connu ? std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) +
                                       (z1 - z0) * (z1 - z0))
                           : 0;
    if (connu && d >= 0.01) {
      const bool rapide = e.pp.ListeMots4000.Count() > 0 && e.pp.ListeMots4000(1)->Actif == 1;
      e.rapide = rapide;
      const double vitesse = rapide ? e.pp.VitesseRapide : e.avanceCourante;
      double longueur = d;
      if (e.V(8084) != 0) {
        const double cx = e.V(8008), cy = e.V(8009);
        double a = std::atan2(y1 - cy, x1 - cx) - std::atan2(y0 - cy, x0 - cx);
        const double deuxPi = 2 * 3.14159265358979;
        while (a < 0) a += deuxPi;
        while (a >= deuxPi) a -= deuxPi;
        if (e.V(8084) == -1) a = deuxPi - a;
        const double arc = e.V(8007) * a;
        longueur = std::sqrt(arc * arc + (z1 - z0) * (z1 - z0));
      }
      const double t = vitesse > 0 ? longueur / vitesse : 0;
      if (rapide) e.tempsHorsCoupeOutil += t;
      else e.tempsCoupeOutil += t;
    }
    // A move too short to count still moves the tool: the next arc is measured from here.
    e.V(8004) = x1;
    e.V(8005) = y1;
    e.V(8006) = z1;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Calcul du temps", err.Description);
  }
}

}  // namespace nc
