#pragma once
// The add-in host of the program ardel: it keeps the CAM document of each assembly (its
// ".Vek" beside it), hands the snap-ins the CAD application and its add-ins object, shows the
// snap-ins listed in the registry, hosts the tree control, and watches the CAD notifications,
// the document updates, the commands' ends and the started programs' ends.

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cad/cad.h"
#include "host/SnapInInterfaces.h"
#include "runtime/userfiles.h"

class ModeleDocument;

namespace host {

class Host;

// The context of one assembly.
class DocContext : public IDMDocContext {
public:
  DocContext(Host* h, std::weak_ptr<cad::ModelDoc> d, std::string vek)
      : host_(h), doc_(std::move(d)), vekPath_(std::move(vek)) {}
  ~DocContext() override;
  std::shared_ptr<ModeleDocument> Model() const override { return model_; }
  // The host keeps the document, binds it to the tree and follows its updates.
  void Model(const std::shared_ptr<ModeleDocument>& m) override;

  const std::string& VekPath() const { return vekPath_; }  // native path
  void VekPath(std::string p) { vekPath_ = std::move(p); }  // the assembly saved elsewhere
  bool Modified() const { return modified_; }
  void ClearModified() { modified_ = false; }
  // The CAM document's file when last read or written here (another window's save changes it).
  const rt::FileStamp& VekStamp() const { return vekStamp_; }
  void VekStamp(const rt::FileStamp& s) { vekStamp_ = s; }
  // Without binding (the document read when the assembly opens).
  void Attach(const std::shared_ptr<ModeleDocument>& m);
  bool Of(const std::shared_ptr<cad::ModelDoc>& d) const { return doc_.lock() == d; }
  // The tree control of this document's window: made when the document is first shown, and
  // never shown for another document.
  const std::shared_ptr<ITreeControl>& Tree() const { return tree_; }

private:
  friend class Host;
  Host* host_;
  std::shared_ptr<ITreeControl> tree_;
  std::weak_ptr<cad::ModelDoc> doc_;
  std::string vekPath_;
  std::shared_ptr<ModeleDocument> model_;
  bool modified_ = false;
  rt::FileStamp vekStamp_;
};

// A snap-in shown in the menu and toolbar, in position order.
struct SnapInSlot {
  std::string progid;
  std::shared_ptr<IDMSnapIn> snapIn;
  std::string text, tip, position;
  bool enabled = false;
};

class Host : public QObject {
  Q_OBJECT
public:
  Host();
  ~Host() override;

  std::shared_ptr<cad::Application> App() const { return app_; }
  AddInsRef AddIns() const { return addIns_; }
  // The tree control shown: the active assembly's own, else one that shows no document (the
  // root and its folders).
  std::shared_ptr<ITreeControl> Tree() const { return shown_; }
  // Every tree control the host holds (each assembly's, the one without a document).
  std::vector<std::shared_ptr<ITreeControl>> Trees() const;

  // The context of a document: every assembly has one (created on first use, reading its
  // ".Vek" when it exists); parts and drawings have none; nothing for a detached context.
  std::shared_ptr<DocContext> ContextOf(const std::shared_ptr<cad::ModelDoc>& doc);
  std::shared_ptr<IDMDocContext> CurrentContext();
  void DetachContext(const std::shared_ptr<cad::ModelDoc>& doc);  // tests

  // Fichier. Failures are told in a box naming the file and the fault; false then.
  std::shared_ptr<cad::ModelDoc> Open(const std::string& path);
  // Saves a document, an assembly with its changed parts and its CAM document: all its files
  // are replaced or none. Files that another window or program saved since they were read here
  // are replaced only when the user says so.
  bool Save(const std::shared_ptr<cad::ModelDoc>& doc);
  // Whether closing would lose work: an assembly, a part of its components or its CAM document
  // changed since it was opened or saved.
  bool Changed(const std::shared_ptr<cad::ModelDoc>& doc);
  // Asks whether to save a changed document (see Changed) first; false when cancelled or when
  // the save asked for failed.
  bool Close(const std::shared_ptr<cad::ModelDoc>& doc);
  // "Quitter": closes every document but the parts (they go with their assemblies or at the
  // end), each asked about as Close does; false, the rest left open, when one is kept.
  bool CloseAll();
  bool Activate(const std::shared_ptr<cad::ModelDoc>& doc);
  // Saves under a new path (".sldprt" for a part, ".SLDASM" for an assembly); an assembly's
  // CAM document follows it beside the new path, both written or neither. Files already there,
  // whatever the case of their names, are replaced only when the user says so.
  bool SaveAs(const std::shared_ptr<cad::ModelDoc>& doc, const std::string& path);

