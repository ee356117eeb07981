/*
 * Fills the numbered variable tables V, L and T of the shared state that the coders then read.
 * InitialisationVariables has to run first, because it sets the X factor 8145 by which the later
 * steps scale. ChangementOutil then loads a tool's values, and EvaluationOperation overlays those
 * of one operation, falling back on the tool's where the operation gives none. Path values are
 * stored in metres and leave here in millimetres, less the program origin. A failure caught here
 * is shown in a message box and returned as false, with the variables already written left as they
 * are.
 */
#include "nccode/Variables.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "model/modele.h"
#include "nccode/EtatCodage.h"
#include "nccode/Filetage.h"
#include "nccode/Temps.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"

namespace nc {

namespace {

std::string DateDuJour() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
  return buf;
}

// The first origin with this number wins, and null when there is none.
std::shared_ptr<ModeleOrigine> Origine(long numero) {
  for (auto& o : rt::Obj(Etat().doc).Origines->raw())
    if (o && o->NumOrigine == numero) return o;
  return nullptr;
}

// The X offset carries the factor 8145 because it is subtracted from an X already multiplied by
// it: DecalX 0.01 with factor 2 gives 20.
void SetOrigine(const ModeleOrigine& o) {
  auto& e = Etat();
  e.V(8058) = o.DecalX * 1000 * e.V(8145);
  e.V(8059) = o.DecalY * 1000;
  e.V(8060) = o.DecalZ * 1000;
  e.T(9004) = Majuscules(o.Nom);
}

}  // namespace

bool InitialisationVariables() {
  auto& e = Etat();
  try {
    auto& pp = e.pp;
    if (e.procede != "T") {
      e.V(8074) = 100000;
      e.V(8145) = 1;
    } else {
      // Five options in order; a value of 1000 or more ends the list of options given.
      int valeurs[5] = {0, 0, 2, 0, 0};
      // Options are taken off the head of the list, so entry 1 is the next one at each turn. With
      // 1, 0, 1000, 7 the first two options become 1 and 0, the others keep their defaults, and
      // 1000 and 7 stay in the list.
      for (int& v : valeurs) {
        if (pp.Parametres.Count() > 0 && pp.Parametres(1)->Valeur < 1000) {
          v = pp.Parametres(1)->Valeur;
          pp.Parametres.Remove(1);
        }
      }
      e.L(8569) = Vrai(valeurs[0] == 1);
      e.L(8570) = Vrai(valeurs[1] == 1);
      e.V(8143) = valeurs[2];
      e.V(8145) = valeurs[3] + 1;
      e.L(8568) = Vrai(valeurs[4] == 1);
    }
    e.V(8064) = std::trunc(rt::Val(e.texte[10]));
    // One increment below the smallest block number, so that adding the increment once gives it:
    // Mini 10 and increment 5 store 5.
    e.V(8065) = pp.MotsNumeriques.Item(1)->Mini - pp.IncrementBloc;
    e.V(8068) = pp.IncrementBloc;
    e.L(8501) = -1;
    e.T(9005) = e.fichCN;
    e.T(9012) = DateDuJour();
    e.etatLigne = 0;
    // Words in force at the start (a shorter list simply has fewer of them).
    for (long i : {1, 6, 10})
      if (i <= pp.ListeMots4000.Count()) pp.ListeMots4000(i)->Actif = 1;
    for (long i : {6, 10})
      if (i <= pp.ListeMots5000.Count()) pp.ListeMots5000(i)->Actif = 1;
    // Both tables are indexed up to the highest OrdreOutil plus one; without operations they still
    // get two entries.
    long r = 0;
    for (auto& op : rt::Obj(e.doc).Operations->raw()) r = std::max<long>(r, rt::Obj(op).OrdreOutil);
    e.tableOperations.assign(static_cast<size_t>(r + 2), 0);
    e.tableTypes.assign(static_cast<size_t>(r + 2), 0);
    return true;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Initialisation des variables", err.Description);
    return false;
  }
}

