// The drawing document: sheets, editing modes, notes, compound notes and their sketches,
// view sketches, blocks, properties, selection by name and the clicks of the sheet window.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "cad/drawing_internal.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace cad {

namespace fs = std::filesystem;

namespace {

constexpr double kNoteSelectRadius = 0.001;  // SelectByID of a note by its point

double Dist2(double ax, double ay, double bx, double by) { return (ax - bx) * (ax - bx) + (ay - by) * (ay - by); }

// Distance from a point to a segment.
double SegDist(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::sqrt(Dist2(px, py, ax + t * dx, ay + t * dy));
}

double PolyDist(double px, double py, const std::vector<double>& p) {
  double best = 1e300;
  if (p.size() == 2) return std::sqrt(Dist2(px, py, p[0], p[1]));
  for (size_t i = 0; i + 3 < p.size(); i += 2) best = std::min(best, SegDist(px, py, p[i], p[i + 1], p[i + 2], p[i + 3]));
  return best;
}

bool InBox(const double b[4], double x, double y, double tol) {
  return x >= b[0] - tol && x <= b[2] + tol && y >= b[1] - tol && y <= b[3] + tol;
}

}  // namespace

double PenWidthMm(int code) {
  static const double kPens[] = {0.18, 0.25, 0.35, 0.5, 0.7, 1.0, 1.4};
  return kPens[std::clamp(code, 0, 6)];
}

double TextAdvance(const std::string& text, double h, bool bold) {
  // Characters, not bytes: UTF-8 continuation bytes do not count.
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return static_cast<double>(n) * h * (bold ? 0.66 : 0.6);
}

void ViewToSheet(const DrViewData& v, double px, double py, double& x, double& y) {
  const double c = std::cos(v.angle), s = std::sin(v.angle);
  x = v.x + v.scale * (px * c - py * s);
  y = v.y + v.scale * (px * s + py * c);
}

// ---- application ------------------------------------------------------------------------

std::shared_ptr<ModelDoc> Application::NewDrawing2(int, const std::string&, int, double width, double height) {
  if (!(width > 0) || !(height > 0)) return nullptr;
  auto d = std::make_shared<DrawingDoc>(this);
  d->untitled_ = "Mise en plan" + std::to_string(++untitled_drawings_);
  d->AddSheet("Feuille1", width, height, "");
  d->RebuildFeatures();
  d->dirty_ = false;
  docs_.push_back(d);
  Activate(d);
  return d;
}

int Application::SendMsgToUser2(const std::string& text, int icon, int buttons) {
  int style = 0;
  switch (icon) {
    case 1: style |= rt::vbExclamation; break;
    case 2: style |= rt::vbInformation; break;
    case 3: style |= rt::vbQuestion; break;
    case 4: style |= rt::vbCritical; break;
    default: break;
  }
  switch (buttons) {
    case 1: style |= rt::vbAbortRetryIgnore; break;
    case 3: style |= rt::vbOKCancel; break;
    case 4: style |= rt::vbRetryCancel; break;
    case 5: style |= rt::vbYesNo; break;
    case 6: style |= rt::vbYesNoCancel; break;
    default: break;  // 2: OK
  }
  return rt::MsgBox(text, style, "SolidWorks");
}

// ---- drawing document ---------------------------------------------------------------------

DrawingDoc::DrawingDoc(Application* app) : ModelDoc(app, 3) { features_.clear(); }

DrSheetData* DrawingDoc::Current() const {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  if (sheets_.empty()) return nullptr;
  return sheets_[std::clamp(current_, 0, static_cast<int>(sheets_.size()) - 1)].get();
}

DrSheetData* DrawingDoc::AddSheet(const std::string& name, double w, double h, const std::string& tpl) {
  auto s = std::make_unique<DrSheetData>();
  s->name = name;
  s->width = w;
  s->height = h;
  s->template_path = tpl;
  s->own = std::make_shared<DrViewData>();
  s->own->name = name;
  sheets_.push_back(std::move(s));
  return sheets_.back().get();
}

void DrawingDoc::RebuildFeatures() {
  features_.clear();
  int n = 0;
  for (const auto& s : sheets_) {
    auto f = AddFeature(s->name, "DrSheet");
    auto sub = std::make_shared<Feature>(this, "Format de feuille" + std::to_string(++n), "DrTemplate");
    sub->parent_ = f.get();
    f->subs_.push_back(sub);
  }
}

