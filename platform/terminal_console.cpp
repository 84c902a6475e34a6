#include "platform/terminal_console.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

namespace korva {

namespace {
// Palette order 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown,
// 7 white; ANSI orders red, green and blue the other way round.
constexpr int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
}  // namespace

int ansi_foreground(int colour) {
  colour &= 15;
  return (colour < 8 ? 30 : 90) + kAnsiOrder[colour & 7];
}

int ansi_background(int colour) { return 40 + kAnsiOrder[colour & 7]; }

TerminalConsole::~TerminalConsole() {
  std::cout << "\x1b[0m";
  std::cout.flush();
}

std::string TerminalConsole::colour_code() const {
  return "\x1b[" + std::to_string(ansi_foreground(foreground())) + ";" +
         std::to_string(ansi_background(background_color())) + "m";
}

void TerminalConsole::set_colours() {
  if (shown_fg_ == foreground() && shown_bg_ == background_color()) return;
  std::cout << colour_code();
  shown_fg_ = foreground();
  shown_bg_ = background_color();
}

void TerminalConsole::on_clear() {
  set_colours();
  std::cout << "\x1b[2J\x1b[H";
}

void TerminalConsole::on_move() { std::cout << "\x1b[" << row_ << ';' << column_ << 'H'; }

void TerminalConsole::on_text(std::string_view s) {
  set_colours();
  std::cout << s;
}

void TerminalConsole::on_newline() {
  set_colours();
  std::cout << "\r\n";
}

void TerminalConsole::on_bell() { std::cout << '\a'; }

std::optional<std::string> TerminalConsole::read_line() {
  set_colours();
  std::cout.flush();
  std::string s;
  if (!std::getline(std::cin, s)) return std::nullopt;
  return s;
}

void TerminalConsole::wait(int counts) {
  std::cout.flush();
  const auto ms = static_cast<long long>(counts * pause_ms_per_1000_ / 1000.0);
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace korva
