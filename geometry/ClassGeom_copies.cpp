// Copies of profiles into passes, insertion of an approach at the head of a profile and
// removal of a profile.
#include "geometry/ClassGeom.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace vektrajet {

namespace {
// Appends the record at i of src shifted by dz: vertex z and, for an arc, centre z; a line
// gets a zero centre z.
void AppendShifted(ClassGeom& dst, ClassGeom& src, long i, double dz) {
  const double t = src.colGeom->Item(i);
  const auto& s = *src.colGeom;
  dst.AddVertex(t, s.Item(i + 1), s.Item(i + 2), s.Item(i + 3) + dz, s.Item(i + 4),
                s.Item(i + 5), s.Item(i + 6), t != 0 ? s.Item(i + 7) + dz : 0);
}
void AppendAsIs(ClassGeom& dst, ClassGeom& src, long i) {
  const auto& s = *src.colGeom;
  dst.AddVertex(s.Item(i), s.Item(i + 1), s.Item(i + 2), s.Item(i + 3), s.Item(i + 4),
                s.Item(i + 5), s.Item(i + 6), s.Item(i + 7));
}
// A straight move above the vertex of the record at i: height h over its shifted z.
void AppendAbove(ClassGeom& dst, ClassGeom& src, long i, double dz, double h) {
  const auto& s = *src.colGeom;
  dst.AddVertex(0, s.Item(i + 1), s.Item(i + 2), s.Item(i + 3) + dz + h, s.Item(i + 4), 0, 0, 0);
}
// A -3 record is not counted here, so the copying loops treat it as an ordinary record.
bool IsMarkerValue(double t) { return t == -2 || t == -4; }
}  // namespace

// Appends one profile, or the whole source when profil is 0, to what this set already holds.
// Plonge and Remonte, when positive, add a straight move above the first and last vertex of each
// profile. Without NewProfil the marker is copied only into an empty set, so successive calls
// chain their passes into one profile.
void ClassGeom::copie(ClassGeom& cgBase, double Plonge, double Remonte, double dz,
                      bool NewProfil, int profil) {
  try {
    const long first = profil < 2 ? 1 : cgBase.IndexProfil(profil);
    if (first == 0) {
      rt::ErrorBox("Copie profil", MissingProfileText(cgBase, profil));
      return;
    }
    ClassPoint tmp;
    // DerPoint gives the position of the last record, and 7 more reaches its last value.
    const long last = profil == 0 ? cgBase.colGeom->Count() : cgBase.DerPoint(tmp, profil) + 7;
    long i = first;
    for (; i <= last; i += 8) {
      const double t = cgBase.colGeom->Item(i);
      if (!IsMarkerValue(t)) {
        // A -3 record keeps its z: dz applies to the other records only.
        if (t == -3)
          AppendAsIs(*this, cgBase, i);
        else
          AppendShifted(*this, cgBase, i, dz);
      } else {
        // A marker past the first one ends the preceding profile, so its rise must be written
        // before the new marker. The record at i - 8 is that profile's last vertex.
        if (Remonte > 0 && i > first) AppendAbove(*this, cgBase, i - 8, dz, Remonte);
        if (col().Count() == 0 || NewProfil) AppendAsIs(*this, cgBase, i);
        if (Plonge > 0) AppendAbove(*this, cgBase, i + 8, dz, Plonge);
      }
    }
    // The loop leaves i one record past the end, so i - 8 is the last vertex: with records at 1, 9
    // and 17, i ends at 25 and the rise stands above 17. No marker follows the last profile to
    // trigger this inside the loop.
    if (Remonte > 0) AppendAbove(*this, cgBase, i - 8, dz, Remonte);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Copie profil", e.Description);
  }
}

