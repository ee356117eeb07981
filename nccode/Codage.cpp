// The code generation driver: finds and loads the definition of the current phase, sorts the
// phase's tools and each tool's operations, and writes the program start, every tool with its
// operations, and the program end, with the machining-time file beside the NC file.

#include "nccode/Codage.h"

#include <algorithm>
#include <cstdint>

#include "model/modele.h"
#include "nccode/Coders.h"
#include "nccode/Completude.h"
#include "nccode/ControleCoupe.h"
#include "nccode/Deplacement.h"
#include "nccode/EtatCodage.h"
#include "nccode/Syntaxe.h"
#include "nccode/Temps.h"
#include "nccode/Variables.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"

namespace nc {

namespace {

// What the user can do about operations left out because their toolpath is in error: their
// computation, made again when the operation dialog is confirmed, shows why it fails.
const char* const kQueFaireNonCodees =
    "\r\nOuvrir chacune par « Modifier l'opération » et la valider : son calcul, refait, dit pourquoi il échoue";

// What a stopped program leaves: nothing, not even the operations coded before the failure.
const char* const kAucunProgramme =
    "\r\nAucun programme n'est écrit : le codage s'est arrêté là, et aucune opération de la phase n'est codée";

bool OperationValide(const ModeleOperation& op, const ModeleOutil& outil) {
  return op.NumOutil == outil.IdOutil && op.Etat == 0;
}

// The phase's tools that have a valid operation, by NumOrdre; tools of the same NumOrdre
// keep their collection order, so none of them is dropped. The table is compact: entries 1 to
// n hold the positions, entries 0 and n + 1 are 0.
bool ClassementOutils() {
  auto& e = Etat();
  try {
    auto& doc = rt::Obj(e.doc);
    if (doc.Operations->Count() == 0) {
      rt::MsgBox("Aucune opération à coder", rt::vbExclamation, "CODAGE ARDEL");
      return false;
    }
    struct Entree {
      long ordre;
      std::int32_t position;
    };
    std::vector<Entree> entrees;
    long position = 0;
    for (auto& o : doc.Outils->raw()) {
      ++position;
      const auto& outil = rt::Obj(o);
      if (outil.NumPhase != doc.NumPhaseCour) continue;
      bool valide = false;
      for (auto& op : doc.Operations->raw())
        if (OperationValide(rt::Obj(op), outil)) {
          valide = true;
          break;
        }
      if (valide) entrees.push_back({outil.NumOrdre, static_cast<std::int32_t>(position)});
    }
    if (entrees.empty()) {
      // Operations there are, but none with a toolpath: which, and what to do.
      const auto omises = OperationsNonCodees(doc);
      rt::MsgBox(omises.empty() ? std::string("Aucune opération à coder")
                                : "Aucune opération à coder\r\nOPERATIONS NON CODEES (TRAJECTOIRE EN ERREUR) :" + omises +
                                      kQueFaireNonCodees,
                 rt::vbExclamation, "CODAGE ARDEL");
      return false;
    }
    std::stable_sort(entrees.begin(), entrees.end(),
                     [](const Entree& a, const Entree& b) { return a.ordre < b.ordre; });
    const size_t n = entrees.size();
    e.tableOutils.assign(n + 2, 0);
    e.tableOutilSuivant.assign(n + 2, 0);
    for (size_t k = 0; k < n; ++k) e.tableOutils[k + 1] = entrees[k].position;
    auto numero = [&](size_t k) { return doc.Outils->Item(e.tableOutils[k])->NumOutil; };
    e.V(8085) = numero(1);
    for (size_t k = 1; k < n; ++k) e.tableOutilSuivant[k] = numero(k + 1);
    e.tableOutilSuivant[n] = static_cast<std::int16_t>(e.V(8085));
    return true;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Classement des outils", err.Description);
    return false;
  }
}

// The tool's valid operations by OrdreOutil; operations of the same rank keep their
// collection order. Compact like the tool table.
bool ClassementOperations(std::int32_t positionOutil) {
  auto& e = Etat();
  try {
    auto& doc = rt::Obj(e.doc);
    const auto& outil = rt::Obj(doc.Outils->Item(positionOutil));
    struct Entree {
      long ordre;
      std::int32_t position;
      std::int32_t type;
    };
    std::vector<Entree> entrees;
    long position = 0;
    for (auto& o : doc.Operations->raw()) {
      ++position;
      const auto& op = rt::Obj(o);
      if (OperationValide(op, outil))
        entrees.push_back({op.OrdreOutil, static_cast<std::int32_t>(position), op.Typoper});
    }
    std::stable_sort(entrees.begin(), entrees.end(),
                     [](const Entree& a, const Entree& b) { return a.ordre < b.ordre; });
    e.tableOperations.assign(entrees.size() + 2, 0);
    e.tableTypes.assign(entrees.size() + 2, 0);
    for (size_t k = 0; k < entrees.size(); ++k) {
      e.tableOperations[k + 1] = entrees[k].position;
      e.tableTypes[k + 1] = entrees[k].type;
    }
    return true;
  } catch (const rt::RuntimeError& err) {
    rt::ErrorBox("Classement des opérations", err.Description);
    return false;
  }
}

struct Echec {
  std::string message;
};

}  // namespace
}  // namespace nc

