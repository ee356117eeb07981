// Printing of the phase list: the blocks of the phases on pages headed "NOMENCLATURE".
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPen>

#include "gui/program/FormProgCN.h"
#include "gui/program/Imprimante.h"
#include "gui/program/ProgCN.h"
#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"

namespace progcn {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Sets the font but not the pen, so the text takes the colour of the painter's current pen. x and
// y are the top-left corner in millimetres.
void Ecrit(QPainter& p, double x, double y, const std::string& t, bool gras, double taille) {
  QFont f("DejaVu Sans");
  f.setPointSizeF(taille);
  f.setBold(gras);
  // The sheet's places were laid out for a narrower face than DejaVu Sans: condensed.
  f.setStretch(QFont::Condensed);
  p.setFont(f);
  TexteMm(p, QRectF(x, y, 400, 40), Qt::AlignLeft | Qt::AlignTop, Q(t));
}

void Trait(QPainter& p, double x1, double y1, double x2, double y2, double largeur) {
  p.setPen(QPen(Qt::black, largeur));
  p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}
}  // namespace

// Draws the fixed part of one page: frame, grid, title block and column heads. The offset is
// applied between save and restore, so the painter comes back unshifted and bPhaseImpr_Click must
// apply the same offset again for the phase blocks.
void DlgProgCN::FondPageNomenclature(QPainter& p, double ox, double oy, int page, int16_t& total) {
  p.save();
  p.translate(ox, oy);
  p.setPen(QPen(Qt::black, 0.5));
  p.setBrush(Qt::NoBrush);
  // Leaves 10 mm on every side of an A4 sheet: 10 + 190 = 200 of 210 mm across, 10 + 277 = 287 of
  // 297 mm down.
  p.drawRect(QRectF(10, 10, 190, 277));
  Trait(p, 10, 36, 200, 36, 0.5);
  // Each row is x1, y1, x2, y2 in millimetres. The row from 185,36 to 200,10 is the slanted stroke
  // between the page number and the page total.
  const double t[][4] = {{82.5, 16.5, 155, 16.5}, {82.5, 23, 155, 23}, {10, 29.5, 155, 29.5}, {82.5, 10, 82.5, 36},
                         {155, 10, 155, 287},     {185, 10, 185, 36},  {185, 36, 200, 10},    {25, 36, 25, 287},
                         {100, 36, 100, 287},     {57, 29.5, 57, 36},  {10, 45, 200, 45}};
  for (const auto& l : t) Trait(p, l[0], l[1], l[2], l[3], 0.35);
  Ecrit(p, 17, 12.7, "NOMENCLATURE", true, 18);
  Ecrit(p, 23.5, 20.5, "DES PHASES", true, 18);
  Ecrit(p, 12, 31.5, "Nom", false, 8);
  Ecrit(p, 59, 31.5, "Date", false, 8);
  Ecrit(p, 21, 31.5, cbOperateur->currentText().toStdString(), true, 8);
  Ecrit(p, 67, 31.5, DateImprimee(), true, 8);
  Ecrit(p, 84, 12, "Ensemble", false, 8);
  Ecrit(p, 84, 18.5, "Pièce", false, 8);
  Ecrit(p, 84, 25, "Matière", false, 8);
  Ecrit(p, 84, 31.5, "Série", false, 8);
  Ecrit(p, 102, 12, tbEnsemble->text().toStdString(), true, 8);
  Ecrit(p, 102, 18.5, tbPiece->text().toStdString(), true, 8);
  // Takes the first component of type 2 that has a material, whatever its phase, because this list
  // covers all the phases.
  for (long i = 1; i <= colComposants.Count(); ++i) {
    auto c = colComposants.Item(i);
    if (c->TypeComposant == 2 && !c->Matiere.empty()) {
      Ecrit(p, 102, 25, c->Matiere, true, 8);
      break;
    }
  }
  Ecrit(p, 102, 31.5, tbSerie->text().toStdString(), true, 8);
  std::string logo = Install("User\\mirel\\logo.bmp");
  if (corvane::FichierExiste(logo, 0) != 1) logo = Install("mirel\\logo.bmp");
  if (corvane::FichierExiste(logo, 0) == 1) {
    QImage img(Q(rt::NativePath(logo).string()));
    if (!img.isNull()) {
      // Natural size: the picture's pixels at 96 per inch.
      p.drawImage(QRectF(158.5, 11.8, img.width() * 25.4 / 96, img.height() * 25.4 / 96), img);
    }
  }
  // The leading space shifts one-digit page numbers towards the place of the second digit.
  Ecrit(p, 186, 13.5, (page < 10 ? " " : "") + corvane::FormatNombre(page), true, 18);
  Ecrit(p, 192, 26, corvane::FormatNombre(total), true, 18);
  Ecrit(p, 11, 38, "Phase", true, 12);
  Ecrit(p, 27, 38, "DESIGNATION", true, 12);
  Ecrit(p, 102, 38, "MACHINE", true, 12);
  Ecrit(p, 157, 38, "OBSERVATIONS", true, 12);
  p.restore();
}

