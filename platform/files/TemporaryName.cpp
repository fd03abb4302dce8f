/*
 * Builds a temporary name from the folder, ".tgr" and six characters drawn from one generator that
 * is seeded once.
 */
#include "platform/files/TemporaryName.h"

#include <random>

namespace platform {

std::string TemporaryName(const std::string& folder) {
  static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 random{std::random_device{}()};
  // The minus 2 leaves out the terminating null.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof Letters - 2);
  std::string name = folder + ".tgr";
  for (int i = 0; i < 6; ++i) name += Letters[pick(random)];
  return name;
}

}  // namespace platform
