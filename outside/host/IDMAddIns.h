#pragma once
// The add-in host's interfaces that the system uses: the snap-in interface every command class
// implements, the add-ins object and the document context that give the CAM document, and the
// control the tree dock hosts.

#include <QImage>
#include <memory>
#include <string>

#include "host/ClassRegistry.h"
#include "host/DocContext.h"

class ModeleDocument;
namespace cad {
class Application;
class Object;
}  // namespace cad

namespace host {

class IDMAddIns;
using AppRef = std::shared_ptr<cad::Application>;   // pApp
using AddInsRef = std::shared_ptr<IDMAddIns>;       // pAddIns
using ObjectRef = std::shared_ptr<cad::Object>;

// Every snap-in class; the slots in their order.
class IDMSnapIn {
public:
  virtual ~IDMSnapIn() = default;
  virtual std::string GetMenuText() = 0;                                        // 0
  virtual std::string GetMessageText() = 0;                                     // 1
  virtual std::string GetMenuPlace() = 0;                                       // 2
  virtual std::string GetMenuPos() = 0;                                         // 3
  virtual QImage GetBitmap() = 0;                                               // 4
  virtual std::string GetToolbarPlace() = 0;                                    // 5
  virtual std::string GetToolbarPos() = 0;                                      // 6
  virtual void SupportsInterface(const ObjectRef& o) = 0;                       // 7
  virtual void OnStateChange(const ObjectRef& o) = 0;                           // 8
  virtual long IsEnabled(const AppRef& pApp, const AddInsRef& pAddIns) = 0;     // 9
  virtual void OnCommand(const AppRef& pApp, const AddInsRef& pAddIns) = 0;     // 10
  virtual void OnUndo(const ObjectRef& a, const ObjectRef& b) = 0;              // 11
  virtual void OnRedo(const ObjectRef& a, const ObjectRef& b) = 0;              // 12
  virtual std::string GetMacroString(const ObjectRef& a, const ObjectRef& b) = 0;  // 13
};

// What the tree dock hosts: any control with these members (the machining tree view). Param1
// is passed by the tree to the snap-in operations as pAddIns, Param2 as pApp; Param3 is set
// once, to the CAD application.
class ITreeControl {
public:
  virtual ~ITreeControl() = default;
  virtual void Model(const std::shared_ptr<ModeleDocument>& doc) = 0;
  virtual void Param1(const AddInsRef& addIns) = 0;
  virtual void Param2(const AppRef& app) = 0;
  virtual void Param3(const AppRef& app) = 0;
  virtual void OnChange() = 0;
  // The widget the dock shows; nothing for a control without a window (tests).
  virtual class QWidget* Widget() { return nullptr; }
};

// The name under which the host looks for its tree control in the registry.
inline constexpr const char* kTreeControlProgId = "CORVANETREEVIEW.CorvaneTreeViewRoza.1";

}  // namespace host
