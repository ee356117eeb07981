#include "setupdoc/session.h"

#include <QApplication>
#include <QCoreApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QTabWidget>
#include <fstream>
#include <sstream>

#include "cad/cad.h"
#include "cad/render/sheet_render.h"
#include "cad/sheetwindow/sheet_window.h"
#include "runtime/numtext.h"
#include "setupdoc/MirelMIP.h"

namespace mirel {

MirelSession::MirelSession(MirelMIP& w, std::function<void()> demarrer)
    : w_(w), demarrer_(std::move(demarrer)), boxes_([this](const std::string& l) { Log(l); }) {}

bool MirelSession::WriteLog(const std::string& path) const {
  std::ofstream f(path, std::ios::binary);
  for (const auto& l : log) f << l << "\n";
  return static_cast<bool>(f);
}

bool MirelSession::Fail(int line, const std::string& message) {
  errorLine = line;
  error = message;
  Log("error: line " + std::to_string(line) + ": " + message);
  return false;
}

bool MirelSession::RunFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return Fail(0, "cannot read " + path);
  std::stringstream ss;
  ss << f.rdbuf();
  return Run(ss.str());
}

bool MirelSession::Run(const std::string& script) {
  std::istringstream in(script);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (!Step(line, n)) return false;
  }
  int at = 0;
  std::string unused;
  if (!boxes_.AllUsed(n, at, unused)) return Fail(at, unused);
  // The program ends by itself or through the script; a session never leaves it running.
  if (!w_.Termine()) return Fail(n, demarre_ ? "the program is still running" : "the program never started");
  return true;
}

bool MirelSession::Step(const std::string& raw, int n) {
  const std::string line = ui::TrimLine(raw);
  if (line.empty() || line[0] == '#') return true;
  const size_t sp = line.find_first_of(" \t");
  const std::string verb = line.substr(0, sp);
  const std::string rest = sp == std::string::npos ? "" : ui::TrimLine(line.substr(sp));
  const auto t = ui::LineTokens(rest);
  boxes_.TakeFault();

  const bool surLaFenetre =
      verb == "set" || verb == "press" || verb == "close" || verb == "tab" || verb == "pick" || verb == "render" ||
      verb == "choose";
  if (surLaFenetre) {
    if (!demarre_) return Fail(n, "the program has not started");
    if (w_.Termine()) return Fail(n, "the program has ended");
  }

  if (ui::ScriptedBoxes::Handles(verb)) {
    std::string why;
    if (!boxes_.Step(verb, t, n, why)) return Fail(n, why);
  } else if (verb == "start") {
    if (demarre_) return Fail(n, "the program has already started");
    demarre_ = true;
    Log("start");
    demarrer_();
  } else if (verb == "set") {
    if (t.empty()) return Fail(n, "set takes name=value");
    for (const auto& v : t) {
      const size_t eq = v.find('=');
      if (eq == std::string::npos) return Fail(n, "expected name=value: " + v);
      Log("set " + v);
      const std::string why = ui::SetWidget(w_, v.substr(0, eq), v.substr(eq + 1), true);
      if (!why.empty()) return Fail(n, why);
    }
  } else if (verb == "press") {
    if (t.size() != 1) return Fail(n, "press takes one button");
    Log("press " + t[0]);
    const std::string why = ui::PressButton(w_, t[0]);
    if (!why.empty()) return Fail(n, why);
  } else if (verb == "tab") {
    if (t.size() != 2) return Fail(n, "tab takes a tab control and an index");
    auto* tw = w_.findChild<QTabWidget*>(QString::fromStdString(t[0]));
    if (!tw) return Fail(n, "no tab control " + t[0]);
    if (!tw->isVisibleTo(&w_) || !tw->isEnabled()) return Fail(n, t[0] + " is hidden or disabled");
    const int i = static_cast<int>(rt::Val(t[1]));
    if (i < 0 || i >= tw->count() || !tw->isTabEnabled(i)) return Fail(n, "no tab " + t[1] + " in " + t[0]);
    Log("tab " + t[0] + " " + t[1]);
    tw->setCurrentIndex(i);
  } else if (verb == "choose") {
    // An entry of a list box, as the user clicks it.
    if (t.size() != 2) return Fail(n, "choose takes a list and an entry");
    auto* l = w_.findChild<QListWidget*>(QString::fromStdString(t[0]));
    if (!l) return Fail(n, "no list " + t[0]);
    if (!l->isVisibleTo(&w_) || !l->isEnabled()) return Fail(n, t[0] + " is hidden or disabled");
    const auto found = l->findItems(QString::fromStdString(t[1]), Qt::MatchExactly);
    if (found.isEmpty()) return Fail(n, "no entry " + t[1] + " in " + t[0]);
    Log("choose " + t[0] + " " + t[1]);
    l->setCurrentItem(found.front());
  } else if (verb == "pick") {
    // A click of the sheet window at a point of the sheet in millimetres (ctrl: appended).
    if (t.size() < 2) return Fail(n, "pick takes x and y in millimetres");
    cadsheet::SheetWindow* fw = nullptr;
    for (QWidget* tw : QApplication::topLevelWidgets())
      if (tw->objectName() == "FenetreDessin") fw = dynamic_cast<cadsheet::SheetWindow*>(tw);
    if (!fw) return Fail(n, "no sheet window");
    const QPointF p = fw->WidgetPoint(rt::Val(t[0]) / 1000, rt::Val(t[1]) / 1000);
    const bool ctrl = t.size() > 2 && t[2] == "ctrl";
    Log("pick " + t[0] + " " + t[1] + (ctrl ? " ctrl" : ""));
    QMouseEvent e(QEvent::MouseButtonPress, p, fw->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                  ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QApplication::sendEvent(fw, &e);
  } else if (verb == "render") {
    // The drawing's current sheet as a picture, for a person to look at.
    if (t.size() != 1) return Fail(n, "render takes a PNG path");
    if (!w_.etat.DwgDoc) return Fail(n, "no drawing");
    Log("render " + t[0]);
    if (!cadrender::SaveSheetPng(*w_.etat.DwgDoc, -1, t[0], 150)) return Fail(n, "cannot write " + t[0]);
  } else if (verb == "close") {
    Log("close");
    w_.close();
    if (!w_.Termine()) return Fail(n, "the window did not close");
  } else if (verb == "expect") {
    bool found = false;
    for (const auto& l : log) found = found || l.find(rest) != std::string::npos;
    if (!found) return Fail(n, "not in the log: " + rest);
  } else {
    return Fail(n, "unknown step: " + verb);
  }
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  if (w_.Termine() && !finLue_) {
    finLue_ = true;
    Log("end");
  }
  if (const std::string fault = boxes_.TakeFault(); !fault.empty()) return Fail(n, fault);
  return true;
}

}  // namespace mirel
