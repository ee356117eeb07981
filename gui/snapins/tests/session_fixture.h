#pragma once
// What the host-session tests of the snap-in commands share: a machining tree that counts the
// refreshes it is asked for, and the count of toolpath-red pixels in a picture of the view.

#include <QColor>
#include <QImage>
#include <memory>

#include "host/Host.h"
#include "model/modele.h"

namespace standins {

struct Tree : host::Creatable, host::ITreeControl {
  int changes = 0;
  std::shared_ptr<ModeleDocument> model;
  void Model(const std::shared_ptr<ModeleDocument>& d) override { model = d; }
  void Param1(const host::AddInsRef&) override {}
  void Param2(const host::AppRef&) override {}
  void Param3(const host::AppRef&) override {}
  void OnChange() override { ++changes; }
};

inline int RedPixels(const QImage& img) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      n += c.red() > 200 && c.green() < 80 && c.blue() < 80;
    }
  return n;
}

}  // namespace standins
