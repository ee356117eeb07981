#pragma once
// The machining tree view: the CAM document's current phase as a tree (origins, tools with their
// operations, machining entities), docked by the host program. Its context menu, drag and drop
// and selection drive the snap-in operations, which it creates by class identifier through the
// registry: it never links the snap-ins.
// No COM here: the type library, class and property page identifiers stay as constants; there
// is no registration and no property page.

#include <QPoint>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/IDMAddIns.h"

class ModeleDocument;

namespace treeview {

inline constexpr const char* kModuleName = "CorvaneTreeView";
inline constexpr const char* kTypeLibId = "{CB583383-A59C-11D4-8D5D-004005A4322F}";
inline constexpr const char* kDispatchId = "{CB583384-A59C-11D4-8D5D-004005A4322F}";
inline constexpr const char* kEventsId = "{CB583385-A59C-11D4-8D5D-004005A4322F}";
inline constexpr const char* kControlClsid = "{CB583386-A59C-11D4-8D5D-004005A4322F}";
inline constexpr const char* kPropPageProgId = "CORVANETREEVIEW.CorvaneTreeViewPropPage.1";
inline constexpr const char* kPropPageClsid = "{CB583387-A59C-11D4-8D5D-004005A4322F}";

// One listed tool, operation, origin or machining entity.
struct CTreeRecord {
  std::string Text;
  long Order = 0;
  long ToolId = 0;
  short Kind = 0;  // 0 tool, 1 operation, 10 origin, 2 machining entity
  long Position = 0;
  long ItemData = 0;
  long EntityId = 0;
  long Key = 0;
};

// Menu command identifiers.
enum TreeCommand : int {
  ID_RECALCULER_TOUT = 32775,
  ID_CHANGER_ORIG = 32776,
  ID_COPIER_OUTIL = 32777,
  ID_INDEXER_ORIGINE = 32778,
  ID_ORIGINE_COUR = 32779,
  ID_SUPPRIMER_ORIGINE = 32780,
  ID_MODIFIER_OUTIL = 32781,
  ID_SUPPRIMER_OUTIL = 32782,
  ID_APPLIQUER_ENTUS = 32783,
  ID_OPTIMISER = 32784,
  ID_SIMULER_OUTIL = 32785,
  ID_MODIFIER_OPER = 32786,
  ID_RECALCULER_ENTUS = 32787,
  ID_SIMULER_OPER = 32788,
  ID_MODIFIER_ENTUS = 32789,
  ID_SUPPRIMER_EU = 32790,
  ID_SIMULER_ENTUS = 32791,
};

// A menu entry: its command, or 0 for a separator.
using MenuEntry = std::pair<int, std::string>;
// Shows a pop-up menu at a global point; the chosen command, 0 for none. Tests replace it.
using PopupRunner = std::function<int(const std::vector<MenuEntry>&, QPoint)>;
PopupRunner SetPopupRunner(PopupRunner r);

// What a Param3 assignment hands over, for tests: the object UtilGeom.TransmettreParam received.
using Param3Sink = std::function<void(const host::AppRef&)>;
Param3Sink SetParam3Sink(Param3Sink s);

class CorvaneTreeView : public QTreeWidget, public host::Creatable, public host::ITreeControl {
  Q_OBJECT
public:
  explicit CorvaneTreeView(QWidget* parent = nullptr);
  ~CorvaneTreeView() override;

  // ---- automation interface ----
  std::shared_ptr<ModeleDocument> Model() const { return model_.lock(); }
  void Model(const std::shared_ptr<ModeleDocument>& doc) override;
  void Param1(const host::AddInsRef& addIns) override { addIns_ = addIns; }
  void Param2(const host::AppRef& app) override { app_ = app; }
  void Param3(const host::AppRef& app) override;
  void OnChange() override;
  void AboutBox();
  QWidget* Widget() override { return this; }

  // ---- records and build ----
  const std::vector<CTreeRecord>& Records() const { return records_; }
  const std::string& RootText() const { return rootText_; }
  bool DocPhase() const { return docPhase_; }
  int CurrentOrigin() const { return currentOrigin_; }
  void BuildTree();
  // Inserts a tool or an operation record in order; false (and the message) for an operation
  // without its tool.
  bool AddRecord(const CTreeRecord& r);
  bool HasTool(long toolId) const;
  static QIcon Image(int i);

  // ---- context menu and commands ----
  void OnRButtonDown(QPoint point);
  std::vector<MenuEntry> MenuFor(long data) const;
  void OnCommand(int id);

  // ---- drag and drop ----
  void OnBeginDrag(QPoint point);
  void OnMouseMove(QPoint point);
  void OnLButtonUp(QPoint point);
  void DropItem();
  bool ToolsCompatible(long a, long b) const;
  CTreeRecord* FindRecord(short kind, long key);
  bool Dragging() const { return dragging_; }
  QTreeWidgetItem* DropTarget() const { return dropTarget_; }
  void SetDropTarget(QTreeWidgetItem* t) { dropTarget_ = t; }
  void SetDragItem(QTreeWidgetItem* d) { dragItem_ = d; dragging_ = d != nullptr; }

  // ---- selection ----
  void OnSelChanged();
  void ClearDisplay();
  void SelectEntity(long id);

  // Tree helpers for tests.
  static long Data(const QTreeWidgetItem* item);
  QTreeWidgetItem* FindItem(long data) const;
  QTreeWidgetItem* FindItemByText(const std::string& text) const;

protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

private:
  std::shared_ptr<ModeleDocument> Doc() const { return model_.lock(); }
  bool AnimationOpen() const;
  void Rebuild();
  void WalkDocument(ModeleDocument& doc);
  void DrawTree();
  QTreeWidgetItem* CopyBranch(QTreeWidgetItem* item, QTreeWidgetItem* place, bool firstChild);
  void MoveOperation(long D, long T);
  void MoveTool(long D, long T);
  void Finish();
  void EndQuietly();
  void Refuse();
  void CallOper(const std::string& op, long index);
  void CallOutil(const std::string& op, long index);
  void CallMip(const std::string& op, long index);
  long IndexOf(long data, const std::string& label) const;

  std::weak_ptr<ModeleDocument> model_;
  host::AddInsRef addIns_;
  host::AppRef app_;
  std::vector<CTreeRecord> records_;
  std::string rootText_;
  bool docPhase_ = false;
  int currentOrigin_ = 0;
  bool dragging_ = false;
  QTreeWidgetItem* dragItem_ = nullptr;
  QTreeWidgetItem* dropTarget_ = nullptr;
  QPoint pressPoint_;
  bool pressed_ = false;
  bool inRightClick_ = false;
};

// Registers the control under kTreeControlProgId (and its class identifier).
void RegisterCorvaneTreeView();

}  // namespace treeview
