#pragma once
// What the scripted sessions of our programs (`ardel --session`, `mirel --session`) share: the
// splitting of a script line, answers queued for the next message boxes, the next modal dialogs
// filled by objectName, and the widgets of a window set and pressed by objectName. Every box goes
// to the session's log as "box: <text> | <style> | <title>", every scripted dialog as
// "dialog: <objectName>".

#include <deque>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "runtime/modal.h"
#include "runtime/msgbox.h"

class QDialog;
class QWidget;

namespace ui {

std::string TrimLine(const std::string& s);
// Blanks separate the tokens; "a value" and name="a value" keep their blanks.
std::vector<std::string> LineTokens(const std::string& s);
// OK, Cancel, Abort, Retry, Ignore, Yes, No (any case) or the code itself; 0 when none.
int AnswerCode(const std::string& t);

// Sets the widget named `name` under `root`: a line edit's text, a drop-down's entry, a list's
// line (by its text), a spin box's value, a check or radio button ("1"/"true"), a tab widget's
// page (by its caption), a table's row (by the text of its first column). As a
// user (asUser), the widget must be visible and enabled, a drop-down reports the choice
// through its `activated` signal and a table the row through `cellClicked`. Gives "" or what
// did not happen.
std::string SetWidget(QWidget& root, const std::string& name, const std::string& value, bool asUser);
// Clicks the button named `name` under `root`, which must be visible and enabled. Gives "" or
// what did not happen.
std::string PressButton(QWidget& root, const std::string& name);

// The verbs "answer" and "dialog", and the message-box handler and modal runner that serve
// them. Installed for the lifetime of the object; the previous handlers come back after it.
//   answer <OK|Cancel|Abort|Retry|Ignore|Yes|No|code> ...   (the next message boxes' answers)
//   dialog <objectName>=<value> ... [button <objectName>] [grab <file>] ...  (the next modal dialog)
//          [double <list>=<line>]   (a list's line double-clicked)
//          [click <table>=<row>]    (a table's row clicked, by the text of its first column)
// A dialog's values, buttons and pictures (the dialog as shown, saved as PNG) are taken in their
// order on the line, so that one dialog can be filled, looked at, pressed, filled again and
// confirmed. A box without a queued answer gets its default
// answer.
class ScriptedBoxes {
public:
  using LogLine = std::function<void(const std::string&)>;
  explicit ScriptedBoxes(LogLine log);
  ~ScriptedBoxes();
  ScriptedBoxes(const ScriptedBoxes&) = delete;
  ScriptedBoxes& operator=(const ScriptedBoxes&) = delete;

  static bool Handles(const std::string& verb) { return verb == "answer" || verb == "dialog"; }
  // One "answer" or "dialog" line; false with `error` when the line is wrong.
  bool Step(const std::string& verb, const std::vector<std::string>& tokens, int line, std::string& error);
  // What went wrong in a dialog shown since the last call ("" when nothing); clears it.
  std::string TakeFault();
  // At the end of a script: false when something queued was never used (its line, or
  // `lastLine` for answers, and the message).
  bool AllUsed(int lastLine, int& line, std::string& error) const;

  const std::vector<rt::MessageBoxCall>& Boxes() const { return boxes_; }

private:
  struct ScriptedDialog {
    int line = 0;
    // In order: a value to set (name, value), or a button to press (name, no value).
    struct Step {
      std::string name, value;
      bool button = false;
      bool grab = false;  // name is the picture's file
      bool twice = false;  // a list's line double-clicked
      bool clic = false;   // a table's row clicked
    };
    std::vector<Step> steps;
  };
  int RunDialog(QDialog& d);

  LogLine log_;
  std::deque<int> answers_;
  std::deque<ScriptedDialog> dialogs_;
  std::string fault_;
  std::vector<rt::MessageBoxCall> boxes_;
  rt::MsgBoxHandler previousBox_;
  rt::ModalRunner previousModal_;
};

// A program's command line: `--session <script>`, `--log <file>`, the rest files to open. A
// session runs offscreen unless a platform was asked for.
struct SessionArguments {
  std::string script, log;
  std::vector<std::string> files;
};
SessionArguments ReadSessionArguments(int argc, char** argv);

// Runs the script through the session, writes its log when asked; on a failed step says where
// on stderr. Gives the program's exit code.
template <class Session>
int RunSessionScript(Session& session, const SessionArguments& args) {
  const bool ok = session.RunFile(args.script);
  if (!args.log.empty()) session.WriteLog(args.log);
  if (ok) return 0;
  std::cerr << args.script << ":" << session.errorLine << ": " << session.error << "\n";
  return 1;
}

}  // namespace ui