std::string Majuscules(const std::string& s) {
  try {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
      const auto b = static_cast<unsigned char>(s[i]);
      char32_t c;
      size_t n;
      if (b < 0x80) c = b, n = 1;
      else if ((b & 0xE0) == 0xC0 && i + 1 < s.size()) c = ((b & 0x1F) << 6) | (s[i + 1] & 0x3F), n = 2;
      else if ((b & 0xF0) == 0xE0 && i + 2 < s.size())
        c = ((b & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F), n = 3;
      else c = 0xFFFFFFFF, n = 1;
      const std::string original = s.substr(i, n);
      i += n;
      switch (c) {
        case U'é': case U'è': case U'ê': case U'ë': case U'É': out += 'E'; break;
        case U'à': case U'â': case U'ä': case U'å': case U'Ä': case U'Å': case U'á': out += 'A'; break;
        case U'ï': case U'î': case U'ì': case U'í': out += 'I'; break;
        case U'ô': case U'ö': case U'ò': case U'Ö': case U'ó': out += 'O'; break;
        case U'û': case U'ü': case U'ù': case U'Ü': case U'ú': out += 'U'; break;
        case U'ç': case U'Ç': out += 'C'; break;
        case U'æ': case U'Æ': out += "AE"; break;
        case U'ÿ': out += 'Y'; break;
        case U'ñ': case U'Ñ': out += 'N'; break;
        case U'ª': case U'¿': case U'½': case U'¼': case U'£': case U'×': case U'ƒ': case U'~':
        case U'|': case U'¦': break;
        case U'(': case U')': out += " - "; break;
        case U'°': case U'º': case U'ø': case U'Ø': out += 'D'; break;
        default:
          if (c >= U'a' && c <= U'z') out += static_cast<char>(c - 32);
          else out += original;
      }
    }
    return out;
  } catch (const std::exception&) {
    rt::ErrorBox("Conversion de chaine en majuscules", rt::ErrorDescription(rt::errOverflow));
    return {};
  }
}