  // Nouvel assemblage and Insertion: the host steps a person takes before the CAM commands.
  std::shared_ptr<cad::AssemblyDoc> NewAssembly();
  // Inserts a part or an assembly document at the active assembly's origin. A STEP file is
  // first saved as a part or assembly document under its own name, with the parts of an
  // assembly, beside the assembly (beside the STEP file while the assembly has no folder yet),
  // so that the assembly refers to it and reopens it; a file already there, in any case, is
  // never replaced: the new document takes the next free name ("-2", "-3", ...).
  std::shared_ptr<cad::Component> InsertComponent(const std::string& path);
  // "G54", then the next G number that no coordinate system of the assembly uses.
  std::string NextCoordSysName(const std::shared_ptr<cad::AssemblyDoc>& a) const;
  // A coordinate system given in the assembly frame (metres, unit axes), attached to the
  // component when there is one; refused with a box when the name is empty or taken.
  bool InsertCoordSys(const std::string& name, const std::shared_ptr<cad::Component>& comp,
                      const std::vector<double>& origin, const std::vector<double>& xAxis,
                      const std::vector<double>& yAxis);
  // The active document as an assembly; nothing, with a box, when it is not one.
  std::shared_ptr<cad::AssemblyDoc> ActiveAssembly(const std::string& what);
  std::vector<std::shared_ptr<cad::ModelDoc>> Documents() const { return app_->docs_; }

  // The snap-ins, in numeric position order; enabled states as last asked.
  const std::vector<SnapInSlot>& SnapIns() const { return snapIns_; }
  void RefreshEnabled();
  // Runs a command by its text: false when there is none or it is disabled.
  bool RunCommand(const std::string& text);
  // Calls a public operation as the tree does: Param2 as pApp, Param1 as pAddIns.
  void CallOperation(const std::string& cls, const std::string& operation, long index);

  // Runs a snap-in call: an escaping exception shows "ERREUR ARDEL", is logged as a fault, and
  // the host stays up.
  void Guarded(const std::string& what, const std::function<void()>& call);

  // The tree's OnChange, at most once per event-loop turn.
  void RequestTreeChange();
  // A started program ended: open drawings named in its arguments are read again.
  void ProgramEnded(const std::vector<std::string>& args);

  // What happened, line by line (commands, faults); the session adds boxes and starts.
  std::vector<std::string> log;
  void Log(const std::string& line);

  // Fired when the view must repaint, when enabled states changed, when the set of documents
  // or the active one changed.
  std::function<void()> onRedraw, onEnabledChanged, onDocumentsChanged;
  // Saves a document never saved under a path the user gives (the window asks for it); without
  // it such a document is saved as Save does.
  std::function<bool(const std::shared_ptr<cad::ModelDoc>&)> onSaveNew;

  int TreeChanges() const { return treeChanges_; }

private:
  void ActiveChanged();
  void WatchDocument(const std::shared_ptr<cad::ModelDoc>& doc);
  void LoadSnapIns();
  void BindTree(const std::shared_ptr<ModeleDocument>& m);
  // A new tree control with the host's objects; the CAD application is handed to the first only.
  std::shared_ptr<ITreeControl> MakeTree();
  // The document's tree control, made (or taken from the one that has shown no document yet)
  // when it has none.
  std::shared_ptr<ITreeControl> TreeOf(DocContext& ctx);
  void Unwatch(const cad::ModelDoc* key);
  // Asks whether to replace files (native paths) for `why`; true when there are none or the
  // user says yes.
  bool AskReplace(const std::vector<std::string>& files, const std::string& one, const std::string& many);
  // One box naming the parts left out of `file` (opened or inserted) and why, each once; none
  // when there are none.
  void TellPartsLeftOut(const std::string& file, const std::vector<std::string>& parts);
  friend class DocContext;

  std::shared_ptr<cad::Application> app_;
  AddInsRef addIns_;
  // The tree control shown, and one that has shown no document (kept for the next one).
  std::shared_ptr<ITreeControl> shown_, spare_;
  bool param3Given_ = false;
  std::vector<SnapInSlot> snapIns_;
  std::map<const cad::ModelDoc*, std::shared_ptr<DocContext>> contexts_;
  std::map<const cad::ModelDoc*, std::weak_ptr<cad::ModelDoc>> detached_;
  // The notifications the host listens to, dropped when it goes.
  struct Watch {
    std::weak_ptr<cad::ModelDoc> doc;
    int selection, regen, redraw;
  };
  std::map<const cad::ModelDoc*, Watch> watched_;
  int activeWatch_ = 0;
  bool treePending_ = false;
  int treeChanges_ = 0;
};

// The path of an assembly's CAM document: the assembly's name with ".Vek", beside it.
std::string VekPathOf(const std::string& nativeAssemblyPath);

// The polylines of a CAM document's display list: each wire sampled, in its display colour
// (0xBBGGRR), in the part frame its standard plane names (see Host.cpp).
std::vector<cad::ScenePolyline> DisplayListPolylines(const ModeleDocument& doc);

}  // namespace host
