#include "host/ClassRegistry.h"

#include <algorithm>

#include "runtime/paths.h"

namespace host {

namespace {

std::vector<ClassEntry>& Classes() {
  static std::vector<ClassEntry> classes;
  return classes;
}

bool Matches(const ClassEntry& e, const std::string& key) {
  return rt::SameNameIgnoringCase(e.clsid, key) || rt::SameNameIgnoringCase(e.progid, key);
}

}  // namespace

void RegisterClass(ClassEntry entry) {
  auto& c = Classes();
  for (auto& e : c) {
    if (Matches(e, entry.clsid) || Matches(e, entry.progid)) {
      e = std::move(entry);
      return;
    }
  }
  c.push_back(std::move(entry));
}

void UnregisterClass(const std::string& key) {
  auto& c = Classes();
  c.erase(std::remove_if(c.begin(), c.end(), [&](const ClassEntry& e) { return Matches(e, key); }), c.end());
}

bool IsRegistered(const std::string& key) {
  const auto& c = Classes();
  return std::any_of(c.begin(), c.end(), [&](const ClassEntry& e) { return Matches(e, key); });
}

std::vector<ClassEntry> RegisteredClasses() { return Classes(); }

std::shared_ptr<Creatable> CreateObject(const std::string& key) {
  for (const auto& e : Classes())
    if (Matches(e, key) && e.make) {
      auto o = e.make();
      if (o) return o;
      break;
    }
  rt::Raise(429);
}

}  // namespace host