std::vector<std::string> DrawingDoc::GetSheetNames() const {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  std::vector<std::string> out;
  for (const auto& s : sheets_) out.push_back(s->name);
  return out;
}

bool DrawingDoc::ActivateSheet(const std::string& name) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  for (size_t i = 0; i < sheets_.size(); ++i)
    if (sheets_[i]->name == name) {
      current_ = static_cast<int>(i);
      active_view_.reset();
      open_sketch_.reset();
      RegenPostNotify.Fire();
      return true;
    }
  return false;
}

std::shared_ptr<DrSheet> DrawingDoc::GetCurrentSheet() {
  DrSheetData* s = Current();
  if (!s) return nullptr;
  if (auto o = std::dynamic_pointer_cast<DrSheet>(s->handle.lock())) return o;
  auto o = std::make_shared<DrSheet>(s, this);
  s->handle = o;
  return o;
}

bool DrawingDoc::NewSheet3(const std::string& name, int, int, double scale1, double scale2, bool,
                           const std::string& templateName, double width, double height, const std::string&) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  if (name.empty()) return false;
  for (const auto& s : sheets_)
    if (s->name == name) return false;
  // The format is read first: a bad file leaves the drawing as it was.
  DrSheetFormat format;
  std::string native;
  if (!templateName.empty()) {
    native = NativeOf(templateName);
    format = ReadSheetFormat(native);
  }
  const double w = width > 0 ? width : (format.width > 0 ? format.width : 0.21);
  const double h = height > 0 ? height : (format.height > 0 ? format.height : 0.297);
  DrSheetData* s = AddSheet(name, w, h, native);
  s->scale1 = scale1 > 0 ? scale1 : 1;
  s->scale2 = scale2 > 0 ? scale2 : 1;
  s->format_lines = format.lines;
  for (const auto& fn : format.notes) {
    auto n = std::make_shared<DrNoteData>();
    n->id = next_note_id_++;
    n->name = fn.name.empty() ? "DetailItem" + std::to_string(n->id) : fn.name;
    n->layer = 1;
    n->x = fn.x;
    n->y = fn.y;
    DrText t;
    t.text = fn.text;
    t.height = fn.height;
    n->texts.push_back(t);
    s->notes.push_back(n);
  }
  current_ = static_cast<int>(sheets_.size()) - 1;
  template_mode_ = false;
  active_view_.reset();
  open_sketch_.reset();
  RebuildFeatures();
  dirty_ = true;
  RegenPostNotify.Fire();
  return true;
}

void DrawingDoc::EditSheet() {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  template_mode_ = false;
}

void DrawingDoc::EditTemplate() {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  template_mode_ = true;
}

void DrawingDoc::OnRebuild() { open_sketch_.reset(); }

std::shared_ptr<DrView> DrawingDoc::ViewObject(DrSheetData* s, const std::shared_ptr<DrViewData>& v) {
  if (auto o = std::dynamic_pointer_cast<DrView>(v->handle.lock())) return o;
  auto o = std::make_shared<DrView>(v, s, this);
  v->handle = o;
  return o;
}

std::shared_ptr<DrView> DrawingDoc::GetFirstView() {
  DrSheetData* s = Current();
  if (!s) return nullptr;
  return ViewObject(s, s->own);
}

bool DrawingDoc::ActivateView(const std::string& name) {
  DrSheetData* s = Current();
  if (!s) return false;
  if (name == s->name || name.empty()) {
    active_view_.reset();
    return true;
  }
  for (const auto& v : s->views)
    if (v->name == name) {
      active_view_ = v;
      return true;
    }
  return false;
}

void DrawingDoc::AddCustomInfo3(const std::string&, const std::string& name, int, const std::string& value) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  for (const auto& p : properties_)
    if (p.first == name) return;  // an existing property is kept
  SetCustomProperty(name, value);
}

std::string DrawingDoc::CustomInfo2(const std::string&, const std::string& name) const {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  return GetCustomProperty(name);
}

