// Small pieces shared by the groove strategies.
#include "toolpath/groove_shared.h"

#include "runtime/errors.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/turning_frame.h"

namespace vektrajet::groove {

ClassPoint RecPt(ClassGeom& cg, long i) { return ClassPoint(cg.item(i + 1), cg.item(i + 2)); }

ClassPoint First(ClassGeom& cg) {
  ClassPoint p;
  cg.Point(p, 1, 1);
  return p;
}

ClassPoint Last(ClassGeom& cg) {
  ClassPoint p;
  cg.DerPoint(p, 1);
  return p;
}

// Removing index b + 8 repeatedly pulls the rest down, so with b = 17 and 40 values the record at
// 17 to 24 ends up last.
void CutAfterRecord(ClassGeom& cg, long b) {
  rt::ValueCollection& c = rt::Obj(cg.colGeom);
  while (c.Count() > b + 7) c.Remove(b + 8);
  // The record's type and its centre are zeroed together, so no stale arc centre stays behind on
  // what is now a line.
  c.Set(b, 0);
  c.Set(b + 5, 0);
  c.Set(b + 6, 0);
}

// dst is emptied before anything is read, so it must not share its values with cg. With b = 17 and
// 32 source values, dst gets 8 + 16 = 24, and the record from 17 now starts at 9.
void CopyFrom(ClassGeom& cg, long b, ClassGeom& dst) {
  rt::ValueCollection& s = rt::Obj(cg.colGeom);
  rt::ValueCollection& d = rt::Obj(dst.colGeom);
  d.Clear();
  for (long i = 1; i <= 8; ++i) d.Add(s.Item(i));
  for (long i = b; i <= s.Count(); ++i) d.Add(s.Item(i));
}

void AppendValues(ClassGeom& dst, ClassGeom& src, long from) {
  rt::ValueCollection& s = rt::Obj(src.colGeom);
  for (long i = from; i <= s.Count(); ++i) dst.Add(s.Item(i));
}

void KeepMarker(ClassGeom& cg) {
  rt::ValueCollection& c = rt::Obj(cg.colGeom);
  while (c.Count() > 8) c.Remove(9);
}

void Shift(ClassGeom& cg, double dx, double dy) {
  rt::ValueCollection& c = rt::Obj(cg.colGeom);
  // Records are 8 values long after the 8-value marker; the bound skips an incomplete last one.
  for (long i = 9; i + 7 <= c.Count(); i += 8) {
    c.Set(i + 1, c.Item(i + 1) + dx);
    c.Set(i + 2, c.Item(i + 2) + dy);
    // A line's centre values are left alone, so they stay 0 after the move.
    if (c.Item(i) != 0) {
      c.Set(i + 5, c.Item(i + 5) + dx);
      c.Set(i + 6, c.Item(i + 6) + dy);
    }
  }
}

void PtFirst(ClassGeom& cg, double x, double y) { turning::PtAhead(cg, x, y); }

ClassGeom& Need(const GeomPtr& g) { return rt::Obj(g); }

void StoreOne(ClassTraj& traj, ModeleOperation& op, ClassGeom& path) {
  auto wire = std::make_shared<LintraWire>();
  if (!traj.CreeWireTour(path, *wire)) turning::WireFailed();
  // One path object, built from a single wire, serves both slots, while the values are written out
  // to each collection separately.
  auto obj = turning::NewPath(wire);
  op.FilTrajet = obj;
  op.FilTrajet2 = obj;
  path.CgXY2GeomZX(op.colTrajet, false);
  path.CgXY2GeomZX(op.colTrajet2, false);
}

void StoreTwo(ClassTraj& traj, ModeleOperation& op, ClassGeom& path1, ClassGeom& path2) {
  auto wire1 = std::make_shared<LintraWire>();
  if (!traj.CreeWireTour(path1, *wire1)) turning::WireFailed();
  op.FilTrajet = turning::NewPath(wire1);
  auto wire2 = std::make_shared<LintraWire>();
  if (!traj.CreeWireTour(path2, *wire2)) turning::WireFailed();
  op.FilTrajet2 = turning::NewPath(wire2);
  path1.CgXY2GeomZX(op.colTrajet, false);
  path2.CgXY2GeomZX(op.colTrajet2, false);
}

bool In(int code, std::initializer_list<int> list) {
  for (int c : list)
    if (c == code) return true;
  return false;
}

// Diambrut / 2000 turns a diameter in mm into a radius in m. With bord 0.020, Diambrut 50 and
// garde 0.002, an outside groove is approached at 0.025 + 0.002 = 0.027; a bore ignores the bar
// and gives 0.018.
double NiveauApproche(double bord, int sens, double garde, double Diambrut) {
  // Outside the part the bar's surface, where it stands above the groove's mouth (the groove
  // not yet turned down to it), is where the material begins.
  if (sens > 0 && Diambrut / 2000 > bord) bord = Diambrut / 2000;
  return bord + sens * garde;
}

}  // namespace vektrajet::groove
