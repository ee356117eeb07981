#pragma once
// The default interfaces of the snap-in classes, operations in slot order: what the machining
// tree calls through the registry, so it never links the snap-ins. Index counts from 1.

#include <memory>
#include <string>

#include "host/IDMAddIns.h"

namespace host {

struct SnapInClassIds {
  const char* progid;
  const char* clsid;
  const char* interfaceName;
  const char* iid;
};

inline constexpr SnapInClassIds kSnapInProg{"CorvaneGUI.SnapInProg", "{252ED158-5464-11D7-A4CE-000000000000}",
                                            "_SnapInProg", "{252ED157-5464-11D7-A4CE-000000000000}"};
inline constexpr SnapInClassIds kSnapInOutil{"CorvaneGUI.SnapInOutil", "{252ED154-5464-11D7-A4CE-000000000000}",
                                             "_SnapInOutil", "{252ED153-5464-11D7-A4CE-000000000000}"};
inline constexpr SnapInClassIds kSnapInOper{"CorvaneGUI.SnapInOper", "{252ED156-5464-11D7-A4CE-000000000000}",
                                            "_SnapInOper", "{252ED155-5464-11D7-A4CE-000000000000}"};
inline constexpr SnapInClassIds kSnapInSimul{"CorvaneGUI.SnapInSimul", "{252ED15A-5464-11D7-A4CE-000000000000}",
                                             "_SnapInSimul", "{252ED159-5464-11D7-A4CE-000000000000}"};
inline constexpr SnapInClassIds kSnapInMip{"CorvaneGUI.SnapInMip", "{252ED162-5464-11D7-A4CE-000000000000}",
                                           "_SnapInMip", "{252ED161-5464-11D7-A4CE-000000000000}"};
inline constexpr SnapInClassIds kSnapInHelp{"CorvaneGUI.SnapInHelp", "{252ED16E-5464-11D7-A4CE-000000000000}",
                                            "_SnapInHelp", "{252ED16D-5464-11D7-A4CE-000000000000}"};

class _SnapInProg {
public:
  virtual ~_SnapInProg() = default;
  virtual void Test() = 0;
};

class _SnapInOutil {
public:
  virtual ~_SnapInOutil() = default;
  virtual void Test() = 0;
  virtual void ModifierOutil(const AppRef& pApp, const AddInsRef& pAddIns, long Index) = 0;
  virtual void CopierOutil(const AppRef& pApp, const AddInsRef& pAddIns, long Index) = 0;
  virtual void SupprimerOutil(const AppRef& pApp, const AddInsRef& pAddIns, long Index) = 0;
  virtual void SimulerOutil(const AppRef& pApp, const AddInsRef& pAddIns, long Index) = 0;
};

class _SnapInOper {
public:
  virtual ~_SnapInOper() = default;
  virtual void Test() = 0;
  virtual void ModifierOper(const AppRef& pApp, const AddInsRef& pAddIns, long Index) = 0;
  virtual void SimulerOper(const AppRef& pApp, const AddInsRef& pAddIns, long Index) = 0;
  virtual void ModifierEntus(const AppRef& pApp, const AddInsRef& pAddIns, long Index) = 0;
  virtual void SupprimerEU(const AppRef& pApp, const AddInsRef& pAddIns, long Index) = 0;
  virtual void SimulerEntus(const AppRef& pApp, const AddInsRef& pAddIns, long Index) = 0;
  virtual void AppliquerEntus(const AppRef& pApp, const AddInsRef& pAddIns, long Index) = 0;
  virtual void RecalculerTout(const AppRef& pApp, const AddInsRef& pAddIns) = 0;
  virtual void RecalculerEntus(const AppRef& pApp, const AddInsRef& pAddIns, long Index) = 0;
  virtual void ChangerOrig(const AppRef& pApp, const AddInsRef& pAddIns, long Index) = 0;
  virtual void VoirTrajet(const AppRef& pApp, const AddInsRef& pAddIns, long Index) = 0;
};

class _SnapInMip {
public:
  virtual ~_SnapInMip() = default;
  virtual void Test() = 0;
  virtual void Taro(const ObjectRef& activeDocument) = 0;  // holds its slot only
  virtual void OrigineCour(const AppRef& pApp, const AddInsRef& pAddIns, long Index) = 0;
  virtual void IndexerOrigine(const AppRef& pApp, const AddInsRef& pAddIns, long Index) = 0;
  virtual void SupprimerOrigine(const AppRef& pApp, const AddInsRef& pAddIns, long Index) = 0;
};

class _SnapInSimul {
public:
  virtual ~_SnapInSimul() = default;
  virtual void Test() = 0;
};

class _SnapInHelp {
public:
  virtual ~_SnapInHelp() = default;
  virtual void Test() = 0;
};

}  // namespace host