void DrawingDoc::CustomInfo2(const std::string&, const std::string& name, const std::string& value) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  SetCustomProperty(name, value);
}

std::string DrawingDoc::ResolveProperties(const std::string& text) const {
  static const std::string kTag = "$PRP:\"";
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t at = text.find(kTag, i);
    if (at == std::string::npos) break;
    const size_t end = text.find('"', at + kTag.size());
    if (end == std::string::npos) break;
    out += text.substr(i, at - i);
    out += GetCustomProperty(text.substr(at + kTag.size(), end - at - kTag.size()));
    i = end + 1;
  }
  return out + text.substr(std::min(i, text.size()));
}

void DrawingDoc::SetDisplayWhenAdded(bool on) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  display_when_added_ = on;
  if (!on) return;
  // What was created meanwhile appears now.
  for (const auto& s : sheets_) {
    auto show = [](const std::vector<std::shared_ptr<DrSegmentData>>& sk) {
      for (const auto& g : sk) g->shown = true;
    };
    show(s->own->sketch);
    for (const auto& v : s->views) show(v->sketch);
    for (const auto& n : s->notes) {
      n->shown = true;
      show(n->sketch);
    }
  }
}

std::string DrawingDoc::NoteViewName(double x, double y) const {
  // The selected view, if any, holds a new compound note.
  for (const auto& it : selection_->items_)
    if (auto v = std::dynamic_pointer_cast<DrView>(it.object)) return v->Data()->model.empty() ? "" : v->Name();
  (void)x, (void)y;
  return "";
}

std::shared_ptr<DrNoteData> DrawingDoc::AddNote(bool compound, double x, double y, const std::string& view) {
  DrSheetData* s = Current();
  if (!s) return nullptr;
  auto n = std::make_shared<DrNoteData>();
  n->id = next_note_id_++;
  n->name = "DetailItem" + std::to_string(n->id);
  n->layer = template_mode_ ? 1 : 0;
  n->view = view;
  n->x = x;
  n->y = y;
  n->compound = compound;
  n->shown = display_when_added_;
  s->notes.push_back(n);
  dirty_ = true;
  return n;
}

std::shared_ptr<DrNote> DrawingDoc::NoteObject(const std::shared_ptr<DrNoteData>& d) {
  if (!d) return nullptr;
  if (auto o = std::dynamic_pointer_cast<DrNote>(d->handle.lock())) return o;
  auto o = std::make_shared<DrNote>(d, this);
  d->handle = o;
  return o;
}

std::shared_ptr<DrNote> DrawingDoc::CreateText2(const std::string& text, double x, double y, double, double h,
                                                double angle) {
  auto n = AddNote(false, x, y, "");
  if (!n) return nullptr;
  DrText t;
  t.text = text;
  t.height = h > 0 ? h : 0.0035;
  n->texts.push_back(t);
  n->angle = angle;
  return NoteObject(n);
}

std::shared_ptr<DrNote> DrawingDoc::InsertCompoundNote(double h, double x, double y, double) {
  if (!(h > 0)) return nullptr;
  auto n = AddNote(true, x, y, NoteViewName(x, y));
  if (!n) return nullptr;
  n->next_height = h;
  return NoteObject(n);
}

std::shared_ptr<DrSketchSegment> DrawingDoc::AddSegment(DrSegmentData s) {
  DrSheetData* sh = Current();
  if (!sh) return nullptr;
  s.shown = display_when_added_;
  auto d = std::make_shared<DrSegmentData>(s);
  if (open_sketch_) {
    open_sketch_->sketch.push_back(d);
  } else if (active_view_) {
    active_view_->sketch.push_back(d);
  } else {
    d->layer = template_mode_ ? 1 : 0;
    sh->own->sketch.push_back(d);
  }
  dirty_ = true;
  auto o = std::make_shared<DrSketchSegment>(d, this);
  d->handle = o;
  return o;
}

std::shared_ptr<DrSketchSegment> DrawingDoc::CreateLine2(double x0, double y0, double, double x1, double y1, double) {
  DrSegmentData s;
  s.type = 0;
  s.x0 = x0, s.y0 = y0, s.x1 = x1, s.y1 = y1;
  return AddSegment(s);
}

