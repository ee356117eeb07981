#pragma once
// The CAD host: application, part and assembly documents, components, features, selection
// and B-rep queries, with the member names and array layouts the system calls.
//
// Conventions. Metres and radians. Arrays are std::vector<double> from 0 (empty: "not an
// array"); "nothing" is nullptr. Failures raise rt::RuntimeError: 91 for an entity of a
// closed or rebuilt document, 9 an index, 5 an argument.
//
// Transforms are 16 values: 0-8 a rotation row by row, 9-11 a translation, 12 a scale,
// 13-15 zero; a part point p lies at s.(p.R) + t in the assembly.
//
// Open CASCADE stays in the .cpp files: entities hold our own private state (cad_internal.h).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/userfiles.h"

class TopoDS_Shape;

namespace cad {

struct Topo;          // B-rep of a part and its index (faces, loops, edges, vertices)
struct Lifetime;      // closed / rebuilt state of a document, checked by its entities
class Application;
class ModelDoc;
class PartDoc;
class AssemblyDoc;
class Component;
class Feature;
class Body;
class Face;
class Loop;
class Edge;
class Vertex;
class Curve;
class Surface;
class SelectionMgr;
class Sketch;           // cad_sketch.h
class Dimension;
struct PartParams;

// Every object that a selection can hold; callers cast it with a checked cast.
class Object : public std::enable_shared_from_this<Object> {
public:
  virtual ~Object() = default;
};

[[noreturn]] void RaiseTypeMismatch();

// Checked cast of a selected object: a wrong kind raises 13, nothing stays nothing.
template <class T>
std::shared_ptr<T> Cast(const std::shared_ptr<Object>& o) {
  if (!o) return nullptr;
  auto t = std::dynamic_pointer_cast<T>(o);
  if (!t) RaiseTypeMismatch();
  return t;
}

// Synchronous notifications, called in registration order.
class Notify {
public:
  int Connect(std::function<void()> f);
  void Disconnect(int id);
  void Fire() const;

private:
  std::vector<std::pair<int, std::function<void()>>> handlers_;
  int next_ = 1;
};

// Context of an entity: the part document that must still be open and unrebuilt, the
// document whose selection it joins, the component it was reached through (nothing for a
// part) and that assembly, which must still be open. Rebuilding an assembly moves its
// components but leaves their parts' entities as they are.
struct EntityContext {
  std::shared_ptr<Lifetime> life;
  int generation = 0;
  std::weak_ptr<ModelDoc> doc;
  std::shared_ptr<Component> component;
  std::shared_ptr<Lifetime> assembly;
  void Check() const;  // 91 when the part closed or rebuilt since, or the assembly closed
};

// ---- math utility ------------------------------------------------------------------------

class MathTransform : public Object {
public:
  explicit MathTransform(std::vector<double> v) : values_(std::move(v)) {}
  std::vector<double> Values() const { return values_; }

private:
  std::vector<double> values_;
};

class MathUtility : public Object {
public:
  // A transform object of 16 values; fewer than 13 raise 9, a scale not above 0 raises 5.
  std::shared_ptr<MathTransform> MakeTransform(const std::vector<double>& values) const;
};

// ---- B-rep ---------------------------------------------------------------------------------

class Vertex : public Object {
public:
  Vertex(std::shared_ptr<Topo> t, int i, EntityContext c) : topo_(std::move(t)), index_(i), ctx_(std::move(c)) {}
  std::vector<double> GetPoint() const;
  bool Select(bool append);
  bool DeSelect();
  int Index() const { return index_; }
  const std::shared_ptr<Topo>& TopoData() const { return topo_; }
  const EntityContext& Context() const { return ctx_; }

private:
  std::shared_ptr<Topo> topo_;
  int index_;
  EntityContext ctx_;
};

class Curve : public Object {
public:
  Curve(std::shared_ptr<Topo> t, int edge, EntityContext c) : topo_(std::move(t)), edge_(edge), ctx_(std::move(c)) {}
  int Identity() const;  // 3001 line, 3002 circle, 3003 ellipse, 3005 other
  bool IsLine() const { return Identity() == 3001; }
  bool IsCircle() const { return Identity() == 3002; }
  bool IsBcurve() const { return Identity() == 3005; }
  // Centre 0-2, axis 3-5 (first non-zero of z, y, x positive), radius 6; the circle runs
  // counter-clockwise about the axis.
  std::vector<double> CircleParams() const;
  // 0: dimension 3 (low) and order (high); 1: count (low) and 0 (high); then count + order
  // knots, then the control points x, y, z. Non-periodic, non-rational.
  std::vector<double> GetBCurveParams(bool flag) const;
  std::vector<double> Evaluate(double t) const;             // point, unit tangent
  std::vector<double> GetClosestPointOn(double x, double y, double z) const;  // x, y, z, t
  std::vector<double> GetParameter(double x, double y, double z) const;       // t, x, y, z
  // Points of the curve from start to end (points on it), chords within `chord`, at most
  // `step` apart when step > 0: x, y, z one after the other.
  std::vector<double> PointsBetween(const std::vector<double>& start, const std::vector<double>& end,
                                    double chord, double step) const;

private:
  std::shared_ptr<Topo> topo_;
  int edge_;
  EntityContext ctx_;
};

class Edge : public Object {
public:
  Edge(std::shared_ptr<Topo> t, int i, EntityContext c) : topo_(std::move(t)), index_(i), ctx_(std::move(c)) {}
  std::shared_ptr<Curve> GetCurve() const;
  // 0-2 start, 3-5 end in the edge's direction, 6-7 curve parameters there, 8 packed curve
  // kind (high 3001 ...), 9 packed 0, 10 packed sense (high 1 when the edge runs with its
  // curve).
  std::vector<double> GetCurveParams2() const;
  std::vector<double> Evaluate(double t) const;  // point, unit tangent in the edge's direction
  bool EdgeInFaceSense(const std::shared_ptr<Face>& face) const;
  std::vector<std::shared_ptr<Face>> GetTwoAdjacentFaces() const;
  std::vector<double> GetClosestPointOn(double x, double y, double z) const;  // x, y, z, t
  std::shared_ptr<Vertex> GetStartVertex() const;
  std::shared_ptr<Vertex> GetEndVertex() const;
  bool Select(bool append);
  bool DeSelect();
  bool IsSame(const std::shared_ptr<Edge>& other) const;
  int Index() const { return index_; }
  const std::shared_ptr<Topo>& TopoData() const { return topo_; }
  const EntityContext& Context() const { return ctx_; }

private:
  std::shared_ptr<Topo> topo_;
  int index_;
  EntityContext ctx_;
};

class Loop : public Object {
public:
  Loop(std::shared_ptr<Topo> t, int face, int loop, EntityContext c)
      : topo_(std::move(t)), face_(face), loop_(loop), ctx_(std::move(c)) {}
  bool IsOuter() const;
  std::shared_ptr<Loop> GetNext() const;
  std::vector<std::shared_ptr<Edge>> GetEdges() const;

private:
  std::shared_ptr<Topo> topo_;
  int face_, loop_;
  EntityContext ctx_;
};

class Surface : public Object {
public:
  Surface(std::shared_ptr<Topo> t, int face, EntityContext c) : topo_(std::move(t)), face_(face), ctx_(std::move(c)) {}
  bool IsPlane() const;
  bool IsCylinder() const;
  bool IsCone() const;
  bool IsTorus() const;
  bool IsSphere() const;
  bool IsRevolved() const;
  bool IsParametric() const;
  bool IsBlending() const { return false; }
  std::vector<double> PlaneParams() const;     // normal 0-2, root 3-5
  std::vector<double> CylinderParams() const;  // axis point 0-2, axis 3-5, radius 6
  std::vector<double> ConeParams() const;      // centre 0-2, axis to apex 3-5, radius 6, half-angle 7
  std::vector<double> TorusParams() const;     // centre 0-2, axis 3-5, major 6, minor 7
  std::vector<double> SphereParams() const;    // centre 0-2, radius 3
  std::vector<double> GetRevsurfParams() const;  // axis point 0-2, axis 3-5
  // 0-2 unit normal in the surface's sense at the projected point, 3-5 that point.
  std::vector<double> EvaluateAtPoint(double x, double y, double z) const;

private:
  std::shared_ptr<Topo> topo_;
  int face_;
  EntityContext ctx_;
};

class Face : public Object {
public:
  Face(std::shared_ptr<Topo> t, int i, EntityContext c) : topo_(std::move(t)), index_(i), ctx_(std::move(c)) {}
  std::shared_ptr<Face> GetNextFace() const;
  std::shared_ptr<Surface> GetSurface() const;
  std::vector<double> normal() const;  // unit, out of the material
  bool FaceInSurfaceSense() const;
  std::shared_ptr<Loop> GetFirstLoop() const;
  std::vector<double> GetClosestPointOn(double x, double y, double z) const;  // x, y, z
  bool IsSame(const std::shared_ptr<Face>& other) const;
  bool Select(bool append);
  bool DeSelect();
  std::shared_ptr<Component> GetComponent() const { return ctx_.component; }
  int Index() const { return index_; }
  const std::shared_ptr<Topo>& TopoData() const { return topo_; }
  const EntityContext& Context() const { return ctx_; }

private:
  std::shared_ptr<Topo> topo_;
  int index_;
  EntityContext ctx_;
};

class Body : public Object {
public:
  Body(std::shared_ptr<Topo> t, EntityContext c) : topo_(std::move(t)), ctx_(std::move(c)) {}
  std::shared_ptr<Face> GetFirstFace() const;
  // The body's farthest point along (dx, dy, dz): among equals a vertex, then an edge point,
  // then a face point, then the lowest x, y, z. False for a zero direction.
  bool GetExtremePoint(double dx, double dy, double dz, double& x, double& y, double& z) const;

private:
  std::shared_ptr<Topo> topo_;
  EntityContext ctx_;
};

// ---- features, views, configurations -----------------------------------------------------

struct CoordSysData;

class Feature : public Object {
public:
  std::string Name() const { return name_; }
  void Name(const std::string& n);  // a coordinate system's name goes with it
  std::string GetTypeName() const { return type_; }
  std::shared_ptr<Feature> GetNextFeature() const;
  std::shared_ptr<Feature> GetFirstSubFeature() const { return subs_.empty() ? nullptr : subs_.front(); }
  std::shared_ptr<Feature> GetNextSubFeature() const;
  std::shared_ptr<Object> GetSpecificFeature() const;
  // The component a feature of a part was reached through in an assembly; nothing otherwise.
  std::shared_ptr<Component> GetComponent() const { return in_component_.lock(); }
  bool Select(bool append);
  bool DeSelect();

