// Confirming the dialog: checks, the entity record, its tools and operations with toolpaths.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>
#include <cmath>

#include "cad/cad.h"
#include "gui/operation/DlgOperationForm.h"
#include "gui/operation/OperationChecks.h"
#include "gui/operation/RechercheOutil.h"
#include "recognition/PropagationTrou.h"
#include "recognition/ClasRfSelInterface.h"
#include "corvaneutil/Attente.h"
#include "corvaneutil/CorvaneUtil.h"
#include "corvaneutil/FiltreAide.h"
#include "corvaneutil/Registry.h"
#include "model/modele.h"
#include "nccode/controle/ControleTrajet.h"
#include "nccode/controle/RayonPiece.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "toolpath/ClassTraj.h"
#include "toolpath/dispatch.h"
#include "toolpath/progress.h"
#include "wire/Lintra.h"

namespace oper {

namespace {

// True when no operation of the document is done with the tool of that identifier.
bool SansOperation(const ModeleDocument& d, ::model::Long idOutil) {
  for (const auto& o : *d.Operations)
    if (o->NumOutil == idOutil) return false;
  return true;
}

void Avertit(const std::string& texte) { rt::MsgBox(texte, rt::vbExclamation, "AVERTISSEMENT ARDEL"); }

// What OK may change in the document, kept so that a failed confirmation leaves it as it was.
struct Instantane {
  std::vector<std::shared_ptr<ModeleEntite>> entites;
  std::vector<std::shared_ptr<ModeleOperation>> operations;
  std::vector<std::shared_ptr<ModeleOutil>> outils;
  std::vector<::model::Long> rangs;  // NumOrdre of each tool, shifted in place by a run
  std::vector<std::shared_ptr<LintraWire>> affichage;
  std::vector<rt::Variant> geometrie;
  ::model::Long origineCour = 0;

