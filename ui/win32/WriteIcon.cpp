// Writes ui/win32/terramigraph.ico from the window icon's pictures:
//   terramigraph-icon PATH
// Run after the emblem changes; the Windows tests check that the file matches the pictures.

#include <fstream>
#include <iostream>

#include "ui/Emblem.h"
#include "ui/win32/IconFile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: terramigraph-icon PATH\n";
    return 2;
  }
  const std::string bytes = ui::IconFileBytes(ui::DrawWindowIcon());
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    std::cerr << "terramigraph-icon: could not write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
