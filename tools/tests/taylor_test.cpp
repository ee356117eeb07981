// The Taylor-law dialog by hand, and its round trip through the tool dialog. Values worked out
// by hand from T = T0 (Vc / Vc0)^k.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "corvaneutil/CorvaneUtil.h"
#include "runtime/errors.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "tools/BanqueCoupe.h"
#include "tools/DlgOutil.h"
#include "tools/DlgTaylor.h"

namespace {

void Entre(QWidget* w) {
  QFocusEvent e(QEvent::FocusIn);
  QApplication::sendEvent(w, &e);
}
void Tape(QLineEdit* e, const char* texte) {
  Entre(e);
  e->setText(QString::fromUtf8(texte));
}
void Nature(SdlgTaylor& t, int i) {
  Entre(t.cbNature);
  t.cbNature->setCurrentIndex(i);
  emit t.cbNature->activated(i);
}
std::string T(const QLineEdit* e) { return e->text().toStdString(); }

void Ouvre(SdlgTaylor& t, double t0, double vc0, double k, int nature, const char* fam) {
  corvane::DirInstall = std::string(ARDEL_DIST_DIR) + "/";
  t.T0 = t0;
  t.Vc0 = vc0;
  t.k = k;
  t.Nature = nature;
  t.Fam = fam;
  t.Form_Load();
}

}  // namespace

TEST(Taylor, LawAndDefaultExponents) {
  EXPECT_EQ(vekoutil::ExposantTaylor(2, "T"), -4);
  EXPECT_EQ(vekoutil::ExposantTaylor(1, "F"), -2.5);
  EXPECT_EQ(vekoutil::ExposantTaylor(3, "F"), 0);
  EXPECT_THROW(vekoutil::ExposantTaylor(4, "F"), rt::RuntimeError);
  EXPECT_EQ(vekoutil::VitesseTaylor(200, 15, 30, -4), 168.0);   // 200 · 2^-0.25 = 168.18
  EXPECT_EQ(vekoutil::DureeVieTaylor(200, 15, 168, -4), 30.0);  // 15 · 0.84^-4 = 30.13
  EXPECT_FALSE(vekoutil::VitesseTaylor(200, 15, 30, 0));
  EXPECT_FALSE(vekoutil::DureeVieTaylor(0, 15, 168, -4));
  EXPECT_THROW(vekoutil::VitesseTaylor(200, 1, 1e-10, -0.01), rt::RuntimeError);  // 1e1000
  EXPECT_THROW(vekoutil::DureeVieTaylor(200, 15, 1e-300, -4), rt::RuntimeError);
}

TEST(Taylor, ByHand) {
  rt::MsgBoxRecorder rec;
  {
    SdlgTaylor t;
    Ouvre(t, 15, 200, 0, 2, "T");
    EXPECT_EQ(t.windowTitle().toStdString(), " ARDEL SW - Usure d'outil");
    EXPECT_EQ(T(t.tbK), "-4");
    EXPECT_EQ(T(t.tbT0), "15");
    EXPECT_EQ(T(t.tbVc0), "200");
    EXPECT_FALSE(t.tbT0->isEnabled());
    EXPECT_FALSE(t.imgTaylor->pixmap().isNull());
    Tape(t.tbT1, "30");
    EXPECT_EQ(T(t.tbVc1), "168");
    Tape(t.tbVc1, "168");
    EXPECT_EQ(T(t.tbT1), "30");
    Tape(t.tbK, "3");  // a positive exponent turns negative at once
    EXPECT_EQ(T(t.tbK), "-3");
  }
  SdlgTaylor f;
  Ouvre(f, 15, 200, -7, 2, "F");
  EXPECT_EQ(T(f.tbK), "-2");
  Tape(f.tbT1, "60");
  EXPECT_EQ(T(f.tbVc1), "100");  // 200 · 4^-0.5
  Nature(f, 1);
  EXPECT_EQ(T(f.tbK), "-2.5");
  EXPECT_EQ(T(f.tbVc1), "115");  // 200 · 4^-0.4 = 114.87
  Tape(f.tbVc1, "100");
  EXPECT_EQ(T(f.tbT1), "85");  // 15 · 0.5^-2.5 = 84.85
  Nature(f, 0);
  EXPECT_EQ(T(f.tbK), "");
  EXPECT_EQ(T(f.tbVc1), "");
  EXPECT_EQ(rec.Count(), 0u);
  f.tbOK_Click();
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text, "VALEURS INCORRECTES");
  EXPECT_EQ(rec.Last().title, "ARDEL");
  EXPECT_EQ(rec.Last().Icon(), rt::vbExclamation);
  EXPECT_NE(f.result(), QDialog::Accepted);

  // Opening with both reference values 0: both editable, entering one empties it.
  SdlgTaylor z;
  Ouvre(z, 0, 0, 0, 0, "T");
  EXPECT_TRUE(z.tbT0->isEnabled());
  EXPECT_EQ(T(z.tbT0), "0");
  Entre(z.tbT0);
  EXPECT_EQ(T(z.tbT0), "");
  // A nature beyond the list: the opening reports its step and leaves the list unselected.
  rec.Clear();
  SdlgTaylor n;
  Ouvre(n, 15, 200, 0, 5, "T");
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().text, "Chargement du dialogue Usure Outil\r\n" + rt::ErrorDescription(380));
  EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
  EXPECT_EQ(n.cbNature->currentIndex(), -1);
  EXPECT_EQ(n.ChampActif, 6);
  // No nature (-1): nothing selected, no message, k as it came in.
  rec.Clear();
  SdlgTaylor m;
  Ouvre(m, 15, 200, -3, -1, "T");
  EXPECT_EQ(rec.Count(), 0u);
  EXPECT_EQ(m.cbNature->currentIndex(), -1);
  EXPECT_EQ(m.ChampActif, 0);
  EXPECT_EQ(T(m.tbK), "-3");
  Tape(m.tbT1, "30");
  EXPECT_EQ(T(m.tbVc1), "159");  // 200 · 2^(-1/3) = 158.74
}

