// Offsets by the class's own plane geometry (one element) and through the outside
// angle-limited offset.
#include <cmath>
#include <memory>
#include <vector>

#include "geometry/ClassGeom.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "util/DecalageProfil.h"

namespace vektrajet {

GeomPtr ClassGeom::Decale1Seg(double dec) {
  try {
    const double kind = v(3);
    const double s = (kind == 1 || kind == 3) ? -1 : 1;
    const double t = v(9);
    const ClassPoint P1(v(10), v(11)), P2(v(18), v(19)), C(v(14), v(15));
    ClassPoint Q1, Q2;
    if (t == 0) {
      const double a = P1.Angle(P2);
      Q1.Polar(P1, a + s * kPiSur2, dec);
      Q2.Polar(P2, a + s * kPiSur2, dec);
    } else {
      const double r = C.Distance(P1);
      const double r2 = rt::Checked(r - s * t * dec);
      // An arc whose offset radius vanishes or turns negative has no offset: the points would
      // land on the far side of the centre, where a tool of that radius touching the arc at
      // one point cuts through the rest of it and through the sides that meet it.
      if (r2 < 1e-6) {
        auto mm = [](double m) { return rt::TexteNombre(m * 1000); };
        throw rt::RuntimeError(rt::errInvalidCall,
                               "arc de rayon " + mm(r) + " mm décalé de " + mm(std::fabs(dec)) +
                                   " mm : l'outil ne peut pas suivre cet arc ; choisir un outil "
                                   "plus petit ou un autre point de départ du contour");
      }
      Q1.Polar(C, C.Angle(P1), r2);
      Q2.Polar(C, C.Angle(P2), r2);
    }
    auto res = std::make_shared<ClassGeom>();
    for (long i = 1; i <= 8; ++i) res->Add(v(i));
    res->AddVertex(t, Q1.x, Q1.y, v(12), v(13), v(14), v(15), v(16));
    res->AddVertex(0, Q2.x, Q2.y, v(20), v(21), 0, 0, 0);
    return res;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Décaler recouvrement", e.Description);
    return nullptr;
  }
}

bool ClassGeom::Decaler(double dec, int profil, double angLim, int sens, int ElimineBoucle,
                        ClassGeom& cgDec) {
  // One angle-limited offset object per thread, kept between calls.
  thread_local std::unique_ptr<DecalageProfil> decalage;
  try {
    const long m = IndexProfil(profil);
    if (m == 0) return false;
    const long n = NbPoints(profil);
    std::vector<double> arr(static_cast<size_t>((n + 1) * 8), 0.0);
    const long count = col().Count();
    for (long i = m; i <= count; i += 8) {
      const double t = v(i);
      // The next marker, or a continuation record, ends the profile handed over.
      if (i > m && t > -7 && t < -1) break;
      for (long j = 0; j < 8; ++j) {
        const long k = i - m + j;
        if (k >= static_cast<long>(arr.size())) rt::Raise(rt::errSubscript);
        arr[static_cast<size_t>(k)] = v(i + j);
      }
    }
    const double marker = arr.at(0);
    arr[0] = -2;
    if (!decalage) decalage = std::make_unique<DecalageProfil>();
    std::vector<double> answer;
    if (decalage->Calculer(arr, dec, angLim, sens, ElimineBoucle, answer) != 1) return false;
    // The answer may be this very profile set: it was read whole above.
    rt::ValueCollection& out = rt::Obj(cgDec.colGeom);
    out.Clear();
    for (size_t i = 0; i + 7 < answer.size(); i += 8) {
      if (answer[i] == -2) answer[i] = marker;  // a -4 profile stays -4
      out.Append(&answer[i], 8);
    }
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Décaler profil", e.Description);
    return false;
  }
}

}  // namespace vektrajet
