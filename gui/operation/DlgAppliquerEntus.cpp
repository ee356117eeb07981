/*
 * Applies the operations of an existing entity to other faces of one fixed component, driven by
 * the first two letters of the face names. Showing the dialog reads the picked face, fills the
 * list and highlights the target faces; CodeFace then carries the working code to OK. For each
 * target code, OK replaces the document's current geometry, saves an entity from it, then copies
 * the source operations under the identifiers that entity reserved. That order matters, since both
 * the entity and the drilling toolpaths are built from the current geometry. The free functions at
 * the top are lookup tables keyed by code and use no dialog state.
 */
#include "gui/operation/DlgAppliquerEntus.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <utility>

#include "cad/cad.h"
#include "gui/operation/OperationLogic.h"
#include "gui/snapins/CommonStart.h"
#include "corvaneutil/CorvaneUtil.h"
#include "corvaneutil/FiltreAide.h"
#include "host/DocContext.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "toolpath/ClassTraj.h"
#include "wire/Lintra.h"

namespace oper {

namespace {

// Joined to the assembly name as "Pivra-1@assembly" to select the component, so a component under
// another name is not found.
const char* const kComposant = "Pivra-1";
// The order counts: AutreCodeTrou numbers the remaining codes in this sequence, and the list rows
// map to those numbers.
const char* const kCodesTrou[] = {"LA", "LB", "LC", "LD"};

// "LB2" gives "LB"; a name shorter than two characters comes back whole, so an unnamed face
// matches no target.
std::string Code2(const std::string& nom) { return nom.substr(0, std::min<size_t>(2, nom.size())); }

// Hole codes without toolpath from the plunge strategy: helical, circular pocketing,
// chamfer and thread-milling codes.
bool HorsPercage(int t) {
  // These types are taken out of the range accepted below: 43 gives true, 44 false, 29 false. In
  // bOK_Click, true sends the copy to Percer and false leaves it without a computed toolpath.
  for (int c : {44, 45, 55, 64, 65, 74, 75, 85})
    if (c == t) return false;
  return t >= 30;
}

}  // namespace

bool EstCodeTrou(const std::string& code) {
  for (const char* c : kCodesTrou)
    if (code == c) return true;
  return false;
}

std::vector<std::string> EntreesListe(const std::string& code) {
  if (code == "CI" || code == "CE") return {"Contour 1"};
  if (code == "PD" || code == "PG") return {"Poche 1"};
  if (EstCodeTrou(code)) return {"Trou 1", "Trou 2", "Trou 3"};
  return {};
}

std::string CodeApresOuverture(const std::string& code) {
  if (code == "CI") return "CE";
  if (code == "CE") return "CI";
  if (code == "PD") return "PG";
  if (code == "PG") return "PD";
  return code;
}

// Counts through the table while skipping the code itself: for "LB" and k = 2, LA counts 1, LB is
// passed over and LC counts 2, so "LC" is returned.
std::string AutreCodeTrou(const std::string& code, int k) {
  if (!EstCodeTrou(code) || k < 1 || k > 3) return "";
  int n = 0;
  for (const char* c : kCodesTrou) {
    if (code == c) continue;
    if (++n == k) return c;
  }
  return "";
}

// Both ends of the range are included: "PG" covers PG0 to PG10, eleven names, while "LA" covers
// LA1 to LA3.
FacesEntite FacesCode(const std::string& code) {
  if (code == "CE") return {1, 23, 1};
  if (code == "CI") return {1, 6, 1};
  if (code == "PG") return {0, 10, 3};
  if (code == "PD") return {0, 6, 3};
  if (EstCodeTrou(code)) return {1, 3, 6};
  return {0, 0, -1};
}

// Gives one marker record and two stacked cylinders, eight values each. The upper cylinder starts
// at 0.020 and is 0.006 high, so it ends at 0.014, exactly where the lower one starts; the lower
// one goes down to 0. Changing one height or top means changing its neighbour too.
std::vector<double> GabaritTrou(const std::string& code) {
  double x = 0, y = 0, v6 = 0.0065;
  if (code == "LA") {
    x = 0.019411;
    y = 0.072444;
  } else if (code == "LB") {
    x = 0.072444;
    y = -0.019411;
    v6 = 0.04;
  } else if (code == "LC") {
    x = -0.019411;
    y = -0.072444;
  } else if (code == "LD") {
    x = -0.07333;
    y = 0.01965;
  } else {
    return {};
  }
  // Two cylinder records (top Z, height, radius), as the hole strategies read a hole.
  return {-2, 8, 6, 1, 1, 0, 0, 0,                 //
          2, x, y, 0.02, 0.006, v6, v6, 0,         //
          2, x, y, 0.014, 0.014, 0.00325, 0.00325, 0};
}

std::array<double, 2> PositionApercu(const std::string& code) {
  if (code == "LA") return {19.411, 72.444};
  if (code == "LB") return {72.444, -19.411};
  if (code == "LC") return {-19.411, -72.444};
  if (code == "LD") return {-72.444, 19.411};
  return {0, 0};
}

DlgAppliquerEntus::DlgAppliquerEntus() {
  setObjectName("DlgAppliquerEntus");
  setWindowTitle(QString::fromUtf8(" ARDEL SW - Appliquer Entité d'Usinage"));
  auto* v = new QVBoxLayout(this);
  ListEntus = new QListWidget;
  ListEntus->setObjectName("ListEntus");
  ListEntus->setSelectionMode(QAbstractItemView::MultiSelection);
  v->addWidget(ListEntus);
  auto* h = new QHBoxLayout;
  bOK = new QPushButton("OK");
  bOK->setObjectName("bOK");
  bCancel = new QPushButton("Annuler");
  bCancel->setObjectName("bCancel");
  h->addStretch();
  h->addWidget(bOK);
  h->addWidget(bCancel);
  v->addLayout(h);
  // The handler catches here because an exception must not travel back through Qt's signal
  // delivery; during the opening it is stored and rethrown by Form_Activate.
  connect(ListEntus, &QListWidget::itemSelectionChanged, this, [this] {
    // A failure while the opening selects reaches the opening's message; a failure while the
    // user changes the list leaves the faces selected so far.
    try {
      ListEntus_Click();
    } catch (...) {
      if (ouverture_) echecListe_ = std::current_exception();
    }
  });
  connect(bOK, &QPushButton::clicked, this, [this] { bOK_Click(); });
  connect(bCancel, &QPushButton::clicked, this, [this] { bCancel_Click(); });
  Form_Load();
}

DlgAppliquerEntus::~DlgAppliquerEntus() = default;

bool DlgAppliquerEntus::event(QEvent* e) {
  const bool r = QDialog::event(e);
  // Once per showing: a second activation would read the faces the opening selected as the
  // picked face and swap the code back.
  if (e->type() == QEvent::WindowActivate && !active_) {
    // Set before the call: a message box shown by Form_Activate gives the activation back to this
    // window when it closes, which would otherwise start the opening again.
    active_ = true;
    Form_Activate();
  } else if (e->type() == QEvent::Hide) {
    // Hiding rearms the opening, so the same dialog shown again reads the newly picked face.
    active_ = false;
  }
  return r;
}

void DlgAppliquerEntus::Form_Load() {
  // The help key stays away from the dialog until OK or Annuler.
  filtreAide_.Installe();
}

void DlgAppliquerEntus::RetireFiltre() { filtreAide_.Retire(); }

void DlgAppliquerEntus::Form_Activate() {
  ouverture_ = false;
  try {
    HelpFile = rt::DirInstall() + "Ardel_sw.chm";
    auto actif = rt::Obj(pap).ActiveDoc();
    auto sel = rt::Obj(actif).SelectionManager();
    // The picked face has to be read before SelectByID below, after which position 1 of the
    // selection holds the component instead.
    auto face = rt::Obj(sel).GetSelectedObject3(1);
    CodeFace = Code2(actif->GetEntityName(face));
    const std::string nomAssemblage = corvane::NomDocument(actif->GetPathName());
    actif->SelectByID(std::string(kComposant) + "@" + nomAssemblage, "COMPONENT", 0, 0, 0);
    auto comp = std::dynamic_pointer_cast<cad::Component>(actif->SelectionManager()->GetSelectedObject3(1));
    CorpsComposant = rt::Obj(comp).GetBody();

    {
      // Keeps the handler from running while the rows of an earlier showing are removed.
      const QSignalBlocker bloque(ListEntus);
      ListEntus->clear();
    }
    const auto entrees = EntreesListe(CodeFace);
    for (const auto& e : entrees) ListEntus->addItem(QString::fromStdString(e));
    if (EstCodeTrou(CodeFace)) {
      // Selecting three rows would run the handler three times; the flag mutes it, and the call at
      // the end of the opening highlights the faces of all three codes at once.
      ListeEnCours = true;
      for (int k = 0; k < ListEntus->count(); ++k) ListEntus->item(k)->setSelected(true);
      ListeEnCours = false;
    } else if (!entrees.empty()) {
      // Selecting the entry runs the handler on the picked code; the other code is next.
      ouverture_ = true;
      // Drops any failure left from before, so that the test below sees the one raised by this
      // selection.
      echecListe_ = nullptr;
      ListEntus->item(0)->setSelected(true);
      ouverture_ = false;
      if (echecListe_) std::rethrow_exception(std::exchange(echecListe_, nullptr));
      // With "CI" picked, the selection above highlighted the CI faces; from here on the code is
      // "CE", which the last call highlights and OK applies.
      CodeFace = CodeApresOuverture(CodeFace);
    }

    doc = corvane::Document(corvane::Context(padin));
    // The first tool's component is shown then hidden, which leaves it out of the view.
    const auto& outil = rt::Obj(doc).Outils->Item(1);
    actif->SelectByID(outil->NomComposant + "@" + nomAssemblage, "COMPONENT", 0, 0, 0);
    auto sel2 = actif->SelectionManager();
    if (!sel2) {
      rt::MsgBox("sel2 vide");
      return;
    }
    if (!sel2->GetSelectedObject3(1)) {
      actif->ClearSelection();
      return;
    }
    auto& assemblage = rt::Obj(std::dynamic_pointer_cast<cad::AssemblyDoc>(actif));
    if (rt::Val(pap->RevisionNumber()) >= 8.4) {
      assemblage.ShowComponent2();
      assemblage.HideComponent2();
    } else {
      assemblage.ShowComponent();
      assemblage.HideComponent();
    }
    actif->ClearSelection();
    // Clearing the selection also dropped the highlighted faces, so they are selected again, now
    // for the final CodeFace.
    ListEntus_Click();
  } catch (const std::exception& e) {
    rt::ErrorBox("Dialogue Appliquer Entité d'usinage", corvane::DescriptionErreur(e));
  }
}

// Slot k - 1 belongs to list row k, and a row that is not selected leaves its slot empty, so
// callers must skip empty strings. With "LA" picked and rows 1 and 3 selected, the result is "LB",
// "", "LD". For a code outside the holes the list selection is not consulted.
std::array<std::string, 3> DlgAppliquerEntus::CodesCibles() const {
  std::array<std::string, 3> cibles;
  if (EstCodeTrou(CodeFace)) {
    for (int k = 1; k <= 3 && k <= ListEntus->count(); ++k)
      if (ListEntus->item(k - 1)->isSelected()) cibles[k - 1] = AutreCodeTrou(CodeFace, k);
  } else {
    cibles[0] = CodeFace;
  }
  return cibles;
}

// Walks the faces of the component's body and selects those whose code is a target. When none
// matches, Select is not called and the current selection stays as it was.
void DlgAppliquerEntus::ListEntus_Click() {
  if (ListeEnCours) return;
  const auto cibles = CodesCibles();
  auto actif = rt::Obj(pap).ActiveDoc();
  int n = 0;
  for (auto f = rt::Obj(CorpsComposant).GetFirstFace(); f; f = f->GetNextFace()) {
    const std::string code = Code2(rt::Obj(actif).GetEntityName(f));
    for (const auto& c : cibles) {
      if (c.empty() || c != code) continue;
      // False for the first match, so it starts a new selection; true for the later ones, so they
      // join it.
      f->Select(n > 0);
      ++n;
      break;
    }
  }
}

void DlgAppliquerEntus::bCancel_Click() {
  RetireFiltre();
  hide();
}

// Empties the shared current geometry in place, then refills it. Contour and pocket codes have no
// template, so for them it ends up empty.
void DlgAppliquerEntus::GeometrieTrou(const std::string& code) {
  auto& gc = rt::Obj(rt::Obj(doc).GeomCour);
  while (gc.Count() > 0) gc.Remove(1);
  for (double v : GabaritTrou(code)) gc.Add(v);
}

// Positions start at 1, which leaves 0 free to mean not found; a failure also gives 0, after its
// message.
long DlgAppliquerEntus::RechercheOperation(long identifiant) {
  try {
    const auto& ops = *rt::Obj(doc).Operations;
    for (long i = 1; i <= ops.Count(); ++i)
      if (ops.Item(i)->IDOper == identifiant) return i;
  } catch (const std::exception& e) {
    rt::ErrorBox("Recherche opération", corvane::DescriptionErreur(e));
  }
  return 0;
}

// Builds the whole entity first and adds it to the document last, so an exception on the way
// leaves the entity list unchanged. The profile comes from the current geometry, which
// GeometrieTrou must have set for this code beforehand.
std::int16_t DlgAppliquerEntus::SauveEntite(const std::string& code) {
  try {
    auto& d = rt::Obj(doc);
    double maxEU = 0;
    for (const auto& e : *d.Entites) maxEU = std::max<double>(maxEU, e->IDEU);
    const std::int16_t id = rt::CInt(maxEU + 1);
    const auto& source = d.Entites->Item(IndexEU);
    auto e = std::make_shared<ModeleEntite>();
    e->IDEU = id;
    double maxOp = 0;
    for (const auto& o : *d.Operations) maxOp = std::max<double>(maxOp, o->IDOper);
    // Reserves one identifier per source operation, following the highest in use: with 12 as the
    // highest and three source operations, the entity lists 13, 14 and 15. The operations
    // themselves are added by bOK_Click, which must number them in the same order.
    const std::int16_t premier = rt::CInt(maxOp + 1);
    for (long k = 0; k < source->colIDOper->Count(); ++k) e->colIDOper->Add(rt::CInt(premier + static_cast<double>(k)));
    const FacesEntite f = FacesCode(code);
    // A type of -1 leaves TypeEntite at the value of the previous entity saved by this dialog.
    if (f.type >= 0) TypeEntite = f.type;
    for (int n = f.premier; n <= f.dernier; ++n) e->colFace->Add(code + std::to_string(n));
    const auto& gc = rt::Obj(d.GeomCour);
    for (long i = 1; i <= gc.Count(); ++i) e->colProfils->AddVariant(gc.ItemVariant(i));
    e->Indicateur = 0;
    e->NumPhase = d.NumPhaseCour;
    e->NomEU = source->NomEU;
    e->TypeEU = TypeEntite;
    e->NomComposant = source->NomComposant;
    d.Entites->Add(e);
    return id;
  } catch (const std::exception& ex) {
    rt::ErrorBox("Sauvegarde Entité d'usinage", corvane::DescriptionErreur(ex));
    return 0;
  }
}

void DlgAppliquerEntus::bOK_Click() {
  try {
    RetireFiltre();
    // The targets are fixed before the dialog is hidden, and the rest of the work runs with it off
    // the screen.
    const auto cibles = CodesCibles();
    hide();
    auto& d = rt::Obj(doc);
    std::unique_ptr<vektrajet::ClassTraj> traj;
    for (const auto& code : cibles) {
      if (code.empty()) continue;
      GeometrieTrou(code);
      const std::int16_t idEU = SauveEntite(code);
      // No entity was added: the last one is another code's or the user's.
      if (idEU == 0) continue;
      const auto& nouvelle = d.Entites->Item(d.Entites->Count());
      // Starts at the first identifier SauveEntite reserved and moves up by one per copy, so the
      // new operations match the entity's list.
      std::int16_t suivant = rt::CInt(nouvelle->colIDOper->Item(1));
      const auto& source = d.Entites->Item(IndexEU);
      for (long j = 1; j <= source->colIDOper->Count(); ++j) {
        const auto& src = d.Operations->Item(RechercheOperation(source->colIDOper->Item(j)));
        const auto T = src->NumOutil;
        // The copy goes after the operations that already use its tool: with orders 1 and 2
        // present it gets 3. Copies are added to the list as they are made, so the next one with
        // that tool finds 3 and gets 4.
        double rang = 0;
        for (const auto& o : *d.Operations)
          if (o->NumOutil == T) rang = std::max<double>(rang, o->OrdreOutil);
        std::shared_ptr<ModeleOutil> outil;
        for (const auto& t : *d.Outils)
          if (t->IdOutil == T) {
            outil = t;
            break;
          }
        const int type = src->Typoper;
        auto op = CopieOperation(src);
        if (!op) rt::Raise(rt::errObjectNotSet);
        // Free texts, Vcc and Xsecu keep a new record's values.
        op->TexteLibre1.clear();
        op->TexteLibre2.clear();
        op->Vcc = 0;
        op->Xsecu = 0;
        op->IDOper = suivant;
        op->IDEU = idEU;
        op->OrdreOutil = rt::CLng(rang + 1);
        rt::Obj(op->colTrajet).Clear();
        if (HorsPercage(type)) {
          // Created at the first drilling copy and reused for the following codes.
          if (!traj) traj = std::make_unique<vektrajet::ClassTraj>();
          const auto& t = rt::Obj(outil);
          op->Etat = 0;
          // Works on the current geometry, which still holds this code's template; it must not be
          // changed between GeometrieTrou and this call.
          traj->Percer(*op, d.GeomCour, t.diam2, t.AnglePointe, t.LongUtil);
        } else {
          // Nothing computes its toolpath here: the source's status would claim one.
          op->Etat = -1;
        }
        suivant = rt::CInt(suivant + 1.0);
        d.Operations->Add(op);
      }
    }
    d.MiseAJour();
  } catch (const std::exception& e) {
    rt::MsgBox("Sauvegarde opérations" + corvane::DescriptionErreur(e), rt::vbCritical, "ERREUR ARDEL");
  }
}

// Draws a plunge and its return at the hole's position: down from Z = 0.025 to a depth chosen by
// operation type, then back up. The table is in millimetres and the points in metres, hence the
// division by 1000.
std::shared_ptr<LintraWire> DlgAppliquerEntus::CreeTrajetTrou(const std::string& code, std::int16_t typoper) {
  try {
    const auto pos = PositionApercu(code);
    LintraPoint p1(pos[0] / 1000, pos[1] / 1000, 0.025);
    LintraPoint p2(pos[0] / 1000, pos[1] / 1000, 0);
    // Types outside these ranges stop at Z = 0. For "LA" and type 41, the line runs at (0.019411,
    // 0.072444) from 0.025 to -0.003, 3 mm below zero.
    if (typoper == 30 || typoper == 31) p2.Z = 0.017;
    else if (typoper >= 40 && typoper <= 43) p2.Z = -0.003;
    else if (typoper == 70 || typoper == 71) p2.Z = 0.0135;
    LintraCurve c;
    c.AddLine(p1.Value(), p2.Value());
    c.LineTo(p1.Value());
    auto w = std::make_shared<LintraWire>();
    w->Add(c);
    rt::Obj(doc).colAffichage->Add(w);
    rt::Obj(rt::Obj(pap).ActiveDoc()).GraphicsRedraw2();
    return w;
  } catch (const std::exception& e) {
    rt::MsgBox("Création du trajet trou" + corvane::DescriptionErreur(e), rt::vbCritical, "ERREUR ARDEL");
    return nullptr;
  }
}

}  // namespace oper
