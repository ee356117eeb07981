// The wait of a long computation shown (Attente.h).
#include "corvaneutil/Attente.h"

#include <QApplication>
#include <QProgressDialog>
#include <utility>

namespace corvane {

namespace {
// How long a computation runs before its window shows, and how often it is painted then.
constexpr auto kAvantFenetre = std::chrono::milliseconds(1000);
constexpr auto kEntreEtapes = std::chrono::milliseconds(100);
}  // namespace

Attente::Attente(QWidget* parent, std::string quoi)
    : parent_(parent), quoi_(std::move(quoi)), debut_(std::chrono::steady_clock::now()), dernier_(debut_) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

Attente::~Attente() {
  fenetre_.reset();
  QApplication::restoreOverrideCursor();
}

void Attente::Objet(std::string quoi) { quoi_ = std::move(quoi); }

bool Attente::Etape(const std::string& etape) {
  const auto maintenant = std::chrono::steady_clock::now();
  if (arretee_ || maintenant - debut_ < kAvantFenetre || maintenant - dernier_ < kEntreEtapes) return !arretee_;
  dernier_ = maintenant;
  if (!fenetre_) {
    fenetre_ = std::make_unique<QProgressDialog>(parent_);
    fenetre_->setWindowTitle("ARDEL");
    fenetre_->setCancelButtonText("Arrêter");
    fenetre_->setWindowModality(Qt::ApplicationModal);
    // No end known: the bar runs to and fro.
    fenetre_->setRange(0, 0);
    fenetre_->setMinimumDuration(0);
    fenetre_->setAutoClose(false);
    fenetre_->setAutoReset(false);
    fenetre_->show();
  }
  std::string texte = "Un instant SVP...";
  if (!quoi_.empty()) texte += "\n" + quoi_;
  if (!etape.empty()) texte += "\n" + etape;
  fenetre_->setLabelText(QString::fromStdString(texte));
  fenetre_->setValue(0);
  QApplication::processEvents();
  arretee_ = fenetre_->wasCanceled();
  return !arretee_;
}

}  // namespace corvane
