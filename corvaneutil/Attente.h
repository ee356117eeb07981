#pragma once
// While a computation a person waits for runs in the window's own thread: the wait cursor at
// once; past a second, a window "Un instant SVP..." naming the step under way, in which the
// application keeps painting and the person may stop the computation.
#include <chrono>
#include <memory>
#include <string>

class QProgressDialog;
class QWidget;

namespace corvane {

class Attente {
 public:
  // `quoi`: what is computed (an operation's name), shown over each step.
  Attente(QWidget* parent, std::string quoi);
  ~Attente();
  Attente(const Attente&) = delete;
  Attente& operator=(const Attente&) = delete;

  // What is computed from now on.
  void Objet(std::string quoi);
  // The step that starts: shown (a few times a second at most) and the window painted; false once
  // the person has asked to stop.
  bool Etape(const std::string& etape);
  bool Arretee() const { return arretee_; }

 private:
  QWidget* parent_;
  std::string quoi_;
  std::chrono::steady_clock::time_point debut_, dernier_;
  std::unique_ptr<QProgressDialog> fenetre_;
  bool arretee_ = false;
};

}  // namespace corvane
