#pragma once
// The origin-choice dialog as the origin change reaches it. Registered under
// kDlgChangeOrigProgId by its builder.
#include <string>

#include "host/ClassRegistry.h"

inline constexpr const char* kDlgChangeOrigProgId = "CorvaneGUI.DlgChangeOrig";

class DlgChangeOrig : public host::Creatable {
public:
  // Read back: the chosen line's position + 1; 0 for no choice or cancel.
  short iOrig = 0;

  // Adds one line (an origin name) to the list listOrig.
  virtual void listOrigAddItem(const std::string& line) = 0;
  virtual void Show(int modal) = 0;
};
