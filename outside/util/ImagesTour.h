#pragma once
// The outside turning-tool picture classes ImagesTour50, ImagesTour55 and ImagesTourAutres,
// created by class name as the system creates them by class identifier. ChargeImage takes a
// tool code and gives the bytes of the installed picture file (a PNG) of the tool, or nothing
// when the class has no picture for the code. No Qt.
//
// The pictures are "VekOper\Tournage\Outils\" + code + ".png" under the installation folder;
// when the full code has none, the code cut to 7 characters, then to 5 (position, family and
// sub-family, then position and family: "10_TETRP", "10_TETR", "10_TE").

#include <memory>
#include <optional>
#include <string>

class ImagesTour {
public:
  virtual ~ImagesTour() = default;
  virtual std::optional<std::string> ChargeImage(std::string& code) = 0;
};

// Tool position 50 (radial position of drills, taps, reamers and cutters).
class ImagesTour50 : public ImagesTour {
public:
  std::optional<std::string> ChargeImage(std::string& code) override;
};

// Tool position 55 (bar stop and tools on the spindle axis).
class ImagesTour55 : public ImagesTour {
public:
  std::optional<std::string> ChargeImage(std::string& code) override;
};

// Every other position.
class ImagesTourAutres : public ImagesTour {
public:
  std::optional<std::string> ChargeImage(std::string& code) override;
};

// Creates a picture class by its name; an unknown name raises 429 (the class cannot be created).
std::unique_ptr<ImagesTour> CreeImagesTour(const std::string& className);
