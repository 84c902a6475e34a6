#include <iostream>

int main() {
  std::cout << "NOT AVAILABLE IN THIS VERSION\n";
  return 1;
}
