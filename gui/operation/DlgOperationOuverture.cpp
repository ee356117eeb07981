// The first activation of the operation dialog: document, phase, operation types of the
// entity's kind, the phase's tools, then an existing entity, a copy of the last entity of the
// same kind or the default template.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QShowEvent>
#include <cmath>
#include <filesystem>

#include "cad/cad.h"
#include "controls/OperFraisage.h"
#include "controls/OperTournage.h"
#include "gui/operation/DlgOperationForm.h"
#include "gui/operation/OperationLogic.h"
#include "gui/operation/ListesEU.h"
#include "gui/snapins/CommonStart.h"
#include "corvaneutil/CorvaneUtil.h"
#include "corvaneutil/Registry.h"
#include "host/DocContext.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"

namespace oper {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

int Number(const std::exception& e) {
  if (auto* r = dynamic_cast<const rt::RuntimeError*>(&e)) return r->Number;
  return 0;
}

}  // namespace

void DlgOperationForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  Form_Activate();
}

void DlgOperationForm::Form_Activate() {
  // Runs once: a failed opening is not run again, which would fill the lists a second time.
  if (!ChargementEU || OuvertureFaite) return;
  OuvertureFaite = true;
  try {
    const std::string dir = rt::DirInstall();
    corvane::DirInstall = dir;
    chkSimul->setChecked(corvane::SimulationSetting("r", 0) == 1);
    if (!doc && padin) doc = corvane::Document(corvane::Context(padin));
    if (!doc) rt::Raise(rt::errObjectNotSet);
    TypePhase.clear();
    for (const auto& ph : *doc->Phases)
      if (ph && ph->NumPhase == doc->NumPhaseCour) {
        TypePhase = ph->TypePhase;
        break;
      }
    if (TypePhase != "T") {
      OperFraisage1->chbmp = dir + "VekOper\\";
    } else {
      OperTournage1->chbmp = dir + "VekOper\\Tournage\\";
      OperTournage1->DirSld = dir;
    }
    std::shared_ptr<cad::ModelDoc> actif = pap ? pap->ActiveDoc() : nullptr;
    if (ModifEU == -1) ModifEU = 0;
    if (!Sketch.empty()) {
      if (!colFace) colFace = std::make_shared<rt::Collection<std::string>>();
      colFace->Add(Sketch);
    }

    // The tool components stay out of the way while the entity is edited.
    if (actif) {
      const std::string nomAss = corvane::NomDocument(actif->GetPathName());
      actif->ClearSelection();
      const bool recent = rt::Val(pap->RevisionNumber()) >= 8.4;
      auto as = std::dynamic_pointer_cast<cad::AssemblyDoc>(actif);
      for (const auto& t : *doc->Outils) {
        if (!t || t->NomComposant.empty()) continue;
        if (!actif->SelectByID(t->NomComposant + "@" + nomAss, "COMPONENT", 0, 0, 0) || !as) continue;
        if (recent) as->HideComponent2();
        else as->HideComponent();
      }
    }

    const auto& gc = *doc->GeomCour;
    TypeEUCour = gc.Count() >= 2 ? rt::CInt(gc(2)) : 0;

    // Operation types of the entity's kind.
    SectionOperTrouvee = false;
    const std::string operLst = dir + "VekOper\\OPER.LST";
    // A list that is there but cannot be read (a folder, damaged, cut short) is refused with
    // its line, never read as a kind without operations.
    std::error_code absent;
    if (std::filesystem::exists(rt::NativePath(operLst), absent)) {
      const SectionOper s = LitOperLst(rt::NativePath(operLst), TypeEUCour);
      if (s.trouvee) {
        SectionOperTrouvee = true;
        DesignationTypeEU = s.designation;
        tbEU->setText(Q(s.designation));
        for (size_t i = 0; i < s.entrees.size(); ++i) {
          TypesNouvOper[i] = s.entrees[i].Typoper;
          CylNouvOper[i] = s.entrees[i].NumCyl;
          ListNewOPer->addItem(Q(s.entrees[i].Libelle));
        }
      }
    }

    const std::int16_t defaut = ListeEU();

    // Entities of the same kind in the phase.
    IndexEUins.assign(static_cast<size_t>(doc->Entites->Count()) + 1, 0);
    int n = -1;
    for (long p = 1; p <= doc->Entites->Count(); ++p) {
      const auto& e = doc->Entites->Item(p);
      if (e && e->NumPhase == doc->NumPhaseCour && e->TypeEU == TypeEUCour) {
        ListEUins->addItem(Q(e->NomEU));
        IndexEUins[static_cast<size_t>(++n)] = static_cast<std::int16_t>(p);
      }
    }
    ListEUins->setEnabled(n >= 0 && SectionOperTrouvee);
    // The entity copied at opening: the last of its kind, and for a profile whose radius falls
    // (112, 113) the last of its sort, a groove for a groove, a widened profile for a profile.
    int copie = n;
    if (TypeEUCour == 112 || TypeEUCour == 113) {
      const bool gorge = GorgeSeule(gc);
      while (copie >= 0 &&
             GorgeSeule(*doc->Entites->Item(IndexEUins[static_cast<size_t>(copie)])->colProfils) != gorge)
        --copie;
    }
    // The phase's tools are listed whether or not the kind has a section: without them an
    // existing entity's operations could not find their tools.
    InitOutils();
    if (!SectionOperTrouvee) n = copie = -1;

    corvane::RechercheZMaxi(pap, padin, Composant);
    if (TypePhase != "T") {
      if (corvane::ZMaxi > -9999)
        OperFraisage1->sZmaxi = rt::CStr(std::floor(corvane::ZMaxi + 0.5));
      ExtremesComp[0] = 0;
      corvane::ExtremesComposant(pap, padin, Composant, ExtremesComp);
    } else {
      corvane::DimensionsBrut(pap, padin, Composant);
    }

    if (ModifEU == 0 && copie >= 0) {
      CopieEU(static_cast<std::int16_t>(copie));
    } else if (ModifEU == 0 && defaut >= 0) {
      ListEU->setCurrentRow(defaut);
      ChargeEU(defaut);
    } else if (ModifEU > 0) {
      InitEntite();
    }
    // A new entity for a face that another entity machines (its proposal may copy that entity
    // and its name): proposed under a name no entity of the phase has, so that the two are told
    // apart in the tree and the program.
    if (ModifEU == 0 && !NomEUPris.empty()) {
      auto pris = [&](const std::string& nom) {
        for (const auto& e : *doc->Entites)
          if (e && e->NumPhase == doc->NumPhaseCour && e->NomEU == nom) return true;
        return false;
      };
      const std::string propose = tbEU->text().toStdString();
      if (pris(propose)) {
        std::string nom;
        for (int k = 2; nom.empty() || pris(nom); ++k) nom = propose + " " + std::to_string(k);
        tbEU->setText(Q(nom));
      }
    }

    const double kind1 = gc.Count() >= 3 ? gc(3) : 0;
    const bool trous = ModifEU == 0 && (kind1 == 6 || kind1 == 105);
    chkAppliquerEU->setVisible(trous);
    if (trous) chkAppliquerEU->setChecked(true);
    NbCyl = 0;
    for (long i = 1; i < gc.Count(); i += 8)
      if (!gc.IsText(i) && gc(i) == 2) ++NbCyl;

    if (DocOper().Operations->Count() > 0) {
      std::int16_t row = static_cast<std::int16_t>(NumOper);
      InitListeOperations(row);
      AfficheOperation();
    } else {
      flexLop->setEnabled(false);
      Onglet->setCurrentIndex(0);
      HelpContextID = 6110;
    }
    ChargementEU = false;
  } catch (const std::exception& e) {
    ChargementEU = false;
    rt::MsgBox("Initialisation du dialogue opération - erreur=" + std::to_string(Number(e)) + "\r\n" + corvane::DescriptionErreur(e),
               rt::vbCritical, "ERREUR ARDEL");
  }
}

