// Showing an operation in the controls, the operation grid, and storing the controls back.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "controls/OperFraisage.h"
#include "controls/OperTournage.h"
#include "controls/PetitsControles.h"
#include "gui/operation/DlgOperationForm.h"
#include "gui/operation/ProfondeurPercage.h"
#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"

namespace oper {

namespace {

// Moves one operation between the stored model and the dialog's controls, in both directions.
// Showing takes row NumOper of LignesOper, finds its operation through OpPos and its tool through
// OutilLigne, then fills the common boxes and either the milling or the turning panel. Storing
// builds a fresh operation from those controls and puts it at the same position. The two halves
// share ProfTrou, ProfSousBrut and DebouchantCour, set while a milling operation is shown and read
// back when it is stored, so a row has to be shown before it is stored.
QString Q(const std::string& s) { return QString::fromStdString(s); }

bool Parmi(int t, std::initializer_list<int> codes) {
  for (int c : codes)
    if (c == t) return true;
  return false;
}

// Value k of the current geometry, 0 past its end (a short geometry shows as zeros).
double GC(const rt::ValueCollection& gc, long k) { return k <= gc.Count() ? gc(k) : 0.0; }

}  // namespace

// Finds the row's tool by identifier in one document: docOper when OutEu is 1, doc otherwise. The
// result is null for an identifier of 0 or less, a missing document or an identifier not found,
// and AfficheOperation treats null as a row without a tool.
std::shared_ptr<ModeleOutil> DlgOperationForm::OutilLigne(const ClassEU& eu) const {
  if (eu.OutID <= 0) return nullptr;
  const ModeleDocument* src = eu.OutEu == 1 ? docOper.get() : doc.get();
  if (!src) return nullptr;
  for (const auto& t : *src->Outils)
    if (t && t->IdOutil == eu.OutID) return t;
  return nullptr;
}

// Showing also writes to the stored operation: Vcc, Diam, TypeEbauche and Xsecu may be adjusted on
// the way. Milling returns once its panel is filled; the rest of the method is for turning. An
// exception is reported in a message box and leaves the controls as far as they were filled.
void DlgOperationForm::AfficheOperation() {
  try {
    const bool tournage = TypePhase == "T";
    if (tournage) OperFraisage1->setVisible(false);
    else OperTournage1->setVisible(false);

    // The row's rank in the list and the operation's position in the collection are separate
    // numbers, linked by OpPos. Both references point at the stored objects, so assignments to op
    // below change the model.
    ClassEU& eu = LignesOper->Item(NumOper);
    auto& op = *DocOper().Operations->Item(eu.OpPos);
    tbNomOper->setText(Q(op.NomOper));
    TypeOperCour = op.Typoper;
    NumOutilCour = rt::CStr(static_cast<double>(op.NumOutil));
    NomOutilCour = eu.OutNom;
    FamOutilCour = eu.OutFam;
    NbDentsCour = eu.OutNbDent;
    DiamOutilCour = eu.OutDiam;
    const int t = TypeOperCour;

    chCorAvance->setChecked(op.CorAvance != 0);
    chCorAvance->setVisible(Parmi(t, {15, 16, 25, 44, 45, 55, 64, 65, 74, 75}));
    SensRot1->SetSensRot(op.SensRot, 1);

    // A thread shows the cutting data its program cuts with, its pitch changed or not.
    if (t == 130) {
      // Has to come before the boxes are filled, because they are loaded from op. Without a tool,
      // 0 is passed in place of FreqMax.
      const auto o = OutilLigne(eu);
      DeriveCoupeFiletage(op, o ? static_cast<double>(o->FreqMax) : 0, DiametreFiletageGeom());
    }

    // Numbers go into the boxes with a point whatever the locale, so that storing reads them back.
    tbCor1->setText(Q(TexteNombre(op.Cor1)));
    ChampCoupeCour = 0;
    tbVc->setText(Q(TexteNombre(op.Vc)));
    tbFb->setText(Q(TexteNombre(op.Fb)));
    tbFz->setText(Q(corvane::FormatNombre(op.Fz)));
    tbVf->setText(Q(TexteNombre(op.Vf)));
    tbVfPlonge->setText(Q(TexteNombre(op.VfPlonge)));
    tbVfAccost->setText(Q(TexteNombre(op.VfAccost)));
    tbPas->setText(Q(TexteNombre(op.Pas)));
    tbNumCyl->setText(Q(TexteNombre(op.NumCyl)));
    tbFerme->setText(Q(TexteNombre(op.Ferme)));
    tbEUordre->setText(Q(TexteNombre(op.EUordre)));
    tbEUout->setText(Q(TexteNombre(op.EUout)));
    Arrosage1->SetArrosage(op.Arrosage);

    const bool pas = Parmi(t, {12, 20, 21, 22, 23, 44, 45, 74, 75});
    tbPas->setVisible(pas);
    tPas->setVisible(pas);
    // For types 15 and 16 the two buttons exclude each other: this one needs Ferme 1 or 2, bDeport
    // needs Ferme 0.
    bAccostage->setVisible(Parmi(t, {10, 15, 16, 25}) && (op.Ferme == 1 || op.Ferme == 2));
    bDeport->setVisible((t == 15 || t == 16) && TypeEUCour == 10 && op.Ferme == 0);

    // The tool of the row.
    auto outil = OutilLigne(eu);
    // These zeros are what the turning panel receives when the row has no tool. S then keeps the
    // operation's SensFilet; with a tool it becomes 1 for a SensRot of 1 and 0 for other values.
    double R = 0, W = 0, diam2 = 0, anglePointe = 0, longUtil = 0;
    int S = op.SensFilet;
    if (outil) {
      if (outil->FamilOutil == "TI" || outil->FamilOutil == "TE") R = outil->RayonBec;
      const std::string& sf = outil->SousFamilOutil;
      // Width left between the two nose radii, for subfamilies starting with G or TR: 3 with a
      // radius of 0.2 gives 2.6. Types 121 and 122 use it as their pass when the operation has
      // none.
      if (sf.rfind("G", 0) == 0 || sf.rfind("TR", 0) == 0) W = outil->DimPlaquette - 2 * outil->RayonBec;
      diam2 = outil->diam2;
      anglePointe = outil->AnglePointe;
      longUtil = outil->LongUtil;
      S = outil->SensRot == 1 ? 1 : 0;
      tNomOutil->setText(Q(outil->Designation));
      tRefOutil->setText(Q(outil->Reference));
      if (outil->FamilOutil == "TI" || outil->FamilOutil == "TE") {
        tDiametre->setText(Q(corvane::FormatNombre(outil->DimPlaquette)));
        tOutil2->setText(QString::fromUtf8("Dimension plaquette"));
        tOutil3->setVisible(false);
        tNbZ->setVisible(false);
      } else {
        tDiametre->setText(Q(corvane::FormatNombre(outil->Diametre)));
        tOutil2->setText(QString::fromUtf8("Diamètre"));
        tOutil3->setVisible(true);
        tNbZ->setVisible(true);
      }
      tNbZ->setText(Q(corvane::FormatNombre(outil->NbDents)));
      tSensRot->setText(outil->SensRot == 1 ? "Trigo" : "Horaire");
      tProfPasse->setText(Q(corvane::FormatNombre(outil->ApMaxi)));
      tAnglePlonge->setText(Q(corvane::FormatNombre(outil->AnglePlonge)));
      // Written into the operation, so the tool's value replaces what was stored. Without a tool
      // the stored Vcc stays, and either way it decides below whether the feed boxes are visible.
      op.Vcc = t == 130 ? 0 : outil->VcConstante;  // a thread turns at a fixed speed
    } else {
      for (QLabel* l : {tNomOutil, tRefOutil, tDiametre, tNbZ, tSensRot, tProfPasse, tAnglePlonge}) l->clear();
      // Drops the diameter copied from the row earlier, so that type 180 passes 0 in td[14] when
      // its tool cannot be found.
      DiamOutilCour = 0;
    }

    tbVcc->setText(Q(corvane::FormatNombre(op.Vcc)));
    const bool sansVcc = op.Vcc == 0;
    for (QWidget* w : std::initializer_list<QWidget*>{tbFb, tbVf, tbVfPlonge, tbVfAccost, tFb, tVf, tVfPlonge, tVfAccost})
      w->setVisible(sansVcc);

    const rt::ValueCollection& gc = *doc->GeomCour;
    if (!tournage) {
      // Slot 5 equal to 1 is not enough: the operation must also be on the last cylinder, except
      // for types 30 and 31. With three cylinders, an operation on the second gives false.
      // MemoOperation passes this flag to CercleFinal.
      DebouchantCour = GC(gc, 5) == 1 && (op.NumCyl == NbCyl || t == 30 || t == 31);
      OperFraisage1->debouchant = DebouchantCour;
      // The order of the values is the one SetPasses reads by index. Slots 9 and 10 are filled
      // further down, once the depths are settled, and slot 6 is patched if Diam changes.
      std::vector<double> tabval{op.Zsecu, op.GardeZ, op.Passe, op.DerPasse, op.SurepZ, op.SurepXY,
                                 op.Diam, op.Depasse, op.Profondeur, 0, 0};
      if (t == 72 || (t == 73 && op.Diam == 0)) {
        // Slot 8 is doubled and scaled by 1000, so 0.01 gives a diameter of 20. Type 72 takes it
        // each time it is shown, type 73 only while its own diameter is 0.
        op.Diam = GC(gc, 8) * 2000;
        tabval[6] = op.Diam;
      }
      OperFraisage1->AttrImage = op.Ferme;
      // MemoOperation takes the type of a milling operation from this panel field, so it must
      // match the operation shown.
      OperFraisage1->Typoper = TypeOperCour;
      // A non-zero ExtremesComp[0] raises a TypeEbauche of 0 to 1 and keeps other choices. With
      // zero, TypeEbauche goes back to 0 and Xsecu takes the value of ProfFilet, which makes the
      // two depths equal.
      if (ExtremesComp[0] != 0) {
        if (op.TypeEbauche == 0) op.TypeEbauche = 1;
      } else {
        op.TypeEbauche = 0;
        op.Xsecu = op.ProfFilet;
      }
      // In milling, Xsecu and ProfFilet carry depths. They are parked in these two members because
      // MemoOperation restores them from here and not from the panel.
      ProfSousBrut = op.Xsecu;
      ProfTrou = op.ProfFilet;
      tabval[9] = ProfSousBrut;
      tabval[10] = ProfTrou;
      OperFraisage1->ExtBrut = op.TypeEbauche;
      OperFraisage1->SetPasses(FamOutilCour, tabval);
      OperFraisage1->SetApproche(op.Approche);
      OperFraisage1->SetDegageZ(op.DegageZ);
      OperFraisage1->SetAval(op.Aval);
      OperFraisage1->setVisible(true);
      OperFraisage1->SetAccostage(op.Accostage, op.GardeAccoste, op.GardeDegage, op.Recouvre, op.AngBal,
                                  op.Balayage, op.Ferme);
      return;
    }

    // Turning.
    const int g = static_cast<int>(GC(gc, 3));
    const double gc2 = GC(gc, 2);
    std::string profil = ProfilTournage(g, t, gc2);
    // Both arrays are read by index in SetOperTour, so a slot's position is part of the contract.
    // A slot that no branch fills stays 0.
    std::vector<double> td(16, 0.0);
    std::vector<short> ti(8, 0);
    td[0] = op.Xsecu;
    td[1] = op.Zsecu;
    td[2] = corvane::DiamBrut;
    // Without geometry this is the bare stock allowance, from the minus side for type 103.
    // Otherwise it is measured from an end of the part: with ZMaxi 50, slot 12 at 0.048 and an
    // allowance of 2, the last branch gives 50 - 48 + 2 = 4.
    if (g == 0 && t == 103) td[3] = corvane::SurepZmBrut;
    else if (g == 0) td[3] = corvane::SurepZpBrut;
    else if (g == 102 || t == 103) td[3] = corvane::ZMini - corvane::SurepZmBrut;
    else td[3] = corvane::ZMaxi - 1000 * GC(gc, 12) + corvane::SurepZpBrut;
    td[4] = op.GardeAccoste;
    // The same split as in MemoOperation, which stores GardeZ for 104, 105 and types above 139 and
    // GardeDegage for the others. Changing one side alone would store the box into the wrong
    // field.
    td[5] = (t < 140 && t != 104 && t != 105) ? op.GardeDegage : op.GardeZ;
    // Threads (130 and 180) use slot 6 for ProfFilet and slot 8 for Profondeur, which is why
    // MemoOperation does not read a pass or SurepXY for them.
    if (t == 130 || t == 180) td[6] = op.ProfFilet;
    else td[6] = (op.Passe == 0 && (t == 121 || t == 122)) ? W : op.Passe;
    if (t == 112 || t == 113) td[7] = op.SurepPlonge;
    else if (t == 104) td[7] = op.Diam;
    else if (t == 102 || t == 103) td[7] = R;
    else td[7] = op.DerPasse;
    td[8] = (t == 130 || t == 180) ? op.Profondeur : op.SurepXY;
    td[9] = op.SurepZ;
    td[10] = op.Depasse;
    td[11] = op.AnglePlonge;
    td[13] = (t == 130 || t == 180) ? op.Pas : 0;
    // Type 104 reads the diameter back from the label, so the tool labels must already be filled
    // or cleared at this point.
    td[14] = t == 104 ? rt::Val(tDiametre->text().toStdString()) : op.Diam;
    // A length in the same scale as the other slots: for a thread with 0.05 in slot 12 and 0.02 in
    // slot 20 it is 30. The absolute value makes the direction of the profile irrelevant.
    if (t == 130) td[15] = std::fabs(GC(gc, 12) - GC(gc, 20)) * 1000;
    else if (t >= 140 && t <= 149) td[15] = GC(gc, 13) * 1000;
    else if (t == 104) td[15] = longUtil;
    else if (t == 170) td[15] = CalculProfondeurTrou(170, op.NumCyl, static_cast<int>(LignesOper->Count()));
    ti[0] = static_cast<short>(t);
    ti[1] = op.Approche;
    ti[2] = op.DegageZ;
    // Non-zero only on geometry 101 that starts flush with ZMaxi and has a positive slot 10; a
    // SensFilet of 1 then gives 4.
    if (t == 110 || t == 111)
      ti[3] = (g == 101 && std::fabs(corvane::ZMaxi - 1000 * GC(gc, 12)) < 1e-6 && GC(gc, 10) > 0)
                  ? static_cast<short>(op.SensFilet + 3) : 0;
    else ti[3] = static_cast<short>(S);
    ti[4] = op.NbPasse;
    ti[5] = op.TypeEbauche;
    ti[6] = op.UsineGorge;
    const bool sansDepasse = op.Depasse == 0;
    // Runs after the common filling because several cases replace slots set above, for instance
    // td[11] for type 101 or td[2] for type 180.
    switch (t) {
      case 101:
        td[11] = op.Profondeur;
        if (g == 0) { td[12] = 0; ti[7] = 0; }
        else { td[12] = GC(gc, 10) * 2000; ti[7] = static_cast<short>(GC(gc, 5) + 1); }
        break;
      case 102:
        if (g == 0) {
          td[12] = 0; ti[7] = 0;
          if (sansDepasse) td[10] = R;
        } else {
          // The larger end of the face, as a diameter: 0.02 and 0.05 give 100. When one end lies
          // at 0 on geometry 101, or there is no geometry, an empty Depasse is replaced by the
          // nose radius R.
          td[12] = 2000 * std::max(GC(gc, 10), GC(gc, 18));
          if (GC(gc, 5) == 0) ti[7] = 1;
          else if (g != 101) ti[7] = 2;
          else if (std::fabs(GC(gc, 10)) < 1e-6 || std::fabs(GC(gc, 18)) < 1e-6) {
            ti[7] = 2;
            if (sansDepasse) td[10] = R;
          } else ti[7] = static_cast<short>(op.SensFilet + 3);
        }
        break;
      case 103:
        if (g == 0) {
          td[12] = 0; ti[7] = 0;
          if (sansDepasse) td[10] = R;
        } else {
          td[12] = GC(gc, 10) * 2000;
          // An end at 0 gives sub-kind 1, otherwise SensFilet + 2. With no Depasse entered, R is
          // proposed for sub-kind 1 and for 3, that is a SensFilet of 1.
          if (std::fabs(GC(gc, 18)) < 1e-6) {
            ti[7] = 1;
            if (sansDepasse) td[10] = R;
          } else {
            ti[7] = static_cast<short>(op.SensFilet + 2);
            if (sansDepasse && ti[7] == 3) td[10] = R;
          }
        }
        break;
      case 104:
        td[11] = anglePointe;
        td[13] = diam2;
        break;
      case 105:
        if (Parmi(static_cast<int>(gc2), {100, 111, 113, 115})) td[12] = 0;
        else if (gc2 == 103) td[12] = GC(gc, 10) * 2000;
        else td[12] = GC(gc, 14) * 2000;
        break;
      case 110:
        ti[7] = (gc2 > 111 && gc2 < 116) ? 1 : 0;
        if (g != 103) {
          // Caught here so that a failed search costs one value: the outer handler would skip
          // SetOperTour and leave the panel unfilled.
          try {
            td[12] = XMaxiProfil(gc);
          } catch (const std::exception& e) {
            rt::ErrorBox("Recherche du X maxi sur profil", corvane::DescriptionErreur(e));
            td[12] = 0;
          }
        }
        break;
      case 111:
        ti[7] = (gc2 > 111 && gc2 < 116) ? 1 : 0;
        break;
      case 112:
      case 113:
        // The tool's plunge angle, taken from its label; the operation's own AnglePlonge is
        // already in td[11].
        td[12] = rt::Val(tAnglePlonge->text().toStdString());
        break;
      case 130:
        // The sum of two radii is the mean diameter: 0.010 and 0.012 give 22, between 20 and 24.
        // When the radii differ, 2 is added to slot 5, so 1 becomes 3.
        td[12] = (GC(gc, 10) + GC(gc, 18)) * 1000;
        ti[7] = static_cast<short>(GC(gc, 5) + (std::fabs(GC(gc, 10) - GC(gc, 18)) < 1e-6 ? 0 : 2));
        break;
      case 150:
      case 170:
        ti[7] = static_cast<short>(GC(gc, 5));
        td[12] = GC(gc, 14) * 2000;
        break;
      case 180:
        ti[7] = static_cast<short>(GC(gc, 5));
        if (gc2 == 103) {
          td[12] = GC(gc, 10) * 2000;
          td[15] = std::fabs(GC(gc, 12) - GC(gc, 20)) * 1000;
        } else {
          td[12] = RechercheDiamTrou(180, op.NumCyl, op.Ferme);
          td[2] = td[12];
          td[15] = CalculProfondeurTrou(180, op.NumCyl, static_cast<int>(LignesOper->Count()));
        }
        // A depth of 0 means the full length. This must precede the comparison, or an unset depth
        // would count as a partial one. With a length of 30 and a depth of 20, a sub-kind of 1
        // becomes 2.
        if (td[8] == 0) td[8] = td[15];
        if (ti[7] == 1 && std::fabs(td[15] - td[8]) > 1e-6) ti[7] = 2;
        td[14] = DiamOutilCour;
        break;
      default:
        if (t >= 140 && t <= 149) {
          // Called first because it receives op by non-const reference and the depths are read
          // from op just after. Then td[11] is ProfFilet less SurepZ: 40 and 2 give 38.
          ti[7] = static_cast<short>(ProfondeurPercageOp(op, outil ? DiamOutilCour : 0, diam2, anglePointe));
          td[2] = op.Diam;
          td[3] = op.Profondeur;
          td[4] = op.ProfFilet;
          td[11] = op.ProfFilet - op.SurepZ;
        }
        break;
    }
    // A facing or a parting shows its sub-kind in the sense box, from which storing reads its
    // sense back.
    if (t == 102 || t == 103) ti[3] = ti[7];
    OperTournage1->setVisible(true);
    OperTournage1->SetOperTour(FamOutilCour, profil, op.TypeFilet, td, ti);
  } catch (const std::exception& e) {
    rt::ErrorBox("Initialisation opération", corvane::DescriptionErreur(e));
  }
}

// Keeps a failed calculation from abandoning the whole display: the user gets a message and
// AfficheOperation goes on with a sub-kind of -1.
int DlgOperationForm::ProfondeurPercageOp(ModeleOperation& op, double D, double D2, double A) {
  try {
    return ProfondeurPercage(*doc->GeomCour, op, D, D2, A);
  } catch (const std::exception& e) {
    rt::ErrorBox("Calcul de la profondeur de perçage", corvane::DescriptionErreur(e));
    return -1;
  }
}

// Rebuilds the grid so that row n shows line n of LignesOper, row 0 being the header. A row
// outside the grid is replaced by 1 in the caller's variable, and NumOper follows it.
void DlgOperationForm::InitListeOperations(std::int16_t& row) {
  try {
    flexLop->setEnabled(true);
    flexLop->SetRows(2);
    flexLop->SetTextMatrix(1, 0, "");
    flexLop->SetTextMatrix(1, 1, "");
    for (const ClassEU& eu : *LignesOper)
      flexLop->AddItem(LigneGrille(DocOper().Operations->Item(eu.OpPos)->NomOper, eu.OutNom));
    // The blank row goes once real rows follow it: three operations make 2 + 3 = 5 rows, then 4.
    // With an empty list it stays.
    if (flexLop->Rows() > 2) flexLop->RemoveItem(1);
    if (row < 1 || row > flexLop->Rows() - 1) row = 1;
    flexLop->SetCol(0);
    flexLop->SetCol(1);
    flexLop->SetRow(row);
    NumOper = row;
  } catch (const std::exception&) {
    rt::ErrorBox("Initialisation liste des opérations", rt::CurrentError().Description);
  }
}

// Builds a new object instead of editing the stored one, so an exception while reading the
// controls leaves the model untouched. Fields not read here start from the new object's defaults.
void DlgOperationForm::MemoOperation() {
  try {
    auto op = std::make_shared<ModeleOperation>();
    auto texte = [](QLineEdit* b) { return b->text().toStdString(); };
    op->Pas = LitPas(texte(tbPas));
    op->NumCyl = LitEntier(texte(tbNumCyl));
    op->Ferme = LitEntier(texte(tbFerme));
    op->CorAvance = chCorAvance->isChecked() ? 1 : 0;
    op->Cor1 = LitEntier(texte(tbCor1));
    op->SensRot = SensRot1->GetSensRot();
    op->Fb = LitReel(texte(tbFb));
    op->Fz = LitReel(texte(tbFz));
    op->NomEU = texte(tbEU);
    op->NomOper = texte(tbNomOper);
    op->Etat = 0;
    op->Vc = LitReel(texte(tbVc));
    op->Vf = LitReel(texte(tbVf));
    op->VfAccost = LitReel(texte(tbVfAccost));
    op->VfPlonge = LitReel(texte(tbVfPlonge));
    op->EUordre = LitEntier(texte(tbEUordre));
    op->EUout = LitEntier(texte(tbEUout));
    op->Arrosage = Arrosage1->GetArrosage();
    op->Vcc = LitEntier(texte(tbVcc));

    if (TypePhase == "F") {
      auto& f = *OperFraisage1;
      op->Typoper = f.Typoper;
      TypeOperCour = op->Typoper;
      op->Aval = f.GetAval();
      op->AngBal = f.GetAngBal();
      op->Balayage = f.GetBalayage();
      op->Depasse = f.GetDepasse();
      op->Passe = f.GetPasse();
      op->Accostage = f.GetAccostage();
      const int t = op->Typoper;
      // Depends on Depasse and Passe having been read just above, as Deport below depends on
      // SensRot and Aval.
      op->CercleFinal = CercleFinal(t, DebouchantCour, op->Depasse, op->Passe);
      op->DegageZ = f.GetDegageZ();
      op->Deport = DeportFraisage(t, op->SensRot, op->Aval);
      op->DerPasse = f.GetDerpasse();
      op->Diam = f.GetDiam();
      op->Profondeur = f.GetProfondeur();
      op->GardeAccoste = f.GetGardeAccoste();
      op->GardeDegage = f.GetGardeDegage();
      op->GardeZ = f.GetGardeZ();
      op->Recouvre = f.GetRecouvre();
      op->SurepXY = f.GetSurepXY();
      op->SurepZ = f.GetSurepZ();
      op->Approche = f.GetApproche();
      op->Degagement = op->Approche;
      op->Zsecu = f.GetZsecu();
      op->TypeEbauche = f.ExtBrut;
      op->ProfFilet = ProfTrou;
      op->Xsecu = ProfSousBrut;
    } else {
      auto& o = *OperTournage1;
      op->Typoper = o.NumOp;
      TypeOperCour = op->Typoper;
      const int t = op->Typoper;
      op->Xsecu = o.GetXsecu();
      op->Zsecu = o.GetZsecu();
      op->GardeAccoste = o.GetGardeAccost();
      if (t == 104 || t == 105 || t > 139) op->GardeZ = o.GetGardeZ();
      else op->GardeDegage = o.GetGardeDeg();
      if (t == 130 || t == 180) {
        op->Pas = o.GetPas();
      } else {
        op->Passe = o.GetPasseZ();
        op->SurepXY = o.GetSurepXY();
      }
      op->ProfFilet = o.GetProfFilet();
      op->DerPasse = o.GetDerPasseZ();
      op->SurepZ = o.GetSurepZ();
      op->Depasse = o.GetDepasseZ();
      op->AnglePlonge = o.GetAnglePlonge();
      op->Profondeur = o.GetProfondeur();
      op->Diam = o.GetDiamChanf();
      op->Approche = o.GetTypeAppro();
      op->DegageZ = o.GetDegZsecu();
      op->SensFilet = o.GetSensFilet();
      op->NbPasse = o.GetNbPasse();
      op->TypeEbauche = o.GetTypeEbauche();
      op->UsineGorge = o.GetUsineGorge();
      op->TypeFilet = o.GetTypeFilet();
      op->SurepPlonge = o.GetSurepPlonge();
    }

    const double z = op->Zsecu, x = op->Xsecu;
    const long p = LignesOper->Item(NumOper).OpPos;
    auto& ops = *DocOper().Operations;
    ops.Item(p);  // the row must designate an operation before anything changes
    // Replaces in place: for p = 2 of three, the new operation enters at 2, the old one moves to 3
    // and is removed there. The count and the other positions are unchanged, so the OpPos of the
    // other rows stay valid.
    ops.Add(op, rt::Before{p});
    ops.Remove(p + 1);
    NoteStoredOperation(op);
    // The clearance in Z is common to all operations of the document. Xsecu is shared in turning
    // alone, since in milling it holds a depth belonging to each operation.
    for (auto& o : ops) {
      o->Zsecu = z;
      if (TypePhase == "T") o->Xsecu = x;
    }
  } catch (const std::exception&) {
    rt::ErrorBox("Mémorisation opération", rt::CurrentError().Description);
  }
}

}  // namespace oper
