#pragma once
// While an animation window is open the commands do not run (the document's phase number is
// negated under it). A command refused for that says so and brings the window forward: a user who
// does not see the window would take the silence for a program that no longer answers.

namespace corvane {

inline constexpr const char* kAnimationOuverte =
    "SIMULATION EN COURS\r\nFermer la fenêtre de simulation avant de lancer une autre commande";

// The box (warning icon, title "ARDEL"), then the animation window brought to the front.
void RefusAnimationOuverte();

}  // namespace corvane
