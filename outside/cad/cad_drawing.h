#pragma once
// Drawing documents of the CAD host: sheets with their formats, views of parts and
// assemblies, notes, compound notes with their sketches, view sketches, blocks, custom
// properties and edge display overrides. Sheet metres, radians, colours 0xBBGGRR.
//
// Included at the end of cad.h. No Qt here: rendering and the sheet window are targets of
// their own (render/, sheetwindow/), which read the display list that SheetDisplay gives.

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace cad {

class DrawingDoc;
class DrView;
class DrNote;
class DrSheet;
struct DrSheetData;
struct DrViewData;
struct DrNoteData;
struct DrSegmentData;
struct DrBlockData;

// Selection types of the drawing.
enum DrSelType {
  kDrSelEdge = 1,
  kDrSelVertex = 3,
  kDrSelSketchSegment = 10,
  kDrSelSketchPoint = 11,
  kDrSelView = 12,
  kDrSelNote = 15,
  kDrSelSheet = 19,
  kDrSelSilhouette = 46,
  kDrSelBlock = 60,
};

// ---- sketch entities of a drawing (view sketches and compound-note sketches) --------------

struct DrSegmentData {
  int type = 0;                     // 0 line, 1 arc (a circle is an arc all round)
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // start, end (local units of the owner)
  double cx = 0, cy = 0, r = 0;     // arc centre and radius
  bool full = false;                // full circle
  long colour = 0;
  int width = 0;                    // width code (ISO pen)
  int layer = 0;                    // sheet-view sketch: 0 sheet, 1 sheet format
  bool shown = true;                // false while created with SetDisplayWhenAdded(false)
  int dir = 1;                      // arc: 1 counter-clockwise from start to end, -1 clockwise
  std::weak_ptr<Object> handle;     // the object handed out for it
};

// Sketch point of a drawing sketch, in the owner's units.
class DrSketchPoint : public Object {
public:
  DrSketchPoint(double x, double y) : x_(x), y_(y) {}
  double x() const { return x_; }
  double Y() const { return y_; }

private:
  double x_, y_;
};

// A line, arc or circle of a view sketch or of a compound note's sketch. Points in the
// owner's units: the view's units for a view sketch, metres about the note's anchor for a
// note sketch.
class DrSketchSegment : public Object {
public:
  DrSketchSegment(std::shared_ptr<DrSegmentData> d, DrawingDoc* doc);
  int GetType() const;  // 0 line, 1 arc
  std::shared_ptr<DrSketchPoint> GetStartPoint() const;
  std::shared_ptr<DrSketchPoint> GetEndPoint() const;
  std::shared_ptr<DrSketchPoint> GetCenterPoint() const;  // nothing for a line
  double GetRadius() const;                               // 0 for a line
  long Color() const;
  void Color(long c);
  int Width() const;
  void Width(int w);
  bool Select(bool append);
  bool DeSelect();
  const std::shared_ptr<DrSegmentData>& Data() const { return d_; }

private:
  std::shared_ptr<DrSegmentData> d_;
  DrawingDoc* doc_;
  std::shared_ptr<Lifetime> life_;
  void Check() const;
};

// ---- notes and annotations --------------------------------------------------------------

struct DrText {
  std::string text;
  double x = 0, y = 0;   // about the note's anchor (metres)
  double height = 0.0035;
  int justification = 1;  // 1 left, 2 centred, 3 right
};

struct DrNoteData {
  int id = 0;                    // creation order, newest highest
  std::string name;
  int layer = 0;                 // 0 sheet, 1 sheet format
  std::string view;              // name of the view holding it ("" for the sheet's own view)
  double x = 0, y = 0;           // anchor on the sheet
  double angle = 0, scale = 1;
  long colour = 0;
  bool compound = false;
  bool draw_sketch = false;      // compound note: its sketch is drawn
  std::vector<DrText> texts;
  double next_height = 0.0035;   // compound note: height of the next text added
  std::string font = "Arial";
  bool bold = false;
  double line_length = 0, line_spacing = 0;  // metres; spacing 0: half the text height
  std::vector<std::shared_ptr<DrSegmentData>> sketch;  // about the anchor
  bool shown = true;
  std::weak_ptr<Object> handle;
};

class DrTextFormat : public Object {
public:
  std::string TypeFaceName;
  bool Bold = false;
  double LineLength = 0;
  double LineSpacing = 0;
};

class DrAnnotation;

class DrNote : public Object {
public:
  DrNote(std::shared_ptr<DrNoteData> d, DrawingDoc* doc);
  std::string GetText() const;
  bool SetText(const std::string& t);
  std::string GetName() const;
  bool SetName(const std::string& n);
  std::shared_ptr<DrAnnotation> GetAnnotation() const;
  bool SetTextJustification(int j);
  std::shared_ptr<DrTextFormat> GetTextFormat() const;
  bool SetTextFormat(bool useDoc, const std::shared_ptr<DrTextFormat>& f);
  std::vector<double> GetExtent() const;  // xmin, ymin, zmin, xmax, ymax, zmax
  std::shared_ptr<DrNote> GetNext() const;  // next note of the same view
  bool IsCompoundNote() const;
  int GetTextCount() const;
  std::string GetTextAtIndex(int k) const;  // from 1; outside: error 9
  bool SetTextAtIndex(int k, const std::string& t);
  bool SetTextHeight(double h);
  bool AddText(const std::string& t, double x, double y, double z);
  bool SetTextJustificationAtIndex(int k, int j);
  bool EditSketch();
  bool CloseSketch();
  bool DrawSketch() const;          // ours: the note's sketch is drawn
  void DrawSketch(bool on);
  bool Select(bool append);
  bool DeSelect();
  const std::shared_ptr<DrNoteData>& Data() const { return d_; }

private:
  std::shared_ptr<DrNoteData> d_;
  DrawingDoc* doc_;
  std::shared_ptr<Lifetime> life_;
  void Check() const;
};

struct DrBlockData {
  std::string path;    // native path of the symbol file
  double x = 0, y = 0, angle = 0, scale = 1;
  long colour = 0;
  // Content in millimetres about the insertion point.
  std::vector<DrSegmentData> segments;
  std::vector<DrText> texts;
  int id = 0;
  std::string view;
  int layer = 0;
  std::weak_ptr<Object> handle;
};

class DrBlock;

// The annotation of a note or a block: its position and its look as a whole.
class DrAnnotation : public Object {
public:
  DrAnnotation(std::shared_ptr<DrNoteData> n, std::shared_ptr<DrBlockData> b, DrawingDoc* doc);
  std::vector<double> GetPosition() const;  // x, y, z on the sheet
  bool SetPosition(double x, double y, double z);
  bool Select3(bool append, const std::shared_ptr<Object>& data);
  long Color() const;
  void Color(long c);
  bool SetAngle(double a);   // radians about the anchor
  bool SetScale(double s);
  double GetAngle() const;
  double GetScale() const;
  // Revision 11: true then five zeros (leader and attachment off); kept for the call only.
  bool SetLeader3(bool a, int b, int c, int d, int e, int f);
  std::shared_ptr<DrAnnotation> GetNext() const;
  std::shared_ptr<Object> GetSpecificAnnotation() const;

private:
  std::shared_ptr<DrNoteData> note_;
  std::shared_ptr<DrBlockData> block_;
  DrawingDoc* doc_;
  std::shared_ptr<Lifetime> life_;
  friend class DrawingDoc;
};

class DrBlock : public Object {
public:
  DrBlock(std::shared_ptr<DrBlockData> d, DrawingDoc* doc);
  std::shared_ptr<DrAnnotation> GetAnnotation() const;
  bool Select(bool append);
  bool DeSelect();
  const std::shared_ptr<DrBlockData>& Data() const { return d_; }

private:
  std::shared_ptr<DrBlockData> d_;
  DrawingDoc* doc_;
};

// ---- views and sheets ---------------------------------------------------------------------

// A model edge as drawn in a view, for picking and display: sheet points of its visible parts.
struct DrModelEdge {
  int body = 0, edge = 0;
  std::vector<double> pts;  // x, y of the edge's projection on the sheet
  double depth = 0;         // highest point towards the viewer: the front one of coincident edges wins
  std::array<double, 4> box = {0, 0, 0, 0};  // of pts, so that a click far from it skips it
};

struct DrBody;

struct DrViewData {
  std::string name;
  std::string model;       // native path of the model ("" for the sheet's own view)
  std::string orientation;  // "front", "top", "right", "iso"
  double x = 0, y = 0, scale = 1, angle = 0;
  std::vector<std::shared_ptr<DrSegmentData>> sketch;  // view units
  // Display overrides of model edges: body, edge, colour, width.
  struct Override {
    int body, edge;
    long colour;
    int width;
  };
  std::vector<Override> overrides;
  // Computed from the model: bodies in the model frame, visible lines on the sheet.
  std::vector<std::shared_ptr<DrBody>> bodies;
  std::vector<DrModelEdge> edges;                      // each model edge's projection
  std::vector<std::vector<double>> visible;            // visible sharp lines (x, y ...)
  std::vector<std::vector<double>> silhouettes;        // visible outlines (x, y ...)
  std::vector<std::pair<int, int>> vertices;           // body, vertex
  std::vector<double> vertex_points;                   // x, y per entry of `vertices`
  std::vector<double> vertex_depth;                    // towards the viewer, per entry
  std::array<double, 4> outline = {0, 0, 0, 0};
  std::array<double, 9> R = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // rows: model axes in sheet axes, angle included
  std::weak_ptr<Object> handle;
};

class DrView : public Object {
public:
  DrView(std::shared_ptr<DrViewData> d, DrSheetData* sheet, DrawingDoc* doc);
  std::string Name() const;
  double Angle() const;
  void Angle(double a);
  double ScaleDecimal() const;
  void ScaleDecimal(double s);
  std::shared_ptr<DrView> GetNextView() const;
  std::vector<double> GetOutline() const;
  std::string GetReferencedModelName() const;
  std::vector<double> GetXform() const;
  std::vector<double> GetViewXform() const;
  std::shared_ptr<DrNote> GetFirstNote() const;
  std::shared_ptr<DrAnnotation> GetFirstAnnotation() const;
  bool Select(bool append);
  bool DeSelect();
  // Sketch of the view (view units): sheet point = origin + scale.rotate(angle).p.
  std::vector<std::shared_ptr<DrSketchSegment>> GetSketchSegments() const;
  const std::shared_ptr<DrViewData>& Data() const { return d_; }
  DrSheetData* SheetData() const { return sheet_; }

private:
  std::shared_ptr<DrViewData> d_;
  DrSheetData* sheet_;
  DrawingDoc* doc_;
  std::shared_ptr<Lifetime> life_;
  void Check() const;
};

struct DrFormatNote {
  double x = 0, y = 0, height = 0.0035;  // metres
  std::string name, text;
};

struct DrSheetData {
  std::string name;
  double width = 0.21, height = 0.297, scale1 = 1, scale2 = 1;
  std::string template_path;   // native path, "" when none
  bool flag = false;           // the stored Boolean of the sheet (ours)
  std::vector<double> format_lines;  // x0, y0, x1, y1 per line (metres)
  std::shared_ptr<DrViewData> own;   // the sheet's own view (notes and sketch of the sheet)
  std::vector<std::shared_ptr<DrViewData>> views;
  std::vector<std::shared_ptr<DrNoteData>> notes;   // both layers, in creation order
  std::vector<std::shared_ptr<DrBlockData>> blocks;
  std::weak_ptr<Object> handle;
};

class DrSheet : public Object {
public:
  DrSheet(DrSheetData* d, DrawingDoc* doc);
  std::string GetName() const;
  std::string GetTemplateName() const;  // full path of the format file, "" when none
  std::vector<double> GetProperties() const;  // paper size, template, scale 1, scale 2, first angle, width, height
  bool GetStoredFlag() const;   // the stored Boolean (ours)
  void SetStoredFlag(bool on);
  bool Select(bool append);
  bool DeSelect();
  DrSheetData* Data() const { return d_; }

private:
  DrSheetData* d_;
  DrawingDoc* doc_;
  std::shared_ptr<Lifetime> life_;
};

// Silhouette line of a view picked on the sheet (no model edge behind it).
class DrSilhouette : public Object {
public:
  std::vector<double> points;  // sheet x, y ...
  std::string view;
};

// ---- display list -------------------------------------------------------------------------

// What a sheet shows, in sheet metres (y up): polylines and text lines.
struct DrPolyline {
  std::vector<double> pts;  // x, y ...
  long colour = 0;
  int width = 0;           // width code
  bool closed = false;
};

struct DrTextLine {
  std::string text;         // "$PRP:" links already replaced
  double x = 0, y = 0;      // baseline start (left end) on the sheet
  double height = 0.0035;
  double angle = 0;
  long colour = 0;
  std::string font = "Arial";
  bool bold = false;
  double width = 0;         // advance used for the extent
};

struct DrDisplay {
  double width = 0.21, height = 0.297;
  std::vector<DrPolyline> lines;
  std::vector<DrTextLine> texts;
};

// ISO pen widths (mm) by width code 0 to 6.
double PenWidthMm(int code);

// Estimated advance of a text line of height h (the same in the extent and the renderer).
double TextAdvance(const std::string& text, double h, bool bold);

// ---- the drawing document -------------------------------------------------------------------

class DrawingDoc : public ModelDoc {
public:
  explicit DrawingDoc(Application* app);

  std::vector<std::string> GetSheetNames() const;
  bool ActivateSheet(const std::string& name);
  std::shared_ptr<DrSheet> GetCurrentSheet();
  bool NewSheet3(const std::string& name, int paperSize, int templateIn, double scale1, double scale2,
                 bool firstAngle, const std::string& templateName, double width, double height,
                 const std::string& propertyView);
  void EditSheet();
  void EditTemplate();
  bool EditingTemplate() const { return template_mode_; }
  std::shared_ptr<DrView> GetFirstView();
  bool ActivateView(const std::string& name);
  void AddCustomInfo3(const std::string& cfg, const std::string& name, int type, const std::string& value);
  std::string CustomInfo2(const std::string& cfg, const std::string& name) const;
  void CustomInfo2(const std::string& cfg, const std::string& name, const std::string& value);
  void SetAddToDB(bool on) { add_to_db_ = on; }
  void SetDisplayWhenAdded(bool on);
  bool AndSelectByID(const std::string& name, const std::string& kind, double x, double y, double z);
  bool DeleteSelection(bool children);
  std::vector<double> GetInsertionPoint() const { return insertion_; }
  bool SetLineColor(long colour);
  bool SetLineWidth(int width);
  std::shared_ptr<DrNote> CreateText2(const std::string& text, double x, double y, double z, double h, double angle);
  std::shared_ptr<DrNote> InsertCompoundNote(double h, double x, double y, double z);
  std::shared_ptr<DrSketchSegment> CreateLine2(double x0, double y0, double z0, double x1, double y1, double z1);
  std::shared_ptr<DrSketchSegment> CreateArc2(double xc, double yc, double zc, double xs, double ys, double zs,
                                              double xe, double ye, double ze, int dir);
  std::shared_ptr<DrSketchSegment> CreateCircle2(double xc, double yc, double zc, double xp, double yp, double zp);
  std::shared_ptr<DrBlock> InsertSymbol(const std::string& path);
  std::shared_ptr<DrBlock> InsertBlock(const std::string& path, double x, double y, double angle, double scale);

  // Ours: a view of a part or assembly file; orientation "front", "top", "right" or "iso".
  std::shared_ptr<DrView> CreateView(const std::string& modelPath, const std::string& orientation, double x,
                                     double y, double scale, double angle);
  // What the current (or given) sheet shows.
  DrDisplay SheetDisplay(int sheet = -1) const;
  int CurrentSheetIndex() const { return current_; }
  int SheetCount() const { return static_cast<int>(sheets_.size()); }
  // A click at (x, y) within tol (sheet metres): note, sketch entity, model edge or vertex,
  // view, sheet. Type 0 and nothing when no sheet.
  struct Hit {
    std::shared_ptr<Object> object;
    int type = 0;
  };
  Hit HitTest(double x, double y, double tol);
  // A click of the sheet window: the insertion point, the selection and its notification.
  bool Click(double x, double y, double tol, bool append);

  // Shared with the library.
  std::vector<std::unique_ptr<DrSheetData>> sheets_;
  int current_ = 0;
  bool template_mode_ = false;
  bool add_to_db_ = false;
  bool display_when_added_ = true;
  int next_note_id_ = 1;
  int next_block_id_ = 1;
  int next_view_number_ = 1;
  std::vector<double> insertion_;
  std::shared_ptr<DrNoteData> open_sketch_;  // compound note whose sketch is open
  std::shared_ptr<DrViewData> active_view_;  // view activated by ActivateView
  DrSheetData* Current() const;
  DrSheetData* AddSheet(const std::string& name, double w, double h, const std::string& tpl);
  void RebuildFeatures();
  void ComputeView(DrViewData& v);        // bodies, HLR lines, projections (drawing_view.cpp)
  std::shared_ptr<DrNoteData> AddNote(bool compound, double x, double y, const std::string& view);
  std::shared_ptr<DrNote> NoteObject(const std::shared_ptr<DrNoteData>& d);
  std::shared_ptr<DrSketchSegment> AddSegment(DrSegmentData s);
  bool SelectDrawingByID(const std::string& name, const std::string& kind, double x, double y, double z, bool append);
  std::shared_ptr<DrView> ViewObject(DrSheetData* s, const std::shared_ptr<DrViewData>& v);
  std::string NoteViewName(double x, double y) const;
  std::string ResolveProperties(const std::string& text) const;
  void WriteFile(const std::string& nativePath) override;
  void OnRebuild() override;
};

// Selection type of a drawing object (0 when not one).
int DrawingSelectType(const std::shared_ptr<Object>& o);

}  // namespace cad
