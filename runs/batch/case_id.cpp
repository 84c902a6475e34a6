#include "runs/batch/case_id.h"

namespace korva {

namespace {

bool allowed(unsigned char c) {
  if (c >= 'a' && c <= 'z') return true;
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= '0' && c <= '9') return true;
  switch (c) {
    case '-':
    case '_':
    case '.':
    case '+':
    case '@':
    case '=':
    case ',': return true;
    default: return false;
  }
}

}  // namespace

std::optional<std::string> id_refusal(std::string_view id) {
  if (id.empty()) return "the id is empty";
  if (id.size() > 100) return "the id is longer than 100 characters";
  if (id == "." || id == "..") return "the id \"" + std::string(id) + "\" names no folder of its own";
  for (const unsigned char c : id)
    if (!allowed(c))
      return "the id may hold only letters, digits and - _ . + @ = , (it cannot name a folder of its own)";
  return std::nullopt;
}

}  // namespace korva
