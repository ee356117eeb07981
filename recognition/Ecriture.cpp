// Geometry writers of the selection class: contours and pockets, the surface size check,
// holes and turning profiles, written into the document's current geometry.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/marqueur.h"
#include "model/modele.h"
#include "recognition/ClasRfSel.h"
#include "recognition/Global.h"
#include "recognition/internal.h"
#include "runtime/numtext.h"

namespace forme {

namespace {

const char* const kEcriture = "Ecriture de la géométrie";

// One run of consecutive faces written as one profile.
struct ClassRfProfil {
  bool Fond = false;
  bool Ferme = false;
  long ideb = 0;
  long ifin = 0;
  std::int16_t typeGeom = 0;
};

void Vider(ModeleDocument& doc) {
  auto& g = rt::Obj(doc.Geometrie);
  while (g.Count() > 0) g.Remove(1);
}

// Element type of a face: 0 straight, 1 or -1 an arc run counter-clockwise or clockwise. The
// sense is the recogniser's, never the chord's (an arc of more than half a turn runs the long
// way round): a bottom's edge carries the sense in which the bottom's loop runs it
// (`concave` 1 counter-clockwise), a wall the walk's own, which keeps the material on its
// right and so turns clockwise round a convex face (`concave` 1) and counter-clockwise inside
// a concave one.
int TypeElement(const ClassRfFace& f) {
  if (f.typeFace == 10) return (f.profil >= 1 && f.profil <= 3) ? f.concave : 0;
  if (f.profil == 1 || f.profil == 2 || f.profil == 4) return -f.concave;
  if (f.profil == 3 || f.profil == 5) return f.concave;
  return 0;
}

void MarqueurBrut(ModeleDocument& doc, std::int16_t kind, std::int16_t typeGeom, std::int16_t through, double radius,
                  double v5 = 0, double v6 = 0) {
  auto& g = rt::Obj(doc.Geometrie);
  const double origine = static_cast<double>(doc.OrigineCour);
  const double rec[8] = {-2, double(kind), double(typeGeom), origine, double(through), v5, v6, radius};
  g.Append(rec, 8);
}

void ElementBrut(ModeleDocument& doc, const ClassRfFace& f, double depth, const ClassRfPoint* debut = nullptr) {
  const auto& st = Global();
  const int type = TypeElement(f);
  const double z = st.ZFond;
  const auto& P = debut ? *debut : rt::Obj(f.ptmin);
  double rec[8] = {double(type), P.x, P.y, z, depth, 0, 0, 0};
  if (f.concave != 0) {
    rec[5] = rt::Obj(f.ptc).x;
    rec[6] = f.ptc->y;
    rec[7] = z;
  }
  rt::Obj(doc.Geometrie).Append(rec, 8);
}

void FinProfilBrut(ModeleDocument& doc, const ClassRfFace& f, double depth, const std::string& phase,
                   const ClassRfPoint* fin = nullptr) {
  const double z = phase == "T" ? rt::Obj(f.ptmax).z : Global().ZFond;
  const auto& Q = fin ? *fin : rt::Obj(f.ptmax);
  const double rec[8] = {0, Q.x, Q.y, z, depth, 0, 0, 0};
  rt::Obj(doc.Geometrie).Append(rec, 8);
}

// The heights that the corners of a pocket's closed outline (walls ideb..ifin of the chain,
// each written at its start) are written with: the pocket's height h, but for a rib lower than
// the pocket standing from one of its walls. The floor's loop meets that wall twice, either
// side of the rib: two stretches of one plane face, the rib's walls between them, all stopping
// below the pocket's top. The corners of the rib away from the wall (the starts of its walls
// but the first) stand only as high as the rib: above it the outline runs straight along the
// wall behind, from one stretch to the other. The corners where the rib meets the wall keep h.
std::vector<double> HauteursDesNervures(long ideb, long ifin, double zB, double h) {
  const auto& walls = Global().colParoisCont;
  auto wall = [&](long i) -> const ClassRfFace& { return rt::Obj(walls.Item(i)); };
  const long nb = ifin - ideb + 1;
  std::vector<double> hauteurs(static_cast<size_t>(nb), h);
  auto at = [&](long q) -> const ClassRfFace& { return wall(ideb + ((q % nb) + nb) % nb); };
  for (long a = 0; a < nb; ++a) {
    const auto& A = at(a);
    if (A.typeFace != 12) continue;
    // The walls after this stretch up to the next stretch of the same face.
    long b = a + 1;
    double haut = -1e300;
    bool basses = true;
    for (; b < a + nb && at(b).nomface != A.nomface; ++b) {
      haut = std::max(haut, at(b).zmax);
      basses = basses && at(b).zmax - zB < h - kTol && at(b).zmax - zB > kTol;
    }
    if (b >= a + nb || b - a < 3 || !basses) continue;
    for (long q = a + 2; q < b; ++q) hauteurs[static_cast<size_t>(((q % nb) + nb) % nb)] = haut - zB;
  }
  return hauteurs;
}

// The lowest point of wall w's face (general frame, metres); 1e300 when the face cannot be read.
double PiedDeFace(const ClassRfFace& w) {
  auto part = Global().Piece.lock();
  if (!part || w.nomface.empty()) return 1e300;
  auto face = std::dynamic_pointer_cast<cad::Face>(part->GetEntityByName(w.nomface, 2));
  if (!face) return 1e300;
  double pied = 1e300;
  for (auto loop = face->GetFirstLoop(); loop; loop = loop->GetNext())
    for (const auto& edge : loop->GetEdges()) {
      ClassRfPoint A, B;
      AnalyseArete(edge, A, B);
      pied = std::min(pied, A.z);
    }
  return pied;
}

// A wall this much lower than the cut (metres) is not cut down to its foot.
constexpr double kPiedManque = 1e-5;

// The highest floor (a horizontal face turned to the tool) that borders wall w's face below zB
// (general frame, metres): where the wall's foot stands lower than the floor that stops its
// contour, the floor that it stands on there; -1e300 when no such floor borders it.
double FondPlusBas(const ClassRfFace& w, double zB) {
  auto part = Global().Piece.lock();
  if (!part || w.nomface.empty()) return -1e300;
  auto face = std::dynamic_pointer_cast<cad::Face>(part->GetEntityByName(w.nomface, 2));
  if (!face) return -1e300;
  double z = -1e300;
  for (auto loop = face->GetFirstLoop(); loop; loop = loop->GetNext())
    for (const auto& edge : loop->GetEdges()) {
      auto adj = FaceAdjacente(face, edge);
      ClassRfFace R;
      if (!adj || !R.LireFace(adj, part, 0) || R.typeFace != 10 || !R.ptc) continue;
      if (PositionRelative(face, adj, edge) >= 0) continue;
      if (R.ptc->z < zB - kPiedManque) z = std::max(z, R.ptc->z);
    }
  return z;
}

// Direction of travel of wall w at its start (debut) or its end, in the XY plane (not unit).
void DirectionParoi(const ClassRfFace& w, bool debut, double& dx, double& dy) {
  const ClassRfPoint& a = rt::Obj(w.ptmin);
  const ClassRfPoint& b = rt::Obj(w.ptmax);
  const int s = TypeElement(w);
  if (s == 0) {
    dx = b.x - a.x;
    dy = b.y - a.y;
  } else {
    const ClassRfPoint& p = debut ? a : b;
    const ClassRfPoint& c = rt::Obj(w.ptc);
    dx = -s * (p.y - c.y);
    dy = s * (p.x - c.x);
  }
  const double l = std::hypot(dx, dy);
  if (l > 1e-12) dx /= l, dy /= l;
}

// A closed outline of walls contoured alone (walls ideb..ifin of the chain, material on their
// right) is entered and left at its start, on the prolongation of its first and last walls: at
// an inner corner that prolongation runs into the wall met there. The place in the run of the
// first wall that starts at an outer corner, or on a tangent, is where the outline starts; 0
// when every corner is an inner one (a pocket's outline).
long DepartHorsCoinRentrant(long ideb, long ifin) {
  const auto& walls = Global().colParoisCont;
  auto wall = [&](long i) -> const ClassRfFace& { return rt::Obj(walls.Item(i)); };
  const long nb = ifin - ideb + 1;
  // A turn towards the air side (to the left) sharper than this (sine) is an inner corner.
  constexpr double kTourne = 1e-3;
  for (long q = 0; q < nb; ++q) {
    const ClassRfFace& w = wall(ideb + q);
    const ClassRfFace& avant = wall(ideb + (q + nb - 1) % nb);
    double ax, ay, dx, dy;
    DirectionParoi(avant, false, ax, ay);
    DirectionParoi(w, true, dx, dy);
    if (ax * dy - ay * dx <= kTourne) return q;
  }
  return 0;
}


// The walls of `profil` 1, from the first of them up to the first one unselected or of another
// `profil`, close on themselves: a closed pocket's outline.
bool ChaineFermee() {
  const auto& walls = Global().colParoisCont;
  auto wall = [&](long i) -> const ClassRfFace& { return rt::Obj(walls.Item(i)); };
  const long n = walls.Count();
  long k = 0, stop = n;
  for (long i = 1; i <= n; ++i) {
    const auto& w = wall(i);
    if (w.Etat == 0 && w.profil == 1) {
      stop = i;
      break;
    }
    if (k == 0 && w.profil == 1) k = i;
    else if (k != 0 && w.profil != 1) {
      stop = i;
      break;
    }
  }
  if (k == 0) return false;
  const auto& P = *wall(k).ptmin;
  const auto& Q = *wall(stop).ptmax;
  return std::fabs(Q.x - P.x) < kTol && std::fabs(Q.y - P.y) < kTol;
}

// With no floor selected, a selection given as a pocket (kind 3 or 4) is written as a contour
// (kind 1), unless it keeps a closed pocket's whole outline.
bool DevientContour(int kind) {
  const auto& walls = Global().colParoisCont;
  bool toutes = true;
  for (long i = 1; i <= walls.Count(); ++i) toutes = toutes && rt::Obj(walls.Item(i)).Etat != 0;
  return !(toutes && (kind == 3 || ChaineFermee()));
}

// Millimetres as the boxes write them, to the thousandth.
std::string Mm(double metres) { return rt::TexteNombre(metres * 1000); }

// The Z of the document's current origin (metres, general frame): heights told to the user are
// counted from it, as the program counts them.
double ZOrigine(const ModeleDocument& doc) {
  for (const auto& o : rt::Obj(doc.Origines))
    if (o && o->NumOrigine == doc.OrigineCour) return o->DecalZ;
  return 0;
}

}  // namespace

// ---- record writers --------------------------------------------------------------------

void ClasRfSel::EcritureMarqueur(ModeleDocument& doc, std::int16_t kind, std::int16_t typeGeom, std::int16_t through,
                                 double radius) {
  TrapVoid(kEcriture, [&] { MarqueurBrut(doc, kind, typeGeom, through, radius); });
}

void ClasRfSel::EcritureElement(ModeleDocument& doc, const ClassRfFace& face, double depth) {
  TrapVoid(kEcriture, [&] { ElementBrut(doc, face, depth); });
}

void ClasRfSel::EcritureFinProfil(ModeleDocument& doc, const ClassRfFace& face, double depth) {
  TrapVoid(kEcriture, [&] { FinProfilBrut(doc, face, depth, phase); });
}

// ---- contours and pockets ----------------------------------------------------------------

bool ClasRfSel::EcritureProfils(ModeleDocument& doc, std::int16_t kindIn) {
  try {
    auto& st = Global();
    auto& g = rt::Obj(doc.Geometrie);
    Vider(doc);
    auto& walls = st.colParoisCont;
    auto& bottoms = st.colfond;
    int kind = kindIn;
    // Levels and depth.
    double zA = -10;
    st.NumProfil = 0;
    const long n = walls.Count(), m = bottoms.Count();
    // Walls contoured alone: their open ends are looked at against the part. Walls that the
    // walk found standing on a floor (given as a pocket) are contoured alone too when neither
    // the floor nor the whole outline is kept: the kinds below make them a contour.
    bool contour = false;
    if (phase != "T") {
      bool fond = false;
      for (long i = 1; i <= m; ++i) fond = fond || rt::Obj(bottoms.Item(i)).Etat > 0;
      if (kind == 1 && !fond) ElargirAuxParoisRencontrees();
      contour = !fond && (kind == 1 || ((kind == 3 || kind == 4) && DevientContour(kind)));
    }
    if (kind == 1) {
      st.ZFond = 10;
      st.ZPalier = 10;
    }
    double zB = st.ZFond > -10 ? st.ZFond : 10;
    if (n == 0) zA = st.ZFond;
    auto wall = [&](long i) -> ClassRfFace& { return rt::Obj(walls.Item(i)); };
    auto bottom = [&](long i) -> ClassRfFace& { return rt::Obj(bottoms.Item(i)); };
    for (long i = 1; i <= n; ++i) {
      auto& w = wall(i);
      if (w.Etat <= 0) continue;
      if (w.zmax > zA && w.zmax <= st.ZPalier) zA = w.zmax;
      if (st.ZFond > -10 && w.zmin < zB) zB = w.zmin;
    }
    if (zA == -10 && n > 0 && (kind == 1 || kind == 3 || kind == 4)) {
      for (long i = 1; i <= n; ++i) {
        auto& w = wall(i);
        if (w.zmax > zA && w.zmax <= st.ZPalier) zA = w.zmax;
        if (w.Etat > 0 && st.ZFond > -10 && w.zmin < zB) zB = w.zmin;
      }
      if (zA == -10) zA = zB;
    }
    // Walls contoured alone whose every foot meets a round, not the floor, stop where the rounds
    // begin (their records' foot, see BasDeParoi), as walls without a floor found do: taken on
    // down to the floor, the cutter's edge would stand in the rounds.
    if (contour && kind != 1 && st.ZFond > -10) {
      double bas = 1e300;
      for (long i = 1; i <= n; ++i)
        if (wall(i).Etat > 0) bas = std::min(bas, wall(i).zmin);
      if (bas < 1e299 && bas > zB + kTol && bas < zA) {
        zB = bas;
        st.ZFond = zB;
      }
    }
    // Walls contoured alone that stand on a floor are cut down to that floor; one that runs on
    // lower elsewhere (a hub rising from under the slab it stands on) is not finished down to
    // its foot: the user is told how low it is cut and why. Walls whose foot material overhangs
    // (an arm standing out of the wall) are cut down to that material's top, the lowest the tool
    // reaches coming down beside them.
    st.PiedNonAtteint.clear();
    double pied = 1e300;
    for (long i = 1; i <= n; ++i)
      if (wall(i).Etat > 0) pied = std::min(pied, PiedDeFace(wall(i)));
    const double surplomb = contour ? SommetSurplombant(zB) : -1e300;
    // Heights as the program counts them, from the current origin.
    const double z0 = ZOrigine(doc);
    if (surplomb > zB + kPiedManque && surplomb < zA) {
      zB = surplomb;
      st.PiedNonAtteint = "PAROI USINEE AU-DESSUS DE SON PIED\r\n" + DesignationEntite(1) +
                          " : une paroi du contour est usinée jusqu'à Z " + Mm(zB - z0) + ", son pied est à Z " +
                          Mm(std::min(pied, zB) - z0) + " : de la matière en surplomb au-dessus de son pied arrête l'outil sur son dessus, à Z " +
                          Mm(zB - z0) + ".\r\nPour finir la paroi plus bas, usinez-la depuis une autre phase.";
    }
    const double depth = zA - zB;
    // The floor stops the tool where it borders the wall; the contour runs at one depth, so
    // the tool stops at that height along the rest of the wall too, where the foot stands lower
    // (beside a lower floor, which the user may pick to finish it, or in the air).
    if (contour && m > 0 && st.PiedNonAtteint.empty() && pied < 1e299 && pied < zB - kPiedManque) {
      double plusBas = -1e300;
      for (long i = 1; i <= n; ++i)
        if (wall(i).Etat > 0) plusBas = std::max(plusBas, FondPlusBas(wall(i), zB));
      st.PiedNonAtteint = "PAROI USINEE AU-DESSUS DE SON PIED\r\n" + DesignationEntite(1) +
                          " : une paroi du contour est usinée jusqu'à Z " + Mm(zB - z0) + ", son pied est à Z " + Mm(pied - z0) +
                          " : le fond qui la borde à Z " + Mm(zB - z0) + " sur une partie de sa longueur" +
                          (SommetSurplombant(pied) > pied + kPiedManque ? ", en surplomb au-dessus de son pied," : "") +
                          " arrête l'outil, et le contour garde cette profondeur tout du long.\r\n" +
                          (plusBas > -1e299 ? "Pour finir la paroi plus bas, sélectionnez le fond à Z " + Mm(plusBas - z0) +
                                                  " qui la borde ailleurs."
                                            : std::string("Pour finir la paroi plus bas, usinez-la depuis une autre phase."));
    }
    if (st.ZFond == 10) st.ZFond = zB;
    const std::int16_t through = m == 0 ? 1 : 0;

    // Kind adjustments.
    auto bottomSelected = [&] {
      for (long i = 1; i <= m; ++i)
        if (bottom(i).Etat > 0) return true;
      return false;
    };
    // A picked floor walled all round that meets its walls only across the rounds at its foot is
    // a closed pocket of its own outline, inside the rounds: a flat cutter clears it down to the
    // floor, and its walls (not selected with it when picked, all selected when it is recognised
    // again) are not the profile, which would take the cutter's bottom into the rounds.
    const bool fondEntreConges = st.FondEntreConges && kind == 3 && bottomSelected() && phase != "T";
    if (m >= 1 && kind == 1 && bottomSelected()) kind = 4;
    if (kind == 4 && ChaineFermee()) kind = 3;
    if (kind == 4) {
      kind = 1;
      if (bottomSelected()) kind = 4;
    } else if (kind == 3 && !fondEntreConges) {
      for (long i = 1; i <= n; ++i)
        if (wall(i).Etat == 0) {
          kind = 1;
          break;
        }
    }

    // Walls contoured alone, their floor recognised with them or not (a wall of a pocket, of an
    // island, is found with the floor it stands on and its other outlines).
    const bool seule = contour || (kind == 1 && phase != "T" && !bottomSelected());

    // Runs.
    std::vector<ClassRfProfil> runs;
    ClassRfProfil cur;
    bool open = false;
    auto openRun = [&](bool fond, long i) {
      cur = ClassRfProfil{};
      cur.Fond = fond;
      cur.ideb = i;
      open = true;
    };
    auto closeRun = [&](long f, int forceType = 0) {
      if (!open) return;  // nothing open: nothing to close
      cur.ifin = f;
      const auto& P = cur.Fond ? *bottom(cur.ideb).ptmin : *wall(cur.ideb).ptmin;
      const auto& Q = cur.Fond ? *bottom(f).ptmax : *wall(f).ptmax;
      cur.Ferme = std::fabs(Q.x - P.x) < kTol && std::fabs(Q.y - P.y) < kTol;
      cur.typeGeom = forceType ? forceType : (cur.Ferme ? 2 : 4);
      runs.push_back(cur);
      open = false;
    };
    if (kind != 4) {
      // Pass A, walls.
      int s = 0;
      for (long i = 1; i <= n && !fondEntreConges; ++i) {
        auto& w = wall(i);
        if (s > 0) {
          const bool same = w.idProfil == st.NumProfil && w.Etat != 0;
          if (!(same && i < n)) {
            if (same && i == n) {
              closeRun(i, kind == 5 ? 5 : 0);
              s = -1;
            } else {
              closeRun(i - 1, kind == 5 ? 5 : 0);
              s = 0;
            }
          }
        }
        if (w.Etat > 0 && s == 0) {
          openRun(false, i);
          s = w.Etat;
          st.NumProfil = w.idProfil;
          if (n == 1 || i == n) {
            cur.ifin = i;
            cur.Ferme = w.ptmax->Distance(*w.ptmin) < kTol;
            cur.typeGeom = cur.Ferme ? 2 : 4;
            runs.push_back(cur);
            open = false;
          }
        }
      }
      if (runs.empty() && !open) {
        // Pass B, bottoms alone.
        st.NumProfil = 0;
        int e = 0;
        for (long i = 1; i <= m; ++i) {
          auto& b = bottom(i);
          if (b.Etat == 1 && !open && i == m) openRun(true, i);
          if (b.profil < 1 || (b.idProfil == st.NumProfil && i < m)) continue;
          if (e >= 1 || i == m) closeRun(i == m ? i : i - 1, kind == 5 ? 1 : 0);
          if (b.Etat == 1) openRun(true, i);
          e = b.Etat;
          st.NumProfil = b.idProfil;
        }
      }
    } else {
      // Pass C, bottoms replaced by their walls.
      st.NumProfil = 0;
      int s = 0;
      bool d = false;
      for (long i = 1; i <= m; ++i) {
        auto& b = bottom(i);
        if (b.idProfil == st.NumProfil || b.profil < 1) continue;
        if (s >= 1 && !d && open) closeRun(i - 1, bottom(i - 1).profil == 3 ? 5 : 0);
        if (b.Etat > 0) {
          openRun(true, i);
          d = false;
        }
        s = b.Etat;
        st.NumProfil = b.idProfil;
        if (b.profil == 3 || s < 1) continue;
        long k = 0;
        for (long j = 1; j <= n; ++j)
          if (wall(j).idProfil == b.idProfil) {
            k = j;
            break;
          }
        if (k == 0 || wall(k).Etat < 1 || !open) {
          d = false;
          continue;
        }
        cur.Fond = false;
        cur.ideb = k;
        long last = k;
        while (last < n && wall(last + 1).idProfil == b.idProfil) ++last;
        closeRun(last);
        if (wall(last).profil == 1 && runs.back().Ferme) kind = 3;
        d = true;
      }
      if (open) closeRun(m, bottom(m).profil == 3 ? 5 : 0);
    }

    // Surface radius.
    double radius = 0;
    if (kind == 5) {
      radius = VerificationSurface();
      if (radius > 0) kind = 15;
    }

    // Records.
    std::vector<std::string> wallNames, bottomNames;
    for (size_t k = 0; k < runs.size(); ++k) {
      const auto& r = runs[k];
      if (!r.Fond) {
        // In a closed pocket, a closed run after the first (an island) whose walls all stop
        // below the others records its own height: the pocket is swept over its top. The first
        // run keeps the depth that the operations read.
        double h = depth;
        if (kind == 3 && k > 0 && r.Ferme) {
          double haut = -10;
          for (long j = r.ideb; j <= r.ifin; ++j) haut = std::max(haut, wall(j).zmax);
          if (haut - zB > kTol && haut - zB < depth - kTol) h = haut - zB;
        }
        // An open contour's end that runs into material ends where the material starts, and
        // is marked so: the contour stops short of it.
        BoutOuvert debut, fin;
        std::int16_t typeGeom = r.typeGeom;
        if (seule && !r.Ferme && r.typeGeom == 4) {
          debut = SondeBoutOuvert(wall(r.ideb), true, zB, zA);
          fin = SondeBoutOuvert(wall(r.ifin), false, zB, zA);
        }
        // A wall of revolution making a full turn that material joins at the heights of the
        // cut: the contour runs its longest bare stretch and stops short of the material at
        // both ends, instead of running round through it.
        if (contour && r.Ferme && r.ideb == r.ifin && wall(r.ideb).typeFace == 20) {
          const ArcLibre a = ArcLibreDuTour(wall(r.ideb), TypeElement(wall(r.ideb)), zB, zA);
          if (a.trouve) {
            typeGeom = 4;
            debut = {true, a.debut};
            fin = {true, a.fin};
          }
        }
        // Walls contoured alone for an inner corner's round picked alone carry its radius.
        double conge = 0;
        if (seule && st.RayonCongeChoisi > 0)
          for (long j = r.ideb; j <= r.ifin; ++j)
            if (wall(j).nomface == st.NomCongeChoisi) conge = st.RayonCongeChoisi;
        MarqueurBrut(doc, To16(kind), typeGeom, through, conge,
                     debut.matiere ? vektrajet::MarqueBout(debut.ecart, debut.auLarge) : 0,
                     fin.matiere ? vektrajet::MarqueBout(fin.ecart, fin.auLarge) : 0);
        // A pocket's outline round a rib lower than it: the rib's corners are written with the
        // rib's height, and the outline starts at a corner of the full height.
        std::vector<double> hauteurs(static_cast<size_t>(r.ifin - r.ideb + 1), h);
        long depart = 0;
        if (kind == 3 && k == 0 && r.Ferme) {
          hauteurs = HauteursDesNervures(r.ideb, r.ifin, zB, h);
          while (depart + 1 < static_cast<long>(hauteurs.size()) && hauteurs[static_cast<size_t>(depart)] < h) ++depart;
        } else if (contour && r.Ferme && r.ifin > r.ideb) {
          depart = DepartHorsCoinRentrant(r.ideb, r.ifin);
        }
        const long nb = r.ifin - r.ideb + 1;
        for (long q = 0; q < nb; ++q) {
          const long j = r.ideb + (depart + q) % nb;
          wallNames.push_back(wall(j).nomface);
          ElementBrut(doc, wall(j), hauteurs[static_cast<size_t>(j - r.ideb)],
                      j == r.ideb && debut.matiere ? &debut.point : nullptr);
        }
        FinProfilBrut(doc, wall(r.ideb + (depart + nb - 1) % nb), h, phase, fin.matiere ? &fin.point : nullptr);
      } else {
        bottomNames.push_back(bottom(r.ideb).nomface);
        MarqueurBrut(doc, To16(kind), r.typeGeom, through, radius);
        for (long j = r.ideb; j <= r.ifin; ++j) ElementBrut(doc, bottom(j), depth);
        FinProfilBrut(doc, bottom(r.ifin), depth, phase);
      }
    }
    // Walls contoured alone round a closed outline of a floor (a pocket's outline, an island):
    // the floor's other outlines, which are not machined, are written after it, so that the
    // contour's leads keep clear of them as the floor's own contour does.
    if (seule && std::any_of(runs.begin(), runs.end(), [](const ClassRfProfil& r) { return !r.Fond && r.Ferme; })) {
      for (long i = 1; i <= n;) {
        long j = i;
        while (j < n && wall(j + 1).idProfil == wall(i).idProfil) ++j;
        bool libre = true, ecrite = false;
        for (long q = i; q <= j; ++q) libre = libre && wall(q).Etat <= 0;
        for (const auto& r : runs) ecrite = ecrite || (!r.Fond && wall(r.ideb).idProfil == wall(i).idProfil);
        const auto& P = *wall(i).ptmin;
        const auto& Q = *wall(j).ptmax;
        if (libre && !ecrite && std::fabs(Q.x - P.x) < kTol && std::fabs(Q.y - P.y) < kTol) {
          MarqueurBrut(doc, To16(kind), 5, through, 0, vektrajet::kProfilVoisin, 0);
          for (long q = i; q <= j; ++q) ElementBrut(doc, wall(q), depth);
          FinProfilBrut(doc, wall(j), depth, phase);
        }
        i = j + 1;
      }
    }
    const bool result = g.Count() > 15;
    for (auto it = wallNames.rbegin(); it != wallNames.rend(); ++it) g.AddText(*it, rt::Before{1});
    for (auto it = bottomNames.rbegin(); it != bottomNames.rend(); ++it) g.AddText(*it, rt::Before{1});
    if (m > 0 && (kind == 3 || kind == 4)) g.AddText(bottom(1).nomface, rt::Before{1});
    return result;
  } catch (const std::exception& e) {
    rt::ErrorBox(kEcriture, Describe(e));
    // A short record would be read as a profile: nothing is better than half of one.
    try {
      Vider(doc);
    } catch (const std::exception&) {
    }
    return false;
  }
}

// ---- surface size ------------------------------------------------------------------------

double ClasRfSel::VerificationSurface() {
  return Trap("Vérification de la géométrie de la surface", 0.0, [&] {
    auto& col = Global().colfond;
    double xmin = 1000, ymin = 1000, xmax = -1000, ymax = -1000;
    ClassRfPoint C;
    auto take = [&](double x, double y) {
      if (x < xmin) xmin = x;
      if (x > xmax) xmax = x;
      if (y < ymin) ymin = y;
      if (y > ymax) ymax = y;
    };
    bool any = false;
    for (long i = 1; i <= col.Count(); ++i) {
      auto& b = rt::Obj(col.Item(i));
      if (b.profil == -1) continue;
      any = true;
      C.z = b.ptmin->z;
      take(b.ptmin->x, b.ptmin->y);
      take(b.ptmax->x, b.ptmax->y);
      if (b.concave == 0) continue;
      const double r = b.ptc->Distance(*b.ptmin);
      if (b.ptmin->Distance(*b.ptmax) < kTol) {
        take(b.ptc->x + r, b.ptc->y + r);
        take(b.ptc->x - r, b.ptc->y - r);
        continue;
      }
      double a1 = b.ptc->Angle(*b.ptmin), a2 = b.ptc->Angle(*b.ptmax);
      const double ex[4][2] = {{b.ptc->x + r, b.ptc->y}, {b.ptc->x, b.ptc->y + r}, {b.ptc->x - r, b.ptc->y},
                               {b.ptc->x, b.ptc->y - r}};
      for (int d = 0; d < 4; ++d) {
        if ((b.concave == 1 && a2 < a1) || (b.concave == -1 && a1 < a2)) take(ex[d][0], ex[d][1]);
        a1 -= kPi / 2;
        a2 -= kPi / 2;
        if (a1 < 0) a1 += k2Pi;
        if (a2 < 0) a2 += k2Pi;
      }
    }
    if (any) {
      C.x = (xmin + xmax) / 2;
      C.y = (ymin + ymax) / 2;
    }
    double R = 0;
    for (long i = 1; i <= col.Count(); ++i) {
      auto& b = rt::Obj(col.Item(i));
      if (b.profil == -1) continue;
      R = std::max({R, C.Distance(*b.ptmin), C.Distance(*b.ptmax)});
      const double d = C.Distance(*b.ptc);
      if (d > kTol && b.concave == 1) {
        const double a0 = C.Angle(*b.ptc);
        double a1 = b.ptc->Angle(*b.ptmin) - a0, a2 = b.ptc->Angle(*b.ptmax) - a0;
        if (a1 < 0) a1 += k2Pi;
        if (a2 < 0) a2 += k2Pi;
        if (a2 < a1) R = std::max(R, b.ptc->Distance(*b.ptmin) + d);
      }
    }
    return R <= 0.025 ? R : 0.0;
  });
}

// ---- holes -------------------------------------------------------------------------------

namespace {

// Element code of a hole face, by its family; a face of no family (a plane off the axis,
// a cone or torus off Z read as 0) gets 0.
int CodeTrou(int typeFace) {
  switch (typeFace) {
    case 10: case 12: case 110: return 3;
    case 20: case 21: case 22: case 23: return 2;
    case 30: case 31: case 32: return 4;
    case 40: case 41: return 5;
    case 50: case 51: return 6;
    default: return 0;
  }
}

bool Cylindre(int typeFace) { return typeFace == 20 || typeFace == 21 || typeFace == 22 || typeFace == 23; }

}  // namespace

bool ClasRfSel::EcritureTrou(ModeleDocument& doc, std::int16_t code, bool ajout) {
  return Trap(kEcriture, false, [&] {
    auto& g = rt::Obj(doc.Geometrie);
    auto& col = Global().coltrou;
    long debut;
    if (!ajout) {
      Vider(doc);
      debut = 1;
    } else {
      debut = g.Count() + 1;
    }
    int sections = 0, p = 0, grp = 0;
    std::int16_t through = 0;
    for (long i = 1; i <= col.Count(); ++i) {
      auto& f = rt::Obj(col.Item(i));
      if (f.Etat <= 0) continue;
      const int family = f.typeFace / 10;
      const bool same = f.idProfil == p && grp == 2;
      if (Cylindre(f.typeFace) && !same) ++sections;
      through = f.debouchant;
      if (family == grp && f.idProfil == p && i > 1 && rt::Obj(col.Item(i - 1)).Etat == 1) {
        rt::Obj(col.Item(i - 1)).zmin = f.zmin;
        col.Remove(i);
        --i;
        continue;
      }
      if (f.Etat == 1) {
        p = f.idProfil;
        grp = family;
      }
    }
    const bool tour = code >= 100;
    MarqueurBrut(doc, To16((tour ? 104 : 4) + 2 * sections), tour ? 105 : 6, through, 0.0);
    std::vector<std::string> noms;
    for (long i = 1; i <= col.Count(); ++i) {
      auto& f = rt::Obj(col.Item(i));
      if (f.Etat < 1) continue;
      const double rec[8] = {double(CodeTrou(f.typeFace)), f.ptc->x, f.ptc->y, f.zmax, f.zmax - f.zmin,
                             f.r1, f.r2, f.R3};
      g.Append(rec, 8);
      noms.push_back(f.nomface);
    }
    const bool result = g.Count() >= 16;
    for (auto it = noms.rbegin(); it != noms.rend(); ++it) g.AddText(*it, rt::Before{debut});
    return result;
  });
}

void ClasRfSel::AfficheGeometrie(const rt::Values& col) {
  try {
    const auto& c = rt::Obj(col);
    std::string texte;
    long i = 1;
    for (; i <= c.Count() && c.IsText(i); ++i) texte += "\r\n" + rt::CStr(c.ItemVariant(i));
    rt::MsgBox(texte, rt::vbOKOnly);
    for (; i <= c.Count(); i += 8) {
      std::string groupe;
      for (long k = 0; k < 8; ++k) groupe += rt::CStr(c.ItemVariant(i + k)) + "\r\n";
      if (rt::MsgBox(groupe, rt::vbYesNo) == rt::vbNo) break;
    }
  } catch (const std::exception& e) {
    rt::MsgBox(Describe(e));
  }
}

// ---- turning profiles --------------------------------------------------------------------

void ClasRfSel::EcritureElementTour(ModeleDocument& doc, const ClassRfFace& f, int c) {
  TrapVoid(kEcriture, [&] {
    int e = 0;
    if (f.typeFace >= 140) {
      e = rt::Sgn(f.concave);
      if (c != 101) e = -e;
    }
    double rec[8] = {double(e), f.ptmin->x, f.ptmin->y, f.ptmin->z, 0, 0, 0, 0};
    if (e != 0) {
      rec[5] = (f.typeFace >= 140 && f.typeFace <= 149) ? f.r1 : 0;
      rec[7] = f.ptc->z;
    }
    rt::Obj(doc.Geometrie).Append(rec, 8);
  });
}

bool ClasRfSel::EcritureRevolution(ModeleDocument& doc, std::int16_t codeIn) {
  return Trap(kEcriture, false, [&] {
    auto& g = rt::Obj(doc.Geometrie);
    auto& col = Global().colParoisCont;
    Vider(doc);
    auto face = [&](long i) -> ClassRfFace& { return rt::Obj(col.Item(i)); };
    const long N = col.Count();
    int n = 0, c = 0;
    double hm = 0, ht = 0, xmax = 0, zx = 0, zmax = -1000, zmin = 1000;
    // The selection's front face: the selected face that stands nearest the origin (the
    // highest), whichever of them was clicked, so that one selection is read one way.
    double devant = -1e300;
    for (long i = 1; i <= N; ++i) {
      auto& f = face(i);
      if (f.Etat > 0) {
        ++n;
        c = f.profil;
      }
      if (f.Etat > 0 && std::max(f.ptmin->z, f.ptmax->z) > devant + kTol) {
        devant = std::max(f.ptmin->z, f.ptmax->z);
        hm = (f.ptmin->z + f.ptmax->z) / 2;
        ht = devant;
      }
      for (const auto* P : {f.ptmax.get(), f.ptmin.get()}) {
        if (P->x > xmax + kTol) {
          xmax = P->x;
          zx = P->z;
        } else if (std::fabs(P->x - xmax) <= kTol && P->z < zx) {
          zx = P->z;
        }
        if (P->z > zmax) zmax = P->z;
        if (P->z < zmin) zmin = P->z;
      }
    }
    if (c > 1000) c -= 1000;
    // A selection that runs down to the chain's back end, where the bar goes on into the chuck,
    // is never read from the back: its passes would start behind the part, in the chuck. It is
    // turned from the front like the whole profile it belongs to, whatever stands in front of it
    // (the stretch behind a small shaft's head, which the first press of the profile button takes).
    double bas = 1e300;
    for (long i = 1; i <= N; ++i)
      if (face(i).Etat > 0) bas = std::min({bas, face(i).ptmin->z, face(i).ptmax->z});
    const bool jusquAuDos = n > 1 && bas < zmin + kTol;
    if (c == 101 && n > 1 && zx > hm && std::fabs(zmax - ht) > 0.001 && !jusquAuDos) c = 102;
    // Recognised again, every face of the entity stands for the one picked: an outside profile
    // keeps the direction it was written with (from the back when its widest diameter stands
    // in front of the face picked), or the same faces would make another kind of entity; but not
    // a reading from the back down to the chuck, which no program could turn.
    if (TypeEU0 != 0 && (c == 101 || c == 102) && (SensProfil0 == 101 || SensProfil0 == 102) &&
        !(SensProfil0 == 102 && jusquAuDos))
      c = SensProfil0;
    if (N > 1 && c != 102 && std::fabs(face(1).ptmin->z - zmax) >= kTol && std::fabs(face(1).ptmax->z - zmax) >= kTol) {
      for (long i = 1; i < N; ++i) {
        auto last = col.Item(N);
        col.Remove(N);
        col.Add(last, rt::Before{i});
      }
    }
    const int d = c == 102 ? -1 : 1;
    double z0 = c == 102 ? zmin : zmax;
    const int s = c == 103 ? -1 : 1;
    double x0 = 0;
    if (N >= 1) {
      auto& f = face(1);
      if (f.typeFace < 120) x0 = std::min(f.ptmin->x, f.ptmax->x);
      else x0 = std::fabs(f.ptmax->z - z0) < kTol ? f.ptmax->x : f.ptmin->x;
    }
    for (long i = 1; i <= N; ++i) {
      auto& f = face(i);
      if (std::fabs(f.ptmin->z - f.ptmax->z) < kTol) {
        if (std::fabs(f.ptmax->x - x0) < kTol) std::swap(f.ptmin->x, f.ptmax->x);
      } else if (std::fabs(f.ptmin->z - z0) > kTol) {
        std::swap(f.ptmin->x, f.ptmax->x);
        std::swap(f.ptmin->z, f.ptmax->z);
      }
      x0 = f.ptmax->x;
      z0 = f.ptmax->z;
    }
    int code = codeIn;
    std::int16_t flag = 0;
    if (n == 1) {
      long k = 0;
      for (long i = 1; i <= N; ++i)
        if (face(i).Etat == 1) {
          k = i;
          break;
        }
      if (k > 0) {
        auto& f = face(k);
        const int t = f.typeFace >= 1000 ? f.typeFace - 1000 : f.typeFace;
        if (t == 110) code = 104;
        else if (t == 111) {
          code = 105;
          c = 102;
        } else if (t == 120 || t == 121) code = c == 103 ? 103 : 102;
        else if (t > 129) code = c == 103 ? 111 : 110;
        const auto& a = face(k > 1 ? k - 1 : k);
        const auto& b = face(k < N ? k + 1 : k);
        const ClassRfPoint* voisins[4] = {a.ptmin.get(), a.ptmax.get(), b.ptmin.get(), b.ptmax.get()};
        bool passe = code >= 102 && code <= 105;
        for (const auto* v : voisins) {
          if (!passe) break;
          switch (code) {
            case 102: passe = f.ptmax->x + kTol > v->x; break;
            case 103: passe = f.ptmax->x - kTol < v->x; break;
            case 104: passe = f.ptmax->z + kTol > v->z; break;
            case 105: passe = f.ptmax->z - kTol < v->z; break;
          }
        }
        if (passe) flag = 1;
      }
    } else {
      code = c == 103 ? 111 : 110;
    }
    if (code == 110 || code == 111) {
      for (long i = 1; i <= N; ++i) {
        auto& f = face(i);
        if (f.Etat <= 0) continue;
        int add = 0;
        if (d * f.ptmax->z > d * f.ptmin->z + kTol) add = 4;
        else if (s * f.ptmin->x > s * f.ptmax->x + kTol) add = 2;
        else if (f.typeFace % 1000 >= 140) {
          const double rc = f.typeFace > 149 ? f.ptc->x : f.r1;
          if (std::fabs(f.ptmin->z - f.ptmax->z) < kTol) add = 4;
          else if (std::fabs(f.ptmin->x - f.ptmax->x) < kTol) add = 2;
          else if (f.concave == 1) {
            if (s * rc > s * f.ptmin->x + kTol) add = 4;
            else if (d * f.ptmax->z < d * f.ptc->z - kTol) add = 2;
          } else {
            if (d * f.ptmin->z > d * f.ptc->z + kTol) add = 2;
            else if (s * f.ptmax->x > s * rc + kTol) add = 4;
          }
        }
        if (add) {
          code += add;
          break;
        }
      }
    }
    MarqueurBrut(doc, To16(code), To16(c), flag, 0.0);
    int written = 0;
    for (long i = 1; i <= N && written < n; ++i) {
      auto& f = face(i);
      if (f.Etat <= 0) continue;
      g.AddText(f.nomface, rt::Before{1});
      EcritureElementTour(doc, f, c);
      if (++written == n) FinProfilBrut(doc, f, 0.0, phase);
    }
    return g.Count() >= 16;
  });
}

}  // namespace forme
