// GammeNCS: the job of the current phase, its workspace (NCSimul 8) and the command line.
#include <fstream>
#include <sstream>

#include "cad/cad.h"
#include "model/modele.h"
#include "ncsimul/ClassNCS.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "runtime/settings.h"
#include "runtime/textfile.h"

namespace simbridge {

namespace {

// Builds the job for the current phase and returns the command line that starts the simulator.
// GammeNCS checks prototypes, phase and configuration, hides the components, then fills the job:
// EcrireEntete copies the prototype's leading sections and EcrireBloc adds the element blocks,
// while the Ecrire methods write the matching files. Folders, names and the open tool library sit
// in the shared ModuleNCS, so the steps depend on their order. A refusal is thrown as Refus, other
// failures as exceptions, and both give an empty command line. Either way RestaurerAffichage runs
// before the return.
const char* const kTitreRefus = "ARDEL interfaçage NC Simul";

// A refusal: shown by GammeNCS, which then returns nothing to run.
struct Refus {
  // Not derived from std::exception, so the handlers for program errors let it pass and the inner
  // catch of GammeNCS alone takes it.
  std::string texte;
};

// The prototype job, copied line by line up to its markers ("***").
struct Prototype {
  // The reader keeps its position between calls, so the order of the copies must follow the order
  // of the markers in the prototype.
  rt::TextReader in;
  explicit Prototype(const std::string& chemin) : in(rt::NativePath(chemin)) {}
  // The marker is consumed but not written, and the next call resumes on the line after it. The
  // loop has no other end than "***", so the prototype must hold as many markers as there are
  // calls.
  void CopierJusquAuRepere(rt::TextWriter& out) {
    for (std::string l = in.ReadLine(); l != "***"; l = in.ReadLine()) out.WriteLine(l);
  }
};

// Keeps the extension, unlike ExtraireNom: "D:\cn\O100.iso" gives "O100.iso". A text without
// separator is returned whole.
std::string NomFichierCN(const std::string& chemin) {
  const size_t sep = chemin.find_last_of("\\/");
  return sep == std::string::npos ? chemin : chemin.substr(sep + 1);
}

// Refuses separators, a drive colon and two dots in a row, even inside a name: "a..b" is refused
// while "a.b" passes.
bool NomComposantValide(const std::string& nom) {
  return nom.find_first_of("\\/:") == std::string::npos && nom.find("..") == std::string::npos;
}

// Copies the NC file into the user's program folder (a folder when the text ends with a
// separator), through a temporary file.
void CopierProgramme(const std::string& source, const std::string& destination) {
  // Binary mode keeps the line ends of the NC program byte for byte.
  std::ifstream in(rt::NativePath(source), std::ios::binary);
  if (!in) rt::Raise(rt::errFileNotFound, rt::ErrorDescription(rt::errFileNotFound) + " : " + source);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string cible = destination;
  // With "P:\prog\" and the source "D:\cn\O100.iso" the target is "P:\prog\O100.iso". Without a
  // final separator the destination is itself the file name.
  if (!cible.empty() && (cible.back() == '\\' || cible.back() == '/')) cible += NomFichierCN(source);
  rt::WriteFileAtomic(rt::NativePath(cible), bytes.str());
}

// The reference points into the document held by d, so the caller must keep its pointer alive
// while using it. A document that is not an assembly raises errNotSupported.
cad::AssemblyDoc& Assemblage(const std::shared_ptr<cad::ModelDoc>& d) {
  auto* a = dynamic_cast<cad::AssemblyDoc*>(&rt::Obj(d));
  if (!a) rt::Raise(rt::errNotSupported);
  return *a;
}

// The element blocks of the job, line by line; each line is written for both versions (0),
// NCSimul 8 only (8) or NCSimul 2000 only (2000). "nom = " is followed by the element's file.
struct LigneBloc {
  // Written as it stands. The spacing around "=" differs between the tables, so lines cannot be
  // shared from one to another by eye.
  const char* texte;
  int versions;
};
// No empty first line here, unlike the other blocks, and the two "affichage" lines go to both
// versions.
const LigneBloc kBlocBride[] = {
    {"[element gamme Bride]", 0}, {"nom = ", 0},          {"m_use = 1", 8},           {"mep trans= 0 0 0", 0},
    {"mep rotX= 0", 0},           {"mep rotY= 0", 0},     {"mep rotZ= 0", 0},         {"Numero Table = 0", 8},
    {"Numero Machine = 0", 8},    {"affichage taille=1", 0}, {"affichage 0=2,1", 0}};
const LigneBloc kBlocBrut[] = {
    {"", 0},                 {"[element gamme Brut]", 0}, {"nom = ", 0},              {"m_use = 1", 8},
    {"mep trans= 0.0 0.0 0.0", 0}, {"mep rotX= 0.0", 0},  {"mep rotY= 0.0", 0},       {"mep rotZ= 0.0", 0},
    {"Numero Table = 0", 8}, {"Numero Machine = 0", 8},   {"affichage taille=1", 2000}, {"affichage 0=2,1", 2000}};
const LigneBloc kBlocLibrairie[] = {{"", 0},          {"[element gamme Librairie outils]", 0}, {"nom = ", 0},
                                    {"m_use = 1", 8}, {"affichage taille=1", 2000},            {"affichage 0=2,1", 2000}};
const LigneBloc kBlocProgramme[] = {
    {"", 0}, {"[element gamme Programme iso]", 0}, {"nom = ", 0}, {"m_use = 1", 8}, {"passant=0", 2000}};
// A part that also serves as stock gets this block in addition to kBlocBrut, with a .prt file
// instead of the .rgh one.
const LigneBloc kBlocPiece[] = {
    {"", 0},                   {"[element gamme Piece]", 0}, {"nom = ", 0},                  {"m_use = 1", 8},
    {"mep trans = 0.0 0.0 0.0", 0}, {"mep rotX = 0.0", 0},   {"mep rotY = 0.0", 0},          {"mep rotZ = 0.0", 0},
    {"Numero Table = 0", 8},   {"Numero Machine = 0", 8},    {"affichage taille = 1", 2000}, {"affichage 0 = 2, 1", 2000}};

// N is deduced from the table, so a line can be added to a block without touching a count.
template <size_t N>
void EcrireBloc(rt::TextWriter& job, const LigneBloc (&bloc)[N], bool v8, const std::string& fichier) {
  for (const auto& l : bloc) {
    // Compares with the other version's number: for NCSimul 8 the lines marked 2000 are skipped,
    // and 0 matches neither value, so it is always written.
    if (l.versions == (v8 ? 2000 : 8)) continue;
    const std::string t = l.texte;
    // The match is on the exact text, final blank included. A table line spelled "nom =" would go
    // out without its file name.
    job.WriteLine(t == "nom = " ? t + fichier : t);
  }
}

// The leading sections of the job: zoom (2000), machine, origin settings (8), the origins of
// the phase and the tool settings (8), up to the prototype's last marker used.
void EcrireEntete(Prototype& proto, rt::TextWriter& job, bool Version8, bool tour, const ModelePhase& phase,
                  const MachineNCS& machine, const ModeleDocument& doc, int& etape) {
  // etape is the caller's own variable, so when a copy fails here the error box still shows the
  // section reached, 6 or 7.
  etape = 6;
  proto.CopierJusquAuRepere(job);
  // Both versions use four markers in all: NCSimul 2000 spends one here on the zoom, NCSimul 8
  // spends one at the end on m_tool. A change to either branch must be matched in that version's
  // prototype.
  if (!Version8) {
    job.WriteLine(tour ? "Zoom = 1622.945435" : "Zoom = 1166.625977");
    proto.CopierJusquAuRepere(job);
  }
  job.WriteLine("nom = " + phase.Machine + ".mac");
  proto.CopierJusquAuRepere(job);
  if (Version8) {
    job.WriteLine("norg =" + Plain(machine.nbOrigines));
    job.WriteLine("nreg =" + Plain(machine.nbRegistres));
    job.WriteLine("use org = 1");
    job.WriteLine("");
    job.WriteLine("machorg = 1");
    job.WriteLine("");
  }
  etape = 7;
  int numero = 0;
  for (long i = 1; i <= doc.Origines->Count(); ++i) {
    auto o = doc.Origines->Item(i);
    // Origins of other phases are passed over without being numbered, so the numbers written stay
    // consecutive from 1.
    if (o->NumPhase != doc.NumPhaseCour) continue;
    double v[3] = {machine.x, machine.y, machine.z};
    // In mode "0" the origin's shift, times 1000, is added to the machine's point: x = 100 with
    // DecalX = 0.025 gives 125. In any other mode the machine's point is used alone.
    if (machine.modeOrigine == "0") {
      v[0] += o->DecalX * 1000;
      v[1] += o->DecalY * 1000;
      v[2] += o->DecalZ * 1000;
    }
    ++numero;
    if (!Version8) {
      job.WriteLine("Origine" + Plain(numero) + " = " + Plain(v[0]) + ";" + Plain(v[1]) + ";" + Plain(v[2]) + ";");
      continue;
    }
    // The first three registers of origin 0 take the computed point, rounded to three decimals by
    // TexteNombre.
    for (int k = 0; k < 3; ++k)
      job.WriteLine("orgs" + std::to_string(k) + " = INIORGS[0," + std::to_string(k) + "]=" + TexteNombre(v[k]));
    // Fills the rest of the table with zeros, row by row. Row 0 starts at column 3 because 0 to 2
    // were just written. With 6 registers, row 1 column 2 is orgs8, that is 6 * 1 + 2.
    for (int r = 0; r < machine.nbOrigines; ++r)
      for (int c = r == 0 ? 3 : 0; c < machine.nbRegistres; ++c)
        job.WriteLine("orgs" + TexteNombre(machine.nbRegistres * r + c) + " = INIORGS[" + TexteNombre(r) + "," +
                      TexteNombre(c) + "]=0.000000");
    break;  // NCSimul 8 takes the first origin only
  }
  proto.CopierJusquAuRepere(job);
  if (Version8) {
    job.WriteLine(tour ? "m_tool = 2" : "m_tool = 5");
    proto.CopierJusquAuRepere(job);
  }
}

}  // namespace

// Joins the program and its arguments with one blank before each argument and adds no quotes, for
// example "ncsimul8.exe -u1 -jO100.ncs".
std::string LigneCommande::Texte() const {
  std::string t = texteProgramme;
  for (const auto& a : arguments) t += " " + a;
  return t;
}

// Without a model in the current context a new empty document is returned, so callers need no null
// test. That document is made afresh on each call and is not kept by the host.
std::shared_ptr<ModeleDocument> DocumentCourant(const std::shared_ptr<host::IDMAddIns>& padin) {
  auto contexte = rt::Obj(padin).CurrentContext();
  auto doc = rt::Obj(contexte).Model();
  return doc ? doc : std::make_shared<ModeleDocument>();
}

void RegisterSimBridge() {
  // The last member is a factory: each call of it makes a separate ClassNCS, while the ModuleNCS
  // data stays common to them.
  host::RegisterClass({kClassNCSClsid, kClassNCSProgId, false, [] { return std::make_shared<ClassNCS>(); }});
}

// Ends with a separator, so callers append a file name directly. DirInstall must end with one too.
std::string DossierSimBridge() { return rt::DirInstall() + "SimBridge\\"; }

// Two nested try blocks: the inner one turns a Refus into a message, the outer one reports program
// errors with the step number held in etape. Nothing is thrown on to the host from these steps;
// the caller recognises a failure by the empty command line.
LigneCommande ClassNCS::GammeNCS(const std::string& fich, const std::shared_ptr<cad::Application>& pap,
                                 const std::shared_ptr<host::IDMAddIns>& padin) {
  ModuleNCS& g = Module();
  int etape = 0;
  bool preferences = false;
  std::shared_ptr<ModeleDocument> doc;
  LigneCommande resultat;
  // Drops a library writer that an earlier run may have left open, so that this run's tools cannot
  // land in it.
  g.Librairie.reset();
  try {
    try {
      // 1. Version and NC file.
      Version8 = !fich.empty() && fich[0] == '8';
      // The first character of fich is the version mark and the rest is the path:
      // "8D:\cn\O100.iso" gives NCSimul 8 and "D:\cn\O100.iso". The first character is removed
      // whatever it is.
      const std::string fichCN = fich.empty() ? "" : fich.substr(1);
      // 2. Prototypes in the library's folder.
      const char* const protos8[] = {"Proto_Gamme8.ncs", "Proto_Outil8.lib"};
      const char* const protos2000[] = {"Proto_Gamme.ncs", "Proto_Brut.rgh", "Proto_Piece.prt", "Proto_Outil.lib",
                                        "Proto_Bride.clp"};
      std::vector<std::string> protos = Version8 ? std::vector<std::string>(std::begin(protos8), std::end(protos8))
                                                 : std::vector<std::string>(std::begin(protos2000), std::end(protos2000));
      // The prototypes are looked for before anything is hidden or written, so a missing one is
      // refused with the assembly untouched.
      for (const auto& p : protos)
        if (!rt::FindNormalFile(rt::NativePath(DossierSimBridge() + p))) {
          std::string haut = p;
          // Upper case serves the message only. The cast to unsigned char is needed because
          // toupper is undefined for negative char values, which accented letters can give.
          for (char& c : haut) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
          throw Refus{"SIMULATION IMPOSSIBLE : fichier " + haut + " non trouvé"};
        }
      // 3. Document, active document and phase.
      doc = DocumentCourant(padin);
      auto actif = rt::Obj(pap).ActiveDoc();
      std::shared_ptr<ModelePhase> phase;
      // The first phase bearing the current number wins. With no match phase stays null and is
      // refused below, before its first use.
      for (long i = 1; i <= doc->Phases->Count(); ++i)
        if (doc->Phases->Item(i)->NumPhase == doc->NumPhaseCour) {
          phase = doc->Phases->Item(i);
          break;
        }
      // 4.
      etape = 1;
      if (!phase) throw Refus{"Phase non trouvée"};
      // Kept in the object because EcrireOutil reads it later to choose between milling and
      // turning fields.
      TypePhaseCour = phase->TypePhase;
      if (TypePhaseCour == "P") throw Refus{"SIMULATION IMPOSSIBLE : Phase de Mirel"};
      if (!rt::FileExists(rt::NativePath(DossierSimBridge() + "NCSIMUL.DAT")))
        throw Refus{"SIMULATION IMPOSSIBLE : fichier NCSIMUL.DAT non trouvé"};
      // 5. Configuration.
      etape = 2;
      MachineNCS machine;
      // The returned value is the text of a refusal; an empty one means that the reading
      // succeeded. LireUtilisateurs follows the same convention.
      if (auto r = LireConfiguration(phase->Machine, machine)) throw Refus{*r};
      // 6. Users.
      etape = 3;
      if (auto r = LireUtilisateurs()) throw Refus{*r};
      // 7. Names.
      NomAssemblage = ExtraireNom(rt::Obj(actif).GetPathName());
      // The job takes its name from the phase's NC file, without folder or extension:
      // "D:\cn\O100.iso" gives "O100" and the job "O100.ncs". The element files start with the
      // same name.
      g.NomGamme = ExtraireNom(phase->FichCN);
      const std::string cheminGamme = g.RepGamme + g.NomGamme + ".ncs";
      const long numPhase = doc->NumPhaseCour;
      // Gathered once in document order, so that fixtures, stock and parts below go through the
      // same list, limited to this phase.
      std::vector<std::shared_ptr<ModeleComposant>> composants;
      for (long i = 1; i <= doc->Composants->Count(); ++i) {
        auto c = doc->Composants->Item(i);
        if (c->NumPhase != numPhase) continue;
        composants.push_back(c);
        // Component names make file names: none may leave its folder.
        if (c->TypeComposant >= 1 && c->TypeComposant <= 3 && !NomComposantValide(c->NomComposant))
          throw Refus{"SIMULATION IMPOSSIBLE : nom de composant invalide : " + c->NomComposant};
      }
      // 8. An existing job.
      bool ecrire = true;
      // Answering No, the default button, keeps the existing job and skips steps 9 to 12, but the
      // command line is still built, so the old job can be run again.
      if (rt::FileExists(rt::NativePath(cheminGamme))) {
        const int r = rt::MsgBox("La gamme " + g.NomGamme + ".ncs existe déjà\r\nVoulez-vous la remplacer ?",
                                 rt::vbYesNo | rt::vbDefaultButton2 | rt::vbExclamation, "ARDEL_SW / NC SIMUL 2000");
        ecrire = r == rt::vbYes;
      }
      if (ecrire) {
        // 9. Hiding of every tool and component.
        etape = 4;
        g.RevisionSW = pap->RevisionNumber();
        // Only the leading number counts: "8.4.1" reads as 8.4 and takes the newer calls.
        // RestaurerAffichage reads the stored revision again to make the same choice.
        const bool rev2 = NombreDebut(g.RevisionSW) >= 8.4;
        auto& a = Assemblage(actif);
        // The hide call takes no name and works on the selection, so the component must be
        // selected first, under "name@assembly".
        auto cacher = [&](const std::string& nom) {
          a.SelectByID(nom + "@" + NomAssemblage, "COMPONENT", 0, 0, 0);
          if (rev2) a.HideComponent2();
          else a.HideComponent();
        };
        // These two loops do not filter on the phase: components of other phases must not stay in
        // view while the geometry is written.
        for (long i = 1; i <= doc->Outils->Count(); ++i) cacher(doc->Outils->Item(i)->NomComposant);
        for (long i = 1; i <= doc->Composants->Count(); ++i) cacher(doc->Composants->Item(i)->NomComposant);
        // 10. STL preferences: 70 and 72 saved and written back at every exit from here on;
        // 69 and 71 stay set.
        etape = 5;
        g.Preference70 = pap->GetUserPreferenceToggle(70);
        g.Preference72 = pap->GetUserPreferenceToggle(72);
        // Set once both values have been read and before the first change. If a read fails, the
        // exit code does not write back a value that was never saved.
        preferences = true;
        pap->SetUserPreferenceToggle(69, true);
        pap->SetUserPreferenceToggle(70, false);
        pap->SetUserPreferenceToggle(71, true);
        pap->SetUserPreferenceToggle(72, true);
        // 11. Workspace: made here, written with the job once the job is complete, so that a
        // refused job leaves no workspace behind.
        std::string espace;
        if (Version8) {
          std::string texte = rt::ReadTextFile(rt::NativePath(DossierSimBridge() + "Proto8.wsp"));
          // One pass over the text, so inserted names are not searched again. With the job O100,
          // "@" becomes "O100" and "*" becomes the full path of O100.ncs.
          for (char c : texte) {
            if (c == '@') espace += g.NomGamme;
            else if (c == '*') espace += cheminGamme;
            else espace += c;
          }
        }
        // 12. The job, renamed into place once complete.
        Prototype proto(DossierSimBridge() + (Version8 ? "Proto_Gamme8.ncs" : "Proto_Gamme.ncs"));
        rt::TextWriter job(rt::NativePath(cheminGamme), rt::Encoding::Cp1252, true);
        const bool tour = TypePhaseCour == "T";
        EcrireEntete(proto, job, Version8, tour, *phase, machine, *doc, etape);
        // Fixtures.
        etape = 8;
        // Fixtures are optional: with none the job goes on, whereas stock and tools are required
        // further down.
        for (const auto& c : composants) {
          if (c->TypeComposant != 1) continue;
          EcrireBloc(job, kBlocBride, Version8, g.NomGamme + "_" + c->NomComposant + ".clp");
          // A writer that returns false refuses the whole job, so a job is not completed with a
          // fixture file missing.
          if (!(Version8 ? EcrireBride8(*c, pap) : EcrireBride(*c, pap)))
            throw Refus{"Erreur en écriture du fichier BRIDE"};
        }
        // Stock.
        etape = 9;
        bool brut = false;
        for (const auto& c : composants) {
          // Stock is a component of type 3, or a part (type 2) whose TypeBrut is "C" or "P". Such
          // a part is written here as .rgh and again below as .prt.
          if (!(c->TypeComposant == 3 || (c->TypeComposant == 2 && (c->TypeBrut == "C" || c->TypeBrut == "P"))))
            continue;
          EcrireBloc(job, kBlocBrut, Version8, g.NomGamme + "_" + c->NomComposant + ".rgh");
          if (!(Version8 ? EcrireBrut8(*c, pap) : EcrireBrut(*c, pap))) throw Refus{"Erreur en écriture du fichier BRUT"};
          brut = true;
        }
        if (!brut) throw Refus{"SIMULATION IMPOSSIBLE : Brut non défini"};
        // Tool library.
        etape = 10;
        EcrireBloc(job, kBlocLibrairie, Version8, g.NomGamme + ".lib");
        // Raised before use, so the first tool gets 16, the tenth 25 and the eleventh 16 again.
        // Unused tools are skipped before the increment and take no colour.
        int couleur = 15;
        bool premier = true;
        for (long i = 1; i <= doc->Outils->Count(); ++i) {
          auto o = doc->Outils->Item(i);
          if (o->NumPhase != numPhase) continue;
          // A tool counts as used when an operation refers to its IdOutil; the search stops at the
          // first one found.
          bool utilise = false;
          for (long k = 1; k <= doc->Operations->Count() && !utilise; ++k)
            utilise = doc->Operations->Item(k)->NumOutil == o->IdOutil;
          if (!utilise) continue;
          if (++couleur == 26) couleur = 16;
          if (!EcrireOutil(*o, premier, couleur, pap)) throw Refus{"Erreur en écriture du fichier OUTIL"};
          premier = false;
        }
        // premier is still true when no tool was written. The library was then never opened, so
        // this test must come before FermerOutils.
        if (premier) throw Refus{"SIMULATION IMPOSSIBLE : Outils non définis"};
        if (!FermerOutils()) throw Refus{"Erreur en écriture du fichier OUTIL"};
        // NC program.
        etape = 11;
        // The job holds the bare file name with its extension; the program itself is copied to the
        // user's program folder on the next line.
        EcrireBloc(job, kBlocProgramme, Version8, NomFichierCN(fichCN));
        CopierProgramme(fichCN, g.RepProgramme);
        // Parts.
        for (const auto& c : composants) {
          if (c->TypeComposant != 2) continue;
          EcrireBloc(job, kBlocPiece, Version8, g.NomGamme + "_" + c->NomComposant + ".prt");
          if (!(Version8 ? EcrirePiece8(*c, pap) : EcrirePiece(*c, pap))) throw Refus{"Erreur en écriture du fichier PIECE"};
        }
        // Closed after the last element, so that an exception or a refusal above leaves before the
        // job is completed.
        job.Close();
        if (Version8) rt::WriteTextFile(rt::NativePath(g.RepGamme + g.NomGamme + ".wsp"), espace, rt::Encoding::Cp1252);
      }
      // 13. The program.
      etape = 12;
      // The registry text is joined directly to "Software\...", so it must end with a separator.
      // This part runs for a kept job as well.
      const std::string dossier =
          rt::ReadRegString(rt::HKEY_LOCAL_MACHINE_CODE,
                            Version8 ? "SOFTWARE\\SPRING Technologies\\NCSIMUL8" : "SOFTWARE\\SPRING Technologies\\NCSIMUL2000\\2.0",
                            "REPMAIN");
      etape = 13;
      resultat.texteProgramme = dossier + (Version8 ? "Software\\ncsimul8.exe" : "Software\\ncsimul2000.exe");
      // texteProgramme keeps the Windows spelling for Texte(), programme holds the same path in
      // the form of the running platform.
      resultat.programme = Natif(resultat.texteProgramme);
      // From version 4.0 the program receives the user and the job, for example "-jO100.ncs".
      // Below that it is started without arguments.
      if (NombreDebut(g.VersionNCS) >= 4.0) {
        resultat.arguments = {"-u" + Utilisateur, "-j" + g.NomGamme + ".ncs"};
      } else {
        etape = 14;
      }
      etape = 15;
    } catch (const Refus& r) {
      g.Librairie.reset();
      resultat = LigneCommande{};
      rt::MsgBox(r.texte, rt::vbExclamation, kTitreRefus);
    }
  } catch (const rt::RuntimeError& e) {
    g.Librairie.reset();
    // The program path may already be filled when a later line throws, so the result is emptied to
    // keep the caller from starting anything.
    resultat = LigneCommande{};
    rt::ErrorBox("GammeNCS\r\nErreur=" + std::to_string(etape), e.Description);
  } catch (const std::exception& e) {
    g.Librairie.reset();
    resultat = LigneCommande{};
    rt::ErrorBox("GammeNCS\r\nErreur=" + std::to_string(etape), e.what());
  }
  // 15. Every exit: the preferences as they were, the phase's fixtures and parts shown.
  if (preferences && pap) {
    try {
      pap->SetUserPreferenceToggle(70, g.Preference70);
      pap->SetUserPreferenceToggle(72, g.Preference72);
    } catch (const std::exception&) {
    }
  }
  RestaurerAffichage(pap, padin);
  return resultat;
}

// Fetches the document and the assembly again instead of taking them from GammeNCS, because it
// also runs after exits where they were not yet obtained.
void ClassNCS::RestaurerAffichage(const std::shared_ptr<cad::Application>& pap,
                                  const std::shared_ptr<host::IDMAddIns>& padin) {
  try {
    const auto doc = DocumentCourant(padin);
    auto actif = rt::Obj(pap).ActiveDoc();
    auto& a = Assemblage(actif);
    const bool rev2 = NombreDebut(Module().RevisionSW) >= 8.4;
    for (long i = 1; i <= doc->Composants->Count(); ++i) {
      auto c = doc->Composants->Item(i);
      // Shows fixtures and parts of the current phase again. Tools, stock of type 3 and components
      // of other phases stay hidden.
      if ((c->TypeComposant == 1 || c->TypeComposant == 2) && c->NumPhase == doc->NumPhaseCour) {
        a.SelectByID(c->NomComposant + "@" + NomAssemblage, "COMPONENT", 0, 0, 0);
        if (rev2) a.ShowComponent2();
        else a.ShowComponent();
      }
    }
    // The loop above works by selecting components, and without this the user would be left with a
    // selection he did not make.
    a.ClearSelection();
  } catch (const std::exception&) {
    // Silent, as the host expects: what was shown stays shown.
  }
}

}  // namespace simbridge