  // Ours.
  std::weak_ptr<Component> in_component_;
  Feature(ModelDoc* owner, std::string name, std::string type);
  ~Feature() override;  // releases a deep chain of sub-features without recursion
  std::weak_ptr<Component> component_;        // of a "Reference"
  std::shared_ptr<CoordSysData> coordsys_;    // of a "CoordSys"
  std::shared_ptr<Object> specific_;          // of a "ProfileFeature": its Sketch
  std::vector<std::shared_ptr<Feature>> subs_;
  Feature* parent_ = nullptr;
  ModelDoc* owner_;                          // valid while life_ is open
  std::shared_ptr<Lifetime> life_;
  ModelDoc* Owner() const;                   // 91 once the document is closed

private:
  std::string name_, type_;
};

class ModelView : public Object {
public:
  std::vector<double> Orientation2() const { return orientation_; }
  void Orientation2(const std::vector<double>& v);
  // Window state of the document's view: 0 normal, 1 minimised, 2 maximised.
  int FrameState() const { return frame_state_; }
  void FrameState(int s) {
    frame_state_ = s;
    FrameStateNotify.Fire();
  }
  Notify FrameStateNotify;  // ours: the window that shows the view follows it

private:
  int frame_state_ = 0;
  std::vector<double> orientation_ = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
};

class Configuration : public Object {
public:
  explicit Configuration(ModelDoc* d);
  std::string Name() const;  // the part's active configuration, else "Défaut"
  std::shared_ptr<Component> GetRootComponent() const;

private:
  ModelDoc* doc_;
  std::shared_ptr<Lifetime> life_;
};

// ---- selection -----------------------------------------------------------------------------

class SelectionMgr : public Object {
public:
  int GetSelectedObjectCount() const { return static_cast<int>(items_.size()); }
  // Positions from 1; past the end: nothing, type 0, empty point.
  std::shared_ptr<Object> GetSelectedObject3(int i) const;
  int GetSelectedObjectType2(int i) const;
  std::vector<double> GetSelectionPoint(int i) const;