bool ChangementOutil(int t) {
  auto& e = Etat();
  // The previous tool's header, when none of its operations was coded, before its variables go.
  EnteteTemps();
  try {
    const auto& outil = rt::Obj(rt::Obj(e.doc).Outils->Item(e.tableOutils.at(static_cast<size_t>(t))));
    // CodageTrajet compares 8003 with the safety Z, so until a position is written over 999999 the
    // new tool counts as above it.
    for (int c = 8001; c <= 8006; ++c) e.V(c) = 999999;
    // The outgoing number is saved before it is overwritten, here and for 8039: pot 3 followed by
    // pot 7 leaves 8036 at 3 and 8035 at 7.
    e.V(8036) = e.V(8035);
    e.V(8035) = outil.NumPot;
    e.V(8039) = e.V(8038);
    e.V(8038) = outil.NumOutil;
    e.V(8040) = e.tableOutilSuivant.at(static_cast<size_t>(t));
    e.V(8041) = outil.Cor1;
    e.V(8042) = outil.Cor2;
    e.V(8043) = outil.Diametre;
    e.V(8044) = outil.JaugeX;
    e.V(8045) = outil.JaugeZ;
    e.V(8049) = outil.Arrosage;
    e.V(8050) = outil.SensRot;
    e.V(8051) = outil.Fb;
    e.V(8052) = outil.FreqMax;
    e.V(8053) = outil.Vc;
    e.V(8054) = outil.Fz;
    e.V(8055) = outil.Vf;
    e.V(8056) = outil.VfPlonge == 0 ? e.V(8055) : outil.VfPlonge;
    e.V(8057) = outil.VfAccost == 0 ? e.V(8055) : outil.VfAccost;
    // The corrector taken as in force. CodageTrajet looks up syntax 8 only when an operation's
    // 8091 differs from it.
    e.V(8090) = outil.Cor1;
    e.V(8146) = outil.DimPlaquette;
    e.T(9002) = Majuscules(outil.Designation);
    e.T(9011) = Majuscules(outil.Reference);
    e.L(8562) = Vrai(outil.VcConstante == 1);
    e.L(8561) = Vrai(outil.OutilTournant == 1 || outil.OutilTournant == 3);
    if (e.procede == "T" && e.L(8561) == 0) e.V(8075) = -1;
    e.contexte[1] = "Outil :";
    e.contexte[2] = "";
    e.contexte[3] = "CHANGEMENT D'OUTIL";
    e.contexte[4] = outil.Designation;
    e.contexte[5] = "";
    EcritureTemps();
    e.tempsHorsCoupeOutil = e.V(8035) < 2 ? e.pp.TempsChangeOutil1 : e.pp.TempsChangeOutil2;
    return true;
  } catch (const std::out_of_range&) {
    rt::ErrorBox("Evaluation d'un changement d'outil", rt::ErrorDescription(rt::errSubscript));
    return false;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Evaluation d'un changement d'outil", err.Description);
    return false;
  }
}

