// Notes, annotations, blocks, sketch segments and views of a drawing, the layout of note
// texts and the display list of a sheet.
#include <algorithm>
#include <cmath>

#include "cad/drawing_internal.h"
#include "runtime/errors.h"

namespace cad {

namespace {

std::vector<std::string> SplitLines(const std::string& t) {
  std::vector<std::string> out;
  size_t i = 0;
  while (true) {
    const size_t j = t.find('\n', i);
    std::string line = t.substr(i, j == std::string::npos ? std::string::npos : j - i);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
    if (j == std::string::npos) break;
    i = j + 1;
  }
  return out;
}

// Points of an arc or circle, `dir` 1 counter-clockwise from start to end.
void ArcPoints(const DrSegmentData& g, std::vector<double>& local) {
  const double a0 = std::atan2(g.y0 - g.cy, g.x0 - g.cx);
  double sweep;
  if (g.full) {
    sweep = 2 * M_PI;
  } else {
    const double a1 = std::atan2(g.y1 - g.cy, g.x1 - g.cx);
    sweep = g.dir == -1 ? a0 - a1 : a1 - a0;
    while (sweep <= 0) sweep += 2 * M_PI;
    if (g.dir == -1) sweep = -sweep;
  }
  const int n = std::max(8, static_cast<int>(std::ceil(std::abs(sweep) / (M_PI / 36))));
  for (int i = 0; i <= n; ++i) {
    const double a = a0 + sweep * i / n;
    local.push_back(g.cx + g.r * std::cos(a));
    local.push_back(g.cy + g.r * std::sin(a));
  }
}

}  // namespace

std::vector<DrTextLine> NoteLines(const DrNoteData& n, const DrawingDoc& doc, double box[4]) {
  std::vector<DrTextLine> out;
  box[0] = box[1] = 1e300;
  box[2] = box[3] = -1e300;
  const double c = std::cos(n.angle), s = std::sin(n.angle);
  for (const auto& t : n.texts) {
    const double h = t.height * n.scale;
    const double pitch = h + (n.line_spacing > 0 ? n.line_spacing * n.scale : 0.5 * h);
    const auto lines = SplitLines(doc.ResolveProperties(t.text));
    for (size_t i = 0; i < lines.size(); ++i) {
      const double w = TextAdvance(lines[i], h, n.bold);
      // Local frame of the note (before its angle): the text's point is the top of its first
      // line, at the left, the centre or the right end by its justification.
      double lx = t.x * n.scale;
      if (t.justification == 2) lx -= w / 2;
      if (t.justification == 3) lx -= w;
      const double base = t.y * n.scale - h - static_cast<double>(i) * pitch;
      DrTextLine line;
      line.text = lines[i];
      line.x = n.x + lx * c - base * s;
      line.y = n.y + lx * s + base * c;
      line.height = h;
      line.angle = n.angle;
      line.colour = n.colour;
      line.font = n.font;
      line.bold = n.bold;
      line.width = w;
      const double corners[4][2] = {{lx, base}, {lx + w, base}, {lx, base + h}, {lx + w, base + h}};
      for (const auto& k : corners) {
        const double X = n.x + k[0] * c - k[1] * s, Y = n.y + k[0] * s + k[1] * c;
        box[0] = std::min(box[0], X), box[1] = std::min(box[1], Y);
        box[2] = std::max(box[2], X), box[3] = std::max(box[3], Y);
      }
      out.push_back(line);
    }
  }
  if (out.empty()) box[0] = box[2] = n.x, box[1] = box[3] = n.y;
  return out;
}

DrDisplay DrawingDoc::SheetDisplay(int sheet) const {
  DrDisplay d;
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  if (sheets_.empty()) return d;
  const DrSheetData& s = *sheets_[sheet < 0 ? current_ : std::clamp(sheet, 0, SheetCount() - 1)];
  d.width = s.width, d.height = s.height;
  for (size_t i = 0; i + 3 < s.format_lines.size(); i += 4)
    d.lines.push_back({{s.format_lines[i], s.format_lines[i + 1], s.format_lines[i + 2], s.format_lines[i + 3]}, 0, 1});
  auto addSegment = [&](const DrSegmentData& g, auto toSheet) {
    if (!g.shown) return;
    std::vector<double> local;
    if (g.type == 0) {
      if (g.x0 == g.x1 && g.y0 == g.y1) return;  // zero length: nothing drawn
      local = {g.x0, g.y0, g.x1, g.y1};
    } else {
      if (!(g.r > 0)) return;
      ArcPoints(g, local);
    }
    DrPolyline p;
    p.colour = g.colour;
    p.width = g.width;
    for (size_t i = 0; i + 1 < local.size(); i += 2) {
      double X, Y;
      toSheet(local[i], local[i + 1], X, Y);
      p.pts.push_back(X);
      p.pts.push_back(Y);
    }
    d.lines.push_back(std::move(p));
  };
  // The format below the sheet: its sketch, then the sheet's.
  for (int layer : {1, 0})
    for (const auto& g : s.own->sketch)
      if (g->layer == layer) addSegment(*g, [](double u, double v, double& X, double& Y) { X = u, Y = v; });
  for (const auto& v : s.views) {
    for (const auto& p : v->visible) d.lines.push_back({p, 0, 1});
    for (const auto& p : v->silhouettes) d.lines.push_back({p, 0, 1});
    for (const auto& o : v->overrides) {
      if (o.body < 0 && o.edge >= 0 && o.edge < static_cast<int>(v->silhouettes.size()))
        d.lines.push_back({v->silhouettes[o.edge], o.colour, o.width});  // a silhouette line
      for (const auto& e : v->edges)
        if (e.body == o.body && e.edge == o.edge) d.lines.push_back({e.pts, o.colour, o.width});
    }
    for (const auto& g : v->sketch)
      addSegment(*g, [&](double u, double w, double& X, double& Y) { ViewToSheet(*v, u, w, X, Y); });
  }
  for (const auto& b : s.blocks) {
    const double k = 0.001 * b->scale, c = std::cos(b->angle), sn = std::sin(b->angle);
    auto toSheet = [&](double u, double v, double& X, double& Y) {
      X = b->x + k * (u * c - v * sn);
      Y = b->y + k * (u * sn + v * c);
    };
    for (auto g : b->segments) {
      g.colour = b->colour;
      addSegment(g, toSheet);
    }
    DrNoteData n;
    n.x = b->x, n.y = b->y, n.angle = b->angle, n.scale = b->scale, n.colour = b->colour;
    for (auto t : b->texts) {
      t.x *= 0.001, t.y *= 0.001, t.height *= 0.001;
      n.texts.push_back(t);
    }
    double box[4];
    for (auto& l : NoteLines(n, *this, box)) d.texts.push_back(l);
  }
  for (int layer : {1, 0})
    for (const auto& n : s.notes) {
      if (n->layer != layer || !n->shown) continue;
      double box[4];
      for (auto& l : NoteLines(*n, *this, box)) d.texts.push_back(l);
      if (n->draw_sketch) {
        const double c = std::cos(n->angle), sn = std::sin(n->angle);
        for (const auto& g : n->sketch) {
          // The note's colour is its texts'; its segments keep their own.
          addSegment(*g, [&](double u, double v, double& X, double& Y) {
            X = n->x + n->scale * (u * c - v * sn);
            Y = n->y + n->scale * (u * sn + v * c);
          });
        }
      }
    }
  return d;
}

// ---- sketch segment --------------------------------------------------------------------------

DrSketchSegment::DrSketchSegment(std::shared_ptr<DrSegmentData> d, DrawingDoc* doc)
    : d_(std::move(d)), doc_(doc), life_(doc->life_) {}

void DrSketchSegment::Check() const {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
}

int DrSketchSegment::GetType() const {
  Check();
  return d_->type;
}

std::shared_ptr<DrSketchPoint> DrSketchSegment::GetStartPoint() const {
  Check();
  return std::make_shared<DrSketchPoint>(d_->x0, d_->y0);
}

std::shared_ptr<DrSketchPoint> DrSketchSegment::GetEndPoint() const {
  Check();
  return std::make_shared<DrSketchPoint>(d_->x1, d_->y1);
}

std::shared_ptr<DrSketchPoint> DrSketchSegment::GetCenterPoint() const {
  Check();
  if (d_->type != 1) return nullptr;
  return std::make_shared<DrSketchPoint>(d_->cx, d_->cy);
}

double DrSketchSegment::GetRadius() const {
  Check();
  return d_->type == 1 ? d_->r : 0;
}

long DrSketchSegment::Color() const {
  Check();
  return d_->colour;
}

void DrSketchSegment::Color(long c) {
  Check();
  d_->colour = c;
  doc_->dirty_ = true;
}

int DrSketchSegment::Width() const {
  Check();
  return d_->width;
}

void DrSketchSegment::Width(int w) {
  Check();
  d_->width = w;
  doc_->dirty_ = true;
}

bool DrSketchSegment::Select(bool append) {
  Check();
  return doc_->SelectObject(shared_from_this(), append, {});
}

bool DrSketchSegment::DeSelect() {
  Check();
  return doc_->DeSelectObject(shared_from_this());
}

// ---- note ------------------------------------------------------------------------------------

DrNote::DrNote(std::shared_ptr<DrNoteData> d, DrawingDoc* doc) : d_(std::move(d)), doc_(doc), life_(doc->life_) {}

void DrNote::Check() const {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
}

std::string DrNote::GetText() const {
  Check();
  return d_->texts.empty() ? "" : d_->texts.front().text;
}

bool DrNote::SetText(const std::string& t) {
  Check();
  if (d_->texts.empty()) d_->texts.push_back(DrText{});
  d_->texts.front().text = t;
  doc_->dirty_ = true;
  return true;
}

std::string DrNote::GetName() const {
  Check();
  return d_->name;
}

bool DrNote::SetName(const std::string& n) {
  Check();
  if (n.empty()) return false;
  d_->name = n;
  doc_->dirty_ = true;
  return true;
}

std::shared_ptr<DrAnnotation> DrNote::GetAnnotation() const {
  Check();
  return std::make_shared<DrAnnotation>(d_, nullptr, doc_);
}

bool DrNote::SetTextJustification(int j) {
  Check();
  if (j < 1 || j > 3) return false;
  for (auto& t : d_->texts) t.justification = j;
  doc_->dirty_ = true;
  return true;
}

std::shared_ptr<DrTextFormat> DrNote::GetTextFormat() const {
  Check();
  auto f = std::make_shared<DrTextFormat>();
  f->TypeFaceName = d_->font;
  f->Bold = d_->bold;
  f->LineLength = d_->line_length;
  f->LineSpacing = d_->line_spacing;
  return f;
}

bool DrNote::SetTextFormat(bool, const std::shared_ptr<DrTextFormat>& f) {
  Check();
  if (!f) rt::Raise(rt::errObjectNotSet);
  if (!f->TypeFaceName.empty()) d_->font = f->TypeFaceName;
  d_->bold = f->Bold;
  d_->line_length = std::max(0.0, f->LineLength);
  d_->line_spacing = std::max(0.0, f->LineSpacing);
  doc_->dirty_ = true;
  return true;
}

std::vector<double> DrNote::GetExtent() const {
  Check();
  double box[4];
  NoteLines(*d_, *doc_, box);
  return {box[0], box[1], 0, box[2], box[3], 0};
}

std::shared_ptr<DrNote> DrNote::GetNext() const {
  Check();
  // The notes of the same view, the format's first (see DrView::GetFirstNote).
  for (const auto& s : doc_->sheets_) {
    std::vector<std::shared_ptr<DrNoteData>> order;
    for (int layer : {1, 0})
      for (const auto& n : s->notes)
        if (n->layer == layer && n->view == d_->view) order.push_back(n);
    auto it = std::find(order.begin(), order.end(), d_);
    if (it == order.end()) continue;
    ++it;
    return it == order.end() ? nullptr : doc_->NoteObject(*it);
  }
  return nullptr;
}

bool DrNote::IsCompoundNote() const {
  Check();
  return d_->compound;
}

int DrNote::GetTextCount() const {
  Check();
  return static_cast<int>(d_->texts.size());
}

std::string DrNote::GetTextAtIndex(int k) const {
  Check();
  if (k < 1 || k > static_cast<int>(d_->texts.size())) rt::Raise(rt::errSubscript);
  return d_->texts[k - 1].text;
}

bool DrNote::SetTextAtIndex(int k, const std::string& t) {
  Check();
  if (k < 1 || k > static_cast<int>(d_->texts.size())) rt::Raise(rt::errSubscript);
  d_->texts[k - 1].text = t;
  doc_->dirty_ = true;
  return true;
}

bool DrNote::SetTextHeight(double h) {
  Check();
  if (!(h > 0)) return false;
  d_->next_height = h;
  if (!d_->compound)
    for (auto& t : d_->texts) t.height = h;
  return true;
}

bool DrNote::AddText(const std::string& t, double x, double y, double) {
  Check();
  DrText text;
  text.text = t;
  text.x = x, text.y = y;
  text.height = d_->next_height;
  d_->texts.push_back(text);
  doc_->dirty_ = true;
  return true;
}

bool DrNote::SetTextJustificationAtIndex(int k, int j) {
  Check();
  if (k < 1 || k > static_cast<int>(d_->texts.size())) rt::Raise(rt::errSubscript);
  if (j < 1 || j > 3) return false;
  d_->texts[k - 1].justification = j;
  return true;
}

bool DrNote::EditSketch() {
  Check();
  if (!d_->compound) return false;
  doc_->open_sketch_ = d_;
  return true;
}

bool DrNote::CloseSketch() {
  Check();
  if (doc_->open_sketch_ != d_) return false;
  doc_->open_sketch_.reset();
  return true;
}

bool DrNote::DrawSketch() const {
  Check();
  return d_->draw_sketch;
}

void DrNote::DrawSketch(bool on) {
  Check();
  d_->draw_sketch = on;
  doc_->dirty_ = true;
}

bool DrNote::Select(bool append) {
  Check();
  return doc_->SelectObject(shared_from_this(), append, {d_->x, d_->y, 0});
}

bool DrNote::DeSelect() {
  Check();
  return doc_->DeSelectObject(shared_from_this());
}

// ---- annotation ------------------------------------------------------------------------------

DrAnnotation::DrAnnotation(std::shared_ptr<DrNoteData> n, std::shared_ptr<DrBlockData> b, DrawingDoc* doc)
    : note_(std::move(n)), block_(std::move(b)), doc_(doc), life_(doc->life_) {}

std::vector<double> DrAnnotation::GetPosition() const {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  if (note_) return {note_->x, note_->y, 0};
  return {block_->x, block_->y, 0};
}

bool DrAnnotation::SetPosition(double x, double y, double) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  if (note_) note_->x = x, note_->y = y;
  else block_->x = x, block_->y = y;
  doc_->dirty_ = true;
  return true;
}

