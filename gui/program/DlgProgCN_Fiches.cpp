// The tool-sheet preview of the phase dialog: the machining-time file and the four tool panels.
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "gui/program/FicheImpression.h"
#include "gui/program/FicheOutil.h"
#include "gui/program/Imprimante.h"
#include "gui/program/FormProgCN.h"
#include "gui/program/ProgCN.h"
#include "corvaneutil/CorvaneUtil.h"
#include "corvaneutil/ImageOutil.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"

namespace progcn {

namespace {
// Converts UTF-8 std::string to QString. S below is the inverse, so widget texts can go through
// the runtime helpers and back.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// The panel's controls: name, fixed caption, left, top, width, height (twips); frames are shapes.
struct ControlePanneau {
  // Base of the Qt object name. ConstruitPanneauxOutils appends "_" and the panel index to it, and
  // ChampOutil finds the control by that full name.
  const char* nom;
  const char* texte;
  int l, t, w, h;
  bool cadre;
};
// The frames come first on purpose: sibling widgets created later stack above earlier ones, so the
// labels stay readable over the boxes. The last four entries sit at 0,0 because
// AfficheDimensionsOutil moves them for each tool.
constexpr ControlePanneau kPanneau[] = {
    {"shpNout", "", 3600, 45, 975, 795, true},
    {"shpNcor1", "", 3600, 930, 975, 795, true},
    {"shpNcor2", "", 3600, 1815, 975, 795, true},
    {"shpCC", "", 4650, 45, 1515, 2565, true},
    {"tFOout0", "Outil", 0, 0, 1095, 255, false},
    {"tFOout1", "", 0, 240, 3495, 495, false},
    {"tFOout2", "", 0, 720, 3495, 495, false},
    {"tFOatt0", "Attachement - Adaptateur", 0, 1320, 3015, 255, false},
    {"tFOatt1", "", 0, 1560, 3495, 255, false},
    {"tFOatt2", "", 0, 1800, 3495, 255, false},
    {"tFOatt3", "", 0, 2040, 3495, 255, false},
    {"tFOatt4", "", 0, 2280, 3495, 255, false},
    {"tNout", "", 3840, 240, 555, 435, false},
    {"tcor1", "correcteur 1", 3660, 960, 855, 255, false},
    {"tNcor1", "", 3840, 1200, 555, 435, false},
    {"tcor2", "correcteur 2", 3660, 1830, 855, 255, false},
    {"tNcor2", "", 3840, 2070, 555, 435, false},
    {"lbVc", "Vc", 4800, 120, 495, 255, false},
    {"tVc", "", 5400, 120, 735, 255, false},
    {"lbN", "N", 4800, 360, 495, 255, false},
    {"tN", "", 5400, 360, 735, 255, false},
    {"lbfz", "fz", 4800, 600, 615, 255, false},
    {"tFz", "", 5400, 600, 735, 255, false},
    {"lbVf", "Vf", 4800, 840, 375, 255, false},
    {"tVf", "", 5400, 840, 735, 255, false},
    {"lbSens", "rotation", 4710, 1320, 735, 255, false},
    {"tSens", "", 5400, 1320, 735, 255, false},
    {"lbLub", "lubrif.", 4710, 1560, 615, 255, false},
    {"tLub", "", 5400, 1560, 735, 255, false},
    {"lbTi", "t impro", 4710, 2040, 615, 255, false},
    {"tTi", "", 5400, 2040, 735, 255, false},
    {"lbTc", "tcoupe", 4710, 2280, 615, 255, false},
    {"tTc", "", 5400, 2280, 735, 255, false},
    {"imgOut", "", 6480, 0, 2400, 2400, false},
    {"tJaugeX", "", 0, 0, 735, 255, false},
    {"tJaugeZ", "", 0, 0, 735, 255, false},
    {"tDiam", "", 0, 0, 735, 255, false},
    {"tLongUtil", "", 0, 0, 735, 255, false},
};

// Drops the decimals without rounding: 1249.8 is shown as 1249.
std::string Entier(double v) { return corvane::FormatNombre(std::trunc(v)); }
}  // namespace

// Builds the same set of controls in each of the four picOut panels from kPanneau. The panels own
// the widgets as Qt parents, so nothing here deletes them. AffichePageOutil fills the labels later
// through ChampOutil, and so depends on this having run.
void DlgProgCN::ConstruitPanneauxOutils() {
  for (int i = 0; i < 4; ++i) {
    QFont petite = picOut[i]->font();
    petite.setPointSize(7);
    picOut[i]->setFont(petite);
    for (const auto& c : kPanneau) {
      QWidget* w;
      if (c.cadre) {
        auto* f = new QFrame(picOut[i]);
        f->setFrameShape(QFrame::Box);
        w = f;
      } else {
        auto* l = new QLabel(QString::fromUtf8(c.texte), picOut[i]);
        // The tool number and the two corrector values (tNout, tNcor1, tNcor2) are set in bold 12
        // point. The prefix test is case-sensitive, so the captions tcor1 and tcor2 keep the small
        // font.
        if (std::string(c.nom) == "tNout" || std::string(c.nom).rfind("tNcor", 0) == 0) {
          QFont f = l->font();
          f.setBold(true);
          f.setPointSize(12);
          l->setFont(f);
        }
        w = l;
      }
      // For example, tVc in the third panel is named "tVc_2".
      w->setObjectName(Q(std::string(c.nom) + "_" + std::to_string(i)));
      w->setGeometry(Twips(c.l), Twips(c.t), Twips(c.w), Twips(c.h));
    }
    // Hiding the panel hides its children with it. A child hidden on its own stays hidden when the
    // panel is shown again, which is why AffichePageOutil sets visibility both ways for each tool.
    picOut[i]->hide();
  }
}

// Returns null when no QLabel has that name, and callers use the result unchecked, so a name
// passed here must match a non-frame entry of kPanneau exactly. The frames are plain QFrame
// objects and cannot be found this way.
QLabel* DlgProgCN::ChampOutil(const char* nom, int panneau) const {
  return picOut[panneau]->findChild<QLabel*>(Q(std::string(nom) + "_" + std::to_string(panneau)));
}

// Loads the times that AffichePageOutil shows, from the file whose name NomFichierTemps derives
// from the CN file name. It does not refresh the panels itself.
void DlgProgCN::LitFichierTemps() {
  std::string f;
  try {
    // Cleared before the early returns, so that an empty file name or an absent time file leaves
    // no times of an earlier program behind.
    colTemps.clear();
    f = S(tbFichCN->text());
    if (f.empty()) return;
    f = NomFichierTemps(f);
    // A read-only or hidden time file becomes a plain one.
    if (corvane::FichierExiste(f, 1) != 1) return;
    std::vector<std::string> lignes;
    rt::TextReader r(rt::NativePath(f));
    while (!r.AtEndOfStream()) lignes.push_back(r.ReadLine());
    r.Close();
    const long phase = rt::CLng(rt::Val(S(tbIDPhase->text())));
    // The times are analysed against the tool order that the panels also use. Both must come from
    // OrdreOutilsFiche with the same phase, or times would appear under the wrong tool. Without a
    // document the order is empty.
    const auto ordre = doc ? OrdreOutilsFiche(*doc, phase) : std::vector<OutilFiche>{};
    auto l = AnalyseTemps(lignes, ordre);
    // Holds two entries per tool, cutting time then the other time: the first tool has entries 0
    // and 1, the second 2 and 3.
    colTemps = l.colTemps;
    tbTc->setText(Q(l.tc));
    tbTi->setText(Q(l.ti));
    if (!l.erreur.empty())
      rt::ErrorBox("Lecture du fichier temps", "Fichier temps incorrect : " + f + ", " + l.erreur);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Lecture du fichier temps", e.Description);
  }
}

// Puts the four dimension labels where the tool's drawing needs them and loads that drawing. The
// label texts are set by AffichePageOutil. Runtime errors are reported here and not passed on, so
// a failed drawing does not stop the remaining panels from being filled.
void DlgProgCN::AfficheDimensionsOutil(const std::string& famille, const std::string& sousFamille,
                                       const std::string& typePlaquette, int codeTour, int panneau) {
  try {
    const auto p = PlacementDimensions(famille, sousFamille, codeTour);
    auto place = [&](const char* nom, const PlaceEtiquette& e) {
      QLabel* l = ChampOutil(nom, panneau);
      // A label that is not wanted keeps its old position, since it is hidden just below.
      if (e.visible) l->move(Twips(e.left), Twips(e.top));
      l->setVisible(e.visible);
    };
    place("tJaugeX", p.jaugeX);
    place("tJaugeZ", p.jaugeZ);
    place("tDiam", p.diam);
    place("tLongUtil", p.longUtil);
    SetImage(ChampOutil("imgOut", panneau),
             corvane::ImageDimensionsOutil(corvane::DirInstall, famille, sousFamille, typePlaquette, codeTour));
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Affichage de l'outil", e.Description);
  }
}

// Shows up to four tools of the current phase; pages count from 1. Page 0 empties the preview, a
// page past the end only beeps, and PageOutil follows the page really displayed.
void DlgProgCN::AffichePageOutil(int page) {
  try {
    std::vector<OutilFiche> ordre;
    const long phase = rt::CLng(rt::Val(S(tbIDPhase->text())));
    // For page 0 the order stays empty, which leads to the branch that hides all panels.
    if (page > 0) {
      // Stays 0 when there is no document or the phase has no tool with a positive order. The
      // return that follows is therefore also what protects the dereference of doc.
      long rangMax = 0;
      if (doc)
        for (long i = 1; i <= doc->Outils->Count(); ++i)
          if (doc->Outils->Item(i)->NumPhase == phase) rangMax = std::max<long>(rangMax, doc->Outils->Item(i)->NumOrdre);
      if (rangMax == 0) return;
      ordre = OrdreOutilsFiche(*doc, phase);
    }
    const int n = static_cast<int>(ordre.size());
    if (n == 0 || page == 0) {
      for (auto* p : picOut) p->hide();
      PageOutil = 0;
      tPage->setText("Page 0/0");
      bTpsImprime->setEnabled(false);
      PicFichOut->setEnabled(false);
      return;
    }
    // A page exists if its first tool does: page 2 starts at tool 5, so with 4 tools 4 < 5 and the
    // current page stays.
    if (n < 4 * page - 3) {
      Bip();
      return;
    }
    PicFichOut->setEnabled(true);
    bTpsImprime->setEnabled(true);
    for (int i = 0; i < 4; ++i) {
      // Rank of the tool counted from 1 over all pages: the second panel of page 2 shows tool 6.
      // With 6 tools, the last two panels of that page are hidden.
      const int k = 4 * (page - 1) + i + 1;
      if (k > n) {
        picOut[i]->hide();
        continue;
      }
      picOut[i]->show();
      const ModeleOutil& o = *ordre[k - 1].outil;
      auto met = [&](const char* nom, const std::string& t) { ChampOutil(nom, i)->setText(Q(t)); };
      met("tFOout1", o.Designation);
      met("tFOout2", o.Reference);
      met("tFOatt1", o.Attachement);
      met("tFOatt2", o.Adaptateur1);
      met("tFOatt3", o.Adaptateur2);
      met("tFOatt4", o.Tirette);
      met("tNout", "T" + corvane::FormatNombre(o.NumOutil));
      met("tNcor1", "D" + corvane::FormatNombre(o.Cor1));
      // A second corrector below 1 counts as none: its frame, caption and value all disappear
      // together.
      const bool cor2 = o.Cor2 >= 1;
      met("tNcor2", cor2 ? "D" + corvane::FormatNombre(o.Cor2) : "");
      // Looked up as a QFrame because ChampOutil finds labels only.
      picOut[i]->findChild<QFrame*>(Q("shpNcor2_" + std::to_string(i)))->setVisible(cor2);
      ChampOutil("tcor2", i)->setVisible(cor2);
      met("tVc", Entier(o.Vc));
      met("tN", Entier(o.Fb));
      met("tVf", Entier(o.Vf));
      met("tFz", corvane::FormatNombre(o.Fz));
      // N and Vf are shown only when VcConstante is 0. Their texts are filled in either case; only
      // the visibility changes.
      const bool nConstante = o.VcConstante == 0;
      for (const char* nom : {"tN", "lbN", "tVf", "lbVf"}) ChampOutil(nom, i)->setVisible(nConstante);
      met("lbfz", o.FamilOutil == "FP" || o.FamilOutil == "FM" ? "fz" : "f");
      met("tSens", o.SensRot == 1 ? "trigo" : o.SensRot == -1 ? "horaire" : "");
      met("tLub", std::to_string(o.Arrosage));
      // A tool without times shows none, never the previous tool's.
      const bool temps = static_cast<int>(colTemps.size()) >= 2 * k;
      met("tTc", temps ? colTemps[2 * k - 2] : "");
      met("tTi", temps ? colTemps[2 * k - 1] : "");
      // Places the labels first; the values written below go into them whether they are visible or
      // not.
      AfficheDimensionsOutil(o.FamilOutil, o.SousFamilOutil, o.TypePlaquette, o.CodeTour, i);
      met("tJaugeX", corvane::FormatNombre(o.JaugeX));
      met("tJaugeZ", corvane::FormatNombre(o.JaugeZ));
      met("tDiam", corvane::FormatNombre(o.Diametre));
      QLabel* lu = ChampOutil("tLongUtil", i);
      // The same label serves two measures. A non-zero CodeTour below 50 shows the insert
      // dimension, other codes the useful length, and the tooltip tells which one it is.
      if (o.CodeTour != 0 && o.CodeTour < 50) {
        lu->setText(Q(corvane::FormatNombre(o.DimPlaquette)));
        lu->setToolTip("Dimension de plaquette");
      } else {
        lu->setText(Q(corvane::FormatNombre(o.LongUtil)));
        lu->setToolTip("Longueur utile");
      }
    }
    // Set only once the panels are filled, so a runtime error caught below leaves the former page
    // number in place.
    PageOutil = static_cast<int16_t>(page);
    // Rounds the page count up: 4 tools give 1 page, 5 give 2.
    tPage->setText(Q("Page " + std::to_string(page) + "/" + std::to_string((n + 3) / 4)));
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Affichage page outil", e.Description);
  }
}

namespace {
// The printed sheet on the current printer's painter (millimetres). An abandoned job is
// discarded; the next drawing starts a new job on the same printer.
class SurfacePeintre : public SurfacePages {
public:
  explicit SurfacePeintre(TravailImpression& t) : t_(t) {}
  void Police(double points, bool gras) override {
    QFont f("DejaVu Sans");
    f.setPointSizeF(points);
    f.setBold(gras);
    // The sheet's places were laid out for a narrower face than DejaVu Sans: condensed.
    f.setStretch(QFont::Condensed);
    // Kept because a font set on a painter does not carry over to the painter state of a new job;
    // P() sets it again after an abandon.
    police_ = f;
    P().setFont(f);
  }
  void Texte(double x, double y, const std::string& t) override {
    QPainter& p = P();
    p.setPen(QPen(Qt::black, 0));
    TexteMm(p, QRectF(x, y, 400, 40), Qt::AlignLeft | Qt::AlignTop, Q(t));
  }
  double Largeur(const std::string& t) override {
    QPainter& p = P();
    // The advance comes in device pixels and is turned into millimetres. At 600 dpi there are
    // 23.62 pixels per mm, so 236.2 pixels give 10 mm.
    return QFontMetricsF(p.font(), p.device()).horizontalAdvance(Q(t)) / (p.device()->logicalDpiX() / 25.4);
  }
  void Ligne(double x1, double y1, double x2, double y2, double plume) override {
    QPainter& p = P();
    p.setPen(QPen(Qt::black, plume));
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
  }
  void Rectangle(double x1, double y1, double x2, double y2, double plume) override {
    QPainter& p = P();
    p.setPen(QPen(Qt::black, plume));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)));
  }
  void Image(double x, double y, const std::string& fichier) override {
    QImage img(Q(rt::NativePath(fichier).string()));
    // An image that cannot be loaded is left out and the sheet goes on without it.
    if (img.isNull()) return;
    // its own size from its resolution, 96 dpi when it has none
    const double dpmX = img.dotsPerMeterX() > 0 ? img.dotsPerMeterX() : 96 / 0.0254;
    const double dpmY = img.dotsPerMeterY() > 0 ? img.dotsPerMeterY() : 96 / 0.0254;
    // Pixels over dots per metre give metres, hence the factor 1000. At 96 dpi, 300 pixels make
    // about 79.4 mm.
    P().drawImage(QRectF(x, y, img.width() / dpmX * 1000.0, img.height() / dpmY * 1000.0), img);
  }
  void NouvellePage() override {
    // A page after an abandon opens the new job instead.
    if (abandonne_) return;
    if (!t_.NewPage()) rt::Raise(rt::errPathFileAccess);
  }
  void AbandonneTravail() override {
    t_.Cancel();
    abandonne_ = true;
  }