std::string Codage::Coder() {
  using namespace nc;
  auto& e = Etat();
  int etape = 0;
  std::string cheminCN;
  try {
    // 1. A fresh run.
    e.substitution = false;
    e.rapide = false;
    e.suspendTemps = false;
    e.corpsOperation = false;
    e.tempsCoupeOutil = e.tempsHorsCoupeOutil = 0;
    e.tempsCoupeProgramme = e.tempsHorsCoupeProgramme = 0;
    e.avanceCourante = 0;
    e.outilEnCours = false;
    e.entetePendante = false;
    e.procede.clear();
    e.num.fill(0);
    e.log.fill(0);
    for (auto& t : e.texte) t.clear();
    e.fichierCN.reset();
    e.fichierTemps.reset();
    e.doc = doc;

    // 2. The current phase.
    etape = 2;
    auto& d = rt::Obj(doc);
    std::shared_ptr<ModelePhase> phase;
    for (auto& p : d.Phases->raw())
      if (p && p->IDPhase == d.NumPhaseCour) {
        phase = p;
        break;
      }
    if (!phase) {
      rt::MsgBox("Phase non trouvée", rt::vbExclamation, "ARDEL");
      return {};
    }
    e.procede = phase->TypePhase;

    // 3. The definition.
    etape = 3;
    const std::string cheminPP = chPP + "pp_" + e.procede + "\\" + nompp + ".VekPP" + e.procede;
    if (!rt::FindNormalFile(rt::NativePath(cheminPP))) {
      rt::MsgBox("Post-Processeur non trouvé", rt::vbExclamation, "ARDEL");
      return {};
    }
    e.pp.Load(cheminPP);

    // 4. File names. A name without folder and without extension ("P10") is taken whole.
    etape = 4;
    std::string base = fichCN;
    for (size_t k = base.size(); k-- > 0;) {
      if (base[k] == '\\' || base[k] == '/') break;
      if (base[k] == '.') {
        base.erase(k);
        break;
      }
    }
    const size_t sep = base.find_last_of("\\/");
    fichCN = Majuscules(sep == std::string::npos ? base : base.substr(sep + 1));
    e.fichCN = fichCN;
    const std::string cheminTemps = base + ".TPS";
    const std::string& ext = e.pp.ExtensionCN;
    cheminCN = base + (ext.empty() ? "" : (ext[0] == '.' ? ext : "." + ext));

    // 5. Variables and tools.
    e.ligne.clear();
    e.T(9006) = Majuscules(Operateur);
    e.T(9007) = Majuscules(Piece);
    e.T(9008) = Majuscules(Reference);
    e.T(9009) = Majuscules(Ensemble);
    e.T(9010) = NumProg;
    if (!InitialisationVariables()) return {};
    if (!ClassementOutils()) return {};
    if (e.procede == "T") LectureProfils();

    // 6. The files: written aside and put in place only once the program is complete.
    etape = 5;
    e.fichierCN.emplace(rt::NativePath(cheminCN), rt::Encoding::Cp1252, true);
    etape = 6;
    e.fichierTemps.emplace(rt::NativePath(cheminTemps), rt::Encoding::Cp1252, true);

    std::string message;
    DebutControle(d);
    try {
      // 7. The first tool and the origin of its first operation.
      etape = 7;
      const int nOutils = static_cast<int>(e.tableOutils.size()) - 2;
      if (!ChangementOutil(1)) throw Echec{"IMPOSSIBLE D'EVALUER LE CHANGEMENT D'OUTIL"};
      {
        const auto& outil = rt::Obj(d.Outils->Item(e.tableOutils[1]));
        const ModeleOperation* premiere = nullptr;
        for (auto& o : d.Operations->raw()) {
          const auto& op = rt::Obj(o);
          if (OperationValide(op, outil) && (!premiere || op.OrdreOutil < premiere->OrdreOutil))
            premiere = &op;
        }
        if (premiere)
          for (auto& o : d.Origines->raw())
            if (o && o->NumOrigine == premiere->NumOrigine) {
              e.V(8058) = o->DecalX * 1000 * e.V(8145);
              e.V(8059) = o->DecalY * 1000;
              e.V(8060) = o->DecalZ * 1000;
              e.T(9004) = Majuscules(o->Nom);
              e.V(8070) = o->AngleA;
              e.V(8071) = o->AngleB;
              e.V(8072) = o->AngleC;
              e.V(8092) = e.V(8058);
              e.V(8093) = e.V(8059);
              e.V(8094) = e.V(8060);
              break;
            }
      }

      // 8. The stock.
      for (auto& c : d.Composants->raw()) {
        if (!c || c->NumPhase != d.NumPhaseCour || c->TypeComposant != 2) continue;
        e.V(8032) = c->DimBrutX;
        e.V(8033) = c->DimBrutY;
        e.V(8034) = c->DimBrutZ;
        if (c->DimBrutX * c->DimBrutY * c->DimBrutZ != 0) break;
      }

      // 9. Program start.
      etape = 8;
      e.contexte = {"Contexte :", "", "", "DEBUT DE PROGRAMME", "", ""};
      if (RechercheSyntaxe(1) == 0) throw Echec{"IMPOSSIBLE D'EVALUER LA SYNTAXE DE DEBUT DE PROGRAMME"};

      // 10. Every tool with its operations.
      etape = 9;
      e.tempsCoupeOutil = 0;
      e.tempsHorsCoupeOutil = 0;
      for (int t = 1; t <= nOutils; ++t) {
        etape = 1000 * t + 100;
        if (t == nOutils) e.L(8502) = -1;  // the last tool actually coded
        e.contexte[1] = "Outil :";
        e.contexte[2] = "";
        e.contexte[3] = "CHANGEMENT D'OUTIL";
        e.contexte[5] = "";
        if (t > 1 && !ChangementOutil(t)) throw Echec{"IMPOSSIBLE D'EVALUER LE CHANGEMENT D'OUTIL"};
        etape = 1000 * t + 200;
        if (!ClassementOperations(e.tableOutils[static_cast<size_t>(t)]))
          throw Echec{"IMPOSSIBLE DE CLASSER LES OPERATIONS"};
        etape = 1000 * t + 300;
        const int nOps = static_cast<int>(e.tableOperations.size()) - 2;
        std::int32_t typePrecedent = 0;
        for (int r = 1; r <= nOps; ++r) {
          etape = (1000 * t + 300) / 100 + 10 * r + 1;
          const std::int32_t type = e.tableTypes[static_cast<size_t>(r)];
          e.L(8519) = Vrai(r == 1);
          e.L(8505) = Vrai(r == nOps);
          e.L(8503) = Vrai(type != typePrecedent);
          typePrecedent = type;
          e.L(8504) = -1;
          if (r < nOps) e.L(8504) = Vrai(e.tableTypes[static_cast<size_t>(r + 1)] != typePrecedent);
          const std::int32_t position = e.tableOperations[static_cast<size_t>(r)];
          // An operation whose toolpath was never computed (or was lost) has nothing to code:
          // say which one and what to do, rather than the index fault reading it would give.
          if (const auto& op = rt::Obj(rt::Obj(e.doc).Operations->Item(position));
              !op.colTrajet || op.colTrajet->Count() < 16)
            throw Echec{"IMPOSSIBLE D'EVALUER L'OPERATION " + op.NomEU + " " + op.NomOper +
                        "\r\nTrajectoire non calculée : recalculer l'opération"};
          if (auto refus = RefusPasFiletage(rt::Obj(rt::Obj(e.doc).Operations->Item(position))); !refus.empty())
            throw Echec{refus};
          if (!EvaluationOperation(position)) throw Echec{"IMPOSSIBLE D'EVALUER L'OPERATION"};
          EnteteTemps();
          ++etape;
          if (r == 1) {
            e.L(8520) = -1;
            e.V(8090) = e.V(8091);
            const long avant = e.blocsEcrits;
            // The tool change takes the tool to the safety Z of its first operation (V8025):
            // over the stock of the phase where that stands higher, so that the tool, wherever
            // it stands in plan, never comes down into the stock.
            const double zSecu = e.V(8025);
            if (const auto surBrut = HauteurSurBrut(d, rt::Obj(d.Operations->Item(position))); surBrut && *surBrut > zSecu)
              e.V(8025) = *surBrut;
            const auto res = RechercheSyntaxe(9);
            e.V(8025) = zSecu;
            e.L(8520) = 0;
            if (res == 0) throw Echec{"IMPOSSIBLE D'EVALUER LA SYNTAXE DE CHANGEMENT D'OUTIL"};
            // A tool change that writes no block at all (its tool call lost from the definition)
            // would cut every operation with the tool left in the spindle: refused, not left out.
            if (e.blocsEcrits == avant && e.etatLigne <= 1)
              throw Echec{RefusSansChangementOutil(rt::Obj(d.Operations->Item(position)), nompp)};
          }
          ++etape;
          DebutOperation(d, rt::Obj(d.Operations->Item(position)));
          e.refusOperation.clear();
          const bool ok = CodageTrajet(position);
          e.L(8503) = 0;
          if (!ok) throw Echec{e.refusOperation.empty() ? "IMPOSSIBLE D'EVALUER LA SYNTAXE D'OPERATION" : e.refusOperation};
          // A definition that lost a block writes nothing for it: refused, not left out.
          if (e.blocsMouvement == 0)
            throw Echec{RefusSansMouvement(rt::Obj(d.Operations->Item(position)), e.procede, nompp, e.syntaxesCorps)};
          // A feed from where the tool's place is not known (its approach lost from the
          // definition) cuts along a line that no check can follow: refused.
          if (e.travailDepuisInconnu) {
            bool definie = false;
            for (const auto& s : e.pp.Syntaxes) definie = definie || (s && s->Numero == 2006);
            throw Echec{RefusSansApproche(rt::Obj(d.Operations->Item(position)), nompp, definie, e.approcheAppelee)};
          }
          // Never a program that cuts the part: the operation's moves checked against it.
          if (auto refus = FinOperation(d, rt::Obj(d.Operations->Item(position))); !refus.empty())
            throw Echec{refus};
          ++etape;
        }
        // An operation with no retract of its own leaves its tool where it ended, in the stock
        // of the phase perhaps, and the change to the next tool would take it out sideways:
        // straight up over the stock first.
        if (t < nOutils && nOps > 0 && e.V(8001) < 99999 && e.V(8002) < 99999 && e.V(8003) < 99999) {
          const auto& derniere = rt::Obj(d.Operations->Item(e.tableOperations[static_cast<size_t>(nOps)]));
          if (const auto surBrut = HauteurSurBrut(d, derniere); surBrut && e.V(8003) + 0.001 < *surBrut) {
            e.V(8003) = *surBrut;
            if (RechercheSyntaxe(12) == 0) throw Echec{"IMPOSSIBLE D'EVALUER LA SYNTAXE DE DEPLACEMENT RAPIDE"};
          }
        }
        e.L(8501) = 0;
      }

      // 11. Program end.
      etape = 10;
      e.contexte[1] = e.contexte[2] = e.contexte[4] = e.contexte[5] = "";
      e.contexte[3] = "FIN DE PROGRAMME";
      e.V(8004) = e.V(8001);
      e.V(8005) = e.V(8002);
      e.V(8006) = e.V(8003);
      if (RechercheSyntaxe(3) == 0) message = "IMPOSSIBLE D'EVALUER LA SYNTAXE DE FIN DE PROGRAMME";

      // 12. Last line and totals.
      etape = 11;
      if (e.etatLigne > 1) e.fichierCN->WriteLine(e.ligne);
      etape = 12;
      FinTemps();
    } catch (const Echec& echec) {
      message = echec.message;
    }

    // 13. A program that stopped on a failure is not put in place: its path is not returned. The
    // box says so after its own text: naming one operation, it would read as if the others
    // were coded.
    if (!message.empty()) {
      e.fichierCN.reset();
      e.fichierTemps.reset();
      rt::MsgBox(message + kAucunProgramme, rt::vbExclamation, "ARDEL SW");
      return {};
    }
    e.fichierCN->Close();
    e.fichierTemps->Close();
    e.fichierCN.reset();
    e.fichierTemps.reset();
    // A turning program that leaves a face or a diameter of the part at the bar's size says so.
    if (const auto brut = AvertissementBarreLaissee(d); !brut.empty()) rt::MsgBox(brut, rt::vbExclamation, "ARDEL");
    // An operation whose toolpath failed is never coded: the program says which it left out.
    if (const auto omises = OperationsNonCodees(d); !omises.empty())
      rt::MsgBox("OPERATIONS NON CODEES (TRAJECTOIRE EN ERREUR) :" + omises + kQueFaireNonCodees,
                 rt::vbExclamation, "AVERTISSEMENT ARDEL");
    return cheminCN;
  } catch (const rt::RuntimeError& err) {
    e.fichierCN.reset();
    e.fichierTemps.reset();
    rt::ErrorBox("Codage - erreur=" + std::to_string(etape), err.Description);
    return {};
  } catch (const std::exception& err) {
    // Nothing leaves the component: any other failure is reported the same way.
    e.fichierCN.reset();
    e.fichierTemps.reset();
    rt::ErrorBox("Codage - erreur=" + std::to_string(etape), err.what());
    return {};
  }
}
