// Storage and access members of the profile record collection.
#include <cmath>
#include <cstdint>

#include "geometry/ClassGeom.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace vektrajet {

// Stores profiles as one flat, 1-based run of numbers in records of eight, and reads or edits them
// by profile and element number. A marker record (-2 or -4) opens a profile; each vertex record
// after it holds type, x, y, z, height and centre x, y, z. An element runs from its own record to
// the next, so the last vertex starts none. IndexProfil and IndexElem turn numbers into indexes
// for the other members, looking at every eighth value only, so edits must keep whole records.
// Most readers answer a failure with a neutral value, while the profile edits show a message.
ClassGeom::ClassGeom() : colGeom(rt::NewValues()) {}

// A -3 record is a continuation header and does not count as a marker. The index must exist, so
// callers compare it with Count first.
bool ClassGeom::IsMarker(long i) {
  const double t = v(i);
  return t == -2 || t == -4;
}

ClassPoint ClassGeom::VertexAt(long i) { return ClassPoint(v(i + 1), v(i + 2), v(i + 3)); }

ClassPoint ClassGeom::CentreAt(long i) { return ClassPoint(v(i + 5), v(i + 6), v(i + 7)); }

// Replaces nremove values from pos on with ins; pos may be Count + 1 to append. A bad range raises
// before anything changes.
void ClassGeom::Splice(long pos, long nremove, const std::vector<double>& ins) {
  rt::ValueCollection& c = col();
  const long n = c.Count();
  if (pos < 1 || nremove < 0 || pos - 1 + nremove > n) rt::Raise(rt::errSubscript);
  // Raw values keep any text item of the collection as it is when moved.
  const std::vector<double>& raw = c.raw();
  // The tail is copied out first because the writes below go over its old place. Inserting 8
  // values at 17 into 24 saves 17 to 24, grows to 32 and puts them back at 25 to 32.
  const std::vector<double> tail(raw.begin() + (pos - 1 + nremove), raw.end());
  const long newCount = pos - 1 + static_cast<long>(ins.size() + tail.size());
  while (c.Count() < newCount) c.Add(0);
  while (c.Count() > newCount) c.Remove(c.Count());
  long j = pos;
  for (double d : ins) c.Set(j++, d);
  for (double d : tail) c.Set(j++, d);
}

// Needs a record after i. With radius 2 and a quarter turn from a to b, type 1 gives about 3.14,
// while type -1 goes the other way round and gives about 9.42.
double ClassGeom::ElementLength(long i) {
  const ClassPoint a = VertexAt(i), b = VertexAt(i + 8);
  const double t = v(i);
  if (t == 0) return a.Distance(b);
  const ClassPoint c = CentreAt(i);
  double sweep = c.AngleSommet(a, b);
  if (t == -1) sweep -= k2Pi;
  return rt::Checked(c.Distance(a) * std::fabs(sweep));
}

void ClassGeom::Add(double dbl) { col().Add(dbl); }

// Reading past the end gives 0 instead of an error; the lower bound is not checked here.
double ClassGeom::item(long i) {
  if (i > col().Count()) return 0;
  return v(i);
}

// An index past the end appends just behind the last value, whatever the index: with 8 values,
// index 20 writes the ninth.
void ClassGeom::Modif(long index, double newVal) {
  if (index < 1) return;
  if (index > col().Count())
    col().Add(newVal);
  else
    col().Set(index, newVal);
}

// Returns the index of the marker itself, or 0 if there is no such profile. Steps of eight keep a
// coordinate of -2 from passing for a marker.
long ClassGeom::IndexProfil(int profil) {
  if (profil < 1) return 0;
  const long n = col().Count();
  int found = 0;
  for (long i = 1; i <= n; i += 8) {
    if (IsMarker(i)) {
      if (found == INT16_MAX) rt::Raise(rt::errOverflow);  // 16-bit profile counter
      if (++found == profil) return i;
    }
  }
  return 0;
}

// Element 2 of a profile whose marker is at 1 is at 17. Only the end of the collection is checked,
// so a number past the profile's last vertex lands in the next profile.
long ClassGeom::IndexElem(int elem, int profil) {
  const long m = IndexProfil(profil);
  if (m == 0) return 0;
  const long i = m + 8L * elem;
  return i <= col().Count() ? i : 0;
}

