#include "fuzz/readers.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <algorithm>
#include <map>
#include <sstream>

#include "cad/cad.h"
#include "controls/OperTournage.h"
#include "gui/operation/ListesEU.h"
#include "model/modele.h"
#include "nccode/Codage.h"
#include "runtime/msgbox.h"
#include "post/PPDefinition.h"
#include "runtime/textfile.h"
#include "runtime/errors.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "runtime/settings.h"
#include "tools/BiblioOutil.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

Outcome Refused(const std::string& why) { return {false, why}; }

// Features, sub-features at every depth, sketch segments: what a partial load would lose.
std::string Summary(const cad::ModelDoc& d) {
  size_t subs = 0, segments = 0;
  std::vector<std::shared_ptr<cad::Feature>> stack(d.features_.begin(), d.features_.end());
  while (!stack.empty()) {
    auto f = stack.back();
    stack.pop_back();
    if (auto s = std::dynamic_pointer_cast<cad::Sketch>(f->specific_)) segments += s->segments_.size();
    subs += f->subs_.size();
    stack.insert(stack.end(), f->subs_.begin(), f->subs_.end());
  }
  std::string out = std::to_string(d.features_.size()) + " fonctions, " + std::to_string(subs) + " sous-fonctions, " +
                    std::to_string(segments) + " segments";
  if (auto p = dynamic_cast<const cad::PartDoc*>(&d))
    out += std::string(", ") + (p->topo_ ? "solide" : "sans solide") + ", " + std::to_string(p->names_.size()) + " noms";
  if (auto a = dynamic_cast<const cad::AssemblyDoc*>(&d)) out += ", " + std::to_string(a->AllComponents().size()) + " composants";
  return out;
}

Outcome Cad(const std::string& file, int type) {
  cad::Application app;
  int errors = 0;
  auto d = app.OpenDoc3(file, type, false, false, false, true, errors);
  if (!d) return Refused(app.LastError());
  Outcome o{true, "chargé : " + Summary(*d)};
  if (!app.LastError().empty()) o.message += " ; " + app.LastError();  // opened, a fault reported
  return o;
}

Outcome Document(const std::string& file) {
  ModeleDocument d;
  d.Charger(file);
  return {true, "chargé : " + std::to_string(d.Phases->Count()) + " phases, " + std::to_string(d.Operations->Count()) +
                    " opérations, " + std::to_string(d.Outils->Count()) + " outils"};
}