// Through the tool dialog: OK brings the wanted point back as the tool's values (N and Vf
// follow); Cancel brings back what went in; closing by the title bar keeps what the dialog
// holds, its exponent for the nature included (only Cancel restores).
TEST(Taylor, RoundTripThroughTheToolDialog) {
  struct Cas {
    const char* quoi;
    int fin;  // 0 OK, 1 Cancel, 2 title bar
    const char *vc, *fb, *t, *k, *nature;
  } cas[] = {{"OK", 0, "168", "1070", " 30", "-4", " 2"},
             {"Cancel", 1, "200", "1273", " 15", " 0", " 2"},
             {"title bar", 2, "200", "1273", " 15", "-4", " 2"}};
  for (const auto& c : cas) {
    rt::MsgBoxRecorder rec;
    corvane::DirInstall = std::string(ARDEL_SOURCE_DIR) + "/data/";
    DlgOutil d;
    d.Form_Load();
    d.TypePhase = "T";
    d.bFamille_Click(7);
    d.ChampActif = 0;
    for (auto [n, v] : {std::pair{"tbDiamPiece", "50"}, {"tbNbDent", "1"}, {"tbFz", "0.2"}, {"tbVc", "200"},
                        {"tbFb", "1273"}, {"tbT", "15"}, {"tbK", "0"}, {"tbNature", "2"}})
      d.Champ(n)->setText(v);
    rt::ScopedModalRunner run([&](QDialog& q) {
      auto& t = dynamic_cast<SdlgTaylor&>(q);
      EXPECT_EQ(T(t.tbK), "-4") << c.quoi;
      Tape(t.tbT1, "30");
      Tape(t.tbVc1, "168");
      if (c.fin == 0) {
        t.tbOK_Click();
      } else if (c.fin == 1) {
        t.tbCancel_Click();
      } else {
        t.show();
        t.close();
      }
      return t.result();
    });
    d.bTaylor_Click();
    EXPECT_TRUE(d.SauterActivation) << c.quoi;
    EXPECT_EQ(d.Champ("tbVc")->text().toStdString(), c.vc) << c.quoi;
    EXPECT_EQ(d.Champ("tbFb")->text().toStdString(), c.fb) << c.quoi;
    EXPECT_EQ(d.Champ("tbT")->text().toStdString(), c.t) << c.quoi;
    EXPECT_EQ(d.Champ("tbK")->text().toStdString(), c.k) << c.quoi;
    EXPECT_EQ(d.Champ("tbNature")->text().toStdString(), c.nature) << c.quoi;
    EXPECT_EQ(d.ChampActif, 0);
    EXPECT_EQ(rec.Count(), 0u) << c.quoi;
  }
}
