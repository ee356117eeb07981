#pragma once
// A solid alone in an assembly of its own (its part and the assembly saved in a test folder),
// its faces picked as a user clicks them and the pick confirmed as the selection dialog offers
// it: the road of a face picked in the window, without the window.
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "cad/cad.h"
#include "fixtures.h"
#include "model/modele.h"
#include "recognition/ClasRfSel.h"
#include "recognition/dialog/DlgSelection.h"
#include "runtime/modal.h"

namespace formetest {

struct PieceChoisie {
  // The solid `blob` as the body `corps` of the part `nom` (files nom.sldprt and nom.SLDASM in dir).
  PieceChoisie(const TempDir& dir, const std::string& blob, const std::string& nom, const std::string& corps) {
    part = app.NewPart();
    part->SetSolid(blob, corps);
    part->SaveAs2(dir / (nom + ".sldprt"), 0, false, true);
    assembly = app.NewAssembly();
    comp = assembly->AddComponents({dir / (nom + ".sldprt")}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}).at(0);
    assembly->SaveAs2(dir / (nom + ".SLDASM"), 0, false, true);
  }
  // The face through the point (part frame, metres), added to the pick or alone.
  void Clic(double x, double y, double z, bool ajout = false) {
    if (!ajout) assembly->ClearSelection();
    for (auto f = comp->GetBody()->GetFirstFace(); f; f = f->GetNextFace()) {
      const auto q = f->GetClosestPointOn(x, y, z);
      if (q.size() >= 3 && std::hypot(q[0] - x, q[1] - y, q[2] - z) < 1e-7) {
        f->Select(ajout);
        return;
      }
    }
    ADD_FAILURE() << "no face at " << x << ", " << y << ", " << z;
  }
  // The pick confirmed as the selection dialog offers it, in the mode it opened in.
  bool Confirme(ModeleDocument& doc, int& mode) {
    rt::ScopedModalRunner runner([&](QDialog& d) {
      mode = static_cast<forme::DlgSelection&>(d).TypeSel;
      QTest::mouseClick(d.findChild<QPushButton*>("bOK"), Qt::LeftButton);
      return 1;
    });
    forme::ClasRfSel sel;
    sel.phase = "F";
    return sel.SelectFaceSuite(assembly, doc);
  }
  cad::Application app;
  std::shared_ptr<cad::PartDoc> part;
  std::shared_ptr<cad::AssemblyDoc> assembly;
  std::shared_ptr<cad::Component> comp;
};

}  // namespace formetest