bool DrAnnotation::Select3(bool append, const std::shared_ptr<Object>&) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  auto o = GetSpecificAnnotation();
  const std::vector<double> p = GetPosition();
  return doc_->SelectObject(o, append, p);
}

long DrAnnotation::Color() const {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  return note_ ? note_->colour : block_->colour;
}

void DrAnnotation::Color(long c) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  if (note_) note_->colour = c;
  else block_->colour = c;
  doc_->dirty_ = true;
}

bool DrAnnotation::SetAngle(double a) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  if (note_) note_->angle = a;
  else block_->angle = a;
  doc_->dirty_ = true;
  return true;
}

bool DrAnnotation::SetScale(double s) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  if (!(s > 0)) return false;
  if (note_) note_->scale = s;
  else block_->scale = s;
  doc_->dirty_ = true;
  return true;
}

double DrAnnotation::GetAngle() const { return note_ ? note_->angle : block_->angle; }
double DrAnnotation::GetScale() const { return note_ ? note_->scale : block_->scale; }

bool DrAnnotation::SetLeader3(bool, int, int, int, int, int) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  return true;
}

std::shared_ptr<Object> DrAnnotation::GetSpecificAnnotation() const {
  if (note_) return doc_->NoteObject(note_);
  auto o = std::dynamic_pointer_cast<DrBlock>(block_->handle.lock());
  if (!o) {
    o = std::make_shared<DrBlock>(block_, doc_);
    block_->handle = o;
  }
  return o;
}

