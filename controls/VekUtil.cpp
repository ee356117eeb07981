#include "controls/VekUtil.h"

#include <QAbstractButton>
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
int Prop(const QWidget* w, const char* name) {
  const QVariant v = w->property(name);
  return v.isValid() ? v.toInt() : -1;
}
}  // namespace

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

std::string NomImage(const QWidget* w) { return w->property("image").toString().toStdString(); }

void MontreIcone(QAbstractButton* b, const std::string& name) {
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
  l->setProperty("image", QString::fromStdString(name));
  l->setProperty("fichier", QString());
  if (NomSur(name)) {
    for (const auto& [sub, ext] : {std::pair{"jpeg\\", ".jpg"}, std::pair{"bmp\\", ".bmp"}}) {
      const auto path = rt::NativePath(chbmp + sub + name + ext);
      if (!rt::FileExists(path)) continue;
      QPixmap p;
      if (p.load(QString::fromStdString(path.string()))) {
        l->setPixmap(p);
        l->setProperty("fichier", QString::fromStdString(path.string()));
        return true;
      }
    }
  }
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
  return [step](const std::string&) { return step; };
}
Message EtapeEtDescription(const std::string& step) {
  return [step](const std::string& d) { return step + "\r\n" + d; };
}

}  // namespace vek