void DlgOperationForm::InitOutils() {
  try {
    ListOut->clear();
    colOutils->Clear();
    const bool tournage = TypePhase == "T";
    for (long p = 1; p <= doc->Outils->Count(); ++p) {
      const auto& t = doc->Outils->Item(p);
      if (!t || t->NumPhase != doc->NumPhaseCour) continue;
      ClassEU eu = EnregistrementOutil(*t, static_cast<std::int32_t>(p), tournage);
      colOutils->Add(eu);
      ListOut->addItem(Q(eu.OutNom));
    }
  } catch (const std::exception&) {
    rt::ErrorBox("Initialisation outil", rt::CurrentError().Description);
  }
}

bool DlgOperationForm::OrdonneLignes(std::vector<std::int32_t>& ids, const rt::Collection<std::int32_t>& ordre,
                                     const std::string& etape) {
  const long c = ordre.Count();
  const long n = static_cast<long>(ids.size()) - 1;  // ids(1..n)
  for (long i = 1; i <= c; ++i) {
    long tours = 0;
    while (i <= n && ids[static_cast<size_t>(i)] != ordre.Item(i)) {
      // An identifier that no row carries, or one listed twice, would rotate for ever.
      if (++tours > n) {
        rt::ErrorBox(etape, "L'ordre des opérations de l'entité ne correspond pas à ses opérations");
        return false;
      }
      ClassEU row = LignesOper->Item(i);
      LignesOper->Remove(i);
      LignesOper->Add(row);
      const std::int32_t first = ids[static_cast<size_t>(i)];
      for (long k = i; k < n; ++k) ids[static_cast<size_t>(k)] = ids[static_cast<size_t>(k + 1)];
      ids[static_cast<size_t>(n)] = first;
    }
  }
  return true;
}