std::shared_ptr<DrAnnotation> DrAnnotation::GetNext() const {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  // Annotations of a view: its notes (as GetNext of a note), then its blocks.
  for (const auto& s : doc_->sheets_) {
    std::vector<std::shared_ptr<DrAnnotation>> order;
    const std::string view = note_ ? note_->view : block_->view;
    bool mine = false;
    for (int layer : {1, 0})
      for (const auto& n : s->notes)
        if (n->layer == layer && n->view == view) {
          order.push_back(std::make_shared<DrAnnotation>(n, nullptr, doc_));
          mine = mine || n == note_;
        }
    for (const auto& b : s->blocks)
      if (b->view == view) {
        order.push_back(std::make_shared<DrAnnotation>(nullptr, b, doc_));
        mine = mine || b == block_;
      }
    if (!mine) continue;
    for (size_t i = 0; i < order.size(); ++i)
      if ((note_ && order[i]->note_ == note_) || (block_ && order[i]->block_ == block_))
        return i + 1 < order.size() ? order[i + 1] : nullptr;
  }
  return nullptr;
}

// ---- block -----------------------------------------------------------------------------------

DrBlock::DrBlock(std::shared_ptr<DrBlockData> d, DrawingDoc* doc) : d_(std::move(d)), doc_(doc) {}

