// Tool symbols (tab Outil): families, the tools of a family from the installed symbol files,
// the size and the insertion angle or hand, and the insertion as a block.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "cad/cad.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "setupdoc/MirelMIP.h"
#include "setupdoc/symbols/constructeurs.h"
#include "setupdoc/symbols/outil.h"
#include "setupdoc/symbols/page.h"

namespace mirel {

namespace {

const char* const kErreur = "ERREUR ARDEL MIREL";
// The second selection type of a block just inserted, beside cad::kDrSelBlock.
constexpr int kDrSelBlocInsere = 62;
const char* const kCodes[8] = {"FM", "FP", "FO", "AL", "TA", "BA", "TE", "TI"};
const char* const kTips[8] = {"Fraises monoblocs", "Fraises à plaquettes", "Forets", "Alésoirs", "Tarauds",
                              "Barres d'alésage", "Outil de tournage extérieur", "Outil de tournage intérieur"};

std::string Majuscules(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// Pictures of the tab, drawn by hand: family buttons "B_FM_ON" ... and angle icons "OT0_ON" ...
QImage ImageOutil(const std::string& nom) {
  QImage img(32, 32, QImage::Format_ARGB32);
  const bool on = nom.size() > 3 && nom.compare(nom.size() - 3, 3, "_ON") == 0;
  img.fill(on ? QColor(255, 255, 200) : Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(on ? QColor(0, 0, 200) : QColor(90, 90, 90), 2));
  if (nom.rfind("B_", 0) == 0) {
    const std::string code = nom.substr(2, 2);
    const bool tour = code == "TE" || code == "TI";
    if (tour) {
      p.drawLine(6, 16, 20, 8);
      p.drawLine(6, 16, 20, 24);
      p.drawLine(20, 12, 30, 12);
      p.drawLine(20, 20, 30, 20);
    } else {
      p.drawRect(10, 4, 12, 16);
      p.drawLine(13, 20, 13, 30);
      p.drawLine(19, 20, 19, 30);
    }
    p.drawText(QRectF(0, 0, 32, 12), Qt::AlignLeft, QString::fromStdString(code));
  } else if (nom.rfind("OT", 0) == 0 && nom.size() >= 3) {
    const int i = nom[2] - '0';
    const double a[3] = {180, 270, 0};
    if (i >= 0 && i < 3) {
      const double r = a[i] * kPiSymb / 180;
      p.drawLine(QPointF(16, 16), QPointF(16 + 12 * std::cos(r), 16 - 12 * std::sin(r)));
      p.drawEllipse(QPointF(16, 16), 3, 3);
    } else {
      p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, "?");
    }
  } else if (nom.rfind("TG", 0) == 0 || nom.rfind("TD", 0) == 0) {
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, nom[1] == 'G' ? "G" : "D");
  } else {
    rt::Raise(32, "Image introuvable : " + nom);
  }
  return img;
}

PageOutils::PageOutils(MirelMIP& w, QWidget* page) : QObject(page), w_(w) {
  auto* l = new QVBoxLayout(page);
  auto* familles = new QHBoxLayout;
  for (int i = 0; i < 8; ++i) {
    bFamille[i] = new QToolButton;
    bFamille[i]->setObjectName(QString("bFamille_%1").arg(i));
    bFamille[i]->setToolTip(QString::fromUtf8(kTips[i]));
    familles->addWidget(bFamille[i]);
    connect(bFamille[i], &QToolButton::clicked, this, [this, i] { bFamille_Click(i); });
  }
  l->addLayout(familles);
  listOutil = new QListWidget;
  listOutil->setObjectName("listOutil");
  l->addWidget(listOutil);
  listFichierOutil = new QListWidget(page);
  listFichierOutil->setObjectName("listFichierOutil");
  listFichierOutil->hide();
  connect(listOutil, &QListWidget::currentRowChanged, this, [this](int) { listOutil_Click(); });
  tDiamOut = new QLabel("Diamètre outil");
  tDiamOut->setObjectName("tDiamOut");
  tbDiamOut = new QLineEdit("10");
  tbDiamOut->setObjectName("tbDiamOut");
  l->addWidget(tDiamOut);
  l->addWidget(tbDiamOut);
  auto* angles = new QHBoxLayout;
  const char* tips[4] = {"Angle d'insertion 180°", "Angle d'insertion 270°", "Angle d'insertion 0°",
                         "Angle d'insertion à saisir"};
  for (int i = 0; i < 4; ++i) {
    bAngOutil[i] = new QToolButton;
    bAngOutil[i]->setObjectName(QString("bAngOutil_%1").arg(i));
    bAngOutil[i]->setToolTip(QString::fromUtf8(tips[i]));
    bAngOutil[i]->setIcon(QPixmap::fromImage(ImageOutil("OT" + std::to_string(i) + "_OFF")));
    angles->addWidget(bAngOutil[i]);
    connect(bAngOutil[i], &QToolButton::clicked, this, [this, i] { bAngOutil_Click(i); });
  }
  l->addLayout(angles);
  tAngle = new QLabel("Angle d'insertion");
  tAngle->setObjectName("tAngle_4");
  tbAngle = new QLineEdit("270");
  tbAngle->setObjectName("tbAngle_4");
  l->addWidget(tAngle);
  l->addWidget(tbAngle);
  l->addStretch(1);
}

std::string PageOutils::Dossier() const { return w_.etat.RepInstall + "Mirel\\Outil\\"; }

void PageOutils::bFamille_Click(int i) {
  try {
    const std::string code = kCodes[i];
    const std::string code2 = i == 6 ? "TG" : "";
    listOutil->blockSignals(true);
    listOutil->clear();
    listFichierOutil->clear();
    listOutil->blockSignals(false);
    std::vector<std::string> noms;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(rt::NativePath(Dossier()), ec)) {
      const std::string n = e.path().filename().string();
      if (n.size() >= 7 && Majuscules(n.substr(n.size() - 7)) == ".SLDSYM") noms.push_back(n);
    }
    std::sort(noms.begin(), noms.end());
    for (const auto& n : noms) {
      const std::string pre = Majuscules(n.substr(0, 2));
      if (pre != code && (code2.empty() || pre != code2)) continue;
      // The shown name runs from the 6th character, without the extension: a shorter name
      // stops the listing, the two lists staying in step.
      if (n.size() < 12) rt::Raise(rt::errInvalidCall, "Nom de fichier outil incorrect : " + n);
      listOutil->blockSignals(true);
      listOutil->addItem(QString::fromStdString(n.substr(5, n.size() - 12)));
      listOutil->blockSignals(false);
      listFichierOutil->addItem(QString::fromStdString(n));
    }
    for (auto* b : bAngOutil) b->hide();
    tDiamOut->hide();
    tbDiamOut->hide();
    tAngle->hide();
    tbAngle->hide();
    w_.bAppliquer->setEnabled(false);
    for (int k = 0; k < 8; ++k)
      bFamille[k]->setIcon(QPixmap::fromImage(ImageOutil(std::string("B_") + kCodes[k] + (k == i ? "_ON" : "_OFF"))));
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Choix d'une famille d'outil", e.Description, kErreur);
  }
}