std::shared_ptr<DrSketchSegment> DrawingDoc::CreateArc2(double xc, double yc, double, double xs, double ys, double,
                                                        double xe, double ye, double, int dir) {
  DrSegmentData s;
  s.type = 1;
  s.cx = xc, s.cy = yc;
  s.x0 = xs, s.y0 = ys, s.x1 = xe, s.y1 = ye;
  s.r = std::hypot(xs - xc, ys - yc);
  s.dir = dir == -1 ? -1 : 1;
  return AddSegment(s);
}

std::shared_ptr<DrSketchSegment> DrawingDoc::CreateCircle2(double xc, double yc, double, double xp, double yp,
                                                           double) {
  DrSegmentData s;
  s.type = 1;
  s.full = true;
  s.cx = xc, s.cy = yc;
  s.x0 = s.x1 = xp;
  s.y0 = s.y1 = yp;
  s.r = std::hypot(xp - xc, yp - yc);
  return AddSegment(s);
}

std::shared_ptr<DrBlock> DrawingDoc::InsertBlock(const std::string& path, double x, double y, double angle,
                                                 double scale) {
  DrSheetData* s = Current();
  if (!s) return nullptr;
  auto b = ReadSymbol(NativeOf(path));
  b->x = x, b->y = y, b->angle = angle, b->scale = scale > 0 ? scale : 1;
  b->id = next_block_id_++;
  b->layer = template_mode_ ? 1 : 0;
  // The block belongs to the model view under its point, else to the nearest one, else to
  // the sheet.
  double best = 1e300;
  for (const auto& v : s->views) {
    const auto& o = v->outline;
    const double dx = x < o[0] ? o[0] - x : (x > o[2] ? x - o[2] : 0);
    const double dy = y < o[1] ? o[1] - y : (y > o[3] ? y - o[3] : 0);
    const double d = std::hypot(dx, dy);
    if (d < best) {
      best = d;
      b->view = v->name;
      if (d == 0) break;
    }
  }
  s->blocks.push_back(b);
  dirty_ = true;
  auto o = std::make_shared<DrBlock>(b, this);
  b->handle = o;
  // The block just inserted is the selection.
  SetSelection({{o, kDrSelBlock, {x, y, 0}}});
  return o;
}

std::shared_ptr<DrBlock> DrawingDoc::InsertSymbol(const std::string& path) {
  if (insertion_.size() < 2) return nullptr;  // no point picked yet
  return InsertBlock(path, insertion_[0], insertion_[1], 0, 1);
}

bool DrawingDoc::AndSelectByID(const std::string& name, const std::string& kind, double x, double y, double z) {
  return SelectDrawingByID(name, kind, x, y, z, true);
}

bool DrawingDoc::SelectDrawingByID(const std::string& name, const std::string& kind, double x, double y, double z,
                                   bool append) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  std::shared_ptr<Object> found;
  DrSheetData* cur = Current();
  if (kind == "SHEET") {
    const int keep = current_;
    for (size_t i = 0; i < sheets_.size() && !found; ++i)
      if (sheets_[i]->name == name) {
        current_ = static_cast<int>(i);
        found = GetCurrentSheet();  // the sheet's one object
        current_ = keep;
      }
  } else if (kind == "DRAWINGVIEW") {
    for (const auto& s : sheets_)
      for (const auto& v : s->views)
        if (!found && v->name == name) found = ViewObject(s.get(), v);
  } else if (kind == "NOTE" && cur) {
    if (name.empty()) {
      std::shared_ptr<DrNoteData> best;
      for (const auto& n : cur->notes) {
        double box[4];
        NoteLines(*n, *this, box);
        const bool near = std::sqrt(Dist2(x, y, n->x, n->y)) <= kNoteSelectRadius + 1e-12 ||
                          InBox(box, x, y, kNoteSelectRadius);
        if (near && (!best || n->id > best->id)) best = n;
      }
      if (best) found = NoteObject(best);
    } else {
      const size_t at = name.rfind('@');
      const std::string head = at == std::string::npos ? name : name.substr(0, at);
      const std::string where = at == std::string::npos ? "" : name.substr(at + 1);
      int index = 0;
      for (size_t i = 0; i < sheets_.size(); ++i)
        if (sheets_[i].get() == cur) index = static_cast<int>(i);
      const bool here = where.empty() || where == cur->name || where == "Format de feuille" + std::to_string(index + 1);
      if (here)
        for (const auto& n : cur->notes)
          if (n->name == head) found = NoteObject(n);
    }
  }
  if (!found) {
    if (!append) SetSelection({});
    return false;
  }
  SelectionMgr::Item item{found, DrawingSelectType(found), {x, y, z}};
  if (!append) {
    SetSelection({item});
    return true;
  }
  auto items = selection_->items_;
  for (const auto& i : items)
    if (i.object == found) return true;
  items.push_back(item);
  SetSelection(std::move(items));
  return true;
}