  explicit Instantane(ModeleDocument& d)
      : entites(d.Entites->raw()), operations(d.Operations->raw()), outils(d.Outils->raw()),
        affichage(d.colAffichage->raw()), origineCour(d.NumOrigineCour) {
    for (auto& t : outils) rangs.push_back(t->NumOrdre);
    for (long i = 1; i <= d.GeomCour->Count(); ++i) geometrie.push_back(d.GeomCour->ItemVariant(i));
  }
  void Restaure(ModeleDocument& d) const {
    d.Entites->raw() = entites;
    d.Operations->raw() = operations;
    d.Outils->raw() = outils;
    for (size_t i = 0; i < outils.size(); ++i) outils[i]->NumOrdre = rangs[i];
    d.colAffichage->raw() = affichage;
    d.GeomCour->Clear();
    for (const auto& v : geometrie) d.GeomCour->AddVariant(v);
    d.NumOrigineCour = origineCour;
  }
};

}  // namespace

std::string DlgOperationForm::VerifOperations() {
  std::vector<LigneVerif> lignes;
  std::vector<std::shared_ptr<ModeleOutil>> outils;
  for (const ClassEU& eu : *LignesOper) {
    auto outil = OutilLigne(eu);
    outils.push_back(outil);
    lignes.push_back({DocOper().Operations->Item(eu.OpPos).get(), eu.OutDiam, eu.OutRbec, outil.get()});
  }
  return oper::VerifOperations(lignes, *doc->GeomCour, TypePhase, HauteurOrigine(), corvane::DiamBrut);
}

double DlgOperationForm::HauteurOrigine() const {
  for (const auto& o : *doc->Origines)
    if (o->NumOrigine == doc->NumOrigineCour) return o->DecalZ * 1000;
  return 0;
}

void DlgOperationForm::RefuseOutilNonDefini(long r) {
  const auto& op = *DocOper().Operations->Item(LignesOper->Item(r).OpPos);
  double diametre = 0;
  if (ContrainteOutilTrou(op.Typoper, *doc->GeomCour) != ContrainteTrou::Aucune) diametre = DiametreTrouOutil(op);
  // The list stays on the operation on show: the message names the one at fault.
  Avertit(TexteOutilNonDefini(op.NomOper, diametre));
}

std::int16_t DlgOperationForm::SauveEntite(std::int16_t n) {
  try {
    auto e = std::make_shared<ModeleEntite>();
    long maxEU = 0;
    for (const auto& x : *doc->Entites) maxEU = std::max<long>(maxEU, x->IDEU);
    if (maxEU + 1 > 32767) rt::Raise(rt::errOverflow);
    e->IDEU = static_cast<::model::Long>(maxEU + 1);
    long maxOp = 0;
    for (const auto& o : *doc->Operations) maxOp = std::max<long>(maxOp, o->IDOper);
    if (maxOp + n > 32767) rt::Raise(rt::errOverflow);
    for (long i = 1; i <= n; ++i) e->colIDOper->Add(static_cast<::model::Long>(maxOp + i));
    e->colFace = colFace;
    e->Indicateur = 0;
    e->NumPhase = doc->NumPhaseCour;
    e->NomEU = tbEU->text().toStdString();
    e->TypeEU = TypeEUCour;
    e->NomComposant = Composant;
    for (double v : doc->GeomCour->raw()) e->colProfils->Add(v);
    if (ModifEU == 0 || ModifEU > doc->Entites->Count()) doc->Entites->Add(e);
    else doc->Entites->Add(e, rt::Before{ModifEU});
    return static_cast<std::int16_t>(e->IDEU);
  } catch (const std::exception&) {
    rt::ErrorBox("Sauvegarde Entité d'usinage", rt::CurrentError().Description);
    return 0;
  }
}

void DlgOperationForm::IncrementeOrdreOutils(std::int16_t rank) {
  try {
    for (auto& t : *doc->Outils)
      if (t->NumPhase == doc->NumPhaseCour && t->NumOrdre >= rank) t->NumOrdre += 1;
  } catch (const std::exception& e) {
    rt::ErrorBox("Incrémentation de l'ordre des outils", corvane::DescriptionErreur(e));
  }
}

double DlgOperationForm::RechercheDiamTrouAvant(int row, int numCyl) {
  try {
    std::vector<vektrajet::LigneTrou> avant;
    for (int i = 1; i < row && i <= LignesOper->Count(); ++i) {
      const ClassEU& eu = LignesOper->Item(i);
      const auto& op = *DocOper().Operations->Item(eu.OpPos);
      vektrajet::LigneTrou l;
      l.Typoper = op.Typoper;
      l.NumCyl = op.NumCyl;
      l.DiametreOutil = eu.OutDiam;  // the row's own tool: templates leave NumOutil provisional
      l.Diam = op.Diam;
      l.SurepXY = op.SurepXY;
      avant.push_back(l);
    }
    return vektrajet::RayonBrut(avant, numCyl);
  } catch (const std::exception&) {
    rt::ErrorBox("Recherche du diamètre du trou avant opération courante", rt::CurrentError().Description);
    return 0;
  }
}

std::int16_t DlgOperationForm::CalculTrajectoires(const std::vector<std::int16_t>& ordres) {
  int etape = 1;
  try {
    long maxId = 0;
    long maxOrdre = 0;
    for (const auto& t : *doc->Outils) {
      maxId = std::max<long>(maxId, t->IdOutil);
      if (t->NumPhase == doc->NumPhaseCour) maxOrdre = std::max<long>(maxOrdre, t->NumOrdre);
    }

    etape = 2;
    // The contour as deep as the rows' tools reach as held, kept so by the entity; the
    // operations' depths, counted from its foot as recognised, less by as much.
    const double leve = ArretAuCalcul();
    const std::int16_t ideu = SauveEntite(static_cast<std::int16_t>(LignesOper->Count()));
    // Without its own record the run would number operations on another entity: it ends here.
    if (ideu == 0) {
      echecCalcul = true;
      return 0;
    }
    auto entite = ModifEU == 0 ? doc->Entites->Item(doc->Entites->Count()) : doc->Entites->Item(ModifEU);
    long idOper = entite->colIDOper->Count() > 0 ? entite->colIDOper->Item(1) : 1;

    etape = 3;
    std::shared_ptr<ModeleOrigine> origine;
    for (const auto& o : *doc->Origines)
      if (o->NumOrigine == doc->NumOrigineCour) {
        origine = o;
        break;
      }
    if (TypePhase == "T" && doc->GeomCour->Count() >= 8) {
      doc->GeomCour->Set(6, corvane::RayonBrut / 1000);
      doc->GeomCour->Set(7, corvane::ZMini / 1000);
      doc->GeomCour->Set(8, corvane::ZMaxi / 1000);
      // The entity keeps the stock its toolpaths are computed from, where a recalculation writes
      // the stock it measures: an entity whose faces and bar did not change then compares equal
      // and is left as it stands.
      if (entite->colProfils->Count() >= 8)
        for (long k = 6; k <= 8; ++k) entite->colProfils->Set(k, doc->GeomCour->Item(k));
    }
    long rang = 0;
    int erreurs = 0;
    bool pocheRemplacee = false;
    // The stock as the rows' operations cut it, one after the other (TypePhase "F").
    std::shared_ptr<std::vector<gouge::CarteBrut>> brutsCoupes;
    struct Remplacement { long ancien, nouveau, position; };
    std::vector<Remplacement> table;
    // Template tools given another number: their operations' corrector follows the number.
    struct Renumerotation { long id; std::int16_t ancien, nouveau; };
    std::vector<Renumerotation> renumerotes;
    std::unique_ptr<vektrajet::ClassTraj> traj;
    std::string ebaucheEchouee, motifEbauche;
    std::vector<std::pair<const ModeleOperation*, double>> operations;
    for (long r = 1; r <= LignesOper->Count(); ++r) {
      const ClassEU& eu = LignesOper->Item(r);
      operations.emplace_back(DocOper().Operations->Item(eu.OpPos).get(), eu.OutDiam);
    }
    const double diametreFinition = vektrajet::DiametreDeFinition(operations);

    for (long r = 1; r <= LignesOper->Count(); ++r) {
      ClassEU& eu = LignesOper->Item(r);
      etape = 4;
      long id = eu.OutID, pos = eu.OutPos;
      int outEu = eu.OutEu;
      const double diam = eu.OutDiam;
      // One look-up of the row's own identifier, the last entry made winning: a replacement
      // is never itself replaced (old -> A then A -> B must not send the row to B).
      for (const auto& e : table)
        if (e.ancien == eu.OutID) {
          id = e.nouveau;
          pos = e.position;
          outEu = 0;
        }

      etape = 5;
      std::shared_ptr<ModeleOutil> outil;
      bool nouveau = false;
      if (outEu == 0) {
        auto t = doc->Outils->Item(pos);
        if (t->NumOrdre < rang && SansOperation(*doc, t->IdOutil)) {
          // A tool no operation uses yet (one just made with "Nouvel outil") was never passed:
          // it moves to the current rank. A copy would leave it in the phase, unused, beside
          // its double.
          for (auto& u : *doc->Outils)
            if (u != t && u->NumPhase == doc->NumPhaseCour && u->NumOrdre > t->NumOrdre && u->NumOrdre <= rang)
              u->NumOrdre -= 1;
          t->NumOrdre = static_cast<::model::Long>(rang);
          outil = t;
        } else if (t->NumOrdre < rang) {
          outil = CopieOutil(*t, doc->NumPhaseCour);
          nouveau = true;
          rang += 1;
        } else {
          outil = t;
          rang = t->NumOrdre;
        }
      } else {
        outil = CopieOutil(*DocOper().Outils->Item(pos), doc->NumPhaseCour);
        nouveau = true;
        maxOrdre += 1;
        rang = maxOrdre;
      }

      etape = 6;
      if (nouveau) {
        maxId += 1;
        outil->IdOutil = static_cast<::model::Long>(maxId);
        outil->NumOrdre = static_cast<::model::Long>(rang);
        IncrementeOrdreOutils(static_cast<std::int16_t>(rang));
        if (outEu == 1) {
          // A template's tool keeps its number only when no tool of the phase has it.
          const std::int16_t numero = outil->NumOutil;
          outil->NumOutil = NumeroOutilLibre(*doc->Outils, doc->NumPhaseCour, numero);
          if (outil->NumOutil != numero) {
            if (outil->Cor1 == numero) outil->Cor1 = outil->NumOutil;
            renumerotes.push_back({maxId, numero, outil->NumOutil});
          }
          outil->NomComposant = corvane::InsereOutil(pap, *outil);
          if (!outil->NomComposant.empty()) composantsInseres.push_back(outil->NomComposant);
        }
        doc->Outils->Add(outil);
        table.push_back({eu.OutID, maxId, doc->Outils->Count()});
        eu.OutID = static_cast<std::int32_t>(maxId);
        eu.OutPos = static_cast<std::int32_t>(doc->Outils->Count());
        id = maxId;
      }
      eu.OutEu = 0;

      etape = 7;
      long ordre = 0;
      if (ModifEU > 0 && r < static_cast<long>(ordres.size()) && ordres[r] > 0) {
        ordre = ordres[r];
      } else {
        long m = 0;
        for (const auto& o : *doc->Operations)
          if (o->NumOutil == id) m = std::max<long>(m, o->OrdreOutil);
        ordre = m + 1;
      }

      etape = 8;
      auto op = CopieOperation(DocOper().Operations->Item(eu.OpPos));
      if (!op) rt::Raise(rt::errObjectNotSet);
      corvane::ProfondeursALaPortee(*op, leve);
      if (!origine) rt::Raise(rt::errObjectNotSet, "Aucune origine de numéro " + std::to_string(doc->NumOrigineCour));
      vektrajet::PreparerOperation(*op);
      for (const auto& n : renumerotes)
        if (n.id == id && op->Cor1 == n.ancien) {
          op->Cor1 = n.nouveau;
          // The like holes' runs copy the row's operation again, their tool found already
          // numbered: the corrector must follow there too.
          DocOper().Operations->Item(eu.OpPos)->Cor1 = n.nouveau;
        }
      op->NumOrigine = doc->NumOrigineCour;
      op->OrigAngleA = origine->AngleA;
      op->OrigAngleB = origine->AngleB;
      op->OrigAngleC = origine->AngleC;

      etape = 9;
      const int t = op->Typoper;
      if (t == 111)
        PrepareFinitionTour(*op, DepasseEbauche, GardeAccosteEbauche, GardeDegageEbauche, SensFiletEbauche);
      if (vektrajet::StrategieDuType(t) != vektrajet::Strategie::Aucune) {
        if (!traj) traj = std::make_unique<vektrajet::ClassTraj>();
        vektrajet::ContexteCalcul ctx;
        ctx.rayonBrut = RechercheDiamTrouAvant(static_cast<int>(r), op->NumCyl);
        for (int k = 0; k < 6; ++k) ctx.extremesComp[k] = ExtremesComp[k + 1];
        ctx.ZMaxiPiece = corvane::ZMaxi;
        ctx.ZMiniPiece = corvane::ZMini;
        ctx.DiamBrut = corvane::DiamBrut;
        ctx.SurepZpBrut = corvane::SurepZpBrut;
        if (vektrajet::LitLaMatiere(t))
          ctx.MatiereAutour =
              gouge::MatiereAutourDuComposant(pap ? cad::Cast<cad::AssemblyDoc>(pap->ActiveDoc()) : nullptr, Composant);
        if (t == 111)
          ctx.RayonPiece =
              gouge::RayonExterieurDuComposant(pap ? cad::Cast<cad::AssemblyDoc>(pap->ActiveDoc()) : nullptr, Composant);
        ctx.ebaucheEchouee = ebaucheEchouee;
        ctx.motifEbauche = motifEbauche;
        ctx.diametreFinition = diametreFinition;
        vektrajet::OrigineDuCalcul(*doc, *op, ctx);
        if (attente_) attente_->Objet(op->NomOper + " (" + std::to_string(r) + " / " + std::to_string(LignesOper->Count()) + ")");
        vektrajet::Avancer("Carte de la pièce");
        // A floor's passes kept where the tool as held stands clear of the walls beside it.
        corvane::PorteeDuFond fond;
        if (TypePhase != "T")
          fond.Regler(ctx, pap ? cad::Cast<cad::AssemblyDoc>(pap->ActiveDoc()) : nullptr, Composant, *op, *outil,
                      doc.get(), brutsCoupes);
        // The strategies title their refusals with the operation and its entity: the entity's
        // name is the operation's before the strategy runs.
        op->NomEU = tbEU->text().toStdString();
        std::string motif;
        vektrajet::Avancer("");
        vektrajet::CalculerTrajet(*traj, *op, doc->GeomCour, *outil, diam, ctx, &motif);
        vektrajet::Avancer("Contrôle du trajet");
        // A thread stores the cutting data its program cuts with, from its toolpath.
        DeriveCoupeFiletage(*op, outil->FreqMax);
        // A path that cuts the part is refused here, before anything is shown or coded.
        const std::string entaille = gouge::RefuserTrajetEntaillant(
            pap ? cad::Cast<cad::AssemblyDoc>(pap->ActiveDoc()) : nullptr, Composant, tbEU->text().toStdString(), *op,
            *outil, doc.get());
        if (!entaille.empty()) {
          rt::MsgBox(entaille, rt::vbExclamation, "ARDEL");
          motif = entaille;
        }
        if (fond.Coupee() && op->Etat == 0) {
          FondsCoupes.push_back(fond.Bilan(ctx.origineX, ctx.origineY));
          ZFondCoupe = fond.ZFond();
        }
        // A turned profile refused as its coding would refuse it: from the chuck's side, or out
        // of its insert's reach.
        if (TypePhase == "T") {
          const std::string tourne = gouge::RefuserTournageIntenable(
              pap ? cad::Cast<cad::AssemblyDoc>(pap->ActiveDoc()) : nullptr, *doc, *entite,
              tbEU->text().toStdString(), *op, *outil);
          if (!tourne.empty()) {
            rt::MsgBox(tourne, rt::vbExclamation, "ARDEL");
            motif = tourne;
          }
        }
        if (op->Etat != 0) lignesEchecs.push_back(vektrajet::LigneEchec(op->NomEU, op->NomOper, motif));
        if (vektrajet::EbaucheDeLEntite(t, *op) && op->Etat != 0) {
          ebaucheEchouee = op->NomOper;
          motifEbauche = motif;
        }
      }
      if (t == 23 && op->Typoper == 15) pocheRemplacee = true;
      if (t == 110) {
        DepasseEbauche = op->Depasse;
        GardeAccosteEbauche = op->GardeAccoste;
        GardeDegageEbauche = op->GardeDegage;
        SensFiletEbauche = op->SensFilet;
      }

      etape = 10;
      op->NomEU = tbEU->text().toStdString();
      op->IDOper = static_cast<::model::Long>(idOper++);
      op->NumOutil = static_cast<::model::Long>(id);
      op->OrigineCreation = doc->NumOrigineCour;
      op->IDEU = ideu;
      op->OrdreOutil = static_cast<::model::Long>(ordre);
      doc->Operations->Add(op);
      if (!ValidOK) corvane::AfficheTrajet(pap, padin, doc->Operations->Count(), false, 0);
      if (op->Etat != 0) ++erreurs;
    }

    etape = 11;
    DireFondALaPortee();
    if (pocheRemplacee) {
      const auto& g = *doc->GeomCour;
      entite->TypeEU = static_cast<::model::Integer>(g.Count() >= 2 ? g(2) : 0);
      entite->colProfils->Clear();
      bool garde = true;
      for (long i = 1; i + 7 <= g.Count(); i += 8) {
        if (g(i) == -2) garde = g(i + 2) != 5;
        if (garde)
          for (long k = 0; k < 8; ++k) entite->colProfils->Add(g(i + k));
      }
    }
    return static_cast<std::int16_t>(erreurs);
  } catch (const vektrajet::CalculArrete&) {
    // Stopped by the user: taken back whole, with nothing to tell.
    echecCalcul = true;
    return 0;
  } catch (const std::exception& e) {
    echecCalcul = true;
    rt::ErrorBox("Sauvegarde opérations - erreur=" + std::to_string(etape), corvane::DescriptionErreur(e));
    return 0;
  }
}

void DlgOperationForm::RetireComposants(const std::shared_ptr<cad::ModelDoc>& actif, size_t depuis) {
  auto ad = cad::Cast<cad::AssemblyDoc>(actif);
  if (ad) {
    const std::string nomAss = corvane::NomDocument(ad->GetPathName());
    for (size_t i = depuis; i < composantsInseres.size(); ++i) {
      ad->ClearSelection();
      if (ad->SelectByID(composantsInseres[i] + "@" + nomAss, "COMPONENT", 0, 0, 0)) ad->DeleteSelection(false);
    }
  }
  composantsInseres.resize(std::min(depuis, composantsInseres.size()));
}

int DlgOperationForm::Propagation(const std::shared_ptr<cad::ModelDoc>& actif, const std::string& nomEU,
                                  const std::vector<std::int16_t>& ordres) {
  auto& g = *doc->GeomCour;
  const double kindAvant = g.Count() >= 3 ? g(3) : 0;
  std::shared_ptr<IPropagationTrou> recherche;
  try {
    auto sel = host::CreateObjectAs<ClasRfSel>(kClasRfSelProgId);
    sel->NomComp = Composant;
    sel->phase = TypePhase;
    recherche = std::dynamic_pointer_cast<IPropagationTrou>(sel);
  } catch (const std::exception&) {
    recherche.reset();
  }
  int k = 1, echecs = 0;
  if (recherche && recherche->ProPagAutreTrou(actif, padin)) {
    std::vector<rt::Variant> attente;
    for (long i = 1; i <= g.Count(); ++i) attente.push_back(g.ItemVariant(i));
    g.Clear();
    const bool tournage = TypePhase == "T";
    double A0 = 0;
    if (tournage)
      for (const auto& o : *doc->Origines)
        if (o->NumOrigine == doc->NumOrigineCour) {
          A0 = o->AngleC;
          break;
        }
    double precedent = A0;
    const long origineA0 = doc->NumOrigineCour;
    size_t i = 0;
    while (i < attente.size()) {
      colFace = std::make_shared<rt::Collection<std::string>>();
      g.Clear();
      while (i < attente.size() && std::holds_alternative<std::string>(attente[i]))
        colFace->Add(std::get<std::string>(attente[i++]));
      while (i < attente.size() && !std::holds_alternative<std::string>(attente[i])) g.AddVariant(attente[i++]);
      if (tournage && g.Count() >= 11) {
        const double P = precedent;
        if (g(2) < 100) {
          g.Add(TypeEUCour, rt::Before{2});
          g.Add(kindAvant, rt::Before{3});
          g.Remove(4);
          g.Remove(5);
        }
        double a = corvane::AngleVecteur(g(10), g(11)) * 180 / M_PI;
        if (std::fabs(360 - std::fabs(a)) < 1e-6) a = 0;
        long cible = 0;
        if (std::fabs(a) > 1e-6) {
          a = A0 + a;
          while (a > 360) a -= 360;
          for (const auto& o : *doc->Origines)
            if (o->NomComposant == Composant && o->NumPhase == doc->NumPhaseCour && std::fabs(o->AngleC - a) < 1e-6) {
              cible = o->NumOrigine;
              break;
            }
          if (!cible && corvane::CreeOrigineC(*doc, std::round((a - P) * 10000) / 10000))
            cible = doc->Origines->Item(doc->Origines->Count())->NumOrigine;
        } else {
          // On the first hole's angle: its origin again, the component turned back onto it.
          cible = origineA0;
          a = A0;
        }
        if (cible) {
          // The rotation turns from the current origin to the target and makes it current.
          if (cible != doc->NumOrigineCour) corvane::RotationComposantC(actif, *doc, cible);
          doc->NumOrigineCour = cible;
        }
        precedent = a;
      }
      for (long j = 1; j <= LignesOper->Count(); ++j) {
        auto& op = *DocOper().Operations->Item(LignesOper->Item(j).OpPos);
        op.Profondeur = CalculProfondeurTrou(op.Typoper, op.NumCyl, static_cast<int>(j - 1));
        if (!tournage) {
          op.Xsecu = ProfSousBrut;
          op.ProfFilet = ProfTrou;
        }
      }
      ++k;
      tbEU->setText(QString::fromStdString(nomEU + " (" + std::to_string(k) + ")"));
      // A failed like-hole run takes back only its own records.
      Instantane avantRun(*doc);
      const size_t composants = composantsInseres.size();
      echecs += CalculTrajectoires(ordres);
      if (echecCalcul) {
        avantRun.Restaure(*doc);
        RetireComposants(actif, composants);
        echecPropagation = true;
        echecCalcul = false;
        return echecs;
      }
    }
  }
  if (k == 1) {
    // No like hole: the entity and its operations keep the name as typed.
    tbEU->setText(QString::fromStdString(nomEU));
    auto e = ModifEU == 0 ? doc->Entites->Item(doc->Entites->Count()) : doc->Entites->Item(ModifEU);
    e->NomEU = nomEU;
    for (auto& op : *doc->Operations)
      if (op->IDEU == e->IDEU) op->NomEU = nomEU;
    const std::string avecNumero = nomEU + " (1) - ";
    for (auto& l : lignesEchecs)
      if (l.rfind(avecNumero, 0) == 0) l = nomEU + " - " + l.substr(avecNumero.size());
  }
  return echecs;
}

void DlgOperationForm::OK_Click() {
  std::unique_ptr<Instantane> avant;
  long nbEntites = 0;
  try {
    DepasseEbauche = GardeAccosteEbauche = GardeDegageEbauche = 0;
    SensFiletEbauche = 0;
    if (LignesOper->Count() == 0) {
      Avertit(TexteAucuneOperation(DesignationTypeEU, TypeEUCour, ListEU->count() > 0, ListNewOPer->count() > 0));
      return;
    }
    MemoOperation();
    for (long r = 1; r <= LignesOper->Count(); ++r)
      if (LignesOper->Item(r).OutPos <= 0) {
        RefuseOutilNonDefini(r);
        return;
      }
    // Rows the user never showed are checked and computed with what showing them would give.
    DeriveEveryUnshownOperation();
    std::string refus = tbEU->text().isEmpty() ? "La désignation de l'entité d'usinage ne doit pas être vide"
                                              : VerifOperations();
    // A program that calls two tools by one number changes tools wrongly on the machine.
    if (refus.empty()) refus = NumerosOutilsEnDouble(*doc->Outils, doc->NumPhaseCour);
    if (!refus.empty()) {
      Avertit(refus);
      return;
    }

    // From here the document changes: keep it so that a failure can put it back.
    avant = std::make_unique<Instantane>(*doc);
    composantsInseres.clear();
    echecCalcul = false;
    echecPropagation = false;
    lignesEchecs.clear();
    std::vector<std::int16_t> ordres;
    if (ModifEU > 0) {
      auto e = doc->Entites->Item(ModifEU);
      for (const auto& f : *e->colFace) colFace->Add(f);
      const long m = e->colIDOper->Count();
      ordres.assign(std::max<long>(LignesOper->Count(), m) + 2, 0);
      bool meme = LignesOper->Count() >= m;
      for (long i = 1; i <= m; ++i) {
        auto& ops = *doc->Operations;
        for (long k = 1; k <= ops.Count(); ++k) {
          if (ops.Item(k)->IDOper != e->colIDOper->Item(i)) continue;
          auto& old = *ops.Item(k);
          if (meme && i <= LignesOper->Count() &&
              DocOper().Operations->Item(LignesOper->Item(i).OpPos)->Typoper == old.Typoper) {
            ordres[i] = static_cast<std::int16_t>(old.OrdreOutil);
          } else {
            meme = false;
            ordres[i] = 0;
          }
          ops.Remove(k);
          break;
        }
      }
      doc->Entites->Remove(ModifEU);
    }
    corvane::SimulationSetting("w", chkSimul->isChecked() ? 1 : 0);
    hide();
    ValidOK = chkSimul->isChecked();
    std::shared_ptr<cad::ModelDoc> actif = pap ? pap->ActiveDoc() : nullptr;
    if (actif) actif->SetSaveFlag();
    RetireFiltre();
    const std::string nomEU = tbEU->text().toStdString();
    const bool appliquer = chkAppliquerEU->isChecked();
    if (appliquer) tbEU->setText(QString::fromStdString(nomEU + " (1)"));
    // The wait shown, and the strategies' steps in it, while the operations are computed.
    corvane::Attente attente(parentWidget(), "");
    attente_ = &attente;
    vektrajet::AvancementInstalle suivi([&attente](const std::string& etape) {
      if (!attente.Etape(etape)) throw vektrajet::CalculArrete();
    });
    int echecs = CalculTrajectoires(ordres);
    if (!echecCalcul) nbEntites = doc->Entites->Count();
    if (!echecCalcul && appliquer) echecs += Propagation(actif, nomEU, ordres);
    attente_ = nullptr;
    if (echecCalcul) {
      // The run reported its error; take back all it wrote.
      avant->Restaure(*doc);
      RendProfondeursOuverture();
      RetireComposants(actif, 0);
      // Nothing was added: ModifEU keeps naming the restored entity (edit) or none (new).
      ValidOK = false;
      doc->MiseAJour();
      done(QDialog::Accepted);
      return;
    }
    doc->MiseAJour();
    if (actif) actif->EditRebuild();
    ModifEU = nbEntites;
    if (echecPropagation) ValidOK = false;
    vektrajet::SignalerEchecs(echecs, lignesEchecs);
    done(QDialog::Accepted);
  } catch (const std::exception& e) {
    attente_ = nullptr;
    rt::ErrorBox("Validation Entité d'usinage", corvane::DescriptionErreur(e));
    if (avant) avant->Restaure(*doc);
    RendProfondeursOuverture();
    ValidOK = false;
  }
}

}  // namespace oper
