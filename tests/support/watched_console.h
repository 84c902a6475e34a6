// The test screen, also noting the colour and place each text was written
// in, for texts that a later clear of the screen wipes away.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/test_console.h"

namespace korva::testing {

class WatchedConsole : public TestConsole {
 public:
  using TestConsole::TestConsole;
  struct Placed {
    int row, column, fg;
    std::string text;
  };
  // The first placement of a text, or nothing.
  const Placed* find(const std::string& text) const {
    for (const Placed& p : placed_)
      if (p.text == text) return &p;
    return nullptr;
  }

 protected:
  void on_text(std::string_view s) override {
    placed_.push_back({row(), column(), foreground(), std::string(s)});
    TestConsole::on_text(s);
  }

 private:
  std::vector<Placed> placed_;
};

}  // namespace korva::testing