bool DrawingDoc::DeleteSelection(bool) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  bool any = false;
  auto dropSeg = [&](std::vector<std::shared_ptr<DrSegmentData>>& sk, const DrSegmentData* d) {
    auto it = std::find_if(sk.begin(), sk.end(), [&](const auto& g) { return g.get() == d; });
    if (it == sk.end()) return false;
    sk.erase(it);
    return true;
  };
  // Selected sheets go with everything on them; a drawing keeps at least one sheet.
  bool sheetGone = false;
  for (const auto& it : selection_->items_) {
    auto sh = std::dynamic_pointer_cast<DrSheet>(it.object);
    if (!sh || sheets_.size() < 2) continue;
    auto jt = std::find_if(sheets_.begin(), sheets_.end(), [&](const auto& p) { return p.get() == sh->Data(); });
    if (jt == sheets_.end()) continue;
    const int at = static_cast<int>(jt - sheets_.begin());
    if (open_sketch_) open_sketch_.reset();
    active_view_.reset();
    sheets_.erase(jt);
    if (current_ > at || current_ >= static_cast<int>(sheets_.size())) current_ = std::max(0, current_ - 1);
    sheetGone = any = true;
  }
  if (sheetGone) {
    // The sheets' objects still in the selection must not be reached again.
    std::vector<SelectionMgr::Item> keep;
    for (const auto& it : selection_->items_)
      if (!std::dynamic_pointer_cast<DrSheet>(it.object)) keep.push_back(it);
    selection_->items_ = keep;
  }
  for (const auto& it : selection_->items_) {
    for (const auto& s : sheets_) {
      if (auto n = std::dynamic_pointer_cast<DrNote>(it.object)) {
        auto& ns = s->notes;
        auto jt = std::find(ns.begin(), ns.end(), n->Data());
        if (jt != ns.end()) {
          ns.erase(jt);
          any = true;
          if (open_sketch_ == n->Data()) open_sketch_.reset();
        }
      } else if (auto g = std::dynamic_pointer_cast<DrSketchSegment>(it.object)) {
        bool done = dropSeg(s->own->sketch, g->Data().get());
        for (auto& v : s->views) done = done || dropSeg(v->sketch, g->Data().get());
        for (auto& n : s->notes) done = done || dropSeg(n->sketch, g->Data().get());
        any = any || done;
      } else if (auto b = std::dynamic_pointer_cast<DrBlock>(it.object)) {
        auto jt = std::find(s->blocks.begin(), s->blocks.end(), b->Data());
        if (jt != s->blocks.end()) {
          s->blocks.erase(jt);
          any = true;
        }
      }
    }
  }
  if (any) dirty_ = true;
  SetSelection({});
  if (sheetGone) {
    RebuildFeatures();
    RegenPostNotify.Fire();
  }
  return any;
}

namespace {

// The display overrides of the selected model edges and silhouettes: each one's entry, made
// when missing.
std::vector<std::pair<DrViewData*, size_t>> SelectedOverrides(DrawingDoc& doc) {
  std::vector<std::pair<DrViewData*, size_t>> out;
  for (const auto& it : doc.selection_->items_) {
    auto e = std::dynamic_pointer_cast<Edge>(it.object);
    auto sil = std::dynamic_pointer_cast<DrSilhouette>(it.object);
    if (!e && !sil) continue;
    for (const auto& s : doc.sheets_)
      for (auto& v : s->views) {
        int body = -1, edge = -1;
        if (e) {
          for (size_t b = 0; b < v->bodies.size(); ++b)
            if (v->bodies[b]->topo == e->TopoData()) body = static_cast<int>(b), edge = e->Index();
        } else if (sil->view == v->name) {
          for (size_t k = 0; k < v->silhouettes.size(); ++k)
            if (v->silhouettes[k] == sil->points) edge = static_cast<int>(k);
        }
        if (edge < 0) continue;
        auto o = std::find_if(v->overrides.begin(), v->overrides.end(),
                              [&](const auto& x) { return x.body == body && x.edge == edge; });
        size_t at = static_cast<size_t>(o - v->overrides.begin());
        if (o == v->overrides.end()) {
          at = v->overrides.size();
          v->overrides.push_back({body, edge, 0, 0});
        }
        out.emplace_back(v.get(), at);
      }
  }
  return out;
}

}  // namespace

