// The wait of a long computation: the wait cursor at once, the window naming the step past a
// second, stopped by its button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "corvaneutil/Attente.h"

namespace {

QProgressDialog* Fenetre() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

TEST(Attente, TheStepIsShownPastASecondAndTheButtonStopsIt) {
  {
    corvane::Attente attente(nullptr, "CONTOUR POCHE (2 / 2)");
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Within the first second: nothing more than the cursor.
    EXPECT_TRUE(attente.Etape("Passe 1 / 40"));
    EXPECT_EQ(Fenetre(), nullptr);

    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_TRUE(attente.Etape("Passe 3 / 40"));
    QProgressDialog* d = Fenetre();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->labelText().toStdString(), "Un instant SVP...\nCONTOUR POCHE (2 / 2)\nPasse 3 / 40");
    EXPECT_TRUE(d->isModal());
    if (const char* image = std::getenv("ARDEL_ATTENTE_IMAGE")) d->grab().save(image);

    // Its button stops the computation at the next step, and every one after.
    auto* bouton = d->findChild<QPushButton*>();
    ASSERT_NE(bouton, nullptr);
    EXPECT_EQ(bouton->text().toStdString(), "Arrêter");
    bouton->click();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(attente.Etape("Passe 5 / 40"));
    EXPECT_TRUE(attente.Arretee());
    EXPECT_FALSE(attente.Etape("Passe 6 / 40"));
  }
  // Gone with the computation: the window and the cursor.
  EXPECT_EQ(Fenetre(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