  // Ours.
  struct Item {
    std::shared_ptr<Object> object;
    int type;
    std::vector<double> point;
  };
  std::vector<Item> items_;
};

// ---- display -------------------------------------------------------------------------------

// A coloured polyline of the host view: x, y, z one after the other, assembly frame.
struct ScenePolyline {
  long colour = 0;
  std::vector<double> points;
};

// What the add-in host adds to the view (the CAM document's displayed wires).
using DisplayProvider = std::function<std::vector<ScenePolyline>()>;

// ---- documents -----------------------------------------------------------------------------

class ModelDoc : public Object {
public:
  ModelDoc(Application* app, int type);
  ~ModelDoc() override;
  int GetType() const { return type_; }
  std::string GetPathName() const;  // native path written with '\', "" when never saved
  std::string Title() const;
  std::shared_ptr<SelectionMgr> SelectionManager() const { return selection_; }
  void ClearSelection();
  bool SelectByID(const std::string& name, const std::string& kind, double x, double y, double z);
  std::shared_ptr<Feature> FirstFeature() const;
  std::string GetEntityName(const std::shared_ptr<Object>& entity) const;
  void SetSaveFlag() { dirty_ = true; }
  bool Save2(bool silent);
  // 0 when written: a document file (".sldprt", ".SLDASM", ".SLDDRW") or an STL file.
  int SaveAs2(const std::string& path, int version, bool asCopy, bool silent);
  bool EditRebuild();
  bool ForceRebuild();
  bool ForceRebuild2(bool topOnly);
  void GraphicsRedraw2();
  void UpdateBox() {}
  void UpdateFeatureScope() {}
  std::shared_ptr<Configuration> GetActiveConfiguration() const { return config_; }
  std::shared_ptr<ModelView> ActiveView() const { return view_; }
  bool NameView(const std::string& name);
  std::vector<std::string> GetModelViewNames() const;
  int GetModelViewCount() const { return static_cast<int>(views_.size()); }
  // Dimensions and configurations (configuration.cpp). "Dim@Esquisse1" on a part (anything
  // after a second '@' ignored), "Dim@Esquisse1@comp" on an assembly; nothing when unknown.
  std::shared_ptr<Dimension> Parameter(const std::string& name);
  int GetConfigurationCount() const;
  bool ShowConfiguration2(const std::string& name);
  std::shared_ptr<PartParams> params_;  // nothing: no dimensions, one configuration