private:
  // The drawing methods must reach the painter through here, since this is where a job is reopened
  // after AbandonneTravail. The flag is lowered only after Begin succeeds, so a failed reopening
  // is tried again on the next call.
  QPainter& P() {
    if (abandonne_) {
      if (!t_.Begin()) rt::Raise(rt::errPathFileAccess);
      abandonne_ = false;
      t_.Painter().setFont(police_);
    }
    return t_.Painter();
  }
  // Belongs to the caller, which must keep it alive longer than this object and end the job
  // itself.
  TravailImpression& t_;
  QFont police_;
  bool abandonne_ = false;
};
}  // namespace

// Prints the sheets of all the phase's tools, not just the page on screen. The data is gathered
// first and the job opened last, so an earlier failure leaves no job begun.
void DlgProgCN::bTpsImprime_Click() {
  // Step reached so far; the error message at the end quotes it to locate the failure.
  int etape = 0;
  try {
    if (ImprimanteCourante().empty()) {
      rt::MsgBox("L'imprimante courante n'est pas configurée", rt::vbExclamation, "ABANDON D'IMPRESSION");
      return;
    }
    etape = 1;
    const long phase = rt::CLng(rt::Val(S(tbIDPhase->text())));
    long rangMax = 0;
    if (doc)
      for (long i = 1; i <= doc->Outils->Count(); ++i)
        if (doc->Outils->Item(i)->NumPhase == phase) rangMax = std::max<long>(rangMax, doc->Outils->Item(i)->NumOrdre);
    if (rangMax <= 0) {
      rt::MsgBox("Aucune fiche outil à imprimer", rt::vbExclamation, "ARDEL");
      return;
    }
    etape = 2;
    const auto ordre = OrdreOutilsFiche(*doc, phase);
    etape = 4;
    // Print offsets, which stay at zero when there is no configuration file.
    double x0 = 0, y0 = 0;
    const std::string cfg = Install("User\\Mirel\\Mirel.cfg");
    if (corvane::FichierExiste(cfg, 0) == 1) {
      std::vector<std::string> l;
      rt::TextReader r(rt::NativePath(cfg));
      while (!r.AtEndOfStream()) l.push_back(r.ReadLine());
      DecalagesImpression(l, x0, y0);
    }
    etape = 5;
    std::vector<std::string> temps;
    const std::string nc = S(tbFichCN->text());
    if (!nc.empty()) {
      const std::string f = NomFichierTemps(nc);
      etape = 6;
      if (corvane::FichierExiste(f, 1) == 1) {
        std::vector<std::string> l;
        rt::TextReader r(rt::NativePath(f));
        while (!r.AtEndOfStream()) l.push_back(r.ReadLine());
        // Reads the time file afresh into a local list instead of using colTemps, so the preview's
        // times are neither relied on nor changed.
        auto lecture = AnalyseTemps(l, ordre);  // a malformed file: no times
        temps = lecture.colTemps;
      }
    }
    etape = 7;
    std::vector<OutilImprime> outils;
    for (size_t k = 0; k < ordre.size(); ++k) {
      // Holds a raw pointer to the tool, so ordre must stay alive until the printing is over.
      OutilImprime o{ordre[k].outil.get(), "", ""};
      // Here k counts from 0, unlike in AffichePageOutil: the second tool has k = 1, needs 4
      // entries and takes 2 and 3. Tools without both times print blanks.
      if (temps.size() >= 2 * k + 2) {
        o.tc = temps[2 * k];
        o.ti = temps[2 * k + 1];
      }
      outils.push_back(o);
    }
    EnteteFiche e;
    // currentRow is -1 without a selection, which gives position 0.
    e.positionPhase = lbPhases->currentRow() + 1;
    e.designation = S(tbDesignPhase->text());
    e.machine = lbMachine->currentItem() ? S(lbMachine->currentItem()->text()) : "";
    e.ensemble = S(tbEnsemble->text());
    e.piece = S(tbPiece->text());
    // The material is that of the phase's first component of type 2, and stays blank if there is
    // none.
    for (long i = 1; i <= doc->Composants->Count(); ++i) {
      const auto& c = doc->Composants->Item(i);
      if (c->NumPhase == phase && c->TypeComposant == 2) {
        e.matiere = c->Matiere;
        break;
      }
    }
    e.serie = S(tbSerie->text());
    e.numProg = S(tbNumProg->text());
    e.fichierCN = NomSansDossier(nc);
    e.operateur = S(cbOperateur->currentText());
    e.date = DateImprimee();
    // The user's logo wins; the installed one is looked for only while no logo has been found.
    for (const char* logo : {"User\\mirel\\logo.bmp", "mirel\\logo.bmp"})
      if (e.logo.empty() && corvane::FichierExiste(Install(logo), 0) == 1) e.logo = Install(logo);
    TravailImpression t;
    if (!t.Begin()) rt::Raise(rt::errPathFileAccess);
    try {
      SurfacePeintre s(t);
      ImprimeFichesOutils(s, x0, y0, outils, S(tbTypePhase->text()) == "T", e, corvane::DirInstall, etape);
    } catch (...) {
      t.Cancel();
      throw;
    }
    t.End();
  } catch (const rt::RuntimeError& e) {
    rt::MsgBox("Impression de la fiche outil - erreur=" + std::to_string(etape) + "\r\n" + e.Description,
               rt::vbCritical, "ERREUR ARDEL");
  }
}

}  // namespace progcn