bool DrawingDoc::SetLineColor(long colour) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  bool any = false;
  for (auto [v, i] : SelectedOverrides(*this)) v->overrides[i].colour = colour, any = true;
  for (const auto& it : selection_->items_) {
    if (auto g = std::dynamic_pointer_cast<DrSketchSegment>(it.object)) {
      g->Data()->colour = colour;
      any = true;
    } else if (auto n = std::dynamic_pointer_cast<DrNote>(it.object)) {
      n->Data()->colour = colour;  // the note as a whole
      any = true;
    }
  }
  if (any) dirty_ = true;
  return any;
}

bool DrawingDoc::SetLineWidth(int width) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  bool any = false;
  for (auto [v, i] : SelectedOverrides(*this)) v->overrides[i].width = width, any = true;
  for (const auto& it : selection_->items_)
    if (auto g = std::dynamic_pointer_cast<DrSketchSegment>(it.object)) {
      g->Data()->width = width;
      any = true;
    }
  if (any) dirty_ = true;
  return any;
}

// ---- hit test and clicks ---------------------------------------------------------------------

DrawingDoc::Hit DrawingDoc::HitTest(double x, double y, double tol) {
  Hit hit;
  DrSheetData* s = Current();
  if (!s) return hit;
  // Notes, newest first.
  for (auto it = s->notes.rbegin(); it != s->notes.rend(); ++it) {
    if (!(*it)->shown) continue;
    double box[4];
    if (NoteLines(**it, *this, box).empty()) continue;
    if (InBox(box, x, y, tol)) return {NoteObject(*it), kDrSelNote};
  }
  for (auto it = s->blocks.rbegin(); it != s->blocks.rend(); ++it) {
    const auto& b = **it;
    const double k = 0.001 * b.scale, c = std::cos(b.angle), sn = std::sin(b.angle);
    for (const auto& g : b.segments) {
      auto px = [&](double u, double v) { return b.x + k * (u * c - v * sn); };
      auto py = [&](double u, double v) { return b.y + k * (u * sn + v * c); };
      double d;
      if (g.type == 0) {
        d = SegDist(x, y, px(g.x0, g.y0), py(g.x0, g.y0), px(g.x1, g.y1), py(g.x1, g.y1));
      } else {
        d = std::abs(std::hypot(x - px(g.cx, g.cy), y - py(g.cx, g.cy)) - k * g.r);
      }
      if (d <= tol) {
        auto o = std::dynamic_pointer_cast<DrBlock>((*it)->handle.lock());
        if (!o) {
          o = std::make_shared<DrBlock>(*it, this);
          (*it)->handle = o;
        }
        return {o, kDrSelBlock};
      }
    }
  }
  // Sketch entities: the sheet's sketch, the views' sketches, the notes' drawn sketches.
  auto segHit = [&](const DrSegmentData& g, auto toSheet, double k) {
    if (!g.shown) return false;
    double ax, ay, bx, by;
    if (g.type == 0) {
      toSheet(g.x0, g.y0, ax, ay);
      toSheet(g.x1, g.y1, bx, by);
      if (ax == bx && ay == by) return false;  // a zero-length line shows nothing
      return SegDist(x, y, ax, ay, bx, by) <= tol;
    }
    if (!(g.r > 0)) return false;
    toSheet(g.cx, g.cy, ax, ay);
    const double d = std::hypot(x - ax, y - ay);
    if (std::abs(d - k * g.r) > tol) return false;
    if (g.full) return true;
    // Within the arc's sweep: angles measured from the centre, in sheet axes.
    double sx, sy, ex, ey;
    toSheet(g.x0, g.y0, sx, sy);
    toSheet(g.x1, g.y1, ex, ey);
    double a0 = std::atan2(sy - ay, sx - ax), a1 = std::atan2(ey - ay, ex - ax), a = std::atan2(y - ay, x - ax);
    if (g.dir == -1) std::swap(a0, a1);
    auto norm = [](double v) {
      while (v < 0) v += 2 * M_PI;
      while (v >= 2 * M_PI) v -= 2 * M_PI;
      return v;
    };
    const double sweep = norm(a1 - a0), at = norm(a - a0);
    return at <= sweep + tol / std::max(k * g.r, 1e-9);
  };
  auto segObject = [&](const std::shared_ptr<DrSegmentData>& d) {
    auto o = std::dynamic_pointer_cast<DrSketchSegment>(d->handle.lock());
    if (!o) {
      o = std::make_shared<DrSketchSegment>(d, this);
      d->handle = o;
    }
    return o;
  };
  for (auto it = s->notes.rbegin(); it != s->notes.rend(); ++it) {
    const auto& n = **it;
    if (!n.shown || !n.draw_sketch) continue;
    const double c = std::cos(n.angle), sn = std::sin(n.angle);
    auto toSheet = [&](double u, double v, double& X, double& Y) {
      X = n.x + n.scale * (u * c - v * sn);
      Y = n.y + n.scale * (u * sn + v * c);
    };
    for (const auto& g : n.sketch)
      if (segHit(*g, toSheet, n.scale)) return {segObject(g), kDrSelSketchSegment};
  }
  // Ends of the sheet's and the views' sketch segments are sketch points, in the sketch's units.
  auto pointHit = [&](const DrSegmentData& g, auto toSheet) -> std::shared_ptr<DrSketchPoint> {
    if (!g.shown || g.full) return nullptr;
    for (const auto& e : {std::pair{g.x0, g.y0}, std::pair{g.x1, g.y1}}) {
      double X, Y;
      toSheet(e.first, e.second, X, Y);
      if (std::sqrt(Dist2(x, y, X, Y)) <= tol) return std::make_shared<DrSketchPoint>(e.first, e.second);
    }
    return nullptr;
  };
  for (const auto& g : s->own->sketch)
    if (auto p = pointHit(*g, [](double u, double v, double& X, double& Y) { X = u, Y = v; }))
      return {p, kDrSelSketchPoint};
  for (const auto& v : s->views)
    for (const auto& g : v->sketch)
      if (auto p = pointHit(*g, [&](double u, double w, double& X, double& Y) { ViewToSheet(*v, u, w, X, Y); }))
        return {p, kDrSelSketchPoint};
  for (const auto& g : s->own->sketch) {
    auto toSheet = [](double u, double v, double& X, double& Y) { X = u, Y = v; };
    if (segHit(*g, toSheet, 1.0)) return {segObject(g), kDrSelSketchSegment};
  }
  for (const auto& v : s->views)
    for (const auto& g : v->sketch) {
      auto toSheet = [&](double u, double w, double& X, double& Y) { ViewToSheet(*v, u, w, X, Y); };
      if (segHit(*g, toSheet, v->scale)) return {segObject(g), kDrSelSketchSegment};
    }
  // Model vertices, then edges, of the views; a silhouette when no model edge lies there.
  for (const auto& v : s->views) {
    auto visibleAt = [&](double px, double py) {
      for (const auto& p : v->visible)
        if (PolyDist(px, py, p) <= tol) return true;
      for (const auto& p : v->silhouettes)
        if (PolyDist(px, py, p) <= tol) return true;
      return false;
    };
    const int gen = life_->generation;
    EntityContext ctx{life_, gen, std::static_pointer_cast<ModelDoc>(shared_from_this()), nullptr, nullptr};
    // The nearest; of coincident ones, the one nearest the viewer.
    auto better = [](double d, double depth, double bestD, double bestDepth) {
      if (d < bestD - 1e-9) return true;
      return d <= bestD + 1e-9 && depth > bestDepth;
    };
    int bestV = -1;
    double bestVD = tol, bestVDepth = -1e300;
    for (size_t i = 0; i < v->vertices.size(); ++i) {
      const double d = std::sqrt(Dist2(x, y, v->vertex_points[2 * i], v->vertex_points[2 * i + 1]));
      if (d <= tol && better(d, v->vertex_depth[i], bestVD, bestVDepth)) {
        bestV = static_cast<int>(i);
        bestVD = d;
        bestVDepth = v->vertex_depth[i];
      }
    }
    if (bestV >= 0 && visibleAt(v->vertex_points[2 * bestV], v->vertex_points[2 * bestV + 1])) {
      const auto& bv = v->vertices[bestV];
      return {std::make_shared<Vertex>(v->bodies[bv.first]->topo, bv.second, ctx), kDrSelVertex};
    }
    int best = -1;
    double bestD = tol, bestDepth = -1e300;
    for (size_t i = 0; i < v->edges.size(); ++i) {
      const auto& b = v->edges[i].box;
      if (x < b[0] - tol || x > b[2] + tol || y < b[1] - tol || y > b[3] + tol) continue;
      const double d = PolyDist(x, y, v->edges[i].pts);
      if (d <= tol && better(d, v->edges[i].depth, bestD, bestDepth)) {
        bestD = d;
        bestDepth = v->edges[i].depth;
        best = static_cast<int>(i);
      }
    }
    if (best >= 0 && visibleAt(x, y)) {
      const auto& me = v->edges[best];
      return {std::make_shared<Edge>(v->bodies[me.body]->topo, me.edge, ctx), kDrSelEdge};
    }
    for (const auto& p : v->silhouettes)
      if (PolyDist(x, y, p) <= tol) {
        auto o = std::make_shared<DrSilhouette>();
        o->points = p;
        o->view = v->name;
        return {o, kDrSelSilhouette};
      }
  }
  for (const auto& v : s->views) {
    const double b[4] = {v->outline[0], v->outline[1], v->outline[2], v->outline[3]};
    if (InBox(b, x, y, tol)) return {ViewObject(s, v), kDrSelView};
  }
  return {GetCurrentSheet(), kDrSelSheet};
}

