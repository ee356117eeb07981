#pragma once
// Creation by class identifier: each library fills the registry with one Register...() call
// (the program and the test binaries call them), and callers create a class by its identifier
// ("{252ED158-...}") or its name ("CorvaneGUI.SnapInProg"). A lower library reaches a higher one
// only through an interface it declares and a class the registry hands out.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/errors.h"

namespace host {

// Every creatable class derives from it; callers cast to the interface they expect.
class Creatable {
public:
  virtual ~Creatable() = default;
};

using Factory = std::function<std::shared_ptr<Creatable>()>;

struct ClassEntry {
  std::string clsid;   // "{...}"
  std::string progid;  // "Library.Class"
  bool snapIn = false; // a command the host shows in its "ARDEL" menu and toolbar
  Factory make;
};

// Registers a class; a class of the same identifier or name is replaced.
void RegisterClass(ClassEntry entry);
void UnregisterClass(const std::string& clsidOrProgId);
bool IsRegistered(const std::string& clsidOrProgId);
// In registration order.
std::vector<ClassEntry> RegisteredClasses();

// A new object of the class (identifier or name, without regard to case); an unregistered
// class raises 429.
std::shared_ptr<Creatable> CreateObject(const std::string& clsidOrProgId);

// The new object through one of its interfaces; a class without it raises 13.
template <class I>
std::shared_ptr<I> CreateObjectAs(const std::string& clsidOrProgId) {
  auto o = CreateObject(clsidOrProgId);
  auto i = std::dynamic_pointer_cast<I>(o);
  if (!i) rt::Raise(rt::errTypeMismatch);
  return i;
}

}  // namespace host
