// The common frame of the milling strategies.
#include "toolpath/strategy_frame.h"

#include <cmath>

#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "toolpath/ClassTraj.h"
#include "wire/Lintra.h"

namespace vektrajet {

void EchecStrategie(ModeleOperation& op, const std::string& etape,
                    const std::string& description) {
  op.Etat = -1;
  // A box that names the step alone leaves the user nothing to act on.
  rt::ErrorBox(etape, description.empty() ? std::string(kTrajetNonConstruit) : description);
}

void RefusStrategie(ModeleOperation& op, const std::string& texte) {
  op.Etat = -1;
  rt::MsgBox(texte, rt::vbExclamation, "ARDEL  : " + op.NomOper + " " + op.NomEU);
}

void RefusOutilTropGrand(ModeleOperation& op, double diametre) {
  RefusStrategie(op, "DIAMETRE OUTIL TROP GRAND POUR LA POCHE\r\nOpération non traitée\r\nOutil D" + rt::TexteNombre(diametre) +
                         " : choisir un outil plus petit");
}

int NombrePasses(double profondeur, double passe) {
  if (passe == 0) return 0;
  const double q = rt::Div(profondeur, passe);
  const double f = rt::Fix(q);
  const double n = std::fabs(q - f) < 0.01 ? f : f + 1;
  if (n > 32767 || n < -32768) rt::Raise(rt::errOverflow);  // a 16-bit pass counter
  return static_cast<int>(n);
}

NiveauxZ PlanNiveaux(const ModeleOperation& op, double zProfil, bool debouchant) {
  NiveauxZ z;
  z.zBas = zProfil;
  double prof = op.Profondeur / 1000;
  if (prof < 0) {
    z.zBas += prof;
    prof = -prof;
  }
  z.zDegage = z.zBas + prof + op.GardeZ / 1000;
  if (debouchant) {
    z.zBas -= op.Depasse / 1000;
    prof += op.Depasse / 1000;
  } else {
    z.zBas += op.SurepZ / 1000;
    z.derniere = op.DerPasse / 1000;
    prof -= op.SurepZ / 1000 + z.derniere;
  }
  z.n = NombrePasses(prof * 1000, op.Passe);
  z.pas = z.n > 0 ? rt::Div(prof, z.n) : 0;
  if (z.derniere == 0) {
    z.derniere = z.pas;
    z.n -= 1;
  }
  return z;
}

double DiametrePointe(double diametre, double diam2, double jaugeX) {
  if (diam2 / 2 > jaugeX || jaugeX < 1e-6) return (diam2 + diametre) / 2;
  return 2 * jaugeX;
}

OutilEffectif OutilContournage(const ModeleOutil& out) {
  OutilEffectif r;
  const double a = out.AnglePointe;
  if (a <= 1e-6 || a >= 179.999999) {
    r.D = out.Diametre;
    r.dz = 0;
    return r;
  }
  r.D = DiametrePointe(out.Diametre, out.diam2, out.JaugeX);
  r.dz = rt::Div(r.D - out.diam2, 2000 * std::tan(a * kPi / 360));
  return r;
}

std::shared_ptr<LintraPath> CheminDe(ClassTraj& conv, ClassGeom& trajet) {
  auto wire = std::make_shared<LintraWire>();
  if (!conv.CreeWire(trajet, *wire)) return nullptr;
  auto path = std::make_shared<LintraPathEdit>();
  path->SetWire(wire);
  return path;
}

void CopierValeurs(ClassGeom& trajet, rt::ValueCollection& dest) {
  const auto& src = rt::Obj(trajet.colGeom).raw();
  dest.Append(src.data(), src.size());
}

bool StockerTrajetUnique(ModeleOperation& op, ClassGeom& trajet) {
  ClassTraj conv;
  auto path = CheminDe(conv, trajet);
  if (!path) return false;
  op.FilTrajet = path;
  op.FilTrajet2 = path;
  CopierValeurs(trajet, rt::Obj(op.colTrajet));
  CopierValeurs(trajet, rt::Obj(op.colTrajet2));
  return true;
}

}  // namespace vektrajet
