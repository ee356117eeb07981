#pragma once
// The outside turning-tool picture classes ImagesTour50, ImagesTour55 and ImagesTourAutres,
// created by class name as the system creates them by class identifier. ChargeImage takes a
// tool code and gives the encoded bytes (a BMP file) of the tool's picture, or nothing when the
// class has no picture for the code. No Qt: the pictures are drawn into plain pixel buffers.

#include <memory>
#include <optional>
#include <string>

class ImagesTour {
public:
  virtual ~ImagesTour() = default;
  virtual std::optional<std::string> ChargeImage(std::string& code) = 0;
};

// Tool family 50 (outside threading and grooving holders).
class ImagesTour50 : public ImagesTour {
public:
  std::optional<std::string> ChargeImage(std::string& code) override;
};

// Tool family 55 (bar stop and inside holders).
class ImagesTour55 : public ImagesTour {
public:
  std::optional<std::string> ChargeImage(std::string& code) override;
};

// Every other family.
class ImagesTourAutres : public ImagesTour {
public:
  std::optional<std::string> ChargeImage(std::string& code) override;
};

// Creates a picture class by its name; an unknown name raises 429 (the class cannot be created).
std::unique_ptr<ImagesTour> CreeImagesTour(const std::string& className);
