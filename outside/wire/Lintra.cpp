#include "wire/Lintra.h"

#include <algorithm>
#include <cmath>

#include "runtime/errors.h"

namespace lintra {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kSamePoint = 1e-9;

XYZ Sub(const XYZ& a, const XYZ& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
XYZ Add(const XYZ& a, const XYZ& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
XYZ Mul(const XYZ& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double Dot(const XYZ& a, const XYZ& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
XYZ Cross(const XYZ& a, const XYZ& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Norm(const XYZ& a) { return std::sqrt(Dot(a, a)); }
XYZ Unit(const XYZ& a) {
  double n = Norm(a);
  return n > 0 ? Mul(a, 1 / n) : XYZ{0, 0, 1};
}
double Dist(const XYZ& a, const XYZ& b) { return Norm(Sub(a, b)); }

// The arc's frame: unit axis k, unit start direction u in the arc's plane, v = k x u.
struct ArcFrame {
  XYZ k, u, v;
  double h0;  // height of the start along the axis relative to the centre
  double h1;
};

ArcFrame FrameOf(const Element& e) {
  ArcFrame f;
  f.k = Unit(e.axis);
  XYZ s = Sub(e.start, e.centre);
  f.h0 = Dot(s, f.k);
  XYZ sp = Sub(s, Mul(f.k, f.h0));
  f.u = Norm(sp) > 0 ? Unit(sp) : XYZ{1, 0, 0};
  f.v = Cross(f.k, f.u);
  f.h1 = Dot(Sub(e.end, e.centre), f.k);
  return f;
}

}  // namespace

bool Element::IsFullCircle() const { return IsArc() && Dist(start, end) < kSamePoint; }

int Element::SenseXY() const {
  if (!IsArc()) return 0;
  int s = clockwise ? -1 : 1;
  double kz = Unit(axis).z;
  return kz < 0 ? -s : s;
}

double Element::Sweep() const {
  if (!IsArc()) return 0;
  if (IsFullCircle()) return kTwoPi;
  ArcFrame f = FrameOf(*this);
  XYZ e = Sub(end, centre);
  double a = std::atan2(Dot(e, f.v), Dot(e, f.u));  // counter-clockwise about the axis
  if (a < 0) a += kTwoPi;
  if (clockwise) a = kTwoPi - a;
  if (a <= 0 || a > kTwoPi) a = kTwoPi;
  return a;
}

double Element::Length() const {
  if (!IsArc()) return Dist(start, end);
  ArcFrame f = FrameOf(*this);
  double arc = radius * Sweep();
  double dh = f.h1 - f.h0;
  return std::sqrt(arc * arc + dh * dh);
}

XYZ Element::At(double t) const {
  if (t <= 0) return start;
  if (t >= 1) return end;
  if (!IsArc()) return Add(start, Mul(Sub(end, start), t));
  ArcFrame f = FrameOf(*this);
  double a = Sweep() * t * (clockwise ? -1 : 1);
  XYZ p = Add(centre, Add(Mul(f.u, radius * std::cos(a)), Mul(f.v, radius * std::sin(a))));
  return Add(p, Mul(f.k, f.h0 + (f.h1 - f.h0) * t));
}

}  // namespace lintra

using lintra::Element;
using lintra::ElementKind;
using lintra::XYZ;

// ---- LintraCurve ---------------------------------------------------------------------------

const XYZ& LintraCurve::CurrentEnd() const {
  if (elements_.empty()) rt::Raise(rt::errObjectNotSet);
  return elements_.back().end;
}

void LintraCurve::AddLine(const XYZ& start, const XYZ& end) {
  Element e;
  e.kind = ElementKind::Line;
  e.start = start;
  e.end = end;
  elements_.push_back(e);
}

void LintraCurve::LineTo(const XYZ& end) { AddLine(CurrentEnd(), end); }

void LintraCurve::AddArc(const LintraAxis& axis, const XYZ& start, const XYZ& end,
                         bool clockwise) {
  if (!(axis.Radius > 0) || !std::isfinite(axis.Radius)) rt::Raise(rt::errInvalidCall);
  Element e;
  e.kind = ElementKind::Arc;
  e.start = start;
  e.end = end;
  e.centre = axis.Origin();
  e.axis = {axis.DirectionX, axis.DirectionY, axis.DirectionZ};
  if (e.axis.x == 0 && e.axis.y == 0 && e.axis.z == 0) rt::Raise(rt::errInvalidCall);
  e.radius = axis.Radius;
  e.clockwise = clockwise;
  elements_.push_back(e);
}

void LintraCurve::ArcTo(const LintraAxis& axis, const XYZ& end, bool clockwise) {
  AddArc(axis, CurrentEnd(), end, clockwise);
}

void LintraCurve::Append(const Element& e) { elements_.push_back(e); }

void LintraWireItem::Move(const std::shared_ptr<LintraPoint>& v) { Move(rt::Obj(v)); }

std::shared_ptr<LintraSubCurve> LintraCurve::Loop() const {
  auto loop = std::make_shared<LintraSubCurve>();
  loop->chain.elements = elements_;
  loop->chain.closed = true;
  // A loop whose end misses its start is closed by a straight element.
  if (!elements_.empty()) {
    const XYZ& a = elements_.front().start;
    const XYZ& b = elements_.back().end;
    if (std::hypot(a.x - b.x, a.y - b.y, a.z - b.z) > 1e-9) {
      Element e;
      e.start = b;
      e.end = a;
      loop->chain.elements.push_back(e);
    }
  }
  return loop;
}

// ---- LintraDisplay -------------------------------------------------------------------------

void LintraDisplay::Color(const std::vector<double>& rgba) {
  std::array<double, 4> c{0, 0, 0, 0};
  for (size_t i = 0; i < 4 && i < rgba.size(); ++i) c[i] = rgba[i];
  // Components above 1 are on the 0-255 scale of the strategies.
  bool byte = std::any_of(c.begin(), c.begin() + 3, [](double v) { return v > 1; });
  for (auto& v : c) {
    if (byte) v /= 255.0;
    v = std::clamp(v, 0.0, 1.0);
  }
  color_ = c;
}

// ---- LintraWire ----------------------------------------------------------------------------

LintraWire::LintraWire() : items_(std::make_shared<LintraItems>()) {}

void LintraWire::Add(const LintraCurve& curve) {
  auto item = std::make_shared<LintraSubCurve>();
  item->chain.elements = curve.Elements();
  item->chain.closed = false;
  items_->items.push_back(item);
}

void LintraWire::AddLoop(const std::shared_ptr<LintraSubCurve>& loop) {
  rt::Obj(loop);
  items_->items.push_back(loop);
}

void LintraWire::AddItem(const std::shared_ptr<LintraWireItem>& item) {
  rt::Obj(item);
  items_->items.push_back(item);
}

void LintraWire::AddWire(const std::shared_ptr<LintraWire>& wire) {
  rt::Obj(wire);
  if (wire.get() == this) rt::Raise(rt::errInvalidCall);
  auto item = std::make_shared<LintraSubWire>();
  item->wire = wire;
  items_->items.push_back(item);
}

void LintraWire::Translate(const LintraPoint& v) { stdPlane_ = v.Value(); }

void LintraWire::Translate(const std::shared_ptr<LintraPoint>& v) { Translate(rt::Obj(v)); }

void LintraWire::Update() {
  for (const auto& c : Chains())
    for (const auto& e : c.elements)
      if (!std::isfinite(e.start.x + e.start.y + e.start.z + e.end.x + e.end.y + e.end.z))
        rt::Raise(rt::errOverflow);
}

void LintraWire::VisitChains(const std::function<void(const lintra::Chain&)>& f) const {
  for (const auto& item : items_->items) {
    if (item->ItemKind() == LintraWireItem::Kind::SubCurve) {
      f(static_cast<const LintraSubCurve&>(*item).chain);
    } else if (item->ItemKind() == LintraWireItem::Kind::SubWire) {
      const auto& inner = static_cast<const LintraSubWire&>(*item).wire;
      if (inner && inner.get() != this) inner->VisitChains(f);
    }
  }
}

std::vector<lintra::Chain> LintraWire::Chains() const {
  std::vector<lintra::Chain> out;
  VisitChains([&](const lintra::Chain& c) { out.push_back(c); });
  return out;
}

bool LintraWire::Empty() const {
  bool empty = true;
  VisitChains([&](const lintra::Chain& c) { empty = empty && c.elements.empty(); });
  return empty;
}

std::vector<std::vector<XYZ>> LintraWire::Sample(double step) const {
  if (!(step > 0)) rt::Raise(rt::errInvalidCall);
  std::vector<std::vector<XYZ>> out;
  for (const auto& c : Chains()) {
    std::vector<XYZ> pts;
    for (const auto& e : c.elements) {
      if (pts.empty()) pts.push_back(e.start);
      double len = e.Length();
      long n = std::max(1L, static_cast<long>(std::ceil(len / step - 1e-9)));
      if (n > 10000000) rt::Raise(rt::errOverflow);
      for (long k = 1; k < n; ++k) pts.push_back(e.At(static_cast<double>(k) / n));
      pts.push_back(e.end);
    }
    out.push_back(std::move(pts));
  }
  return out;
}

// ---- LintraMove ----------------------------------------------------------------------------

long LintraMove::Count(const std::shared_ptr<LintraItems>& container) const {
  return static_cast<long>(rt::Obj(container).items.size());
}

std::shared_ptr<LintraWireItem> LintraMove::Item(const std::shared_ptr<LintraItems>& container,
                                                 long index) const {
  auto& c = rt::Obj(container);
  if (index < 1 || index > static_cast<long>(c.items.size())) rt::Raise(rt::errSubscript);
  return c.items[static_cast<size_t>(index - 1)];
}
