// The approach buttons of the operation dialog: SdlgAccostage on the entity's current geometry,
// in approach-point mode (bAccostage) or offset-side mode (bDeport).
#include <vector>

#include "controls/OperFraisage.h"
#include "geometry/marqueur.h"
#include "controls/PetitsControles.h"
#include "gui/operation/DlgOperationForm.h"
#include "gui/operation/SdlgAccostage.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/modal.h"
#include "runtime/msgbox.h"
#include "corvaneutil/CorvaneUtil.h"

namespace oper {

using vektrajet::ClassGeom;

namespace {

// The approach dialog's error box: the description, a line break, then the step text.
void Erreur(const std::string& step, const std::exception& e) {
  rt::MsgBox(corvane::DescriptionErreur(e) + "\r\n" + step, rt::vbCritical, "ERREUR ARDEL");
}

// Offset side of a milling operation: left of the travel for climb milling with a tool turning
// counterclockwise, or conventional milling with one turning clockwise.
int DeportAval(int aval, int sensRot) { return (aval == 0 && sensRot == 1) || (aval == 1 && sensRot == -1) ? 1 : -1; }

// Last value of profile p of g: the one before the next marker, or the collection's last.
long FinProfil(ClassGeom& g, int p) {
  return p < g.NbProfil() ? g.IndexProfil(p + 1) - 1 : rt::Obj(g.colGeom).Count();
}

// Offset-side OK: the profiles whose side the user inverted go back into the geometry in the
// direction the dialog left them, with their approach point turned into that direction. The
// others stay as stored: a reversal made only to match the offset side changes nothing, and
// their approach points do not move.
void EcritProfilsInverses(rt::ValueCollection& gc, ClassGeom& cg, const std::vector<int>& aligne,
                          const std::vector<int>& inverse) {
  const int n = cg.NbProfil();
  for (int p = 1; p <= n && p < static_cast<int>(inverse.size()); ++p) {
    if (inverse[static_cast<size_t>(p)] == 0) continue;
    const long m = cg.IndexProfil(p);
    const long fin = FinProfil(cg, p);
    const bool marqueur2 = gc.Item(m) == -2;
    const double s = gc.Item(m + 5), d = gc.Item(m + 6);
    for (long i = m; i <= fin; ++i) {
      if (marqueur2 && i >= m + 5 && i <= m + 7) continue;  // the approach values stay the stored ones
      gc.Set(i, cg.item(i));
    }
    // Reversed once by the user and not by the opening: it now runs the other way. The marks
    // of an open profile's ends against material go with its ends.
    const double kind = gc.Item(m + 2);
    const bool marques = (kind == 3 || kind == 4) &&
                         (vektrajet::MarqueContreMatiere(s) || vektrajet::MarqueContreMatiere(d));
    if (marqueur2 && aligne[static_cast<size_t>(p)] == 0 && marques) {
      gc.Set(m + 5, d);
      gc.Set(m + 6, s);
    } else if (marqueur2 && aligne[static_cast<size_t>(p)] == 0) {
      const int seg = s == 0 ? 1 : rt::CInt(s);
      gc.Set(m + 5, cg.NbPoints(p) - seg);
      gc.Set(m + 6, 100 - d);
    }
  }
}

}  // namespace

void DlgOperationForm::bAccostage_Click() {
  try {
    const ClassEU& eu = LignesOper->Item(NumOper);
    if (eu.OutPos <= 0) {
      rt::MsgBox("OUTIL NON DEFINI", rt::vbExclamation, "ARDEL");
      return;
    }
    ChargementEU = false;
    const int acc = OperFraisage1->GetAccostage();
    const int t = TypeOperCour;

    SdlgAccostage dlg(this);
    ClassGeom& cg = dlg.Cg();
    rt::ValueCollection& gc = rt::Obj(rt::Obj(doc).GeomCour);
    int dernierType = 0;  // kind of the last profile marker, as stored
    for (long i = 1; i <= gc.Count(); i += 8) {
      if (gc.Item(i) == -2) {
        cg.Add(gc.Item(i));
        cg.Add(gc.Item(i + 1));
        double v = gc.Item(i + 2);
        dernierType = static_cast<int>(v);
        // The kind the strategy will run: the approach mode decides the sense of the profile.
        if (t == 10) {
          if (v == 1 && acc == 1) v = 2;
          else if (v == 2 && acc != 1) v = 1;
        } else if (t == 16) {
          if (v == 1 && acc > 3) v = 2;
          else if (v == 2 && acc <= 3) v = 1;
        }
        cg.Add(v);
        for (long j = 3; j <= 7; ++j) cg.Add(gc.Item(i + j));
      } else {
        for (long j = 0; j <= 7; ++j) cg.Add(gc.Item(i + j));
      }
    }
    dlg.garde = OperFraisage1->GetGardeAccoste() / 1000;
    dlg.recouvre = OperFraisage1->GetRecouvre() / 1000;
    dlg.Accost = t == 10 ? 1 : (t == 16 && acc > 3 ? acc - 4 : acc);
    dlg.diam = eu.OutDiam / 1000;
    if (t == 10) dlg.deport = dernierType == 3 || acc == 1 ? 1 : -1;
    else dlg.deport = DeportAval(OperFraisage1->GetAval(), SensRot1->GetSensRot());

    rt::RunModal(dlg);

    // The approach point of every profile, whichever way the dialog was closed.
    for (long i = 1; i <= gc.Count(); i += 8) {
      if (gc.Item(i) != -2) continue;
      for (long j = 5; j <= 7; ++j) gc.Set(i + j, cg.item(i + j));
    }
  } catch (const std::exception& e) {
    Erreur("Appel du dialogue de choix du point d'accostage", e);
  }
}

void DlgOperationForm::bDeport_Click() {
  try {
    const ClassEU& eu = LignesOper->Item(NumOper);
    if (eu.OutPos <= 0) {
      rt::MsgBox("OUTIL NON DEFINI", rt::vbExclamation, "ARDEL");
      return;
    }
    ChargementEU = false;

    SdlgAccostage dlg(this);
    ClassGeom& cg = dlg.Cg();
    rt::ValueCollection& gc = rt::Obj(rt::Obj(doc).GeomCour);
    for (long i = 1; i <= gc.Count(); ++i) cg.Add(gc.Item(i));
    dlg.garde = 0;
    dlg.recouvre = 0;
    dlg.Accost = 10;
    dlg.diam = eu.OutDiam / 1000;
    dlg.deport = DeportAval(OperFraisage1->GetAval(), SensRot1->GetSensRot());

    rt::RunModal(dlg);

    if (dlg.Valid) EcritProfilsInverses(gc, cg, dlg.alignReversed, dlg.userInverted);
  } catch (const std::exception& e) {
    Erreur("Appel du dialogue de choix du côté du déport", e);
  }
}

}  // namespace oper