void PageOutils::listOutil_Click() {
  try {
    const int r = listOutil->currentRow();
    if (r < 0 || r >= listFichierOutil->count()) return;
    const std::string pre = Majuscules(listFichierOutil->item(r)->text().toStdString().substr(0, 2));
    auto& k = w_.ChoixAngOutil;
    if (pre != "TI" && pre != "TE" && pre != "TG" && (k > 3 || k == -1))
      k = 1;
    else if (pre == "TG" && k < 4)
      k = 4;
    else if (pre == "TI" || pre == "TE")
      k = -1;
    Page(w_)->GererInterface();
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Sélection d'un outil", e.Description, kErreur);
  }
}

bool PageOutils::Choisi() const {
  const int r = listOutil->currentRow();
  return r >= 0 && r < listFichierOutil->count();
}

void PageOutils::MajPanneau() {
  if (Choisi()) {
    const std::string f = listFichierOutil->item(listOutil->currentRow())->text().toStdString().substr(0, 2);
    const bool tour = f == "TI" || f == "TE" || f == "TG";
    const bool main = f == "TG";
    tDiamOut->setText(tour ? "Dimension plaquette" : "Diamètre outil");
    bAngOutil[1]->setToolTip(main ? "Outil à Gauche" : "Angle d'insertion 270°");
    bAngOutil[2]->setToolTip(main ? "Outil à Droite" : "Angle d'insertion 0°");
    w_.bAppliquer->setEnabled(true);
    tDiamOut->show();
    tbDiamOut->show();
    bAngOutil[0]->setVisible(!tour);
    bAngOutil[3]->setVisible(!tour);
    bAngOutil[1]->setVisible(f != "TI" && f != "TE");
    bAngOutil[2]->setVisible(f != "TI" && f != "TE");
  } else {
    w_.bAppliquer->setEnabled(false);
    tDiamOut->hide();
    tbDiamOut->hide();
    for (auto* b : bAngOutil) b->hide();
  }
  const int k = w_.ChoixAngOutil;
  bAngOutil_Click(k > 3 ? k - 3 : k);
}

