#pragma once
// Shared fixture of the host tests: a folder of its own holding an assembly built from the
// sample solids ("Plaque" at the origin, "Arbre" standing in for the tool), its CAM document
// (the milling example) beside it, and stand-ins for the tree control and the animation.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cad/cad.h"
#include "host/Host.h"
#include "model/modele.h"
#include "simulation/classSimul.h"

namespace hosttest {

// The tree control the dock hosts: records what the host sets and calls.
struct FakeTree : host::Creatable, host::ITreeControl {
  std::vector<std::string> calls;
  std::shared_ptr<ModeleDocument> model;
  void Model(const std::shared_ptr<ModeleDocument>& d) override {
    model = d;
    calls.push_back(d ? "Model" : "Model(nothing)");
  }
  void Param1(const host::AddInsRef& a) override { calls.push_back(a ? "Param1" : "Param1(nothing)"); }
  void Param2(const host::AppRef& a) override { calls.push_back(a ? "Param2" : "Param2(nothing)"); }
  void Param3(const host::AppRef& a) override { calls.push_back(a ? "Param3" : "Param3(nothing)"); }
  void OnChange() override { calls.push_back("OnChange"); }
  int Count(const std::string& c) const { return static_cast<int>(std::count(calls.begin(), calls.end(), c)); }
};

// The animation as its dialog will behave from revision 9 on: modeless, the phase number made
// negative while open, the tool component moved and the view redrawn.
struct ScriptedSimul : classSimul {
  static inline std::shared_ptr<cad::Application> app;
  static inline std::shared_ptr<host::IDMAddIns> addIns;
  static inline int typ = -1;
  static inline long index = -1;
  static inline std::string dir;
  static inline int shown = 0;
  static inline std::vector<double> toolMove;  // the tool's transform while it animates
  static inline std::string tool = "Arbre-1";
  void pap(const std::shared_ptr<cad::Application>& a) override { app = a; }
  void padin(const std::shared_ptr<host::IDMAddIns>& a) override { addIns = a; }
  void TypSimul(int k) override { typ = k; }
  void IndexS(long i) override { index = i; }
  void DirSld(const std::string& d) override { dir = d; }
  void DlgSimul() override;
  // The dialog unloads: the phase number is positive again.
  static void Close();
  static void Reset();
};

class HostTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Builds "<name>.SLDASM" in the folder, with "Plaque-1" and "Arbre-1" (the tool, moved up
  // 0.05 m along z); with a CAM document copied from `vek` when not empty.
  std::string MakeAssembly(const std::string& name, const std::string& vek);
  // Copies the example assemblies and their parts into the folder, with the CAM documents
  // beside them as "exemple.Vek" and "exemple_tournage.Vek".
  void CopyExamples();
  std::filesystem::path dir;
  std::unique_ptr<host::Host> host;
  cad::StepTranslator previousTranslator_;
  std::shared_ptr<FakeTree> tree;
  void NewHost();
};

std::string ExamplePath(const std::string& name);

}  // namespace hosttest