std::string MissingProfileText(ClassGeom& g, int profil) {
  // This value stands if counting raises, so a text is still produced.
  int nb = INT16_MAX;
  try {
    nb = g.NbProfil();
  } catch (const rt::RuntimeError&) {
  }
  if (nb == 0) return "La géométrie ne contient aucun profil";
  if (profil < 1 || profil > nb)
    return "La géométrie ne contient pas de profil " + std::to_string(profil) + " : elle n'en contient " +
           (nb == 1 ? std::string("qu'un") : "que " + std::to_string(nb));
  return "Le profil " + std::to_string(profil) + " de la géométrie ne contient aucun élément";
}

int ClassGeom::NbProfil() {
  int n = 0;
  for (long i = 1; i < col().Count(); i += 8) {
    if (IsMarker(i)) {
      if (n == INT16_MAX) rt::Raise(rt::errOverflow);
      ++n;
    }
  }
  return n;
}

int ClassGeom::NbPoints(int profil) {
  try {
    const long s = IndexElem(1, profil);
    if (s == 0) return 0;
    int n = 0;
    for (long i = s; i <= col().Count(); i += 8) {
      if (IsMarker(i)) break;
      // A continuation header takes one off in all: 4 vertices, a header and 3 vertices count as 4
      // - 1 + 3 = 6.
      if (v(i) == -3) n -= 2;
      ++n;
    }
    return n;
  } catch (const rt::RuntimeError&) {
    return 0;
  }
}

bool ClassGeom::Point(ClassPoint& pt, int elem, int profil) {
  try {
    const long i = IndexElem(elem, profil);
    if (i == 0) return false;
    // All three are read before pt is touched, so a failed read leaves the caller's point as it
    // was.
    const double x = v(i + 1), y = v(i + 2), z = v(i + 3);
    pt.x = x;
    pt.y = y;
    pt.z = z;
    return true;
  } catch (const rt::RuntimeError&) {
    return false;
  }
}

bool ClassGeom::Centre(ClassPoint& pc, int elem, int profil) {
  try {
    const long i = IndexElem(elem, profil);
    if (i == 0) return false;
    const double x = v(i + 5), y = v(i + 6), z = v(i + 7);
    pc.x = x;
    pc.y = y;
    pc.z = z;
    // For a line pc is filled all the same, but the result is false.
    return v(i) != 0;
  } catch (const rt::RuntimeError&) {
    return false;
  }
}

long ClassGeom::DerPoint(ClassPoint& pt, int profil) {
  try {
    const long n = IndexElem(1, profil + 1);
    // With vertices at 9, 17 and 25 and the next marker at 33, n is 41 and the last vertex is at
    // 25. Without a next profile it is the collection's last record.
    const long i = n != 0 ? n - 16 : col().Count() - 7;
    const double x = v(i + 1), y = v(i + 2), z = v(i + 3);
    pt.x = x;
    pt.y = y;
    pt.z = z;
    return i;
  } catch (const rt::RuntimeError&) {
    return 0;
  }
}

long ClassGeom::AvDerPoint(ClassPoint& pt, int profil) {
  try {
    const long n = IndexElem(1, profil + 1);
    const long i = n != 0 ? n - 24 : col().Count() - 15;
    const double x = v(i + 1), y = v(i + 2), z = v(i + 3);
    pt.x = x;
    pt.y = y;
    pt.z = z;
    return i;
  } catch (const rt::RuntimeError&) {
    return 0;
  }
}

double ClassGeom::Hauteur(int elem, int profil) {
  try {
    const long i = IndexElem(elem, profil);
    return i == 0 ? 0 : v(i + 4);
  } catch (const rt::RuntimeError&) {
    return 0;
  }
}

int ClassGeom::TypeElem(int elem, int profil) {
  try {
    const long i = IndexElem(elem, profil);
    // A missing element gives -10 because 0 already means a line.
    return i == 0 ? -10 : rt::CInt(v(i));
  } catch (const rt::RuntimeError&) {
    return -10;
  }
}

int ClassGeom::typegeom(int profil) {
  try {
    const long m = IndexProfil(profil);
    return m == 0 ? 0 : rt::CInt(v(m + 2));
  } catch (const rt::RuntimeError&) {
    return 0;
  }
}

