#include "runtime/msgbox.h"
#include "runtime/msgbox_count.h"
#include "runtime/msgbox_witness.h"

#include <algorithm>
#include <iostream>

namespace rt {

int MessageBoxCall::DefaultAnswer() const {
  static const int kButtons[6][3] = {
      {vbOK, vbOK, vbOK},         {vbOK, vbCancel, vbCancel},    {vbAbort, vbRetry, vbIgnore},
      {vbYes, vbNo, vbCancel},    {vbYes, vbNo, vbNo},           {vbRetry, vbCancel, vbCancel},
  };
  const int b = Buttons() <= 5 ? Buttons() : 0;
  const int d = (style >> 8) & 3;
  return kButtons[b][d > 2 ? 0 : d];
}

namespace {
int HeadlessBox(const MessageBoxCall& c) {
  std::cerr << "[" << (c.title.empty() ? "ARDEL" : c.title) << "] " << c.text << std::endl;
  return c.DefaultAnswer();
}

MsgBoxHandler& Current() {
  static MsgBoxHandler h;
  return h;
}

std::vector<MsgBoxWitness*>& Witnesses() {
  static std::vector<MsgBoxWitness*> w;
  return w;
}

unsigned long& Shown() {
  static unsigned long n = 0;
  return n;
}
}  // namespace

unsigned long MsgBoxCount() { return Shown(); }

MsgBoxWitness::MsgBoxWitness() { Witnesses().push_back(this); }

MsgBoxWitness::~MsgBoxWitness() {
  auto& w = Witnesses();
  w.erase(std::remove(w.begin(), w.end(), this), w.end());
}

int MsgBox(const std::string& text, int style, const std::string& title) {
  MessageBoxCall c{text, style, title};
  ++Shown();
  for (MsgBoxWitness* w : Witnesses()) w->calls.push_back(c);
  if (Current()) return Current()(c);
  return HeadlessBox(c);
}

MsgBoxHandler SetMsgBoxHandler(MsgBoxHandler h) {
  MsgBoxHandler old = std::move(Current());
  Current() = std::move(h);
  return old;
}

namespace {
BeepHandler& CurrentBeep() {
  static BeepHandler h;
  return h;
}
}  // namespace

void Beep() {
  if (CurrentBeep()) CurrentBeep()();
}

BeepHandler SetBeepHandler(BeepHandler h) {
  BeepHandler old = std::move(CurrentBeep());
  CurrentBeep() = std::move(h);
  return old;
}

void ErrorBox(const std::string& step, const std::string& description, const std::string& title) {
  MsgBox(step + "\r\n" + description, vbCritical, title);
}

MsgBoxRecorder::MsgBoxRecorder() {
  previous_ = SetMsgBoxHandler([this](const MessageBoxCall& c) {
    calls.push_back(c);
    if (!answers_.empty()) {
      const int a = answers_.front();
      answers_.pop_front();
      return a;
    }
    return c.DefaultAnswer();
  });
  previous_beep_ = SetBeepHandler([this] { ++beeps; });
}

MsgBoxRecorder::~MsgBoxRecorder() {
  SetMsgBoxHandler(std::move(previous_));
  SetBeepHandler(std::move(previous_beep_));
}

}  // namespace rt