// Works like copie, but every marker met is copied, so the added profiles stay separate from those
// already here. gzAvant and gzApres are the heights of the moves above the first and last vertex.
void ClassGeom::AjoutProfil(ClassGeom& cgBase, double dz, double gzAvant, double gzApres,
                            int profil) {
  try {
    const long first = profil == 0 ? 1 : cgBase.IndexProfil(profil);
    ClassPoint tmp;
    const long last = profil == 0 ? cgBase.colGeom->Count() : cgBase.DerPoint(tmp, profil) + 7;
    long i = first;
    for (; i <= last; i += 8) {
      const double t = cgBase.colGeom->Item(i);
      if (!IsMarkerValue(t)) {
        AppendShifted(*this, cgBase, i, dz);
      } else {
        if (gzApres > 0 && i > first) AppendAbove(*this, cgBase, i - 8, dz, gzApres);
        AppendAsIs(*this, cgBase, i);
        if (gzAvant > 0) AppendAbove(*this, cgBase, i + 8, dz, gzAvant);
      }
    }
    if (gzApres > 0) AppendAbove(*this, cgBase, i - 8, dz, gzApres);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Ajout profil", e.Description);
  }
}

// Appends one profile as a further pass, moved by dz, whose start may be shifted forward along the
// first element. The marker is copied only into an empty set, so later passes join the same
// profile.
void ClassGeom::CopiePasse(ClassGeom& cgBase, double gardAcc, double dz, double diam,
                           int profil) {
  try {
    const long m = cgBase.IndexProfil(profil);
    if (m == 0) {  // a profile the source does not hold: refused
      rt::ErrorBox("Copie passe", MissingProfileText(cgBase, profil));
      return;
    }
    ClassPoint tmp;
    const long last = cgBase.DerPoint(tmp, profil) + 7;
    if (col().Count() == 0) AppendAsIs(*this, cgBase, m);
    double lead = gardAcc;
    // The lead is laid off along a straight line, so an arc as first element begins with none.
    if (cgBase.v(m + 8) != 0) lead = 0;
    const ClassPoint p1 = cgBase.VertexAt(m + 8), p2 = cgBase.VertexAt(m + 16);
    const double d = p1.Distance(p2);
    // When less than a radius of the first element would remain, the lead takes all of it. With
    // gardAcc 2 and diam 10, a length of 12 keeps the lead at 2, while a length of 6 raises it to
    // 6.
    if (diam / 2 > d - lead) lead = d;
    if (lead > 0 && lead < d) {
      ClassPoint q;
      q.Polar(p1, p1.Angle(p2), lead);
      AddVertex(0, q.x, q.y, p1.z + dz, 0, 0, 0, 0);
    }
    // With a positive lead the first vertex is left out: either the shifted point above replaces
    // it, or the pass begins at the second vertex.
    for (long i = lead <= 0 ? m + 8 : m + 16; i <= last; i += 8) AppendShifted(*this, cgBase, i, dz);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Copie passe", e.Description);
  }
}

void ClassGeom::Insere(ClassGeom& cgeo, int profil) {
  try {
    const rt::ValueCollection& src = rt::Obj(cgeo.colGeom);
    if (src.Count() < 2) return;
    const long m = IndexProfil(profil);
    if (m == 0) {  // a profile this set does not hold: refused
      rt::ErrorBox("Insertion profil", MissingProfileText(*this, profil));
      return;
    }
    std::vector<double> vals;
    // The first 8 values are the inserted set's own marker record; copying them would split the
    // target profile in two.
    for (long i = 9; i <= src.Count(); ++i) vals.push_back(src.Item(i));
    Splice(m + 8, 0, vals);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Insertion profil", e.Description);
  }
}

// Removes the marker with its records, up to the next marker or the end. With m = 1 and the next
// marker at 25, 24 values go. Later profiles move down one number; a missing profile changes
// nothing.
void ClassGeom::Supprime(int profil) {
  try {
    const long m = IndexProfil(profil);
    if (m == 0) return;
    const long n = col().Count();
    long j = m + 8;
    while (j <= n && !IsMarker(j)) j += 8;
    const long end = j - 1 < n ? j - 1 : n;
    Splice(m, end - m + 1, {});
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Suppression de profil", e.Description);
  }
}

}  // namespace vektrajet
