#include "ui/session_script.h"

#include <cstdlib>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPixmap>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <cctype>

#include "runtime/numtext.h"

namespace ui {

SessionArguments ReadSessionArguments(int argc, char** argv) {
  SessionArguments out;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--session" && i + 1 < argc) out.script = argv[++i];
    else if (a == "--log" && i + 1 < argc) out.log = argv[++i];
    else out.files.push_back(a);
  }
  if (!out.script.empty()) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return out;
}

std::string TrimLine(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

std::vector<std::string> LineTokens(const std::string& s) {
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

namespace {

// A user reaches only what is shown and enabled (a scripted dialog is never shown itself, so
// visibility is taken relative to the root).
std::string Reachable(QWidget& root, QWidget& w, const std::string& name) {
  if (&w != &root && !w.isVisibleTo(&root)) return name + " is hidden";
  if (!w.isEnabled()) return name + " is disabled";
  return "";
}

// The control of that name a user sees: where two controls of a dialog bear one name (the
// milling and the turning parameters each have their cycle buttons, one set hidden), the one
// shown; else the first.
template <class W>
W* Visible(QWidget& root, const std::string& name) {
  const auto all = root.findChildren<W*>(QString::fromStdString(name));
  for (W* w : all)
    if (w->isVisibleTo(&root)) return w;
  return all.isEmpty() ? nullptr : all.first();
}

}  // namespace

std::string SetWidget(QWidget& root, const std::string& name, const std::string& value, bool asUser) {
  QWidget* w = Visible<QWidget>(root, name);
  if (!w) return "no control " + name + " in " + root.objectName().toStdString();
  if (asUser) {
    const std::string why = Reachable(root, *w, name);
    if (!why.empty()) return why;
  }
  const QString v = QString::fromStdString(value);
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setText(v);
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    const int i = c->findText(v);
    if (i < 0 && !c->isEditable()) return "no entry " + value + " in " + name;
    c->setCurrentText(v);
    if (asUser && i >= 0) emit c->activated(i);
  } else if (auto* l = qobject_cast<QListWidget*>(w)) {
    const auto found = l->findItems(v, Qt::MatchExactly);
    if (found.isEmpty()) return "no line " + value + " in " + name;
    l->setCurrentItem(found.first());
    if (asUser) emit l->itemClicked(found.first());
  } else if (auto* sb = qobject_cast<QSpinBox*>(w)) {
    sb->setValue(v.toInt());
  } else if (auto* db = qobject_cast<QDoubleSpinBox*>(w)) {
    db->setValue(v.toDouble());
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->setChecked(v == "1" || v.toLower() == "true");
  } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
    // A tab is chosen by its caption, as a user clicks it.
    int i = tabs->count() - 1;
    while (i >= 0 && tabs->tabText(i) != v) --i;
    if (i < 0) return "no tab " + value + " in " + name;
    tabs->setCurrentIndex(i);
  } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
    // A row is clicked by the text of its first column.
    int r = table->rowCount() - 1;
    while (r >= 0 && !(table->item(r, 0) && table->item(r, 0)->text() == v)) --r;
    if (r < 0) return "no row " + value + " in " + name;
    table->setCurrentCell(r, 0);
    if (asUser) emit table->cellClicked(r, 0);
  } else {
    return "cannot set " + name;
  }
  return "";
}

std::string PressButton(QWidget& root, const std::string& name) {
  auto* b = Visible<QAbstractButton>(root, name);
  if (!b) return "no button " + name + " in " + root.objectName().toStdString();
  const std::string why = Reachable(root, *b, name);
  if (!why.empty()) return why;
  b->click();
  return "";
}

ScriptedBoxes::ScriptedBoxes(LogLine log) : log_(std::move(log)) {
  previousBox_ = rt::SetMsgBoxHandler([this](const rt::MessageBoxCall& c) {
    boxes_.push_back(c);
    log_("box: " + c.text + " | " + std::to_string(c.style) + " | " + c.title);
    if (!answers_.empty()) {
      const int a = answers_.front();
      answers_.pop_front();
      return a;
    }
    return c.DefaultAnswer();
  });
  previousModal_ = rt::SetModalRunner([this](QDialog& d) { return RunDialog(d); });
}

