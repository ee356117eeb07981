// Technology words: tool gauges, origin offset, workholder rotation, spindle indexing, dwell
// and bar feed. Each writes one fixed syntax of the definition, chosen by the process.

#include <cmath>
#include <string>

#include "model/modele.h"
#include "nccode/Coders.h"
#include "nccode/EtatCodage.h"
#include "nccode/Syntaxe.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"

namespace nc {

namespace {
bool Fraisage() { return Etat().procede == "F"; }
int Syntaxe(int fraisage, int autre) { return Fraisage() ? fraisage : autre; }

// An origin code "G54 <PIECE>" compares as "G54": the part from the first "<" on, and the
// character before it, are dropped when the code ends with ">". A code without "<" compares
// whole; one that begins with "<" has no code before its name and is refused.
std::string Comparaison(const std::string& code) {
  if (code.empty() || code.back() != '>') return code;
  const size_t p = code.find('<');
  if (p == std::string::npos) return code;
  if (p == 0) rt::Raise(rt::errInvalidCall);
  return code.substr(0, p - 1);
}
}  // namespace

bool CodageJauges() {
  auto& e = Etat();
  std::int16_t s8038 = 0, s8041 = 0, s8042 = 0;
  double s8044 = 0, s8045 = 0;
  bool sauve = false;
  auto restaurer = [&]() {
    if (!sauve) return;
    e.V(8038) = s8038;
    e.V(8041) = s8041;
    e.V(8042) = s8042;
    e.V(8044) = s8044;
    e.V(8045) = s8045;
  };
  try {
    s8038 = rt::CInt(e.V(8038));
    s8041 = rt::CInt(e.V(8041));
    s8042 = rt::CInt(e.V(8042));
    s8044 = e.V(8044);
    s8045 = e.V(8045);
    sauve = true;
    int nonAffectees = 0;
    bool ok = true;
    const int syntaxe = Syntaxe(25, 27);
    for (size_t k = 1; ok && k + 1 < e.tableOutils.size(); ++k) {
      if (e.tableOutils[k] == 0) continue;
      const auto& outil = rt::Obj(rt::Obj(e.doc).Outils->Item(e.tableOutils[k]));
      e.V(8038) = outil.NumOutil;
      e.V(8041) = outil.Cor1;
      e.V(8044) = outil.JaugeX;
      e.V(8045) = outil.JaugeZ;
      nonAffectees += (outil.JaugeX == 0) + (outil.JaugeZ == 0);
      // A gauge block that cannot be written (the user abandoned at a limit) stops the coding.
      ok = RechercheSyntaxe(syntaxe) != 0;
      e.V(8041) = outil.Cor2;
      e.V(8044) = outil.JaugeX + outil.DecCor2X;
      e.V(8045) = outil.JaugeZ + outil.DecCor2Z;
      if (ok && outil.Cor2 > 0 && (outil.DecCor2X != 0 || outil.DecCor2Z != 0)) {
        nonAffectees += (e.V(8044) == 0) + (e.V(8045) == 0);
        ok = RechercheSyntaxe(syntaxe) != 0;
      }
    }
    restaurer();
    if (nonAffectees > 0)
      rt::MsgBox(nonAffectees == 1 ? std::string("1 jauge non affectée")
                                   : std::to_string(nonAffectees) + " jauges non affectées",
                 rt::vbExclamation, "JAUGE OUTIL");
    return ok;
  } catch (const rt::RuntimeError& err) {
    restaurer();
    rt::ErrorBox("Codage des Jauges", err.Description);
    return false;
  }
}

bool DecalageOrigine() {
  auto& e = Etat();
  try {
    const std::string code = Comparaison(e.T(9004));
    const std::string dernier = Comparaison(e.T(9013));
    if (e.V(8058) == e.V(8061) && e.V(8059) == e.V(8062) && e.V(8060) == e.V(8063) &&
        code == dernier)
      return true;
    const bool r = RechercheSyntaxe(Syntaxe(26, 28)) != 0;
    e.V(8061) = e.V(8058);
    e.V(8062) = e.V(8059);
    e.V(8063) = e.V(8060);
    e.T(9013) = e.T(9004);
    return r;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Décalage d'origine", err.Description);
    return false;
  }
}

bool RotationPortePiece() {
  auto& e = Etat();
  try {
    if ((e.V(8070) == e.V(8073) && e.V(8071) == e.V(8074) && e.V(8072) == e.V(8075)) ||
        e.L(8561) == 0)
      return true;
    // A machine whose definition has no rotary axis gets no rotation words at all: a zero
    // rotation needs none, a real indexing cannot be machined there and the phase is refused.
    if (e.pp.AxesRotatifs == 0) {
      const char* const axes[3] = {"A", "B", "C"};
      std::string indexation;
      for (int k = 0; k < 3; ++k)
        if (std::fabs(e.V(8070 + k)) > 1e-9)
          indexation += std::string(indexation.empty() ? "" : " ") + axes[k] + "=" + rt::TexteNombre(e.V(8070 + k));
      if (indexation.empty()) return true;
      rt::MsgBox("INDEXATION " + indexation + " DE L'ORIGINE " + e.T(9004) +
                     " IMPOSSIBLE\r\nLa machine de la phase n'a pas d'axe rotatif",
                 rt::vbExclamation, "ERREUR ARDEL");
      return false;
    }
    const bool r = RechercheSyntaxe(Syntaxe(23, 26)) != 0;
    const auto& pp = e.pp;
    if (e.V(8070) != e.V(8073) && Fraisage())
      e.tempsHorsCoupeOutil += pp.TempsRotation1 + std::fabs(e.V(8070) - e.V(8073)) * pp.TempsTour1 / 360;
    if (e.V(8071) != e.V(8074) && Fraisage())
      e.tempsHorsCoupeOutil += pp.TempsRotation2 + std::fabs(e.V(8071) - e.V(8074)) * pp.TempsTour2 / 360;
    if (e.V(8072) != e.V(8075) && e.procede == "T")
      e.tempsHorsCoupeOutil += pp.TempsRotation2 + std::fabs(e.V(8072) - e.V(8075)) * pp.TempsTour2 / 360;
    e.V(8073) = e.V(8070);
    e.V(8074) = e.V(8071);
    e.V(8075) = e.V(8072);
    return r;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Rotation du porte-pièce", err.Description);
    return false;
  }
}

bool IndexationBroche() {
  auto& e = Etat();
  try {
    if (e.V(8076) == e.V(8079) && e.V(8077) == e.V(8080) && e.V(8078) == e.V(8081)) return true;
    bool r = true;
    if (e.L(8561) != 0) r = RechercheSyntaxe(Syntaxe(30, 26)) != 0;
    e.V(8079) = e.V(8076);
    e.V(8080) = e.V(8077);
    e.V(8081) = e.V(8078);
    return r;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Indexation de la broche", err.Description);
    return false;
  }
}

bool Temporisation() {
  auto& e = Etat();
  try {
    if (e.V(8048) <= 0) e.V(8048) = 1;
    const bool r = RechercheSyntaxe(Syntaxe(29, 31)) != 0;
    if (e.rapide) e.tempsHorsCoupeOutil += e.V(8048) / 60;
    else e.tempsCoupeOutil += e.V(8048) / 60;
    return r;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Temporisation", err.Description);
    return false;
  }
}

bool AmenageBarre() {
  auto& e = Etat();
  try {
    const bool r = RechercheSyntaxe(32) != 0;
    e.tempsHorsCoupeOutil += e.pp.TempsTour1;
    return r;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Amenage de barre", err.Description);
    return false;
  }
}

}  // namespace nc