// Errors are shown and not passed on, so the caller cannot tell that the record was not added.
void ClassGeom::AddVertex(double d1, double d2, double d3, double d4, double d5, double d6,
                          double d7, double d8) {
  try {
    const double rec[8] = {d1, d2, d3, d4, d5, d6, d7, d8};
    col().Append(rec, 8);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Ajout d'un vertex en fin de géométrie", e.Description);
  }
}

void ClassGeom::AddEnd(const std::vector<double>& tb, int profil) {
  try {
    const long n = IndexElem(1, profil + 1);
    const long s = n != 0 ? n - 16 : col().Count() - 7;
    // The last vertex is replaced, so tb must begin with that vertex again, carrying the type of
    // the element that now leaves it.
    Splice(s, 8, tb);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Ajout en fin de profil", e.Description);
  }
}

void ClassGeom::AddStart(const std::vector<double>& tb, int profil) {
  try {
    const long s = IndexElem(1, profil);
    if (s == 0) {
      rt::ErrorBox("Ajout en début de profil", MissingProfileText(*this, profil));
      return;
    }
    // The last record of tb starts the element that runs to the old first vertex.
    Splice(s, 0, tb);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Ajout en début de profil", e.Description);
  }
}

// Sets z as an absolute height, not a shift; profile 0 means the whole collection.
void ClassGeom::DeplZ(double z, int profil) {
  try {
    long s, e;
    if (profil != 0) {
      s = IndexElem(1, profil);
      ClassPoint tmp;
      e = DerPoint(tmp, profil);
    } else {
      s = 1;
      e = col().Count();
    }
    if (s == 0) {
      rt::ErrorBox("Translation en Z du profil", MissingProfileText(*this, profil));
      return;
    }
    for (long i = s; i <= e; i += 8) {
      const double kind = v(i);
      // Leaves out markers and continuation headers, whose fourth value is not a height.
      if (kind > -2) {
        col().Set(i + 3, z);
        if (kind != 0) col().Set(i + 7, z);
      }
    }
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Translation en Z du profil", e.Description);
  }
}

bool ClassGeom::Reverse(int profil) {
  try {
    const long f = IndexElem(1, profil);
    if (f == 0) {
      rt::ErrorBox("Retournement de profil", MissingProfileText(*this, profil));
      return false;
    }
    rt::ValueCollection& c = col();
    // The profile kind: counterclockwise and clockwise swap, and so do the two open kinds.
    double kind = v(f - 6);
    if (kind == 1)
      kind = 2;
    else if (kind == 2)
      kind = 1;
    else if (kind == 3)
      kind = 4;
    else if (kind == 4)
      kind = 3;
    if (kind < 5) c.Set(f - 6, kind);

    // Last value of the profile: the one before the next marker, or the collection's last.
    long last = f - 1;
    for (long j = f - 1; j <= c.Count() - 1; j += 8) {
      last = j;
      if (IsMarker(j + 1)) break;
      last = j + 8;
    }
    if (last > c.Count()) last = c.Count();
    // A marker followed at once by another marker has no vertex to reverse; touching the
    // record after it would rewrite the next profile's marker.
    if (last < f + 7) return true;

    std::vector<double> buf;
    buf.reserve(static_cast<size_t>(last - f + 1));
    for (long l = last; l >= f + 15; l -= 8) {
      const long r = l - 7, q = l - 15;  // record R ends at l, Q is the record before it
      // Type and centre sit in the record where an element starts, which after reversal is its old
      // end, so they come from Q while the point and height come from R. A counterclockwise arc A
      // to B, then a line B to C, becomes a line C to B, then a clockwise arc B to A.
      const double k = v(q);
      buf.push_back(k == 0 ? 0.0 : -k);  // a line stays 0, never -0
      for (int j = 1; j <= 4; ++j) buf.push_back(v(r + j));
      for (int j = 5; j <= 7; ++j) buf.push_back(v(q + j));
    }
    // The old first vertex now ends the profile and starts no element, so its type and centre are
    // 0.
    buf.push_back(0);
    for (int j = 1; j <= 4; ++j) buf.push_back(v(f + j));
    buf.push_back(0);
    buf.push_back(0);
    buf.push_back(0);
    // The reversed records take exactly the place of the old ones.
    for (size_t k = 0; k < buf.size(); ++k) c.Set(f + static_cast<long>(k), buf[k]);
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Retournement de profil", e.Description);
    return false;
  }
}

}  // namespace vektrajet
