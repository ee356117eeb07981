// The tool dialog's link with the cutting-data expert TOOLLight: the two buttons that start it,
// the poll that waits for its end, and the reading of its answer into the dialog's fields.
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <memory>

#include "corvaneutil/CorvaneUtil.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "tools/DlgOutil.h"
#include "tools/ToolLight.h"

namespace {

// Starts the external expert and brings its answer back into the dialog. A button click picks a
// mode, launches the program and locks the tabs and toolbar; a timer then polls until the process
// ends, unlocks the dialog and has the answer read. ModeToolLight, set at the click, tells the
// reader which answer file to open and which fields to fill. CreeLienExpert must run before the
// other methods, as it creates the buttons and the timer they use.
std::string S(const QString& q) { return q.toStdString(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

void DlgOutil::CreeLienExpert() {
  // Hidden until the load finds the expert configured.
  for (int i = 0; i < 2; ++i) {
    bTool[i] = new QPushButton("TOOLLight", SSTab1->widget(i == 0 ? 0 : 3));
    bTool[i]->setObjectName(QString("bTool_%1").arg(i));
    bTool[i]->setVisible(false);
    connect(bTool[i], &QPushButton::clicked, this, [this, i] { bTool_Click(i); });
  }
  // The layouts are tested by type; on a page with another layout the button still exists but is
  // given no place.
  if (auto* g = qobject_cast<QGridLayout*>(SSTab1->widget(0)->layout())) g->addWidget(bTool[0], 5, 2);
  if (auto* l = qobject_cast<QBoxLayout*>(SSTab1->widget(3)->layout())) l->addWidget(bTool[1], 0, Qt::AlignTop);
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

// Shows the buttons once an expert directory is known. RepExpert is tested only after
// RechercheRepertoires has run, and without a configuration file the buttons stay hidden.
void DlgOutil::LireExpeto() {
  if (toollight::FichierConfiguration().empty()) return;
  toollight::RechercheRepertoires();
  const bool configure = !toollight::RepExpert.empty();
  bTool[0]->setVisible(configure);
  bTool[1]->setVisible(configure);
  bTool[0]->setToolTip("Interface TOOLLight - Mode Interrogation");
  bTool[1]->setToolTip("Interface TOOLLight - Mode Consultation");
}

// Button 0 asks for a tool; button 1 asks for cutting conditions, through the import file if there
// is one and otherwise with an argument built from the family. A refused family or an empty
// argument ends with a message and starts nothing.
void DlgOutil::bTool_Click(int Index) {
  using namespace toollight;
  try {
    const char* refus = "TOOLLight ne gère pas ce type d'outil";
    if (FamilleRefusee(FamilleCour)) {
      rt::MsgBox(refus);
      return;
    }
    std::string argument;
    if (Index == 0) {
      ModeToolLight = "INTERROGATION";
      argument = ArgumentExpert(FamilleCour, true);
      if (argument.empty()) {
        rt::MsgBox(refus);
        return;
      }
    } else if (corvane::FichierExiste(RepImport + "\\atmslink.imp", 0) == 1) {
      // CONSULTATION and CONSULT differ in the answer file read afterwards: atmslink.exp for the
      // first, atmsext.exp for the second.
      ModeToolLight = "CONSULTATION";
      argument = "DDEFILE";
    } else {
      argument = ArgumentExpert(FamilleCour, false);
      if (argument.empty()) {
        rt::MsgBox(refus);
        return;
      }
      ModeToolLight = "CONSULT";
    }
    // The dialog is locked only once the process has started, since only the timer unlocks it.
    // Both buttons sit inside SSTab1, so disabling it also prevents a second start.
    if (LanceProcessus(RepExpert + "\\execut\\expert.exe", argument) != 0) {
      SSTab1->setEnabled(false);
      Toolbar1->setEnabled(false);
      Timer1->setInterval(1000);
      Timer1->start();
      if (Index == 0) RelireBiblio = true;
    }
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("TOOLLight : mode Interrogation", e.Description);
  } catch (const std::exception& e) {
    rt::ErrorBox("TOOLLight : mode Interrogation", e.what());
  }
}

void DlgOutil::Timer1_Timer() {
  // Shared by the normal end and both failures; without it a failed poll would leave the dialog
  // locked and the timer running.
  auto libere = [this] {
    Timer1->stop();
    SSTab1->setEnabled(true);
    Toolbar1->setEnabled(true);
  };
  bool fini = false;
  try {
    fini = toollight::ProcessusTermine();
  } catch (const rt::RuntimeError& e) {
    libere();
    rt::MsgBox(e.Description);
    return;
  } catch (const std::exception& e) {
    libere();
    rt::MsgBox(e.what());
    return;
  }
  // Still running: the timer is left on and asks again a second later.
  if (!fini) return;
  // The timer stops before the answer is read, because a message box opened there could let
  // another tick in.
  libere();
  update();
  MemoriseDonneesToolLight();
}

// Reads the answer for the mode chosen at the click. The first mode fills the tool's own fields
// and its family; the two others fill only the bank tab's conditions. Each text written also runs
// its field's change handler.
void DlgOutil::MemoriseDonneesToolLight() {
  using namespace toollight;
  // Declared outside the try so that the handlers below can close it. P dereferences it, so it
  // must be opened before the first lookup.
  std::unique_ptr<FluxReponse> flux;
  try {
    auto P = [&](const char* cle) { return ChercheParametre(*flux, cle); };
    auto ecrit = [&](const char* nom, const std::string& texte) { Champ(nom)->setText(Q(texte)); };
    auto texte = [&](const char* nom) { return S(Champ(nom)->text()); };
    if (ModeToolLight == "INTERROGATION") {
      if (corvane::FichierExiste(RepImport + "\\atmslink.exp", 0) != 1) {
        // The expert computed conditions although a tool was asked for. The user is told so, no
        // field changes, and the file is deleted because a later CONSULT would take it for its own
        // answer.
        if (corvane::FichierExiste(RepImport + "\\atmsext.exp", 0) == 1) {
          rt::MsgBox("Le calcul des conditions de coupe par TOOLLight n'est pas assumé à ce niveau\r\n"
                     "Dans l'onglet BIBLIOTHEQUE, TOOLLight doit choisir l'outil\r\n"
                     "Dans l'onglet BANQUE DE COUPE, TOOLLight choisira les conditions de coupe",
                     rt::vbExclamation, "ARDEL SW");
          SupprimeSansForcer(RepImport + "\\atmsext.exp");
        }
        return;
      }
      Modif = -1;
      NomBiblio.clear();
      // The switch reads the library again (the start asked for it) before any answer value.
      SSTab1->setCurrentIndex(1);
      flux = std::make_unique<FluxReponse>(RepImport + "\\atmslink.exp");
      const std::string techno = P("Techno=");
      if (techno == "TR") {
        ecrit("tbRefOutil", P("Parameter15="));
        ecrit("tbDimPlaquette", P("Parameter05="));
        // The nose radius comes in tenths of a millimetre.
        ecrit("tbRayPlaq", corvane::FormatNombre(rt::Val(P("Parameter07=")) / 10));
        // Copies the radius already converted, so an answer of 8 gives 0.8 in both fields.
        ecrit("tbRayonBec", texte("tbRayPlaq"));
        ecrit("tbTypePlaq", P("Parameter73=").substr(0, 1));
        const std::string genre = P("Parameter01=");
        if (genre == "PORTEOUTIL") {
          ecrit("tbNomOutil", P("Parameter31="));
          ecrit("tbKr", P("Parameter74="));
          ecrit("tbHauteurCorps", P("Parameter23="));
          // The answer names the shank once: one value, read once, for both shapes.
          const std::string tige = P("Parameter20=");
          // Another shank description leaves the family as it was.
          if (tige == "Rond")
            FamilleCour = "TI";
          else if (tige == "Carré")
            FamilleCour = "TE";
        } else if (genre == "DEMILAME") {
          ecrit("tbNomOutil", P("Parameter47="));
          ecrit("tbHauteurCorps", P("Parameter38="));
          ecrit("tbKr", "90");
          // Replaces the insert letter written above, so it has to come after it.
          ecrit("tbTypePlaq", "G");
        } else if (genre == "LAME") {
          ecrit("tbNomOutil", P("Parameter63="));
          ecrit("tbKr", "90");
          ecrit("tbHauteurCorps", P("Parameter54="));
          ecrit("tbTypePlaq", "G");
        }
        // Fixed starting values for the Taylor dialog, which bTaylor_Click reads from these
        // fields. Milling cutters with inserts get -2 instead of -4; solid cutters and drills keep
        // what the fields held.
        ecrit("tbNature", "2");
        ecrit("tbT", "15");
        ecrit("tbK", "-4");
      } else if (techno == "FR") {
        // The prefix is taken from the sub-family as it stands before the branches below change
        // it; the diameter is appended at the end, once tbDiam has been filled.
        ecrit("tbNomOutil", PrefixeFraise(SousFamilleCour));
        if (P("Parameter01=") == "MONOBLOC") {
          // Set before tbDiam is written, because tbDiam_Change tests the family to decide whether
          // half the diameter goes into tbJaugeX.
          FamilleCour = "FM";
          ecrit("tbRefOutil", P("Parameter61="));
          ecrit("tbDiam", P("Parameter42="));
          ecrit("tbLongUtil", P("Parameter43="));
          ecrit("tbNbDent", P("Parameter48="));
          ecrit("tbRefOutil", texte("tbRefOutil") + " - " + P("Parameter59="));
          if (SousFamilleCour == "CY" || SousFamilleCour.substr(0, 1) == "S") SousFamilleCour = "2T";
        } else {
          FamilleCour = "FP";
          ecrit("tbRefOutil", P("Parameter04="));
          ecrit("tbRefOutil", P("Parameter33=") + " - " + texte("tbRefOutil"));
          ecrit("tbDiam", P("Parameter20="));
          ecrit("tbLongUtil", P("Parameter21="));
          ecrit("tbNbDent", P("Parameter26="));
          if (SousFamilleCour == "EB") SousFamilleCour = "CY";
          ecrit("tbNature", "2");
          ecrit("tbT", "15");
          ecrit("tbK", "-2");
        }
        ecrit("tbNomOutil", texte("tbNomOutil") + texte("tbDiam"));
      } else if (techno == "PR") {
        if (P("Parameter01=") == "FORET") {
          // A drill sub-family other than these three becomes AC.
          if (SousFamilleCour != "AL" && SousFamilleCour != "AC" && SousFamilleCour != "CU") SousFamilleCour = "AC";
          ecrit("tbRefOutil", P("Parameter62="));
          ecrit("tbDiam", P("Parameter41="));
          ecrit("tbNomOutil", "Foret D=" + texte("tbDiam"));
          ecrit("tbRefOutil", texte("tbRefOutil") + " - " + P("Parameter60="));
          ecrit("tbLongUtil", P("Parameter42="));
          ecrit("tbAnglePointe", P("Parameter48="));
        } else {
          SousFamilleCour = "PL";
          P("Parameter66=");
          ecrit("tbRefOutil", P("Parameter36="));
          ecrit("tbDiam", P("Parameter20="));
          ecrit("tbNomOutil", "Foret à plaquettes D=" + texte("tbDiam"));
          const std::string p32 = P("Parameter32=");
          ecrit("tbRefOutil", texte("tbRefOutil") + " - " + p32 + " - " + P("Parameter33="));
          ecrit("tbLongUtil", P("Parameter21="));
          ecrit("tbAnglePointe", P("Parameter26="));
        }
      }
      // The answer file is closed before the import file is created in the same directory.
      flux.reset();
      CreeFichierImport(RepImport);
    } else if (ModeToolLight == "CONSULTATION" || ModeToolLight == "CONSULT") {
      const std::string reponse = RepImport + (ModeToolLight == "CONSULTATION" ? "\\atmslink.exp" : "\\atmsext.exp");
      // No answer file: the bank tab keeps its values and no message appears.
      if (corvane::FichierExiste(reponse, 0) != 1) return;
      flux = std::make_unique<FluxReponse>(reponse);
      // Reads the leading number of the answer and reformats it for the field.
      auto lenient = [&](const char* cle) { return Q(corvane::FormatNombre(rt::Val(P(cle)))); };
      auto* ap = tbBCap;
      auto* f = tbBCf;
      if (FamilleCour == "TI" || FamilleCour == "TE") {
        ap->setText(lenient("Ap="));
        f->setText(lenient("f="));
      } else if (FamilleCour == "FM" || FamilleCour == "FP") {
        ap->setText(lenient("Ap="));
        // The milling answer is searched for a capital F, the turning and drilling ones for a
        // small f. Drills have no depth of cut, so their tbBCap is left alone.
        f->setText(lenient("F="));
      } else if (FamilleCour == "FO") {
        f->setText(lenient("f="));
      }
      tbBCVc->setText(Q(corvane::FormatNombre(NombreExpert(P("Vc=")))));
      const std::string vie = corvane::FormatNombre(NombreExpert(P("Time=")));
      tBCTvie->setText(Q("Durée de vie de l'outil en min = " + vie));
      flux.reset();
    }
  } catch (const rt::RuntimeError& e) {
    // Closes the answer file before the message box opens, so it is not held while the user reads.
    flux.reset();
    rt::ErrorBox("TOOLLight: mémorisation des données", e.Description);
  } catch (const std::exception& e) {
    flux.reset();
    rt::ErrorBox("TOOLLight: mémorisation des données", e.what());
  }
}