bool EvaluationOperation(long position) {
  auto& e = Etat();
  // Number of the step under way, shown in the error box to locate a failure.
  int etape = 0;
  try {
    etape = 1;
    const auto& op = rt::Obj(rt::Obj(e.doc).Operations->Item(position));
    const int type = op.Typoper;
    e.contexte[2] = "Opération :";
    e.contexte[3] = "OPERATION";
    e.contexte[5] = op.NomEU + " " + op.NomOper;

    etape = 2;
    // An unknown origin number leaves the offsets and name of the last origin found. This must
    // precede step 3, which subtracts those offsets.
    if (auto o = Origine(op.NumOrigine)) SetOrigine(*o);

    etape = 3;
    const rt::ValueCollection& traj = rt::Obj(op.colTrajet);
    // Records hold eight values, type first, so items 10 to 12 are the X, Y and Z of the second
    // record. X 0.05 with factor 2 and 8058 at 20 gives 80.
    e.V(8011) = traj.Item(10) * 1000 * e.V(8145) - e.V(8058);
    e.V(8012) = traj.Item(11) * 1000 - e.V(8059);
    e.V(8013) = traj.Item(12) * 1000 - e.V(8060);
    e.V(8014) = e.V(8011);
    e.V(8015) = e.V(8012);
    // Types above 29 take the lowest Z from the second record on: 0.002 then -0.03 gives -30 with
    // no Z offset. Other types keep the second record's Z.
    double zmin = traj.Item(12);
    if (type > 29) {
      const auto& raw = traj.raw();
      for (size_t k = 20; k <= raw.size(); k += 8) zmin = std::min(zmin, traj.Item(static_cast<long>(k)));
    }
    e.V(8016) = zmin * 1000 - e.V(8060);

    etape = 4;
    e.V(8017) = op.GardeZ;
    e.V(8018) = op.Passe;
    e.V(8019) = ((type == 42 || type == 43 || type == 142 || type == 143) && op.DerPasse == 0)
                    ? op.Passe
                    : op.DerPasse;
    e.V(8020) = op.SurepZ;
    e.V(8021) = op.Depasse;
    e.V(8022) = op.Profondeur;
    e.V(8023) = e.V(8013);
    // Reloaded for each operation because CodageTrajet may change it in place to 1 or 2.
    e.V(8024) = op.Approche;
    e.V(8025) = op.Zsecu;
    e.V(8026) = op.Xsecu * e.V(8145);
    e.V(8027) = op.Accostage;
    e.V(8028) = op.GardeAccoste;
    e.V(8029) = op.GardeAccoste2;
    e.V(8030) = op.GardeDegage;
    e.V(8031) = op.GardeDegage2;

    etape = 5;
    // These replace the tool's own cutting values; 8052 is not replaced and keeps the tool's
    // FreqMax.
    e.V(8049) = op.Arrosage;
    e.V(8050) = op.SensRot;
    e.V(8051) = op.Fb;
    e.V(8053) = op.Vc;
    e.V(8054) = op.Fz;
    e.V(8055) = op.Vf;
    if (type == 130) {
      // A thread is cut at the lead per turn, at the spindle speed its definition writes: the
      // operation's stored f and Vf may predate a change of its pitch.
      const double diametre = traj.Count() >= 24 ? std::fabs(traj.Item(18)) * 2000 : 0;
      // Item 18 is a radius in metres, so 0.01 is passed as a diameter of 20 mm; a path of fewer
      // than three records passes 0.
      const CoupeFiletage c = CoupeDuFiletage(op.Pas, op.UsineGorge, op.Vc, diametre, e.V(8052), op.Fb);
      e.V(8051) = c.N;
      e.V(8054) = c.f;
      e.V(8055) = c.Vf;
    }
    // A zero feed means the working feed, so this follows the threading case, which may have just
    // replaced 8055.
    e.V(8056) = op.VfPlonge == 0 ? e.V(8055) : op.VfPlonge;
    e.V(8057) = op.VfAccost == 0 ? e.V(8055) : op.VfAccost;
    e.V(8070) = op.OrigAngleA;
    e.V(8071) = op.OrigAngleB;
    e.V(8072) = op.OrigAngleC;
    e.V(8076) = op.ValeurCN1;
    e.V(8077) = op.ValeurCN2;
    e.V(8078) = op.ValeurCN3;
    e.V(8082) = type;
    e.V(8083) = op.Deport;
    e.V(8086) = op.IDOper;
    e.V(8091) = op.Cor1 == 0 ? e.V(8041) : op.Cor1;
    e.V(8100) = op.ValeurCN;
    e.V(8101) = op.Pas;
    e.V(8102) = op.AngBal;
    e.V(8104) = e.V(8103);
    e.V(8120) = op.Passe;
    e.V(8121) = op.SurepXY;
    e.V(8122) = op.SurepZ;
    e.V(8123) = op.SurepPlonge;
    e.V(8124) = op.AnglePlonge;
    // For type 112 the depth is a Z level, so the origin comes off: -0.03 with 8060 at 5 gives
    // -35. 8022 and 8130 hold the same field unscaled.
    e.V(8125) = op.Profondeur * 1000 - (type == 112 ? e.V(8060) : 0);
    e.V(8126) = op.Pas;
    e.V(8127) = op.UsineGorge;
    e.V(8128) = op.ProfFilet;
    e.V(8129) = op.AnglePlonge;
    e.V(8130) = op.Profondeur;
    e.V(8131) = op.NbPasse;
    e.V(8132) = op.DerPasse;
    e.V(8133) = op.SurepZ;

    etape = 6;
    // Cleared so that an operation found in no profile does not inherit the previous one's. The
    // first profile listing the operation is used.
    for (int c = 8135; c <= 8138; ++c) e.V(c) = 0;
    if (type >= 110 && type <= 113) {
      for (auto& p : e.profils) {
        bool trouve = false;
        for (auto id : *p->colIDOper)
          if (id == op.IDOper) trouve = true;
        if (!trouve) continue;
        e.V(8135) = p->IDProfil;
        e.V(8136) = p->Debut;
        e.V(8137) = p->Fin;
        e.V(8138) = p->NbrePoints;
        const auto& pt = *p->colPt;
        const long n = pt.Count();
        e.V(8139) = pt.Item(10) * 1000;
        e.V(8140) = pt.Item(12) * 1000 - e.V(8060);
        // The last record starts at n - 7, so its X is at n - 6 and its Z at n - 4: items 34 and
        // 36 when n is 40.
        e.V(8141) = pt.Item(n - 6) * 1000;
        e.V(8142) = pt.Item(n - 4) * 1000 - e.V(8060);
        break;
      }
    }
    if (type == 130 && traj.Count() >= 48) {
      // A thread's start and end are known before its first block, so that its spindle speed
      // can be set from the thread's diameter; the threading coder sets them again.
      e.V(8139) = traj.Item(18) * 1000 * e.V(8145);
      // Items 18 and 20 belong to the third record, 42 and 44 to the sixth, hence the minimum of
      // 48 values.
      e.V(8140) = traj.Item(20) * 1000 - e.V(8060);
      e.V(8141) = traj.Item(42) * 1000 * e.V(8145);
      e.V(8142) = traj.Item(44) * 1000 - e.V(8060);
    }
    e.V(8144) = op.DegageZ;

    etape = 7;
    // The last digit sets types ending in 4 or 5 apart: 42 sets 8508, 44 does not.
    const int unite = type % 10;
    e.L(8508) = Vrai(type >= 30 && unite != 4 && unite != 5);
    e.L(8509) = Vrai(type == 30 || type == 31 || type == 40 || type == 51 || type == 60 || type == 70);
    e.L(8510) = Vrai(type == 41 || type == 71);
    e.L(8511) = Vrai(type == 43);
    e.L(8512) = Vrai(type == 42);
    e.L(8513) = Vrai(type == 80);
    e.L(8514) = Vrai(type == 61);
    e.L(8515) = Vrai(type == 62);
    e.L(8517) = Vrai(op.DegageZ == 1);
    e.L(8518) = Vrai(op.CorAvance == 1);
    e.L(8521) = 0;
    e.L(8551) = Vrai(op.TypeEbauche == 0);
    e.L(8552) = Vrai(op.TypeEbauche == 2);
    e.L(8556) = Vrai(op.TypeEbauche == 0);
    e.L(8557) = Vrai(op.TypeEbauche == 1);
    e.L(8560) = Vrai(op.TypeEbauche == 1);
    const double v2 = traj.Item(2), v3 = traj.Item(3);
    // Set before 8553, which reads it, and before 8566, which reads both.
    e.L(8554) = Vrai(v2 == 112 || v2 == 113);
    e.L(8553) = Vrai(e.L(8554) == 0 || op.UsineGorge == 1);
    e.L(8555) = Vrai(op.UsineGorge != 1);
    e.L(8558) = Vrai(type == 121 || type == 112 || (v3 == 106 && type > 139));
    e.L(8559) = Vrai(op.SensFilet == 1);
    // A negative Vcc leaves the flag as the tool or an earlier operation set it.
    if (op.Vcc >= 0) e.L(8562) = Vrai(op.Vcc == 1);
    e.L(8566) = Vrai(type == 111 && op.SurepXY == 0 && op.SurepZ == 0 && op.GardeAccoste == 0 &&
                     op.GardeDegage == 0 && op.ProlongDebut == 0 && e.L(8553) != 0 &&
                     (e.L(8568) == 0 || e.L(8554) == 0));

    etape = 8;
    // CodageTrajet reads 8567 as machining inside a bore when it picks the retract. Types outside
    // this range leave it unchanged.
    if (type >= 101 && type <= 139) {
      bool vrai = false;
      for (auto& eu : rt::Obj(e.doc).Entites->raw())
        if (eu && eu->IDEU == op.IDEU) {
          const double o = rt::Obj(eu->colProfils).Item(3);
          vrai = o == 103 || o == 104;
          break;
        }
      e.L(8567) = Vrai(vrai);
    }
    e.T(9003) = Majuscules(op.NomEU + " " + op.NomOper);
    e.T(9020) = op.TypeFilet;

    etape = 9;
    // Needs 8567 from step 8. For type 112 an angle of 30 becomes 150 inside and 210 outside with
    // TypeEbauche 0, and 330 outside or still 30 inside with 1. For type 113 it becomes 240 with 0
    // and 120 otherwise. 8129 keeps the angle as entered.
    const bool l8567 = e.L(8567) != 0;
    if (type == 112) {
      if (l8567 && op.TypeEbauche == 0) e.V(8124) = 180 - e.V(8124);
      else if (!l8567 && op.TypeEbauche == 0) e.V(8124) = e.V(8124) + 180;
      else if (!l8567 && op.TypeEbauche == 1) e.V(8124) = 360 - e.V(8124);
    } else if (type == 113) {
      e.V(8124) = op.TypeEbauche != 0 ? e.V(8124) + 90 : 270 - e.V(8124);
    }
    return true;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Evaluation d'une opération - erreur=" + std::to_string(etape), err.Description);
    return false;
  }
}

}  // namespace nc