  Notify DestroyNotify;
  Notify RegenPostNotify;
  Notify NewSelectionNotify;
  Notify RedrawNotify;  // ours: GraphicsRedraw2

  // Ours.
  int RedrawCount() const { return redraws_; }
  // The edges of the shown resolved components (0.1 mm chord, black), then the provider's
  // polylines. (scene.cpp)
  std::vector<ScenePolyline> Scene() const;
  void SetDisplayProvider(DisplayProvider p) { provider_ = std::move(p); }
  DisplayProvider provider_;
  std::string GetCustomProperty(const std::string& name) const;
  void SetCustomProperty(const std::string& name, const std::string& value);
  // Selects as a click in the host view would: point in the assembly frame.
  bool Pick(const std::shared_ptr<Object>& object, const std::vector<double>& point, bool append);
  // The save of this document with other files (the host saves an assembly and its CAM
  // document together): its changed parts and sub-assemblies, then itself, written to
  // temporaries added to `files`; each document is saved once they are committed. `nativePath`
  // "" for its own path, else the path it takes then. A file that cannot be written raises a
  // RuntimeError naming it.
  void StageSave(rt::StagedFiles& files, const std::string& nativePath = "");
  // The files that a save would replace (itself, its changed parts) and that another program
  // or window rewrote, replaced or removed since this one read or wrote them (native paths).
  std::vector<std::string> ChangedOnDisk() const;
  rt::FileStamp stamp_;  // its file when last read or written here

