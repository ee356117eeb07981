#pragma once
// The named pictures of the symbol page, drawn from the builders themselves: "ORIG_0",
// "ORIG_10" ... "MIP2_U7", "MIP2_P12B" ... Unknown names raise error 32 ("picture not
// found"), as a missing resource does.
#include <QImage>

#include <string>
#include <vector>

namespace mirel {

QImage ImageSymbole(const std::string& nom, int taille = 96);
// Every picture name of the page.
std::vector<std::string> NomsImages();

}  // namespace mirel
