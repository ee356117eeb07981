#pragma once
// Shared fixture of the phase dialog tests: a temporary installation folder (a copy of data/),
// an assembly "Ens.SLDASM" holding Bride-1 (the sample plate) and Socle-1 (the sample shaft),
// both at the origin, and the tool part VEKoutilF1-1; a host context that may hold a CAM
// document.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "cad/cad.h"
#include "gui/program/FormProgCN.h"
#include "host/IDMAddIns.h"
#include "model/modele.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"

namespace progcntest {

struct Contexte : host::IDMDocContext {
  std::shared_ptr<ModeleDocument> m;
  std::shared_ptr<ModeleDocument> Model() const override { return m; }
  void Model(const std::shared_ptr<ModeleDocument>& d) override { m = d; }
};

struct AddIns : host::IDMAddIns {
  std::shared_ptr<Contexte> ctx = std::make_shared<Contexte>();
  std::shared_ptr<host::IDMDocContext> CurrentContext() const override { return ctx; }
};

class DlgTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // A dialog on the assembly, loaded and activated (the modal display is the test itself).
  std::unique_ptr<progcn::DlgProgCN> Ouvre();
  // A document with phases of the given designations (type "F", numbers 1, 2, ...).
  std::shared_ptr<ModeleDocument> Document(const std::vector<std::string>& phases);
  std::string Chemin(const std::string& rel) const { return (dir / rel).string(); }

  std::filesystem::path dir, install;
  std::shared_ptr<cad::Application> app;
  std::shared_ptr<cad::AssemblyDoc> ensemble;
  std::shared_ptr<AddIns> addins = std::make_shared<AddIns>();
  std::string nomfich;
  rt::MsgBoxRecorder boites;
  std::unique_ptr<rt::ScopedModalRunner> modal;
};

std::string LitOctets(const std::filesystem::path& p);

}  // namespace progcntest
