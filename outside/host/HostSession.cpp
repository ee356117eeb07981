/*
 * Plays a text script against the host, one step a line, and stops at the first step that fails.
 * RunFile reads the script and hands it to Run, which passes the lines one by one to Step; Step
 * turns the first word into a host call, then lets the pending events run before the next line.
 * Failures go through Fail, which keeps the line number and message for the caller. The host's log
 * is the shared record: steps, started programs and errors are written there, and "expect"
 * searches it. Box answers are held by the scripted boxes, and Run also fails when some are left
 * unused at the end.
 */
#include "host/HostSession.h"

#include <QApplication>
#include <QPointer>
#include <QTreeWidget>
#include <QWidget>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "cad/cad.h"
#include "host/CoordSysDialog.h"
#include "host/Host.h"
#include "host/HostView.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "util/UtilGeom.h"

namespace host {

namespace {

using ui::LineTokens;
using ui::TrimLine;

bool Number(const std::string& t, double& v) { return rt::ParseNumber(t, v); }

// Largest side of an exported picture in pixels, itself allowed: 16384 passes, 16385 is refused.
constexpr int kMaxPicture = 16384;

// How far a point given for a face may lie from it (metres).
constexpr double kOnFace = 1e-6;

// The component of the active assembly and its part; nothing with `why` otherwise.
std::shared_ptr<cad::Component> PartComponent(const std::shared_ptr<cad::ModelDoc>& active, const std::string& path,
                                              std::shared_ptr<cad::PartDoc>& part, std::string& why) {
  // With no document active, or a part or drawing active, the cast gives null, so these cases end
  // in the same "no component" message as an unknown path.
  auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(active);
  auto c = a ? a->ComponentByPath(path) : nullptr;
  if (!c) {
    why = "no component " + path;
    return nullptr;
  }
  part = std::dynamic_pointer_cast<cad::PartDoc>(c->GetModelDoc());
  // The body is tested here so that the callers can walk its faces without testing it again.
  if (!part || !c->GetBody()) {
    why = "component " + path + " shows no part";
    return nullptr;
  }
  return c;
}

// The face of the component's body that is the part's face `index`, as a click in the view
// would reach it (through the component).
std::shared_ptr<cad::Face> ComponentFace(cad::Component& c, int index) {
  for (auto f = c.GetBody()->GetFirstFace(); f; f = f->GetNextFace())
    if (f->Index() == index) return f;
  return nullptr;
}

// Names belong to the part, but a selection in the assembly needs the component's own face. The
// name is therefore looked up in the part, and the face index it gives is used to find the
// matching face in the component's body. Something of that name that is not a face fails the cast
// and counts as not found.
std::shared_ptr<cad::Face> NamedFace(const std::shared_ptr<cad::ModelDoc>& active, const std::string& path,
                                     const std::string& name, std::string& why) {
  std::shared_ptr<cad::PartDoc> part;
  auto c = PartComponent(active, path, part, why);
  if (!c) return nullptr;
  auto named = std::dynamic_pointer_cast<cad::Face>(part->GetEntityByName(name, 2));
  auto f = named ? ComponentFace(*c, named->Index()) : nullptr;
  if (!f) why = "no face named " + name + " in " + path;
  return f;
}

// Names the one face of the component through the point (assembly frame). A face already
// named otherwise keeps its name: recognised entities refer to it.
bool NameFaceAt(const std::shared_ptr<cad::ModelDoc>& active, const std::string& path, const std::vector<double>& p,
                const std::string& name, std::string& why) {
  std::shared_ptr<cad::PartDoc> part;
  auto c = PartComponent(active, path, part, why);
  if (!c) return false;
  // The point comes in the assembly frame, but the distances below are measured against the
  // component's own body, so it is transformed first.
  const auto local = UtilGeom().Transformer(c->GetXform(), p, 1);
  std::shared_ptr<cad::Face> found;
  int count = 0;
  // The loop goes through all the faces instead of stopping at the first hit, because the count
  // decides. A point on an edge shared by two faces gives 2 and is refused, since the name could
  // go to either.
  for (auto f = c->GetBody()->GetFirstFace(); f; f = f->GetNextFace()) {
    const auto q = f->GetClosestPointOn(local[0], local[1], local[2]);
    if (q.size() >= 3 && std::hypot(q[0] - local[0], q[1] - local[1], q[2] - local[2]) <= kOnFace) {
      found = f;
      ++count;
    }
  }
  if (count != 1) {
    why = count == 0 ? "no face of " + path + " there" : "the point lies on " + std::to_string(count) + " faces";
    return false;
  }
  const std::string had = part->GetEntityName(found);
  // Giving the same name again succeeds without touching the part, so a script can be replayed on
  // a document already named.
  if (had == name) return true;
  if (!had.empty()) {
    why = "the face is named " + had;
    return false;
  }
  if (!part->SetEntityName(found, name)) {
    why = "name refused: " + name;
    return false;
  }
  return true;
}

}  // namespace

// A window left open beside the host (a modeless dialog such as the animation), used as a user
// would: its widgets set and its buttons pressed in their order on the line. A button may close
// the window; the steps after it then have nothing to act on.
bool HostSession::Window(const std::vector<std::string>& t, int n) {
  if (t.empty()) return Fail(n, "window takes a window's name");
  QPointer<QWidget> w;
  // When several visible windows carry the name, the last one in Qt's list is used. The QPointer
  // becomes null if the widget is deleted, which the test in the loop below depends on.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && top->objectName() == QString::fromStdString(t[0])) w = top;
  if (!w) return Fail(n, "no window " + t[0] + " open");
  host_.Log("window: " + t[0]);
  for (size_t i = 1; i < t.size(); ++i) {
    // Tested before each step, because the button pressed in the step before may have hidden or
    // deleted the window.
    if (!w || !w->isVisible()) return Fail(n, t[0] + " closed before " + t[i]);
    std::string why;
    if (t[i] == "button") {
      if (i + 1 == t.size()) return Fail(n, "button takes a name");
      why = ui::PressButton(*w, t[++i]);
    } else {
      // Split at the first "=", so the value may hold others: "a=b=c" sets the widget "a" to
      // "b=c".
      const size_t eq = t[i].find('=');
      if (eq == std::string::npos) return Fail(n, "expected <name>=<value> or button <name>: " + t[i]);
      why = ui::SetWidget(*w, t[i].substr(0, eq), t[i].substr(eq + 1), true);
    }
    if (!why.empty()) return Fail(n, why);
  }
  return true;
}

// From here on, program starts come to this session's handler, which records and logs the call and
// launches nothing itself. The handler and the box logger both hold `this`, so the session must
// stay at one address while they are in use.
HostSession::HostSession(Host& host, std::string folder)
    : host_(host), folder_(std::move(folder)), boxes_([this](const std::string& l) { host_.Log(l); }) {
  view_ = std::make_unique<HostView>(host_);
  previousProcess_ = rt::SetProcessHandler([this](const rt::ProcessCall& c) {
    starts_.push_back(c);
    std::string line = "start: " + c.program;
    for (const auto& a : c.args) line += " \"" + a + "\"";
    host_.Log(line);
  });
}

// Gives back the handler that was there before; the one installed by the constructor would
// otherwise point to a destroyed session. Sessions that overlap must end in the reverse order of
// their creation, or an older handler is put back too early.
HostSession::~HostSession() { rt::SetProcessHandler(std::move(previousProcess_)); }

std::vector<std::string>& HostSession::Log() { return host_.log; }

bool HostSession::WriteLog(const std::string& path) const {
  std::ofstream f(path, std::ios::binary);
  for (const auto& l : host_.log) f << l << "\n";
  return static_cast<bool>(f);
}

bool HostSession::Fail(int line, const std::string& message) {
  errorLine = line;
  error = message;
  host_.Log("error: line " + std::to_string(line) + ": " + message);
  return false;
}

// Relative paths are taken from the session's folder, so a script works wherever the program was
// started. Without a folder they are left as they are.
std::string HostSession::Path(const std::string& p) const {
  if (p.empty() || p[0] == '/' || folder_.empty()) return p;
  return (std::filesystem::path(folder_) / p).string();
}

bool HostSession::RunFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return Fail(0, "cannot read " + path);
  // A folder given to the constructor wins. Otherwise the first script's folder is taken and stays
  // in use for later scripts of the same session.
  if (folder_.empty()) folder_ = std::filesystem::path(path).parent_path().string();
  std::stringstream ss;
  ss << f.rdbuf();
  return Run(ss.str());
}

