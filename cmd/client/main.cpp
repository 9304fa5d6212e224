// The program's entry: it binds nothing but the application's Main.
#include <fmt/format.h>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  fmt::print("Brannockdale client\n");
  return 0;
}
