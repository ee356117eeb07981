#pragma once
// The setup command "Mise en place des composants" and the origin operations the machining
// tree calls: make an origin current, index it, delete it.
#include "gui/snapins/SnapIns.h"

namespace corvane {

class SnapInMip : public SnapInBase, public host::_SnapInMip {
public:
  void OnCommand(const host::AppRef& pApp, const host::AddInsRef& pAddIns) override;
  void Test() override { OnCommand(nullptr, nullptr); }
  void Taro(const host::ObjectRef&) override {}  // a diagnostic nothing calls: its slot only
  void OrigineCour(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index) override;
  void IndexerOrigine(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index) override;
  void SupprimerOrigine(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index) override;
  QImage GetBitmap() override;

protected:
  std::string MenuText() const override { return "Mise en place des composants"; }
  std::string Position() const override { return "2"; }
  const char* Picture() const override { return "ID_ORIG"; }
};

// Registers SnapInMip and the setup dialogs (DlgChangeOrig).
void RegisterSetup();

}  // namespace corvane
