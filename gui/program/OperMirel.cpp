/*
 * Converts between a document's tools and operations and the lines of an editable list, for the
 * phase in NumPhaseCour. OutilsDeLaPhase lists the phase's tools, OperationsDeLaPhase joins its
 * operations to that list, and EcritPhaseMirel writes edited lines back. The writing collects its
 * additions and changes aside, and puts them into the document once they are complete. Tools are
 * addressed by their 1-based position in doc.Outils, so the tool list must come from the same
 * document, unchanged since. The rest parses the list of operations and keywords, and inserts a
 * keyword into a text.
 */
#include "gui/program/OperMirel.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "corvaneutil/CorvaneUtil.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace progcn {

std::string LibelleOutil(const ModeleOutil& o) {
  if (std::string(o.Designation).empty()) return "*ND*";
  if (o.NumOutil == 0) return o.Designation;
  // The number is padded with spaces and cut to three characters, so that " - " falls at offset 4,
  // where DesignationDuLibelle looks for it.
  return "T" + (corvane::FormatNombre(o.NumOutil) + "  ").substr(0, 3) + " - " + std::string(o.Designation);
}

std::string DesignationDuLibelle(const std::string& l) {
  // 7 is the length of the prefix: "T", three characters of number, " - ".
  if (l.size() >= 7 && l[0] == 'T' && l.compare(4, 3, " - ") == 0) {
    size_t i = 1;
    while (i < 4 && std::isdigit(static_cast<unsigned char>(l[i]))) ++i;
    size_t j = i;
    while (j < 4 && l[j] == ' ') ++j;
    // At least one digit, then only spaces up to offset 4: "T12  - Foret" gives "Foret", while
    // "Tab1 - x" has no digit after the T and comes back whole.
    if (i > 1 && j == 4) return l.substr(7);
  }
  return l;
}

ListeOperMirel LitOperMirel(const std::vector<std::string>& lignes) {
  ListeOperMirel r;
  size_t i = 0;
  for (; i < lignes.size() && lignes[i] != "***"; ++i) r.operations.push_back(lignes[i]);
  // No separator was met: the operations read so far are returned with the error set. The second
  // "***" is optional, as the keywords may run to the end.
  if (i >= lignes.size()) {
    r.erreur = true;
    return r;
  }
  for (++i; i < lignes.size() && lignes[i] != "***"; ++i) r.motsCles.push_back(lignes[i]);
  return r;
}

