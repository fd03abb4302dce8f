#pragma once
// What differs between the systems the soak runs on: the set-up of its run, and the names of its figures.

#include <filesystem>
#include <string>

namespace soak {

// Points the program at this run's own ports and data; gives the place for LoggerSupply (given: what
// --supply said).
[[nodiscard]] std::string PrepareSystem(const std::filesystem::path& work, const std::string& given);

struct FigureNames {
  const char* Prefix;          // before every figure's name
  const char* DescriptorPart;  // open files or handles: after "soak_" in the figure's name
  const char* DescriptorUnit;
};
[[nodiscard]] FigureNames Names();

}  // namespace soak
