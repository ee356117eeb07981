#include "standins.h"

#include "cad/cad.h"
#include "corvaneutil/CorvaneUtil.h"
#include "host/IDMAddIns.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/dispatch.h"

namespace standins {

Script& Courant() {
  static Script s;
  return s;
}

namespace {

std::shared_ptr<ModeleDocument> Doc(const std::shared_ptr<host::IDMAddIns>& a) {
  return rt::Obj(rt::Obj(a).CurrentContext()).Model();
}

class OperationStandIn : public DlgOperation {
public:
  // Confirmed: the entity from the current geometry, its operations appended and computed
  // through the shared dispatch and shown; as the operation dialog does it.
  void Show(int) override {
    Appel a;
    a.classe = "DlgOperation";
    a.ModifEU = ModifEU;
    a.NumOper = NumOper;
    a.Composant = Composant;
    a.Sketch = Sketch;
    for (long i = 1; i <= colFace->Count(); ++i) a.colFace.push_back(colFace->Item(i));
    Courant().appels.push_back(a);
    auto& s = Courant();
    if (!s.operOK) {
      ValidOK = false;
      return;
    }
    auto docRef = Doc(padin);
    auto& doc = rt::Obj(docRef);
    long pos = ModifEU <= 0 ? 0 : ModifEU;
    std::shared_ptr<ModeleEntite> ent;
    if (pos > 0) {
      ent = doc.Entites->Item(pos);
      for (long i = doc.Operations->Count(); i >= 1; --i)
        if (doc.Operations->Item(i)->IDEU == ent->IDEU) doc.Operations->Remove(i);
    } else {
      ent = std::make_shared<ModeleEntite>();
      long id = 0;
      for (long i = 1; i <= doc.Entites->Count(); ++i) id = std::max<long>(id, doc.Entites->Item(i)->IDEU);
      ent->IDEU = static_cast<model::Long>(id + 1);
      ent->NumPhase = doc.NumPhaseCour;
      ent->NomComposant = Composant;
      ent->NomEU = s.nomEU;
      const auto& g = rt::Obj(doc.GeomCour);
      ent->TypeEU = static_cast<model::Integer>(g.Count() >= 2 ? g.Item(2) : 0);
      for (long i = 1; i <= colFace->Count(); ++i) ent->colFace->Add(colFace->Item(i));
      for (long i = 1; i <= g.Count(); ++i) ent->colProfils->Add(g.Item(i));
      doc.Entites->Add(ent);
    }
    ent->colIDOper->Clear();
    long idOper = 0;
    for (long i = 1; i <= doc.Operations->Count(); ++i) idOper = std::max<long>(idOper, doc.Operations->Item(i)->IDOper);
    // Measured as the dialog measures when it becomes active.
    if (doc.Phases->Count() > 0) {
      corvane::RechercheZMaxi(pap, padin, Composant);
      corvane::DimensionsBrut(pap, padin, Composant);
      // A bar stock not described in the records: the phase's largest radius stands for it.
      if (corvane::DiamBrut == 0) corvane::DiamBrut = 2 * corvane::RayonMaxiPhase;
    }
    std::shared_ptr<ModeleOutil> outil;
    for (long i = 1; i <= doc.Outils->Count() && !outil; ++i)
      if (doc.Outils->Item(i)->NumPhase == doc.NumPhaseCour) outil = doc.Outils->Item(i);
    if (!outil && doc.Outils->Count() > 0) outil = doc.Outils->Item(1);
    if (outil && s.insereOutil) outil->NomComposant = corvane::InsereOutil(pap, *outil);
    vektrajet::ClassTraj traj;
    for (int type : s.typesOper) {
      auto op = std::make_shared<ModeleOperation>();
      op->IDOper = static_cast<model::Long>(++idOper);
      op->IDEU = ent->IDEU;
      op->Typoper = static_cast<model::Integer>(type);
      op->NumOutil = rt::Obj(outil).IdOutil;
      op->NumOrigine = doc.NumOrigineCour;
      op->NomEU = ent->NomEU;
      if (s.regler) s.regler(*op);
      ent->colIDOper->Add(op->IDOper);
      doc.Operations->Add(op);
      vektrajet::ContexteCalcul ctx;
      ctx.ZMaxiPiece = corvane::ZMaxi;
      ctx.ZMiniPiece = corvane::ZMini;
      ctx.DiamBrut = corvane::DiamBrut;
      vektrajet::PreparerOperation(*op);
      vektrajet::CalculerTrajet(traj, *op, doc.GeomCour, rt::Obj(outil), outil->Diametre, ctx);
      // With the simulation asked for, the animation shows the toolpath instead.
      if (!s.operSimul) corvane::AfficheTrajet(pap, padin, doc.Operations->Count(), false, 0);
    }
    doc.MiseAJour();
    ValidOK = s.operSimul;
    ModifEU = doc.Entites->Count();
    if (pos > 0) ModifEU = pos;
  }
};

class MirelStandIn : public DlgOperMirel {
public:
  void Show(int) override {
    Appel a;
    a.classe = "DlgOperMirel";
    a.NumOper = NumOper;
    Courant().appels.push_back(a);
  }
};

class ProgCNStandIn : public DlgProgCN {
public:
  void Show(int) override {
    Appel a;
    a.classe = "DlgProgCN";
    a.nomfich = nomfich;
    Courant().appels.push_back(a);
    Mirel = Courant().mirel;
    exeNCS = Courant().exeNCS;
  }
};

class ChangeOrigStandIn : public DlgChangeOrig {
public:
  void listOrigAddItem(const std::string& line) override { lignes_.push_back(line); }
  void Show(int) override {
    Appel a;
    a.classe = "DlgChangeOrig";
    a.lignes = lignes_;
    Courant().appels.push_back(a);
    iOrig = Courant().iOrig;
  }

private:
  std::vector<std::string> lignes_;
};

class OutilStandIn : public classOutil {
public:
  void DialOutil() override {
    Appel a;
    a.classe = "classOutil";
    a.Modif = Modif;
    a.DirSW = DirSW;
    Courant().appels.push_back(a);
    if (Modif == 0 && Courant().nouvelOutil) {
      Courant().nouvelOutil(rt::Obj(Doc(padin)));
      Valid = true;
    }
  }
};

class RfSelStandIn : public ClasRfSel {
public:
  bool SelectFace(const std::shared_ptr<cad::ModelDoc>&, const std::shared_ptr<host::IDMAddIns>& addIns) override {
    Appel a;
    a.classe = "ClasRfSel";
    a.phase = phase;
    a.TypeEU0 = TypeEU0;
    a.NomComp = NomComp;
    Courant().appels.push_back(a);
    auto& g = rt::Obj(rt::Obj(Doc(addIns)).GeomCour);
    g.Clear();
    if (Courant().geomReconnue.empty()) return false;
    for (const auto& f : Courant().facesReconnues) g.AddText(f);
    for (double v : Courant().geomReconnue) g.Add(v);
    return true;
  }
  bool SelectEsquisse(const std::shared_ptr<cad::Sketch>&, std::vector<double>& records) override {
    Appel a;
    a.classe = "SelectEsquisse";
    Courant().appels.push_back(a);
    records = Courant().esquisse;
    return Courant().esquisseLue;
  }
};

class SimulStandIn : public classSimul {
public:
  void pap(const std::shared_ptr<cad::Application>&) override {}
  void padin(const std::shared_ptr<host::IDMAddIns>&) override {}
  void TypSimul(int k) override { a_.TypSimul = k; }
  void IndexS(long i) override { a_.IndexS = i; }
  void DirSld(const std::string& d) override {
    a_.DirSld = d;
    a_.dirSldSet = true;
  }
  void DlgSimul() override {
    a_.classe = "classSimul";
    Courant().appels.push_back(a_);
    if (Courant().simulModeless) ActiveFlag() = true;
  }

private:
  Appel a_;
};

template <class T>
void Enregistre(const char* progid) {
  host::RegisterClass({std::string("{STANDIN-") + progid + "}", progid, false, [] { return std::make_shared<T>(); }});
}

}  // namespace

void Register() {
  Courant() = Script{};
  Enregistre<OperationStandIn>(kDlgOperationProgId);
  Enregistre<MirelStandIn>(kDlgOperMirelProgId);
  Enregistre<ProgCNStandIn>(kDlgProgCNProgId);
  Enregistre<ChangeOrigStandIn>(kDlgChangeOrigProgId);
  Enregistre<OutilStandIn>(kClassOutilProgId);
  Enregistre<RfSelStandIn>(kClasRfSelProgId);
  Enregistre<SimulStandIn>(kClassSimulProgId);
}

void Unregister() {
  for (const char* p : {kDlgOperationProgId, kDlgOperMirelProgId, kDlgProgCNProgId, kDlgChangeOrigProgId,
                        kClassOutilProgId, kClasRfSelProgId, kClassSimulProgId})
    host::UnregisterClass(p);
  classSimul::ActiveFlag() = false;
}

}  // namespace standins