std::shared_ptr<DrAnnotation> DrBlock::GetAnnotation() const {
  if (doc_->life_->closed) rt::Raise(rt::errObjectNotSet);
  return std::make_shared<DrAnnotation>(nullptr, d_, doc_);
}

bool DrBlock::Select(bool append) { return doc_->SelectObject(shared_from_this(), append, {d_->x, d_->y, 0}); }
bool DrBlock::DeSelect() { return doc_->DeSelectObject(shared_from_this()); }

// ---- view --------------------------------------------------------------------------------------

DrView::DrView(std::shared_ptr<DrViewData> d, DrSheetData* sheet, DrawingDoc* doc)
    : d_(std::move(d)), sheet_(sheet), doc_(doc), life_(doc->life_) {}

void DrView::Check() const {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
}

std::string DrView::Name() const {
  Check();
  return d_->name;
}

double DrView::Angle() const {
  Check();
  return d_->angle;
}

void DrView::Angle(double a) {
  Check();
  if (d_->model.empty()) return;
  d_->angle = a;
  doc_->ComputeView(*d_);
  doc_->dirty_ = true;
}

double DrView::ScaleDecimal() const {
  Check();
  if (d_ == sheet_->own) return sheet_->scale1 / sheet_->scale2;  // the sheet's own scale
  return d_->scale;
}