ScriptedBoxes::~ScriptedBoxes() {
  rt::SetMsgBoxHandler(std::move(previousBox_));
  rt::SetModalRunner(std::move(previousModal_));
}

bool ScriptedBoxes::Step(const std::string& verb, const std::vector<std::string>& t, int line, std::string& error) {
  if (verb == "answer") {
    for (const auto& a : t) {
      const int code = AnswerCode(a);
      if (code < 1 || code > 7) {
        error = "not an answer: " + a;
        return false;
      }
      answers_.push_back(code);
    }
    return true;
  }
  ScriptedDialog d;
  d.line = line;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == "button" && i + 1 < t.size()) {
      d.steps.push_back({t[++i], "", true});
      continue;
    }
    if (t[i] == "grab" && i + 1 < t.size()) {
      d.steps.push_back({t[++i], "", false, true});
      continue;
    }
    const bool twice = t[i] == "double" && i + 1 < t.size();
    const bool clic = t[i] == "click" && i + 1 < t.size();
    if (twice || clic) ++i;
    const size_t eq = t[i].find('=');
    if (eq == std::string::npos) {
      error = "expected name=value: " + t[i];
      return false;
    }
    d.steps.push_back({t[i].substr(0, eq), t[i].substr(eq + 1), false, false, twice, clic});
  }
  dialogs_.push_back(std::move(d));
  return true;
}

std::string ScriptedBoxes::TakeFault() {
  std::string f;
  f.swap(fault_);
  return f;
}

bool ScriptedBoxes::AllUsed(int lastLine, int& line, std::string& error) const {
  if (!dialogs_.empty()) {
    line = dialogs_.front().line;
    error = "the scripted dialog was never shown";
    return false;
  }
  if (!answers_.empty()) {
    line = lastLine;
    error = "message-box answers left unused";
    return false;
  }
  return true;
}

int ScriptedBoxes::RunDialog(QDialog& d) {
  const std::string name = d.objectName().toStdString();
  log_("dialog: " + name);
  if (dialogs_.empty()) {
    fault_ = "dialog not scripted: " + name;
    return 0;
  }
  const ScriptedDialog s = dialogs_.front();
  dialogs_.pop_front();
  const std::string at = "line " + std::to_string(s.line) + ": ";
  // Shown while the script fills it, as the modal loop shows it: what a dialog does when it
  // first shows (filling itself) happens before the script's values.
  d.show();
  struct Cache {
    QDialog& d;
    ~Cache() {
      if (d.isVisible()) d.hide();
    }
  } cache{d};
  for (const auto& step : s.steps) {
    if (step.grab) {
      if (!d.grab().save(QString::fromStdString(step.name), "PNG") && fault_.empty())
        fault_ = at + "cannot write " + step.name;
      continue;
    }
    if (!step.button) {
      std::string why = SetWidget(d, step.name, step.value, false);
      if (why.empty() && step.clic) {
        auto* table = d.findChild<QTableWidget*>(QString::fromStdString(step.name));
        if (!table || table->currentRow() < 0) why = "no table " + step.name;
        else emit table->cellClicked(table->currentRow(), 0);
      }
      if (why.empty() && step.twice) {
        auto* l = d.findChild<QListWidget*>(QString::fromStdString(step.name));
        if (!l || !l->currentItem()) why = "no list " + step.name;
        else {
          l->currentItem()->setSelected(true);
          emit l->itemDoubleClicked(l->currentItem());
        }
      }
      if (!why.empty() && fault_.empty()) fault_ = at + why;
      continue;
    }
    const std::string why = PressButton(d, step.name);
    if (!why.empty()) {
      if (fault_.empty()) fault_ = at + why;
      return 0;
    }
  }
  return d.result();
}

}  // namespace ui
