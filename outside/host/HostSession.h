#pragma once
// A scripted session of the host, for tests and for `ardel --session <script>`. One step per
// line ('#' starts a comment); paths are taken relative to the script's folder:
//   open <path>                      save [as <path>]             close [<title>]
//   new assembly                     insert component <path>      (a part, an assembly, a STEP file)
//   insert coordsys                  (the dialog, filled by the "dialog" line before it)
//   activate <title>                 redraw                       rebuild
//   select component|coordsys|sketch <name> [append]              select none
//   select face <component> <entity name> [append]  (a face of the component's part, by name)
//   name face <component> <x> <y> <z> <entity name>  (names the face through that point, given
//                                                    in the assembly frame)
//   transform <component> <16 values>                (SetXform, then a redraw)
//   command <menu text>              call <class> <operation> <index>
//   answer <OK|Cancel|Abort|Retry|Ignore|Yes|No|code>  (the next message box's answer)
//   dialog <objectName>=<value> ... [button <objectName>] [grab <file>] ...  (the next modal
//                                    dialog; values, buttons and pictures in their order;
//                                    double <list>=<line> double-clicks a list's line)
//   window <objectName> [<objectName>=<value>] ... [button <objectName>] ...  (a window left
//                                    open, such as the animation: set and pressed as a user
//                                    would, in their order; fails when it is not open)
//   png <file> [<width> <height>]
//   expect <text>                    (a line of the log so far holds the text)
//   quit                             ("Quitter": every document closed, changed ones asked about)
//   tree                             (the shown tree's items into the log, "tree: " and two
//                                    blanks a level before each)
// The log keeps every box (text, style, title), program start and command. A step that does
// not happen stops the session with its line number.

#include <memory>
#include <string>
#include <vector>

#include "runtime/msgbox.h"
#include "runtime/process.h"
#include "ui/session_script.h"

namespace cad {
class ModelDoc;
}

namespace host {

class Host;
class HostView;

class HostSession {
public:
  explicit HostSession(Host& host, std::string folder = "");
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  // Runs the steps; false at the first one that does not happen (errorLine, error).
  bool Run(const std::string& script);
  bool RunFile(const std::string& path);
  // One step, as a line of a script.
  bool Step(const std::string& line, int lineNumber = 0);

  int errorLine = 0;
  std::string error;
  std::vector<std::string>& Log();
  bool WriteLog(const std::string& path) const;
  HostView& View() { return *view_; }
  const std::vector<rt::ProcessCall>& Starts() const { return starts_; }
  const std::vector<rt::MessageBoxCall>& Boxes() const { return boxes_.Boxes(); }

private:
  bool Fail(int line, const std::string& message);
  std::string Path(const std::string& p) const;
  bool Window(const std::vector<std::string>& tokens, int line);

  Host& host_;
  std::string folder_;
  std::unique_ptr<HostView> view_;
  std::weak_ptr<cad::ModelDoc> viewed_;
  // Message-box answers and scripted dialogs, shared with the other programs' sessions.
  ui::ScriptedBoxes boxes_;
  std::vector<rt::ProcessCall> starts_;
  rt::ProcessHandler previousProcess_;
};

}  // namespace host