  // Shared with the other members of the library.
  std::shared_ptr<Lifetime> life_;
  Application* app_;
  int type_;
  std::string path_;  // native path, "" when never saved
  std::string source_;  // native path of the STEP file it was imported from
  std::string untitled_;
  bool dirty_ = false;
  bool opened_by_user_ = true;
  int redraws_ = 0;
  std::shared_ptr<SelectionMgr> selection_;
  std::shared_ptr<Configuration> config_;
  std::shared_ptr<ModelView> view_;
  std::vector<std::pair<std::string, std::vector<double>>> views_;
  std::vector<std::pair<std::string, std::string>> properties_;
  std::vector<std::shared_ptr<Feature>> features_;
  int DocSelectType(const std::shared_ptr<Object>& o) const;
  bool SelectObject(const std::shared_ptr<Object>& o, bool append, std::vector<double> point);
  bool DeSelectObject(const std::shared_ptr<Object>& o);
  void SetSelection(std::vector<SelectionMgr::Item> items);
  void Rebuilt();
  void AddStandardFeatures();
  std::shared_ptr<Feature> AddFeature(const std::string& name, const std::string& type);
  virtual void WriteFile(const std::string& nativePath) = 0;
  virtual void OnRebuild() {}
};

class PartDoc : public ModelDoc {
public:
  explicit PartDoc(Application* app);
  std::shared_ptr<Body> body();
  // 1 edge, 2 face, 3 vertex; nothing when no entity has that name.
  std::shared_ptr<Object> GetEntityByName(const std::string& name, int kind);
  bool SetEntityName(const std::shared_ptr<Object>& entity, const std::string& name);

  // Ours.
  void RefuseNextNames(int n) { refuse_names_ = n; }   // the next n SetEntityName answer False
  void ReverseLoopOrder(bool on);                      // loops of each face listed last to first
  bool SetSolid(const std::string& shapeBinary, const std::string& featureName);  // B-rep blob
  void SetSolid(const TopoDS_Shape& shape, const std::string& featureName);
  std::string SolidBlob() const;                       // Open CASCADE binary format
  std::string EntityNameOf(int kind, int index) const;

  std::shared_ptr<Topo> topo_;
  struct Name {
    int kind, index;
    std::string name;
  };
  std::vector<Name> names_;
  int refuse_names_ = 0;
  bool reverse_loops_ = false;
  void WriteFile(const std::string& nativePath) override;
};

struct CoordSysData {
  std::string name;
  std::weak_ptr<Component> component;   // followed at rebuild and solving moves
  std::vector<double> local;            // origin, x axis, y axis in the component's frame
  std::vector<double> placed;           // origin, x axis, y axis in the assembly
};

class AssemblyDoc : public ModelDoc {
public:
  explicit AssemblyDoc(Application* app);
  // Inserts each file with its 16-value transform (16 values per path): instance "base-n".
  std::vector<std::shared_ptr<Component>> AddComponents(const std::vector<std::string>& paths,
                                                        const std::vector<double>& transforms);
  bool DeleteSelection(bool children);
  void FixComponent();
  void UnfixComponent();
  void HideComponent();
  bool HideComponent2();
  void ShowComponent();
  bool ShowComponent2();
  bool EditAssembly() { return true; }
  std::vector<double> GetCoordinateSystemXformByName(const std::string& name) const;
  // A system at the assembly origin with its axes; "Système de coordonnées" and the next number.
  std::shared_ptr<Feature> InsertCoordinateSystem(double a, double b, double c);

  // Ours: a system given in the assembly frame, attached to a component (nothing: the assembly).
  std::shared_ptr<Feature> AddCoordinateSystem(const std::string& name, const std::shared_ptr<Component>& comp,
                                               const std::vector<double>& origin, const std::vector<double>& xAxis,
                                               const std::vector<double>& yAxis);
  std::shared_ptr<Component> ComponentByPath(const std::string& name) const;  // "a-1/b-1"
  std::vector<std::shared_ptr<Component>> AllComponents() const;

