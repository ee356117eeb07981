// Qt's standard texts in French once the translations are installed, as ardel and mirel do at
// start.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>

#include "ui/translations.h"

TEST(Translations, QtStandardButtonsSpeakFrench) {
  ASSERT_TRUE(ui::InstallFrenchQtTranslations()) << "Qt's French translations (qt6-translations-l10n) are missing";
  // Twice is harmless.
  EXPECT_TRUE(ui::InstallFrenchQtTranslations());
  QDialogButtonBox b(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
  EXPECT_EQ(b.button(QDialogButtonBox::Yes)->text().remove('&').toStdString(), "Oui");
  EXPECT_EQ(b.button(QDialogButtonBox::No)->text().remove('&').toStdString(), "Non");
  EXPECT_EQ(b.button(QDialogButtonBox::Cancel)->text().remove('&').toStdString(), "Annuler");
  // The file dialog's own words.
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:").toStdString(), "Voir dans :");
}
