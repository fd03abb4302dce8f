#pragma once
// The steps of a FileReplacement that are the same on every system; each backend's state holds its
// temporary file as `file` (a SystemFile) and removes it with `Discard()`.

#include <cstddef>

#include "platform/files/TextFile.h"

namespace platform::replacement {

// A failed write takes the temporary file away with it.
template <class State>
void WriteOrDiscard(State& state, const char* data, std::size_t size) {
  try {
    state.file.Write(data, size);
  } catch (const IoError&) {
    state.Discard();
    throw;
  }
}

// Puts the temporary file on the disk and closes it, or takes it away when that fails.
template <class State>
void SyncAndClose(State& state) {
  try {
    state.file.Sync();
    state.file.Close();
  } catch (const IoError&) {
    state.Discard();
    throw;
  }
}

}  // namespace platform::replacement
