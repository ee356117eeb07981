/*
 * Carries a tool from the dialog's texts into the document. ConstruitOutil reads the fields,
 * VerifieOutil or RecordRefuse judges the result, and EcritOutil numbers the tool or puts it in
 * place of an old one. Operations point at their tool through IdOutil, so a replacement keeps that
 * id and its operations are brought into line. EcritOutil works in three steps whose order
 * matters: it computes the new values aside, calls the assembly callbacks, and then changes the
 * document.
 */
#include "tools/EcritOutil.h"

#include <cmath>
#include <vector>

#include "cad/cad.h"
#include "corvaneutil/CorvaneUtil.h"
#include "runtime/errors.h"
#include "runtime/numtext.h"

namespace vekoutil {

// Both callbacks capture a copy of the shared pointer, so the application object lives at least as
// long as the returned structure. The document is asked for at each call, so a deletion acts on
// the document active at that moment.
Assemblage AssemblageActif(const std::shared_ptr<cad::Application>& app) {
  Assemblage a;
  a.Insere = [app](const ModeleOutil& o) { return app ? corvane::InsereOutil(app, o) : std::string(); };
  a.Supprime = [app](const std::string& nom) {
    if (!app) return;
    auto doc = app->ActiveDoc();
    if (!doc) return;
    // The deletion below works on the current selection, so this selection has to come first. The
    // component is named in the form component@document.
    doc->SelectByID(nom + "@" + corvane::NomDocument(doc->GetPathName()), "COMPONENT", 0, 0, 0);
    if (auto as = std::dynamic_pointer_cast<cad::AssemblyDoc>(doc)) as->DeleteSelection(false);
  };
  return a;
}

std::string ContenuDialogue::Texte(const std::string& nom) const {
  auto it = textes.find(nom);
  return it == textes.end() ? std::string() : it->second;
}

double NombreChamp(const std::string& texte) { return rt::Val(texte); }

// The fraction goes before the range is checked, so "32767.9" is accepted as 32767 while "32768"
// raises the overflow error. "-3.7" gives -3.
model::Integer EntierChamp(const std::string& texte) {
  const double v = std::trunc(rt::Val(texte));
  if (v < -32768 || v > 32767) rt::Raise(rt::errOverflow);
  return static_cast<model::Integer>(v);
}

// Same order as EntierChamp with 32-bit bounds. A double holds each 32-bit integer exactly, so the
// comparison with the bounds is exact.
model::Long LongChamp(const std::string& texte) {
  const double v = std::trunc(rt::Val(texte));
  if (v < -2147483648.0 || v > 2147483647.0) rt::Raise(rt::errOverflow);
  return static_cast<model::Long>(v);
}

// Every value comes from a text or variable of the dialog. NumPhase, NumOrdre, IdOutil and
// NomComposant are not set here: EcritOutil fills them. An integer field out of range raises
// before the tool is returned, so the caller never gets a half-read one.
std::shared_ptr<ModeleOutil> ConstruitOutil(const ContenuDialogue& c) {
  auto o = std::make_shared<ModeleOutil>();
  auto t = [&](const char* n) { return c.Texte(n); };
  auto d = [&](const char* n) { return NombreChamp(c.Texte(n)); };
  auto i = [&](const char* n) { return EntierChamp(c.Texte(n)); };
  o->NumPot = static_cast<model::Integer>(c.Tourelle);
  o->PorteOutil = t("tbPorteOutil");
  o->CodeTour = static_cast<model::Integer>(c.CodeTour);
  o->Designation = t("tbNomOutil");
  o->Reference = t("tbRefOutil");
  o->FamilOutil = c.FamilleCour;
  o->SousFamilOutil = c.SousFamilleCour;
  o->TypePlaquette = t("tbTypePlaq");
  o->FichOutil = t("tbNomFich");
  o->Diametre = d("tbDiam");
  o->LongUtil = d("tbLongUtil");
  o->DimPlaquette = d("tbDimPlaquette");
  o->RayonBec = d("tbRayPlaq");
  o->NbDents = i("tbNbDent");
  o->diam2 = d("tbDiam2");
  o->AnglePointe = d("tbAnglePointe");
  o->Kr = d("tbKr");
  o->DecCor2X = d("tbDecCor2X");
  o->DecCor2Z = d("tbDecCor2Z");
  o->Section = d("tbSection");
  o->AnglePlonge = d("tbAnglePlonge");
  o->AngleRemonte = d("tbAngleRemonte");
  o->NumOutil = i("tbNumOut");
  o->Cor1 = i("tbCor1");
  o->Cor2 = i("tbCor2");
  o->JaugeX = d("tbJaugeX");
  o->JaugeZ = d("tbJaugeZ");
  o->Vc = d("tbVc");
  o->VcConstante = static_cast<model::Integer>(c.VcConstante);
  o->Fb = d("tbFb");
  o->FreqMax = d("tbFreqMax");
  o->Fz = d("tbFz");
  o->Vf = d("tbVf");
  o->VfPlonge = d("tbVfPlonge");
  o->VfAccost = d("tbVfAccost");
  o->VfMaxi = d("tbVfMaxi");
  o->ApMaxi = d("tbApMaxi");
  o->Arrosage = static_cast<model::Integer>(c.ArrosageCour);
  o->SensRot = static_cast<model::Integer>(c.SensRotCour);
  o->OutilTournant = static_cast<model::Integer>(c.OutilTournantCour);
  o->Nature = i("tbNature");
  o->K = d("tbK");
  o->T = d("tbT");
  o->Index = LongChamp(t("tbIndex"));
  o->Bibliotheque = c.NomBiblio;
  o->BanqueCoupe = c.BanqueCoupe;
  o->IndexBC = LongChamp(c.IndexBC);
  const std::string p = c.SousFamilleCour.substr(0, 2);
  // Grooving subfamilies, known by their first two letters, get a plunge angle of 90 when the
  // field gave 0; another typed angle stays. This has to follow the reading of AnglePlonge above.
  if (o->AnglePlonge == 0 && (p == "GR" || p == "GP" || p == "GF")) o->AnglePlonge = 90;
  // Holder and body.
  o->Tirette = t("tbTirette");
  o->Attachement = t("tbAttachement");
  o->Adaptateur1 = t("tbAdaptateur1");
  o->Adaptateur2 = t("tbAdaptateur2");
  o->OptAttache = static_cast<model::Integer>(c.OptAttache);
  o->AttacheD1 = d("tbAttacheD1");
  o->AttacheD2 = d("tbAttacheD2");
  o->AttacheL1 = d("tbAttacheL1");
  o->AttacheL2 = d("tbAttacheL2");
  o->OptAdapt = static_cast<model::Integer>(c.OptAdapt);
  o->AdaptD1 = d("tbAdaptD1");
  o->AdaptD2 = d("tbAdaptD2");
  o->AdaptL1 = d("tbAdaptL1");
  o->AdaptL2 = d("tbAdaptL2");
  o->DiamCorps = d("tbDiamCorps");
  o->LongOutil = d("tbLongOutil");
  o->HauteurCorps = d("tbHauteurCorps");
  o->LongTotale = d("tbLongTotale");
  return o;
}

// Each failing check overwrites the message, so the order of the checks is their priority. With
// valid sizes, a tool with neither designation nor number reports the number. The size checks come
// last and win over the rest.
std::string VerifieOutil(const ModeleOutil& o, const std::string& famille) {
  std::string msg;
  if (o.Designation.empty()) msg = "Désignation de l'outil incorrecte";
  if (o.Vc * o.Fz == 0) msg = "Conditions de coupe incorrectes";
  // With constant cutting speed the spindle speed Fb and the feed rate Vf may be 0. Without it
  // both must be non-zero.
  if (o.Fb * o.Vf == 0 && o.VcConstante == 0) msg = "Conditions de coupe incorrectes";
  if (o.Cor1 == 0) msg = "Correcteur 1 incorrect";
  if (o.NumOutil == 0) msg = "Numéro d'outil incorrect";
  // A size no tool has (a diameter of -10, a nose wider than its insert) would be coded as
  // typed: refused with the box that holds it, under the check's own message.
  auto caseOutil = [](const std::string& quoi, const char* legende) {
    return "\r\n" + quoi + "\r\n(case « " + legende + " » de l'onglet OUTIL)";
  };
  // Families TE and TI are judged on their insert, the others on diameter, useful length and
  // teeth. A TE tool with no diameter therefore passes this part.
  if (famille == "TE" || famille == "TI") {
    // The nose radius may reach half the insert dimension: a dimension of 12 allows a radius of 6.
    // The 1e-9 margin keeps a rounding error from refusing that limit.
    if (o.DimPlaquette == 0) msg = "Dimension de la plaquette incorrecte";
    else if (o.DimPlaquette < 0)
      msg = "Dimension de la plaquette incorrecte" +
            caseOutil("La dimension de la plaquette doit être > 0", "Dimension plaquette");
    else if (o.RayonBec < 0)
      msg = "Dimension de la plaquette incorrecte" + caseOutil("Le rayon de bec doit être >= 0", "Rayon de bec");
    else if (o.RayonBec > o.DimPlaquette / 2 + 1e-9)
      msg = "Dimension de la plaquette incorrecte" +
            caseOutil("Le rayon de bec doit être <= " + corvane::FormatNombre(o.DimPlaquette / 2) +
                          " (la moitié de la dimension de la plaquette)",
                      "Rayon de bec");
  } else if (static_cast<double>(o.NbDents) * o.Diametre * o.LongUtil == 0) {
    // A zero in one of the three factors ends here, so the branches below have just the sign left
    // to test.
    msg = "Dimensions de l'outil incorrectes";
  } else if (o.Diametre < 0) {
    msg = "Dimensions de l'outil incorrectes" + caseOutil("Le diamètre doit être > 0", "Diamètre");
  } else if (o.LongUtil < 0) {
    msg = "Dimensions de l'outil incorrectes" + caseOutil("La longueur utile doit être > 0", "Longueur utile");
  } else if (o.NbDents < 0) {
    msg = "Dimensions de l'outil incorrectes" + caseOutil("Le nombre de dents doit être > 0", "Nombre de dents");
  } else if (o.RayonBec < 0) {
    msg = "Dimensions de l'outil incorrectes" +
          caseOutil("Le rayon de la plaquette doit être >= 0", "Rayon plaquette");
  }
  return msg;
}

namespace {

// Operation types whose Etat is left alone when the tool's diameter changes. Types 40 to 43 are in
// the list, yet EcritOutil still sets their Etat to 1 when the hole had the old tool's diameter.
bool TypeSansEtat(int t) {
  return (t >= 30 && t <= 43) || t == 51 || t == 60 || t == 61 || t == 62 || t == 70 || t == 71 || t == 81;
}

// New values of one operation, applied once everything is worked out.
struct MajOperation {
  std::shared_ptr<ModeleOperation> op;
  // These start as the operation's present values, so a field that no rule touches is written back
  // unchanged.
  model::Integer Etat, Cor1, Arrosage, SensRot;
  double Vc, Fb, Fz, Vf, VfPlonge, VfAccost, Vcc, Diam;
};

bool TypePercage(int t) { return t >= 40 && t <= 43; }

// A drill that made its hole at its own diameter.
bool PercageAuDiametre(const ModeleOperation& o, const ModeleOutil& ancien) {
  // The tool passed must be the one before the change. The 1e-6 tolerance treats 10 and 10.0000001
  // as the same diameter.
  return TypePercage(o.Typoper) && std::fabs(o.Diam - ancien.Diametre) < 1e-6;
}

}  // namespace

// To be called before EcritOutil, which moves these operations to the new diameter, after which
// they would no longer match the old tool. A change smaller than 1e-6 gives an empty list.
std::vector<std::shared_ptr<ModeleOperation>> PercagesChanges(const ModeleDocument& doc, const ModeleOutil& ancien,
                                                              double diametre) {
  std::vector<std::shared_ptr<ModeleOperation>> r;
  if (std::fabs(diametre - ancien.Diametre) < 1e-6) return r;
  // An operation's NumOutil holds the tool's IdOutil, not the tool number shown to the user.
  for (const auto& o : *doc.Operations)
    if (o && o->NumOutil == ancien.IdOutil && PercageAuDiametre(*o, ancien)) r.push_back(o);
  return r;
}

void NumeroteDansPhase(const ModeleDocument& doc, ModeleOutil& outil) {
  // The old number is kept because the next line overwrites it. If tool 4 becomes 7, a corrector 1
  // of 4 becomes 7 too, while a corrector 1 of 14 stays. Corrector 2 is left as it is.
  const std::int16_t numero = outil.NumOutil;
  outil.NumOutil = corvane::NumeroOutilPhase(doc, outil);
  // The corrector that was the tool's number follows it.
  if (outil.NumOutil != numero && outil.Cor1 == numero) outil.Cor1 = outil.NumOutil;
}

// `modif` is a position counted from 1. `outil` is filled in along the way, so after an error the
// document is unchanged but the tool passed in may already carry new numbers.
void EcritOutil(ModeleDocument& doc, const std::shared_ptr<ModeleOutil>& outil, long modif,
                const std::string& typePhase, const Assemblage& assemblage) {
  auto& outils = *doc.Outils;
  ModeleOutil& n = *outil;
  bool change = true;
  std::vector<MajOperation> majs;
  std::string aSupprimer;
  if (modif < 1) {
    model::Long rang = 0, id = 0;
    // The order rank is counted within the current phase, the id over the whole document. With ids
    // 1, 2 and 5, and ranks 1 and 2 in this phase, the new tool gets rank 3 and id 6.
    for (long i = 1; i <= outils.Count(); ++i) {
      const auto& t = rt::Obj(outils.Item(i));
      if (t.NumPhase == doc.NumPhaseCour && t.NumOrdre > rang) rang = t.NumOrdre;
      if (t.IdOutil > id) id = t.IdOutil;
    }
    // Adding 1 to the largest 32-bit value would overflow, so this is tested before the additions.
    if (rang == INT32_MAX || id == INT32_MAX) rt::Raise(rt::errOverflow);
    n.NumOrdre = rang + 1;
    n.IdOutil = id + 1;
    NumeroteDansPhase(doc, n);
  } else {
    const ModeleOutil& a = rt::Obj(outils.Item(modif));
    // A feed rate the dialog leaves at 0 while the speed and the feed it follows from are as
    // they were (a turning tool, fed per turn, whose dialog hides Vf) is the one it had: OK with
    // nothing changed must not take the tool's and its operations' feed rate away.
    if (n.Vf == 0 && n.Vc == a.Vc && n.Fz == a.Fz && n.Fb == a.Fb) n.Vf = a.Vf;
    // The identity is carried over. The loop over the operations finds them by this id, and the
    // component name is needed to decide whether the old part can go.
    n.NumOrdre = a.NumOrdre;
    n.IdOutil = a.IdOutil;
    n.NomComposant = a.NomComposant;
    // A tool that shared its number with its copies and becomes another tool takes a number of
    // its own; a number the user typed is his (the operation dialog refuses a clash).
    if (n.NumOutil == a.NumOutil) NumeroteDansPhase(doc, n);
    // Tells whether the part in the assembly must be replaced: another file, position code,
    // diameter or family. In a phase of type "T" the turret position and the insert dimension
    // count as well, and the rotation sense for codes below 50. Other edits, such as cutting
    // speeds, keep the component. A new tool keeps the initial true.
    change = a.FichOutil != n.FichOutil || a.CodeTour != n.CodeTour || a.Diametre != n.Diametre ||
             a.SousFamilOutil != n.SousFamilOutil || a.FamilOutil != n.FamilOutil;
    if (typePhase == "T")
      change = change || a.NumPot != n.NumPot || a.DimPlaquette != n.DimPlaquette ||
               (a.SensRot != n.SensRot && n.CodeTour < 50);
    if (change) {
      // A component may serve several tools, in this phase or another. It is marked for deletion
      // only when no other tool bears its name.
      bool partage = false;
      for (long i = 1; i <= outils.Count(); ++i) {
        const auto& t = rt::Obj(outils.Item(i));
        if (t.NomComposant == n.NomComposant && t.IdOutil != a.IdOutil) partage = true;
      }
      if (!partage) aSupprimer = n.NomComposant;
    }
    auto& ops = *doc.Operations;
    for (long i = 1; i <= ops.Count(); ++i) {
      auto op = ops.Item(i);
      const ModeleOperation& o = rt::Obj(op);
      if (o.NumOutil != n.IdOutil) continue;
      // Starts from the operation's own values. Below, a value equal to the old tool's is taken as
      // inherited and follows the tool; a different one is taken as the operation's own and stays.
      MajOperation m{op, o.Etat, o.Cor1, o.Arrosage, o.SensRot, o.Vc, o.Fb, o.Fz, o.Vf, o.VfPlonge, o.VfAccost, o.Vcc,
                     o.Diam};
      if (!TypeSansEtat(o.Typoper) && n.Diametre != a.Diametre) m.Etat = 1;
      // The hole a drill makes is its own diameter: its point, so the depth it goes to, follows.
      if (PercageAuDiametre(o, a) && n.Diametre != a.Diametre) {
        m.Diam = n.Diametre;
        m.Etat = 1;
      }
      // The operation stays on the same corrector of the tool. With correctors 4 and 14 becoming 7
      // and 17, an operation on 14 moves to 17 and one on 20 stays on 20. If the old two were
      // equal, corrector 1 decides.
      if (o.Cor1 == a.Cor1)
        m.Cor1 = n.Cor1;
      else if (o.Cor1 == a.Cor2)
        m.Cor1 = n.Cor2;
      if (o.Arrosage == a.Arrosage) m.Arrosage = n.Arrosage;
      if (o.SensRot == a.SensRot) m.SensRot = n.SensRot;
      // Speed and feed per tooth are judged together: both must match the old tool for the
      // operation to take the new set of conditions.
      if (o.Vc == a.Vc && o.Fz == a.Fz) {
        m.Vc = n.Vc;
        m.Fb = n.Fb;
        m.Fz = n.Fz;
        m.Vf = n.Vf;
        // An operation fed per turn at the tool's unchanged speed and feed keeps the feed rate
        // it was given where the tool holds none.
        if (n.Vf == 0 && n.Vc == a.Vc && n.Fz == a.Fz && n.Fb == a.Fb) m.Vf = o.Vf;
        m.Vcc = n.VcConstante;
      } else if (o.Fb > 0 && n.Diametre > 0) {
        // The operation keeps its own Vc and Fz, and spindle speed and feed rate are worked out
        // for the new diameter. With Vc 100, diameter 20, 4 teeth and Fz 0.1, Fb is about 1591.5
        // and Vf about 636.6. The test on the diameter keeps the division off zero.
        m.Fb = rt::Checked(o.Vc * 1000 / (n.Diametre * 3.14159265358979));
        m.Vf = rt::Checked(n.NbDents * o.Fz * m.Fb);
      }
      if (o.VfPlonge == a.VfPlonge) m.VfPlonge = n.VfPlonge;
      if (o.VfAccost == a.VfAccost) m.VfAccost = n.VfAccost;
      majs.push_back(m);
    }
  }
  n.NumPhase = doc.NumPhaseCour;
  // The assembly last but one: a failure there leaves the document as it was. The new part
  // goes in first and the old component comes out only once it is there, so a failed
  // insertion leaves the assembly with the tool it had.
  if (change) {
    // Without an insertion callback the tool has no component name. When nothing changed, this is
    // skipped and the name copied from the old tool stays.
    n.NomComposant = assemblage.Insere ? assemblage.Insere(n) : std::string();
    if (!aSupprimer.empty() && assemblage.Supprime) assemblage.Supprime(aSupprimer);
  }
  // From here the prepared values are simply copied, with no more calculation that could raise
  // halfway through the operations.
  for (const auto& m : majs) {
    auto& o = *m.op;
    o.Etat = m.Etat;
    o.Cor1 = m.Cor1;
    o.Arrosage = m.Arrosage;
    o.SensRot = m.SensRot;
    o.Vc = m.Vc;
    o.Fb = m.Fb;
    o.Fz = m.Fz;
    o.Vf = m.Vf;
    o.VfPlonge = m.VfPlonge;
    o.VfAccost = m.VfAccost;
    o.Vcc = m.Vcc;
    o.Diam = m.Diam;
  }
  // `modif` is still the old tool's position because nothing was added to the list before.
  // NumOrdre keeps the tool's rank whatever its place in the list.
  if (modif >= 1) outils.Remove(modif);
  outils.Add(outil);
}

}  // namespace vekoutil

