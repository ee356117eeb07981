#pragma once
// Sketches, sketch segments, dimensions and configurations of the CAD host (included at the
// end of cad.h). Sketch points are in the sketch's frame (z 0); the frame maps model points p
// to p.R + t, R's columns the sketch's x, y and normal axes.

#include <memory>
#include <string>
#include <vector>

namespace cad {

class Sketch;

class SketchPoint : public Object {
public:
  SketchPoint(double px, double py, double pz) : x(px), y(py), z(pz) {}
  double x, y, z;
  double Y() const { return y; }
};

// One outline edge of a sketch text as its caller gives it: a polyline (each pair of points a
// line) or a spline through its points; model frame, in the sketch's plane.
struct TextEdge {
  bool spline = false;
  std::vector<double> points;  // x, y, z one after the other
};

// What a segment is made of (sketch frame); shared with the file.
struct SegmentData {
  int type = 0;                      // 0 line, 1 arc, 2 ellipse, 3 spline, 4 text, 5 parabola
  int dir = 0;                       // arc: +1 counter-clockwise about the normal, -1 clockwise
  double start[3] = {0, 0, 0}, end[3] = {0, 0, 0}, centre[3] = {0, 0, 0};
  double major[3] = {0, 0, 0}, minor[3] = {0, 0, 0};
  std::vector<double> through;       // spline: points x, y, z, sketch frame
  std::string text;                  // text
  std::vector<TextEdge> outline;     // text: model frame
  std::shared_ptr<Topo> topo;        // text: its outline face; other kinds: the segment's edge
};

class SketchSegment : public Object {
public:
  SketchSegment(std::shared_ptr<Sketch> s, int i) : sketch_(std::move(s)), index_(i) {}
  int GetType() const;
  std::shared_ptr<SketchPoint> GetStartPoint2() const;   // nothing for a text
  std::shared_ptr<SketchPoint> GetEndPoint2() const;
  std::shared_ptr<SketchPoint> GetCenterPoint2() const;  // arc and ellipse
  std::shared_ptr<SketchPoint> GetMajorPoint2() const;   // ellipse
  std::shared_ptr<SketchPoint> GetMinorPoint2() const;
  int GetRotationDir() const;                            // arc: +1 / -1, else 0
  std::vector<std::shared_ptr<SketchPoint>> GetPoints2() const;  // spline's through points
  std::shared_ptr<Curve> GetCurve() const;               // sketch frame; nothing for a text
  std::vector<double> GetStartPoint() const;
  std::vector<double> GetEndPoint() const;
  std::vector<double> GetCenterPoint() const;
  double GetRadius() const;                              // arc, else 0
  std::vector<std::shared_ptr<Edge>> GetEdges() const;   // text outline, model frame
  bool Select(bool append);
  const std::shared_ptr<Sketch>& Owner() const { return sketch_; }
  int Index() const { return index_; }

private:
  const SegmentData& Data() const;
  std::shared_ptr<Sketch> sketch_;
  int index_;
};

class Sketch : public Object {
public:
  std::vector<std::shared_ptr<SketchSegment>> GetSketchSegments();  // creation order
  std::vector<double> ModelToSketchXform() const;                    // 16 values

  // Ours: segments given in the model frame (projected on the sketch's plane). A zero
  // length or radius raises 5.
  std::shared_ptr<SketchSegment> AddLine(const std::vector<double>& p0, const std::vector<double>& p1);
  // From start to end about centre, dir +1 counter-clockwise about the normal, -1 clockwise.
  std::shared_ptr<SketchSegment> AddArc(const std::vector<double>& centre, const std::vector<double>& start,
                                        const std::vector<double>& end, int dir);
  // Counter-clockwise from start to end; start = end: the full ellipse (start at the major point).
  std::shared_ptr<SketchSegment> AddEllipse(const std::vector<double>& centre, const std::vector<double>& major,
                                            const std::vector<double>& minor, const std::vector<double>& start,
                                            const std::vector<double>& end);
  std::shared_ptr<SketchSegment> AddSpline(const std::vector<double>& points);
  std::shared_ptr<SketchSegment> AddText(const std::string& text, const std::vector<TextEdge>& outline);

  // Shared with the library.
  Sketch(ModelDoc* doc, const std::vector<double>& origin, const std::vector<double>& xAxis,
         const std::vector<double>& normal);
  ModelDoc* Doc() const;  // 91 once closed
  ModelDoc* doc_;
  std::shared_ptr<Lifetime> life_;
  double origin_[3], x_[3], y_[3], n_[3];
  std::vector<SegmentData> segments_;
  std::shared_ptr<SketchSegment> Add(SegmentData d);
  std::vector<double> ToSketch(const std::vector<double>& model) const;
  EntityContext Context() const;
};

// A new sketch feature "EsquisseN" of the document: top level, or a sub-feature of `under`.
std::shared_ptr<Sketch> NewSketch(ModelDoc& doc, const std::vector<double>& origin,
                                  const std::vector<double>& xAxis, const std::vector<double>& normal,
                                  const std::shared_ptr<Feature>& under = nullptr);

// ---- dimensions and configurations -------------------------------------------------------------

struct ParamDim {
  std::string name;  // "Rayon1@Esquisse1"
  double metres = 0;
};

struct ParamConfig {
  std::string name;
  std::vector<double> values;  // metres, in the order of the dimensions
};

// A part's dimensions and configurations, and the generator that makes its body from them
// (empty: a body of its own, not regenerated).
struct PartParams {
  std::string generator;
  std::vector<ParamDim> dims;
  std::vector<ParamConfig> configs;
  int active = -1;  // configuration shown; -1 when the part has none
};

class Dimension : public Object {
public:
  Dimension(ModelDoc* part, std::shared_ptr<Lifetime> life, int index)
      : part_(part), life_(std::move(life)), index_(index) {}
  double Value() const;          // millimetres, the document's length unit
  double Metres() const;
  void Metres(double value);     // the active configuration keeps it

private:
  ParamDim& Dim() const;
  ModelDoc* part_;
  std::shared_ptr<Lifetime> life_;
  int index_;
};

// Body generators of the parametric parts (toolparts.cpp): names, and the dimensions and
// configurations each starts with.
std::vector<std::string> GeneratedPartNames();
// A new parametric part of that name, its body made; nothing for an unknown name. A generator
// that cannot make its body raises 5 naming the part.
std::shared_ptr<PartDoc> NewGeneratedPart(Application& app, const std::string& name);

}  // namespace cad
