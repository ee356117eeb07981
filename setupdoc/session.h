#pragma once
// A scripted session of the program, for `mirel <drawing> [<CAM document>] --session <script>
// [--log <file>]`: tests drive the program as a separate process. One step per line ('#'
// starts a comment):
//   answer <OK|Cancel|Abort|Retry|Ignore|Yes|No|code> ...   (the next message boxes' answers)
//   dialog <objectName>=<value> ... [button <objectName>]     (the next modal dialog)
//   start                            (the window's load, then the windows are shown)
//   set <objectName>=<value> ...     (a control of the window, as the user sets it)
//   press <objectName>               (a button of the window)
//   tab <objectName> <index>         (a tab of a tab control, as the user clicks it)
//   pick <x> <y> [ctrl]              (a click of the sheet window at sheet millimetres)
//   choose <list> <entry>            (an entry of a list box)
//   render <png>                     (the drawing's current sheet as a picture)
//   close                            (the window's close box)
//   expect <text>                    (a line of the log so far holds the text)
// The log keeps every box (text, style, title), each step on the window and the program's end.
// A step that does not happen stops the session with its line number, and so does a script
// whose program is still running at its end.

#include <functional>
#include <string>
#include <vector>

#include "ui/session_script.h"

namespace mirel {

class MirelMIP;

class MirelSession {
public:
  // `demarrer` runs the start of the window and shows the program's windows when it goes on.
  MirelSession(MirelMIP& w, std::function<void()> demarrer);

  bool Run(const std::string& script);
  bool RunFile(const std::string& path);
  bool Step(const std::string& line, int lineNumber);

  int errorLine = 0;
  std::string error;
  std::vector<std::string> log;
  bool WriteLog(const std::string& path) const;

private:
  bool Fail(int line, const std::string& message);
  void Log(const std::string& line) { log.push_back(line); }

  MirelMIP& w_;
  std::function<void()> demarrer_;
  bool demarre_ = false;
  bool finLue_ = false;
  ui::ScriptedBoxes boxes_;
};

}  // namespace mirel
