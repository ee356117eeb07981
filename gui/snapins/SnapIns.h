#pragma once
// The five command classes the host shows in its "ARDEL" menu and toolbar. Each is creatable
// through the registry (RegisterCorvaneGUI), holds no state and may be dropped after any call.

#include "host/SnapInInterfaces.h"

namespace corvane {

// The answers common to every command class.
class SnapInBase : public host::Creatable, public host::IDMSnapIn {
public:
  std::string GetMenuText() override { return MenuText(); }
  std::string GetMessageText() override { return MenuText(); }
  std::string GetMenuPlace() override { return ""; }
  std::string GetMenuPos() override { return Position(); }
  QImage GetBitmap() override;
  std::string GetToolbarPlace() override { return "ARDEL"; }
  std::string GetToolbarPos() override { return Position(); }
  void SupportsInterface(const host::ObjectRef&) override {}
  void OnStateChange(const host::ObjectRef&) override {}
  long IsEnabled(const host::AppRef& pApp, const host::AddInsRef& pAddIns) override;
  void OnUndo(const host::ObjectRef&, const host::ObjectRef&) override {}
  void OnRedo(const host::ObjectRef&, const host::ObjectRef&) override {}
  std::string GetMacroString(const host::ObjectRef&, const host::ObjectRef&) override { return ""; }

protected:
  virtual std::string MenuText() const = 0;
  virtual std::string Position() const = 0;
  virtual const char* Picture() const = 0;  // ID_PROG ...
  virtual bool EnabledOnDrawing() const { return false; }
};

class SnapInProg : public SnapInBase, public host::_SnapInProg {
public:
  void OnCommand(const host::AppRef& pApp, const host::AddInsRef& pAddIns) override;
  void Test() override { OnCommand(nullptr, nullptr); }

protected:
  std::string MenuText() const override { return "Gestion des Phases"; }
  std::string Position() const override { return "1"; }
  const char* Picture() const override { return "ID_PROG"; }
  bool EnabledOnDrawing() const override { return true; }
};

class SnapInOutil : public SnapInBase, public host::_SnapInOutil {
public:
  void OnCommand(const host::AppRef& pApp, const host::AddInsRef& pAddIns) override;
  void Test() override { OnCommand(nullptr, nullptr); }
  void ModifierOutil(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index) override;
  void CopierOutil(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index) override;
  void SupprimerOutil(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index) override;
  void SimulerOutil(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index) override;

protected:
  std::string MenuText() const override { return "Nouvel Outil"; }
  std::string Position() const override { return "3"; }
  const char* Picture() const override { return "ID_FOUT"; }
};

class SnapInOper : public SnapInBase, public host::_SnapInOper {
public:
  void OnCommand(const host::AppRef& pApp, const host::AddInsRef& pAddIns) override;
  void Test() override { OnCommand(nullptr, nullptr); }
  void ModifierOper(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index) override;
  void SimulerOper(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index) override;
  void ModifierEntus(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index) override;
  void SupprimerEU(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index) override;
  void SimulerEntus(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index) override;
  void AppliquerEntus(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index) override;
  void RecalculerTout(const host::AppRef& pApp, const host::AddInsRef& pAddIns) override;
  void RecalculerEntus(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index) override;
  void ChangerOrig(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index) override;
  void VoirTrajet(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long Index) override;

  // One entity placed back, recognised again and recomputed: "", "EU idem" or the reason it
  // was not recalculated.
  std::string RecalculeEntite(const host::AppRef& pApp, const host::AddInsRef& pAddIns, long position);

protected:
  std::string MenuText() const override { return "Opérations d'usinage"; }
  std::string Position() const override { return "4"; }
  const char* Picture() const override { return "ID_OPER"; }
};

class SnapInSimul : public SnapInBase, public host::_SnapInSimul {
public:
  void OnCommand(const host::AppRef& pApp, const host::AddInsRef& pAddIns) override;
  void Test() override;

protected:
  std::string MenuText() const override { return "Simulation"; }
  std::string Position() const override { return "5"; }
  const char* Picture() const override { return "ID_FSIM"; }
};

class SnapInHelp : public SnapInBase, public host::_SnapInHelp {
public:
  void OnCommand(const host::AppRef& pApp, const host::AddInsRef& pAddIns) override;
  void Test() override { OnCommand(nullptr, nullptr); }

protected:
  std::string MenuText() const override { return "Aide ARDEL SW"; }
  std::string Position() const override { return "6"; }
  const char* Picture() const override { return "ID_AIDE"; }
};

// The toolbar pictures, drawn on a light grey field: "ID_PROG", "ID_FOUT", "ID_OPER", "ID_FSIM",
// "ID_AIDE"; a null image for another name.
QImage SnapInPicture(const std::string& name);

// Registers the five classes under "CorvaneGUI.<class>" and their identifiers.
void RegisterCorvaneGUI();

}  // namespace corvane