// Prints all phases in three stages: collect a BlocPhase for each phase, let
// MiseEnPageNomenclature spread them over pages, then draw each page as background plus texts and
// lines.
void DlgProgCN::bPhaseImpr_Click() {
  // Declared outside the try block so that the handler at the end can still cancel it.
  TravailImpression job;
  try {
    // Must come before colPhases is read below, so that what it stores for the current phase
    // reaches the printed list.
    if (colPhases.Count() > 0) SauvePhase(static_cast<int>(iPhaseCour));
    if (ImprimanteCourante().empty()) {
      rt::MsgBox("L'imprimante courante n'est pas configurée", rt::vbExclamation, "ABANDON D'IMPRESSION");
      return;
    }
    double ox = 0, oy = 0;
    const std::string cfg = Install("User\\Mirel\\Mirel.cfg");
    if (corvane::FichierExiste(cfg, 0) == 1) {
      rt::TextReader r(rt::NativePath(cfg));
      // The offsets are on the fourth and fifth lines, after a three-character prefix, so three
      // lines are read and dropped first.
      for (int i = 0; i < 3; ++i) r.ReadLine();
      std::string l4 = r.ReadLine(), l5 = r.ReadLine();
      ox = rt::Val(l4.size() > 3 ? l4.substr(3) : "");
      oy = rt::Val(l5.size() > 3 ? l5.substr(3) : "");
    }
    std::vector<BlocPhase> blocs;
    for (long i = 1; i <= colPhases.Count(); ++i) {
      auto ph = colPhases.Item(i);
      BlocPhase b;
      // Phases are numbered in tens by position, padded to three digits: the first gives 010, the
      // ninth 090, the tenth 100.
      b.label = (i < 10 ? "0" : "") + std::to_string(i * 10);
      b.designation = ph->Designation;
      b.comment = ph->Comment;
      b.machine = ph->Machine;
      b.numProg = ph->NumProg;
      // The CN file is printed only if it exists, and without its folder.
      if (!ph->FichCN.empty() && corvane::FichierExiste(ph->FichCN, 0) == 1) b.fichCN = NomSansDossier(ph->FichCN);
      if (doc) {
        for (long e = 1; e <= doc->Entites->Count(); ++e) {
          auto ent = doc->Entites->Item(e);
          if (ent->NumPhase != ph->IDPhase) continue;
          // Type P phases take every operation whose IDEU matches the entity, in document order,
          // and print its name alone. Other types follow the entity's own list of operation ids,
          // keep that order and add NomEU. An id without a matching operation adds nothing.
          if (ph->TypePhase == "P") {
            for (long o = 1; o <= doc->Operations->Count(); ++o)
              if (doc->Operations->Item(o)->IDEU == ent->IDEU) b.operations.push_back(doc->Operations->Item(o)->NomOper);
          } else {
            for (long k = 1; k <= ent->colIDOper->Count(); ++k) {
              long id = ent->colIDOper->Item(k);
              for (long o = 1; o <= doc->Operations->Count(); ++o) {
                auto op = doc->Operations->Item(o);
                if (op->IDOper == id) {
                  b.operations.push_back(op->NomOper + " " + op->NomEU);
                  break;
                }
              }
            }
          }
        }
      }
      blocs.push_back(std::move(b));
    }
    // The whole layout is done before the job opens, because each page's heading needs the total
    // number of pages.
    auto pages = MiseEnPageNomenclature(blocs);
    int16_t total = static_cast<int16_t>(pages.size());
    if (!job.Begin()) rt::Raise(rt::errPathFileAccess, "L'imprimante ne peut pas être ouverte");
    for (size_t k = 0; k < pages.size(); ++k) {
      // Begin already provides the first page, so a new one is asked for only from the second on.
      if (k > 0) job.NewPage();
      try {
        FondPageNomenclature(job.Painter(), ox, oy, static_cast<int>(k + 1), total);
      } catch (const rt::RuntimeError& e) {
        // The frame's failure drops the job so far; the phase blocks go on as a new job.
        job.Cancel();
        rt::ErrorBox("Impression du fond de page de la nomenclature des phases", e.Description);
        if (!job.Begin()) rt::Raise(rt::errPathFileAccess, "L'imprimante ne peut pas être ouverte");
      }
      // Fetched after the background step, not before, since a failure there cancels the job and
      // begins another.
      QPainter& q = job.Painter();
      q.save();
      q.translate(ox, oy);
      for (const auto& t : pages[k].textes) Ecrit(q, t.x, t.y, t.texte, t.gras, t.taille);
      // The lines are drawn after the page's texts, with the same offset as the background so that
      // both line up.
      for (const auto& l : pages[k].traits) Trait(q, l.x1, l.y1, l.x2, l.y2, l.largeur);
      q.restore();
    }
    job.End();
  } catch (const std::exception& e) {
    job.Cancel();
    // Runtime errors carry their text in Description; for other standard exceptions what() is
    // shown.
    auto* r = dynamic_cast<const rt::RuntimeError*>(&e);
    rt::ErrorBox("Impression de la nomenclature des phases", r ? r->Description : e.what());
  }
}

}  // namespace progcn
