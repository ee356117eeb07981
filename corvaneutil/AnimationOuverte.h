#pragma once
// While an animation window is open the commands do not run (the document's phase number is
// negated under it). A command refused for that shows no box: the animation window is brought to
// the front, which is what the user must close first.

namespace corvane {

// Raises and activates the animation window when one is shown; nothing else.
void RefusAnimationOuverte();

}  // namespace corvane