  std::shared_ptr<Component> root_;
  std::vector<std::shared_ptr<CoordSysData>> systems_;
  void WriteFile(const std::string& nativePath) override;
  void OnRebuild() override;
  void UpdateSystems();
  std::vector<std::shared_ptr<Component>> SelectedComponents() const;
};

// ---- components ----------------------------------------------------------------------------

class Component : public Object {
public:
  std::string Name() const;   // "base-n"; a child of a sub-assembly: "sub-1/child-1"
  std::vector<double> GetXform() const;  // composed up to the top assembly
  bool SetXform(const std::vector<double>& x);
  bool SetXformAndSolve(const std::vector<double>& x);
  bool SetTransformAndSolve2(const std::shared_ptr<MathTransform>& t);
  bool IsFixed() const { return fixed_; }
  int GetSuppression() const { return suppression_; }
  int SetSuppression(int state);   // 0 suppressed, 1 lightweight, 2 resolved
  int Visible() const { return visible_ ? 1 : 0; }
  void Visible(int v) { visible_ = v != 0; }
  std::vector<std::shared_ptr<Component>> GetChildren() const;
  std::shared_ptr<ModelDoc> GetModelDoc() const;
  std::shared_ptr<Body> GetBody();
  std::vector<double> GetBox(bool includePlanes, bool includeSketches) const;
  bool Select(bool append);
  bool DeSelect();
  std::string ReferencedConfiguration() const;  // what its part showed at the last rebuild

  // Ours.
  std::string referenced_config_;    // set by each rebuild of the assembly
  std::string name_;                 // instance name within its parent
  std::string path_;                 // native path of its file
  std::shared_ptr<ModelDoc> doc_;    // nothing when the file is missing
  std::string fault_;                // why its file could not be read, when it could not
  std::vector<double> local_;        // transform relative to the parent
  bool fixed_ = false;
  int suppression_ = 2;
  bool visible_ = true;
  std::weak_ptr<Component> parent_;  // the root for a top-level component; nothing for the root
  AssemblyDoc* owner_ = nullptr;     // the top assembly, valid while owner_life_ is open
  std::shared_ptr<Lifetime> owner_life_;
  const Component* Up() const { return parent_.lock().get(); }  // held by the tree above
  AssemblyDoc* Owner() const;        // 91 once the assembly is closed
  std::vector<std::shared_ptr<Component>> children_;
  bool is_root_ = false;
  bool IsShown() const;              // shown, with every parent shown
  bool IsResolvedToTop() const;      // resolved, with every parent resolved
  void BuildChildren();              // instances of a sub-assembly's components
};

// ---- application ----------------------------------------------------------------------------

class Application : public Object {
public:
  Application();
  ~Application() override;
  std::shared_ptr<ModelDoc> ActiveDoc() const;
  std::string RevisionNumber() const { return revision_; }
  void SetRevisionNumber(const std::string& r) { revision_ = r; }  // ours, for tests
  std::shared_ptr<MathUtility> GetMathUtility() const { return math_; }
  // type 1 part, 2 assembly, 3 drawing. Failure: nothing, errors != 0, LastError() says why.
  std::shared_ptr<ModelDoc> OpenDoc3(const std::string& path, int type, bool readOnly, bool viewOnly,
                                     bool rapid, bool silent, int& errors);
  std::shared_ptr<ModelDoc> ActivateDoc2(const std::string& pathOrTitle, bool silent, int& errors);
  bool CloseDocument(const std::string& pathOrTitle);
  bool GetUserPreferenceToggle(int pref) const;
  void SetUserPreferenceToggle(int pref, bool value);
  std::string LastError() const { return last_error_; }

  Notify ActiveModelDocChangeNotify;
  Notify DestroyNotify;

  // Ours.
  std::shared_ptr<PartDoc> NewPart();
  std::function<void(const std::string&)> step_printing_;  // each line the STEP translator printed
  std::shared_ptr<AssemblyDoc> NewAssembly();
  // Where the documents of a STEP assembly go while the assembly that holds them has no folder
  // yet (opened from the STEP file, or not saved): a folder of ours, created on first use and
  // removed with the application. Saving the assembly moves them beside it.
  std::string StagingFolder();
  bool InStagingFolder(const std::string& nativePath) const;

  // ---- drawings (drawing.cpp) ----
  // A drawing with one sheet "Feuille1" of width x height metres; nothing when it fails.
  std::shared_ptr<ModelDoc> NewDrawing2(int templateCode, const std::string& templateName, int paperSize,
                                        double width, double height);
  // Ours: a message box; icon 1 exclamation, 2 information, 3 question, 4 stop; buttons 2 OK,
  // 3 OK and Cancel, 5 Yes and No, 6 Yes, No and Cancel. Answers the box's answer code.
  int SendMsgToUser2(const std::string& text, int icon, int buttons);
  int untitled_drawings_ = 0;
  // ---- end of drawings ----