void DlgOperationForm::InitEntite() {
  try {
    const auto& e = *doc->Entites->Item(ModifEU);
    TypeEUCour = e.TypeEU;
    tbEU->setText(Q(e.NomEU));
    std::vector<std::int32_t> ids(1);
    bool change = false;
    long j = 0;
    for (const auto& op : *doc->Operations) {
      if (!op || op->IDEU != e.IDEU) continue;
      ++j;
      ids.push_back(op->IDOper);
      const ClassEU* outil = nullptr;
      for (const ClassEU& t : *colOutils)
        if (t.OutID == op->NumOutil) {
          outil = &t;
          break;
        }
      if (TypePhase != "T") {
        if (ExtremesComp[0] == 0) {
          op->TypeEbauche = 0;
        } else if (op->TypeEbauche == 0) {
          op->TypeEbauche = 1;
          change = true;
        }
      }
      DocOper().Operations->Add(op);
      NoteLoadedOperation(op);
      ClassEU row;
      if (outil) {
        row = *outil;
        row.OutEu = 0;
      } else {
        // Its tool is not among the phase's: listed without one, so that OK asks for it
        // instead of dropping the operation.
        row.OutNom = "*ND*";
        row.OutPos = -1;
        row.OutEu = 0;
        row.OutNbDent = 1;
        rt::ErrorBox("Initialisation entité d'usinage", rt::ErrorDescription(rt::errObjectNotSet));
      }
      row.OpPos = static_cast<std::int32_t>(j);
      LignesOper->Add(row);
    }
    if (!OrdonneLignes(ids, *e.colIDOper, "Initialisation entité d'usinage")) return;
    ContourAuPiedALOuverture(e);
    if (TypePhase != "T" && change) CalculProfondeursTrous();
  } catch (const std::exception& ex) {
    rt::ErrorBox("Initialisation entité d'usinage", corvane::DescriptionErreur(ex));
  }
}

}  // namespace oper