void PageOutils::bAngOutil_Click(int i) {
  try {
    auto& k = w_.ChoixAngOutil;
    if (k >= 4) {
      bAngOutil[1]->setIcon(QPixmap::fromImage(ImageOutil("TG_OFF")));
      bAngOutil[2]->setIcon(QPixmap::fromImage(ImageOutil("TD_OFF")));
    } else if (k >= 0) {
      for (int j = 0; j < 4; ++j) bAngOutil[j]->setIcon(QPixmap::fromImage(ImageOutil("OT" + std::to_string(j) + "_OFF")));
    }
    const int choix = k > 3 ? i + 3 : i;
    k = static_cast<std::int16_t>(choix);
    const char* textes[6] = {"180", "270", "0", nullptr, "0", "0"};
    if (choix == -1)
      tbAngle->setText("0");
    else if (choix >= 0 && choix <= 5 && textes[choix])
      tbAngle->setText(textes[choix]);
    tbAngle->setVisible(choix == 3);
    tAngle->setVisible(choix == 3);
    std::string icone;
    if (i == 0) icone = "OT0_ON";
    if (i == 1) icone = choix == 1 ? "OT1_ON" : "TG_ON";
    if (i == 2) icone = choix == 2 ? "OT2_ON" : "TD_ON";
    if (i == 3) icone = "OT3_ON";
    if (!icone.empty()) bAngOutil[i]->setIcon(QPixmap::fromImage(ImageOutil(icone)));
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Sélection d'un angle d'outil", e.Description, kErreur);
  }
}

