#include "runtime/modal.h"

#include "runtime/errors.h"

namespace rt {

namespace {
ModalRunner& Current() {
  static ModalRunner r;
  return r;
}
}  // namespace

int RunModal(QDialog& dialog) {
  if (!Current()) Raise(errInvalidCall, "Aucune interface utilisateur pour afficher la boîte de dialogue");
  return Current()(dialog);
}

ModalRunner SetModalRunner(ModalRunner runner) {
  ModalRunner old = std::move(Current());
  Current() = std::move(runner);
  return old;
}

}  // namespace rt
