#pragma once
// The tool tab of the symbol page.
#include <QImage>
#include <QObject>

#include <array>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;
class QWidget;

namespace mirel {

class MirelMIP;

class PageOutils : public QObject {
public:
  PageOutils(MirelMIP& w, QWidget* page);
  void bFamille_Click(int i);
  void listOutil_Click();
  void bAngOutil_Click(int i);
  void MajPanneau();
  void InsererOutil();
  bool Choisi() const;
  // The installed tool folder (ends with a separator).
  std::string Dossier() const;

  std::array<QToolButton*, 8> bFamille{};
  QListWidget* listOutil = nullptr;
  QListWidget* listFichierOutil = nullptr;
  QLabel* tDiamOut = nullptr;
  QLineEdit* tbDiamOut = nullptr;
  std::array<QToolButton*, 4> bAngOutil{};
  QLabel* tAngle = nullptr;
  QLineEdit* tbAngle = nullptr;

private:
  MirelMIP& w_;
};

PageOutils* Outils(MirelMIP& w);
void MajPanneauOutil(MirelMIP& w);
// The family buttons' and angle icons' pictures: "B_FM_ON", "OT0_OFF", "TG_ON" ...
QImage ImageOutil(const std::string& nom);

}  // namespace mirel
