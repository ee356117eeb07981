/*
 * Carries the shared helpers of the controls: text to and from numbers, placement in twips, marks
 * and legend columns, named icons, installed pictures and the error trap. Nothing is kept in
 * variables of its own. What a widget shows and where it was put travels on the widget as dynamic
 * properties, so the readers here return what the setters last stored. PlaceMarque works from
 * current geometries, so the boxes and captions around a mark have to be in place before it is
 * called.
 */
#include "controls/VekUtil.h"

#include <algorithm>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QFontMetrics>
#include <QStringList>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVariant>
#include <QWidget>

#include "corvaneutil/CorvaneUtil.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"

namespace vek {

std::string FormatNombre(double x) { return corvane::FormatNombre(x); }
QString Texte(double x) { return QString::fromStdString(corvane::FormatNombre(x)); }
double Nombre(const QString& text) { return rt::Val(text.toStdString()); }

namespace {
constexpr int kTwipsPerPixel = 15;
// A property that was never set reads as -1, so a widget that did not go through Place can be told
// from one placed at 0.
int Prop(const QWidget* w, const char* name) {
  const QVariant v = w->property(name);
  return v.isValid() ? v.toInt() : -1;
}
}  // namespace

// A negative width or height keeps the widget's current pixel size and leaves the matching
// property as it was. Pixels come from an integer division, so 100 twips give 6 pixels, while the
// property still holds 100 and reads back exactly.
void Place(QWidget* w, int left, int top, int width, int height) {
  w->setProperty("twipsLeft", left);
  w->setProperty("twipsTop", top);
  if (width >= 0) w->setProperty("twipsWidth", width);
  if (height >= 0) w->setProperty("twipsHeight", height);
  const int pw = width >= 0 ? width / kTwipsPerPixel : w->width();
  const int ph = height >= 0 ? height / kTwipsPerPixel : w->height();
  w->setGeometry(left / kTwipsPerPixel, top / kTwipsPerPixel, pw, ph);
}
int TwipsLeft(const QWidget* w) { return Prop(w, "twipsLeft"); }
int TwipsTop(const QWidget* w) { return Prop(w, "twipsTop"); }
int TwipsWidth(const QWidget* w) { return Prop(w, "twipsWidth"); }
int TwipsHeight(const QWidget* w) { return Prop(w, "twipsHeight"); }

QLabel* NouvelleMarque(QWidget* parent, const QString& name, const QString& code) {
  auto* m = new QLabel(code, parent);
  m->setObjectName(name);
  m->setAlignment(Qt::AlignCenter);
  QFont f = m->font();
  f.setPointSizeF(7.5);
  f.setBold(true);
  m->setFont(f);
  // The callouts' red, as the pictures draw them, on white so it reads over a picture's edge.
  m->setStyleSheet("QLabel { color: rgb(200,40,40); background: white; border: 1px solid rgb(200,40,40); }");
  // Measured with the bold font just set, plus 6 pixels for the border and a margin: a code 10
  // pixels wide gives a mark of 16 by 15.
  m->resize(QFontMetrics(f).horizontalAdvance(code) + 6, 15);
  m->hide();
  return m;
}

// Works in the coordinates of the box's parent, so the mark must be a child of that same page.
void PlaceMarque(QLabel* marque, const QWidget* boite) {
  const QRect b = boite->geometry();
  const QWidget* page = boite->parentWidget();
  const bool aDroite = page && b.center().x() < page->width() / 2;
  const int y = b.top() + (b.height() - marque->height()) / 2;
  // QRect::right() is the last pixel inside the box, hence the + 1 to start just outside it.
  const QPoint droite(b.right() + 1, y), gauche(b.left() - marque->width() - 1, y);
  // On the side towards the middle, unless a button, a box or a caption of the page stands there.
  const auto occupe = [&](QPoint p) {
    if (!page) return false;
    const QRect r(p, marque->size());
    for (const QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // isHidden() is true only for a widget hidden explicitly, so neighbours count even while the
      // page itself is not on screen yet.
      if (w == marque || w == boite || w->isHidden()) continue;
      const auto* l = qobject_cast<const QLabel*>(w);
      const bool obstacle = qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
                            qobject_cast<const QComboBox*>(w) || (l && l->pixmap().isNull() && !l->text().isEmpty());
      if (obstacle && w->geometry().intersects(r)) return true;
    }
    return false;
  };
  QPoint ou = aDroite ? droite : gauche;
  // Changes side only when the preferred one is taken and the other is free; with both taken the
  // mark stays towards the middle.
  if (occupe(ou) && !occupe(aDroite ? gauche : droite)) ou = aDroite ? gauche : droite;
  marque->move(ou);
  marque->raise();
}

void RemplitLegende(QLabel* const* colonnes, int n, const std::vector<QString>& lignes) {
  // Rounded up, so 7 lines in 3 columns fill as 3, 3 and 1. The caller must pass at least one
  // column, as n divides here.
  const int parColonne = static_cast<int>((lignes.size() + static_cast<size_t>(n) - 1) / static_cast<size_t>(n));
  // Each column as wide as its longest line, the next one after it: the legend's lines are
  // never cut, whatever their lengths.
  int x = colonnes[0]->x();
  for (int k = 0; k < n; ++k) {
    QStringList texte;
    int large = 0;
    for (int i = k * parColonne; i < (k + 1) * parColonne && i < static_cast<int>(lignes.size()); ++i) {
      texte << lignes[static_cast<size_t>(i)];
      large = std::max(large, colonnes[k]->fontMetrics().horizontalAdvance(lignes[static_cast<size_t>(i)]));
    }
    colonnes[k]->setText(texte.join('\n'));
    colonnes[k]->setHidden(texte.isEmpty());
    // The column gets 4 spare pixels and the next one starts 24 after the text, which leaves a gap
    // of 20. Height and top stay as they were.
    colonnes[k]->setGeometry(x, colonnes[k]->y(), large + 4, colonnes[k]->height());
    x += large + 24;
  }
}

std::string NomImage(const QWidget* w) { return w->property("image").toString().toStdString(); }

void MontreIcone(QAbstractButton* b, const std::string& name) {
  // Fetched before the button is touched: if the name is unknown and this raises, the button keeps
  // its former icon and name.
  const QPixmap p = Icone(name);
  b->setIcon(QIcon(p));
  b->setIconSize(QSize(32, 32));
  b->setProperty("image", QString::fromStdString(name));
}

void EffaceIcone(QAbstractButton* b) {
  b->setIcon(QIcon());
  b->setProperty("image", QString());
}

bool NomSur(const std::string& name) {
  return name.find('\\') == std::string::npos && name.find('/') == std::string::npos &&
         name.find("..") == std::string::npos && name.find(':') == std::string::npos;
}

bool MontreImage(QLabel* l, const std::string& chbmp, const std::string& name) {
  // Both properties are written before any loading, so after a failure "image" still tells which
  // picture was asked for and "fichier" is empty.
  l->setProperty("image", QString::fromStdString(name));
  l->setProperty("fichier", QString());
  if (NomSur(name)) {
    for (const auto& [sub, ext] : {std::pair{"jpeg\\", ".jpg"}, std::pair{"bmp\\", ".bmp"}}) {
      const auto path = rt::NativePath(chbmp + sub + name + ext);
      if (!rt::FileExists(path)) continue;
      QPixmap p;
      // A file that exists but cannot be decoded does not end the search; the next format is
      // tried.
      if (p.load(QString::fromStdString(path.string()))) {
        l->setPixmap(p);
        l->setProperty("fichier", QString::fromStdString(path.string()));
        return true;
      }
    }
  }
  // Also reached for a refused name. Without it the label would go on showing the former picture
  // under the new name.
  l->clear();
  return false;
}

bool Piege(const std::string& title, const Message& format, const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::MsgBox(format(e.Description), rt::vbCritical | rt::vbOKOnly, title);
  } catch (const std::exception& e) {
    rt::MsgBox(format(e.what()), rt::vbCritical | rt::vbOKOnly, title);
  }
  return false;
}

Message EtapeSeule(const std::string& step) {
  // The step text is captured by copy, because the returned function outlives the reference it was
  // given.
  return [step](const std::string&) { return step; };
}
Message EtapeEtDescription(const std::string& step) {
  return [step](const std::string& d) { return step + "\r\n" + d; };
}

}  // namespace vek
