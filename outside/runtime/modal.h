#pragma once
// The modal-dialog runner: every dialog of the system is shown through RunModal, so that tests
// can replace the modal loop with a script that fills the dialog and closes it. The Qt runner
// (exec) is installed by the user-interface layer; without one, RunModal raises error 5.

#include <functional>

class QDialog;

namespace rt {

// Result codes as QDialog gives them: 1 accepted, 0 rejected.
using ModalRunner = std::function<int(QDialog&)>;

int RunModal(QDialog& dialog);
ModalRunner SetModalRunner(ModalRunner runner);

// Test helper: installs a script for the lifetime of the object.
class ScopedModalRunner {
public:
  explicit ScopedModalRunner(ModalRunner r) : previous_(SetModalRunner(std::move(r))) {}
  ~ScopedModalRunner() { SetModalRunner(std::move(previous_)); }
  ScopedModalRunner(const ScopedModalRunner&) = delete;
  ScopedModalRunner& operator=(const ScopedModalRunner&) = delete;

private:
  ModalRunner previous_;
};

}  // namespace rt
