#pragma once
// The setup dialogs as the setup snap-in opens them: created by name through the registry,
// public variables set in order, shown modally, then dropped. Registered by their builders.
#include "host/IDMAddIns.h"

namespace cad {
class Component;
class Object;
}  // namespace cad

inline constexpr const char* kDlgMIPProgId = "CorvaneGUI.DlgMIP";
inline constexpr const char* kDlgIndexerProgId = "CorvaneGUI.DlgIndexer";

// The workpiece placement dialog.
class DlgMIP : public host::Creatable {
public:
  std::shared_ptr<cad::Component> Composant;
  std::shared_ptr<cad::Object> Origine;
  host::AddInsRef padin;
  host::AppRef pap;
  virtual void Show(int modal) = 0;
};

// The origin indexing dialog.
class DlgIndexer : public host::Creatable {
public:
  host::AppRef pap;
  host::AddInsRef padin;
  short iOrigRef = 0;  // the origin's position in ModeleDocument.Origines
  virtual void Show(int modal) = 0;
};
