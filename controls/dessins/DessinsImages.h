#pragma once
// The drawings of the controls' installed pictures: milling passes (with the numbers of the
// fields shown), lead-ins, milling tools, turning operations and turning details.

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <map>
#include <string>
#include <vector>

#include "controls/ImagesListe.h"

namespace vek::dessins {

QImage DessinFraisage(const std::string& nom, const bool vis[9]);
// marques: the distances the lead-in shows (A approach, R retract, O overlap).
QImage DessinAccostage(const std::string& nom, const std::string& marques);
// The marks of every lead-in picture, over every type's list.
std::map<std::string, std::string> MarquesAccostage();
QImage DessinOutilFraisage(const std::string& nom);
// Turning: the part's profile about its axis, the stock, the tool and its passes, and the
// dimension each shown field sets with the field's number in a ring. The rings keep clear of
// `occupe`, the places the control's boxes, buttons and labels take over the picture.
QImage DessinTournage(const ImageTournage& im, const std::vector<QRectF>& occupe = {});
QImage DessinDetail(const std::string& nom);

// Keeps every text the drawings write into `textes` (nullptr stops).
void EnregistreTextes(std::vector<QString>* textes);
// Keeps every callout the drawings make: its mark and the place of its ring.
struct RenvoiDessine {
  QString marque;
  QRectF ou;
  QPointF cote;  // the middle of the dimension it marks, when it marks one
};
void EnregistreRenvois(std::vector<RenvoiDessine>* renvois);

}  // namespace vek::dessins
