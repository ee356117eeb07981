// The turning control's pictures and thread tables: the operation picture and the layout of
// the eight fields, the thread table of a side and its pitches, the thread list, and the
// turning-tool picture from the outside picture classes.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <algorithm>
#include <cmath>

#include "controls/OperTournage.h"
#include "controls/TourneLayout.h"
#include "controls/VekUtil.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "runtime/linestream.h"
#include "runtime/textfile.h"
#include "util/ImagesTour.h"

namespace vek {

void OperTournage::DessineOperation() {
  Piege(kTitreArdel, EtapeEtDescription("Affichage opération TOURNAGE"), [&] {
    EtatDessin e;
    e.NumOp = NumOp;
    e.Profil = Profil_;
    e.Variante = Variante_;
    e.premier = PremierSens();
    e.second = SecondSens();
    e.sensFilet = tbSensFilet->text().toStdString();
    e.listeFilets = !lPasFilet->isHidden();
    e.topOutil = topOutil_;
    const MiseEnPage m = MiseEnPageTournage(e);

    if (m.passes) {
      tPasses->show();
      Place(tPasses, m.passLeft, m.passTop);
      tbPara_Change(2);
    }
    if (m.definie) DeplaceOutils(m.outilLeft, m.outilTop);

    picOper->setProperty("image", QString::fromStdString(m.cle));
    picOper->clear();
    if (NomSur(m.cle)) {
      for (const char* ext : {".jpg", ".bmp"}) {
        const auto path = rt::NativePath(chbmp + m.cle + ext);
        QPixmap p;
        if (rt::FileExists(path) && p.load(QString::fromStdString(path.string()))) {
          picOper->setPixmap(p);
          picOper->setProperty("fichier", QString::fromStdString(path.string()));
          break;
        }
      }
    }
    if (!m.definie) rt::Raise(rt::errSubscript);
    for (int i = 0; i < 8; ++i) {
      Place(tbPara[i], m.champs[i].left, m.champs[i].top);
      tbPara[i]->setHidden(!m.champs[i].visible);
    }
  });
  MajLegende();
}

void LitTableFilets(const std::filesystem::path& fichier, const std::string& nom,
                    const std::function<void(classFilet&&)>& lu) {
  rt::LineStream f(fichier, nom);
  std::string l;
  bool titre = false;
  while (!titre && f.Next(l)) titre = l.empty() || l[0] != ';';
  // Comments alone make a table without threads; only a file without a line is damaged.
  if (f.Line() == 0) f.Fail("fichier vide", 1);
  while (f.Next(l)) {
    classFilet t;
    t.nom = l;
    if (l.find_first_not_of(" \t") == std::string::npos) f.Fail("nom de filet vide");
    const auto valeur = [&](const char* quoi) {
      if (!f.Next(l)) f.Fail("filet " + t.nom + " incomplet (" + quoi + " absent)", f.Line() + 1);
      double v = 0;
      if (!rt::ParseNumber(l, v) || !std::isfinite(v)) f.Fail(std::string(quoi) + " du filet " + t.nom + " illisible (" + l + ")");
      return v;
    };
    const auto positif = [&](double v, const char* quoi, bool nul) {
      if (v < 0 || (!nul && v == 0))
        f.Fail(std::string(quoi) + " du filet " + t.nom + " hors limites (" + l + ")");
      return v;
    };
    t.Pas = positif(valeur("pas"), "pas", false);
    t.Profondeur = positif(valeur("profondeur"), "profondeur", false);
    const double n = valeur("nombre de passes");
    if (n < 0.5 || n > 32767) f.Fail("nombre de passes du filet " + t.nom + " hors limites (" + l + ")");
    t.NbPasses = rt::CInt(n);
    t.DerPasse = positif(valeur("dernière passe"), "dernière passe", true);
    t.Dmin = positif(valeur("diamètre mini"), "diamètre mini", true);
    t.Dmax = valeur("diamètre maxi");
    if (t.Dmax < t.Dmin) f.Fail("diamètre maxi du filet " + t.nom + " inférieur au diamètre mini (" + l + ")");
    const std::string lisible = t.nom;
    lu(std::move(t));
    if (!f.Next(l)) f.Fail("filet " + lisible + " incomplet (séparateur absent)", f.Line() + 1);
  }
}

std::vector<classFilet> LitTableFilets(const std::filesystem::path& fichier, const std::string& nom) {
  std::vector<classFilet> filets;
  LitTableFilets(fichier, nom, [&](classFilet&& t) { filets.push_back(std::move(t)); });
  return filets;
}

void OperTournage::ChargeFilets(const std::string& side, double pas, double prof, double garde) {
  colFilets_.Clear();
  lPasFilet->clear();
  const double D = Nombre(tDiamBrut->text());
  const double k = FacteurFilet(TypeFilet_);
  const std::string s = side == "I" ? "I" : "E";
  const std::string chemin = DirSld + "user\\Filet_" + s + ".dat";
  const auto path = rt::NativePath(chemin);
  if (!rt::FileExists(path)) {
    rt::MsgBox("Fichier " + chemin + " non trouvé", rt::vbOKOnly, "VEK_Roza");
    return;
  }
  Piege(kTitreArdel, EtapeEtDescription("Lecture du fichier FILET_" + s + ".DAT"), [&] {
    cbPas->clear();
    // A damaged table keeps the threads read before the damage, which the message names.
    LitTableFilets(path, chemin, [&](classFilet&& lu) {
      auto filet = std::make_shared<classFilet>(std::move(lu));
      colFilets_.Add(filet);
      if (!TypeFilet_.empty() && !filet->nom.empty() && filet->nom[0] == TypeFilet_[0]) {
        const double d = s == "E" ? D : DiametreFilete(D, k, filet->Pas);
        if (filet->Dmin <= d && d < filet->Dmax) cbPas->addItem(Texte(filet->Pas));
      }
    });
    if (pas < 0.0000001) {
      const int last = cbPas->count() - 1;
      if (last >= 0) {
        if (cbPas->currentIndex() == last) cbPas_Click();
        else cbPas->setCurrentIndex(last);
      }
    } else {
      cbPas->setEditText(Texte(pas));
      if (garde == 0) tbPara[2]->setText(Texte(prof));
    }
  });
}

void OperTournage::lPasFilet_Click() {
  if (EnChargement_) return;
  Piege(kTitreArdel, EtapeEtDescription("Sélection d'un filet"), [&] {
    long n = 0;
    for (long i = 1; i <= colFilets_.Count() && n == 0; ++i)
      if (colFilets_.Item(i)->nom.rfind(TypeFilet_, 0) == 0) n = i;
    if (n == 0) rt::Raise(rt::errSubscript);
    const auto& f = colFilets_.Item(n + lPasFilet->currentRow());
    cbPas->setEditText(Texte(f->Pas));
    tbPara[2]->setText(Texte(f->Profondeur));
    tbPara[3]->setText(Texte(f->DerPasse));
    tbNbPasseFilet->setText(Texte(f->NbPasses));
  });
}

void OperTournage::ImageOutil(const std::string& outil) {
  Piege(kTitreRoza, EtapeEtDescription("Initialisation image outil"), [&] {
    if (outil.size() < 7) {
      picOutilTE->hide();
      picOutilTI->hide();
      return;
    }
    double v = 0;
    if (!rt::ParseNumber(outil.substr(0, 2), v)) rt::Raise(rt::errTypeMismatch);
    const int n = rt::CInt(v);
    auto classe = CreeImagesTour(n == 50 ? "ImagesTour50" : n == 55 ? "ImagesTour55" : "ImagesTourAutres");
    std::string code = outil;
    const auto octets = classe->ChargeImage(code);
    QPixmap p;
    const bool image = octets && p.loadFromData(reinterpret_cast<const uchar*>(octets->data()),
                                                static_cast<uint>(octets->size()));
    static const int exterieurs[] = {10, 11, 12, 13, 20, 21, 22, 23, 30, 32, 40, 41, 42, 43, 50, 52};
    const bool ext = std::find(std::begin(exterieurs), std::end(exterieurs), n) != std::end(exterieurs);
    QLabel* montre = ext ? picOutilTE : picOutilTI;
    QLabel* cache = ext ? picOutilTI : picOutilTE;
    cache->clear();
    cache->setProperty("image", QString());
    cache->hide();
    montre->show();
    if (image) {
      montre->setPixmap(p);
      montre->setProperty("image", QString::fromStdString(outil));
    } else {
      montre->clear();
      montre->setProperty("image", QString());
    }
  });
}

}  // namespace vek