namespace vekoutil {

// The phase is tested before the family, so in phase "F" even a TE tool gets code 0 and counts as
// rotating. Otherwise TE gives 10 or 30 and TI 25 or 45, the second for subfamilies starting with
// "PR", and other families 55.
void DonneesTournage(ModeleOutil& o, const std::string& typePhase) {
  const bool pr = o.SousFamilOutil.rfind("PR", 0) == 0;
  if (typePhase == "F") {
    o.CodeTour = 0;
    o.OutilTournant = 1;
  } else if (o.FamilOutil == "TE") {
    o.CodeTour = pr ? 30 : 10;
    o.OutilTournant = 0;
  } else if (o.FamilOutil == "TI") {
    o.CodeTour = pr ? 45 : 25;
    o.OutilTournant = 0;
  } else {
    o.CodeTour = 55;
    o.OutilTournant = 1;
  }
}

// True means refused. One zero factor makes the product zero, so a single missing value is enough.
bool RecordRefuse(const ModeleOutil& o, const std::string& typePhase) {
  if (o.Vc * o.Fz * o.Cor1 * o.NumOutil == 0) return true;
  if (o.FamilOutil == "TI" || o.FamilOutil == "TE")
    return !((o.VcConstante != 0 || o.Fb != 0) && o.DimPlaquette != 0 && typePhase != "F");
  // Rotating tools need a spindle speed, a feed rate and their dimensions. The turning branch
  // above accepts a zero spindle speed when the cutting speed is constant.
  return o.Fb * o.Vf * o.Diametre * o.NbDents * o.LongUtil == 0;
}

// The test for a full refusal comes before the singular one, so one refused out of one reads
// "Aucun outil", and one out of three "Un outil".
std::string MessageRefus(int refuses, int selectionnes) {
  if (refuses == 0) return "";
  if (refuses == selectionnes) return "Aucun outil sélectionné n'est valide\r\nDonnées incomplètes";
  if (refuses == 1) return "Un outil sélectionné n'est pas valide\r\nDonnées incomplètes";
  return std::to_string(refuses) + " outils sélectionnés ne sont pas valides\r\nDonnées incomplètes";
}

}  // namespace vekoutil