void DrView::ScaleDecimal(double s) {
  Check();
  if (!(s > 0)) rt::Raise(rt::errInvalidCall);
  if (d_->model.empty()) return;
  d_->scale = s;
  doc_->ComputeView(*d_);
  doc_->dirty_ = true;
}

std::shared_ptr<DrView> DrView::GetNextView() const {
  Check();
  if (d_ == sheet_->own) return sheet_->views.empty() ? nullptr : doc_->ViewObject(sheet_, sheet_->views.front());
  for (size_t i = 0; i + 1 < sheet_->views.size(); ++i)
    if (sheet_->views[i] == d_) return doc_->ViewObject(sheet_, sheet_->views[i + 1]);
  return nullptr;
}

std::vector<double> DrView::GetOutline() const {
  Check();
  if (d_ == sheet_->own) return {0, 0, sheet_->width, sheet_->height};
  return {d_->outline[0], d_->outline[1], d_->outline[2], d_->outline[3]};
}

std::string DrView::GetReferencedModelName() const {
  Check();
  return d_->model.empty() ? "" : WindowsPath(d_->model);
}

std::vector<double> DrView::GetXform() const {
  Check();
  return {d_->x, d_->y, ScaleDecimal()};
}

std::vector<double> DrView::GetViewXform() const {
  Check();
  std::vector<double> v(d_->R.begin(), d_->R.end());
  v.push_back(d_->x);
  v.push_back(d_->y);
  v.push_back(0);
  v.push_back(ScaleDecimal());
  return v;
}

std::shared_ptr<DrNote> DrView::GetFirstNote() const {
  Check();
  const std::string key = d_ == sheet_->own ? "" : d_->name;
  for (int layer : {1, 0})
    for (const auto& n : sheet_->notes)
      if (n->layer == layer && n->view == key) return doc_->NoteObject(n);
  return nullptr;
}

std::shared_ptr<DrAnnotation> DrView::GetFirstAnnotation() const {
  Check();
  if (auto n = GetFirstNote()) return n->GetAnnotation();
  const std::string key = d_ == sheet_->own ? "" : d_->name;
  for (const auto& b : sheet_->blocks)
    if (b->view == key) return std::make_shared<DrAnnotation>(nullptr, b, doc_);
  return nullptr;
}

bool DrView::Select(bool append) {
  Check();
  return doc_->SelectObject(shared_from_this(), append, {d_->x, d_->y, 0});
}

bool DrView::DeSelect() {
  Check();
  return doc_->DeSelectObject(shared_from_this());
}

std::vector<std::shared_ptr<DrSketchSegment>> DrView::GetSketchSegments() const {
  Check();
  std::vector<std::shared_ptr<DrSketchSegment>> out;
  for (const auto& g : d_->sketch) {
    auto o = std::dynamic_pointer_cast<DrSketchSegment>(g->handle.lock());
    if (!o) {
      o = std::make_shared<DrSketchSegment>(g, doc_);
      g->handle = o;
    }
    out.push_back(o);
  }
  return out;
}

}  // namespace cad