bool HostSession::Run(const std::string& script) {
  std::istringstream in(script);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines are counted too, so the number reported is the one a text editor
    // shows.
    ++n;
    if (!Step(line, n)) return false;
  }
  int at = 0;
  std::string unused;
  // An answer prepared for a box that did not appear is a failure, reported at the line `at` that
  // AllUsed gives. This can only be judged once the last step has run.
  if (!boxes_.AllUsed(n, at, unused)) return Fail(at, unused);
  return true;
}

// The line is kept in two forms: `t` holds its words for steps with separate arguments, `rest` the
// text after the verb with its inner spaces, for "command" and "expect". `active` is read before
// the step runs, so after "open" or "new" it still means the document that was active before.
bool HostSession::Step(const std::string& raw, int n) {
  const std::string line = TrimLine(raw);
  if (line.empty() || line[0] == '#') return true;
  const size_t sp = line.find_first_of(" \t");
  const std::string verb = line.substr(0, sp);
  const std::string rest = sp == std::string::npos ? "" : TrimLine(line.substr(sp));
  const auto t = LineTokens(rest);
  auto app = host_.App();
  auto active = app->ActiveDoc();
  // Drops a fault left from earlier, so that the one tested at the end of the step arose during
  // it.
  boxes_.TakeFault();
  bool ok = true;

  if (verb == "open") {
    if (t.size() != 1) return Fail(n, "open takes one path");
    if (!host_.Open(Path(t[0]))) return Fail(n, "cannot open " + t[0]);
  } else if (verb == "save") {
    if (!active) return Fail(n, "no active document");
    if (!t.empty()) {
      if (t.size() != 2 || t[0] != "as") return Fail(n, "save takes nothing or as and a path");
      if (!host_.SaveAs(active, Path(t[1]))) return Fail(n, "cannot save " + active->Title() + " as " + t[1]);
    } else if (!host_.Save(active)) {
      return Fail(n, "cannot save " + active->Title());
    }
  } else if (verb == "new") {
    if (t.size() != 1 || t[0] != "assembly") return Fail(n, "new takes assembly");
    host_.NewAssembly();
  } else if (verb == "insert") {
    if (t.size() == 2 && t[0] == "component") {
      if (!host_.InsertComponent(Path(t[1]))) return Fail(n, "component not inserted: " + t[1]);
    } else if (t.size() == 1 && t[0] == "coordsys") {
      // Through the dialog, as a person does: the next "dialog" line fills it.
      if (!InsertCoordSysCommand(host_, nullptr)) return Fail(n, "coordinate system not inserted");
    } else {
      return Fail(n, "insert takes component and a path, or coordsys");
    }
  } else if (verb == "close" || verb == "activate") {
    std::shared_ptr<cad::ModelDoc> doc = active;
    if (!t.empty()) {
      doc = nullptr;
      // A document can be given by its title or its path, and the last match in the host's list
      // wins. Without an argument the active document is meant.
      for (const auto& d : host_.Documents())
        if (d->Title() == t[0] || d->path_ == Path(t[0])) doc = d;
    }
    if (!doc) return Fail(n, "no such document");
    if (verb == "close" ? !host_.Close(doc) : !host_.Activate(doc)) return Fail(n, verb + " did not happen");
  } else if (verb == "tree") {
    // What the « Usinage » dock shows: each item of the shown tree, indented by its level.
    if (!t.empty()) return Fail(n, "tree takes nothing");
    auto tree = host_.Tree();
    auto* w = tree ? qobject_cast<QTreeWidget*>(tree->Widget()) : nullptr;
    if (!w) return Fail(n, "no tree shown");
    // A std::function, because the lambda calls itself for the children. An item at level 2 is
    // written after four spaces.
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int level) {
      host_.Log("tree: " + std::string(2 * static_cast<size_t>(level), ' ') + item->text(0).toStdString());
      for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), level + 1);
    };
    for (int i = 0; i < w->topLevelItemCount(); ++i) walk(w->topLevelItem(i), 0);
  } else if (verb == "quit") {
    // "Quitter": every document closed, each changed one asked about first.
    if (!t.empty()) return Fail(n, "quit takes nothing");
    if (!host_.CloseAll()) return Fail(n, "quit did not happen");
    host_.Log("quit");
  } else if (verb == "redraw" || verb == "rebuild") {
    if (!active) return Fail(n, "no active document");
    if (verb == "redraw") active->GraphicsRedraw2();
    else active->EditRebuild();
  } else if (verb == "select") {
    if (!active || t.empty()) return Fail(n, "select needs a document and a kind");
    if (t[0] == "none") {
      active->ClearSelection();
    } else if (t[0] == "face") {
      if (t.size() < 3 || t.size() > 4 || (t.size() == 4 && t[3] != "append"))
        return Fail(n, "select face takes a component, a name and append or nothing");
      std::string why;
      try {
        auto f = NamedFace(active, t[1], t[2], why);
        if (!f) return Fail(n, why);
        // As selected by name: no point picked.
        if (!active->Pick(f, {0, 0, 0}, t.size() == 4)) return Fail(n, "nothing selected: " + rest);
      } catch (const std::exception& e) {
        return Fail(n, e.what());
      }
    } else {
      if (t.size() < 2) return Fail(n, "select needs a name");
      const bool append = t.size() > 2 && t[2] == "append";
      bool selected = false;
      // SelectByID is given no append argument here, so adding to the selection goes through the
      // component itself.
      if (t[0] == "component" && append) {
        auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(active);
        auto c = a ? a->ComponentByPath(t[1]) : nullptr;
        selected = c && c->Select(true);
      } else {
        std::string kind = t[0] == "component" ? "COMPONENT"
                           : t[0] == "coordsys"  ? "COORDSYS"
                           : t[0] == "sketch"    ? "SKETCH"
                                                 : t[0];
        std::string name = t[1];
        if (kind == "COMPONENT" || kind == "SKETCH") {
          // The assembly's name after the last "@", written or not.
          const std::string title = active->Title();
          // With the title "Exemple.SLDASM" the suffix is "@Exemple": "Piece-1" becomes
          // "Piece-1@Exemple", while "Piece-1@exemple" is kept as written. A title without a dot
          // is used whole.
          const std::string suffix = "@" + title.substr(0, title.find_last_of('.'));
          // The length test comes first because the subtraction is unsigned and would wrap for a
          // name shorter than the suffix.
          const bool has = name.size() > suffix.size() &&
                           rt::SameNameIgnoringCase(name.substr(name.size() - suffix.size()), suffix);
          if (!has) name += suffix;
        }
        selected = active->SelectByID(name, kind, 0, 0, 0);
      }
      if (!selected) return Fail(n, "nothing selected: " + rest);
    }
  } else if (verb == "name") {
    if (!active || t.size() != 6 || t[0] != "face")
      return Fail(n, "name takes face, a component, a point and a name");
    std::vector<double> p(3);
    for (int i = 0; i < 3; ++i)
      if (!Number(t[i + 2], p[i])) return Fail(n, "not a number: " + t[i + 2]);
    std::string why;
    try {
      if (!NameFaceAt(active, t[1], p, t[5], why)) return Fail(n, why);
    } catch (const std::exception& e) {
      return Fail(n, e.what());
    }
  } else if (verb == "transform") {
    auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(active);
    if (!a || t.size() != 17) return Fail(n, "transform takes a component and 16 values");
    auto c = a->ComponentByPath(t[0]);
    if (!c) return Fail(n, "no component " + t[0]);
    std::vector<double> x(16);
    // All 16 values are read before the component is touched, so a bad number leaves it where it
    // was.
    for (int i = 0; i < 16; ++i)
      if (!Number(t[i + 1], x[i])) return Fail(n, "not a number: " + t[i + 1]);
    try {
      if (!c->SetXform(x)) return Fail(n, "transform refused");
    } catch (const std::exception& e) {
      return Fail(n, e.what());
    }
    active->GraphicsRedraw2();
  } else if (verb == "command") {
    if (!host_.RunCommand(rest)) return Fail(n, "command not available: " + rest);
  } else if (verb == "call") {
    double index = 0;
    // Written as a negated "less than" so that NaN is refused too. The bound keeps the conversion
    // to long defined where long has 32 bits: 2147483647 passes, 2147483648 does not. A fraction
    // is cut, 2.7 giving 2.
    if (t.size() != 3 || !Number(t[2], index) || !(std::fabs(index) < 2147483648.0))
      return Fail(n, "call takes a class, an operation and an index");
    host_.CallOperation(t[0], t[1], static_cast<long>(index));
  } else if (ui::ScriptedBoxes::Handles(verb)) {
    std::string why;
    // A dialog's picture goes beside the script, like the view's.
    std::vector<std::string> pas = t;
    // The loop ends one word early, so a "grab" at the end of the line has no path read past it.
    for (size_t i = 0; i + 1 < pas.size(); ++i)
      if (pas[i] == "grab") pas[i + 1] = Path(pas[i + 1]);
    if (!boxes_.Step(verb, pas, n, why)) return Fail(n, why);
  } else if (verb == "window") {
    // Window has already recorded its own failure with Fail, so only the result is passed on.
    if (!Window(t, n)) return false;
  } else if (verb == "png") {
    if (t.empty()) return Fail(n, "png takes a file");
    // The size used unless the line gives both a width and a height.
    double w = 800, h = 600;
    if (t.size() >= 3 && (!Number(t[1], w) || !Number(t[2], h))) return Fail(n, "bad size");
    // Whole pixels within what a picture can hold (the view renders it in memory).
    for (double v : {w, h})
      if (!(v >= 1 && v <= kMaxPicture) || v != std::floor(v))
        return Fail(n, "picture size outside 1 to " + std::to_string(kMaxPicture) + ": " + rt::CStr(v));
    // Fitted once per document shown, so that successive exports compare.
    if (active != viewed_.lock()) {
      view_->FitAll();
      viewed_ = active;
    }
    if (!view_->ExportPng(Path(t[0]), QSize(static_cast<int>(w), static_cast<int>(h))))
      return Fail(n, "cannot write " + t[0]);
  } else if (verb == "expect") {
    // A line of the log so far holds the text.
    bool found = false;
    // The whole log is searched, not only the lines of the last step, so a text logged much
    // earlier also satisfies it.
    for (const auto& l : host_.log) found = found || l.find(rest) != std::string::npos;
    if (!found) return Fail(n, "not in the log: " + rest);
  } else {
    return Fail(n, "unknown step: " + verb);
  }
  // Deferred work (the tree's OnChange) happens before the next step.
  QCoreApplication::sendPostedEvents();
  // The events run before the fault is read, so a fault raised by deferred work is reported at the
  // line of the step that caused it.
  QCoreApplication::processEvents();
  if (const std::string fault = boxes_.TakeFault(); !fault.empty()) return Fail(n, fault);
  return ok;
}

}  // namespace host
