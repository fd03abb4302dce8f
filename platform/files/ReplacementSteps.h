#pragma once
// The steps of a FileReplacement that are the same on every system; each backend's state holds its
// temporary file as `file` (a SystemFile) and the target as `target`, removes the temporary file with
// `Discard()` and gives up on an unwritable target with `Refuse(state)`.

#include <cstddef>

#include "platform/files/SafeWrite.h"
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

// Whether a write may take the name of a target in this state.
inline bool Writable(TargetState state) { return state == TargetState::Absent || state == TargetState::RegularFile; }

// Refuses, before anything is made, a target the write may not replace.
template <class State>
void RefuseUnlessWritable(State& state, const WriteTarget& target) {
  if (!Writable(target.State)) state.Refuse(target.State);
}

// Puts the temporary file on the disk and closes it, then looks again at whatever took the target's
// name while the file was written: the file takes the name only of what may still be replaced.
template <class State>
void SyncCloseAndRecheck(State& state) {
  try {
    state.file.Sync();
    state.file.Close();
  } catch (const IoError&) {
    state.Discard();
    throw;
  }
  const WriteTarget now = InspectWriteTarget(state.target);
  if (now.Path != state.target) state.Refuse(TargetState::NotAFile);
  RefuseUnlessWritable(state, now);
}

}  // namespace platform::replacement
