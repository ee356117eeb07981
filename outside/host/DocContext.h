#pragma once
// The add-ins object and the document context that give the CAM document: without Qt, so that
// the libraries that only read the document (the NCSimul job writer) stay free of it.

#include <memory>

class ModeleDocument;

namespace host {

// The context of one assembly: its CAM document, or nothing while it has none. Setting Model
// hands the document to the host, which keeps it from then on.
class IDMDocContext {
public:
  virtual ~IDMDocContext() = default;
  virtual std::shared_ptr<ModeleDocument> Model() const = 0;
  virtual void Model(const std::shared_ptr<ModeleDocument>& doc) = 0;
};

class IDMAddIns {
public:
  virtual ~IDMAddIns() = default;
  // The context of the active document; nothing when the host has none.
  virtual std::shared_ptr<IDMDocContext> CurrentContext() const = 0;
};

}  // namespace host
