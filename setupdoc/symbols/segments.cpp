#include "setupdoc/symbols/segments.h"

#include "cad/cad.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"

namespace mirel {

namespace {
const char* const kTitre = "MIREL";
const char* const kErreur = "ERREUR ARDEL MIREL";
}  // namespace

void AjouterSegment(ListeSeg& colSeg, int Color, int Width, const std::string& TypeSegment,
                    const ClassPoint& pDeb, const ClassPoint& pFin, const ClassPoint* pCen) {
  ClassSegment s;
  s.TypeSegment = TypeSegment;
  s.Color = Color;
  s.Width = Width;
  s.pDeb = ClassPoint(pDeb.x, pDeb.y);
  s.pFin = ClassPoint(pFin.x, pFin.y);
  if (pCen) s.pCen = ClassPoint(pCen->x, pCen->y);
  colSeg.push_back(s);
}

void AjouterTexte(ListeAnnot& colAnnot, const std::string& valeur, double hauteur, int couleur,
                  double x, double y, const std::string& justification) {
  if (valeur.empty()) return;
  auto a = std::make_shared<ClassAnnot>();
  a->Valeur = valeur;
  a->Police = "Arial";
  a->Hauteur = hauteur;
  a->Gras = 1;
  a->Couleur = couleur;
  a->x = x;
  a->Y = y;
  a->Justification = justification;
  colAnnot.push_back(a);
}

double NombreBoite(const std::string& texte) { return rt::Val(texte); }

bool EstNomSymbole(const std::string& nom) {
  return nom.rfind("<VekORIG", 0) == 0 || nom.rfind("<VekMIP1", 0) == 0;
}

bool EstNoteSymbole(const cad::DrNote& note) {
  if (!note.IsCompoundNote() || !note.DrawSketch()) return false;
  const std::string nom = note.GetName();
  const std::string oper = "<VEKOper>";
  return !(nom.size() >= oper.size() && nom.compare(nom.size() - oper.size(), oper.size(), oper) == 0);
}

bool CreerSymbole(cad::DrawingDoc& dwg, const EditeurSymbole& e, const ListeAnnot& colAnnot,
                  const std::array<std::int32_t, 4>& Couleurs,
                  const std::array<std::int16_t, 4>& Epaisseurs, const std::string& tag) {
  std::shared_ptr<cad::DrNote> note;
  auto indice = [](int i) {
    if (i < 0 || i > 3) rt::Raise(rt::errSubscript);
    return static_cast<std::size_t>(i);
  };
  try {
    dwg.SetAddToDB(true);
    dwg.SetDisplayWhenAdded(false);
    if (!e.VueCour.empty())
      dwg.SelectByID(e.VueCour, "DRAWINGVIEW", 0, 0, 0);
    else
      dwg.SelectByID(rt::Obj(dwg.GetCurrentSheet()).GetName(), "SHEET", 0, 0, 0);
    note = dwg.InsertCompoundNote(0.0005, e.PtSymb.x, e.PtSymb.y, 0);
    if (!note) {
      rt::MsgBox("Impossible de créer le symbole", rt::vbExclamation, kTitre);
      dwg.SetDisplayWhenAdded(true);
      return false;
    }
    note->DrawSketch(true);
    int derniere = -1;
    if (colAnnot.empty()) note->AddText(" ", 0, 0, 0);
    int k = 1;
    for (const auto& a : colAnnot) {
      derniere = static_cast<int>(a->Couleur);
      indice(derniere);
      note->SetTextHeight(a->Hauteur);
      note->AddText(a->Valeur, a->x, a->Y, 0);
      note->SetTextJustificationAtIndex(k, a->Justification == "D" ? 3 : a->Justification == "C" ? 2 : 1);
      ++k;
    }
    note->EditSketch();
    for (const auto& s : e.colSeg) {
      std::shared_ptr<cad::DrSketchSegment> seg;
      if (s.TypeSegment == "A")
        seg = dwg.CreateArc2(s.pCen.x, s.pCen.y, 0, s.pDeb.x, s.pDeb.y, 0, s.pFin.x, s.pFin.y, 0, 1);
      else if (s.TypeSegment == "C")
        seg = dwg.CreateCircle2(s.pCen.x, s.pCen.y, 0, s.pDeb.x, s.pDeb.y, 0);
      else if (s.TypeSegment == "L")
        seg = dwg.CreateLine2(s.pDeb.x, s.pDeb.y, 0, s.pFin.x, s.pFin.y, 0);
      else
        continue;
      rt::Obj(seg).Color(Couleurs[indice(s.Color)]);
      seg->Width(Epaisseurs[indice(s.Width)]);
    }
    note->CloseSketch();
    if (!tag.empty()) note->SetName(tag + note->GetName());
    dwg.SetDisplayWhenAdded(true);
    dwg.SelectByID("", "NOTE", e.PtSymb.x, e.PtSymb.y, 0);
    if (!colAnnot.empty()) rt::Obj(note->GetAnnotation()).Color(Couleurs[indice(derniere)]);
    dwg.GraphicsRedraw2();
    return true;
  } catch (const rt::RuntimeError& err) {
    dwg.SetDisplayWhenAdded(true);
    if (note) {
      // A symbol half made is no symbol: take the note away again.
      note->CloseSketch();
      if (note->Select(false)) dwg.DeleteSelection(false);
    }
    rt::ErrorBox("Création annotation", err.Description, kErreur);
    return false;
  }
}

}  // namespace mirel