  // Shared with the library.
  std::vector<std::shared_ptr<ModelDoc>> docs_;
  std::shared_ptr<ModelDoc> active_;
  std::string last_error_;
  std::string revision_ = "12.0";
  std::shared_ptr<MathUtility> math_ = std::make_shared<MathUtility>();
  bool toggles_[4] = {false, true, false, false};
  std::map<int, bool> other_toggles_;  // every other toggle, off until set
  int untitled_parts_ = 0, untitled_assemblies_ = 0;
  std::shared_ptr<ModelDoc> FindOpen(const std::string& nativePath) const;
  std::shared_ptr<ModelDoc> Load(const std::string& nativePath, int type, std::string& fault);
  std::vector<std::string> reading_;  // documents being read, outermost first (assemblies in assemblies)
  std::string staging_;
  void Activate(const std::shared_ptr<ModelDoc>& d);
  void Close(std::shared_ptr<ModelDoc> d);
  bool UsedByAnAssembly(const std::shared_ptr<ModelDoc>& d) const;
};

// Ours: a planar face as a coordinate system is placed on it, in the frame of the assembly it
// was reached through (a part's own frame otherwise): the centre of its area, its unit normal out
// of the material, its corners in the order its loops run them (outer loop first), and the unit
// directions of its straight edges in the sense the loops run them. False with the reason for a
// face that is not planar.
struct PlanarFaceFrame {
  std::vector<double> centre, normal;
  std::vector<std::vector<double>> vertices, edges;
};
bool PlanarFaceFrameOf(const Face& face, PlanarFaceFrame& out, std::string& why);

// Ours: what a coordinate system on the axis of a turned part rests on: the axis of a picked
// cylindrical, conical, toroidal or revolved face, or of a circular edge, in the assembly
// (`point` on it, `direction` unit), and how far the part's body reaches along it from `point`
// (`low` < `high`, metres): its two end faces. `at`: where the pick lies along the axis.
struct AxisFrame {
  std::vector<double> point, direction;
  double low = 0, high = 0, at = 0;
};
bool AxisFrameOfFace(const Face& face, AxisFrame& out, std::string& why);
bool AxisFrameOfEdge(const Edge& edge, AxisFrame& out, std::string& why);

// Ours: the document a STEP file translates to, not open yet: a part named after the file, or an
// assembly (its parts and sub-assemblies saved in `folder`, beside the STEP file when empty, as
// documents of their own, open for it, each under a free name: see FreeDocumentPath). Nothing,
// with "fichier STEP illisible : " and the reason, for a file that does not translate whole;
// nothing is then left written or open.
std::shared_ptr<ModelDoc> ImportStepFile(Application& app, const std::string& path, std::string& why,
                                         const std::string& folder = "");
// Ours: a path in `folder` for a new document that replaces no file: "<name><ext>", else
// "<name>-2<ext>", "<name>-3<ext>"... A name is taken by a file of that name in any case, or by
// one of `taken`; an assembly's name also by a CAM document ("<name>.Vek") left there.
std::string FreeDocumentPath(const std::string& folder, const std::string& name, const std::string& ext,
                             const std::vector<std::string>& taken = {});

// Ours: runs the STEP translator on a file, its result written into the folder `out`: "" when it
// ended normally with exit code 0, otherwise why it did not. `printed` receives what it printed.
// The translation runs in a child process (outside/cad/steprun), so that a file that crashes or
// hangs the reader never takes the host down; without a translator every STEP file is refused.
using StepTranslator =
    std::function<std::string(const std::string& step, const std::string& out, std::string& printed)>;
StepTranslator SetStepTranslator(StepTranslator t);  // the previous one
StepTranslator GetStepTranslator();

// Names of the sample solids: "Plaque", "Arbre". A new part holding the sample, or nothing.
std::shared_ptr<PartDoc> NewSamplePart(Application& app, const std::string& name);

// The Windows form of a native path ('/' written '\'), as the CAD API returns paths
// (GetPathName). Messages name files by their native paths.
std::string WindowsPath(const std::string& nativePath);

// For the programs' first lines: Open CASCADE failures (and the signals it turns into them)
// reach the error boundaries as run-time errors (rt::CurrentError) instead of ending the program.
void CatchLibraryFailures();

}  // namespace cad

#include "cad/cad_sketch.h"
// ---- drawings ------------------------------------------------------------------------------
#include "cad/cad_drawing.h"
