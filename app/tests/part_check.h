#pragma once
// A coded milling program held against the part's solid: the moves the interpreter made of it
// (the control's own path, under radius compensation too, at the tools' real radii) measured by
// the product's gouge check.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/modele.h"
#include "nccode/controle/ControleBrut.h"
#include "nccode/controle/ControleGouge.h"

class TopoDS_Shape;

namespace part_check {

// The program's moves as the interpreter made them (its canonical output `canon`, in the
// machine's frame), held against the part by the product's own gouge check (the part's height
// map from the tool side, the tool at its real shape and radius), operation by operation: the
// deepest cut into the part and the deepest rapid inside it, in words (empty when the program
// is clean). Every move of a drilling cycle is in the interpreter's output, at every hole.
std::vector<std::string> Gouges(const ModeleDocument& d, const std::filesystem::path& canon,
                                const gouge::CartePiece& carte);

// The same moves replayed in the program's order against the stock of the phase (a height map
// of it, mm, the machine's frame): each feed cuts it at its tool's real shape and radius, each
// rapid is held against the stock still uncut. The rapids that go into it, in words.
std::vector<std::string> RapidsIntoStock(const ModeleDocument& d, const std::filesystem::path& canon,
                                         gouge::CarteBrut brut);

// Whether the part of the map stands higher than z within rayon of (x, y) (mm), as the window
// tells the strategies (gouge::MatiereAutourDuComposant).
std::function<bool(double x, double y, double rayon, double z)> Matiere(std::shared_ptr<const gouge::CartePiece> carte);

// The shape of a STEP file, in metres, as the CAD host reads it.
TopoDS_Shape ReadStep(const std::filesystem::path& file);

// The height map of a STEP file's part, placed by the CAD host's 16-value transform (empty:
// none).
std::shared_ptr<const gouge::CartePiece> MapOfStep(const std::filesystem::path& file,
                                                   const std::vector<double>& placement = {});

}  // namespace part_check