bool DrawingDoc::Click(double x, double y, double tol, bool append) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  insertion_ = {x, y, 0};
  Hit h = HitTest(x, y, tol);
  if (!h.object) {
    if (!append) SetSelection({});
    return false;
  }
  // Ctrl on something already selected leaves the selection as it is.
  return SelectObject(h.object, append, {x, y, 0});
}

int DrawingSelectType(const std::shared_ptr<Object>& o) {
  if (std::dynamic_pointer_cast<DrSketchSegment>(o)) return kDrSelSketchSegment;
  if (std::dynamic_pointer_cast<DrSketchPoint>(o)) return kDrSelSketchPoint;
  if (std::dynamic_pointer_cast<DrView>(o)) return kDrSelView;
  if (std::dynamic_pointer_cast<DrNote>(o)) return kDrSelNote;
  if (std::dynamic_pointer_cast<DrSheet>(o)) return kDrSelSheet;
  if (std::dynamic_pointer_cast<DrSilhouette>(o)) return kDrSelSilhouette;
  if (std::dynamic_pointer_cast<DrBlock>(o)) return kDrSelBlock;
  return 0;
}

// ---- sheet ---------------------------------------------------------------------------------

DrSheet::DrSheet(DrSheetData* d, DrawingDoc* doc) : d_(d), doc_(doc), life_(doc->life_) {}

std::string DrSheet::GetName() const {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  return d_->name;
}

std::string DrSheet::GetTemplateName() const {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  return d_->template_path.empty() ? "" : WindowsPath(d_->template_path);
}

std::vector<double> DrSheet::GetProperties() const {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  return {7, 12, d_->scale1, d_->scale2, 1, d_->width, d_->height};
}

bool DrSheet::GetStoredFlag() const {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  return d_->flag;
}

void DrSheet::SetStoredFlag(bool on) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  d_->flag = on;
  doc_->dirty_ = true;
}

bool DrSheet::Select(bool append) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  return doc_->SelectObject(shared_from_this(), append, {});
}

bool DrSheet::DeSelect() {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  return doc_->DeSelectObject(shared_from_this());
}

}  // namespace cad
