#include "host/HostSession.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cad/cad.h"
#include "host/Host.h"
#include "host/HostView.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"

namespace host {

namespace {

std::vector<std::string> Tokens(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i >= s.size()) break;
    std::string t;
    if (s[i] == '"') {
      ++i;
      while (i < s.size() && s[i] != '"') t += s[i++];
      ++i;
    } else {
      while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) {
        if (s[i] == '"') {  // name="a value"
          ++i;
          while (i < s.size() && s[i] != '"') t += s[i++];
          ++i;
        } else {
          t += s[i++];
        }
      }
    }
    out.push_back(t);
  }
  return out;
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

int AnswerCode(const std::string& t) {
  static const std::pair<const char*, int> names[] = {{"ok", 1},    {"cancel", 2}, {"abort", 3}, {"retry", 4},
                                                      {"ignore", 5}, {"yes", 6},    {"no", 7}};
  std::string l = t;
  for (auto& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (auto [n, v] : names)
    if (l == n) return v;
  double d = 0;
  return rt::ParseNumber(t, d) ? static_cast<int>(d) : 0;
}

bool Number(const std::string& t, double& v) { return rt::ParseNumber(t, v); }

}  // namespace

HostSession::HostSession(Host& host, std::string folder) : host_(host), folder_(std::move(folder)) {
  view_ = std::make_unique<HostView>(host_);
  previousBox_ = rt::SetMsgBoxHandler([this](const rt::MessageBoxCall& c) {
    boxes_.push_back(c);
    host_.Log("box: " + c.text + " | " + std::to_string(c.style) + " | " + c.title);
    if (!answers_.empty()) {
      const int a = answers_.front();
      answers_.pop_front();
      return a;
    }
    return c.DefaultAnswer();
  });
  previousProcess_ = rt::SetProcessHandler([this](const rt::ProcessCall& c) {
    starts_.push_back(c);
    std::string line = "start: " + c.program;
    for (const auto& a : c.args) line += " \"" + a + "\"";
    host_.Log(line);
  });
  previousModal_ = rt::SetModalRunner([this](QDialog& d) { return RunDialog(d); });
}

HostSession::~HostSession() {
  rt::SetMsgBoxHandler(std::move(previousBox_));
  rt::SetProcessHandler(std::move(previousProcess_));
  rt::SetModalRunner(std::move(previousModal_));
}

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

std::string HostSession::Path(const std::string& p) const {
  if (p.empty() || p[0] == '/' || folder_.empty()) return p;
  return (std::filesystem::path(folder_) / p).string();
}

int HostSession::RunDialog(QDialog& d) {
  const std::string name = d.objectName().toStdString();
  host_.Log("dialog: " + name);
  if (dialogs_.empty()) {
    dialogFault_ = "dialog not scripted: " + name;
    return 0;
  }
  const ScriptedDialog s = dialogs_.front();
  dialogs_.pop_front();
  for (const auto& [field, value] : s.values) {
    QWidget* w = d.findChild<QWidget*>(QString::fromStdString(field));
    const QString v = QString::fromStdString(value);
    if (!w) {
      dialogFault_ = "line " + std::to_string(s.line) + ": no control " + field + " in " + name;
      continue;
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(v);
    else if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentText(v);
    else if (auto* sb = qobject_cast<QSpinBox*>(w)) sb->setValue(v.toInt());
    else if (auto* db = qobject_cast<QDoubleSpinBox*>(w)) db->setValue(v.toDouble());
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setChecked(v == "1" || v.toLower() == "true");
  }
  if (!s.button.empty()) {
    auto* b = d.findChild<QAbstractButton*>(QString::fromStdString(s.button));
    if (!b) {
      dialogFault_ = "line " + std::to_string(s.line) + ": no button " + s.button + " in " + name;
      return 0;
    }
    b->click();
  }
  return d.result();
}

bool HostSession::RunFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return Fail(0, "cannot read " + path);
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
    ++n;
    if (!Step(line, n)) return false;
  }
  if (!dialogs_.empty()) return Fail(dialogs_.front().line, "the scripted dialog was never shown");
  if (!answers_.empty()) return Fail(n, "message-box answers left unused");
  return true;
}

