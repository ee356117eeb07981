#pragma once
// The steps of the main job on a CAM document, shared by ./run and its tests.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/modele.h"
#include "runtime/msgbox.h"
#include "toolpath/floor_reach.h"

namespace app {

// The message boxes of a step, collected to be printed with its line (no one to answer them:
// each takes its default answer).
class Messages {
public:
  Messages() {
    ancien_ = rt::SetMsgBoxHandler([this](const rt::MessageBoxCall& c) {
      std::string t = c.text;
      for (size_t p; (p = t.find("\r\n")) != std::string::npos;) t.replace(p, 2, " / ");
      textes_.push_back((c.title.empty() ? "" : c.title + " : ") + t);
      return c.DefaultAnswer();
    });
  }
  ~Messages() { rt::SetMsgBoxHandler(std::move(ancien_)); }
  std::vector<std::string> Prendre() { return std::exchange(textes_, {}); }

private:
  std::vector<std::string> textes_;
  rt::MsgBoxHandler ancien_;
};

// Holds a toolpath just computed against the part, as the operation dialog does: the text of
// its refusal (the operation then marked failed), or "" when it keeps out of the part.
using ControleTrajet = std::function<std::string(const ModeleEntite&, ModeleOperation&, const ModeleOutil&)>;

// Recomputes the toolpath of every operation through the shared dispatch, printing one line
// per operation (name, strategy, status, records) and its messages; with `controle`, each
// milling toolpath is held against the part and a refusal shown as a box.
// Whether the part stands higher than z within rayon of (x, y) (mm, the toolpaths' frame).
using MatierePiece = std::function<bool(double x, double y, double rayon, double z)>;
// matiere (when the part is known): given to the milling strategies as the operation dialog
// gives them the part, so that the paths are the ones the dialog made (a facing's passes, an
// open contour's ends held clear of the part).
// Milling: the tool as held along a move of an operation's path, and the moves it keeps, for an
// entity, its operation and the operation's tool (vektrajet::ContexteCalcul::TenuLibre and
// TenuCoupe; empty members: not known).
struct TenueDuTrajet {
  vektrajet::TenuLibreLeLong libre;
  vektrajet::CoupeGardee coupe;
};
using PorteeTenue = std::function<TenueDuTrajet(const ModeleEntite&, const ModeleOperation&, const ModeleOutil&)>;
// portee (when the part is known): a floor's passes cut where the held tool does not reach, as
// the operation dialog cuts them.
void Recalculer(ModeleDocument& d, Messages& messages, const ControleTrajet& controle = {},
                const MatierePiece& matiere = {}, const PorteeTenue& portee = {});

// Codes each phase through the shipped definition of its process into the folder `dossier`
// (NC program and time file), printing the files written.
void Coder(const std::shared_ptr<ModeleDocument>& d, const std::filesystem::path& dossier,
           const std::string& nom, Messages& messages);

}  // namespace app
