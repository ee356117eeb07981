#pragma once
// The drawings of the controls' installed pictures: milling passes (with the numbers of the
// fields shown), lead-ins, milling tools, turning operations and turning details.

#include <QImage>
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
QImage DessinTournage(const ImageTournage& im);
QImage DessinDetail(const std::string& nom);

// Keeps every text the drawings write into `textes` (nullptr stops).
void EnregistreTextes(std::vector<QString>* textes);

}  // namespace vek::dessins