bool HostSession::Step(const std::string& raw, int n) {
  const std::string line = Trim(raw);
  if (line.empty() || line[0] == '#') return true;
  const size_t sp = line.find_first_of(" \t");
  const std::string verb = line.substr(0, sp);
  const std::string rest = sp == std::string::npos ? "" : Trim(line.substr(sp));
  const auto t = Tokens(rest);
  auto app = host_.App();
  auto active = app->ActiveDoc();
  dialogFault_.clear();
  bool ok = true;

  if (verb == "open") {
    if (t.size() != 1) return Fail(n, "open takes one path");
    if (!host_.Open(Path(t[0]))) return Fail(n, "cannot open " + t[0]);
  } else if (verb == "save") {
    if (!active) return Fail(n, "no active document");
    if (!host_.Save(active)) return Fail(n, "cannot save " + active->Title());
  } else if (verb == "close" || verb == "activate") {
    std::shared_ptr<cad::ModelDoc> doc = active;
    if (!t.empty()) {
      doc = nullptr;
      for (const auto& d : host_.Documents())
        if (d->Title() == t[0] || d->path_ == Path(t[0])) doc = d;
    }
    if (!doc) return Fail(n, "no such document");
    if (verb == "close" ? !host_.Close(doc) : !host_.Activate(doc)) return Fail(n, verb + " did not happen");
  } else if (verb == "redraw" || verb == "rebuild") {
    if (!active) return Fail(n, "no active document");
    if (verb == "redraw") active->GraphicsRedraw2();
    else active->EditRebuild();
  } else if (verb == "select") {
    if (!active || t.empty()) return Fail(n, "select needs a document and a kind");
    if (t[0] == "none") {
      active->ClearSelection();
    } else {
      if (t.size() < 2) return Fail(n, "select needs a name");
      const bool append = t.size() > 2 && t[2] == "append";
      bool selected = false;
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
          const std::string suffix = "@" + title.substr(0, title.find_last_of('.'));
          const bool has = name.size() > suffix.size() &&
                           rt::SameNameIgnoringCase(name.substr(name.size() - suffix.size()), suffix);
          if (!has) name += suffix;
        }
        selected = active->SelectByID(name, kind, 0, 0, 0);
      }
      if (!selected) return Fail(n, "nothing selected: " + rest);
    }
  } else if (verb == "transform") {
    auto a = std::dynamic_pointer_cast<cad::AssemblyDoc>(active);
    if (!a || t.size() != 17) return Fail(n, "transform takes a component and 16 values");
    auto c = a->ComponentByPath(t[0]);
    if (!c) return Fail(n, "no component " + t[0]);
    std::vector<double> x(16);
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
    if (t.size() != 3 || !Number(t[2], index)) return Fail(n, "call takes a class, an operation and an index");
    host_.CallOperation(t[0], t[1], static_cast<long>(index));
  } else if (verb == "answer") {
    for (const auto& a : t) {
      const int code = AnswerCode(a);
      if (code < 1 || code > 7) return Fail(n, "not an answer: " + a);
      answers_.push_back(code);
    }
  } else if (verb == "dialog") {
    ScriptedDialog d;
    d.line = n;
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] == "button" && i + 1 < t.size()) {
        d.button = t[++i];
        continue;
      }
      const size_t eq = t[i].find('=');
      if (eq == std::string::npos) return Fail(n, "expected name=value: " + t[i]);
      d.values.emplace_back(t[i].substr(0, eq), t[i].substr(eq + 1));
    }
    dialogs_.push_back(std::move(d));
  } else if (verb == "png") {
    if (t.empty()) return Fail(n, "png takes a file");
    double w = 800, h = 600;
    if (t.size() >= 3 && (!Number(t[1], w) || !Number(t[2], h))) return Fail(n, "bad size");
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
    for (const auto& l : host_.log) found = found || l.find(rest) != std::string::npos;
    if (!found) return Fail(n, "not in the log: " + rest);
  } else {
    return Fail(n, "unknown step: " + verb);
  }
  // Deferred work (the tree's OnChange) happens before the next step.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  if (!dialogFault_.empty()) return Fail(n, dialogFault_);
  return ok;
}

}  // namespace host