// The file's lines as bytes, whatever their ends.
std::vector<std::string> Lines(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  std::vector<std::string> out;
  std::istringstream text(ss.str());
  for (std::string l; std::getline(text, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

// The store over a copy of the file: a value read, one written, the file read again.
Outcome Settings(const std::string& file) {
  const fs::path copy = fs::temp_directory_path() / ("ardel_fuzz_registre_" + std::to_string(::getpid()) + ".txt");
  fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
  rt::SetSettingsFile(copy.string());
  struct Restore {
    fs::path p;
    ~Restore() {
      rt::SetSettingsFile("");
      std::error_code ec;
      fs::remove(p, ec);
    }
  } restore{copy};
  const std::vector<std::string> lines = Lines(copy);
  const std::string key = "Software\\CORVANE\\ARDEL_SW\\Settings";
  const auto before = rt::ReadSetting(1, key, "Dernier");
  if (rt::ReadSetting(1, key, "Essai")) return Refused("valeur Essai déjà présente");
  rt::WriteSetting(1, key, "Essai", "é");
  const auto after = rt::ReadSetting(1, key, "Dernier");
  if (before != after) return Refused("réglage changé par une autre écriture");
  // Every line of the file is still there, as it was, before the new one.
  const std::vector<std::string> now = Lines(copy);
  if (now.size() != lines.size() + 1 || !std::equal(lines.begin(), lines.end(), now.begin()))
    return Refused("lignes du fichier perdues ou changées à la réécriture");
  return {true, "chargé : Dernier = " + before.value_or("(absent)")};
}

Outcome ListeEU(const std::string& file) {
  const auto lignes = oper::LitLignesListe(file);
  size_t n = 0;
  for (int kind : {3, 6, 8, 110}) n += oper::LitListeEU(lignes, kind, [](const std::string&) { return true; }).entrees.size();
  return {true, "chargé : " + std::to_string(n) + " modèles"};
}

// A post-processor definition, compiled as coding does before it codes a phase.
Outcome Post(const std::string& file) {
  PPDefinition d;
  d.Load(file);
  return {true, "chargé : " + std::to_string(d.Syntaxes.Count()) + " syntaxes, " + std::to_string(d.ListeMots4000.Count()) +
                    " mots"};
}

// A milling definition put to work: the CAM document "document.ardel" lying beside it (its
// toolpaths stored) coded through it, as "Coder" does. A definition that lost a block must
// refuse the operations it writes nothing for, never drop them from the program.
Outcome CodageFraisage(const std::string& file) {
  const fs::path document = fs::path(file).parent_path() / "document.ardel";
  if (!fs::is_regular_file(document)) return Refused("document.ardel absent à côté de " + file);
  const fs::path dir = fs::temp_directory_path() / ("ardel_fuzz_codage_" + std::to_string(::getpid()));
  struct Nettoie {
    fs::path p;
    ~Nettoie() {
      std::error_code ec;
      fs::remove_all(p, ec);
    }
  } nettoie{dir};
  fs::remove_all(dir);
  fs::create_directories(dir / "pp_F");
  fs::copy_file(file, dir / "pp_F" / "FUZZ.VekPPF");
  auto d = std::make_shared<ModeleDocument>();
  d->Charger(document.string());
  std::string boites;
  const auto ancien = rt::SetMsgBoxHandler([&](const rt::MessageBoxCall& c) {
    boites += (boites.empty() ? "" : " / ") + c.text;
    return c.DefaultAnswer();
  });
  struct Rend {
    rt::MsgBoxHandler h;
    ~Rend() { rt::SetMsgBoxHandler(std::move(h)); }
  } rend{ancien};
  Codage c;
  c.chPP = dir.string() + "/";
  c.nompp = "FUZZ";
  c.fichCN = (dir / "P.nc").string();
  c.NumProg = "1";
  c.doc = d;
  const std::string programme = c.Coder();
  if (programme.empty()) return Refused(fs::path(file).filename().string() + " : " + boites);
  const auto lignes = rt::ReadLines(rt::NativePath(programme));
  long g84 = 0;
  for (const auto& l : lignes) g84 += l.find("G84") != std::string::npos;
  return {true, "chargé : " + std::to_string(lignes.size()) + " lignes, " + std::to_string(g84) + " G84" +
                    (boites.empty() ? "" : " ; " + boites)};
}

// The operation-type list, read for every entity kind as the operation dialog reads it.
Outcome OperLst(const std::string& file) {
  size_t n = 0;
  for (int kind = 0; kind <= 200; ++kind) n += oper::LitOperLst(std::filesystem::path(file), kind).entrees.size();
  return {true, "chargé : " + std::to_string(n) + " opérations"};
}

// A tool library, every record read by column position and checked as the tool dialog reads it.
Outcome Bibliotheque(const std::string& file) {
  const auto outils = vekoutil::LitBibliotheque(file);
  std::string noms;
  // Designation, diameter and length of each: a column read in another's place shows.
  for (const auto& o : outils)
    if (o.size() > 3)
      noms += (noms.empty() ? "" : ", ") + o[0].texte + " D" + rt::CStr(o[2].nombre) + " L" + rt::CStr(o[3].nombre);
  return {true, "chargé : " + std::to_string(outils.size()) + " outils (" + noms + ")"};
}

// A thread table, as the turning control reads it.
Outcome Filets(const std::string& file) {
  const auto filets = vek::LitTableFilets(file, fs::path(file).filename().string());
  return {true, "chargé : " + std::to_string(filets.size()) + " filets, dernier " +
                    (filets.empty() ? std::string("aucun") : filets.back().nom)};
}

const std::map<std::string, std::function<Outcome(const std::string&)>>& Table() {
  static const std::map<std::string, std::function<Outcome(const std::string&)>> t = {
      {"piece", [](const std::string& f) { return Cad(f, 1); }},
      {"assemblage", [](const std::string& f) { return Cad(f, 2); }},
      {"document", Document},
      {"registre", Settings},
      {"liste-eu", ListeEU},
      {"post", Post},
      {"codage", CodageFraisage},
      {"liste-oper", OperLst},
      {"bibliotheque", Bibliotheque},
      {"filets", Filets},
  };
  return t;
}

}  // namespace

std::vector<std::string> Readers() {
  std::vector<std::string> out;
  for (const auto& [name, f] : Table()) out.push_back(name);
  return out;
}

Outcome Load(const std::string& reader, const std::string& file) {
  const auto it = Table().find(reader);
  if (it == Table().end()) return Refused("lecteur inconnu : " + reader);
  // The programs' own boundary: any failure the reader lets through is a refusal with its text.
  try {
    return it->second(file);
  } catch (...) {
    const rt::RuntimeError e = rt::CurrentError();
    return Refused("erreur " + std::to_string(e.Number) + " : " + e.Description);
  }
}

}  // namespace fuzz
