// Fixture, stock and part files, their STL models, and the colour of an element.
#include "cad/cad.h"
#include "model/modele.h"
#include "ncsimul/ClassNCS.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"

namespace simbridge {

namespace {

// Both values are in degrees, the second turning by a quarter. The writers that fill a prototype
// choose between them by TypePhaseCour; those of NCSimul 8 write kRotation0 whatever the phase.
const char* const kRotation0 = "Rotation = 0.000000;0.000000;0.000000;";
const char* const kRotation90 = "Rotation = 0.000000;90.000000;0.000000;";

// Common stem of an element's file and of its STL model: job name "P10" and component "Bride-1"
// give "P10_Bride-1". ExporterComposant saves the model under this stem and the "Nom" lines refer
// to it, so both must go on using this function.
std::string Souche(const ModeleComposant& c) { return Module().NomGamme + "_" + c.NomComposant; }

rt::TextWriter Sortie(const std::string& chemin) {
  return rt::TextWriter(rt::NativePath(chemin), rt::Encoding::Cp1252, true);
}

// Takes literals only; a line with a computed part goes through WriteLine on its own, between two
// calls, so the order of the calls is the order of the file.
void Lignes(rt::TextWriter& out, std::initializer_list<const char*> lignes) {
  for (const char* l : lignes) out.WriteLine(l);
}

cad::AssemblyDoc& Assemblage(const std::shared_ptr<cad::Application>& pap) {
  auto d = rt::Obj(pap).ActiveDoc();
  // The pointer form of the cast gives null instead of throwing, so a part or drawing left active
  // ends in the runtime's "not supported" error, which the catch of the calling writer shows.
  auto* a = dynamic_cast<cad::AssemblyDoc*>(&rt::Obj(d));
  if (!a) rt::Raise(rt::errNotSupported);
  return *a;
}

// Neither call names a component: they act on the current selection, so the component must be
// selected before this runs. The host's revision picks the call, the second form from 8.4 on.
void Montrer(cad::AssemblyDoc& a, bool montrer) {
  const bool rev2 = NombreDebut(Module().RevisionSW) >= 8.4;
  if (montrer) {
    if (rev2) a.ShowComponent2();
    else a.ShowComponent();
  } else {
    if (rev2) a.HideComponent2();
    else a.HideComponent();
  }
}

// Copies the prototype up to its next marker; a prototype that ends first is an error.
void CopierJusquAuRepere(rt::TextReader& in, rt::TextWriter& out) {
  // The marker is a line that is exactly "***". It is read but not copied, so the caller's next
  // WriteLine takes its place: from "a", "***", "b" this writes "a" and leaves "b" for the next
  // copy.
  for (std::string l = in.ReadLine(); l != "***"; l = in.ReadLine()) out.WriteLine(l);
}
// No marker is looked for here: a "***" beyond those the caller has consumed goes into the file as
// it stands.
void CopierLeReste(rt::TextReader& in, rt::TextWriter& out) {
  while (!in.AtEndOfStream()) out.WriteLine(in.ReadLine());
}

}  // namespace

// Shows the component, saves the assembly as its STL model, hides it again.
bool ClassNCS::ExporterComposant(const ModeleComposant& c, cad::ModelDoc& doc, bool selectionner) {
  auto* a = dynamic_cast<cad::AssemblyDoc*>(&doc);
  if (!a) rt::Raise(rt::errNotSupported);
  // The host finds a component of an assembly by "component@assembly", so NomAssemblage must be
  // set before any writer runs. Forme passes false because it has made the same selection itself.
  if (selectionner) a->SelectByID(c.NomComposant + "@" + NomAssemblage, "COMPONENT", 0, 0, 0);
  Montrer(*a, true);
  // The result is kept rather than returned at once so that the component is hidden again even
  // when the host reports a failed save (anything but 0). Left visible, it would still be on show
  // when the next component's model is saved.
  const int n = a->SaveAs2(Module().RepModele + Souche(c) + ".STL", 0, true, true);
  Montrer(*a, false);
  return n == 0;
}

// ---- fixture -------------------------------------------------------------------------------

bool ClassNCS::EcrireBride8(const ModeleComposant& c, const std::shared_ptr<cad::Application>& pap) {
  try {
    // The model comes first: when it cannot be saved, no fixture file is started that would name a
    // missing STL. This refusal shows no message here, unlike an exception.
    if (!ExporterComposant(c, Assemblage(pap), true)) return false;
    const std::string s = Souche(c);
    auto out = Sortie(Module().RepBride + s + ".clp");
    Lignes(out, {"[[bride]]", "", "", "[Version]", "", "Version ft = 0.2", "Version = 1.0", "", "", "[General]", "num = 0"});
    out.WriteLine("nom = " + s + ".clp");
    out.WriteLine("couleur = " + LireCouleur(7));
    // The element is of type 3, the type whose shape comes from the STL file named by "Nom"; Forme
    // uses the same type for a stock given by its model.
    Lignes(out, {"objet_set_tol = 1.000000", "objet_set_tol_revol = 1.000000", "element taille = 1", "",
                 "[element 0:nouvelle_section]", "type = 3", "bmin = -50.000000 - 50.000000 - 50.000000",
                 "bmax = 50.000000 50.000000 50.000000", "rmin = 0.000000", "rmax = 0.000000", "lmin = 0.000000",
                 "lmax = 0.000000", "offset = 0", "offset_value = 10.000000", "offset_zmini = 0.000000",
                 "offset_dir = 4"});
    out.WriteLine("Nom = " + s + ".STL");
    Lignes(out, {"Format = 10", "TolPiece = 1.000000", "TolPieceRevol = .000000", "Layer sel =", "Repere = 0",
                 "m_s_repere =", "Repere particulier 0 = 1.000000;0.000000;0.000000;",
                 "Repere particulier 1 = 0.000000;1.000000;0.000000;",
                 "Repere particulier 2 = 0.000000;0.000000;1.000000;",
                 "Repere particulier 3 = 0.000000 0.000000 0.000000", kRotation0,
                 "Translation = 0.000000 0.000000 0.000000", "Symetrie = 3", "Unite = 0", "profil nom =",
                 "profil axe = 4", "revolution_axe_modele = 2", "revolution_axe_rotation = 2",
                 "objet_origine_correct = 0", "objet_refacetise_correct = 0", "objet_approx_correct = 0",
                 "validation_complete = 0"});
    out.Close();
    return true;
  } catch (const std::exception& e) {
    // An error of the runtime carries its text in Description, any other only in what(). Either
    // way it is shown here and becomes false, so the caller must not expect an exception.
    const auto* r = dynamic_cast<const rt::RuntimeError*>(&e);
    rt::ErrorBox("Ecrire Bride", r ? r->Description : e.what());
    return false;
  }
}

bool ClassNCS::EcrireBride(const ModeleComposant& c, const std::shared_ptr<cad::Application>& pap) {
  try {
    if (!ExporterComposant(c, Assemblage(pap), true)) return false;
    const std::string s = Souche(c);
    rt::TextReader in(rt::NativePath(DossierSimBridge() + "Proto_Bride.clp"));
    auto out = Sortie(Module().RepBride + s + ".clp");
    // Proto_Bride.clp must hold three markers in this order: file name, model name, rotation. With
    // fewer the copy raises an error and the fixture is refused.
    CopierJusquAuRepere(in, out);
    out.WriteLine("nom = " + s + ".clp");
    CopierJusquAuRepere(in, out);
    out.WriteLine("Nom = " + s + ".STL");
    CopierJusquAuRepere(in, out);
    out.WriteLine(TypePhaseCour == "T" ? kRotation90 : kRotation0);
    CopierLeReste(in, out);
    out.Close();
    return true;
  } catch (const std::exception& e) {
    const auto* r = dynamic_cast<const rt::RuntimeError*>(&e);
    rt::ErrorBox("Ecrire Bride", r ? r->Description : e.what());
    return false;
  }
}

// ---- stock ---------------------------------------------------------------------------------

namespace {

// The stock's geometry and its shape block; false when no component is selected or its
// model could not be exported.
struct BlocBrut {
  std::vector<std::string> lignes;
  bool ok = true;
};

}  // namespace

// Reads the component's geometry (stages 3 to 6) and gives the shape block.
static BlocBrut Forme(ClassNCS& ncs, const ModeleComposant& c, const std::shared_ptr<cad::Application>& pap,
                      int& etape, bool (ClassNCS::*exporter)(const ModeleComposant&, cad::ModelDoc&, bool)) {
  // etape belongs to the calling writer, whose catch puts it in the error title; 31 to 37 split
  // stage 3 so that a failing host call can be told from its neighbours. The exporter comes in as
  // a member pointer because ExporterComposant is private and this is a free function.
  BlocBrut b;
  ModuleNCS& g = Module();
  etape = 3;
  auto d = rt::Obj(pap).ActiveDoc();
  etape = 31;
  auto& doc = rt::Obj(d);
  etape = 32;
  doc.SelectByID(c.NomComposant + "@" + ncs.NomAssemblage, "COMPONENT", 0, 0, 0);
  etape = 33;
  auto sm = doc.SelectionManager();
  etape = 34;
  // An unknown component name shows up as an empty selection, not as an error, hence the test
  // before the first object (index 1) is fetched.
  if (rt::Obj(sm).GetSelectedObjectCount() == 0) {
    b.ok = false;
    return b;
  }
  auto comp = cad::Cast<cad::Component>(sm->GetSelectedObject3(1));
  etape = 35;
  auto body = rt::Obj(comp).GetBody();
  etape = 36;
  // The conversions used below take no transform as argument, so the module's copy must be this
  // component's before the first of them is called.
  g.TransfoComposant = comp->GetXform();
  etape = 37;
  const std::string lettre = c.TypeBrut;
  const auto& t = g.TransfoComposant;
  // Takes a direction in the part's own axes and gives the body's farthest point that way in the
  // assembly's axes, still in metres.
  auto extreme = [&](double dx, double dy, double dz, double& gx, double& gy, double& gz) {
    double x = 0, y = 0, z = 0;
    rt::Obj(body).GetExtremePoint(dx, dy, dz, x, y, z);
    PointPieceVersGeneral(x, y, z, gx, gy, gz);
  };
  if (lettre == "P") {
    etape = 4;
    if (t.size() < 9) rt::Raise(rt::errSubscript);
    double x, y, z, gx = 0, gy = 0, gz = 0;
    // t[2], t[5], t[8] are the assembly's Z axis seen from the part: 0, 0, 1 for an unturned part,
    // but 0, 1, 0 when the part's Y axis points up. The two calls below do the same for X and Y.
    extreme(t[2], t[5], t[8], gx, gy, gz);
    const double zmax = gz * 1000 + c.SurepZp;
    extreme(t[0], t[3], t[6], gx, gy, gz);
    const double xmax = gx * 1000 + c.SurepXp;
    extreme(t[1], t[4], t[7], gx, gy, gz);
    const double ymax = gy * 1000 + c.SurepYp;
    // The block hangs from its upper corner: a highest point at 0.050 m with an allowance of 2
    // gives zmax = 52, and a DimBrutZ of 60 puts the lower side at -8.
    x = xmax - c.DimBrutX;
    y = ymax - c.DimBrutY;
    z = zmax - c.DimBrutZ;
    // The stock dialog measures a block on the assembly's axes as they stand when it is
    // declared: declared before the placement turned the part, its dimensions lie along other
    // axes, and taken back from the part's highest points they would leave part of it outside
    // the block. A block shorter than the part and its allowances along an axis is not of these
    // axes: the simulator then gets the part as placed with its allowances on each side, the
    // stock the coding check holds the program against.
    extreme(-t[0], -t[3], -t[6], gx, gy, gz);
    const double xmin = gx * 1000 - c.SurepXm;
    extreme(-t[1], -t[4], -t[7], gx, gy, gz);
    const double ymin = gy * 1000 - c.SurepYm;
    extreme(-t[2], -t[5], -t[8], gx, gy, gz);
    const double zmin = gz * 1000 - c.SurepZm;
    constexpr double kJeu = 0.02;  // the dialog writes the dimensions to the hundredth
    // One short axis is enough to replace the whole lower corner; the upper one stays. With a part
    // from 0 to 50 and 2 on each side, 54 is needed: a dimension of 53.99 passes thanks to the
    // margin, while 40 fails and z becomes -2 instead of 12.
    if (c.DimBrutX + kJeu < xmax - xmin || c.DimBrutY + kJeu < ymax - ymin || c.DimBrutZ + kJeu < zmax - zmin) {
      x = xmin;
      y = ymin;
      z = zmin;
    }
    b.lignes = {"type = 1",
                "bmin = " + TexteNombre(x) + " " + TexteNombre(y) + " " + TexteNombre(z),
                "bmax = " + TexteNombre(xmax) + " " + TexteNombre(ymax) + " " + TexteNombre(zmax),
                "rmin = 0.0", "rmax = 0.0", "lmin = 0.0", "lmax = 0.0", "Nom = "};
  } else if (lettre == "C") {
    etape = 5;
    double dx = 0, dy = 0, dz = 0, gx = 0, gy = 0, gz = 0;
    // The part's lowest point is wanted, so the assembly's downward direction is first turned into
    // the part's axes, which is what extreme expects.
    VecteurGeneralVersPiece(0, 0, -1, dx, dy, dz);
    extreme(dx, dy, dz, gx, gy, gz);
    // A lowest point at -0.010 m with an allowance of 1 gives lmin = -11, and a DimBrutZ of 80
    // then gives lmax = 69. SurepZp plays no part: the upper end follows from the length.
    const double lmin = gz * 1000 - c.SurepZm;
    const double lmax = lmin + c.DimBrutZ;
    // For a cylinder bmax carries the axis direction, Z for NCSimul 8 and X for 2000. DimBrutY is
    // the diameter: 60 gives rmax = 30.
    b.lignes = {"type = 2", "bmin = 0.0 0.0 0.0", ncs.Version8 ? "bmax = 0.0 0.0 1.0" : "bmax = 1.0 0.0 0.0",
                "rmin = 0.0", "rmax = " + TexteNombre(c.DimBrutY / 2), "lmin = " + TexteNombre(lmin),
                "lmax = " + TexteNombre(lmax), "Nom = "};
  } else if (lettre == "Q") {
    etape = 6;
    b.lignes = {"type = 3", "bmin = 0.0 0.0 0.0", "bmax = 0.0 0.0 0.0", "rmin = 0.0", "rmax = 0.0",
                "lmin = 0.0", "lmax = 0.0", "Nom = " + Souche(c) + ".STL"};
    // The component is still selected.
    if (!(ncs.*exporter)(c, doc, false)) b.ok = false;
  }
  return b;
}

bool ClassNCS::EcrireBrut8(const ModeleComposant& c, const std::shared_ptr<cad::Application>& pap) {
  int etape = 1;
  try {
    const std::string s = Souche(c);
    // The geometry is read before the file is opened, so a silent end leaves no file.
    BlocBrut b = Forme(*this, c, pap, etape, &ClassNCS::ExporterComposant);
    if (!b.ok) return false;
    // Forme has left its own stage here; without the reset, a failure to open the file would be
    // reported as a geometry error.
    etape = 1;
    auto out = Sortie(Module().RepBrut + s + ".rgh");
    etape = 2;
    Lignes(out, {"[[brut]]", "", "[Version]", "", "Version ft = 0.2", "Version = 1.1", "", "[General]", "num = 0"});
    out.WriteLine("nom = " + s + ".rgh");
    out.WriteLine("couleur = " + LireCouleur(6));
    Lignes(out, {"objet_set_tol = 0.5", "objet_set_tol_revol = 0.5", "element taille = 1", "",
                 "[element 0:nouvelle_section]"});
    for (const auto& l : b.lignes) out.WriteLine(l);
    etape = 7;
    Lignes(out, {"offset = 0", "offset_value = 10.000000", "offset_zmini = 0.000000", "offset_dir = 4", "Nom =",
                 "Format = 10", "TolPiece = 0.5", "TolPieceRevol = 0.5", "Layer sel =", "Repere = 0",
                 "m_s_repere =", "Repere particulier 0 = 1.000000;0.000000;0.000000;",
                 "Repere particulier 1 = 0.000000;1.000000;0.000000;",
                 "Repere particulier 2 = 0.000000;0.000000;1.000000;",
                 "Repere particulier 3 = 0.000000 0.000000 0.000000", kRotation0,
                 "Translation = 0.000000 0.000000 0.000000", "Symetrie = 3", "Echelle = 0", "profil nom =",
                 "profil axe = 4", "revolution_axe_modele = 2", "revolution_axe_rotation = 2",
                 "objet_origine_correct = 1", "objet_refacetise_correct = 0", "objet_approx_correct = 0",
                 "validation_complete = 1"});
    etape = 10;
    out.Close();
    return true;
  } catch (const std::exception& e) {
    const auto* r = dynamic_cast<const rt::RuntimeError*>(&e);
    // The stage in the title is the last one entered: 35 means that fetching the component's body
    // failed, 10 that closing the file did.
    rt::ErrorBox("Ecrire Brut - erreur=" + std::to_string(etape), r ? r->Description : e.what());
    return false;
  }
}

bool ClassNCS::EcrireBrut(const ModeleComposant& c, const std::shared_ptr<cad::Application>& pap) {
  int etape = 1;
  try {
    const std::string s = Souche(c);
    rt::TextReader in(rt::NativePath(DossierSimBridge() + "Proto_Brut.rgh"));
    auto out = Sortie(Module().RepBrut + s + ".rgh");
    etape = 2;
    // Proto_Brut.rgh needs three markers: file name, the whole shape block, rotation. Forme moves
    // etape through its own stages in between, so it is set again to 7 after the block.
    CopierJusquAuRepere(in, out);
    out.WriteLine("nom = " + s + ".rgh");
    CopierJusquAuRepere(in, out);
    BlocBrut b = Forme(*this, c, pap, etape, &ClassNCS::ExporterComposant);
    if (!b.ok) return false;
    for (const auto& l : b.lignes) out.WriteLine(l);
    etape = 7;
    CopierJusquAuRepere(in, out);
    etape = 8;
    out.WriteLine(TypePhaseCour == "T" ? kRotation90 : kRotation0);
    etape = 9;
    CopierLeReste(in, out);
    etape = 10;
    out.Close();
    return true;
  } catch (const std::exception& e) {
    const auto* r = dynamic_cast<const rt::RuntimeError*>(&e);
    rt::ErrorBox("Ecrire Brut - erreur=" + std::to_string(etape), r ? r->Description : e.what());
    return false;
  }
}

// ---- part ----------------------------------------------------------------------------------

bool ClassNCS::EcrirePiece8(const ModeleComposant& c, const std::shared_ptr<cad::Application>& pap) {
  try {
    if (!ExporterComposant(c, Assemblage(pap), true)) return false;
    const std::string s = Souche(c);
    auto out = Sortie(Module().RepPiece + s + ".prt");
    Lignes(out, {"[[piece]]", "", "", "[Version]", "", "Version ft = 0.2", "Version = 0.2", "", ""});
    out.WriteLine("couleur = " + LireCouleur(8));
    Lignes(out, {"type = 3", "bmin = 0.000000 0.000000 0.000000", "bmax = 0.000000 0.000000 0.000000",
                 "rmin = 0.000000", "rmax = 0.000000", "lmin = 0.000000", "lmax = 0.000000", "offset = 0",
                 "offset_value = 10.000000", "offset_zmini = 0.000000", "offset_dir = 4"});
    out.WriteLine("Nom = " + s + ".STL");
    // The part is written with the finest TolPiece of the three elements: 0.1, against 0.5 for the
    // stock and 1 for the fixture.
    Lignes(out, {"Format = 10", "TolPiece = 0.1", "TolPieceRevol = 0.2", "Layer sel =", "Repere = 0", "m_s_repere =",
                 "Repere particulier 0 = 1.000000;0.000000;0.000000;",
                 "Repere particulier 1 = 0.000000;1.000000;0.000000;",
                 "Repere particulier 2 = 0.000000;0.000000;1.000000;",
                 "Repere particulier 3 = 0.000000 0.000000 0.000000", kRotation0,
                 "Translation = 0.000000 0.000000 0.000000", "Symetrie = 3", "Echelle = 0", "profil nom =",
                 "profil axe = 4", "revolution_axe_modele = 2", "revolution_axe_rotation = 2",
                 "objet_origine_correct = 1", "objet_refacetise_correct = 0", "objet_approx_correct = 0",
                 "validation_complete = 0"});
    out.Close();
    return true;
  } catch (const std::exception& e) {
    const auto* r = dynamic_cast<const rt::RuntimeError*>(&e);
    rt::ErrorBox("Ecrire Pièce", r ? r->Description : e.what());
    return false;
  }
}

bool ClassNCS::EcrirePiece(const ModeleComposant& c, const std::shared_ptr<cad::Application>& pap) {
  try {
    if (!ExporterComposant(c, Assemblage(pap), true)) return false;
    const std::string s = Souche(c);
    rt::TextReader in(rt::NativePath(DossierSimBridge() + "Proto_Piece.prt"));
    auto out = Sortie(Module().RepPiece + s + ".prt");
    // Unlike the fixture's prototype, Proto_Piece.prt has only two markers, model name and
    // rotation; no line with the file's own name is filled in.
    CopierJusquAuRepere(in, out);
    out.WriteLine("Nom = " + s + ".STL");
    CopierJusquAuRepere(in, out);
    out.WriteLine(TypePhaseCour == "T" ? kRotation90 : kRotation0);
    CopierLeReste(in, out);
    out.Close();
    return true;
  } catch (const std::exception& e) {
    const auto* r = dynamic_cast<const rt::RuntimeError*>(&e);
    rt::ErrorBox("Ecrire Pièce", r ? r->Description : e.what());
    return false;
  }
}

// ---- colour --------------------------------------------------------------------------------

std::string ClassNCS::LireCouleur(int n) {
  // The bare number is the answer whenever no user value can be had: no profile file, no matching
  // line or a read error. A colour line is therefore never left empty.
  const std::string numero = TexteNombre(n);
  try {
    const ModuleNCS& g = Module();
    // RepUsers is joined as it is, so it must already end with a separator, and LireUtilisateurs
    // must have filled it before. The profile lies in a folder of the user's own name.
    const auto chemin = rt::NativePath(g.RepUsers + Utilisateur + "\\" + Utilisateur + ".prf");
    if (!rt::FindNormalFile(chemin)) return numero;
    rt::TextReader in(chemin);
    const std::string cle = "couleur " + numero;
    // The key is held against the first 9 characters of a line (10 from colour 10 on).
    const size_t n9 = n < 10 ? 9 : 10;
    while (!in.AtEndOfStream()) {
      const std::string l = in.ReadLine();
      if (l.substr(0, n9) != cle) continue;
      // Exactly two characters are skipped after the key, a blank and the equals sign: "couleur 7
      // = 255" leaves " 255" and gives "7 255". The first matching line decides, even when its
      // value is empty.
      std::string v = l.size() > cle.size() + 2 ? l.substr(cle.size() + 2) : "";
      const size_t a = v.find_first_not_of(' ');
      v = a == std::string::npos ? "" : v.substr(a, v.find_last_not_of(' ') - a + 1);
      return numero + " " + v;
    }
    return numero;
  } catch (const std::exception& e) {
    // The error is shown but does not stop the writer that asked: the element file goes on with
    // the bare number.
    const auto* r = dynamic_cast<const rt::RuntimeError*>(&e);
    rt::ErrorBox("LireCouleur", r ? r->Description : e.what());
    return numero;
  }
}

}  // namespace simbridge