namespace {
// One element per code point, so that InsereMotCle can count characters and not bytes. The lead
// byte gives the length: C3 A9 is two bytes, (3 << 6) | 0x29 = 0xE9. Well-formed UTF-8 is
// expected.
std::u32string U32(const std::string& s) {
  std::u32string r;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t v = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < n && i + k < s.size(); ++k) v = (v << 6) | (s[i + k] & 0x3F);
    r.push_back(v);
    i += n;
  }
  return r;
}
std::string U8(const std::u32string& s) {
  std::string r;
  for (char32_t c : s) {
    if (c < 0x80) {
      r += static_cast<char>(c);
    } else if (c < 0x800) {
      r += static_cast<char>(0xC0 | (c >> 6));
      r += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      r += static_cast<char>(0xE0 | (c >> 12));
      r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      r += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      r += static_cast<char>(0xF0 | (c >> 18));
      r += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      r += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return r;
}
}  // namespace

// s, l and caret count code points, not bytes. A space is added only where none is there already:
// "K" put at 1 in "AB" gives "A K B" with the caret at 3, just after the K.
std::string InsereMotCle(const std::string& t8, int s, int l, const std::string& k8, int& caret) {
  const std::u32string t = U32(t8), k = U32(k8);
  const int n = static_cast<int>(t.size()), kl = static_cast<int>(k.size());
  s = std::clamp(s, 0, n);
  // Bounded by what s leaves, so s must be clamped first. It also makes l 0 when s is at the end.
  l = std::clamp(l, 0, n - s);
  std::u32string r;
  if (s == n) {
    r = t + U' ' + k;
    caret = s + kl + 1;
  } else if (l == 0 && s == 0) {
    r = k + U' ' + t;
    // At the start, the caret goes after the added space, before the old text; in the middle, it
    // stays right after the keyword.
    caret = kl + 1;
  } else if (l == 0) {
    const bool avant = t[s - 1] != U' ';
    r = t.substr(0, s) + (avant ? U" " : U"") + k + (t[s] != U' ' ? U" " : U"") + t.substr(s);
    caret = s + kl + (avant ? 1 : 0);
  } else {
    const bool avant = s > 0 && t[s - 1] != U' ';
    r = t.substr(0, s) + (avant ? U" " : U"") + k;
    // The l characters from s on are left out: this is the replacement of a selection. At the end
    // of the text no space is added.
    if (s + l < n) r += (t[s + l] != U' ' ? U" " : U"") + t.substr(s + l);
    caret = s + kl + (avant ? 1 : 0);
  }
  return U8(r);
}

std::vector<LigneMirel> OutilsDeLaPhase(const ModeleDocument& doc) {
  std::vector<LigneMirel> r;
  for (long i = 1; i <= doc.Outils->Count(); ++i) {
    const auto& o = *doc.Outils->Item(i);
    if (o.NumPhase != doc.NumPhaseCour) continue;
    LigneMirel x;
    x.OutNom = LibelleOutil(o);
    x.OutID = o.IdOutil;
    // Two different positions: OutEu is the row in this list, from 0, and OutPos the place in
    // doc.Outils, from 1, which EcritPhaseMirel uses to find the tool again.
    x.OutEu = static_cast<int>(r.size());
    x.OutPos = i;
    x.OutNbDent = std::string(o.FamilOutil).empty() ? 0 : 1;
    r.push_back(x);
  }
  return r;
}

std::vector<LigneMirel> OperationsDeLaPhase(const ModeleDocument& doc, const std::vector<LigneMirel>& outils) {
  std::vector<LigneMirel> r;
  std::shared_ptr<ModeleEntite> eu;
  for (long i = 1; i <= doc.Entites->Count() && !eu; ++i)
    if (doc.Entites->Item(i)->NumPhase == doc.NumPhaseCour) eu = doc.Entites->Item(i);
  if (eu) {
    for (long i = 1; i <= doc.Operations->Count(); ++i) {
      const auto& op = *doc.Operations->Item(i);
      // Operations carry no phase here; they belong to it through the identifier of the phase's
      // first entity.
      if (op.IDEU != eu->IDEU) continue;
      LigneMirel x;
      x.OutFam = op.NomOper;
      x.OutID = op.NumOutil;
      for (const auto& t : outils)
        if (t.OutID == x.OutID) {
          // The first tool with that identifier gives the fields. With no match they keep their
          // defaults, and the line still appears.
          x.OutPos = t.OutPos;
          x.OutNom = t.OutNom;
          x.OutEu = t.OutEu;
          x.OutNbDent = t.OutNbDent;
          break;
        }
      r.push_back(x);
    }
  }
  // The list is never empty: a phase without operations gets one default line.
  if (r.empty()) r.push_back({});
  return r;
}

namespace {
std::shared_ptr<ModeleOutil> CopieOutil(const ModeleDocument& doc, long p);
}  // namespace

std::shared_ptr<ModeleOutil> CopieOutilExistant(const ModeleDocument& doc, long p) {
  // Turns a runtime error into a message and a null result, so the caller must test what it gets.
  try {
    return CopieOutil(doc, p);
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Copie d'un outil existant impossible", e.Description);
    return nullptr;
  }
}

namespace {
std::shared_ptr<ModeleOutil> CopieOutil(const ModeleDocument& doc, long p) {
  const auto& s = rt::Obj(doc.Outils->Item(p));
  auto o = std::make_shared<ModeleOutil>();
// Only the members listed are copied; any other keeps its default, so a new member of ModeleOutil
// has to be added here. IdOutil is copied too, and the caller must replace it.
#define COPIE(m) o->m = s.m;
  COPIE(AnglePlonge) COPIE(AnglePointe) COPIE(AngleRemonte) COPIE(ApMaxi) COPIE(Arrosage)
  COPIE(Bibliotheque) COPIE(NomComposant) COPIE(Cor1) COPIE(Cor2) COPIE(DecCor2X) COPIE(DecCor2Z)
  COPIE(diam2) COPIE(Diametre) COPIE(DimPlaquette) COPIE(T) COPIE(FamilOutil) COPIE(FichOutil)
  COPIE(Fb) COPIE(FreqMax) COPIE(Fz) COPIE(IdOutil) COPIE(Index) COPIE(JaugeX) COPIE(JaugeZ)
  COPIE(Kr) COPIE(Objet) COPIE(LongUtil) COPIE(Nature) COPIE(NbDents) COPIE(Designation)
  COPIE(NumPot) COPIE(NumOutil) COPIE(NumOrdre) COPIE(TypePlaquette) COPIE(PorteOutil)
  COPIE(CodeTour) COPIE(RayonBec) COPIE(Reference) COPIE(Section) COPIE(SensRot)
  COPIE(SousFamilOutil) COPIE(K) COPIE(OutilTournant) COPIE(VcConstante) COPIE(Vc) COPIE(Vf)
  COPIE(VfAccost) COPIE(VfMaxi) COPIE(VfPlonge)
#undef COPIE
  o->NumPhase = doc.NumPhaseCour;
  return o;
}

long Suivant(long v) {
  // Identifiers and orders stay within a signed 16-bit integer: 32766 gives 32767, and 32767
  // raises an overflow.
  if (v >= 32767) rt::Raise(rt::errOverflow);
  return v + 1;
}
}  // namespace

void EcritPhaseMirel(ModeleDocument& doc, std::vector<LigneMirel>& lignesIn, const std::vector<LigneMirel>& outils) {
  // Works on a copy, so that an error raised on the way leaves the caller's lines as they were.
  auto lignes = lignesIn;
  const long phase = doc.NumPhaseCour;
  // 2. the documentation entity
  std::shared_ptr<ModeleEntite> eu;
  long idMax = 0;
  for (long i = 1; i <= doc.Entites->Count(); ++i) {
    const auto& e = doc.Entites->Item(i);
    if (e->NumPhase == phase) {
      eu = e;
      break;
    }
    // The loop may stop before the highest identifier, but idMax is used only when no entity was
    // found, and then every entity has been seen.
    idMax = std::max<long>(idMax, e->IDEU);
  }
  std::shared_ptr<ModeleEntite> nouvelle;
  long E;
  if (eu) {
    E = eu->IDEU;
  } else {
    nouvelle = std::make_shared<ModeleEntite>();
    nouvelle->NomEU = "MIREL";
    E = Suivant(idMax);
    nouvelle->IDEU = E;
    nouvelle->NumPhase = phase;
  }
  // 3., 4. highest identifiers; the operations kept
  long outilMax = 0;
  for (long i = 1; i <= doc.Outils->Count(); ++i) outilMax = std::max<long>(outilMax, doc.Outils->Item(i)->IdOutil);
  // Over the removed operations too, so that a validation gives new operation identifiers.
  long operMax = 0;
  for (long i = 1; i <= doc.Operations->Count(); ++i) operMax = std::max<long>(operMax, doc.Operations->Item(i)->IDOper);
  // 5. tools, built aside: new tools and copies, then the order and designation of each tool
  std::vector<std::shared_ptr<ModeleOutil>> ajouts;
  // Changes to tools already in the document wait here, since a later line may still raise an
  // error.
  std::map<ModeleOutil*, std::pair<long, std::string>> changements;
  auto outilA = [&](long pos) -> std::shared_ptr<ModeleOutil> {
    if (pos >= 1 && pos <= doc.Outils->Count()) return doc.Outils->Item(pos);
    // Positions past the document's count stand for pending tools: with 5 tools, position 7 is
    // ajouts[1], the place it will have once the additions are appended in order.
    const long k = pos - doc.Outils->Count();
    if (k >= 1 && k <= static_cast<long>(ajouts.size())) return ajouts[k - 1];
    rt::Raise(rt::errSubscript);
  };
  const long base = doc.Outils->Count();
  long ordre = 0, precedent = -1, dernier = -1, dernierPos = 0;
  std::string libellePrecedent;
  std::vector<long> utilises(lignes.size(), 0);
  for (size_t i = 0; i < lignes.size(); ++i) {
    auto& l = lignes[i];
    // A line like the one before shares its tool. precedent holds the identifier the line came
    // with, not the one it was given, so that the next line of the group still matches.
    if (l.OutID == precedent && l.OutNom == libellePrecedent) {
      l.OutID = dernier;
      l.OutPos = dernierPos;  // the group's tool, also for a tool made by this validation
      continue;
    }
    // Identifier 0 asks for a new tool. precedent becomes 0, so following lines with 0 and the
    // same label join it.
    if (l.OutID == 0) {
      ordre = Suivant(ordre);
      outilMax = Suivant(outilMax);
      auto o = std::make_shared<ModeleOutil>();
      o->Designation = DesignationDuLibelle(l.OutNom);
      o->IdOutil = outilMax;
      o->NumOrdre = ordre;
      o->NumPhase = phase;
      ajouts.push_back(o);
      l.OutID = outilMax;
      l.OutPos = base + static_cast<long>(ajouts.size());
      precedent = 0;
      dernier = outilMax;
      dernierPos = l.OutPos;
    } else if (l.OutID == precedent) {
      continue;
    } else {
      precedent = l.OutID;
      ordre = Suivant(ordre);
      std::shared_ptr<ModeleOutil> o;
      // A tool that comes back after another one gets its own copy: identifiers 4, 7, 4 with 7 as
      // the highest give 4, 7, 8, with orders 1, 2, 3.
      if (std::find(utilises.begin(), utilises.end(), l.OutID) != utilises.end()) {
        const auto source = outilA(l.OutPos);
        o = std::make_shared<ModeleOutil>();
        // the copy of a tool not yet in the document is made from the pending tool itself
        if (l.OutPos <= base) {
          o = CopieOutilExistant(doc, l.OutPos);
        } else {
          // CopieOutilExistant takes a document and a position, so the pending tool is lent to a
          // temporary document, at position 1.
          ModeleDocument tmp;
          tmp.NumPhaseCour = phase;
          tmp.Outils->Add(source);
          o = CopieOutilExistant(tmp, 1);
        }
        rt::Obj(o);  // a failed copy stops the validation
        outilMax = Suivant(outilMax);  // each copy its own identifier
        o->IdOutil = outilMax;
        ajouts.push_back(o);
        l.OutID = outilMax;
        l.OutPos = base + static_cast<long>(ajouts.size());
        o->NumOrdre = ordre;
        o->Designation = DesignationDuLibelle(l.OutNom);
      } else {
        o = outilA(l.OutPos);
        changements[o.get()] = {ordre, DesignationDuLibelle(l.OutNom)};
      }
      dernier = o->IdOutil;
      dernierPos = l.OutPos;
    }
    libellePrecedent = l.OutNom;
    utilises[i] = dernier;
  }
  // 6. the phase's tools no line uses
  for (const auto& t : outils) {
    if (std::find(utilises.begin(), utilises.end(), t.OutID) != utilises.end()) continue;
    // Unused tools are numbered after the used ones: with three orders given, the first of them
    // gets 4.
    ordre = Suivant(ordre);
    auto o = outilA(t.OutPos);
    auto it = changements.find(o.get());
    // Only the order changes, so that a new designation already waiting is kept.
    if (it != changements.end()) it->second.first = ordre;
    else changements[o.get()] = {ordre, o->Designation};
  }
  // 7. operations
  std::vector<std::shared_ptr<ModeleOperation>> operations;
  for (size_t i = 0; i < lignes.size(); ++i) {
    const auto& l = lignes[i];
    operMax = Suivant(operMax);
    auto op = std::make_shared<ModeleOperation>();
    op->NomEU = "MIREL";
    op->NomOper = l.OutFam;
    op->IDOper = operMax;
    op->NumOutil = l.OutID;
    op->IDEU = E;
    op->OrdreOutil = static_cast<long>(i + 1);
    // The cutting data is copied from the tool, which may be pending. Tools must therefore be
    // settled before this loop.
    const auto o = outilA(l.OutPos);
    op->Arrosage = o->Arrosage;
    op->Cor1 = o->Cor1;
    op->Fb = o->Fb;
    op->Fz = o->Fz;
    op->SensRot = o->SensRot;
    op->Vcc = o->VcConstante;
    op->Vc = o->Vc;
    op->Vf = o->Vf;
    op->VfAccost = o->VfAccost;
    op->VfPlonge = o->VfPlonge;
    operations.push_back(op);
  }
  // Everything is built: put it in place.
  if (nouvelle) {
    doc.Entites->Add(nouvelle);
    eu = nouvelle;
  }
  while (eu->colIDOper->Count() > 0) eu->colIDOper->Remove(1);
  for (long i = 1; i <= doc.Operations->Count();) {
    // No step forward after a removal, because the next operation takes the same position.
    if (doc.Operations->Item(i)->IDEU == E) doc.Operations->Remove(i);
    else ++i;
  }
  for (auto& [o, c] : changements) {
    o->NumOrdre = c.first;
    o->Designation = c.second;
  }
  // Appended in the order they were made; otherwise the positions given to the lines would point
  // to other tools.
  for (auto& o : ajouts) doc.Outils->Add(o);
  for (auto& op : operations) {
    doc.Operations->Add(op);
    eu->colIDOper->Add(op->IDOper);
  }
  // Hands back the new identifiers and positions, so that a second validation finds these tools
  // instead of making them again.
  lignesIn = lignes;
}

}  // namespace progcn
