// Writes the campaign file the Windows viewer figures open (scripts/wine-test.sh --bench times the
// viewer itself): bench_win_campaign PATH ROWS

#include <cstdio>
#include <cstdlib>
#include <string>

#include "benchmarks/CampaignFile.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: bench_win_campaign PATH ROWS\n", stderr);
    return 2;
  }
  bench::WriteCampaign(argv[1], std::atoi(argv[2]));
  return 0;
}
