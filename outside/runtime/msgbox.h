#pragma once
// Modal message boxes. The system calls MsgBox(text, style, title); the box itself comes from a
// pluggable handler: the Qt handler of the user interface, a recorder with scripted answers in
// tests, or the headless default that prints to stderr and gives the default answer.

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace rt {

// Style codes: buttons + icon + default button.
enum MsgBoxStyle : int {
  vbOKOnly = 0,
  vbOKCancel = 1,
  vbAbortRetryIgnore = 2,
  vbYesNoCancel = 3,
  vbYesNo = 4,
  vbRetryCancel = 5,
  vbCritical = 16,
  vbQuestion = 32,
  vbExclamation = 48,
  vbInformation = 64,
  vbDefaultButton1 = 0,
  vbDefaultButton2 = 256,
  vbDefaultButton3 = 512,
};

// Answer codes.
enum MsgBoxResult : int {
  vbOK = 1,
  vbCancel = 2,
  vbAbort = 3,
  vbRetry = 4,
  vbIgnore = 5,
  vbYes = 6,
  vbNo = 7,
};

struct MessageBoxCall {
  std::string text;
  int style = 0;
  std::string title;

  int Buttons() const { return style & 7; }
  int Icon() const { return style & 0x70; }
  // The answer of the default button (first, second or third button of the set).
  int DefaultAnswer() const;
};

using MsgBoxHandler = std::function<int(const MessageBoxCall&)>;

// Shows a message box and returns the answer code.
int MsgBox(const std::string& text, int style = vbOKOnly, const std::string& title = "");

// Installs a handler; returns the previous one. An empty handler restores the headless default.
MsgBoxHandler SetMsgBoxHandler(MsgBoxHandler h);

// The system's beep (a button that can do nothing). The handler is pluggable like the boxes';
// the headless default does nothing; the recorder counts beeps.
using BeepHandler = std::function<void()>;
void Beep();
BeepHandler SetBeepHandler(BeepHandler h);

// The system's error report: a critical box titled "ERREUR ARDEL" (or the title given) whose
// text is the step name, CR LF, and the error's description.
void ErrorBox(const std::string& step, const std::string& description,
              const std::string& title = "ERREUR ARDEL");

// Test helper: records every box and answers from a script (then with the default answer).
// Installs itself on construction and restores the previous handler on destruction.
class MsgBoxRecorder {
public:
  MsgBoxRecorder();
  ~MsgBoxRecorder();
  MsgBoxRecorder(const MsgBoxRecorder&) = delete;
  MsgBoxRecorder& operator=(const MsgBoxRecorder&) = delete;

  void Answer(int code) { answers_.push_back(code); }

  std::vector<MessageBoxCall> calls;
  int beeps = 0;  // Beep calls while installed
  size_t Count() const { return calls.size(); }
  const MessageBoxCall& Last() const { return calls.back(); }
  void Clear() {
    calls.clear();
    beeps = 0;
  }

private:
  std::deque<int> answers_;
  MsgBoxHandler previous_;
  BeepHandler previous_beep_;
};

}  // namespace rt
