#pragma once
// Sketch capture: segment records read from a sketch (lines, arcs, ellipses, splines and the
// outline edges of texts), chained into profiles by their end points, approximated where a
// curve cannot be machined as it is, and written as profile records.

#include <cstdint>
#include <memory>
#include <vector>

#include "recognition/RfRecords.h"

namespace cad {
class Edge;
class Sketch;
class SketchSegment;
}  // namespace cad

namespace forme {

// A Variant result of three states: Empty, Null (after a failure) or an array of Doubles.
struct ResultatEsq {
  enum Etat { Vide, Nul, Tableau };
  Etat etat = Vide;
  std::vector<double> valeurs;
  static ResultatEsq Null() { return {Nul, {}}; }
  static ResultatEsq De(std::vector<double> v) { return {Tableau, std::move(v)}; }
  bool EstTableau() const { return etat == Tableau; }
};

class ClassRfEsq {
public:
  std::int16_t typeSeg = 0;  // 1 line, 2 arc, 3 ellipse, 4 spline, 5 text, 6 parabola
  std::shared_ptr<ClassRfPoint> ptmin = std::make_shared<ClassRfPoint>();
  std::shared_ptr<ClassRfPoint> ptmax = std::make_shared<ClassRfPoint>();
  std::shared_ptr<ClassRfPoint> ptc = std::make_shared<ClassRfPoint>();
  std::int16_t sens = 0;
  std::vector<double> vSpline;  // empty: no description
  bool Reverse = false;
  std::shared_ptr<cad::SketchSegment> segment;  // a text's own segment, kept for its edges

  bool LireSeg(const std::shared_ptr<cad::SketchSegment>& seg);
  bool LireEdge(const std::shared_ptr<cad::Edge>& edge);
  void Retourne();
  ResultatEsq ApproxSpline() const;
  ResultatEsq ApproxEllipse() const;
};

// The two signed 32-bit halves of the Double's 8 bytes (low, high); a half beyond 16 bits
// raises 6.
void ExtraitEntiers(double d, std::int16_t& lo, std::int16_t& hi);

// The profiles built from the last capture, one collection of records per chain.
using ProfilEsq = std::vector<std::shared_ptr<ClassRfEsq>>;
std::vector<std::shared_ptr<ProfilEsq>>& ColProfil();
// The records in reading order.
std::vector<std::shared_ptr<ClassRfEsq>>& ColSegment();

bool AnalyseEsquisse(const std::shared_ptr<cad::Sketch>& sketch);
bool LectureTextes();
bool CreationProfils();
ResultatEsq EcritureEsquisse();
// Empties the sketch collections, as each capture starts.
void ViderEsquisse();

// The approximation settings dialog, shown modally (the capture does, when it met curves).
void MontreApproxSpline();

}  // namespace forme