void PageOutils::InsererOutil() {
  try {
    auto& etat = w_.etat;
    auto& dwg = rt::Obj(etat.DwgDoc);
    const std::vector<double> pt = dwg.GetInsertionPoint();
    if (pt.size() < 2) {
      rt::MsgBox("Point d'insertion non défini", rt::vbExclamation, "MIREL");
      return;
    }
    if (!Choisi()) return;
    std::string fichier = listFichierOutil->item(listOutil->currentRow())->text().toStdString();
    if (w_.ChoixAngOutil == 5) fichier = "TD" + fichier.substr(2);
    const std::string chemin = Dossier() + fichier;
    if (!std::filesystem::exists(rt::NativePath(chemin))) {
      rt::MsgBox("Fichier outil non trouvé", rt::vbExclamation, "MIREL");
      return;
    }
    const double d = rt::Val(tbDiamOut->text().toStdString()) / 10;
    if (d < 0.000001) {
      rt::MsgBox("Diamètre outil incorrect", rt::vbExclamation, "MIREL");
      return;
    }
    auto& app = rt::Obj(etat.AppSW);
    app.SetUserPreferenceToggle(1, false);
    const double rev = etat.Revision();
    if (rev < 11) dwg.InsertSymbol(chemin);
    // The view under the point, else the nearest one that shows a model.
    auto premiere = dwg.GetFirstView();
    auto vue = premiere;
    double ech = premiere ? premiere->GetXform()[2] : 1;
    double meilleure = 1000;
    for (auto v = premiere; v; v = v->GetNextView()) {
      if (v->GetReferencedModelName().empty()) continue;
      const auto o = v->GetOutline();
      if (pt[0] >= o[0] && pt[0] <= o[2] && pt[1] >= o[1] && pt[1] <= o[3]) {
        ech = v->GetXform()[2];
        vue = v;
        break;
      }
      const double dx = pt[0] < o[0] ? o[0] - pt[0] : (pt[0] > o[2] ? pt[0] - o[2] : 0);
      const double dy = pt[1] < o[1] ? o[1] - pt[1] : (pt[1] > o[3] ? pt[1] - o[3] : 0);
      const double dist = std::sqrt(dx * dx + dy * dy);
      if (dist < meilleure) {
        meilleure = dist;
        ech = v->GetXform()[2];
        vue = v;
      }
    }
    Page(w_)->ed.echVue = ech;
    const double f = d * ech;
    const double a = rt::Val(tbAngle->text().toStdString());
    if (rev >= 11) {
      auto bloc = dwg.InsertBlock(chemin, pt[0], pt[1], a * kPiSymb / 180, f);
      dwg.GraphicsRedraw2();
      auto ann = rt::Obj(bloc).GetAnnotation();
      auto& sm = rt::Obj(dwg.SelectionManager());
      const int t = sm.GetSelectedObjectType2(1);
      if (t != cad::kDrSelView && t != cad::kDrSelSheet) rt::Obj(ann).SetLeader3(true, 0, 0, 0, 0, 0);
    } else {
      // Before revision 11 the symbol went in at the point: below 10 it is the chosen view's
      // last annotation, from 10 the selection holds it.
      std::shared_ptr<cad::DrAnnotation> ann;
      if (rev < 10) {
        for (auto n = vue ? vue->GetFirstAnnotation() : nullptr; n; n = n->GetNext()) ann = n;
      } else {
        auto& sm = rt::Obj(dwg.SelectionManager());
        const int t = sm.GetSelectedObjectType2(1);
        if (t == cad::kDrSelBlock || t == kDrSelBlocInsere)
          ann = rt::Obj(cad::Cast<cad::DrBlock>(sm.GetSelectedObject3(1))).GetAnnotation();
      }
      if (ann) {
        if (std::fabs(a) >= 0.000001) ann->SetAngle(a * kPiSymb / 180);
        if (std::fabs(f - 1) >= 0.000001) ann->SetScale(f);
        dwg.GraphicsRedraw2();
      }
    }
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Insertion d'un outil", e.Description, kErreur);
  }
}

PageOutils* Outils(MirelMIP& w) {
  PageSymboles* p = Page(w);
  if (!p->outils) p->outils = new PageOutils(w, w.sstabSymb->widget(4));
  return p->outils;
}

void PremiereFamilleOutil(MirelMIP& w) { Outils(w)->bFamille_Click(0); }
void InsererOutil(MirelMIP& w) { Outils(w)->InsererOutil(); }
bool OutilChoisi(MirelMIP& w) { return Outils(w)->Choisi(); }
void MajPanneauOutil(MirelMIP& w) { Outils(w)->MajPanneau(); }

}  // namespace mirel
